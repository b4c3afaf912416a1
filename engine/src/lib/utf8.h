// UTF-8 text to and from Unicode code points, and joining texts.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

inline constexpr char32_t REPLACEMENT_CHARACTER = U'\uFFFD';

// The characters of a UTF-8 text, one code point each. The runtime's texts are valid
// by construction; a malformed or truncated sequence still never reads past the end
// and gives one U+FFFD per offending byte.
std::vector<char32_t> decode_code_points(std::string_view text);

// The UTF-8 text of a run of code points. A value that is no Unicode scalar value
// (a surrogate, or above U+10FFFF) is written as U+FFFD, so the text is always valid.
std::string encode_code_points(const char32_t* first, const char32_t* last);
inline std::string encode_code_points(std::span<const char32_t> cps) {
  return encode_code_points(cps.data(), cps.data() + cps.size());
}

// Appends one code point as UTF-8 (U+FFFD for a non-scalar value).
void append_code_point(std::string& out, char32_t cp);

// Number of characters (code points) in a UTF-8 text: its bytes that start a character.
size_t count_code_points(std::string_view text);

// The items with `sep` between neighbours; an empty list gives the empty text.
std::string join_str_slices(const std::vector<std::string_view>& items, std::string_view sep);

}  // namespace veltra
