#!/usr/bin/env python3
"""Writes semiconductors_bodies.txt: the thermal-voltage, Einstein-relation, carrier
statistics, conductivity, drift and pn-junction bodies run on chosen SI inputs, as
`body(args) -> expected` lines.

The reference bodies keep the C++ bodies' order of operations, so each expected text is
the repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("..."), ZeroDivision or Overflow).

Run: python3 gen_semiconductors_bodies.py > semiconductors_bodies.txt
"""
import math

from reference import (K_B, Q_E, Refused, call_table, div, finish, in_range, kt_over_q, require, require_finite,
                       require_non_negative, require_positive, value_error)

EPS0 = 8.8541878128e-12


def log(x):
    if x <= 0:
        raise value_error("math domain error")
    return math.log(x)


def power(base, exponent):
    """A Float power as the runtime takes it: a finite power that leaves doubles overflows."""
    try:
        return math.pow(base, exponent)
    except OverflowError:
        raise Refused("Overflow")


def elx_thermal_voltage(T):
    require_positive("the temperature T", (T,))
    VT = kt_over_q(T)
    return finish({"VT": VT, "VT_mV": VT * 1000.0})


def elx_einstein_diffusion(mu, T, tau):
    require_positive("mu, T and tau", (mu, T, tau))
    D = mu * kt_over_q(T)
    L = math.sqrt(D * tau)
    return finish({"D": D, "D_cm2": D * 10000.0, "L_diff": L, "L_um": L * 1000000.0})


def elx_intrinsic_carrier_concentration(Nc, Nv, Eg, T):
    require_positive("Nc, Nv, Eg and T", (Nc, Nv, Eg, T))
    s = power(div(T, 300.0), 1.5)
    Nc_T = in_range(Nc * s)
    Nv_T = in_range(Nv * s)
    kT = K_B * T
    r = math.sqrt(Nc_T * Nv_T)
    x = div(-Eg, 2.0 * kT)
    ni = r * math.exp(x)
    Ei = div((0.5 * kT) * log(div(Nv_T, Nc_T)), Q_E)
    return finish({"ni": ni, "ni_cm3": ni * 1e-06, "Ei_minus_midgap_eV": Ei, "Nc_T": Nc_T, "Nv_T": Nv_T})


def elx_semiconductor_conductivity(n, p, mu_n, mu_p):
    require_non_negative("the carrier concentrations n and p", (n, p))
    require_positive("the mobilities", (mu_n, mu_p))
    require(0 < n + p, "at least one carrier concentration must be positive")
    sigma = Q_E * ((n * mu_n) + (p * mu_p))
    return finish({"sigma": sigma, "rho": div(1.0, sigma), "rho_ohm_cm": div(100.0, sigma)})


def elx_drift_current(n, mu, V, L, A):
    require_positive("n, mu, L and A", (n, mu, L, A))
    require_finite((V,))
    E = div(V, L)
    v_d = mu * E
    J = (Q_E * n) * v_d
    return finish({"E": E, "v_d": v_d, "J": J, "I": J * A})


def elx_doped_carrier_concentrations(ND, NA, ni):
    require_non_negative("the donor and acceptor concentrations", (ND, NA))
    require_positive("the intrinsic concentration ni", (ni,))
    diff = ND - NA
    half = 0.5 * abs(diff)
    root = math.sqrt((half * half) + (ni * ni))
    majority = half + root
    if 0 <= diff:
        n, p = majority, div(ni * ni, majority)
    else:
        p, n = majority, div(ni * ni, majority)
    kind = "n-type" if 0 < diff else "p-type" if diff < 0 else "intrinsic"
    return finish({"n": n, "p": p, "n_cm3": n * 1e-06, "p_cm3": p * 1e-06, "type": kind})


def elx_builtin_potential(NA, ND, ni, T):
    require_positive("NA, ND, ni and T", (NA, ND, ni, T))
    require(100.0 * ni <= NA and 100.0 * ni <= ND,
            "the doping on each side must be at least 100 times ni (the formula assumes NA, ND >> ni)")
    VT = kt_over_q(T)
    x = div(NA * ND, ni * ni)
    return finish({"Vbi": VT * log(x)})


def elx_depletion_width(NA, ND, Vbi, VR, eps_r):
    require_positive("NA, ND, Vbi and eps_r", (NA, ND, Vbi, eps_r))
    require_finite((VR,))
    V = Vbi + VR
    require(0 < V, "Vbi + VR must be positive (a forward bias below the built-in potential)")
    eps = eps_r * EPS0
    c = ((2.0 * eps) * V) / Q_E
    f = div(1.0, NA) + div(1.0, ND)
    W = math.sqrt(c * f)
    xn = div(W * NA, in_range(NA + ND))
    xp = div(W * ND, in_range(NA + ND))
    Emax = div((Q_E * ND) * xn, eps)
    return finish({"W": W, "W_um": W * 1000000.0, "xn": xn, "xp": xp, "Emax": Emax, "Cj_area": div(eps, W)})


def elx_junction_capacitance(Cj0, Vbi, VR, m):
    require_positive("Cj0 and Vbi", (Cj0, Vbi))
    require_finite((VR, m))
    require(0.0 < m < 1.0, "the grading coefficient m must lie between 0 and 1 (1/2 abrupt, 1/3 linearly graded)")
    require(-Vbi < VR, "VR must exceed -Vbi")
    base = 1.0 + in_range(div(VR, Vbi))
    factor = power(base, -m)
    return finish({"Cj": Cj0 * factor, "ratio": factor})


BODIES = {f.__name__: f for f in (elx_thermal_voltage, elx_einstein_diffusion, elx_intrinsic_carrier_concentration,
                                  elx_semiconductor_conductivity, elx_drift_current, elx_doped_carrier_concentrations,
                                  elx_builtin_potential, elx_depletion_width, elx_junction_capacitance)}

INF = float("inf")
NAN = float("nan")
EV = 1.602176634e-19
CASES = [
    # Thermal voltage: both templates, degC converted, the purpose's 25.85 mV at 300 K, the
    # refusals, a temperature so small that K_B T underflows to zero outputs.
    (elx_thermal_voltage, 300.0),
    (elx_thermal_voltage, 350.0),
    (elx_thermal_voltage, 26.85 * 1.0 + 273.15),
    (elx_thermal_voltage, 0.0),
    (elx_thermal_voltage, -300.0),
    (elx_thermal_voltage, INF),
    (elx_thermal_voltage, True),
    (elx_thermal_voltage, 1e-300),
    (elx_thermal_voltage, 1.7e308),
    # Einstein relation: both templates, tau doubled (L times sqrt 2), each input refused.
    (elx_einstein_diffusion, 0.135, 300.0, 1e-06),
    (elx_einstein_diffusion, 0.048, 300.0, 1e-05),
    (elx_einstein_diffusion, 0.135, 300.0, 2e-06),
    (elx_einstein_diffusion, 0.0, 300.0, 1e-06),
    (elx_einstein_diffusion, 0.135, -1.0, 1e-06),
    (elx_einstein_diffusion, 0.135, 300.0, NAN),
    (elx_einstein_diffusion, 1e300, 1e300, 1.0),
    # Intrinsic concentration: both templates, T = 300 exactly (scale 1), Nc = Nv (no offset),
    # Nv below Nc (negative offset), T doubled, a zero band gap refused, ni underflowing to 0,
    # T so large that the scale overflows, K_B T underflowing, a scaled density overflowing,
    # one underflowing (the ratio's division, or the logarithm of 0).
    (elx_intrinsic_carrier_concentration, 2.8e25, 1.04e25, 1.12 * EV, 300.0),
    (elx_intrinsic_carrier_concentration, 4.7e23, 7e24, 1.42 * EV, 400.0),
    (elx_intrinsic_carrier_concentration, 1e25, 1e25, 1.12 * EV, 300.0),
    (elx_intrinsic_carrier_concentration, 2.8e25, 1.04e25, 1.12 * EV, 600.0),
    (elx_intrinsic_carrier_concentration, 2.8e25, 1.04e25, 0.0, 300.0),
    (elx_intrinsic_carrier_concentration, -2.8e25, 1.04e25, 1.12 * EV, 300.0),
    (elx_intrinsic_carrier_concentration, 2.8e25, 1.04e25, 1.12 * EV, 1.0),
    (elx_intrinsic_carrier_concentration, 2.8e25, 1.04e25, 1.12 * EV, 1e300),
    (elx_intrinsic_carrier_concentration, 2.8e25, 1.04e25, 1.12 * EV, 1e-300),
    (elx_intrinsic_carrier_concentration, 1e308, 1e25, 1.12 * EV, 600.0),
    (elx_intrinsic_carrier_concentration, 1e25, 1e308, 1.12 * EV, 600.0),
    (elx_intrinsic_carrier_concentration, 5e-324, 1e25, 1.12 * EV, 30.0),
    (elx_intrinsic_carrier_concentration, 1e25, 5e-324, 1.12 * EV, 30.0),
    # Conductivity: both templates, one carrier only, no carrier, the refusals in their order,
    # sigma underflowing to zero (the division fails) and overflowing.
    (elx_semiconductor_conductivity, 1e22, 2.25e10, 0.135, 0.048),
    (elx_semiconductor_conductivity, 1.5e16, 1.5e16, 0.135, 0.048),
    (elx_semiconductor_conductivity, 0.0, 1e21, 0.135, 0.048),
    (elx_semiconductor_conductivity, 0.0, 0.0, 0.135, 0.048),
    (elx_semiconductor_conductivity, -1.0, 1e21, 0.0, 0.048),
    (elx_semiconductor_conductivity, 1e22, 1e21, 0.135, 0.0),
    (elx_semiconductor_conductivity, 1e-170, 0.0, 1e-170, 0.048),
    (elx_semiconductor_conductivity, 1e308, 1e308, 10.0, 10.0),
    # Drift: both templates, V = 0 and negative, the refusals, a field that overflows.
    (elx_drift_current, 1e22, 0.135, 5.0, 0.001, 1e-08),
    (elx_drift_current, 5e21, 0.048, 2.0, 0.0005, 2.5e-09),
    (elx_drift_current, 1e22, 0.135, 0.0, 0.001, 1e-08),
    (elx_drift_current, 1e22, 0.135, -5.0, 0.001, 1e-08),
    (elx_drift_current, 1e22, 0.135, 5.0, 0.0, 1e-08),
    (elx_drift_current, 1e22, 0.135, INF, 0.001, 1e-08),
    (elx_drift_current, 1e22, 0.135, 1e300, 1e-300, 1e-08),
    # Doped material: both templates (n-type, p-type), compensated (ND = NA, also both 0), the
    # refusals in their order, ni^2 underflowing with ND = NA (the division fails), a square
    # that overflows.
    (elx_doped_carrier_concentrations, 1e22, 0.0, 1.5e16),
    (elx_doped_carrier_concentrations, 3e16, 5e16, 1.5e16),
    (elx_doped_carrier_concentrations, 1e22, 1e22, 1.5e16),
    (elx_doped_carrier_concentrations, 0.0, 0.0, 1.5e16),
    (elx_doped_carrier_concentrations, -1.0, 0.0, 0.0),
    (elx_doped_carrier_concentrations, 1e22, 0.0, 0.0),
    (elx_doped_carrier_concentrations, 1e22, 1e22, 1e-170),
    (elx_doped_carrier_concentrations, 1e200, 0.0, 1.5e16),
    # Built-in potential: both templates, doping of exactly 100 ni and of 99 ni, the positive
    # check first, T doubled, ni^2 underflowing (the division fails), NA ND overflowing.
    (elx_builtin_potential, 1e23, 1e22, 1.5e16, 300.0),
    (elx_builtin_potential, 1e24, 1e21, 1e16, 300.0),
    (elx_builtin_potential, 1.5e18, 1e22, 1.5e16, 300.0),
    (elx_builtin_potential, 1e23, 99.0 * 1.5e16, 1.5e16, 300.0),
    (elx_builtin_potential, 0.0, 99.0 * 1.5e16, 1.5e16, 300.0),
    (elx_builtin_potential, 1e23, 1e22, 1.5e16, 600.0),
    (elx_builtin_potential, 1e-160, 1e-160, 1e-170, 300.0),
    (elx_builtin_potential, 1e200, 1e200, 1e10, 300.0),
    # Depletion width: both templates, VR = -Vbi refused, just above it, the refusals, the
    # sum NA + ND overflowing (no silent 0 m), eps underflowing (the division fails), a
    # reciprocal that overflows.
    (elx_depletion_width, 1e23, 1e22, 0.81, 5.0, 11.7),
    (elx_depletion_width, 1e22, 1e22, 0.7, 0.0, 11.7),
    (elx_depletion_width, 1e22, 1e22, 0.7, -0.7, 11.7),
    (elx_depletion_width, 1e22, 1e22, 0.7, -0.6999999999, 11.7),
    (elx_depletion_width, 1e22, 1e22, 0.0, 1.0, 11.7),
    (elx_depletion_width, 1e22, 1e22, 0.7, NAN, 11.7),
    (elx_depletion_width, 1e308, 1e308, 0.7, 0.0, 11.7),
    (elx_depletion_width, 1e22, 1e22, 0.7, 0.0, 1e-320),
    (elx_depletion_width, 1e-320, 1e22, 0.7, 0.0, 11.7),
    # Junction capacitance: both templates, VR = 0, forward bias, VR = -Vbi refused and just
    # above, m = 0.33 against 0.5, the grading bounds, the positive check first, a ratio VR/Vbi
    # that overflows (no silent 0 F).
    (elx_junction_capacitance, 2e-12, 0.75, 5.0, 0.5),
    (elx_junction_capacitance, 5e-11, 0.7, 2.0, 0.33),
    (elx_junction_capacitance, 2e-12, 0.75, 0.0, 0.5),
    (elx_junction_capacitance, 2e-12, 0.75, -0.5, 0.5),
    (elx_junction_capacitance, 2e-12, 0.75, -0.75, 0.5),
    (elx_junction_capacitance, 2e-12, 0.75, -0.7499999999, 0.5),
    (elx_junction_capacitance, 2e-12, 0.75, 5.0, 0.33),
    (elx_junction_capacitance, 2e-12, 0.75, 5.0, 1.0),
    (elx_junction_capacitance, 2e-12, 0.75, 5.0, 0.0),
    (elx_junction_capacitance, 2e-12, 0.0, 5.0, 0.5),
    (elx_junction_capacitance, 2e-12, 0.75, INF, 0.5),
    (elx_junction_capacitance, 2e-12, 1e-10, 1e300, 0.5),
]


def main():
    print("\n".join(call_table("gen_semiconductors_bodies.py", CASES)))


if __name__ == "__main__":
    main()
