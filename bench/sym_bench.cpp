// Symbolic algebra: expanding and printing a power of a sum, and a derivative of a
// product of function powers, each built from its symbols on every iteration.
#include <benchmark/benchmark.h>

#include "sym/sym.h"

namespace veltra {
namespace {

void BM_ExpandAndPrintPowerOfSum(benchmark::State& state) {
  for (auto _ : state) {
    SymExpr x = sym_symbol("x");
    SymExpr e = *sym_expand(sym_pow(sym_add(x, sym_int(1)), sym_int(10)));
    std::string text = display_expr(e);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_ExpandAndPrintPowerOfSum);

void BM_ExpandPowerOfSum(benchmark::State& state) {
  SymExpr x = sym_symbol("x");
  SymExpr power = sym_pow(sym_add(x, sym_int(1)), sym_int(10));
  for (auto _ : state) {
    SymExpr e = *sym_expand(power);
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_ExpandPowerOfSum);

void BM_PrintExpandedPowerOfSum(benchmark::State& state) {
  SymExpr e = *sym_expand(sym_pow(sym_add(sym_symbol("x"), sym_int(1)), sym_int(10)));
  for (auto _ : state) {
    std::string text = display_expr(e);
    benchmark::DoNotOptimize(text);
  }
}
BENCHMARK(BM_PrintExpandedPowerOfSum);

// d/dx of sin(x)**3 * exp(2*x), built and differentiated.
void BM_DerivativeOfFunctionProduct(benchmark::State& state) {
  for (auto _ : state) {
    SymExpr x = sym_symbol("x");
    SymExpr f = sym_mul(sym_pow(sym_apply_func(SymFunc::Sin, x), sym_int(3)),
                        sym_apply_func(SymFunc::Exp, sym_mul(sym_int(2), x)));
    SymExpr d = derivative(f, "x");
    benchmark::DoNotOptimize(d);
  }
}
BENCHMARK(BM_DerivativeOfFunctionProduct);

// A sum of a few terms and a product with an integer power: the common small operations.
void BM_SmallSumAndProduct(benchmark::State& state) {
  SymExpr x = sym_symbol("x"), y = sym_symbol("y");
  SymExpr sum = sym_add(x, y);
  for (auto _ : state) {
    SymExpr e = sym_mul(sym_add(sum, sym_int(1)), sym_pow(x, sym_int(2)));
    benchmark::DoNotOptimize(e);
  }
}
BENCHMARK(BM_SmallSumAndProduct);

}  // namespace
}  // namespace veltra
