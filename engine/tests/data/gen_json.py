#!/usr/bin/env python3
"""Expected texts for the JSON tables (json_test.cpp), taken from python3's json module.

Line format: fields separated by a tab. Inputs are written with the escapes \\ \\t \\n \\r
and \\xHH (one byte each) so every case stays on one line.
  json_roundtrip.txt: input <TAB> compact text of the value read (numbers keep their text)
  json_error_positions.txt: input <TAB> line:column python reports for the syntax error
  json_numbers.txt: number text <TAB> int64 value or "none" <TAB> repr(float(text))
Run from this directory: python3 gen_json.py
"""
import json
import re


class Raw(str):
    """A number kept as its text."""


def dump(v):
    if isinstance(v, Raw):
        return str(v)
    if isinstance(v, list):
        return "[" + ",".join(dump(x) for x in v) + "]"
    if isinstance(v, dict):
        return "{" + ",".join(json.dumps(k, ensure_ascii=False) + ":" + dump(x) for k, x in v.items()) + "}"
    return json.dumps(v, ensure_ascii=False)


def escape_input(s):
    out = []
    for b in s.encode("utf-8"):
        c = chr(b)
        if c == "\\":
            out.append("\\\\")
        elif c == "\t":
            out.append("\\t")
        elif c == "\n":
            out.append("\\n")
        elif c == "\r":
            out.append("\\r")
        elif 0x20 <= b < 0x7F:
            out.append(c)
        else:
            out.append("\\x%02X" % b)
    return "".join(out)


def read(s):
    return json.loads(s, parse_int=Raw, parse_float=Raw, parse_constant=lambda c: 1 / 0)


many_keys = "{" + ",".join('"k%d":%d' % (i % 30, i) for i in range(45)) + "}"

ROUNDTRIP = [
    "123456789012345678901234567890",
    "-123456789012345678901234567890",
    "[123456789012345678901234567890, 0.100000000000000000000000000001]",
    "9" * 400,
    "[1e400, -1e-400, 1.50, -0, 0.0e0, 1E+2, 2e-7]",
    '{"b": 1, "a": 2, "c": {"z": null, "y": [true, false]}}',
    '{"a": 1, "b": 2, "a": 3}',
    many_keys,
    '"\\u00e9\\n\\t\\"\\\\\\/\\b\\f\\r"',
    '"\\ud83d\\ude00 \\u20ac \\u00b5"',
    '"\\u0000\\u0001\\u001f\\u007f\\u0080"',
    '"Ω = 10 kΩ, µs, €, 😀, 中"',
    '{"Ω": "ω", "\\u00e9": 1}',
    ' \t\r\n[ 1 , 2 ]\r\n ',
    "[[[]], {}, [{}], \"\"]",
    '["1e999", "\\"", 1e999, {"9e999": -9e999}]',
    "true",
    "null",
    '  "x"  ',
]

ERRORS = [
    '{"a": }',
    "[1 2]",
    "1 x",
    "[1] ]",
    "",
    "   ",
    '{\n  "a": 1,\n  "b": ?\n}',
    '["é", "😀", x]',
    '["é",\n "Ω", x]',
    '{"a" 1}',
    "{1:2}",
    '{"a":1,}',
    '"\\x"',
    '"a\tb"',
    "01",
    "[1,]",
    '{"a":1} {"b":2}',
]

NUMBERS = [
    "0", "-0", "7", "-12", "9223372036854775807", "-9223372036854775808",
    "9223372036854775808", "-9223372036854775809", "123456789012345678901234567890",
    "1.0", "1e3", "1.5", "0.1", "2.5e-3", "1E+2", "1e400", "-1e400", "1e-400", "-1e-400",
    "5e-324", "2e-324", "3e-324", "2.2250738585072011e-308", "1.7976931348623157e308",
    "1.7976931348623158e308", "1.8e308", "0e999999", "100000e303",
    "0.000000000000000000000000000000000000000000000000001e-280",
    "9007199254740993", "0.30000000000000004",
    "1" + "0" * 400, "0." + "0" * 400 + "1",
]
INTEGER = re.compile(r"-?(0|[1-9][0-9]*)\Z")


def main():
    with open("json_roundtrip.txt", "w", encoding="utf-8") as f:
        for s in ROUNDTRIP:
            f.write(escape_input(s) + "\t" + dump(read(s)) + "\n")
    with open("json_error_positions.txt", "w", encoding="utf-8") as f:
        for s in ERRORS:
            try:
                read(s)
                raise SystemExit("no error for %r" % s)
            except json.JSONDecodeError as e:
                f.write("%s\t%d:%d\n" % (escape_input(s), e.lineno, e.colno))
    with open("json_numbers.txt", "w", encoding="utf-8") as f:
        for s in NUMBERS:
            i = "none"
            if INTEGER.match(s) and -2**63 <= int(s) < 2**63:
                i = str(int(s))
            f.write("%s\t%s\t%s\n" % (s, i, repr(float(s))))


main()
