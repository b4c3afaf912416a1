#!/usr/bin/env python3
"""Writes osc1_bodies.txt: the Colpitts, Hartley, crystal, Wien-bridge and RC phase-shift
bodies run on chosen SI inputs, as `body(args) -> expected` lines.

The reference bodies keep the C++ bodies' order of operations, so each expected text is
the repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("...") or ZeroDivision).

Run: python3 gen_osc1_bodies.py > osc1_bodies.txt
"""
import math

from reference import (TWO_PI, call_table, div, finish, in_range, natural_frequency, require, require_non_negative,
                       require_positive)


def lc_resonance(L, C):
    return natural_frequency(L * C)


def elx_colpitts_oscillator(L, C1, C2):
    require_positive("L, C1 and C2", (L, C1, C2))
    C_eq = div(C1 * C2, C1 + C2)
    f0 = lc_resonance(L, C_eq)
    return finish({"C_eq": C_eq, "f0": f0, "beta": div(C1, C2), "A_min": div(C2, C1)})


def elx_hartley_oscillator(L1, L2, M, C):
    require_positive("L1, L2 and C", (L1, L2, C))
    require_non_negative("the mutual inductance M", (M,))
    require(M <= math.sqrt(L1 * L2), "M cannot exceed sqrt(L1 L2)")
    L_eq = (L1 + L2) + (2.0 * M)
    f0 = lc_resonance(L_eq, C)
    return finish({"L_eq": L_eq, "f0": f0, "A_min": div(L1 + M, L2 + M)})


def elx_crystal_oscillator(Lm, Cm, Rm, C0):
    require_positive("Lm, Cm, Rm and C0", (Lm, Cm, Rm, C0))
    fs = lc_resonance(Lm, Cm)
    fp = fs * math.sqrt(1.0 + div(Cm, C0))
    return finish({"fs": fs, "fp": fp, "delta_f": fs * (math.sqrt(1.0 + div(Cm, C0)) - 1.0),
                   "Q": div(math.sqrt(div(Lm, Cm)), Rm)})


def elx_wien_bridge_oscillator(R1, C1, R2, C2):
    require_positive("R1, C1, R2 and C2", (R1, C1, R2, C2))
    f0 = natural_frequency(((R1 * R2) * C1) * C2)
    A = (1.0 + div(R1, R2)) + div(C2, C1)
    return finish({"f0": f0, "beta": div(1.0, A), "A_min": A, "Rf_over_Rg": A - 1.0})


def elx_rc_phase_shift_oscillator(R, C, ladder):
    require_positive("R and C", (R, C))
    require(ladder in ("high-pass", "low-pass"),
            "ladder: highpass (series C, shunt R) or lowpass (series R, shunt C)")
    if ladder == "high-pass":
        f0 = div(1.0, in_range(((TWO_PI * math.sqrt(6.0)) * R) * C))
    else:
        f0 = div(math.sqrt(6.0), in_range((TWO_PI * R) * C))
    return finish({"f0": f0, "A_min": 29.0, "beta": 1.0 / 29.0})


INF = float("inf")
NAN = float("nan")
CASES = [
    # Colpitts: the two worked examples, refused inputs, the underflow and overflow ends.
    (elx_colpitts_oscillator, 0.0001, 1e-09, 1e-08),
    (elx_colpitts_oscillator, 1e-05, 4.7e-10, 4.7e-09),
    (elx_colpitts_oscillator, 0.0001, 0.0, 1e-08),
    (elx_colpitts_oscillator, INF, 1e-09, 1e-08),
    (elx_colpitts_oscillator, 0.0001, 1e-09, NAN),
    (elx_colpitts_oscillator, 0.0001, True, 1e-08),
    (elx_colpitts_oscillator, 0.0001, "1e-09", 1e-08),
    (elx_colpitts_oscillator, 1e-200, 1e-200, 1e-200),
    (elx_colpitts_oscillator, 1e200, 1e200, 1e200),
    (elx_colpitts_oscillator, 1.0, 1e308, 1e308),
    # Hartley: worked examples, M at the bound and just over it, the check order.
    (elx_hartley_oscillator, 0.0001, 2e-05, 0.0, 1e-09),
    (elx_hartley_oscillator, 5e-05, 1e-05, 5e-06, 4.7e-10),
    (elx_hartley_oscillator, 4.0, 1.0, 2.0, 1e-09),
    (elx_hartley_oscillator, 4.0, 1.0, 2.000001, 1e-09),
    (elx_hartley_oscillator, 0.0001, 2e-05, -1e-06, 1e-09),
    (elx_hartley_oscillator, 0.0001, 2e-05, INF, 1e-09),
    (elx_hartley_oscillator, 0.0, 2e-05, -1e-06, 1e-09),
    (elx_hartley_oscillator, 0.0001, 2e-05, 0.0, 0.0),
    (elx_hartley_oscillator, 1e-200, 1e-200, 0.0, 1e-200),
    # Crystal: both worked examples, a refused Rm, a vanishing product.
    (elx_crystal_oscillator, 0.05, 2e-14, 20.0, 5e-12),
    (elx_crystal_oscillator, 0.26, 2.5e-14, 50.0, 6e-12),
    # A small pulling, where delta_f from the root differs from fp - fs after rounding.
    (elx_crystal_oscillator, 0.01, 1e-15, 1.0, 4.7e-11),
    (elx_crystal_oscillator, 0.05, 2e-14, 0.0, 5e-12),
    (elx_crystal_oscillator, 0.05, 2e-14, 20.0, -5e-12),
    (elx_crystal_oscillator, 1e-200, 1e-200, 20.0, 5e-12),
    # Wien bridge: worked examples, a refused C2, underflow and overflow of the product,
    # ratios that overflow.
    (elx_wien_bridge_oscillator, 10000.0, 1.6e-08, 10000.0, 1.6e-08),
    (elx_wien_bridge_oscillator, 22000.0, 1e-08, 10000.0, 2.2e-08),
    (elx_wien_bridge_oscillator, 10000.0, 1.6e-08, 10000.0, 0.0),
    (elx_wien_bridge_oscillator, 1e-100, 1e-100, 1e-100, 1e-100),
    (elx_wien_bridge_oscillator, 1e100, 1e100, 1e100, 1e100),
    (elx_wien_bridge_oscillator, 1e300, 1e-300, 1e-300, 1e300),
    # RC phase shift: both ladders, the ladder texts refused, the check order.
    (elx_rc_phase_shift_oscillator, 10000.0, 1e-08, "high-pass"),
    (elx_rc_phase_shift_oscillator, 4700.0, 4.7e-08, "low-pass"),
    (elx_rc_phase_shift_oscillator, 4700.0, 4.7e-08, "high-pass"),
    (elx_rc_phase_shift_oscillator, 10000.0, 1e-08, "highpass"),
    (elx_rc_phase_shift_oscillator, 10000.0, 1e-08, "high pass"),
    (elx_rc_phase_shift_oscillator, 10000.0, 1e-08, "High-Pass"),
    (elx_rc_phase_shift_oscillator, 10000.0, 1e-08, "low-pass "),
    (elx_rc_phase_shift_oscillator, 10000.0, 1e-08, 1.0),
    (elx_rc_phase_shift_oscillator, 0.0, 1e-08, "bandpass"),
    (elx_rc_phase_shift_oscillator, 1e-200, 1e-200, "low-pass"),
    (elx_rc_phase_shift_oscillator, 1e-200, 1e-200, "high-pass"),
    (elx_rc_phase_shift_oscillator, 1e200, 1e200, "high-pass"),
    (elx_rc_phase_shift_oscillator, 1e200, 1e200, "low-pass"),
]


def main():
    print("\n".join(call_table("gen_osc1_bodies.py", CASES)))


if __name__ == "__main__":
    main()
