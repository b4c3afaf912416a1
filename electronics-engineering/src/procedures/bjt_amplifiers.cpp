// Bipolar current mirrors, the transistor's frequency limits, the high and low cutoffs of a
// common-emitter stage, the differential pair and the three single-transistor amplifiers.
#include "procedures/bodies.h"
#include "procedures/common.h"
#include "py/builtins.h"

namespace veltra {
namespace {

// RE || ((r_pi + Rsig || RB) / (beta + 1.0)): the emitter resistor against what the base side
// looks like from the emitter. A quotient that overflowed would vanish in the parallel
// combination and leave RE alone, so it is out of range.
PyResult<PyValue> emitter_resistance(const PyValue& RE, const PyValue& r_pi, const PyValue& Rsig, const PyValue& RB,
                                     const PyValue& beta) {
  PyValue base_side = TRY(add(r_pi, TRY(parallel_combination({Rsig, RB}))));
  PyValue reflected = TRY(div(base_side, TRY(add(beta, fl(1.0)))));
  return parallel_combination({RE, TRY(in_range(reflected))});
}

// r_pi + (beta + 1.0) * RE: the resistance looking into the base over an emitter resistance.
// An overflowed one would make the gain 0 and the input resistance RB: out of range instead.
PyResult<PyValue> base_resistance(const PyValue& r_pi, const PyValue& beta, const PyValue& RE) {
  return in_range(TRY(add(r_pi, TRY(mul(TRY(add(beta, fl(1.0))), RE)))));
}

}  // namespace

// Iref = (VCC - VBE)/R; Iout = Iref beta/(beta + 2).
PyResult<PyValue> elx_current_mirror(const PyValue& VCC, const PyValue& R, const PyValue& VBE, const PyValue& beta) {
  TRY(require_positive("VCC, R and VBE", {VCC, R, VBE}));
  TRY(require_positive_beta(beta));
  TRY(require(TRY(lt(VBE, VCC)), "VCC must exceed VBE"));
  PyValue Iref = TRY(div(TRY(sub(VCC, VBE)), R));
  PyValue Iout = TRY(div(TRY(mul(Iref, beta)), TRY(add(beta, fl(2.0)))));
  // Formed from beta, not as Iout / Iref.
  PyValue ratio = TRY(div(beta, TRY(add(beta, fl(2.0)))));
  return finish_outputs({{"Iref", Iref}, {"Iout", Iout}, {"ratio", ratio}});
}

// Iout = Iref (1 - 2/(beta^2 + 2 beta + 2)). A beta whose square overflows leaves ratio 1.0,
// which is the limit the formula tends to.
PyResult<PyValue> elx_wilson_current_mirror(const PyValue& Iref, const PyValue& beta) {
  TRY(require_positive("Iref", {Iref}));
  TRY(require_positive_beta(beta));
  PyValue d = TRY(add(TRY(add(TRY(mul(beta, beta)), TRY(mul(fl(2.0), beta)))), fl(2.0)));
  PyValue ratio = TRY(sub(fl(1.0), TRY(div(fl(2.0), d))));
  PyValue Iout = TRY(mul(Iref, ratio));
  PyValue error = TRY(sub(fl(1.0), ratio));
  return finish_outputs({{"Iout", Iout}, {"ratio", ratio}, {"error", error}});
}

// f_beta = 1/(2 pi r_pi (Cpi + Cmu)); fT = beta f_beta, formed from f_beta rather than gm.
PyResult<PyValue> elx_transition_frequency(const PyValue& gm, const PyValue& beta, const PyValue& Cpi,
                                           const PyValue& Cmu) {
  TRY(require_positive("gm, beta, Cpi and Cmu", {gm, beta, Cpi, Cmu}));
  PyValue r_pi = TRY(div(beta, gm));
  PyValue f_beta = TRY(pole_frequency(r_pi, TRY(add(Cpi, Cmu))));
  PyValue f_T = TRY(mul(beta, f_beta));
  return finish_outputs({{"r_pi", r_pi}, {"f_beta", f_beta}, {"f_T", f_T}});
}

// C_M = Cmu (1 + gm RL'); f_H = 1/(2 pi (r_pi || Rsig')(Cpi + C_M));
// tau = Cpi R' + Cmu (R' + RL' + gm R' RL').
PyResult<PyValue> elx_miller_high_cutoff(const PyValue& gm, const PyValue& r_pi, const PyValue& Cpi, const PyValue& Cmu,
                                         const PyValue& RLp, const PyValue& Rsigp) {
  TRY(require_positive("gm, r_pi, Cpi, Cmu, RLp and Rsigp", {gm, r_pi, Cpi, Cmu, RLp, Rsigp}));
  PyValue A_mid = TRY(mul(TRY(neg(gm)), RLp));
  PyValue C_M = TRY(mul(Cmu, TRY(sub(fl(1.0), A_mid))));
  PyValue R_pi_eq = TRY(parallel_combination({r_pi, Rsigp}));
  PyValue f_H_miller = TRY(pole_frequency(R_pi_eq, TRY(add(Cpi, C_M))));
  PyValue input_side = TRY(mul(Cpi, R_pi_eq));
  PyValue around = TRY(add(TRY(add(R_pi_eq, RLp)), TRY(mul(TRY(mul(gm, R_pi_eq)), RLp))));
  PyValue tau_oc = TRY(add(input_side, TRY(mul(Cmu, around))));
  PyValue f_H_octc = TRY(div(fl(1.0), TRY(in_range(TRY(mul(two_pi(), tau_oc))))));
  // tau_oc exceeds the Miller time constant by Cmu RL'. Where that is below the resolution of
  // a double the two orders of rounding can cross, and the open-circuit estimate would come
  // out above the Miller one; it is held at the Miller value there, which round12 keeps.
  if (TRY(lt(f_H_miller, f_H_octc))) f_H_octc = f_H_miller;
  return finish_outputs({{"A_mid", A_mid},
                         {"C_M", C_M},
                         {"R_pi_eq", R_pi_eq},
                         {"f_H_miller", f_H_miller},
                         {"tau_oc", tau_oc},
                         {"f_H_octc", f_H_octc}});
}

// R_C1 = Rsig + RB || r_pi; R_CE = RE || (r_pi + Rsig || RB)/(beta + 1); R_C2 = RC + RL;
// f_L = sum 1/(2 pi R C), summed from the unrounded poles and rounded once.
PyResult<PyValue> elx_low_frequency_cutoff(const PyValue& Rsig, const PyValue& RB, const PyValue& r_pi,
                                           const PyValue& beta, const PyValue& RE, const PyValue& RC, const PyValue& RL,
                                           const PyValue& C1, const PyValue& C2, const PyValue& CE) {
  TRY(require_positive("Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2 and CE", {Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2, CE}));
  PyValue R_C1 = TRY(add(Rsig, TRY(parallel_combination({RB, r_pi}))));
  PyValue R_CE = TRY(emitter_resistance(RE, r_pi, Rsig, RB, beta));
  PyValue R_C2 = TRY(add(RC, RL));
  PyValue f_C1 = TRY(pole_frequency(R_C1, C1));
  PyValue f_CE = TRY(pole_frequency(R_CE, CE));
  PyValue f_C2 = TRY(pole_frequency(R_C2, C2));
  PyValue f_L = TRY(add(TRY(add(f_C1, f_CE)), f_C2));
  return finish_outputs({{"R_C1", R_C1},
                         {"R_CE", R_CE},
                         {"R_C2", R_C2},
                         {"f_C1", f_C1},
                         {"f_CE", f_CE},
                         {"f_C2", f_C2},
                         {"f_L", f_L}});
}

// IC = alpha I/2; gm = IC/VT; Ad = -gm RC (/2 single-ended);
// Acm = -gm RC/(1 + 2 REE (beta + 1)/r_pi); CMRR = |Ad,se/Acm|.
PyResult<PyValue> elx_differential_pair(const PyValue& I_tail, const PyValue& beta, const PyValue& VT,
                                        const PyValue& RC, const PyValue& REE) {
  TRY(require_positive("I_tail, beta, VT, RC and REE", {I_tail, beta, VT, RC, REE}));
  PyValue alpha = TRY(div(beta, TRY(add(beta, fl(1.0)))));
  PyValue IC = TRY(div(TRY(mul(alpha, I_tail)), fl(2.0)));
  PyValue gm = TRY(div(IC, VT));
  // An r_pi that overflowed would drop the tail's term from the common-mode gain.
  PyValue r_pi = TRY(in_range(TRY(div(beta, gm))));
  PyValue Ad_se = TRY(div(TRY(mul(TRY(neg(gm)), RC)), fl(2.0)));
  PyValue tail = TRY(div(TRY(mul(TRY(mul(fl(2.0), REE)), TRY(add(beta, fl(1.0))))), r_pi));
  PyValue Acm = TRY(div(TRY(mul(TRY(neg(gm)), RC)), TRY(add(fl(1.0), tail))));
  PyValue CMRR = TRY(builtin_abs(TRY(div(Ad_se, Acm))));
  PyValue Ad_diff = TRY(mul(TRY(neg(gm)), RC));
  // The two gains share their numerator, so CMRR is 0 only when halving it underflowed while
  // Acm did not: out of range, not the logarithm's "math domain error".
  if (CMRR.as_float() == 0.0) return PyError::overflow();
  PyValue CMRR_dB = TRY(db20(CMRR));
  return finish_outputs({{"IC", IC},
                         {"gm", gm},
                         {"Ad_diff", Ad_diff},
                         {"Ad_se", Ad_se},
                         {"Acm", Acm},
                         {"CMRR", CMRR},
                         {"CMRR_dB", CMRR_dB}});
}

// Av = -beta (RC || RL)/(r_pi + (beta + 1) RE1); Rin = RB || (r_pi + (beta + 1) RE1);
// Gv = Av Rin/(Rin + Rsig).
PyResult<PyValue> elx_common_emitter_amplifier(const PyValue& IC, const PyValue& beta, const PyValue& VT,
                                               const PyValue& RC, const PyValue& RL, const PyValue& RE1,
                                               const PyValue& RB, const PyValue& Rsig) {
  TRY(require_positive("RC, RL, RB and Rsig", {RC, RL, RB, Rsig}));
  TRY(require_non_negative("the unbypassed emitter resistance RE1", {RE1}));
  auto [gm, r_pi] = TRY(bjt_gm_rpi(IC, beta, VT));
  PyValue RC_RL = TRY(parallel_combination({RC, RL}));
  PyValue R_base = TRY(base_resistance(r_pi, beta, RE1));
  PyValue Av = TRY(div(TRY(mul(TRY(neg(beta)), RC_RL)), R_base));
  PyValue Rin = TRY(parallel_combination({RB, R_base}));
  PyValue Gv = TRY(source_gain(Av, Rin, Rsig));
  return finish_outputs({{"gm", gm}, {"r_pi", r_pi}, {"Av", Av}, {"Rin", Rin}, {"Rout", RC}, {"Gv", Gv}});
}

// Av = (beta + 1)(RE || RL)/(r_pi + (beta + 1)(RE || RL)); Rout = RE || (r_pi + Rsig || RB)/(beta + 1).
PyResult<PyValue> elx_common_collector_amplifier(const PyValue& IC, const PyValue& beta, const PyValue& VT,
                                                 const PyValue& RE, const PyValue& RL, const PyValue& RB,
                                                 const PyValue& Rsig) {
  TRY(require_positive("RE, RL, RB and Rsig", {RE, RL, RB, Rsig}));
  auto [gm, r_pi] = TRY(bjt_gm_rpi(IC, beta, VT));
  // Only r_pi is used further, but a gm that overflowed has left it 0.0 rather than its value.
  TRY(in_range(gm));
  PyValue RE_RL = TRY(parallel_combination({RE, RL}));
  PyValue R_base = TRY(base_resistance(r_pi, beta, RE_RL));
  PyValue Av = TRY(div(TRY(mul(TRY(add(beta, fl(1.0))), RE_RL)), R_base));
  PyValue Rin = TRY(parallel_combination({RB, R_base}));
  PyValue Rout = TRY(emitter_resistance(RE, r_pi, Rsig, RB, beta));
  PyValue Gv = TRY(source_gain(Av, Rin, Rsig));
  return finish_outputs({{"Av", Av}, {"Rin", Rin}, {"Rout", Rout}, {"Gv", Gv}});
}

// Av = gm (RC || RL); Rin = RE || r_e with r_e = alpha/gm; Gv = Av Rin/(Rin + Rsig).
PyResult<PyValue> elx_common_base_amplifier(const PyValue& IC, const PyValue& beta, const PyValue& VT,
                                            const PyValue& RC, const PyValue& RL, const PyValue& RE,
                                            const PyValue& Rsig) {
  TRY(require_positive("RC, RL, RE and Rsig", {RC, RL, RE, Rsig}));
  PyValue gm = TRY(bjt_gm_rpi(IC, beta, VT)).gm;
  // alpha/gm as one division by the product.
  PyValue r_e = TRY(div(beta, TRY(mul(TRY(add(beta, fl(1.0))), gm))));
  PyValue Rin = TRY(parallel_combination({RE, r_e}));
  PyValue Av = TRY(mul(gm, TRY(parallel_combination({RC, RL}))));
  PyValue Gv = TRY(source_gain(Av, Rin, Rsig));
  return finish_outputs({{"Av", Av}, {"Rin", Rin}, {"Rout", RC}, {"Gv", Gv}});
}

}  // namespace veltra
