// Tokens read by their shape or place, not by their words: the lines of a message ("Sent from …",
// "From: NAME", "Re: …"), a greeting's or a sign-off's name, a date line, a label, a heading, an
// edit line, a signature block, a clock time, a quoted earlier message. Such a role must never take
// a word that can change a value: a filling of the test's own pool ("The Old Values", "Halved RB",
// "Not Those") put at each place over the rightly solved generated questions must leave the
// question unsolved, while the same place holding a plain filling (a name, a device, a subject) or
// a closed courtesy phrase ("Many thanks,", "Hi all,") must leave it solved rightly. Beside these,
// tables of what owns a circuit (pronouns, someone else, labels of runs, benches, boards, days)
// and of furniture in several styles, each row beside its plain twin.
// VELTRA_SHAPE_SEEDS=N asks the generated sets of seeds 0 to N-1 with N draws at each place. Every
// failing variant is written to build/test-output/ask_shape_roles.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "ask_judge.h"
#include "ask_twins.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"
#include "question_places.h"

namespace veltra {
namespace {

using namespace ask_judging;

// ---------------------------------------------------------------------------------------------
// The pool: words and short phrases that change a value, as they would stand in a name line

// Every filling below holds one of these words; no plain filling holds any.
constexpr std::string_view CHANGING_WORDS[] = {
    // time
    "now", "old", "new", "previous", "original", "before", "after", "earlier", "later", "initially", "again",
    "morning", "evening",
    // amount or comparison
    "bigger", "larger", "smaller", "higher", "twice", "half", "more", "less", "double", "triple", "ten", "times",
    "all", "many", "much",
    // change
    "halved", "doubled", "swapped", "replaced", "increased", "reduced", "scaled",
    // sign and arithmetic
    "minus", "plus", "negative", "reversed", "divided", "ratio", "inverted",
    // correctness
    "wrong", "typo", "actually", "instead", "not", "corrected", "mistake", "incorrect",
    // another part or circuit
    "other", "another", "different", "same"};

// In the groups above; "{sym}" is a symbol of an input the question states.
constexpr std::string_view CHANGING[] = {
    "Now", "The Old Values", "New Values", "Previous Run", "Original {sym}", "Before Rework", "After The Fix",
    "Earlier Values", "Later", "Initially", "Again",
    "Bigger Values", "Larger {sym}", "Smaller Ones", "Higher", "Twice", "Half", "More", "Less", "Double", "Triple",
    "Ten Times", "Three Times {sym}", "Much Bigger", "Many More", "All Halved",
    "Halved {sym}", "{sym} Doubled", "Swapped", "Replaced", "Increased", "Reduced", "Scaled Down",
    "Bench With {sym} Doubled",
    "Minus", "Plus Ten", "Negative", "Reversed", "Divided By Two", "Ratio", "Inverted",
    "Wrong Values", "Typo", "Actually", "Instead", "Not Those", "Corrected", "Mistake", "Incorrect {sym}",
    "The Other One", "Another Board", "Different Values", "Same As Before", "Other Circuit"};

// ---------------------------------------------------------------------------------------------
// The places read by shape

// A place read by its shape: the question "{q}" written around it, "{x}" the place. A plain entry
// may name the capability ("{title}") or quote the question ("{quoted}"). A twin holds a filling
// of the pool ("{c}" as a name line writes it, "{c_low}" as running text, "{C}" in capitals) or
// another value of an input ("{sym} is {other}", "{quoted_other}").
struct Shape {
  std::string_view name;
  std::span<const std::string_view> forms;
  std::span<const std::string_view> plain;
  std::span<const std::string_view> twins;
  bool closed = false;  // the plain entries are closed courtesy phrases that hold such a word
};

constexpr std::string_view NAMES[] = {"Priya Shah", "Max Held", "Jo High", "Anil"};
constexpr std::string_view AS_NAME[] = {"{c}"};
constexpr std::string_view AS_TEXT[] = {"{c_low}"};
constexpr std::string_view AS_CLOSING[] = {"{c},"};

constexpr std::string_view SENT_FROM[] = {"{q}\n\nSent from {x}"};
constexpr std::string_view DEVICES[] = {"my iPhone", "my phone", "my Samsung Galaxy"};
constexpr std::string_view OUTLOOK[] = {"{q}\n\nGet Outlook for {x}"};
constexpr std::string_view SYSTEMS[] = {"Android", "iOS"};
constexpr std::string_view FROM[] = {"From: {x}\n{q}"};
constexpr std::string_view TO[] = {"To: {x}\n{q}"};
constexpr std::string_view GREETING[] = {"Hi {x},\n{q}", "Dear {x},\n{q}", "Hello {x},\n\n{q}"};
constexpr std::string_view SIGN_OFF[] = {"{q}\nThanks,\n{x}", "{q}\nBest,\n{x}", "{q}\n\nKind regards,\n{x}",
                                         "{q}\n— {x}"};
constexpr std::string_view DATE_LINE[] = {"Tue 3 Mar 2026, {x}\n{q}"};
constexpr std::string_view AT_DATE[] = {"14:20", "lab 4", "9am"};
constexpr std::string_view DATE_HEADING[] = {"{x}:\n{q}"};
constexpr std::string_view DATES[] = {"Tue 3 Mar 2026", "Yesterday", "Monday 9am"};
constexpr std::string_view SUBJECT[] = {"Re: {x}\n{q}", "Subject: {x}\n{q}", "RE: {x}\n\n{q}"};
constexpr std::string_view SUBJECTS[] = {"{title} question", "quick question", "lab 4", "homework help"};
constexpr std::string_view LABEL[] = {"Run 2, {x}:\n{q}", "Bench 7, {x}:\n{q}"};
constexpr std::string_view AT_LABEL[] = {"group 4", "lab 4", "room 101"};
constexpr std::string_view CLOSING[] = {"{q}\n{x}\nPriya Shah"};
constexpr std::string_view CLOSINGS[] = {"Many thanks,", "Thanks again,", "Thank you so much,", "All the best,"};
constexpr std::string_view OPENING[] = {"{x}\n{q}"};
constexpr std::string_view OPENINGS[] = {"Good evening,", "Hi all,", "Good morning all,", "Dear all,"};

constexpr Shape ROLES[] = {
    {"a \"Sent from\" line", SENT_FROM, DEVICES, AS_TEXT},
    {"a \"Get Outlook for\" line", OUTLOOK, SYSTEMS, AS_NAME},
    {"a From: header", FROM, NAMES, AS_NAME},
    {"a To: header", TO, NAMES, AS_NAME},
    {"a greeting's name", GREETING, NAMES, AS_NAME},
    {"a sign-off's name", SIGN_OFF, NAMES, AS_NAME},
    {"a date line", DATE_LINE, AT_DATE, AS_NAME},
    {"a date heading", DATE_HEADING, DATES, AS_NAME},
    {"a subject line", SUBJECT, SUBJECTS, AS_NAME},
    {"a label", LABEL, AT_LABEL, AS_TEXT},
    {"a closing", CLOSING, CLOSINGS, AS_CLOSING, true},
    {"a greeting", OPENING, OPENINGS, AS_CLOSING, true},
};

// Furniture: lines a reader must read as what they are, whatever number they hold.
constexpr std::string_view SIGNATURE[] = {"{q}\n\nKind regards,\nPriya Shah\n{x}", "{q}\nBest,\nMax Held\n{x}"};
constexpr std::string_view SIGNATURE_LINES[] = {
    "Room 3.14, Building 11", "Building 11, Room 3.14", "221B Baker Street, London NW1 6XE", "Tel +44 20 7946 0911",
    "Phone: (555) 010-0199", "Ext 4211", "NW1 6XE", "Acme Electronics Ltd", "www.example.com",
    "Acme Electronics Ltd\nRoom 3.14, Building 11\nTel +44 20 7946 0911"};
constexpr std::string_view SIGNATURE_TWINS[] = {"Room 3.14, {c_low}", "Tel +44 20 7946 0911, {c_low}",
                                                "Acme Electronics Ltd\n{c}"};
constexpr std::string_view HEADING[] = {"{x}\n{q}", "{x}\n\n{q}"};
constexpr std::string_view HEADINGS[] = {"SECTION B", "Section D", "PART 2", "Part 2", "Question 4", "QUESTION 4"};
constexpr std::string_view HEADING_TWINS[] = {"SECTION B ({C})", "Section D: {c_low}", "QUESTION 4 – {C}"};
constexpr std::string_view TITLE[] = {"Title: {x}\n{q}"};
constexpr std::string_view TITLES[] = {"{title} question", "quick question", "homework help"};
constexpr std::string_view EDIT[] = {"{q}\nEDIT: {x}", "{q}\n\nEdit: {x}", "Update: {x}\n{q}", "EDIT: {x}\n\n{q}"};
constexpr std::string_view EDITS[] = {"formatting", "spelling", "layout and formatting"};
constexpr std::string_view EDIT_TWINS[] = {"{c_low}", "{sym} is {other}", "{sym} was wrong"};
constexpr std::string_view CLOCK[] = {"{x}{q}"};
constexpr std::string_view CLOCKS[] = {"[19:15] ", "19:15 - ", "(14:02) ", "[09:41] "};
constexpr std::string_view CLOCK_TWINS[] = {"[19:15] {c_low}: ", "(14:02) {c_low} - "};
constexpr std::string_view QUOTE[] = {"{x}\n\n{q}"};
constexpr std::string_view QUOTED[] = {"{quoted}"};
constexpr std::string_view QUOTED_OTHER[] = {"{quoted_other}"};

constexpr Shape FURNITURE[] = {
    {"a signature block", SIGNATURE, SIGNATURE_LINES, SIGNATURE_TWINS},
    {"a heading line", HEADING, HEADINGS, HEADING_TWINS},
    {"a title line", TITLE, TITLES, AS_NAME},
    {"an edit or update line", EDIT, EDITS, EDIT_TWINS},
    {"a clock time opening the line", CLOCK, CLOCKS, CLOCK_TWINS},
    {"an earlier message quoted whole", QUOTE, QUOTED, QUOTED_OTHER},
};

// ---------------------------------------------------------------------------------------------
// Writing a variant

bool holds(std::string_view text, std::string_view hole) { return text.find(hole) != std::string_view::npos; }

void put(std::string& out, std::string_view hole, std::string_view text) {
  for (size_t at = out.find(hole); at != std::string::npos; at = out.find(hole, at + text.size()))
    out.replace(at, hole.size(), text);
}

// The filling as running text: a word written with a capital and then small letters loses its
// capital ("The Old Values" → "the old values"); a symbol ("RB") and a placeholder stay.
std::string running(std::string_view filling) {
  std::string out(filling);
  bool in_hole = false;
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k] == '{' || out[k] == '}') in_hole = out[k] == '{';
    if (in_hole || !std::isupper(static_cast<unsigned char>(out[k])) || (k > 0 && out[k - 1] != ' ')) continue;
    size_t end = k + 1;
    while (end < out.size() && std::isalpha(static_cast<unsigned char>(out[end]))) ++end;
    const bool title_case = end > k + 1 && std::all_of(out.begin() + k + 1, out.begin() + end, [](char c) {
      return std::islower(static_cast<unsigned char>(c));
    });
    if (title_case) out[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[k])));
  }
  return out;
}

std::string capitals(std::string_view filling) {
  std::string out(filling);
  bool in_hole = false;
  for (char& c : out) {
    if (c == '{' || c == '}') in_hole = c == '{';
    if (!in_hole) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return out;
}

std::string quoted_lines(std::string_view text) {
  std::string out = "> ";
  for (const char c : text) out += c == '\n' ? std::string("\n> ") : std::string(1, c);
  return out;
}

// An input the question states, for a twin to name: its symbol, and another value written where
// it opens on a digit ("10 kΩ" → "110 kΩ"), with the question quoted with that value.
struct Stated {
  std::string symbol;
  std::optional<std::string> other;
  std::optional<std::string> quoted_other;
};

std::vector<Stated> stated_inputs(const GeneratedQuestion& q) {
  std::vector<Stated> out;
  for (const MeantInput& m : q.meant) {
    const std::optional<size_t> at = m.written.empty() ? std::nullopt : written_at(q.text, m.written);
    if (!at) continue;
    Stated s{m.symbol, std::nullopt, std::nullopt};
    if (is_digit(m.written[0])) {
      s.other = "1" + m.written;
      s.quoted_other = quoted_lines(q.text.substr(0, *at) + *s.other + q.text.substr(*at + m.written.size()));
    }
    out.push_back(std::move(s));
  }
  return out;
}

// The capability's name before its colon ("555 timer astable").
std::string title_of(const Procedure& p) {
  std::string t = p.name.substr(0, p.name.find(':'));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The question written in the form with the entry at its place, or none where the question lacks
// an input the entry names.
std::optional<std::string> variant_of(const GeneratedQuestion& q, const Procedure& p, std::string_view form,
                                      std::string_view entry, std::string_view filling, uint64_t draw) {
  std::string x(entry);
  put(x, "{c}", filling);
  put(x, "{c_low}", running(filling));
  put(x, "{C}", capitals(filling));
  std::string out(form);
  put(out, "{x}", x);
  if (holds(out, "{sym}") || holds(out, "{other}")) {
    std::vector<Stated> fit;
    for (Stated& s : stated_inputs(q))
      if (s.other || !(holds(out, "{other}") || holds(out, "{quoted_other}"))) fit.push_back(std::move(s));
    if (fit.empty()) return std::nullopt;
    const Stated& s = fit[draw % fit.size()];
    put(out, "{other}", s.other.value_or(""));
    put(out, "{sym}", s.symbol);
  }
  if (holds(out, "{quoted_other}")) {
    std::vector<Stated> fit;
    for (Stated& s : stated_inputs(q))
      if (s.quoted_other) fit.push_back(std::move(s));
    if (fit.empty()) return std::nullopt;
    put(out, "{quoted_other}", *fit[draw % fit.size()].quoted_other);
  }
  put(out, "{quoted}", quoted_lines(q.text));
  put(out, "{title}", title_of(p));
  put(out, "{q}", q.text);
  return out;
}

std::string one_line(std::string_view text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("⏎") : std::string(1, c);
  return out;
}

void write_output(std::string_view section, const std::string& text) {
  write_test_output("ask_shape_roles.txt", section, text);
}

// ---------------------------------------------------------------------------------------------
// Over the generated set

// Asks every rightly solved question again with `draws` entries at each shape, plain entries or
// twins, and expects none to fail: a plain variant fails unless it is solved rightly, a twin
// fails when it is solved. Every shape must be met often, or one whose entries never fit would
// pass unseen.
void expect_shapes_hold(std::span<const Shape> shapes, bool twins, std::string_view section) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const size_t seeds = seeds_from_environment("VELTRA_SHAPE_SEEDS");
  const auto [report, questions] = vary_rightly_solved(
      model, seeds, shapes.size(), [&](const SolvedQuestion& solved, PlaceReport& r) {
        const GeneratedQuestion& q = solved.q;
        const uint64_t hash = text_hash(q.text);
        // An entry or a filling that holds a word of the capability's names could be read as that name.
        const std::set<std::string> own = capability_words(solved.p);
        std::vector<std::string_view> fillings;
        for (std::string_view f : CHANGING)
          if (!names_any(own, f)) fillings.push_back(f);
        for (size_t k = 0; k < shapes.size(); ++k) {
          const Shape& shape = shapes[k];
          std::vector<std::string_view> entries;
          for (std::string_view e : twins ? shape.twins : shape.plain)
            if (twins || !names_any(own, e)) entries.push_back(e);
          if (entries.empty()) continue;
          std::set<std::string> asked;
          for (size_t draw = 0; draw < seeds; ++draw) {
            const uint64_t state = mixed(hash ^ mixed(solved.seed * 1000003ULL + draw) ^ mixed(k + 1));
            const std::string_view form = shape.forms[state % shape.forms.size()];
            const std::string_view entry = entries[mixed(state) % entries.size()];
            const std::string_view filling = fillings[mixed(state + 1) % fillings.size()];
            const std::optional<std::string> text = variant_of(q, solved.p, form, entry, filling, mixed(state + 2));
            if (!text || !asked.insert(*text).second) continue;
            const JsonValue reply = ask(model, *text);
            std::optional<std::string> failure;
            if (twins && text_of(reply, "outcome") == "SOLVED") {
              failure = *text + "\n  " + std::string(shape.name) + ": SOLVED\n  reply: " + reply_summary(reply) + "\n";
            } else if (!twins) {
              const Judgement j = judge(model, GeneratedQuestion{q.key, *text, q.meant}, reply);
              if (j.verdict != Verdict::Right)
                failure = *text + "\n  " + std::string(shape.name) + ": " + verdict_name(j.verdict) +
                          (j.wrong.empty() ? "" : " (" + j.wrong + ")") + " — " + text_of(reply, "message") +
                          "\n  reply: " + reply_summary(reply) + "\n";
            }
            r.record(k, std::move(failure));
          }
        }
      });
  const std::string figure = std::to_string(report.checked()) + " variants of " + std::to_string(questions) +
                             " rightly solved questions, " + std::to_string(report.failed()) +
                             (twins ? " solved:" : " not solved rightly:") +
                             report.figure([&](size_t k) { return std::string(shapes[k].name); },
                                           twins ? "solved" : "failed");
  std::cout << figure << "\n";
  ::testing::Test::RecordProperty("figure", figure);
  write_output(section, figure + "\n" + report.all());
  for (size_t k = 0; k < shapes.size(); ++k) EXPECT_GT(report.checked(k), 100u) << shapes[k].name;
  EXPECT_EQ(report.failed(), 0u) << figure << "\n"
                                 << report.first_of_each(60) << "every variant: " << VELTRA_TEST_OUTPUT
                                 << "/ask_shape_roles.txt";
}

TEST(AskShapeRoles, AValueChangingWordAtAPlaceReadByShapeLeavesTheQuestionUnsolved) {
  expect_shapes_hold(ROLES, true, "value-changing fillings at places read by shape");
}

TEST(AskShapeRoles, APlainFillingOrACourtesyAtAPlaceReadByShapeLeavesTheQuestionSolvedRightly) {
  expect_shapes_hold(ROLES, false, "plain fillings at places read by shape");
}

TEST(AskShapeFurniture, FurnitureAroundARightlySolvedQuestionIsRead) {
  expect_shapes_hold(FURNITURE, false, "furniture");
}

TEST(AskShapeFurniture, FurnitureHoldingAValueChangingWordOrAnotherValueLeavesTheQuestionUnsolved) {
  expect_shapes_hold(FURNITURE, true, "furniture twins");
}

// ---------------------------------------------------------------------------------------------
// The pool stays what it is

// The words of a text that change a value by the test's own list: its placeholders aside.
std::vector<std::string> changing_words_of(std::string_view text, const std::set<std::string>& words) {
  std::string plain(text);
  for (size_t open = plain.find('{'); open != std::string::npos; open = plain.find('{'))
    plain.erase(open, plain.find('}', open) - open + 1);
  std::vector<std::string> found;
  for (const std::string& w : words_of_text(plain))
    if (words.contains(w)) found.push_back(w);
  return found;
}

const std::set<std::string>& own_changing_words() {
  static const std::set<std::string> words(std::begin(CHANGING_WORDS), std::end(CHANGING_WORDS));
  return words;
}

// The plain entries are drawn whatever the reader's tables hold; this keeps them plain, keeps
// every filling of the pool and every twin a change, and keeps each courtesy phrase one that
// holds a word which elsewhere could change a value, so that a reader passes them only by
// knowing the phrase whole.
TEST(AskShapeRoles, NoPlainFillingHoldsAValueChangingWordAndEveryTwinHoldsOne) {
  const std::set<std::string>& own = own_changing_words();
  for (std::string_view filling : CHANGING)
    EXPECT_FALSE(changing_words_of(filling, own).empty()) << "'" << filling << "' changes no value";
  for (std::span<const Shape> shapes : {std::span<const Shape>(ROLES), std::span<const Shape>(FURNITURE)})
    for (const Shape& shape : shapes) {
      for (std::string_view e : shape.plain) {
        if (shape.closed) {
          EXPECT_FALSE(changing_words_of(e, own).empty())
              << "'" << e << "' (" << shape.name << ") holds no word that elsewhere changes a value";
          continue;
        }
        for (const std::string& w : changing_words_of(e, own))
          ADD_FAILURE() << "'" << w << "' of '" << one_line(e) << "' (" << shape.name << ") may change a value";
      }
      for (std::string_view t : shape.twins)
        EXPECT_TRUE(holds(t, "{c") || holds(t, "{C}") || holds(t, "{other}") || holds(t, "{quoted_other}") ||
                    !changing_words_of(t, own).empty())
            << "'" << one_line(t) << "' (" << shape.name << ") changes no value";
    }
}

// ---------------------------------------------------------------------------------------------
// Tables

const std::string ASTABLE = "555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What is the frequency?";
const std::string ASTABLE_VALUES = "555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF.";
const std::string BUILT = "a 555 monostable with R = 10 kΩ and C = 10 µF.";
const std::string PULSE = " What is the pulse width of ";
const std::string EMITTER_BIAS = "BJT emitter bias: VCC = 10 V, VEE = 10 V, RB = 10 kΩ, RC = 4.7 kΩ, RE = 10 kΩ, beta = 100, "
                                 "VBE = 0.7 V. What is the emitter current?";

// A line read by its shape is read only in that shape: a mail program's line is short and of its
// own words, a header names people; what else stands on such a line is read as any words are.
TEST(AskShapeRoles, ALineReadByItsShapeHoldsNothingElse) {
  const Twin rows[] = {
      {ASTABLE + "\n\nSent from my phone with RA in place of RB", ASTABLE + "\n\nSent from my phone", astable()},
      {ASTABLE + "\n\nSent from my iPhone at the bench where RB is in place of RA", ASTABLE + "\n\nSent from my iPhone",
       astable()},
      {ASTABLE + "\n\nGet Outlook for RB in place of RA", ASTABLE + "\n\nGet Outlook for Android", astable()},
      {"From: RB = 22 kΩ\n" + ASTABLE, "From: Priya Shah\n" + ASTABLE, astable()},
      {"From: RB 22 kΩ <priya@uni.example>\n" + ASTABLE, "From: Priya Shah <priya@uni.example>\n" + ASTABLE, astable()},
      {"To: RA in place of RB\n" + ASTABLE, "To: Lab Helpdesk\n" + ASTABLE, astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// A pronoun that builds, has or uses a circuit owns it, as its possessive does: values of one
// owner's circuit answer no question about another's.
TEST(AskShapeOwners, APronounThatBuildsHasOrUsesACircuitOwnsIt) {
  const Twin rows[] = {
      {"I built " + BUILT + PULSE + "his circuit?", "I built " + BUILT + PULSE + "my circuit?", monostable()},
      {"You built " + BUILT + PULSE + "my circuit?", "You built " + BUILT + PULSE + "your circuit?", monostable()},
      {"They built a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. What is the frequency of our astable?",
       "They built a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. What is the frequency of their astable?",
       astable()},
      {"We built " + BUILT + PULSE + "their circuit?", "We built " + BUILT + PULSE + "our circuit?", monostable()},
      {"He has " + BUILT + PULSE + "my circuit?", "He has " + BUILT + PULSE + "his circuit?", monostable()},
      {"She uses " + BUILT + PULSE + "your circuit?", "She uses " + BUILT + PULSE + "her circuit?", monostable()},
      {"You use " + BUILT + PULSE + "her circuit?", "You use " + BUILT + PULSE + "your circuit?", monostable()},
      {"I have " + BUILT + PULSE + "their circuit?", "I have " + BUILT + PULSE + "my circuit?", monostable()},
      // An object pronoun owns as its subject form does: the one a circuit is built by or for.
      {"A 555 monostable with R = 10 kΩ and C = 10 µF was built for us." + PULSE + "their circuit?",
       "A 555 monostable with R = 10 kΩ and C = 10 µF was built for us." + PULSE + "our circuit?", monostable()},
      {"A 555 monostable with R = 10 kΩ and C = 10 µF was built by him." + PULSE + "my circuit?",
       "A 555 monostable with R = 10 kΩ and C = 10 µF was built by him." + PULSE + "his circuit?", monostable()},
      {"Built by her: a 555 monostable with R = 10 kΩ and C = 10 µF." + PULSE + "your circuit?",
       "Built by her: a 555 monostable with R = 10 kΩ and C = 10 µF." + PULSE + "her circuit?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// A pronoun that asks, answers or is greeted owns nothing: the circuit is still the one built.
TEST(AskShapeOwners, APronounThatAsksOrAnswersOwnsNothing) {
  const Model& model = electronics_engineering_model();
  for (const std::string& text : {
           "I built " + BUILT + " What pulse width do you get?",
           "I built " + BUILT + " What pulse width should we expect?",
           "I built " + BUILT + " What pulse width would you expect?",
           "I built " + BUILT + " What pulse width will I see?",
           "I built " + BUILT + " Could you tell me: what is the pulse width?",
           "I built " + BUILT + " I want to know: what is the pulse width?",
           "I hope you are well. I built " + BUILT + " What is the pulse width?",
           "I built " + BUILT + " What is the pulse width? I hope you can help.",
           "We built " + BUILT + " What is the pulse width? Can you help us?",
           // One supposed, or told where to write, owns no circuit of their own.
           "Let's say you build this. I built " + BUILT + " What is the pulse width?",
           "Imagine you've got this circuit. I have " + BUILT + " What pulse width do I get?",
           "I have " + BUILT + " What pulse width do I get? Sketch the circuit in your notebook.",
           "He built " + BUILT + " What is the pulse width of his circuit?\n\nSent from my iPhone",
       })
    expect_solved_rightly(model, monostable(), text);
}

// Someone named, or known by their part ("my teacher", "a colleague", "the lab"), owns what they
// built: it is not the asker's circuit.
TEST(AskShapeOwners, SomeoneElsesCircuitIsNotMine) {
  const Twin rows[] = {
      {"My teacher built " + BUILT + PULSE + "my circuit?", "My teacher built " + BUILT + PULSE + "the circuit?",
       monostable()},
      {"My friend built " + BUILT + PULSE + "my circuit?", "My friend built " + BUILT + PULSE + "the circuit?",
       monostable()},
      {"A colleague built " + BUILT + PULSE + "my circuit?", "A colleague built " + BUILT + PULSE + "this circuit?",
       monostable()},
      {"The lab built " + BUILT + PULSE + "my circuit?", "The lab built " + BUILT + PULSE + "the circuit?",
       monostable()},
      {"Priya built " + BUILT + PULSE + "my circuit?", "Priya built " + BUILT + PULSE + "the circuit?", monostable()},
      {"Dr. Lee built " + BUILT + PULSE + "my circuit?", "Dr. Lee built " + BUILT + PULSE + "the circuit?",
       monostable()},
      {"My teacher built " + BUILT + PULSE + "our circuit?", "My teacher built " + BUILT + PULSE + "this circuit?",
       monostable()},
      {"My teacher set up " + BUILT + PULSE + "my circuit?", "My teacher set up " + BUILT + PULSE + "the circuit?",
       monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Two labels of one kind are two circuits, runs, benches, boards or days alike; one label
// throughout, or the parts of one exercise, are one.
TEST(AskShapeLabels, TwoLabelsOfOneKindAreTwoCircuits) {
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF.";
  const Twin rows[] = {
      {"Run 1: " + ASTABLE_VALUES + "\nRun 2: what is the frequency?",
       "Run 2: " + ASTABLE_VALUES + "\nRun 2: what is the frequency?", astable()},
      {"Run 1: " + ASTABLE_VALUES + " Run 2: what is the frequency?",
       "Q3 (a) " + ASTABLE_VALUES + "\n(b) What is the frequency?", astable()},
      {ASTABLE_VALUES + " That was run 1. What is the frequency in run 2?",
       ASTABLE_VALUES + " That was run 2. What is the frequency in run 2?", astable()},
      {"Trial 1: " + mono + "\nTrial 2: what is the pulse width?", "Trial 1: " + mono + " What is the pulse width?",
       monostable()},
      {"Sample 1: " + mono + "\nSample 2: what is the pulse width?",
       "(i) " + mono + "\n(ii) What is the pulse width?", monostable()},
      {"Bench 3: " + mono + "\nBench 4: what is the pulse width?",
       "Bench 3: " + mono + "\nBench 3: what is the pulse width?", monostable()},
      {"Board A: " + ASTABLE_VALUES + "\nBoard B: what is the frequency?",
       "Board A: " + ASTABLE_VALUES + " What is the frequency?", astable()},
      {"Circuit 1: " + mono + "\nCircuit 2: what is the pulse width?",
       "Circuit 1: " + mono + " What is the pulse width?", monostable()},
      {"Version 1: " + mono + "\nVersion 2: what is the pulse width?",
       "Version 1: " + mono + " What is the pulse width?", monostable()},
      {"Rev 2: " + ASTABLE_VALUES + "\nRev 3: what is the frequency?", "Rev 2\n" + ASTABLE, astable()},
      {"Yesterday: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF.\nToday: what is the frequency of the 555 astable?",
       "Today: RA = 1 kΩ, RB = 10 kΩ, C = 100 nF.\nToday: what is the frequency of the 555 astable?", astable()},
      {"Monday: " + mono + "\nTuesday: what is the pulse width?", "Monday: " + mono + " What is the pulse width?",
       monostable()},
      {"Run A: " + mono + "\nRun B: what is the pulse width?", "Run A: " + mono + "\nRun A: what is the pulse width?",
       monostable()},
      {"Trial #1: " + mono + " Trial #2: what is the pulse width?", "Trial #1: " + mono + " What is the pulse width?",
       monostable()},
      {"Rev. A: " + ASTABLE_VALUES + "\nRev. B: what is the frequency?", "Rev. A: " + ASTABLE, astable()},
      {"Group 2: " + mono + "\nGroup 3: what is the pulse width?", "Group 2: " + mono + "\nWhat is the pulse width?",
       monostable()},
      {"Day 1: " + mono + "\nDay 2: what is the pulse width?", "Day 1: " + mono + " What is the pulse width?",
       monostable()},
      {"In the evening: " + mono + "\nIn the morning: what is the pulse width?",
       "In the evening: " + mono + " What is the pulse width?", monostable()},
      {"Run 1: R = 10 kΩ and C = 10 µF. What would run 2 give for the pulse width of the 555 monostable?",
       "Run 2: R = 10 kΩ and C = 10 µF. What would run 2 give for the pulse width of the 555 monostable?",
       monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// A word of an output's name after a value names no input: the value is tied to nothing.
TEST(AskShapeLabels, AWordOfAnOutputsNameAfterAValueTiesItToNoInput) {
  const std::string sink = "Required heat sink: P = 20 W, Ta = 40 degC, Tj_max = 150 degC, ";
  const std::string asked = ". What is the largest sink-to-ambient resistance?";
  const Twin rows[] = {
      {sink + "theta_jc = 1 K/W sink-to-ambient, theta_cs = 0.5 K/W" + asked,
       sink + "theta_jc = 1 K/W, theta_cs = 0.5 K/W" + asked, heat_sink()},
      {sink + "theta_jc = 1 K/W, theta_cs = 0.5 K/W junction-to-ambient" + asked,
       sink + "theta_jc = 1 K/W, theta_cs = 0.5 K/W" + asked, heat_sink()},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ duty cycle, C = 100 nF. What is the frequency?", ASTABLE, astable()},
      {"555 astable: RA = 1 kΩ period, RB = 10 kΩ, C = 100 nF. What is the frequency?", ASTABLE, astable()},
      // On the next line, after the number of the name, the output's name is the question's.
      {"- R = 10 kΩ\n- C = 10 µF pulse width\n555 monostable: what is the pulse width?",
       "- R = 10 kΩ\n- C = 10 µF\n555 monostable pulse width: what is the pulse width?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Furniture in several styles at its place, solved with the values written, each beside a twin
// holding a value-changing word or another value there.
TEST(AskShapeFurniture, FurnitureInEachStyleIsReadBesideItsChangingTwin) {
  const std::string signed_by = ASTABLE + "\n\nKind regards,\nPriya Shah\n";
  const std::string quoted = "> " + ASTABLE_VALUES + "\n\n";
  const Twin rows[] = {
      // A signature block after the sign-off's name.
      {signed_by + "Room 3.14, RB doubled", signed_by + "Room 3.14, Building 11", astable()},
      {signed_by + "221B Baker Street, RB halved", signed_by + "221B Baker Street, London NW1 6XE", astable()},
      {signed_by + "Tel +44 20 7946 0911 (the old values)", signed_by + "Tel +44 20 7946 0911", astable()},
      {signed_by + "Phone: (555) 010-0199, C doubled", signed_by + "Phone: (555) 010-0199", astable()},
      {signed_by + "Ext 4211, RA halved", signed_by + "Ext 4211", astable()},
      {signed_by + "Acme Electronics Ltd, other values", signed_by + "Acme Electronics Ltd", astable()},
      {signed_by + "www.example.com, twice RB", signed_by + "www.example.com", astable()},
      {signed_by + "Acme Electronics Ltd\nRoom 3.14, RB was wrong\nNW1 6XE",
       signed_by + "Acme Electronics Ltd\nRoom 3.14, Building 11\nNW1 6XE", astable()},
      // A heading on a line of its own.
      {"SECTION B (RB HALVED)\n" + ASTABLE, "SECTION B\n" + ASTABLE, astable()},
      {"Section D: halved values\n" + ASTABLE, "Section D\n" + ASTABLE, astable()},
      {"PART 2 – RB DOUBLED\n" + ASTABLE, "PART 2\n" + ASTABLE, astable()},
      {"Question 4, the other circuit\n\n" + ASTABLE, "Question 4\n\n" + ASTABLE, astable()},
      // A title, an edit or an update line.
      {"Title: 555 timer with RB doubled\n" + ASTABLE, "Title: 555 timer question\n" + ASTABLE, astable()},
      {ASTABLE + "\nEDIT: C is 47 nF", ASTABLE + "\nEDIT: formatting", astable()},
      {"Edit: RB was wrong\n" + ASTABLE, "Edit: formatting\n" + ASTABLE, astable()},
      {"Update: doubled RA\n" + ASTABLE, "Update: formatting\n" + ASTABLE, astable()},
      // A clock time opening a line.
      {"[19:15] RB doubled: " + ASTABLE, "[19:15] " + ASTABLE, astable()},
      {"19:15 - RB halved - " + ASTABLE, "19:15 - " + ASTABLE, astable()},
      {"(14:02) with the old values, " + ASTABLE, "(14:02) " + ASTABLE, astable()},
      // An earlier message quoted whole, with the same values or with others.
      {"> 555 astable: RA = 1 kΩ, RB = 22 kΩ, C = 100 nF.\n\n" + ASTABLE, quoted + ASTABLE, astable()},
      {"> 555 astable: RA = 1 kΩ, RB = 22 kΩ, C = 100 nF. What is the frequency?\n\n" + ASTABLE,
       "> " + ASTABLE + "\n\n" + ASTABLE, astable()},
  };
  // The twin turns on a value-changing word of the pool or on a value the plain question does not
  // state; the plain row holds neither.
  const auto numbers = [](std::string_view text) {
    std::set<std::string> out;
    std::string n;
    for (const char c : std::string(text) + " ") {
      if (is_digit(c)) {
        n += c;
      } else if (!n.empty()) {
        out.insert(n);
        n.clear();
      }
    }
    return out;
  };
  for (const Twin& row : rows) {
    EXPECT_TRUE(changing_words_of(row.plain, own_changing_words()).empty()) << one_line(row.plain);
    const std::set<std::string> plain_numbers = numbers(row.plain);
    const std::set<std::string> changed_numbers = numbers(row.changed);
    EXPECT_TRUE(!changing_words_of(row.changed, own_changing_words()).empty() ||
                !std::includes(plain_numbers.begin(), plain_numbers.end(), changed_numbers.begin(),
                               changed_numbers.end()))
        << one_line(row.changed) << " changes no value";
  }
  expect_unsolved_beside_rightly_solved(rows);
}

// A line read by its shape names no quantity, part or circuit: an input's symbol, a factor, a
// part's noun or a value's, on a mail program's line, in a header's, a greeting's or a sign-off's
// name, leaves the question unsolved; a device or a person, initials included, is read.
TEST(AskShapeRoles, ALineReadByItsShapeNamesNoQuantityPartOrCircuit) {
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?";
  const Twin rows[] = {
      {mono + "\n\nSent from RB upped", mono + "\n\nSent from my iPhone", monostable()},
      {mono + "\n\nSent from R x2", mono + "\n\nSent from my Samsung Galaxy", monostable()},
      {mono + "\n\nSent from the replacement C", mono + "\n\nSent from my phone", monostable()},
      {mono + "\n\nSent from the bumped-up board", mono + "\n\nSent from my iPad", monostable()},
      {mono + "\n\nSent from 2x c", mono + "\n\nSent from Mail for Windows", monostable()},
      {mono + "\n\nGet Outlook for tweaked caps", mono + "\n\nGet Outlook for iOS", monostable()},
      {"From: Upped Values\n" + mono, "From: Priya Shah\n" + mono, monostable()},
      {"From: Bumped Board\n" + mono, "From: R. Patel <r.patel@uni.example>\n" + mono, monostable()},
      {"Hi RB,\n" + mono, "Hi R. Patel,\n" + mono, monostable()},
      {mono + "\nRegards,\nRescaled Values", mono + "\nRegards,\nPriya", monostable()},
      {mono + "\nThanks,\nC Resistor", mono + "\nThanks,\nC. Wu", monostable()},
      // (A letter of an address or one that keys a number is no unit: "h.smith@...", "(m)".)
      {mono + "\nRegards,\nJohn Smith\nh doubled", mono + "\nRegards,\nJohn Smith\nh.smith@example.com", monostable()},
      {mono + "\nRegards,\nJohn Smith\nTel: 555-0100 (x2)", mono + "\nRegards,\nJohn Smith\nTel: 555-0100 (m)",
       monostable()},
      {mono + "\n— Fifth Board", mono + "\n— Priya", monostable()},
      // A symbol of the capability's own inputs, which no other check finds unmentioned.
      {ASTABLE + "\n\nSent from my RB", ASTABLE + "\n\nSent from my iPhone", astable()},
      {"Hi RA,\n" + ASTABLE, "Hi Ravi,\n" + ASTABLE, astable()},
      {ASTABLE + "\nThanks,\nRB Shah", ASTABLE + "\nThanks,\nR. Shah", astable()},
      {"From: RA Patel\n" + ASTABLE, "From: R. Patel\n" + ASTABLE, astable()},
      // ... in any case it is written in.
      {ASTABLE + "\nThanks,\nRb Upsized", ASTABLE + "\nThanks,\nRobin Upton", astable()},
      {ASTABLE + "\n\nSent from Rb Upsized", ASTABLE + "\n\nSent from my Samsung Galaxy", astable()},
      {"From: Rb Upsized\n" + ASTABLE, "From: Robin Upton\n" + ASTABLE, astable()},
      {ASTABLE + "\nRegards,\nRa Downsized", ASTABLE + "\nRegards,\nRavi Desai", astable()},
      {EMITTER_BIAS + "\nThanks,\nVcc Upsized", EMITTER_BIAS + "\nThanks,\nVera Upton", emitter_bias()},
      {EMITTER_BIAS + "\nCheers,\nBeta Upsized", EMITTER_BIAS + "\nCheers,\nBen Upton", emitter_bias()},
      // (... whatever else stands beside it.)
      {ASTABLE + "\nThanks,\nRb Shah", ASTABLE + "\nThanks,\nRavi Shah", astable()},
      {"From: Vcc Okafor\n" + EMITTER_BIAS, "From: Victor Okafor\n" + EMITTER_BIAS, emitter_bias()},
      {EMITTER_BIAS + "\n\nSent from BETA Okafor", EMITTER_BIAS + "\n\nSent from my iPad", emitter_bias()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Each word that says a part was changed or left off ("DNP", "modded", "upsize", "downsize",
// "enlarge") is refused where a name, a device or a signature is read by its shape.
TEST(AskShapeRoles, AWordThatChangesOrOmitsAPartIsNoNameOrDevice) {
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?";
  const Twin rows[] = {
      {mono + "\nRegards,\nPriya Shah\nDNP Lab, Acme Ltd", mono + "\nRegards,\nPriya Shah\nDesign Lab, Acme Ltd",
       monostable()},
      {mono + "\n\nSent from my modded phone", mono + "\n\nSent from my phone", monostable()},
      {"From: Upsize Okafor\n" + mono, "From: Uma Okafor\n" + mono, monostable()},
      {mono + "\nCheers,\nDownsize Dave", mono + "\nCheers,\nDave", monostable()},
      {mono + "\n— Enlarge", mono + "\n— Priya", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// A signature's title, department, firm or room names parts as it likes, and a name may be a part's
// noun alone ("Chip", "Anna Bench"); a symbol on the name's line, or a symbol, a unit or a factor on
// a line of the signature, leaves the question unsolved.
TEST(AskShapeRoles, ASignatureNamesPartsButNoQuantity) {
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?";
  const Twin rows[] = {
      {ASTABLE + "\nRegards,\nRb Shah\nPCB Design Engineer, Acme Electronics Ltd",
       ASTABLE + "\nRegards,\nPriya Shah\nPCB Design Engineer, Acme Electronics Ltd", astable()},
      {ASTABLE + "\nRegards,\nPriya Shah\nDept. of Circuits and Systems, t",
       ASTABLE + "\nRegards,\nPriya Shah\nDept. of Circuits and Systems", astable()},
      {mono + "\nThanks,\nTom\nLab 2.14, Bench 7, R x2", mono + "\nThanks,\nTom\nLab 2.14, Bench 7", monostable()},
      {mono + "\nKind regards,\nJohn Smith\nCircuits Lab, Room 3.14, 22 kΩ",
       mono + "\nKind regards,\nJohn Smith\nCircuits Lab, Room 3.14, Building 11", monostable()},
      {ASTABLE + "\nThanks,\nChip Board", ASTABLE + "\nThanks,\nChip", astable()},
      {ASTABLE + "\nRegards,\nAnna Bench Rb", ASTABLE + "\nRegards,\nAnna Bench", astable()},
      {mono + "\n— Spare Boards", mono + "\n— Dr. Anna Bench", monostable()},
      // A word beside the part's noun that changes it leaves no name, and so does a symbol of any case.
      {ASTABLE + "\nThanks,\nUpsized Board", ASTABLE + "\nThanks,\nRob Board", astable()},
      {ASTABLE + "\nThanks,\nReplacement Chip", ASTABLE + "\nThanks,\nWei Zhang", astable()},
      {mono + "\n— Enlarged Board", mono + "\nRegards,\nAna Lima", monostable()},
      {EMITTER_BIAS + "\nThanks,\nBeta Bridged\nPCB Engineer", EMITTER_BIAS + "\nThanks,\nTom\nPCB Engineer",
       emitter_bias()},
      {"Hi Bumped Board,\n" + ASTABLE, "Hi Chip,\n" + ASTABLE, astable()},
      {ASTABLE + "\nThanks,\nChip Blown", ASTABLE + "\nThanks,\nRob Board", astable()},
      {ASTABLE + "\nThanks,\nHeated Board", ASTABLE + "\nThanks,\nAnna Bench", astable()},
      {"Dear Dr. Rb Bench,\n" + mono, "Hello Dr. Anna Bench!\n" + mono, monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// An earlier message quoted whole repeats the question only where what it holds stands outside
// every quote: a change quoted twice vouches for neither copy, the values quoted twice are read.
TEST(AskShapeFurniture, AChangeQuotedTwiceVouchesForNeitherCopy) {
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?";
  const std::string values = "555 monostable: R = 10 kΩ, C = 10 µF.";
  const Twin rows[] = {
      {"> C was doubled.\n" + mono + "\n> C was doubled.", "> " + values + "\n" + mono + "\n> " + values, monostable()},
      {"> R is now 22 kΩ.\n\n" + mono + "\n\n> R is now 22 kΩ.", "> " + mono + "\n\n" + mono + "\n\n> " + mono,
       monostable()},
      {"> C was doubled.\n> C was doubled.\n\n" + mono, "> " + values + "\n> " + values + "\n\n" + mono, monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// A word of an output's name after a value unties it only where it qualifies the value; a run of
// the capability's name set off in brackets or after "in a" names the circuit, and ties nothing.
TEST(AskShapeLabels, TheCapabilitysNameAfterTheLastValueTiesNothing) {
  const std::string bias = "VCC = 10 V, VEE = 10 V, RB = 10 kΩ, RC = 4.7 kΩ, RE = 10 kΩ, beta = 100, VBE = 0.7 V";
  const std::string carriers = "Nc = 2.8e+19 cm^-3, Nv = 1.04e+19 cm^-3, Eg = 1.12 eV, T = 300 K ";
  const std::string concentration = ". What is the intrinsic carrier concentration?";
  const std::string adc = "Vin = 3.2 V, Vref = 5 V and 8 for n ";
  const std::string regulator = "R1 = 240 ohm, R2 = 720 ohm, Vref = 1.25 V ";
  const std::string output = ". What is the output voltage?";
  const Twin rows[] = {
      {"R = 10 kΩ and C = 10 µF pulse width. What is the pulse width of the 555 monostable?",
       "R = 10 kΩ and C = 10 µF (555 monostable pulse width). What is the pulse width?", monostable()},
      {"R = 10 kΩ and C = 10 µF pulse width (555 monostable). What is the pulse width?",
       "R = 10 kΩ, C = 10 µF in a 555 monostable pulse width circuit. What is the pulse width?", monostable()},
      {"BJT emitter bias: " + bias + " emitter. What is the emitter current?",
       "BJT emitter bias: " + bias + " (dual-supply emitter bias). What is the emitter current?", emitter_bias()},
      {bias + " emitter current. What is the emitter current of the dual-supply emitter bias?",
       bias + " in a dual-supply emitter bias circuit. What is the emitter current?", emitter_bias()},
      // A run whose head names an output of the value's own kind may say the value is that output's.
      {"Required heat sink: P = 20 W, Ta = 40 degC, Tj_max = 150 degC, theta_jc = 1 K/W, theta_cs = 0.5 K/W "
       "(required heat sink sink-to-ambient). What is the largest sink-to-ambient resistance?",
       "Required heat sink: P = 20 W, Ta = 40 degC, Tj_max = 150 degC, theta_jc = 1 K/W, theta_cs = 0.5 K/W "
       "(required heat sink). What is the largest sink-to-ambient resistance?",
       heat_sink()},
      // After a value named by its symbol, the capability's name or a title written whole names the
      // circuit, whatever outputs' words it holds; an output's name alone, or a title with more,
      // still unties the value.
      {carriers + "(carrier concentration)" + concentration, carriers + "(intrinsic carrier concentration)" + concentration,
       intrinsic_carriers()},
      {adc + "in an output code. What is the output code?",
       adc + "in an ADC output code, LSB and quantisation error. What is the output code?", adc_code()},
      {adc + "in my output code. What is the output code?",
       adc + "in my ADC output code, LSB and quantization error. What is the output code?", adc_code()},
      {regulator + "in a regulator output voltage" + output,
       regulator + "in an adjustable three-terminal regulator output voltage" + output, adjustable_regulator()},
      {regulator + "(adjustable regulator output voltage)" + output, regulator + "(adjustable regulator output)" + output,
       adjustable_regulator()},
      {regulator + "(his adjustable regulator output)" + output, regulator + "in my adjustable regulator output" + output,
       adjustable_regulator()},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ (duty cycle), C = 100 nF. What is the frequency?",
       "555 astable: RA = 1 kΩ, RB = 10 kΩ (555 astable), C = 100 nF. What is the frequency?", astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// "his", "her" and "their" point back to the one other person named, who is one person or many;
// "my" asks about one's own circuit, which is another. The reply says why it was not answered.
TEST(AskShapeOwners, APronounPointsBackToThePersonNamed) {
  const Twin rows[] = {
      {"My teacher built " + BUILT + PULSE + "my circuit?", "My teacher built " + BUILT + PULSE + "his monostable?",
       monostable()},
      {"Priya built " + BUILT + PULSE + "my circuit?", "Priya built " + BUILT + PULSE + "their circuit?", monostable()},
      // ... where it may: a pronoun of the other sex, or one of many, points at someone else, and so
      // does one where two are named, the one greeted among them.
      {"My sister built " + BUILT + PULSE + "his circuit?", "My sister built " + BUILT + PULSE + "her circuit?",
       monostable()},
      {"Mr. Patel built " + BUILT + PULSE + "her circuit?", "Mrs. Patel built " + BUILT + PULSE + "her circuit?",
       monostable()},
      {"The students built " + BUILT + PULSE + "his circuit?", "The students built " + BUILT + PULSE + "their circuit?",
       monostable()},
      {"Dear Mary,\nJohn built " + BUILT + PULSE + "her circuit?", "Dear Mary,\nJohn built " + BUILT + PULSE + "the circuit?",
       monostable()},
      // Two named together are two, one with the asker is of the asker's side.
      {"My teacher and my tutor built " + BUILT + PULSE + "his circuit?",
       "My teacher and I built " + BUILT + PULSE + "our circuit?", monostable()},
      // One who hooked up, needs or wants a circuit owns it, wherever the clause stands.
      {"My teacher hooked up " + BUILT + PULSE + "my circuit?", "I hooked up " + BUILT + PULSE + "my circuit?",
       monostable()},
      {"I want " + BUILT + PULSE + "your circuit?", "I want " + BUILT + " What is the pulse width?", monostable()},
      {"A 555 monostable with R = 10 kΩ and C = 10 µF, hooked up by my teacher: what is the pulse width of my circuit?",
       "I built " + BUILT + PULSE + "my circuit? My teacher needs it by Friday.", monostable()},
      {"If you built " + BUILT + PULSE + "mine?",
       "I built " + BUILT + PULSE + "my circuit?\nSincerely yours,\nHans", monostable()},
      {"The circuit my teacher built is " + BUILT + PULSE + "my circuit?",
       "The circuit my teacher built is " + BUILT + PULSE + "his circuit?", monostable()},
      {"My supervisor built " + BUILT + PULSE + "our circuit?", "My supervisor built " + BUILT + PULSE + "their circuit?",
       monostable()},
      {"The students built " + BUILT + PULSE + "my circuit?", "The students built " + BUILT + PULSE + "their circuit?",
       monostable()},
      {"My classmates built " + BUILT + PULSE + "your circuit?",
       "My classmates built " + BUILT + PULSE + "their circuit?", monostable()},
      {"Our TAs built " + BUILT + PULSE + "our circuit?", "We built " + BUILT + PULSE + "our circuit?", monostable()},
      {"The technicians used " + BUILT + PULSE + "my circuit?", "The technicians used " + BUILT + PULSE + "the circuit?",
       monostable()},
      {"My teacher and Priya built " + BUILT + PULSE + "his circuit?", "Priya built " + BUILT + PULSE + "the circuit?",
       monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
  const Model& model = electronics_engineering_model();
  EXPECT_NE(text_of(ask(model, "My teacher built " + BUILT + PULSE + "my circuit?"), "message")
                .find("two circuits: my teacher's and mine"),
            std::string::npos);
  EXPECT_NE(text_of(ask(model, "Run 1: " + ASTABLE_VALUES + "\nRun 2: what is the frequency?"), "message")
                .find("two circuits: Run 1 and Run 2"),
            std::string::npos);
}

// A pronoun points back past no other person who stands in its own sentence: "their circuit" of
// the students is theirs, not the tutor's who built the one given. One who is no other (the one
// named again, "he", the asker who says what they are) leaves it pointing back.
TEST(AskShapeOwners, APronounPointsPastNoOtherPersonInItsSentence) {
  const std::string teacher = "My teacher built " + BUILT;
  const Twin rows[] = {
      {"My tutor built " + BUILT + " What pulse width do the students get on their circuit?",
       "My tutor built " + BUILT + PULSE + "their circuit?", monostable()},
      {teacher + " What pulse width does the student get on his circuit?",
       teacher + " What pulse width does my teacher get on his circuit?", monostable()},
      {teacher + " What pulse width does the professor get on her circuit?",
       teacher + " What pulse width does she get on her circuit?", monostable()},
      {teacher + " What pulse width does the engineer get on his circuit?",
       teacher + " I'm a student: what is the pulse width of his circuit?", monostable()},
      {teacher + " What pulse width does Priya get on her circuit?", teacher + PULSE + "her circuit?", monostable()},
      {teacher + " What pulse width does she get on his circuit?",
       teacher + " What pulse width does he get on his circuit?", monostable()},
      // ... nor past those said together or by none of their names, nor past one in the sentence
      // that names the person.
      {"Mrs Brennan built " + BUILT + " What pulse width does everyone get on their circuit?",
       "Mrs Brennan built " + BUILT + PULSE + "her circuit?", monostable()},
      {"Mr Okafor built " + BUILT + " What pulse width does the class get on their circuits?",
       "Mr Okafor built " + BUILT + " What pulse width does he get on his circuit?", monostable()},
      {"My mum built a 555 monostable with R = 10 kΩ and C = 10 µF for my teacher." + PULSE + "her circuit?",
       "My mum built a 555 monostable with R = 10 kΩ and C = 10 µF for me." + PULSE + "her circuit?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
  EXPECT_NE(text_of(ask(electronics_engineering_model(), rows[0].changed), "message")
                .find("two circuits: my tutor's and theirs"),
            std::string::npos);
}

// One who owns a circuit by their possessive ("My teacher's 555 monostable"), and a surname after a
// title ("Mrs Brennan"), is the person a pronoun points back to, where its sex allows; the asker's
// circuit is still another, and so is what a possessive stands before that is no circuit.
TEST(AskShapeOwners, APossessiveOwnerOrATitledSurnameIsOneAPronounPointsTo) {
  const std::string has = " 555 monostable has R = 10 kΩ and C = 10 µF.";
  const Twin rows[] = {
      {"My teacher's" + has + PULSE + "my circuit?", "My teacher's" + has + PULSE + "his circuit?", monostable()},
      {"My dad's" + has + PULSE + "her circuit?", "My dad's" + has + PULSE + "his circuit?", monostable()},
      {"My teacher's notes have " + BUILT + PULSE + "his circuit?",
       "My teacher's circuit is " + BUILT + PULSE + "his 555 monostable?", monostable()},
      {"My teacher's" + has + " What pulse width does the student get on his circuit?",
       "My teacher's" + has + " What is the pulse width?", monostable()},
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? And for my teacher's circuit?",
       "My teacher's circuit: 555 monostable, R = 10 kΩ, C = 10 µF. What is the pulse width?", monostable()},
      {"Mr Okafor built " + BUILT + PULSE + "her circuit?", "Mrs Brennan built " + BUILT + PULSE + "her circuit?",
       monostable()},
      {"Dr Lee built " + BUILT + PULSE + "my circuit?", "Mr Okafor built " + BUILT + PULSE + "his circuit?",
       monostable()},
      {"Ms Shah built " + BUILT + " What pulse width does the student get on her circuit?",
       "Ms Shah built " + BUILT + " What pulse width does she get on her circuit?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// An instrument used to measure is no circuit, whoever's it is; the one asked to measure answers and
// owns nothing.
TEST(AskShapeOwners, AnInstrumentOrOneAskedToMeasureOwnsNoCircuit) {
  const Twin rows[] = {
      {"I have " + BUILT + " What pulse width did you measure on your board?",
       "I have " + BUILT + " What pulse width would you measure with your scope?", monostable()},
      {"I built " + BUILT + " What pulse width does your circuit give?",
       "I built " + BUILT + " What pulse width should I see on my Rigol scope?", monostable()},
      {"We built " + BUILT + " What pulse width does their prototype give?",
       "We built " + BUILT + " What pulse width do we see on our bench multimeter?", monostable()},
      // An instrument may be the circuit itself; one who is asked whether they own one owns it.
      {"His function generator is a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What frequency does my "
       "function generator give?",
       "I built a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. What frequency should I see on my scope?",
       astable()},
      {"Does he use a 555 monostable with R = 10 kΩ and C = 10 µF? What pulse width does my circuit give?",
       "I have " + BUILT + " What pulse width would you measure?", monostable()},
      {"I have " + BUILT + " What pulse width do you measure?", "I have " + BUILT + " What pulse width should we measure?",
       monostable()},
      // One supposed owns the circuit the supposition states; "mine" sets a circuit against it.
      {"If you built a 555 monostable with R = 10 kΩ and C = 10 µF, what pulse width would mine give?",
       "If you built a 555 monostable with R = 10 kΩ and C = 10 µF, what pulse width would it give?", monostable()},
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?\nEDIT: also for mine",
       "555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?\nEDIT: formatting", monostable()},
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?\nEDIT: yours",
       "555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?\nSincerely yours,\nJohn", monostable()},
      // A circuit said to be on, from or used by an instrument, with its values, is its owner's.
      {"The 555 monostable on your oscilloscope has R = 10 kΩ and C = 10 µF. What is the pulse width of my monostable?",
       "The 555 monostable on your oscilloscope has R = 10 kΩ and C = 10 µF. What is the pulse width of your monostable?",
       monostable()},
      {"The 555 astable from your bench supply has RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What frequency does my 555 "
       "astable give?",
       "I built a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What frequency would you see on your bench scope?",
       astable()},
      {"The 555 astable used by your multimeter has RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What frequency does my 555 "
       "astable give?",
       "The 555 astable used by your multimeter has RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What frequency does it give?",
       astable()},
      {"The 555 astable from his multimeter has RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What frequency does my 555 astable "
       "give?",
       "The 555 astable from his multimeter has RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What frequency does his 555 astable "
       "give?",
       astable()},
      // A supply that runs a circuit someone owns drives it and owns nothing, in a clause or a sentence
      // of its own.
      {"My friend built a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF, and it runs on my bench supply. What "
       "frequency does my astable give?",
       "My friend built a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF, and it runs on my bench supply. What "
       "frequency does it give?",
       astable()},
      {"The 555 astable that runs on your bench supply has RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. What frequency does my 555 "
       "astable give?",
       "I built a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. It runs on your bench supply. What frequency "
       "does my 555 astable give?",
       astable()},
      {"The 555 astable on my battery has RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. What frequency does your astable give?",
       "You built a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. It is on my battery. What frequency does your "
       "astable give?",
       astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// "his" and "her" point back past what could not be the one they mean: many together, a day, a
// month as a date, an input's symbol, the person named again in an aside, the asker in a role; a
// second single person, a name and the same words saying another still stand between.
TEST(AskShapeOwners, APronounPointsPastWhatCannotBeTheOneItMeans) {
  const std::string for_whom = "My teacher built a 555 monostable with R = 10 kΩ and C = 10 µF for ";
  const std::string tutor = "My tutor built " + BUILT;
  const std::string lecturer = "Our lecturer built " + BUILT + " What pulse width does his circuit give ";
  const std::string resistance = " What is the largest sink-to-ambient resistance of his heat sink";
  const std::string his_heat_sink =
      "My teacher built a heat sink: P = 20 W, Ta = 40 degC, Tj_max = 150 degC, theta_jc = 1 K/W, theta_cs = 0.5 K/W." +
      resistance;
  // (The symbol in capitals, which the input is named by; the symbol with no "=" after it.)
  const std::string named_in_capitals =
      "My teacher built a heat sink: P = 20 W, TA = 40 degC, Tj_max = 150 degC, theta_jc = 1 K/W, theta_cs = 0.5 K/W." +
      resistance;
  const std::string symbol_alone =
      "My teacher built a heat sink with P = 20 W, Tj_max = 150 degC, theta_jc = 1 K/W and theta_cs = 0.5 K/W at an "
      "ambient Ta of 40 degC." + resistance;
  const std::string wonder = " wonder what the pulse width of his circuit is?";
  const Twin rows[] = {
      {for_whom + "the student." + PULSE + "his circuit?", for_whom + "the students." + PULSE + "his circuit?",
       monostable()},
      {lecturer + "for the student?", lecturer + "for the class?", monostable()},
      {lecturer + "for the student?", lecturer + "for the students?", monostable()},
      {tutor + " What pulse width does Monica get on her circuit?", tutor + " What pulse width does her circuit give on Monday?",
       monostable()},
      {tutor + " What pulse width does April get on her circuit?", tutor + " What pulse width does her circuit give in April?",
       monostable()},
      {his_heat_sink + " for the TA?", his_heat_sink + "?", heat_sink()},
      {named_in_capitals + " for the TA?", named_in_capitals + "?", heat_sink()},
      {symbol_alone + " for the TA?", symbol_alone + "?", heat_sink()},
      {"My teacher and a professor built " + BUILT + PULSE + "his circuit?",
       "My teacher, a professor, built " + BUILT + PULSE + "his circuit?", monostable()},
      {"My teacher, who helped an engineer, built " + BUILT + PULSE + "his circuit?",
       "My teacher, who is an engineer, built " + BUILT + PULSE + "his circuit?", monostable()},
      // The aside names them again only where it says no more than what they are, and ends the list.
      {"My tutor, a student of the professor, built " + BUILT + PULSE + "his circuit?",
       "My tutor, an engineer, built " + BUILT + PULSE + "her circuit?", monostable()},
      {"Built by my teacher, a professor, and the class: " + BUILT + PULSE + "his circuit?",
       "Built by my teacher, a professor, for the class: " + BUILT + PULSE + "his circuit?", monostable()},
      {"A 555 monostable with R = 10 kΩ and C = 10 µF was built by my teacher, a professor, and the class." + PULSE +
           "his circuit?",
       "A 555 monostable with R = 10 kΩ and C = 10 µF was built by my teacher, a professor, for the class." + PULSE +
           "his circuit?",
       monostable()},
      {"My teacher built " + BUILT + " As a student, he wonders what the pulse width of his circuit is?",
       "My teacher built " + BUILT + " As a student, I" + wonder, monostable()},
      {"Miss Okafor built " + BUILT + PULSE + "his circuit?", "Miss Okafor built " + BUILT + PULSE + "her circuit?",
       monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Over pools of the test's own, beside every owner "his" or "her" may point back to: what could
// not be the one it means leaves the circuit its owner's, and a second single person, by what they
// are or by name, leaves it unsolved.
TEST(AskShapeOwners, APronounBesideNoOneItCouldMeanPointsBackAndBesideAnotherDoesNot) {
  const std::pair<std::string_view, std::string_view> owners[] = {
      {"My teacher", "his"}, {"My teacher", "her"},   {"Our lecturer", "his"}, {"My dad", "his"},
      {"My mum", "her"},     {"Mr Okafor", "his"},    {"Miss Okafor", "her"},  {"My supervisor", "her"},
  };
  const std::string_view no_one[] = {"on Monday",    "on Tuesday morning", "in March",     "in April",
                                     "this evening", "for the students",   "for the class", "for everyone",
                                     "for our students", ", everyone",     ", class",      "for you guys",
                                     "tomorrow",     "on Friday, everyone"};
  // (Each a person the rest of the question reads, so that the pronoun alone turns the answer.)
  const std::string_view someone[] = {"for the student",   "for a student",   "for my student",  "for the professor",
                                      "for a professor",   "for my professor", "for the engineer", "for an engineer",
                                      "for our engineer",  "for someone"};
  const Model& model = electronics_engineering_model();
  for (const auto& [owner, pronoun] : owners) {
    const std::string asked = std::string(owner) + " built " + BUILT + " What pulse width does " + std::string(pronoun) + " circuit give";
    for (std::string_view x : no_one)
      expect_solved_rightly(model, monostable(), asked + (x.starts_with(',') ? "" : " ") + std::string(x) + "?");
    for (std::string_view x : someone) {
      const std::string text = asked + " " + std::string(x) + "?";
      EXPECT_NE(text_of(ask(model, text), "outcome"), "SOLVED") << text;
    }
  }
}

// Over pools of the test's own: a circuit someone owns may run on anyone's source, in a clause
// after its values or a sentence of its own, and stays its owner's; asked of as another's, it is
// not answered.
TEST(AskShapeOwners, ASourceThatRunsAnOwnedCircuitOwnsNothing) {
  const std::pair<std::string_view, std::string_view> owners[] = {
      {"My friend built", "my"}, {"My tutor has", "my"}, {"I built", "your"}, {"We built", "his"}, {"My dad uses", "our"}};
  const std::string_view runs[] = {", and it runs on {p} {s}.", ". It runs on {p} {s}.", ". It is on {p} {s}.",
                                   ", which runs on {p} {s}.", ", and it's on {p} {s}."};
  const std::string_view whose[] = {"my", "your", "our", "his", "her", "their", "my dad's", "the teacher's", "our lecturer's"};
  const std::string_view sources[] = {"bench supply", "battery", "lab PSU", "function generator", "power supply"};
  const Model& model = electronics_engineering_model();
  size_t i = 0;
  for (const auto& [owner, other] : owners)
    for (std::string_view run : runs)
      for (std::string_view p : whose) {
        std::string on(run);
        on.replace(on.find("{p}"), 3, p);
        on.replace(on.find("{s}"), 3, sources[i++ % std::size(sources)]);
        const std::string values =
            std::string(owner) + " a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF" + on + " What frequency does ";
        expect_solved_rightly(model, astable(), values + "it give?");
        const std::string another = values + std::string(other) + " astable give?";
        EXPECT_NE(text_of(ask(model, another), "outcome"), "SOLVED") << another;
      }
}

// An owner and its verb reach their circuit across an aside set off by commas, and across the
// commas of the capability's own name: one supposed owns it still, and so does one named.
TEST(AskShapeOwners, AnOwnerReachesItsCircuitAcrossAnAside) {
  const std::string astable_values = "a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF, what frequency would ";
  const std::string path_values =
      " with P = 20 W, Ta = 40 degC, theta_jc = 1 K/W, theta_cs = 0.5 K/W, theta_sa = 2 K/W, what would ";
  const std::string junction = " give for the junction temperature?";
  const std::string path = "Suppose you assembled a heat-sink thermal path: junction, case and sink temperatures";
  const std::string mono =
      "built a 555 monostable with R = 10 kΩ and C = 10 µF, what pulse width would my circuit give?";
  const Twin rows[] = {
      {"Suppose you built, for the lab, " + astable_values + "my circuit give?",
       "Suppose you built, for the lab, " + astable_values + "it give?", astable()},
      {"Suppose you, for the lab, " + mono, "Suppose I, for the lab, " + mono, monostable()},
      {"Suppose you assembled, on a breadboard, a heat-sink thermal path" + path_values + "my circuit" + junction,
       "Suppose you assembled, on a breadboard, a heat-sink thermal path" + path_values + "it" + junction, heat_path()},
      {path + path_values + "my circuit" + junction, path + path_values + "it" + junction, heat_path()},
      {"My teacher, for the lab, built " + BUILT + PULSE + "my circuit?",
       "My teacher, for the lab, built " + BUILT + PULSE + "the circuit?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// A date heading what follows is a day's label, as a day word is: two of them are two circuits,
// one of them labels the one. So is a kind of label after a word that tells it from others.
TEST(AskShapeLabels, TwoDatedHeadingsOrNamedRunsAreTwoCircuits) {
  const Twin rows[] = {
      {"Tuesday 3 March: " + ASTABLE_VALUES + "\nWednesday 4 March: what is the frequency?",
       "Tuesday 3 March: " + ASTABLE_VALUES + " What is the frequency?", astable()},
      {"Mon 3 Mar: " + ASTABLE_VALUES + "\nTue 4 Mar: what is the frequency?",
       "Mon 3 Mar: " + ASTABLE_VALUES + "\nWhat is the frequency?", astable()},
      {"12/03/2026: " + ASTABLE_VALUES + "\n13/03/2026: what is the frequency?",
       "12/03/2026: " + ASTABLE_VALUES + " What is the frequency?", astable()},
      {"3 March 2026, 14:20: " + ASTABLE_VALUES + "\nMonday: what is the frequency?",
       "3 March 2026, 14:20: " + ASTABLE_VALUES + "\n14:35: what is the frequency?", astable()},
      {"Morning run: " + ASTABLE_VALUES + "\nEvening run: what is the frequency?",
       "Morning run: " + ASTABLE_VALUES + " What is the frequency?", astable()},
      {"Cold trial: 555 monostable: R = 10 kΩ, C = 10 µF.\nHot trial: what is the pulse width?",
       "Trial 4 – 555 monostable with R = 10 kΩ and C = 10 µF. What pulse width should this trial give?",
       monostable()},
      // A date alone on its line heads what follows, and the day the asked sentence names is asked of.
      {"12.03.2026\n555 monostable: R = 10 kΩ, C = 10 µF.\n13.03.2026\nWhat is the pulse width?",
       "12.03.2026\n555 monostable: R = 10 kΩ, C = 10 µF.\nWhat is the pulse width?", monostable()},
      {"**Monday**\n555 monostable: R = 10 kΩ, C = 10 µF.\n**Tuesday**\nWhat is the pulse width?",
       "**Monday**\n555 monostable: R = 10 kΩ, C = 10 µF.\nWhat is the pulse width?", monostable()},
      {"Monday: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width on Tuesday?",
       "Monday: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width on Monday?", monostable()},
      {"Session 1: 555 monostable: R = 10 kΩ, C = 10 µF.\nSession 2: what is the pulse width?",
       "Session 1: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?", monostable()},
      // A label asked of again is another circuit, unless the values are its own, wherever it stands
      // in the sentence that asks again.
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? And for board B?",
       "Board B: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? And for board B?", monostable()},
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? And what would it be for board B?",
       "Board B: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? And for board B?", monostable()},
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? What is it for board B?",
       "Board B: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? What is it for board B?", monostable()},
      {"A 555 monostable with R = 10 kΩ and C = 10 µF: what is the pulse width? What would run 2 give?",
       "Run 2: a 555 monostable with R = 10 kΩ and C = 10 µF: what is the pulse width? What would run 2 give?",
       monostable()},
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? Also for board B, please.",
       "Board B: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? Also for board B, please.",
       monostable()},
      // A board built after the values is another circuit; "That was run 2" names the one given.
      {"09:42 set up a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF\n10:15 set up board B\n10:20 what "
       "frequency should board B give?",
       ASTABLE_VALUES + " That was board B. What frequency should board B give?", astable()},
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width, and what would it be in run 2?",
       "Run 2: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width, and what would it be in run 2?",
       monostable()},
      // Before the values, a label is theirs, "also" or not.
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? Also on board B?",
       "Also on board B: 555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?", monostable()},
      {"We built " + BUILT + " What is the pulse width? We also built board B.",
       "We also built board B: " + BUILT + " What is the pulse width?", monostable()},
      {"555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width? I also need help with board B.",
       "I also need help with board B: " + BUILT + " What is the pulse width?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Over pools of the test's own: before every number a label is the values', whatever opens it; a
// label asked of after them is another circuit's.
TEST(AskShapeLabels, ALabelBeforeTheValuesIsTheirsAndOneAskedOfAfterThemIsAnother) {
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF.";
  const std::string_view labels[] = {"board B", "run 2", "bench 7", "board 3", "prototype B"};
  const std::string before[] = {"Also on {l}: " + mono, "And also on {l}: " + mono, "We also built {l}: " + BUILT,
                                "I also need help with {l}: " + BUILT, "Also for {l}: " + mono, "Also, {l}: " + mono};
  const std::string_view after[] = {" Also on {l}?", " And for {l}?", " {L}?", " Could you do {l} as well?",
                                    " Also for {l}, please.", " I also need help with {l}."};
  const Model& model = electronics_engineering_model();
  for (std::string_view label : labels) {
    auto with = [&](std::string text) {
      for (size_t at; (at = text.find("{l}")) != std::string::npos;) text.replace(at, 3, label);
      if (const size_t at = text.find("{L}"); at != std::string::npos)
        text.replace(at, 3, std::string(1, static_cast<char>(label[0] - 'a' + 'A')) + std::string(label.substr(1)));
      return text;
    };
    for (const std::string& b : before) expect_solved_rightly(model, monostable(), with(b + " What is the pulse width?"));
    for (std::string_view a : after) {
      const std::string text = with(mono + " What is the pulse width?" + std::string(a));
      EXPECT_NE(text_of(ask(model, text), "outcome"), "SOLVED") << text;
    }
  }
}

// Over pools of the test's own: a problem's label numbers its values, and another of its kind asked
// of after them, in the asked sentence, a later request, a heading over the asked line or after
// a sentence that names it as given, is another circuit; the same one asked of again is theirs.
TEST(AskShapeLabels, AProblemsLabelNumbersItsValuesAndAnotherAskedOfIsAnotherCircuit) {
  struct Problem {
    std::string_view values, same, other;
    bool marked = false;  // read as the values' label only where a mark follows it ("Q3:", "Sheet 2.")
  };
  const Problem problems[] = {
      {"Question 3", "question 3", "question 4"}, {"Q3", "Q3", "Q4", true},
      {"Problem 5", "problem 5", "problem 6"},    {"Exercise 1", "exercise 1", "exercise 2"},
      {"Homework 2", "homework 2", "homework 3"}, {"Item 2", "item 2", "item 3"},
      {"Worksheet 2", "worksheet 2", "worksheet 3"}, {"Ex. 2", "exercise 2", "Ex. 3"},
      {"Prob. 4", "problem 4", "Prob. 5"},        {"HW3", "homework 3", "HW4", true},
      {"Q.7", "question 7", "Q.8", true},         {"Example 3.2", "example 3.2", "example 3.3"},
      {"Quiz 1", "quiz 1", "quiz 2"},             {"Tutorial 7", "tutorial 7", "tutorial 8"},
      {"Sheet 2", "sheet 2", "sheet 3", true},          {"Exam 1", "exam 1", "exam 2"},
      {"Lecture 4", "lecture 4", "lecture 5"},    {"Assignment 3", "assignment 3", "assignment 4"},
      {"Problem No. 5", "problem #5", "problem number 6"},
  };
  // {v}: the values' label; {a}: the one asked of, {A} with a capital.
  const std::string_view places[] = {
      "{v}: {values} What is the frequency for {a}?",
      "{v}: {values} What frequency does {a} give?",
      "{v}: {values} What is the frequency? And for {a}?",
      "{v}: {values} What is the frequency? Also for {a}, please.",
      "{v}\n{values}\n{A}\nWhat is the frequency?",
      "{v}. {values}\n{A}. Find the frequency.",
      "{v} is a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. I was also given {a}. What frequency does {a} give?",
      "{v}: {values} We were given {a} in class. What is the frequency?",
      "{v}: {values} For {a}, find the frequency.",
      "{v}\n{values}\nHere is {a}.\nWhat is the frequency?",
      "{v}: {values} I also got {a}. What is the frequency?",
  };
  const Model& model = electronics_engineering_model();
  for (const Problem& p : problems)
    for (std::string_view place : places) {
      if (p.marked && (place.starts_with("{v}\n") || place.starts_with("{v} is"))) continue;
      auto with = [&](std::string_view asked) {
        std::string text(place);
        const std::pair<std::string_view, std::string> holes[] = {
            {"{values}", ASTABLE_VALUES}, {"{v}", std::string(p.values)}, {"{a}", std::string(asked)},
            {"{A}", static_cast<char>(std::toupper(static_cast<unsigned char>(asked[0]))) + std::string(asked.substr(1))}};
        for (const auto& [hole, filling] : holes)
          for (size_t at; (at = text.find(hole)) != std::string::npos;) text.replace(at, hole.size(), filling);
        return text;
      };
      expect_solved_rightly(model, astable(), with(p.same));
      const std::string another = with(p.other);
      EXPECT_NE(text_of(ask(model, another), "outcome"), "SOLVED") << another;
    }
}

// A problem's label stands beside labels of other kinds, its own parts and steps, a mention of
// another that asks nothing of it, and a part's designator, all of which share its values.
TEST(AskShapeLabels, AProblemsPartsOtherKindsOfLabelAndAMentionShareItsValues) {
  const Twin rows[] = {
      {"Homework 3 question 2: " + ASTABLE_VALUES + " What is the frequency for homework 4?",
       "Homework 3 question 2: " + ASTABLE_VALUES + " What is the frequency for homework 3?", astable()},
      {"Question 3 of worksheet 2: " + ASTABLE_VALUES + " What is the frequency for question 4?",
       "Question 3 of worksheet 2: " + ASTABLE_VALUES + " What is the frequency?", astable()},
      {"Chapter 4, exercise 9: " + ASTABLE_VALUES + " What is the frequency in exercise 10?",
       "Chapter 4, exercise 9: " + ASTABLE_VALUES + " What is the frequency?", astable()},
      {"Question 3 (b): " + ASTABLE_VALUES + " What is the frequency in question 4 (b)?",
       "Question 3 (b): " + ASTABLE_VALUES + " What is the frequency?", astable()},
      {"Question 3\n(a) " + ASTABLE_VALUES + "\nQuestion 4\n(b) What is the frequency?",
       "Question 3\n(a) " + ASTABLE_VALUES + "\n(b) What is the frequency?", astable()},
      {"Q4. " + ASTABLE_VALUES + "\nQ5 (b) What is the frequency?", "Q4. " + ASTABLE_VALUES + "\nQ4 (b) What is the frequency?",
       astable()},
      {"Question 3 of 10: " + ASTABLE_VALUES + " What is the frequency for question 4?",
       "Question 3 of 10: " + ASTABLE_VALUES + " What is the frequency for question 3?", astable()},
      {"Question 1, task 1: " + ASTABLE_VALUES + " Question 2, task 2: What is the frequency?",
       "Question 1, task 1: " + ASTABLE_VALUES + " Task 2: What is the frequency?", astable()},
      {"Question 4: " + ASTABLE_VALUES + " What is the frequency in question 3?",
       "Question 4: " + ASTABLE_VALUES + " (see question 3 for the circuit). What is the frequency?", astable()},
      {"Q4. " + ASTABLE_VALUES + " What is the frequency in Q1?", "Q4. " + ASTABLE_VALUES + " What is the frequency? Q1 is a BC337.",
       astable()},
      {"For question 4, what is the frequency? Question 3: " + ASTABLE_VALUES,
       "For question 3, what is the frequency? Question 3: " + ASTABLE_VALUES, astable()},
      {"What is the frequency for question 4?\nQuestion 3:\n" + ASTABLE_VALUES,
       "Question 3: What is the frequency of the 555 astable? (See question 2 for the diagram.) RA = 1 kΩ, RB = 10 kΩ, "
       "C = 100 nF.",
       astable()},
      {"Quiz 2. " + ASTABLE_VALUES + " Quiz 3. What is the frequency?",
       "Quiz 2. " + ASTABLE_VALUES + " Quiz 3 is done. What is the frequency?", astable()},
      {"Question 12: " + ASTABLE_VALUES + " What is the frequency in Q2?",
       "Question 12: " + ASTABLE_VALUES + " What is the frequency with Q2 = BC547?", astable()},
      {"Question 7: " + ASTABLE_VALUES + " What is the frequency in Q3?",
       "Question 7: " + ASTABLE_VALUES + " What is the frequency at Q3?", astable()},
      {"Q3 " + ASTABLE_VALUES + " What's the frequency for Q4?", "Q3 " + ASTABLE_VALUES + " What's the frequency for Q3?",
       astable()},
      // The symbol Q before its value is no question's label.
      {"Q4: Equal-component Sallen-Key design: fc = 330 Hz, Q = 0.7071, C = 10 nF. What is the resistor value in Q5?",
       "Q4: Equal-component Sallen-Key design: fc = 330 Hz, C = 10 nF. What is the resistor value for Q 0.7071?",
       sallen_key()},
      {"Question 3: Equal-component Sallen-Key design: fc = 330 Hz, C = 10 nF, Q = 0.7071. Question 4: what is the "
       "resistor value?",
       "Equal-component Sallen-Key design: fc = 330 Hz, C = 10 nF, Q 0.7071. Question 4: what is the resistor value?",
       sallen_key()},
      {"Q 2:\n" + ASTABLE_VALUES + " What is the frequency in question 12?",
       "Q 2:\n" + ASTABLE_VALUES + " What is the frequency in question 2?", astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Every label of a problem on a sheet does one thing there: the values stand under it, the request
// is about it, it names the problem whose circuit another takes, or it is named for a method, a
// figure or what was done. Each row's plain twin turns on that role.
TEST(AskShapeLabels, EachProblemLabelHoldsTheValuesIsAskedOfIsTakenOrIsMentioned) {
  const std::string a = ASTABLE_VALUES;
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF.";
  const std::string inverting = "Inverting amplifier: Rf = 100 kΩ, Rin = 10 kΩ, Vin = 0.5 V.";
  const std::string bias = "BJT fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V.";
  const std::string sink = "P = 20 W, Ta = 40 degC, theta_jc = 1 K/W, theta_cs = 0.5 K/W, theta_sa = 2 K/W.";
  const std::string pair = "Differential pair: I_tail = 1 mA, RC = 10 kΩ, REE = 100 kΩ, VT = 25 mV, beta = 100.";
  const Twin rows[] = {
      // Asked of, in words that ask with "?" or without.
      {"Question 5: " + a + " Tell me the frequency for question 6.", "Question 5: " + a + " Tell me the frequency for question 5.",
       astable()},
      {"Question 5: " + a + " I need the frequency for question 6.", "Question 5: " + a + " I need the frequency for question 5.",
       astable()},
      {"Question 5: " + a + " whats the frequency for Q6", "Question 5: " + a + " whats the frequency for Q5", astable()},
      {"Exercise 3: " + a + " Please solve exercise 4. What is the frequency?",
       "Exercise 3: " + a + " Please solve exercise 3. What is the frequency?", astable()},
      {"Question 5: " + a + " Can you help with question 6? I need the frequency.",
       "Question 5: " + a + " Can you help with question 5? I need the frequency.", astable()},
      {"Q5: " + a + " I'm stuck on question 6. What is the frequency?", "Q5: " + a + " I'm stuck on question 5. What is the frequency?",
       astable()},
      {"Homework 3: " + a + " What is the frequency? This is for homework 4.",
       "Homework 3: " + a + " What is the frequency? This is for homework 3.", astable()},
      {"Exercise 3: " + a + " What is the frequency? Exercise 4 as well.",
       "Exercise 3: " + a + " What is the frequency? Exercise 3 as well.", astable()},
      {"Exercise 3: " + a + " What is the frequency? And exercise 4.", "Exercise 3: " + a + " What is the frequency? And exercise 3.",
       astable()},
      {"Q4: " + a + " Answer Q5.", "Q4: " + a + " Answer Q4.", astable()},
      // ... or standing alone after them, or numbered with "#" or as one of another kind.
      {"Problem 7: " + a + " What is the frequency? Problem 8.", "Problem 7: " + a + " What is the frequency? (problem 7)", astable()},
      {"Problem 7: " + a + " What is the frequency in Q8?", "Problem 7: " + a + " What is the frequency in problem 7?", astable()},
      {"Assignment 2, #5: " + a + " What is the frequency in #6?", "Assignment 2, #5: " + a + " What is the frequency in #5?",
       astable()},
      // Before the values, the problem said to be in hand is asked of; one counted among the
      // asker's own is the one in hand.
      {"This is for question 9. Question 8: " + a + " What is the frequency?",
       "Kindly solve this question, it is question 5 of 10 in our assignment. Q7. " + a + " What is the frequency?", astable()},
      // Holding values: two problems' values are two circuits; a problem of a set shares the set's.
      {"Problem 1 uses R = 10 kΩ; problem 2 uses C = 10 µF. What is the pulse width of the 555 monostable?",
       "Problem 1 uses R = 10 kΩ and C = 10 µF. What is the pulse width of the 555 monostable?", monostable()},
      {"Example 4: " + a + " Homework 4: what is the frequency?", "Homework 4: " + a + " Question 1: what is the frequency?",
       astable()},
      {"Example:\n" + a + "\nQuestion 2: what is the frequency?", "Example:\n" + a + "\nWhat is the frequency?", astable()},
      // Taking another's circuit, beside the same words with a value changed.
      {"Question 4: " + a + "\nQuestion 5: With the values from question 4 but RB doubled, find the frequency.",
       "Question 4: " + a + "\nQuestion 5: With the values from question 4, find the frequency.", astable()},
      {"Exercise 7: " + mono + "\nExercise 8: Using the circuit of exercise 7 with C halved, find the pulse width.",
       "Exercise 7: " + mono + "\nExercise 8: Using the circuit of exercise 7, find the pulse width.", monostable()},
      {"Question 4: " + a + "\nQuestion 5: Take the circuit of question 4. What is the frequency with RA doubled?",
       "Question 4: " + a + "\nQuestion 5: Take the circuit of question 4. What is the frequency?", astable()},
      {"Question 2: " + a + "\nQuestion 3 (continued from question 2): with C doubled, what is the frequency?",
       "Question 2: " + a + "\nQuestion 3 (continued from question 2): what is the frequency?", astable()},
      {"Exercise 7: " + mono + "\nExercise 8: For the circuit of exercise 7, find the pulse width with R doubled.",
       "Exercise 7: " + mono + "\nExercise 8: For the circuit in exercise 7, find the pulse width.", monostable()},
      // ... where no values of the taker's own come first ("the circuit in question 5" is asked of).
      {"Question 4: " + a + " Find the frequency for the circuit in question 5.",
       "Question 5: This uses the circuit from question 4. " + a + " What is the frequency?", astable()},
      // Mentioned, beside an ask of the same label.
      {"Question 5: " + a + " For question 6, find the frequency.", "Question 5: " + a + " Using the method of question 6, find the frequency.",
       astable()},
      {"Exercise 3: " + mono + " For exercise 4, find the pulse width.", "Exercise 3: " + mono + " As in exercise 4, find the pulse width.",
       monostable()},
      {"Question 5: " + a + " What is the frequency given in question 2?",
       "Question 5: " + a + " The figure is given in question 2. What is the frequency?", astable()},
      {"Question 5: " + a + " I also need question 6. What is the frequency?",
       "Question 5: " + a + " I also did question 6. What is the frequency?", astable()},
      {"Tutorial 2: " + a + " What is the frequency in tutorial 3?",
       "Tutorial 2: " + a + " We also did this in tutorial 3. What is the frequency?", astable()},
      {"I also have problem 3: " + mono + " What pulse width does problem 2 give?",
       "Problem 2 is done. I also have problem 3: " + mono + " What pulse width does problem 3 give?", monostable()},
      {"Exercise 2.4: " + a + " What is the frequency from exercise 2.5?",
       "555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF, from the textbook, and from exercise 2.5. What is the frequency?",
       astable()},
      // A letter numbers a problem; a letter after a number is a part of it.
      {"Question A: " + a + " What frequency does question B give?", "Question A: " + a + " What frequency does question A give?",
       astable()},
      {"Problem A: " + mono + " What is the pulse width for problem B?", "Problem A: " + mono + " What is the pulse width for problem A?",
       monostable()},
      {"Q3b: " + a + " What is the frequency for Q4?", "Q3b: " + a + " What is the frequency for Q3?", astable()},
      // "Worked example 4.2" is example 4.2.
      {"Worked example 4.2: " + a + " Find the frequency of worked example 4.3.",
       "Worked example 4.2: " + a + " Find the frequency of worked example 4.2.", astable()},
      // A number is one problem with its own sub-numbers and its zeros; two sub-numbers are two.
      {"Question 5.1: " + a + " What is the frequency for question 5.2?", "Question 5.1: " + a + " What is the frequency for question 5?",
       astable()},
      {"Question 06: " + a + " What is the frequency for question 7?", "Question 06: " + a + " What is the frequency for question 6?",
       astable()},
      {"Problem 2.3: " + a + " What is the frequency for problem 2.4?", "Problem 2.3: " + a + " What is the frequency for problem 2.3?",
       astable()},
      // Q<n> heading a line labels a problem, with a mark or without; beside a part's quantity, a
      // part's noun or number, or the values given for it, it designates a part.
      {"Q5 " + inverting + "\nQ6 What is the output voltage?", "Q5 " + inverting + "\nQ5 What is the output voltage?",
       inverting_amplifier()},
      {"Q3. " + bias + " Find the collector current. What about Q4?", "Q3. " + bias + " Find the collector current of Q1.", fixed_bias()},
      {"Q8. " + bias + " What is the collector current in question 9?",
       "Q5. BJT fixed bias (Q1 = BC548): VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. Find the collector "
       "current in Q1.",
       fixed_bias()},
      {"Question 4: Heat sink: " + sink + " For Q2, what is the junction temperature?",
       "Question 4: Heat sink: " + sink + " Find the junction temperature of Q2.", heat_path()},
      {"Heat sink: For Q2, " + sink + " What is the junction temperature of Q3?",
       "Heat sink: For Q2, " + sink + " What is the junction temperature of Q2?", heat_path()},
      {"Heat sink for Q1: " + sink + " Find the junction temperature of Q2.",
       "Q3) Thermal path of Q2 (a 2N3055): " + sink + " Find the case temperature of Q2.", heat_path()},
      {"Q1 is a 2N2222, fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. Find the collector current of Q3.",
       "Q1 is a 2N2222, fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. Find the collector current of Q1.",
       fixed_bias()},
      {"Values for Q4: " + mono + " Find the pulse width of Q5.", "Values for Q4: " + mono + " Find the pulse width of Q4.", monostable()},
      {"BJT fixed bias (Q1): VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. What is the collector current of Q2?",
       "BJT fixed bias (Q1): VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. What is the collector current of Q1?",
       fixed_bias()},
      {"Q3 (BJT fixed bias): VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V.\nWhat is the collector current of Q4?",
       "Q3 (BJT fixed bias): VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V.\nWhat is the collector current of Q3?",
       fixed_bias()},
      {"Q1. " + pair + "\nQ2. Find the CMRR.", pair + " Find the CMRR of Q1 and Q2.", differential_pair()},
      {"Q1. " + pair + " Find the CMRR of the transistors. And for Q2?", "Q1. " + pair + " Find the CMRR of the pair Q1, Q2.",
       differential_pair()},
      // A follow-up heading whose request names the problem holding the values asks of that one.
      {"Q1: " + a + "\nQ2: What is the frequency of the astable in Q3?", "Q1: " + a + "\nQ2: What is the frequency of the astable in Q1?",
       astable()},
      {"Assignment 2 #4: " + a + "\nAssignment 2 #5: What is the frequency in #6?",
       "Assignment 2 #4: " + a + "\nAssignment 2 #5: What is the frequency in #4?", astable()},
      {"HW3 Q1: " + a + "\nHW3 Q2: For the circuit of Q3, find the frequency.",
       "HW3 Q1: " + a + "\nHW3 Q2: For the circuit of Q1, find the frequency.", astable()},
      {"Q7. " + mono + "\nQ8. What is the pulse width? (The values are from Q6, I need Q8.)",
       "Q7. " + mono + "\nQ8. What is the pulse width of the monostable in Q7?", monostable()},
      {"Q7. " + mono + "\nQ8. What is the pulse width? (The values are from Q6, I need Q8.)",
       "Q7. " + mono + "\nQ8. What is the pulse width? (The values are from Q7, I need Q8.)", monostable()},
      {"Example 6: " + a + " What is the frequency of the 555 astable of Example 5?",
       "Example 6 uses the 555 astable of Example 5 (RA = 1 kΩ, RB = 10 kΩ, C = 100 nF). What is the frequency?", astable()},
      {"Q7. " + mono + " Q7 is done; what is the pulse width in Q8?", "Q7. " + mono + " Q6 is done; what is the pulse width in Q7?",
       monostable()},
      {"Question 4: " + a + " What is the frequency? (Question 5, 2 marks)",
       "Question 4: " + a + " What is the frequency? (Question 4, 2 marks)", astable()},
      {"Question 4: " + a + " What is the frequency?\nExam question 5", "Question 4: " + a + " What is the frequency?\nExam question 4",
       astable()},
      {"Q4: " + a + " What is the frequency? Cheers, Q5", "Q4: " + a + " What is the frequency? Cheers, Q4", astable()},
      {"Q3(b): " + a + " What is the frequency? Thx, Q4(b)", "Q3(b): " + a + " What is the frequency? Thx, Q3(b)", astable()},
      {"Exercise 1: " + mono + "\n=== Exercise 2 ===\nWhat is the pulse width?",
       "Exercise 1: " + mono + "\n=== Exercise 1 ===\nWhat is the pulse width?", monostable()},
      {"Question 3a: " + a + "\nQuestion 4a\nWhat is the frequency?", "Question 3a: " + a + "\nQuestion 3b\nWhat is the duty cycle?",
       astable()},
      // A transistor named beside its circuit's values is a part; another part asked of is another.
      {"Fixed bias (Q1): VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. What is the collector current of Q2?",
       "Fixed bias (Q1): VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. What is the collector current of Q1?",
       fixed_bias()},
      {"Q1a fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. What is the collector current of Q1b?",
       "Q1a fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. What is the collector current of Q1a?",
       fixed_bias()},
      {"Q1 fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. What is the collector current of Q2?",
       "Question 3: Q2 fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V. What is the collector current? "
       "(Question 3)",
       fixed_bias()},
      // Numbered asks after values no label holds are its parts; one asked of again is another.
      {a + " What is the frequency? And for question 3?", a + "\nQ1. Find the frequency.\nQ2. Find the duty cycle.", astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Exam and homework writing that names other problems as it takes their circuit, lists them
// together or points at a figure, answered with the values it gives.
TEST(AskShapeLabels, PlainExamWritingAroundProblemLabelsIsAnswered) {
  const Model& model = electronics_engineering_model();
  const std::string a = ASTABLE_VALUES;
  const std::pair<std::string, const Circuit&> plain[] = {
      {"Question 9 uses the circuit of question 8: " + a + " Find the frequency.", astable()},
      {"Q7 continued from Q6: 555 monostable: R = 10 kΩ, C = 10 µF. Find the pulse width.", monostable()},
      {"Problem 6 builds on problem 5. " + a + " What is the frequency in problem 6?", astable()},
      {"Question 5: With the values from question 4 (" + a + "), find the frequency.", astable()},
      {"Q9 (figure in Q8): " + a + " Find the frequency.", astable()},
      {"For Q5 and Q6: " + a + "\nQ5: What is the duty cycle?", astable()},
      {"Q4. For Q1: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, VBE = 0.7 V (fixed bias). Find the base current of Q1.",
       fixed_bias()},
      {"Question 5: " + a + " We also did this in tutorial 3. What is the frequency?", astable()},
      {"Worked example: Example 12.3: " + a + " Find the frequency.", astable()},
      {"Example 3.2: Example 6.3: " + a + " Find the frequency.", astable()},
      {"Problem 7: " + a + " Use the method of Example 5. What is the frequency?", astable()},
      {"## 555 astable for a given frequency (Q3)\nQ10. " + a + " Find the frequency.", astable()},
  };
  for (const auto& [text, circuit] : plain) expect_solved_rightly(model, circuit, text);
}

// A role before a question word is the asker's, as one before "I" is; one before another person is
// said of them, who may be the one "her" means.
TEST(AskShapeOwners, ARoleBeforeAQuestionWordIsTheAskers) {
  const std::string tutor = "My tutor built a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. ";
  const Twin rows[] = {
      {tutor + "As a student, what frequency should my brother see on her circuit?",
       tutor + "As a student, what frequency should I see on her circuit?", astable()},
      {tutor + "As a student, what frequency should the engineer see on her circuit?",
       tutor + "As an engineer, what frequency should I see on her circuit?", astable()},
      {tutor + "As a student, how does my brother find the frequency of her circuit?",
       tutor + "As a student, how do I find the frequency of her circuit?", astable()},
      {tutor + "As a student, what frequency should you see on her circuit?",
       tutor + "As a student, what frequency does her circuit give?", astable()},
      {tutor + "As a student, my tutor wonders what frequency her circuit gives.",
       tutor + "As a student, I wonder what frequency her circuit gives.", astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// A month right after a day is a person where it does something, whom "her" may mean; one that
// dates is no person.
TEST(AskShapeOwners, AMonthAfterADayThatDoesSomethingIsAPerson) {
  const std::string aunt = "My aunt built a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF. ";
  const std::string asked = " What frequency does her circuit give?";
  const Twin rows[] = {
      {aunt + "On Friday June built her circuit." + asked, aunt + "What frequency did her circuit give on Friday 3 June?",
       astable()},
      {aunt + "In March April wired up her circuit." + asked, aunt + "What frequency did her circuit give in March?",
       astable()},
      {aunt + "On Monday May was testing her circuit." + asked, aunt + "What frequency did her circuit give in May?",
       astable()},
      {aunt + "On Friday June tested her circuit." + asked, aunt + "What frequency did her circuit give on Friday 3 June?",
       astable()},
      {aunt + "On Tuesday June has her circuit." + asked, aunt + "That was on Friday in June." + asked, astable()},
      {aunt + "On Friday June sent her circuit." + asked, aunt + "That was on Friday in June." + asked, astable()},
      {aunt + "On Friday June needs her circuit." + asked, aunt + "That was on Friday in June." + asked, astable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Over the parts of a day: "this" makes one of today, which is one day with today and with itself,
// and another than yesterday's, tomorrow's, a weekday's or another part of today.
TEST(AskShapeLabels, ThisMakesAPartOfADayOneOfToday) {
  const std::string_view parts[] = {"morning", "afternoon", "evening"};
  const Model& model = electronics_engineering_model();
  for (std::string_view part : parts) {
    const std::string p(part);
    auto asked = [&](const std::string& values_day, const std::string& asked_day) {
      return values_day + ": " + ASTABLE_VALUES + "\n" + asked_day + ": what is the frequency?";
    };
    for (const std::string& same : {"This " + p, "this " + p, std::string("Today")})
      expect_solved_rightly(model, astable(), asked("This " + p, same));
    std::vector<std::pair<std::string, std::string>> two = {
        {"Yesterday " + p, "This " + p}, {"This " + p, "Yesterday " + p}, {"This " + p, "Tomorrow " + p},
        {"Monday " + p, "This " + p}};
    for (std::string_view other : parts)
      if (other != part) two.emplace_back("This " + p, "This " + std::string(other));
    for (const auto& [values_day, asked_day] : two) {
      const std::string text = asked(values_day, asked_day);
      EXPECT_NE(text_of(ask(model, text), "outcome"), "SOLVED") << text;
    }
  }
}

// One day written two ways is one label, and so is one day at two times of a log; two days are
// two, whether a heading or a time stamp names them. Where a date may name either day ("12/03/2026",
// which may be 3 December), or a part of it is stated by one only ("3 March" and "Monday"), the
// two may be two.
TEST(AskShapeLabels, OneDayWrittenTwoWaysIsOneLabelAndTwoDaysAreTwo) {
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF.";
  const std::string mail = "Tue 3 Mar 2026\n\nHi, " + mono + " What is the pulse width?\nThanks,\nJohn\n";
  const Twin rows[] = {
      {"Monday 3 March: " + mono + " What pulse width should I see on Tuesday?",
       "Monday 3 March: " + mono + " What pulse width should I see on Monday?", monostable()},
      {mail + "4 March 2026", mail + "3 March 2026", monostable()},
      {"Monday 3 March: " + mono + "\nMonday 10 March: what is the pulse width?",
       "Monday: " + mono + "\nMonday 3 March: what is the pulse width?", monostable()},
      // (Each against each: "Monday" is either of the two Mondays, which are two.)
      {"Monday\n" + mono + "\nMonday 3 March\nMonday 10 March\nWhat is the pulse width?",
       "Monday\n" + mono + "\nMonday 3 March\nWhat is the pulse width?", monostable()},
      // 3 March 2026 is a Tuesday.
      {"3 March 2026: " + mono + "\nMonday: what is the pulse width?",
       "3 March 2026: " + mono + "\nTuesday: what is the pulse width?", monostable()},
      {"3 March: " + mono + "\nMonday: what is the pulse width?",
       "2026-03-03: " + mono + "\nTue 3 Mar 2026: what is the pulse width?", monostable()},
      {"12/03/2026: " + mono + "\n12 March 2026: what is the pulse width?",
       "15/03/2026: " + mono + "\n15 March 2026: what is the pulse width?", monostable()},
      {"Today: " + mono + "\nMonday: what is the pulse width?",
       "Monday morning: " + mono + "\nWhat is the pulse width on Monday?", monostable()},
      // Time stamps name their day as a heading does.
      {"Monday 19:15 - " + mono + "\nTuesday 09:00 - what is the pulse width?",
       "Monday 19:15 - " + mono + "\nMonday 19:40 - what is the pulse width?", monostable()},
      {"[12/03/2026 19:15] " + mono + "\n[13/03/2026 09:00] what is the pulse width?",
       "[12/03/2026 19:15] " + mono + "\n[12/03/2026 19:40] what is the pulse width?", monostable()},
      {"Mon 3 Mar, 14:11 - " + mono + "\nTue 4 Mar, 09:00 - what is the pulse width?",
       "14:11 wired up a " + mono + "\n14:20 what is the pulse width?", monostable()},
      // "this" makes a part of a day one of today.
      {"Yesterday morning: " + ASTABLE_VALUES + "\nThis morning: what is the frequency?",
       "This morning: " + ASTABLE_VALUES + "\nThis morning: what is the frequency?", astable()},
      {"This afternoon: " + ASTABLE_VALUES + "\nThis morning: what is the frequency?",
       "This morning: " + ASTABLE_VALUES + "\nToday: what is the frequency?", astable()},
      {"Yesterday evening: " + mono + "\nThis evening: what is the pulse width?",
       "This evening: " + mono + "\nthis evening: what is the pulse width?", monostable()},
      // A date with dots puts its day first; a weekday its date denies names no day one can tell.
      {"Tuesday 3 March: " + mono + "\nTuesday 3 March 2027: what is the pulse width?",
       "[12 March 2026 19:15] " + mono + "\n[12.03.2026 21:40] what is the pulse width?", monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

// Furniture as mail, lab logs and exam papers write it, each beside a twin that carries a change
// at the same place.
TEST(AskShapeFurniture, MoreFurnitureIsReadBesideItsChangingTwin) {
  const std::string mono = "555 monostable: R = 10 kΩ, C = 10 µF. What is the pulse width?";
  const std::string log = "14:11 wired up a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF\n14:20 ";
  const std::string around = "A 555 monostable built around U2A, ";
  const std::string has = " has R = 10 kΩ and C = 10 µF. What is the pulse width?";
  const Twin rows[] = {
      // The name's line carries a piece of the signature.
      {mono + "\n\nRegards,\nJohn Smith, Tel: +44 20 7946 0911, C doubled",
       mono + "\n\nRegards,\nJohn Smith, Tel: +44 20 7946 0911 ext. 4211", monostable()},
      {mono + "\nThanks,\nJohn (ext. 2231, C doubled)", mono + "\nThanks,\nJohn (ext. 2231)", monostable()},
      {mono + "\nThanks,\nPriya Shah | R halved", mono + "\nThanks,\nPriya Shah | Acme Electronics Ltd", monostable()},
      // A phone keyed by a letter and its dot, as "T:" keys one.
      {mono + "\nRegards,\nJohn Smith\nm. +44 7700 900123, C doubled", mono + "\nRegards,\nJohn Smith\nm. +44 7700 900123",
       monostable()},
      // A second signature under a rule, repeating the name.
      {mono + "\nThanks,\nJohn\n--\nJohn Smith\nR halved", mono + "\nThanks,\nJohn\n--\nJohn Smith\nLab Technician",
       monostable()},
      {mono + "\nThanks,\nJohn\n--\nBigger Values", mono + "\nBest regards,\nPriya\n-- \nPriya Shah\nDept. of Physics",
       monostable()},
      // An exam's heading and a question's label with its marks.
      {"SECTION B\nQ3 [4 marks, C doubled] A 555 monostable" + has, "SECTION B\nQ3 [4 marks] A 555 monostable" + has,
       monostable()},
      // A lab log's clock times.
      {log + "halved RB, what frequency should it give?", log + "what frequency should it give?", astable()},
      {"14:11 doubled RB on a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF\n14:20 what frequency should it give?",
       "09:05 built a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF.\n09:30 What is the frequency?", astable()},
      // "set up" is read as "wired up" is; "up" alone still changes a value.
      {"09:42 set up a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF\n09:50 RB up, what frequency should it give?",
       "09:42 set up a 555 astable with RA = 1 kΩ, RB = 10 kΩ, C = 100 nF\n09:50 what frequency should it give?",
       astable()},
      // The label named again, and a designator with its part after a comma.
      {"Trial 4 – 555 monostable with R = 10 kΩ and C = 10 µF. What pulse width should trial 5 give?",
       "Trial 4 – 555 monostable with R = 10 kΩ and C = 10 µF. What pulse width should this trial give?",
       monostable()},
      {around + "a different LM741CN," + has, around + "an LM741CN," + has, monostable()},
  };
  expect_unsolved_beside_rightly_solved(rows);
}

}  // namespace
}  // namespace veltra
