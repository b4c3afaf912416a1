// The current-mirror, frequency-limit, differential-pair and single-stage amplifier bodies
// called directly, against the table of tests/data/bjt_amplifiers_bodies.txt (written by
// gen_bjt_amplifiers_bodies.py), and the ordering of the two Miller-stage cutoff estimates.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string_view>

#include "body_table.h"
#include "procedures/bodies.h"

namespace veltra::body_table {
namespace {

// Sorted by name.
constexpr Body BODIES[] = {
    BODY(elx_common_base_amplifier),
    BODY(elx_common_collector_amplifier),
    BODY(elx_common_emitter_amplifier),
    BODY(elx_current_mirror),
    BODY(elx_differential_pair),
    BODY(elx_low_frequency_cutoff),
    BODY(elx_miller_high_cutoff),
    BODY(elx_transition_frequency),
    BODY(elx_wilson_current_mirror),
};

std::vector<Case> cases() { return read_tables(BODIES, {"bjt_amplifiers_bodies.txt"}); }

TEST(BjtAmplifierBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) { expect_reference_outcomes(cases()); }

TEST(BjtAmplifierBodies, WorkLimitAtAnyStepIsReturnedUnchanged) { expect_work_limit_returned_unchanged(cases()); }

double output(const PyValue& dict, std::string_view symbol) {
  for (const auto& [key, value] : dict.as_dict().items)
    if (key.as_str() == symbol) return value.as_float();
  ADD_FAILURE() << "no output " << symbol;
  return std::nan("");
}

// The open-circuit time constant exceeds the Miller one by Cmu RL', so the open-circuit estimate
// of the cutoff never comes out above the Miller estimate, and lies strictly below it wherever
// that margin shows in twelve digits. Inputs range over many decades each; runs that end out of
// range are passed over.
TEST(BjtAmplifierBodies, OpenCircuitCutoffNeverAboveMillerCutoff) {
  std::mt19937_64 rng(20240516);
  auto decades = [&](double lo, double hi) {
    return std::pow(10.0, std::uniform_real_distribution<double>(lo, hi)(rng));
  };
  int solved = 0;
  int strict = 0;
  for (int i = 0; i < 20000; ++i) {
    const double gm = decades(-6, 3), r_pi = decades(0, 30), Cpi = decades(-18, -3), Cmu = decades(-18, -6);
    const double RLp = decades(-3, 9), Rsigp = decades(-3, 9);
    PyResult<PyValue> r = elx_miller_high_cutoff(py_float(gm), py_float(r_pi), py_float(Cpi), py_float(Cmu),
                                                 py_float(RLp), py_float(Rsigp));
    if (!r.ok()) continue;
    ++solved;
    const double f_miller = output(r.value(), "f_H_miller");
    const double f_octc = output(r.value(), "f_H_octc");
    const double tau_oc = output(r.value(), "tau_oc");
    EXPECT_LE(f_octc, f_miller) << gm << " " << r_pi << " " << Cpi << " " << Cmu << " " << RLp << " " << Rsigp;
    if ((Cmu * RLp) / tau_oc > 1e-10) {
      ++strict;
      EXPECT_LT(f_octc, f_miller) << gm << " " << r_pi << " " << Cpi << " " << Cmu << " " << RLp << " " << Rsigp;
    }
  }
  // The draw must exercise both regimes, or the test proves little.
  EXPECT_GT(strict, 1000);
  EXPECT_GT(solved - strict, 100);
}

}  // namespace
}  // namespace veltra::body_table
