// Dense polynomials in one generator with exact rational coefficients, and the
// coefficient lists of expressions that are polynomials in a generator.
#include <algorithm>

#include "py/convert.h"
#include "sym/node.h"

namespace veltra {

namespace {

// Drops trailing zero coefficients so that the last entry, when there is one, is the nonzero
// leading coefficient. A list of all zeros becomes empty, which is the zero polynomial.
void trim(CoeffList& c) {
  while (!c.empty() && sgn(c.back()) == 0) c.pop_back();
}

// The result keeps p's generator and sets symbolic_coefficients to null, so it holds only the
// rational list c, trimmed.
Poly with_coefficients(const Poly& p, CoeffList c) {
  trim(c);
  return Poly{std::move(c), p.generator, nullptr};
}

}  // namespace

Poly poly_from_coefficients(CoeffList coefficients, SymExpr generator) {
  trim(coefficients);
  return Poly{std::move(coefficients), std::move(generator), nullptr};
}

CoeffList clone_coefficients(const CoeffList& c) { return c; }

// A shorter list counts as zeros past its end. Cancelling leading terms shrink the result through
// the trim: [1,2,3] + [0,0,-3] gives [1,2,0], stored as [1,2].
Poly poly_add(const Poly& p, const CoeffList& b) {
  CoeffList r(std::max(p.coefficients.size(), b.size()));
  for (size_t i = 0; i < r.size(); ++i) {
    if (i < p.coefficients.size()) r[i] += p.coefficients[i];
    if (i < b.size()) r[i] += b[i];
  }
  return with_coefficients(p, std::move(r));
}

Poly poly_neg(const Poly& p) {
  CoeffList r = p.coefficients;
  for (mpq_class& c : r) c = -c;
  return with_coefficients(p, std::move(r));
}

// An empty list on either side is the zero polynomial, so the product is zero. This early return
// also keeps the size m + n - 1 from being computed on an empty list.
Poly poly_mul(const Poly& p, const CoeffList& b) {
  if (p.coefficients.empty() || b.empty()) return with_coefficients(p, {});
  CoeffList r(p.coefficients.size() + b.size() - 1);
  // One temporary is reused for every product; each a_i*b_j is added into entry i+j. For example,
  // [1,1]*[1,1] gives [1,2,1], which is (1+x)**2.
  mpq_class term;
  for (size_t i = 0; i < p.coefficients.size(); ++i) {
    for (size_t j = 0; j < b.size(); ++j) {
      mpq_mul(term.get_mpq_t(), p.coefficients[i].get_mpq_t(), b[j].get_mpq_t());
      r[i + j] += term;
    }
  }
  return with_coefficients(p, std::move(r));
}

// Starts from the constant 1 and multiplies n times, so n = 0 gives 1 even for the zero
// polynomial. The cost grows linearly with n.
Poly poly_pow(const Poly& p, uint32_t n) {
  Poly r = with_coefficients(p, {mpq_class(1)});
  for (uint32_t i = 0; i < n; ++i) r = poly_mul(r, p.coefficients);
  return r;
}

Poly poly_diff(const Poly& p) {
  // A constant or the zero polynomial differentiates to zero.
  if (p.coefficients.size() < 2) return with_coefficients(p, {});
  CoeffList r(p.coefficients.size() - 1);
  // Entry i is (i+1) times the old entry i+1. For example, [5,3,4] (5 + 3x + 4x**2) gives [3,8].
  for (size_t i = 0; i < r.size(); ++i) r[i] = p.coefficients[i + 1] * static_cast<unsigned long>(i + 1);
  return with_coefficients(p, std::move(r));
}

Poly poly_monic(const Poly& p) {
  // The zero polynomial is returned as it is, since it has no leading coefficient to divide by.
  if (p.coefficients.empty()) return p;
  mpq_class inverse = 1 / p.coefficients.back();
  CoeffList r = p.coefficients;
  for (mpq_class& c : r) c *= inverse;
  return with_coefficients(p, std::move(r));
}

std::optional<int64_t> poly_degree(const Poly& p) {
  // Checked first because a polynomial with symbolic coefficients has an empty rational list,
  // which would otherwise read as zero.
  if (p.symbolic_coefficients) return static_cast<int64_t>(p.symbolic_coefficients->size()) - 1;
  if (p.coefficients.empty()) return std::nullopt;
  return static_cast<int64_t>(p.coefficients.size()) - 1;
}

mpq_class poly_eval_exact(const CoeffList& c, const mpq_class& x) {
  mpq_class acc(0);
  // Horner's rule from the highest coefficient down. For example, [1,2,3] at x = 2 gives acc = 3,
  // then 3*2+2 = 8, then 8*2+1 = 17.
  for (size_t i = c.size(); i-- > 0;) acc = acc * x + c[i];
  return acc;
}

double poly_eval_float(const CoeffList& c, double x) {
  double acc = 0.0;
  for (size_t i = c.size(); i-- > 0;) {
    double product = acc * x;
    // Each coefficient is converted to a double at its step, so rounding builds up across steps
    // instead of happening once at the end.
    acc = product + fraction_to_double(c[i]);
  }
  return acc;
}

SymExpr poly_to_expr(const Poly& p) {
  SymVec terms;
  // Each kept term is c * generator**i; sym_pow folds i = 0 to 1 and i = 1 to the generator
  // itself.
  auto add_term = [&](SymExpr c, size_t i) {
    terms.push_back(sym_mul(std::move(c), sym_pow(p.generator, sym_int(static_cast<long>(i)))));
  };
  if (p.symbolic_coefficients) {
    const SymVec& c = *p.symbolic_coefficients;
    for (size_t i = 0; i < c.size(); ++i) {
      // Zero coefficients make no term, in both branches.
      if (!is_rational(c[i], 0)) add_term(c[i], i);
    }
  } else {
    for (size_t i = 0; i < p.coefficients.size(); ++i) {
      if (sgn(p.coefficients[i]) != 0) add_term(sym_rational(p.coefficients[i]), i);
    }
  }
  return make_sum(std::move(terms));
}

// Both lists must be non-empty. The result starts as a.size() + b.size() - 1 zeros, and each
// a[i]*b[j] is added into entry i+j, as in poly_mul.
SymVec coeff_list_product(const SymVec& a, const SymVec& b) {
  SymVec r(a.size() + b.size() - 1, sym_int(0));
  for (size_t i = 0; i < a.size(); ++i) {
    for (size_t j = 0; j < b.size(); ++j) r[i + j] = sym_add(std::move(r[i + j]), sym_mul(a[i], b[j]));
  }
  return r;
}

namespace {

// The coefficient lists of the parts of an expression, bottom-up. A part free of the
// generator is its own constant coefficient and is not walked into; a function or a
// power that is not an integer power from 0 to 512 is a leaf of the walk, looked into
// once for the generator.
struct CoefficientWalk {
  // Free means the part has no generator. Coefficients means the part's list is in `coefficients`.
  // NotPolynomial ends the whole fold.
  enum class State : uint8_t { Free, Coefficients, NotPolynomial };
  struct Result {
    State state = State::Free;
    SymVec coefficients;
  };
  std::string_view generator;

  static bool integer_power(const SymExpr& e) {
    const SymExpr& p = e.exponent();
    return p.is_integer() && sgn(p.rational()) >= 0 && p.rational() <= MAX_POLY_POWER;
  }

  // Sums and products fold all their items. An integer power folds only its base, child 0. Every
  // other node is folded as a leaf.
  static size_t arity(const SymExpr& e) {
    switch (e.kind()) {
      case SymKind::Add:
      case SymKind::Mul: return e.items().size();
      case SymKind::Pow: return integer_power(e) ? 1 : 0;
      default: return 0;
    }
  }
  static bool stops(const Result& r) { return r.state == State::NotPolynomial; }

  // A free part becomes a one-entry list holding the part itself, as its constant coefficient.
  static SymVec list_of(const SymExpr& part, Result& r) {
    return r.state == State::Free ? SymVec{part} : std::move(r.coefficients);
  }
  static bool all_free(std::span<Result> parts) {
    return std::ranges::all_of(parts, [](const Result& r) { return r.state == State::Free; });
  }
  Result leaf(const SymExpr& e) const {
    return {expr_contains_symbol(e, generator) ? State::NotPolynomial : State::Free, {}};
  }

  Result finish(const SymExpr& e, std::span<Result> parts) const {
    switch (e.kind()) {
      case SymKind::Symbol:
        // Any other symbol is free of the generator.
        if (e.name() != generator) return {};
        // The generator is 0 + 1*generator.
        return {State::Coefficients, {sym_int(0), sym_int(1)}};
      case SymKind::Add: {
        // A sum with no generator anywhere stays Free and is left unexpanded.
        if (all_free(parts)) return {};
        SymVec acc{sym_int(0)};
        for (size_t i = 0; i < parts.size(); ++i) {
          SymVec c = list_of(e.items()[i], parts[i]);
          // Pads the accumulator with zeros so that a higher-degree part fits.
          if (c.size() > acc.size()) acc.resize(c.size(), sym_int(0));
          for (size_t k = 0; k < c.size(); ++k) acc[k] = sym_add(std::move(acc[k]), std::move(c[k]));
        }
        return {State::Coefficients, std::move(acc)};
      }
      case SymKind::Mul: {
        if (all_free(parts)) return {};
        SymVec acc{sym_int(1)};
        // For example, 2*x*(x+1) folds [1]*[2]*[0,1]*[1,1], giving [0,2,2].
        for (size_t i = 0; i < parts.size(); ++i) acc = coeff_list_product(acc, list_of(e.items()[i], parts[i]));
        return {State::Coefficients, std::move(acc)};
      }
      case SymKind::Pow: {
        // A fractional, negative or too large exponent is polynomial only if the whole power is
        // free of the generator.
        if (!integer_power(e)) return leaf(e);
        if (parts[0].state == State::Free) return {};
        // integer_power has already bounded the exponent to 0 through 512, so it fits in a long.
        long n = mpz_get_si(e.exponent().rational().get_num_mpz_t());
        SymVec acc{sym_int(1)};
        // For example, (x+1)**2 gives [1]*[1,1]*[1,1] = [1,2,1].
        for (long i = 0; i < n; ++i) acc = coeff_list_product(acc, parts[0].coefficients);
        return {State::Coefficients, std::move(acc)};
      }
      case SymKind::Func: return leaf(e);
      // Rationals, pi, E, zoo and nan have no generator.
      default: return {};
    }
  }
};

}  // namespace

std::optional<SymVec> poly_coefficients(const SymExpr& e, std::string_view generator) {
  CoefficientWalk walk{generator};
  CoefficientWalk::Result r = fold_expr(e, walk);
  switch (r.state) {
    // An expression without the generator is a constant: its only coefficient is the expression
    // itself.
    case CoefficientWalk::State::Free: return SymVec{e};
    case CoefficientWalk::State::Coefficients: return std::move(r.coefficients);
    case CoefficientWalk::State::NotPolynomial: break;
  }
  return std::nullopt;
}

ExprToPoly expr_to_poly(const SymExpr& e, const SymExpr& generator) {
  std::optional<SymVec> c = poly_coefficients(e, generator.name());
  if (!c) return {std::nullopt, NotPoly::NotPolynomial};
  CoeffList rational;
  rational.reserve(c->size());
  for (const SymExpr& x : *c) {
    // A coefficient that is still symbolic, such as pi or another symbol, is reported apart from a
    // non-polynomial expression.
    if (!x.is(SymKind::Rational)) return {std::nullopt, NotPoly::IrrationalCoefficient};
    rational.push_back(x.rational());
  }
  return {poly_from_coefficients(std::move(rational), generator), NotPoly::NotPolynomial};
}

}  // namespace veltra
