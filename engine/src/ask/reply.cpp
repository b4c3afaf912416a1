// Readings turned into AskReplies.
#include "ask/reply.h"

#include "engine/answer.h"
#include "engine/result.h"
#include "lib/invariant.h"
#include "lib/utf8.h"

namespace veltra {

// Builds the reply for a question that produced no reading, so the capability and target are null
// and the inputs are empty; the keys stay in this order, with outcome first and message last.
JsonValue make_outcome(std::string_view outcome, std::string message) {
  return json_object({{"outcome", json_string(std::string(outcome))},
                      {"capability", json_null()},
                      {"inputs", json_object()},
                      {"target", json_null()},
                      {"message", json_string(std::move(message))}});
}

// The result of the insert is discarded. The reply must be an object, because members() is called
// here without the is_object check that remove_answer_key makes.
void set_reply_key(JsonValue& reply, std::string key, JsonValue value) {
  (void)json_object_insert(reply.members(), std::move(key), std::move(value));
}

void remove_answer_key(JsonValue& reply) {
  // A reply that is not an object is left as it is.
  JsonObject* members = reply.is_object() ? &reply.members() : nullptr;
  if (!members) return;
  // Only the first "answer" key is removed, and the order of the keys changes. For example,
  // [capability, answer, message, outcome] becomes [capability, outcome, message].
  for (size_t i = 0; i < members->size(); ++i) {
    if ((*members)[i].key != "answer") continue;
    (*members)[i] = std::move(members->back());
    members->pop_back();
    return;
  }
}

CapabilityInfo capability_info(const Model& model, std::string_view key) {
  // A key found among both relations and procedures reads as a formula. An unknown key gets an
  // empty name and an empty kind, so callers treat it as not a formula.
  if (const Relation* r = find_capability_record(model.relations, key)) return {r->name, "formula"};
  if (const Procedure* p = find_capability_record(model.procedures, key)) return {p->name, "procedure"};
  return {"", ""};
}

JsonArray alternatives_json(const Model& model, const std::vector<std::string>& keys) {
  JsonArray out;
  out.reserve(keys.size());
  for (const std::string& key : keys)
    out.push_back(json_object({{"capability", json_string(key)}, {"name", json_string(capability_info(model, key).name)}}));
  return out;
}

RequestInputs clone_stated_inputs(const RequestInputs& inputs) { return inputs; }

JsonValue reply_head(const Model& model, const Reading& reading, std::string_view label, JsonArray alternatives) {
  const CapabilityInfo info = capability_info(model, reading.key);
  const bool formula = info.kind == "formula";
  JsonObject inputs;
  // Inputs are inserted in the reader's order. The object is copied into the request and then
  // moved into the reply.
  for (const auto& [symbol, value] : reading.inputs) (void)json_object_insert(inputs, symbol, input_value_to_json(value));
  const JsonValue target = reading.target ? json_string(*reading.target) : json_null();
  // The request holds the target only for formulas, so procedures get a null target there, while
  // the reply's own "target" always shows what was read.
  JsonValue request = json_object({{"key", json_string(reading.key)},
                                   {"inputs", json_object(inputs)},
                                   {"target", formula ? target : json_null()}});
  JsonValue reply = json_object({{"capability", json_string(reading.key)},
                                 {"name", json_string(info.name)},
                                 {"kind", json_string(std::string(info.kind))},
                                 {"inputs", json_object(std::move(inputs))},
                                 {"target", target},
                                 {"request", std::move(request)},
                                 {"reading", json_string(std::string(label))}});
  // The key is absent when there are no alternatives, rather than present as an empty array.
  if (!alternatives.empty()) set_reply_key(reply, "alternatives", json_array(std::move(alternatives)));
  return reply;
}

JsonValue build_reply(const Model& model, const Reading& reading, std::string_view label, JsonArray alternatives) {
  const CapabilityInfo info = capability_info(model, reading.key);
  const bool formula = info.kind == "formula";
  JsonValue reply = reply_head(model, reading, label, std::move(alternatives));

  // An incomplete reading is never computed. Its outcome, needs and message are appended after the
  // head's keys, because reply_head does not set them.
  if (!reading.complete()) {
    std::vector<std::string> details;
    // The needs are turned into views only so that join_str_slices can join them.
    std::vector<std::string_view> needs(reading.needs.begin(), reading.needs.end());
    if (!needs.empty()) details.push_back("it needs: " + join_str_slices(needs, ", "));
    // For example, unread 2 gives "2 stated value(s) could not be placed". The doubts follow as
    // separate details.
    if (reading.unread > 0) details.push_back(std::to_string(reading.unread) + " stated value(s) could not be placed");
    details.insert(details.end(), reading.doubts.begin(), reading.doubts.end());
    JsonArray need_items;
    for (const std::string& n : reading.needs) need_items.push_back(json_string(n));
    set_reply_key(reply, "outcome", json_string(std::string(OUTCOME_NEEDS_INPUT)));
    set_reply_key(reply, "needs", json_array(std::move(need_items)));
    const std::vector<std::string_view> detail_views(details.begin(), details.end());
    // With needs a and b and one unread value, the text in the parentheses is "it needs: a, b; 1
    // stated value(s) could not be placed".
    set_reply_key(reply, "message",
                  json_string("This looks like " + info.name + ", but the question could not be read completely (" +
                              join_str_slices(detail_views, "; ") +
                              "). Check the inputs and solve it from the form."));
    return reply;
  }

  std::optional<std::string_view> compute_target;
  // Only a formula with a read target passes that target to compute. Procedures always get
  // nullopt.
  if (formula && reading.target) compute_target = *reading.target;
  const ComputeResult result = compute(model, reading.key, reading.inputs, compute_target);
  // The answer object is written as text and then parsed back into a JsonValue. A parse failure is
  // treated as an internal error, not as a reply.
  JsonResult<JsonValue> answer = parse_json_text(answer_object_text(result));
  if (!answer) internal_error("the answer object is JSON text");
  set_reply_key(reply, "outcome", json_string(result.outcome));
  // A solved reading's message is just the capability name with a period. Any other outcome
  // carries compute's message.
  set_reply_key(reply, "message", json_string(result.outcome == OUTCOME_SOLVED ? info.name + "." : result.message));
  set_reply_key(reply, "answer", std::move(*answer));
  return reply;
}

}  // namespace veltra
