// Complex elementary functions and the real Lambert W. Each formula is written in the order
// its results depend on: no operation here may be reassociated or fused.
#include <algorithm>
#include <cmath>
#include <limits>

#include "expr/expr.h"

namespace veltra {

// Positive reals keep std::log exactly; anything else takes the principal branch, with hypot for
// the modulus and atan2 for an angle in (-pi, pi], so -1 gives {0, pi}.
ComplexValue complex_log(ComplexValue z) {
  if (z.re > 0 && z.im == 0) return {std::log(z.re), 0.0};
  return {std::log(std::hypot(z.re, z.im)), std::atan2(z.im, z.re)};
}

ComplexValue complex_exp(ComplexValue z) {
  const double m = std::exp(z.re);
  // A real argument skips the products: at re 1000, m is infinite, and m * sin(0) would be NaN.
  if (z.im == 0) return {m, 0.0};
  return {m * std::cos(z.im), m * std::sin(z.im)};
}

ComplexValue complex_sin(ComplexValue z) {
  if (z.im == 0) return {std::sin(z.re), 0.0};
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im)};
}

ComplexValue complex_cos(ComplexValue z) {
  if (z.im == 0) return {std::cos(z.re), 0.0};
  return {std::cos(z.re) * std::cosh(z.im), -std::sin(z.re) * std::sinh(z.im)};
}

namespace {

// log(i z + sqrt(1 - z^2)), shared by the inverse sine and cosine off their real domain.
ComplexValue asin_log_term(ComplexValue z) {
  const double x = z.re, y = z.im;
  // u = 1 - z^2, where z^2 = (x^2 - y^2, 2 x y).
  ComplexValue u = y == 0 ? ComplexValue{1 - x * x, 0.0} : ComplexValue{1 - (x * x - y * y), -2 * x * y};
  ComplexValue r = complex_pow(u, {0.5, 0.0});
  return complex_log({r.re - y, r.im + x});
}

}  // namespace

ComplexValue complex_asin(ComplexValue z) {
  if (z.im == 0 && std::abs(z.re) <= 1) return {std::asin(z.re), 0.0};
  ComplexValue l = asin_log_term(z);
  // asin z = -i log(...), and -i (a + b i) = b - a i; for z = 2, u = -3, r is about 1.732 i,
  // log(3.732 i) is about (1.317, 1.571), and the result is about (1.571, -1.317).
  return {l.im, -l.re};
}

ComplexValue complex_acos(ComplexValue z) {
  if (z.im == 0 && std::abs(z.re) <= 1) return {std::acos(z.re), 0.0};
  ComplexValue l = asin_log_term(z);
  return {1.5707963267948966 - l.im, l.re};
}

ComplexValue complex_pow(ComplexValue z, ComplexValue w) {
  const double x = z.re, c = w.re, d = w.im;
  if (z.im == 0) {
    if (d == 0) {
      // A real base with a real exponent stays on std::pow when the base is positive or the
      // exponent whole; a negative base with a fractional exponent, such as (-8)^0.5, goes on to
      // the logarithm and comes out complex.
      if (x > 0 || c == std::trunc(c)) return {std::pow(x, c), 0.0};
      if (x == 0) return {c > 0 ? 0.0 : std::numeric_limits<double>::infinity(), 0.0};
    } else if (x == 0) {
      return {c > 0 ? 0.0 : std::numeric_limits<double>::quiet_NaN(), 0.0};
    }
  }
  ComplexValue l = complex_log(z);
  if (d == 0 && l.im == 0) return {std::exp(c * l.re), 0.0};
  const double p_re = c * l.re - d * l.im;
  const double p_im = c * l.im + d * l.re;
  const double m = std::exp(p_re);
  // As in complex_exp, a real result skips cos and sin, which keeps an infinite m from becoming
  // NaN.
  if (p_im == 0) return {m, 0.0};
  return {m * std::cos(p_im), m * std::sin(p_im)};
}

namespace {

// The series of W about the branch point in q = +-sqrt(2 (1 + e x)).
double branch_point_series(double q) {
  const double q3 = q * q * q;
  const double q4 = q * q * q * q;
  return ((-1 + q) + q * q / (-3)) + 0.1527777777777778 * q3 + (-0.07962962962962963) * q4;
}

}  // namespace

ExprResult<double> lambert_w(double x, bool lower) {
  using Result = ExprResult<double>;
  if (std::isnan(x)) return Result::failure("LambertW of NaN");
  // 1 + e x with e carried in two parts, so the branch point -1/e lands near zero.
  const double t = 1.4456468917292502e-16 * x + (2.718281828459045 * x + 1);
  if (t < 0) {
    // A t just below zero is taken as rounding at the branch point, where both branches equal -1;
    // anything further below has no real value.
    if (t >= -1.7763568394002505e-15) return -1.0;
    return Result::failure("LambertW below -1/e has no real value");
  }
  if (lower && x >= 0) return Result::failure("the lower branch of LambertW is real only for -1/e <= x < 0");
  if (x == 0) return 0.0;
  // Only +infinity reaches here, since -infinity made t negative above.
  if (std::isinf(x)) return std::numeric_limits<double>::infinity();

  const double p = std::sqrt(2 * t);
  const double q = lower ? -p : p;
  // Very near the branch point the series is the result itself; q is negated for the lower branch.
  if (p < 0.001) return branch_point_series(q);

  double h;
  if (p < 0.5) {
    h = branch_point_series(q);
  } else if (lower) {
    const double l1 = std::log(-x);
    const double l2 = std::log(-l1);
    h = l2 / l1 + (l1 - l2);
  } else if (x < 3) {
    h = std::log(1 + x);
  } else {
    const double l1 = std::log(x);
    const double l2 = std::log(l1);
    h = l2 / l1 + (l1 - l2);
  }

  // Halley's iteration on h e^h - x, for up to 64 steps, stops once the step is within a small
  // multiple of |h| + 1; for x = e it starts at log(1 + e), about 1.31, and settles on 1.
  for (int i = 0; i < 64; ++i) {
    const double ew = std::exp(h);
    const double f = h * ew - x;
    const double den = ew * (h + 1) - (h + 2) * f / (2 * (h + 1));
    if (den == 0 || !std::isfinite(den)) break;
    const double step = f / den;
    h = h - step;
    if ((std::abs(h) + 1) * 8.881784197001252e-16 >= std::abs(step)) return h;
  }
  // When the steps stall, h is still accepted if its residual is within 1e-13 of |x|; the floor
  // keeps a tiny x from requiring an exact zero.
  if (std::isfinite(h) && std::max(std::abs(x), 1e-300) * 1e-13 >= std::abs(std::exp(h) * h - x)) return h;
  return Result::failure("LambertW did not converge");
}

}  // namespace veltra
