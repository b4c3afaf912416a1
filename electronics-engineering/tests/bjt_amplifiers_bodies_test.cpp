// The current-mirror, frequency-limit, differential-pair and single-stage amplifier bodies
// called directly, against the table of tests/data/bjt_amplifiers_bodies.txt (written by
// gen_bjt_amplifiers_bodies.py), and the ordering of the two Miller-stage cutoff estimates.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <random>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "num/num.h"
#include "procedures/bodies.h"
#include "py/text.h"
#include "py/value.h"

namespace veltra {
namespace {

using Args = std::span<const PyValue>;
using BodyCall = PyResult<PyValue> (*)(Args);

struct Body {
  std::string_view name;
  size_t arity;
  BodyCall call;
};

// Sorted by name.
constexpr Body BODIES[] = {
    {"elx_common_base_amplifier", 7,
     [](Args a) { return elx_common_base_amplifier(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
    {"elx_common_collector_amplifier", 7,
     [](Args a) { return elx_common_collector_amplifier(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
    {"elx_common_emitter_amplifier", 8,
     [](Args a) { return elx_common_emitter_amplifier(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }},
    {"elx_current_mirror", 4, [](Args a) { return elx_current_mirror(a[0], a[1], a[2], a[3]); }},
    {"elx_differential_pair", 5, [](Args a) { return elx_differential_pair(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_low_frequency_cutoff", 10,
     [](Args a) {
       return elx_low_frequency_cutoff(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]);
     }},
    {"elx_miller_high_cutoff", 6,
     [](Args a) { return elx_miller_high_cutoff(a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"elx_transition_frequency", 4, [](Args a) { return elx_transition_frequency(a[0], a[1], a[2], a[3]); }},
    {"elx_wilson_current_mirror", 2, [](Args a) { return elx_wilson_current_mirror(a[0], a[1]); }},
};

const Body* find_body(std::string_view name) {
  auto it = std::ranges::lower_bound(BODIES, name, {}, &Body::name);
  return it != std::end(BODIES) && it->name == name ? it : nullptr;
}

// One argument as the generator writes it: a Python float repr, True/False, or 'text'.
PyValue parse_arg(std::string_view token) {
  if (token.size() >= 2 && token.front() == '\'') return new_str(token.substr(1, token.size() - 2));
  if (token == "True" || token == "False") return py_bool(token == "True");
  std::optional<double> x = parse_float_text(token);
  if (!x) ADD_FAILURE() << "unreadable argument " << token;
  return py_float(x.value_or(0.0));
}

std::vector<PyValue> parse_args(std::string_view text) {
  std::vector<PyValue> args;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text.substr(i, 2) == ", ") {
      args.push_back(parse_arg(text.substr(start, i - start)));
      start = i + 2;
    }
  }
  return args;
}

// The finished outputs' repr, or the error's debug text.
std::string outcome_text(const PyResult<PyValue>& r) { return r.ok() ? repr(r.value()) : r.error().debug_text(); }

struct Case {
  const Body* body;
  std::vector<PyValue> args;
  std::string expected;
  std::string line;
};

std::vector<Case> read_cases() {
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/bjt_amplifiers_bodies.txt");
  EXPECT_TRUE(in.good()) << "bjt_amplifiers_bodies.txt missing";
  std::vector<Case> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string_view view = line;
    size_t open = view.find('(');
    size_t arrow = view.find(") -> ");
    if (open == std::string_view::npos || arrow == std::string_view::npos) {
      ADD_FAILURE() << "unreadable line " << line;
      continue;
    }
    const Body* body = find_body(view.substr(0, open));
    std::vector<PyValue> args = parse_args(view.substr(open + 1, arrow - open - 1));
    if (!body || body->arity != args.size()) {
      ADD_FAILURE() << "unknown body or wrong argument count: " << line;
      continue;
    }
    cases.push_back({body, std::move(args), std::string(view.substr(arrow + 5)), line});
  }
  return cases;
}

TEST(BjtAmplifierBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) {
  std::vector<Case> cases = read_cases();
  EXPECT_GE(cases.size(), 1u);
  for (const Case& c : cases) {
    std::string first = outcome_text(c.body->call(c.args));
    EXPECT_EQ(first, c.expected) << c.line;
    // The self-check re-runs the body: a second run must be bit-identical.
    EXPECT_EQ(outcome_text(c.body->call(c.args)), first) << c.line;
  }
}

// Whichever counted operation the work limit stops, the body returns the runtime's
// "work limit" error unchanged: no partial Dict, no other error in its place.
TEST(BjtAmplifierBodies, WorkLimitAtAnyStepIsReturnedUnchanged) {
  for (const Case& c : read_cases()) {
    if (c.expected.front() != '{') continue;
    uint64_t before = budget_ops();
    ASSERT_TRUE(c.body->call(c.args).ok()) << c.line;
    uint64_t cost = budget_ops() - before;
    for (uint64_t allowance = 0; allowance < cost; ++allowance) {
      budget_begin_stretch(allowance);
      std::string text = outcome_text(c.body->call(c.args));
      budget_end_stretch();
      EXPECT_EQ(text, "Unsupported(\"work limit\")") << c.line << " allowance " << allowance;
    }
  }
}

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
}  // namespace veltra
