/*
 * Checks the regex module: compiling with a shared cache, rewriting Python pattern syntax into the
 * engine's, and search, split, sub and match methods. The python-backed tests read rows of
 * regex_cases.jsonl, where each JSON array starts with the case kind, followed by the pattern and
 * flags. json_of and match_summary turn engine results into rapidjson values, so a whole result
 * compares with the row's expectation in one equality. Hand-written cases then cover translation,
 * compile errors, caching, template rules, callable replacements, group errors, a match's subject
 * lifetime and engine failure during a search.
 */
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <fstream>
#include <string>
#include <vector>

#include "py/function.h"
#include "pyre/regex.h"

namespace veltra {
namespace {

using rapidjson::Document;
using rapidjson::Value;
using Alloc = Document::AllocatorType;

// Rows of regex_cases.jsonl whose first field is `kind` (expected texts from python3's re).
std::vector<Document> python_rows(std::string_view kind) {
  // The file is reread on every call, and only rows whose first element equals kind are kept.
  std::ifstream in(std::string(VELTRA_TEST_DATA) + "/regex_cases.jsonl");
  EXPECT_TRUE(in.good()) << "regex_cases.jsonl missing";
  std::vector<Document> rows;
  for (std::string line; std::getline(in, line);) {
    Document d;
    d.Parse(line.c_str(), line.size());
    EXPECT_FALSE(d.HasParseError()) << line;
    // A row that fails to parse is reported and skipped. d[0] must be a string.
    if (!d.HasParseError() && kind == d[0].GetString()) rows.push_back(std::move(d));
  }
  EXPECT_FALSE(rows.empty()) << kind;
  return rows;
}

// Uses the stored length, so a string with an embedded NUL is kept whole.
std::string text_of(const Value& v) { return std::string(v.GetString(), v.GetStringLength()); }

// None becomes JSON null, Int a number and Str a copy made with the row's allocator. A List and a
// Tuple both become arrays, so either matches the same expectation. Any other kind records a
// failure.
Value json_of(const PyValue& v, Alloc& a) {
  switch (v.kind()) {
    case Kind::None: return Value();
    case Kind::Int: return Value(v.as_int());
    case Kind::Str: return Value(v.as_str().data(), static_cast<rapidjson::SizeType>(v.as_str().size()), a);
    case Kind::List:
    case Kind::Tuple: {
      const ValueVec& items = v.is(Kind::List) ? v.as_list().items : v.as_tuple().items;
      Value arr(rapidjson::kArrayType);
      for (const PyValue& item : items) arr.PushBack(json_of(item, a), a);
      return arr;
    }
    default: ADD_FAILURE() << "unexpected kind " << kind_name(v.kind()); return Value();
  }
}

// Strings and booleans keep their kind; every other JSON value is read as an int64.
PyValue value_of(const Value& j) {
  if (j.IsString()) return new_str(text_of(j));
  if (j.IsBool()) return py_bool(j.GetBool());
  return py_int(j.GetInt64());
}

// [[start, end], [group texts], [[start, end] per group]], as the table writes a match.
Value match_summary(const MatchObject& m, Alloc& a) {
  auto pair = [&](std::pair<int64_t, int64_t> s) {
    Value p(rapidjson::kArrayType);
    p.PushBack(Value(s.first), a).PushBack(Value(s.second), a);
    return p;
  };
  Value texts(rapidjson::kArrayType), spans(rapidjson::kArrayType);
  // Group texts include group 0, with null for a group that did not take part. Spans start at
  // group 1, because group 0's span is the summary's first element.
  for (size_t g = 0; g < m.spans.size(); ++g) {
    texts.PushBack(m.spans[g].matched ? Value(std::string(match_group_text(m, g)).c_str(), a) : Value(), a);
    if (g > 0) spans.PushBack(pair(match_span_chars(m, g)), a);
  }
  Value out(rapidjson::kArrayType);
  out.PushBack(pair(match_span_chars(m, 0)), a).PushBack(texts, a).PushBack(spans, a);
  return out;
}

const CompiledPattern& compiled(const PyValue& p) { return pattern_of(p); }

// On a compile error the failure is recorded and the pattern compiled from "" is returned, so the
// row still runs.
PyValue compile_ok(std::string_view pattern, int64_t flags = 0) {
  auto r = re_compile(pattern, flags);
  if (r.is_error()) {
    ADD_FAILURE() << pattern << ": " << r.error().debug_text();
    return re_compile("", 0).release_value();
  }
  return r.release_value();
}

std::string error_text(const PyError& e) { return e.debug_text(); }

// Row layout: kind, pattern, flags, method name, subject, start position, then the expected
// summary or null for no match.
TEST(Regex, SearchMatchAndFullMatchAtPositionsAgreeWithPython) {
  for (Document& row : python_rows("search")) {
    PyValue p = compile_ok(text_of(row[1]), row[2].GetInt64());
    PyValue subject = new_str(text_of(row[4]));
    auto r = re_search(compiled(p), text_of(row[3]), subject, row[5].GetInt64());
    ASSERT_TRUE(r.ok()) << r.error().debug_text();
    Value got = r.value().is(Kind::None) ? Value() : match_summary(match_of(r.value()), row.GetAllocator());
    EXPECT_TRUE(got == row[6]) << row[3].GetString() << " /" << row[1].GetString() << "/ in \"" << row[4].GetString()
                               << "\" at " << row[5].GetInt64();
  }
}

// Row layout: kind, pattern, flags, subject, maxsplit, expected list.
TEST(Regex, SplitWithGroupsMaxsplitAndEmptyMatchesAgreesWithPython) {
  for (Document& row : python_rows("split")) {
    PyValue p = compile_ok(text_of(row[1]), row[2].GetInt64());
    auto r = re_split(compiled(p), text_of(row[3]), row[4].GetInt64());
    ASSERT_TRUE(r.ok()) << r.error().debug_text();
    EXPECT_TRUE(json_of(r.value(), row.GetAllocator()) == row[5])
        << "/" << row[1].GetString() << "/ on \"" << row[3].GetString() << "\"";
  }
}

// Row layout: kind, pattern, flags, replacement template, subject, expected text.
TEST(Regex, SubTemplatesAndEmptyMatchesAgreeWithPython) {
  for (Document& row : python_rows("sub")) {
    PyValue p = compile_ok(text_of(row[1]), row[2].GetInt64());
    auto r = re_sub(compiled(p), new_str(text_of(row[3])), new_str(text_of(row[4])));
    ASSERT_TRUE(r.ok()) << row[3].GetString() << ": " << r.error().debug_text();
    EXPECT_EQ(r.value().as_str(), text_of(row[5])) << "/" << row[1].GetString() << "/ -> " << row[3].GetString();
  }
}

// Row layout: kind, pattern, flags, subject, method name, argument list, expected value. An object
// in the last place means the call must fail with an Index error.
TEST(Regex, MatchGroupStartEndSpanAgreeWithPython) {
  for (Document& row : python_rows("method")) {
    PyValue p = compile_ok(text_of(row[1]), row[2].GetInt64());
    auto found = re_search(compiled(p), "search", new_str(text_of(row[3])), 0);
    ASSERT_TRUE(found.ok() && found.value().is(Kind::Match));
    ValueVec args;
    for (const Value& a : row[5].GetArray()) args.push_back(value_of(a));
    auto r = match_method(match_of(found.value()), text_of(row[4]), args);
    std::string label = text_of(row[4]) + " on \"" + text_of(row[3]) + "\"";
    // Only the error kind is checked, not its message.
    if (row[6].IsObject()) {
      ASSERT_TRUE(r.is_error()) << label;
      EXPECT_EQ(r.error().kind, ErrorKind::Index) << label;
      continue;
    }
    ASSERT_TRUE(r.ok()) << label << ": " << r.error().debug_text();
    EXPECT_TRUE(json_of(r.value(), row.GetAllocator()) == row[6]) << label;
  }
}

// Braces that do not form a valid quantifier are escaped, and {,3} becomes {0,3}. Without
// RE_MULTILINE, $ outside a class becomes "end, or before one final newline at the end". \Z
// becomes \z outside a class. A ']' first in a class is escaped.
TEST(Regex, TranslateRewritesPatternIntoEngineSyntax) {
  struct Case {
    std::u32string pattern;
    int64_t flags;
    std::string engine_text;
  } cases[] = {
      {U"a{,3}", 0, "a{0,3}"},
      {U"x{2}", 0, "x{2}"},
      {U"x{2,}", 0, "x{2,}"},
      {U"x{2,5}", 0, "x{2,5}"},
      {U"a{b}", 0, "a\\{b\\}"},
      {U"a{", 0, "a\\{"},
      {U"{}", 0, "\\{\\}"},
      {U"{,}", 0, "\\{,\\}"},
      {U"{ 2}", 0, "\\{ 2\\}"},
      {U"{2,3,4}", 0, "\\{2,3,4\\}"},
      {U"{-2}", 0, "\\{-2\\}"},
      {U"x{2}}", 0, "x{2}\\}"},
      {U"{a{2}", 0, "\\{a{2}"},
      {U"ab$", 0, "ab(?:\\z|(?=\\n\\z))"},
      {U"ab$", RE_MULTILINE, "ab$"},
      {U"[$]", 0, "[$]"},
      {U"a\\Z", 0, "a\\z"},
      {U"[\\Z]", 0, "[\\Z]"},
      {U"\\d\\w\\b\\1", 0, "\\d\\w\\b\\1"},
      {U"\\$\\{", 0, "\\$\\{"},
      {U"[]a]", 0, "[\\]a]"},
      {U"[^]a]", 0, "[^\\]a]"},
      {U"[[]", 0, "[\\[]"},
      {U"[a\\]b]", 0, "[a\\]b]"},
      {U"[{}]{2}", 0, "[{}]{2}"},
      {U"[]]$", 0, "[\\]](?:\\z|(?=\\n\\z))"},
      {U"a\\\\", 0, "a\\\\"},
      {U"é{1}\\é", 0, "é{1}\\é"},
  };
  for (const Case& c : cases) {
    auto r = re_translate(c.pattern, c.flags);
    ASSERT_TRUE(r.ok()) << c.engine_text;
    EXPECT_EQ(r.value(), c.engine_text);
  }
}

TEST(Regex, CompileRefusalsCarryTheirMessages) {
  struct Case {
    std::string pattern;
    int64_t flags;
    // An empty error accepts any engine message that starts with "re.error: ".
    std::string error;  // "" for an engine message after "re.error: "
  } cases[] = {
      {"a\\", 0, "Other(\"re.error: bad escape (end of pattern)\")"},
      {"[a\\", 0, "Other(\"re.error: bad escape (end of pattern)\")"},
      {"a", 6, "Unsupported(\"re flags 6\")"},
      {"a", 1, "Unsupported(\"re flags 1\")"},
      {"(", 0, ""},
      {"*a", 0, ""},
      {"[a", 0, ""},
      {"x{3,2}", 0, ""},
  };
  for (const Case& c : cases) {
    for (int attempt = 0; attempt < 2; ++attempt) {  // failures are not cached
      auto r = re_compile(c.pattern, c.flags);
      ASSERT_TRUE(r.is_error()) << c.pattern;
      if (c.error.empty()) {
        EXPECT_EQ(r.error().kind, ErrorKind::Other);
        // The length test requires some text after the ten-character prefix "re.error: ".
        EXPECT_TRUE(r.error().message.starts_with("re.error: ") && r.error().message.size() > 10)
            << r.error().message;
      } else {
        EXPECT_EQ(error_text(r.error()), c.error);
      }
    }
  }
}

// Equal text and flags give the same object, while changed flags give a new pattern. A pattern
// text holding a NUL, passed with its full length, also compiles.
TEST(Regex, CacheSharesOneCompiledPatternPerTextAndFlags) {
  PyValue a = compile_ok("(?P<k>x)+y", 0);
  PyValue b = compile_ok("(?P<k>x)+y", 0);
  PyValue c = compile_ok("(?P<k>x)+y", RE_IGNORECASE);
  PyValue nul = compile_ok(std::string_view("x\0", 2), 0);
  EXPECT_TRUE(a.same_object(b));
  EXPECT_FALSE(a.same_object(c));
  EXPECT_FALSE(a.same_object(nul));
  EXPECT_EQ(compiled(c).flags, RE_IGNORECASE);
  EXPECT_EQ(compiled(a).pattern, "(?P<k>x)+y");
  EXPECT_EQ(compiled(a).group_count, 1);
  ASSERT_EQ(compiled(a).group_names.size(), 1u);
  // Each named group is listed with its group number.
  EXPECT_EQ(compiled(a).group_names[0], (std::pair<std::string, int64_t>{"k", 1}));
  EXPECT_TRUE(compile_ok("a\\\\").is(Kind::Pattern));
}

TEST(Regex, GroupNamesListedByGroupNumber) {
  PyValue p = compile_ok("(?P<zeta>a)(b)(?P<alpha>c)");
  GroupNames expected{{"zeta", 1}, {"alpha", 3}};
  // The order follows group number (zeta before alpha), not the names.
  EXPECT_EQ(compiled(p).group_names, expected);
  EXPECT_EQ(compiled(p).group_count, 3);
}

// Where the template language deliberately differs from python3's, and its messages.
TEST(Regex, SubTemplateRulesAndMessages) {
  struct Case {
    std::string pattern, repl, subject;
    std::string expected;  // the result, or an error's debug text
  } cases[] = {
      {"(b)", "<\\0>", "abc", "a<b>c"},
      {"(b)", "\\123", "abc", "Other(\"re.error: invalid group reference 12\")"},
      {"(.)(.)(.)(.)(.)(.)(.)(.)(.)(.)(.)(.)", "\\123", "abcdefghijklz", "l3z"},
      {"b", "\\b", "abc", "Other(\"re.error: bad escape \\\\b\")"},
      {"b", "\\q", "abc", "Other(\"re.error: bad escape \\\\q\")"},
      {"(a)(b)", "\\3", "ab", "Other(\"re.error: invalid group reference 3\")"},
      {"(a)(b)", "\\g<3>", "ab", "Other(\"re.error: invalid group reference 3\")"},
      {"(a)", "\\g<+1>\\g<01>", "a", "aa"},
      {"(a)", "\\g<zz>", "a", "Other(\"re.error: unknown group name 'zz'\")"},
      {"(a)", "\\g<-1>", "a", "Other(\"re.error: unknown group name '-1'\")"},
      {"(a)", "\\g<>", "a", "Other(\"re.error: unknown group name ''\")"},
      {"(a)", "\\g<99999999999999999999>", "a", "Other(\"re.error: unknown group name '99999999999999999999'\")"},
      {"(a)", "\\g<18446744073709551615>", "a", "Other(\"re.error: invalid group reference 18446744073709551615\")"},
      {"(?P<n>a)", "\\g<n", "a", "Other(\"re.error: missing >\")"},
      {"(?P<n>a)", "\\g(n>", "a", "a"},
      {"(?P<é>a)", "[\\g<é>]", "a", "[a]"},
      {"b", "x\\", "abc", "ax\\c"},
      {"b", "\\.", "abc", "a\\.c"},
      {"z", "\\b\\g<", "abc", "abc"},  // a bad template is never read when nothing matches
  };
  // The comparison covers either the replaced text or the error's debug text.
  for (const Case& c : cases) {
    PyValue p = compile_ok(c.pattern);
    auto r = re_sub(compiled(p), new_str(c.repl), new_str(c.subject));
    EXPECT_EQ(r.ok() ? r.value().as_str() : r.error().debug_text(), c.expected) << c.pattern << " -> " << c.repl;
  }
}

// A replacement that is neither a string nor a function is only rejected when a match needs it, so
// "xyz" with no "b" passes through unchanged.
TEST(Regex, ReplacementOfOtherKindFailsOnlyWhenSomethingMatches) {
  PyValue p = compile_ok("b");
  auto none_matched = re_sub(compiled(p), py_int(5), new_str("xyz"));
  ASSERT_TRUE(none_matched.ok());
  EXPECT_EQ(none_matched.value().as_str(), "xyz");
  auto matched = re_sub(compiled(p), py_int(5), new_str("abc"));
  ASSERT_TRUE(matched.is_error());
  EXPECT_EQ(matched.error().debug_text(), "Type(\"repl must be a str or a function\")");
}

TEST(Regex, CallableReplacementGetsEachMatchAndInsertsItsStrForm) {
  PyValue p = compile_ok("(\\w)\\w*");
  // The function returns each match's span length in characters, and its int result is inserted as
  // text. In "ab é cde", "é" counts as one character, giving "2 1 3".
  auto r = re_sub(compiled(p), new_function([](std::span<const PyValue> args) -> PyResult<PyValue> {
                     const MatchObject& mo = match_of(args[0]);
                     return py_int(match_span_chars(mo, 0).second - match_span_chars(mo, 0).first);
                   }),
                   new_str("ab é cde"));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.value().as_str(), "2 1 3");
  // An error returned by the replacement function becomes the result of re_sub unchanged.
  auto failing = re_sub(
      compiled(p), new_function([](std::span<const PyValue>) -> PyResult<PyValue> { return PyError::value("no"); }),
      new_str("ab"));
  ASSERT_TRUE(failing.is_error());
  EXPECT_EQ(failing.error().debug_text(), "Value(\"no\")");
}

TEST(Regex, NegativeMaxsplitSplitsAtEveryMatch) {
  PyValue p = compile_ok(",");
  // A maxsplit of -1 splits at every match, giving three pieces.
  auto r = re_split(compiled(p), "a,b,c", -1);
  ASSERT_TRUE(r.ok());
  ASSERT_EQ(r.value().as_list().items.size(), 3u);
  EXPECT_EQ(r.value().as_list().items[2].as_str(), "c");
}

TEST(Regex, GroupSelectionErrors) {
  // On "a", the optional group 2 ("n") does not take part, so its group is None and its span is
  // (-1, -1).
  PyValue p = compile_ok("(a)(?P<n>b)?");
  auto found = re_search(compiled(p), "search", new_str("a"), 0);
  ASSERT_TRUE(found.ok() && found.value().is(Kind::Match));
  const MatchObject& m = match_of(found.value());
  struct Case {
    const char* name;
    ValueVec args;
    std::string error;
  } cases[] = {
      {"group", {py_bool(true)}, "Index"},
      {"group", {py_float(1.0)}, "Index"},
      {"group", {new_str("x")}, "Index"},
      {"start", {py_int(3)}, "Index"},
      {"span", {py_none()}, "Index"},
      {"expand", {}, "Unsupported(\"Match.expand\")"},
      {"", {}, "Unsupported(\"Match.\")"},
  };
  for (const Case& c : cases) {
    auto r = match_method(m, c.name, c.args);
    ASSERT_TRUE(r.is_error()) << c.name;
    EXPECT_EQ(r.error().debug_text(), c.error) << c.name;
  }
  auto named = match_group(m, new_str("n"));
  ASSERT_TRUE(named.ok());
  EXPECT_TRUE(named.value().is(Kind::None));
  EXPECT_EQ(match_span_chars(m, 2), (std::pair<int64_t, int64_t>{-1, -1}));
}

// The subject string goes out of scope before the match is read. The match can still give its
// group text and spans, which are counted in characters: "é" is character 1, so the match spans 1
// to 3.
TEST(Regex, MatchKeepsItsSubjectAlive) {
  PyValue p = compile_ok("é(x)");
  PyValue match;
  {
    PyValue subject = new_str("aéx");
    match = re_search(compiled(p), "search", subject, 0).release_value();
  }
  ASSERT_TRUE(match.is(Kind::Match));
  EXPECT_EQ(match_group_text(match_of(match), 1), "x");
  EXPECT_EQ(match_span_chars(match_of(match), 0), (std::pair<int64_t, int64_t>{1, 3}));
}

// Nested repetition over 40 'a's with no 'b' or 'c' makes the search fail inside the engine
// instead of reporting no match. The failure surfaces as an Other error with the "re.error: "
// prefix, and split reports it too.
TEST(Regex, EngineFailureWhileSearchingIsReError) {
  PyValue p = compile_ok("(a+)+[bc]");
  std::string subject(40, 'a');
  auto r = re_search(compiled(p), "search", new_str(subject), 0);
  ASSERT_TRUE(r.is_error());
  EXPECT_EQ(r.error().kind, ErrorKind::Other);
  EXPECT_TRUE(r.error().message.starts_with("re.error: ")) << r.error().message;
  auto split = re_split(compiled(p), subject, 0);
  ASSERT_TRUE(split.is_error());
}

}  // namespace
}  // namespace veltra
