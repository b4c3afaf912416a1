// Inside the question reader: one reading of a question against one capability, and the
// AskReply made of it, computed at once when the reading is complete.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ask/read_record.h"
#include "ask/reader_index.h"
#include "engine/compute.h"
#include "lib/json.h"
#include "pack/records.h"

namespace veltra {

struct Reading {
  std::string key;
  RequestInputs inputs;  // in the order the reader placed them
  std::vector<std::string> needs;
  std::vector<std::string> doubts;
  std::optional<std::string> target;
  size_t unread = 0;
  float score = 0.0f;
  float reader_score = 0.0f;
  ReadRecord record;  // what read each token, where the reader checked the whole question

  // No need, no unread value and no doubt: only such a reading is computed.
  bool complete() const { return needs.empty() && unread == 0 && doubts.empty(); }
};

inline constexpr std::string_view READING_FORM = "form";
inline constexpr std::string_view READING_READER = "reader";
inline constexpr std::string_view OUTCOME_UNRECOGNIZED_FORMAT = "UNRECOGNIZED_FORMAT";

// {"outcome", "capability": null, "inputs": {}, "target": null, "message"}.
JsonValue make_outcome(std::string_view outcome, std::string message);

// Sets a key of a reply: an existing key keeps its place, a new one goes to the end.
void set_reply_key(JsonValue& reply, std::string key, JsonValue value);

// Removes "answer"; the last entry takes its place.
void remove_answer_key(JsonValue& reply);

struct CapabilityInfo {
  std::string name;
  std::string_view kind;  // "formula", "procedure", or empty for a key the model lacks
};

// Relations are searched before procedures.
CapabilityInfo capability_info(const Model& model, std::string_view key);

// {"capability", "name"} for each key, in order.
JsonArray alternatives_json(const Model& model, const std::vector<std::string>& keys);

RequestInputs clone_stated_inputs(const RequestInputs& inputs);

// The full reply of one reading: NEEDS_INPUT with what is open, or the computed answer.
JsonValue build_reply(const Model& model, const Reading& reading, std::string_view label, JsonArray alternatives);

// The keys of a reading's reply before its outcome: "capability" to "reading", and
// "alternatives" when there are any. Nothing is computed.
JsonValue reply_head(const Model& model, const Reading& reading, std::string_view label, JsonArray alternatives);

// A reading chosen to be answered with build_reply, and how it was read ("form" or "reader").
struct ChosenReading {
  Reading reading;
  std::string_view label;
};

// What ask makes of a question before anything is computed: a reply, or the one reading whose
// reply is computed.
using QuestionReading = std::variant<JsonValue, ChosenReading>;
// `record`, when given, takes the record of the reading the reply is given from, as text.
QuestionReading read_question(const Model& model, std::string_view question, std::string* record = nullptr);

// The second route of ask: a question that matches no documented form, read as free text over
// the tokens and their narrowed range [start, end).
struct WrittenQuestion;
QuestionReading read_free_text(const Model& model, const ReaderIndex& index, TokenSpan tokens, size_t start,
                               size_t end, const WrittenQuestion& written, std::string* record = nullptr);

}  // namespace veltra
