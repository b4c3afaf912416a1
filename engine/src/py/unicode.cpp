/*
 * Gives UTF-8 text the Unicode character properties, first-character decoding, white-space
 * trimming and full case mappings from ICU. Whole-text mappings go through map_text with the root
 * map, and single-character mappings go through append_char_mapped, which handles ASCII directly.
 * Both kinds of mapping use one pair of ICU case maps for each thread, opened on first use and
 * closed when the thread ends.
 */
#include "py/unicode.h"

#include <unicode/uchar.h>
#include <unicode/ucasemap.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

#include "py/value.h"

namespace veltra {

namespace {

// Root-locale maps: no language-specific tailoring (Turkish dotless i, Greek accent removal).
// The title map changes exactly the first character it is given and leaves the rest alone.
struct CaseMaps {
  UCaseMap* root = nullptr;
  UCaseMap* title = nullptr;
  CaseMaps() {
    // One error code serves both opens, so a failure in either one stops here.
    UErrorCode err = U_ZERO_ERROR;
    root = ucasemap_open("", 0, &err);
    title = ucasemap_open("", U_TITLECASE_NO_BREAK_ADJUSTMENT | U_TITLECASE_NO_LOWERCASE, &err);
    if (U_FAILURE(err)) internal_error("case mapping data is available");
  }
  ~CaseMaps() {
    ucasemap_close(root);
    ucasemap_close(title);
  }
};

CaseMaps& case_maps() {
  // Each thread has its own maps, so no UCaseMap is shared between threads.
  thread_local CaseMaps maps;
  return maps;
}

const UCaseMap* root_case_map() { return case_maps().root; }

using Utf8CaseFn = int32_t (*)(const UCaseMap*, char*, int32_t, const char*, int32_t, UErrorCode*);

// Takes a UTF-8 case function that writes into a sized buffer and reports the full length it
// needs.
std::string map_text(std::string_view in, Utf8CaseFn fn) {
  std::string out;
  // Most texts keep their length; grow once when a mapping expands.
  out.resize(in.size() + 8);
  for (int attempt = 0; attempt < 2; ++attempt) {
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = fn(root_case_map(), out.data(), static_cast<int32_t>(out.size()), in.data(),
                   static_cast<int32_t>(in.size()), &err);
    // On overflow n is the exact length needed, so the second attempt fits; for example a 3-byte
    // "ßßß" needs 6 bytes for "SSSSSS" and already fits in 11 with the slack.
    if (err == U_BUFFER_OVERFLOW_ERROR) {
      out.resize(static_cast<size_t>(n));
      continue;
    }
    if (U_FAILURE(err)) internal_error("case mapping of valid text succeeds");
    out.resize(static_cast<size_t>(n));
    return out;
  }
  internal_error("case mapping fits its measured size");
}

enum class CaseOp { Upper, Lower, Title };

// An ASCII character maps by shifting it 32 places within 'a'..'z' or 'A'..'Z'. Title case uses
// the upper-case rule for ASCII. Other characters go to ICU with the root locale and no
// neighbouring text.
void append_char_mapped(std::string& out, char32_t c, CaseOp op) {
  if (c < 0x80 && op != CaseOp::Lower) {
    out += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    return;
  }
  if (c < 0x80) {
    out += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return;
  }
  if (op == CaseOp::Title) {
    std::string one;
    append_code_point(one, c);
    char dst[16];  // a full mapping yields at most three characters
    UErrorCode err = U_ZERO_ERROR;
    int32_t n = ucasemap_utf8ToTitle(case_maps().title, dst, sizeof dst, one.data(),
                                     static_cast<int32_t>(one.size()), &err);
    if (U_FAILURE(err)) internal_error("one character's case mapping is short");
    out.append(dst, static_cast<size_t>(n));
    return;
  }
  UChar src[2];
  int32_t src_len = 0;
  // Writes one UTF-16 unit, or two for a character above U+FFFF.
  U16_APPEND_UNSAFE(src, src_len, static_cast<UChar32>(c));
  UChar dst[16];
  UErrorCode err = U_ZERO_ERROR;
  int32_t n = op == CaseOp::Upper ? u_strToUpper(dst, 16, src, src_len, "", &err)
                                  : u_strToLower(dst, 16, src, src_len, "", &err);
  if (U_FAILURE(err)) internal_error("one character's case mapping is short");
  // Decodes the UTF-16 result back into code points and appends them as UTF-8.
  for (int32_t i = 0; i < n;) {
    UChar32 m;
    U16_NEXT(dst, i, n, m);
    append_code_point(out, static_cast<char32_t>(m));
  }
}

}  // namespace

bool is_white_space(char32_t c) {
  // ASCII white space is the space and the range from tab to carriage return.
  if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
  return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE);
}

// first stays at text.size() until a character that is not white space is seen. Example: "  a b\n"
// gives "a b". An empty or all-white text gives an empty view.
std::string_view trim_white_space(std::string_view text) {
  size_t first = text.size();
  size_t last = 0;
  for (size_t at = 0; at < text.size();) {
    DecodedChar d = decode_utf8(text.substr(at));
    size_t len = d.len == 0 ? 1 : d.len;
    if (d.len == 0 || !is_white_space(d.c)) {
      if (first == text.size()) first = at;
      last = at + len;
    }
    at += len;
  }
  return first == text.size() ? std::string_view() : text.substr(first, last - first);
}

bool is_alphabetic(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_ALPHABETIC); }

bool is_numeric(char32_t c) {
  return u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

DecodedChar decode_utf8(std::string_view s) {
  if (s.empty()) return {0, 0};
  auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  unsigned char lead = b(0);
  if (lead < 0x80) return {lead, 1};
  size_t len;
  char32_t c;
  char32_t min;
  // Lead bytes 0xC0, 0xC1 and those above 0xF4 are never accepted. min rejects overlong 3- and
  // 4-byte forms. Example: C3 A9 gives (0x03<<6)|0x29 = U+00E9, len 2.
  if (lead >= 0xC2 && lead <= 0xDF) len = 2, c = lead & 0x1F, min = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) len = 3, c = lead & 0x0F, min = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) len = 4, c = lead & 0x07, min = 0x10000;
  else return {0, 0};
  if (s.size() < len) return {0, 0};
  for (size_t i = 1; i < len; ++i) {
    if ((b(i) & 0xC0) != 0x80) return {0, 0};
    c = (c << 6) | (b(i) & 0x3F);
  }
  // Surrogate code points and values past U+10FFFF are not characters.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return {0, 0};
  return {c, len};
}

std::string text_upper(std::string_view utf8) { return map_text(utf8, ucasemap_utf8ToUpper); }
std::string text_lower(std::string_view utf8) { return map_text(utf8, ucasemap_utf8ToLower); }

void append_char_upper(std::string& out, char32_t c) { append_char_mapped(out, c, CaseOp::Upper); }
void append_char_lower(std::string& out, char32_t c) { append_char_mapped(out, c, CaseOp::Lower); }
void append_char_title(std::string& out, char32_t c) { append_char_mapped(out, c, CaseOp::Title); }

}  // namespace veltra
