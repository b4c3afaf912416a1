// Format specifications: the mini-language after the colon of a replacement field.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "py/value.h"

namespace veltra {

inline constexpr uint32_t MAX_FORMAT_WIDTH = 1048576;
// The fixed and exponent forms serve this many decimals; the significant form one digit more.
inline constexpr uint64_t MAX_FORMAT_DECIMALS = 65535;
// No padding builds a text longer than this.
inline constexpr uint64_t MAX_PADDED_CHARS = 10000000;

struct FormatSpec {
  char32_t fill = U' ';
  char32_t align = 0;  // one of < > = ^, or 0 for none
  char sign = '-';     // one of + - and space
  bool alternate = false;
  bool zero = false;
  uint32_t width = 0;
  char grouping = 0;  // ',' or '_', or 0 for none
  std::optional<uint64_t> precision;
  char32_t type = 0;  // 0 for none
};

// Nothing when the format text is invalid; an invalid one is no error by itself.
std::optional<FormatSpec> parse_format_spec(std::string_view spec);

PyResult<std::string> format_value(const PyValue& v, std::string_view spec);

// The three answers of the integer presentations.
struct IntFormat {
  enum class Status : uint8_t { Text, Error, NotInteger };
  Status status;
  std::string text;  // the formatted text, or the error message
};

IntFormat format_int(int64_t v, std::string_view spec);
IntFormat format_int(const mpz_class& v, std::string_view spec);

// Fails only for a precision beyond what the fixed, exponent and significant forms serve.
PyResult<std::string> format_float(double x, std::string_view spec);

// Exact fixed-point text of a rational for the specs ".Nf"; nothing for every other spec.
std::optional<std::string> format_exact(const mpq_class& q, std::string_view spec);

// x with exactly `decimals` digits after the point (at most MAX_FORMAT_DECIMALS), ties to even.
std::string format_fixed(double x, uint64_t decimals, bool grouping);

// A comma between groups of three integer digits: "-1234.5" gives "-1,234.5".
std::string group_digits(std::string_view number);

// sign + prefix + digits padded to the requested width; `default_align` serves a format without an alignment.
PyResult<std::string> pad_aligned(const FormatSpec& spec, std::string_view sign, std::string_view prefix,
                                  std::string_view digits, char32_t default_align);

}  // namespace veltra
