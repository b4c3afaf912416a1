// The active-filter and data-converter bodies called directly, against the reference tables
// tests/data/active_filters_bodies.txt and data_converters_bodies.txt (written by
// gen_active_filters.py and gen_data_converters.py).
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
    {"elx_adc_code", 3, [](Args a) { return elx_adc_code(a[0], a[1], a[2]); }},
    {"elx_adc_enob", 2, [](Args a) { return elx_adc_enob(a[0], a[1]); }},
    {"elx_adc_quantization_snr", 3, [](Args a) { return elx_adc_quantization_snr(a[0], a[1], a[2]); }},
    {"elx_aperture_jitter_snr", 3, [](Args a) { return elx_aperture_jitter_snr(a[0], a[1], a[2]); }},
    {"elx_butterworth_section_q", 1, [](Args a) { return elx_butterworth_section_q(a[0]); }},
    {"elx_chebyshev_sections", 2, [](Args a) { return elx_chebyshev_sections(a[0], a[1]); }},
    {"elx_dac_binary_weighted", 5, [](Args a) { return elx_dac_binary_weighted(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_dac_output", 3, [](Args a) { return elx_dac_output(a[0], a[1], a[2]); }},
    {"elx_dual_slope_adc", 6, [](Args a) { return elx_dual_slope_adc(a[0], a[1], a[2], a[3], a[4], a[5]); }},
    {"elx_filter_order", 5, [](Args a) { return elx_filter_order(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_first_order_active_lowpass", 4,
     [](Args a) { return elx_first_order_active_lowpass(a[0], a[1], a[2], a[3]); }},
    {"elx_mfb_bandpass", 5, [](Args a) { return elx_mfb_bandpass(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_mfb_lowpass", 5, [](Args a) { return elx_mfb_lowpass(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_sallen_key_equal_component_design", 3,
     [](Args a) { return elx_sallen_key_equal_component_design(a[0], a[1], a[2]); }},
    {"elx_sallen_key_highpass", 5, [](Args a) { return elx_sallen_key_highpass(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_sallen_key_lowpass", 5, [](Args a) { return elx_sallen_key_lowpass(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_sample_hold_droop", 5, [](Args a) { return elx_sample_hold_droop(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_sar_conversion", 3, [](Args a) { return elx_sar_conversion(a[0], a[1], a[2]); }},
};
static_assert(std::ranges::is_sorted(BODIES, {}, &Body::name));

const Body* find_body(std::string_view name) {
  auto it = std::ranges::lower_bound(BODIES, name, {}, &Body::name);
  return it != std::end(BODIES) && it->name == name ? it : nullptr;
}

// One argument as Python's repr writes it: 'text', True/False, an integer's digits (an Int, as
// an integer input reaches its body), or a float ("4.0", "1e+200", "inf", "nan").
PyValue parse_arg(std::string_view token) {
  if (token.size() >= 2 && token.front() == '\'') return new_str(token.substr(1, token.size() - 2));
  if (token == "True" || token == "False") return py_bool(token == "True");
  std::string_view digits = token.starts_with('-') ? token.substr(1) : token;
  if (!digits.empty() && std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
    return py_int(std::stoll(std::string(token)));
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
  for (const char* table : {"active_filters_bodies.txt", "data_converters_bodies.txt"}) {
    std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/" + table);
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

TEST(FilterConverterBodies, GiveReferenceOutputsAndErrorsAndRepeatExactly) {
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
TEST(FilterConverterBodies, WorkLimitAtAnyStepIsReturnedUnchanged) {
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
