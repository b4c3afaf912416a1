/*
 * Unit texts such as "kg*m/s^2" or "°C" are read into a Unit: a dimension of exact rational
 * exponents, one per axis, plus a scale and an offset. parse_unit first normalises each character
 * into the fixed buffers of UnitTokens, then encodes them to UTF-8 and splits them into tokens
 * that are views into that buffer. combine_unit_terms and parse_unit_term then descend over the
 * tokens, sharing the position `pos` by reference, so each call resumes where the last stopped. A
 * word is looked up by binary search in the sorted tables, first whole, then among the extra
 * words, then as a prefix plus a prefixable symbol. Exponent arithmetic runs in 128 bits and is
 * narrowed by reduce_ratio, so overflow becomes a failure instead of a wrong exponent.
 */
#include "units/units.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "py/unicode.h"

namespace veltra {
namespace {

// This counts normalised code points, after "²" has grown to "^2". It bounds every stack array of
// UnitTokens.
constexpr size_t MAX_UNIT_CHARS = 60;
constexpr int64_t I64_MAX = std::numeric_limits<int64_t>::max();
constexpr int64_t I64_MIN = std::numeric_limits<int64_t>::min();

// ---------------------------------------------------------------------------
// Exact ratios. Every intermediate is a product or sum of two 64-bit values, which 128 bits hold
// without overflow; only the reduced result is narrowed, and refused when it does not fit.

using Wide = __int128;
using UWide = unsigned __int128;

// Euclid's algorithm. reduce_ratio calls it only with a non-zero numerator and a positive
// denominator, so the result is at least 1.
UWide gcd_wide(UWide a, UWide b) {
  while (b != 0) {
    UWide t = a % b;
    a = b;
    b = t;
  }
  return a;
}

// num/den (den non-zero) in lowest terms with a positive denominator, when it fits in [min_num,
// INT64_MAX] over [1, INT64_MAX].
std::optional<Ratio> reduce_ratio(Wide num, Wide den, int64_t min_num) {
  if (num == 0) return Ratio{0, 1};  // most exponents: skips the 128-bit division
  // The sign moves to the numerator. For example (6, -4) becomes (-6, 4); the gcd is 2, giving
  // -3/2.
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // Denominator 1 skips the division loop, which is the usual case for integer exponents.
  UWide g = den == 1 ? 1 : gcd_wide(num < 0 ? static_cast<UWide>(-num) : static_cast<UWide>(num), static_cast<UWide>(den));
  if (g > 1) {
    num /= static_cast<Wide>(g);
    den /= static_cast<Wide>(g);
  }
  int64_t n, d;
  // Multiplying by 1 with an overflow check works as a checked narrowing from 128 to 64 bits.
  // min_num is -INT64_MAX for exponents, so negating one never overflows; parse_rational passes
  // INT64_MIN.
  if (__builtin_mul_overflow(num, 1, &n) || __builtin_mul_overflow(den, 1, &d) || n < min_num) return std::nullopt;
  return Ratio{n, d};
}

// Exponents of units stay negatable, so that dividing by any unit is representable.
std::optional<Ratio> unit_exponent(Wide num, Wide den) { return reduce_ratio(num, den, -I64_MAX); }

// Each axis is combined over the common denominator x.den*y.den. For example 1/2 + 1/3 gives num =
// 1*3 + 2*1 = 5 and den = 6, so 5/6. Each product fits 127 bits, and their sum or difference still
// fits 128.
template <class Op>
std::optional<Dimension> combine_dimensions(const Dimension& a, const Dimension& b, Op op) {
  Dimension out;
  for (size_t k = 0; k < Dimension::COUNT; ++k) {
    const Ratio& x = a.exps[k];
    const Ratio& y = b.exps[k];
    Wide num = op(Wide{x.num} * y.den, Wide{x.den} * y.num);
    std::optional<Ratio> r = unit_exponent(num, Wide{x.den} * y.den);
    // One axis that does not fit fails the whole dimension.
    if (!r) return std::nullopt;
    out.exps[k] = *r;
  }
  return out;
}

// ---------------------------------------------------------------------------
// Text helpers

// Unicode White_Space, without a table lookup for ASCII.
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// An empty text is not all digits, so "" and a lone sign are refused.
bool all_ascii_digits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Non-negative decimal digits up to `limit`.
std::optional<uint64_t> read_digits(std::string_view s, uint64_t limit) {
  if (!all_ascii_digits(s)) return std::nullopt;
  uint64_t v = 0;
  for (char c : s) {
    // Overflow is caught at each step. "18446744073709551616" fails here rather than wrapping.
    if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, static_cast<uint64_t>(c - '0'), &v))
      return std::nullopt;
  }
  if (v > limit) return std::nullopt;
  return v;
}

// An optional single sign, then ASCII digits, within the signed 64-bit range.
std::optional<int64_t> read_i64(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negative = s[0] == '-';
    s.remove_prefix(1);
  }
  // A negative value may reach 2^63, which 0 - mag turns into INT64_MIN. For example
  // "-9223372036854775808" is accepted, and its positive form is refused.
  std::optional<uint64_t> mag = read_digits(s, negative ? uint64_t{1} << 63 : static_cast<uint64_t>(I64_MAX));
  if (!mag) return std::nullopt;
  return negative ? static_cast<int64_t>(0 - *mag) : static_cast<int64_t>(*mag);
}

// ---------------------------------------------------------------------------
// Tables

struct BaseUnitEntry {
  // Each row holds eight integer exponents, the scale to the base units of the table, and whether
  // a prefix may precede the symbol.
  std::string_view symbol;
  BaseUnit unit;
};

// Sorted by the bytes of the symbol, for binary search.
constexpr BaseUnitEntry BASE_UNITS[] = {
    {"%", {{0, 0, 0, 0, 0, 0, 0, 0}, 0.01, false}},
    {"A", {{0, 0, 0, 1, 0, 0, 0, 0}, 1.0, true}},
    {"C", {{0, 0, 1, 1, 0, 0, 0, 0}, 1.0, true}},
    {"Cal", {{1, 2, -2, 0, 0, 0, 0, 0}, 4184.0, false}},
    {"F", {{-1, -2, 4, 2, 0, 0, 0, 0}, 1.0, true}},
    {"H", {{1, 2, -2, -2, 0, 0, 0, 0}, 1.0, true}},
    {"Hz", {{0, 0, -1, 0, 0, 0, 0, 0}, 1.0, true}},
    {"J", {{1, 2, -2, 0, 0, 0, 0, 0}, 1.0, true}},
    {"K", {{0, 0, 0, 0, 1, 0, 0, 0}, 1.0, true}},
    {"L", {{0, 3, 0, 0, 0, 0, 0, 0}, 0.001, true}},
    {"N", {{1, 1, -2, 0, 0, 0, 0, 0}, 1.0, true}},
    {"Nm", {{1, 2, -2, 0, 0, 0, 0, 0}, 1.0, false}},
    {"Pa", {{1, -1, -2, 0, 0, 0, 0, 0}, 1.0, true}},
    {"S", {{-1, -2, 3, 2, 0, 0, 0, 0}, 1.0, true}},
    {"T", {{1, 0, -2, -1, 0, 0, 0, 0}, 1.0, true}},
    {"V", {{1, 2, -3, -1, 0, 0, 0, 0}, 1.0, true}},
    {"VA", {{1, 2, -3, 0, 0, 0, 0, 0}, 1.0, true}},
    {"VAr", {{1, 2, -3, 0, 0, 0, 0, 0}, 1.0, true}},
    {"W", {{1, 2, -3, 0, 0, 0, 0, 0}, 1.0, true}},
    {"Wb", {{1, 2, -2, -1, 0, 0, 0, 0}, 1.0, true}},
    {"Wh", {{1, 2, -2, 0, 0, 0, 0, 0}, 3600.0, true}},
    {"atm", {{1, -1, -2, 0, 0, 0, 0, 0}, 101325.0, false}},
    {"bar", {{1, -1, -2, 0, 0, 0, 0, 0}, 100000.0, true}},
    {"cal", {{1, 2, -2, 0, 0, 0, 0, 0}, 4.184, true}},
    {"cd", {{0, 0, 0, 0, 0, 0, 1, 0}, 1.0, false}},
    {"day", {{0, 0, 1, 0, 0, 0, 0, 0}, 86400.0, false}},
    {"eV", {{1, 2, -2, 0, 0, 0, 0, 0}, 1.602176634e-19, true}},
    {"ft", {{0, 1, 0, 0, 0, 0, 0, 0}, 0.3048, false}},
    {"g", {{1, 0, 0, 0, 0, 0, 0, 0}, 0.001, true}},
    {"h", {{0, 0, 1, 0, 0, 0, 0, 0}, 3600.0, false}},
    {"hp", {{1, 2, -3, 0, 0, 0, 0, 0}, 745.6998715822702, false}},
    {"hr", {{0, 0, 1, 0, 0, 0, 0, 0}, 3600.0, false}},
    {"kg", {{1, 0, 0, 0, 0, 0, 0, 0}, 1.0, false}},
    {"m", {{0, 1, 0, 0, 0, 0, 0, 0}, 1.0, true}},
    {"mho", {{-1, -2, 3, 2, 0, 0, 0, 0}, 1.0, false}},
    {"mi", {{0, 1, 0, 0, 0, 0, 0, 0}, 1609.344, false}},
    {"min", {{0, 0, 1, 0, 0, 0, 0, 0}, 60.0, false}},
    {"mmHg", {{1, -1, -2, 0, 0, 0, 0, 0}, 133.322387415, false}},
    {"mol", {{0, 0, 0, 0, 0, 1, 0, 0}, 1.0, true}},
    {"mph", {{0, 1, -1, 0, 0, 0, 0, 0}, 0.44704, false}},
    {"ohm", {{1, 2, -3, -2, 0, 0, 0, 0}, 1.0, true}},
    {"rad", {{0, 0, 0, 0, 0, 0, 0, 1}, 1.0, true}},
    {"rpm", {{0, 0, -1, 0, 0, 0, 0, 1}, 0.10471975511965977, false}},
    {"s", {{0, 0, 1, 0, 0, 0, 0, 0}, 1.0, true}},
    {"t", {{1, 0, 0, 0, 0, 0, 0, 0}, 1000.0, false}},
    {"var", {{1, 2, -3, 0, 0, 0, 0, 0}, 1.0, true}},
    {"yd", {{0, 1, 0, 0, 0, 0, 0, 0}, 0.9144, false}},
    {"yr", {{0, 0, 1, 0, 0, 0, 0, 0}, 31557600.0, false}},
    {"\u03A9", {{1, 2, -3, -2, 0, 0, 0, 0}, 1.0, true}},
};
// The build fails when a row is added or removed without this count changing too.
static_assert(std::size(BASE_UNITS) == 49);

// Words read only after the base-unit lookup fails; none takes a prefix.
struct ExtraWord {
  // The index into Dimension::exps that the word sets to 1.
  std::string_view word;
  size_t axis;
  double scale;
  // Added after scaling; non-zero only for the two Celsius words, which then refuse powers and
  // products.
  double offset;
};

// The same axes that the K and rad rows of BASE_UNITS use.
constexpr size_t TEMPERATURE_AXIS = 4;
constexpr size_t ANGLE_AXIS = 7;

constexpr ExtraWord EXTRA_WORDS[] = {
    {"deg", ANGLE_AXIS, 0.017453292519943295, 0.0},
    {"degC", TEMPERATURE_AXIS, 1.0, 273.15},
    {"rev", ANGLE_AXIS, 6.283185307179586, 0.0},
    {"\u00B0", ANGLE_AXIS, 0.017453292519943295, 0.0},
    {"\u00B0C", TEMPERATURE_AXIS, 1.0, 273.15},
};

// find_sorted relies on bytewise order and, for base units, unique symbols. This check makes a
// misordered row fail the build instead of the lookup.
constexpr bool tables_sorted() {
  auto by_symbol = [](const BaseUnitEntry& a, const BaseUnitEntry& b) { return a.symbol < b.symbol; };
  auto by_word = [](const ExtraWord& a, const ExtraWord& b) { return a.word < b.word; };
  return std::is_sorted(std::begin(BASE_UNITS), std::end(BASE_UNITS), by_symbol) &&
         std::adjacent_find(std::begin(BASE_UNITS), std::end(BASE_UNITS), [](const auto& a, const auto& b) {
           return a.symbol == b.symbol;
         }) == std::end(BASE_UNITS) &&
         std::is_sorted(std::begin(EXTRA_WORDS), std::end(EXTRA_WORDS), by_word);
}
static_assert(tables_sorted());

// lower_bound finds the first entry not below the key, and an exact match is then required. "H"
// finds "H", not "Hz"; an absent key gives nullptr.
template <class Entry, size_t N, class Key>
const Entry* find_sorted(const Entry (&table)[N], std::string_view key, Key key_of) {
  const Entry* it = std::lower_bound(std::begin(table), std::end(table), key,
                                     [&](const Entry& e, std::string_view k) { return key_of(e) < k; });
  return it != std::end(table) && key_of(*it) == key ? it : nullptr;
}

// Three spellings of micro (u, the micro sign and Greek mu) all give 1e-6. The whole-symbol lookup
// runs first, so "m" alone is the metre, not a prefix.
std::optional<double> prefix_factor(char32_t c) {
  switch (c) {
    case 'G': return 1e9;
    case 'M': return 1e6;
    case 'k': return 1e3;
    case 'c': return 1e-2;
    case 'm': return 1e-3;
    case 'u':
    case U'\u00B5':
    case U'\u03BC': return 1e-6;
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    case 'f': return 1e-15;
    default: return std::nullopt;
  }
}

// The replacement of a character that unit texts write in another form; empty when it stays.
std::string_view unit_char_replacement(char32_t c) {
  switch (c) {
    case U'\u00B2': return "^2";
    case U'\u00B3': return "^3";
    case U'\u00B7':
    case U'\u22C5': return "*";
    case U'\u2212': return "-";
    default: return {};
  }
}

// Integer exponents become n/1. The scale is passed separately, so a prefix factor can be
// multiplied in.
Unit unit_of_base(const BaseUnit& b, double scale) {
  Unit u;
  for (size_t k = 0; k < Dimension::COUNT; ++k) u.dimension.exps[k] = Ratio{b.exps[k], 1};
  u.scale = scale;
  return u;
}

// Digits are not word characters. "m2" therefore fails in split, while "m^2" and "m²" are read.
bool is_word_char(char32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == U'\u00B0' || c == U'\u00B5' || c == U'\u03A9' ||
         c == U'\u03BC';
}

// ---------------------------------------------------------------------------
// Normalised text and tokens, held on the stack: a unit text has at most 60 characters.

struct UnitTokens {
  // Normalised code points; only the first n are valid.
  char32_t cps[MAX_UNIT_CHARS];
  size_t n = 0;
  // The UTF-8 text of cps. The token views point into it, so they live only as long as this
  // object.
  char utf8[MAX_UNIT_CHARS * 4];
  // The byte offset of each code point, plus one past the last, so that code-point spans map to
  // byte spans.
  uint16_t offsets[MAX_UNIT_CHARS + 1];
  std::string_view tokens[MAX_UNIT_CHARS];
  size_t count = 0;

  // False when the text grows past the limit. A "*" after a lone "*" turns the pair into "^".
  bool push(char32_t c) {
    if (c == '*' && n > 0 && cps[n - 1] == '*') {
      cps[n - 1] = '^';
      return true;
    }
    if (n == MAX_UNIT_CHARS) return false;
    cps[n++] = c;
    return true;
  }

  // Must run before split, which slices utf8 through offsets. At most 60 code points of 4 bytes
  // give 240 bytes, which fits both the buffer and uint16_t.
  void encode() {
    size_t len = 0;
    for (size_t i = 0; i < n; ++i) {
      offsets[i] = static_cast<uint16_t>(len);
      char32_t c = cps[i];
      if (c < 0x80) {
        utf8[len++] = static_cast<char>(c);
      } else if (c < 0x800) {
        utf8[len++] = static_cast<char>(0xC0 | (c >> 6));
        utf8[len++] = static_cast<char>(0x80 | (c & 0x3F));
      } else if (c < 0x10000) {
        utf8[len++] = static_cast<char>(0xE0 | (c >> 12));
        utf8[len++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8[len++] = static_cast<char>(0x80 | (c & 0x3F));
      } else {
        utf8[len++] = static_cast<char>(0xF0 | (c >> 18));
        utf8[len++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8[len++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8[len++] = static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    offsets[n] = static_cast<uint16_t>(len);
  }

  // All three helpers give false past n, so the scanners below stop at the end without further
  // checks.
  bool white_at(size_t i) const { return i < n && is_white_space(cps[i]); }
  bool digit_at(size_t i) const { return i < n && is_ascii_digit(cps[i]); }
  bool char_at(size_t i, char32_t c) const { return i < n && cps[i] == c; }

  size_t skip_white(size_t i) const {
    while (white_at(i)) ++i;
    return i;
  }
  size_t skip_digits(size_t i) const {
    while (digit_at(i)) ++i;
    return i;
  }

  // The end of the exponent token starting with "^" at i, or 0 when it is malformed.
  size_t exponent_end(size_t i) const {
    size_t j = i + 1;
    if (char_at(j, '(')) {
      j = skip_white(j + 1);
      if (char_at(j, '-')) ++j;
      if (!digit_at(j)) return 0;
      j = skip_white(skip_digits(j));
      if (char_at(j, '/')) {
        j = skip_white(j + 1);
        if (!digit_at(j)) return 0;
        j = skip_white(skip_digits(j));
      }
      return char_at(j, ')') ? j + 1 : 0;
    }
    if (char_at(j, '-')) ++j;
    if (!digit_at(j)) return 0;
    j = skip_digits(j);
    if (char_at(j, '.') && digit_at(j + 1)) j = skip_digits(j + 1);
    return j;
  }

  // False when some character cannot begin a token.
  bool split() {
    for (size_t i = 0; i < n;) {
      char32_t c = cps[i];
      if (is_white_space(c)) {
        ++i;
        continue;
      }
      size_t start = i;
      switch (c) {
        case '(':
        case ')':
        case '*':
        case '/':
        case '%': ++i; break;
        // "1" is kept only when it stands alone, as in "1/s". A following letter, number, dot or
        // underscore fails, as in "10" or "1m".
        case '1':
          if (i + 1 < n) {
            char32_t next = cps[i + 1];
            if (is_alphabetic(next) || is_numeric(next) || next == '.' || next == '_') return false;
          }
          ++i;
          break;
        case '^':
          i = exponent_end(i);
          if (i == 0) return false;
          break;
        default:
          if (!is_word_char(c)) return false;
          while (i < n && is_word_char(cps[i])) ++i;
      }
      // Code-point positions become byte positions through offsets.
      tokens[count++] = std::string_view(utf8 + offsets[start], offsets[i] - offsets[start]);
    }
    return true;
  }
};

UnitResult not_a_unit(std::string_view unit_text) { return UnitResult::failure("not a unit: " + std::string(unit_text)); }

UnitResult offset_combined() { return UnitResult::failure("an offset unit cannot be combined with another unit"); }

// The ratio written after "^": outer spaces and parentheses stripped, inner spaces removed.
std::optional<Ratio> exponent_ratio(std::string_view token) {
  std::string_view body = token.substr(1);
  auto strippable = [](char c) { return c == ' ' || c == '(' || c == ')'; };
  while (!body.empty() && strippable(body.front())) body.remove_prefix(1);
  while (!body.empty() && strippable(body.back())) body.remove_suffix(1);
  char buf[MAX_UNIT_CHARS * 4];
  // The body is never longer than the UTF-8 buffer it came from, so this bound holds for any
  // token.
  if (body.size() > sizeof buf) return std::nullopt;
  size_t len = 0;
  for (char c : body)
    if (c != ' ') buf[len++] = c;
  return parse_rational(std::string_view(buf, len));
}

// A word token (or "%"): whole symbol, then the extra words, then prefix and prefixable symbol.
UnitResult word_unit(std::string_view word) {
  if (std::optional<BaseUnit> b = base_unit(word)) return unit_of_base(*b, b->scale);
  if (const ExtraWord* e = find_sorted(EXTRA_WORDS, word, [](const ExtraWord& x) { return x.word; })) {
    Unit u;
    u.dimension.exps[e->axis] = Ratio{1, 1};
    u.scale = e->scale;
    u.offset = e->offset;
    return u;
  }
  DecodedChar first = decode_utf8(word);
  // A prefix needs at least one more character after it. A word that does not decode gives len 0
  // and skips this branch.
  if (first.len != 0 && first.len < word.size()) {
    std::optional<double> factor = prefix_factor(first.c);
    // Prefixes apply only to prefixable symbols. "ms" is 1e-3 s, but "kkg" is unknown because "kg"
    // is not prefixable, and "mg" scales 1e-3 by 0.001 to 1e-6.
    std::optional<BaseUnit> b = factor ? base_unit(word.substr(first.len)) : std::nullopt;
    if (b && b->prefixable) return unit_of_base(*b, *factor * b->scale);
  }
  return UnitResult::failure("unknown unit: " + std::string(word));
}

}  // namespace

// ---------------------------------------------------------------------------

std::optional<Dimension> add_dimensions(const Dimension& a, const Dimension& b) {
  // Multiplying units adds their exponents axis by axis; dividing subtracts them.
  return combine_dimensions(a, b, [](Wide x, Wide y) { return x + y; });
}

std::optional<Dimension> subtract_dimensions(const Dimension& a, const Dimension& b) {
  return combine_dimensions(a, b, [](Wide x, Wide y) { return x - y; });
}

// Each exponent is multiplied by r and reduced. For example 2/3 times 3/2 gives 6/6, then 1/1.
std::optional<Dimension> scale_dimension(const Dimension& d, Ratio r) {
  if (r.den == 0) return std::nullopt;
  Dimension out;
  for (size_t k = 0; k < Dimension::COUNT; ++k) {
    const Ratio& x = d.exps[k];
    std::optional<Ratio> e = unit_exponent(Wide{x.num} * r.num, Wide{x.den} * r.den);
    if (!e) return std::nullopt;
    out.exps[k] = *e;
  }
  return out;
}

// An exact lookup only; prefixes are handled in word_unit.
std::optional<BaseUnit> base_unit(std::string_view symbol) {
  const BaseUnitEntry* e = find_sorted(BASE_UNITS, symbol, [](const BaseUnitEntry& x) { return x.symbol; });
  if (!e) return std::nullopt;
  return e->unit;
}

// The slash form is tried first, so "1.5/2" fails: read_i64 does not take a dot. Both sides may
// carry signs, so "-3/-4" reduces to 3/4.
std::optional<Ratio> parse_rational(std::string_view text) {
  text = trim_white_space(text);
  if (size_t slash = text.find('/'); slash != std::string_view::npos) {
    std::optional<int64_t> num = read_i64(trim_white_space(text.substr(0, slash)));
    std::optional<int64_t> den = read_i64(trim_white_space(text.substr(slash + 1)));
    if (!num || !den || *den == 0) return std::nullopt;
    return reduce_ratio(*num, *den, I64_MIN);
  }
  if (size_t dot = text.find('.'); dot != std::string_view::npos) {
    // The sign comes from the text. For "-0.25", whole is "0" and fraction is "25", so v = 25 and
    // den = 100, giving -1/4. ".5" gives 1/2 and "5." gives 5/1.
    bool negative = text.starts_with('-');
    std::string_view whole = text.substr(0, dot);
    if (!whole.empty() && (whole[0] == '+' || whole[0] == '-')) whole.remove_prefix(1);
    std::string_view fraction = text.substr(dot + 1);
    // 10^18 is the largest power of ten a 64-bit denominator holds.
    if (fraction.size() > 18 || (whole.empty() && fraction.empty())) return std::nullopt;
    if ((!whole.empty() && !all_ascii_digits(whole)) || (!fraction.empty() && !all_ascii_digits(fraction)))
      return std::nullopt;
    uint64_t v = 0;
    // The digits of both parts form one integer, so "1.5" gives 15 over 10, which reduces to 3/2.
    for (std::string_view part : {whole, fraction})
      for (char c : part)
        if (__builtin_mul_overflow(v, 10u, &v) || __builtin_add_overflow(v, static_cast<uint64_t>(c - '0'), &v) ||
            v > static_cast<uint64_t>(I64_MAX))
          return std::nullopt;
    int64_t den = 1;
    // Up to 18 fraction digits, so den is at most 10^18 and fits.
    for (size_t k = 0; k < fraction.size(); ++k) den *= 10;
    int64_t num = static_cast<int64_t>(v);
    return reduce_ratio(negative ? -num : num, den, I64_MIN);
  }
  std::optional<int64_t> n = read_i64(text);
  if (!n) return std::nullopt;
  return Ratio{*n, 1};
}

// The replacement when there is one, otherwise the character as its own UTF-8.
std::string normalize_unit_char(char32_t c) {
  std::string_view r = unit_char_replacement(c);
  if (!r.empty()) return std::string(r);
  std::string out;
  append_code_point(out, c);
  return out;
}

// The overall order is normalise, encode, split into tokens, then parse the terms.
UnitResult parse_unit(std::string_view text) {
  // Normalising never makes or removes white space, so trimming first gives the same text.
  std::string_view body = trim_white_space(text);
  UnitTokens t;
  for (size_t i = 0; i < body.size();) {
    DecodedChar d = decode_utf8(body.substr(i));
    // A byte that does not decode becomes U+FFFD and is skipped alone. split then rejects it as
    // "not a unit".
    char32_t c = d.len == 0 ? U'\uFFFD' : d.c;
    i += d.len == 0 ? 1 : d.len;
    bool fits = true;
    if (std::string_view r = unit_char_replacement(c); !r.empty()) {
      for (char rc : r) fits = fits && t.push(static_cast<char32_t>(rc));
    } else {
      fits = t.push(c);
    }
    // A replacement may overflow partway; any failed push refuses the whole text.
    if (!fits) return UnitResult::failure("empty or oversized unit");
  }
  if (t.n == 0) return UnitResult::failure("empty or oversized unit");
  t.encode();
  if (!t.split()) return not_a_unit(text);

  std::span<const std::string_view> tokens(t.tokens, t.count);
  size_t pos = 0;
  UnitResult r = combine_unit_terms(tokens, pos, text);
  // Tokens left over mean the terms stopped early. "m s" stops after "m", and "m)" stops at ")".
  if (r.ok() && pos != tokens.size()) return not_a_unit(text);
  return r;
}

// Terms fold from left to right, so "J/kg/K" is (J/kg)/K. A lone offset unit passes, because the
// loop never runs.
UnitResult combine_unit_terms(std::span<const std::string_view> tokens, size_t& pos, std::string_view unit_text) {
  UnitResult first = parse_unit_term(tokens, pos, unit_text);
  if (!first.ok()) return first;
  Unit acc = first.unit();
  while (pos < tokens.size() && (tokens[pos] == "*" || tokens[pos] == "/")) {
    bool divide = tokens[pos] == "/";
    ++pos;
    UnitResult next = parse_unit_term(tokens, pos, unit_text);
    if (!next.ok()) return next;
    const Unit& term = next.unit();
    // Any offset on either side refuses the product, even "degC/1".
    if (acc.offset != 0.0 || term.offset != 0.0) return offset_combined();
    std::optional<Dimension> d =
        divide ? subtract_dimensions(acc.dimension, term.dimension) : add_dimensions(acc.dimension, term.dimension);
    if (!d) return not_a_unit(unit_text);
    acc.dimension = *d;
    acc.scale = divide ? acc.scale / term.scale : acc.scale * term.scale;
    acc.offset = 0.0;
  }
  return acc;
}

// A term is "1", a parenthesised group or a word, followed by at most one exponent. A second "^"
// is left unread, so "m^2^3" fails in parse_unit.
UnitResult parse_unit_term(std::span<const std::string_view> tokens, size_t& pos, std::string_view unit_text) {
  if (pos >= tokens.size()) return not_a_unit(unit_text);
  std::string_view tok = tokens[pos++];
  Unit unit;
  if (tok == "1") {
    // the dimensionless unit, as constructed
  } else if (tok == "(") {
    UnitResult group = combine_unit_terms(tokens, pos, unit_text);
    if (!group.ok()) return group;
    // The group stopped at something other than ")", or at the end of the tokens.
    if (pos >= tokens.size() || tokens[pos] != ")") return UnitResult::failure("unbalanced parenthesis");
    ++pos;
    unit = group.unit();
  } else if (tok.empty() || tok[0] == ')' || tok[0] == '*' || tok[0] == '/' || tok[0] == '^') {
    return not_a_unit(unit_text);
  } else {
    UnitResult word = word_unit(tok);
    if (!word.ok()) return word;
    unit = word.unit();
  }

  if (pos < tokens.size() && tokens[pos].starts_with('^')) {
    std::optional<Ratio> e = exponent_ratio(tokens[pos]);
    if (!e) return not_a_unit(unit_text);
    ++pos;
    // The exponent is taken before this check, but the failure ends the whole parse anyway.
    if (unit.offset != 0.0) return UnitResult::failure("an offset unit cannot be raised to a power");
    std::optional<Dimension> d = scale_dimension(unit.dimension, *e);
    if (!d) return not_a_unit(unit_text);
    unit.dimension = *d;
    // The scale is raised by the exponent as a double. "km^2" gives 1e3^2 = 1e6, and "(m/s)^2"
    // squares both the scale and the exponents.
    unit.scale = std::pow(unit.scale, static_cast<double>(e->num) / static_cast<double>(e->den));
    unit.offset = 0.0;
  }
  return unit;
}

}  // namespace veltra
