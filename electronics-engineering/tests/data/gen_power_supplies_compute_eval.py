#!/usr/bin/env python3
"""Writes compute_eval/power_supplies.jsonl: compute requests for the regulator and heat-sink
capabilities with the outcome, message and output values each must answer: every documented
worked form and each of its checks, refused inputs and runs out of range, with expected
outputs from the reference bodies of gen_power_supplies.py.

Run: python3 gen_power_supplies_compute_eval.py > compute_eval/power_supplies.jsonl
"""
import gen_power_supplies
from reference import case_lines, change

# Each changes the capability's first worked form.
CHANGED = [
    change("elx_adjustable_regulator_output", Iadj="0 A"),
    change("elx_adjustable_regulator_output", R2="0 ohm"),
    change("elx_adjustable_regulator_output", Iadj="-1 uA"),
    change("elx_adjustable_regulator_output", R1="1e-300 ohm", R2="1e300 ohm"),
    change("elx_linear_regulator_efficiency", Iq="0 A"),
    change("elx_linear_regulator_efficiency", Vout="12 V"),
    change("elx_linear_regulator_efficiency", Vout="13 V", Iload="0 A"),
    change("elx_linear_regulator_efficiency", Iq="-1 mA"),
    # An input power that underflows to 0, and both powers beyond the double range (NaN
    # efficiencies): out of range, not SOLVED.
    change("elx_linear_regulator_efficiency", Vin="1e-200 V", Vout="5e-201 V", Iload="1e-200 A", Iq="0 A"),
    change("elx_linear_regulator_efficiency", Vin="1e300 V", Vout="5e299 V", Iload="1e10 A", Iq="0 A"),
    change("elx_series_pass_regulator", Rs="2000 ohm"),
    change("elx_series_pass_regulator", Vin="10 V"),
    change("elx_series_pass_regulator", VBE="10 V"),
    change("elx_series_pass_regulator", Vin="9 V", VBE="20 V"),
    change("elx_series_pass_regulator", VBE="0 V"),
    change("elx_series_pass_regulator", Vin="3 V", Vz="2 V", Rs="2 ohm", RL="1 ohm", beta=1, VBE="1 V"),
    change("elx_series_pass_regulator", Rs="1e-310 ohm"),
    change("elx_heat_sink_required", Ta="313.15 K", Tj_max="423.15 K"),
    change("elx_heat_sink_required", Tj_max="40 degC"),
    change("elx_heat_sink_required", P="10 W", Ta="300 K", Tj_max="330 K", theta_jc="2 K/W", theta_cs="1 K/W"),
    change("elx_heat_sink_required", Ta="-273.15 degC"),
    change("elx_heat_sink_required", theta_jc="0 K/W"),
    change("elx_heat_sink_required", P="1e-310 W"),
    change("elx_heat_sink_temperatures", Ta="298.15 K"),
    change("elx_heat_sink_temperatures", theta_sa="0 K/W"),
    change("elx_heat_sink_temperatures", Ta="0 K"),
    change("elx_heat_sink_temperatures", P="1e300 W", theta_jc="1e10 K/W"),
]

def main():
    print("\n".join(case_lines(("power_supplies.json",), gen_power_supplies.BODIES, CHANGED)))


if __name__ == "__main__":
    main()
