// What every procedure body of the shipped model shares: the input validators, output
// finishing, the per-thread constants, the small formula helpers and short names for the
// runtime's operators, so that a body reads like its formulas.
//
// A body takes its inputs as runtime values in declared order and returns its outputs Dict
// through finish_outputs, or the first error unchanged:
//
//   PyResult<PyValue> elx_555_monostable(const PyValue& R, const PyValue& C) {
//     TRY(require_positive("R and C", {R, C}));
//     PyValue T = TRY(mul(TRY(mul(ln3(), R)), C));
//     return finish_outputs({{"T", T}});
//   }
//
// Only a Value error reaches the user (as the run's input error); every other error kind
// ends the run without an answer.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <utility>

#include "py/arith.h"
#include "py/compare.h"
#include "py/value.h"

namespace veltra {

// ---------------------------------------------------------------------------
// The runtime's operators under short names. All but pow_ and neg count against the
// per-thread work budget, exactly as the operators of a script would.

inline PyResult<PyValue> add(const PyValue& a, const PyValue& b) { return value_add(a, b); }
inline PyResult<PyValue> sub(const PyValue& a, const PyValue& b) { return value_subtract(a, b); }
inline PyResult<PyValue> mul(const PyValue& a, const PyValue& b) { return value_multiply(a, b); }
inline PyResult<PyValue> div(const PyValue& a, const PyValue& b) { return value_true_divide(a, b); }
inline PyResult<PyValue> pow_(const PyValue& a, const PyValue& b) { return value_power(a, b); }
inline PyResult<PyValue> neg(const PyValue& a) { return value_negate(a); }
inline PyResult<bool> lt(const PyValue& a, const PyValue& b) { return value_less(a, b); }
inline PyResult<bool> le(const PyValue& a, const PyValue& b) { return value_less_equal(a, b); }
// a > b and a >= b, written as the runtime evaluates them: b < a, b <= a.
inline PyResult<bool> gt(const PyValue& a, const PyValue& b) { return value_less(b, a); }
inline PyResult<bool> ge(const PyValue& a, const PyValue& b) { return value_less_equal(b, a); }

// A Float literal of a body (1.0, 2.0, ...).
inline PyValue fl(double x) { return py_float(x); }

// x itself while it is finite; an intermediate that overflowed gives the runtime's Overflow
// error, which the wrapper answers as out of range. For the places where a later division
// would turn the infinity into a plausible-looking 0.0 (f = 1/(2 pi sqrt(L C)) with huge L C).
PyResult<PyValue> in_range(const PyValue& x);

// The maths functions a body calls by name: sqrt, log10, exp, ...
PyResult<PyValue> sqrt_(const PyValue& x);
PyResult<PyValue> math(std::string_view name, const PyValue& x);

// ---------------------------------------------------------------------------
// Validators: each refuses with a Value error whose message the user sees, or passes.

// Fails with `message` when the condition is false.
PyResult<void> require(bool condition, std::string_view message);
// The general form: the condition by the runtime's truth rules, the message by str().
PyResult<void> require(const PyValue& condition, const PyValue& message);

// Every value a number (not a Bool), finite and > 0; else "{names} must be a positive number".
// `names` lists the inputs under test in tuple order: "RA, RB and C".
PyResult<void> require_positive(std::string_view names, std::initializer_list<PyValue> values);
// The same over any iterable value (a List walked live, a Tuple, ...).
PyResult<void> require_positive(std::string_view names, const PyValue& values);

// Every value a number (not a Bool), finite and >= 0; else "{names} must be zero or positive".
PyResult<void> require_non_negative(std::string_view names, std::initializer_list<PyValue> values);
PyResult<void> require_non_negative(std::string_view names, const PyValue& values);

// Every value a number (not a Bool) and finite; else "every input must be a finite number".
PyResult<void> require_finite(std::initializer_list<PyValue> values);
PyResult<void> require_finite(const PyValue& values);

// require_positive("beta", {beta}).
PyResult<void> require_positive_beta(const PyValue& beta);

// 0.2 <= VCE; else the saturated-transistor message.
PyResult<void> require_active_region(const PyValue& VCE);

// The runtime's == of the value against a Str: only a Str of exactly that text, letter case
// included, is equal. Not a counted operation.
bool is_text(const PyValue& v, std::string_view text);
// is_text for any of the choices.
bool is_one_of(const PyValue& v, std::span<const std::string_view> choices);

// An integer of the runtime: Int, BigInt or Bool (a Bool counts, as in a script's isinstance).
bool is_integer_kind(const PyValue& v);

// n an integer of the runtime and low <= n <= high, the parts tested left to right as a
// script's chained condition (the comparisons counted); else the Value error `message`.
PyResult<void> require_whole_number(const PyValue& n, int64_t low, int64_t high, std::string_view message);

// ---------------------------------------------------------------------------
// Output finishing

// A Float (or other non-integer number) rounded to 12 significant digits; -0.0 becomes 0.0,
// NaN and the infinities stay; Bool, Str, None, Int and BigInt unchanged; a List or Tuple
// becomes a List of its rounded elements.
PyResult<PyValue> round12(const PyValue& v);

// A new Dict with the same keys in the same order and every value through round12.
PyResult<PyValue> finish_outputs(const PyValue& outputs);
// Builds the outputs Dict from (symbol, value) pairs in declared order, then finishes it.
PyResult<PyValue> finish_outputs(std::initializer_list<std::pair<std::string_view, PyValue>> outputs);

// ---------------------------------------------------------------------------
// Constants. The Floats cost nothing to build; RECTIFIER_CIRCUITS is a Tuple held in a
// per-thread cell, built on the first read in a thread and released at the thread's exit,
// because runtime values never cross threads.

inline constexpr double LN2 = 0.6931471805599453;
inline constexpr double LN3 = 1.0986122886681098;
inline constexpr double TWO_PI = 6.283185307179586;
inline constexpr double K_B = 1.380649e-23;
inline constexpr double Q_E = 1.602176634e-19;
inline constexpr double EPS0 = 8.8541878128e-12;
inline constexpr double ZERO_CELSIUS = 273.15;

inline PyValue ln2() { return py_float(LN2); }
inline PyValue ln3() { return py_float(LN3); }
inline PyValue two_pi() { return py_float(TWO_PI); }
inline PyValue k_b() { return py_float(K_B); }
inline PyValue q_e() { return py_float(Q_E); }
inline PyValue eps0() { return py_float(EPS0); }
inline PyValue zero_celsius() { return py_float(ZERO_CELSIUS); }
// The Tuple ("half-wave", "bridge", "center-tapped"); the same object on every read in a thread.
PyValue rectifier_circuits();

// ---------------------------------------------------------------------------
// Shared formula helpers

// 1.0 / (sum of 1.0 / x); a zero element, no elements or reciprocals cancelling to 0.0
// give the runtime's ZeroDivision error.
PyResult<PyValue> parallel_combination(std::initializer_list<PyValue> values);
PyResult<PyValue> parallel_combination(const PyValue& values);

// (K_B * T) / Q_E: the thermal voltage in volts at T kelvin.
PyResult<PyValue> kt_over_q(const PyValue& T);

// gm = IC / VT and r_pi = beta / gm, after require_positive("IC, beta and VT", ...).
struct GmRpi {
  PyValue gm;
  PyValue r_pi;
};
PyResult<GmRpi> bjt_gm_rpi(const PyValue& IC, const PyValue& beta, const PyValue& VT);

// 1.0 / (TWO_PI * sqrt(P)), in that order, P the product of the reactive parts (L C, or
// R1 R2 C1 C2). A P that underflows to 0 leaves a zero divisor, and the runtime's ZeroDivision
// error is the result; one that overflowed is out of range rather than a frequency of 0 Hz.
PyResult<PyValue> natural_frequency(const PyValue& P);

// 1.0 / ((TWO_PI * R) * C), in that order. A denominator that overflowed would give a pole of
// 0 Hz; it ends the run as out of range instead.
PyResult<PyValue> pole_frequency(const PyValue& R, const PyValue& C);

// Gv = (Av * Rin) / (Rin + Rsig): an amplifier's gain Av seen from the source voltage, through
// the divider of the source resistance and the input resistance. A divisor that overflowed
// would give a false gain of 0; it ends the run as out of range instead.
PyResult<PyValue> source_gain(const PyValue& Av, const PyValue& Rin, const PyValue& Rsig);

// list.append(item), as a script calls it.
PyResult<PyValue> append(const PyValue& list, const PyValue& item);

// 20.0 * log10(abs(x)); x == 0 gives the Value error "math domain error".
PyResult<PyValue> db20(const PyValue& x);

// The n lowest bits of code as a Str of "0"/"1", most significant first; n <= 0 gives "".
PyResult<PyValue> binary_digits(const PyValue& code, const PyValue& n);

}  // namespace veltra
