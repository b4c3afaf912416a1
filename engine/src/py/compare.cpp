/*
 * Decides equality and ordering across the numeric, text and container kinds. Equality goes
 * through eq_at, which answers No, Yes or TooDeep and adds one to the depth for each container it
 * enters, so a list that holds itself gives TooDeep rather than unbounded recursion.
 * values_equal_checked turns TooDeep into a recursion error, and values_equal treats it as an
 * internal failure. Ordering goes through compare_at, which tries the kinds in a fixed order
 * (small ints, Mpf, Sym, exact big numbers, reals, text, sequences) and reports NaN as
 * unsupported. value_less and value_less_equal first spend budget, then treat sets as subset tests
 * and compare floats by IEEE rules.
 */
#include "py/compare.h"

#include <cmath>
#include <cstring>

#include "py/convert.h"
#include "pympf/mpf.h"
#include "pysym/pysym.h"

namespace veltra {

namespace {

// Equality inside containers can meet a container that holds itself; the walk gives
// up past a fixed nesting depth instead of exhausting the stack.
enum class Eq : uint8_t { No, Yes, TooDeep };

// Bool counts as an integer throughout: True == 1 and True < 2.
bool is_small_int(Kind k) { return k == Kind::Bool || k == Kind::Int; }
bool is_real(Kind k) { return k == Kind::Bool || k == Kind::Int || k == Kind::BigInt || k == Kind::Float; }
bool is_exact_big(Kind k) { return k == Kind::BigInt || k == Kind::Fraction; }

int64_t small_int(const PyValue& v) { return v.is(Kind::Bool) ? int64_t{v.as_bool()} : v.as_int(); }

// Maps a three-way integer result, such as from memcmp or cmp, to an Ordering by its sign.
Ordering order_of(int c) { return c < 0 ? Ordering::Less : c > 0 ? Ordering::Greater : Ordering::Equal; }

template <class T>
Ordering order_of(T a, T b) {
  // Only operator< is used, so two NaN doubles would give Equal; the callers screen out NaN first.
  return a < b ? Ordering::Less : b < a ? Ordering::Greater : Ordering::Equal;
}

// Borrow guards are bookkeeping, not the payload: reading a const set still registers.
BorrowGuard& guard_of(const SetObj& s) { return const_cast<SetObj&>(s).guard; }

Eq eq_at(const PyValue& a, const PyValue& b, int depth);

// Sizes are compared first, then the items pairwise, stopping at the first No or TooDeep.
Eq items_equal(const ValueVec& a, const ValueVec& b, int depth) {
  if (a.size() != b.size()) return Eq::No;
  for (size_t i = 0; i < a.size(); ++i) {
    Eq e = eq_at(a[i], b[i], depth);
    if (e != Eq::Yes) return e;
  }
  return Eq::Yes;
}

// Every item of a is equal to some item of b.
Eq subset_at(const SetObj& a, const SetObj& b, int depth) {
  SharedBorrow ba(guard_of(a));
  SharedBorrow bb(guard_of(b));
  // Quadratic: each item of a is searched for in b, and a TooDeep from any pair ends the search
  // and is returned.
  for (const PyValue& x : a.items) {
    Eq found = Eq::No;
    for (const PyValue& y : b.items) {
      found = eq_at(x, y, depth);
      if (found != Eq::No) break;
    }
    if (found != Eq::Yes) return found;
  }
  return Eq::Yes;
}

// Order-insensitive: each pair of a is matched by key anywhere in b and then its value is
// compared, so {1: 2, 3: 4} equals {3: 4, 1: 2}.
Eq dicts_equal(const DictObj& a, const DictObj& b, int depth) {
  if (a.items.size() != b.items.size()) return Eq::No;
  for (const auto& [ka, va] : a.items) {
    Eq found = Eq::No;
    for (const auto& [kb, vb] : b.items) {
      found = eq_at(ka, kb, depth);
      // A matching key with an unequal value leaves found at No, and the search goes on through b.
      if (found == Eq::Yes) found = eq_at(va, vb, depth);
      if (found != Eq::No) break;
    }
    if (found != Eq::Yes) return found;
  }
  return Eq::Yes;
}

Eq eq_at(const PyValue& a, const PyValue& b, int depth) {
  Kind ka = a.kind(), kb = b.kind();
  // None equals only None; a None on the right against anything else falls through to the final
  // No.
  if (ka == Kind::None) return kb == Kind::None ? Eq::Yes : Eq::No;
  if (ka == Kind::Str && kb == Kind::Str) {
    // The same object needs no byte comparison.
    if (a.same_object(b)) return Eq::Yes;
    const std::string& sa = a.as_str();
    const std::string& sb = b.as_str();
    return sa.size() == sb.size() && std::memcmp(sa.data(), sb.data(), sa.size()) == 0 ? Eq::Yes : Eq::No;
  }
  // The depth cap applies only when both sides are the same container kind, the only case that
  // recurses.
  bool containers = ka == kb && (ka == Kind::List || ka == Kind::Tuple || ka == Kind::Set || ka == Kind::Dict);
  if (containers && depth >= MAX_RECURSION_DEPTH) return Eq::TooDeep;
  if (ka == Kind::List && kb == Kind::List) {
    ListObj& la = a.as_list();
    ListObj& lb = b.as_list();
    SharedBorrow ba(la.guard);
    SharedBorrow bb(lb.guard);
    return items_equal(la.items, lb.items, depth + 1);
  }
  if (ka == Kind::Tuple && kb == Kind::Tuple) return items_equal(a.as_tuple().items, b.as_tuple().items, depth + 1);
  if (ka == Kind::Set && kb == Kind::Set) {
    const SetObj& sa = a.as_set();
    const SetObj& sb = b.as_set();
    SharedBorrow ba(guard_of(sa));
    SharedBorrow bb(guard_of(sb));
    // Unequal sizes mean unequal sets; with equal sizes, a ⊆ b is enough because set items are
    // distinct.
    if (sa.items.size() != sb.items.size()) return Eq::No;
    return subset_at(sa, sb, depth + 1);
  }
  // Mpf is checked before Poly, Sym and the rest, so any pairing that has an Mpf goes to
  // mpf_compare; Unordered (NaN) counts as not equal.
  if (ka == Kind::Mpf || kb == Kind::Mpf) return mpf_compare(a, b) == Ordering::Equal ? Eq::Yes : Eq::No;
  if (ka == Kind::Poly || kb == Kind::Poly) {
    // A Poly equals only another Poly.
    return ka == kb && poly_values_equal(a, b) ? Eq::Yes : Eq::No;
  }
  if (ka == Kind::Sym || kb == Kind::Sym) return sym_values_equal(a, b) ? Eq::Yes : Eq::No;
  if (ka == Kind::Dict && kb == Kind::Dict) {
    DictObj& da = a.as_dict();
    DictObj& db = b.as_dict();
    SharedBorrow ba(da.guard);
    SharedBorrow bb(db.guard);
    return dicts_equal(da, db, depth + 1);
  }
  if (ka == Kind::Complex || kb == Kind::Complex) {
    auto ca = value_to_complex(a);
    auto cb = value_to_complex(b);
    // If either side has no complex form, the check falls through to the later cases.
    if (ca && cb) return ca->first == cb->first && ca->second == cb->second ? Eq::Yes : Eq::No;
  }
  if (is_exact_big(ka) || is_exact_big(kb)) {
    PyResult<Ordering> o = number_compare_exact(a, b);
    // An exact comparison that returns an error counts as not equal.
    return o.ok() && o.value() == Ordering::Equal ? Eq::Yes : Eq::No;
  }
  if (is_real(ka) && is_real(kb)) {
    if (is_small_int(ka) && is_small_int(kb)) return small_int(a) == small_int(b) ? Eq::Yes : Eq::No;
    // Only Float against Bool, Int or Float reaches here: the conversions cannot fail.
    return value_to_float(a).value() == value_to_float(b).value() ? Eq::Yes : Eq::No;
  }
  // Mixed kinds with no rule above, such as a Str against an Int, are unequal.
  return Eq::No;
}

PyResult<Ordering> float_order(const PyValue& a, const PyValue& b) {
  double x = TRY(value_to_float(a));
  double y = TRY(value_to_float(b));
  // A NaN on either side has no order, so < against it fails with an error instead of reading as
  // false.
  if (std::isnan(x) || std::isnan(y)) return PyError::unsupported("nan");
  return order_of(x, y);
}

PyResult<Ordering> compare_at(const PyValue& a, const PyValue& b, int depth);

// Lexicographic: the first pair that is not equal decides through compare_at, and when one
// sequence is a prefix of the other the shorter is less, so [1, 2] < [1, 2, 3].
PyResult<Ordering> sequences_order(const PyValue& a, const PyValue& b, int depth) {
  if (depth >= MAX_RECURSION_DEPTH) return recursion_error();
  ValueVec xs = TRY(collect_items(a));
  ValueVec ys = TRY(collect_items(b));
  size_t n = std::min(xs.size(), ys.size());
  for (size_t i = 0; i < n; ++i) {
    // Equality is tested first, so equal items of a kind that has no order, such as two equal
    // dicts, do not make the comparison fail.
    Eq e = eq_at(xs[i], ys[i], depth + 1);
    if (e == Eq::TooDeep) return recursion_error();
    if (e == Eq::No) return compare_at(xs[i], ys[i], depth + 1);
  }
  return order_of(xs.size(), ys.size());
}

PyResult<Ordering> compare_at(const PyValue& a, const PyValue& b, int depth) {
  Kind ka = a.kind(), kb = b.kind();
  // Bool and Int compare exactly as int64.
  if (is_small_int(ka) && is_small_int(kb)) return order_of(small_int(a), small_int(b));
  if (ka == Kind::Mpf || kb == Kind::Mpf) {
    Ordering o = mpf_compare(a, b);  // at full precision
    if (o == Ordering::Unordered) return PyError::unsupported("nan or not a number");
    return o;
  }
  // Syms are ordered through their doubles.
  if (ka == Kind::Sym || kb == Kind::Sym) return float_order(a, b);
  if (is_exact_big(ka) || is_exact_big(kb)) {
    Ordering o = TRY(number_compare_exact(a, b));
    if (o == Ordering::Unordered) return PyError::unsupported("nan");
    return o;
  }
  if (is_real(ka) && is_real(kb)) return float_order(a, b);
  if (ka == Kind::Str && kb == Kind::Str) {
    const std::string& sa = a.as_str();
    const std::string& sb = b.as_str();
    size_t n = std::min(sa.size(), sb.size());
    // memcmp compares unsigned bytes: UTF-8 byte order is code-point order.
    int c = std::memcmp(sa.data(), sb.data(), n);
    if (c != 0) return order_of(c);
    return order_of(sa.size(), sb.size());
  }
  // Only List against List and Tuple against Tuple are ordered.
  if (ka == kb && (ka == Kind::List || ka == Kind::Tuple)) return sequences_order(a, b, depth);
  return PyError::type("'<' not supported");
}

// One side of an exact comparison: its fraction, or unordered for a NaN.
struct ExactSide {
  mpq_class q;
  bool nan = false;
};

PyResult<ExactSide> exact_side(const PyValue& v) {
  if (v.is(Kind::Float)) {
    // NaN has no fraction, so it is flagged and yields Unordered.
    if (std::isnan(v.as_float())) return ExactSide{mpq_class(), true};
    return ExactSide{TRY(float_to_ratio(v.as_float())), false};
  }
  std::optional<mpq_class> q = value_to_fraction(v);
  if (!q) return PyError::type("unsupported operand for <");
  return ExactSide{std::move(*q), false};
}

// With or_equal the answer is a ⊆ b; otherwise it is a strict subset, meaning a ⊆ b and not b ⊆ a,
// so {1} < {1, 2} but not {1, 2} < {1, 2}.
PyResult<Eq> less_sets(const PyValue& a, const PyValue& b, bool or_equal) {
  Eq ab = subset_at(a.as_set(), b.as_set(), 0);
  if (ab == Eq::TooDeep) return recursion_error();
  if (or_equal || ab == Eq::No) return ab;
  Eq ba = subset_at(b.as_set(), a.as_set(), 0);
  if (ba == Eq::TooDeep) return recursion_error();
  return ba == Eq::Yes ? Eq::No : Eq::Yes;
}

}  // namespace

bool values_equal(const PyValue& a, const PyValue& b) {
  Eq e = eq_at(a, b, 0);
  if (e == Eq::TooDeep) internal_error("values compared without a check are nested too deep");
  return e == Eq::Yes;
}

PyResult<bool> values_equal_checked(const PyValue& a, const PyValue& b) {
  Eq e = eq_at(a, b, 0);
  if (e == Eq::TooDeep) return recursion_error();
  return e == Eq::Yes;
}

PyResult<Ordering> value_compare(const PyValue& a, const PyValue& b) { return compare_at(a, b, 0); }

PyResult<Ordering> number_compare_exact(const PyValue& a, const PyValue& b) {
  // An infinite Float has no fraction, so it settles the order first: +inf on the right makes a
  // Less, and -inf makes it Greater.
  if (b.is(Kind::Float) && std::isinf(b.as_float())) return b.as_float() > 0 ? Ordering::Less : Ordering::Greater;
  if (a.is(Kind::Float) && std::isinf(a.as_float())) return a.as_float() > 0 ? Ordering::Greater : Ordering::Less;
  // Integers against integers need no fractions.
  if (a.is(Kind::BigInt) && b.is(Kind::BigInt)) return order_of(cmp(a.as_bigint(), b.as_bigint()));
  if (a.is(Kind::BigInt) && is_small_int(b.kind()))
    return order_of(mpz_cmp_si(a.as_bigint().get_mpz_t(), small_int(b)));
  // The operands are swapped for mpz_cmp_si, so the sign is negated: Int 5 against BigInt 10**20
  // gives -(+1), which is Less.
  if (is_small_int(a.kind()) && b.is(Kind::BigInt))
    return order_of(-mpz_cmp_si(b.as_bigint().get_mpz_t(), small_int(a)));
  ExactSide x = TRY(exact_side(a));
  ExactSide y = TRY(exact_side(b));
  if (x.nan || y.nan) return Ordering::Unordered;
  return order_of(cmp(x.q, y.q));
}

PyResult<bool> value_less(const PyValue& a, const PyValue& b) {
  // The count comes before any comparison, so even a quick comparison spends budget.
  TRY(budget_count());
  Kind ka = a.kind(), kb = b.kind();
  if (ka == Kind::Set && kb == Kind::Set) return TRY(less_sets(a, b, false)) == Eq::Yes;
  if (ka == Kind::Set || kb == Kind::Set) return PyError::type("unsupported operand for <");
  if (ka == Kind::Mpf || kb == Kind::Mpf) return mpf_compare(a, b) == Ordering::Less;  // NaN: simply not less
  // A Float with a Bool, Int or Float compares as doubles without compare_at, so NaN gives false
  // instead of an error; BigInt is left out so it takes the exact path, where a large integer is
  // not rounded.
  if (is_real(ka) && is_real(kb) && ka != Kind::BigInt && kb != Kind::BigInt &&
      (ka == Kind::Float || kb == Kind::Float)) {
    // IEEE order: NaN is simply not less.
    return value_to_float(a).value() < value_to_float(b).value();
  }
  return TRY(compare_at(a, b, 0)) == Ordering::Less;
}

PyResult<bool> value_less_equal(const PyValue& a, const PyValue& b) {
  TRY(budget_count());
  Kind ka = a.kind(), kb = b.kind();
  if (ka == Kind::Set && kb == Kind::Set) return TRY(less_sets(a, b, true)) == Eq::Yes;
  if (ka == Kind::Set || kb == Kind::Set) return PyError::type("unsupported operand for <=");
  // A Float or an Mpf meeting a Bool, Int, Float or Mpf compares through doubles (so an
  // Mpf here only at double precision); NaN is simply not less-or-equal.
  auto real_or_mpf = [](Kind k) { return is_real(k) || k == Kind::Mpf; };
  auto float_like = [](Kind k) { return k == Kind::Float || k == Kind::Mpf; };
  if (real_or_mpf(ka) && real_or_mpf(kb) && ka != Kind::BigInt && kb != Kind::BigInt &&
      (float_like(ka) || float_like(kb))) {
    return value_to_float(a).value() <= value_to_float(b).value();
  }
  // Not Greater means Less or Equal.
  return TRY(compare_at(a, b, 0)) != Ordering::Greater;
}

PyResult<bool> set_is_subset(const SetObj& a, const SetObj& b) {
  Eq e = subset_at(a, b, 0);
  if (e == Eq::TooDeep) return recursion_error();
  return e == Eq::Yes;
}

PyResult<std::optional<size_t>> position_of(std::span<const PyValue> items, const PyValue& x) {
  for (size_t i = 0; i < items.size(); ++i) {
    if (TRY(values_equal_checked(items[i], x))) return std::optional<size_t>(i);
  }
  return std::optional<size_t>();
}

// Quadratic: each item is compared with every kept item; [1, True, 2, 1.0] keeps [1, 2].
PyResult<ValueVec> distinct_values(ValueVec items) {
  ValueVec kept;
  kept.reserve(items.size());
  for (PyValue& item : items) {
    // Kept item first, as the comparison is written.
    bool seen = false;
    for (const PyValue& k : kept) {
      if (TRY(values_equal_checked(k, item))) {
        seen = true;
        break;
      }
    }
    if (!seen) kept.push_back(std::move(item));
  }
  return kept;
}

}  // namespace veltra
