// From parse tree to expression: six kinds of node convert through the canonical
// constructors; every other construct, unknown names, divisions by an exact zero and
// exponents beyond 64 fail with a message for the person who typed the text.
#include <algorithm>
#include <cmath>

#include "lib/utf8.h"
#include "py/text.h"
#include "pyfrac/fraction.h"
#include "symparse/stages.h"

namespace veltra {

namespace {

constexpr ExprFunctionName FUNCTION_NAMES[] = {
    {"arcsin", SymFunc::Asin}, {"arccos", SymFunc::Acos}, {"arctan", SymFunc::Atan}, {"sinh", SymFunc::Sinh},
    {"cosh", SymFunc::Cosh},   {"tanh", SymFunc::Tanh},   {"asin", SymFunc::Asin},   {"acos", SymFunc::Acos},
    {"atan", SymFunc::Atan},   {"sqrt", std::nullopt},    {"sin", SymFunc::Sin},     {"cos", SymFunc::Cos},
    {"tan", SymFunc::Tan},     {"sec", SymFunc::Sec},     {"csc", SymFunc::Csc},     {"cot", SymFunc::Cot},
    {"exp", SymFunc::Exp},     {"log", SymFunc::Log},     {"ln", SymFunc::Log},
};

// The symbols the reader knows, in the order its message lists them.
constexpr std::string_view SYMBOL_NAMES[] = {"x", "y", "z", "t"};

// Powers whose exponent is a number beyond this size are refused.
constexpr double MAX_EXPONENT = 64;

// The exact numbers of one typed text stay within this size (about 2,466 digits). Larger
// ones only come from powers of powers, which could ask for numbers of millions of bits
// and seconds of work; they are refused as too complex, and every operation of the
// reader works on numbers no larger than this.
constexpr size_t MAX_NUMBER_BITS = 8192;

// The size in bits of the largest numerator or denominator anywhere in an expression.
struct NumberBitsWalk {
  struct Result {
    size_t bits;
  };
  static size_t arity(const SymExpr& e) { return sym_child_count(e); }
  static bool stops(Result) { return false; }
  static Result finish(const SymExpr& e, std::span<Result> parts) {
    if (e.is(SymKind::Rational)) {
      return {std::max(mpz_sizeinbase(e.rational().get_num_mpz_t(), 2), mpz_sizeinbase(e.rational().get_den_mpz_t(), 2))};
    }
    size_t bits = 0;
    for (Result r : parts) bits = std::max(bits, r.bits);
    return {bits};
  }
};

size_t largest_number_bits(const SymExpr& e) {
  NumberBitsWalk walk;
  return fold_expr(e, walk).bits;
}

PyError too_complex() { return PyError::value("the expression is too complex"); }

const ExprFunctionName* find_function(std::string_view name) {
  for (const ExprFunctionName& f : FUNCTION_NAMES) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

bool is_symbol_name(std::string_view name) {
  for (std::string_view s : SYMBOL_NAMES) {
    if (s == name) return true;
  }
  return false;
}

class TreeConverter {
 public:
  explicit TreeConverter(std::string_view text) : text_(text) {}

  PyResult<SymExpr> convert(const ParseNode& n) {
    switch (n.kind) {
      case ParseKind::Integer: return sym_rational(mpq_class(n.integer));
      case ParseKind::Decimal: {
        std::optional<mpq_class> q = decimal_to_fraction(n.decimal);
        if (!q) return unsupported_syntax();
        return sym_rational(std::move(*q));
      }
      case ParseKind::Name: return name_value(n.name);
      case ParseKind::BinOp: return binary(n);
      case ParseKind::UnaryOp: {
        SymExpr operand = TRY(convert(*n.left));
        return n.op == '-' ? sym_neg(std::move(operand)) : operand;
      }
      case ParseKind::Call: return call(n);
      case ParseKind::Constant:
      case ParseKind::Opaque: break;
    }
    return unsupported_syntax();
  }

 private:
  PyError unsupported_syntax() const { return PyError::value("unsupported syntax in " + str_repr(text_)); }

  static PyResult<SymExpr> name_value(const std::string& name) {
    if (name == "pi") return sym_pi();
    if (name == "e") return sym_e();
    if (is_symbol_name(name)) return sym_symbol(name);
    std::vector<std::string_view> symbols(std::begin(SYMBOL_NAMES), std::end(SYMBOL_NAMES));
    return PyError::value("unknown name " + str_repr(name) + " (this capability uses " +
                          join_str_slices(symbols, ", ") + ")");
  }

  // Only the operators make numbers grow, and only their results are measured: no
  // operation meets numbers larger than MAX_NUMBER_BITS.
  PyResult<SymExpr> binary(const ParseNode& n) {
    SymExpr e = TRY(operate(n));
    if (largest_number_bits(e) > MAX_NUMBER_BITS) return too_complex();
    return e;
  }

  PyResult<SymExpr> operate(const ParseNode& n) {
    SymExpr a = TRY(convert(*n.left));
    SymExpr b = TRY(convert(*n.right));
    switch (n.op) {
      case '+': return sym_add(std::move(a), std::move(b));
      case '-': return sym_sub(std::move(a), std::move(b));
      case '*': return sym_mul(std::move(a), std::move(b));
      case '/':
        if (b.is(SymKind::Rational) && sgn(b.rational()) == 0) return PyError::value("division by zero in the expression");
        return sym_div(std::move(a), std::move(b));
      case '^': {
        std::optional<double> size = exponent_magnitude(b);
        if (size && *size > MAX_EXPONENT) return PyError::value("exponents are limited to 64 in size");
        // An exact power is refused before it is computed: its numbers grow with the exponent.
        if (size && static_cast<double>(largest_number_bits(a)) * std::ceil(*size) > MAX_NUMBER_BITS) {
          return too_complex();
        }
        return sym_pow(std::move(a), std::move(b));
      }
      default: break;
    }
    return unsupported_syntax();
  }

  PyResult<SymExpr> call(const ParseNode& n) {
    const ExprFunctionName* f = find_function(n.name);
    if (f == nullptr || n.args.size() != 1 || n.count != 0) return unsupported_syntax();
    SymExpr arg = TRY(convert(*n.args[0]));
    if (!f->func) return sym_sqrt(std::move(arg));
    return sym_apply_func(*f->func, std::move(arg));
  }

  std::string_view text_;
};

}  // namespace

std::span<const ExprFunctionName> expr_function_names() { return FUNCTION_NAMES; }

std::optional<double> exponent_magnitude(const SymExpr& e) {
  if (!is_constant_expr(e)) return std::nullopt;
  std::optional<double> x = sym_to_float(e);
  if (!x) return std::nullopt;
  return std::fabs(*x);
}

PyResult<SymExpr> expr_from_tree(const ParseNode& tree, std::string_view text) {
  return TreeConverter(text).convert(tree);
}

}  // namespace veltra
