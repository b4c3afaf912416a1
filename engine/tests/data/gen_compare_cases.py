#!/usr/bin/env python3
"""Expected results of equality and ordering, taken from python3.

Each line of compare_cases.txt is `A | OP | B | EXPECTED`. OP is `==`, `<`, `<=` or
`cmp` (the three-way order: less, equal or greater). A and B are literals in python3's
own syntax with nan, inf, F (Fraction) and C (complex) as names. Where the runtime
deliberately answers otherwise, or words an error its own way, the case carries that
answer and the line before it records what python3 says.
"""
import os
from fractions import Fraction

HERE = os.path.dirname(os.path.abspath(__file__))
ENV = {'nan': float('nan'), 'inf': float('inf'), 'F': Fraction, 'C': complex}
B53 = 2**53 + 1
B64 = 2**64
LT = "Type(\"'<' not supported\")"

# (a, op, b, the runtime's own answer where it differs from python3's)
CASES = [
    # None, texts
    ('None', '==', 'None', None), ('None', '==', '0', None), ('0', '==', 'None', None),
    ("'abc'", '==', "'abc'", None), ("'abc'", '==', "'abd'", None), ("'a'", '==', "'ab'", None),
    ("'é'", '==', "'é'", None), ("''", '==', "''", None), ("'1'", '==', '1', None),
    # sequences: item by item, a List never equals a Tuple, no identity shortcut
    ('[1, 2]', '==', '[1, 2.0]', None), ('[1, 2]', '==', '[1, 2, 3]', None), ("(1, 'a')", '==', "(1, 'a')", None),
    ('[1]', '==', '(1,)', None), ('[]', '==', '()', None), ('[[1, [2]], 3]', '==', '[[1, [2]], 3]', None),
    ('[nan]', '==', '[nan]', 'False'),
    # sets and dicts ignore order
    ('{1, 2, 3}', '==', '{3, 1, 2}', None), ('{1, 2}', '==', '{1, 2, 3}', None), ('{1, 2}', '==', '{1.0, 2}', None),
    ('set()', '==', 'set()', None), ('set()', '==', '{}', None), ('{}', '==', '{}', None),
    ("{'a': 1, 'b': 2}", '==', "{'b': 2, 'a': 1}", None), ("{'a': 1}", '==', "{'a': 2}", None),
    ("{1: 'x'}", '==', "{1.0: 'x'}", None), ("{'a': [1]}", '==', "{'a': [1]}", None), ('[]', '==', '{}', None),
    # complex
    ('C(1, 0)', '==', '1', None), ('C(1, 0)', '==', '1.0', None), ('C(1, 0)', '==', 'True', None),
    ('C(0.5, 0)', '==', 'F(1, 2)', None), ('C(1, 1)', '==', '1', None), ("C(1, 0)", '==', "'1'", None),
    ('C(nan, 0)', '==', 'C(nan, 0)', None), ('C(-0.0, 0)', '==', '0', None),
    ('C(inf, 0)', '==', str(2**1024), None), ('C(1e300, 0)', '==', str(10**300), 'True'),
    # exact numbers
    ('0.1', '==', 'F(1, 10)', None), ('0.5', '==', 'F(1, 2)', None), ('F(1, 2)', '==', 'F(2, 4)', None),
    (str(B64), '==', '18446744073709551616.0', None), (str(B64 + 1), '==', '18446744073709551616.0', None),
    ('F(%d, 1)' % B53, '==', '9007199254740992.0', None), ('nan', '==', str(B64), None),
    ('inf', '==', str(2**1024), None), (str(B64), '==', str(B64), None), ('F(1, 2)', '==', "'1/2'", None),
    ('True', '==', 'F(1, 1)', None), (str(-B64), '==', str(B64), None), (str(B64), '==', 'F(%d, 1)' % B64, None),
    # small numbers: Int against Float goes through the double
    ('True', '==', '1', None), ('1', '==', '1.0', None), ('False', '==', '0.0', None), ('0.0', '==', '-0.0', None),
    ('nan', '==', 'nan', None), (str(B53), '==', '9007199254740992.0', 'True'),
    ('9223372036854775807', '==', '9.223372036854776e+18', 'True'),
    # three-way order
    ('1', 'cmp', '1.5', None), ('True', 'cmp', '2', None), ('-1', 'cmp', 'False', None), ('7', 'cmp', '7', None),
    ("'a'", 'cmp', "'ab'", None), ("'Z'", 'cmp', "'a'", None), ("'é'", 'cmp', "'z'", None), ("'€'", 'cmp', "'😀'", None),
    ("''", 'cmp', "''", None), ('[1, 2]', 'cmp', '[1, 3]', None), ('(1, 2)', 'cmp', '(1, 2, 0)', None),
    ('[[1, 2], 3]', 'cmp', '[[1, 2], 4]', None), ('[1, 2]', 'cmp', '[1, 2]', None), ('[2]', 'cmp', '[1, 9]', None),
    ('[1]', 'cmp', '(1,)', LT), ("[1, 'a']", 'cmp', '[1, 2]', LT), ("'a'", 'cmp', '1', LT), ('None', 'cmp', 'None', LT),
    ('C(1, 0)', 'cmp', '1', LT), ('{1}', 'cmp', '{2}', LT),
    ('1.0', 'cmp', 'nan', 'Unsupported("nan")'), (str(B64), 'cmp', 'nan', 'Unsupported("nan")'),
    ('[nan]', 'cmp', '[nan]', 'Unsupported("nan")'),
    ('F(1, 2)', 'cmp', "'a'", 'Type("unsupported operand for <")'),
    (str(B64), 'cmp', str(B64), None), (str(-B64), 'cmp', '5', None), ('5', 'cmp', str(B64), None),
    ('F(1, 3)', 'cmp', '0.3333333333333333', None), ('0.5', 'cmp', 'F(1, 2)', None), ('F(-1, 2)', 'cmp', 'False', None),
    (str(B64), 'cmp', 'inf', None), ('-inf', 'cmp', str(-2**70), None), ('1e308', 'cmp', str(2**1024), None),
    (str(2**1100), 'cmp', '1e308', None), (str(B64 + 1), 'cmp', '18446744073709551616.0', None),
    ('0.1', 'cmp', 'F(1, 10)', None),
    # counted < and <=
    ('{1, 2}', '<', '{1, 2}', None), ('{1, 2}', '<=', '{1, 2}', None), ('{1}', '<', '{2, 1}', None),
    ('{1, 3}', '<=', '{1, 2}', None), ('set()', '<', '{1}', None), ('{1.0}', '<=', '{True}', None),
    ('{1}', '<', '[1]', 'Type("unsupported operand for <")'),
    ('[1]', '<=', '{1}', 'Type("unsupported operand for <=")'),
    ('1', '<', 'inf', None), (str(B64), '<', 'inf', None), ('-inf', '<', str(B64), None),
    ('-inf', '<', str(-B64), None), ('nan', '<', '1', None), ('1', '<', 'nan', None), ('nan', '<=', 'nan', None),
    ('1.0', '<=', '1', None), ('True', '<', '2', None), ('-5', '<=', '-5', None), ('3', '<', '2', None),
    (str(B64), '<', 'nan', 'Unsupported("nan")'), ('F(1, 2)', '<', 'nan', 'Unsupported("nan")'),
    ('F(1, 2)', '<=', 'nan', 'Unsupported("nan")'),
    ('F(1, 2)', '<=', '0.5', None), ('F(1, 3)', '<', 'F(1, 2)', None), ("'a'", '<', "'b'", None),
    ("'b'", '<=', "'a'", None), ('[1]', '<', '(1,)', LT), ('[1]', '<=', '[1]', None), ('(2,)', '<', '(1, 5)', None),
    (str(B53), '<=', '9007199254740992.0', 'True'), (str(B53), '<', '9007199254740992.0', None),
    (str(B64 + 1), '<=', '18446744073709551616.0', None), ('None', '<', '1', LT),
    ('C(1, 0)', '<=', 'C(1, 0)', LT),
]


def python_answer(a, op, b):
    x, y = eval(a, dict(ENV)), eval(b, dict(ENV))
    try:
        if op == '==':
            return str(x == y)
        if op == '<':
            return str(x < y)
        if op == '<=':
            return str(x <= y)
        return 'less' if x < y else 'equal' if x == y else 'greater'
    except TypeError:
        return 'TypeError'


with open(os.path.join(HERE, 'compare_cases.txt'), 'w') as f:
    f.write('# generated by gen_compare_cases.py\n')
    for a, op, b, ours in CASES:
        py = python_answer(a, op, b)
        if ours is None:
            assert py != 'TypeError', (a, op, b)
            ours = py
        elif ours != py:
            f.write('# python3: %s\n' % py)
        f.write('%s | %s | %s | %s\n' % (a, op, b, ours))
