// Formula layout with the real fonts: every frame that shows a capability page lays its formula
// out again, so the longest shipped formula must lay out well inside a frame.
#include <benchmark/benchmark.h>

#include <string>

#include "data/data.h"
#include "math/display.h"

namespace veltra {
namespace {

size_t node_count(const JsonValue& v) {
  const JsonArray* a = v.if_array();
  if (!a) return 0;
  size_t n = 1;
  for (const JsonValue& c : *a) n += node_count(c);
  return n;
}

// The shipped formula with the most nodes.
const JsonValue& longest_formula() {
  const JsonValue* longest = nullptr;
  size_t most = 0;
  for (const auto& [key, cap] : display_model(0).caps) {
    if (cap.math && node_count(*cap.math) > most) {
      most = node_count(*cap.math);
      longest = &*cap.math;
    }
  }
  static const JsonValue none;
  return longest ? *longest : none;
}

constexpr ImU32 INK = IM_COL32(232, 230, 239, 255);

// One layout at the formula size, as every frame does.
void BM_LayoutLongestFormula(benchmark::State& state) {
  WindowlessGui gui;
  const GuiMathFonts fonts = context_math_fonts();
  const JsonValue& tree = longest_formula();
  for (auto _ : state) {
    MathBox box = fonts_layout_math(fonts, INK, tree, FORMULA_SIZE);
    benchmark::DoNotOptimize(box.width);
  }
  state.counters["nodes"] = static_cast<double>(node_count(tree));
}
BENCHMARK(BM_LayoutLongestFormula)->Unit(benchmark::kMicrosecond);

// The same formula in an area too narrow for it: the whole, each segment, then each line (and
// again for a line that shrinks).
void BM_BreakLongestFormula(benchmark::State& state) {
  WindowlessGui gui;
  const GuiMathFonts fonts = context_math_fonts();
  const JsonValue& tree = longest_formula();
  for (auto _ : state) {
    std::vector<MathBox> lines = formula_lines(fonts, INK, tree, 200.0f);
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_BreakLongestFormula)->Unit(benchmark::kMicrosecond);

// The self-test's typeset check over every formula and condition tree of the model.
void BM_CheckEveryShippedTree(benchmark::State& state) {
  WindowlessGui gui;
  const GuiMathFonts fonts = context_math_fonts();
  for (auto _ : state) {
    size_t failed = 0;
    for (const auto& [key, cap] : display_model(0).caps) {
      if (cap.math) failed += check_typeset(fonts, *cap.math, FORMULA_SIZE).error.has_value();
      for (const auto& c : cap.cond_math) {
        if (c) failed += check_typeset(fonts, *c, CONDITION_SIZE).error.has_value();
      }
    }
    benchmark::DoNotOptimize(failed);
  }
}
BENCHMARK(BM_CheckEveryShippedTree)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veltra
