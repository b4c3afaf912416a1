#!/usr/bin/env python3
"""Writes load_pack_numbers.txt: how the loader reads the numbers of a pack.

  bound <json number>     -> the bound's text, or none
  length <json number>    -> the length count, or none
  default <json value>    -> repr of the default value, or the failure text

Bounds: an integer within 64 bits keeps its digits, any other finite number is repr(float).
Lengths: only plain digit texts. Defaults: a JSON number that overflows becomes 0.0; a string is
read as float() reads it, without the blanks and underscores that the pack refuses.
"""
import json
import math
import os

BOUNDS = ["2", "-16", "0", "-0", "2.0", "0.5", "1e-9", "1E2", "1e400", "-1e400", "9223372036854775807",
          "9223372036854775808", "-9223372036854775808", "123456789012345678901234567890", "2.50", "1e22", '"2"', "true", "null"]
LENGTHS = ["2", "0", "2.0", "-1", "1e1", "18446744073709551615", "18446744073709551616", '"2"']
DEFAULTS = ["1", "2.5", "-0.0", "1e999", "-1e999", "1e-400", '"1e3"', '".5"', '"5."', '"-1e-3"', '"+2"', '"inf"',
            '"-Infinity"', '"NaN"', '""', '"abc"', '"1e"', '"."', '" 1"', '"1_0"', '"1,5"', '"0x10"', "true", "null",
            "[1]", "{}"]


def bound(text):
    v = json.loads(text)
    if isinstance(v, bool) or not isinstance(v, (int, float)):
        return "none"
    if isinstance(v, int) and -2**63 <= v < 2**63:
        return str(v)
    x = float(v)
    return repr(x) if math.isfinite(x) else "none"


def length(text):
    v = json.loads(text)
    if isinstance(v, int) and not isinstance(v, bool) and text.lstrip("+").isdigit() and v < 2**64:
        return str(v)
    return "none"


def default(text):
    v = json.loads(text)
    if isinstance(v, bool) or not isinstance(v, (int, float, str)):
        return "r: bad default"
    if not isinstance(v, str):
        x = float(v)
        return repr(x if math.isfinite(x) else 0.0)
    if v == "":
        return "cannot parse float from empty string"
    if any(c.isspace() or c in "_," for c in v):
        return "invalid float literal"
    try:
        return repr(float(v))
    except ValueError:
        return "invalid float literal"


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "load_pack_numbers.txt"), "w") as out:
    for t in BOUNDS:
        out.write(f"bound {t} -> {bound(t)}\n")
    for t in LENGTHS:
        out.write(f"length {t} -> {length(t)}\n")
    for t in DEFAULTS:
        out.write(f"default {t} -> {default(t)}\n")
