#!/usr/bin/env python3
"""Writes ask_engine_questions.txt: the question texts of the engine's reader tables
(engine/tests/ask_*_test.cpp), which the reply snapshot asks of the shipped model.

The engine tests read them against small fixture models; asked of the shipped model they show
how the same spellings read there. Run from this directory after the engine's tables change."""
import re
from pathlib import Path

ENGINE_TESTS = Path(__file__).resolve().parents[3] / "engine" / "tests"
# The tests whose tables hold questions, by file.
TABLES = {
    "ask_readers_test.cpp": ["ProcedureReader", "LeadingLabel", "FreeTextRoute"],
    "ask_reply_test.cpp": ["Ask,"],
    "ask_phrases_test.cpp": ["AskedClause", "AskedOutput"],
    "ask_forms_test.cpp": ["NarrowQuestion", "MatchForm"],
    "ask_words_test.cpp": ["QuestionTokens, TextsCut", "QuestionTokens, NumbersWritten"],
}
LITERAL = re.compile(r'R"(\w*)\((.*?)\)\1"|"((?:[^"\\]|\\.)*)"', re.S)


def unescaped(text):
    def one(m):
        c = m.group(1)
        if c.startswith("u") or c.startswith("U"):
            return chr(int(c[1:], 16))
        return {"n": "\n", "t": "\t"}.get(c, c)
    return re.sub(r"\\(u[0-9a-fA-F]{4}|U[0-9a-fA-F]{8}|.)", one, text)


def is_question(text):
    """A table's question, not its expected reading, token dump or a row's label."""
    if not text or "\n" in text or len(text) > 400 or text[0] in "{[\",":
        return False
    if re.search(r"\bneeds\b.*\bunread\b|\(absent\)", text):
        return False
    if re.match(r"^~?[WNLP] ", text):  # a token dump: "W RA | ~P = | N 10 (10.0)"
        return False
    if re.match(r"^\w+ (text|int|float|json) ", text):  # a form's read value: "A int 15"
        return False
    if re.match(r"^(\w+=\S+\s*)+$", text):  # a reading: "x=1.0 y=2.0"
        return False
    return bool(re.search(r"\d", text)) or " " in text


def main():
    questions = []
    for name, tests in TABLES.items():
        source = re.sub(r"//[^\n]*", "", (ENGINE_TESTS / name).read_text(encoding="utf-8"))
        for body in re.split(r"\nTEST\(", source)[1:]:
            if not any(body.startswith(t) for t in tests):
                continue
            for m in LITERAL.finditer(body):
                text = (m.group(2) if m.group(2) is not None else unescaped(m.group(3))).strip()
                if is_question(text) and text not in questions:
                    questions.append(text)
    header = ("# The question texts of the engine's reader tables (engine/tests/ask_*_test.cpp), asked of the\n"
              "# shipped model by the reply snapshot. Written by gen_ask_engine_questions.py.\n")
    Path(__file__).with_name("ask_engine_questions.txt").write_text(header + "".join(q + "\n" for q in questions),
                                                                    encoding="utf-8")


if __name__ == "__main__":
    main()
