// Formula capabilities: a relation between named quantities, solved for the one left out. Which
// symbol a stated name means, the solver with its verdicts, the residual check, the sentences
// that word a verdict, and compute's relation branch.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/compute.h"
#include "engine/result.h"
#include "expr/expr.h"
#include "pack/records.h"

namespace veltra {

// ---------------------------------------------------------------------------
// Naming

// The relation symbol a stated or target name denotes: the exact name, then kind/role, the kind,
// a label phrase, the description; each step answers only with exactly one match.
std::optional<std::string> resolve_input_name(const std::vector<RelationSymbol>& symbols, const Model& model,
                                              std::string_view name);

// ---------------------------------------------------------------------------
// Solving

// One admissible value with its absolute error bound.
struct Solved {
  double value = 0.0;
  double err = 0.0;
};

// The seven ways a relation has no single admissible value for its target.
struct GivenSignViolation {
  double value = 0.0;
  std::string symbol;
};
struct RootSignViolation {
  std::string target;
  std::vector<double> values;
};
struct NoRealValue {
  std::string target;
};
struct SeveralValues {
  std::string target;
  std::vector<double> values;
};
struct OutOfRange {
  double log10 = 0.0;
  std::string target;
};
struct NoDigits {
  std::string target;
};
struct OutOfRangeSignViolation {
  double sign = 1.0;
  double log10 = 0.0;
  std::string target;
};
using SolveFailure = std::variant<GivenSignViolation, RootSignViolation, NoRealValue, SeveralValues, OutOfRange,
                                  NoDigits, OutOfRangeSignViolation>;

class [[nodiscard]] SolveResult {
 public:
  SolveResult(Solved s) : data_(s) {}
  SolveResult(SolveFailure f) : data_(std::move(f)) {}

  bool ok() const { return data_.index() == 0; }
  const Solved& solved() const { return std::get<0>(data_); }
  const SolveFailure& failure() const { return std::get<1>(data_); }

 private:
  std::variant<Solved, SolveFailure> data_;
};

// The target's value from the relation's solved forms over the SI values of the other symbols.
SolveResult solve_formula(const Relation& relation, std::string_view target, const ExprValues& si);

struct RelationResidual {
  double residual = 0.0;  // |sum of the residual terms| over their scale
  double ratio = 0.0;     // the residual's own relative error bound
};

// Nothing when a term cannot be evaluated or is not finite at these values.
std::optional<RelationResidual> relation_residual(const Relation& relation, const ExprValues& values);

// At most 1e-9, or at most four times its own error bound; NaN never passes.
bool residual_passes(const RelationResidual& r);

// One record per given symbol, in order, with its kind's unit, SI value and display text.
std::vector<GivenInput> relation_given_inputs(const std::vector<RelationSymbol>& symbols, const Model& model,
                                              const std::vector<std::string>& given, const ExprValues& si,
                                              const TextMap<std::string>& text_map);

SiList relation_si_list(const std::vector<std::string>& given, const ExprValues& si);

// The open symbols without the target.
std::vector<std::string> other_open_symbols(const std::vector<std::string>& open, std::optional<std::string_view> target);

// The relation's requirements with blanks for underscores.
std::vector<std::string> requirement_texts(const Relation& relation);

// ---------------------------------------------------------------------------
// Verdict sentences

// The user's sentence for a failed solve; empty when the verdict names no symbol of the relation
// or carries no values to show.
std::string choose_root(const std::vector<RelationSymbol>& symbols, const Model& model, const SolveFailure& verdict,
                        const TextMap<std::string>& text_map);

// Four significant digits, then a blank and the unit when there is one ('1.5 m/s', '2').
std::string value_with_unit_text(double number, std::string_view unit);

// Each value with six significant digits.
std::vector<std::string> candidate_texts(const std::vector<double>& values);

// "name (description, unit)" for each name, for the NEEDS_INPUT sentence.
std::vector<std::string> needed_quantities(const std::vector<std::string>& names,
                                           const std::vector<RelationSymbol>& symbols, const Model& model);

// "name='... unit'" for each symbol but the one left out, for the example call.
std::vector<std::string> example_assignments(const std::vector<RelationSymbol>& symbols, const Model& model,
                                             std::string_view left_out);

// ---------------------------------------------------------------------------
// compute's relation branch

ComputeResult compute_relation(const Model& model, const Relation& relation, const RequestInputs& inputs,
                               std::optional<std::string_view> target);

}  // namespace veltra
