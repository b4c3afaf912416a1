// Symbolic values in the runtime: the Sym and Poly kinds of PyValue, the operator path
// for their operands, and the conversions between runtime values and expressions.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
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

// ---------------------------------------------------------------------------
// The symbolic library's functions, and the methods of Sym and Poly values

using SymArgs = std::span<const PyValue>;

// The library function `name` (N, S, diff, Poly, sign, prod, sqrt, and sin ... Abs) of
// the arguments; an unknown name fails with Unsupported "sympy.{name}". No argument is
// changed.
PyResult<PyValue> sym_call(std::string_view name, SymArgs args);
// The first argument, or Type "sympy.{name}() missing an argument".
PyResult<PyValue> first_argument(SymArgs args, std::string_view name);

// diff takes at most this many derivatives in one variable that keep changing, and takes
// none again of a derivative of more parts than this.
inline constexpr uint64_t MAX_DIFF_ORDER = 1000;
inline constexpr size_t MAX_DIFF_PARTS = 100'000;

enum class EvalFailure : uint8_t { DivisionByZero, Undefined, OutsideDomain };
struct NumericValue {
  double value = 0;
  std::optional<EvalFailure> failure;  // when set, `value` means nothing
};
// e in doubles, bottom-up; infinities and NaN along the way are values, not failures.
NumericValue numeric_eval(const SymExpr& e, const SymbolLookup& lookup);

// call_method for a Sym receiver (diff, evalf, expand, has, subs) and a Poly receiver
// (degree, diff, eval, monic).
PyResult<PyValue> call_sym_method(const PyValue& receiver, std::string_view name, SymArgs args);
PyResult<PyValue> call_poly_method(const PyValue& receiver, std::string_view name, SymArgs args);

}  // namespace veltra
