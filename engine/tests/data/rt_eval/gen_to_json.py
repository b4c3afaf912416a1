"""Writes to_json.txt: (json A), the compact text of a value's JSON form.

The reference below states the conversion in python3 terms (json.dumps does the
number and string texts): non-finite floats become null, -0.0 becomes 0.0, a complex
becomes {"re", "im"}, dict keys go through str (a later equal text replaces the
value in place), integers past 4300 digits become null, sets and tuples are arrays."""
import json
import math

from gen_rt_eval_common import C, ENV, write_table


def to_json(v):
    if isinstance(v, bool) or v is None or isinstance(v, str):
        return v
    if isinstance(v, int):
        try:
            str(v)
        except ValueError:  # past 4300 digits
            return None
        return v
    if isinstance(v, float):
        return v + 0.0 if math.isfinite(v) else None
    if isinstance(v, complex):
        return {"re": to_json(v.real), "im": to_json(v.imag)}
    if isinstance(v, (list, tuple, Ordered)):
        return [to_json(x) for x in v]
    if isinstance(v, dict):
        out = {}
        for k, x in v.items():
            out[str(k)] = to_json(x)
        return out
    raise TypeError(type(v))


class Ordered(list):
    """A set written in insertion order (python's own sets are hash-ordered)."""


def dumps(v):
    return json.dumps(to_json(v), separators=(",", ":"), ensure_ascii=False, allow_nan=False)


ENV.update(dumps=dumps, Ordered=Ordered)


def J(line, py, expect=None, why=None):
    return C("(json %s)" % line, "dumps(%s)" % py, expect, why)


numbers = [
    J('None', 'None'),
    J('True', 'True'),
    J('False', 'False'),
    J('0', '0'),
    J('-9223372036854775808', '-9223372036854775808'),
    J('123456789012345678901234567890', '123456789012345678901234567890'),
    J('-123456789012345678901234567890', '-123456789012345678901234567890'),
    J('1.5', '1.5'),
    J('1.0', '1.0'),
    J('-0.0', '-0.0'),
    J('0.1', '0.1'),
    J('1e300', '1e300'),
    J('1e-7', '1e-7'),
    J('1e16', '1e16'),
    J('123456789.125', '123456789.125'),
    J('nan', 'nan'),
    J('inf', 'inf'),
    J('-inf', '-inf'),
    J('(complex 1 -2)', 'complex(1, -2)'),
    J('(complex -0.0 -0.0)', 'complex(-0.0, -0.0)'),
    J('(complex nan inf)', 'complex(nan, inf)'),
    J('(complex 0 -inf)', 'complex(0, -inf)'),
    J('(pow 10 4299)', '10**4299', None),
    J('(neg (pow 10 4299))', '-10**4299'),
    J('(pow 10 4300)', '10**4300'),
]
# A 4300-digit number is long; its text is checked by length and first digits elsewhere.
numbers[-3] = C('(len (json (pow 10 4299)))', 'len(dumps(10**4299))')
numbers[-2] = C('(len (json (neg (pow 10 4299))))', 'len(dumps(-10**4299))')

texts = [
    J('""', '""'),
    J('"a\\"b\\\\c"', '"a\\"b\\\\c"'),
    J('"line\\nnext\\ttab\\r"', '"line\\nnext\\ttab\\r"'),
    J('"\\u00e9\\u20ac\\U0001F600"', '"\\u00e9\\u20ac\\U0001F600"'),
    J('"/<>&\'"', '"/<>&\'"'),
]

containers = [
    J('(list)', '[]'),
    J('(list 1 nan (tuple 2 inf) (dict "k" (list -0.0)))', '[1, nan, (2, inf), {"k": [-0.0]}]'),
    J('(tuple 1 "a" None)', '(1, "a", None)'),
    J('(set 2 1 (tuple 3))', 'Ordered([2, 1, (3,)])'),
    J('(list (complex 1 nan))', '[complex(1, nan)]'),
    J('(dict "a" 1 "b" (list 2))', '{"a": 1, "b": [2]}'),
    J('(dict 1 "a" "1" "b")', '{1: "a", "1": "b"}'),
    J('(dict "1" "a" 2 "c" 1 "b")', '{"1": "a", 2: "c", 1: "b"}'),
    J('(dict (tuple 1 2) 3)', '{(1, 2): 3}'),
    J('(dict True 1 None 2)', '{True: 1, None: 2}'),
    J('(dict 1.5 1 -0.0 2)', '{1.5: 1, -0.0: 2}'),
    J('(dict "s" "x" (tuple "s") "y")', '{"s": "x", ("s",): "y"}'),
    J('(dict "k" (dict "n" (tuple)))', '{"k": {"n": ()}}'),
    J('(list 12345678901234567890 (dict "big" (neg 12345678901234567890)))',
      '[12345678901234567890, {"big": -12345678901234567890}]'),
]

CYCLE = "a container met again inside itself is null"
cycles = [
    C('(let x (list 1)) (setitem x 0 x) (json x)',
      'import json; x = [1]; x[0] = x; json.dumps(x)', "'[null]'", CYCLE),
    C('(let x (list 1 1)) (setitem x 0 x) (setitem x 1 x) (json x)',
      'import json; x = [1, 1]; x[0] = x; x[1] = x; json.dumps(x)', "'[null,null]'", CYCLE),
    C('(let d (dict "k" 1)) (setitem d "k" (tuple d d)) (json (list d d))',
      'import json; d = {"k": 1}; d["k"] = (d, d); json.dumps([d, d])',
      """'[{"k":[null,null]},{"k":[null,null]}]'""", CYCLE),
]

write_table(__file__, "to_json.txt", [
    ("numbers: non-finite to null, -0.0 to 0.0, every digit of big integers, complex as re/im", numbers),
    ("texts", texts),
    ("containers nest; dict keys go through str", containers),
    ("a container holding itself", cycles),
])
