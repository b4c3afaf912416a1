// The 555 timer in its astable and monostable circuits.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

PyResult<PyValue> elx_555_astable(const PyValue& RA, const PyValue& RB, const PyValue& C) {
  TRY(require_positive("RA, RB and C", {RA, RB, C}));
  PyValue t_high = TRY(mul(TRY(mul(ln2(), TRY(add(RA, RB)))), C));
  PyValue t_low = TRY(mul(TRY(mul(ln2(), RB)), C));
  // The period is summed anew for each output that uses it, as the formulas read.
  PyValue T = TRY(add(t_high, t_low));
  PyValue f = TRY(div(fl(1.0), TRY(add(t_high, t_low))));
  PyValue duty = TRY(div(t_high, TRY(add(t_high, t_low))));
  return finish_outputs({{"t_high", t_high}, {"t_low", t_low}, {"T", T}, {"f", f}, {"duty", duty}});
}

PyResult<PyValue> elx_555_monostable(const PyValue& R, const PyValue& C) {
  TRY(require_positive("R and C", {R, C}));
  PyValue T = TRY(mul(TRY(mul(ln3(), R)), C));
  return finish_outputs({{"T", T}});
}

}  // namespace veltra
