// The semiconductor and MOSFET bodies called directly, against the reference texts of
// semiconductors_bodies.txt and mosfet_bodies.txt.
#include <gtest/gtest.h>

#include "body_table.h"
#include "procedures/bodies.h"

namespace veltra::body_table {
namespace {

// Sorted by name.
constexpr Body BODIES[] = {
    BODY(elx_builtin_potential),
    BODY(elx_common_source_amplifier),
    BODY(elx_depletion_width),
    BODY(elx_doped_carrier_concentrations),
    BODY(elx_drift_current),
    BODY(elx_einstein_diffusion),
    BODY(elx_intrinsic_carrier_concentration),
    BODY(elx_junction_capacitance),
    BODY(elx_mosfet_body_effect),
    BODY(elx_mosfet_divider_bias),
    BODY(elx_mosfet_drain_current),
    BODY(elx_mosfet_gm_ro),
    BODY(elx_semiconductor_conductivity),
    BODY(elx_source_follower),
    BODY(elx_thermal_voltage),
};

// Reads the cases of both reference texts for the bodies in BODIES; each test below calls it and
// works on its own returned list.
std::vector<Case> cases() { return read_tables(BODIES, {"semiconductors_bodies.txt", "mosfet_bodies.txt"}); }

// Every case of both tables is handed to expect_reference_outcomes, and this test fails wherever
// that helper reports a mismatch.
TEST(SemiconductorMosfetBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) { expect_reference_outcomes(cases()); }

// The same cases go through expect_work_limit_returned_unchanged, which holds what this test
// checks about the work limit at each step.
TEST(SemiconductorMosfetBodies, WorkLimitAtAnyStepIsReturnedUnchanged) { expect_work_limit_returned_unchanged(cases()); }

}  // namespace
}  // namespace veltra::body_table
