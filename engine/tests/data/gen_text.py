#!/usr/bin/env python3
"""Writes the text_* tables: expected texts are python3's repr(), str() and str.upper()/lower()."""
import math
import struct
from fractions import Fraction
from pathlib import Path

HERE = Path(__file__).resolve().parent


def bits(x):
    return '%016x' % struct.unpack('<Q', struct.pack('<d', x))[0]


def write(name, lines, header):
    (HERE / name).write_text('# ' + header + '\n' + '\n'.join(lines) + '\n', encoding='utf-8')


nan, inf = math.nan, math.inf
parts = [0.0, -0.0, 1.0, -1.0, 2.5, -1.5, 1e16, -1e16, 1e-5, 0.1, 1 / 3, 5e-324, 1e300, nan, inf, -inf]
write('text_complex.txt',
      ['%s %s %s' % (bits(re), bits(im), repr(complex(re, im))) for re in parts for im in parts],
      'bits-of-real bits-of-imag repr(complex)')

texts = ['', 'abc', "it's", 'say "hi"', 'both \' and "', 'tab\there', 'a\nb\rc', 'back\\slash', '\x1b[0m',
         '\x00\x01\x1f\x7f', "'", '"', '\'"', 'caf\u00e9', '\u03a9\u2260\u4e2d', '\U0001F600 emoji',
         "tab\tand'quote", ' \x0b\x0c ', 'x' * 40]
for t in texts:
    assert not any(0x80 <= ord(c) <= 0x9f for c in t)  # python escapes those; the runtime keeps them
write('text_str_repr.txt', ['%s\t%s' % (t.encode().hex(), repr(t)) for t in texts],
      'hex-of-utf8-text <TAB> repr(text)')

big = 10 ** 5000
lst = [1]
lst.append(lst)
self_list = []
self_list.append(self_list)
self_dict = {}
self_dict['me'] = self_dict
mutual_a, mutual_b = [], {}
mutual_a.append(mutual_b)
mutual_b[1] = mutual_a
tuple_cycle = [0]
tuple_cycle.append((tuple_cycle, 2))
values = {
    'none': None, 'true': True, 'false': False, 'int_min': -2 ** 63, 'int_max': 2 ** 63 - 1,
    'big_pos': 2 ** 64, 'big_neg': -(10 ** 40) - 7, 'big_4300': 10 ** 4299, 'big_neg_4300': -(10 ** 4300 - 1),
    'empty_list': [], 'empty_tuple': (), 'empty_dict': {}, 'tuple1': (1,), 'tuple2': (1, 'a'),
    'nested': [1, 2.5, 'x', (None, True), {'k': [complex(0, 1)]}],
    'dict_pairs': {'a': 1, 2: 'b', (1, 2): [3.0]}, 'list_of_str': ["it's", 'a\tb'],
    'frac_half_neg': Fraction(-1, 2), 'frac_two': Fraction(2, 1), 'frac_7_3': Fraction(7, 3),
    'str_plain': 'plain', 'self_list': self_list, 'self_list_tail': lst, 'self_dict': self_dict,
    'mutual': mutual_a, 'tuple_cycle': tuple_cycle,
}
lines = []
for name, v in values.items():
    lines.append('%s\trepr\t%s' % (name, repr(v)))
    lines.append('%s\tstr\t%s' % (name, str(v)))
write('text_values.txt', lines, 'name <TAB> repr|str <TAB> python text (the test builds the same value)')

case_texts = ['hello World', 'stra\u00dfe', '\u03a3\u0399\u03a3\u03a5\u03a6\u039f\u03a3', 'O\u03a3 \u03a3A \u03a3',
              '\u0391\u03a3.', 'A\u03a3\u0301', '\u0130stanbul', 'I\u0131i\u0130', '\ufb01ne \ufb03',
              '\u1e9e', '\u01c4\u01c5\u01c6', '\u0587', '\u0149', '\u03b0 \u1f80', 'ABC123xyz',
              '\u00c5ngstr\u00f6m \u212b', '\u0345', '\U00010400\U00010428', 'a\u03a3b', '\u03a3']
write('text_case.txt', ['%s\t%s\t%s' % (t, t.upper(), t.lower()) for t in case_texts],
      'text <TAB> text.upper() <TAB> text.lower()')
chars = ['a', 'Z', '\u00df', '\u0130', '\u03a3', '\u01c6', '\u01c4', '\ufb01', '\u0149', '\u1f80', '\u0587',
         '1', '\u0345', '\u00ff', '\U00010428']
write('text_char_case.txt', ['%04x\t%s\t%s\t%s' % (ord(c), c.upper(), c.lower(), c.title()) for c in chars],
      'code-point <TAB> upper <TAB> lower <TAB> title (each character on its own)')
