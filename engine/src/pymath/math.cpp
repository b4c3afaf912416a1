/*
 * Maps a math function's name to a MathFn by packing it into an integer key and binary-searching a
 * table sorted at compile time, then evaluates that function on a Python value. math_call gives
 * floor, ceil and trunc exact answers for Int, BigInt and Fraction arguments. Every other argument
 * is converted to a double, and a BigInt whose conversion overflows can still get a logarithm
 * through MPFR. apply_to_double checks each function's domain before calling libm. gamma and
 * lgamma use their own Lanczos evaluation, with sin_pi_times supplying the reflection for negative
 * arguments.
 */
#include "pymath/math.h"

#include <mpfr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "py/builtins.h"
#include "py/convert.h"

namespace veltra {
namespace {

// Each enumerator needs exactly one entry in MATH_FUNCTIONS and a case in apply_to_double; a value
// without a case reaches internal_error.
enum class MathFn : uint8_t {
  Acos, Acosh, Asin, Asinh, Atan, Atanh, Ceil, Cos, Cosh, Degrees, Erf, Erfc, Exp, Expm1, Fabs, Floor,
  Gamma, Isfinite, Isinf, Isnan, Lgamma, Log, Log10, Log1p, Log2, Radians, Sin, Sinh, Sqrt, Tan, Tanh,
  Trunc,
};

struct MathEntry {
  std::string_view name;
  MathFn fn;
};

// If the table had fewer initializers than 32, the rest would be value-initialized with empty
// names, and names_fit_their_keys would then fail the build.
constexpr std::array<MathEntry, 32> MATH_FUNCTIONS = {{
    {"acos", MathFn::Acos},       {"acosh", MathFn::Acosh},     {"asin", MathFn::Asin},
    {"asinh", MathFn::Asinh},     {"atan", MathFn::Atan},       {"atanh", MathFn::Atanh},
    {"ceil", MathFn::Ceil},       {"cos", MathFn::Cos},         {"cosh", MathFn::Cosh},
    {"degrees", MathFn::Degrees}, {"erf", MathFn::Erf},         {"erfc", MathFn::Erfc},
    {"exp", MathFn::Exp},         {"expm1", MathFn::Expm1},     {"fabs", MathFn::Fabs},
    {"floor", MathFn::Floor},     {"gamma", MathFn::Gamma},     {"isfinite", MathFn::Isfinite},
    {"isinf", MathFn::Isinf},     {"isnan", MathFn::Isnan},     {"lgamma", MathFn::Lgamma},
    {"log", MathFn::Log},         {"log10", MathFn::Log10},     {"log1p", MathFn::Log1p},
    {"log2", MathFn::Log2},       {"radians", MathFn::Radians}, {"sin", MathFn::Sin},
    {"sinh", MathFn::Sinh},       {"sqrt", MathFn::Sqrt},       {"tan", MathFn::Tan},
    {"tanh", MathFn::Tanh},       {"trunc", MathFn::Trunc},
}};

// Every name fits in eight bytes, so a name packs into one integer key and the lookup is a
// binary search over integers: no allocation and no string comparison per call.
constexpr size_t MAX_NAME_BYTES = 8;

// Byte i of the name fills bits 8i to 8i+7, so "log" packs as 'l' | 'o' << 8 | 'g' << 16. Callers
// must pass at most eight bytes, and find_math_function checks this before packing.
constexpr uint64_t pack_name(std::string_view name) {
  uint64_t key = 0;
  for (size_t i = 0; i < name.size(); ++i) key |= uint64_t{static_cast<unsigned char>(name[i])} << (8 * i);
  return key;
}

struct KeyedEntry {
  uint64_t key;
  uint8_t length;
  MathFn fn;
};

// The most significant byte of a key is the name's last possible byte, so key order is not
// alphabetical order. The sort is what makes the lower_bound search in find_math_function valid.
constexpr std::array<KeyedEntry, MATH_FUNCTIONS.size()> KEYED_FUNCTIONS = [] {
  std::array<KeyedEntry, MATH_FUNCTIONS.size()> out{};
  for (size_t i = 0; i < MATH_FUNCTIONS.size(); ++i) {
    const MathEntry& e = MATH_FUNCTIONS[i];
    out[i] = {pack_name(e.name), static_cast<uint8_t>(e.name.size()), e.fn};
  }
  std::sort(out.begin(), out.end(), [](const KeyedEntry& a, const KeyedEntry& b) { return a.key < b.key; });
  return out;
}();

// Rejects an empty name, a name over eight bytes, or a duplicate name. After the sort, equal keys
// must be adjacent, so comparing neighbours is enough.
constexpr bool names_fit_their_keys() {
  for (const MathEntry& e : MATH_FUNCTIONS)
    if (e.name.empty() || e.name.size() > MAX_NAME_BYTES) return false;
  for (size_t i = 1; i < KEYED_FUNCTIONS.size(); ++i)
    if (KEYED_FUNCTIONS[i - 1].key == KEYED_FUNCTIONS[i].key) return false;
  return true;
}
static_assert(names_fit_their_keys());

// Returns nothing for a name longer than eight bytes, an absent key, or a key match whose stored
// length differs from the name's.
std::optional<MathFn> find_math_function(std::string_view name) {
  if (name.size() > MAX_NAME_BYTES) return std::nullopt;
  const uint64_t key = pack_name(name);
  auto it = std::lower_bound(KEYED_FUNCTIONS.begin(), KEYED_FUNCTIONS.end(), key,
                             [](const KeyedEntry& e, uint64_t k) { return e.key < k; });
  // The length tells "log" from "log" followed by NUL bytes, which packs the same.
  if (it == KEYED_FUNCTIONS.end() || it->key != key || it->length != name.size()) return std::nullopt;
  return it->fn;
}

bool is_rounding(MathFn fn) { return fn == MathFn::Ceil || fn == MathFn::Floor || fn == MathFn::Trunc; }
bool is_logarithm(MathFn fn) { return fn == MathFn::Log || fn == MathFn::Log2 || fn == MathFn::Log10; }

constexpr double PI = 3.141592653589793;
constexpr double LOG_PI = 1.1447298858494002;
constexpr double LOG10_OF_2 = 0.3010299956639812;
constexpr double RAD_TO_DEG = 57.29577951308232;
constexpr double DEG_TO_RAD = 0.017453292519943295;

// The second constant is exactly the first minus 0.5, and math_gamma uses it as h in y = a + h.
constexpr double LANCZOS_G = 6.024680040776729583740234375;
constexpr double LANCZOS_G_MINUS_HALF = 5.524680040776729583740234375;

// Numerator coefficients by power of x; the denominator is x(x + 1)...(x + 11).
constexpr std::array<double, 13> LANCZOS_NUM = {
    23531376880.41076,  42919803642.6491,   35711959237.35567,  17921034426.03721, 6039542586.352028,
    1439720407.3117216, 248874557.86205417, 31426415.585400194, 2876370.6289353725, 186056.26539522348,
    8071.672002365816,  210.82427775157936, 2.5066282746310002,
};
// The coefficients of x(x + 1)...(x + 11) from x^0 up. The constant term is 0 because of the
// factor x, the x^1 coefficient is 11! = 39916800, and x^11 has the leading 1.
constexpr std::array<double, 13> LANCZOS_DEN = {
    0.0,        39916800.0, 120543840.0, 150917976.0, 105258076.0, 45995730.0, 13339535.0,
    2637558.0,  357423.0,   32670.0,     1925.0,      66.0,        1.0,
};

// 0! to 22!, each exact in a double.
constexpr std::array<double, 23> FACTORIALS = {
    1.0,
    1.0,
    2.0,
    6.0,
    24.0,
    120.0,
    720.0,
    5040.0,
    40320.0,
    362880.0,
    3628800.0,
    39916800.0,
    479001600.0,
    6227020800.0,
    87178291200.0,
    1307674368000.0,
    20922789888000.0,
    355687428096000.0,
    6402373705728000.0,
    121645100408832000.0,
    2432902008176640000.0,
    51090942171709440000.0,
    1124000727777607680000.0,
};

// FACTORIALS[n - 1] holds (n - 1)!, which is gamma(n), so math_gamma can look up any integer from
// 1 to 23.
GammaOutcome gamma_value(double v) { return {GammaOutcome::Status::Ok, v}; }
constexpr GammaOutcome GAMMA_DOMAIN = {GammaOutcome::Status::Domain, 0.0};
constexpr GammaOutcome GAMMA_RANGE = {GammaOutcome::Status::Range, 0.0};

PyError math_domain_error() { return PyError::value("math domain error"); }

// Domain becomes ValueError("math domain error"), Range becomes OverflowError, and Ok becomes a
// Float.
PyResult<PyValue> gamma_result(GammaOutcome g) {
  switch (g.status) {
    case GammaOutcome::Status::Ok: return py_float(g.value);
    case GammaOutcome::Status::Domain: return math_domain_error();
    case GammaOutcome::Status::Range: return PyError::overflow();
  }
  internal_error("gamma outcome out of range");
}

// exp, expm1, sinh and cosh: a finite argument must give a finite result.
PyResult<PyValue> checked_growth(double x, double r) {
  // An infinite x passes its result through unchecked (exp(-inf) is 0.0, exp(inf) is inf), and a
  // NaN x yields NaN.
  if (std::isfinite(x)) {
    if (std::isnan(r)) return math_domain_error();
    if (std::isinf(r)) return PyError::overflow();
  }
  return py_float(r);
}

// The checks look at x rather than r, so a NaN or infinite argument reports its own error instead
// of reaching float_to_int.
PyResult<PyValue> rounded_to_int(double x, double r) {
  if (std::isnan(x)) return PyError::value("cannot convert float NaN to integer");
  if (std::isinf(x)) return PyError::overflow();
  return float_to_int(r);
}

// Floor, ceiling or truncating division of the numerator by the denominator. For -7/2 these give
// -4, -3 and -3.
PyValue exact_rounding(MathFn fn, const mpq_class& q) {
  mpz_class out;
  const mpz_srcptr n = q.get_num_mpz_t();
  const mpz_srcptr d = q.get_den_mpz_t();
  if (fn == MathFn::Floor) mpz_fdiv_q(out.get_mpz_t(), n, d);
  else if (fn == MathFn::Ceil) mpz_cdiv_q(out.get_mpz_t(), n, d);
  else mpz_tdiv_q(out.get_mpz_t(), n, d);
  return value_from_bigint(std::move(out));
}

// The logarithm of an integer beyond the double range, from its bit length: m = u * 2^k
// with u in [0.5, 1) rounded to the nearest double.
PyResult<PyValue> huge_int_log(std::string_view name, MathFn fn, const mpz_class& m) {
  // A negative integer has no real logarithm.
  if (sgn(m) < 0) return math_domain_error();
  mpfr_t t;
  // Setting 53 bits of precision makes mpfr_set_z round m to the nearest double-width value before
  // it is split.
  mpfr_init2(t, 53);
  mpfr_set_z(t, m.get_mpz_t(), MPFR_RNDN);
  long k = 0;
  // Rounding up to a power of two already yields 0.5 with k one larger.
  const double u = mpfr_get_d_2exp(&k, t, MPFR_RNDN);
  mpfr_clear(t);
  // w is the logarithm of 2 in the chosen base, so log(m) = log(u) + k * log(2). For m = 2^1100
  // with log2, u is 0.5 and k is 1101, giving -1 + 1101 = 1100.
  const double w = fn == MathFn::Log ? std::log(2.0) : fn == MathFn::Log2 ? 1.0 : LOG10_OF_2;
  return py_float(math_log_base(name, u) + static_cast<double>(k) * w);
}

// Each comparison is false for NaN, so log, sqrt, log1p, acosh and atanh return NaN for a NaN
// argument. The domain checks turn log(0), sqrt(-1) and sin(inf) into ValueError rather than -inf
// or NaN.
PyResult<PyValue> apply_to_double(MathFn fn, double x) {
  switch (fn) {
    case MathFn::Exp: return checked_growth(x, std::exp(x));
    case MathFn::Expm1: return checked_growth(x, std::expm1(x));
    case MathFn::Sinh: return checked_growth(x, std::sinh(x));
    case MathFn::Cosh: return checked_growth(x, std::cosh(x));
    case MathFn::Log:
      if (x <= 0.0) return math_domain_error();
      return py_float(std::log(x));
    case MathFn::Log2:
      if (x <= 0.0) return math_domain_error();
      return py_float(std::log2(x));
    case MathFn::Log10:
      if (x <= 0.0) return math_domain_error();
      return py_float(std::log10(x));
    case MathFn::Log1p:
      if (x <= -1.0) return math_domain_error();
      return py_float(std::log1p(x));
    case MathFn::Sqrt:
      if (x < 0.0) return math_domain_error();
      return py_float(std::sqrt(x));
    case MathFn::Sin:
      if (std::isinf(x)) return math_domain_error();
      return py_float(std::sin(x));
    case MathFn::Cos:
      if (std::isinf(x)) return math_domain_error();
      return py_float(std::cos(x));
    case MathFn::Tan:
      if (std::isinf(x)) return math_domain_error();
      return py_float(std::tan(x));
    // Written so that NaN fails too.
    case MathFn::Asin:
      if (!(std::fabs(x) <= 1.0)) return math_domain_error();
      return py_float(std::asin(x));
    case MathFn::Acos:
      if (!(std::fabs(x) <= 1.0)) return math_domain_error();
      return py_float(std::acos(x));
    case MathFn::Acosh:
      if (x < 1.0) return math_domain_error();
      return py_float(std::acosh(x));
    case MathFn::Atanh:
      if (std::fabs(x) >= 1.0) return math_domain_error();
      return py_float(std::atanh(x));
    case MathFn::Atan: return py_float(std::atan(x));
    case MathFn::Tanh: return py_float(std::tanh(x));
    case MathFn::Asinh: return py_float(std::asinh(x));
    case MathFn::Erf: return py_float(std::erf(x));
    case MathFn::Erfc: return py_float(std::erfc(x));
    case MathFn::Fabs: return py_float(std::fabs(x));
    case MathFn::Degrees: return py_float(x * RAD_TO_DEG);
    case MathFn::Radians: return py_float(x * DEG_TO_RAD);
    case MathFn::Isnan: return py_bool(std::isnan(x));
    case MathFn::Isinf: return py_bool(std::isinf(x));
    case MathFn::Isfinite: return py_bool(std::isfinite(x));
    case MathFn::Ceil: return rounded_to_int(x, std::ceil(x));
    case MathFn::Floor: return rounded_to_int(x, std::floor(x));
    case MathFn::Trunc: return rounded_to_int(x, std::trunc(x));
    case MathFn::Gamma: return gamma_result(math_gamma(x));
    case MathFn::Lgamma: return gamma_result(math_lgamma(x));
  }
  internal_error("math function out of range");
}

}  // namespace

// Bool does not take the exact rounding path, so ceil(True) goes through the double and
// float_to_int.
PyResult<PyValue> math_call(std::string_view name, const PyValue& arg) {
  const std::optional<MathFn> fn = find_math_function(name);
  if (fn && is_rounding(*fn)) {
    if (arg.is(Kind::Int) || arg.is(Kind::BigInt)) return value_clone(arg);
    if (arg.is(Kind::Fraction)) return exact_rounding(*fn, arg.as_fraction());
  }
  // For an unknown name, a failed conversion is reported ahead of the unsupported-name error.
  PyResult<double> x = value_to_float(arg);
  if (x.is_error()) {
    // Only an integer too large for a double overflows its conversion; its logarithm still exists.
    if (fn && is_logarithm(*fn) && arg.is(Kind::BigInt) && x.error().kind == ErrorKind::Overflow)
      return huge_int_log(name, *fn, arg.as_bigint());
    return x.release_error();
  }
  if (!fn) return PyError::unsupported(std::string("math.").append(name));
  return apply_to_double(*fn, x.value());
}

double math_log_base(std::string_view name, double x) {
  const std::optional<MathFn> fn = find_math_function(name);
  if (fn == MathFn::Log10) return std::log10(x);
  if (fn == MathFn::Log) return std::log(x);
  return std::log2(x);
}

// For x < 5, both polynomials are evaluated by Horner's rule from the x^12 coefficient down.
// Dividing both by x^12 leaves their ratio unchanged.
double lanczos_ratio(double x) {
  double num = 0.0;
  double den = 0.0;
  if (x < 5.0) {
    for (int i = 12; i >= 0; --i) {
      num = num * x + LANCZOS_NUM[i];
      den = den * x + LANCZOS_DEN[i];
    }
  } else {
    // Both polynomials divided by x^12, so that the sums stay finite for large x.
    for (int i = 0; i <= 12; ++i) {
      // After step i, each sum is coefficient i plus the earlier terms scaled by 1/x, which ends
      // at the sum of c_i * x^(i - 12).
      num = num / x + LANCZOS_NUM[i];
      den = den / x + LANCZOS_DEN[i];
    }
  }
  return num / den;
}

// y lies in [0, 2), and n = round(2y) picks the nearest multiple of one half, so each branch
// applies sin or cos to pi times a value within 0.25 of zero. For y = 0.75, n is round(1.5) = 2,
// giving sin(pi * 0.25). NaN and infinite x make y NaN, so n is 0 and the result is NaN.
double sin_pi_times(double x) {
  const double y = std::fmod(std::fabs(x), 2.0);
  const double twice = std::round(2.0 * y);
  const int n = std::isnan(twice) ? 0 : static_cast<int>(twice);
  double r;
  switch (n) {
    case 0: r = std::sin(PI * y); break;
    case 1: r = std::cos(PI * (y - 0.5)); break;
    // Not -sin(pi * (y - 1)): that would give -0.0 at y = 1.
    case 2: r = std::sin(PI * (1.0 - y)); break;
    case 3: r = -std::cos(PI * (y - 1.5)); break;
    case 4: r = std::sin(PI * (y - 2.0)); break;
    default: r = std::nan(""); break;
  }
  // sin(pi x) is odd, so the result computed for |x| takes x's sign.
  return std::copysign(1.0, x) * r;
}

GammaOutcome math_gamma(double x) {
  // NaN and +inf return themselves, while -inf and either zero are domain errors.
  if (std::isnan(x) || x == INFINITY) return gamma_value(x);
  if (x == -INFINITY) return GAMMA_DOMAIN;
  if (x == 0.0) return GAMMA_DOMAIN;
  if (std::trunc(x) == x) {
    if (x < 0.0) return GAMMA_DOMAIN;
    // Positive integers above 23 fall through to the Lanczos evaluation.
    if (x <= 23.0) return gamma_value(FACTORIALS[static_cast<size_t>(x) - 1]);
  }
  const double a = std::fabs(x);
  // Near zero, gamma(x) is about 1/x. A subnormal x whose reciprocal is infinite reports Range.
  if (a < 1e-20) {
    const double r = 1.0 / x;
    return std::isinf(r) ? GAMMA_RANGE : gamma_value(r);
  }
  if (a > 200.0) {
    // For a negative non-integer beyond -200, gamma's magnitude is below the double range.
    // Dividing 0.0 by sin(pi x) returns a zero carrying gamma's sign.
    if (x < 0.0) return gamma_value(0.0 / sin_pi_times(x));
    return GAMMA_RANGE;
  }
  const double h = LANCZOS_G_MINUS_HALF;
  const double y = a + h;
  // The rounding error of a + h, recovered exactly; the order of the subtractions matters.
  double z = a > h ? (y - a) - h : (y - h) - a;
  z = z * LANCZOS_G / y;
  double r;
  if (x < 0.0) {
    // Reflection: gamma(-a) = -pi / (a * sin(pi a) * gamma(a)). The remaining steps divide by each
    // factor of gamma(a) in turn.
    r = -PI / sin_pi_times(a) / a;
    r = r * std::exp(y);
    r = r / lanczos_ratio(a);
    r = r - z * r;
    // At a = 140, y is about 145.5 and y^(a - 0.5) is near 10^302, the edge of the double range.
    // From there on, the exponent is halved and the power applied twice.
    if (a < 140.0) {
      r = r / std::pow(y, a - 0.5);
    } else {
      // Split the power so that it stays finite where the whole one would not.
      const double p = std::pow(y, 0.5 * a - 0.25);
      r = r / p;
      r = r / p;
    }
  } else {
    r = lanczos_ratio(a) / std::exp(y);
    r = r + z * r;
    if (a < 140.0) {
      r = r * std::pow(y, a - 0.5);
    } else {
      const double p = std::pow(y, 0.5 * a - 0.25);
      r = r * p;
      r = r * p;
    }
  }
  return std::isinf(r) ? GAMMA_RANGE : gamma_value(r);
}

GammaOutcome math_lgamma(double x) {
  if (std::isnan(x)) return gamma_value(x);
  // Both infinities give +inf.
  if (std::isinf(x)) return gamma_value(INFINITY);
  // gamma(1) and gamma(2) are 1, so their log is 0. Every integer at or below zero is a pole.
  if (x <= 2.0 && std::trunc(x) == x) {
    if (x <= 0.0) return GAMMA_DOMAIN;
    return gamma_value(0.0);
  }
  const double a = std::fabs(x);
  if (a < 1e-20) return gamma_value(-std::log(a));
  double r = std::log(lanczos_ratio(a)) - LANCZOS_G;
  // Together with the previous line this is log(lanczos_ratio(a)) + (a - 0.5) * log(y) - y with y
  // = a + G - 0.5, since -(a - 0.5) - G equals -y.
  r = r + (a - 0.5) * (std::log((a + LANCZOS_G) - 0.5) - 1.0);
  // Log form of the reflection: log|gamma(-a)| = log(pi) - log|sin(pi a)| - log(a) - lgamma(a).
  if (x < 0.0) r = LOG_PI - std::log(std::fabs(sin_pi_times(a))) - std::log(a) - r;
  return std::isinf(r) ? GAMMA_RANGE : gamma_value(r);
}

}  // namespace veltra
