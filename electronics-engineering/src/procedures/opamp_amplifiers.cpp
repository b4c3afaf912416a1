// Op-amp amplifiers: inverting, non-inverting, summing, difference and instrumentation with an
// ideal op-amp; the inverting amplifier with finite open-loop gain; negative feedback; and the
// output offset from the input offset voltage and bias currents.
#include "procedures/bodies.h"
#include "procedures/common.h"
#include "py/builtins.h"
#include "py/convert.h"

namespace veltra {

namespace {

// The summing amplifier's resistors are stated in kilohms.
constexpr double OHMS_PER_KILOHM = 1000.0;

// Below this fraction of the differential gain, a common-mode gain is the rounding residue of
// a balanced bridge (R4/R3 = R2/R1), not a mismatch.
constexpr double BALANCED_BRIDGE_RESIDUE = 1e-12;

// 1.0 + (2.0 R1)/RG: the gain of the instrumentation amplifier's input stage.
PyResult<PyValue> input_stage_gain(const PyValue& R1, const PyValue& RG) {
  return add(fl(1.0), TRY(div(TRY(mul(fl(2.0), R1)), RG)));
}

}  // namespace

PyResult<PyValue> elx_inverting_amplifier(const PyValue& Rf, const PyValue& Rin, const PyValue& Vin) {
  TRY(require_positive("Rf and Rin", {Rf, Rin}));
  TRY(require_finite({Vin}));
  PyValue G = TRY(div(TRY(neg(Rf)), Rin));
  PyValue Vout = TRY(mul(G, Vin));
  return finish_outputs({{"G", G}, {"Vout", Vout}, {"Zin", Rin}});
}

PyResult<PyValue> elx_noninverting_amplifier(const PyValue& Rf, const PyValue& Rg, const PyValue& Vin) {
  TRY(require_positive("Rf and Rg", {Rf, Rg}));
  TRY(require_finite({Vin}));
  PyValue G = TRY(add(fl(1.0), TRY(div(Rf, Rg))));
  PyValue Vout = TRY(mul(G, Vin));
  return finish_outputs({{"G", G}, {"Vout", Vout}});
}

PyResult<PyValue> elx_summing_amplifier(const PyValue& V, const PyValue& R, const PyValue& Rf) {
  TRY(require_positive("Rf", {Rf}));
  PyValue inputs = TRY(builtin_len(V));
  bool ok = values_equal(inputs, TRY(builtin_len(R)));
  if (ok) ok = TRY(le(py_int(2), TRY(builtin_len(V))));
  TRY(require(ok, "give one resistor per input voltage (at least two inputs)"));
  // Each pair is checked only when the sum reaches it, its voltage before its resistor.
  PyValue S = fl(0.0);
  ValueIter pairs = TRY(value_iter(TRY(builtin_zip(V, R))));
  while (std::optional<PyValue> pair = iter_next(pairs)) {
    ValueVec vr = TRY(collect_items(*pair));
    TRY(require_finite({vr[0]}));
    TRY(require_positive("every input resistor", {vr[1]}));
    // Ohms beyond the double range would drop this input's current as 0 A.
    PyValue ohms = TRY(in_range(TRY(mul(vr[1], fl(OHMS_PER_KILOHM)))));
    S = TRY(value_iadd(S, TRY(div(vr[0], ohms))));
  }
  PyValue Vout = TRY(mul(TRY(neg(Rf)), S));
  return finish_outputs({{"Vout", Vout}, {"I_f", S}});
}

PyResult<PyValue> elx_difference_amplifier(const PyValue& R1, const PyValue& R2, const PyValue& R3, const PyValue& R4,
                                           const PyValue& V1, const PyValue& V2) {
  TRY(require_positive("R1, R2, R3 and R4", {R1, R2, R3, R4}));
  TRY(require_finite({V1, V2}));
  PyValue a1 = TRY(div(TRY(neg(R2)), R1));
  // a2 = (R4/(R3 + R4))(1 + R2/R1); a sum beyond the double range would make the divider a
  // false 0.
  PyValue divider = TRY(div(R4, TRY(in_range(TRY(add(R3, R4))))));
  PyValue a2 = TRY(mul(divider, TRY(add(fl(1.0), TRY(div(R2, R1))))));
  PyValue Ad = TRY(div(TRY(sub(a2, a1)), fl(2.0)));
  PyValue Acm = TRY(add(a1, a2));
  PyValue residue = TRY(builtin_abs(Acm));
  PyValue floor = TRY(mul(fl(BALANCED_BRIDGE_RESIDUE), TRY(builtin_abs(Ad))));
  if (TRY(lt(residue, floor))) Acm = fl(0.0);
  PyValue from_V1 = TRY(mul(a1, V1));
  PyValue Vout = TRY(add(from_V1, TRY(mul(a2, V2))));
  return finish_outputs({{"Vout", Vout}, {"Ad", Ad}, {"Acm", Acm}});
}

PyResult<PyValue> elx_instrumentation_amplifier(const PyValue& R1, const PyValue& RG, const PyValue& R2,
                                                const PyValue& R3, const PyValue& V1, const PyValue& V2) {
  TRY(require_positive("R1, RG, R2 and R3", {R1, RG, R2, R3}));
  TRY(require_finite({V1, V2}));
  PyValue stage1 = TRY(input_stage_gain(R1, RG));
  PyValue G = TRY(mul(stage1, TRY(div(R3, R2))));
  // The stage gain is formed again for its own output, as the formulas read.
  PyValue G_stage1 = TRY(input_stage_gain(R1, RG));
  PyValue Vout = TRY(mul(G, TRY(sub(V2, V1))));
  return finish_outputs({{"G", G}, {"G_stage1", G_stage1}, {"Vout", Vout}});
}

PyResult<PyValue> elx_inverting_amplifier_finite_gain(const PyValue& Rf, const PyValue& R1, const PyValue& A0,
                                                      const PyValue& Vin) {
  TRY(require_positive("Rf, R1 and A0", {Rf, R1, A0}));
  TRY(require_finite({Vin}));
  PyValue G_ideal = TRY(div(TRY(neg(Rf)), R1));
  // G = G_ideal/(1 + (1 + Rf/R1)/A0); a divisor beyond the double range would make G a false 0.
  PyValue noise_gain = TRY(add(fl(1.0), TRY(div(Rf, R1))));
  PyValue shortfall = TRY(add(fl(1.0), TRY(div(noise_gain, A0))));
  PyValue G = TRY(div(G_ideal, TRY(in_range(shortfall))));
  PyValue Vout = TRY(mul(G, Vin));
  PyValue error = TRY(sub(fl(1.0), TRY(div(G, G_ideal))));
  return finish_outputs({{"G", G}, {"G_ideal", G_ideal}, {"Vout", Vout}, {"error", error}});
}

PyResult<PyValue> elx_negative_feedback(const PyValue& A, const PyValue& beta, const PyValue& fH) {
  TRY(require_positive("A, beta and fH", {A, beta, fH}));
  PyValue L = TRY(mul(A, beta));
  PyValue D = TRY(add(fl(1.0), L));
  PyValue Af = TRY(div(A, D));
  PyValue D_dB = TRY(db20(D));
  PyValue H = TRY(mul(fH, D));
  return finish_outputs(
      {{"Af", Af}, {"loop_gain", L}, {"desensitivity", D}, {"desensitivity_dB", D_dB}, {"fH_closed", H}});
}

PyResult<PyValue> elx_opamp_dc_offset(const PyValue& Vos, const PyValue& IB, const PyValue& Ios, const PyValue& Rf,
                                      const PyValue& R1, const PyValue& Rp) {
  // The offsets may be zero or negative; Rp = 0 stands for no resistor at the + input.
  TRY(require_finite({Vos, IB, Ios}));
  TRY(require_positive("Rf and R1", {Rf, R1}));
  TRY(require_non_negative("Rp", {Rp}));
  PyValue N = TRY(add(fl(1.0), TRY(div(Rf, R1))));
  PyValue IB_minus = TRY(add(IB, TRY(div(Ios, fl(2.0)))));
  PyValue IB_plus = TRY(sub(IB, TRY(div(Ios, fl(2.0)))));
  PyValue E1 = TRY(mul(Vos, N));
  // E2 = IB- Rf - (IB+ Rp) N
  PyValue into_minus = TRY(mul(IB_minus, Rf));
  PyValue into_plus = TRY(mul(TRY(mul(IB_plus, Rp)), N));
  PyValue E2 = TRY(sub(into_minus, into_plus));
  PyValue total = TRY(add(E1, E2));
  PyValue Rp_optimal = TRY(parallel_combination({R1, Rf}));
  return finish_outputs({{"Vout_Vos", E1}, {"Vout_bias", E2}, {"Vout_total", total}, {"Rp_optimal", Rp_optimal}});
}

}  // namespace veltra
