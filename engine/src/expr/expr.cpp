// Node builders and the two evaluators: the plain complex one and the one that carries an
// error bound. The order of every sum and product is part of the result.
#include "expr/expr.h"

#include <array>
#include <cmath>
#include <limits>

#include "expr/expr_detail.h"

namespace veltra {

ExprNode expr_num(double value) { return ExprNode{ExprNum{value}}; }
ExprNode expr_rational(double p, double q) { return ExprNode{ExprRational{p, q}}; }
ExprNode expr_complex(double re, double im) { return ExprNode{ExprComplex{re, im}}; }
ExprNode expr_sym(std::string name) { return ExprNode{ExprSym{std::move(name)}}; }
ExprNode expr_add(std::vector<ExprNode> terms) { return ExprNode{ExprAdd{std::move(terms)}}; }
ExprNode expr_mul(std::vector<ExprNode> factors) { return ExprNode{ExprMul{std::move(factors)}}; }
// Each ExprBox takes its node onto the heap, so a power owns its base and exponent.
ExprNode expr_pow(ExprNode base, ExprNode exponent) {
  return ExprNode{ExprPow{detail::ExprBox(std::move(base)), detail::ExprBox(std::move(exponent))}};
}
ExprNode expr_call(ExprFunc func, std::vector<ExprNode> args) { return ExprNode{ExprCall{std::move(args), func}}; }

// Indexed by the function code, so the table order must match ExprFunc; both LambertW codes give
// the same name.
std::string_view expr_func_name(ExprFunc func) {
  static constexpr std::array<std::string_view, 16> NAMES{"sin",  "cos",   "tan",  "asin", "acos", "atan",
                                                          "exp",  "expm1", "log",  "log1p", "Abs", "sinh",
                                                          "cosh", "tanh",  "LambertW", "LambertW"};
  return NAMES[static_cast<size_t>(func)];
}

namespace {

using Plain = ExprResult<ComplexValue>;
using Bounded = ExprResult<BoundedValue>;

// U is the relative rounding unit charged for each operation, and TWO_U doubles it for function
// results.
constexpr double U = 2.220446049250313e-16;        // 2^-52
constexpr double TWO_U = 4.440892098500626e-16;    // 2^-51
constexpr double MIN_NORMAL = 2.2250738585072014e-308;

double modulus(ComplexValue z) { return std::hypot(z.re, z.im); }
double modulus(const BoundedValue& v) { return std::hypot(v.re, v.im); }
ComplexValue value_of(const BoundedValue& v) { return {v.re, v.im}; }

// The running product's step: a real times a real stays exactly real.
ComplexValue multiply(ComplexValue acc, ComplexValue z) {
  // Keeping the real case apart stops inf * 0 from putting a NaN into an imaginary part that
  // should be exactly 0.
  if (acc.im == 0 && z.im == 0) return {acc.re * z.re, 0.0};
  return {acc.re * z.re - acc.im * z.im, z.re * acc.im + acc.re * z.im};
}

// Only args[0] is evaluated; any further argument is ignored here.
Plain eval_func_node(const ExprCall& call, const ExprValues& values) {
  if (call.args.empty()) return Plain::failure("function without an argument");
  const ExprNode& arg = call.args.front();

  // log of a power is formed as e ln b, so a power beyond the double range still has a logarithm.
  if (call.func == ExprFunc::Log && arg.kind() == ExprKind::Pow) {
    const ExprPow& pw = std::get<ExprPow>(arg.data);
    ComplexValue b = EXPR_TRY(eval_expr_func(*pw.base, values));
    ComplexValue e = EXPR_TRY(eval_expr_func(*pw.exponent, values));
    // For example, log((1e200)^3) gives 3 * ln(1e200), about 1381.6, even though the power
    // overflows.
    if (b.re > 0 && b.im == 0 && e.im == 0) return ComplexValue{e.re * std::log(b.re), 0.0};
    return complex_log(complex_pow(b, e));
  }

  ComplexValue z = EXPR_TRY(eval_expr_func(arg, values));
  const double x = z.re, y = z.im;
  switch (call.func) {
    case ExprFunc::Sin: return complex_sin(z);
    case ExprFunc::Cos: return complex_cos(z);
    case ExprFunc::Tan: {
      ComplexValue s = complex_sin(z);
      ComplexValue c = complex_cos(z);
      // Divides s by c as s times the conjugate of c over |c|^2; a zero |c|^2 gives infinities or
      // NaN.
      const double d = c.re * c.re + c.im * c.im;
      return ComplexValue{(s.re * c.re + s.im * c.im) / d, (s.im * c.re - s.re * c.im) / d};
    }
    case ExprFunc::Asin: return complex_asin(z);
    case ExprFunc::Acos: return complex_acos(z);
    case ExprFunc::Atan:
      // A NaN imaginary part also fails, since it is not zero.
      if (y != 0 || std::isnan(y)) return Plain::failure("complex atan");
      return ComplexValue{std::atan(x), 0.0};
    case ExprFunc::Exp: return complex_exp(z);
    case ExprFunc::Expm1: {
      // For a real argument, std::expm1 keeps the accuracy for small x that exp(x) - 1 would lose.
      if (y == 0) return ComplexValue{std::expm1(x), 0.0};
      ComplexValue e = complex_exp(z);
      return ComplexValue{e.re - 1, e.im};
    }
    case ExprFunc::Log: return complex_log(z);
    case ExprFunc::Log1p:
      // Outside x > -1 the complex log of 1 + z is used; for example x = -2 gives log(-1), which
      // is complex.
      if (x > -1 && y == 0) return ComplexValue{std::log1p(x), 0.0};
      return complex_log({1 + x, y});
    case ExprFunc::Abs: return ComplexValue{std::hypot(x, y), 0.0};
    // The hyperbolic functions take the real part only.
    case ExprFunc::Sinh: return ComplexValue{std::sinh(x), 0.0};
    case ExprFunc::Cosh: return ComplexValue{std::cosh(x), 0.0};
    case ExprFunc::Tanh: return ComplexValue{std::tanh(x), 0.0};
    case ExprFunc::LambertW:
    case ExprFunc::LambertWLower: {
      // A small imaginary part is dropped. For example, x = 2 with y = 1e-13 passes, since the
      // limit is max(2, 1) * 1e-12.
      if (std::abs(y) > std::max(std::abs(x), 1.0) * 1e-12) return Plain::failure("LambertW of a complex number");
      auto w = lambert_w(x, call.func == ExprFunc::LambertWLower);
      if (!w.ok()) return Plain::failure(w.message());
      return ComplexValue{w.value(), 0.0};
    }
  }
  return Plain::failure("unsupported function");
}

// Every factor is evaluated before any multiplying, so a failing factor ends the product without a
// value.
Bounded bounded_mul(const ExprMul& mul, const ExprValues& values) {
  std::vector<BoundedValue> factors;
  factors.reserve(mul.factors.size());
  for (const ExprNode& f : mul.factors) factors.push_back(EXPR_TRY(eval_expr(f, values)));

  ComplexValue p{1.0, 0.0};
  for (const BoundedValue& f : factors) p = multiply(p, value_of(f));
  // Relative errors add where a factor has a modulus; a zero (or NaN) factor contributes its
  // absolute error scaled by the other factors' moduli.
  double s = 0.0, f_sum = 0.0;
  for (size_t j = 0; j < factors.size(); ++j) {
    const double mj = modulus(factors[j]);
    if (mj > 0) {
      s = s + factors[j].err / mj;
    } else {
      double others = 1.0;
      for (size_t k = 0; k < factors.size(); ++k)
        if (k != j) others = others * modulus(factors[k]);
      f_sum = f_sum + factors[j].err * others;
    }
  }
  // For example, 2 * 3 with bounds 2U and 3U gives s = 2U, and an error of (2U + U) * 6 = 18U.
  return BoundedValue{p.re, p.im, f_sum + (s + U) * modulus(p)};
}

Bounded bounded_pow(const ExprPow& pw, const ExprValues& values) {
  BoundedValue b = EXPR_TRY(eval_expr(*pw.base, values));
  BoundedValue e = EXPR_TRY(eval_expr(*pw.exponent, values));
  ComplexValue y = complex_pow(value_of(b), value_of(e));
  const double mb = modulus(b);
  // With a negative exponent and a base whose error reaches its modulus, the base could be zero,
  // so the bound is infinite.
  if (e.re < 0 && b.err >= mb) return BoundedValue{y.re, y.im, std::numeric_limits<double>::infinity()};
  const double my = modulus(y);
  double err = my * U;
  if (mb > 0) {
    // A first-order bound: the relative change in b^e is about |ln|b|| times the error of e plus
    // |e| times the relative error of b.
    err = err + (e.err * std::abs(std::log(mb)) + b.err * modulus(e) / mb) * my;
  } else if (b.err > 0) {
    // For a zero base, the base's error raised to the non-negative part of the exponent is added;
    // a NaN exponent counts as 0 and adds 1.
    err = err + std::pow(b.err, std::isnan(e.re) ? 0.0 : std::max(e.re, 0.0));
  }
  return BoundedValue{y.re, y.im, err};
}

// The argument is evaluated with bounds to get its error, and the whole call is evaluated plainly
// to get the value, so the argument is evaluated twice. d carries the argument's error through a
// bound on the derivative.
Bounded bounded_func(const ExprNode& node, const ExprValues& values) {
  const ExprCall& call = std::get<ExprCall>(node.data);
  if (call.args.empty()) return Bounded::failure("function without an argument");
  BoundedValue z = EXPR_TRY(eval_expr(call.args.front(), values));
  ComplexValue f = EXPR_TRY(eval_expr_func(node, values));
  const double e = z.err, x = z.re;
  const double mf = modulus(f);
  double d = 0.0;
  switch (call.func) {
    case ExprFunc::Sin:
    case ExprFunc::Cos:
    case ExprFunc::Abs:
    // These pass the argument's error through unchanged.
    case ExprFunc::Tanh: d = e; break;
    // tan' = 1 + tan^2, so the error scales by |tan|^2 + 1.
    case ExprFunc::Tan: d = e * (mf * mf + 1); break;
    case ExprFunc::Asin:
    case ExprFunc::Acos:
      // The derivative 1 / sqrt(1 - x^2) grows without limit near x = ±1, so the bound is capped
      // by sqrt(2e). MIN_NORMAL keeps the divisor from being zero.
      d = std::fmin(e / std::fmax(std::sqrt(std::abs(1 - x * x)), MIN_NORMAL), std::sqrt(2 * e));
      break;
    case ExprFunc::Atan: d = e / (x * x + 1); break;
    case ExprFunc::Exp: d = e * mf; break;
    case ExprFunc::Expm1: d = e * std::fmax(mf + 1, std::exp(x)); break;
    // log' = 1/z, so the argument's error is divided by its modulus.
    case ExprFunc::Log: d = e / modulus(z); break;
    case ExprFunc::Log1p: d = e / std::fmax(std::abs(x + 1), MIN_NORMAL); break;
    case ExprFunc::Sinh:
    case ExprFunc::Cosh: d = e * std::cosh(x); break;
    case ExprFunc::LambertW:
    case ExprFunc::LambertWLower: {
      const double w = f.re;
      // W' = 1 / ((1 + w) e^w), which blows up where w = -1, so the bound is capped by a
      // square-root term in the error.
      d = std::fmin(e / std::fmax(std::abs((w + 1) * std::exp(w)), MIN_NORMAL), std::sqrt(5.43656365691809 * e));
      break;
    }
  }
  // Every function result also carries 2U of its own modulus for rounding.
  return BoundedValue{f.re, f.im, d + mf * TWO_U};
}

}  // namespace

ExprResult<ComplexValue> eval_expr_func(const ExprNode& node, const ExprValues& values) {
  switch (node.kind()) {
    case ExprKind::Num: return ComplexValue{std::get<ExprNum>(node.data).value, 0.0};
    case ExprKind::Rational: {
      const ExprRational& r = std::get<ExprRational>(node.data);
      // The division happens on every evaluation; q = 0 gives an infinity or NaN and is not a
      // failure.
      return ComplexValue{r.p / r.q, 0.0};
    }
    case ExprKind::Complex: {
      const ExprComplex& c = std::get<ExprComplex>(node.data);
      return ComplexValue{c.re, c.im};
    }
    case ExprKind::Sym: {
      const std::string& name = std::get<ExprSym>(node.data).name;
      auto it = values.find(name);
      if (it == values.end()) return Plain::failure("no value for " + name);
      // Symbols are always real; a symbol without a value fails, and the message names it.
      return ComplexValue{it->second, 0.0};
    }
    case ExprKind::Add: {
      ComplexValue sum{0.0, 0.0};
      for (const ExprNode& t : std::get<ExprAdd>(node.data).terms) {
        ComplexValue z = EXPR_TRY(eval_expr_func(t, values));
        // Terms are added left to right, so reordering them can change the last bits of the sum.
        sum = {sum.re + z.re, sum.im + z.im};
      }
      return sum;
    }
    case ExprKind::Mul: {
      ComplexValue p{1.0, 0.0};
      for (const ExprNode& f : std::get<ExprMul>(node.data).factors)
        p = multiply(p, EXPR_TRY(eval_expr_func(f, values)));
      return p;
    }
    case ExprKind::Pow: {
      const ExprPow& pw = std::get<ExprPow>(node.data);
      // x^(1/3) and x^(-1/3) of a non-negative real go through cbrt, which is exact on cubes.
      if (pw.exponent->kind() == ExprKind::Rational) {
        const ExprRational& r = std::get<ExprRational>(pw.exponent->data);
        // For example, 27^(1/3) gives exactly 3 and 27^(-1/3) gives 1/3. A negative or complex
        // base takes the general complex_pow with p / 3.
        if (r.q == 3 && (r.p == 1 || r.p == -1)) {
          ComplexValue b = EXPR_TRY(eval_expr_func(*pw.base, values));
          if (b.re >= 0 && b.im == 0) {
            const double root = std::cbrt(b.re);
            return ComplexValue{r.p == 1 ? root : 1 / root, 0.0};
          }
          return complex_pow(b, {r.p / 3, 0.0});
        }
      }
      ComplexValue b = EXPR_TRY(eval_expr_func(*pw.base, values));
      ComplexValue e = EXPR_TRY(eval_expr_func(*pw.exponent, values));
      return complex_pow(b, e);
    }
    case ExprKind::Func: return eval_func_node(std::get<ExprCall>(node.data), values);
  }
  return Plain::failure("unknown expression node");
}

ExprResult<BoundedValue> eval_expr(const ExprNode& node, const ExprValues& values) {
  switch (node.kind()) {
    case ExprKind::Num:
    case ExprKind::Rational:
    case ExprKind::Sym: {
      ComplexValue z = EXPR_TRY(eval_expr_func(node, values));
      // One rounding of the real part is charged; these kinds have no imaginary part to bound.
      return BoundedValue{z.re, z.im, std::abs(z.re) * U};
    }
    case ExprKind::Complex: {
      const ExprComplex& c = std::get<ExprComplex>(node.data);
      return BoundedValue{c.re, c.im, std::hypot(c.re, c.im) * U};
    }
    case ExprKind::Add: {
      double re = 0.0, im = 0.0, err_sum = 0.0, modulus_sum = 0.0;
      for (const ExprNode& t : std::get<ExprAdd>(node.data).terms) {
        BoundedValue v = EXPR_TRY(eval_expr(t, values));
        re = re + v.re;
        im = im + v.im;
        err_sum = err_sum + v.err;
        modulus_sum = modulus_sum + modulus(v);
      }
      // The terms' bounds are summed, plus U for each term's modulus. For example, terms 1 and 2
      // with bounds U and 2U give 3U + 3U = 6U.
      return BoundedValue{re, im, err_sum + U * modulus_sum};
    }
    case ExprKind::Mul: return bounded_mul(std::get<ExprMul>(node.data), values);
    case ExprKind::Pow: return bounded_pow(std::get<ExprPow>(node.data), values);
    case ExprKind::Func: return bounded_func(node, values);
  }
  return Bounded::failure("unknown expression node");
}

}  // namespace veltra
