// The places of a generated question where a word, a phrase or a sentence can be put, and how
// each place is written: shared by the whole-question checks that nothing value-changing is
// answered (ask_clause_property_test.cpp) and that nothing plain is refused
// (ask_plain_property_test.cpp), so that both put their entries at the same places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "lib/model.h"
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

// A set of places, one bit each: where an entry of a pool may be drawn.
using Places = uint16_t;

constexpr Places places_of(std::initializer_list<QuestionPlace> places) {
  Places mask = 0;
  for (QuestionPlace p : places) mask |= static_cast<Places>(1u << static_cast<unsigned>(p));
  return mask;
}

constexpr bool drawn_at(Places mask, QuestionPlace place) { return (mask >> static_cast<unsigned>(place)) & 1u; }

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

// A value stated by its symbol, "SYM = VALUE" or "SYM=VALUE", the symbol standing on its own: at
// the start, after a mark, or after a joining word ("given", "and", "with"), not after a name of
// the input ("feedback resistance R2 = ...", where a note after the symbol would repeat the name).
struct SymbolStatement {
  const InputSpec* input;
  const MeantInput* meant;
  size_t symbol_at;  // the symbol as written ("V_DD", "θ_jc")
  size_t symbol_end;
  size_t value_at;  // the value's written text
  size_t value_end;
};

// Every value of the question stated by its symbol so.
std::vector<SymbolStatement> stated_by_symbol(const GeneratedQuestion& q, const Procedure& p);

// What the variants put at the places of many questions showed: at each place how many were asked
// and how many failed, and each failure in three lines (the variant, what went where, the reply).
class PlaceReport {
 public:
  explicit PlaceReport(size_t places) : checked_(places, 0), failures_(places) {}

  // One variant asked at the place, with its failure if it failed.
  void record(size_t place, std::optional<std::string> failure);
  void add(const PlaceReport& other);

  size_t checked(size_t place) const { return checked_[place]; }
  size_t failed(size_t place) const { return failures_[place].size(); }
  size_t checked() const;
  size_t failed() const;

  // A line "NAME: FAILED VERB of CHECKED" for each place, each after a line break.
  std::string figure(const std::function<std::string(size_t)>& name, std::string_view verb) const;
  // Every failure, place by place.
  std::string all() const;
  // The failures of every place in turn, up to `lines` lines, so that one place's many do not hide
  // another's few; "...\n" after them when some are left out.
  std::string first_of_each(size_t lines) const;

 private:
  std::vector<size_t> checked_;
  std::vector<std::vector<std::string>> failures_;
};

// A question of a generated set that the reader solves rightly.
struct SolvedQuestion {
  const GeneratedQuestion& q;
  const JsonValue& reply;
  const Procedure& p;
  uint64_t seed;
};

// Every question of the generated sets of seeds 0 to `seeds` - 1 that the reader solves rightly,
// handed to `vary` with a report of `places` places to record its variants in: the reports of all
// together, and how many questions were varied.
std::pair<PlaceReport, size_t> vary_rightly_solved(const Model& model, size_t seeds, size_t places,
                                                   const std::function<void(const SolvedQuestion&, PlaceReport&)>& vary);

}  // namespace veltra::ask_judging
