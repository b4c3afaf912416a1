#!/usr/bin/env python3
"""Writes diodes_bodies.txt: the diode bodies (Shockley current and voltage, operating point,
LED resistor, Zener regulator and its design, capacitor filter, rectifier averages) run on
chosen SI inputs, as `body(args) -> expected` lines, and the counted work of the operating
point's bisection as `cost body(args) -> operations` lines.

The reference bodies keep the C++ bodies' order of operations, so each expected text is the
repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("..."), ZeroDivision or Overflow).

Run: python3 gen_diodes.py > diodes_bodies.txt
"""
import math

from reference import (TWO_PI, Refused, call_table, div, finish, in_range, kt_over_q, require, require_finite,
                       require_non_negative, require_positive)

PI = 3.141592653589793
RECTIFIER_CIRCUITS = ("half-wave", "bridge", "center-tapped")
MAX_BISECTION_PASSES = 400


def math_fn(name, x):
    """A maths function as the runtime's math_call answers: an overflow is the Overflow error,
    a domain fault the Value error "math domain error"."""
    try:
        return getattr(math, name)(x)
    except OverflowError:
        raise Refused("Overflow")
    except ValueError:
        raise Refused('Value("math domain error")')


def power(x, n):
    try:
        return x ** n
    except OverflowError:
        raise Refused("Overflow")


def root_of_cancelled(x):
    """A root of what exact arithmetic keeps >= 0: negative only by cancellation, out of range."""
    if x < 0.0:
        raise Refused("Overflow")
    return math_fn("sqrt", x)


def elx_shockley_diode_current(Is, n, VD, T):
    require_positive("Is, n and T", (Is, n, T))
    require_finite((VD,))
    VT = kt_over_q(T)
    x = div(VD, n * VT)
    require(x < 700.0, "the forward voltage is far beyond any real diode (exp overflow)")
    return finish({"ID": Is * math_fn("expm1", x), "VT": VT})


def elx_diode_voltage(ID, Is, n, T):
    require_positive("Is, n and T", (Is, n, T))
    require_finite((ID,))
    require(-Is < ID, "a diode current cannot be below -Is")
    VT = kt_over_q(T)
    VD = (n * VT) * math_fn("log1p", div(ID, Is))
    return finish({"VD": VD, "VT": VT})


def operating_point(VS, R, Is, n, T):
    """The outputs and the number of passes that evaluated f (the closing pass not counted)."""
    require_positive("VS, R, Is, n and T", (VS, R, Is, n, T))
    VT = kt_over_q(T)
    nVT = n * VT
    lo = 0.0
    m = nVT * math_fn("log1p", div(VS, R * Is))
    hi = min(VS, m)
    passes = 0
    for _ in range(MAX_BISECTION_PASSES):
        mid = 0.5 * (lo + hi)
        if mid == lo or mid == hi:
            break
        passes += 1
        Id = Is * math_fn("expm1", div(mid, nVT))
        Ir = div(VS - mid, R)
        if 0 < Id - Ir:
            hi = mid
        else:
            lo = mid
    VD = 0.5 * (lo + hi)
    ID = div(VS - VD, R)
    return finish({"ID": ID, "VD": VD, "P_D": VD * ID}), passes


def elx_diode_operating_point(VS, R, Is, n, T):
    return operating_point(VS, R, Is, n, T)[0]


def operating_point_cost(VS, R, Is, n, T):
    """Counted operations of a solved run: 5 positivity tests, kT/q (2), n VT (1), the upper
    end (3) and its min() (1); 8 per pass that evaluates f, 2 for the pass that closes the
    bracket (none after the 400th); VD, ID and P_D (5); the rounding of each output that is
    not zero (one addition each)."""
    outputs, passes = operating_point(VS, R, Is, n, T)
    closing = 2 if passes < MAX_BISECTION_PASSES else 0
    rounding = sum(1 for v in outputs.values() if v != 0)
    return 5 + 2 + 1 + 3 + 1 + 8 * passes + closing + 5 + rounding


def elx_led_series_resistor(Vs, Vf, If, n=1):
    require_positive("Vs, Vf and If", (Vs, Vf, If))
    require(isinstance(n, int) and 1 <= n, "the number of LEDs in series must be a whole number of at least 1")
    require(n * Vf < Vs, "the supply must exceed the total forward voltage")
    R = div(Vs - n * Vf, If)
    return finish({"R": R, "P_R": (If * If) * R, "P_LED": (n * Vf) * If})


def elx_zener_regulator(Vin, Rs, Vz, RL, rz=0.0):
    require_positive("Vin, Rs, Vz and RL", (Vin, Rs, Vz, RL))
    require_non_negative("the Zener resistance rz", (rz,))
    Voc = div(Vin * RL, Rs + RL)
    require(Vz < Voc, "the Zener is not in breakdown: the open-circuit voltage across the load is below Vz")
    if rz == 0:
        Vout = Vz
        I_z = div(Vin - Vz, Rs) - div(Vz, RL)
    else:
        numerator = div(Vin, Rs) + div(Vz, rz)
        denominator = in_range((div(1.0, Rs) + div(1.0, RL)) + div(1.0, rz))
        Vout = div(numerator, denominator)
        I_z = div(Vout - Vz, rz)
    return finish({"Vout": Vout, "I_s": div(Vin - Vout, Rs), "I_L": div(Vout, RL), "I_z": I_z, "P_z": Vout * I_z})


def elx_zener_series_resistor_design(Vin_min, Vin_max, Vz, IL_min, IL_max, Iz_min):
    require_positive("Vin_min, Vin_max, Vz and Iz_min", (Vin_min, Vin_max, Vz, Iz_min))
    require_non_negative("the load currents", (IL_min, IL_max))
    require(Vz < Vin_min, "Vin_min must exceed Vz")
    require(Vin_min <= Vin_max and IL_min <= IL_max, "the maxima must not be below the minima")
    Rs = div(Vin_min - Vz, Iz_min + IL_max)
    Iz_max = div(Vin_max - Vz, Rs) - IL_min
    return finish({"Rs_max": Rs, "Iz_max": Iz_max, "Pz_max": Vz * Iz_max,
                   "PRs_max": div(power(Vin_max - Vz, 2), Rs)})


def elx_capacitor_filter_ripple(Vp, f, RL, C, circuit):
    require_positive("Vp, f, RL and C", (Vp, f, RL, C))
    require(circuit in ("half-wave", "full-wave"), "circuit: half-wave or full-wave")
    f_r = f if circuit == "half-wave" else 2.0 * f
    Vr = div(Vp, in_range((f_r * RL) * C))
    require(Vr < Vp, "the ripple would exceed the peak: the small-ripple formula does not apply")
    Vdc = Vp - Vr / 2.0
    Vr_rms = div(Vr, 2.0 * math.sqrt(3.0))
    return finish({"f_ripple": f_r, "Vr": Vr, "Vdc": Vdc, "Vr_rms": Vr_rms, "ripple_factor": div(Vr_rms, Vdc)})


def elx_rectifier_averages(Vm, circuit, Von):
    require_positive("the peak voltage Vm", (Vm,))
    require_non_negative("the diode drop Von", (Von,))
    require(circuit in RECTIFIER_CIRCUITS, "circuit: half-wave, bridge or center-tapped")
    V = 2.0 * Von if circuit == "bridge" else Von
    require(V < Vm, "the diode drops must be below the peak voltage")
    theta1 = math_fn("asin", min(1.0, max(-1.0, div(V, Vm))))
    c1 = math.cos(theta1)
    span = PI - 2.0 * theta1
    A = ((2.0 * Vm) * c1 - V * span) / TWO_PI
    M = ((Vm * Vm) * (span / 2.0 + math.sin(2.0 * theta1) / 2.0) - ((4.0 * Vm) * V) * c1 + (V * V) * span) / TWO_PI
    if circuit != "half-wave":
        Vdc, Msq = 2.0 * A, 2.0 * M
    else:
        Vdc, Msq = A, M
    PIV = {"half-wave": Vm, "bridge": Vm - Von, "center-tapped": 2.0 * Vm - Von}[circuit]
    Vp_out = Vm - V
    Vrms = root_of_cancelled(Msq)
    ripple_factor = root_of_cancelled(div(Msq, Vdc * Vdc) - 1.0)
    return finish({"Vp_out": Vp_out, "Vdc": Vdc, "Vrms": Vrms, "ripple_factor": ripple_factor, "PIV": PIV,
                   "conduction_deg": math.degrees(span)})


BODIES = {f.__name__: f for f in (
    elx_shockley_diode_current, elx_diode_voltage, elx_diode_operating_point, elx_led_series_resistor,
    elx_zener_regulator, elx_zener_series_resistor_design, elx_capacitor_filter_ripple, elx_rectifier_averages)}

INF = float("inf")
NAN = float("nan")
CASES = [
    # Shockley current: both worked forms (reverse bias reaches -Is exactly), zero bias of
    # either sign, the exponent guard at 18 V and just past it, the check order.
    (elx_shockley_diode_current, 1e-14, 1.0, 0.65, 300.0),
    (elx_shockley_diode_current, 2e-12, 1.8, -2.0, 300.0),
    (elx_shockley_diode_current, 1e-14, 1.0, 0.0, 300.0),
    (elx_shockley_diode_current, 1e-14, 1.0, -0.0, 300.0),
    (elx_shockley_diode_current, 1e-14, 1.0, 18.0, 300.0),
    (elx_shockley_diode_current, 1e-14, 1.0, 18.1, 300.0),
    (elx_shockley_diode_current, 0.0, 1.0, 0.65, 300.0),
    (elx_shockley_diode_current, 1e-14, 0.0, 0.65, 300.0),
    (elx_shockley_diode_current, 1e-14, 1.0, 0.65, -300.0),
    (elx_shockley_diode_current, 0.0, 1.0, 100.0, 300.0),
    (elx_shockley_diode_current, 1e-14, 1.0, INF, 300.0),
    (elx_shockley_diode_current, 1e-14, 1.0, NAN, 300.0),
    (elx_shockley_diode_current, 1e-14, True, 0.65, 300.0),
    # The product Is expm1(x) beyond the double range stays infinite (the wrapper refuses it).
    (elx_shockley_diode_current, 1e300, 1.0, 18.0, 300.0),
    # n VT underflowing to 0.
    (elx_shockley_diode_current, 1e-14, 1e-300, 0.65, 1e-300),
    # Diode voltage: both worked forms, ID = 0, at and just above -Is, below it.
    (elx_diode_voltage, 0.001, 1e-14, 1.0, 300.0),
    (elx_diode_voltage, 0.02, 5e-12, 1.7, 320.0),
    (elx_diode_voltage, 0.0, 1e-14, 1.0, 300.0),
    (elx_diode_voltage, -1e-14, 1e-14, 1.0, 300.0),
    (elx_diode_voltage, -9.999999e-15, 1e-14, 1.0, 300.0),
    (elx_diode_voltage, -2e-14, 1e-14, 1.0, 300.0),
    (elx_diode_voltage, 0.001, 0.0, 1.0, 300.0),
    (elx_diode_voltage, 0.001, 1e-14, -1.0, 300.0),
    (elx_diode_voltage, 0.001, 1e-14, 1.0, 0.0),
    (elx_diode_voltage, INF, 1e-14, 1.0, 300.0),
    (elx_diode_voltage, 1e300, 1e-300, 1.0, 300.0),
    # Operating point: both worked forms, far below the knee, a tiny R (hi = m < VS), the
    # refused inputs, R Is underflowing, a source of a subnormal voltage.
    (elx_diode_operating_point, 5.0, 1000.0, 1e-14, 1.0, 300.0),
    (elx_diode_operating_point, 12.0, 2200.0, 3e-09, 1.9, 300.0),
    (elx_diode_operating_point, 0.001, 1000.0, 1e-14, 1.0, 300.0),
    (elx_diode_operating_point, 5.0, 0.001, 1e-14, 1.0, 300.0),
    (elx_diode_operating_point, 0.0, 1000.0, 1e-14, 1.0, 300.0),
    (elx_diode_operating_point, -5.0, 1000.0, 1e-14, 1.0, 300.0),
    (elx_diode_operating_point, 5.0, 0.0, 1e-14, 1.0, 300.0),
    (elx_diode_operating_point, 5.0, 1000.0, 1e-14, 1.0, 0.0),
    (elx_diode_operating_point, 5.0, 1e-200, 1e-200, 1.0, 300.0),
    (elx_diode_operating_point, 5e-324, 1000.0, 1e-14, 1.0, 300.0),
    # LED resistor: both worked forms (the second just below 180 ohm before rounding), the
    # supply equal to and just above n Vf, the count test, the check order.
    (elx_led_series_resistor, 5.0, 2.0, 0.02, 1),
    (elx_led_series_resistor, 12.0, 3.1, 0.015, 3),
    (elx_led_series_resistor, 12.0, 4.35, 0.015, 3),
    (elx_led_series_resistor, 6.0, 2.0, 0.02, 3),
    (elx_led_series_resistor, 6.000001, 2.0, 0.02, 3),
    (elx_led_series_resistor, 5.0, 2.0, 0.02, 0),
    (elx_led_series_resistor, 5.0, 2.0, 0.02, -1),
    (elx_led_series_resistor, 5.0, 2.0, 0.02, 2.0),
    (elx_led_series_resistor, 5.0, 2.0, 0.02, True),
    (elx_led_series_resistor, 5.0, 2.0, 0.0, 0),
    (elx_led_series_resistor, 5.0, -2.0, 0.02, 1),
    (elx_led_series_resistor, 1e300, 2.0, 1e-300, 1),
    # Zener regulator: both worked forms, rz = 0 given, the breakdown boundary (form 5 and
    # an exact tie), a large rz, the check order, an overflowing conductance.
    (elx_zener_regulator, 20.0, 220.0, 10.0, 1000.0, 0.0),
    (elx_zener_regulator, 15.0, 100.0, 5.1, 470.0, 7.0),
    (elx_zener_regulator, 20.0, 220.0, 10.0, 1000.0, -0.0),
    (elx_zener_regulator, 12.0, 1000.0, 9.0, 1000.0, 0.0),
    (elx_zener_regulator, 20.0, 1000.0, 10.0, 1000.0, 0.0),
    (elx_zener_regulator, 15.0, 100.0, 5.1, 470.0, 1e9),
    (elx_zener_regulator, 20.0, 220.0, 10.0, 1000.0, -1.0),
    (elx_zener_regulator, 20.0, 220.0, 10.0, 1000.0, INF),
    (elx_zener_regulator, 0.0, 220.0, 10.0, 1000.0, -1.0),
    (elx_zener_regulator, 20.0, 220.0, 10.0, -1000.0, 0.0),
    (elx_zener_regulator, 20.0, 220.0, 1e-300, 1000.0, 1e-310),
    # Zener design: both worked forms, form 1's Vz check, IL at zero, Iz_min at zero, equal
    # maxima and minima, each maximum below its minimum, the check order, the ends of range.
    (elx_zener_series_resistor_design, 12.0, 15.0, 9.1, 0.0, 0.05, 0.005),
    (elx_zener_series_resistor_design, 9.0, 11.0, 5.6, 0.01, 0.1, 0.002),
    (elx_zener_series_resistor_design, 12.0, 15.0, 12.57, 0.0, 0.05, 0.005),
    (elx_zener_series_resistor_design, 12.0, 15.0, 9.1, 0.0, 0.0, 0.005),
    (elx_zener_series_resistor_design, 12.0, 15.0, 9.1, 0.0, 0.05, 0.0),
    (elx_zener_series_resistor_design, 12.0, 12.0, 9.1, 0.05, 0.05, 0.005),
    (elx_zener_series_resistor_design, 12.0, 11.0, 9.1, 0.0, 0.05, 0.005),
    (elx_zener_series_resistor_design, 12.0, 15.0, 9.1, 0.06, 0.05, 0.005),
    (elx_zener_series_resistor_design, 9.1, 8.0, 9.1, 0.06, 0.05, 0.005),
    (elx_zener_series_resistor_design, 12.0, 15.0, 9.1, -0.001, 0.05, 0.005),
    (elx_zener_series_resistor_design, 12.0, 15.0, 9.1, 0.0, 0.05, INF),
    (elx_zener_series_resistor_design, 12.0, 1e300, 9.1, 0.0, 0.05, 0.005),
    (elx_zener_series_resistor_design, 2e-300, 3e-300, 1e-300, 0.0, 1e300, 0.005),
    # Capacitor filter: both worked forms, the other rectifier's texts refused, the ripple at
    # and just below the peak, the check order, an overflowing product.
    (elx_capacitor_filter_ripple, 16.3, 60.0, 500.0, 0.001, "full-wave"),
    (elx_capacitor_filter_ripple, 12.0, 50.0, 1000.0, 0.00047, "half-wave"),
    (elx_capacitor_filter_ripple, 16.3, 60.0, 500.0, 0.001, "half-wave"),
    (elx_capacitor_filter_ripple, 16.3, 60.0, 500.0, 0.002, "full-wave"),
    (elx_capacitor_filter_ripple, 16.3, 60.0, 500.0, 0.001, "bridge"),
    (elx_capacitor_filter_ripple, 16.3, 60.0, 500.0, 0.001, "center-tapped"),
    (elx_capacitor_filter_ripple, 16.3, 60.0, 500.0, 0.001, "Full-Wave"),
    (elx_capacitor_filter_ripple, 16.3, 60.0, 500.0, 0.001, "half wave"),
    (elx_capacitor_filter_ripple, 16.3, 60.0, 500.0, 0.001, 1.0),
    (elx_capacitor_filter_ripple, 16.3, 50.0, 20.0, 0.001, "half-wave"),
    (elx_capacitor_filter_ripple, 16.3, 50.0, 20.0, 0.0010000001, "half-wave"),
    (elx_capacitor_filter_ripple, 0.0, 60.0, 500.0, 0.001, "bridge"),
    (elx_capacitor_filter_ripple, 1e300, 1e300, 1e10, 1.0, "half-wave"),
    (elx_capacitor_filter_ripple, 16.3, 1e-200, 1e-200, 1e-200, "half-wave"),
    # Rectifier: the worked forms, ideal diodes in every circuit, the bridge refused where two
    # drops reach the peak, drops within 1e-4 of the peak, on either side of 4e-7 (closer, the
    # mean square cancels below zero and is out of range) and one ulp below it, the texts
    # refused, the check order, the ends of range.
    (elx_rectifier_averages, 10.0, "half-wave", 0.0),
    (elx_rectifier_averages, 17.0, "bridge", 0.7),
    (elx_rectifier_averages, 10.0, "bridge", 0.0),
    (elx_rectifier_averages, 10.0, "center-tapped", 0.0),
    (elx_rectifier_averages, 17.0, "center-tapped", 0.7),
    (elx_rectifier_averages, 1.4, "bridge", 0.7),
    (elx_rectifier_averages, 1.4, "half-wave", 0.7),
    (elx_rectifier_averages, 1.4, "center-tapped", 0.7),
    (elx_rectifier_averages, 10.0, "half-wave", 10.0),
    (elx_rectifier_averages, 10.0, "half-wave", 9.999),
    (elx_rectifier_averages, 1.0, "half-wave", 0.9999),
    (elx_rectifier_averages, 1.0, "half-wave", 0.99999955),
    (elx_rectifier_averages, 1.0, "half-wave", 0.9999996),
    (elx_rectifier_averages, 1.0, "half-wave", 0.9999999),
    (elx_rectifier_averages, 10.0, "half-wave", 9.9999955),
    (elx_rectifier_averages, 10.0, "half-wave", 9.999996),
    (elx_rectifier_averages, 10.0, "half-wave", 9.999999),
    (elx_rectifier_averages, 10.0, "center-tapped", 9.999999),
    (elx_rectifier_averages, 10.0, "half-wave", 9.999999999999998),
    (elx_rectifier_averages, 10.0, "half wave", 0.0),
    (elx_rectifier_averages, 10.0, "full-wave", 0.0),
    (elx_rectifier_averages, 10.0, "Bridge", 0.0),
    (elx_rectifier_averages, 0.0, "half-wave", -1.0),
    (elx_rectifier_averages, 10.0, "half-wave", -0.5),
    (elx_rectifier_averages, 10.0, "half-wave", INF),
    (elx_rectifier_averages, 1e200, "half-wave", 0.0),
    (elx_rectifier_averages, 1e-170, "bridge", 0.0),
]

# The bisection's counted work, on the worked forms and the extreme brackets.
COSTS = [
    (5.0, 1000.0, 1e-14, 1.0, 300.0),
    (12.0, 2200.0, 3e-09, 1.9, 300.0),
    (0.001, 1000.0, 1e-14, 1.0, 300.0),
    (5.0, 0.001, 1e-14, 1.0, 300.0),
    (5e-324, 1000.0, 1e-14, 1.0, 300.0),
]


def main():
    print("\n".join(call_table("gen_diodes.py", CASES)))
    for args in COSTS:
        print("cost elx_diode_operating_point(%s) -> %d" % (", ".join(repr(a) for a in args),
                                                              operating_point_cost(*args)))


if __name__ == "__main__":
    main()
