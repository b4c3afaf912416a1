/*
 * Turns a page's Request into the engine's JSON request, runs it on the model and reads the
 * engine's JSON answer back into an Answer of display rows, a heading, assumptions and, for the
 * shipped model only, labels and a rendered explanation. write_compute_request builds two things
 * from the same input rows: the request text, where value and unit travel as one string, and a
 * typed inputs object used only by explanations. compute_answer times answer_request, keeps this
 * thread's last solved result, looks up display records and hands everything to read_answer. An
 * answer without a string outcome reads as INTERNAL_ERROR.
 */
#include "compute/compute_answer.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>

#include "engine/answer.h"
#include "engine/explain.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra {

namespace {

constexpr std::string_view SHIPPED_MODEL = "electronics_engineering";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// std::ranges::equal also compares lengths; only A to Z are folded, so other bytes must match
// exactly.
bool equals_ignoring_ascii_case(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) == lower(y);
  });
}

// An optional sign and digits, as a JSON number without leading zeros; nothing when the text is
// not that or its value is beyond a double.
std::optional<JsonValue> integer_value(std::string_view v) {
  // A leading '+' is dropped and leading zeros cut to at most one: "+007" gives "7", "-000" gives
  // "-0" (find_first_not_of is npos, clamped to the last digit). v[0] is read only once digits is
  // non-empty.
  const size_t start = !v.empty() && (v[0] == '+' || v[0] == '-') ? 1 : 0;
  const std::string_view digits = v.substr(start);
  if (digits.empty() || !std::ranges::all_of(digits, is_digit)) return std::nullopt;
  const size_t first = std::min(digits.find_first_not_of('0'), digits.size() - 1);
  std::string text = v[0] == '-' ? "-" : "";
  text += digits.substr(first);
  // A digit run too large for a double is refused here and left to decimal_value, whose from_chars
  // then reports it out of range, so it ends as a string.
  const std::optional<double> x = json_number_to_f64(text);
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return json_number(std::move(text));
}

// A decimal with a point or an exponent that reads as a finite double.
std::optional<JsonValue> decimal_value(std::string_view v) {
  const size_t start = !v.empty() && (v[0] == '+' || v[0] == '-') ? 1 : 0;
  const std::string_view rest = v.substr(start);
  // The first character after the sign must be a digit or '.', so "e5" is refused; from_chars must
  // also consume every character, so "1e" fails. "-1.5e3" reads "1.5e3" as 1500 and yields
  // float_repr(-1500.0).
  if (rest.empty() || !(is_digit(rest[0]) || rest[0] == '.')) return std::nullopt;
  if (!std::ranges::all_of(rest, [](char c) { return is_digit(c) || c == '+' || c == '-' || c == '.' || c == 'e' || c == 'E'; }))
    return std::nullopt;
  // The reader takes no "+" sign; the sign is applied after.
  double x = 0.0;
  const auto r = std::from_chars(rest.data(), rest.data() + rest.size(), x, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != rest.data() + rest.size() || !std::isfinite(x)) return std::nullopt;
  return json_number(float_repr(v[0] == '-' ? -x : x));
}

// Empty for a missing value and for any non-string.
std::string text_of(const JsonValue* v) {
  const std::string* s = v ? v->if_string() : nullptr;
  return s ? *s : std::string();
}

struct RawRow {
  std::string symbol;
  JsonValue value;
  std::string unit;
};

// A non-empty "values" array wins: each element [symbol, value, unit] becomes one row, missing
// parts left empty or null, so even a malformed element yields a row. An empty array falls through
// to "value": one row named by "target", else the request's target, else "value"; a null or absent
// value gives no rows.
std::vector<RawRow> raw_rows(const JsonValue& answer, const Request& request) {
  std::vector<RawRow> rows;
  const JsonValue* values = answer.find("values");
  if (values && values->is_array() && !values->items().empty()) {
    for (const JsonValue& element : values->items()) {
      const JsonArray* items = element.if_array();
      RawRow& row = rows.emplace_back();
      row.symbol = items && !items->empty() ? text_of(&(*items)[0]) : std::string();
      row.value = items && items->size() >= 2 ? (*items)[1] : json_null();
      row.unit = items && items->size() >= 3 ? text_of(&(*items)[2]) : std::string();
    }
    return rows;
  }
  const JsonValue* value = answer.find("value");
  if (!value || value->is_null()) return rows;
  RawRow& row = rows.emplace_back();
  const JsonValue* target = answer.find("target");
  if (target && target->is_string()) {
    row.symbol = target->as_string();
  } else {
    row.symbol = request.target.value_or("value");
  }
  row.value = *value;
  row.unit = text_of(answer.find("unit"));
  return rows;
}

ValueRow value_row(const RawRow& raw, const Request& request, const CapData* cap) {
  ValueRow row;
  row.symbol = raw.symbol;
  // The label of a given input comes first; otherwise the output's meaning from the capability
  // data, when there is any; else it stays empty.
  auto input = std::ranges::find(request.rows, raw.symbol, &InputRow::name);
  if (input != request.rows.end()) {
    row.label = input->label;
  } else if (cap) {
    auto output = std::ranges::find(cap->outputs, raw.symbol, &Output::symbol);
    if (output != cap->outputs.end()) row.label = output->meaning;
  }
  const JsonValue& v = raw.value;
  if (v.is_null()) {
    row.shown = "none";
  } else if (v.is_bool()) {
    row.shown = v.as_bool() ? "true" : "false";
  } else {
    row.shown = format_display_value(v).value_or(write_json(v));
  }
  if (v.is_number()) {
    row.exact = v.number_text();
  } else if (v.is_string()) {
    row.exact = v.as_string();
  } else {
    row.exact = write_json(v);
  }
  // A unit of "1" is shown as no unit at all.
  row.unit = raw.unit == "1" ? std::string() : raw.unit;
  return row;
}

// Builds the context {"inputs": ..., "outputs": {symbol: {value, unit}}} and tries the standard
// template, then the short one; the first that renders wins, absent or empty templates are
// skipped, and nothing comes back when neither renders.
std::optional<std::string> explanation(const Explain& explain, const std::vector<RawRow>& rows,
                                       const JsonValue& explanation_inputs) {
  JsonObject outputs;
  for (const RawRow& r : rows) {
    (void)json_object_insert(outputs, r.symbol,
                             json_object({{"value", r.value}, {"unit", json_string(r.unit)}}));
  }
  const JsonValue context =
      json_object({{"inputs", explanation_inputs}, {"outputs", json_object(std::move(outputs))}});
  for (const std::optional<std::string>* text : {&explain.standard, &explain.short_}) {
    if (!*text || (*text)->empty()) continue;
    if (std::optional<std::string> rendered = render_explanation(**text, context)) return rendered;
  }
  return std::nullopt;
}

}  // namespace

std::optional<LastSolved>& last_solved() {
  // Each worker thread keeps its own slot, so a compute on one thread never replaces another
  // thread's last result.
  thread_local std::optional<LastSolved> slot;
  return slot;
}

// "TRUE" of type boolean becomes true; otherwise integer, then decimal, then plain text is tried:
// "007" becomes the number 7, "1e3" the number 1000, "abc" the string "abc".
JsonValue explanation_input_value(std::string_view v, std::string_view type) {
  if (type == "boolean") {
    if (equals_ignoring_ascii_case(v, "true")) return json_bool(true);
    if (equals_ignoring_ascii_case(v, "false")) return json_bool(false);
  }
  if (std::optional<JsonValue> n = integer_value(v)) return *n;
  if (std::optional<JsonValue> x = decimal_value(v)) return *x;
  return json_string(std::string(v));
}

ComputeRequestText write_compute_request(const Request& request) {
  JsonObject inputs;
  JsonObject explanation_inputs;
  for (const InputRow& row : request.rows) {
    // The target's row is left out even when it holds a value, and so are blank values.
    if (request.target && *request.target == row.name) continue;
    const std::string_view v = trim_white_space(row.value);
    if (v.empty()) continue;
    // The unit is sent only for rows with an SI unit other than "1": value " 4.7 " with unit "kΩ"
    // is sent as "4.7 kΩ", while the explanation inputs keep the parsed 4.7 and "kΩ" apart.
    const std::string_view u =
        row.si_unit.empty() || row.si_unit == "1" ? std::string_view() : trim_white_space(row.unit);
    std::string sent(v);
    if (!u.empty()) {
      sent += ' ';
      sent += u;
    }
    (void)json_object_insert(inputs, row.name, json_string(std::move(sent)));
    (void)json_object_insert(
        explanation_inputs, row.name,
        json_object({{"value", explanation_input_value(v, row.type)}, {"unit", json_string(std::string(u))}}));
  }
  JsonValue compute_request = json_object({{"key", json_string(request.key)},
                                           {"inputs", json_object(std::move(inputs))},
                                           {"target", request.target ? json_string(*request.target) : json_null()}});
  return {write_json(compute_request), json_object(std::move(explanation_inputs))};
}

Answer read_answer(std::string_view answer_text, const Request& request, const CapData* cap, const Explain* explain,
                   const JsonValue& explanation_inputs) {
  JsonResult<JsonValue> read = parse_json_text(answer_text);
  const JsonValue answer = read ? std::move(read).value() : json_null();
  Answer out;
  const JsonValue* outcome = answer.find("outcome");
  // An unreadable answer parses to null, finds no outcome and so reads as INTERNAL_ERROR.
  out.outcome = outcome && outcome->is_string() ? outcome->as_string() : "INTERNAL_ERROR";
  out.message = text_of(answer.find("message"));
  out.solved = out.outcome == "SOLVED";
  if (!out.solved) return out;

  const std::vector<RawRow> rows = raw_rows(answer, request);
  for (const RawRow& raw : rows) out.rows.push_back(value_row(raw, request, cap));
  const std::string name = text_of(answer.find("name"));
  const std::string equation = text_of(answer.find("equation"));
  // Name "Ohm's law" with equation "V = I R" gives "Ohm's law: V = I R"; an empty equation, or one
  // equal to the name, leaves the name alone.
  out.heading = !equation.empty() && equation != name ? name + ": " + equation : name;
  if (const JsonValue* assumptions = answer.find("assumptions"); assumptions && assumptions->is_array()) {
    for (const JsonValue& a : assumptions->items()) {
      if (a.is_string()) out.assumptions.push_back(a.as_string());
    }
  }
  if (explain) out.explanation = explanation(*explain, rows, explanation_inputs);
  return out;
}

ComputedAnswer compute_answer(const ModelEntry& entry, const Request& request) {
  const Model& model = entry.model();
  ComputeRequestText written = write_compute_request(request);

  const auto start = std::chrono::steady_clock::now();
  AnsweredRequest answered = answer_request(model, written.text);
  // The slot changes only when the engine read the request: a solved result replaces it, any other
  // outcome clears it, and an unreadable request leaves it as it was.
  if (answered.request) {
    std::optional<LastSolved>& slot = last_solved();
    if (answered.result->outcome == OUTCOME_SOLVED) {
      slot = LastSolved{*answered.result, request_cache_key(*answered.request), answered.work};
    } else {
      slot.reset();
    }
  }
  const auto stop = std::chrono::steady_clock::now();
  // Timed span covers answer_request and the slot update, not the reading of the answer; a stop
  // before the start counts as 0.
  const double elapsed_ms =
      stop < start ? 0.0 : std::chrono::duration<double>(stop - start).count() * 1000.0;

  // Labels and explanations come from the shipped model's display records only.
  const CapData* cap = nullptr;
  const Explain* explain = nullptr;
  // display_model is indexed by the entry's position in models_table; when it is not found, cap
  // and explain stay null and the rows go unlabelled without an explanation.
  if (entry.id == SHIPPED_MODEL) {
    const std::span<const ModelEntry> table = models_table();
    auto position = std::ranges::find(table, entry.id, &ModelEntry::id);
    if (position != table.end()) {
      const DisplayModel& display = display_model(static_cast<size_t>(position - table.begin()));
      cap = find_cap_data(display, request.key);
      explain = find_explain(display, request.key);
    }
  }
  Answer answer = read_answer(answered.answer_text, request, cap, explain, written.explanation_inputs);
  answer.elapsed_ms = elapsed_ms;
  // The request text goes back with the answer; compute_worker draws the figures from it.
  return {std::move(answer), std::move(written.text)};
}

}  // namespace veltra
