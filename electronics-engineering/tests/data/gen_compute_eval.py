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
import json
import math
import os
import re

import gen_osc1_bodies as osc1
import gen_osc2_bodies as osc2
from reference import LN2, LN3, Refused, div, finish, require_positive

HERE = os.path.dirname(os.path.abspath(__file__))
PACK = os.path.join(HERE, "..", "..", "data", "pack")
OUT_OF_RANGE = "these values are outside the range that this computation can handle"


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

PREFIXES = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3, "M": 1e6, "G": 1e9}
BASES = ("ohm", "F", "H", "s", "Hz", "V", "W", "A")


def si_value(text):
    """A stated input as the engine reads it: number times the unit's scale."""
    if not isinstance(text, str):
        return float(text)
    if text.startswith("["):
        return [float(x) for x in text.strip("[]").split(",")]
    m = re.fullmatch(r"([-+0-9.e]+)(?: (\S+))?", text)
    if m is None:
        return text  # a choice word
    number, unit = float(m.group(1)), m.group(2)
    if unit is None:
        return number
    for base in BASES:
        if unit.endswith(base) and unit[: -len(base)] in PREFIXES:
            return number * PREFIXES[unit[: -len(base)]]
    raise ValueError("no scale for the unit " + unit)


def load_pack():
    procedures, forms = {}, []
    for name in ("oscillators.json", "timing.json"):
        with open(os.path.join(PACK, name)) as f:
            source = json.load(f)
        for p in source["procedures"]:
            procedures[p["key"]] = p
        forms += source["forms"]
    return procedures, forms


def json_number(v):
    if isinstance(v, float) and not math.isfinite(v):
        return None
    return v


def refused_choice(spec, text):
    """The engine takes only a declared choice, in any letter case, and refuses the rest."""
    if spec["type"] != "choice" or text.strip().lower() in [c.lower() for c in spec["choices"]]:
        return None
    return "%s: one of %s; got %r." % (spec["symbol"], ", ".join(spec["choices"]), text)


def expectation(procedure, inputs):
    for spec in procedure["inputs"]:
        message = refused_choice(spec, inputs[spec["symbol"]])
        if message:
            return {"outcome": "INVALID_INPUT", "message": message}
    args = [si_value(inputs[i["symbol"]]) for i in procedure["inputs"]]
    try:
        outputs = BODIES[procedure["key"]](*args)
    except Refused as refused:
        m = re.fullmatch(r'Value\("(.*)"\)', refused.text)
        message = m.group(1) if m else OUT_OF_RANGE
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], message)}
    return {"outcome": "SOLVED", "values": [[k, json_number(v)] for k, v in outputs.items()]}


def refused(key, **changes):
    return key, changes


# Refused inputs: each changes the capability's first worked form.
REFUSED = [
    refused("elx_555_astable", RA="0 ohm"),
    refused("elx_555_astable", C="-1e-6 F"),
    refused("elx_555_astable", RA="1e-300 ohm", RB="1e-300 ohm", C="1e-300 F"),
    refused("elx_555_monostable", R="0 ohm"),
    refused("elx_colpitts_oscillator", C1="0 F"),
    refused("elx_hartley_oscillator", M="-1 uH"),
    refused("elx_hartley_oscillator", M="1 H"),
    refused("elx_crystal_oscillator", Rm="0 ohm"),
    refused("elx_wien_bridge_oscillator", C2="0 F"),
    refused("elx_rc_phase_shift_oscillator", ladder="high pass"),
    refused("elx_rc_phase_shift_oscillator", R="0 ohm"),
    refused("elx_opamp_relaxation_oscillator", R="0 ohm"),
    refused("elx_pll_loop_dynamics", Kd=-1),
    refused("elx_setup_hold_timing", T="0 ns"),
    refused("elx_setup_hold_timing", tcq="0 ns", tpd="0 ns", tsu="0 ns", tskew="0 ns"),
    refused("elx_metastability_mtbf", tr="1 us", tau="1 ns"),
    refused("elx_rc_delay_rise_time", R="0 ohm"),
    refused("elx_elmore_delay", C="[0.1, 0.1]"),
    refused("elx_cmos_dynamic_power", alpha=1.01),
]


def main():
    procedures, forms = load_pack()
    requests = []
    first_form = {}
    for form in forms:
        if form["outcome"] != "SOLVED":
            continue
        first_form.setdefault(form["key"], form["inputs"])
        requests.append((form["key"], form["inputs"]))
        requests += [(form["key"], check["inputs"]) for check in form["checks"]]
    for key, changes in REFUSED:
        requests.append((key, dict(first_form[key], **changes)))
    for key, inputs in requests:
        case = {"request": {"key": key, "inputs": inputs, "target": None}}
        case.update(expectation(procedures[key], inputs))
        print(json.dumps(case, allow_nan=False))


if __name__ == "__main__":
    main()
