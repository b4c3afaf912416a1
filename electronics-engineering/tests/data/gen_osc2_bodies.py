#!/usr/bin/env python3
"""Writes osc2_bodies.txt: the relaxation/PLL, flip-flop timing, RC delay, Elmore and
CMOS power bodies run on chosen inputs, as `body args -> expected` lines.

Each reference body below keeps the operation order of the C++ body, so the expected
texts are the doubles the runtime must produce. An expected text is the repr of the
finished outputs dict, or the error as the runtime's debug text (Value("...") or
ZeroDivision). Inputs are written as the doubles a stated quantity becomes (number
times unit scale), e.g. 0.3 ns -> 0.3 * 1e-9.

Run: python3 gen_osc2_bodies.py > osc2_bodies.txt
"""
import math

from reference import (LN2, TWO_PI, div, finish, listed_line, require, require_finite, require_non_negative,
                       require_positive)

# tr/tau up to 700; a quotient a few ulps above it only because the stated units did not
# divide exactly (7 ns / 10 ps gives 700.0000000000001) still counts as 700.
MAX_RESOLUTION_RATIO = 700.0 * (1.0 + 8.0 * 2.0 ** -52)


def relaxation(R, C, R1, R2):
    require_positive("R, C, R1 and R2", (R, C, R1, R2))
    s = R1 + R2
    beta = div(R1, s)
    b = (2.0 * R) * C
    r = div(1.0 + beta, 1.0 - beta)
    T = b * math.log(r)
    return finish({"beta": beta, "T": T, "f": div(1.0, T)})


def pll(Kd, Ko, tau1, tau2):
    require_positive("Kd, Ko, tau1 and tau2", (Kd, Ko, tau1, tau2))
    K = Kd * Ko
    wn = math.sqrt(div(K, tau1))
    fn = div(wn, TWO_PI)
    zeta = div(tau2 * wn, 2.0)
    return finish({"wn": wn, "fn": fn, "zeta": zeta})


def setup_hold(T, tcq, tpd, tsu, tskew, tccq, tcd, th):
    require_positive("the clock period T", (T,))
    require_non_negative("tcq, tpd, tsu, tccq, tcd and th", (tcq, tpd, tsu, tccq, tcd, th))
    require_finite((tskew,))
    setup = (T + tskew) - ((tcq + tpd) + tsu)
    hold = ((tccq + tcd) - th) - tskew
    path = ((tcq + tpd) + tsu) - tskew
    require(0 < path, "the path needs no time: f_max is undefined")
    if 0 <= setup and 0 <= hold:
        verdict = "meets timing"
    elif setup < 0 and hold < 0:
        verdict = "setup and hold violations"
    elif setup < 0:
        verdict = "setup violation"
    else:
        verdict = "hold violation"
    return finish({"setup_slack": setup, "hold_slack": hold, "f_max": div(1.0, path), "verdict": verdict})


def mtbf(tr, tau, T0, fclk, fdata):
    require_positive("tr, tau, T0, fclk and fdata", (tr, tau, T0, fclk, fdata))
    require(div(tr, tau) <= MAX_RESOLUTION_RATIO, "tr/tau is beyond the range of a double-precision exponential")
    e = math.exp(div(tr, tau))
    m = div(e, (T0 * fclk) * fdata)
    return finish({
        "MTBF_s": m,
        "MTBF_years": div(m, 365.25 * 86400.0),
        "log10_MTBF_s": div(div(tr, tau), math.log(10.0)) - math.log10((T0 * fclk) * fdata),
    })


def rc_delay(R, C):
    require_positive("R and C", (R, C))
    tau = R * C
    t_rise = math.log(9.0) * tau
    f = div(1.0, TWO_PI * tau)
    return finish({"tau": tau, "t50": LN2 * tau, "t_rise": t_rise, "f_3dB": f, "tr_times_bw": t_rise * f})


def elmore(R, C):
    require(len(R) == len(C) and 1 <= len(R), "give one capacitance per resistor segment")
    sums, acc = [], 0.0
    for r in R:
        require_positive("every resistance", (r,))
        acc += r
        sums.append(acc)
    for c in C:
        require_non_negative("every capacitance", (c,))
    delays = []
    for k in range(len(R)):
        tau = 0.0
        for i in range(len(C)):
            tau += (C[i] * 1e-12) * sums[min(i, k)]
        delays.append(tau)
    return finish({"tau_D": delays[-1], "t50": LN2 * delays[-1], "delays": delays})


def cmos_power(alpha, C, VDD, f):
    require_positive("C, VDD and f", (C, VDD, f))
    require(0.0 <= alpha and alpha <= 1.0, "the activity factor must be between 0 and 1")
    P = (((alpha * C) * VDD) * VDD) * f
    return finish({"P": P, "E_supply": (C * VDD) * VDD, "E_stored": div((C * VDD) * VDD, 2.0), "I_avg": div(P, VDD)})


BODIES = {
    "elx_opamp_relaxation_oscillator": relaxation,
    "elx_pll_loop_dynamics": pll,
    "elx_setup_hold_timing": setup_hold,
    "elx_metastability_mtbf": mtbf,
    "elx_rc_delay_rise_time": rc_delay,
    "elx_elmore_delay": elmore,
    "elx_cmos_dynamic_power": cmos_power,
}

ns, ps, nF, pF, MHz, GHz = 1e-9, 1e-12, 1e-9, 1e-12, 1e6, 1e9
NAN, INF = float("nan"), float("inf")
ex1 = [5 * ns, 0.3 * ns, 3.5 * ns, 0.2 * ns, 0.1 * ns, 0.1 * ns, 0.2 * ns, 0.1 * ns]


def with_(base, **changes):
    names = ["T", "tcq", "tpd", "tsu", "tskew", "tccq", "tcd", "th"]
    out = list(base)
    for k, v in changes.items():
        out[names.index(k)] = v
    return out


CASES = [
    ("# op-amp relaxation oscillator", None),
    ("elx_opamp_relaxation_oscillator", [10000.0, 100 * nF, 10000.0, 10000.0]),
    ("elx_opamp_relaxation_oscillator", [47000.0, 10 * nF, 8600.0, 10000.0]),
    ("elx_opamp_relaxation_oscillator", [0.0, 100 * nF, 10000.0, 10000.0]),
    ("elx_opamp_relaxation_oscillator", [10000.0, -1e-9, 10000.0, 10000.0]),
    ("elx_opamp_relaxation_oscillator", [10000.0, 100 * nF, NAN, 10000.0]),
    ("elx_opamp_relaxation_oscillator", [10000.0, 100 * nF, 10000.0, True]),
    ("# beta rounds to 1: 1 - beta is 0", None),
    ("elx_opamp_relaxation_oscillator", [10000.0, 100 * nF, 1e20, 1.0]),
    ("# beta below 2^-54: ln r is 0, so is T", None),
    ("elx_opamp_relaxation_oscillator", [10000.0, 100 * nF, 1.0, 1e17]),
    ("elx_opamp_relaxation_oscillator", [10000.0, 100 * nF, 1.0, 1e16]),
    ("# 2 R C underflows to 0", None),
    ("elx_opamp_relaxation_oscillator", [1e-200, 1e-200, 10000.0, 10000.0]),
    ("# type-2 PLL", None),
    ("elx_pll_loop_dynamics", [0.5, 20000.0, 10 * 1e-3, 1 * 1e-3]),
    ("elx_pll_loop_dynamics", [1.0, 100000.0, 100 * 1e-3, 2 * 1e-3]),
    ("elx_pll_loop_dynamics", [-1.0, 20000.0, 0.01, 0.001]),
    ("elx_pll_loop_dynamics", [0.5, 20000.0, True, 0.001]),
    ("elx_pll_loop_dynamics", [1e-200, 1e-200, 1.0, 1.0]),
    ("elx_pll_loop_dynamics", [1e300, 1e300, 1.0, 1.0]),
    ("# setup and hold", None),
    ("elx_setup_hold_timing", ex1),
    ("elx_setup_hold_timing", [2 * ns, 0.2 * ns, 1.9 * ns, 0.1 * ns, -0.05 * ns, 0.05 * ns, 0.02 * ns, 0.1 * ns]),
    ("elx_setup_hold_timing", with_(ex1, th=0.5 * ns)),
    ("elx_setup_hold_timing", with_(ex1, th=0.5 * ns, T=3 * ns)),
    ("# a slack of exactly 0 meets its constraint", None),
    ("elx_setup_hold_timing", [4.0, 1.0, 2.0, 1.0, 0.0, 1.0, 1.0, 2.0]),
    ("elx_setup_hold_timing", [4.0, 0.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.5]),
    ("# skew as large as the path: both slacks positive, still no f_max", None),
    ("elx_setup_hold_timing", [5.0, 1.0, 1.0, 1.0, 3.0, 5.0, 0.0, 0.0]),
    ("elx_setup_hold_timing", with_(ex1, T=0.0, tcq=-1.0)),
    ("elx_setup_hold_timing", with_(ex1, th=-1e-300)),
    ("elx_setup_hold_timing", with_(ex1, tskew=NAN)),
    ("elx_setup_hold_timing", with_(ex1, tskew=True)),
    ("elx_setup_hold_timing", with_(ex1, tskew=-INF)),
    ("# synchronizer MTBF", None),
    ("elx_metastability_mtbf", [2 * ns, 50 * ps, 100 * ps, 500 * MHz, 10 * MHz]),
    ("elx_metastability_mtbf", [1 * ns, 20 * ps, 50 * ps, 1 * GHz, 50 * MHz]),
    ("elx_metastability_mtbf", [7 * ns, 10 * ps, 100 * ps, 500 * MHz, 10 * MHz]),
    ("elx_metastability_mtbf", [7e-9, 1e-11, 100 * ps, 500 * MHz, 10 * MHz]),
    ("elx_metastability_mtbf", [700.000001, 1.0, 100 * ps, 500 * MHz, 10 * MHz]),
    ("elx_metastability_mtbf", [1 * 1e-6, 1 * ns, 100 * ps, 500 * MHz, 10 * MHz]),
    ("elx_metastability_mtbf", [1e300, 1e-300, 100 * ps, 500 * MHz, 10 * MHz]),
    ("# MTBF beyond the double range: infinite, log10 stays finite", None),
    ("elx_metastability_mtbf", [7 * ns, 10 * ps, 1 * ps, 1 * MHz, 10.0]),
    ("elx_metastability_mtbf", [2 * ns, 50 * ps, 1e-300, 1e-10, 1e-10]),
    ("# T0 fclk fdata underflows to 0", None),
    ("elx_metastability_mtbf", [2 * ns, 50 * ps, 1e-300, 1e-20, 1e-10]),
    ("elx_metastability_mtbf", [2 * ns, 0.0, 100 * ps, 500 * MHz, 10 * MHz]),
    ("# RC delay", None),
    ("elx_rc_delay_rise_time", [1000.0, 10 * pF]),
    ("elx_rc_delay_rise_time", [50.0, 100 * pF]),
    ("elx_rc_delay_rise_time", [0.0, 10 * pF]),
    ("elx_rc_delay_rise_time", [1e-200, 1e-200]),
    ("# Elmore delay", None),
    ("elx_elmore_delay", [[100.0, 50.0, 50.0], [0.1, 0.1, 0.2]]),
    ("elx_elmore_delay", [[1000.0, 200.0], [0.05, 0.5]]),
    ("elx_elmore_delay", [[1000.0], [1.0]]),
    ("elx_elmore_delay", [[100.0, 100.0], [0.0, 0.0]]),
    ("elx_elmore_delay", [[100.0, 50.0], [0.1]]),
    ("elx_elmore_delay", [[], []]),
    ("elx_elmore_delay", [[100.0, -1.0], [-1.0, 0.1]]),
    ("elx_elmore_delay", [[100.0, 50.0], [0.1, -1.0]]),
    ("elx_elmore_delay", [[100.0, 50.0], [0.1, INF]]),
    ("# 64 segments: every delay depends on the summation order", None),
    ("elx_elmore_delay", [[10.0 + 0.37 * i for i in range(64)], [0.013 * (i + 1) for i in range(64)]]),
    ("# CMOS dynamic power", None),
    ("elx_cmos_dynamic_power", [0.1, 1000 * pF, 1.0, 1 * GHz]),
    ("elx_cmos_dynamic_power", [0.25, 50 * pF, 3.3, 100 * MHz]),
    ("elx_cmos_dynamic_power", [0.0, 50 * pF, 3.3, 100 * MHz]),
    ("elx_cmos_dynamic_power", [1.0, 50 * pF, 3.3, 100 * MHz]),
    ("elx_cmos_dynamic_power", [-0.01, 50 * pF, 3.3, 100 * MHz]),
    ("elx_cmos_dynamic_power", [1.01, 50 * pF, 3.3, 100 * MHz]),
    ("elx_cmos_dynamic_power", [NAN, 50 * pF, 3.3, 100 * MHz]),
    ("elx_cmos_dynamic_power", [2.0, 0.0, 3.3, 100 * MHz]),
]


def main():
    print("# Generated by gen_osc2_bodies.py; body args -> repr of the outputs, or the error.")
    for name, args in CASES:
        print(name if args is None else listed_line(name, BODIES[name], args))


if __name__ == "__main__":
    main()
