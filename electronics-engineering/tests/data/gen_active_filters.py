#!/usr/bin/env python3
"""Writes active_filters_bodies.txt and compute_eval/active_filters.jsonl for the Sallen-Key,
multiple-feedback, first-order and approximation bodies.

The reference bodies keep the C++ bodies' order of operations and literal kinds (Int 2 and
the Float 1.0 are not interchangeable), so each expected text is the repr of the finished
outputs the runtime must produce, or the error's debug text. The body table calls the bodies
directly on chosen arguments; the compute-eval cases run every documented form and check of
the pack, and the extra requests below, through the engine.

Run: python3 gen_active_filters.py
"""
import math

from reference import (TWO_PI, call_table, case_lines, change, db20, finish, in_range, natural_frequency, require,
                       require_positive, write_lines)

PI = 3.141592653589793
UNSTABLE = "the gain K makes the filter unstable (the s coefficient is not positive)"


def require_stable(B):
    require(0 < B, UNSTABLE)
    in_range(B)


def is_whole(n):
    return isinstance(n, int)


def pole_angle(k, n):
    return (((2 * k) - 1) * PI) / (2 * n)


def power_ratio_less_one(dB):
    return (10.0 ** (dB / 10.0)) - 1.0


def elx_sallen_key_lowpass(R1, R2, C1, C2, K):
    require_positive("R1, R2, C1, C2 and K", (R1, R2, C1, C2, K))
    P = ((R1 * R2) * C1) * C2
    B = ((R1 * C2) + (R2 * C2)) + ((R1 * C1) * (1.0 - K))
    require_stable(B)
    f0 = natural_frequency(P)
    Q = math.sqrt(P) / B
    peak_gain = (K * math.sqrt(P)) / B
    return finish({"f0": f0, "Q": Q, "H0": K, "peak_gain": peak_gain})


def elx_sallen_key_highpass(C1, C2, R1, R2, K):
    require_positive("C1, C2, R1, R2 and K", (C1, C2, R1, R2, K))
    P = ((R1 * R2) * C1) * C2
    B = (R1 * (C1 + C2)) + ((R2 * C2) * (1.0 - K))
    require_stable(B)
    f0 = natural_frequency(P)
    return finish({"f0": f0, "Q": math.sqrt(P) / B, "H_inf": K})


def elx_sallen_key_equal_component_design(fc, Q, C):
    require_positive("fc, Q and C", (fc, Q, C))
    require(0.5 <= Q <= 20.0, "the equal-component design needs 0.5 <= Q <= 20 (gain K = 3 - 1/Q between 1 and 3)")
    R = 1.0 / in_range((TWO_PI * fc) * C)
    K = 3.0 - (1.0 / Q)
    return finish({"R": R, "K": K, "Rf_over_Rg": K - 1.0})


def elx_mfb_lowpass(R1, R2, R3, C1, C2):
    require_positive("R1, R2, R3, C1 and C2", (R1, R2, R3, C1, C2))
    P = ((R2 * R3) * C1) * C2
    D = in_range(C2 * ((R2 + R3) + ((R2 * R3) / R1)))
    f0 = natural_frequency(P)
    return finish({"f0": f0, "Q": math.sqrt(P) / D, "H0": (-R2) / R1})


def elx_mfb_bandpass(R1, R2, R3, C1, C2):
    require_positive("R1, R2, R3, C1 and C2", (R1, R2, R3, C1, C2))
    w0 = math.sqrt((R1 + R2) / ((((R1 * R2) * R3) * C1) * C2))
    Q = (((w0 * C1) * C2) * R3) / (C1 + C2)
    f0 = w0 / TWO_PI
    BW = f0 / Q
    H_peak = ((-C1) * R3) / in_range(R1 * (C1 + C2))
    return finish({"f0": f0, "Q": Q, "BW": BW, "H_peak": H_peak})


def elx_first_order_active_lowpass(R1, Rf, C, f):
    require_positive("R1, Rf, C and f", (R1, Rf, C, f))
    H0 = (-Rf) / R1
    fc = 1.0 / ((TWO_PI * Rf) * C)
    gain_f = abs(H0) / math.sqrt(1.0 + ((f / fc) ** 2))
    return finish({"H0": H0, "fc": fc, "gain_f": gain_f, "gain_dB": db20(gain_f)})


def elx_butterworth_section_q(n):
    require(is_whole(n) and 2 <= n and n <= 20, "the order must be a whole number from 2 to 20")
    L = []
    k = n // 2
    while 1 <= k:
        L.append(1.0 / (2.0 * math.sin(pole_angle(k, n))))
        k = k - 1
    return finish({"Q_max": L[-1], "Q": L, "sections": n // 2, "first_order": n % 2})


def elx_chebyshev_sections(n, ripple):
    require(is_whole(n) and 2 <= n and n <= 16, "the order must be a whole number from 2 to 16")
    require(0.001 <= ripple <= 6.0, "the passband ripple must be between 0.001 and 6 dB")
    eps = math.sqrt(power_ratio_less_one(ripple))
    a = math.asinh(1.0 / eps) / n
    P = []
    for k in range(1, (n // 2) + 1):
        theta = pole_angle(k, n)
        sigma = math.sinh(a) * math.sin(theta)
        omega = math.cosh(a) * math.cos(theta)
        m = math.sqrt((sigma * sigma) + (omega * omega))
        P.append((m / (2.0 * sigma), m))
    P.sort()
    QL = [p[0] for p in P]
    FL = [p[1] for p in P]
    return finish({"Q_max": QL[-1], "Q": QL, "f0_ratio": FL, "sections": n // 2,
                   "real_pole": math.sinh(a) if n % 2 else 0.0})


def elx_filter_order(ftype, fp, fs, Ap, As):
    require_positive("fp, fs, Ap and As", (fp, fs, Ap, As))
    require(ftype in ("Butterworth", "Chebyshev"), "type: butterworth or chebyshev")
    require(fp < fs, "the stopband edge must be above the passband edge (low-pass)")
    require(Ap < As, "the stopband attenuation must exceed the passband ripple")
    D = power_ratio_less_one(As) / power_ratio_less_one(Ap)
    if ftype == "Butterworth":
        log_D = math.log10(D)
        N = log_D / (2.0 * math.log10(in_range(fs / fp)))
    else:
        acosh_root = math.acosh(math.sqrt(D))
        N = acosh_root / math.acosh(in_range(fs / fp))
    return finish({"n": int(math.ceil(N))})


BODIES = {f.__name__: f for f in (
    elx_sallen_key_lowpass, elx_sallen_key_highpass, elx_sallen_key_equal_component_design, elx_mfb_lowpass,
    elx_mfb_bandpass, elx_first_order_active_lowpass, elx_butterworth_section_q, elx_chebyshev_sections,
    elx_filter_order)}

INF = float("inf")
NAN = float("nan")
# The first-order worked example's cutoff, unrounded: the gain there is 1/sqrt(2) of H0.
FC_WORKED = 1.0 / ((TWO_PI * 100000.0) * 1.59e-09)

CASES = [
    # Sallen-Key low-pass: the templates; K = 2 leaves B exactly 0.0, as K = 3 does with equal
    # parts; K = 2.9 gives Q 10; K = 0.5; the positivity check before the stability test.
    (elx_sallen_key_lowpass, 10000.0, 10000.0, 2e-08, 1e-08, 1.0),
    (elx_sallen_key_lowpass, 15000.0, 15000.0, 1e-08, 1e-08, 1.586),
    (elx_sallen_key_lowpass, 10000.0, 10000.0, 2e-08, 1e-08, 2.0),
    (elx_sallen_key_lowpass, 10000.0, 10000.0, 1e-08, 1e-08, 3.0),
    (elx_sallen_key_lowpass, 10000.0, 10000.0, 1e-08, 1e-08, 2.9),
    (elx_sallen_key_lowpass, 10000.0, 10000.0, 2e-08, 1e-08, 0.5),
    (elx_sallen_key_lowpass, 10000.0, 10000.0, 2e-08, 1e-08, 0.0),
    (elx_sallen_key_lowpass, INF, 10000.0, 2e-08, 1e-08, 1.0),
    (elx_sallen_key_lowpass, 10000.0, NAN, 2e-08, 1e-08, 1.0),
    (elx_sallen_key_lowpass, 10000.0, 10000.0, True, 1e-08, 1.0),
    # Ends of the double range: B overflowing alone would leave Q a silent 0.0; opposite
    # infinities in B fail the stability test; P underflowing leaves a zero divisor.
    (elx_sallen_key_lowpass, 1e200, 1e-150, 1e-150, 1e200, 1.0),
    (elx_sallen_key_lowpass, 1e200, 1.0, 1e200, 1e200, 2.0),
    (elx_sallen_key_lowpass, 1e-100, 1e-100, 1e-100, 1e-100, 1.0),
    # Sallen-Key high-pass: the templates, K = 3 at the stability edge, positivity.
    (elx_sallen_key_highpass, 1e-08, 1e-08, 11250.0, 22500.0, 1.0),
    (elx_sallen_key_highpass, 2.2e-08, 2.2e-08, 10000.0, 10000.0, 2.0),
    (elx_sallen_key_highpass, 2.2e-08, 2.2e-08, 10000.0, 10000.0, 3.0),
    (elx_sallen_key_highpass, 2.2e-08, 2.2e-08, 10000.0, 10000.0, 0.0),
    (elx_sallen_key_highpass, 0.0, 2.2e-08, 10000.0, 10000.0, 2.0),
    (elx_sallen_key_highpass, 1e200, 1e-150, 1e200, 1e-150, 1.0),
    # Equal-component design: the templates, both bounds and just past them, Q <= 0 refused
    # by positivity first, the product overflowing and underflowing.
    (elx_sallen_key_equal_component_design, 1000.0, 0.7071, 1e-08),
    (elx_sallen_key_equal_component_design, 5000.0, 2.0, 2.2e-09),
    (elx_sallen_key_equal_component_design, 1000.0, 0.5, 1e-08),
    (elx_sallen_key_equal_component_design, 1000.0, 20.0, 1e-08),
    (elx_sallen_key_equal_component_design, 1000.0, 0.49, 1e-08),
    (elx_sallen_key_equal_component_design, 1000.0, 20.000001, 1e-08),
    (elx_sallen_key_equal_component_design, 1000.0, 0.0, 1e-08),
    (elx_sallen_key_equal_component_design, 1000.0, -1.0, 1e-08),
    (elx_sallen_key_equal_component_design, 1e200, 0.7071, 1e200),
    (elx_sallen_key_equal_component_design, 1e-200, 0.7071, 1e-200),
    # MFB low-pass: the templates, equal parts, one bad input of each kind, D overflowing
    # while P is finite, P underflowing.
    (elx_mfb_lowpass, 10000.0, 10000.0, 5000.0, 4.7e-08, 4.7e-09),
    (elx_mfb_lowpass, 4700.0, 47000.0, 10000.0, 1e-07, 1e-09),
    (elx_mfb_lowpass, 1000.0, 1000.0, 1000.0, 1e-06, 1e-06),
    (elx_mfb_lowpass, 10000.0, 10000.0, 5000.0, 4.7e-08, 0.0),
    (elx_mfb_lowpass, -10000.0, 10000.0, 5000.0, 4.7e-08, 4.7e-09),
    (elx_mfb_lowpass, 1.0, 1e150, 1e-50, 1.0, 1e200),
    (elx_mfb_lowpass, 1e-100, 1e-100, 1e-100, 1e-100, 1e-100),
    # MFB band-pass: the templates, equal parts, a bad input, R1 (C1 + C2) overflowing while the
    # other outputs stay finite, the product underflowing.
    (elx_mfb_bandpass, 15900.0, 1330.0, 31800.0, 1e-08, 1e-08),
    (elx_mfb_bandpass, 10000.0, 470.0, 100000.0, 2.2e-08, 2.2e-08),
    (elx_mfb_bandpass, 1000.0, 1000.0, 1000.0, 1e-06, 1e-06),
    (elx_mfb_bandpass, 15900.0, 1330.0, INF, 1e-08, 1e-08),
    (elx_mfb_bandpass, 1e10, 1.0, 1e-05, 1e300, 1e-300),
    (elx_mfb_bandpass, 1e-100, 1e-100, 1e-100, 1e-100, 1e-100),
    # First-order: the templates, f far below and at the cutoff, a bad input, H0 underflowing
    # and f / fc infinite (both a gain of 0.0: log10 refuses it), its square overflowing.
    (elx_first_order_active_lowpass, 10000.0, 100000.0, 1.59e-09, 1000.0),
    (elx_first_order_active_lowpass, 4700.0, 47000.0, 1e-08, 500.0),
    (elx_first_order_active_lowpass, 10000.0, 100000.0, 1.59e-09, 1e-06),
    (elx_first_order_active_lowpass, 10000.0, 100000.0, 1.59e-09, FC_WORKED),
    (elx_first_order_active_lowpass, 10000.0, 100000.0, 1.59e-09, 0.0),
    (elx_first_order_active_lowpass, 1e300, 1e-300, 1.59e-09, 1000.0),
    (elx_first_order_active_lowpass, 10000.0, 1e100, 1e100, 1e300),
    (elx_first_order_active_lowpass, 10000.0, 100000.0, 1.59e-09, 1e300),
    # Butterworth: the templates, the ends of the order range, what is no whole order.
    (elx_butterworth_section_q, 4),
    (elx_butterworth_section_q, 5),
    (elx_butterworth_section_q, 2),
    (elx_butterworth_section_q, 3),
    (elx_butterworth_section_q, 20),
    (elx_butterworth_section_q, 1),
    (elx_butterworth_section_q, 21),
    (elx_butterworth_section_q, True),
    (elx_butterworth_section_q, 4.0),
    (elx_butterworth_section_q, "4"),
    # Chebyshev: the templates, an odd order, the ripple bounds (both pass) and past them.
    (elx_chebyshev_sections, 4, 0.5),
    (elx_chebyshev_sections, 3, 1.0),
    (elx_chebyshev_sections, 5, 0.5),
    (elx_chebyshev_sections, 16, 6.0),
    (elx_chebyshev_sections, 2, 0.001),
    (elx_chebyshev_sections, 4, 0.0),
    (elx_chebyshev_sections, 4, 0.0009),
    (elx_chebyshev_sections, 4, 6.01),
    (elx_chebyshev_sections, 4, NAN),
    (elx_chebyshev_sections, 4, INF),
    (elx_chebyshev_sections, 17, 0.5),
    (elx_chebyshev_sections, 17, 100.0),
    (elx_chebyshev_sections, 4.0, 0.5),
    # Filter order: the templates, orders below 2, the third form's checks, the checks' order,
    # a choice as typed, the double range's ends.
    (elx_filter_order, "Butterworth", 1000.0, 2500.0, 1.0, 40.0),
    (elx_filter_order, "Chebyshev", 1000.0, 2500.0, 1.0, 40.0),
    (elx_filter_order, "Butterworth", 1000.0, 10000.0, 1.0, 2.0),
    (elx_filter_order, "Chebyshev", 1000.0, 10000.0, 1.0, 2.0),
    (elx_filter_order, "Butterworth", 2000.0, 2500.0, 1.0, 40.0),
    (elx_filter_order, "Butterworth", 1000.0, 3530.0, 1.0, 40.0),
    (elx_filter_order, "Butterworth", 1000.0, 1000.0, 1.0, 40.0),
    (elx_filter_order, "Chebyshev", 1000.0, 2500.0, 40.0, 40.0),
    (elx_filter_order, "Butterworth", 0.0, 0.0, 1.0, 40.0),
    (elx_filter_order, "butterworth", 1000.0, 2500.0, 1.0, 40.0),
    (elx_filter_order, "Butterworth", 1000.0, 2500.0, 1.0, 3100.0),
    (elx_filter_order, "Chebyshev", 1000.0, 2500.0, 1e-16, 40.0),
    (elx_filter_order, "Butterworth", 1e-300, 1e10, 1.0, 40.0),
    (elx_filter_order, "Chebyshev", 1e-300, 1e10, 1.0, 40.0),
]


# Requests beyond the documented forms, each a change to the capability's first form.
EXTRA = [
    change("elx_sallen_key_lowpass", K=0.0),
    change("elx_sallen_key_lowpass", K=0.5),
    change("elx_sallen_key_lowpass", C1="10 nF", K=2.9),
    change("elx_sallen_key_lowpass", C1="10 nF", K=3.0),
    change("elx_sallen_key_lowpass", R1="1e200 ohm", R2="1e-150 ohm", C1="1e-150 F", C2="1e200 F"),
    change("elx_sallen_key_lowpass", R1="1e-100 ohm", R2="1e-100 ohm", C1="1e-100 F", C2="1e-100 F"),
    change("elx_sallen_key_highpass", K=0.0),
    change("elx_sallen_key_highpass", R1="1e200 ohm", C1="1e200 F", R2="1e-150 ohm", C2="1e-150 F"),
    change("elx_sallen_key_equal_component_design", Q=0.5),
    change("elx_sallen_key_equal_component_design", Q=20.0),
    change("elx_sallen_key_equal_component_design", Q=0.49),
    change("elx_sallen_key_equal_component_design", Q=20.000001),
    change("elx_sallen_key_equal_component_design", Q=0.0),
    change("elx_sallen_key_equal_component_design", fc="1e200 Hz", C="1e200 F"),
    change("elx_sallen_key_equal_component_design", fc="1e-200 Hz", C="1e-200 F"),
    change("elx_mfb_lowpass", R1="1000 ohm", R2="1000 ohm", R3="1000 ohm", C1="1 uF", C2="1 uF"),
    change("elx_mfb_lowpass", R3="0 ohm"),
    change("elx_mfb_lowpass", R1="1 ohm", R2="1e150 ohm", R3="1e-50 ohm", C1="1 F", C2="1e200 F"),
    change("elx_mfb_bandpass", R1="1000 ohm", R2="1000 ohm", R3="1000 ohm", C1="1 uF", C2="1 uF"),
    change("elx_mfb_bandpass", C2="-1 nF"),
    change("elx_mfb_bandpass", R1="1e10 ohm", R2="1 ohm", R3="1e-5 ohm", C1="1e300 F", C2="1e-300 F"),
    change("elx_mfb_bandpass", R1="1e-100 ohm", R2="1e-100 ohm", R3="1e-100 ohm", C1="1e-100 F", C2="1e-100 F"),
    change("elx_first_order_active_lowpass", f="1e-6 Hz"),
    change("elx_first_order_active_lowpass", f="0 Hz"),
    change("elx_first_order_active_lowpass", R1="1e300 ohm", Rf="1e-300 ohm"),
    change("elx_first_order_active_lowpass", f="1e300 Hz"),
    change("elx_butterworth_section_q", n="2"),
    change("elx_butterworth_section_q", n="3"),
    change("elx_butterworth_section_q", n="20"),
    change("elx_butterworth_section_q", n="1"),
    change("elx_chebyshev_sections", n="5"),
    change("elx_chebyshev_sections", n="16", ripple=6.0),
    change("elx_chebyshev_sections", ripple=0.001),
    change("elx_chebyshev_sections", ripple=0.0),
    change("elx_chebyshev_sections", ripple=6.01),
    change("elx_filter_order", fs="10000 Hz", Ap=1.0, As=2.0),
    change("elx_filter_order", ftype="Chebyshev", fs="10000 Hz", Ap=1.0, As=2.0),
    change("elx_filter_order", fs="1000 Hz"),
    change("elx_filter_order", As=1.0),
    change("elx_filter_order", fp="0 Hz", fs="0 Hz"),
    change("elx_filter_order", ftype=" butterworth "),
    change("elx_filter_order", ftype="Bessel"),
    change("elx_filter_order", As=3100.0),
    change("elx_filter_order", Ap=1e-16),
    change("elx_filter_order", fp="1e-300 Hz", fs="1e10 Hz"),
]


def main():
    write_lines("active_filters_bodies.txt", call_table("gen_active_filters.py", CASES))
    write_lines("compute_eval/active_filters.jsonl", case_lines(("active_filters.json",), BODIES, EXTRA))


if __name__ == "__main__":
    main()
