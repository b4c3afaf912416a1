// Canonical application of the elementary functions: exact values at rational multiples
// of pi and at the special points, and the minus sign taken out of odd functions.
#include "sym/node.h"

namespace veltra {

namespace {

SymExpr half_pi() { return sym_div(sym_pi(), sym_int(2)); }
SymExpr quarter_pi() { return sym_div(sym_pi(), sym_int(4)); }

// The coefficient k of a = k*pi, where there is one.
std::optional<mpq_class> pi_coefficient(const SymExpr& a) {
  // Recognises only pi, the rational 0, and a two-factor product of a rational and pi. So 3/4*pi
  // gives 3/4, while x*pi gives nothing.
  if (a.is(SymKind::Pi)) return mpq_class(1);
  if (is_rational(a, 0)) return mpq_class(0);
  if (a.is(SymKind::Mul) && a.items().size() == 2 && a.items()[0].is(SymKind::Rational) &&
      a.items()[1].is(SymKind::Pi)) {
    return a.items()[0].rational();
  }
  return std::nullopt;
}

// Relies on the six trigonometric functions coming first in SymFunc, before the inverse and
// hyperbolic ones.
bool is_trig(SymFunc f) { return f <= SymFunc::Cot; }

std::optional<SymExpr> trig_at_pi_multiple(SymFunc f, const mpq_class& k) {
  // cos(k*pi) is found as sin((k+1/2)*pi). For k=1/2, s=1 and c=sin(pi)=0, so tan and sec give
  // complex infinity.
  std::optional<SymExpr> s = exact_sin_pi(k);
  if (!s) return std::nullopt;
  std::optional<SymExpr> c = exact_sin_pi(k + mpq_class(1, 2));
  if (!c) return std::nullopt;
  bool s_zero = is_rational(*s, 0), c_zero = is_rational(*c, 0);
  switch (f) {
    case SymFunc::Sin: return std::move(*s);
    case SymFunc::Cos: return std::move(*c);
    case SymFunc::Tan: return c_zero ? sym_zoo() : sym_div(std::move(*s), std::move(*c));
    case SymFunc::Sec: return c_zero ? sym_zoo() : sym_div(sym_int(1), std::move(*c));
    case SymFunc::Csc: return s_zero ? sym_zoo() : sym_div(sym_int(1), std::move(*s));
    case SymFunc::Cot: return s_zero ? sym_zoo() : sym_div(std::move(*c), std::move(*s));
    default: return std::nullopt;
  }
}

// Odd functions give -(f(b)), even ones f(b), for a = -b.
enum class Parity : uint8_t { None, Odd, Even };

Parity parity(SymFunc f) {
  switch (f) {
    case SymFunc::Sin:
    case SymFunc::Tan:
    case SymFunc::Csc:
    case SymFunc::Cot:
    case SymFunc::Asin:
    case SymFunc::Atan:
    case SymFunc::Sinh:
    case SymFunc::Tanh: return Parity::Odd;
    case SymFunc::Cos:
    case SymFunc::Sec:
    case SymFunc::Cosh:
    case SymFunc::Abs: return Parity::Even;
    default: return Parity::None;
  }
}

// The rules at special points other than multiples of pi; nothing when none applies.
std::optional<SymExpr> special_value(SymFunc f, const SymExpr& a) {
  // Exact values of the inverse trigonometric, hyperbolic, exp, log and Abs functions at 0, 1 and
  // -1. exp and log also undo each other, so exp(log(y)) and log(exp(y)) both give y.
  bool zero = is_rational(a, 0), one = is_rational(a, 1), minus_one = is_rational(a, -1);
  switch (f) {
    case SymFunc::Asin:
      if (zero) return sym_int(0);
      if (one) return half_pi();
      if (minus_one) return sym_neg(half_pi());
      break;
    case SymFunc::Acos:
      if (zero) return half_pi();
      if (one) return sym_int(0);
      if (minus_one) return sym_pi();
      break;
    case SymFunc::Atan:
      if (zero) return sym_int(0);
      if (one) return quarter_pi();
      if (minus_one) return sym_neg(quarter_pi());
      break;
    case SymFunc::Sinh:
    case SymFunc::Tanh:
      if (zero) return sym_int(0);
      break;
    case SymFunc::Cosh:
      if (zero) return sym_int(1);
      break;
    case SymFunc::Exp:
      if (zero) return sym_int(1);
      if (one) return sym_e();
      if (a.is(SymKind::Func) && a.func() == SymFunc::Log) return a.arg();
      break;
    case SymFunc::Log:
      if (one) return sym_int(0);
      if (zero) return sym_zoo();
      if (a.is(SymKind::E)) return sym_int(1);
      if (a.is(SymKind::Func) && a.func() == SymFunc::Exp) return a.arg();
      break;
    case SymFunc::Abs:
      if (a.is(SymKind::Rational)) return sym_rational(abs(a.rational()));
      break;
    default: break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<SymExpr> exact_sin_pi(const mpq_class& k) {
  // m = k mod 2 in [0, 2).
  mpz_class two_den = 2 * k.get_den(), num;
  // fdiv_r takes the floor remainder, which is never negative. For k=-1/6 the numerator -1 mod 12
  // is 11, so m=11/6.
  mpz_fdiv_r(num.get_mpz_t(), k.get_num_mpz_t(), two_den.get_mpz_t());
  mpq_class m(num, k.get_den());
  m.canonicalize();
  long sign = 1;
  // Uses sin(x+pi) = -sin(x): m=11/6 becomes sign -1 with m=5/6.
  if (m >= 1) {
    sign = -1;
    m -= 1;
  }
  // Uses sin(pi-x) = sin(x): 5/6 folds to 1/6, giving 1/2 and then -1/2, which is sin(-pi/6). Only
  // m of 0, 1/6, 1/4, 1/3 or 1/2 after folding has an exact value here.
  if (m > mpq_class(1, 2)) m = 1 - m;
  SymExpr v = sym_int(0);
  if (sgn(m) == 0) v = sym_int(0);
  else if (m == mpq_class(1, 6)) v = sym_rational(mpq_class(1, 2));
  else if (m == mpq_class(1, 4)) v = make_product({sym_sqrt(sym_int(2)), sym_pow(sym_int(2), sym_int(-1))});
  else if (m == mpq_class(1, 3)) v = make_product({sym_sqrt(sym_int(3)), sym_pow(sym_int(2), sym_int(-1))});
  else if (m == mpq_class(1, 2)) v = sym_int(1);
  else return std::nullopt;
  return make_product({sym_int(sign), std::move(v)});
}

// A term looks negative when its rational coefficient is negative. A sum looks negative when its
// first non-rational term does, so 1 - x counts as negative and x - 1 does not.
bool looks_negative(const SymExpr& e) {
  auto [c, rest] = split_coefficient(e);
  if (sgn(c) < 0) return true;
  if (!e.is(SymKind::Add)) return false;
  for (const SymExpr& t : e.items()) {
    if (t.is(SymKind::Rational)) continue;
    return sgn(split_coefficient(t).first) < 0;
  }
  return false;
}

std::optional<SymExpr> extract_negation(const SymExpr& e) {
  // When e and -e both look negative, the negation is returned only if it sorts no later than e.
  // Applying this again to the result then gives nothing, so the recursion in sym_apply_func stops
  // after one step.
  if (!looks_negative(e)) return std::nullopt;
  SymExpr b = sym_neg(e);
  if (looks_negative(b) && expr_cmp(b, e) > 0) return std::nullopt;
  return b;
}

SymExpr sym_apply_func(SymFunc f, SymExpr a) {
  // Log and Abs of complex infinity stay complex infinity; every other function of it, and any
  // function of NaN, gives NaN.
  if (a.is(SymKind::ComplexInfinity)) return f == SymFunc::Log || f == SymFunc::Abs ? sym_zoo() : sym_nan();
  if (a.is(SymKind::NaN)) return sym_nan();
  if (is_trig(f)) {
    if (std::optional<mpq_class> k = pi_coefficient(a)) {
      if (std::optional<SymExpr> v = trig_at_pi_multiple(f, *k)) return std::move(*v);
    }
  } else if (std::optional<SymExpr> v = special_value(f, a)) {
    return std::move(*v);
  }
  // acos takes no minus sign out: it is neither odd nor even.
  Parity kind = parity(f);
  if (kind != Parity::None) {
    // sinh(-x) becomes -sinh(x) and cos(-x) becomes cos(x). The inner call applies all the rules
    // again, so atan(-1) would still reach its exact value.
    if (std::optional<SymExpr> b = extract_negation(a)) {
      SymExpr value = sym_apply_func(f, std::move(*b));
      return kind == Parity::Odd ? sym_neg(std::move(value)) : value;
    }
  }
  if (f == SymFunc::Abs && a.is(SymKind::Pow)) {
    const SymExpr& p = a.exponent();
    // Abs of a power with an even integer exponent is returned unchanged, so Abs(x**2) is x**2.
    // Likewise Abs(Abs(x)) is Abs(x) just below.
    if (p.is_integer() && mpz_even_p(p.rational().get_num_mpz_t())) return a;
  }
  if (f == SymFunc::Abs && a.is(SymKind::Func) && a.func() == SymFunc::Abs) return a;
  return raw_func(f, std::move(a));
}

}  // namespace veltra
