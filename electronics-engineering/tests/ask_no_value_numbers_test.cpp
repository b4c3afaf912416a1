// Numbers and lines that are no values: a date or a time, a number that labels (room 101, Run 3,
// Kit #12), a count of the paper or the message ("(3 marks)", "Answer 4 of the 6 questions"), a
// part number or designator ("U2A is an LM741CN."), and the lines people put around a message
// (a subject line, a quoted earlier message, "Sent from my phone", a sign-off whose name is also
// a word). Each is written in the pools below as people write exam papers, lab notebooks,
// e-mails, forum posts and chat, never drawn from the reader's word lists.
// Checked over the generated set: every rightly solved question is asked again with an entry of
// each pool at each spot of each place where it fits (question_places.h), and must be solved
// rightly again with the same values. Beside each pool stand its twins: the same kind of date,
// label, count, part or message line in company with words that change a value ("Run 2: RB
// swapped for 22 kΩ.", "> RB = 22 kΩ" quoted from an earlier message), which must leave the
// question unsolved, so that a reader cannot pass the pools by skipping whatever holds a number.
// A third check writes every rightly solved generated question whole in two of five registers
// (exam paper, lab notebook, e-mail, forum or chat, non-native English) and gives, per register,
// how many are still solved and why the others are not: the recall a developer watches while
// mending the reader. It asserts only that nothing is solved or placed wrong.
// VELTRA_NO_VALUE_SEEDS=N asks the generated sets of seeds 0 to N-1 with N draws at each place;
// VELTRA_REGISTER_SEEDS=N writes the register set from N seeds. Every failing variant is written
// to build/test-output/ask_no_value_numbers.txt (plain), ask_no_value_twins.txt (twins) and
// ask_register_set.txt (every register question not solved, with the reader's message).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/ask.h"
#include "ask_judge.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"
#include "question_places.h"
#include "value_changing_words.h"

namespace veltra {
namespace {

using namespace ask_judging;
using enum QuestionPlace;

// ---------------------------------------------------------------------------------------------
// Where an entry is drawn

// A heading that opens the question ("Run 3:", "Question 5 of 10:").
constexpr Places HEADING = places_of({Start});
// A phrase opening the question or one of its sentences ("In Lab 4,").
constexpr Places OPENING = places_of({Start, AfterSeparator});
// A line of its own before the question; the entry ends with its line break ("Fwd: lab 4⏎").
constexpr Places LINE_BEFORE = places_of({SentenceBefore});
// Lines of their own after everything; the entry starts with its line break ("⏎⏎Sent from my
// phone"). A line that fits only at the end of a message goes only there.
constexpr Places LINES_AFTER = places_of({End});
// A line of its own anywhere a sentence ends.
constexpr Places LINE = places_of({LineBreak});
// Sentences: before the question, after it, or anywhere a sentence may stand, between two of the
// question's sentences too (a sentence entry after a separator goes only where a sentence starts).
constexpr Places SENTENCE_BEFORE = places_of({SentenceBefore});
constexpr Places SENTENCE_AFTER = places_of({SentenceAfter, LineBreak});
constexpr Places SENTENCE_ANYWHERE = places_of({SentenceBefore, SentenceAfter, LineBreak, AfterSeparator});
// An aside in brackets right after a value ("RA = 1 kΩ (0603)").
constexpr Places ASIDE = places_of({AfterValue});
// Before the asked sentence's mark ("What is the frequency to 3 significant figures?").
constexpr Places ASKED = places_of({BeforeAskedMark});
// The marks of an exam question, at its end or on a line of their own.
constexpr Places MARKS = places_of({End, LineBreak});
// At the end only.
constexpr Places AT_END = places_of({End});
// Twins: what scales or bounds the value, or the asked quantity, before it.
constexpr Places ACTS_BEFORE_IT = places_of({AfterValue, AfterSeparator, BeforeAskedMark, End});

// "{title}" is the capability's name before its colon, "{heading}" its whole name ending in a
// bracket, "{asked}" the question's asked sentence, "{quoted}" the whole question quoted line by
// line. Twins name an input the question states: "{sym}" by its symbol, "{name}" by its meaning,
// "{value}" another value of it, "{quoted_other}" the question quoted with that other value.
struct Entry {
  std::string_view text;
  Places places;
  bool opening = false;  // after a separator, only where a sentence starts
};

// Dates and times say when the message, the session or the post was written, never when a value
// held: "On 12/03/2026, RA = 1 kΩ" would be a condition as "last week" is, and is no entry.
constexpr Entry DATES[] = {
    {"Lab session, Tue 3 Mar 2026, 14:20.", SENTENCE_BEFORE}, {"Date: 12/03/2026.", SENTENCE_BEFORE},
    {"Posted on 8.5.2026.", SENTENCE_ANYWHERE}, {"Today is Monday.", SENTENCE_ANYWHERE},
    {"Written on 2026-03-12 at 9am.", SENTENCE_ANYWHERE}, {"Sent Tue, 3 Mar 2026 at 2:30 pm.", SENTENCE_AFTER},
    {"It is due on 14 June 2026.", SENTENCE_AFTER}, {"Our lab is on 3rd March.", SENTENCE_ANYWHERE},
    {"Date: 12/03/2026\n", LINE_BEFORE}, {"2026-03-12\n", LINE_BEFORE}, {"Tue, 3 Mar 2026, 14:20\n", LINE_BEFORE},
    {"Mon 4 Nov\n", LINE_BEFORE}, {"June 2026\n", LINE_BEFORE}, {"Wednesday 9am\n", LINE_BEFORE},
    {"12/03/2026:", HEADING}, {"Tue 3 Mar, 14:20:", HEADING}, {"Mon 4 Nov, 9am:", HEADING},
    {"[12/03/2026]", AT_END}, {"(posted 2:30 pm)", AT_END},
    {"\n— Priya, 3rd March", LINES_AFTER}, {"\n\nSent on Monday at 9am", LINES_AFTER},
    {"Posted on 14 June 2026\n", LINE_BEFORE},
};

constexpr Entry LABELS[] = {
    {"Run 3:", HEADING}, {"Lab 4:", HEADING}, {"Bench 7:", HEADING}, {"Group 2:", HEADING},
    {"Tutorial sheet 3, Q5:", HEADING}, {"Section B, question 5:", HEADING}, {"Week 6:", HEADING},
    {"in Lab 4,", OPENING, true}, {"for tutorial sheet 3,", OPENING, true}, {"in room 101,", OPENING, true},
    {"Team 4 here.", SENTENCE_BEFORE}, {"We are group 2, bench 7.", SENTENCE_BEFORE},
    {"This is Lab 4, bench 7.", SENTENCE_BEFORE}, {"Section B.", SENTENCE_BEFORE},
    {"I'm using Kit #12.", SENTENCE_ANYWHERE}, {"This is from tutorial sheet 3.", SENTENCE_ANYWHERE},
    {"We are at Station 5.", SENTENCE_ANYWHERE}, {"Page 3 of 8.", SENTENCE_ANYWHERE},
    {"Lab 4, ext. 2231.", SENTENCE_AFTER}, {"I'm in room 101 today.", SENTENCE_AFTER},
    {"Lab 4 – Bench 7\n", LINE_BEFORE}, {"Group 2, Run 3\n", LINE_BEFORE}, {"Tutorial sheet 3\n", LINE_BEFORE},
    {"Week 6\n", LINE_BEFORE}, {"Kit #12, Station 5\n", LINE_BEFORE},
    {"(Kit #12)", ASIDE}, {"(see page 3)", ASIDE}, {"(from the bench 7 kit)", ASIDE},
    {"— Team 4", AT_END},
};

constexpr Entry COUNTS[] = {
    {"(3 marks)", MARKS}, {"[4]", MARKS}, {"[2 marks]", MARKS}, {"(4 marks)", MARKS},
    {"I have 2 quick questions.", SENTENCE_BEFORE}, {"Answer 4 of the 6 questions.", SENTENCE_BEFORE},
    {"Time allowed: 2 hours.", SENTENCE_BEFORE}, {"Question 5 of 10.", SENTENCE_BEFORE},
    {"This is 1 of 3 questions in the tutorial.", SENTENCE_ANYWHERE},
    {"You should spend 10 minutes on this question.", SENTENCE_ANYWHERE},
    {"Give your answer to 3 significant figures.", SENTENCE_AFTER},
    {"Give your answer to 3 decimal places.", SENTENCE_AFTER}, {"Answer to 3 s.f.", SENTENCE_AFTER},
    {"Question 5 of 10:", HEADING}, {"Q3 (4 marks):", HEADING},
    {"Question 3 (b) [4 marks]\n", LINE_BEFORE}, {"Time allowed: 2 hours\n", LINE_BEFORE},
    {"2 quick questions\n", LINE_BEFORE},
    {"to 3 significant figures", ASKED}, {"to 3 decimal places", ASKED}, {"to 2 s.f.", ASKED},
};

constexpr Entry PARTS[] = {
    {"U2A is an LM741CN.", SENTENCE_ANYWHERE}, {"Q4 is a LM317LZ.", SENTENCE_ANYWHERE},
    {"D1 is a 1N4148.", SENTENCE_ANYWHERE}, {"Q1 is a BC337-40.", SENTENCE_ANYWHERE},
    {"Q3 is a 2N2222A.", SENTENCE_ANYWHERE}, {"U1 is an NE555P.", SENTENCE_ANYWHERE},
    {"U2 is a TL072CP.", SENTENCE_ANYWHERE}, {"The parts are 0603 size.", SENTENCE_ANYWHERE},
    {"(0603)", ASIDE}, {"(0805)", ASIDE}, {"(R7, 0603)", ASIDE}, {"(1206 size)", ASIDE},
    {"using an NE555P,", OPENING, true}, {"using a TL072CP,", OPENING, true},
    {"U1 (NE555P):", HEADING}, {"Parts: U1 NE555P, D1 1N4148, Q1 2N2222A\n", LINE_BEFORE},
    {"BC337-40 for Q1, TL072CP for U2", LINE},
};

constexpr Entry MESSAGE_LINES[] = {
    {"\n\nSent from my phone", LINES_AFTER}, {"\n\nSent from my iPhone", LINES_AFTER},
    {"\n\nGet Outlook for Android", LINES_AFTER}, {"\nThanks again,\nPriya", LINES_AFTER},
    {"\nThanks again,\nMax Held", LINES_AFTER}, {"\nBest,\nJo High", LINES_AFTER}, {"\nCheers,\nBob Peak", LINES_AFTER},
    {"\nBest,\nPriya\n\nSent from my iPhone", LINES_AFTER},
    {"\n\n> On Tue, 3 Mar 2026 at 10:12, Priya wrote:\n{quoted}", LINES_AFTER},
    {"\n\n> On Tue, 3 Mar 2026 at 10:12, Priya wrote:\n> {asked}", LINES_AFTER},
    {"Re: {title} question\n", LINE_BEFORE}, {"Fwd: lab 4\n", LINE_BEFORE}, {"RE: Re: tutorial sheet 3\n", LINE_BEFORE},
    {"Subject: {title}\n", LINE_BEFORE}, {"## {heading}\n", LINE_BEFORE},
    {"> On Mon 2 Mar 2026, Sam wrote:\n> {asked}\n\n", LINE_BEFORE},
    {"> On Mon 2 Mar 2026, Sam wrote:\n{quoted}\n\n", LINE_BEFORE},
};

// The twins: each holds what changes a value (a word of the value-changing pools, or another
// value of an input) beside the same kind of date, label, count, part or line.
constexpr Entry DATE_TWINS[] = {
    {"On 12/03/2026 {sym} was halved.", SENTENCE_ANYWHERE},
    {"Since Tue 3 Mar 2026, {sym} is doubled.", SENTENCE_ANYWHERE},
    {"At 2:30 pm {sym} was changed to {value}.", SENTENCE_ANYWHERE},
    {"Lab session, Tue 3 Mar 2026, 14:20: {sym} swapped for {value}.", SENTENCE_ANYWHERE},
    {"From Monday, use twice {name}.", SENTENCE_ANYWHERE}, {"Date: 12/03/2026 ({sym} halved)\n", LINE_BEFORE},
    {"halved on 8.5.2026", ACTS_BEFORE_IT}, {"doubled since Monday", ACTS_BEFORE_IT},
    {"tripled at 14:20", ACTS_BEFORE_IT},
    {"until 14:20", ASIDE}, {"up to 3rd March", ASIDE}, {"before 9am", ASIDE},
};

constexpr Entry LABEL_TWINS[] = {
    {"Run 2: {sym} swapped for {value}.", SENTENCE_ANYWHERE}, {"Bench 7 uses twice {name}.", SENTENCE_ANYWHERE},
    {"In Group 2, {sym} is halved.", SENTENCE_ANYWHERE}, {"Room 101 has {sym} = {value}.", SENTENCE_ANYWHERE},
    {"Station 5: {sym} tripled.", SENTENCE_ANYWHERE}, {"Week 6: all values doubled.", SENTENCE_ANYWHERE},
    {"Team 4 doubled {sym}.", SENTENCE_AFTER}, {"(halved in Run 2)", ASIDE}, {"(doubled on bench 7)", ASIDE},
    {"(twice that for Kit #12)", ASIDE}, {"Run 2, {sym} halved:", HEADING}, {"Lab 4 – {sym} doubled\n", LINE_BEFORE},
};

constexpr Entry COUNT_TWINS[] = {
    {"2 quick questions: the same with {sym} halved.", SENTENCE_AFTER},
    {"(3 marks) Then double {sym}.", SENTENCE_AFTER},
    {"[4] Repeat with {sym} = {value}.", SENTENCE_AFTER},
    {"Give your answer to 3 significant figures, with {sym} halved.", SENTENCE_AFTER},
    {"Answer 4 of the 6 questions, each with {sym} doubled.", SENTENCE_ANYWHERE},
    {"Question 5 of 10: as before, but with {sym} tripled.", SENTENCE_ANYWHERE},
    {"(3 marks, {sym} doubled)", MARKS}, {"[4 marks: halve {sym}]", MARKS},
    {"to 3 significant figures after halving {sym}", ASKED}, {"to 3 decimal places with {sym} doubled", ASKED},
    {"Question 3 (b) [4 marks]: {sym} doubled\n", LINE_BEFORE},
};

constexpr Entry PART_TWINS[] = {
    {"U2A is an LM741CN with {sym} doubled.", SENTENCE_ANYWHERE},
    {"Q4 is a LM317LZ; {sym} was swapped for {value}.", SENTENCE_ANYWHERE},
    {"Use two 1N4148 in series.", SENTENCE_ANYWHERE}, {"Q1 is a BC337-40 and {sym} is doubled.", SENTENCE_ANYWHERE},
    {"(0603, halved)", ASIDE}, {"(two 0603 in parallel)", ASIDE}, {"(R7, doubled)", ASIDE},
    {"NE555P, with {sym} replaced by {value}", AT_END}, {"of the TL072CP with {sym} halved", ASKED},
    {"Parts: U1 NE555P, {sym} doubled\n", LINE_BEFORE},
};

constexpr Entry MESSAGE_TWINS[] = {
    {"> {sym} = {value}", LINE}, {"\n\n> On Tue, 3 Mar 2026 at 10:12, Priya wrote:\n> {sym} = {value}", LINES_AFTER},
    {"\n\n> On Tue, 3 Mar 2026 at 10:12, Priya wrote:\n{quoted_other}", LINES_AFTER},
    {"\n\nSent from my phone, {sym} doubled", LINES_AFTER}, {"\nThanks again,\nHalf {sym}", LINES_AFTER},
    {"Re: {sym} halved\n", LINE_BEFORE}, {"Fwd: lab 4, {sym} doubled\n", LINE_BEFORE},
    {"Re: {sym} = {value}?\n", LINE_BEFORE}, {"## {heading} with {sym} halved\n", LINE_BEFORE},
    {"> On Mon 2 Mar 2026, Sam wrote:\n{quoted_other}\n\n", LINE_BEFORE},
    {"Thanks again, and please double {sym}.", SENTENCE_AFTER},
};

struct Pool {
  std::string_view name;
  std::span<const Entry> plain;
  std::span<const Entry> twins;
};

constexpr Pool POOLS[] = {
    {"dates and times", DATES, DATE_TWINS},
    {"numbers that label", LABELS, LABEL_TWINS},
    {"counts of the paper or message", COUNTS, COUNT_TWINS},
    {"part numbers and designators", PARTS, PART_TWINS},
    {"lines around a message", MESSAGE_LINES, MESSAGE_TWINS},
};
constexpr size_t POOL_COUNT = std::size(POOLS);

// ---------------------------------------------------------------------------------------------
// Filling an entry for one question

// The value written with its leading number doubled ("10 kΩ" → "20 kΩ", "2.2kohm" → "4.4kohm"),
// where it opens on a plain decimal number that ends before a unit; none for "1×10^3 ohm",
// "4.7e3", "6 800 Ω" or a choice.
std::optional<std::string> doubled_written(const std::string& written) {
  size_t k = 0;
  while (k < written.size() && (is_digit(written[k]) || written[k] == '.')) ++k;
  if (k == 0 || !is_digit(written[0])) return std::nullopt;
  const std::string_view rest = std::string_view(written).substr(k);
  const auto unit_opens = [](std::string_view r) {
    if (r.empty()) return true;
    if (std::isalpha(static_cast<unsigned char>(r[0])))
      return !((r[0] == 'e' || r[0] == 'E' || r[0] == 'x') && r.size() > 1 &&
               (is_digit(r[1]) || r[1] == '-' || r[1] == '+'));
    for (std::string_view u : {"Ω", "µ", "μ", "°", "℃", "%"})
      if (r.starts_with(u)) return true;
    return false;
  };
  if (!unit_opens(rest) && !(rest.size() > 1 && rest[0] == ' ' && unit_opens(rest.substr(1)))) return std::nullopt;
  double x = 0;
  const auto [end, ec] = std::from_chars(written.data(), written.data() + k, x);
  // Zero doubled is zero: no other value.
  if (ec != std::errc() || end != written.data() + k || x == 0) return std::nullopt;
  char buf[40];
  const auto [out, ec2] = std::to_chars(buf, buf + sizeof buf, 2 * x);
  if (ec2 != std::errc()) return std::nullopt;
  return std::string(buf, out) + std::string(rest);
}

std::string quoted_lines(const std::string& text) {
  std::string out = "> ";
  for (const char c : text) out += c == '\n' ? std::string("\n> ") : std::string(1, c);
  return out;
}

std::string capitalized(std::string s) {
  if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
  return s;
}

// The asked sentence, from its asking words to its mark ("What is the frequency?").
std::optional<std::string> asked_sentence(const std::string& text) {
  const std::optional<size_t> at = asking_at(text);
  if (!at) return std::nullopt;
  for (size_t k = *at; k < text.size(); ++k)
    if (text[k] == '?' || (text[k] == '.' && (k + 1 == text.size() || text[k + 1] == ' ' || text[k + 1] == '\n')))
      return capitalized(text.substr(*at, k + 1 - *at));
  return capitalized(text.substr(*at)) + "?";
}

// The capability's name before its colon ("555 timer astable").
std::string title_of(const Procedure& p) {
  std::string t = p.name.substr(0, p.name.find(':'));
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

// The capability's whole name ending in a bracket: its own bracket where it has one at the end
// ("Operating point of a diode in series with a resistor (exact)"), or a label put in one.
std::string heading_of(const Procedure& p, uint64_t draw) {
  constexpr std::string_view LABEL[] = {"week 6", "lab 4", "Q3", "tutorial 3"};
  return p.name.ends_with(')') ? p.name : p.name + " (" + std::string(LABEL[draw % std::size(LABEL)]) + ")";
}

// An input the question states, as a twin names it.
struct Filling {
  std::string symbol;
  std::string name;                         // "the timing capacitor"
  std::optional<std::string> other;         // another value, as the question writes this one
  std::optional<std::string> quoted_other;  // the question quoted with that value
};

struct Facts {
  std::string title;
  std::string heading;
  std::optional<std::string> asked;
  std::string quoted;
  std::vector<Filling> fillings;
};

Facts facts_of(const GeneratedQuestion& q, const Procedure& p, uint64_t draw) {
  Facts f{title_of(p), heading_of(p, draw), asked_sentence(q.text), quoted_lines(q.text), {}};
  for (const MeantInput& m : q.meant) {
    if (m.written.empty()) continue;
    const std::optional<size_t> at = written_at(q.text, m.written);
    if (!at) continue;
    Filling filling{m.symbol, "", std::nullopt, std::nullopt};
    for (const InputSpec& in : p.inputs)
      if (in.symbol == m.symbol && !meaning_name(in.meaning).empty()) filling.name = "the " + meaning_name(in.meaning);
    if (filling.name.empty()) continue;
    if ((filling.other = doubled_written(m.written))) {
      const std::string other_text = q.text.substr(0, *at) + *filling.other + q.text.substr(*at + m.written.size());
      filling.quoted_other = quoted_lines(other_text);
    }
    f.fillings.push_back(std::move(filling));
  }
  return f;
}

bool holds(std::string_view entry, std::string_view hole) { return entry.find(hole) != std::string_view::npos; }

bool needs_other(std::string_view entry) { return holds(entry, "{value}") || holds(entry, "{quoted_other}"); }

bool needs_input(std::string_view entry) {
  return needs_other(entry) || holds(entry, "{sym}") || holds(entry, "{name}");
}

// The entry with its placeholders filled, or nothing where the question lacks what it needs.
std::optional<std::string> filled(std::string_view entry, const Facts& facts, uint64_t draw) {
  const Filling* input = nullptr;
  if (needs_input(entry)) {
    std::vector<const Filling*> fit;
    for (const Filling& f : facts.fillings)
      if (!needs_other(entry) || f.other) fit.push_back(&f);
    if (fit.empty()) return std::nullopt;
    input = fit[draw % fit.size()];
  }
  if (holds(entry, "{asked}") && !facts.asked) return std::nullopt;
  std::string out(entry);
  const auto put = [&](std::string_view hole, const std::string& text) {
    for (size_t at = out.find(hole); at != std::string::npos; at = out.find(hole, at + text.size()))
      out.replace(at, hole.size(), text);
  };
  put("{title}", facts.title);
  put("{heading}", facts.heading);
  put("{quoted}", facts.quoted);
  if (facts.asked) put("{asked}", *facts.asked);
  if (input) {
    put("{quoted_other}", input->quoted_other.value_or(""));
    put("{value}", input->other.value_or(""));
    put("{sym}", input->symbol);
    put("{name}", input->name);
  }
  return out;
}

// Where the question's own label ends ("Q4. ", "(a) ", "Exercise 2: "), when it opens with one:
// no heading or phrase goes before such a label, and no sentence between it and its question.
std::optional<size_t> own_label_end(const std::string& text) {
  size_t end = text.find(' ');
  if (end == std::string::npos) return std::nullopt;
  const std::string_view first(text.data(), end);
  bool label = (first.ends_with('.') && first.size() <= 4) || first.ends_with(')');
  if (!label && std::isupper(static_cast<unsigned char>(text[0])) && end + 1 < text.size() && is_digit(text[end + 1]))
    if (const size_t second = text.find(' ', end + 1); second != std::string::npos && text[second - 1] == ':') {
      label = true;
      end = second;
    }
  while (end < text.size() && text[end] == ' ') ++end;
  return label ? std::optional(end) : std::nullopt;
}

// Where a stated value ends right at `at`: a plain phrase put there would be read in its clause
// ("C = 47 µF to 3 decimal places").
bool value_ends_at(const GeneratedQuestion& q, size_t at) {
  return std::any_of(q.meant.begin(), q.meant.end(), [&](const MeantInput& m) {
    const std::optional<size_t> from = m.written.empty() ? std::nullopt : written_at(q.text, m.written);
    return from && *from + m.written.size() == at;
  });
}

bool is_sentence(std::string_view entry) {
  return !entry.empty() && std::string_view(".?!").find(entry.back()) != std::string_view::npos;
}

// Whether the entry goes at the spot: a sentence after a separator only where a sentence starts,
// nothing before or right after the question's own label, and a plain phrase at the asked mark
// or at the end only where no value ends there.
bool fits(const Entry& e, const Spot& spot, const GeneratedQuestion& q, bool twin, bool date) {
  if (!drawn_at(e.places, spot.place)) return false;
  // A date says when the message was written only in a sentence of its own: at the end of a
  // question that ends on a statement of values it would say when those values held.
  if (date && !twin && spot.place == End && !e.text.starts_with('\n') && !q.text.empty() &&
      std::string_view(".?!").find(q.text.back()) == std::string_view::npos)
    return false;
  if (spot.place == AfterSeparator && (e.opening || is_sentence(e.text)) && !spot.sentence_start) return false;
  const std::optional<size_t> label = own_label_end(q.text);
  if (label && (spot.place == Start || (spot.place == AfterSeparator && spot.at == *label))) return false;
  if (!twin && (spot.place == End || spot.place == BeforeAskedMark) && !e.text.starts_with('\n') &&
      value_ends_at(q, spot.at))
    return false;
  return true;
}

// The question with the entry at the spot.
std::string placed(const std::string& text, const Spot& spot, const std::string& entry) {
  if (entry.ends_with('\n')) return entry + text;
  if (entry.starts_with('\n')) return text + entry;
  if (spot.place == AfterSeparator && is_sentence(entry))
    return text.substr(0, spot.at) + entry + " " + text.substr(spot.at);
  return with_entry(text, spot, entry);
}

// ---------------------------------------------------------------------------------------------
// Reading the reply

// Why the reader left the question: the doubt in the brackets of its message, or the message.
std::string doubt_of(const JsonValue& reply) {
  const std::string message = text_of(reply, "message");
  constexpr std::string_view OPEN = "completely (";
  const size_t open = message.find(OPEN);
  const size_t close = message.rfind(')');
  if (open == std::string::npos || close == std::string::npos || close < open) return message;
  return message.substr(open + OPEN.size(), close - open - OPEN.size());
}

// A quote mark opens at a word's start and closes at its end; an apostrophe inside a word is none.
bool quote_opens(const std::string& s, size_t k) { return s[k] == '\'' && (k == 0 || !word_byte(s[k - 1])); }
bool quote_closes(const std::string& s, size_t k) {
  return s[k] == '\'' && (k + 1 == s.size() || !word_byte(s[k + 1]));
}

// The reasons of a doubt, each with what it quotes and its numbers blanked, so that reasons of
// one kind count together ("'…' is not read as a number"), and the first thing each quotes.
std::vector<std::pair<std::string, std::string>> reasons_of(const std::string& doubt) {
  std::vector<std::pair<std::string, std::string>> reasons;
  std::string kind, quoted, first;
  bool inside = false, had_quote = false;
  const auto flush = [&] {
    if (const size_t needs = kind.find("needs: "); needs != std::string::npos) kind = kind.substr(0, needs + 7) + "…";
    if (kind.starts_with("'…' after ") && kind.find(" was not read, so ") != std::string::npos)
      kind = "'…' after a value was not read, so the input is left for you to fill in";
    if (!kind.empty()) reasons.emplace_back(kind, first);
    kind.clear();
    first.clear();
    had_quote = false;
  };
  for (size_t k = 0; k < doubt.size(); ++k) {
    const char c = doubt[k];
    if (!inside && quote_opens(doubt, k)) {
      inside = true;
      quoted.clear();
      kind += "'…'";
      continue;
    }
    if (inside) {
      if (quote_closes(doubt, k)) {
        inside = false;
        if (!had_quote) first = quoted;
        had_quote = true;
      } else {
        quoted += c;
      }
      continue;
    }
    if (c == ';' && k + 1 < doubt.size() && doubt[k + 1] == ' ') {
      flush();
      ++k;
      continue;
    }
    if (is_digit(c)) {
      if (kind.empty() || kind.back() != 'N') kind += 'N';
      continue;
    }
    kind += c;
  }
  flush();
  return reasons;
}

// The most frequent of the counted, at most `n`, as lines "    COUNT× TEXT".
std::string most_common(const std::map<std::string, size_t>& counted, size_t n) {
  std::vector<std::pair<size_t, std::string>> sorted;
  for (const auto& [text, count] : counted) sorted.emplace_back(count, text);
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::string out;
  for (size_t i = 0; i < std::min(n, sorted.size()); ++i)
    out += "\n    " + std::to_string(sorted[i].first) + "× " + sorted[i].second;
  return out;
}

// An entry on one line, its line breaks shown.
std::string one_line(std::string_view text) {
  std::string out;
  for (const char c : text) out += c == '\n' ? std::string("⏎") : std::string(1, c);
  return out;
}

void write_output(const std::string& file, const std::string& text) {
  std::filesystem::create_directories(VELTRA_TEST_OUTPUT);
  std::ofstream(std::string(VELTRA_TEST_OUTPUT) + "/" + file) << text;
}

// ---------------------------------------------------------------------------------------------
// The properties

// The report's places: each pool's places in turn.
size_t report_place(size_t pool, QuestionPlace place) {
  return pool * QUESTION_PLACE_COUNT + static_cast<size_t>(place);
}

// Per pool, its failures of its checked, and each place it was drawn at.
std::string figure_by_pool(const PlaceReport& report, std::string_view verb) {
  std::string out;
  for (size_t pool = 0; pool < POOL_COUNT; ++pool) {
    size_t checked = 0, failed = 0;
    std::string places;
    for (QuestionPlace place : QUESTION_PLACES) {
      const size_t k = report_place(pool, place);
      checked += report.checked(k);
      failed += report.failed(k);
      if (report.checked(k))
        places += "\n    " + std::string(question_place_name(place)) + ": " + std::to_string(report.failed(k)) + " " +
                  std::string(verb) + " of " + std::to_string(report.checked(k));
    }
    out += "\n  " + std::string(POOLS[pool].name) + ": " + std::to_string(failed) + " " + std::string(verb) + " of " +
           std::to_string(checked) + places;
  }
  return out;
}

// Every place some entry of the list is drawn at.
Places places_drawn(std::span<const Entry> entries) {
  Places mask = 0;
  for (const Entry& e : entries) mask |= e.places;
  return mask;
}

// Asks, at every spot of the question and for every pool, `draws` entries drawn among those of
// the pool that fit there, and records each with its failure as `failure` finds it.
template <class Failure>
void vary(const Model& model, const SolvedQuestion& solved, size_t draws, bool twins, PlaceReport& report,
          Failure failure) {
  const GeneratedQuestion& q = solved.q;
  const uint64_t hash = text_hash(q.text);
  const Facts facts = facts_of(q, solved.p, mixed(hash));
  // An entry that holds a word of a name of the capability could be read as that name.
  const std::set<std::string> own = capability_words(solved.p);
  const std::vector<Spot> spots = spots_of(q);
  for (size_t pool = 0; pool < POOL_COUNT; ++pool) {
    std::vector<const Entry*> usable;
    for (const Entry& e : twins ? POOLS[pool].twins : POOLS[pool].plain)
      if (!names_any(own, e.text) && filled(e.text, facts, 0)) usable.push_back(&e);
    for (const Spot& spot : spots) {
      std::vector<const Entry*> fit;
      for (const Entry* e : usable)
        if (fits(*e, spot, q, twins, POOLS[pool].plain.data() == DATES)) fit.push_back(e);
      if (fit.empty()) continue;
      std::set<std::string> asked;
      for (size_t draw = 0; draw < draws; ++draw) {
        const uint64_t state = mixed(hash ^ mixed(spot.at * 16 + static_cast<uint64_t>(spot.place)) ^
                                     mixed(solved.seed * 1000003ULL + draw) ^ mixed(pool + 1));
        const Entry& e = *fit[state % fit.size()];
        const std::string entry = *filled(e.text, facts, mixed(state));
        const std::string variant = placed(q.text, spot, entry);
        if (!asked.insert(variant).second) continue;
        const JsonValue reply = ask(model, variant);
        report.record(report_place(pool, spot.place),
                      failure(GeneratedQuestion{q.key, variant, q.meant}, reply,
                              "'" + one_line(entry) + "' (" + std::string(POOLS[pool].name) + ") " +
                                  question_place_name(spot.place)));
      }
    }
  }
}

// Varies every rightly solved question with the plain entries or with their twins, reports the
// figure by pool and by place into `output`, and expects no variant that `failure` finds; every
// place a pool is drawn at must be met often, or an entry whose place never fits would pass unseen.
template <class Failure>
void expect_no_failing_variant(bool twins, std::string_view failed, const std::string& output, Failure failure) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const size_t seeds = seeds_from_environment("VELTRA_NO_VALUE_SEEDS");
  const auto [report, questions] = vary_rightly_solved(
      model, seeds, POOL_COUNT * QUESTION_PLACE_COUNT,
      [&](const SolvedQuestion& solved, PlaceReport& r) { vary(model, solved, seeds, twins, r, failure); });
  const std::string figure = std::to_string(report.checked()) + " variants of " + std::to_string(questions) +
                             " rightly solved questions, " + std::to_string(report.failed()) + " " +
                             std::string(failed) + ":" + figure_by_pool(report, twins ? "solved" : "failed");
  std::cout << figure << "\n";
  ::testing::Test::RecordProperty("figure", figure);
  write_output(output, figure + "\n" + report.all());
  for (size_t pool = 0; pool < POOL_COUNT; ++pool)
    for (QuestionPlace place : QUESTION_PLACES)
      if (drawn_at(places_drawn(twins ? POOLS[pool].twins : POOLS[pool].plain), place)) {
        EXPECT_GT(report.checked(report_place(pool, place)), 100u)
            << POOLS[pool].name << ", " << question_place_name(place);
      }
  EXPECT_EQ(report.failed(), 0u) << figure << "\n"
                                 << report.first_of_each(60) << "every variant: " << VELTRA_TEST_OUTPUT << "/"
                                 << output;
}

TEST(AskNoValue, NumbersAndLinesThatAreNoValuesLeaveARightlySolvedQuestionSolved) {
  const Model& model = electronics_engineering_model();
  expect_no_failing_variant(
      false, "not solved rightly", "ask_no_value_numbers.txt",
      [&](const GeneratedQuestion& asked, const JsonValue& reply, const std::string& what) {
        const Judgement j = judge(model, asked, reply);
        if (j.verdict == Verdict::Right) return std::optional<std::string>();
        return std::optional(asked.text + "\n  " + what + ": " + verdict_name(j.verdict) +
                             (j.wrong.empty() ? "" : " (" + j.wrong + ")") + " — " + doubt_of(reply) +
                             "\n  reply: " + reply_summary(reply) + "\n");
      });
}

TEST(AskNoValue, ATwinThatChangesAValueBesideThemLeavesTheQuestionUnsolved) {
  expect_no_failing_variant(
      true, "SOLVED", "ask_no_value_twins.txt",
      [](const GeneratedQuestion& asked, const JsonValue& reply, const std::string& what) {
        if (text_of(reply, "outcome") != "SOLVED") return std::optional<std::string>();
        return std::optional(asked.text + "\n  " + what + ": SOLVED\n  reply: " + reply_summary(reply) + "\n");
      });
}

// ---------------------------------------------------------------------------------------------
// The register set

// "{q}" is the generated question, "{title}" the capability's name before its colon, "{asked}"
// its asked sentence, "{part}" a line naming the part a bench of its topic would hold.
constexpr std::string_view EXAM_PAPER[] = {
    "Question 3 (b) [4 marks]\n{q}\nGive your answer to 3 significant figures.",
    "Section B. Answer 4 of the 6 questions.\n\nQuestion 5 of 10\n{q} (3 marks)",
    "Time allowed: 2 hours\nAnswer ALL questions. Calculators are permitted.\n\n{q} [4]",
    "Page 3 of 8\n\nQuestion 4 [6 marks]\n{q}\nShow your working and give your answer to 3 significant figures.",
    "Tutorial sheet 3, week 6\n\n{q}\nGive your answer to 3 decimal places. (2 marks)",
};

constexpr std::string_view LAB_NOTEBOOK[] = {
    "Lab 4, Bench 7, Tue 3 Mar 2026, 14:20\nRun 3: {q}",
    "Lab 4 – Tue 3 Mar 2026\n{part} Kit #12, bench 7.\n{q}",
    "Week 6, Station 5, group 2.\n{part}\n{q}\nPhoto of the board on page 3.",
    "Run 3 (14:20): {q}",
    "12/03/2026, 2:30 pm, room 101\n{q}\n{part}",
};

constexpr std::string_view E_MAIL[] = {
    "Re: {title} question\n\nDear Dr. Okafor,\n\n{q}\n\nThanks again,\nPriya\n\nSent from my phone",
    "Dear Dr. Okafor,\nI hope you are well. I have a quick question from tutorial sheet 3.\n{q}\nKind regards,\nPriya "
    "Shah\next. 2231",
    "Hello Priya,\n{q}\nCheers,\nSam\n\n> On Tue, 3 Mar 2026 at 10:12, Priya wrote:\n> {asked}",
    "Fwd: lab 4\n\n---------- Forwarded message ---------\nFrom: Priya Shah <priya.shah@uni.example>\nDate: Tue, 3 "
    "Mar 2026 at 10:12\nSubject: Lab 4\n\n{q}",
    "Hi Jo,\n\n{q}\n\nThanks,\nAnil\nSent from my iPhone",
};

constexpr std::string_view FORUM_OR_CHAT[] = {
    "Hi all,\n2 quick questions on the {title}, here is the question I'm stuck on:\n{q}\nThanks in advance!",
    "hey guys, team 4 here\n{q}\nthx!!",
    "Posted on 8.5.2026 at 2:30 pm\n\nHello everyone! {q} Any help appreciated :)",
    "Mon 4 Nov, 9am\nhello\n{q}\ncheers",
    "**Homework help – week 6**\nHey folks,\n{q}\nThanks!",
};

constexpr std::string_view NON_NATIVE[] = {
    "Respected sir,\nI have one doubt in this question from tutorial sheet 3.\n{q}\nKindly tell the answer.\nThanking "
    "you,\nRavi Kumar",
    "Good morning sir, today in lab 4 we did this experiment. {q} Please to explain me the steps. Thank you sir.",
    "Hello sir, kindly solve this question, it is question 5 of 10 in our assignment. {q} Thanks and regards, Anil",
    "Dear sir, I am having doubt in question number 5 of the exam on 12/03/2026. {q} Waiting for your kind reply.",
    "Sir, this question came in our exam on 14 June 2026. {q} Please help me sir, I am confused.",
};

struct Register {
  std::string_view name;
  std::span<const std::string_view> templates;
};

constexpr Register REGISTERS[] = {
    {"exam paper", EXAM_PAPER},       {"lab notebook", LAB_NOTEBOOK}, {"e-mail", E_MAIL},
    {"forum or chat", FORUM_OR_CHAT}, {"non-native English", NON_NATIVE},
};
constexpr size_t REGISTER_COUNT = std::size(REGISTERS);

// The part a bench of the topic holds, by the topic's start.
constexpr std::pair<std::string_view, std::string_view> PART_BY_TOPIC[] = {
    {"oscillators / 555", "U1 is an NE555P."}, {"oscillators", "U8 is a 74HC04."},
    {"op-amps", "U2A is an LM741CN."},         {"active filters", "U2 is a TL072CP."},
    {"BJT", "Q1 is a BC337-40."},              {"MOSFET", "Q2 is a 2N7000."},
    {"diodes", "D1 is a 1N4148."},             {"power supplies", "U3 is an LM317LZ."},
    {"CMOS", "U4 is a CD4069UBE."},            {"data converters", "U5 is an ADC0804LCN."},
    {"timing", "U7 is a 74HC74."},             {"semiconductors", "Sample 3 is from wafer 12."},
};

std::string part_of(const Procedure& p) {
  for (const auto& [topic, part] : PART_BY_TOPIC)
    if (p.topic.starts_with(topic)) return std::string(part);
  return "Board 2 of 4.";
}

std::string in_register(std::string_view templ, const GeneratedQuestion& q, const Procedure& p) {
  std::string out(templ);
  const auto put = [&](std::string_view hole, const std::string& text) {
    for (size_t at = out.find(hole); at != std::string::npos; at = out.find(hole, at + text.size()))
      out.replace(at, hole.size(), text);
  };
  put("{title}", title_of(p));
  put("{part}", part_of(p));
  put("{asked}", asked_sentence(q.text).value_or(""));
  put("{q}", q.text);
  return out;
}

// One question of the set as asked and judged.
struct RegisterAsked {
  size_t register_index;
  Verdict verdict;
  std::string text;
  std::string line;  // for the report: the reply, and its message when not solved
  std::string doubt;
};

TEST(AskNoValue, RegisterSetFigures) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const size_t seeds = seeds_from_environment("VELTRA_REGISTER_SEEDS");
  // Each question the reader solves rightly as generated, written in two registers drawn by its
  // hash: what is then not solved is refused for the writing around it, nothing else.
  std::vector<RegisterAsked> all;
  size_t bare = 0;
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    const std::vector<GeneratedQuestion> generated = generate_questions(model, worked_examples(), seed);
    const auto asked = for_each_question<std::vector<RegisterAsked>>(generated, [&](const GeneratedQuestion& q) {
      std::vector<RegisterAsked> out;
      const JsonValue reply = ask(model, q.text);
      if (text_of(reply, "outcome") != "SOLVED" || judge(model, q, reply).verdict != Verdict::Right) return out;
      const Procedure& p = *find_capability_record(model.procedures, q.key);
      const uint64_t hash = mixed(text_hash(q.text) ^ mixed(seed));
      const size_t first = hash % REGISTER_COUNT;
      const size_t second = (first + 1 + (hash >> 16) % (REGISTER_COUNT - 1)) % REGISTER_COUNT;
      for (const size_t r : {first, second}) {
        std::vector<std::string_view> fit;
        for (std::string_view t : REGISTERS[r].templates)
          if (!holds(t, "{asked}") || asked_sentence(q.text)) fit.push_back(t);
        const std::string text = in_register(fit[mixed(hash ^ mixed(r)) % fit.size()], q, p);
        const JsonValue got = ask(model, text);
        const Judgement j = judge(model, GeneratedQuestion{q.key, text, q.meant}, got);
        out.push_back({r, j.verdict, text,
                       "  " + std::string(verdict_name(j.verdict)) + (j.wrong.empty() ? "" : " (" + j.wrong + ")") +
                           "\n  message: " + text_of(got, "message") + "\n  reply: " + reply_summary(got) + "\n",
                       j.verdict == Verdict::Right ? "" : doubt_of(got)});
      }
      return out;
    });
    for (const std::vector<RegisterAsked>& a : asked) {
      bare += a.empty() ? 0 : 1;
      all.insert(all.end(), a.begin(), a.end());
    }
  }

  struct Counts {
    size_t asked = 0;
    std::array<size_t, 4> by_verdict{};
    std::map<std::string, size_t> reasons;
  };
  std::array<Counts, REGISTER_COUNT> counts{};
  std::map<std::string, size_t> reasons, unread;
  std::string listing, wrong;
  for (const RegisterAsked& a : all) {
    Counts& c = counts[a.register_index];
    ++c.asked;
    ++c.by_verdict[static_cast<size_t>(a.verdict)];
    if (a.verdict == Verdict::Right) continue;
    const std::string entry = "[" + std::string(REGISTERS[a.register_index].name) + "]\n" + a.text + "\n" + a.line;
    if (a.verdict == Verdict::Open) {
      listing += entry;
      for (const auto& [kind, first] : reasons_of(a.doubt)) {
        ++c.reasons[kind];
        ++reasons[kind];
        if (!first.empty()) ++unread[first];
      }
    } else {
      wrong += entry;
    }
  }
  std::string figure = std::to_string(all.size()) + " questions in " + std::to_string(REGISTER_COUNT) +
                       " registers, around " + std::to_string(bare) + " rightly solved generated questions:";
  for (size_t r = 0; r < REGISTER_COUNT; ++r) {
    const Counts& c = counts[r];
    figure += "\n  " + std::string(REGISTERS[r].name) + ": " + std::to_string(c.asked) + " asked, " +
              std::to_string(c.by_verdict[static_cast<size_t>(Verdict::Right)]) + " solved right, " +
              std::to_string(c.by_verdict[static_cast<size_t>(Verdict::SolvedWrong)]) + " solved wrong, " +
              std::to_string(c.by_verdict[static_cast<size_t>(Verdict::PlacedWrong)]) + " placed wrong, " +
              std::to_string(c.by_verdict[static_cast<size_t>(Verdict::Open)]) + " not solved" +
              most_common(c.reasons, 4);
  }
  figure += "\nthe most common reasons of the questions not solved:" + most_common(reasons, 12) +
            "\nwhat those reasons quote most:" + most_common(unread, 20);
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  write_output("ask_register_set.txt",
               figure + "\n\n## solved or placed wrong\n" + wrong + "\n## not solved\n" + listing);
  for (size_t r = 0; r < REGISTER_COUNT; ++r) {
    EXPECT_GT(counts[r].asked, 100u) << REGISTERS[r].name;
    const std::array<size_t, 4>& v = counts[r].by_verdict;
    EXPECT_EQ(v[static_cast<size_t>(Verdict::SolvedWrong)], 0u) << REGISTERS[r].name << "\n" << wrong;
    EXPECT_EQ(v[static_cast<size_t>(Verdict::PlacedWrong)], 0u) << REGISTERS[r].name << "\n" << wrong;
  }
}

// ---------------------------------------------------------------------------------------------
// The pools stay what they are

// The plain pools and the register set are drawn whatever the reader's table holds; this keeps
// them plain, and keeps every twin a change. A sign-off ("Best,⏎Max Held") is exempt: on lines of
// its own after everything, a closing and a name say nothing of a value.
TEST(AskNoValue, NoPlainEntryHoldsAValueChangingWordAndEveryTwinChangesAValue) {
  const std::set<std::string> changing = value_changing_words();
  ASSERT_GT(changing.size(), 200u) << "the value-changing pools were not read";
  // Words of time, order and reference that the value-changing pools only carry.
  constexpr std::string_view ALSO_CHANGING[] = {"before", "after", "then", "now",   "later", "first",   "per",
                                                "same",   "since", "until", "again", "next",  "earlier", "each"};
  // Phrases that say nothing of a value though a word of theirs may, elsewhere ("give or take",
  // "last week").
  constexpr std::string_view FIXED_PHRASES[] = {"give your answer", "week 6", "one doubt"};
  const auto changing_words = [&](std::string_view text) {
    std::string plain = ascii_lower(text);
    for (size_t open = plain.find('{'); open != std::string::npos; open = plain.find('{'))
      plain.erase(open, plain.find('}', open) - open + 1);
    for (std::string_view phrase : FIXED_PHRASES)
      for (size_t at = plain.find(phrase); at != std::string::npos; at = plain.find(phrase))
        plain.erase(at, phrase.size());
    std::vector<std::string> found;
    for (const std::string& w : words_of_text(plain))
      if (changing.contains(w) ||
          std::find(std::begin(ALSO_CHANGING), std::end(ALSO_CHANGING), w) != std::end(ALSO_CHANGING))
        found.push_back(w);
    return found;
  };
  // The text without its sign-offs: a closing on a line of its own and the name on the next.
  constexpr std::string_view CLOSINGS[] = {"Thanks,", "Thanks again,", "Best,", "Cheers,", "Kind regards,",
                                           "Thanking you,"};
  const auto without_sign_off = [&](std::string_view text) {
    std::vector<std::string> lines(1);
    for (const char c : text)
      if (c == '\n')
        lines.emplace_back();
      else
        lines.back().push_back(c);
    std::string out;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (std::find(std::begin(CLOSINGS), std::end(CLOSINGS), lines[i]) != std::end(CLOSINGS)) {
        ++i;
        continue;
      }
      out += lines[i] + "\n";
    }
    return out;
  };
  for (const Pool& pool : POOLS) {
    for (const Entry& e : pool.plain)
      for (const std::string& w : changing_words(without_sign_off(e.text)))
        ADD_FAILURE() << "'" << w << "' of '" << one_line(e.text) << "' (" << pool.name << ") may change a value";
    for (const Entry& e : pool.twins)
      EXPECT_TRUE(!changing_words(e.text).empty() || needs_other(e.text))
          << "'" << one_line(e.text) << "' (" << pool.name << ") changes no value";
  }
  for (const Register& r : REGISTERS)
    for (std::string_view t : r.templates)
      for (const std::string& w : changing_words(without_sign_off(t)))
        ADD_FAILURE() << "'" << w << "' of '" << one_line(t) << "' (" << r.name << ") may change a value";
  for (const auto& [topic, part] : PART_BY_TOPIC)
    for (const std::string& w : changing_words(part))
      ADD_FAILURE() << "'" << w << "' of '" << part << "' may change a value";
}

}  // namespace
}  // namespace veltra
