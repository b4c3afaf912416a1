#!/usr/bin/env python3
"""Checks data/display/bjt_amplifiers.json against the pack source of the same family: every
record has its fields in order, agrees with the capability's declarations (name, conditions =
assumptions, outputs with the SI unit of their kinds, the first question, the structured
example's SI values), its eq runs are [text, style] pairs and its formula trees are valid.

Run: python3 check_bjt_amplifiers_display.py   (prints nothing and exits 0 when all is well)
"""
import json
import math
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")
FIELDS = ["name", "kind", "purpose", "eq", "math", "conditions", "cond_math", "outputs", "question", "example"]


def validate_math(node):
    """The formula-tree check: None when the tree is valid, else the first error text."""
    if not isinstance(node, list) or not node or not isinstance(node[0], str):
        return "not a node: " + json.dumps(node, separators=(",", ":"), ensure_ascii=False)
    tag, args = node[0], node[1:]
    n = len(args)

    def unknown():
        return "unknown node %s with %d arguments" % (tag, n)

    def each(children):
        for child in children:
            error = validate_math(child)
            if error:
                return error
        return None

    if tag == "^_":
        return each(args) if n == 3 else unknown()
    if len(tag) != 1:
        return unknown()
    if tag in "iknoprt":
        return None if n >= 1 and isinstance(args[0], str) else tag + ": text"
    if tag == "s":
        ok = n >= 1 and isinstance(args[0], (int, float)) and not isinstance(args[0], bool)
        return None if ok and math.isfinite(args[0]) else "s: em"
    if tag == "g":
        return each(args[0]) if n >= 1 and isinstance(args[0], list) else "g: row"
    if tag in "_^":
        return each(args) if n == 2 else unknown()
    if tag == "f":
        return each(args[:2]) if n >= 2 else unknown()
    if tag == "a":
        if n != 2:
            return unknown()
        return validate_math(args[1]) if isinstance(args[0], str) else "a: text"
    if tag == "d":
        if n != 3:
            return unknown()
        return validate_math(args[2]) if isinstance(args[0], str) and isinstance(args[1], str) else "d: text"
    if tag == "q":
        return each(args[:2]) if n >= 1 else unknown()
    if tag == "L":
        if n != 3:
            return unknown()
        if not isinstance(args[0], str):
            return "L: text"
        return each([a for a in args[1:] if a is not None])
    if tag == "m":
        if n < 3:
            return unknown()
        if not isinstance(args[0], list):
            return "m: rows"
        for row in args[0]:
            if not isinstance(row, list):
                return "m: row"
        for row in args[0]:
            error = each(row)
            if error:
                return error
        return None if isinstance(args[1], str) and isinstance(args[2], str) else "m: text"
    return unknown()


def structured_si(example):
    """SYM -> SI value of solve('key', A='10 V', b=100): the number times the unit's scale."""
    scale = {"p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3}
    values = {}
    for sym, quoted, bare in re.findall(r"(\w+)=(?:'([^']*)'|([-0-9.e]+))", example):
        if bare:
            values[sym] = float(bare)
            continue
        number, unit = quoted.split(" ")
        prefix = next(unit[:-len(b)] for b in ("ohm", "F", "S", "A", "V") if unit.endswith(b))
        values[sym] = float(number) * scale[prefix]
    return values


def check(key, record, procedure, kinds):
    problems = []
    fail = problems.append
    order = [f for f in FIELDS if f in record]
    if list(record) != order or set(record) - set(FIELDS):
        fail("fields out of order or unknown: %s" % list(record))
    for field in ("name", "kind", "purpose", "eq", "math", "conditions", "outputs", "question", "example"):
        if field not in record:
            fail("lacks " + field)
    if problems:
        return problems
    if record["name"] != procedure["name"]:
        fail("name differs from the pack's")
    if record["kind"] != "procedure":
        fail("kind is not procedure")
    if record["conditions"] != procedure["assumptions"]:
        fail("conditions differ from the pack's assumptions")
    want = [{"symbol": o["symbol"], "meaning": o["meaning"],
             "unit": "" if o["kind"] == "number" else kinds[o["kind"]]["unit"]} for o in procedure["outputs"]]
    if record["outputs"] != want:
        fail("outputs differ from the pack's")
    if record["question"] != procedure["questions"][0]:
        fail("question is not the first documented question")
    si = structured_si(procedure["structured_example"])
    if list(record["example"]) != [i["symbol"] for i in procedure["inputs"]]:
        fail("example symbols differ from the inputs")
    for sym, pair in record["example"].items():
        if not (isinstance(pair, list) and len(pair) == 2 and pair[1] == "" and float(pair[0]) == si.get(sym)):
            fail("example of %s is not the structured example's SI value" % sym)
    for run in record["eq"]:
        if not (isinstance(run, list) and len(run) == 2 and isinstance(run[0], str) and run[1] in (0, 1, 2)):
            fail("eq run %r" % (run,))
    error = validate_math(record["math"])
    if error:
        fail("math: " + error)
    return problems


def main():
    with open(os.path.join(DATA, "display", "bjt_amplifiers.json"), encoding="utf-8") as f:
        display = json.load(f)
    with open(os.path.join(DATA, "pack", "bjt_amplifiers.json")) as f:
        procedures = {p["key"]: p for p in json.load(f)["procedures"]}
    with open(os.path.join(DATA, "pack", "kinds.json")) as f:
        kinds = json.load(f)["kinds"]
    problems = []
    if list(display) != ["caps"]:
        problems.append("the file holds only \"caps\"")
    if set(display["caps"]) != set(procedures):
        problems.append("records and pack procedures differ")
    for key, record in display["caps"].items():
        problems += ["%s: %s" % (key, p) for p in check(key, record, procedures[key], kinds)]
    for p in problems:
        print(p)
    sys.exit(1 if problems else 0)


if __name__ == "__main__":
    main()
