// compute on the procedure path: a 555-shaped request with three quantities through a runner
// that does almost nothing, so the figure is the engine's own cost per request.
#include <benchmark/benchmark.h>

#include "compute_loop.h"
#include "num/num.h"

namespace veltra {
namespace {

// Only symbol, kind and meaning are set; every other InputSpec field keeps its default.
InputSpec quantity_input(const char* symbol, const char* kind, const char* meaning) {
  InputSpec s;
  s.symbol = symbol;
  s.kind = kind;
  s.meaning = meaning;
  return s;
}

// The key and every input except C are ignored, and the result is f = 1/C with a zero second
// member. A C of 1e-05 gives f = 100000, formatted as text by float_repr.
RunOutcome echo_runner(std::string_view, const RunMap& inputs) {
  const double f = 1.0 / inputs.find("C")->second.as_float();
  return RunOutputs{{{"f", json_number(float_repr(f))}}, 0.0};
}

// The model is built once, in a function-local static on first use, so its set-up never falls
// inside a timed loop.
const Model& bench_model() {
  static const Model model = [] {
    Model m;
    // Each kind's dimension comes from parsing its own unit text, so kinds and units cannot
    // disagree.
    for (auto [name, unit] : {std::pair{"resistance", "ohm"}, {"capacitance", "F"}, {"frequency", "Hz"}})
      m.kinds.emplace(name, QuantityKind{name, unit, parse_unit(unit).unit().dimension, false});
    Procedure p;
    p.key = "elx_555_astable";
    p.name = "555 timer astable: frequency and duty cycle";
    p.primary = "f";
    p.inputs = {quantity_input("RA", "resistance", "resistor from Vcc to the discharge pin"),
                quantity_input("RB", "resistance", "resistor from discharge to threshold/trigger"),
                quantity_input("C", "capacitance", "timing capacitor")};
    p.outputs = {{"f", "frequency", "oscillation frequency", std::nullopt}};
    p.structured_example = "solve('elx_555_astable', RA='1000 ohm', RB='10000 ohm', C='1e-05 F')";
    p.native = true;
    m.procedures.push_back(std::move(p));
    // The model's run hook is echo_runner, so the body's cost is close to nothing and the timing
    // is mostly the engine's own work.
    m.run = echo_runner;
    return m;
  }();
  return model;
}

void BM_ComputeSolved(benchmark::State& state) {
  // Every input is text with a prefixed unit, so each request also pays for reading and scaling
  // the numbers.
  const RequestInputs inputs = {{"RA", InputValue::from_text("1 kohm")},
                                {"RB", InputValue::from_text("10 kohm")},
                                {"C", InputValue::from_text("10 uF")}};
  run_compute(state, bench_model(), "elx_555_astable", inputs);
}
BENCHMARK(BM_ComputeSolved);

void BM_ComputeNeedsInput(benchmark::State& state) {
  // Only RA is given, as a plain integer, and RB and C are left out of the request.
  const RequestInputs inputs = {{"RA", InputValue::from_int(1000)}};
  run_compute(state, bench_model(), "elx_555_astable", inputs);
}
BENCHMARK(BM_ComputeNeedsInput);

void BM_SplitQuantity(benchmark::State& state) {
  // Surrounding spaces, a sign, an exponent and a prefixed unit all sit in one text, so one call
  // exercises each part of split_quantity against the target unit ohm.
  const InputValue v = InputValue::from_text(" -1.5e-3 kohm ");
  for (auto _ : state) {
    std::optional<Quantity> q = split_quantity(v, "ohm");
    benchmark::DoNotOptimize(q);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SplitQuantity);

}  // namespace
}  // namespace veltra
