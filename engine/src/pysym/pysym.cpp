/*
 * Converts runtime values into exact expressions or polynomials and runs the arithmetic operators
 * when a Sym or Poly is involved. sym_binary_op decides whether the path applies and maps the
 * operator text to a SymOp. It sends any Poly operand to polynomial_path, which stays in
 * polynomial arithmetic over the Poly's generator where it can, and otherwise converts both
 * operands exactly and combines them with apply through the canonical constructors. Every result
 * is wrapped in a new heap object by expr_to_value or new_poly_value. A polynomial with symbolic
 * coefficients is refused for arithmetic and negation, but it can still be printed, compared and
 * tested for truth.
 */
#include "pysym/pysym.h"

#include <cmath>

#include "py/convert.h"

namespace veltra {

namespace {

enum class SymOp : uint8_t { Add, Sub, Mul, Div, Pow };

// The index in TEXTS is cast straight to SymOp, so the two orders must match: "**" sits at index 4
// and becomes Pow. Any other text, such as "//" or "%", gives nothing.
std::optional<SymOp> sym_op(std::string_view op) {
  static constexpr std::string_view TEXTS[] = {"+", "-", "*", "/", "**"};
  for (size_t i = 0; i < std::size(TEXTS); ++i) {
    if (TEXTS[i] == op) return static_cast<SymOp>(i);
  }
  return std::nullopt;
}

// The type names of the kinds that cannot become expressions.
const char* expression_type_name(Kind k) {
  switch (k) {
    case Kind::Pattern: return "re.Pattern";
    case Kind::Match: return "re.Match";
    default: return kind_name(k);
  }
}

PyError not_an_expression(const PyValue& v) {
  return PyError::type(std::string("cannot use ") + expression_type_name(v.kind()) + " as an expression");
}

// Only a Poly can have symbolic coefficients, so a Sym or a number answers false here.
bool has_symbolic_coefficients(const PyValue& v) { return v.is(Kind::Poly) && poly_of(v).has_symbolic_coefficients(); }

// A polynomial whose coefficients are not all rational holds no rational coefficient
// list, so polynomial arithmetic would treat it as zero: it is refused instead.
PyError irrational_polynomial(std::string_view op) {
  return PyError::unsupported("operator " + std::string(op) + " of a polynomial with irrational coefficients");
}

// Only an exact Rational zero counts: a Float zero converted by value_to_rational is a Rational
// and counts too, but a symbol never does.
bool is_zero_expr(const SymExpr& e) { return e.is(SymKind::Rational) && sgn(e.rational()) == 0; }

PathResult produced(PyValue v) { return std::optional<PyValue>(std::move(v)); }

// Both operands are taken by value, so callers move them in and the constructors can reuse them.
SymExpr apply(SymOp op, SymExpr a, SymExpr b) {
  switch (op) {
    case SymOp::Add: return sym_add(std::move(a), std::move(b));
    case SymOp::Sub: return sym_sub(std::move(a), std::move(b));
    case SymOp::Mul: return sym_mul(std::move(a), std::move(b));
    case SymOp::Div:
      // Division by an exact zero is complex infinity, whatever the dividend.
      if (is_zero_expr(b)) return sym_zoo();
      return sym_div(std::move(a), std::move(b));
    case SymOp::Pow: return sym_pow(std::move(a), std::move(b));
  }
  // Reached only for a value outside the five enumerators.
  return sym_nan();
}

PathResult polynomial_path(const PyValue& l, const PyValue& r, SymOp op, std::string_view text) {
  // The refusal comes before any conversion, so even p + 1 fails when p has symbolic coefficients.
  if (has_symbolic_coefficients(l) || has_symbolic_coefficients(r)) return irrational_polynomial(text);
  // The generator comes from the left operand when it is a Poly and from the right otherwise, so
  // p*q takes p's generator.
  const SymExpr& generator = (l.is(Kind::Poly) ? poly_of(l) : poly_of(r)).generator;
  if (op == SymOp::Add || op == SymOp::Sub || op == SymOp::Mul) {
    std::optional<Poly> pl = value_to_poly(generator, l);
    // The right operand is converted only after the left one succeeds. If either cannot be a
    // polynomial, control falls through to the expression path below.
    std::optional<Poly> pr = pl ? value_to_poly(generator, r) : std::nullopt;
    if (pl && pr) {
      switch (op) {
        case SymOp::Add: return produced(new_poly_value(poly_add(*pl, pr->coefficients)));
        // Subtraction is the sum with the negated right polynomial.
        case SymOp::Sub: return produced(new_poly_value(poly_add(*pl, poly_neg(*pr).coefficients)));
        default: return produced(new_poly_value(poly_mul(*pl, pr->coefficients)));
      }
    }
  } else if (op == SymOp::Pow && l.is(Kind::Poly)) {
    std::optional<SymExpr> n = value_to_rational(r);
    // Only whole powers from 0 to MAX_POLY_POWER stay polynomials. For example, p**3 does, while
    // p**-1, p**(1/2) or p**x leave for the expression path, as every division does.
    if (n && n->is_integer() && sgn(n->rational()) >= 0 && n->rational() <= MAX_POLY_POWER) {
      // The bound checked above guarantees that the numerator fits in an unsigned long.
      uint32_t power = static_cast<uint32_t>(mpz_get_ui(n->rational().get_num_mpz_t()));
      return produced(new_poly_value(poly_pow(poly_of(l), power)));
    }
  }
  // Everything else leaves the polynomial world.
  SymExpr a = TRY(value_to_expr(l));
  // TRY passes on the Type error of an operand that cannot be an expression, such as a str.
  SymExpr b = TRY(value_to_expr(r));
  return produced(expr_to_value(apply(op, std::move(a), std::move(b))));
}

}  // namespace

PyValue expr_to_value(SymExpr e) { return PyValue::adopt(new SymObj(std::move(e))); }
PyValue new_poly_value(Poly p) { return PyValue::adopt(new PolyObj(std::move(p))); }

std::optional<SymExpr> value_to_rational(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    // These four kinds always convert to a fraction, so the result is dereferenced unchecked.
    case Kind::Fraction: return sym_rational(*value_to_fraction(v));
    case Kind::Float: {
      // Infinity and NaN have no exact ratio, so they are not numbers here.
      if (!std::isfinite(v.as_float())) return std::nullopt;
      // The conversion is exact, so 0.5 becomes 1/2 and 0.1 becomes its exact binary fraction, not
      // 1/10.
      return sym_rational(float_to_ratio(v.as_float()).release_value());
    }
    case Kind::Sym: return sym_of(v);
    default: return std::nullopt;
  }
}

PyResult<SymExpr> value_to_expr(const PyValue& v) {
  // A Poly must be handled first because value_to_rational does not accept one.
  if (v.is(Kind::Poly)) return poly_to_expr(poly_of(v));
  std::optional<SymExpr> e = value_to_rational(v);
  if (!e) return not_an_expression(v);
  return std::move(*e);
}

std::optional<Poly> value_to_poly(const SymExpr& generator, const PyValue& v) {
  if (v.is(Kind::Poly)) return poly_of(v);
  std::optional<SymExpr> e = value_to_rational(v);
  if (!e) return std::nullopt;
  return expr_to_poly(*e, generator).poly;
}

PathResult sym_binary_op(const PyValue& left, const PyValue& right, std::string_view op_text) {
  bool poly = left.is(Kind::Poly) || right.is(Kind::Poly);
  // Declining leaves plain numbers to the other operator paths. Once a Sym or Poly is present,
  // failures are reported as errors instead.
  if (!poly && !left.is(Kind::Sym) && !right.is(Kind::Sym)) return path_declined();
  std::optional<SymOp> op = sym_op(op_text);
  if (!op) return detail::unsupported_operand(op_text);
  if (poly) return polynomial_path(left, right, *op, op_text);
  std::optional<SymExpr> a = value_to_rational(left);
  std::optional<SymExpr> b = value_to_rational(right);
  // For example, x + "a" reaches this point and is reported as an unsupported operand.
  if (!a || !b) return detail::unsupported_operand(op_text);
  return produced(expr_to_value(apply(*op, std::move(*a), std::move(*b))));
}

PyResult<PyValue> sym_negate(const PyValue& v) {
  if (v.is(Kind::Poly)) {
    if (has_symbolic_coefficients(v)) return irrational_polynomial("unary -");
    return new_poly_value(poly_neg(poly_of(v)));
  }
  return expr_to_value(sym_neg(sym_of(v)));
}

PyResult<double> sym_value_to_float(const PyValue& v) {
  std::optional<double> x = sym_to_float(sym_of(v));
  if (!x) return PyError::type("Cannot convert expression to float");
  return *x;
}

std::string sym_value_text(const PyValue& v) {
  if (v.is(Kind::Poly)) return display_expr(poly_to_expr(poly_of(v)));
  return display_expr(sym_of(v));
}

bool sym_value_truthy(const PyValue& v) {
  // A polynomial with symbolic coefficients keeps an empty rational list, so it is counted as true
  // separately.
  if (v.is(Kind::Poly)) return !poly_of(v).coefficients.empty() || has_symbolic_coefficients(v);
  // A Sym is false only when it is exactly the rational zero; a bare symbol x is true.
  return !is_zero_expr(sym_of(v));
}

bool sym_values_equal(const PyValue& a, const PyValue& b) {
  std::optional<SymExpr> x = value_to_rational(a);
  // A value that is not a number or Sym makes the comparison false without converting b.
  if (!x) return false;
  std::optional<SymExpr> y = value_to_rational(b);
  return y && expr_equal(*x, *y);
}

bool poly_values_equal(const PyValue& a, const PyValue& b) {
  const Poly& p = poly_of(a);
  const Poly& q = poly_of(b);
  // The generators match when they are the same node or have the same name.
  if (!(p.generator.same_node(q.generator) || p.generator_name() == q.generator_name())) return false;
  if (p.coefficients != q.coefficients) return false;
  // Holders that compare equal directly, for example both absent, settle the match. Otherwise both
  // must be present and match element by element with expr_equal.
  if (p.symbolic_coefficients == q.symbolic_coefficients) return true;
  if (!p.symbolic_coefficients || !q.symbolic_coefficients) return false;
  const SymVec& x = *p.symbolic_coefficients;
  const SymVec& y = *q.symbolic_coefficients;
  if (x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    if (!expr_equal(x[i], y[i])) return false;
  }
  return true;
}

PyResult<std::string> value_to_var_name(const PyValue& v) {
  if (v.is(Kind::Str)) return v.as_str();
  // Only a bare Symbol names a variable; x+1 is refused.
  if (v.is(Kind::Sym) && sym_of(v).is(SymKind::Symbol)) return sym_of(v).name();
  return PyError::type("a variable is expected");
}

PyResult<std::vector<SymBinding>> collect_bindings(const PairVec& pairs) {
  std::vector<SymBinding> bindings;
  bindings.reserve(pairs.size());
  // Bindings keep the dict's order, and the first failing key or value stops the loop. Both "x"
  // and the Symbol x yield the name x, and SubsWalk uses the first of such duplicates.
  for (const auto& [key, value] : pairs) {
    std::string name = TRY(value_to_var_name(key));
    SymExpr e = TRY(value_to_expr(value));
    bindings.push_back({std::move(name), std::move(e)});
  }
  return bindings;
}

}  // namespace veltra
