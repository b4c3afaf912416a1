// The question entry: the limits on a question, then the documented-form route; a question
// that matches no documented form is read as free text.
#include "ask/ask.h"

#include <algorithm>

#include "ask/clause.h"
#include "ask/no_values.h"
#include "ask/readers.h"
#include "ask/reply.h"
#include "ask/stated_numbers.h"
#include "engine/result.h"

namespace veltra {

namespace {

inline constexpr size_t MAX_FORM_MATCHES = 17;

struct FormMatch {
  const DocumentedForm* form;
  RequestInputs inputs;
};

// A documented question the package does not answer has no key; it is named by its outcome.
std::string identity(const DocumentedForm& form) { return form.key.empty() ? "!" + form.outcome : form.key; }

bool agrees(const FormMatch& a, const FormMatch& b) {
  if (a.form->target != b.form->target || a.inputs.size() != b.inputs.size()) return false;
  for (size_t i = 0; i < a.inputs.size(); ++i)
    if (a.inputs[i].first != b.inputs[i].first ||
        !json_values_equal(input_value_to_json(a.inputs[i].second), input_value_to_json(b.inputs[i].second)))
      return false;
  return true;
}

QuestionReading answer_form(const Model& model, const FormMatch& match, TokenSpan tokens) {
  const DocumentedForm& form = *match.form;
  if (form.key.empty()) {
    JsonValue reply = make_outcome(form.outcome.empty() ? OUTCOME_UNRECOGNIZED_FORMAT : form.outcome,
                                   "This documented question is not answered by the package: see the capability's "
                                   "guide for what it computes.");
    set_reply_key(reply, "reading", json_string(std::string(READING_FORM)));
    return reply;
  }
  ChosenReading chosen{Reading{}, READING_FORM};
  Reading& reading = chosen.reading;
  reading.key = form.key;
  reading.inputs = clone_stated_inputs(match.inputs);
  reading.target = form.target;
  if (const Procedure* procedure = find_capability_record(model.procedures, form.key))
    reading.target = find_asked_output(*procedure, tokens);
  return chosen;
}

// Leaves the marked tokens out of the readers' copy; a line break or a blank before one goes to the
// token after it, which no longer stands glued to what stood before them.
void leave_out(Tokens& tokens, const std::vector<bool>& drop) {
  // (Tokens before the first one left out stay where they are.)
  size_t out = static_cast<size_t>(std::find(drop.begin(), drop.end(), true) - drop.begin());
  if (out == tokens.size()) return;
  bool line = false, dropped = false;
  for (size_t i = out; i < tokens.size(); ++i) {
    if (drop[i]) {
      line = line || tokens[i].line_start;
      dropped = true;
      continue;
    }
    QuestionToken t = std::move(tokens[i]);
    t.line_start = t.line_start || line;
    t.spaced = t.spaced || dropped;
    line = dropped = false;
    tokens[out++] = std::move(t);
  }
  tokens.resize(out);
}

}  // namespace

JsonValue ask(const Model& model, std::string_view question) {
  QuestionReading read = read_question(model, question);
  if (ChosenReading* chosen = std::get_if<ChosenReading>(&read))
    return build_reply(model, chosen->reading, chosen->label, {});
  return std::move(std::get<JsonValue>(read));
}

std::string reading_record(const Model& model, std::string_view question) {
  std::string record;
  read_question(model, question, &record);
  return record;
}

QuestionReading read_question(const Model& model, std::string_view question, std::string* record_text) {
  if (char_count(question) > QUESTION_MAX_CHARS)
    return make_outcome(OUTCOME_INVALID_INPUT,
                        "The question is longer than " + std::to_string(QUESTION_MAX_CHARS) + " characters.");
  Tokens tokens = tokenize_question(question);
  if (tokens.size() >= QUESTION_MAX_TOKENS) return make_outcome(OUTCOME_INVALID_INPUT, "The question is too long to read.");
  if (tokens.empty())
    return make_outcome(OUTCOME_UNRECOGNIZED_FORMAT, "Type a question, e.g. one of the documented examples.");
  const std::shared_ptr<const ReaderIndex> index = reader_index(model);
  const Tokens as_written = tokens;
  WrittenQuestion written{as_written, ReadRecord(as_written, {&index->input_symbols, &index->declared_input_symbols})};
  record_owners(as_written, knows_word_at(*index, as_written), index->name_numbers, index->input_unit_words, written.record);
  // Marks that only set off a name or a value are not read, nor sentences of context before the
  // question that hold only words of the closed table ("Here is a problem from my homework."). A
  // leading label ("Exercise 12:") names the question; its number is no stated value, and every
  // route reads the question as if it were not there. What is left out is recorded as read in
  // its role.
  drop_enclosing_marks(tokens, written.record);
  leave_out(tokens, read_quoted_earlier_message(tokens, *index, written.record));
  drop_quote_markers(tokens, written.record);
  leave_out(tokens, read_message_and_no_values(tokens, *index, written.record));
  // (After the message's titles: a subject line names what the message is about.)
  for (size_t lead = 1; lead != 0;) {
    size_t first = 0;
    while (first < tokens.size() && tokens[first].title) ++first;
    if (first == tokens.size()) break;
    const TokenSpan rest = TokenSpan(tokens).subspan(first);
    lead = leading_label_end(rest, index->input_symbols);
    if (lead != 0) {
      written.record.read(rest, 0, lead, ReadRole::Label);
    } else if ((lead = leading_context_end(rest)) != 0) {
      record_leading_context(rest.first(lead), written.record);
    } else if ((lead = greeting_at(rest, 0)) != 0) {
      read_greeting(rest, 0, lead, knows_word_at(*index, rest),
                    [&](size_t k) { written.record.read(rest[k], ReadRole::Greeting); });
    }
    const bool line = lead != 0 && first + lead < tokens.size() && tokens[first].line_start;
    tokens.erase(tokens.begin() + static_cast<long>(first), tokens.begin() + static_cast<long>(first + lead));
    if (line) tokens[first].line_start = tokens[first].spaced = true;
  }

  const auto [start, end] = narrow_question(tokens);
  const TokenSpan narrowed(tokens.data() + start, end - start);
  std::vector<FormMatch> matches;
  for (const DocumentedForm& form : index->forms) {
    if (std::optional<RequestInputs> inputs = match_form(form, narrowed)) {
      matches.push_back({&form, std::move(*inputs)});
      if (matches.size() == MAX_FORM_MATCHES) break;
    }
  }
  if (matches.empty()) return read_free_text(model, *index, tokens, start, end, written, record_text);

  std::vector<std::string> identities;
  for (const FormMatch& m : matches) identities.push_back(identity(*m.form));
  sort_strings_small(identities);
  dedup_strings(identities);
  const bool one_reading = identities.size() == 1 && std::all_of(matches.begin(), matches.end(), [&](const FormMatch& m) {
                             return agrees(matches.front(), m);
                           });
  // The form reads the question it matches; what stands before and after it is read only where
  // some step read it.
  if (one_reading) {
    ReadRecord record = written.record;
    record.read(tokens, 0, start, ReadRole::AskedPhrase, "asks, as a documented question may open");
    record.read(tokens, start, end, ReadRole::DocumentedForm);
    record.read(tokens, end, tokens.size(), ReadRole::Mark);
    if (!record.first_unread()) {
      if (record_text) *record_text = record.text(as_written);
      return answer_form(model, matches.front(), tokens);
    }
    return read_free_text(model, *index, tokens, start, end, written, record_text);
  }

  std::erase_if(identities, [](const std::string& id) { return id.starts_with('!'); });
  JsonValue reply = make_outcome(OUTCOME_AMBIGUOUS,
                                 "This question matches documented questions of different capabilities, or reads its "
                                 "values differently: choose one.");
  set_reply_key(reply, "alternatives", json_array(alternatives_json(model, identities)));
  set_reply_key(reply, "reading", json_string(std::string(READING_FORM)));
  return reply;
}

}  // namespace veltra
