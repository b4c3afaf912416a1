#!/usr/bin/env python3
"""Writes coerce_cases.jsonl: request inputs, their declared type and the coerced value or the
exact message, as the scripting language itself reads, quotes and prints them."""
import json, math, os, re

MINUS = '\u2212'


class Shape(Exception):
    pass


class Fail(Exception):
    pass


def jnum_int(text):
    return int(text) if re.fullmatch(r'-?\d+', text) and -2**63 <= int(text) < 2**63 else None


def jnum_float(text):
    x = float(text)
    return x if math.isfinite(x) else math.nan


def to_input(j):
    """The input as the engine receives it from JSON."""
    if isinstance(j, bool) or j is None or isinstance(j, (list, dict)):
        return ('j', j)
    if isinstance(j, str):
        return ('t', j)
    raise ValueError


def msg_json(j):
    if j is None:
        return 'None'
    if isinstance(j, bool):
        return repr(j)
    if isinstance(j, Num):
        i = jnum_int(j.text)
        return str(i) if i is not None else repr(jnum_float(j.text))
    if isinstance(j, str):
        return repr(j)
    if isinstance(j, list):
        return '[' + ', '.join(msg_json(x) for x in j) + ']'
    return '{' + ', '.join(repr(k) + ': ' + msg_json(v) for k, v in j.items()) + '}'


class Num:
    def __init__(self, text):
        self.text = text


def from_json(j):
    if isinstance(j, Num):
        i = jnum_int(j.text)
        return ('i', i) if i is not None else ('f', jnum_float(j.text))
    if isinstance(j, str):
        return ('t', j)
    return ('j', j)


def vrepr(v):
    k, x = v
    return {'t': repr, 'i': str, 'f': repr, 'j': msg_json}[k](x)


def vtext(v):
    k, x = v
    if k == 'j' and isinstance(x, str):
        return x
    return x if k == 't' else vrepr(v)


def items(v):
    k, x = v
    if k != 'j':
        return None
    if isinstance(x, list):
        return [from_json(e) for e in x]
    if isinstance(x, dict):
        return [('t', key) for key in x]
    return None


def number(v, sym):
    k, x = v
    if k == 'i':
        r = float(x)
    elif k == 'f':
        r = x
    elif k == 't' or (k == 'j' and isinstance(x, str)):
        try:
            r = float(x.replace(MINUS, '-').replace(',', ''))
        except ValueError:
            raise Fail(f'{sym}: {vrepr(v)} is not a number')
    elif isinstance(x, bool):
        raise Fail(f'{sym}: expected a number, got {msg_json(x)}')
    elif isinstance(x, Num):
        r = float(x.text)
        if not math.isfinite(r):
            raise Fail(f'{sym}: {vrepr(v)} is not a number')
    else:
        raise Fail(f'{sym}: {vrepr(v)} is not a number')
    if not math.isfinite(r):
        raise Fail(f'{sym}: {vrepr(v)} is not a finite number')
    return r


def split_list(t):
    t = t.strip()
    if len(t) >= 2 and t[0] == '[' and t[-1] == ']':
        t = t[1:-1]
    return [p for p in re.split(r'[\s,;]', t) if p]


def looks_int(t):
    return re.fullmatch(r'[+\-' + MINUS + r']?[0-9][0-9,_]*', t.strip()) is not None


def lengths(spec, n):
    s = spec['symbol']
    if 'min_length' in spec and n < spec['min_length']:
        raise Fail(f"{s}: needs at least {spec['min_length']} entries, got {n}")
    if 'max_length' in spec and n > spec['max_length']:
        raise Fail(f"{s}: allows at most {spec['max_length']} entries, got {n}")


def rows_of_items(v):
    its = items(v)
    if its is None:
        raise Shape
    rows = []
    for it in its:
        if it[0] == 't':
            rows.append([('t', c) for c in it[1]])
        elif items(it) is not None:
            rows.append(items(it))
        else:
            raise Shape
    return rows


W = r'([-+' + MINUS + r']?[\d.]+(?:[eE][-+]?\d+)?)'


def coerce(spec, v):
    s, ty, (k, x) = spec['symbol'], spec['type'], v
    if ty == 'text':
        if k == 't':
            lengths(spec, len(x))
            return x
        if k == 'j' and isinstance(x, str):
            return x
        raise Fail(f'{s}: expected text, got {vrepr(v)}')
    if ty == 'boolean':
        if k == 'j' and isinstance(x, bool):
            return x
        w = vtext(v).strip().lower()
        if w in ('1', 'yes', 'true'):
            return True
        if w in ('0', 'no', 'false'):
            return False
        raise Fail(f'{s}: expected true or false, got {vrepr(v)}')
    if ty == 'choice':
        w = vtext(v).strip().lower()
        for c in spec.get('choices', []):
            if c.lower() == w:
                return c
        raise Fail(f"{s}: one of {', '.join(spec.get('choices', []))}; got {vrepr(v)}")
    if ty == 'integer':
        if k == 'j' and isinstance(x, bool):
            raise Fail(f'{s}: expected a whole number, got {msg_json(x)}')
        if k == 'i':
            n = x
        elif k == 'j' and isinstance(x, Num) and jnum_int(x.text) is not None:
            n = jnum_int(x.text)
        elif k == 't' and looks_int(x):
            n = int(re.sub('[,_]', '', x.strip().replace(MINUS, '-')))
            if not -2**63 <= n < 2**63:
                raise Fail(f'{s}: expected a whole number written exactly, got {vrepr(v)}')
        else:
            r = number(v, s)
            if math.trunc(r) != r or abs(r) > 2**53:
                raise Fail(f'{s}: expected a whole number written exactly, got {vrepr(v)}')
            n = int(r)
        if 'min' in spec and spec['min'][0] > float(n):
            raise Fail(f"{s}: must be at least {spec['min'][1]}, got {'%.6g' % float(n)}")
        if 'max' in spec and spec['max'][0] < float(n):
            raise Fail(f"{s}: must be at most {spec['max'][1]}, got {'%.6g' % float(n)}")
        return n
    if ty == 'vector':
        its = [('t', e) for e in split_list(x)] if k == 't' else items(v)
        if its is None:
            raise Shape
        # More entries than allowed are refused before any entry is read.
        if 'max_length' in spec and len(its) > spec['max_length']:
            lengths(spec, len(its))
        out = [number(e, s) for e in its]
        lengths(spec, len(out))
        return out
    if ty == 'matrix':
        if k == 't':
            t = x.strip()
            if t.startswith('[['):
                texts = re.split(r'\]\s*,?\s*\[', t.strip('[]'))
            else:
                texts = [p for p in t.split(';') if p.strip()]
            rows = [[('t', e) for e in split_list(r)] for r in texts]
        else:
            rows = rows_of_items(v)
        m = [[number(e, s) for e in r] for r in rows]
        if not m or not m[0] or any(len(r) != len(m[0]) for r in m):
            raise Fail(f'{s}: expected a rectangular matrix (rows of equal length)')
        return m
    if ty == 'edges':
        if k == 't':
            rows = []
            for piece in re.split(r'[;,]\s*', x.strip()):
                if not piece.strip():
                    continue
                mt = (re.fullmatch(r'\s*([^\s\-–]+)\s*[-–]\s*([^\s\-–]+)(?:\s+' + W + r')?\s*', piece)
                      or re.fullmatch(r'\s*(\S+)\s+(\S+)(?:\s+' + W + r')?\s*', piece))
                if not mt:
                    raise Fail(f"{s}: cannot read the edge {piece.strip()!r}; write 'A-B 4' or 'A B 4'")
                rows.append([('t', g) for g in mt.groups() if g is not None])
        else:
            rows = rows_of_items(v)
        edges = []
        for r in rows:
            shown = '[' + ', '.join(vrepr(e) for e in r) + ']'
            if len(r) not in (2, 3):
                raise Fail(f'{s}: each edge is (u, v) or (u, v, weight); got {shown}')
            a, b = vtext(r[0]).strip(), vtext(r[1]).strip()
            if not a or not b:
                raise Fail(f'{s}: an edge needs two node names; got {shown}')
            edges.append((a, b) + ((number(r[2], s),) if len(r) == 3 else ()))
        if len({len(e) for e in edges}) > 1:
            raise Fail(f'{s}: give a weight for every edge or for none')
        lengths(spec, len(edges))
        return [list(e) for e in edges]
    raise Fail(f'{s}: unknown input type {ty!r}')


def encode(v):
    k, x = v
    if k == 'f':
        return ['f', repr(x)]
    return [k, enc_json(x) if k == 'j' else x]


def enc_json(j):
    """JSON numbers travel as {"#": text} so that their text survives the round trip."""
    if isinstance(j, Num):
        return {'#': j.text}
    if isinstance(j, list):
        return [enc_json(e) for e in j]
    if isinstance(j, dict):
        return {k: enc_json(e) for k, e in j.items()}
    return j


def N(t):
    return Num(t)


def J(x):
    return ('j', x)


def T(x):
    return ('t', x)


def I(x):
    return ('i', x)


def F(x):
    return ('f', x)


B16 = {'min': [1.0, '1'], 'max': [16.0, '16']}
HW = {'choices': ['half-wave', 'full-wave']}
CASES = [
    # numbers read for list entries, weights and inexact integers
    ('number', {}, [T(' 2.5 '), T('+2.5'), T(MINUS + '2.5'), T('1_000'), T('1,000'), T('1,5'), T('.5'), T('5.'),
                    T('1 000'), T('1__0'), T('_1'), T('e5'), T('--1'), T(''), T('inf'), T('NaN'), T('-Infinity'),
                    I(7), F(2.5), F(math.nan), F(math.inf), J(True), J(False), J(None), J([N('1')]), J({'a': N('1')}),
                    J(N('2.50')), J(N('1e999')), J('3,5'), J('x'), T('1e-400'), T('1e400')]),
    ('text', {}, [T('abc'), T(''), J('json text'), I(5), F(2.0), F(1e21), J(None), J(True), J([N('1'), 'a', None]),
                  J({'k': N('1.0')})]),
    ('text', {'min_length': 2, 'max_length': 3}, [T('a'), T('ab'), T('abc'), T('abcd'), T('µΩ'), T('µΩxy'),
                                                  J('a')]),
    ('boolean', {}, [T('Yes'), T(' TRUE '), I(1), T('no'), T('0'), T('False'), J(True), J(False), T('y'), T('on'),
                     F(1.0), I(2), J(None), J('yes'), J(N('0')), T('')]),
    ('choice', HW, [T('HALF-WAVE'), T(' Full-Wave '), T('half wave'), I(1), J('Half-Wave'), J(None)]),
    ('choice', {'choices': ['Bridge', 'center-tap']}, [T('bridge'), T('CENTER-TAP')]),
    ('choice', {}, [T('anything')]),
    ('integer', {}, [T('12'), T(' 12 '), T('+12'), T(MINUS + '12'), T('1,000'), T('1_000'), I(12), F(12.0),
                     T('12.0'), T('1.2e1'), T('12.5'), F(1e20), T('99999999999999999999'), J(True), T('abc'),
                     T('-9223372036854775808'), T('9223372036854775808'), T('9007199254740993.0'),
                     T('9007199254740992.0'), J(N('12')), J(N('12.0')), J(N('1e3')), J(N('1e999')),
                     J(N('-9223372036854775809')), T('1__2'), T(' +_1'), T('inf'), J(None), J([N('1')])]),
    ('integer', B16, [I(1), I(16), I(0), I(17), T('-5'), I(1234567)]),
    ('integer', {'min': [0.5, '0.5'], 'max': [1e6, '1000000']}, [I(0), I(1), I(1000000), I(1000001)]),
    ('vector', {}, [T('1, 2, 3'), T('[1 2 3]'), T('1;2;3'), T('1,,2'), T('1,000'), T(''), T(' [ ] '), T('['),
                    T('1 k, 2 k'), T('1\u20032'), T(MINUS + '1; 2e3'), J([N('1'), N('2'), N('3')]),
                    J([N('1'), 'x']), J([N('1'), True]), J([None]), J({'1': N('0'), '2.5': N('0')}), J([]), I(5), F(1.0),
                    J(None), J('1 2'), T('1, nan')]),
    ('vector', {'min_length': 1, 'max_length': 2}, [T(''), J([N('1'), N('2'), N('3')]), T('4 5'), T('x'),
                                                    T('x 1 2'), J(['x', N('1'), N('2')]), J({'x': N('1'), 'y': N('2'), 'z': N('3')})]),
    ('matrix', {}, [T('1 2; 3 4'), T('[[1, 2], [3, 4]]'), T('[[1,2],[3,4]]'), T(' [[1 2] [3 4]] '), T('[[1, 2]]'),
                    T('1 2; 3'), T('1 2;; 3 4;'), T('[1, 2]'), T('[[]]'), T(''), T('1 x; 3 4'), T('1 2; 3 x'),
                    J([]), J([[N('1'), N('2')], [N('3'), N('4')]]), J(['12', '34']), J(['1', [N('2')]]),
                    J([N('1'), N('2')]), J([[N('1')], None]), J([[]]), I(3), J(None), J([['a']])]),
    ('edges', {}, [T('A-B 4; B-C 2'), T('A B 4, B C 2'), T('A-B'), T('A B'), T('A – B 2.5'), T('A–B'),
                   T('A-B ' + MINUS + '3'), T('A-B 1e3; C-D .5'), T('A-B 1.2.3'), T('A-B 4; B-C'), T('A B C D'),
                   T('A-B-C'), T(''), T(' ; , '), T('A'),
                   J([['A', 'B', N('4')], ['B', 'C', N('2')]]), J([['A', 'B', N('4'), N('5')]]), J([[' ', 'B']]),
                   J(['AB']), J(['ABC']), J([['A', N('1')]]), J([['A', None]]), J([['A', 'B', 'x']]),
                   J([['A']]), J([N('1')]), J({'AB': N('1')}), I(1), J(None), J([[' A ', 'B ', True]])]),
    ('edges', {'min_length': 2, 'max_length': 2}, [T('A-B'), T('A-B, B-C'), T('A-B, B-C, C-D')]),
    ('number', {'coerce_input': True}, [T('1')]),
    ('', {}, [T('1')]),
    ('Text', {}, [T('1')]),
]

MESSAGE_CASES = [None, True, False, N('5'), N('-0'), N('3.0'), N('1e999'), N('9223372036854775808'), 'it\'s',
                 [], ['a', N('1'), None], {'k': [True], 'x"': {}}]
FROM_JSON_CASES = [N('5'), N('5.0'), N('1e3'), N('9223372036854775808'), N('-9223372036854775808'), N('1e999'),
                   N('-1e999'), N('-0.0'), 'str', True, None, [N('1'), N('2')], {}]


def main():
    out = []
    for ty, extra, inputs in CASES:
        spec = {'symbol': 'x', 'type': ty}
        spec.update({k: v for k, v in extra.items() if k != 'coerce_input'})
        for v in inputs:
            if ty == 'number' and 'coerce_input' not in extra:
                try:
                    exp = {'ok': number(v, 'x')}
                except Fail as e:
                    exp = {'err': str(e)}
                kind = 'coerce_number'
            else:
                try:
                    exp = {'ok': coerce(spec, v)}
                except Fail as e:
                    exp = {'err': str(e)}
                except Shape:
                    exp = 'shape'
                kind = 'coerce_input'
            out.append({'op': kind, 'spec': spec, 'input': encode(v), 'expect': exp})
    for j in MESSAGE_CASES:
        out.append({'op': 'for_message', 'input': ['j', enc_json(j)], 'expect': msg_json(j)})
    for j in FROM_JSON_CASES:
        v = from_json(j)
        out.append({'op': 'from_json', 'input': ['j', enc_json(j)], 'expect': v[0] + ' ' + vrepr(v)})
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), 'coerce_cases.jsonl')
    with open(path, 'w', encoding='utf-8') as f:
        for o in out:
            f.write(json.dumps(o, ensure_ascii=False) + '\n')


main()
