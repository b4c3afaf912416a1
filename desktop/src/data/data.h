// The shipped model as the application shows it: the display model (per capability its title,
// purpose, equation, formula trees, conditions, outputs and worked example), the model index
// (models, topics and capability titles), the models table, and the editable request of a
// capability page built from a worked example. The documents are read once per process and then
// shared read-only by every thread.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "lib/text_map.h"

namespace veltra {

struct Model;

// ---------------------------------------------------------------------------
// The display model

// One run of an equation's text form; style 0 normal, 1 superscript, 2 subscript.
struct EqRun {
  std::string text;
  uint8_t style = 0;
  bool operator==(const EqRun&) const = default;
};

struct Output {
  std::string symbol;
  std::string meaning;
  std::string unit;  // empty for a pure number
  bool operator==(const Output&) const = default;
};

// A worked example's input: the value as typed into the input, and its unit (empty: the SI unit
// of the input's kind).
struct ExampleValue {
  std::string symbol;
  std::string value;
  std::string unit;
  bool operator==(const ExampleValue&) const = default;
};

struct CapData {
  std::string name;
  std::string kind;
  std::string purpose;
  std::vector<EqRun> eq;
  std::optional<JsonValue> math;
  std::vector<JsonValue> conditions;
  std::vector<std::optional<JsonValue>> cond_math;  // parallel to conditions; none where no tree
  std::vector<Output> outputs;
  std::string question;
  std::optional<std::string> target;
  std::vector<ExampleValue> example;  // a symbol at most once: a repeated one replaced its entry
  bool operator==(const CapData&) const = default;
};

// The worked example's entry for an input symbol; nullptr when it has none.
const ExampleValue* find_example(const CapData& cap, std::string_view symbol);

// Explanation templates of a capability.
struct Explain {
  std::optional<std::string> standard;
  std::optional<std::string> short_;  // the document's "short"
  bool operator==(const Explain&) const = default;
};

struct DisplayModel {
  std::string id;
  std::string dist;
  std::string display;
  std::string version;
  TextMap<CapData> caps;
  TextMap<Explain> explain;
};

// Reads a display model document strictly: a record field given twice, a missing required field
// or a value of the wrong JSON type is a fault; keys that no record lists are skipped; in the
// maps "caps", "explain" and "example" a repeated key replaces the earlier entry.
JsonResult<DisplayModel> read_display_model(std::string_view text);

// The document read, or the empty display model when it does not read; the fault is dropped.
DisplayModel load_display_model(std::string_view text);

const CapData* find_cap_data(const DisplayModel& model, std::string_view key);
const Explain* find_explain(const DisplayModel& model, std::string_view key);

// ---------------------------------------------------------------------------
// The model index

struct IndexCap {
  std::string id;
  std::string title;
  std::string kind;  // "procedure" or "formula"
  bool operator==(const IndexCap&) const = default;
};

struct IndexTopic {
  std::string name;
  std::vector<IndexCap> caps;
  bool operator==(const IndexTopic&) const = default;
};

struct IndexModel {
  std::string id;
  std::string display;
  std::string field;
  std::string summary;
  std::string version;
  std::vector<IndexTopic> topics;
  bool operator==(const IndexModel&) const = default;
};

// Reads a model index document (a list of models) strictly, by the rules of the display model;
// every field of a model and of a topic is required.
JsonResult<std::vector<IndexModel>> read_model_index(std::string_view text);

// The models of the index text whose id is in the models table, in index order. A text that does
// not read is a broken invariant: "the bundled index is valid: " and the fault.
std::vector<IndexModel> load_model_index(std::string_view text);

// The kept models of the stored index, read on first use.
const std::vector<IndexModel>& index_models();

const IndexModel* find_index_model(std::string_view id);
const IndexModel* find_index_model(std::span<const IndexModel> models, std::string_view id);

// The number of capabilities over all topics, repeats included.
size_t capability_count(const IndexModel& model);

struct IndexCapFound {
  const IndexCap* cap;
  const std::string* topic;  // the name of the topic that lists it
};

// The first listing of the key, topics in order; nothing when no topic lists it.
std::optional<IndexCapFound> find_index_cap(const IndexModel& model, std::string_view key);

// ---------------------------------------------------------------------------
// The models table: the models the application ships, in a fixed order (exactly one)

struct ModelEntry {
  std::string_view id;
  const Model& (*model)();        // the engine model, built on first use
  std::string_view display_json;  // the display model document
};

std::span<const ModelEntry> models_table();

// The display model of the table's entry at `position`, read on first use. A position beyond the
// table is a broken invariant.
const DisplayModel& display_model(size_t position);

// ---------------------------------------------------------------------------
// The editable request of a capability page

struct InputRow {
  std::string name;     // the input's symbol
  std::string label;    // the words shown under it
  std::string si_unit;  // of the input's kind; "1" for a pure number, empty for an unknown kind
  std::string type;     // "number", "integer", "choice", "vector", ...
  std::vector<std::string> choices;
  std::string value;
  std::string unit;
  std::string example_value;  // as built; Reset copies them back
  std::string example_unit;
  bool required = true;
  bool operator==(const InputRow&) const = default;
};

struct Request {
  std::string key;
  std::vector<InputRow> rows;  // one per declared input, in declaration order
  std::optional<std::string> target;
  std::optional<std::string> initial_target;
  std::string_view model_id;  // the static id of a models-table entry
  bool choose_target = false;  // a formula capability: the page offers the quantity to find
  bool operator==(const Request&) const = default;
};

// The request of a capability of the table's first model, filled from its worked example;
// nothing when the engine model has no capability with exactly this key.
std::optional<Request> default_request(std::string_view key);

// The same over a given engine model and display model, for a request of the model `model_id`.
std::optional<Request> request_for(const Model& model, const DisplayModel& display, std::string_view key,
                                   std::string_view model_id);

// The SI unit of the model's quantity kind; empty when the model has no such kind.
std::string lookup_model_text(const Model& model, std::string_view kind);

}  // namespace veltra
