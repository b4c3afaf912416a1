"""What the compute-eval generators of the filter and converter families share: reading the
pack sources, turning a form's stated values into the arguments a body receives, and the
expected answer of one request.

A request's expectation follows the engine: a refused choice is the engine's own message;
a body's Value error is INVALID_INPUT "{name}: {message}."; a ZeroDivision or Overflow after
validation, and any non-finite output, is the range refusal; anything else is SOLVED with
the finished output values.
"""
import json
import math
import os
import re

from reference import Refused

HERE = os.path.dirname(os.path.abspath(__file__))
PACK = os.path.join(HERE, "..", "..", "data", "pack")
OUT_OF_RANGE = "these values are outside the range that this computation can handle"

PREFIXES = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "": 1.0, "k": 1e3, "M": 1e6, "G": 1e9}
BASES = ("ohm", "Hz", "F", "s", "V", "A")


def run_body(body, args):
    """The body's finished outputs, or its error as the runtime's debug text."""
    try:
        return body(*args)
    except Refused as refused:
        return refused
    except ZeroDivisionError:
        return Refused("ZeroDivision")
    except OverflowError:
        return Refused("Overflow")
    except ValueError as e:
        return Refused('Value("%s")' % e)


def outcome_text(body, args):
    result = run_body(body, args)
    return result.text if isinstance(result, Refused) else repr(result)


def table_line(body, args):
    return "%s(%s) -> %s" % (body.__name__, ", ".join(repr(a) for a in args), outcome_text(body, args))


def si_value(declared, stated):
    """A stated input as the engine hands it to the body: an integer input as an Int, a choice
    as its text, a number as its value times the unit's scale."""
    if declared["type"] == "integer":
        return int(stated)
    if declared["type"] == "choice":
        return stated
    if not isinstance(stated, str):
        return float(stated)
    m = re.fullmatch(r"([-+0-9.e]+)(?: (\S+))?", stated)
    number, unit = float(m.group(1)), m.group(2)
    if unit is None:
        return number
    for base in BASES:
        if unit.endswith(base) and unit[: -len(base)] in PREFIXES:
            return number * PREFIXES[unit[: -len(base)]]
    raise ValueError("no scale for the unit " + unit)


def load_family(name):
    with open(os.path.join(PACK, name + ".json")) as f:
        source = json.load(f)
    return {p["key"]: p for p in source["procedures"]}, source["forms"]


def holds_non_finite(v):
    if isinstance(v, list):
        return any(holds_non_finite(x) for x in v)
    return isinstance(v, float) and not math.isfinite(v)


def refused_choice(declared, stated):
    if declared["type"] != "choice" or stated.strip().lower() in [c.lower() for c in declared["choices"]]:
        return None
    return "%s: one of %s; got %r." % (declared["symbol"], ", ".join(declared["choices"]), stated)


def chosen(declared, stated):
    """A choice reaches the body as the declared choice it names, in any letter case."""
    for c in declared["choices"]:
        if stated.strip().lower() == c.lower():
            return c
    return stated


def expectation(procedure, body, inputs, defaults):
    args = []
    for declared in procedure["inputs"]:
        symbol = declared["symbol"]
        if symbol not in inputs:
            args.append(defaults[symbol])
            continue
        if declared["type"] == "choice":
            message = refused_choice(declared, inputs[symbol])
            if message:
                return {"outcome": "INVALID_INPUT", "message": message}
            args.append(chosen(declared, inputs[symbol]))
        else:
            args.append(si_value(declared, inputs[symbol]))
    result = run_body(body, args)
    if isinstance(result, Refused):
        m = re.fullmatch(r'Value\("(.*)"\)', result.text)
        message = m.group(1) if m else OUT_OF_RANGE
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], message)}
    if any(holds_non_finite(v) for v in result.values()):
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], OUT_OF_RANGE)}
    return {"outcome": "SOLVED", "values": [[k, v] for k, v in result.items()]}


def changed(key, expected=None, **changes):
    """An extra request: the capability's first form with some values changed (None drops an
    input). `expected` states the answer of a request the engine refuses before the body runs."""
    return key, changes, expected


def case_lines(family, bodies, extra, defaults=None):
    """Every SOLVED form of the family and each of its checks, then the extra requests."""
    procedures, forms = load_family(family)
    defaults = defaults or {}
    requests, first_form = [], {}
    for form in forms:
        if form["outcome"] != "SOLVED":
            continue
        first_form.setdefault(form["key"], form["inputs"])
        requests.append((form["key"], form["inputs"], None))
        requests += [(form["key"], check["inputs"], None) for check in form["checks"]]
    for key, changes, expected in extra:
        inputs = dict(first_form[key], **changes)
        requests.append((key, {k: v for k, v in inputs.items() if v is not None}, expected))
    lines = []
    for key, inputs, expected in requests:
        case = {"request": {"key": key, "inputs": inputs, "target": None}}
        case.update(expected or expectation(procedures[key], bodies[key], inputs, defaults.get(key, {})))
        lines.append(json.dumps(case, allow_nan=False))
    return lines


def write_lines(path, lines):
    with open(os.path.join(HERE, path), "w") as f:
        for line in lines:
            f.write(line + "\n")
