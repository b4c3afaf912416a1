"""Writes methods_str.txt, methods_containers.txt and methods_differences.txt: method calls
by name on texts, lists, tuples, dicts and sets, and where this runtime answers otherwise
than python3 on purpose."""
from gen_rt_eval_common import C, write_table

MISSING = "!Type: missing argument"
NEED_STR = "!Type: a str is required"
NEED_INT = "!Type: an integer is required"
BEYOND_64 = "!Unsupported: an integer beyond 64 bits"
NOT_ITERABLE = "!Type: object is not iterable"
BIG = 2**70
SETS_KEEP_ORDER = "sets keep insertion order"


def rt(v):
    """The rt-eval form of a python value."""
    if v is None or isinstance(v, bool):
        return repr(v)
    if isinstance(v, (int, float)):
        return repr(v)
    if isinstance(v, str):
        out = []
        for ch in v:
            o = ord(ch)
            if ch in '"\\':
                out.append("\\" + ch)
            elif ch == "\n":
                out.append("\\n")
            elif ch == "\t":
                out.append("\\t")
            elif ch == "\r":
                out.append("\\r")
            elif o < 0x20 or o == 0x7F:
                out.append("\\x%02x" % o)
            elif o < 0x80:
                out.append(ch)
            elif o < 0x10000:
                out.append("\\u%04x" % o)
            else:
                out.append("\\U%08x" % o)
        return '"' + "".join(out) + '"'
    if isinstance(v, list):
        return "(list" + "".join(" " + rt(x) for x in v) + ")"
    if isinstance(v, tuple):
        return "(tuple" + "".join(" " + rt(x) for x in v) + ")"
    if isinstance(v, dict):
        return "(dict" + "".join(" %s %s" % (rt(k), rt(x)) for k, x in v.items()) + ")"
    if isinstance(v, (set, frozenset)):
        return "(set" + "".join(" " + rt(x) for x in v) + ")"
    raise TypeError(v)


def call_line(recv, name, args):
    return '(method %s "%s"%s)' % (recv, name, "".join(" " + a for a in args))


def M(recv, name, *args, expect=None, why=None, py=True):
    """recv.name(*args): its result."""
    line = call_line(rt(recv), name, [rt(a) for a in args])
    snippet = "(%r).%s(%s)" % (recv, name, ", ".join(repr(a) for a in args)) if py else None
    return C(line, snippet, expect, why)


def I(recv, name, *args, expect=None, why=None, py=True):
    """r = recv; x = r.name(*args): the result and the receiver afterwards."""
    line = "(let r %s) (let x %s) (tuple x r)" % (rt(recv), call_line("r", name, [rt(a) for a in args]))
    snippet = "r = %r; x = r.%s(%s); (x, r)" % (recv, name, ", ".join(repr(a) for a in args)) if py else None
    return C(line, snippet, expect, why)


def E(line, expect):
    """A behaviour python3 has no counterpart for."""
    return C(line, None, expect)


NON_ASCII = "a\u00e9\u20ac\U0001F600\u00e9"  # characters of one to four bytes

find_index_count = [
    M("hello", "find", "l"),
    M("hello", "find", "z"),
    M("hello", "index", "z"),
    M("hello", "index", "lo"),
    M("hello", "find", "l", 3),
    M("hello", "find", "o", 5),
    M("hello", "find", "", 5),
    M("hello", "find", "", 6),
    M("hello", "index", "", 6),
    M("hello", "count", "", 6),
    M("hello", "find", "l", -2),
    M("hello", "find", "h", -100),
    M("hello", "find", "l", None),
    M("hello", "find", "e", True),
    M("hello", "find", ""),
    M("hello", "find", "l", 1.0, expect=NEED_INT),
    M("hello", "count", "l", "x", expect=NEED_INT),
    M(NON_ASCII, "find", "\u00e9"),
    M(NON_ASCII, "find", "\u00e9", 2),
    M(NON_ASCII, "find", "\U0001F600"),
    M(NON_ASCII, "index", "\u20ac", -3),
    M(NON_ASCII, "find", "\u00e9", -1),
    M(NON_ASCII, "count", "\u00e9"),
    M(NON_ASCII, "count", ""),
    M(NON_ASCII, "count", "", 3),
    M("aaaa", "count", "aa"),
    M("aaa", "count", "aa"),
    M("hello", "count", "", 2),
    M("hello", "count", "l", -2),
    M("hello", "count", "l", 9),
]

join = [
    M(",", "join", ["a", "b", "c"]),
    M(",", "join", []),
    M("-", "join", "abc"),
    M(", ", "join", {"x": 1, "y": 2}),
    M("\u00e9", "join", ("\u00df", "\u03a3")),
    M("", "join", ["ab", "", "c"]),
    M("-", "join", ["a", 1], expect=NEED_STR),
    M("-", "join", [1, None], expect=NEED_STR),
    M("-", "join", 5, expect=NOT_ITERABLE),
    M("-", "join", expect="!Type: join"),
]

split = [
    M("a b  c", "split"),
    M(" \t\n ", "split"),
    M("", "split"),
    M("  a\u00a0b\u3000c\u2028d ", "split"),
    M("a,,b", "split", ","),
    M("abc", "split", ","),
    M("", "split", ","),
    M("a,b,", "split", ","),
    M("aXYbXYc", "split", "XY"),
    M("aaa", "split", "aa"),
    M("\u00e9\u20ac\u00e9\u20ac", "split", "\u20ac"),
    M("a b", "split", 1, expect=NEED_STR),
]

strip = [
    M("  hi  ", "strip"),
    M("  hi  ", "lstrip"),
    M("  hi  ", "rstrip"),
    M("\t\n hi \r\x0b\x0c", "strip"),
    M("\u00a0\u3000hi\u3000\u0085", "strip"),
    M("\u00a0\u3000hi", "lstrip"),
    M("hi\u2029\u00a0", "rstrip"),
    M("xxhixy", "strip", "xy"),
    M("abcba", "strip", "ba"),
    M("abcba", "lstrip", "ab"),
    M("abcba", "rstrip", "ab"),
    M("hi", "strip", ""),
    M("", "strip"),
    M("   ", "strip"),
    M("\u00e9\u00e9a\U0001F600\u00e9", "strip", "\u00e9\U0001F600"),
    M("hi", "strip", 1, expect=NEED_STR),
]

case = [
    M("Hello World 123", "upper"),
    M("Hello World 123", "lower"),
    M("stra\u00dfe", "upper"),
    M("\ufb01x", "upper"),
    M("\u0149", "upper"),
    M("\u01c6", "upper"),
    M("\u039f\u0394\u039f\u03a3", "lower"),
    M("\u03a3\u0391\u03a3 \u03a3\u0391\u03a3.", "lower"),
    M("\u03a3", "lower"),
    M("\u0391\u03a3\u0391", "lower"),
    M("\u0130", "lower"),
    M("\u00c9T\u00c9", "lower"),
    M("\u03bf\u03b4\u03bf\u03c2", "upper"),
    M("hello world", "title"),
    M("  hello  world ", "title"),
    M("HELLO wORLD", "title"),
    M("\u039f\u0394\u039f\u03a3 \u03a3\u039f\u03a6\u039f\u03a3", "title"),
    M("\u00e9t\u00c9", "title"),
    M("", "title"),
]

padding = [
    M("ab", "center", 5),
    M("ab", "center", 6),
    M("abc", "center", 6),
    M("abc", "center", 6, "*"),
    M("ab", "center", 5, "*"),
    M("ab", "ljust", 5, "*"),
    M("ab", "rjust", 5, "\u00e9"),
    M("\u00e9\u20ac", "center", 5, "\u00df"),
    M("\U0001F600", "rjust", 3, "\U0001F600"),
    M("ab", "ljust", -3),
    M("ab", "rjust", 2),
    M("ab", "ljust", True),
    M("ab", "ljust", 1.5, expect=NEED_INT),
    M("ab", "center", None, expect=NEED_INT),
    M("ab", "ljust", BIG, expect=BEYOND_64, why="no width beyond 64 bits"),
    M("ab", "ljust", expect="!Type: width"),
    M("ab", "center", expect="!Type: width"),
    M("ab", "ljust", 5, None, expect=NEED_STR),
    M("42", "zfill", 5),
    M("-42", "zfill", 5),
    M("+4", "zfill", 4),
    M("abc", "zfill", 2),
    M("abc", "zfill", -1),
    M("\u00e9", "zfill", 3),
    M("-", "zfill", 3),
    M("", "zfill", 3),
    M("7", "zfill", True),
    M("7", "zfill", expect="!Type: zfill"),
    M("7", "zfill", 2.0, expect=NEED_INT),
]

# A padded text is bounded before it is built; python3 builds it.
LIMIT = "!Unsupported: padding to 10000001 characters exceeds the limit of 10000000"
padding_limit = [
    E('(len (method "ab" "ljust" 10000000))', "10000000"),
    E('(method "ab" "ljust" 10000001)', LIMIT),
    E('(method "ab" "rjust" 10000001 "x")', LIMIT),
    E('(method "ab" "center" 10000001)', LIMIT),
    E('(method "ab" "zfill" 10000001)', LIMIT),
    E('(method "ab" "ljust" 9223372036854775807)',
      "!Unsupported: padding to 9223372036854775807 characters exceeds the limit of 10000000"),
    E('(method "ab" "ljust" 10000001 5)', NEED_STR),
]

# A joined or case-mapped text past 10000000 characters, or a split into more than 10000000
# pieces, is refused; python3 builds it.
TOO_MANY_CHARS = "!Unsupported: a result of more than 10000000 characters"
TOO_MANY_ITEMS = "!Unsupported: a result of more than 10000000 items"
LIMITED = "results are limited to 10000000 characters"
result_limit = [
    C('(let s (mul "\\u00e9" 4999999)) (len (method "\\u00e9\\u00e9" "join" (list s s)))',
      's = "\u00e9" * 4999999\nlen("\u00e9\u00e9".join([s, s]))'),
    C('(let s (mul "\\u00e9" 4999999)) (method "\\u00e9\\u00e9\\u00e9" "join" (list s s))',
      's = "\u00e9" * 4999999\nlen("\u00e9\u00e9\u00e9".join([s, s]))', TOO_MANY_CHARS, LIMITED),
    C('(len (method (mul "\\u0149" 5000000) "upper"))', 'len(("\u0149" * 5000000).upper())'),
    C('(method (mul "\\u00df" 5000001) "upper")', 'len(("\u00df" * 5000001).upper())', TOO_MANY_CHARS, LIMITED),
    C('(method (mul "\\u0130" 5000001) "lower")', 'len(("\u0130" * 5000001).lower())', TOO_MANY_CHARS, LIMITED),
    C('(method (mul "\\ufb03 " 3000000) "title")', 'len(("\ufb03 " * 3000000).title())', TOO_MANY_CHARS, LIMITED),
    C('(method (mul "a" 10000000) "split" "a")', 'len(("a" * 10000000).split("a"))', TOO_MANY_ITEMS,
      "results are limited to 10000000 items"),
    E('(method (mul "a" 9999999) "split" "")', TOO_MANY_ITEMS),
]

unknown = [
    M("ab", "Upper", expect="!Unsupported: str.Upper"),
    M("ab", "append", 1, expect="!Unsupported: str.append"),
    E('(method "ab" "")', "!Unsupported: str."),
    M([1], "foo", expect="!Unsupported: method .foo"),
    M([1], "Append", 2, expect="!Unsupported: method .Append"),
    M((1,), "append", 2, expect="!Unsupported: method .append"),
    M({"a": 1}, "add", 2, expect="!Unsupported: method .add"),
    M({"a": 1}, "setdefault", "a", expect="!Unsupported: method .setdefault"),
    M({1}, "append", [2], expect="!Unsupported: method set.append"),
    M(5, "find", "x", expect="!Unsupported: method .find"),
    M(BIG, "bit_length", expect="!Unsupported: method .bit_length"),
    M(1.5, "is_integer", expect="!Unsupported: method .is_integer"),
    M(None, "get", expect="!Unsupported: method .get"),
    M(True, "count", expect="!Unsupported: method .count"),
    E('(method (complex 1 2) "conjugate")', "!Unsupported: method .conjugate"),
    E('(method "ab" 5)', "!Tool: method needs a name text"),
]

str_sections = [
    ("find, index and count: start, negative start, empty text, character positions", find_index_count),
    ("join: iterables of texts, items that are not texts", join),
    ("split: on white space (Unicode White_Space) and on a separator", split),
    ("strip family: white space and character sets", strip),
    ("upper, lower, title: full case mappings, final sigma", case),
    ("ljust, rjust, center, zfill", padding),
    ("padding is bounded at 10,000,000 characters", padding_limit),
    ("join, split and the case mappings are bounded at 10,000,000 characters or items", result_limit),
    ("unknown names, per receiver kind", unknown),
]

lists = [
    I([1, 2], "append", 3),
    I([1, 2], "append", [3]),
    M([1], "append", expect="!Type: append() missing an argument"),
    I([1, 2], "extend", [3, 4]),
    I([1], "extend", "ab"),
    I([1], "extend", {"k": 1}),
    E("(let r (list 1 2)) (method r \"extend\" r) r", "[1, 2, 1, 2]"),
    C('(let r (mul (list 1) 6000000)) (method r "extend" r) (len r)', "r = [1] * 6000000\nr.extend(r)\nlen(r)",
      TOO_MANY_ITEMS, "results are limited to 10000000 items"),
    I([1], "extend", 5, expect=NOT_ITERABLE),
    M([1], "extend", expect="!Type: extend() missing an argument"),
    I([1, 2, 3], "insert", -100, "x"),
    I([1, 2, 3], "insert", 100, "x"),
    I([1, 2, 3], "insert", 1, "x"),
    I([1, 2, 3], "insert", -1, "x"),
    I([1, 2, 3], "insert", True, "x"),
    I([], "insert", 5, "x"),
    I([1, 2], "insert", 1.0, "x", expect=NEED_INT),
    I([1, 2], "insert", BIG, "x", expect=BEYOND_64, why="no position beyond 64 bits"),
    I([1, 2], "insert", 0, expect="!Type: insert() missing an argument"),
    I([1, 2], "insert", expect="!Type: insert() missing an argument"),
    I([1, 2], "insert", "a", expect=NEED_INT),
    I([1, 2, 3], "pop"),
    I([1, 2, 3], "pop", -1),
    I([1, 2, 3], "pop", 0),
    I([1, 2, 3], "pop", True),
    I([1, 2, 3], "pop", 3, expect="!Index: 3", why="the error carries the adjusted index"),
    I([1, 2, 3], "pop", -4, expect="!Index: -1", why="the error carries the adjusted index"),
    I([], "pop", expect="!Index: -1", why="the error carries the position pop() would take"),
    I([], "pop", "x", expect="!Index: -1", why="an empty list fails before its argument is read"),
    I([1], "pop", 1.5, expect=NEED_INT),
    I([1], "pop", BIG, expect=BEYOND_64, why="no position beyond 64 bits"),
    I([1, 2, 3, 2], "remove", 2),
    I([1], "remove", 1.0),
    I([1, 2], "remove", 5),
    I([[1], [2]], "remove", [2]),
    M([1], "remove", expect="!Type: remove() missing an argument"),
    M([1, 2, 1], "index", 1),
    M([1, 2, 1], "index", 2.0),
    M([1, 2], "index", 5),
    M([1, 2], "index", "a"),
    M([1, 2], "index", [1]),
    M([1, 2], "index", expect="!Type: index() missing an argument"),
    M([1, 1.0, True, "1", 2], "count", 1),
    M([[1], [1], (1,)], "count", [1]),
    M([], "count", 1),
    M([1], "count", expect="!Type: count() missing an argument"),
    I([1, 2], "clear"),
    I([1, 2], "copy"),
    E("(let r (list 1 (list 2))) (let c (method r \"copy\")) (method c \"append\" 3) "
      "(method (subscript c 1) \"append\" 4) (tuple r c)", "([1, [2, 4]], [1, [2, 4], 3])"),
    E('(let r (list 1 2)) (let x (method r "add" 2)) (tuple x r)', "(None, [1, 2])"),
    E('(let r (list 1 2)) (let x (method r "add" 3)) (tuple x r)', "(None, [1, 2, 3])"),
    E('(let r (list 1 2)) (let x (method r "add" 2.0)) (tuple x r)', "(None, [1, 2])"),
    E('(let r (list 1 2)) (let x (method r "update" (list 2 3 3 4))) (tuple x r)', "(None, [1, 2, 3, 4])"),
    E('(let r (list 1 2)) (method r "update" r) r', "[1, 2]"),
    E('(let r (list 1 2)) (method r "update" "ab") r', "[1, 2, 'a', 'b']"),
    E('(method (list) "update" 5)', NOT_ITERABLE),
    E('(method (list) "add")', "!Type: add() missing an argument"),
    E('(method (list) "update")', "!Type: update() missing an argument"),
]

tuples = [
    M((1, 2, 1), "index", 1),
    M((1, 2, 1), "count", 1),
    M((1, 2), "count", 1.0),
    M((1, 2), "index", 3, expect="!Value: 3 is not in list", why="one message for lists and tuples"),
    M((1, 2), "index", "z", expect="!Value: 'z' is not in list", why="one message for lists and tuples"),
    M((), "count", expect="!Type: count() missing an argument"),
]

dicts = [
    M({"a": 1, "b": 2}, "get", "b"),
    M({"a": 1}, "get", "z"),
    M({"a": 1}, "get", "z", 0),
    M({1: "x"}, "get", 1.0),
    M({1: "x"}, "get", True),
    M({(1, 2): "t"}, "get", (1, 2)),
    M({"a": 1}, "get", expect="!Type: get() missing an argument"),
    I({"a": 1, "b": 2, "c": 3}, "pop", "b"),
    I({"a": 1}, "pop", "z", 0),
    I({"a": 1}, "pop", "z"),
    I({1: "x"}, "pop", 5),
    M({"a": 1}, "pop", expect="!Type: pop() missing an argument"),
    I({"a": 1, "b": 2}, "update", {"b": 3, "c": 4}),
    I({"a": 1}, "update", {}),
    I({1: "a"}, "update", {1.0: "b"}),
    E('(let d (dict "a" 1 "b" 2)) (method d "update" d) d', "{'a': 1, 'b': 2}"),
    C('(let d (dict "a" 1)) (let k (method d "keys")) (method k "append" "z") (tuple k d)',
      'd = {"a": 1}; k = list(d.keys()); k.append("z"); (k, d)'),
    C('(method (dict "a" 1 "b" (list 2)) "items")', 'list({"a": 1, "b": [2]}.items())'),
    C('(method (dict "a" 1 "b" 2) "keys")', 'list({"a": 1, "b": 2}.keys())'),
    C('(method (dict "a" 1 "b" 2) "values")', 'list({"a": 1, "b": 2}.values())'),
    C('(method (dict) "items")', 'list({}.items())'),
    C('(let d (dict "a" 1)) (let v (method d "items")) (method v "clear") (tuple v d)',
      'd = {"a": 1}; v = list(d.items()); v.clear(); (v, d)'),
    I({"a": 1, "b": 2}, "copy"),
    C('(let d (dict "a" 1)) (let c (method d "copy")) (setitem c "b" 2) (tuple d c)',
      'd = {"a": 1}; c = d.copy(); c["b"] = 2; (d, c)'),
    I({"a": 1, "b": 2}, "clear"),
]

sets = [
    I({1, 2}, "add", 3),
    I({1, 2}, "add", 1.0),
    I({1}, "add", (1, 2)),
    M({1}, "add", expect="!Type: add() missing an argument"),
    I({1, 2, 3}, "remove", 2),
    I({1, 2}, "remove", 5),
    I({1, 2}, "remove", "a"),
    I({1, 2}, "discard", 5),
    I({1, 2}, "discard", 1),
    M({1}, "remove", expect="!Type: remove() missing an argument"),
    M({1}, "discard", expect="!Type: discard() missing an argument"),
    E('(let r (set 3 1 2)) (let x (method r "pop")) (tuple x r)', "(3, {1, 2})"),
    I(set(), "pop"),
    I({1, 2}, "clear"),
    I({1, 2}, "copy"),
    M({1, 2}, "union", [3, 1], [4]),
    C('(method (set 5 1) "union" (list 3 5) (tuple 2))', '{5, 1}.union([3, 5], (2,))', "{5, 1, 3, 2}",
      SETS_KEEP_ORDER),
    M({1, 2}, "union"),
    I({1, 2}, "update", [3], (4, 1)),
    E('(let r (set 1 2)) (method r "update" r) r', "{1, 2}"),
    M({1, 2, 3}, "intersection", [2, 3], [3, 2, 9]),
    M({1, 2, 3}, "intersection"),
    I({1, 2, 3}, "intersection_update", [3, 1]),
    E('(let r (set 1 2)) (method r "intersection_update" r) r', "{1, 2}"),
    M({1, 2, 3}, "difference", [2], (3,)),
    M({1, 2}, "difference"),
    E('(let r (set 1 2)) (method r "difference" r)', "set()"),
    I({1, 2, 3}, "difference_update", [2]),
    E('(let r (set 1 2)) (method r "difference_update" r) r', "set()"),
    M({1, 2}, "symmetric_difference", [2, 3, 3, 4]),
    M({1, 2}, "symmetric_difference", [1.0, 2]),
    M(set(), "issubset", [1]),
    M({1, 2}, "issubset", [2, 1, 3]),
    M({1, 2}, "issubset", [1]),
    M({1}, "issuperset", []),
    M({1, 2}, "issuperset", (2, 2.0)),
    M({1, 2}, "issuperset", [3]),
    M({1, 2}, "isdisjoint", [3, 4]),
    M({1, 2}, "isdisjoint", [2]),
    M({1}, "issubset", expect="!Type: issubset() missing an argument"),
    M({1}, "issuperset", expect="!Type: issuperset() missing an argument"),
    M({1}, "isdisjoint", expect="!Type: isdisjoint() missing an argument"),
    M({1}, "symmetric_difference", expect="!Type: symmetric_difference() missing an argument"),
]

# Searching compares items while the receiver is being read, and an item may be the
# receiver itself; changing it must not overlap that reading.
self_holding = [
    E('(let r (list 1)) (method r "append" r) (method r "count" 1)', "1"),
    E('(let r (list 1)) (method r "append" r) (method r "remove" 1) r', "[[...]]"),
    E('(let r (list 1)) (method r "append" r) (method r "add" 2) (len r)', "3"),
    E('(let r (list 1)) (method r "append" r) (method r "index" 7)', "!Value: 7 is not in list"),
    E('(let r (set 1)) (method r "add" (list r)) (method r "discard" 1) r', "{[set(...)]}"),
    E('(let r (set 1)) (method r "update" (list r)) (len r)', "2"),
    E('(let d (dict 1 2)) (setitem d 3 d) (method d "pop" 1) d', "{3: {...}}"),
    E('(let d (dict 1 2)) (setitem d 3 d) (method d "get" 4 d)', "{1: 2, 3: {...}}"),
]

container_sections = [
    ("list methods, observed through a bound receiver", lists),
    ("tuple methods", tuples),
    ("dict methods", dicts),
    ("set methods", sets),
    ("receivers that hold themselves", self_holding),
]

# Where this runtime answers otherwise on purpose: each line shows python3's answer above it.
differences = [
    M("\u00dfa", "title", expect="'SSa'", why="a word's first character takes its upper-case mapping"),
    M("\u01c6emal", "title", expect="'\u01c4emal'", why="a word's first character takes its upper-case mapping"),
    M("hello\tworld", "title", expect="'Hello\\tworld'", why="only U+0020 starts a word"),
    M("foo-bar", "title", expect="'Foo-bar'", why="only U+0020 starts a word"),
    M("3rd place", "title", expect="'3rd Place'", why="only U+0020 starts a word"),
    M("they're", "title", expect='"They\'re"', why="only U+0020 starts a word"),
    M("abc", "split", "", expect="['', 'a', 'b', 'c', '']", why="an empty separator splits at every boundary"),
    M("", "split", "", expect="['', '']", why="an empty separator splits at every boundary"),
    M("a,b,c", "split", ",", 1, expect="['a', 'b', 'c']", why="no limit of splits"),
    M("a b", "split", None, expect=NEED_STR, why="the separator must be a text"),
    M("a\x1fb", "split", expect="['a\\x1fb']", why="white space is Unicode White_Space"),
    M("\x1chi", "strip", expect="'\\x1chi'", why="white space is Unicode White_Space"),
    M(" hi ", "strip", None, expect=NEED_STR, why="the character set must be a text"),
    M("hello", "find", expect=MISSING, why="shortened message"),
    M("hello", "count", expect=MISSING, why="shortened message"),
    M("hello", "find", 1, expect=NEED_STR, why="shortened message"),
    M("hello", "find", "a", BIG, expect=BEYOND_64, why="no start beyond 64 bits"),
    M("hello", "find", "l", 0, 2, expect="2", why="no end argument: further arguments are ignored"),
    M("ab", "upper", 1, expect="'AB'", why="arguments beyond a method's own are ignored"),
    M("ab", "ljust", 5, "", expect="'ab   '", why="an empty fill text pads with spaces"),
    M("ab", "ljust", 5, "xy", expect="'abxxx'", why="a fill text of several characters pads with its first"),
    M("-", "join", ["a", 1], expect=NEED_STR, why="shortened message"),
    M([1, 2, 1], "index", 1, 1, expect="0", why="no start argument: further arguments are ignored"),
    M({"a": 1}, "update", expect="!Type: update() missing an argument", why="the argument is required"),
    I({"a": 1}, "update", [("b", 2)], expect="!Unsupported: dict.update with a non-dict",
      why="only a dict updates a dict"),
    M({1}, "pop", 5, expect=NOT_ITERABLE, why="set arguments are collected before the method runs"),
    M({1}, "copy", 5, expect=NOT_ITERABLE, why="set arguments are collected before the method runs"),
    M({1}, "foo", 5, expect=NOT_ITERABLE, why="set arguments are collected before the method runs"),
    M({1}, "foo", expect="!Unsupported: method set.foo", why="shortened message"),
    M({1, 2}, "issubset", [1, 2], 5, expect=NOT_ITERABLE, why="set arguments are collected before the method runs"),
    M({1, 2}, "issubset", [1, 2], [9], expect="True", why="only the first argument is used"),
    M([1], "append", expect="!Type: append() missing an argument", why="shortened message"),
    M((1,), "index", 2, expect="!Value: 2 is not in list", why="one message for lists and tuples"),
    I([1], "pop", 5, expect="!Index: 5", why="the error carries the adjusted index"),
]


def main():
    write_table(__file__, "methods_str.txt", str_sections)
    write_table(__file__, "methods_containers.txt", container_sections)
    write_table(__file__, "methods_differences.txt", [("deliberate differences from python3", differences)])


if __name__ == "__main__":
    main()
