"""What the generators of the model's test tables share, each as the runtime or the engine
behaves:

- for the reference bodies: the validators, the division that refuses zero, the rounding to 12
  significant digits and the formula helpers of more than one family (the C++ bodies'
  procedures/common.h);
- for the body tables: a body's outcome text and the table line of one call;
- for the compute-eval cases: the SI value of a stated input, and the requests of a family
  (its pack's worked forms with their checks, then chosen changes and requests), each with
  the answer compute must give.

A request's answer follows the engine: a refused choice or an integer outside its bounds is
the engine's own message; a body's Value error is INVALID_INPUT "{name}: {message}."; a
ZeroDivision or Overflow after validation, and any output that is not finite, is the range
refusal; anything else is SOLVED with the finished output values.
"""
import collections
import inspect
import json
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
PACK = os.path.join(HERE, "..", "..", "data", "pack")

LN2 = 0.6931471805599453
LN3 = 1.0986122886681098
TWO_PI = 6.283185307179586
K_B = 1.380649e-23
Q_E = 1.602176634e-19


# ---------------------------------------------------------------------------
# The reference bodies' building blocks


class Refused(Exception):
    """A body's error, as the runtime's debug text: Value("...") or ZeroDivision."""

    def __init__(self, text):
        self.text = text


def value_error(msg):
    return Refused('Value("%s")' % msg)


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def require(ok, msg):
    if not ok:
        raise value_error(msg)


def require_positive(names, values):
    for v in values:
        require(is_number(v) and math.isfinite(v) and 0 < v, names + " must be a positive number")


def require_non_negative(names, values):
    for v in values:
        require(is_number(v) and math.isfinite(v) and 0 <= v, names + " must be zero or positive")


def require_finite(values):
    for v in values:
        require(is_number(v) and math.isfinite(v), "every input must be a finite number")


def div(a, b):
    if b == 0:
        raise Refused("ZeroDivision")
    return a / b


def in_range(x):
    """An intermediate that overflowed ends the run as out of range, not as a silent 0.0."""
    if isinstance(x, float) and not math.isfinite(x):
        raise Refused("Overflow")
    return x


def round12(v):
    if isinstance(v, (bool, str, int)) or v is None:
        return v
    if isinstance(v, (list, tuple)):
        return [round12(x) for x in v]
    if v == 0:
        return 0.0
    if not math.isfinite(v):
        return v
    return float(format(v, ".12g")) + 0.0


def finish(d):
    return {k: round12(v) for k, v in d.items()}


def parallel_combination(values):
    """1.0 / (0.0 + 1.0/a + 1.0/b ...), the sum built left to right."""
    total = 0.0
    for x in values:
        total += div(1.0, x)
    return div(1.0, total)


def kt_over_q(T):
    return (K_B * T) / Q_E


def db20(x):
    if x == 0:
        raise value_error("math domain error")
    return 20.0 * math.log10(abs(x))


def natural_frequency(P):
    """1.0 / (TWO_PI * sqrt(P)), P the product of the reactive parts (L C, or R1 R2 C1 C2)."""
    return div(1.0, TWO_PI * math.sqrt(in_range(P)))


def pole_frequency(R, C):
    return div(1.0, in_range((TWO_PI * R) * C))


def source_gain(Av, Rin, Rsig):
    """Gv = (Av * Rin) / (Rin + Rsig): the gain from the source voltage."""
    return div(Av * Rin, in_range(Rin + Rsig))


# ---------------------------------------------------------------------------
# Body tables


def run_body(body, args):
    """The body's finished outputs, or its error as a Refused with the runtime's debug text."""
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


def call_line(body, args):
    """`elx_body(arg, ...) -> outcome`, the body named by its own name."""
    return "%s(%s) -> %s" % (body.__name__, ", ".join(repr(a) for a in args), outcome_text(body, args))


def listed_line(name, body, args):
    """`elx_body arg; ... -> outcome`."""
    return "%s %s -> %s" % (name, "; ".join(repr(a) for a in args), outcome_text(body, args))


def write_lines(path, lines):
    """Writes the lines to `path` beside this file."""
    with open(os.path.join(HERE, path), "w") as f:
        for line in lines:
            f.write(line + "\n")


# ---------------------------------------------------------------------------
# Stated inputs in SI, as the engine converts them

PREFIXES = {"f": 1e-15, "p": 1e-12, "n": 1e-9, "u": 1e-6, "m": 1e-3, "c": 1e-2, "k": 1e3, "M": 1e6, "G": 1e9}
# symbol: scale; each takes a prefix.
BASES = {"A": 1.0, "F": 1.0, "H": 1.0, "Hz": 1.0, "J": 1.0, "K": 1.0, "S": 1.0, "V": 1.0, "W": 1.0,
         "eV": 1.602176634e-19, "m": 1.0, "ohm": 1.0, "s": 1.0}
OFFSETS = {"degC": 273.15}


def word_scale(word):
    if word in BASES:
        return BASES[word], 0.0
    if word in OFFSETS:
        return 1.0, OFFSETS[word]
    if word[:1] in PREFIXES and word[1:] in BASES:
        return PREFIXES[word[:1]] * BASES[word[1:]], 0.0
    raise ValueError("no scale for the unit word " + word)


def unit_scale(unit):
    """(scale, offset) of a unit text, its terms combined left to right as the engine does:
    a word's scale (a prefix times the base's), a power by pow(), then products and
    quotients, parenthesised groups first."""
    tokens = re.findall(r"\^\(?-?\d+(?:/\d+|\.\d+)?\)?|[A-Za-z]+|1|[()*/]", unit)
    pos = 0

    def term():
        nonlocal pos
        tok = tokens[pos]
        pos += 1
        if tok == "1":
            scale, offset = 1.0, 0.0
        elif tok == "(":
            scale, offset = terms()
            pos += 1  # ")"
        else:
            scale, offset = word_scale(tok)
        if pos < len(tokens) and tokens[pos].startswith("^"):
            exponent = tokens[pos][1:].strip("()")
            num, _, den = exponent.partition("/")
            pos += 1
            scale, offset = math.pow(scale, float(num) / float(den or 1)), 0.0
        return scale, offset

    def terms():
        nonlocal pos
        scale, offset = term()
        while pos < len(tokens) and tokens[pos] in "*/":
            op = tokens[pos]
            pos += 1
            s, _ = term()
            scale, offset = (scale / s if op == "/" else scale * s), 0.0
        return scale, offset

    return terms()


def chosen(declared, stated):
    """A choice reaches the body as the declared choice it names, in any letter case."""
    for c in declared["choices"]:
        if stated.strip().lower() == c.lower():
            return c
    return stated


def si_value(declared, stated):
    """A stated input as the engine hands it to the body: a choice as its declared text, an
    integer input as an Int, a vector as its Floats, a bare number as itself, a quantity as
    number times the unit's scale plus its offset."""
    if declared["type"] == "choice":
        return chosen(declared, stated)
    if declared["type"] == "integer":
        return int(stated)
    if declared["type"] == "vector":
        return [float(x) for x in stated.strip("[]").split(",")]
    if not isinstance(stated, str):
        return float(stated)
    number, _, unit = stated.partition(" ")
    if not unit:
        return float(number)
    scale, offset = unit_scale(unit)
    return float(number) * scale + offset


# ---------------------------------------------------------------------------
# Compute-eval cases

OUT_OF_RANGE = "these values are outside the range that this computation can handle"


def load_pack(*sources):
    """The procedures by key and the worked forms of the named pack sources, in order."""
    procedures, forms = {}, []
    for name in sources:
        with open(os.path.join(PACK, name)) as f:
            source = json.load(f)
        procedures.update((p["key"], p) for p in source["procedures"])
        forms += source["forms"]
    return procedures, forms


def refused_choice(declared, stated):
    """The engine takes only a declared choice, in any letter case, and refuses the rest."""
    if declared["type"] != "choice" or stated.strip().lower() in [c.lower() for c in declared["choices"]]:
        return None
    return "%s: one of %s; got %r." % (declared["symbol"], ", ".join(declared["choices"]), stated)


def refused_count(declared, count):
    """A declared integer outside its bounds is refused before the body runs."""
    if declared["type"] != "integer":
        return None
    if "min" in declared and count < declared["min"]:
        return "%s: must be at least %d, got %d." % (declared["symbol"], declared["min"], count)
    if "max" in declared and count > declared["max"]:
        return "%s: must be at most %d, got %d." % (declared["symbol"], declared["max"], count)
    return None


def holds_non_finite(v):
    if isinstance(v, list):
        return any(holds_non_finite(x) for x in v)
    return isinstance(v, float) and not math.isfinite(v)


def expectation(procedure, body, inputs):
    """The answer of compute to the request. An optional input left out takes the reference
    body's default, as the C++ body's caller passes it."""
    args = []
    parameters = list(inspect.signature(body).parameters.values())
    assert len(parameters) == len(procedure["inputs"]), procedure["key"]
    for declared, parameter in zip(procedure["inputs"], parameters):
        if declared["symbol"] not in inputs:
            assert parameter.default is not inspect.Parameter.empty, (procedure["key"], declared["symbol"])
            args.append(parameter.default)
            continue
        stated = inputs[declared["symbol"]]
        message = refused_choice(declared, stated)
        if message:
            return {"outcome": "INVALID_INPUT", "message": message}
        value = si_value(declared, stated)
        message = refused_count(declared, value)
        if message:
            return {"outcome": "INVALID_INPUT", "message": message}
        args.append(value)
    result = run_body(body, args)
    if isinstance(result, Refused):
        m = re.fullmatch(r'Value\("(.*)"\)', result.text)
        message = m.group(1) if m else OUT_OF_RANGE
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], message)}
    if any(holds_non_finite(v) for v in result.values()):
        return {"outcome": "INVALID_INPUT", "message": "%s: %s." % (procedure["name"], OUT_OF_RANGE)}
    return {"outcome": "SOLVED", "values": [[k, v] for k, v in result.items()]}


Request = collections.namedtuple("Request", "key changes inputs expected")


def change(key, **changes):
    """A request: the capability's first worked form with some values changed (None drops an
    input)."""
    return Request(key, changes, None, None)


def request(key, inputs, outcome=None, message=None):
    """A request as it stands; `outcome` and `message` state the answer of one that the engine
    refuses before any body runs."""
    return Request(key, None, inputs, {"outcome": outcome, "message": message} if outcome else None)


def case_lines(sources, bodies, extra=()):
    """The cases of the pack sources: every SOLVED form and each of its checks, then each
    request of `extra`; one JSON line each."""
    procedures, forms = load_pack(*sources)
    requests, first_form = [], {}
    for form in forms:
        if form["outcome"] != "SOLVED":
            continue
        first_form.setdefault(form["key"], form["inputs"])
        requests.append((form["key"], form["inputs"], None))
        requests += [(form["key"], check["inputs"], None) for check in form["checks"]]
    for r in extra:
        inputs = r.inputs
        if r.changes is not None:
            inputs = {k: v for k, v in dict(first_form[r.key], **r.changes).items() if v is not None}
        requests.append((r.key, inputs, r.expected))
    lines = []
    for key, inputs, expected in requests:
        case = {"request": {"key": key, "inputs": inputs, "target": None}}
        case.update(expected or expectation(procedures[key], bodies[key], inputs))
        lines.append(json.dumps(case, allow_nan=False))
    return lines
