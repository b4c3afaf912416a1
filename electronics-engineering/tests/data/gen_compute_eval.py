#!/usr/bin/env python3
"""Writes compute_eval/oscillators_timing.jsonl: compute requests for the oscillator and timing
capabilities with the outcome, message and output values each must answer.

The SOLVED requests are every documented worked form of the pack and every one of its
checks; the others are refused inputs, whose messages carry the capability's name first.
Expected outputs come from the reference bodies of gen_osc1_bodies.py and
gen_osc2_bodies.py (same order of operations as the C++ bodies) on the SI values that the
stated quantities denote.

Run: python3 gen_compute_eval.py > compute_eval/oscillators_timing.jsonl
"""
import gen_osc1_bodies as osc1
import gen_osc2_bodies as osc2
from reference import LN2, LN3, case_lines, change, div, finish, require_positive


def astable(RA, RB, C):
    require_positive("RA, RB and C", (RA, RB, C))
    t_high = (LN2 * (RA + RB)) * C
    t_low = (LN2 * RB) * C
    return finish({"t_high": t_high, "t_low": t_low, "T": t_high + t_low,
                        "f": div(1.0, t_high + t_low), "duty": div(t_high, t_high + t_low)})


def monostable(R, C):
    require_positive("R and C", (R, C))
    return finish({"T": (LN3 * R) * C})


BODIES = dict(osc2.BODIES)
BODIES.update({
    "elx_555_astable": astable,
    "elx_555_monostable": monostable,
    "elx_colpitts_oscillator": osc1.elx_colpitts_oscillator,
    "elx_hartley_oscillator": osc1.elx_hartley_oscillator,
    "elx_crystal_oscillator": osc1.elx_crystal_oscillator,
    "elx_wien_bridge_oscillator": osc1.elx_wien_bridge_oscillator,
    "elx_rc_phase_shift_oscillator": osc1.elx_rc_phase_shift_oscillator,
})

# Refused inputs: each changes the capability's first worked form.
REFUSED = [
    change("elx_555_astable", RA="0 ohm"),
    change("elx_555_astable", C="-1e-6 F"),
    change("elx_555_astable", RA="1e-300 ohm", RB="1e-300 ohm", C="1e-300 F"),
    change("elx_555_monostable", R="0 ohm"),
    change("elx_colpitts_oscillator", C1="0 F"),
    change("elx_hartley_oscillator", M="-1 uH"),
    change("elx_hartley_oscillator", M="1 H"),
    change("elx_crystal_oscillator", Rm="0 ohm"),
    change("elx_wien_bridge_oscillator", C2="0 F"),
    change("elx_rc_phase_shift_oscillator", ladder="high pass"),
    change("elx_rc_phase_shift_oscillator", R="0 ohm"),
    change("elx_opamp_relaxation_oscillator", R="0 ohm"),
    change("elx_pll_loop_dynamics", Kd=-1),
    change("elx_setup_hold_timing", T="0 ns"),
    change("elx_setup_hold_timing", tcq="0 ns", tpd="0 ns", tsu="0 ns", tskew="0 ns"),
    change("elx_metastability_mtbf", tr="1 us", tau="1 ns"),
    change("elx_rc_delay_rise_time", R="0 ohm"),
    change("elx_elmore_delay", C="[0.1, 0.1]"),
    change("elx_cmos_dynamic_power", alpha=1.01),
]


def main():
    print("\n".join(case_lines(("oscillators.json", "timing.json"), BODIES, REFUSED)))


if __name__ == "__main__":
    main()
