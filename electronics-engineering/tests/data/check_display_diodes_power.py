#!/usr/bin/env python3
"""Checks the display records of the diode and power-supply capabilities
(data/display/diodes.json, data/display/power_supplies.json) against the formula-tree format
and against their pack records: the record's keys in order, eq runs, math and cond_math trees
that validate, conditions = assumptions, outputs with the SI unit of each kind, question = the
first documented question, example = the structured example in SI units.

Run: python3 check_display_diodes_power.py   (prints the faults; exit status 1 when any)
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")
FAMILIES = ("diodes", "power_supplies")
KEYS = ["name", "kind", "purpose", "eq", "math", "conditions", "cond_math", "outputs", "question", "example"]
TEXT_TAGS = set("iknoprt")


def validate_math(v):
    """The formula-tree check: None when the tree is valid, else its message."""
    if not isinstance(v, list) or not v or not isinstance(v[0], str):
        return "not a node: " + json.dumps(v, separators=(",", ":"), ensure_ascii=False)
    tag, args = v[0], v[1:]
    n = len(args)
    unknown = "unknown node %s with %d arguments" % (tag, n)
    if tag == "^_":
        return first_fault(args) if n == 3 else unknown
    if len(tag) != 1:
        return unknown
    if tag in TEXT_TAGS:
        return None if n >= 1 and isinstance(args[0], str) else tag + ": text"
    if tag == "s":
        ok = n >= 1 and isinstance(args[0], (int, float)) and not isinstance(args[0], bool)
        return None if ok else "s: em"
    if tag == "g":
        return first_fault(args[0]) if n >= 1 and isinstance(args[0], list) else "g: row"
    if tag in "_^":
        return first_fault(args) if n == 2 else unknown
    if tag == "f":
        return first_fault(args[:2]) if n >= 2 else unknown
    if tag == "a":
        if n != 2:
            return unknown
        return first_fault(args[1:]) if isinstance(args[0], str) else "a: text"
    if tag == "d":
        if n != 3:
            return unknown
        return first_fault(args[2:]) if isinstance(args[0], str) and isinstance(args[1], str) else "d: text"
    if tag == "q":
        return first_fault(args[:2]) if n >= 1 else unknown
    return unknown


def first_fault(nodes):
    for node in nodes:
        fault = validate_math(node)
        if fault:
            return fault
    return None


def si_text_value(text, kinds):
    """The SI value of a structured example's quoted quantity ('1e-14 A', '313.15 K')."""
    number, _, unit = text.partition(" ")
    value = float(number)
    if unit and unit not in {k["unit"] for k in kinds.values()}:
        raise ValueError("not an SI unit: " + text)
    return value


def structured_values(example):
    body = example[example.index(",") + 1:-1]
    return dict(re.findall(r"(\w+)=('[^']*'|[^,]+)", body))


def check_record(key, rec, proc, kinds, faults):
    def fault(what):
        faults.append("%s: %s" % (key, what))

    wanted = [k for k in KEYS if k in rec]
    if list(rec) != wanted or any(k not in rec for k in KEYS if k != "cond_math"):
        fault("keys %s" % list(rec))
    if rec.get("name") != proc["name"]:
        fault("name differs from the pack's")
    if rec.get("kind") != "procedure":
        fault("kind")
    for run in rec.get("eq", []):
        if not (isinstance(run, list) and len(run) == 2 and isinstance(run[0], str) and run[1] in (0, 1, 2)):
            fault("eq run %r" % (run,))
    tree_fault = validate_math(rec.get("math"))
    if tree_fault:
        fault("math: " + tree_fault)
    if rec.get("conditions") != proc["assumptions"]:
        fault("conditions differ from the assumptions")
    if "cond_math" in rec:
        if len(rec["cond_math"]) != len(rec["conditions"]):
            fault("cond_math is not as long as conditions")
        for tree in rec["cond_math"]:
            if tree is not None and validate_math(tree):
                fault("cond_math: " + validate_math(tree))
    outputs = [{"symbol": o["symbol"], "meaning": o["meaning"],
                "unit": "" if o["kind"] == "number" else kinds[o["kind"]]["unit"]} for o in proc["outputs"]]
    if rec.get("outputs") != outputs:
        fault("outputs differ from the pack's with SI units")
    if rec.get("question") != proc["questions"][0]:
        fault("question is not the first documented question")
    stated = structured_values(proc["structured_example"])
    example = rec.get("example", {})
    if list(example) != list(stated):
        fault("example inputs %s, structured example %s" % (list(example), list(stated)))
    for symbol, text in stated.items():
        value, unit = example.get(symbol, ["", "x"])
        if unit != "":
            fault("example unit of " + symbol)
        if text.startswith("'") and " " in text:
            if float(value) != si_text_value(text.strip("'"), kinds):
                fault("example value of %s: %s for %s" % (symbol, value, text))
        elif value != text.strip("'"):
            fault("example value of %s: %s for %s" % (symbol, value, text))


def main():
    with open(os.path.join(DATA, "pack", "kinds.json")) as f:
        kinds = json.load(f)["kinds"]
    faults = []
    for family in FAMILIES:
        with open(os.path.join(DATA, "pack", family + ".json")) as f:
            procedures = {p["key"]: p for p in json.load(f)["procedures"]}
        with open(os.path.join(DATA, "display", family + ".json"), encoding="utf-8") as f:
            caps = json.load(f)["caps"]
        if set(caps) != set(procedures):
            faults.append("%s: display keys %s, pack keys %s" % (family, sorted(caps), sorted(procedures)))
        for key, rec in caps.items():
            if key in procedures:
                check_record(key, rec, procedures[key], kinds, faults)
    for f in faults:
        print(f)
    print("%d faults" % len(faults))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
