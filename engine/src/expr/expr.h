// Expression trees of the engine pack: the node type, its JSON reader, a plain complex
// evaluator, an evaluator that also bounds the rounding error, the complex kernels and the
// real Lambert W they use, and the analyses that judge whether a computed value is trustworthy.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "lib/json.h"

namespace veltra {

// The codes are fixed: the two LambertW branches are two codes of one JSON name.
enum class ExprFunc : uint8_t {
  Sin = 0,
  Cos = 1,
  Tan = 2,
  Asin = 3,
  Acos = 4,
  Atan = 5,
  Exp = 6,
  Expm1 = 7,
  Log = 8,
  Log1p = 9,
  Abs = 10,
  Sinh = 11,
  Cosh = 12,
  Tanh = 13,
  LambertW = 14,       // principal branch
  LambertWLower = 15,  // branch -1
};

// The order matches the alternatives of ExprNode's variant.
enum class ExprKind : uint8_t { Num, Rational, Complex, Sym, Add, Mul, Pow, Func };

struct ExprNode;

namespace detail {
// Owns one node and copies it deeply, so that trees copy like values.
class ExprBox {
 public:
  explicit ExprBox(ExprNode node);
  ExprBox(const ExprBox& other);
  ExprBox(ExprBox&&) noexcept = default;
  ExprBox& operator=(const ExprBox& other);
  ExprBox& operator=(ExprBox&&) noexcept = default;
  ~ExprBox();

  const ExprNode& operator*() const { return *node_; }
  const ExprNode* operator->() const { return node_.get(); }

 private:
  std::unique_ptr<ExprNode> node_;
};
}  // namespace detail

struct ExprNum {
  double value;
};
// Divided at each evaluation, never folded.
struct ExprRational {
  double p;
  double q;
};
struct ExprComplex {
  double re;
  double im;
};
struct ExprSym {
  std::string name;
};
struct ExprAdd {
  std::vector<ExprNode> terms;
};
struct ExprMul {
  std::vector<ExprNode> factors;
};
struct ExprPow {
  detail::ExprBox base;
  detail::ExprBox exponent;
};
// Only args[0] is an argument; a LambertW written with its branch keeps the branch node as args[1].
// args may be empty: such a call reads, and every evaluation of it fails.
struct ExprCall {
  std::vector<ExprNode> args;
  ExprFunc func;
};

struct ExprNode {
  std::variant<ExprNum, ExprRational, ExprComplex, ExprSym, ExprAdd, ExprMul, ExprPow, ExprCall> data;

  ExprKind kind() const { return static_cast<ExprKind>(data.index()); }
};

inline detail::ExprBox::ExprBox(ExprNode node) : node_(std::make_unique<ExprNode>(std::move(node))) {}
inline detail::ExprBox::ExprBox(const ExprBox& other) : node_(std::make_unique<ExprNode>(*other.node_)) {}
inline detail::ExprBox& detail::ExprBox::operator=(const ExprBox& other) {
  if (this != &other) node_ = std::make_unique<ExprNode>(*other.node_);
  return *this;
}
inline detail::ExprBox::~ExprBox() = default;

// Builders for trees made in code (tests, procedures without a pack).
ExprNode expr_num(double value);
ExprNode expr_rational(double p, double q);
ExprNode expr_complex(double re, double im);
ExprNode expr_sym(std::string name);
ExprNode expr_add(std::vector<ExprNode> terms);
ExprNode expr_mul(std::vector<ExprNode> factors);
ExprNode expr_pow(ExprNode base, ExprNode exponent);
ExprNode expr_call(ExprFunc func, std::vector<ExprNode> args);

// The JSON name of a function code ("LambertW" for both branches).
std::string_view expr_func_name(ExprFunc func);

// The message of a failed result, convertible to a failed result of any type.
struct ExprFailure {
  std::string message;
};

// A result or the message (an English phrase without a final full stop) saying why there is none.
template <class T>
class [[nodiscard]] ExprResult {
 public:
  ExprResult(T v) : data_(std::in_place_index<0>, std::move(v)) {}
  ExprResult(ExprFailure f) : data_(std::in_place_index<1>, std::move(f.message)) {}
  static ExprResult failure(std::string message) { return ExprResult(std::in_place_index<1>, std::move(message)); }

  bool ok() const { return data_.index() == 0; }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T release_value() { return std::get<0>(std::move(data_)); }
  const std::string& message() const { return std::get<1>(data_); }

 private:
  template <size_t I, class U>
  ExprResult(std::in_place_index_t<I> tag, U&& u) : data_(tag, std::forward<U>(u)) {}
  std::variant<T, std::string> data_;
};

// ---------------------------------------------------------------------------
// Reading

ExprResult<ExprNode> read_expr_node(const JsonValue& json);
ExprResult<std::vector<ExprNode>> read_expr_list(const JsonArray& items);
// A list, or "bad list" for any other JSON value.
ExprResult<std::vector<ExprNode>> read_expr_list_value(const JsonValue& json);

// ---------------------------------------------------------------------------
// Evaluation

struct ComplexValue {
  double re = 0.0;
  double im = 0.0;
  bool operator==(const ComplexValue&) const = default;
};

// A value and a bound on its absolute error, measured as a modulus.
struct BoundedValue {
  double re = 0.0;
  double im = 0.0;
  double err = 0.0;
};

struct ExprSymbolHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
// The SI values of one request by symbol; names compare byte for byte.
using ExprValues = std::unordered_map<std::string, double, ExprSymbolHash, std::equal_to<>>;

// The plain evaluator of any node.
ExprResult<ComplexValue> eval_expr_func(const ExprNode& node, const ExprValues& values);
// The value with a bound on its rounding error.
ExprResult<BoundedValue> eval_expr(const ExprNode& node, const ExprValues& values);

ComplexValue complex_log(ComplexValue z);
ComplexValue complex_exp(ComplexValue z);
ComplexValue complex_sin(ComplexValue z);
ComplexValue complex_cos(ComplexValue z);
ComplexValue complex_asin(ComplexValue z);
ComplexValue complex_acos(ComplexValue z);
ComplexValue complex_pow(ComplexValue z, ComplexValue w);

// Real Lambert W: the principal branch, or with `lower` the branch -1.
ExprResult<double> lambert_w(double x, bool lower);

// ---------------------------------------------------------------------------
// Analyses for judging a computed value

// The sign and the order of magnitude are certain: the error bound is at most half the modulus.
bool value_is_certain(const ExprValues& values, const ExprNode& node);
// log10 of the plain value's modulus; nothing when it fails, is not finite or is zero.
std::optional<double> log10_magnitude(const ExprValues& values, const ExprNode& node);
// The decimal order of magnitude where it can be trusted without forming the value.
std::optional<double> estimate_log10_magnitude(const ExprValues& values, const ExprNode& node);
bool magnitude_is_trusted(const ExprValues& values, const ExprNode& node);
// +1.0 or -1.0 when the sign is known.
std::optional<double> sign_of_expr(const ExprValues& values, const ExprNode& node);
bool contains_log1p(const ExprNode& node);

struct TermSum {
  double sum = 0.0;
  double err = 0.0;
};
// The terms' bounded values summed with `symbol` set to `value` (on a copy of the values);
// nothing when a term fails or is not a finite real.
std::optional<TermSum> sum_terms_at(const std::vector<ExprNode>& terms, const ExprValues& values,
                                    std::string_view symbol, double value);

}  // namespace veltra
