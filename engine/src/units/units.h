// Unit texts ('kΩ', 'm/s^2', 'degC') read into exact dimensions, a scale to SI and an offset.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace veltra {

// An exact exponent: lowest terms, denominator positive, zero as 0/1.
struct Ratio {
  int64_t num = 0;
  int64_t den = 1;
  bool operator==(const Ratio&) const = default;
};

// Exponents in the order mass, length, time, current, temperature, amount, luminous intensity, angle.
struct Dimension {
  static constexpr size_t COUNT = 8;
  std::array<Ratio, COUNT> exps{};

  bool operator==(const Dimension&) const = default;
  bool is_dimensionless() const { return *this == Dimension{}; }
};

// Sum, difference and scaling by p/q, exact. Nothing when a result exponent leaves the range of
// 64-bit ratios whose numerator can be negated (so every unit has a representable inverse).
std::optional<Dimension> add_dimensions(const Dimension& a, const Dimension& b);
std::optional<Dimension> subtract_dimensions(const Dimension& a, const Dimension& b);
std::optional<Dimension> scale_dimension(const Dimension& d, Ratio r);

struct Unit {
  Dimension dimension;
  double scale = 1.0;   // SI value of one of the unit
  double offset = 0.0;  // added after scaling; non-zero only for degC and °C
};

// A unit, or the message saying why the text is not one.
class [[nodiscard]] UnitResult {
 public:
  UnitResult(const Unit& u) : unit_(u) {}
  static UnitResult failure(std::string message) {
    UnitResult r{Unit{}};
    r.message_ = std::move(message);
    r.failed_ = true;
    return r;
  }

  bool ok() const { return !failed_; }
  const Unit& unit() const { return unit_; }
  const std::string& message() const { return message_; }

 private:
  Unit unit_;
  std::string message_;
  bool failed_ = false;
};

struct BaseUnit {
  std::array<int8_t, Dimension::COUNT> exps;
  double scale;
  bool prefixable;
};

// The built-in unit symbols, matched as exact text; nothing for any other text.
std::optional<BaseUnit> base_unit(std::string_view symbol);

// An exact ratio from "2", "-1/2", " 3 / 6 " or "0.5"; nothing when the text is not one.
std::optional<Ratio> parse_rational(std::string_view text);

// The text one character of a unit text stands for ('²' is "^2", '·' is "*", '−' is "-").
std::string normalize_unit_char(char32_t c);

UnitResult parse_unit(std::string_view text);

// The two levels of the unit grammar over the tokens of a normalised unit text: a product of
// terms read strictly left to right, and one term with its optional exponent. Each advances `pos`;
// `unit_text` is the text as given to parse_unit, which failures quote.
UnitResult combine_unit_terms(std::span<const std::string_view> tokens, size_t& pos, std::string_view unit_text);
UnitResult parse_unit_term(std::span<const std::string_view> tokens, size_t& pos, std::string_view unit_text);

}  // namespace veltra
