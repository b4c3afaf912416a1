/*
 * Parses a lenient decimal text by checking its shape here, rebuilding it as a JSON number text
 * and converting that text with json_number_to_f64, so both layers share one rounding and range
 * rule.
 */
#include "lib/decimal.h"

#include <limits>
#include <string>

#include "lib/json.h"

namespace veltra {
namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equals_ignoring_case(std::string_view a, std::string_view lower) {
  if (a.size() != lower.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (ascii_lower(a[i]) != lower[i]) return false;
  return true;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The text is recast in JSON number form so that the JSON layer's rounding and range rules apply.
std::optional<double> parse_standard_decimal(std::string_view text) {
  bool negative = false;
  // A single leading sign is taken off and remembered; it applies to inf and nan as well.
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (equals_ignoring_case(text, "inf") || equals_ignoring_case(text, "infinity"))
    return negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
  if (equals_ignoring_case(text, "nan"))
    return negative ? -std::numeric_limits<double>::quiet_NaN() : std::numeric_limits<double>::quiet_NaN();
  // int_digits and frac_digits may each be empty but not both, so ".5" and "5." pass while "." and
  // "" fail.
  size_t i = 0;
  const size_t n = text.size();
  while (i < n && is_digit(text[i])) ++i;
  std::string_view int_digits = text.substr(0, i);
  std::string_view frac_digits;
  if (i < n && text[i] == '.') {
    const size_t frac_start = ++i;
    while (i < n && is_digit(text[i])) ++i;
    frac_digits = text.substr(frac_start, i - frac_start);
  }
  if (int_digits.empty() && frac_digits.empty()) return std::nullopt;
  std::string_view exponent;
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    const size_t exp_start = i++;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    const size_t digits_start = i;
    while (i < n && is_digit(text[i])) ++i;
    // An exponent marker with no digits after it, as in "1e" or "1e+", rejects the whole text.
    if (i == digits_start) return std::nullopt;
    exponent = text.substr(exp_start, i - exp_start);
  }
  if (i != n) return std::nullopt;

  // JSON allows no leading zeros.
  while (int_digits.size() > 1 && int_digits[0] == '0') int_digits.remove_prefix(1);
  std::string json;
  json.reserve(text.size() + 3);
  if (negative) json += '-';
  // An empty integer part becomes "0", and an empty fraction drops the point, because JSON needs
  // digits on both sides. For example, "+007.e3" becomes "7e3".
  json += int_digits.empty() ? std::string_view("0") : int_digits;
  if (!frac_digits.empty()) {
    json += '.';
    json += frac_digits;
  }
  json += exponent;
  return json_number_to_f64(json);
}

}  // namespace veltra
