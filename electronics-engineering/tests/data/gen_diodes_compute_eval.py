#!/usr/bin/env python3
"""Writes compute_eval/diodes.jsonl: compute requests for the diode capabilities with the
outcome, message and output values each must answer.

The SOLVED requests are every documented worked form of the pack and every one of its checks
(a check that ends in an input error by design is answered with that error); the others are
refused inputs, whose messages carry the capability's name first, and runs whose values double
arithmetic cannot carry, answered as out of range. Expected outputs come from the reference
bodies of gen_diodes.py (same order of operations as the C++ bodies) on the SI values that the
stated quantities denote. The request machinery here serves gen_power_supplies_compute_eval.py
too.

Run: python3 gen_diodes_compute_eval.py > compute_eval/diodes.jsonl
"""
import json
import math
import os
import re

import gen_diodes
from reference import Refused

HERE = os.path.dirname(os.path.abspath(__file__))
PACK = os.path.join(HERE, "..", "..", "data", "pack")
OUT_OF_RANGE = "these values are outside the range that this computation can handle"

PREFIXES = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3, "M": 1e6}
BASES = ("ohm", "F", "Hz", "V", "W", "A")
# Units read whole: scale, then offset, as the engine converts (a temperature in degC is
# number * 1.0 + 273.15).
WHOLE_UNITS = {"K": (1.0, 0.0), "degC": (1.0, 273.15), "K/W": (1.0, 0.0)}


def si_value(text, declared):
    """A stated input as the engine reads it for its declared type."""
    if declared["type"] == "choice":
        return text.strip()
    if declared["type"] == "integer":
        return int(text)
    if not isinstance(text, str):
        return float(text)
    m = re.fullmatch(r"([-+0-9.e]+)(?: (\S+))?", text)
    number, unit = float(m.group(1)), m.group(2)
    if unit is None:
        return number
    if unit in WHOLE_UNITS:
        scale, offset = WHOLE_UNITS[unit]
        return number * scale + offset
    for base in BASES:
        if unit.endswith(base) and unit[: -len(base)] in PREFIXES:
            return number * PREFIXES[unit[: -len(base)]]
    raise ValueError("no scale for the unit " + unit)


def load_pack(source):
    with open(os.path.join(PACK, source)) as f:
        pack = json.load(f)
    return {p["key"]: p for p in pack["procedures"]}, pack["forms"]


def refused_choice(declared, text):
    """The engine takes only a declared choice, in any letter case, and refuses the rest."""
    if declared["type"] != "choice" or text.strip().lower() in [c.lower() for c in declared["choices"]]:
        return None
    return "%s: one of %s; got %r." % (declared["symbol"], ", ".join(declared["choices"]), text)


def refused_count(declared, count):
    """A declared integer outside its bounds is refused before the body runs."""
    if declared["type"] != "integer":
        return None
    if "min" in declared and count < declared["min"]:
        return "%s: must be at least %d, got %d." % (declared["symbol"], declared["min"], count)
    if "max" in declared and count > declared["max"]:
        return "%s: must be at most %d, got %d." % (declared["symbol"], declared["max"], count)
    return None


def as_declared_choice(declared, text):
    """The engine passes the first declared choice that the text matches, as the pack writes it."""
    for choice in declared["choices"]:
        if text.strip().lower() == choice.lower():
            return choice
    return text


def expectation(procedure, inputs, bodies):
    args = []
    for declared in procedure["inputs"]:
        if declared["symbol"] not in inputs:
            continue  # an optional input: the reference body's default applies
        text = inputs[declared["symbol"]]
        message = refused_choice(declared, text)
        if message:
            return {"outcome": "INVALID_INPUT", "message": message}
        value = si_value(text, declared)
        message = refused_count(declared, value)
        if message:
            return {"outcome": "INVALID_INPUT", "message": message}
        args.append(as_declared_choice(declared, value) if declared["type"] == "choice" else value)
    name = procedure["name"]
    try:
        outputs = bodies[procedure["key"]](*args)
    except Refused as refused:
        m = re.fullmatch(r'Value\("(.*)"\)', refused.text)
        message = m.group(1) if m else OUT_OF_RANGE
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (name, message)}
    if any(isinstance(v, float) and not math.isfinite(v) for v in outputs.values()):
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (name, OUT_OF_RANGE)}
    return {"outcome": "SOLVED", "values": [[k, v] for k, v in outputs.items()]}


def requests_of(forms):
    """Every SOLVED form and each of its checks, with the inputs of each capability's first form."""
    requests, first_form = [], {}
    for form in forms:
        if form["outcome"] != "SOLVED":
            continue
        first_form.setdefault(form["key"], form["inputs"])
        requests.append((form["key"], form["inputs"]))
        requests += [(form["key"], check["inputs"]) for check in form["checks"]]
    return requests, first_form


def write_cases(source, bodies, changed, literal):
    """Prints the cases: the forms' requests, then `changed` (key, changes to the first form's
    inputs; a value None drops the input), then `literal` (key, inputs, outcome, message)."""
    procedures, forms = load_pack(source)
    requests, first_form = requests_of(forms)
    for key, changes in changed:
        inputs = dict(first_form[key])
        for symbol, value in changes.items():
            if value is None:
                inputs.pop(symbol)
            else:
                inputs[symbol] = value
        requests.append((key, inputs))
    for key, inputs in requests:
        case = {"request": {"key": key, "inputs": inputs, "target": None}}
        case.update(expectation(procedures[key], inputs, bodies))
        print(json.dumps(case))
    for key, inputs, outcome, message in literal:
        print(json.dumps({"request": {"key": key, "inputs": inputs, "target": None}, "outcome": outcome,
                          "message": message}))


def changed(key, **changes):
    return key, changes


# Each changes the capability's first worked form.
CHANGED = [
    # Edge cases of the Parts, end to end.
    changed("elx_shockley_diode_current", VD="0 V"),
    changed("elx_shockley_diode_current", VD="18 V"),
    changed("elx_shockley_diode_current", VD="18.1 V"),
    changed("elx_shockley_diode_current", Is="0 A"),
    changed("elx_shockley_diode_current", n=0),
    changed("elx_shockley_diode_current", T="0 K"),
    changed("elx_shockley_diode_current", Is="1e300 A", VD="18 V"),
    changed("elx_diode_voltage", ID="0 A"),
    changed("elx_diode_voltage", ID="-1e-14 A"),
    changed("elx_diode_voltage", ID="-2e-14 A"),
    changed("elx_diode_voltage", ID="-9.999999e-15 A"),
    changed("elx_diode_voltage", T="-1 K"),
    changed("elx_diode_voltage", ID="1e300 A", Is="1e-300 A"),
    changed("elx_diode_operating_point", VS="1 mV"),
    changed("elx_diode_operating_point", R="1 mohm"),
    changed("elx_diode_operating_point", VS="0 V"),
    changed("elx_diode_operating_point", Is="-1e-14 A"),
    changed("elx_diode_operating_point", R="1e-200 ohm", Is="1e-200 A"),
    changed("elx_led_series_resistor", n="1"),
    changed("elx_led_series_resistor", n="2", Vs="4 V"),
    changed("elx_led_series_resistor", If="0 A"),
    changed("elx_led_series_resistor", n="0"),
    changed("elx_led_series_resistor", n="51"),
    changed("elx_led_series_resistor", Vs="1e300 V", If="1e-300 A"),
    changed("elx_zener_regulator", rz="0 ohm"),
    changed("elx_zener_regulator", Rs="1000 ohm"),
    changed("elx_zener_regulator", Vin="12 V", Rs="1 kohm", Vz="9 V", RL="1 kohm"),
    changed("elx_zener_regulator", rz="-1 ohm"),
    changed("elx_zener_regulator", Vin="0 V", rz="-1 ohm"),
    changed("elx_zener_regulator", Vz="1e-300 V", rz="1e-310 ohm"),
    changed("elx_zener_series_resistor_design", Iz_min="0 A"),
    changed("elx_zener_series_resistor_design", IL_max="0 A"),
    changed("elx_zener_series_resistor_design", Vin_max="12 V", IL_min="50 mA"),
    changed("elx_zener_series_resistor_design", Vin_max="11 V"),
    changed("elx_zener_series_resistor_design", IL_min="60 mA"),
    changed("elx_zener_series_resistor_design", Vz="12 V", Vin_max="11 V"),
    changed("elx_zener_series_resistor_design", IL_min="-1 mA"),
    changed("elx_zener_series_resistor_design", Vin_max="1e300 V"),
    changed("elx_capacitor_filter_ripple", circuit="half-wave"),
    changed("elx_capacitor_filter_ripple", circuit=" FULL-WAVE "),
    changed("elx_capacitor_filter_ripple", circuit="bridge"),
    changed("elx_capacitor_filter_ripple", circuit="full wave"),
    changed("elx_capacitor_filter_ripple", f="1 Hz", C="0.001 F"),
    changed("elx_capacitor_filter_ripple", Vp="0 V"),
    changed("elx_capacitor_filter_ripple", Vp="1e300 V", f="1e300 Hz", RL="1e10 ohm", C="1 F"),
    changed("elx_rectifier_averages", circuit="bridge"),
    changed("elx_rectifier_averages", circuit="center-tapped"),
    changed("elx_rectifier_averages", circuit="half wave"),
    changed("elx_rectifier_averages", circuit="Half-Wave"),
    changed("elx_rectifier_averages", Vm="1.4 V", Von="0.7 V", circuit="bridge"),
    changed("elx_rectifier_averages", Vm="1.4 V", Von="0.7 V", circuit="center-tapped"),
    changed("elx_rectifier_averages", Von="10 V"),
    changed("elx_rectifier_averages", Von="9.999 V"),
    # On either side of where the mean square cancels below zero: computed, then out of range
    # (not "math domain error").
    changed("elx_rectifier_averages", Von="9.9999955 V"),
    changed("elx_rectifier_averages", Von="9.999996 V"),
    changed("elx_rectifier_averages", Vm="1 V", Von="0.9999999 V"),
    changed("elx_rectifier_averages", Von="9.999999999999998 V"),
    changed("elx_rectifier_averages", Vm="0 V", Von="-1 V"),
    changed("elx_rectifier_averages", Von="-0.5 V"),
    changed("elx_rectifier_averages", Vm="1e200 V"),
    changed("elx_rectifier_averages", Vm="1e-170 V", circuit="bridge"),
]

# Requests the engine answers before any body runs.
LITERAL = [
    ("elx_diode_operating_point", {"R": "1000 ohm", "Is": "1e-14 A", "n": 1, "T": "300 K"}, "NEEDS_INPUT",
     "elx_diode_operating_point needs VS (source voltage). Example: "
     "solve('elx_diode_operating_point', VS='5 V', R='1000 ohm', Is='1e-14 A', n=1, T='300 K')."),
]


def main():
    write_cases("diodes.json", gen_diodes.BODIES, CHANGED, LITERAL)


if __name__ == "__main__":
    main()
