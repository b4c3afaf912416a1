// The question generator: values drawn from the worked examples and checked by compute, written
// in the spellings engineers use, inside sentences of many shapes. Every question draws from its
// own generator, seeded by the capability key, the seed, its family and its number, so the set
// does not change when another capability is added. The families come one after the other: a
// later one adds spellings and shapes without changing one draw of an earlier one, so that the
// reviewed replies to the earlier questions stay as they were.
#include "question_generator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>

#include "lib/json.h"
#include "units/units.h"

namespace veltra {
namespace {

// ---------------------------------------------------------------------------------------------
// Drawing

// The draws of one question. A question's family says which spellings and shapes it may use: the
// first family keeps the set that the reviewed files were first written from, later families add
// to it without changing one draw of an earlier family.
class Draw {
 public:
  Draw(uint64_t seed, int family) : state_(seed), family_(family) {}
  int family() const { return family_; }
  uint64_t next() {
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
  }
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }
  bool chance(unsigned percent) { return below(100) < percent; }
  template <class T>
  const T& pick(const std::vector<T>& items) {
    return items[below(items.size())];
  }

 private:
  uint64_t state_;
  int family_;
};


// ---------------------------------------------------------------------------------------------
// Decimals: a meant value is chosen as decimal digits, so that every spelling of it (a prefix,
// a power of ten, grouped digits) is exact and the meant SI value is the one the text states.

struct Decimal {
  bool negative = false;
  uint64_t digits = 0;  // no trailing zeros, except for zero itself
  int exponent = 0;     // value = digits x 10^exponent
};

constexpr uint64_t DIGITS_LIMIT = 100000000000000000ULL;  // 1e17: 17 significant digits at most

int digit_count(uint64_t d) {
  int n = 1;
  while (d >= 10) {
    d /= 10;
    ++n;
  }
  return n;
}

Decimal normalized(Decimal d) {
  if (d.digits == 0) return {};
  while (d.digits % 10 == 0) {
    d.digits /= 10;
    ++d.exponent;
  }
  return d;
}

std::optional<Decimal> parse_decimal(std::string_view text) {
  Decimal d;
  size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) d.negative = text[i++] == '-';
  bool any = false, point = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (d.digits >= DIGITS_LIMIT) {
        if (!point) ++d.exponent;
        continue;
      }
      d.digits = d.digits * 10 + static_cast<uint64_t>(c - '0');
      if (point) --d.exponent;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any) return std::nullopt;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) minus = text[i++] == '-';
    int e = 0;
    auto [end, ec] = std::from_chars(text.data() + i, text.data() + text.size(), e);
    if (ec != std::errc() || end == text.data() + i) return std::nullopt;
    i = static_cast<size_t>(end - text.data());
    d.exponent += minus ? -e : e;
  }
  if (i != text.size()) return std::nullopt;
  return normalized(d);
}

bool is_zero(const Decimal& d) { return d.digits == 0; }

// The order of magnitude of the leading digit: 1 for 12, -3 for 0.0047.
int leading_order(const Decimal& d) { return digit_count(d.digits) - 1 + d.exponent; }

Decimal shifted(Decimal d, int power) {
  if (!is_zero(d)) d.exponent += power;
  return d;
}

Decimal negated(Decimal d) {
  if (!is_zero(d)) d.negative = !d.negative;
  return d;
}

// Rounded to at most 15 significant digits, so that products stay exact decimals of few digits.
Decimal fitted(bool negative, unsigned __int128 digits, int exponent) {
  constexpr uint64_t LIMIT = 1000000000000000ULL;
  unsigned last = 0;
  while (digits >= LIMIT) {
    last = static_cast<unsigned>(digits % 10);
    digits /= 10;
    ++exponent;
  }
  if (last >= 5 && ++digits >= LIMIT) {  // 999...9 rounded up gains a digit
    digits /= 10;
    ++exponent;
  }
  return normalized({negative, static_cast<uint64_t>(digits), exponent});
}

Decimal times(const Decimal& a, const Decimal& b) {
  if (is_zero(a) || is_zero(b)) return {};
  return fitted(a.negative != b.negative, static_cast<unsigned __int128>(a.digits) * b.digits, a.exponent + b.exponent);
}

Decimal plus(const Decimal& a, const Decimal& b) {
  if (is_zero(a)) return b;
  if (is_zero(b)) return a;
  const int e = std::min(a.exponent, b.exponent);
  auto scaled = [&](const Decimal& d) {
    __int128 m = d.digits;
    for (int i = e; i < d.exponent; ++i) m *= 10;
    return d.negative ? -m : m;
  };
  const __int128 sum = scaled(a) + scaled(b);
  if (sum == 0) return {};
  return fitted(sum < 0, static_cast<unsigned __int128>(sum < 0 ? -sum : sum), e);
}

std::string digit_text(uint64_t digits) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, digits);
  return std::string(buf, end);
}

std::string int_text(long long v) {
  char buf[24];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, end);
}

// The shortest text that reads back as the same double.
std::string double_text(double x) {
  char buf[40];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, end);
}

double to_double(const Decimal& d) {
  const std::string text = (d.negative ? "-" : "") + digit_text(d.digits) + "e" + int_text(d.exponent);
  double x = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), x);
  return x;
}

Decimal rounded_decimal(double x, int significant) {
  char buf[48];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, significant - 1);
  return parse_decimal(std::string_view(buf, static_cast<size_t>(end - buf))).value_or(Decimal{});
}

bool is_integral(const Decimal& d) { return is_zero(d) || d.exponent >= 0; }

std::string plain_text(const Decimal& d) {
  if (is_zero(d)) return "0";
  std::string s = digit_text(d.digits);
  if (d.exponent >= 0) {
    s.append(static_cast<size_t>(d.exponent), '0');
  } else {
    const int point = static_cast<int>(s.size()) + d.exponent;
    if (point > 0) s.insert(static_cast<size_t>(point), ".");
    else s = "0." + std::string(static_cast<size_t>(-point), '0') + s;
  }
  return (d.negative ? "-" : "") + s;
}

// ---------------------------------------------------------------------------------------------
// Number spellings

enum class NumberForm {
  Plain,           // 4700, 0.0047
  TrailingZero,    // 5.0
  Exponent,        // 4.7e3
  ExponentUpper,   // 4.7E3
  ExponentPadded,  // 4.7e+03
  Engineering,     // 47e-9: the exponent a multiple of three
  Times,           // 4.7×10^3
  TimesX,          // 4.7x10^3
  TimesSpaced,     // 4.7 × 10^3
  TimesStar,       // 4.7*10^3
  PowerOfTen,      // 10^3, for a leading 1 only
  Grouped,         // 47,000
  GroupedBlank,    // 47 000
  TimesDot,        // 4.7·10^3
  TimesRaised,     // 4.7×10³
  PowerRaised,     // 10⁻⁶, for a leading 1 only
  TimesBracketed,  // 4.7×10^(-6)
  LeadingPoint,    // .47
};

// The exponent in superscript digits: "⁻⁶".
std::string raised(std::string_view digits) {
  static const char* const DIGITS[] = {"⁰", "¹", "²", "³", "⁴", "⁵", "⁶", "⁷", "⁸", "⁹"};
  std::string out;
  for (char c : digits) out += c == '-' ? "⁻" : DIGITS[c - '0'];
  return out;
}

std::string mantissa_text(const Decimal& d) {
  std::string s = digit_text(d.digits);
  if (s.size() > 1) s.insert(1, ".");
  return (d.negative ? "-" : "") + s;
}

std::string grouped_text(const Decimal& d, char separator) {
  std::string s = plain_text(d);
  const size_t start = d.negative ? 1 : 0;
  for (size_t at = s.size(); at > start + 3; at -= 3) s.insert(at - 3, 1, separator);
  return s;
}

std::string number_text(const Decimal& d, NumberForm form) {
  const int order = is_zero(d) ? 0 : leading_order(d);
  switch (form) {
    case NumberForm::Plain:
      return plain_text(d);
    case NumberForm::TrailingZero:
      return plain_text(d) + (is_integral(d) ? ".0" : "0");
    case NumberForm::Exponent:
      return mantissa_text(d) + "e" + int_text(order);
    case NumberForm::ExponentUpper:
      return mantissa_text(d) + "E" + int_text(order);
    case NumberForm::ExponentPadded: {
      const std::string e = int_text(order < 0 ? -order : order);
      return mantissa_text(d) + "e" + (order < 0 ? "-" : "+") + (e.size() < 2 ? "0" : "") + e;
    }
    case NumberForm::Engineering: {
      const int e3 = order >= 0 ? order / 3 * 3 : -((-order + 2) / 3 * 3);
      return plain_text(shifted(d, -e3)) + "e" + int_text(e3);
    }
    case NumberForm::Times:
      return mantissa_text(d) + "×10^" + int_text(order);
    case NumberForm::TimesX:
      return mantissa_text(d) + "x10^" + int_text(order);
    case NumberForm::TimesSpaced:
      return mantissa_text(d) + " × 10^" + int_text(order);
    case NumberForm::TimesStar:
      return mantissa_text(d) + "*10^" + int_text(order);
    case NumberForm::PowerOfTen:
      return "10^" + int_text(order);
    case NumberForm::Grouped:
      return grouped_text(d, ',');
    case NumberForm::GroupedBlank:
      return grouped_text(d, ' ');
    case NumberForm::TimesDot:
      return mantissa_text(d) + "·10^" + int_text(order);
    case NumberForm::TimesRaised:
      return mantissa_text(d) + "×10" + raised(int_text(order));
    case NumberForm::PowerRaised:
      return "10" + raised(int_text(order));
    case NumberForm::TimesBracketed:
      return mantissa_text(d) + "×10^(" + int_text(order) + ")";
    case NumberForm::LeadingPoint: {
      std::string t = plain_text(d);
      if (size_t zero = t.find("0."); zero != std::string::npos && zero <= 1) t.erase(zero, 1);
      return t;
    }
  }
  return plain_text(d);
}

// The forms that write d readably: plain when it is short, a power of ten only for a leading 1,
// digit groups only for whole numbers of four digits or more.
std::vector<NumberForm> number_forms(const Decimal& d, int family) {
  std::vector<NumberForm> forms;
  const bool short_plain = plain_text(d).size() <= 10;
  if (short_plain) forms.insert(forms.end(), 6, NumberForm::Plain);
  if (is_zero(d)) return forms;
  if (short_plain && std::abs(leading_order(d)) <= 3 && digit_count(d.digits) <= 3) forms.push_back(NumberForm::TrailingZero);
  for (NumberForm f : {NumberForm::Exponent, NumberForm::ExponentUpper, NumberForm::ExponentPadded,
                       NumberForm::Engineering, NumberForm::Times, NumberForm::TimesX, NumberForm::TimesSpaced,
                       NumberForm::TimesStar})
    forms.push_back(f);
  if (!short_plain) forms.insert(forms.end(), 3, NumberForm::Exponent);
  if (d.digits == 1 && !d.negative && d.exponent != 0) forms.push_back(NumberForm::PowerOfTen);
  if (is_integral(d) && leading_order(d) >= 3 && leading_order(d) <= 9) {
    forms.push_back(NumberForm::Grouped);
    forms.push_back(NumberForm::GroupedBlank);
  }
  if (family >= 1) {
    forms.insert(forms.end(), {NumberForm::TimesDot, NumberForm::TimesRaised, NumberForm::TimesBracketed});
    if (d.digits == 1 && !d.negative && d.exponent != 0) forms.push_back(NumberForm::PowerRaised);
    if (short_plain && leading_order(d) < 0) forms.push_back(NumberForm::LeadingPoint);
  }
  return forms;
}

bool plain_form(NumberForm f) { return f == NumberForm::Plain || f == NumberForm::TrailingZero; }

// ---------------------------------------------------------------------------------------------
// Unit spellings: how engineers write each SI unit of the pack's kinds, with or without a prefix.

enum class Join { Either, Apart, Attached };

struct UnitSpelling {
  std::string_view si;    // the kind's unit as the pack names it
  std::string_view text;  // as written
  int power = 0;          // the written number is the SI value over 10^power
  Join join = Join::Either;
  int family = 0;
};

constexpr UnitSpelling UNIT_SPELLINGS[] = {
    {"ohm", "ohm"}, {"ohm", "Ω"}, {"ohm", "ohms", 0, Join::Apart}, {"ohm", "kohm", 3}, {"ohm", "kΩ", 3},
    {"ohm", "kilohms", 3, Join::Apart}, {"ohm", "k", 3, Join::Attached}, {"ohm", "MΩ", 6}, {"ohm", "Mohm", 6},
    {"ohm", "megohms", 6, Join::Apart},
    {"F", "F"}, {"F", "mF", -3}, {"F", "uF", -6}, {"F", "µF", -6}, {"F", "μF", -6}, {"F", "nF", -9},
    {"F", "pF", -12}, {"F", "fF", -15}, {"F", "microfarads", -6, Join::Apart}, {"F", "nanofarads", -9, Join::Apart},
    {"F", "picofarads", -12, Join::Apart},
    {"H", "H"}, {"H", "mH", -3}, {"H", "uH", -6}, {"H", "µH", -6}, {"H", "nH", -9}, {"H", "henries", 0, Join::Apart},
    {"H", "millihenries", -3, Join::Apart},
    {"V", "V"}, {"V", "mV", -3}, {"V", "µV", -6}, {"V", "uV", -6}, {"V", "kV", 3}, {"V", "volts", 0, Join::Apart},
    {"V", "millivolts", -3, Join::Apart},
    {"A", "A"}, {"A", "mA", -3}, {"A", "µA", -6}, {"A", "uA", -6}, {"A", "nA", -9}, {"A", "pA", -12},
    {"A", "amps", 0, Join::Apart}, {"A", "milliamps", -3, Join::Apart}, {"A", "microamps", -6, Join::Apart},
    {"Hz", "Hz"}, {"Hz", "kHz", 3}, {"Hz", "MHz", 6}, {"Hz", "GHz", 9}, {"Hz", "hertz", 0, Join::Apart},
    {"Hz", "kilohertz", 3, Join::Apart}, {"Hz", "megahertz", 6, Join::Apart},
    {"s", "s"}, {"s", "ms", -3}, {"s", "µs", -6}, {"s", "us", -6}, {"s", "ns", -9}, {"s", "ps", -12},
    {"s", "fs", -15}, {"s", "seconds", 0, Join::Apart}, {"s", "milliseconds", -3, Join::Apart},
    {"s", "microseconds", -6, Join::Apart}, {"s", "nanoseconds", -9, Join::Apart}, {"s", "sec", 0, Join::Apart},
    {"W", "W"}, {"W", "mW", -3}, {"W", "kW", 3}, {"W", "watts", 0, Join::Apart}, {"W", "milliwatts", -3, Join::Apart},
    {"S", "S"}, {"S", "mS", -3}, {"S", "µS", -6}, {"S", "uS", -6}, {"S", "A/V"}, {"S", "mA/V", -3},
    {"S", "siemens", 0, Join::Apart}, {"S", "millisiemens", -3, Join::Apart},
    {"K", "K"}, {"K", "kelvin", 0, Join::Apart},
    {"K/W", "K/W"}, {"K/W", "°C/W"}, {"K/W", "degC/W", 0, Join::Apart},
    {"A/V^2", "A/V^2"}, {"A/V^2", "mA/V^2", -3}, {"A/V^2", "µA/V^2", -6}, {"A/V^2", "uA/V^2", -6},
    {"A/V^2", "A/V²"}, {"A/V^2", "mA/V²", -3},
    {"1/m^3", "1/m^3", 0, Join::Apart}, {"1/m^3", "m^-3"}, {"1/m^3", "cm^-3", 6}, {"1/m^3", "/cm^3", 6},
    {"1/m^3", "1/cm^3", 6, Join::Apart}, {"1/m^3", "cm⁻³", 6}, {"1/m^3", "per cm^3", 6, Join::Apart},
    {"m^2/(V*s)", "m^2/(V*s)"}, {"m^2/(V*s)", "m²/(V·s)"}, {"m^2/(V*s)", "cm^2/(V*s)", -4},
    {"m^2/(V*s)", "cm^2/V/s", -4}, {"m^2/(V*s)", "cm^2/(V s)", -4}, {"m^2/(V*s)", "cm²/(V·s)", -4},
    {"m^2/(V*s)", "cm^2/Vs", -4},
    {"J", "J"}, {"J", "aJ", -18}, {"J", "zJ", -21},
    {"m", "m"}, {"m", "mm", -3}, {"m", "cm", -2}, {"m", "µm", -6}, {"m", "um", -6},
    {"m^2", "m^2"}, {"m^2", "m²"}, {"m^2", "mm^2", -6}, {"m^2", "cm^2", -4}, {"m^2", "µm^2", -12},
    {"m^2", "um^2", -12},
    {"V/s", "V/s"}, {"V/s", "V/µs", 6}, {"V/s", "V/us", 6}, {"V/s", "V/ms", 3}, {"V/s", "kV/s", 3},
    {"V/s", "MV/s", 6}, {"V/s", "V/ns", 9},
    {"1/V", "1/V", 0, Join::Apart}, {"1/V", "V^-1"}, {"1/V", "/V"}, {"1/V", "1/kV", -3, Join::Apart},
    // The second family: capitals, the ohm sign, schematic shorthand, older and longer words.
    {"ohm", "Ohm", 0, Join::Either, 1}, {"ohm", "kOhm", 3, Join::Either, 1}, {"ohm", "MOhm", 6, Join::Either, 1},
    {"ohm", "Ω", 0, Join::Either, 1}, {"ohm", "kΩ", 3, Join::Either, 1},
    {"F", "n", -9, Join::Attached, 1}, {"F", "p", -12, Join::Attached, 1}, {"F", "u", -6, Join::Attached, 1},
    {"H", "μH", -6, Join::Either, 1},
    {"V", "volt", 0, Join::Apart, 1}, {"V", "μV", -6, Join::Either, 1},
    {"A", "μA", -6, Join::Either, 1}, {"A", "amperes", 0, Join::Apart, 1}, {"A", "milliamperes", -3, Join::Apart, 1},
    {"Hz", "KHz", 3, Join::Either, 1}, {"Hz", "Hertz", 0, Join::Apart, 1},
    {"s", "μs", -6, Join::Either, 1}, {"s", "msec", -3, Join::Apart, 1}, {"s", "usec", -6, Join::Apart, 1},
    {"s", "nsec", -9, Join::Apart, 1},
    {"S", "mho", 0, Join::Apart, 1}, {"S", "mmho", -3, Join::Apart, 1},
    {"1/m^3", "cm-3", 6, Join::Either, 1}, {"1/m^3", "/cm³", 6, Join::Either, 1},
    {"m^2/(V*s)", "cm^2/(V·s)", -4, Join::Either, 1}, {"m^2/(V*s)", "cm2/Vs", -4, Join::Either, 1},
    {"V/s", "V/μs", 6, Join::Either, 1},
    {"1/V", "V⁻¹", 0, Join::Either, 1},
    {"A/V^2", "µA/V²", -6, Join::Either, 1},
    // The third family: the prefix apart from its unit, "10 k ohm", "10k ohm".
    {"ohm", "k ohm", 3, Join::Either, 2}, {"ohm", "k Ω", 3, Join::Either, 2}, {"ohm", "M Ω", 6, Join::Apart, 2},
    {"F", "n F", -9, Join::Apart, 2}, {"F", "µ F", -6, Join::Apart, 2}, {"Hz", "k Hz", 3, Join::Apart, 2},
    {"Hz", "M Hz", 6, Join::Apart, 2},
};

// Spellings whose scale is no power of ten or which shift the zero: the written number is
// rounded in them and the meant value is what the rounded text states.
struct OddSpelling {
  std::string_view si;
  std::string_view text;
  double scale;        // SI value of one written unit
  std::string_view offset;  // SI value of a written zero
  Join join = Join::Either;
  int family = 0;
};

constexpr OddSpelling ODD_SPELLINGS[] = {
    {"K", "°C", 1.0, "273.15"},
    {"K", "degC", 1.0, "273.15", Join::Apart},
    {"K", "degrees Celsius", 1.0, "273.15", Join::Apart},
    {"J", "eV", 1.602176634e-19, "0"},
    {"J", "meV", 1.602176634e-22, "0", Join::Apart},
    {"K", "℃", 1.0, "273.15", Join::Either, 1},
    {"K", "deg C", 1.0, "273.15", Join::Apart, 1},
};

std::vector<const UnitSpelling*> spellings_of(std::string_view si, int family) {
  std::vector<const UnitSpelling*> out;
  for (const UnitSpelling& s : UNIT_SPELLINGS)
    if (s.si == si && s.family <= family) out.push_back(&s);
  return out;
}

// ---------------------------------------------------------------------------------------------
// What an input's declaration says about how its value may be written.

enum class Measure { None, Peak, Rms };

struct Qualifier {
  std::string_view text;
  bool fused;  // written onto the unit ("Vrms")
  int family = 0;
};

const std::vector<Qualifier> PEAK_QUALIFIERS = {{"peak", false}, {"pk", false}, {"(peak)", false}, {"pk", true},
                                               {"(pk)", false, 1}, {"peak value", false, 1}};
const std::vector<Qualifier> RMS_QUALIFIERS = {
    {"rms", false},  {"RMS", false}, {"r.m.s.", false},   {"(rms)", false}, {"r.m.s", false},
    {"AC rms", false}, {"eff", false}, {"effective", false}, {"rms", true},   {"eff", true},
    {"root mean square", false, 1}, {"RMS", true, 1}, {"(RMS)", false, 1}};
const std::vector<Qualifier> PEAK_TO_PEAK_QUALIFIERS = {
    {"p-p", false},  {"pp", false},      {"p.p.", false},          {"pk-pk", false}, {"pk to pk", false},
    {"pkpk", false}, {"pk2pk", false},   {"peak-to-peak", false},  {"peak to peak", false},
    {"pp", true},    {"p-p", true},
    {"(p-p)", false, 1}, {"peak-peak", false, 1}, {"P-P", false, 1}, {"PP", true, 1}};

struct InputPlan {
  const InputSpec* spec = nullptr;
  const QuantityKind* kind = nullptr;  // none for a plain number
  std::string phrase;                  // meaning words that name this input alone, or empty
  Measure measure = Measure::None;
  bool sinusoid_measure = false;  // a peak voltage or current: rms and peak-to-peak values convert
  std::string meaning_unit;       // a plain number's unit named by its meaning ("dB", "V/rad")
  bool gain = false;              // a plain gain: V/V, dB and V/mV spellings
  bool current_gain = false;
  bool fraction = false;  // a factor or fraction: %, ppm and mV/V spellings
  bool bits = false;      // a count of bits
  bool code = false;      // a converter code: written in other bases too
  std::string counted;    // what a count counts ("LEDs" of "number of LEDs in series")
  std::optional<Decimal> example;
  std::vector<std::string> synonyms;  // vocabulary phrases that name the input as its meaning does
};

bool is_word_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::vector<std::string> words_of(std::string_view s) {
  std::vector<std::string> out;
  std::string w;
  for (char c : s) {
    if (is_word_char(c) || (c & 0x80)) {
      w += c;
    } else if (!w.empty()) {
      out.push_back(lower(w));
      w.clear();
    }
  }
  if (!w.empty()) out.push_back(lower(w));
  return out;
}

bool has_word(std::string_view text, std::string_view word) {
  const std::vector<std::string> ws = words_of(text);
  return std::find(ws.begin(), ws.end(), lower(word)) != ws.end();
}

std::string trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return std::string(s);
}

// A meaning's naming words: parenthesised asides dropped, cut before a comma, colon or " in "
// (a unit), leading articles dropped, blanks collapsed.
std::string naming_words(std::string_view meaning) {
  std::string s;
  int depth = 0;
  for (char c : meaning) {
    if (c == '(') ++depth;
    else if (c == ')') depth = std::max(0, depth - 1);
    else if (depth == 0) s += c;
  }
  if (size_t cut = s.find_first_of(",:;"); cut != std::string::npos) s.erase(cut);
  if (size_t cut = s.find(" in "); cut != std::string::npos) s.erase(cut);
  std::string collapsed;
  for (char c : s)
    if (!(c == ' ' && (collapsed.empty() || collapsed.back() == ' '))) collapsed += c;
  s = trimmed(collapsed);
  for (std::string_view article : {"the ", "a ", "an "})
    if (lower(s).starts_with(article)) s.erase(0, article.size());
  return s;
}

bool has_digit(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Whether the words of a occur as a run inside the words of b.
bool word_run_inside(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.empty() || a.size() > b.size()) return false;
  for (size_t i = 0; i + a.size() <= b.size(); ++i)
    if (std::equal(a.begin(), a.end(), b.begin() + static_cast<std::ptrdiff_t>(i))) return true;
  return false;
}

// The text after " in " in a meaning, up to a comma or parenthesis: the unit a plain number is in.
std::string meaning_unit_of(std::string_view meaning) {
  const size_t at = meaning.find(" in ");
  if (at == std::string_view::npos) return "";
  std::string_view rest = meaning.substr(at + 4);
  if (size_t end = rest.find_first_of(",;"); end != std::string_view::npos) rest = rest.substr(0, end);
  return trimmed(rest);
}

std::vector<InputPlan> plan_inputs(const Model& model, const Procedure& p, const WorkedExample* example) {
  std::vector<InputPlan> plans;
  for (const InputSpec& spec : p.inputs) {
    InputPlan plan;
    plan.spec = &spec;
    plan.kind = spec.kind == "number" ? nullptr : find_kind(model, spec.kind);
    const std::string meaning = lower(spec.meaning);
    if (has_word(meaning, "rms")) plan.measure = Measure::Rms;
    else if (has_word(meaning, "peak") && meaning.find("peak-to-peak") == std::string::npos) plan.measure = Measure::Peak;
    plan.sinusoid_measure =
        plan.measure == Measure::Peak && plan.kind && (plan.kind->unit == "V" || plan.kind->unit == "A");
    const bool plain = !plan.kind && (spec.type.empty() || spec.type == "number");
    plan.meaning_unit = meaning_unit_of(spec.meaning);
    plan.bits = plan.meaning_unit == "bits";
    plan.code = spec.type == "integer" && has_word(meaning, "code");
    if (spec.type == "integer" && meaning.starts_with("number of "))
      plan.counted = naming_words(spec.meaning.substr(std::string_view("number of ").size()));
    if (plain && plan.meaning_unit.empty()) {
      plan.gain = has_word(meaning, "gain");
      plan.current_gain = meaning.find("current gain") != std::string::npos;
      // A factor that is a ratio or a probability, not a quality or ideality factor.
      plan.fraction = has_word(meaning, "fraction") ||
                      (has_word(meaning, "factor") && (has_word(meaning, "ratio") || has_word(meaning, "probability") ||
                                                       has_word(meaning, "feedback")));
    }
    if (example)
      if (auto it = example->values.find(spec.symbol); it != example->values.end())
        plan.example = parse_decimal(it->second);
    plans.push_back(std::move(plan));
  }
  // A meaning names its input only when its words are the capability's alone: no digit, no
  // symbol of the capability, and no other input's naming words inside them or around them.
  std::vector<std::vector<std::string>> phrase_words;
  for (InputPlan& plan : plans) {
    plan.phrase = naming_words(plan.spec->meaning);
    phrase_words.push_back(words_of(plan.phrase));
  }
  for (size_t i = 0; i < plans.size(); ++i) {
    bool usable = !plans[i].phrase.empty() && !has_digit(plans[i].phrase);
    for (const InputSpec& other : p.inputs)
      if (has_word(plans[i].phrase, other.symbol)) usable = false;
    for (size_t j = 0; j < plans.size() && usable; ++j)
      if (j != i && (word_run_inside(phrase_words[i], phrase_words[j]) || word_run_inside(phrase_words[j], phrase_words[i])))
        usable = false;
    if (!usable) plans[i].phrase.clear();
  }
  // The vocabulary's phrases of the same quantity that say the naming words with other endings of
  // the same stems ("feedback resistance" for "feedback resistor"); a phrase that adds or changes
  // a word may name another quantity ("maximum clock frequency" is no clock frequency).
  auto same_stem = [](const std::string& a, const std::string& b) {
    size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
    return a == b || common >= 5;
  };
  for (size_t i = 0; i < plans.size(); ++i) {
    if (plans[i].phrase.empty()) continue;
    for (const auto& [phrase, label] : model.labels) {
      const std::vector<std::string> words = words_of(phrase);
      if (label.kind != plans[i].spec->kind || words.size() != phrase_words[i].size() || lower(phrase) == lower(plans[i].phrase))
        continue;
      bool alike = true;
      for (size_t w = 0; w < words.size() && alike; ++w) alike = same_stem(words[w], phrase_words[i][w]);
      for (size_t j = 0; j < plans.size() && alike; ++j)
        if (j != i && (word_run_inside(words, phrase_words[j]) || word_run_inside(phrase_words[j], words))) alike = false;
      if (alike) plans[i].synonyms.push_back(phrase);
    }
    std::sort(plans[i].synonyms.begin(), plans[i].synonyms.end());
  }
  return plans;
}

// ---------------------------------------------------------------------------------------------
// Meant values

// Factors that take a worked example's value to another value an engineer might state.
const std::vector<std::string_view> FACTORS = {"1",   "1",    "1",   "2",    "0.5", "1.5", "2.2",  "4.7", "0.47",
                                               "3.3", "0.68", "10",  "0.1",  "1.2", "0.82", "6.8", "0.33"};
const std::vector<int> INTEGER_STEPS = {0, 0, 1, 2, -1, 4, -2, 3};

Decimal decimal_of(std::string_view text) { return parse_decimal(text).value_or(Decimal{}); }

// A value of the kind from elsewhere, for an input that the worked example leaves out or states
// as zero: another input of the same kind in the capability, then in the whole model.
std::optional<Decimal> value_of_kind(const std::vector<InputPlan>& plans, const InputPlan& plan,
                                     const std::map<std::string, Decimal>& model_kind_values) {
  for (const InputPlan& other : plans)
    if (&other != &plan && other.spec->kind == plan.spec->kind && other.example && !is_zero(*other.example) &&
        other.spec->type == plan.spec->type)
      return other.example;
  if (auto it = model_kind_values.find(plan.spec->kind); it != model_kind_values.end()) return it->second;
  return std::nullopt;
}

// The default a meaning states, "(default 1)".
std::optional<Decimal> stated_default(std::string_view meaning) {
  const size_t at = meaning.find("default ");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = meaning.substr(at + 8);
  size_t end = 0;
  while (end < rest.size() && (std::isdigit(static_cast<unsigned char>(rest[end])) || rest[end] == '.')) ++end;
  return parse_decimal(rest.substr(0, end));
}

// One input's written value and its meaning.
struct Stated {
  const InputPlan* plan = nullptr;
  std::string text;  // as written after the input's name
  MeantInput meant;
  std::string name;     // the input's symbol as written
  std::string same_as;  // the symbol of an input stated with this one: "R1 = R2 = 10 kΩ"
  bool merged = false;  // stated in another input's item
};

MeantInput meant_number(const InputPlan& plan, double si) {
  std::string shown = double_text(si);
  if (plan.kind && plan.kind->unit != "1") shown += " " + plan.kind->unit;
  return {plan.spec->symbol, InputValue::from_float(si), shown, ""};
}

// ---- writing one value

struct Written {
  std::string text;
  double si;
};

std::string joined_value(const std::string& number, std::string_view unit, Join join, NumberForm form, Draw& draw) {
  if (unit.empty()) return number;
  const bool attach = join == Join::Attached || (join == Join::Either && plain_form(form) && draw.chance(30));
  return number + (attach ? "" : " ") + std::string(unit);
}

NumberForm pick_form(const Decimal& d, Draw& draw) {
  const std::vector<NumberForm> forms = number_forms(d, draw.family());
  return forms.empty() ? NumberForm::Exponent : draw.pick(forms);
}

// A resistance in the schematic code that puts the prefix letter in place of the point: 4k7,
// 470R, 2R2, 1M5; none for a value of more than three digits or outside ohms to megohms.
std::optional<std::string> resistor_code(const Decimal& si) {
  if (is_zero(si) || si.negative || digit_count(si.digits) > 3) return std::nullopt;
  const int order = leading_order(si);
  const int power = order >= 6 ? 6 : order >= 3 ? 3 : 0;
  if (order < 0 || order > 8) return std::nullopt;
  const std::string letter = power == 6 ? "M" : power == 3 ? "k" : "R";
  std::string text = plain_text(shifted(si, -power));
  if (size_t point = text.find('.'); point != std::string::npos) return text.replace(point, 1, letter);
  return text + letter;
}

// The sign as people type it: a typographic minus, or a plus before a positive voltage.
std::string signed_text(std::string text, bool voltage, Draw& draw) {
  if (text.starts_with("-") && draw.chance(35)) return "−" + text.substr(1);
  if (voltage && !text.starts_with("-") && draw.chance(5)) return "+" + text;
  return text;
}

// A value of a kind written with one of its unit's spellings; the meant SI value is what the text
// states (a rounded conversion states slightly less than the drawn value).
Written write_quantity(const InputPlan& plan, const Decimal& si, Draw& draw) {
  const std::string& unit = plan.kind->unit;
  if (draw.family() >= 1 && unit == "ohm" && draw.chance(10))
    if (std::optional<std::string> code = resistor_code(si)) return {*code, to_double(si)};
  std::vector<const UnitSpelling*> spellings = spellings_of(unit, draw.family());
  std::vector<const OddSpelling*> odd;
  for (const OddSpelling& s : ODD_SPELLINGS)
    if (s.si == unit && s.family <= draw.family() && !(plan.kind->difference && s.offset != "0")) odd.push_back(&s);
  if (!odd.empty() && draw.chance(25)) {
    const OddSpelling& s = *draw.pick(odd);
    const Decimal offset = decimal_of(s.offset);
    Decimal written = s.scale == 1.0 ? plus(si, negated(offset)) : rounded_decimal(to_double(si) / s.scale, 4);
    const NumberForm form = plain_text(written).size() <= 10 ? NumberForm::Plain : NumberForm::Exponent;
    const double meant = s.scale == 1.0 ? to_double(plus(written, offset)) : to_double(written) * s.scale;
    return {joined_value(number_text(written, form), s.text, s.join, form, draw), meant};
  }
  if (spellings.empty()) {
    const NumberForm form = pick_form(si, draw);
    return {number_text(si, form) + " " + unit, to_double(si)};
  }
  // Mostly a prefixed symbol with one to three digits before the point, as engineers write; then
  // unit words, powers of ten on the plain unit, grouped digits, and anything else.
  auto engineering = [&](bool words) {
    std::vector<const UnitSpelling*> out;
    for (const UnitSpelling* s : spellings) {
      const Decimal w = shifted(si, -s->power);
      const bool word = s->join == Join::Apart && s->text.size() > 3;
      if (word == words && (is_zero(w) ? s->join != Join::Attached : leading_order(w) >= 0 && leading_order(w) <= 2))
        out.push_back(s);
    }
    return out;
  };
  const UnitSpelling* chosen = nullptr;
  NumberForm form = NumberForm::Plain;
  const size_t roll = draw.below(100);
  if (roll < 50) {
    if (auto symbols = engineering(false); !symbols.empty()) chosen = draw.pick(symbols);
    if (draw.chance(10)) form = NumberForm::TrailingZero;
  } else if (roll < 62) {
    if (auto words = engineering(true); !words.empty()) chosen = draw.pick(words);
  } else if (roll < 80) {
    chosen = spellings.front();
    if (!is_zero(si)) {
      static const std::vector<NumberForm> scientific = {
          NumberForm::Exponent,    NumberForm::Exponent,  NumberForm::ExponentUpper, NumberForm::ExponentPadded,
          NumberForm::Engineering, NumberForm::Times,     NumberForm::TimesX,        NumberForm::TimesSpaced,
          NumberForm::TimesStar,   NumberForm::PowerOfTen};
      form = draw.pick(scientific);
      if (form == NumberForm::PowerOfTen && (si.digits != 1 || si.negative)) form = NumberForm::Times;
    }
  } else if (roll < 88) {
    std::vector<const UnitSpelling*> grouped;
    for (const UnitSpelling* s : spellings) {
      const Decimal w = shifted(si, -s->power);
      if (s->join != Join::Attached && is_integral(w) && !is_zero(w) && leading_order(w) >= 3 && leading_order(w) <= 9)
        grouped.push_back(s);
    }
    if (!grouped.empty()) {
      chosen = draw.pick(grouped);
      form = draw.chance(50) ? NumberForm::Grouped : NumberForm::GroupedBlank;
    }
  } else {
    chosen = draw.pick(spellings);
    form = pick_form(shifted(si, -chosen->power), draw);
  }
  if (!chosen) {
    const std::vector<const UnitSpelling*> any = engineering(false);
    chosen = any.empty() ? spellings.front() : draw.pick(any);
    form = NumberForm::Plain;
  }
  const Decimal written = shifted(si, -chosen->power);
  if (chosen->join == Join::Attached && !plain_form(form)) form = NumberForm::Plain;
  if (plain_form(form) && plain_text(written).size() > 10) form = NumberForm::Exponent;
  return {joined_value(number_text(written, form), chosen->text, chosen->join, form, draw), to_double(si)};
}

// A peak voltage or current may be stated as peak, or as rms or peak-to-peak of the same sine.
Written write_measured(const InputPlan& plan, const Decimal& si, Draw& draw) {
  const size_t way = plan.sinusoid_measure ? draw.below(5) : draw.below(2);
  if (way == 0) return write_quantity(plan, si, draw);
  const std::vector<Qualifier>* qualifiers = &PEAK_QUALIFIERS;
  Decimal stated = si;
  double factor = 1.0;  // meant SI = stated SI x factor
  if (plan.measure == Measure::Rms) qualifiers = &RMS_QUALIFIERS;
  if (way == 2 || way == 3) {
    qualifiers = &PEAK_TO_PEAK_QUALIFIERS;
    stated = times(si, decimal_of("2"));
    factor = 0.5;
  } else if (way == 4) {
    qualifiers = &RMS_QUALIFIERS;
    stated = rounded_decimal(to_double(si) / std::sqrt(2.0), 4);
    factor = std::sqrt(2.0);
  }
  // A qualifier is fused onto a volt or ampere symbol only ("mVrms"), never onto "ps".
  std::vector<Qualifier> usable;
  for (const Qualifier& q : *qualifiers)
    if ((!q.fused || plan.sinusoid_measure) && q.family <= draw.family()) usable.push_back(q);
  const Qualifier& q = draw.pick(usable);
  // A prefixed symbol spelling, so that a fused qualifier reads as one word ("mVrms").
  std::vector<const UnitSpelling*> symbols;
  for (const UnitSpelling* s : spellings_of(plan.kind->unit, draw.family())) {
    const Decimal w = shifted(stated, -s->power);
    if (s->join == Join::Either && s->text.size() <= 3 && (is_zero(w) || (leading_order(w) >= 0 && leading_order(w) <= 2)))
      symbols.push_back(s);
  }
  const UnitSpelling& s = symbols.empty() ? *spellings_of(plan.kind->unit, draw.family()).front() : *draw.pick(symbols);
  const Decimal written = shifted(stated, -s.power);
  const std::string number = plain_text(written);
  std::string text = q.fused ? number + " " + std::string(s.text) + std::string(q.text)
                             : number + " " + std::string(s.text) + " " + std::string(q.text);
  const double stated_si = to_double(stated);
  return {text, factor == 0.5 ? stated_si / 2 : stated_si * factor};
}

// A plain number: bare, or with the unit its meaning names, or as a ratio in its usual units.
Written write_plain(const InputPlan& plan, const Decimal& value, Draw& draw) {
  struct Way {
    std::string_view unit;
    int power;  // written = value / 10^power
    bool decibel;
  };
  std::vector<Way> ways = {{"", 0, false}, {"", 0, false}};
  if (!plan.meaning_unit.empty()) {
    const std::string_view u = plan.meaning_unit;
    ways.push_back({u == "dB" ? "dB" : u, 0, false});
    if (u == "dB") ways.push_back({"decibels", 0, false});
  }
  const double x = to_double(value);
  if (plan.gain && !plan.current_gain) ways.push_back({"V/V", 0, false});
  if (plan.current_gain) ways.push_back({"A/A", 0, false});
  if (plan.gain && !plan.current_gain && x >= 1.0) ways.push_back({"dB", 0, true});
  if (plan.gain && !plan.current_gain && x >= 1000.0) {
    ways.push_back({"V/mV", 3, false});
    ways.push_back({"kV/V", 3, false});
  }
  if (plan.fraction && x > 0.0 && x <= 1.0) {
    ways.push_back({"%", -2, false});
    ways.push_back({"percent", -2, false});
    if (x <= 0.05) ways.push_back({"ppm", -6, false});
    ways.push_back({"‰", -3, false});
    if (has_word(plan.spec->meaning, "feedback")) ways.push_back({"mV/V", -3, false});
  }
  const Way& way = draw.pick(ways);
  if (way.decibel) {
    const Decimal db = rounded_decimal(20.0 * std::log10(x), 4);
    return {plain_text(db) + " dB", std::pow(10.0, to_double(db) / 20.0)};
  }
  const Decimal written = shifted(value, -way.power);
  NumberForm form = draw.chance(70) ? NumberForm::Plain : pick_form(written, draw);
  if (way.unit == "%" || way.unit == "‰" || plain_text(written).size() > 10) form = pick_form(written, draw);
  if (way.unit == "%" || way.unit == "‰") form = NumberForm::Plain;
  std::string text = number_text(written, form);
  if (!way.unit.empty()) text += (way.unit == "%" && draw.chance(50) ? "" : " ") + std::string(way.unit);
  return {text, to_double(value)};
}

std::string digits_in_base(unsigned long long v, unsigned base) {
  std::string out;
  do {
    out.insert(out.begin(), "0123456789ABCDEF"[v % base]);
    v /= base;
  } while (v);
  return out;
}

// A code in hexadecimal, binary or octal, with the base marked before, after or in words.
std::string code_in_base(long long v, Draw& draw) {
  const unsigned long long u = static_cast<unsigned long long>(v);
  const std::string hex = digits_in_base(u, 16), bin = digits_in_base(u, 2);
  const std::string hex_h = (std::isalpha(static_cast<unsigned char>(hex[0])) ? "0" : "") + hex + "h";
  std::string grouped = bin;  // nibbles apart, "1100 1000b"
  for (size_t at = grouped.size(); at > 4; at -= 4) grouped.insert(at - 4, " ");
  const std::vector<std::string> ways = {
      "0x" + hex,          "0x" + lower(hex),      "0X" + hex,           hex_h,
      hex + " hex",        "0b" + bin,             bin + "b",            bin + " base 2",
      bin + " (base 2)",   bin + " in base 2",     bin + " radix 2",     bin + " base-2",
      bin + " base two",   bin + "₂",              grouped + "b",        "binary " + bin,
      "0o" + digits_in_base(u, 8)};
  return draw.pick(ways);
}

std::string write_integer(const InputPlan& plan, long long v, Draw& draw) {
  if (draw.family() >= 1 && plan.code && v > 0 && draw.chance(60)) return code_in_base(v, draw);
  const Decimal d = normalized({v < 0, static_cast<uint64_t>(v < 0 ? -v : v), 0});
  std::vector<NumberForm> forms = {NumberForm::Plain, NumberForm::Plain, NumberForm::Plain};
  if (v >= 1000) forms.insert(forms.end(), {NumberForm::Grouped, NumberForm::GroupedBlank, NumberForm::Exponent});
  std::string text = number_text(d, draw.pick(forms));
  if (plan.bits && draw.chance(50)) text += draw.chance(50) ? " bits" : "-bit";
  return text;
}

std::string write_choice(const std::string& choice, Draw& draw) {
  std::string s = choice;
  switch (draw.below(8)) {
    case 0:
      return lower(s);
    case 1:
      s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
      return s;
    case 2:
      std::replace(s.begin(), s.end(), '-', ' ');
      return s;
    case 3:
      s.erase(std::remove(s.begin(), s.end(), '-'), s.end());
      return s;
    default:
      return s;
  }
}

// The unit spellings of a list whose meaning names its unit ("in kilohms"): the unit's spellings
// of the same prefix.
std::vector<std::string_view> list_unit_spellings(const InputPlan& plan, int family) {
  std::vector<std::string_view> out;
  for (const UnitSpelling& s : UNIT_SPELLINGS)
    if (s.text == plan.meaning_unit && s.family == 0)
      for (const UnitSpelling& t : UNIT_SPELLINGS)
        if (t.si == s.si && t.power == s.power && t.join != Join::Attached && t.family <= family) out.push_back(t.text);
  return out;
}

// A list whose meaning names its unit, written in another prefix of that unit ("0.1, 0.05 kΩ" for
// ohms), or with the unit after every element; none when the meaning names no unit.
std::optional<std::string> list_in_other_unit(const InputPlan& plan, const std::vector<Decimal>& items, Draw& draw) {
  const UnitSpelling* named = nullptr;
  for (const UnitSpelling& s : UNIT_SPELLINGS)
    if (s.text == plan.meaning_unit && s.family == 0) named = &s;
  if (!named) return std::nullopt;
  std::vector<const UnitSpelling*> others;
  for (const UnitSpelling* t : spellings_of(named->si, draw.family()))
    if (t->power != named->power && t->join != Join::Attached && std::abs(t->power - named->power) <= 3) others.push_back(t);
  const bool each = draw.chance(40);
  const UnitSpelling& unit = each || others.empty() ? *named : *draw.pick(others);
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    const Decimal w = shifted(items[i], named->power - unit.power);
    text += (i ? ", " : "") + (plain_text(w).size() <= 10 ? plain_text(w) : number_text(w, NumberForm::Exponent));
    if (each) text += " " + std::string(unit.text);
  }
  return each ? text : text + " " + std::string(unit.text);
}

std::string write_list(const InputPlan& plan, const std::vector<Decimal>& items, Draw& draw) {
  static const std::vector<std::string_view> separators = {", ", ", ", ",", " ", "; "};
  static const std::vector<std::pair<std::string_view, std::string_view>> brackets = {
      {"", ""}, {"", ""}, {"[", "]"}, {"(", ")"}, {"{", "}"}};
  if (draw.family() >= 1 && draw.chance(40))
    if (std::optional<std::string> text = list_in_other_unit(plan, items, draw)) return *text;
  std::string_view sep = draw.pick(separators);
  const auto& [open, close] = draw.pick(brackets);
  // "1 2 -0.5" could be a difference: blanks separate only lists of positive numbers.
  if (sep == " " && std::any_of(items.begin(), items.end(), [](const Decimal& d) { return d.negative; })) sep = ", ";
  std::string text(open);
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) text += sep;
    text += plain_text(items[i]).size() <= 10 ? plain_text(items[i]) : number_text(items[i], NumberForm::Exponent);
  }
  text += close;
  const std::vector<std::string_view> units = list_unit_spellings(plan, draw.family());
  if (!units.empty() && draw.chance(50)) text += " " + std::string(draw.pick(units));
  return text;
}

std::string list_shown(const std::vector<Decimal>& items) {
  std::string s = "[";
  for (size_t i = 0; i < items.size(); ++i) s += (i ? ", " : "") + plain_text(items[i]);
  return s + "]";
}

// ---- drawing the values of one question

struct Draft {
  std::vector<Stated> stated;
};

std::optional<Decimal> base_of(const std::vector<InputPlan>& plans, const InputPlan& plan,
                               const std::map<std::string, Decimal>& kind_values) {
  if (plan.example) return plan.example;
  if (auto d = stated_default(plan.spec->meaning); d && !is_zero(*d)) return d;
  return value_of_kind(plans, plan, kind_values);
}

std::vector<Decimal> example_list(const WorkedExample* example, const std::string& symbol) {
  std::vector<Decimal> out;
  if (!example) return out;
  auto it = example->values.find(symbol);
  if (it == example->values.end()) return out;
  std::string_view rest = it->second;
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    if (auto d = parse_decimal(trimmed(rest.substr(0, comma)))) out.push_back(*d);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return out;
}

// Draws every input's value and writes it. With `plain_example` the worked example's own values,
// optional inputs left out: the draft that compute accepts when no other does.
std::optional<Draft> draw_draft(const std::vector<InputPlan>& plans, const WorkedExample* example,
                                const std::map<std::string, Decimal>& kind_values, bool plain_example, Draw& draw) {
  Draft draft;
  for (const InputPlan& plan : plans) {
    const InputSpec& spec = *plan.spec;
    if (!spec.required && (plain_example || draw.chance(50))) continue;
    const std::string_view factor = plain_example ? "1" : draw.pick(FACTORS);
    Stated s;
    s.plan = &plan;
    s.name = spec.symbol;
    if (spec.type == "choice") {
      if (spec.choices.empty()) return std::nullopt;
      std::string choice = spec.choices.front();
      if (example)
        if (auto it = example->values.find(spec.symbol); it != example->values.end()) choice = it->second;
      if (!plain_example) choice = draw.pick(spec.choices);
      s.text = write_choice(choice, draw);
      s.meant = {spec.symbol, InputValue::from_text(choice), choice, ""};
    } else if (spec.type == "vector") {
      std::vector<Decimal> items = example_list(example, spec.symbol);
      if (items.empty()) return std::nullopt;
      if (!plain_example)
        for (Decimal& item : items) item = times(item, decimal_of(draw.pick(FACTORS)));
      s.text = write_list(plan, items, draw);
      JsonArray json;
      for (const Decimal& item : items) json.push_back(json_number(plain_text(item)));
      s.meant = {spec.symbol, InputValue::from_json(json_array(std::move(json))), list_shown(items), ""};
    } else if (spec.type == "integer") {
      std::optional<Decimal> base = base_of(plans, plan, kind_values);
      long long v = base ? static_cast<long long>(std::llround(to_double(*base))) : 1;
      if (!plain_example) {
        if (v >= 16) v = std::llround(to_double(times(normalized({false, static_cast<uint64_t>(v), 0}), decimal_of(factor))));
        else v += draw.pick(INTEGER_STEPS);
      }
      if (v < 1) v = 1;
      s.text = write_integer(plan, v, draw);
      s.meant = {spec.symbol, InputValue::from_int(v), int_text(v), ""};
    } else {
      std::optional<Decimal> base = base_of(plans, plan, kind_values);
      if (!base) return std::nullopt;
      Decimal value = *base;
      if (is_zero(value) && !plain_example && draw.chance(40))
        if (auto other = value_of_kind(plans, plan, kind_values)) value = times(*other, decimal_of("0.1"));
      value = times(value, decimal_of(factor));
      Written w = !plan.kind                        ? write_plain(plan, value, draw)
                  : plan.measure != Measure::None ? write_measured(plan, value, draw)
                                                  : write_quantity(plan, value, draw);
      s.text = std::move(w.text);
      if (draw.family() >= 1) s.text = signed_text(s.text, plan.kind && plan.kind->unit == "V", draw);
      // A supply is often marked as direct voltage: "12 V DC".
      if (draw.family() >= 2 && plan.kind && plan.kind->unit == "V" && has_word(spec.meaning, "supply") &&
          std::isdigit(static_cast<unsigned char>(s.text.back())) == 0 && draw.chance(20))
        s.text += " DC";
      s.meant = meant_number(plan, w.si);
    }
    s.meant.written = s.text;
    draft.stated.push_back(std::move(s));
  }
  return draft;
}

// ---- checking the meaning with compute

RequestInputs request_of(const std::vector<Stated>& stated, double scale) {
  RequestInputs inputs;
  for (const Stated& s : stated) {
    const InputValue& v = s.meant.value;
    if (v.kind() == InputKind::Float) {
      inputs.emplace_back(s.meant.symbol, InputValue::from_float(v.as_float() * scale));
    } else if (v.kind() == InputKind::Json && v.as_json().is_array() && scale != 1.0) {
      JsonArray items;
      for (const JsonValue& item : v.as_json().items())
        items.push_back(json_number(double_text(item.if_f64().value_or(0.0) * scale)));
      inputs.emplace_back(s.meant.symbol, InputValue::from_json(json_array(std::move(items))));
    } else {
      inputs.emplace_back(s.meant.symbol, v);
    }
  }
  return inputs;
}

bool numbers_close(double a, double b) {
  if (a == b) return true;
  return std::abs(a - b) <= 1e-7 * std::max(std::abs(a), std::abs(b));
}

bool json_close(const JsonValue& a, const JsonValue& b) {
  if (a.is_number() && b.is_number()) {
    const std::optional<double> x = a.if_f64(), y = b.if_f64();
    return x && y && numbers_close(*x, *y);
  }
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (size_t i = 0; i < a.items().size(); ++i)
      if (!json_close(a.items()[i], b.items()[i])) return false;
    return true;
  }
  return a == b;
}

bool results_close(const ComputeResult& a, const ComputeResult& b) {
  if (a.outcome != b.outcome || a.values.size() != b.values.size()) return false;
  for (size_t i = 0; i < a.values.size(); ++i)
    if (a.values[i].symbol != b.values[i].symbol || !json_close(a.values[i].value, b.values[i].value)) return false;
  return true;
}

// Compute solves the meant values, and values a few units in the last place away give the same
// answer: a value read back through a unit's scale may differ that much, and must not flip a
// region or a code.
bool meaning_computes(const Model& model, const Procedure& p, const Draft& draft) {
  const ComputeResult meant = compute(model, p.key, request_of(draft.stated, 1.0), std::nullopt);
  if (meant.outcome != "SOLVED") return false;
  for (double scale : {1.0 + 1e-10, 1.0 - 1e-10})
    if (!results_close(meant, compute(model, p.key, request_of(draft.stated, scale), std::nullopt))) return false;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Sentences

enum class ItemStyle {
  Equals,       // RA = 1 kΩ
  EqualsTight,  // RA=1 kΩ
  Is,           // RA is 1 kΩ
  Of,           // RA of 1 kΩ
  Bare,         // RA 1 kΩ
  For,          // 1 kΩ for RA
  Colon,        // RA: 1 kΩ
  Equals2,      // RA equals 1 kΩ
  MeaningOf,    // a timing resistor of 1 kΩ
  MeaningSymbol,  // timing resistor R = 1 kΩ
  MeaningBefore,  // a 1 kΩ timing resistor
  MeaningIs,      // the timing resistor is 1 kΩ
  Mixed,          // each item in a style of its own
  // The second family's
  SetTo,          // RA set to 1 kΩ
  Bracketed,      // RA (1 kΩ)
  ColonEquals,    // RA := 1 kΩ
  Being,          // RA being 1 kΩ
  // The third family's
  UnitHeading,    // RA (kΩ) = 1
};
constexpr size_t ITEM_STYLES = 13;         // of the first family
constexpr size_t ALL_ITEM_STYLES = 17;     // of the second
constexpr size_t THIRD_ITEM_STYLES = 18;

// A value written as a number, one blank and a unit spelling of the tables: the two parts.
std::optional<std::pair<std::string, std::string>> number_and_unit(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos || text.find(' ', blank + 1) != std::string::npos) return std::nullopt;
  const std::string unit = text.substr(blank + 1);
  for (const UnitSpelling& u : UNIT_SPELLINGS)
    if (u.text == unit && u.join != Join::Attached) return std::pair{text.substr(0, blank), unit};
  return std::nullopt;
}

// Greek names that engineers write as the letter.
constexpr std::pair<std::string_view, std::string_view> GREEK[] = {
    {"alpha", "α"}, {"beta", "β"}, {"gamma", "γ"}, {"tau", "τ"}, {"mu", "μ"}, {"lam", "λ"}, {"eps", "ε"}, {"theta", "θ"}};

std::string without_marks(std::string_view symbol) {
  std::string out;
  for (char c : symbol)
    if (c != '_') out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Other ways to write a symbol: a subscript mark ("R_A", "V_CC", "tau_1"), the Greek letter
// ("β", "τ1", "θ_jc") and lower case, each only where no other input of the capability reads
// the same.
std::vector<std::string> symbol_spellings(const std::string& symbol, const Procedure& p) {
  std::vector<std::string> out;
  bool greek = false;
  for (const auto& [name, letter] : GREEK)
    if (symbol.starts_with(name) && (symbol.size() == name.size() || std::isdigit(static_cast<unsigned char>(symbol[name.size()])) ||
                                     symbol[name.size()] == '_')) {
      out.push_back(std::string(letter) + symbol.substr(name.size()));
      greek = true;
    }
  size_t digits = symbol.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(symbol[digits - 1]))) --digits;
  if (symbol.find('_') == std::string::npos && symbol.size() >= 2) {
    if (!greek && std::string_view("VRICLTNEfgknt").find(symbol[0]) != std::string_view::npos)
      out.push_back(symbol.substr(0, 1) + "_" + symbol.substr(1));
    else if (digits > 0 && digits < symbol.size())
      out.push_back(symbol.substr(0, digits) + "_" + symbol.substr(digits));
  }
  // One letter in lower case may read as a unit or prefix ("m", "c"), and "is" or "if" as a word
  // of the sentence: only longer symbols that are no English word.
  static const std::set<std::string> WORDS = {"as", "at", "be", "by", "if", "in", "is", "it", "no", "of", "on", "or", "to"};
  const auto letters = std::count_if(symbol.begin(), symbol.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
  if (lower(symbol) != symbol && letters >= 2 && !WORDS.contains(lower(symbol))) out.push_back(lower(symbol));
  std::erase_if(out, [&](const std::string& v) {
    for (const InputSpec& other : p.inputs)
      if (other.symbol != symbol && without_marks(other.symbol) == without_marks(v)) return true;
    return false;
  });
  return out;
}

// Two inputs of one kind stated as one value, "R1 = R2 = 10 kΩ": the second takes the first's
// value and text. Only plain quantities, so that the value means the same for both.
void state_two_as_one(std::vector<Stated>& stated, Draw& draw) {
  std::vector<std::pair<size_t, size_t>> pairs;
  for (size_t i = 0; i < stated.size(); ++i)
    for (size_t j = i + 1; j < stated.size(); ++j) {
      const InputPlan &a = *stated[i].plan, &b = *stated[j].plan;
      if (a.kind && a.kind == b.kind && a.measure == Measure::None && b.measure == Measure::None &&
          a.spec->type == b.spec->type && (a.spec->type.empty() || a.spec->type == "number"))
        pairs.emplace_back(i, j);
    }
  if (pairs.empty()) return;
  const auto [i, j] = draw.pick(pairs);
  const std::string symbol = stated[j].meant.symbol;
  stated[j].text = stated[i].text;
  stated[j].meant = stated[i].meant;
  stated[j].meant.symbol = symbol;
  stated[j].merged = true;
  stated[i].same_as = symbol;
}

// "a" or "an" as the first word sounds: an op-amp, an 8-bit, an ADC, an MFB.
std::string with_article(std::string_view words) {
  const std::string_view first = words.substr(0, words.find(' '));
  const bool abbreviation = first.size() >= 2 && std::all_of(first.begin(), first.end(), [](char c) {
    return std::isupper(static_cast<unsigned char>(c)) || std::isdigit(static_cast<unsigned char>(c));
  });
  const char c = first.empty() ? 'x' : first[0];
  const bool vowel = abbreviation ? std::string_view("AEFHILMNORSX8").find(c) != std::string_view::npos
                                  : std::string_view("aeioAEIO8").find(c) != std::string_view::npos ||
                                        first.starts_with("11") || first.starts_with("18");
  return (vowel ? "an " : "a ") + std::string(words);
}

std::string item_text(Stated& s, ItemStyle style, Draw& draw) {
  if (style == ItemStyle::Mixed && draw.family() == 0) style = static_cast<ItemStyle>(draw.below(ITEM_STYLES - 1));
  if (style == ItemStyle::Mixed) {
    const size_t k = draw.below(ALL_ITEM_STYLES - 1);
    style = static_cast<ItemStyle>(k < ITEM_STYLES - 1 ? k : k + 1);
  }
  const std::string& sym = s.name;
  // A count stated as what it counts: "3 LEDs", "three LEDs".
  if (draw.family() >= 1 && !s.plan->counted.empty() && draw.chance(50)) {
    static const char* const WORDS[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"};
    const long long v = s.meant.value.as_int();
    if (draw.family() >= 2 && v >= 0 && v <= 10 && draw.chance(50)) {
      s.meant.written = WORDS[v];
      return s.meant.written + " " + s.plan->counted;
    }
    return s.text + " " + s.plan->counted;
  }
  std::string phrase = s.plan->phrase;
  if (draw.family() >= 3 && !s.plan->synonyms.empty() && draw.chance(60)) phrase = draw.pick(s.plan->synonyms);
  const bool choice = s.plan->spec->type == "choice";
  const bool has_unit = s.plan->kind != nullptr;
  switch (style) {
    case ItemStyle::Equals:
      return sym + " = " + s.text;
    case ItemStyle::EqualsTight:
      return sym + "=" + s.text;
    case ItemStyle::Is:
      return sym + " is " + s.text;
    case ItemStyle::Of:
      return sym + " of " + s.text;
    case ItemStyle::Bare:
      return sym + " " + s.text;
    case ItemStyle::For:
      return s.text + " for " + sym;
    case ItemStyle::Colon:
      return sym + ": " + s.text;
    case ItemStyle::Equals2:
      return sym + " equals " + s.text;
    case ItemStyle::MeaningOf:
      if (choice) return with_article(s.text + " " + sym);
      return phrase.empty() ? sym + " = " + s.text : with_article(phrase) + " of " + s.text;
    case ItemStyle::MeaningSymbol:
      return phrase.empty() || choice ? sym + " = " + s.text : phrase + " " + sym + " = " + s.text;
    case ItemStyle::MeaningBefore:
      if (choice) return with_article(s.text + " " + sym);
      return phrase.empty() || !has_unit ? sym + " = " + s.text : with_article(s.text + " " + phrase);
    case ItemStyle::MeaningIs:
      return phrase.empty() || choice ? sym + " is " + s.text : "the " + phrase + " is " + s.text;
    case ItemStyle::SetTo:
      return sym + " set to " + s.text;
    case ItemStyle::Bracketed:
      return sym + " (" + s.text + ")";
    case ItemStyle::ColonEquals:
      return sym + " := " + s.text;
    case ItemStyle::Being:
      return sym + " being " + s.text;
    case ItemStyle::UnitHeading:
      if (std::optional<std::pair<std::string, std::string>> parts = number_and_unit(s.text)) {
        const size_t way = draw.below(3);
        if (way == 0) return sym + " (" + parts->second + ") = " + parts->first;
        if (way == 1) return sym + " [" + parts->second + "] = " + parts->first;
        return sym + " in " + parts->second + ": " + parts->first;
      }
      return sym + " = " + s.text;
    case ItemStyle::Mixed:
      break;
  }
  return sym + " = " + s.text;
}

std::string joined_items(const std::vector<std::string>& items, std::string_view sep, std::string_view last) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += (i + 1 == items.size()) ? last : sep;
    out += items[i];
  }
  return out;
}

struct Parts {
  std::string subject;  // as it opens a sentence: "555 astable"
  std::string lower_subject;
  std::string output;  // the asked quantity's words
  std::vector<std::string> items;
  size_t label;
  size_t sublabel;
  std::string question_mark = "Q";  // "Question" where Q is an input: "Q3." could state Q = 3
  std::string part_mark = "(a)";    // "(i)" where a is an input
};

std::string capitalized(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

constexpr size_t FRAMES = 16;  // of the first family
constexpr size_t ALL_FRAMES = 26;    // of the second
constexpr size_t THIRD_FRAMES = 27;

std::string frame_text(size_t frame, const Parts& p) {
  const std::string and_list = joined_items(p.items, ", ", " and ");
  const std::string comma_list = joined_items(p.items, ", ", ", ");
  const std::string& s = p.lower_subject;
  switch (frame) {
    case 0:
      return p.subject + ": " + comma_list;
    case 1:
      return "What is the " + p.output + " of " + with_article(s) + " with " + and_list + "?";
    case 2:
      return p.subject + " with " + and_list + ". What is the " + p.output + "?";
    case 3:
      return "Find the " + p.output + " of the " + s + ", given " + and_list + ".";
    case 4:
      return "Given " + and_list + ", calculate the " + p.output + " for " + with_article(s) + ".";
    case 5:
      return p.subject + "; " + joined_items(p.items, "; ", "; ") + ". Determine the " + p.output + ".";
    case 6:
      return "If " + joined_items(p.items, " and ", " and ") + ", what is the " + p.output + " of the " + s + "?";
    case 7:
      return "Exercise " + int_text(static_cast<long long>(p.label)) + ": " + s + " with " + and_list + ". Compute the " +
             p.output + ".";
    case 8:
      return capitalized(with_article(s)) + " has " + and_list + ". How large is the " + p.output + "?";
    case 9:
      return p.subject + " (" + comma_list + "): what is the " + p.output + "?";
    case 10:
      return "Calculate the " + p.output + " for this " + s + ": " + comma_list + ".";
    case 11:
      return and_list + ". " + p.subject + ": what is the " + p.output + "?";
    case 12: {
      std::string out = p.subject + ":";
      for (size_t i = 0; i < p.items.size(); ++i) out += " " + int_text(static_cast<long long>(i + 1)) + ") " + p.items[i];
      return out + ". Find the " + p.output + ".";
    }
    case 13:
      return "Determine the " + p.output + " of " + with_article(s) + ". Use " + and_list + ".";
    case 14:
      return p.question_mark + int_text(static_cast<long long>(p.label)) + ". " + p.subject + " — " + comma_list + " — find the " +
             p.output + ".";
    case 15: {
      std::string out = p.subject + ":";
      for (const std::string& item : p.items) out += " • " + item + ";";
      out.pop_back();
      return out + ". What is the " + p.output + "?";
    }
    case 16:
      return "For " + with_article(s) + " with " + and_list + ", find the " + p.output + ".";
    case 17:
      return "Problem " + int_text(static_cast<long long>(p.label)) + ": " + s + ". Given: " + comma_list +
             ". Wanted: the " + p.output + ".";
    case 18:
      return "I have " + with_article(s) + " with " + and_list + ". What " + p.output + " do I get?";
    case 19:
      return "Compute the " + p.output + " (" + s + ") for " + and_list + ".";
    case 20:
      return p.subject + ". " + joined_items(p.items, "; ", "; ") + ". " + capitalized(p.output) + "?";
    case 21:
      return p.part_mark + " " + s + ": " + comma_list + "; find the " + p.output + ".";
    case 22:
      return "Task " + int_text(static_cast<long long>(p.label)) + ": what is the " + p.output + " of " +
             with_article(s) + " where " + and_list + "?";
    case 23:
      return "Example " + int_text(static_cast<long long>(p.label)) + "." + int_text(static_cast<long long>(p.sublabel)) +
             ": " + p.subject + " with " + and_list + ". Find the " + p.output + ".";
    case 24:
      return "Please calculate the " + p.output + " of " + with_article(s) + ". The values are " + and_list + ".";
    case 25:
      return p.subject + " — given " + and_list + ", what is the " + p.output + "?";
    case 26:
      return p.subject + ": " + joined_items(p.items, ",", ",") + "; " + p.output + "?";
  }
  return p.subject + ": " + comma_list;
}

// The subject as the worked example's question names it, or the capability's name up to its colon.
std::string subject_of(const Procedure& p, const WorkedExample* example, bool from_example) {
  std::string s = p.name;
  if (from_example && example && example->question.find(':') != std::string::npos)
    s = example->question.substr(0, example->question.find(':'));
  else if (size_t colon = s.find(':'); colon != std::string::npos)
    s.erase(colon);
  return trimmed(s);
}

// Lower-cased to stand inside a sentence, unless its first word is an abbreviation (ADC, BJT).
std::string inside_sentence(std::string s) {
  if (s.size() >= 2 && std::islower(static_cast<unsigned char>(s[1])) && std::isupper(static_cast<unsigned char>(s[0])))
    s[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(s[0])));
  return s;
}

// The asked quantity: an output's meaning words, the main output's mostly, never words with a digit
// where another output has none.
std::string output_words(const Procedure& p, Draw& draw) {
  std::vector<std::string> plain, all;
  std::string primary;
  for (const OutputSpec& o : p.outputs) {
    const std::string words = naming_words(o.meaning);
    if (words.empty()) continue;
    if (o.symbol == p.primary) primary = words;
    if (!has_digit(words)) plain.push_back(words);
    all.push_back(words);
  }
  if (draw.family() >= 1 && draw.chance(30)) return draw.pick(all);
  if (!primary.empty() && !has_digit(primary) && draw.chance(65)) return primary;
  if (!plain.empty()) return draw.pick(plain);
  return primary.empty() ? "result" : primary;
}

constexpr int FAMILIES = 4;

// About 300 questions per topic (the part of a capability's topic before " / ") in the first
// family, 150 in the second, 100 in the third and 50 in the fourth, at least 36, 18, 12 and 6 per
// capability.
size_t variants_per_capability(const Model& model, const Procedure& p, int family) {
  auto group = [](const std::string& topic) { return topic.substr(0, topic.find(" / ")); };
  size_t in_group = 0;
  for (const Procedure& other : model.procedures)
    if (group(other.topic) == group(p.topic)) ++in_group;
  const size_t per_topic = family == 0 ? 300 : family == 1 ? 150 : family == 2 ? 100 : 50;
  const size_t least = family == 0 ? 36 : family == 1 ? 18 : family == 2 ? 12 : 6;
  return std::max<size_t>(least, (per_topic + in_group - 1) / std::max<size_t>(in_group, 1));
}

}  // namespace

WorkedExamples read_worked_examples(const std::string& display_dir) {
  auto read_json = [&](const std::string& name) -> std::optional<JsonValue> {
    std::ifstream in(display_dir + "/" + name, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    JsonResult<JsonValue> v = parse_json_text(text.str());
    if (!v) return std::nullopt;
    return std::move(*v);
  };
  WorkedExamples out;
  const std::optional<JsonValue> manifest = read_json("manifest.json");
  const JsonValue* sources = manifest ? manifest->find("sources") : nullptr;
  if (!sources || !sources->is_array()) return out;
  for (const JsonValue& source : sources->items()) {
    if (!source.is_string()) continue;
    const std::optional<JsonValue> file = read_json(source.as_string());
    const JsonValue* caps = file ? file->find("caps") : nullptr;
    if (!caps || !caps->is_object()) continue;
    for (const JsonMember& cap : caps->members()) {
      WorkedExample example;
      if (const JsonValue* q = cap.value.find("question"); q && q->is_string()) example.question = q->as_string();
      if (const JsonValue* values = cap.value.find("example"); values && values->is_object())
        for (const JsonMember& v : values->members())
          if (v.value.is_array() && !v.value.items().empty() && v.value.items()[0].is_string())
            example.values[v.key] = v.value.items()[0].as_string();
      out[cap.key] = std::move(example);
    }
  }
  return out;
}

std::vector<GeneratedQuestion> generate_questions(const Model& model, const WorkedExamples& examples, uint64_t seed) {
  // A value of each kind for inputs that no example gives: the first stated one in model order.
  std::map<std::string, Decimal> kind_values;
  for (const Procedure& p : model.procedures) {
    auto ex = examples.find(p.key);
    if (ex == examples.end()) continue;
    for (const InputSpec& spec : p.inputs)
      if (auto it = ex->second.values.find(spec.symbol); it != ex->second.values.end())
        if (auto d = parse_decimal(it->second); d && !is_zero(*d) && spec.type != "integer")
          kind_values.emplace(spec.kind, *d);
  }
  std::vector<GeneratedQuestion> out;
  std::map<std::string, std::set<std::string>> texts;  // by capability
  for (int family = 0; family < FAMILIES; ++family) {
    for (const Procedure& p : model.procedures) {
      const auto ex = examples.find(p.key);
      const WorkedExample* example = ex == examples.end() ? nullptr : &ex->second;
      const std::vector<InputPlan> plans = plan_inputs(model, p, example);
      const size_t count = variants_per_capability(model, p, family);
      for (size_t v = 0; v < count; ++v) {
        uint64_t state = text_hash(p.key) ^ (seed * 0x632be59bd9b4e019ULL) ^ (v * 0x9e3779b97f4a7c15ULL);
        if (family > 0) state ^= static_cast<uint64_t>(family) * 0xd1b54a32d192ed03ULL;
        Draw draw(state, family);
        std::optional<Draft> draft;
        for (int attempt = 0; attempt < 8 && !draft; ++attempt) {
          draft = draw_draft(plans, example, kind_values, attempt >= 6, draw);
          if (draft && family == 2 && draw.chance(25)) state_two_as_one(draft->stated, draw);
          if (draft && !meaning_computes(model, p, *draft)) draft.reset();
        }
        if (!draft) continue;
        // The fourth family names the inputs in words, the vocabulary's where it has them.
        static const ItemStyle IN_WORDS[] = {ItemStyle::MeaningOf, ItemStyle::MeaningSymbol, ItemStyle::MeaningBefore,
                                             ItemStyle::MeaningIs};
        const size_t styles = family == 0 ? ITEM_STYLES : family == 1 ? ALL_ITEM_STYLES : THIRD_ITEM_STYLES;
        const ItemStyle style = family == 3 ? IN_WORDS[v % 4] : static_cast<ItemStyle>(v % styles);
        std::vector<Stated>& stated = draft->stated;
        if (family == 2)
          for (Stated& s : stated)
            if (std::vector<std::string> names = symbol_spellings(s.name, p); !names.empty() && draw.chance(35))
              s.name = draw.pick(names);
        if (draw.chance(20)) {
          for (size_t i = stated.size(); i > 1; --i) std::swap(stated[i - 1], stated[draw.below(i)]);
        }
        Parts parts;
        parts.subject = subject_of(p, example, draw.chance(60));
        parts.lower_subject = inside_sentence(parts.subject);
        parts.output = output_words(p, draw);
        parts.label = 1 + draw.below(12);
        parts.sublabel = family == 0 ? 0 : 1 + draw.below(9);
        for (const InputSpec& in : p.inputs) {
          if (lower(in.symbol) == "q") parts.question_mark = "Question ";
          if (lower(in.symbol) == "a") parts.part_mark = "(i)";
        }
        GeneratedQuestion q{p.key, "", {}};
        for (Stated& s : stated) {
          // A bit count may name the subject instead: "an 8-bit DAC".
          if (family >= 1 && s.plan->bits && s.meant.value.kind() == InputKind::Int && draw.chance(35)) {
            s.meant.written = int_text(s.meant.value.as_int()) + "-bit";
            parts.subject = s.meant.written + " " + parts.subject;
            parts.lower_subject = s.meant.written + " " + parts.lower_subject;
          } else if (!s.same_as.empty()) {
            std::string other = s.same_as;
            for (const Stated& t : stated)
              if (t.meant.symbol == s.same_as) other = t.name;
            parts.items.push_back(s.name + " = " + other + " = " + s.text);
          } else if (!s.merged) {
            parts.items.push_back(item_text(s, style, draw));
          }
          q.meant.push_back(std::move(s.meant));
        }
        const size_t frame = family == 0   ? (v / ITEM_STYLES + draw.below(FRAMES)) % FRAMES
                             : family >= 2 ? draw.below(THIRD_FRAMES)
                             : draw.chance(50) ? FRAMES + draw.below(ALL_FRAMES - FRAMES)
                                               : draw.below(FRAMES);
        q.text = frame_text(frame, parts);
        if (!texts[p.key].insert(q.text).second) continue;
        out.push_back(std::move(q));
      }
    }
  }
  return out;
}

RequestInputs meant_request(const GeneratedQuestion& q) {
  RequestInputs inputs;
  for (const MeantInput& m : q.meant) inputs.emplace_back(m.symbol, m.value);
  return inputs;
}

uint64_t text_hash(std::string_view text) {
  uint64_t h = 1469598103934665603ULL;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ULL;
  }
  return h;
}

}  // namespace veltra
