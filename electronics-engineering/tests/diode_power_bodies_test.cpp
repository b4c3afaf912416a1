// The diode and power-supply bodies called directly, against the reference texts of
// diodes_bodies.txt and power_supplies_bodies.txt (gen_diodes.py, gen_power_supplies.py).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "body_table.h"
#include "procedures/bodies.h"

namespace veltra::body_table {
namespace {

// Sorted by name.
constexpr Body BODIES[] = {
    BODY(elx_adjustable_regulator_output),
    BODY(elx_capacitor_filter_ripple),
    BODY(elx_diode_operating_point),
    BODY(elx_diode_voltage),
    BODY(elx_heat_sink_required),
    BODY(elx_heat_sink_temperatures),
    BODY(elx_led_series_resistor),
    BODY(elx_linear_regulator_efficiency),
    BODY(elx_rectifier_averages),
    BODY(elx_series_pass_regulator),
    BODY(elx_shockley_diode_current),
    BODY(elx_zener_regulator),
    BODY(elx_zener_series_resistor_design),
};

std::vector<Case> cases() { return read_tables(BODIES, {"diodes_bodies.txt", "power_supplies_bodies.txt"}); }

TEST(DiodePowerBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) {
  std::vector<Case> all = cases();
  EXPECT_GE(all.size(), 100u);
  expect_reference_outcomes(all);
}

// The bisection counts eight operations per pass that evaluates the mismatch, two for the
// pass that finds the bracket closed, and stops there (about 52 passes, never past 400).
TEST(DiodePowerBodies, OperatingPointCountsItsWorkPerPass) {
  size_t checked = 0;
  for (const Case& c : cases()) {
    if (!c.cost) continue;
    uint64_t before = budget_ops();
    ASSERT_TRUE(c.body->call(c.args).ok()) << c.line;
    EXPECT_EQ(std::to_string(budget_ops() - before), c.expected) << c.line;
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

TEST(DiodePowerBodies, WorkLimitAtAnyStepIsReturnedUnchanged) { expect_work_limit_returned_unchanged(cases()); }

}  // namespace
}  // namespace veltra::body_table
