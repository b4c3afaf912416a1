"""Writes sym_sympy.txt and sym_differences.txt: canonical texts of symbolic values built
through rt-eval, compared with python3's sympy where this system follows its conventions.
Rows where sympy prints otherwise go to sym_differences.txt with the rule of this system
that decides them; a row whose sympy text differs without such a rule stops the script."""
import os
import sys

import sympy
from sympy import (E, Abs, Rational, S, acos, asin, atan, cos, cosh, cot, csc, diff, exp,
                   expand, log, pi, sec, sin, sinh, sqrt, symbols, tan, tanh)

x, y, z = symbols("x y z")
ENV = dict(vars(sympy))
ENV.update(x=x, y=y, z=z)

# The rules of this system's text that sympy does not share.
PRODUCT_ORDER = ("the factors of a product are written in the canonical order: numbers, pi, E, "
                 "symbols, sums, products, powers, then functions by function code")
SUM_ORDER = ("the terms of a sum are written by descending degree (a symbol counts 1, a power of a "
             "symbol its exponent, a product the sum of its factors'), a number last among equal "
             "degrees, and otherwise in the canonical order")
RADICAL_DENOMINATOR = ("the root of a fraction's denominator keeps its negative exponent and is "
                       "written in the denominator")
NO_EVEN_POWER_ROOT = ("the square root of an even power of an expression with symbols is the "
                      "absolute value to half the power, and an even power of an absolute value "
                      "is that power of its argument")

PRODUCT_ROOT = ("a fractional power of a product stays a power of the whole product; only integer "
                "powers are taken factor by factor")

EXACT_TRIG = ("the trigonometric functions have exact values only at multiples of pi/6 and pi/4; "
              "elsewhere they stay unevaluated")
SUM_AND_PRODUCT_ORDER = SUM_ORDER + "; " + PRODUCT_ORDER

# Rows of the loops below whose text differs from sympy's: (this system's text, rule).
DIFFERENT = {
    '(add (add (pow y 2) (pow x 2)) (mul 2 x))': ('x**2 + y**2 + 2*x', SUM_ORDER),
    '(add (add x (sym_const "pi")) 1)': ('x + pi + 1', SUM_ORDER),
    '(pow (S (fraction 1 2)) (S (fraction 1 2)))': ('1/sqrt(2)', RADICAL_DENOMINATOR),
    '(pow (S (fraction 2 3)) (S (fraction 1 2)))': ('sqrt(2)/sqrt(3)', RADICAL_DENOMINATOR),
    '(func "sec" (mul (S (fraction 1 12)) (sym_const "pi")))': ('sec(pi/12)', EXACT_TRIG),
    '(func "csc" (mul (S (fraction 1 12)) (sym_const "pi")))': ('csc(pi/12)', EXACT_TRIG),
    '(func "cot" (mul (S (fraction 1 12)) (sym_const "pi")))': ('cot(pi/12)', EXACT_TRIG),
    '(expand (pow (add x y) 2))': ('2*x*y + x**2 + y**2', SUM_AND_PRODUCT_ORDER),
    '(expand (pow (add x y) 3))': ('3*x*y**2 + 3*y*x**2 + x**3 + y**3', SUM_AND_PRODUCT_ORDER),
    '(expand (pow (add x y) 4))': ('4*x*y**3 + 4*y*x**3 + 6*x**2*y**2 + x**4 + y**4', SUM_AND_PRODUCT_ORDER),
    '(expand (pow (add x y) 5))': ('5*x*y**4 + 5*y*x**4 + 10*x**2*y**3 + 10*x**3*y**2 + x**5 + y**5', SUM_AND_PRODUCT_ORDER),
    '(expand (pow (add x y) 6))': ('6*x*y**5 + 6*y*x**5 + 15*x**2*y**4 + 15*x**4*y**2 + 20*x**3*y**3 + x**6 + y**6', SUM_AND_PRODUCT_ORDER),
    '(expand (pow (add x y) 7))': ('7*x*y**6 + 7*y*x**6 + 21*x**2*y**5 + 21*x**5*y**2 + 35*x**3*y**4 + 35*x**4*y**3 + x**7 + y**7', SUM_AND_PRODUCT_ORDER),
    '(expand (pow (add x y) 8))': ('8*x*y**7 + 8*y*x**7 + 28*x**2*y**6 + 28*x**6*y**2 + 56*x**3*y**5 + 56*x**5*y**3 + 70*x**4*y**4 + x**8 + y**8', SUM_AND_PRODUCT_ORDER),
    '(expand (pow (sub x y) 3))': ('-3*y*x**2 - y**3 + 3*x*y**2 + x**3', SUM_AND_PRODUCT_ORDER),
    '(expand (pow (add (add x y) z) 2))': ('2*x*y + 2*x*z + 2*y*z + x**2 + y**2 + z**2', SUM_AND_PRODUCT_ORDER),
    '(expand (mul x (pow (add x y) 2)))': ('2*y*x**2 + x*y**2 + x**3', SUM_AND_PRODUCT_ORDER),
    '(diff (func "csc" x) "x")': ('-csc(x)*cot(x)', PRODUCT_ORDER),
    '(diff (func "csc" (mul 2 x)) "x")': ('-2*csc(2*x)*cot(2*x)', PRODUCT_ORDER),
    '(diff (func "csc" (pow x 2)) "x")': ('-2*x*csc(x**2)*cot(x**2)', PRODUCT_ORDER),
    '(diff (func "asin" x) "x")': ('1/sqrt(-x**2 + 1)', SUM_ORDER),
    '(diff (func "asin" (mul 2 x)) "x")': ('2/sqrt(-4*x**2 + 1)', SUM_ORDER),
    '(diff (func "asin" (pow x 2)) "x")': ('2*x/sqrt(-x**4 + 1)', SUM_ORDER),
    '(diff (func "acos" x) "x")': ('-1/sqrt(-x**2 + 1)', SUM_ORDER),
    '(diff (func "acos" (mul 2 x)) "x")': ('-2/sqrt(-4*x**2 + 1)', SUM_ORDER),
    '(diff (func "acos" (pow x 2)) "x")': ('-2*x/sqrt(-x**4 + 1)', SUM_ORDER),
    '(diff (func "tanh" x) "x")': ('-tanh(x)**2 + 1', SUM_ORDER),
    '(diff (func "tanh" (mul 2 x)) "x")': ('-2*tanh(2*x)**2 + 2', SUM_ORDER),
    '(diff (func "tanh" (pow x 2)) "x")': ('2*x*(-tanh(x**2)**2 + 1)', SUM_ORDER),
    '(diff (mul (pow (func "sin" x) 3) (func "exp" (mul 2 x))) "x")': ('2*sin(x)**3*exp(2*x) + 3*sin(x)**2*cos(x)*exp(2*x)', PRODUCT_ORDER),

}

X, Y, Z = '(sym "x")', '(sym "y")', '(sym "z")'
PI = '(sym_const "pi")'
LETS = '(let x (sym "x")) (let y (sym "y")) (let z (sym "z")) '


def q(n, d):
    return "(S (fraction %d %d))" % (n, d)


class Case:
    def __init__(self, line, py, expect=None, why=None):
        self.line, self.py, self.expect, self.why = line, py, expect, why


def C(line, py, expect=None, why=None):
    if line in DIFFERENT:
        expect, why = DIFFERENT[line]
    return Case(LETS + line, py, expect, why)


def sums_and_products():
    return [
        C("(add x x)", "x + x"),
        C("(add (mul 2 x) (mul 3 x))", "2*x + 3*x"),
        C("(sub (add x y) x)", "x + y - x"),
        C("(add (mul x y) (mul y x))", "x*y + y*x"),
        C("(add (sub (mul 3 (pow x 2)) (pow x 2)) 1)", "3*x**2 - x**2 + 1"),
        C("(add (add x 1) (sub x 1))", "(x + 1) + (x - 1)"),
        C("(add (truediv x 2) (truediv x 3))", "x/2 + x/3"),
        C("(mul 2 (add x 1))", "2*(x + 1)"),
        C("(mul (mul 2 x) (mul 3 y))", "(2*x)*(3*y)"),
        C("(mul (mul x y) x)", "x*y*x", "y*x**2", PRODUCT_ORDER),
        C("(mul (pow x 2) (pow x 3))", "x**2*x**3"),
        C("(mul x (pow x -1))", "x*x**-1"),
        C("(truediv (mul 6 (pow x 2)) (mul 4 x))", "6*x**2/(4*x)"),
        C("(add (add (pow x 2) (mul 2 (pow x 2))) (mul (fraction 1 2) x))", "x**2 + 2*x**2 + x/2"),
        C("(sub (sub 1 x) y)", "1 - x - y"),
        C("(add (add (pow y 2) (pow x 2)) (mul 2 x))", "y**2 + x**2 + 2*x"),
        C("(add (mul 3 (mul x y)) (mul 2 (mul y x)))", "3*x*y + 2*y*x"),
        C("(mul (fraction 2 3) (mul x y))", "Rational(2, 3)*x*y"),
        C("(mul (fraction -3 5) x)", "Rational(-3, 5)*x"),
        C("(sub x (mul 2 y))", "x - 2*y"),
        C("(mul (add x 1) (add x 1))", "(x + 1)*(x + 1)"),
        C("(mul (mul 2 x) (add x 1))", "2*x*(x + 1)"),
        C("(truediv (add x 1) (add x 2))", "(x + 1)/(x + 2)"),
        C("(truediv x (mul y z))", "x/(y*z)"),
        C("(add (add x (sym_const \"pi\")) 1)", "x + pi + 1"),
        C("(mul (sym_const \"pi\") x)", "pi*x"),
    ]


def rational_powers():
    cases = []
    for n, d, e_n, e_d in [(8, 1, 1, 2), (12, 1, 1, 2), (18, 1, 1, 2), (50, 1, 1, 2), (72, 1, 1, 2),
                           (8, 1, 1, 3), (16, 1, 3, 4), (27, 1, 2, 3), (32, 1, 1, 5), (4, 9, 1, 2),
                           (12, 1, 3, 2), (2, 1, 5, 2), (1000000, 1, 1, 3), (1, 2, 1, 2), (3, 4, 1, 2),
                           (2, 1, -3, 2), (9, 1, -1, 2), (54, 1, 1, 3), (48, 1, 1, 4), (3, 1, 1, 2),
                           (625, 1, 3, 4), (2, 3, 1, 2), (1, 8, 1, 3), (5, 1, 7, 3)]:
        base = str(n) if d == 1 else "(fraction %d %d)" % (n, d)
        cases.append(C("(pow (S %s) %s)" % (base, q(e_n, e_d)),
                       "Rational(%d, %d)**Rational(%d, %d)" % (n, d, e_n, e_d)))
    cases += [
        C("(pow (S 2) (fraction -1 2))", "2**Rational(-1, 2)"),
        C("(pow (S (fraction 9 8)) (fraction 1 2))", "sqrt(Rational(9, 8))", "3/(2*sqrt(2))",
          RADICAL_DENOMINATOR),
        C("(pow (S (fraction 1 3)) (fraction 1 2))", "sqrt(Rational(1, 3))", "1/sqrt(3)", RADICAL_DENOMINATOR),
        # A denominator's root is taken again when it becomes a factor of a product.
        C("(mul 3 (pow (S (fraction 1 2)) (fraction 1 2)))", "3*sqrt(Rational(1, 2))"),
        C("(mul x (pow (S (fraction 1 2)) (fraction 1 2)))", "x*sqrt(Rational(1, 2))", "x*sqrt(2)/2",
          PRODUCT_ORDER),
        C("(mul (pow (S (fraction 9 8)) (fraction 1 2)) 2)", "sqrt(Rational(9, 8))*2"),
        C("(mul (pow (S (fraction 9 8)) (fraction 1 2)) (pow (S (fraction 1 2)) (fraction 1 2)))",
          "sqrt(Rational(9, 8))*sqrt(Rational(1, 2))"),
        C("(mul (pow (S 2) (fraction 1 2)) (pow (S 8) (fraction 1 2)))", "sqrt(2)*sqrt(8)"),
        C("(mul (pow (S 2) (fraction 1 2)) (pow (S 2) (fraction 1 2)))", "sqrt(2)*sqrt(2)"),
        C("(mul (pow (S 6) (fraction 1 2)) (pow (S 6) (fraction 1 2)))", "sqrt(6)*sqrt(6)"),
        C("(pow (mul 4 x) (fraction 1 2))", "sqrt(4*x)", "sqrt(4*x)", PRODUCT_ROOT),
        C("(pow (pow x 2) (fraction 1 2))", "sqrt(x**2)", "Abs(x)", NO_EVEN_POWER_ROOT),
        C("(pow x (fraction 1 2))", "sqrt(x)"),
        C("(pow x (fraction 3 2))", "x**Rational(3, 2)"),
        C("(pow x (fraction -3 2))", "x**Rational(-3, 2)"),
        C("(pow (add x 1) (fraction 1 2))", "sqrt(x + 1)"),
        C("(mul (pow x (fraction 1 2)) (pow x (fraction 1 2)))", "sqrt(x)*sqrt(x)"),
        C("(pow (pow x 3) 2)", "(x**3)**2"),
    ]
    return cases


def trig_values():
    cases = []
    for name in ["sin", "cos", "tan"]:
        for n in range(-6, 13):
            cases.append(C('(func "%s" (mul %s %s))' % (name, q(n, 6), PI), "%s(%d*pi/6)" % (name, n)))
        for n in range(-4, 9):
            if n % 2 == 0:
                continue  # the even ones are multiples of pi/2, listed above
            cases.append(C('(func "%s" (mul %s %s))' % (name, q(n, 4), PI), "%s(%d*pi/4)" % (name, n)))
    for name in ["sec", "csc", "cot"]:
        for n in [1, 2, 3, 4, 6]:
            cases.append(C('(func "%s" (mul %s %s))' % (name, q(n, 12), PI), "%s(%d*pi/12)" % (name, n)))
    return cases


def expansions():
    cases = []
    for n in range(2, 9):
        cases.append(C("(expand (pow (add x y) %d))" % n, "expand((x + y)**%d)" % n))
    cases += [
        C("(expand (pow (sub x y) 3))", "expand((x - y)**3)"),
        C("(expand (pow (add x 1) 10))", "expand((x + 1)**10)"),
        C("(expand (pow (add (mul 2 x) 3) 4))", "expand((2*x + 3)**4)"),
        C("(expand (pow (add (add x y) z) 2))", "expand((x + y + z)**2)"),
        C("(expand (mul (add x 1) (sub x 1)))", "expand((x + 1)*(x - 1))"),
        C("(expand (mul x (pow (add x y) 2)))", "expand(x*(x + y)**2)"),
        C("(len (str (expand (pow (add x 1) 64))))", "len(str(expand((x + 1)**64)))"),
        C("(expand (pow (add x (fraction 1 2)) 3))", "expand((x + Rational(1, 2))**3)"),
    ]
    return cases


def derivatives():
    cases = [
        C('(diff (sub (add (pow x 5) (mul 3 (pow x 2))) 7) "x")', "diff(x**5 + 3*x**2 - 7, x)"),
        C('(diff (pow (add x 1) 3) "x")', "diff((x + 1)**3, x)"),
        C('(diff (mul (pow x 2) y) "x")', "diff(x**2*y, x)"),
        C('(diff (mul (pow x 2) y) "y")', "diff(x**2*y, y)"),
        C('(diff (pow x -2) "x")', "diff(x**-2, x)"),
        C('(diff (pow x (fraction 1 2)) "x")', "diff(sqrt(x), x)"),
        C('(diff (pow (S 2) x) "x")', "diff(2**x, x)"),
    ]
    for name in ["sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos", "atan", "sinh", "cosh", "tanh",
                 "exp", "log"]:
        cases.append(C('(diff (func "%s" x) "x")' % name, "diff(%s(x), x)" % name))
        cases.append(C('(diff (func "%s" (mul 2 x)) "x")' % name, "diff(%s(2*x), x)" % name))
        cases.append(C('(diff (func "%s" (pow x 2)) "x")' % name, "diff(%s(x**2), x)" % name))
    cases += [
        C('(diff (mul (pow (func "sin" x) 3) (func "exp" (mul 2 x))) "x")', "diff(sin(x)**3*exp(2*x), x)"),
        C('(diff (mul (func "sin" x) (func "cos" x)) "x")', "diff(sin(x)*cos(x), x)"),
        C('(diff (mul x (func "log" x)) "x")', "diff(x*log(x), x)"),
        C('(diff (truediv (func "sin" x) x) "x")', "diff(sin(x)/x, x)"),
    ]
    return cases


def sympy_text(snippet):
    return str(eval(snippet, ENV))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sections = [("sums and products with collected terms", sums_and_products()),
                ("rational powers and roots", rational_powers()),
                ("exact values at multiples of pi/6 and pi/4", trig_values()),
                ("expansion of powers of sums", expansions()),
                ("derivatives of polynomials and elementary functions", derivatives())]
    same = ["# Generated by gen_sym.py from python3's sympy; re-run it rather than editing."]
    differ = ["# Generated by gen_sym.py: rows whose text differs from python3's sympy, each with",
              "# the rule of this system that decides it; re-run the script rather than editing."]
    unexplained = []
    for title, cases in sections:
        same += ["", "# " + title]
        differ_section = []
        for c in cases:
            got = sympy_text(c.py)
            if c.expect is None or c.expect == got:
                if c.expect is not None and c.why is not None:
                    unexplained.append("%s: sympy now agrees (%s)" % (c.line, got))
                same.append("%s -> %s" % (c.line, got))
            elif c.why is None:
                unexplained.append("%s: sympy %s, expected %s" % (c.line, got, c.expect))
            else:
                differ_section += ["# sympy: %s  (%s)" % (got, c.why), "%s -> %s" % (c.line, c.expect)]
        if differ_section:
            differ += ["", "# " + title] + differ_section
    if unexplained:
        sys.exit("rows without a rule:\n" + "\n".join(unexplained))
    for name, lines in [("sym_sympy.txt", same), ("sym_differences.txt", differ)]:
        with open(os.path.join(here, name), "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
