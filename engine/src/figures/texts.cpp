// The texts of every figure: labels cut to a number of characters, first letters changed in
// case, remarks dropped, and the display texts of inputs and answer values.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <unicode/uchar.h>

#include "figures/detail.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

constexpr size_t MAX_SHORT_TEXT_CHARS = 48;
constexpr size_t MAX_ENTRY_LABEL_BASE = 48;

bool is_upper_letter(char32_t c) {
  return (c >= 'A' && c <= 'Z') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_UPPERCASE);
}
bool is_lower_letter(char32_t c) {
  return (c >= 'a' && c <= 'z') || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_LOWERCASE);
}

}  // namespace

size_t char_count(std::string_view text) { return count_code_points(text); }

std::string sig4(double x) { return format_significant(x, 4); }

std::string number_text(double x, bool whole) {
  // Beyond 2^53 a double no longer holds every whole number, so its digits would not be exact.
  constexpr double LARGEST_EXACT = 9007199254740992.0;
  if (whole && std::trunc(x) == x && std::fabs(x) <= LARGEST_EXACT) return i64_to_text(static_cast<int64_t>(x));
  return sig4(x);
}

bool integer_json(const JsonValue& v) {
  if (!v.is_number()) return false;
  std::string_view text = v.number_text();
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool integer_answer(const AnswerValues& values, const SeriesRef& ref) {
  const AnswerValue* v = find_answer_value(values, ref.name);
  if (!v) return false;
  if (!ref.index) return integer_json(v->value);
  const JsonArray* items = v->value.if_array();
  return items && *ref.index < items->size() && integer_json((*items)[*ref.index]);
}

namespace {

bool number_char(char32_t c) { return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'; }
bool word_char(char32_t c) { return c == '_' || (c < 0x80 && std::isalnum(static_cast<int>(c))); }

// The text cut to max_chars with "..." at the end; with `whole_numbers`, a cut between two
// characters of one number falls before that number instead.
std::string shorten(std::string_view text, size_t max_chars, bool whole_numbers) {
  std::vector<char32_t> cps = decode_code_points(text);
  if (cps.size() <= max_chars) return std::string(text);
  size_t keep = max_chars - 3;
  if (whole_numbers && keep > 0 && number_char(cps[keep - 1]) && number_char(cps[keep])) {
    size_t start = keep;
    while (start > 0 && number_char(cps[start - 1])) --start;
    const bool is_number = (start == 0 || !word_char(cps[start - 1])) &&
                           std::any_of(cps.begin() + static_cast<std::ptrdiff_t>(start),
                                       cps.begin() + static_cast<std::ptrdiff_t>(keep),
                                       [](char32_t c) { return c >= '0' && c <= '9'; });
    if (is_number) keep = start;
  }
  while (keep > 0 && is_white_space(cps[keep - 1])) --keep;
  return encode_code_points(cps.data(), cps.data() + keep) + "...";
}

}  // namespace

std::string shorten_label(std::string_view text, size_t max_chars) { return shorten(text, max_chars, false); }

std::string shorten_outside_numbers(std::string_view text, size_t max_chars) { return shorten(text, max_chars, true); }

std::string tail_label(std::string_view text, size_t max_chars) {
  std::vector<char32_t> cps = decode_code_points(text);
  if (cps.size() <= max_chars) return std::string(text);
  std::string out = "..";
  out += encode_code_points(cps.data() + (cps.size() - (max_chars - 2)), cps.data() + cps.size());
  return out;
}

namespace {

// The characters two texts share from their start.
size_t common_prefix(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  size_t n = 0;
  while (n < a.size() && n < b.size() && a[n] == b[n]) ++n;
  return n;
}

// A cut of the text that shows the character at `tell`, where it parts from a text its front
// cut would equal: the tail when that reaches back far enough, else a window around it.
std::string cut_showing(const std::vector<char32_t>& cps, size_t tell, size_t max_chars) {
  const size_t tail = max_chars - 2;
  size_t start = 0, end = cps.size();
  if (tell + tail >= cps.size()) {
    start = cps.size() - tail;
  } else {
    const size_t window = max_chars - 4;
    start = tell >= window / 2 ? tell - window / 2 : 0;
    end = start + window;
  }
  // The ellipsis stands for what is left out; white space beside it would only widen the gap.
  while (start < tell && is_white_space(cps[start])) ++start;
  std::string out = ".." + encode_code_points(cps.data() + start, cps.data() + end);
  return end < cps.size() ? out + ".." : out;
}

}  // namespace

std::vector<std::string> telling_labels(const std::vector<std::string>& texts, size_t max_chars) {
  std::vector<std::string> out;
  out.reserve(texts.size());
  for (const std::string& text : texts) out.push_back(shorten_label(text, max_chars));
  // Windows need room for two ellipses and a character or two between them.
  if (max_chars < 6) return out;
  std::vector<std::vector<char32_t>> cps;
  for (const std::string& text : texts) cps.push_back(decode_code_points(text));
  const std::vector<std::string> fronts = out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (cps[i].size() <= max_chars) continue;
    // How far the text runs alike with the most similar other text whose cut it would equal.
    size_t tell = 0;
    bool clash = false;
    for (size_t j = 0; j < texts.size(); ++j) {
      if (j == i || fronts[j] != fronts[i] || texts[j] == texts[i]) continue;
      clash = true;
      tell = std::max(tell, common_prefix(cps[i], cps[j]));
    }
    // A text that ends where the other goes on keeps its front: the other's cut shows the rest.
    if (clash && tell < cps[i].size()) out[i] = cut_showing(cps[i], tell, max_chars);
  }
  return out;
}

std::string capitalise_first(std::string_view text) {
  if (text.empty()) return {};
  DecodedChar first = decode_utf8(text);
  if (first.len == 0) return std::string(text);
  std::string out;
  append_char_upper(out, first.c);
  out.append(text.substr(first.len));
  return out;
}

std::string lower_first_word(std::string_view text) {
  std::vector<char32_t> cps = decode_code_points(text);
  size_t start = 0;
  while (start < cps.size() && is_white_space(cps[start])) ++start;
  if (start == cps.size()) return std::string(text);
  size_t end = start;
  while (end < cps.size() && !is_white_space(cps[end])) ++end;
  if (end - start < 2 || !is_upper_letter(cps[start])) return std::string(text);
  for (size_t i = start + 1; i < end; ++i) {
    if (!is_lower_letter(cps[i])) return std::string(text);
  }
  // The text's own first character: a text that starts with white space keeps it.
  DecodedChar first = decode_utf8(text);
  std::string out;
  append_char_lower(out, first.c);
  out.append(text.substr(first.len));
  return out;
}

std::string cut_meaning(std::string_view text) {
  if (text.empty() || text.back() != ')') return std::string(text);
  size_t at = text.rfind(" (");
  if (at == std::string_view::npos) return std::string(text);
  return std::string(text.substr(0, at));
}

std::optional<std::string> input_value_text(const InputValue& value) {
  switch (value.kind()) {
    case InputKind::Text: return value.as_text();
    case InputKind::Int: return i64_to_text(value.as_int());
    case InputKind::Float: return float_repr(value.as_float());
    case InputKind::Json: {
      const JsonValue& j = value.as_json();
      if (std::optional<bool> b = j.if_bool()) return std::string(*b ? "true" : "false");
      if (const std::string* s = j.if_string()) return *s;
      return std::nullopt;
    }
  }
  return std::nullopt;
}

std::optional<std::string> value_short_text(const JsonValue& value) {
  if (std::optional<bool> b = value.if_bool()) return std::string(*b ? "yes" : "no");
  const std::string* s = value.if_string();
  if (!s || s->empty() || char_count(*s) > MAX_SHORT_TEXT_CHARS) return std::nullopt;
  return *s;
}

std::optional<std::vector<double>> json_numbers(const JsonArray& values) {
  std::vector<double> out;
  out.reserve(values.size());
  for (const JsonValue& v : values) {
    std::optional<double> x = finite_json_number(v);
    if (!x) return std::nullopt;
    out.push_back(*x);
  }
  return out;
}

std::string entry_label(const AnswerValues& values, const SeriesRef& ref) {
  const AnswerValue* v = find_answer_value(values, ref.name);
  std::string out = shorten_label(capitalise_first(v && !v->meaning.empty() ? v->meaning : ref.name),
                                  MAX_ENTRY_LABEL_BASE);
  if (ref.index) out += ", entry " + std::to_string(*ref.index + 1);
  if (v && !v->unit.empty() && v->unit != "1") out += " (" + v->unit + ")";
  return out;
}

}  // namespace veltra::figures
