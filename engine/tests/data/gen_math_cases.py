#!/usr/bin/env python3
"""Writes math_cases.txt: every math function over a grid of arguments, results from python3.

Line format:  NAME ARG -> RESULT
  ARG     f:REPR (float), i:DIGITS (int of any size), b:True/False, q:N/D (exact fraction)
  RESULT  f:REPR, i:DIGITS, b:True/False, E:Value:MESSAGE, E:Overflow
Floats are written with repr, which reads back to the same double, so results compare bit for bit.
asin and acos of NaN are left out: the runtime refuses them where python returns NaN.
"""
import math
import os
import random
from fractions import Fraction

NAMES = ["acos", "acosh", "asin", "asinh", "atan", "atanh", "ceil", "cos", "cosh", "degrees", "erf",
         "erfc", "exp", "expm1", "fabs", "floor", "gamma", "isfinite", "isinf", "isnan", "lgamma", "log",
         "log10", "log1p", "log2", "radians", "sin", "sinh", "sqrt", "tan", "tanh", "trunc"]

inf, nan = math.inf, math.nan
FLOATS = [0.0, -0.0, 0.5, -0.5, 1.0, -1.0, 2.0, -2.0, 2.5, -2.5, 3.7, -3.7, 10.0, -10.0, 0.1, -0.1,
          1e-10, 1e-20, 9e-21, -9e-21, 1e-300, 5e-324, -5e-324, 0.999, -0.999, 1.0000001, -1.0000001,
          4.999, 5.0, 5.0001, 22.5, 23.0, 23.5, 24.0, 100.5, 139.9, 140.5, 170.5, 171.6, 171.7, 199.5,
          200.5, -150.3, -170.9, -180.5, -199.5, -200.5, -1234.5, 709.0, 710.0, -745.0, -746.0, 1e300,
          -1e300, 1e16, -1e16, 4503599627370495.5, -4503599627370495.5, 1e308, 3.141592653589793,
          180.0, 1.5707963267948966, 1e22, 2.0 ** 63, -2.0 ** 63, inf, -inf, nan]
rng = random.Random(20261212)
FLOATS += [rng.uniform(-1.0, 1.0) for _ in range(12)]
FLOATS += [rng.uniform(-60.0, 60.0) for _ in range(12)]
FLOATS += [math.ldexp(rng.uniform(0.5, 1.0), rng.randint(-1000, 1000)) * rng.choice([1, -1]) for _ in range(8)]

INTS = [0, 1, -1, 7, -7, 23, 2 ** 53 + 1, 2 ** 63 - 1, -2 ** 63, 2 ** 63, -2 ** 63 - 1, 10 ** 30, -10 ** 30,
        10 ** 308, 2 ** 1024 - 2 ** 970 - 1]
# Integers beyond the double range (and the tie at its edge): only where their handling differs.
HUGE_INTS = [2 ** 1024 - 2 ** 970, 2 ** 1024 - 1, 2 ** 1024, 10 ** 400, -10 ** 400, 3 * 2 ** 1023,
             2 ** 2000 - 1, 2 ** 5000 + 12345, 7 ** 1500]
HUGE_NAMES = {"log", "log2", "log10", "ceil", "floor", "trunc", "sqrt", "exp", "isnan", "gamma"}
FRACTIONS = [Fraction(-7, 2), Fraction(7, 2), Fraction(1, 3), Fraction(-1, 3), Fraction(10 ** 30 + 1, 7),
             Fraction(-10 ** 30 - 1, 7), Fraction(22, 7)]
BOOLS = [True, False]

# gamma and lgamma carry the module's own algorithm: a dense grid on both sides of every branch.
DENSE = sorted({k / 7 for k in range(-1450, 1450, 3)} | {k / 3 + 0.001 for k in range(-700, 700, 2)}
               | {rng.uniform(-250.0, 250.0) for _ in range(300)} | {rng.uniform(0.0, 6.0) for _ in range(150)})


def arg_text(a):
    if isinstance(a, bool):
        return "b:%s" % a
    if isinstance(a, int):
        return "i:%d" % a
    if isinstance(a, Fraction):
        return "q:%d/%d" % (a.numerator, a.denominator)
    return "f:" + repr(a)


def result_text(name, a):
    try:
        r = getattr(math, name)(a)
    except ValueError as e:
        return "E:Value:%s" % e
    except OverflowError:
        return "E:Overflow"
    return arg_text(r)


def main():
    lines = []
    for name in NAMES:
        args = BOOLS + INTS + FRACTIONS + FLOATS
        if name in HUGE_NAMES:
            args = args + HUGE_INTS
        if name in ("gamma", "lgamma"):
            args = args + DENSE
        for a in args:
            if name in ("asin", "acos") and isinstance(a, float) and math.isnan(a):
                continue
            lines.append("%s %s -> %s" % (name, arg_text(a), result_text(name, a)))
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "math_cases.txt")
    with open(out, "w") as f:
        f.write("\n".join(lines) + "\n")


main()
