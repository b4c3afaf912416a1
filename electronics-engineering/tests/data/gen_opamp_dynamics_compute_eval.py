#!/usr/bin/env python3
"""Writes compute_eval/opamp_dynamics.jsonl: compute requests for the integrator,
differentiator, Schmitt trigger, closed-loop bandwidth, slew-rate and phase-margin
capabilities, with the outcome, message and output values each must answer.

The SOLVED requests are every documented form of opamp_dynamics.json and each of its
checks; then the edge cases of the capabilities, refused inputs with their messages, and
valid inputs beyond the range of doubles, answered with the range message. Expected outputs
come from the reference bodies of gen_opamp_dynamics_bodies.py on the SI values that the
engine makes of the stated quantities (number times the unit's scale, the scale built as
the engine builds it).

Run: python3 gen_opamp_dynamics_compute_eval.py > compute_eval/opamp_dynamics.jsonl
"""
import gen_opamp_dynamics_bodies as bodies
from reference import case_lines, change

CHANGED = [
    # Integrator: V0 stated as 0 V answers as when it is left out; a zero input; the time
    # refused; R C underflowing (no division) and overflowing (no silent 0 V/s).
    change("elx_opamp_integrator", V0="0 V"),
    change("elx_opamp_integrator", V0="-2 V"),
    change("elx_opamp_integrator", Vin="0 V", V0="-2 V"),
    change("elx_opamp_integrator", t="0 ms"),
    change("elx_opamp_integrator", R="1e-200 ohm", C="1e-200 F"),
    change("elx_opamp_integrator", R="1e200 ohm", C="1e200 F"),
    change("elx_opamp_integrator", R="1e154 ohm", C="1e154 F"),
    change("elx_opamp_integrator", R="1e-10 ohm", C="1e-10 F", Vin="1e300 V"),
    # Differentiator: the amplitude refused; a gain that underflows to 0 has no decibel value
    # and is the input error of the maths domain; a gain that overflows.
    change("elx_opamp_differentiator", A="0 V"),
    change("elx_opamp_differentiator", A="-1 V"),
    change("elx_opamp_differentiator", R="1e-300 ohm", C="1e-300 F", f="1 Hz"),
    change("elx_opamp_differentiator", R="1e-160 ohm", C="1e-160 F", f="1 Hz"),
    change("elx_opamp_differentiator", R="1e200 ohm", C="1e200 F"),
    # Schmitt trigger: equal resistors; equal saturation levels refused, after the resistors.
    change("elx_schmitt_trigger", Rf="10000 ohm", VsatH="5 V", VsatL="0 V"),
    change("elx_schmitt_trigger", VsatL="12 V"),
    change("elx_schmitt_trigger", Rf="0 ohm", VsatL="12 V"),
    change("elx_schmitt_trigger", Rf="1e308 ohm", R1="1e308 ohm", VsatH="0.5 V", VsatL="-0.5 V"),
    change("elx_schmitt_trigger", Rf="1e308 ohm", R1="1 ohm", Vref="2 V"),
    # Closed-loop bandwidth: the inverting gain apart from the noise gain; choice texts in
    # other letter case or with blanks reach the run as the stored choice; others refused.
    change("elx_closed_loop_bandwidth", config="inverting"),
    change("elx_closed_loop_bandwidth", config="Inverting"),
    change("elx_closed_loop_bandwidth", config=" inverting "),
    change("elx_closed_loop_bandwidth", config="x"),
    change("elx_closed_loop_bandwidth", R1="0 ohm"),
    change("elx_closed_loop_bandwidth", Rf="1e300 ohm", R1="1e-10 ohm"),
    # Slew rate: a slew rate equal to the needed slope is not slew-limited, one just below is.
    change("elx_slew_rate_limit", SR="6.283185307179586 V/s", Vp="1 V", f="1 Hz"),
    change("elx_slew_rate_limit", SR="6 V/s", Vp="1 V", f="1 Hz"),
    change("elx_slew_rate_limit", SR="0 V/us"),
    change("elx_slew_rate_limit", SR="1 V/s", Vp="1e308 V", f="1e-10 Hz"),
    change("elx_slew_rate_limit", SR="1 V/s", Vp="1e-10 V", f="1e308 Hz"),
    # Phase margin: a loop gain of exactly 1.0 refused, one of 1.1 answered; equal poles;
    # the pole product, the root's divisor or the loop gain beyond doubles.
    change("elx_two_pole_phase_margin", A0=10, beta=0.1),
    change("elx_two_pole_phase_margin", A0=10, beta=0.11),
    change("elx_two_pole_phase_margin", A0=100, beta=1, f1="1000 Hz", f2="1000 Hz"),
    change("elx_two_pole_phase_margin", A0=0),
    change("elx_two_pole_phase_margin", A0=10, beta=0.32, f1="5.6e77 Hz", f2="5.6e77 Hz"),
    change("elx_two_pole_phase_margin", A0=10, beta=1, f1="1e-160 Hz", f2="1 Hz"),
    change("elx_two_pole_phase_margin", A0=1e200, beta=1e200),
]


def main():
    print("\n".join(case_lines(("opamp_dynamics.json",), bodies.BODIES, CHANGED)))


if __name__ == "__main__":
    main()
