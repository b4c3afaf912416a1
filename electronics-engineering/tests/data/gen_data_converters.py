#!/usr/bin/env python3
"""Writes data_converters_bodies.txt and compute_eval/data_converters.jsonl for the ADC, noise,
sampling and DAC bodies.

The reference bodies keep the C++ bodies' order of operations and literal kinds: the Int 2 of
2 ** n keeps codes exact, the Float 2.0 of 2.0 ** n makes a Float power. Each expected text is
the repr of the finished outputs (Ints, the bit Str and the trial List included) or the error's
debug text. The compute-eval cases run every documented form and check of the pack, and the
extra requests below, through the engine.

Run: python3 gen_data_converters.py
"""
import math

from reference import (TWO_PI, call_table, case_lines, change, finish, in_range, require, require_finite,
                       require_positive, write_lines)


def require_whole_number(n, low, high, message):
    require(isinstance(n, int) and low <= n and n <= high, message)


def binary_digits(code, n):
    s = ""
    k = n - 1
    while 0 <= k:
        s += "1" if (code // (2 ** k)) % 2 == 1 else "0"
        k = k - 1
    return s


def require_code_in_range(code, n):
    require(isinstance(code, int) and 0 <= code and code <= (2 ** n) - 1,
            "the code must be a whole number from 0 to 2^n - 1")


def full_scale_snr(n):
    return 20.0 * math.log10((2.0 ** n) * math.sqrt(1.5))


def effective_bits(snr):
    return (snr - 1.76) / 6.02


R16 = "the resolution must be a whole number of bits from 1 to 16"
R32 = "the resolution must be a whole number of bits from 1 to 32"


def elx_adc_code(Vin, Vref, n):
    require_positive("Vref", (Vref,))
    require_finite((Vin,))
    require_whole_number(n, 1, 16, R16)
    require(0.0 <= Vin and Vin <= Vref, "the input must lie between 0 and Vref (unipolar converter)")
    LSB = Vref / (2 ** n)
    code = int(math.floor((Vin * (2 ** n)) / Vref))
    if (2 ** n) - 1 < code:
        code = (2 ** n) - 1
    return finish({"code": code, "bits": binary_digits(code, n), "LSB": LSB, "V_code": code * LSB,
                   "error": Vin - (code * LSB)})


def elx_sar_conversion(Vin, Vref, n):
    require_positive("Vref", (Vref,))
    require_finite((Vin,))
    require_whole_number(n, 1, 16, R16)
    require(0.0 <= Vin and Vin < Vref, "the input must lie in [0, Vref)")
    LSB = Vref / (2 ** n)
    code = 0
    trials = []
    k = n - 1
    while 0 <= k:
        trial = code + (2 ** k)
        trials.append(trial * LSB)
        if trial * LSB <= Vin:
            code = trial
        k = k - 1
    return finish({"code": code, "bits": binary_digits(code, n), "trials": trials, "V_dac": code * LSB,
                   "cycles": n})


def elx_dual_slope_adc(Vin, Vref, N1, fclk, R, C):
    require_positive("Vin, Vref, fclk, R and C", (Vin, Vref, fclk, R, C))
    require(isinstance(N1, int) and 1 <= N1, "the fixed count N1 must be a whole number")
    require(Vin <= Vref, "the input must not exceed the reference")
    T1 = N1 / fclk
    return finish({"T1": T1, "T2": (T1 * Vin) / Vref, "N2": (N1 * Vin) / Vref,
                   "V_peak": (Vin * T1) / in_range(R * C)})


def elx_adc_enob(SINAD, n):
    require_finite((SINAD,))
    require_whole_number(n, 1, 32, "the nominal resolution must be a whole number of bits from 1 to 32")
    ENOB = effective_bits(SINAD)
    return finish({"ENOB": ENOB, "bits_lost": n - ENOB})


def elx_adc_quantization_snr(n, OSR=1.0, A_frac=1.0):
    require_whole_number(n, 1, 32, R32)
    require(1.0 <= OSR, "the oversampling ratio must be at least 1")
    require(0.0 < A_frac and A_frac <= 1.0, "the amplitude fraction must be in (0, 1] of full scale")
    SNR = (20.0 * math.log10((A_frac * (2.0 ** n)) * math.sqrt(1.5))) + (10.0 * math.log10(OSR))
    return finish({"SNR_dB": SNR, "noise_rms_lsb": 1.0 / math.sqrt(in_range(12.0 * OSR)),
                   "SNR_full_scale_dB": full_scale_snr(n)})


def elx_aperture_jitter_snr(f, tj, n):
    require_positive("f and tj", (f, tj))
    require_whole_number(n, 1, 32, R32)
    SNR_j = (-20.0) * math.log10((TWO_PI * f) * tj)
    SNR_q = full_scale_snr(n)
    SNR_t = (-10.0) * math.log10((10.0 ** ((-SNR_j) / 10.0)) + (10.0 ** ((-SNR_q) / 10.0)))
    return finish({"SNR_jitter_dB": SNR_j, "SNR_quant_dB": SNR_q, "SNR_total_dB": SNR_t,
                   "ENOB_total": effective_bits(SNR_t)})


def elx_sample_hold_droop(I_leak, C, t_hold, Vref, n):
    require_positive("I_leak, C, t_hold and Vref", (I_leak, C, t_hold, Vref))
    require_whole_number(n, 1, 24, "the resolution must be a whole number of bits from 1 to 24")
    rate = I_leak / C
    lsb = Vref / (2 ** n)
    return finish({"droop_rate": rate, "droop": rate * t_hold, "droop_lsb": (rate * t_hold) / lsb,
                   "t_max_half_lsb": (lsb / 2.0) / rate})


def elx_dac_binary_weighted(n, code, Vref, R, Rf):
    require_whole_number(n, 1, 12, "the resolution must be a whole number of bits from 1 to 12")
    require_code_in_range(code, n)
    require_positive("Vref, R and Rf", (Vref, R, Rf))
    I_total = (Vref * code) / (R * (2 ** (n - 1)))
    return finish({"Vout": (-Rf) * I_total, "I_total": I_total, "R_LSB": R * (2 ** (n - 1))})


def elx_dac_output(n, code, Vref):
    require_whole_number(n, 1, 16, R16)
    require_code_in_range(code, n)
    require_positive("Vref", (Vref,))
    LSB = Vref / (2 ** n)
    return finish({"Vout": code * LSB, "LSB": LSB, "V_full_scale": ((2 ** n) - 1) * LSB})


BODIES = {f.__name__: f for f in (
    elx_adc_code, elx_sar_conversion, elx_dual_slope_adc, elx_adc_enob, elx_adc_quantization_snr,
    elx_aperture_jitter_snr, elx_sample_hold_droop, elx_dac_binary_weighted, elx_dac_output)}

INF = float("inf")
NAN = float("nan")

CASES = [
    # ADC code: the templates, Vin at the reference (clamped to all ones), at zero, one bit,
    # sixteen bits, each refusal, and Vin 2^n overflowing on the way to the floor.
    (elx_adc_code, 3.2, 5.0, 8),
    (elx_adc_code, 1.234, 2.5, 12),
    (elx_adc_code, 5.0, 5.0, 8),
    (elx_adc_code, 0.0, 5.0, 8),
    (elx_adc_code, 2.5, 5.0, 1),
    (elx_adc_code, 3.2, 5.0, 16),
    (elx_adc_code, -0.001, 5.0, 8),
    (elx_adc_code, 5.001, 5.0, 8),
    (elx_adc_code, 3.2, 0.0, 8),
    (elx_adc_code, INF, 5.0, 8),
    (elx_adc_code, NAN, 5.0, 8),
    (elx_adc_code, True, 5.0, 8),
    (elx_adc_code, 3.2, 5.0, 17),
    (elx_adc_code, 3.2, 5.0, 0),
    (elx_adc_code, 3.2, 5.0, 8.0),
    (elx_adc_code, 1e305, 1e305, 16),
    # SAR: the templates, Vin on a trial voltage (its bit stays), zero, Vin = Vref refused.
    (elx_sar_conversion, 3.2, 5.0, 4),
    (elx_sar_conversion, 1.7, 3.3, 8),
    (elx_sar_conversion, 2.5, 5.0, 4),
    (elx_sar_conversion, 0.0, 5.0, 4),
    (elx_sar_conversion, 5.0, 5.0, 4),
    (elx_sar_conversion, 3.2, -5.0, 4),
    (elx_sar_conversion, NAN, 5.0, 4),
    (elx_sar_conversion, 3.2, 5.0, 17),
    (elx_sar_conversion, 3.2, 5.0, 1),
    # Dual slope: the templates, Vin = Vref, each refusal, R C overflowing and underflowing.
    (elx_dual_slope_adc, 0.5, 1.0, 1000, 100000.0, 100000.0, 1e-07),
    (elx_dual_slope_adc, 1.234, 2.0, 2000, 1000000.0, 47000.0, 2.2e-07),
    (elx_dual_slope_adc, 1.0, 1.0, 1000, 100000.0, 100000.0, 1e-07),
    (elx_dual_slope_adc, 0.0, 1.0, 1000, 100000.0, 100000.0, 1e-07),
    (elx_dual_slope_adc, 1.5, 1.0, 1000, 100000.0, 100000.0, 1e-07),
    (elx_dual_slope_adc, 0.5, 1.0, 0, 100000.0, 100000.0, 1e-07),
    (elx_dual_slope_adc, 0.5, 1.0, 1000.0, 100000.0, 100000.0, 1e-07),
    (elx_dual_slope_adc, 0.5, 1.0, 1000, 100000.0, 1e200, 1e200),
    (elx_dual_slope_adc, 0.5, 1.0, 1000, 100000.0, 1e-200, 1e-200),
    # ENOB: the forms, SINAD 1.76 (no effective bits), a negative SINAD, the refusals.
    (elx_adc_enob, 74.0, 14),
    (elx_adc_enob, 62.5, 12),
    (elx_adc_enob, 1.76, 14),
    (elx_adc_enob, -10.0, 8),
    (elx_adc_enob, NAN, 14),
    (elx_adc_enob, 74.0, 33),
    (elx_adc_enob, 74.0, 0),
    # Quantisation SNR: the forms, OSR 4, the bounds that pass and those that fail, 12 OSR
    # overflowing (the noise would read 0 LSB).
    (elx_adc_quantization_snr, 12, 1.0, 1.0),
    (elx_adc_quantization_snr, 10, 16.0, 0.5),
    (elx_adc_quantization_snr, 12, 4.0, 1.0),
    (elx_adc_quantization_snr, 12, 0.999, 1.0),
    (elx_adc_quantization_snr, 12, 1.0, 0.0),
    (elx_adc_quantization_snr, 12, 1.0, 1.0001),
    (elx_adc_quantization_snr, 12, NAN, 1.0),
    (elx_adc_quantization_snr, 33, 1.0, 1.0),
    (elx_adc_quantization_snr, 12, 1e308, 1.0),
    # Aperture jitter: the forms, the refusals, the product overflowing (every SNR infinite),
    # a finite product whose noise power overflows, the product underflowing to 0.0.
    (elx_aperture_jitter_snr, 100000000.0, 1e-12, 14),
    (elx_aperture_jitter_snr, 10000000.0, 5e-13, 16),
    (elx_aperture_jitter_snr, 0.0, 1e-12, 14),
    (elx_aperture_jitter_snr, 100000000.0, 1e-12, 33),
    (elx_aperture_jitter_snr, 1e200, 1e200, 14),
    (elx_aperture_jitter_snr, 1e10, 1e150, 14),
    (elx_aperture_jitter_snr, 1e-200, 1e-200, 14),
    # Sample-and-hold: the forms, the resolution bound, a refusal, the rate underflowing.
    (elx_sample_hold_droop, 1e-09, 1e-09, 1e-05, 5.0, 12),
    (elx_sample_hold_droop, 5e-11, 1e-10, 2e-05, 10.0, 16),
    (elx_sample_hold_droop, 1e-09, 1e-09, 1e-05, 5.0, 24),
    (elx_sample_hold_droop, 1e-09, 1e-09, 1e-05, 5.0, 25),
    (elx_sample_hold_droop, 0.0, 1e-09, 1e-05, 5.0, 12),
    (elx_sample_hold_droop, 1e-300, 1e300, 1e-05, 5.0, 12),
    # Binary-weighted DAC: the templates, code 0 (a negative zero made 0.0), one bit, twelve
    # bits all ones, each refusal.
    (elx_dac_binary_weighted, 4, 10, 5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 8, 129, 2.5, 1000.0, 1000.0),
    (elx_dac_binary_weighted, 4, 0, 5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 1, 1, 5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 12, 4095, 5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 4, 16, 5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 4, -1, 5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 4, 10.0, 5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 13, 10, 5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 4, 10, -5.0, 10000.0, 5000.0),
    (elx_dac_binary_weighted, 4, 10, 5.0, 0.0, 5000.0),
    # DAC output: the templates, code 0, all ones at sixteen bits, the refusals.
    (elx_dac_output, 8, 200, 5.0),
    (elx_dac_output, 4, 11, 10.0),
    (elx_dac_output, 8, 0, 5.0),
    (elx_dac_output, 16, 65535, 5.0),
    (elx_dac_output, 8, 256, 5.0),
    (elx_dac_output, 17, 0, 5.0),
    (elx_dac_output, 8, 200, 0.0),
]

# Requests beyond the documented forms, each a change to the capability's first form.
EXTRA = [
    change("elx_adc_code", Vin="5 V"),
    change("elx_adc_code", Vin="0 V"),
    change("elx_adc_code", Vin="2.5 V", n="1"),
    change("elx_adc_code", n="16"),
    change("elx_adc_code", Vin="-0.001 V"),
    change("elx_adc_code", Vin="5.001 V"),
    change("elx_adc_code", Vref="0 V"),
    change("elx_adc_code", n="17"),
    change("elx_adc_code", Vin="1e305 V", Vref="1e305 V", n="16"),
    change("elx_sar_conversion", Vin="2.5 V"),
    change("elx_sar_conversion", Vin="0 V"),
    change("elx_sar_conversion", Vin="5 V"),
    change("elx_dual_slope_adc", Vin="1 V"),
    change("elx_dual_slope_adc", Vin="0 V"),
    change("elx_dual_slope_adc", Vin="1.5 V"),
    change("elx_dual_slope_adc", R="1e200 ohm", C="1e200 F"),
    change("elx_dual_slope_adc", R="1e-200 ohm", C="1e-200 F"),
    change("elx_adc_enob", SINAD=1.76),
    change("elx_adc_enob", SINAD=-10.0),
    change("elx_adc_quantization_snr", OSR=4.0),
    change("elx_adc_quantization_snr", OSR=1.0, A_frac=1.0),
    change("elx_adc_quantization_snr", OSR=0.999),
    change("elx_adc_quantization_snr", A_frac=0.0),
    change("elx_adc_quantization_snr", A_frac=1.0001),
    change("elx_adc_quantization_snr", OSR=1e308),
    change("elx_aperture_jitter_snr", f="0 Hz"),
    change("elx_aperture_jitter_snr", f="1e200 Hz", tj="1e200 s"),
    change("elx_aperture_jitter_snr", f="1e10 Hz", tj="1e150 s"),
    change("elx_aperture_jitter_snr", f="1e-200 Hz", tj="1e-200 s"),
    change("elx_sample_hold_droop", n="24"),
    change("elx_sample_hold_droop", I_leak="0 A"),
    change("elx_sample_hold_droop", I_leak="1e-300 A", C="1e300 F"),
    change("elx_dac_binary_weighted", code="0"),
    change("elx_dac_binary_weighted", n="1", code="1"),
    change("elx_dac_binary_weighted", n="12", code="4095"),
    change("elx_dac_binary_weighted", code="16"),
    change("elx_dac_binary_weighted", Vref="-5 V"),
    change("elx_dac_binary_weighted", R="0 ohm"),
    change("elx_dac_output", code="0"),
    change("elx_dac_output", n="16", code="65535"),
    change("elx_dac_output", code="256"),
    change("elx_dac_output", Vref="0 V"),
]

def main():
    write_lines("data_converters_bodies.txt", call_table("gen_data_converters.py", CASES))
    write_lines("compute_eval/data_converters.jsonl", case_lines(("data_converters.json",), BODIES, EXTRA))


if __name__ == "__main__":
    main()
