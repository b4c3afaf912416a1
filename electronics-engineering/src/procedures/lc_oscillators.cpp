// The LC and crystal oscillators: Colpitts, Hartley, and a quartz crystal's resonances.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

namespace {

// 1.0 / (TWO_PI * sqrt(L * C)), in that order.
PyResult<PyValue> lc_resonance(const PyValue& L, const PyValue& C) { return natural_frequency(TRY(mul(L, C))); }

// sqrt(1.0 + Cm / C0): how far the shunt capacitance pulls fp above fs.
PyResult<PyValue> pulling_root(const PyValue& Cm, const PyValue& C0) {
  return sqrt_(TRY(add(fl(1.0), TRY(div(Cm, C0)))));
}

}  // namespace

PyResult<PyValue> elx_colpitts_oscillator(const PyValue& L, const PyValue& C1, const PyValue& C2) {
  TRY(require_positive("L, C1 and C2", {L, C1, C2}));
  PyValue product = TRY(mul(C1, C2));
  PyValue C_eq = TRY(div(product, TRY(add(C1, C2))));
  PyValue f0 = TRY(lc_resonance(L, C_eq));
  PyValue beta = TRY(div(C1, C2));
  PyValue A_min = TRY(div(C2, C1));
  return finish_outputs({{"C_eq", C_eq}, {"f0", f0}, {"beta", beta}, {"A_min", A_min}});
}

PyResult<PyValue> elx_hartley_oscillator(const PyValue& L1, const PyValue& L2, const PyValue& M, const PyValue& C) {
  TRY(require_positive("L1, L2 and C", {L1, L2, C}));
  TRY(require_non_negative("the mutual inductance M", {M}));
  PyValue s = TRY(sqrt_(TRY(mul(L1, L2))));
  TRY(require(TRY(le(M, s)), "M cannot exceed sqrt(L1 L2)"));
  PyValue coils = TRY(add(L1, L2));
  PyValue L_eq = TRY(add(coils, TRY(mul(fl(2.0), M))));
  PyValue f0 = TRY(lc_resonance(L_eq, C));
  PyValue output_side = TRY(add(L1, M));
  PyValue A_min = TRY(div(output_side, TRY(add(L2, M))));
  return finish_outputs({{"L_eq", L_eq}, {"f0", f0}, {"A_min", A_min}});
}

PyResult<PyValue> elx_crystal_oscillator(const PyValue& Lm, const PyValue& Cm, const PyValue& Rm, const PyValue& C0) {
  TRY(require_positive("Lm, Cm, Rm and C0", {Lm, Cm, Rm, C0}));
  PyValue fs = TRY(lc_resonance(Lm, Cm));
  PyValue fp = TRY(mul(fs, TRY(pulling_root(Cm, C0))));
  // Not fp - fs: the root is formed anew and 1.0 taken from it, which differs from the
  // difference of the two frequencies in the last digits.
  PyValue delta_f = TRY(mul(fs, TRY(sub(TRY(pulling_root(Cm, C0)), fl(1.0)))));
  PyValue Q = TRY(div(TRY(sqrt_(TRY(div(Lm, Cm)))), Rm));
  return finish_outputs({{"fs", fs}, {"fp", fp}, {"delta_f", delta_f}, {"Q", Q}});
}

}  // namespace veltra
