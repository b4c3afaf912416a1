// Semiconductor physics: the thermal voltage and the Einstein relation, carrier statistics,
// conduction by drift, and the abrupt pn junction.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

PyResult<PyValue> elx_thermal_voltage(const PyValue& T) {
  TRY(require_positive("the temperature T", {T}));
  PyValue VT = TRY(kt_over_q(T));
  return finish_outputs({{"VT", VT}, {"VT_mV", TRY(mul(VT, fl(1000.0)))}});
}

// D = mu kT/q; L = sqrt(D tau). The customary-unit outputs scale the unrounded SI values.
PyResult<PyValue> elx_einstein_diffusion(const PyValue& mu, const PyValue& T, const PyValue& tau) {
  TRY(require_positive("mu, T and tau", {mu, T, tau}));
  PyValue D = TRY(mul(mu, TRY(kt_over_q(T))));
  PyValue L = TRY(sqrt_(TRY(mul(D, tau))));
  return finish_outputs(
      {{"D", D}, {"D_cm2", TRY(mul(D, fl(10000.0)))}, {"L_diff", L}, {"L_um", TRY(mul(L, fl(1000000.0)))}});
}

// ni = sqrt(Nc Nv) exp(-Eg/(2kT)) with the densities scaled to T as (T/300)^1.5, and
// Ei - Emid = (kT/2) ln(Nv/Nc) in eV. A scaled density beyond doubles ends the run as out of
// range: an infinite Nc(T) would make the ratio 0 and the logarithm a domain error.
PyResult<PyValue> elx_intrinsic_carrier_concentration(const PyValue& Nc, const PyValue& Nv, const PyValue& Eg,
                                                      const PyValue& T) {
  TRY(require_positive("Nc, Nv, Eg and T", {Nc, Nv, Eg, T}));
  PyValue s = TRY(pow_(TRY(div(T, fl(300.0))), fl(1.5)));
  PyValue Nc_T = TRY(in_range(TRY(mul(Nc, s))));
  PyValue Nv_T = TRY(in_range(TRY(mul(Nv, s))));
  PyValue kT = TRY(mul(k_b(), T));
  PyValue r = TRY(sqrt_(TRY(mul(Nc_T, Nv_T))));
  PyValue x = TRY(div(TRY(neg(Eg)), TRY(mul(fl(2.0), kT))));
  PyValue ni = TRY(mul(r, TRY(math("exp", x))));
  PyValue half_kT = TRY(mul(fl(0.5), kT));
  PyValue ln_ratio = TRY(math("log", TRY(div(Nv_T, Nc_T))));
  PyValue Ei = TRY(div(TRY(mul(half_kT, ln_ratio)), q_e()));
  return finish_outputs(
      {{"ni", ni}, {"ni_cm3", TRY(mul(ni, fl(1e-06)))}, {"Ei_minus_midgap_eV", Ei}, {"Nc_T", Nc_T}, {"Nv_T", Nv_T}});
}

// sigma = q (n mu_n + p mu_p); rho = 1/sigma. A sigma that underflows to 0 fails the division
// and ends the run as out of range.
PyResult<PyValue> elx_semiconductor_conductivity(const PyValue& n, const PyValue& p, const PyValue& mu_n,
                                                 const PyValue& mu_p) {
  TRY(require_non_negative("the carrier concentrations n and p", {n, p}));
  TRY(require_positive("the mobilities", {mu_n, mu_p}));
  TRY(require(TRY(lt(py_int(0), TRY(add(n, p)))), "at least one carrier concentration must be positive"));
  PyValue sigma = TRY(mul(q_e(), TRY(add(TRY(mul(n, mu_n)), TRY(mul(p, mu_p))))));
  return finish_outputs(
      {{"sigma", sigma}, {"rho", TRY(div(fl(1.0), sigma))}, {"rho_ohm_cm", TRY(div(fl(100.0), sigma))}});
}

// E = V/L; v_d = mu E; J = q n v_d; I = J A. The drift follows the sign of V.
PyResult<PyValue> elx_drift_current(const PyValue& n, const PyValue& mu, const PyValue& V, const PyValue& L,
                                    const PyValue& A) {
  TRY(require_positive("n, mu, L and A", {n, mu, L, A}));
  TRY(require_finite({V}));
  PyValue E = TRY(div(V, L));
  PyValue v_d = TRY(mul(mu, E));
  PyValue J = TRY(mul(TRY(mul(q_e(), n)), v_d));
  return finish_outputs({{"E", E}, {"v_d", v_d}, {"J", J}, {"I", TRY(mul(J, A))}});
}

// Charge neutrality n - p = ND - NA with n p = ni^2. The majority carrier is the positive root
// |ND - NA|/2 + sqrt(((ND - NA)/2)^2 + ni^2) and the minority ni^2 over it, never the
// difference of the root's terms, so that heavy doping loses no digits.
PyResult<PyValue> elx_doped_carrier_concentrations(const PyValue& ND, const PyValue& NA, const PyValue& ni) {
  TRY(require_non_negative("the donor and acceptor concentrations", {ND, NA}));
  TRY(require_positive("the intrinsic concentration ni", {ni}));
  PyValue diff = TRY(sub(ND, NA));
  PyValue half = TRY(mul(fl(0.5), TRY(builtin_abs(diff))));
  PyValue root = TRY(sqrt_(TRY(add(TRY(mul(half, half)), TRY(mul(ni, ni))))));
  PyValue majority = TRY(add(half, root));
  PyValue n, p;
  if (TRY(le(py_int(0), diff))) {
    n = majority;
    p = TRY(div(TRY(mul(ni, ni)), majority));
  } else {
    p = majority;
    n = TRY(div(TRY(mul(ni, ni)), majority));
  }
  const char* type = "intrinsic";
  if (TRY(lt(py_int(0), diff)))
    type = "n-type";
  else if (TRY(lt(diff, py_int(0))))
    type = "p-type";
  return finish_outputs({{"n", n},
                         {"p", p},
                         {"n_cm3", TRY(mul(n, fl(1e-06)))},
                         {"p_cm3", TRY(mul(p, fl(1e-06)))},
                         {"type", new_str(type)}});
}

// Vbi = (kT/q) ln(NA ND / ni^2), for doping of at least 100 ni on each side (exactly 100 ni
// passes), so the logarithm's argument is at least 1e4.
PyResult<PyValue> elx_builtin_potential(const PyValue& NA, const PyValue& ND, const PyValue& ni, const PyValue& T) {
  TRY(require_positive("NA, ND, ni and T", {NA, ND, ni, T}));
  bool doped = TRY(le(TRY(mul(fl(100.0), ni)), NA));
  if (doped) doped = TRY(le(TRY(mul(fl(100.0), ni)), ND));
  TRY(require(doped, "the doping on each side must be at least 100 times ni (the formula assumes NA, ND >> ni)"));
  PyValue VT = TRY(kt_over_q(T));
  PyValue x = TRY(div(TRY(mul(NA, ND)), TRY(mul(ni, ni))));
  PyValue Vbi = TRY(mul(VT, TRY(math("log", x))));
  return finish_outputs({{"Vbi", Vbi}});
}

namespace {

// The part of the depletion width W on one side: W times the other side's doping over NA + ND.
// A sum beyond doubles would make the part a false 0 m.
PyResult<PyValue> depletion_share(const PyValue& W, const PyValue& other_doping, const PyValue& NA, const PyValue& ND) {
  return div(TRY(mul(W, other_doping)), TRY(in_range(TRY(add(NA, ND)))));
}

}  // namespace

// W = sqrt(2 eps (Vbi + VR)/q (1/NA + 1/ND)); xn = W NA/(NA + ND); Emax = q ND xn/eps;
// C' = eps/W. An eps or W that underflows to 0 fails a later division and ends the run as out
// of range.
PyResult<PyValue> elx_depletion_width(const PyValue& NA, const PyValue& ND, const PyValue& Vbi, const PyValue& VR,
                                      const PyValue& eps_r) {
  TRY(require_positive("NA, ND, Vbi and eps_r", {NA, ND, Vbi, eps_r}));
  TRY(require_finite({VR}));
  PyValue V = TRY(add(Vbi, VR));
  TRY(require(TRY(lt(py_int(0), V)), "Vbi + VR must be positive (a forward bias below the built-in potential)"));
  PyValue eps = TRY(mul(eps_r, eps0()));
  PyValue c = TRY(div(TRY(mul(TRY(mul(fl(2.0), eps)), V)), q_e()));
  PyValue f = TRY(add(TRY(div(fl(1.0), NA)), TRY(div(fl(1.0), ND))));
  PyValue W = TRY(sqrt_(TRY(mul(c, f))));
  PyValue xn = TRY(depletion_share(W, NA, NA, ND));
  PyValue xp = TRY(depletion_share(W, ND, NA, ND));
  PyValue Emax = TRY(div(TRY(mul(TRY(mul(q_e(), ND)), xn)), eps));
  return finish_outputs({{"W", W},
                         {"W_um", TRY(mul(W, fl(1000000.0)))},
                         {"xn", xn},
                         {"xp", xp},
                         {"Emax", Emax},
                         {"Cj_area", TRY(div(eps, W))}});
}

// Cj = Cj0 (1 + VR/Vbi)^-m: the power with the negated exponent, not a division by the
// power. A ratio VR/Vbi beyond doubles would make the capacitance a false 0 F.
PyResult<PyValue> elx_junction_capacitance(const PyValue& Cj0, const PyValue& Vbi, const PyValue& VR,
                                           const PyValue& m) {
  TRY(require_positive("Cj0 and Vbi", {Cj0, Vbi}));
  TRY(require_finite({VR, m}));
  bool graded = TRY(lt(fl(0.0), m));
  if (graded) graded = TRY(lt(m, fl(1.0)));
  TRY(require(graded, "the grading coefficient m must lie between 0 and 1 (1/2 abrupt, 1/3 linearly graded)"));
  TRY(require(TRY(lt(TRY(neg(Vbi)), VR)), "VR must exceed -Vbi"));
  PyValue base = TRY(add(fl(1.0), TRY(in_range(TRY(div(VR, Vbi))))));
  PyValue factor = TRY(pow_(base, TRY(neg(m))));
  return finish_outputs({{"Cj", TRY(mul(Cj0, factor))}, {"ratio", factor}});
}

}  // namespace veltra
