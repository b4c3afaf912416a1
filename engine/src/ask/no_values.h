// Inside the question reader: what a message holds besides its question. Numbers that are no
// values: a date or a time of day ("Tue, 3 Mar 2026, 14:20"), a number that labels a room, a bench
// or a run ("Bench 7", "Kit #12"), a count of the paper or the message ("2 quick questions", "to 3
// significant figures"), a part number or a package ("2N2222A", "(0603)"). And the lines a mail
// program or a reply adds: a subject line ("Re:"), "Sent from my phone", a forwarded message's
// header, an earlier message quoted whole that repeats the question. Each is read in its own role
// and left out of the readers' copy: none is ever a value. A date or a time is read so only where
// its sentence states no value (or where it heads what follows), a label or a count only where its
// clause states none: "RB = 10 kΩ on 12/03/2026" and "Run 2: RB swapped for 22 kΩ" are read as
// written, and stay unanswered.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "ask/read_record.h"
#include "ask/words.h"

namespace veltra {

struct ReaderIndex;

// A noun that names a room, a place of work, a session, a sheet, a circuit among others, a group
// of people or a place in the paper, with what it names: by a number or a letter after it, a label
// ("Bench 7", "Run 2", "Section B"), perhaps one of a kind of circuit, two of which are two
// circuits (record_owners); a reference to a question, a page or a part of the paper ("Question
// 5", "Page 3 of 8"); people who work together ("the lab built", "a team measured"), who own what
// they build. Short forms are nouns of their own ("fig", "hw").
struct LabelNoun {
  enum Use : uint8_t {
    LABELS = 1,
    REFERS = 2,
    TOGETHER = 4,
    // With the number after it, it points elsewhere ("page 12", "Fig. 3"); a short form does so
    // only with its dot ("p. 12", "Eq.5").
    POINTS = 8,
    POINTS_DOTTED = 16,
    // It labels a question with the number after it ("Exercise 12:", "Q3."), which the table's
    // HOMEWORK words cannot; "step" or "case" alone is read only with its number. Some label it
    // also with no mark after the number ("Problem 3 LED ..."), where others may as well count
    // what follows ("Step 2 stages", "Case 2 LEDs").
    NUMBERS = 32,
    UNMARKED = 64,
    // It numbers a problem on a sheet ("Question 4", "Ex. 2"): its values are no other problem's,
    // but it may mention one that asks nothing of them ("as in question 3").
    PROBLEM = 128,
  };
  std::string_view word;
  std::string_view circuit;  // the kind of circuit it labels, "" where it labels none
  uint8_t uses;
};
const LabelNoun* label_noun(std::string_view lower);
// The word is a label noun of that use.
bool label_noun_of(std::string_view lower, uint8_t use);

// The kind of circuit a label noun labels among others ("run" of "Run 2", "revision" of "Rev B"),
// "" for a noun that labels none or no label noun; and the end of such a label from k, its noun
// and its number or letter, or k where none stands there.
std::string_view circuit_label_kind(std::string_view lower);
size_t circuit_label_end(TokenSpan tokens, size_t k);

// A label that numbers a problem on a sheet from k, its noun and its number or letter, or the two
// written as one ("Question 4", "problem 4.12", "Question A", "Q4", "Q.4", "Ex. 2", "HW3", "Q3b", "Question (3)"): the kind of problem, its
// number and its end; an empty kind where none stands there. (A letter after the number names a
// part of the one problem, which shares its values: "Question 3 (b)", "Q3b".)
struct ProblemLabel {
  std::string_view kind;
  std::string_view number;
  size_t end = 0;
};
ProblemLabel problem_label_at(TokenSpan tokens, size_t k);

// "Ltd", "GmbH", "Inc": a word that makes the words before it a firm's name.
bool is_firm_word(std::string_view lower);

// "Sent from my iPhone", "Get Outlook for Android": a line the mail program writes, of at most six
// words, from k at its start; its end, or k where none stands there.
size_t mail_program_line_end(TokenSpan tokens, size_t k);

// "RE: ...", "Fwd: RE: ...", "T: +44 20 7946 0911", "t. +44 ...", "555-0100 (m)": the word at k keys
// its line or a number on it, as a subject line or a signature's phone is keyed.
bool keys_its_line(TokenSpan tokens, size_t k);

// An address written glued from k: a mail address ("priya.shah@uni.example") or a web address
// ("www.rb-labs.example"); its end, or k where none starts there. And whether the token at k is a
// piece of one ("t" of "t.nguyen@uni.example").
size_t address_end(TokenSpan tokens, size_t k);
bool in_address(TokenSpan tokens, size_t k);

// A number of three digits or more of a capability's name, with no unit ("555").
bool number_of_a_name(TokenSpan tokens, size_t k, const WordSet& name_numbers);

// A date from k that names a day ("Tuesday 3 March", "12/03/2026", "[12/03/2026]", "Mon 3 Mar,
// 14:20", "Monday", "today"): its end, or k where none stands there. A time alone ("14:20") names
// no day.
size_t day_date_end(TokenSpan tokens, size_t k);

// A time of day from k ("14:20", "2:30 pm", "5 pm", "9am", "noon"): its end, or k where none
// stands there.
size_t time_of_day_end(TokenSpan tokens, size_t k);

// A date or a time [first, end) that heads what follows: a time stamp a chat or a log writes at a
// line's start ("[19:15]", "[12/03/2026 19:15]", "Monday 19:15 -", "14:11 wired up ..."), with its
// brackets or its dash; one before ":" where nothing else stands from its line's or its sentence's
// start but marks, words of the closed table and what `read` says is read in a role of its own
// ("Tuesday 3 March:", "On Monday:", "Run 3 (14:20):"), never a name ("R1 tomorrow:"); or one
// alone on its line but for marks around it ("12.03.2026", "**Monday**"). What it heads with, or
// an empty stretch.
struct DateHeading {
  size_t first = 0, end = 0;
  bool stamp = false;  // a time stamp, taken with its marks
};
DateHeading date_heading(TokenSpan tokens, size_t first, size_t end, const std::function<bool(size_t)>& read = {});

// A date from k that names a day and heads what follows (date_heading): the end of the date; k
// where none stands there.
size_t day_heading_end(TokenSpan tokens, size_t k);

// The day a date names, by the parts it states: "Tue 3 Mar 2026" states all four (and "3 March
// 2026" its weekday too, which follows from them), "Monday" one. A time of day is no part of it.
struct DayNamed {
  uint8_t weekday = 0;  // 1 for Monday to 7 for Sunday
  uint8_t day = 0, month = 0;
  uint16_t year = 0;
  uint8_t said = 0;           // a bit for each of "today", "yesterday", "morning" ... it says
  bool either_order = false;  // "12/03/2026": its day and its month may be read either way round
  bool contradicts = false;   // its weekday is not the weekday of its date
  bool empty() const { return !weekday && !day && !month && !year && !said; }
};
DayNamed day_named(TokenSpan tokens, size_t first, size_t end);

// Two dates name one day: every part one states, the other states alike, and that one names a day,
// not a month alone ("Monday" and "Monday 3 March", "Tue 3 Mar 2026" and "3 March 2026"). Where
// neither holds the other ("Monday" and "3 March", "today" and "Monday") they may name two.
bool names_one_day(const DayNamed& a, const DayNamed& b);

// The tokens to leave out of the readers' copy, each recorded in its role. From the index: the
// model's input symbols (a word written as one is never read as a designator), the numbers of its
// capabilities' names ("555"), which state no value, and the words the reader knows (no name of a
// person). A subject line's words and a heading's are marked as a title (`QuestionToken::title`).
std::vector<bool> read_message_and_no_values(Tokens& tokens, const ReaderIndex& index, ReadRecord& record);

// An earlier message quoted after (or before) the question: its "On ..., NAME wrote:" line and its
// quoted lines, where every quoted sentence is one of the question's own or only asks what the
// question asks. Marked to leave out, and recorded, before the quote markers are dropped.
std::vector<bool> read_quoted_earlier_message(TokenSpan tokens, const ReaderIndex& index, ReadRecord& record);

}  // namespace veltra
