#!/usr/bin/env python3
"""Writes formula_eval/pack.json, an engine pack of formula capabilities and of procedures whose
outputs come from expressions, and formula_eval/cases.jsonl, compute requests against it with the
outcome, message and, for a solved one, the value and the fields it must answer.

The relations reach every verdict of the solver: v = d/t for each of its symbols, targets and
defaults, a quadratic with two roots, a positive quantity whose only root is negative, an
overflowing and a vanishing root, a subnormal product, cancellation leaving some or no digits,
Lambert W on both branches, a relation whose dimensions do not agree, and the naming of inputs
by symbol, kind/role, kind, label phrase and description. The procedures are not native: a square
whose output can leave the range of doubles, and one whose output is a function node without an
argument, which loads and fails only when evaluated.

Expected values come from Python's doubles in the forms' order of operations, Lambert W from
mpmath; a solved value is compared within one part in 1e15. Messages are the sentences of each
verdict filled in here.

Run: python3 gen_formula_eval.py   (writes both files beside this script)
"""
import json
import math
import os

import mpmath

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "formula_eval")

U = 2.0 ** -52


# Expression nodes of the pack.
def S(name):
    return {"s": name}


def N(x):
    return {"n": x}


def add(*terms):
    return {"+": list(terms)}


def mul(*factors):
    return {"*": list(factors)}


def pw(base, exponent):
    return {"^": [base, exponent]}


def fn(name, *args):
    return {"f": name, "a": list(args)}


def neg(x):
    return mul(N(-1), x)


def inv(x):
    return pw(x, N(-1))


def form(expr, **extra):
    f = {"form": expr, "terms": [], "bounded_terms": []}
    f.update(extra)
    return f


def symbol(kind, desc="", role="", sign="", default=None):
    s = {"kind": kind, "desc": desc}
    if role:
        s["role"] = role
    if sign:
        s["sign"] = sign
    if default is not None:
        s["default"] = default
    return s


def relation(key, name, equation, lhs, symbols, forms, residual, assumptions=(), requires=(), consistent=True):
    return {
        "key": key, "name": name, "equation": equation, "lhs": lhs,
        "order": [name for name, _ in symbols], "symbols": dict(symbols),
        "forms": forms, "residual_terms": residual, "residual_bounded": [],
        "assumptions": list(assumptions), "requires": list(requires), "excludes": [],
        "dimensions_consistent": consistent, "family": "test", "examples": [],
    }


def kind(unit, dim, difference=False):
    k = {"unit": unit, "dim": [str(x) for x in dim]}
    if difference:
        k["difference"] = True
    return k


KINDS = {
    "speed": kind("m/s", [0, 1, -1]),
    "length": kind("m", [0, 1]),
    "area": kind("m^2", [0, 2]),
    "time": kind("s", [0, 0, 1]),
    "acceleration": kind("m/s^2", [0, 1, -2]),
    "number": kind("1", []),
    "expansion_coefficient": kind("1/K", [0, 0, 0, 0, -1]),
    "temperature_difference": kind("K", [0, 0, 0, 0, 1], difference=True),
}

LABELS = {
    "final speed": ["speed", "final"],
    "launch speed": ["speed", "launch"],
    "duration": ["time", "plain"],
}

RELATIONS = [
    relation(
        "kin_speed", "Average speed", "v = d / t", "v",
        [("v", symbol("speed", "average speed")),
         ("d", symbol("length", "distance travelled", sign="nonnegative")),
         ("t", symbol("time", "elapsed time", sign="positive"))],
        {"v": [form(mul(S("d"), inv(S("t"))))],
         "d": [form(mul(S("v"), S("t")))],
         "t": [form(mul(S("d"), inv(S("v"))))]},
        [mul(S("v"), S("t")), neg(S("d"))],
        assumptions=["uniform motion"]),
    relation(
        "kin_suvat", "Constant acceleration: final speed", "v = u + a t", "v",
        [("v", symbol("speed", "final speed", role="final")),
         ("u", symbol("speed", "launch speed", role="initial")),
         ("a", symbol("acceleration")),
         ("t", symbol("time", "Time Taken"))],
        {"v": [form(add(S("u"), mul(S("a"), S("t"))))],
         "u": [form(add(S("v"), neg(mul(S("a"), S("t")))))],
         "a": [form(mul(add(S("v"), neg(S("u"))), inv(S("t"))))],
         "t": [form(mul(add(S("v"), neg(S("u"))), inv(S("a"))))]},
        [S("v"), neg(S("u")), neg(mul(S("a"), S("t")))],
        requires=["constant_acceleration"]),
    relation(
        "quad_square", "Square of a position", "A = x^2", "x",
        [("x", symbol("length", "position")),
         ("A", symbol("area", "square of the position", sign="nonnegative"))],
        {"x": [form(pw(S("A"), N(0.5))), form(neg(pw(S("A"), N(0.5))))],
         "A": [form(pw(S("x"), N(2)))]},
        [pw(S("x"), N(2)), neg(S("A"))]),
    relation(
        "level_below", "Level below a reference", "h = -d", "h",
        [("h", symbol("length", "height", sign="positive")),
         ("d", symbol("length", "depth"))],
        {"h": [form(neg(S("d")))], "d": [form(neg(S("h")))]},
        [S("h"), S("d")]),
    relation(
        "growth", "Exponential growth", "y = exp(x)", "y",
        [("y", symbol("number", "growth factor")),
         ("x", symbol("number", "exponent"))],
        {"y": [form(fn("exp", S("x")))], "x": [form(fn("log", S("y")))]},
        [S("y"), neg(fn("exp", S("x")))]),
    relation(
        "loss", "Exponential loss", "y = -exp(x)", "y",
        [("y", symbol("number", "loss factor", sign="positive")),
         ("x", symbol("number", "exponent"))],
        {"y": [form(neg(fn("exp", S("x"))))]},
        [S("y"), fn("exp", S("x"))]),
    relation(
        "product", "Product of two numbers", "p = a b", "p",
        [("p", symbol("number", "product", sign="positive")),
         ("a", symbol("number", "first factor")),
         ("b", symbol("number", "second factor"))],
        {"p": [form(mul(S("a"), S("b")))]},
        [S("p"), neg(mul(S("a"), S("b")))]),
    relation(
        "difference", "Difference of two lengths", "y = a - b", "y",
        [("y", symbol("length", "difference")),
         ("a", symbol("length", "first length")),
         ("b", symbol("length", "second length"))],
        {"y": [form(add(S("a"), neg(S("b"))))]},
        [S("y"), neg(S("a")), S("b")]),
    relation(
        "rough_rule", "Rule of thumb", "y = 2 x", "y",
        [("y", symbol("length", "result")), ("x", symbol("time", "input"))],
        {"y": [form(mul(N(2), S("x")))]},
        [S("y"), neg(mul(N(2), S("x")))], consistent=False),
    relation(
        "expansion", "Thermal expansion", "dL = alpha L dT", "dL",
        [("dL", symbol("length", "change in length")),
         ("alpha", symbol("expansion_coefficient", "expansion coefficient",
                          default={"value": 1.2e-5, "unit": "1/K", "assumption": "steel"})),
         ("L", symbol("length", "original length")),
         ("dT", symbol("temperature_difference", "temperature rise", default={"value": 10, "unit": "degC"}))],
        {"dL": [form(mul(S("alpha"), S("L"), S("dT")))],
         "L": [form(mul(S("dL"), inv(mul(S("alpha"), S("dT")))))]},
        [S("dL"), neg(mul(S("alpha"), S("L"), S("dT")))],
        assumptions=["small temperature changes"]),
    relation(
        "lambert", "Product with its exponential", "y = x e^x", "y",
        [("y", symbol("number", "product")), ("x", symbol("number", "exponent"))],
        {"y": [form(mul(S("x"), fn("exp", S("x"))))],
         "x": [form(fn("LambertW", S("y"))), form(fn("LambertW", S("y"), N(-1)))]},
        [mul(S("x"), fn("exp", S("x"))), neg(S("y"))]),
]


def procedure(key, name, method, inputs, outputs, equations=()):
    """A procedure that is not native: its outputs are computed from their expressions."""
    return {
        "key": key, "name": name, "method": method, "primary": outputs[0][0], "native": False,
        "inputs": [{"symbol": sym, "kind": k, "meaning": meaning, "type": "number", "required": True, "choices": []}
                   for sym, k, meaning in inputs],
        "outputs": [{"symbol": sym, "kind": k, "meaning": meaning, "expr": expr} for sym, k, meaning, expr in outputs],
        "conditions": [], "equations": [{"lhs": lhs, "rhs": rhs} for lhs, rhs in equations],
        "assumptions": [], "structured_example": "solve(%r, %s)" % (key, ", ".join("%s='... 1'" % i[0] for i in inputs)),
        "topic": "test", "keywords": [], "templates": [], "questions": [],
    }


PROCEDURES = [
    procedure("square", "Square of a number", "y = v^2", [("v", "number", "the number")],
              [("y", "number", "its square", mul(S("v"), S("v")))], [(S("y"), mul(S("v"), S("v")))]),
    procedure("hollow", "Sine of nothing", "y = sin()", [("v", "number", "the number")],
              [("y", "number", "the sine", fn("sin"))]),
]

PACK = {
    "model": "formula_test", "distribution": "formula-test", "version": "0",
    "kinds": KINDS, "labels": LABELS, "relations": RELATIONS, "procedures": PROCEDURES, "forms": [],
}
NAMES = {r["key"]: r["name"] for r in RELATIONS + PROCEDURES}

C = "These inputs cannot all hold at once: check each value and its unit."
NOT_REAL = ("with these inputs, no real value of %s (%s) satisfies the formula (it would need, for example, the "
            "square root or logarithm of a negative number, or a division by zero). " + C)
SEVERAL = ("these inputs allow %d values of %s (%s): %s. The formula alone cannot choose between them; use a "
           "capability or a condition that tells them apart.")
IMPOSSIBLE = "with these inputs, %s (%s) would come out as %s, which is impossible: it must be %s. " + C
LARGE = ("with these inputs, %s (%s) comes out at about 1e%d%s, larger than the largest number this program can "
         "represent (about 1e308).")
SMALL = ("with these inputs, %s (%s) comes out at about 1e%d%s, smaller than the smallest number this program can "
         "represent (about 1e-308): it is effectively zero.")
OUT_OF_RANGE_SIGN = ("with these inputs, %s (%s) would come out at about %s1e%d%s, which is impossible: it must be "
                     "%s. " + C)
NO_DIGITS = ("with these inputs %s (%s) cannot be computed reliably: nearly equal quantities cancel in the formula "
             "and no digit of the result survives in double precision. Check each value and its unit.")
FEW_DIGITS = ("with these inputs only about %d significant digits of %s (%s) are certain (nearly equal quantities "
              "cancel in the formula): %s \u2248 %s%s. Give the inputs with more significant digits, or check that "
              "they are not almost equal by mistake.")
NO_RELIABLE = ("with these inputs %s (%s) cannot be computed reliably: nearly equal quantities cancel in the "
               "formula. Give the inputs with more significant digits, or check that they are not almost equal by "
               "mistake.")
GIVEN_SIGN = "%s (%s) must be %s, but it was given as %s. Check this input."
FAILED_CHECK = "I computed a value but it did not pass the checks, so I am not showing it."
OUT_OF_RANGE = "these values are outside the range that this computation can handle."
DEFECT = ("Internal error: this is a defect in the engine, not a property of your question. Please report it with the "
          "question.")


def g4(x, unit=""):
    """A value with its unit as the verdict sentences show it."""
    return "%.4g" % x + (" " + unit if unit else "")


def symbol_list(key):
    r = next(r for r in RELATIONS if r["key"] == key)
    out = []
    for name in r["order"]:
        s = r["symbols"][name]
        role = s.get("role", "plain")
        unit = KINDS.get(s["kind"], {}).get("unit", "")
        out.append("%s (%s%s, %s)" % (name, s["kind"].replace("_", " "), "" if role == "plain" else "/" + role, unit))
    return ", ".join(out)


def not_an_input(name, key):
    return "'%s' is not an input of %s. It takes: %s." % (name, key, symbol_list(key))


def lambert(y, branch):
    return float(mpmath.lambertw(y, branch).real)


CASES = []


def case(key, inputs, outcome, message="", target=None, value=None, **fields):
    c = {"request": {"key": key, "inputs": inputs, "target": target}, "outcome": outcome, "message": message}
    if value is not None:
        c["value"] = value
    # "target_" stands for the answer's "target", apart from the request's.
    c.update({("target" if k == "target_" else k): v for k, v in fields.items()})
    CASES.append(c)


def verdict(key, sentence):
    """A verdict of the solver, worded after the relation's name."""
    return NAMES[key] + ": " + sentence


# v = d/t solved for each of its symbols; the quantity left out is the target.
case("kin_speed", {"d": "100 m", "t": "8 s"}, "SOLVED", value=100.0 * 8.0 ** -1.0, unit="m/s", solved_for="v",
     si=[["d", 100.0], ["t", 8.0]], target_="v", phrase="average speed", assumptions=["uniform motion"],
     name="Average speed", equation="v = d / t")
case("kin_speed", {"v": "12.5 m/s", "t": "8 s"}, "SOLVED", value=12.5 * 8.0, unit="m", solved_for="d")
case("kin_speed", {"d": "0.25 km", "v": "12.5 m/s"}, "SOLVED", value=250.0 * 12.5 ** -1.0, unit="s",
     solved_for="t", si=[["d", 250.0], ["v", 12.5]], phrase="elapsed time")
case("kin_speed", {"d": "100 m", "t": "8 s"}, "SOLVED", target="v", value=12.5)
case("kin_speed", {"d": "0 m", "t": "8 s"}, "SOLVED", value=0.0)
# Names and targets.
case("kin_speed", {"Distance Travelled": "100 m", "duration": "8 s"}, "SOLVED", value=12.5, solved_for="v",
     si=[["d", 100.0], ["t", 8.0]])
case("kin_speed", {"Length": "100 m", "Time": "8 s"}, "SOLVED", value=12.5)
case("kin_speed", {"d": "100 m", "t": "8 s"}, "INVALID_INPUT", target="w",
     message="target 'w' is not a quantity of kin_speed. It has: %s." % symbol_list("kin_speed"))
case("kin_speed", {"d": "100 m", "v": "3 m/s"}, "INVALID_INPUT", target="speed",
     message="v is given as an input and asked for as the target.")
case("kin_speed", {"d": "100 m", "t": "8 s", "v": "2 m/s"}, "INVALID_INPUT",
     message="every quantity of kin_speed is given; leave out the one to compute (or pass target=).")
case("kin_speed", {"d": "100 m"}, "NEEDS_INPUT",
     message="kin_speed needs t (elapsed time, s). Example: solve('kin_speed', d='... m', t='... s').")
case("kin_speed", {}, "NEEDS_INPUT",
     message="kin_speed needs d (distance travelled, m), t (elapsed time, s). Example: solve('kin_speed', "
             "d='... m', t='... s').")
case("kin_speed", {"v": "2 m/s"}, "NEEDS_INPUT", target="d",
     message="kin_speed needs t (elapsed time, s). Example: solve('kin_speed', v='... m/s', t='... s').")
case("kin_speed", {"d": "3 kg"}, "INVALID_INPUT", message="d is a length: its unit must be like m, not 'kg'.")
case("kin_speed", {"d": "abc"}, "INVALID_INPUT",
     message="cannot read d='abc': give a number and a unit of length (e.g. '3 m').")
case("kin_speed", {"distance": "3 m"}, "INVALID_INPUT", message=not_an_input("distance", "kin_speed"))
# A plain number's example carries no unit "1".
case("growth", {"x": "abc"}, "INVALID_INPUT",
     message="cannot read x='abc': give a number and a unit of number (e.g. '3').")
# Signs of stated values: the text the user gave is quoted.
case("kin_speed", {"d": "100 m", "t": "-2 s"}, "INVALID_INPUT", solved_for="v", si=[["d", 100.0], ["t", -2.0]],
     message=verdict("kin_speed", GIVEN_SIGN % ("elapsed time", "t", "greater than zero", "-2 s")))
case("kin_speed", {"d": "-0.5 km", "t": "2 s"}, "INVALID_INPUT",
     message=verdict("kin_speed", GIVEN_SIGN % ("distance travelled", "d", "zero or more", "-0.5 km")))

# The naming ladder on a relation with two speeds: kind/role, kind, label, description.
case("kin_suvat", {"speed/initial": "2 m/s", "Acceleration": "3 m/s^2", "time taken": "4 s"}, "SOLVED",
     value=2.0 + 3.0 * 4.0, unit="m/s", solved_for="v", assumptions=["the situation is: constant acceleration"])
case("kin_suvat", {"u": "2 m/s", "a": "3 m/s^2", "t": "4 s"}, "SOLVED", target="final speed", value=14.0,
     solved_for="v")
case("kin_suvat", {"speed/final": "14 m/s", "a": "3 m/s^2", "t": "4 s"}, "SOLVED", value=14.0 + -(3.0 * 4.0),
     solved_for="u")
# A blank before the kind, a role no symbol has, two symbols of the kind, and a label whose role
# matches nothing (the descriptions are then not consulted, though u's is that phrase).
for name in ("speed/", " speed/initial", "speed/launch", "Speed", "launch speed"):
    case("kin_suvat", {name: "2 m/s"}, "INVALID_INPUT", message=not_an_input(name, "kin_suvat"))

# A quadratic: two admissible roots.
case("quad_square", {"A": "4 m^2"}, "AMBIGUOUS", solved_for="x",
     message=verdict("quad_square", SEVERAL % (2, "position", "x", "2 m, -2 m")))
case("quad_square", {"x": "-3 m"}, "SOLVED", value=9.0, unit="m^2")
case("quad_square", {"A": "-4 m^2"}, "INVALID_INPUT",
     message=verdict("quad_square", GIVEN_SIGN % ("square of the position", "A", "zero or more", "-4 m^2")))

# A positive quantity whose only root is negative.
case("level_below", {"d": "3 m"}, "INVALID_INPUT",
     message=verdict("level_below", IMPOSSIBLE % ("height", "h", "-3 m", "greater than zero")))
case("level_below", {"d": "-3 m"}, "SOLVED", value=3.0)

# Beyond the range of doubles, either way, and with a sign that breaks the rule; a complex root.
decades = math.floor(1000 / math.log(10))
case("growth", {"x": "1000"}, "OUT_OF_SCOPE", message=verdict("growth", LARGE % ("growth factor", "y", decades, "")))
case("growth", {"x": "2"}, "SOLVED", value=math.exp(2.0), unit="1")
case("growth", {"y": "-1"}, "INVALID_INPUT", message=verdict("growth", NOT_REAL % ("exponent", "x")))
# A plain number is quoted as the user gave it, without the unit "1", stated or not.
for y in ("-1", "-1 1"):
    case("loss", {"y": y}, "INVALID_INPUT",
         message=verdict("loss", GIVEN_SIGN % ("loss factor", "y", "greater than zero", "-1")))
case("loss", {"x": "1000"}, "INVALID_INPUT",
     message=verdict("loss", OUT_OF_RANGE_SIGN % ("loss factor", "y", "-", decades, "", "greater than zero")))
for a, b in ((1e-300, 1e-21), (5e-300, 1e-21)):
    case("product", {"a": repr(a), "b": repr(b)}, "OUT_OF_SCOPE",
         message=verdict("product", SMALL % ("product", "p", math.floor(math.log10(a * b)), "")))
# Exactly zero for a positive quantity: the order of magnitude that underflowed.
case("product", {"a": "1e-200", "b": "1e-200"}, "OUT_OF_SCOPE",
     message=verdict("product", SMALL % ("product", "p", math.floor(2 * math.log10(1e-200)), "")))
case("product", {"a": "-1", "b": "2"}, "INVALID_INPUT",
     message=verdict("product", IMPOSSIBLE % ("product", "p", "-2", "greater than zero")))


def difference_bounds(a, b, y):
    """The engine's two error bounds of y = a + (-1) b, the smaller of which counts: the form's
    (each symbol u|x|, the product 3u|b|, the sum u(|a| + |b|)) and the refined root's (the
    residual terms' errors over a derivative of 1, the residual itself being 0)."""
    form = U * abs(a) + 3 * U * abs(b) + U * (abs(a) + abs(b))
    root = U * abs(y) + 3 * U * abs(a) + U * abs(b)
    return form, root


# Cancellation: some digits left, too few, none at all; equal lengths give an exact zero.
a = 1.000000000003
y = a - 1.0
digits = {math.floor(-math.log10(e / y)) for e in difference_bounds(a, 1.0, y)}
assert digits == {3}, digits
case("difference", {"a": "1.000000000003 m", "b": "1 m"}, "OUT_OF_SCOPE",
     message=verdict("difference", FEW_DIGITS % (3, "difference", "y", "difference", "%.3g" % y, " m")))
case("difference", {"a": "1.00000000000001 m", "b": "1 m"}, "OUT_OF_SCOPE",
     message=verdict("difference", NO_RELIABLE % ("difference", "y")))
case("difference", {"a": "1.0000000000000002 m", "b": "1 m"}, "OUT_OF_SCOPE",
     message=verdict("difference", NO_DIGITS % ("difference", "y")))
case("difference", {"a": "1 m", "b": "1 m"}, "SOLVED", value=0.0)

# A relation whose dimensions do not agree never answers, and says so.
case("rough_rule", {"x": "3 s"}, "INTERNAL_ERROR", message=FAILED_CHECK, solved_for="y", unit="m")

# Defaults with their assumptions; a temperature rise in degC is a rise in K.
case("expansion", {"L": "2 m"}, "SOLVED", value=1.2e-5 * 2.0 * 10.0, unit="m", solved_for="dL",
     si=[["L", 2.0], ["alpha", 1.2e-5], ["dT", 10.0]],
     assumptions=["small temperature changes", "steel", "default dT"])
case("expansion", {"dL": "0.24 mm", "alpha": "2.4e-5 1/K"}, "SOLVED", value=0.00024 * (2.4e-5 * 10.0) ** -1.0,
     solved_for="L", assumptions=["small temperature changes", "default dT"])

# Lambert W: one real branch, two, none; and an exact zero.
case("lambert", {"y": "1"}, "SOLVED", value=lambert(1, 0), solved_for="x")
case("lambert", {"y": "-0.2"}, "AMBIGUOUS",
     message=verdict("lambert", SEVERAL % (2, "exponent", "x", ", ".join(g4(lambert(-0.2, k)) for k in (0, -1)))))
case("lambert", {"y": "-0.5"}, "INVALID_INPUT", message=verdict("lambert", NOT_REAL % ("exponent", "x")))
case("lambert", {"y": "0"}, "SOLVED", value=0.0)
case("lambert", {"x": "0.5"}, "SOLVED", value=0.5 * math.exp(0.5))

# Procedures computed from their expressions. An output beyond the range of doubles is refused
# with the range sentence, as a native procedure's is.
case("square", {"v": "3/4"}, "SOLVED", value=0.75 * 0.75, unit="", solved_for="y", values=[["y", 0.5625, ""]])
for v in ("1e200", "-1e200"):
    case("square", {"v": v}, "INVALID_INPUT", message=verdict("square", OUT_OF_RANGE), solved_for="y")
# A quotient of parts that are not finite numbers is no number.
for v in ("nan/1", "inf/1", "-Infinity/2", "1/nan", "1e999/1e999"):
    case("square", {"v": v}, "INVALID_INPUT", message="v=%r is not a number." % v)
# A function node without an argument loads with the pack and fails when evaluated.
case("hollow", {"v": "1"}, "INTERNAL_ERROR", message=DEFECT)


def main():
    os.makedirs(OUT, exist_ok=True)
    with open(os.path.join(OUT, "pack.json"), "w") as f:
        json.dump(PACK, f, indent=1, sort_keys=True)
        f.write("\n")
    with open(os.path.join(OUT, "cases.jsonl"), "w") as f:
        for c in CASES:
            f.write(json.dumps(c, ensure_ascii=False, allow_nan=False) + "\n")


if __name__ == "__main__":
    main()
