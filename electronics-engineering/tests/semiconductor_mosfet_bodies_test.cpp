// The semiconductor and MOSFET bodies called directly, against the reference texts of
// semiconductors_bodies.txt and mosfet_bodies.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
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
    {"elx_builtin_potential", 4, [](Args a) { return elx_builtin_potential(a[0], a[1], a[2], a[3]); }},
    {"elx_common_source_amplifier", 7,
     [](Args a) { return elx_common_source_amplifier(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
    {"elx_depletion_width", 5, [](Args a) { return elx_depletion_width(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_doped_carrier_concentrations", 3, [](Args a) { return elx_doped_carrier_concentrations(a[0], a[1], a[2]); }},
    {"elx_drift_current", 5, [](Args a) { return elx_drift_current(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_einstein_diffusion", 3, [](Args a) { return elx_einstein_diffusion(a[0], a[1], a[2]); }},
    {"elx_intrinsic_carrier_concentration", 4,
     [](Args a) { return elx_intrinsic_carrier_concentration(a[0], a[1], a[2], a[3]); }},
    {"elx_junction_capacitance", 4, [](Args a) { return elx_junction_capacitance(a[0], a[1], a[2], a[3]); }},
    {"elx_mosfet_body_effect", 4, [](Args a) { return elx_mosfet_body_effect(a[0], a[1], a[2], a[3]); }},
    {"elx_mosfet_divider_bias", 7,
     [](Args a) { return elx_mosfet_divider_bias(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
    {"elx_mosfet_drain_current", 5, [](Args a) { return elx_mosfet_drain_current(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_mosfet_gm_ro", 4, [](Args a) { return elx_mosfet_gm_ro(a[0], a[1], a[2], a[3]); }},
    {"elx_semiconductor_conductivity", 4,
     [](Args a) { return elx_semiconductor_conductivity(a[0], a[1], a[2], a[3]); }},
    {"elx_source_follower", 6, [](Args a) { return elx_source_follower(a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"elx_thermal_voltage", 1, [](Args a) { return elx_thermal_voltage(a[0]); }},
};

const Body* find_body(std::string_view name) {
  auto it = std::ranges::lower_bound(BODIES, name, {}, &Body::name);
  return it != std::end(BODIES) && it->name == name ? it : nullptr;
}

// One argument as the generators write it: a Python float repr, True/False, or 'text'.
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
  bool quoted = false;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\'') quoted = !quoted;
    if (i == text.size() || (!quoted && text.substr(i, 2) == ", ")) {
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
  std::vector<Case> cases;
  for (const char* table : {"/semiconductors_bodies.txt", "/mosfet_bodies.txt"}) {
    std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + table);
    EXPECT_TRUE(in.good()) << table << " missing";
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
  }
  return cases;
}

TEST(SemiconductorMosfetBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) {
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
TEST(SemiconductorMosfetBodies, WorkLimitAtAnyStepIsReturnedUnchanged) {
  for (const Case& c : read_cases()) {
    if (c.expected.front() != '{') continue;
    uint64_t before = budget_ops();
    ASSERT_TRUE(c.body->call(c.args).ok()) << c.line;
    uint64_t cost = budget_ops() - before;
    EXPECT_GT(cost, 0u) << c.line;
    for (uint64_t allowance = 0; allowance < cost; ++allowance) {
      budget_begin_stretch(allowance);
      std::string text = outcome_text(c.body->call(c.args));
      budget_end_stretch();
      EXPECT_EQ(text, "Unsupported(\"work limit\")") << c.line << " allowance " << allowance;
    }
    budget_begin_stretch(cost);
    EXPECT_EQ(outcome_text(c.body->call(c.args)), c.expected) << c.line;
    budget_end_stretch();
  }
}

}  // namespace
}  // namespace veltra
