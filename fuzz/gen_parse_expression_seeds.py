#!/usr/bin/env python3
"""Writes seeds/parse_expression.txt for the fuzz target of the expression reader: every text
that the rt-eval tables hand to the reader, one escaped seed a line (\\\\, \\n, \\r, \\xHH)."""
import os
import re

from gen_seeds import escape

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(os.path.dirname(HERE), "engine", "tests", "data", "rt_eval")
# A string literal right after the heads that read typed text.
LITERAL = re.compile(r'\((?:parse_expression|sympy "S") "((?:[^"\\]|\\.)*)"')


def unescape(body):
    """The text of an rt-eval string literal."""
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c != "\\":
            out.append(c)
            i += 1
            continue
        e = body[i + 1]
        width = {"x": 2, "u": 4, "U": 8}.get(e)
        if width:
            out.append(chr(int(body[i + 2:i + 2 + width], 16)))
            i += 2 + width
        else:
            out.append({"n": "\n", "r": "\r", "t": "\t"}.get(e, e))
            i += 2
    return "".join(out)


def main():
    seeds = []
    for name in ["parse_expression.txt", "sympy_call.txt"]:
        with open(os.path.join(TABLES, name), encoding="utf-8") as f:
            for line in f:
                if line.startswith("#"):
                    continue
                for body in LITERAL.findall(line.split(" -> ")[0]):
                    text = unescape(body)
                    if text not in seeds:
                        seeds.append(text)
    os.makedirs(os.path.join(HERE, "seeds"), exist_ok=True)
    with open(os.path.join(HERE, "seeds", "parse_expression.txt"), "w", encoding="utf-8") as f:
        f.write("".join(escape(s) + "\n" for s in seeds))


if __name__ == "__main__":
    main()
