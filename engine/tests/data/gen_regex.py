#!/usr/bin/env python3
"""Writes regex_cases.jsonl: regular-expression cases with python3's re results.

One JSON array per line:
  ["search", pattern, flags, mode, subject, pos, null | [[start, end], [group texts or null], [[start, end] per group]]]
  ["split", pattern, flags, subject, maxsplit, [texts or null]]
  ["sub", pattern, flags, template, subject, result]
  ["method", pattern, flags, subject, name, [args], result | {"error": "Index"}]
Spans count characters. Run: python3 gen_regex.py > regex_cases.jsonl
"""
import json
import warnings
import re

SEARCH = [
    ("b", 0, "search", "abcabc", 0),
    # With MULTILINE, ^ also matches after a newline that ends the text.
    ("^$", re.M, "search", "a\n", 0),
    ("b", 0, "search", "abcabc", 3),
    ("b", 0, "search", "abcabc", -5),
    ("b", 0, "search", "abcabc", 99),
    ("", 0, "search", "abc", 99),
    ("é+", 0, "search", "aéébé", 0),
    ("é+", 0, "search", "aéébé", 2),
    ("é+", 0, "search", "aéébé", 3),
    ("x", 0, "search", "éx", 0),
    ("b", 0, "match", "abcb", 1),
    ("b", 0, "match", "abcb", 2),
    ("b", 0, "match", "abcb", 0),
    ("ñ.", 0, "match", "añbñc", 3),
    ("b+", 0, "fullmatch", "abbb", 1),
    ("b", 0, "fullmatch", "abbb", 1),
    ("c|cd", 0, "fullmatch", "äcd", 1),
    ("a|ab", 0, "fullmatch", "ab", 0),
    ("ab", 0, "fullmatch", "ab\n", 0),
    ("^b", 0, "search", "ab", 1),
    ("^b", 0, "match", "ab", 1),
    ("(?<=a)b", 0, "match", "ab", 1),
    (r"\bb", 0, "match", "ab", 1),
    ("ab$", 0, "search", "ab\n", 0),
    ("ab$", 0, "search", "ab\nab", 0),
    ("ab$", 0, "fullmatch", "ab\n", 0),
    (r"ab\Z", 0, "search", "ab\n", 0),
    ("(a)|(b)", 0, "search", "xb", 0),
    (r"(?P<x>\d+)-(?P<y>\d+)?", 0, "search", "v12-", 0),
    ("^b$", 8, "search", "a\nb\nc", 0),
    ("^b$", 0, "search", "a\nb\nc", 0),
    ("É", 2, "search", "xé", 0),
    ("a.b", 0, "search", "a\nb", 0),
    ("a.b", 16, "search", "a\nb", 0),
    ("a b # comment", 64, "fullmatch", "ab", 0),
    ("a b # comment", 64, "match", "xab", 1),
    (r"\d+", 0, "search", "x٣4", 0),
    (r"\w+", 0, "search", " straße ", 0),
    ("a{b}", 0, "search", "xa{b}", 0),
    ("a{,2}", 0, "fullmatch", "aa", 0),
    ("a{,2}", 0, "fullmatch", "aaa", 0),
    ("x{2,}", 0, "search", "xxxx", 0),
    ("x{2,3}", 0, "search", "xxxx", 0),
    ("a{ 2}", 0, "search", "a{ 2}", 0),
    ("[]a]+", 0, "search", "b]a]", 0),
    ("[^]a]+", 0, "search", "]abc", 0),
    ("[[]", 0, "search", "a[", 0),
    (r"[a\]b]+", 0, "search", "x]ab", 0),
    ("[$]", 0, "search", "a$", 0),
    ("x*", 0, "search", "abc", 0),
    (r"(\w)\1", 0, "search", "abccd", 0),
]

SPLIT = [
    (",", 0, "a,b,,c", 0),
    ("^", re.M, "a\nb\n", 0),
    ("(,)", 0, "a,b,c", 0),
    ("(,)|(;)", 0, "a,b;c", 0),
    (",", 0, "a,b,c,d", 1),
    (",", 0, "a,b,c,d", 2),
    ("x*", 0, "axbc", 0),
    (r"\b", 0, "ab cd", 0),
    ("", 0, "abc", 0),
    ("(?=b)", 0, "abab", 0),
    ("é", 0, "aébéc", 0),
    (r"\s*", 0, "a b  c", 0),
    ("z", 0, "abc", 0),
    ("x*", 0, "", 0),
    (r"(\d)?,", 0, "a1,b,c", 0),
    ("(?i)B", 0, "abAB", 0),
    ("x*", 0, "éxñ", 0),
]

SUB = [
    ("(a)(b)?", 0, r"[\1|\2]", "abac"),
    ("^", re.M, ">", "a\nb\n"),
    (r"(?P<w>\w+)", 0, r"<\g<w>>", "hi yé"),
    ("b", 0, r"\g<0>\g<0>", "abc"),
    ("x*", 0, "-", "abxd"),
    ("", 0, "-", "abc"),
    ("(a)", 0, r"\g<1>\\\n\t\.", "a"),
    ("a", 0, "x", "bbb"),
    ("(a)|(b)", 0, r"[\1\2]", "ab"),
    ("x*", 0, "-", ""),
    (r"\s+", 0, " ", "a \t b\n\nc"),
    ("é", 0, "e", "éaé"),
    ("(.)(.)(.)(.)(.)(.)(.)(.)(.)(.)(.)", 0, r"\11\10\1", "abcdefghijkz"),
    ("b", 0, r"\a\f\v\r", "b"),
    ("b", 0, r"\é\-", "b"),
    (r"\b", 0, "|", "ab cd"),
    ("", 0, "-", "éñ"),
    ("ñ?", 0, "-", "aññb"),
]

METHOD_PATTERN = r"(a)(b)?(?P<c>c)"
METHODS = [
    ("group", []),
    ("group", [0]),
    ("group", [1]),
    ("group", [2]),
    ("group", ["c"]),
    ("group", [1, 3]),
    ("group", [3, "c"]),
    ("group", ["zz"]),
    ("group", [99]),
    ("group", [-1]),
    ("group", [1, 99]),
    ("groups", []),
    ("groups", ["d"]),
    ("start", []),
    ("start", [1]),
    ("start", [2]),
    ("end", [2]),
    ("end", ["c"]),
    ("span", []),
    ("span", [2]),
    ("span", ["c"]),
    ("span", [7]),
]
METHOD_SUBJECTS = ["zac", "ñéac"]


def groups_of(m):
    return [m.group(g) for g in range(1, m.re.groups + 1)]


def spans_of(m):
    return [list(m.span(g)) for g in range(1, m.re.groups + 1)]


def plain(v):
    if isinstance(v, tuple):
        return [plain(x) for x in v]
    return v


def main():
    warnings.simplefilter("ignore")
    out = []
    for pat, flags, mode, subj, pos in SEARCH:
        p = re.compile(pat, flags)
        m = getattr(p, mode)(subj, pos)
        exp = None if m is None else [list(m.span()), [m.group(0)] + groups_of(m), spans_of(m)]
        out.append(["search", pat, flags, mode, subj, pos, exp])
    for pat, flags, subj, maxsplit in SPLIT:
        out.append(["split", pat, flags, subj, maxsplit, re.compile(pat, flags).split(subj, maxsplit)])
    for pat, flags, tmpl, subj in SUB:
        out.append(["sub", pat, flags, tmpl, subj, re.compile(pat, flags).sub(tmpl, subj)])
    for subj in METHOD_SUBJECTS:
        m = re.compile(METHOD_PATTERN).search(subj)
        for name, args in METHODS:
            try:
                exp = plain(getattr(m, name)(*args))
            except IndexError:
                exp = {"error": "Index"}
            out.append(["method", METHOD_PATTERN, 0, subj, name, args, exp])
    for row in out:
        print(json.dumps(row, ensure_ascii=False))


if __name__ == "__main__":
    main()
