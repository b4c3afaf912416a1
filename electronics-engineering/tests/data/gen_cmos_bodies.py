#!/usr/bin/env python3
"""Writes cmos_bodies.txt: the CMOS inverter's switching-threshold and propagation-delay
bodies run on chosen SI inputs, as `body(args) -> expected` lines.

The reference bodies keep the C++ bodies' order of operations, so each expected text is
the repr of the finished outputs dict the runtime must produce, or the error's debug text.

Run: python3 gen_cmos_bodies.py > cmos_bodies.txt
"""
import math

from reference import LN2, call_table, div, finish, require, require_positive


def elx_cmos_switching_threshold(VDD, Vtn, Vtp, kn, kp):
    require_positive("VDD, Vtn, |Vtp|, kn and kp", (VDD, Vtn, Vtp, kn, kp))
    require((Vtn + Vtp) < VDD, "VDD must exceed Vtn + |Vtp|")
    r = math.sqrt(div(kp, kn))
    VM = div(Vtn + (r * (VDD - Vtp)), 1.0 + r)
    return finish({"r": r, "VM": VM})


def elx_cmos_propagation_delay(Rn, Rp, CL):
    require_positive("Rn, Rp and CL", (Rn, Rp, CL))
    tpHL = (LN2 * Rn) * CL
    tpLH = (LN2 * Rp) * CL
    return finish({"tpHL": tpHL, "tpLH": tpLH, "tp": div(tpHL + tpLH, 2.0)})


BODIES = {f.__name__: f for f in (elx_cmos_switching_threshold, elx_cmos_propagation_delay)}

INF = float("inf")
NAN = float("nan")
MA_PER_V2 = 1e-3
CASES = [
    # Switching threshold: both templates, equal k (VM the midpoint), the supply equal to the
    # threshold sum and just above it, a signed PMOS threshold, k ratios that overflow and
    # underflow.
    (elx_cmos_switching_threshold, 2.5, 0.4, 0.4, 0.1 * MA_PER_V2, 0.1 * MA_PER_V2),
    (elx_cmos_switching_threshold, 3.3, 0.5, 0.6, 0.2 * MA_PER_V2, 0.08 * MA_PER_V2),
    (elx_cmos_switching_threshold, 3.53, 0.4, 0.4, 0.1 * MA_PER_V2, 0.1 * MA_PER_V2),
    (elx_cmos_switching_threshold, 2.5, 0.4, 0.4, 0.24 * MA_PER_V2, 0.1 * MA_PER_V2),
    (elx_cmos_switching_threshold, 0.8, 0.4, 0.4, 0.0001, 0.0001),
    (elx_cmos_switching_threshold, 1.0, 0.4, 0.5, 0.0001, 0.0001),
    (elx_cmos_switching_threshold, 2.5, 0.4, -0.4, 0.0001, 0.0001),
    (elx_cmos_switching_threshold, 0.8, 0.0, 0.4, 0.0001, 0.0001),
    (elx_cmos_switching_threshold, 2.5, 0.4, 0.4, 0.0001, INF),
    (elx_cmos_switching_threshold, 2.5, 0.4, 0.4, True, 0.0001),
    (elx_cmos_switching_threshold, 3.3, 0.5, 0.6, 0.0002, 80.0),
    (elx_cmos_switching_threshold, 2.5, 0.4, 0.4, 1e-300, 1e300),
    (elx_cmos_switching_threshold, 2.5, 0.4, 0.4, 1e300, 1e-300),
    # Propagation delay: both templates, equal resistances, the refusals, products that
    # overflow.
    (elx_cmos_propagation_delay, 10000.0, 20000.0, 100 * 1e-15),
    (elx_cmos_propagation_delay, 5000.0, 12000.0, 50 * 1e-15),
    (elx_cmos_propagation_delay, 10000.0, 10000.0, 1e-13),
    (elx_cmos_propagation_delay, 0.0, 20000.0, 1e-13),
    (elx_cmos_propagation_delay, 10000.0, 20000.0, NAN),
    (elx_cmos_propagation_delay, 1e200, 1e200, 1e200),
]


def main():
    print("\n".join(call_table("gen_cmos_bodies.py", CASES)))


if __name__ == "__main__":
    main()
