// The BJT bias and small-signal bodies and the op-amp amplifier bodies, called directly on the
// cases of tests/data/bjt_bias_bodies.txt and opamp_amplifiers_bodies.txt (written by
// gen_bjt_bias.py and gen_opamp_amplifiers.py).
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

namespace veltra {
namespace {

using Args = std::span<const PyValue>;
using BodyCall = PyResult<PyValue> (*)(Args);

struct BodyEntry {
  std::string_view name;
  size_t arity;
  BodyCall call;
};

// Sorted by name.
constexpr BodyEntry BODIES[] = {
    {"elx_bjt_cascode", 5, [](Args a) { return elx_bjt_cascode(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_bjt_collector_feedback_bias", 6,
     [](Args a) { return elx_bjt_collector_feedback_bias(a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"elx_bjt_current_relations", 2, [](Args a) { return elx_bjt_current_relations(a[0], a[1]); }},
    {"elx_bjt_emitter_bias", 7, [](Args a) { return elx_bjt_emitter_bias(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
    {"elx_bjt_fixed_bias", 5, [](Args a) { return elx_bjt_fixed_bias(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_bjt_small_signal_parameters", 4,
     [](Args a) { return elx_bjt_small_signal_parameters(a[0], a[1], a[2], a[3]); }},
    {"elx_bjt_voltage_divider_bias", 7,
     [](Args a) { return elx_bjt_voltage_divider_bias(a[0], a[1], a[2], a[3], a[4], a[5], a[6]); }},
    {"elx_difference_amplifier", 6,
     [](Args a) { return elx_difference_amplifier(a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"elx_instrumentation_amplifier", 6,
     [](Args a) { return elx_instrumentation_amplifier(a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"elx_inverting_amplifier", 3, [](Args a) { return elx_inverting_amplifier(a[0], a[1], a[2]); }},
    {"elx_inverting_amplifier_finite_gain", 4,
     [](Args a) { return elx_inverting_amplifier_finite_gain(a[0], a[1], a[2], a[3]); }},
    {"elx_negative_feedback", 3, [](Args a) { return elx_negative_feedback(a[0], a[1], a[2]); }},
    {"elx_noninverting_amplifier", 3, [](Args a) { return elx_noninverting_amplifier(a[0], a[1], a[2]); }},
    {"elx_opamp_dc_offset", 6, [](Args a) { return elx_opamp_dc_offset(a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"elx_summing_amplifier", 3, [](Args a) { return elx_summing_amplifier(a[0], a[1], a[2]); }},
};

const BodyEntry* find_body(std::string_view name) {
  auto it = std::ranges::lower_bound(BODIES, name, {}, &BodyEntry::name);
  return it != std::end(BODIES) && it->name == name ? it : nullptr;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One argument as the table writes it: True, a Python float repr, or a bracketed list of them.
PyValue parse_arg(std::string_view text) {
  text = trim(text);
  if (text == "True") return py_bool(true);
  if (!text.empty() && text.front() == '[') {
    std::vector<double> xs;
    std::string_view rest = text.substr(1, text.size() - 2);
    while (!trim(rest).empty()) {
      size_t comma = rest.find(',');
      xs.push_back(parse_float_text(trim(rest.substr(0, comma))).value());
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return new_float_list(xs);
  }
  std::optional<double> x = parse_float_text(text);
  if (!x) ADD_FAILURE() << "unreadable argument " << text;
  return py_float(x.value_or(0.0));
}

// The finished outputs' repr, or the error's debug text.
std::string outcome_text(const PyResult<PyValue>& r) { return r.ok() ? repr(r.value()) : r.error().debug_text(); }

struct Case {
  const BodyEntry* body;
  std::vector<PyValue> args;
  std::string expected;
  std::string line;
};

std::vector<Case> read_cases(const char* table) {
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/" + table);
  EXPECT_TRUE(in.good()) << table << " missing";
  std::vector<Case> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::string_view view = line;
    size_t space = view.find(' ');
    size_t arrow = view.find(" -> ");
    const BodyEntry* body = space == std::string_view::npos ? nullptr : find_body(view.substr(0, space));
    if (!body || arrow == std::string_view::npos) {
      ADD_FAILURE() << "unreadable line " << line;
      continue;
    }
    std::vector<PyValue> args;
    std::string_view rest = view.substr(space + 1, arrow - space - 1);
    while (!rest.empty()) {
      size_t semi = rest.find(';');
      args.push_back(parse_arg(rest.substr(0, semi)));
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    }
    if (args.size() != body->arity) {
      ADD_FAILURE() << "wrong argument count: " << line;
      continue;
    }
    cases.push_back({body, std::move(args), std::string(view.substr(arrow + 4)), line});
  }
  EXPECT_FALSE(cases.empty()) << table;
  return cases;
}

class BiasAmplifierBodies : public testing::TestWithParam<const char*> {};

TEST_P(BiasAmplifierBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) {
  for (const Case& c : read_cases(GetParam())) {
    std::string first = outcome_text(c.body->call(c.args));
    EXPECT_EQ(first, c.expected) << c.line;
    // The self-check re-runs the body: a second run must be bit-identical.
    EXPECT_EQ(outcome_text(c.body->call(c.args)), first) << c.line;
  }
}

// Whichever counted operation the work limit stops, the body returns the runtime's "work limit"
// error unchanged: no partial Dict, no other error (a saturation or cut-off refusal) in its place.
TEST_P(BiasAmplifierBodies, WorkLimitAtAnyStepIsReturnedUnchanged) {
  for (const Case& c : read_cases(GetParam())) {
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

INSTANTIATE_TEST_SUITE_P(Tables, BiasAmplifierBodies,
                         testing::Values("bjt_bias_bodies.txt", "opamp_amplifiers_bodies.txt"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           std::string table = info.param;
                           return table.substr(0, table.find("_bodies"));
                         });

}  // namespace
}  // namespace veltra
