// The op-amp dynamics and CMOS inverter bodies called directly, against the reference texts of
// opamp_dynamics_bodies.txt and cmos_bodies.txt.
#include <gtest/gtest.h>

#include "body_table.h"
#include "procedures/bodies.h"

namespace veltra::body_table {
namespace {

// Sorted by name.
constexpr Body BODIES[] = {
    BODY(elx_closed_loop_bandwidth),
    BODY(elx_cmos_propagation_delay),
    BODY(elx_cmos_switching_threshold),
    BODY(elx_opamp_differentiator),
    BODY(elx_opamp_integrator),
    BODY(elx_schmitt_trigger),
    BODY(elx_slew_rate_limit),
    BODY(elx_two_pole_phase_margin),
};

std::vector<Case> cases() { return read_tables(BODIES, {"opamp_dynamics_bodies.txt", "cmos_bodies.txt"}); }

TEST(OpampCmosBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) { expect_reference_outcomes(cases()); }

TEST(OpampCmosBodies, WorkLimitAtAnyStepIsReturnedUnchanged) { expect_work_limit_returned_unchanged(cases()); }

}  // namespace
}  // namespace veltra::body_table
