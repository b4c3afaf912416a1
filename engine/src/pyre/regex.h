// Regular expressions: the scripting language's pattern syntax run on PCRE2, the
// per-thread cache of compiled patterns, and the operations on match objects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/value.h"

struct pcre2_real_code_8;  // the engine's compiled form (pcre2_code with 8-bit units)

namespace veltra {

// Flag bits of re_compile; each is the engine's inline flag of the same letter.
inline constexpr int64_t RE_IGNORECASE = 2;  // i
inline constexpr int64_t RE_MULTILINE = 8;   // m
inline constexpr int64_t RE_DOTALL = 16;     // s
inline constexpr int64_t RE_VERBOSE = 64;    // x

struct RegexCodeDeleter {
  void operator()(pcre2_real_code_8* code) const;
};
using RegexCode = std::unique_ptr<pcre2_real_code_8, RegexCodeDeleter>;

using GroupNames = std::vector<std::pair<std::string, int64_t>>;  // (name, group number), by number

struct CompiledPattern {
  // The anchored forms are anchored at the start offset of a search (not only at
  // the start of the text), so a match at a position runs them directly.
  RegexCode search_regex;
  RegexCode match_regex;      // anchored at the start
  RegexCode fullmatch_regex;  // anchored at the start and at the very end
  std::string pattern;        // as given, before translation
  GroupNames group_names;
  int64_t flags = 0;
  int64_t group_count = 0;  // capturing groups, not counting group 0
};

struct PatternObj final : HeapObject {
  CompiledPattern pattern;
  explicit PatternObj(CompiledPattern p) : HeapObject(Kind::Pattern), pattern(std::move(p)) {}
};

// One group of one match, as byte offsets into the subject.
struct GroupSpan {
  bool matched = false;
  size_t start = 0;
  size_t end = 0;
};
using MatchSpans = std::vector<GroupSpan>;  // groups 0 to group_count

struct MatchObject {
  MatchSpans spans;
  GroupNames group_names;
  PyValue subject;  // the Str searched (shared, not copied)
};

struct MatchObj final : HeapObject {
  MatchObject match;
  explicit MatchObj(MatchObject m) : HeapObject(Kind::Match), match(std::move(m)) {}
};

inline const CompiledPattern& pattern_of(const PyValue& v) { return v.obj<PatternObj>().pattern; }
inline const MatchObject& match_of(const PyValue& v) { return v.obj<MatchObj>().match; }

// ---------------------------------------------------------------------------
// Compilation

// A Pattern value, shared with this thread's cache: compiling the same (text, flags)
// again returns the same object.
PyResult<PyValue> re_compile(std::string_view pattern, int64_t flags);

// The pattern rewritten into the engine's syntax.
PyResult<std::string> re_translate(std::span<const char32_t> pattern, int64_t flags);

enum class Anchoring : uint8_t { None, Start, StartAndEnd };

// One compiled form of an engine pattern text; a refusal is Other "re.error: {message}".
PyResult<RegexCode> re_build(std::string_view text, Anchoring anchoring);

// ---------------------------------------------------------------------------
// Operations (positions outside are characters, spans inside are bytes)

// mode "search", "match", or anything else for a full match; pos counts characters. A subject
// that is no Str fails with Type "a str is required", here and in re_sub.
PyResult<PyValue> re_search(const CompiledPattern& p, std::string_view mode, const PyValue& subject, int64_t pos);

// Every match left to right, empty matches placed as the scripting language places them.
PyResult<std::vector<MatchSpans>> re_collect_captures(const CompiledPattern& p, std::string_view text);

// A List of texts, with each group's text (or None) between the pieces.
PyResult<PyValue> re_split(const CompiledPattern& p, std::string_view subject, int64_t maxsplit);

// repl is a Str template, or a Function called with a Match value for each match whose
// result's str form is inserted; any other value fails with Type "repl must be a str or a
// function" (only when there is a match).
PyResult<PyValue> re_sub(const CompiledPattern& p, const PyValue& repl, const PyValue& subject);

// group, groups, start, end, span.
PyResult<PyValue> match_method(const MatchObject& m, std::string_view name, const ValueVec& args);

// A group by name (Str) or number (Int): its text, None when it did not take part,
// an Index error for anything else.
PyResult<PyValue> match_group(const MatchObject& m, const PyValue& selector);

// For text forms: a group's span in characters ((-1, -1) when it did not take part)
// and its text (empty when it did not take part). The caller passes a valid group.
std::pair<int64_t, int64_t> match_span_chars(const MatchObject& m, size_t group);
std::string_view match_group_text(const MatchObject& m, size_t group);

}  // namespace veltra
