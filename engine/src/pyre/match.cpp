/*
 * Runs the compiled patterns of regex.cpp over Str subjects and builds what scripts see: Match
 * objects, search results, split lists and substituted texts. Every match goes through
 * detail::engine_match, which works in byte offsets, while positions given or returned count
 * characters, so byte_offset_of and chars_before convert at the edges. re_collect_captures gathers
 * all matches once, and re_split and substitute walk that list in order. A Str replacement
 * template is parsed at most once per re_sub call, on the first match. Match methods are found by
 * name in a sorted table and read the spans kept in the MatchObject.
 */
#include <algorithm>
#include <charconv>
#include <optional>

#include "lib/utf8.h"
#include "py/function.h"
#include "py/text.h"
#include "pyre/pcre_engine.h"
#include "pyre/regex.h"

namespace veltra {

namespace {

// A UTF-8 continuation byte has the form 10xxxxxx and never starts a character.
bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Turns a byte offset back into a character position, as match_span_chars does for spans.
int64_t chars_before(std::string_view text, size_t byte_offset) {
  return static_cast<int64_t>(count_code_points(text.substr(0, byte_offset)));
}

// The byte offset of character pos, clamped into the text.
size_t byte_offset_of(std::string_view text, int64_t pos) {
  // A negative position behaves as 0.
  if (pos <= 0) return 0;
  size_t i = 0;
  for (int64_t seen = 0; i < text.size(); ++i) {
    // seen counts lead bytes, and the loop stops on the lead byte of character number pos; for
    // "aé" (bytes a, C3, A9) pos 1 gives 1, and pos 2 runs off the end and gives 3.
    if (!is_continuation(text[i]) && seen++ == pos) break;
  }
  // A pos at or past the character count leaves i at text.size(), the clamped end.
  return i;
}

PyValue new_match_value(const CompiledPattern& p, MatchSpans spans, const PyValue& subject) {
  // The Match keeps the spans, its own copy of the group names and the subject value, so group
  // names stay readable without the Pattern.
  return PyValue::adopt(new MatchObj(MatchObject{std::move(spans), p.group_names, subject}));
}

// The same refusal as the Pattern methods give for a subject that is no text.
PyResult<void> require_str_subject(const PyValue& subject) {
  // Checked before as_str() is used on the subject.
  if (!subject.is(Kind::Str)) return PyError::type("a str is required");
  return {};
}

std::string_view span_text(std::string_view text, const GroupSpan& s) { return text.substr(s.start, s.end - s.start); }

PyValue group_value(const MatchObject& m, size_t g) {
  const GroupSpan& s = m.spans[g];
  // A group that did not take part gives None, not an empty Str.
  return s.matched ? new_str(span_text(m.subject.as_str(), s)) : py_none();
}

PyResult<size_t> select_group(const MatchObject& m, const PyValue& selector) {
  // count is the highest group number, since spans also holds group 0.
  const auto count = static_cast<int64_t>(m.spans.size()) - 1;
  if (selector.is(Kind::Int)) {
    int64_t g = selector.as_int();
    // Valid numbers run from 0 to count; with two groups, 3 or -1 is an index error.
    if (g < 0 || g > count) return PyError::index_error(g);
    return static_cast<size_t>(g);
  }
  if (selector.is(Kind::Str)) {
    // Names are compared exactly; a Str that names no group falls through to the same error as any
    // other kind.
    for (const auto& [name, number] : m.group_names)
      if (name == selector.as_str()) return static_cast<size_t>(number);
  }
  // Reached for a Str naming no group and for any selector that is neither Int nor Str.
  return PyError::index_error(0);
}

// ---------------------------------------------------------------------------
// Substitution templates, read once per substitution and only when something matched.

struct TemplatePiece {
  // Plain text, with escapes already resolved, copied out before the group.
  std::string literal;
  int64_t group = -1;  // a group's text follows the literal when >= 0
};

std::string u64_text(uint64_t v) {
  // 24 bytes hold the 20 digits of the largest uint64_t.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

PyError invalid_group_reference(uint64_t number) {
  return PyError::other("re.error: invalid group reference " + u64_text(number));
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// A name of digits (after at most one "+") that fits 64 bits is a group number.
std::optional<uint64_t> group_number_of(const std::vector<char32_t>& name) {
  // One leading "+" is skipped; a name of just "+" gives nullopt and is looked up as a name.
  size_t i = !name.empty() && name[0] == '+' ? 1 : 0;
  if (i == name.size()) return std::nullopt;
  uint64_t v = 0;
  for (; i < name.size(); ++i) {
    if (!is_ascii_digit(name[i])) return std::nullopt;
    uint64_t d = name[i] - '0';
    // Refuses any digit that would push v*10+d past UINT64_MAX, so a name of 21 digits is looked
    // up as a name instead.
    if (v > (UINT64_MAX - d) / 10) return std::nullopt;
    v = v * 10 + d;
  }
  return v;
}

// Returns 0 for letters with no control meaning; parse_template treats 0 as "not a control
// escape", which works because every listed letter maps to a nonzero code.
char32_t control_escape(char32_t c) {
  switch (c) {
    case 'a': return 7;
    case 'f': return 12;
    case 'n': return 10;
    case 'r': return 13;
    case 't': return 9;
    case 'v': return 11;
    default: return 0;
  }
}

// Splits a template into pieces, each a literal optionally followed by one group reference;
// add_group always opens a new piece after setting a group, so the last piece has group -1.
PyResult<std::vector<TemplatePiece>> parse_template(const CompiledPattern& p, std::string_view tmpl) {
  const std::vector<char32_t> t = decode_code_points(tmpl);
  const size_t n = t.size();
  // Starts with one empty piece so text before the first reference has a place.
  std::vector<TemplatePiece> pieces(1);
  auto add_group = [&](uint64_t number) -> PyResult<void> {
    // Numbers from 0 (the whole match) to group_count are allowed.
    if (number > static_cast<uint64_t>(p.group_count)) return invalid_group_reference(number);
    pieces.back().group = static_cast<int64_t>(number);
    pieces.emplace_back();
    return {};
  };
  size_t i = 0;
  while (i < n) {
    char32_t c = t[i];
    // Taken anew each pass because add_group's emplace_back can reallocate and leave an older
    // reference dangling.
    std::string& lit = pieces.back().literal;
    if (c != '\\') {
      append_code_point(lit, c);
      ++i;
      continue;
    }
    // A backslash at the very end stays as a literal backslash.
    if (i + 1 == n) {
      lit += '\\';
      break;
    }
    char32_t d = t[i + 1];
    if (is_ascii_digit(d)) {
      uint64_t number = d - '0';
      i += 2;
      // At most two digits are read: "\12" followed by "3" is group 12, then the literal "3".
      if (i < n && is_ascii_digit(t[i])) number = number * 10 + (t[i++] - '0');
      TRY(add_group(number));
    } else if (d == '\\') {
      lit += '\\';
      i += 2;
    } else if (char32_t ctl = control_escape(d)) {
      lit += static_cast<char>(ctl);
      i += 2;
    } else if (d == 'g') {
      // The scan starts at the backslash, and the first ">" after it ends the name.
      size_t close = i;
      while (close < n && t[close] != '>') ++close;
      if (close == n) return PyError::other("re.error: missing >");
      // The character after the "g" (normally "<") is skipped unread.
      std::vector<char32_t> name(t.begin() + std::min(i + 3, close), t.begin() + close);
      i = close + 1;
      // A name of digits is a group number; any other name is looked up in group_names.
      if (auto number = group_number_of(name)) {
        TRY(add_group(*number));
        continue;
      }
      std::string key = encode_code_points(name);
      auto it = std::find_if(p.group_names.begin(), p.group_names.end(),
                             [&](const auto& entry) { return entry.first == key; });
      if (it == p.group_names.end()) return PyError::other("re.error: unknown group name '" + key + "'");
      TRY(add_group(static_cast<uint64_t>(it->second)));
    } else if (is_ascii_letter(d)) {
      // An unknown ASCII letter escape is refused, while other characters keep their backslash
      // below (so "\&" stays as two characters).
      std::string msg = "re.error: bad escape \\";
      msg += static_cast<char>(d);
      return PyError::other(std::move(msg));
    } else {
      lit += '\\';
      append_code_point(lit, d);
      i += 2;
    }
  }
  return pieces;
}

// A piece whose group did not take part adds only its literal.
void expand_template(const std::vector<TemplatePiece>& pieces, std::string_view text, const MatchSpans& spans,
                     std::string& out) {
  for (const TemplatePiece& piece : pieces) {
    out += piece.literal;
    if (piece.group >= 0 && spans[piece.group].matched) out += span_text(text, spans[piece.group]);
  }
}

// The text with each match replaced by what `replace(spans, out)` appends.
template <class Replace>
PyResult<PyValue> substitute(const CompiledPattern& p, const PyValue& subject, Replace&& replace) {
  // re_sub has already checked that the subject is a Str.
  const std::string& text = subject.as_str();
  std::vector<MatchSpans> matches = TRY(re_collect_captures(p, text));
  // With no match, replace is never called, so template and repl type errors only arise when
  // something matched.
  if (matches.empty()) return new_str(text);
  std::string out;
  out.reserve(text.size());
  size_t prev = 0;
  for (const MatchSpans& spans : matches) {
    // Copies the unmatched text between the previous match's end and this one's start; the
    // collected matches come in order and do not overlap.
    out.append(text, prev, spans[0].start - prev);
    TRY(replace(spans, out));
    prev = spans[0].end;
    // A character takes at most four bytes: past this the result is over the limit for sure,
    // so the building stops before memory runs out.
    if (out.size() > 4 * MAX_RESULT_ITEMS) TRY(check_result_size(MAX_RESULT_ITEMS + 1, "characters"));
  }
  // The text after the last match.
  out.append(text, prev, std::string::npos);
  TRY(check_result_text(out));
  return new_str_owned(std::move(out));
}

// ---------------------------------------------------------------------------
// Match methods

enum class MatchMethod : uint8_t { End, Group, Groups, Span, Start };

struct MatchMethodEntry {
  std::string_view name;
  MatchMethod method;
};

// Must stay sorted by name: find_match_method does a binary search over it.
constexpr MatchMethodEntry MATCH_METHODS[] = {
    {"end", MatchMethod::End},    {"group", MatchMethod::Group}, {"groups", MatchMethod::Groups},
    {"span", MatchMethod::Span},  {"start", MatchMethod::Start},
};

std::optional<MatchMethod> find_match_method(std::string_view name) {
  auto it = std::lower_bound(std::begin(MATCH_METHODS), std::end(MATCH_METHODS), name,
                             [](const MatchMethodEntry& e, std::string_view n) { return e.name < n; });
  // lower_bound gives the first entry not below name, so only an exact match counts.
  if (it == std::end(MATCH_METHODS) || it->name != name) return std::nullopt;
  return it->method;
}

}  // namespace

// ---------------------------------------------------------------------------

PyResult<PyValue> re_search(const CompiledPattern& p, std::string_view mode, const PyValue& subject, int64_t pos) {
  TRY(require_str_subject(subject));
  const std::string& text = subject.as_str();
  // A pos past the end becomes text.size(), where an empty match can still be found.
  const size_t offset = byte_offset_of(text, pos);
  // The anchored forms anchor at the offset itself, so a match at a position is one
  // anchored attempt there.
  const RegexCode& code = mode == "search" ? p.search_regex : mode == "match" ? p.match_regex : p.fullmatch_regex;
  MatchSpans spans;
  bool found = TRY(detail::engine_match(code, text, offset, false, p.group_count, spans));
  if (!found) return py_none();
  return new_match_value(p, std::move(spans), subject);
}

PyResult<std::vector<MatchSpans>> re_collect_captures(const CompiledPattern& p, std::string_view text) {
  std::vector<MatchSpans> matches;
  size_t offset = 0;
  bool after_empty = false;
  MatchSpans spans;
  // After an empty match the next one may start at the same place only when it is not
  // empty; after a non-empty one an empty match may follow directly.
  while (offset <= text.size()) {
    // With after_empty set, the engine refuses an empty match at offset but may find one later; x*
    // over "ab" yields empty matches at 0, 1 and 2, then none from 2.
    bool found = TRY(detail::engine_match(p.search_regex, text, offset, after_empty, p.group_count, spans));
    if (!found) break;
    after_empty = spans[0].start == spans[0].end;
    offset = spans[0].end;
    // spans is reused as the engine's output buffer; push_back stores a copy of this match.
    matches.push_back(spans);
  }
  return matches;
}

PyResult<PyValue> re_split(const CompiledPattern& p, std::string_view subject, int64_t maxsplit) {
  std::vector<MatchSpans> matches = TRY(re_collect_captures(p, subject));
  ValueVec pieces;
  size_t prev = 0;
  int64_t splits = 0;
  for (const MatchSpans& spans : matches) {
    // A maxsplit of 0 or below means no limit.
    if (maxsplit > 0 && splits >= maxsplit) break;
    pieces.push_back(new_str(subject.substr(prev, spans[0].start - prev)));
    for (size_t g = 1; g < spans.size(); ++g)
      pieces.push_back(spans[g].matched ? new_str(span_text(subject, spans[g])) : py_none());
    prev = spans[0].end;
    ++splits;
  }
  // The rest is always added, so no match gives a one-item list holding the whole subject.
  pieces.push_back(new_str(subject.substr(prev)));
  return new_list(std::move(pieces));
}

PyResult<PyValue> re_sub(const CompiledPattern& p, const PyValue& repl, const PyValue& subject) {
  TRY(require_str_subject(subject));
  std::vector<TemplatePiece> pieces;
  bool parsed = false;
  const std::string& text = subject.as_str();
  return substitute(p, subject, [&](const MatchSpans& spans, std::string& out) -> PyResult<void> {
    // A function repl is called for every match and never parsed as a template.
    if (repl.is(Kind::Function)) {
      const PyValue match = new_match_value(p, spans, subject);
      // The call gets the Match as its only argument, and its result's str form is appended.
      out += TRY(value_to_str_checked(TRY(call_function(repl, std::span<const PyValue>(&match, 1)))));
      return {};
    }
    // Parsing waits until the first match, so a bad template or repl type fails only then.
    if (!parsed) {
      if (!repl.is(Kind::Str)) return PyError::type("repl must be a str or a function");
      pieces = TRY(parse_template(p, repl.as_str()));
      parsed = true;
    }
    expand_template(pieces, text, spans, out);
    return {};
  });
}

PyResult<PyValue> match_group(const MatchObject& m, const PyValue& selector) {
  size_t g = TRY(select_group(m, selector));
  return group_value(m, g);
}

PyResult<PyValue> match_method(const MatchObject& m, std::string_view name, const ValueVec& args) {
  std::optional<MatchMethod> method = find_match_method(name);
  if (!method) return PyError::unsupported("Match." + std::string(name));
  switch (*method) {
    case MatchMethod::Group: {
      // group() with no argument is the whole match.
      if (args.empty()) return group_value(m, 0);
      if (args.size() == 1) return match_group(m, args[0]);
      ValueVec items;
      items.reserve(args.size());
      // Several selectors give a tuple; the first one that fails ends the call with its error.
      for (const PyValue& a : args) items.push_back(TRY(match_group(m, a)));
      return new_tuple(std::move(items));
    }
    case MatchMethod::Groups: {
      ValueVec items;
      items.reserve(m.spans.size() - 1);
      for (size_t g = 1; g < m.spans.size(); ++g)
        items.push_back(m.spans[g].matched ? group_value(m, g) : args.empty() ? py_none() : value_clone(args[0]));
      return new_tuple(std::move(items));
    }
    case MatchMethod::Start:
    case MatchMethod::End:
    case MatchMethod::Span: {
      // With no argument these describe group 0.
      size_t g = args.empty() ? 0 : TRY(select_group(m, args[0]));
      auto [start, end] = match_span_chars(m, g);
      if (*method == MatchMethod::Start) return py_int(start);
      if (*method == MatchMethod::End) return py_int(end);
      return new_tuple({py_int(start), py_int(end)});
    }
  }
  // Reached only for a MatchMethod value with no case above.
  internal_error("match method without a case");
}

std::pair<int64_t, int64_t> match_span_chars(const MatchObject& m, size_t group) {
  const GroupSpan& s = m.spans[group];
  // A group that did not take part has span (-1, -1).
  if (!s.matched) return {-1, -1};
  std::string_view text = m.subject.as_str();
  int64_t start = chars_before(text, s.start);
  // The end counts only the span's own bytes past the start; in "aéb" bytes 1 to 3 give (1, 2).
  return {start, start + chars_before(text.substr(s.start), s.end - s.start)};
}

std::string_view match_group_text(const MatchObject& m, size_t group) {
  const GroupSpan& s = m.spans[group];
  // An unmatched group gives an empty view.
  return s.matched ? span_text(m.subject.as_str(), s) : std::string_view{};
}

}  // namespace veltra
