/*
 * Checks the unit reader and the exact rational arithmetic beneath it. Cases come from a
 * tab-separated data file and from inline tables. Results are turned into text by `ratio_text` and
 * `dimension_text`, so a mismatch prints readably and both sides are compared in one printed form.
 * Other tests cover equal spellings, rational parsing limits, exponent overflow in dimension
 * arithmetic, base-unit lookup, character rewriting, how far each grammar level advances, and
 * refusal of malformed UTF-8.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "num/num.h"
#include "units/units.h"

namespace veltra {
namespace {

// Edges of the 64-bit range that exponents and rationals must reach exactly or refuse.
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();

// Splits at every tab and keeps empty fields. For example, "a\t\tb" gives {"a", "", "b"}, a line
// without a tab gives one field, and a trailing tab gives a trailing empty field.
std::vector<std::string> split_tabs(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
    fields.push_back(line.substr(start, tab - start));
  fields.push_back(line.substr(start));
  return fields;
}

// Prints an integer when the denominator is 1, otherwise "num/den". For example, Ratio{3, 1}
// prints "3" and Ratio{-1, 2} prints "-1/2".
std::string ratio_text(Ratio r) { return r.den == 1 ? i64_to_text(r.num) : i64_to_text(r.num) + "/" + i64_to_text(r.den); }

// Joins the exponents with single spaces and adds no leading space, because the separator is added
// only once `out` holds text. A Dimension read from (km/h)^2*s prints as "0 2 -1 0 0 0 0 0".
std::string dimension_text(const Dimension& d) {
  std::string out;
  for (const Ratio& r : d.exps) out += (out.empty() ? "" : " ") + ratio_text(r);
  return out;
}

// Each line: a unit text, then its exponents, scale and offset, or "!" and the exact failure message.
TEST(Units, UnitTextsReadToDimensionScaleOffsetOrExactMessage) {
  // `VELTRA_TEST_DATA` is the directory the build provides. The ASSERT stops the test at once if
  // the file cannot be opened.
  std::ifstream in(std::string(VELTRA_TEST_DATA) + "/units_cases.txt");
  ASSERT_TRUE(in);
  // Counts the rows that were checked, so a file holding only comments or blank lines fails at the
  // final check.
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f = split_tabs(line);
    // Every row needs at least the text, then either "!" and a message, or exponents, scale and
    // offset.
    ASSERT_GE(f.size(), 3u) << line;
    const std::string& text = f[0];
    UnitResult r = parse_unit(text);
    ++cases;
    // A refusal row needs both a failed result and the exact message text. The dimension in the
    // failure output shows what the text was wrongly read as.
    if (f[1] == "!") {
      EXPECT_FALSE(r.ok()) << "'" << text << "' read as " << dimension_text(r.unit().dimension);
      EXPECT_EQ(r.message(), f[2]) << "'" << text << "'";
      continue;
    }
    // A success row must have exactly four fields: text, exponents, scale and offset.
    ASSERT_EQ(f.size(), 4u) << line;
    // Records the failure and moves on, so one bad row does not hide the rows after it.
    if (!r.ok()) {
      ADD_FAILURE() << "'" << text << "': " << r.message();
      continue;
    }
    EXPECT_EQ(dimension_text(r.unit().dimension), f[1]) << "'" << text << "'";
    // Scale and offset are compared through `float_repr` text, so they must match digit for digit,
    // not within a tolerance.
    EXPECT_EQ(float_repr(r.unit().scale), f[2]) << "'" << text << "'";
    EXPECT_EQ(float_repr(r.unit().offset), f[3]) << "'" << text << "'";
  }
  EXPECT_GT(cases, 0);
}

// Only the dimension is compared with the group's first spelling; scale is not checked here.
// Spellings include Unicode superscripts, dot operators, "**" powers, derived names, and rational
// exponents written as fractions, decimals or nested powers.
TEST(Units, SpellingsOfOneUnitAreEqual) {
  const std::vector<std::vector<std::string_view>> groups = {
      {"m^2", "m\u00b2", "m**2", "m*m", "(m)^2"},
      {"kg*m/s^2", "kg\u00b7m/s\u00b2", "kg\u22c5m/s**2", "N"},
      {"s^-1", "s^\u22121", "1/s", "Hz"},
      {"ohm", "\u03a9", "V/A", "1/S", "1/mho"},
      {"m^(1/2)", "m^0.5", "m^( 2 / 4 )", "(m^3)^(1/6)"},
  };
  for (const auto& group : groups) {
    // The first spelling must read before it can serve as the reference for its group.
    UnitResult first = parse_unit(group[0]);
    ASSERT_TRUE(first.ok()) << group[0];
    for (std::string_view text : group) {
      UnitResult r = parse_unit(text);
      ASSERT_TRUE(r.ok()) << text << ": " << r.message();
      EXPECT_EQ(r.unit().dimension, first.unit().dimension) << text;
    }
  }
  // Angle is a dimension of its own: rad/s is not Hz.
  EXPECT_NE(parse_unit("rad/s").unit().dimension, parse_unit("Hz").unit().dimension);
}

// `parse_rational` gives the exact reduced Ratio with the sign on the numerator, or nothing. For
// example, "4/-6" becomes -2/3 and "-1.25" becomes -5/4. Surrounding spaces, including no-break
// and ideographic spaces, are trimmed. Exponent forms, underscores and non-ASCII digits are
// refused. So is any numerator or denominator past 64 bits, even when the reduced value would fit:
// "92233720368547758.08" reduces to 2305843009213693952/25 yet is refused.
TEST(Units, RationalTextsReadExactlyOrNotAtAll) {
  struct Case {
    std::string_view text;
    std::optional<Ratio> expected;
  } cases[] = {
      {"2", Ratio{2, 1}},
      {"-1/2", Ratio{-1, 2}},
      {"4/-6", Ratio{-2, 3}},
      {" 3 / 6 ", Ratio{1, 2}},
      {"0.25", Ratio{1, 4}},
      {"0.5", Ratio{1, 2}},
      {"-1.25", Ratio{-5, 4}},
      {".5", Ratio{1, 2}},
      {"2.", Ratio{2, 1}},
      {"+3", Ratio{3, 1}},
      {"+1.5", Ratio{3, 2}},
      {"0/-7", Ratio{0, 1}},
      {"-0.0", Ratio{0, 1}},
      {"\u00a02\u3000", Ratio{2, 1}},
      {"-6/-4", Ratio{3, 2}},
      {"0.000000000000000001", Ratio{1, 1000000000000000000}},
      {"9223372036854775807", Ratio{I64_MAX, 1}},
      {"-9223372036854775808", Ratio{I64_MIN, 1}},
      {"-9223372036854775808/2", Ratio{I64_MIN / 2, 1}},
      {"9223372036854775807/-9223372036854775807", Ratio{-1, 1}},
      {"1/0", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"", std::nullopt},
      {".", std::nullopt},
      {"-.", std::nullopt},
      {"1.5/2", std::nullopt},
      {"9223372036854775808", std::nullopt},
      {"1/-9223372036854775808", std::nullopt},  // the positive denominator would be 2^63
      {"-9223372036854775808/-1", std::nullopt},
      {"0.0000000000000000001", std::nullopt},   // 10^19 is no 64-bit denominator
      {"92233720368547758.08", std::nullopt},
      {"1/", std::nullopt},
      {"/2", std::nullopt},
      {"1 2", std::nullopt},
      {"++1", std::nullopt},
      {"--1.5", std::nullopt},
      {"1.2.3", std::nullopt},
      {"1e3", std::nullopt},
      {"1_000", std::nullopt},
      {"\u0661", std::nullopt},  // a non-ASCII digit
      {"1/2/3", std::nullopt},
  };
  // Presence must agree first. Values are then compared through `ratio_text`, so the reduced,
  // sign-normalised form is what gets checked.
  for (const Case& c : cases) {
    std::optional<Ratio> r = parse_rational(c.text);
    EXPECT_EQ(r.has_value(), c.expected.has_value()) << "'" << c.text << "'";
    if (r && c.expected) {
      EXPECT_EQ(ratio_text(*r), ratio_text(*c.expected)) << "'" << c.text << "'";
    }
  }
}

// The add, subtract and scale helpers return nothing when an exponent leaves the 64-bit range.
// Worked case: 1/3037000500 + 1/3037000499 has denominator 9223372033963249500, just under
// I64_MAX, so it is accepted. With 3037000501 the product is 9223372040037250500, so it is
// refused. A result of exactly I64_MIN is also refused (as in "-max - 1" and "scale 1 by min"),
// though I64_MIN is accepted as an operand.
TEST(Units, DimensionArithmeticRefusesExponentsBeyond64Bits) {
  // Builds a Dimension whose only non-default exponent is at index 1.
  auto length = [](int64_t num, int64_t den) {
    Dimension d;
    d.exps[1] = Ratio{num, den};
    return d;
  };
  struct Case {
    const char* what;
    std::optional<Dimension> got;
    std::optional<Dimension> expected;
  } cases[] = {
      {"1/3 + 1/6", add_dimensions(length(1, 3), length(1, 6)), length(1, 2)},
      {"1/2 - 1/2", subtract_dimensions(length(1, 2), length(1, 2)), Dimension{}},
      {"max - 1", subtract_dimensions(length(I64_MAX, 1), length(1, 1)), length(I64_MAX - 1, 1)},
      {"max + 1", add_dimensions(length(I64_MAX, 1), length(1, 1)), std::nullopt},
      {"-max - 1", subtract_dimensions(length(-I64_MAX, 1), length(1, 1)), std::nullopt},
      {"0 - min", subtract_dimensions(Dimension{}, length(I64_MIN, 1)), std::nullopt},
      {"min + 1", add_dimensions(length(I64_MIN, 1), length(1, 1)), length(I64_MIN + 1, 1)},
      {"denominator just below 2^63", add_dimensions(length(1, 3037000500), length(1, 3037000499)),
       length(6074000999, 9223372033963249500)},
      {"denominator just past 2^63", add_dimensions(length(1, 3037000500), length(1, 3037000501)), std::nullopt},
      {"shared denominator", add_dimensions(length(1, I64_MAX), length(1, I64_MAX)), length(2, I64_MAX)},
      {"scale 2/3 by 3/4", scale_dimension(length(2, 3), Ratio{3, 4}), length(1, 2)},
      {"scale by -1", scale_dimension(length(I64_MAX, 1), Ratio{-1, 1}), length(-I64_MAX, 1)},
      {"scale 1 by min", scale_dimension(length(1, 1), Ratio{I64_MIN, 1}), std::nullopt},
      {"scale by 0", scale_dimension(length(5, 7), Ratio{0, 1}), Dimension{}},
      {"scale past range", scale_dimension(length(1, 3037000500), Ratio{1, 3037000500}), std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.got.has_value(), c.expected.has_value()) << c.what;
    if (c.got && c.expected) {
      EXPECT_EQ(dimension_text(*c.got), dimension_text(*c.expected)) << c.what;
    }
  }
}

// The lookup uses the exact text: it is case-sensitive, does no trimming and strips no prefixes.
// That is why "Ohm", "m " and "km" miss, and why U+2126 misses while the Greek capital omega,
// U+03A9, is found. The prefixable flag is checked only for found symbols.
TEST(Units, BaseUnitLookupIsExactTextWithPrefixability) {
  struct Case {
    std::string_view symbol;
    bool found;
    bool prefixable;
  } cases[] = {
      {"%", true, false}, {"A", true, true}, {"\u03a9", true, true}, {"mmHg", true, false}, {"kg", true, false},
      {"Nm", true, false}, {"eV", true, true}, {"yr", true, false},  {"ohm", true, true},  {"var", true, true},
      {"deg", false, false}, {"degC", false, false}, {"km", false, false}, {"", false, false},
      {"Ohm", false, false}, {"m ", false, false}, {"\u2126", false, false},  // the ohm sign is not Ω
  };
  for (const Case& c : cases) {
    std::optional<BaseUnit> b = base_unit(c.symbol);
    EXPECT_EQ(b.has_value(), c.found) << c.symbol;
    if (b) {
      EXPECT_EQ(b->prefixable, c.prefixable) << c.symbol;
    }
  }
}

// Only superscript two and three, the two dot operators and the minus sign are rewritten to ASCII.
// Every other code point, including other superscripts, comes back as its own UTF-8 text.
TEST(Units, OnlyListedCharactersAreRewritten) {
  struct Case {
    char32_t c;
    std::string_view text;
  } cases[] = {
      {U'\u00b2', "^2"}, {U'\u00b3', "^3"}, {U'\u00b7', "*"}, {U'\u22c5', "*"}, {U'\u2212', "-"},
      {U'\u00b9', "\u00b9"}, {U'\u2074', "\u2074"}, {'m', "m"}, {U'\u03a9', "\u03a9"},
  };
  // The code point is cast to a number so a failure shows its value rather than raw bytes.
  for (const Case& c : cases) EXPECT_EQ(normalize_unit_char(c.c), c.text) << static_cast<uint32_t>(c.c);
  // Superscripts other than two and three are not exponents.
  EXPECT_EQ(parse_unit("m\u00b9").message(), "not a unit: m\u00b9");
}

// `parse_unit_term` reads one term, the parenthesised group with its "^2", and stops at "*" at
// index 6. `combine_unit_terms` goes on through "* s" to the end at index 8. Squaring km/h gives
// length 2 and -2 for the dimension that h and s share; multiplying by s brings that to -1.
TEST(Units, GrammarLevelsAdvanceOverTheirTokens) {
  const std::string_view tokens[] = {"(", "km", "/", "h", ")", "^2", "*", "s"};
  size_t pos = 0;
  UnitResult term = parse_unit_term(tokens, pos, "text");
  ASSERT_TRUE(term.ok()) << term.message();
  EXPECT_EQ(pos, 6u);
  pos = 0;
  UnitResult all = combine_unit_terms(tokens, pos, "text");
  ASSERT_TRUE(all.ok()) << all.message();
  EXPECT_EQ(pos, 8u);
  EXPECT_EQ(dimension_text(all.unit().dimension), "0 2 -1 0 0 0 0 0");
  // Starting past the last token, the term fails, and its message uses the third argument rather
  // than any token text.
  pos = 8;
  EXPECT_EQ(parse_unit_term(tokens, pos, "as given").message(), "not a unit: as given");
}

// Covers an invalid byte, a lone lead byte, a lone lead byte after a letter, and an embedded NUL
// (given an explicit length of 3). Each is refused, and the message repeats the raw input.
TEST(Units, MalformedUtf8IsRefusedNotMisread) {
  const std::string texts[] = {"m\xff", "\xce", "k\xce", std::string("m\0s", 3)};
  for (const std::string& t : texts) {
    UnitResult r = parse_unit(t);
    EXPECT_FALSE(r.ok()) << t;
    EXPECT_EQ(r.message(), "not a unit: " + t);
  }
}

}  // namespace
}  // namespace veltra
