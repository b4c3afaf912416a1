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

Also the shared writer of gen_cmos_compute_eval.py.

Run: python3 gen_opamp_dynamics_compute_eval.py > compute_eval/opamp_dynamics.jsonl
"""
import json
import math
import os
import re

import gen_opamp_dynamics_bodies as bodies
from reference import Refused

HERE = os.path.dirname(os.path.abspath(__file__))
PACK = os.path.join(HERE, "..", "..", "data", "pack")
OUT_OF_RANGE = "these values are outside the range that this computation can handle"

PREFIXES = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "k": 1e3, "M": 1e6, "G": 1e9}
BASES = ("ohm", "Hz", "F", "s", "V", "A")


def unit_scale(unit):
    """The SI value of one of the unit, combined left to right as the engine does:
    a prefix times the base's 1.0, a power by pow(), then products and quotients."""
    scale = None
    for op, term in re.findall(r"(^|[*/])([^*/]+)", unit):
        word, _, power = term.partition("^")
        if word in BASES:
            s = 1.0
        elif word[:1] in PREFIXES and word[1:] in BASES:
            s = PREFIXES[word[:1]] * 1.0
        else:
            raise ValueError("no scale for the unit " + unit)
        if power:
            s = math.pow(s, float(power))
        scale = s if scale is None else (scale / s if op == "/" else scale * s)
    return scale


def si_value(spec, text):
    """A stated input as the run receives it: a choice as its stored text, a bare number as
    itself, a quantity as number times unit scale."""
    if spec["type"] == "choice":
        return next(c for c in spec["choices"] if c.lower() == text.strip().lower())
    if not isinstance(text, str):
        return float(text)
    number, _, unit = text.partition(" ")
    return float(number) * unit_scale(unit) if unit else float(number)


def refused_choice(spec, text):
    """The engine takes only a declared choice, in any letter case, and refuses the rest."""
    if spec["type"] != "choice" or text.strip().lower() in [c.lower() for c in spec["choices"]]:
        return None
    return "%s: one of %s; got %r." % (spec["symbol"], ", ".join(spec["choices"]), text)


def finite(v):
    return not isinstance(v, float) or math.isfinite(v)


def expectation(procedure, body, inputs):
    for spec in procedure["inputs"]:
        if spec["symbol"] in inputs:
            message = refused_choice(spec, inputs[spec["symbol"]])
            if message:
                return {"outcome": "INVALID_INPUT", "message": message}
    # An optional input left out takes its default, the Float 0.0 here.
    args = [si_value(s, inputs[s["symbol"]]) if s["symbol"] in inputs else 0.0 for s in procedure["inputs"]]
    try:
        outputs = body(*args)
    except Refused as refused:
        m = re.fullmatch(r'Value\("(.*)"\)', refused.text)
        message = m.group(1) if m else OUT_OF_RANGE
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], message)}
    if not all(finite(v) for v in outputs.values()):
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], OUT_OF_RANGE)}
    return {"outcome": "SOLVED", "values": [[k, v] for k, v in outputs.items()]}


def write_cases(source, body_of, changed):
    """Every SOLVED form of the pack source and its checks, then each (key, changes) of
    `changed` applied to the capability's first form."""
    with open(os.path.join(PACK, source)) as f:
        pack = json.load(f)
    procedures = {p["key"]: p for p in pack["procedures"]}
    requests, first_form = [], {}
    for form in pack["forms"]:
        if form["outcome"] != "SOLVED":
            continue
        first_form.setdefault(form["key"], form["inputs"])
        requests.append((form["key"], form["inputs"]))
        requests += [(form["key"], check["inputs"]) for check in form["checks"]]
    for key, changes in changed:
        requests.append((key, dict(first_form[key], **changes)))
    for key, inputs in requests:
        case = {"request": {"key": key, "inputs": inputs, "target": None}}
        case.update(expectation(procedures[key], body_of[key], inputs))
        print(json.dumps(case, allow_nan=False))


def change(key, **changes):
    return key, changes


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
    write_cases("opamp_dynamics.json", bodies.BODIES, CHANGED)


if __name__ == "__main__":
    main()
