// The pack's documented questions read into forms: which token states which input, kept only
// when unambiguous and confirmed by re-reading the form's check questions through it.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "ask/forms.h"
#include "num/num.h"
#include "pack/load_pack.h"
#include "py/unicode.h"

namespace veltra {

namespace {

// verified reads at most the first 32 entries of a form's checks; any beyond are ignored.
inline constexpr size_t MAX_CHECKS = 32;

// One possible reading of one input from one question token; element holds the list index for a
// list-element reading and stays empty otherwise, which is how unambiguous tells readings of
// different elements of one list token apart.
struct Candidate {
  std::string symbol;
  size_t token;
  std::optional<size_t> element;
  SlotBinding binding;
};

// A candidate kept by unambiguous; the list index, when there is one, is carried in the binding.
struct Slot {
  std::string symbol;
  size_t token;
  SlotBinding binding;
};

// Takes a pointer so a find() result can be passed straight in: a null, non-number or non-finite
// value yields nothing.
std::optional<double> finite_value(const JsonValue* v) {
  if (!v || !v->is_number()) return std::nullopt;
  std::optional<double> x = json_number_to_f64(v->number_text());
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return x;
}

// The pack writes a whole number: a signed or unsigned 64-bit integer text.
bool is_integer_text(std::string_view text) {
  // The signed parse is tried first; the unsigned one catches texts above the int64 range, and
  // since from_chars stops at the first non-digit, the end check rejects texts such as '3.0' or
  // '1e3' on that path.
  if (json_number_to_i64(text)) return true;
  uint64_t u = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), u);
  return ec == std::errc() && end == text.data() + text.size();
}

// A number right after '^' is an exponent, not a value; collect skips such tokens and unambiguous
// ignores them when looking for repeats, so an exponent never counts as a second occurrence of a
// value token.
bool after_exponent_mark(const Tokens& tokens, size_t i) { return i > 0 && tokens[i - 1].text == "^"; }

// A relation symbol's kind, when the symbol exists and the model has its kind.
const QuantityKind* symbol_kind(const Model& model, const Relation& relation, std::string_view symbol) {
  for (const RelationSymbol& s : relation.symbols)
    if (s.name == symbol) return find_kind(model, s.kind);
  return nullptr;
}

// Holds references only, so the model, tokens and inputs must outlive it; a null relation selects
// the non-formula readers in collect and makes read_back and values_agree compare plain values
// instead of 'si' members.
struct FormReader {
  const Model& model;
  const Relation* relation;  // the form's capability when it is a formula
  const Tokens& tokens;
  const JsonObject& inputs;

  // Pairs every Number or List token with every input, so one token may yield several candidates
  // and one input several tokens; unambiguous later keeps only the one-to-one pairings.
  std::vector<Candidate> collect() const {
    std::vector<Candidate> out;
    for (size_t i = 0; i < tokens.size(); ++i) {
      const QuestionToken& t = tokens[i];
      if (after_exponent_mark(tokens, i) || (t.cls != TokenClass::Number && t.cls != TokenClass::List)) continue;
      for (const JsonMember& input : inputs) {
        if (relation) formula_candidate(i, input, out);
        else if (t.cls == TokenClass::Number) number_candidate(i, input, out);
        else list_candidates(i, input, out);
      }
    }
    return out;
  }

  // A formula input is matched through its 'si' value: the token's number times the scale of the
  // unit written after it, plus the unit's offset unless the kind is a difference. A token 5
  // followed by a unit of scale 1000 and offset 0 gives 5000, which matches si 5000.
  void formula_candidate(size_t i, const JsonMember& input, std::vector<Candidate>& out) const {
    if (tokens[i].cls != TokenClass::Number) return;
    const QuantityKind* kind = symbol_kind(model, *relation, input.key);
    const std::optional<double> x = finite_value(input.value.find("si"));
    if (!kind || !x) return;
    const double v = tokens[i].number_value;
    double t = v;
    std::string unit_text;
    std::optional<ScannedUnit> u = scan_unit_text(tokens, i);
    if (u && u->unit.dimension == kind->dim) {
      t = v * u->unit.scale;
      if (!kind->difference) t = t + u->unit.offset;
      unit_text = u->text;
    } else if (!kind->dim.is_dimensionless()) {
      return;
    }
    // The plain match is tried before the negated one; a negated match records negated so reading
    // the slot flips the sign of the question's number.
    if (relatively_close(t, *x, 1e-9)) out.push_back({input.key, i, std::nullopt, WithUnitSlot{unit_text, false}});
    else if (relatively_close(-t, *x, 1e-9)) out.push_back({input.key, i, std::nullopt, WithUnitSlot{unit_text, true}});
  }

  // A numeric input is tried as the bare number, then as a percent, then through the unit after
  // the token, and the first that matches is kept: token 5 followed by '%' against input 0.05
  // gives a PercentSlot.
  void number_candidate(size_t i, const JsonMember& input, std::vector<Candidate>& out) const {
    const double v = tokens[i].number_value;
    const JsonValue& e = input.value;
    if (std::optional<double> x = finite_value(&e)) {
      if (relatively_close(v, *x, 1e-9)) {
        out.push_back({input.key, i, std::nullopt, PlainSlot{is_integer_text(e.number_text())}});
      } else if (i + 1 < tokens.size() && tokens[i + 1].text == "%" && relatively_close(v / 100, *x, 1e-9)) {
        out.push_back({input.key, i, std::nullopt, PercentSlot{}});
      } else if (std::optional<ScannedUnit> u = scan_unit_text(tokens, i);
                 u && relatively_close(v * u->unit.scale + u->unit.offset, *x, 1e-9)) {
        out.push_back({input.key, i, std::nullopt, ToSiSlot{u->text}});
      }
      // A numeric input never reaches the text reading below.
      return;
    }
    const std::string* text = e.if_string();
    if (!text) return;
    // A text input such as '10 uF' must open with a number equal to the token's value.
    const Tokens stated = tokenize_question(*text);
    if (stated.empty() || stated[0].cls != TokenClass::Number ||
        !relatively_close(stated[0].number_value, v, 1e-9))
      return;
    // The unit is what follows the number as the pack writes it: '10 uF' states 'uF'.
    const std::string trimmed(trim_white_space(*text));
    // What follows the stated number's characters must equal, text for text, the unit the question
    // writes after the token: '10 uF' leaves 'uF', which must be exactly the scanned unit text.
    const std::string rest(trim_white_space(take_chars_after(trimmed, char_count(stated[0].text))));
    if (rest.empty()) return;
    std::optional<ScannedUnit> u = scan_unit_text(tokens, i);
    if (u && u->text == rest) out.push_back({input.key, i, std::nullopt, WithUnitSlot{rest, false}});
  }

  // A list token is read three ways: an array input equal to the whole list, a text input equal to
  // it once read as a list (with or without the pack's brackets, recorded so reading reproduces
  // them), or a numeric input equal to one element, giving one candidate per matching element.
  void list_candidates(size_t i, const JsonMember& input, std::vector<Candidate>& out) const {
    const std::optional<JsonValue> stated = read_stated_number(tokens[i].text);
    if (!stated) return;
    const JsonValue& e = input.value;
    if (e.is_array()) {
      if (lists_close(*stated, e)) {
        out.push_back({input.key, i, std::nullopt, WholeListSlot{}});
        return;
      }
    } else if (const std::string* text = e.if_string()) {
      const std::string s(trim_white_space(*text));
      const bool bracketed = !s.empty() && s[0] == '[';
      // An unbracketed text such as '1, 2' is wrapped to '[1, 2]' before reading.
      std::optional<JsonValue> pack_list = read_stated_number(bracketed ? s : "[" + s + "]");
      if (pack_list && lists_close(*pack_list, *stated)) {
        out.push_back({input.key, i, std::nullopt, ListTextSlot{bracketed}});
        return;
      }
    }
    // Only a number input gets past here; an array or text that did not match the whole list ends.
    // A list [1, 2, 2] against input 2 yields candidates for elements 1 and 2, which unambiguous
    // then drops as sharing a symbol.
    const std::optional<double> x = finite_value(&e);
    if (!x) return;
    const JsonArray& items = stated->items();
    for (size_t k = 0; k < items.size(); ++k) {
      const std::optional<double> y = finite_value(&items[k]);
      if (y && relatively_close(*y, *x, 1e-9))
        out.push_back({input.key, i, k, ListElementSlot{k, is_integer_text(e.number_text())}});
    }
  }

  // Skips the first n characters as take_chars counts them and returns the rest as a view into
  // text.
  static std::string_view take_chars_after(std::string_view text, size_t n) {
    return std::string_view(text).substr(take_chars(text, n).size());
  }

  // Only candidates that no other candidate shares a token or a symbol with, on a token that
  // the form does not repeat.
  std::vector<Slot> unambiguous(const std::vector<Candidate>& candidates) const {
    std::vector<Slot> out;
    for (const Candidate& c : candidates) {
      // A candidate without an element conflicts with every other on its token; two element
      // candidates conflict only on the same index, so different elements of one list may feed
      // different inputs.
      const auto on_token = std::count_if(candidates.begin(), candidates.end(), [&](const Candidate& d) {
        return d.token == c.token && (!d.element || !c.element || *d.element == *c.element);
      });
      const auto with_symbol = std::count_if(candidates.begin(), candidates.end(),
                                             [&](const Candidate& d) { return d.symbol == c.symbol; });
      // Both counts include c itself, so 1 means no rival: a token 3 matched by inputs a and b
      // gives each a count of two on that token, and neither is kept.
      if (on_token != 1 || with_symbol != 1) continue;
      const QuestionToken& t = tokens[c.token];
      // Another token of the same class and lowercase text, exponents aside, would leave the form
      // unable to say which occurrence the input came from, as in '2 resistors of 2 ohm'.
      bool repeated = false;
      for (size_t j = 0; j < tokens.size() && !repeated; ++j)
        repeated = j != c.token && !after_exponent_mark(tokens, j) && tokens[j].cls == t.cls &&
                   tokens[j].lower == t.lower;
      if (!repeated) out.push_back({c.symbol, c.token, c.binding});
    }
    return out;
  }

  // The value the slot reads from a check question, in the form the pack states it.
  std::optional<JsonValue> read_back(const InputValue& value, std::string_view symbol) const {
    // A non-formula value is returned as JSON unchanged. A formula value is the text the slot
    // read, such as '5 km', turned back to SI the same way formula_candidate did and wrapped as an
    // 'si' object; a non-finite result becomes null, which values_agree never accepts.
    if (!relation) return input_value_to_json(value);
    const QuantityKind* kind = symbol_kind(model, *relation, symbol);
    if (!kind || value.kind() != InputKind::Text) return std::nullopt;
    const Tokens stated = tokenize_question(value.as_text());
    if (stated.empty() || stated[0].cls != TokenClass::Number) return std::nullopt;
    double y = stated[0].number_value;
    if (std::optional<ScannedUnit> u = scan_unit_text(stated, 0)) {
      y = y * u->unit.scale;
      if (!kind->difference) y = y + u->unit.offset;
    }
    return json_object({{"si", std::isfinite(y) ? json_number(float_repr(y)) : json_null()}});
  }

  bool check_documented_form(const std::vector<const Slot*>& slots, const std::vector<std::string>& changed,
                             const Tokens& check_tokens, const JsonValue& check_inputs, const std::string& key) const {
    // Each slot at the changed token must name a changed input; then a probe form holding only
    // that slot, with no unit marks, is matched against the check question and the value it reads
    // must agree with the input the check states.
    for (const Slot* slot : slots) {
      if (std::find(changed.begin(), changed.end(), slot->symbol) == changed.end()) return false;
      DocumentedForm probe{check_tokens, std::vector<bool>(check_tokens.size(), false), std::string(OUTCOME_SOLVED),
                           key, {FormInput{slot->symbol, SlotSource{slot->binding, slot->token}}}, std::nullopt};
      std::optional<RequestInputs> read = match_form(probe, check_tokens);
      if (!read) return false;
      std::optional<JsonValue> value = read_back(read->front().second, slot->symbol);
      const JsonValue* stated = check_inputs.find(slot->symbol);
      if (!value || !stated || !values_agree(*value, *stated, relation != nullptr)) return false;
    }
    return true;
  }

  // The slots that every check which changes their token confirms and none refutes.
  std::vector<Slot> verified(std::vector<Slot> slots, const JsonArray& checks, const std::string& key) const {
    WordSet confirmed, refuted;
    for (size_t n = 0; n < checks.size() && n < MAX_CHECKS; ++n) {
      const JsonValue* q = checks[n].find("q");
      const JsonValue* check_inputs = checks[n].find("inputs");
      if (!q || !q->is_string() || !check_inputs || !check_inputs->is_object()) continue;
      const Tokens all = tokenize_question(q->as_string());
      const auto [start, end] = narrow_question(all);
      const Tokens check_tokens(all.begin() + static_cast<long>(start), all.begin() + static_cast<long>(end));
      // A check counts only when its question, narrowed like the form's, has the same number of
      // tokens and differs in the text of exactly one, so the changed position is known.
      if (check_tokens.size() != tokens.size()) continue;
      std::optional<size_t> changed_at;
      size_t changes = 0;
      for (size_t p = 0; p < tokens.size(); ++p)
        if (check_tokens[p].text != tokens[p].text) {
          changed_at = p;
          ++changes;
        }
      if (changes != 1) continue;
      std::vector<const Slot*> at;
      for (const Slot& s : slots)
        if (s.token == *changed_at) at.push_back(&s);
      if (at.empty()) continue;

      // Inputs whose values differ, plus inputs that only one side has, are the ones the check
      // changed.
      std::vector<std::string> changed;
      for (const JsonMember& m : inputs) {
        const JsonValue* other = check_inputs->find(m.key);
        if (!other || !values_agree(m.value, *other, relation != nullptr)) changed.push_back(m.key);
      }
      for (const JsonMember& m : check_inputs->members())
        if (!json_object_find(inputs, m.key)) changed.push_back(m.key);

      // Since unambiguous leaves one slot per symbol, equal sizes plus every slot symbol being
      // changed means the changed inputs are exactly the slots at that token; a check that also
      // changes an input none of them reads refutes them all.
      const bool holds =
          at.size() == changed.size() && check_documented_form(at, changed, check_tokens, *check_inputs, key);
      for (const Slot* s : at) (holds ? confirmed : refuted).insert(s->symbol);
    }
    // A slot is kept only when some check confirmed it and none refuted it, so with checks present
    // a slot whose token no usable check changes is dropped.
    std::erase_if(slots, [&](const Slot& s) { return !confirmed.contains(s.symbol) || refuted.contains(s.symbol); });
    return slots;
  }
};

}  // namespace

// Returns nothing when q is missing. A form whose outcome is not solved keeps only its narrowed
// tokens and outcome; a solved one needs a key and an inputs object, and each input becomes either
// a slot read from the question or a fixed value.
std::optional<DocumentedForm> load_documented_forms(const Model& model, const JsonValue& form) {
  const JsonValue* q = form.find("q");
  if (!q || !q->is_string()) return std::nullopt;
  const Tokens all = tokenize_question(q->as_string());
  const auto [start, end] = narrow_question(all);
  DocumentedForm out;
  // The tokens are narrowed like an incoming question so positions line up one to one in
  // match_form.
  out.tokens.assign(all.begin() + static_cast<long>(start), all.begin() + static_cast<long>(end));
  out.unit_marks.assign(out.tokens.size(), false);
  out.outcome = read_string_field(form, "outcome");
  if (out.outcome != OUTCOME_SOLVED) return out;

  std::string key = read_string_field(form, "key");
  const JsonValue* inputs = form.find("inputs");
  if (key.empty() || !inputs || !inputs->is_object()) return std::nullopt;
  // A key with no capability record gives a null relation, and the form is read as a non-formula
  // one.
  const FormReader reader{model, find_capability_record(model.relations, key), out.tokens, inputs->members()};

  // Without a checks array the unambiguous slots are kept unverified.
  std::vector<Slot> slots = reader.unambiguous(reader.collect());
  if (const JsonValue* checks = form.find("checks"); checks && checks->is_array())
    slots = reader.verified(std::move(slots), checks->items(), key);

  for (const JsonMember& input : inputs->members()) {
    auto slot = std::find_if(slots.begin(), slots.end(), [&](const Slot& s) { return s.symbol == input.key; });
    if (slot != slots.end()) {
      const std::string* unit_text = nullptr;
      if (const auto* w = std::get_if<WithUnitSlot>(&slot->binding)) unit_text = &w->unit_text;
      if (const auto* s = std::get_if<ToSiSlot>(&slot->binding)) unit_text = &s->unit_text;
      // The tokens spelling a slot's unit are marked so match_form compares them by exact text; a
      // unit the scan spans over two tokens marks the two positions after the number.
      if (unit_text && !unit_text->empty())
        if (std::optional<ScannedUnit> u = scan_unit_text(out.tokens, slot->token))
          for (size_t k = 1; k <= u->used; ++k) out.unit_marks[slot->token + k] = true;
      out.inputs.push_back({input.key, SlotSource{slot->binding, slot->token}});
    } else if (reader.relation) {
      // A formula input not read from the question is fixed at its pack value, which must carry a
      // finite si or the whole form is rejected.
      const JsonValue* si = input.value.find("si");
      if (!finite_value(si)) return std::nullopt;
      out.inputs.push_back({input.key, *si});
    } else {
      out.inputs.push_back({input.key, input.value});
    }
  }
  out.key = std::move(key);
  if (const JsonValue* target = form.find("target"); target && target->is_string()) out.target = target->as_string();
  return out;
}

}  // namespace veltra
