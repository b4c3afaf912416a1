// The uncounted numeric operators: powers, negation, abs.
#include <cmath>
#include <limits>

#include "py/arith.h"
#include "py/convert.h"
#include "pyfrac/fraction.h"
#include "pympf/mpf.h"
#include "pysym/pysym.h"

namespace veltra {

using namespace detail;

namespace {

constexpr double NAN_VALUE = std::numeric_limits<double>::quiet_NaN();
constexpr double INF_VALUE = std::numeric_limits<double>::infinity();

bool all_finite(ComplexPair a, ComplexPair b) {
  return std::isfinite(a.re) && std::isfinite(a.im) && std::isfinite(b.re) && std::isfinite(b.im);
}

// a to the n, n >= 0, by binary powering; the square is formed only while bits remain.
ComplexPair complex_power_unsigned(ComplexPair a, unsigned n) {
  // n = 0 returns 1 + 0i with no multiplication.
  ComplexPair result{1.0, 0.0};
  ComplexPair square = a;
  while (n != 0) {
    if (n & 1u) result = complex_multiply(result, square);
    n >>= 1;
    // Stopping before the last squaring avoids computing a square that is never used and could
    // overflow to infinity.
    if (n == 0) break;
    square = {square.re * square.re - square.im * square.im, 2.0 * square.re * square.im};
  }
  return result;
}

// b to the e on machine words; nothing on the first overflow.
std::optional<int64_t> word_power(int64_t b, uint64_t e) {
  int64_t result = 1;
  int64_t square = b;
  while (true) {
    // On overflow the wrapped product is discarded along with the whole attempt.
    if ((e & 1u) && __builtin_mul_overflow(result, square, &result)) return std::nullopt;
    e >>= 1;
    if (e == 0) return result;
    // Squaring is skipped once no exponent bits remain, so 2 ** 62 succeeds and never forms the
    // unused 2^64.
    if (__builtin_mul_overflow(square, square, &square)) return std::nullopt;
  }
}

PyResult<PyValue> small_power(int64_t b, int64_t e) {
  if (e < 0) {
    // 0 to a negative power raises ZeroDivisionError instead of giving an infinity.
    if (b == 0) return PyError::zero_division();
    return float_power(static_cast<double>(b), static_cast<double>(e));
  }
  // Bases -1, 0 and 1 keep a fixed size for any exponent, so they return before the size check.
  if (b == -1) return py_int((e & 1) ? -1 : 1);
  if (b == 0) return py_int(e == 0 ? 1 : 0);
  if (b == 1) return py_int(1);
  // With |b| at least 2, an exponent of 2^32 or more is rejected without computing anything.
  if (e >= (int64_t{1} << 32)) return int_too_big();
  if (auto r = word_power(b, static_cast<uint64_t>(e))) return py_int(*r);
  // When the word product overflows, GMP takes over, and int_power applies the bit limit.
  return int_power(mpz_class(static_cast<long>(b)), static_cast<uint64_t>(e));
}

// Both operands through value_to_float, base first; then float_power.
PyResult<PyValue> float_power_path(const PyValue& base, const PyValue& exponent) {
  double x = TRY(value_to_float(base));
  double y = TRY(value_to_float(exponent));
  return float_power(x, y);
}

PathResult bigint_power_path(const PyValue& base, const PyValue& exponent) {
  // Two small Ints never get here, and a non-integer operand makes value_to_bigint fail, so the
  // path declines.
  if (!base.is(Kind::BigInt) && !exponent.is(Kind::BigInt)) return path_declined();
  auto b = value_to_bigint(base);
  auto e = value_to_bigint(exponent);
  if (!b || !e) return path_declined();
  // A negative exponent gives a float, as in small_power.
  if (sgn(*e) < 0) return std::optional<PyValue>(TRY(float_power_path(base, exponent)));
  if (sgn(*b) == 0) return std::optional<PyValue>(py_int(0));
  // Bases 1 and -1 are answered before the size check, so 1 ** (10**30) is 1 rather than an error.
  if (*b == 1) return std::optional<PyValue>(py_int(1));
  if (*b == -1) return std::optional<PyValue>(py_int(mpz_odd_p(e->get_mpz_t()) ? -1 : 1));
  if (!mpz_fits_slong_p(e->get_mpz_t())) return int_too_big();
  return std::optional<PyValue>(TRY(int_power(*b, static_cast<uint64_t>(mpz_get_si(e->get_mpz_t())))));
}

// hypot of two finite parts, larger in [1, 2) after exact scaling: the squares
// carry their rounding errors (fma), the sum its own, and the root is corrected
// once by Newton's step with an exactly computed residual.
double scaled_hypot(double x, double y) {
  double px = x * x;
  // fma recovers the rounding error of x*x exactly, so px + ex equals x squared exactly.
  double ex = std::fma(x, x, -px);
  double py = y * y;
  double ey = std::fma(y, y, -py);
  // These three lines form an exact two-sum: s + t equals px + py exactly, whichever of the two is
  // larger.
  double s = px + py;
  double bv = s - px;
  double t = (px - (s - bv)) + (py - bv);
  double lo = (ex + ey) + t;
  double h = std::sqrt(s + lo);
  double hh = h * h;
  double hl = std::fma(h, h, -hh);
  // residual is (s + lo) minus h squared, with the rounding error hl of h*h taken out.
  double residual = ((s - hh) - hl) + lo;
  // One Newton step for the square root: h + (S - h^2) / (2h).
  return h + residual / (2.0 * h);
}

}  // namespace

PyResult<PyValue> value_power(const PyValue& base, const PyValue& exponent) {
  // Two small Ints, the common case, skip every other path.
  if (is_small_int(base) && is_small_int(exponent)) [[likely]] {
    return small_power(small_int(base), small_int(exponent));
  }
  // Each path declines, returns a value or returns an error, and the first one that does not
  // decline wins. So an Mpf operand is handled before a Sym, complex or fraction one.
  TRY_PATH(mpf_path(Op::Pow, base, exponent));
  TRY_PATH(sym_path(Op::Pow, base, exponent));
  TRY_PATH(complex_path(Op::Pow, base, exponent));
  TRY_PATH(fraction_path(Op::Pow, base, exponent));
  TRY_PATH(bigint_power_path(base, exponent));
  if (is_float_convertible(base) && is_float_convertible(exponent)) return float_power_path(base, exponent);
  return unsupported_operand("**");
}

PyResult<PyValue> value_negate(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool: return py_int(v.as_bool() ? -1 : 0);
    case Kind::Int:
      // Negating INT64_MIN does not fit in int64_t, so the negation is done on a BigInt.
      if (v.as_int() == std::numeric_limits<int64_t>::min()) {
        return value_from_bigint(-mpz_class(static_cast<long>(v.as_int())));
      }
      return py_int(-v.as_int());
    case Kind::BigInt: return value_from_bigint(mpz_class(-v.as_bigint()));
    case Kind::Float: return py_float(-v.as_float());
    case Kind::Complex: return py_complex(-v.real(), -v.imag());
    case Kind::Fraction: return fraction_negate(v);
    case Kind::Mpf: return mpf_negate(v);
    case Kind::Sym:
    case Kind::Poly: return sym_negate(v);
    default: return unsupported_operand("unary -");
  }
}

PyResult<PyValue> builtin_abs(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool: return py_int(v.as_bool() ? 1 : 0);
    case Kind::Int:
      if (v.as_int() == std::numeric_limits<int64_t>::min()) {
        return value_from_bigint(-mpz_class(static_cast<long>(v.as_int())));
      }
      return py_int(v.as_int() < 0 ? -v.as_int() : v.as_int());
    case Kind::BigInt: return value_from_bigint(mpz_class(abs(v.as_bigint())));
    case Kind::Float: return py_float(std::fabs(v.as_float()));
    case Kind::Complex: {
      double ar = std::fabs(v.real()), ai = std::fabs(v.imag());
      bool has_nan = std::isnan(ar) || std::isnan(ai);
      // An infinite part makes the modulus infinite even when the other part is NaN, because
      // complex_abs checks larger before has_nan.
      double larger = std::isinf(ar) || std::isinf(ai) ? INF_VALUE : std::fmax(ar, ai);
      double m = complex_abs(ar, ai, has_nan, larger);
      // Only finite parts can overflow. Two parts near 1.5e308 have a modulus past the double
      // range.
      if (std::isinf(m) && std::isfinite(v.real()) && std::isfinite(v.imag())) return PyError::overflow();
      return py_float(m);
    }
    case Kind::Fraction: return fraction_abs(v);
    case Kind::Mpf: return mpf_abs(v);
    default: return unsupported_operand("abs");
  }
}

PyResult<PyValue> int_power(const mpz_class& base, uint64_t exponent) {
  if (sgn(base) == 0) return py_int(exponent == 0 ? 1 : 0);
  if (base == 1) return py_int(1);
  if (base == -1) return py_int((exponent & 1u) ? -1 : 1);
  // (bits - 1) * exponent > limit, without forming the product.
  uint64_t step = mpz_sizeinbase(base.get_mpz_t(), 2) - 1;
  if (step != 0 && exponent > MAX_INT_BITS / step) return int_too_big();
  mpz_class r;
  mpz_pow_ui(r.get_mpz_t(), base.get_mpz_t(), static_cast<unsigned long>(exponent));
  return value_from_bigint(std::move(r));
}

PyResult<mpq_class> rational_power(mpq_class q, int64_t exponent) {
  // The bound is checked before negating, so -exponent cannot overflow.
  if (exponent < -100000 || exponent > 100000) return PyError::unsupported("an exact power beyond 100000");
  if (exponent < 0) {
    if (sgn(q) == 0) return PyError::zero_division();
    // mpq_inv keeps the fraction reduced with a positive denominator, so -2/3 inverts to -3/2.
    mpq_inv(q.get_mpq_t(), q.get_mpq_t());
    exponent = -exponent;
  }
  // int_power's size estimate for each part: a large fraction to an allowed exponent
  // would otherwise exhaust memory.
  auto beyond_limit = [exponent](const mpz_class& part) {
    uint64_t step = mpz_sizeinbase(part.get_mpz_t(), 2) - 1;
    return step != 0 && static_cast<uint64_t>(exponent) > MAX_INT_BITS / step;
  };
  if (beyond_limit(q.get_num()) || beyond_limit(q.get_den())) return int_too_big();
  // A reduced fraction's powers stay reduced.
  mpq_class r;
  mpz_pow_ui(r.get_num_mpz_t(), q.get_num_mpz_t(), static_cast<unsigned long>(exponent));
  mpz_pow_ui(r.get_den_mpz_t(), q.get_den_mpz_t(), static_cast<unsigned long>(exponent));
  return r;
}

PyResult<PyValue> float_power(double x, double y) {
  // Any base to the power 0 is 1.0, NaN included, because this check comes before the NaN checks.
  if (y == 0.0) return py_float(1.0);
  if (std::isnan(x)) return py_float(x);
  // 1 to a NaN power is 1; any other base gives NaN.
  if (std::isnan(y)) return py_float(x == 1.0 ? 1.0 : NAN_VALUE);
  // 0 to an infinite negative power goes on to pow, which gives infinity.
  if (x == 0.0 && y < 0.0 && std::isfinite(y)) return PyError::zero_division();
  // A negative base (-inf included) to a non-integral power has a complex value.
  if (x < 0.0 && std::isfinite(y) && std::trunc(y) != y) {
    ComplexPair r = TRY(complex_power({x, 0.0}, {y, 0.0}));
    return py_complex(r.re, r.im);
  }
  double r = std::pow(x, y);
  // An infinity from finite operands is an overflow error, while infinite inputs pass their
  // infinities through.
  if (std::isfinite(x) && std::isfinite(y) && std::isinf(r)) return PyError::overflow();
  return py_float(r);
}

PyResult<ComplexPair> complex_power(ComplexPair a, ComplexPair b) {
  ComplexPair r;
  // Integral real exponents up to 100 in magnitude use repeated multiplication, and negative ones
  // take the reciprocal. An exponent of 0 divides 1 by 1.
  if (b.im == 0.0 && std::trunc(b.re) == b.re && std::fabs(b.re) <= 100.0) {
    int n = static_cast<int>(b.re);
    ComplexPair z = complex_power_unsigned(a, static_cast<unsigned>(n < 0 ? -n : n));
    r = n > 0 ? z : TRY(complex_divide({1.0, 0.0}, z));
  } else if (b.re == 0.0 && b.im == 0.0) {
    r = {1.0, 0.0};
  } else if (a.re == 0.0 && a.im == 0.0) {
    if (b.re < 0.0 || b.im != 0.0) return PyError::zero_division();
    r = {0.0, 0.0};
  } else {
    // Polar form: with a = m e^(iθ), a^(c+di) has modulus m^c / e^(dθ) and angle cθ + d ln m. For
    // a = i and b = i, m = 1 and θ = π/2 give e^(-π/2) ≈ 0.2079 at angle 0.
    double modulus = std::hypot(a.re, a.im);
    double length = std::pow(modulus, b.re);
    double theta = std::atan2(a.im, a.re);
    double phase = b.re * theta;
    if (b.im != 0.0) {
      length = length / std::exp(b.im * theta);
      phase = phase + b.im * std::log(modulus);
    }
    r = {length * std::cos(phase), length * std::sin(phase)};
  }
  // A non-finite result from finite inputs is reported as overflow.
  if ((!std::isfinite(r.re) || !std::isfinite(r.im)) && all_finite(a, b)) return PyError::overflow();
  return r;
}

double complex_abs(double abs_re, double abs_im, bool has_nan, double larger) {
  if (std::isinf(larger)) return INF_VALUE;
  if (has_nan) return NAN_VALUE;
  if (larger == 0.0) return 0.0;
  // Scaling both parts by 2^-k puts the larger one in [1, 2) for scaled_hypot, and ldexp by k
  // restores the magnitude.
  int k = std::ilogb(larger);
  if (k < -1023) {
    // Too small to scale up in one step: lift into the normal range first.
    double m = complex_abs(std::ldexp(abs_re, 1022), std::ldexp(abs_im, 1022), false, std::ldexp(larger, 1022));
    return std::ldexp(m, -1022);
  }
  return std::ldexp(scaled_hypot(std::ldexp(larger, -k), std::ldexp(std::fmin(abs_re, abs_im), -k)), k);
}

}  // namespace veltra
