"""Writes core.txt: the rt-eval tool itself (literals, let, containers, equality and
ordering, truth, text forms, the budget, and its own errors)."""
from gen_rt_eval_common import C, T, write_table

NOT_ORDERED = "!Type: '<' not supported"

literals = [
    C('123', '123'),
    C('-5', '-5'),
    C('+7', '+7'),
    C('123456789012345678901234567890', '123456789012345678901234567890'),
    C('-9223372036854775808', '-9223372036854775808'),
    C('9223372036854775808', '9223372036854775808'),
    C('1.5', '1.5'),
    C('-0.0', '-0.0'),
    C('1e+300', '1e+300'),
    C('1e-7', '1e-7'),
    C('.5', '.5'),
    C('2.', '2.'),
    C('1e400', '1e400'),
    C('inf', 'inf'),
    C('-inf', '-inf'),
    C('nan', 'nan'),
    C('"a\\"b"', '"a\\"b"'),
    C('"\\\\"', '"\\\\"'),
    C('"\\n\\t\\r"', '"\\n\\t\\r"'),
    C('"\\x41\\x00"', '"\\x41\\x00"'),
    C('"\\u00e9\\u20ac"', '"\\u00e9\\u20ac"'),
    C('"\\U0001F600"', '"\\U0001F600"'),
    C('"it\'s"', '"it\'s"'),
    C('""', '""'),
    C('None', 'None'),
    C('True', 'True'),
    C('False', 'False'),
    C('1 2 3', '3'),
]

containers = [
    C('(complex 1 -2)', 'complex(1, -2)'),
    C('(complex 0 1)', 'complex(0, 1)'),
    C('(complex -0.0 0)', 'complex(-0.0, 0)'),
    C('(complex 1.5 nan)', 'complex(1.5, nan)'),
    C('(list 1 "a" None (list))', '[1, "a", None, []]'),
    C('(list)', '[]'),
    C('(tuple 1)', '(1,)'),
    C('(tuple)', '()'),
    C('(tuple 1 (tuple 2 3))', '(1, (2, 3))'),
    C('(dict "a" 1 "b" (list))', '{"a": 1, "b": []}'),
    C('(dict 1 "a" 1.0 "b" 2 "c")', '{1: "a", 1.0: "b", 2: "c"}'),
    C('(dict)', '{}'),
    C('(set 1 1.0 True)', '{1, 1.0, True}'),
    C('(set "x")', '{"x"}'),
    C('(set)', 'set()'),
    T('(dict 1)', '!Tool: dict needs key-value pairs'),
]

bindings = [
    C('(let x 5) x', 'x = 5; x'),
    C('(let x 5)', 'x = 5'),
    C('(let x 1) (let x (list x x)) x', 'x = 1; x = [x, x]; x'),
    C('(let a (list 1)) (let b (tuple a a)) (setitem a 0 2) b', 'a = [1]; b = (a, a); a[0] = 2; b'),
    C('(let s "a") (iadd s "b") s', 's = "a"; s += "b"; s'),
    C('(let a (list 1)) (let b a) (iadd a (list 2)) b', 'a = [1]; b = a; a += [2]; b'),
    C('(let n 9223372036854775807) (iadd n 1) n', 'n = 9223372036854775807; n += 1; n'),
]

compare = [
    C('(eq 1 1.0)', '1 == 1.0'),
    C('(eq 1 True)', '1 == True'),
    C('(eq (list 1) (tuple 1))', '[1] == (1,)'),
    C('(eq nan nan)', 'nan == nan'),
    C('(eq (complex 1 0) 1)', 'complex(1, 0) == 1'),
    C('(eq (dict "a" 1 "b" 2) (dict "b" 2 "a" 1))', '{"a": 1, "b": 2} == {"b": 2, "a": 1}'),
    C('(eq "a" "a")', '"a" == "a"'),
    C('(ne 1 2)', '1 != 2'),
    C('(ne (set 1 2) (set 2 1))', '{1, 2} != {2, 1}'),
    C('(lt 1 2.5)', '1 < 2.5'),
    C('(lt 2.5 1)', '2.5 < 1'),
    C('(le 2 2)', '2 <= 2'),
    C('(gt "b" "a")', '"b" > "a"'),
    C('(ge (list 1 2) (list 1))', '[1, 2] >= [1]'),
    C('(lt (tuple 1 2) (tuple 1 3))', '(1, 2) < (1, 3)'),
    C('(lt 9007199254740993 9007199254740992.0)', '9007199254740993 < 9007199254740992.0'),
    C('(lt nan 1)', 'nan < 1'),
    C('(lt (set 1) (set 1 2))', '{1} < {1, 2}'),
    C('(lt 1 "a")', '1 < "a"', NOT_ORDERED),
    C('(lt (list 1) (tuple 1))', '[1] < (1,)', NOT_ORDERED),
    C('(gt None None)', 'None > None', NOT_ORDERED),
]

truth = [
    C('(truthy 0)', 'bool(0)'),
    C('(truthy -1)', 'bool(-1)'),
    C('(truthy "")', 'bool("")'),
    C('(truthy " ")', 'bool(" ")'),
    C('(truthy (list 0))', 'bool([0])'),
    C('(truthy (list))', 'bool([])'),
    C('(truthy (dict))', 'bool({})'),
    C('(truthy nan)', 'bool(nan)'),
    C('(truthy -0.0)', 'bool(-0.0)'),
    C('(truthy None)', 'bool(None)'),
    C('(truthy (complex 0 0))', 'bool(0j)'),
    C('(truthy (complex 0 -1))', 'bool(-1j)'),
    C('(truthy 123456789012345678901234567890)', 'bool(123456789012345678901234567890)'),
]

text = [
    C('(str "a")', 'str("a")'),
    C('(repr "a")', 'repr("a")'),
    C('(str 1.0)', 'str(1.0)'),
    C('(str 1e16)', 'str(1e16)'),
    C('(repr (list "a" 1.5 None))', 'repr(["a", 1.5, None])'),
    C('(str (list "a"))', 'str(["a"])'),
    C('(str (dict "k" (tuple 1)))', 'str({"k": (1,)})'),
    C('(str (complex 1 -0.0))', 'str(complex(1, -0.0))'),
    C('(repr "\\n\'")', 'repr("\\n\'")'),
]

# A text form is refused past 10000000 characters, counted as characters, not bytes.
TOO_MANY_CHARS = "!Unsupported: a result of more than 10000000 characters"
LIMITED = "results are limited to 10000000 characters"
text_limit = [
    C('(let s (mul "\\u00e9" 4999996)) (len (repr (list s s)))', 's = "\u00e9" * 4999996\nlen(repr([s, s]))'),
    C('(let s (mul "a" 4999997)) (repr (list s s))', 's = "a" * 4999997\nlen(repr([s, s]))', TOO_MANY_CHARS,
      LIMITED),
    C('(let s (mul "a" 5000000)) (str (dict 1 s 2 s))', 's = "a" * 5000000\nlen(str({1: s, 2: s}))', TOO_MANY_CHARS,
      LIMITED),
    C('(let s (mul "a" 5000000)) (format (tuple s s) "")', 's = "a" * 5000000\nlen(format((s, s), ""))',
      TOO_MANY_CHARS, LIMITED),
    C('(repr (mul "\\t" 5000001))', 'len(repr("\\t" * 5000001))', TOO_MANY_CHARS, LIMITED),
    # The whole text would take 60 GB: its building stops once it is past the limit.
    C('(let s (mul "a" 6000000)) (let l (mul (list s) 100)) (repr (mul (list l) 100))', None, TOO_MANY_CHARS),
]

budget = [
    C('(budget 2 (add (add 1 2) 3))', '(1 + 2) + 3'),
    C('(budget 1 (add (add 1 2) 3))', '(1 + 2) + 3', "!Unsupported: work limit", "a bounded stretch"),
    C('(budget 0 (add 1 2))', '1 + 2', "!Unsupported: work limit", "a bounded stretch"),
    C('(budget 0 (add "a" 1))', '"a" + 1', "!Unsupported: work limit", "refused before the operands are looked at"),
    C('(budget 0 (len "abc"))', 'len("abc")'),
    C('(budget 0 (eq 1 1))', '1 == 1'),
    C('(budget 0 (pow 2 10))', '2 ** 10'),
    C('(budget 1 (lt 1 2))', '1 < 2'),
    C('(budget 1 (gt 1 2))', '1 > 2'),
    C('(budget 1 (le 1 (sub 3 1)))', '1 <= 3 - 1', "!Unsupported: work limit", "a bounded stretch"),
    C('(budget 3 (mul (sub 5 1) (truediv 1 2)))', '(5 - 1) * (1 / 2)'),
    C('(budget 0 (len "a")) (add 1 2)', 'len("a"); 1 + 2'),
    C('(budget 1 (add 1 1)) (budget 1 (add 2 2))', '2 + 2'),
]

tool = [
    T('(frobnicate 1)', '!Tool: unknown head frobnicate'),
    T('x', '!Tool: unknown name x'),
    T('(let x 1) y', '!Tool: unknown name y'),
    T('(len', '!Tool: missing )'),
    T(')', '!Tool: unexpected )'),
    T('()', '!Tool: a head name must follow ('),
    T('(len 1 2)', '!Tool: len takes 1 arguments'),
    T('(max)', '!Tool: max takes 1 to 2 arguments'),
    T('(let 1 2)', '!Tool: let needs a name'),
    T('"\\q"', '!Tool: bad escape \\q'),
    T('"\\uD800"', '!Tool: escape is not a character'),
    T('(budget 1.5 1)', '!Tool: budget needs an int'),
    T('1x', '!Tool: bad number 1x'),
    T('(x-y 1)', '!Tool: unknown head x-y'),
    T('a.b', '!Tool: bad token a.b'),
    C('(len 5) (frobnicate)', 'len(5)', "!Type: object has no len()", "an error stops the line"),
    C('(len 5) (len 6)', 'len(5)', "!Type: object has no len()", "the first error stops the line"),
    C('(add 1 (len 5))', '1 + len(5)', "!Type: object has no len()", "an argument's error stops the line"),
]

write_table(__file__, "core.txt", [
    ("literals", literals),
    ("containers", containers),
    ("let binds for the rest of the line; iadd rebinds", bindings),
    ("equality and ordering", compare),
    ("truth", truth),
    ("text forms", text),
    ("text forms are bounded at 10,000,000 characters", text_limit),
    ("budget: only + - * / < <= count", budget),
    ("the tool's own errors", tool),
])
