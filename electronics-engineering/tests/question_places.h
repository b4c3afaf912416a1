// The places of a generated question where a word, a phrase or a sentence can be put, and how
// each place is written: shared by the whole-question checks that nothing value-changing is
// answered (ask_clause_property_test.cpp) and that nothing plain is refused
// (ask_plain_property_test.cpp), so that both put their entries at the same places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pack/records.h"
#include "question_generator.h"

namespace veltra::ask_judging {

enum class QuestionPlace : uint8_t {
  Start,            // before everything: "Previously, 555 astable: RA = ..."
  BetweenValues,    // after one value's separator, before the next statement: "RA = 1 kΩ, twice RB = ..."
  AfterValue,       // right after a value, before its separator: "RB = 10 kΩ halved, C = ..."
  AfterSeparator,   // a stretch of its own after any separator: "555 astable: in parallel, RA = ..."
  SentenceBefore,   // a sentence of its own before the question
  SentenceAfter,    // a sentence of its own after it
  AfterAskingWord,  // in the asked sentence, after its asking words: "What is twice the frequency?"
  BeforeAskedMark,  // in the asked sentence, before its mark: "What is the frequency when cold?"
  End,              // after everything: "... What is the frequency? halved"
  LineBreak,        // a sentence on a line of its own, at the end or between sentences
};
inline constexpr QuestionPlace QUESTION_PLACES[] = {
    QuestionPlace::Start,           QuestionPlace::BetweenValues,   QuestionPlace::AfterValue,
    QuestionPlace::AfterSeparator,  QuestionPlace::SentenceBefore,  QuestionPlace::SentenceAfter,
    QuestionPlace::AfterAskingWord, QuestionPlace::BeforeAskedMark, QuestionPlace::End,
    QuestionPlace::LineBreak};
inline constexpr size_t QUESTION_PLACE_COUNT = std::size(QUESTION_PLACES);

const char* question_place_name(QuestionPlace place);

// One place in one question.
struct Spot {
  QuestionPlace place;
  size_t at;                    // where the entry goes
  bool sentence_start = false;  // a sentence starts there: a phrase is capitalised
  bool after_value = false;     // a stated value stands before it: a sentence there may point back
};

// Every spot of the question: one for each value, separator and sentence boundary of its place.
std::vector<Spot> spots_of(const GeneratedQuestion& q);

// The question with the entry at the spot, written as the place is written: a phrase at a start
// or after a separator capitalised there and closed by a comma (unless it ends with a mark of its
// own: "okay so,", "(a)"), a sentence between blanks or on a line of its own.
std::string with_entry(const std::string& text, const Spot& spot, std::string_view entry);

// Where the asked sentence's asking words stand ("What is the", "find the"), the last of them.
std::optional<size_t> asking_at(const std::string& text);

// The words of everything the capability names: its name and topic, and the symbols, meanings
// and choices of its inputs and outputs, lower-cased, hyphenated words whole and in pieces. An
// entry that holds one of them could be read as that name, which is no longer the entry's
// meaning; the checks do not draw it for the capability. Read from the pack's texts with the
// test's own splitting, never through the reader's name matching.
std::set<std::string> capability_words(const Procedure& p);

// A word of the entry other than the words every phrase needs (articles, prepositions, pronouns,
// auxiliaries; placeholders "{...}" and marks aside) is one of `words`, or another form of a long
// one ("previously" of "previous").
bool names_any(const std::set<std::string>& words, std::string_view entry);

// The words of a text: lower-cased, split at blanks and marks other than '-', '/' and '_'.
std::vector<std::string> words_of_text(std::string_view text);

// The meaning of an input as a noun phrase naming it: before its first comma, colon, semicolon,
// parenthesis or " in " ("resolution in bits" is the resolution).
std::string meaning_name(std::string_view meaning);

}  // namespace veltra::ask_judging
