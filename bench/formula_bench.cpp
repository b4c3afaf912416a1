// compute on the formula path: v = d/t solved for v, and x e^x = y solved on both branches of
// Lambert W, so the figures are the solver's cost with its checks (residual, refinement, trust).
#include <benchmark/benchmark.h>

#include "compute_loop.h"
#include "engine/formula.h"
#include "pack/load_pack.h"

namespace veltra {
namespace {

// The pack text holds two relations. The first is v = d / t, with one form for v and residual v·t
// − d. The second is x·e^x = y, with two LambertW forms for x, the second passing -1, and residual
// x·e^x − y.
const Model& bench_model() {
  static const Model model = [] {
    PackLoadResult loaded = load_pack_text(R"({"kinds": {"speed": {"unit": "m/s", "dim": ["0", "1", "-1"]},
        "length": {"unit": "m", "dim": ["0", "1"]}, "time": {"unit": "s", "dim": ["0", "0", "1"]},
        "number": {"unit": "1"}},
      "relations": [
        {"key": "kin_speed", "name": "Average speed", "equation": "v = d / t", "lhs": "v", "order": ["v", "d", "t"],
         "dimensions_consistent": true,
         "symbols": {"v": {"kind": "speed"}, "d": {"kind": "length", "sign": "nonnegative"},
                     "t": {"kind": "time", "sign": "positive"}},
         "forms": {"v": [{"form": {"*": [{"s": "d"}, {"^": [{"s": "t"}, {"n": -1}]}]}, "terms": [],
                          "bounded_terms": []}]},
         "residual_terms": [{"*": [{"s": "v"}, {"s": "t"}]}, {"*": [{"n": -1}, {"s": "d"}]}],
         "residual_bounded": []},
        {"key": "lambert", "name": "Product with its exponential", "lhs": "y", "order": ["y", "x"],
         "dimensions_consistent": true, "symbols": {"y": {"kind": "number"}, "x": {"kind": "number"}},
         "forms": {"x": [{"form": {"f": "LambertW", "a": [{"s": "y"}]}, "terms": [], "bounded_terms": []},
                         {"form": {"f": "LambertW", "a": [{"s": "y"}, {"n": -1}]}, "terms": [],
                          "bounded_terms": []}]},
         "residual_terms": [{"*": [{"s": "x"}, {"f": "exp", "a": [{"s": "x"}]}]}, {"*": [{"n": -1}, {"s": "y"}]}],
         "residual_bounded": []}]})");
    return std::move(loaded).model();
  }();
  return model;
}

void BM_FormulaSolved(benchmark::State& state) {
  // d = 100 m over t = 8 s, so the solved v is 12.5 m/s.
  const RequestInputs inputs = {{"d", InputValue::from_text("100 m")}, {"t", InputValue::from_text("8 s")}};
  run_compute(state, bench_model(), "kin_speed", inputs);
}
BENCHMARK(BM_FormulaSolved);

void BM_FormulaLambertTwoRoots(benchmark::State& state) {
  // y = -0.2 lies between -1/e (about -0.368) and 0, where x·e^x = y has two real roots, about
  // -0.259 and -2.543, one from each LambertW form.
  const RequestInputs inputs = {{"y", InputValue::from_text("-0.2")}};
  run_compute(state, bench_model(), "lambert", inputs);
}
BENCHMARK(BM_FormulaLambertTwoRoots);

void BM_SolveFormulaOnly(benchmark::State& state) {
  // front() is kin_speed only because it comes first in the pack's relations array, so reordering
  // the pack text changes what this benchmark solves.
  const Relation& relation = bench_model().relations.front();
  // The values are plain numbers with no units, so the timing skips the unit reading that compute
  // does. The gap to BM_FormulaSolved shows that request-level overhead.
  ExprValues si;
  si.emplace("d", 100.0);
  si.emplace("t", 8.0);
  for (auto _ : state) {
    SolveResult r = solve_formula(relation, "v", si);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SolveFormulaOnly);

}  // namespace
}  // namespace veltra
