#!/usr/bin/env python3
"""Writes power_supplies_bodies.txt: the adjustable and linear regulator, series-pass
regulator and heat-sink bodies run on chosen SI inputs (temperatures in kelvin), as
`body(args) -> expected` lines.

The reference bodies keep the C++ bodies' order of operations, so each expected text is the
repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("...") or ZeroDivision).

Run: python3 gen_power_supplies.py > power_supplies_bodies.txt
"""
from reference import call_table, div, finish, require, require_non_negative, require_positive

ZERO_CELSIUS = 273.15


def elx_adjustable_regulator_output(R1, R2, Vref, Iadj=0.0):
    require_positive("R1, R2 and Vref", (R1, R2, Vref))
    require_non_negative("Iadj", (Iadj,))
    Vout = Vref * (1.0 + div(R2, R1)) + Iadj * R2
    return finish({"Vout": Vout, "I_R1": div(Vref, R1)})


def elx_linear_regulator_efficiency(Vin, Vout, Iload, Iq):
    require_positive("Vin, Vout and Iload", (Vin, Vout, Iload))
    require_non_negative("the quiescent current Iq", (Iq,))
    require(Vout < Vin, "the input must exceed the output")
    P_in = Vin * (Iload + Iq)
    P_out = Vout * Iload
    return finish({"P_in": P_in, "P_out": P_out, "P_diss": P_in - P_out, "efficiency": div(P_out, P_in),
                   "efficiency_pct": div(100.0 * P_out, P_in)})


def elx_series_pass_regulator(Vin, Vz, Rs, RL, beta, VBE):
    require_positive("Vin, Vz, Rs, RL, beta and VBE", (Vin, Vz, Rs, RL, beta, VBE))
    require(Vin > Vz > VBE, "need Vin > Vz > VBE")
    Vout = Vz - VBE
    I_L = div(Vout, RL)
    I_B = div(I_L, beta + 1.0)
    I_Rs = div(Vin - Vz, Rs)
    I_z = I_Rs - I_B
    require(0 < I_z, "the Zener is starved (Rs too large for this load): no regulation")
    I_C = beta * I_B
    return finish({"Vout": Vout, "I_L": I_L, "I_B": I_B, "I_z": I_z, "I_Rs": I_Rs, "P_Q": (Vin - Vout) * I_C})


def elx_heat_sink_required(P, Ta, Tj_max, theta_jc, theta_cs):
    require_positive("P, Ta, Tj_max and the thermal resistances", (P, Ta, Tj_max, theta_jc, theta_cs))
    theta_ja_max = div(Tj_max - Ta, P)
    theta_sa_max = (theta_ja_max - theta_jc) - theta_cs
    require(0 < theta_sa_max, "no heat sink can keep the junction below Tj_max at this power "
                              "(the device and interface alone are too hot)")
    return finish({"theta_ja_max": theta_ja_max, "theta_sa_max": theta_sa_max})


def elx_heat_sink_temperatures(P, Ta, theta_jc, theta_cs, theta_sa):
    require_positive("P, Ta and the thermal resistances", (P, Ta, theta_jc, theta_cs, theta_sa))
    Ts = Ta + P * theta_sa
    Tc = Ts + P * theta_cs
    Tj = Tc + P * theta_jc
    return finish({"Tj": Tj, "Tc": Tc, "Ts": Ts, "Tj_C": Tj - ZERO_CELSIUS,
                   "theta_ja": (theta_jc + theta_cs) + theta_sa})


BODIES = {f.__name__: f for f in (
    elx_adjustable_regulator_output, elx_linear_regulator_efficiency, elx_series_pass_regulator,
    elx_heat_sink_required, elx_heat_sink_temperatures)}

INF = float("inf")
NAN = float("nan")
CASES = [
    # Adjustable regulator: both worked forms, Iadj = 0 given, each refused input, overflow.
    (elx_adjustable_regulator_output, 240.0, 720.0, 1.25, 0.0),
    (elx_adjustable_regulator_output, 240.0, 2000.0, 1.25, 5e-05),
    (elx_adjustable_regulator_output, 0.0, 720.0, 1.25, 0.0),
    (elx_adjustable_regulator_output, 240.0, 0.0, 1.25, 0.0),
    (elx_adjustable_regulator_output, 240.0, 720.0, 0.0, 0.0),
    (elx_adjustable_regulator_output, 240.0, 720.0, 1.25, -1e-06),
    (elx_adjustable_regulator_output, 240.0, 720.0, 1.25, NAN),
    (elx_adjustable_regulator_output, 1e-300, 1e300, 1.25, 0.0),
    # Linear regulator: both worked forms, Iq = 0, Vout at and above Vin, the check order,
    # an input power underflowing to 0, both powers overflowing.
    (elx_linear_regulator_efficiency, 12.0, 5.0, 0.5, 0.005),
    (elx_linear_regulator_efficiency, 5.0, 3.3, 0.2, 5e-05),
    (elx_linear_regulator_efficiency, 12.0, 5.0, 0.5, 0.0),
    (elx_linear_regulator_efficiency, 12.0, 12.0, 0.5, 0.005),
    (elx_linear_regulator_efficiency, 12.0, 13.0, 0.5, 0.005),
    (elx_linear_regulator_efficiency, 12.0, 13.0, 0.0, 0.005),
    (elx_linear_regulator_efficiency, 12.0, 5.0, 0.5, -0.001),
    (elx_linear_regulator_efficiency, 1e-200, 5e-201, 1e-200, 0.0),
    (elx_linear_regulator_efficiency, 1e300, 5e299, 1e10, 0.0),
    # Series pass: both worked forms, form 2's Vz check (starved), the voltage order at each
    # equality, VBE = 0 before the order, a bias current equal to the base current.
    (elx_series_pass_regulator, 15.0, 10.0, 1000.0, 100.0, 100.0, 0.7),
    (elx_series_pass_regulator, 20.0, 12.7, 470.0, 50.0, 60.0, 0.7),
    (elx_series_pass_regulator, 20.0, 17.5, 470.0, 50.0, 60.0, 0.7),
    (elx_series_pass_regulator, 15.0, 10.0, 2000.0, 100.0, 100.0, 0.7),
    (elx_series_pass_regulator, 10.0, 10.0, 1000.0, 100.0, 100.0, 0.7),
    (elx_series_pass_regulator, 15.0, 10.0, 1000.0, 100.0, 100.0, 10.0),
    (elx_series_pass_regulator, 9.0, 10.0, 1000.0, 100.0, 100.0, 20.0),
    (elx_series_pass_regulator, 15.0, 10.0, 1000.0, 100.0, 100.0, 0.0),
    (elx_series_pass_regulator, 15.0, 10.0, 1000.0, 100.0, True, 0.7),
    (elx_series_pass_regulator, 3.0, 2.0, 2.0, 1.0, 1.0, 1.0),
    (elx_series_pass_regulator, 15.0, 10.0, 1e-310, 100.0, 100.0, 0.7),
    # Required heat sink: both worked forms, Tj_max at Ta, an exact zero result, 0 K, a zero
    # resistance, an overflowing quotient.
    (elx_heat_sink_required, 20.0, 313.15, 423.15, 1.0, 0.5),
    (elx_heat_sink_required, 8.0, 323.15, 398.15, 2.5, 0.3),
    (elx_heat_sink_required, 20.0, 313.15, 313.15, 1.0, 0.5),
    (elx_heat_sink_required, 10.0, 300.0, 330.0, 2.0, 1.0),
    (elx_heat_sink_required, 20.0, 0.0, 423.15, 1.0, 0.5),
    (elx_heat_sink_required, 20.0, 313.15, 423.15, 0.0, 0.5),
    (elx_heat_sink_required, 1e-310, 313.15, 423.15, 1.0, 0.5),
    # Temperatures: both worked forms, the check order, a zero sink resistance, overflow.
    (elx_heat_sink_temperatures, 15.0, 298.15, 1.5, 0.5, 3.0),
    (elx_heat_sink_temperatures, 40.0, 313.15, 0.8, 0.2, 1.2),
    (elx_heat_sink_temperatures, 15.0, 298.15, 1.5, 0.5, 0.0),
    (elx_heat_sink_temperatures, 15.0, -1.0, 1.5, 0.5, 3.0),
    (elx_heat_sink_temperatures, 1e300, 298.15, 1e10, 0.5, 3.0),
]


def main():
    print("\n".join(call_table("gen_power_supplies.py", CASES)))


if __name__ == "__main__":
    main()
