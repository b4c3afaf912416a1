// A typed question for the application: the reader's reply reduced to a reading of one capability
// (scored by a search of the same words, its stated values split into value and unit texts) or
// to a failure with suggestions.
#include <algorithm>

#include "ask/ask.h"
#include "lib/model.h"
#include "py/unicode.h"
#include "search/search.h"

namespace veltra {

namespace {

// The model id that every hit built here carries; make_hit looks up titles and topics under it in
// the model index.
constexpr std::string_view SHIPPED_MODEL = "electronics_engineering";
// How many hits the scoring search asks for; a read capability that falls outside them scores 0.
constexpr size_t SCORE_SEARCH_LIMIT = 20;
// The cap on a reading's alternatives and on a failure's suggestions.
constexpr size_t MOST_OTHERS = 6;

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

const std::string* string_member(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  return v ? v->if_string() : nullptr;
}

std::string text_member(const JsonValue& object, std::string_view key) {
  const std::string* s = string_member(object, key);
  return s ? *s : std::string();
}

// A decode of length 0 counts as no white space.
bool starts_with_white_space(std::string_view text) {
  const DecodedChar d = decode_utf8(text);
  return d.len > 0 && is_white_space(d.c);
}

// The read capability's score in a search of the question: the first hit with its key decides.
float reading_score(const CapabilitySearch& search, std::string_view question, std::string_view key) {
  // A parse failure or a reply that is no JSON list gives 0. Elements without a text "key" are
  // passed over, and a later element with the same key is never looked at.
  JsonResult<JsonValue> read = parse_json_text(search(question, SCORE_SEARCH_LIMIT));
  const JsonArray* elements = read ? read->if_array() : nullptr;
  if (!elements) return 0.0f;
  for (const JsonValue& element : *elements) {
    const std::string* k = string_member(element, "key");
    if (k && *k == key) return detail::score_of(element);
  }
  return 0.0f;
}

// The reply's alternatives as hits, score 0 and no topic of their own, repeats kept.
std::vector<Hit> alternative_hits(const JsonValue& reply) {
  // A missing or non-list "alternatives" gives no hits. Elements without a text "capability" are
  // skipped, and a missing "name" leaves make_hit to fall back on the key.
  std::vector<Hit> hits;
  const JsonValue* list = reply.find("alternatives");
  if (!list || !list->is_array()) return hits;
  for (const JsonValue& element : list->items()) {
    const std::string* capability = string_member(element, "capability");
    if (!capability) continue;
    hits.push_back(make_hit(SHIPPED_MODEL, *capability, text_member(element, "name"), 0.0f, ""));
  }
  return hits;
}

// Identity for removing repeats: model id and key only, so title and score do not matter.
bool same_capability(const Hit& a, const Hit& b) { return a.model_id == b.model_id && a.key == b.key; }

AskReading build_reading(const JsonValue& reply, std::string_view question, const std::string& key,
                         const CapabilitySearch& search) {
  AskReading reading;
  // The score comes from a separate search of the same trimmed question, not from the reader's
  // reply.
  const float score = reading_score(search, question, key);

  const JsonValue* request = reply.find("request");
  const JsonValue* inputs = request ? request->find("inputs") : nullptr;
  // Inputs come from "request"."inputs" when that is an object, else from the top-level "inputs".
  // When neither is an object there are no rows; otherwise rows follow the object's member order.
  if (!inputs || !inputs->is_object()) inputs = reply.find("inputs");
  if (inputs && inputs->is_object()) {
    for (const JsonMember& m : inputs->members()) {
      ValueAndUnit texts = read_input_texts(m.value);
      reading.inputs.push_back({m.key, std::move(texts.value), std::move(texts.unit)});
    }
  }
  // Left unset unless the request carries a text "target".
  if (const std::string* target = request ? string_member(*request, "target") : nullptr) reading.target = *target;

  reading.hit = make_hit(SHIPPED_MODEL, key, text_member(reply, "name"), score, "");
  // Keeps the first of each capability in reply order, skipping the read capability itself. For
  // example, alternatives A, K, B, A with K read give A, B. The cut to six comes after this, so
  // repeats do not use up places.
  for (Hit& alternative : alternative_hits(reply)) {
    if (same_capability(alternative, reading.hit)) continue;
    if (std::ranges::any_of(reading.alternatives, [&](const Hit& h) { return same_capability(h, alternative); }))
      continue;
    reading.alternatives.push_back(std::move(alternative));
  }
  if (reading.alternatives.size() > MOST_OTHERS) reading.alternatives.resize(MOST_OTHERS);

  reading.outcome = text_member(reply, "outcome");
  const JsonValue* answer = reply.find("answer");
  // An "answer" of any value but null counts, 0 and false included.
  reading.compute_now = reading.outcome != "AMBIGUOUS" && answer && !answer->is_null();
  reading.message = text_member(reply, "message");
  if (const JsonValue* needs = reply.find("needs"); needs && needs->is_array()) {
    for (const JsonValue& n : needs->items()) {
      // Entries that are not texts are dropped.
      if (n.is_string()) reading.needs.push_back(n.as_string());
    }
  }
  return reading;
}

AskFailure build_failure(const JsonValue& reply, std::string_view question, const QuestionServices& services) {
  AskFailure failure;
  // Unlike a reading, the suggestions keep repeats and may include any capability.
  failure.suggestions = alternative_hits(reply);
  const std::string* message = string_member(reply, "message");
  // The reply's message is shown only for an AMBIGUOUS outcome; any other failure gets the
  // standard message below.
  if (text_member(reply, "outcome") == "AMBIGUOUS" && message) failure.message = *message;
  // With no alternatives, the suggestions come from a plain capability search of the question.
  if (failure.suggestions.empty()) failure.suggestions = services.hits(question, MOST_OTHERS);
  if (failure.suggestions.size() > MOST_OTHERS) failure.suggestions.resize(MOST_OTHERS);
  if (failure.message.empty()) failure.message = std::string(UNREAD_QUESTION_MESSAGE);
  return failure;
}

}  // namespace

// For example, "  4.7 kΩ " trims to "4.7 kΩ". The digits stop at 3, the rest " kΩ" starts with
// white space, and the result is {"4.7", "kΩ"}. "10mA" has no white space before the unit, so it
// stays whole as the value with no unit.
ValueAndUnit split_number_unit(std::string_view text) {
  const std::string_view t = trim_white_space(text);
  const size_t sign = !t.empty() && (t[0] == '+' || t[0] == '-') ? 1 : 0;
  size_t p = sign;
  while (p < t.size() && (is_ascii_digit(t[p]) || t[p] == '.')) ++p;
  // An exponent is taken only after a mantissa character and when a digit follows its optional
  // sign. In "1e V", p stays before 'e', so the whole text becomes the value.
  if (p > sign && p < t.size() && (t[p] == 'e' || t[p] == 'E')) {
    size_t q = p + 1;
    if (q < t.size() && (t[q] == '+' || t[q] == '-')) ++q;
    if (q < t.size() && is_ascii_digit(t[q])) {
      while (q < t.size() && is_ascii_digit(t[q])) ++q;
      p = q;
    }
  }
  const std::string_view mantissa = t.substr(sign, p - sign);
  // A mantissa of dots alone, such as "." or "-.", is no number, so the text stays whole.
  if (p <= sign || std::ranges::none_of(mantissa, is_ascii_digit)) return {std::string(t), ""};
  const std::string_view rest = t.substr(p);
  // A bare number such as "5" also lands here, as {"5", ""}.
  if (rest.empty() || !starts_with_white_space(rest)) return {std::string(t), ""};
  const std::string_view unit = trim_white_space(rest);
  if (unit.empty()) return {std::string(t), ""};
  return {std::string(t.substr(0, p)), std::string(unit)};
}

// Only strings are split into value and unit. For example, ["a", 1, true] gives "a, 1, true", with
// strings unquoted. An array holding any array or object is written whole as JSON instead.
ValueAndUnit read_input_texts(const JsonValue& value) {
  switch (value.type()) {
    case JsonType::Null:
      return {};
    case JsonType::Bool:
      return {value.as_bool() ? "true" : "false", ""};
    case JsonType::Number:
      return {value.number_text(), ""};
    case JsonType::String:
      return split_number_unit(value.as_string());
    case JsonType::Array: {
      const JsonArray& items = value.items();
      if (std::ranges::any_of(items, [](const JsonValue& v) { return v.is_array() || v.is_object(); }))
        return {write_json(value), ""};
      std::string joined;
      for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += items[i].is_string() ? items[i].as_string() : write_json(items[i]);
      }
      return {std::move(joined), ""};
    }
    case JsonType::Object:
      return {write_json(value), ""};
  }
  return {};
}

AskReading clone_reading(const AskReading& reading) { return reading; }

AskOutcome search_and_ask(std::string_view question, const QuestionServices& services) {
  // The trimmed text is what gets asked, scored and searched.
  const std::string_view trimmed = trim_white_space(question);
  // A blank question returns without calling the reader and carries no suggestions.
  if (trimmed.empty()) return AskFailure{std::string(BLANK_QUESTION_MESSAGE), {}};
  const JsonValue reply = services.ask(trimmed);
  // A text "capability" in the reply decides between a reading and a failure, whatever "outcome"
  // says.
  if (const std::string* key = string_member(reply, "capability"))
    return build_reading(reply, trimmed, *key, services.search);
  return build_failure(reply, trimmed, services);
}

AskOutcome search_and_ask(std::string_view question) {
  // Built on the first call and shared afterwards. Its hits go through search_hits, so they use
  // that function's memo.
  static const QuestionServices shipped{
      [](std::string_view q) { return ask(electronics_engineering_model(), q); },
      search_shipped_model,
      [](std::string_view q, size_t limit) { return search_hits(q, limit); },
  };
  return search_and_ask(question, shipped);
}

}  // namespace veltra
