// The reader of typed expressions: a full 300-character expression, and the texts of at
// most 300 characters that ask the most work of each stage.
#include <benchmark/benchmark.h>

#include <string>

#include "lib/utf8.h"
#include "symparse/symparse.h"

namespace veltra {
namespace {

void read(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    PyResult<SymExpr> e = parse_expression(text);
    benchmark::DoNotOptimize(e);
  }
  PyResult<SymExpr> e = parse_expression(text);
  state.SetLabel(std::to_string(count_code_points(text)) + " characters, " +
                 (e.is_error() ? e.error().message.substr(0, 40) : std::string("read")));
}

// Copies of `piece` joined by `joint`, as many as fit in 300 characters, or `times`.
std::string repeat(const std::string& piece, const std::string& joint, size_t times = 300) {
  std::string out = piece;
  for (size_t n = 1; n < times && out.size() + joint.size() + piece.size() <= 300; ++n) out += joint + piece;
  return out;
}

// 300 characters of everyday notation that read within the node limit: implicit products,
// powers, functions and their powers, brackets, long decimals and fractions.
const std::string TYPICAL =
    "2.71828182845904523536028747135266x^2 + 3.141592653589793238462643383279502884xy "
    "- sin²(x)/(1.414213562373095048801688724209698078 + y) + [x + 1](x - 1) - 0.125e^(-t/2) "
    "+ sqrt(x^2 + y^2)/3.0000000001 + cos(2π·t) - ln(1 + x) + arctan(z)·y^3 - 7/8 + exp(-x²) "
    "- 1.380649e-23(x + 273.15) + 6.02214076e23t";

void BM_ReadTypicalExpression(benchmark::State& state) { read(state, TYPICAL); }
BENCHMARK(BM_ReadTypicalExpression);

// 149 nested parentheses: the deepest descent through the grammar's levels.
void BM_ReadDeepParentheses(benchmark::State& state) {
  read(state, std::string(149, '(') + "x" + std::string(149, ')'));
}
BENCHMARK(BM_ReadDeepParentheses);

// One run of letters split into a product of 300 symbols: the tree is refused by size.
void BM_ReadLongNameRun(benchmark::State& state) { read(state, repeat("xy", "")); }
BENCHMARK(BM_ReadLongNameRun);

// Function powers: four rewritten, the rest left to fail.
void BM_ReadManyFunctionPowers(benchmark::State& state) { read(state, repeat("sin^2(x)", "+")); }
BENCHMARK(BM_ReadManyFunctionPowers);

// Powers of powers: the third power would make numbers of 1.7 million bits, and is
// refused by the size of its numbers before it is computed.
void BM_ReadNestedPowers(benchmark::State& state) { read(state, repeat("(((99/97)^64)^64)^64", "+", 10)); }
BENCHMARK(BM_ReadNestedPowers);

// Sums of fractions with large coprime denominators, until their numbers pass the size
// limit.
void BM_ReadSumsOfLargeFractions(benchmark::State& state) {
  read(state,
       "((99/97)^64)^19 + ((98/95)^64)^19 + ((97/93)^64)^19 + ((96/91)^64)^19 + ((95/89)^64)^19 + "
       "((94/87)^64)^19 + ((93/85)^64)^19 + ((92/83)^64)^19 + ((91/81)^64)^19");
}
BENCHMARK(BM_ReadSumsOfLargeFractions);

// Square roots of fractions just within the size limit, as many as the node limit takes:
// the most work the search for square factors is given.
void BM_ReadRootsOfLargeFractions(benchmark::State& state) {
  read(state, repeat("sqrt(((99/97)^64)^19)", "+", 10));
}
BENCHMARK(BM_ReadRootsOfLargeFractions);

// Square roots of numbers without small factors.
void BM_ReadSquareRootsOfLargeNumbers(benchmark::State& state) { read(state, repeat("sqrt(99999999977)", "+")); }
BENCHMARK(BM_ReadSquareRootsOfLargeNumbers);

}  // namespace
}  // namespace veltra
