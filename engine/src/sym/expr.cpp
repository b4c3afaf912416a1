// Expression nodes, their release, the canonical order and the walks over free symbols.
#include <algorithm>
#include <cstring>

#include "lib/invariant.h"
#include "sym/node.h"

namespace veltra {

using namespace sym_detail;

namespace {

// A stack that keeps its first entries inline: most walks of this file are shallow.
template <class T, size_t N = 32>
class WalkStack {
 public:
  bool empty() const { return size_ == 0; }
  // Entries below N live in inline_ and the rest in spill_. Because size_ alone decides which,
  // push and pop stay last-in first-out across the boundary. T must be default-constructible and
  // copyable, and pop must not be called on an empty stack.
  void push(T v) {
    if (size_ < N) inline_[size_] = v;
    else spill_.push_back(v);
    ++size_;
  }
  T pop() {
    --size_;
    if (size_ < N) return inline_[size_];
    T v = spill_.back();
    spill_.pop_back();
    return v;
  }

 private:
  T inline_[N];
  std::vector<T> spill_;
  size_t size_ = 0;
};

}  // namespace

namespace sym_detail {

// Children whose count drops to zero are queued instead of released by recursion, so a
// chain of any depth is freed in constant stack.
void release_node(Node* n) noexcept {
  std::vector<Node*> pending;
  // detach lowers a child's count once, here, and clears its handle, so the parent's member holds
  // a null node_ when the parent is deleted. A child still shared elsewhere just keeps its lowered
  // count.
  auto detach = [&pending](SymExpr& child) {
    Node* c = child.node_;
    child.node_ = nullptr;
    if (c != nullptr && --c->refs == 0) pending.push_back(c);
  };
  for (;;) {
    switch (n->kind) {
      case SymKind::Rational: delete static_cast<RationalNode*>(n); break;
      case SymKind::Symbol: delete static_cast<SymbolNode*>(n); break;
      case SymKind::Add:
      case SymKind::Mul: {
        auto* list = static_cast<ListNode*>(n);
        for (SymExpr& item : list->items) detach(item);
        delete list;
        break;
      }
      case SymKind::Pow: {
        auto* pow = static_cast<PowNode*>(n);
        detach(pow->base);
        detach(pow->exp);
        delete pow;
        break;
      }
      case SymKind::Func: {
        auto* func = static_cast<FuncNode*>(n);
        detach(func->arg);
        delete func;
        break;
      }
      default: break;  // the constants have no node
    }
    // pending works as a stack, so the most recently queued child is freed next. Each node is
    // queued at most once, when its count reaches zero.
    if (pending.empty()) return;
    n = pending.back();
    pending.pop_back();
  }
}

}  // namespace sym_detail

void SymExpr::retain() const noexcept {
  if (node_ != nullptr) ++node_->refs;
}

// Clears the handle whether or not this was the last reference, so a second drop on the same
// SymExpr does nothing.
void SymExpr::drop() noexcept {
  if (node_ != nullptr && --node_->refs == 0) release_node(node_);
  node_ = nullptr;
}

// These accessors cast without checking the kind, so the caller must first confirm the matching
// kind. The constants Pi, E, ComplexInfinity and NaN have no node at all.
const mpq_class& SymExpr::rational() const { return static_cast<const RationalNode*>(node_)->value; }
const std::string& SymExpr::name() const { return static_cast<const SymbolNode*>(node_)->name; }
std::span<const SymExpr> SymExpr::items() const { return static_cast<const ListNode*>(node_)->items; }
const SymExpr& SymExpr::base() const { return static_cast<const PowNode*>(node_)->base; }
const SymExpr& SymExpr::exponent() const { return static_cast<const PowNode*>(node_)->exp; }
SymFunc SymExpr::func() const { return node_->func; }
const SymExpr& SymExpr::arg() const { return static_cast<const FuncNode*>(node_)->arg; }
bool SymExpr::is_rational_value(long v) const { return is_rational(*this, v); }
// Checks the kind before reading the rational, so it answers false for any non-Rational, including
// the node-less constants.
bool SymExpr::is_integer() const { return kind_ == SymKind::Rational && q_is_int(rational()); }

const char* sym_func_name(SymFunc f) {
  // Indexed by the SymFunc value, so this array's order must follow the enum's order.
  static const char* const names[SYM_FUNC_COUNT] = {"sin",  "cos",  "tan",  "sec",  "csc", "cot", "asin", "acos",
                                                    "atan", "sinh", "cosh", "tanh", "exp", "log", "Abs"};
  return names[static_cast<int>(f)];
}

SymExpr sym_rational(mpq_class q) { return SymBuild::wrap(new RationalNode(std::move(q))); }
SymExpr sym_int(long n) { return sym_rational(mpq_class(n)); }

const SymExpr& shared_one() {
  static thread_local const SymExpr one = sym_int(1);
  return one;
}
SymExpr sym_symbol(std::string_view name) { return SymBuild::wrap(new SymbolNode(std::string(name))); }
SymExpr sym_pi() { return SymBuild::constant(SymKind::Pi); }
SymExpr sym_e() { return SymBuild::constant(SymKind::E); }
SymExpr sym_zoo() { return SymBuild::constant(SymKind::ComplexInfinity); }
SymExpr sym_nan() { return SymBuild::constant(SymKind::NaN); }

SymExpr raw_add(SymVec terms) { return SymBuild::wrap(new ListNode(SymKind::Add, std::move(terms))); }
SymExpr raw_mul(SymVec factors) { return SymBuild::wrap(new ListNode(SymKind::Mul, std::move(factors))); }
SymExpr raw_pow(SymExpr base, SymExpr exponent) {
  return SymBuild::wrap(new PowNode(std::move(base), std::move(exponent)));
}
SymExpr raw_func(SymFunc f, SymExpr arg) { return SymBuild::wrap(new FuncNode(f, std::move(arg))); }

// Builds n/d from machine integers and canonicalises, so n=-4, d=6 gives -2/3. A zero denominator
// is an internal error rather than a value.
mpq_class fraction_from_small(int64_t n, uint64_t d) {
  if (d == 0) internal_error("fraction with denominator 0");
  mpq_class q;
  mpz_set_si(q.get_num_mpz_t(), n);
  mpz_set_ui(q.get_den_mpz_t(), d);
  q.canonicalize();
  return q;
}

SymExpr clone_expr(const SymExpr& e) { return e; }

// For Add and Mul, i is the list position and is not range-checked. For Pow, 0 is the base and any
// other index the exponent; Func returns its argument for every i.
const SymExpr& sym_child(const SymExpr& e, size_t i) {
  switch (e.kind()) {
    case SymKind::Add:
    case SymKind::Mul: return e.items()[i];
    case SymKind::Pow: return i == 0 ? e.base() : e.exponent();
    case SymKind::Func: return e.arg();
    default: internal_error("a sub-expression of a leaf");
  }
}

size_t sym_child_count(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Add:
    case SymKind::Mul: return e.items().size();
    case SymKind::Pow: return 2;
    case SymKind::Func: return 1;
    default: return 0;
  }
}

std::strong_ordering expr_cmp(const SymExpr& a, const SymExpr& b) {
  // One step compares two expressions, or (when `a` is null) the lengths of two lists
  // whose common items were all equal: pre-order, as a recursive comparison would meet them.
  struct Step {
    const SymExpr* a;
    const SymExpr* b;
    size_t na, nb;
  };
  // Kind decides first. Within a kind, rationals compare by value and symbols by name; lists
  // compare item by item, then by length. Powers compare base then exponent, and functions compare
  // function then argument. Identical shared nodes are skipped without descending.
  WalkStack<Step> stack;
  stack.push({&a, &b, 0, 0});
  while (!stack.empty()) {
    Step s = stack.pop();
    if (s.a == nullptr) {
      if (s.na != s.nb) return s.na <=> s.nb;
      continue;
    }
    const SymExpr& x = *s.a;
    const SymExpr& y = *s.b;
    if (x.kind() != y.kind()) return x.kind() <=> y.kind();
    if (x.same_node(y)) continue;
    switch (x.kind()) {
      case SymKind::Rational: {
        int c = cmp(x.rational(), y.rational());
        if (c != 0) return c <=> 0;
        break;
      }
      case SymKind::Symbol: {
        int c = x.name().compare(y.name());  // bytes as unsigned, shorter prefix first
        if (c != 0) return c <=> 0;
        break;
      }
      case SymKind::Add:
      case SymKind::Mul: {
        std::span<const SymExpr> xs = x.items(), ys = y.items();
        size_t n = std::min(xs.size(), ys.size());
        // The length marker is pushed before the items so it pops after all of them. [x, y]
        // against [x, y, z] finds every common item equal, then orders by 2 < 3.
        stack.push({nullptr, nullptr, xs.size(), ys.size()});
        // Items are pushed in reverse so item 0 pops first, matching a left-to-right comparison.
        for (size_t i = n; i-- > 0;) stack.push({&xs[i], &ys[i], 0, 0});
        break;
      }
      case SymKind::Pow:
        // The exponent is pushed first so the base is compared first.
        stack.push({&x.exponent(), &y.exponent(), 0, 0});
        stack.push({&x.base(), &y.base(), 0, 0});
        break;
      case SymKind::Func:
        if (x.func() != y.func()) return x.func() <=> y.func();
        stack.push({&x.arg(), &y.arg(), 0, 0});
        break;
      default: break;  // Pi, E, ComplexInfinity, NaN equal themselves
    }
  }
  return std::strong_ordering::equal;
}

namespace {

// Visits the symbols of e in stored order (terms, factors, base before exponent,
// argument) without recursion; stops when `visit` returns true.
template <class Visit>
bool walk_symbols(const SymExpr& e, Visit visit) {
  WalkStack<const SymExpr*> stack;
  stack.push(&e);
  while (!stack.empty()) {
    const SymExpr& x = *stack.pop();
    switch (x.kind()) {
      case SymKind::Symbol:
        if (visit(x)) return true;
        break;
      case SymKind::Add:
      case SymKind::Mul: {
        std::span<const SymExpr> items = x.items();
        // Reversed pushes keep the visit in stored order.
        for (size_t i = items.size(); i-- > 0;) stack.push(&items[i]);
        break;
      }
      case SymKind::Pow:
        stack.push(&x.exponent());
        stack.push(&x.base());
        break;
      case SymKind::Func: stack.push(&x.arg()); break;
      default: break;
    }
  }
  return false;
}

}  // namespace

// Keeps the first occurrence of each name, in walk order, and skips names already in symbols,
// including ones the caller put there. Each check is a linear scan of symbols.
void collect_free_symbols(const SymExpr& e, SymVec& symbols) {
  walk_symbols(e, [&symbols](const SymExpr& s) {
    bool known = std::ranges::any_of(symbols, [&s](const SymExpr& k) { return k.name() == s.name(); });
    if (!known) symbols.push_back(s);
    return false;
  });
}

// True when no Symbol occurs anywhere; Pi, E and the other constants count as constant.
bool is_constant_expr(const SymExpr& e) {
  return !walk_symbols(e, [](const SymExpr&) { return true; });
}

// The walk stops at the first symbol with this name.
bool expr_contains_symbol(const SymExpr& e, std::string_view name) {
  return walk_symbols(e, [name](const SymExpr& s) { return s.name() == name; });
}

}  // namespace veltra
