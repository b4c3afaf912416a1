#!/usr/bin/env python3
"""Writes expr_eval.txt, expr_lambert_w.txt and expr_analysis.txt next to this script.

The evaluators are re-done here step by step with the C maths library (through ctypes, so
hypot and cbrt are libm's and not Python's own), which makes the expected values bit-exact;
each value is also checked against cmath / mpmath so the formulas themselves are right.
"""
import cmath
import ctypes
import ctypes.util
import json
import math
import os

import mpmath

libm = ctypes.CDLL(ctypes.util.find_library("m"))
for name in ("sin cos tan asin acos atan exp expm1 log log1p sinh cosh tanh cbrt sqrt log10 fabs trunc".split()):
    getattr(libm, name).restype = ctypes.c_double
    getattr(libm, name).argtypes = [ctypes.c_double]
for name in ("pow", "hypot", "atan2", "fmod"):
    getattr(libm, name).restype = ctypes.c_double
    getattr(libm, name).argtypes = [ctypes.c_double, ctypes.c_double]
C = libm
INF = float("inf")
NAN = float("nan")
U = 2.220446049250313e-16
MIN_NORMAL = 2.2250738585072014e-308


class Fail(Exception):
    pass


def div(a, b):
    """IEEE division: a zero divisor gives an infinity or NaN instead of raising."""
    if b != 0:
        return a / b
    if a == 0 or math.isnan(a):
        return NAN
    return math.copysign(INF, a) * math.copysign(1.0, b)


def fmax(a, b):
    return b if math.isnan(a) else a if math.isnan(b) else max(a, b)


def fmin(a, b):
    return b if math.isnan(a) else a if math.isnan(b) else min(a, b)


def c_log(z):
    x, y = z
    if x > 0 and y == 0:
        return (C.log(x), 0.0)
    return (C.log(C.hypot(x, y)), C.atan2(y, x))


def c_exp(z):
    m = C.exp(z[0])
    return (m, 0.0) if z[1] == 0 else (m * C.cos(z[1]), m * C.sin(z[1]))


def c_sin(z):
    x, y = z
    return (C.sin(x), 0.0) if y == 0 else (C.sin(x) * C.cosh(y), C.cos(x) * C.sinh(y))


def c_cos(z):
    x, y = z
    return (C.cos(x), 0.0) if y == 0 else (C.cos(x) * C.cosh(y), -C.sin(x) * C.sinh(y))


def asin_log(z):
    x, y = z
    u = (1 - x * x, 0.0) if y == 0 else (1 - (x * x - y * y), -2 * x * y)
    r = c_pow(u, (0.5, 0.0))
    return c_log((r[0] - y, r[1] + x))


def c_asin(z):
    if z[1] == 0 and abs(z[0]) <= 1:
        return (C.asin(z[0]), 0.0)
    L = asin_log(z)
    return (L[1], -L[0])


def c_acos(z):
    if z[1] == 0 and abs(z[0]) <= 1:
        return (C.acos(z[0]), 0.0)
    L = asin_log(z)
    return (1.5707963267948966 - L[1], L[0])


def c_pow(z, w):
    x, y = z
    c, d = w
    if y == 0:
        if d == 0:
            if x > 0 or c == C.trunc(c):
                return (C.pow(x, c), 0.0)
            if x == 0:
                return (0.0 if c > 0 else INF, 0.0)
        elif x == 0:
            return (0.0 if c > 0 else NAN, 0.0)
    L = c_log(z)
    if d == 0 and L[1] == 0:
        return (C.exp(c * L[0]), 0.0)
    pr, pi = c * L[0] - d * L[1], c * L[1] + d * L[0]
    m = C.exp(pr)
    return (m, 0.0) if pi == 0 else (m * C.cos(pi), m * C.sin(pi))


def series(q):
    return ((-1 + q) + q * q / (-3)) + 0.1527777777777778 * (q * q * q) + (-0.07962962962962963) * (q * q * q * q)


def lambert_w(x, lower):
    if math.isnan(x):
        raise Fail("LambertW of NaN")
    t = 1.4456468917292502e-16 * x + (2.718281828459045 * x + 1)
    if t < 0:
        if t >= -1.7763568394002505e-15:
            return -1.0
        raise Fail("LambertW below -1/e has no real value")
    if lower and x >= 0:
        raise Fail("the lower branch of LambertW is real only for -1/e <= x < 0")
    if x == 0:
        return 0.0
    if math.isinf(x):
        return INF
    p = C.sqrt(2 * t)
    q = -p if lower else p
    if p < 0.001:
        return series(q)
    if p < 0.5:
        h = series(q)
    elif lower:
        l1 = C.log(-x)
        l2 = C.log(-l1)
        h = l2 / l1 + (l1 - l2)
    elif x < 3:
        h = C.log(1 + x)
    else:
        l1 = C.log(x)
        l2 = C.log(l1)
        h = l2 / l1 + (l1 - l2)
    for _ in range(64):
        ew = C.exp(h)
        f = h * ew - x
        den = ew * (h + 1) - (h + 2) * f / (2 * (h + 1))
        if den == 0 or not math.isfinite(den):
            break
        step = f / den
        h = h - step
        if (abs(h) + 1) * 8.881784197001252e-16 >= abs(step):
            return h
    if math.isfinite(h) and max(abs(x), 1e-300) * 1e-13 >= abs(C.exp(h) * h - x):
        return h
    raise Fail("LambertW did not converge")


def mul(a, z):
    if a[1] == 0 and z[1] == 0:
        return (a[0] * z[0], 0.0)
    return (a[0] * z[0] - a[1] * z[1], z[0] * a[1] + a[0] * z[1])


def plain(n, V):
    if "n" in n:
        return (float(n["n"]), 0.0)
    if "k" in n:
        return ({"e": 2.718281828459045, "pi": 3.141592653589793}[n["k"]], 0.0)
    if "q" in n:
        return (div(float(n["q"][0]), float(n["q"][1])), 0.0)
    if "c" in n:
        return (float(n["c"][0]), float(n["c"][1]))
    if "s" in n:
        if n["s"] not in V:
            raise Fail("no value for " + n["s"])
        return (V[n["s"]], 0.0)
    if "+" in n:
        s = (0.0, 0.0)
        for t in n["+"]:
            z = plain(t, V)
            s = (s[0] + z[0], s[1] + z[1])
        return s
    if "*" in n:
        p = (1.0, 0.0)
        for f in n["*"]:
            p = mul(p, plain(f, V))
        return p
    if "^" in n:
        b, e = n["^"][-2], n["^"][-1]
        if "q" in e and e["q"][1] == 3 and e["q"][0] in (1, -1):
            z = plain(b, V)
            if z[0] >= 0 and z[1] == 0:
                r = C.cbrt(z[0])
                return (r if e["q"][0] == 1 else div(1.0, r), 0.0)
            return c_pow(z, (e["q"][0] / 3, 0.0))
        zb = plain(b, V)
        return c_pow(zb, plain(e, V))
    f, arg = n["f"], n["a"][0]
    if f == "log" and "^" in arg:
        b = plain(arg["^"][-2], V)
        e = plain(arg["^"][-1], V)
        if b[0] > 0 and b[1] == 0 and e[1] == 0:
            return (e[0] * C.log(b[0]), 0.0)
        return c_log(c_pow(b, e))
    z = plain(arg, V)
    x, y = z
    if f == "sin":
        return c_sin(z)
    if f == "cos":
        return c_cos(z)
    if f == "tan":
        s, c = c_sin(z), c_cos(z)
        d = c[0] * c[0] + c[1] * c[1]
        return ((s[0] * c[0] + s[1] * c[1]) / d, (s[1] * c[0] - s[0] * c[1]) / d)
    if f == "asin":
        return c_asin(z)
    if f == "acos":
        return c_acos(z)
    if f == "atan":
        if y != 0 or math.isnan(y):
            raise Fail("complex atan")
        return (C.atan(x), 0.0)
    if f == "exp":
        return c_exp(z)
    if f == "expm1":
        if y == 0:
            return (C.expm1(x), 0.0)
        e = c_exp(z)
        return (e[0] - 1, e[1])
    if f == "log":
        return c_log(z)
    if f == "log1p":
        return (C.log1p(x), 0.0) if x > -1 and y == 0 else c_log((1 + x, y))
    if f == "Abs":
        return (C.hypot(x, y), 0.0)
    if f in ("sinh", "cosh", "tanh"):
        return (getattr(C, f)(x), 0.0)
    if f == "LambertW":
        if abs(y) > max(abs(x), 1) * 1e-12:
            raise Fail("LambertW of a complex number")
        lower = len(n["a"]) == 2 and n["a"][1]["n"] == -1
        return (lambert_w(x, lower), 0.0)
    raise AssertionError(f)


def mod(z):
    return C.hypot(z[0], z[1])


def bounded(n, V):
    if any(k in n for k in ("n", "k", "q", "s")):
        z = plain(n, V)
        return (z[0], z[1], abs(z[0]) * U)
    if "c" in n:
        z = plain(n, V)
        return (z[0], z[1], C.hypot(z[0], z[1]) * U)
    if "+" in n:
        re = im = es = ms = 0.0
        for t in n["+"]:
            v = bounded(t, V)
            re, im, es, ms = re + v[0], im + v[1], es + v[2], ms + mod(v)
        return (re, im, es + U * ms)
    if "*" in n:
        fs = [bounded(f, V) for f in n["*"]]
        p = (1.0, 0.0)
        for f in fs:
            p = mul(p, f[:2])
        s = F = 0.0
        for j, f in enumerate(fs):
            mj = mod(f)
            if mj > 0:
                s = s + f[2] / mj
            else:
                o = 1.0
                for k, g in enumerate(fs):
                    if k != j:
                        o = o * mod(g)
                F = F + f[2] * o
        return (p[0], p[1], F + (s + U) * mod(p))
    if "^" in n:
        b = bounded(n["^"][-2], V)
        e = bounded(n["^"][-1], V)
        y = c_pow(b[:2], e[:2])
        mb = mod(b)
        if e[0] < 0 and b[2] >= mb:
            return (y[0], y[1], INF)
        my = mod(y)
        err = my * U
        if mb > 0:
            err = err + (e[2] * abs(C.log(mb)) + b[2] * mod(e) / mb) * my
        elif b[2] > 0:
            err = err + C.pow(b[2], 0.0 if math.isnan(e[0]) else max(e[0], 0.0))
        return (y[0], y[1], err)
    z = bounded(n["a"][0], V)
    f = plain(n, V)
    e, x, fn, mf = z[2], z[0], n["f"], mod(f)
    if fn in ("sin", "cos", "Abs", "tanh"):
        d = e
    elif fn == "tan":
        d = e * (mf * mf + 1)
    elif fn in ("asin", "acos"):
        d = fmin(e / fmax(C.sqrt(abs(1 - x * x)), MIN_NORMAL), C.sqrt(2 * e))
    elif fn == "atan":
        d = e / (x * x + 1)
    elif fn == "exp":
        d = e * mf
    elif fn == "expm1":
        d = e * fmax(mf + 1, C.exp(x))
    elif fn == "log":
        d = div(e, mod(z))
    elif fn == "log1p":
        d = e / fmax(abs(x + 1), MIN_NORMAL)
    elif fn in ("sinh", "cosh"):
        d = e * C.cosh(x)
    else:
        w = f[0]
        d = fmin(e / fmax(abs((w + 1) * C.exp(w)), MIN_NORMAL), C.sqrt(5.43656365691809 * e))
    return (f[0], f[1], d + mf * 4.440892098500626e-16)


# --- independent checks with cmath / mpmath -------------------------------------------------

def close(a, b, rel=1e-12):
    if isinstance(b, complex) or isinstance(a, complex):
        a, b = complex(*a) if isinstance(a, tuple) else a, complex(b)
        if cmath.isinf(b) or cmath.isnan(b):
            return True
        return abs(a - b) <= rel * max(abs(b), 1e-300) + 1e-15
    return a == b or abs(a - b) <= rel * max(abs(b), 1e-300)


def cmath_value(n, V):
    """The same tree evaluated with cmath / mpmath (principal branches)."""
    if "n" in n:
        return complex(n["n"])
    if "k" in n:
        return complex({"e": math.e, "pi": math.pi}[n["k"]])
    if "q" in n:
        return complex(n["q"][0] / n["q"][1]) if n["q"][1] else complex(INF)
    if "c" in n:
        return complex(*n["c"])
    if "s" in n:
        return complex(V[n["s"]])
    if "+" in n:
        return sum((cmath_value(t, V) for t in n["+"]), 0j)
    if "*" in n:
        p = 1 + 0j
        for f in n["*"]:
            p *= cmath_value(f, V)
        return p
    if "^" in n:
        b, e = cmath_value(n["^"][-2], V), cmath_value(n["^"][-1], V)
        if b == 0:
            return complex(mpmath.power(b, e)) if e.real > 0 else complex(INF)
        return complex(mpmath.power(mpmath.mpc(b), mpmath.mpc(e)))
    f, arg = n["f"], cmath_value(n["a"][0], V)
    if f in ("sinh", "cosh", "tanh"):
        return complex(getattr(math, f)(arg.real))
    if f == "Abs":
        return complex(abs(arg))
    if f == "expm1":
        return cmath.exp(arg) - 1 if arg.imag else complex(math.expm1(arg.real))
    if f == "log1p":
        with mpmath.workdps(40):
            return complex(mpmath.log(1 + mpmath.mpc(arg)))
    if f == "LambertW":
        k = -1 if len(n["a"]) == 2 and n["a"][1]["n"] == -1 else 0
        return complex(mpmath.lambertw(arg.real, k))
    if f == "asin" and arg.imag == 0:
        # On the cut the formula here takes the lower side, like cmath with a -0.0 imaginary part.
        arg = complex(arg.real, -0.0)
    return getattr(cmath, f)(arg)


EVAL_CASES = [
    # (tree, values)
    ({"n": 2.5}, {}),
    ({"k": "pi"}, {}),
    ({"q": [1, 3]}, {}),
    ({"q": [1, 0]}, {}),
    ({"c": [3, -4]}, {}),
    ({"s": "R1"}, {"R1": 4700.0}),
    ({"+": []}, {}),
    ({"*": []}, {}),
    ({"+": [{"s": "R1"}, {"s": "R2"}]}, {"R1": 1000.0, "R2": 2200.0}),
    ({"+": [{"n": 0.1}, {"n": 0.2}, {"n": -0.3}]}, {}),
    ({"+": [{"n": 1e16}, {"n": 1}, {"n": -1e16}]}, {}),
    ({"*": [{"n": 0.1}, {"n": 3}, {"q": [1, 3]}]}, {}),
    ({"*": [{"c": [0, 1]}, {"c": [0, 1]}, {"n": 2}]}, {}),
    ({"*": [{"n": 0}, {"s": "x"}, {"n": 3}]}, {"x": 7.0}),
    ({"*": [{"s": "C"}, {"c": [1, 2]}, {"c": [3, -1]}]}, {"C": 1e-6}),
    ({"^": [{"s": "x"}, {"q": [1, 3]}]}, {"x": 1000.0}),
    ({"^": [{"s": "x"}, {"q": [-1, 3]}]}, {"x": 1000.0}),
    ({"^": [{"s": "x"}, {"q": [1, 3]}]}, {"x": -8.0}),
    ({"^": [{"s": "x"}, {"q": [1, 2]}]}, {"x": 2.0}),
    ({"^": [{"n": 0}, {"n": 0}]}, {}),
    ({"^": [{"n": 0}, {"n": -1}]}, {}),
    ({"^": [{"n": 0}, {"n": 0.5}]}, {}),
    ({"^": [{"n": 0}, {"n": -0.5}]}, {}),
    ({"^": [{"n": -8}, {"n": 2}]}, {}),
    ({"^": [{"n": -8}, {"n": 0.5}]}, {}),
    ({"^": [{"n": 2}, {"c": [0, 1]}]}, {}),
    ({"^": [{"c": [1, 1]}, {"c": [0.5, -0.25]}]}, {}),
    ({"^": [{"n": 0}, {"c": [1, 1]}]}, {}),
    ({"^": [{"n": 10}, {"n": 400}]}, {}),
    ({"f": "log", "a": [{"^": [{"n": 1e300}, {"n": 10}]}]}, {}),
    ({"f": "log", "a": [{"^": [{"n": -2}, {"n": 3}]}]}, {}),
    ({"f": "sin", "a": [{"n": 1}]}, {}),
    ({"f": "sin", "a": [{"c": [1, 2]}]}, {}),
    ({"f": "cos", "a": [{"c": [0.5, -1.5]}]}, {}),
    ({"f": "tan", "a": [{"n": 1.2}]}, {}),
    ({"f": "tan", "a": [{"c": [0.3, 0.4]}]}, {}),
    ({"f": "asin", "a": [{"n": 0.5}]}, {}),
    ({"f": "asin", "a": [{"n": 2}]}, {}),
    ({"f": "asin", "a": [{"c": [0.5, 0.5]}]}, {}),
    ({"f": "acos", "a": [{"n": -0.25}]}, {}),
    ({"f": "acos", "a": [{"n": -3}]}, {}),
    ({"f": "acos", "a": [{"c": [2, -1]}]}, {}),
    ({"f": "atan", "a": [{"n": 3}]}, {}),
    ({"f": "atan", "a": [{"c": [1, 1e-300]}]}, {}),
    ({"f": "exp", "a": [{"n": 2}]}, {}),
    ({"f": "exp", "a": [{"c": [1, 3]}]}, {}),
    ({"f": "expm1", "a": [{"n": 1e-10}]}, {}),
    ({"f": "expm1", "a": [{"c": [0.5, 0.5]}]}, {}),
    ({"f": "log", "a": [{"n": 10}]}, {}),
    ({"f": "log", "a": [{"n": -1}]}, {}),
    ({"f": "log", "a": [{"c": [3, 4]}]}, {}),
    ({"f": "log1p", "a": [{"n": 1e-12}]}, {}),
    ({"f": "log1p", "a": [{"n": -3}]}, {}),
    ({"f": "Abs", "a": [{"c": [3, 4]}]}, {}),
    ({"f": "sinh", "a": [{"n": 2}]}, {}),
    ({"f": "cosh", "a": [{"c": [2, 9]}]}, {}),
    ({"f": "tanh", "a": [{"n": -0.75}]}, {}),
    ({"f": "LambertW", "a": [{"n": 1}]}, {}),
    ({"f": "LambertW", "a": [{"c": [1, 1e-13]}]}, {}),
    ({"f": "LambertW", "a": [{"c": [1, 1e-11]}]}, {}),
    ({"f": "LambertW", "a": [{"s": "x"}, {"n": -1}]}, {"x": -0.1}),
    ({"f": "LambertW", "a": [{"s": "x"}, {"n": 0}]}, {"x": 50.0}),
    ({"f": "LambertW", "a": [{"n": -1}]}, {}),
    ({"f": "LambertW", "a": [{"n": 0.5}, {"n": -1}]}, {}),
    ({"+": [{"s": "a"}, {"s": "missing"}]}, {"a": 1.0}),
    ({"*": [{"n": 2}, {"f": "atan", "a": [{"c": [0, 1]}]}]}, {}),
    ({"+": [{"*": [{"n": 2}, {"s": "x"}]}, {"f": "exp", "a": [{"*": [{"n": -1}, {"s": "x"}]}]}]}, {"x": 0.7}),
]


def r(x):
    return repr(float(x))


def eval_line(tree, V):
    try:
        p = plain(tree, V)
        ptext = r(p[0]) + " " + r(p[1])
        cm = cmath_value(tree, V)
        assert close(complex(*p), cm), (tree, p, cm)
    except Fail as e:
        ptext = "!" + str(e)
    try:
        b = bounded(tree, V)
        btext = " ".join(r(v) for v in b)
        # The bound must cover the distance to the exact value where mpmath can give one.
        cm = cmath_value(tree, V)
        if math.isfinite(b[2]) and cmath.isfinite(cm):
            assert abs(complex(b[0], b[1]) - cm) <= b[2] + 1e-12 * abs(cm), (tree, b, cm)
    except Fail as e:
        btext = "!" + str(e)
    return "\t".join([json.dumps(tree, separators=(",", ":")), json.dumps(V, separators=(",", ":")), ptext, btext])


LAMBERT_CASES = [
    (1.0, False), (-0.1, True), (-0.1, False), (0.5, True), (-0.5, False), (-1 / math.e, False),
    (-1 / math.e, True), (0.0, False), (-0.0, True), (INF, False), (NAN, False), (1e-300, False),
    (2.5, False), (3.0, False), (1e6, False), (1e300, False), (-0.3678, False), (-0.3678, True),
    (-0.36787944117, True), (-0.367879, False), (-1e-5, True), (-1e-300, True), (-0.2, False),
    (-INF, False), (0.1, False), (1.7976931348623157e308, False),
]


def lambert_line(x, lower):
    try:
        v = lambert_w(x, lower)
        text = r(v)
        if math.isfinite(v) and x != 0:
            ref = float(mpmath.lambertw(x, -1 if lower else 0).real)
            # W is ill-conditioned near -1/e, and the series there is cut after q^4.
            slope = abs((1 + ref) * math.exp(ref))
            q5 = min(abs(2 * (1 + math.e * x)), 1.0) ** 2.5
            tol = 8e-16 * abs(ref) + (4e-16 * abs(x) / slope if slope else INF) + q5
            assert abs(v - ref) <= tol, (x, v, ref)
    except Fail as e:
        text = "!" + str(e)
    return r(x) + "\t" + ("lower" if lower else "principal") + "\t" + text


# --- analyses ----------------------------------------------------------------------------

LN10 = 2.302585092994046


def try_(f, *a):
    try:
        return f(*a)
    except Fail:
        return None


def finite_real(z):
    return z is not None and z[1] == 0 and math.isfinite(z[0])


def is_certain(V, n):
    b = try_(bounded, n, V)
    if b is None or not all(math.isfinite(v) for v in b):
        return False
    return b[2] <= 0.5 * C.hypot(b[0], b[1])


def log10_mag(V, n):
    z = try_(plain, n, V)
    if z is None or not math.isfinite(z[0]) or not math.isfinite(z[1]):
        return None
    m = C.hypot(*z)
    return C.log10(m) if m > 0 else None


def is_exp(n):
    return "f" in n and n["f"] == "exp" and not any(k in n for k in ("n", "k", "q", "c", "s", "+", "*", "^"))


def estimate(V, n):
    if "+" in n:
        w = log10_mag(V, n)
        if w is not None:
            return w
        es = [estimate(V, t) for t in n["+"]]
        if not es or any(e is None for e in es):
            return None
        g = max(es)
        below = max([e for e in es if e < g], default=-INF)
        return g if g - below > 17 and es.count(g) == 1 else None
    if "*" in n:
        s = 0.0
        for f in n["*"]:
            e = estimate(V, f)
            if e is None:
                return None
            s = s + e
        return s
    if "^" in n:
        x = try_(plain, n["^"][-1], V)
        if not finite_real(x):
            return None
        b = estimate(V, n["^"][-2])
        return None if b is None else x[0] * b
    if is_exp(n):
        x = try_(plain, n["a"][0], V)
        return x[0] / LN10 if finite_real(x) else None
    return log10_mag(V, n)


def trusted(V, n):
    if "+" in n:
        if is_certain(V, n):
            return True
        return estimate(V, n) is not None and all(trusted(V, t) for t in n["+"])
    if "*" in n:
        return all(trusted(V, f) for f in n["*"])
    if "^" in n:
        e = try_(bounded, n["^"][-1], V)
        if e is None or e[1] != 0 or not math.isfinite(e[0]) or not math.isfinite(e[2]):
            return False
        if not trusted(V, n["^"][-2]):
            return False
        f = estimate(V, n["^"][-2])
        f = 0.0 if f is None else f
        return e[2] * abs(f) <= max(abs(e[0] * f) * 1e-9, 0.5)
    if is_exp(n):
        b = try_(bounded, n["a"][0], V)
        if b is None or not math.isfinite(b[0]) or not math.isfinite(b[2]) or b[1] != 0:
            return False
        return b[2] / LN10 <= max(abs(b[0] / LN10) * 1e-9, 0.5)
    return is_certain(V, n)


def value_sign(V, n):
    z = try_(plain, n, V)
    if not finite_real(z) or z[0] == 0:
        return None
    return 1.0 if z[0] > 0 else -1.0


def sign(V, n):
    if "+" in n:
        s = value_sign(V, n)
        if s is not None:
            return s
        g = estimate(V, n)
        if g is None:
            return None
        for t in n["+"]:
            if estimate(V, t) == g:
                return sign(V, t)
        return None
    if "*" in n:
        p = 1.0
        for f in n["*"]:
            s = sign(V, f)
            if s is None:
                return None
            p = p * s
        return p
    if "^" in n:
        b = sign(V, n["^"][-2])
        if b is None:
            return None
        if b > 0:
            return 1.0
        x = try_(plain, n["^"][-1], V)
        if not finite_real(x) or x[0] != C.trunc(x[0]):
            return None
        return 1.0 if C.fmod(x[0], 2.0) == 0 else -1.0
    if is_exp(n):
        return 1.0
    return value_sign(V, n)


def opt(x):
    return "none" if x is None else r(x)


ANALYSIS_CASES = [
    ({"+": [{"f": "exp", "a": [{"n": 1000}]}, {"n": 1}]}, {}),
    ({"+": [{"s": "x"}, {"*": [{"n": -1}, {"s": "x"}]}]}, {"x": 2.0}),
    ({"+": [{"n": 1e20}, {"n": -1}]}, {}),
    ({"+": [{"n": 1}, {"n": -1e-20}]}, {}),
    ({"+": [{"n": -1e300}, {"n": -1e300}, {"n": 5}]}, {}),
    ({"+": [{"f": "exp", "a": [{"n": 800}]}, {"*": [{"n": -1}, {"f": "exp", "a": [{"n": 760}]}]}]}, {}),
    ({"+": [{"*": [{"n": -1}, {"f": "exp", "a": [{"n": 900}]}]}, {"f": "exp", "a": [{"n": 800}]}]}, {}),
    ({"+": [{"n": 1.0000000000000002}, {"n": -1}]}, {}),
    ({"+": []}, {}),
    ({"*": []}, {}),
    ({"*": [{"n": -2}, {"s": "x"}, {"n": 1e-300}]}, {"x": 3.0}),
    ({"*": [{"f": "exp", "a": [{"n": 1000}]}, {"n": -1e-10}]}, {}),
    ({"*": [{"s": "y"}, {"n": 2}]}, {}),
    ({"^": [{"n": -2}, {"n": 3}]}, {}),
    ({"^": [{"n": -2}, {"n": 4}]}, {}),
    ({"^": [{"n": -2}, {"n": 0.5}]}, {}),
    ({"^": [{"n": 10}, {"n": 400}]}, {}),
    ({"^": [{"n": 10}, {"c": [2, 1]}]}, {}),
    ({"^": [{"f": "exp", "a": [{"n": 500}]}, {"n": 3}]}, {}),
    ({"^": [{"n": 0}, {"n": 2}]}, {}),
    ({"f": "exp", "a": [{"n": 1e6}]}, {}),
    ({"f": "exp", "a": [{"c": [1, 1]}]}, {}),
    ({"f": "exp", "a": [{"*": [{"n": 1e17}, {"n": 10}]}]}, {}),
    ({"f": "log", "a": [{"n": 1.0000001}]}, {}),
    ({"f": "sin", "a": [{"n": 3.141592653589793}]}, {}),
    ({"n": 5e-324}, {}),
    ({"n": -0.0}, {}),
    ({"c": [0, 1]}, {}),
    ({"s": "missing"}, {}),
    ({"f": "log1p", "a": [{"n": -0.5}]}, {}),
]


def analysis_line(tree, V):
    return "\t".join([
        json.dumps(tree, separators=(",", ":")), json.dumps(V, separators=(",", ":")),
        "certain" if is_certain(V, tree) else "uncertain", opt(log10_mag(V, tree)), opt(estimate(V, tree)),
        "trusted" if trusted(V, tree) else "untrusted", opt(sign(V, tree)),
    ])


HEADER = "# Generated by gen_expr.py: do not edit by hand.\n"


def write(name, fields, lines):
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, name), "w") as out:
        out.write(HEADER + "# " + "\t".join(fields) + "\n")
        for line in lines:
            out.write(line + "\n")


write("expr_eval.txt", ["tree", "values", "plain re im | !message", "bounded re im err | !message"],
      [eval_line(t, V) for t, V in EVAL_CASES])
write("expr_lambert_w.txt", ["x", "branch", "value | !message"], [lambert_line(x, l) for x, l in LAMBERT_CASES])
write("expr_analysis.txt", ["tree", "values", "value_is_certain", "log10_magnitude", "estimate_log10_magnitude",
                            "magnitude_is_trusted", "sign_of_expr"],
      [analysis_line(t, V) for t, V in ANALYSIS_CASES])
