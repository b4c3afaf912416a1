#!/usr/bin/env python3
"""Writes format_python.txt: values formatted with format specs, expected texts from python3.

Only the subset where python3 and the runtime agree: integers with d/b/o/x/X/c and their
sign, #, grouping, fill, align and width options; floats with e/f/%/g and their precision,
width, sign and zero padding; complex values without width; exact fractions with ".Nf".

Line format (tab-separated): kind, value, spec, expected. Kinds: int (any size), float,
complex (real and imaginary separated by a space), frac (n/d), bool. An expected text
beginning with "!" is an error: "!Value: message".

Run: python3 gen_format.py > format_python.txt
"""
import decimal
import sys
from fractions import Fraction

rows = []


def int_text(v):
    sys.set_int_max_str_digits(0)
    t = str(v)
    sys.set_int_max_str_digits(4300)
    return t


def add(kind, text, value, spec, expected=None):
    if expected is None:
        try:
            expected = format(value, spec)
        except ValueError as e:
            expected = "!Value: " + str(e)
    assert "\t" not in spec and "\n" not in expected
    rows.append(f"{kind}\t{text}\t{spec}\t{expected}")


# Integers of both sizes, every base and option that both agree on.
ints = [0, 7, -7, 42, -42, 255, -255, 65535, 1048575, 1234567, -1234567,
        2**63 - 1, -2**63, 2**64 + 5, -(2**70), 10**29]
int_specs = ["", "d", "+d", " d", "-d", "5", "+5", "05", "-06", " 06", "<8", ">8", "^8", "=8",
             "*^7", "*<7", "*>+7", "0=8", "é^9", "x<6", "08d", "+08d",
             "x", "X", "#x", "#X", "#010x", "+#x", " #o", "#012b", "=+#10x",
             "b", "#b", "o", "#o", "_b", "_x", "_o", "_X", "#_x", "_d", "_", ",", ",d", "+,", "^+14,",
             "->12,", "*<14_"]
for v in ints:
    for s in int_specs:
        add("int", int_text(v), v, s)

# Integer errors with the same message in both.
for v, s in [(255, ",x"), (255, ",b"), (255, ",o"), (255, ",X"), (42, ".2"), (42, ".0d"),
             (42, "10.3x"), (10**4300, "d"), (10**4300, ""),
             (-(10**4300), ",")]:
    add("int", int_text(v), v, s)

# Big integers around the decimal digit limit, and without a limit in other bases.
big_limit = [10**4299, 10**4300 - 1, -(10**4300 - 1)]
for v in big_limit:
    add("int", int_text(v), v, "d")
add("int", int_text(2**14288), 2**14288, "d")
add("int", int_text(2**20000), 2**20000, "x")

# Characters: explicit alignment only (the default alignment differs).
for v in [65, 955, 128512, 0x10FFFF]:
    for s in ["c", "<5c", ">5c", "^5c", "*^6c"]:
        add("int", int_text(v), v, s)

# Integers with a float presentation.
for v, s in [(5, ".2f"), (42, ".2f"), (42, "%"), (-7, "e"), (1234567, ",.0f"), (2**70, ".3e"),
             (10**29, "e"), (3, "g"), (2**53 + 1, ".1f"), (-(2**64), "10.2e")]:
    add("int", int_text(v), v, s)

floats = [0.0, -0.0, 3.25, -3.25, 2.5, 3.5, 0.5, 1.5, -2.5, 0.125, 0.375, 123.456, 1234567.891,
          1e-7, 1e22, 0.1, 1 / 3, 5e-324, 1.7976931348623157e308, 9.995, float("nan"),
          float("inf"), float("-inf")]
float_specs = ["", "10", "<10", ".0f", ".1f", ".2f", ".3f", "f", "8.3f", "<8.3f", "^9.2f", "08.3f", "+.2f", " .2f",
               "+08.2f", "*=+10.2f", "-.2f", "#.2f", "_.2f", ",.2f", ",f", "+,.1f",
               "e", ".0e", ".3e", "10.2e", "+e", "x<12.1e", "010.1e",
               "%", ".1%", "08.1%", ",.0%",
               "g", ".3g", ".10g", ".0g", "+g", "12g", "010g", "^+12.4g", ".17g"]
for v in floats:
    for s in float_specs:
        add("float", repr(v), v, s)

# Correct rounding from the exact binary value.
for v, s in [(0.1, ".20f"), (0.1, ".30e"), (1e300, ".5f"), (5e-324, ".340f"), (2.675, ".2f"),
             (1.0000000000000002, ".16f"), (0.5, ".0e"), (1.25, ".1e"), (1.35, ".1e"),
             (999.5, ".3g"), (9.99e-5, ".2g"), (123.456, ".60e")]:
    add("float", repr(v), v, s)

# Complex values without a width: the imaginary part carries its sign.
for re_, im in [(1.0, 2.0), (1.0, -2.0), (-0.0, -0.0), (0.0, 0.0), (1.5, float("nan")),
                (-1e22, float("inf")), (2.5, 1e-7)]:
    for s in ["", ".1f", ".0f", "e", ".2e", "+.2f", "g"]:
        add("complex", f"{re_!r} {im!r}", complex(re_, im), s)


# Exact fractions with ".Nf": python3.11 has no Fraction.__format__, so round the exact
# quotient in decimal, halfway cases to even.
def fraction_fixed(q, n):
    with decimal.localcontext() as ctx:
        ctx.prec = 400
        d = decimal.Decimal(q.numerator) / decimal.Decimal(q.denominator)
        return format(d.quantize(decimal.Decimal(1).scaleb(-n), rounding=decimal.ROUND_HALF_EVEN), "f")


for q, n in [(Fraction(1, 8), 2), (Fraction(3, 8), 2), (Fraction(1, 3), 20), (Fraction(-1, 1000), 2),
             (Fraction(5, 2), 0), (Fraction(7, 2), 0), (Fraction(-5, 2), 0), (Fraction(2, 3), 0),
             (Fraction(10**30 + 1, 3), 5), (Fraction(-7, 3), 4), (Fraction(1, 10**40), 45)]:
    add("frac", f"{q.numerator}/{q.denominator}", q, f".{n}f", fraction_fixed(q, n))

# Other fraction specs go through the nearest double.
for q, s in [(Fraction(2, 3), ".3e"), (Fraction(1, 3), "g"), (Fraction(-1, 8), "10.2%"), (Fraction(3, 2), "f")]:
    add("frac", f"{q.numerator}/{q.denominator}", q, s, format(float(q), s))

for b in [True, False]:
    for s in ["", "d", "+", "5", "#x", ".2f", "e"]:
        add("bool", str(b), b, s)

print("\n".join(rows))
