// Diodes: the Shockley equation both ways, the operating point with a series resistor, the
// LED resistor, Zener regulators (analysis and design), the capacitor-input filter and the
// unfiltered rectifier's averages.
#include <cstdint>
#include <string_view>

#include "procedures/bodies.h"
#include "procedures/common.h"
#include "py/builtins.h"

namespace veltra {

namespace {

// The bisection's pass bound; with ordinary inputs the bracket closes after about 52.
constexpr int64_t MAX_BISECTION_PASSES = 400;

// pi as the rectifier's own literal (not TWO_PI / 2): its shortfall from pi is part of the
// closed forms' rounding.
constexpr double PI = 3.141592653589793;

constexpr std::string_view HALF_WAVE = "half-wave";
constexpr std::string_view FILTER_CIRCUITS[] = {HALF_WAVE, "full-wave"};

// The root of a quantity that exact arithmetic keeps at or above zero. Close to V = Vm the
// rectifier's closed forms cancel below what a double carries and can come out negative;
// such a run is out of range, not an input fault. The test is not a counted comparison.
PyResult<PyValue> root_of_cancelled(const PyValue& x) {
  if (x.is(Kind::Float) && x.as_float() < 0.0) return PyError::overflow();
  return sqrt_(x);
}

// asin's argument held in [-1, 1], the limit the formula means: V / Vm is already inside
// after the checks, so this only guards the function's domain.
PyValue unit_interval(const PyValue& x) {
  if (!x.is(Kind::Float)) return x;
  return py_float(std::clamp(x.as_float(), -1.0, 1.0));
}

}  // namespace

// ID = Is expm1(VD / (n VT)), VT = kT/q.
PyResult<PyValue> elx_shockley_diode_current(const PyValue& Is, const PyValue& n, const PyValue& VD,
                                             const PyValue& T) {
  TRY(require_positive("Is, n and T", {Is, n, T}));
  TRY(require_finite({VD}));
  PyValue VT = TRY(kt_over_q(T));
  PyValue x = TRY(div(VD, TRY(mul(n, VT))));
  TRY(require(TRY(lt(x, fl(700.0))), "the forward voltage is far beyond any real diode (exp overflow)"));
  PyValue ID = TRY(mul(Is, TRY(math("expm1", x))));
  return finish_outputs({{"ID", ID}, {"VT", VT}});
}

// VD = n VT log1p(ID / Is).
PyResult<PyValue> elx_diode_voltage(const PyValue& ID, const PyValue& Is, const PyValue& n, const PyValue& T) {
  TRY(require_positive("Is, n and T", {Is, n, T}));
  TRY(require_finite({ID}));
  TRY(require(TRY(lt(TRY(neg(Is)), ID)), "a diode current cannot be below -Is"));
  PyValue VT = TRY(kt_over_q(T));
  PyValue nVT = TRY(mul(n, VT));
  PyValue VD = TRY(mul(nVT, TRY(math("log1p", TRY(div(ID, Is))))));
  return finish_outputs({{"VD", VD}, {"VT", VT}});
}

// VS = ID R + n VT ln(1 + ID/Is), solved for VD by bisection on [0, min(VS, m)], where m is
// the diode voltage at the short-circuit current VS/R. The current comes from the resistor.
PyResult<PyValue> elx_diode_operating_point(const PyValue& VS, const PyValue& R, const PyValue& Is,
                                            const PyValue& n, const PyValue& T) {
  TRY(require_positive("VS, R, Is, n and T", {VS, R, Is, n, T}));
  PyValue VT = TRY(kt_over_q(T));
  PyValue nVT = TRY(mul(n, VT));
  PyValue lo = fl(0.0);
  PyValue m = TRY(mul(nVT, TRY(math("log1p", TRY(div(VS, TRY(mul(R, Is))))))));
  const PyValue ends[] = {VS, m};
  PyValue hi = TRY(builtin_min_max(ends, 2, false));
  for (int64_t pass = 0; pass < MAX_BISECTION_PASSES; ++pass) {
    PyValue mid = TRY(mul(fl(0.5), TRY(add(lo, hi))));
    // lo and hi are adjacent doubles: the bracket cannot be split, and mid is not evaluated.
    if (values_equal(mid, lo) || values_equal(mid, hi)) break;
    PyValue Id = TRY(mul(Is, TRY(math("expm1", TRY(div(mid, nVT))))));
    PyValue Ir = TRY(div(TRY(sub(VS, mid)), R));
    PyValue f = TRY(sub(Id, Ir));
    if (TRY(lt(py_int(0), f)))
      hi = std::move(mid);
    else
      lo = std::move(mid);
  }
  PyValue VD = TRY(mul(fl(0.5), TRY(add(lo, hi))));
  PyValue ID = TRY(div(TRY(sub(VS, VD)), R));
  PyValue P_D = TRY(mul(VD, ID));
  return finish_outputs({{"ID", ID}, {"VD", VD}, {"P_D", P_D}});
}

// R = (Vs - n Vf)/If; P_R = If^2 R; P_LED = n Vf If.
PyResult<PyValue> elx_led_series_resistor(const PyValue& Vs, const PyValue& Vf, const PyValue& If,
                                          const PyValue& n) {
  TRY(require_positive("Vs, Vf and If", {Vs, Vf, If}));
  // A count of an integer kind (a Bool counts as one): a whole Float such as 2.0 is refused.
  bool whole = n.is(Kind::Bool) || n.is(Kind::Int) || n.is(Kind::BigInt);
  if (whole) whole = TRY(le(py_int(1), n));
  TRY(require(whole, "the number of LEDs in series must be a whole number of at least 1"));
  TRY(require(TRY(lt(TRY(mul(n, Vf)), Vs)), "the supply must exceed the total forward voltage"));
  PyValue R = TRY(div(TRY(sub(Vs, TRY(mul(n, Vf)))), If));
  PyValue P_R = TRY(mul(TRY(mul(If, If)), R));
  PyValue P_LED = TRY(mul(TRY(mul(n, Vf)), If));
  return finish_outputs({{"R", R}, {"P_R", P_R}, {"P_LED", P_LED}});
}

// Ideal Zener (rz = 0): Vout = Vz. With rz: the node equation at the load,
// Vout = (Vin/Rs + Vz/rz) / (1/Rs + 1/RL + 1/rz).
PyResult<PyValue> elx_zener_regulator(const PyValue& Vin, const PyValue& Rs, const PyValue& Vz, const PyValue& RL,
                                      const PyValue& rz) {
  TRY(require_positive("Vin, Rs, Vz and RL", {Vin, Rs, Vz, RL}));
  TRY(require_non_negative("the Zener resistance rz", {rz}));
  PyValue Voc = TRY(div(TRY(mul(Vin, RL)), TRY(add(Rs, RL))));
  TRY(require(TRY(lt(Vz, Voc)),
              "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz"));
  PyValue Vout;
  PyValue I_z;
  if (values_equal(rz, py_int(0))) {
    Vout = Vz;
    I_z = TRY(sub(TRY(div(TRY(sub(Vin, Vz)), Rs)), TRY(div(Vz, RL))));
  } else {
    PyValue numerator = TRY(add(TRY(div(Vin, Rs)), TRY(div(Vz, rz))));
    PyValue conductances = TRY(add(TRY(div(fl(1.0), Rs)), TRY(div(fl(1.0), RL))));
    // An overflowed conductance would make Vout a plausible 0 V instead of about Vz.
    PyValue denominator = TRY(in_range(TRY(add(conductances, TRY(div(fl(1.0), rz))))));
    Vout = TRY(div(numerator, denominator));
    I_z = TRY(div(TRY(sub(Vout, Vz)), rz));
  }
  PyValue I_s = TRY(div(TRY(sub(Vin, Vout)), Rs));
  PyValue I_L = TRY(div(Vout, RL));
  PyValue P_z = TRY(mul(Vout, I_z));
  return finish_outputs({{"Vout", Vout}, {"I_s", I_s}, {"I_L", I_L}, {"I_z", I_z}, {"P_z", P_z}});
}

// Rs = (Vin,min - Vz)/(Iz,min + IL,max); Iz,max = (Vin,max - Vz)/Rs - IL,min; Pz = Vz Iz,max.
PyResult<PyValue> elx_zener_series_resistor_design(const PyValue& Vin_min, const PyValue& Vin_max, const PyValue& Vz,
                                                   const PyValue& IL_min, const PyValue& IL_max,
                                                   const PyValue& Iz_min) {
  TRY(require_positive("Vin_min, Vin_max, Vz and Iz_min", {Vin_min, Vin_max, Vz, Iz_min}));
  TRY(require_non_negative("the load currents", {IL_min, IL_max}));
  TRY(require(TRY(lt(Vz, Vin_min)), "Vin_min must exceed Vz"));
  bool ordered = TRY(le(Vin_min, Vin_max));
  if (ordered) ordered = TRY(le(IL_min, IL_max));
  TRY(require(ordered, "the maxima must not be below the minima"));
  PyValue Rs = TRY(div(TRY(sub(Vin_min, Vz)), TRY(add(Iz_min, IL_max))));
  PyValue Iz_max = TRY(sub(TRY(div(TRY(sub(Vin_max, Vz)), Rs)), IL_min));
  PyValue Pz_max = TRY(mul(Vz, Iz_max));
  PyValue PRs_max = TRY(div(TRY(pow_(TRY(sub(Vin_max, Vz)), py_int(2))), Rs));
  return finish_outputs({{"Rs_max", Rs}, {"Iz_max", Iz_max}, {"Pz_max", Pz_max}, {"PRs_max", PRs_max}});
}

// Vr = Vp/(f_r RL C); Vdc = Vp - Vr/2; Vr,rms = Vr/(2 sqrt 3).
PyResult<PyValue> elx_capacitor_filter_ripple(const PyValue& Vp, const PyValue& f, const PyValue& RL, const PyValue& C,
                                              const PyValue& circuit) {
  TRY(require_positive("Vp, f, RL and C", {Vp, f, RL, C}));
  TRY(require(is_one_of(circuit, FILTER_CIRCUITS), "circuit: half-wave or full-wave"));
  PyValue f_r = is_text(circuit, HALF_WAVE) ? f : TRY(mul(fl(2.0), f));
  // An overflowed f_r RL C would make the ripple a plausible 0 V.
  PyValue Vr = TRY(div(Vp, TRY(in_range(TRY(mul(TRY(mul(f_r, RL)), C))))));
  TRY(require(TRY(lt(Vr, Vp)), "the ripple would exceed the peak: the small-ripple formula does not apply"));
  PyValue Vdc = TRY(sub(Vp, TRY(div(Vr, fl(2.0)))));
  PyValue Vr_rms = TRY(div(Vr, TRY(mul(fl(2.0), TRY(sqrt_(fl(3.0)))))));
  PyValue ripple_factor = TRY(div(Vr_rms, Vdc));
  return finish_outputs(
      {{"f_ripple", f_r}, {"Vr", Vr}, {"Vdc", Vdc}, {"Vr_rms", Vr_rms}, {"ripple_factor", ripple_factor}});
}

// The load sees max(0, Vm |sin| - V), V the drop of the conducting path (2 Von for a bridge).
// Over one period, from the conduction start angle theta1 = asin(V/Vm):
//   A = (2 Vm cos theta1 - V span) / 2 pi, span = pi - 2 theta1   (the mean)
//   M = (Vm^2 (span/2 + sin(2 theta1)/2) - 4 Vm V cos theta1 + V^2 span) / 2 pi   (the mean square)
// and both conducting half cycles of a full-wave circuit double them.
PyResult<PyValue> elx_rectifier_averages(const PyValue& Vm, const PyValue& circuit, const PyValue& Von) {
  TRY(require_positive("the peak voltage Vm", {Vm}));
  TRY(require_non_negative("the diode drop Von", {Von}));
  TRY(require(TRY(value_contains(rectifier_circuits(), circuit)), "circuit: half-wave, bridge or center-tapped"));
  const bool half_wave = is_text(circuit, HALF_WAVE);
  const bool bridge = is_text(circuit, "bridge");
  PyValue V = bridge ? TRY(mul(fl(2.0), Von)) : Von;
  TRY(require(TRY(lt(V, Vm)), "the diode drops must be below the peak voltage"));

  PyValue theta1 = TRY(math("asin", unit_interval(TRY(div(V, Vm)))));
  PyValue c1 = TRY(math("cos", theta1));
  PyValue span = TRY(sub(fl(PI), TRY(mul(fl(2.0), theta1))));
  PyValue A = TRY(div(TRY(sub(TRY(mul(TRY(mul(fl(2.0), Vm)), c1)), TRY(mul(V, span)))), two_pi()));

  PyValue Vm2 = TRY(mul(Vm, Vm));
  PyValue half_span = TRY(div(span, fl(2.0)));
  PyValue half_sine = TRY(div(TRY(math("sin", TRY(mul(fl(2.0), theta1)))), fl(2.0)));
  PyValue peak_term = TRY(mul(Vm2, TRY(add(half_span, half_sine))));
  PyValue cross_term = TRY(mul(TRY(mul(TRY(mul(fl(4.0), Vm)), V)), c1));
  PyValue difference = TRY(sub(peak_term, cross_term));
  PyValue drop_term = TRY(mul(TRY(mul(V, V)), span));
  PyValue M = TRY(div(TRY(add(difference, drop_term)), two_pi()));

  PyValue Vdc = A;
  PyValue Msq = M;
  if (!half_wave) {
    Vdc = TRY(mul(fl(2.0), A));
    Msq = TRY(mul(fl(2.0), M));
  }
  // The peak inverse voltage takes one diode's drop, also for the bridge.
  PyValue piv_bridge = TRY(sub(Vm, Von));
  PyValue piv_center_tapped = TRY(sub(TRY(mul(fl(2.0), Vm)), Von));
  PyValue PIV = half_wave ? Vm : bridge ? piv_bridge : piv_center_tapped;

  PyValue Vp_out = TRY(sub(Vm, V));
  PyValue Vrms = TRY(root_of_cancelled(Msq));
  PyValue ratio = TRY(div(Msq, TRY(mul(Vdc, Vdc))));
  PyValue ripple_factor = TRY(root_of_cancelled(TRY(sub(ratio, fl(1.0)))));
  PyValue conduction_deg = TRY(math("degrees", span));
  return finish_outputs({{"Vp_out", Vp_out},
                         {"Vdc", Vdc},
                         {"Vrms", Vrms},
                         {"ripple_factor", ripple_factor},
                         {"PIV", PIV},
                         {"conduction_deg", conduction_deg}});
}

}  // namespace veltra
