// BJT Q-points (fixed, emitter, voltage-divider and collector-feedback bias), the hybrid-pi
// small-signal parameters, the terminal currents from beta, and the cascode.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

namespace {

// beta + 1.0, formed anew wherever a formula writes it.
PyResult<PyValue> beta_plus_one(const PyValue& beta) { return add(beta, fl(1.0)); }

}  // namespace

PyResult<PyValue> elx_bjt_fixed_bias(const PyValue& VCC, const PyValue& RB, const PyValue& RC, const PyValue& beta,
                                     const PyValue& VBE) {
  TRY(require_positive("VCC, RB, RC and VBE", {VCC, RB, RC, VBE}));
  TRY(require_positive_beta(beta));
  TRY(require(TRY(lt(VBE, VCC)), "VCC must exceed VBE"));
  PyValue IB = TRY(div(TRY(sub(VCC, VBE)), RB));
  PyValue IC = TRY(mul(beta, IB));
  PyValue VCE = TRY(sub(VCC, TRY(mul(IC, RC))));
  TRY(require_active_region(VCE));
  PyValue IE = TRY(add(IB, IC));
  return finish_outputs({{"IB", IB}, {"IC", IC}, {"IE", IE}, {"VCE", VCE}});
}

PyResult<PyValue> elx_bjt_emitter_bias(const PyValue& VCC, const PyValue& VEE, const PyValue& RB, const PyValue& RC,
                                       const PyValue& RE, const PyValue& beta, const PyValue& VBE) {
  TRY(require_positive("VCC, VEE, RB, RC, RE and VBE", {VCC, VEE, RB, RC, RE, VBE}));
  TRY(require_positive_beta(beta));
  TRY(require(TRY(lt(VBE, VEE)), "VEE must exceed VBE"));
  // IE = (VEE - VBE)/(RE + RB/(beta + 1)); a divisor beyond the double range would give a
  // false 0 A.
  PyValue d = TRY(sub(VEE, VBE));
  PyValue q = TRY(div(RB, TRY(beta_plus_one(beta))));
  PyValue s = TRY(in_range(TRY(add(RE, q))));
  PyValue IE = TRY(div(d, s));
  PyValue IB = TRY(div(IE, TRY(beta_plus_one(beta))));
  PyValue IC = TRY(mul(beta, IB));
  PyValue VB = TRY(mul(TRY(neg(IB)), RB));
  PyValue VE = TRY(sub(VB, VBE));
  PyValue VC = TRY(sub(VCC, TRY(mul(IC, RC))));
  TRY(require_active_region(TRY(sub(VC, VE))));
  PyValue VCE = TRY(sub(VC, VE));
  return finish_outputs(
      {{"IB", IB}, {"IC", IC}, {"IE", IE}, {"VB", VB}, {"VE", VE}, {"VC", VC}, {"VCE", VCE}});
}

PyResult<PyValue> elx_bjt_voltage_divider_bias(const PyValue& VCC, const PyValue& R1, const PyValue& R2,
                                               const PyValue& RC, const PyValue& RE, const PyValue& beta,
                                               const PyValue& VBE) {
  TRY(require_positive("VCC, R1, R2, RC, RE and VBE", {VCC, R1, R2, RC, RE, VBE}));
  TRY(require_positive_beta(beta));
  // The Thevenin pair, each over R1 + R2 formed anew. A sum beyond the double range would make
  // VTH a false 0 V, and a product beyond it an infinite VTH, either of which the cut-off test
  // would then misjudge. RTH does not enter that test: one beyond doubles is caught where it
  // divides the base current.
  PyValue VCC_R2 = TRY(mul(VCC, R2));
  PyValue VTH = TRY(in_range(TRY(div(VCC_R2, TRY(in_range(TRY(add(R1, R2))))))));
  PyValue R1_R2 = TRY(mul(R1, R2));
  PyValue RTH = TRY(div(R1_R2, TRY(add(R1, R2))));
  TRY(require(TRY(lt(VBE, VTH)), "the divider voltage is below VBE: the transistor is cut off"));
  // IB = (VTH - VBE)/(RTH + (beta + 1) RE), the divisor kept in range as for the emitter bias.
  PyValue d = TRY(sub(VTH, VBE));
  PyValue p = TRY(mul(TRY(beta_plus_one(beta)), RE));
  PyValue s = TRY(in_range(TRY(add(RTH, p))));
  PyValue IB = TRY(div(d, s));
  PyValue IC = TRY(mul(beta, IB));
  PyValue IE = TRY(mul(TRY(beta_plus_one(beta)), IB));
  PyValue VE = TRY(mul(IE, RE));
  PyValue VC = TRY(sub(VCC, TRY(mul(IC, RC))));
  TRY(require_active_region(TRY(sub(VC, VE))));
  PyValue VB = TRY(add(VE, VBE));
  PyValue VCE = TRY(sub(VC, VE));
  return finish_outputs({{"VTH", VTH},
                         {"RTH", RTH},
                         {"IB", IB},
                         {"IC", IC},
                         {"IE", IE},
                         {"VB", VB},
                         {"VE", VE},
                         {"VC", VC},
                         {"VCE", VCE}});
}

PyResult<PyValue> elx_bjt_collector_feedback_bias(const PyValue& VCC, const PyValue& RC, const PyValue& RF,
                                                  const PyValue& beta, const PyValue& VBE, const PyValue& RE) {
  TRY(require_positive("VCC, RC, RF and VBE", {VCC, RC, RF, VBE}));
  TRY(require_non_negative("RE", {RE}));
  TRY(require_positive_beta(beta));
  TRY(require(TRY(lt(VBE, VCC)), "VCC must exceed VBE"));
  // IB = (VCC - VBE)/(RF + (beta + 1)(RC + RE)), the divisor kept in range.
  PyValue d = TRY(sub(VCC, VBE));
  PyValue b = TRY(beta_plus_one(beta));
  PyValue p = TRY(mul(b, TRY(add(RC, RE))));
  PyValue t = TRY(in_range(TRY(add(RF, p))));
  PyValue IB = TRY(div(d, t));
  PyValue IE = TRY(mul(TRY(beta_plus_one(beta)), IB));
  // RC carries the emitter current IC + IB.
  PyValue VC = TRY(sub(VCC, TRY(mul(IE, RC))));
  PyValue VE = TRY(mul(IE, RE));
  TRY(require_active_region(TRY(sub(VC, VE))));
  PyValue IC = TRY(mul(beta, IB));
  PyValue VCE = TRY(sub(VC, VE));
  return finish_outputs({{"IB", IB}, {"IC", IC}, {"IE", IE}, {"VC", VC}, {"VCE", VCE}});
}

PyResult<PyValue> elx_bjt_small_signal_parameters(const PyValue& IC, const PyValue& beta, const PyValue& VT,
                                                  const PyValue& VA) {
  TRY(require_positive("IC, beta, VT and VA", {IC, beta, VT, VA}));
  PyValue gm = TRY(div(IC, VT));
  PyValue r_pi = TRY(div(beta, gm));
  // r_e = alpha/gm as (VT beta)/((beta + 1) IC); a divisor beyond the double range would give
  // a false 0 ohm.
  PyValue VT_beta = TRY(mul(VT, beta));
  PyValue r_e = TRY(div(VT_beta, TRY(in_range(TRY(mul(TRY(beta_plus_one(beta)), IC))))));
  PyValue r_o = TRY(div(VA, IC));
  PyValue A0 = TRY(div(VA, VT));
  return finish_outputs({{"gm", gm}, {"r_pi", r_pi}, {"r_e", r_e}, {"r_o", r_o}, {"A0", A0}});
}

PyResult<PyValue> elx_bjt_current_relations(const PyValue& IB, const PyValue& beta) {
  TRY(require_positive("the base current IB", {IB}));
  TRY(require_positive_beta(beta));
  PyValue IC = TRY(mul(beta, IB));
  PyValue IE = TRY(mul(TRY(beta_plus_one(beta)), IB));
  PyValue alpha = TRY(div(beta, TRY(beta_plus_one(beta))));
  return finish_outputs({{"IC", IC}, {"IE", IE}, {"alpha", alpha}});
}

PyResult<PyValue> elx_bjt_cascode(const PyValue& IC, const PyValue& beta, const PyValue& VT, const PyValue& VA,
                                  const PyValue& RL) {
  TRY(require_positive("IC, beta, VT, VA and RL", {IC, beta, VT, VA, RL}));
  PyValue gm = TRY(div(IC, VT));
  PyValue r_pi = TRY(div(beta, gm));
  PyValue r_o = TRY(div(VA, IC));
  // Rout = r_o + (1 + gm r_o)(r_o || r_pi)
  PyValue boost = TRY(add(fl(1.0), TRY(mul(gm, r_o))));
  PyValue Rout = TRY(add(r_o, TRY(mul(boost, TRY(parallel_combination({r_o, r_pi}))))));
  // Gm = gm (gm + 1/r_o)/(gm + 2/r_o + 1/r_pi), the denominator added left to right.
  PyValue numerator = TRY(mul(gm, TRY(add(gm, TRY(div(fl(1.0), r_o))))));
  PyValue partial = TRY(add(gm, TRY(div(fl(2.0), r_o))));
  PyValue denominator = TRY(add(partial, TRY(div(fl(1.0), r_pi))));
  PyValue Gm = TRY(div(numerator, denominator));
  // Av = -Gm (Rout || RL)
  PyValue minus_Gm = TRY(neg(Gm));
  PyValue Av = TRY(mul(minus_Gm, TRY(parallel_combination({Rout, RL}))));
  return finish_outputs({{"gm", gm}, {"r_o", r_o}, {"Rout", Rout}, {"Gm", Gm}, {"Av", Av}});
}

}  // namespace veltra
