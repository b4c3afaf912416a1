// UTF-8 text to and from Unicode code points, and joining texts.
#pragma once

#include <cstddef>
#include <optional>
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

// Texts from outside (typed, read from a file or a request) are checked once at the border;
// every text of the system is valid UTF-8 after it.
struct Utf8Fault {
  size_t start = 0;  // byte offset of the first byte that cannot be decoded
  size_t end = 0;    // one past the last byte of the broken sequence
  bool truncated = false;  // the text ends inside a sequence that was well-formed so far
  bool bad_start = false;  // the first byte can start no sequence
};
// The first fault of a text; nothing when it is valid UTF-8.
std::optional<Utf8Fault> find_utf8_fault(std::string_view text);
inline bool is_valid_utf8(std::string_view text) { return !find_utf8_fault(text).has_value(); }
// The fault as python3's decoder words it: "'utf-8' codec can't decode byte 0xfd in position 0:
// invalid start byte".
std::string utf8_fault_text(std::string_view text, const Utf8Fault& fault);

// Number of characters (code points) in a UTF-8 text: its bytes that start a character.
size_t count_code_points(std::string_view text);

// The items with `sep` between neighbours; an empty list gives the empty text.
std::string join_str_slices(const std::vector<std::string_view>& items, std::string_view sep);
std::string join_str_slices(const std::vector<std::string>& items, std::string_view sep);

}  // namespace veltra
