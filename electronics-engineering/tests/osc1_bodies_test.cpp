// The LC, crystal and RC oscillator bodies called directly, against the reference texts of
// osc1_bodies.txt (written by gen_osc1_bodies.py).
#include <gtest/gtest.h>

#include "body_table.h"
#include "procedures/bodies.h"

namespace veltra::body_table {
namespace {

// Sorted by name.
constexpr Body BODIES[] = {
    BODY(elx_colpitts_oscillator),
    BODY(elx_crystal_oscillator),
    BODY(elx_hartley_oscillator),
    BODY(elx_rc_phase_shift_oscillator),
    BODY(elx_wien_bridge_oscillator),
};

std::vector<Case> cases() { return read_tables(BODIES, {"osc1_bodies.txt"}); }

TEST(Osc1Bodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) { expect_reference_outcomes(cases()); }

TEST(Osc1Bodies, WorkLimitAtAnyStepIsReturnedUnchanged) { expect_work_limit_returned_unchanged(cases()); }

}  // namespace
}  // namespace veltra::body_table
