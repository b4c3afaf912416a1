// A capability page's request built from the capability's declaration in the engine model and its
// worked example in the display model.
#include <algorithm>

#include "data/data.h"
#include "lib/invariant.h"
#include "pack/records.h"

namespace veltra {

namespace {

// The row's value and unit from the worked example; the SI unit when the example gives none.
void fill_from_example(InputRow& row, const CapData* cap) {
  // cap is null when the display model has no entry for the key; the row then gets an empty value
  // and the SI unit.
  const ExampleValue* entry = cap ? find_example(*cap, row.name) : nullptr;
  row.value = entry ? entry->value : std::string();
  // An empty example unit means the SI unit of the input's kind, so an entry "4.7" with unit ""
  // shows 4.7 in the row's SI unit.
  row.unit = entry && !entry->unit.empty() ? entry->unit : row.si_unit;
  // Snapshots of the filled value and unit, restored by Reset.
  row.example_value = row.value;
  row.example_unit = row.unit;
}

Request formula_request(const Model& model, const Relation& relation, const CapData* cap) {
  Request request;
  for (const RelationSymbol& symbol : relation.symbols) {
    InputRow& row = request.rows.emplace_back();
    row.name = symbol.name;
    if (!symbol.desc.empty()) {
      row.label = symbol.desc;
    } else {
      // Without a description the kind serves as the label, with underscores turned to spaces:
      // "electric_current" becomes "electric current".
      row.label = symbol.kind;
      std::replace(row.label.begin(), row.label.end(), '_', ' ');
    }
    row.si_unit = lookup_model_text(model, symbol.kind);
    row.type = "number";
    fill_from_example(row, cap);
    // A symbol with a default value may be left empty.
    row.required = !symbol.default_value.has_value();
  }
  const bool names_symbol = cap && cap->target &&
                            std::any_of(relation.symbols.begin(), relation.symbols.end(),
                                        [&](const RelationSymbol& s) { return s.name == *cap->target; });
  // The example's target is used only when it names one of the relation's symbols; otherwise the
  // relation's left-hand side is the target.
  request.target = names_symbol ? *cap->target : relation.lhs;
  request.initial_target = request.target;
  request.choose_target = true;
  return request;
}

Request procedure_request(const Model& model, const Procedure& procedure, const CapData* cap) {
  Request request;
  for (const InputSpec& input : procedure.inputs) {
    InputRow& row = request.rows.emplace_back();
    row.name = input.symbol;
    row.label = input.meaning;
    row.si_unit = lookup_model_text(model, input.kind);
    // An input without a type is a number.
    row.type = input.type.empty() ? "number" : input.type;
    row.choices = input.choices;
    fill_from_example(row, cap);
    row.required = input.required;
  }
  return request;
}

}  // namespace

std::string lookup_model_text(const Model& model, std::string_view kind) {
  const QuantityKind* k = find_kind(model, kind);
  return k ? k->unit : std::string();
}

std::optional<Request> request_for(const Model& model, const DisplayModel& display, std::string_view key,
                                   std::string_view model_id) {
  const CapData* cap = find_cap_data(display, key);
  // Relations first: a key that both kinds carry is a formula.
  std::optional<Request> request;
  // Relations are looked up first, so a key present in both lists builds a formula request.
  if (const Relation* relation = find_capability_record(model.relations, key)) {
    request = formula_request(model, *relation, cap);
  } else if (const Procedure* procedure = find_capability_record(model.procedures, key)) {
    request = procedure_request(model, *procedure, cap);
  } else {
    return std::nullopt;
  }
  request->key = std::string(key);
  request->model_id = model_id;
  return request;
}

std::optional<Request> default_request(std::string_view key) {
  const std::span<const ModelEntry> table = models_table();
  if (table.empty()) internal_error("the models table is empty");
  // The engine model is built on first use by this call.
  const Model& model = table[0].model();
  return request_for(model, display_model(0), key, table[0].id);
}

}  // namespace veltra
