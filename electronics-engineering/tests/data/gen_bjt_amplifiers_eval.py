#!/usr/bin/env python3
"""Writes compute_eval/bjt_amplifiers.jsonl: compute requests for the current mirrors, the
transition frequency, the Miller and low-frequency cutoffs, the differential pair and the
common-emitter, common-collector and common-base amplifiers, with the outcome, message and
output values each must answer.

The SOLVED requests are every documented worked form of the pack and every one of its checks,
then the edge cases worth pinning; the others are refused inputs, whose messages carry the
capability's name first, and valid inputs whose results double arithmetic cannot carry, which
are answered as out of range. Expected outputs come from the reference bodies of
gen_bjt_amplifiers_bodies.py on the SI values that the stated quantities denote.

Run: python3 gen_bjt_amplifiers_eval.py > compute_eval/bjt_amplifiers.jsonl
"""
from gen_bjt_amplifiers_bodies import BODIES
from reference import case_lines, change

# Each changes the capability's first worked form.
EXTRA = [
    # Current mirrors: the small-beta edge, VCC equal to VBE, beta checked before VCC > VBE,
    # refused values, a reference current beyond range.
    change("elx_current_mirror", VCC="5 V", R="1000 ohm", VBE="1 V", beta=2.0),
    change("elx_current_mirror", VCC="0.7 V"),
    change("elx_current_mirror", VCC="0.5 V", beta=0.0),
    change("elx_current_mirror", R="0 ohm"),
    change("elx_current_mirror", VCC="1e308 V", R="1e-10 ohm"),
    change("elx_wilson_current_mirror", beta=2.0),
    change("elx_wilson_current_mirror", beta=1.0),
    change("elx_wilson_current_mirror", beta=1e200),
    change("elx_wilson_current_mirror", Iref="0 mA"),
    change("elx_wilson_current_mirror", beta=-1.0),
    # Transition frequency: beta 1, doubled capacitances, the group message, both range ends.
    change("elx_transition_frequency", beta=1.0),
    change("elx_transition_frequency", Cpi="20 pF", Cmu="4 pF"),
    change("elx_transition_frequency", beta=0.0),
    change("elx_transition_frequency", Cmu="0 pF"),
    change("elx_transition_frequency", gm="1e200 S", beta=1e-200, Cpi="1e-200 F", Cmu="1e-200 F"),
    change("elx_transition_frequency", gm="1e-100 S", beta=1e100, Cpi="1e200 F", Cmu="1e200 F"),
    # Miller: equal resistances, the MOSFET case, the group message, a reciprocal that
    # overflows, an overflowing time constant, and inputs where the two estimates meet.
    change("elx_miller_high_cutoff", r_pi="2000 ohm", Rsigp="2000 ohm"),
    change("elx_miller_high_cutoff", r_pi="1e30 ohm"),
    change("elx_miller_high_cutoff", Cpi="0 pF"),
    change("elx_miller_high_cutoff", r_pi="1e-320 ohm"),
    change("elx_miller_high_cutoff", gm="1e-10 S", r_pi="1e300 ohm", Cpi="1e10 F", Cmu="1e-300 F",
           RLp="1e-300 ohm", Rsigp="1e300 ohm"),
    change("elx_miller_high_cutoff", gm="18700 S", r_pi="3080 ohm", Cpi="0.000253 F", Cmu="2.29e-18 F",
           RLp="0.000154 ohm", Rsigp="0.77 ohm"),
    # Low-frequency cutoff: the resistance edge, a large CE, the group message, a vanishing R_CE,
    # an overflowing pole denominator.
    change("elx_low_frequency_cutoff", Rsig="2000 ohm", RB="2000 ohm", r_pi="2000 ohm", beta=1.0, RE="1500 ohm"),
    change("elx_low_frequency_cutoff", CE="1 F"),
    change("elx_low_frequency_cutoff", beta=0.0),
    change("elx_low_frequency_cutoff", C2="0 uF"),
    change("elx_low_frequency_cutoff", Rsig="1e-300 ohm", RB="1e-300 ohm", r_pi="1e-300 ohm", beta=1e10),
    change("elx_low_frequency_cutoff", Rsig="1e308 ohm"),
    # Differential pair: a doubled REE, a beta below 1, zero inputs, both range ends, a CMRR
    # that underflows.
    change("elx_differential_pair", REE="200000 ohm"),
    change("elx_differential_pair", beta=0.5),
    change("elx_differential_pair", REE="0 ohm"),
    change("elx_differential_pair", beta=0.0),
    change("elx_differential_pair", REE="1e308 ohm"),
    change("elx_differential_pair", I_tail="1e-300 A", beta=1e10, VT="1 V"),
    change("elx_differential_pair", I_tail="1e-300 A", beta=1.0, VT="1 V", RC="2e-23 ohm", REE="1 ohm"),
    # Common emitter: a large RE1, RE1 negative, the check order, the range ends.
    change("elx_common_emitter_amplifier", RE1="1000000 ohm"),
    change("elx_common_emitter_amplifier", RE1="-1 ohm"),
    change("elx_common_emitter_amplifier", RC="0 ohm", IC="0 mA"),
    change("elx_common_emitter_amplifier", IC="0 mA", RE1="-1 ohm"),
    change("elx_common_emitter_amplifier", IC="1e300 A", VT="1e-300 V"),
    change("elx_common_emitter_amplifier", beta=1e300, RE1="1e300 ohm"),
    change("elx_common_emitter_amplifier", RE1="1.7e306 ohm", RB="1.7e308 ohm", Rsig="1.7e308 ohm"),
    # Common collector: a larger Rsig, the check order, an overflowed gm, an overflowing base.
    change("elx_common_collector_amplifier", Rsig="100000 ohm"),
    change("elx_common_collector_amplifier", RE="0 ohm", IC="0 mA"),
    change("elx_common_collector_amplifier", IC="0 mA"),
    change("elx_common_collector_amplifier", IC="1e300 A", beta=1e-300, VT="1e-10 V", RB="1e-300 ohm",
           Rsig="1e-300 ohm"),
    change("elx_common_collector_amplifier", beta=1e300, RE="1e10 ohm", RL="1e10 ohm"),
    # Common base: an Rsig equal to Rin halves the gain, the check order, the range ends.
    change("elx_common_base_amplifier", Rsig="24.691358024691358 ohm"),
    change("elx_common_base_amplifier", RE="0 ohm", VT="0 mV"),
    change("elx_common_base_amplifier", VT="0 mV"),
    change("elx_common_base_amplifier", IC="1e300 A", VT="1e-300 V"),
    change("elx_common_base_amplifier", IC="1e-300 A", beta=1.0, VT="1e300 V", RE="1e308 ohm", Rsig="1e308 ohm"),
]


def main():
    print("\n".join(case_lines(("bjt_amplifiers.json",), BODIES, EXTRA)))


if __name__ == "__main__":
    main()
