/*
 * Tests the Python-style format mini-language. Two tables of cases are read from the test data
 * directory line by line, and each value is built from its kind and text. The value is formatted
 * with its spec and compared as either the text or "!Kind: message". Further tests check
 * parse_format_spec field by field, group_digits, the padding limit of pad_aligned and the largest
 * precisions served.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <fstream>
#include <string>
#include <vector>

#include "pyfmt/format.h"

namespace veltra {
namespace {

// The file line is kept so that a failure names the line of its case.
struct FormatCase {
  int line;
  std::string kind, value, spec, expected;
};

// Lines "kind<TAB>value<TAB>spec<TAB>expected"; blank lines and lines starting with # are skipped.
std::vector<FormatCase> load_cases(const std::string& name) {
  std::ifstream in(std::string(VELTRA_TEST_DATA) + "/" + name);
  // A missing file is reported but the run goes on with no cases, which run_table then flags as
  // empty.
  EXPECT_TRUE(in) << name;
  std::vector<FormatCase> cases;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> f;
    size_t start = 0;
    // Splits at every tab, so values and specs can hold no tab. A line with other than four fields
    // is reported and skipped.
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      f.push_back(line.substr(start, tab - start));
    f.push_back(line.substr(start));
    if (f.size() != 4) {
      ADD_FAILURE() << name << ":" << n << ": expected 4 fields";
      continue;
    }
    cases.push_back({n, f[0], f[1], f[2], f[3]});
  }
  return cases;
}

// If the text cannot be parsed, d keeps its 0.
double to_double(const std::string& text) {
  double d = 0;
  std::from_chars(text.data(), text.data() + text.size(), d);
  return d;
}

// int is read as a GMP integer, so it can exceed 64 bits. complex is "real imag" with one space
// between. frac is canonicalised so "2/4" is stored as 1/2. Any other kind gives None.
PyValue make_value(const std::string& kind, const std::string& text) {
  if (kind == "int") return value_from_bigint(mpz_class(text));
  if (kind == "float") return py_float(to_double(text));
  if (kind == "complex") {
    const size_t sp = text.find(' ');
    return py_complex(to_double(text.substr(0, sp)), to_double(text.substr(sp + 1)));
  }
  if (kind == "frac") {
    mpq_class q(text);
    q.canonicalize();
    return PyValue::adopt(new FractionObj(q));
  }
  if (kind == "bool") return py_bool(text == "True");
  if (kind == "str") return new_str(text);
  return py_none();
}

// The result as the tables write it: the text, or "!Kind: message".
std::string outcome_text(PyResult<std::string> r) {
  if (r.ok()) return r.release_value();
  const PyError& e = r.error();
  std::string out = std::string("!") + error_kind_name(e.kind);
  if (e.has_message()) out += ": " + e.message;
  return out;
}

void run_table(const std::string& name) {
  const std::vector<FormatCase> cases = load_cases(name);
  EXPECT_FALSE(cases.empty());
  for (const FormatCase& c : cases) {
    const std::string got = outcome_text(format_value(make_value(c.kind, c.value), c.spec));
    EXPECT_EQ(got, c.expected) << name << ":" << c.line << ": " << c.kind << " "
                               << c.value.substr(0, 40) << " spec \"" << c.spec << "\"";
  }
}

TEST(FormatSpec, AgreesWithPythonOnTheCommonSubset) { run_table("format_python.txt"); }

TEST(FormatSpec, DeliberateDifferencesFromPython) { run_table("format_differences.txt"); }

TEST(FormatSpec, ReadsEachFieldOfTheMiniLanguage) {
  // UINT64_MAX itself is a valid precision, so the value one below it marks an absent one.
  constexpr uint64_t NONE = UINT64_MAX - 1;  // no precision given
  struct Case {
    const char* spec;
    char32_t fill, align;
    char sign;
    bool alternate, zero;
    uint32_t width;
    char grouping;
    uint64_t precision;
    char32_t type;
  } cases[] = {
      {"", U' ', 0, '-', false, false, 0, 0, NONE, 0},
      {">", U' ', U'>', '-', false, false, 0, 0, NONE, 0},
      {"<<", U'<', U'<', '-', false, false, 0, 0, NONE, 0},
      {"é^9", U'é', U'^', '-', false, false, 9, 0, NONE, 0},
      {"z#010,.3f", U'0', U'=', '-', true, true, 10, ',', 3, U'f'},
      {"+z#_x", U' ', 0, '+', true, false, 0, '_', NONE, U'x'},
      {"<05", U' ', U'<', '-', false, true, 5, 0, NONE, 0},
      {" 0", U'0', U'=', ' ', false, true, 0, 0, NONE, 0},
      {"1048576", U' ', 0, '-', false, false, 1048576, 0, NONE, 0},
      {".18446744073709551615", U' ', 0, '-', false, false, 0, 0, UINT64_MAX, 0},
      {",,", U' ', 0, '-', false, false, 0, ',', NONE, U','},
      {"é", U' ', 0, '-', false, false, 0, 0, NONE, U'é'},
  };
  for (const Case& c : cases) {
    const std::optional<FormatSpec> s = parse_format_spec(c.spec);
    ASSERT_TRUE(s.has_value()) << c.spec;
    EXPECT_EQ(s->fill, c.fill) << c.spec;
    EXPECT_EQ(s->align, c.align) << c.spec;
    EXPECT_EQ(s->sign, c.sign) << c.spec;
    EXPECT_EQ(s->alternate, c.alternate) << c.spec;
    EXPECT_EQ(s->zero, c.zero) << c.spec;
    EXPECT_EQ(s->width, c.width) << c.spec;
    EXPECT_EQ(s->grouping, c.grouping) << c.spec;
    EXPECT_EQ(s->precision.value_or(NONE), c.precision) << c.spec;
    EXPECT_EQ(s->type, c.type) << c.spec;
  }
  // 1048577 is one past the largest width, and 18446744073709551616 is one past UINT64_MAX.
  for (const char* invalid : {"1048577", ".", ".x", ".18446744073709551616", "ff", ".5.5", "x<é€"})
    EXPECT_FALSE(parse_format_spec(invalid).has_value()) << invalid;
}

// Commas go into the integer digits alone: the sign, the fraction, exponent forms such as 1e+20,
// and nan are left as they are.
TEST(FormatSpec, GroupsOnlyTheIntegerDigits) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"1234567", "1,234,567"}, {"-1234", "-1,234"}, {"123", "123"},     {"1234.56789", "1,234.56789"},
      {"1e+20", "1e+20"},       {"nan", "nan"},       {"-0", "-0"},       {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(group_digits(c.in), c.out) << c.in;
}

// A width over 10,000,000 is refused as Unsupported. Exactly 10,000,000 is served, and with '='
// the fill goes after the sign and the prefix, giving "-0x*".
TEST(FormatSpec, PaddingBeyondTenMillionCharactersIsRefused) {
  FormatSpec spec;
  spec.width = 10000001;
  const PyResult<std::string> refused = pad_aligned(spec, "-", "", "1", U'>');
  ASSERT_TRUE(refused.is_error());
  EXPECT_EQ(refused.error().kind, ErrorKind::Unsupported);

  spec.width = 10000000;
  spec.fill = U'*';
  const PyResult<std::string> padded = pad_aligned(spec, "-", "0x", "1", U'=');
  ASSERT_TRUE(padded.ok());
  EXPECT_EQ(padded.value().size(), 10000000u);
  EXPECT_EQ(padded.value().substr(0, 4), "-0x*");
}

TEST(FormatSpec, LargestServedPrecisionsAreExact) {
  // "0." plus 65535 digits gives 65537 characters: the 55 digits of 0.1's exact binary value, then
  // zeros only.
  const std::string fixed = format_value(py_float(0.1), ".65535f").release_value();
  ASSERT_EQ(fixed.size(), 65537u);
  // 0.1 is 0.1000000000000000055511151231257827021181583404541015625 exactly.
  EXPECT_EQ(fixed.substr(0, 57), "0.1000000000000000055511151231257827021181583404541015625");
  EXPECT_EQ(fixed.find_first_not_of('0', 57), std::string::npos);

  // With 'g' the trailing zeros are dropped, leaving the exact value.
  const std::string sig = format_value(py_float(0.1), ".65536g").release_value();
  EXPECT_EQ(sig, "0.1000000000000000055511151231257827021181583404541015625");

  // A fraction is formatted exactly: 1/3 gives "0." followed by 3s only.
  const std::string exact = format_value(PyValue::adopt(new FractionObj(mpq_class(1, 3))), ".65535f").release_value();
  EXPECT_EQ(exact.size(), 65537u);
  EXPECT_EQ(exact.find_first_not_of('3', 2), std::string::npos);
}

}  // namespace
}  // namespace veltra
