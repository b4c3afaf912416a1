// The sheet of problems a question carries, read by its parts (sheet.h).
#include "ask/sheet.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "ask/clause.h"
#include "ask/forms.h"
#include "ask/no_values.h"
#include "ask/phrases.h"
#include "ask/stated_numbers.h"

namespace veltra {

size_t SheetLabels::label_end(size_t k) const {
  const auto at = std::lower_bound(spans_.begin(), spans_.end(), std::pair<size_t, size_t>(k, 0));
  return at != spans_.end() && at->first == k ? at->second : k;
}

bool SheetLabels::numbers_kind(std::string_view kind) const { return listed(kinds_, kind); }

namespace {

constexpr size_t NONE = static_cast<size_t>(-1);

// ---------------------------------------------------------------------------------------------
// The words the sheet's reading reads

// The kinds of problem that name a set of others ("Homework 3: ... Question 1: ..."), by the kind
// of label they are.
constexpr std::string_view SETS[] = {"assignment", "exam", "homework", "lecture", "quiz", "sheet", "tutorial", "worksheet"};

// What asks for help with a problem in words that ask no question, with "please" (PLEASE) or
// these ("I'm stuck on ...", "How do I do question 7", "Could you check Q5").
constexpr std::string_view REQUESTING[] = {"answer", "attempt", "attempting", "check", "do",      "help",
                                           "solve",  "stuck",   "trying",     "work",  "working"};
// Words right before a label that say it was set or given to the asker ("I was also given
// exercise 2", "Here is exercise 7"); not "for a given current (Q3)", two words away.
constexpr std::string_view SETTING[] = {"also", "assigned", "gave", "given", "got", "here", "here's", "set"};

// A way of working a problem out, which names another problem and asks nothing of it ("using the
// method of question 6").
constexpr std::string_view WAYS[] = {"approach", "formula", "method", "methods", "procedure", "steps", "technique", "way"};
// A figure, where a problem's circuit may be drawn: named for a place ("(figure in Q8)", "The
// figure is given in question 2.") it asks nothing of the problem; asked of ("the circuit in the
// diagram of question 4") it asks of it.
constexpr std::string_view FIGURES[] = {"diagram", "diagrams", "drawing", "fig", "figs", "figure", "figures", "graph",
                                        "image", "picture", "plot", "schematic", "schematics"};
// Words that point at where a circuit is drawn or written rather than state it ("The circuit is shown
// in Figure 2.", "For the circuit drawn, find ...", "the 555 astable in the photo", "... in my notes").
constexpr std::string_view DRAWN[] = {"breadboard", "built", "datasheet", "drawn", "handout", "illustrated",
                                      "notes",      "photo", "shown", "textbook"};
// Words that say where a circuit is drawn, after "It is" ("It is drawn in Figure 4."), which says
// nothing of which circuit the question's is.
constexpr std::string_view PLACED[] = {"depicted", "described", "drawn", "found", "given", "illustrated", "pictured", "printed", "shown"};
// What a figure may show of a circuit besides the circuit itself, which it shows all the same ("Figure
// 3 is a photo of the breadboard.", "Its layout is Figure 5.").
constexpr std::string_view DEPICTIONS[] = {"breadboard", "layout", "layouts", "photo", "photos"};

// A label named only to point at it or at what was done ("see question 2", "I did question 6", "Q7
// is done"), in a clause that asks nothing ("Has question 5 been done?" asks of it).
constexpr std::string_view SEEING[] = {"cf", "compare", "refer", "see"};
constexpr std::string_view DONE[] = {"answered", "completed", "covered", "did", "done", "finished", "solved", "submitted"};
// ... or where something else is found ("given in question 2", "shown in Q3", "was also in").
constexpr std::string_view SHOWN_IN[] = {"appeared", "appears", "are",      "depicted", "described", "drawn", "found",
                                         "given",    "is",      "pictured", "printed",  "shown",     "was",   "were"};

// What one problem takes of another: its circuit or values ("with the values from question 4",
// "using the circuit of exercise 7", "Refer to the circuit of problem 6"), by a verb within a few
// words before.
constexpr std::string_view TAKEN[] = {"circuit", "components", "data", "design", "numbers", "parameters", "setup", "values"};
constexpr std::string_view TAKING[] = {"based", "consider", "considering", "for",  "keep",  "keeping", "refer", "referring",
                                       "reuse", "reusing",  "take",        "takes", "taking", "use",   "used",  "uses",
                                       "using", "with"};
// ... or continues it ("continued from question 2", "following on from Q4", "builds on problem 5",
// "based on Q3").
constexpr std::string_view CONTINUING[] = {"based",      "build",  "builds",    "built",   "continued",
                                           "continues",  "continuing", "follow", "following", "follows"};
// The word that joins a label to what it is said of, within two words before it.
constexpr std::string_view JOINING[] = {"from", "in", "of", "on"};

// Verbs that ask for no result computed from values: an explanation or a drawing ("Explain how it
// works.", "Please sketch the output.", "Describe the operation."). ("State ..." may ask a value:
// "State the frequency.") They ask a value after all with a verb of asking after them ("Explain how
// to find the pulse width.", "Justify the design and give the frequency.").
constexpr std::string_view THEORY[] = {"describe", "explain", "justify", "sketch"};
// "Please", which requests ("Please solve ..."), but alone asks nothing more than its sentence does
// ("Question 4 please.").
constexpr std::string_view PLEASE[] = {"please", "pls", "plz"};
// ... or a remark in passing ("Question 4 btw.").
constexpr std::string_view IN_PASSING[] = {"btw"};
// What opens a phrase that says what a clause is of before it ("For Fig. 4, what is ...?", "Using
// Figure 4, find ...", "For the circuit of Figure 2, explain the design.").
constexpr std::string_view OPENING_PHRASE[] = {"for", "in", "using"};
// What may open a request before its verb ("Can you explain ...?", "Please sketch ...").
constexpr std::string_view REQUEST_OPENERS[] = {"can", "could", "kindly", "please", "will", "would", "you"};

// A transistor's designator written as a problem's label ("Q2") is a part's: after the noun of
// parts named together ("the pair Q1, Q2"), a terminal or a quantity a part has before "of", "in" or
// "for" ("the collector current of Q1", "the drain current in Q2"), or a part's noun in its heading
// ("BJT fixed bias, Q1:", "Differential pair (Q1 and Q2):").
constexpr std::string_view PART_NOUNS[] = {"pair"};
constexpr std::string_view OF_A_PART[] = {"base", "case", "collector", "drain", "emitter", "junction"};
constexpr std::string_view CURRENTS[] = {"current", "currents"};
constexpr std::string_view PARTS[] = {"bjt", "bjts", "mosfet", "mosfets", "pair"};
// A quantity is put at a part by a word before it ("the collector current at Q3").
constexpr std::string_view AT_A_PART[] = {"at"};
// What may follow a designator that opens a statement of the part ("Q1 is a BC337", "Q2 could be a
// 2N2222").
constexpr std::string_view PART_VERBS[] = {"can", "could", "had", "is", "may", "might", "must", "should", "was", "will", "would"};

// Words that open a sentence saying which problem the question is ("This is question 4 of my
// homework.", "It's problem 2.14 in our textbook.", "This is for homework 3.").
constexpr std::string_view POINTING_TO_IT[] = {"it", "that", "this"};
constexpr std::string_view BEING[] = {"are", "is", "was", "were"};
constexpr std::string_view BEING_IT[] = {"it's", "that's"};

// ---------------------------------------------------------------------------------------------
// The sheet

// What a label or a heading's part does on the sheet.
enum class Role : uint8_t {
  Holds,     // the values stand under it
  Asked,     // the request is about it
  Taken,     // another problem takes its circuit ("with the values of question 4")
  Mentioned, // named for a method, a figure, a place or what was done, asking nothing of it
  Identity,  // says which problem the question is ("This is question 4 of my homework.")
  Theory,    // asks nothing this capability gives ("Explain how it works.")
  Empty,     // a heading under which nothing stands
};

struct Label {
  size_t first, end;
  std::string kind;    // "question", "sheet", "figure", "part", "item", "example"
  std::string number;  // "4", "4.12", "a", "" of "Example:"
  std::string told;    // as written
  bool set = false;    // it numbers a set of problems ("Homework 3", "Sheet 2")
  bool figure = false;
  bool heads = false;  // it heads its line or sentence: it opens a part
  bool bare = false;   // a number heading its line ("2.")
  size_t heading = NONE;  // its heading, where it heads
  Role role = Role::Mentioned;
  bool lone = false;        // asked as a label standing alone after the values ("Problem 8.")
  size_t takes = NONE;      // the label whose circuit it takes ("For question 5, with the values from question 3")
  size_t list = NONE;       // the first of the labels it is listed with ("For Q5 and Q6: ...")
  std::vector<size_t> cues = {};  // the words that gave it its role ("based on", "see", "stuck on")
};

// A transistor's designator written as a problem's label: its values are given where its sentence
// states them and asks nothing; a part's quantity is asked of it where its sentence asks.
struct Designator {
  size_t at;
  std::string number;  // "1a" of "Q1a": a part is told by all its designator says
  bool given, asked;
  bool by_quantity = false;  // named only as what a quantity is asked of ("the collector current of Q4")
};

// A heading and what stands under it, up to the next heading.
struct Part {
  size_t first, end;            // its heading's first token; the next heading's first
  size_t body;                  // after its heading's labels and marks
  std::vector<size_t> labels;   // its heading's labels
  bool set = false;             // every label of its heading numbers a set
  size_t in_set = NONE;         // the part of the set it stands in
  size_t set_end = 0;           // of a set: where its problems end, at the next set's heading
  Role role = Role::Empty;
  bool in_figure = false;       // it asks, and its circuit is drawn in a figure
  bool defines = false;         // it asks what a thing is, which may be a result ("What is duty cycle?")
  size_t takes = NONE;          // the label whose circuit it takes
  std::string told;
};

class Sheet {
 public:
  Sheet(TokenSpan t, const std::function<bool(size_t)>& known, const WordSet& name_numbers, const WordSet& unit_words,
        ReadRecord& record)
      : t_(t), n_(t.size()), known_(known), name_numbers_(name_numbers), unit_words_(unit_words), record_(record),
        no_value_(n_ + 1, false) {}

  SheetLabels read() {
    find_labels();
    std::vector<std::pair<size_t, size_t>> spans;
    std::vector<std::string_view> kinds;
    for (const Label& l : labels_) {
      spans.emplace_back(l.first, l.end);
      if (!l.figure) kinds.push_back(l.kind);
    }
    const std::optional<std::string> apart = decide();
    trace(apart);
    if (apart) {
      for (const Label& l : labels_)
        for (size_t k = l.first; k < l.end; ++k) record_.withhold(t_[k], "one of two circuits", *apart);
      for (const Designator& d : designators_) record_.withhold(t_[d.at], "one of two circuits", *apart);
    } else {
      // A heading is read as the label of its part, whatever its line states after it ("Q4 A 555
      // monostable has R = ...").
      // (So are the words of its heading before it: "Exam Q4:", "Chapter 4, exercise 9:".)
      for (const Part& p : parts_) record_.read(t_, p.first, labels_[p.labels.back()].end, ReadRole::Label, "the heading of a problem on the sheet");
      for (const Label& l : labels_)
        for (size_t k : l.cues) record_.read(t_[k], ReadRole::Reference, cue_why(l.role));
    }
    return SheetLabels(std::move(spans), std::move(kinds));
  }

 private:
  TokenSpan t_;
  size_t n_;
  const std::function<bool(size_t)>& known_;  // the reader knows the word: a word of the model's texts
  const WordSet& name_numbers_;                 // the numbers of the capabilities' names ("555")
  const WordSet& unit_words_;                   // the units the inputs' meanings give numbers in ("bits")
  ReadRecord& record_;
  std::vector<bool> no_value_;  // the tokens no number of which is a value: labels with their counts, and dates
  std::vector<Label> labels_;
  std::vector<Designator> designators_;
  std::vector<Part> parts_;
  size_t first_value_ = 0;  // the first value stated
  size_t root_end_ = 0;  // where the first heading stands: what comes before stands before every label

  bool word(size_t k) const { return k < n_ && t_[k].cls == TokenClass::Word; }
  static bool requesting(std::string_view lower) { return listed(REQUESTING, lower) || listed(PLEASE, lower); }
  bool is(size_t k, std::string_view lower) const { return word(k) && t_[k].lower == lower; }
  bool in(size_t k, std::span<const std::string_view> list) const { return word(k) && listed(list, t_[k].lower); }
  std::string written(size_t first, size_t end) const { return end > first ? written_text(t_, first, end - 1) : ""; }

  // Why the words that gave a label its role are read.
  static std::string_view cue_why(Role role) {
    switch (role) {
      case Role::Taken: return "names the problem whose circuit is taken";
      case Role::Mentioned: return "names another problem for a method, a figure, a place or what was done";
      case Role::Identity: return "says which problem the question is";
      case Role::Asked: return "asks for the problem named";
      default: return "names a problem";
    }
  }

  // The sheet as read, on standard error, when VELTRA_ASK_DEBUG is "1".
  void trace(const std::optional<std::string>& apart) const {
    const char* debug = std::getenv("VELTRA_ASK_DEBUG");
    if (!debug || std::string_view(debug) != "1" || (labels_.empty() && designators_.empty())) return;
    static constexpr const char* ROLES[] = {"holds", "asked", "taken", "mentioned", "identity", "asks nothing", "empty"};
    std::string out;
    for (const Part& p : parts_)
      out += "sheet: part '" + p.told + "' " + ROLES[static_cast<int>(p.role)] + (p.in_figure ? ", in a figure" : "") +
             (p.takes != NONE ? ", takes '" + labels_[p.takes].told + "'" : "") + "\n";
    for (const Label& l : labels_)
      if (!l.heads) out += "sheet: label '" + l.told + "' " + ROLES[static_cast<int>(l.role)] + "\n";
    for (const Designator& d : designators_)
      out += "sheet: part's designator '" + t_[d.at].text + "'" + (d.given ? ", values given" : "") + (d.asked ? ", asked" : "") + "\n";
    out += "sheet: " + (apart ? *apart : std::string("one circuit")) + "\n";
    std::fwrite(out.data(), 1, out.size(), stderr);
  }

  // ---------------------------------------------------------------------------------------------
  // Finding the labels

  void find_labels() {
    for (size_t k = 0; k < n_; ++k) {
      // A line the mail program writes is read as such ("Sent from my iPhone").
      if (const size_t end = mail_program_line_end(t_, k); end > k) {
        k = end - 1;
        continue;
      }
      if (const size_t end = item_label_end(k); end > k) {
        add(k, end, "item", t_[k + 1].text);
        k = end - 1;
        continue;
      }
      if (!word(k)) continue;
      // ("Worked example 4.2" labels a problem as "example 4.2" does.)
      if (is(k, "worked") && !problem_label_at(t_, k + 1).kind.empty()) continue;
      if (const size_t phrase = closed_phrase_from(t_, k, true); phrase > 0) {
        // "Worked example:" heads the worked example's values, which the phrase's own words own.
        if (is(k, "worked") && phrase == 2) example_heading(k, k + 2);
        k += phrase - 1;
        continue;
      }
      // ("Lecture example:", with a word before the noun; not "For example,".)
      if (opens_line(k) &&
          (example_heading(k, k + 1) || (!is_owner_word(t_[k].lower) && !is(k, "for") && k + 1 < n_ && example_heading(k, k + 2)))) {
        k = labels_.back().end - 1;
        continue;
      }
      if (const ProblemLabel problem = problem_label_at(t_, k); !problem.kind.empty()) {
        if (designator_or_value(k, problem)) continue;
        // ("Question 06" is question 6.)
        std::string_view number = problem.number;
        while (number.size() > 1 && number[0] == '0' && number[1] >= '0' && number[1] <= '9') number.remove_prefix(1);
        add(k, problem.end, problem.kind, number);
        k = problem.end - 1;
        continue;
      }
      if (const auto [end, number] = figure_label_at(k); end > k) {
        add(k, end, "figure", number);
        labels_.back().figure = true;
        k = end - 1;
      }
    }
    find_letter_i();
    find_headings();
    find_lab_parts();
    if (labels_.empty() && designators_.empty()) return;  // (no sheet: nothing more to read)
    find_bare_numbers();
    find_no_values();
  }

  // "Exercise I" where the sheet letters its problems ("Exercise C", "Exercise D"): the letter, not
  // the pronoun, before a mark or a word that joins it ("It's exercise I in our textbook."); not
  // "the exercise I did".
  void find_letter_i() {
    for (size_t k = 0; k + 1 < n_; ++k) {
      if (!word(k) || t_[k + 1].text != "I" || !t_[k + 1].spaced || t_[k + 1].line_start || label_at(k) != NONE) continue;
      const LabelNoun* noun = label_noun(t_[k].lower);
      if (!noun || !(noun->uses & LabelNoun::PROBLEM)) continue;
      if (k + 2 < n_ && !t_[k + 2].line_start && t_[k + 2].cls != TokenClass::Punctuation && !in(k + 2, JOINING)) continue;
      const bool lettered = std::any_of(labels_.begin(), labels_.end(), [&](const Label& l) {
        return l.kind == noun->circuit && l.number.size() == 1 && l.number[0] >= 'a' && l.number[0] <= 'z';
      });
      if (!lettered) continue;
      const auto at = std::find_if(labels_.begin(), labels_.end(), [&](const Label& l) { return l.first > k; });
      const auto added = labels_.insert(at, Label{k, k + 2, std::string(noun->circuit), "i", written(k, k + 2)});
      added->set = listed(SETS, noun->circuit);
    }
  }

  void add(size_t first, size_t end, std::string_view kind, std::string_view number) {
    labels_.push_back({first, end, std::string(kind), std::string(number), written(first, end)});
    labels_.back().set = listed(SETS, kind);
  }

  // "#5": a problem numbered without its noun, as a set's items are ("Assignment 2, #5: ...", "What
  // is the frequency in #6?"), where no word it numbers stands before it ("bench #7", "Suite #300")
  // and it is no value: its end, or k.
  size_t item_label_end(size_t k) const {
    static constexpr std::string_view BEFORE_ITEM[] = {"also", "and", "at", "do", "for", "from", "in", "is", "of", "on", "was", "with"};
    if (t_[k].text != "#" || k + 1 >= n_ || t_[k + 1].cls != TokenClass::Number || t_[k + 1].spaced || t_[k + 1].line_start ||
        t_[k + 1].text.find_first_not_of("0123456789.") != std::string::npos || t_[k + 1].text.back() == '.' ||
        text_at(t_, k + 2, "="))
      return k;
    // ("#3 A 555 monostable ...": heading its line before a word written with a capital, no "3 A".)
    const bool heads = (k == 0 || t_[k].line_start) && word(k + 2) && t_[k + 2].spaced && std::isupper(static_cast<unsigned char>(t_[k + 2].text[0]));
    if (scan_unit_text(t_, k + 1) && !heads) return k;
    return k == 0 || t_[k].line_start || !word(k - 1) || listed(BEFORE_ITEM, t_[k - 1].lower) ? k + 2 : k;
  }

  // The token at k opens its line, or follows an article that does ("A worked example.").
  bool opens_line(size_t k) const {
    return k == 0 || t_[k].line_start || ((is(k - 1, "a") || is(k - 1, "an")) && (k == 1 || t_[k - 1].line_start));
  }

  // "Example:", "Worked example:", "Lecture example:", "A worked example.", "Question:", "Problem.",
  // "Question -", "Problem" heading their line, with no number, label the values under them as a problem's, which another
  // problem asked of after them is not ("Example: ... Question 2: what is ...?"): a label of its own
  // where [first, end) is one. Two such are two problems, for nothing tells them apart.
  bool example_heading(size_t first, size_t end) {
    const bool opens = opens_line(first);
    const LabelNoun* noun = word(end - 1) ? label_noun(t_[end - 1].lower) : nullptr;
    // (Not a short form's dot before its number: "Ex. 2".)
    if (!opens || !noun || !(noun->uses & LabelNoun::PROBLEM) || t_[end - 1].lower.size() < 2 ||
        !problem_label_at(t_, end - 1).kind.empty())
      return false;
    const bool example = noun->circuit == "example";
    const bool closes = end == n_ || t_[end].line_start || t_[end].text == ":" || t_[end].text == "." || is_dash_apart(t_, end) ||
                        (example && t_[end].text == ",");
    // ("Worked example: Example 12.3: ..." is labelled by its number.)
    if (!closes || (end + 1 < n_ && problem_label_at(t_, end + 1).kind == noun->circuit)) return false;
    add(end - 1, end, noun->circuit, "");
    labels_.back().told = written(first, end);
    return true;
  }

  // "Figure 3", "Fig. 3", "fig 3.2", "Figure 6(b)": a numbered figure, a circuit of its own, with the
  // letter of a part of it ("6b"); its end and number, or k.
  std::pair<size_t, std::string> figure_label_at(size_t k) const {
    if (!is(k, "figure") && !is(k, "fig")) return {k, {}};
    size_t j = k + 1;
    if (text_at(t_, j, ".") && !t_[j].spaced) ++j;
    // ("Figure (4)")
    const bool bracketed = text_at(t_, j, "(") && j + 2 < n_ && !t_[j + 1].spaced && text_at(t_, j + 2, ")") && !t_[j + 2].spaced;
    if (bracketed) ++j;
    if (j >= n_ || t_[j].cls != TokenClass::Number || t_[j].line_start) return {k, {}};
    std::string_view number = t_[j].text;
    if (j == k + 1 && number.starts_with('.') && !t_[j].spaced) number.remove_prefix(1);  // "Fig.3"
    if (number.empty() || number.find_first_not_of("0123456789.") != std::string_view::npos || number.back() == '.' ||
        scan_unit_text(t_, j) || text_at(t_, j + 1, "="))
      return {k, {}};
    if (bracketed) return {j + 2, std::string(number)};
    if (letter_in_brackets(j + 1) && !t_[j + 1].spaced && !t_[j + 2].spaced && !t_[j + 3].spaced)
      return {j + 4, std::string(number) + t_[j + 2].lower};
    return {j + 1, std::string(number)};
  }

  // The figures numbered a and b are one: one number, or a figure and a part of it ("6" and "6b";
  // not "6a" and "6b", nor "3" and "3.1").
  static bool one_figure(std::string_view a, std::string_view b) {
    if (a.size() > b.size()) std::swap(a, b);
    return a == b || (b.size() == a.size() + 1 && b.starts_with(a) && b.back() >= 'a' && b.back() <= 'z');
  }

  // "Part A", "Part 2" heading its line: a lab's part, with its own steps under it, is a part of the
  // sheet as a problem is, where no problem's heading stands over it; where one does, it is a part
  // of that problem, as "part (b)" is. Named again elsewhere it is that part.
  void find_lab_parts() {
    auto lab_part_end = [&](size_t k) {
      if (!is(k, "part") || k + 1 >= n_ || t_[k + 1].line_start) return k;
      const std::string& id = t_[k + 1].text;
      const bool letter = t_[k + 1].cls == TokenClass::Word && id.size() == 1 && id[0] >= 'A' && id[0] <= 'H';
      const bool number = t_[k + 1].cls == TokenClass::Number && id.find_first_not_of("0123456789") == std::string::npos;
      return letter || number ? k + 2 : k;
    };
    std::vector<Label> found;
    bool heading = false;
    for (size_t k = 0; k < n_; ++k) {
      const size_t end = lab_part_end(k);
      if (end == k || label_at(k) != NONE) continue;
      const bool heads = (k == 0 || t_[k].line_start) && (end == n_ || t_[end].line_start || marks_a_heading(end));
      if (heads && under_a_problem(k)) continue;
      found.push_back({k, end, "part", t_[k + 1].lower, written(k, end)});
      found.back().heads = heads;
      heading = heading || heads;
    }
    if (!heading) return;
    insert_labels(found);
  }

  // "2." heading its line under a sheet: a problem numbered by its number alone, where a request
  // names a problem by number ("Could you help with question 3?"); elsewhere numbered lines are a
  // list of one problem's values or steps. Such a line holds a sentence, not a list's item ("1. RA =
  // 1 kΩ").
  void find_bare_numbers() {
    const Label* named = nullptr;
    // (A request on a line of its own names one as well: "Q4 please.")
    for (const Label& l : labels_)
      if ((!l.heads || (l.end < n_ && courtesy_only(l.end, line_last(l.end)))) && !l.set && !l.figure && !l.number.empty() &&
          std::isdigit(static_cast<unsigned char>(l.number[0])) && l.kind != "part")
        named = named ? named : &l;
    if (!named) return;
    const std::string kind = named->kind;
    std::vector<Label> found;
    for (size_t k = 0; k < n_; ++k) {
      if (!(k == 0 || t_[k].line_start) || under_a_problem(k)) continue;
      const auto [end, number] = bare_number_at(k);
      if (end == k) continue;
      // (Alone on its line, it heads the next: "2)⏎A 555 monostable has ...". An item of values,
      // "2. R = 10 kΩ", is a list's, unless its line asks as a problem does: "2. R = 10 kΩ and C = 47
      // nF. Find the time constant.")
      size_t line_end = end;
      while (line_end < n_ && !t_[line_end].line_start) ++line_end;
      if (line_end == end && line_end < n_)
        for (++line_end; line_end < n_ && !t_[line_end].line_start;) ++line_end;
      size_t words = 0;
      for (size_t j = end; j < line_end; ++j) words += word(j) ? 1 : 0;
      if (words < 3 || (word(end) && text_at(t_, end + 1, "=") && !asks_in(end, line_end))) continue;
      found.push_back({k, end, kind, std::string(number), written(k, end)});
      found.back().heads = found.back().bare = true;
    }
    insert_labels(found);
  }

  // A number opening a line as an item's: "2.", "2)", "(2)", "2:", "[2]", "2 ."; its end and number, or
  // k where none stands there.
  std::pair<size_t, std::string_view> bare_number_at(size_t k) const {
    auto integer = [](std::string_view n) { return !n.empty() && n.size() <= 3 && n.find_first_not_of("0123456789") == std::string_view::npos; };
    if (t_[k].cls == TokenClass::List && t_[k].text.size() > 2 && t_[k].text.front() == '[' &&
        integer(std::string_view(t_[k].text).substr(1, t_[k].text.size() - 2)))
      return {k + 1, std::string_view(t_[k].text).substr(1, t_[k].text.size() - 2)};
    if (text_at(t_, k, "(") && k + 2 < n_ && integer(t_[k + 1].text) && t_[k + 1].cls == TokenClass::Number && text_at(t_, k + 2, ")"))
      return {k + 3, t_[k + 1].text};
    if (t_[k].cls == TokenClass::Number && integer(t_[k].text) &&
        (text_at(t_, k + 1, ".") || text_at(t_, k + 1, ")") || (text_at(t_, k + 1, ":") && !t_[k + 1].spaced)))
      return {k + 2, t_[k].text};
    return {k, {}};
  }

  void insert_labels(const std::vector<Label>& found) {
    if (found.empty()) return;
    labels_.insert(labels_.end(), found.begin(), found.end());
    std::sort(labels_.begin(), labels_.end(), [](const Label& a, const Label& b) { return a.first < b.first; });
    find_headings();
  }

  // The label that starts at k, or NONE.
  size_t label_at(size_t k) const {
    for (size_t i = 0; i < labels_.size(); ++i)
      if (labels_[i].first == k) return i;
    return NONE;
  }

  // A problem's heading stands before k, other than a set's: k is inside a problem.
  bool under_a_problem(size_t k) const {
    for (const Label& l : labels_)
      if (l.heads && !l.set && !l.figure && l.kind != "part" && l.first < k) return true;
    return false;
  }

  // A mark after a label that ends its heading: any mark but "=" ("Question 3:", "Q4.", "=== Exercise
  // 2 ==="), or a dash.
  bool marks_a_heading(size_t k) const {
    return k < n_ && t_[k].cls == TokenClass::Punctuation && (t_[k].text != "=" || text_at(t_, k + 1, "="));
  }

  // ---------------------------------------------------------------------------------------------
  // Headings and parts

  // A label heads its line or its sentence: what stands before it there is marks, other labels of
  // its heading or a few words of a heading ("Exam Q4:", "Chapter 4, exercise 9:", "Worked example
  // 2.1"), and after it a mark or the line's end ("Question 3:", "**Question 3**⏎", "Question 3 of
  // 10:"), another label of its heading ("Tutorial 3, Q4", "HW3 Q1"), or, written as one word with
  // its number, what follows ("Q6 What is ...").
  void find_headings() {
    for (Label& l : labels_) l.heads = l.kind == "part" || l.bare ? l.heads : false;
    size_t group = NONE;
    for (size_t i = 0; i < labels_.size(); ++i) {
      Label& l = labels_[i];
      if (l.figure) continue;
      if (l.kind == "part" || l.bare) {
        if (l.heads) group = l.heading = i;
        continue;
      }
      if (l.number.empty()) {  // ("Example:" is found only where it heads.)
        l.heads = true;
        group = l.heading = i;
        continue;
      }
      const size_t before = heading_start(i);
      if (before == NONE) continue;
      const size_t after = heading_end(l);
      // (Not before an auxiliary: "Q6 is done; ...".)
      const bool one_word = l.end == l.first + 1 && t_[l.first].lower.find_first_of("0123456789") != std::string::npos &&
                            !in(after, PART_VERBS);
      const bool next_label = label_at(after) != NONE || (after + 1 < n_ && (is(after, "of") || is(after, "from")) &&
                                                            label_at(after + 1) != NONE);
      // (Heading its line with no mark, before a verb that takes another's circuit or a new sentence:
      // "Question 3 uses the circuit of question 5.", "Question 3 A 555 astable has ...".)
      const bool unmarked = (l.first == 0 || t_[l.first].line_start) && word(after) && !t_[after].line_start &&
                            (in(after, TAKING) || in(after, CONTINUING) || (t_[after].text[0] >= 'A' && t_[after].text[0] <= 'Z'));
      if (!(one_word || after == n_ || t_[after].line_start || marks_a_heading(after) || next_label || unmarked)) continue;
      // (Nor where its line says only that the asker did it: "Question 3 I can do.")
      if (done_by_asker(l, sentence_of(t_, l.first).second)) continue;
      l.heads = true;
      // (Labels of one heading are of other kinds: "Homework 2, question 3"; "Example 3.2: Example
      // 6.3:" are two.)
      const bool joined = group != NONE && before < l.first && before <= labels_[group].first &&
                          labels_[group].kind != l.kind;
      l.heading = joined ? group : i;
      group = l.heading;
    }
  }

  // Where what a label heads begins: after its count, a part's letter and the marks a paper gives it
  // ("Question 3 of 10:", "Question 3 (b) [4 marks]", "Q3 (4 marks):").
  size_t heading_end(const Label& l) const {
    size_t after = counted_end(l);
    if (letter_in_brackets(after) && !t_[after].line_start)
      after += 3;
    return marks_end(after);
  }

  // Where the heading of label i starts, walking back over marks, labels and words of a heading to
  // its line's or its sentence's start; NONE where it does not head there.
  size_t heading_start(size_t i) const {
    const Label& l = labels_[i];
    const size_t sentence = sentence_of(t_, l.first).first;
    size_t j = l.first, words = 0;
    while (j > sentence && !t_[j].line_start) {
      const QuestionToken& b = t_[j - 1];
      // (The marks of another heading before it: "Q3 (4 marks): Question 12.")
      if (const size_t marks = marks_start(j); marks < j) {
        j = marks;
        continue;
      }
      if (b.cls == TokenClass::Punctuation) {
        --j;
        continue;
      }
      // (Words between it and a label before it on its line are what that problem says: "Question 4:
      // Unlike question 3, find ...".)
      if (const size_t before = label_ending_at(j); before != NONE) {
        if (words > 0) return NONE;
        j = labels_[before].first;
        continue;
      }
      // (Its count or its set: "Question 5 of 10: Question 7.")
      if ((is(j - 1, "of") || is(j - 1, "from")) && label_ending_at(j - 1) != NONE) {
        --j;
        words = 0;
        continue;
      }
      const bool heading_word = b.cls == TokenClass::Number || (b.cls == TokenClass::Word && (label_noun(b.lower) || capital_name(j - 1)));
      if (!heading_word || ++words > 4) return NONE;
      --j;
    }
    return j;
  }

  // A word written with a capital that the closed table does not hold: a course's or a paper's name
  // ("ECE201", "Electronics").
  bool capital_name(size_t k) const {
    const std::string& w = t_[k].text;
    return !w.empty() && w[0] >= 'A' && w[0] <= 'Z' && !is_value_neutral_word(t_[k].lower) && !asks_at(t_, k) &&
           !opens_ask_word(t_[k].lower) && !requesting(t_[k].lower);
  }

  size_t label_ending_at(size_t end) const {
    for (size_t i = 0; i < labels_.size(); ++i)
      if (labels_[i].end == end && !labels_[i].figure) return i;
    return NONE;
  }

  // The label counted among the problems of its set, "question 5 of 10": the end of the count, or
  // the label's end.
  size_t counted_end(const Label& l) const {
    return text_at(t_, l.end, "of") && l.end + 1 < n_ && t_[l.end + 1].cls == TokenClass::Number ? l.end + 2 : l.end;
  }

  void find_parts() {
    for (size_t i = 0; i < labels_.size(); ++i) {
      const Label& l = labels_[i];
      if (!l.heads) continue;
      if (l.heading != i) {
        parts_.back().labels.push_back(i);
        parts_.back().set = parts_.back().set && l.set;
        continue;
      }
      const size_t start = l.kind == "part" || (l.heading == i && heading_start(i) == NONE) ? l.first : heading_start(i);
      Part part{};
      part.first = start;
      part.labels = {i};
      part.set = l.set;
      parts_.push_back(std::move(part));
    }
    root_end_ = parts_.empty() ? n_ : parts_.front().first;
    for (size_t p = 0; p < parts_.size(); ++p) {
      Part& part = parts_[p];
      part.end = p + 1 < parts_.size() ? parts_[p + 1].first : n_;
      const Label& last = labels_[part.labels.back()];
      part.body = heading_end(last);
      while (part.body < part.end && t_[part.body].cls == TokenClass::Punctuation && !t_[part.body].line_start) ++part.body;
      part.told = written(labels_[part.labels.front()].first, last.end);
      for (size_t i : part.labels) labels_[i].heading = p;
    }
    // A set's problems run to the next set's heading.
    for (size_t p = 0; p < parts_.size(); ++p) {
      if (!parts_[p].set) continue;
      size_t q = p + 1;
      while (q < parts_.size() && !parts_[q].set) parts_[q++].in_set = p;
      parts_[p].set_end = q < parts_.size() ? parts_[q].first : n_;
    }
  }

  // ---------------------------------------------------------------------------------------------
  // What a part holds and asks

  // A value is stated in [first, end): a list, or a number after "=" or with its unit ("R = 10k", "10
  // kΩ"); not the marks a paper gives ("[4 marks]"), nor a number of a name ("a 555 astable").
  bool stated_in(size_t first, size_t end) const {
    for (size_t j = first; j < end && j < n_; ++j)
      if (((t_[j].cls == TokenClass::List && !marks_list(j)) || (t_[j].cls == TokenClass::Number && number_stated(j))) &&
          !is_reference_number(t_, j))
        return true;
    return false;
  }
  // [first, end) states a value as a circuit's values are written: after "=", with its unit, or
  // beside an input's symbol ("R = 10 kΩ", "10 kΩ", "n 13"); not a page's number or a count ("Page
  // 1 of 3", "3 significant figures"), which a part's values are not told from.
  bool placed_in(size_t first, size_t end) const {
    for (size_t j = first; j < end && j < n_; ++j)
      if ((t_[j].cls == TokenClass::List && !marks_list(j) && !is_reference_number(t_, j)) ||
          (t_[j].cls == TokenClass::Number && !no_value_[j] && !is_reference_number(t_, j) && placed(j)))
        return true;
    return false;
  }

  // The end of the marks a paper gives a problem after its label, on its line ("Question 1 [6 marks]",
  // "Q1 (4 pts)"), or j.
  size_t marks_end(size_t j) const {
    if (j >= n_ || t_[j].line_start) return j;
    if (t_[j].cls == TokenClass::List && (is_reference_number(t_, j) || marks_list(j))) return j + 1;
    if (text_at(t_, j, "(") && j + 3 < n_ && t_[j + 1].cls == TokenClass::Number && counts_marks(j + 2) && text_at(t_, j + 3, ")"))
      return j + 4;
    return j;
  }

  // Where the marks that end at `end` start ("(4 marks)" before "end"), or `end`.
  size_t marks_start(size_t end) const {
    if (end > 0 && t_[end - 1].cls == TokenClass::List && marks_list(end - 1)) return end - 1;
    if (end >= 4 && text_at(t_, end - 1, ")") && counts_marks(end - 2) && t_[end - 3].cls == TokenClass::Number && text_at(t_, end - 4, "("))
      return end - 4;
    return end;
  }

  // What a paper gives a problem: "4 marks", "[4 points]", "(10 pts)".
  static constexpr std::string_view MARKS[] = {"mark", "marks", "point", "points", "pt", "pts"};
  bool counts_marks(size_t j) const { return in(j, MARKS); }
  bool marks_list(size_t j) const {
    const std::string& text = t_[j].lower;
    const size_t space = text.find(' ');
    if (space == std::string::npos || text.size() < 4) return false;
    return listed(MARKS, std::string_view(text).substr(space + 1, text.size() - space - 2));
  }

  // The number at j may state a value. Where a part's values are missed, it is taken for one that
  // asks without them, whose circuit another part's values then would seem to be: so every number
  // counts but those that are known to be none. A number stated of a quantity: after "=" or with
  // its unit, beside an input's symbol or a joining word between ("n 13 bits", "SINAD: 60.68", "R
  // of 100", "5 for n", "10 bits for n"), or glued to what it counts ("15-bit"). None: a label's number, its count
  // ("question 5 of 10") or one after a label noun ("Step 1"), a date, an item's number opening its
  // line ("2."), or a number of a name or a count of things, before a word the reader knows ("a 555
  // astable", "3 resistors", "4 marks").
  bool number_stated(size_t j) const {
    if (placed(j)) return true;
    if (no_value_[j] || counts_marks(j + 1) || number_of_a_name(t_, j, name_numbers_)) return false;
    if (j > 0 && word(j - 1) && label_noun(t_[j - 1].lower)) return false;
    if ((j == 0 || t_[j].line_start || opens_clause_at(t_, j)) && (text_at(t_, j + 1, ".") || text_at(t_, j + 1, ")")) &&
        !t_[j + 1].spaced)
      return false;
    if (text_at(t_, j + 1, "-") && !t_[j + 1].spaced && word(j + 2) && !t_[j + 2].spaced) return true;
    if (word(j + 1) && !t_[j + 1].spaced) return false;  // ("2N3904": a part number)
    return !(word(j + 1) && !t_[j + 1].line_start && t_[j + 1].spaced && known_(j + 1) && !is_value_neutral_word(t_[j + 1].lower));
  }
  // The number at j is written as a value is: after "=", with its unit (one an input's meaning gives
  // too: "13 bits"), beside an input's symbol or a joining word between; and whole, as the reader
  // reads a value, not a piece of something else ("Q5 = 2N3904").
  bool placed(size_t j) const {
    static constexpr std::string_view JOINERS[] = {":", "be", "being", "equals", "for", "is", "of", "was"};
    if (number_piece(t_, j)) return false;
    if ((j > 0 && t_[j - 1].text == "=") || unit_written_after(t_, j)) return true;
    if (word(j + 1) && !t_[j + 1].line_start && unit_words_.contains(normalize_word(t_[j + 1].lower))) return true;
    auto symbol = [&](size_t k) { return k < n_ && record_.names_a_quantity(t_[k]); };
    auto joiner = [&](size_t k) { return k < n_ && !t_[k].line_start && listed(JOINERS, t_[k].lower); };
    return (j > 0 && symbol(j - 1)) || (j > 1 && joiner(j - 1) && symbol(j - 2)) || (joiner(j + 1) && symbol(j + 2)) ||
           (word(j + 1) && joiner(j + 2) && symbol(j + 3));
  }

  void find_no_values() {
    for (const Label& l : labels_)
      for (size_t k = l.first; k < counted_end(l); ++k) no_value_[k] = true;
    for (size_t k = 0; k < n_; ++k) {
      // (A date or a time of day: "Due 5 pm Friday", "10:00".)
      if (const size_t end = std::max(day_date_end(t_, k), time_of_day_end(t_, k)); end > k) {
        for (size_t j = k; j < end; ++j) no_value_[j] = true;
        k = end - 1;
      }
    }
  }
  size_t first_value() const {
    size_t j = 0;
    while (j < n_ && !stated_in(j, j + 1)) ++j;
    return j;
  }

  // The sentence at k asks: it opens with an asking word or ends with "?".
  bool in_asked_sentence(size_t k) const {
    const auto [first, last] = sentence_of(t_, k);
    return asks_at(t_, first) || t_[last].text == "?";
  }

  // [first, end) asks or requests: "?", a word that asks or requests anywhere ("Find ...", "Tell
  // me ...", "Please solve ...").
  bool asks_in(size_t first, size_t end) const { return end > first && (asks_result(first, end - 1) || requests_in(first, end - 1)); }

  // The sentence [first, last] asks for a result: "?" or a word that asks in it.
  bool asks_result(size_t first, size_t last) const {
    for (size_t j = first; j <= last && j < n_; ++j)
      if (t_[j].text == "?" || (word(j) && (asks_at(t_, j) || opens_ask_word(t_[j].lower)))) return true;
    return false;
  }

  // The sentence [first, last] asks for no result a value gives: it opens on a verb of explaining or
  // drawing ("Explain how ...", "Can you explain ...?", "Please sketch ..."), or asks what a thing is
  // or does ("What is a 555 monostable?", "What does it do?"), or "Show that ...".
  bool theory(size_t first, size_t last) const {
    size_t j = clause_opening_end(first, last, true);
    // (Past an opening phrase: "For the circuit of Figure 2, explain the design.")
    if (in(j, OPENING_PHRASE))
      for (size_t k = j + 1; k < last; ++k)
        if (text_at(t_, k, ",")) {
          j = clause_opening_end(k + 1, last, true);
          break;
        }
    if (j > last || !word(j)) return false;
    // ("Explain how to find the pulse width.", "Justify and find ...", "Explain how to work out the
    // pulse width.", "Show how you would get ...": a result is asked all the same.)
    for (size_t k = j + 1; k <= last; ++k)
      if (word(k) && is_asking_verb(t_[k].lower) && !asks_no_result(t_, k, last + 1)) return false;
    if (asks_no_result(t_, j, last + 1)) return true;
    if (is(j, "give")) return false;
    static constexpr std::string_view DOER[] = {"i", "one", "to", "we", "you"};
    if ((in(j, THEORY) || is(j, "show")) && is(j + 1, "how") && in(j + 2, DOER)) return false;
    size_t end = last;
    while (end > j && t_[end].cls == TokenClass::Punctuation) --end;
    // (What a thing does is no value: "Explain what Q3 does in this circuit."; what one would see or
    // measure is: "Explain what the frequency will be.", "Explain what CMRR it gives.")
    static constexpr std::string_view DOING[] = {"do", "does", "did"};
    const bool does = std::any_of(t_.begin() + static_cast<long>(j), t_.begin() + static_cast<long>(end + 1),
                                  [](const QuestionToken& w) { return listed(DOING, w.lower); });
    if (in(j, THEORY)) return !(is(j + 1, "what") || is(j + 1, "which")) || does;
    if (is(j, "show")) return is(j + 1, "that") || is(j + 1, "how");
    // ("State where this kind of circuit is used."; not "State the frequency.")
    if (is(j, "state")) return is(j + 1, "where");
    if (!is(j, "what")) return false;
    // ("What is a 555 monostable?"; not "What is a value for the frequency?")
    if ((is(j + 1, "is") || is(j + 1, "are")) && (is(j + 2, "a") || is(j + 2, "an")))
      return !stated_in(first, last + 1) && std::none_of(t_.begin() + static_cast<long>(j + 3), t_.begin() + static_cast<long>(end + 1),
                                                         [](const QuestionToken& w) { return w.lower == "for" || w.lower == "of"; });
    // ("What are the uses of a 555 timer?", "What are monostables used for?")
    if ((is(j + 1, "is") || is(j + 1, "are")) && is(j + 2, "the") && (is(j + 3, "use") || is(j + 3, "uses")) && is(j + 4, "of")) return true;
    if ((is(j + 1, "is") || is(j + 1, "are")) && is(end, "for") && is(end - 1, "used")) return true;
    // ("What is the 555?")
    if ((is(j + 1, "is") || is(j + 1, "are")) && is(j + 2, "the") && end == j + 3 && number_of_a_name(t_, end, name_numbers_)) return true;
    return (is(j + 1, "does") || is(j + 1, "do")) && end > j + 2 && is(end, "do");
  }

  // The sentence [first, last] asks what a thing is, named with no article: "What is hysteresis?",
  // "What are thresholds?", "What is duty cycle?"; not "What is Vout?". Such a thing may be a result
  // as well ("What is pulse width?"), so it is read so only before the values, beside a part that
  // asks of them.
  bool defines(size_t first, size_t last) const {
    const size_t j = clause_opening_end(first, last, false);
    size_t end = last;
    while (end > j && t_[end].cls == TokenClass::Punctuation) --end;
    return is(j, "what") && (is(j + 1, "is") || is(j + 1, "are")) && end <= j + 3 && word(j + 2) && !determines(j + 2) &&
           !record_.names_a_quantity(t_[j + 2]) && word(end) && !record_.names_a_quantity(t_[end]) && !stated_in(first, last + 1);
  }
  // Where what the sentence [first, last] asks begins: after its marks, the label of a sub-question
  // or a step ("(b)", "b)", "Step 2:") and, where `requests`, the words that open a request ("Can you
  // ...", "Please ...").
  size_t clause_opening_end(size_t first, size_t last, bool requests) const {
    size_t j = first;
    while (j <= last) {
      if (t_[j].cls == TokenClass::Punctuation || (requests && in(j, REQUEST_OPENERS))) {
        ++j;
      } else if (letter_in_brackets(j)) {
        j += 3;
      } else if (word(j) && t_[j].lower.size() == 1 && text_at(t_, j + 1, ")")) {
        j += 2;
      } else if (word(j) && label_noun_of(t_[j].lower, LabelNoun::NUMBERS) && is_number(t_, j + 1) &&
                 (text_at(t_, j + 2, ":") || text_at(t_, j + 2, ")") || is_dash_apart(t_, j + 2))) {
        j += 3;
      } else {
        break;
      }
    }
    return j;
  }

  // The sentence [first, last] says the circuit is drawn in a figure: a figure's label or noun, or a
  // word of where it is drawn ("The circuit is shown in Figure 2.", "See the diagram below.").
  bool drawn(size_t first, size_t last) const {
    for (size_t j = first; j <= last && j < n_; ++j)
      if (in(j, FIGURES) || in(j, DRAWN)) return true;
    return false;
  }

  // What each part does: it holds values; or asks a result, its circuit taken from another or drawn
  // in a figure where it takes none; or asks nothing computed ("Explain how it works.", "Sketch the
  // output.", "The circuit is drawn in Figure 2.", "Transistor Q1 is a 2N3904."); or says nothing
  // more than a label would. A sentence that names another problem is read with that problem's label,
  // not as the part's own.
  void read_parts() {
    const size_t values = first_value();
    for (Part& p : parts_) {
      const size_t end = p.set ? first_problem_in(p) : p.end;
      if (stated_in(p.body, end)) {
        p.role = Role::Holds;
        continue;
      }
      bool asks = false, nothing = false, figure = false;
      p.defines = false;
      for (size_t j = p.body; j < end;) {
        const size_t last = std::min(sentence_of(t_, j).second, end - 1);
        if (!names_a_problem(j, last) && !courtesy_only(j, last)) {
          const bool defines_here = last < values && defines(j, last);
          p.defines = p.defines || defines_here;
          const bool theory_here = theory(j, last) || defines_here, drawn_here = drawn(j, last);
          asks = asks || ((asks_result(j, last) || requests_in(j, last)) && !theory_here);
          nothing = nothing || theory_here || drawn_here || names_a_part(j, last);
          figure = figure || drawn_here;
        }
        j = last + 1;
      }
      // (What else stands there, courtesy or a comment, names the problem as a label alone would:
      // "Question 4, thanks.", "Q4 I'm confused".)
      p.role = asks ? Role::Asked : nothing ? Role::Theory : Role::Empty;
      p.in_figure = p.role == Role::Asked && figure;
    }
    // (Only beside a part that asks of its values: "Q1. What is hysteresis?⏎Q2. A Schmitt trigger has
    // ... Find the upper threshold.")
    const bool another_asks = std::any_of(parts_.begin(), parts_.end(), [&](const Part& p) {
      return p.role == Role::Asked || (p.role == Role::Holds && asks_result(p.body, p.end - 1));
    });
    for (Part& p : parts_)
      if (p.role == Role::Theory && p.defines && !another_asks) p.role = Role::Asked;
  }

  // The last token of the line k stands on.
  size_t line_last(size_t k) const {
    while (k + 1 < n_ && !t_[k + 1].line_start) ++k;
    return k;
  }
  // ... and the first.
  size_t line_first(size_t k) const {
    while (k > 0 && !t_[k].line_start) --k;
    return k;
  }

  // A letter in brackets opens at j: a sub-question's or a part's ("(b)").
  bool letter_in_brackets(size_t j) const { return text_at(t_, j, "(") && word(j + 1) && t_[j + 1].lower.size() == 1 && text_at(t_, j + 2, ")"); }

  // [first, last] holds nothing but a bare "please" or thanks: "Q4 please.", "Q4, thanks!".
  bool courtesy_only(size_t first, size_t last) const {
    for (size_t j = first; j <= last; ++j) {
      if (closes_message(t_, j, last + 1)) return true;
      if (t_[j].cls != TokenClass::Punctuation && !in(j, PLEASE)) return false;
    }
    return true;
  }

  // [first, last] names a part of the circuit by its designator ("Transistor Q1 is a 2N3904.").
  bool names_a_part(size_t first, size_t last) const {
    return std::any_of(designators_.begin(), designators_.end(), [&](const Designator& d) { return d.at >= first && d.at <= last; });
  }

  // [first, last] holds a label of a problem that heads no part ("Can someone solve exercise 6?").
  bool names_a_problem(size_t first, size_t last) const {
    return std::any_of(labels_.begin(), labels_.end(), [&](const Label& l) {
      return !l.heads && !l.figure && l.first >= first && l.first <= last;
    });
  }
  // [first, last] holds a word that requests ("Please solve.", "Check my answer").
  bool requests_in(size_t first, size_t last) const {
    for (size_t j = first; j <= last && j < n_; ++j)
      if (word(j) && requesting(t_[j].lower)) return true;
    return false;
  }

  size_t first_problem_in(const Part& set) const {
    for (size_t q = 0; q < parts_.size(); ++q)
      if (parts_[q].in_set != NONE && &parts_[parts_[q].in_set] == &set) return parts_[q].first;
    return set.end;
  }

  // ---------------------------------------------------------------------------------------------
  // Labels named elsewhere

  // The sentence a label stands in, a dot of its noun's short form aside ("Ex. 2 is ...").
  std::pair<size_t, size_t> sentence_around(const Label& l) const {
    auto [first, last] = std::pair(sentence_of(t_, l.first).first, sentence_of(t_, l.end - 1).second);
    // (A label ending its line, no mark closing its sentence, runs on to the next line: "My question
    // 3⏎An RC circuit has R = ..."; not a request, nor onto another heading: "please check Q3⏎Q2 ...".)
    size_t j = l.end;
    while (j <= last && t_[j].cls == TokenClass::Punctuation && !ends_sentence_at(t_, j)) ++j;
    if (j > last && last + 1 < n_ && !ends_sentence_at(t_, last) && !asks_in(first, l.first) && label_at(last + 1) == NONE)
      last = sentence_of(t_, last + 1).second;
    return {first, last};
  }

  // Values are stated in the sentence of the label l.
  bool states_values(const Label& l) const {
    const auto [first, last] = sentence_around(l);
    return stated_in(first, last + 1);
  }

  // The clause a label stands in: its sentence, cut at ";", "," and a clause that opens on "and" or
  // "but".
  std::pair<size_t, size_t> clause_around(const Label& l) const {
    auto [first, last] = sentence_around(l);
    auto cuts = [&](size_t j) {
      return t_[j].text == ";" || ((t_[j].text == "," || is(j, "and") || is(j, "but")) && !label_ending_at_or_near(j));
    };
    for (size_t j = l.first; j-- > first;)
      if (cuts(j)) {
        first = j + 1;
        break;
      }
    for (size_t j = l.end; j <= last; ++j)
      if (cuts(j)) {
        last = j;
        break;
      }
    return {first, last};
  }
  // ("Q5 and Q6", "assignment 3, question 1": a list of labels, no clause.)
  bool label_ending_at_or_near(size_t j) const { return label_ending_at(j) != NONE || label_at(j + 1) != NONE; }

  // The role of a label that does not head a part. One the sheet cannot tell another role for is
  // asked of.
  Role reference_role(Label& l, size_t values) const {
    if (l.cues.clear(); taken(l, &l.cues)) return Role::Taken;
    // (What the question is said to be comes before where something is: "It is in exercise 4 of our
    // book." says which problem it is; "The figure is in question 3." names another.)
    if (l.cues.clear(); said_to_be(l) && identity(l, &l.cues) && counted_end(l) == l.end) return Role::Identity;
    if (l.cues.clear(); mentioned(l, &l.cues)) return Role::Mentioned;
    l.cues.clear();
    // (Counted among the asker's own problems, where it says which the question is or asks nothing, it
    // is the one in hand: "Kindly solve this question, it is question 5 of 10 in our assignment. Q7.
    // ..."; asked of, it is another: "What is the pulse width in question 4 of 12?", "For question 5
    // of 12, find ...".)
    if (counted_end(l) > l.end) {
      const auto [first, last] = sentence_around(l);
      if (identity(l, &l.cues) || (!in_asked_sentence(l.first) && !asks_in(first, last + 1))) return Role::Mentioned;
    }
    if (l.cues.clear(); identity(l, &l.cues)) return Role::Identity;
    l.cues.clear();
    const auto [first, last] = sentence_around(l);
    if (stated_in(first, last + 1)) return Role::Holds;
    // (A tag in brackets on a title before the values names the title's problem elsewhere: "## 555
    // astable for a given frequency (Q3)⏎Q10. ...".)
    if (l.first < values && text_at(t_, l.first - 1, "(") && text_at(t_, l.end, ")") && !in_asked_sentence(l.first))
      return Role::Mentioned;
    // (A label named for no reason the sheet understands may be the one wanted: "Question 4 has me
    // confused.", "Regarding question 4.")
    l.lone = alone(l, values, first, last);
    if (!l.lone) requests(l, first, last, &l.cues);  // (its words of asking are read as such)
    return Role::Asked;
  }

  // The label l stands alone after the values and names the next problem, or tags the one in hand:
  // "What is the pulse width? Problem 8.", "Cheers, Q5", "Thx, Q4(b)", "(Question 5, 2 marks)",
  // "Question 4 thanks.", "Question 4 please."; a few words of its heading may stand before it, none
  // that asks.
  bool alone(const Label& l, size_t values, size_t first, size_t last) const {
    if (l.first <= values || l.first - first > 5 || asks_in(first, l.first) || set_before(l, first) || t_[last].text == "?") return false;
    for (size_t j = l.end; j <= last; ++j) {
      // (Thanks or a bare "please" after it ask nothing more of it.)
      if (closes_message(t_, j, last + 1)) return true;
      if (!(t_[j].cls == TokenClass::Punctuation || is_reference_number(t_, j) || (t_[j].cls == TokenClass::Number && counts_marks(j + 1)) ||
            (t_[j - 1].cls == TokenClass::Number && counts_marks(j)) || in(j, PLEASE) || in(j, IN_PASSING) ||
            letter_in_brackets(j - 1)))
        return false;
    }
    return true;
  }

  // The sentence [first, last] asks about the label l or requests it: it asks ("For question 4,
  // find ...", "whats the frequency for Q6", "Has question 5 been done?"), or names it as set or
  // given, as wanted as well, or as what follows on ("I was also given exercise 2.", "Here is
  // exercise 7.", "Exercise 4 as well.", "And exercise 4.").
  bool requests(const Label& l, size_t first, size_t last, std::vector<size_t>* cues = nullptr) const {
    for (size_t j = first; j <= last; ++j)
      if (word(j) && requesting(t_[j].lower) && cues) cues->push_back(j);
    if (in_asked_sentence(l.first) || in_asked_sentence(l.end - 1) || asks_in(first, last + 1) ||
        asked_by_order(clause_around(l).first, l))
      return true;
    return set_before(l, first, cues) || wanted_as_well(l, last, cues) || is(first, "and") || is(l.first - 1, "for");
  }
  // A word within a few words before the label l says it was set or given ("I was given exercise 2").
  bool set_before(const Label& l, size_t first, std::vector<size_t>* cues = nullptr) const {
    for (size_t j = l.first; j-- > first && j + 3 > l.first && word(j);)
      if (listed(SETTING, t_[j].lower)) return cue(cues, j);
    return false;
  }

  // Records the word at j among the cues, if any are kept: true.
  static bool cue(std::vector<size_t>* cues, size_t j) {
    if (cues) cues->push_back(j);
    return true;
  }

  // "too" or "as well" follows the label l in its sentence, which ends at `last`.
  bool wanted_as_well(const Label& l, size_t last, std::vector<size_t>* cues = nullptr) const {
    for (size_t j = l.end; j <= last; ++j)
      if (is(j, "too") || (is(j, "as") && is(j + 1, "well"))) return cue(cues, j) && (!is(j, "as") || cue(cues, j + 1));
    return false;
  }

  // The label l says which problem the question is, in a clause that asks nothing: "This is question
  // 4 of my homework.", "It's problem 2.14 in our textbook.", "This is for homework 3.", "(It is Q7 on
  // the handout.)", where it stands too ("It was also on sheet 5.", "I also used this circuit in
  // question 3."), or where it comes from ("From exercise 4.5 of the book.", "This question is from
  // Tutorial 3.").
  bool identity(const Label& l, std::vector<size_t>* cues = nullptr) const {
    auto [first, last] = clause_around(l);
    if (asks_in(first, last + 1) || t_[last].text == "?" || asked_by_order(first, l)) return false;
    while (first < l.first && t_[first].cls == TokenClass::Punctuation) ++first;
    if (const size_t at = joined_by(l); at < l.first) {
      if (is(at, "from")) return cue(cues, at);
      if ((is(at, "in") || is(at, "on")) && (also_before(first, at, cues) || wanted_as_well(l, last, cues))) return cue(cues, at);
    }
    // ("... ? Question 4 in my homework.", "Problem 7 from our notes.": the label alone with where it
    // stands.)
    if (first == l.first && standing_in(l, last, cues)) return true;
    size_t j = first;
    if (in(j, BEING_IT)) {
      ++j;
    } else if (in(j, POINTING_TO_IT) && in(j + 1, BEING)) {
      j += 2;
    } else if (this_one_is(j)) {
      j += 3;  // ("This question is ...", "This example is ...")
    } else {
      return false;
    }
    // ("... for homework 3", "... from Tutorial 3", "... part of sheet 5", "... also assignment 3,
    // question 1")
    for (size_t skipped = 0; j < l.first && skipped < 3;) {
      if (const size_t at = label_at(j); at != NONE && labels_[at].end <= l.first) {
        j = labels_[at].end;
      } else if (is(j, "for") || is(j, "from") || is(j, "part") || is(j, "of") || is(j, "in") || is(j, "on") || is(j, "just") ||
                 is(j, "also") || text_at(t_, j, ",")) {
        ++j;
        ++skipped;
      } else {
        break;
      }
    }
    if (j != l.first) return false;
    for (size_t k = first; k < l.first; ++k) cue(cues, k);
    return true;
  }
  // The label l is joined to what it is said of as a place the problem stands in or comes from ("It
  // was in question 7.", "It was also on sheet 5.", "This question is from Tutorial 3."), not as a
  // name it has ("This is question 7.").
  bool stands_elsewhere(const Label& l) const {
    const size_t at = joined_by(l);
    return at < l.first && (is(at, "in") || is(at, "on") || is(at, "from"));
  }

  // Where the label l stands follows it to the end of its clause ("in my homework", "from the
  // exam", "for my homework", "on page 12"): a joining word and a word that says which, or a page;
  // then words alone.
  bool standing_in(const Label& l, size_t last, std::vector<size_t>* cues) const {
    size_t k = text_at(t_, l.end, ",") ? l.end + 1 : l.end;
    if (!(in(k, JOINING) || is(k, "for")) || !word(k + 1)) return false;
    const bool page = label_noun_of(t_[k + 1].lower, LabelNoun::POINTS) && is_number(t_, k + 2);
    if (!page && !determines(k + 1)) return false;
    for (size_t j = page ? k + 3 : k + 2; j <= last; ++j)
      if (t_[j].cls != TokenClass::Punctuation && (page || !word(j))) return false;
    return cue(cues, k) && cue(cues, k + 1);
  }

  // The clause of the label l opens on what the question is said to be ("It is", "This was", "It's",
  // "This question is").
  bool said_to_be(const Label& l) const {
    size_t j = clause_around(l).first;
    while (j < l.first && t_[j].cls == TokenClass::Punctuation) ++j;
    return in(j, BEING_IT) || (in(j, POINTING_TO_IT) && in(j + 1, BEING)) || this_one_is(j);
  }
  bool this_one_is(size_t j) const {
    return is(j, "this") && word(j + 1) && (is(j + 1, "one") || label_noun_of(t_[j + 1].lower, LabelNoun::PROBLEM)) && in(j + 2, BEING);
  }

  bool also_before(size_t first, size_t end, std::vector<size_t>* cues = nullptr) const {
    for (size_t j = first; j < end; ++j)
      if (is(j, "also")) return cue(cues, j);
    return false;
  }

  // The clause [first, ...] asks by its order, an auxiliary before the label l and no asking word:
  // "Was exercise 7 done in the tutorial.", "Has question 5 been covered". ("Can", "Could", "Does"
  // and "Will" open a question that asks already.)
  bool asked_by_order(size_t first, const Label& l) const {
    static constexpr std::string_view AUXILIARIES[] = {"did", "had", "has", "is", "was"};
    while (first < l.first && t_[first].cls == TokenClass::Punctuation) ++first;
    return first < l.first && first + 3 > l.first && in(first, AUXILIARIES);
  }

  // The label l is named for a method, a figure, a place or what was done, and asks nothing of it:
  // "as in exercise 4", "using the method of question 6", "(figure in Q8)"; in a clause that asks
  // nothing, "given in question 2", "see question 2", "I did question 6", "We also did this in
  // tutorial 3.", "It was also on sheet 5", "from exercise 2.5", "Problem 2 is done.".
  bool mentioned(const Label& l, std::vector<size_t>* cues = nullptr) const {
    const auto [first, last] = clause_around(l);
    const bool clause_asks = asks_in(first, last + 1) || t_[last].text == "?" || asked_by_order(first, l);
    const bool asks = in_asked_sentence(l.first) || clause_asks;
    for (size_t j = first; j < l.first; ++j)
      if (!asks && (in(j, SEEING) || in(j, DONE))) return cue(cues, j);
    if (const size_t at = joined_by(l); at < l.first) {
      const std::string_view by = t_[at].lower;
      const std::string_view before = word(at - 1) ? std::string_view(t_[at - 1].lower) : std::string_view();
      // (A way to work it out is named, asking nothing: "As in exercise 4, find ..."; a figure, only
      // where its clause asks nothing: "What is f of the circuit in the diagram of question 4?" asks
      // of question 4.)
      // ("Using the method shown in Example 9, ...": the way, and how it is set out.)
      const size_t way = listed(SHOWN_IN, before) && at > 1 && in(at - 2, WAYS) ? at - 2 : at - 1;
      if (((by == "of" || by == "in" || by == "from") && in(way, WAYS) && used_before(way, cues) && cue(cues, way)) ||
          likened_at(at) || (!asks && (by == "of" || by == "in") && listed(FIGURES, before)) ||
          (!asks && (by == "in" || by == "on") && listed(SHOWN_IN, before)))
        return cue(cues, at - 1) && cue(cues, at);
    }
    // ("Quiz 2 is tomorrow!", "Question 4 is due on Friday.", "Question 4 is on page 12.", "Cheers,
    // quiz 2 tomorrow.": when another problem is due or where it stands, which asks nothing of it.)
    if (!clause_asks && scheduled(l, last, cues)) return true;
    // ("Problem 2 is done.", "Q2 has been solved.", "Q7 is done; what is ...?"; not "Q4 may be done.")
    static constexpr std::string_view DONE_SO_FAR[] = {"been", "has", "is", "was"};
    for (size_t j = l.end; j <= last && j < l.end + 3 && word(j); ++j) {
      if (!clause_asks && in(j, DONE)) return cue(cues, j);
      if (!in(j, DONE_SO_FAR)) break;
    }
    return first == l.first && done_by_asker(l, last, cues);
  }

  // All that follows the label l up to `last` says the asker did it or can: "Question 3 I can do.",
  // "Q3 I did.", "Problem 3 we have done."; not "Question 3 I can't do.", "Question 3 I can do?".
  bool done_by_asker(const Label& l, size_t last, std::vector<size_t>* cues = nullptr) const {
    static constexpr std::string_view ASKERS[] = {"i", "i've", "we", "we've"};
    static constexpr std::string_view ABLE[] = {"can", "could", "have"};
    if (t_[last].text == "?" || !in(l.end, ASKERS)) return false;
    size_t j = l.end + 1;
    while (j <= last && in(j, ABLE)) ++j;
    if (j > last || !(in(j, DONE) || (is(j, "do") && j > l.end + 1 && !is(j - 1, "have")))) return false;
    for (size_t k = j + 1; k <= last; ++k)
      if (t_[k].cls != TokenClass::Punctuation) return false;
    return cues_from(l.end, j + 1, cues);
  }

  // The sentence after the label l's asks of "it": "... question 5 in class. What pulse width does it
  // give?".
  bool pointed_back_to(const Label& l) const {
    // (Not where the label's sentence states values, which "it" is then the circuit of: "Exercise 6
    // (figure as in exercise 5)⏎An RC circuit has R = ... What is its time constant?")
    const auto [first, own_last] = sentence_around(l);
    const size_t next = own_last + 1;
    if (next >= n_ || !in_asked_sentence(next) || stated_in(first, next)) return false;
    const size_t last = sentence_of(t_, next).second;
    if (std::any_of(labels_.begin(), labels_.end(), [&](const Label& o) { return o.first >= next && o.first <= last && !o.figure; }))
      return false;
    for (size_t j = next; j <= last; ++j)
      if (is(j, "it") || is(j, "its")) return true;
    return false;
  }

  // What follows the label l up to `last` says when it is due or where it stands: a date, "due", or a
  // place in a book after the verb ("is tomorrow", "is due Friday", "is on page 12", "is in the
  // book").
  bool scheduled(const Label& l, size_t last, std::vector<size_t>* cues) const {
    static constexpr std::string_view BEING_DUE[] = {"is", "was", "will", "be"};
    static constexpr std::string_view BOOKS[] = {"book", "textbook", "handout"};
    size_t j = l.end;
    while (j <= last && in(j, BEING_DUE)) ++j;
    if (j > last) return false;
    const size_t verb = j;
    if (is(j, "due")) return cue(cues, j) && cues_from(l.end, verb, cues);
    if ((is(j, "on") || is(j, "in") || is(j, "at") || is(j, "for")) && j + 1 <= last) {
      if (day_date_end(t_, j + 1) > j + 1) return cue(cues, j) && cues_from(l.end, verb, cues);
      // (Where it stands is said by a verb: "Question 4 on page 12." tags the one in hand.)
      if (verb == l.end) return false;
      if (word(j + 1) && label_noun_of(t_[j + 1].lower, LabelNoun::POINTS) && is_number(t_, j + 2)) return cue(cues, j) && cues_from(l.end, verb, cues);
      const size_t noun = is(j + 1, "the") || is(j + 1, "our") || is(j + 1, "my") ? j + 2 : j + 1;
      if (in(noun, BOOKS)) return cue(cues, j) && cues_from(l.end, verb, cues);
      return false;
    }
    return day_date_end(t_, j) > j && cues_from(l.end, verb, cues);
  }
  bool cues_from(size_t first, size_t end, std::vector<size_t>* cues) const {
    for (size_t j = first; j < end; ++j) cue(cues, j);
    return true;
  }

  // A verb of using stands within a few words before j ("Use the method of", "following the steps
  // of"): a way is named as the one to work with; alone, "The steps of question 4." may ask for them.
  bool used_before(size_t j, std::vector<size_t>* cues) const {
    for (size_t b = j; b-- > 0 && b + 4 > j && word(b);)
      if (in(b, TAKING) || in(b, CONTINUING)) return cue(cues, b);
    return false;
  }

  // The label l names the problem whose circuit or values the one in hand takes: "with the values
  // from question 4", "using the circuit of exercise 7", "Take the circuit of question 4", "for the
  // circuit in exercise 7", "Refer to the circuit of problem 6", "with the same values as Q4",
  // "continued from question 2", "based on Q3".
  bool taken(const Label& l, std::vector<size_t>* cues = nullptr) const {
    if (l.figure) return false;  // (a circuit drawn is no problem's: read where figures are)
    // ("Take question 3 and find ...", "Using question 3, find ...")
    static constexpr std::string_view TAKING_IT[] = {"consider", "considering", "reuse", "reusing", "take", "taking", "use", "using"};
    if (in(l.first - 1, TAKING_IT) && l.first > 0) return cue(cues, l.first - 1);
    // ("Refer to question 3.", "See question 3 for the values.", "From question 3, what is ...?":
    // where the part in hand holds no values of its own; in one that does, a place to look: "(see
    // question 3 for the circuit)".)
    const size_t p = part_of(l.first);
    if (p == NONE || parts_[p].role == Role::Holds) return taken_by_a_phrase(l, cues);
    if (is(l.first - 1, "to") && l.first > 1 && (is(l.first - 2, "refer") || is(l.first - 2, "referring")))
      return cue(cues, l.first - 2) && cue(cues, l.first - 1);
    if (is(l.end, "for") && in(l.end + (is(l.end + 1, "the") || is(l.end + 1, "its") ? 2 : 1), TAKEN) && is(l.first - 1, "see"))
      return cue(cues, l.first - 1) && cue(cues, l.end) && cue(cues, l.end + 1) && cue(cues, l.end + 2);
    if (is(l.first - 1, "from") && opens_clause_at(t_, l.first - 1) && text_at(t_, l.end, ",")) return cue(cues, l.first - 1);
    return taken_by_a_phrase(l, cues);
  }
  bool taken_by_a_phrase(const Label& l, std::vector<size_t>* cues) const {
    const size_t at = joined_by(l);
    if (at >= l.first || at == 0 || !word(at - 1)) return false;
    const std::string_view by = t_[at].lower, what = t_[at - 1].lower;
    if (listed(WAYS, what) || listed(FIGURES, what)) return false;  // ("Use the method of Example 5.": a mention)
    // ("I also used this circuit in question 3": the circuit in hand, which stands there too.)
    if (listed(TAKEN, what) && at > 1 && (is(at - 2, "this") || is_owner_word(t_[at - 2].lower))) return false;
    if (by == "from" || by == "on") {
      if (listed(CONTINUING, what)) return cue(cues, at - 1) && cue(cues, at);
      if (what == "on" && at > 1 && word(at - 2) && listed(CONTINUING, t_[at - 2].lower))  // ("following on from")
        return cue(cues, at - 2) && cue(cues, at - 1) && cue(cues, at);
    }
    // (The verb within `words` words before j, back over the name of what is taken: "uses the BJT
    // emitter bias circuit of Problem 2.5".)
    auto taking_before = [&](size_t j, size_t words) {
      for (size_t b = j; b-- > 0 && b + words + 1 > j && t_[b].cls != TokenClass::Punctuation;)
        if (listed(TAKING, t_[b].lower)) return cue(cues, b) && cue(cues, at);
      return false;
    };
    // ("using the values given in question 4", "The values are given in question 3.": what is given
    // there, taken.)
    if (by == "in" && (what == "given" || what == "shown")) {
      for (size_t b = at - 1; b-- > 0 && b + 4 > at && word(b);)
        if (in(b, TAKEN)) return cue(cues, b) && cue(cues, at - 1) && cue(cues, at);
      return false;
    }
    // ("(values from question 3)")
    if (by == "from" && listed(TAKEN, what)) return cue(cues, at - 1) && cue(cues, at);
    // ("The values are as in question 3.", "values as in question 3", "The circuit is from question
    // 3.": what is taken, said to be another's; "As in exercise 4, find ..." names a way.)
    if (likened_at(at) || (by == "from" && listed(BEING, what))) {
      for (size_t b = at - 1; b-- > 0 && b + 4 > at && word(b);)
        if (in(b, TAKEN)) return cue(cues, b) && cue(cues, at - 1) && cue(cues, at);
      return false;
    }
    return (by == "of" || by == "from" || by == "in") &&
           ((listed(TAKEN, what) && taking_before(at - 1, 3) && cue(cues, at - 1)) || (by != "in" && taking_before(at, 6)));
  }

  // "as in" or "like in" ends at `at` ("as in exercise 4", "like in Figure 2"); with `of`, "as of"
  // too.
  bool likened_at(size_t at, bool of = false) const {
    return at > 0 && at < n_ && (is(at, "in") || (of && is(at, "of"))) && (is(at - 1, "as") || is(at - 1, "like"));
  }

  // The word that joins the label l to what it is said of, within two words before it ("of" of "the
  // circuit of exercise 7", "from" of "from tutorial sheet 3"): its place, or l's first.
  size_t joined_by(const Label& l) const {
    for (size_t j = l.first; j-- > 0 && j + 3 > l.first && word(j);)
      if (listed(JOINING, t_[j].lower)) return j;
    return l.first;
  }

  // ---------------------------------------------------------------------------------------------
  // Deciding

  // Two labels of one kind number one problem: one number, written with its zeros or without, or a
  // number and its own sub-number ("question 5", "question 5.1"); "problem 2.3" and "problem 2.4"
  // are two, and so are "question 1" and "question 11".
  static bool one_number(const Label& a, const Label& b) {
    if (a.kind != b.kind || a.number.empty() || b.number.empty()) return false;
    if (a.list != NONE && a.list == b.list) return true;  // (listed together, they share the values after them)
    const std::string& x = a.number.size() <= b.number.size() ? a.number : b.number;
    const std::string& y = &x == &a.number ? b.number : a.number;
    return y.starts_with(x) && (y.size() == x.size() || y[x.size()] == '.');
  }

  // The labels that say which problem a part is: its heading's, and its set's.
  std::vector<size_t> described_by(size_t part) const {
    std::vector<size_t> out = parts_[part].labels;
    if (parts_[part].in_set != NONE)
      for (size_t i : parts_[parts_[part].in_set].labels) out.push_back(i);
    return out;
  }

  // The label l may name the problem the labels `of` say: where they hold a label of its kind, the
  // same number; where they hold none, a problem of another kind is another where both are single
  // problems or both sets (`strict`; "Problem 7: ... in Q8?"), and one the question says it is
  // ("This is for homework 3." after "Tutorial 3: ...") is that problem under another name.
  bool may_name(const Label& l, const std::vector<size_t>& of, bool strict) const {
    bool kind = false, level = false;
    for (size_t i : of) {
      const Label& d = labels_[i];
      if (d.kind == l.kind) {
        if (one_number(d, l)) return true;
        kind = true;
      } else if (d.set == l.set && !d.figure && d.number != l.number) {
        level = true;  // ("problem (3)" of "Question 3" is that question; "Q8" of "Problem 7" another)
      }
    }
    return !kind && !(strict && level);
  }

  std::string two(const std::string& a, const std::string& b) const { return "two circuits: " + a + " and " + b; }

  std::optional<std::string> decide() {
    if (labels_.empty() && designators_.empty()) return std::nullopt;
    tie_values_to_designators();
    find_parts();
    read_parts();
    share_trailing_values();
    const size_t values = first_value_ = first_value();
    // (Labels listed together share the values after them: "For Q5 and Q6: ..."; asked of after the
    // values, they are two problems: "... Find the frequency for question 5 and question 6.")
    for (size_t i = 1; i < labels_.size(); ++i) {
      const Label& a = labels_[i - 1];
      if (labels_[i].kind == a.kind && labels_[i].first == a.end + 1 &&
          (t_[a.end].text == "," || t_[a.end].text == "&" || is(a.end, "and")) && values_follow(labels_[i].end))
        labels_[i].list = labels_[i - 1].list = a.list == NONE ? i - 1 : a.list;
    }
    for (size_t i = 0; i < labels_.size(); ++i) {
      Label& l = labels_[i];
      if (l.heads) {
        l.role = parts_[l.heading].role;
        continue;
      }
      l.role = reference_role(l, values);
    }
    // (A problem done or seen that the next question points back to is asked of: "We did question 5
    // in class. What pulse width does it give?")
    for (Label& l : labels_)
      if (!l.heads && !l.figure && l.role == Role::Mentioned && pointed_back_to(l)) l.role = Role::Asked;
    // (Named where values are stated outside every heading's part, a problem done or said to be the
    // one in hand holds them: "I did question 3 with R = 68 kΩ and C = 2.2 µF.⏎Question 4: ...".)
    for (Label& l : labels_)
      if (!l.heads && !l.figure && (l.role == Role::Mentioned || l.role == Role::Identity) && part_of(l.first) == NONE &&
          states_values(l))
        l.role = Role::Holds;
    tie_taken();
    follow_up_headings();
    if (auto apart = figures_apart()) return apart;

    // The holders: the parts that hold values, and the labels named where values are stated.
    std::vector<size_t> holding_parts;
    for (size_t p = 0; p < parts_.size(); ++p)
      if (parts_[p].role == Role::Holds) holding_parts.push_back(p);
    for (size_t a = 0; a < holding_parts.size(); ++a)
      for (size_t b = a + 1; b < holding_parts.size(); ++b) {
        const Part& x = parts_[holding_parts[a]];
        const Part& y = parts_[holding_parts[b]];
        // (A set's values are shared by the problems under it; a problem named again holds its own: a
        // quoted earlier message.)
        if ((x.set && y.in_set == holding_parts[a]) || same_problem(holding_parts[a], holding_parts[b])) continue;
        return two(x.told, y.told);
      }
    std::vector<size_t> holding_labels;
    for (size_t i = 0; i < labels_.size(); ++i)
      if (!labels_[i].heads && !labels_[i].figure && labels_[i].role == Role::Holds) holding_labels.push_back(i);
    for (size_t a = 0; a < holding_labels.size(); ++a)
      for (size_t b = a + 1; b < holding_labels.size(); ++b) {
        const Label& x = labels_[holding_labels[a]];
        const Label& y = labels_[holding_labels[b]];
        if (x.kind == y.kind && !one_number(x, y)) return two(x.told, y.told);
      }
    // A label named where values are stated inside a holding part is that part's.
    for (size_t i : holding_labels) {
      const size_t p = part_of(labels_[i].first);
      if (p != NONE && !may_name(labels_[i], described_by(p), false)) return two(parts_[p].told, labels_[i].told);
      if (p != NONE && parts_[p].role != Role::Holds) {
        // (Values under an asking heading, named for another problem: "Q5. The values of question 4 are ...".)
        for (size_t h : holding_parts) return two(parts_[h].told, labels_[i].told);
      }
    }
    // (Values before every heading are shared by the parts under them, but for those stated in the
    // sentence of a label that holds them: "Question 3a: ...⏎Question 4a⏎What is ...?"; and none
    // but values placed: "Page 1 of 3⏎Question 3: ...⏎Question 4: Find ..." shares nothing.)
    bool root_values = shared_after_;
    for (size_t j = 0; j < root_end_ && !root_values; ++j)
      root_values = placed_in(j, j + 1) && std::none_of(holding_labels.begin(), holding_labels.end(), [&](size_t i) {
                      const auto [first, last] = sentence_around(labels_[i]);
                      return first <= j && j <= last;
                    });

    // Each part: where its circuit is. Its own values; the values of a problem it takes, which must
    // be given; those its set or the sheet shares; or none, where another holds values.
    const bool held_elsewhere = !holding_parts.empty() || !holding_labels.empty();
    std::vector<bool> given(parts_.size(), false);
    for (size_t p = 0; p < parts_.size(); ++p) {
      Part& part = parts_[p];
      if (part.role == Role::Holds) {
        given[p] = true;
        continue;
      }
      if (part.takes != NONE) {
        if (auto apart = taken_apart(part.told, labels_[part.takes], part.in_set, holding_parts, holding_labels)) return apart;
        given[p] = true;
        continue;
      }
      // (A problem named again under its own heading is the one holding the values: "Question 3:⏎
      // ...⏎Question 3⏎What is the frequency?")
      given[p] = std::any_of(holding_parts.begin(), holding_parts.end(), [&](size_t h) { return same_problem(h, p); }) ||
                 std::any_of(part.labels.begin(), part.labels.end(), [&](size_t h) { return named_with_values(labels_[h], holding_labels); }) ||
                 shared_with(p, root_values) || asks_of_a_held_designator(p, holding_parts) || continues_a_lab_part(p);
      // A part that asks, or a problem's heading with nothing under it after the values ("... Find the
      // frequency.⏎Q4 thanks"), must have its circuit, unless the request picks another that asks of
      // its own ("Part A⏎... Figure 1 ... Find ...⏎Part B⏎<values> ... Calculate ...⏎For Part B, what
      // frequency should I get?"). One before the values is the paper's furniture ("Question 4⏎
      // Question 3: ...").
      const bool lone = part.role == Role::Empty && !part.set && part.first > values && !(p + 1 < parts_.size() && nests(p, p + 1));
      // (A tag after the values of one number with the problem holding them, written as another kind,
      // names it: "Problem 4 - ... Find the frequency. Q4 please.")
      if (lone && std::any_of(holding_parts.begin(), holding_parts.end(), [&](size_t h) {
            return std::all_of(part.labels.begin(), part.labels.end(), [&](size_t i) { return may_name(labels_[i], described_by(h), true); });
          }))
        continue;
      const size_t root_holder = root_values ? root_names_another(p) : NONE;
      if ((part.role != Role::Asked && !lone) || given[p] || (!held_elsewhere && root_holder == NONE) || picked_elsewhere(p)) continue;
      if (part.in_figure) return "'" + part.told + "' has its circuit in a figure, whose values are not given";
      if (root_holder != NONE) return two(labels_[root_holder].told, part.told);
      for (size_t h : holding_parts) return two(parts_[h].told, part.told);
      for (size_t i : holding_labels) return two(labels_[i].told, part.told);
    }

    // Each request for a problem named elsewhere, and each sentence that says which it is.
    std::vector<size_t> asked_after_values;
    for (size_t i = 0; i < labels_.size(); ++i) {
      const Label& l = labels_[i];
      if (l.heads || l.figure || (l.role != Role::Asked && l.role != Role::Identity)) continue;
      const bool strict = l.role == Role::Asked;
      // (One that takes another's circuit is answered by it, which must be given: "Question 3: ...⏎For
      // question 5, with the values from question 3, find the frequency.")
      if (l.takes != NONE) {
        if (auto apart = taken_apart(l.told, labels_[l.takes], std::nullopt, holding_parts, holding_labels)) return apart;
        continue;
      }
      // (A problem named that heads a part is that part, whose circuit must be given: "Could you
      // help with question 1?" of an "Explain ..." is no question about question 2's values.)
      bool named_part = false;
      for (size_t p = 0; p < parts_.size(); ++p)
        for (size_t h : parts_[p].labels)
          if (one_number(labels_[h], l) && !labels_[h].set) {
            named_part = true;
            // (One that asks nothing computed is no question about another's values: "Q6 Explain how
            // it works.⏎Q7 <values> ...⏎Please solve Q6".)
            if (parts_[p].role == Role::Theory) return "'" + l.told + "' asks for no value computed";
            if (!given[p] && held_elsewhere) return two(holding_parts.empty() ? labels_[holding_labels.front()].told
                                                                               : parts_[holding_parts.front()].told,
                                                        l.told);
          }
      if (named_part) continue;
      // (Where the problem in hand stands as well or comes from, it may be numbered otherwise: "Question
      // 8: ... It was also in question 7.", "It is in exercise 4 of our book.")
      if (l.role != Role::Identity || !stands_elsewhere(l)) {
        for (size_t h : holding_parts)
          if (!may_name(l, described_by(h), strict)) return two(parts_[h].told, l.told);
        for (size_t h : holding_labels)
          if (!may_name(l, {h}, strict)) return two(labels_[h].told, l.told);
        // An asked part's heading names the problem in hand as well, as a heading alone after the
        // values may ("This is Q4. ... What is the output voltage? Q5.").
        for (size_t p = 0; p < parts_.size(); ++p)
          if ((parts_[p].role == Role::Asked || (parts_[p].role == Role::Empty && parts_[p].first > values)) &&
              !may_name(l, described_by(p), strict) && l.role == Role::Identity)
            return two(parts_[p].told, l.told);
      }
      if (holding_parts.empty() && holding_labels.empty() && !named_part) asked_after_values.push_back(i);
    }
    // After values no label holds, a label asked of again asks of another problem ("... What is the
    // frequency? And for question 3?"), but for the one the question says it is or asked for before
    // the values ("This is question 3. ... Question 3 please."); and two different labels asked of or
    // said to be the one in hand,
    // before the values or after, are two problems ("This is question 3. ... in question 4?").
    for (size_t a = 0; a < asked_after_values.size(); ++a) {
      const Label& l = labels_[asked_after_values[a]];
      // (Nor the one asked for before the values: "Need help with question 4.⏎...?⏎Please help with
      // question 4.")
      const bool said = std::any_of(asked_after_values.begin(), asked_after_values.end(), [&](size_t b) {
        return (labels_[b].role == Role::Identity || labels_[b].first < values) && one_number(labels_[b], l);
      });
      if (l.role == Role::Asked && l.first > values && !l.lone && !said && asked_again(l, values))
        return "'" + l.told + "' is asked of again, whose values are not given";
      for (size_t b = 0; b < a; ++b)
        if (!one_number(labels_[asked_after_values[b]], l) && labels_[asked_after_values[b]].kind == l.kind)
          return two(labels_[asked_after_values[b]].told, l.told);
    }
    return designators_apart(holding_parts, holding_labels);
  }

  // The part p asks a part's quantity of a Q<n> that heads a part holding values, either way the
  // circuit of that problem: "Q1. BJT fixed bias: ...⏎Q2. What is the collector current in Q1?"; or
  // of a part whose values are given in one: "Problem 2⏎Q3: β = 80, ...⏎Problem 3⏎Find the collector
  // current of Q3.".
  bool asks_of_a_held_designator(size_t p, const std::vector<size_t>& holding_parts) const {
    for (const Designator& d : designators_) {
      if (!d.asked || d.at < parts_[p].body || d.at >= parts_[p].end) continue;
      for (size_t h : holding_parts) {
        for (size_t i : parts_[h].labels)
          if (labels_[i].kind == "question" && labels_[i].end == labels_[i].first + 1 && designation(labels_[i].first) == d.number)
            return true;
        if (std::any_of(designators_.begin(), designators_.end(), [&](const Designator& g) {
              return g.given && g.number == d.number && parts_[h].first <= g.at && g.at < parts_[h].end;
            }))
          return true;
      }
    }
    return false;
  }

  // The lab's part p goes on with the circuit of the nearest part before it that holds values, holding
  // none of its own and drawing none, nor any part between: "Part A⏎<values>⏎Part B⏎Find the
  // frequency.⏎Part C⏎Find the duty cycle."; not where a request names another part of the lab.
  bool continues_a_lab_part(size_t p) const {
    const Label& head = labels_[parts_[p].labels.front()];
    if (head.kind != "part" || parts_[p].in_figure) return false;
    size_t holder = NONE;
    for (size_t q = p; q-- > 0 && holder == NONE;) {
      if (labels_[parts_[q].labels.front()].kind != "part" || parts_[q].in_figure) return false;
      if (parts_[q].role == Role::Holds) holder = q;
    }
    if (holder == NONE) return false;
    for (const Label& l : labels_)
      if (!l.heads && l.kind == "part" && l.role == Role::Asked && !one_number(l, head)) return false;
    return true;
  }

  // A request names a part other than p that holds its values and asks of them.
  bool picked_elsewhere(size_t p) const {
    bool picked = false;
    for (const Label& l : labels_) {
      // (A request inside part p asks of another as p's own question: "Q2: ... in Figure 2. What was
      // it in Q1?")
      if (l.heads || l.figure || l.role != Role::Asked || (parts_[p].first <= l.first && l.first < parts_[p].end)) continue;
      size_t named = NONE;
      for (size_t q = 0; q < parts_.size() && named == NONE; ++q)
        for (size_t h : parts_[q].labels)
          if (one_number(labels_[h], l) && !labels_[h].set) named = q;
      if (named == NONE || named == p || parts_[named].role != Role::Holds || !asks_result(parts_[named].body, parts_[named].end - 1))
        return false;
      picked = true;
    }
    return picked;
  }

  // Two parts' headings number one problem.
  bool same_problem(size_t a, size_t b) const {
    // (Question 1 of homework 2 is no question 1 of homework 3, nor of tutorial 2; question 1 of
    // example 2 none of example 3: "Example 2, question 1: ...⏎Example 3, question 1: ...", "Question
    // 3⏎Q1. ...⏎Question 4⏎Q1. ...".)
    auto apart = [&](const std::vector<size_t>& of_a, const std::vector<size_t>& of_b) {
      for (size_t i : of_a)
        for (size_t j : of_b)
          if ((labels_[i].set && labels_[j].set && labels_[i].kind != labels_[j].kind) ||
              (labels_[i].kind == labels_[j].kind && !one_number(labels_[i], labels_[j])))
            return true;
      return false;
    };
    if (apart(described_by(a), described_by(b))) return false;
    if (const size_t x = outer(a), y = outer(b); x != NONE && y != NONE && x != y && apart(parts_[x].labels, parts_[y].labels))
      return false;
    // (Nor under another heading the reader has no label for: "Chapter 2 Q4a: ...⏎Chapter 3 Q4b:
    // ...", "Section 2⏎Q4. ...⏎Section 3⏎Q4. ...".)
    if (const std::string x = outer_words(a), y = outer_words(b); !x.empty() && !y.empty() && x != y) return false;
    for (size_t i : parts_[a].labels)
      for (size_t j : parts_[b].labels)
        if (labels_[i].set == parts_[a].set && labels_[j].set == parts_[b].set && one_number(labels_[i], labels_[j])) return true;
    return false;
  }

  // The heading that heads the part p and the parts headed alike before it, or NONE: the nearest
  // heading written otherwise, with nothing under it ("Question 3⏎Q1a. ...⏎Q1b. ..."), or of another
  // kind and asking nothing computed ("Problem 2: Describe the circuit.⏎Q2: ..."). A heading that
  // heads none stands between ("Problem 1⏎Q1: ...⏎Problem 2: Describe the circuit.⏎Q2: ...").
  size_t outer(size_t p) const {
    size_t q = p;
    while (q > 0 && headed_alike(q - 1, p)) --q;
    if (q == 0 || parts_[--q].set) return NONE;
    const bool another_kind = labels_[parts_[q].labels.front()].kind != labels_[parts_[q + 1].labels.front()].kind;
    return (parts_[q].role == Role::Empty && nests(q, q + 1)) || (parts_[q].role == Role::Theory && another_kind) ? q : NONE;
  }

  // The words of the part p's heading before its labels ("Chapter 2" of "Chapter 2 Q4:"), or else a
  // short numbered line right above it ("Section 2⏎Q4. ..."), as one text.
  std::string outer_words(size_t p) const {
    auto text = [&](size_t first, size_t end) {
      std::string out;
      for (size_t k = first; k < end; ++k)
        if (t_[k].cls != TokenClass::Punctuation) out += t_[k].lower + " ";
      return out;
    };
    const size_t head = labels_[parts_[p].labels.front()].first;
    if (parts_[p].first < head) return text(parts_[p].first, head);
    if (!t_[head].line_start || head == 0) return {};
    const size_t line = line_first(head - 1);
    if (head - line > 4 || label_at(line) != NONE || !word(line)) return {};
    bool numbered = false;
    for (size_t k = line; k < head; ++k) {
      if (is_number(t_, k)) numbered = true;
      else if (!word(k) && t_[k].cls != TokenClass::Punctuation) return {};
    }
    return numbered && !stated_in(line, head) ? text(line, head) : std::string();
  }

  // The heading of part a, with nothing under it, heads part b as well: on one line ("Example 3.2:
  // Example 6.3: ..."), or over a heading written another way, as a paper's section heads its
  // sub-questions ("QUESTION 4⏎Q1. ...", "Part 2⏎⏎Q7. ..."); not one of its own kind and way
  // ("Question 4.⏎Question 3: ...", "Q4⏎Q3. ...").
  bool nests(size_t a, size_t b) const {
    const Label& outer = labels_[parts_[a].labels.back()];
    if (same_line(outer.end, parts_[b].first)) return true;
    for (size_t j = heading_end(outer); j < parts_[b].first; ++j)
      if (t_[j].cls != TokenClass::Punctuation) return false;
    return !alike(outer, labels_[parts_[b].labels.front()]);
  }

  // Two labels of one kind written one way: both glued to their number ("Q3", "Q4") or both apart
  // ("Question 3", "Question 4").
  static bool alike(const Label& x, const Label& y) {
    auto glued = [&](const Label& l) { return l.end == l.first + 1; };
    return x.kind == y.kind && glued(x) == glued(y);
  }
  // The parts a and b are headed alike ("Problem 1: Q1", "Problem 2: Q2").
  bool headed_alike(size_t a, size_t b) const { return alike(labels_[parts_[a].labels.front()], labels_[parts_[b].labels.front()]); }

  // No line break stands in [a, b].
  bool same_line(size_t a, size_t b) const {
    for (size_t j = a; j <= b && j < n_; ++j)
      if (t_[j].line_start) return false;
    return true;
  }

  // A label glued to its number, "Q<n>": a problem's, or a part's designator.
  bool glued_q(const Label& l) const { return l.end == l.first + 1 && t_[l.first].lower.starts_with('q'); }

  // The tokens a and b stand in one problem's part, or one of them outside every part.
  bool one_problem(size_t a, size_t b) const {
    const size_t x = part_of(a), y = part_of(b);
    return x == y || x == NONE || y == NONE;
  }

  // The part whose range holds token k, or NONE.
  size_t part_of(size_t k) const {
    for (size_t p = parts_.size(); p-- > 0;)
      if (parts_[p].first <= k && k < parts_[p].end) return p;
    return NONE;
  }

  // Values are stated from k to the end of its sentence or of the next.
  bool values_follow(size_t k) const {
    if (k >= n_) return false;
    const size_t last = sentence_of(t_, k).second;
    return stated_in(k, last + 1) || (last + 1 < n_ && stated_in(last + 1, sentence_of(t_, last + 1).second + 1));
  }

  // The asking part p shares values stated before every label, or its set's.
  bool shared_with(size_t p, bool root_values) const {
    if (root_values && root_names_another(p) == NONE) return true;
    const size_t set = parts_[p].in_set;
    return set != NONE && parts_[set].role == Role::Holds && placed_in(parts_[set].body, first_problem_in(parts_[set]));
  }

  // Values before every heading are another problem's where what stands before the headings names
  // one of the part p's kind by another number, and not p's own, with the values or after them:
  // "Values from question 3⏎R = ...⏎Question 4: ...", "... I did question 3.⏎Question 4: ..."; not
  // "Q3 is done. <values> ...". (A request naming another wants that one, not p.)
  size_t root_names_another(size_t p) const {
    const Label& head = labels_[parts_[p].labels.back()];
    size_t another = NONE;
    for (size_t i = 0; i < labels_.size(); ++i) {
      const Label& l = labels_[i];
      if (l.heads || l.figure || l.first >= root_end_ || l.kind != head.kind) continue;
      if (l.first < first_value_ && !states_values(l)) continue;
      if (one_number(l, head)) return NONE;
      if (another == NONE) another = i;
    }
    return another;
  }

  // The circuit that `taker` takes must be given: a part that holds values under the label `taken`,
  // in the set `in_set` where the taker is a part, or a label named where values are stated.
  std::optional<std::string> taken_apart(const std::string& taker, const Label& taken, std::optional<size_t> in_set,
                                         const std::vector<size_t>& holding_parts, const std::vector<size_t>& holding_labels) const {
    // (Under a set, the question of that set: "Homework 1⏎Question 3: ...⏎Homework 2⏎Question 4: Using
    // the circuit of question 3, ..." takes a question 3 not given.)
    // (Or the heading over it, with nothing else under it: "Problem 1⏎Q2: β = 150, ...⏎Problem 2⏎For Q2
    // from problem 1, find ...".)
    for (size_t h : holding_parts)
      for (size_t p : {h, outer(h)})
        if (p != NONE && (!in_set || parts_[h].in_set == *in_set) &&
            std::any_of(parts_[p].labels.begin(), parts_[p].labels.end(), [&](size_t i) { return one_number(labels_[i], taken); }))
          return std::nullopt;
    if (named_with_values(taken, holding_labels)) return std::nullopt;
    return "'" + taker + "' takes the circuit of '" + taken.told + "', whose values are not given";
  }

  // A label named where values are stated numbers the problem of the label l.
  bool named_with_values(const Label& l, const std::vector<size_t>& holding_labels) const {
    return std::any_of(holding_labels.begin(), holding_labels.end(), [&](size_t i) { return one_number(labels_[i], l); });
  }

  // A problem named after values no label holds is asked of again where a question was asked after
  // them already, or it follows on ("And for question 3?", "Also for question 3", "What about
  // question 3?", "question 3 as well").
  bool asked_again(const Label& l, size_t values) const {
    const auto [first, last] = sentence_around(l);
    for (size_t j = values; j < first; ++j)
      if (t_[j].text == "?") return true;
    return follows_on(first, l.first) || wanted_as_well(l, last);
  }
  bool follows_on(size_t first, size_t end) const {
    for (size_t j = first; j < end; ++j) {
      if (is(j, "also")) return true;
      if ((j == first || t_[j - 1].text == "," || t_[j - 1].text == ";" || t_[j - 1].text == "(") &&
          (is(j, "and") || ((is(j, "what") || is(j, "how")) && is(j + 1, "about"))))
        return true;
    }
    return false;
  }

  // Values stated after every numbered sub-question, in sentences of their own, are the values they
  // share ("Q1. Find the frequency. Q2. Find the duty cycle. Use RA = ..."): every part but the last
  // asks or explains and holds nothing, one of them asks, and the last asks or explains before its
  // values, which ask nothing more.
  bool shared_after_ = false;
  void share_trailing_values() {
    if (parts_.size() < 2) return;
    Part& last = parts_.back();
    if (last.role != Role::Holds || last.set) return;
    bool asked = false;
    for (size_t p = 0; p + 1 < parts_.size(); ++p) {
      if (parts_[p].set || (parts_[p].role != Role::Asked && parts_[p].role != Role::Theory) || parts_[p].in_figure ||
          parts_[p].takes != NONE || parts_[p].in_set != last.in_set)
        return;
      asked = asked || parts_[p].role == Role::Asked;
    }
    if (!asked) return;
    // (Not where the last says what its own circuit is before them: "Question 3. A 555 astable is
    // built. Use RA = ...".)
    size_t j = last.body;
    while (j < last.end) {
      const size_t end = std::min(sentence_of(t_, j).second, last.end - 1);
      if (stated_in(j, end + 1)) break;
      if (!asks_result(j, end) && !theory(j, end)) return;
      j = end + 1;
    }
    if (j == last.body || j >= last.end) return;
    for (size_t k = j; k < last.end;) {
      const size_t end = std::min(sentence_of(t_, k).second, last.end - 1);
      if (asks_result(k, end)) return;
      k = end + 1;
    }
    last.role = Role::Asked;
    shared_after_ = true;
  }

  // A label taken by another is tied to the part it stands in, or to an earlier label in its sentence,
  // where no value of that one's own comes first ("Question 5: With the values from question 4, find
  // ...", "Question 9 uses the circuit of question 8: ..."); a circuit taken by none, or after values
  // of the taker's own, is asked of ("Question 4: ... Find the frequency for the circuit in question 5.").
  void tie_taken() {
    for (size_t i = 0; i < labels_.size(); ++i) {
      Label& l = labels_[i];
      if (l.heads || l.role != Role::Taken) continue;
      const size_t p = part_of(l.first);
      if (p != NONE && !stated_in(parts_[p].body, l.first) && parts_[p].takes == NONE) {
        parts_[p].takes = i;
        if (parts_[p].role == Role::Empty || parts_[p].role == Role::Theory) parts_[p].role = Role::Asked;
        continue;
      }
      bool tied = false;
      for (size_t j = 0; j < i && !tied; ++j)
        if (!labels_[j].heads && labels_[j].kind == l.kind && sentence_around(labels_[j]).first == sentence_around(l).first &&
            !stated_in(labels_[j].first, l.first))
          tied = true, labels_[j].takes = i;
      if (!tied) l.role = Role::Asked;
    }
  }

  // A part that asks, whose request names one other problem of its kind and not itself, asks of that
  // one: "Q1: ...⏎Q2: What is the frequency of the astable in Q1?"; not "Q8. What is ...? (the
  // values are from Q7, I need Q8)", nor where the other is named for a comparison: "Q4: Unlike Q3,
  // find ...".
  void follow_up_headings() {
    for (Part& p : parts_) {
      // (Not one whose own circuit is drawn: "Q2: Find the frequency of the astable in Figure 2.
      // What was it in Q1?"; nor one that asks nothing computed, after which a request names the
      // problem it wants: "Problem 5.5. Explain the circuit.⏎Please find the output voltage in
      // Problem 5.4.")
      if (p.role == Role::Holds || p.role == Role::Theory || p.takes != NONE || p.in_figure) continue;
      const Label& head = labels_[p.labels.back()];
      size_t named = NONE, others = 0;
      bool itself = false;
      for (size_t i = 0; i < labels_.size(); ++i) {
        const Label& l = labels_[i];
        if (l.heads || l.first < p.body || l.first >= p.end || l.kind != head.kind || l.role == Role::Taken ||
            l.role == Role::Mentioned)
          continue;
        if (one_number(l, head)) itself = true;
        else if (l.role == Role::Asked && (joined_by(l) < l.first || is(l.first - 1, "for"))) named = i, ++others;
        else ++others;
      }
      if (!itself && others == 1 && named != NONE) {
        p.takes = named;
        p.role = Role::Asked;
        labels_[named].role = Role::Taken;
      }
    }
  }

  // A numbered figure is a circuit of its own. The values' figure is the one whose clause states
  // them (two such are two circuits), else one looked at beside them ("... C = 100 nF (see Figure
  // 3)"), else the first drawn where they are ("Figure 3 shows the circuit. <values>"). A figure the
  // question is pointed at must be that one, or the only figure named ("Figure 3 shows ... R = 22 kΩ
  // ... the circuit in Figure 4?", "<values> See Figure 2 for the layout. ... the circuit in Figure
  // 6?"); any other figure named is the same circuit shown otherwise ("Figure 3 is a photo of the
  // breadboard.", "Its layout is Figure 5.").
  std::optional<std::string> figures_apart() const {
    std::vector<bool> pointed(labels_.size(), false);
    for (size_t i = 0; i < labels_.size(); ++i) pointed[i] = labels_[i].figure && pointed_at(labels_[i]);
    auto pointed_at_label = [&](const Label& l) { return pointed[static_cast<size_t>(&l - labels_.data())]; };
    const Label* holds = nullptr;
    const Label* seen_holds = nullptr;
    for (const Label& l : labels_) {
      if (!l.figure) continue;
      const auto [first, last] = figure_clause(l);
      const bool asked = asks_result(first, last);
      if (looked_at(l, first)) {
        // (Seen beside the values no figure holds, it holds them: "... C = 100 nF (see Figure 3).")
        if (!asked && stated_in(first, last + 1) && !seen_holds) seen_holds = &l;
        continue;
      }
      // (Not one the question is pointed at, which holds them only where no other figure does: "The
      // circuit is drawn in Figure 3. <values> The circuit I built is Figure 5.")
      if (!asked && stated_in(first, last + 1) && !pointed_at_label(l)) {
        if (holds && !one_figure(holds->number, l.number)) return two(holds->told, l.told);
        holds = holds ? holds : &l;
      }
    }
    if (!holds) holds = seen_holds;
    // (A figure said to draw the circuit before the values claims them as well: "The circuit is drawn
    // in Figure 5. <values> (Figure 10)".)
    for (const Label& l : labels_)
      if (holds && draws_the_values(l) && l.first < first_value_ && shows_the_circuit(l) && !one_figure(l.number, holds->number))
        return two(l.told, holds->told);
    for (const Label& l : labels_)
      if (!holds && draws_the_values(l) && !pointed_at_label(l)) holds = &l;
    for (const Label& l : labels_) {
      if (!l.figure || (holds && one_figure(l.number, holds->number)) || !pointed_at_label(l)) continue;
      if (holds) return two(holds->told, l.told);
      for (const Label& other : labels_)
        if (other.figure && !one_figure(other.number, l.number)) return two(other.told, l.told);
    }
    return std::nullopt;
  }

  // The question is pointed at the figure's label l: its ask names it ("What is the pulse width in
  // Figure 4?"), a request names it ("Please answer for Figure 9."), the asker's circuit is said to be
  // in it ("My circuit is in Figure 6.", "This is for Figure 9."), or it tags the ask, after it or
  // alone after the values ("What is the frequency? (Figure 10)", "... ? See Figure 9."); not where
  // its clause says it shows the circuit otherwise ("Figure 3 is a photo of my breadboard.").
  bool pointed_at(const Label& l) const {
    const auto [first, last] = figure_clause(l);
    if (asks_result(first, last)) return true;
    const bool looked = looked_at(l, first), depicts = depicts_in(first, last);
    if (!depicts && ((!looked && requests_in(first, last)) || owned_or_said_to_be(first, last))) return true;
    // (A tag stands in the part that states the values, not on an item of a numbered list, which
    // may be a problem of its own; inside a problem's part, a figure looked at after the ask is that
    // problem's: "Problem 4⏎The circuit is drawn in Figure 2.⏎<values> Find ... (See Fig. 3.1.)"; one
    // looked at outside one is the circuit asked, a photo or not: "... ? See the photo in Figure 9.".)
    const size_t p = part_of(l.first), line = line_first(l.first);
    if (first_value_ >= n_ || p != part_of(first_value_) || bare_number_at(line).first > line) return false;
    if (points_at_the_asked(l) && (looked ? p == NONE || parts_[p].set : !depicts)) return true;
    return l.first > first_value_ && !looked && alone_in_its_sentence(l);
  }

  // Nothing but marks stands beside the label l in its sentence: "(Figure 10)", "Figure 4. [3 marks]".
  bool alone_in_its_sentence(const Label& l) const {
    const size_t last = sentence_of(t_, l.end - 1).second;
    for (size_t j = sentence_of(t_, l.first).first; j <= last;) {
      if (j == l.first) j = l.end;
      else if (const size_t marks = marks_end(j); marks > j) j = marks;
      else if (t_[j].cls == TokenClass::Punctuation) ++j;
      else return false;
    }
    return true;
  }

  // The clause of the figure's label l says it shows the circuit itself ("The circuit is drawn in
  // Figure 5.", "Figure 4 shows the circuit."), not a picture of it ("Figure 2 shows the layout of the
  // circuit.").
  bool shows_the_circuit(const Label& l) const {
    const auto [first, last] = figure_clause(l);
    if (depicts_in(first, last)) return false;
    for (size_t j = first; j <= last; ++j)
      if (is(j, "circuit")) return true;
    return false;
  }

  // [first, last] names what a figure may show of a circuit besides the circuit ("a photo", "its
  // layout").
  bool depicts_in(size_t first, size_t last) const {
    for (size_t j = first; j <= last; ++j)
      if (in(j, DEPICTIONS)) return true;
    return false;
  }

  // The clause [first, last] says whose the circuit in it is ("My circuit is in Figure 6.", "The
  // circuit I built is Figure 8.", "Mine is the one in Figure 5.") or which the question's is ("This
  // is for Figure 9.", "It is the circuit of Figure 9."); not where it is drawn ("It is drawn in
  // Figure 4.").
  bool owned_or_said_to_be(size_t first, size_t last) const {
    for (size_t j = first; j <= last; ++j)
      if (word(j) && is_owner_word(t_[j].lower)) return true;
    // (Opening the clause, or a sentence run on into it: "... a 40 mV threshold This is for Figure 8.")
    for (size_t j = first; j <= last; ++j) {
      if (!(j == first || t_[j - 1].cls == TokenClass::Punctuation || std::isupper(static_cast<unsigned char>(t_[j].text[0]))))
        continue;
      size_t k = j;
      if (in(k, BEING_IT)) k += 1;
      else if (in(k, POINTING_TO_IT) && in(k + 1, BEING)) k += 2;
      else if (this_one_is(k)) k += 3;
      else continue;
      if (!in(k, PLACED)) return true;
    }
    return false;
  }

  // The figure's label l stands in the part that states the values, as where its circuit is drawn:
  // not asked of nor likened, looked at only before the values ("See Fig. 3 for the circuit.
  // <values>"; not "<values> ... (See Fig. 3.1.)"), nor on an item of a numbered list, which may be a
  // problem of its own ("3) <values> ...⏎4) The circuit is drawn in Figure 3.").
  bool draws_the_values(const Label& l) const {
    if (!l.figure || first_value_ >= n_ || part_of(l.first) != part_of(first_value_) || likened_at(l.first - 1)) return false;
    const auto [first, last] = figure_clause(l);
    const size_t line = line_first(l.first);
    return !asks_result(first, last) && (l.first < first_value_ || !looked_at(l, first)) && bare_number_at(line).first == line;
  }

  // The figure's label l is pointed at to look at, or likened, as a way ("see Figure 3", "cf. Fig.
  // 2", "Refer to Figure 4.", "as in Figure 4"), in its clause from `first`.
  bool looked_at(const Label& l, size_t first) const {
    for (size_t j = first; j < l.first; ++j)
      if (in(j, SEEING)) return true;
    return likened_at(l.first - 1, true);
  }

  // The figure's label l stands in a sentence that states nothing, right after one of its part that
  // asks a result by any of its words, saying where the asked circuit is: "What is the output
  // voltage? (Figure 4)", "... ? See Figure 4.", "...
  // ? The circuit is in Figure 4."; not a way named: "... ? As in Figure 4.".
  bool points_at_the_asked(const Label& l) const {
    const auto [first, last] = sentence_around(l);
    if (first == 0 || part_of(first - 1) != part_of(l.first)) return false;
    const size_t asked = sentence_of(t_, first - 1).first;
    return asks_result(asked, first - 1) && !theory(asked, first - 1) && !in_asked_sentence(first) && !stated_in(first, last + 1) &&
           !likened_at(l.first - 1);
  }

  // The clause a figure's label stands in: its sentence, cut at ";" and where a clause that asks
  // opens after a comma ("Figure 3 shows ... C = 100 nF, so what is ... in Figure 4?").
  std::pair<size_t, size_t> figure_clause(const Label& l) const {
    // Plain names, not a structured binding: clang 14 lets no lambda capture one.
    const auto around = sentence_around(l);
    size_t first = around.first, last = around.second;
    auto cuts = [&](size_t j) {
      if (t_[j].text == ";") return true;
      if (t_[j].text != ",") return false;
      size_t k = j + 1;
      while (k <= last && (is(k, "so") || is(k, "and") || is(k, "then"))) ++k;
      return k <= last && asks_at(t_, k);
    };
    for (size_t j = l.first; j-- > first;)
      if (cuts(j)) {
        first = j + 1;
        break;
      }
    // (Not at the comma that closes an opening phrase the label stands in: "For Fig. 4, what is
    // ...?", "Using Figure 4, find ...".)
    size_t from = l.end;
    if (in(first, OPENING_PHRASE)) {
      while (from <= last && t_[from].text != ",") ++from;
      ++from;
    }
    for (size_t j = from; j <= last; ++j)
      if (cuts(j)) {
        last = j;
        break;
      }
    return {first, last};
  }

  // ---------------------------------------------------------------------------------------------
  // Designators

  // Values in a sentence are stated for what they follow, up to what is named next, or, before all
  // that is named, for what they precede: a designator holds the values after it and those before
  // it where it is named first ("Q3 has β = 90", "P = 15 W for Q2"), with the others it is listed
  // with ("For Q1 and Q2, β = 100"); not the values of another ("For Q2, P = 15 W, ..., and Q3 is a
  // TIP41C.", "(Q3 = 2N3904) Q2 has IB = 10 µA"); the values under "Part B:" are the part's named
  // after them ("Part B: P = 18 W, ... (Q1).").
  void tie_values_to_designators() {
    auto lists = [&](size_t k) { return is(k, "and") || text_at(t_, k, ","); };
    for (Designator& d : designators_) {
      if (!d.given) continue;
      const auto [first, last] = sentence_of(t_, d.at);
      size_t lo = d.at, hi = d.at;
      while (lo >= first + 2 && lists(lo - 1) && names_a_holder(lo - 2)) lo -= 2;
      while (hi + 2 <= last && lists(hi + 1) && names_a_holder(hi + 2)) hi += 2;
      size_t next = hi + 1, before = lo;
      while (next <= last && !names_a_holder(next)) ++next;
      while (before > first && !names_a_holder(before - 1)) --before;
      d.given = stated_in(hi + 1, next) || (before == first && stated_in(first, lo));
    }
  }

  // What starts at k names what values may be stated for: a designator, or a label but a figure's
  // and a problem's heading, which names no holder but for a Q<n>.
  bool names_a_holder(size_t k) const {
    if (const size_t at = label_at(k); at != NONE) return !labels_[at].figure && (!labels_[at].heads || glued_q(labels_[at]));
    return std::any_of(designators_.begin(), designators_.end(), [&](const Designator& d) { return d.at == k; });
  }

  // The problem's label at k may be a part's designator or a quantity's symbol with its value. A
  // designator is written as one word: before "=" ("Q2 = BC547"), after a word that puts a quantity
  // at a part ("at Q3"), opening a sentence that does not ask before a verb ("Q3 is a 2N2222A"),
  // beside a part number ("BC337-40 for Q1", "Q2 (a 2N3055)"), a part's noun or a part's quantity
  // ("the pair Q1, Q2", "the collector current of Q1", "the CMRR in Q1", "the VCE for Q2"), in a
  // title that names the parts ("Differential pair with Q1 and Q2:"), or as what the values of a
  // sentence that asks nothing are for ("For Q2, P = 15 W", "Fixed bias for Q1: ...", "Q3: β = 90"
  // under "Question 2"); heading its line or sentence otherwise, it is a problem's label. The symbol
  // is written apart from a number, unless the two head a line or a sentence before ":" or ")" ("Q
  // 3:"; not "0.7 for Q 3) 10 nF for C").
  bool designator_or_value(size_t k, const ProblemLabel& label) {
    const size_t end = label.end;
    const bool opens = k == 0 || t_[k].line_start || ends_sentence_at(t_, k - 1);
    if (end == k + 1) {
      const auto [first, last] = sentence_of(t_, k);
      const bool asks = in_asked_sentence(k) || asks_in(first, last + 1);
      const bool stated = !in_asked_sentence(k) && stated_in(first, last + 1);
      // ("the collector current of Q1", "at Q3"; "the Q1 collector current", "when Q1 is on", "with Q1
      // off")
      const size_t state = is(end, "is") ? end + 1 : end;
      const bool quantity_at = !opens && (in(k - 1, AT_A_PART) || of_a_part(k) || (determines(k - 1) && in(end, OF_A_PART)) ||
                                          (word(k - 1) && (is(state, "on") || is(state, "off")) && !word(state + 1)));
      // ("For Q2, P = 15 W", "for Q4 and Q5 (BD139), I_tail = ..."; "For Q2, what is the junction
      // temperature?" may ask of question 2.)
      const bool listed_next = is(end, "and") && end + 1 < n_ && problem_label_at(t_, end + 1).end == end + 2;
      // (Where the sheet heads its problems so, a part's only where it is asked of as one: "Question
      // 2: BJT fixed bias⏎Q3: VCC = ...⏎What is the collector current of Q3?"; "Question 3: Find ...⏎For
      // Q4, R = ..." gives question 4's values.)
      const bool asked_as_a_part = asked_of_as_a_part(k);
      const bool as_a_part = !another_line_opens_alike(k, false) || asked_as_a_part;
      // (And "In Q5, the power dissipation is 12 W, ..." where Q5 is asked of as a part.)
      const bool marked = text_at(t_, end, ",") || text_at(t_, end, ":");
      const bool for_part =
          !opens && ((is(k - 1, "for") && (part_number_at(glued_start(k - 2)) || (stated && as_a_part && (marked || listed_next)))) ||
                     (is(k - 1, "in") && stated && asked_as_a_part));
      // (A part named before is that part wherever it is named again: "(Q1 = BC548) ... the
      // collector current in Q1".)
      const bool named = std::any_of(designators_.begin(), designators_.end(), [&](const Designator& d) { return d.number == designation(k); });
      // (Alone in brackets beside the values' circuit, as a part's reference is: "Fixed bias (Q1): VCC = ...".)
      const bool bracketed = stated && text_at(t_, k - 1, "(") && text_at(t_, end, ")");
      // (Naming the part first in a question's values: "Question 3: Q2 fixed bias: ...".)
      const bool first_in_values = k > 1 && text_at(t_, k - 1, ":") && !labels_.empty() && labels_.back().end + 1 == k &&
                                   labels_.back().kind == label.kind && word(end) && !in_asked_sentence(k);
      // (A part's values on a line of its own under a problem's heading written in full: "Question
      // 2:⏎Q3: β = 90, IB = 30 µA", "Problem 3.7⏎Q4: β = 150, ...".)
      const bool values_for = opens && text_at(t_, end, ":") && word(end + 1) && text_at(t_, end + 2, "=") && asked_as_a_part &&
                              std::any_of(labels_.begin(), labels_.end(), [&](const Label& l) {
                                return !l.figure && !l.set && l.end > l.first + 1 && (l.kind != label.kind || l.number != designation(k));
                              });
      // ("Differential pair with Q1 and Q2:", "using Q1")
      const bool with_parts = !opens && (is(k - 1, "with") || is(k - 1, "using") || is(k - 1, "uses") || is(k - 1, "use")) && stated;
      // (What it does, a part's: "Explain what Q3 does in this circuit.")
      const bool acts = !opens && (is(end, "does") || is(end, "do") || is(end, "did"));
      // (A statement of the part it is: "Q1 is a BC337", "Q2 could be a 2N2222", "(Q2 is a BC547.)";
      // not "Q4 is a 555 monostable as well", "Q4 is: find ...".)
      size_t what = end + 1;
      if (is(what, "be") || is(what, "been")) ++what;
      if (is(what, "a") || is(what, "an")) ++what;
      // (Not a chip named for the circuit: "Q4 is an LM555 circuit.")
      const bool stated_part = word(end) && !t_[end].line_start && !in_asked_sentence(k) && in(end, PART_VERBS) &&
                               part_number_at(what) && !chip_of_a_capability(what);
      const bool assigned = text_at(t_, end, "=") && !text_at(t_, end + 1, "=");  // (not "=== Q5 ===")
      const bool part = assigned || quantity_at || for_part || named || bracketed || first_in_values || values_for ||
                        with_parts || acts || stated_part || part_number_beside(end) || names_a_part_beside(k);
      // (Named by its quantity alone, "the collector current of Q4" under "Q3.", it may be the next
      // problem; not with its part number: "the collector current of Q4 (a BC547)".)
      const bool listed_after = !designators_.empty() && designators_.back().at + 2 == k;  // ("the pair Q5, Q6")
      const bool by_quantity = quantity_at && !in(k - 1, PART_NOUNS) && !named && !part_number_beside(end) &&
                               (!listed_after || designators_.back().by_quantity);
      if (part)
        designators_.push_back({k, std::string(designation(k)), stated || values_for, asks && (quantity_at || named), by_quantity});
      return part;
    }
    const bool heads = opens && end < n_ && (t_[end].text == ":" || t_[end].text == ")");
    return record_.names_a_quantity(t_[k]) && end == k + 2 && t_[k + 1].spaced && !heads;
  }

  // The labels that head the part p: its own, and those of a heading with nothing under it on its
  // line ("Problem B: Q7 (problem 8): ...").
  std::vector<size_t> heading_labels(size_t p) const {
    std::vector<size_t> out = parts_[p].labels;
    if (p > 0 && parts_[p - 1].role == Role::Empty && same_line(labels_[parts_[p - 1].labels.back()].end, parts_[p].first))
      out.insert(out.end(), parts_[p - 1].labels.begin(), parts_[p - 1].labels.end());
    return out;
  }

  // The part numbered so holds the values: a Q<n> of its number heads the part that holds them, is
  // named where they are stated, or is said to be what they are for, in a sentence that asks nothing
  // ("These values are for Q1.", "The parameters are those of Q1.").
  bool holds_values(std::string_view number, const std::vector<size_t>& holding_parts,
                    const std::vector<size_t>& holding_labels) const {
    auto its = [&](size_t i) { return glued_q(labels_[i]) && designation(labels_[i].first) == number; };
    for (size_t p : holding_parts)
      if (const std::vector<size_t> heading = heading_labels(p); std::any_of(heading.begin(), heading.end(), its)) return true;
    if (std::any_of(holding_labels.begin(), holding_labels.end(), its)) return true;
    static constexpr std::string_view THE_VALUES[] = {"parameters", "values"};
    for (size_t i = 0; i < labels_.size(); ++i) {
      if (!its(i) || labels_[i].heads || in_asked_sentence(labels_[i].first)) continue;
      const auto [first, last] = sentence_of(t_, labels_[i].first);
      for (size_t j = first; j <= last; ++j)
        if (in(j, THE_VALUES)) return true;
    }
    return false;
  }

  // The designators at a and b are named in one list, as a pair's are ("the pair Q5, Q6", "Q1 and
  // Q2").
  bool listed_together(size_t a, size_t b) const {
    if (a > b) std::swap(a, b);
    for (size_t k = a; k < b; k += 2) {
      const bool lists = is(k + 1, "and") || text_at(t_, k + 1, ",");
      if (!lists || std::none_of(designators_.begin(), designators_.end(), [&](const Designator& d) { return d.at == k + 2; }))
        return false;
    }
    return true;
  }

  // The part asked of as d is named elsewhere too, where nothing is asked of it: "(Q2 is a BC337.)
  // What is the collector current of Q2?".
  bool named_apart(const Designator& d) const {
    return std::any_of(designators_.begin(), designators_.end(),
                       [&](const Designator& g) { return &g != &d && g.number == d.number && !g.asked; });
  }

  // A Q<n> in [first, end) of another number than d's, which may be a part with the values: any but
  // a problem's heading where the sheet heads its problems so, another heading its line alike ("Q3.
  // ...⏎Q4. ..."), that the values follow up to what is named next, or precede where it is named
  // first ("Q1: IB = 40 µA ...", "IB = 40 µA ... These values are for Q1."; not "Q5. Q1 = 2N2222. IB
  // = 25 µA ..."); its place, or NONE.
  size_t another_part_by_values(size_t first, size_t end, const Designator& d) const {
    auto heads_a_line = [&](const Label& l) { return l.heads && l.end == l.first + 1 && (l.first == 0 || t_[l.first].line_start); };
    for (size_t k = first; k < end; ++k) {
      if (!word(k) || !t_[k].lower.starts_with('q') || problem_label_at(t_, k).end != k + 1 || designation(k) == d.number) continue;
      const size_t at = label_at(k);
      if (at != NONE && heads_a_line(labels_[at]) && std::any_of(labels_.begin(), labels_.end(), [&](const Label& l) {
            return &l != &labels_[at] && heads_a_line(l) && l.kind == labels_[at].kind && l.number != labels_[at].number;
          }))
        continue;
      // (Named again, it is the same: "Q5. <values> These values are for Q5.")
      auto another = [&](size_t j) { return names_a_holder(j) && !(t_[j].lower.starts_with('q') && designation(j) == designation(k)); };
      size_t next = k + 1, before = k;
      while (next < end && !another(next)) ++next;
      while (before > first && !another(before - 1)) --before;
      if (stated_in(k + 1, next) || (before == first && stated_in(first, k))) return k;
    }
    return NONE;
  }

  // The words around the designator at k, up to a ":" or its sentence's ends, name a part it may be:
  // "BJT fixed bias (Q1):", "BJT fixed bias, Q2:", "Q3 (BJT fixed bias):"; not "Q3. BJT fixed bias:".
  bool names_a_part_beside(size_t k) const {
    const auto [first, last] = sentence_of(t_, k);
    for (size_t j = k; j-- > first && t_[j].text != ":";)
      if (in(j, PARTS)) return true;
    // (Heading its line with its mark, it is a problem's: "Q6) A BJT voltage-divider bias circuit
    // ..."; so is it without one where another line opens on one alike: "Q6 Explain ...⏎Q7 BJT
    // small-signal parameters (...): ...".)
    if ((k == first || t_[k].line_start) && (text_at(t_, k + 1, ")") || text_at(t_, k + 1, ".") || another_line_opens_alike(k, true)))
      return false;
    for (size_t j = k + 1; j <= last && t_[j].text != ":"; ++j)
      if (in(j, PARTS)) return true;
    return false;
  }

  // Another line opens on a problem's label of the kind of the one at k and another number; where
  // `glued`, written as one word as it is ("Q7").
  bool another_line_opens_alike(size_t k, bool glued) const {
    const ProblemLabel at = problem_label_at(t_, k);
    for (size_t j = 0; j < n_; ++j) {
      if (j == k || (j > 0 && !t_[j].line_start)) continue;
      const ProblemLabel other = problem_label_at(t_, j);
      if ((!glued || other.end == j + 1) && other.kind == at.kind && other.number != at.number) return true;
    }
    return false;
  }
  // The designator at k is asked of as a part elsewhere: "... the collector current of Q3?".
  bool asked_of_as_a_part(size_t k) const {
    for (size_t j = 1; j < n_; ++j)
      if (j != k && t_[j].lower == t_[k].lower && of_a_part(j)) return true;
    return false;
  }
  // The part number at j carries a capability's name number: a chip named for the circuit ("LM555",
  // "NE555"), no transistor.
  bool chip_of_a_capability(size_t j) const {
    const std::string_view w = t_[j].lower;
    const size_t digit = w.find_first_of("0123456789");
    if (digit == std::string_view::npos || digit == 0) return false;
    const size_t last = std::min(w.find_first_not_of("0123456789", digit), w.size());
    return last - digit >= 3 && name_numbers_.contains(std::string(w.substr(digit, last - digit)));
  }

  // What the designator at k says after its letter: "1a" of "Q1a".
  std::string_view designation(size_t k) const {
    const std::string_view w = t_[k].lower;
    return w.substr(std::min(w.find_first_of("0123456789"), w.size()));
  }

  // The first of the tokens glued to the one at j ("BC337" of "BC337-40").
  size_t glued_start(size_t j) const {
    while (j > 0 && j < n_ && !t_[j].spaced && !t_[j].line_start) --j;
    return j;
  }
  // A part number is written from j, glued as one ("BC337-40", "2N3055").
  bool part_number_at(size_t j) const {
    if (j >= n_ || t_[j].cls == TokenClass::Punctuation) return false;
    // (Marks may be glued after it: "(a 2N3055):".)
    std::string text = t_[j].text;
    for (size_t g = j + 1;; ++g) {
      if (part_number_text(text)) return true;
      if (g >= n_ || t_[g].spaced || t_[g].line_start) return false;
      text += t_[g].text;
    }
  }
  // A part number follows the designator that ends at `end`, in brackets, after a comma or right
  // after it, with its article or without: "Q2 (a 2N3055)", "Q1, a BC547", "Q3 (BC337)", "Q1 2N2222A".
  bool part_number_beside(size_t end) const {
    size_t j = end;
    if (text_at(t_, j, "(") || text_at(t_, j, ",")) ++j;
    if (is(j, "a") || is(j, "an")) ++j;
    return (j > end || (j < n_ && t_[j].spaced && !t_[j].line_start)) && part_number_at(j);
  }

  // The designator at k is a part's: after "of", "in" or "for" and a quantity a part has, by a
  // terminal's name or a symbol ("the collector current of Q1", "the VCE of Q2", "the collector
  // current in Q1"), or after another part's and "and" or a comma ("of Q1 and Q2"). (A quantity of no part asked "in" or "for" a label
  // asks of a problem: "the frequency in Q3".)
  bool of_a_part(size_t k) const {
    if (!word(k - 1)) return text_at(t_, k - 1, ",") && !designators_.empty() && designators_.back().at + 2 == k;
    const std::string_view by = t_[k - 1].lower;
    if ((by == "and" || by == "or") && !designators_.empty() && designators_.back().at + 2 == k) return true;
    if (by != "of" && by != "in" && by != "for") return false;
    auto symbol = [](std::string_view text) { return std::count_if(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }) >= 2; };
    // (A current of two designators named together is their pair's: "the reference current of Q3 and
    // Q4".)
    const bool pair = by == "of" && is(k + 1, "and") && problem_label_at(t_, k + 2).end == k + 3 && t_[k + 2].lower[0] == t_[k].lower[0];
    for (size_t j = k - 1; j-- > 0 && j + 4 > k && word(j) && !determines(j);)
      if (listed(OF_A_PART, t_[j].lower) || symbol(t_[j].text) || (pair && in(j, CURRENTS))) return true;
    return false;
  }

  // The number a designator or a label opens with ("1" of "1a"), or 0.
  static unsigned leading_number(std::string_view s) {
    unsigned n = 0;
    for (char c : s) {
      if (c < '0' || c > '9' || n > 100000) break;
      n = n * 10 + static_cast<unsigned>(c - '0');
    }
    return n;
  }

  // A word before a noun that says which one or whose ("the", "a", "my").
  bool determines(size_t k) const {
    static constexpr std::string_view DETERMINERS[] = {"a", "an", "the", "this", "that"};
    return listed(DETERMINERS, t_[k].lower) || is_owner_word(t_[k].lower);
  }

  // A part's quantity asked of another part than the ones whose values are given ("For Q2, P = 15 W,
  // ... What is the junction temperature of Q3?"), or a problem so numbered where no problem holds
  // the values ("Values for Q4: ... of Q5"); and a part asked of beside a Q<n> holding the values
  // that no mark heads as a problem's, or that heads nothing, which may be another part ("Q1 fixed
  // bias: ... the collector current of Q2", "Heat sink, Q2: ... of Q4"; not "Q3. BJT fixed bias:
  // ... the collector current of Q1"); and a part named apart from where it is asked of, beside a
  // Q<n> of another number by the values that does not head a problem of the sheet's, which may be
  // a part with those values ("Q1: IB = 40 µA ... (Q2 is a BC337.) ... of Q2?").
  std::optional<std::string> designators_apart(const std::vector<size_t>& holding_parts,
                                                const std::vector<size_t>& holding_labels) const {
    const bool given = std::any_of(designators_.begin(), designators_.end(), [](const Designator& d) { return d.given; });
    auto may_be_a_part = [&](const Label& h, const Designator& d) { return glued_q(h) && designation(h.first) != d.number; };
    for (const Designator& d : designators_) {
      if (given) break;
      if (!d.asked) continue;
      // (Holding none, beside another part named in its problem and not asked of, which may be the one
      // the values are: "Q1 = 2N2222. IB = 15 µA ... of Q2?", "Q3 is a BD139. <values> ... of Q4?".)
      if (!holds_values(d.number, holding_parts, holding_labels))
        for (const Designator& g : designators_)
          if (g.number != d.number && !g.asked && !listed_together(g.at, d.at) && one_problem(g.at, d.at))
            return two(t_[g.at].text, t_[d.at].text);
      for (size_t p : holding_parts)
        for (size_t i : heading_labels(p)) {
          const Label& h = labels_[i];
          const bool marked = h.end < n_ && (t_[h.end].text == "." || t_[h.end].text == ":" || t_[h.end].text == ")");
          if (may_be_a_part(h, d) && !marked) return two(h.told, t_[d.at].text);
        }
      // (By the values: in the parts that hold them, or anywhere where none does.)
      if (named_apart(d)) {
        if (holding_parts.empty())
          if (const size_t q = another_part_by_values(0, n_, d); q != NONE) return two(t_[q].text, t_[d.at].text);
        for (size_t p : holding_parts)
          if (const size_t q = another_part_by_values(parts_[p].first, parts_[p].end, d); q != NONE) return two(t_[q].text, t_[d.at].text);
      }
      // (Named beside the values, not heading them: "Heat sink, Q2: P = 10 W ... of Q4?")
      for (size_t i : holding_labels)
        if (may_be_a_part(labels_[i], d)) return two(labels_[i].told, t_[d.at].text);
      // (A number after the heading's that holds the values may be the next problem: "Q3. BJT fixed
      // bias: ...⏎What is the collector current of Q4?", "Question 2. ...⏎... in Q3."; "Q2. ... in Q1"
      // is a part.)
      for (size_t p : holding_parts) {
        const Label& h = labels_[parts_[p].labels.back()];
        if (d.by_quantity && h.kind == "question" && leading_number(d.number) > leading_number(h.number))
          return two(h.told, t_[d.at].text);
      }
    }
    const Designator* with_values = nullptr;
    for (const Designator& d : designators_)
      if (d.given) with_values = &d;
    if (!with_values) return std::nullopt;
    auto its_own = [&](std::string_view number) {
      return std::any_of(designators_.begin(), designators_.end(), [&](const Designator& d) { return d.given && d.number == number; });
    };
    for (const Designator& d : designators_)
      if (d.asked && !its_own(d.number)) return two(t_[with_values->at].text, t_[d.at].text);
    // (Values stated apart for two parts, or a part and a Q<n> named where values are stated, answer
    // no question of one: "For Q1, beta = 100. For Q2, IB = 40 µA. ... of Q2?", "In Q3, beta = 200. In
    // Q4, IB = 10 µA. ... of Q4?"; named together they share them: "For Q1 and Q2, ...".)
    auto asked = [&](std::string_view number) {
      return std::any_of(designators_.begin(), designators_.end(), [&](const Designator& d) { return d.asked && d.number == number; });
    };
    std::vector<std::pair<size_t, std::string_view>> holders;  // where each stands, and its number
    for (const Designator& d : designators_)
      if (d.given) holders.emplace_back(d.at, d.number);
    for (size_t i : holding_labels)
      if (glued_q(labels_[i])) holders.emplace_back(labels_[i].first, designation(labels_[i].first));
    // (So does a Q<n> heading the values after words that say what it is: "Transistor Q1: beta = 150.
    // In Q2, IB = 40 µA. ... of Q2?"; opening its line, it may number the problem: "Q1: beta = 150.
    // In Q2, IB = 40 µA. ...".)
    for (size_t p : holding_parts)
      for (size_t i : parts_[p].labels)
        if (glued_q(labels_[i]) && labels_[i].first > 0 && !t_[labels_[i].first].line_start)
          holders.emplace_back(labels_[i].first, designation(labels_[i].first));
    for (const auto& [x, x_number] : holders)
      for (const auto& [y, y_number] : holders)
        if (x_number != y_number && asked(x_number) && stated_in(std::min(x, y) + 1, std::max(x, y))) return two(t_[y].text, t_[x].text);
    const bool held = std::any_of(labels_.begin(), labels_.end(), [](const Label& l) { return l.role == Role::Holds; });
    for (const Label& l : labels_)
      if (!held && l.role == Role::Asked && l.kind == "question" && !its_own(l.number))
        return two(t_[with_values->at].text, "question " + l.number);
    return std::nullopt;
  }
};

}  // namespace

SheetLabels read_sheet(TokenSpan tokens, const std::function<bool(size_t)>& known, const WordSet& name_numbers,
                       const WordSet& unit_words, ReadRecord& record) {
  return Sheet(tokens, known, name_numbers, unit_words, record).read();
}

}  // namespace veltra
