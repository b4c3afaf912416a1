// The LC, crystal and RC oscillator bodies called directly, against reference texts.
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

using BodyCall = PyResult<PyValue> (*)(std::span<const PyValue>);

struct Body {
  std::string_view name;
  size_t arity;
  BodyCall call;
};

// Sorted by name.
constexpr Body BODIES[] = {
    {"elx_colpitts_oscillator", 3, [](std::span<const PyValue> a) { return elx_colpitts_oscillator(a[0], a[1], a[2]); }},
    {"elx_crystal_oscillator", 4,
     [](std::span<const PyValue> a) { return elx_crystal_oscillator(a[0], a[1], a[2], a[3]); }},
    {"elx_hartley_oscillator", 4,
     [](std::span<const PyValue> a) { return elx_hartley_oscillator(a[0], a[1], a[2], a[3]); }},
    {"elx_rc_phase_shift_oscillator", 3,
     [](std::span<const PyValue> a) { return elx_rc_phase_shift_oscillator(a[0], a[1], a[2]); }},
    {"elx_wien_bridge_oscillator", 4,
     [](std::span<const PyValue> a) { return elx_wien_bridge_oscillator(a[0], a[1], a[2], a[3]); }},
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
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/osc1_bodies.txt");
  EXPECT_TRUE(in.good()) << "osc1_bodies.txt missing";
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

TEST(Osc1Bodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) {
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
TEST(Osc1Bodies, WorkLimitAtAnyStepIsReturnedUnchanged) {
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
