#!/usr/bin/env python3
"""Writes compute_eval/diodes.jsonl: compute requests for the diode capabilities with the
outcome, message and output values each must answer.

The SOLVED requests are every documented worked form of the pack and every one of its checks
(a check that ends in an input error by design is answered with that error); the others are
refused inputs, whose messages carry the capability's name first, and runs whose values double
arithmetic cannot carry, answered as out of range. Expected outputs come from the reference
bodies of gen_diodes.py (same order of operations as the C++ bodies) on the SI values that the
stated quantities denote.

Run: python3 gen_diodes_compute_eval.py > compute_eval/diodes.jsonl
"""
import gen_diodes
from reference import case_lines, change, request

# Each changes the capability's first worked form.
CHANGED = [
    # Edge cases, end to end.
    change("elx_shockley_diode_current", VD="0 V"),
    change("elx_shockley_diode_current", VD="18 V"),
    change("elx_shockley_diode_current", VD="18.1 V"),
    change("elx_shockley_diode_current", Is="0 A"),
    change("elx_shockley_diode_current", n=0),
    change("elx_shockley_diode_current", T="0 K"),
    change("elx_shockley_diode_current", Is="1e300 A", VD="18 V"),
    change("elx_diode_voltage", ID="0 A"),
    change("elx_diode_voltage", ID="-1e-14 A"),
    change("elx_diode_voltage", ID="-2e-14 A"),
    change("elx_diode_voltage", ID="-9.999999e-15 A"),
    change("elx_diode_voltage", T="-1 K"),
    change("elx_diode_voltage", ID="1e300 A", Is="1e-300 A"),
    change("elx_diode_operating_point", VS="1 mV"),
    change("elx_diode_operating_point", R="1 mohm"),
    change("elx_diode_operating_point", VS="0 V"),
    change("elx_diode_operating_point", Is="-1e-14 A"),
    change("elx_diode_operating_point", R="1e-200 ohm", Is="1e-200 A"),
    change("elx_led_series_resistor", n="1"),
    change("elx_led_series_resistor", n="2", Vs="4 V"),
    change("elx_led_series_resistor", If="0 A"),
    change("elx_led_series_resistor", n="0"),
    change("elx_led_series_resistor", n="51"),
    change("elx_led_series_resistor", Vs="1e300 V", If="1e-300 A"),
    change("elx_zener_regulator", rz="0 ohm"),
    change("elx_zener_regulator", Rs="1000 ohm"),
    change("elx_zener_regulator", Vin="12 V", Rs="1 kohm", Vz="9 V", RL="1 kohm"),
    change("elx_zener_regulator", rz="-1 ohm"),
    change("elx_zener_regulator", Vin="0 V", rz="-1 ohm"),
    change("elx_zener_regulator", Vz="1e-300 V", rz="1e-310 ohm"),
    change("elx_zener_series_resistor_design", Iz_min="0 A"),
    change("elx_zener_series_resistor_design", IL_max="0 A"),
    change("elx_zener_series_resistor_design", Vin_max="12 V", IL_min="50 mA"),
    change("elx_zener_series_resistor_design", Vin_max="11 V"),
    change("elx_zener_series_resistor_design", IL_min="60 mA"),
    change("elx_zener_series_resistor_design", Vz="12 V", Vin_max="11 V"),
    change("elx_zener_series_resistor_design", IL_min="-1 mA"),
    change("elx_zener_series_resistor_design", Vin_max="1e300 V"),
    change("elx_capacitor_filter_ripple", circuit="half-wave"),
    change("elx_capacitor_filter_ripple", circuit=" FULL-WAVE "),
    change("elx_capacitor_filter_ripple", circuit="bridge"),
    change("elx_capacitor_filter_ripple", circuit="full wave"),
    change("elx_capacitor_filter_ripple", f="1 Hz", C="0.001 F"),
    change("elx_capacitor_filter_ripple", Vp="0 V"),
    change("elx_capacitor_filter_ripple", Vp="1e300 V", f="1e300 Hz", RL="1e10 ohm", C="1 F"),
    change("elx_rectifier_averages", circuit="bridge"),
    change("elx_rectifier_averages", circuit="center-tapped"),
    change("elx_rectifier_averages", circuit="half wave"),
    change("elx_rectifier_averages", circuit="Half-Wave"),
    change("elx_rectifier_averages", Vm="1.4 V", Von="0.7 V", circuit="bridge"),
    change("elx_rectifier_averages", Vm="1.4 V", Von="0.7 V", circuit="center-tapped"),
    change("elx_rectifier_averages", Von="10 V"),
    change("elx_rectifier_averages", Von="9.999 V"),
    # On either side of where the mean square cancels below zero: computed, then out of range
    # (not "math domain error").
    change("elx_rectifier_averages", Von="9.9999955 V"),
    change("elx_rectifier_averages", Von="9.999996 V"),
    change("elx_rectifier_averages", Vm="1 V", Von="0.9999999 V"),
    change("elx_rectifier_averages", Von="9.999999999999998 V"),
    change("elx_rectifier_averages", Vm="0 V", Von="-1 V"),
    change("elx_rectifier_averages", Von="-0.5 V"),
    change("elx_rectifier_averages", Vm="1e200 V"),
    change("elx_rectifier_averages", Vm="1e-170 V", circuit="bridge"),
]

# Requests the engine answers before any body runs.
LITERAL = [
    request("elx_diode_operating_point", {"R": "1000 ohm", "Is": "1e-14 A", "n": 1, "T": "300 K"}, "NEEDS_INPUT",
            "elx_diode_operating_point needs VS (source voltage). Example: "
            "solve('elx_diode_operating_point', VS='5 V', R='1000 ohm', Is='1e-14 A', n=1, T='300 K')."),
]


def main():
    print("\n".join(case_lines(("diodes.json",), gen_diodes.BODIES, CHANGED + LITERAL)))


if __name__ == "__main__":
    main()
