// A question is answered only as a whole, and whatever is written in it is read as written.
// Checked over the generated set: a value stated "SYM = VALUE" with the input's own meaning put in
// brackets after the symbol ("Rin (input resistor) = 10 kΩ") is still solved rightly, and a
// capability name with one word misspelt the way people slip ("amplifer", "monostible") is solved
// rightly wherever the capability is still found. Two tables of written questions add what the
// generated set does not write: words that change a value while every word could still be read
// ("RB used to be 20 kΩ", a sign-off "Thanks,\nValues Halved"), each beside its plain twin that
// is solved, and plain questions (synonyms of a name, designators, labels, headings) that must be
// solved with the values written. Every offending variant of the properties is written to
// build/test-output/ask_whole_reading.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "ask/clause.h"
#include "ask_judge.h"
#include "ask_twins.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"
#include "question_places.h"

namespace veltra {
namespace {

using namespace ask_judging;

std::string failure_lines(const std::string& variant, std::string_view what, const Judgement& j) {
  return variant + "\n  " + std::string(what) + "\n  reply: " + j.got + (j.wrong.empty() ? "" : " [" + j.wrong + "]") +
         "\n";
}

void write_output(std::string_view section, const std::string& text) {
  write_test_output("ask_whole_reading.txt", section, text);
}

// ---------------------------------------------------------------------------------------------
// The input's own meaning in brackets after its symbol

// Variants are grouped by what a reader has to get past: a symbol written otherwise than the pack
// writes it ("V_in", "θ_jc"), then in the meaning marks ("clock skew, capture minus launch",
// "diode voltage (negative for reverse bias)") or the symbol of another input or output of the
// capability ("resistor from the + input to Vref"), or nothing (plain words).
enum MeaningGroup : size_t { PLAIN_MEANING, MARKED_MEANING, NAMING_MEANING, SYMBOL_WRITTEN_OTHERWISE, MEANING_GROUPS };
constexpr const char* MEANING_GROUP_NAMES[] = {"plain meaning", "meaning with marks", "meaning naming another symbol",
                                               "symbol written otherwise"};

MeaningGroup meaning_group(const Procedure& p, const InputSpec& in, std::string_view written_symbol) {
  if (written_symbol != in.symbol) return SYMBOL_WRITTEN_OTHERWISE;
  std::set<std::string> others;
  for (const InputSpec& other : p.inputs)
    if (other.symbol != in.symbol) others.insert(symbol_key(other.symbol));
  for (const OutputSpec& out : p.outputs) others.insert(symbol_key(out.symbol));
  for (const std::string& w : words_of_text(in.meaning))
    if (others.count(symbol_key(w)) && w.size() > 1) return NAMING_MEANING;
  return in.meaning.find_first_of(",;:()") == std::string::npos ? PLAIN_MEANING : MARKED_MEANING;
}

TEST(AskWholeReading, TheInputsOwnMeaningInBracketsAfterItsSymbolIsRead) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  std::mutex lock;
  std::set<std::pair<std::string, std::string>> covered, failing;
  const auto [report, questions] = vary_rightly_solved(
      model, seeds_from_environment("VELTRA_WHOLE_SEEDS"), MEANING_GROUPS,
      [&](const SolvedQuestion& solved, PlaceReport& r) {
        for (const SymbolStatement& s : stated_by_symbol(solved.q, solved.p)) {
          const std::string& text = solved.q.text;
          const std::string variant = text.substr(0, s.symbol_end) + " (" + s.input->meaning + ") = " +
                                      text.substr(s.value_at);
          GeneratedQuestion q = solved.q;
          q.text = variant;
          const Judgement j = judge(model, q, ask(model, variant));
          const bool right = j.verdict == Verdict::Right;
          const std::string_view written_symbol = std::string_view(text).substr(s.symbol_at, s.symbol_end - s.symbol_at);
          r.record(meaning_group(solved.p, *s.input, written_symbol),
                   right ? std::nullopt
                         : std::optional(failure_lines(variant, s.input->symbol + " (" + s.input->meaning + ")", j)));
          const std::lock_guard<std::mutex> hold(lock);
          covered.insert({solved.p.key, s.input->symbol});
          if (!right) failing.insert({solved.p.key, s.input->symbol});
        }
      });
  std::string uncovered;
  size_t inputs = 0;
  for (const Procedure& p : model.procedures)
    for (const InputSpec& in : p.inputs) {
      ++inputs;
      if (!covered.count({p.key, in.symbol})) uncovered += " " + p.key + "." + in.symbol;
    }
  const std::string figure =
      std::to_string(report.checked()) + " variants of " + std::to_string(questions) + " rightly solved questions, " +
      std::to_string(report.failed()) + " not solved rightly, over " + std::to_string(failing.size()) + " of " +
      std::to_string(covered.size()) + " inputs stated by symbol (" + std::to_string(inputs) + " in the model):" +
      report.figure([](size_t k) { return std::string(MEANING_GROUP_NAMES[k]); }, "wrong") +
      "\n  never stated by symbol:" + uncovered;
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  write_output("meaning in brackets", figure + "\n" + report.all());
  // Most inputs are stated "SYM = VALUE" somewhere in the generated set; the rest are named above.
  EXPECT_GE(covered.size() * 4, inputs * 3) << figure;
  EXPECT_EQ(report.failed(), 0u) << figure << "\n" << report.first_of_each(45);
}

// ---------------------------------------------------------------------------------------------
// A note of what the meaning adds to the input's name

// Words with which a meaning turns from the input's name to a contrast, a condition, an
// alternative or another unit ("a ratio, not dB", "negative for reverse bias", "0 if none", "in
// dB"), as this test reads the pack's meanings.
constexpr std::string_view TURNING_WORDS[] = {"not", "for", "if", "in", "or", "minus", "per", "at", "when",
                                              "unless", "without", "except", "than", "default"};

// What a meaning adds after its name: the words from its first bracket, comma, colon, semicolon or
// turning word on; none where it adds nothing.
std::vector<std::string> added_words(std::string_view meaning, std::set<std::string>* name = nullptr) {
  std::vector<std::string> words;
  std::string w;
  bool added = false;
  for (size_t i = 0; i <= meaning.size(); ++i) {
    const char c = i < meaning.size() ? meaning[i] : ' ';
    // A bracket of one or two letters-only words before any addition names the input otherwise
    // ("current gain (hFE)", "natural (cutoff) frequency"): no addition.
    if (c == '(' && !added) {
      const size_t close = meaning.find(')', i);
      const std::string_view inside = meaning.substr(i + 1, close == std::string_view::npos ? 0 : close - i - 1);
      const std::vector<std::string> inner = words_of_text(inside);
      if (close != std::string_view::npos && !inner.empty() && inner.size() <= 2 &&
          std::all_of(inside.begin(), inside.end(), [](char x) { return std::isalpha(static_cast<unsigned char>(x)) || x == ' '; }) &&
          std::none_of(inner.begin(), inner.end(), [](const std::string& x) {
            return std::find(std::begin(TURNING_WORDS), std::end(TURNING_WORDS), x) != std::end(TURNING_WORDS);
          })) {
        if (name)
          for (const std::string& x : inner) name->insert(x);
        i = close;
        continue;
      }
    }
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '+' || c == '.') {
      w += c;
      continue;
    }
    const std::string low = ascii_lower(w);
    if (!w.empty()) {
      added = added || std::find(std::begin(TURNING_WORDS), std::end(TURNING_WORDS), low) != std::end(TURNING_WORDS);
      if (added) words.push_back(w);
      else if (name) name->insert(low);
    }
    w.clear();
    if (c == '(' || c == ',' || c == ':' || c == ';') added = true;
  }
  return words;
}

// Words that only carry a phrase: a note of them alone says nothing ("(of the)").
constexpr std::string_view CARRYING_WORDS[] = {"a", "an", "the", "of", "to", "and", "is", "as", "by", "on"};

// The notes a question may write of what a meaning adds: all its words, each run of two, and each
// word alone ("(a ratio not dB)", "(not dB)", "(dB)", "(reverse bias)", "(none)"); never one of
// carrying words alone, nor one word that the meaning's name before them holds ("input" of
// "input offset voltage (in series with the + input)"), which names the input.
std::vector<std::string> added_notes(std::string_view meaning) {
  std::set<std::string> named;
  const std::vector<std::string> words = added_words(meaning, &named);
  std::set<std::string> notes;
  auto join = [&](size_t from, size_t n) {
    std::string out;
    bool says = false;
    for (size_t i = from; i < from + n; ++i) {
      out += (out.empty() ? "" : " ") + words[i];
      const std::string low = ascii_lower(words[i]);
      says = says || std::find(std::begin(CARRYING_WORDS), std::end(CARRYING_WORDS), low) == std::end(CARRYING_WORDS);
    }
    if (says && !(n == 1 && named.contains(ascii_lower(words[from])))) notes.insert(out);
  };
  if (!words.empty()) join(0, words.size());
  for (size_t i = 0; i < words.size(); ++i) {
    join(i, 1);
    if (i + 1 < words.size()) join(i, 2);
  }
  return {notes.begin(), notes.end()};
}

// A note after a symbol is read only as the input's meaning is written. For every input stated
// "SYM = VALUE" in the generated set whose meaning adds a contrast, a condition, an alternative
// or another unit to its name, each note made of those words leaves the question unsolved, while
// the meaning written whole, as the plain twin, is solved rightly (the test above).
TEST(AskWholeReading, ANoteOfWhatAMeaningAddsIsNoNoteOfTheInput) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  std::mutex lock;
  std::set<std::pair<std::string, std::string>> covered;
  const auto [report, questions] =
      vary_rightly_solved(model, seeds_from_environment("VELTRA_WHOLE_SEEDS"), 1,
                          [&](const SolvedQuestion& solved, PlaceReport& r) {
                            for (const SymbolStatement& s : stated_by_symbol(solved.q, solved.p)) {
                              // A choice's meaning lists its choices ("half-wave or full-wave"):
                              // its words name the input.
                              if (s.input->type == "choice") continue;
                              const std::string& text = solved.q.text;
                              for (const std::string& note : added_notes(s.input->meaning)) {
                                const std::string variant =
                                    text.substr(0, s.symbol_end) + " (" + note + ") = " + text.substr(s.value_at);
                                const JsonValue reply = ask(model, variant);
                                const bool solved_it = text_of(reply, "outcome") == "SOLVED";
                                r.record(0, solved_it ? std::optional(variant + "\n  " + s.input->symbol + " (" +
                                                                      s.input->meaning + ")\n  reply: " +
                                                                      reply_summary(reply) + "\n")
                                                      : std::nullopt);
                                const std::lock_guard<std::mutex> hold(lock);
                                covered.insert({solved.p.key, s.input->symbol});
                              }
                            }
                          });
  const std::string figure = std::to_string(report.checked()) + " notes of what a meaning adds, over " +
                             std::to_string(covered.size()) + " inputs of " + std::to_string(questions) +
                             " rightly solved questions, " + std::to_string(report.failed()) + " solved";
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  write_output("notes of what a meaning adds", figure + "\n" + report.all());
  EXPECT_GT(covered.size(), 40u) << figure;
  EXPECT_EQ(report.failed(), 0u) << figure << "\n" << report.first_of_each(30);
}

// ---------------------------------------------------------------------------------------------
// A misspelt capability name

enum Slip : size_t { DROPPED, DOUBLED, SWAPPED, SLIPS };
constexpr const char* SLIP_NAMES[] = {"a letter dropped", "a letter doubled", "two letters swapped"};

// The word with one slip at a drawn letter between its first and last, which people rarely miss
// and which a slip would make another word with ("lower" for "power", "timer" for "time"); none
// when the slip changes nothing ("ll" swapped).
std::optional<std::string> misspelt(const std::string& word, Slip slip, uint64_t draw) {
  const size_t n = word.size();
  std::string out = word;
  switch (slip) {
    case DROPPED: out.erase(1 + draw % (n - 2), 1); break;
    case DOUBLED: {
      const size_t k = 1 + draw % (n - 1);
      out.insert(k, 1, word[k]);
      break;
    }
    case SWAPPED: {
      const size_t k = 1 + draw % (n - 3);
      std::swap(out[k], out[k + 1]);
      break;
    }
    default: break;
  }
  if (out == word) return std::nullopt;
  return out;
}

// The words of the capability's name of five letters or more that no input or output names: a
// slip in them can only lose the name, never a value's name or the asked quantity.
std::vector<std::string> name_words(const Procedure& p) {
  std::set<std::string> named;
  for (const InputSpec& in : p.inputs)
    for (const std::string& w : words_of_text(in.meaning + " " + in.symbol)) named.insert(w);
  for (const OutputSpec& out : p.outputs)
    for (const std::string& w : words_of_text(out.meaning + " " + out.symbol)) named.insert(w);
  std::vector<std::string> words;
  std::string w;
  for (const char c : p.name + " ") {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      w += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      continue;
    }
    // A word of the closed table ("given") is read wherever it stands: misspelt, it names nothing.
    if (w.size() >= 5 && !named.count(w) && !is_value_neutral_word(w) && std::find(words.begin(), words.end(), w) == words.end())
      words.push_back(w);
    w.clear();
  }
  return words;
}

// Where the word stands in the text as a whole word of letters, when it stands there once.
std::optional<size_t> word_once(const std::string& text, const std::string& word) {
  const std::string low = ascii_lower(text);
  std::optional<size_t> found;
  for (size_t at = low.find(word); at != std::string::npos; at = low.find(word, at + 1)) {
    const size_t end = at + word.size();
    // A piece of a hyphenated word ("wien-bridge") is no word of its own.
    auto joined = [&](size_t k) { return std::isalpha(static_cast<unsigned char>(low[k])) || low[k] == '-'; };
    if ((at > 0 && joined(at - 1)) || (end < low.size() && joined(end))) continue;
    if (found) return std::nullopt;
    found = at;
  }
  return found;
}

TEST(AskWholeReading, AMisspeltCapabilityNameIsReadAsThePlainSpelling) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const std::vector<GeneratedQuestion> generated = generate_questions(model, worked_examples(), 0);
  const std::vector<bool> right = for_each_question<bool>(generated, [&](const GeneratedQuestion& q) {
    const JsonValue reply = ask(model, q.text);
    return text_of(reply, "outcome") == "SOLVED" && judge(model, q, reply).verdict == Verdict::Right;
  });
  // Per capability and name word, its first two rightly solved questions that write the word once.
  constexpr size_t QUESTIONS_PER_WORD = 2;
  std::vector<GeneratedQuestion> variants;
  std::vector<std::pair<Slip, std::string>> slips;  // the slip and the word as misspelt, per variant
  size_t words = 0, capabilities = 0;
  for (const Procedure& p : model.procedures) {
    bool any = false;
    for (const std::string& word : name_words(p)) {
      size_t taken = 0;
      for (size_t i = 0; i < generated.size() && taken < QUESTIONS_PER_WORD; ++i) {
        const GeneratedQuestion& q = generated[i];
        if (q.key != p.key || !right[i]) continue;
        const std::optional<size_t> at = word_once(q.text, word);
        if (!at) continue;
        ++taken;
        for (size_t s = 0; s < SLIPS; ++s) {
          const std::string written = q.text.substr(*at, word.size());
          const std::optional<std::string> slipped =
              misspelt(written, static_cast<Slip>(s), mixed(text_hash(p.key + word) + s * 7919 + taken));
          if (!slipped) continue;
          GeneratedQuestion v = q;
          v.text = q.text.substr(0, *at) + *slipped + q.text.substr(*at + word.size());
          variants.push_back(std::move(v));
          slips.push_back({static_cast<Slip>(s), *slipped});
        }
      }
      if (taken) ++words, any = true;
    }
    if (any) ++capabilities;
  }
  struct Outcome {
    bool same_capability = false;
    std::optional<std::string> failure;
  };
  std::vector<Outcome> outcomes = for_each_question<Outcome>(variants, [&](const GeneratedQuestion& v) {
    const JsonValue reply = ask(model, v.text);
    const Judgement j = judge(model, v, reply);
    Outcome o;
    o.same_capability = text_of(reply, "capability") == v.key;
    if (o.same_capability && j.verdict != Verdict::Right) o.failure = failure_lines(v.text, "", j);
    return o;
  });
  PlaceReport report(SLIPS);
  size_t kept = 0;
  for (size_t i = 0; i < variants.size(); ++i) {
    if (!outcomes[i].same_capability) continue;
    ++kept;
    if (outcomes[i].failure) outcomes[i].failure->insert(outcomes[i].failure->find("\n  ") + 3, "'" + slips[i].second + "'");
    report.record(slips[i].first, outcomes[i].failure);
  }
  const std::string figure = std::to_string(variants.size()) + " misspellings of " + std::to_string(words) +
                             " name words of " + std::to_string(capabilities) + " capabilities, " +
                             std::to_string(kept) + " still read as the capability, " +
                             std::to_string(report.failed()) + " of these not solved rightly:" +
                             report.figure([](size_t k) { return std::string(SLIP_NAMES[k]); }, "wrong");
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  write_output("misspelt names", figure + "\n" + report.all());
  EXPECT_EQ(report.failed(), 0u) << figure << "\n" << report.first_of_each(45);
}

// ---------------------------------------------------------------------------------------------
// Words that change a value while every word could be read

// Each row is a question the reader must not solve, beside its twin without the changing words,
// which it must solve: so that the row turns on those words, not on a misreading of the rest.
struct Changed {
  std::string question;
  std::string twin;
};

constexpr std::string_view ASTABLE = "555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?";

// Each row's question is not solved, while its twin is: so that the row turns on what the two
// differ in.
template <size_t N>
void expect_unsolved_beside_solved_twins(const Changed (&rows)[N]) {
  const Model& model = electronics_engineering_model();
  for (const Changed& row : rows) {
    const JsonValue twin = ask(model, row.twin);
    EXPECT_EQ(text_of(twin, "outcome"), "SOLVED") << "twin: " << row.twin << "\n  reply: " << reply_summary(twin);
    const JsonValue reply = ask(model, row.question);
    EXPECT_NE(text_of(reply, "outcome"), "SOLVED") << row.question << "\n  reply: " << reply_summary(reply);
  }
}

TEST(AskWholeReading, WordsThatChangeAValueLeaveTheQuestionUnsolved) {
  const std::string astable(ASTABLE);
  const std::string thanks = astable + "\nThanks,\nAnne-Marie Smith";
  const Changed rows[] = {
      // A note in brackets after a symbol that is not the input's meaning but changes the value.
      {"Inverting op-amp amplifier: Rin (doubled) = 10 kΩ, Rf = 100 kΩ, Vin = 0.5 V. What is the output voltage?",
       "Inverting op-amp amplifier: Rin (input resistor) = 10 kΩ, Rf = 100 kΩ, Vin = 0.5 V. What is the output voltage?"},
      {"555 astable: RA = 1 kΩ, RB (halved) = 10 kΩ, C = 100 nF. What is the frequency?", astable},
      {"555 astable: RA (same as RB) = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", astable},
      {"555 astable: RA (twice RB) = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", astable},
      // A value as it was, or no longer is.
      {"555 astable: R used to be 10 kΩ; RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", astable},
      {"Set RA to 1 kΩ; RB used to be 20 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency of the 555 astable?",
       "Set RA to 1 kΩ; RB = 10 kΩ, C = 100 nF. What is the frequency of the 555 astable?"},
      {"555 astable: RA = 10 kΩ had been used, RB = 10 kΩ, C = 10 µF is used. What is the frequency?",
       "555 astable: RA = 10 kΩ, RB = 10 kΩ, C = 10 µF is used. What is the frequency?"},
      {"555 monostable: R = 47 kΩ is no longer used, C = 1 µF. What is the pulse width?",
       "555 monostable: R = 47 kΩ is used, C = 1 µF. What is the pulse width?"},
      {"555 monostable: R = 47 kΩ, C = 1 µF, though not anymore. What is the pulse width?",
       "555 monostable: R = 47 kΩ, C = 1 µF. What is the pulse width?"},
      // A last line after a sign-off that is no name: it speaks of the values.
      {astable + "\nSorry,\nWrong Values", thanks},
      {astable + "\nThanks,\nValues Halved", thanks},
      {astable + "\nRegards,\nMinus Ten", astable + "\nRegards,\nAnne-Marie Smith"},
      {astable + "\nWrong Values", astable},
      // A last line written as a name with no line of thanks before it is no sign-off: it may as
      // well be a word the reader does not know ("Doubled").
      {astable + "\nDorothy", astable + "\nThanks,\nDorothy"},
      // A word of amount, change, time, sign or arithmetic is no name, greeted or signing.
      {"Hi Twice, " + astable, "Hi Priya, " + astable},
      {"Hiya Tenfold, " + astable, "Hiya Priya, " + astable},
      {"Dear Halved,\n" + astable, "Dear Priya,\n" + astable},
      {"Hello Minus Ten,\n" + astable, "Hello Anne-Marie Smith,\n" + astable},
      {"Good morning Previously,\n" + astable, "Good morning Dr. Okafor,\n" + astable},
      {astable + "\nThanks,\nTwice", thanks},
      {astable + "\nCheers,\nDoubled", astable + "\nCheers,\nDorothy"},
      {astable + "\nBest,\nHalf Off", astable + "\nBest,\nMax Held"},
      {astable + "\nKind regards,\nReversed", astable + "\nKind regards,\nJo High"},
      // A date or a time in a value's sentence says when the value held; on its own it says when
      // the message was written.
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ on 12/03/2026, C = 100 nF. What is the frequency?",
       "Date: 12/03/2026.\n" + astable},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ at 14:20, C = 100 nF. What is the frequency?", "Lab session, 14:20.\n" + astable},
      {"On 12/03/2026, RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. What is the frequency of the 555 astable?",
       "Posted on 12/03/2026.\nRA = 1 kΩ, RB = 10 kΩ and C = 100 nF. What is the frequency of the 555 astable?"},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ (12/03/2026), C = 100 nF. What is the frequency?",
       astable + " [12/03/2026]"},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF as of Tue 3 Mar 2026. What is the frequency?",
       "Tue 3 Mar 2026, 14:20: " + astable},
      // A label or a count in a value's clause may say which value it is.
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ in run 2, C = 100 nF. What is the frequency?", "Run 2: " + astable},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ (2 of them), C = 100 nF. What is the frequency?",
       astable + " Answer 2 of the 3 questions."},
      // A sign-off stands at the end: a name line before the question is no sign-off.
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF.\nThanks,\nHalved\nWhat is the frequency?", thanks},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF.\nThanks,\nDorothy\nWhat is the frequency?", thanks},
      // "through" outside an output's name ties a value to another part.
      {"555 astable: RA = 1 kΩ through RB, RB = 10 kΩ, C = 100 nF. What is the frequency?", astable},
      {"Diode current from the Shockley equation: Is = 1e-14 A, n = 1, T = 300 K, VD = 0.7 V through two diodes. What "
       "is the diode current?",
       "Diode current from the Shockley equation: Is = 1e-14 A, n = 1, T = 300 K, VD = 0.7 V. What is the diode "
       "current?"},
  };
  expect_unsolved_beside_solved_twins(rows);
}

// An example or a reason asked for is no result, though the capability's name says what it is of:
// the question asks where it asked before, or asks nothing; an example of a result asks.
TEST(AskWholeReading, AnExampleOrAReasonOfTheCircuitAsksNoResult) {
  const std::string mirror = "A BJT current mirror has VCC = 12 V, R = 6.8 kΩ, VBE = 0.7 V and beta = 120.";
  const std::string colpitts_values = "A Colpitts oscillator has L = 47 µH, C1 = 2.2 nF and C2 = 22 nF.";
  const Twin rows[] = {
      {mirror + " Give a reason for choosing a current mirror.", mirror + " Give the reference current of the current mirror.",
       current_mirror()},
      {mirror + " Give an example of a current mirror in use.", mirror + " Give an example of the reference current.", current_mirror()},
      {mirror + " Give us a reason for using a BJT current mirror.", mirror + " What is the reference current? Give us a reason for using a BJT current mirror.",
       current_mirror()},
      {colpitts_values + " Give a reason for choosing a Colpitts oscillator.",
       colpitts_values + " Give the oscillation frequency of the Colpitts oscillator.", colpitts()},
      {colpitts_values + " Give an example of a Colpitts oscillator.",
       colpitts_values + " Find the oscillation frequency. Give an example of a Colpitts oscillator.", colpitts()},
      // (Asked with another asking word, the same.)
      {mirror + " Find an example of a current mirror.", mirror + " Find an example value of the reference current.", current_mirror()},
      {mirror + " What is an example of a current mirror?", mirror + " What is the reference current? What is an example of a current mirror?",
       current_mirror()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Whose circuit the values come from is read only while the question speaks of one circuit: values
// of someone else's circuit, or of the worked example, answer no question about one's own. A
// device's value from a datasheet is of no other circuit.
TEST(AskWholeReading, ValuesOfAnotherCircuitAnswerNoQuestionAboutOnesOwn) {
  const std::string mono = "R = 10 kΩ and C = 10 µF";
  const Changed rows[] = {
      {"His notebook has " + mono + ". What is the pulse width of my 555 monostable?",
       "My notebook has " + mono + ". What is the pulse width of my 555 monostable?"},
      {"555 monostable: R = 10 kΩ, C = 10 µF, referring to his circuit. What is the pulse width of my circuit?",
       "555 monostable: R = 10 kΩ, C = 10 µF, referring to my circuit. What is the pulse width of my circuit?"},
      {"Inverting amplifier: Rf (feedback resistor of his circuit) = 100 kΩ, Rin = 10 kΩ, Vin = 0.5 V. What is the "
       "output voltage of my circuit?",
       "Inverting amplifier: Rf = 100 kΩ, Rin = 10 kΩ, Vin = 0.5 V. What is the output voltage of my circuit?"},
      {"The worked example has " + mono + ". What is the pulse width of my 555 monostable?",
       "The worked example has " + mono + ". What is the pulse width of the 555 monostable?"},
      {"Her breadboard has " + mono + ". What pulse width does our 555 monostable give?",
       "Our breadboard has " + mono + ". What pulse width does our 555 monostable give?"},
      {"Their lab sheet gives " + mono + ". What is the pulse width of your 555 monostable?",
       "Your lab sheet gives " + mono + ". What is the pulse width of your 555 monostable?"},
      {"She built a 555 monostable with " + mono + ". What is the pulse width of my circuit?",
       "She built a 555 monostable with " + mono + ". What is the pulse width of her circuit?"},
      {"555 monostable: " + mono + " from his report. What is the pulse width of my circuit?",
       "555 monostable: " + mono + " from my report. What is the pulse width of my circuit?"},
      // A value of a device from its datasheet, in anyone's hands, is of no other circuit.
      {"From his notebook, Is = 10 fA; in my circuit VS = 5 V, R = 1 kΩ, n = 1, T = 300 K. What is the diode "
       "current?",
       "From the datasheet, Is = 10 fA; in my circuit VS = 5 V, R = 1 kΩ, n = 1, T = 300 K. What is the diode "
       "current?"},
      {"From his circuit, Is = 10 fA; in my circuit VS = 5 V, R = 1 kΩ, n = 1, T = 300 K. What is the diode current?",
       "From their datasheet, Is = 10 fA; in my circuit VS = 5 V, R = 1 kΩ, n = 1, T = 300 K. What is the diode "
       "current?"},
      // Courtesy and studies are no circuit of the one they speak of.
      {"His 555 monostable has " + mono + ". What is the pulse width of my circuit? I look forward to your reply.",
       "My 555 monostable has " + mono + ". What is the pulse width of my circuit? I look forward to your reply."},
      {"This is from his notebook. 555 monostable: " + mono + ". What is the pulse width of my circuit?",
       "This is from my homework. 555 monostable: " + mono + ". What is the pulse width? Thank you for your time."},
  };
  expect_unsolved_beside_solved_twins(rows);
}

// The record says why each token of a question counts as read: the role some step read it in, or
// "unread" where none did, which is what keeps a reply from being computed.
TEST(AskWholeReading, TheRecordSaysWhyEachTokenIsRead) {
  const Model& model = electronics_engineering_model();
  const std::string question =
      "Re: 555 question\nDear Dr. Okafor,\nLab 4, Tue 3 Mar 2026, 14:20. My 555 astable (U1, an NE555P) has RA = 1 kΩ, "
      "RB = 10 kΩ and C = 100 nF. What is the frequency to 3 significant figures?\nThanks,\nPriya\n\nSent from my "
      "phone";
  const std::string record = reading_record(model, question);
  std::cout << record;
  RecordProperty("record", record);
  EXPECT_EQ(text_of(ask(model, question), "outcome"), "SOLVED") << record;
  auto role_of = [&](std::string_view token, size_t nth = 0) {
    size_t from = 0;
    for (std::string line; from < record.size(); from = record.find('\n', from) + 1) {
      line = record.substr(from, record.find('\n', from) - from);
      if (line.starts_with(std::string(token) + "\t") && nth-- == 0) return line.substr(token.size() + 1);
    }
    return std::string("(absent)");
  };
  const std::pair<std::string_view, std::string_view> expected[] = {
      {"Re", "message line"}, {"Okafor", "greeting"},      {"Tue", "date or time"}, {"My", "owner"},
      {"U1", "designator"},    {"NE555P", "designator"},   {"RA", "input name"},    {"kΩ", "unit"},
      {"What", "asked phrase"}, {"significant", "count"}, {"Priya", "sign-off"},   {"phone", "message line"},
  };
  for (const auto& [token, role] : expected) EXPECT_TRUE(role_of(token).starts_with(role)) << token << ": " << role_of(token);
  // A word no step reads is recorded as such.
  const std::string unread = reading_record(model, "555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. This was trebled. "
                                                   "What is the frequency?");
  EXPECT_NE(unread.find("trebled\tunread"), std::string::npos) << unread;
}

// A dot leader ("CL.....100 fF", as a parts list aligns its values) joins a name to its value; its
// last dot is no decimal point: the value is 100 fF or left unplaced, never 0.1 fF.
TEST(AskWholeReading, ADotLeaderIsNoDecimalPoint) {
  const Model& model = electronics_engineering_model();
  const Procedure* p = find_capability_record(model.procedures, "elx_cmos_propagation_delay");
  ASSERT_NE(p, nullptr);
  const InputSpec* cl = nullptr;
  for (const InputSpec& in : p->inputs)
    if (in.symbol == "CL") cl = &in;
  ASSERT_NE(cl, nullptr);
  const std::string twin =
      "CMOS gate propagation delay: Rn = 10 kΩ, Rp = 20 kΩ, CL = 100 fF. What is the average propagation delay?";
  const JsonValue plain = ask(model, twin);
  EXPECT_EQ(text_of(plain, "outcome"), "SOLVED") << twin << "\n  reply: " << reply_summary(plain);
  for (const std::string_view leader : {"CL.....100 fF", "CL ..... 100 fF", "CL.......... 100 fF"}) {
    const std::string question = "CMOS gate propagation delay: Rn = 10 kΩ, Rp = 20 kΩ, " + std::string(leader) +
                                 ". What is the average propagation delay?";
    const JsonValue reply = ask(model, question);
    const JsonValue* inputs = reply.find("inputs");
    const JsonValue* placed = inputs ? inputs->find("CL") : nullptr;
    if (!placed) continue;
    const std::optional<double> si = si_in_units(model, *cl, json_to_input_value(*placed));
    EXPECT_TRUE(si && numbers_close(*si, 100e-15, 1e-9)) << question << "\n  reply: " << reply_summary(reply);
  }
}

// ---------------------------------------------------------------------------------------------
// Plain questions solved with the values written

struct Plain {
  std::string_view question;
  std::string_view key;
  std::vector<std::pair<std::string_view, std::string_view>> values;  // symbol, value as written
};

TEST(AskWholeReading, PlainQuestionsAreSolvedWithTheValuesWritten) {
  using V = std::vector<std::pair<std::string_view, std::string_view>>;
  const V astable = {{"RA", "1 kΩ"}, {"RB", "10 kΩ"}, {"C", "100 nF"}};
  const V mono = {{"R", "10 kΩ"}, {"C", "100 nF"}};
  const V inverting = {{"Rin", "10 kΩ"}, {"Rf", "100 kΩ"}, {"Vin", "0.5 V"}};
  const Plain rows[] = {
      // A misspelt name word, as users write them.
      {"Inverting amplifer: Rin (input resistor) = 10 kΩ, Rf = 100 kΩ, Vin = 0.5 V. What is the output voltage?",
       "elx_inverting_amplifier", inverting},
      {"555 timer monostible: R = 10 kΩ, C = 100 nF. What is the pulse width?", "elx_555_monostable", mono},
      {"555 astable oscilator: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", "elx_555_astable", astable},
      {"ADC output code and quantisatoin error: Vin = 1 V, Vref = 5 V, n = 8 bits. What is the output code?",
       "elx_adc_code", {{"Vin", "1 V"}, {"Vref", "5 V"}, {"n", "8"}}},
      // Another name of the circuit, and the name written in full with its marks.
      {"free-running multivibrator: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", "elx_555_astable",
       astable},
      {"single-shot timer: R = 10 kΩ, C = 100 nF. What is the pulse width?", "elx_555_monostable", mono},
      {"RC delay, 10-90 % rise time and bandwidth: R = 1 kΩ, C = 1 nF. What is the time constant?",
       "elx_rc_delay_rise_time", {{"R", "1 kΩ"}, {"C", "1 nF"}}},
      // "through" within an output's name.
      {"Adjustable regulator output: R1 = 240 Ω, R2 = 720 Ω, Vref = 1.25 V. What is the current through R1?",
       "elx_adjustable_regulator_output", {{"R1", "240 Ω"}, {"R2", "720 Ω"}, {"Vref", "1.25 V"}}},
      // Designators and part numbers, which state nothing.
      {"555 astable (U7B): RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", "elx_555_astable", astable},
      {"555 astable: RA = 1 kΩ (see R9), RB = 10 kΩ, C = 100 nF. What is the frequency?", "elx_555_astable",
       astable},
      {"555 monostable: R = 10 kΩ, C = 100 nF (ref. C12). What is the pulse width?", "elx_555_monostable", mono},
      {"An LM358N-based inverting op-amp amplifier: Rin = 10 kΩ, Rf = 100 kΩ, Vin = 0.5 V. What is the output "
       "voltage?",
       "elx_inverting_amplifier", inverting},
      // Labels and headings before a question.
      {"⑴ 555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", "elx_555_astable", astable},
      {"⒈ 555 monostable: R = 10 kΩ, C = 100 nF. What is the pulse width?", "elx_555_monostable", mono},
      {"① Inverting op-amp amplifier: Rin = 10 kΩ, Rf = 100 kΩ, Vin = 0.5 V. What is the output voltage?",
       "elx_inverting_amplifier", inverting},
      {"i. 555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", "elx_555_astable", astable},
      {"ii. 555 monostable: R = 10 kΩ, C = 100 nF. What is the pulse width?", "elx_555_monostable", mono},
      {"A. 555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", "elx_555_astable", astable},
      {"B. Inverting op-amp amplifier: Rin = 10 kΩ, Rf = 100 kΩ, Vin = 0.5 V. What is the output voltage?",
       "elx_inverting_amplifier", inverting},
      {"### Problem 3\n555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?", "elx_555_astable",
       astable},
      // A symbol written as a mail program writes a reply's subject, its value after it.
      {"RE: 1.5kΩ, RC: 2.2 kohm, VCC: 12 V, RF: 220 kohm, VBE: 0.7 V and β: 100. BJT collector-feedback bias: what is the "
       "collector current?",
       "elx_bjt_collector_feedback_bias",
       {{"RE", "1.5 kΩ"}, {"RC", "2.2 kΩ"}, {"VCC", "12 V"}, {"RF", "220 kΩ"}, {"VBE", "0.7 V"}, {"beta", "100"}}},
      {"RE: 555 timer question\n555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?",
       "elx_555_astable", astable},
  };
  const Model& model = electronics_engineering_model();
  for (const Plain& row : rows) {
    const Procedure* p = find_capability_record(model.procedures, row.key);
    ASSERT_NE(p, nullptr) << row.key;
    const JsonValue reply = ask(model, row.question);
    const std::string got = reply_summary(reply);
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << row.question << "\n  reply: " << got;
    EXPECT_EQ(text_of(reply, "capability"), row.key) << row.question << "\n  reply: " << got;
    const JsonValue* inputs = reply.find("inputs");
    EXPECT_EQ(inputs && inputs->is_object() ? inputs->members().size() : 0u, row.values.size())
        << row.question << "\n  reply: " << got;
    for (const auto& [symbol, written] : row.values) {
      const InputSpec* spec = nullptr;
      for (const InputSpec& in : p->inputs)
        if (in.symbol == symbol) spec = &in;
      ASSERT_NE(spec, nullptr) << row.key << "." << symbol;
      const JsonValue* placed = inputs ? inputs->find(symbol) : nullptr;
      const std::optional<double> want = si_in_units(model, *spec, InputValue::from_text(std::string(written)));
      const std::optional<double> have =
          placed ? si_in_units(model, *spec, json_to_input_value(*placed)) : std::optional<double>();
      ASSERT_TRUE(want) << row.key << "." << symbol << " " << written;
      EXPECT_TRUE(have && numbers_close(*have, *want, 1e-9))
          << row.question << "\n  " << symbol << " written " << written << "\n  reply: " << got;
    }
  }
}

}  // namespace
}  // namespace veltra
