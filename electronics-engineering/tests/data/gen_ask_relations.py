#!/usr/bin/env python3
"""Writes ask_relations/pack.json, an engine pack of formula capabilities with a vocabulary of
labels and situation terms, for the question reader's relation reader (ask-eval --pack).

The relations reach what the reader decides per relation: a target among symbols of one kind and
role (or a tie), a situation it requires or excludes, an implied value, a default that a situation
cancels, two inputs of one kind told apart by their words, and a name with a number in it. The
vocabulary holds each kind of term once or twice, a kind tag of a pure number (never added), and
wordings for the notes.

Run: python3 gen_ask_relations.py   (writes the file beside this script)
"""
import json
import os

from gen_formula_eval import N, S, add, fn, form, inv, kind, mul, neg, pw, symbol

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "ask_relations")


def relation(key, name, equation, lhs, symbols, forms, residual, requires=(), excludes=(), examples=()):
    return {
        "key": key, "name": name, "equation": equation, "lhs": lhs,
        "order": [n for n, _ in symbols], "symbols": dict(symbols),
        "forms": forms, "residual_terms": residual, "residual_bounded": [],
        "assumptions": [], "requires": list(requires), "excludes": list(excludes),
        "dimensions_consistent": True, "family": "reader test", "examples": list(examples),
    }


KINDS = {
    "speed": kind("m/s", [0, 1, -1]),
    "acceleration": kind("m/s^2", [0, 1, -2]),
    "length": kind("m", [0, 1]),
    "time": kind("s", [0, 0, 1]),
    "mass": kind("kg", [1]),
    "energy": kind("J", [1, 2, -2]),
    "voltage": kind("V", [1, 2, -3, -1]),
    "current": kind("A", [0, 0, 0, 1]),
    "resistance": kind("ohm", [1, 2, -3, -2]),
    "capacitance": kind("F", [-1, -2, 4, 2]),
    "number": kind("1", []),
}

LABELS = {
    "speed": ["speed", "plain"], "velocity": ["speed", "plain"],
    "final speed": ["speed", "final"], "final velocity": ["speed", "final"],
    "initial speed": ["speed", "initial"],
    "acceleration": ["acceleration", "plain"],
    "acceleration due to gravity": ["acceleration", "gravity"],
    "height": ["length", "height"], "how high": ["length", "height"],
    "distance": ["length", "plain"], "how far": ["length", "plain"], "length": ["length", "plain"],
    "total length": ["length", "plain"],
    "time": ["time", "plain"], "how long": ["time", "plain"],
    "voltage": ["voltage", "plain"], "capacitor voltage": ["voltage", "capacitor"],
    "current": ["current", "plain"], "resistance": ["resistance", "plain"],
    "kinetic energy": ["energy", "kinetic"], "mass": ["mass", "plain"],
    "doubling time": ["number", "doubling"],
}

TERMS = {
    "context": [
        {"phrase": "from rest", "tag": "from_rest"},
        {"phrase": "dropped", "tag": "free_fall"},
        {"phrase": "dropped", "tag": "from_rest"},
        {"phrase": "free fall", "tag": "free_fall"},
        {"phrase": "falls freely", "tag": "free_fall"},
        {"phrase": "moon", "tag": "non_earth"},
        {"phrase": "constant acceleration", "tag": "constant_acceleration"},
        {"phrase": "accelerates uniformly", "tag": "constant_acceleration"},
        {"phrase": "rc circuit", "tag": "rc_circuit"},
        {"phrase": "charging", "tag": "charging"},
        {"phrase": "discharging", "tag": "discharging"},
        {"phrase": "brakes", "tag": "braking"},
    ],
    "implied": [
        {"phrase": "from rest", "kind": "speed", "role": "initial", "value": 0, "unit": "m/s"},
        {"phrase": "dropped", "kind": "speed", "role": "initial", "value": 0, "unit": "m/s"},
        {"phrase": "free fall", "kind": "acceleration", "role": "gravity", "value": 9.80665, "unit": "m/s^2"},
    ],
    "kind_tags": {"capacitance": "capacitor", "number": "count"},
    "refine": ["maximum height", "climbs"],
    "role_default_tags": ["braking", "charging"],
    "sign": ["brakes at", "decelerat"],
    "unsupported": ["bode plot"],
}

# Vs (1 - exp(-t/(R C)))
CHARGED = mul(S("Vs"), add(N(1), neg(fn("exp", neg(mul(S("t"), inv(mul(S("R"), S("C")))))))))

GRAVITY = {"value": 9.80665, "unit": "m/s^2", "assumption": "near the Earth's surface", "unless": ["non_earth"]}

RELATIONS = [
    relation(
        "kin_suvat", "Constant acceleration: final speed", "v = u + a t", "v",
        [("v", symbol("speed", "final speed", role="final")),
         ("u", symbol("speed", "initial speed", role="initial")),
         ("a", symbol("acceleration", "acceleration")),
         ("t", symbol("time", "time taken"))],
        {"v": [form(add(S("u"), mul(S("a"), S("t"))))],
         "u": [form(add(S("v"), neg(mul(S("a"), S("t")))))],
         "a": [form(mul(add(S("v"), neg(S("u"))), inv(S("t"))))],
         "t": [form(mul(add(S("v"), neg(S("u"))), inv(S("a"))))]},
        [S("v"), neg(S("u")), neg(mul(S("a"), S("t")))],
        requires=["constant_acceleration"],
        examples=["A car accelerates uniformly from rest: what is its final speed?"]),
    relation(
        "kin_fall", "Free fall: height fallen", "h = g t^2 / 2", "h",
        [("h", symbol("length", "height fallen", role="height")),
         ("g", symbol("acceleration", "gravitational acceleration", role="gravity", default=GRAVITY)),
         ("t", symbol("time", "fall time"))],
        {"h": [form(mul(N(0.5), S("g"), pw(S("t"), N(2))))],
         "t": [form(pw(mul(N(2), S("h"), inv(S("g"))), N(0.5)))]},
        [S("h"), neg(mul(N(0.5), S("g"), pw(S("t"), N(2))))],
        requires=["free_fall"],
        examples=["A stone is dropped and falls for 2 s: how far does it fall?"]),
    relation(
        "ohms_law", "Ohm's law", "V = I R", "V",
        [("V", symbol("voltage", "voltage across the resistor")),
         ("I", symbol("current", "current through the resistor")),
         ("R", symbol("resistance", "resistance"))],
        {"V": [form(mul(S("I"), S("R")))],
         "I": [form(mul(S("V"), inv(S("R"))))],
         "R": [form(mul(S("V"), inv(S("I"))))]},
        [S("V"), neg(mul(S("I"), S("R")))],
        examples=["A resistor carries a current: what is the voltage across it?"]),
    relation(
        "rc_charge", "RC charging: capacitor voltage", "Vc = Vs (1 - exp(-t/(R C)))", "Vc",
        [("Vc", symbol("voltage", "capacitor voltage", role="capacitor")),
         ("Vs", symbol("voltage", "supply voltage", role="supply")),
         ("t", symbol("time", "time since the switch closed")),
         ("R", symbol("resistance", "series resistance")),
         ("C", symbol("capacitance", "capacitance"))],
        {"Vc": [form(CHARGED)]},
        [S("Vc"), neg(CHARGED)],
        requires=["rc_circuit"], excludes=["discharging"],
        examples=["An RC circuit is charging from a supply: what is the capacitor voltage?"]),
    relation(
        "kinetic_energy", "Kinetic energy", "E = m v^2 / 2", "E",
        [("E", symbol("energy", "kinetic energy", role="kinetic")),
         ("m", symbol("mass", "mass")),
         ("v", symbol("speed", "speed"))],
        {"E": [form(mul(N(0.5), S("m"), pw(S("v"), N(2))))],
         "m": [form(mul(N(2), S("E"), pw(S("v"), N(-2))))]},
        [S("E"), neg(mul(N(0.5), S("m"), pw(S("v"), N(2))))],
        examples=["A moving body has a mass and a speed: what is its kinetic energy?"]),
    relation(
        "total_length", "Two lengths end to end", "L = a + b", "L",
        [("L", symbol("length", "total length")),
         ("a", symbol("length", "first piece")),
         ("b", symbol("length", "second piece"))],
        {"L": [form(add(S("a"), S("b")))]},
        [S("L"), neg(S("a")), neg(S("b"))],
        examples=["Two rods are laid end to end: what is the total length?"]),
    relation(
        "average_speed", "Average speed", "v = d / t", "v",
        [("v", symbol("speed", "average speed")),
         ("d", symbol("length", "distance travelled")),
         ("t", symbol("time", "time taken"))],
        {"v": [form(mul(S("d"), inv(S("t"))))], "d": [form(mul(S("v"), S("t")))]},
        [S("v"), neg(mul(S("d"), inv(S("t"))))],
        examples=["A runner covers a distance in a time: what is the average speed?"]),
    relation(
        "lap_speed", "Lap speed", "v = d / t", "v",
        [("v", symbol("speed", "lap speed")),
         ("d", symbol("length", "lap distance")),
         ("t", symbol("time", "lap time"))],
        {"v": [form(mul(S("d"), inv(S("t"))))], "d": [form(mul(S("v"), S("t")))]},
        [S("v"), neg(mul(S("d"), inv(S("t"))))],
        examples=["A runner covers a lap distance in a lap time: what is the lap speed?"]),
    relation(
        "rule_of_72", "Rule of 72: doubling time", "T = 72 / r", "T",
        [("T", symbol("number", "doubling time in years", role="doubling")),
         ("r", symbol("number", "growth rate in percent a year"))],
        {"T": [form(mul(N(72), inv(S("r"))))], "r": [form(mul(N(72), inv(S("T"))))]},
        [S("T"), neg(mul(N(72), inv(S("r"))))],
        examples=["By the rule of 72, what is the doubling time at a growth rate?"]),
]

PACK = {
    "model": "ask_relations_test", "distribution": "ask-relations-test", "version": "0",
    "kinds": KINDS, "labels": LABELS, "terms": TERMS, "relations": RELATIONS, "procedures": [], "forms": [],
}


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "pack.json"), "w") as f:
        json.dump(PACK, f, indent=1, sort_keys=True)
        f.write("\n")


if __name__ == "__main__":
    main()
