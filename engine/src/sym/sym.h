// Exact symbolic expressions in canonical form, their exact powers and elementary
// functions, numeric evaluation, text, polynomials, expansion, substitution and derivative.
#pragma once

#include <gmpxx.h>

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltra {

// The order is the kind rank of the canonical order.
enum class SymKind : uint8_t { Rational, Pi, E, Symbol, Add, Mul, Pow, Func, ComplexInfinity, NaN };

// The codes are also the order of functions in the canonical order.
enum class SymFunc : uint8_t { Sin, Cos, Tan, Sec, Csc, Cot, Asin, Acos, Atan, Sinh, Cosh, Tanh, Exp, Log, Abs };
inline constexpr int SYM_FUNC_COUNT = 15;

// "sin", "cos", ... "Abs".
const char* sym_func_name(SymFunc f);

namespace sym_detail {
struct Node;
void release_node(Node* n) noexcept;
}  // namespace sym_detail

// An immutable expression. Rationals, symbols, sums, products, powers and function
// applications live in shared nodes with plain (one-thread) reference counts; copying
// adds a reference and never walks the tree. Releasing a deep tree does not recurse.
class SymExpr {
 public:
  SymExpr(const SymExpr& o) noexcept : node_(o.node_), kind_(o.kind_) { retain(); }
  SymExpr(SymExpr&& o) noexcept : node_(o.node_), kind_(o.kind_) { o.node_ = nullptr; }
  SymExpr& operator=(const SymExpr& o) noexcept {
    SymExpr copy(o);
    swap(copy);
    return *this;
  }
  SymExpr& operator=(SymExpr&& o) noexcept {
    SymExpr moved(std::move(o));
    swap(moved);
    return *this;
  }
  ~SymExpr() { drop(); }
  void swap(SymExpr& o) noexcept {
    std::swap(node_, o.node_);
    std::swap(kind_, o.kind_);
  }

  SymKind kind() const { return kind_; }
  bool is(SymKind k) const { return kind_ == k; }
  // The same shared node: equal without looking further.
  bool same_node(const SymExpr& o) const { return node_ != nullptr && node_ == o.node_; }

  // Payload accessors; the caller has checked the kind.
  const mpq_class& rational() const;           // Rational
  const std::string& name() const;             // Symbol
  std::span<const SymExpr> items() const;      // Add terms or Mul factors
  const SymExpr& base() const;                 // Pow
  const SymExpr& exponent() const;             // Pow
  SymFunc func() const;                        // Func
  const SymExpr& arg() const;                  // Func

  bool is_rational_value(long v) const;  // a Rational equal to v
  bool is_integer() const;               // a Rational with denominator 1

 private:
  friend struct SymBuild;
  friend void sym_detail::release_node(sym_detail::Node* n) noexcept;
  SymExpr(sym_detail::Node* node, SymKind kind) : node_(node), kind_(kind) {}
  void retain() const noexcept;
  void drop() noexcept;
  sym_detail::Node* node_;  // null for Pi, E, ComplexInfinity and NaN
  SymKind kind_;
};

using SymVec = std::vector<SymExpr>;

// Leaves.
SymExpr sym_rational(mpq_class q);  // q reduced, denominator positive
SymExpr sym_int(long n);
SymExpr sym_symbol(std::string_view name);
SymExpr sym_pi();
SymExpr sym_e();
SymExpr sym_zoo();  // complex infinity
SymExpr sym_nan();

// The reduced n/d; d > 0.
mpq_class fraction_from_small(int64_t n, uint64_t d);

// ---------------------------------------------------------------------------
// Canonical form

SymExpr clone_expr(const SymExpr& e);
// The canonical total order; equal exactly when structurally equal. Never recurses.
std::strong_ordering expr_cmp(const SymExpr& a, const SymExpr& b);
inline bool expr_equal(const SymExpr& a, const SymExpr& b) { return a.same_node(b) || expr_cmp(a, b) == 0; }

SymExpr make_sum(SymVec items);
SymExpr make_product(SymVec items);
SymExpr sym_add(SymExpr a, SymExpr b);
SymExpr sym_sub(SymExpr a, SymExpr b);
SymExpr sym_mul(SymExpr a, SymExpr b);
SymExpr sym_div(SymExpr a, SymExpr b);
SymExpr sym_neg(SymExpr a);
SymExpr sym_sqrt(SymExpr a);
SymExpr sym_pow(SymExpr base, SymExpr exponent);
SymExpr sym_apply_func(SymFunc f, SymExpr arg);

// term = coefficient * rest.
std::pair<mpq_class, SymExpr> split_coefficient(const SymExpr& term);
SymExpr scale_term(mpq_class c, SymExpr rest);

// Exact b**p for rationals, or nothing (a negative base to a fractional power, a
// root degree of 2**32 or more, or a result beyond the integer size limit).
std::optional<SymExpr> exact_rational_power(const mpq_class& b, const mpq_class& p);
// (s, t) with n = s**q * t, n > 0, q >= 2.
std::pair<mpz_class, mpz_class> perfect_power_split(const mpz_class& n, uint64_t q);
// sin(k*pi) exactly, at multiples of pi/6 and pi/4; nothing elsewhere.
std::optional<SymExpr> exact_sin_pi(const mpq_class& k);

bool looks_negative(const SymExpr& e);
std::optional<SymExpr> extract_negation(const SymExpr& e);

// Appends each Symbol of e not yet in `symbols` (by name), in stored order.
void collect_free_symbols(const SymExpr& e, SymVec& symbols);
bool is_constant_expr(const SymExpr& e);
bool expr_contains_symbol(const SymExpr& e, std::string_view name);

// ---------------------------------------------------------------------------
// Walks

// The i-th sub-expression of e: a term or factor, the base (0) or exponent (1) of a
// power, the argument (0) of a function.
const SymExpr& sym_child(const SymExpr& e, size_t i);
// How many sub-expressions sym_child gives of e.
size_t sym_child_count(const SymExpr& e);

// A bottom-up fold over e that keeps its own stack, so that no depth of nesting exhausts
// the machine's. For each node, `walk.arity(node)` tells how many of its first
// sub-expressions to fold (0 for a node taken as a leaf), and `walk.finish(node,
// results)` makes the node's result from theirs, in order. A result for which
// `walk.stops(result)` holds ends the fold as its result.
template <class Walk>
typename Walk::Result fold_expr(const SymExpr& root, Walk& walk) {
  using Result = typename Walk::Result;
  struct Frame {
    const SymExpr* node;
    size_t next;
    size_t arity;
    size_t first;  // where the results of its sub-expressions begin
  };
  std::vector<Frame> frames;
  std::vector<Result> results;
  frames.reserve(16);
  results.reserve(16);
  frames.push_back({&root, 0, walk.arity(root), 0});
  for (;;) {
    Frame& top = frames.back();
    if (top.next < top.arity) {
      const SymExpr& child = sym_child(*top.node, top.next++);
      frames.push_back({&child, 0, walk.arity(child), results.size()});
      continue;
    }
    const size_t first = top.first;
    Result r = walk.finish(*top.node, std::span<Result>(results.data() + first, results.size() - first));
    frames.pop_back();
    results.erase(results.begin() + static_cast<std::ptrdiff_t>(first), results.end());
    if (frames.empty() || walk.stops(r)) return r;
    results.push_back(std::move(r));
  }
}

// ---------------------------------------------------------------------------
// Numeric evaluation, text

using SymbolLookup = std::function<std::optional<double>(std::string_view)>;
// A double, or nothing when a symbol has no value, a value is undefined or not finite.
std::optional<double> sym_to_float(const SymExpr& e, const SymbolLookup& lookup);
std::optional<double> sym_to_float(const SymExpr& e);  // no symbol has a value

std::string display_expr(const SymExpr& e);

// ---------------------------------------------------------------------------
// Expansion, substitution, derivative

// Nothing when the expansion would form too many products of terms to finish in reasonable time.
std::optional<SymExpr> sym_expand(const SymExpr& e);
SymExpr expand_product(const SymExpr& a, const SymExpr& b);

struct SymBinding {
  std::string name;
  SymExpr value;
};
// Simultaneous: a value put in is not searched again.
SymExpr sym_subs(const SymExpr& e, std::span<const SymBinding> bindings);
SymExpr derivative(const SymExpr& e, std::string_view var);

// ---------------------------------------------------------------------------
// Polynomials in one generator

struct Poly {
  std::vector<mpq_class> coefficients;  // lowest degree first, no trailing zero
  SymExpr generator;                    // a Symbol: its name is shared among copies
  // Only on a polynomial whose coefficients are not all rational; then `coefficients`
  // is empty, and this list is non-empty with no trailing zero.
  std::shared_ptr<const SymVec> symbolic_coefficients;

  const std::string& generator_name() const { return generator.name(); }
  bool has_symbolic_coefficients() const { return symbolic_coefficients != nullptr; }
};

using CoeffList = std::vector<mpq_class>;

// Polys only of exponents up to this stay Polys under **.
inline constexpr uint32_t MAX_POLY_POWER = 512;

Poly poly_from_coefficients(CoeffList coefficients, SymExpr generator);
CoeffList clone_coefficients(const CoeffList& c);
Poly poly_add(const Poly& p, const CoeffList& b);
Poly poly_neg(const Poly& p);
Poly poly_mul(const Poly& p, const CoeffList& b);
Poly poly_pow(const Poly& p, uint32_t n);
Poly poly_diff(const Poly& p);
Poly poly_monic(const Poly& p);
// The degree; nothing for the zero polynomial (whose degree is negative infinity).
std::optional<int64_t> poly_degree(const Poly& p);
mpq_class poly_eval_exact(const CoeffList& c, const mpq_class& x);
double poly_eval_float(const CoeffList& c, double x);
// The canonical expression of p (its symbolic coefficients when it has them).
SymExpr poly_to_expr(const Poly& p);

// Coefficient k is that of generator**k; never empty.
std::optional<SymVec> poly_coefficients(const SymExpr& e, std::string_view generator);
SymVec coeff_list_product(const SymVec& a, const SymVec& b);

enum class NotPoly : uint8_t { NotPolynomial, IrrationalCoefficient };
struct ExprToPoly {
  std::optional<Poly> poly;
  NotPoly why = NotPoly::NotPolynomial;  // when poly is empty
};
ExprToPoly expr_to_poly(const SymExpr& e, const SymExpr& generator);

}  // namespace veltra
