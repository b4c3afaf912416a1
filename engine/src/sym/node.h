// The shared nodes behind SymExpr and the builders that make nodes directly, without
// canonicalisation. Private to the symbolic module.
#pragma once

#include "sym/sym.h"

namespace veltra {

namespace sym_detail {

struct Node {
  uint32_t refs = 1;
  SymKind kind;
  SymFunc func = SymFunc::Sin;  // Func only
  explicit Node(SymKind k) : kind(k) {}
};

struct RationalNode : Node {
  mpq_class value;
  explicit RationalNode(mpq_class v) : Node(SymKind::Rational), value(std::move(v)) {}
};

struct SymbolNode : Node {
  std::string name;
  explicit SymbolNode(std::string n) : Node(SymKind::Symbol), name(std::move(n)) {}
};

struct ListNode : Node {
  SymVec items;
  ListNode(SymKind k, SymVec v) : Node(k), items(std::move(v)) {}
};

struct PowNode : Node {
  SymExpr base;
  SymExpr exp;
  PowNode(SymExpr b, SymExpr e) : Node(SymKind::Pow), base(std::move(b)), exp(std::move(e)) {}
};

struct FuncNode : Node {
  SymExpr arg;
  FuncNode(SymFunc f, SymExpr a) : Node(SymKind::Func), arg(std::move(a)) { func = f; }
};

}  // namespace sym_detail

// Nodes built as they are: the caller guarantees the invariants it needs.
struct SymBuild {
  static SymExpr wrap(sym_detail::Node* n) { return SymExpr(n, n->kind); }
  static SymExpr constant(SymKind k) { return SymExpr(nullptr, k); }
  static sym_detail::Node* node(const SymExpr& e) { return e.node_; }
};

SymExpr raw_add(SymVec terms);
SymExpr raw_mul(SymVec factors);
SymExpr raw_pow(SymExpr base, SymExpr exponent);
SymExpr raw_func(SymFunc f, SymExpr arg);

// The Rational 1, shared by the thread's expressions: exponents and coefficients of 1
// are everywhere and need no allocation of their own.
const SymExpr& shared_one();

// Rational helpers shared by the module's files.
inline bool q_is_int(const mpq_class& q) { return q.get_den() == 1; }
inline bool q_is(const mpq_class& q, long v) { return q.get_den() == 1 && q.get_num() == v; }
inline bool is_rational(const SymExpr& e, long v) { return e.is(SymKind::Rational) && q_is(e.rational(), v); }

// The base and exponent that a factor contributes when like factors merge: exp(a)
// counts as E**a, a power as its base and exponent, anything else as itself**1.
std::pair<SymExpr, SymExpr> factor_base_exponent(const SymExpr& f);

}  // namespace veltra
