// Canonical powers and the exact arithmetic of rational powers.
#include <limits>
#include <vector>

#include "sym/node.h"

namespace veltra {

namespace {

// The integer size limit of exact results, as for the runtime's integer powers.
constexpr uint64_t MAX_RESULT_BITS = 4'194'304;

bool fits_i64(const mpz_class& z) { return mpz_fits_slong_p(z.get_mpz_t()) != 0; }

uint64_t magnitude(int64_t k) {
  return k < 0 ? uint64_t{0} - static_cast<uint64_t>(k) : static_cast<uint64_t>(k);
}

// Whether part**k must pass the size limit: (bits - 1) * k beyond it.
bool power_too_big(const mpz_class& part, uint64_t k) {
  uint64_t step = mpz_sizeinbase(part.get_mpz_t(), 2) - 1;
  return step != 0 && k > MAX_RESULT_BITS / step;
}

// b**k for a 64-bit k, b = 0 only with k >= 0; nothing past the size limit.
std::optional<mpq_class> rational_to_int_power(const mpq_class& b, int64_t k) {
  uint64_t n = magnitude(k);
  if (power_too_big(b.get_num(), n) || power_too_big(b.get_den(), n)) return std::nullopt;
  mpq_class base = b;
  if (k < 0) mpq_inv(base.get_mpq_t(), base.get_mpq_t());
  mpq_class r;
  mpz_pow_ui(r.get_num_mpz_t(), base.get_num_mpz_t(), n);
  mpz_pow_ui(r.get_den_mpz_t(), base.get_den_mpz_t(), n);
  return r;  // powers of a reduced fraction stay reduced
}

bool is_even(const SymExpr& p) {
  return p.is_integer() && mpz_even_p(p.rational().get_num_mpz_t()) != 0;
}

// The trial bound of the search for q-th power factors.
constexpr uint32_t TRIAL_LIMIT = 100000;

// The primes below the trial bound, and their product. Only primes need trying: a
// composite's prime factors come first, and once their q-th powers are divided out the
// composite's q-th power cannot divide what is left.
struct TrialPrimes {
  std::vector<uint32_t> primes;
  mpz_class product;

  TrialPrimes() {
    std::vector<bool> composite(TRIAL_LIMIT, false);
    for (uint32_t c = 2; c < TRIAL_LIMIT; ++c) {
      if (composite[c]) continue;
      primes.push_back(c);
      for (uint64_t m = uint64_t{c} * c; m < TRIAL_LIMIT; m += c) composite[m] = true;
    }
    product = 1;
    for (uint32_t p : primes) product *= p;
  }
};

const TrialPrimes& trial_primes() {
  static const TrialPrimes table;  // built once, then only read
  return table;
}

}  // namespace

std::pair<mpz_class, mpz_class> perfect_power_split(const mpz_class& n, uint64_t q) {
  mpz_class s(1), t(n);
  const TrialPrimes& table = trial_primes();
  // The primes that divide n at all divide this: a number without one skips the trials.
  mpz_class g;
  mpz_gcd(g.get_mpz_t(), t.get_mpz_t(), table.product.get_mpz_t());
  mpz_class power;
  for (uint32_t p : table.primes) {
    // Past the square root of what is left no power of a prime divides it.
    if (g == 1 || mpz_cmp_ui(t.get_mpz_t(), uint64_t{p} * p) < 0) break;
    if (!mpz_divisible_ui_p(g.get_mpz_t(), p)) continue;
    mpz_divexact_ui(g.get_mpz_t(), g.get_mpz_t(), p);
    // p**q >= 2**(q * floor(log2 p)): once that passes t, p**q cannot divide it.
    uint64_t floor_log2 = 31 - static_cast<uint64_t>(__builtin_clz(p));
    if (floor_log2 >= (mpz_sizeinbase(t.get_mpz_t(), 2) + q - 1) / q) break;  // and for every later prime
    mpz_ui_pow_ui(power.get_mpz_t(), p, q);
    // Every factor p**q at once: a power of a power would otherwise take one division each.
    mp_bitcnt_t times = mpz_remove(t.get_mpz_t(), t.get_mpz_t(), power.get_mpz_t());
    if (times != 0) {
      mpz_ui_pow_ui(power.get_mpz_t(), p, times);
      s *= power;
    }
  }
  mpz_class w;
  if (mpz_root(w.get_mpz_t(), t.get_mpz_t(), q) != 0) {
    s *= w;
    t = 1;
  }
  return {s, t};
}

std::optional<SymExpr> exact_rational_power(const mpq_class& b, const mpq_class& p) {
  if (q_is_int(p)) {
    if (!fits_i64(p.get_num())) return std::nullopt;
    int64_t k = mpz_get_si(p.get_num_mpz_t());
    if (sgn(b) == 0) return k > 0 ? sym_int(0) : sym_zoo();
    std::optional<mpq_class> r = rational_to_int_power(b, k);
    if (!r) return std::nullopt;
    return sym_rational(std::move(*r));
  }
  if (sgn(b) == 0) return sgn(p) > 0 ? sym_int(0) : sym_zoo();
  if (sgn(b) < 0) return std::nullopt;
  if (mpz_sizeinbase(p.get_den_mpz_t(), 2) > 32) return std::nullopt;  // q >= 2**32
  uint64_t q = mpz_get_ui(p.get_den_mpz_t());
  mpz_class k;
  mpz_fdiv_q(k.get_mpz_t(), p.get_num_mpz_t(), p.get_den_mpz_t());
  if (!fits_i64(k)) return std::nullopt;
  mpz_class r_big = p.get_num() - k * p.get_den();
  uint64_t r = mpz_get_ui(r_big.get_mpz_t());

  std::optional<mpq_class> c = rational_to_int_power(b, mpz_get_si(k.get_mpz_t()));
  if (!c) return std::nullopt;
  auto [s_num, t_num] = perfect_power_split(b.get_num(), q);
  auto [s_den, t_den] = perfect_power_split(b.get_den(), q);
  mpq_class extracted;
  mpz_pow_ui(extracted.get_num_mpz_t(), s_num.get_mpz_t(), r);
  mpz_pow_ui(extracted.get_den_mpz_t(), s_den.get_mpz_t(), r);
  extracted.canonicalize();
  *c *= extracted;

  SymVec radicals;
  if (t_num != 1) radicals.push_back(raw_pow(sym_rational(mpq_class(t_num)), sym_rational(mpq_class(r_big, p.get_den()))));
  if (t_den != 1) {
    radicals.push_back(raw_pow(sym_rational(mpq_class(t_den)), sym_rational(mpq_class(-r_big, p.get_den()))));
  }
  if (radicals.empty()) return sym_rational(std::move(*c));
  SymExpr radical = radicals.size() == 1 ? std::move(radicals[0]) : raw_mul(std::move(radicals));
  return scale_term(std::move(*c), std::move(radical));
}

SymExpr sym_pow(SymExpr b, SymExpr p) {
  if (b.is(SymKind::NaN) || p.is(SymKind::NaN)) return sym_nan();
  if (is_rational(p, 0)) return sym_int(1);
  if (is_rational(p, 1)) return b;
  if (is_rational(b, 1)) return sym_int(1);
  if (b.is(SymKind::E)) return sym_apply_func(SymFunc::Exp, std::move(p));
  if (b.is(SymKind::ComplexInfinity)) {
    if (!p.is(SymKind::Rational)) return sym_nan();
    return sgn(p.rational()) < 0 ? sym_int(0) : sym_zoo();
  }
  if (!p.is(SymKind::Rational)) return raw_pow(std::move(b), std::move(p));
  const mpq_class& q = p.rational();
  if (b.is(SymKind::Func) && b.func() == SymFunc::Abs && is_even(p)) return sym_pow(b.arg(), std::move(p));
  if (b.is(SymKind::Pow) && q == mpq_class(1, 2) && is_even(b.exponent()) && sgn(b.exponent().rational()) > 0 &&
      !is_constant_expr(b.base())) {
    mpq_class half = b.exponent().rational() / 2;
    return sym_pow(sym_apply_func(SymFunc::Abs, b.base()), sym_rational(std::move(half)));
  }
  if (b.is(SymKind::Rational)) {
    if (std::optional<SymExpr> exact = exact_rational_power(b.rational(), q)) return std::move(*exact);
    if (sgn(b.rational()) == 0) return sgn(q) > 0 ? sym_int(0) : sym_zoo();
  }
  if (q_is_int(q)) {
    if (b.is(SymKind::Func) && b.func() == SymFunc::Exp) {
      return sym_apply_func(SymFunc::Exp, sym_mul(b.arg(), std::move(p)));
    }
    if (b.is(SymKind::Pow)) return sym_pow(b.base(), sym_mul(b.exponent(), std::move(p)));
    if (b.is(SymKind::Mul)) {
      SymVec factors;
      factors.reserve(b.items().size());
      for (const SymExpr& f : b.items()) factors.push_back(sym_pow(f, p));
      return make_product(std::move(factors));
    }
  }
  return raw_pow(std::move(b), std::move(p));
}

}  // namespace veltra
