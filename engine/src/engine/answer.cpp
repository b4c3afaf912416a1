/*
 * Reads compute requests and writes answers as JSON text. answer_request parses the text, stores
 * the request, takes its "key", "inputs" and "target", turns the inputs into RequestInputs with
 * request_inputs, and calls compute. It counts the runtime operations compute used and writes the
 * answer with answer_object_text. A request that does not parse skips compute and gets a fixed
 * UNRECOGNIZED_FORMAT object. request_cache_key reads the same three members to tell requests
 * apart.
 */
#include "engine/answer.h"

#include <cmath>

#include "coerce/coerce.h"
#include "num/num.h"
#include "py/value.h"

namespace veltra {

namespace {

// JSON has no NaN or infinity, so these become null. A finite number keeps the text that
// float_repr writes.
JsonValue number_or_null(double x) { return std::isfinite(x) ? json_number(float_repr(x)) : json_null(); }

}  // namespace

std::string answer_object_text(const ComputeResult& r) {
  std::string out;
  JsonObjectWriter w(out);
  write_entry_str(w, "outcome", r.outcome);
  write_entry_str(w, "message", r.message);
  // "value" is always written: it is null when the result has no value or the value is not finite.
  write_entry_value(w, "value", r.value ? number_or_null(*r.value) : json_null());
  write_entry_opt_str(w, "unit", r.unit);
  // Entries from here on appear only when set or non-empty, and always in this fixed order.
  if (r.solved_for) write_entry_str(w, "solved_for", *r.solved_for);
  if (!r.si.empty()) {
    JsonArray pairs;
    pairs.reserve(r.si.size());
    // si is written as a list of [symbol, number] pairs, not as an object, so r.si's order is
    // kept.
    for (const auto& [symbol, x] : r.si) pairs.push_back(json_array({json_string(symbol), number_or_null(x)}));
    write_entry_value(w, "si", json_array(std::move(pairs)));
  }
  if (!r.values.empty()) {
    JsonArray triples;
    triples.reserve(r.values.size());
    for (const OutputValue& v : r.values)
      triples.push_back(json_array({json_string(v.symbol), v.value, json_string(v.unit)}));
    write_entry_value(w, "values", json_array(std::move(triples)));
  }
  if (r.target) write_entry_str(w, "target", *r.target);
  if (!r.phrase.empty()) write_entry_str(w, "phrase", r.phrase);
  if (!r.assumptions.empty()) write_assumptions_entry(w, r.assumptions);
  if (!r.name.empty()) write_entry_str(w, "name", r.name);
  if (!r.equation.empty()) write_entry_str(w, "equation", r.equation);
  write_object_end(w);
  return out;
}

// Any other JSON value, such as a string or a number, yields no inputs.
RequestInputs request_inputs(const JsonValue& inputs) {
  RequestInputs out;
  if (const JsonObject* members = inputs.if_object()) {
    out.reserve(members->size());
    for (const JsonMember& m : *members) out.emplace_back(m.key, json_to_input_value(m.value));
  } else if (const JsonArray* pairs = inputs.if_array()) {
    out.reserve(pairs->size());
    for (const JsonValue& pair : *pairs) {
      const JsonArray* items = pair.if_array();
      // A pair that is not a list, or whose first item is not a string, gets the name "". For
      // example, [3] reads as the name "" with the value null.
      const std::string* name = items && !items->empty() ? (*items)[0].if_string() : nullptr;
      const JsonValue value = items && items->size() >= 2 ? (*items)[1] : json_null();
      out.emplace_back(name ? *name : std::string(), json_to_input_value(value));
    }
  }
  return out;
}

AnsweredRequest answer_request(const Model& model, std::string_view request_text) {
  AnsweredRequest out;
  JsonResult<JsonValue> request = parse_json_text(request_text);
  if (!request) {
    JsonObjectWriter w(out.answer_text);
    write_entry_str(w, "outcome", "UNRECOGNIZED_FORMAT");
    write_entry_str(w, "message", "not a JSON request: " + request.error().description());
    write_object_end(w);
    return out;
  }
  // The request is moved into out before these lookups, so the pointers below refer into
  // out.request and stay valid through compute.
  const JsonValue& r = out.request.emplace(std::move(request).value());
  const JsonValue* inputs = r.find("inputs");
  const JsonValue* key = r.find("key");
  const JsonValue* target = r.find("target");
  // A key or target that is not a string counts as missing: compute gets an empty key or no
  // target.
  const std::string* key_text = key ? key->if_string() : nullptr;
  const std::string* target_text = target ? target->if_string() : nullptr;
  RequestInputs stated = inputs ? request_inputs(*inputs) : RequestInputs();
  // The work is the counter's rise over the compute call alone.
  const uint64_t ops_before = budget_ops();
  out.result = compute(model, key_text ? std::string_view(*key_text) : std::string_view(), stated,
                       target_text ? std::optional<std::string_view>(*target_text) : std::nullopt);
  out.work = budget_ops() - ops_before;
  out.answer_text = answer_object_text(*out.result);
  return out;
}

std::string answer_request_text(const Model& model, std::string_view request_text) {
  return answer_request(model, request_text).answer_text;
}

// Only these three members count, and a missing one becomes null. For example, {"key":"k","x":1}
// gives ["k",null,null].
std::string request_cache_key(const JsonValue& request) {
  JsonArray parts;
  for (std::string_view member : {"key", "inputs", "target"}) {
    const JsonValue* v = request.find(member);
    parts.push_back(v ? *v : json_null());
  }
  return write_json_array(parts);
}

}  // namespace veltra
