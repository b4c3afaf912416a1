#!/usr/bin/env python3
"""Writes mpf_ops.txt and mpf_to_f64.txt from python3 with mpmath.

mpf_ops.txt: LEFT OP RIGHT -> KIND REPR (or !Error). Operand tokens: integers, floats, True/False,
None, 's', Fn/d (a Fraction), Cre,im (a Complex), Mprec:text (an Mpf read from text at prec bits).
The runtime converts a non-Mpf operand at 64 bits (a Fraction: numerator and denominator each,
then their quotient), computes at 117 bits and rounds to a double as mpmath's float() does; the
script follows those steps with mpmath. Powers here have a positive base or an integral exponent;
the special values of powers are pinned by hand in mpf_test.cpp.

mpf_to_f64.txt: PREC MANTISSA EXPONENT -> REPR, the double nearest MANTISSA * 2^EXPONENT held at
PREC bits, by mpmath's to_float (53 bits to nearest even, then one more rounding for subnormals).
"""
import math
import os
from fractions import Fraction

import mpmath
from mpmath import mp, mpf
from mpmath.libmp import from_man_exp, round_nearest, to_float

CONVERT_PREC = 64
WORK_PREC = 117

OP_CASES = [
    'M53:1.5 + 1', 'M53:0.1 + 0.2', 'M117:0.1 + M117:0.2', 'M200:0.1 * 3', 'M53:1.5 * F1/3', 'F1/3 * M53:1.5',
    'M64:1e300 * M64:1e300', 'M64:2.5 - True', '9007199254740993 + M53:0.0', '123456789012345678901234567890123 - M53:1',
    'M117:1 / 3', '1 / M117:3', 'M64:7 / F2/3', 'M53:1 / 0', 'M53:1 / 0.0', 'M53:1 / F0/1', '0 / M53:0',
    'M53:1 / M53:inf', 'M53:inf - M53:inf', 'M53:nan + 1', 'M53:-0.0 + 0',
    "M53:1 + 's'", 'M53:1 + None', "'s' * M53:2", 'None / M53:1',
    'M53:1.5 + C1.0,2.0', 'C0.5,0.0 * M53:2', 'M53:1 / C0.0,2.0',
    'M53:-2 ** 3', 'M53:-2 ** -3', 'M53:2 ** 0.5', 'M117:2 ** M117:0.5', 'M53:10 ** -2', 'M53:0 ** 0',
    'M53:0 ** 5', 'M53:0 ** -1', 'M53:1.0000001 ** 100000000', 'M53:3 ** F1/2', 'F9/4 ** M53:0.5',
    '2 ** M53:-1074', '2 ** M53:1023.5', 'M53:0.5 ** 2000', 'M53:-1 ** 999999999',
    'M53:7.5 // 2', 'M53:-7.5 % 2', 'M53:7 // M53:0', 'F7/2 % M53:2',
    'M53:1.5 == 1.5', 'M117:0.1 == 0.1', 'M53:0.1 == 0.1', 'M53:0.5 == F1/2', 'M53:nan == M53:nan',
    'M53:-0.0 == 0', "M53:1 == 's'", 'M53:inf == inf',
    'M117:0.1 < 0.1', '0.1 < M117:0.1', 'M53:nan < 1', "M53:1 < 's'", 'M53:1 < 123456789012345678901234567890',
    'M117:0.1 <= 0.1', 'M117:1.0000000000000000000001 <= 1', 'M53:1 <= 123456789012345678901234567890',
    'M53:nan <= 1', "M53:1 <= 's'", 'M53:0.5 <= F1/2', 'F1/3 <= M53:0.3',
]


def parse(tok):
    if tok in ('True', 'False', 'None'):
        return {'True': True, 'False': False, 'None': None}[tok]
    if tok.startswith('M'):
        prec, text = tok[1:].split(':', 1)
        mp.prec = int(prec)
        return ('mpf', mpf(text))
    if tok.startswith('F'):
        n, d = tok[1:].split('/')
        return Fraction(int(n), int(d))
    if tok.startswith('C'):
        re, im = tok[1:].split(',')
        return complex(float(re), float(im))
    if tok.startswith("'"):
        return tok[1:-1]
    if any(c in tok for c in '.en'):
        return float(tok)
    return int(tok)


def is_mpf(v):
    return isinstance(v, tuple)


def to_mpf(v):
    """The runtime's value_to_mpf, or None."""
    if is_mpf(v):
        return v[1]
    mp.prec = CONVERT_PREC
    if isinstance(v, (bool, int)):
        return mpf(int(v))
    if isinstance(v, float):
        return mpf(v)
    if isinstance(v, Fraction):
        return mpf(v.numerator) / mpf(v.denominator)
    return None


def as_float(v):
    if is_mpf(v):
        return float(v[1])
    return float(v)


def show(r):
    kind = {bool: 'bool', int: 'int', float: 'float', complex: 'complex'}[type(r)]
    return '%s %r' % (kind, r)


def mpf_power(x, y):
    mp.prec = WORK_PREC
    if mpmath.isfinite(y) and y == int(y) and abs(float(y)) < 1e9:
        n = int(y)
        if x == 0 and n < 0:
            raise ZeroDivisionError
        return x ** n
    if x < 0:
        raise ArithmeticError('negative')
    assert x > 0 and mpmath.isfinite(y), 'special powers are pinned by hand'
    return x ** y


def arithmetic(a, op, b):
    if isinstance(a, complex) or isinstance(b, complex):
        x = a if isinstance(a, complex) else complex(as_float(a))
        y = b if isinstance(b, complex) else complex(as_float(b))
        return {'+': x + y, '-': x - y, '*': x * y, '/': x / y}[op]
    if op in ('//', '%'):
        # These take an Mpf through its double, but a Fraction has no path with an Mpf.
        if isinstance(a, Fraction) or isinstance(b, Fraction):
            raise LookupError
        x, y = as_float(a), as_float(b)
        return x // y if op == '//' else x % y
    x, y = to_mpf(a), to_mpf(b)
    if x is None or y is None:
        raise TypeError
    mp.prec = WORK_PREC
    if op == '/' and y == 0:
        raise ZeroDivisionError
    r = {'+': lambda: x + y, '-': lambda: x - y, '*': lambda: x * y, '/': lambda: x / y,
         '**': lambda: mpf_power(x, y)}[op]()
    return float(r)


def order(a, b):
    x, y = to_mpf(a), to_mpf(b)
    if x is None or y is None or mpmath.isnan(x) or mpmath.isnan(y):
        return None
    return -1 if x < y else 1 if x > y else 0


def comparison(a, op, b):
    if op == '==':
        return order(a, b) == 0
    if op == '<':
        return order(a, b) == -1
    # <=: an Mpf meeting a Bool, Int, Float or Mpf compares through doubles.
    simple = lambda v: is_mpf(v) or isinstance(v, float) or (isinstance(v, int) and abs(v) < 2 ** 63)
    if simple(a) and simple(b):
        return as_float(a) <= as_float(b)
    o = order(a, b)
    if o is None:
        raise ValueError('unordered')
    return o != 1


def expected(a, op, b):
    try:
        if op in ('==', '<', '<='):
            return show(comparison(a, op, b))
        return show(arithmetic(a, op, b))
    except ZeroDivisionError:
        return '!ZeroDivision'
    except TypeError:
        return '!Type("unsupported operand type(s) for %s")' % op
    except ValueError:
        return '!Unsupported("nan or not a number")'
    except LookupError:
        return '!Type("unsupported operand for %s")' % op
    except ArithmeticError:
        return '!Unsupported("a complex power (mpc) of a negative mpf")'


TO_F64_CASES = [
    (117, 2 ** 53 + 1, -53),                     # 1 + 2^-53: a tie, kept even
    (117, (2 ** 53 + 1) * 2 ** 47 + 1, -100),    # 1 + 2^-53 + 2^-100: above the tie
    (117, 2 ** 53 + 3, -53),                     # a tie with an odd last bit rounds up
    (200, 2 ** 199 + 2 ** 146, -199),            # a tie in the top word, nothing below
    (200, 2 ** 199 + 2 ** 146 + 1, -199),        # a tie in the top word, a bit in a lower word
    (64, 2 ** 64 - 1, -64),                      # rounding carries into a new power of two
    (64, 1, 1024), (64, -1, 1024),               # 2^1024 overflows
    (53, 2 ** 53 - 1, 971),                      # the largest double
    (64, 2 ** 54 - 1, 970),                      # rounds up past the largest double
    (117, 1, 5000), (117, 1, -5000), (117, -1, -5000),
    (64, 1, -1022), (64, 1, -1074), (64, 1, -1075), (64, 3, -1076), (64, 3, -1075),
    (200, 2 ** 125 + 1, -1200),                  # just above half the smallest subnormal: rounded twice
    (200, -(2 ** 125 + 1), -1200),
    (117, 2 ** 53 + 1, -1126),                   # subnormal: 53-bit tie first, then exact
    (117, 0x1FFFFFFFFFFFFF3, -1130),
    (117, -12345678901234567890123456789, -90), (117, 12345678901234567890123456789, 900),
]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    lines = ['# Generated by gen_mpf.py from python3 with mpmath; re-run it rather than editing.']
    for case in OP_CASES:
        left, op, right = case.split(' ')
        lines.append('%s -> %s' % (case, expected(parse(left), op, parse(right))))
    with open(os.path.join(here, 'mpf_ops.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')

    lines = ['# Generated by gen_mpf.py from python3 with mpmath; re-run it rather than editing.']
    for prec, man, exp in TO_F64_CASES:
        assert abs(man).bit_length() <= prec
        x = to_float(from_man_exp(man, exp), rnd=round_nearest)
        lines.append('%d %d %d -> %r' % (prec, man, exp, x))
    with open(os.path.join(here, 'mpf_to_f64.txt'), 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
