"""Writes parse_expression.txt: texts typed by a person, read by the expression reader.

Each row gives the typed text and what it means in python3's sympy notation; the expected
text is sympy's own text of that expression. Where this system writes the same expression
otherwise, the row carries this system's text and the rule that decides it, and the
sympy text stands in a comment above it. Rows that fail carry the reader's message."""
import os
import sys

import sympy
from sympy import E, Abs, asin, atan, cos, cosh, exp, log, pi, sin, sinh, sqrt, symbols, tan

from gen_sym import EXACT_TRIG, NO_EVEN_POWER_ROOT, PRODUCT_ORDER, SUM_ORDER

x, y, z, t = symbols("x y z t")
ENV = dict(vars(sympy))
ENV.update(x=x, y=y, z=z, t=t)

MISSING = "!Value: the expression is missing or too long"
COMPLEX = "!Value: the expression is too complex"
EXPONENT = "!Value: exponents are limited to 64 in size"
DIVISION = "!Value: division by zero in the expression"
UNDEFINED = "!Value: the expression is undefined"


def quoted(text):
    """The runtime's quoted text: python3's repr, but every character from U+0080 on stays
    as it is."""
    quote = '"' if "'" in text and '"' not in text else "'"
    out = []
    for ch in text:
        escapes = {"\t": "\\t", "\n": "\\n", "\r": "\\r", "\\": "\\\\", quote: "\\" + quote}
        if ch in escapes:
            out.append(escapes[ch])
        elif ord(ch) < 0x20 or ord(ch) == 0x7F:
            out.append("\\x%02x" % ord(ch))
        else:
            out.append(ch)
    return quote + "".join(out) + quote


def cannot_read(text):
    return "!Value: cannot read the expression " + quoted(text)


def unsupported(text):
    return "!Value: unsupported syntax in " + quoted(text)


def unknown(name):
    return "!Value: unknown name %s (this capability uses x, y, z, t)" % quoted(name)


def lit(text):
    """An rt-eval string literal: printable characters as they are."""
    out = []
    for ch in text:
        if ch in '"\\':
            out.append("\\" + ch)
        elif ch == "\n":
            out.append("\\n")
        elif ch == "\r":
            out.append("\\r")
        elif ch == "\t":
            out.append("\\t")
        elif ord(ch) < 0x20 or ch in "\u00a0\u2028":
            out.append("\\u%04x" % ord(ch))
        else:
            out.append(ch)
    return '"' + "".join(out) + '"'


class Row:
    def __init__(self, text, py=None, fail=None, ours=None, why=None, length=False):
        self.text, self.py, self.fail, self.ours, self.why, self.length = text, py, fail, ours, why, length


def R(text, py, ours=None, why=None):
    """A text that reads as the sympy expression `py`."""
    return Row(text, py=py, ours=ours, why=why)


def L(text, py):
    """A text whose expression is too long to list: the length of its text."""
    return Row(text, py=py, length=True)


def F(text, message):
    """A text the reader refuses with `message`."""
    return Row(text, fail=message)


def rewrites():
    return [
        R("2x^2+3x", "2*x**2 + 3*x"),
        R("x²", "x**2"),
        R("x³ - x", "x**3 - x"),
        R("2·x", "2*x"),
        R("2×x", "2*x"),
        R("x−1", "x - 1"),
        R("2π", "2*pi"),
        R("sin²(x)", "sin(x)**2"),
        R("sin^2(x)", "sin(x)**2"),
        R("sin ** 2 (x)", "sin(x)**2"),
        R("ln²(x) + arcsin^3(x)", "log(x)**2 + asin(x)**3", "asin(x)**3 + log(x)**2", SUM_ORDER),
        R("sin^2(x(y+1))", "sin(x*(y + 1))**2"),
        R("sin^2(x)+cos^2(x)+tan^2(x)+sec^2(x)", "sin(x)**2 + cos(x)**2 + tan(x)**2 + sec(x)**2"),
        F("sin^2(x)+cos^2(x)+tan^2(x)+sec^2(x)+csc^2(x)", unknown("csc")),
        F("sin^2 x", unknown("sin")),
        F("sin^2(x", cannot_read("sin^2(x")),
        R("[x+1](x-1)", "(x + 1)*(x - 1)"),
        R("{x+1}^2", "(x + 1)**2"),
        R("x[2]", "2*x"),
        R("xy", "x*y"),
        R("xyz", "x*y*z"),
        R("ex", "E*x"),
        R("tx(x)", "t*x**2"),
        R("x(y+1)", "x*(y + 1)"),
        R("e(x)", "E*x"),
        R("sin(x)", "sin(x)"),
        R("pi(x+1)", "pi*(x + 1)"),
        F("θ", unknown("theta")),
        R("1e5", "100000"),
        R("2e", "2*E"),
        R("2e5x", "200000*x"),
        R("2.5E-3x", "x/400"),
        R("3 (x+1)", "3*x + 3"),
        R("(x+1)(x-1)", "(x + 1)*(x - 1)"),
        R("(x)2", "2*x"),
        R("(x) y", "x*y"),
        R("2 x", "2*x"),
        R("\u00a0x\u3000", "x"),
        F("x\u00a0+\u00a01", cannot_read("x\u00a0+\u00a01")),
    ]


def names_and_values():
    return [
        R("pi + e + x + y + z + t", "pi + E + x + y + z + t", "t + x + y + z + pi + E", SUM_ORDER),
        R("0.1", "Rational(1, 10)"),
        R("2.50", "Rational(5, 2)"),
        R("1e3", "1000"),
        R("1_000x", "1000*x"),
        F("1e400", unsupported("1e400")),
        F("E", unknown("E")),
        F("X", unknown("X")),
        F("abc", unknown("abc")),
        F("pix", unknown("pix")),
        F("x_", unknown("x_")),
        F("x1", unknown("x1")),
        F("sin(w)", unknown("w")),
        F("w/0", unknown("w")),
        R("ln(x) - log(x)", "0"),
        R("arcsin(x) - asin(x)", "0"),
        R("sqrt(x)", "sqrt(x)"),
        R("sqrt(x^2)", "sqrt(x**2)", "Abs(x)", NO_EVEN_POWER_ROOT),
        R("arccos(1/2) + arctan(1) + sinh(0) + cosh(0) + tanh(x)", "acos(Rational(1, 2)) + pi/4 + 1 + tanh(x)",
          "pi/4 + acos(1/2) + tanh(x) + 1", SUM_ORDER),
        R("exp(1) + exp(log(x))", "E + x"),
        R("sin(-x) + cos(-x)", "-sin(x) + cos(x)"),
        R("cos(pi/3) + sin(pi/4)", "Rational(1, 2) + sqrt(2)/2", "sqrt(2)/2 + 1/2", SUM_ORDER),
        R("sin(pi/5)", "sin(pi/5)", "sin(pi/5)", EXACT_TRIG),
        R("cot(pi/12)", "cot(pi/12)", "cot(pi/12)", EXACT_TRIG),
        R("+x", "x"),
        R("--x", "x"),
        R("-x^2", "-x**2"),
        R("2^-x", "2**(-x)"),
        R("x^2^3", "x**8"),
        R("1/(x+1)", "1/(x + 1)"),
        R("x/y/z", "x/(y*z)"),
        R("x*y*x", "x**2*y", "y*x**2", PRODUCT_ORDER),
    ]


def syntax_refused():
    return [
        F("x, y", unsupported("x, y")),
        F("(x, y)", unsupported("(x, y)")),
        F("x,", unsupported("x,")),
        F("()", unsupported("()")),
        F("abs(x)", unsupported("abs(x)")),
        F("w(x)", unsupported("w(x)")),
        F("sin(x, y)", unsupported("sin(x, y)")),
        F("sin()", unsupported("sin()")),
        F("sin(x=1)", unsupported("sin(x=1)")),
        F("sin(*x)", unsupported("sin(*x)")),
        F("x if y else z", unsupported("x if y else z")),
        F("x < y", unsupported("x < y")),
        F("x // y", unsupported("x // y")),
        F("x % 2", unsupported("x % 2")),
        F("x.y", unsupported("x.y")),
        F("~x", unsupported("~x")),
        F("'x'", unsupported("'x'")),
        F("True", unsupported("True")),
        F("1.j", unsupported("1.j")),
        F("lambda: x", unsupported("lambda: x")),
        F("x if y else 2", unsupported("x if y else 2")),
        # A digit before a word takes a "*", even before a keyword.
        F("x + 1 if x else 2", cannot_read("x + 1 if x else 2")),
    ]


def reading_refused():
    return [
        F("x +", cannot_read("x +")),
        F("2x+", cannot_read("2x+")),
        F(" 2x+ ", cannot_read(" 2x+ ")),
        F("x\n+1", cannot_read("x\n+1")),
        R("(x\n+1)", "x + 1"),
        R("x # a note", "x"),
        F("# only a note", cannot_read("# only a note")),
        F("$x", cannot_read("$x")),
        F("x)", cannot_read("x)")),
        F("(x", cannot_read("(x")),
        F("f(y=1, x)", cannot_read("f(y=1, x)")),
        F("lambda x=1: x", cannot_read("lambda x=1: x")),
        F("x not y", cannot_read("x not y")),
        F("007", cannot_read("007")),
        F("1__0", cannot_read("1__0")),
        F("1.2.3", cannot_read("1.2.3")),
        F("x y", cannot_read("x y")),
    ]


def sum_of(n):
    return "+".join(["x"] * n)


def limits():
    return [
        F("", MISSING),
        F("   ", MISSING),
        F("\n\t", MISSING),
        R("x" + " " * 299, "x"),
        F("x" + " " * 300, MISSING),
        F(" " * 11 + "1+" * 144 + "12", MISSING),
        R(sum_of(40), "40*x"),
        F(sum_of(41), COMPLEX),
        R("x(" * 39 + "x" + ")" * 39, "x**40"),
        F("x(" * 40 + "x" + ")" * 40, COMPLEX),
        R("x^64", "x**64"),
        R("x^(-64)", "x**(-64)"),
        F("x^65", EXPONENT),
        F("x^(-65)", EXPONENT),
        F("x^64.5", EXPONENT),
        F("x^(30pi)", EXPONENT),
        F("9^9^9^9", EXPONENT),
        R("x^y + 2^x", "x**y + 2**x"),
        R("x^(y^9)", "x**(y**9)"),
        L("2^64^(1/2)", "2**8"),
        L("(2^64)^64", "2**4096"),
        L("((99/97)^64)^19", "Rational(99, 97)**1216"),
        L("(((99/97)^64)^19)^(1/2)", "Rational(99, 97)**608"),
        F("((2^64)^64)^2", COMPLEX),
        F("(((99/97)^64)^64)^64", COMPLEX),
        F("((99/97)^64)^19 + ((98/95)^64)^19", COMPLEX),
        F("x/0", DIVISION),
        F("x/(1-1)", DIVISION),
        F("1/(x-x)", DIVISION),
        F("tan(pi/2)", UNDEFINED),
        F("log(0)", UNDEFINED),
        F("x + 0^(-1)", UNDEFINED),
        F("cot(0)*x", UNDEFINED),
    ]


def expected(row):
    if row.fail is not None:
        return row.fail, None
    value = eval(row.py, ENV)
    got = str(len(str(value))) if row.length else str(value)
    if row.ours is None or row.ours == got:
        if row.ours is not None:
            sys.exit("%r: sympy now agrees (%s)" % (row.text, got))
        return got, None
    return row.ours, "# sympy: %s  (%s)" % (got, row.why)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    sections = [("everyday notation rewritten", rewrites()),
                ("names, numbers, functions and operators", names_and_values()),
                ("syntax that parses but does not convert", syntax_refused()),
                ("texts that do not parse", reading_refused()),
                ("limits of length, size, exponents, division and definedness", limits())]
    out = ["# Generated by gen_parse_expression.py from python3's sympy; re-run it rather than editing."]
    for title, rows in sections:
        out += ["", "# " + title]
        for row in rows:
            text, note = expected(row)
            if note:
                out.append(note)
            call = "(parse_expression %s)" % lit(row.text)
            if row.length:
                call = "(len (str %s))" % call
            out.append("%s -> %s" % (call, text))
    with open(os.path.join(here, "parse_expression.txt"), "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
