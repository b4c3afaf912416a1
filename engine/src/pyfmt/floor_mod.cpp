// Floor division and remainder (// and %), and their kernels.
#include <cmath>
#include <limits>

#include "py/arith.h"
#include "py/convert.h"

namespace veltra {

using namespace detail;

namespace {

// Floor quotient and remainder of two words; only MIN // -1 leaves the word range.
PyValue small_floor_or_mod(Op op, int64_t a, int64_t b) {
  // A divisor of -1 is handled first: the remainder is always 0, and INT64_MIN / -1 would overflow
  // the machine division, so that one quotient is negated as a big integer.
  if (b == -1) {
    if (op == Op::Mod) return py_int(0);
    if (a == std::numeric_limits<int64_t>::min()) return value_from_bigint(-mpz_class(static_cast<long>(a)));
    return py_int(-a);
  }
  // C++ division truncates toward zero; when the remainder is nonzero and its sign differs from
  // the divisor's, the quotient steps down and the divisor is added: -7 // 2 gives q -3, r -1,
  // then -4 and 1.
  int64_t q = a / b;
  int64_t r = a % b;
  if (r != 0 && ((r < 0) != (b < 0))) {
    q -= 1;
    r += b;
  }
  return py_int(op == Op::FloorDiv ? q : r);
}

PathResult bigint_floor_or_mod_path(Op op, const PyValue& a, const PyValue& b) {
  // Declines unless an operand is a big integer; a failed conversion also declines so the later
  // paths can try.
  if (!a.is(Kind::BigInt) && !b.is(Kind::BigInt)) return path_declined();
  auto x = value_to_bigint(a);
  auto y = value_to_bigint(b);
  if (!x || !y) return path_declined();
  if (sgn(*y) == 0) return PyError::zero_division();
  mpz_class q, r;
  // mpz_fdiv_qr rounds the quotient toward minus infinity, so the remainder takes the divisor's
  // sign.
  mpz_fdiv_qr(q.get_mpz_t(), r.get_mpz_t(), x->get_mpz_t(), y->get_mpz_t());
  return std::optional<PyValue>(value_from_bigint(op == Op::FloorDiv ? std::move(q) : std::move(r)));
}

PyResult<PyValue> floor_or_mod(Op op, const PyValue& a, const PyValue& b) {
  if (is_small_int(a) && is_small_int(b)) {
    int64_t y = small_int(b);
    if (y == 0) return PyError::zero_division();
    return small_floor_or_mod(op, small_int(a), y);
  }
  // Paths are tried in order: big integers, Fractions, Fraction with Float, then plain floats.
  TRY_PATH(bigint_floor_or_mod_path(op, a, b));
  TRY_PATH(fraction_path(op, a, b));
  TRY_PATH(fraction_float_path(op, a, b));
  if (is_float_convertible(a) && is_float_convertible(b)) {
    double x = TRY(value_to_float(a));
    double y = TRY(value_to_float(b));
    auto [q, r] = TRY(float_divmod(x, y));
    return py_float(op == Op::FloorDiv ? q : r);
  }
  return unsupported_operand(op == Op::FloorDiv ? "//" : "%");
}

}  // namespace

PyResult<PyValue> value_floor_divide(const PyValue& left, const PyValue& right) {
  return floor_or_mod(Op::FloorDiv, left, right);
}

PyResult<PyValue> value_modulo(const PyValue& left, const PyValue& right) {
  return floor_or_mod(Op::Mod, left, right);
}

PyResult<std::pair<double, double>> float_divmod(double a, double b) {
  if (b == 0.0) return PyError::zero_division();
  // Example: -7.0 and 2.0 give fmod -1 and div -3; the signs differ, so mod becomes 1 and div -4.
  double mod = std::fmod(a, b);
  double div = (a - mod) / b;
  if (mod != 0.0) {
    if ((b < 0.0) != (mod < 0.0)) {
      mod = mod + b;
      div = div - 1.0;
    }
  } else {
    // A zero remainder takes the sign of the divisor.
    mod = std::copysign(0.0, b);
  }
  double q;
  if (div != 0.0) {
    q = std::floor(div);
    // div lies near an integer, so floor plus this step rounds it to the nearest one.
    if (div - q > 0.5) q = q + 1.0;
  } else {
    // A zero quotient takes the sign that a / b has.
    q = std::copysign(0.0, a / b);
  }
  return std::pair<double, double>{q, mod};
}

}  // namespace veltra
