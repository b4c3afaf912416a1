#!/usr/bin/env python3
"""Writes compute_eval/cmos.jsonl: compute requests for the CMOS inverter's switching
threshold and propagation delay, with the outcome, message and output values each must
answer: every documented form of cmos.json and each of its checks, the capabilities' edge
cases, refused inputs and values beyond the range of doubles.

Run: python3 gen_cmos_compute_eval.py > compute_eval/cmos.jsonl
"""
import gen_cmos_bodies as bodies
from reference import case_lines, change

CHANGED = [
    # Switching threshold: the supply equal to the threshold sum refused, just above it
    # answered; a signed PMOS threshold or a zero NMOS one refused before the supply is
    # compared; VM nearing VDD - |Vtp| for a strong PMOS; k ratios beyond doubles.
    change("elx_cmos_switching_threshold", VDD="0.8 V"),
    change("elx_cmos_switching_threshold", VDD="1.0 V", Vtp="0.5 V"),
    change("elx_cmos_switching_threshold", Vtp="-0.4 V", VDD="0.8 V"),
    change("elx_cmos_switching_threshold", Vtn="0 V"),
    change("elx_cmos_switching_threshold", VDD="3.3 V", Vtn="0.5 V", Vtp="0.6 V", kn="0.2 mA/V^2", kp="80 A/V^2"),
    change("elx_cmos_switching_threshold", kn="1e-300 A/V^2", kp="1e300 A/V^2"),
    change("elx_cmos_switching_threshold", kn="1e300 A/V^2", kp="1e-300 A/V^2"),
    # Propagation delay: equal resistances give one delay three times; refusals; overflow.
    change("elx_cmos_propagation_delay", Rp="10000 ohm"),
    change("elx_cmos_propagation_delay", Rn="0 ohm"),
    change("elx_cmos_propagation_delay", Rn="1e200 ohm", Rp="1e200 ohm", CL="1e200 F"),
]


def main():
    print("\n".join(case_lines(("cmos.json",), bodies.BODIES, CHANGED)))


if __name__ == "__main__":
    main()
