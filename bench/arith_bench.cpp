// Counted operators on numbers: the inline Int and Float paths, and a procedure-like
// expression of 20 counted operations. Each result feeds the next operation.
#include <benchmark/benchmark.h>

#include "py/arith.h"

namespace veltra {
namespace {

using BinaryOp = PyResult<PyValue> (*)(const PyValue&, const PyValue&);

// Each pass replaces x with OP(x, step), so every operation waits for the one before it. For
// BM_IntAdd, x runs 0, 3, 6, and after n passes it is 3n.
template <BinaryOp OP>
void chain(benchmark::State& state, PyValue start, PyValue step) {
  PyValue x = start;
  for (auto _ : state) {
    // release_value takes the value out of the result, so the next pass receives a plain PyValue
    // as its first operand.
    x = OP(x, step).release_value();
    benchmark::DoNotOptimize(x);
  }
  // One item per pass, so items per second equals counted operations per second.
  state.SetItemsProcessed(state.iterations());
}

// Independent operations on the same operands: the cost of one counted operation
// without the result feeding the next.
template <BinaryOp OP>
void repeat(benchmark::State& state, PyValue a, PyValue b) {
  for (auto _ : state) {
    // Marking a as observed before the call stops the compiler from treating the call as
    // loop-invariant and hoisting it out of the timed loop.
    benchmark::DoNotOptimize(a);
    PyResult<PyValue> r = OP(a, b);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FloatAddIndependent(benchmark::State& s) { repeat<value_add>(s, py_float(0.5), py_float(1.5)); }
void BM_FloatMultiplyIndependent(benchmark::State& s) { repeat<value_multiply>(s, py_float(0.5), py_float(1.5)); }
void BM_IntAddIndependent(benchmark::State& s) { repeat<value_add>(s, py_int(5), py_int(3)); }
void BM_IntMultiplyIndependent(benchmark::State& s) { repeat<value_multiply>(s, py_int(5), py_int(3)); }

void BM_FloatAdd(benchmark::State& s) { chain<value_add>(s, py_float(0.0), py_float(1.5)); }
// A step just above one makes the product grow slowly: after 10^7 passes it is only about e
// (2.718), so the value stays finite over long runs.
void BM_FloatMultiply(benchmark::State& s) { chain<value_multiply>(s, py_float(1.0), py_float(1.0000001)); }
void BM_IntAdd(benchmark::State& s) { chain<value_add>(s, py_int(0), py_int(3)); }
// Alternating signs keep the product inside the word.
void BM_IntMultiply(benchmark::State& s) { chain<value_multiply>(s, py_int(1), py_int(-1)); }
// The running value starts as a Float and the step is an Int, so every addition takes the mixed
// Int and Float path.
void BM_MixedIntFloatAdd(benchmark::State& s) { chain<value_add>(s, py_float(0.0), py_int(2)); }

// The macro is defined after chain and repeat, so their template parameter OP is not rewritten by
// it. From here on OP(fn, a, b) calls fn and unwraps the result.
#define OP(fn, a, b) fn(a, b).release_value()

// A voltage-divider-and-filter style computation: 20 counted + - * / on Floats and Ints.
void BM_ProcedureExpression20(benchmark::State& state) {
  // All operands are built once outside the loop, so only the arithmetic is timed.
  PyValue r1 = py_float(4700.0), r2 = py_float(10000.0), vin = py_float(12.0);
  PyValue c = py_float(1e-7), f = py_float(1000.0), two = py_int(2), pi = py_float(3.141592653589793);
  // one, two and k are Ints, so steps 6, 10, 12 and 16 mix an Int with a Float.
  PyValue one = py_int(1), k = py_int(1000);
  for (auto _ : state) {
    // rsum = 4700 + 10000 = 14700.
    PyValue rsum = OP(value_add, r1, r2);                                   // 1
    PyValue vout = OP(value_true_divide, OP(value_multiply, vin, r2), rsum);  // 2, 3
    // rpar = 4700 * 10000 / 14700, about 3197.3.
    PyValue rpar = OP(value_true_divide, OP(value_multiply, r1, r2), rsum);   // 4, 5
    PyValue w = OP(value_multiply, OP(value_multiply, two, pi), f);          // 6, 7
    PyValue tau = OP(value_multiply, rpar, c);                               // 8
    PyValue wt = OP(value_multiply, w, tau);                                 // 9
    // wt = 6283.2 * 3.197e-4, about 2.009, so den is about 1 + 4.036 = 5.036 and gain is about
    // 0.1986.
    PyValue den = OP(value_add, one, OP(value_multiply, wt, wt));            // 10, 11
    PyValue gain = OP(value_true_divide, one, den);                          // 12
    PyValue vf = OP(value_multiply, vout, gain);                             // 13
    PyValue drop = OP(value_subtract, vin, vf);                              // 14
    PyValue ma = OP(value_multiply, OP(value_true_divide, drop, r1), k);     // 15, 16
    PyValue p = OP(value_multiply, vf, OP(value_true_divide, vf, r2));       // 17, 18
    // ma is about 2.208, p about 2.6e-4 and total about 2.407.
    PyValue total = OP(value_add, OP(value_add, ma, p), gain);               // 19, 20
    benchmark::DoNotOptimize(total);
  }
  // The factor 20 must match the numbered operations above. Adding or removing one without
  // changing it skews the per-operation figure.
  state.SetItemsProcessed(state.iterations() * 20);
}

BENCHMARK(BM_FloatAddIndependent);
BENCHMARK(BM_FloatMultiplyIndependent);
BENCHMARK(BM_IntAddIndependent);
BENCHMARK(BM_IntMultiplyIndependent);
BENCHMARK(BM_FloatAdd);
BENCHMARK(BM_FloatMultiply);
BENCHMARK(BM_IntAdd);
BENCHMARK(BM_IntMultiply);
BENCHMARK(BM_MixedIntFloatAdd);
BENCHMARK(BM_ProcedureExpression20);

}  // namespace
}  // namespace veltra
