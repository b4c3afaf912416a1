#!/usr/bin/env python3
"""Writes opamp_amplifiers_bodies.txt and compute_eval/opamp_amplifiers.jsonl: the basic op-amp
amplifiers, the finite-gain inverting amplifier, negative feedback and the DC offset bodies on
chosen inputs, and compute requests for them.

The reference bodies keep the C++ bodies' order of operations, so each expected text is
the repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("..."), ZeroDivision or Overflow). The compute requests are every documented worked
form of data/pack/opamp_amplifiers.json and each of its checks, refused inputs, and inputs
beyond the double range, which are answered with the range message.

Run: python3 gen_opamp_amplifiers.py
"""
from reference import (case_lines, change, db20, div, finish, in_range, listed_line, parallel_combination, request,
                       require, require_finite, require_non_negative, require_positive, write_lines)


def elx_inverting_amplifier(Rf, Rin, Vin):
    require_positive("Rf and Rin", (Rf, Rin))
    require_finite((Vin,))
    G = div(-Rf, Rin)
    Vout = G * Vin
    return finish({"G": G, "Vout": Vout, "Zin": Rin})


def elx_noninverting_amplifier(Rf, Rg, Vin):
    require_positive("Rf and Rg", (Rf, Rg))
    require_finite((Vin,))
    G = 1.0 + div(Rf, Rg)
    Vout = G * Vin
    return finish({"G": G, "Vout": Vout})


def elx_summing_amplifier(V, R, Rf):
    require_positive("Rf", (Rf,))
    ok = len(V) == len(R)
    if ok:
        ok = 2 <= len(V)
    require(ok, "give one resistor per input voltage (at least two inputs)")
    S = 0.0
    for v, r in zip(V, R):
        require_finite((v,))
        require_positive("every input resistor", (r,))
        S += div(v, in_range(r * 1000.0))
    Vout = (-Rf) * S
    return finish({"Vout": Vout, "I_f": S})


def elx_difference_amplifier(R1, R2, R3, R4, V1, V2):
    require_positive("R1, R2, R3 and R4", (R1, R2, R3, R4))
    require_finite((V1, V2))
    a1 = div(-R2, R1)
    a2 = div(R4, in_range(R3 + R4)) * (1.0 + div(R2, R1))
    Ad = div(a2 - a1, 2.0)
    Acm = a1 + a2
    if abs(Acm) < 1e-12 * abs(Ad):
        Acm = 0.0
    Vout = (a1 * V1) + (a2 * V2)
    return finish({"Vout": Vout, "Ad": Ad, "Acm": Acm})


def elx_instrumentation_amplifier(R1, RG, R2, R3, V1, V2):
    require_positive("R1, RG, R2 and R3", (R1, RG, R2, R3))
    require_finite((V1, V2))
    G = (1.0 + div(2.0 * R1, RG)) * div(R3, R2)
    G_stage1 = 1.0 + div(2.0 * R1, RG)
    Vout = G * (V2 - V1)
    return finish({"G": G, "G_stage1": G_stage1, "Vout": Vout})


def elx_inverting_amplifier_finite_gain(Rf, R1, A0, Vin):
    require_positive("Rf, R1 and A0", (Rf, R1, A0))
    require_finite((Vin,))
    G_ideal = div(-Rf, R1)
    G = div(G_ideal, in_range(1.0 + div(1.0 + div(Rf, R1), A0)))
    Vout = G * Vin
    error = 1.0 - div(G, G_ideal)
    return finish({"G": G, "G_ideal": G_ideal, "Vout": Vout, "error": error})


def elx_negative_feedback(A, beta, fH):
    require_positive("A, beta and fH", (A, beta, fH))
    L = A * beta
    D = 1.0 + L
    Af = div(A, D)
    D_dB = db20(D)
    H = fH * D
    return finish({"Af": Af, "loop_gain": L, "desensitivity": D, "desensitivity_dB": D_dB, "fH_closed": H})


def elx_opamp_dc_offset(Vos, IB, Ios, Rf, R1, Rp):
    require_finite((Vos, IB, Ios))
    require_positive("Rf and R1", (Rf, R1))
    require_non_negative("Rp", (Rp,))
    N = 1.0 + div(Rf, R1)
    IB_minus = IB + div(Ios, 2.0)
    IB_plus = IB - div(Ios, 2.0)
    E1 = Vos * N
    E2 = (IB_minus * Rf) - ((IB_plus * Rp) * N)
    return finish({"Vout_Vos": E1, "Vout_bias": E2, "Vout_total": E1 + E2,
                   "Rp_optimal": parallel_combination((R1, Rf))})


BODIES = {f.__name__: f for f in (
    elx_inverting_amplifier, elx_noninverting_amplifier, elx_summing_amplifier, elx_difference_amplifier,
    elx_instrumentation_amplifier, elx_inverting_amplifier_finite_gain, elx_negative_feedback,
    elx_opamp_dc_offset)}

NAN, INF = float("nan"), float("inf")
nA = 1e-9

CASES = [
    "# inverting amplifier: worked examples, check order, -0.0 made 0.0, Zin rounded",
    ("elx_inverting_amplifier", [100000.0, 10000.0, 0.5]),
    ("elx_inverting_amplifier", [47000.0, 4700.0, -0.2]),
    ("elx_inverting_amplifier", [0.0, 10000.0, 0.5]),
    ("elx_inverting_amplifier", [100000.0, -1.0, 0.5]),
    ("elx_inverting_amplifier", [100000.0, 10000.0, NAN]),
    ("elx_inverting_amplifier", [100000.0, 10000.0, True]),
    ("elx_inverting_amplifier", [0.0, 10000.0, NAN]),
    ("elx_inverting_amplifier", [100000.0, 10000.0, 0.0]),
    ("elx_inverting_amplifier", [100000.0, 12345.6789012345, 1.0]),
    "# a gain beyond the double range: the body returns it, the wrapper refuses it",
    ("elx_inverting_amplifier", [1e300, 1e-10, 0.5]),
    "# non-inverting amplifier",
    ("elx_noninverting_amplifier", [90000.0, 10000.0, 0.3]),
    ("elx_noninverting_amplifier", [22000.0, 4700.0, 1.2]),
    ("elx_noninverting_amplifier", [90000.0, 0.0, 0.3]),
    ("elx_noninverting_amplifier", [90000.0, 10000.0, -INF]),
    "# summing amplifier: lengths, per-pair checks in loop order, sixteen inputs",
    ("elx_summing_amplifier", [[1.0, 2.0, -0.5], [10.0, 20.0, 5.0], 10000.0]),
    ("elx_summing_amplifier", [[0.2, 0.4], [1.0, 1.0], 4700.0]),
    ("elx_summing_amplifier", [[1.0, -1.0], [1.0, 1.0], 1000.0]),
    ("elx_summing_amplifier", [[1.0, 2.0, 3.0], [1.0, 1.0], 1000.0]),
    ("elx_summing_amplifier", [[1.0, 2.0, 3.0], [1.0, 1.0], 0.0]),
    ("elx_summing_amplifier", [[1.0], [1.0], 1000.0]),
    ("elx_summing_amplifier", [[1.0, 2.0, 3.0], [1.0, 0.0, 1.0], 1000.0]),
    ("elx_summing_amplifier", [[1.0, 2.0, NAN], [1.0, 0.0, 1.0], 1000.0]),
    ("elx_summing_amplifier", [[NAN, 2.0], [0.0, 1.0], 1000.0]),
    ("elx_summing_amplifier", [[1.0] * 16, [1.0] * 16, 1000.0]),
    "# a resistor whose ohms overflow: its current would be dropped as 0 A",
    ("elx_summing_amplifier", [[1e308, 1.0], [1e306, 1.0], 1000.0]),
    "# difference amplifier: a balanced bridge's residue made 0.0; mismatch kept",
    ("elx_difference_amplifier", [10000.0, 100000.0, 10000.0, 100000.0, 1.0, 1.2]),
    ("elx_difference_amplifier", [10000.0, 50000.0, 10500.0, 49000.0, 2.0, 2.1]),
    ("elx_difference_amplifier", [1000.0, 3900.0, 1000.0, 3900.0, 1.0, 1.5]),
    ("elx_difference_amplifier", [10000.0, 50000.0, 10500.0, 49000.0, 1.0, 1.0]),
    ("elx_difference_amplifier", [0.0, 100000.0, 10000.0, 100000.0, 1.0, 1.2]),
    ("elx_difference_amplifier", [10000.0, 100000.0, 10000.0, 100000.0, 1.0, NAN]),
    "# R3 + R4 overflows: the divider ratio would be a false 0",
    ("elx_difference_amplifier", [10000.0, 100000.0, 1e308, 1e308, 1.0, 1.2]),
    "# instrumentation amplifier",
    ("elx_instrumentation_amplifier", [25000.0, 1000.0, 10000.0, 10000.0, 1.0, 1.01]),
    ("elx_instrumentation_amplifier", [49400.0, 494.0, 10000.0, 20000.0, 0.5, 0.502]),
    ("elx_instrumentation_amplifier", [25000.0, 1000.0, 10000.0, 10000.0, 1.0, 1.0]),
    ("elx_instrumentation_amplifier", [25000.0, 0.0, 10000.0, 10000.0, 1.0, 1.01]),
    ("elx_instrumentation_amplifier", [25000.0, 1000.0, 10000.0, 10000.0, INF, 1.01]),
    "# finite-gain inverting amplifier",
    ("elx_inverting_amplifier_finite_gain", [100000.0, 1000.0, 10000.0, 0.01]),
    ("elx_inverting_amplifier_finite_gain", [10000.0, 1000.0, 1000.0, 0.1]),
    ("elx_inverting_amplifier_finite_gain", [100000.0, 1000.0, 10000.0, 0.0]),
    ("elx_inverting_amplifier_finite_gain", [100000.0, 1000.0, 1e20, 0.01]),
    ("elx_inverting_amplifier_finite_gain", [100000.0, 1000.0, 10000.0, -0.01]),
    ("elx_inverting_amplifier_finite_gain", [0.0, 1000.0, 10000.0, 0.01]),
    ("elx_inverting_amplifier_finite_gain", [0.0, 1000.0, 10000.0, NAN]),
    ("elx_inverting_amplifier_finite_gain", [100000.0, 1000.0, True, 0.01]),
    "# (1 + Rf/R1)/A0 overflows: G would be a false 0",
    ("elx_inverting_amplifier_finite_gain", [1e300, 1.0, 1e-10, 1.0]),
    "# negative feedback",
    ("elx_negative_feedback", [10000.0, 0.01, 1000.0]),
    ("elx_negative_feedback", [200000.0, 0.1, 10.0]),
    ("elx_negative_feedback", [10000.0, 0.0, 1000.0]),
    ("elx_negative_feedback", [1e300, 1e10, 1000.0]),
    "# DC output offset",
    ("elx_opamp_dc_offset", [0.002, 100 * nA, 10 * nA, 100000.0, 10000.0, 0.0]),
    ("elx_opamp_dc_offset", [0.001, 80 * nA, 20 * nA, 100000.0, 10000.0, 9100.0]),
    ("elx_opamp_dc_offset", [0.002, 100 * nA, 10 * nA, 100000.0, 10000.0, -1.0]),
    ("elx_opamp_dc_offset", [0.002, 100 * nA, 10 * nA, 100000.0, 0.0, 0.0]),
    ("elx_opamp_dc_offset", [NAN, 100 * nA, 10 * nA, 100000.0, 0.0, 0.0]),
    ("elx_opamp_dc_offset", [-0.002, -100 * nA, -10 * nA, 100000.0, 10000.0, 0.0]),
    ("elx_opamp_dc_offset", [0.0, 1e-07, 0.0, 100000.0, 10000.0, 9090.90909090909]),
]


# Requests refused, each a change of the capability's first worked form.
REFUSED = [
    change("elx_inverting_amplifier", Rf="0 ohm"),
    change("elx_inverting_amplifier", Rin="-1 ohm"),
    change("elx_inverting_amplifier", Rf="1e300 ohm", Rin="1e-10 ohm"),
    change("elx_noninverting_amplifier", Rg="0 ohm"),
    change("elx_noninverting_amplifier", Rf="1e300 ohm", Rg="1e-10 ohm"),
    change("elx_summing_amplifier", V="[1, 2, 3]", R="[1, 1]"),
    change("elx_summing_amplifier", V="[1, 2, 3]", R="[1, 1]", Rf="0 ohm"),
    change("elx_summing_amplifier", R="[1, 0, 1]"),
    change("elx_summing_amplifier", V="[1e308, 1, 1]", R="[1e306, 1, 1]"),
    change("elx_difference_amplifier", R4="0 ohm"),
    change("elx_difference_amplifier", R3="1e308 ohm", R4="1e308 ohm"),
    change("elx_instrumentation_amplifier", RG="0 ohm"),
    change("elx_instrumentation_amplifier", R1="1e300 ohm", RG="1e-10 ohm"),
    change("elx_inverting_amplifier_finite_gain", Rf="0 ohm"),
    change("elx_inverting_amplifier_finite_gain", A0=0.0),
    change("elx_inverting_amplifier_finite_gain", Rf="1e300 ohm", R1="1 ohm", A0=1e-10),
    change("elx_negative_feedback", beta=0.0),
    change("elx_negative_feedback", A=1e300, beta=1e10),
    change("elx_opamp_dc_offset", Rp="-1 ohm"),
    change("elx_opamp_dc_offset", R1="0 ohm"),
    change("elx_opamp_dc_offset", Vos="1e300 V", R1="1e-10 ohm"),
]

# Edge cases of the worked examples that compute must give as well.
EXTRA = [
    request("elx_inverting_amplifier", {"Rf": "100000 ohm", "Rin": "10000 ohm", "Vin": "0 V"}),
    request("elx_inverting_amplifier", {"Rf": "100000 ohm", "Rin": "12345.6789012345 ohm", "Vin": "1 V"}),
    request("elx_summing_amplifier", {"V": "[1, -1]", "R": "[1, 1]", "Rf": "1000 ohm"}),
    request("elx_summing_amplifier",
            {"V": "[" + ", ".join(["1"] * 16) + "]", "R": "[" + ", ".join(["1"] * 16) + "]", "Rf": "1000 ohm"}),
    request("elx_difference_amplifier",
            {"R1": "1000 ohm", "R2": "3900 ohm", "R3": "1000 ohm", "R4": "3900 ohm", "V1": "1 V", "V2": "1.5 V"}),
    request("elx_difference_amplifier",
            {"R1": "10000 ohm", "R2": "50000 ohm", "R3": "10500 ohm", "R4": "49000 ohm", "V1": "1 V", "V2": "1 V"}),
    request("elx_instrumentation_amplifier",
            {"R1": "25000 ohm", "RG": "1000 ohm", "R2": "10000 ohm", "R3": "10000 ohm", "V1": "1 V", "V2": "1 V"}),
    request("elx_inverting_amplifier_finite_gain",
            {"Rf": "100000 ohm", "R1": "1000 ohm", "A0": 10000.0, "Vin": "0 V"}),
    request("elx_inverting_amplifier_finite_gain",
            {"Rf": "100000 ohm", "R1": "1000 ohm", "A0": 1e20, "Vin": "0.01 V"}),
    request("elx_opamp_dc_offset",
            {"Vos": "0 V", "IB": "1e-07 A", "Ios": "0 A", "Rf": "100000 ohm", "R1": "10000 ohm",
             "Rp": "9090.90909090909 ohm"}),
    request("elx_opamp_dc_offset",
            {"Vos": "-2 mV", "IB": "-100 nA", "Ios": "-10 nA", "Rf": "100000 ohm", "R1": "10000 ohm", "Rp": "0 ohm"}),
]


def list_text(n):
    return "[" + ", ".join(["1"] * n) + "]"


# Vectors outside the declared lengths never reach the body: the engine's coercion refuses them.
LENGTH_REFUSED = [
    request("elx_summing_amplifier", {"V": list_text(17), "R": list_text(17), "Rf": "1000 ohm"}, "INVALID_INPUT",
            "V: allows at most 16 entries, got 17."),
    request("elx_summing_amplifier", {"V": "[1]", "R": "[1]", "Rf": "1000 ohm"}, "INVALID_INPUT",
            "V: needs at least 2 entries, got 1."),
]


def main():
    lines = ["# Generated by gen_opamp_amplifiers.py; body args -> repr of the outputs, or the error."]
    lines += [case if isinstance(case, str) else listed_line(case[0], BODIES[case[0]], case[1]) for case in CASES]
    write_lines("opamp_amplifiers_bodies.txt", lines)
    write_lines("compute_eval/opamp_amplifiers.jsonl",
                case_lines(("opamp_amplifiers.json",), BODIES, REFUSED + EXTRA + LENGTH_REFUSED))


if __name__ == "__main__":
    main()
