// Inside the question reader: the readers every reading of a question shares: the words around
// a stated value, their score against an input's words, the assignment of stated values to
// inputs, the asked clause and the asked output of a procedure.
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/words.h"
#include "pack/records.h"

namespace veltra {

extern const std::array<std::string_view, 14> ASKING_WORDS;
extern const std::array<std::string_view, 50> STATEMENT_OPENERS;
extern const std::array<std::string_view, 26> GENERIC_WORDS;

bool is_asking_word(std::string_view lower);
// An asking word that asks for a result by itself ("find", "give", "estimate"); not a question word
// ("how", "what", "which"), which a verb of explaining takes as what it explains.
bool is_asking_verb(std::string_view lower);
// An asking word, or a contraction that asks as one does ("what's").
bool opens_asked_clause(std::string_view lower);
bool is_statement_opener(std::string_view lower);
// `word` is normalised; so is the list it is compared with, or "series" could never match.
bool is_generic_word(std::string_view word);

struct ContextWord {
  std::string word;
  float weight;
};

using WordWeights = TextMap<float>;

// A mark that ends the words around a value: the end of a sentence, a separator of items.
bool ends_value_words(const QuestionToken& t);

// A dash written apart between words ("13-bit droop — I_leak = 2.2 nA"): it ends a clause.
bool is_dash_apart(TokenSpan tokens, size_t i);

// The words from k on run, with nothing between that ends them, into the next value: they name
// that value, not the one before them ("5 ns maximum logic delay = 3 ns").
bool names_next_value(TokenSpan tokens, size_t k);

// Up to 6 words before the value at `at` (nearest first), then up to 3 after its `extent` unit
// tokens, each weighed by its distance.
std::vector<ContextWord> value_context_words(TokenSpan tokens, size_t at, size_t extent);

// How well the words around a value name a phrase; each phrase word counts once.
float phrase_match_score(const std::vector<ContextWord>& context, const WordSet& phrase, const WordWeights& weights);

struct Assignment {
  std::vector<std::pair<size_t, size_t>> pairs;  // (row, column) in the order chosen
  std::vector<size_t> open_rows;                 // ascending, set-aside rows included
  std::vector<size_t> open_columns;              // ascending
};

using ScoreMatrix = std::vector<std::vector<float>>;

// Greedy: the best cell is taken unless a rival in its row or column comes within the margin.
Assignment assign_stated_values(const ScoreMatrix& scores, float margin);

std::vector<std::string> label_words(std::string_view label);

// The span from the last asking word (or the start) to the next ".?!;".
std::pair<size_t, size_t> find_asked_clause(TokenSpan tokens);

std::vector<std::string> asked_phrase_words(TokenSpan tokens);

// The asking word at k ("give", "find", "what" ...) asks for an example or a reason, with nothing
// but stop words and words of the closed table within three words between, which no value is:
// where that word stands, or k.
size_t no_result_asked_at(TokenSpan tokens, size_t k);

// ... and nothing after that word up to `end` may name a quantity: stop words, words of the closed
// table and the tokens `names_the_capability` tells (a capability's name, which says what the
// example or reason is of) alone ("Give an example.", "give reasons for its use.", "Give a reason for
// choosing a current mirror.", "Find an example of a current mirror."; not "give the frequency",
// "give an example frequency", "give an example of calculating the frequency").
bool asks_no_result(TokenSpan tokens, size_t k, size_t end, const std::function<bool(size_t)>& names_the_capability = nullptr);

// The output symbol the question asks for; nothing when it does not tell.
std::optional<std::string> find_asked_output(const Procedure& procedure, TokenSpan tokens);

struct AskedOutput {
  std::optional<std::string> symbol;
  bool by_name = false;  // the question asks for the capability by its name: its main output
};
AskedOutput find_asked_output_and_how(const Procedure& procedure, TokenSpan tokens);

}  // namespace veltra
