"""Writes builtins.txt: subscript, item assignment, in, len, int, float, min/max, zip, sort."""
from gen_rt_eval_common import C, write_table

NOT_SUBSCRIPTABLE = "!Type: object is not subscriptable"
NO_ASSIGN = "!Type: object does not support item assignment"
NEED_INT = "!Type: an integer is required"
BEYOND_64 = "!Unsupported: an integer beyond 64 bits"
NOT_ITERABLE = "!Type: object is not iterable"
NOT_ORDERED = "!Type: '<' not supported"
EMPTY = "!Value: min() arg is an empty sequence"
BIG = 2**70
DIGITS_4300 = "1" * 4300
DIGITS_4301 = "9" * 4301

subscript = [
    C('(subscript "abc" -1)', '"abc"[-1]'),
    C('(subscript "abc" 0)', '"abc"[0]'),
    C('(subscript "abc" 3)', '"abc"[3]', "!Index: 3", "the error carries the adjusted index"),
    C('(subscript "abc" -4)', '"abc"[-4]', "!Index: -1", "the error carries the adjusted index"),
    C('(subscript "a\\u00e9\\u20ac\\U0001F600" 3)', '"a\u00e9\u20ac\U0001F600"[3]'),
    C('(subscript "a\\u00e9\\u20ac\\U0001F600" -3)', '"a\u00e9\u20ac\U0001F600"[-3]'),
    C('(subscript (list 10 20) True)', '[10, 20][True]'),
    C('(subscript (list 10 20) False)', '[10, 20][False]'),
    C('(subscript (list 10 20) 1.0)', '[10, 20][1.0]', NEED_INT),
    C('(subscript "ab" 0.0)', '"ab"[0.0]', NEED_INT),
    C('(subscript (list 10 20) %d)' % BIG, '[10, 20][%d]' % BIG, BEYOND_64, "no index beyond 64 bits"),
    C('(subscript (list 10 20) -%d)' % BIG, '[10, 20][-%d]' % BIG, BEYOND_64, "no index beyond 64 bits"),
    C('(subscript (list 10 20) None)', '[10, 20][None]', NEED_INT),
    C('(subscript (list 1 2) -3)', '[1, 2][-3]', "!Index: -1", "the error carries the adjusted index"),
    C('(subscript (tuple 1 2 3) -3)', '(1, 2, 3)[-3]'),
    C('(subscript (tuple) 0)', '()[0]', "!Index: 0", "the error carries the adjusted index"),
    C('(subscript (list) -1)', '[][-1]', "!Index: -1", "the error carries the adjusted index"),
    C('(subscript (list 1 2) 9223372036854775807)', '[1, 2][9223372036854775807]', "!Index: 9223372036854775807"),
    C('(subscript (list 1 2) -9223372036854775808)', '[1, 2][-9223372036854775808]',
      "!Index: -9223372036854775806", "the error carries the adjusted index"),
    C('(subscript (dict "a" 1) "b")', '{"a": 1}["b"]'),
    C('(subscript (dict "a" 1) "a")', '{"a": 1}["a"]'),
    C('(subscript (dict 1 "x") 1.0)', '{1: "x"}[1.0]'),
    C('(subscript (dict 1 "x") True)', '{1: "x"}[True]'),
    C('(subscript (dict (tuple 1 2) "t") (tuple 1 2))', '{(1, 2): "t"}[(1, 2)]'),
    C('(subscript (dict "k" 1) 7)', '{"k": 1}[7]'),
    C('(subscript (dict "k" 1) (list 1))', '{"k": 1}[[1]]', "!Key: [1]", "keys are found by equality, not hashing"),
    C('(subscript (set 1) 0)', '{1}[0]', NOT_SUBSCRIPTABLE),
    C('(subscript 5 0)', '(5)[0]', NOT_SUBSCRIPTABLE),
    C('(subscript None 0)', 'None[0]', NOT_SUBSCRIPTABLE),
    C('(subscript 1.5 0)', '(1.5)[0]', NOT_SUBSCRIPTABLE),
    C('(subscript (complex 1 2) 0)', '(1+2j)[0]', NOT_SUBSCRIPTABLE),
]

setitem = [
    C('(let l (list 1 2 3)) (setitem l -1 9) l', 'l = [1, 2, 3]; l[-1] = 9; l'),
    C('(let l (list 1 2 3)) (setitem l 0 "x") l', 'l = [1, 2, 3]; l[0] = "x"; l'),
    C('(let l (list 1 2)) (setitem l True 9) l', 'l = [1, 2]; l[True] = 9; l'),
    C('(let l (list 1 2 3)) (setitem l 3 9)', 'l = [1, 2, 3]; l[3] = 9', "!Index: 3"),
    C('(let l (list 1 2 3)) (setitem l -4 9)', 'l = [1, 2, 3]; l[-4] = 9', "!Index: -1"),
    C('(let l (list 1 2 3)) (setitem l 1.0 9)', 'l = [1, 2, 3]; l[1.0] = 9', NEED_INT),
    C('(let l (list 1 2 3)) (setitem l %d 9)' % BIG, 'l = [1, 2, 3]; l[%d] = 9' % BIG, BEYOND_64),
    C('(setitem (list 1) 0 2)', 'l = [1]; l.__setitem__(0, 2)'),
    C('(let d (dict "a" 1 "b" 2)) (setitem d "c" 3) d', 'd = {"a": 1, "b": 2}; d["c"] = 3; d'),
    C('(let d (dict "a" 1 "b" 2)) (setitem d "a" 3) d', 'd = {"a": 1, "b": 2}; d["a"] = 3; d'),
    C('(let d (dict 1 "a" 2 "b")) (setitem d 1.0 "c") d', 'd = {1: "a", 2: "b"}; d[1.0] = "c"; d'),
    C('(let d (dict)) (setitem d (tuple 1) None) d', 'd = {}; d[(1,)] = None; d'),
    C('(setitem (tuple 1 2) 0 9)', 't = (1, 2); t[0] = 9', NO_ASSIGN),
    C('(setitem "abc" 0 "x")', 's = "abc"; s[0] = "x"', NO_ASSIGN),
    C('(setitem (set 1) 0 1)', 's = {1}; s[0] = 1', NO_ASSIGN),
    C('(setitem 5 0 1)', 'n = 5; n[0] = 1', NO_ASSIGN),
    C('(let a (list 1 2)) (let b a) (setitem a 0 7) b', 'a = [1, 2]; b = a; a[0] = 7; b'),
]

contains = [
    C('(contains "abc" "")', '"" in "abc"'),
    C('(contains "" "")', '"" in ""'),
    C('(contains "abc" "bc")', '"bc" in "abc"'),
    C('(contains "abc" "ac")', '"ac" in "abc"'),
    C('(contains "a\\u00e9\\u20ac" "\\u00e9\\u20ac")', '"\u00e9\u20ac" in "a\u00e9\u20ac"'),
    C('(contains "abc" 1)', '1 in "abc"', "!Type: a str is required"),
    C('(contains "abc" None)', 'None in "abc"', "!Type: a str is required"),
    C('(contains (dict "k" "v") "v")', '"v" in {"k": "v"}'),
    C('(contains (dict "k" "v") "k")', '"k" in {"k": "v"}'),
    C('(contains (dict 1 "v") 1.0)', '1.0 in {1: "v"}'),
    C('(contains (list 2) 2.0)', '2.0 in [2]'),
    C('(contains (list 1 (list 2)) (list 2))', '[2] in [1, [2]]'),
    C('(contains (list (list 2)) (tuple 2))', '(2,) in [[2]]'),
    C('(contains (tuple 1 2) 3)', '3 in (1, 2)'),
    C('(contains (set 1 2) True)', 'True in {1, 2}'),
    C('(contains (list nan) nan)', 'x = float("nan"); float("nan") in [x]'),
    C('(contains 5 1)', '1 in 5', NOT_ITERABLE),
    C('(contains None 1)', '1 in None', NOT_ITERABLE),
]

length = [
    C('(len "h\\u00e9llo")', 'len("h\u00e9llo")'),
    C('(len "\\U0001F600")', 'len("\U0001F600")'),
    C('(len "")', 'len("")'),
    C('(len (dict 1 2 3 4))', 'len({1: 2, 3: 4})'),
    C('(len (list))', 'len([])'),
    C('(len (tuple 1 2 3))', 'len((1, 2, 3))'),
    C('(len (set 1 1.0 2))', 'len({1, 1.0, 2})'),
    C('(len 5)', 'len(5)', "!Type: object has no len()"),
    C('(len None)', 'len(None)', "!Type: object has no len()"),
    C('(len 1.5)', 'len(1.5)', "!Type: object has no len()"),
]

to_int = [
    C('(int " -1_000 ")', 'int(" -1_000 ")'),
    C('(int "\\u00a0\\u2009 42\\u3000\\n")', 'int("\u00a0\u2009 42\u3000\\n")'),
    C('(int "007")', 'int("007")'),
    C('(int "-0")', 'int("-0")'),
    C('(int "+5")', 'int("+5")'),
    C('(int "1_2_3")', 'int("1_2_3")'),
    C('(int "9223372036854775807")', 'int("9223372036854775807")'),
    C('(int "9223372036854775808")', 'int("9223372036854775808")'),
    C('(int "-9223372036854775808")', 'int("-9223372036854775808")'),
    C('(int "-9223372036854775809")', 'int("-9223372036854775809")'),
    C('(int "000000000000000000000000000012")', 'int("000000000000000000000000000012")'),
    C('(int "1__0")', 'int("1__0")'),
    C('(int "_1")', 'int("_1")'),
    C('(int "1_")', 'int("1_")'),
    C('(int "-_1")', 'int("-_1")'),
    C('(int "-")', 'int("-")'),
    C('(int "")', 'int("")'),
    C('(int "   ")', 'int("   ")'),
    C('(int "1.5")', 'int("1.5")'),
    C('(int "1e3")', 'int("1e3")'),
    C('(int "0x1f")', 'int("0x1f")'),
    C('(int "+-1")', 'int("+-1")'),
    C('(int "--1")', 'int("--1")'),
    C('(int "1 2")', 'int("1 2")'),
    C('(int " 12abc")', 'int(" 12abc")'),
    C('(int "\\u0661\\u0662")', 'int("\u0661\u0662")',
      "!Value: invalid literal for int() with base 10: '\u0661\u0662'", "only ASCII digits are read"),
    C('(len (str (int "%s")))' % DIGITS_4300, 'len(str(int("%s")))' % DIGITS_4300),
    C('(len (str (int "-%s")))' % DIGITS_4300, 'len(str(int("-%s")))' % DIGITS_4300),
    C('(int "%s")' % DIGITS_4301, 'int("%s")' % DIGITS_4301),
    C('(len (str (int "%s")))' % "_".join(DIGITS_4300), 'len(str(int("%s")))' % "_".join(DIGITS_4300)),
    C('(int "000%s")' % DIGITS_4300, 'int("000%s")' % DIGITS_4300),
    C('(int -2.7)', 'int(-2.7)'),
    C('(int 2.7)', 'int(2.7)'),
    C('(int -0.0)', 'int(-0.0)'),
    C('(int 1e300)', 'int(1e300)'),
    C('(int -1e300)', 'int(-1e300)'),
    C('(int 9.2e18)', 'int(9.2e18)'),
    C('(int 9.3e18)', 'int(9.3e18)'),
    C('(int -9.3e18)', 'int(-9.3e18)'),
    C('(int 9223372036854775807.0)', 'int(9223372036854775807.0)'),
    C('(int -9223372036854775808.0)', 'int(-9223372036854775808.0)'),
    C('(int 4503599627370497.5)', 'int(4503599627370497.5)'),
    C('(int nan)', 'int(nan)'),
    C('(int inf)', 'int(inf)'),
    C('(int -inf)', 'int(-inf)'),
    C('(int True)', 'int(True)'),
    C('(int False)', 'int(False)'),
    C('(int 12345678901234567890123)', 'int(12345678901234567890123)'),
    C('(int (complex 1 2))', 'int(1+2j)', "!Type: unsupported operand for int"),
    C('(int None)', 'int(None)', "!Type: unsupported operand for int"),
    C('(int (list))', 'int([])', "!Type: unsupported operand for int"),
]

to_float = [
    C('(float "abc")', 'float("abc")'),
    C('(float "")', 'float("")'),
    C('(float " 1_0.5 ")', 'float(" 1_0.5 ")'),
    C('(float "-iNF")', 'float("-iNF")'),
    C('(float "1e400")', 'float("1e400")'),
    C('(float "1__0")', 'float("1__0")'),
    C('(float 3)', 'float(3)'),
    C('(float True)', 'float(True)'),
    C('(float 12345678901234567890123)', 'float(12345678901234567890123)'),
    C('(float -0.0)', 'float(-0.0)'),
    C('(float (complex 1 0))', 'float(1+0j)', "!Type: a number is required"),
    C('(float None)', 'float(None)', "!Type: a number is required"),
    C('(float (pow 2 1024))', 'float(2**1024)', "!Overflow"),
]

min_max = [
    C('(max (list 3 1 2))', 'max([3, 1, 2])'),
    C('(min (list 3 1 2))', 'min([3, 1, 2])'),
    C('(max 1 1.0)', 'max(1, 1.0)'),
    C('(max 1.0 1)', 'max(1.0, 1)'),
    C('(min 1 1.0)', 'min(1, 1.0)'),
    C('(max (list 2 3 3.0 True))', 'max([2, 3, 3.0, True])'),
    C('(min (list 2 1.0 1 True))', 'min([2, 1.0, 1, True])'),
    C('(max (list))', 'max([])', EMPTY, "one message for min and max"),
    C('(min (list))', 'min([])', EMPTY),
    C('(max "")', 'max("")', EMPTY),
    C('(max "abc")', 'max("abc")'),
    C('(min (tuple (list 1 2) (list 1)))', 'min(((1, 2), (1,)))'.replace('(1, 2)', '[1, 2]').replace('(1,)', '[1]')),
    C('(max (dict "a" 1 "b" 2))', 'max({"a": 1, "b": 2})'),
    C('(max (set 7))', 'max({7})'),
    C('(min 12345678901234567890123 -5)', 'min(12345678901234567890123, -5)'),
    C('(max 1 "a")', 'max(1, "a")', NOT_ORDERED),
    C('(max (list 1 nan))', 'max([1, nan])'),
    C('(max (list nan 1))', 'max([nan, 1])'),
    C('(max (list 12345678901234567890123 nan))', 'max([12345678901234567890123, nan])', "!Unsupported: nan",
      "a big integer meets NaN through the exact comparison"),
    C('(min 5)', 'min(5)', NOT_ITERABLE),
    C('(budget 2 (max (list 1 2 3)))', 'max([1, 2, 3])'),
    C('(budget 1 (max (list 1 2 3)))', 'max([1, 2, 3])', "!Unsupported: work limit", "every comparison is counted"),
]

zips = [
    C('(zip (list 1 2 3) "ab")', 'list(zip([1, 2, 3], "ab"))'),
    C('(zip (list) (list 1))', 'list(zip([], [1]))'),
    C('(zip (dict "a" 1) (tuple 9 8))', 'list(zip({"a": 1}, (9, 8)))'),
    C('(zip 1 (list))', 'list(zip(1, []))', NOT_ITERABLE),
    C('(zip (list) 1)', 'list(zip([], 1))', NOT_ITERABLE),
]

SHUFFLED = [17, 3, 25, 9, 1, 30, 12, 8, 22, 5, 14, 27, 2, 19, 11, 6, 29, 24, 0, 15, 21, 4, 18, 10, 26, 7, 13, 28, 23, 16, 20]
MIXED = []
for i, k in enumerate([5, 2, 5, 3, 2, 1, 3, 5, 1, 2, 4, 4, 1, 3, 2, 5, 4, 1, 2, 3, 5, 4, 3]):
    MIXED.append(float(k) if i % 2 else k)


def rt_atom(x):
    return '"%s"' % x if isinstance(x, str) else repr(x)


def rt_list(xs):
    return "(list %s)" % " ".join(rt_atom(x) for x in xs)


sorts = [
    C('(let l (list 2 1.0 1)) (sort l) l', 'l = [2, 1.0, 1]; l.sort(); l'),
    C('(let l (list 2 1.0 1)) (sort l)', 'l = [2, 1.0, 1]; l.sort()'),
    C('(let l (list)) (sort l) l', 'l = []; l.sort(); l'),
    C('(let l (list "b" "a" "B" "\\u00e9")) (sort l) l', 'l = ["b", "a", "B", "\u00e9"]; l.sort(); l'),
    C('(let l (list (list 2) (list 1 5) (list 1))) (sort l) l', 'l = [[2], [1, 5], [1]]; l.sort(); l'),
    C('(let a (list 3 1)) (let b a) (sort a) b', 'a = [3, 1]; b = a; a.sort(); b'),
    C('(let l %s) (sort l) l' % rt_list(SHUFFLED), 'l = %r; l.sort(); l' % SHUFFLED),
    C('(let l %s) (sort l) l' % rt_list(MIXED), 'l = %r; l.sort(); l' % MIXED),
    C('(let l %s) (sort l) l' % rt_list(MIXED[:15]), 'l = %r; l.sort(); l' % MIXED[:15]),
    C('(sort (tuple 2 1))', 't = (2, 1); t.sort()', "!Type: sort of a non-list"),
    C('(sort "ba")', '"ba".sort()', "!Type: sort of a non-list"),
    C('(let l (list 1 "a")) (sort l)', 'l = [1, "a"]; l.sort()', NOT_ORDERED),
    C('(let l (list 1 2 nan)) (sort l)', 'l = [1, 2, nan]; l.sort(); l', "!Unsupported: nan", "NaN cannot be ordered"),
    C('(let l %s) (sort l)' % rt_list(SHUFFLED + ["x"]), 'l = %r; l.sort()' % (SHUFFLED + ["x"]), NOT_ORDERED),
]

write_table(__file__, "builtins.txt", [
    ("subscript: index kinds, negative indexes, adjusted index of the Index error, dict keys", subscript),
    ("item assignment", setitem),
    ("the in test", contains),
    ("len", length),
    ("int: texts, doubles, limits", to_int),
    ("float", to_float),
    ("min and max: ties keep the first, empty input, counted comparisons", min_max),
    ("zip", zips),
    ("sort: stable, by insertion up to 20 items and by merging beyond", sorts),
])
