// The JSON form of expression nodes.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

#include "expr/expr.h"
#include "lib/decimal.h"

namespace veltra {
namespace {

// Yields nothing for a null pointer, a non-number, text the decimal parser rejects, or an infinite
// or NaN value, so a find() that may have missed can be passed straight in.
std::optional<double> finite_number(const JsonValue* v) {
  if (!v || !v->is_number()) return std::nullopt;
  std::optional<double> x = parse_standard_decimal(v->number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// Plain decimal, never an exponent, the fewest digits that read back, no fraction when whole.
std::string plain_decimal(double x) {
  // 400 characters hold any finite double in fixed form; the widest are the tiny subnormals, whose
  // leading zeros run past 320 places.
  std::array<char, 400> buf;
  auto r = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
  return std::string(buf.data(), r.ptr);
}

using Failure = ExprResult<ExprNode>;

struct FuncName {
  std::string_view name;
  ExprFunc func;
};

// Sorted by name (byte order) for binary search; LambertW picks its code from the branch.
constexpr std::array<FuncName, 15> FUNC_NAMES{{
    {"Abs", ExprFunc::Abs},
    {"LambertW", ExprFunc::LambertW},
    {"acos", ExprFunc::Acos},
    {"asin", ExprFunc::Asin},
    {"atan", ExprFunc::Atan},
    {"cos", ExprFunc::Cos},
    {"cosh", ExprFunc::Cosh},
    {"exp", ExprFunc::Exp},
    {"expm1", ExprFunc::Expm1},
    {"log", ExprFunc::Log},
    {"log1p", ExprFunc::Log1p},
    {"sin", ExprFunc::Sin},
    {"sinh", ExprFunc::Sinh},
    {"tan", ExprFunc::Tan},
    {"tanh", ExprFunc::Tanh},
}};

// lower_bound lands on the first entry not below the name in byte order, where capitalised names
// sort before lower-case ones; the equality check then turns near misses away, so "lo" lands on
// "log" and yields nothing.
std::optional<ExprFunc> find_func(std::string_view name) {
  auto it = std::lower_bound(FUNC_NAMES.begin(), FUNC_NAMES.end(), name,
                             [](const FuncName& f, std::string_view n) { return f.name < n; });
  if (it == FUNC_NAMES.end() || it->name != name) return std::nullopt;
  return it->func;
}

// Reads a "+" or "*" operand list and passes every node, in order, to expr_add when is_sum is true
// and to expr_mul otherwise; the first node that fails to read supplies the message.
ExprResult<ExprNode> read_list_node(const JsonValue& list, bool is_sum) {
  if (!list.is_array()) return Failure::failure("bad list");
  auto nodes = read_expr_list(list.items());
  if (!nodes.ok()) return Failure::failure(nodes.message());
  return is_sum ? expr_add(std::move(nodes).value()) : expr_mul(std::move(nodes).value());
}

ExprResult<ExprNode> read_power(const JsonValue& list) {
  if (!list.is_array()) return Failure::failure("bad list");
  auto nodes = read_expr_list(list.items());
  if (!nodes.ok()) return Failure::failure(nodes.message());
  std::vector<ExprNode> read = std::move(nodes).value();
  if (read.size() < 2) return Failure::failure("bad power");
  // A longer list raises its second-to-last node to its last.
  ExprNode exponent = std::move(read.back());
  // With the exponent popped, back() is the base: for [a, b, c] the result is b ^ c, and a is
  // dropped with the vector.
  read.pop_back();
  return expr_pow(std::move(read.back()), std::move(exponent));
}

// A name that is not a string also fails as unsupported, with nothing after the message.
ExprResult<ExprNode> read_call(const JsonValue& f, const JsonValue& a) {
  const std::string* name = f.if_string();
  std::optional<ExprFunc> func = name ? find_func(*name) : std::nullopt;
  if (!func) return Failure::failure("unsupported function " + (name ? *name : std::string()));
  // LambertW takes one or two items; the second is an object whose "n" picks the branch, -1 the
  // lower and 0 the principal, and any other finite value, such as 2, fails as "unsupported
  // LambertW branch 2".
  if (*func == ExprFunc::LambertW) {
    const JsonArray* items = a.if_array();
    if (!items || items->empty() || items->size() > 2) return Failure::failure("bad LambertW arguments");
    if (items->size() == 2) {
      std::optional<double> branch = finite_number((*items)[1].find("n"));
      if (!branch) return Failure::failure("bad LambertW branch");
      if (*branch == -1.0) func = ExprFunc::LambertWLower;
      else if (*branch != 0.0) return Failure::failure("unsupported LambertW branch " + plain_decimal(*branch));
    }
  }
  // Any number of items reads; a call without its argument fails when it is evaluated.
  auto args = read_expr_list_value(a);
  // The branch item is read along with the rest, as a number node, so a two-item LambertW call
  // passes both nodes to expr_call.
  if (!args.ok()) return Failure::failure(args.message());
  return expr_call(*func, std::move(args).value());
}

}  // namespace

// Keys are tried in a fixed order and the first match decides, so {"n": 1, "s": "x"} reads as the
// number 1; "k" and "q" are matched only with the right type, and otherwise fall through to later
// keys.
ExprResult<ExprNode> read_expr_node(const JsonValue& json) {
  const JsonObject* object = json.if_object();
  if (!object) return Failure::failure("an expression node must be an object");

  if (const JsonValue* n = json.find("n")) {
    std::optional<double> x = finite_number(n);
    if (!x) return Failure::failure("bad number");
    return expr_num(*x);
  }
  if (const JsonValue* k = json.find("k"); k && k->is_string()) {
    const std::string& name = k->as_string();
    if (name == "e") return expr_num(2.718281828459045);
    if (name == "pi") return expr_num(3.141592653589793);
    return Failure::failure("unknown constant " + name);
  }
  if (const JsonValue* q = json.find("q"); q && q->is_array()) {
    const JsonArray& items = q->items();
    // A quotient needs both parts; a shorter list is no rational at all.
    if (items.size() < 2) return Failure::failure("bad rational");
    return expr_rational(finite_number(&items[0]).value_or(0.0), finite_number(&items[1]).value_or(1.0));
  }
  // Unlike "q", a "c" that is not an array fails here rather than falling through.
  if (const JsonValue* c = json.find("c")) {
    const JsonArray* items = c->if_array();
    if (!items || items->size() < 2) return Failure::failure("bad complex");
    return expr_complex(finite_number(&(*items)[0]).value_or(0.0), finite_number(&(*items)[1]).value_or(0.0));
  }
  if (const JsonValue* s = json.find("s")) {
    if (!s->is_string()) return Failure::failure("bad symbol");
    return expr_sym(s->as_string());
  }
  if (const JsonValue* terms = json.find("+")) return read_list_node(*terms, true);
  if (const JsonValue* factors = json.find("*")) return read_list_node(*factors, false);
  if (const JsonValue* power = json.find("^")) return read_power(*power);
  // A call needs both "f" and "a"; an object with only one of them ends as an unknown node.
  const JsonValue* f = json.find("f");
  const JsonValue* a = json.find("a");
  if (f && a) return read_call(*f, *a);
  return Failure::failure("unknown expression node");
}

// Items are read in order, and the first failure returns its message alone; nodes read before it
// are dropped.
ExprResult<std::vector<ExprNode>> read_expr_list(const JsonArray& items) {
  std::vector<ExprNode> nodes;
  nodes.reserve(items.size());
  for (const JsonValue& item : items) {
    auto node = read_expr_node(item);
    if (!node.ok()) return ExprResult<std::vector<ExprNode>>::failure(node.message());
    nodes.push_back(std::move(node).value());
  }
  return nodes;
}

ExprResult<std::vector<ExprNode>> read_expr_list_value(const JsonValue& json) {
  if (!json.is_array()) return ExprResult<std::vector<ExprNode>>::failure("bad list");
  return read_expr_list(json.items());
}

}  // namespace veltra
