#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/utf8.h"

namespace veltra {
namespace {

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
    EXPECT_EQ(encode_code_points(cps.data(), cps.data() + cps.size()), c.text);
    EXPECT_EQ(count_code_points(c.text), c.code_points.size()) << c.text;
  }
}

TEST(Utf8, EncodingASliceGivesExactlyThoseCharacters) {
  const std::vector<char32_t> cps = decode_code_points("aΩ€😀z");
  EXPECT_EQ(encode_code_points(cps.data() + 1, cps.data() + 4), "Ω€😀");
  EXPECT_EQ(encode_code_points(std::span(cps).subspan(3)), "😀z");
  EXPECT_EQ(encode_code_points(cps.data() + 2, cps.data() + 2), "");
}

// Texts are valid by construction; bad input must still stay in bounds and give valid text.
TEST(Utf8, MalformedBytesBecomeReplacementCharactersWithoutOverrun) {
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
  const char32_t bad[] = {0xD800, 0xDFFF, 0x110000, 0xFFFFFFFF, U'k'};
  EXPECT_EQ(encode_code_points(std::begin(bad), std::end(bad)), "\uFFFD\uFFFD\uFFFD\uFFFDk");
}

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
