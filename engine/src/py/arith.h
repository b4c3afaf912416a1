// The runtime's numeric operators (+ - * / += ** // % unary minus, abs) and their kernels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "py/value.h"

namespace veltra {

// One operator path's outcome: a value, an error, or an empty optional when the
// operands are not of the kinds the path serves (the operator then tries its next path).
using PathResult = PyResult<std::optional<PyValue>>;

inline PathResult path_declined() { return std::optional<PyValue>{}; }

// Exact integer products and powers are refused beyond this many bits.
inline constexpr uint64_t MAX_INT_BITS = 4'194'304;

struct ComplexPair {
  double re;
  double im;
};

// The counted operators + - * / are inline below: Int and Float operands are served
// in place, everything else goes through the full path order.
inline PyResult<PyValue> value_add(const PyValue& left, const PyValue& right);
inline PyResult<PyValue> value_subtract(const PyValue& left, const PyValue& right);
inline PyResult<PyValue> value_multiply(const PyValue& left, const PyValue& right);
inline PyResult<PyValue> value_true_divide(const PyValue& left, const PyValue& right);
// The value the target variable holds after `target += right`: a List target is
// extended in place (and returned), anything else gets value_add's result.
PyResult<PyValue> value_iadd(const PyValue& target, const PyValue& right);

// The uncounted operators (// and % are defined in pyfmt/floor_mod.cpp).
PyResult<PyValue> value_power(const PyValue& base, const PyValue& exponent);
PyResult<PyValue> value_floor_divide(const PyValue& left, const PyValue& right);
PyResult<PyValue> value_modulo(const PyValue& left, const PyValue& right);
PyResult<PyValue> value_negate(const PyValue& v);
PyResult<PyValue> builtin_abs(const PyValue& v);

// value_from_bigint, refused beyond MAX_INT_BITS.
PyResult<PyValue> value_from_bigint_checked(mpz_class&& v);
PyResult<PyValue> value_from_bigint_checked(const mpz_class& v);

// Bool, Int or BigInt as a big integer; nothing for any other kind.
std::optional<mpz_class> value_to_bigint(const PyValue& v);

ValueVec clone_values(std::span<const PyValue> items);
void extend_cloned(ValueVec& out, std::span<const PyValue> items);

// Kernels.
PyResult<PyValue> int_power(const mpz_class& base, uint64_t exponent);
PyResult<mpq_class> rational_power(mpq_class q, int64_t exponent);
PyResult<PyValue> float_power(double x, double y);  // a Float, or a Complex for a negative base
PyResult<ComplexPair> complex_power(ComplexPair a, ComplexPair b);
PyResult<ComplexPair> complex_divide(ComplexPair a, ComplexPair b);
ComplexPair complex_multiply(ComplexPair a, ComplexPair b);
// (floor quotient, remainder); ZeroDivision for a zero divisor of either sign.
PyResult<std::pair<double, double>> float_divmod(double a, double b);
// The modulus of a complex number from its parts' magnitudes, whether either is
// NaN, and the larger magnitude (+inf when either is infinite).
double complex_abs(double abs_re, double abs_im, bool has_nan, double larger);

// Shared by the operator files; not for callers.
namespace detail {

enum class Op : uint8_t { Add, Sub, Mul, Div, Pow, FloorDiv, Mod };

PyError unsupported_operand(std::string_view op);
PyError int_too_big();

PathResult mpf_path(Op op, const PyValue& a, const PyValue& b);
PathResult sym_path(Op op, const PyValue& a, const PyValue& b);
PathResult fraction_path(Op op, const PyValue& a, const PyValue& b);
PathResult fraction_float_path(Op op, const PyValue& a, const PyValue& b);
PathResult complex_path(Op op, const PyValue& a, const PyValue& b);

inline bool is_small_int(const PyValue& v) { return v.is(Kind::Bool) || v.is(Kind::Int); }
inline int64_t small_int(const PyValue& v) { return v.is(Kind::Bool) ? int64_t{v.as_bool()} : v.as_int(); }
inline bool is_float_convertible(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Mpf: return true;
    default: return false;
  }
}

// The counted operators after their count, every path in order.
PyResult<PyValue> add_general(const PyValue& a, const PyValue& b);
PyResult<PyValue> subtract_general(const PyValue& a, const PyValue& b);
PyResult<PyValue> multiply_general(const PyValue& a, const PyValue& b);
PyResult<PyValue> true_divide_general(const PyValue& a, const PyValue& b);

inline bool is_word_number(const PyValue& v) { return v.is(Kind::Int) || v.is(Kind::Float); }
inline double word_number(const PyValue& v) {
  return v.is(Kind::Int) ? static_cast<double>(v.as_int()) : v.as_float();
}

}  // namespace detail

// For Int and Float operands every path before the small-integer and float paths
// declines, so these inline paths give exactly what the full order gives; a word
// overflow, and every other kind, takes the full order. Forced inline: a call costs
// as much as the operation itself.

[[gnu::always_inline]] inline PyResult<PyValue> value_add(const PyValue& left, const PyValue& right) {
  TRY(budget_count());
  if (left.is(Kind::Int) && right.is(Kind::Int)) {
    int64_t r;
    if (!__builtin_add_overflow(left.as_int(), right.as_int(), &r)) [[likely]] return py_int(r);
  } else if (detail::is_word_number(left) && detail::is_word_number(right)) {
    return py_float(detail::word_number(left) + detail::word_number(right));
  }
  return detail::add_general(left, right);
}

[[gnu::always_inline]] inline PyResult<PyValue> value_subtract(const PyValue& left, const PyValue& right) {
  TRY(budget_count());
  if (left.is(Kind::Int) && right.is(Kind::Int)) {
    int64_t r;
    if (!__builtin_sub_overflow(left.as_int(), right.as_int(), &r)) [[likely]] return py_int(r);
  } else if (detail::is_word_number(left) && detail::is_word_number(right)) {
    return py_float(detail::word_number(left) - detail::word_number(right));
  }
  return detail::subtract_general(left, right);
}

[[gnu::always_inline]] inline PyResult<PyValue> value_multiply(const PyValue& left, const PyValue& right) {
  TRY(budget_count());
  if (left.is(Kind::Int) && right.is(Kind::Int)) {
    int64_t r;
    if (!__builtin_mul_overflow(left.as_int(), right.as_int(), &r)) [[likely]] return py_int(r);
  } else if (detail::is_word_number(left) && detail::is_word_number(right)) {
    return py_float(detail::word_number(left) * detail::word_number(right));
  }
  return detail::multiply_general(left, right);
}

// Int / Int goes through doubles too: the quotient is never an integer. The divisor
// is checked for zero before the dividend is looked at.
[[gnu::always_inline]] inline PyResult<PyValue> value_true_divide(const PyValue& left, const PyValue& right) {
  TRY(budget_count());
  if (detail::is_word_number(left) && detail::is_word_number(right)) {
    double y = detail::word_number(right);
    if (y == 0.0) return PyError::zero_division();
    return py_float(detail::word_number(left) / y);
  }
  return detail::true_divide_general(left, right);
}

// Runs one operator path: returns its value or error from the enclosing operator,
// or falls through when the path declined.
#define TRY_PATH(expr)                                              \
  do {                                                              \
    std::optional<::veltra::PyValue> path_value_ = TRY(expr);       \
    if (path_value_) return std::move(*path_value_);                \
  } while (0)

}  // namespace veltra
