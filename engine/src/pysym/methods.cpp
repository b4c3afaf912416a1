// The methods of Sym and Poly values: argument checks and the hand-over to expansion,
// substitution, the library functions and the polynomial operations.
#include <limits>

#include "py/convert.h"
#include "py/methods.h"
#include "pysym/pysym.h"

namespace veltra {

namespace {

using detail::find_method;
using detail::MethodEntry;
using detail::method_table_sorted;

// Whether x is e or one of its parts, at any depth: terms, factors, base and exponent,
// function arguments.
bool occurs_in(const SymExpr& x, const SymExpr& e) {
  // Walks depth-first with its own stack of pointers into e, so deep trees do not recurse. The
  // visiting order does not matter, since any match returns at once.
  std::vector<const SymExpr*> pending{&e};
  while (!pending.empty()) {
    const SymExpr& s = *pending.back();
    pending.pop_back();
    if (expr_equal(s, x)) return true;
    for (size_t i = 0; i < sym_child_count(s); ++i) pending.push_back(&sym_child(s, i));
  }
  return false;
}

// The receiver first, then the method's own arguments.
ValueVec with_receiver(const PyValue& recv, SymArgs args) {
  // The result has the shape sym_call expects, so x.diff(y) becomes diff(x, y).
  ValueVec all;
  all.reserve(args.size() + 1);
  all.push_back(recv);
  all.insert(all.end(), args.begin(), args.end());
  return all;
}

PyResult<PyValue> sym_diff(const PyValue& recv, std::string_view, SymArgs args) {
  // x.diff(x, 2) is passed on as diff(x, x, 2), so the library's diff checks the arguments.
  return sym_call("diff", with_receiver(recv, args));
}

PyResult<PyValue> sym_evalf(const PyValue& recv, std::string_view, SymArgs) {
  // Any arguments are ignored; the receiver alone goes to N.
  return sym_call("N", std::span<const PyValue>(&recv, 1));
}

PyResult<PyValue> sym_expand_method(const PyValue& recv, std::string_view, SymArgs) {
  std::optional<SymExpr> expanded = sym_expand(sym_of(recv));
  // sym_expand gives nothing when its product budget runs out. That case is an error here, never a
  // partial expansion.
  if (!expanded) return PyError::unsupported("expand() of an expression that grows too large");
  return expr_to_value(std::move(*expanded));
}

PyResult<PyValue> sym_has(const PyValue& recv, std::string_view, SymArgs args) {
  // True as soon as any Sym argument occurs in the receiver. Arguments that are not Sym are
  // skipped, and a call with no arguments gives False.
  for (const PyValue& a : args) {
    if (a.is(Kind::Sym) && occurs_in(sym_of(a), sym_of(recv))) return py_bool(true);
  }
  return py_bool(false);
}

PyResult<PyValue> sym_subs_method(const PyValue& recv, std::string_view name, SymArgs args) {
  // The name as called goes into the message.
  if (args.empty()) return PyError::type("." + std::string(name) + "() missing an argument");
  std::vector<SymBinding> bindings;
  // A single argument must be a dict from variable to value. With two or more, the first two are
  // read as the variable and its value.
  if (args.size() == 1) {
    if (!args[0].is(Kind::Dict)) return PyError::type("subs() arguments");
    // The borrow on the dict's guard is held while its items are read into bindings.
    SharedBorrow borrow(args[0].as_dict().guard);
    bindings = TRY(collect_bindings(args[0].as_dict().items));
  } else {
    std::string var = TRY(value_to_var_name(args[0]));
    SymExpr value = TRY(value_to_expr(args[1]));
    bindings.push_back({std::move(var), std::move(value)});
  }
  return expr_to_value(sym_subs(sym_of(recv), bindings));
}

// The static_assert below checks at compile time that the names are in sorted order, the order
// find_method is given.
constexpr MethodEntry SYM_METHODS[] = {
    {"diff", sym_diff}, {"evalf", sym_evalf}, {"expand", sym_expand_method}, {"has", sym_has}, {"subs", sym_subs_method},
};
static_assert(method_table_sorted(SYM_METHODS), "SYM_METHODS must stay sorted by name");

PyResult<PyValue> poly_degree_method(const PyValue& recv, std::string_view, SymArgs) {
  std::optional<int64_t> d = poly_degree(poly_of(recv));
  // When poly_degree has no value, the result is the float -inf, not an int.
  return d ? py_int(*d) : py_float(-std::numeric_limits<double>::infinity());
}

PyResult<PyValue> poly_diff_method(const PyValue& recv, std::string_view, SymArgs) {
  return new_poly_value(poly_diff(poly_of(recv)));
}

PyResult<PyValue> poly_monic_method(const PyValue& recv, std::string_view, SymArgs) {
  return new_poly_value(poly_monic(poly_of(recv)));
}

// Exact at a number or Sym that is a rational (not a Float), in doubles otherwise.
PyResult<PyValue> poly_eval_method(const PyValue& recv, std::string_view, SymArgs args) {
  if (args.empty()) return PyError::type("eval() needs a point");
  const CoeffList& c = poly_of(recv).coefficients;
  std::optional<SymExpr> x = value_to_rational(args[0]);
  // A Sym argument is exact only if it is a Rational, and a Float is excluded even though
  // value_to_rational converts it exactly. So eval(Fraction(1, 2)) gives an exact 1/2, while
  // eval(0.5) gives a float.
  if (x && x->is(SymKind::Rational) && !args[0].is(Kind::Float)) {
    return expr_to_value(sym_rational(poly_eval_exact(c, x->rational())));
  }
  // A point that cannot be a float, such as a symbol, fails through TRY.
  return py_float(poly_eval_float(c, TRY(value_to_float(args[0]))));
}

constexpr MethodEntry POLY_METHODS[] = {
    {"degree", poly_degree_method}, {"diff", poly_diff_method}, {"eval", poly_eval_method}, {"monic", poly_monic_method},
};
static_assert(method_table_sorted(POLY_METHODS), "POLY_METHODS must stay sorted by name");

}  // namespace

PyResult<PyValue> call_sym_method(const PyValue& receiver, std::string_view name, SymArgs args) {
  const MethodEntry* m = find_method(SYM_METHODS, name);
  // An unknown name is reported as Unsupported, not as an attribute error.
  if (!m) return PyError::unsupported("expression method ." + std::string(name));
  return m->fn(receiver, name, args);
}

PyResult<PyValue> call_poly_method(const PyValue& receiver, std::string_view name, SymArgs args) {
  // A polynomial with symbolic coefficients answers its degree only.
  if (poly_of(receiver).has_symbolic_coefficients() && name != "degree") {
    return PyError::unsupported("method ." + std::string(name) + " of a polynomial with irrational coefficients");
  }
  // The coefficient check comes first, so an unknown method on a polynomial with symbolic
  // coefficients reports the irrational-coefficients message.
  const MethodEntry* m = find_method(POLY_METHODS, name);
  if (!m) return PyError::unsupported("polynomial method ." + std::string(name));
  return m->fn(receiver, name, args);
}

}  // namespace veltra
