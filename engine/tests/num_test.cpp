/*
 * Checks the text conversions in num.h: i64_to_text, bigint_to_text with its 4300-digit limit,
 * float_repr, format_significant and parse_float_text. Most expectations come from python3 output
 * stored in tables under VELTRA_TEST_DATA. Doubles in those tables are 16 hex digits of their bit
 * pattern. from_hex_bits and hex_bits convert between that form and double, so every comparison is
 * bit-exact.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "num/num.h"

namespace veltra {
namespace {

// Non-comment lines of a table under the test data folder.
std::vector<std::string> table_lines(const char* name) {
  // VELTRA_TEST_DATA is the test data folder, joined with the table name.
  std::ifstream in(std::string(VELTRA_TEST_DATA) + "/" + name);
  // A missing file records a failure and yields no lines; the callers' row-count assertions then
  // stop the test.
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// The hex text is read as a 64-bit integer and reinterpreted, so "4004000000000000" gives 2.5.
double from_hex_bits(const std::string& hex) { return std::bit_cast<double>(std::stoull(hex, nullptr, 16)); }

std::string hex_bits(double x) {
  // 16 hex digits plus the terminating NUL.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(std::bit_cast<uint64_t>(x)));
  return buf;
}

TEST(NumText, I64TextCoversTheWholeRange) {
  struct Case {
    int64_t v;
    const char* text;
  } cases[] = {
      {0, "0"}, {7, "7"}, {-7, "-7"}, {1000000, "1000000"},
      {std::numeric_limits<int64_t>::max(), "9223372036854775807"},
      {std::numeric_limits<int64_t>::min(), "-9223372036854775808"},
  };
  for (const Case& c : cases) EXPECT_EQ(i64_to_text(c.v), c.text);
}

// p4299 is 10^4299 and p4300 is 10^4300. The limit counts digits, not the minus sign. Per the case
// comments, very large values are refused from their bit length alone, and values up to 14284 bits
// always fit.
TEST(NumText, BigIntTextStopsPast4300Digits) {
  mpz_class ten = 10;
  mpz_class p4299, p4300;
  mpz_pow_ui(p4299.get_mpz_t(), ten.get_mpz_t(), 4299);
  mpz_pow_ui(p4300.get_mpz_t(), ten.get_mpz_t(), 4300);
  const std::string message =
      "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase "
      "the limit";
  struct Case {
    mpz_class v;
    int digits;  // expected digit count, or -1 when refused
  } cases[] = {
      {p4299, 4300},                 // 14285 bits: counted, fits
      {p4300 - 1, 4300},             // the largest that fits
      {-(p4300 - 1), 4300},          // its "-" makes 4301 characters, still fits
      {p4300, -1},                   // 14285 bits too, but 4301 digits
      {-p4300, -1},
      {p4300 * p4300, -1},           // decided by bit length alone
      {mpz_class(1) << 14284, 4300},  // the widest that always fits
      {mpz_class("-123456789012345678901234567890"), 30},
  };
  for (const Case& c : cases) {
    PyResult<std::string> r = bigint_to_text(c.v);
    if (c.digits < 0) {
      ASSERT_TRUE(r.is_error());
      EXPECT_EQ(r.error().kind, ErrorKind::Value);
      // A refusal must be a Value error with exactly python3's message.
      EXPECT_EQ(r.error().message, message);
      continue;
    }
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.value(), c.v.get_str());
    // Subtracting 1 for a negative value leaves the digit count without the '-'.
    EXPECT_EQ(r.value().size() - (sgn(c.v) < 0), static_cast<size_t>(c.digits));
  }
}

TEST(NumText, FloatReprMatchesPython) {
  auto lines = table_lines("num_float_repr.txt");
  // The minimum row count catches a missing or truncated table, which would otherwise pass with no
  // rows.
  ASSERT_GT(lines.size(), 5000u);
  for (const std::string& line : lines) {
    size_t sp = line.find(' ');
    EXPECT_EQ(float_repr(from_hex_bits(line.substr(0, sp))), line.substr(sp + 1)) << line;
  }
}

TEST(NumText, FormatSignificantMatchesPercentG) {
  auto lines = table_lines("num_format_significant.txt");
  ASSERT_GT(lines.size(), 2000u);
  for (const std::string& line : lines) {
    std::istringstream in(line);
    std::string hex, text;
    // Each row reads "hexbits count text".
    unsigned n = 0;
    in >> hex >> n >> text;
    EXPECT_EQ(format_significant(from_hex_bits(hex), n), text) << line;
  }
}

TEST(NumText, FormatSignificantKeepsZeroSignWhateverTheCount) {
  // A count of 0 is accepted and keeps the sign of negative zero; a count of 65536 is also
  // accepted.
  EXPECT_EQ(format_significant(-0.0, 0), "-0");
  EXPECT_EQ(format_significant(0.0, 65536), "0");
  // Only the first six characters are checked for the 65536-digit expansion.
  EXPECT_EQ(format_significant(-1e-300, 65536).substr(0, 6), "-1.000");
}

TEST(NumText, ParseFloatMatchesPythonOnAsciiTexts) {
  auto lines = table_lines("num_parse_float.txt");
  ASSERT_GT(lines.size(), 900u);
  for (const std::string& line : lines) {
    // The expected field before the tab is "none" for a refusal, "nan", or the hex bits of the
    // result.
    size_t tab = line.find('\t');
    std::string expected = line.substr(0, tab);
    std::optional<double> got = parse_float_text(line.substr(tab + 1));
    if (expected == "none") {
      EXPECT_FALSE(got.has_value()) << line;
    } else if (expected == "nan") {
      ASSERT_TRUE(got.has_value()) << line;
      // Any NaN passes here; the canonical NaN bits are checked separately below.
      EXPECT_TRUE(std::isnan(*got)) << line;
    } else {
      ASSERT_TRUE(got.has_value()) << line;
      EXPECT_EQ(hex_bits(*got), expected) << line;
    }
  }
}

// Where the reading differs from python3's float(): White_Space is the trimmed set, NaN has no
// sign, and only ASCII digits are read.
TEST(NumText, ParseFloatTrimsWhiteSpaceAndCanonicalisesNan) {
  struct Case {
    const char* text;
    const char* bits;  // nullptr: refused
  } cases[] = {
      {"\t\n\v\f\r 2.5 \r\n", "4004000000000000"},
      {"\u00a02.5\u3000", "4004000000000000"},          // no-break space, ideographic space
      {"\u20282.5\u2029\u0085", "4004000000000000"},    // line and paragraph separators, next line
      {"\u200b2.5", nullptr},                           // zero width space is not White_Space
      {"\x1c" "2.5", nullptr},                          // python strips the file separator; White_Space has none
      {"2.5\xff", nullptr},                             // stray byte
      {"\u0661\u0662", nullptr},                        // Arabic-Indic digits
      {"\uff11", nullptr},                              // fullwidth digit one
      {"-nan", "7ff8000000000000"},
      {"+NaN", "7ff8000000000000"},
      {"  -0  ", "8000000000000000"},
  };
  for (const Case& c : cases) {
    std::optional<double> got = parse_float_text(c.text);
    if (c.bits == nullptr) {
      EXPECT_FALSE(got.has_value()) << c.text;
      continue;
    }
    ASSERT_TRUE(got.has_value()) << c.text;
    EXPECT_EQ(hex_bits(*got), c.bits) << c.text;
  }
}

TEST(NumText, ParseFloatReadsLongUnderscoredTexts) {
  std::string digits = "1";
  // "1" followed by one hundred "_0" groups is 10^100. With ".5e-99" that is 10 + 5e-100, which
  // rounds to exactly 10.0.
  for (int i = 0; i < 100; ++i) digits += "_0";  // beyond any short scratch buffer
  std::optional<double> got = parse_float_text(digits + ".5e-99");
  ASSERT_TRUE(got.has_value());
  EXPECT_EQ(*got, 10.0);
  // An underscore with no digit after it makes the text invalid.
  EXPECT_FALSE(parse_float_text(digits + "_").has_value());
}

}  // namespace
}  // namespace veltra
