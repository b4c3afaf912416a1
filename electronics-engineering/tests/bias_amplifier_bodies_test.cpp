// The BJT bias and small-signal bodies and the op-amp amplifier bodies, called directly on the
// cases of tests/data/bjt_bias_bodies.txt and opamp_amplifiers_bodies.txt (written by
// gen_bjt_bias.py and gen_opamp_amplifiers.py).
#include <gtest/gtest.h>

#include "body_table.h"
#include "procedures/bodies.h"

namespace veltra::body_table {
namespace {

// Sorted by name.
constexpr Body BODIES[] = {
    BODY(elx_bjt_cascode),
    BODY(elx_bjt_collector_feedback_bias),
    BODY(elx_bjt_current_relations),
    BODY(elx_bjt_emitter_bias),
    BODY(elx_bjt_fixed_bias),
    BODY(elx_bjt_small_signal_parameters),
    BODY(elx_bjt_voltage_divider_bias),
    BODY(elx_difference_amplifier),
    BODY(elx_instrumentation_amplifier),
    BODY(elx_inverting_amplifier),
    BODY(elx_inverting_amplifier_finite_gain),
    BODY(elx_negative_feedback),
    BODY(elx_noninverting_amplifier),
    BODY(elx_opamp_dc_offset),
    BODY(elx_summing_amplifier),
};

std::vector<Case> cases() { return read_tables(BODIES, {"bjt_bias_bodies.txt", "opamp_amplifiers_bodies.txt"}); }

TEST(BiasAmplifierBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) { expect_reference_outcomes(cases()); }

TEST(BiasAmplifierBodies, WorkLimitAtAnyStepIsReturnedUnchanged) { expect_work_limit_returned_unchanged(cases()); }

}  // namespace
}  // namespace veltra::body_table
