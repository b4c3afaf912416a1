#include "num/num.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "py/unicode.h"

namespace veltra {

namespace {

// 14284 bits hold at most 4300 decimal digits; 14289 bits hold at least 4302.
constexpr size_t BITS_ALWAYS_FIT = 14284;
constexpr size_t BITS_NEVER_FIT = 14289;

// The digits and decimal exponent of a scientific text "d[.ddd]e±xx" as written by to_chars.
// Digits go to `digits` (no point); returns the digit count.
size_t split_scientific(const char* first, const char* last, char* digits, int& exponent) {
  size_t n = 0;
  const char* p = first;
  for (; p != last && *p != 'e'; ++p)
    if (*p != '.') digits[n++] = *p;
  ++p;  // 'e'
  bool negative = *p == '-';
  ++p;  // to_chars always writes the exponent's sign
  int e = 0;
  for (; p != last; ++p) e = e * 10 + (*p - '0');
  exponent = negative ? -e : e;
  return n;
}

char* write_exponent(char* out, int e) {
  *out++ = 'e';
  *out++ = e < 0 ? '-' : '+';
  unsigned m = static_cast<unsigned>(e < 0 ? -e : e);
  if (m < 10) *out++ = '0';
  return std::to_chars(out, out + 8, m).ptr;
}

// Decimal position of the leading nonzero digit of a validated literal, with its exponent added.
// Used only to tell overflow from underflow, which lie hundreds of decades apart.
int64_t leading_decade(std::string_view body) {
  int64_t int_digits = 0;
  size_t i = 0;
  while (i < body.size() && body[i] >= '0' && body[i] <= '9') ++i, ++int_digits;
  int64_t lead = 0;
  bool found = false;
  for (size_t k = 0; k < static_cast<size_t>(int_digits); ++k) {
    if (body[k] != '0') {
      lead = int_digits - 1 - static_cast<int64_t>(k);
      found = true;
      break;
    }
  }
  if (i < body.size() && body[i] == '.') ++i;
  for (int64_t j = 0; i < body.size() && body[i] >= '0' && body[i] <= '9'; ++i, ++j) {
    if (!found && body[i] != '0') {
      lead = -(j + 1);
      found = true;
    }
  }
  int64_t exp = 0;
  bool negative = false;
  if (i < body.size()) {  // 'e' or 'E'
    ++i;
    if (body[i] == '+' || body[i] == '-') negative = body[i++] == '-';
    for (; i < body.size(); ++i) {
      if (exp < 1'000'000'000) exp = exp * 10 + (body[i] - '0');  // saturates far past any double
    }
  }
  return lead + (negative ? -exp : exp);
}

// Digits with at most one point and at least one digit, then optionally e/E, a sign and digits.
bool is_decimal_literal(std::string_view s) {
  size_t i = 0, mantissa_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissa_digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++mantissa_digits;
  }
  if (mantissa_digits == 0) return false;
  if (i == s.size()) return true;
  if (s[i] != 'e' && s[i] != 'E') return false;
  ++i;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  size_t exp_digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
  return exp_digits > 0 && i == s.size();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool equals_lower_ascii(std::string_view s, std::string_view lower) {
  if (s.size() != lower.size()) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

// Length of the White_Space run at the start / end of s (whole UTF-8 sequences only).
size_t leading_space(std::string_view s) {
  size_t i = 0;
  while (i < s.size()) {
    auto [c, len] = decode_utf8(s.substr(i));
    if (len == 0 || !is_white_space(c)) break;
    i += len;
  }
  return i;
}

size_t trailing_space(std::string_view s) {
  size_t end = s.size();
  while (end > 0) {
    size_t start = end - 1;
    // back up over continuation bytes to the lead byte (at most three)
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) --start;
    auto [c, len] = decode_utf8(s.substr(start, end - start));
    if (len != end - start || !is_white_space(c)) break;
    end = start;
  }
  return s.size() - end;
}

}  // namespace

std::string i64_to_text(int64_t v) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

PyResult<std::string> bigint_to_text(const mpz_class& v) {
  size_t bits = mpz_sizeinbase(v.get_mpz_t(), 2);
  if (bits >= BITS_NEVER_FIT) return int_text_limit_error();
  // sizeinbase may overstate by one; the text itself is the exact count.
  std::string text(mpz_sizeinbase(v.get_mpz_t(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, v.get_mpz_t());
  text.resize(std::strlen(text.c_str()));
  if (bits > BITS_ALWAYS_FIT) {
    size_t digits = text.size() - (text[0] == '-' ? 1 : 0);
    if (digits > static_cast<size_t>(MAX_INT_STR_DIGITS)) return int_text_limit_error();
  }
  return text;
}

PyError int_text_limit_error() {
  return PyError::value(
      "Exceeds the limit (4300 digits) for integer string conversion; use sys.set_int_max_str_digits() to increase "
      "the limit");
}

std::string float_repr(double x) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  if (x == 0.0) return std::signbit(x) ? "-0.0" : "0.0";

  char sci[32];
  auto r = std::to_chars(sci, sci + sizeof sci, std::fabs(x), std::chars_format::scientific);
  char d[24];
  int e = 0;
  size_t nd = split_scientific(sci, r.ptr, d, e);

  char out[48];
  char* o = out;
  if (x < 0) *o++ = '-';
  if (e < -4 || e >= 16) {
    *o++ = d[0];
    if (nd > 1) {
      *o++ = '.';
      std::memcpy(o, d + 1, nd - 1);
      o += nd - 1;
    }
    o = write_exponent(o, e);
  } else if (e < 0) {
    *o++ = '0';
    *o++ = '.';
    for (int z = 0; z < -e - 1; ++z) *o++ = '0';
    std::memcpy(o, d, nd);
    o += nd;
  } else if (nd > static_cast<size_t>(e) + 1) {
    std::memcpy(o, d, e + 1);
    o += e + 1;
    *o++ = '.';
    std::memcpy(o, d + e + 1, nd - e - 1);
    o += nd - e - 1;
  } else {
    std::memcpy(o, d, nd);
    o += nd;
    for (size_t z = nd; z < static_cast<size_t>(e) + 1; ++z) *o++ = '0';
    *o++ = '.';
    *o++ = '0';
  }
  return std::string(out, o);
}

std::string format_significant(double x, unsigned n) {
  if (std::isnan(x)) return "nan";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  const bool negative = std::signbit(x);
  if (x == 0.0) return negative ? "-0" : "0";

  const size_t p = n == 0 ? 1 : n;
  // "d.ddd...e-308": p digits, the point, and at most five exponent characters.
  char small[96];
  std::unique_ptr<char[]> large;
  char* buf = small;
  size_t cap = sizeof small;
  if (p + 16 > cap) {
    cap = p + 16;
    large.reset(new char[cap]);
    buf = large.get();
  }
  auto r = std::to_chars(buf, buf + cap, std::fabs(x), std::chars_format::scientific, static_cast<int>(p - 1));
  // Split in place: the digit run moves left over the point.
  int e = 0;
  size_t nd = split_scientific(buf, r.ptr, buf, e);
  while (nd > 1 && buf[nd - 1] == '0') --nd;  // trailing zeros never show in any form

  std::string out;
  out.reserve(nd + 10);
  if (negative) out += '-';
  if (e < -4 || e >= static_cast<int64_t>(p)) {
    out += buf[0];
    if (nd > 1) {
      out += '.';
      out.append(buf + 1, nd - 1);
    }
    char exp[8];
    out.append(exp, write_exponent(exp, e));
  } else if (e < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-e - 1), '0');
    out.append(buf, nd);
  } else {
    size_t int_len = static_cast<size_t>(e) + 1;
    if (nd <= int_len) {
      out.append(buf, nd);
      out.append(int_len - nd, '0');
    } else {
      out.append(buf, int_len);
      out += '.';
      out.append(buf + int_len, nd - int_len);
    }
  }
  return out;
}

std::optional<double> parse_float_text(std::string_view text) {
  text.remove_prefix(leading_space(text));
  text.remove_suffix(trailing_space(text));
  if (text.empty()) return std::nullopt;

  bool negative = false;
  if (text[0] == '+' || text[0] == '-') {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  std::string_view body = text;

  if (body.size() == 3 || body.size() == 8) {
    if (equals_lower_ascii(body, "inf") || equals_lower_ascii(body, "infinity"))
      return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
    // A NaN's sign is not observable through the runtime; keep it canonical.
    if (equals_lower_ascii(body, "nan")) return std::numeric_limits<double>::quiet_NaN();
  }

  // Underscores group digits only: each stands between two digits.
  char small[128];
  std::string large;
  if (body.find('_') != std::string_view::npos) {
    if (body.size() <= sizeof small) {
      size_t k = 0;
      for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '_') {
          if (i == 0 || i + 1 == body.size() || !is_digit(body[i - 1]) || !is_digit(body[i + 1]))
            return std::nullopt;
        } else {
          small[k++] = body[i];
        }
      }
      body = std::string_view(small, k);
    } else {
      large.reserve(body.size());
      for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] == '_') {
          if (i == 0 || i + 1 == body.size() || !is_digit(body[i - 1]) || !is_digit(body[i + 1]))
            return std::nullopt;
        } else {
          large += body[i];
        }
      }
      body = large;
    }
  }

  if (body.empty()) return std::nullopt;
  char first = body[0];
  if (first == 'e' || first == 'E' || first == '+' || first == '-') return std::nullopt;
  if (!is_decimal_literal(body)) return std::nullopt;

  double value = 0.0;
  auto r = std::from_chars(body.data(), body.data() + body.size(), value, std::chars_format::general);
  if (r.ptr != body.data() + body.size()) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars refuses rather than saturating: beyond the range is infinity, below it zero.
    value = leading_decade(body) > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (r.ec != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace veltra
