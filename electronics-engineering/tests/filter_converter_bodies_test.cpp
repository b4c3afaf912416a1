// The active-filter and data-converter bodies called directly, against the reference tables
// tests/data/active_filters_bodies.txt and data_converters_bodies.txt (written by
// gen_active_filters.py and gen_data_converters.py).
#include <gtest/gtest.h>

#include "body_table.h"
#include "procedures/bodies.h"

namespace veltra::body_table {
namespace {

// Sorted by name.
constexpr Body BODIES[] = {
    BODY(elx_adc_code),
    BODY(elx_adc_enob),
    BODY(elx_adc_quantization_snr),
    BODY(elx_aperture_jitter_snr),
    BODY(elx_butterworth_section_q),
    BODY(elx_chebyshev_sections),
    BODY(elx_dac_binary_weighted),
    BODY(elx_dac_output),
    BODY(elx_dual_slope_adc),
    BODY(elx_filter_order),
    BODY(elx_first_order_active_lowpass),
    BODY(elx_mfb_bandpass),
    BODY(elx_mfb_lowpass),
    BODY(elx_sallen_key_equal_component_design),
    BODY(elx_sallen_key_highpass),
    BODY(elx_sallen_key_lowpass),
    BODY(elx_sample_hold_droop),
    BODY(elx_sar_conversion),
};

std::vector<Case> cases() { return read_tables(BODIES, {"active_filters_bodies.txt", "data_converters_bodies.txt"}); }

TEST(FilterConverterBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) { expect_reference_outcomes(cases()); }

TEST(FilterConverterBodies, WorkLimitAtAnyStepIsReturnedUnchanged) { expect_work_limit_returned_unchanged(cases()); }

}  // namespace
}  // namespace veltra::body_table
