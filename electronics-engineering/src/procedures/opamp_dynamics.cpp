// Op-amp circuits with a capacitor or positive feedback (integrator, differentiator, Schmitt
// trigger) and the frequency limits of op-amp circuits (closed-loop bandwidth, slew rate,
// two-pole phase margin).
#include <string_view>

#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

namespace {

constexpr std::string_view INVERTING = "inverting";
constexpr std::string_view CONFIGS[] = {INVERTING, "non-inverting"};

// ((Vsat R1) + (Vref Rf)) / (R1 + Rf). A divisor that overflowed would give a threshold of
// 0 V for any saturation level, so it ends the run as out of range.
PyResult<PyValue> schmitt_threshold(const PyValue& Vsat, const PyValue& R1, const PyValue& Vref, const PyValue& Rf) {
  PyValue own = TRY(mul(Vsat, R1));
  PyValue pulled = TRY(add(own, TRY(mul(Vref, Rf))));
  return div(pulled, TRY(in_range(TRY(add(R1, Rf)))));
}

// The phase lag in degrees of a real pole at fp, at the frequency f.
PyResult<PyValue> pole_phase(const PyValue& f, const PyValue& fp) {
  return math("degrees", TRY(math("atan", TRY(div(f, fp)))));
}

}  // namespace

// slope = -Vin/(R C); Vout = V0 + slope t; f = 1/(2 pi R C). A product R C that overflowed
// would make the slope and f a plausible 0, so it ends the run as out of range instead.
PyResult<PyValue> elx_opamp_integrator(const PyValue& R, const PyValue& C, const PyValue& Vin, const PyValue& t,
                                       const PyValue& V0) {
  TRY(require_positive("R, C and t", {R, C, t}));
  TRY(require_finite({Vin, V0}));
  PyValue minus_Vin = TRY(neg(Vin));
  PyValue slope = TRY(div(minus_Vin, TRY(in_range(TRY(mul(R, C))))));
  PyValue Vout = TRY(add(V0, TRY(mul(slope, t))));
  PyValue f_unity = TRY(pole_frequency(R, C));
  return finish_outputs({{"Vout", Vout}, {"slope", slope}, {"f_unity", f_unity}});
}

// |H| = 2 pi f R C; a gain that underflows to 0 has no decibel value, and db20 refuses it
// with the maths domain error, an input error like the validators'.
PyResult<PyValue> elx_opamp_differentiator(const PyValue& R, const PyValue& C, const PyValue& A, const PyValue& f) {
  TRY(require_positive("R, C, A and f", {R, C, A, f}));
  PyValue H = TRY(mul(TRY(mul(TRY(mul(two_pi(), f)), R)), C));
  PyValue Vout_peak = TRY(mul(H, A));
  PyValue gain_dB = TRY(db20(H));
  return finish_outputs({{"gain", H}, {"Vout_peak", Vout_peak}, {"gain_dB", gain_dB}});
}

// The hysteresis is the difference of the two thresholds, not (VsatH - VsatL) R1/(R1 + Rf):
// the two can differ in the last bit.
PyResult<PyValue> elx_schmitt_trigger(const PyValue& Rf, const PyValue& R1, const PyValue& VsatH, const PyValue& VsatL,
                                      const PyValue& Vref) {
  TRY(require_positive("Rf and R1", {Rf, R1}));
  TRY(require_finite({VsatH, VsatL, Vref}));
  TRY(require(TRY(lt(VsatL, VsatH)), "VsatH must exceed VsatL"));
  PyValue V_TH = TRY(schmitt_threshold(VsatH, R1, Vref, Rf));
  PyValue V_TL = TRY(schmitt_threshold(VsatL, R1, Vref, Rf));
  PyValue hysteresis = TRY(sub(V_TH, V_TL));
  PyValue center = TRY(div(TRY(add(V_TH, V_TL)), fl(2.0)));
  return finish_outputs({{"V_TH", V_TH}, {"V_TL", V_TL}, {"hysteresis", hysteresis}, {"center", center}});
}

// f_3dB = GBW / (1 + Rf/R1) in both configurations: the bandwidth follows the noise gain,
// not the magnitude of the signal gain.
PyResult<PyValue> elx_closed_loop_bandwidth(const PyValue& GBW, const PyValue& config, const PyValue& Rf,
                                            const PyValue& R1) {
  TRY(require_positive("GBW, Rf and R1", {GBW, Rf, R1}));
  TRY(require(is_one_of(config, CONFIGS), "config: inverting or non-inverting"));
  PyValue NG = TRY(add(fl(1.0), TRY(div(Rf, R1))));
  PyValue G0 = NG;
  if (is_text(config, INVERTING)) G0 = TRY(div(TRY(neg(Rf)), R1));
  PyValue f_3dB = TRY(div(GBW, NG));
  return finish_outputs({{"G0", G0}, {"noise_gain", NG}, {"f_3dB", f_3dB}});
}

// f_max = SR/(2 pi Vp); Vp,max = SR/(2 pi f); slope = 2 pi f Vp. A divisor that overflowed
// would give a limit of 0 Hz or 0 V, so it ends the run as out of range.
PyResult<PyValue> elx_slew_rate_limit(const PyValue& SR, const PyValue& Vp, const PyValue& f) {
  TRY(require_positive("SR, Vp and f", {SR, Vp, f}));
  PyValue slope_needed = TRY(mul(TRY(mul(two_pi(), f)), Vp));
  PyValue f_max = TRY(div(SR, TRY(in_range(TRY(mul(two_pi(), Vp))))));
  PyValue Vp_max = TRY(div(SR, TRY(in_range(TRY(mul(two_pi(), f))))));
  // A slew rate equal to the sine's steepest slope just keeps up.
  const char* limited = TRY(lt(SR, slope_needed)) ? "slew-limited" : "not slew-limited";
  return finish_outputs(
      {{"f_max", f_max}, {"Vp_max", Vp_max}, {"slope_needed", slope_needed}, {"limited", new_str(limited)}});
}

// The crossover x = fc^2 solves a x^2 + b x - (L^2 - 1) = 0 with a = 1/(f1^2 f2^2) and
// b = 1/f1^2 + 1/f2^2. Its positive root is taken as 2(L^2 - 1)/(b + sqrt(b^2 + 4a(L^2 - 1))),
// which does not cancel when a is tiny. A product f1^2 f2^2 that overflowed would make a
// exactly 0 where it may still decide the root, and a divisor that overflowed would make the
// crossover 0 Hz and the margin 180 degrees; either ends the run as out of range.
PyResult<PyValue> elx_two_pole_phase_margin(const PyValue& A0, const PyValue& f1, const PyValue& f2,
                                            const PyValue& beta) {
  TRY(require_positive("A0, f1, f2 and beta", {A0, f1, f2, beta}));
  PyValue L = TRY(mul(A0, beta));
  TRY(require(TRY(lt(fl(1.0), L)), "the loop gain A0 beta must exceed 1 for a crossover to exist"));
  PyValue poles = TRY(mul(TRY(mul(TRY(mul(f1, f1)), f2)), f2));
  PyValue a = TRY(div(fl(1.0), TRY(in_range(poles))));
  PyValue b = TRY(div(fl(1.0), TRY(mul(f1, f1))));
  b = TRY(add(b, TRY(div(fl(1.0), TRY(mul(f2, f2))))));
  PyValue numerator = TRY(mul(fl(2.0), TRY(sub(TRY(mul(L, L)), fl(1.0)))));
  PyValue b2 = TRY(mul(b, b));
  PyValue four_a = TRY(mul(fl(4.0), a));
  PyValue discriminant = TRY(add(b2, TRY(mul(four_a, TRY(sub(TRY(mul(L, L)), fl(1.0)))))));
  PyValue x = TRY(div(numerator, TRY(in_range(TRY(add(b, TRY(sqrt_(discriminant))))))));
  PyValue f_c = TRY(sqrt_(x));
  PyValue PM_deg = TRY(sub(fl(180.0), TRY(pole_phase(f_c, f1))));
  PM_deg = TRY(sub(PM_deg, TRY(pole_phase(f_c, f2))));
  PyValue Af = TRY(div(A0, TRY(add(fl(1.0), L))));
  return finish_outputs({{"f_c", f_c}, {"PM_deg", PM_deg}, {"Af", Af}});
}

}  // namespace veltra
