#!/usr/bin/env python3
"""Writes seeds/NAME.txt for each fuzz target from the test tables, dict/compute.dict from the
shipped pack, and the dictionaries of the runtime's names and of written numbers. A seed file
holds one seed a line, escaped as unpack-seeds reads it (\\\\, \\n, \\r and \\xHH); a tab
inside a seed stays a tab, since the targets read tab-separated fields.

Run: python3 gen_seeds.py (from anywhere); re-run it when the tables change.
"""
import json
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
ENGINE_DATA = os.path.join(ROOT, "engine", "tests", "data")
MODEL_DATA = os.path.join(ROOT, "electronics-engineering", "tests", "data")
PACK = os.path.join(ROOT, "electronics-engineering", "data", "pack")


def escape(seed):
    out = []
    for b in seed.encode("utf-8", "surrogateescape"):
        if b == 0x5C:
            out.append("\\\\")
        elif b == 0x0A:
            out.append("\\n")
        elif b == 0x0D:
            out.append("\\r")
        elif b == 0x09 or 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\x%02x" % b)
    return "".join(out)


def unescape_table(text):
    """Undoes the escapes of the engine's tab tables: \\\\ \\t \\n \\r and \\xHH (one byte)."""
    out = bytearray()
    i = 0
    raw = text.encode("utf-8")
    while i < len(raw):
        c = raw[i]
        if c != 0x5C or i + 1 == len(raw):
            out.append(c)
            i += 1
            continue
        e = chr(raw[i + 1])
        if e == "x":
            out.append(int(raw[i + 2:i + 4], 16))
            i += 4
            continue
        out.append({"t": 9, "n": 10, "r": 13}.get(e, ord(e)))
        i += 2
    return out.decode("utf-8", "surrogateescape")


def table_rows(name):
    with open(os.path.join(ENGINE_DATA, name), encoding="utf-8") as f:
        for line in f:
            line = line.rstrip("\n")
            if line and not line.startswith("#"):
                yield line.split("\t")


def jsonl(path):
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.strip():
                yield json.loads(line)


def compute_requests():
    folder = os.path.join(MODEL_DATA, "compute_eval")
    for name in sorted(os.listdir(folder)):
        for case in jsonl(os.path.join(folder, name)):
            yield json.dumps(case["request"], ensure_ascii=False)


def rt_eval_inputs():
    folder = os.path.join(ENGINE_DATA, "rt_eval")
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            for line in f:
                line = line.rstrip("\n")
                if not line.strip() or line.lstrip().startswith("#"):
                    continue
                in_string, i = False, 0
                while i < len(line):
                    c = line[i]
                    if in_string:
                        if c == "\\":
                            i += 1
                        elif c == '"':
                            in_string = False
                    elif c == '"':
                        in_string = True
                    elif line.startswith(" -> ", i):
                        break
                    i += 1
                yield line[:i]


def units_seeds():
    seeds = [row[0] for row in table_rows("units_cases.txt")]
    return seeds + ["3 kV", "10uF", " 2.2e3ohm ", "25 degC", "1e-400 m", "-.5 kΩ·m²/s^2", "3 furlongs"]


def json_seeds():
    seeds = [unescape_table(row[0]) for row in table_rows("json_roundtrip.txt")]
    seeds += [unescape_table(row[0]) for row in table_rows("json_error_positions.txt")]
    seeds += [row[0] for row in table_rows("json_numbers.txt")]
    return seeds + list(compute_requests())[:20] + ["[1e400,1-123]", '{"a":[{"b":null}],"c":"\\udc00"}']


def json_payload(v):
    """A coerce case payload as JSON text: {"#": text} is a number written as text."""
    if isinstance(v, dict):
        if list(v) == ["#"]:
            return v["#"]
        return "{" + ",".join(json.dumps(k, ensure_ascii=False) + ":" + json_payload(x) for k, x in v.items()) + "}"
    if isinstance(v, list):
        return "[" + ",".join(json_payload(x) for x in v) + "]"
    return json.dumps(v, ensure_ascii=False)


def coerce_seeds():
    seeds = []
    for case in jsonl(os.path.join(ENGINE_DATA, "coerce_cases.jsonl")):
        if case["op"] != "coerce_input":
            continue
        spec = case["spec"]
        ty = spec["type"]
        if "min_length" in spec or "max_length" in spec:
            ty += ":%s:%s" % (spec.get("min_length", ""), spec.get("max_length", ""))
        kind, payload = case["input"]
        text = json_payload(payload) if kind == "j" else str(payload)
        seeds.append("%s\t%s\t%s" % (ty, kind, text))
    return seeds + ["edges\tt\t\udcfde\x00"]


def format_seeds():
    seeds = ["%s\t%s\t%s" % (row[0], row[2], row[1]) for row in table_rows("format_python.txt")]
    return seeds + ["none\t\t", "str\t>10\tab\u00e9", "list\t\t1,2.5,x,[3,y", "tuple\t\t1", "set\t\t1,1,2",
                    "dict\t\ta,b", "function\t\t", "pattern\t\t(a)b", "match\t\ta+", "mpf\t.3f\t0.1", "sym\t\tx", "poly\t\t1,-2,3",
                    "int\t,\t" + "9" * 40, "frac\t.5f\t-1/3"]


def rt_eval_seeds():
    # Lines that build texts or lists of millions of items, take a derivative that doubles at
    # each order many times over, or expand a power of a four-term sum to its limit take
    # seconds under the sanitizers and would eat the bounded run; the fuzzer still reaches
    # those sizes on its own.
    heavy = re.compile(r"(?<![\d.])\d{6,8}(?![\d.])|\"x\^x\"\) x \d{2}|\(add z t\)\) \d{2}\)|\(sym \"t\"\)\)\) \d{2}\)")
    return [line for line in rt_eval_inputs() if not heavy.search(line)]


def expr_seeds():
    seeds = []
    for name in ("expr_eval.txt", "expr_analysis.txt"):
        seeds += ["%s\t%s" % (row[0], row[1]) for row in table_rows(name)]
    return seeds


def regex_seeds():
    seeds = []
    for case in jsonl(os.path.join(ENGINE_DATA, "regex_cases.jsonl")):
        op, pattern, flags = case[0], case[1], case[2]
        if op == "search":
            subject, repl, pos = case[4], "", case[5]
        elif op == "split":
            subject, repl, pos = case[3], "", case[4]
        elif op == "sub":
            subject, repl, pos = case[4], case[3], 0
        else:
            subject, repl, pos = case[3], "", 0
        seeds.append("%s\t%d\t%s\t%s\t%d" % (pattern, flags, subject, repl, pos))
    return seeds


def compute_seeds():
    return list(compute_requests()) + [
        '{"pad": 1e400, "key": "elx_555_astable", "inputs": {"RA": 1-123, "RB": "10000 ohm", "C": "10 uF"}}',
        '{"key": "elx_555_monostable", "inputs": [["R", "100000 ohm"], ["C", 1e-5]]}',
    ]


def free_text_questions():
    """The questions in an engineer's words and the questions of the ask-eval tables."""
    questions = []
    with open(os.path.join(MODEL_DATA, "ask_free_text.txt"), encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                questions.append(line.rstrip("\n").split("|", 3)[3].strip())
    for name in ("ask_eval.txt", "ask_relations_eval.txt", "ask_trace_eval.txt"):
        with open(os.path.join(MODEL_DATA, name), encoding="utf-8") as f:
            questions.extend(line[len("ask: "):].rstrip("\n") for line in f if line.startswith("ask: "))
    with open(os.path.join(MODEL_DATA, "ask_numbers.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(("alike: ", "unplaced: ", "reads: ")):
                fields = line.rstrip("\n").split(": ", 1)[1].split(" | ")
                if line.startswith("alike: "):
                    questions.extend(fields)
                else:
                    questions.append(fields[2] if line.startswith("unplaced: ") else fields[0])
    return questions


def ask_seeds():
    """The pack's documented questions, questions in free text, and queries as they are typed."""
    questions = []

    def walk(x):
        if isinstance(x, dict):
            for k, v in x.items():
                if k == "questions" and isinstance(v, list):
                    questions.extend(q for q in v if isinstance(q, str))
                else:
                    walk(v)
        elif isinstance(x, list):
            for v in x:
                walk(v)

    for name in sorted(os.listdir(PACK)):
        if name.endswith(".json"):
            with open(os.path.join(PACK, name), encoding="utf-8") as f:
                walk(json.load(f))
    return questions + free_text_questions() + ["555 astab", "what is the frequency of a 555 astable with RA=1k RB=10k C=10uF?", "",
                        "ohms law V=5 V, R=\u2126", "f = ?"]


def compute_dict():
    """The pack's capability keys, input symbols and units, as libFuzzer dictionary entries."""
    words = set()
    for name in os.listdir(PACK):
        if not name.endswith(".json"):
            continue
        with open(os.path.join(PACK, name), encoding="utf-8") as f:
            text = f.read()
        words.update(re.findall(r'"key":\s*"([^"]+)"', text))
        words.update(re.findall(r'"symbol":\s*"([^"]+)"', text))
        words.update(re.findall(r'"unit":\s*"([^"]+)"', text))
        words.update(re.findall(r'"choices":\s*\[([^\]]*)\]', text))
    entries = set()
    for w in words:
        for part in re.findall(r'"([^"]*)"', w) or [w]:
            entries.add('"%s"' % part)
    entries.update(['{"key": ', '"inputs": {', '"target": null', "1e400", "-0", "\\u00b5"])
    return sorted(dict_entry(e) for e in entries)


def ask_dict():
    """The marks and words of numbers as engineers write them, which the question reader reads."""
    words = ["^", "10^", "10^-", "10^(", " x 10^", "*10^", "\u00d7", "\u00b7", "\u22c5", "\u2212", "\u2013",
             "\u00b2", "\u00b3", "\u00b9", "\u2070", "\u2074", "\u207b", "\u207a", "\u2082", "\u2088",
             "\u2081\u2086", "0x", "0b", "0o", "h", "b", "e", "E", " 000", ",000", "= -", "= - ", "minus ",
             "negative ", "plus ", "binary ", "hex ", "octal ", "in binary", "k", " dB", "dBm", "peak-to-peak",
             "p-p", "pp", " rms", "Vpp", "/", "(", ")", "Exercise 12: ", "Homework 7 - ", "Part (b) 2: ", "3rd",
             " r.m.s.", " (rms)", " eff", " effective", " AC rms", " root mean square", "Veff", " p.p.", " pk to pk",
             " pkpk", " pk2pk", " p/p", " 0-pk", " AC", " avg", " mV/V", " V/mV", " kV/V", " ppm", " \u2030", " %",
             " base 2", " base-2", " base two", " (base 2)", " in base 2", " radix 8", "1010 1010b", "_", "8'b", "8'h",
             " \u00b0C/W", " per ", "Problem 3 ", "Ex. 7.3 ", "#4 ", "[3] ", "1) ", " (page 12)", " in 2023",
             " for ", "5-V ", "8bit", "; ", "3 100 ", "Q.3 ", "volts", "kilohms"]
    return sorted(dict_entry(w) for w in words)


def source_names(path, pattern):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return re.findall(pattern, f.read())


def dict_entry(word):
    """A libFuzzer dictionary line: the word in double quotes, escaped as libFuzzer reads it."""
    out = []
    for b in word.encode("utf-8"):
        if b in (0x22, 0x5C):
            out.append("\\" + chr(b))
        elif 0x20 <= b < 0x7F:
            out.append(chr(b))
        else:
            out.append("\\x%02X" % b)
    return '"' + "".join(out) + '"'


def rt_eval_dict():
    """rt-eval's heads, the runtime's method and math names, and the tokens of a line."""
    words = set(source_names("engine/tests/rt_eval/rt_eval.cpp", r'\{"([a-z_]+)", \d'))
    for path in ("engine/src/py/str_methods.cpp", "engine/src/py/container_methods.cpp", "engine/src/pyre/match.cpp"):
        words.update('"%s"' % n for n in source_names(path, r'\{"([a-z_]+)", [a-zA-Z_:]+\}'))
    words.update('"%s"' % n for n in source_names("engine/src/pymath/math.cpp", r'\{"([a-z_0-9]+)",'))
    words.update(["(", ")", "(list ", "(tuple ", "(dict ", "(set ", "(method ", "(let ", "(format ", "(re_compile ",
                  "None", "True", "False", "inf", "nan", "-0.0", "9223372036854775808", "1e308", '"',
                  "\\\\", '\\"', "\\u00e9", "\\U0001F600", "\u00e9", "\U0001F600"])
    return sorted(dict_entry(w) for w in words)


def write_lines(path, header, lines):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(header + "\n")
        for line in lines:
            f.write(line + "\n")


def main():
    targets = {
        "units": units_seeds(), "json": json_seeds(), "coerce": coerce_seeds(), "format": format_seeds(),
        "rt_eval": rt_eval_seeds(), "compute": compute_seeds(), "expr": expr_seeds(), "regex": regex_seeds(),
        "ask": ask_seeds(),
    }
    for name, seeds in targets.items():
        unique = list(dict.fromkeys(seeds))
        write_lines(os.path.join(HERE, "seeds", name + ".txt"), "# Generated by gen_seeds.py from the test tables.",
                    (escape(s) for s in unique))
    write_lines(os.path.join(HERE, "dict", "compute.dict"), "# Generated by gen_seeds.py from the shipped pack.",
                compute_dict())
    write_lines(os.path.join(HERE, "dict", "rt_eval.dict"), "# Generated by gen_seeds.py from the runtime's tables.",
                rt_eval_dict())
    write_lines(os.path.join(HERE, "dict", "ask.dict"), "# Generated by gen_seeds.py: how numbers are written.",
                ask_dict())


if __name__ == "__main__":
    main()
