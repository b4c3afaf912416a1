// Expansion of products and integer powers of sums, simultaneous substitution and the
// exact derivative. Each rebuilds every level through the canonical constructors, as a
// fold that keeps its own stack (sym.h), so deep expressions cannot exhaust the machine's.
#include "sym/node.h"

namespace veltra {

namespace {

// Expansion multiplies powers of sums out only up to this exponent.
constexpr long MAX_EXPAND_POWER = 64;
// ...and forms at most this many products of two terms in all: a power of a sum of several
// terms grows as a binomial, and (x+y+z+t)**64 alone would ask for about 3 million, most of
// a minute of work.
constexpr uint64_t MAX_EXPAND_PRODUCTS = 200000;

std::span<const SymExpr> terms_of(const SymExpr& e) {
  // A term that is not a sum is treated as a one-term sum, so expand_product and the budget handle
  // both alike.
  return e.is(SymKind::Add) ? e.items() : std::span<const SymExpr>(&e, 1);
}

SymExpr func_of(SymFunc f, const SymExpr& a) { return sym_apply_func(f, a); }

// The outer derivative f'(a) of each function.
SymExpr outer_derivative(SymFunc f, const SymExpr& a) {
  SymExpr one = sym_int(1), two = sym_int(2);
  switch (f) {
    case SymFunc::Sin: return func_of(SymFunc::Cos, a);
    case SymFunc::Cos: return sym_neg(func_of(SymFunc::Sin, a));
    case SymFunc::Tan: return sym_add(one, sym_pow(func_of(SymFunc::Tan, a), two));
    case SymFunc::Sec: return sym_mul(func_of(SymFunc::Sec, a), func_of(SymFunc::Tan, a));
    case SymFunc::Csc: return sym_neg(sym_mul(func_of(SymFunc::Cot, a), func_of(SymFunc::Csc, a)));
    case SymFunc::Cot: return sym_neg(sym_add(one, sym_pow(func_of(SymFunc::Cot, a), two)));
    // asin'(a) = (1 - a**2)**(-1/2); acos' is its negative.
    case SymFunc::Asin: return sym_pow(sym_sub(one, sym_pow(a, two)), sym_rational(mpq_class(-1, 2)));
    case SymFunc::Acos: return sym_neg(sym_pow(sym_sub(one, sym_pow(a, two)), sym_rational(mpq_class(-1, 2))));
    case SymFunc::Atan: return sym_pow(sym_add(one, sym_pow(a, two)), sym_int(-1));
    case SymFunc::Sinh: return func_of(SymFunc::Cosh, a);
    case SymFunc::Cosh: return func_of(SymFunc::Sinh, a);
    case SymFunc::Tanh: return sym_sub(one, sym_pow(func_of(SymFunc::Tanh, a), two));
    case SymFunc::Exp: return func_of(SymFunc::Exp, a);
    case SymFunc::Log: return sym_pow(a, sym_int(-1));
    // Abs'(a) is written as a/Abs(a).
    case SymFunc::Abs: return sym_mul(a, sym_pow(func_of(SymFunc::Abs, a), sym_int(-1)));
  }
  // Reached only for a function missing from the switch.
  return sym_nan();
}

}  // namespace

SymExpr expand_product(const SymExpr& a, const SymExpr& b) {
  std::span<const SymExpr> ta = terms_of(a), tb = terms_of(b);
  SymVec products;
  // The number of terms is exactly ta.size() * tb.size(). For example, (x+1)*(y+2) gives the four
  // products x*y, 2*x, y and 2, which are then summed by make_sum.
  products.reserve(ta.size() * tb.size());
  for (const SymExpr& x : ta) {
    for (const SymExpr& y : tb) products.push_back(sym_mul(x, y));
  }
  return make_sum(std::move(products));
}

namespace {

// The walks below rebuild every level through the canonical constructors, bottom-up.

struct ExpandWalk {
  using Result = SymExpr;
  // One budget serves the whole walk, so the limit applies to all products formed, not to each
  // node.
  uint64_t products_left = MAX_EXPAND_PRODUCTS;
  bool too_large = false;

  // The exponent of a power is never expanded.
  static size_t arity(const SymExpr& e) { return e.is(SymKind::Pow) ? 1 : sym_child_count(e); }
  // Returns true once the budget has run out.
  bool stops(const SymExpr&) const { return too_large; }

  SymExpr multiply(SymExpr acc, const SymExpr& factor) {
    // Each multiplication costs terms(acc) × terms(factor) products, so a sum of 3 terms times a
    // sum of 2 costs 6.
    const uint64_t n = static_cast<uint64_t>(terms_of(acc).size()) * terms_of(factor).size();
    if (too_large || n > products_left) {
      too_large = true;
      // acc is returned unchanged. The result is meaningless from here on, and sym_expand discards
      // it.
      return acc;
    }
    products_left -= n;
    return expand_product(acc, factor);
  }

  SymExpr finish(const SymExpr& e, std::span<SymExpr> parts) {
    switch (e.kind()) {
      case SymKind::Add: return make_sum(SymVec(std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end())));
      case SymKind::Mul: {
        // A product is expanded by multiplying its already expanded factors into a running sum
        // that starts at 1.
        SymExpr acc = sym_int(1);
        for (SymExpr& f : parts) acc = multiply(std::move(acc), f);
        return acc;
      }
      case SymKind::Pow: {
        SymExpr& base = parts[0];
        const SymExpr& p = e.exponent();
        // Only a sum raised to a whole exponent from 1 to 64 is multiplied out. For (x+1)**2, the
        // loop costs 1×2 and then 2×2 products, 6 in all. Powers such as (x+1)**65, (x+1)**-1 and
        // x**2 are rebuilt as powers.
        if (base.is(SymKind::Add) && p.is_integer() && p.rational() >= 1 && p.rational() <= MAX_EXPAND_POWER) {
          // The bound checked above guarantees that the exponent fits in a long.
          long n = mpz_get_si(p.rational().get_num_mpz_t());
          SymExpr acc = sym_int(1);
          // The loop stops as soon as the budget is exceeded.
          for (long i = 0; i < n && !too_large; ++i) acc = multiply(std::move(acc), base);
          return acc;
        }
        return sym_pow(std::move(base), p);
      }
      case SymKind::Func: return sym_apply_func(e.func(), std::move(parts[0]));
      default: return e;
    }
  }
};

struct SubsWalk {
  using Result = SymExpr;
  // The span does not own the bindings, so they must outlive the walk, as they do in sym_subs.
  std::span<const SymBinding> bindings;

  static size_t arity(const SymExpr& e) { return sym_child_count(e); }
  static bool stops(const SymExpr&) { return false; }

  SymExpr finish(const SymExpr& e, std::span<SymExpr> parts) const {
    switch (e.kind()) {
      case SymKind::Symbol:
        for (const SymBinding& b : bindings) {
          // A replacement is a finished result and is not walked again, which makes substitution
          // simultaneous: {x: y, y: x} swaps the two symbols. The first binding with a matching
          // name wins.
          if (b.name == e.name()) return b.value;
        }
        return e;
      case SymKind::Add:
      case SymKind::Mul: {
        SymVec items(std::make_move_iterator(parts.begin()), std::make_move_iterator(parts.end()));
        return e.is(SymKind::Add) ? make_sum(std::move(items)) : make_product(std::move(items));
      }
      // Powers and functions are rebuilt through the canonical constructors, so a substituted
      // number can simplify there.
      case SymKind::Pow: return sym_pow(std::move(parts[0]), std::move(parts[1]));
      case SymKind::Func: return sym_apply_func(e.func(), std::move(parts[0]));
      default: return e;
    }
  }
};

// Each node's result is its derivative; `finish` sees the derivatives of its parts.
struct DerivativeWalk {
  using Result = SymExpr;
  std::string_view var;

  static size_t arity(const SymExpr& e) { return sym_child_count(e); }
  static bool stops(const SymExpr&) { return false; }

  SymExpr finish(const SymExpr& e, std::span<SymExpr> d) const {
    switch (e.kind()) {
      case SymKind::Rational:
      case SymKind::Pi:
      case SymKind::E: return sym_int(0);
      // The derivative is 1 for the variable itself and 0 for any other symbol.
      case SymKind::Symbol: return sym_int(e.name() == var ? 1 : 0);
      case SymKind::ComplexInfinity:
      // Complex infinity and NaN have no derivative and give NaN.
      case SymKind::NaN: return sym_nan();
      case SymKind::Add: return make_sum(SymVec(std::make_move_iterator(d.begin()), std::make_move_iterator(d.end())));
      // Product rule: each term is the product of all other factors times that factor's
      // derivative. For example, x*sin(x) gives sin(x)*1 + x*cos(x).
      case SymKind::Mul: {
        std::span<const SymExpr> factors = e.items();
        SymVec terms;
        for (size_t i = 0; i < factors.size(); ++i) {
          // Factors whose derivative is zero add no term. If every factor is constant, the terms
          // list stays empty.
          if (is_rational(d[i], 0)) continue;
          SymVec product;
          product.reserve(factors.size());
          for (size_t j = 0; j < factors.size(); ++j) {
            if (j != i) product.push_back(factors[j]);
          }
          product.push_back(std::move(d[i]));
          terms.push_back(make_product(std::move(product)));
        }
        return make_sum(std::move(terms));
      }
      case SymKind::Pow: {
        const SymExpr& b = e.base();
        const SymExpr& p = e.exponent();
        SymExpr& db = d[0];
        SymExpr& dp = d[1];
        // With a variable exponent, d(b**p) = b**p * (p'*log(b) + p*b'/b).
        if (!is_rational(dp, 0)) {
          SymExpr log_term = sym_mul(std::move(dp), sym_apply_func(SymFunc::Log, b));
          SymExpr ratio = sym_div(sym_mul(p, std::move(db)), b);
          return sym_mul(sym_pow(b, p), sym_add(std::move(log_term), std::move(ratio)));
        }
        // With a constant exponent, the power rule p * b**(p-1) * b' applies; x**3 gives 3*x**2*1.
        return make_product({p, sym_pow(b, sym_add(p, sym_int(-1))), std::move(db)});
      }
      case SymKind::Func: {
        // Chain rule: an argument with zero derivative gives 0 without building the outer
        // derivative.
        if (is_rational(d[0], 0)) return sym_int(0);
        return sym_mul(outer_derivative(e.func(), e.arg()), std::move(d[0]));
      }
    }
    // Reached only for a kind missing from the switch.
    return sym_nan();
  }
};

}  // namespace

std::optional<SymExpr> sym_expand(const SymExpr& e) {
  ExpandWalk walk;
  SymExpr r = fold_expr(e, walk);
  // When the budget ran out, the partial result is discarded and nothing is returned.
  if (walk.too_large) return std::nullopt;
  return r;
}

SymExpr sym_subs(const SymExpr& e, std::span<const SymBinding> bindings) {
  SubsWalk walk{bindings};
  return fold_expr(e, walk);
}

SymExpr derivative(const SymExpr& e, std::string_view var) {
  DerivativeWalk walk{var};
  return fold_expr(e, walk);
}

}  // namespace veltra
