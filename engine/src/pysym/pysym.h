// Symbolic values in the runtime: the Sym and Poly kinds of PyValue, the operator path
// for their operands, and the conversions between runtime values and expressions.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "py/arith.h"
#include "py/value.h"
#include "sym/sym.h"

namespace veltra {

struct SymObj final : HeapObject {
  SymExpr expr;
  explicit SymObj(SymExpr e) : HeapObject(Kind::Sym), expr(std::move(e)) {}
};

struct PolyObj final : HeapObject {
  Poly poly;
  explicit PolyObj(Poly p) : HeapObject(Kind::Poly), poly(std::move(p)) {}
};

// A Sym value holding e, as it is (wrapping never simplifies).
PyValue expr_to_value(SymExpr e);
PyValue new_poly_value(Poly p);
inline const SymExpr& sym_of(const PyValue& v) { return v.obj<SymObj>().expr; }
inline const Poly& poly_of(const PyValue& v) { return v.obj<PolyObj>().poly; }

// The exact form where numbers meet expressions: Bool, Int, BigInt, Fraction and a
// finite Float (exactly) as a Rational, a Sym as its expression; nothing otherwise.
std::optional<SymExpr> value_to_rational(const PyValue& v);
// value_to_rational, a Poly as its expression, or Type "cannot use {} as an expression".
PyResult<SymExpr> value_to_expr(const PyValue& v);
// A Poly as it is, or a number or Sym as a polynomial in `generator` (a Symbol).
std::optional<Poly> value_to_poly(const SymExpr& generator, const PyValue& v);

// + - * / ** with a Sym or Poly operand; declines when neither operand is one.
PathResult sym_binary_op(const PyValue& left, const PyValue& right, std::string_view op);
// Unary minus of a Sym or Poly value.
PyResult<PyValue> sym_negate(const PyValue& v);

// A Sym evaluated numerically, or Type "Cannot convert expression to float".
PyResult<double> sym_value_to_float(const PyValue& v);
// The text of a Sym, and of a Poly as an expression (the repr adds "Poly(...)").
std::string sym_value_text(const PyValue& v);
bool sym_value_truthy(const PyValue& v);
// Structural equality where a Sym meets a number or Sym; both Poly compare field by field.
bool sym_values_equal(const PyValue& a, const PyValue& b);
bool poly_values_equal(const PyValue& a, const PyValue& b);

// A Str's text or a Sym symbol's name; Type "a variable is expected" otherwise.
PyResult<std::string> value_to_var_name(const PyValue& v);
// Each key through value_to_var_name and each value through value_to_expr, in order.
PyResult<std::vector<SymBinding>> collect_bindings(const PairVec& pairs);

}  // namespace veltra
