/*
 * Implements the format-spec mini-language for the runtime's numeric values. parse_format_spec
 * reads a spec text into a FormatSpec. format_value picks a path by value kind: integers try
 * format_int_from first and fall back to the float presentations when the type is not an integer
 * one, Fractions try format_exact before converting to the nearest double, and complex numbers
 * format each part as a float. A float spec that parses is turned into a FloatForm by full_form
 * and padded by pad_unchecked; a spec that does not parse is read loosely by short_form and gets
 * no padding. Big integer digits come from GMP, and rational rounding uses MPFR with its exponent
 * range changed for the call and then restored.
 */
#include "pyfmt/format.h"

#include <mpfr.h>

#include <charconv>
#include <cmath>
#include <cstring>

#include "lib/utf8.h"
#include "num/num.h"
#include "py/text.h"

namespace veltra {
namespace {

// ---------------------------------------------------------------------------
// UTF-8 (texts are valid UTF-8 throughout the runtime)

struct CodePoint {
  char32_t value;
  size_t length;  // bytes
};

// The lead byte gives the length (two, three or four bytes), and 0x7F >> len masks off its length
// marker; each continuation byte then adds six more bits of the code point.
CodePoint decode_at(std::string_view s, size_t pos) {
  const auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return {b0, 1};
  size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
  if (pos + len > s.size()) len = s.size() - pos;  // cannot happen on valid text; stay in bounds
  char32_t cp = b0 & (0x7F >> len);
  for (size_t i = 1; i < len; ++i) cp = (cp << 6) | (static_cast<unsigned char>(s[pos + i]) & 0x3F);
  return {cp, len};
}

// Counts code points by counting every byte that is not a continuation byte (10xxxxxx), so widths
// are measured in characters rather than bytes.
size_t count_chars(std::string_view s) {
  size_t n = 0;
  for (char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

bool is_align(char32_t c) { return c == U'<' || c == U'>' || c == U'=' || c == U'^'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_ascii_letter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }

// ---------------------------------------------------------------------------
// Padding

std::string pad_unchecked(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                          std::string_view digits, char32_t default_align) {
  // A sign always counts as one character; when the visible length already reaches the width, the
  // parts are joined with no fill at all.
  const size_t n = count_chars(digits) + count_chars(prefix) + (sign.empty() ? 0 : 1);
  std::string out;
  if (n >= spec.width) {
    out.reserve(sign.size() + prefix.size() + digits.size());
    out.append(sign).append(prefix).append(digits);
    return out;
  }
  // Example: width 8 with sign "-", prefix "0x", digits "ff" and '=' gives n 5 and padding 3, so
  // with fill '0' the text is "-0x000ff"; '^' puts the odd extra fill character on the right.
  const size_t padding = spec.width - n;
  std::string fill_char;
  append_code_point(fill_char, spec.fill);
  auto put_fill = [&](size_t count) {
    for (size_t i = 0; i < count; ++i) out += fill_char;
  };
  out.reserve(sign.size() + prefix.size() + digits.size() + padding * fill_char.size());
  switch (spec.align != 0 ? spec.align : default_align) {
    case U'<':
      out.append(sign).append(prefix).append(digits);
      put_fill(padding);
      break;
    case U'=':
      out.append(sign).append(prefix);
      put_fill(padding);
      out.append(digits);
      break;
    case U'^':
      put_fill(padding / 2);
      out.append(sign).append(prefix).append(digits);
      put_fill(padding - padding / 2);
      break;
    // '>' and any other alignment value right-align.
    default:
      put_fill(padding);
      out.append(sign).append(prefix).append(digits);
      break;
  }
  return out;
}

// A separator before every digit whose distance from the end of the run is a multiple of `group`.
void insert_separators(std::string& out, std::string_view digits, char sep, size_t group) {
  // Example: "1234567" with group 3 gets a separator before index 1 (6 left) and index 4 (3 left),
  // giving "1,234,567".
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % group == 0) out += sep;
    out += digits[i];
  }
}

// The integer digits of a number text (after any "-") grouped in threes; the rest unchanged.
std::string group_number(std::string_view number, char sep) {
  std::string out;
  out.reserve(number.size() + number.size() / 3 + 1);
  size_t pos = 0;
  // Only a leading '-' is passed over; the digit run stops at the first non-digit, so
  // "-1234567.89" gives "-1,234,567.89".
  if (!number.empty() && number[0] == '-') {
    out += '-';
    pos = 1;
  }
  size_t end = pos;
  while (end < number.size() && is_digit(number[end])) ++end;
  insert_separators(out, number.substr(pos, end - pos), sep, 3);
  out.append(number.substr(end));
  return out;
}

// ---------------------------------------------------------------------------
// Integers

PyError precision_too_big() { return PyError::value("precision too big"); }

// An error carries its message in text; NotInteger carries empty text and tells the caller to try
// the float presentations.
IntFormat int_text(std::string t) { return {IntFormat::Status::Text, std::move(t)}; }
IntFormat int_error(std::string m) { return {IntFormat::Status::Error, std::move(m)}; }
IntFormat not_integer() { return {IntFormat::Status::NotInteger, {}}; }

// One integer source for the presentations: an int64 or a big integer, seen as sign and magnitude.
struct SmallInt {
  bool negative;
  uint64_t magnitude;

  // An int64 magnitude always fits here, and its decimal text is never refused for length.
  std::optional<uint64_t> small_magnitude() const { return magnitude; }
  bool decimal_fits() const { return true; }
  std::string digits(int base) const {
    // 72 bytes hold the longest text, the 64 binary digits of a 64-bit magnitude.
    char buf[72];
    auto r = std::to_chars(buf, buf + sizeof buf, magnitude, base);
    return std::string(buf, r.ptr);
  }
};

struct BigMagnitude {
  bool negative;
  const mpz_class& value;  // may be negative: only its magnitude is read

  std::optional<uint64_t> small_magnitude() const {
    // Magnitudes wider than 63 bits answer nothing, so 'c' refuses them; narrower ones fit a long,
    // and std::abs of it gives the magnitude.
    if (mpz_sizeinbase(value.get_mpz_t(), 2) > 63) return std::nullopt;
    return static_cast<uint64_t>(std::abs(mpz_get_si(value.get_mpz_t())));
  }
  std::string digits(int base) const {
    mpz_class mag = abs(value);
    // mpz_sizeinbase may be one too large; the two extra bytes cover that and the terminating NUL,
    // and the string is then cut at the NUL.
    std::string out(mpz_sizeinbase(mag.get_mpz_t(), base) + 2, '\0');
    mpz_get_str(out.data(), base, mag.get_mpz_t());
    out.resize(std::strlen(out.c_str()));
    return out;
  }
  // Decided from the bit length; only the narrow band where that cannot tell makes the text.
  bool decimal_fits() const {
    // Zero is taken as 0 bits, since mpz_sizeinbase reports 1 for it; values up to 14284 bits are
    // accepted and above 14288 refused without building text.
    const size_t bits = value == 0 ? 0 : mpz_sizeinbase(value.get_mpz_t(), 2);
    if (bits <= 14284) return true;
    if (bits > 14288) return false;
    return digits(10).size() <= static_cast<size_t>(MAX_INT_STR_DIGITS);
  }
};

template <class Source>
IntFormat format_int_from(const Source& src, std::string_view spec_text) {
  // A spec that does not parse answers NotInteger, so the text goes on to the float presentation's
  // loose reading.
  const std::optional<FormatSpec> parsed = parse_format_spec(spec_text);
  if (!parsed) return not_integer();
  const FormatSpec& spec = *parsed;

  int base;
  switch (spec.type) {
    case 0: case U'd': case U'n': base = 10; break;
    case U'b': base = 2; break;
    case U'o': base = 8; break;
    case U'x': case U'X': base = 16; break;
    // 'c' takes only nonnegative values below 0x110000 outside D800 to DFFF; its text gets no sign
    // or prefix and is left-aligned unless an alignment is given.
    case U'c': {
      const std::optional<uint64_t> m = src.small_magnitude();
      if (src.negative || !m || *m >= 0x110000 || (*m >= 0xD800 && *m <= 0xDFFF))
        return int_error("%c arg not in range(0x110000)");
      std::string ch;
      append_code_point(ch, static_cast<char32_t>(*m));
      return int_text(pad_unchecked(spec, {}, {}, ch, U'<'));
    }
    default: return not_integer();
  }
  // After the type, the checks run in this order: a precision, then ',' with a non-decimal base,
  // then the decimal length limit.
  if (spec.precision) return int_error("Precision not allowed in integer format specifier");
  if (spec.grouping == ',' && base != 10) {
    std::string msg = "Cannot specify ',' with '";
    append_code_point(msg, spec.type);
    return int_error(msg + "'.");
  }
  if (base == 10 && !src.decimal_fits())
    return int_error("Exceeds the limit (" + i64_to_text(MAX_INT_STR_DIGITS) +
                     " digits) for integer string conversion; use sys.set_int_max_str_digits() to increase the limit");

  std::string digits = src.digits(base);
  // 'X' upper-cases the letters of the hex digits; its "0X" prefix is chosen below.
  if (spec.type == U'X')
    for (char& c : digits)
      if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  // '_' groups by four in bases 2, 8 and 16 and by three in base 10: 65535 with "_b" gives
  // "1111_1111_1111_1111".
  if (spec.grouping != 0) {
    std::string grouped;
    grouped.reserve(digits.size() + digits.size() / 3 + 1);
    insert_separators(grouped, digits, spec.grouping, base == 10 ? 3 : 4);
    digits = std::move(grouped);
  }
  // A negative value always shows '-'; otherwise the '+' and ' ' options choose the sign and '-'
  // gives none.
  const std::string_view sign = src.negative ? "-" : spec.sign == '+' ? "+" : spec.sign == ' ' ? " " : "";
  std::string_view prefix;
  // The prefix comes only from '#' with b, o, x or X; with d or n the '#' changes nothing.
  if (spec.alternate) {
    switch (spec.type) {
      case U'b': prefix = "0b"; break;
      case U'o': prefix = "0o"; break;
      case U'x': prefix = "0x"; break;
      case U'X': prefix = "0X"; break;
      default: break;
    }
  }
  // With '0' and no alignment the parser set '=' and fill '0', so zeros land between sign or
  // prefix and digits.
  return int_text(pad_unchecked(spec, sign, prefix, digits, U'>'));
}

// ---------------------------------------------------------------------------
// Floats

// What a float presentation needs once the format text is read: the "+" option, the grouping
// separator, the precision and the type text (empty, or beginning with '%' or an ASCII letter).
struct FloatForm {
  bool plus = false;
  char separator = 0;
  std::optional<uint64_t> precision;
  std::string_view type;
  bool bare_is_repr = false;  // nothing at all asked for: the repr text
};

std::string exponent_form(double x, uint64_t decimals) {
  if (!std::isfinite(x)) return format_significant(x, 6);
  // The 32 extra bytes hold the sign, leading digit, point and exponent around the decimals.
  std::string out(decimals + 32, '\0');
  auto r = std::to_chars(out.data(), out.data() + out.size(), x, std::chars_format::scientific,
                         static_cast<int>(decimals));
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  return out;
}

std::string fixed_form(double x, uint64_t decimals, char separator) {
  // Infinities and NaN skip to_chars and take the significant form with 6 digits.
  if (!std::isfinite(x)) return format_significant(x, 6);
  // At most 309 integer digits, a sign and a point besides the decimals.
  std::string out(decimals + 320, '\0');
  auto r = std::to_chars(out.data(), out.data() + out.size(), x, std::chars_format::fixed,
                         static_cast<int>(decimals));
  out.resize(static_cast<size_t>(r.ptr - out.data()));
  // Grouping applies to the integer digits only; the point and decimals are left as they are.
  return separator != 0 ? group_number(out, separator) : out;
}

PyResult<std::string> format_form(double x, const FloatForm& f) {
  std::string out;
  if (f.type.empty()) {
    // The repr answers only a valid spec that asks for nothing at all, such as "<10" before its
    // padding.
    if (f.bare_is_repr && !f.plus && f.separator == 0 && !f.precision) return float_repr(x);
    // A spec with options but no type uses the significant form, 12 digits unless a precision is
    // given.
    const uint64_t p = f.precision.value_or(12);
    if (p > MAX_FORMAT_DECIMALS + 1) return precision_too_big();
    out = format_significant(x, static_cast<unsigned>(p));
    if (f.separator != 0) out = group_number(out, f.separator);
  } else if (f.type.size() > 1) {
    out = float_repr(x);
  } else {
    const char t = f.type[0];
    const uint64_t p = f.precision.value_or(6);
    switch (t) {
      // '%' scales by 100 before the fixed form: 0.125 with ".1%" gives "12.5%".
      case '%':
        if (p > MAX_FORMAT_DECIMALS) return precision_too_big();
        out = fixed_form(x * 100.0, p, f.separator);
        out += '%';
        break;
      case 'e': case 'E':
        if (p > MAX_FORMAT_DECIMALS) return precision_too_big();
        out = exponent_form(x, p);
        break;
      case 'f': case 'F':
        if (p > MAX_FORMAT_DECIMALS) return precision_too_big();
        out = fixed_form(x, p, f.separator);
        break;
      case 'g': case 'G':
        if (p > MAX_FORMAT_DECIMALS + 1) return precision_too_big();
        out = format_significant(x, static_cast<unsigned>(p));
        if (f.separator != 0) out = group_number(out, f.separator);
        break;
      // Any other single letter gives the repr.
      default:
        out = float_repr(x);
        break;
    }
  }
  // The '+' is added after the text is built, so it also goes before "inf" and never before a '-'.
  if (f.plus && (out.empty() || out[0] != '-')) out.insert(out.begin(), '+');
  return out;
}

// The form a spec that is not a valid FormatSpec is read by: "+", ",", a precision part and a type text.
FloatForm short_form(std::string_view spec) {
  // Example: "+,.2f" gives plus, separator ',', precision 2 and type "f"; ".+3e" gives precision 3
  // and type "e".
  FloatForm f;
  size_t pos = 0;
  if (pos < spec.size() && spec[pos] == '+') {
    f.plus = true;
    ++pos;
  }
  if (pos < spec.size() && spec[pos] == ',') {
    f.separator = ',';
    ++pos;
  }
  size_t type_at = pos;
  // The type text starts at the first '%' or ASCII letter and runs to the end, whatever follows.
  while (type_at < spec.size() && spec[type_at] != '%' && !is_ascii_letter(static_cast<unsigned char>(spec[type_at])))
    ++type_at;
  f.type = spec.substr(type_at);

  std::string_view part = spec.substr(pos, type_at - pos);
  // The precision part must be '.', an optional '+', then only digits; anything else is dropped
  // and the type's default precision applies.
  if (part.size() >= 2 && part[0] == '.') {
    part.remove_prefix(part[1] == '+' ? 2 : 1);
    uint64_t p = 0;
    auto r = std::from_chars(part.data(), part.data() + part.size(), p);
    if (!part.empty() && is_digit(part[0]) && r.ec == std::errc() && r.ptr == part.data() + part.size())
      f.precision = p;
  }
  return f;
}

// A valid spec read as it says: the - sign, z and # have no effect on floats; both groupings apply.
FloatForm full_form(const FormatSpec& spec, std::string& type_text) {
  // type_text is the storage that f.type views, so it must outlive the returned FloatForm;
  // format_float_spec keeps both in one scope.
  FloatForm f;
  f.plus = spec.sign == '+';
  f.separator = spec.grouping;
  f.bare_is_repr = true;
  if (spec.type == U'%' || is_ascii_letter(spec.type)) {
    type_text.assign(1, static_cast<char>(spec.type));
    f.type = type_text;
    f.precision = spec.precision;
  } else if (spec.type == 0) {
    f.precision = spec.precision;
  } else {
    // A type that is no letter reads as a malformed precision: the general form with 12 digits.
    f.bare_is_repr = false;
  }
  return f;
}

PyResult<std::string> format_float_spec(double x, const FormatSpec& spec) {
  std::string type_text;
  const FloatForm form = full_form(spec, type_text);
  // With no width, no alignment and no space sign, nothing needs padding and the text is returned
  // as built.
  if (spec.width == 0 && spec.align == 0 && spec.sign != ' ') return format_form(x, form);
  const std::string inner = TRY(format_form(x, form));
  std::string_view sign, digits = inner;
  // The text's own sign is split off so '=' puts fill between sign and digits: -1.5 with "08.2f"
  // gives inner "-1.50" and then "-0001.50".
  if (!inner.empty() && (inner[0] == '-' || inner[0] == '+')) {
    sign = digits.substr(0, 1);
    digits.remove_prefix(1);
  } else if (spec.sign == ' ') {
    // The space option adds " " only when the text carries no sign of its own.
    sign = " ";
  }
  return pad_unchecked(spec, sign, {}, digits, U'>');
}

// ---------------------------------------------------------------------------
// Conversions to the nearest double

PyResult<double> big_to_double(const mpz_class& v) {
  const size_t bits = mpz_sizeinbase(v.get_mpz_t(), 2);
  mpz_class mag = abs(v);
  double d;
  // Up to 64 bits a single cast rounds the magnitude once.
  if (bits <= 64) {
    d = static_cast<double>(mpz_get_ui(mag.get_mpz_t()));
  } else {
    // The top 64 bits with a sticky lowest bit round once, exactly as the whole magnitude would.
    const size_t shift = bits - 64;
    mpz_class top;
    mpz_tdiv_q_2exp(top.get_mpz_t(), mag.get_mpz_t(), shift);
    uint64_t t = mpz_get_ui(top.get_mpz_t());
    // mpz_scan1 finds the lowest set bit; if it lies below the shift, some discarded bit is
    // nonzero and the sticky bit keeps an apparent tie from rounding down.
    if (mpz_scan1(mag.get_mpz_t(), 0) < shift) t |= 1;
    // Any shift of 2000 or more overflows to infinity anyway; the cap keeps the int conversion in
    // range.
    d = std::ldexp(static_cast<double>(t), static_cast<int>(std::min<size_t>(shift, 2000)));
  }
  // Overflow is an error here rather than an infinite result.
  if (std::isinf(d)) return PyError::overflow();
  // The sign is applied after rounding the magnitude, so rounding is the same for both signs.
  return v < 0 ? -d : d;
}

// Correctly rounded, with the subnormal range and the overflow to infinity of a double.
double rational_to_double(const mpq_class& q) {
  // MPFR's exponent range is global state, so the old bounds are saved and restored before
  // returning.
  const mpfr_exp_t saved_min = mpfr_get_emin(), saved_max = mpfr_get_emax();
  // With 53 bits, emin -1073 and emax 1024 match a double's range in MPFR's convention;
  // mpfr_check_range maps overflow to infinity and underflow to zero, and mpfr_subnormalize uses
  // the ternary value to round once more to a subnormal's fewer bits without double rounding.
  mpfr_set_emin(-1073);
  mpfr_set_emax(1024);
  mpfr_t r;
  mpfr_init2(r, 53);
  int t = mpfr_set_q(r, q.get_mpq_t(), MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const double d = mpfr_get_d(r, MPFR_RNDN);
  mpfr_clear(r);
  mpfr_set_emin(saved_min);
  mpfr_set_emax(saved_max);
  return d;
}

// ---------------------------------------------------------------------------
// format_value by kind

PyError spec_unsupported(std::string_view spec) {
  std::string m = "format spec ";
  m.append(spec).append(" for this value");
  return PyError::unsupported(std::move(m));
}

template <class Source, class ToDouble>
PyResult<std::string> format_integer_value(const Source& src, std::string_view spec, ToDouble to_double) {
  // Integer errors become value errors; on NotInteger the value is converted by to_double, called
  // only then, and formatted as a float: 5 with ".2f" gives 5.0 and "5.00".
  IntFormat r = format_int_from(src, spec);
  switch (r.status) {
    case IntFormat::Status::Text: return std::move(r.text);
    case IntFormat::Status::Error: return PyError::value(std::move(r.text));
    case IntFormat::Status::NotInteger: break;
  }
  const double d = TRY(to_double());
  return format_float(d, spec);
}

SmallInt small_int(int64_t v) {
  // Negating in unsigned arithmetic keeps INT64_MIN exact: its magnitude 2^63 fits a uint64.
  return {v < 0, v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v)};
}

PyResult<std::string> format_complex(double re, double im, std::string_view spec) {
  // The real part goes through the same spec, so width, fill and alignment apply to each part
  // separately.
  std::string out = TRY(format_float(re, spec));
  if (const std::optional<FormatSpec> parsed = parse_format_spec(spec)) {
    // The imaginary part always carries its sign, placed where a sign goes, after any fill.
    FormatSpec im_spec = *parsed;
    im_spec.sign = '+';
    // Example: ".1f" on 1.5 and -2.0 gives "1.5", then "-2.0", then "j": "1.5-2.0j".
    out += TRY(format_float_spec(im, im_spec));
  } else {
    // For a spec that does not parse, the imaginary text is read the same loose way and gets a '+'
    // unless it starts with '-'.
    std::string im_text = TRY(format_float(im, spec));
    if (im_text.empty() || im_text[0] != '-') out += '+';
    out += im_text;
  }
  out += 'j';
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------

std::optional<FormatSpec> parse_format_spec(std::string_view s) {
  FormatSpec spec;
  size_t pos = 0;
  if (!s.empty()) {
    // A code point followed by an alignment character becomes the fill, so "*^9" gives fill '*',
    // align '^' and "<<" gives fill '<', align '<'; otherwise a lone alignment character is read.
    const CodePoint first = decode_at(s, 0);
    if (first.length < s.size() && is_align(decode_at(s, first.length).value)) {
      spec.fill = first.value;
      spec.align = s[first.length];
      pos = first.length + 1;
    } else if (is_align(first.value)) {
      spec.align = first.value;
      pos = 1;
    }
  }
  // The remaining parts are read in this fixed order: sign, a 'z' that is accepted and ignored,
  // '#', '0', width, grouping, precision, type.
  if (pos < s.size() && (s[pos] == '+' || s[pos] == '-' || s[pos] == ' ')) spec.sign = s[pos++];
  if (pos < s.size() && s[pos] == 'z') ++pos;
  if (pos < s.size() && s[pos] == '#') {
    spec.alternate = true;
    ++pos;
  }
  if (pos < s.size() && s[pos] == '0') {
    spec.zero = true;
    ++pos;
  }
  uint64_t width = 0;
  while (pos < s.size() && is_digit(s[pos])) {
    width = width * 10 + static_cast<uint64_t>(s[pos++] - '0');
    // Checking the limit at every digit makes the spec invalid before the accumulator can
    // overflow.
    if (width > MAX_FORMAT_WIDTH) return std::nullopt;
  }
  spec.width = static_cast<uint32_t>(width);
  if (pos < s.size() && (s[pos] == ',' || s[pos] == '_')) spec.grouping = s[pos++];
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    const size_t start = pos;
    uint64_t p = 0;
    while (pos < s.size() && is_digit(s[pos])) {
      // A precision beyond uint64 makes the spec invalid; its range against the float forms is
      // checked later.
      if (__builtin_mul_overflow(p, 10, &p) || __builtin_add_overflow(p, static_cast<uint64_t>(s[pos] - '0'), &p))
        return std::nullopt;
      ++pos;
    }
    // A '.' with no digits after it makes the spec invalid.
    if (pos == start) return std::nullopt;
    spec.precision = p;
  }
  if (pos < s.size()) {
    const CodePoint t = decode_at(s, pos);
    // The type must be exactly one code point ending the text, so "5dd" is invalid.
    if (pos + t.length != s.size()) return std::nullopt;
    spec.type = t.value;
  }
  // '0' without an explicit alignment means zero fill after the sign: "05d" on -3 gives "-0003";
  // with an explicit alignment the fill stays as parsed.
  if (spec.align == 0 && spec.zero) {
    spec.fill = U'0';
    spec.align = U'=';
  }
  return spec;
}

IntFormat format_int(int64_t v, std::string_view spec) { return format_int_from(small_int(v), spec); }

IntFormat format_int(const mpz_class& v, std::string_view spec) {
  // BigMagnitude keeps a reference to v, which lives for the whole call.
  return format_int_from(BigMagnitude{v < 0, v}, spec);
}

PyResult<std::string> format_float(double x, std::string_view spec) {
  // An empty spec gives the repr.
  if (spec.empty()) return float_repr(x);
  if (const std::optional<FormatSpec> parsed = parse_format_spec(spec)) return format_float_spec(x, *parsed);
  // Only a spec that fails to parse takes the loose reading, and its text is never padded.
  return format_form(x, short_form(spec));
}

std::string format_fixed(double x, uint64_t decimals, bool grouping) {
  return fixed_form(x, decimals, grouping ? ',' : 0);
}

std::string group_digits(std::string_view number) { return group_number(number, ','); }

PyResult<std::string> pad_aligned(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                                  std::string_view digits, char32_t default_align) {
  // The limit refuses only when padding would really be added; a text already at least as wide
  // passes whatever the width.
  if (spec.width > MAX_PADDED_CHARS &&
      count_chars(digits) + count_chars(prefix) + (sign.empty() ? 0 : 1) < spec.width)
    return PyError::unsupported("padding to " + i64_to_text(spec.width) + " characters exceeds the limit of " +
                                i64_to_text(static_cast<int64_t>(MAX_PADDED_CHARS)));
  return pad_unchecked(spec, sign, prefix, digits, default_align);
}

std::optional<std::string> format_exact(const mpq_class& q, std::string_view spec) {
  // Only ".Nf" (a "+" may stand before the digits).
  if (spec.size() < 3 || spec[0] != '.' || spec.back() != 'f') return std::nullopt;
  std::string_view digits = spec.substr(1, spec.size() - 2);
  // The digit part is at least one character here, since the spec has at least three.
  if (digits[0] == '+') digits.remove_prefix(1);
  if (digits.empty() || !is_digit(digits[0])) return std::nullopt;
  uint64_t n = 0;
  auto r = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (r.ec != std::errc() || r.ptr != digits.data() + digits.size()) return std::nullopt;
  // Beyond this the float presentation answers (with its refusal).
  if (n > MAX_FORMAT_DECIMALS) return std::nullopt;

  mpz_class scale;
  // The scaled numerator is floored and ties go to even: 1/8 with ".2f" gives floor 12 and
  // remainder 4, twice 4 equals the denominator 8, and 12 is even, so it stays 12.
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(n));
  mpz_class num = q.get_num() * scale, floor, rem;
  mpz_fdiv_qr(floor.get_mpz_t(), rem.get_mpz_t(), num.get_mpz_t(), q.get_den_mpz_t());
  const int half = cmp(mpz_class(rem * 2), q.get_den());
  if (half > 0 || (half == 0 && mpz_odd_p(floor.get_mpz_t()))) ++floor;

  mpz_class mag = abs(floor);
  std::string text(mpz_sizeinbase(mag.get_mpz_t(), 10) + 2, '\0');
  mpz_get_str(text.data(), 10, mag.get_mpz_t());
  text.resize(std::strlen(text.c_str()));
  // Leading zeros leave one digit before the point: 12 with n 2 becomes "012", then "0.12".
  if (text.size() <= n) text.insert(0, n + 1 - text.size(), '0');
  if (n > 0) text.insert(text.size() - n, 1, '.');
  // A negative value that rounds to zero keeps its sign: -1/1000 with ".2f" gives "-0.00".
  if (floor < 0 || (floor == 0 && q < 0)) text.insert(text.begin(), '-');
  return text;
}

PyResult<std::string> format_value(const PyValue& v, std::string_view spec) {
  switch (v.kind()) {
    case Kind::Bool:
      // An empty spec gives the words; any other spec formats the Bool as 1 or 0.
      if (spec.empty()) return std::string(v.as_bool() ? "True" : "False");
      return format_integer_value(small_int(v.as_bool() ? 1 : 0), spec,
                                  [&]() -> PyResult<double> { return v.as_bool() ? 1.0 : 0.0; });
    case Kind::Int:
      return format_integer_value(small_int(v.as_int()), spec,
                                  [&]() -> PyResult<double> { return static_cast<double>(v.as_int()); });
    case Kind::BigInt:
      return format_integer_value(BigMagnitude{v.as_bigint() < 0, v.as_bigint()}, spec,
                                  [&] { return big_to_double(v.as_bigint()); });
    case Kind::Float:
      return format_float(v.as_float(), spec);
    case Kind::Complex:
      // Complex and Fraction values with an empty spec use their str text.
      if (spec.empty()) return value_to_str(v);
      return format_complex(v.real(), v.imag(), spec);
    case Kind::Fraction:
      if (spec.empty()) return value_to_str(v);
      // Only ".Nf" specs get exact decimal text; every other spec formats the nearest double.
      if (std::optional<std::string> exact = format_exact(v.as_fraction(), spec)) return std::move(*exact);
      return format_float(rational_to_double(v.as_fraction()), spec);
    case Kind::Str:
      // Text accepts only the empty spec, as do all the remaining kinds.
      if (spec.empty()) return v.as_str();
      return spec_unsupported(spec);
    default:
      if (spec.empty()) return value_to_str_checked(v);
      return spec_unsupported(spec);
  }
}

}  // namespace veltra
