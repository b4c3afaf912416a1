// The CMOS inverter: its switching threshold and its propagation delays.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

namespace {

// ln 2 R CL: the 50 % point of a load capacitance charged or discharged through R.
PyResult<PyValue> half_swing_delay(const PyValue& R, const PyValue& CL) { return mul(TRY(mul(ln2(), R)), CL); }

}  // namespace

// VM = (Vtn + r (VDD - |Vtp|))/(1 + r), r = sqrt(kp/kn). The PMOS threshold is given as its
// magnitude, so a negative Vtp is refused with the other non-positive inputs.
PyResult<PyValue> elx_cmos_switching_threshold(const PyValue& VDD, const PyValue& Vtn, const PyValue& Vtp,
                                               const PyValue& kn, const PyValue& kp) {
  TRY(require_positive("VDD, Vtn, |Vtp|, kn and kp", {VDD, Vtn, Vtp, kn, kp}));
  TRY(require(TRY(lt(TRY(add(Vtn, Vtp)), VDD)), "VDD must exceed Vtn + |Vtp|"));
  PyValue r = TRY(sqrt_(TRY(div(kp, kn))));
  PyValue pull_up = TRY(mul(r, TRY(sub(VDD, Vtp))));
  PyValue pulled = TRY(add(Vtn, pull_up));
  PyValue VM = TRY(div(pulled, TRY(add(fl(1.0), r))));
  return finish_outputs({{"r", r}, {"VM", VM}});
}

PyResult<PyValue> elx_cmos_propagation_delay(const PyValue& Rn, const PyValue& Rp, const PyValue& CL) {
  TRY(require_positive("Rn, Rp and CL", {Rn, Rp, CL}));
  PyValue tpHL = TRY(half_swing_delay(Rn, CL));
  PyValue tpLH = TRY(half_swing_delay(Rp, CL));
  PyValue tp = TRY(div(TRY(add(tpHL, tpLH)), fl(2.0)));
  return finish_outputs({{"tpHL", tpHL}, {"tpLH", tpLH}, {"tp", tp}});
}

}  // namespace veltra
