// The symbolic library's functions by name, and the numeric evaluation of N and sign.
#include <algorithm>
#include <cmath>
#include <limits>

#include "py/convert.h"
#include "pysym/pysym.h"
#include "symparse/symparse.h"

namespace veltra {

namespace {

constexpr double PI_VALUE = 3.141592653589793;
constexpr double E_VALUE = 2.718281828459045;

// The value is 0 whenever a failure is set; callers check failure first.
NumericValue failed(EvalFailure f) { return {0, f}; }

// A power's integer exponent saturated to the signed 32-bit range.
double saturated_exponent(const mpz_class& k) {
  // A big exponent such as 10**12 becomes INT32_MAX, and one below the range becomes INT32_MIN.
  if (k > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (k < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  // Within the range, mpz_get_si converts exactly.
  return static_cast<double>(mpz_get_si(k.get_mpz_t()));
}

bool is_half(const SymExpr& e) { return e.is(SymKind::Rational) && e.rational() == mpq_class(1, 2); }

struct NumericWalk {
  using Result = NumericValue;
  const SymbolLookup& lookup;

  // How many child values finish receives in parts and reads in the same order: a Pow with an
  // integer or one-half exponent gets only its base, and any other Pow also gets its exponent's
  // value in parts[1].
  static size_t arity(const SymExpr& e) {
    switch (e.kind()) {
      case SymKind::Add:
      case SymKind::Mul: return e.items().size();
      // An integer or one-half exponent is read exactly, not evaluated.
      case SymKind::Pow: return e.exponent().is_integer() || is_half(e.exponent()) ? 1 : 2;
      case SymKind::Func: return 1;
      default: return 0;
    }
  }
  // A value with a failure set is a stopping value for the walk.
  static bool stops(const NumericValue& v) { return v.failure.has_value(); }

  NumericValue finish(const SymExpr& e, std::span<NumericValue> parts) const {
    switch (e.kind()) {
      case SymKind::Rational: return {fraction_to_double(e.rational()), std::nullopt};
      case SymKind::Pi: return {PI_VALUE, std::nullopt};
      case SymKind::E: return {E_VALUE, std::nullopt};
      case SymKind::Symbol: {
        // A lookup that tests false makes every symbol Undefined.
        std::optional<double> v = lookup ? lookup(e.name()) : std::nullopt;
        if (!v) return failed(EvalFailure::Undefined);
        return {*v, std::nullopt};
      }
      case SymKind::Add: {
        double sum = parts[0].value;
        for (size_t i = 1; i < parts.size(); ++i) sum += parts[i].value;
        return {sum, std::nullopt};
      }
      case SymKind::Mul: {
        double product = parts[0].value;
        for (size_t i = 1; i < parts.size(); ++i) product *= parts[i].value;
        return {product, std::nullopt};
      }
      case SymKind::Pow: return power(e.exponent(), parts);
      case SymKind::Func: return function(e.func(), parts[0].value);
      // Infinite and NaN nodes, like any kind without a case, evaluate as Undefined.
      case SymKind::ComplexInfinity:
      case SymKind::NaN: break;
    }
    return failed(EvalFailure::Undefined);
  }

  static NumericValue power(const SymExpr& exponent, std::span<NumericValue> parts) {
    const double b = parts[0].value;
    if (exponent.is_integer()) {
      const double k = saturated_exponent(exponent.rational().get_num());
      // 0**-1 is a division by zero, while 0**0 goes through std::pow and gives 1.
      if (b == 0.0 && k < 0) return failed(EvalFailure::DivisionByZero);
      return {std::pow(b, k), std::nullopt};
    }
    if (is_half(exponent)) {
      // The square root of a negative base is outside the domain; call_n turns that into a complex
      // NaN.
      if (b < 0) return failed(EvalFailure::OutsideDomain);
      return {std::sqrt(b), std::nullopt};
    }
    const double x = parts[1].value;
    if (b == 0.0 && x < 0) return failed(EvalFailure::DivisionByZero);
    // A negative base with a finite non-integer exponent has no real value: (-8)**(1/3) has base
    // -8 and exponent about 0.333 and fails here.
    if (std::isfinite(x) && x != std::trunc(x) && b < 0) return failed(EvalFailure::OutsideDomain);
    return {std::pow(b, x), std::nullopt};
  }

  static NumericValue function(SymFunc f, double v) {
    switch (f) {
      case SymFunc::Sin: return {std::sin(v), std::nullopt};
      case SymFunc::Cos: return {std::cos(v), std::nullopt};
      case SymFunc::Tan: return {std::tan(v), std::nullopt};
      case SymFunc::Sec: return {1 / std::cos(v), std::nullopt};
      case SymFunc::Csc:
        // Only an exactly zero sine is caught, as at v = 0.
        if (std::sin(v) == 0.0) return failed(EvalFailure::DivisionByZero);
        return {1 / std::sin(v), std::nullopt};
      case SymFunc::Cot:
        if (std::sin(v) == 0.0) return failed(EvalFailure::DivisionByZero);
        return {std::cos(v) / std::sin(v), std::nullopt};
      case SymFunc::Asin:
      case SymFunc::Acos:
        // A NaN argument passes this test, since both comparisons with it are false.
        if (std::fabs(v) > 1) return failed(EvalFailure::OutsideDomain);
        return {f == SymFunc::Asin ? std::asin(v) : std::acos(v), std::nullopt};
      case SymFunc::Atan: return {std::atan(v), std::nullopt};
      case SymFunc::Sinh: return {std::sinh(v), std::nullopt};
      case SymFunc::Cosh: return {std::cosh(v), std::nullopt};
      case SymFunc::Tanh: return {std::tanh(v), std::nullopt};
      case SymFunc::Exp: return {std::exp(v), std::nullopt};
      case SymFunc::Log:
        if (v < 0) return failed(EvalFailure::OutsideDomain);
        // log(0) is negative infinity rather than a failure.
        if (v == 0.0) return {-std::numeric_limits<double>::infinity(), std::nullopt};
        return {std::log(v), std::nullopt};
      case SymFunc::Abs: return {std::fabs(v), std::nullopt};
    }
    // Functions with no case above evaluate as Undefined.
    return failed(EvalFailure::Undefined);
  }
};

// The lookup of N and sign: no symbol has a value.
const SymbolLookup& no_symbols() {
  static const SymbolLookup none;
  return none;
}

using LibraryFn = PyResult<PyValue> (*)(std::string_view name, SymFunc f, SymArgs args);

PyResult<PyValue> call_n(std::string_view name, SymFunc, SymArgs args) {
  const PyValue x = TRY(first_argument(args, name));
  // Numbers convert directly to float, without building an expression.
  if (x.is(Kind::Int) || x.is(Kind::Float)) return py_float(TRY(value_to_float(x)));
  NumericValue v = numeric_eval(TRY(value_to_expr(x)), no_symbols());
  if (!v.failure) return py_float(v.value);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Only an out-of-domain failure gives a complex NaN; any other failure gives a float NaN.
  if (*v.failure == EvalFailure::OutsideDomain) return py_complex(nan, nan);
  return py_float(nan);
}

PyResult<PyValue> call_s(std::string_view name, SymFunc, SymArgs args) {
  const PyValue x = TRY(first_argument(args, name));
  // A Str is parsed as an expression, and a Poly comes back unchanged.
  if (x.is(Kind::Str)) return expr_to_value(TRY(parse_expression(x.as_str())));
  if (x.is(Kind::Poly)) return x;
  return expr_to_value(TRY(value_to_expr(x)));
}

PyResult<PyValue> call_function(std::string_view name, SymFunc f, SymArgs args) {
  // The function is applied symbolically, not evaluated numerically.
  return expr_to_value(sym_apply_func(f, TRY(value_to_expr(TRY(first_argument(args, name))))));
}

PyResult<PyValue> call_sqrt(std::string_view name, SymFunc, SymArgs args) {
  return expr_to_value(sym_sqrt(TRY(value_to_expr(TRY(first_argument(args, name))))));
}

// An order of diff: a number cut toward zero, negative and NaN giving 0.
uint64_t derivative_order(double k) {
  // The negated test also catches NaN; 2.9 gives 2.
  if (!(k > 0)) return 0;
  // Numbers too large for uint64_t saturate to its maximum.
  if (k >= 18446744073709551616.0) return std::numeric_limits<uint64_t>::max();
  return static_cast<uint64_t>(k);
}

// Whether e counts more than `limit` parts (every node of its tree, shared ones again).
bool larger_than(const SymExpr& e, size_t limit) {
  // An explicit stack instead of recursion; the walk stops as soon as the count passes limit.
  std::vector<const SymExpr*> pending{&e};
  size_t parts = 0;
  while (!pending.empty()) {
    const SymExpr& s = *pending.back();
    pending.pop_back();
    if (++parts > limit) return true;
    switch (s.kind()) {
      case SymKind::Add:
      case SymKind::Mul:
        for (const SymExpr& item : s.items()) pending.push_back(&item);
        break;
      case SymKind::Pow:
        pending.push_back(&s.base());
        pending.push_back(&s.exponent());
        break;
      case SymKind::Func: pending.push_back(&s.arg()); break;
      default: break;
    }
  }
  return false;
}

// The k-th derivative. Once a derivative equals the expression (0, exp(x), nan) every
// further one does too. Repeats that would not end in reasonable time are refused: more
// than MAX_DIFF_ORDER derivatives that keep changing, or a derivative to be taken again
// that has grown past MAX_DIFF_PARTS parts (those of x**x about double at each order).
PyResult<SymExpr> repeated_derivative(SymExpr e, std::string_view var, uint64_t k) {
  for (uint64_t i = 0; i < k; ++i) {
    // Reached only when k exceeds MAX_DIFF_ORDER and no fixed point ended the loop earlier.
    if (i == MAX_DIFF_ORDER) return PyError::unsupported("diff() of an order above 1000");
    // The size is checked before each derivative after the first, so the given expression itself
    // is never refused for size.
    if (i > 0 && larger_than(e, MAX_DIFF_PARTS)) {
      return PyError::unsupported("diff() of an expression that grows too large");
    }
    SymExpr d = derivative(e, var);
    // A fixed point has been reached, so the remaining orders would not change e.
    if (expr_equal(d, e)) break;
    e = std::move(d);
  }
  return e;
}

PyResult<PyValue> call_diff(std::string_view name, SymFunc, SymArgs args) {
  SymExpr e = TRY(value_to_expr(TRY(first_argument(args, name))));
  // Checked after the first argument, so a call with no arguments reports the missing argument
  // instead.
  if (args.size() < 2) return PyError::type("diff() needs a variable");
  for (size_t i = 1; i < args.size();) {
    const std::string var = TRY(value_to_var_name(args[i]));
    uint64_t k = 1;
    // A number after a variable is its order, otherwise the order is 1: diff(f, x, 2, y) takes the
    // second derivative in x, then the first in y, and an order of 0 leaves e unchanged.
    if (i + 1 < args.size() && (args[i + 1].is(Kind::Int) || args[i + 1].is(Kind::Float))) {
      k = derivative_order(TRY(value_to_float(args[i + 1])));
      ++i;
    }
    ++i;
    e = TRY(repeated_derivative(std::move(e), var, k));
  }
  return expr_to_value(std::move(e));
}

PyResult<PyValue> call_poly(std::string_view name, SymFunc, SymArgs args) {
  const PyValue f = TRY(first_argument(args, name));
  if (args.size() < 2) return PyError::unsupported("Poly without a generator");
  const std::string g = TRY(value_to_var_name(args[1]));
  SymExpr generator = sym_symbol(g);
  // A Poly takes the new generator without comparison. One with symbolic coefficients has no
  // rational list to carry over, and would come back as the zero polynomial: it is refused.
  if (f.is(Kind::Poly)) {
    if (poly_of(f).has_symbolic_coefficients()) {
      return PyError::unsupported("Poly of a polynomial with irrational coefficients");
    }
    // The coefficients are cloned onto a polynomial in the new generator.
    return new_poly_value(poly_from_coefficients(clone_coefficients(poly_of(f).coefficients), std::move(generator)));
  }
  const SymExpr e = TRY(value_to_expr(f));
  ExprToPoly p = expr_to_poly(e, generator);
  if (p.poly) return new_poly_value(std::move(*p.poly));
  // Any other reason for no polynomial goes on to poly_coefficients.
  if (p.why == NotPoly::NotPolynomial) return PyError::other("PolynomialError");
  std::optional<SymVec> c = poly_coefficients(e, g);
  while (c->size() > 1 && c->back().is_rational_value(0)) c->pop_back();
  return new_poly_value(Poly{{}, std::move(generator), std::make_shared<const SymVec>(std::move(*c))});
}

PyResult<PyValue> call_sign(std::string_view name, SymFunc, SymArgs args) {
  std::optional<SymExpr> x = value_to_rational(TRY(first_argument(args, name)));
  if (!x) return PyError::type("sign() of this value");
  int sign = 0;
  if (x->is(SymKind::Rational)) {
    // A rational's sign is taken exactly.
    sign = sgn(x->rational());
  } else {
    NumericValue v = numeric_eval(*x, no_symbols());
    if (v.failure) return PyError::unsupported("sign");
    // A NaN value with no failure set gives sign 0.
    sign = v.value > 0 ? 1 : v.value < 0 ? -1 : 0;
  }
  return expr_to_value(sym_int(sign));
}

PyResult<PyValue> call_prod(std::string_view name, SymFunc, SymArgs args) {
  const ValueVec items = TRY(collect_items(TRY(first_argument(args, name))));
  // Starting from the integer 1 makes an empty collection give 1.
  PyValue acc = expr_to_value(sym_int(1));
  // Items are multiplied in left to right with value_multiply.
  for (const PyValue& item : items) acc = TRY(value_multiply(acc, item));
  return acc;
}

struct LibraryEntry {
  std::string_view name;
  LibraryFn fn;
  // Ignored by the entries that are not elementary functions.
  SymFunc func = SymFunc::Sin;  // the elementary functions' code
};

// Sorted by name (bytes): capitals first.
constexpr LibraryEntry LIBRARY[] = {
    {"Abs", call_function, SymFunc::Abs},   {"N", call_n},
    {"Poly", call_poly},                    {"S", call_s},
    {"acos", call_function, SymFunc::Acos}, {"asin", call_function, SymFunc::Asin},
    {"atan", call_function, SymFunc::Atan}, {"cos", call_function, SymFunc::Cos},
    {"cosh", call_function, SymFunc::Cosh}, {"cot", call_function, SymFunc::Cot},
    {"csc", call_function, SymFunc::Csc},   {"diff", call_diff},
    {"exp", call_function, SymFunc::Exp},   {"log", call_function, SymFunc::Log},
    {"prod", call_prod},                    {"sec", call_function, SymFunc::Sec},
    {"sign", call_sign},                    {"sin", call_function, SymFunc::Sin},
    {"sinh", call_function, SymFunc::Sinh}, {"sqrt", call_sqrt},
    {"tan", call_function, SymFunc::Tan},   {"tanh", call_function, SymFunc::Tanh},
};
// Sorted and without duplicates, so the lower_bound in sym_call finds the one entry for a name.
static_assert(std::ranges::is_sorted(LIBRARY, {}, &LibraryEntry::name) &&
                  std::ranges::adjacent_find(LIBRARY, {}, &LibraryEntry::name) == std::end(LIBRARY),
              "LIBRARY must stay sorted by name");

}  // namespace

NumericValue numeric_eval(const SymExpr& e, const SymbolLookup& lookup) {
  NumericWalk walk{lookup};
  return fold_expr(e, walk);
}

PyResult<PyValue> first_argument(SymArgs args, std::string_view name) {
  if (args.empty()) return PyError::type("sympy." + std::string(name) + "() missing an argument");
  return args[0];
}

PyResult<PyValue> sym_call(std::string_view name, SymArgs args) {
  const LibraryEntry* it = std::ranges::lower_bound(LIBRARY, name, {}, &LibraryEntry::name);
  if (it == std::end(LIBRARY) || it->name != name) return PyError::unsupported("sympy." + std::string(name));
  // The name is passed on so each function's error messages can carry it.
  return it->fn(name, it->func, args);
}

}  // namespace veltra
