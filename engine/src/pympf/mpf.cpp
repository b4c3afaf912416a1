#include "pympf/mpf.h"

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace veltra {

namespace {

static_assert(GMP_NUMB_BITS == 64, "the rounding to a double reads whole 64-bit mantissa words");

// MPFR keeps the constants that decimal reading and general powers need (log 2 and
// friends) in a per-thread cache. The holder builds it on first use, frees it when the
// thread ends, and is taken exclusively for one reading or one power at a time.
class MpfConstants {
 public:
  MpfConstants() {
    mpfr_t warm;
    mpfr_init2(warm, MPF_WORK_PRECISION);
    mpfr_const_log2(warm, MPFR_RNDN);
    bool built = mpfr_number_p(warm) != 0;
    mpfr_clear(warm);
    if (!built) internal_error("mpmath constants");
  }
  ~MpfConstants() { mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE); }
  MpfConstants(const MpfConstants&) = delete;
  MpfConstants& operator=(const MpfConstants&) = delete;

  bool busy = false;
};

thread_local std::unique_ptr<MpfConstants> tls_mpf_constants;

class ConstantsUse {
 public:
  ConstantsUse() {
    if (!tls_mpf_constants) tls_mpf_constants = std::make_unique<MpfConstants>();
    if (tls_mpf_constants->busy) internal_error("mpf constants taken twice");
    tls_mpf_constants->busy = true;
  }
  ~ConstantsUse() { tls_mpf_constants->busy = false; }
  ConstantsUse(const ConstantsUse&) = delete;
  ConstantsUse& operator=(const ConstantsUse&) = delete;
};

// c * 2^k for 0 < c <= 2^53, by multiplications whose factors are normal doubles, so
// that only the last one rounds (into the subnormal range, or to an infinity).
double scale_by_power_of_two(uint64_t c, int64_t k) {
  double d = static_cast<double>(c);  // exact
  if (k > 0) {
    if (k > 2200) return std::numeric_limits<double>::infinity();
    while (k > 1023) {
      d *= 0x1p1023;
      k -= 1023;
    }
    return d * std::ldexp(1.0, static_cast<int>(k));
  }
  // Below 2^-1130 even 2^53 * 2^k is under half the smallest subnormal.
  if (k < -1130) return 0.0;
  if (k < -969) {
    d *= 0x1p-969;  // c >= 2^52, so d stays normal
    k += 969;
  }
  return d * std::ldexp(1.0, static_cast<int>(k));
}

// x to the n (n >= 0) by binary powering, every product rounded at the working precision.
void power_unsigned(mpfr_ptr result, mpfr_srcptr x, uint64_t n) {
  BinaryFloat square(MPF_WORK_PRECISION);
  mpfr_srcptr base = x;
  mpfr_set_ui(result, 1, MPFR_RNDN);
  while (n != 0) {
    if (n & 1u) mpfr_mul(result, result, base, MPFR_RNDN);
    n >>= 1;
    if (n == 0) break;
    mpfr_mul(square.get(), base, base, MPFR_RNDN);
    base = square.get();
  }
}

PyResult<void> mpf_power(mpfr_ptr result, mpfr_srcptr x, mpfr_srcptr y) {
  if (mpfr_integer_p(y)) {  // finite and integral; zero included
    double d = mpf_to_f64(y);
    if (std::fabs(d) < 1e9) {
      int64_t n = static_cast<int64_t>(d);
      if (mpfr_zero_p(x) && n < 0) return PyError::zero_division();
      power_unsigned(result, x, static_cast<uint64_t>(n < 0 ? -n : n));
      if (n < 0) mpfr_ui_div(result, 1, result, MPFR_RNDN);
      return {};
    }
  }
  if (mpfr_zero_p(x)) {
    bool negative_y = !mpfr_nan_p(y) && mpfr_sgn(y) < 0;  // -inf included
    if (negative_y) return PyError::zero_division();
    mpfr_set_zero(result, 1);
    return {};
  }
  if (!mpfr_nan_p(x) && mpfr_sgn(x) < 0) return PyError::unsupported("a complex power (mpc) of a negative mpf");
  ConstantsUse constants;
  mpfr_pow(result, x, y, MPFR_RNDN);
  return {};
}

PyError unsupported_mpf_operand(std::string_view op) {
  std::string message = "unsupported operand type(s) for ";
  message += op;
  return PyError::type(std::move(message));
}

}  // namespace

PyValue new_mpf(BinaryFloat v) { return PyValue::adopt(new MpfObj(std::move(v))); }

bool mpf_is_zero(const PyValue& v) { return mpfr_zero_p(mpf_of(v)) != 0; }

std::optional<BinaryFloat> value_to_mpf(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool:
    case Kind::Int: {
      BinaryFloat r(MPF_CONVERT_PRECISION);
      mpfr_set_si(r.get(), detail::small_int(v), MPFR_RNDN);  // exact: 64 bits hold any word
      return r;
    }
    case Kind::BigInt: {
      // Correctly rounded, so the same number as reading its full decimal text.
      BinaryFloat r(MPF_CONVERT_PRECISION);
      mpfr_set_z(r.get(), v.as_bigint().get_mpz_t(), MPFR_RNDN);
      return r;
    }
    case Kind::Float: {
      BinaryFloat r(MPF_CONVERT_PRECISION);
      mpfr_set_d(r.get(), v.as_float(), MPFR_RNDN);
      return r;
    }
    case Kind::Fraction: {
      // Numerator and denominator are each rounded first, then their quotient.
      const mpq_class& q = v.as_fraction();
      BinaryFloat num(MPF_CONVERT_PRECISION);
      BinaryFloat den(MPF_CONVERT_PRECISION);
      mpfr_set_z(num.get(), q.get_num_mpz_t(), MPFR_RNDN);
      mpfr_set_z(den.get(), q.get_den_mpz_t(), MPFR_RNDN);
      BinaryFloat r(MPF_CONVERT_PRECISION);
      mpfr_div(r.get(), num.get(), den.get(), MPFR_RNDN);
      return r;
    }
    case Kind::Mpf: {
      mpfr_srcptr m = mpf_of(v);
      BinaryFloat r(mpfr_get_prec(m));
      mpfr_set(r.get(), m, MPFR_RNDN);
      return r;
    }
    default: return std::nullopt;
  }
}

std::optional<BinaryFloat> mpf_parse_decimal(std::string_view text, mpfr_prec_t precision) {
  // MPFR would skip leading white space and stop at the first foreign character.
  if (text.empty() || text.find('\0') != std::string_view::npos) return std::nullopt;
  unsigned char first = static_cast<unsigned char>(text[0]);
  if (first <= ' ') return std::nullopt;
  std::string owned(text);
  BinaryFloat r(precision);
  char* end = nullptr;
  {
    ConstantsUse constants;
    mpfr_strtofr(r.get(), owned.c_str(), &end, 10, MPFR_RNDN);
  }
  if (end != owned.c_str() + owned.size()) return std::nullopt;
  return r;
}

double mpf_to_f64(mpfr_srcptr m) {
  if (mpfr_nan_p(m)) return std::numeric_limits<double>::quiet_NaN();
  if (mpfr_inf_p(m)) return mpfr_signbit(m) ? -HUGE_VAL : HUGE_VAL;
  if (mpfr_zero_p(m)) return 0.0;
  const auto* words = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(m));
  size_t count = (static_cast<size_t>(mpfr_get_prec(m)) + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;
  uint64_t high = words[count - 1];
  bool sticky = false;
  for (size_t i = 0; i + 1 < count; ++i) sticky = sticky || words[i] != 0;
  uint64_t c = high >> 11;
  uint64_t g = high & 0x7FF;
  if (g > 1024 || (g == 1024 && (sticky || (c & 1u)))) ++c;  // may reach 2^53
  double d = scale_by_power_of_two(c, static_cast<int64_t>(mpfr_get_exp(m)) - 53);
  return mpfr_signbit(m) ? -d : d;
}

PathResult mpf_binary_op(const PyValue& left, const PyValue& right, std::string_view op) {
  if (!left.is(Kind::Mpf) && !right.is(Kind::Mpf)) return path_declined();
  if (left.is(Kind::Complex) || right.is(Kind::Complex)) return path_declined();
  std::optional<BinaryFloat> x = value_to_mpf(left);
  std::optional<BinaryFloat> y = value_to_mpf(right);
  if (!x || !y) return unsupported_mpf_operand(op);
  BinaryFloat r(MPF_WORK_PRECISION);
  if (op.size() == 1) {
    switch (op[0]) {
      case '+': mpfr_add(r.get(), x->get(), y->get(), MPFR_RNDN); break;
      case '-': mpfr_sub(r.get(), x->get(), y->get(), MPFR_RNDN); break;
      case '*': mpfr_mul(r.get(), x->get(), y->get(), MPFR_RNDN); break;
      case '/':
        if (mpfr_zero_p(y->get())) return PyError::zero_division();
        mpfr_div(r.get(), x->get(), y->get(), MPFR_RNDN);
        break;
      default: internal_error("mpf path asked for an unknown operator");
    }
  } else if (op == "**") {
    TRY(mpf_power(r.get(), x->get(), y->get()));
  } else {
    internal_error("mpf path asked for an unknown operator");
  }
  return std::optional<PyValue>(py_float(mpf_to_f64(r.get())));
}

Ordering mpf_compare(const PyValue& a, const PyValue& b) {
  std::optional<BinaryFloat> x = value_to_mpf(a);
  std::optional<BinaryFloat> y = value_to_mpf(b);
  if (!x || !y || mpfr_nan_p(x->get()) || mpfr_nan_p(y->get())) return Ordering::Unordered;
  int c = mpfr_cmp(x->get(), y->get());  // zeros of either sign are equal
  return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal;
}

PyValue mpf_negate(const PyValue& v) {
  mpfr_srcptr m = mpf_of(v);
  // The negated zero is a zero too, and every zero rounds to +0.0.
  return py_float(mpfr_zero_p(m) ? 0.0 : -mpf_to_f64(m));
}

PyValue mpf_abs(const PyValue& v) { return py_float(std::fabs(mpf_to_f64(mpf_of(v)))); }

}  // namespace veltra
