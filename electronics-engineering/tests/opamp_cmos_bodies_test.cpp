// The op-amp dynamics and CMOS inverter bodies called directly, against the reference texts of
// opamp_dynamics_bodies.txt and cmos_bodies.txt.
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
    {"elx_closed_loop_bandwidth", 4, [](Args a) { return elx_closed_loop_bandwidth(a[0], a[1], a[2], a[3]); }},
    {"elx_cmos_propagation_delay", 3, [](Args a) { return elx_cmos_propagation_delay(a[0], a[1], a[2]); }},
    {"elx_cmos_switching_threshold", 5,
     [](Args a) { return elx_cmos_switching_threshold(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_opamp_differentiator", 4, [](Args a) { return elx_opamp_differentiator(a[0], a[1], a[2], a[3]); }},
    {"elx_opamp_integrator", 5, [](Args a) { return elx_opamp_integrator(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_schmitt_trigger", 5, [](Args a) { return elx_schmitt_trigger(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_slew_rate_limit", 3, [](Args a) { return elx_slew_rate_limit(a[0], a[1], a[2]); }},
    {"elx_two_pole_phase_margin", 4, [](Args a) { return elx_two_pole_phase_margin(a[0], a[1], a[2], a[3]); }},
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
  for (const char* table : {"/opamp_dynamics_bodies.txt", "/cmos_bodies.txt"}) {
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

TEST(OpampCmosBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) {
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
TEST(OpampCmosBodies, WorkLimitAtAnyStepIsReturnedUnchanged) {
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
