// A question matched against a documented form; the unit and list scanners; value comparisons.
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>

#include "ask/forms.h"
#include "ask/stated_numbers.h"
#include "lib/decimal.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra {

namespace {

// Up to two words; size says how many are used.
struct FillerPhrase {
  std::string_view words[2];
  size_t size;
};

// Trimmed from the front of a question before it is compared with the documented forms, word by
// word as the forms are written; the closed table says instead what the free-text reader reads.
constexpr FillerPhrase FILLER_PHRASES[] = {
    {{"please"}, 1},  {{"can", "you"}, 2}, {{"could", "you"}, 2}, {{"what", "is"}, 2}, {{"what", "are"}, 2},
    {{"what's"}, 1},  {{"whats"}, 1},      {{"find"}, 1},          {{"compute"}, 1},    {{"calculate"}, 1},
    {{"determine"}, 1}, {{"evaluate"}, 1}, {{"give"}, 1},          {{"get"}, 1},        {{"obtain"}, 1},
    {{"tell", "me"}, 2}, {{"work", "out"}, 2}, {{"me"}, 1},        {{"the"}, 1},
};

// Compares the lowercase text of Word tokens; the caller keeps start + size within the span.
bool phrase_at(TokenSpan tokens, size_t start, const FillerPhrase& phrase) {
  for (size_t k = 0; k < phrase.size; ++k) {
    const QuestionToken& t = tokens[start + k];
    if (t.cls != TokenClass::Word || t.lower != phrase.words[k]) return false;
  }
  return true;
}

// True when text occurs in marks, which for a one-character token means it is one of them; empty
// text never matches.
bool is_one_of(std::string_view text, std::string_view marks) {
  return !text.empty() && marks.find(text) != std::string_view::npos;
}

// Removes white space by code point; a byte that does not decode (len 0) is kept and stepped over
// one byte at a time, so the loop always advances.
std::string without_white_space(std::string_view text) {
  std::string out;
  for (size_t pos = 0; pos < text.size();) {
    const DecodedChar d = decode_utf8(text.substr(pos));
    const size_t len = d.len == 0 ? 1 : d.len;
    if (d.len == 0 || !is_white_space(d.c)) out.append(text.substr(pos, len));
    pos += len;
  }
  return out;
}

// A JSON number's finite value.
std::optional<double> finite_number(const JsonValue& v) {
  if (!v.is_number()) return std::nullopt;
  std::optional<double> x = json_number_to_f64(v.number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// A whole number within 9e15 read as an Int; nothing when it is not one.
std::optional<InputValue> integer_value(double v) {
  // The 9e15 bound stays below 2^53, where doubles still hold every whole number exactly, so the
  // cast to int64 is exact; 2.5 or 1e16 give nothing.
  if (!std::isfinite(v) || v != std::trunc(v) || std::fabs(v) > 9e15) return std::nullopt;
  return InputValue::from_int(static_cast<int64_t>(v));
}

// integer comes from the slot and reflects whether the pack wrote a whole number; a question
// stating 2.5 there yields nothing, and the match fails.
std::optional<InputValue> number_value(double v, bool integer) {
  if (integer) return integer_value(v);
  if (!std::isfinite(v)) return std::nullopt;
  return InputValue::from_float(v);
}

// Follows the first element down: [[1, 2], [3]] gives 2, [] gives 1, a number gives 0.
size_t nesting_depth(const JsonValue& v) {
  size_t depth = 0;
  for (const JsonValue* p = &v; p->is_array(); p = &p->items().front()) {
    ++depth;
    if (p->items().empty()) break;
  }
  return depth;
}

// Called with depth 1 for the outer list, so at most three levels; each list holds at most 2000
// items, all numbers or lists, and an empty list passes.
bool is_stated_list(const JsonValue& v, size_t depth) {
  const JsonArray* items = v.if_array();
  if (!items || depth > 3 || items->size() > 2000) return false;
  for (const JsonValue& item : *items)
    if (!item.is_number() && !is_stated_list(item, depth + 1)) return false;
  return true;
}

// '5' with 'km' gives '5 km'; an empty unit leaves the number alone.
std::string with_unit(std::string number, const std::string& unit_text) {
  if (unit_text.empty()) return number;
  number += ' ';
  number += unit_text;
  return number;
}

// The question's number as the text of the negated value: '+5' reads as '-5', '-5' as '5'.
std::string signed_number_text(std::string n, bool negated) {
  // Leading '+' signs are dropped before the '-' is added, then each '--' pair is removed:
  // negating '-5' gives '--5' and then '5'.
  if (negated) {
    const size_t signs = n.find_first_not_of('+');
    n = "-" + n.substr(signs == std::string::npos ? n.size() : signs);
  }
  std::string out;
  for (size_t i = 0; i < n.size(); ++i) {
    if (n.compare(i, 2, "--") == 0) {
      ++i;
      continue;
    }
    out.push_back(n[i]);
  }
  return out;
}

// The items of a list text, with each number written in a form of its own ("1 x 10^-3") in the
// decimal form the engine reads ("1e-3"); a text without such a number is returned unchanged.
std::string decimal_forms(std::string_view text) {
  // When no token was rewritten the text is returned as it was, keeping its own spacing.
  const Tokens tokens = tokenize_question(text);
  if (std::none_of(tokens.begin(), tokens.end(), [](const QuestionToken& t) { return t.rewritten; }))
    return std::string(text);
  // Otherwise the token texts are joined, with one space before each token marked spaced.
  std::string out;
  for (const QuestionToken& t : tokens) {
    if (!out.empty() && t.spaced) out += ' ';
    out += t.text;
  }
  return out;
}

// Reads one slot's value from the question token q at the slot position; f, the form's token
// there, is consulted only by the list readers to insist on the same nesting depth.
struct SlotReader {
  const QuestionToken& q;
  const QuestionToken& f;

  std::optional<InputValue> operator()(const PlainSlot& s) const { return number_value(q.number_value, s.integer); }
  // A question stating 5 before '%' reads as 0.05.
  std::optional<InputValue> operator()(const PercentSlot&) const {
    return InputValue::from_float(q.number_value / 100);
  }
  // Gives the number and unit as text, e.g. '-5 km' for a negated slot over '5'.
  std::optional<InputValue> operator()(const WithUnitSlot& s) const {
    return InputValue::from_text(with_unit(signed_number_text(q.text, s.negated), s.unit_text));
  }
  // The unit is parsed from the text stored with the slot; the loader marked those unit tokens so
  // match_form requires the question to write them the same. A value 5 with a unit of scale 1000
  // and offset 0 reads as 5000.
  std::optional<InputValue> operator()(const ToSiSlot& s) const {
    UnitResult u = parse_unit(s.unit_text);
    if (!u.ok()) return std::nullopt;
    return InputValue::from_float(q.number_value * u.unit().scale + u.unit().offset);
  }
  std::optional<InputValue> operator()(const ListElementSlot& s) const {
    std::optional<JsonValue> list = read_stated_number(q.text);
    // An index past the end of the question's list yields nothing.
    if (!list || s.index >= list->items().size()) return std::nullopt;
    std::optional<double> x = finite_number(list->items()[s.index]);
    if (!x) return std::nullopt;
    return number_value(*x, s.integer);
  }
  std::optional<InputValue> operator()(const WholeListSlot&) const {
    std::optional<JsonValue> mine = read_stated_number(q.text), theirs = read_stated_number(f.text);
    // Equal depth keeps [1, 2] from standing for a form's [[1, 2]].
    if (!mine || !theirs || nesting_depth(*mine) != nesting_depth(*theirs)) return std::nullopt;
    return InputValue::from_json(std::move(*mine));
  }
  std::optional<InputValue> operator()(const ListTextSlot& s) const {
    std::optional<JsonValue> mine = read_stated_number(q.text), theirs = read_stated_number(f.text);
    if (!mine || !theirs || nesting_depth(*mine) != nesting_depth(*theirs)) return std::nullopt;
    const std::string_view t = trim_white_space(q.text);
    // The outer brackets or parentheses are stripped, the items rewritten in decimal form, and
    // brackets restored only when the pack wrote them.
    std::string inner = decimal_forms(t.size() >= 2 ? t.substr(1, t.size() - 2) : std::string_view());
    return InputValue::from_text(s.bracketed ? "[" + inner + "]" : inner);
  }
};

// The stated list elements at a shared list token: the same length as the form's list, every
// element a number, and those that no slot reads unchanged.
bool list_elements_fit(const QuestionToken& f, const QuestionToken& q, const std::vector<const SlotSource*>& slots) {
  // Each element no slot reads must match the form's within 1e-9, so changing an unread element
  // fails the match.
  std::optional<JsonValue> fl = read_stated_number(f.text), ql = read_stated_number(q.text);
  if (!fl || !ql || fl->items().size() != ql->items().size()) return false;
  for (size_t i = 0; i < ql->items().size(); ++i) {
    if (!ql->items()[i].is_number()) return false;
    const bool read = std::any_of(slots.begin(), slots.end(), [&](const SlotSource* s) {
      const ListElementSlot* element = std::get_if<ListElementSlot>(&s->binding);
      return element && element->index == i;
    });
    if (!read && !lists_close(fl->items()[i], ql->items()[i])) return false;
  }
  return true;
}

std::optional<double> text_number(const std::string& text) {
  std::optional<double> x = json_number_to_f64(text);
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// A text read as a list, or failing that as the elements of a list.
std::optional<JsonValue> text_as_list(const std::string& text) {
  if (std::optional<JsonValue> list = read_stated_number(text)) return list;
  // '1, 2' reads as [1, 2], and a lone '5', which is no list, reads as [5].
  return read_stated_number("[" + text + "]");
}

// Texts agree token by token: numbers within 1e-9 relative, everything else by exact text, so '10
// uF' and '10.0 uF' agree but '10 uF' and '10 UF' do not.
bool tokens_agree(const std::string& a, const std::string& b) {
  const Tokens ta = tokenize_question(a), tb = tokenize_question(b);
  if (ta.size() != tb.size()) return false;
  for (size_t i = 0; i < ta.size(); ++i) {
    if (ta[i].cls == TokenClass::Number && tb[i].cls == TokenClass::Number) {
      if (!relatively_close(ta[i].number_value, tb[i].number_value, 1e-9)) return false;
    } else if (ta[i].text != tb[i].text) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Strips filler phrases from the front, restarting the table after each removal, but never the
// last token; then trailing '.', '?' and '!'. 'please find the current?' narrows to 'current',
// while 'find the' narrows only to 'the'.
std::pair<size_t, size_t> narrow_question(TokenSpan tokens) {
  const size_t count = tokens.size();
  size_t start = 0;
  for (bool removed = true; removed;) {
    removed = false;
    for (const FillerPhrase& phrase : FILLER_PHRASES) {
      if (phrase.size < count - start && phrase_at(tokens, start, phrase)) {
        start += phrase.size;
        removed = true;
        break;
      }
    }
  }
  size_t end = count;
  while (end > start && tokens[end - 1].cls == TokenClass::Punctuation && is_one_of(tokens[end - 1].text, ".?!"))
    --end;
  return {start, end};
}

// A non-stop word counts as a symbol when it has under three code points or an uppercase letter
// after its first: 'R', 'kW' and 'VCC' do, 'Vout' does not.
bool looks_like_symbol(const QuestionToken& token) {
  if (token.cls != TokenClass::Word || is_stop_word(token.lower)) return false;
  const std::vector<char32_t> cps = decode_code_points(token.text);
  if (cps.size() < 3) return true;
  return std::any_of(cps.begin() + 1, cps.end(), [](char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); });
}

std::optional<RequestInputs> match_form(const DocumentedForm& form, TokenSpan tokens) {
  // Equal length is required since positions are compared one to one.
  if (tokens.size() != form.tokens.size()) return std::nullopt;
  std::vector<std::vector<const SlotSource*>> slots_at(tokens.size());
  for (const FormInput& input : form.inputs)
    if (const SlotSource* slot = std::get_if<SlotSource>(&input.source)) slots_at[slot->token].push_back(slot);

  for (size_t p = 0; p < tokens.size(); ++p) {
    const QuestionToken& f = form.tokens[p];
    const QuestionToken& q = tokens[p];
    bool ok;
    if (!slots_at[p].empty()) {
      // A number no double holds is no value of a documented question: the free-text reader
      // says why it is not read.
      if (beyond_double_range(q)) return std::nullopt;
      if (q.cls == TokenClass::List)
        if (const std::optional<JsonValue> list = read_stated_number(q.text); list && list_range_doubt(*list))
          return std::nullopt;
      // A slot position accepts any token of the same class; the value itself is checked when the
      // slot is read below.
      ok = f.cls == q.cls;
      // The first slot's binding decides whether the unread list elements must stay unchanged.
      if (ok && std::holds_alternative<ListElementSlot>(slots_at[p][0]->binding))
        ok = list_elements_fit(f, q, slots_at[p]);
    } else if (form.unit_marks[p] || looks_like_symbol(f) || looks_like_symbol(q)) {
      // Unit tokens and symbol-like words must match case and all; other tokens match by class and
      // lowercase text.
      ok = f.text == q.text;
    } else {
      ok = f.cls == q.cls && f.lower == q.lower;
    }
    // Two lists that differ only in white space, such as '[1, 2]' and '[1,2]', still match.
    if (!ok && f.cls == TokenClass::List && q.cls == TokenClass::List)
      ok = without_white_space(f.lower) == without_white_space(q.lower);
    if (!ok) return std::nullopt;
  }

  RequestInputs out;
  out.reserve(form.inputs.size());
  // Inputs come out in the form's order; fixed values are converted as given, and a slot whose
  // reader yields nothing rejects the whole match.
  for (const FormInput& input : form.inputs) {
    if (const JsonValue* fixed = std::get_if<JsonValue>(&input.source)) {
      out.emplace_back(input.symbol, json_to_input_value(*fixed));
      continue;
    }
    const SlotSource& slot = std::get<SlotSource>(input.source);
    std::optional<InputValue> value = std::visit(SlotReader{tokens[slot.token], form.tokens[slot.token]}, slot.binding);
    if (!value) return std::nullopt;
    out.emplace_back(input.symbol, std::move(*value));
  }
  return out;
}

namespace {

// The code points b..e as one number written in a form the question tokens read; nothing when
// they are not exactly one number.
std::optional<double> written_number(const std::vector<char32_t>& cps, size_t b, size_t e) {
  const Tokens tokens = tokenize_question(encode_code_points(cps.data() + b, cps.data() + e));
  // Grouped digits are refused, so '2 000' inside brackets is no single number.
  if (tokens.size() != 1 || tokens[0].cls != TokenClass::Number || tokens[0].grouping != 0) return std::nullopt;
  return tokens[0].number_value;
}

// A word followed by "=" or ":" and a value names a value of its own ("Q=0.707 C=1nF"), so it
// cannot be the unit of the number before it.
bool opens_assignment(TokenSpan tokens, size_t j) {
  // Needs a word at j and two more tokens after it.
  if (tokens[j].cls != TokenClass::Word || j + 2 >= tokens.size()) return false;
  const QuestionToken& mark = tokens[j + 1];
  const TokenClass value = tokens[j + 2].cls;
  return (mark.text == "=" || mark.text == ":") && (value == TokenClass::Number || value == TokenClass::List);
}

}  // namespace

// Grows the text of up to seven tokens after i and keeps the longest prefix that parses as a unit,
// with used set to its token count; 'm/s' written as the tokens m, /, s passes 'm', skips 'm/' as
// unfinished and ends with 'm/s'.
std::optional<ScannedUnit> scan_unit_text(TokenSpan tokens, size_t i) {
  std::optional<ScannedUnit> best;
  std::string candidate;
  for (size_t k = 1; k <= 7 && i + k < tokens.size(); ++k) {
    const QuestionToken& t = tokens[i + k];
    if ((k >= 2 && t.spaced) || t.line_start) break;  // a unit never opens the next line ("n := 10⏎ADC ...")
    if (t.cls == TokenClass::List || opens_assignment(tokens, i + k)) break;
    // The first unit token may follow a space but may be no number and no punctuation except '%'
    // and '°'; later tokens must be unspaced and may be only the joining marks listed.
    if (k == 1) {
      if (t.cls == TokenClass::Number) break;
      if (t.cls == TokenClass::Punctuation && t.text != "%" && t.text != "°") break;
    } else if (t.cls == TokenClass::Punctuation && !is_one_of(t.text, "/^*()°%-")) {
      break;
    }
    candidate += t.text;
    const char last = candidate.back();
    // A text ending in a joining mark is unfinished and not parsed yet.
    if (last == '(' || last == '*' || last == '-' || last == '/' || last == '^') continue;
    UnitResult u = parse_unit(candidate);
    if (u.ok()) best = ScannedUnit{candidate, k, u.unit()};
  }
  return best;
}

// Reads a bracketed list from cps[pos, end), advancing pos past its closing bracket on success; a
// list nested beyond depth 3 fails. A trailing comma before ']' is accepted.
std::optional<JsonValue> scan_number_text(const std::vector<char32_t>& cps, size_t end, size_t& pos, size_t depth) {
  auto skip_white = [&] {
    while (pos < end && is_white_space(cps[pos])) ++pos;
  };
  if (depth > 3 || pos >= end || cps[pos] != '[') return std::nullopt;
  ++pos;
  JsonArray items;
  while (true) {
    skip_white();
    if (pos >= end) return std::nullopt;
    if (cps[pos] == ']') {
      ++pos;
      return json_array(std::move(items));
    }
    if (cps[pos] == '[') {
      std::optional<JsonValue> nested = scan_number_text(cps, end, pos, depth + 1);
      if (!nested) return std::nullopt;
      items.push_back(std::move(*nested));
    } else {
      const size_t item = pos;
      std::string run;
      // A run of plain decimal characters is tried first, e.g. '1' in '[1 x 10^-3, 2]'.
      while (pos < end && (std::u32string_view(U"0123456789+-.eE").find(cps[pos]) != std::u32string_view::npos))
        run.push_back(static_cast<char>(cps[pos++]));
      std::optional<double> x;
      if (!run.empty()) x = parse_standard_decimal(run);
      size_t next = pos;
      while (next < end && is_white_space(cps[next])) ++next;
      // The run fails when it does not parse or is followed by anything but ',' or ']'; in the
      // example 'x' follows, so the whole item up to the next delimiter is read again as one
      // written number.
      if (!x || (next < end && cps[next] != ',' && cps[next] != ']')) {
        // An item written as engineers write a number ("1 x 10^-3", "0x1F") is the number the
        // question tokens read from it; digits are never grouped inside brackets ("2 000").
        pos = item;
        while (pos < end && cps[pos] != ',' && cps[pos] != ']' && cps[pos] != '[') ++pos;
        x = written_number(cps, item, pos);
      }
      if (!x || !std::isfinite(*x)) return std::nullopt;
      items.push_back(json_number(float_repr(*x)));
    }
    // More than 2000 items fail the whole list.
    if (items.size() > 2000) return std::nullopt;
    skip_white();
    if (pos >= end) return std::nullopt;
    if (cps[pos] == ',') {
      ++pos;
      continue;
    }
    if (cps[pos] != ']') return std::nullopt;
    ++pos;
    return json_array(std::move(items));
  }
}

std::optional<JsonValue> read_stated_number(std::string_view text) {
  // Parentheses become brackets, so '(1, 2)' reads as [1, 2]. JSON is tried first; otherwise the
  // scanner must consume the whole text, and either way the result must be a list of numbers or
  // lists.
  std::string t(trim_white_space(text));
  if (char_count(t) >= 2 && t.front() == '(' && t.back() == ')') t = "[" + t.substr(1, t.size() - 2) + "]";
  std::optional<JsonValue> value;
  if (JsonResult<JsonValue> parsed = parse_json_text(t)) {
    value = std::move(*parsed);
  } else {
    const std::vector<char32_t> cps = decode_code_points(t);
    size_t pos = 0;
    value = scan_number_text(cps, cps.size(), pos, 0);
    if (pos != cps.size()) value.reset();
  }
  if (!value || !is_stated_list(*value, 1)) return std::nullopt;
  return value;
}

// The allowed difference scales with the larger magnitude, with a floor of 1e-300: 1000 and
// 1000.0000005 differ by 5e-7, within 1000 × 1e-9 = 1e-6, while 0 and 1e-12 do not agree.
bool relatively_close(double a, double b, double tolerance) {
  if (!std::isfinite(a) || !std::isfinite(b)) return false;
  return std::fabs(a - b) <= std::max({std::fabs(a), std::fabs(b), 1e-300}) * tolerance;
}

// Numbers compare by value within 1e-9, arrays element by element with equal lengths; a number
// against an array never matches.
bool lists_close(const JsonValue& a, const JsonValue& b) {
  if (a.is_number() && b.is_number()) {
    std::optional<double> x = text_number(a.number_text()), y = text_number(b.number_text());
    return x && y && relatively_close(*x, *y, 1e-9);
  }
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (size_t i = 0; i < a.items().size(); ++i)
      if (!lists_close(a.items()[i], b.items()[i])) return false;
    return true;
  }
  return false;
}

// Formula values agree when both 'si' members are finite and within 1e-6 relative. Otherwise texts
// are read as lists where both can be, so '5' and '5.0' agree as [5] and [5.0]; a text and an
// array compare once the text reads as a list.
bool values_agree(const JsonValue& a, const JsonValue& b, bool formula) {
  if (formula) {
    const JsonValue* sa = a.find("si");
    const JsonValue* sb = b.find("si");
    std::optional<double> x = sa ? finite_number(*sa) : std::nullopt, y = sb ? finite_number(*sb) : std::nullopt;
    return x && y && relatively_close(*x, *y, 1e-6);
  }
  switch (a.type()) {
    case JsonType::Number: {
      // A number against a non-number falls to exact comparison, which fails on differing types.
      if (!b.is_number()) return json_values_equal(a, b);
      const double x = text_number(a.number_text()).value_or(NAN), y = text_number(b.number_text()).value_or(NAN);
      return relatively_close(x, y, 1e-6);
    }
    case JsonType::String: {
      if (b.is_string()) {
        std::optional<JsonValue> la = text_as_list(a.as_string()), lb = text_as_list(b.as_string());
        if (la && lb) return values_agree(*la, *lb, false);
        // Texts that do not both read as lists compare token by token.
        return tokens_agree(a.as_string(), b.as_string());
      }
      if (b.is_array()) {
        std::optional<JsonValue> la = text_as_list(a.as_string());
        return la && values_agree(*la, b, false);
      }
      return json_values_equal(a, b);
    }
    case JsonType::Array: {
      if (b.is_array()) {
        if (a.items().size() != b.items().size()) return false;
        for (size_t i = 0; i < a.items().size(); ++i)
          if (!values_agree(a.items()[i], b.items()[i], false)) return false;
        return true;
      }
      if (b.is_string()) {
        std::optional<JsonValue> lb = text_as_list(b.as_string());
        return lb && values_agree(a, *lb, false);
      }
      return json_values_equal(a, b);
    }
    default: return json_values_equal(a, b);
  }
}

// Numbers compare by exact text, so 1 and 1.0 differ here; objects compare by key, in any order,
// when their sizes match.
bool json_values_equal(const JsonValue& a, const JsonValue& b) {
  if (a.type() != b.type()) return false;
  switch (a.type()) {
    case JsonType::Null: return true;
    case JsonType::Bool: return a.as_bool() == b.as_bool();
    case JsonType::Number: return a.number_text() == b.number_text();
    case JsonType::String: return a.as_string() == b.as_string();
    case JsonType::Array: {
      if (a.items().size() != b.items().size()) return false;
      for (size_t i = 0; i < a.items().size(); ++i)
        if (!json_values_equal(a.items()[i], b.items()[i])) return false;
      return true;
    }
    case JsonType::Object: {
      if (a.members().size() != b.members().size()) return false;
      for (const JsonMember& m : a.members()) {
        const JsonValue* other = b.find(m.key);
        if (!other || !json_values_equal(m.value, *other)) return false;
      }
      return true;
    }
  }
  return false;
}

// A non-finite float becomes null.
JsonValue input_value_to_json(const InputValue& value) {
  switch (value.kind()) {
    case InputKind::Text: return json_string(value.as_text());
    case InputKind::Int: return json_int(value.as_int());
    case InputKind::Float:
      return std::isfinite(value.as_float()) ? json_number(float_repr(value.as_float())) : json_null();
    case InputKind::Json: return value.as_json();
  }
  return json_null();
}

}  // namespace veltra
