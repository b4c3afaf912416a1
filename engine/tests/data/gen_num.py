#!/usr/bin/env python3
"""Writes the num_* tables: expected texts are python3's own repr(float), '%.{n}g' and float()."""
import math
import random
import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent
rng = random.Random(20261212)


def bits(x):
    return '%016x' % struct.unpack('<Q', struct.pack('<d', x))[0]


def from_bits(b):
    return struct.unpack('<d', struct.pack('<Q', b))[0]


def finite_from_bits():
    while True:
        x = from_bits(rng.getrandbits(64))
        if math.isfinite(x):
            return x


def float_repr_cases():
    xs = [0.0, -0.0, math.inf, -math.inf, math.nan, 0.1, 1 / 3, -2.0, 5e-324, 2.2250738585072014e-308,
          2.225073858507201e-308, 1.7976931348623157e308, 1e16, 9999999999999998.0, 1e15, 1e-4, 1e-5,
          0.00009999999999999999, 123456789012345680.0, 1.5e-7, 1e-100, 100.0, 1e22, 1e23, 2.0 ** 53, 2.0 ** 63]
    for e in range(-330, 310):
        xs.append(float('1e%d' % e))
    for s in (1e16, 1e-4, 1e-5, 1e15, 9999999999999998.0, 1.0):
        xs += [math.nextafter(s, 0.0), math.nextafter(s, math.inf)]
    xs += [finite_from_bits() for _ in range(3000)]
    xs += [from_bits(rng.getrandbits(52)) for _ in range(300)]  # subnormals
    xs += [rng.random() * 10 ** rng.randint(-8, 20) for _ in range(1000)]
    xs += [float(rng.randint(1, 10**17)) for _ in range(200)]
    xs += [-x for x in xs[:400]]
    return ['%s %s' % (bits(x), repr(x)) for x in xs]


def format_significant_cases():
    cases = [(123.456, 4), (100.0, 3), (100.0, 2), (0.012, 1), (1.5e-5, 2), (1.5e9, 3), (2.5, 1), (0.5, 0),
             (-1.0, 6), (9.99e-5, 2), (999.5, 3), (0.125, 2), (0.375, 2), (3.5, 1), (4.5, 1), (1.25, 2),
             (1e-5, 1), (9.5, 1), (99.5, 2), (0.0001, 1), (0.00001, 3), (1e16, 17), (1e16, 16), (1e15, 16),
             (5e-324, 17), (5e-324, 1000), (1.7976931348623157e308, 20), (0.1, 800), (0.1, 65536),
             (1 / 3, 65536), (2.0 ** -1074, 760), (1e300, 400), (0.0, 5), (-0.0, 5), (math.inf, 3),
             (-math.inf, 3), (math.nan, 3), (123456789.0, 0), (-0.000123456, 3)]
    for _ in range(1500):
        x = finite_from_bits() if rng.random() < 0.3 else rng.uniform(-1, 1) * 10 ** rng.randint(-12, 25)
        cases.append((x, rng.choice([0, 1, 2, 3, 4, 5, 6, 8, 10, 12, 15, 16, 17, 18, 20, 25, 40])))
    # exact ties: k + 1/2 at the rounding digit, and binary fractions with a 5 in the last place
    for _ in range(400):
        n = rng.randint(1, 12)
        k = rng.randint(10 ** (n - 1), 10 ** n - 1)
        e = rng.randint(-3, 3)
        x = (k + 0.5) * 2.0 ** e if rng.random() < 0.5 else k + 0.5
        cases.append((x, n))
    for _ in range(200):
        m = rng.randint(1, 2 ** 20)
        x = m / 2 ** rng.randint(1, 12)
        cases.append((x, rng.randint(1, 8)))
    return ['%s %d %s' % (bits(x), n, '%.*g' % (max(n, 1), x)) for x, n in cases]


def parse_float_cases():
    texts = ['1_0.5', ' 1_0.5 ', '1__0', '_1', '1_', '1_.5', '1._5', '1_e5', '1e_5', '1e5_', '1_000_000.000_1',
             '-iNF', 'inf', '+inf', 'Infinity', '-INFINITY', 'infinit', 'infinityy', 'nan', 'NaN', '+nan',
             '-nan', 'nanx', '+-1', '-+1', '--1', '.5', '5.', '.', '-.5', '+.5e1', '1e400', '-1e400',
             '1e-400', '-1e-400', 'e5', '1e', '1e+', '1e-', 'E5', '1.2.3', '1e5e5', '1e5.0', '1-2', '1+2',
             '', ' ', '+', '-', '0', '-0', '+0.0', '00012', '0x10', '1d5', '1f', '1.5 ', ' 1.5', '1 5',
             '1E5', '1e+05', '1e-05', '2.2250738585072011e-308', '4.9406564584124654e-324',
             '2.4703282292062327e-324', '2.4703282292062328e-324', '1.7976931348623157e308',
             '1.7976931348623158e308', '1.7976931348623159e308', '179769313486231580793728971405301e276',
             '0.1', '0.30000000000000004', '9007199254740993', '123456789012345678901234567890',
             '0.' + '0' * 400 + '1', '1' + '0' * 400, '0e99999999999999999999', '1e99999999999999999999',
             '1e-99999999999999999999', '0.000000000000000000000000000000000000001e-290', '1_2_3.4_5e1_0',
             'in f', 'i', 'n', '1.e5', '.e5', '1..5', '_', '1_2__3', '12_', '3.14_15']
    for _ in range(300):
        x = finite_from_bits() if rng.random() < 0.5 else rng.uniform(-1, 1) * 10 ** rng.randint(-30, 30)
        texts.append(repr(x))
        texts.append('%.25e' % x)
        texts.append('%.30f' % x if abs(x) < 1e30 else '%.3e' % x)
    out = []
    for t in texts:
        assert '\t' not in t and '\n' not in t
        try:
            v = float(t)
            if math.isnan(v):
                got = 'nan'
            else:
                got = bits(v)
        except ValueError:
            got = 'none'
        out.append('%s\t%s' % (got, t))
    return out


def write(name, lines, header):
    (HERE / name).write_text('# ' + header + '\n' + '\n'.join(lines) + '\n', encoding='utf-8')


write('num_float_repr.txt', float_repr_cases(), 'bits-of-double repr(float)')
write('num_format_significant.txt', format_significant_cases(), "bits-of-double n '%.{n}g' % x")
write('num_parse_float.txt', parse_float_cases(), 'bits-of-float(text)|nan|none <TAB> text')
