// The readers of assignment lists, boolean formulas, numbers with units and matrix answers.
#include <gtest/gtest.h>

#include "figure_fixture.h"

namespace veltra {
namespace {

using namespace figure_fixture;

// "name@start-end" per item, or "none".
std::string items_text(std::string_view text) {
  // parse_assignment_list signals rejection with an empty optional, so both outcomes become one
  // string and each case is a single string comparison.
  std::optional<std::vector<AssignmentItem>> items = parse_assignment_list(text);
  if (!items) return "none";
  std::string out;
  for (const AssignmentItem& i : *items) {
    // The offsets are byte positions of the value, end exclusive: in "A=1, B=0" the 1 starts at
    // byte 2 and ends before 3, and the 0 spans 7-8.
    out += (out.empty() ? "" : " ") + i.name + "@" + std::to_string(i.value_start) + "-" + std::to_string(i.value_end);
  }
  return out;
}

// The cases accept separators of comma, semicolon, blank or newline, = or : with optional blanks,
// and values such as 1, 0, TRUE, t and False. They allow at most six items, and names that differ
// only in case but no exact repeat. They allow at most 400 bytes: 4 + 393 + 3 = 400 passes with
// B's value at 399, while one more blank fails.
TEST(FigureReaders, AssignmentLists) {
  const std::pair<std::string, const char*> cases[] = {
      {"A=1, B=0", "A@2-3 B@7-8"},
      {"b = TRUE;a: f", "b@4-8 a@12-13"},
      {"A = 1 B = 0", "A@4-5 B@10-11"},
      {"A=1, a=0", "A@2-3 a@7-8"},
      {"x_1:t\n_y=False", "x_1@4-5 _y@9-14"},
      {"a=1 b=1 c=1 d=1 e=1 f=1", "a@2-3 b@6-7 c@10-11 d@14-15 e@18-19 f@22-23"},
      {"a=1 b=1 c=1 d=1 e=1 f=1 g=1", "none"},
      {"A=2", "none"},
      {"A=yes", "none"},
      {"A=", "none"},
      {"=1", "none"},
      {"1A=0", "none"},
      {"A 1", "none"},
      {"A=1, A=0", "none"},
      {"A=1x", "none"},
      {"", "none"},
      {",,;", "none"},
      {"A=1," + std::string(394, ' ') + "B=0", "none"},  // 401 bytes
      {"A=1," + std::string(393, ' ') + "B=0", "A@2-3 B@399-400"},
  };
  // Streaming the text names the failing case in the report.
  for (const auto& [text, expected] : cases) EXPECT_EQ(items_text(text), expected) << text;
}

// "variables | name@start-end ...", or "none".
std::string formula_text(std::string_view text) {
  std::optional<FormulaVariables> f = parse_bool_formula(text);
  if (!f) return "none";
  std::string out;
  // Variables come first, each followed by a blank, then after the bar every occurrence in text
  // order, repeats included.
  for (const std::string& v : f->variables) out += v + " ";
  out += "|";
  for (const VariableOccurrence& o : f->occurrences)
    out += " " + o.name + "@" + std::to_string(o.start) + "-" + std::to_string(o.end);
  return out;
}

// Offsets count bytes of the UTF-8 text, so the three-byte xor sign puts b at 6, and the two-byte
// no-break and three-byte ideographic spaces push B to 9. Variables come back sorted by byte,
// uppercase first and x10 before x2. The constants 1 and True are dropped, but other numbers
// reject the formula. A lone variable, no variable, seven variables, unknown operators and 401
// bytes are also rejected.
TEST(FigureReaders, BooleanFormulas) {
  const std::pair<std::string, const char*> cases[] = {
      {"A and B", "A B | A@0-1 B@6-7"},
      {"a & b | a", "a b | a@0-1 b@4-5 a@8-9"},
      {"(p -> q) | r", "p q r | p@1-2 q@6-7 r@11-12"},
      {"a \u2295 b", "a b | a@0-1 b@6-7"},
      {"not A", "A | A@4-5"},
      {"A and", "A | A@0-1"},
      {"A <-> B", "A B | A@0-1 B@6-7"},
      {"A <=> B", "A B | A@0-1 B@6-7"},
      {"A -> B", "A B | A@0-1 B@5-6"},
      {"A => B", "A B | A@0-1 B@5-6"},
      {"A iff B", "A B | A@0-1 B@6-7"},
      {"A IMPLIES B", "A B | A@0-1 B@10-11"},
      {"A \u2227 \u00acB", "A B | A@0-1 B@8-9"},
      {"A && B || !C", "A B C | A@0-1 B@5-6 C@11-12"},
      {"A and 1", "A | A@0-1"},
      {"A and True", "A | A@0-1"},
      {"A and a", "A a | A@0-1 a@6-7"},
      {"x10 | x2 | x1 | a | B | A", "A B a x1 x10 x2 | x10@0-3 x2@6-8 x1@11-13 a@16-17 B@20-21 A@24-25"},
      {"A\u00a0and\u3000B", "A B | A@0-1 B@9-10"},
      {"A", "none"},
      {"true or false", "none"},
      {"a | b | c | d | e | f | g", "none"},
      {"a | b | c | d | e | f", "a b c d e f | a@0-1 b@4-5 c@8-9 d@12-13 e@16-17 f@20-21"},
      {"A < B", "none"},
      {"A - B", "none"},
      {"A = B", "none"},
      {"A == B", "none"},
      {"A >= B", "none"},
      {"A and 10", "none"},
      {"A and 2", "none"},
      {"A and 1.0", "none"},
      {"A and 0x", "none"},
      {"A and \u00e9", "none"},
      {"A, B", "none"},
      {"", "none"},
      {"A and " + std::string(395, 'B'), "none"},  // 401 bytes
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(formula_text(text), expected) << text;
}

// A case with an empty value must be rejected. The cases accept a Unicode minus, a leading plus, a
// bare dot on either side of the digits, surrounding blanks including a no-break space, and an
// underflow to 0. They reject an overflow, text after the unit, arithmetic and a lone sign. "3eV"
// reads as 3 with unit eV, not as an exponent.
TEST(FigureReaders, NumbersWithUnits) {
  struct Case {
    const char* text;
    std::optional<double> value;
    const char* unit;
  };
  const Case cases[] = {
      {"3.3 kV", 3.3, "kV"},
      {"\u22122e3 Hz", -2000.0, "Hz"},
      {"+.5", 0.5, ""},
      {"3eV", 3.0, "eV"},
      {"12", 12.0, ""},
      {"  4.7kohm\u00a0", 4.7, "kohm"},
      {"1e-3 F", 0.001, "F"},
      {"2E+2", 200.0, ""},
      {"5.", 5.0, ""},
      {"1e-400 s", 0.0, "s"},
      {"7 (peak)V", std::nullopt, ""},
      {"", std::nullopt, ""},
      {"abc", std::nullopt, ""},
      {".", std::nullopt, ""},
      {"1.2.3", std::nullopt, ""},
      {"1e400", std::nullopt, ""},
      {"5 * 2", std::nullopt, ""},
      {"2^3", std::nullopt, ""},
      {"12-5", std::nullopt, ""},
      {"3 -", std::nullopt, ""},
      {"-", std::nullopt, ""},
  };
  for (const Case& c : cases) {
    std::optional<NumberText> got = split_number_text(c.text);
    // ASSERT ends the test on a mismatch, so *c.value below is never read from an empty optional.
    ASSERT_EQ(got.has_value(), c.value.has_value()) << c.text;
    if (!got) continue;
    EXPECT_EQ(got->value, *c.value) << c.text;
    EXPECT_EQ(got->unit, c.unit) << c.text;
  }
}

// Only a non-empty array of equal-length, non-empty numeric rows is a matrix; a string entry, an
// overflowing literal and non-array values give nullopt.
TEST(FigureReaders, MatrixAnswers) {
  using Rows = std::vector<std::vector<double>>;
  EXPECT_EQ(json_matrix(json_of("[[1, 2], [3, 4]]")), (Rows{{1, 2}, {3, 4}}));
  EXPECT_EQ(json_matrix(json_of("[[5]]")), (Rows{{5}}));
  for (const char* bad : {"[]", "[1, 2]", "[[1, 2], [3]]", "[[]]", R"([[1, "2"]])", "[[1e999]]", "7", "{}"}) {
    EXPECT_EQ(json_matrix(json_of(bad)), std::nullopt) << bad;
  }
  // Builds 41 rows of [1] and one row of 41 ones; both are rejected, while 40 rows pass below.
  std::string rows41 = "[", wide41 = "[[";
  for (int i = 0; i < 41; ++i) {
    rows41 += std::string(i ? "," : "") + "[1]";
    wide41 += std::string(i ? "," : "") + "1";
  }
  EXPECT_EQ(json_matrix(json_of((rows41 + "]").c_str())), std::nullopt);
  EXPECT_EQ(json_matrix(json_of((wide41 + "]]").c_str())), std::nullopt);
  std::string rows40 = "[";
  for (int i = 0; i < 40; ++i) rows40 += std::string(i ? "," : "") + "[1]";
  EXPECT_EQ(json_matrix(json_of((rows40 + "]").c_str()))->size(), 40u);
}

}  // namespace
}  // namespace veltra
