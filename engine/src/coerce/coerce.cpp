/*
 * Turns a raw input value (typed text, a whole or decimal number, or a JSON value) into the value
 * a declared input type asks for, or into a failure whose message names the input's symbol.
 * coerce_input finds the spec's type in a table sorted by name and hands the value to that type's
 * coercion, after refusing typed text that is not valid UTF-8. The vector, matrix and edge
 * coercions first turn text or a JSON array or object into items or rows, and then read each entry
 * with coerce_number. The message helpers spell values the Python way ("None", "True", quoted
 * strings), and input_text gives the plain text that the truth words and the choices are matched
 * against.
 */
#include "coerce/coerce.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "lib/utf8.h"
#include "num/num.h"
#include "pack/records.h"
#include "py/text.h"
#include "py/unicode.h"
#include "pyre/regex.h"

namespace veltra {

namespace {

// Matched as its three UTF-8 bytes, so text holding it needs no decoding to be found.
constexpr std::string_view MINUS_SIGN = "\xE2\x88\x92";  // U+2212

CoerceFailure fail(std::string message) { return CoerceFailure{std::move(message)}; }
// A failure with no message, returned where the value has neither the text form nor the list or
// object form that the type reads.
CoerceFailure shape_failure() { return CoerceFailure{std::nullopt}; }

// Joins the parts in order with no separator.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view p : parts) out += p;
  return out;
}

// Every U+2212 written as '-', and every character in `drop` left out.
std::string ascii_minus_without(std::string_view text, std::string_view drop) {
  // Works byte by byte, so `drop` is meant to hold single-byte characters; for example "−1,234"
  // with drop "," gives "-1234".
  std::string out;
  out.reserve(text.size());
  for (size_t at = 0; at < text.size();) {
    // The sign is tested before `drop`, so its three bytes are replaced whole and are never
    // dropped one at a time.
    if (text.substr(at, MINUS_SIGN.size()) == MINUS_SIGN) {
      out += '-';
      at += MINUS_SIGN.size();
      continue;
    }
    if (drop.find(text[at]) == std::string_view::npos) out += text[at];
    ++at;
  }
  return out;
}

// Trimmed and lower-cased, so " Yes " matches the table word "yes".
std::string text_key(std::string_view text) { return text_lower(trim_white_space(text)); }

// A text that stands for its characters, each one a text of one character.
std::vector<InputValue> characters_of(std::string_view text) {
  std::vector<InputValue> chars;
  for (size_t at = 0; at < text.size();) {
    DecodedChar d = decode_utf8(text.substr(at));
    // A byte that does not decode (len 0) is taken alone, so the loop always moves forward.
    size_t len = d.len == 0 ? 1 : d.len;
    chars.push_back(InputValue::from_text(std::string(text.substr(at, len))));
    at += len;
  }
  return chars;
}

// A row of a list-valued matrix or edge list: a text item gives its characters, a list or object
// its items; anything else does not fit.
std::optional<std::vector<InputValue>> row_of_item(const InputValue& item) {
  // An object item gives its keys, as input_list_items reads objects; the text item "ab" gives the
  // row ["a", "b"].
  if (item.kind() == InputKind::Text) return characters_of(item.as_text());
  return input_list_items(item);
}

// One row per item; if any item has no row, the whole value has none.
std::optional<std::vector<std::vector<InputValue>>> rows_of_items(const InputValue& value) {
  std::optional<std::vector<InputValue>> items = input_list_items(value);
  if (!items) return std::nullopt;
  std::vector<std::vector<InputValue>> rows;
  rows.reserve(items->size());
  for (const InputValue& item : *items) {
    std::optional<std::vector<InputValue>> row = row_of_item(item);
    if (!row) return std::nullopt;
    rows.push_back(std::move(*row));
  }
  return rows;
}

std::vector<InputValue> texts_as_inputs(const std::vector<std::string>& texts) {
  std::vector<InputValue> out;
  out.reserve(texts.size());
  for (const std::string& t : texts) out.push_back(InputValue::from_text(t));
  return out;
}

// The pieces of text between the matches of a pattern that never matches empty.
std::vector<std::string_view> split_at_matches(std::string_view pattern, std::string_view text) {
  PyResult<PyValue> compiled = re_compile(pattern, 0);
  // The patterns are fixed in this file, so a compile error is internal and not the input's fault.
  if (compiled.is_error()) internal_error("a fixed input pattern does not compile");
  PyResult<std::vector<MatchSpans>> matches = re_collect_captures(pattern_of(compiled.value()), text);
  if (matches.is_error()) internal_error("a fixed input pattern failed to run");
  std::vector<std::string_view> pieces;
  // For example, "a; b;c" split at EDGE_SPLIT gives "a", "b", "c"; a trailing separator leaves an
  // empty last piece, and empty text gives one empty piece.
  size_t from = 0;
  for (const MatchSpans& m : matches.value()) {
    pieces.push_back(text.substr(from, m[0].start - from));
    from = m[0].end;
  }
  pieces.push_back(text.substr(from));
  return pieces;
}

// The groups of a full match that took part, in order; nothing when the text does not match.
std::optional<std::vector<std::string>> full_match_groups(std::string_view pattern, std::string_view text) {
  PyResult<PyValue> compiled = re_compile(pattern, 0);
  if (compiled.is_error()) internal_error("a fixed input pattern does not compile");
  const CompiledPattern& p = pattern_of(compiled.value());
  // A pattern that gives up (a match limit) on odd input reads as no match, never as a crash.
  PyResult<PyValue> found = re_search(p, "fullmatch", new_str(text), 0);
  if (found.is_error() || found.value().kind() == Kind::None) return std::nullopt;
  const MatchObject& m = match_of(found.value());
  std::vector<std::string> groups;
  // Groups that did not take part are skipped, so an edge written without a weight gives two texts
  // and one with a weight gives three.
  for (size_t g = 1; g < m.spans.size(); ++g)
    if (m.spans[g].matched) groups.emplace_back(match_group_text(m, g));
  return groups;
}

// EDGE_SPLIT separates edges at ';' or ','; EDGE_DASHED reads two names without spaces or dashes
// joined by '-' or an en dash; EDGE_SPACED reads two names split by spaces; each may end in a
// signed decimal weight.
constexpr std::string_view EDGE_SPLIT = R"([;,]\s*)";
constexpr std::string_view EDGE_DASHED =
    R"(\s*([^\s\-–]+)\s*[-–]\s*([^\s\-–]+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";
constexpr std::string_view EDGE_SPACED = R"(\s*(\S+)\s+(\S+)(?:\s+([-+−]?[\d.]+(?:[eE][-+]?\d+)?))?\s*)";
// The "]" and "[" between two bracketed rows, with an optional comma between them.
constexpr std::string_view MATRIX_ROW_BREAK = R"(\]\s*,?\s*\[)";

// Stops at the first entry that is not a number and returns that entry's failure.
CoerceResult<std::vector<double>> read_numbers(const std::vector<InputValue>& items, std::string_view symbol) {
  std::vector<double> out;
  out.reserve(items.size());
  for (const InputValue& item : items) out.push_back(TRY(coerce_number(item, symbol)));
  return out;
}

// Twenty digits hold the largest uint64, so 24 bytes always suffice.
std::string count_text(uint64_t n) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, n);
  return std::string(buf, end);
}

// The minimum is checked before the maximum; with min 3 and a count of 2 the message reads "x:
// needs at least 3 entries, got 2".
std::optional<std::string> length_failure(const InputSpec& spec, uint64_t count) {
  if (spec.min_length && count < *spec.min_length)
    return cat({spec.symbol, ": needs at least ", count_text(*spec.min_length), " entries, got ",
                count_text(count)});
  if (spec.max_length && count > *spec.max_length)
    return cat({spec.symbol, ": allows at most ", count_text(*spec.max_length), " entries, got ",
                count_text(count)});
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// One coercion per declared type

CoerceResult<CoercedValue> coerce_text(const InputSpec& spec, const InputValue& value) {
  if (value.kind() == InputKind::Text) {
    // Length is counted in code points, so "µA" has a length of 2.
    if (auto m = length_failure(spec, count_code_points(value.as_text()))) return fail(std::move(*m));
    return CoercedValue::from_text(value.as_text());
  }
  // A JSON string is taken as its own text.
  if (value.kind() == InputKind::Json && value.as_json().is_string())
    return CoercedValue::from_text(value.as_json().as_string());
  return fail(cat({spec.symbol, ": expected text, got ", input_value_repr(value)}));
}

struct TruthWord {
  std::string_view word;
  bool truth;
};
// Kept in byte order ("0" < "1" < "false" < "no" < "true" < "yes") because coerce_boolean looks
// words up with lower_bound.
constexpr std::array<TruthWord, 6> TRUTH_WORDS{{
    {"0", false}, {"1", true}, {"false", false}, {"no", false}, {"true", true}, {"yes", true},
}};

CoerceResult<CoercedValue> coerce_boolean(const InputSpec& spec, const InputValue& value) {
  if (value.kind() == InputKind::Json && value.as_json().is_bool())
    return CoercedValue::from_bool(value.as_json().as_bool());
  // Any other value is matched by its text, so the whole number 1 and the text " TRUE " both read
  // as true.
  const std::string key = text_key(input_text(value));
  auto it = std::lower_bound(TRUTH_WORDS.begin(), TRUTH_WORDS.end(), key,
                             [](const TruthWord& w, const std::string& k) { return w.word < k; });
  if (it != TRUTH_WORDS.end() && it->word == key) return CoercedValue::from_bool(it->truth);
  return fail(cat({spec.symbol, ": expected true or false, got ", input_value_repr(value)}));
}

CoerceResult<CoercedValue> coerce_choice(const InputSpec& spec, const InputValue& value) {
  const std::string key = text_key(input_text(value));
  // Only the input is trimmed, and the match ignores case; the choice is returned as the spec
  // spells it, so " half-wave " gives "Half-Wave".
  for (const std::string& choice : spec.choices)
    if (text_lower(choice) == key) return CoercedValue::from_text(choice);
  std::vector<std::string_view> names(spec.choices.begin(), spec.choices.end());
  return fail(cat({spec.symbol, ": one of ", join_str_slices(names, ", "), "; got ", input_value_repr(value)}));
}

CoerceResult<int64_t> read_integer(const InputSpec& spec, const InputValue& value) {
  auto inexact = [&] {
    return fail(cat({spec.symbol, ": expected a whole number written exactly, got ", input_value_repr(value)}));
  };
  // A whole number is taken as it is, with no rounding.
  if (value.kind() == InputKind::Int) return value.as_int();
  if (value.kind() == InputKind::Json) {
    const JsonValue& j = value.as_json();
    // JSON booleans are refused and not read as 0 or 1.
    if (j.is_bool()) return fail(cat({spec.symbol, ": expected a whole number, got ", input_value_for_message(j)}));
    // A JSON number that does not fit an int64 exactly falls through to coerce_number below.
    if (j.is_number())
      if (std::optional<int64_t> i = json_number_to_i64(j.number_text())) return *i;
  }
  // Text such as "+1,234" or "−5" is read exactly: group marks ',' and '_' are dropped and U+2212
  // becomes '-', so "1,234" gives 1234.
  if (value.kind() == InputKind::Text && looks_like_integer(value.as_text())) {
    std::string digits = ascii_minus_without(trim_white_space(value.as_text()), ",_");
    std::string_view text = digits;
    // from_chars takes no leading '+', so it is removed here; looks_like_integer has already
    // ensured a digit follows.
    if (text.front() == '+') text.remove_prefix(1);
    int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    // A value past the int64 range makes from_chars fail, and the input is then refused as
    // inexact.
    if (ec != std::errc() || end != text.data() + text.size()) return inexact();
    return n;
  }
  // Every other form is read as a double, so "2e3" gives 2000 while "2.5" is refused.
  const double x = TRY(coerce_number(value, spec.symbol));
  // Beyond 2^53 a double no longer holds every whole number, so such values are refused rather
  // than guessed.
  if (std::trunc(x) != x || std::fabs(x) > 9007199254740992.0) return inexact();
  return static_cast<int64_t>(x);
}

CoerceResult<CoercedValue> coerce_integer(const InputSpec& spec, const InputValue& value) {
  const int64_t n = TRY(read_integer(spec, value));
  const double x = static_cast<double>(n);
  // The bounds are compared as doubles, and the message quotes each bound in the spec's own text.
  if (spec.min && spec.min->value > x)
    return fail(cat({spec.symbol, ": must be at least ", spec.min->text, ", got ", format_significant(x, 6)}));
  if (spec.max && spec.max->value < x)
    return fail(cat({spec.symbol, ": must be at most ", spec.max->text, ", got ", format_significant(x, 6)}));
  return CoercedValue::from_int(n);
}

// More entries than the input allows are refused before any of them is converted, so a huge
// list costs no more than its count.
std::optional<std::string> too_many_entries(const InputSpec& spec, size_t count) {
  // Only the maximum is checked here; the minimum waits for the count of converted entries.
  if (!spec.max_length || count <= *spec.max_length) return std::nullopt;
  return length_failure(spec, count);
}

CoerceResult<CoercedValue> coerce_vector(const InputSpec& spec, const InputValue& value) {
  std::vector<InputValue> items;
  if (value.kind() == InputKind::Text) {
    // Text is split at commas, semicolons and white space, so "1, 2 3" gives three entries.
    std::vector<std::string> texts = split_number_list(value.as_text());
    if (auto m = too_many_entries(spec, texts.size())) return fail(std::move(*m));
    items = texts_as_inputs(texts);
  } else if (std::optional<size_t> count = input_list_size(value)) {
    if (auto m = too_many_entries(spec, *count)) return fail(std::move(*m));
    // A JSON object gives its keys, and each key must then read as a number.
    items = *input_list_items(value);
  } else {
    // A bare number, a JSON scalar or a JSON string has no list form.
    return shape_failure();
  }
  std::vector<double> numbers = TRY(read_numbers(items, spec.symbol));
  // Checked again after conversion so that a minimum length is also enforced.
  if (auto m = length_failure(spec, numbers.size())) return fail(std::move(*m));
  return CoercedValue::from_vector(std::move(numbers));
}

std::vector<std::vector<InputValue>> matrix_rows_of_text(std::string_view whole) {
  std::string_view text = trim_white_space(whole);
  std::vector<std::string_view> row_texts;
  // "[[1,2],[3,4]]" loses its outer brackets to "1,2],[3,4" and is then split at MATRIX_ROW_BREAK
  // into "1,2" and "3,4".
  if (text.starts_with("[[")) {
    const size_t first = text.find_first_not_of("[]");
    // Text made only of brackets leaves nothing, which gives one empty row.
    if (first == std::string_view::npos) {
      text = {};
    } else {
      text = text.substr(first, text.find_last_not_of("[]") + 1 - first);
    }
    row_texts = split_at_matches(MATRIX_ROW_BREAK, text);
  } else {
    // Without brackets, rows are split at ';' and blank rows are skipped: "1 2; 3 4" gives two
    // rows.
    for (std::string_view piece : split_at_matches(";", text))
      if (!trim_white_space(piece).empty()) row_texts.push_back(piece);
  }
  std::vector<std::vector<InputValue>> rows;
  rows.reserve(row_texts.size());
  for (std::string_view row : row_texts) rows.push_back(texts_as_inputs(split_number_list(row)));
  return rows;
}

CoerceResult<CoercedValue> coerce_matrix(const InputSpec& spec, const InputValue& value) {
  std::vector<std::vector<InputValue>> rows;
  if (value.kind() == InputKind::Text) {
    rows = matrix_rows_of_text(value.as_text());
  } else if (auto list_rows = rows_of_items(value)) {
    rows = std::move(*list_rows);
  } else {
    return shape_failure();
  }
  CoercedMatrix matrix;
  matrix.reserve(rows.size());
  for (const std::vector<InputValue>& row : rows) matrix.push_back(TRY(read_numbers(row, spec.symbol)));
  // Needs at least one row, a non-empty first row, and every row as long as the first; [[1,2],[3]]
  // is refused.
  const bool rectangular = !matrix.empty() && !matrix.front().empty() &&
                           std::all_of(matrix.begin(), matrix.end(),
                                       [&](const std::vector<double>& r) { return r.size() == matrix.front().size(); });
  if (!rectangular) return fail(cat({spec.symbol, ": expected a rectangular matrix (rows of equal length)"}));
  return CoercedValue::from_matrix(std::move(matrix));
}

CoerceResult<std::vector<std::vector<InputValue>>> edge_rows_of_text(std::string_view symbol, std::string_view whole) {
  std::vector<std::vector<InputValue>> rows;
  for (std::string_view piece : split_at_matches(EDGE_SPLIT, trim_white_space(whole))) {
    std::string_view trimmed = trim_white_space(piece);
    // Empty pieces are skipped, so "A-B 1;" and ",A B" do not fail on their blank parts.
    if (trimmed.empty()) continue;
    // The dashed form is tried first: under the spaced form "A-B 4" would read as the two nodes
    // "A-B" and "4".
    std::optional<std::vector<std::string>> groups = full_match_groups(EDGE_DASHED, piece);
    if (!groups) groups = full_match_groups(EDGE_SPACED, piece);
    if (!groups)
      return fail(cat({symbol, ": cannot read the edge ", str_repr(trimmed), "; write 'A-B 4' or 'A B 4'"}));
    rows.push_back(texts_as_inputs(*groups));
  }
  return rows;
}

// Lists the entries between brackets, each shown as input_value_repr shows it, for the messages.
std::string row_for_message(const std::vector<InputValue>& row) {
  std::string out = "[";
  for (size_t i = 0; i < row.size(); ++i) {
    if (i) out += ", ";
    out += input_value_repr(row[i]);
  }
  return out + "]";
}

CoerceResult<CoercedValue> coerce_edges(const InputSpec& spec, const InputValue& value) {
  std::vector<std::vector<InputValue>> rows;
  if (value.kind() == InputKind::Text) {
    rows = TRY(edge_rows_of_text(spec.symbol, value.as_text()));
  } else if (auto list_rows = rows_of_items(value)) {
    rows = std::move(*list_rows);
  } else {
    return shape_failure();
  }
  std::vector<CoercedEdge> edges;
  edges.reserve(rows.size());
  for (const std::vector<InputValue>& row : rows) {
    if (row.size() != 2 && row.size() != 3)
      return fail(cat({spec.symbol, ": each edge is (u, v) or (u, v, weight); got ", row_for_message(row)}));
    // Node names are the trimmed text of the entries, so the whole number 3 names node "3".
    CoercedEdge edge{std::string(trim_white_space(input_text(row[0]))), std::string(trim_white_space(input_text(row[1]))), {}};
    if (edge.from.empty() || edge.to.empty())
      return fail(cat({spec.symbol, ": an edge needs two node names; got ", row_for_message(row)}));
    // Only a third entry sets a weight; two-entry rows leave it empty.
    if (row.size() == 3) edge.weight = TRY(coerce_number(row[2], spec.symbol));
    edges.push_back(std::move(edge));
  }
  const size_t weighted =
      std::count_if(edges.begin(), edges.end(), [](const CoercedEdge& e) { return e.weight.has_value(); });
  // Weighted and unweighted edges cannot be mixed: either every edge has a weight or none does.
  if (weighted != 0 && weighted != edges.size())
    return fail(cat({spec.symbol, ": give a weight for every edge or for none"}));
  // Unlike vector, the edge count is checked only after every edge has been read.
  if (auto m = length_failure(spec, edges.size())) return fail(std::move(*m));
  return CoercedValue::from_edges(std::move(edges));
}

using Coercion = CoerceResult<CoercedValue> (*)(const InputSpec&, const InputValue&);
struct TypeEntry {
  std::string_view type;
  Coercion coerce;
};
// Sorted by type name.
constexpr std::array<TypeEntry, 7> COERCIONS{{
    {"boolean", coerce_boolean},
    {"choice", coerce_choice},
    {"edges", coerce_edges},
    {"integer", coerce_integer},
    {"matrix", coerce_matrix},
    {"text", coerce_text},
    {"vector", coerce_vector},
}};

// ASCII digits only; digits from other scripts do not count.
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------------------

InputValue json_to_input_value(const JsonValue& v) {
  switch (v.type()) {
    case JsonType::Number: {
      // A number that fits an int64 exactly becomes Int, so 3 stays whole while 3.5 becomes Float.
      if (std::optional<int64_t> i = json_number_to_i64(v.number_text())) return InputValue::from_int(*i);
      std::optional<double> x = json_number_to_f64(v.number_text());
      // A number that cannot be read, or is not finite, becomes NaN, which coerce_number later
      // refuses as not a finite number.
      return InputValue::from_float(x && std::isfinite(*x) ? *x : std::nan(""));
    }
    case JsonType::String: return InputValue::from_text(v.as_string());
    default: return InputValue::from_json(v);
  }
}

// The key is shown quoted, followed by its value in message form.
std::string object_entry_for_message(const JsonMember& entry) {
  return cat({str_repr(entry.key), ": ", input_value_for_message(entry.value)});
}

// Values are spelled the Python way, so messages show None, True and 'text'.
std::string input_value_for_message(const JsonValue& v) {
  switch (v.type()) {
    case JsonType::Null: return "None";
    case JsonType::Bool: return v.as_bool() ? "True" : "False";
    case JsonType::Number: {
      if (std::optional<int64_t> i = json_number_to_i64(v.number_text())) return i64_to_text(*i);
      std::optional<double> x = json_number_to_f64(v.number_text());
      return float_repr(x && std::isfinite(*x) ? *x : std::nan(""));
    }
    case JsonType::String: return str_repr(v.as_string());
    case JsonType::Array: {
      std::string out = "[";
      for (size_t i = 0; i < v.items().size(); ++i) {
        if (i) out += ", ";
        out += input_value_for_message(v.items()[i]);
      }
      return out + "]";
    }
    case JsonType::Object: {
      std::string out = "{";
      for (size_t i = 0; i < v.members().size(); ++i) {
        if (i) out += ", ";
        out += object_entry_for_message(v.members()[i]);
      }
      return out + "}";
    }
  }
  // Reached only for a type outside the six that the switch handles.
  internal_error("JSON value of unknown type");
}

std::string input_value_repr(const InputValue& value) {
  switch (value.kind()) {
    case InputKind::Json: return input_value_for_message(value.as_json());
    // Text is quoted here, unlike in input_text, which returns it bare.
    case InputKind::Text: return str_repr(value.as_text());
    case InputKind::Int: return i64_to_text(value.as_int());
    case InputKind::Float: return float_repr(value.as_float());
  }
  internal_error("input value of unknown kind");
}

std::string input_text(const InputValue& value) {
  switch (value.kind()) {
    case InputKind::Json:
      // A wrapped JSON string is its text, as it is for every other reading of it; quoting it
      // here would make '"yes"' no truth word and '"Half-Wave"' no choice.
      if (value.as_json().is_string()) return value.as_json().as_string();
      return input_value_for_message(value.as_json());
    case InputKind::Text: return value.as_text();
    case InputKind::Int: return i64_to_text(value.as_int());
    case InputKind::Float: return float_repr(value.as_float());
  }
  internal_error("input value of unknown kind");
}

std::optional<size_t> input_list_size(const InputValue& value) {
  if (value.kind() != InputKind::Json) return std::nullopt;
  // An object counts its members; vector uses this count to refuse long lists before reading them.
  if (const JsonArray* array = value.as_json().if_array()) return array->size();
  if (const JsonObject* object = value.as_json().if_object()) return object->size();
  return std::nullopt;
}

std::optional<std::vector<InputValue>> input_list_items(const InputValue& value) {
  if (value.kind() != InputKind::Json) return std::nullopt;
  const JsonValue& j = value.as_json();
  std::vector<InputValue> items;
  if (const JsonArray* array = j.if_array()) {
    items.reserve(array->size());
    for (const JsonValue& item : *array) items.push_back(json_to_input_value(item));
    return items;
  }
  if (const JsonObject* object = j.if_object()) {
    items.reserve(object->size());
    // An object gives its keys as text items, and its values are not used.
    for (const JsonMember& m : *object) items.push_back(InputValue::from_text(m.key));
    return items;
  }
  return std::nullopt;
}

CoerceResult<double> coerce_number(const InputValue& value, std::string_view symbol) {
  auto not_a_number = [&] { return fail(cat({symbol, ": ", input_value_repr(value), " is not a number"})); };
  double x = 0.0;
  switch (value.kind()) {
    // A whole number is converted to the nearest double.
    case InputKind::Int: x = static_cast<double>(value.as_int()); break;
    case InputKind::Float: x = value.as_float(); break;
    case InputKind::Text:
    case InputKind::Json: {
      const JsonValue* j = value.kind() == InputKind::Json ? &value.as_json() : nullptr;
      // JSON booleans are refused, as they are for integers.
      if (j && j->is_bool())
        return fail(cat({symbol, ": expected a number, got ", input_value_for_message(*j)}));
      if (j && j->is_number()) {
        std::optional<double> read = json_number_to_f64(j->number_text());
        if (!read || !std::isfinite(*read)) return not_a_number();
        x = *read;
        break;
      }
      // JSON arrays, objects and null cannot be numbers.
      if (j && !j->is_string()) return not_a_number();
      // A string has U+2212 turned into '-' and its commas dropped before parsing, so "−1,500.5"
      // reads as -1500.5.
      std::optional<double> read = parse_float_text(ascii_minus_without(j ? j->as_string() : value.as_text(), ","));
      if (!read) return not_a_number();
      x = *read;
      break;
    }
  }
  // A Float input that is NaN or infinite, and any text that reads as a non-finite value, fails
  // here.
  if (!std::isfinite(x)) return fail(cat({symbol, ": ", input_value_repr(value), " is not a finite number"}));
  return x;
}

CoerceResult<CoercedValue> coerce_input(const InputSpec& spec, const InputValue& value) {
  // Binary search over COERCIONS, which is correct only while that table stays sorted by type
  // name.
  auto it = std::lower_bound(COERCIONS.begin(), COERCIONS.end(), spec.type,
                             [](const TypeEntry& e, std::string_view t) { return e.type < t; });
  if (it == COERCIONS.end() || it->type != spec.type)
    return fail(cat({spec.symbol, ": unknown input type ", str_repr(spec.type)}));
  // Typed text reaches the patterns and the runtime's texts, which hold valid UTF-8 only.
  if (value.kind() == InputKind::Text && !is_valid_utf8(value.as_text()))
    return fail(cat({spec.symbol, ": the text is not valid UTF-8"}));
  // Each coercion checks the value's kind for itself and returns a shape failure where no form
  // fits.
  return it->coerce(spec, value);
}

std::vector<std::string> split_number_list(std::string_view whole) {
  std::string_view text = trim_white_space(whole);
  // Only one outer pair of brackets is removed, so "[[1]]" leaves "[1]" as its single entry.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  std::vector<std::string> entries;
  size_t start = 0;
  for (size_t at = 0; at < text.size();) {
    DecodedChar d = decode_utf8(text.substr(at));
    size_t len = d.len == 0 ? 1 : d.len;
    // A byte that does not decode is never a separator and stays in the entry it falls in.
    bool separator = d.len != 0 && (d.c == ',' || d.c == ';' || is_white_space(d.c));
    if (separator) {
      // Runs of separators give no empty entries: "1,, 2" gives "1" and "2".
      if (at > start) entries.emplace_back(text.substr(start, at - start));
      start = at + len;
    }
    at += len;
  }
  if (text.size() > start) entries.emplace_back(text.substr(start));
  return entries;
}

bool looks_like_integer(std::string_view whole) {
  std::string_view text = trim_white_space(whole);
  // One optional sign (U+2212, '+' or '-'), and then a digit must come first.
  if (text.starts_with(MINUS_SIGN)) text.remove_prefix(MINUS_SIGN.size());
  else if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  if (text.empty() || !is_ascii_digit(text.front())) return false;
  // After the first digit only digits, ',' and '_' may follow: "1,000" and "1_000" pass, while
  // "1.0" and ",1" do not.
  return std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_digit(c) || c == ',' || c == '_'; });
}

}  // namespace veltra
