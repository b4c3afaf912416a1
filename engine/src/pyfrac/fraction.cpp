/*
 * Exact rational arithmetic for Fraction operands. fraction_binary_op turns both operands into mpq
 * values when one is a Fraction and the other an integer kind or Fraction, computes the operator
 * exactly and refuses results wider than the integer bit limit; powers go through fraction_power,
 * exact for integral exponents and float otherwise. fraction_float_op handles a Fraction beside a
 * Float by converting both to doubles and applying the whole operator again. decimal_to_fraction
 * gives the rational written by a double's repr text. Paths that do not apply return path_declined
 * so the caller tries the next one.
 */
#include "pyfrac/fraction.h"

#include <charconv>
#include <cmath>
#include <string>
#include <utility>

#include "num/num.h"
#include "py/convert.h"

namespace veltra {

using detail::Op;

namespace {

bool is_rational_kind(Kind k) {
  return k == Kind::Bool || k == Kind::Int || k == Kind::BigInt || k == Kind::Fraction;
}

// Both operands as exact rationals, when one is a Fraction and the other an integer or Fraction.
std::optional<std::pair<mpq_class, mpq_class>> rational_operands(const PyValue& a, const PyValue& b) {
  if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return std::nullopt;
  if (!is_rational_kind(a.kind()) || !is_rational_kind(b.kind())) return std::nullopt;
  // Both kinds were checked as rational just above, so each conversion yields a value.
  return std::pair{*value_to_fraction(a), *value_to_fraction(b)};
}

PathResult produced(PyValue v) { return std::optional<PyValue>(std::move(v)); }

// The floor of x / y as an integer; y is not zero.
mpz_class floor_quotient(const mpq_class& x, const mpq_class& y) {
  mpq_class q = x / y;
  mpz_class f;
  // Flooring num / den rounds toward minus infinity: -7/2 gives -4.
  mpz_fdiv_q(f.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
  return f;
}

PyResult<PyValue> float_power_of(const PyValue& base, const PyValue& exponent) {
  double x = TRY(value_to_float(base));
  double y = TRY(value_to_float(exponent));
  return float_power(x, y);
}

// The integral exponent of a power with a Fraction operand: a Bool, an Int, or a
// Fraction with denominator 1; nothing for any other exponent.
PyResult<std::optional<int64_t>> integral_exponent(const PyValue& e) {
  switch (e.kind()) {
    case Kind::Bool: return std::optional<int64_t>(e.as_bool() ? 1 : 0);
    case Kind::Int: return std::optional<int64_t>(e.as_int());
    case Kind::Fraction: {
      const mpq_class& q = e.as_fraction();
      if (q.get_den() != 1) return std::optional<int64_t>();
      // A whole-number Fraction exponent that does not fit a long is an error, not a fallback to
      // float power; a BigInt exponent answers nothing.
      if (!mpz_fits_slong_p(q.get_num_mpz_t())) return detail::int_too_big();
      return std::optional<int64_t>(mpz_get_si(q.get_num_mpz_t()));
    }
    default: return std::optional<int64_t>();
  }
}

PathResult fraction_power(const PyValue& base, const PyValue& exponent) {
  std::optional<int64_t> e = TRY(integral_exponent(exponent));
  Kind kb = base.kind();
  if (!e) {
    // A non-integral exponent uses float power when the base is float-convertible or a Fraction.
    if (detail::is_float_convertible(base) || kb == Kind::Fraction) return produced(TRY(float_power_of(base, exponent)));
    return detail::unsupported_operand("**");
  }
  switch (kb) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
      // An integer base with a negative exponent gives an exact Fraction (2 ** -3 is 1/8);
      // otherwise integer power gives an integer.
      if (*e < 0) return produced(new_fraction(TRY(rational_power(*value_to_fraction(base), *e))));
      return produced(TRY(value_power(base, py_int(*e))));
    case Kind::Float:
    case Kind::Mpf: return produced(TRY(float_power_of(base, exponent)));
    case Kind::Fraction: return produced(new_fraction(TRY(rational_power(base.as_fraction(), *e))));
    default: return detail::unsupported_operand("**");
  }
}

}  // namespace

PyValue new_fraction(mpq_class q) { return PyValue::adopt(new FractionObj(std::move(q))); }

// Non-finite values have no rational and answer nothing.
std::optional<mpq_class> decimal_to_fraction(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  std::string text = float_repr(x);
  std::string_view t = text;
  bool negative = false;
  if (!t.empty() && (t[0] == '+' || t[0] == '-')) {
    negative = t[0] == '-';
    t.remove_prefix(1);
  }
  std::string digits;
  int64_t fraction_digits = 0;
  bool after_point = false;
  size_t i = 0;
  for (; i < t.size(); ++i) {
    char c = t[i];
    if (c >= '0' && c <= '9') {
      digits += c;
      if (after_point) ++fraction_digits;
    } else if (c == '.' && !after_point) {
      after_point = true;
    } else {
      break;
    }
  }
  int64_t exponent = 0;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    std::string_view rest = t.substr(i + 1);
    if (!rest.empty() && rest[0] == '+') rest.remove_prefix(1);
    // A failed exponent parse leaves the exponent at 0.
    std::from_chars(rest.data(), rest.data() + rest.size(), exponent);
  }
  if (digits.empty()) internal_error("float text without digits");
  mpq_class q;
  mpz_set_str(q.get_num_mpz_t(), digits.c_str(), 10);
  // The value is digits times 10 to the k: 1.5e-07 gives digits "15", one fraction digit, exponent
  // -7, k -8, so 15/10^8, reduced by canonicalize to 3/20000000.
  int64_t k = exponent - fraction_digits;
  mpz_class scale;
  mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(k < 0 ? -k : k));
  if (k >= 0) q.get_num() *= scale;
  else q.get_den() = scale;
  q.canonicalize();
  if (negative) q = -q;
  return q;
}

// Exact results obey the integer size limit: their operands are within it, so a result
// is at most about twice as large before it is refused.
PathResult checked_fraction(mpq_class q) {
  // Either part wider than MAX_INT_BITS makes the result an error.
  if (mpz_sizeinbase(q.get_num_mpz_t(), 2) > MAX_INT_BITS || mpz_sizeinbase(q.get_den_mpz_t(), 2) > MAX_INT_BITS)
    return detail::int_too_big();
  return produced(new_fraction(std::move(q)));
}

PathResult fraction_binary_op(Op op, const PyValue& a, const PyValue& b) {
  if (op == Op::Pow) {
    if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return path_declined();
    return fraction_power(a, b);
  }
  auto operands = rational_operands(a, b);
  if (!operands) return path_declined();
  const auto& [x, y] = *operands;
  switch (op) {
    case Op::Add: return checked_fraction(x + y);
    case Op::Sub: return checked_fraction(x - y);
    case Op::Mul: return checked_fraction(x * y);
    case Op::Div:
      if (sgn(y) == 0) return PyError::zero_division();
      return checked_fraction(x / y);
    case Op::FloorDiv:
      if (sgn(y) == 0) return PyError::zero_division();
      // Floor division yields an integer, not a Fraction, and is not size-checked.
      return produced(value_from_bigint(floor_quotient(x, y)));
    case Op::Mod: {
      if (sgn(y) == 0) return PyError::zero_division();
      mpq_class f(floor_quotient(x, y));
      // The remainder takes the divisor's sign: 7/2 mod -1 has floor -4 and gives 7/2 - 4, which
      // is -1/2.
      return checked_fraction(x - y * f);
    }
    case Op::Pow: break;
  }
  internal_error("fraction path asked for an unknown operator");
}

PathResult fraction_float_op(Op op, const PyValue& a, const PyValue& b) {
  // Only a Fraction paired with a Float qualifies; a failed conversion to double declines.
  bool pair = (a.is(Kind::Fraction) && b.is(Kind::Float)) || (a.is(Kind::Float) && b.is(Kind::Fraction));
  if (!pair) return path_declined();
  PyResult<double> x = value_to_float(a);
  PyResult<double> y = value_to_float(b);
  if (x.is_error() || y.is_error()) return path_declined();
  PyValue fa = py_float(x.value());
  PyValue fb = py_float(y.value());
  switch (op) {
    // Applied again as a whole operator, so the pair counts twice against the work budget.
    case Op::Add: return produced(TRY(value_add(fa, fb)));
    case Op::Sub: return produced(TRY(value_subtract(fa, fb)));
    case Op::Mul: return produced(TRY(value_multiply(fa, fb)));
    case Op::Div: return produced(TRY(value_true_divide(fa, fb)));
    case Op::FloorDiv: return produced(TRY(value_floor_divide(fa, fb)));
    case Op::Mod: return produced(TRY(value_modulo(fa, fb)));
    // Powers are left to other paths.
    case Op::Pow: return path_declined();
  }
  internal_error("fraction-float path asked for an unknown operator");
}

PyValue fraction_negate(const PyValue& v) { return new_fraction(-v.as_fraction()); }

PyValue fraction_abs(const PyValue& v) {
  // A nonnegative value is returned as the same value, with no new object.
  if (sgn(v.as_fraction()) >= 0) return v;
  return new_fraction(-v.as_fraction());
}

}  // namespace veltra
