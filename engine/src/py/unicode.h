// Unicode character properties and full case mappings (from ICU), over UTF-8 text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "lib/utf8.h"

namespace veltra {

bool is_white_space(char32_t c);  // White_Space
bool is_alphabetic(char32_t c);   // Alphabetic
bool is_numeric(char32_t c);      // Numeric_Type other than None

struct DecodedChar {
  char32_t c;
  size_t len;  // bytes taken; 0 when the text does not start with a well-formed sequence
};

// The first character of UTF-8 text.
DecodedChar decode_utf8(std::string_view s);

// The text without White_Space at either end; a malformed byte counts as a character.
std::string_view trim_white_space(std::string_view text);

// Full case mappings of a whole text: one character may become several (ß upper-cases to SS),
// and lower-casing applies the final-sigma rule.
std::string text_upper(std::string_view utf8);
std::string text_lower(std::string_view utf8);

// Full mappings of one character, out of context (so capital sigma lowers to σ), appended to out.
void append_char_upper(std::string& out, char32_t c);
void append_char_lower(std::string& out, char32_t c);
void append_char_title(std::string& out, char32_t c);

}  // namespace veltra
