#!/usr/bin/env python3
"""Checks display sources (data/display/<family>.json) against the pack sources: every record
has its fields in order; name, conditions, outputs (with the SI unit of each output's kind),
question and example agree with the capability's pack record; eq runs are [text, style]
pairs; and every formula tree passes the browser's node check.

Run: python3 check_display.py active_filters data_converters
"""
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
DATA = os.path.join(HERE, "..", "..", "data")
FIELDS = ["name", "kind", "purpose", "eq", "math", "conditions", "cond_math", "outputs", "question", "example"]
TEXT_TAGS = set("iknoprt")


def compact(v):
    return json.dumps(v, separators=(",", ":"), ensure_ascii=False)


def validate_math(node):
    """The browser's tree check: None when the tree is good, else its message."""
    if not isinstance(node, list) or not node or not isinstance(node[0], str):
        return "not a node: " + compact(node)
    tag, args = node[0], node[1:]
    count = len(args)
    if tag == "^_" and count == 3:
        return validate_math(args[0]) or validate_math(args[1]) or validate_math(args[2])
    if len(tag) == 1:
        if tag in TEXT_TAGS:
            return None if count >= 1 and isinstance(args[0], str) else tag + ": text"
        if tag == "s":
            ok = count >= 1 and isinstance(args[0], (int, float)) and not isinstance(args[0], bool)
            return None if ok else "s: em"
        if tag == "g":
            if count < 1 or not isinstance(args[0], list):
                return "g: row"
            for child in args[0]:
                error = validate_math(child)
                if error:
                    return error
            return None
        if tag in "_^" and count == 2:
            return validate_math(args[0]) or validate_math(args[1])
        if tag == "f" and count >= 2:
            return validate_math(args[0]) or validate_math(args[1])
        if tag == "a" and count == 2:
            return validate_math(args[1]) if isinstance(args[0], str) else "a: text"
        if tag == "d" and count == 3:
            return validate_math(args[2]) if isinstance(args[0], str) and isinstance(args[1], str) else "d: text"
        if tag == "q" and count >= 1:
            return validate_math(args[0]) or (validate_math(args[1]) if count >= 2 else None)
        if tag == "L" and count == 3:
            if not isinstance(args[0], str):
                return "L: text"
            return (args[1] is not None and validate_math(args[1])) or (args[2] is not None and validate_math(args[2])) or None
    return "unknown node %s with %d arguments" % (tag, count)


def plain(x):
    text = repr(float(x))
    return text[:-2] if text.endswith(".0") else text


def si_text(value):
    """An example value as the display writes it: the structured example's SI number, plain; a
    list as its plain elements joined by ", "."""
    if value.startswith("["):
        return ", ".join(plain(x) for x in value.strip("[]").split(","))
    m = re.fullmatch(r"'([-+0-9.e]+) \S+'", value)
    if m:
        value = m.group(1)
    value = value.strip("'")
    try:
        return plain(value)
    except ValueError:
        return value


def structured_values(example):
    """The (symbol, value) pairs of solve('key', A='1 V', B=[1.0, 2.0], c=3)."""
    inner = example[example.index(",") + 1: -1]
    parts, depth, start = [], 0, 0
    for k, c in enumerate(inner):
        depth += c == "["
        depth -= c == "]"
        if depth == 0 and inner.startswith(", ", k):
            parts.append(inner[start:k])
            start = k + 2
    parts.append(inner[start:])
    return [tuple(part.strip().split("=", 1)) for part in parts if "=" in part]


def check_family(family):
    with open(os.path.join(DATA, "pack", family + ".json")) as f:
        procedures = {p["key"]: p for p in json.load(f)["procedures"]}
    with open(os.path.join(DATA, "pack", "kinds.json")) as f:
        kinds = json.load(f)["kinds"]
    with open(os.path.join(DATA, "display", family + ".json")) as f:
        caps = json.load(f)["caps"]
    errors = []
    if set(caps) != set(procedures):
        errors.append("%s: display keys differ from the pack's" % family)
    for key, cap in caps.items():
        p = procedures.get(key)
        if p is None:
            continue
        where = "%s %s" % (family, key)
        order = [k for k in FIELDS if k in cap]
        if list(cap) != order or set(cap) - set(FIELDS):
            errors.append(where + ": fields out of order or unknown")
        expected = {
            "name": p["name"], "kind": "procedure", "conditions": p["assumptions"], "question": p["questions"][0],
            "outputs": [{"symbol": o["symbol"], "meaning": o["meaning"],
                         "unit": "" if o["kind"] == "number" else kinds[o["kind"]]["unit"]} for o in p["outputs"]],
            "example": {k: [si_text(v), ""] for k, v in structured_values(p["structured_example"])},
        }
        for field, value in expected.items():
            if cap.get(field) != value:
                errors.append("%s: %s is %r, the pack gives %r" % (where, field, cap.get(field), value))
        if not all(isinstance(r, list) and len(r) == 2 and isinstance(r[0], str) and r[1] in (0, 1, 2) for r in cap["eq"]):
            errors.append(where + ": eq runs must be [text, style]")
        error = validate_math(cap["math"])
        if error:
            errors.append(where + ": math: " + error)
        if "cond_math" in cap:
            if len(cap["cond_math"]) != len(cap["conditions"]):
                errors.append(where + ": one cond_math entry per condition")
            for tree in cap["cond_math"]:
                error = tree is not None and validate_math(tree)
                if error:
                    errors.append(where + ": cond_math: " + error)
    return errors


def main():
    errors = [e for family in sys.argv[1:] for e in check_family(family)]
    for e in errors:
        print(e)
    sys.exit(1 if errors else 0)


if __name__ == "__main__":
    main()
