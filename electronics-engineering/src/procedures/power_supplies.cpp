// Power supplies: the adjustable regulator's output, a linear regulator's dissipation and
// efficiency, the Zener-referenced series-pass regulator, and heat-sink sizing.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

// Vout = Vref (1 + R2/R1) + Iadj R2.
PyResult<PyValue> elx_adjustable_regulator_output(const PyValue& R1, const PyValue& R2, const PyValue& Vref,
                                                  const PyValue& Iadj) {
  TRY(require_positive("R1, R2 and Vref", {R1, R2, Vref}));
  TRY(require_non_negative("Iadj", {Iadj}));
  PyValue divider = TRY(mul(Vref, TRY(add(fl(1.0), TRY(div(R2, R1))))));
  PyValue Vout = TRY(add(divider, TRY(mul(Iadj, R2))));
  PyValue I_R1 = TRY(div(Vref, R1));
  return finish_outputs({{"Vout", Vout}, {"I_R1", I_R1}});
}

// P_in = Vin (IL + Iq); P_out = Vout IL; P_diss = P_in - P_out; eta = P_out/P_in.
PyResult<PyValue> elx_linear_regulator_efficiency(const PyValue& Vin, const PyValue& Vout, const PyValue& Iload,
                                                  const PyValue& Iq) {
  TRY(require_positive("Vin, Vout and Iload", {Vin, Vout, Iload}));
  TRY(require_non_negative("the quiescent current Iq", {Iq}));
  TRY(require(TRY(lt(Vout, Vin)), "the input must exceed the output"));
  // The quiescent current is drawn at the input voltage.
  PyValue P_in = TRY(mul(Vin, TRY(add(Iload, Iq))));
  PyValue P_out = TRY(mul(Vout, Iload));
  PyValue P_diss = TRY(sub(P_in, P_out));
  PyValue efficiency = TRY(div(P_out, P_in));
  // Not 100 times the efficiency: the per cent is its own quotient.
  PyValue efficiency_pct = TRY(div(TRY(mul(fl(100.0), P_out)), P_in));
  return finish_outputs({{"P_in", P_in},
                         {"P_out", P_out},
                         {"P_diss", P_diss},
                         {"efficiency", efficiency},
                         {"efficiency_pct", efficiency_pct}});
}

// Vout = Vz - VBE; IB = IL/(beta + 1); Iz = (Vin - Vz)/Rs - IB; P = (Vin - Vout) IC.
PyResult<PyValue> elx_series_pass_regulator(const PyValue& Vin, const PyValue& Vz, const PyValue& Rs, const PyValue& RL,
                                            const PyValue& beta, const PyValue& VBE) {
  TRY(require_positive("Vin, Vz, Rs, RL, beta and VBE", {Vin, Vz, Rs, RL, beta, VBE}));
  // Vin > Vz > VBE, chained: the second comparison only when the first holds.
  bool falling = TRY(gt(Vin, Vz));
  if (falling) falling = TRY(gt(Vz, VBE));
  TRY(require(falling, "need Vin > Vz > VBE"));
  PyValue Vout = TRY(sub(Vz, VBE));
  PyValue I_L = TRY(div(Vout, RL));
  PyValue I_B = TRY(div(I_L, TRY(add(beta, fl(1.0)))));
  PyValue I_Rs = TRY(div(TRY(sub(Vin, Vz)), Rs));
  PyValue I_z = TRY(sub(I_Rs, I_B));
  TRY(require(TRY(lt(py_int(0), I_z)), "the Zener is starved (Rs too large for this load): no regulation"));
  // The pass transistor dissipates with its collector current, not the load current.
  PyValue I_C = TRY(mul(beta, I_B));
  PyValue P_Q = TRY(mul(TRY(sub(Vin, Vout)), I_C));
  return finish_outputs({{"Vout", Vout}, {"I_L", I_L}, {"I_B", I_B}, {"I_z", I_z}, {"I_Rs", I_Rs}, {"P_Q", P_Q}});
}

// theta_sa = (Tj,max - Ta)/P - theta_jc - theta_cs, temperatures in kelvin.
PyResult<PyValue> elx_heat_sink_required(const PyValue& P, const PyValue& Ta, const PyValue& Tj_max,
                                         const PyValue& theta_jc, const PyValue& theta_cs) {
  TRY(require_positive("P, Ta, Tj_max and the thermal resistances", {P, Ta, Tj_max, theta_jc, theta_cs}));
  PyValue theta_ja_max = TRY(div(TRY(sub(Tj_max, Ta)), P));
  PyValue theta_sa_max = TRY(sub(TRY(sub(theta_ja_max, theta_jc)), theta_cs));
  // Also refuses Tj_max at or below Ta, which leaves theta_sa_max negative.
  TRY(require(TRY(lt(py_int(0), theta_sa_max)),
              "no heat sink can keep the junction below Tj_max at this power (the device and interface alone are "
              "too hot)"));
  return finish_outputs({{"theta_ja_max", theta_ja_max}, {"theta_sa_max", theta_sa_max}});
}

// Tj = Ta + P (theta_jc + theta_cs + theta_sa), built up from the ambient side:
// Ts = Ta + P theta_sa, Tc = Ts + P theta_cs, Tj = Tc + P theta_jc.
PyResult<PyValue> elx_heat_sink_temperatures(const PyValue& P, const PyValue& Ta, const PyValue& theta_jc,
                                             const PyValue& theta_cs, const PyValue& theta_sa) {
  TRY(require_positive("P, Ta and the thermal resistances", {P, Ta, theta_jc, theta_cs, theta_sa}));
  PyValue Ts = TRY(add(Ta, TRY(mul(P, theta_sa))));
  PyValue Tc = TRY(add(Ts, TRY(mul(P, theta_cs))));
  PyValue Tj = TRY(add(Tc, TRY(mul(P, theta_jc))));
  PyValue Tj_C = TRY(sub(Tj, zero_celsius()));
  PyValue theta_ja = TRY(add(TRY(add(theta_jc, theta_cs)), theta_sa));
  return finish_outputs({{"Tj", Tj}, {"Tc", Tc}, {"Ts", Ts}, {"Tj_C", Tj_C}, {"theta_ja", theta_ja}});
}

}  // namespace veltra
