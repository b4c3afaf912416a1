// The op-amp relaxation (astable) oscillator and the type-2 PLL's loop dynamics.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

// T = 2 R C ln((1 + beta)/(1 - beta)), beta = R1/(R1 + R2); f = 1/T from the unrounded T.
// beta rounding to 1.0 (R2 negligible) or below 2^-54 (T then 0) is a division by zero.
PyResult<PyValue> elx_opamp_relaxation_oscillator(const PyValue& R, const PyValue& C, const PyValue& R1,
                                                  const PyValue& R2) {
  TRY(require_positive("R, C, R1 and R2", {R, C, R1, R2}));
  PyValue beta = TRY(div(R1, TRY(add(R1, R2))));
  PyValue b = TRY(mul(TRY(mul(fl(2.0), R)), C));
  PyValue p = TRY(add(fl(1.0), beta));
  PyValue m = TRY(sub(fl(1.0), beta));
  PyValue r = TRY(div(p, m));
  PyValue T = TRY(mul(b, TRY(math("log", r))));
  PyValue f = TRY(div(fl(1.0), T));
  return finish_outputs({{"beta", beta}, {"T", T}, {"f", f}});
}

// K = Kd Ko; wn = sqrt(K/tau1); zeta = tau2 wn/2.
PyResult<PyValue> elx_pll_loop_dynamics(const PyValue& Kd, const PyValue& Ko, const PyValue& tau1,
                                        const PyValue& tau2) {
  TRY(require_positive("Kd, Ko, tau1 and tau2", {Kd, Ko, tau1, tau2}));
  PyValue K = TRY(mul(Kd, Ko));
  PyValue wn = TRY(sqrt_(TRY(div(K, tau1))));
  PyValue fn = TRY(div(wn, two_pi()));
  PyValue zeta = TRY(div(TRY(mul(tau2, wn)), fl(2.0)));
  return finish_outputs({{"wn", wn}, {"fn", fn}, {"zeta", zeta}});
}

}  // namespace veltra
