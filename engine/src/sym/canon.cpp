// The canonical sum and product: flattening, merging like terms and like factors with
// exact rational coefficients and exponents, and sorting in the canonical order.
#include <algorithm>

#include "sym/node.h"

namespace veltra {

namespace {

const mpq_class& q_one() {
  static thread_local const mpq_class one(1);
  return one;
}

bool less(const SymExpr& a, const SymExpr& b) { return expr_cmp(a, b) < 0; }

// An ordered map keyed by expression: a sorted vector, since sums and products are short.
template <class V>
class ExprMap {
 public:
  // The entry for key, made with `init` when new.
  V& at(const SymExpr& key, bool& inserted) {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), key,
                               [](const auto& entry, const SymExpr& k) { return less(entry.first, k); });
    inserted = it == entries_.end() || less(key, it->first);
    if (inserted) it = entries_.insert(it, {key, V{}});
    return it->second;
  }
  std::vector<std::pair<SymExpr, V>>& entries() { return entries_; }

 private:
  std::vector<std::pair<SymExpr, V>> entries_;
};

void flatten(SymVec& items, SymKind kind) {
  if (std::ranges::none_of(items, [kind](const SymExpr& e) { return e.is(kind); })) return;
  SymVec flat;
  flat.reserve(items.size() + 4);
  for (SymExpr& e : items) {
    if (e.is(kind)) flat.insert(flat.end(), e.items().begin(), e.items().end());
    else flat.push_back(std::move(e));
  }
  items = std::move(flat);
}

void sort_stable(SymVec& items) { std::ranges::stable_sort(items, less); }

// The root of a fraction's denominator (2**(-1/2)) is built as it is, but as a factor its
// power is taken again: 3*2**(-1/2) is 3/2*2**(1/2). Every other canonical factor is its
// own merged power.
bool is_denominator_radical(const SymExpr& f) {
  return f.is(SymKind::Pow) && f.base().is(SymKind::Rational) && f.exponent().is(SymKind::Rational) &&
         sgn(f.exponent().rational()) < 0;
}

}  // namespace

std::pair<mpq_class, SymExpr> split_coefficient(const SymExpr& term) {
  if (term.is(SymKind::Rational)) return {term.rational(), shared_one()};
  if (term.is(SymKind::Mul) && term.items()[0].is(SymKind::Rational)) {
    std::span<const SymExpr> f = term.items();
    if (f.size() == 2) return {f[0].rational(), f[1]};
    return {f[0].rational(), raw_mul(SymVec(f.begin() + 1, f.end()))};
  }
  return {q_one(), term};
}

SymExpr scale_term(mpq_class c, SymExpr rest) {
  if (sgn(c) == 0) return sym_int(0);
  if (is_rational(rest, 1)) return sym_rational(std::move(c));
  if (c == 1) return rest;
  if (rest.is(SymKind::Add)) {
    SymVec terms;
    terms.reserve(rest.items().size());
    for (const SymExpr& t : rest.items()) terms.push_back(make_product({sym_rational(c), t}));
    return make_sum(std::move(terms));
  }
  SymVec factors;
  factors.push_back(sym_rational(std::move(c)));
  if (rest.is(SymKind::Mul)) factors.insert(factors.end(), rest.items().begin(), rest.items().end());
  else factors.push_back(std::move(rest));
  return raw_mul(std::move(factors));
}

SymExpr make_sum(SymVec items) {
  flatten(items, SymKind::Add);
  int infinities = 0;
  for (const SymExpr& e : items) {
    if (e.is(SymKind::NaN)) return sym_nan();
    infinities += e.is(SymKind::ComplexInfinity);
  }
  if (infinities > 1) return sym_nan();
  if (infinities == 1) return sym_zoo();

  mpq_class constant(0);
  ExprMap<mpq_class> terms;
  for (const SymExpr& e : items) {
    if (e.is(SymKind::Rational)) {
      constant += e.rational();
      continue;
    }
    auto [c, rest] = split_coefficient(e);
    bool inserted;
    mpq_class& coefficient = terms.at(rest, inserted);
    if (inserted) coefficient = std::move(c);
    else coefficient += c;
  }
  SymVec out;
  out.reserve(terms.entries().size() + 1);
  if (sgn(constant) != 0) out.push_back(sym_rational(std::move(constant)));
  for (auto& [rest, c] : terms.entries()) {
    if (sgn(c) != 0) out.push_back(scale_term(std::move(c), std::move(rest)));
  }
  if (out.empty()) return sym_int(0);
  if (out.size() == 1) return std::move(out[0]);
  sort_stable(out);
  return raw_add(std::move(out));
}

std::pair<SymExpr, SymExpr> factor_base_exponent(const SymExpr& f) {
  if (f.is(SymKind::Func) && f.func() == SymFunc::Exp) return {sym_e(), f.arg()};
  if (f.is(SymKind::Pow)) return {f.base(), f.exponent()};
  return {f, shared_one()};
}

namespace {

// Merges like factors of `items` into `out`, multiplying rationals into z. False when a
// merged power is complex infinity (the whole product is then complex infinity).
bool merge_factors(SymVec& items, mpq_class& z, SymVec& out, bool& bases_may_repeat) {
  struct Powers {
    SymVec exponents;
    const SymExpr* only = nullptr;  // the factor itself while its base has no other
  };
  ExprMap<Powers> powers;
  for (const SymExpr& e : items) {
    if (e.is(SymKind::Rational)) {
      z *= e.rational();
      continue;
    }
    auto [base, exponent] = factor_base_exponent(e);
    bool inserted;
    Powers& entry = powers.at(base, inserted);
    entry.only = inserted && !is_denominator_radical(e) ? &e : nullptr;
    entry.exponents.push_back(std::move(exponent));
  }
  bases_may_repeat = false;
  for (auto& [base, entry] : powers.entries()) {
    // A canonical factor whose base occurs once is already its own merged power.
    if (entry.only != nullptr) {
      out.push_back(*entry.only);
      continue;
    }
    SymExpr p = sym_pow(base, make_sum(std::move(entry.exponents)));
    switch (p.kind()) {
      case SymKind::Rational: z *= p.rational(); break;
      case SymKind::Mul:
        for (const SymExpr& f : p.items()) {
          if (f.is(SymKind::Rational)) z *= f.rational();
          else out.push_back(f);
        }
        bases_may_repeat = true;
        break;
      case SymKind::ComplexInfinity: return false;
      default:
        // A power whose base is not the key (Abs(x)**2 is x**2) may meet another factor.
        if (!expr_equal(factor_base_exponent(p).first, base)) bases_may_repeat = true;
        out.push_back(std::move(p));
    }
  }
  return true;
}

bool bases_repeat(const SymVec& factors) {
  SymVec bases;
  bases.reserve(factors.size());
  for (const SymExpr& f : factors) bases.push_back(factor_base_exponent(f).first);
  std::ranges::sort(bases, less);
  return std::adjacent_find(bases.begin(), bases.end(), expr_equal) != bases.end();
}

}  // namespace

namespace {

// c * t for a rational c other than 0 and 1 and a t that merges with nothing: the result
// the general product gives, without its map. Nothing when another rule may apply.
std::optional<SymExpr> scaled_factor(const SymExpr& c, const SymExpr& t) {
  if (!c.is(SymKind::Rational) || sgn(c.rational()) == 0) return std::nullopt;
  switch (t.kind()) {
    case SymKind::Pi:
    case SymKind::Symbol:
    case SymKind::Pow:
    case SymKind::Func:
      if (is_denominator_radical(t)) return std::nullopt;
      if (c.rational() == 1) return t;
      return raw_mul({c, t});
    case SymKind::Mul: {
      std::span<const SymExpr> f = t.items();
      if (std::ranges::any_of(f, is_denominator_radical)) return std::nullopt;
      if (c.rational() == 1) return t;
      SymVec factors;
      factors.reserve(f.size() + 1);
      if (f[0].is(SymKind::Rational)) {
        mpq_class z = c.rational() * f[0].rational();
        if (z == 1) {
          if (f.size() == 2) return f[1];
        } else {
          factors.push_back(sym_rational(std::move(z)));
        }
        factors.insert(factors.end(), f.begin() + 1, f.end());
      } else {
        factors.push_back(c);
        factors.insert(factors.end(), f.begin(), f.end());
      }
      return raw_mul(std::move(factors));
    }
    default: return std::nullopt;
  }
}

}  // namespace

SymExpr make_product(SymVec items) {
  if (items.size() == 2) {
    if (std::optional<SymExpr> r = scaled_factor(items[0], items[1])) return std::move(*r);
    if (std::optional<SymExpr> r = scaled_factor(items[1], items[0])) return std::move(*r);
  }
  flatten(items, SymKind::Mul);
  bool infinity = false, zero = false;
  for (const SymExpr& e : items) {
    if (e.is(SymKind::NaN)) return sym_nan();
    infinity |= e.is(SymKind::ComplexInfinity);
    zero |= is_rational(e, 0);
  }
  if (infinity) return zero ? sym_nan() : sym_zoo();
  if (zero) return sym_int(0);

  mpq_class z(1);
  SymVec out;
  // A merged power may come back as a product whose factors share a base with another
  // factor (x*sqrt(x*y)*sqrt(x*y)): merge again until every base is distinct. Each round
  // leaves fewer factors or stops; the bound only guards against a rule that undoes another.
  for (int round = 0;; ++round) {
    out.clear();
    bool may_repeat;
    if (!merge_factors(items, z, out, may_repeat)) return sym_zoo();
    if (!may_repeat || round == 16 || out.size() < 2 || !bases_repeat(out)) break;
    items = std::move(out);
    out = SymVec();
  }

  if (sgn(z) == 0) return sym_int(0);
  if (out.empty()) return sym_rational(std::move(z));
  if (out.size() == 1 && z == 1) return std::move(out[0]);
  if (out.size() == 1 && out[0].is(SymKind::Add)) {
    SymVec terms;
    for (const SymExpr& t : out[0].items()) terms.push_back(make_product({sym_rational(z), t}));
    return make_sum(std::move(terms));
  }
  sort_stable(out);
  if (z != 1) out.insert(out.begin(), sym_rational(std::move(z)));
  return raw_mul(std::move(out));
}

SymExpr sym_add(SymExpr a, SymExpr b) {
  SymVec items;
  items.reserve(2);
  items.push_back(std::move(a));
  items.push_back(std::move(b));
  return make_sum(std::move(items));
}

SymExpr sym_sub(SymExpr a, SymExpr b) { return sym_add(std::move(a), sym_neg(std::move(b))); }

SymExpr sym_mul(SymExpr a, SymExpr b) {
  SymVec items;
  items.reserve(2);
  items.push_back(std::move(a));
  items.push_back(std::move(b));
  return make_product(std::move(items));
}

SymExpr sym_div(SymExpr a, SymExpr b) { return sym_mul(std::move(a), sym_pow(std::move(b), sym_int(-1))); }
SymExpr sym_neg(SymExpr a) { return sym_mul(sym_int(-1), std::move(a)); }
SymExpr sym_sqrt(SymExpr a) { return sym_pow(std::move(a), sym_rational(mpq_class(1, 2))); }

}  // namespace veltra
