// The MOSFET by the long-channel square law: drain current and region, small-signal
// parameters, body effect, divider bias, and the common-source and source-follower stages.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

namespace {

PyResult<PyValue> drain_current_outputs(const char* region, const PyValue& ID, const PyValue& VOV,
                                        const PyValue& VDS_sat) {
  return finish_outputs({{"region", new_str(region)}, {"ID", ID}, {"VOV", VOV}, {"VDS_sat", VDS_sat}});
}

// RS (1 + gm ro): the source resistor as the drain sees it through the transistor's gain.
PyResult<PyValue> degenerated_source(const PyValue& gm, const PyValue& ro, const PyValue& RS) {
  return mul(RS, TRY(add(fl(1.0), TRY(mul(gm, ro)))));
}

}  // namespace

// Cutoff for VOV <= 0, triode for VDS < VOV, saturation otherwise (VDS = VOV included). The
// channel-length modulation enters the saturation current only. Products beyond doubles are
// not tested here: an infinite or NaN current ends the run as out of range in the wrapper.
PyResult<PyValue> elx_mosfet_drain_current(const PyValue& kn, const PyValue& Vt, const PyValue& VGS, const PyValue& VDS,
                                           const PyValue& lam) {
  TRY(require_positive("kn and Vt", {kn, Vt}));
  TRY(require_finite({VGS}));
  TRY(require_non_negative("VDS and lambda", {VDS, lam}));
  PyValue VOV = TRY(sub(VGS, Vt));
  if (TRY(le(VOV, py_int(0)))) return drain_current_outputs("cutoff", fl(0.0), VOV, fl(0.0));
  if (TRY(lt(VDS, VOV))) {
    PyValue product = TRY(mul(VOV, VDS));
    PyValue half_square = TRY(div(TRY(mul(VDS, VDS)), fl(2.0)));
    PyValue ID = TRY(mul(kn, TRY(sub(product, half_square))));
    return drain_current_outputs("triode", ID, VOV, VOV);
  }
  PyValue c = TRY(mul(TRY(mul(TRY(div(kn, fl(2.0))), VOV)), VOV));
  PyValue clm = TRY(add(fl(1.0), TRY(mul(lam, VDS))));
  return drain_current_outputs("saturation", TRY(mul(c, clm)), VOV, VOV);
}

// VOV = sqrt(2 ID/kn); gm = sqrt(2 kn ID), not 2 ID/VOV; ro = 1/(lambda ID). A product
// lambda ID beyond doubles would make ro and the gain a false 0; one that underflows to 0
// fails the division. Either ends the run as out of range.
PyResult<PyValue> elx_mosfet_gm_ro(const PyValue& kn, const PyValue& ID, const PyValue& lam, const PyValue& Vt) {
  TRY(require_positive("kn, ID, lambda and Vt", {kn, ID, lam, Vt}));
  PyValue VOV = TRY(sqrt_(TRY(div(TRY(mul(fl(2.0), ID)), kn))));
  PyValue gm = TRY(sqrt_(TRY(mul(TRY(mul(fl(2.0), kn)), ID))));
  PyValue r_o = TRY(div(fl(1.0), TRY(in_range(TRY(mul(lam, ID))))));
  return finish_outputs(
      {{"VOV", VOV}, {"VGS", TRY(add(Vt, VOV))}, {"gm", gm}, {"r_o", r_o}, {"A0", TRY(mul(gm, r_o))}});
}

// Vt = Vt0 + gamma (sqrt(2phiF + VSB) - sqrt(2phiF)); the input phi2F already is 2 phi_F.
PyResult<PyValue> elx_mosfet_body_effect(const PyValue& Vt0, const PyValue& gamma, const PyValue& phi2F,
                                         const PyValue& VSB) {
  TRY(require_positive("Vt0 and 2 phi_F", {Vt0, phi2F}));
  TRY(require_non_negative("gamma and VSB", {gamma, VSB}));
  PyValue a = TRY(sqrt_(TRY(add(phi2F, VSB))));
  PyValue b = TRY(sqrt_(phi2F));
  PyValue dVt = TRY(mul(gamma, TRY(sub(a, b))));
  return finish_outputs({{"Vt", TRY(add(Vt0, dVt))}, {"dVt", dVt}});
}

// VG = VDD R2/(R1 + R2); the overdrive is the positive root of (kn RS/2) VOV^2 + VOV - X = 0,
// X = VG - Vt, taken as 2X/(1 + sqrt(1 + 2 kn RS X)): no cancellation for a small kn RS X,
// and exactly X for RS = 0. A divider sum or a root beyond doubles would make the gate voltage
// or the overdrive a false 0 (an "off" transistor, or 0 A), so either ends the run as out of
// range; so does a gate voltage beyond doubles, whose overdrive comes out NaN.
PyResult<PyValue> elx_mosfet_divider_bias(const PyValue& VDD, const PyValue& R1, const PyValue& R2, const PyValue& RD,
                                          const PyValue& RS, const PyValue& kn, const PyValue& Vt) {
  TRY(require_positive("VDD, R1, R2, RD, kn and Vt", {VDD, R1, R2, RD, kn, Vt}));
  TRY(require_non_negative("RS", {RS}));
  PyValue VG = TRY(div(TRY(mul(VDD, R2)), TRY(in_range(TRY(add(R1, R2))))));
  TRY(require(TRY(lt(Vt, VG)), "the gate voltage is below the threshold: the transistor is off"));
  PyValue X = TRY(sub(VG, Vt));
  PyValue numerator = TRY(mul(fl(2.0), X));
  PyValue c = TRY(mul(TRY(mul(TRY(mul(fl(2.0), kn)), RS)), X));
  PyValue denominator = TRY(add(fl(1.0), TRY(sqrt_(TRY(add(fl(1.0), c))))));
  PyValue VOV = TRY(div(numerator, TRY(in_range(denominator))));
  PyValue ID = TRY(mul(TRY(mul(TRY(div(kn, fl(2.0))), VOV)), VOV));
  PyValue VS = TRY(mul(ID, RS));
  PyValue VD = TRY(sub(VDD, TRY(mul(ID, RD))));
  PyValue VDS = TRY(sub(VD, VS));
  TRY(require(TRY(le(VOV, VDS)),
              "the transistor is in the triode region (VDS < VOV): the saturation bias equations do not apply"));
  return finish_outputs({{"VG", VG},
                         {"VGS", TRY(add(Vt, VOV))},
                         {"VOV", VOV},
                         {"ID", ID},
                         {"VS", VS},
                         {"VD", VD},
                         {"VDS", TRY(sub(VD, VS))}});
}

// Av = -gm ro RD'/(RD' + ro + RS (1 + gm ro)) with RD' = RD || RL; Rout = RD || (ro + RS (1 + gm ro)).
// A denominator beyond doubles would make the gain a false 0.
PyResult<PyValue> elx_common_source_amplifier(const PyValue& gm, const PyValue& ro, const PyValue& RD,
                                              const PyValue& RL, const PyValue& RS, const PyValue& RG,
                                              const PyValue& Rsig) {
  TRY(require_positive("gm, ro, RD, RL, RG and Rsig", {gm, ro, RD, RL, RG, Rsig}));
  TRY(require_non_negative("the unbypassed source resistance RS", {RS}));
  PyValue RDp = TRY(parallel_combination({RD, RL}));
  PyValue numerator = TRY(mul(TRY(mul(TRY(neg(gm)), ro)), RDp));
  PyValue denominator = TRY(add(TRY(add(RDp, ro)), TRY(degenerated_source(gm, ro, RS))));
  PyValue Av = TRY(div(numerator, TRY(in_range(denominator))));
  PyValue Rout = TRY(parallel_combination({RD, TRY(add(ro, TRY(degenerated_source(gm, ro, RS))))}));
  PyValue Gv = TRY(source_gain(Av, RG, Rsig));
  return finish_outputs({{"Av", Av}, {"Rin", RG}, {"Rout", Rout}, {"Gv", Gv}});
}

// Av = gm R/(1 + gm R) with R = RS || RL || ro; Rout = RS || ro || 1/gm (RL does not enter).
PyResult<PyValue> elx_source_follower(const PyValue& gm, const PyValue& ro, const PyValue& RS, const PyValue& RL,
                                      const PyValue& RG, const PyValue& Rsig) {
  TRY(require_positive("gm, ro, RS, RL, RG and Rsig", {gm, ro, RS, RL, RG, Rsig}));
  PyValue R = TRY(parallel_combination({RS, RL, ro}));
  PyValue Av = TRY(div(TRY(mul(gm, R)), TRY(add(fl(1.0), TRY(mul(gm, R))))));
  PyValue Rout = TRY(parallel_combination({RS, ro, TRY(div(fl(1.0), gm))}));
  PyValue Gv = TRY(source_gain(Av, RG, Rsig));
  return finish_outputs({{"Av", Av}, {"Rin", RG}, {"Rout", Rout}, {"Gv", Gv}});
}

}  // namespace veltra
