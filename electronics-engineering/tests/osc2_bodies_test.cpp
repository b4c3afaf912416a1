// The relaxation/PLL, flip-flop timing, RC delay, Elmore and CMOS power bodies, called
// directly on the cases of tests/data/osc2_bodies.txt (written by gen_osc2_bodies.py).
#include <gtest/gtest.h>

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

const BodyEntry BODIES[] = {
    {"elx_cmos_dynamic_power", 4, [](Args a) { return elx_cmos_dynamic_power(a[0], a[1], a[2], a[3]); }},
    {"elx_elmore_delay", 2, [](Args a) { return elx_elmore_delay(a[0], a[1]); }},
    {"elx_metastability_mtbf", 5, [](Args a) { return elx_metastability_mtbf(a[0], a[1], a[2], a[3], a[4]); }},
    {"elx_opamp_relaxation_oscillator", 4,
     [](Args a) { return elx_opamp_relaxation_oscillator(a[0], a[1], a[2], a[3]); }},
    {"elx_pll_loop_dynamics", 4, [](Args a) { return elx_pll_loop_dynamics(a[0], a[1], a[2], a[3]); }},
    {"elx_rc_delay_rise_time", 2, [](Args a) { return elx_rc_delay_rise_time(a[0], a[1]); }},
    {"elx_setup_hold_timing", 8,
     [](Args a) { return elx_setup_hold_timing(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]); }},
};

const BodyEntry* find_body(std::string_view name) {
  for (const BodyEntry& e : BODIES)
    if (e.name == name) return &e;
  return nullptr;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One argument as the table writes it: True, a float text, or a bracketed list of floats.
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
  return py_float(parse_float_text(text).value());
}

std::string outcome_text(PyResult<PyValue> r) {
  return r.ok() ? repr(r.value()) : r.error().debug_text();
}

TEST(Osc2Bodies, OutputsAndErrorsMatchTheTable) {
  std::ifstream in(VELTRA_MODEL_TEST_DATA "/osc2_bodies.txt");
  ASSERT_TRUE(in) << "missing osc2_bodies.txt";
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::string_view view = line;
    size_t space = view.find(' ');
    size_t arrow = view.find(" -> ");
    ASSERT_NE(arrow, std::string_view::npos) << line;
    const BodyEntry* body = find_body(view.substr(0, space));
    ASSERT_NE(body, nullptr) << line;
    std::vector<PyValue> args;
    std::string_view rest = view.substr(space + 1, arrow - space - 1);
    while (!rest.empty()) {
      size_t semi = rest.find(';');
      args.push_back(parse_arg(rest.substr(0, semi)));
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    }
    ASSERT_EQ(args.size(), body->arity) << line;
    std::string expected(view.substr(arrow + 4));
    EXPECT_EQ(outcome_text(body->call(args)), expected) << line;
    // The self-check re-runs the body: the second run must give the same text.
    EXPECT_EQ(outcome_text(body->call(args)), expected) << line;
  }
}

}  // namespace
}  // namespace veltra
