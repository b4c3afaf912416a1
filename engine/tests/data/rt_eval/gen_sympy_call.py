"""Writes sympy_call.txt: the symbolic library's functions called by name through rt-eval's
(sympy "NAME" ARGS...), and the methods of expression and polynomial values.

Where this system follows python3's sympy, the expected text is sympy's result for the
same call. Where it answers otherwise on purpose, the row carries this system's text and
the rule that decides it, with sympy's text in a comment above. Errors, and the limits
that sympy does not have, are written out by hand."""
import os
import sys

import sympy
from sympy import (Abs, E, N, Poly, Rational, S, acos, asin, atan, cos, cosh, cot, csc, diff, exp,
                   log, pi, prod, sec, sign, sin, sinh, sqrt, symbols, tan, tanh)

from gen_sym import EXACT_TRIG, PRODUCT_ORDER, SUM_ORDER

x, y, z = symbols("x y z")
ENV = dict(vars(sympy))
ENV.update(x=x, y=y, z=z)

LETS = '(let x (sym "x")) (let y (sym "y")) (let z (sym "z")) '

QQ_DOMAIN = "a polynomial's text always names the domain QQ"
SYMBOLIC_DOMAIN = ("a polynomial with symbolic coefficients shows as its expression over the domain "
                   "QQ, the generator's powers written in the canonical order")
N_IS_DOUBLE = ("N gives a double: an expression with a free symbol or an undefined value gives nan, "
               "one outside the real domain the complex nan")
N_ROUNDING = ("N computes in doubles, one operation at a time over the terms and factors in their "
              "canonical order, where sympy rounds the exact value once")
ABS_SIGN = "Abs takes out a minus sign only, not a positive factor"
POLY_TEXT = "a polynomial shows as its canonical expression"
EXACT_FLOAT = "a Float taken into an expression is the exact rational of its binary value"
NEGATIVE_ROOT = "the square root of a negative number stays unevaluated"
BOOL_NUMBER = "a Bool taken into an expression is the number 0 or 1"


def sym(text):
    """A Sym value read from typed text."""
    return '(sympy "S" "%s")' % text


def poly(coefficients, generator="x"):
    return '(poly (list %s) "%s")' % (" ".join(coefficients), generator)


class Row:
    def __init__(self, line, py=None, ours=None, why=None, fixed=None):
        self.line, self.py, self.ours, self.why, self.fixed = line, py, ours, why, fixed


def C(line, py, ours=None, why=None):
    """A call whose text is sympy's result for `py`, or `ours` by the rule `why`."""
    return Row(LETS + line, py=py, ours=ours, why=why)


def T(line, expected):
    """A call whose result sympy does not share: an error, or a limit of this system."""
    return Row(LETS + line, fixed=expected)


def call(name, *args):
    return '(sympy "%s"%s)' % (name, "".join(" " + a for a in args))


def numeric():
    return [
        C(call("N", "2"), "float(N(2))"),
        C(call("N", "2.5"), "float(N(2.5))"),
        C(call("N", "(fraction 1 3)"), "float(N(Rational(1, 3)))"),
        C(call("N", sym("pi")), "float(N(pi))"),
        C(call("N", sym("e")), "float(N(E))"),
        C(call("N", sym("sqrt(2)")), "float(N(sqrt(2)))"),
        C(call("N", sym("pi + 1")), "float(N(pi + 1))"),
        C(call("N", sym("sin(1) + cos(2)")), "float(N(sin(1) + cos(2)))"),
        C(call("N", sym("2^(1/3)")), "float(N(2**Rational(1, 3)))"),
        C(call("N", sym("atan(3) + sinh(1) + tanh(1) + exp(2) + log(3)")),
          "float(N(atan(3) + sinh(1) + tanh(1) + exp(2) + log(3)))", "11.67350950959658", N_ROUNDING),
        C(call("N", sym("sec(1) + csc(1) + cot(1)")), "float(N(sec(1) + csc(1) + cot(1)))"),
        C(call("N", sym("asin(1/3) + acos(1/3)")), "float(N(asin(Rational(1, 3)) + acos(Rational(1, 3))))"),
        C(call("N", sym("cosh(2)")), "float(N(cosh(2)))"),
        C(call("N", sym("exp(1000)")), "float(N(exp(1000)))"),
        C(call("N", "(neg (sympy \"Abs\" (sub (sym_const \"pi\") 4)))"), "float(N(-Abs(pi - 4)))",
          "-0.8584073464102069", N_ROUNDING),
        C(call("N", poly(["1", "0", "1"])), "N(Poly(x**2 + 1, x).as_expr())", "nan", N_IS_DOUBLE),
        C(call("N", "x"), "N(x)", "nan", N_IS_DOUBLE),
        C(call("N", "(truediv 1 x)"), "N(1/x)", "nan", N_IS_DOUBLE),
        C(call("N", sym("(-1)^(1/2)")), "N(sqrt(-1))", "(nan+nanj)", N_IS_DOUBLE),
        C(call("N", sym("asin(2)")), "N(asin(2))", "(nan+nanj)", N_IS_DOUBLE),
        C(call("N", sym("log(-2)")), "N(log(-2))", "(nan+nanj)", N_IS_DOUBLE),
        C(call("N", "(pow (sub (sym_const \"pi\") 3.141592653589793) -1)"),
          "N(1/(pi - Rational(3.141592653589793)))", "nan", N_IS_DOUBLE),
        C(call("N", "(sym_const \"zoo\")"), "N(S.ComplexInfinity)", "nan", N_IS_DOUBLE),
        C(call("N", "2", "3"), "float(N(2))"),
        T(call("N", '"x"'), "!Type: cannot use str as an expression"),
        T(call("N"), "!Type: sympy.N() missing an argument"),
    ]


def conversions():
    return [
        C(call("S", '"2*x + 1"'), 'S("2*x + 1")'),
        C(call("S", '"2x^2 + 3x"'), "2*x**2 + 3*x"),
        T(call("S", '"2x+"'), "!Value: cannot read the expression '2x+'"),
        T(call("S", '"w"'), "!Value: unknown name 'w' (this capability uses x, y, z, t)"),
        C(call("S", "0.5"), "S(0.5)", "1/2", EXACT_FLOAT),
        C(call("S", "0.1"), "S(0.1)", "3602879701896397/36028797018963968", EXACT_FLOAT),
        C(call("S", "7"), "S(7)"),
        C(call("S", "True"), "S(True)", "1", BOOL_NUMBER),
        C(call("S", "(fraction 3 4)"), "S(Rational(3, 4))"),
        C(call("S", poly(["1", "0", "1"])), "S(Poly(x**2 + 1, x))", "Poly(x**2 + 1, x, domain='QQ')", QQ_DOMAIN),
        T(call("S", "None"), "!Type: cannot use NoneType as an expression"),
        T(call("S", "(list 1)"), "!Type: cannot use list as an expression"),
        T(call("S", "nan"), "!Type: cannot use float as an expression"),
        C(call("sqrt", "x"), "sqrt(x)"),
        C(call("sqrt", "8"), "sqrt(8)"),
        C(call("sqrt", "(fraction 9 4)"), "sqrt(Rational(9, 4))"),
        C(call("sqrt", sym("x^2")), "sqrt(x**2)", "Abs(x)", "the square root of an even power of an "
          "expression with symbols is the absolute value to half the power"),
        C(call("sqrt", "-4"), "sqrt(-4)", "sqrt(-4)", NEGATIVE_ROOT),
        T(call("sqrt", '"x"'), "!Type: cannot use str as an expression"),
    ]


def functions():
    cases = []
    for name in ["sin", "cos", "tan", "sec", "csc", "cot", "asin", "acos", "atan", "sinh", "cosh", "tanh",
                 "exp", "log", "Abs"]:
        cases.append(C(call(name, "x"), "%s(x)" % name))
        if name == "Abs":
            cases.append(C(call(name, "(neg (mul 2 x))"), "Abs(-2*x)", "Abs(2*x)", ABS_SIGN))
        else:
            cases.append(C(call(name, "(neg (mul 2 x))"), "%s(-2*x)" % name))
        cases.append(C(call(name, "0"), "%s(0)" % name))
        cases.append(C(call(name, "1"), "%s(1)" % name))
    cases += [
        C(call("sin", sym("pi/6")), "sin(pi/6)"),
        C(call("cos", sym("2pi/3")), "cos(2*pi/3)"),
        C(call("tan", sym("pi/4"), "x"), "tan(pi/4)"),
        C(call("sin", sym("pi/5")), "sin(pi/5)", "sin(pi/5)", EXACT_TRIG),
        C(call("exp", sym("log(x)")), "exp(log(x))"),
        C(call("log", sym("e^3")), "log(E**3)"),
        C(call("Abs", "(fraction -3 2)"), "Abs(Rational(-3, 2))"),
        C(call("acos", "-1"), "acos(-1)"),
        C(call("atan", "-1"), "atan(-1)"),
        C(call("exp", "2.5"), "exp(Rational(5, 2))"),
        T(call("sin", '"x"'), "!Type: cannot use str as an expression"),
        T(call("sin"), "!Type: sympy.sin() missing an argument"),
        T(call("integrate", "x"), "!Unsupported: sympy.integrate"),
        T(call("n", "2"), "!Unsupported: sympy.n"),
        T(call("ABS", "x"), "!Unsupported: sympy.ABS"),
    ]
    return cases


def derivatives():
    return [
        C(call("diff", "(pow x 3)", "x"), "diff(x**3, x)"),
        C(call("diff", "(pow x 3)", "x", "2"), "diff(x**3, x, 2)"),
        C(call("diff", "(pow x 3)", "x", "0"), "diff(x**3, x, 0)"),
        # sympy refuses an order that is no natural number; here it is cut toward zero.
        T(call("diff", "(pow x 3)", "x", "2.9"), "6*x"),
        T(call("diff", "(pow x 3)", "x", "-1"), "x**3"),
        T(call("diff", "(pow x 3)", "x", "nan"), "x**3"),
        C(call("diff", "(mul x y)", "x", "y"), "diff(x*y, x, y)"),
        C(call("diff", sym("x^2 y^3"), "x", "2", "y", "3"), "diff(x**2*y**3, x, 2, y, 3)"),
        C(call("diff", sym("x^2 y^3"), '"y"'), "diff(x**2*y**3, y)"),
        C(call("diff", sym("sin(x)"), "x", "1000"), "diff(sin(x), x, 1000)"),
        C(call("diff", sym("x^x"), "x"), "diff(x**x, x)", "(log(x) + 1)*x**x", PRODUCT_ORDER),
        C(call("diff", poly(["1", "2", "3"]), "x"), "diff(3*x**2 + 2*x + 1, x)"),
        C(call("diff", "7", "x"), "diff(7, x)"),
        C(call("diff", sym("sin(x) cos(x)"), "x"), "diff(sin(x)*cos(x), x)"),
        T(call("diff", "(pow x 3)"), "!Type: diff() needs a variable"),
        T(call("diff", "(pow x 3)", "2"), "!Type: a variable is expected"),
        T(call("diff", "(pow x 3)", "x", "True"), "!Type: a variable is expected"),
        T(call("diff", "(pow x 3)", "(mul 2 x)"), "!Type: a variable is expected"),
        T(call("diff", '"x"', "x"), "!Type: cannot use str as an expression"),
        T(call("diff"), "!Type: sympy.diff() missing an argument"),
        # A derivative that no longer changes ends the repeats; one that keeps changing
        # past a thousand is refused.
        T(call("diff", "(pow x 5)", "x", "1000000000000"), "0"),
        T(call("diff", sym("e^x"), "x", "1e30"), "exp(x)"),
        T(call("diff", sym("sin(x)"), "x", "1001"), "!Unsupported: diff() of an order above 1000"),
        T(call("diff", sym("x^2"), "x", "2000", "y"), "0"),
        T(call("diff", sym("sin(x)"), "x", "1e30", "y"), "!Unsupported: diff() of an order above 1000"),
        # The derivatives of x**x about double in size at each order.
        T(call("diff", sym("x^x"), "x", "30"), "!Unsupported: diff() of an expression that grows too large"),
    ]


def polynomials():
    return [
        C(call("Poly", sym("x^2 + 1"), "x"), "Poly(x**2 + 1, x)", "Poly(x**2 + 1, x, domain='QQ')", QQ_DOMAIN),
        C(call("Poly", sym("x^2/2 + 1"), '"x"'), "Poly(x**2/2 + 1, x)", "Poly(x**2/2 + 1, x, domain='QQ')",
          POLY_TEXT),
        C(call("Poly", sym("(x + 1)^3"), "x"), "Poly((x + 1)**3, x)",
          "Poly(x**3 + 3*x**2 + 3*x + 1, x, domain='QQ')", QQ_DOMAIN),
        C(call("Poly", "3", "x"), "Poly(3, x)", "Poly(3, x, domain='QQ')", QQ_DOMAIN),
        C(call("Poly", poly(["1", "0", "1"]), "y"), "Poly(y**2 + 1, y)", "Poly(y**2 + 1, y, domain='QQ')",
          QQ_DOMAIN),
        C(call("Poly", sym("xy + 1"), "x"), "Poly(x*y + 1, x)", "Poly(x*y + 1, x, domain='QQ')", SYMBOLIC_DOMAIN),
        C(call("Poly", sym("y + 1"), "x"), "Poly(y + 1, x)", "Poly(y + 1, x, domain='QQ')", SYMBOLIC_DOMAIN),
        C(call("Poly", sym("pi*x"), "x"), "Poly(pi*x, x)", "Poly(pi*x, x, domain='QQ')", SYMBOLIC_DOMAIN),
        C('(method %s "degree")' % call("Poly", sym("xy + 1"), "x"), "Poly(x*y + 1, x).degree()"),
        C('(method %s "degree")' % call("Poly", sym("y + 1"), "x"), "Poly(y + 1, x).degree()"),
        C('(method %s "degree")' % call("Poly", sym("sqrt(2) x^3 + x"), "x"), "Poly(sqrt(2)*x**3 + x, x).degree()"),
        T(call("Poly", sym("sin(x)"), "x"), "!Other: PolynomialError"),
        T(call("Poly", sym("sqrt(x)"), "x"), "!Other: PolynomialError"),
        T(call("Poly", sym("1/x"), "x"), "!Other: PolynomialError"),
        T(call("Poly", sym("x^2")), "!Unsupported: Poly without a generator"),
        T(call("Poly"), "!Type: sympy.Poly() missing an argument"),
        T(call("Poly", sym("x^2"), "3"), "!Type: a variable is expected"),
        T(call("Poly", '"x"', "x"), "!Type: cannot use str as an expression"),
    ]


def signs_and_products():
    return [
        C(call("sign", "-3"), "sign(-3)"),
        C(call("sign", "0"), "sign(0)"),
        C(call("sign", "2.5"), "sign(2.5)"),
        C(call("sign", "(fraction -1 2)"), "sign(Rational(-1, 2))"),
        C(call("sign", sym("pi - 4")), "sign(pi - 4)"),
        C(call("sign", sym("sqrt(2) - 1")), "sign(sqrt(2) - 1)"),
        C(call("sign", "True"), "sign(1)"),
        T(call("sign", "x"), "!Unsupported: sign"),
        T(call("sign", sym("log(-2)")), "!Unsupported: sign"),
        T(call("sign", '"a"'), "!Type: sign() of this value"),
        T(call("sign", poly(["1"])), "!Type: sign() of this value"),
        C(call("prod", "(list)"), "prod([], start=S(1))"),
        C(call("prod", "(list 2 3)"), "prod([S(2), 3])"),
        C(call("prod", "(tuple x x y)"), "prod([x, x, y])", "y*x**2", PRODUCT_ORDER),
        C(call("prod", "(list 2.5 x)"), "prod([2.5, x])", "5*x/2", EXACT_FLOAT),
        C(call("prod", "(list (sym_const \"pi\") (add x 1))"), "prod([pi, x + 1])"),
        C(call("prod", '(list %s 2)' % poly(["1", "1"])), "prod([Poly(x + 1, x), 2])",
          "Poly(2*x + 2, x, domain='QQ')", QQ_DOMAIN),
        T(call("prod", "5"), "!Type: object is not iterable"),
        T(call("prod", '(list x "a")'), "!Type: unsupported operand for *"),
        T(call("prod"), "!Type: sympy.prod() missing an argument"),
    ]


def method(recv, name, *args):
    return '(method %s "%s"%s)' % (recv, name, "".join(" " + a for a in args))


def expression_methods():
    e = sym("x^2 + 1")
    return [
        C(method(e, "has", "x"), "(x**2 + 1).has(x)"),
        C(method(e, "has", "y"), "(x**2 + 1).has(y)"),
        C(method(e, "has", "y", "x"), "(x**2 + 1).has(y, x)"),
        C(method(e, "has"), "(x**2 + 1).has()"),
        C(method(e, "has", "1"), "(x**2 + 1).has(1)", "False",
          "has finds only Sym arguments: a number argument never occurs"),
        C(method(sym("sin(x) + y"), "has", "x"), "(sin(x) + y).has(x)"),
        C(method(sym("(x + 1)^2 y"), "has", "(add x 1)"), "((x + 1)**2*y).has(x + 1)"),
        C(method(sym("x^y"), "has", "y"), "(x**y).has(y)"),
        C(method(e, "subs", "(dict \"x\" 2)"), "(x**2 + 1).subs({x: 2})"),
        C(method(e, "subs", "x", "3", "99"), "(x**2 + 1).subs(x, 3)"),
        C(method(sym("x - y"), "subs", "(dict x y y x)"), "(x - y).subs({x: y, y: x}, simultaneous=True)",
          "y - x", SUM_ORDER),
        C(method(sym("x - y"), "subs", "(dict \"x\" 1 x 2)"), "(x - y).subs({x: 1})", "-y + 1", SUM_ORDER),
        C(method(sym("sin(x) + z"), "subs", "(dict \"x\" 0)"), "(sin(x) + z).subs({x: 0})"),
        C(method(e, "subs", "(dict)"), "(x**2 + 1).subs({})"),
        C(method(e, "subs", '"y"', "5"), "(x**2 + 1).subs(y, 5)"),
        T(method(e, "subs"), "!Type: .subs() missing an argument"),
        T(method(e, "subs", "(list x 2)"), "!Type: subs() arguments"),
        T(method(e, "subs", "(dict \"x\" \"a\")"), "!Type: cannot use str as an expression"),
        T(method(e, "subs", "(dict 3 1)"), "!Type: a variable is expected"),
        T(method(e, "subs", "(mul 2 x)", "1"), "!Type: a variable is expected"),
        T(method(e, "subs", "x", "None"), "!Type: cannot use NoneType as an expression"),
        C(method(sym("x^3"), "diff", "x"), "diff(x**3, x)"),
        C(method(sym("x^3 y"), "diff", "x", "2", "y"), "diff(x**3*y, x, 2, y)"),
        T(method(sym("x^3"), "diff"), "!Type: diff() needs a variable"),
        C(method(sym("pi/4"), "evalf"), "float((pi/4).evalf())"),
        C(method(sym("pi/4"), "evalf", "3"), "float((pi/4).evalf())"),
        C(method(sym("x + 1"), "evalf"), "(x + 1).evalf()", "nan", N_IS_DOUBLE),
        C(method(sym("(x + 1)^2"), "expand"), "((x + 1)**2).expand()"),
        C(method(sym("(x + 1)^2"), "expand", "x"), "((x + 1)**2).expand()"),
        C(method(sym("x(x + y)"), "expand"), "(x*(x + y)).expand()", "x*y + x**2", SUM_ORDER),
        T(method(sym("x"), "simplify"), "!Unsupported: expression method .simplify"),
        T(method(sym("x"), "Has", "x"), "!Unsupported: expression method .Has"),
    ]


def polynomial_methods():
    p = poly(["1", "0", "1"])
    sym_p = call("Poly", sym("xy + 1"), "x")
    return [
        C(method(p, "degree"), "Poly(x**2 + 1, x).degree()"),
        C(method(poly(["7"]), "degree"), "Poly(7, x).degree()"),
        C(method(poly([]), "degree"), "float(Poly(0, x).degree())"),
        C(method(p, "degree", "x"), "Poly(x**2 + 1, x).degree()"),
        C(method(p, "diff"), "Poly(x**2 + 1, x).diff()", "Poly(2*x, x, domain='QQ')", QQ_DOMAIN),
        C(method(poly(["5"]), "diff"), "Poly(5, x).diff()", "Poly(0, x, domain='QQ')", QQ_DOMAIN),
        C(method(poly(["4", "2"]), "monic"), "Poly(2*x + 4, x).monic()"),
        C(method(poly([]), "monic"), "Poly(0, x, domain='QQ')"),
        C(method(p, "eval", "2"), "Poly(x**2 + 1, x).eval(2)"),
        C(method(p, "eval", "(fraction 1 2)"), "Poly(x**2 + 1, x).eval(Rational(1, 2))"),
        C(method(p, "eval", "(S 3)"), "Poly(x**2 + 1, x).eval(3)"),
        C(method(p, "eval", "2.0"), "float(Poly(x**2 + 1, x).eval(2.0))"),
        C(method(p, "eval", "True"), "Poly(x**2 + 1, x).eval(1)"),
        C(method(p, "eval", sym("pi")), "float(Poly(x**2 + 1, x).eval(pi))"),
        C(method(poly([]), "eval", "5"), "Poly(0, x).eval(5)"),
        T(method(p, "eval", '"a"'), "!Type: a number is required"),
        T(method(p, "eval", "x"), "!Type: Cannot convert expression to float"),
        T(method(p, "eval"), "!Type: eval() needs a point"),
        T(method(p, "roots"), "!Unsupported: polynomial method .roots"),
        C(method(sym_p, "degree"), "Poly(x*y + 1, x).degree()"),
        T(method(sym_p, "eval", "2"), "!Unsupported: method .eval of a polynomial with irrational coefficients"),
        T(method(sym_p, "diff"), "!Unsupported: method .diff of a polynomial with irrational coefficients"),
        T(method(sym_p, "monic"), "!Unsupported: method .monic of a polynomial with irrational coefficients"),
        T(method(sym_p, "roots"), "!Unsupported: method .roots of a polynomial with irrational coefficients"),
    ]


def result_text(value):
    if isinstance(value, bool) or isinstance(value, float):
        return repr(value)
    return str(value)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sections = [("N: numeric values as doubles", numeric()),
                ("S and sqrt: values and typed text as expressions", conversions()),
                ("the fifteen functions", functions()),
                ("diff: derivatives by variable and order", derivatives()),
                ("Poly: polynomials in a generator", polynomials()),
                ("sign and prod", signs_and_products()),
                ("methods of expressions", expression_methods()),
                ("methods of polynomials", polynomial_methods())]
    out = ["# Generated by gen_sympy_call.py from python3's sympy; re-run it rather than editing."]
    stale = []
    for title, rows in sections:
        out += ["", "# " + title]
        for row in rows:
            if row.fixed is not None:
                out.append("%s -> %s" % (row.line, row.fixed))
                continue
            got = result_text(eval(row.py, ENV))
            if row.ours is None or row.ours == got:
                if row.ours is not None and row.why is not None:
                    stale.append("%s: sympy now agrees (%s)" % (row.line, got))
                out.append("%s -> %s" % (row.line, got))
            else:
                out.append("# sympy: %s  (%s)" % (got, row.why))
                out.append("%s -> %s" % (row.line, row.ours))
    if stale:
        sys.exit("\n".join(stale))
    with open(os.path.join(here, "sympy_call.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
