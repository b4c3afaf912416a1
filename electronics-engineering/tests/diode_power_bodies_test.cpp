// The diode and power-supply bodies called directly, against the reference texts of
// diodes_bodies.txt and power_supplies_bodies.txt (gen_diodes.py, gen_power_supplies.py).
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
    {"elx_adjustable_regulator_output", 4,
     [](Args a) { return elx_adjustable_regulator_output(a[0], a[1], a[2], a[3]); }},
    {"elx_capacitor_filter_ripple", 5,
     [](Args a) { return elx_capacitor_filter_ripple(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_diode_operating_point", 5, [](Args a) { return elx_diode_operating_point(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_diode_voltage", 4, [](Args a) { return elx_diode_voltage(a[0], a[1], a[2], a[3]); }},
    {"elx_heat_sink_required", 5, [](Args a) { return elx_heat_sink_required(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_heat_sink_temperatures", 5,
     [](Args a) { return elx_heat_sink_temperatures(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_led_series_resistor", 4, [](Args a) { return elx_led_series_resistor(a[0], a[1], a[2], a[3]); }},
    {"elx_linear_regulator_efficiency", 4,
     [](Args a) { return elx_linear_regulator_efficiency(a[0], a[1], a[2], a[3]); }},
    {"elx_rectifier_averages", 3, [](Args a) { return elx_rectifier_averages(a[0], a[1], a[2]); }},
    {"elx_series_pass_regulator", 6,
     [](Args a) { return elx_series_pass_regulator(a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"elx_shockley_diode_current", 4, [](Args a) { return elx_shockley_diode_current(a[0], a[1], a[2], a[3]); }},
    {"elx_zener_regulator", 5, [](Args a) { return elx_zener_regulator(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_zener_series_resistor_design", 6,
     [](Args a) { return elx_zener_series_resistor_design(a[0], a[1], a[2], a[3], a[4], a[5]); }},
};

const Body* find_body(std::string_view name) {
  auto it = std::ranges::lower_bound(BODIES, name, {}, &Body::name);
  return it != std::end(BODIES) && it->name == name ? it : nullptr;
}

// One argument as the generators write it: 'text', True/False, an integer (an Int: the LED
// count), or a float repr.
PyValue parse_arg(std::string_view token) {
  if (token.size() >= 2 && token.front() == '\'') return new_str(token.substr(1, token.size() - 2));
  if (token == "True" || token == "False") return py_bool(token == "True");
  if (token.find_first_not_of("-0123456789") == std::string_view::npos) {
    std::optional<double> i = parse_float_text(token);
    return py_int(static_cast<int64_t>(i.value_or(0.0)));
  }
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

std::string outcome_text(const PyResult<PyValue>& r) { return r.ok() ? repr(r.value()) : r.error().debug_text(); }

struct Case {
  const Body* body;
  std::vector<PyValue> args;
  std::string expected;
  std::string line;
  bool cost = false;  // "cost body(args) -> n": the counted operations of a solved run
};

std::vector<Case> read_cases(std::string_view file) {
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/" + std::string(file));
  EXPECT_TRUE(in.good()) << file << " missing";
  std::vector<Case> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string_view view = line;
    const bool cost = view.starts_with("cost ");
    if (cost) view.remove_prefix(5);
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
    cases.push_back({body, std::move(args), std::string(view.substr(arrow + 5)), line, cost});
  }
  return cases;
}

std::vector<Case> all_cases() {
  std::vector<Case> cases = read_cases("diodes_bodies.txt");
  std::vector<Case> power = read_cases("power_supplies_bodies.txt");
  cases.insert(cases.end(), std::make_move_iterator(power.begin()), std::make_move_iterator(power.end()));
  return cases;
}

TEST(DiodePowerBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) {
  std::vector<Case> cases = all_cases();
  EXPECT_GE(cases.size(), 100u);
  for (const Case& c : cases) {
    if (c.cost) continue;
    std::string first = outcome_text(c.body->call(c.args));
    EXPECT_EQ(first, c.expected) << c.line;
    // The self-check re-runs the body: a second run must be bit-identical.
    EXPECT_EQ(outcome_text(c.body->call(c.args)), first) << c.line;
  }
}

// The bisection counts eight operations per pass that evaluates the mismatch, two for the
// pass that finds the bracket closed, and stops there (about 52 passes, never past 400).
TEST(DiodePowerBodies, OperatingPointCountsItsWorkPerPass) {
  size_t checked = 0;
  for (const Case& c : all_cases()) {
    if (!c.cost) continue;
    uint64_t before = budget_ops();
    ASSERT_TRUE(c.body->call(c.args).ok()) << c.line;
    EXPECT_EQ(std::to_string(budget_ops() - before), c.expected) << c.line;
    ++checked;
  }
  EXPECT_GT(checked, 0u);
}

// Whichever counted operation the work limit stops, the body returns the runtime's
// "work limit" error unchanged: no partial Dict, no other error in its place.
TEST(DiodePowerBodies, WorkLimitAtAnyStepIsReturnedUnchanged) {
  for (const Case& c : all_cases()) {
    if (c.cost || c.expected.front() != '{') continue;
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
