#!/usr/bin/env python3
"""Expected values for model_core_test: rounding to 12 significant digits and the relative
difference of two outputs, as python3 computes them. Re-run to regenerate the tables."""
import math
import os

from reference import round12

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "model_core")


ROUND_INPUTS = [0.30000000000000004, 1 / 3, 2 / 3, -2 / 3 * 1e-300, 123456789012.5, 123456789013.5,
                1.0000000000004, 0.1 + 0.2 + 0.3, 6.869976385186538, 0.07624618986159398,
                5e-324, 1.7976931348623157e308, -1.7976931348623157e308, 9.999999999995e22,
                9.9999999999949e-5, -0.0, 1e-310, 2.5e-7, math.pi * 1e100, -math.e]

with open(os.path.join(HERE, "round12.txt"), "w") as f:
    f.write("# x -> float(format(x, '.12g')) + 0.0\n")
    for x in ROUND_INPUTS:
        f.write(f"{x!r} -> {round12(x)!r}\n")


def relative_difference(x, y):
    d = abs(x - y)
    if d == 0:
        return 0.0
    if abs(x) < 1e-15 and abs(y) < 1e-15:
        return 0.0
    return d / max(abs(x), abs(y))


PAIRS = [(1e-16, -1e-16), (1e-15, 0.0), (1.0, 1.0000000001), (1.0, 1.000000001), (4.0, 3.0),
         (1e7, 1e7 - 2.5), (-3.0, 3.0), (5.0, 5.0), (0.0, -0.0), (1e-300, 2e-300),
         (1e300, -1e300), (float("inf"), float("inf")), (float("nan"), 1.0), (2.0, float("inf"))]

with open(os.path.join(HERE, "relative_difference.txt"), "w") as f:
    f.write("# a b -> |a - b| / max(|a|, |b|), 0.0 for equal values and for two below 1e-15\n")
    for a, b in PAIRS:
        f.write(f"{a!r} {b!r} -> {relative_difference(a, b)!r}\n")

with open(os.path.join(HERE, "helpers.txt"), "w") as f:
    f.write("# name -> value\n")
    f.write(f"kt_over_q(300.0) -> {(1.380649e-23 * 300.0) / 1.602176634e-19!r}\n")
    f.write(f"kt_over_q(1e-300) -> {(1.380649e-23 * 1e-300) / 1.602176634e-19!r}\n")
    f.write(f"parallel_combination(1000.0, 1000.0) -> {1.0 / (0.0 + 1.0 / 1000.0 + 1.0 / 1000.0)!r}\n")
    f.write(f"parallel_combination(1000.0, 2200.0, 4700.0) -> "
            f"{1.0 / (0.0 + 1.0 / 1000.0 + 1.0 / 2200.0 + 1.0 / 4700.0)!r}\n")
    gm = 0.001 / 0.025
    f.write(f"bjt_gm(0.001, 100.0, 0.025) -> {gm!r}\n")
    f.write(f"bjt_r_pi(0.001, 100.0, 0.025) -> {100.0 / gm!r}\n")
    f.write(f"db20(-10.0) -> {20.0 * math.log10(abs(-10.0))!r}\n")
    f.write(f"db20(3.0) -> {20.0 * math.log10(abs(3.0))!r}\n")
