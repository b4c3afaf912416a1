// Numeric evaluation: one double operation or one C maths call per node, bottom-up.
#include <cmath>
#include <limits>

#include "py/convert.h"
#include "sym/node.h"

namespace veltra {

namespace {

constexpr double PI_VALUE = 3.141592653589793;
constexpr double E_VALUE = 2.718281828459045;
// Deeper expressions fail to evaluate rather than exhaust the stack.
constexpr int MAX_EVAL_DEPTH = 10'000;

using Value = std::optional<double>;

// Turns an infinite or NaN double into no value, so an overflow anywhere in the tree makes the
// whole evaluation fail instead of carrying inf or NaN upward.
Value finite(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  return x;
}

// Exponentiation by squaring: for p=5 (binary 101) r starts at x, x is squared twice to x**4 and
// multiplied in, giving x**5. A negative p uses |p| and inverts at the end, with the magnitude
// taken in unsigned arithmetic so negating the most negative int64 cannot overflow.
double int_power(double x, int64_t p) {
  uint64_t n = p < 0 ? uint64_t{0} - static_cast<uint64_t>(p) : static_cast<uint64_t>(p);
  double r = (n & 1u) ? x : 1.0;
  for (n >>= 1; n != 0; n >>= 1) {
    x *= x;
    if (n & 1u) r *= x;
  }
  return p < 0 ? 1.0 / r : r;
}

class Evaluator {
 public:
  explicit Evaluator(const SymbolLookup& lookup) : lookup_(lookup) {}

  // Every recursive step passes through here, so depth_ counts the nesting of the current path;
  // past MAX_EVAL_DEPTH the result is no value.
  Value eval(const SymExpr& e) {
    if (++depth_ > MAX_EVAL_DEPTH) return std::nullopt;
    Value v = eval_node(e);
    --depth_;
    return v;
  }

 private:
  Value eval_node(const SymExpr& e) {
    switch (e.kind()) {
      case SymKind::Rational: return finite(fraction_to_double(e.rational()));
      case SymKind::Pi: return PI_VALUE;
      case SymKind::E: return E_VALUE;
      case SymKind::Symbol: {
        // A symbol with no lookup, or one the lookup cannot resolve, makes the whole expression
        // fail.
        Value v = lookup_ ? lookup_(e.name()) : std::nullopt;
        if (!v) return std::nullopt;
        return finite(*v);
      }
      case SymKind::Add: {
        double sum = 0.0;
        for (const SymExpr& t : e.items()) {
          Value v = eval(t);
          if (!v) return std::nullopt;
          sum += *v;
        }
        return finite(sum);
      }
      case SymKind::Mul: {
        double product = 1.0;
        for (const SymExpr& f : e.items()) {
          Value v = eval(f);
          if (!v) return std::nullopt;
          product *= *v;
        }
        return finite(product);
      }
      case SymKind::Pow: return power(e.base(), e.exponent());
      case SymKind::Func: return function(e.func(), e.arg());
      case SymKind::ComplexInfinity:
      case SymKind::NaN: return std::nullopt;
    }
    return std::nullopt;
  }

  // The integer and square-root paths return without the finiteness test.
  Value power(const SymExpr& base, const SymExpr& exponent) {
    Value x = eval(base);
    if (!x) return std::nullopt;
    // An integer exponent is applied by repeated multiplication. Exponents beyond the int32 range
    // fail rather than being truncated, and 0 to a negative power has no value.
    if (exponent.is_integer()) {
      const mpz_class& p = exponent.rational().get_num();
      if (p < std::numeric_limits<int32_t>::min() || p > std::numeric_limits<int32_t>::max()) return std::nullopt;
      int64_t n = mpz_get_si(p.get_mpz_t());
      if (*x == 0.0 && n < 0) return std::nullopt;
      return int_power(*x, n);
    }
    // An exponent of exactly 1/2 uses sqrt instead of pow; a negative base has no real root.
    if (exponent.is(SymKind::Rational) && exponent.rational() == mpq_class(1, 2)) {
      if (*x < 0.0) return std::nullopt;
      return std::sqrt(*x);
    }
    Value y = eval(exponent);
    if (!y) return std::nullopt;
    // The general path refuses a negative base with a non-integral exponent, so (-8)**(1/3) has no
    // value here. It also refuses zero to a negative power.
    if (*x < 0.0 && *y != std::trunc(*y)) return std::nullopt;
    if (*x == 0.0 && *y < 0.0) return std::nullopt;
    return finite(std::pow(*x, *y));
  }

  Value function(SymFunc f, const SymExpr& arg) {
    Value a = eval(arg);
    if (!a) return std::nullopt;
    double v = *a;
    switch (f) {
      case SymFunc::Sin: return finite(std::sin(v));
      case SymFunc::Cos: return finite(std::cos(v));
      case SymFunc::Tan: return finite(std::tan(v));
      // Sec, Csc and Cot divide by a value that may be exactly zero; finite turns the resulting
      // infinity into no value.
      case SymFunc::Sec: return finite(1.0 / std::cos(v));
      case SymFunc::Csc: return finite(1.0 / std::sin(v));
      case SymFunc::Cot: return finite(std::cos(v) / std::sin(v));
      case SymFunc::Asin:
        if (std::fabs(v) > 1.0) return std::nullopt;
        return finite(std::asin(v));
      case SymFunc::Acos:
        if (std::fabs(v) > 1.0) return std::nullopt;
        return finite(std::acos(v));
      case SymFunc::Atan: return finite(std::atan(v));
      case SymFunc::Sinh: return finite(std::sinh(v));
      case SymFunc::Cosh: return finite(std::cosh(v));
      case SymFunc::Tanh: return finite(std::tanh(v));
      case SymFunc::Exp: return finite(std::exp(v));
      case SymFunc::Log:
        if (v <= 0.0) return std::nullopt;
        return finite(std::log(v));
      case SymFunc::Abs: return finite(std::fabs(v));
    }
    return std::nullopt;
  }

  const SymbolLookup& lookup_;
  int depth_ = 0;
};

}  // namespace

// Each call builds a fresh Evaluator, so depth starts at zero. The overload without a lookup makes
// every symbol fail, so only constant expressions get a value.
std::optional<double> sym_to_float(const SymExpr& e, const SymbolLookup& lookup) { return Evaluator(lookup).eval(e); }

std::optional<double> sym_to_float(const SymExpr& e) {
  static const SymbolLookup none;
  return Evaluator(none).eval(e);
}

}  // namespace veltra
