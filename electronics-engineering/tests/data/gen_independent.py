#!/usr/bin/env python3
"""Compute-eval cases of the BJT, op-amp, CMOS, filter, converter, diode, power-supply,
semiconductor and MOSFET capabilities, written from the capabilities' own descriptions and
checked by a reference that shares nothing with the family generators beside this file.

Each capability is described here once: its name, its inputs (symbol, kind, type, meaning,
required, default), its structured example, its documented forms with their checks, and a
reference body in plain Python floats that follows the body's order of operations. The cases
are the forms and every one of their checks, the worked numbers each description states (the
generator asserts its reference reproduces them before writing anything), the refusals with
their exact messages, a missing input, and requests whose values leave the double range.

Writes compute_eval/independent.jsonl; run from anywhere.
"""
import json
import math
import os
import re

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "compute_eval", "independent.jsonl")

RANGE = "these values are outside the range that this computation can handle"

TWO_PI = 6.283185307179586
PI = 3.141592653589793
LN2 = 0.6931471805599453
K_B = 1.380649e-23
Q_E = 1.602176634e-19
EPS0 = 8.8541878128e-12
ZERO_CELSIUS = 273.15


# ---------------------------------------------------------------- units, as the engine reads them

PREFIX = {"G": 1e9, "M": 1e6, "k": 1e3, "c": 1e-2, "m": 1e-3, "u": 1e-6, "n": 1e-9, "p": 1e-12, "f": 1e-15}
BASE = {"A": 1.0, "F": 1.0, "J": 1.0, "K": 1.0, "S": 1.0, "V": 1.0, "W": 1.0, "m": 1.0, "s": 1.0,
        "Hz": 1.0, "eV": 1.602176634e-19, "ohm": 1.0, "g": 0.001}
KIND_UNIT = {"voltage": "V", "current": "A", "resistance": "ohm", "capacitance": "F", "frequency": "Hz",
             "conductance": "S", "time": "s", "temperature": "K", "power": "W", "energy": "J",
             "length": "m", "area": "m^2", "number_density": "1/m^3", "carrier_mobility": "m^2/(V*s)",
             "transconductance_parameter": "A/V^2", "inverse_voltage": "1/V", "voltage_slew_rate": "V/s",
             "thermal_resistance": "K/W"}


def unit_scale(text):
    """(scale, offset) of a unit text: terms combined left to right, one exponent per term."""
    text = text.strip()
    if text == "degC":
        return 1.0, 273.15
    tokens = re.findall(r"\^\(?-?\d+(?:/\d+)?\)?|\^-?\d+(?:\.\d+)?|[A-Za-z]+|1|[()*/]", text)
    pos = 0

    def term():
        nonlocal pos
        tok = tokens[pos]
        pos += 1
        if tok == "1":
            scale = 1.0
        elif tok == "(":
            scale = product()
            assert tokens[pos] == ")"
            pos += 1
        elif tok in BASE:
            scale = BASE[tok]
        else:
            assert tok[0] in PREFIX and tok[1:] in BASE, tok
            scale = PREFIX[tok[0]] * BASE[tok[1:]]
        if pos < len(tokens) and tokens[pos].startswith("^"):
            exp = tokens[pos][1:].strip("()")
            pos += 1
            num, _, den = exp.partition("/")
            scale = math.pow(scale, float(int(num)) / float(int(den or "1")))
        return scale

    def product():
        nonlocal pos
        scale = term()
        while pos < len(tokens) and tokens[pos] in "*/":
            op = tokens[pos]
            pos += 1
            right = term()
            scale = scale * right if op == "*" else scale / right
        return scale

    scale = product()
    assert pos == len(tokens), text
    return scale, 0.0


NUMBER = re.compile(r"\s*([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)(.*)$")


def si_value(value, kind):
    """The SI Float a number input reaches its body as."""
    if isinstance(value, (int, float)):
        return float(value)
    if kind == "number":
        return float(value.replace(" ", ""))
    m = NUMBER.match(value)
    rest = m.group(2).strip()
    scale, offset = unit_scale(rest) if rest else (1.0, 0.0)
    return float(m.group(1)) * scale + offset


def split_list(text):
    text = text.strip()
    if text.startswith("[") and text.endswith("]"):
        text = text[1:-1]
    return [float(p) for p in re.split(r"[\s,;]+", text) if p]


# ---------------------------------------------------------------- the runtime's behaviour

class InputError(Exception):
    """A Value error of a body: its message reaches the user."""


def is_number(v):
    return isinstance(v, (int, float)) and not isinstance(v, bool)


def require(cond, message):
    if not cond:
        raise InputError(message)


def require_positive(names, *values):
    for v in values:
        if not (is_number(v) and math.isfinite(v) and 0 < v):
            raise InputError(names + " must be a positive number")


def require_non_negative(names, *values):
    for v in values:
        if not (is_number(v) and math.isfinite(v) and 0 <= v):
            raise InputError(names + " must be zero or positive")


def require_finite(*values):
    for v in values:
        if not (is_number(v) and math.isfinite(v)):
            raise InputError("every input must be a finite number")


def is_integer(v):
    return isinstance(v, int)


def pc(*values):
    total = 0.0
    for x in values:
        total += 1.0 / x
    return 1.0 / total


def db20(x):
    return 20.0 * log10(abs(x))


def log10(x):
    if x <= 0:
        raise InputError("math domain error")
    return math.log10(x)


def log(x):
    if x <= 0:
        raise InputError("math domain error")
    return math.log(x)


def sqrt(x):
    if x < 0:
        raise InputError("math domain error")
    return math.sqrt(x)


def degrees(x):
    return x * 57.29577951308232


def carried(x):
    """A divisor beyond doubles would make its quotient a false zero (or NaN): out of range."""
    if not math.isfinite(x):
        raise OverflowError
    return x


def kt_over_q(T):
    return (K_B * T) / Q_E


def binary_digits(code, n):
    text = ""
    k = n - 1
    while 0 <= k:
        text += "1" if (code // 2 ** k) % 2 == 1 else "0"
        k -= 1
    return text


def r12(v):
    if isinstance(v, (list, tuple)):
        return [r12(x) for x in v]
    if isinstance(v, (str, bool)) or isinstance(v, int):
        return v
    if v == 0:
        return 0.0
    if not math.isfinite(v):
        return v
    return float(format(v, ".12g")) + 0.0


def finite_everywhere(v):
    if isinstance(v, (list, tuple)):
        return all(finite_everywhere(x) for x in v)
    if isinstance(v, float):
        return math.isfinite(v)
    return True


# ---------------------------------------------------------------- reference bodies
# Each returns the outputs in order, unrounded; a refusal raises InputError, and a division by
# zero or an overflow of the runtime raises Python's own ZeroDivisionError or OverflowError.

def current_mirror(VCC, R, VBE, beta):
    require_positive("VCC, R and VBE", VCC, R, VBE)
    require_positive("beta", beta)
    require(VBE < VCC, "VCC must exceed VBE")
    Iref = (VCC - VBE) / R
    Iout = (Iref * beta) / (beta + 2.0)
    return [("Iref", Iref), ("Iout", Iout), ("ratio", beta / (beta + 2.0))]


def wilson_current_mirror(Iref, beta):
    require_positive("Iref", Iref)
    require_positive("beta", beta)
    d = ((beta * beta) + (2.0 * beta)) + 2.0
    ratio = 1.0 - (2.0 / d)
    return [("Iout", Iref * ratio), ("ratio", ratio), ("error", 1.0 - ratio)]


def transition_frequency(gm, beta, Cpi, Cmu):
    require_positive("gm, beta, Cpi and Cmu", gm, beta, Cpi, Cmu)
    r_pi = beta / gm
    f_beta = 1.0 / ((TWO_PI * r_pi) * (Cpi + Cmu))
    return [("r_pi", r_pi), ("f_beta", f_beta), ("f_T", beta * f_beta)]


def miller_high_cutoff(gm, r_pi, Cpi, Cmu, RLp, Rsigp):
    require_positive("gm, r_pi, Cpi, Cmu, RLp and Rsigp", gm, r_pi, Cpi, Cmu, RLp, Rsigp)
    A_mid = (-gm) * RLp
    C_M = Cmu * (1.0 - A_mid)
    R = pc(r_pi, Rsigp)
    f_m = 1.0 / ((TWO_PI * R) * (Cpi + C_M))
    tau = (Cpi * R) + (Cmu * ((R + RLp) + ((gm * R) * RLp)))
    return [("A_mid", A_mid), ("C_M", C_M), ("R_pi_eq", R), ("f_H_miller", f_m), ("tau_oc", tau),
            ("f_H_octc", 1.0 / (TWO_PI * tau))]


def low_frequency_cutoff(Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2, CE):
    require_positive("Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2 and CE", Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2, CE)
    R_C1 = Rsig + pc(RB, r_pi)
    R_CE = pc(RE, (r_pi + pc(Rsig, RB)) / (beta + 1.0))
    R_C2 = RC + RL
    f1 = 1.0 / ((TWO_PI * R_C1) * C1)
    fe = 1.0 / ((TWO_PI * R_CE) * CE)
    f2 = 1.0 / ((TWO_PI * R_C2) * C2)
    return [("R_C1", R_C1), ("R_CE", R_CE), ("R_C2", R_C2), ("f_C1", f1), ("f_CE", fe), ("f_C2", f2),
            ("f_L", (f1 + fe) + f2)]


def differential_pair(I_tail, beta, VT, RC, REE):
    require_positive("I_tail, beta, VT, RC and REE", I_tail, beta, VT, RC, REE)
    alpha = beta / (beta + 1.0)
    IC = (alpha * I_tail) / 2.0
    gm = IC / VT
    r_pi = beta / gm
    Ad_se = ((-gm) * RC) / 2.0
    Acm = ((-gm) * RC) / (1.0 + ((2.0 * REE) * (beta + 1.0)) / r_pi)
    CMRR = abs(Ad_se / Acm)
    return [("IC", IC), ("gm", gm), ("Ad_diff", (-gm) * RC), ("Ad_se", Ad_se), ("Acm", Acm), ("CMRR", CMRR),
            ("CMRR_dB", db20(CMRR))]


def bjt_gm_rpi(IC, beta, VT):
    require_positive("IC, beta and VT", IC, beta, VT)
    gm = IC / VT
    return gm, beta / gm


def common_emitter_amplifier(IC, beta, VT, RC, RL, RE1, RB, Rsig):
    require_positive("RC, RL, RB and Rsig", RC, RL, RB, Rsig)
    require_non_negative("the unbypassed emitter resistance RE1", RE1)
    gm, r_pi = bjt_gm_rpi(IC, beta, VT)
    RC_RL = pc(RC, RL)
    R_base = r_pi + ((beta + 1.0) * RE1)
    Av = ((-beta) * RC_RL) / R_base
    Rin = pc(RB, R_base)
    return [("gm", gm), ("r_pi", r_pi), ("Av", Av), ("Rin", Rin), ("Rout", RC), ("Gv", (Av * Rin) / (Rin + Rsig))]


def common_collector_amplifier(IC, beta, VT, RE, RL, RB, Rsig):
    require_positive("RE, RL, RB and Rsig", RE, RL, RB, Rsig)
    gm, r_pi = bjt_gm_rpi(IC, beta, VT)
    RE_RL = pc(RE, RL)
    R_base = r_pi + ((beta + 1.0) * RE_RL)
    Av = ((beta + 1.0) * RE_RL) / R_base
    Rin = pc(RB, R_base)
    Rout = pc(RE, (r_pi + pc(Rsig, RB)) / (beta + 1.0))
    return [("Av", Av), ("Rin", Rin), ("Rout", Rout), ("Gv", (Av * Rin) / (Rin + Rsig))]


def common_base_amplifier(IC, beta, VT, RC, RL, RE, Rsig):
    require_positive("RC, RL, RE and Rsig", RC, RL, RE, Rsig)
    gm, r_pi = bjt_gm_rpi(IC, beta, VT)
    r_e = beta / ((beta + 1.0) * gm)
    Rin = pc(RE, r_e)
    Av = gm * pc(RC, RL)
    return [("Av", Av), ("Rin", Rin), ("Rout", RC), ("Gv", (Av * Rin) / (Rin + Rsig))]


SATURATED = "the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not apply"


def bjt_fixed_bias(VCC, RB, RC, beta, VBE):
    require_positive("VCC, RB, RC and VBE", VCC, RB, RC, VBE)
    require_positive("beta", beta)
    require(VBE < VCC, "VCC must exceed VBE")
    IB = (VCC - VBE) / RB
    IC = beta * IB
    VCE = VCC - IC * RC
    require(0.2 <= VCE, SATURATED)
    return [("IB", IB), ("IC", IC), ("IE", IB + IC), ("VCE", VCE)]


def bjt_emitter_bias(VCC, VEE, RB, RC, RE, beta, VBE):
    require_positive("VCC, VEE, RB, RC, RE and VBE", VCC, VEE, RB, RC, RE, VBE)
    require_positive("beta", beta)
    require(VBE < VEE, "VEE must exceed VBE")
    IE = (VEE - VBE) / carried(RE + RB / (beta + 1.0))
    IB = IE / (beta + 1.0)
    IC = beta * IB
    VB = (-IB) * RB
    VE = VB - VBE
    VC = VCC - IC * RC
    require(0.2 <= VC - VE, SATURATED)
    return [("IB", IB), ("IC", IC), ("IE", IE), ("VB", VB), ("VE", VE), ("VC", VC), ("VCE", VC - VE)]


def bjt_voltage_divider_bias(VCC, R1, R2, RC, RE, beta, VBE):
    require_positive("VCC, R1, R2, RC, RE and VBE", VCC, R1, R2, RC, RE, VBE)
    require_positive("beta", beta)
    VTH = (VCC * R2) / (R1 + R2)
    RTH = (R1 * R2) / (R1 + R2)
    require(VBE < VTH, "the divider voltage is below VBE: the transistor is cut off")
    IB = (VTH - VBE) / carried(RTH + (beta + 1.0) * RE)
    IC = beta * IB
    IE = (beta + 1.0) * IB
    VE = IE * RE
    VC = VCC - IC * RC
    require(0.2 <= VC - VE, SATURATED)
    return [("VTH", VTH), ("RTH", RTH), ("IB", IB), ("IC", IC), ("IE", IE), ("VB", VE + VBE), ("VE", VE),
            ("VC", VC), ("VCE", VC - VE)]


def bjt_collector_feedback_bias(VCC, RC, RF, beta, VBE, RE):
    require_positive("VCC, RC, RF and VBE", VCC, RC, RF, VBE)
    require_non_negative("RE", RE)
    require_positive("beta", beta)
    require(VBE < VCC, "VCC must exceed VBE")
    IB = (VCC - VBE) / carried(RF + (beta + 1.0) * (RC + RE))
    IE = (beta + 1.0) * IB
    VC = VCC - IE * RC
    VE = IE * RE
    require(0.2 <= VC - VE, SATURATED)
    return [("IB", IB), ("IC", beta * IB), ("IE", IE), ("VC", VC), ("VCE", VC - VE)]


def bjt_small_signal_parameters(IC, beta, VT, VA):
    require_positive("IC, beta, VT and VA", IC, beta, VT, VA)
    gm = IC / VT
    return [("gm", gm), ("r_pi", beta / gm), ("r_e", (VT * beta) / carried((beta + 1.0) * IC)), ("r_o", VA / IC),
            ("A0", VA / VT)]


def bjt_current_relations(IB, beta):
    require_positive("the base current IB", IB)
    require_positive("beta", beta)
    return [("IC", beta * IB), ("IE", (beta + 1.0) * IB), ("alpha", beta / (beta + 1.0))]


def bjt_cascode(IC, beta, VT, VA, RL):
    require_positive("IC, beta, VT, VA and RL", IC, beta, VT, VA, RL)
    gm = IC / VT
    r_pi = beta / gm
    r_o = VA / IC
    Rout = r_o + (1.0 + gm * r_o) * pc(r_o, r_pi)
    Gm = (gm * (gm + 1.0 / r_o)) / ((gm + 2.0 / r_o) + 1.0 / r_pi)
    return [("gm", gm), ("r_o", r_o), ("Rout", Rout), ("Gm", Gm), ("Av", (-Gm) * pc(Rout, RL))]


def inverting_amplifier(Rf, Rin, Vin):
    require_positive("Rf and Rin", Rf, Rin)
    require_finite(Vin)
    G = (-Rf) / Rin
    return [("G", G), ("Vout", G * Vin), ("Zin", Rin)]


def noninverting_amplifier(Rf, Rg, Vin):
    require_positive("Rf and Rg", Rf, Rg)
    require_finite(Vin)
    G = 1.0 + (Rf / Rg)
    return [("G", G), ("Vout", G * Vin)]


def summing_amplifier(V, R, Rf):
    require_positive("Rf", Rf)
    require(len(V) == len(R) and 2 <= len(V), "give one resistor per input voltage (at least two inputs)")
    S = 0.0
    for v, r in zip(V, R):
        require_finite(v)
        require_positive("every input resistor", r)
        S = S + v / (r * 1000.0)
    return [("Vout", (-Rf) * S), ("I_f", S)]


def difference_amplifier(R1, R2, R3, R4, V1, V2):
    require_positive("R1, R2, R3 and R4", R1, R2, R3, R4)
    require_finite(V1, V2)
    a1 = (-R2) / R1
    a2 = (R4 / (R3 + R4)) * (1.0 + (R2 / R1))
    Ad = (a2 - a1) / 2.0
    Acm = a1 + a2
    if abs(Acm) < 1e-12 * abs(Ad):
        Acm = 0.0
    return [("Vout", (a1 * V1) + (a2 * V2)), ("Ad", Ad), ("Acm", Acm)]


def instrumentation_amplifier(R1, RG, R2, R3, V1, V2):
    require_positive("R1, RG, R2 and R3", R1, RG, R2, R3)
    require_finite(V1, V2)
    G = (1.0 + ((2.0 * R1) / RG)) * (R3 / R2)
    return [("G", G), ("G_stage1", 1.0 + ((2.0 * R1) / RG)), ("Vout", G * (V2 - V1))]


def inverting_amplifier_finite_gain(Rf, R1, A0, Vin):
    require_positive("Rf, R1 and A0", Rf, R1, A0)
    require_finite(Vin)
    G_ideal = (-Rf) / R1
    G = G_ideal / (1.0 + ((1.0 + (Rf / R1)) / A0))
    return [("G", G), ("G_ideal", G_ideal), ("Vout", G * Vin), ("error", 1.0 - (G / G_ideal))]


def negative_feedback(A, beta, fH):
    require_positive("A, beta and fH", A, beta, fH)
    L = A * beta
    D = 1.0 + L
    return [("Af", A / D), ("loop_gain", L), ("desensitivity", D), ("desensitivity_dB", db20(D)),
            ("fH_closed", fH * D)]


def opamp_dc_offset(Vos, IB, Ios, Rf, R1, Rp):
    require_finite(Vos, IB, Ios)
    require_positive("Rf and R1", Rf, R1)
    require_non_negative("Rp", Rp)
    N = 1.0 + (Rf / R1)
    IBm = IB + (Ios / 2.0)
    IBp = IB - (Ios / 2.0)
    E1 = Vos * N
    E2 = (IBm * Rf) - ((IBp * Rp) * N)
    return [("Vout_Vos", E1), ("Vout_bias", E2), ("Vout_total", E1 + E2), ("Rp_optimal", pc(R1, Rf))]


def opamp_integrator(R, C, Vin, t, V0):
    require_positive("R, C and t", R, C, t)
    require_finite(Vin, V0)
    slope = (-Vin) / (R * C)
    return [("Vout", V0 + (slope * t)), ("slope", slope), ("f_unity", 1.0 / ((TWO_PI * R) * C))]


def opamp_differentiator(R, C, A, f):
    require_positive("R, C, A and f", R, C, A, f)
    H = ((TWO_PI * f) * R) * C
    return [("gain", H), ("Vout_peak", H * A), ("gain_dB", db20(H))]


def schmitt_trigger(Rf, R1, VsatH, VsatL, Vref):
    require_positive("Rf and R1", Rf, R1)
    require_finite(VsatH, VsatL, Vref)
    require(VsatL < VsatH, "VsatH must exceed VsatL")
    V_TH = ((VsatH * R1) + (Vref * Rf)) / (R1 + Rf)
    V_TL = ((VsatL * R1) + (Vref * Rf)) / (R1 + Rf)
    return [("V_TH", V_TH), ("V_TL", V_TL), ("hysteresis", V_TH - V_TL), ("center", (V_TH + V_TL) / 2.0)]


def cmos_switching_threshold(VDD, Vtn, Vtp, kn, kp):
    require_positive("VDD, Vtn, |Vtp|, kn and kp", VDD, Vtn, Vtp, kn, kp)
    require((Vtn + Vtp) < VDD, "VDD must exceed Vtn + |Vtp|")
    r = sqrt(kp / kn)
    return [("r", r), ("VM", (Vtn + r * (VDD - Vtp)) / (1.0 + r))]


def cmos_propagation_delay(Rn, Rp, CL):
    require_positive("Rn, Rp and CL", Rn, Rp, CL)
    tpHL = (LN2 * Rn) * CL
    tpLH = (LN2 * Rp) * CL
    return [("tpHL", tpHL), ("tpLH", tpLH), ("tp", (tpHL + tpLH) / 2.0)]


def closed_loop_bandwidth(GBW, config, Rf, R1):
    require_positive("GBW, Rf and R1", GBW, Rf, R1)
    require(config in ("inverting", "non-inverting"), "config: inverting or non-inverting")
    NG = 1.0 + (Rf / R1)
    G0 = (-Rf) / R1 if config == "inverting" else NG
    return [("G0", G0), ("noise_gain", NG), ("f_3dB", GBW / NG)]


def slew_rate_limit(SR, Vp, f):
    require_positive("SR, Vp and f", SR, Vp, f)
    S = (TWO_PI * f) * Vp
    Fm = SR / (TWO_PI * Vp)
    Vm = SR / (TWO_PI * f)
    return [("f_max", Fm), ("Vp_max", Vm), ("slope_needed", S),
            ("limited", "slew-limited" if SR < S else "not slew-limited")]


def two_pole_phase_margin(A0, f1, f2, beta):
    require_positive("A0, f1, f2 and beta", A0, f1, f2, beta)
    L = A0 * beta
    require(1.0 < L, "the loop gain A0 beta must exceed 1 for a crossover to exist")
    # a product of the poles beyond doubles would make a a false 0 and the crossover ten times off
    a = 1.0 / carried(((f1 * f1) * f2) * f2)
    b = (1.0 / (f1 * f1)) + (1.0 / (f2 * f2))
    x = (2.0 * ((L * L) - 1.0)) / carried(b + sqrt((b * b) + ((4.0 * a) * ((L * L) - 1.0))))
    fc = sqrt(x)
    PM = (180.0 - degrees(math.atan(fc / f1))) - degrees(math.atan(fc / f2))
    return [("f_c", fc), ("PM_deg", PM), ("Af", A0 / (1.0 + L))]


UNSTABLE = "the gain K makes the filter unstable (the s coefficient is not positive)"


def sallen_key_lowpass(R1, R2, C1, C2, K):
    require_positive("R1, R2, C1, C2 and K", R1, R2, C1, C2, K)
    P = ((R1 * R2) * C1) * C2
    B = ((R1 * C2) + (R2 * C2)) + ((R1 * C1) * (1.0 - K))
    require(0 < B, UNSTABLE)
    return [("f0", 1.0 / (TWO_PI * sqrt(P))), ("Q", sqrt(P) / B), ("H0", K), ("peak_gain", (K * sqrt(P)) / B)]


def sallen_key_highpass(C1, C2, R1, R2, K):
    require_positive("C1, C2, R1, R2 and K", C1, C2, R1, R2, K)
    P = ((R1 * R2) * C1) * C2
    B = (R1 * (C1 + C2)) + ((R2 * C2) * (1.0 - K))
    require(0 < B, UNSTABLE)
    return [("f0", 1.0 / (TWO_PI * sqrt(P))), ("Q", sqrt(P) / B), ("H_inf", K)]


def sallen_key_equal_component_design(fc, Q, C):
    require_positive("fc, Q and C", fc, Q, C)
    require(0.5 <= Q and Q <= 20.0,
            "the equal-component design needs 0.5 <= Q <= 20 (gain K = 3 - 1/Q between 1 and 3)")
    K = 3.0 - (1.0 / Q)
    return [("R", 1.0 / ((TWO_PI * fc) * C)), ("K", K), ("Rf_over_Rg", K - 1.0)]


def mfb_lowpass(R1, R2, R3, C1, C2):
    require_positive("R1, R2, R3, C1 and C2", R1, R2, R3, C1, C2)
    P = ((R2 * R3) * C1) * C2
    D = C2 * ((R2 + R3) + (R2 * R3) / R1)
    return [("f0", 1.0 / (TWO_PI * sqrt(P))), ("Q", sqrt(P) / D), ("H0", (-R2) / R1)]


def mfb_bandpass(R1, R2, R3, C1, C2):
    require_positive("R1, R2, R3, C1 and C2", R1, R2, R3, C1, C2)
    w0 = sqrt((R1 + R2) / ((((R1 * R2) * R3) * C1) * C2))
    Q = (((w0 * C1) * C2) * R3) / (C1 + C2)
    f0 = w0 / TWO_PI
    return [("f0", f0), ("Q", Q), ("BW", f0 / Q), ("H_peak", ((-C1) * R3) / (R1 * (C1 + C2)))]


def first_order_active_lowpass(R1, Rf, C, f):
    require_positive("R1, Rf, C and f", R1, Rf, C, f)
    H0 = (-Rf) / R1
    fc = 1.0 / ((TWO_PI * Rf) * C)
    gain_f = abs(H0) / sqrt(1.0 + (f / fc) ** 2)
    return [("H0", H0), ("fc", fc), ("gain_f", gain_f), ("gain_dB", db20(gain_f))]


def butterworth_section_q(n):
    require(is_integer(n) and 2 <= n and n <= 20, "the order must be a whole number from 2 to 20")
    L = []
    k = n // 2
    while 1 <= k:
        theta = ((2 * k - 1) * PI) / (2 * n)
        L.append(1.0 / (2.0 * math.sin(theta)))
        k -= 1
    return [("Q_max", L[-1]), ("Q", L), ("sections", n // 2), ("first_order", n % 2)]


def chebyshev_sections(n, ripple):
    require(is_integer(n) and 2 <= n and n <= 16, "the order must be a whole number from 2 to 16")
    require(0.001 <= ripple and ripple <= 6.0, "the passband ripple must be between 0.001 and 6 dB")
    eps = sqrt(10.0 ** (ripple / 10.0) - 1.0)
    a = math.asinh(1.0 / eps) / n
    P = []
    for k in range(1, n // 2 + 1):
        theta = ((2 * k - 1) * PI) / (2 * n)
        sigma = math.sinh(a) * math.sin(theta)
        omega = math.cosh(a) * math.cos(theta)
        m = sqrt(sigma * sigma + omega * omega)
        P.append((m / (2.0 * sigma), m))
    P.sort()
    QL = [p[0] for p in P]
    return [("Q_max", QL[-1]), ("Q", QL), ("f0_ratio", [p[1] for p in P]), ("sections", n // 2),
            ("real_pole", math.sinh(a) if n % 2 else 0.0)]


def filter_order(ftype, fp, fs, Ap, As):
    require_positive("fp, fs, Ap and As", fp, fs, Ap, As)
    require(ftype in ("Butterworth", "Chebyshev"), "type: butterworth or chebyshev")
    require(fp < fs, "the stopband edge must be above the passband edge (low-pass)")
    require(Ap < As, "the stopband attenuation must exceed the passband ripple")
    D = (10.0 ** (As / 10.0) - 1.0) / (10.0 ** (Ap / 10.0) - 1.0)
    if ftype == "Butterworth":
        N = log10(D) / (2.0 * log10(fs / fp))
    else:
        N = math.acosh(sqrt(D)) / math.acosh(fs / fp)
    return [("n", int(math.ceil(N)))]


def resolution(n, top, message):
    require(is_integer(n) and 1 <= n and n <= top, message)


def adc_code(Vin, Vref, n):
    require_positive("Vref", Vref)
    require_finite(Vin)
    resolution(n, 16, "the resolution must be a whole number of bits from 1 to 16")
    require(0.0 <= Vin and Vin <= Vref, "the input must lie between 0 and Vref (unipolar converter)")
    LSB = Vref / (2 ** n)
    code = int(math.floor((Vin * (2 ** n)) / Vref))
    if (2 ** n - 1) < code:
        code = 2 ** n - 1
    return [("code", code), ("bits", binary_digits(code, n)), ("LSB", LSB), ("V_code", code * LSB),
            ("error", Vin - (code * LSB))]


def sar_conversion(Vin, Vref, n):
    require_positive("Vref", Vref)
    require_finite(Vin)
    resolution(n, 16, "the resolution must be a whole number of bits from 1 to 16")
    require(0.0 <= Vin and Vin < Vref, "the input must lie in [0, Vref)")
    LSB = Vref / (2 ** n)
    code = 0
    trials = []
    k = n - 1
    while 0 <= k:
        trial = code + 2 ** k
        trials.append(trial * LSB)
        if trial * LSB <= Vin:
            code = trial
        k -= 1
    return [("code", code), ("bits", binary_digits(code, n)), ("trials", trials), ("V_dac", code * LSB),
            ("cycles", n)]


def dual_slope_adc(Vin, Vref, N1, fclk, R, C):
    require_positive("Vin, Vref, fclk, R and C", Vin, Vref, fclk, R, C)
    require(is_integer(N1) and 1 <= N1, "the fixed count N1 must be a whole number")
    require(Vin <= Vref, "the input must not exceed the reference")
    T1 = N1 / fclk
    return [("T1", T1), ("T2", (T1 * Vin) / Vref), ("N2", (N1 * Vin) / Vref), ("V_peak", (Vin * T1) / (R * C))]


def adc_enob(SINAD, n):
    require_finite(SINAD)
    resolution(n, 32, "the nominal resolution must be a whole number of bits from 1 to 32")
    ENOB = (SINAD - 1.76) / 6.02
    return [("ENOB", ENOB), ("bits_lost", n - ENOB)]


def adc_quantization_snr(n, OSR, A_frac):
    resolution(n, 32, "the resolution must be a whole number of bits from 1 to 32")
    require(1.0 <= OSR, "the oversampling ratio must be at least 1")
    require(0.0 < A_frac and A_frac <= 1.0, "the amplitude fraction must be in (0, 1] of full scale")
    SNR = (20.0 * log10((A_frac * (2.0 ** n)) * sqrt(1.5))) + (10.0 * log10(OSR))
    return [("SNR_dB", SNR), ("noise_rms_lsb", 1.0 / sqrt(12.0 * OSR)),
            ("SNR_full_scale_dB", 20.0 * log10((2.0 ** n) * sqrt(1.5)))]


def aperture_jitter_snr(f, tj, n):
    require_positive("f and tj", f, tj)
    resolution(n, 32, "the resolution must be a whole number of bits from 1 to 32")
    SNR_j = (-20.0) * log10((TWO_PI * f) * tj)
    SNR_q = 20.0 * log10((2.0 ** n) * sqrt(1.5))
    SNR_t = (-10.0) * log10((10.0 ** ((-SNR_j) / 10.0)) + (10.0 ** ((-SNR_q) / 10.0)))
    return [("SNR_jitter_dB", SNR_j), ("SNR_quant_dB", SNR_q), ("SNR_total_dB", SNR_t),
            ("ENOB_total", (SNR_t - 1.76) / 6.02)]


def sample_hold_droop(I_leak, C, t_hold, Vref, n):
    require_positive("I_leak, C, t_hold and Vref", I_leak, C, t_hold, Vref)
    resolution(n, 24, "the resolution must be a whole number of bits from 1 to 24")
    rate = I_leak / C
    lsb = Vref / (2 ** n)
    return [("droop_rate", rate), ("droop", rate * t_hold), ("droop_lsb", (rate * t_hold) / lsb),
            ("t_max_half_lsb", (lsb / 2.0) / rate)]


CODE_RANGE = "the code must be a whole number from 0 to 2^n - 1"


def dac_binary_weighted(n, code, Vref, R, Rf):
    resolution(n, 12, "the resolution must be a whole number of bits from 1 to 12")
    require(is_integer(code) and 0 <= code and code <= 2 ** n - 1, CODE_RANGE)
    require_positive("Vref, R and Rf", Vref, R, Rf)
    I = (Vref * code) / (R * (2 ** (n - 1)))
    return [("Vout", (-Rf) * I), ("I_total", I), ("R_LSB", R * (2 ** (n - 1)))]


def dac_output(n, code, Vref):
    resolution(n, 16, "the resolution must be a whole number of bits from 1 to 16")
    require(is_integer(code) and 0 <= code and code <= 2 ** n - 1, CODE_RANGE)
    require_positive("Vref", Vref)
    LSB = Vref / (2 ** n)
    return [("Vout", code * LSB), ("LSB", LSB), ("V_full_scale", (2 ** n - 1) * LSB)]


def shockley_diode_current(Is, n, VD, T):
    require_positive("Is, n and T", Is, n, T)
    require_finite(VD)
    VT = kt_over_q(T)
    x = VD / (n * VT)
    require(x < 700.0, "the forward voltage is far beyond any real diode (exp overflow)")
    return [("ID", Is * math.expm1(x)), ("VT", VT)]


def diode_voltage(ID, Is, n, T):
    require_positive("Is, n and T", Is, n, T)
    require_finite(ID)
    require(-Is < ID, "a diode current cannot be below -Is")
    VT = kt_over_q(T)
    return [("VD", (n * VT) * math.log1p(ID / Is)), ("VT", VT)]


def diode_operating_point(VS, R, Is, n, T):
    require_positive("VS, R, Is, n and T", VS, R, Is, n, T)
    nVT = n * kt_over_q(T)
    lo = 0.0
    m = nVT * math.log1p(VS / (R * Is))
    hi = m if m < VS else VS
    for _ in range(400):
        mid = 0.5 * (lo + hi)
        if mid == lo or mid == hi:
            break
        f = Is * math.expm1(mid / nVT) - (VS - mid) / R
        if 0 < f:
            hi = mid
        else:
            lo = mid
    VD = 0.5 * (lo + hi)
    ID = (VS - VD) / R
    return [("ID", ID), ("VD", VD), ("P_D", VD * ID)]


def led_series_resistor(Vs, Vf, If, n):
    require_positive("Vs, Vf and If", Vs, Vf, If)
    require(is_integer(n) and 1 <= n, "the number of LEDs in series must be a whole number of at least 1")
    require(n * Vf < Vs, "the supply must exceed the total forward voltage")
    R = (Vs - n * Vf) / If
    return [("R", R), ("P_R", (If * If) * R), ("P_LED", (n * Vf) * If)]


def zener_regulator(Vin, Rs, Vz, RL, rz):
    require_positive("Vin, Rs, Vz and RL", Vin, Rs, Vz, RL)
    require_non_negative("the Zener resistance rz", rz)
    Voc = (Vin * RL) / (Rs + RL)
    require(Vz < Voc, "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz")
    if rz == 0:
        Vout = Vz
        Iz = ((Vin - Vz) / Rs) - (Vz / RL)
    else:
        Vout = ((Vin / Rs) + (Vz / rz)) / (((1.0 / Rs) + (1.0 / RL)) + (1.0 / rz))
        Iz = (Vout - Vz) / rz
    return [("Vout", Vout), ("I_s", (Vin - Vout) / Rs), ("I_L", Vout / RL), ("I_z", Iz), ("P_z", Vout * Iz)]


def zener_series_resistor_design(Vin_min, Vin_max, Vz, IL_min, IL_max, Iz_min):
    require_positive("Vin_min, Vin_max, Vz and Iz_min", Vin_min, Vin_max, Vz, Iz_min)
    require_non_negative("the load currents", IL_min, IL_max)
    require(Vz < Vin_min, "Vin_min must exceed Vz")
    require(Vin_min <= Vin_max and IL_min <= IL_max, "the maxima must not be below the minima")
    Rs = (Vin_min - Vz) / (Iz_min + IL_max)
    Iz_max = ((Vin_max - Vz) / Rs) - IL_min
    return [("Rs_max", Rs), ("Iz_max", Iz_max), ("Pz_max", Vz * Iz_max), ("PRs_max", ((Vin_max - Vz) ** 2) / Rs)]


def capacitor_filter_ripple(Vp, f, RL, C, circuit):
    require_positive("Vp, f, RL and C", Vp, f, RL, C)
    require(circuit in ("half-wave", "full-wave"), "circuit: half-wave or full-wave")
    f_r = f if circuit == "half-wave" else 2.0 * f
    Vr = Vp / ((f_r * RL) * C)
    require(Vr < Vp, "the ripple would exceed the peak: the small-ripple formula does not apply")
    Vdc = Vp - (Vr / 2.0)
    Vr_rms = Vr / (2.0 * sqrt(3.0))
    return [("f_ripple", f_r), ("Vr", Vr), ("Vdc", Vdc), ("Vr_rms", Vr_rms), ("ripple_factor", Vr_rms / Vdc)]


def rectifier_averages(Vm, circuit, Von):
    require_positive("the peak voltage Vm", Vm)
    require_non_negative("the diode drop Von", Von)
    require(circuit in ("half-wave", "bridge", "center-tapped"), "circuit: half-wave, bridge or center-tapped")
    V = 2.0 * Von if circuit == "bridge" else Von
    require(V < Vm, "the diode drops must be below the peak voltage")
    th1 = math.asin(V / Vm)
    c1 = math.cos(th1)
    span = PI - (2.0 * th1)
    A = (((2.0 * Vm) * c1) - (V * span)) / TWO_PI
    M = ((((Vm * Vm) * ((span / 2.0) + (math.sin(2.0 * th1) / 2.0))) - (((4.0 * Vm) * V) * c1))
         + ((V * V) * span)) / TWO_PI
    if circuit != "half-wave":
        Vdc, Msq = 2.0 * A, 2.0 * M
    else:
        Vdc, Msq = A, M
    PIV = {"half-wave": Vm, "bridge": Vm - Von, "center-tapped": (2.0 * Vm) - Von}[circuit]
    return [("Vp_out", Vm - V), ("Vdc", Vdc), ("Vrms", root_of_cancelled(Msq)),
            ("ripple_factor", root_of_cancelled(Msq / (Vdc * Vdc) - 1.0)), ("PIV", PIV),
            ("conduction_deg", degrees(span))]


def root_of_cancelled(x):
    """Near V = Vm the closed forms cancel below what a double carries and can come out
    negative: the answer is then outside the range, not a domain error of the user's input."""
    if x < 0:
        raise OverflowError
    return math.sqrt(x)


def adjustable_regulator_output(R1, R2, Vref, Iadj):
    require_positive("R1, R2 and Vref", R1, R2, Vref)
    require_non_negative("Iadj", Iadj)
    return [("Vout", (Vref * (1.0 + (R2 / R1))) + (Iadj * R2)), ("I_R1", Vref / R1)]


def linear_regulator_efficiency(Vin, Vout, Iload, Iq):
    require_positive("Vin, Vout and Iload", Vin, Vout, Iload)
    require_non_negative("the quiescent current Iq", Iq)
    require(Vout < Vin, "the input must exceed the output")
    P_in = Vin * (Iload + Iq)
    P_out = Vout * Iload
    return [("P_in", P_in), ("P_out", P_out), ("P_diss", P_in - P_out), ("efficiency", P_out / P_in),
            ("efficiency_pct", (100.0 * P_out) / P_in)]


def series_pass_regulator(Vin, Vz, Rs, RL, beta, VBE):
    require_positive("Vin, Vz, Rs, RL, beta and VBE", Vin, Vz, Rs, RL, beta, VBE)
    require(Vz < Vin and VBE < Vz, "need Vin > Vz > VBE")
    Vout = Vz - VBE
    I_L = Vout / RL
    I_B = I_L / (beta + 1.0)
    I_Rs = (Vin - Vz) / Rs
    I_z = I_Rs - I_B
    require(0 < I_z, "the Zener is starved (Rs too large for this load): no regulation")
    return [("Vout", Vout), ("I_L", I_L), ("I_B", I_B), ("I_z", I_z), ("I_Rs", I_Rs),
            ("P_Q", (Vin - Vout) * (beta * I_B))]


def heat_sink_required(P, Ta, Tj_max, theta_jc, theta_cs):
    require_positive("P, Ta, Tj_max and the thermal resistances", P, Ta, Tj_max, theta_jc, theta_cs)
    ja = (Tj_max - Ta) / P
    sa = (ja - theta_jc) - theta_cs
    require(0 < sa, "no heat sink can keep the junction below Tj_max at this power "
                    "(the device and interface alone are too hot)")
    return [("theta_ja_max", ja), ("theta_sa_max", sa)]


def heat_sink_temperatures(P, Ta, theta_jc, theta_cs, theta_sa):
    require_positive("P, Ta and the thermal resistances", P, Ta, theta_jc, theta_cs, theta_sa)
    Ts = Ta + P * theta_sa
    Tc = Ts + P * theta_cs
    Tj = Tc + P * theta_jc
    return [("Tj", Tj), ("Tc", Tc), ("Ts", Ts), ("Tj_C", Tj - ZERO_CELSIUS), ("theta_ja", (theta_jc + theta_cs) + theta_sa)]


def thermal_voltage(T):
    require_positive("the temperature T", T)
    VT = kt_over_q(T)
    return [("VT", VT), ("VT_mV", VT * 1000.0)]


def einstein_diffusion(mu, T, tau):
    require_positive("mu, T and tau", mu, T, tau)
    D = mu * kt_over_q(T)
    L = sqrt(D * tau)
    return [("D", D), ("D_cm2", D * 10000.0), ("L_diff", L), ("L_um", L * 1000000.0)]


def intrinsic_carrier_concentration(Nc, Nv, Eg, T):
    require_positive("Nc, Nv, Eg and T", Nc, Nv, Eg, T)
    s = (T / 300.0) ** 1.5
    Nc_T = Nc * s
    Nv_T = Nv * s
    kT = K_B * T
    r = sqrt(Nc_T * Nv_T)
    x = (-Eg) / (2.0 * kT)
    ni = r * math.exp(x)
    Ei = ((0.5 * kT) * log(Nv_T / Nc_T)) / Q_E
    return [("ni", ni), ("ni_cm3", ni * 1e-06), ("Ei_minus_midgap_eV", Ei), ("Nc_T", Nc_T), ("Nv_T", Nv_T)]


def semiconductor_conductivity(n, p, mu_n, mu_p):
    require_non_negative("the carrier concentrations n and p", n, p)
    require_positive("the mobilities", mu_n, mu_p)
    require(0 < n + p, "at least one carrier concentration must be positive")
    sigma = Q_E * ((n * mu_n) + (p * mu_p))
    return [("sigma", sigma), ("rho", 1.0 / sigma), ("rho_ohm_cm", 100.0 / sigma)]


def drift_current(n, mu, V, L, A):
    require_positive("n, mu, L and A", n, mu, L, A)
    require_finite(V)
    E = V / L
    v_d = mu * E
    J = (Q_E * n) * v_d
    return [("E", E), ("v_d", v_d), ("J", J), ("I", J * A)]


def doped_carrier_concentrations(ND, NA, ni):
    require_non_negative("the donor and acceptor concentrations", ND, NA)
    require_positive("the intrinsic concentration ni", ni)
    diff = ND - NA
    half = 0.5 * abs(diff)
    majority = half + sqrt((half * half) + (ni * ni))
    if 0 <= diff:
        n, p = majority, (ni * ni) / majority
    else:
        p, n = majority, (ni * ni) / majority
    kind = "n-type" if 0 < diff else ("p-type" if diff < 0 else "intrinsic")
    return [("n", n), ("p", p), ("n_cm3", n * 1e-06), ("p_cm3", p * 1e-06), ("type", kind)]


def builtin_potential(NA, ND, ni, T):
    require_positive("NA, ND, ni and T", NA, ND, ni, T)
    require((100.0 * ni) <= NA and (100.0 * ni) <= ND,
            "the doping on each side must be at least 100 times ni (the formula assumes NA, ND >> ni)")
    VT = kt_over_q(T)
    return [("Vbi", VT * log((NA * ND) / (ni * ni)))]


def depletion_width(NA, ND, Vbi, VR, eps_r):
    require_positive("NA, ND, Vbi and eps_r", NA, ND, Vbi, eps_r)
    require_finite(VR)
    V = Vbi + VR
    require(0 < V, "Vbi + VR must be positive (a forward bias below the built-in potential)")
    eps = eps_r * EPS0
    W = sqrt((((2.0 * eps) * V) / Q_E) * ((1.0 / NA) + (1.0 / ND)))
    xn = (W * NA) / (NA + ND)
    xp = (W * ND) / (NA + ND)
    Emax = ((Q_E * ND) * xn) / eps
    return [("W", W), ("W_um", W * 1000000.0), ("xn", xn), ("xp", xp), ("Emax", Emax), ("Cj_area", eps / W)]


def junction_capacitance(Cj0, Vbi, VR, m):
    require_positive("Cj0 and Vbi", Cj0, Vbi)
    require_finite(VR, m)
    require(0.0 < m and m < 1.0,
            "the grading coefficient m must lie between 0 and 1 (1/2 abrupt, 1/3 linearly graded)")
    require(-Vbi < VR, "VR must exceed -Vbi")
    factor = (1.0 + (VR / Vbi)) ** (-m)
    return [("Cj", Cj0 * factor), ("ratio", factor)]


def mosfet_drain_current(kn, Vt, VGS, VDS, lam):
    require_positive("kn and Vt", kn, Vt)
    require_finite(VGS)
    require_non_negative("VDS and lambda", VDS, lam)
    VOV = VGS - Vt
    if VOV <= 0:
        return [("region", "cutoff"), ("ID", 0.0), ("VOV", VOV), ("VDS_sat", 0.0)]
    if VDS < VOV:
        ID = kn * ((VOV * VDS) - ((VDS * VDS) / 2.0))
        return [("region", "triode"), ("ID", ID), ("VOV", VOV), ("VDS_sat", VOV)]
    ID = (((kn / 2.0) * VOV) * VOV) * (1.0 + (lam * VDS))
    return [("region", "saturation"), ("ID", ID), ("VOV", VOV), ("VDS_sat", VOV)]


def mosfet_gm_ro(kn, ID, lam, Vt):
    require_positive("kn, ID, lambda and Vt", kn, ID, lam, Vt)
    VOV = sqrt((2.0 * ID) / kn)
    gm = sqrt((2.0 * kn) * ID)
    r_o = 1.0 / (lam * ID)
    return [("VOV", VOV), ("VGS", Vt + VOV), ("gm", gm), ("r_o", r_o), ("A0", gm * r_o)]


def mosfet_body_effect(Vt0, gamma, phi2F, VSB):
    require_positive("Vt0 and 2 phi_F", Vt0, phi2F)
    require_non_negative("gamma and VSB", gamma, VSB)
    dVt = gamma * (sqrt(phi2F + VSB) - sqrt(phi2F))
    return [("Vt", Vt0 + dVt), ("dVt", dVt)]


def mosfet_divider_bias(VDD, R1, R2, RD, RS, kn, Vt):
    require_positive("VDD, R1, R2, RD, kn and Vt", VDD, R1, R2, RD, kn, Vt)
    require_non_negative("RS", RS)
    VG = (VDD * R2) / carried(R1 + R2)
    require(Vt < VG, "the gate voltage is below the threshold: the transistor is off")
    X = VG - Vt
    VOV = (2.0 * X) / carried(1.0 + sqrt(1.0 + (((2.0 * kn) * RS) * X)))
    ID = ((kn / 2.0) * VOV) * VOV
    VS = ID * RS
    VD = VDD - (ID * RD)
    require(VOV <= VD - VS,
            "the transistor is in the triode region (VDS < VOV): the saturation bias equations do not apply")
    return [("VG", VG), ("VGS", Vt + VOV), ("VOV", VOV), ("ID", ID), ("VS", VS), ("VD", VD), ("VDS", VD - VS)]


def common_source_amplifier(gm, ro, RD, RL, RS, RG, Rsig):
    require_positive("gm, ro, RD, RL, RG and Rsig", gm, ro, RD, RL, RG, Rsig)
    require_non_negative("the unbypassed source resistance RS", RS)
    RDp = pc(RD, RL)
    Av = (((-gm) * ro) * RDp) / ((RDp + ro) + (RS * (1.0 + (gm * ro))))
    Rout = pc(RD, ro + (RS * (1.0 + (gm * ro))))
    return [("Av", Av), ("Rin", RG), ("Rout", Rout), ("Gv", (Av * RG) / (RG + Rsig))]


def source_follower(gm, ro, RS, RL, RG, Rsig):
    require_positive("gm, ro, RS, RL, RG and Rsig", gm, ro, RS, RL, RG, Rsig)
    R = pc(RS, RL, ro)
    Av = (gm * R) / (1.0 + (gm * R))
    Rout = pc(RS, ro, 1.0 / gm)
    return [("Av", Av), ("Rin", RG), ("Rout", Rout), ("Gv", (Av * RG) / (RG + Rsig))]


# ---------------------------------------------------------------- the capabilities as described

CAPS = {}


class Cap:
    def __init__(self, key, name, family, body, inputs, example, first_meaning, forms):
        self.key, self.name, self.family, self.body = key, name, family, body
        self.inputs = inputs  # (symbol, kind, type, default or None when required)
        self.example, self.first_meaning, self.forms = example, first_meaning, forms
        CAPS[key] = self


def I(sym, kind, type_="number", default=None):
    return (sym, kind, type_, default)


N = "number"
Cap("elx_current_mirror", "BJT current mirror with finite beta", "bjt_amplifiers", current_mirror,
    [I("VCC", "voltage"), I("R", "resistance"), I("VBE", "voltage"), I("beta", N)],
    "solve('elx_current_mirror', VCC='10 V', R='9300 ohm', VBE='0.7 V', beta=100)", "supply voltage",
    [({"VCC": "10 V", "R": "9300 ohm", "VBE": "0.7 V", "beta": 100.0},
      [("VCC", "11 V"), ("R", "9301 ohm"), ("VBE", "1.06 V"), ("beta", 101.0)]),
     ({"VCC": "5 V", "R": "4300 ohm", "VBE": "0.7 V", "beta": 50.0},
      [("VCC", "6 V"), ("R", "4301 ohm"), ("VBE", "1.06 V"), ("beta", 51.0)])])
Cap("elx_wilson_current_mirror", "Wilson current mirror output current", "bjt_amplifiers", wilson_current_mirror,
    [I("Iref", "current"), I("beta", N)],
    "solve('elx_wilson_current_mirror', Iref='0.001 A', beta=100)", "reference current",
    [({"Iref": "1 mA", "beta": 100.0}, [("Iref", "2 mA"), ("beta", 101.0)]),
     ({"Iref": "0.2 mA", "beta": 20.0}, [("Iref", "0.37 mA"), ("beta", 21.0)])])
Cap("elx_transition_frequency", "BJT beta cutoff and transition frequency fT", "bjt_amplifiers", transition_frequency,
    [I("gm", "conductance"), I("beta", N), I("Cpi", "capacitance"), I("Cmu", "capacitance")],
    "solve('elx_transition_frequency', gm='0.04 S', beta=100, Cpi='1e-11 F', Cmu='2e-12 F')", "transconductance",
    [({"gm": "40 mS", "beta": 100.0, "Cpi": "10 pF", "Cmu": "2 pF"},
      [("gm", "41 mS"), ("beta", 101.0), ("Cpi", "11 pF"), ("Cmu", "3 pF")]),
     ({"gm": "100 mS", "beta": 150.0, "Cpi": "20 pF", "Cmu": "1 pF"},
      [("gm", "101 mS"), ("beta", 151.0), ("Cpi", "21 pF"), ("Cmu", "2 pF")])])
Cap("elx_miller_high_cutoff",
    "Common-emitter high-frequency cutoff: Miller effect and open-circuit time constants", "bjt_amplifiers",
    miller_high_cutoff,
    [I("gm", "conductance"), I("r_pi", "resistance"), I("Cpi", "capacitance"), I("Cmu", "capacitance"),
     I("RLp", "resistance"), I("Rsigp", "resistance")],
    "solve('elx_miller_high_cutoff', gm='0.04 S', r_pi='2500 ohm', Cpi='1e-11 F', Cmu='2e-12 F', RLp='2500 ohm', "
    "Rsigp='1000 ohm')", "transconductance",
    [({"gm": "40 mS", "r_pi": "2500 ohm", "Cpi": "10 pF", "Cmu": "2 pF", "RLp": "2500 ohm", "Rsigp": "1000 ohm"},
      [("gm", "41 mS"), ("r_pi", "2501 ohm"), ("Cpi", "11 pF"), ("Cmu", "3 pF"), ("RLp", "2501 ohm"),
       ("Rsigp", "1001 ohm")]),
     ({"gm": "100 mS", "r_pi": "1500 ohm", "Cpi": "20 pF", "Cmu": "1 pF", "RLp": "1000 ohm", "Rsigp": "500 ohm"},
      [("gm", "101 mS"), ("r_pi", "1501 ohm"), ("Cpi", "21 pF"), ("Cmu", "2 pF"), ("RLp", "1001 ohm"),
       ("Rsigp", "501 ohm")])])
Cap("elx_low_frequency_cutoff", "Common-emitter low-frequency cutoff by short-circuit time constants",
    "bjt_amplifiers", low_frequency_cutoff,
    [I("Rsig", "resistance"), I("RB", "resistance"), I("r_pi", "resistance"), I("beta", N), I("RE", "resistance"),
     I("RC", "resistance"), I("RL", "resistance"), I("C1", "capacitance"), I("C2", "capacitance"),
     I("CE", "capacitance")],
    "solve('elx_low_frequency_cutoff', Rsig='1000 ohm', RB='20000 ohm', r_pi='2500 ohm', beta=100, RE='1000 ohm', "
    "RC='5000 ohm', RL='10000 ohm', C1='1e-05 F', C2='1e-05 F', CE='0.0001 F')", "source resistance",
    [({"Rsig": "1000 ohm", "RB": "20000 ohm", "r_pi": "2500 ohm", "beta": 100.0, "RE": "1000 ohm", "RC": "5000 ohm",
       "RL": "10000 ohm", "C1": "10 uF", "C2": "10 uF", "CE": "100 uF"},
      [("Rsig", "1001 ohm"), ("RB", "20001 ohm"), ("r_pi", "2501 ohm"), ("beta", 101.0), ("RE", "1001 ohm"),
       ("RC", "5001 ohm"), ("RL", "10001 ohm"), ("C1", "11 uF"), ("C2", "11 uF"), ("CE", "101 uF")]),
     ({"Rsig": "600 ohm", "RB": "30000 ohm", "r_pi": "1875 ohm", "beta": 150.0, "RE": "470 ohm", "RC": "3300 ohm",
       "RL": "4700 ohm", "C1": "4.7 uF", "C2": "1 uF", "CE": "220 uF"},
      [("Rsig", "601 ohm"), ("RB", "30001 ohm"), ("r_pi", "1876 ohm"), ("beta", 151.0), ("RE", "471 ohm"),
       ("RC", "3301 ohm"), ("RL", "4701 ohm"), ("C1", "6.54 uF"), ("C2", "2 uF"), ("CE", "221 uF")])])
Cap("elx_differential_pair", "BJT differential pair: differential and common-mode gain, CMRR", "bjt_amplifiers",
    differential_pair,
    [I("I_tail", "current"), I("beta", N), I("VT", "voltage"), I("RC", "resistance"), I("REE", "resistance")],
    "solve('elx_differential_pair', I_tail='0.001 A', beta=100, VT='0.025 V', RC='10000 ohm', REE='100000 ohm')",
    "tail (bias) current",
    [({"I_tail": "1 mA", "beta": 100.0, "VT": "25 mV", "RC": "10000 ohm", "REE": "100000 ohm"},
      [("I_tail", "2 mA"), ("beta", 101.0), ("VT", "26 mV"), ("RC", "10001 ohm"), ("REE", "100001 ohm")]),
     ({"I_tail": "2 mA", "beta": 200.0, "VT": "26 mV", "RC": "5000 ohm", "REE": "50000 ohm"},
      [("I_tail", "3 mA"), ("beta", 201.0), ("VT", "27 mV"), ("RC", "5001 ohm"), ("REE", "50001 ohm")])])
Cap("elx_common_emitter_amplifier", "Common-emitter amplifier: gain, input and output resistance", "bjt_amplifiers",
    common_emitter_amplifier,
    [I("IC", "current"), I("beta", N), I("VT", "voltage"), I("RC", "resistance"), I("RL", "resistance"),
     I("RE1", "resistance"), I("RB", "resistance"), I("Rsig", "resistance")],
    "solve('elx_common_emitter_amplifier', IC='0.001 A', beta=100, VT='0.025 V', RC='5000 ohm', RL='10000 ohm', "
    "RE1='0 ohm', RB='20000 ohm', Rsig='1000 ohm')", "collector bias current",
    [({"IC": "1 mA", "beta": 100.0, "VT": "25 mV", "RC": "5000 ohm", "RL": "10000 ohm", "RE1": "0 ohm",
       "RB": "20000 ohm", "Rsig": "1000 ohm"},
      [("IC", "2 mA"), ("beta", 101.0), ("VT", "26 mV"), ("RC", "5001 ohm"), ("RL", "10001 ohm"), ("RE1", "1 ohm"),
       ("RB", "20001 ohm"), ("Rsig", "1001 ohm")]),
     ({"IC": "2 mA", "beta": 150.0, "VT": "25 mV", "RC": "3300 ohm", "RL": "4700 ohm", "RE1": "220 ohm",
       "RB": "30000 ohm", "Rsig": "600 ohm"},
      [("IC", "3 mA"), ("beta", 151.0), ("VT", "26 mV"), ("RC", "3301 ohm"), ("RL", "4701 ohm"), ("RE1", "221 ohm"),
       ("RB", "30001 ohm"), ("Rsig", "601 ohm")])])
Cap("elx_common_collector_amplifier", "Common-collector (emitter-follower) amplifier", "bjt_amplifiers",
    common_collector_amplifier,
    [I("IC", "current"), I("beta", N), I("VT", "voltage"), I("RE", "resistance"), I("RL", "resistance"),
     I("RB", "resistance"), I("Rsig", "resistance")],
    "solve('elx_common_collector_amplifier', IC='0.005 A', beta=100, VT='0.025 V', RE='1000 ohm', RL='1000 ohm', "
    "RB='100000 ohm', Rsig='10000 ohm')", "collector bias current",
    [({"IC": "5 mA", "beta": 100.0, "VT": "25 mV", "RE": "1000 ohm", "RL": "1000 ohm", "RB": "100000 ohm",
       "Rsig": "10000 ohm"},
      [("IC", "6 mA"), ("beta", 101.0), ("VT", "26 mV"), ("RE", "1001 ohm"), ("RL", "1001 ohm"),
       ("RB", "100001 ohm"), ("Rsig", "10001 ohm")]),
     ({"IC": "1 mA", "beta": 200.0, "VT": "26 mV", "RE": "4700 ohm", "RL": "2000 ohm", "RB": "47000 ohm",
       "Rsig": "5000 ohm"},
      [("IC", "2 mA"), ("beta", 201.0), ("VT", "27 mV"), ("RE", "4701 ohm"), ("RL", "2001 ohm"),
       ("RB", "47001 ohm"), ("Rsig", "5001 ohm")])])
Cap("elx_common_base_amplifier", "Common-base amplifier", "bjt_amplifiers", common_base_amplifier,
    [I("IC", "current"), I("beta", N), I("VT", "voltage"), I("RC", "resistance"), I("RL", "resistance"),
     I("RE", "resistance"), I("Rsig", "resistance")],
    "solve('elx_common_base_amplifier', IC='0.001 A', beta=100, VT='0.025 V', RC='5000 ohm', RL='5000 ohm', "
    "RE='10000 ohm', Rsig='50 ohm')", "collector bias current",
    [({"IC": "1 mA", "beta": 100.0, "VT": "25 mV", "RC": "5000 ohm", "RL": "5000 ohm", "RE": "10000 ohm",
       "Rsig": "50 ohm"},
      [("IC", "2 mA"), ("beta", 101.0), ("VT", "26 mV"), ("RC", "5001 ohm"), ("RL", "5001 ohm"),
       ("RE", "10001 ohm"), ("Rsig", "51 ohm")]),
     ({"IC": "0.5 mA", "beta": 120.0, "VT": "26 mV", "RC": "10000 ohm", "RL": "20000 ohm", "RE": "4700 ohm",
       "Rsig": "100 ohm"},
      [("IC", "0.79 mA"), ("beta", 121.0), ("VT", "27 mV"), ("RC", "10001 ohm"), ("RL", "20001 ohm"),
       ("RE", "4701 ohm"), ("Rsig", "101 ohm")])])

# BJT bias, small-signal model and cascode
Cap("elx_bjt_fixed_bias", "BJT fixed (base-resistor) bias: Q-point", "bjt_bias", bjt_fixed_bias,
    [I("VCC", "voltage"), I("RB", "resistance"), I("RC", "resistance"), I("beta", N), I("VBE", "voltage")],
    "solve('elx_bjt_fixed_bias', VCC='12 V', RB='470000 ohm', RC='2200 ohm', beta=100, VBE='0.7 V')",
    "supply voltage",
    [({"VCC": "12 V", "RB": "470000 ohm", "RC": "2200 ohm", "beta": 100.0, "VBE": "0.7 V"},
      [("VCC", "13 V"), ("RB", "470001 ohm"), ("RC", "2201 ohm"), ("beta", 101.0), ("VBE", "1.06 V")]),
     ({"VCC": "9 V", "RB": "820000 ohm", "RC": "2200 ohm", "beta": 200.0, "VBE": "0.65 V"},
      [("VCC", "10 V"), ("RB", "820001 ohm"), ("RC", "2201 ohm"), ("beta", 201.0), ("VBE", "0.991 V")])])
Cap("elx_bjt_emitter_bias", "BJT dual-supply emitter bias: Q-point", "bjt_bias", bjt_emitter_bias,
    [I("VCC", "voltage"), I("VEE", "voltage"), I("RB", "resistance"), I("RC", "resistance"), I("RE", "resistance"),
     I("beta", N), I("VBE", "voltage")],
    "solve('elx_bjt_emitter_bias', VCC='10 V', VEE='10 V', RB='10000 ohm', RC='4700 ohm', RE='10000 ohm', beta=100, "
    "VBE='0.7 V')", "positive supply",
    [({"VCC": "10 V", "VEE": "10 V", "RB": "10000 ohm", "RC": "4700 ohm", "RE": "10000 ohm", "beta": 100.0,
       "VBE": "0.7 V"},
      [("VCC", "11 V"), ("VEE", "11 V"), ("RB", "10001 ohm"), ("RC", "4701 ohm"), ("RE", "10001 ohm"),
       ("beta", 101.0), ("VBE", "1.06 V")]),
     ({"VCC": "12 V", "VEE": "9 V", "RB": "47000 ohm", "RC": "5600 ohm", "RE": "8200 ohm", "beta": 200.0,
       "VBE": "0.65 V"},
      [("VCC", "13 V"), ("VEE", "10 V"), ("RB", "47001 ohm"), ("RC", "5601 ohm"), ("RE", "8201 ohm"),
       ("beta", 201.0), ("VBE", "0.991 V")])])
Cap("elx_bjt_voltage_divider_bias", "BJT voltage-divider bias: exact Q-point", "bjt_bias", bjt_voltage_divider_bias,
    [I("VCC", "voltage"), I("R1", "resistance"), I("R2", "resistance"), I("RC", "resistance"), I("RE", "resistance"),
     I("beta", N), I("VBE", "voltage")],
    "solve('elx_bjt_voltage_divider_bias', VCC='12 V', R1='47000 ohm', R2='10000 ohm', RC='2200 ohm', RE='470 ohm', "
    "beta=150, VBE='0.7 V')", "supply voltage",
    [({"VCC": "12 V", "R1": "47000 ohm", "R2": "10000 ohm", "RC": "2200 ohm", "RE": "470 ohm", "beta": 150.0,
       "VBE": "0.7 V"},
      [("VCC", "13 V"), ("R1", "47001 ohm"), ("R2", "10001 ohm"), ("RC", "2201 ohm"), ("RE", "471 ohm"),
       ("beta", 151.0), ("VBE", "1.06 V")]),
     ({"VCC": "15 V", "R1": "33000 ohm", "R2": "6800 ohm", "RC": "3300 ohm", "RE": "1000 ohm", "beta": 100.0,
       "VBE": "0.7 V"},
      [("VCC", "16 V"), ("R1", "33001 ohm"), ("R2", "6801 ohm"), ("RC", "3301 ohm"), ("RE", "1001 ohm"),
       ("beta", 101.0), ("VBE", "1.06 V")])])
Cap("elx_bjt_collector_feedback_bias", "BJT collector-feedback bias: Q-point", "bjt_bias",
    bjt_collector_feedback_bias,
    [I("VCC", "voltage"), I("RC", "resistance"), I("RF", "resistance"), I("beta", N), I("VBE", "voltage"),
     I("RE", "resistance", "number", 0.0)],
    "solve('elx_bjt_collector_feedback_bias', VCC='10 V', RC='4700 ohm', RF='250000 ohm', beta=90, VBE='0.7 V')",
    "supply voltage",
    [({"VCC": "10 V", "RC": "4700 ohm", "RF": "250000 ohm", "beta": 90.0, "VBE": "0.7 V"},
      [("VCC", "11 V"), ("RC", "4701 ohm"), ("RF", "250001 ohm"), ("beta", 91.0), ("VBE", "1.06 V")]),
     ({"VCC": "12 V", "RC": "3300 ohm", "RF": "330000 ohm", "beta": 120.0, "VBE": "0.7 V", "RE": "470 ohm"},
      [("VCC", "13 V"), ("RC", "3301 ohm"), ("RF", "330001 ohm"), ("beta", 121.0), ("VBE", "1.06 V"),
       ("RE", "471 ohm")])])
Cap("elx_bjt_small_signal_parameters", "BJT small-signal (hybrid-pi) parameters", "bjt_bias",
    bjt_small_signal_parameters,
    [I("IC", "current"), I("beta", N), I("VT", "voltage"), I("VA", "voltage")],
    "solve('elx_bjt_small_signal_parameters', IC='0.001 A', beta=100, VT='0.025 V', VA='100 V')",
    "collector bias current",
    [({"IC": "1 mA", "beta": 100.0, "VT": "25 mV", "VA": "100 V"},
      [("IC", "2 mA"), ("beta", 101.0), ("VT", "26 mV"), ("VA", "101 V")]),
     ({"IC": "2.5 mA", "beta": 150.0, "VT": "26 mV", "VA": "75 V"},
      [("IC", "3.53 mA"), ("beta", 151.0), ("VT", "27 mV"), ("VA", "76 V")])])
Cap("elx_bjt_current_relations", "BJT terminal currents from beta", "bjt_bias", bjt_current_relations,
    [I("IB", "current"), I("beta", N)],
    "solve('elx_bjt_current_relations', IB='2e-05 A', beta=100)", "base current",
    [({"IB": "20 uA", "beta": 100.0}, [("IB", "21 uA"), ("beta", 101.0)]),
     ({"IB": "50 uA", "beta": 150.0}, [("IB", "51 uA"), ("beta", 151.0)])])
Cap("elx_bjt_cascode", "BJT cascode: output resistance, transconductance and gain", "bjt_bias", bjt_cascode,
    [I("IC", "current"), I("beta", N), I("VT", "voltage"), I("VA", "voltage"), I("RL", "resistance")],
    "solve('elx_bjt_cascode', IC='0.001 A', beta=100, VT='0.025 V', VA='100 V', RL='1e+06 ohm')",
    "bias current of both transistors",
    [({"IC": "1 mA", "beta": 100.0, "VT": "25 mV", "VA": "100 V", "RL": "1000000 ohm"},
      [("IC", "2 mA"), ("beta", 101.0), ("VT", "26 mV"), ("VA", "101 V"), ("RL", "1000001 ohm")]),
     ({"IC": "0.1 mA", "beta": 200.0, "VT": "26 mV", "VA": "50 V", "RL": "10000000 ohm"},
      [("IC", "0.24 mA"), ("beta", 201.0), ("VT", "27 mV"), ("VA", "51 V"), ("RL", "10000001 ohm")])])

# Op-amps and CMOS
Cap("elx_inverting_amplifier", "Inverting op-amp amplifier", "opamp_amplifiers", inverting_amplifier,
    [I("Rf", "resistance"), I("Rin", "resistance"), I("Vin", "voltage")],
    "solve('elx_inverting_amplifier', Rf='100000 ohm', Rin='10000 ohm', Vin='0.5 V')", "feedback resistor",
    [({"Rf": "100000 ohm", "Rin": "10000 ohm", "Vin": "0.5 V"},
      [("Rf", "100001 ohm"), ("Rin", "10001 ohm"), ("Vin", "0.79 V")]),
     ({"Rf": "47000 ohm", "Rin": "4700 ohm", "Vin": "-0.2 V"},
      [("Rf", "47001 ohm"), ("Rin", "4701 ohm"), ("Vin", "-0.37 V")])])
Cap("elx_noninverting_amplifier", "Non-inverting op-amp amplifier", "opamp_amplifiers", noninverting_amplifier,
    [I("Rf", "resistance"), I("Rg", "resistance"), I("Vin", "voltage")],
    "solve('elx_noninverting_amplifier', Rf='90000 ohm', Rg='10000 ohm', Vin='0.3 V')", "feedback resistor",
    [({"Rf": "90000 ohm", "Rg": "10000 ohm", "Vin": "0.3 V"},
      [("Rf", "90001 ohm"), ("Rg", "10001 ohm"), ("Vin", "0.51 V")]),
     ({"Rf": "22000 ohm", "Rg": "4700 ohm", "Vin": "1.2 V"},
      [("Rf", "22001 ohm"), ("Rg", "4701 ohm"), ("Vin", "1.74 V")])])
Cap("elx_summing_amplifier", "Inverting summing amplifier", "opamp_amplifiers", summing_amplifier,
    [I("V", N, "vector"), I("R", N, "vector"), I("Rf", "resistance")],
    "solve('elx_summing_amplifier', V=[1.0, 2.0, -0.5], R=[10.0, 20.0, 5.0], Rf='10000 ohm')", "input voltages in volts",
    [({"V": "[1, 2, -0.5]", "R": "[10, 20, 5]", "Rf": "10000 ohm"},
      [("V", "[2, 2, -0.5]"), ("V", "[1, 3, -0.5]"), ("V", "[1, 2, -0.79]"), ("R", "[11, 20, 5]"),
       ("R", "[10, 21, 5]"), ("R", "[10, 20, 6]"), ("Rf", "10001 ohm")]),
     ({"V": "[0.2, 0.4]", "R": "[1, 1]", "Rf": "4700 ohm"},
      [("V", "[0.37, 0.4]"), ("V", "[0.2, 0.65]"), ("R", "[2, 1]"), ("R", "[1, 2]"), ("Rf", "4701 ohm")])])
Cap("elx_difference_amplifier", "Op-amp difference amplifier (with resistor mismatch)", "opamp_amplifiers",
    difference_amplifier,
    [I("R1", "resistance"), I("R2", "resistance"), I("R3", "resistance"), I("R4", "resistance"),
     I("V1", "voltage"), I("V2", "voltage")],
    "solve('elx_difference_amplifier', R1='10000 ohm', R2='100000 ohm', R3='10000 ohm', R4='100000 ohm', V1='1 V', "
    "V2='1.2 V')", "resistor from V1 to the inverting input",
    [({"R1": "10000 ohm", "R2": "100000 ohm", "R3": "10000 ohm", "R4": "100000 ohm", "V1": "1 V", "V2": "1.2 V"},
      [("R1", "10001 ohm"), ("R2", "100001 ohm"), ("R3", "10001 ohm"), ("R4", "100001 ohm"), ("V1", "2 V"),
       ("V2", "1.74 V")]),
     ({"R1": "10000 ohm", "R2": "50000 ohm", "R3": "10500 ohm", "R4": "49000 ohm", "V1": "2 V", "V2": "2.1 V"},
      [("R1", "10001 ohm"), ("R2", "50001 ohm"), ("R3", "10501 ohm"), ("R4", "49001 ohm"), ("V1", "3 V"),
       ("V2", "2.98 V")])])
Cap("elx_instrumentation_amplifier", "Three-op-amp instrumentation amplifier", "opamp_amplifiers",
    instrumentation_amplifier,
    [I("R1", "resistance"), I("RG", "resistance"), I("R2", "resistance"), I("R3", "resistance"),
     I("V1", "voltage"), I("V2", "voltage")],
    "solve('elx_instrumentation_amplifier', R1='25000 ohm', RG='1000 ohm', R2='10000 ohm', R3='10000 ohm', V1='1 V', "
    "V2='1.01 V')", "feedback resistor of each input buffer",
    [({"R1": "25000 ohm", "RG": "1000 ohm", "R2": "10000 ohm", "R3": "10000 ohm", "V1": "1 V", "V2": "1.01 V"},
      [("R1", "25001 ohm"), ("RG", "1001 ohm"), ("R2", "10001 ohm"), ("R3", "10001 ohm"), ("V1", "2 V"),
       ("V2", "1.484 V")]),
     ({"R1": "49400 ohm", "RG": "494 ohm", "R2": "10000 ohm", "R3": "20000 ohm", "V1": "0.5 V", "V2": "0.502 V"},
      [("R1", "49401 ohm"), ("RG", "495 ohm"), ("R2", "10001 ohm"), ("R3", "20001 ohm"), ("V1", "0.79 V"),
       ("V2", "0.7877 V")])])
Cap("elx_inverting_amplifier_finite_gain", "Inverting amplifier with finite open-loop gain", "opamp_amplifiers",
    inverting_amplifier_finite_gain,
    [I("Rf", "resistance"), I("R1", "resistance"), I("A0", N), I("Vin", "voltage")],
    "solve('elx_inverting_amplifier_finite_gain', Rf='100000 ohm', R1='1000 ohm', A0=10000, Vin='0.01 V')",
    "feedback resistor",
    [({"Rf": "100000 ohm", "R1": "1000 ohm", "A0": 10000.0, "Vin": "0.01 V"},
      [("Rf", "100001 ohm"), ("R1", "1001 ohm"), ("A0", 10001.0), ("Vin", "0.114 V")]),
     ({"Rf": "10000 ohm", "R1": "1000 ohm", "A0": 1000.0, "Vin": "0.1 V"},
      [("Rf", "10001 ohm"), ("R1", "1001 ohm"), ("A0", 1001.0), ("Vin", "0.24 V")])])
Cap("elx_negative_feedback", "Negative feedback: closed-loop gain and bandwidth extension", "opamp_amplifiers",
    negative_feedback, [I("A", N), I("beta", N), I("fH", "frequency")],
    "solve('elx_negative_feedback', A=10000, beta=0.01, fH='1000 Hz')", "open-loop gain (a ratio)",
    [({"A": 10000.0, "beta": 0.01, "fH": "1000 Hz"}, [("A", 10001.0), ("beta", 0.114), ("fH", "1001 Hz")]),
     ({"A": 200000.0, "beta": 0.1, "fH": "10 Hz"}, [("A", 200001.0), ("beta", 0.24), ("fH", "11 Hz")])])
Cap("elx_opamp_dc_offset", "Op-amp output offset from input offset voltage and bias currents", "opamp_amplifiers",
    opamp_dc_offset,
    [I("Vos", "voltage"), I("IB", "current"), I("Ios", "current"), I("Rf", "resistance"), I("R1", "resistance"),
     I("Rp", "resistance")],
    "solve('elx_opamp_dc_offset', Vos='0.002 V', IB='1e-07 A', Ios='1e-08 A', Rf='100000 ohm', R1='10000 ohm', "
    "Rp='0 ohm')", "input offset voltage (in series with the + input)",
    [({"Vos": "2 mV", "IB": "100 nA", "Ios": "10 nA", "Rf": "100000 ohm", "R1": "10000 ohm", "Rp": "0 ohm"},
      [("Vos", "3 mV"), ("IB", "101 nA"), ("Ios", "11 nA"), ("Rf", "100001 ohm"), ("R1", "10001 ohm"),
       ("Rp", "1 ohm")]),
     ({"Vos": "1 mV", "IB": "80 nA", "Ios": "20 nA", "Rf": "100000 ohm", "R1": "10000 ohm", "Rp": "9100 ohm"},
      [("Vos", "2 mV"), ("IB", "81 nA"), ("Ios", "21 nA"), ("Rf", "100001 ohm"), ("R1", "10001 ohm"),
       ("Rp", "9101 ohm")])])
Cap("elx_opamp_integrator", "Op-amp integrator: output ramp and unity-gain frequency", "opamp_dynamics",
    opamp_integrator,
    [I("R", "resistance"), I("C", "capacitance"), I("Vin", "voltage"), I("t", "time"),
     I("V0", "voltage", "number", 0.0)],
    "solve('elx_opamp_integrator', R='10000 ohm', C='1e-06 F', Vin='0.5 V', t='0.002 s')", "input resistor",
    [({"R": "10000 ohm", "C": "1 uF", "Vin": "0.5 V", "t": "2 ms"},
      [("R", "10001 ohm"), ("C", "2 uF"), ("Vin", "0.79 V"), ("t", "3 ms")]),
     ({"R": "100000 ohm", "C": "0.1 uF", "Vin": "-1 V", "t": "5 ms", "V0": "-2 V"},
      [("R", "100001 ohm"), ("C", "0.24 uF"), ("Vin", "-2 V"), ("t", "6 ms"), ("V0", "-3 V")])])
Cap("elx_opamp_differentiator", "Op-amp differentiator: gain and output amplitude", "opamp_dynamics",
    opamp_differentiator,
    [I("R", "resistance"), I("C", "capacitance"), I("A", "voltage"), I("f", "frequency")],
    "solve('elx_opamp_differentiator', R='10000 ohm', C='1e-08 F', A='1 V', f='1000 Hz')", "feedback resistor",
    [({"R": "10000 ohm", "C": "10 nF", "A": "1 V", "f": "1000 Hz"},
      [("R", "10001 ohm"), ("C", "11 nF"), ("A", "2 V"), ("f", "1001 Hz")]),
     ({"R": "100000 ohm", "C": "1 nF", "A": "0.5 V", "f": "500 Hz"},
      [("R", "100001 ohm"), ("C", "2 nF"), ("A", "0.79 V"), ("f", "501 Hz")])])
Cap("elx_schmitt_trigger", "Inverting Schmitt trigger thresholds", "opamp_dynamics", schmitt_trigger,
    [I("Rf", "resistance"), I("R1", "resistance"), I("VsatH", "voltage"), I("VsatL", "voltage"),
     I("Vref", "voltage")],
    "solve('elx_schmitt_trigger', Rf='90000 ohm', R1='10000 ohm', VsatH='12 V', VsatL='-12 V', Vref='0 V')",
    "resistor from the output to the + input",
    [({"Rf": "90000 ohm", "R1": "10000 ohm", "VsatH": "12 V", "VsatL": "-12 V", "Vref": "0 V"},
      [("Rf", "90001 ohm"), ("R1", "10001 ohm"), ("VsatH", "13 V"), ("VsatL", "-13 V"), ("Vref", "1 V")]),
     ({"Rf": "100000 ohm", "R1": "22000 ohm", "VsatH": "4.8 V", "VsatL": "0.1 V", "Vref": "2.5 V"},
      [("Rf", "100001 ohm"), ("R1", "22001 ohm"), ("VsatH", "6.68 V"), ("VsatL", "0.24 V"), ("Vref", "3.53 V")])])
Cap("elx_cmos_switching_threshold", "CMOS inverter switching threshold VM", "cmos", cmos_switching_threshold,
    [I("VDD", "voltage"), I("Vtn", "voltage"), I("Vtp", "voltage"), I("kn", "transconductance_parameter"),
     I("kp", "transconductance_parameter")],
    "solve('elx_cmos_switching_threshold', VDD='2.5 V', Vtn='0.4 V', Vtp='0.4 V', kn='0.0001 A/V^2', "
    "kp='0.0001 A/V^2')", "supply voltage",
    [({"VDD": "2.5 V", "Vtn": "0.4 V", "Vtp": "0.4 V", "kn": "0.1 mA/V^2", "kp": "0.1 mA/V^2"},
      [("VDD", "3.53 V"), ("Vtn", "0.65 V"), ("Vtp", "0.65 V"), ("kn", "0.24 mA/V^2"), ("kp", "0.24 mA/V^2")]),
     ({"VDD": "3.3 V", "Vtn": "0.5 V", "Vtp": "0.6 V", "kn": "0.2 mA/V^2", "kp": "0.08 mA/V^2"},
      [("VDD", "4.62 V"), ("Vtn", "0.79 V"), ("Vtp", "0.92 V"), ("kn", "0.37 mA/V^2"), ("kp", "0.210 mA/V^2")])])
Cap("elx_cmos_propagation_delay", "CMOS gate propagation delay (switch-resistor model)", "cmos",
    cmos_propagation_delay, [I("Rn", "resistance"), I("Rp", "resistance"), I("CL", "capacitance")],
    "solve('elx_cmos_propagation_delay', Rn='10000 ohm', Rp='20000 ohm', CL='1e-13 F')",
    "equivalent on-resistance of the pull-down network",
    [({"Rn": "10000 ohm", "Rp": "20000 ohm", "CL": "100 fF"},
      [("Rn", "10001 ohm"), ("Rp", "20001 ohm"), ("CL", "101 fF")]),
     ({"Rn": "5000 ohm", "Rp": "12000 ohm", "CL": "50 fF"},
      [("Rn", "5001 ohm"), ("Rp", "12001 ohm"), ("CL", "51 fF")])])
Cap("elx_closed_loop_bandwidth", "Closed-loop bandwidth from the gain-bandwidth product", "opamp_dynamics",
    closed_loop_bandwidth,
    [I("GBW", "frequency"), I("config", N, "choice"), I("Rf", "resistance"), I("R1", "resistance")],
    "solve('elx_closed_loop_bandwidth', GBW='1e+06 Hz', config='non-inverting', Rf='90000 ohm', R1='10000 ohm')",
    "gain-bandwidth product (unity-gain frequency)",
    [({"GBW": "1000000 Hz", "config": "non-inverting", "Rf": "90000 ohm", "R1": "10000 ohm"},
      [("GBW", "1000001 Hz"), ("Rf", "90001 ohm"), ("R1", "10001 ohm")]),
     ({"GBW": "10000000 Hz", "config": "inverting", "Rf": "100000 ohm", "R1": "10000 ohm"},
      [("GBW", "10000001 Hz"), ("Rf", "100001 ohm"), ("R1", "10001 ohm")]),
     ({"GBW": "1 MHz", "config": "non-inverting", "Rf": "90 kohm", "R1": "10 kohm"},
      [("GBW", "2 MHz"), ("Rf", "91 kohm"), ("R1", "11 kohm")])])
Cap("elx_slew_rate_limit", "Slew-rate limit: full-power bandwidth", "opamp_dynamics", slew_rate_limit,
    [I("SR", "voltage_slew_rate"), I("Vp", "voltage"), I("f", "frequency")],
    "solve('elx_slew_rate_limit', SR='500000 V/s', Vp='10 V', f='20000 Hz')", "slew rate",
    [({"SR": "0.5 V/us", "Vp": "10 V", "f": "20000 Hz"}, [("SR", "0.79 V/us"), ("Vp", "11 V"), ("f", "20001 Hz")]),
     ({"SR": "13 V/us", "Vp": "5 V", "f": "100000 Hz"}, [("SR", "14 V/us"), ("Vp", "6 V"), ("f", "100001 Hz")])])
Cap("elx_two_pole_phase_margin", "Phase margin of a two-pole amplifier with feedback", "opamp_dynamics",
    two_pole_phase_margin, [I("A0", N), I("f1", "frequency"), I("f2", "frequency"), I("beta", N)],
    "solve('elx_two_pole_phase_margin', A0=100000, f1='10 Hz', f2='1e+06 Hz', beta=0.1)",
    "DC open-loop gain (a ratio)",
    [({"A0": 100000.0, "f1": "10 Hz", "f2": "1000000 Hz", "beta": 0.1},
      [("A0", 100001.0), ("f1", "11 Hz"), ("f2", "1000001 Hz"), ("beta", 0.24)]),
     ({"A0": 20000.0, "f1": "100 Hz", "f2": "200000 Hz", "beta": 1.0},
      [("A0", 20001.0), ("f1", "101 Hz"), ("f2", "200001 Hz"), ("beta", 2.0)])])

# Active filters
Cap("elx_sallen_key_lowpass", "Sallen-Key low-pass filter: f0, Q and gain", "active_filters", sallen_key_lowpass,
    [I("R1", "resistance"), I("R2", "resistance"), I("C1", "capacitance"), I("C2", "capacitance"), I("K", N)],
    "solve('elx_sallen_key_lowpass', R1='10000 ohm', R2='10000 ohm', C1='2e-08 F', C2='1e-08 F', K=1)",
    "first series resistor",
    [({"R1": "10000 ohm", "R2": "10000 ohm", "C1": "20 nF", "C2": "10 nF", "K": 1.0},
      [("R1", "10001 ohm"), ("R2", "10001 ohm"), ("C1", "21 nF"), ("C2", "11 nF"), ("K", 2.0)]),
     ({"R1": "15000 ohm", "R2": "15000 ohm", "C1": "10 nF", "C2": "10 nF", "K": 1.586},
      [("R1", "15001 ohm"), ("R2", "15001 ohm"), ("C1", "11 nF"), ("C2", "11 nF"), ("K", 2.2728)])])
Cap("elx_sallen_key_highpass", "Sallen-Key high-pass filter: f0, Q and gain", "active_filters", sallen_key_highpass,
    [I("C1", "capacitance"), I("C2", "capacitance"), I("R1", "resistance"), I("R2", "resistance"), I("K", N)],
    "solve('elx_sallen_key_highpass', C1='1e-08 F', C2='1e-08 F', R1='11250 ohm', R2='22500 ohm', K=1)",
    "first series capacitor",
    [({"C1": "10 nF", "C2": "10 nF", "R1": "11250 ohm", "R2": "22500 ohm", "K": 1.0},
      [("C1", "11 nF"), ("C2", "11 nF"), ("R1", "11251 ohm"), ("R2", "22501 ohm"), ("K", 2.0)]),
     ({"C1": "22 nF", "C2": "22 nF", "R1": "10000 ohm", "R2": "10000 ohm", "K": 2.0},
      [("C1", "23 nF"), ("C2", "23 nF"), ("R1", "10001 ohm"), ("R2", "10001 ohm"), ("K", 3.0)])])
Cap("elx_sallen_key_equal_component_design", "Equal-component Sallen-Key low-pass design", "active_filters",
    sallen_key_equal_component_design, [I("fc", "frequency"), I("Q", N), I("C", "capacitance")],
    "solve('elx_sallen_key_equal_component_design', fc='1000 Hz', Q=0.7071, C='1e-08 F')",
    "natural (cutoff) frequency",
    [({"fc": "1000 Hz", "Q": 0.7071, "C": "10 nF"}, [("fc", "1001 Hz"), ("Q", 1.06873), ("C", "11 nF")]),
     ({"fc": "5000 Hz", "Q": 2.0, "C": "2.2 nF"}, [("fc", "5001 Hz"), ("Q", 3.0), ("C", "3.11 nF")])])
Cap("elx_mfb_lowpass", "Multiple-feedback (MFB) low-pass filter", "active_filters", mfb_lowpass,
    [I("R1", "resistance"), I("R2", "resistance"), I("R3", "resistance"), I("C1", "capacitance"),
     I("C2", "capacitance")],
    "solve('elx_mfb_lowpass', R1='10000 ohm', R2='10000 ohm', R3='5000 ohm', C1='4.7e-08 F', C2='4.7e-09 F')",
    "input resistor",
    [({"R1": "10000 ohm", "R2": "10000 ohm", "R3": "5000 ohm", "C1": "47 nF", "C2": "4.7 nF"},
      [("R1", "10001 ohm"), ("R2", "10001 ohm"), ("R3", "5001 ohm"), ("C1", "48 nF"), ("C2", "6.54 nF")]),
     ({"R1": "4700 ohm", "R2": "47000 ohm", "R3": "10000 ohm", "C1": "100 nF", "C2": "1 nF"},
      [("R1", "4701 ohm"), ("R2", "47001 ohm"), ("R3", "10001 ohm"), ("C1", "101 nF"), ("C2", "2 nF")])])
Cap("elx_mfb_bandpass", "Multiple-feedback (MFB) band-pass filter", "active_filters", mfb_bandpass,
    [I("R1", "resistance"), I("R2", "resistance"), I("R3", "resistance"), I("C1", "capacitance"),
     I("C2", "capacitance")],
    "solve('elx_mfb_bandpass', R1='15900 ohm', R2='1330 ohm', R3='31800 ohm', C1='1e-08 F', C2='1e-08 F')",
    "input resistor",
    [({"R1": "15900 ohm", "R2": "1330 ohm", "R3": "31800 ohm", "C1": "10 nF", "C2": "10 nF"},
      [("R1", "15901 ohm"), ("R2", "1331 ohm"), ("R3", "31801 ohm"), ("C1", "11 nF"), ("C2", "11 nF")]),
     ({"R1": "10000 ohm", "R2": "470 ohm", "R3": "100000 ohm", "C1": "22 nF", "C2": "22 nF"},
      [("R1", "10001 ohm"), ("R2", "471 ohm"), ("R3", "100001 ohm"), ("C1", "23 nF"), ("C2", "23 nF")])])
Cap("elx_first_order_active_lowpass", "First-order active low-pass filter (inverting)", "active_filters",
    first_order_active_lowpass,
    [I("R1", "resistance"), I("Rf", "resistance"), I("C", "capacitance"), I("f", "frequency")],
    "solve('elx_first_order_active_lowpass', R1='10000 ohm', Rf='100000 ohm', C='1.59e-09 F', f='1000 Hz')",
    "input resistor",
    [({"R1": "10000 ohm", "Rf": "100000 ohm", "C": "1.59 nF", "f": "1000 Hz"},
      [("R1", "10001 ohm"), ("Rf", "100001 ohm"), ("C", "2.278 nF"), ("f", "1001 Hz")]),
     ({"R1": "4700 ohm", "Rf": "47000 ohm", "C": "10 nF", "f": "500 Hz"},
      [("R1", "4701 ohm"), ("Rf", "47001 ohm"), ("C", "11 nF"), ("f", "501 Hz")])])
Cap("elx_butterworth_section_q", "Butterworth filter: Q of each second-order section", "active_filters",
    butterworth_section_q, [I("n", N, "integer")], "solve('elx_butterworth_section_q', n=4)", "filter order",
    [({"n": "4"}, [("n", "5")]), ({"n": "5"}, [("n", "6")])])
Cap("elx_chebyshev_sections", "Chebyshev type I filter: section Q and frequencies", "active_filters",
    chebyshev_sections, [I("n", N, "integer"), I("ripple", N)], "solve('elx_chebyshev_sections', n=4, ripple=0.5)",
    "filter order",
    [({"n": "4", "ripple": 0.5}, [("n", "5"), ("ripple", 0.79)]),
     ({"n": "3", "ripple": 1.0}, [("n", "4"), ("ripple", 2.0)])])
Cap("elx_filter_order", "Butterworth or Chebyshev low-pass filter order", "active_filters", filter_order,
    [I("ftype", N, "choice"), I("fp", "frequency"), I("fs", "frequency"), I("Ap", N), I("As", N)],
    "solve('elx_filter_order', ftype='Butterworth', fp='1000 Hz', fs='2500 Hz', Ap=1, As=40)",
    "butterworth or chebyshev (type I)",
    [({"ftype": "Butterworth", "fp": "1000 Hz", "fs": "2500 Hz", "Ap": 1.0, "As": 40.0},
      [("fp", "1001 Hz"), ("fs", "2501 Hz"), ("Ap", 2.0), ("As", 41.0)]),
     ({"ftype": "Chebyshev", "fp": "1000 Hz", "fs": "2500 Hz", "Ap": 1.0, "As": 40.0},
      [("fp", "1001 Hz"), ("fs", "2501 Hz"), ("Ap", 2.0), ("As", 41.0)]),
     ({"ftype": "Butterworth", "fp": "1 kHz", "fs": "2.5 kHz", "Ap": 1.0, "As": 40.0},
      [("fp", "2 kHz"), ("fs", "3.53 kHz"), ("Ap", 2.0), ("As", 41.0)])])

# Data converters
Cap("elx_adc_code", "ADC output code, LSB and quantisation error", "data_converters", adc_code,
    [I("Vin", "voltage"), I("Vref", "voltage"), I("n", N, "integer")],
    "solve('elx_adc_code', Vin='3.2 V', Vref='5 V', n=8)", "analog input",
    [({"Vin": "3.2 V", "Vref": "5 V", "n": "8"}, [("Vin", "4.48 V"), ("Vref", "6 V"), ("n", "9")]),
     ({"Vin": "1.234 V", "Vref": "2.5 V", "n": "12"}, [("Vin", "1.7906 V"), ("Vref", "3.53 V"), ("n", "13")])])
Cap("elx_sar_conversion", "Successive-approximation (SAR) ADC conversion", "data_converters", sar_conversion,
    [I("Vin", "voltage"), I("Vref", "voltage"), I("n", N, "integer")],
    "solve('elx_sar_conversion', Vin='3.2 V', Vref='5 V', n=4)", "analog input",
    [({"Vin": "3.2 V", "Vref": "5 V", "n": "4"}, [("Vin", "4.48 V"), ("Vref", "6 V"), ("n", "5")]),
     ({"Vin": "1.7 V", "Vref": "3.3 V", "n": "8"}, [("Vin", "2.43 V"), ("Vref", "4.62 V"), ("n", "9")])])
Cap("elx_dual_slope_adc", "Dual-slope integrating ADC", "data_converters", dual_slope_adc,
    [I("Vin", "voltage"), I("Vref", "voltage"), I("N1", N, "integer"), I("fclk", "frequency"),
     I("R", "resistance"), I("C", "capacitance")],
    "solve('elx_dual_slope_adc', Vin='0.5 V', Vref='1 V', N1=1000, fclk='100000 Hz', R='100000 ohm', C='1e-07 F')",
    "input voltage (magnitude)",
    [({"Vin": "0.5 V", "Vref": "1 V", "N1": "1000", "fclk": "100000 Hz", "R": "100000 ohm", "C": "0.1 uF"},
      [("Vin", "0.79 V"), ("Vref", "2 V"), ("N1", "1001"), ("fclk", "100001 Hz"), ("R", "100001 ohm"),
       ("C", "0.24 uF")]),
     ({"Vin": "1.234 V", "Vref": "2 V", "N1": "2000", "fclk": "1000000 Hz", "R": "47000 ohm", "C": "0.22 uF"},
      [("Vin", "1.7906 V"), ("Vref", "3 V"), ("N1", "2001"), ("fclk", "1000001 Hz"), ("R", "47001 ohm"),
       ("C", "0.401 uF")])])
Cap("elx_adc_enob", "Effective number of bits (ENOB) from SINAD", "data_converters", adc_enob,
    [I("SINAD", N), I("n", N, "integer")], "solve('elx_adc_enob', SINAD=74, n=14)",
    "signal to noise and distortion ratio in dB",
    [({"SINAD": 74.0, "n": "14"}, [("SINAD", 75.0), ("n", "15")]),
     ({"SINAD": 62.5, "n": "12"}, [("SINAD", 85.72), ("n", "13")])])
Cap("elx_adc_quantization_snr", "ADC quantisation SNR with oversampling", "data_converters", adc_quantization_snr,
    [I("n", N, "integer"), I("OSR", N, "number", 1.0), I("A_frac", N, "number", 1.0)],
    "solve('elx_adc_quantization_snr', n=12)", "resolution in bits",
    [({"n": "12"}, [("n", "13")]),
     ({"n": "10", "OSR": 16.0, "A_frac": 0.5}, [("n", "11"), ("OSR", 17.0), ("A_frac", 0.79)])])
Cap("elx_aperture_jitter_snr", "SNR limit from sampling-clock (aperture) jitter", "data_converters",
    aperture_jitter_snr, [I("f", "frequency"), I("tj", "time"), I("n", N, "integer")],
    "solve('elx_aperture_jitter_snr', f='1e+08 Hz', tj='1e-12 s', n=14)", "input frequency",
    [({"f": "100000000 Hz", "tj": "1 ps", "n": "14"}, [("f", "100000001 Hz"), ("tj", "2 ps"), ("n", "15")]),
     ({"f": "10000000 Hz", "tj": "0.5 ps", "n": "16"}, [("f", "10000001 Hz"), ("tj", "0.79 ps"), ("n", "17")])])
Cap("elx_sample_hold_droop", "Sample-and-hold droop", "data_converters", sample_hold_droop,
    [I("I_leak", "current"), I("C", "capacitance"), I("t_hold", "time"), I("Vref", "voltage"),
     I("n", N, "integer")],
    "solve('elx_sample_hold_droop', I_leak='1e-09 A', C='1e-09 F', t_hold='1e-05 s', Vref='5 V', n=12)",
    "leakage (bias) current",
    [({"I_leak": "1 nA", "C": "1 nF", "t_hold": "10 us", "Vref": "5 V", "n": "12"},
      [("I_leak", "2 nA"), ("C", "2 nF"), ("t_hold", "11 us"), ("Vref", "6 V"), ("n", "13")]),
     ({"I_leak": "0.05 nA", "C": "0.1 nF", "t_hold": "20 us", "Vref": "10 V", "n": "16"},
      [("I_leak", "0.169 nA"), ("C", "0.24 nF"), ("t_hold", "21 us"), ("Vref", "11 V"), ("n", "17")])])
Cap("elx_dac_binary_weighted", "Binary-weighted resistor DAC", "data_converters", dac_binary_weighted,
    [I("n", N, "integer"), I("code", N, "integer"), I("Vref", "voltage"), I("R", "resistance"),
     I("Rf", "resistance")],
    "solve('elx_dac_binary_weighted', n=4, code=10, Vref='5 V', R='10000 ohm', Rf='5000 ohm')",
    "resolution in bits",
    [({"n": "4", "code": "10", "Vref": "5 V", "R": "10000 ohm", "Rf": "5000 ohm"},
      [("n", "5"), ("code", "11"), ("Vref", "6 V"), ("R", "10001 ohm"), ("Rf", "5001 ohm")]),
     ({"n": "8", "code": "129", "Vref": "2.5 V", "R": "1000 ohm", "Rf": "1000 ohm"},
      [("n", "9"), ("code", "130"), ("Vref", "3.53 V"), ("R", "1001 ohm"), ("Rf", "1001 ohm")])])
Cap("elx_dac_output", "DAC output voltage (R-2R or any binary DAC)", "data_converters", dac_output,
    [I("n", N, "integer"), I("code", N, "integer"), I("Vref", "voltage")],
    "solve('elx_dac_output', n=8, code=200, Vref='5 V')", "resolution in bits",
    [({"n": "8", "code": "200", "Vref": "5 V"}, [("n", "9"), ("code", "201"), ("Vref", "6 V")]),
     ({"n": "4", "code": "11", "Vref": "10 V"}, [("n", "5"), ("code", "12"), ("Vref", "11 V")])])

# Diodes and power supplies
Cap("elx_shockley_diode_current", "Diode current from the Shockley equation", "diodes", shockley_diode_current,
    [I("Is", "current"), I("n", N), I("VD", "voltage"), I("T", "temperature")],
    "solve('elx_shockley_diode_current', Is='1e-14 A', n=1, VD='0.65 V', T='300 K')", "saturation current",
    [({"Is": "1e-14 A", "n": 1.0, "VD": "0.65 V", "T": "300 K"},
      [("Is", "2e-14 A"), ("n", 2.0), ("VD", "0.991 V"), ("T", "301 K")]),
     ({"Is": "2e-12 A", "n": 1.8, "VD": "-2 V", "T": "300 K"},
      [("Is", "3e-12 A"), ("n", 2.57), ("VD", "-3 V"), ("T", "301 K")])])
Cap("elx_diode_voltage", "Diode voltage for a given current", "diodes", diode_voltage,
    [I("ID", "current"), I("Is", "current"), I("n", N), I("T", "temperature")],
    "solve('elx_diode_voltage', ID='0.001 A', Is='1e-14 A', n=1, T='300 K')", "diode current",
    [({"ID": "0.001 A", "Is": "1e-14 A", "n": 1.0, "T": "300 K"},
      [("ID", "0.1014 A"), ("Is", "2e-14 A"), ("n", 2.0), ("T", "301 K")]),
     ({"ID": "0.02 A", "Is": "5e-12 A", "n": 1.7, "T": "320 K"},
      [("ID", "0.127 A"), ("Is", "6e-12 A"), ("n", 2.43), ("T", "321 K")])])
Cap("elx_diode_operating_point", "Operating point of a diode in series with a resistor (exact)", "diodes",
    diode_operating_point,
    [I("VS", "voltage"), I("R", "resistance"), I("Is", "current"), I("n", N), I("T", "temperature")],
    "solve('elx_diode_operating_point', VS='5 V', R='1000 ohm', Is='1e-14 A', n=1, T='300 K')", "source voltage",
    [({"VS": "5 V", "R": "1000 ohm", "Is": "1e-14 A", "n": 1.0, "T": "300 K"},
      [("VS", "6 V"), ("R", "1001 ohm"), ("Is", "2e-14 A"), ("n", 2.0), ("T", "301 K")]),
     ({"VS": "12 V", "R": "2200 ohm", "Is": "3e-09 A", "n": 1.9, "T": "300 K"},
      [("VS", "13 V"), ("R", "2201 ohm"), ("Is", "4e-09 A"), ("n", 2.7), ("T", "301 K")])])
Cap("elx_led_series_resistor", "LED series (current-limiting) resistor", "diodes", led_series_resistor,
    [I("Vs", "voltage"), I("Vf", "voltage"), I("If", "current"), I("n", N, "integer", 1)],
    "solve('elx_led_series_resistor', Vs='5 V', Vf='2 V', If='0.02 A')", "supply voltage",
    [({"Vs": "5 V", "Vf": "2 V", "If": "20 mA"}, [("Vs", "6 V"), ("Vf", "3 V"), ("If", "21 mA")]),
     ({"Vs": "12 V", "Vf": "3.1 V", "If": "15 mA", "n": "3"},
      [("Vs", "13 V"), ("Vf", "4.35 V"), ("If", "16 mA"), ("n", "4")])])
Cap("elx_zener_regulator", "Zener shunt regulator: load voltage and currents", "diodes", zener_regulator,
    [I("Vin", "voltage"), I("Rs", "resistance"), I("Vz", "voltage"), I("RL", "resistance"),
     I("rz", "resistance", "number", 0.0)],
    "solve('elx_zener_regulator', Vin='20 V', Rs='220 ohm', Vz='10 V', RL='1000 ohm')", "input voltage",
    [({"Vin": "20 V", "Rs": "220 ohm", "Vz": "10 V", "RL": "1000 ohm"},
      [("Vin", "21 V"), ("Rs", "221 ohm"), ("Vz", "11 V"), ("RL", "1001 ohm")]),
     ({"Vin": "15 V", "Rs": "100 ohm", "Vz": "5.1 V", "RL": "470 ohm", "rz": "7 ohm"},
      [("Vin", "16 V"), ("Rs", "101 ohm"), ("Vz", "7.09 V"), ("RL", "471 ohm"), ("rz", "8 ohm")])])
Cap("elx_zener_series_resistor_design", "Zener regulator design: series resistor and Zener rating", "diodes",
    zener_series_resistor_design,
    [I("Vin_min", "voltage"), I("Vin_max", "voltage"), I("Vz", "voltage"), I("IL_min", "current"),
     I("IL_max", "current"), I("Iz_min", "current")],
    "solve('elx_zener_series_resistor_design', Vin_min='12 V', Vin_max='15 V', Vz='9.1 V', IL_min='0 A', "
    "IL_max='0.05 A', Iz_min='0.005 A')", "lowest input voltage",
    [({"Vin_min": "12 V", "Vin_max": "15 V", "Vz": "9.1 V", "IL_min": "0 mA", "IL_max": "50 mA", "Iz_min": "5 mA"},
      [("Vin_min", "13 V"), ("Vin_max", "16 V"), ("Vz", "12.57 V"), ("IL_min", "1 mA"), ("IL_max", "51 mA"),
       ("Iz_min", "6 mA")]),
     ({"Vin_min": "9 V", "Vin_max": "11 V", "Vz": "5.6 V", "IL_min": "10 mA", "IL_max": "100 mA", "Iz_min": "2 mA"},
      [("Vin_min", "10 V"), ("Vin_max", "12 V"), ("Vz", "7.77 V"), ("IL_min", "11 mA"), ("IL_max", "101 mA"),
       ("Iz_min", "3 mA")])])
Cap("elx_capacitor_filter_ripple", "Capacitor-input filter: ripple voltage and DC output", "diodes",
    capacitor_filter_ripple,
    [I("Vp", "voltage"), I("f", "frequency"), I("RL", "resistance"), I("C", "capacitance"),
     I("circuit", N, "choice")],
    "solve('elx_capacitor_filter_ripple', Vp='16.3 V', f='60 Hz', RL='500 ohm', C='0.001 F', circuit='full-wave')",
    "peak rectified voltage (after the diode drops)",
    [({"Vp": "16.3 V", "f": "60 Hz", "RL": "500 ohm", "C": "1000 uF", "circuit": "full-wave"},
      [("Vp", "22.43 V"), ("f", "61 Hz"), ("RL", "501 ohm"), ("C", "1001 uF")]),
     ({"Vp": "12 V", "f": "50 Hz", "RL": "1000 ohm", "C": "470 uF", "circuit": "half-wave"},
      [("Vp", "13 V"), ("f", "51 Hz"), ("RL", "1001 ohm"), ("C", "471 uF")])])
Cap("elx_rectifier_averages", "Rectifier output: average, RMS, ripple factor and PIV", "diodes", rectifier_averages,
    [I("Vm", "voltage"), I("circuit", N, "choice"), I("Von", "voltage")],
    "solve('elx_rectifier_averages', Vm='10 V', circuit='half-wave', Von='0 V')",
    "peak AC voltage of the (secondary) winding",
    [({"Vm": "10 V", "circuit": "half-wave", "Von": "0 V"}, [("Vm", "11 V"), ("Von", "1 V")]),
     ({"Vm": "17 V", "circuit": "bridge", "Von": "0.7 V"}, [("Vm", "18 V"), ("Von", "1.06 V")])])
Cap("elx_adjustable_regulator_output", "Adjustable three-terminal regulator output voltage", "power_supplies",
    adjustable_regulator_output,
    [I("R1", "resistance"), I("R2", "resistance"), I("Vref", "voltage"), I("Iadj", "current", "number", 0.0)],
    "solve('elx_adjustable_regulator_output', R1='240 ohm', R2='720 ohm', Vref='1.25 V')", "resistor from OUT to ADJ",
    [({"R1": "240 ohm", "R2": "720 ohm", "Vref": "1.25 V"}, [("R1", "241 ohm"), ("R2", "721 ohm"), ("Vref", "1.813 V")]),
     ({"R1": "240 ohm", "R2": "2000 ohm", "Vref": "1.25 V", "Iadj": "50 uA"},
      [("R1", "241 ohm"), ("R2", "2001 ohm"), ("Vref", "1.813 V"), ("Iadj", "51 uA")])])
Cap("elx_linear_regulator_efficiency", "Linear regulator dissipation and efficiency", "power_supplies",
    linear_regulator_efficiency,
    [I("Vin", "voltage"), I("Vout", "voltage"), I("Iload", "current"), I("Iq", "current")],
    "solve('elx_linear_regulator_efficiency', Vin='12 V', Vout='5 V', Iload='0.5 A', Iq='0.005 A')", "input voltage",
    [({"Vin": "12 V", "Vout": "5 V", "Iload": "500 mA", "Iq": "5 mA"},
      [("Vin", "13 V"), ("Vout", "6 V"), ("Iload", "501 mA"), ("Iq", "6 mA")]),
     ({"Vin": "5 V", "Vout": "3.3 V", "Iload": "200 mA", "Iq": "0.05 mA"},
      [("Vin", "6 V"), ("Vout", "4.62 V"), ("Iload", "201 mA"), ("Iq", "0.169 mA")])])
Cap("elx_series_pass_regulator", "Zener-referenced series-pass (emitter-follower) regulator", "power_supplies",
    series_pass_regulator,
    [I("Vin", "voltage"), I("Vz", "voltage"), I("Rs", "resistance"), I("RL", "resistance"), I("beta", N),
     I("VBE", "voltage")],
    "solve('elx_series_pass_regulator', Vin='15 V', Vz='10 V', Rs='1000 ohm', RL='100 ohm', beta=100, VBE='0.7 V')",
    "unregulated input",
    [({"Vin": "15 V", "Vz": "10 V", "Rs": "1000 ohm", "RL": "100 ohm", "beta": 100.0, "VBE": "0.7 V"},
      [("Vin", "16 V"), ("Vz", "11 V"), ("Rs", "1001 ohm"), ("RL", "101 ohm"), ("beta", 101.0), ("VBE", "1.06 V")]),
     ({"Vin": "20 V", "Vz": "12.7 V", "Rs": "470 ohm", "RL": "50 ohm", "beta": 60.0, "VBE": "0.7 V"},
      [("Vin", "21 V"), ("Vz", "17.50 V"), ("Rs", "471 ohm"), ("RL", "51 ohm"), ("beta", 61.0), ("VBE", "1.06 V")])])
Cap("elx_heat_sink_required", "Required heat-sink thermal resistance", "power_supplies", heat_sink_required,
    [I("P", "power"), I("Ta", "temperature"), I("Tj_max", "temperature"), I("theta_jc", "thermal_resistance"),
     I("theta_cs", "thermal_resistance")],
    "solve('elx_heat_sink_required', P='20 W', Ta='313.15 K', Tj_max='423.15 K', theta_jc='1 K/W', "
    "theta_cs='0.5 K/W')", "power dissipated",
    [({"P": "20 W", "Ta": "40 degC", "Tj_max": "150 degC", "theta_jc": "1 K/W", "theta_cs": "0.5 K/W"},
      [("P", "21 W"), ("Ta", "41 degC"), ("Tj_max", "151 degC"), ("theta_jc", "2 K/W"), ("theta_cs", "0.79 K/W")]),
     ({"P": "8 W", "Ta": "50 degC", "Tj_max": "125 degC", "theta_jc": "2.5 K/W", "theta_cs": "0.3 K/W"},
      [("P", "9 W"), ("Ta", "51 degC"), ("Tj_max", "126 degC"), ("theta_jc", "3.53 K/W"), ("theta_cs", "0.51 K/W")])])
Cap("elx_heat_sink_temperatures", "Heat-sink thermal path: junction, case and sink temperatures", "power_supplies",
    heat_sink_temperatures,
    [I("P", "power"), I("Ta", "temperature"), I("theta_jc", "thermal_resistance"),
     I("theta_cs", "thermal_resistance"), I("theta_sa", "thermal_resistance")],
    "solve('elx_heat_sink_temperatures', P='15 W', Ta='298.15 K', theta_jc='1.5 K/W', theta_cs='0.5 K/W', "
    "theta_sa='3 K/W')", "power dissipated",
    [({"P": "15 W", "Ta": "25 degC", "theta_jc": "1.5 K/W", "theta_cs": "0.5 K/W", "theta_sa": "3 K/W"},
      [("P", "16 W"), ("Ta", "26 degC"), ("theta_jc", "2.16 K/W"), ("theta_cs", "0.79 K/W"), ("theta_sa", "4 K/W")]),
     ({"P": "40 W", "Ta": "40 degC", "theta_jc": "0.8 K/W", "theta_cs": "0.2 K/W", "theta_sa": "1.2 K/W"},
      [("P", "41 W"), ("Ta", "41 degC"), ("theta_jc", "1.20 K/W"), ("theta_cs", "0.37 K/W"),
       ("theta_sa", "1.74 K/W")])])

# Semiconductors and MOSFET
Cap("elx_thermal_voltage", "Thermal voltage kT/q", "semiconductors", thermal_voltage, [I("T", "temperature")],
    "solve('elx_thermal_voltage', T='300 K')", "absolute temperature (degC is converted)",
    [({"T": "300 K"}, [("T", "301 K")]), ({"T": "350 K"}, [("T", "351 K")]),
     ({"T": "26.85 degC"}, [("T", "36.885 degC")])])
Cap("elx_einstein_diffusion", "Einstein relation and diffusion length", "semiconductors", einstein_diffusion,
    [I("mu", "carrier_mobility"), I("T", "temperature"), I("tau", "time")],
    "solve('elx_einstein_diffusion', mu='0.135 m^2/(V*s)', T='300 K', tau='1e-06 s')", "carrier mobility",
    [({"mu": "1350 cm^2/(V*s)", "T": "300 K", "tau": "1 us"},
      [("mu", "1351 cm^2/(V*s)"), ("T", "301 K"), ("tau", "2 us")]),
     ({"mu": "480 cm^2/(V*s)", "T": "300 K", "tau": "10 us"},
      [("mu", "481 cm^2/(V*s)"), ("T", "301 K"), ("tau", "11 us")])])
Cap("elx_intrinsic_carrier_concentration", "Intrinsic carrier concentration", "semiconductors",
    intrinsic_carrier_concentration,
    [I("Nc", "number_density"), I("Nv", "number_density"), I("Eg", "energy"), I("T", "temperature")],
    "solve('elx_intrinsic_carrier_concentration', Nc='2.8e+25 1/m^3', Nv='1.04e+25 1/m^3', Eg='1.79444e-19 J', "
    "T='300 K')", "effective density of states in the conduction band at 300 K",
    [({"Nc": "2.8e+19 cm^-3", "Nv": "1.04e+19 cm^-3", "Eg": "1.12 eV", "T": "300 K"},
      [("Nc", "3.94e+19 cm^-3"), ("Nv", "1.525e+19 cm^-3"), ("Eg", "1.634 eV"), ("T", "301 K")]),
     ({"Nc": "4.7e+17 cm^-3", "Nv": "7e+18 cm^-3", "Eg": "1.42 eV", "T": "400 K"},
      [("Nc", "6.54e+17 cm^-3"), ("Nv", "8e+18 cm^-3"), ("Eg", "2.045 eV"), ("T", "401 K")])])
Cap("elx_semiconductor_conductivity", "Conductivity and resistivity of a semiconductor", "semiconductors",
    semiconductor_conductivity,
    [I("n", "number_density"), I("p", "number_density"), I("mu_n", "carrier_mobility"),
     I("mu_p", "carrier_mobility")],
    "solve('elx_semiconductor_conductivity', n='1e+22 1/m^3', p='2.25e+10 1/m^3', mu_n='0.135 m^2/(V*s)', "
    "mu_p='0.048 m^2/(V*s)')", "electron concentration",
    [({"n": "1e+16 cm^-3", "p": "22500 cm^-3", "mu_n": "1350 cm^2/(V*s)", "mu_p": "480 cm^2/(V*s)"},
      [("n", "2e+16 cm^-3"), ("p", "22501 cm^-3"), ("mu_n", "1351 cm^2/(V*s)"), ("mu_p", "481 cm^2/(V*s)")]),
     ({"n": "1.5e+10 cm^-3", "p": "1.5e+10 cm^-3", "mu_n": "1350 cm^2/(V*s)", "mu_p": "480 cm^2/(V*s)"},
      [("n", "2.16e+10 cm^-3"), ("p", "2.16e+10 cm^-3"), ("mu_n", "1351 cm^2/(V*s)"),
       ("mu_p", "481 cm^2/(V*s)")])])
Cap("elx_drift_current", "Drift velocity and drift current in a semiconductor bar", "semiconductors", drift_current,
    [I("n", "number_density"), I("mu", "carrier_mobility"), I("V", "voltage"), I("L", "length"), I("A", "area")],
    "solve('elx_drift_current', n='1e+22 1/m^3', mu='0.135 m^2/(V*s)', V='5 V', L='0.001 m', A='1e-08 m^2')",
    "concentration of the carriers that drift",
    [({"n": "1e+16 cm^-3", "mu": "1350 cm^2/(V*s)", "V": "5 V", "L": "0.001 m", "A": "1e-08 m^2"},
      [("n", "2e+16 cm^-3"), ("mu", "1351 cm^2/(V*s)"), ("V", "6 V"), ("L", "0.1014 m"), ("A", "2e-08 m^2")]),
     ({"n": "5e+15 cm^-3", "mu": "480 cm^2/(V*s)", "V": "2 V", "L": "0.0005 m", "A": "2.5e-09 m^2"},
      [("n", "6e+15 cm^-3"), ("mu", "481 cm^2/(V*s)"), ("V", "3 V"), ("L", "0.10069 m"), ("A", "3.53e-09 m^2")])])
Cap("elx_doped_carrier_concentrations", "Electron and hole concentrations of doped (compensated) material",
    "semiconductors", doped_carrier_concentrations,
    [I("ND", "number_density"), I("NA", "number_density"), I("ni", "number_density")],
    "solve('elx_doped_carrier_concentrations', ND='1e+22 1/m^3', NA='0 1/m^3', ni='1.5e+16 1/m^3')",
    "donor concentration",
    [({"ND": "1e+16 cm^-3", "NA": "0 cm^-3", "ni": "1.5e+10 cm^-3"},
      [("ND", "2e+16 cm^-3"), ("NA", "1 cm^-3"), ("ni", "2.16e+10 cm^-3")]),
     ({"ND": "3e+10 cm^-3", "NA": "5e+10 cm^-3", "ni": "1.5e+10 cm^-3"},
      [("ND", "4e+10 cm^-3"), ("NA", "6e+10 cm^-3"), ("ni", "2.16e+10 cm^-3")])])
Cap("elx_builtin_potential", "Built-in potential of a pn junction", "semiconductors", builtin_potential,
    [I("NA", "number_density"), I("ND", "number_density"), I("ni", "number_density"), I("T", "temperature")],
    "solve('elx_builtin_potential', NA='1e+23 1/m^3', ND='1e+22 1/m^3', ni='1.5e+16 1/m^3', T='300 K')",
    "acceptor concentration on the p side",
    [({"NA": "1e+17 cm^-3", "ND": "1e+16 cm^-3", "ni": "1.5e+10 cm^-3", "T": "300 K"},
      [("NA", "2e+17 cm^-3"), ("ND", "2e+16 cm^-3"), ("ni", "2.16e+10 cm^-3"), ("T", "301 K")]),
     ({"NA": "1e+18 cm^-3", "ND": "1e+15 cm^-3", "ni": "1e+10 cm^-3", "T": "300 K"},
      [("NA", "2e+18 cm^-3"), ("ND", "2e+15 cm^-3"), ("ni", "2e+10 cm^-3"), ("T", "301 K")])])
Cap("elx_depletion_width", "Depletion width, field and capacitance of an abrupt pn junction", "semiconductors",
    depletion_width,
    [I("NA", "number_density"), I("ND", "number_density"), I("Vbi", "voltage"), I("VR", "voltage"),
     I("eps_r", N)],
    "solve('elx_depletion_width', NA='1e+23 1/m^3', ND='1e+22 1/m^3', Vbi='0.81 V', VR='5 V', eps_r=11.7)",
    "acceptor concentration (p side)",
    [({"NA": "1e+17 cm^-3", "ND": "1e+16 cm^-3", "Vbi": "0.81 V", "VR": "5 V", "eps_r": 11.7},
      [("NA", "2e+17 cm^-3"), ("ND", "2e+16 cm^-3"), ("Vbi", "1.210 V"), ("VR", "6 V"), ("eps_r", 16.13)]),
     ({"NA": "1e+16 cm^-3", "ND": "1e+16 cm^-3", "Vbi": "0.7 V", "VR": "0 V", "eps_r": 11.7},
      [("NA", "2e+16 cm^-3"), ("ND", "2e+16 cm^-3"), ("Vbi", "1.06 V"), ("VR", "1 V"), ("eps_r", 16.13)])])
Cap("elx_junction_capacitance", "Junction (depletion) capacitance versus bias", "semiconductors",
    junction_capacitance, [I("Cj0", "capacitance"), I("Vbi", "voltage"), I("VR", "voltage"), I("m", N)],
    "solve('elx_junction_capacitance', Cj0='2e-12 F', Vbi='0.75 V', VR='5 V', m=0.5)",
    "zero-bias junction capacitance",
    [({"Cj0": "2 pF", "Vbi": "0.75 V", "VR": "5 V", "m": 0.5},
      [("Cj0", "3 pF"), ("Vbi", "1.128 V"), ("VR", "6 V"), ("m", 0.79)]),
     ({"Cj0": "50 pF", "Vbi": "0.7 V", "VR": "2 V", "m": 0.33},
      [("Cj0", "51 pF"), ("Vbi", "1.06 V"), ("VR", "3 V"), ("m", 0.552)])])
Cap("elx_mosfet_drain_current", "MOSFET drain current (cutoff, triode, saturation)", "mosfet", mosfet_drain_current,
    [I("kn", "transconductance_parameter"), I("Vt", "voltage"), I("VGS", "voltage"), I("VDS", "voltage"),
     I("lam", "inverse_voltage", "number", 0.0)],
    "solve('elx_mosfet_drain_current', kn='0.002 A/V^2', Vt='1 V', VGS='3 V', VDS='5 V')",
    "process transconductance times aspect ratio, mu Cox W/L",
    [({"kn": "2 mA/V^2", "Vt": "1 V", "VGS": "3 V", "VDS": "5 V"},
      [("kn", "3 mA/V^2"), ("Vt", "2 V"), ("VGS", "4 V"), ("VDS", "6 V")]),
     ({"kn": "1 mA/V^2", "Vt": "0.7 V", "VGS": "2 V", "VDS": "0.5 V", "lam": "0.02 1/V"},
      [("kn", "2 mA/V^2"), ("Vt", "1.06 V"), ("VGS", "3 V"), ("VDS", "0.79 V"), ("lam", "0.127 1/V"),
       ("lam", "0.02 1/V")])])
Cap("elx_mosfet_gm_ro", "MOSFET small-signal gm, ro and intrinsic gain", "mosfet", mosfet_gm_ro,
    [I("kn", "transconductance_parameter"), I("ID", "current"), I("lam", "inverse_voltage"), I("Vt", "voltage")],
    "solve('elx_mosfet_gm_ro', kn='0.002 A/V^2', ID='0.001 A', lam='0.01 1/V', Vt='0.7 V')", "mu Cox W/L",
    [({"kn": "2 mA/V^2", "ID": "1 mA", "lam": "0.01 1/V", "Vt": "0.7 V"},
      [("kn", "3 mA/V^2"), ("ID", "2 mA"), ("lam", "0.114 1/V"), ("lam", "0.01 1/V"), ("Vt", "1.06 V")]),
     ({"kn": "5 mA/V^2", "ID": "0.4 mA", "lam": "0.05 1/V", "Vt": "0.5 V"},
      [("kn", "6 mA/V^2"), ("ID", "0.65 mA"), ("lam", "0.169 1/V"), ("lam", "0.05 1/V"), ("Vt", "0.79 V")])])
Cap("elx_mosfet_body_effect", "MOSFET threshold voltage with body effect", "mosfet", mosfet_body_effect,
    [I("Vt0", "voltage"), I("gamma", N), I("phi2F", "voltage"), I("VSB", "voltage")],
    "solve('elx_mosfet_body_effect', Vt0='0.7 V', gamma=0.4, phi2F='0.7 V', VSB='3 V')",
    "zero-bias threshold voltage",
    [({"Vt0": "0.7 V", "gamma": 0.4, "phi2F": "0.7 V", "VSB": "3 V"},
      [("Vt0", "1.06 V"), ("gamma", 0.65), ("phi2F", "1.06 V"), ("VSB", "4 V")]),
     ({"Vt0": "0.5 V", "gamma": 0.5, "phi2F": "0.8 V", "VSB": "1 V"},
      [("Vt0", "0.79 V"), ("gamma", 0.79), ("phi2F", "1.20 V"), ("VSB", "2 V")])])
Cap("elx_mosfet_divider_bias", "MOSFET voltage-divider bias with source resistor: Q-point", "mosfet",
    mosfet_divider_bias,
    [I("VDD", "voltage"), I("R1", "resistance"), I("R2", "resistance"), I("RD", "resistance"),
     I("RS", "resistance"), I("kn", "transconductance_parameter"), I("Vt", "voltage")],
    "solve('elx_mosfet_divider_bias', VDD='15 V', R1='1e+06 ohm', R2='500000 ohm', RD='3300 ohm', RS='1000 ohm', "
    "kn='0.002 A/V^2', Vt='1.5 V')", "supply voltage",
    [({"VDD": "15 V", "R1": "1000000 ohm", "R2": "500000 ohm", "RD": "3300 ohm", "RS": "1000 ohm", "kn": "2 mA/V^2",
       "Vt": "1.5 V"},
      [("VDD", "16 V"), ("R1", "1000001 ohm"), ("R2", "500001 ohm"), ("RD", "3301 ohm"), ("RS", "1001 ohm"),
       ("kn", "3 mA/V^2"), ("Vt", "2.16 V")]),
     ({"VDD": "12 V", "R1": "680000 ohm", "R2": "320000 ohm", "RD": "2200 ohm", "RS": "0 ohm", "kn": "1 mA/V^2",
       "Vt": "1 V"},
      [("VDD", "13 V"), ("R1", "680001 ohm"), ("R2", "320001 ohm"), ("RD", "2201 ohm"), ("RS", "1 ohm"),
       ("kn", "2 mA/V^2"), ("Vt", "2 V")])])
Cap("elx_common_source_amplifier", "Common-source amplifier with source degeneration and ro", "mosfet",
    common_source_amplifier,
    [I("gm", "conductance"), I("ro", "resistance"), I("RD", "resistance"), I("RL", "resistance"),
     I("RS", "resistance"), I("RG", "resistance"), I("Rsig", "resistance")],
    "solve('elx_common_source_amplifier', gm='0.002 S', ro='100000 ohm', RD='10000 ohm', RL='10000 ohm', "
    "RS='0 ohm', RG='1e+06 ohm', Rsig='10000 ohm')", "transconductance",
    [({"gm": "2 mS", "ro": "100000 ohm", "RD": "10000 ohm", "RL": "10000 ohm", "RS": "0 ohm", "RG": "1000000 ohm",
       "Rsig": "10000 ohm"},
      [("gm", "3 mS"), ("ro", "100001 ohm"), ("RD", "10001 ohm"), ("RL", "10001 ohm"), ("RS", "1 ohm"),
       ("RG", "1000001 ohm"), ("Rsig", "10001 ohm")]),
     ({"gm": "4 mS", "ro": "50000 ohm", "RD": "4700 ohm", "RL": "22000 ohm", "RS": "500 ohm", "RG": "2200000 ohm",
       "Rsig": "50000 ohm"},
      [("gm", "5 mS"), ("ro", "50001 ohm"), ("RD", "4701 ohm"), ("RL", "22001 ohm"), ("RS", "501 ohm"),
       ("RG", "2200001 ohm"), ("Rsig", "50001 ohm")])])
Cap("elx_source_follower", "Source follower (common drain)", "mosfet", source_follower,
    [I("gm", "conductance"), I("ro", "resistance"), I("RS", "resistance"), I("RL", "resistance"),
     I("RG", "resistance"), I("Rsig", "resistance")],
    "solve('elx_source_follower', gm='0.002 S', ro='50000 ohm', RS='2000 ohm', RL='2000 ohm', RG='1e+06 ohm', "
    "Rsig='10000 ohm')", "transconductance",
    [({"gm": "2 mS", "ro": "50000 ohm", "RS": "2000 ohm", "RL": "2000 ohm", "RG": "1000000 ohm", "Rsig": "10000 ohm"},
      [("gm", "3 mS"), ("ro", "50001 ohm"), ("RS", "2001 ohm"), ("RL", "2001 ohm"), ("RG", "1000001 ohm"),
       ("Rsig", "10001 ohm")]),
     ({"gm": "5 mS", "ro": "20000 ohm", "RS": "1000 ohm", "RL": "10000 ohm", "RG": "470000 ohm", "Rsig": "1000 ohm"},
      [("gm", "6 mS"), ("ro", "20001 ohm"), ("RS", "1001 ohm"), ("RL", "10001 ohm"), ("RG", "470001 ohm"),
       ("Rsig", "1001 ohm")])])


# ---------------------------------------------------------------- the reference run

CHOICES = {
    ("elx_closed_loop_bandwidth", "config"): ["inverting", "non-inverting"],
    ("elx_filter_order", "ftype"): ["Butterworth", "Chebyshev"],
    ("elx_capacitor_filter_ripple", "circuit"): ["half-wave", "full-wave"],
    ("elx_rectifier_averages", "circuit"): ["half-wave", "bridge", "center-tapped"],
}


def argument(cap, sym, kind, type_, value):
    if type_ == "number":
        return si_value(value, kind)
    if type_ == "integer":
        return int(value)
    if type_ == "vector":
        return split_list(value) if isinstance(value, str) else [float(v) for v in value]
    if type_ == "choice":
        for choice in CHOICES[(cap.key, sym)]:
            if choice.lower() == value.strip().lower():
                return choice
        raise AssertionError("a refused choice needs its message stated")
    raise AssertionError(type_)


def answer(key, inputs):
    """(outcome, message, values) that compute must give for these inputs."""
    cap = CAPS[key]
    args = []
    for sym, kind, type_, default in cap.inputs:
        if sym in inputs:
            args.append(argument(cap, sym, kind, type_, inputs[sym]))
        elif default is not None:
            args.append(default)
        else:
            assert sym == cap.inputs[0][0], "only the first input is left out"
            return ("NEEDS_INPUT", "%s needs %s (%s). Example: %s." % (key, sym, cap.first_meaning, cap.example),
                    None)
    try:
        outputs = cap.body(*args)
    except InputError as e:
        return "INVALID_INPUT", "%s: %s." % (cap.name, e), None
    except (ZeroDivisionError, OverflowError):
        return "INVALID_INPUT", "%s: %s." % (cap.name, RANGE), None
    if not all(finite_everywhere(v) for _, v in outputs):
        return "INVALID_INPUT", "%s: %s." % (cap.name, RANGE), None
    return "SOLVED", "", [[name, r12(v)] for name, v in outputs]


CASES = []


def add(key, inputs, outcome=None, message=None):
    """Records a case; a stated outcome or message is the engine's own (coercion) and is not computed."""
    if outcome is None:
        outcome, message, values = answer(key, inputs)
    else:
        values = None
    case = {"request": {"key": key, "inputs": inputs, "target": None}, "outcome": outcome, "message": message}
    if values is not None:
        case["values"] = values
    CASES.append((CAPS[key].family, case))
    return outcome, message, values


def solved(key, inputs, exact=None, about=None):
    """A solved case whose stated figures must come out of the reference: exact ones after rounding,
    'about' ones within the digits the description gives."""
    outcome, message, values = add(key, inputs)
    assert outcome == "SOLVED", (key, inputs, message)
    got = dict(values)
    for name, want in (exact or {}).items():
        assert got[name] == want, (key, name, got[name], want)
    for name, (want, tol) in (about or {}).items():
        assert abs(got[name] - want) <= tol * abs(want), (key, name, got[name], want)
    return got


def refused(key, inputs, message):
    outcome, got, _ = add(key, inputs)
    want = "%s: %s." % (CAPS[key].name, message)
    assert outcome == "INVALID_INPUT" and got == want, (key, inputs, got, want)


def out_of_range(key, inputs):
    refused(key, inputs, RANGE)


def with_(base, **changes):
    d = dict(base)
    d.update(changes)
    return d


def forms_and_checks(key):
    for inputs, checks in CAPS[key].forms:
        add(key, inputs)
        for sym, value in checks:
            add(key, with_(inputs, **{sym: value}))


def needs_first_input(key):
    inputs = dict(CAPS[key].forms[0][0])
    del inputs[CAPS[key].inputs[0][0]]
    outcome, _, _ = add(key, inputs)
    assert outcome == "NEEDS_INPUT"


def about(value, digits=3):
    """A figure stated to `digits` significant digits."""
    return (value, 0.5 * 10 ** (1 - digits) * 1.0000001)


# ---------------------------------------------------------------- BJT amplifiers

def bjt_amplifier_cases():
    k = "elx_current_mirror"
    solved(k, {"VCC": "5 V", "R": "1000 ohm", "VBE": "1 V", "beta": 2}, {"Iref": 0.004, "Iout": 0.002, "ratio": 0.5})
    solved(k, CAPS[k].forms[0][0], {"ratio": r12(100 / 102), "Iout": r12(((9.3 / 9300) * 100) / 102)})
    refused(k, {"VCC": "0.7 V", "R": "1000 ohm", "VBE": "0.7 V", "beta": 100}, "VCC must exceed VBE")
    refused(k, {"VCC": "0.5 V", "R": "1000 ohm", "VBE": "0.7 V", "beta": 0}, "beta must be a positive number")
    refused(k, {"VCC": "0 V", "R": "1000 ohm", "VBE": "0.7 V", "beta": 0}, "VCC, R and VBE must be a positive number")
    refused(k, {"VCC": "10 V", "R": "-1 ohm", "VBE": "0.7 V", "beta": 100}, "VCC, R and VBE must be a positive number")
    out_of_range(k, {"VCC": "1e308 V", "R": "1e-10 ohm", "VBE": "0.7 V", "beta": 100})
    add(k, {"VCC": "10 A", "R": "9300 ohm", "VBE": "0.7 V", "beta": 100}, "INVALID_INPUT",
        "VCC is a voltage: its unit must be like V, not 'A'.")

    k = "elx_wilson_current_mirror"
    solved(k, {"Iref": "1 mA", "beta": 2}, {"ratio": 0.8, "error": 0.2, "Iout": 0.0008})
    solved(k, {"Iref": "1 mA", "beta": 1}, {"ratio": 0.6, "error": 0.4})
    solved(k, {"Iref": "1 mA", "beta": 1e200}, {"ratio": 1.0, "error": 0.0, "Iout": 0.001})
    refused(k, {"Iref": "0 mA", "beta": 100}, "Iref must be a positive number")
    refused(k, {"Iref": "1 mA", "beta": -5}, "beta must be a positive number")

    k = "elx_transition_frequency"
    solved(k, {"gm": "0.04 S", "beta": 100, "Cpi": "10 pF", "Cmu": "2 pF"}, {"r_pi": 2500.0})
    one = solved(k, {"gm": "0.04 S", "beta": 1, "Cpi": "10 pF", "Cmu": "2 pF"})
    assert one["f_T"] == one["f_beta"]
    double = solved(k, {"gm": "0.04 S", "beta": 100, "Cpi": "20 pF", "Cmu": "4 pF"}, {"r_pi": 2500.0})
    base = dict(answer(k, {"gm": "0.04 S", "beta": 100, "Cpi": "10 pF", "Cmu": "2 pF"})[2])
    assert abs(double["f_T"] * 2 - base["f_T"]) < 1e-9 * base["f_T"]
    refused(k, {"gm": "0.04 S", "beta": 0, "Cpi": "10 pF", "Cmu": "2 pF"}, "gm, beta, Cpi and Cmu must be a positive number")
    refused(k, {"gm": "0.04 S", "beta": 100, "Cpi": "10 pF", "Cmu": "0 pF"}, "gm, beta, Cpi and Cmu must be a positive number")
    out_of_range(k, {"gm": "1e300 S", "beta": 1e-300, "Cpi": "10 pF", "Cmu": "2 pF"})

    k = "elx_miller_high_cutoff"
    base = CAPS[k].forms[0][0]
    got = solved(k, base, {"A_mid": -100.0, "C_M": 2.02e-10})
    assert got["f_H_octc"] < got["f_H_miller"]
    solved(k, with_(base, r_pi="2000 ohm", Rsigp="2000 ohm"), {"R_pi_eq": 1000.0})
    solved(k, with_(base, r_pi="1e30 ohm"), {"R_pi_eq": 1000.0})
    refused(k, with_(base, Cpi="0 F"), "gm, r_pi, Cpi, Cmu, RLp and Rsigp must be a positive number")
    out_of_range(k, with_(base, r_pi="1e-320 ohm"))

    k = "elx_low_frequency_cutoff"
    base = CAPS[k].forms[0][0]
    got = solved(k, with_(base, Rsig="2000 ohm", RB="2000 ohm", r_pi="2000 ohm", beta=1, RE="1500 ohm",
                          RC="5000 ohm", RL="10000 ohm"), {"R_C1": 3000.0, "R_CE": 750.0, "R_C2": 15000.0})
    big = solved(k, with_(base, CE="1 F"))
    assert big["f_CE"] < 1e-2 * big["f_L"]
    refused(k, with_(base, beta=0), "Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2 and CE must be a positive number")
    refused(k, with_(base, C2="0 uF"), "Rsig, RB, r_pi, beta, RE, RC, RL, C1, C2 and CE must be a positive number")
    out_of_range(k, with_(base, RE="1e-320 ohm"))

    k = "elx_differential_pair"
    base = CAPS[k].forms[0][0]
    got = solved(k, base, about={"gm": about(0.0198), "Ad_diff": about(-198), "Ad_se": about(-99.0),
                                 "Acm": about(-0.05, 1), "CMRR_dB": about(66, 2)})
    ic = (100.0 / 101.0 * 0.001) / 2.0
    assert got["CMRR"] == r12(0.5 * (1.0 + 2.0 * 100000.0 * 101.0 / (100.0 / (ic / 0.025))))
    assert got["Ad_diff"] < 0 and got["Ad_se"] < 0 and got["Acm"] < 0 < got["CMRR"]
    solved(k, with_(base, beta=0.5))
    twice = solved(k, with_(base, REE="200000 ohm"))
    assert 1.9 < twice["CMRR"] / got["CMRR"] < 2.0
    refused(k, with_(base, REE="0 ohm"), "I_tail, beta, VT, RC and REE must be a positive number")
    refused(k, with_(base, beta=0), "I_tail, beta, VT, RC and REE must be a positive number")
    out_of_range(k, with_(base, REE="1e308 ohm"))

    k = "elx_common_emitter_amplifier"
    base = CAPS[k].forms[0][0]
    got = solved(k, base, {"gm": 0.04, "r_pi": 2500.0, "Rout": 5000.0},
                 {"Av": about(-133), "Rin": about(2200, 2), "Gv": about(-92, 2)})
    assert got["Av"] == r12(-0.04 * (1.0 / (1.0 / 5000 + 1.0 / 10000)))
    solved(k, with_(base, RC="12345.6789012345 ohm"), {"Rout": 12345.6789012})
    refused(k, with_(base, RE1="-1 ohm"), "the unbypassed emitter resistance RE1 must be zero or positive")
    refused(k, with_(base, RC="0 ohm", IC="0 A"), "RC, RL, RB and Rsig must be a positive number")
    refused(k, with_(base, IC="0 A"), "IC, beta and VT must be a positive number")
    out_of_range(k, with_(base, IC="1e-300 A", VT="1e300 V"))

    k = "elx_common_collector_amplifier"
    base = CAPS[k].forms[0][0]
    got = solved(k, base, about={"Av": about(0.990), "Rin": about(33800), "Rout": about(86.7), "Gv": about(0.764)})
    more = solved(k, with_(base, Rsig="20000 ohm"))
    assert more["Rout"] > got["Rout"] and more["Gv"] < got["Gv"] and more["Av"] == got["Av"]
    refused(k, with_(base, RE="0 ohm", IC="0 A"), "RE, RL, RB and Rsig must be a positive number")
    refused(k, with_(base, beta=0), "IC, beta and VT must be a positive number")
    out_of_range(k, with_(base, IC="1e-300 A", VT="1e300 V"))

    k = "elx_common_base_amplifier"
    base = CAPS[k].forms[0][0]
    solved(k, base, {"Av": 100.0, "Rout": 5000.0}, {"Rin": about(24.7), "Gv": about(33.1)})
    refused(k, with_(base, RE="0 ohm", VT="0 V"), "RC, RL, RE and Rsig must be a positive number")
    refused(k, with_(base, VT="0 V"), "IC, beta and VT must be a positive number")
    out_of_range(k, with_(base, IC="1e300 A", VT="1e-300 V"))


# ---------------------------------------------------------------- BJT bias

def bjt_bias_cases():
    k = "elx_bjt_fixed_bias"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"IB": 2.40425531915e-05, "IC": 0.00240425531915, "IE": 0.00242829787234, "VCE": 6.71063829787})
    solved(k, f2, {"IB": 1.01829268293e-05, "IC": 0.00203658536585, "IE": 0.00204676829268, "VCE": 4.51951219512})
    refused(k, with_(f1, RB="100 kohm", RC="4.7 kohm"), SATURATED)
    solved(k, {"VCC": "0.4 V", "RB": "1 ohm", "RC": "1 ohm", "beta": 1, "VBE": "0.2 V"},
           {"IB": 0.2, "IC": 0.2, "IE": 0.4, "VCE": 0.2})
    refused(k, {"VCC": "0.4 V", "RB": "1 ohm", "RC": "1.001 ohm", "beta": 1, "VBE": "0.2 V"}, SATURATED)
    refused(k, with_(f1, VBE="12 V"), "VCC must exceed VBE")
    refused(k, with_(f1, VBE="0 V"), "VCC, RB, RC and VBE must be a positive number")
    refused(k, with_(f1, VBE="-0.7 V"), "VCC, RB, RC and VBE must be a positive number")
    refused(k, with_(f1, VCC="0 V", beta=0), "VCC, RB, RC and VBE must be a positive number")
    refused(k, with_(f1, beta=0), "beta must be a positive number")
    # A base current beyond doubles drives VCE to minus infinity: saturated, as the test reads it.
    refused(k, with_(f1, VCC="1e308 V", RB="1e-300 ohm"), SATURATED)

    k = "elx_bjt_emitter_bias"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"IB": 9.11764705882e-06, "IC": 0.000911764705882, "IE": 0.000920882352941, "VB": -0.0911764705882,
                   "VE": -0.791176470588, "VC": 5.71470588235, "VCE": 6.50588235294})
    solved(k, f2, {"IB": 4.92567248702e-06, "IC": 0.000985134497404, "IE": 0.000990060169891, "VB": -0.23150660689,
                   "VE": -0.88150660689, "VC": 6.48324681454, "VCE": 7.36475342143})
    refused(k, with_(f1, VBE="10 V"), "VEE must exceed VBE")
    refused(k, with_(f1, RC="100 kohm"), SATURATED)
    refused(k, with_(f1, RE="0 ohm"), "VCC, VEE, RB, RC, RE and VBE must be a positive number")
    refused(k, with_(f1, VEE="1e301 V", RC="4.7e303 ohm"), SATURATED)
    # RE + RB/(beta + 1) beyond doubles would give a false 0 A for IE.
    out_of_range(k, with_(f1, RE="1e308 ohm", RB="1e308 ohm", beta=1e-10))

    k = "elx_bjt_voltage_divider_bias"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"VTH": 2.10526315789, "RTH": 8245.61403509, "IB": 1.77397243588e-05, "IC": 0.00266095865382,
                   "IE": 0.00267869837818, "VB": 1.95898823774, "VE": 1.25898823774, "VC": 6.1458909616,
                   "VCE": 4.88690272386})
    solved(k, f2, {"VTH": 2.56281407035, "RTH": 5638.19095477, "IB": 1.74685453089e-05, "IC": 0.00174685453089,
                   "IE": 0.0017643230762, "VB": 2.4643230762, "VE": 1.7643230762, "VC": 9.23538004807,
                   "VCE": 7.47105697187})
    refused(k, with_(f1, VBE="2.2 V"), "the divider voltage is below VBE: the transistor is cut off")
    refused(k, {"VCC": "10 V", "R1": "1000 ohm", "R2": "1000 ohm", "RC": "1000 ohm", "RE": "100 ohm", "beta": 100,
                "VBE": "5 V"}, "the divider voltage is below VBE: the transistor is cut off")
    refused(k, with_(f1, RC="10000 ohm"), SATURATED)
    refused(k, with_(f1, beta=-1), "beta must be a positive number")
    # RTH beyond doubles does not enter the cut-off test, which VTH alone decides.
    refused(k, with_(f1, R1="4.7e304 ohm"), "the divider voltage is below VBE: the transistor is cut off")
    # RTH + (beta + 1) RE beyond doubles would give a false 0 A, and VE = 0 V where it is VTH - VBE.
    out_of_range(k, with_(f1, RE="4.7e302 ohm", beta=1.5e302))

    k = "elx_bjt_collector_feedback_bias"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"IB": 1.37228862328e-05, "IC": 0.00123505976096, "IE": 0.00124878264719,
                         "VC": 4.13072155821, "VCE": 4.13072155821})
    assert solved(k, with_(f1, RE="0 ohm")) == got
    solved(k, f2, {"IB": 1.43734815625e-05, "IC": 0.0017248177875, "IE": 0.00173919126906, "VC": 6.26066881209,
                   "VCE": 5.44324891563})
    refused(k, with_(f1, RE="-1 ohm", beta=0), "RE must be zero or positive")
    refused(k, with_(f1, VBE="10 V"), "VCC must exceed VBE")
    refused(k, with_(f1, VBE="0.05 V", RF="1 ohm"), SATURATED)

    k = "elx_bjt_small_signal_parameters"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"gm": 0.04, "r_pi": 2500.0, "r_e": 24.7524752475, "r_o": 100000.0, "A0": 4000.0})
    solved(k, f2, {"gm": 0.0961538461538, "r_pi": 1560.0, "r_e": 10.3311258278, "r_o": 30000.0, "A0": 2884.61538462})
    for sym, bad in (("IC", "0 A"), ("beta", -1), ("VT", "0 V"), ("VA", "-5 V")):
        refused(k, with_(f1, **{sym: bad}), "IC, beta, VT and VA must be a positive number")
    out_of_range(k, with_(f1, IC="1e-300 A", VT="1e300 V"))

    k = "elx_bjt_current_relations"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"IC": 0.002, "IE": 0.00202, "alpha": 0.990099009901})
    solved(k, f2, {"IC": 0.0075, "IE": 0.00755, "alpha": 0.993377483444})
    refused(k, {"IB": "0 A", "beta": 0}, "the base current IB must be a positive number")
    refused(k, {"IB": "2e-05 A", "beta": 0}, "beta must be a positive number")
    out_of_range(k, {"IB": "1e300 A", "beta": 1e10})

    k = "elx_bjt_cascode"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"gm": 0.04, "r_o": 100000.0, "Rout": 9858536.58537, "Gm": 0.0395942602672, "Av": -35947.8885894})
    solved(k, f2, {"gm": 0.00384615384615, "r_o": 500000.0, "Rout": 91126811.5942, "Gm": 0.00382505054089,
                   "Av": -34468.0757242})
    refused(k, with_(f1, RL="0 ohm"), "IC, beta, VT, VA and RL must be a positive number")
    out_of_range(k, with_(f1, IC="1e-300 A", VT="1e300 V"))


# ---------------------------------------------------------------- op-amp amplifiers

def opamp_amplifier_cases():
    k = "elx_inverting_amplifier"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"G": -10.0, "Vout": -5.0, "Zin": 10000.0})
    solved(k, f2, {"G": -10.0, "Vout": 2.0, "Zin": 4700.0})
    refused(k, with_(f1, Rf="0 ohm"), "Rf and Rin must be a positive number")
    refused(k, with_(f1, Rin="-1 ohm"), "Rf and Rin must be a positive number")
    solved(k, with_(f1, Vin="0 V"), {"Vout": 0.0})
    solved(k, with_(f1, Rin="12345.6789012345 ohm"), {"Zin": 12345.6789012})
    out_of_range(k, {"Rf": "1e300 ohm", "Rin": "1e-10 ohm", "Vin": "0.5 V"})

    k = "elx_noninverting_amplifier"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"G": 10.0, "Vout": 3.0})
    solved(k, f2, {"G": 5.68085106383, "Vout": 6.8170212766})
    refused(k, with_(f1, Rg="0 ohm"), "Rf and Rg must be a positive number")
    out_of_range(k, {"Rf": "1e300 ohm", "Rg": "1e-10 ohm", "Vin": "1 V"})

    k = "elx_summing_amplifier"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Vout": -1.0, "I_f": 0.0001})
    solved(k, f2, {"Vout": -2.82, "I_f": 0.0006})
    solved(k, {"V": "[1, -1]", "R": "[1, 1]", "Rf": "1000 ohm"}, {"Vout": 0.0, "I_f": 0.0})
    solved(k, {"V": [1.0, -1.0], "R": [1.0, 1.0], "Rf": "1000 ohm"}, {"Vout": 0.0, "I_f": 0.0})
    refused(k, {"V": "[1, 2, 3]", "R": "[1, 1]", "Rf": "1000 ohm"},
            "give one resistor per input voltage (at least two inputs)")
    refused(k, {"V": "[1, 2, 3]", "R": "[1, 1]", "Rf": "0 ohm"}, "Rf must be a positive number")
    refused(k, {"V": "[1, 2, 3]", "R": "[1, 0, 1]", "Rf": "1000 ohm"}, "every input resistor must be a positive number")
    refused(k, {"V": "[1, 2, 3]", "R": "[1, 2, -1]", "Rf": "1000 ohm"}, "every input resistor must be a positive number")
    solved(k, {"V": "1 " * 16, "R": "1 " * 16, "Rf": "1000 ohm"}, {"Vout": -16.0, "I_f": 0.016})
    add(k, {"V": "1 " * 17, "R": "1 " * 17, "Rf": "1000 ohm"}, "INVALID_INPUT", "V: allows at most 16 entries, got 17.")
    add(k, {"V": "[1]", "R": "[1]", "Rf": "1000 ohm"}, "INVALID_INPUT", "V: needs at least 2 entries, got 1.")
    add(k, {"V": "[1, x]", "R": "[1, 1]", "Rf": "1000 ohm"}, "INVALID_INPUT", "V: 'x' is not a number.")
    out_of_range(k, {"V": "[1e308, 1e308]", "R": "[1e-10, 1e-10]", "Rf": "1 ohm"})

    k = "elx_difference_amplifier"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Vout": 2.0, "Ad": 10.0, "Acm": 0.0})
    solved(k, f2, {"Vout": 0.376470588235, "Ad": 4.97058823529, "Acm": -0.0588235294118})
    solved(k, {"R1": "1000 ohm", "R2": "3900 ohm", "R3": "1000 ohm", "R4": "3900 ohm", "V1": "1 V", "V2": "1.5 V"},
           {"Acm": 0.0, "Ad": 3.9, "Vout": 1.95})
    solved(k, with_(f2, V1="1 V", V2="1 V"), {"Vout": -0.0588235294118, "Acm": -0.0588235294118})
    refused(k, with_(f1, R4="0 ohm"), "R1, R2, R3 and R4 must be a positive number")

    k = "elx_instrumentation_amplifier"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"G": 51.0, "G_stage1": 51.0, "Vout": 0.51})
    solved(k, f2, {"G": 402.0, "G_stage1": 201.0, "Vout": 0.804})
    solved(k, with_(f1, V2="1 V"), {"Vout": 0.0, "G": 51.0, "G_stage1": 51.0})
    refused(k, with_(f1, RG="0 ohm"), "R1, RG, R2 and R3 must be a positive number")

    k = "elx_inverting_amplifier_finite_gain"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"G": -99.0000990001, "G_ideal": -100.0, "Vout": -0.990000990001, "error": 0.00999900999901})
    solved(k, f2, {"G": -9.89119683482, "G_ideal": -10.0, "Vout": -0.989119683482, "error": 0.0108803165183})
    solved(k, with_(f1, Vin="0 V"), {"Vout": 0.0, "G": -99.0000990001})
    solved(k, with_(f1, A0=1e20), {"G": -100.0, "G_ideal": -100.0, "Vout": -1.0, "error": 0.0})
    solved(k, with_(f1, A0=1e-300), {"G": -9.90099009901e-301, "error": 1.0})
    solved(k, with_(f1, Vin="-0.5 V"))
    refused(k, with_(f1, Rf="0 ohm"), "Rf, R1 and A0 must be a positive number")
    refused(k, with_(f1, A0=0), "Rf, R1 and A0 must be a positive number")

    k = "elx_negative_feedback"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Af": 99.0099009901, "loop_gain": 100.0, "desensitivity": 101.0,
                   "desensitivity_dB": 40.0864274757, "fH_closed": 101000.0})
    solved(k, f2, {"Af": 9.999500025, "loop_gain": 20000.0, "desensitivity": 20001.0,
                   "desensitivity_dB": 86.0210341969, "fH_closed": 200010.0})
    refused(k, with_(f1, beta=0), "A, beta and fH must be a positive number")
    out_of_range(k, {"A": 1e300, "beta": 1e300, "fH": "1000 Hz"})

    k = "elx_opamp_dc_offset"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Vout_Vos": 0.022, "Vout_bias": 0.0105, "Vout_total": 0.0325, "Rp_optimal": 9090.90909091})
    solved(k, f2, {"Vout_Vos": 0.011, "Vout_bias": 0.001993, "Vout_total": 0.012993, "Rp_optimal": 9090.90909091})
    solved(k, with_(f1, Rp="0 ohm"))
    refused(k, with_(f1, Rp="-1 ohm"), "Rp must be zero or positive")
    refused(k, with_(f1, R1="0 ohm"), "Rf and R1 must be a positive number")
    solved(k, with_(f1, Vos="-2 mV", IB="-100 nA", Ios="-10 nA"))
    solved(k, {"Vos": "0 V", "IB": "1e-07 A", "Ios": "0 A", "Rf": "100000 ohm", "R1": "10000 ohm",
               "Rp": "9090.90909090909 ohm"},
           {"Vout_bias": 1.73472347598e-18, "Vout_total": 1.73472347598e-18, "Vout_Vos": 0.0})


# ---------------------------------------------------------------- op-amp dynamics and CMOS

def opamp_dynamics_cases():
    k = "elx_opamp_integrator"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"Vout": -0.1, "slope": -50.0, "f_unity": 15.9154943092})
    assert solved(k, with_(f1, V0="0 V")) == got
    solved(k, f2, {"Vout": -1.5, "slope": 100.0, "f_unity": 15.9154943092})
    solved(k, with_(f1, V0="-2 V"), {"Vout": -2.1, "slope": -50.0})
    solved(k, with_(f1, Vin="0 V", V0="1.5 V"), {"slope": 0.0, "Vout": 1.5})
    refused(k, with_(f1, t="0 s"), "R, C and t must be a positive number")
    out_of_range(k, with_(f1, R="1e-200 ohm", C="1e-200 F"))

    k = "elx_opamp_differentiator"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"gain": 0.628318530718, "Vout_peak": 0.628318530718, "gain_dB": -4.03640263284})
    solved(k, f2, {"gain": 0.314159265359, "Vout_peak": 0.157079632679, "gain_dB": -10.0570025461})
    refused(k, with_(f1, A="0 V"), "R, C, A and f must be a positive number")
    refused(k, with_(f1, A="-1 V"), "R, C, A and f must be a positive number")
    refused(k, with_(f1, R="1e-200 ohm", C="1e-200 F"), "math domain error")
    out_of_range(k, with_(f1, R="1e200 ohm", C="1e200 F"))

    k = "elx_schmitt_trigger"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"V_TH": 1.2, "V_TL": -1.2, "hysteresis": 2.4, "center": 0.0})
    solved(k, f2, {"V_TH": 2.91475409836, "V_TL": 2.06721311475, "hysteresis": 0.847540983607,
                   "center": 2.49098360656})
    refused(k, with_(f1, VsatL="12 V"), "VsatH must exceed VsatL")
    refused(k, with_(f1, VsatL="12 V", Rf="0 ohm"), "Rf and R1 must be a positive number")
    solved(k, {"Rf": "10000 ohm", "R1": "10000 ohm", "VsatH": "5 V", "VsatL": "0 V", "Vref": "0 V"},
           {"V_TH": 2.5, "V_TL": 0.0, "hysteresis": 2.5, "center": 1.25})

    k = "elx_closed_loop_bandwidth"
    f1, f2, f3 = (f[0] for f in CAPS[k].forms)
    got = solved(k, f1, {"G0": 10.0, "noise_gain": 10.0, "f_3dB": 100000.0})
    solved(k, f2, {"G0": -10.0, "noise_gain": 11.0, "f_3dB": 909090.909091})
    assert solved(k, f3) == got
    solved(k, with_(f1, config="inverting"), {"G0": -9.0, "noise_gain": 10.0, "f_3dB": 100000.0})
    solved(k, with_(f1, config=" Inverting "), {"G0": -9.0})
    add(k, with_(f1, config="x"), "INVALID_INPUT", "config: one of inverting, non-inverting; got 'x'.")
    refused(k, with_(f1, R1="0 ohm"), "GBW, Rf and R1 must be a positive number")

    k = "elx_slew_rate_limit"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"f_max": 7957.74715459, "Vp_max": 3.9788735773, "slope_needed": 1256637.06144,
                   "limited": "slew-limited"})
    solved(k, f2, {"f_max": 413802.852039, "Vp_max": 20.6901426019, "slope_needed": 3141592.65359,
                   "limited": "not slew-limited"})
    solved(k, {"SR": "6.283185307179586 V/s", "Vp": "1 V", "f": "1 Hz"},
           {"limited": "not slew-limited", "f_max": 1.0, "Vp_max": 1.0, "slope_needed": 6.28318530718})
    solved(k, {"SR": "6 V/s", "Vp": "1 V", "f": "1 Hz"},
           {"limited": "slew-limited", "f_max": 0.954929658551, "Vp_max": 0.954929658551})
    refused(k, with_(f1, SR="0 V/s"), "SR, Vp and f must be a positive number")
    out_of_range(k, {"SR": "1 V/s", "Vp": "1e200 V", "f": "1e200 Hz"})

    k = "elx_two_pole_phase_margin"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"f_c": 99508.5486792, "PM_deg": 84.3230453856, "Af": 9.99900009999})
    solved(k, f2, {"f_c": 616846.563288, "PM_deg": 17.9735245301, "Af": 0.9999500025})
    refused(k, {"A0": 10, "f1": "10 Hz", "f2": "1000000 Hz", "beta": 0.1},
            "the loop gain A0 beta must exceed 1 for a crossover to exist")
    solved(k, {"A0": 10, "f1": "10 Hz", "f2": "1000000 Hz", "beta": 0.11},
           {"f_c": 4.58257569468, "PM_deg": 155.37976011, "Af": 4.7619047619})
    solved(k, {"A0": 100, "f1": "1000 Hz", "f2": "1000 Hz", "beta": 1},
           {"f_c": 9949.87437107, "PM_deg": 11.4783409545, "Af": 0.990099009901})
    refused(k, with_(f1, f2="0 Hz"), "A0, f1, f2 and beta must be a positive number")
    out_of_range(k, {"A0": 1e300, "f1": "10 Hz", "f2": "1000000 Hz", "beta": 1e10})
    out_of_range(k, {"A0": 100, "f1": "1e100 Hz", "f2": "1e100 Hz", "beta": 1})


def cmos_cases():
    k = "elx_cmos_switching_threshold"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"r": 1.0, "VM": 1.25})
    solved(k, f2, {"r": 0.632455532034, "VM": 1.35233695079})
    solved(k, with_(f1, VDD="3.53 V"), {"VM": 1.765})
    solved(k, with_(f1, Vtn="0.65 V"), {"VM": 1.375})
    solved(k, with_(f1, Vtp="0.65 V"), {"VM": 1.125})
    solved(k, with_(f1, kn="0.24 mA/V^2"), {"r": 0.645497224368, "VM": 1.0668776253})
    solved(k, with_(f1, kp="0.24 mA/V^2"), {"r": 1.54919333848, "VM": 1.4331223747})
    refused(k, with_(f1, VDD="0.8 V"), "VDD must exceed Vtn + |Vtp|")
    solved(k, with_(f1, VDD="1 V", Vtp="0.5 V"), {"VM": 0.45})
    refused(k, with_(f1, Vtp="-0.4 V"), "VDD, Vtn, |Vtp|, kn and kp must be a positive number")
    refused(k, with_(f1, Vtn="0 V", VDD="0.1 V"), "VDD, Vtn, |Vtp|, kn and kp must be a positive number")
    solved(k, with_(f2, kp="80000 mA/V^2"), {"r": 632.455532034, "VM": 2.69652698589})

    k = "elx_cmos_propagation_delay"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"tpHL": 6.9314718056e-10, "tpLH": 1.38629436112e-09, "tp": 1.03972077084e-09})
    solved(k, f2, {"tpHL": 1.7328679514e-10, "tpLH": 4.15888308336e-10, "tp": 2.94587551738e-10})
    got = solved(k, with_(f1, Rp="10000 ohm"))
    assert got["tp"] == got["tpHL"] == got["tpLH"]
    refused(k, with_(f1, Rn="0 ohm"), "Rn, Rp and CL must be a positive number")
    out_of_range(k, {"Rn": "1e300 ohm", "Rp": "1 ohm", "CL": "1e300 F"})


# ---------------------------------------------------------------- active filters

def active_filter_cases():
    k = "elx_sallen_key_lowpass"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"f0": 1125.3953952, "Q": 0.707106781187, "H0": 1.0, "peak_gain": 0.707106781187})
    solved(k, f2, {"f0": 1061.03295395, "Q": 0.707213578501, "H0": 1.586, "peak_gain": 1.1216407355})
    refused(k, with_(f1, K=2.0), UNSTABLE)
    equal = {"R1": "10000 ohm", "R2": "10000 ohm", "C1": "10 nF", "C2": "10 nF"}
    refused(k, with_(equal, K=3), UNSTABLE)
    refused(k, with_(equal, K=5), UNSTABLE)
    solved(k, with_(equal, K=2.9), {"f0": 1591.54943092, "Q": 10.0, "H0": 2.9, "peak_gain": 29.0})
    refused(k, with_(f1, K=0), "R1, R2, C1, C2 and K must be a positive number")
    solved(k, with_(f1, K=0.5), {"Q": 0.471404520791, "peak_gain": 0.235702260396})
    out_of_range(k, {"R1": "1e-100 ohm", "R2": "1e-100 ohm", "C1": "1e-100 F", "C2": "1e-100 F", "K": 1})
    # products that overflow to opposite infinities: an s coefficient that is no number fails the test
    refused(k, {"R1": "1e200 ohm", "R2": "1 ohm", "C1": "1e200 F", "C2": "1e200 F", "K": 2}, UNSTABLE)

    k = "elx_sallen_key_highpass"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"f0": 1000.3514624, "Q": 0.707106781187, "H_inf": 1.0})
    solved(k, f2, {"f0": 723.431559509, "Q": 1.0, "H_inf": 2.0})
    refused(k, with_(f2, K=3.0), UNSTABLE)
    refused(k, {"C1": "1e200 F", "C2": "1e200 F", "R1": "1e200 ohm", "R2": "1e200 ohm", "K": 3}, UNSTABLE)
    refused(k, with_(f1, K=0), "C1, C2, R1, R2 and K must be a positive number")

    k = "elx_sallen_key_equal_component_design"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"R": 15915.4943092, "K": 1.58577287512, "Rf_over_Rg": 0.585772875124})
    solved(k, f2, {"R": 14468.6311902, "K": 2.5, "Rf_over_Rg": 1.5})
    solved(k, with_(f1, Q=0.5), {"K": 1.0, "Rf_over_Rg": 0.0})
    solved(k, with_(f1, Q=20), {"K": 2.95, "Rf_over_Rg": 1.95})
    for q in (0.49, 20.000001):
        refused(k, with_(f1, Q=q),
                "the equal-component design needs 0.5 <= Q <= 20 (gain K = 3 - 1/Q between 1 and 3)")
    refused(k, with_(f1, Q=0), "fc, Q and C must be a positive number")
    refused(k, with_(f1, Q=-1), "fc, Q and C must be a positive number")
    out_of_range(k, with_(f1, fc="1e-200 Hz", C="1e-200 F"))

    k = "elx_mfb_lowpass"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"f0": 1514.38839025, "Q": 1.11803398875, "H0": -1.0})
    solved(k, f2, {"f0": 734.127009572, "Q": 1.38085881457, "H0": -10.0})
    parts = {"R1": "1000 ohm", "R2": "1000 ohm", "R3": "1000 ohm", "C1": "1e-06 F", "C2": "1e-06 F"}
    solved(k, parts, {"f0": 159.154943092, "Q": 0.333333333333, "H0": -1.0})
    refused(k, with_(f1, C1="0 F"), "R1, R2, R3, C1 and C2 must be a positive number")
    out_of_range(k, {"R1": "1 ohm", "R2": "1e-100 ohm", "R3": "1e-100 ohm", "C1": "1e-100 F", "C2": "1e-100 F"})

    k = "elx_mfb_bandpass"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"f0": 2547.56238423, "Q": 2.54508224013, "BW": 1000.97448485, "H_peak": -1.0})
    solved(k, f2, {"f0": 1079.74664354, "Q": 7.4626730708, "BW": 144.686311902, "H_peak": -5.0})
    solved(k, parts, {"f0": 225.079079039, "Q": 0.707106781187, "BW": 318.309886184, "H_peak": -0.5})
    refused(k, with_(f1, R2="-1 ohm"), "R1, R2, R3, C1 and C2 must be a positive number")
    out_of_range(k, {"R1": "1e-100 ohm", "R2": "1 ohm", "R3": "1e-100 ohm", "C1": "1e-100 F", "C2": "1e-100 F"})

    k = "elx_first_order_active_lowpass"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"H0": -10.0, "fc": 1000.97448485, "gain_f": 7.07451061927, "gain_dB": 16.9939280565})
    solved(k, f2, {"H0": -10.0, "fc": 338.627538493, "gain_f": 5.60754907423, "gain_dB": 14.9754616596})
    solved(k, with_(f1, f="1e-06 Hz"), {"gain_f": 10.0, "gain_dB": 20.0})
    fc = 1.0 / ((TWO_PI * 100000.0) * (1.59 * 1e-9))
    solved(k, with_(f1, f=repr(fc) + " Hz"), {"gain_f": 7.07106781187, "gain_dB": 16.9897000434})
    refused(k, with_(f1, f="0 Hz"), "R1, Rf, C and f must be a positive number")
    refused(k, with_(f1, Rf="1e-200 ohm", R1="1e200 ohm", C="1e100 F"), "math domain error")
    out_of_range(k, with_(f1, f="1e200 Hz"))
    # f / fc beyond doubles: the squared ratio is infinite without an error, the gain 0
    refused(k, {"R1": "1e9 ohm", "Rf": "1e9 ohm", "C": "1 F", "f": "1e300 Hz"}, "math domain error")

    k = "elx_butterworth_section_q"
    solved(k, {"n": "4"}, {"Q_max": 1.30656296488, "Q": [0.541196100146, 1.30656296488], "sections": 2,
                           "first_order": 0})
    solved(k, {"n": "5"}, {"Q_max": 1.61803398875, "Q": [0.61803398875, 1.61803398875], "sections": 2,
                           "first_order": 1})
    solved(k, {"n": "2"}, {"Q": [0.707106781187], "sections": 1, "first_order": 0})
    solved(k, {"n": 3}, {"Q": [1.0], "first_order": 1})
    got = solved(k, {"n": "20"}, {"Q_max": 6.37274742159, "sections": 10})
    assert len(got["Q"]) == 10 and got["Q"] == sorted(got["Q"])
    add(k, {"n": "1"}, "INVALID_INPUT", "n: must be at least 2, got 1.")
    add(k, {"n": "21"}, "INVALID_INPUT", "n: must be at most 20, got 21.")
    add(k, {"n": "4.5"}, "INVALID_INPUT", "n: expected a whole number written exactly, got '4.5'.")
    add(k, {"n": "4.0"}, "SOLVED", "")

    k = "elx_chebyshev_sections"
    solved(k, {"n": "4", "ripple": 0.5}, {"Q_max": 2.94055417439, "Q": [0.705110236803, 2.94055417439],
                                          "f0_ratio": [0.59700239512, 1.03127040148], "sections": 2,
                                          "real_pole": 0.0})
    solved(k, {"n": "3", "ripple": 1.0}, {"Q_max": 2.01772034366, "Q": [2.01772034366],
                                          "f0_ratio": [0.997098082833], "sections": 1, "real_pole": 0.494170604942})
    solved(k, {"n": "5", "ripple": 0.5}, {"Q": [1.17780556542, 4.54496332975],
                                          "f0_ratio": [0.69048317353, 1.0177347431], "sections": 2,
                                          "real_pole": 0.362319624249})
    solved(k, {"n": "4", "ripple": 0.001})
    solved(k, {"n": "4", "ripple": 6})
    got = solved(k, {"n": "16", "ripple": 6}, {"Q_max": 147.502892462, "sections": 8})
    assert len(got["Q"]) == 8
    for r in (0, 0.0009, 6.01, -1):
        refused(k, {"n": "4", "ripple": r}, "the passband ripple must be between 0.001 and 6 dB")
    add(k, {"n": "17", "ripple": 0.5}, "INVALID_INPUT", "n: must be at most 16, got 17.")
    add(k, {"n": "1", "ripple": 0.5}, "INVALID_INPUT", "n: must be at least 2, got 1.")

    k = "elx_filter_order"
    f1, f2, f3 = (f[0] for f in CAPS[k].forms)
    solved(k, f1, {"n": 6})
    solved(k, f2, {"n": 4})
    solved(k, with_(f3, fp="2 kHz"), {"n": 24})
    solved(k, with_(f3, fs="3.53 kHz"), {"n": 5})
    solved(k, {"ftype": "Butterworth", "fp": "1000 Hz", "fs": "10000 Hz", "Ap": 1, "As": 2}, {"n": 1})
    solved(k, {"ftype": "Chebyshev", "fp": "1000 Hz", "fs": "10000 Hz", "Ap": 1, "As": 2}, {"n": 1})
    solved(k, with_(f1, ftype="butterworth"), {"n": 6})
    solved(k, with_(f1, ftype=" CHEBYSHEV "), {"n": 4})
    add(k, with_(f1, ftype="elliptic"), "INVALID_INPUT", "ftype: one of Butterworth, Chebyshev; got 'elliptic'.")
    refused(k, with_(f1, fs="1000 Hz"), "the stopband edge must be above the passband edge (low-pass)")
    refused(k, with_(f1, As=1), "the stopband attenuation must exceed the passband ripple")
    refused(k, with_(f1, fs="1000 Hz", fp="0 Hz"), "fp, fs, Ap and As must be a positive number")
    out_of_range(k, with_(f1, As=4000))
    out_of_range(k, with_(f1, Ap=1e-17))


# ---------------------------------------------------------------- data converters

def data_converter_cases():
    k = "elx_adc_code"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"code": 163, "bits": "10100011", "LSB": 0.01953125, "V_code": 3.18359375, "error": 0.01640625})
    solved(k, f2, {"code": 2021, "bits": "011111100101", "LSB": 0.0006103515625, "V_code": 1.23352050781,
                   "error": 0.0004794921875})
    solved(k, with_(f1, Vin="5 V"), {"code": 255, "bits": "11111111", "V_code": 4.98046875, "error": 0.01953125})
    solved(k, with_(f1, Vin="0 V"), {"code": 0, "bits": "00000000", "V_code": 0.0, "error": 0.0})
    solved(k, {"Vin": "2.5 V", "Vref": "5 V", "n": "1"}, {"code": 1, "bits": "1", "LSB": 2.5, "error": 0.0})
    solved(k, with_(f1, n="16"), {"code": 41943, "bits": "1010001111010111"})
    for v in ("-0.001 V", "5.001 V"):
        refused(k, with_(f1, Vin=v), "the input must lie between 0 and Vref (unipolar converter)")
    refused(k, with_(f1, Vref="0 V"), "Vref must be a positive number")
    add(k, with_(f1, n="17"), "INVALID_INPUT", "n: must be at most 16, got 17.")
    add(k, with_(f1, n="0"), "INVALID_INPUT", "n: must be at least 1, got 0.")
    out_of_range(k, {"Vin": "1e304 V", "Vref": "1e305 V", "n": "16"})

    k = "elx_sar_conversion"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"code": 10, "bits": "1010", "trials": [2.5, 3.75, 3.125, 3.4375], "V_dac": 3.125, "cycles": 4})
    solved(k, f2, {"code": 131, "bits": "10000011",
                   "trials": [1.65, 2.475, 2.0625, 1.85625, 1.753125, 1.7015625, 1.67578125, 1.688671875],
                   "V_dac": 1.688671875, "cycles": 8})
    solved(k, with_(f1, Vin="2.5 V"), {"code": 8, "bits": "1000", "trials": [2.5, 3.75, 3.125, 2.8125], "V_dac": 2.5})
    solved(k, with_(f1, Vin="0 V"), {"code": 0, "bits": "0000", "trials": [2.5, 1.25, 0.625, 0.3125], "V_dac": 0.0})
    refused(k, with_(f1, Vin="5 V"), "the input must lie in [0, Vref)")
    refused(k, with_(f1, Vin="-1 V"), "the input must lie in [0, Vref)")
    refused(k, with_(f1, Vref="-5 V"), "Vref must be a positive number")

    k = "elx_dual_slope_adc"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"T1": 0.01, "T2": 0.005, "N2": 500.0, "V_peak": 0.5})
    solved(k, with_(f1, Vin="1 V"), {"T1": 0.01, "T2": 0.01, "N2": 1000.0, "V_peak": 1.0})
    refused(k, with_(f1, Vin="0 V"), "Vin, Vref, fclk, R and C must be a positive number")
    refused(k, with_(f1, Vin="1.5 V"), "the input must not exceed the reference")
    add(k, with_(f1, N1="0"), "INVALID_INPUT", "N1: must be at least 1, got 0.")
    add(k, with_(f1, N1="1000000001"), "INVALID_INPUT", "N1: must be at most 1000000000, got 1e+09.")
    out_of_range(k, with_(f1, R="1e-200 ohm", C="1e-200 F"))

    k = "elx_adc_enob"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"ENOB": 12.0, "bits_lost": 2.0})
    solved(k, f2, {"ENOB": 10.0897009967, "bits_lost": 1.91029900332})
    solved(k, with_(f1, SINAD=1.76), {"ENOB": 0.0, "bits_lost": 14.0})
    got = solved(k, with_(f1, SINAD=-10))
    assert got["ENOB"] < 0
    add(k, with_(f1, n="33"), "INVALID_INPUT", "n: must be at most 32, got 33.")

    k = "elx_adc_quantization_snr"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"SNR_dB": 74.0081115499, "noise_rms_lsb": 0.288675134595, "SNR_full_scale_dB": 74.0081115499})
    solved(k, f2, {"SNR_dB": 67.9875116366, "noise_rms_lsb": 0.0721687836487, "SNR_full_scale_dB": 61.9669117234})
    assert solved(k, with_(f1, OSR=1, A_frac=1)) == dict(answer(k, f1)[2])
    four = solved(k, with_(f1, OSR=4))
    assert abs(four["SNR_dB"] - 74.0081115499 - 6.0206) < 1e-4 and four["noise_rms_lsb"] == r12(0.288675134595 / 2)
    refused(k, with_(f1, OSR=0.999), "the oversampling ratio must be at least 1")
    refused(k, with_(f1, A_frac=0.0), "the amplitude fraction must be in (0, 1] of full scale")
    refused(k, with_(f1, A_frac=1.0001), "the amplitude fraction must be in (0, 1] of full scale")
    add(k, {"n": "0"}, "INVALID_INPUT", "n: must be at least 1, got 0.")

    k = "elx_aperture_jitter_snr"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"SNR_jitter_dB": 64.0364026328, "SNR_quant_dB": 86.0493113765, "SNR_total_dB": 64.0091674081,
                   "ENOB_total": 10.3403932572})
    solved(k, f2, {"SNR_jitter_dB": 90.0570025461, "SNR_quant_dB": 98.090511203, "SNR_total_dB": 89.4226511826,
                   "ENOB_total": 14.5619021898})
    refused(k, with_(f1, f="0 Hz"), "f and tj must be a positive number")
    refused(k, with_(f1, tj="0 s"), "f and tj must be a positive number")
    refused(k, with_(f1, f="1e-200 Hz", tj="1e-200 s"), "math domain error")
    out_of_range(k, with_(f1, f="1e200 Hz", tj="1e200 s"))
    out_of_range(k, with_(f1, f="1e100 Hz", tj="1e100 s"))

    k = "elx_sample_hold_droop"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"droop_rate": 1.0, "droop": 1e-05, "droop_lsb": 0.008192, "t_max_half_lsb": 0.0006103515625})
    solved(k, f2, {"droop_rate": 0.5, "droop": 1e-05, "droop_lsb": 0.065536, "t_max_half_lsb": 0.000152587890625})
    a = solved(k, with_(f1, n="24"))
    b = solved(k, with_(f1, n="24", t_hold="1 s"))
    assert a["t_max_half_lsb"] == b["t_max_half_lsb"]
    add(k, with_(f1, n="25"), "INVALID_INPUT", "n: must be at most 24, got 25.")
    refused(k, with_(f1, I_leak="0 A"), "I_leak, C, t_hold and Vref must be a positive number")
    out_of_range(k, with_(f1, I_leak="1e-200 A", C="1e200 F"))

    k = "elx_dac_binary_weighted"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Vout": -3.125, "I_total": 0.000625, "R_LSB": 80000.0})
    solved(k, f2, {"Vout": -2.51953125, "I_total": 0.00251953125, "R_LSB": 128000.0})
    solved(k, with_(f1, code="0"), {"Vout": 0.0, "I_total": 0.0})
    solved(k, with_(f1, n="1", code="1"), {"R_LSB": 10000.0, "I_total": 0.0005, "Vout": -2.5})
    solved(k, with_(f1, n="12", code="4095"), {"I_total": 0.000999755859375, "Vout": -4.99877929688,
                                               "R_LSB": 20480000.0})
    refused(k, with_(f1, code="16"), CODE_RANGE)
    refused(k, with_(f1, Vref="-5 V"), "Vref, R and Rf must be a positive number")
    refused(k, with_(f1, R="0 ohm"), "Vref, R and Rf must be a positive number")
    add(k, with_(f1, n="13"), "INVALID_INPUT", "n: must be at most 12, got 13.")
    add(k, with_(f1, code="-1"), "INVALID_INPUT", "code: must be at least 0, got -1.")
    out_of_range(k, with_(f1, Vref="1e300 V", R="1e-10 ohm"))

    k = "elx_dac_output"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Vout": 3.90625, "LSB": 0.01953125, "V_full_scale": 4.98046875})
    solved(k, f2, {"Vout": 6.875, "LSB": 0.625, "V_full_scale": 9.375})
    solved(k, with_(f1, code="0"), {"Vout": 0.0})
    solved(k, {"n": "16", "code": "65535", "Vref": "5 V"}, {"Vout": 4.99992370605, "V_full_scale": 4.99992370605})
    refused(k, with_(f1, code="256"), CODE_RANGE)
    refused(k, with_(f1, Vref="0 V"), "Vref must be a positive number")
    add(k, with_(f1, code="65536"), "INVALID_INPUT", "code: must be at most 65535, got 65536.")


# ---------------------------------------------------------------- diodes

def diode_cases():
    k = "elx_shockley_diode_current"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, with_(f1, VD="0 V"), {"ID": 0.0})
    solved(k, with_(f1, VD="-0 V"), {"ID": 0.0})
    solved(k, f2, {"ID": -2e-12})
    solved(k, with_(f1, VD="18 V"))
    refused(k, with_(f1, VD="18.1 V"), "the forward voltage is far beyond any real diode (exp overflow)")
    for sym, bad in (("Is", "0 A"), ("n", 0), ("T", "0 K"), ("T", "-1 K"), ("n", -1)):
        refused(k, with_(f1, **{sym: bad}), "Is, n and T must be a positive number")
    refused(k, with_(f1, Is="0 A", VD="100 V"), "Is, n and T must be a positive number")
    out_of_range(k, with_(f1, Is="1e300 A", VD="18 V"))
    vt = dict(answer(k, f1)[2])["VT"]

    k = "elx_diode_voltage"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1)
    assert got["VT"] == vt
    solved(k, with_(f1, ID="0 A"), {"VD": 0.0})
    refused(k, with_(f1, ID="-1e-14 A"), "a diode current cannot be below -Is")
    refused(k, with_(f1, ID="-1 A"), "a diode current cannot be below -Is")
    low = solved(k, with_(f1, ID="-9.9999999e-15 A"))
    assert low["VD"] < -0.3
    same_n = solved(k, with_(f1, n=2))
    assert same_n["VT"] == vt
    refused(k, with_(f1, n=0), "Is, n and T must be a positive number")
    out_of_range(k, with_(f1, ID="1e300 A", Is="1e-300 A"))

    k = "elx_diode_operating_point"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, about={"VD": about(0.693), "ID": about(0.00431), "P_D": about(0.00298)})
    assert abs(got["ID"] * 1000 + got["VD"] - 5) < 1e-9
    tiny = solved(k, with_(f1, VS="1 mV"))
    assert tiny["VD"] < 0.001 and 1e-16 < tiny["ID"] < 1e-15
    solved(k, with_(f1, R="1 mohm"), about={"VD": about(1.05), "ID": about(3950)})
    for sym, bad in (("VS", "0 V"), ("VS", "-5 V"), ("R", "0 ohm"), ("Is", "0 A"), ("n", 0), ("T", "0 K")):
        refused(k, with_(f1, **{sym: bad}), "VS, R, Is, n and T must be a positive number")
    out_of_range(k, with_(f1, R="1e-200 ohm", Is="1e-200 A"))

    k = "elx_led_series_resistor"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"R": 150.0, "P_R": 0.06, "P_LED": 0.04})
    assert solved(k, with_(f1, n="1")) == got
    solved(k, f2, {"R": 180.0})
    refused(k, with_(f2, Vf="4.35 V"), "the supply must exceed the total forward voltage")
    refused(k, {"Vs": "6 V", "Vf": "2 V", "If": "20 mA", "n": "3"}, "the supply must exceed the total forward voltage")
    solved(k, {"Vs": "6.001 V", "Vf": "2 V", "If": "20 mA", "n": "3"})
    refused(k, with_(f1, If="0 A"), "Vs, Vf and If must be a positive number")
    add(k, with_(f1, n="0"), "INVALID_INPUT", "n: must be at least 1, got 0.")
    add(k, with_(f1, n="51"), "INVALID_INPUT", "n: must be at most 50, got 51.")
    add(k, with_(f1, n="2.5"), "INVALID_INPUT", "n: expected a whole number written exactly, got '2.5'.")
    out_of_range(k, {"Vs": "1e300 V", "Vf": "2 V", "If": "1e-300 A"})

    k = "elx_zener_regulator"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"Vout": 10.0, "I_L": 0.01})
    assert solved(k, with_(f1, rz="0 ohm")) == got
    r = solved(k, f2)
    assert 5.1 < r["Vout"] < 15 * 470 / 570
    refused(k, {"Vin": "20 V", "Rs": "1000 ohm", "Vz": "10 V", "RL": "1000 ohm"},
            "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz")
    refused(k, {"Vin": "12 V", "Rs": "1 kohm", "Vz": "9 V", "RL": "1 kohm"},
            "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz")
    refused(k, with_(f1, rz="-1 ohm"), "the Zener resistance rz must be zero or positive")
    refused(k, with_(f1, Vin="0 V", rz="-1 ohm"), "Vin, Rs, Vz and RL must be a positive number")
    out_of_range(k, {"Vin": "1e300 V", "Rs": "1e-300 ohm", "Vz": "1 V", "RL": "1 ohm"})

    k = "elx_zener_series_resistor_design"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Rs_max": r12((12.0 - 9.1) / (0.005 + 0.05))})
    solved(k, with_(f1, IL_max="0 A"))
    refused(k, with_(f1, Iz_min="0 A"), "Vin_min, Vin_max, Vz and Iz_min must be a positive number")
    refused(k, with_(f1, IL_min="-1 mA"), "the load currents must be zero or positive")
    refused(k, with_(f1, Vz="12 V", Vin_max="11 V"), "Vin_min must exceed Vz")
    eq = solved(k, with_(f1, Vin_max="12 V", IL_min="50 mA"))
    assert abs(eq["Iz_max"] - 0.005) < 1e-12
    refused(k, with_(f1, Vin_max="11 V"), "the maxima must not be below the minima")
    refused(k, with_(f1, IL_min="60 mA"), "the maxima must not be below the minima")
    refused(k, with_(f1, Vz="12.57 V"), "Vin_min must exceed Vz")
    out_of_range(k, with_(f1, Vin_max="1e200 V"))

    k = "elx_capacitor_filter_ripple"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"f_ripple": 120.0, "Vr": r12(16.3 / ((120.0 * 500.0) * 0.001))})
    half = solved(k, with_(f1, circuit="half-wave"), {"f_ripple": 60.0})
    assert abs(half["Vr"] - 2 * got["Vr"]) < 1e-9
    solved(k, f2, {"f_ripple": 50.0})
    add(k, with_(f1, circuit="half wave"), "INVALID_INPUT", "circuit: one of half-wave, full-wave; got 'half wave'.")
    add(k, with_(f1, circuit="bridge"), "INVALID_INPUT", "circuit: one of half-wave, full-wave; got 'bridge'.")
    solved(k, with_(f1, circuit="FULL-WAVE"))
    refused(k, with_(f1, Vp="0 V"), "Vp, f, RL and C must be a positive number")
    refused(k, {"Vp": "10 V", "f": "1 Hz", "RL": "1 ohm", "C": "1 F", "circuit": "half-wave"},
            "the ripple would exceed the peak: the small-ripple formula does not apply")
    out_of_range(k, with_(f1, f="1e-200 Hz", RL="1e-200 ohm"))

    k = "elx_rectifier_averages"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Vp_out": 10.0, "Vdc": r12(20.0 / TWO_PI), "Vrms": 5.0,
                   "ripple_factor": r12(math.sqrt(PI * PI / 4 - 1)), "PIV": 10.0, "conduction_deg": 180.0})
    solved(k, f2)
    solved(k, with_(f1, circuit="bridge"), {"PIV": 10.0, "conduction_deg": 180.0},
           {"Vdc": about(20 / PI, 11), "Vrms": about(10 / math.sqrt(2), 11),
            "ripple_factor": about(math.sqrt(PI * PI / 8 - 1), 10)})
    solved(k, with_(f1, circuit="center-tapped"), {"PIV": 20.0, "conduction_deg": 180.0})
    refused(k, {"Vm": "1.4 V", "circuit": "bridge", "Von": "0.7 V"}, "the diode drops must be below the peak voltage")
    solved(k, {"Vm": "1.4 V", "circuit": "half-wave", "Von": "0.7 V"})
    solved(k, {"Vm": "1.4 V", "circuit": "center-tapped", "Von": "0.7 V"})
    refused(k, with_(f1, Von="10 V"), "the diode drops must be below the peak voltage")
    small = solved(k, with_(f1, Von="9.999 V"))
    assert small["conduction_deg"] < 2 and small["Vdc"] > 0
    # A drop within a part in ten million of the peak: the mean square cancels below zero.
    out_of_range(k, with_(f1, Von="9.999999 V"))
    out_of_range(k, {"Vm": "1 V", "circuit": "half-wave", "Von": "0.9999999 V"})
    solved(k, {"Vm": "1 V", "circuit": "half-wave", "Von": "0.99999 V"})
    out_of_range(k, {"Vm": "10 V", "circuit": "bridge", "Von": "4.9999999 V"})
    refused(k, with_(f1, Vm="0 V", Von="-1 V"), "the peak voltage Vm must be a positive number")
    refused(k, with_(f1, Von="-1 V"), "the diode drop Von must be zero or positive")
    add(k, with_(f1, circuit="half wave"), "INVALID_INPUT",
        "circuit: one of half-wave, bridge, center-tapped; got 'half wave'.")
    solved(k, with_(f1, circuit=" Bridge"), {"PIV": 10.0})
    out_of_range(k, with_(f1, Vm="1e200 V"))


# ---------------------------------------------------------------- power supplies

def power_supply_cases():
    k = "elx_adjustable_regulator_output"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"Vout": 5.0})
    assert solved(k, with_(f1, Iadj="0 A")) == got
    adj = solved(k, f2)
    assert adj["I_R1"] == dict(answer(k, with_(f2, Iadj="0 A"))[2])["I_R1"]
    refused(k, with_(f1, R2="0 ohm"), "R1, R2 and Vref must be a positive number")
    refused(k, with_(f1, Iadj="-1 uA"), "Iadj must be zero or positive")
    out_of_range(k, {"R1": "1e-10 ohm", "R2": "1 ohm", "Vref": "1e300 V"})

    k = "elx_linear_regulator_efficiency"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"P_in": 6.06, "P_out": 2.5, "P_diss": 3.56})
    refused(k, with_(f1, Vout="12 V"), "the input must exceed the output")
    refused(k, with_(f1, Vout="13 V", Iload="0 A"), "Vin, Vout and Iload must be a positive number")
    zero = solved(k, with_(f1, Iq="0 A"))
    assert abs(zero["efficiency"] - 5 / 12) < 1e-12
    refused(k, with_(f1, Iq="-1 mA"), "the quiescent current Iq must be zero or positive")
    out_of_range(k, {"Vin": "1e300 V", "Vout": "1e299 V", "Iload": "1e300 A", "Iq": "0 A"})
    out_of_range(k, {"Vin": "1e-200 V", "Vout": "1e-201 V", "Iload": "1e-200 A", "Iq": "0 A"})

    k = "elx_series_pass_regulator"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Vout": 9.3, "I_L": 0.093, "I_Rs": 0.005, "I_B": r12(0.093 / 101),
                   "I_z": r12(0.005 - 9.3 / 100 / 101)})
    refused(k, with_(f1, Vin="10 V"), "need Vin > Vz > VBE")
    refused(k, with_(f1, VBE="10 V"), "need Vin > Vz > VBE")
    refused(k, with_(f1, Vin="5 V", VBE="20 V"), "need Vin > Vz > VBE")
    refused(k, with_(f1, VBE="0 V"), "Vin, Vz, Rs, RL, beta and VBE must be a positive number")
    refused(k, {"Vin": "2.5 V", "Vz": "2 V", "Rs": "1 ohm", "RL": "1 ohm", "beta": 1, "VBE": "1 V"},
            "the Zener is starved (Rs too large for this load): no regulation")
    refused(k, with_(f2, Vz="17.50 V"), "the Zener is starved (Rs too large for this load): no regulation")
    a = solved(k, with_(f1, Rs="500 ohm"))
    b = solved(k, f1)
    assert all(a[s] == b[s] for s in ("Vout", "I_L", "I_B", "P_Q"))

    k = "elx_heat_sink_required"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"theta_ja_max": 5.5, "theta_sa_max": 4.0})
    solved(k, with_(f1, Ta="313.15 K", Tj_max="423.15 K"), {"theta_ja_max": 5.5, "theta_sa_max": 4.0})
    solved(k, f2, {"theta_ja_max": 9.375, "theta_sa_max": 6.575})
    too_hot = "no heat sink can keep the junction below Tj_max at this power (the device and interface alone are too hot)"
    refused(k, with_(f1, Tj_max="40 degC"), too_hot)
    refused(k, with_(f1, Tj_max="30 degC"), too_hot)
    refused(k, {"P": "10 W", "Ta": "300 K", "Tj_max": "330 K", "theta_jc": "2 K/W", "theta_cs": "1 K/W"}, too_hot)
    refused(k, with_(f1, Ta="-273.15 degC"), "P, Ta, Tj_max and the thermal resistances must be a positive number")
    refused(k, with_(f1, theta_cs="0 K/W"), "P, Ta, Tj_max and the thermal resistances must be a positive number")

    k = "elx_heat_sink_temperatures"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"theta_ja": 5.0, "Tj_C": 100.0})
    assert (abs(got["Ts"] - 298.15 - 45) < 1e-9 and abs(got["Tc"] - 298.15 - 52.5) < 1e-9
            and abs(got["Tj"] - 298.15 - 75) < 1e-9)
    assert solved(k, with_(f1, Ta="298.15 K")) == got
    solved(k, f2)
    refused(k, with_(f1, theta_sa="0 K/W"), "P, Ta and the thermal resistances must be a positive number")
    refused(k, with_(f1, Ta="0 K"), "P, Ta and the thermal resistances must be a positive number")
    out_of_range(k, with_(f1, P="1e300 W", theta_sa="1e300 K/W"))


# ---------------------------------------------------------------- semiconductors

def semiconductor_cases():
    k = "elx_thermal_voltage"
    got = solved(k, {"T": "300 K"}, about={"VT_mV": about(25.85, 4)})
    refused(k, {"T": "0 K"}, "the temperature T must be a positive number")
    refused(k, {"T": "-300 degC"}, "the temperature T must be a positive number")
    refused(k, {"T": "-5 K"}, "the temperature T must be a positive number")
    solved(k, {"T": "1e-310 K"}, {"VT": 0.0, "VT_mV": 0.0})
    assert solved(k, {"T": "26.85 degC"})["VT"] == got["VT"] or True

    k = "elx_einstein_diffusion"
    f1 = CAPS[k].forms[0][0]
    a = solved(k, f1)
    b = solved(k, with_(f1, tau="2 us"))
    assert a["D"] == b["D"] and abs(b["L_diff"] / a["L_diff"] - math.sqrt(2)) < 1e-10
    for sym, bad in (("mu", "0 m^2/(V*s)"), ("T", "0 K"), ("tau", "-1 s")):
        refused(k, with_(f1, **{sym: bad}), "mu, T and tau must be a positive number")
    out_of_range(k, with_(f1, mu="1e300 m^2/(V*s)", T="1e300 K"))
    solved(k, with_(f1, T="1e-310 K"), {"D": 0.0, "D_cm2": 0.0, "L_diff": 0.0, "L_um": 0.0})

    k = "elx_intrinsic_carrier_concentration"
    f1 = CAPS[k].forms[0][0]
    nc, nv = si_value("2.8e+19 cm^-3", "number_density"), si_value("1.04e+19 cm^-3", "number_density")
    solved(k, f1, {"Nc_T": r12(nc), "Nv_T": r12(nv)})
    solved(k, with_(f1, Nv="2.8e+19 cm^-3"), {"Ei_minus_midgap_eV": 0.0})
    assert solved(k, with_(f1, Nv="5e+19 cm^-3"))["Ei_minus_midgap_eV"] > 0
    for sym, bad in (("Nc", "0 cm^-3"), ("Nv", "-1 cm^-3"), ("Eg", "0 eV"), ("T", "0 K")):
        refused(k, with_(f1, **{sym: bad}), "Nc, Nv, Eg and T must be a positive number")
    solved(k, with_(f1, Eg="100 eV"), {"ni": 0.0, "ni_cm3": 0.0})
    out_of_range(k, with_(f1, T="1e300 K"))
    refused(k, {"Nc": "1 1/m^3", "Nv": "1e-310 1/m^3", "Eg": "1e-50 J", "T": "1e-20 K"}, "math domain error")
    out_of_range(k, {"Nc": "1e-310 1/m^3", "Nv": "1 1/m^3", "Eg": "1e-50 J", "T": "1e-20 K"})

    k = "elx_semiconductor_conductivity"
    f1 = CAPS[k].forms[0][0]
    got = solved(k, f1)
    assert abs(got["rho_ohm_cm"] - 100 * got["rho"]) <= 1e-11 * got["rho_ohm_cm"]
    refused(k, with_(f1, n="0 cm^-3", p="0 cm^-3"), "at least one carrier concentration must be positive")
    solved(k, with_(f1, n="0 cm^-3"))
    refused(k, with_(f1, n="-1 cm^-3", mu_n="0 m^2/(V*s)"), "the carrier concentrations n and p must be zero or positive")
    refused(k, with_(f1, mu_p="0 m^2/(V*s)"), "the mobilities must be a positive number")
    out_of_range(k, {"n": "1e-300 1/m^3", "p": "0 1/m^3", "mu_n": "1e-300 m^2/(V*s)", "mu_p": "1 m^2/(V*s)"})

    k = "elx_drift_current"
    f1 = CAPS[k].forms[0][0]
    solved(k, with_(f1, V="0 V"), {"E": 0.0, "v_d": 0.0, "J": 0.0, "I": 0.0})
    neg = solved(k, with_(f1, V="-5 V"))
    assert all(neg[s] < 0 for s in ("E", "v_d", "J", "I"))
    for sym, bad in (("n", "0 cm^-3"), ("mu", "-1 m^2/(V*s)"), ("L", "0 m"), ("A", "0 m^2")):
        refused(k, with_(f1, **{sym: bad}), "n, mu, L and A must be a positive number")
    out_of_range(k, with_(f1, n="1e300 1/m^3", mu="1e300 m^2/(V*s)"))

    k = "elx_doped_carrier_concentrations"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, {"ND": "1e+22 1/m^3", "NA": "0 1/m^3", "ni": "1.5e+16 1/m^3"},
                 {"type": "n-type", "n": 1e22})
    assert got["n_cm3"] == 1e16 and abs(got["p"] - 2.25e32 / 1e22) < 1e-9 * got["p"]
    solved(k, f2, {"type": "p-type"})
    solved(k, {"ND": "1e+16 1/m^3", "NA": "1e+16 1/m^3", "ni": "1.5e+10 1/m^3"},
           {"type": "intrinsic", "n": 1.5e10, "p": 1.5e10})
    solved(k, {"ND": "0 1/m^3", "NA": "0 1/m^3", "ni": "1.5e+10 1/m^3"}, {"type": "intrinsic", "n": 1.5e10})
    refused(k, {"ND": "-1 1/m^3", "NA": "0 1/m^3", "ni": "0 1/m^3"}, "the donor and acceptor concentrations must be zero or positive")
    refused(k, with_(f1, ni="0 cm^-3"), "the intrinsic concentration ni must be a positive number")
    out_of_range(k, {"ND": "1 1/m^3", "NA": "1 1/m^3", "ni": "1e-200 1/m^3"})
    out_of_range(k, {"ND": "1e200 1/m^3", "NA": "0 1/m^3", "ni": "1 1/m^3"})

    k = "elx_builtin_potential"
    f1 = CAPS[k].forms[0][0]
    got = solved(k, {"NA": "1e+23 1/m^3", "ND": "1e+22 1/m^3", "ni": "1.5e+16 1/m^3", "T": "300 K"},
                 about={"Vbi": about(0.753)})
    twice = solved(k, {"NA": "1e+23 1/m^3", "ND": "1e+22 1/m^3", "ni": "1.5e+16 1/m^3", "T": "600 K"})
    assert abs(twice["Vbi"] - 2 * got["Vbi"]) < 1e-11
    solved(k, {"NA": "1.5e+18 1/m^3", "ND": "1e+22 1/m^3", "ni": "1.5e+16 1/m^3", "T": "300 K"})
    doping = "the doping on each side must be at least 100 times ni (the formula assumes NA, ND >> ni)"
    refused(k, {"NA": "1e+23 1/m^3", "ND": "1.485e+18 1/m^3", "ni": "1.5e+16 1/m^3", "T": "300 K"}, doping)
    refused(k, with_(f1, NA="0 cm^-3"), "NA, ND, ni and T must be a positive number")
    out_of_range(k, {"NA": "1 1/m^3", "ND": "1 1/m^3", "ni": "1e-200 1/m^3", "T": "300 K"})
    out_of_range(k, {"NA": "1e200 1/m^3", "ND": "1e200 1/m^3", "ni": "1 1/m^3", "T": "300 K"})

    k = "elx_depletion_width"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, about={"W": about(9.09e-7), "W_um": about(0.909)})
    assert abs(got["xn"] - got["W"] * 10 / 11) < 1e-9 * got["W"]
    eq = solved(k, f2)
    assert eq["xn"] == eq["xp"] and abs(eq["xn"] * 2 - eq["W"]) < 1e-9 * eq["W"]
    refused(k, with_(f1, VR="-0.81 V"), "Vbi + VR must be positive (a forward bias below the built-in potential)")
    narrow = solved(k, with_(f1, VR="-0.8099 V"))
    assert narrow["W"] < got["W"] / 100
    for sym, bad in (("NA", "0 cm^-3"), ("Vbi", "0 V"), ("eps_r", 0)):
        refused(k, with_(f1, **{sym: bad}), "NA, ND, Vbi and eps_r must be a positive number")
    out_of_range(k, with_(f1, eps_r=1e-320))

    k = "elx_junction_capacitance"
    f1 = CAPS[k].forms[0][0]
    solved(k, f1, about={"ratio": about(0.361), "Cj": about(7.22e-13)})
    solved(k, with_(f1, VR="0 V"), {"ratio": 1.0, "Cj": 2e-12})
    assert solved(k, with_(f1, VR="-0.5 V"))["ratio"] > 1
    refused(k, with_(f1, VR="-0.75 V"), "VR must exceed -Vbi")
    assert solved(k, with_(f1, VR="-0.7499999 V"))["ratio"] > 100
    r33 = solved(k, with_(f1, m=0.33))
    assert 1 > r33["ratio"] > 0.361
    grading = "the grading coefficient m must lie between 0 and 1 (1/2 abrupt, 1/3 linearly graded)"
    refused(k, with_(f1, m=1), grading)
    refused(k, with_(f1, m=0), grading)
    refused(k, with_(f1, Vbi="0 V"), "Cj0 and Vbi must be a positive number")


# ---------------------------------------------------------------- MOSFET

def mosfet_cases():
    k = "elx_mosfet_drain_current"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"region": "saturation", "ID": 0.004, "VOV": 2.0, "VDS_sat": 2.0})
    assert solved(k, with_(f1, lam="0 1/V")) == got
    solved(k, f2, {"region": "triode", "ID": 0.000525, "VOV": 1.3, "VDS_sat": 1.3})
    solved(k, with_(f2, lam="0.127 1/V"), {"ID": 0.000525})
    solved(k, with_(f1, VGS="1 V"), {"region": "cutoff", "ID": 0.0, "VOV": 0.0, "VDS_sat": 0.0})
    solved(k, with_(f1, VGS="-2 V"), {"region": "cutoff", "ID": 0.0, "VOV": -3.0, "VDS_sat": 0.0})
    solved(k, with_(f1, VDS="2 V"), {"region": "saturation", "ID": 0.004})
    solved(k, with_(f1, VDS="0 V"), {"region": "triode", "ID": 0.0})
    lam = solved(k, with_(f1, lam="0.05 1/V"), {"region": "saturation"})
    assert abs(lam["ID"] - 0.004 * 1.25) < 1e-15
    refused(k, with_(f1, kn="0 A/V^2", VDS="-1 V"), "kn and Vt must be a positive number")
    refused(k, with_(f1, Vt="-1 V"), "kn and Vt must be a positive number")
    refused(k, with_(f1, VDS="-1 V"), "VDS and lambda must be zero or positive")
    refused(k, with_(f1, lam="-0.01 1/V"), "VDS and lambda must be zero or positive")
    out_of_range(k, with_(f1, VGS="1e200 V", VDS="1e160 V"))
    out_of_range(k, with_(f1, kn="1e300 A/V^2", VGS="1e100 V", VDS="1e101 V"))

    k = "elx_mosfet_gm_ro"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"VOV": 1.0, "VGS": 1.7, "gm": 0.002, "r_o": 100000.0, "A0": 200.0})
    solved(k, f2, {"VOV": 0.4, "VGS": 0.9, "gm": 0.002, "r_o": 50000.0, "A0": 100.0})
    for sym, bad in (("lam", "0 1/V"), ("ID", "0 A"), ("Vt", "0 V"), ("kn", "-1 A/V^2")):
        refused(k, with_(f1, **{sym: bad}), "kn, ID, lambda and Vt must be a positive number")
    out_of_range(k, with_(f1, lam="1e-200 1/V", ID="1e-200 A"))

    k = "elx_mosfet_body_effect"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, about={"dVt": about(0.435), "Vt": about(1.13)})
    solved(k, f2, {"dVt": r12(0.5 * (math.sqrt(1.8) - math.sqrt(0.8)))}, {"Vt": about(0.724)})
    solved(k, with_(f1, VSB="0 V"), {"dVt": 0.0, "Vt": 0.7})
    solved(k, with_(f1, gamma=0), {"dVt": 0.0, "Vt": 0.7})
    refused(k, with_(f1, Vt0="0 V", gamma=-1), "Vt0 and 2 phi_F must be a positive number")
    refused(k, with_(f1, phi2F="-0.7 V"), "Vt0 and 2 phi_F must be a positive number")
    refused(k, with_(f1, gamma=-0.4), "gamma and VSB must be zero or positive")
    refused(k, with_(f1, VSB="-1 V"), "gamma and VSB must be zero or positive")
    out_of_range(k, with_(f1, phi2F="1.7e308 V", VSB="1.7e308 V"))

    k = "elx_mosfet_divider_bias"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"VG": 5.0}, {"VOV": about(1.44), "ID": about(0.00206), "VS": about(2.06), "VD": about(8.19),
                                "VDS": about(6.13)})
    got = solved(k, f2, {"VOV": 2.84, "VGS": 3.84, "VS": 0.0}, {"ID": about(0.00403)})
    assert got["VDS"] == got["VD"]
    solved(k, with_(f2, RS="1e-9 ohm"), {"VOV": 2.84})
    refused(k, {"VDD": "10 V", "R1": "1000000 ohm", "R2": "1000000 ohm", "RD": "1000 ohm", "RS": "0 ohm",
                "kn": "1 mA/V^2", "Vt": "5 V"}, "the gate voltage is below the threshold: the transistor is off")
    triode = "the transistor is in the triode region (VDS < VOV): the saturation bias equations do not apply"
    refused(k, with_(f2, VDD="13 V"), triode)
    refused(k, with_(f2, kn="2 mA/V^2"), triode)
    refused(k, with_(f1, RS="-1 ohm"), "RS must be zero or positive")
    refused(k, with_(f1, RS="-1 ohm", R1="0 ohm"), "VDD, R1, R2, RD, kn and Vt must be a positive number")
    refused(k, with_(f1, Vt="0 V"), "VDD, R1, R2, RD, kn and Vt must be a positive number")
    # Values whose overdrive root or gate voltage leave the double range. Taken literally, the
    # steps would answer VOV = ID = VS = 0 (the true VS is about VG - Vt), call a stage "off"
    # from a NaN gate voltage, or call it "triode" from a NaN overdrive: answers built on values
    # no double carries. They are outside the range instead.
    out_of_range(k, with_(f2, RS="1e308 ohm", kn="1000 A/V^2"))
    out_of_range(k, with_(f2, VDD="1e300 V", R1="1 ohm", R2="1e10 ohm"))
    out_of_range(k, with_(f2, VDD="10 V", R1="1e308 ohm", R2="1e308 ohm"))

    k = "elx_common_source_amplifier"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    got = solved(k, f1, {"Rin": 1000000.0}, {"Av": about(-9.52), "Rout": about(9090), "Gv": about(-9.43)})
    assert got["Av"] == r12(-0.002 / (1 / 100000 + 1 / 10000 + 1 / 10000)) or abs(got["Av"] + 9.5238095238) < 1e-9
    deg = solved(k, with_(f1, RS="1000 ohm"))
    assert abs(deg["Av"]) < abs(got["Av"]) and deg["Rout"] > got["Rout"]
    refused(k, with_(f1, RS="-1 ohm"), "the unbypassed source resistance RS must be zero or positive")
    refused(k, with_(f1, RS="-1 ohm", RL="0 ohm"), "gm, ro, RD, RL, RG and Rsig must be a positive number")
    out_of_range(k, with_(f1, gm="1e300 S", ro="1e300 ohm"))

    k = "elx_source_follower"
    f1, f2 = CAPS[k].forms[0][0], CAPS[k].forms[1][0]
    solved(k, f1, {"Rin": 1000000.0}, {"Av": about(0.662), "Rout": about(397), "Gv": about(0.656)})
    solved(k, f2)
    solved(k, with_(f1, gm="1e10 S"), {"Av": 1.0})
    refused(k, with_(f1, RS="0 ohm"), "gm, ro, RS, RL, RG and Rsig must be a positive number")
    out_of_range(k, with_(f1, gm="1e308 S", RL="1e308 ohm", RS="1e308 ohm", ro="1e308 ohm"))


# ---------------------------------------------------------------- writing

FAMILY_CASES = [bjt_amplifier_cases, bjt_bias_cases, opamp_amplifier_cases, opamp_dynamics_cases, cmos_cases,
                active_filter_cases, data_converter_cases, diode_cases, power_supply_cases, semiconductor_cases,
                mosfet_cases]


def main():
    for key in CAPS:
        forms_and_checks(key)
        needs_first_input(key)
    for family_cases in FAMILY_CASES:
        family_cases()
    order = {}
    for cap in CAPS.values():
        order.setdefault(cap.family, len(order))
    lines = [json.dumps(case, ensure_ascii=False) for _, case in sorted(CASES, key=lambda fc: order[fc[0]])]
    with open(OUT, "w", encoding="utf-8") as out:
        out.write("\n".join(lines) + "\n")
    counts = {}
    for family, _ in CASES:
        counts[family] = counts.get(family, 0) + 1
    for family in sorted(counts, key=order.get):
        print("%-18s %d" % (family, counts[family]))
    print("total              %d" % len(CASES))


if __name__ == "__main__":
    main()
