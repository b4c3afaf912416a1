/*
 * Shared helpers that the procedure bodies call on their way from raw inputs to a finished result.
 * A body first refuses bad inputs through the require_* validators, which raise a value error
 * naming the whole group of inputs. It then computes with the formula helpers, which chain the
 * runtime's arithmetic through TRY so the first error stops the computation. It ends in
 * finish_outputs, which rounds every value to 12 significant digits. The rectifier circuit names
 * live in one tuple per thread, built on first read and released at thread exit.
 */
#include "procedures/common.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

#include "num/num.h"
#include "py/builtins.h"
#include "py/convert.h"
#include "py/methods.h"
#include "py/text.h"
#include "pyfmt/format.h"
#include "pymath/math.h"

namespace veltra {

// Both wrappers go through math_call by name, so any domain or overflow error is the one that call
// returns.
PyResult<PyValue> sqrt_(const PyValue& x) { return math_call("sqrt", x); }
PyResult<PyValue> math(std::string_view name, const PyValue& x) { return math_call(name, x); }

// Only a Float that is infinite or NaN becomes an overflow error. Ints, BigInts and every other
// kind pass through unchanged.
PyResult<PyValue> in_range(const PyValue& x) {
  if (x.is(Kind::Float) && !std::isfinite(x.as_float())) return PyError::overflow();
  return x;
}

// ---------------------------------------------------------------------------
// Validators

PyResult<void> require(bool condition, std::string_view message) {
  // The message is copied into the error, so the caller's view need not outlive the call.
  if (!condition) return PyError::value(std::string(message));
  return {};
}

// Truth is judged by value_truthy, and the message is turned into text with value_to_str, so any
// value can serve as the condition or the message.
PyResult<void> require(const PyValue& condition, const PyValue& message) {
  if (!value_truthy(condition)) return PyError::value(value_to_str(message));
  return {};
}

namespace {

// Positive requires > 0, NonNegative requires >= 0, and Finite checks only kind and finiteness.
enum class Bound : uint8_t { Positive, NonNegative, Finite };

// A number that is no Bool and is finite, then (by the bound) > 0 or >= 0. The parts are
// tested left to right and the first false one decides; the comparisons are counted.
PyResult<bool> passes(const PyValue& v, Bound bound) {
  Kind k = v.kind();
  // Any kind other than these four numeric ones fails here, for example Str, None or a List.
  if (k != Kind::Bool && k != Kind::Int && k != Kind::BigInt && k != Kind::Float) return false;
  // A Bool fails even though the line above admits its kind.
  if (k == Kind::Bool) return false;
  if (k == Kind::Float) {
    // An infinite or NaN Float fails before any comparison with zero is made.
    if (!std::isfinite(v.as_float())) return false;
  } else if (k == Kind::BigInt) {
    // A BigInt beyond the double range is the runtime's Overflow, passed on unchanged.
    PyValue finite = TRY(math_call("isfinite", v));
    // A BigInt fails only when isfinite reports it as not finite.
    if (!value_truthy(finite)) return false;
  }
  // With Positive, 0 and 0.0 fail and only values above zero pass. With NonNegative, 0.0 passes
  // and −1e-300 fails.
  switch (bound) {
    case Bound::Positive:
      return value_less(py_int(0), v);
    case Bound::NonNegative:
      return value_less_equal(py_int(0), v);
    case Bound::Finite:
      return true;
  }
  // This is reached only by a Bound value outside the three listed ones.
  return true;
}

// The group's names are joined with a fixed suffix, for example "Rn, Rp and CL must be a positive
// number". Finite ignores the names and uses one fixed message.
std::string bound_message(std::string_view names, Bound bound) {
  switch (bound) {
    case Bound::Positive:
      return std::string(names).append(" must be a positive number");
    case Bound::NonNegative:
      return std::string(names).append(" must be zero or positive");
    case Bound::Finite:
      break;
  }
  // require_finite passes empty names, which is why this message mentions no names.
  return "every input must be a finite number";
}

// The check stops at the first failing value. The error names the whole group, not the value that
// failed. An error raised inside passes, such as a BigInt overflow, is returned as it is instead
// of the bound message.
PyResult<void> check_all(std::string_view names, std::initializer_list<PyValue> values, Bound bound) {
  for (const PyValue& v : values) {
    if (!TRY(passes(v, bound))) return PyError::value(bound_message(names, bound));
  }
  return {};
}

// A List is walked through a live cursor, any other iterable through a snapshot of its items.
PyResult<void> check_all(std::string_view names, const PyValue& values, Bound bound) {
  // A values argument that cannot be iterated returns value_iter's error before any value is
  // checked.
  ValueIter it = TRY(value_iter(values));
  while (std::optional<PyValue> v = iter_next(it)) {
    if (!TRY(passes(*v, bound))) return PyError::value(bound_message(names, bound));
  }
  return {};
}

}  // namespace

PyResult<void> require_positive(std::string_view names, std::initializer_list<PyValue> values) {
  return check_all(names, values, Bound::Positive);
}
PyResult<void> require_positive(std::string_view names, const PyValue& values) {
  return check_all(names, values, Bound::Positive);
}
PyResult<void> require_non_negative(std::string_view names, std::initializer_list<PyValue> values) {
  return check_all(names, values, Bound::NonNegative);
}
PyResult<void> require_non_negative(std::string_view names, const PyValue& values) {
  return check_all(names, values, Bound::NonNegative);
}
PyResult<void> require_finite(std::initializer_list<PyValue> values) { return check_all({}, values, Bound::Finite); }
PyResult<void> require_finite(const PyValue& values) { return check_all({}, values, Bound::Finite); }

// A failing beta yields "beta must be a positive number".
PyResult<void> require_positive_beta(const PyValue& beta) { return require_positive("beta", {beta}); }

// The 0.2 V limit is inclusive: VCE = 0.2 passes and 0.19 is refused. A comparison error, for
// example from a Str VCE, is returned as it is.
PyResult<void> require_active_region(const PyValue& VCE) {
  bool active = TRY(value_less_equal(py_float(0.2), VCE));
  return require(active,
                 "the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not apply");
}

// Bool counts as an integer kind here, unlike in passes, so True meets require_whole_number
// whenever low <= 1 <= high.
bool is_integer_kind(const PyValue& v) { return v.is(Kind::Int) || v.is(Kind::BigInt) || v.is(Kind::Bool); }

// The checks short-circuit, so the bounds are compared only for integer kinds. For example, with
// low 1 and high 32, n = 8 passes, while 0 and 8.0 are both refused with the caller's message.
PyResult<void> require_whole_number(const PyValue& n, int64_t low, int64_t high, std::string_view message) {
  bool ok = is_integer_kind(n);
  if (ok) ok = TRY(le(py_int(low), n));
  if (ok) ok = TRY(le(n, py_int(high)));
  return require(ok, message);
}

// ---------------------------------------------------------------------------
// Output finishing

namespace {

// The nearest double to x's 12-significant-digit decimal form, as float(format(x, '.12g'))
// gives it; the final + 0.0 is the counted addition a script would make.
PyResult<PyValue> round_float(double x) {
  // format_significant renders x to 12 significant digits. For example, 0.30000000000000004
  // becomes "0.3" and reads back as 0.3.
  std::string text = format_significant(x, 12);
  double rounded = 0.0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), rounded);
  // The whole text must parse as a double, with no characters left over.
  if (ec != std::errc() || end != text.data() + text.size()) internal_error("a rounded float reads back");
  return value_add(py_float(rounded), py_float(0.0));
}

}  // namespace

// Bool, Str, None, Int and BigInt come back unchanged, so an Int output is never turned into a
// Float.
PyResult<PyValue> round12(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool:
    case Kind::Str:
    case Kind::None:
    case Kind::Int:
    case Kind::BigInt:
      return v;
    case Kind::Float: {
      double x = v.as_float();
      // This test also catches −0.0, since it compares equal to 0.0, so both signs of zero come
      // back as 0.0.
      if (x == 0.0) return py_float(0.0);
      // Infinite and NaN Floats come back as they are, without formatting.
      if (!std::isfinite(x)) return v;
      return round_float(x);
    }
    // Items are rounded recursively, one at a time. A Tuple comes back as a new List, and the
    // first item's error stops the walk.
    case Kind::List:
    case Kind::Tuple: {
      ValueIter it = TRY(value_iter(v));
      ValueVec out;
      while (std::optional<PyValue> item = iter_next(it)) out.push_back(TRY(round12(*item)));
      return new_list(std::move(out));
    }
    default:
      break;
  }
  // Other numbers (Complex, Fraction, Mpf, ...) and anything else take the script's path.
  if (values_equal(v, py_int(0))) return py_float(0.0);
  // If isfinite or the formatting refuses this kind, that error is returned.
  PyValue finite = TRY(math_call("isfinite", v));
  if (!value_truthy(finite)) return v;
  std::string text = TRY(format_value(v, ".12g"));
  PyValue back = TRY(builtin_float(new_str_owned(std::move(text))));
  return value_add(back, py_float(0.0));
}

// Keys are kept as they are and in their order. Each value is rounded by round12, and a new Dict
// is returned while the input Dict is left unchanged.
PyResult<PyValue> finish_outputs(const PyValue& outputs) {
  if (!outputs.is(Kind::Dict)) {
    // Not a Dict: the error is the one its items() call gives.
    TRY(call_method(outputs, "items", {}));
    return PyError::type("finish_outputs takes a dict");
  }
  DictObj& dict = outputs.as_dict();
  // A shared borrow of the Dict's guard is held for the whole walk over its items.
  SharedBorrow borrow(dict.guard);
  PairVec finished;
  finished.reserve(dict.items.size());
  // The first value whose rounding fails stops the walk and returns that error.
  for (const auto& [key, value] : dict.items) finished.emplace_back(key, TRY(round12(value)));
  return new_dict(std::move(finished));
}

// Each symbol becomes a new Str key, and the pairs keep the order in which they are listed.
PyResult<PyValue> finish_outputs(std::initializer_list<std::pair<std::string_view, PyValue>> outputs) {
  PairVec finished;
  finished.reserve(outputs.size());
  for (const auto& [symbol, value] : outputs) finished.emplace_back(new_str(symbol), TRY(round12(value)));
  return new_dict(std::move(finished));
}

// ---------------------------------------------------------------------------
// Constants

namespace {

// The per-thread cell of RECTIFIER_CIRCUITS. The state lives in trivially destructible
// storage so that a read during the thread's teardown is caught, not undefined.
enum : uint8_t { CELL_UNBUILT = 0, CELL_ALIVE = 1, CELL_DESTROYED = 2 };
// The state and the raw pointer are plain types, so reading them stays defined even after the
// release object below has run.
thread_local uint8_t rectifier_state = CELL_UNBUILT;
thread_local HeapObject* rectifier_tuple = nullptr;

struct RectifierCellRelease {
  // The state is marked destroyed before the reference is dropped. A later read then hits
  // internal_error instead of using a freed tuple.
  ~RectifierCellRelease() {
    rectifier_state = CELL_DESTROYED;
    if (rectifier_tuple != nullptr && --rectifier_tuple->refs == 0) release_heap_object(rectifier_tuple);
    rectifier_tuple = nullptr;
  }
};

void init_rectifier_circuits() {
  // A read after teardown stops with internal_error. A cell that is already alive returns at once.
  if (rectifier_state == CELL_DESTROYED) internal_error("a per-thread constant read after its thread ended");
  if (rectifier_state != CELL_UNBUILT) return;
  // Registers the release with this thread's exit.
  static thread_local RectifierCellRelease release;
  (void)release;
  // The tuple holds three entries in a fixed order: half-wave, bridge and center-tapped.
  PyValue tuple = new_tuple({new_str("half-wave"), new_str("bridge"), new_str("center-tapped")});
  rectifier_tuple = tuple.heap();
  // The local tuple value drops its own reference when this function returns. This extra reference
  // keeps the object alive for the thread's lifetime.
  ++rectifier_tuple->refs;  // the cell's own reference
  rectifier_state = CELL_ALIVE;
}

}  // namespace

// Every call on one thread returns the same tuple object.
PyValue rectifier_circuits() {
  if (rectifier_state != CELL_ALIVE) [[unlikely]]
    init_rectifier_circuits();
  // Each returned value gets its own reference before adopt, so releasing it never takes the
  // cell's reference.
  ++rectifier_tuple->refs;
  return PyValue::adopt(rectifier_tuple);
}

// ---------------------------------------------------------------------------
// Shared formula helpers

namespace {

// An x of zero returns div's error, and the sum is built with value_iadd.
PyResult<PyValue> add_reciprocal(const PyValue& total, const PyValue& x) {
  PyValue reciprocal = TRY(div(fl(1.0), x));
  return value_iadd(total, reciprocal);
}

}  // namespace

// The result is 1/(Σ 1/x), with no check of sign or kind. For example, 100 and 100 give 0.01 +
// 0.01 = 0.02, so the result is 50. An empty list leaves the total at 0.0 and returns whatever div
// gives for 1/0.0.
PyResult<PyValue> parallel_combination(std::initializer_list<PyValue> values) {
  PyValue total = fl(0.0);
  for (const PyValue& x : values) total = TRY(add_reciprocal(total, x));
  return div(fl(1.0), total);
}

// This version computes the same as the list form, but walks any iterable through value_iter. An
// object that cannot be iterated returns that error.
PyResult<PyValue> parallel_combination(const PyValue& values) {
  PyValue total = fl(0.0);
  ValueIter it = TRY(value_iter(values));
  while (std::optional<PyValue> x = iter_next(it)) total = TRY(add_reciprocal(total, *x));
  return div(fl(1.0), total);
}

// Only a Str whose text matches exactly passes, so the match is case-sensitive and a non-Str never
// matches.
bool is_text(const PyValue& v, std::string_view text) { return v.is(Kind::Str) && v.as_str() == text; }

// An empty choices span always yields false.
bool is_one_of(const PyValue& v, std::span<const std::string_view> choices) {
  return std::ranges::any_of(choices, [&](std::string_view choice) { return is_text(v, choice); });
}

// The result is 1/(2π·sqrt(P)), and an infinite P is refused as overflow before the square root.
// For example, P = 1e-3 · 1e-9 = 1e-12 gives sqrt 1e-6 and about 159155 Hz.
PyResult<PyValue> natural_frequency(const PyValue& P) {
  return div(fl(1.0), TRY(mul(two_pi(), TRY(sqrt_(TRY(in_range(P)))))));
}

// The result is 1/(2π·R·C), and the product is checked for overflow before the division. For
// example, R = 1000 and C = 1e-6 give about 159.15 Hz.
PyResult<PyValue> pole_frequency(const PyValue& R, const PyValue& C) {
  return div(fl(1.0), TRY(in_range(TRY(mul(TRY(mul(two_pi(), R)), C)))));
}

// The result is Av·Rin/(Rin + Rsig), with an overflowing denominator refused. For example, Av =
// −100, Rin = 9 kΩ and Rsig = 1 kΩ give −90.
PyResult<PyValue> source_gain(const PyValue& Av, const PyValue& Rin, const PyValue& Rsig) {
  return div(TRY(mul(Av, Rin)), TRY(in_range(TRY(add(Rin, Rsig)))));
}

// This calls the object's append method by name with the single item and returns whatever that
// method returns.
PyResult<PyValue> append(const PyValue& list, const PyValue& item) {
  return call_method(list, "append", std::span<const PyValue>(&item, 1));
}

// The result is k_b·T/q_e. For example, T = 300 gives about 0.02585 V.
PyResult<PyValue> kt_over_q(const PyValue& T) { return div(TRY(mul(k_b(), T)), q_e()); }

// IC, beta and VT are checked for positivity first. Then gm = IC/VT and r_pi = beta/gm. For
// example, IC = 1 mA, VT = 25 mV and beta = 100 give gm = 0.04 S and r_pi = 2500 Ω.
PyResult<GmRpi> bjt_gm_rpi(const PyValue& IC, const PyValue& beta, const PyValue& VT) {
  TRY(require_positive("IC, beta and VT", {IC, beta, VT}));
  PyValue gm = TRY(div(IC, VT));
  PyValue r_pi = TRY(div(beta, gm));
  return GmRpi{std::move(gm), std::move(r_pi)};
}

// The magnitude is taken first, so the sign of x is lost: −10 and 10 both give 20. A zero x
// returns log10's error.
PyResult<PyValue> db20(const PyValue& x) {
  PyValue magnitude = TRY(builtin_abs(x));
  PyValue log = TRY(math_call("log10", magnitude));
  return mul(fl(20.0), log);
}

// The digits run from bit n−1 down to bit 0, so exactly n digits are written. Bits of code at or
// above 2^n are dropped, and an n of 0 or less gives an empty string. For example, code 5 with n =
// 4 gives "0101".
PyResult<PyValue> binary_digits(const PyValue& code, const PyValue& n) {
  std::string s;
  PyValue i = TRY(sub(n, py_int(1)));
  while (TRY(le(py_int(0), i))) {
    PyValue place = TRY(pow_(py_int(2), i));
    // Each bit is (code // 2^i) % 2, using the runtime's floor division and modulo.
    PyValue bit = TRY(value_modulo(TRY(value_floor_divide(code, place)), py_int(2)));
    TRY(budget_count());  // the script's s = s + digit
    s.push_back(values_equal(bit, py_int(1)) ? '1' : '0');
    i = TRY(sub(i, py_int(1)));
  }
  return new_str_owned(std::move(s));
}

}  // namespace veltra
