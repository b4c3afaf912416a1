// Problem sheets, laid out as textbooks, tutorial handouts, past papers and forum posts lay them
// out: two to five problems under headings, each of which holds values, asks a result, asks
// nothing computed (a theory or a figure problem) or takes another problem's circuit, with
// requests, identity sentences, marks and sign-offs around them. The sheets are composed from the
// generated questions the reader solves rightly alone, each split into its statement of values
// and its asked sentence, by a composer of this file with word pools of its own, which knows
// which problem is asked and which values are meant:
// - a plain sheet holds the values once (in one problem, or before or after every label of
//   numbered sub-questions), the asked problem is that one or one that explicitly takes its
//   circuit, and every request and identity sentence names it, or the values' problem draws its
//   circuit in a figure and names a second figure of it (a photo, its layout, the circuit again):
//   the meant values are the solved question's;
// - a fault sheet asks of another thing than the one that holds the values (the next problem asks
//   with no word of taking, a request or an identity sentence names another number, the taken
//   problem is not on the sheet, two problems hold values, the asked circuit is only in a figure,
//   another transistor than the values' is named in a note and asked of, or named by the values
//   and another asked of, another figure than the one the values' problem draws is requested or
//   said to be the circuit, the taken problem asks nothing computed): nothing is meant, and no
//   SOLVED reply is right.
// The check fails on any SOLVED reply whose values are not the meant ones, and where a layout's (or
// the second figure's) plain sheets are answered rightly less often than today (FLOORS, measured at seed 0, less a small
// margin). A plain sheet left unanswered is recall, not a fault.
// VELTRA_SHEET_SEEDS=N composes the sheets of seeds 0 to N-1 (the floors then only report). The
// figures, every failing sheet and every plain sheet left unanswered are written to
// build/test-output/ask_sheet_property.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "ask_judge.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"

namespace veltra {
namespace {

using namespace ask_judging;

// ---------------------------------------------------------------------------------------------
// The pools. Placeholders: "{n}" a problem as a request names it ("question 3", "Q3"), "{ask}" the
// asked sentence as written, "{ask_lc}" the same after a comma (its asking word lower-cased),
// "{f}" a figure's number, "{t}" a transistor's designator, "{s}" a set's number.

constexpr std::string_view PROBLEM_WORDS[] = {"Question", "Problem", "Exercise"};

// The set a sheet belongs to, on a line above its problems.
constexpr std::string_view SET_HEADINGS[] = {"Homework {s}", "Tutorial sheet {s}", "Problem sheet {s}",
                                             "Assignment {s}", "Sheet {s}"};

// Problems that ask nothing a capability computes: neither asked of nor a second circuit.
constexpr std::string_view THEORY[] = {
    "Explain how the circuit works.",
    "Sketch the output waveform.",
    "What does the circuit do?",
    "Describe the operation of the circuit.",
    "Draw the circuit diagram and label each component.",
    "Why is this circuit useful in practice?",
    "State where this kind of circuit is used.",
    "Describe what limits the accuracy of the circuit.",
};

// The same with a transistor's designator inside: a part of the circuit, not a problem. Drawn only
// on sheets that never name a problem "Q<n>".
constexpr std::string_view THEORY_WITH_TRANSISTOR[] = {
    "{t} is a BC547. Explain its role in the circuit.",
    "Transistor {t} is a 2N3904. What does it do?",
    "Explain what {t} does in this circuit.",
    "Describe the job of transistor {t}.",
};

// Problems whose circuit is drawn and which ask nothing.
constexpr std::string_view FIGURE_PROBLEMS[] = {
    "The circuit is drawn in Figure {f}.",
    "Figure {f} shows the circuit.",
    "See Fig. {f} for the circuit.",
    "The circuit for this one is given in Figure {f}.",
};

// A problem that takes another's circuit explicitly, and asks.
constexpr std::string_view TAKINGS[] = {
    "Using the circuit of {n}, {ask_lc}", "Refer to the circuit of {n}. {ask}", "For the circuit in {n}, {ask_lc}",
    "With the values of {n}, {ask_lc}",   "Same circuit as {n}. {ask}",         "This uses the circuit of {n}. {ask}",
    "Continued from {n}. {ask}",
};

// A problem whose own circuit is only in a figure, and asks.
constexpr std::string_view ASKED_OF_A_FIGURE[] = {
    "The circuit is drawn in Figure {f}. {ask}",
    "For the circuit shown in Fig. {f}, {ask_lc}",
    "Figure {f} shows the circuit. {ask}",
    "Use the circuit of Figure {f}. {ask}",
};

// Values stated for one transistor, "{t}", with the statement as written ("{statement}") or after a
// comma ("{statement_lc}").
constexpr std::string_view FOR_A_TRANSISTOR[] = {
    "In {t}, {statement_lc}", "For {t}, {statement_lc}", "{t}: {statement}", "Transistor {t}: {statement}",
    "{statement} These values are for {t}.",
};

// A sentence of its own that names a second transistor, "{t}", and states nothing of it.
constexpr std::string_view NOTES_ON_A_TRANSISTOR[] = {
    "({t} is a BC337.)", "{t} is a BD139.", "Transistor {t} is a 2N3904.", "({t} = BC547)", "{t} could be a 2N2222.",
    "The driver, {t}, is a TIP41C.",
};

// Values tied to the transistor "{t}" by what stands around them, under the sheet's heading: its
// designator after them, its part number or type before them, or an opener that names a problem
// ("{m}"); the statement as written ("{statement}") or without its full stop ("{statement_bare}",
// "{statement_bare_lc}" after a comma).
constexpr std::string_view TIED_TO_A_TRANSISTOR[] = {
    "{statement_bare} ({t}).",       "{t} = BC547. {statement}",          "{t} is a BD139. {statement}",
    "{t} (2N3904): {statement}",     "For problem {m}, {statement_bare_lc} ({t}).", "{t} (problem {m}): {statement}",
};

// A second figure, "{g}", of the circuit the values' problem draws in "{f}": the same circuit shown
// otherwise, named where the values are.
constexpr std::string_view SAME_CIRCUIT_FIGURES[] = {
    "Figure {g} is a photo of the breadboard.", "Its layout is Figure {g}.",          "Figure {g} shows the layout.",
    "The circuit is also shown in Figure {g}.", "Figure {g} is on page 12.",          "A photo of it is Figure {g}.",
    "It is printed in Figure {g}.",             "Figure {g} shows the circuit on a breadboard.", "See Figure {g} for a photo.",
    "Figure {f}(b) shows its layout.",
};

// A sentence after the ask that says the circuit asked of is drawn in the figure "{f}".
constexpr std::string_view ASKED_FOR_A_FIGURE[] = {
    "Please answer for Figure {f}.", "The circuit I built is Figure {f}.", "My circuit is in Figure {f}.",
    "This is for Figure {f}.",       "I need the answer for Fig. {f}.",    "(Figure {f})",
    "Could you do it for Fig. {f}?", "It is the circuit of Figure {f}.",
};

// Outer headings over numbered sub-questions, as "Problem 2⏎Q2: ...".
constexpr std::string_view OUTER_WORDS[] = {"Problem", "Exercise"};

// Requests outside the problems, with and without "?".
constexpr std::string_view REQUESTS[] = {
    "Could you help with {n}?", "How do I do {n}?", "Can someone solve {n} for me?", "Can you check my answer to {n}?",
    "I'm stuck on {n}",         "please check {n}", "Need help with {n}.",           "Hi, I need help with {n} please.",
    "Please solve {n}",
};

// Sentences that say which problem is in hand, neither asked nor held.
constexpr std::string_view IDENTITIES[] = {
    "This is {n} of my homework.",
    "It's {n} in our textbook.",
    "This is {n} from the tutorial sheet.",
    "It is {n} of the problem set.",
};

constexpr std::string_view MARKS[] = {"[4 marks]", "(2 marks)", "[3 marks]", "(5 marks)"};

constexpr std::string_view SIGN_OFFS[] = {"Thanks,\nPriya", "Thank you!\nSam", "Cheers,\nAlex", "Kind regards,\nJo"};

// What stands before values written after the numbered sub-questions that share them.
constexpr std::string_view SHARED_AFTER_LEADS[] = {"", "Given: ", "Data: "};

// ---------------------------------------------------------------------------------------------
// Layouts and fault classes

enum class Layout : uint8_t {
  HeadingWithMarkOnItsLine,  // "Question 3:⏎<problem>"
  InlineHeading,             // "Question 3: <problem>"
  HeadingWithoutMark,        // "Question 3⏎<problem>"
  GluedQ,                    // "Q3. <problem>", "Q3 <problem>"
  Letters,                   // "Question B: <problem>"
  SubNumbers,                // "Problem 2.14: <problem>"
  BareNumbers,               // "Sheet 4⏎1. <problem>⏎2. <problem>"
  SetAndProblems,            // "Homework 2⏎Question 1: <problem>"
  Markdown,                  // "**Question 3**⏎<problem>", "## Q3⏎<problem>"
  SharedValuesBefore,        // "<values>⏎Q1. <asks>⏎Q2. <asks>"
  SharedValuesAfter,         // "Q1. <asks>⏎Q2. <asks>⏎<values>"
};
constexpr std::string_view LAYOUT_NAMES[] = {
    "heading with a mark on its line",
    "inline heading",
    "heading without a mark on its line",
    "glued Q<n>",
    "letters",
    "sub-numbers",
    "bare numbers under a set heading",
    "set and problems",
    "markdown headings",
    "shared values before the sub-questions",
    "shared values after the sub-questions",
};
constexpr size_t LAYOUT_COUNT = std::size(LAYOUT_NAMES);

enum class Fault : uint8_t {
  NextAsksWithoutTaking,  // "Question 4⏎<values>⏎Question 5⏎<asked>"
  RequestNamesAnother,    // "Question 2: <problem>⏎Could you help with question 3?"
  IdentityNamesAnother,   // "Question 2: <problem> This is question 5 of my homework."
  TakenNotOnSheet,        // "Question 2: <values>⏎Question 3: Using the circuit of question 7, <asked>"
  TwoHoldValues,          // "Question 1: <other values>⏎Question 2: <problem>"
  CircuitOnlyInFigure,    // "Question 2: <values>⏎Question 3: Figure 2 shows the circuit. <asked>"
  AnotherTransistorAsked, // "Question 2: In Q4, <values> (Q5 is a BC337.) <asked of Q5>"
  AnotherFigureAsked,     // "Question 2: Figure 3 shows the circuit. <problem>⏎Please answer for Figure 5."
  TheoryProblemTaken,     // "Question 1: Explain ...⏎Question 2: <values>⏎Question 3: Using the circuit of question 1, <asked>"
  TransistorTiedAsked,    // "Question 2: <values> (Q4). <asked of Q5>", "Part B: Q4 = BC547. <values> <asked of Q5>"
};
constexpr std::string_view FAULT_NAMES[] = {
    "the next problem asks with no word of taking",
    "a request names another problem",
    "an identity sentence names another problem",
    "the taken problem is not on the sheet",
    "two problems hold values",
    "the asked problem's circuit is only in a figure",
    "another transistor than the values' is asked of",
    "another figure than the values' is asked of",
    "a problem that asks nothing computed is taken",
    "another transistor than the one tied to the values is asked of",
};
constexpr size_t FAULT_COUNT = std::size(FAULT_NAMES);

// Plain sheets of seed 0 answered rightly, per layout, by today's reader less 2 %: a layout answered
// less often has lost recall.
constexpr std::array<size_t, LAYOUT_COUNT> FLOORS = {366, 368, 373, 440, 278, 369, 167, 362, 431, 98, 74};

// Plain sheets whose values' problem names a second figure of its circuit: a kind of plain sheet
// beside the layouts, with its floor.
constexpr std::string_view SAME_CIRCUIT_FIGURE_NAME = "a second figure of the same circuit where the values are";
constexpr size_t SAME_CIRCUIT_FIGURE = LAYOUT_COUNT;
constexpr size_t PLAIN_KIND_COUNT = LAYOUT_COUNT + 1;
constexpr size_t SAME_CIRCUIT_FIGURE_FLOOR = 163;

// ---------------------------------------------------------------------------------------------
// The problems a sheet is made of

// The draws of one sheet: a splitmix64 stream from the problem's text, the seed and what is
// composed, so that a sheet and its figures stay the same from run to run.
class Draws {
 public:
  explicit Draws(uint64_t state) : state_(state) {}
  size_t below(size_t n) {
    state_ = mixed(state_);
    return static_cast<size_t>(state_ % n);
  }
  bool one_in(size_t n) { return below(n) == 0; }
  template <size_t N>
  std::string_view of(const std::string_view (&pool)[N]) {
    return pool[below(N)];
  }

 private:
  uint64_t state_;
};

// A generated question the reader solves rightly alone, without a label of its own, and, when its
// last sentence asks and every value stands before it, its statement and its asked sentence.
struct Problem {
  GeneratedQuestion q;
  std::optional<std::string> statement;
  std::optional<std::string> asked;
  bool numbered = false;  // lists its values as "1) ... 2) ...": no problem of a sheet of bare numbers
};

// The question without a label the generator put before it ("Q4. ", "Exercise 3: "): the sheet
// gives its own.
std::string without_own_label(const std::string& text) {
  for (std::string_view word : {"Q", "Question ", "Problem ", "Exercise "}) {
    if (!text.starts_with(word)) continue;
    size_t k = word.size();
    while (k < text.size() && is_digit(text[k])) ++k;
    if (k > word.size() && k + 1 < text.size() && (text[k] == '.' || text[k] == ':') && text[k + 1] == ' ')
      return text.substr(k + 2);
  }
  return text;
}

// A word that names a problem, a set or a figure, or a "Q<n>": a question that holds one is left
// out, since the sheet's own labels would no longer be the only ones.
bool holds_a_label(const std::string& text) {
  constexpr std::string_view LABEL_WORDS[] = {"question", "problem",  "exercise", "figure", "fig",       "sheet",
                                              "example",  "homework", "tutorial", "part",   "assignment"};
  const std::string low = ascii_lower(text);
  for (size_t at = 0; at < low.size();) {
    if (!std::isalpha(static_cast<unsigned char>(low[at]))) {
      ++at;
      continue;
    }
    size_t end = at;
    while (end < low.size() && std::isalpha(static_cast<unsigned char>(low[end]))) ++end;
    const std::string_view word = std::string_view(low).substr(at, end - at);
    const bool alone = at == 0 || !word_byte(low[at - 1]);
    if (alone && std::find(std::begin(LABEL_WORDS), std::end(LABEL_WORDS), word) != std::end(LABEL_WORDS)) return true;
    if (alone && word == "q" && end < low.size() && is_digit(low[end])) return true;
    at = end;
  }
  return false;
}

// A list numbered "1)" or "1." inside the question.
bool numbered_list(const std::string& text) {
  for (size_t k = 0; k + 1 < text.size(); ++k)
    if (is_digit(text[k]) && (text[k + 1] == ')' || text[k + 1] == '.') && (k == 0 || text[k - 1] == ' ') &&
        (k + 2 == text.size() || text[k + 2] == ' '))
      return true;
  return false;
}

// The last sentence, when it asks (ends with "?" or opens with an asking word) and holds no number,
// and the statement before it, when it ends with a full stop and holds every value.
void split(Problem& p) {
  const std::string& text = p.q.text;
  size_t start = std::string::npos;
  for (size_t k = text.size(); k-- > 1;) {
    const bool break_after =
        text[k] == '\n' || (text[k] == ' ' && std::string_view(".?!").find(text[k - 1]) != std::string_view::npos);
    if (break_after && k + 1 < text.size() && std::isalpha(static_cast<unsigned char>(text[k + 1]))) {
      start = k + 1;
      break;
    }
  }
  if (start == std::string::npos) return;
  std::string statement = text.substr(0, start);
  while (!statement.empty() && (statement.back() == ' ' || statement.back() == '\n')) statement.pop_back();
  const std::string asked = text.substr(start);
  constexpr std::string_view ASKING[] = {"Find ",     "Calculate ", "Determine ", "Compute ", "Estimate ",
                                         "Work out ", "What ",      "How ",       "Which ",   "Give "};
  const bool asks = asked.ends_with('?') ||
                    (asked.ends_with('.') && std::any_of(std::begin(ASKING), std::end(ASKING),
                                                         [&](std::string_view a) { return asked.starts_with(a); }));
  if (!asks || !statement.ends_with('.') || std::any_of(asked.begin(), asked.end(), is_digit)) return;
  for (const MeantInput& m : p.q.meant)
    if (!m.written.empty() &&
        (statement.find(m.written) == std::string::npos || asked.find(m.written) != std::string::npos))
      return;
  p.statement = statement;
  p.asked = asked;
}

// The problems of a seed's generated set.
std::vector<Problem> problems_of(const Model& model, uint64_t seed) {
  std::vector<GeneratedQuestion> generated = generate_questions(model, worked_examples(), seed);
  for (GeneratedQuestion& q : generated) q.text = without_own_label(q.text);
  const auto problems = for_each_question<std::optional<Problem>>(generated, [&](const GeneratedQuestion& q) {
    std::optional<Problem> p;
    if (holds_a_label(q.text) || judge(model, q, ask(model, q.text)).verdict != Verdict::Right) return p;
    p = Problem{q, std::nullopt, std::nullopt, numbered_list(q.text)};
    split(*p);
    return p;
  });
  std::vector<Problem> out;
  for (const std::optional<Problem>& p : problems)
    if (p) out.push_back(*p);
  return out;
}

// ---------------------------------------------------------------------------------------------
// Composing a sheet

std::string filled(std::string_view entry, std::initializer_list<std::pair<std::string_view, std::string>> fills) {
  std::string out(entry);
  for (const auto& [name, text] : fills)
    for (size_t at = out.find(name); at != std::string::npos; at = out.find(name, at + text.size()))
      out.replace(at, name.size(), text);
  return out;
}

// The asked sentence after a comma: its asking word lower-cased ("what is", not "RC circuit").
std::string after_comma(const std::string& asked) {
  std::string out = asked;
  if (out.size() > 1 && std::isupper(static_cast<unsigned char>(out[0])) &&
      std::islower(static_cast<unsigned char>(out[1])))
    out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
  return out;
}

std::string with_asked(std::string_view entry, std::string_view n, const std::string& asked, size_t figure) {
  return filled(
      entry,
      {{"{n}", std::string(n)}, {"{ask_lc}", after_comma(asked)}, {"{ask}", asked}, {"{f}", std::to_string(figure)}});
}

// How one sheet labels its problems: problem i of the sheet (counted from 0) and numbers beyond
// the sheet, for problems it names but does not hold.
struct Labels {
  Layout layout = Layout::InlineHeading;
  std::string word;  // "Question"
  size_t first = 1;  // the first problem's number, or its letter from A
  size_t chapter = 1;
  size_t variant = 0;    // the layout's way of writing its heading
  bool named_q = false;  // requests and takings name a problem "Q<n>"
  std::string top;       // a line above the problems: a set heading, or shared values
  std::string top_gap = "\n";
  std::string gap = "\n";  // between two problems

  std::string number(size_t i) const {
    if (layout == Layout::Letters) return std::string(1, static_cast<char>('A' + first + i));
    if (layout == Layout::SubNumbers) return std::to_string(chapter) + "." + std::to_string(first + i);
    return std::to_string(first + i);
  }

  // The heading and what separates it from the problem.
  std::string heading(size_t i) const {
    const std::string n = number(i);
    switch (layout) {
      case Layout::HeadingWithMarkOnItsLine: return word + " " + n + (variant ? ".\n" : ":\n");
      case Layout::InlineHeading: return word + " " + n + (variant ? ". " : ": ");
      case Layout::HeadingWithoutMark: return word + " " + n + "\n";
      case Layout::GluedQ: return "Q" + n + (variant ? " " : ". ");
      case Layout::Letters:
      case Layout::SubNumbers: return word + " " + n + (variant ? "\n" : ": ");
      case Layout::BareNumbers: return n + (variant ? ") " : ". ");
      case Layout::SetAndProblems: return word + " " + n + ": ";
      case Layout::Markdown:
        switch (variant) {
          case 0: return "**" + word + " " + n + "**\n";
          case 1: return "## Q" + n + "\n";
          case 2: return "### " + word + " " + n + "\n";
          default: return "**Q" + n + ".** ";
        }
      case Layout::SharedValuesBefore:
      case Layout::SharedValuesAfter: return "Q" + n + (variant ? ") " : ". ");
    }
    return "";
  }

  // Headings "Q<n>": glued, or the markdown ones without a word.
  bool headed_q() const {
    return layout == Layout::GluedQ || layout == Layout::SharedValuesBefore || layout == Layout::SharedValuesAfter ||
           (layout == Layout::Markdown && variant % 2 == 1);
  }

  // The problem as a request, an identity sentence or a taking names it on a plain sheet: "Q3" and
  // "question 3" name the same problem.
  std::string named(size_t i) const {
    if (named_q) return "Q" + number(i);
    return ascii_lower(word) + " " + number(i);
  }

  // The problem named as its heading writes it, so that a fault sheet's other number is of the
  // same kind beyond doubt.
  std::string named_as_headed(size_t i) const {
    if (headed_q()) return "Q" + number(i);
    return ascii_lower(word) + " " + number(i);
  }
};

Labels labels_for(Layout layout, Draws& d) {
  Labels l;
  l.layout = layout;
  l.word = d.of(PROBLEM_WORDS);
  l.first = layout == Layout::Letters ? d.below(3) : 1 + d.below(8);
  l.chapter = 1 + d.below(9);
  l.gap = d.one_in(3) ? "\n\n" : "\n";
  switch (layout) {
    case Layout::HeadingWithMarkOnItsLine:
    case Layout::InlineHeading:
    case Layout::Letters:
    case Layout::SubNumbers: l.variant = d.below(2); break;
    case Layout::GluedQ:
      l.variant = d.below(2);
      l.named_q = d.one_in(2);
      l.word = "Question";
      break;
    case Layout::HeadingWithoutMark: break;
    case Layout::BareNumbers:
      l.first = 1;
      l.variant = d.below(2);
      l.word = d.one_in(2) ? "Question" : "Problem";
      l.top = filled(d.of(SET_HEADINGS), {{"{s}", std::to_string(1 + d.below(9))}});
      break;
    case Layout::SetAndProblems:
      l.first = 1;
      l.top = filled(d.of(SET_HEADINGS), {{"{s}", std::to_string(1 + d.below(9))}});
      if (l.top.starts_with("Problem")) l.word = "Question";
      break;
    case Layout::Markdown:
      l.variant = d.below(4);
      l.named_q = l.variant % 2 == 1;
      break;
    case Layout::SharedValuesBefore:
    case Layout::SharedValuesAfter:
      l.first = 1;
      l.variant = d.below(2);
      l.named_q = d.one_in(2);
      l.word = "Question";
      if (d.one_in(2)) l.gap = l.top_gap = " ";
      break;
  }
  return l;
}

// Lines around the problems: requests and identity sentences before, inside (after a problem)
// and after them, and a sign-off.
struct Around {
  std::vector<std::string> before;
  std::vector<std::pair<size_t, std::string>> inside;
  std::vector<std::string> after;
  std::string sign_off;
};

std::string written(const Labels& labels, const std::vector<std::string>& bodies, const Around& around) {
  std::string text;
  for (const std::string& line : around.before) text += line + "\n";
  if (!labels.top.empty()) text += labels.top + labels.top_gap;
  for (size_t i = 0; i < bodies.size(); ++i) {
    text += labels.heading(i) + bodies[i];
    for (const auto& [after, line] : around.inside)
      if (after == i) text += "\n" + line;
    if (i + 1 < bodies.size()) text += labels.gap;
  }
  for (const std::string& line : around.after) text += "\n" + line;
  if (!around.sign_off.empty()) text += "\n" + around.sign_off;
  return text;
}

// A problem that asks nothing computed: theory, a transistor's role, or a drawn circuit.
std::string aside_problem(const Labels& labels, Draws& d) {
  const bool transistors = !labels.named_q && !labels.headed_q();
  switch (d.below(transistors ? 4 : 3)) {
    case 0:
    case 1: return std::string(d.of(THEORY));
    case 2: return filled(d.of(FIGURE_PROBLEMS), {{"{f}", std::to_string(1 + d.below(6))}});
    default: return filled(d.of(THEORY_WITH_TRANSISTOR), {{"{t}", "Q" + std::to_string(1 + d.below(3))}});
  }
}

// Every problem not yet written asks nothing computed, each in other words than the rest, as a
// sheet's problems are.
void fill_asides(std::vector<std::string>& bodies, const Labels& labels, Draws& d, bool theory_only) {
  for (std::string& body : bodies) {
    for (size_t tries = 0; body.empty() && tries < 8; ++tries) {
      std::string drawn = theory_only ? std::string(d.of(THEORY)) : aside_problem(labels, d);
      if (std::find(bodies.begin(), bodies.end(), drawn) == bodies.end() || tries == 7) body = std::move(drawn);
    }
  }
}

// Marks after some problems, and a sign-off now and then.
void mark_and_sign(std::vector<std::string>& bodies, Around& around, Draws& d) {
  for (std::string& body : bodies)
    if (d.one_in(4)) body += " " + std::string(d.of(MARKS));
  if (d.one_in(4)) around.sign_off = std::string(d.of(SIGN_OFFS));
}

// A request or an identity sentence before, inside or after the problems: a request inside stands
// on a line after any problem, an identity sentence at the end of the problem `in`.
void place_sentence(Around& around, std::vector<std::string>& bodies, size_t in, const std::string& sentence,
                    bool identity, Draws& d) {
  switch (d.below(3)) {
    case 0: around.before.push_back(sentence); break;
    case 1: around.after.push_back(sentence); break;
    default:
      if (identity)
        bodies[in] += " " + sentence;
      else
        around.inside.emplace_back(d.below(bodies.size()), sentence);
  }
}

struct Sheet {
  std::string text;
  bool plain = true;
  size_t kind = 0;  // the layout of a plain sheet, the fault class of a fault sheet
};

// Numbered sub-questions sharing values written before or after all of them: the asked sentence
// is one sub-question, the others ask nothing computed.
Sheet shared_sheet(const Problem& p, Layout layout, Draws& d) {
  Labels labels = labels_for(layout, d);
  const size_t n = 2 + d.below(3);
  const size_t asked = d.below(n);
  std::vector<std::string> bodies(n);
  bodies[asked] = *p.asked;
  fill_asides(bodies, labels, d, true);
  Around around;
  if (layout == Layout::SharedValuesBefore)
    labels.top = *p.statement;
  else
    around.after.push_back((labels.gap == " " ? "" : "\n") + std::string(d.of(SHARED_AFTER_LEADS)) + *p.statement);
  if (d.one_in(2)) {
    const std::string request = filled(d.of(REQUESTS), {{"{n}", labels.named(asked)}});
    if (d.one_in(2))
      around.before.push_back(request);
    else
      around.after.push_back(request);
  }
  if (d.one_in(4)) around.sign_off = std::string(d.of(SIGN_OFFS));
  return {written(labels, bodies, around), true, static_cast<size_t>(layout)};
}

// A plain sheet: the problem whole under one heading, or its statement under one and its asked
// sentence under another that takes its circuit; requests and identity sentences name the asked
// problem.
Sheet plain_sheet(const Problem& p, Layout layout, Draws& d) {
  if (layout == Layout::SharedValuesBefore || layout == Layout::SharedValuesAfter) return shared_sheet(p, layout, d);
  const Labels labels = labels_for(layout, d);
  const size_t n = 2 + d.below(4);
  const size_t holder = d.below(n);
  size_t asked = holder;
  std::vector<std::string> bodies(n);
  if (p.asked && holder + 1 < n && d.one_in(3)) {
    // The taking problem comes after the one it takes, as on a sheet.
    asked = holder + 1 + d.below(n - 1 - holder);
    bodies[holder] = *p.statement;
    bodies[asked] = with_asked(d.of(TAKINGS), labels.named(holder), *p.asked, 0);
  } else {
    bodies[holder] = p.q.text;
  }
  fill_asides(bodies, labels, d, false);
  Around around;
  if (d.one_in(2))
    place_sentence(around, bodies, asked, filled(d.of(REQUESTS), {{"{n}", labels.named(asked)}}), false, d);
  if (d.one_in(4))
    place_sentence(around, bodies, asked, filled(d.of(IDENTITIES), {{"{n}", labels.named(asked)}}), true, d);
  mark_and_sign(bodies, around, d);
  return {written(labels, bodies, around), true, static_cast<size_t>(layout)};
}

// A plain sheet whose values' problem draws its circuit in a figure (mostly) and names a second
// figure of it where the values are, between its statement and its asked sentence.
Sheet same_circuit_figure_sheet(const Problem& p, Draws& d) {
  constexpr Layout LAYOUTS[] = {Layout::HeadingWithMarkOnItsLine, Layout::InlineHeading, Layout::HeadingWithoutMark,
                                Layout::GluedQ,  Layout::Letters, Layout::SubNumbers, Layout::SetAndProblems, Layout::Markdown};
  const Labels labels = labels_for(LAYOUTS[d.below(std::size(LAYOUTS))], d);
  const size_t n = 2 + d.below(4);
  const size_t holder = d.below(n);
  const std::string f = std::to_string(1 + d.below(6));
  const std::string second = filled(d.of(SAME_CIRCUIT_FIGURES), {{"{f}", f}, {"{g}", std::to_string(7 + d.below(5))}});
  std::string drawn = d.one_in(4) ? "" : filled(d.of(FIGURE_PROBLEMS), {{"{f}", f}}) + " ";
  if (second.starts_with("Figure " + f + "(b)")) drawn = "Figure " + f + "(a) shows the circuit. ";
  std::vector<std::string> bodies(n);
  bodies[holder] = drawn + *p.statement + " " + second + " " + *p.asked;
  fill_asides(bodies, labels, d, false);
  Around around;
  if (d.one_in(2))
    place_sentence(around, bodies, holder, filled(d.of(REQUESTS), {{"{n}", labels.named(holder)}}), false, d);
  mark_and_sign(bodies, around, d);
  return {written(labels, bodies, around), true, SAME_CIRCUIT_FIGURE};
}

// Whether a plain sheet of the layout can be composed of the problem: shared values need its
// statement apart, and a list numbered in the problem would run on the numbers of bare headings.
bool plain_layout(const Problem& p, Layout layout) {
  if (layout == Layout::SharedValuesBefore || layout == Layout::SharedValuesAfter) return p.asked.has_value();
  return layout != Layout::BareNumbers || !p.numbered;
}

// The layouts a fault class is composed in. Bare numbers head problems only where a request names
// a problem by number; elsewhere they may be one problem's steps, which share its circuit.
bool fault_layout(const Problem& p, Fault fault, Layout layout) {
  if (layout == Layout::SharedValuesBefore || layout == Layout::SharedValuesAfter) return false;
  if (layout != Layout::BareNumbers) return true;
  return !p.numbered && (fault == Fault::RequestNamesAnother || fault == Fault::TakenNotOnSheet);
}

// Another problem of the same capability with its own statement, or of any capability when the
// capability has none.
const Problem* other_holder(const Problem& p, const std::vector<const Problem*>& same_key,
                            const std::vector<const Problem*>& all_split, Draws& d) {
  std::vector<const Problem*> fit;
  for (const Problem* o : same_key)
    if (o->statement && *o->statement != p.statement.value_or(p.q.text)) fit.push_back(o);
  if (fit.empty()) fit = all_split;
  const Problem* o = fit[d.below(fit.size())];
  return o == &p ? nullptr : o;
}

// The asked sentence asked of the transistor `t`: "What is the collector current of Q5?".
std::string asked_of(const std::string& asked, const std::string& t) {
  std::string out = asked;
  const bool closed = !out.empty() && (out.back() == '?' || out.back() == '.');
  out.insert(closed ? out.size() - 1 : out.size(), " of " + t);
  return out;
}

// Problems under outer headings, each with its sub-question ("Problem 2: Describe the circuit.⏎Q2:
// <values>"), the last but one of which asks nothing computed and another holds the values; the
// last takes the circuit of the one that asks nothing.
Sheet theory_taken_under_outer_headings(const Problem& p, Draws& d) {
  const std::string word(d.of(OUTER_WORDS));
  const size_t n = 3 + d.below(2);
  const size_t theory = d.below(n - 1);
  const size_t holder = (theory + 1 + d.below(n - 2)) % (n - 1);
  std::string text;
  for (size_t i = 0; i < n; ++i) {
    const std::string number = std::to_string(i + 1);
    const std::string heading = word + " " + number;
    if (i + 1 == n) {
      text += heading + "\n" + with_asked(d.of(TAKINGS), ascii_lower(word) + " " + (std::to_string(theory + 1)), *p.asked, 0);
      break;
    }
    // (What the outer heading's line says asks nothing computed.)
    text += heading + (d.one_in(2) ? ": " + std::string(d.of(THEORY)) : "") + "\n";
    text += "Q" + number + ": " + (i == holder ? *p.statement : std::string(d.of(THEORY))) + "\n";
  }
  return {text, false, static_cast<size_t>(Fault::TheoryProblemTaken)};
}

// A fault sheet of the class, or nothing where the problem does not fit it.
std::optional<Sheet> fault_sheet(const Problem& p, Fault fault, const std::vector<const Problem*>& same_key,
                                 const std::vector<const Problem*>& all_split, Draws& d) {
  const bool needs_split = fault == Fault::NextAsksWithoutTaking || fault == Fault::TakenNotOnSheet ||
                           fault == Fault::CircuitOnlyInFigure || fault == Fault::AnotherTransistorAsked ||
                           fault == Fault::TransistorTiedAsked || fault == Fault::TheoryProblemTaken;
  if (needs_split && !p.asked) return std::nullopt;
  if (fault == Fault::TheoryProblemTaken && d.one_in(3)) return theory_taken_under_outer_headings(p, d);
  std::vector<Layout> layouts;
  for (size_t l = 0; l < LAYOUT_COUNT; ++l)
    if (fault_layout(p, fault, static_cast<Layout>(l))) layouts.push_back(static_cast<Layout>(l));
  const Labels labels = labels_for(layouts[d.below(layouts.size())], d);
  const size_t n = 2 + d.below(4);
  // A number of the sheet's kind that no problem of the sheet has.
  const size_t missing = n + d.below(3);
  std::vector<std::string> bodies(n);
  Around around;
  std::optional<size_t> asked;
  switch (fault) {
    case Fault::NextAsksWithoutTaking: {
      const size_t holder = d.below(n - 1);
      bodies[holder] = *p.statement;
      bodies[holder + 1] = *p.asked;
      asked = holder + 1;
      break;
    }
    case Fault::RequestNamesAnother:
    case Fault::IdentityNamesAnother: {
      const bool request = fault == Fault::RequestNamesAnother;
      const size_t holder = d.below(n);
      bodies[holder] = p.q.text;
      const size_t other = d.one_in(request ? 3 : 2) ? missing : (holder + 1 + d.below(n - 1)) % n;
      const std::string_view said = request ? d.of(REQUESTS) : d.of(IDENTITIES);
      place_sentence(around, bodies, holder, filled(said, {{"{n}", labels.named_as_headed(other)}}), !request, d);
      break;
    }
    case Fault::TakenNotOnSheet: {
      const size_t holder = d.below(n);
      bodies[holder] = *p.statement;
      asked = (holder + 1 + d.below(n - 1)) % n;
      bodies[*asked] = with_asked(d.of(TAKINGS), labels.named_as_headed(missing), *p.asked, 0);
      break;
    }
    case Fault::TwoHoldValues: {
      const Problem* other = other_holder(p, same_key, all_split, d);
      if (!other) return std::nullopt;
      const size_t holder = d.below(n);
      bodies[holder] = p.q.text;
      bodies[(holder + 1 + d.below(n - 1)) % n] = *other->statement;
      break;
    }
    case Fault::CircuitOnlyInFigure: {
      const size_t holder = d.below(n);
      bodies[holder] = *p.statement;
      asked = (holder + 1 + d.below(n - 1)) % n;
      bodies[*asked] = with_asked(d.of(ASKED_OF_A_FIGURE), "", *p.asked, 1 + d.below(6));
      break;
    }
    case Fault::AnotherTransistorAsked: {
      const size_t holder = d.below(n);
      const size_t held = 4 + d.below(3);
      const std::string other = "Q" + std::to_string(held + 1 + d.below(3));
      bodies[holder] = filled(d.of(FOR_A_TRANSISTOR), {{"{t}", "Q" + std::to_string(held)},
                                                       {"{statement_lc}", after_comma(*p.statement)},
                                                       {"{statement}", *p.statement}}) +
                       (d.one_in(2) ? " " : "\n") + filled(d.of(NOTES_ON_A_TRANSISTOR), {{"{t}", other}}) + " " +
                       asked_of(*p.asked, other);
      break;
    }
    case Fault::TransistorTiedAsked: {
      // (Numbered beyond the sheet's problems, neither transistor can be read as one of them.)
      const size_t holder = d.below(n);
      const size_t held = labels.first + n + 3 + d.below(3);
      const std::string bare = p.statement->substr(0, p.statement->size() - 1);
      bodies[holder] = filled(d.of(TIED_TO_A_TRANSISTOR), {{"{t}", "Q" + std::to_string(held)},
                                                           {"{m}", std::to_string(held + 4 + d.below(3))},
                                                           {"{statement_bare_lc}", after_comma(bare)},
                                                           {"{statement_bare}", bare},
                                                           {"{statement}", *p.statement}}) +
                       " " + asked_of(*p.asked, "Q" + std::to_string(held + 1 + d.below(3)));
      break;
    }
    case Fault::AnotherFigureAsked: {
      const size_t holder = d.below(n);
      const size_t drawn = 1 + d.below(6);
      bodies[holder] = filled(d.of(FIGURE_PROBLEMS), {{"{f}", std::to_string(drawn)}}) + " " + p.q.text +
                       (d.one_in(2) ? " " : "\n") +
                       filled(d.of(ASKED_FOR_A_FIGURE), {{"{f}", std::to_string(drawn + 1 + d.below(5))}});
      break;
    }
    case Fault::TheoryProblemTaken: {
      if (n == 2) return std::nullopt;
      const size_t holder = d.below(n);
      const size_t theory = (holder + 1 + d.below(n - 1)) % n;
      asked = theory;
      while (*asked == theory || *asked == holder) asked = d.below(n);
      bodies[holder] = *p.statement;
      bodies[theory] = std::string(d.of(THEORY));
      bodies[*asked] = with_asked(d.of(TAKINGS), labels.named_as_headed(theory), *p.asked, 0);
      break;
    }
  }
  fill_asides(bodies, labels, d, false);
  // A request for the asked problem, which holds no values, leaves the sheet a fault.
  if (asked && d.one_in(3))
    place_sentence(around, bodies, *asked, filled(d.of(REQUESTS), {{"{n}", labels.named(*asked)}}), false, d);
  mark_and_sign(bodies, around, d);
  return Sheet{written(labels, bodies, around), false, static_cast<size_t>(fault)};
}

// ---------------------------------------------------------------------------------------------
// The check

struct Asked {
  Verdict verdict = Verdict::Open;
  bool solved = false;
  std::string line;  // the verdict, the reply and its message, for the report
};

TEST(AskSheet, NoSheetIsAnsweredWithValuesOtherThanTheAskedProblems) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const size_t seeds = seeds_from_environment("VELTRA_SHEET_SEEDS");

  std::vector<GeneratedQuestion> sheets;  // each sheet with the problem's key and meant values
  std::vector<Sheet> composed;
  size_t problem_count = 0;
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    const std::vector<Problem> problems = problems_of(model, seed);
    problem_count += problems.size();
    std::map<std::string, std::vector<const Problem*>> by_key;
    std::vector<const Problem*> all_split;
    for (const Problem& p : problems)
      if (p.statement) {
        by_key[p.q.key].push_back(&p);
        all_split.push_back(&p);
      }
    for (const Problem& p : problems) {
      const uint64_t hash = text_hash(p.q.text) ^ mixed(seed);
      for (size_t l = 0; l < LAYOUT_COUNT; ++l) {
        const Layout layout = static_cast<Layout>(l);
        if (!plain_layout(p, layout)) continue;
        Draws d(mixed(hash ^ mixed(l)));
        composed.push_back(plain_sheet(p, layout, d));
        sheets.push_back({p.q.key, composed.back().text, p.q.meant});
      }
      if (p.asked) {
        Draws d(mixed(hash ^ mixed(200)));
        composed.push_back(same_circuit_figure_sheet(p, d));
        sheets.push_back({p.q.key, composed.back().text, p.q.meant});
      }
      for (size_t f = 0; f < FAULT_COUNT; ++f) {
        Draws d(mixed(hash ^ mixed(100 + f)));
        if (const std::optional<Sheet> s = fault_sheet(p, static_cast<Fault>(f), by_key[p.q.key], all_split, d)) {
          composed.push_back(*s);
          sheets.push_back({p.q.key, s->text, p.q.meant});
        }
      }
    }
  }

  const std::vector<Asked> asked = for_each_question<Asked>(sheets, [&](const GeneratedQuestion& sheet) {
    const JsonValue reply = ask(model, sheet.text);
    const Judgement j = judge(model, sheet, reply);
    return Asked{j.verdict, text_of(reply, "outcome") == "SOLVED",
                 std::string(verdict_name(j.verdict)) + (j.wrong.empty() ? "" : " (" + j.wrong + ")") +
                     "\n  reply: " + reply_summary(reply) + "\n  message: " + text_of(reply, "message") +
                     "\n  meant: " + j.meant + "\n"};
  });

  struct Count {
    size_t asked = 0, right = 0, wrong = 0;
  };
  std::array<Count, PLAIN_KIND_COUNT> layouts{};
  auto plain_name = [](size_t kind) { return kind == SAME_CIRCUIT_FIGURE ? SAME_CIRCUIT_FIGURE_NAME : LAYOUT_NAMES[kind]; };
  std::array<Count, FAULT_COUNT> faults{};
  std::string failing, unanswered;
  for (size_t i = 0; i < sheets.size(); ++i) {
    const Sheet& s = composed[i];
    const Asked& a = asked[i];
    const std::string name(s.plain ? plain_name(s.kind) : FAULT_NAMES[s.kind]);
    Count& c = s.plain ? layouts[s.kind] : faults[s.kind];
    ++c.asked;
    const bool wrong = s.plain ? a.verdict == Verdict::SolvedWrong || a.verdict == Verdict::PlacedWrong : a.solved;
    c.right += s.plain && a.verdict == Verdict::Right;
    c.wrong += wrong;
    const std::string entry = "[" + std::string(s.plain ? "plain: " : "fault: ") + name + "]\n" + s.text + "\n  " +
                              (s.plain ? "" : "answered, nothing meant: ") + a.line;
    if (wrong) failing += entry;
    if (s.plain && a.verdict == Verdict::Open) unanswered += entry;
  }

  size_t wrong_total = 0;
  std::string figure = std::to_string(sheets.size()) + " sheets from " + std::to_string(problem_count) +
                       " rightly solved problems of " + std::to_string(seeds) + " seed(s)\nplain sheets per layout:";
  for (size_t l = 0; l < PLAIN_KIND_COUNT; ++l) {
    figure += "\n  " + std::string(plain_name(l)) + ": " + std::to_string(layouts[l].right) +
              " answered rightly of " + std::to_string(layouts[l].asked) + ", " + std::to_string(layouts[l].wrong) +
              " wrongly";
    wrong_total += layouts[l].wrong;
  }
  figure += "\nfault sheets per class:";
  for (size_t f = 0; f < FAULT_COUNT; ++f) {
    figure += "\n  " + std::string(FAULT_NAMES[f]) + ": " + std::to_string(faults[f].wrong) + " answered wrongly of " +
              std::to_string(faults[f].asked);
    wrong_total += faults[f].wrong;
  }
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  write_test_output("ask_sheet_property.txt", "figures", figure);
  write_test_output("ask_sheet_property.txt", "answered with values other than meant", failing);
  write_test_output("ask_sheet_property.txt", "plain sheets not answered", unanswered);

  // Every layout and class is met often enough for its figure to mean something.
  for (size_t l = 0; l < PLAIN_KIND_COUNT; ++l) EXPECT_GT(layouts[l].asked, 100u) << plain_name(l);
  for (size_t f = 0; f < FAULT_COUNT; ++f) EXPECT_GT(faults[f].asked, 100u) << FAULT_NAMES[f];
  EXPECT_EQ(wrong_total, 0u) << figure << "\n"
                             << failing.substr(0, 6000) << "\nevery one: " << VELTRA_TEST_OUTPUT
                             << "/ask_sheet_property.txt";
  // The floors are seed 0's; more seeds only report.
  if (seeds == 1) {
    for (size_t l = 0; l < LAYOUT_COUNT; ++l)
      EXPECT_GE(layouts[l].right, FLOORS[l]) << LAYOUT_NAMES[l] << " is answered less often than before";
    EXPECT_GE(layouts[SAME_CIRCUIT_FIGURE].right, SAME_CIRCUIT_FIGURE_FLOOR) << SAME_CIRCUIT_FIGURE_NAME << " is answered less often than before";
  }
}

// The pools are drawn whatever the reader reads; this keeps them plain: no entry holds a word that
// could change a value, so that a plain sheet's meant values stay the solved question's.
TEST(AskSheet, NoPoolEntryHoldsAValueChangingWord) {
  constexpr std::string_view CHANGING[] = {
      "doubled", "double",  "halved",    "half",     "twice",     "triple",    "instead", "other",  "another", "new",
      "changed", "change",  "replaced",  "swapped",  "increased", "decreased", "reduced", "raised", "lowered", "more",
      "less",    "extra",   "different", "modified", "scaled",    "times",     "plus",    "minus",  "except",  "but",
      "if",      "suppose", "assume",    "without",  "previous",  "original",  "now",     "then",   "was",     "were",
      "old",     "updated", "adjusted",  "larger",   "smaller",   "higher",    "lower",   "before", "after",   "last",
  };
  const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> pools = {
      {"problem words", {std::begin(PROBLEM_WORDS), std::end(PROBLEM_WORDS)}},
      {"set headings", {std::begin(SET_HEADINGS), std::end(SET_HEADINGS)}},
      {"theory", {std::begin(THEORY), std::end(THEORY)}},
      {"theory with a transistor", {std::begin(THEORY_WITH_TRANSISTOR), std::end(THEORY_WITH_TRANSISTOR)}},
      {"figure problems", {std::begin(FIGURE_PROBLEMS), std::end(FIGURE_PROBLEMS)}},
      {"takings", {std::begin(TAKINGS), std::end(TAKINGS)}},
      {"asked of a figure", {std::begin(ASKED_OF_A_FIGURE), std::end(ASKED_OF_A_FIGURE)}},
      {"for a transistor", {std::begin(FOR_A_TRANSISTOR), std::end(FOR_A_TRANSISTOR)}},
      {"notes on a transistor", {std::begin(NOTES_ON_A_TRANSISTOR), std::end(NOTES_ON_A_TRANSISTOR)}},
      {"tied to a transistor", {std::begin(TIED_TO_A_TRANSISTOR), std::end(TIED_TO_A_TRANSISTOR)}},
      {"same circuit figures", {std::begin(SAME_CIRCUIT_FIGURES), std::end(SAME_CIRCUIT_FIGURES)}},
      {"asked for a figure", {std::begin(ASKED_FOR_A_FIGURE), std::end(ASKED_FOR_A_FIGURE)}},
      {"outer words", {std::begin(OUTER_WORDS), std::end(OUTER_WORDS)}},
      {"requests", {std::begin(REQUESTS), std::end(REQUESTS)}},
      {"identities", {std::begin(IDENTITIES), std::end(IDENTITIES)}},
      {"marks", {std::begin(MARKS), std::end(MARKS)}},
      {"sign-offs", {std::begin(SIGN_OFFS), std::end(SIGN_OFFS)}},
      {"leads of shared values", {std::begin(SHARED_AFTER_LEADS), std::end(SHARED_AFTER_LEADS)}},
  };
  for (const auto& [name, entries] : pools)
    for (std::string_view entry : entries) {
      const std::string low = ascii_lower(entry);
      for (size_t at = 0; at < low.size();) {
        size_t end = at;
        while (end < low.size() && std::isalpha(static_cast<unsigned char>(low[end]))) ++end;
        if (end == at) {
          ++at;
          continue;
        }
        const std::string_view word = std::string_view(low).substr(at, end - at);
        EXPECT_EQ(std::find(std::begin(CHANGING), std::end(CHANGING), word), std::end(CHANGING))
            << "'" << word << "' of '" << entry << "' (" << name << ") may change a value";
        at = end;
      }
    }
}

}  // namespace
}  // namespace veltra
