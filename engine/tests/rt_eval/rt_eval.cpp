/*
 * Evaluates one test line of prefix forms against the runtime and returns the shown result as
 * text. Reader turns the line into Node trees of literals, names and calls with a head. Interp
 * evaluates those trees in order through the sorted HEADS table, and the repr of the last value is
 * the answer. A failure comes back as a line starting with !: tool errors, for malformed lines or
 * misused heads, carry a marker byte that error_line strips, while runtime errors are shown by
 * kind and message. Bindings made by let and iadd last only for their line, and guarded_line turns
 * an InternalError into an !Internal: line after closing any open budget stretch.
 */
#include "rt_eval/rt_eval.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <vector>

#include "lib/json.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/arith.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/methods.h"
#include "py/text.h"
#include "py/to_json.h"
#include "py/value.h"
#include "pyfmt/format.h"
#include "pyfrac/fraction.h"
#include "pympf/mpf.h"
#include "pymath/math.h"
#include "pysym/pysym.h"
#include "pyre/regex.h"
#include "symparse/symparse.h"

namespace veltra {

namespace {

// ---------------------------------------------------------------------------
// Reading

struct Node {
  // Literal holds a value read from the line, Name a bare identifier looked up at evaluation, and
  // Call a head with argument nodes. literal is used only by Literal, and args only by Call.
  enum class Type : uint8_t { Literal, Name, Call };
  Type type;
  std::string name;  // a Name's text or a Call's head
  PyValue literal;
  std::vector<Node> args;
};

// A tool failure (a malformed line, a head misused) travels as an Other error whose
// message starts with a byte that no runtime message holds.
PyError tool_error(std::string message) { return PyError::other("\x01" + std::move(message)); }
// A tool error is told apart from a runtime error by kind Other plus the leading marker byte,
// which error_line strips before printing.
bool is_tool_error(const PyError& e) { return e.kind == ErrorKind::Other && e.message.starts_with('\x01'); }

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
// A token stops at whitespace, a parenthesis or a quote, so (f x) reads x without the closing
// parenthesis.
bool is_delimiter(char c) { return is_space(c) || c == '(' || c == ')' || c == '"'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Calls nest at most this deep: the reader and the evaluator recurse once per level. It leaves
// room to build values nested past the runtime's own recursion limit.
constexpr int MAX_NESTING = 2000;

// Reads one line into top-level nodes with a single cursor pos_, while depth_ counts the calls
// currently open. eval_line builds a new Reader for each line.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  // Each top-level form becomes one node. The first read error aborts the whole line, so no form
  // of a malformed line is evaluated.
  PyResult<std::vector<Node>> read_all() {
    std::vector<Node> out;
    while (skip_space()) out.push_back(TRY(read_node()));
    return out;
  }

 private:
  // Returns whether a character is left, so callers use it both to skip blanks and to detect the
  // end of the text.
  bool skip_space() {
    while (pos_ < text_.size() && is_space(text_[pos_])) ++pos_;
    return pos_ < text_.size();
  }

  // Called only at a non-blank character; a string or an atom is read directly. A call needs a
  // head token right after the opening parenthesis (blanks allowed), so (), ((f) and ("x") are
  // rejected. Arguments are read until the matching ), and running out of text first gives missing
  // ).
  PyResult<Node> read_node() {
    char c = text_[pos_];
    if (c == ')') return tool_error("unexpected )");
    if (c == '"') return literal(TRY(read_string()));
    if (c != '(') return read_atom();
    ++pos_;
    if (!skip_space() || text_[pos_] == '(' || text_[pos_] == ')' || text_[pos_] == '"') {
      return tool_error("a head name must follow (");
    }
    // Checked before depth_ rises, so at most MAX_NESTING calls can be open and the 2001st nested
    // ( is refused.
    if (depth_ == MAX_NESTING) return tool_error("calls nested deeper than " + i64_to_text(MAX_NESTING) + " levels");
    // The head is a raw token, not checked like a name here; find_head rejects unknown heads at
    // evaluation.
    Node call{Node::Type::Call, std::string(read_token()), {}, {}};
    ++depth_;
    for (;;) {
      if (!skip_space()) return tool_error("missing )");
      if (text_[pos_] == ')') break;
      call.args.push_back(TRY(read_node()));
    }
    --depth_;
    // Steps past the closing parenthesis that ended the loop.
    ++pos_;
    return call;
  }

  static Node literal(PyValue v) { return Node{Node::Type::Literal, {}, std::move(v), {}}; }

  // Never empty where it is called, because read_node calls it only at a character that is not a
  // delimiter.
  std::string_view read_token() {
    size_t start = pos_;
    while (pos_ < text_.size() && !is_delimiter(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  PyResult<PyValue> read_string() {
    std::string out;
    ++pos_;
    for (;;) {
      if (pos_ >= text_.size()) return tool_error("unterminated string");
      char c = text_[pos_++];
      if (c == '"') break;
      if (c != '\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return tool_error("unterminated string");
      char e = text_[pos_++];
      switch (e) {
        case '\\': out += '\\'; break;
        case '"': out += '"'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'x': append_code_point(out, TRY(read_hex(2))); break;
        case 'u': append_code_point(out, TRY(read_hex(4))); break;
        case 'U': append_code_point(out, TRY(read_hex(8))); break;
        default: return tool_error(std::string("bad escape \\") + e);
      }
    }
    // The line's own bytes: only valid UTF-8 makes a Str.
    return new_str_from_bytes(out);
  }

  PyResult<uint32_t> read_hex(size_t digits) {
    if (pos_ + digits > text_.size()) return tool_error("short hex escape");
    uint32_t cp = 0;
    for (size_t i = 0; i < digits; ++i) {
      char h = text_[pos_++];
      if (!is_hex(h)) return tool_error("bad hex escape");
      cp = cp * 16 + static_cast<uint32_t>(is_digit(h) ? h - '0' : (h | 0x20) - 'a' + 10);
    }
    // Str holds valid UTF-8 only.
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return tool_error("escape is not a character");
    return cp;
  }

  // Keywords are tested first, so None, True, False, inf, -inf and nan are never names. A token
  // whose first character after an optional sign is a digit or a dot is a number: a float if it
  // holds ., e or E (1e3, .5, -2.), an int otherwise. Anything else must be only letters, digits
  // and underscores, so +inf and -x are bad tokens.
  PyResult<Node> read_atom() {
    std::string_view t = read_token();
    if (t == "None") return literal(py_none());
    if (t == "True") return literal(py_bool(true));
    if (t == "False") return literal(py_bool(false));
    if (t == "inf" || t == "-inf" || t == "nan") return literal(TRY(read_float(t)));
    size_t lead = (t[0] == '-' || t[0] == '+') ? 1 : 0;
    if (lead < t.size() && (is_digit(t[lead]) || t[lead] == '.')) {
      if (t.find_first_of(".eE") != std::string_view::npos) return literal(TRY(read_float(t)));
      return literal(TRY(read_int(t)));
    }
    for (char c : t) {
      if (!(is_digit(c) || c == '_' || ((c | 0x20) >= 'a' && (c | 0x20) <= 'z'))) {
        return tool_error("bad token " + std::string(t));
      }
    }
    if (is_digit(t[0])) return tool_error("bad token " + std::string(t));
    return Node{Node::Type::Name, std::string(t), {}, {}};
  }

  // Underscores are refused even where the float parser would take them, so 1_0.5 is a bad number.
  static PyResult<PyValue> read_float(std::string_view t) {
    std::optional<double> x = parse_float_text(t);
    if (!x || t.find('_') != std::string_view::npos) return tool_error("bad number " + std::string(t));
    return py_float(*x);
  }

  // The leading + is dropped, and the rest must be digits after an optional -, so 1_000 and 12a
  // are bad numbers. A value that fits int64 becomes a plain int. Otherwise from_chars reports out
  // of range, as at 9223372036854775808, and the same digits are read as a big integer.
  static PyResult<PyValue> read_int(std::string_view t) {
    if (t[0] == '+') t.remove_prefix(1);
    for (size_t i = t[0] == '-' ? 1 : 0; i < t.size(); ++i) {
      if (!is_digit(t[i])) return tool_error("bad number " + std::string(t));
    }
    int64_t i = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), i);
    if (ec == std::errc() && end == t.data() + t.size()) return py_int(i);
    return value_from_bigint(mpz_class(std::string(t), 10));
  }

  // Views the caller's line, which must outlive the Reader; nodes copy the text they keep into
  // their own strings.
  std::string_view text_;
  size_t pos_ = 0;
  int depth_ = 0;
};

// ---------------------------------------------------------------------------
// Evaluation

class Interp;

// Plain heads get their arguments evaluated in order (the first error stops the
// line); special heads get the unevaluated nodes.
using HeadFn = PyResult<PyValue> (*)(Interp& in, const Node& call, ValueVec& args);

// One entry per head: the allowed argument counts, whether arguments are passed unevaluated, and
// the function that runs the call.
struct Head {
  std::string_view name;
  uint8_t min_args;
  uint8_t max_args;
  bool special;
  HeadFn fn;
};

// Holds the names bound on one line. Bindings are appended and never removed, and lookup scans
// from the newest, so a later let or iadd of the same name shadows the earlier binding.
class Interp {
 public:
  PyResult<PyValue> eval(const Node& n);

  PyResult<PyValue> lookup(const std::string& name) const {
    for (auto it = vars_.rbegin(); it != vars_.rend(); ++it) {
      if (it->first == name) return it->second;
    }
    // An unbound name is a tool error.
    return tool_error("unknown name " + name);
  }
  void bind(const std::string& name, PyValue v) { vars_.emplace_back(name, std::move(v)); }

 private:
  std::vector<std::pair<std::string, PyValue>> vars_;
};

// Used by special heads: the argument must be a bare name node, which is taken as text and never
// evaluated.
PyResult<std::string> name_arg(const Node& call, size_t i) {
  if (call.args[i].type != Node::Type::Name) return tool_error(call.name + " needs a name");
  return call.args[i].name;
}

PyResult<int64_t> int_arg(const PyValue& v, std::string_view head) {
  if (!v.is(Kind::Int)) return tool_error(std::string(head) + " needs an int");
  return v.as_int();
}

// --- containers

PyResult<PyValue> head_list(Interp&, const Node&, ValueVec& a) { return new_list(std::move(a)); }
PyResult<PyValue> head_tuple(Interp&, const Node&, ValueVec& a) { return new_tuple(std::move(a)); }
// distinct_values removes duplicates before the set is built unchecked; any error it returns stops
// the line.
PyResult<PyValue> head_set(Interp&, const Node&, ValueVec& a) {
  return new_set_unchecked(TRY(distinct_values(std::move(a))));
}
PyResult<PyValue> head_dict(Interp&, const Node& call, ValueVec& a) {
  if (a.size() % 2 != 0) return tool_error(call.name + " needs key-value pairs");
  PyValue d = new_dict({});
  // Through item assignment, so a repeated key keeps its first place and takes the last value.
  for (size_t i = 0; i < a.size(); i += 2) TRY(value_setitem(d, a[i], std::move(a[i + 1])));
  return d;
}
// The real and imaginary parts may each be a float or an int, an int being converted to double.
// The real part is checked first, and any other type is a tool error.
PyResult<PyValue> head_complex(Interp&, const Node& call, ValueVec& a) {
  auto part = [&](const PyValue& v) -> PyResult<double> {
    if (v.is(Kind::Float)) return v.as_float();
    if (v.is(Kind::Int)) return static_cast<double>(v.as_int());
    return tool_error(call.name + " needs numbers");
  };
  double re = TRY(part(a[0]));
  double im = TRY(part(a[1]));
  return py_complex(re, im);
}

// --- bindings and the budget

PyResult<PyValue> head_let(Interp& in, const Node& call, ValueVec&) {
  // let is special: the first argument stays a name, and only the second is evaluated and then
  // bound. The form's value is None, so a line ending in let shows None.
  std::string name = TRY(name_arg(call, 0));
  PyValue v = TRY(in.eval(call.args[1]));
  in.bind(name, std::move(v));
  return py_none();
}

// The allowance is evaluated and must be a non-negative int before the stretch opens. The body is
// evaluated inside the stretch, which is closed whether the body succeeds or returns an error.
// Only a thrown InternalError skips the close, and guarded_line then performs it.
PyResult<PyValue> head_budget(Interp& in, const Node& call, ValueVec&) {
  PyValue n = TRY(in.eval(call.args[0]));
  int64_t allowance = TRY(int_arg(n, call.name));
  if (allowance < 0) return tool_error("budget needs a non-negative allowance");
  budget_begin_stretch(static_cast<uint64_t>(allowance));
  PyResult<PyValue> r = in.eval(call.args[1]);
  budget_end_stretch();
  return r;
}

// --- equality, ordering, truth, text

PyResult<PyValue> head_eq(Interp&, const Node&, ValueVec& a) { return py_bool(TRY(values_equal_checked(a[0], a[1]))); }
// ne negates the checked equality, so an error while comparing propagates instead of turning into
// True.
PyResult<PyValue> head_ne(Interp&, const Node&, ValueVec& a) { return py_bool(!TRY(values_equal_checked(a[0], a[1]))); }
PyResult<PyValue> head_lt(Interp&, const Node&, ValueVec& a) { return py_bool(TRY(value_less(a[0], a[1]))); }
PyResult<PyValue> head_le(Interp&, const Node&, ValueVec& a) { return py_bool(TRY(value_less_equal(a[0], a[1]))); }
// > and >= are < and <= with the operands swapped, as the runtime evaluates them.
PyResult<PyValue> head_gt(Interp&, const Node&, ValueVec& a) { return py_bool(TRY(value_less(a[1], a[0]))); }
PyResult<PyValue> head_ge(Interp&, const Node&, ValueVec& a) { return py_bool(TRY(value_less_equal(a[1], a[0]))); }
PyResult<PyValue> head_truthy(Interp&, const Node&, ValueVec& a) { return py_bool(value_truthy(a[0])); }
PyResult<PyValue> head_str(Interp&, const Node&, ValueVec& a) { return new_str_owned(TRY(value_to_str_checked(a[0]))); }
PyResult<PyValue> head_repr(Interp&, const Node&, ValueVec& a) { return new_str_owned(TRY(repr_checked(a[0]))); }

// --- operators

PyResult<PyValue> head_add(Interp&, const Node&, ValueVec& a) { return value_add(a[0], a[1]); }
PyResult<PyValue> head_sub(Interp&, const Node&, ValueVec& a) { return value_subtract(a[0], a[1]); }
PyResult<PyValue> head_mul(Interp&, const Node&, ValueVec& a) { return value_multiply(a[0], a[1]); }
PyResult<PyValue> head_truediv(Interp&, const Node&, ValueVec& a) { return value_true_divide(a[0], a[1]); }
PyResult<PyValue> head_floordiv(Interp&, const Node&, ValueVec& a) { return value_floor_divide(a[0], a[1]); }
PyResult<PyValue> head_mod(Interp&, const Node&, ValueVec& a) { return value_modulo(a[0], a[1]); }
PyResult<PyValue> head_pow(Interp&, const Node&, ValueVec& a) { return value_power(a[0], a[1]); }
PyResult<PyValue> head_neg(Interp&, const Node&, ValueVec& a) { return value_negate(a[0]); }
PyResult<PyValue> head_abs(Interp&, const Node&, ValueVec& a) { return builtin_abs(a[0]); }

// (iadd NAME B) rebinds NAME to the result, as `NAME += B` does.
PyResult<PyValue> head_iadd(Interp& in, const Node& call, ValueVec&) {
  // The name's current binding is looked up before B is evaluated, so an unbound name fails
  // without evaluating B. The result is appended as a new binding, and the form returns None.
  std::string name = TRY(name_arg(call, 0));
  PyValue target = TRY(in.lookup(name));
  PyValue right = TRY(in.eval(call.args[1]));
  PyValue result = TRY(value_iadd(target, right));
  in.bind(name, std::move(result));
  return py_none();
}

// --- built-in functions

PyResult<PyValue> head_len(Interp&, const Node&, ValueVec& a) { return builtin_len(a[0]); }
PyResult<PyValue> head_int(Interp&, const Node&, ValueVec& a) { return builtin_int(a[0]); }
PyResult<PyValue> head_float(Interp&, const Node&, ValueVec& a) { return builtin_float(a[0]); }
// min and max take one iterable or two values, as the arity table allows, and hand them over as a
// pointer and a count.
PyResult<PyValue> head_min(Interp&, const Node&, ValueVec& a) { return builtin_min_max(a.data(), a.size(), false); }
PyResult<PyValue> head_max(Interp&, const Node&, ValueVec& a) { return builtin_min_max(a.data(), a.size(), true); }
PyResult<PyValue> head_zip(Interp&, const Node&, ValueVec& a) { return builtin_zip(a[0], a[1]); }
PyResult<PyValue> head_sort(Interp&, const Node&, ValueVec& a) { return list_sort(a[0]); }
PyResult<PyValue> head_subscript(Interp&, const Node&, ValueVec& a) { return value_subscript(a[0], a[1]); }
PyResult<PyValue> head_contains(Interp&, const Node&, ValueVec& a) { return py_bool(TRY(value_contains(a[0], a[1]))); }
PyResult<PyValue> head_json(Interp&, const Node&, ValueVec& a) {
  // The value is converted to a JSON tree and written out; the result is a Str of that text.
  return new_str_owned(write_json(value_to_json(a[0])));
}
// (method RECV "name" ARGS...): RECV may be a bound name, so in-place changes show.
PyResult<PyValue> head_method(Interp&, const Node& call, ValueVec& a) {
  // The method name must be a Str; the evaluated arguments after it are passed on as a span.
  if (!a[1].is(Kind::Str)) return tool_error(call.name + " needs a name text");
  return call_method(a[0], a[1].as_str(), MethodArgs(a).subspan(2));
}
// Changes the container in place and returns None, so the change is seen only through a name the
// container was bound to.
PyResult<PyValue> head_setitem(Interp&, const Node&, ValueVec& a) {
  TRY(value_setitem(a[0], a[1], std::move(a[2])));
  return py_none();
}

// --- math module and format specs

PyResult<std::string_view> str_arg(const PyValue& v, std::string_view head) {
  // The view points into the Str held in the argument list, which lives until the head returns.
  if (!v.is(Kind::Str)) return tool_error(std::string(head) + " needs a text");
  return std::string_view(v.as_str());
}

// A math function name as text, then its single argument.
PyResult<PyValue> head_math(Interp&, const Node& call, ValueVec& a) {
  return math_call(TRY(str_arg(a[0], call.name)), a[1]);
}
// The value first, then the format spec text.
PyResult<PyValue> head_format(Interp&, const Node& call, ValueVec& a) {
  return new_str_owned(TRY(format_value(a[0], TRY(str_arg(a[1], call.name)))));
}

// --- exact fractions and arbitrary-precision floats

PyResult<PyValue> head_fraction(Interp&, const Node& call, ValueVec& a) {
  // Both parts must convert to integers. canonicalize removes common factors and makes the
  // denominator positive, so 2/-4 is stored as -1/2.
  std::optional<mpz_class> num = value_to_bigint(a[0]);
  std::optional<mpz_class> den = value_to_bigint(a[1]);
  if (!num || !den) return tool_error(call.name + " needs two integers");
  if (*den == 0) return tool_error(call.name + " needs a denominator other than 0");
  mpq_class q(*num, *den);
  q.canonicalize();
  return new_fraction(std::move(q));
}

// Read at the runtime's working precision, so a test can hold more digits than a double.
PyResult<PyValue> head_mpf(Interp&, const Node& call, ValueVec& a) {
  // The parser returns nullopt when the text is not a decimal.
  std::optional<BinaryFloat> v = mpf_parse_decimal(TRY(str_arg(a[0], call.name)), MPF_WORK_PRECISION);
  if (!v) return tool_error(call.name + " needs a decimal text");
  return new_mpf(std::move(*v));
}

// --- regular expressions

PyResult<const CompiledPattern*> pattern_arg(const PyValue& v, std::string_view head) {
  // Returns a pointer into the pattern value held by the argument list.
  if (!v.is(Kind::Pattern)) return tool_error(std::string(head) + " needs a pattern");
  return &pattern_of(v);
}

PyResult<PyValue> head_re_compile(Interp&, const Node& call, ValueVec& a) {
  return re_compile(TRY(str_arg(a[0], call.name)), TRY(int_arg(a[1], call.name)));
}
PyResult<PyValue> head_re_search(Interp&, const Node& call, ValueVec& a) {
  const CompiledPattern* p = TRY(pattern_arg(a[0], call.name));
  // The third argument is handed over as evaluated, unchecked; the fourth must be an int.
  return re_search(*p, TRY(str_arg(a[1], call.name)), a[2], TRY(int_arg(a[3], call.name)));
}
PyResult<PyValue> head_re_split(Interp&, const Node& call, ValueVec& a) {
  const CompiledPattern* p = TRY(pattern_arg(a[0], call.name));
  return re_split(*p, TRY(str_arg(a[1], call.name)), TRY(int_arg(a[2], call.name)));
}
// Substitution always replaces every match; a COUNT, when given, must be 0 (all).
PyResult<PyValue> head_re_sub(Interp&, const Node& call, ValueVec& a) {
  const CompiledPattern* p = TRY(pattern_arg(a[0], call.name));
  // COUNT is checked only when the fourth argument is present.
  if (a.size() == 4 && TRY(int_arg(a[3], call.name)) != 0) return tool_error("re_sub replaces every match: COUNT must be 0");
  return re_sub(*p, a[1], a[2]);
}

// --- symbolic values

PyResult<SymExpr> expr_arg(const PyValue& v) { return value_to_expr(v); }

// A symbol named by the text.
PyResult<PyValue> head_sym(Interp&, const Node& call, ValueVec& a) {
  return expr_to_value(sym_symbol(TRY(str_arg(a[0], call.name))));
}
// (S X): a number or Sym as an expression value, as the canonical constructors see it.
PyResult<PyValue> head_S(Interp&, const Node&, ValueVec& a) { return expr_to_value(TRY(expr_arg(a[0]))); }
PyResult<PyValue> head_sym_const(Interp&, const Node& call, ValueVec& a) {
  std::string_view name = TRY(str_arg(a[0], call.name));
  // Only these four constant names are known; any other is a tool error.
  if (name == "pi") return expr_to_value(sym_pi());
  if (name == "E") return expr_to_value(sym_e());
  if (name == "zoo") return expr_to_value(sym_zoo());
  if (name == "nan") return expr_to_value(sym_nan());
  return tool_error(call.name + " knows pi, E, zoo and nan");
}
PyResult<PyValue> head_func(Interp&, const Node& call, ValueVec& a) {
  std::string_view name = TRY(str_arg(a[0], call.name));
  // Looks the name up by scanning every SymFunc in order. The argument is converted only once a
  // name matches, so an unknown name fails before the argument is checked.
  for (int f = 0; f < SYM_FUNC_COUNT; ++f) {
    if (name == sym_func_name(static_cast<SymFunc>(f))) {
      return expr_to_value(sym_apply_func(static_cast<SymFunc>(f), TRY(expr_arg(a[1]))));
    }
  }
  return tool_error("no function " + std::string(name));
}
// Converts every argument in order, stopping at the first one that is not an expression.
PyResult<SymVec> expr_args(ValueVec& a) {
  SymVec items;
  for (const PyValue& v : a) items.push_back(TRY(expr_arg(v)));
  return items;
}
// Builds a sum or product from any number of items, including none, in the order given.
PyResult<PyValue> head_make_sum(Interp&, const Node&, ValueVec& a) { return expr_to_value(make_sum(TRY(expr_args(a)))); }
PyResult<PyValue> head_make_product(Interp&, const Node&, ValueVec& a) {
  return expr_to_value(make_product(TRY(expr_args(a))));
}

// The stored structure: kinds with their items in stored order, leaves as their text.
std::string expr_form(const SymExpr& e) {
  switch (e.kind()) {
    case SymKind::Add:
    case SymKind::Mul: {
      std::string out = e.is(SymKind::Add) ? "Add(" : "Mul(";
      for (size_t i = 0; i < e.items().size(); ++i) out += (i ? ", " : "") + expr_form(e.items()[i]);
      return out + ")";
    }
    case SymKind::Pow: return "Pow(" + expr_form(e.base()) + ", " + expr_form(e.exponent()) + ")";
    case SymKind::Func: return std::string(sym_func_name(e.func())) + "(" + expr_form(e.arg()) + ")";
    default: return display_expr(e);
  }
}
// (form X): the text of X and its stored structure.
PyResult<PyValue> head_form(Interp&, const Node&, ValueVec& a) {
  // Returns a pair: the printed text, then the structure from expr_form.
  SymExpr e = TRY(expr_arg(a[0]));
  return new_tuple({new_str_owned(display_expr(e)), new_str_owned(expr_form(e))});
}
PyResult<PyValue> head_expand(Interp&, const Node&, ValueVec& a) {
  std::optional<SymExpr> expanded = sym_expand(TRY(expr_arg(a[0])));
  // nullopt means the expansion would grow too large. That is reported as a runtime Unsupported
  // error, not a tool error.
  if (!expanded) return PyError::unsupported("expand() of an expression that grows too large");
  return expr_to_value(std::move(*expanded));
}
PyResult<PyValue> head_diff(Interp&, const Node&, ValueVec& a) {
  // The second argument is turned into a variable name by value_to_var_name.
  return expr_to_value(derivative(TRY(expr_arg(a[0])), TRY(value_to_var_name(a[1]))));
}
// (subs X DICT): every pair of DICT bound at once.
PyResult<PyValue> head_subs(Interp&, const Node& call, ValueVec& a) {
  if (!a[1].is(Kind::Dict)) return tool_error(call.name + " needs a dict");
  // A shared borrow of the dict's guard is held while its pairs are collected and until the
  // substitution has run.
  SharedBorrow borrow(a[1].as_dict().guard);
  std::vector<SymBinding> bindings = TRY(collect_bindings(a[1].as_dict().items));
  return expr_to_value(sym_subs(TRY(expr_arg(a[0])), bindings));
}
PyResult<PyValue> head_free_symbols(Interp&, const Node& call, ValueVec& a) {
  SymVec symbols;
  // An optional list seeds the result, and collect_free_symbols then adds the symbols of X to it.
  if (a.size() == 2) {
    if (!a[1].is(Kind::List)) return tool_error(call.name + " needs a list of symbols");
    for (const PyValue& v : a[1].as_list().items) symbols.push_back(TRY(expr_arg(v)));
  }
  collect_free_symbols(TRY(expr_arg(a[0])), symbols);
  ValueVec out;
  for (SymExpr& s : symbols) out.push_back(expr_to_value(std::move(s)));
  return new_list(std::move(out));
}
PyResult<PyValue> head_extract_negation(Interp&, const Node&, ValueVec& a) {
  std::optional<SymExpr> b = extract_negation(TRY(expr_arg(a[0])));
  // None when extract_negation returns nothing.
  return b ? expr_to_value(std::move(*b)) : py_none();
}
// (cmp A B): -1, 0 or 1 by the canonical order.
PyResult<PyValue> head_cmp(Interp&, const Node&, ValueVec& a) {
  std::strong_ordering o = expr_cmp(TRY(expr_arg(a[0])), TRY(expr_arg(a[1])));
  // Maps the three-way ordering to a plain int.
  return py_int(o < 0 ? -1 : o > 0 ? 1 : 0);
}
PyResult<PyValue> head_var_name(Interp&, const Node&, ValueVec& a) { return new_str_owned(TRY(value_to_var_name(a[0]))); }

// Returns a pointer into the polynomial held by the argument list.
PyResult<const Poly*> poly_arg(const PyValue& v, std::string_view head) {
  if (!v.is(Kind::Poly)) return tool_error(std::string(head) + " needs a polynomial");
  return &poly_of(v);
}
// (poly (list C0 C1 ...) "x"): the coefficients lowest degree first.
PyResult<PyValue> head_poly(Interp&, const Node& call, ValueVec& a) {
  if (!a[0].is(Kind::List)) return tool_error(call.name + " needs a list of coefficients");
  CoeffList c;
  for (const PyValue& v : a[0].as_list().items) {
    // Each coefficient must convert to an exact fraction; the first one that does not stops the
    // head with a tool error.
    std::optional<mpq_class> q = value_to_fraction(v);
    if (!q) return tool_error(call.name + " needs exact coefficients");
    c.push_back(std::move(*q));
  }
  return new_poly_value(poly_from_coefficients(std::move(c), sym_symbol(TRY(str_arg(a[1], call.name)))));
}
// (poly_sym (list C0 C1 ...) "x"): a polynomial whose coefficients are not all rational,
// as the library function Poly makes it (no rational coefficient list).
PyResult<PyValue> head_poly_sym(Interp&, const Node& call, ValueVec& a) {
  // An empty list is refused here, unlike in poly.
  if (!a[0].is(Kind::List) || a[0].as_list().items.empty()) return tool_error(call.name + " needs a list of coefficients");
  auto c = std::make_shared<SymVec>();
  for (const PyValue& v : a[0].as_list().items) c->push_back(TRY(expr_arg(v)));
  // The rational coefficient list stays empty, and the symbolic coefficients are set instead,
  // shared through a pointer.
  Poly p{{}, sym_symbol(TRY(str_arg(a[1], call.name))), std::move(c)};
  return new_poly_value(std::move(p));
}
// (poly_of X "x"): X as a polynomial in x, or the text of why it is not one.
PyResult<PyValue> head_poly_of(Interp&, const Node& call, ValueVec& a) {
  // When X is not a polynomial, the result is a Str naming which of the two reasons applies, not
  // an error.
  ExprToPoly r = expr_to_poly(TRY(expr_arg(a[0])), sym_symbol(TRY(str_arg(a[1], call.name))));
  if (r.poly) return new_poly_value(std::move(*r.poly));
  return new_str(r.why == NotPoly::NotPolynomial ? "not a polynomial" : "irrational coefficient");
}
PyResult<PyValue> head_coeffs(Interp&, const Node& call, ValueVec& a) {
  // None when poly_coefficients returns no coefficients for that variable.
  std::optional<SymVec> c = poly_coefficients(TRY(expr_arg(a[0])), TRY(str_arg(a[1], call.name)));
  if (!c) return py_none();
  ValueVec out;
  for (SymExpr& e : *c) out.push_back(expr_to_value(std::move(e)));
  return new_list(std::move(out));
}
PyResult<PyValue> head_poly_diff(Interp&, const Node& call, ValueVec& a) {
  return new_poly_value(poly_diff(*TRY(poly_arg(a[0], call.name))));
}
PyResult<PyValue> head_poly_monic(Interp&, const Node& call, ValueVec& a) {
  return new_poly_value(poly_monic(*TRY(poly_arg(a[0], call.name))));
}
PyResult<PyValue> head_poly_degree(Interp&, const Node& call, ValueVec& a) {
  std::optional<int64_t> d = poly_degree(*TRY(poly_arg(a[0], call.name)));
  // A polynomial with no degree reports negative infinity as a float.
  return d ? py_int(*d) : py_float(-std::numeric_limits<double>::infinity());
}
// (poly_eval P X): exact at a number that is not a Float, in doubles otherwise.
PyResult<PyValue> head_poly_eval(Interp&, const Node& call, ValueVec& a) {
  const Poly* p = TRY(poly_arg(a[0], call.name));
  // The exact path needs the argument to convert to a Rational and not be a Float. A fraction 1/2
  // is therefore evaluated exactly, while the float 0.5 goes through doubles.
  std::optional<SymExpr> x = value_to_rational(a[1]);
  if (x && x->is(SymKind::Rational) && !a[1].is(Kind::Float)) {
    return expr_to_value(sym_rational(poly_eval_exact(p->coefficients, x->rational())));
  }
  return py_float(poly_eval_float(p->coefficients, TRY(value_to_float(a[1]))));
}

// (parse_expression TEXT): the expression a person's typed text reads as.
PyResult<PyValue> head_parse_expression(Interp&, const Node& call, ValueVec& a) {
  // The text is parsed as typed input, and a parse failure propagates as the parser's error.
  return expr_to_value(TRY(parse_expression(TRY(str_arg(a[0], call.name)))));
}
// (sympy "NAME" ARGS...): the symbolic library's function NAME.
PyResult<PyValue> head_sympy(Interp&, const Node& call, ValueVec& a) {
  // The first argument names the function, and the remaining evaluated arguments are passed on as
  // a span.
  return sym_call(TRY(str_arg(a[0], call.name)), std::span<const PyValue>(a).subspan(1));
}

// Upper arity bound for heads that take any number of arguments. A call with more than 255
// arguments is still refused, and arity messages read "N or more" for these heads.
constexpr uint8_t MANY = UINT8_MAX;

// Sorted by name: one line per head.
constexpr Head HEADS[] = {
    {"S", 1, 1, false, head_S},
    {"abs", 1, 1, false, head_abs},
    {"add", 2, 2, false, head_add},
    {"budget", 2, 2, true, head_budget},
    {"cmp", 2, 2, false, head_cmp},
    {"coeffs", 2, 2, false, head_coeffs},
    {"complex", 2, 2, false, head_complex},
    {"contains", 2, 2, false, head_contains},
    {"dict", 0, MANY, false, head_dict},
    {"diff", 2, 2, false, head_diff},
    {"eq", 2, 2, false, head_eq},
    {"expand", 1, 1, false, head_expand},
    {"extract_negation", 1, 1, false, head_extract_negation},
    {"float", 1, 1, false, head_float},
    {"floordiv", 2, 2, false, head_floordiv},
    {"form", 1, 1, false, head_form},
    {"format", 2, 2, false, head_format},
    {"fraction", 2, 2, false, head_fraction},
    {"free_symbols", 1, 2, false, head_free_symbols},
    {"func", 2, 2, false, head_func},
    {"ge", 2, 2, false, head_ge},
    {"gt", 2, 2, false, head_gt},
    {"iadd", 2, 2, true, head_iadd},
    {"int", 1, 1, false, head_int},
    {"json", 1, 1, false, head_json},
    {"le", 2, 2, false, head_le},
    {"len", 1, 1, false, head_len},
    {"let", 2, 2, true, head_let},
    {"list", 0, MANY, false, head_list},
    {"lt", 2, 2, false, head_lt},
    {"make_product", 0, MANY, false, head_make_product},
    {"make_sum", 0, MANY, false, head_make_sum},
    {"math", 2, 2, false, head_math},
    {"max", 1, 2, false, head_max},
    {"method", 2, MANY, false, head_method},
    {"min", 1, 2, false, head_min},
    {"mod", 2, 2, false, head_mod},
    {"mpf", 1, 1, false, head_mpf},
    {"mul", 2, 2, false, head_mul},
    {"ne", 2, 2, false, head_ne},
    {"neg", 1, 1, false, head_neg},
    {"parse_expression", 1, 1, false, head_parse_expression},
    {"poly", 2, 2, false, head_poly},
    {"poly_degree", 1, 1, false, head_poly_degree},
    {"poly_diff", 1, 1, false, head_poly_diff},
    {"poly_eval", 2, 2, false, head_poly_eval},
    {"poly_monic", 1, 1, false, head_poly_monic},
    {"poly_of", 2, 2, false, head_poly_of},
    {"poly_sym", 2, 2, false, head_poly_sym},
    {"pow", 2, 2, false, head_pow},
    {"re_compile", 2, 2, false, head_re_compile},
    {"re_search", 4, 4, false, head_re_search},
    {"re_split", 3, 3, false, head_re_split},
    {"re_sub", 3, 4, false, head_re_sub},
    {"repr", 1, 1, false, head_repr},
    {"set", 0, MANY, false, head_set},
    {"setitem", 3, 3, false, head_setitem},
    {"sort", 1, 1, false, head_sort},
    {"str", 1, 1, false, head_str},
    {"sub", 2, 2, false, head_sub},
    {"subs", 2, 2, false, head_subs},
    {"subscript", 2, 2, false, head_subscript},
    {"sym", 1, 1, false, head_sym},
    {"sym_const", 1, 1, false, head_sym_const},
    {"sympy", 1, MANY, false, head_sympy},
    {"truediv", 2, 2, false, head_truediv},
    {"truthy", 1, 1, false, head_truthy},
    {"tuple", 0, MANY, false, head_tuple},
    {"var_name", 1, 1, false, head_var_name},
    {"zip", 2, 2, false, head_zip},
};

// find_head's binary search depends on this order, so a new head must go in its sorted place.
static_assert(std::ranges::is_sorted(HEADS, {}, &Head::name), "HEADS must stay sorted by name");

// Binary search over the sorted table; returns nullptr when no head has exactly this name.
const Head* find_head(std::string_view name) {
  auto it = std::ranges::lower_bound(HEADS, name, {}, &Head::name);
  return it != std::end(HEADS) && it->name == name ? it : nullptr;
}

// A literal yields its stored value and a name its newest binding. A call first has its head
// looked up and its argument count checked, with messages such as "re_sub takes 3 to 4 arguments"
// or "dict takes 0 or more arguments". Plain heads then get their arguments evaluated left to
// right, and the first error ends the line. Special heads get an empty list and evaluate what they
// need themselves.
PyResult<PyValue> Interp::eval(const Node& n) {
  switch (n.type) {
    case Node::Type::Literal: return n.literal;
    case Node::Type::Name: return lookup(n.name);
    case Node::Type::Call: break;
  }
  const Head* head = find_head(n.name);
  if (!head) return tool_error("unknown head " + n.name);
  if (n.args.size() < head->min_args || n.args.size() > head->max_args) {
    std::string want = head->min_args == head->max_args ? i64_to_text(head->min_args)
                       : head->max_args == MANY         ? i64_to_text(head->min_args) + " or more"
                                                        : i64_to_text(head->min_args) + " to " +
                                                              i64_to_text(head->max_args);
    return tool_error(n.name + " takes " + want + " arguments");
  }
  ValueVec args;
  if (!head->special) {
    args.reserve(n.args.size());
    for (const Node& a : n.args) args.push_back(TRY(eval(a)));
  }
  return head->fn(*this, n, args);
}

// Tool errors print as !Tool: with the marker byte removed. Runtime errors print ! and the kind's
// name. An Index error adds its index instead of a message, and other kinds add their message only
// when it is present and non-empty.
std::string error_line(const PyError& e) {
  if (is_tool_error(e)) return "!Tool: " + e.message.substr(1);
  std::string out = "!";
  out += error_kind_name(e.kind);
  if (e.kind == ErrorKind::Index) return out + ": " + i64_to_text(e.index);
  if (e.has_message() && !e.message.empty()) out += ": " + e.message;
  return out;
}

// Each line gets a fresh Interp, so no binding carries over to the next line. Forms run in order,
// and the last one's value is the line's result; an error in any form ends the line with that
// error.
PyResult<PyValue> eval_line(std::string_view line) {
  std::vector<Node> nodes = TRY(Reader(line).read_all());
  Interp in;
  PyValue last;
  for (const Node& n : nodes) last = TRY(in.eval(n));
  return last;
}

}  // namespace

// Only InternalError is caught; other exceptions pass through. *internal is set to true on that
// path and left untouched otherwise, so the caller must start it false; a null pointer skips it.
std::string guarded_line(const std::function<std::string()>& eval, bool* internal) {
  try {
    return eval();
  } catch (const InternalError& e) {
    budget_end_stretch();  // a stretch the exception cut short must not limit later lines
    if (internal) *internal = true;
    return std::string("!Internal: ") + e.what();
  }
}

// A line of only blanks gives an empty string without being read. Otherwise the result is the repr
// of the last value, and a repr that fails is shown as an error line like any other.
std::string rt_eval_line(std::string_view line, bool* internal) {
  if (line.find_first_not_of(" \t\r\n") == std::string_view::npos) return {};
  return guarded_line(
      [line] {
        PyResult<PyValue> r = eval_line(line);
        if (r.is_error()) return error_line(r.error());
        PyResult<std::string> shown = repr_checked(r.value());
        if (shown.is_error()) return error_line(shown.error());
        return shown.release_value();
      },
      internal);
}

// A trailing CR is dropped, and a blank line or one whose first non-blank character is # gives
// nullopt. The line is split at the first " -> " outside a quoted string; inside a string a
// backslash skips the next character, so an escaped quote does not end it. For example, (str "a ->
// b") -> 'a -> b' splits at the second arrow. A line with no separator comes back whole, with an
// empty expectation and the third field set to true.
std::optional<RtEvalCase> split_table_line(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos || line[first] == '#') return std::nullopt;
  bool in_string = false;
  for (size_t i = 0; i < line.size(); ++i) {
    char c = line[i];
    if (in_string) {
      if (c == '\\') ++i;
      else if (c == '"') in_string = false;
    } else if (c == '"') {
      in_string = true;
    } else if (line.substr(i, 4) == " -> ") {
      return RtEvalCase{line.substr(0, i), line.substr(i + 4)};
    }
  }
  return RtEvalCase{line, {}, true};
}

}  // namespace veltra
