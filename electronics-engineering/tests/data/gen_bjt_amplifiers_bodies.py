#!/usr/bin/env python3
"""Writes bjt_amplifiers_bodies.txt: the current-mirror, transition-frequency, Miller,
low-frequency cutoff, differential-pair and single-stage amplifier bodies run on chosen SI
inputs, as `body(args) -> expected` lines.

The reference bodies keep the C++ bodies' order of operations, so each expected text is the
repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("..."), ZeroDivision or Overflow).

Run: python3 gen_bjt_amplifiers_bodies.py > bjt_amplifiers_bodies.txt
"""
import math

from reference import (TWO_PI, Refused, call_table, div, finish, in_range, parallel_combination, pole_frequency,
                       require, require_non_negative, require_positive, source_gain)


def pc(*values):
    return parallel_combination(values)


def gm_rpi(IC, beta, VT):
    require_positive("IC, beta and VT", (IC, beta, VT))
    gm = div(IC, VT)
    return gm, div(beta, gm)


def emitter_resistance(RE, r_pi, Rsig, RB, beta):
    return pc(RE, in_range(div(r_pi + pc(Rsig, RB), beta + 1.0)))


def base_resistance(r_pi, beta, RE):
    return in_range(r_pi + ((beta + 1.0) * RE))


def elx_current_mirror(VCC, R, VBE, beta):
    require_positive("VCC, R and VBE", (VCC, R, VBE))
    require_positive("beta", (beta,))
    require(VBE < VCC, "VCC must exceed VBE")
    Iref = div(VCC - VBE, R)
    Iout = div(Iref * beta, beta + 2.0)
    return finish({"Iref": Iref, "Iout": Iout, "ratio": div(beta, beta + 2.0)})


def elx_wilson_current_mirror(Iref, beta):
    require_positive("Iref", (Iref,))
    require_positive("beta", (beta,))
    d = ((beta * beta) + (2.0 * beta)) + 2.0
    ratio = 1.0 - div(2.0, d)
    return finish({"Iout": Iref * ratio, "ratio": ratio, "error": 1.0 - ratio})


def elx_transition_frequency(gm, beta, Cpi, Cmu):
    require_positive("gm, beta, Cpi and Cmu", (gm, beta, Cpi, Cmu))
    r_pi = div(beta, gm)
    f_beta = pole_frequency(r_pi, Cpi + Cmu)
    return finish({"r_pi": r_pi, "f_beta": f_beta, "f_T": beta * f_beta})


def elx_miller_high_cutoff(gm, r_pi, Cpi, Cmu, RLp, Rsigp):
    require_positive("gm, r_pi, Cpi, Cmu, RLp and Rsigp", (gm, r_pi, Cpi, Cmu, RLp, Rsigp))
    A_mid = (-gm) * RLp
    C_M = Cmu * (1.0 - A_mid)
    R_pi_eq = pc(r_pi, Rsigp)
    f_H_miller = pole_frequency(R_pi_eq, Cpi + C_M)
    tau_oc = (Cpi * R_pi_eq) + (Cmu * ((R_pi_eq + RLp) + ((gm * R_pi_eq) * RLp)))
    f_H_octc = div(1.0, in_range(TWO_PI * tau_oc))
    # Never above the Miller estimate, also where rounding would cross the two.
    if f_H_miller < f_H_octc:
        f_H_octc = f_H_miller
    return finish({"A_mid": A_mid, "C_M": C_M, "R_pi_eq": R_pi_eq, "f_H_miller": f_H_miller,
                   "tau_oc": tau_oc, "f_H_octc": f_H_octc})


def elx_low_frequency_cutoff(Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2, CE):
    require_positive("Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2 and CE",
                     (Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2, CE))
    R_C1 = Rsig + pc(RB, r_pi)
    R_CE = emitter_resistance(RE, r_pi, Rsig, RB, beta)
    R_C2 = RC + RL
    f_C1 = pole_frequency(R_C1, C1)
    f_CE = pole_frequency(R_CE, CE)
    f_C2 = pole_frequency(R_C2, C2)
    return finish({"R_C1": R_C1, "R_CE": R_CE, "R_C2": R_C2, "f_C1": f_C1, "f_CE": f_CE,
                   "f_C2": f_C2, "f_L": (f_C1 + f_CE) + f_C2})


def elx_differential_pair(I_tail, beta, VT, RC, REE):
    require_positive("I_tail, beta, VT, RC and REE", (I_tail, beta, VT, RC, REE))
    alpha = div(beta, beta + 1.0)
    IC = div(alpha * I_tail, 2.0)
    gm = div(IC, VT)
    r_pi = in_range(div(beta, gm))
    Ad_se = div((-gm) * RC, 2.0)
    Acm = div((-gm) * RC, 1.0 + div((2.0 * REE) * (beta + 1.0), r_pi))
    CMRR = abs(div(Ad_se, Acm))
    Ad_diff = (-gm) * RC
    if CMRR == 0.0:
        raise Refused("Overflow")
    CMRR_dB = 20.0 * math.log10(abs(CMRR))
    return finish({"IC": IC, "gm": gm, "Ad_diff": Ad_diff, "Ad_se": Ad_se, "Acm": Acm,
                   "CMRR": CMRR, "CMRR_dB": CMRR_dB})


def elx_common_emitter_amplifier(IC, beta, VT, RC, RL, RE1, RB, Rsig):
    require_positive("RC, RL, RB and Rsig", (RC, RL, RB, Rsig))
    require_non_negative("the unbypassed emitter resistance RE1", (RE1,))
    gm, r_pi = gm_rpi(IC, beta, VT)
    RC_RL = pc(RC, RL)
    R_base = base_resistance(r_pi, beta, RE1)
    Av = div((-beta) * RC_RL, R_base)
    Rin = pc(RB, R_base)
    return finish({"gm": gm, "r_pi": r_pi, "Av": Av, "Rin": Rin, "Rout": RC,
                   "Gv": source_gain(Av, Rin, Rsig)})


def elx_common_collector_amplifier(IC, beta, VT, RE, RL, RB, Rsig):
    require_positive("RE, RL, RB and Rsig", (RE, RL, RB, Rsig))
    gm, r_pi = gm_rpi(IC, beta, VT)
    in_range(gm)
    RE_RL = pc(RE, RL)
    R_base = base_resistance(r_pi, beta, RE_RL)
    Av = div((beta + 1.0) * RE_RL, R_base)
    Rin = pc(RB, R_base)
    Rout = emitter_resistance(RE, r_pi, Rsig, RB, beta)
    return finish({"Av": Av, "Rin": Rin, "Rout": Rout, "Gv": source_gain(Av, Rin, Rsig)})


def elx_common_base_amplifier(IC, beta, VT, RC, RL, RE, Rsig):
    require_positive("RC, RL, RE and Rsig", (RC, RL, RE, Rsig))
    gm, _ = gm_rpi(IC, beta, VT)
    r_e = div(beta, (beta + 1.0) * gm)
    Rin = pc(RE, r_e)
    Av = gm * pc(RC, RL)
    return finish({"Av": Av, "Rin": Rin, "Rout": RC, "Gv": source_gain(Av, Rin, Rsig)})


BODIES = {f.__name__: f for f in (
    elx_current_mirror, elx_wilson_current_mirror, elx_transition_frequency, elx_miller_high_cutoff,
    elx_low_frequency_cutoff, elx_differential_pair, elx_common_emitter_amplifier,
    elx_common_collector_amplifier, elx_common_base_amplifier)}

INF = float("inf")
NAN = float("nan")
CASES = [
    # Current mirror: both worked examples, the small-beta edge, the check order, refused values,
    # a reference current beyond double range (the run wrapper refuses it).
    (elx_current_mirror, 10.0, 9300.0, 0.7, 100.0),
    (elx_current_mirror, 5.0, 4300.0, 0.7, 50.0),
    (elx_current_mirror, 5.0, 1000.0, 1.0, 2.0),
    (elx_current_mirror, 0.7, 1000.0, 0.7, 100.0),
    (elx_current_mirror, 0.5, 1000.0, 0.7, 0.0),
    (elx_current_mirror, 0.0, 1000.0, 0.7, -1.0),
    (elx_current_mirror, 10.0, INF, 0.7, 100.0),
    (elx_current_mirror, 10.0, 9300.0, NAN, 100.0),
    (elx_current_mirror, 10.0, 9300.0, True, 100.0),
    (elx_current_mirror, 10.0, 9300.0, 0.7, INF),
    (elx_current_mirror, 10.0, 9300.0, 0.7, "100"),
    (elx_current_mirror, 1e308, 1e-10, 0.7, 100.0),
    (elx_current_mirror, 10.0, 9300.0, 0.7, 1e308),
    # Wilson mirror: both worked examples, beta 2 and 1, a beta whose square overflows.
    (elx_wilson_current_mirror, 0.001, 100.0),
    (elx_wilson_current_mirror, 0.0002, 20.0),
    (elx_wilson_current_mirror, 0.001, 2.0),
    (elx_wilson_current_mirror, 0.001, 1.0),
    (elx_wilson_current_mirror, 0.001, 1e200),
    (elx_wilson_current_mirror, 0.0, 100.0),
    (elx_wilson_current_mirror, 0.0, -1.0),
    (elx_wilson_current_mirror, 0.001, -100.0),
    # Transition frequency: worked examples, beta 1, doubled capacitances, the group message for
    # beta and Cmu, a vanishing and an overflowing denominator.
    (elx_transition_frequency, 0.04, 100.0, 1e-11, 2e-12),
    (elx_transition_frequency, 0.1, 150.0, 2e-11, 1e-12),
    (elx_transition_frequency, 0.04, 1.0, 1e-11, 2e-12),
    (elx_transition_frequency, 0.04, 100.0, 2e-11, 4e-12),
    (elx_transition_frequency, 0.04, 0.0, 1e-11, 2e-12),
    (elx_transition_frequency, 0.04, 100.0, 1e-11, 0.0),
    (elx_transition_frequency, 1e200, 1e-200, 1e-200, 1e-200),
    (elx_transition_frequency, 1e-100, 1e100, 1e200, 1e200),
    (elx_transition_frequency, 1e-300, 1e10, 1e-11, 2e-12),
    # Miller: worked examples, the gain and Miller capacitance edge, equal resistances, the
    # MOSFET case, the group message, reciprocals that overflow, an overflowing time constant,
    # and inputs where the open-circuit estimate meets the Miller one in the last digits.
    (elx_miller_high_cutoff, 0.04, 2500.0, 1e-11, 2e-12, 2500.0, 1000.0),
    (elx_miller_high_cutoff, 0.1, 1500.0, 2e-11, 1e-12, 1000.0, 500.0),
    (elx_miller_high_cutoff, 0.04, 2000.0, 1e-11, 2e-12, 2500.0, 2000.0),
    (elx_miller_high_cutoff, 0.001, 1e30, 1e-12, 1e-13, 10000.0, 1000.0),
    (elx_miller_high_cutoff, 0.04, 2500.0, 0.0, 2e-12, 2500.0, 1000.0),
    (elx_miller_high_cutoff, -0.04, 2500.0, 0.0, 2e-12, 2500.0, 1000.0),
    (elx_miller_high_cutoff, 0.04, 1e-320, 1e-11, 2e-12, 2500.0, 1000.0),
    (elx_miller_high_cutoff, 1e-300, 1e300, 1e300, 1e-300, 1e-300, 1e300),
    (elx_miller_high_cutoff, 1e-10, 1e300, 1e10, 1e-300, 1e-300, 1e300),
    (elx_miller_high_cutoff, 0.001, 1e6, 0.001, 1e-18, 1.0, 1e6),
    (elx_miller_high_cutoff, 18700.0, 3080.0, 0.000253, 2.29e-18, 0.000154, 0.77),
    # Low-frequency cutoff: worked examples, the resistance edge, a large CE, the group message,
    # a vanishing R_CE and an overflowing R_C1 pole.
    (elx_low_frequency_cutoff, 1000.0, 20000.0, 2500.0, 100.0, 1000.0, 5000.0, 10000.0, 1e-05, 1e-05, 0.0001),
    (elx_low_frequency_cutoff, 600.0, 30000.0, 1875.0, 150.0, 470.0, 3300.0, 4700.0, 4.7e-06, 1e-06, 0.00022),
    (elx_low_frequency_cutoff, 2000.0, 2000.0, 2000.0, 1.0, 1500.0, 5000.0, 10000.0, 1e-05, 1e-05, 0.0001),
    (elx_low_frequency_cutoff, 1000.0, 20000.0, 2500.0, 100.0, 1000.0, 5000.0, 10000.0, 1e-05, 1e-05, 1e6),
    (elx_low_frequency_cutoff, 1000.0, 20000.0, 2500.0, 0.0, 1000.0, 5000.0, 10000.0, 1e-05, 1e-05, 0.0001),
    (elx_low_frequency_cutoff, 1000.0, 20000.0, 2500.0, 100.0, 1000.0, 5000.0, 10000.0, 1e-05, 0.0, 0.0001),
    (elx_low_frequency_cutoff, 1e-300, 1e-300, 1e-300, 1e10, 1000.0, 5000.0, 10000.0, 1e-05, 1e-05, 0.0001),
    (elx_low_frequency_cutoff, 1e308, 20000.0, 2500.0, 100.0, 1000.0, 5000.0, 10000.0, 1e-05, 1e-05, 0.0001),
    (elx_low_frequency_cutoff, 1.6e306, 1.6e306, 1.79e308, 1e-300, 1e300, 5000.0, 10000.0, 1e-05, 1e-05,
     0.0001),
    # Differential pair: worked examples, a beta below 1, zero inputs, a vanishing r_pi, an
    # overflowing tail term, an r_pi beyond range and a CMRR that underflows to 0.
    (elx_differential_pair, 0.001, 100.0, 0.025, 10000.0, 100000.0),
    (elx_differential_pair, 0.002, 200.0, 0.026, 5000.0, 50000.0),
    (elx_differential_pair, 0.001, 100.0, 0.025, 10000.0, 200000.0),
    (elx_differential_pair, 0.001, 0.5, 0.025, 10000.0, 100000.0),
    (elx_differential_pair, 0.001, 100.0, 0.025, 10000.0, 0.0),
    (elx_differential_pair, 0.001, 0.0, 0.025, 10000.0, 100000.0),
    (elx_differential_pair, 1e300, 1e-300, 1e-300, 10000.0, 100000.0),
    (elx_differential_pair, 0.001, 100.0, 0.025, 10000.0, 1e308),
    (elx_differential_pair, 1e-300, 1e10, 1.0, 10000.0, 100000.0),
    (elx_differential_pair, 1e-300, 1.0, 1.0, 2e-23, 1.0),
    # Common emitter: worked examples, RE1 of 0 and negative, the check order, a large RE1, a
    # vanishing base resistance, an overflowing one and an overflowing Rin + Rsig.
    (elx_common_emitter_amplifier, 0.001, 100.0, 0.025, 5000.0, 10000.0, 0.0, 20000.0, 1000.0),
    (elx_common_emitter_amplifier, 0.002, 150.0, 0.025, 3300.0, 4700.0, 220.0, 30000.0, 600.0),
    (elx_common_emitter_amplifier, 0.001, 100.0, 0.025, 5000.0, 10000.0, -1.0, 20000.0, 1000.0),
    (elx_common_emitter_amplifier, 0.0, 100.0, 0.025, 0.0, 10000.0, 0.0, 20000.0, 1000.0),
    (elx_common_emitter_amplifier, 0.0, 100.0, 0.025, 5000.0, 10000.0, -1.0, 20000.0, 1000.0),
    (elx_common_emitter_amplifier, 0.001, 100.0, 0.025, 5000.0, 10000.0, NAN, 20000.0, 1000.0),
    (elx_common_emitter_amplifier, 0.001, 100.0, 0.025, 5000.0, 10000.0, 1e6, 20000.0, 1000.0),
    (elx_common_emitter_amplifier, 1e300, 100.0, 1e-300, 5000.0, 10000.0, 0.0, 20000.0, 1000.0),
    (elx_common_emitter_amplifier, 0.001, 1e300, 0.025, 5000.0, 10000.0, 1e300, 20000.0, 1000.0),
    (elx_common_emitter_amplifier, 0.001, 100.0, 0.025, 5000.0, 10000.0, 1.7e306, 1.7e308, 1.7e308),
    # Common collector: worked examples, a larger Rsig, the check order, a vanishing Rout quotient.
    (elx_common_collector_amplifier, 0.005, 100.0, 0.025, 1000.0, 1000.0, 100000.0, 10000.0),
    (elx_common_collector_amplifier, 0.001, 200.0, 0.026, 4700.0, 2000.0, 47000.0, 5000.0),
    (elx_common_collector_amplifier, 0.005, 100.0, 0.025, 1000.0, 1000.0, 100000.0, 100000.0),
    (elx_common_collector_amplifier, 0.0, 100.0, 0.025, 0.0, 1000.0, 100000.0, 10000.0),
    (elx_common_collector_amplifier, 0.0, 100.0, 0.025, 1000.0, 1000.0, 100000.0, 10000.0),
    (elx_common_collector_amplifier, 1e300, 1e-300, 1e-10, 1000.0, 1000.0, 1e-300, 1e-300),
    (elx_common_collector_amplifier, 0.005, 1e300, 0.025, 1e10, 1e10, 100000.0, 10000.0),
    # Common base: worked examples, Rsig equal to Rin, the check order, a vanishing r_e.
    (elx_common_base_amplifier, 0.001, 100.0, 0.025, 5000.0, 5000.0, 10000.0, 50.0),
    (elx_common_base_amplifier, 0.0005, 120.0, 0.026, 10000.0, 20000.0, 4700.0, 100.0),
    (elx_common_base_amplifier, 0.001, 100.0, 0.025, 5000.0, 5000.0, 10000.0, 24.691358024691358),
    (elx_common_base_amplifier, 0.001, 100.0, 0.0, 5000.0, 5000.0, 0.0, 50.0),
    (elx_common_base_amplifier, 0.001, 100.0, 0.0, 5000.0, 5000.0, 10000.0, 50.0),
    (elx_common_base_amplifier, 1e300, 100.0, 1e-300, 5000.0, 5000.0, 10000.0, 50.0),
    (elx_common_base_amplifier, 1e-300, 1.0, 1e300, 5000.0, 5000.0, 1e308, 1e308),
]


def main():
    print("\n".join(call_table("gen_bjt_amplifiers_bodies.py", CASES)))


if __name__ == "__main__":
    main()
