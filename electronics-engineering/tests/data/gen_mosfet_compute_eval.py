#!/usr/bin/env python3
"""Writes compute_eval/mosfet.jsonl: compute requests for the MOSFET drain current,
small-signal parameters, body effect, divider bias, common-source and source-follower
capabilities, with the outcome, message and output values each must answer: every
documented form of mosfet.json and each of its checks, the capabilities' edge cases,
refused inputs and values beyond the range of doubles.

Run: python3 gen_mosfet_compute_eval.py > compute_eval/mosfet.jsonl
"""
import gen_mosfet_bodies as bodies
from reference import case_lines, change

CHANGED = [
    # Drain current: lambda stated as 0 answers as when it is left out and raises the
    # saturation current when not 0; VGS at Vt, below it and negative (cutoff); VDS equal to
    # VOV (saturation) and 0 (triode, no current); the refusals in their order; a triode
    # current that comes out NaN and an overdrive of -inf, both out of range.
    change("elx_mosfet_drain_current", lam="0 1/V"),
    change("elx_mosfet_drain_current", lam="0.02 1/V"),
    change("elx_mosfet_drain_current", VGS="1 V"),
    change("elx_mosfet_drain_current", VGS="0.5 V"),
    change("elx_mosfet_drain_current", VGS="-3 V"),
    change("elx_mosfet_drain_current", VDS="2 V"),
    change("elx_mosfet_drain_current", VDS="0 V"),
    change("elx_mosfet_drain_current", kn="0 mA/V^2", VDS="-5 V"),
    change("elx_mosfet_drain_current", Vt="0 V", lam="-1 1/V"),
    change("elx_mosfet_drain_current", VDS="-5 V"),
    change("elx_mosfet_drain_current", lam="-0.01 1/V"),
    change("elx_mosfet_drain_current", VGS="1e300 V", VDS="1e200 V"),
    change("elx_mosfet_drain_current", Vt="1e308 V", VGS="-1.7e308 V"),
    # Small-signal parameters: lambda, ID or Vt refused (no infinite ro); lambda ID
    # underflowing (no division) or beyond doubles (no silent 0 ohm).
    change("elx_mosfet_gm_ro", lam="0 1/V"),
    change("elx_mosfet_gm_ro", ID="0 mA"),
    change("elx_mosfet_gm_ro", Vt="0 V"),
    change("elx_mosfet_gm_ro", ID="1e-170 A", lam="1e-170 1/V"),
    change("elx_mosfet_gm_ro", ID="1e200 A", lam="1e200 1/V"),
    # Body effect: no source-body voltage or no body effect leave Vt0; the refusals in their
    # order; a root difference beyond doubles.
    change("elx_mosfet_body_effect", VSB="0 V"),
    change("elx_mosfet_body_effect", gamma=0),
    change("elx_mosfet_body_effect", Vt0="0 V", gamma=-0.4),
    change("elx_mosfet_body_effect", phi2F="-0.7 V"),
    change("elx_mosfet_body_effect", gamma=-0.4),
    change("elx_mosfet_body_effect", VSB="-1 V"),
    change("elx_mosfet_body_effect", phi2F="1e308 V", VSB="1e308 V"),
    change("elx_mosfet_body_effect", gamma=0, phi2F="1e308 V", VSB="1e308 V"),
    # Divider bias: a tiny RS keeps the overdrive of RS = 0; VG = Vt is off; VDS = VOV is
    # saturation; the refusals in their order; a divider sum, a gate voltage or a root beyond
    # doubles end as out of range instead of an "off" transistor or 0 A.
    change("elx_mosfet_divider_bias", VDD="12 V", R1="680000 ohm", R2="320000 ohm", RD="2200 ohm", RS="1e-9 ohm",
           kn="1 mA/V^2", Vt="1 V"),
    change("elx_mosfet_divider_bias", VDD="10 V", R1="1000000 ohm", R2="1000000 ohm", Vt="5 V"),
    change("elx_mosfet_divider_bias", VDD="12 V", R1="1 ohm", R2="1 ohm", RD="2.5 ohm", RS="0 ohm", kn="2 A/V^2",
           Vt="4 V"),
    change("elx_mosfet_divider_bias", R1="0 ohm", RS="-1 ohm"),
    change("elx_mosfet_divider_bias", RS="-1 ohm"),
    change("elx_mosfet_divider_bias", Vt="0 V"),
    change("elx_mosfet_divider_bias", R1="1e308 ohm", R2="1e308 ohm"),
    change("elx_mosfet_divider_bias", VDD="1e300 V", R1="1 ohm", R2="1e10 ohm"),
    change("elx_mosfet_divider_bias", RS="1e300 ohm", kn="1e10 A/V^2"),
    # Common source: source degeneration lowers the gain and raises Rout; the refusals in
    # their order, a non-finite RS included; a gain denominator or the source divider beyond
    # doubles.
    change("elx_common_source_amplifier", RS="10000 ohm"),
    change("elx_common_source_amplifier", RL="0 ohm", RS="-1 ohm"),
    change("elx_common_source_amplifier", RS="-1 ohm"),
    change("elx_common_source_amplifier", gm="1e-10 S", ro="1.7e308 ohm", RD="1e308 ohm", RL="1 ohm",
           RS="1e20 ohm"),
    change("elx_common_source_amplifier", RG="1e308 ohm", Rsig="1e308 ohm"),
    # Source follower: RS = 0 refused; a large gm R gives the gain 1.0; the source divider
    # beyond doubles.
    change("elx_source_follower", RS="0 ohm"),
    change("elx_source_follower", gm="1e10 S"),
    change("elx_source_follower", RG="1e308 ohm", Rsig="1e308 ohm"),
]


def main():
    print("\n".join(case_lines(("mosfet.json",), bodies.BODIES, CHANGED)))


if __name__ == "__main__":
    main()
