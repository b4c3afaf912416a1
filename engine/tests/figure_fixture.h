// A small model for the figure tests: capabilities whose answers depend on their inputs in known
// ways, run by a fake runner that spends work units on request and logs every trial value, and
// a clock the tests move by hand.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/compute.h"
#include "figures/detail.h"
#include "lib/json.h"
#include "num/num.h"
#include "pack/records.h"
#include "py/value.h"
#include "units/units.h"

namespace veltra::figure_fixture {

using namespace figures;

// These build one input value each from text, an integer, a float or JSON text; J and json_of take
// the parse result's value directly, so they expect well-formed JSON.
inline InputValue T(const char* text) { return InputValue::from_text(text); }
inline InputValue I(int64_t v) { return InputValue::from_int(v); }
inline InputValue F(double v) { return InputValue::from_float(v); }
inline InputValue J(const char* json) { return InputValue::from_json(std::move(parse_json_text(json)).value()); }
inline JsonValue json_of(const char* text) { return std::move(parse_json_text(text)).value(); }

// Stands still until a test moves it.
struct FakeClock {
  // The time sits behind a shared pointer so that every closure from clock() reads the same
  // instant and sees each later advance_us; it starts 1000 seconds past a default Instant.
  std::shared_ptr<Instant> now = std::make_shared<Instant>(Instant{} + std::chrono::seconds(1000));
  FigureClock clock() const {
    // The closure captures a copy of the pointer rather than the time, so it stays valid and
    // current even after this FakeClock is copied or gone.
    std::shared_ptr<Instant> p = now;
    return [p] { return *p; };
  }
  // Moves every clock handed out so far; for example advance_us(2500) takes 1000 s to 1000.0025 s.
  void advance_us(int64_t us) { *now += std::chrono::microseconds(us); }
};

// Every value of the input "x" the runner saw, in order, on this thread.
inline thread_local std::vector<double> runner_log;

// The kind defaults to "number" and the type to the empty string; the first fixture model passes
// only a symbol and a meaning.
inline InputSpec spec(const char* symbol, const char* meaning, const char* type = "", const char* kind = "number") {
  InputSpec s;
  s.symbol = symbol;
  s.kind = kind;
  s.meaning = meaning;
  s.type = type;
  return s;
}

// The name is simply the key, and every procedure built here is marked native.
inline Procedure procedure(const char* key, std::vector<InputSpec> inputs, std::vector<OutputSpec> outputs,
                           const char* primary) {
  Procedure p;
  p.key = key;
  p.name = key;
  p.primary = primary;
  p.inputs = std::move(inputs);
  p.outputs = std::move(outputs);
  p.native = true;
  return p;
}

// A missing symbol or a value that is neither an integer nor a float gives NaN, and integers are
// widened to double, so callers either test with isnan or let NaN flow into their answers.
inline double number_in(const RunMap& in, const char* symbol) {
  auto it = in.find(symbol);
  if (it == in.end()) return NAN;
  if (it->second.kind() == CoercedKind::Int) return static_cast<double>(it->second.as_int());
  if (it->second.kind() == CoercedKind::Float) return it->second.as_float();
  return NAN;
}

inline JsonValue num(double x) { return json_number(float_repr(x)); }

// Spends the units as a script's operators would; false once the work limit stops it.
inline bool spend(double units) {
  // The loop calls budget_count once per whole unit, rounding up: 2.5 units make three calls (i =
  // 0, 1, 2). Zero, negative or NaN units make no calls and return true.
  for (double i = 0; i < units; ++i) {
    if (budget_count().is_error()) return false;
  }
  return true;
}

inline RunOutcome fixture_runner(std::string_view key, const RunMap& in) {
  // Only a present, numeric x is logged; fig_int and fig_int_flat log n themselves below.
  const double x = number_in(in, "x");
  if (!std::isnan(x)) runner_log.push_back(x);
  if (key == "fig_cost") {
    // With "work" missing, number_in gives NaN, nothing is spent and the answer is simply x.
    if (!spend(number_in(in, "work"))) return RunNoAnswer{};
    return RunOutputs{{{"y", num(x)}}, 0.0};
  }
  // Only r reaches the answer, so changing p or q never changes y.
  if (key == "fig_three") return RunOutputs{{{"y", num(2.0 * number_in(in, "r"))}}, 0.0};
  if (key == "fig_pair") return RunOutputs{{{"y", num(number_in(in, "p") * number_in(in, "q"))}}, 0.0};
  if (key == "fig_flat") return RunOutputs{{{"y", num(1.0)}}, 0.0};
  if (key == "fig_state") {
    // The state flips at x = 5: 4.9 gives "low", 5.0 gives "high".
    return RunOutputs{{{"y", num(1.0)}, {"state", json_string(x < 5.0 ? "low" : "high")}}, 0.0};
  }
  if (key == "fig_window") {
    // Only 0.69 < x < 1.31 is accepted; a missing x is NaN, fails both comparisons and also gets
    // the input error.
    if (!(x > 0.69 && x < 1.31)) return RunInputError{"x is out of its window"};
    return RunOutputs{{{"y", num(x * x)}}, 0.0};
  }
  if (key == "fig_costly") {
    // Strictly between 2.5 and 3 the runner asks for 1e9 units, so the work limit stops it and
    // there is no answer; elsewhere it spends 10.
    if (!spend(x > 2.5 && x < 3.0 ? 1e9 : 10.0)) return RunNoAnswer{};
    return RunOutputs{{{"y", num(x * x)}}, 0.0};
  }
  if (key == "fig_int" || key == "fig_int_flat") {
    const double n = number_in(in, "n");
    runner_log.push_back(n);
    // fig_int answers n squared plus one (n = 3 gives 10); fig_int_flat answers 1 whatever n is.
    return RunOutputs{{{"y", num(key == "fig_int" ? n * n + 1.0 : 1.0)}}, 0.0};
  }
  if (key == "fig_long") return RunOutputs{{{"y", num(x * x + 1.0)}}, 0.0};
  if (key == "fig_close") return RunOutputs{{{"y", num(5.0 + number_in(in, "c") * x)}}, 0.0};
  if (key == "fig_twelve") {
    double sum = 0.0;
    // Any of a1 to a12 missing reads as NaN, which makes the whole sum NaN.
    for (int i = 1; i <= 12; ++i) sum += number_in(in, ("a" + std::to_string(i)).c_str());
    return RunOutputs{{{"y", num(sum)}}, 0.0};
  }
  if (key == "fig_values") {
    // Three outputs in volts, one in amperes, one plain ratio and a list; for the series rules.
    return RunOutputs{{{"v1", num(x)},
                       {"v2", num(2.0 * x)},
                       {"v3", num(40.0 * x)},
                       {"v4", num(3.0 * x)},
                       {"i", num(x)},
                       {"g", num(x)}},
                      0.0};
  }
  // A key no branch knows gives no answer rather than an error.
  return RunNoAnswer{};
}

inline QuantityKind kind_of(const char* name, const char* unit) {
  // The dimension comes from parsing the unit text, whose result is taken directly, so the unit
  // must parse.
  return {name, unit, parse_unit(unit).unit().dimension, false};
}

inline const Model& fixture_model() {
  // Built once, on first use, and then shared by every test in the process.
  static const Model model = [] {
    Model m;
    for (QuantityKind k : {kind_of("voltage", "V"), kind_of("current", "A"), kind_of("resistance", "ohm")})
      m.kinds.emplace(k.name, k);
    // One voltage output y, shared by most procedures below and used as their primary.
    const OutputSpec y{"y", "voltage", "output voltage", std::nullopt};
    m.procedures.push_back(procedure("fig_cost", {spec("x", "trial value"), spec("work", "work units")}, {y}, "y"));
    m.procedures.push_back(
        procedure("fig_three", {spec("p", "first"), spec("q", "second"), spec("r", "third")}, {y}, "y"));
    m.procedures.push_back(procedure("fig_pair", {spec("p", "first"), spec("q", "second")}, {y}, "y"));
    m.procedures.push_back(procedure("fig_flat", {spec("x", "trial value")}, {y}, "y"));
    m.procedures.push_back(procedure("fig_state", {spec("x", "trial value")},
                                     {y, {"state", "number", "Operating state", std::nullopt}}, "y"));
    m.procedures.push_back(procedure("fig_window", {spec("x", "trial value")}, {y}, "y"));
    m.procedures.push_back(procedure("fig_costly", {spec("x", "trial value")}, {y}, "y"));
    InputSpec n = spec("n", "stage count", "integer");
    // The stage count has a lower bound of 0, given both as a number and as its text.
    n.min = InputBound{0.0, "0"};
    m.procedures.push_back(procedure("fig_int", {n}, {y}, "y"));
    m.procedures.push_back(procedure("fig_int_flat", {n}, {y}, "y"));
    m.procedures.push_back(procedure(
        "fig_long", {spec("x", "trial value")},
        {{"y", "voltage", "output voltage across the far end of the long line", std::nullopt}}, "y"));
    // An answer that moves only in its far digits when c is small.
    m.procedures.push_back(procedure("fig_close", {spec("x", "trial value"), spec("c", "slope")}, {y}, "y"));
    std::vector<InputSpec> twelve;
    // Twelve optional-looking inputs are still required ones, each with an empty meaning.
    static const char* const NAMES[] = {"a1", "a2", "a3", "a4", "a5", "a6", "a7", "a8", "a9", "a10", "a11", "a12"};
    for (const char* name : NAMES) twelve.push_back(spec(name, ""));
    m.procedures.push_back(procedure("fig_twelve", twelve, {y}, "y"));
    m.procedures.push_back(procedure("fig_values", {spec("x", "trial value")},
                                     {{"v1", "voltage", "first voltage", std::nullopt},
                                      {"v2", "voltage", "", std::nullopt},
                                      {"v3", "voltage", "", std::nullopt},
                                      {"v4", "voltage", "", std::nullopt},
                                      {"i", "current", "", std::nullopt},
                                      {"g", "number", "", std::nullopt}},
                                     "v1"));
    m.run = fixture_runner;
    return m;
  }();
  return model;
}

// A budget started on the fake clock, and the first evaluation of the entered inputs.
struct FigureRun {
  // The clock is declared before the budget, and members are built in declaration order, so the
  // clock exists when the budget's initializer calls clock.clock().
  FakeClock clock;
  FigureBudget budget;
  FigureContext context;
  FigureRun(const char* key, RequestInputs entered, std::optional<uint64_t> count = std::nullopt)
      : FigureRun(fixture_model(), key, std::move(entered), count) {}
  FigureRun(const Model& model, const char* key, RequestInputs entered, std::optional<uint64_t> count = std::nullopt)
      : budget(make_figure_budget(model, key, std::nullopt, std::nullopt, count, clock.clock())) {
    // If the first evaluation or its context fails, ADD_FAILURE records the failure but
    // construction goes on, leaving a default context.
    std::optional<ComputeResult> first = budgeted_compute(budget, entered);
    std::optional<FigureContext> ctx = first ? figure_context(model, key, *first, entered) : std::nullopt;
    if (ctx) {
      context = std::move(*ctx);
    } else {
      ADD_FAILURE() << key << ": the first evaluation gives no figure context";
    }
    // The log is emptied after the first evaluation, so a test sees only the trial values of later
    // runs.
    runner_log.clear();
  }
};

}  // namespace veltra::figure_fixture
