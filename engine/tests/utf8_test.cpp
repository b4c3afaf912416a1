/*
 * Checks the UTF-8 helpers for decoding, encoding, counting, validating and joining text. Round
 * trips cover every encoded length. Fault finding must report the first fault with Python's exact
 * wording. Decoding bad input must stay in bounds and yield replacement characters, and encoding
 * an invalid code point must also yield one.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/utf8.h"

namespace veltra {
namespace {

// The cases sit on each length boundary: one byte up to U+007F, two bytes from U+0080 to U+07FF,
// three bytes from U+0800 to U+FFFF, and four bytes up to U+10FFFF. The NUL case is built with
// explicit lengths, because a literal alone would stop at the NUL.
TEST(Utf8, CharactersOfOneToFourBytesDecodeAndEncodeBack) {
  const struct Case {
    std::string text;
    std::u32string code_points;
  } cases[] = {
      {"", U""},
      {"a", U"a"},
      {"\x7f", U"\x7f"},
      {"\xC2\x80", U"\x80"},
      {"µΩé", U"µΩé"},
      {"\xDF\xBF", U"\x7ff"},
      {"\xE0\xA0\x80", U"\x800"},
      {"€ 中 \xEF\xBF\xBF", U"€ 中 \xffff"},
      {"😀", U"😀"},
      {"\xF4\x8F\xBF\xBF", U"\x10ffff"},
      {"R = 10 kΩ ± 5 %, 😀x", U"R = 10 kΩ ± 5 %, 😀x"},
      {std::string("a\0b", 3), std::u32string(U"a\0b", 3)},
  };
  for (const Case& c : cases) {
    const std::vector<char32_t> cps = decode_code_points(c.text);
    EXPECT_EQ(std::u32string(cps.begin(), cps.end()), c.code_points) << c.text;
    // Encoding the decoded code points must give back the original bytes exactly.
    EXPECT_EQ(encode_code_points(cps.data(), cps.data() + cps.size()), c.text);
    EXPECT_EQ(count_code_points(c.text), c.code_points.size()) << c.text;
  }
}

// The messages are python3's, from bytes.decode("utf-8").
TEST(Utf8, TheFirstFaultOfATextIsFoundAndWordedAsPythonWordsIt) {
  // Positions are byte offsets. A range such as "1-2" appears when several bytes form a valid
  // prefix that is then cut off or broken, as with "a\xe2\x82". The second byte is checked against
  // the lead byte's rule: after 0xe0 it must be at least 0xa0, after 0xed below 0xa0, and after
  // 0xf4 below 0x90. That is why those three cases fault at position 0.
  const struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"\xfd\x65", "'utf-8' codec can't decode byte 0xfd in position 0: invalid start byte"},
      {"\x80", "'utf-8' codec can't decode byte 0x80 in position 0: invalid start byte"},
      {"\xc0\x80", "'utf-8' codec can't decode byte 0xc0 in position 0: invalid start byte"},
      {"a\xe2\x82", "'utf-8' codec can't decode bytes in position 1-2: unexpected end of data"},
      {"\xe2", "'utf-8' codec can't decode byte 0xe2 in position 0: unexpected end of data"},
      {"ab\xf0\x9f\x98", "'utf-8' codec can't decode bytes in position 2-4: unexpected end of data"},
      {"\xe0\x80\x80", "'utf-8' codec can't decode byte 0xe0 in position 0: invalid continuation byte"},
      {"\xed\xa0\x80", "'utf-8' codec can't decode byte 0xed in position 0: invalid continuation byte"},
      {"\xf4\x90\x80\x80", "'utf-8' codec can't decode byte 0xf4 in position 0: invalid continuation byte"},
      {"\xe2(\xa1", "'utf-8' codec can't decode byte 0xe2 in position 0: invalid continuation byte"},
      {"\xe2\x82(", "'utf-8' codec can't decode bytes in position 0-1: invalid continuation byte"},
      {"\xf0\x9f\x98(", "'utf-8' codec can't decode bytes in position 0-2: invalid continuation byte"},
      {"\xe0\xa0", "'utf-8' codec can't decode bytes in position 0-1: unexpected end of data"},
      {"ok \xf5\x80", "'utf-8' codec can't decode byte 0xf5 in position 3: invalid start byte"},
  };
  for (const Case& c : cases) {
    const std::optional<Utf8Fault> fault = find_utf8_fault(c.text);
    ASSERT_TRUE(fault) << c.message;
    EXPECT_EQ(utf8_fault_text(c.text, *fault), c.message);
    EXPECT_FALSE(is_valid_utf8(c.text));
  }
  // The valid texts include U+D7FF and U+E000, the code points just below and just above the
  // surrogate range.
  for (std::string_view valid : {"", "a", "\xDF\xBF", "\xE0\xA0\x80", "\xED\x9F\xBF", "\xEE\x80\x80",
                                 "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "R = 10 k\u03a9 \U0001F600"})
    EXPECT_TRUE(is_valid_utf8(valid)) << valid;
  // The string_view is given length 3 so that the NUL is part of the checked text.
  EXPECT_TRUE(is_valid_utf8(std::string_view("a\0b", 3)));
}

// The slice [1, 4) of a, Ω, €, 😀, z gives "Ω€😀". The span overload gives the same result, and an
// empty range gives an empty text.
TEST(Utf8, EncodingASliceGivesExactlyThoseCharacters) {
  const std::vector<char32_t> cps = decode_code_points("aΩ€😀z");
  EXPECT_EQ(encode_code_points(cps.data() + 1, cps.data() + 4), "Ω€😀");
  EXPECT_EQ(encode_code_points(std::span(cps).subspan(3)), "😀z");
  EXPECT_EQ(encode_code_points(cps.data() + 2, cps.data() + 2), "");
}

// Texts are valid by construction; bad input must still stay in bounds and give valid text.
TEST(Utf8, MalformedBytesBecomeReplacementCharactersWithoutOverrun) {
  // Each byte that cannot start or continue a valid character becomes its own U+FFFD. So a
  // truncated "\xE2\x82" gives two replacements, and an encoded surrogate gives three.
  const char32_t R = REPLACEMENT_CHARACTER;
  const struct Case {
    std::string text;
    std::u32string code_points;
  } cases[] = {
      {"\xE2\x82", {R, R}},               // truncated at the end
      {"a\xF0\x9F\x98", {U'a', R, R, R}},  // truncated four-byte sequence
      {"\xF0", {R}},
      {"\x80z", {R, U'z'}},           // stray continuation byte
      {"\xC0\x80", {R, R}},           // overlong
      {"\xED\xA0\x80", {R, R, R}},    // encoded surrogate
      {"\xF4\x90\x80\x80", {R, R, R, R}},  // beyond U+10FFFF
      {"\xE2x\x82", {R, U'x', R}},    // continuation missing in the middle
      {"\xFF", {R}},
  };
  for (const Case& c : cases) {
    const std::vector<char32_t> cps = decode_code_points(c.text);
    EXPECT_EQ(std::u32string(cps.begin(), cps.end()), c.code_points);
  }
  // Encoding replaces surrogates and values above U+10FFFF, up to 0xFFFFFFFF, with U+FFFD each,
  // and keeps the valid neighbour.
  const char32_t bad[] = {0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF, U'k'};
  EXPECT_EQ(encode_code_points(std::begin(bad), std::end(bad)), "\uFFFD\uFFFD\uFFFD\uFFFDk");
}

// The separator appears only between items, so empty items still get separators around them, and
// zero or one item gives no separator at all.
TEST(Utf8, JoinPutsTheSeparatorOnlyBetweenNeighbours) {
  const struct Case {
    std::vector<std::string_view> items;
    std::string_view sep;
    std::string joined;
  } cases[] = {
      {{}, ", ", ""},
      {{"a"}, ", ", "a"},
      {{"a", "", "c"}, ", ", "a, , c"},
      {{"x", "y"}, "", "xy"},
      {{"Ω", "µ"}, " · ", "Ω · µ"},
  };
  for (const Case& c : cases) EXPECT_EQ(join_str_slices(c.items, c.sep), c.joined);
}

}  // namespace
}  // namespace veltra
