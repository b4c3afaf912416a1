/*
 * Checks the text forms of values (repr and str of integers, fractions, complex numbers, strings,
 * containers, sets, patterns and matches) and the Unicode case mappings and character properties,
 * mostly against tab-separated tables read through table_rows. named_values builds the values that
 * text_values.txt names, and a CycleBreaker declared before that map empties the self-holding
 * containers when the test ends. The depth test builds nesting exactly to MAX_RECURSION_DEPTH and
 * one level past it: it expects full text at the limit and a recursion error past it.
 */
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "table_support.h"
#include "py/text.h"
#include "pyre/regex.h"
#include "py/unicode.h"

namespace veltra {
namespace {

using test::table_rows;

// Reads up to 16 hex digits as the raw bit pattern of a double, so signed zeros and every NaN come
// through the table unchanged; for example "8000000000000000" gives -0.0.
double from_hex_bits(const std::string& hex) { return std::bit_cast<double>(std::stoull(hex, nullptr, 16)); }

// Each pair of hex digits becomes one byte, so "4109" gives "A\t". A trailing odd digit is dropped
// because the loop needs i + 1 < size.
std::string from_hex_bytes(const std::string& hex) {
  std::string out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  return out;
}

PyValue big(const char* digits) { return value_from_bigint(mpz_class(digits)); }
PyValue frac(long n, long d) { return PyValue::adopt(new FractionObj(mpq_class(n, d))); }
// Builds ten to the power e, negated when sign is negative; pow10(3, -1) is -1000.
PyValue pow10(unsigned e, int sign = 1) {
  mpz_class z;
  mpz_ui_pow_ui(z.get_mpz_t(), 10, e);
  return value_from_bigint(sign < 0 ? mpz_class(-z) : z);
}

// A container that holds itself keeps itself alive; empty it so the test does not leak.
struct CycleBreaker {
  // The containers that reach themselves. The destructor clears their items and so breaks each
  // cycle, which lets every value in it be freed once the map is gone.
  std::vector<PyValue> lists, dicts;
  ~CycleBreaker() {
    for (PyValue& l : lists) l.as_list().items.clear();
    for (PyValue& d : dicts) d.as_dict().items.clear();
  }
};

// The same values the generator builds in python3, by name.
std::map<std::string, PyValue> named_values(CycleBreaker& cycles) {
  std::map<std::string, PyValue> m;
  m["none"] = py_none();
  m["true"] = py_bool(true);
  m["false"] = py_bool(false);
  m["int_min"] = py_int(INT64_MIN);
  m["int_max"] = py_int(INT64_MAX);
  m["big_pos"] = big("18446744073709551616");
  m["big_neg"] = big("-10000000000000000000000000000000000000007");
  // 10^4299, the smallest integer with 4300 digits; the next value, 1 - 10^4300, is minus 4300
  // nines.
  m["big_4300"] = pow10(4299);
  mpz_class nines;
  mpz_ui_pow_ui(nines.get_mpz_t(), 10, 4300);
  m["big_neg_4300"] = value_from_bigint(mpz_class(1 - nines));
  m["empty_list"] = new_list({});
  m["empty_tuple"] = new_tuple({});
  m["empty_dict"] = new_dict({});
  m["tuple1"] = new_tuple({py_int(1)});
  m["tuple2"] = new_tuple({py_int(1), new_str("a")});
  m["nested"] = new_list({py_int(1), py_float(2.5), new_str("x"), new_tuple({py_none(), py_bool(true)}),
                          new_dict({{new_str("k"), new_list({py_complex(0.0, 1.0)})}})});
  m["dict_pairs"] = new_dict({{new_str("a"), py_int(1)},
                              {py_int(2), new_str("b")},
                              {new_tuple({py_int(1), py_int(2)}), new_list({py_float(3.0)})}});
  m["list_of_str"] = new_list({new_str("it's"), new_str("a\tb")});
  m["frac_half_neg"] = frac(-1, 2);
  m["frac_two"] = frac(2, 1);
  m["frac_7_3"] = frac(7, 3);
  m["str_plain"] = new_str("plain");

  // Five cycles. self_list holds itself; tail is [1, tail]; self_dict maps "me" to itself;
  // mutual_a and mutual_b hold each other; tuple_cycle reaches itself through a tuple.
  PyValue self_list = new_list({});
  self_list.as_list().items.push_back(self_list);
  PyValue tail = new_list({py_int(1)});
  tail.as_list().items.push_back(tail);
  PyValue self_dict = new_dict({});
  self_dict.as_dict().items.emplace_back(new_str("me"), self_dict);
  PyValue mutual_a = new_list({});
  PyValue mutual_b = new_dict({{py_int(1), mutual_a}});
  mutual_a.as_list().items.push_back(mutual_b);
  PyValue tuple_cycle = new_list({py_int(0)});
  tuple_cycle.as_list().items.push_back(new_tuple({tuple_cycle, py_int(2)}));
  m["self_list"] = self_list;
  m["self_list_tail"] = tail;
  m["self_dict"] = self_dict;
  m["mutual"] = mutual_a;
  m["tuple_cycle"] = tuple_cycle;
  // Only the outer lists and dicts are registered. Clearing tuple_cycle drops the tuple that
  // closes its cycle.
  cycles.lists = {self_list, tail, mutual_a, tuple_cycle};
  cycles.dicts = {self_dict};
  return m;
}

TEST(TextForms, ReprAndStrMatchPython) {
  CycleBreaker cycles;
  std::map<std::string, PyValue> values = named_values(cycles);
  auto rows = table_rows("text_values.txt");
  // Each named value has exactly two rows, one for repr and one for str. A value that is missing
  // from either the table or the map fails this count.
  ASSERT_EQ(rows.size(), 2 * values.size());
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    auto it = values.find(row[0]);
    ASSERT_NE(it, values.end()) << row[0];
    // A second field of "repr" selects repr; any other word selects value_to_str.
    EXPECT_EQ(row[1] == "repr" ? repr(it->second) : value_to_str(it->second), row[2]) << row[0] << " " << row[1];
  }
}

TEST(TextForms, ComplexReprMatchesPythonWithSignedZerosNanAndInf) {
  auto rows = table_rows("text_complex.txt");
  ASSERT_EQ(rows.size(), 256u);
  for (const auto& row : rows) {
    // The line holds no tabs, so it is the single field. Its first two space-separated words are
    // the bit patterns of the real and imaginary parts, and the rest is the expected repr.
    std::string line = row[0];
    size_t a = line.find(' '), b = line.find(' ', a + 1);
    double re = from_hex_bits(line.substr(0, a)), im = from_hex_bits(line.substr(a + 1, b - a - 1));
    EXPECT_EQ(repr(py_complex(re, im)), line.substr(b + 1)) << line;
  }
}

TEST(TextForms, StrReprChoosesQuoteAndEscapesLikePython) {
  auto rows = table_rows("text_str_repr.txt");
  ASSERT_GT(rows.size(), 10u);
  for (const auto& row : rows) {
    // The text arrives as hex bytes, so quotes, tabs and line breaks survive the tab-separated
    // table. Taking str of the resulting str must then return the text unchanged.
    std::string text = from_hex_bytes(row[0]);
    EXPECT_EQ(str_repr(text), row[1]) << row[0];
    EXPECT_EQ(value_to_str(new_str(text)), text);
  }
  // Unlike python3, every non-ASCII character stays as it is, C1 controls included.
  EXPECT_EQ(str_repr("\u0085\u00a0\u2028"), "'\u0085\u00a0\u2028'");
}

TEST(TextForms, HugeIntegersReprAsTheirBitLengthButFractionsInFull) {
  // 10^5000 needs 16610 bits, since 5000 × log2(10) ≈ 16609.6; both repr and str give this
  // bit-length form.
  EXPECT_EQ(repr(pow10(5000)), "<int of 16610 bits>");
  EXPECT_EQ(value_to_str(pow10(5000)), "<int of 16610 bits>");
  EXPECT_EQ(repr(pow10(4300, -1)), "<int of 14285 bits>");
  mpz_class n;
  mpz_ui_pow_ui(n.get_mpz_t(), 10, 4999);
  // (10^4999 + 1)/3 is already in lowest terms and is printed with all 5000 digits of its
  // numerator.
  PyValue f = PyValue::adopt(new FractionObj(mpq_class(n + 1, 3)));
  std::string digits = "1" + std::string(4998, '0') + "1";
  EXPECT_EQ(repr(f), "Fraction(" + digits + ", 3)");
  EXPECT_EQ(value_to_str(f), digits + "/3");
}

TEST(TextForms, SetsShowBracesOrTheEmptySetCall) {
  // An empty set prints as the call set(), because {} would read as a dict.
  EXPECT_EQ(repr(new_set_unchecked({})), "set()");
  EXPECT_EQ(repr(new_set_unchecked({py_int(1), new_str("a")})), "{1, 'a'}");
}

TEST(TextForms, SetThatHoldsItselfShowsSetEllipsis) {
  PyValue s = new_set_unchecked({py_int(1)});
  // The set holds a list that holds the set, so the second visit is abbreviated to set(...). The
  // items are then cleared to break the cycle.
  s.as_set().items.push_back(new_list({s}));
  EXPECT_EQ(repr(s), "{1, [set(...)]}");
  s.as_set().items.clear();
}

// Deep nesting that is not a cycle has no text past the depth limit: no abbreviation that
// would claim a cycle, and no exhausted stack.
TEST(TextForms, DeepNestingHasNoTextPastTheDepthLimit) {
  struct Case {
    std::function<PyValue(PyValue)> wrap;
    const char* open;
    const char* close;
  } cases[] = {
      {[](PyValue v) { return new_list({std::move(v)}); }, "[", "]"},
      {[](PyValue v) { return new_tuple({std::move(v)}); }, "(", ",)"},
      {[](PyValue v) { return new_dict({{py_int(0), std::move(v)}}); }, "{0: ", "}"},
      {[](PyValue v) { return new_set_unchecked({new_tuple({std::move(v)})}); }, "{(", ",)}"},
  };
  const char* const RECURSION = "maximum recursion depth exceeded";
  for (const Case& c : cases) {
    // A set holds its item inside a tuple: two containers a level.
    const int levels = std::string_view(c.open) == "{(" ? MAX_RECURSION_DEPTH / 2 : MAX_RECURSION_DEPTH;
    // levels layers are wrapped around 7 and matched against the open and close texts repeated
    // levels times; two tuple levels, for example, give "((7,),)".
    PyValue v = py_int(7);
    for (int i = 0; i < levels; ++i) v = c.wrap(std::move(v));
    std::string expected;
    for (int i = 0; i < levels; ++i) expected += c.open;
    expected += "7";
    for (int i = 0; i < levels; ++i) expected += c.close;
    EXPECT_EQ(repr(v), expected) << c.open;
    EXPECT_EQ(repr_checked(v).value(), expected) << c.open;

    // One more layer passes the limit. Both checked forms report ErrorKind::Other with the
    // recursion message, and the plain repr throws InternalError.
    const PyValue deeper = c.wrap(v);
    for (const PyResult<std::string>& r : {repr_checked(deeper), value_to_str_checked(deeper)}) {
      ASSERT_TRUE(r.is_error()) << c.open;
      EXPECT_EQ(r.error().kind, ErrorKind::Other);
      EXPECT_EQ(r.error().message, RECURSION);
    }
    EXPECT_THROW((void)repr(deeper), InternalError) << c.open;
  }
}

TEST(TextForms, ReprLeavesContainersReadable) {
  PyValue list = new_list({py_int(1)});
  (void)repr(new_tuple({list, list}));
  ExclusiveBorrow writer(list.as_list().guard);  // would be refused if a reader were still counted
  SUCCEED();
}

TEST(Unicode, CaseMappingsMatchPython) {
  auto rows = table_rows("text_case.txt");
  ASSERT_GT(rows.size(), 10u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 3u);
    EXPECT_EQ(text_upper(row[0]), row[1]) << row[0];
    EXPECT_EQ(text_lower(row[0]), row[2]) << row[0];
  }
}

TEST(Unicode, CharacterMappingsMatchPythonOutOfContext) {
  auto rows = table_rows("text_char_case.txt");
  ASSERT_GT(rows.size(), 10u);
  for (const auto& row : rows) {
    ASSERT_EQ(row.size(), 4u);
    // The first field is a code point in hex. Each append_char_ call appends the mapping of that
    // one character with no surrounding context.
    auto c = static_cast<char32_t>(std::stoul(row[0], nullptr, 16));
    std::string up, low, title;
    append_char_upper(up, c);
    append_char_lower(low, c);
    append_char_title(title, c);
    EXPECT_EQ(up, row[1]) << row[0];
    EXPECT_EQ(low, row[2]) << row[0];
    EXPECT_EQ(title, row[3]) << row[0];
  }
}

TEST(Unicode, PropertiesComeFromTheUnicodeTables) {
  struct Case {
    char32_t c;
    bool space, alpha, numeric;
  } cases[] = {
      {U' ', true, false, false},      {U'\u00a0', true, false, false}, {U'\u2029', true, false, false},
      {U'\u200b', false, false, false}, {U'\x1c', false, false, false}, {U'a', false, true, false},
      {U'\u00df', false, true, false},  {U'\u4e2d', false, true, false},  {U'7', false, false, true},
      {U'\u00bd', false, false, true},  {U'\u2167', false, true, true},  {U'\u0661', false, false, true},
      {U'_', false, false, false},
  };
  for (const Case& c : cases) {
    // The code point is printed in hex so a failing case names its character.
    EXPECT_EQ(is_white_space(c.c), c.space) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_alphabetic(c.c), c.alpha) << std::hex << static_cast<uint32_t>(c.c);
    EXPECT_EQ(is_numeric(c.c), c.numeric) << std::hex << static_cast<uint32_t>(c.c);
  }
}

TEST(TextForms, PatternAndMatchShowSourceAndCharacterSpan) {
  PyValue p = re_compile("b+'", 0).release_value();
  // The repr uses double quotes because the pattern source holds a single quote.
  EXPECT_EQ(repr(p), "re.compile(\"b+'\")");
  // The span counts characters: the match after the two-byte \u00e9 starts at 1.
  PyValue m = re_search(pattern_of(re_compile("b+", 0).value()), "search", new_str("\u00e9bb!"), 0).release_value();
  EXPECT_EQ(repr(m), "<re.Match object; span=(1, 3), match='bb'>");
  // A match has no separate str form; its str equals its repr.
  EXPECT_EQ(value_to_str(m), repr(m));
}

}  // namespace
}  // namespace veltra
