#!/usr/bin/env python3
"""Writes result_cannot_read.jsonl: a stated quantity that cannot be read, and the exact sentence.

Each line: {"value": [variant, payload], "kind": name, "unit": text, "name": text, "expect": text}.
Variants: "t" text, "i" integer, "f" float (payload is its repr), "j" any JSON value.
The stated value is quoted the way Python writes values (repr; null/true/false as None/True/False).
The example is a number followed by the kind's unit; a plain number's unit "1" (or none) is left out.
"""
import json
import os


def py_value(variant, payload):
    if variant == "t":
        return payload
    if variant == "i":
        return int(payload)
    if variant == "f":
        return float(payload)
    return payload  # JSON: null/true/false/lists/objects map onto Python values


def quote(variant, payload):
    return repr(py_value(variant, payload))


CASES = [
    (["t", "abc"], "resistance", "ohm", "RA"),
    (["t", "10 zz"], "capacitance", "F", "C"),
    (["t", "it's"], "resistance", "ohm", "RA"),
    (["t", "a\"b'c"], "resistance", "ohm", "RA"),
    (["t", ""], "voltage", "V", "Vin"),
    (["t", "3 Ω"], "resistance", "ohm", "R1"),
    (["i", -7], "length", "m", "L"),
    (["f", "2.5"], "length", "m", "L"),
    (["f", "1e+21"], "length", "m", "L"),
    (["f", "nan"], "length", "m", "L"),
    (["j", True], "resistance", "ohm", "RA"),
    (["j", False], "resistance", "ohm", "RA"),
    (["j", None], "resistance", "ohm", "RA"),
    (["j", ["a", 1, None]], "resistance", "ohm", "RA"),
    (["j", {"k": [True, "v"]}], "resistance", "ohm", "RA"),
    (["j", 3.0], "resistance", "ohm", "RA"),
    (["j", 12], "resistance", "ohm", "RA"),
    (["t", "x"], "temperature_difference", "K", "dT"),
    (["t", "x"], "thermal_resistance_per_area", "K*m^2/W", "theta"),
    (["t", "x"], "efficiency", "1", "eta"),
    (["t", "x"], "count", "", "k"),
]


def main():
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "result_cannot_read.jsonl")
    with open(out, "w", encoding="utf-8") as f:
        for value, kind, unit, name in CASES:
            example = "3" if unit in ("", "1") else "3 " + unit
            expect = "cannot read {}={}: give a number and a unit of {} (e.g. '{}').".format(
                name, quote(*value), kind.replace("_", " "), example)
            f.write(json.dumps({"value": value, "kind": kind, "unit": unit, "name": name, "expect": expect},
                               ensure_ascii=False) + "\n")


if __name__ == "__main__":
    main()
