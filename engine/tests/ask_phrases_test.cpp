// Phrase words, the words around a stated value, value assignment, the asked clause and the
// asked output of a procedure.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "ask/phrases.h"

namespace veltra {
namespace {

// Joins words with single spaces, and an empty vector gives "". A leading empty word leaves out
// empty, so the next word gets no separator before it.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Renders context words as "word:weight". std::to_chars with no format writes the shortest form
// that reads back the same value, so 1.0f prints as "1" and 0.8f as "0.8", which is what the
// expected strings use.
std::string context_text(const std::vector<ContextWord>& words) {
  std::string out;
  for (const ContextWord& w : words) {
    char weight[32];
    // The buffer is not null-terminated; ptr marks the end of the written characters, so the
    // string is built from the range weight..end.
    const auto end = std::to_chars(weight, weight + sizeof weight, w.weight).ptr;
    out += (out.empty() ? "" : " ") + w.word + ":" + std::string(weight, end);
  }
  return out;
}

// Hyphens split a word in two and apostrophes are dropped inside one. The comma and the number 5
// yield no word, and "V" comes back lower-cased.
TEST(PhraseWords, QuestionWordsSplitAtHyphensWithoutApostrophes) {
  EXPECT_EQ(joined(question_words(tokenize_question("equivalent on-resistance of the pull-down network, 5 V"))),
            "equivalent on resistance of the pull down network v");
  EXPECT_EQ(joined(question_words(tokenize_question("Don't"))), "dont");
}

// start and end are token indices into the phrase. 99 lies past the last token of every text here,
// so the whole text is offered. Start 1 with end 0 offers nothing.
TEST(PhraseWords, HeadAndQualifierWordsOfAQuantityPhrase) {
  struct Case {
    const char* text;
    size_t start;
    size_t end;
    const char* head;
    const char* qualifiers;
  };
  // As these cases expect, "the", "required" and "total" are dropped from the head, and the head
  // stops at eight words. An "of" followed by "the" or a noun starts the qualifiers, a number
  // after "of" gives none, and "with" ends them.
  const Case cases[] = {
      {"output resistance of the cascode", 0, 99, "output resistance", "cascode"},
      {"effective number of bits", 0, 99, "effective number", "bits"},
      {"duty cycle (fraction high)", 0, 99, "duty cycle", ""},
      {"output high time", 0, 99, "output high time", ""},
      {"the required total gain", 0, 99, "gain", ""},
      {"the value of gain", 0, 99, "of gain", ""},
      {"5 % ' gain", 0, 99, "gain", ""},
      {", gain", 0, 99, "", ""},
      {"for gain", 0, 99, "for gain", ""},
      {"one two three four five six seven eight nine", 0, 99, "one two three four five six seven eight", ""},
      {"one two three four five six seven eight of bits", 0, 99, "one two three four five six seven eight", "bits"},
      {"gain of 5", 0, 99, "gain", ""},
      {"gain in each of the a b c d e f g h", 0, 99, "gain", "b c d e f g"},
      {"gain of the stage with load", 0, 99, "gain", "stage"},
      {"x gain of stage", 1, 3, "gain", ""},
      {"gain", 1, 0, "", ""},
  };
  for (const Case& c : cases) {
    const Tokens tokens = tokenize_question(c.text);
    // The token count goes in as well as the start and end of the span.
    const PhraseWords words = quantity_phrase_words(tokens, tokens.size(), c.start, c.end);
    EXPECT_EQ(joined(words.head_words), c.head) << c.text;
    EXPECT_EQ(joined(words.qualifier_words), c.qualifiers) << c.text;
  }
}

// at is the token index of the value and extent is the number of tokens after it that belong to
// it, such as its unit. Words nearest the value weigh 1 and farther ones 0.8. When the value has a
// unit, the first word after it weighs 1.5 and later ones 0.5. Plurals come back singular
// ("currents" gives "current").
TEST(ValueContext, WordsBeforeAndAfterAValueAreWeighedByDistance) {
  struct Case {
    const char* text;
    size_t at;
    size_t extent;
    const char* words;
  };
  // In "r1 = 3 and r2 = 5" the value is the 5 at index 6, and nothing before r2 counts. In "R 5 6"
  // another number stands next to the 6, so no word is returned. A lone unit is no context word.
  const Case cases[] = {
      {"r1 = 3 and r2 = 5", 6, 0, "r2:1"},
      {"5 V collector currents flow here", 0, 1, "collector:1.5 current:0.5 flow:0.5"},
      {"base-emitter voltage 0.7", 2, 0, "voltage:1 base:1 emitter:1"},
      {"R 5 6", 2, 0, ""},
      {"alpha beta gamma delta epsilon zeta eta theta = 5", 9, 0,
       "theta:1 eta:1 zeta:0.8 epsilon:0.8 delta:0.8 gamma:0.8"},
      {"the gain is 5 V, for load", 3, 1, "gain:1"},
      {"gain (in dB) 5 dB", 5, 1, "db:1 gain:0.8"},
      {"5 kohm", 0, 1, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(context_text(value_context_words(tokenize_question(c.text), c.at, c.extent)), c.words) << c.text;
}

TEST(ValueContext, PhraseScoreCountsEachWordOnceWithItsWeight) {
  // "gain" appears twice in the context, but only its first weight, 1.0, enters the score.
  const std::vector<ContextWord> context = {{"gain", 1.0f}, {"x", 0.5f}, {"load", 2.0f}, {"gain", 1.5f}};
  const WordSet phrase = {"gain", "x", "load"};
  const WordWeights weights = {{"gain", 2.0f}, {"x", 0.1f}, {"load", std::numeric_limits<float>::quiet_NaN()}};
  // gain 1 x 2, x 0.5 x 0.5 (a weight below 0.5 counts as 0.5), load 2 x 0.5 (NaN weight).
  EXPECT_EQ(phrase_match_score(context, phrase, weights), 3.25f);
  // With no weights, every word counts with weight 1: 1 + 0.5 + 2 = 3.5.
  EXPECT_EQ(phrase_match_score(context, phrase, {}), 3.5f);
  // An empty phrase or an empty context scores zero.
  EXPECT_EQ(phrase_match_score(context, {}, weights), 0.0f);
  EXPECT_EQ(phrase_match_score({}, phrase, weights), 0.0f);
}

// Each row is a stated value and each column a candidate. A row takes its best column only if that
// score is above zero and at least margin times its best rival. In the first case, 3 ≥ 1.5 × 2
// gives pair 0-0. Column 1, the rival set aside, is then not given to row 1.
TEST(AssignStatedValues, GreedyChoiceWithAnAmbiguityMargin) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    ScoreMatrix scores;
    float margin;
    const char* result;  // pairs ; open rows ; open columns
  };
  // With {{2, 2}} and margin 1.25, 2 is below 2.5, so nothing is paired. With margin 1.0, equal
  // maxima go to the first column in row order.
  const Case cases[] = {
      {"rival column set aside", {{3, 2}, {0, 1}}, 1.5f, "0-0 ; 1 ; 1"},
      {"equal best scores in a row", {{2, 2}}, 1.25f, " ; 0 ; 0 1"},
      {"single cell, no rival", {{0, 5}}, 1.5f, "0-1 ;  ; 0"},
      {"nothing above zero", {{0, 0}, {0, 0}}, 1.5f, " ; 0 1 ; 0 1"},
      {"NaN never qualifies nor rivals", {{nan, 1}}, 1.5f, "0-1 ;  ; 0"},
      {"two clear pairs", {{5, 1}, {1, 4}}, 1.5f, "0-0 1-1 ;  ; "},
      {"first maximum in row order wins", {{0, 4}, {4, 0}}, 1.0f, "0-1 1-0 ;  ; "},
      {"no rows", {}, 1.5f, " ;  ; "},
      {"rows without columns stay open", {{}, {}}, 1.5f, " ; 0 1 ; "},
  };
  for (const Case& c : cases) {
    const Assignment a = assign_stated_values(c.scores, c.margin);
    std::vector<std::string> pairs, rows, columns;
    for (auto [r, col] : a.pairs) pairs.push_back(std::to_string(r) + "-" + std::to_string(col));
    for (size_t r : a.open_rows) rows.push_back(std::to_string(r));
    for (size_t col : a.open_columns) columns.push_back(std::to_string(col));
    // The " ; " separators stay even when a side is empty, which is why expected strings hold
    // double spaces.
    const std::string text = joined(pairs) + " ; " + joined(rows) + " ; " + joined(columns);
    EXPECT_EQ(text, c.result) << c.what;
  }
}

// Spans are {first token, end token}, end exclusive. In the first text, {0, 4} stops before the
// "?". With no "what", the span is the whole text; an empty text gives {0, 0}.
TEST(AskedClause, SpanFromTheLastAskingWordToTheSentenceEnd) {
  const std::pair<const char*, std::pair<size_t, size_t>> clauses[] = {
      {"what is the gain? the input is 2 V.", {0, 4}},
      {"the input is 2 V. what is the gain", {6, 10}},
      {"the input is 2 V, gain", {0, 7}},
      {"", {0, 0}},
  };
  for (const auto& [text, span] : clauses) EXPECT_EQ(find_asked_clause(tokenize_question(text)), span) << text;

  // A yes-or-no question ("is the gain 5?") and a text with no asking word yield no phrase. The
  // clause ends at ";" or "?".
  const std::pair<const char*, const char*> phrases[] = {
      {"What is the output resistance of the cascode?", "output resistance"},
      {"Gain of the amplifier with R = 5", "gain"},
      {"is the gain 5?", ""},
      {"5 V gain", ""},
      {"Find the corner frequency; R = 1 k.", "corner frequency"},
  };
  for (const auto& [text, words] : phrases) EXPECT_EQ(joined(asked_phrase_words(tokenize_question(text))), words) << text;
}

// Five outputs with primary f; the time outputs differ only by the words of their meanings.
Procedure timer() {
  Procedure p;
  p.key = "timer";
  p.name = "555 timer astable: frequency and duty cycle";
  p.primary = "f";
  p.outputs = {{"t_high", "time", "output high time", std::nullopt},
               {"t_low", "time", "output low time", std::nullopt},
               {"T", "time", "period", std::nullopt},
               {"f", "frequency", "frequency", std::nullopt},
               {"duty", "number", "duty cycle (fraction high)", std::nullopt}};
  return p;
}

// Every output gets kind "number" and the key is always "other", so only the name, primary and
// meanings vary.
Procedure with_outputs(const char* name, const char* primary,
                       std::vector<std::pair<const char*, const char*>> outputs) {
  Procedure p;
  p.key = "other";
  p.name = name;
  p.primary = primary;
  for (auto [symbol, meaning] : outputs) p.outputs.push_back({symbol, "number", meaning, std::nullopt});
  return p;
}

TEST(AskedOutput, TheOutputTheQuestionAsksFor) {
  struct Case {
    const char* what;
    Procedure procedure;
    const char* question;
    const char* output;  // "" for none
  };
  // Per these cases, a tie gives no output unless the first output is among the tied ones, or the
  // tied outputs share a meaning apart from a unit phrase. The procedure's name is consulted last:
  // it names the primary, else the only output, else nothing.
  const Case cases[] = {
      {"one-letter term names its symbol", timer(), "what is f?", "f"},
      {"named through the meaning", timer(), "What is the frequency?", "f"},
      {"more asked terms decide", timer(), "what is the high time?", "t_high"},
      {"a symbol piece names the output", timer(), "what is the high?", "t_high"},
      {"one-letter terms passed over", timer(), "what is the duty x", "duty"},
      {"all terms one letter: the clause decides, tied", timer(), "what is f t?", ""},
      {"generic word is never the head", timer(), "what is the value?", ""},
      {"no asking word, statement", timer(), "555 astable: RA = 1000 ohm", ""},
      {"clause route: the whole symbol counts", timer(), "state it: T 5", "T"},
      {"tie between candidates", with_outputs("gains", "z", {{"z", "offset"}, {"a", "gain high"}, {"b", "gain low"}}),
       "what is the gain?", ""},
      // The same output in two units ("thermal voltage", "thermal voltage in millivolts").
      {"tie that holds the first output", with_outputs("gains", "b", {{"a", "gain high"}, {"b", "gain low"}}),
       "what is the gain?", "a"},
      {"tie of one quantity in two units, not the first output",
       with_outputs("pair", "c", {{"i", "current"}, {"c", "rejection ratio"}, {"c_db", "rejection ratio in dB"}}),
       "what is the rejection ratio?", "c"},
      {"clause route, tie that holds the first output",
       with_outputs("x", "o", {{"s", "steady state"}, {"o", "state"}}), "State?", "s"},
      {"name fallback to the primary", with_outputs("Cutoff frequency", "fc", {{"fc", "corner"}, {"q", "quality"}}),
       "what is the frequency?", "fc"},
      {"name fallback to the only output", with_outputs("Cutoff frequency", "zz", {{"fc", "corner"}}),
       "what is the frequency?", "fc"},
      {"name fallback without a primary among several", with_outputs("Cutoff frequency", "zz", {{"a", "x"}, {"b", "y"}}),
       "what is the frequency?", ""},
      {"no outputs", with_outputs("Cutoff frequency", "f", {}), "what is the frequency?", ""},
      {"clause route, one output with no shared word", with_outputs("x", "g", {{"g", "gain"}}), "what is it", ""},
      {"an asking word is a clause word", with_outputs("x", "s", {{"s", "steady state"}, {"o", "other"}}), "State?",
       "s"},
  };
  for (const Case& c : cases) {
    // value_or("") maps "no output" to "", matching the empty expected strings.
    const std::optional<std::string> got = find_asked_output(c.procedure, tokenize_question(c.question));
    EXPECT_EQ(got.value_or(""), c.output) << c.what;
  }
}

// The generic words are compared after normalize_word, so the list must be normalised too: the
// entry "series" only ever meets the word as "sery".
TEST(AskedOutput, GenericWordsMatchAfterNormalisation) {
  EXPECT_TRUE(is_generic_word(normalize_word("series")));
  EXPECT_TRUE(is_generic_word(normalize_word("values")));
  EXPECT_FALSE(is_generic_word("gain"));
  // Rs alone has "series" in its meaning. Since "series" is generic, the question "what is the
  // series?" names no output, though it names Rs's word.
  const Procedure p = with_outputs("resistances", "Rp", {{"Rs", "series resistance"}, {"Rp", "resistance"}});
  EXPECT_EQ(find_asked_output(p, tokenize_question("what is the series?")), std::nullopt);
}

}  // namespace
}  // namespace veltra
