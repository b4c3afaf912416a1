#!/usr/bin/env python3
"""Writes mosfet_bodies.txt: the MOSFET drain-current, small-signal, body-effect,
divider-bias, common-source and source-follower bodies run on chosen SI inputs, as
`body(args) -> expected` lines.

The reference bodies keep the C++ bodies' order of operations, so each expected text is
the repr of the finished outputs dict the runtime must produce, or the error's debug text
(Value("..."), ZeroDivision or Overflow).

Run: python3 gen_mosfet_bodies.py > mosfet_bodies.txt
"""
import math

from reference import (call_table, div, finish, in_range, parallel_combination, require, require_finite,
                       require_non_negative, require_positive, source_gain)


def elx_mosfet_drain_current(kn, Vt, VGS, VDS, lam=0.0):
    require_positive("kn and Vt", (kn, Vt))
    require_finite((VGS,))
    require_non_negative("VDS and lambda", (VDS, lam))
    VOV = VGS - Vt
    if VOV <= 0:
        return finish({"region": "cutoff", "ID": 0.0, "VOV": VOV, "VDS_sat": 0.0})
    if VDS < VOV:
        ID = kn * ((VOV * VDS) - div(VDS * VDS, 2.0))
        return finish({"region": "triode", "ID": ID, "VOV": VOV, "VDS_sat": VOV})
    ID = ((div(kn, 2.0) * VOV) * VOV) * (1.0 + (lam * VDS))
    return finish({"region": "saturation", "ID": ID, "VOV": VOV, "VDS_sat": VOV})


def elx_mosfet_gm_ro(kn, ID, lam, Vt):
    require_positive("kn, ID, lambda and Vt", (kn, ID, lam, Vt))
    VOV = math.sqrt(div(2.0 * ID, kn))
    gm = math.sqrt((2.0 * kn) * ID)
    r_o = div(1.0, in_range(lam * ID))
    return finish({"VOV": VOV, "VGS": Vt + VOV, "gm": gm, "r_o": r_o, "A0": gm * r_o})


def elx_mosfet_body_effect(Vt0, gamma, phi2F, VSB):
    require_positive("Vt0 and 2 phi_F", (Vt0, phi2F))
    require_non_negative("gamma and VSB", (gamma, VSB))
    dVt = gamma * (math.sqrt(phi2F + VSB) - math.sqrt(phi2F))
    return finish({"Vt": Vt0 + dVt, "dVt": dVt})


def elx_mosfet_divider_bias(VDD, R1, R2, RD, RS, kn, Vt):
    require_positive("VDD, R1, R2, RD, kn and Vt", (VDD, R1, R2, RD, kn, Vt))
    require_non_negative("RS", (RS,))
    VG = div(VDD * R2, in_range(R1 + R2))
    require(Vt < VG, "the gate voltage is below the threshold: the transistor is off")
    X = VG - Vt
    c = ((2.0 * kn) * RS) * X
    VOV = div(2.0 * X, in_range(1.0 + math.sqrt(1.0 + c)))
    ID = (div(kn, 2.0) * VOV) * VOV
    VS = ID * RS
    VD = VDD - (ID * RD)
    VDS = VD - VS
    require(VOV <= VDS, "the transistor is in the triode region (VDS < VOV): the saturation bias equations do not apply")
    return finish({"VG": VG, "VGS": Vt + VOV, "VOV": VOV, "ID": ID, "VS": VS, "VD": VD, "VDS": VD - VS})


def elx_common_source_amplifier(gm, ro, RD, RL, RS, RG, Rsig):
    require_positive("gm, ro, RD, RL, RG and Rsig", (gm, ro, RD, RL, RG, Rsig))
    require_non_negative("the unbypassed source resistance RS", (RS,))
    RDp = parallel_combination((RD, RL))
    Av = div(((-gm) * ro) * RDp, in_range((RDp + ro) + (RS * (1.0 + (gm * ro)))))
    Rout = parallel_combination((RD, ro + (RS * (1.0 + (gm * ro)))))
    return finish({"Av": Av, "Rin": RG, "Rout": Rout, "Gv": source_gain(Av, RG, Rsig)})


def elx_source_follower(gm, ro, RS, RL, RG, Rsig):
    require_positive("gm, ro, RS, RL, RG and Rsig", (gm, ro, RS, RL, RG, Rsig))
    R = parallel_combination((RS, RL, ro))
    Av = div(gm * R, 1.0 + (gm * R))
    Rout = parallel_combination((RS, ro, div(1.0, gm)))
    return finish({"Av": Av, "Rin": RG, "Rout": Rout, "Gv": source_gain(Av, RG, Rsig)})


BODIES = {f.__name__: f for f in (elx_mosfet_drain_current, elx_mosfet_gm_ro, elx_mosfet_body_effect,
                                  elx_mosfet_divider_bias, elx_common_source_amplifier, elx_source_follower)}

INF = float("inf")
NAN = float("nan")
CASES = [
    # Drain current: both templates (saturation, triode with lambda unused), VGS at and below
    # Vt and negative (cutoff), VDS = VOV (saturation, and equal to the triode formula there
    # with lambda 0), VDS = 0 (triode, no current), lambda raising the saturation current, the
    # refusals in their order, a triode current that comes out NaN, an overdrive of -inf.
    (elx_mosfet_drain_current, 0.002, 1.0, 3.0, 5.0, 0.0),
    (elx_mosfet_drain_current, 0.001, 0.7, 2.0, 0.5, 0.02),
    (elx_mosfet_drain_current, 0.001, 0.7, 2.0, 0.5, 0.127),
    (elx_mosfet_drain_current, 0.002, 1.0, 1.0, 5.0, 0.0),
    (elx_mosfet_drain_current, 0.002, 1.0, 0.5, 5.0, 0.0),
    (elx_mosfet_drain_current, 0.002, 1.0, -3.0, 5.0, 0.0),
    (elx_mosfet_drain_current, 0.002, 1.0, 3.0, 2.0, 0.0),
    (elx_mosfet_drain_current, 0.002, 1.0, 3.0, 1.9999999999, 0.0),
    (elx_mosfet_drain_current, 0.002, 1.0, 3.0, 0.0, 0.0),
    (elx_mosfet_drain_current, 0.002, 1.0, 3.0, 5.0, 0.02),
    (elx_mosfet_drain_current, 0.0, 1.0, 3.0, -5.0, 0.0),
    (elx_mosfet_drain_current, 0.002, 0.0, 3.0, 5.0, -1.0),
    (elx_mosfet_drain_current, 0.002, 1.0, NAN, 5.0, 0.0),
    (elx_mosfet_drain_current, 0.002, 1.0, 3.0, -5.0, 0.0),
    (elx_mosfet_drain_current, 0.002, 1.0, 3.0, 5.0, -0.01),
    (elx_mosfet_drain_current, True, 1.0, 3.0, 5.0, 0.0),
    (elx_mosfet_drain_current, 0.001, 1.0, 1e300, 1e200, 0.0),
    (elx_mosfet_drain_current, 0.001, 1e308, -1.7e308, 5.0, 0.0),
    (elx_mosfet_drain_current, 1e300, 1.0, 1e10, 1e20, 0.0),
    # Small-signal parameters: both templates, lambda or ID of zero refused, lambda ID
    # underflowing (the division fails) and overflowing (no silent 0 ohm).
    (elx_mosfet_gm_ro, 0.002, 0.001, 0.01, 0.7),
    (elx_mosfet_gm_ro, 0.005, 0.0004, 0.05, 0.5),
    (elx_mosfet_gm_ro, 0.002, 0.001, 0.0, 0.7),
    (elx_mosfet_gm_ro, 0.002, 0.0, 0.01, 0.7),
    (elx_mosfet_gm_ro, 0.002, 0.001, 0.01, -0.7),
    (elx_mosfet_gm_ro, 0.002, 1e-170, 1e-170, 0.7),
    (elx_mosfet_gm_ro, 0.002, 1e200, 1e200, 0.7),
    # Body effect: both templates, VSB = 0 and gamma = 0 (no shift), the refusals in their
    # order, a sum that overflows.
    (elx_mosfet_body_effect, 0.7, 0.4, 0.7, 3.0),
    (elx_mosfet_body_effect, 0.5, 0.5, 0.8, 1.0),
    (elx_mosfet_body_effect, 0.7, 0.4, 0.7, 0.0),
    (elx_mosfet_body_effect, 0.7, 0.0, 0.7, 3.0),
    (elx_mosfet_body_effect, 0.0, -0.4, 0.7, 3.0),
    (elx_mosfet_body_effect, 0.7, 0.4, -0.7, 3.0),
    (elx_mosfet_body_effect, 0.7, -0.4, 0.7, 3.0),
    (elx_mosfet_body_effect, 0.7, 0.4, 0.7, INF),
    (elx_mosfet_body_effect, 0.7, 0.4, 1e308, 1e308),
    (elx_mosfet_body_effect, 0.7, 0.0, 1e308, 1e308),
    # Divider bias: both templates, RS = 1e-9 (full precision), RS = -0.0, VG = Vt (off), the
    # two triode checks of the second template, VDS = VOV accepted, the refusals in their
    # order, a divider sum, a gate voltage or a root beyond doubles (no false "off" or 0 A).
    (elx_mosfet_divider_bias, 15.0, 1000000.0, 500000.0, 3300.0, 1000.0, 0.002, 1.5),
    (elx_mosfet_divider_bias, 12.0, 680000.0, 320000.0, 2200.0, 0.0, 0.001, 1.0),
    (elx_mosfet_divider_bias, 12.0, 680000.0, 320000.0, 2200.0, 1e-09, 0.001, 1.0),
    (elx_mosfet_divider_bias, 12.0, 680000.0, 320000.0, 2200.0, -0.0, 0.001, 1.0),
    (elx_mosfet_divider_bias, 10.0, 1000000.0, 1000000.0, 2200.0, 0.0, 0.001, 5.0),
    (elx_mosfet_divider_bias, 13.0, 680000.0, 320000.0, 2200.0, 0.0, 0.001, 1.0),
    (elx_mosfet_divider_bias, 12.0, 680000.0, 320000.0, 2200.0, 0.0, 0.002, 1.0),
    (elx_mosfet_divider_bias, 12.0, 1.0, 1.0, 2.5, 0.0, 2.0, 4.0),
    (elx_mosfet_divider_bias, 15.0, 0.0, 500000.0, 3300.0, -1.0, 0.002, 1.5),
    (elx_mosfet_divider_bias, 15.0, 1000000.0, 500000.0, 3300.0, -1.0, 0.002, 1.5),
    (elx_mosfet_divider_bias, 15.0, 1000000.0, 500000.0, 3300.0, 1000.0, 0.002, 0.0),
    (elx_mosfet_divider_bias, 15.0, 1e308, 1e308, 3300.0, 1000.0, 0.002, 1.5),
    (elx_mosfet_divider_bias, 1e300, 1.0, 1e10, 3300.0, 1000.0, 0.002, 1.5),
    (elx_mosfet_divider_bias, 1e300, 1.0, 1e10, 3300.0, 0.0, 0.002, 1.5),
    (elx_mosfet_divider_bias, 15.0, 1000000.0, 500000.0, 3300.0, 1e300, 1e10, 1.5),
    # Common source: both templates, RS = -0.0, RS raised, the refusals in their order, a
    # denominator or the gain's divider beyond doubles (no silent 0).
    (elx_common_source_amplifier, 0.002, 100000.0, 10000.0, 10000.0, 0.0, 1000000.0, 10000.0),
    (elx_common_source_amplifier, 0.004, 50000.0, 4700.0, 22000.0, 500.0, 2200000.0, 50000.0),
    (elx_common_source_amplifier, 0.002, 100000.0, 10000.0, 10000.0, -0.0, 1000000.0, 10000.0),
    (elx_common_source_amplifier, 0.002, 100000.0, 10000.0, 10000.0, 10000.0, 1000000.0, 10000.0),
    (elx_common_source_amplifier, 0.002, 100000.0, 10000.0, 0.0, -1.0, 1000000.0, 10000.0),
    (elx_common_source_amplifier, 0.002, 100000.0, 10000.0, 10000.0, -1.0, 1000000.0, 10000.0),
    (elx_common_source_amplifier, 0.002, 100000.0, 10000.0, 10000.0, INF, 1000000.0, 10000.0),
    (elx_common_source_amplifier, 1e-10, 1.7e308, 1e308, 1.0, 1e20, 1000000.0, 10000.0),
    (elx_common_source_amplifier, 0.002, 100000.0, 10000.0, 10000.0, 0.0, 1e308, 1e308),
    # Source follower: both templates, RS = 0 refused, a large gm R (gain 1.0), the gain's
    # divider beyond doubles.
    (elx_source_follower, 0.002, 50000.0, 2000.0, 2000.0, 1000000.0, 10000.0),
    (elx_source_follower, 0.005, 20000.0, 1000.0, 10000.0, 470000.0, 1000.0),
    (elx_source_follower, 0.002, 50000.0, 0.0, 2000.0, 1000000.0, 10000.0),
    (elx_source_follower, 1e10, 50000.0, 2000.0, 2000.0, 1000000.0, 10000.0),
    (elx_source_follower, 0.002, 50000.0, 2000.0, 2000.0, 1e308, 1e308),
]


def main():
    print("\n".join(call_table("gen_mosfet_bodies.py", CASES)))


if __name__ == "__main__":
    main()
