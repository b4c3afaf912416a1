#!/usr/bin/env python3
"""Writes bjt_bias_bodies.txt and compute_eval/bjt_bias.jsonl: the BJT bias, small-signal,
current-relation and cascode bodies on chosen inputs, and compute requests for them.

The reference bodies keep the C++ bodies' order of operations, so each expected text is
the repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("..."), ZeroDivision or Overflow). The compute requests are every documented worked
form of data/pack/bjt_bias.json and each of its checks, refused inputs, and inputs beyond
the double range, which are answered with the range message.

Run: python3 gen_bjt_bias.py
"""
from reference import (case_lines, change, div, finish, in_range, listed_line, parallel_combination, request, require,
                       require_non_negative, require_positive, write_lines)


def require_positive_beta(beta):
    require_positive("beta", (beta,))


def require_active_region(VCE):
    # A VCE driven to -inf (or NaN) by a current beyond doubles fails the test like any other.
    require(0.2 <= VCE,
            "the transistor is saturated (VCE below 0.2 V): the active-region bias equations do not apply")


def elx_bjt_fixed_bias(VCC, RB, RC, beta, VBE):
    require_positive("VCC, RB, RC and VBE", (VCC, RB, RC, VBE))
    require_positive_beta(beta)
    require(VBE < VCC, "VCC must exceed VBE")
    IB = div(VCC - VBE, RB)
    IC = beta * IB
    VCE = VCC - IC * RC
    require_active_region(VCE)
    IE = IB + IC
    return finish({"IB": IB, "IC": IC, "IE": IE, "VCE": VCE})


def elx_bjt_emitter_bias(VCC, VEE, RB, RC, RE, beta, VBE):
    require_positive("VCC, VEE, RB, RC, RE and VBE", (VCC, VEE, RB, RC, RE, VBE))
    require_positive_beta(beta)
    require(VBE < VEE, "VEE must exceed VBE")
    d = VEE - VBE
    b = beta + 1.0
    q = div(RB, b)
    s = in_range(RE + q)
    IE = div(d, s)
    IB = div(IE, beta + 1.0)
    IC = beta * IB
    VB = (-IB) * RB
    VE = VB - VBE
    VC = VCC - IC * RC
    VCE = VC - VE
    require_active_region(VCE)
    return finish({"IB": IB, "IC": IC, "IE": IE, "VB": VB, "VE": VE, "VC": VC, "VCE": VC - VE})


def elx_bjt_voltage_divider_bias(VCC, R1, R2, RC, RE, beta, VBE):
    require_positive("VCC, R1, R2, RC, RE and VBE", (VCC, R1, R2, RC, RE, VBE))
    require_positive_beta(beta)
    VTH = in_range(div(VCC * R2, in_range(R1 + R2)))
    RTH = div(R1 * R2, R1 + R2)
    require(VBE < VTH, "the divider voltage is below VBE: the transistor is cut off")
    d = VTH - VBE
    b = beta + 1.0
    p = b * RE
    s = in_range(RTH + p)
    IB = div(d, s)
    IC = beta * IB
    IE = (beta + 1.0) * IB
    VE = IE * RE
    VC = VCC - IC * RC
    VCE = VC - VE
    require_active_region(VCE)
    VB = VE + VBE
    return finish({"VTH": VTH, "RTH": RTH, "IB": IB, "IC": IC, "IE": IE, "VB": VB, "VE": VE, "VC": VC,
                   "VCE": VC - VE})


def elx_bjt_collector_feedback_bias(VCC, RC, RF, beta, VBE, RE=0.0):
    require_positive("VCC, RC, RF and VBE", (VCC, RC, RF, VBE))
    require_non_negative("RE", (RE,))
    require_positive_beta(beta)
    require(VBE < VCC, "VCC must exceed VBE")
    d = VCC - VBE
    b = beta + 1.0
    s = RC + RE
    p = b * s
    t = in_range(RF + p)
    IB = div(d, t)
    IE = (beta + 1.0) * IB
    VC = VCC - IE * RC
    VE = IE * RE
    VCE = VC - VE
    require_active_region(VCE)
    IC = beta * IB
    return finish({"IB": IB, "IC": IC, "IE": IE, "VC": VC, "VCE": VC - VE})


def elx_bjt_small_signal_parameters(IC, beta, VT, VA):
    require_positive("IC, beta, VT and VA", (IC, beta, VT, VA))
    gm = div(IC, VT)
    r_pi = div(beta, gm)
    r_e = div(VT * beta, in_range((beta + 1.0) * IC))
    r_o = div(VA, IC)
    A0 = div(VA, VT)
    return finish({"gm": gm, "r_pi": r_pi, "r_e": r_e, "r_o": r_o, "A0": A0})


def elx_bjt_current_relations(IB, beta):
    require_positive("the base current IB", (IB,))
    require_positive_beta(beta)
    IC = beta * IB
    IE = (beta + 1.0) * IB
    alpha = div(beta, beta + 1.0)
    return finish({"IC": IC, "IE": IE, "alpha": alpha})


def elx_bjt_cascode(IC, beta, VT, VA, RL):
    require_positive("IC, beta, VT, VA and RL", (IC, beta, VT, VA, RL))
    gm = div(IC, VT)
    r_pi = div(beta, gm)
    r_o = div(VA, IC)
    Rout = r_o + (1.0 + gm * r_o) * parallel_combination((r_o, r_pi))
    numerator = gm * (gm + div(1.0, r_o))
    denominator = (gm + div(2.0, r_o)) + div(1.0, r_pi)
    Gm = div(numerator, denominator)
    Av = (-Gm) * parallel_combination((Rout, RL))
    return finish({"gm": gm, "r_o": r_o, "Rout": Rout, "Gm": Gm, "Av": Av})


BODIES = {f.__name__: f for f in (
    elx_bjt_fixed_bias, elx_bjt_emitter_bias, elx_bjt_voltage_divider_bias, elx_bjt_collector_feedback_bias,
    elx_bjt_small_signal_parameters, elx_bjt_current_relations, elx_bjt_cascode)}

NAN, INF = float("nan"), float("inf")
FIXED_1 = [12.0, 470000.0, 2200.0, 100.0, 0.7]
EMITTER_1 = [10.0, 10.0, 10000.0, 4700.0, 10000.0, 100.0, 0.7]
DIVIDER_1 = [12.0, 47000.0, 10000.0, 2200.0, 470.0, 150.0, 0.7]
FEEDBACK_1 = [10.0, 4700.0, 250000.0, 90.0, 0.7, 0.0]
SMALL_1 = [0.001, 100.0, 0.025, 100.0]
CASCODE_1 = [0.001, 100.0, 0.025, 100.0, 1e6]


def with_(base, index, value):
    out = list(base)
    out[index] = value
    return out


CASES = [
    "# fixed bias: both worked examples, the saturated fifth question, the inclusive boundary",
    ("elx_bjt_fixed_bias", FIXED_1),
    ("elx_bjt_fixed_bias", [9.0, 820000.0, 2200.0, 200.0, 0.65]),
    ("elx_bjt_fixed_bias", [12.0, 100000.0, 4700.0, 100.0, 0.7]),
    ("elx_bjt_fixed_bias", [0.4, 1.0, 1.0, 1.0, 0.2]),
    ("elx_bjt_fixed_bias", [0.4, 1.0, 1.001, 1.0, 0.2]),
    "# the drive guard is strict; the first failing check alone is reported",
    ("elx_bjt_fixed_bias", with_(FIXED_1, 4, 12.0)),
    ("elx_bjt_fixed_bias", with_(FIXED_1, 4, 13.0)),
    ("elx_bjt_fixed_bias", with_(FIXED_1, 4, 0.0)),
    ("elx_bjt_fixed_bias", with_(FIXED_1, 4, -0.7)),
    ("elx_bjt_fixed_bias", with_(FIXED_1, 1, INF)),
    ("elx_bjt_fixed_bias", with_(FIXED_1, 2, NAN)),
    ("elx_bjt_fixed_bias", with_(FIXED_1, 0, True)),
    ("elx_bjt_fixed_bias", with_(FIXED_1, 3, 0.0)),
    ("elx_bjt_fixed_bias", with_(FIXED_1, 3, True)),
    ("elx_bjt_fixed_bias", [0.0, 470000.0, 2200.0, 0.0, 0.7]),
    "# IB beyond the double range drives VCE to -inf: saturated",
    ("elx_bjt_fixed_bias", [1.0, 1e-310, 1e-300, 1e-300, 0.5]),
    "# emitter bias",
    ("elx_bjt_emitter_bias", EMITTER_1),
    ("elx_bjt_emitter_bias", [12.0, 9.0, 47000.0, 5600.0, 8200.0, 200.0, 0.65]),
    ("elx_bjt_emitter_bias", with_(EMITTER_1, 6, 10.0)),
    ("elx_bjt_emitter_bias", with_(EMITTER_1, 4, -1.0)),
    ("elx_bjt_emitter_bias", with_(EMITTER_1, 5, 0.0)),
    ("elx_bjt_emitter_bias", with_(EMITTER_1, 3, 100000.0)),
    "# RE + RB/(beta + 1) overflows (IE would be a false 0 A); IE overflows (VCE = inf - inf fails the test)",
    ("elx_bjt_emitter_bias", [10.0, 10.0, 1e308, 4700.0, 1.5e308, 1.0, 0.7]),
    ("elx_bjt_emitter_bias", [10.0, 10.0, 1e-310, 1.0, 1e-310, 1.0, 0.7]),
    "# voltage-divider bias",
    ("elx_bjt_voltage_divider_bias", DIVIDER_1),
    ("elx_bjt_voltage_divider_bias", [15.0, 33000.0, 6800.0, 3300.0, 1000.0, 100.0, 0.7]),
    ("elx_bjt_voltage_divider_bias", with_(DIVIDER_1, 6, 2.2)),
    ("elx_bjt_voltage_divider_bias", [2.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0]),
    ("elx_bjt_voltage_divider_bias", with_(DIVIDER_1, 3, 10000.0)),
    ("elx_bjt_voltage_divider_bias", with_(DIVIDER_1, 4, 0.0)),
    ("elx_bjt_voltage_divider_bias", with_(DIVIDER_1, 5, -150.0)),
    "# R1 + R2 overflows (VTH would be a false 0 V or NaN); (beta + 1) RE overflows (IB a false 0 A)",
    ("elx_bjt_voltage_divider_bias", [0.5, 1.5e308, 1e308, 2200.0, 470.0, 150.0, 0.1]),
    ("elx_bjt_voltage_divider_bias", [10.0, 1.5e308, 1e308, 2200.0, 470.0, 150.0, 0.7]),
    ("elx_bjt_voltage_divider_bias", [12.0, 47000.0, 10000.0, 2200.0, 1e10, 1e300, 0.7]),
    "# R1 R2 overflows: RTH does not enter the cut-off test, which VTH alone decides",
    ("elx_bjt_voltage_divider_bias", [12.0, 4.7e304, 10000.0, 2200.0, 470.0, 150.0, 0.7]),
    "# collector-feedback bias",
    ("elx_bjt_collector_feedback_bias", FEEDBACK_1),
    ("elx_bjt_collector_feedback_bias", [12.0, 3300.0, 330000.0, 120.0, 0.7, 470.0]),
    ("elx_bjt_collector_feedback_bias", with_(FEEDBACK_1, 4, 10.0)),
    ("elx_bjt_collector_feedback_bias", [10.0, 4700.0, 250000.0, 0.0, 0.7, -1.0]),
    ("elx_bjt_collector_feedback_bias", with_(FEEDBACK_1, 3, 0.0)),
    ("elx_bjt_collector_feedback_bias", with_(FEEDBACK_1, 5, INF)),
    ("elx_bjt_collector_feedback_bias", [10.0, 1000.0, 1e-3, 1e6, 0.1, 0.0]),
    "# RF + (beta + 1)(RC + RE) overflows: IB would be a false 0 A and VC = VCC",
    ("elx_bjt_collector_feedback_bias", [10.0, 1e308, 250000.0, 90.0, 0.7, 1e308]),
    ("elx_bjt_collector_feedback_bias", [10.0, 1e300, 250000.0, 1e10, 0.7, 0.0]),
    "# small-signal parameters",
    ("elx_bjt_small_signal_parameters", SMALL_1),
    ("elx_bjt_small_signal_parameters", [0.0025, 150.0, 0.026, 75.0]),
    ("elx_bjt_small_signal_parameters", with_(SMALL_1, 0, 0.0)),
    ("elx_bjt_small_signal_parameters", with_(SMALL_1, 1, -100.0)),
    ("elx_bjt_small_signal_parameters", with_(SMALL_1, 2, NAN)),
    ("elx_bjt_small_signal_parameters", with_(SMALL_1, 3, INF)),
    ("elx_bjt_small_signal_parameters", [1e-300, 100.0, 1e300, 100.0]),
    "# (beta + 1) IC overflows: r_e would be a false 0 ohm",
    ("elx_bjt_small_signal_parameters", [1e10, 1e300, 0.025, 100.0]),
    "# current relations",
    ("elx_bjt_current_relations", [2e-05, 100.0]),
    ("elx_bjt_current_relations", [5e-05, 150.0]),
    ("elx_bjt_current_relations", [0.0, 0.0]),
    ("elx_bjt_current_relations", [2e-05, 0.0]),
    ("elx_bjt_current_relations", [2e-05, True]),
    ("elx_bjt_current_relations", [1e300, 1e10]),
    "# cascode",
    ("elx_bjt_cascode", CASCODE_1),
    ("elx_bjt_cascode", [0.0001, 200.0, 0.026, 50.0, 1e7]),
    ("elx_bjt_cascode", with_(CASCODE_1, 4, 0.0)),
    ("elx_bjt_cascode", with_(CASCODE_1, 1, NAN)),
    ("elx_bjt_cascode", [1e-300, 100.0, 1e300, 100.0, 1e6]),
]


# Requests refused, each a change of the capability's first worked form.
REFUSED = [
    change("elx_bjt_fixed_bias", VCC="0 V", beta=0.0),
    change("elx_bjt_fixed_bias", beta=0.0),
    change("elx_bjt_fixed_bias", VBE="12 V"),
    change("elx_bjt_fixed_bias", VCC="0.4 V", RB="1 ohm", RC="1.001 ohm", beta=1.0, VBE="0.2 V"),
    change("elx_bjt_fixed_bias", RB="1e-310 ohm"),
    change("elx_bjt_emitter_bias", VBE="10 V"),
    change("elx_bjt_emitter_bias", RC="100000 ohm"),
    change("elx_bjt_emitter_bias", RB="1e308 ohm", RE="1.5e308 ohm", beta=1.0),
    change("elx_bjt_voltage_divider_bias", VBE="2.2 V"),
    change("elx_bjt_voltage_divider_bias", RE="0 ohm"),
    change("elx_bjt_voltage_divider_bias", VCC="0.5 V", R1="1.5e308 ohm", R2="1e308 ohm", VBE="0.1 V"),
    change("elx_bjt_voltage_divider_bias", RE="1e10 ohm", beta=1e300),
    change("elx_bjt_collector_feedback_bias", RE="-1 ohm", beta=0.0),
    change("elx_bjt_collector_feedback_bias", VBE="10 V"),
    change("elx_bjt_collector_feedback_bias", RC="1e308 ohm", RE="1e308 ohm"),
    change("elx_bjt_small_signal_parameters", VA="0 V"),
    change("elx_bjt_small_signal_parameters", IC="1e10 A", beta=1e300),
    change("elx_bjt_small_signal_parameters", IC="1e-300 A", VT="1e300 V"),
    change("elx_bjt_current_relations", IB="0 A", beta=0.0),
    change("elx_bjt_current_relations", beta=0.0),
    change("elx_bjt_current_relations", IB="1e300 A", beta=1e10),
    change("elx_bjt_cascode", RL="0 ohm"),
    change("elx_bjt_cascode", IC="1e-300 A", VT="1e300 V"),
]

# Edge cases as requests: RE stated as 0 ohm (its default), the inclusive active-region boundary.
EXTRA = [
    request("elx_bjt_collector_feedback_bias", {"VCC": "10 V", "RC": "4700 ohm", "RF": "250000 ohm", "beta": 90.0,
                                                "VBE": "0.7 V", "RE": "0 ohm"}),
    request("elx_bjt_fixed_bias", {"VCC": "0.4 V", "RB": "1 ohm", "RC": "1 ohm", "beta": 1.0, "VBE": "0.2 V"}),
    # The fifth stored question: saturated.
    request("elx_bjt_fixed_bias", {"VCC": "12 V", "RB": "100 kohm", "RC": "4.7 kohm", "beta": 100.0,
                                   "VBE": "0.7 V"}),
]


def main():
    lines = ["# Generated by gen_bjt_bias.py; body args -> repr of the outputs, or the error."]
    lines += [case if isinstance(case, str) else listed_line(case[0], BODIES[case[0]], case[1]) for case in CASES]
    write_lines("bjt_bias_bodies.txt", lines)
    write_lines("compute_eval/bjt_bias.jsonl", case_lines(("bjt_bias.json",), BODIES, REFUSED + EXTRA))


if __name__ == "__main__":
    main()
