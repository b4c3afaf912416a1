#!/usr/bin/env python3
"""Writes compute_eval/semiconductors.jsonl: compute requests for the thermal voltage,
Einstein relation, carrier statistics, conductivity, drift and pn-junction capabilities,
with the outcome, message and output values each must answer.

The SOLVED requests are every documented form of semiconductors.json and each of its
checks; then the edge cases of the capabilities, refused inputs with their messages, and
valid inputs beyond the range of doubles, answered with the range message. Expected outputs
come from the reference bodies of gen_semiconductors_bodies.py on the SI values that the
engine makes of the stated quantities: number times the unit's scale plus its offset, the
scale built as the engine builds it.

Run: python3 gen_semiconductors_compute_eval.py > compute_eval/semiconductors.jsonl
"""
import gen_semiconductors_bodies as bodies
from reference import case_lines, change

CHANGED = [
    # Thermal voltage: a temperature at or below 0 K refused, whether stated in K or degC; one
    # so small that k T underflows gives zero outputs.
    change("elx_thermal_voltage", T="0 K"),
    change("elx_thermal_voltage", T="-273.15 degC"),
    change("elx_thermal_voltage", T="-300 degC"),
    change("elx_thermal_voltage", T="1e-300 K"),
    # Einstein relation: tau doubled (L times sqrt 2); each input refused; D beyond doubles.
    change("elx_einstein_diffusion", tau="2 us"),
    change("elx_einstein_diffusion", mu="0 cm^2/(V*s)"),
    change("elx_einstein_diffusion", tau="-1 us"),
    change("elx_einstein_diffusion", mu="1e300 m^2/(V*s)", T="1e300 K", tau="1 s"),
    # Intrinsic concentration: equal densities (no offset), T doubled, a zero band gap
    # refused, ni underflowing to 0, a scale beyond doubles, k T underflowing, a scaled
    # density beyond doubles, one underflowing to 0 (the ratio's division, or the logarithm).
    change("elx_intrinsic_carrier_concentration", Nv="2.8e+19 cm^-3"),
    change("elx_intrinsic_carrier_concentration", T="600 K"),
    change("elx_intrinsic_carrier_concentration", Eg="0 eV"),
    change("elx_intrinsic_carrier_concentration", T="1 K"),
    change("elx_intrinsic_carrier_concentration", T="1e300 K"),
    change("elx_intrinsic_carrier_concentration", T="1e-300 K"),
    change("elx_intrinsic_carrier_concentration", Nc="1e308 1/m^3", T="600 K"),
    change("elx_intrinsic_carrier_concentration", Nc="5e-324 1/m^3", T="30 K"),
    change("elx_intrinsic_carrier_concentration", Nv="5e-324 1/m^3", T="30 K"),
    # Conductivity: one carrier only, none, the refusals in their order, sigma underflowing to
    # zero (no division) or beyond doubles.
    change("elx_semiconductor_conductivity", n="0 cm^-3"),
    change("elx_semiconductor_conductivity", n="0 cm^-3", p="0 cm^-3"),
    change("elx_semiconductor_conductivity", n="-1 cm^-3", mu_n="0 cm^2/(V*s)"),
    change("elx_semiconductor_conductivity", mu_p="0 cm^2/(V*s)"),
    change("elx_semiconductor_conductivity", n="1e-170 1/m^3", p="0 cm^-3", mu_n="1e-170 m^2/(V*s)"),
    change("elx_semiconductor_conductivity", n="1e308 1/m^3", p="1e308 1/m^3", mu_n="10 m^2/(V*s)"),
    # Drift: no voltage, a negative one, the refusals, a field beyond doubles.
    change("elx_drift_current", V="0 V"),
    change("elx_drift_current", V="-5 V"),
    change("elx_drift_current", L="0 m"),
    change("elx_drift_current", A="-1e-08 m^2"),
    change("elx_drift_current", V="1e300 V", L="1e-300 m"),
    # Doped material: compensated (also undoped), the refusals in their order, ni^2
    # underflowing with ND = NA (no division), a majority beyond doubles.
    change("elx_doped_carrier_concentrations", NA="1e+16 cm^-3"),
    change("elx_doped_carrier_concentrations", ND="0 cm^-3"),
    change("elx_doped_carrier_concentrations", ND="-1 cm^-3", ni="0 cm^-3"),
    change("elx_doped_carrier_concentrations", ni="0 cm^-3"),
    change("elx_doped_carrier_concentrations", ND="1e22 1/m^3", NA="1e22 1/m^3", ni="1e-170 1/m^3"),
    change("elx_doped_carrier_concentrations", ND="1e200 1/m^3"),
    # Built-in potential: doping of exactly 100 ni, of 99 ni, the positive check first, T
    # doubled, ni^2 underflowing (no division), NA ND beyond doubles.
    change("elx_builtin_potential", NA="1.5e18 1/m^3", ND="1e22 1/m^3", ni="1.5e16 1/m^3"),
    change("elx_builtin_potential", ND="1.485e+12 cm^-3"),
    change("elx_builtin_potential", NA="0 cm^-3", ND="1.485e+12 cm^-3"),
    change("elx_builtin_potential", T="600 K"),
    change("elx_builtin_potential", NA="1e-160 1/m^3", ND="1e-160 1/m^3", ni="1e-170 1/m^3"),
    change("elx_builtin_potential", NA="1e200 1/m^3", ND="1e200 1/m^3", ni="1e10 1/m^3"),
    # Depletion width: equal doping, VR = -Vbi refused, just above it, the refusals, NA + ND
    # beyond doubles (no silent 0 m), eps underflowing (no division), 1/NA beyond doubles.
    change("elx_depletion_width", NA="1e+16 cm^-3"),
    change("elx_depletion_width", VR="-0.81 V"),
    change("elx_depletion_width", VR="-0.8099999999 V"),
    change("elx_depletion_width", Vbi="0 V"),
    change("elx_depletion_width", eps_r=-11.7),
    change("elx_depletion_width", NA="1e308 1/m^3", ND="1e308 1/m^3"),
    change("elx_depletion_width", eps_r=1e-320),
    change("elx_depletion_width", NA="1e-320 1/m^3"),
    # Junction capacitance: no bias, forward bias, VR = -Vbi refused and just above, m = 0.33,
    # the grading bounds, the positive check first, VR/Vbi beyond doubles (no silent 0 F).
    change("elx_junction_capacitance", VR="0 V"),
    change("elx_junction_capacitance", VR="-0.5 V"),
    change("elx_junction_capacitance", VR="-0.75 V"),
    change("elx_junction_capacitance", VR="-0.7499999999 V"),
    change("elx_junction_capacitance", m=0.33),
    change("elx_junction_capacitance", m=1),
    change("elx_junction_capacitance", m=0),
    change("elx_junction_capacitance", Vbi="0 V", m=1),
    change("elx_junction_capacitance", Vbi="1e-10 V", VR="1e300 V"),
]


def main():
    print("\n".join(case_lines(("semiconductors.json",), bodies.BODIES, CHANGED)))


if __name__ == "__main__":
    main()
