// The records of a loaded engine pack: quantity kinds, procedure and formula capabilities, and
// the pack's question vocabulary. Built once by the loader, then shared read-only by every thread.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "coerce/coerced_value.h"
#include "expr/expr.h"
#include "lib/json.h"
#include "lib/text_map.h"
#include "units/units.h"

namespace veltra {

// The coerced inputs of one request, by input symbol; a later insertion of a symbol replaces it.
using RunMap = TextMap<CoercedValue>;

// What a procedure run gives back.
struct RunOutputs {
  std::vector<std::pair<std::string, JsonValue>> outputs;  // in the order the procedure produced them
  double residual = 0.0;                                   // self-check of a second run
};
struct RunInputError {
  std::string message;  // the procedure's Value error, shown to the user
};
struct RunNoAnswer {};
using RunOutcome = std::variant<RunOutputs, RunInputError, RunNoAnswer>;

// Runs the procedure with the capability key over the coerced inputs. A plain function: it
// keeps no state of the model, so any thread may call it.
using ProcedureRunner = RunOutcome (*)(std::string_view key, const RunMap& inputs);

// A quantity kind of the pack ("resistance"); named apart from the runtime's value Kind.
struct QuantityKind {
  std::string name;  // equal to its key in Model::kinds
  std::string unit;  // SI unit text ("ohm", "m/s^2", "1")
  Dimension dim;
  bool difference = false;  // a unit's offset is not added when converting to SI
};

struct Label {
  std::string kind;
  std::string role;
};

// A bound as a number and as the text messages show ('16', '1e-09').
struct InputBound {
  double value = 0.0;
  std::string text;
};

struct InputSpec {
  std::string symbol;
  std::string kind;  // a key of Model::kinds, or "number"
  std::string meaning;
  bool required = true;
  std::string type;  // empty means "number"
  std::vector<std::string> choices;
  std::optional<InputBound> min;
  std::optional<InputBound> max;
  std::optional<uint64_t> min_length;
  std::optional<uint64_t> max_length;
};

struct OutputSpec {
  std::string symbol;
  std::string kind;
  std::string meaning;
  std::optional<ExprNode> expr;  // only for procedures that are not native
};

struct Condition {
  std::string text;
  ExprNode diff;
  std::string op;
};

struct Equation {
  ExprNode lhs;
  ExprNode rhs;
};

struct Procedure {
  std::string key;
  std::string name;
  std::string method;
  std::string primary;
  std::vector<InputSpec> inputs;
  std::vector<OutputSpec> outputs;
  std::vector<Condition> conditions;
  std::vector<Equation> equations;
  std::vector<std::string> assumptions;
  std::string structured_example;
  std::string topic;
  std::vector<std::string> keywords;
  std::vector<std::string> templates;
  std::vector<std::string> questions;
  bool native = false;
};

struct SymbolDefault {
  double value = 0.0;
  std::string unit;
  std::optional<std::string> assumption;
  std::vector<std::string> unless;
};

struct RelationSymbol {
  std::string name;
  std::string kind;
  std::string role = "plain";
  std::string sign = "any";
  std::string desc;
  std::optional<SymbolDefault> default_value;  // the pack's "default"
};

struct RelationForm {
  ExprNode form;
  std::optional<ExprNode> alt;
  std::vector<ExprNode> variants;
  std::vector<ExprNode> terms;
  std::vector<ExprNode> bounded_terms;
};

struct Relation {
  std::string key;
  std::string name;
  std::string equation;
  std::string lhs;
  std::vector<RelationSymbol> symbols;  // in the pack's "order"
  std::vector<std::string> assumptions;
  std::vector<std::string> requires_;  // the pack's "requires"
  std::vector<std::string> excludes;
  std::vector<ExprNode> residual_terms;
  std::vector<ExprNode> residual_bounded;
  std::string family;
  std::vector<std::string> examples;
  TextMap<std::vector<RelationForm>> forms;
  bool dimensions_consistent = false;
};

struct Model {
  std::string model;
  std::string distribution;
  std::string version;
  std::vector<Relation> relations;
  std::vector<Procedure> procedures;
  std::vector<JsonValue> forms;  // the documented question forms, as stored
  JsonValue terms;               // null when the pack has none
  TextMap<QuantityKind> kinds;
  TextMap<Label> labels;
  ProcedureRunner run = nullptr;  // set once by the model's set-up, before the model is shared
};

// The first record whose key equals `key` byte for byte; keys need not be unique.
const Procedure* find_capability_record(const std::vector<Procedure>& records, std::string_view key);
const Relation* find_capability_record(const std::vector<Relation>& records, std::string_view key);

// The kind with exactly this name; nullptr when the model has none.
const QuantityKind* find_kind(const Model& model, std::string_view name);

}  // namespace veltra
