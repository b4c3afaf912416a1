// The relaxation/PLL, flip-flop timing, RC delay, Elmore and CMOS power bodies called directly,
// against the reference texts of osc2_bodies.txt (written by gen_osc2_bodies.py).
#include <gtest/gtest.h>

#include "body_table.h"
#include "procedures/bodies.h"

namespace veltra::body_table {
namespace {

// Sorted by name.
constexpr Body BODIES[] = {
    BODY(elx_cmos_dynamic_power),
    BODY(elx_elmore_delay),
    BODY(elx_metastability_mtbf),
    BODY(elx_opamp_relaxation_oscillator),
    BODY(elx_pll_loop_dynamics),
    BODY(elx_rc_delay_rise_time),
    BODY(elx_setup_hold_timing),
};

std::vector<Case> cases() { return read_tables(BODIES, {"osc2_bodies.txt"}); }

TEST(Osc2Bodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) { expect_reference_outcomes(cases()); }

TEST(Osc2Bodies, WorkLimitAtAnyStepIsReturnedUnchanged) { expect_work_limit_returned_unchanged(cases()); }

}  // namespace
}  // namespace veltra::body_table
