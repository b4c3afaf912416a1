#!/usr/bin/env python3
"""Writes opamp_dynamics_bodies.txt: the integrator, differentiator, Schmitt trigger,
closed-loop bandwidth, slew-rate and two-pole phase-margin bodies run on chosen SI inputs,
as `body(args) -> expected` lines.

The reference bodies keep the C++ bodies' order of operations, so each expected text is
the repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("..."), ZeroDivision or Overflow).

Run: python3 gen_opamp_dynamics_bodies.py > opamp_dynamics_bodies.txt
"""
import math

from reference import TWO_PI, call_table, db20, div, finish, in_range, require, require_finite, require_positive


def elx_opamp_integrator(R, C, Vin, t, V0=0.0):
    require_positive("R, C and t", (R, C, t))
    require_finite((Vin, V0))
    slope = div(-Vin, in_range(R * C))
    Vout = V0 + (slope * t)
    f_unity = div(1.0, in_range((TWO_PI * R) * C))
    return finish({"Vout": Vout, "slope": slope, "f_unity": f_unity})


def elx_opamp_differentiator(R, C, A, f):
    require_positive("R, C, A and f", (R, C, A, f))
    H = ((TWO_PI * f) * R) * C
    return finish({"gain": H, "Vout_peak": H * A, "gain_dB": db20(H)})


def schmitt_threshold(Vsat, R1, Vref, Rf):
    return div((Vsat * R1) + (Vref * Rf), in_range(R1 + Rf))


def elx_schmitt_trigger(Rf, R1, VsatH, VsatL, Vref):
    require_positive("Rf and R1", (Rf, R1))
    require_finite((VsatH, VsatL, Vref))
    require(VsatL < VsatH, "VsatH must exceed VsatL")
    V_TH = schmitt_threshold(VsatH, R1, Vref, Rf)
    V_TL = schmitt_threshold(VsatL, R1, Vref, Rf)
    return finish({"V_TH": V_TH, "V_TL": V_TL, "hysteresis": V_TH - V_TL, "center": div(V_TH + V_TL, 2.0)})


def is_text(v, text):
    return isinstance(v, str) and v == text


def elx_closed_loop_bandwidth(GBW, config, Rf, R1):
    require_positive("GBW, Rf and R1", (GBW, Rf, R1))
    require(is_text(config, "inverting") or is_text(config, "non-inverting"), "config: inverting or non-inverting")
    NG = 1.0 + div(Rf, R1)
    G0 = div(-Rf, R1) if is_text(config, "inverting") else NG
    return finish({"G0": G0, "noise_gain": NG, "f_3dB": div(GBW, NG)})


def elx_slew_rate_limit(SR, Vp, f):
    require_positive("SR, Vp and f", (SR, Vp, f))
    S = (TWO_PI * f) * Vp
    Fm = div(SR, in_range(TWO_PI * Vp))
    Vm = div(SR, in_range(TWO_PI * f))
    limited = "slew-limited" if SR < S else "not slew-limited"
    return finish({"f_max": Fm, "Vp_max": Vm, "slope_needed": S, "limited": limited})


def pole_phase(f, fp):
    return math.degrees(math.atan(div(f, fp)))


def elx_two_pole_phase_margin(A0, f1, f2, beta):
    require_positive("A0, f1, f2 and beta", (A0, f1, f2, beta))
    L = A0 * beta
    require(1.0 < L, "the loop gain A0 beta must exceed 1 for a crossover to exist")
    a = div(1.0, in_range(((f1 * f1) * f2) * f2))
    b = div(1.0, f1 * f1) + div(1.0, f2 * f2)
    x = div(2.0 * ((L * L) - 1.0), in_range(b + math.sqrt((b * b) + ((4.0 * a) * ((L * L) - 1.0)))))
    f_c = math.sqrt(x)
    PM = (180.0 - pole_phase(f_c, f1)) - pole_phase(f_c, f2)
    return finish({"f_c": f_c, "PM_deg": PM, "Af": div(A0, 1.0 + L)})


BODIES = {f.__name__: f for f in (elx_opamp_integrator, elx_opamp_differentiator, elx_schmitt_trigger,
                                  elx_closed_loop_bandwidth, elx_slew_rate_limit, elx_two_pole_phase_margin)}

INF = float("inf")
NAN = float("nan")
CASES = [
    # Integrator: both templates, V0 omitted as 0.0 and given, a zero input, the refusals in
    # their order, R C underflowing and overflowing, an output that overflows.
    (elx_opamp_integrator, 10000.0, 1e-06, 0.5, 0.002, 0.0),
    (elx_opamp_integrator, 100000.0, 0.1 * 1e-06, -1.0, 5 * 0.001, -2.0),
    (elx_opamp_integrator, 10000.0, 1e-06, 0.5, 0.002, -2.0),
    (elx_opamp_integrator, 10000.0, 1e-06, 0.0, 0.002, -2.0),
    (elx_opamp_integrator, 10000.0, 1e-06, 0.5, 0.0, 0.0),
    (elx_opamp_integrator, 10000.0, -1e-06, 0.5, 0.002, 0.0),
    (elx_opamp_integrator, True, 1e-06, 0.5, 0.002, 0.0),
    (elx_opamp_integrator, 10000.0, 1e-06, 0.5, 0.002, INF),
    (elx_opamp_integrator, 10000.0, 1e-06, NAN, 0.002, 0.0),
    (elx_opamp_integrator, 10000.0, 1e-06, "0.5", 0.002, 0.0),
    (elx_opamp_integrator, 10000.0, 1e-06, 0.5, 0.0, INF),
    (elx_opamp_integrator, 1e-200, 1e-200, 0.5, 0.002, 0.0),
    (elx_opamp_integrator, 1e200, 1e200, 0.5, 0.002, 0.0),
    (elx_opamp_integrator, 1e154, 1e154, 0.5, 0.002, 0.0),
    (elx_opamp_integrator, 1e-10, 1e-10, 1e300, 1.0, 0.0),
    # Differentiator: both templates, the amplitude refused, a gain that underflows to 0
    # (no decibel value) or only to a subnormal, a gain that overflows.
    (elx_opamp_differentiator, 10000.0, 10 * 1e-09, 1.0, 1000.0),
    (elx_opamp_differentiator, 100000.0, 1 * 1e-09, 0.5, 500.0),
    (elx_opamp_differentiator, 10000.0, 1e-08, 0.0, 1000.0),
    (elx_opamp_differentiator, 10000.0, 1e-08, -1.0, 1000.0),
    (elx_opamp_differentiator, 10000.0, 1e-08, 1.0, NAN),
    (elx_opamp_differentiator, 1e-300, 1e-300, 1.0, 1.0),
    (elx_opamp_differentiator, 1e-160, 1e-160, 1.0, 1.0),
    (elx_opamp_differentiator, 1e200, 1e200, 1.0, 1.0),
    # Schmitt trigger: both templates, equal resistors, the refusals in their order, a
    # divisor that overflows, a threshold that overflows.
    (elx_schmitt_trigger, 90000.0, 10000.0, 12.0, -12.0, 0.0),
    (elx_schmitt_trigger, 100000.0, 22000.0, 4.8, 0.1, 2.5),
    (elx_schmitt_trigger, 10000.0, 10000.0, 5.0, 0.0, 0.0),
    (elx_schmitt_trigger, 10000.0, 10000.0, 5.0, 5.0, 0.0),
    (elx_schmitt_trigger, 0.0, 10000.0, 5.0, 5.0, 0.0),
    (elx_schmitt_trigger, 10000.0, 10000.0, 0.0, 5.0, 0.0),
    (elx_schmitt_trigger, 10000.0, 10000.0, 5.0, 0.0, NAN),
    (elx_schmitt_trigger, 10000.0, 10000.0, INF, 0.0, 0.0),
    (elx_schmitt_trigger, 1e308, 1e308, 0.5, -0.5, 0.0),
    (elx_schmitt_trigger, 1e308, 1.0, 12.0, -12.0, 2.0),
    # Closed-loop bandwidth: both templates, the inverting gain apart from the noise gain,
    # texts that are not exactly a choice, the positive check first, a ratio that overflows.
    (elx_closed_loop_bandwidth, 1000000.0, "non-inverting", 90000.0, 10000.0),
    (elx_closed_loop_bandwidth, 10000000.0, "inverting", 100000.0, 10000.0),
    (elx_closed_loop_bandwidth, 1000000.0, "inverting", 90000.0, 10000.0),
    (elx_closed_loop_bandwidth, 1000000.0, "Inverting", 90000.0, 10000.0),
    (elx_closed_loop_bandwidth, 1000000.0, "inverting ", 90000.0, 10000.0),
    (elx_closed_loop_bandwidth, 1000000.0, 1.0, 90000.0, 10000.0),
    (elx_closed_loop_bandwidth, 1000000.0, "x", 90000.0, 0.0),
    (elx_closed_loop_bandwidth, INF, "inverting", 90000.0, 10000.0),
    (elx_closed_loop_bandwidth, 1000000.0, "inverting", 1e300, 1e-10),
    # Slew rate: both templates, a slew rate equal to the needed slope and just below it,
    # the refusals, divisors that overflow.
    (elx_slew_rate_limit, 0.5 * (1.0 / 1e-06), 10.0, 20000.0),
    (elx_slew_rate_limit, 13 * (1.0 / 1e-06), 5.0, 100000.0),
    (elx_slew_rate_limit, 6.283185307179586, 1.0, 1.0),
    (elx_slew_rate_limit, 6.0, 1.0, 1.0),
    (elx_slew_rate_limit, 0.0, 1.0, 1.0),
    (elx_slew_rate_limit, 6.0, INF, 1.0),
    (elx_slew_rate_limit, 1.0, 1e308, 1e-10),
    (elx_slew_rate_limit, 1.0, 1e-10, 1e308),
    # Two-pole phase margin: both templates, a loop gain of exactly 1.0 and just above it,
    # two equal poles, the refusals, the pole product or the root's divisor overflowing, the
    # loop gain overflowing.
    (elx_two_pole_phase_margin, 100000.0, 10.0, 1000000.0, 0.1),
    (elx_two_pole_phase_margin, 20000.0, 100.0, 200000.0, 1.0),
    (elx_two_pole_phase_margin, 10.0, 10.0, 1000000.0, 0.1),
    (elx_two_pole_phase_margin, 10.0, 10.0, 1000000.0, 0.11),
    (elx_two_pole_phase_margin, 100.0, 1000.0, 1000.0, 1.0),
    (elx_two_pole_phase_margin, 0.0, 10.0, 1000000.0, 0.1),
    (elx_two_pole_phase_margin, 100000.0, True, 1000000.0, 0.1),
    (elx_two_pole_phase_margin, 100000.0, 10.0, 1000000.0, INF),
    (elx_two_pole_phase_margin, 10.0, 5.6e77, 5.6e77, 0.32),
    (elx_two_pole_phase_margin, 10.0, 1e-160, 1.0, 1.0),
    (elx_two_pole_phase_margin, 1e200, 10.0, 1000000.0, 1e200),
]


def main():
    print("\n".join(call_table("gen_opamp_dynamics_bodies.py", CASES)))


if __name__ == "__main__":
    main()
