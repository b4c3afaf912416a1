// Active filters: Sallen-Key and multiple-feedback sections, the first-order inverting
// low-pass, and the Butterworth and Chebyshev approximations a design starts from.

#include "procedures/bodies.h"
#include "procedures/common.h"
#include "py/builtins.h"
#include "py/convert.h"

namespace veltra {
namespace {

// The filter approximations write pi as a literal, not the per-thread TWO_PI.
constexpr double PI = 3.141592653589793;

constexpr std::string_view UNSTABLE = "the gain K makes the filter unstable (the s coefficient is not positive)";

// The coefficient B of s in a Sallen-Key denominator must be above zero; a NaN one (opposite
// infinities) fails the test as unstable. An infinite one would turn Q = sqrt(P) / B into a
// plausible 0.0: out of range.
PyResult<void> require_stable(const PyValue& B) {
  TRY(require(TRY(lt(py_int(0), B)), UNSTABLE));
  TRY(in_range(B));
  return {};
}

// The angle of the k-th pole pair of an order-n approximation: ((2 k - 1) pi) / (2 n), the
// products 2 k and 2 n exact integers until pi enters.
PyResult<PyValue> pole_angle(const PyValue& k, const PyValue& n) {
  PyValue numerator = TRY(mul(TRY(sub(TRY(mul(py_int(2), k)), py_int(1))), fl(PI)));
  return div(numerator, TRY(mul(py_int(2), n)));
}

// 10.0 ** (dB / 10.0) - 1.0: a decibel figure as a power ratio less one.
PyResult<PyValue> power_ratio_less_one(const PyValue& dB) {
  return sub(TRY(pow_(fl(10.0), TRY(div(dB, fl(10.0))))), fl(1.0));
}

}  // namespace

// w0 = 1/sqrt(R1 R2 C1 C2); Q = sqrt(R1 R2 C1 C2)/(R1 C2 + R2 C2 + R1 C1 (1 - K)).
PyResult<PyValue> elx_sallen_key_lowpass(const PyValue& R1, const PyValue& R2, const PyValue& C1, const PyValue& C2,
                                         const PyValue& K) {
  TRY(require_positive("R1, R2, C1, C2 and K", {R1, R2, C1, C2, K}));
  PyValue P = TRY(mul(TRY(mul(TRY(mul(R1, R2)), C1)), C2));
  PyValue series = TRY(add(TRY(mul(R1, C2)), TRY(mul(R2, C2))));
  PyValue B = TRY(add(series, TRY(mul(TRY(mul(R1, C1)), TRY(sub(fl(1.0), K))))));
  TRY(require_stable(B));
  PyValue f0 = TRY(natural_frequency(P));
  PyValue Q = TRY(div(TRY(sqrt_(P)), B));
  // K times sqrt(P) over B, not K times the Q above: the two differ in the last bits.
  PyValue peak_gain = TRY(div(TRY(mul(K, TRY(sqrt_(P)))), B));
  return finish_outputs({{"f0", f0}, {"Q", Q}, {"H0", K}, {"peak_gain", peak_gain}});
}

// w0 = 1/sqrt(R1 R2 C1 C2); Q = sqrt(R1 R2 C1 C2)/(R1 (C1 + C2) + R2 C2 (1 - K)).
PyResult<PyValue> elx_sallen_key_highpass(const PyValue& C1, const PyValue& C2, const PyValue& R1, const PyValue& R2,
                                          const PyValue& K) {
  TRY(require_positive("C1, C2, R1, R2 and K", {C1, C2, R1, R2, K}));
  PyValue P = TRY(mul(TRY(mul(TRY(mul(R1, R2)), C1)), C2));
  PyValue input_side = TRY(mul(R1, TRY(add(C1, C2))));
  PyValue B = TRY(add(input_side, TRY(mul(TRY(mul(R2, C2)), TRY(sub(fl(1.0), K))))));
  TRY(require_stable(B));
  PyValue f0 = TRY(natural_frequency(P));
  PyValue Q = TRY(div(TRY(sqrt_(P)), B));
  return finish_outputs({{"f0", f0}, {"Q", Q}, {"H_inf", K}});
}

// R = 1/(2 pi fc C); K = 3 - 1/Q; Rf/Rg = K - 1.
PyResult<PyValue> elx_sallen_key_equal_component_design(const PyValue& fc, const PyValue& Q, const PyValue& C) {
  TRY(require_positive("fc, Q and C", {fc, Q, C}));
  bool in_design_range = TRY(le(fl(0.5), Q));
  if (in_design_range) in_design_range = TRY(le(Q, fl(20.0)));
  TRY(require(in_design_range, "the equal-component design needs 0.5 <= Q <= 20 (gain K = 3 - 1/Q between 1 and 3)"));
  PyValue R = TRY(div(fl(1.0), TRY(in_range(TRY(mul(TRY(mul(two_pi(), fc)), C))))));
  PyValue K = TRY(sub(fl(3.0), TRY(div(fl(1.0), Q))));
  PyValue Rf_over_Rg = TRY(sub(K, fl(1.0)));
  return finish_outputs({{"R", R}, {"K", K}, {"Rf_over_Rg", Rf_over_Rg}});
}

// w0 = 1/sqrt(R2 R3 C1 C2); Q = sqrt(R2 R3 C1 C2)/(C2 (R2 + R3 + R2 R3/R1)); H0 = -R2/R1.
PyResult<PyValue> elx_mfb_lowpass(const PyValue& R1, const PyValue& R2, const PyValue& R3, const PyValue& C1,
                                  const PyValue& C2) {
  TRY(require_positive("R1, R2, R3, C1 and C2", {R1, R2, R3, C1, C2}));
  PyValue P = TRY(mul(TRY(mul(TRY(mul(R2, R3)), C1)), C2));
  PyValue resistors = TRY(add(TRY(add(R2, R3)), TRY(div(TRY(mul(R2, R3)), R1))));
  // An overflowed D would make Q a plausible 0.0.
  PyValue D = TRY(in_range(TRY(mul(C2, resistors))));
  PyValue f0 = TRY(natural_frequency(P));
  PyValue Q = TRY(div(TRY(sqrt_(P)), D));
  PyValue H0 = TRY(div(TRY(neg(R2)), R1));
  return finish_outputs({{"f0", f0}, {"Q", Q}, {"H0", H0}});
}

// w0 = sqrt((R1 + R2)/(R1 R2 R3 C1 C2)); Q = w0 C1 C2 R3/(C1 + C2); H = -C1 R3/(R1 (C1 + C2)).
PyResult<PyValue> elx_mfb_bandpass(const PyValue& R1, const PyValue& R2, const PyValue& R3, const PyValue& C1,
                                   const PyValue& C2) {
  TRY(require_positive("R1, R2, R3, C1 and C2", {R1, R2, R3, C1, C2}));
  PyValue product = TRY(mul(TRY(mul(TRY(mul(TRY(mul(R1, R2)), R3)), C1)), C2));
  PyValue w0 = TRY(sqrt_(TRY(div(TRY(add(R1, R2)), product))));
  PyValue Q = TRY(div(TRY(mul(TRY(mul(TRY(mul(w0, C1)), C2)), R3)), TRY(add(C1, C2))));
  PyValue f0 = TRY(div(w0, two_pi()));
  PyValue BW = TRY(div(f0, Q));
  PyValue numerator = TRY(mul(TRY(neg(C1)), R3));
  // An overflowed R1 (C1 + C2) would make the gain a plausible 0.0.
  PyValue H_peak = TRY(div(numerator, TRY(in_range(TRY(mul(R1, TRY(add(C1, C2))))))));
  return finish_outputs({{"f0", f0}, {"Q", Q}, {"BW", BW}, {"H_peak", H_peak}});
}

// H(s) = -(Rf/R1)/(1 + s Rf C); fc = 1/(2 pi Rf C); the gain at f in magnitude and dB.
PyResult<PyValue> elx_first_order_active_lowpass(const PyValue& R1, const PyValue& Rf, const PyValue& C,
                                                 const PyValue& f) {
  TRY(require_positive("R1, Rf, C and f", {R1, Rf, C, f}));
  PyValue H0 = TRY(div(TRY(neg(Rf)), R1));
  PyValue fc = TRY(div(fl(1.0), TRY(mul(TRY(mul(two_pi(), Rf)), C))));
  PyValue magnitude = TRY(builtin_abs(H0));
  PyValue ratio_squared = TRY(pow_(TRY(div(f, fc)), py_int(2)));
  PyValue gain_f = TRY(div(magnitude, TRY(sqrt_(TRY(add(fl(1.0), ratio_squared))))));
  PyValue gain_dB = TRY(db20(gain_f));
  return finish_outputs({{"H0", H0}, {"fc", fc}, {"gain_f", gain_f}, {"gain_dB", gain_dB}});
}

// Q_k = 1/(2 sin((2k - 1) pi/(2n))), k from n // 2 down to 1: the list ascends in Q.
PyResult<PyValue> elx_butterworth_section_q(const PyValue& n) {
  TRY(require_whole_number(n, 2, 20, "the order must be a whole number from 2 to 20"));
  PyValue Qs = new_list({});
  PyValue k = TRY(value_floor_divide(n, py_int(2)));
  while (TRY(le(py_int(1), k))) {
    PyValue sine = TRY(math("sin", TRY(pole_angle(k, n))));
    TRY(append(Qs, TRY(div(fl(1.0), TRY(mul(fl(2.0), sine))))));
    k = TRY(sub(k, py_int(1)));
  }
  PyValue Q_max = TRY(value_subscript(Qs, py_int(-1)));
  PyValue sections = TRY(value_floor_divide(n, py_int(2)));
  PyValue first_order = TRY(value_modulo(n, py_int(2)));
  return finish_outputs({{"Q_max", Q_max}, {"Q", Qs}, {"sections", sections}, {"first_order", first_order}});
}

// eps = sqrt(10^(r/10) - 1); a = asinh(1/eps)/n; poles -sinh a sin th_k + j cosh a cos th_k;
// Q = |p|/(2 |Re p|), each section's natural frequency |p| relative to the passband edge.
PyResult<PyValue> elx_chebyshev_sections(const PyValue& n, const PyValue& ripple) {
  TRY(require_whole_number(n, 2, 16, "the order must be a whole number from 2 to 16"));
  bool ripple_ok = TRY(le(fl(0.001), ripple));
  if (ripple_ok) ripple_ok = TRY(le(ripple, fl(6.0)));
  TRY(require(ripple_ok, "the passband ripple must be between 0.001 and 6 dB"));
  PyValue eps = TRY(sqrt_(TRY(power_ratio_less_one(ripple))));
  PyValue a = TRY(div(TRY(math("asinh", TRY(div(fl(1.0), eps)))), n));

  PyValue poles = new_list({});
  const int64_t end = TRY(value_to_i64(TRY(add(TRY(value_floor_divide(n, py_int(2))), py_int(1)))));
  for (int64_t i = 1; i < end; ++i) {
    const PyValue k = py_int(i);
    PyValue theta = TRY(pole_angle(k, n));
    PyValue sigma = TRY(mul(TRY(math("sinh", a)), TRY(math("sin", theta))));
    PyValue omega = TRY(mul(TRY(math("cosh", a)), TRY(math("cos", theta))));
    PyValue m = TRY(sqrt_(TRY(add(TRY(mul(sigma, sigma)), TRY(mul(omega, omega))))));
    PyValue Q = TRY(div(m, TRY(mul(fl(2.0), sigma))));
    TRY(append(poles, new_tuple({std::move(Q), std::move(m)})));
  }
  // The loop makes the pairs in descending Q; sorting (by Q, then m) makes them ascend.
  TRY(list_sort(poles));
  ValueVec Qs;
  ValueVec ratios;
  ValueIter it = TRY(value_iter(poles));
  while (std::optional<PyValue> pair = iter_next(it)) {
    Qs.push_back(TRY(value_subscript(*pair, py_int(0))));
    ratios.push_back(TRY(value_subscript(*pair, py_int(1))));
  }
  PyValue Q_list = new_list(std::move(Qs));
  PyValue Q_max = TRY(value_subscript(Q_list, py_int(-1)));
  PyValue sections = TRY(value_floor_divide(n, py_int(2)));
  PyValue real_pole = value_truthy(TRY(value_modulo(n, py_int(2)))) ? TRY(math("sinh", a)) : fl(0.0);
  return finish_outputs({{"Q_max", Q_max},
                         {"Q", Q_list},
                         {"f0_ratio", new_list(std::move(ratios))},
                         {"sections", sections},
                         {"real_pole", real_pole}});
}

// Butterworth: n >= log10(D)/(2 log10(fs/fp)); Chebyshev: n >= acosh(sqrt D)/acosh(fs/fp),
// D = (10^(As/10) - 1)/(10^(Ap/10) - 1).
PyResult<PyValue> elx_filter_order(const PyValue& ftype, const PyValue& fp, const PyValue& fs, const PyValue& Ap,
                                   const PyValue& As) {
  TRY(require_positive("fp, fs, Ap and As", {fp, fs, Ap, As}));
  const PyValue types = new_tuple({new_str("Butterworth"), new_str("Chebyshev")});
  TRY(require(TRY(value_contains(types, ftype)), "type: butterworth or chebyshev"));
  TRY(require(TRY(lt(fp, fs)), "the stopband edge must be above the passband edge (low-pass)"));
  TRY(require(TRY(lt(Ap, As)), "the stopband attenuation must exceed the passband ripple"));
  PyValue stopband = TRY(power_ratio_less_one(As));
  PyValue D = TRY(div(stopband, TRY(power_ratio_less_one(Ap))));
  // An overflowed edge ratio would make the order a plausible 0.
  PyValue N;
  if (values_equal(ftype, new_str("Butterworth"))) {
    PyValue log_D = TRY(math("log10", D));
    PyValue edges = TRY(in_range(TRY(div(fs, fp))));
    N = TRY(div(log_D, TRY(mul(fl(2.0), TRY(math("log10", edges))))));
  } else {
    PyValue acosh_root = TRY(math("acosh", TRY(sqrt_(D))));
    PyValue edges = TRY(in_range(TRY(div(fs, fp))));
    N = TRY(div(acosh_root, TRY(math("acosh", edges))));
  }
  PyValue n = TRY(builtin_int(TRY(math("ceil", N))));
  return finish_outputs({{"n", n}});
}

}  // namespace veltra
