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
import json
import math
import os
import re

from gen_bjt_amplifiers_bodies import BODIES
from reference import Refused

HERE = os.path.dirname(os.path.abspath(__file__))
PACK = os.path.join(HERE, "..", "..", "data", "pack", "bjt_amplifiers.json")
OUT_OF_RANGE = "these values are outside the range that this computation can handle"

PREFIXES = {"p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3, "M": 1e6}
BASES = ("ohm", "F", "S", "A", "V")


def si_value(text):
    """A stated input as the engine reads it: number times the unit's scale."""
    if not isinstance(text, str):
        return float(text)
    number, unit = re.fullmatch(r"([-+0-9.e]+) (\S+)", text).groups()
    for base in BASES:
        if unit.endswith(base) and unit[: -len(base)] in PREFIXES:
            return float(number) * PREFIXES[unit[: -len(base)]]
    raise ValueError("no scale for the unit " + unit)


def expectation(procedure, inputs):
    args = [si_value(inputs[i["symbol"]]) for i in procedure["inputs"]]
    try:
        outputs = BODIES[procedure["key"]](*args)
    except Refused as refused:
        m = re.fullmatch(r'Value\("(.*)"\)', refused.text)
        message = m.group(1) if m else OUT_OF_RANGE
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], message)}
    if not all(math.isfinite(v) for v in outputs.values()):
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], OUT_OF_RANGE)}
    return {"outcome": "SOLVED", "values": [[k, v] for k, v in outputs.items()]}


def case(key, **changes):
    return key, changes


# Each changes the capability's first worked form.
EXTRA = [
    # Current mirrors: the small-beta edge, VCC equal to VBE, beta checked before VCC > VBE,
    # refused values, a reference current beyond range.
    case("elx_current_mirror", VCC="5 V", R="1000 ohm", VBE="1 V", beta=2.0),
    case("elx_current_mirror", VCC="0.7 V"),
    case("elx_current_mirror", VCC="0.5 V", beta=0.0),
    case("elx_current_mirror", R="0 ohm"),
    case("elx_current_mirror", VCC="1e308 V", R="1e-10 ohm"),
    case("elx_wilson_current_mirror", beta=2.0),
    case("elx_wilson_current_mirror", beta=1.0),
    case("elx_wilson_current_mirror", beta=1e200),
    case("elx_wilson_current_mirror", Iref="0 mA"),
    case("elx_wilson_current_mirror", beta=-1.0),
    # Transition frequency: beta 1, doubled capacitances, the group message, both range ends.
    case("elx_transition_frequency", beta=1.0),
    case("elx_transition_frequency", Cpi="20 pF", Cmu="4 pF"),
    case("elx_transition_frequency", beta=0.0),
    case("elx_transition_frequency", Cmu="0 pF"),
    case("elx_transition_frequency", gm="1e200 S", beta=1e-200, Cpi="1e-200 F", Cmu="1e-200 F"),
    case("elx_transition_frequency", gm="1e-100 S", beta=1e100, Cpi="1e200 F", Cmu="1e200 F"),
    # Miller: equal resistances, the MOSFET case, the group message, a reciprocal that
    # overflows, an overflowing time constant, and inputs where the two estimates meet.
    case("elx_miller_high_cutoff", r_pi="2000 ohm", Rsigp="2000 ohm"),
    case("elx_miller_high_cutoff", r_pi="1e30 ohm"),
    case("elx_miller_high_cutoff", Cpi="0 pF"),
    case("elx_miller_high_cutoff", r_pi="1e-320 ohm"),
    case("elx_miller_high_cutoff", gm="1e-10 S", r_pi="1e300 ohm", Cpi="1e10 F", Cmu="1e-300 F",
         RLp="1e-300 ohm", Rsigp="1e300 ohm"),
    case("elx_miller_high_cutoff", gm="18700 S", r_pi="3080 ohm", Cpi="0.000253 F", Cmu="2.29e-18 F",
         RLp="0.000154 ohm", Rsigp="0.77 ohm"),
    # Low-frequency cutoff: the resistance edge, a large CE, the group message, a vanishing R_CE,
    # an overflowing pole denominator.
    case("elx_low_frequency_cutoff", Rsig="2000 ohm", RB="2000 ohm", r_pi="2000 ohm", beta=1.0, RE="1500 ohm"),
    case("elx_low_frequency_cutoff", CE="1 F"),
    case("elx_low_frequency_cutoff", beta=0.0),
    case("elx_low_frequency_cutoff", C2="0 uF"),
    case("elx_low_frequency_cutoff", Rsig="1e-300 ohm", RB="1e-300 ohm", r_pi="1e-300 ohm", beta=1e10),
    case("elx_low_frequency_cutoff", Rsig="1e308 ohm"),
    # Differential pair: a doubled REE, a beta below 1, zero inputs, both range ends, a CMRR
    # that underflows.
    case("elx_differential_pair", REE="200000 ohm"),
    case("elx_differential_pair", beta=0.5),
    case("elx_differential_pair", REE="0 ohm"),
    case("elx_differential_pair", beta=0.0),
    case("elx_differential_pair", REE="1e308 ohm"),
    case("elx_differential_pair", I_tail="1e-300 A", beta=1e10, VT="1 V"),
    case("elx_differential_pair", I_tail="1e-300 A", beta=1.0, VT="1 V", RC="2e-23 ohm", REE="1 ohm"),
    # Common emitter: a large RE1, RE1 negative, the check order, the range ends.
    case("elx_common_emitter_amplifier", RE1="1000000 ohm"),
    case("elx_common_emitter_amplifier", RE1="-1 ohm"),
    case("elx_common_emitter_amplifier", RC="0 ohm", IC="0 mA"),
    case("elx_common_emitter_amplifier", IC="0 mA", RE1="-1 ohm"),
    case("elx_common_emitter_amplifier", IC="1e300 A", VT="1e-300 V"),
    case("elx_common_emitter_amplifier", beta=1e300, RE1="1e300 ohm"),
    case("elx_common_emitter_amplifier", RE1="1.7e306 ohm", RB="1.7e308 ohm", Rsig="1.7e308 ohm"),
    # Common collector: a larger Rsig, the check order, an overflowed gm, an overflowing base.
    case("elx_common_collector_amplifier", Rsig="100000 ohm"),
    case("elx_common_collector_amplifier", RE="0 ohm", IC="0 mA"),
    case("elx_common_collector_amplifier", IC="0 mA"),
    case("elx_common_collector_amplifier", IC="1e300 A", beta=1e-300, VT="1e-10 V", RB="1e-300 ohm",
         Rsig="1e-300 ohm"),
    case("elx_common_collector_amplifier", beta=1e300, RE="1e10 ohm", RL="1e10 ohm"),
    # Common base: an Rsig equal to Rin halves the gain, the check order, the range ends.
    case("elx_common_base_amplifier", Rsig="24.691358024691358 ohm"),
    case("elx_common_base_amplifier", RE="0 ohm", VT="0 mV"),
    case("elx_common_base_amplifier", VT="0 mV"),
    case("elx_common_base_amplifier", IC="1e300 A", VT="1e-300 V"),
    case("elx_common_base_amplifier", IC="1e-300 A", beta=1.0, VT="1e300 V", RE="1e308 ohm", Rsig="1e308 ohm"),
]


def main():
    with open(PACK) as f:
        source = json.load(f)
    procedures = {p["key"]: p for p in source["procedures"]}
    requests = []
    first_form = {}
    for form in source["forms"]:
        if form["outcome"] != "SOLVED":
            continue
        first_form.setdefault(form["key"], form["inputs"])
        requests.append((form["key"], form["inputs"]))
        requests += [(form["key"], check["inputs"]) for check in form["checks"]]
    for key, changes in EXTRA:
        requests.append((key, dict(first_form[key], **changes)))
    for key, inputs in requests:
        line = {"request": {"key": key, "inputs": inputs, "target": None}}
        line.update(expectation(procedures[key], inputs))
        print(json.dumps(line, allow_nan=False))


if __name__ == "__main__":
    main()
