#!/usr/bin/env python3
"""Writes units_cases.txt: unit text -> exponents, scale and offset, or the failure message.

Line format (tab-separated): text, then either the eight exponents (M L T I Th N J A, each n or
n/d), the scale and the offset as Python's repr, or "!" and the exact message.
Scales are computed here with the same operations in the same order as the reader performs them
(prefix factor times base scale, products left to right, pow for exponents)."""
import math
import os
from fractions import Fraction

AXES = ["M", "L", "T", "I", "Th", "N", "J", "A"]


def dims(spec):
    """'L1 T-2' or 'L1/2' -> eight exponent texts."""
    out = [Fraction(0)] * 8
    for part in spec.split():
        for i in sorted(range(8), key=lambda k: -len(AXES[k])):
            if part.startswith(AXES[i]) and (part[len(AXES[i]):][:1] in "-0123456789"):
                out[i] = Fraction(part[len(AXES[i]):])
                break
        else:
            raise ValueError(part)
    return " ".join(str(f) for f in out)


def row(spec):
    """'M L T I Th N J A' integer row as in the tables."""
    return " ".join(AXES[i] + v for i, v in enumerate(spec.split()) if v != "0")


OHM = "M1 L2 T-3 I-2"
FARAD = "M-1 L-2 T4 I2"
JOULE = "M1 L2 T-2"
WATT = "M1 L2 T-3"
PASCAL = "M1 L-1 T-2"
DEG = 0.017453292519943295
EV = 1.602176634e-19

ok = []   # (text, dimension spec, scale, offset)
bad = []  # (text, message)

# Every base unit alone, with its scale.
for sym, scale, r in [
    ("%", 0.01, "0 0 0 0 0 0 0 0"), ("A", 1.0, "0 0 0 1 0 0 0 0"), ("C", 1.0, "0 0 1 1 0 0 0 0"),
    ("F", 1.0, "-1 -2 4 2 0 0 0 0"), ("H", 1.0, "1 2 -2 -2 0 0 0 0"), ("J", 1.0, "1 2 -2 0 0 0 0 0"),
    ("K", 1.0, "0 0 0 0 1 0 0 0"), ("L", 0.001, "0 3 0 0 0 0 0 0"), ("N", 1.0, "1 1 -2 0 0 0 0 0"),
    ("S", 1.0, "-1 -2 3 2 0 0 0 0"), ("T", 1.0, "1 0 -2 -1 0 0 0 0"), ("V", 1.0, "1 2 -3 -1 0 0 0 0"),
    ("W", 1.0, "1 2 -3 0 0 0 0 0"), ("g", 0.001, "1 0 0 0 0 0 0 0"), ("h", 3600.0, "0 0 1 0 0 0 0 0"),
    ("m", 1.0, "0 1 0 0 0 0 0 0"), ("s", 1.0, "0 0 1 0 0 0 0 0"), ("t", 1000.0, "1 0 0 0 0 0 0 0"),
    ("Hz", 1.0, "0 0 -1 0 0 0 0 0"), ("Nm", 1.0, "1 2 -2 0 0 0 0 0"), ("Pa", 1.0, "1 -1 -2 0 0 0 0 0"),
    ("VA", 1.0, "1 2 -3 0 0 0 0 0"), ("Wb", 1.0, "1 2 -2 -1 0 0 0 0"), ("Wh", 3600.0, "1 2 -2 0 0 0 0 0"),
    ("cd", 1.0, "0 0 0 0 0 0 1 0"), ("eV", EV, "1 2 -2 0 0 0 0 0"), ("ft", 0.3048, "0 1 0 0 0 0 0 0"),
    ("hp", 745.6998715822702, "1 2 -3 0 0 0 0 0"), ("hr", 3600.0, "0 0 1 0 0 0 0 0"),
    ("kg", 1.0, "1 0 0 0 0 0 0 0"), ("mi", 1609.344, "0 1 0 0 0 0 0 0"), ("yd", 0.9144, "0 1 0 0 0 0 0 0"),
    ("yr", 31557600.0, "0 0 1 0 0 0 0 0"), ("\u03a9", 1.0, "1 2 -3 -2 0 0 0 0"),
    ("Cal", 4184.0, "1 2 -2 0 0 0 0 0"), ("VAr", 1.0, "1 2 -3 0 0 0 0 0"),
    ("atm", 101325.0, "1 -1 -2 0 0 0 0 0"), ("bar", 100000.0, "1 -1 -2 0 0 0 0 0"),
    ("cal", 4.184, "1 2 -2 0 0 0 0 0"), ("day", 86400.0, "0 0 1 0 0 0 0 0"),
    ("mho", 1.0, "-1 -2 3 2 0 0 0 0"), ("min", 60.0, "0 0 1 0 0 0 0 0"), ("mol", 1.0, "0 0 0 0 0 1 0 0"),
    ("mph", 0.44704, "0 1 -1 0 0 0 0 0"), ("ohm", 1.0, "1 2 -3 -2 0 0 0 0"), ("rad", 1.0, "0 0 0 0 0 0 0 1"),
    ("rpm", 0.10471975511965977, "0 0 -1 0 0 0 0 1"), ("var", 1.0, "1 2 -3 0 0 0 0 0"),
    ("mmHg", 133.322387415, "1 -1 -2 0 0 0 0 0"),
]:
    ok.append((sym, row(r), scale, 0.0))

# The 63 kinds' unit texts.
for text, r in [
    ("m/s^2", "0 1 -2 0 0 0 0 0"), ("mol", "0 0 0 0 0 1 0 0"), ("rad", "0 0 0 0 0 0 0 1"),
    ("rad/s^2", "0 0 -2 0 0 0 0 1"), ("rad/s", "0 0 -1 0 0 0 0 1"), ("kg*m^2/s", "1 2 -1 0 0 0 0 0"),
    ("m^2", "0 2 0 0 0 0 0 0"), ("F", "-1 -2 4 2 0 0 0 0"), ("F/m^2", "-1 -4 4 2 0 0 0 0"),
    ("m^2/(V*s)", "-1 0 2 1 0 0 0 0"), ("C", "0 0 1 1 0 0 0 0"), ("S", "-1 -2 3 2 0 0 0 0"),
    ("N*m^2/C^2", "1 3 -4 -2 0 0 0 0"), ("A", "0 0 0 1 0 0 0 0"), ("A/m^2", "0 -2 0 1 0 0 0 0"),
    ("kg/m^3", "1 -3 0 0 0 0 0 0"), ("m^2/s", "0 2 -1 0 0 0 0 0"), ("1", "0 0 0 0 0 0 0 0"),
    ("N/C", "1 1 -3 -1 0 0 0 0"), ("1/(ohm*m)", "-1 -3 3 2 0 0 0 0"), ("J", "1 2 -2 0 0 0 0 0"),
    ("1/K", "0 0 0 0 -1 0 0 0"), ("m^3/s", "0 3 -1 0 0 0 0 0"), ("N", "1 1 -2 0 0 0 0 0"),
    ("Hz", "0 0 -1 0 0 0 0 0"), ("J/(mol*K)", "1 2 -2 0 -1 -1 0 0"), ("N*m^2/kg^2", "-1 3 -2 0 0 0 0 0"),
    ("N*s", "1 1 -1 0 0 0 0 0"), ("H", "1 2 -2 -2 0 0 0 0"), ("W/m^2", "1 0 -3 0 0 0 0 0"),
    ("1/V", "-1 -2 3 1 0 0 0 0"), ("J/kg", "0 2 -2 0 0 0 0 0"), ("m", "0 1 0 0 0 0 0 0"),
    ("T", "1 0 -2 -1 0 0 0 0"), ("Wb", "1 2 -2 -1 0 0 0 0"), ("kg", "1 0 0 0 0 0 0 0"),
    ("kg*m^2", "1 2 0 0 0 0 0 0"), ("kg*m/s", "1 1 -1 0 0 0 0 0"), ("1/m^3", "0 -3 0 0 0 0 0 0"),
    ("T*m/A", "1 1 -2 -2 0 0 0 0"), ("C^2/(N*m^2)", "-1 -3 4 2 0 0 0 0"), ("J*s", "1 2 -1 0 0 0 0 0"),
    ("W", "1 2 -3 0 0 0 0 0"), ("Pa", "1 -1 -2 0 0 0 0 0"), ("ohm", "1 2 -3 -2 0 0 0 0"),
    ("ohm*m", "1 3 -3 -2 0 0 0 0"), ("J/(kg*K)", "0 2 -2 0 -1 0 0 0"), ("m/s", "0 1 -1 0 0 0 0 0"),
    ("N/m", "1 0 -2 0 0 0 0 0"), ("K", "0 0 0 0 1 0 0 0"), ("K/W", "-1 -2 3 0 1 0 0 0"),
    ("s", "0 0 1 0 0 0 0 0"), ("N*m", "1 2 -2 0 0 0 0 0"), ("A/V^2", "-2 -4 6 3 0 0 0 0"),
    ("1/m", "0 -1 0 0 0 0 0 0"), ("V", "1 2 -3 -1 0 0 0 0"), ("V/s", "1 2 -4 -1 0 0 0 0"),
    ("m^3", "0 3 0 0 0 0 0 0"),
]:
    ok.append((text, row(r), 1.0, 0.0))

ok += [
    # Prefixes: every one, before the base units they may precede.
    ("GHz", "T-1", 1e9 * 1.0, 0.0), ("MW", WATT, 1e6 * 1.0, 0.0), ("kohm", OHM, 1e3 * 1.0, 0.0),
    ("k\u03a9", OHM, 1e3 * 1.0, 0.0), ("M\u03a9", OHM, 1e6 * 1.0, 0.0), ("m\u03a9", OHM, 1e-3 * 1.0, 0.0),
    ("cm", "L1", 1e-2 * 1.0, 0.0), ("mm", "L1", 1e-3 * 1.0, 0.0), ("Mm", "L1", 1e6 * 1.0, 0.0),
    ("ms", "T1", 1e-3 * 1.0, 0.0), ("uF", FARAD, 1e-6 * 1.0, 0.0), ("\u00b5F", FARAD, 1e-6 * 1.0, 0.0),
    ("\u03bcF", FARAD, 1e-6 * 1.0, 0.0), ("nF", FARAD, 1e-9 * 1.0, 0.0), ("pF", FARAD, 1e-12 * 1.0, 0.0),
    ("fs", "T1", 1e-15 * 1.0, 0.0), ("mL", "L3", 1e-3 * 0.001, 0.0), ("kWh", JOULE, 1e3 * 3600.0, 0.0),
    ("keV", JOULE, 1e3 * EV, 0.0), ("kcal", JOULE, 1e3 * 4.184, 0.0), ("kg", "M1", 1.0, 0.0),
    ("mg", "M1", 1e-3 * 0.001, 0.0), ("kbar", PASCAL, 1e3 * 100000.0, 0.0), ("mmol", "N1", 1e-3 * 1.0, 0.0),
    ("mrad", "A1", 1e-3 * 1.0, 0.0), ("kVAr", WATT, 1e3 * 1.0, 0.0), ("kvar", WATT, 1e3 * 1.0, 0.0),
    ("MVA", WATT, 1e6 * 1.0, 0.0), ("uWb", "M1 L2 T-2 I-1", 1e-6 * 1.0, 0.0), ("kPa", PASCAL, 1e3 * 1.0, 0.0),
    ("nH", "M1 L2 T-2 I-2", 1e-9 * 1.0, 0.0), ("mS", "M-1 L-2 T3 I2", 1e-3 * 1.0, 0.0),
    ("kK", "Th1", 1e3 * 1.0, 0.0), ("mA", "I1", 1e-3 * 1.0, 0.0), ("pC", "T1 I1", 1e-12 * 1.0, 0.0),
    ("mT", "M1 T-2 I-1", 1e-3 * 1.0, 0.0), ("kN", "M1 L1 T-2", 1e3 * 1.0, 0.0), ("kJ", JOULE, 1e3 * 1.0, 0.0),
    ("mV", "M1 L2 T-3 I-1", 1e-3 * 1.0, 0.0),
    # The five extra words.
    ("\u00b0", "A1", DEG, 0.0), ("deg", "A1", DEG, 0.0), ("rev", "A1", 6.283185307179586, 0.0),
    ("degC", "Th1", 1.0, 273.15), ("\u00b0C", "Th1", 1.0, 273.15), ("(degC)", "Th1", 1.0, 273.15),
    ("((\u00b0C))", "Th1", 1.0, 273.15), ("  degC ", "Th1", 1.0, 273.15),
    # Powers, written every way.
    ("m\u00b2", "L2", math.pow(1.0, 2 / 1), 0.0), ("m**2", "L2", 1.0, 0.0), ("m\u00b3", "L3", 1.0, 0.0),
    ("cm^3", "L3", math.pow(0.01, 3 / 1), 0.0), ("cm\u00b3", "L3", math.pow(0.01, 3 / 1), 0.0),
    ("s^-1", "T-1", math.pow(1.0, -1 / 1), 0.0), ("s^\u22121", "T-1", 1.0, 0.0),
    ("m^(1/2)", "L1/2", 1.0, 0.0), ("m^( -1 / 2 )", "L-1/2", 1.0, 0.0), ("Hz^0.5", "T-1/2", 1.0, 0.0),
    ("km^(1/2)", "L1/2", math.pow(1e3, 1 / 2), 0.0), ("ms^-2", "T-2", math.pow(1e-3, -2 / 1), 0.0),
    ("mm^2.5", "L5/2", math.pow(1e-3, 5 / 2), 0.0), ("m^0", "", math.pow(1.0, 0 / 1), 0.0),
    ("h^2", "T2", math.pow(3600.0, 2 / 1), 0.0), ("min^-1", "T-1", math.pow(60.0, -1 / 1), 0.0),
    ("(m/s)^2", "L2 T-2", math.pow(1.0 / 1.0, 2 / 1), 0.0), ("(km/h)^2", "L2 T-2", math.pow(1e3 / 3600.0, 2 / 1), 0.0),
    ("1^2", "", 1.0, 0.0), ("%^2", "", math.pow(0.01, 2 / 1), 0.0), ("m^(4/6)", "L2/3", math.pow(1.0, 4 / 6), 0.0),
    ("m^(-0/5)", "", 1.0, 0.0), ("m^2.50", "L5/2", 1.0, 0.0),
    # Products and quotients, strictly left to right.
    ("kg*m/s^2", "M1 L1 T-2", 1.0 * 1.0 / 1.0, 0.0), ("kg\u00b7m/s\u00b2", "M1 L1 T-2", 1.0, 0.0),
    ("kg\u22c5m/s^2", "M1 L1 T-2", 1.0, 0.0), ("N\u00b7m", JOULE, 1.0, 0.0),
    ("J/kg/K", "L2 T-2 Th-1", 1.0, 0.0), ("W/m*K", "M1 L1 T-3 Th1", 1.0 / 1.0 * 1.0, 0.0),
    ("W/(m*K)", "M1 L1 T-3 Th-1", 1.0, 0.0), ("km/h", "L1 T-1", 1e3 / 3600.0, 0.0),
    ("mi/h", "L1 T-1", 1609.344 / 3600.0, 0.0), ("g/cm^3", "M1 L-3", 0.001 / math.pow(0.01, 3 / 1), 0.0),
    ("mA*h", "I1 T1", 1e-3 * 3600.0, 0.0), ("kN*m", JOULE, 1e3 * 1.0, 0.0), ("1/s", "T-1", 1.0 / 1.0, 0.0),
    ("1 / s", "T-1", 1.0, 0.0), (" kg * m ", "M1 L1", 1.0, 0.0), ("\u00a0m\u3000", "L1", 1.0, 0.0),
    ("uV/ms", "M1 L2 T-4 I-1", 1e-6 / 1e-3, 0.0), ("ft/min", "L1 T-1", 0.3048 / 60.0, 0.0),
    ("%/K", "Th-1", 0.01 / 1.0, 0.0), ("rpm*min", "A1", 0.10471975511965977 * 60.0, 0.0),
    ("kW*h/yr", "M1 L2 T-3", 1e3 * 3600.0 / 31557600.0, 0.0), ("nF*k\u03a9", "T1", 1e-9 * 1e3, 0.0),
    ("((m))", "L1", 1.0, 0.0), ("1\u00b2", "", 1.0, 0.0), ("m/(s*(s))", "L1 T-2", 1.0, 0.0),
    # Long exponents that still fit.
    ("m^(9223372036854775807)", "L9223372036854775807", 1.0, 0.0),
    ("m^(1/9223372036854775807)", "L1/9223372036854775807", 1.0, 0.0),
    ("m^(-9223372036854775806/9223372036854775807)", "L-9223372036854775806/9223372036854775807", 1.0, 0.0),
    ("m^(1/3037000499)*m^(1/3037000499)", "L2/3037000499", 1.0, 0.0),
    # The denominator 3037000500 * 3037000499 is just below 2^63: exact, so it reads.
    ("m^(1/3037000500)*m^(1/3037000499)", "L" + str(Fraction(1, 3037000500) + Fraction(1, 3037000499)), 1.0, 0.0),
]

# The limit counts the characters of the normalised text: 'm\u00b2' counts as 3.
long60 = "kg*m/s^2" + "*m/m" * 13
assert len(long60) == 60
ok.append((long60, "M1 L1 T-2", 1.0, 0.0))
ok.append(("  " + long60 + "\u3000 ", "M1 L1 T-2", 1.0, 0.0))  # trimmed before counting
long61 = long60 + "m"
sq60 = "mm" + "*m" * 27 + "*m\u00b2"
assert len(sq60) == 59 and len(sq60.replace("\u00b2", "^2")) == 60
ok.append((sq60, "L30", 1e-3, 0.0))
sq61 = "m" + "*m" * 28 + "*m\u00b2"
assert len(sq61) == 60 and len(sq61.replace("\u00b2", "^2")) == 61

NOT = "not a unit: "
UNK = "unknown unit: "
bad += [
    ("", "empty or oversized unit"), ("   ", "empty or oversized unit"), ("\u3000\u00a0", "empty or oversized unit"),
    (long61, "empty or oversized unit"), (sq61, "empty or oversized unit"),
    ("m" + "\u00b2" * 30, "empty or oversized unit"),
    ("N m", NOT + "N m"), ("kg m/s^2", NOT + "kg m/s^2"), ("10/s", NOT + "10/s"), ("1m", NOT + "1m"),
    ("m2", NOT + "m2"), ("N-m", NOT + "N-m"), ("m)", NOT + "m)"), ("()", NOT + "()"), ("/s", NOT + "/s"),
    ("m/", NOT + "m/"), ("m*", NOT + "m*"), ("*m", NOT + "*m"), ("^2", NOT + "^2"), ("m^(0.5)", NOT + "m^(0.5)"),
    ("m^ 2", NOT + "m^ 2"), ("m^+2", NOT + "m^+2"), ("m^2^3", NOT + "m^2^3"), ("m^", NOT + "m^"),
    ("m^-", NOT + "m^-"), ("m^2.", NOT + "m^2."), ("m^(1/)", NOT + "m^(1/)"), ("m^(1/2", NOT + "m^(1/2"),
    ("m^(1/0)", NOT + "m^(1/0)"), ("m^(- 1)", NOT + "m^(- 1)"), ("1.5", NOT + "1.5"), ("1_m", NOT + "1_m"),
    ("12", NOT + "12"), ("m,s", NOT + "m,s"), ("[m]", NOT + "[m]"), ("m+s", NOT + "m+s"),
    (" N m ", NOT + " N m "), ("m\u00b2 s", NOT + "m\u00b2 s"), ("m^99999999999999999999", NOT + "m^99999999999999999999"),
    ("m^0.1234567890123456789", NOT + "m^0.1234567890123456789"),
    # Exponent arithmetic past 64 bits.
    ("m^(-9223372036854775808)", NOT + "m^(-9223372036854775808)"),
    ("m^(1/3037000500)*m^(1/3037000501)", NOT + "m^(1/3037000500)*m^(1/3037000501)"),
    ("m^(-9223372036854775807)/m^2", NOT + "m^(-9223372036854775807)/m^2"),
    ("m^(9223372036854775807)*m", NOT + "m^(9223372036854775807)*m"),
    ("1/m^(-9223372036854775808)", NOT + "1/m^(-9223372036854775808)"),
    ("m^9223372036854775807*m^9223372036854775807", NOT + "m^9223372036854775807*m^9223372036854775807"),
    ("(m^(1/3037000500))^(1/3037000500)", NOT + "(m^(1/3037000500))^(1/3037000500)"),
    ("(m^(1/2))^(1/9223372036854775807)", NOT + "(m^(1/2))^(1/9223372036854775807)"),
    ("(m", "unbalanced parenthesis"), ("(m*s", "unbalanced parenthesis"), ("((m)", "unbalanced parenthesis"),
    ("(m s)", "unbalanced parenthesis"),
    ("kNm", UNK + "kNm"), ("kCal", UNK + "kCal"), ("furlong", UNK + "furlong"), ("\u00b0F", UNK + "\u00b0F"),
    ("dB", UNK + "dB"), ("krpm", UNK + "krpm"), ("kh", UNK + "kh"), ("Ohm", UNK + "Ohm"), ("sec", UNK + "sec"),
    ("hrs", UNK + "hrs"), ("Tm", UNK + "Tm"), ("dm", UNK + "dm"), ("kkg", UNK + "kkg"), ("kdeg", UNK + "kdeg"),
    ("kdegC", UNK + "kdegC"), ("mmm", UNK + "mmm"), ("k", UNK + "k"), ("\u00b5", UNK + "\u00b5"),
    ("m*x", UNK + "x"), ("m**x", NOT + "m**x"), ("\u03bc", UNK + "\u03bc"), ("k%", UNK + "k"), ("m^(1/-2)", NOT + "m^(1/-2)"),
    ("degC*m", "an offset unit cannot be combined with another unit"),
    ("m/degC", "an offset unit cannot be combined with another unit"),
    ("(degC)*1", "an offset unit cannot be combined with another unit"),
    ("degC/degC", "an offset unit cannot be combined with another unit"),
    ("\u00b0C\u00b7s", "an offset unit cannot be combined with another unit"),
    ("(degC)^2", "an offset unit cannot be raised to a power"),
    ("degC^1", "an offset unit cannot be raised to a power"),
    ("\u00b0C\u00b2", "an offset unit cannot be raised to a power"),
    ("((degC))^(1/2)", "an offset unit cannot be raised to a power"),
    ("m*degC^2", "an offset unit cannot be raised to a power"),
    ("degC^x", NOT + "degC^x"), ("degC*", NOT + "degC*"), ("degC**", NOT + "degC**"),
]


def fmt_scale(x):
    return repr(float(x))


here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "units_cases.txt"), "w", encoding="utf-8") as f:
    f.write("# Generated by gen_units.py. text<TAB>M L T I Th N J A<TAB>scale<TAB>offset, or text<TAB>!<TAB>message\n")
    for text, d, scale, offset in ok:
        assert "\t" not in text and "\n" not in text
        f.write(f"{text}\t{dims(d)}\t{fmt_scale(scale)}\t{fmt_scale(offset)}\n")
    for text, msg in bad:
        f.write(f"{text}\t!\t{msg}\n")
