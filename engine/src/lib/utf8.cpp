/*
 * Converts between UTF-8 bytes and code points, finds the first byte where a text stops being
 * valid UTF-8 and words that fault, counts characters and joins texts. Decoding is lenient:
 * decode_one turns a lead byte whose sequence cannot be decoded into U+FFFD and moves one byte on,
 * so decoding always progresses and never reads past the end. Encoding substitutes U+FFFD for
 * non-scalar values, while find_utf8_fault is the strict check that reports where and why decoding
 * would fail.
 */
#include "lib/utf8.h"

namespace veltra {

namespace {

// Continuation bytes have the form 10xxxxxx, that is 0x80 to 0xBF.
bool is_continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// Decodes the sequence at text[i]; advances i past it. A lead byte whose sequence is
// malformed, overlong, truncated or encodes a surrogate consumes just that byte.
char32_t decode_one(std::string_view text, size_t& i) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  const unsigned char b0 = p[i];
  if (b0 < 0x80) {
    ++i;
    return b0;
  }
  size_t len;
  char32_t cp;
  char32_t min;
  // 0xC0 and 0xC1 are left out because they can only start overlong two-byte forms; lead bytes
  // from 0xF5 up would exceed U+10FFFF.
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++i;
    return REPLACEMENT_CHARACTER;
  }
  // Checked before any continuation is read, so a lead byte near the end never reads beyond n.
  if (n - i < len) {
    ++i;
    return REPLACEMENT_CHARACTER;
  }
  for (size_t k = 1; k < len; ++k) {
    if (!is_continuation(p[i + k])) {
      ++i;
      return REPLACEMENT_CHARACTER;
    }
    // Six payload bits come from each continuation; for E2 82 AC, cp is 0x2, then 0x82, then
    // 0x20AC.
    cp = (cp << 6) | (p[i + k] & 0x3F);
  }
  // min rejects overlong forms, such as E0 80 80, which would decode to 0, below 0x800.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return REPLACEMENT_CHARACTER;
  }
  i += len;
  return cp;
}

}  // namespace

std::vector<char32_t> decode_code_points(std::string_view text) {
  std::vector<char32_t> out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<unsigned char>(text[i]);
    // ASCII is copied inline; only other bytes go through decode_one.
    if (b < 0x80) {
      out.push_back(b);
      ++i;
    } else {
      out.push_back(decode_one(text, i));
    }
  }
  return out;
}

void append_code_point(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
    return;
  }
  // Surrogates and values above U+10FFFF become U+FFFD before encoding, so the output stays valid.
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = REPLACEMENT_CHARACTER;
  char buf[4];
  size_t len;
  if (cp < 0x800) {
    buf[0] = static_cast<char>(0xC0 | (cp >> 6));
    len = 2;
  } else if (cp < 0x10000) {
    buf[0] = static_cast<char>(0xE0 | (cp >> 12));
    len = 3;
  } else {
    buf[0] = static_cast<char>(0xF0 | (cp >> 18));
    len = 4;
  }
  for (size_t k = 1; k < len; ++k) {
    // Continuation bytes take six bits each, highest first; U+20AC with len 3 gives E2 82 AC.
    buf[k] = static_cast<char>(0x80 | ((cp >> (6 * (len - 1 - k))) & 0x3F));
  }
  out.append(buf, len);
}

std::string encode_code_points(const char32_t* first, const char32_t* last) {
  std::string out;
  // One byte per code point is the lower bound of the result's size.
  out.reserve(static_cast<size_t>(last - first));
  for (const char32_t* p = first; p != last; ++p) append_code_point(out, *p);
  return out;
}

std::optional<Utf8Fault> find_utf8_fault(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const unsigned char b0 = p[i];
    if (b0 < 0x80) {
      ++i;
      continue;
    }
    // The length of the sequence and the range of its second byte, which rules out overlong
    // forms, surrogates and values above U+10FFFF.
    size_t len = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    // The second byte's range narrows for some leads: E0 needs A0..BF (no overlong form), ED needs
    // 80..9F (no surrogate), F0 needs 90..BF, and F4 needs 80..8F (nothing above U+10FFFF).
    if (b0 >= 0xC2 && b0 <= 0xDF) len = 2;
    else if (b0 == 0xE0) len = 3, lo = 0xA0;
    else if (b0 == 0xED) len = 3, hi = 0x9F;
    else if (b0 >= 0xE1 && b0 <= 0xEF) len = 3;
    else if (b0 == 0xF0) len = 4, lo = 0x90;
    else if (b0 == 0xF4) len = 4, hi = 0x8F;
    else if (b0 >= 0xF1 && b0 <= 0xF3) len = 4;
    else return Utf8Fault{i, i + 1, false, true};
    for (size_t k = 1; k < len; ++k) {
      // Reaching the end inside a sequence whose bytes were right so far is a truncation running
      // from start to the end of the text.
      if (i + k == n) return Utf8Fault{i, n, true, false};
      const unsigned char b = p[i + k];
      // end is the offending byte's offset, so the fault covers only the bytes before it.
      if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return Utf8Fault{i, i + k, false, false};
    }
    i += len;
  }
  return std::nullopt;
}

std::string utf8_fault_text(std::string_view text, const Utf8Fault& fault) {
  static constexpr char HEX[] = "0123456789abcdef";
  std::string out = "'utf-8' codec can't decode ";
  // A one-byte fault shows the byte in hex; a longer span gives its first and last offsets.
  if (fault.end - fault.start == 1) {
    const auto b = static_cast<unsigned char>(text[fault.start]);
    out += "byte 0x";
    out += HEX[b >> 4];
    out += HEX[b & 15];
    out += " in position " + std::to_string(fault.start);
  } else {
    out += "bytes in position " + std::to_string(fault.start) + "-" + std::to_string(fault.end - 1);
  }
  out += fault.truncated ? ": unexpected end of data" : fault.bad_start ? ": invalid start byte" : ": invalid continuation byte";
  return out;
}

size_t count_code_points(std::string_view text) {
  size_t n = 0;
  // Counts ASCII and lead bytes, which equals the character count for valid UTF-8.
  for (char c : text) n += !is_continuation(static_cast<unsigned char>(c));
  return n;
}

std::string join_str_slices(const std::vector<std::string_view>& items, std::string_view sep) {
  if (items.empty()) return {};
  // The exact output length is reserved: one separator between each pair of neighbours plus every
  // item.
  size_t total = sep.size() * (items.size() - 1);
  for (std::string_view s : items) total += s.size();
  std::string out;
  out.reserve(total);
  out.append(items.front());
  for (size_t k = 1; k < items.size(); ++k) {
    out.append(sep);
    out.append(items[k]);
  }
  return out;
}

std::string join_str_slices(const std::vector<std::string>& items, std::string_view sep) {
  // Views over the strings are joined directly, without copying the strings first.
  return join_str_slices(std::vector<std::string_view>(items.begin(), items.end()), sep);
}

}  // namespace veltra
