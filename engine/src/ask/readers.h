// Inside the question reader: the readers of the free-text route. The procedure reader reads a
// question against one procedure capability; the relation reader reads it against the formula
// capabilities the search ranked, with the pack's vocabulary of situations and labels.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/phrases.h"
#include "ask/read_record.h"
#include "ask/reader_index.h"
#include "ask/reply.h"
#include "ask/search.h"
#include "pack/records.h"
#include "units/units.h"

namespace veltra {

// The words by which a value is matched to an input: its meaning's content words and the pieces
// of its symbol split at '_'. An output's words are made by the same rule.
WordSet input_word_set(const InputSpec& input);

// The words that name an input in a value's clause: those of its meaning's name, without the
// notes that only explain it, and the pieces of its symbol.
WordSet input_name_words(const InputSpec& input);
WordSet output_name_words(const OutputSpec& output);

// The question as its asker wrote it, and what the question entry read of it before any reader:
// the marks, labels, context and greeting it leaves out of the readers' copy (`tokens`, whose
// tokens keep their places in it).
struct WrittenQuestion {
  TokenSpan tokens;
  ReadRecord record;
};

// One reading of the question against the procedure: its stated values placed on the inputs,
// the needs, the unread values, the asked output, the doubts and the reader score. `score` is
// left 0 for the caller. Without `written`, `tokens` are the question as written.
// `unknown` marks the words the reader knows as nothing (`unknown_words`), where the caller has
// found them once for every capability it reads the question against.
Reading read_against_procedure(const Model& model, const ReaderIndex& index, const Procedure& procedure,
                               TokenSpan tokens, const WrittenQuestion* written = nullptr,
                               const std::vector<bool>* unknown = nullptr);

// The words of four letters or more, unhyphenated, that the reader knows as nothing: where a
// misspelt word of a capability's name may stand.
std::vector<bool> unknown_words(const ReaderIndex& index, TokenSpan tokens);

// ---------------------------------------------------------------------------
// Relations

struct StatedValue {
  std::string value_text;  // "3 kg", or the number alone
  std::vector<ContextWord> context_words;
  Dimension dimension;
  size_t token;  // the number's position in the question
  size_t last = 0;  // its last token, the unit's
};

// What the relation reader learns once per question.
struct RelationQuestion {
  std::vector<std::string> all_words;
  std::vector<std::string> question_notes;
  WordSet situation_tags;
  std::vector<StatedValue> stated_values;
  WordSet asked_word_set;
  std::optional<Label> asked_label;
  std::vector<std::string> leftover_asked_words;  // byte order
};

// The phrase occurs as a run of the words; with `prefix`, a one-word phrase of six bytes or more
// also occurs as the beginning of a word.
bool phrase_occurs(std::string_view phrase, const std::vector<std::string>& words, bool prefix);

RelationQuestion analyse_question_for_relations(const Model& model, TokenSpan tokens);

struct RelationReadings {
  std::vector<Reading> readings;
  std::vector<std::string> question_notes;
};

// The readings of the relations among the first 40 ranked capabilities, and the notes on the
// question as a whole. A complete reading is checked whole, as a procedure's is.
RelationReadings read_against_relations(const Model& model, const ReaderIndex& index, TokenSpan tokens,
                                        const std::vector<CapabilityScore>& ranking, const WrittenQuestion& written);

// ---------------------------------------------------------------------------
// Shared by both readers

// The tokens of the notes in brackets that say what an input is, after its symbol and before
// "=" ("Rin (input resistor) = 10 kΩ"): the reading reads them as said, the brackets included.
std::vector<bool> meaning_note_tokens(const Procedure& procedure, TokenSpan tokens);

// A word of the model's texts, a stop or asking word, a word of the closed table, or a symbol of
// an input: a word the reader knows as something.
bool reader_knows_word(const ReaderIndex& index, const QuestionToken& t);
// ... as asked of the token at k of `tokens`, which the steps that read names take.
inline std::function<bool(size_t)> knows_word_at(const ReaderIndex& index, TokenSpan tokens) {
  return [&index, tokens](size_t k) { return reader_knows_word(index, tokens[k]); };
}

// A bare number that is one of the capability's own name numbers ("555" in "a 555 astable"):
// it is part of the capability's name, not a stated value. A number after "=" or ":", or with a
// unit of some dimension, is a value all the same.
bool is_name_number(TokenSpan tokens, size_t at, const std::vector<std::string>& name_numbers);

}  // namespace veltra
