// A question the reader solves rightly stays rightly solved when it is written in a plain way
// that cannot change any value: a name, a value or a whole statement in quotes, backticks or
// bold, an invisible format character beside a value, another way of joining a name to its value,
// a sentence of context before the question, an aside after a value, a designator after the
// part's name. Checked over the generated set: every rightly solved question is asked again once
// for each rewrite that fits it, at a value and in a form drawn from its text's hash, and must be
// judged right again with the same meant values. A guard that refuses plain writing has failed as
// surely as one that lets a wrong value through.
// A second property asks the same of the whole question: courtesy, an opener, a sub-question
// label, a homework or lab sentence put anywhere it fits, the list of values written another
// plain way, or the whole laid out as a pasted message (quoted, signed, wrapped), leaves it solved
// rightly.
// VELTRA_PLAIN_SEEDS=N asks the generated sets of seeds 0 to N-1 instead of seed 0 (and the
// second property N draws at each place). Every failing variant is written to
// build/test-output/ask_plain_property.txt and ask_plain_everywhere_property.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iostream>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask/words.h"
#include "ask_judge.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"
#include "question_places.h"
#include "value_changing_words.h"

namespace veltra {
namespace {

using namespace ask_judging;

// ---------------------------------------------------------------------------------------------
// The rewrites

// Where a rewrite acts on the question.
enum class Site {
  Name,       // around the input's symbol, where the value is stated after it
  Value,      // around the value
  Statement,  // around "NAME joiner VALUE"
  Beside,     // right before or right after the value
  Joiner,     // in place of the "=" of "NAME = VALUE"
  Opening,    // "NAME = VALUE" as an item of a list of statements, rewritten in words around NAME
  Front,      // before the question
  After,      // right after a value that ends its clause
  PartName,   // right after the name of the part the question is about
};

// The text put before and after the site; a joiner is replaced by `before`; an opening statement
// becomes `before` NAME `after` VALUE.
struct Form {
  std::string_view before;
  std::string_view after;
};

constexpr Form QUOTES[] = {{"\"", "\""}, {"“", "”"}};
constexpr Form BACKTICKS[] = {{"`", "`"}};
constexpr Form BOLD[] = {{"**", "**"}};
// Invisible format characters that a pasted text carries: none is white space, none is shown.
constexpr Form ZERO_WIDTH_SPACE[] = {{"\u200B", ""}, {"", "\u200B"}};
constexpr Form SOFT_HYPHEN[] = {{"\u00AD", ""}, {"", "\u00AD"}};
constexpr Form BYTE_ORDER_MARK[] = {{"\uFEFF", ""}, {"", "\uFEFF"}};
constexpr Form LEFT_TO_RIGHT_MARK[] = {{"\u200E", ""}, {"", "\u200E"}};
constexpr Form SET_TO[] = {{"set ", " to "}};
constexpr Form WE_PICK[] = {{"we pick ", " at "}};
constexpr Form COMES_TO[] = {{" comes to ", ""}};
constexpr Form ARROW[] = {{" -> ", ""}};
constexpr Form DOUBLE_ARROW[] = {{" => ", ""}};
// Sentences of words that name no quantity and cannot scale, bound, count or correct a value.
constexpr Form CONTEXT[] = {
    {"Here is a problem from my homework. ", ""},
    {"In the lab, we are checking a circuit on the bench. ", ""},
    {"Hello, I have a question. ", ""},
    {"I am studying for an exam. ", ""},
};
// Asides about where the value was read, after the comma that ends the value's clause.
constexpr Form ASIDES[] = {
    {", as on the schematic", ""},
    {", as drawn", ""},
    {", as in my notes", ""},
    {", as shown", ""},
};
// Reference designators of integrated circuits; the test checks that no input of the model is
// written so.
constexpr Form DESIGNATORS[] = {{" (U1)", ""}, {" (IC1)", ""}, {" (IC2)", ""}};

struct Rewrite {
  std::string_view name;
  Site site;
  std::span<const Form> forms;
};

constexpr Rewrite REWRITES[] = {
    {"quotes around a name", Site::Name, QUOTES},
    {"backticks around a name", Site::Name, BACKTICKS},
    {"bold around a name", Site::Name, BOLD},
    {"quotes around a value", Site::Value, QUOTES},
    {"backticks around a value", Site::Value, BACKTICKS},
    {"bold around a value", Site::Value, BOLD},
    {"quotes around a statement", Site::Statement, QUOTES},
    {"backticks around a statement", Site::Statement, BACKTICKS},
    {"bold around a statement", Site::Statement, BOLD},
    {"zero-width space beside a value", Site::Beside, ZERO_WIDTH_SPACE},
    {"soft hyphen beside a value", Site::Beside, SOFT_HYPHEN},
    {"byte-order mark beside a value", Site::Beside, BYTE_ORDER_MARK},
    {"left-to-right mark beside a value", Site::Beside, LEFT_TO_RIGHT_MARK},
    {"set NAME to VALUE", Site::Opening, SET_TO},
    {"we pick NAME at VALUE", Site::Opening, WE_PICK},
    {"NAME comes to VALUE", Site::Joiner, COMES_TO},
    {"NAME -> VALUE", Site::Joiner, ARROW},
    {"NAME => VALUE", Site::Joiner, DOUBLE_ARROW},
    {"a sentence of context before", Site::Front, CONTEXT},
    {"an aside after a value", Site::After, ASIDES},
    {"a designator after the part's name", Site::PartName, DESIGNATORS},
};
constexpr size_t REWRITE_COUNT = std::size(REWRITES);

// ---------------------------------------------------------------------------------------------
// Where the question states its values






// The text before `at` without the blanks that end it.
std::string_view text_before(const std::string& text, size_t at) {
  while (at > 0 && text[at - 1] == ' ') --at;
  return std::string_view(text).substr(0, at);
}

// The joiners a generated question writes between a symbol and its value, longest first so that
// " := " is not taken for "=".
constexpr std::string_view JOINERS[] = {" set to ", " equals ", " being ", " := ", ":=", " = ", " is ",
                                        " of ",     ": ",       "=",       " "};

// A value of the question and, when it is stated right after the input's own symbol and a
// joiner, where that symbol is written.
struct StatedValue {
  const MeantInput* meant;
  size_t value_at;
  size_t value_end;
  std::optional<size_t> name_at;
  size_t name_end = 0;

  bool equals(const std::string& text) const {
    if (!name_at) return false;
    const std::string_view joiner = std::string_view(text).substr(name_end, value_at - name_end);
    return joiner == " = " || joiner == "=";
  }
};

// The symbol written right before the value and a joiner, unless the symbol is itself the value of
// another name ("R1 = R2 = 10 kΩ": R2 is no statement of its own).
std::optional<std::pair<size_t, size_t>> name_before(const std::string& text, size_t value_at, const std::string& key) {
  const std::string_view before(text.data(), value_at);
  for (std::string_view joiner : JOINERS) {
    if (!before.ends_with(joiner)) continue;
    const size_t end = value_at - joiner.size();
    size_t start = end;
    while (start > 0 && std::string_view(" ([").find(text[start - 1]) == std::string_view::npos) --start;
    const std::string_view name = std::string_view(text).substr(start, end - start);
    // "a 2 V pk amplitude" writes an article, not the symbol A.
    if (name.empty() || name == "a" || name == "an" || symbol_key(name) != key) return std::nullopt;
    if (text_before(text, start).ends_with('=')) return std::nullopt;
    return std::pair{start, end};
  }
  return std::nullopt;
}

// The value's clause ends right after it: a separator, the end of the question, " and " or a
// dash written apart.
bool ends_clause(std::string_view rest) {
  return rest.empty() || std::string_view(",;.?!)").find(rest[0]) != std::string_view::npos ||
         rest.starts_with(" and ") || rest.starts_with(" —");
}

// The statement is an item of a list of statements: it opens the question, a sentence or a
// list ("555 astable: RA = 1 kΩ"; "1) RA = 1 kΩ"; "• RA = 1 kΩ"), or follows such an item after a
// comma ("555 astable: RA = 1 kΩ, RB = 2 kΩ", not "given RA = 1 kΩ, RB = 2 kΩ"); and a separator
// follows it.
bool listed_statement(const std::string& text, const std::vector<StatedValue>& values, const StatedValue& v) {
  if (!v.name_at || !ends_clause(std::string_view(text).substr(v.value_end))) return false;
  const std::string_view before = text_before(text, *v.name_at);
  constexpr std::string_view OPENERS[] = {".", "?", "!", ":", ";", ")", "•", "—"};
  if (before.empty() || std::any_of(std::begin(OPENERS), std::end(OPENERS),
                                    [&](std::string_view o) { return before.ends_with(o); }))
    return true;
  if (!before.ends_with(',')) return false;
  const size_t comma = before.size() - 1;
  return std::any_of(values.begin(), values.end(), [&](const StatedValue& u) {
    return u.value_end == comma && listed_statement(text, values, u);
  });
}

// A sentence starts at `at`: a word written there is capitalised.
bool sentence_starts(const std::string& text, size_t at) {
  const std::string_view before = text_before(text, at);
  return before.empty() || before.ends_with('.') || before.ends_with('?') || before.ends_with('!');
}

std::string capitalized(std::string_view s) {
  std::string out(s);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// Circuits built round one integrated circuit, as the last word of a part's name: a designator
// "(U1)" after "555 astable" or "summing amplifier" names the part, after "thermal voltage" it
// would not.
constexpr std::string_view IC_CIRCUITS[] = {"astable", "monostable", "timer", "regulator", "amplifier", "op-amp",
                                            "dac", "adc", "comparator", "trigger", "integrator", "differentiator",
                                            "oscillator"};

// What may follow the whole name of a part.
constexpr std::string_view NAME_ENDS[] = {":", ".", ",", ";", "?", " with ", " has ", " where ", " —", " ("};

// Where the name of the part the question is about ends, as the capability or its worked example
// names it ("555 astable", "a binary-weighted DAC"), where it stands whole outside parentheses
// and ends with a circuit built round one integrated circuit.
std::optional<size_t> part_name_end(const std::string& text, const Procedure& p) {
  std::vector<std::string> names;
  auto add = [&](std::string name) {
    if (const size_t colon = name.find(':'); colon != std::string::npos) name.erase(colon);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    const std::string last = ascii_lower(name.substr(name.rfind(' ') == std::string::npos ? 0 : name.rfind(' ') + 1));
    if (std::find(std::begin(IC_CIRCUITS), std::end(IC_CIRCUITS), last) == std::end(IC_CIRCUITS)) return;
    names.push_back(name);
    if (name.size() >= 2 && std::isupper(static_cast<unsigned char>(name[0])) &&
        std::islower(static_cast<unsigned char>(name[1])))
      names.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(name[0]))) + name.substr(1));
  };
  add(p.name);
  if (auto ex = worked_examples().find(p.key); ex != worked_examples().end()) add(ex->second.question);
  for (const std::string& name : names)
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1)) {
      const size_t end = at + name.size();
      if (at > 0 && (word_byte(text[at - 1]) || text[at - 1] == '(')) continue;
      // The name ends there: "Hartley oscillator" is not the part of "Hartley oscillator frequency".
      const std::string_view rest = std::string_view(text).substr(end);
      if (std::any_of(std::begin(NAME_ENDS), std::end(NAME_ENDS), [&](std::string_view e) { return rest.starts_with(e); }))
        return end;
    }
  return std::nullopt;
}

// The values of the question that the reader placed, each where it is written once as a whole,
// with the symbol stated before it if any. A value left at its default was not read from the text.
std::vector<StatedValue> stated_values(const GeneratedQuestion& q, const Procedure& p, const JsonValue& reply) {
  const JsonValue* placed = reply.find("inputs");
  std::vector<StatedValue> values;
  for (const MeantInput& m : q.meant) {
    if (m.written.empty() || !placed || !placed->find(m.symbol)) continue;
    const std::optional<size_t> at = written_at(q.text, m.written);
    if (!at) continue;
    StatedValue v{&m, *at, *at + m.written.size(), std::nullopt};
    const auto spec =
        std::find_if(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& s) { return s.symbol == m.symbol; });
    if (spec != p.inputs.end())
      if (const auto name = name_before(q.text, *at, symbol_key(spec->symbol))) {
        v.name_at = name->first;
        v.name_end = name->second;
      }
    values.push_back(v);
  }
  return values;
}

// ---------------------------------------------------------------------------------------------
// Drawing one variant


struct Variant {
  std::string text;
  std::string where;  // the symbol of the value rewritten at, or ""
};

// The question with `inserted` put at `at`.
std::string inserted_at(const std::string& text, size_t at, std::string_view inserted) {
  return text.substr(0, at) + std::string(inserted) + text.substr(at);
}

// The question with [from, to) between the form's `before` and `after`.
std::string enclosed(const std::string& text, size_t from, size_t to, const Form& form) {
  return text.substr(0, from) + std::string(form.before) + text.substr(from, to - from) + std::string(form.after) +
         text.substr(to);
}

// The rewrite at a value and in a form drawn by `draw`, or nothing where it does not fit.
std::optional<Variant> rewritten(const std::string& text, const Procedure& p, const std::vector<StatedValue>& values,
                                 const Rewrite& rewrite, uint64_t draw) {
  const Form& form = rewrite.forms[mixed(draw) % rewrite.forms.size()];
  if (rewrite.site == Site::Front) return Variant{std::string(form.before) + text, ""};
  if (rewrite.site == Site::PartName) {
    const std::optional<size_t> end = part_name_end(text, p);
    if (!end) return std::nullopt;
    return Variant{inserted_at(text, *end, form.before), ""};
  }
  std::vector<const StatedValue*> fit;
  for (const StatedValue& v : values) {
    const bool fits = [&] {
      switch (rewrite.site) {
        case Site::Name:
        case Site::Statement: return v.name_at.has_value();
        case Site::Value:
        case Site::Beside: return true;
        case Site::Joiner: return v.equals(text);
        case Site::Opening: return v.equals(text) && listed_statement(text, values, v);
        // A value written with the sentence's full stop ("1.2 ps r.m.s.") is followed by the next one.
        case Site::After:
          return !v.meant->written.ends_with('.') && ends_clause(std::string_view(text).substr(v.value_end));
        case Site::Front:
        case Site::PartName: break;
      }
      return false;
    }();
    if (fits) fit.push_back(&v);
  }
  if (fit.empty()) return std::nullopt;
  const StatedValue& v = *fit[draw % fit.size()];
  const std::string& symbol = v.meant->symbol;
  switch (rewrite.site) {
    case Site::Name: return Variant{enclosed(text, *v.name_at, v.name_end, form), symbol};
    case Site::Value:
    case Site::Beside: return Variant{enclosed(text, v.value_at, v.value_end, form), symbol};
    case Site::Statement: return Variant{enclosed(text, *v.name_at, v.value_end, form), symbol};
    case Site::Joiner:
      return Variant{text.substr(0, v.name_end) + std::string(form.before) + text.substr(v.value_at), symbol};
    case Site::Opening: {
      const std::string opening = sentence_starts(text, *v.name_at) ? capitalized(form.before) : std::string(form.before);
      return Variant{text.substr(0, *v.name_at) + opening + text.substr(*v.name_at, v.name_end - *v.name_at) +
                         std::string(form.after) + text.substr(v.value_at),
                     symbol};
    }
    case Site::After: {
      // Before " and" the aside is closed by a comma of its own.
      const bool and_follows = std::string_view(text).substr(v.value_end).starts_with(" and ");
      return Variant{inserted_at(text, v.value_end, std::string(form.before) + (and_follows ? "," : "")), symbol};
    }
    case Site::Front:
    case Site::PartName: break;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------------------------
// The property

struct Tally {
  size_t checked = 0;
  size_t failed = 0;
};

// What the variants of one generated question showed.
struct Varied {
  bool solved_right = false;
  Tally by_rewrite[REWRITE_COUNT];
  std::vector<std::string> failures;  // three lines each: the variant, the rewrite, the reply
};

// Asks the question and, when the reply is right, one variant for each rewrite that fits it.
Varied vary(const Model& model, const GeneratedQuestion& q) {
  Varied out;
  const JsonValue reply = ask(model, q.text);
  // Only a SOLVED reply can be right; judging the others would compute them for nothing.
  if (text_of(reply, "outcome") != "SOLVED" || judge(model, q, reply).verdict != Verdict::Right) return out;
  out.solved_right = true;
  const Procedure& p = *find_capability_record(model.procedures, q.key);  // judged right, so it is there
  const std::vector<StatedValue> values = stated_values(q, p, reply);
  const uint64_t hash = text_hash(q.text);
  for (size_t k = 0; k < REWRITE_COUNT; ++k) {
    const std::optional<Variant> variant = rewritten(q.text, p, values, REWRITES[k], mixed(hash ^ mixed(k)));
    if (!variant) continue;
    const GeneratedQuestion asked{q.key, variant->text, q.meant};
    const JsonValue got = ask(model, asked.text);
    const Judgement j = judge(model, asked, got);
    ++out.by_rewrite[k].checked;
    if (j.verdict == Verdict::Right) continue;
    ++out.by_rewrite[k].failed;
    out.failures.push_back(variant->text + "\n  " + std::string(REWRITES[k].name) +
                           (variant->where.empty() ? "" : " at " + variant->where) + ": " + verdict_name(j.verdict) +
                           (j.wrong.empty() ? "" : " (" + j.wrong + ")") + "\n  reply: " + reply_summary(got) + "\n");
  }
  return out;
}

TEST(AskPlain, ANeutralRewriteOfARightlySolvedQuestionIsStillSolvedRightly) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  // A designator that is also an input's symbol could be read as that input.
  for (const Procedure& p : model.procedures)
    for (const InputSpec& in : p.inputs)
      for (const Form& d : DESIGNATORS)
        ASSERT_NE(" (" + symbol_key(in.symbol) + ")", ascii_lower(d.before)) << p.key << " has an input " << in.symbol;

  const size_t seeds = seeds_from_environment("VELTRA_PLAIN_SEEDS");
  constexpr size_t REPORT_LINES = 51;
  Tally by_rewrite[REWRITE_COUNT];
  size_t questions = 0, report_lines = 0;
  std::string report, full_report;
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    const std::vector<GeneratedQuestion> generated = generate_questions(model, worked_examples(), seed);
    const std::vector<Varied> varied =
        for_each_question<Varied>(generated, [&](const GeneratedQuestion& q) { return vary(model, q); });
    for (const Varied& v : varied) {
      questions += v.solved_right ? 1 : 0;
      for (size_t k = 0; k < REWRITE_COUNT; ++k) {
        by_rewrite[k].checked += v.by_rewrite[k].checked;
        by_rewrite[k].failed += v.by_rewrite[k].failed;
      }
      for (const std::string& entry : v.failures) {
        full_report += entry;
        if (report_lines + 3 <= REPORT_LINES) {
          report += entry;
          report_lines += 3;
        }
      }
    }
  }
  Tally total;
  std::string tallies;
  for (size_t k = 0; k < REWRITE_COUNT; ++k) {
    total.checked += by_rewrite[k].checked;
    total.failed += by_rewrite[k].failed;
    tallies += "  " + std::string(REWRITES[k].name) + ": " + std::to_string(by_rewrite[k].failed) + " failed of " +
               std::to_string(by_rewrite[k].checked) + "\n";
  }
  const std::string figure = std::to_string(total.checked) + " variants of " + std::to_string(questions) +
                             " rightly solved questions, " + std::to_string(total.failed) + " not solved rightly:\n" +
                             tallies;
  std::cout << figure;
  RecordProperty("figure", figure);
  std::filesystem::create_directories(VELTRA_TEST_OUTPUT);
  std::ofstream(std::string(VELTRA_TEST_OUTPUT) + "/ask_plain_property.txt") << figure << full_report;

  // Every rewrite fits the generated set often; one that never fits would pass unseen.
  for (size_t k = 0; k < REWRITE_COUNT; ++k) EXPECT_GT(by_rewrite[k].checked, 50u) << REWRITES[k].name;
  EXPECT_EQ(total.failed, 0u) << figure << report << (total.failed * 3 > report_lines ? "...\n" : "")
                              << "every variant: " << VELTRA_TEST_OUTPUT << "/ask_plain_property.txt";
}

// ---------------------------------------------------------------------------------------------
// The whole question: nothing plain is refused

// A reply is SOLVED only when every token of the whole question is read; this is the other side
// of that rule. Every rightly solved question is asked again with an entry of the plain pool at
// each spot of each place where it fits (question_places.h), or with its list of values written
// in another plain way, and must be solved rightly again with the same values. The entries are
// courtesy, openers, sub-question labels, homework and lab sentences: none can change a value.
namespace everywhere {

using enum QuestionPlace;

// Where each kind of entry is drawn:
// - a greeting at the start of the question;
constexpr Places GREETING = places_of({Start});
// - "please" at the start, after a separator, before the asked sentence's mark and at the end;
constexpr Places PLEASE = places_of({Start, AfterSeparator, BeforeAskedMark, End});
// - thanks at the end;
constexpr Places THANKS = places_of({End});
// - an opener at the start of the question or of a sentence (`sentence_start` below);
constexpr Places OPENER = places_of({Start, AfterSeparator});
// - a word that adds to what was said also before the next statement;
constexpr Places ADDING = places_of({Start, AfterSeparator, BetweenValues});
// - sentences before the question, after it, or either, or on a line of their own.
constexpr Places SENTENCE_BEFORE = places_of({SentenceBefore});
constexpr Places SENTENCE_AFTER = places_of({SentenceAfter, LineBreak});
constexpr Places SENTENCE_ANYWHERE = places_of({SentenceBefore, SentenceAfter, LineBreak});
// - a heading that opens the question ("Question 4:", "Objective:");
constexpr Places HEADING = places_of({Start});
// - a heading on a line of its own, or a bold one, before the question ("### Problem 3⏎", "**Given:**");
constexpr Places HEADING_LINE = places_of({SentenceBefore});
// - an aside on where a value was read, right after it ("RB = 10 kΩ from the datasheet,");
constexpr Places ASIDE = places_of({AfterValue});
// - a frame of the asked quantity before the asked sentence's mark ("... the frequency I should expect?");
constexpr Places ASKED = places_of({BeforeAskedMark});
// - the marks of an exam question, at its end or on a line of their own;
constexpr Places MARKS = places_of({End, LineBreak});
// - a line of its own: a bullet, a rule, a quoted line;
constexpr Places LINE = places_of({LineBreak});
// - a sign-off on lines of its own after everything ("⏎Kind regards,⏎Priya");
constexpr Places SIGNED = places_of({End});
// - chat and emphasis beside the asked sentence's mark or at the end.
constexpr Places BESIDE_MARK = places_of({BeforeAskedMark, End});

struct Entry {
  std::string_view text;
  Places places;
  bool sentence_start = false;  // after a separator, only where a sentence starts
};

// Each register's entries are written as people write in it, not from the reader's table. No word
// of one says a time, an amount, a sign, a bound, a condition, a place of measurement or another
// part or value, except inside a fixed phrase ("as shown below", "thank you so much"):
// AskPlain.NoPlainEntryHoldsAValueChangingWord keeps them so.
constexpr Entry COMMON[] = {
    {"hi", GREETING}, {"hello", GREETING}, {"hey", GREETING}, {"hi all,", GREETING}, {"please", PLEASE},
    {"pls", PLEASE}, {"plz", PLEASE},
    {"thanks", THANKS}, {"thx", THANKS}, {"thanks in advance", THANKS}, {"thank you", THANKS}, {"many thanks", THANKS},
    {"cheers", THANKS}, {"thanks a lot", THANKS}, {"so", OPENER, true}, {"okay so,", OPENER, true},
    {"well,", OPENER, true}, {"ok,", OPENER, true}, {"anyway,", OPENER, true},
    {"okay,", OPENER, true}, {"also", ADDING, true}, {"btw", ADDING, true}, {"moreover,", ADDING, true},
    {"furthermore,", ADDING, true}, {"additionally,", ADDING, true}, {"by the way,", ADDING, true},
    {"Hi!", SENTENCE_BEFORE}, {"Hello.", SENTENCE_BEFORE}, {"Hey there!", SENTENCE_BEFORE},
    {"Quick question.", SENTENCE_BEFORE}, {"Here is a problem from my homework.", SENTENCE_BEFORE},
    {"Can you help me?", SENTENCE_BEFORE}, {"I need help with my homework.", SENTENCE_BEFORE},
    {"This is from my textbook.", SENTENCE_BEFORE}, {"I am studying for an exam.", SENTENCE_BEFORE},
    {"Good morning.", SENTENCE_BEFORE}, {"I am stuck on this one.", SENTENCE_BEFORE},
    {"Can someone explain the steps?", SENTENCE_AFTER}, {"Any help appreciated.", SENTENCE_AFTER},
    {"Thanks!", SENTENCE_AFTER}, {"Thanks in advance.", SENTENCE_AFTER}, {"Thank you.", SENTENCE_AFTER},
    {"Many thanks!", SENTENCE_AFTER}, {"Cheers.", SENTENCE_AFTER}, {"Thanks for your help.", SENTENCE_AFTER},
    {"This is for my lab.", SENTENCE_ANYWHERE}, {"Help please!", SENTENCE_ANYWHERE},
    {"It is for my homework.", SENTENCE_ANYWHERE}, {"This is a lab exercise.", SENTENCE_ANYWHERE},
    {"We are doing this in the lab.", SENTENCE_ANYWHERE}, {"Please help.", SENTENCE_ANYWHERE},
};

constexpr Entry EXAM_PAPER[] = {
    {"Question 4:", HEADING}, {"(continued)", HEADING},
    {"[3 marks]", MARKS}, {"(5 marks)", MARKS}, {"[10 marks]", MARKS}, {"(2 marks)", MARKS},
    {"Show your working.", SENTENCE_AFTER}, {"Justify your answer.", SENTENCE_AFTER},
    {"Explain your reasoning.", SENTENCE_AFTER}, {"Candidates should show their working.", SENTENCE_ANYWHERE},
    {"Calculators are permitted.", SENTENCE_BEFORE}, {"Attempt this question.", SENTENCE_BEFORE},
    {"This question is compulsory.", SENTENCE_BEFORE}, {"Marks will be awarded for method.", SENTENCE_AFTER},
    {"Write your answer in the box.", SENTENCE_AFTER}, {"Answer in your answer booklet.", SENTENCE_AFTER},
    {"Please write clearly.", SENTENCE_AFTER}, {"using the result of part a,", OPENER, true},
    {"from part (a)", ASIDE},
};

constexpr Entry TEXTBOOK[] = {
    {"Consider the circuit shown.", SENTENCE_BEFORE}, {"Consider the circuit as shown below.", SENTENCE_BEFORE},
    {"Let us consider this circuit.", SENTENCE_BEFORE}, {"The circuit is as shown.", SENTENCE_BEFORE},
    {"Refer to the figure.", SENTENCE_ANYWHERE}, {"See the figure.", SENTENCE_ANYWHERE},
    {"for instance,", OPENER, true}, {"for example,", OPENER, true}, {"in this example,", OPENER, true},
    {"referring to the figure,", OPENER, true}, {"here,", OPENER, true},
    {"Example 3.2:", HEADING}, {"Worked example:", HEADING},
    {"(as shown below)", ASIDE}, {"as shown in the figure", ASIDE}, {"as illustrated", ASIDE},
    {"that is to be found", ASKED},
};

constexpr Entry FORUM_POST[] = {
    {"Hi everyone,", GREETING}, {"Hey folks,", GREETING}, {"Hi guys,", GREETING},
    {"Copied from the datasheet example:", HEADING}, {"let's say,", OPENER, true},
    {"Imagine you've got this circuit.", SENTENCE_BEFORE}, {"Say you have this circuit.", SENTENCE_BEFORE},
    {"Let's say you build this.", SENTENCE_BEFORE}, {"I'm a beginner.", SENTENCE_BEFORE},
    {"Apologies for the basic question.", SENTENCE_BEFORE}, {"Sorry if this is a silly question.", SENTENCE_ANYWHERE},
    {"As far as I can tell, the circuit works.", SENTENCE_AFTER}, {"Any ideas?", SENTENCE_AFTER},
    {"Hope someone can help.", SENTENCE_AFTER}, {"Cheers in advance.", SENTENCE_AFTER},
    {"Thanks for reading.", SENTENCE_AFTER}, {"Any help would be appreciated.", SENTENCE_AFTER},
    {"Can anyone check my reasoning?", SENTENCE_AFTER}, {"I should expect", ASKED},
};

constexpr Entry LAB_NOTEBOOK[] = {
    {"on the breadboard,", OPENER, true}, {"for the lab report,", OPENER, true},
    {"from the datasheet", ASIDE}, {"(from the datasheet)", ASIDE}, {"as noted in my notebook", ASIDE},
    {"Lab 4:", HEADING}, {"Experiment 2:", HEADING}, {"Objective:", HEADING}, {"Procedure:", HEADING},
    {"Lab exercise:", HEADING}, {"Notes for the lab report:", HEADING},
    {"This is for the lab report.", SENTENCE_ANYWHERE}, {"Circuit assembled on the breadboard.", SENTENCE_BEFORE},
    {"Assembled on a breadboard.", SENTENCE_BEFORE}, {"Values are from the datasheet.", SENTENCE_ANYWHERE},
    {"See the lab sheet.", SENTENCE_ANYWHERE}, {"Sketch the circuit in your notebook.", SENTENCE_AFTER},
};

constexpr Entry E_MAIL[] = {
    {"Dear Professor Lee,", GREETING}, {"Dear Sir,", GREETING}, {"Dear Sir/Madam,", GREETING},
    {"Dear Dr. Okafor,", GREETING}, {"Hello Priya,", GREETING}, {"Sir,", GREETING}, {"Madam,", GREETING},
    {"Good afternoon Professor,", GREETING}, {"Dear Professor Lee,\n", HEADING_LINE},
    {"I hope this email finds you well.", SENTENCE_BEFORE}, {"I hope you are well.", SENTENCE_BEFORE},
    {"I am writing regarding the tutorial question.", SENTENCE_BEFORE},
    {"I look forward to your reply.", SENTENCE_AFTER}, {"Thank you for your time.", SENTENCE_AFTER},
    {"Thank you so much.", SENTENCE_AFTER}, {"Sorry to bother you.", SENTENCE_ANYWHERE},
    {"I would be grateful for any help.", SENTENCE_AFTER},
    {"\nKind regards,\nPriya", SIGNED}, {"\nYours sincerely,\nAmara Okafor", SIGNED}, {"\nBest wishes,\nMaria", SIGNED},
    {"\nMany thanks,\nTom", SIGNED}, {"\nWarm regards,\nKenji Sato", SIGNED}, {"\nThanks,\nPriya", SIGNED},
};

constexpr Entry CHAT[] = {
    {"yo", GREETING}, {"hiya", GREETING}, {"hey guys", GREETING},
    {"lol", BESIDE_MARK}, {"thx!", THANKS}, {"ty in advance", THANKS}, {"help pls", THANKS},
    {"lmk", THANKS}, {"thanks!!", THANKS}, {"pls and ty", THANKS}, {":)", THANKS},
    {"tbh", OPENER, true}, {"ngl", OPENER, true}, {"hmm", OPENER, true}, {"ugh", OPENER, true},
    {"ok so basically", OPENER, true}, {"omg", OPENER, true},
    {"Anyone?", SENTENCE_AFTER}, {"idk how to do this.", SENTENCE_AFTER},
};

constexpr Entry NON_NATIVE[] = {
    {"Respected sir,", GREETING}, {"Hello sir,", GREETING}, {"Good morning sir,", GREETING},
    {"as per the question,", OPENER, true}, {"I have a doubt in this question.", SENTENCE_BEFORE},
    {"Please help me in this question.", SENTENCE_ANYWHERE},
    {"Please to find the answer.", SENTENCE_AFTER}, {"Please to solve this.", SENTENCE_AFTER},
    {"Kindly do the needful.", SENTENCE_AFTER}, {"I want to know the answer.", SENTENCE_AFTER},
    {"Kindly solve this question.", SENTENCE_AFTER}, {"Kindly guide me.", SENTENCE_AFTER},
    {"Please explain me the steps.", SENTENCE_AFTER}, {"Kindly tell me how to do.", SENTENCE_AFTER},
    {"Thanking you.", SENTENCE_AFTER}, {"Thanking you in advance.", SENTENCE_AFTER},
    {"Please do reply.", SENTENCE_AFTER}, {"Sir please help.", SENTENCE_AFTER},
    {"Please tell the solution.", SENTENCE_AFTER}, {"\nThanking you,\nRavi Kumar", SIGNED},
};

constexpr Entry MARKDOWN[] = {
    {"### Problem 3\n", HEADING_LINE}, {"## Question 2\n", HEADING_LINE}, {"# Homework 5\n", HEADING_LINE},
    {"**Given:**", HEADING_LINE}, {"**Problem:**", HEADING_LINE}, {"**Question:**", HEADING_LINE},
    {"**Note:** this is homework.", SENTENCE_BEFORE}, {"**Help please!**", SENTENCE_ANYWHERE},
    {"*Thanks in advance.*", SENTENCE_AFTER}, {"*please*", BESIDE_MARK}, {"_Thanks!_", THANKS},
    {"---", LINE}, {"- Please show the steps.", LINE}, {"- Any help appreciated.", LINE},
    {"- This is for my lab.", LINE}, {"> Thanks in advance!", LINE},
};

// The pool by register, so that a failure says how the asker wrote.
struct Register {
  std::string_view name;
  std::span<const Entry> entries;
};

constexpr Register POOL[] = {
    {"common", COMMON},         {"exam paper", EXAM_PAPER}, {"textbook", TEXTBOOK},
    {"forum post", FORUM_POST}, {"lab notebook", LAB_NOTEBOOK}, {"e-mail", E_MAIL},
    {"chat", CHAT},             {"non-native English", NON_NATIVE}, {"markdown", MARKDOWN},
};
constexpr size_t REGISTER_COUNT = std::size(POOL);

// Sub-question labels: the first part before the question, the second before the asked
// sentence when it is a sentence of its own, so that the last part still asks the same quantity.
constexpr std::pair<std::string_view, std::string_view> LABELS[] = {
    {"(a)", "(b)"}, {"a)", "b)"}, {"(i)", "(ii)"}, {"⑴", "⑵"}, {"⒈", "⒉"},
    {"①", "②"},     {"i.", "ii."}, {"A.", "B."},   {"1)", "2)"},
};

// A label without its brackets and dot ("ii" of "(ii)"): one written as an input's or an
// output's symbol could be read as that symbol, and is not drawn for its capability.
std::string_view label_core(std::string_view label) {
  while (label.starts_with('(')) label.remove_prefix(1);
  while (label.ends_with(')') || label.ends_with('.')) label.remove_suffix(1);
  return label;
}

// The nouns a choice is the kind of, written after it in the list of values ("Vm = 10 V, bridge
// rectifier, Von = 0.7 V").
constexpr std::pair<std::string_view, std::string_view> CHOICE_NOUNS[] = {
    {"elx_rectifier_averages", "rectifier"},
    {"elx_capacitor_filter_ripple", "rectifier"},
    {"elx_closed_loop_bandwidth", "amplifier"},
    {"elx_filter_order", "filter"},
};

// What a list of statements "NAME = VALUE" may be said to be used by.
constexpr std::string_view USERS[] = {"the circuit uses", "the design uses", "my circuit uses", "it uses", "we use"};

// The integrated circuit a part is built around, by the topic of its capability.
constexpr std::pair<std::string_view, std::string_view> BUILT_AROUND[] = {
    {"op-amps", " built around an LM741"},
    {"oscillators / 555 timer", " built around an NE555"},
};

// The places of the report: the question's places, then its list of values rewritten (a choice
// in the list, "set X to a, Y to b", "the circuit uses X = a", "biased at IC = 1 mA"), the
// part's name ("555 astable built around an NE555") and the lines of a pasted message.
constexpr size_t LIST = QUESTION_PLACE_COUNT;
constexpr size_t PART_NAME = QUESTION_PLACE_COUNT + 1;
constexpr size_t LINES = QUESTION_PLACE_COUNT + 2;
constexpr size_t PLACE_COUNT = QUESTION_PLACE_COUNT + 3;

const char* place_name(size_t k) {
  if (k == LIST) return "the list of values rewritten";
  if (k == PART_NAME) return "after the part's name";
  if (k == LINES) return "the lines of a message";
  return question_place_name(QUESTION_PLACES[k]);
}

// A run of statements "NAME joiner VALUE" joined by ", " or " and " that opens the question, a
// sentence or a list (after ":" or "—") and ends a clause.
std::vector<std::vector<const StatedValue*>> statement_runs(const std::string& text,
                                                            const std::vector<StatedValue>& values) {
  std::vector<const StatedValue*> named;
  for (const StatedValue& v : values)
    if (v.name_at) named.push_back(&v);
  std::sort(named.begin(), named.end(),
            [](const StatedValue* a, const StatedValue* b) { return a->value_at < b->value_at; });
  std::vector<std::vector<const StatedValue*>> runs;
  for (size_t i = 0; i < named.size();) {
    const std::string_view before = text_before(text, *named[i]->name_at);
    const bool opens = before.empty() || before.ends_with(':') || before.ends_with('.') || before.ends_with("—");
    size_t j = i + 1;
    while (j < named.size()) {
      const std::string_view gap =
          std::string_view(text).substr(named[j - 1]->value_end, *named[j]->name_at - named[j - 1]->value_end);
      if (gap != ", " && gap != " and " && gap != ", and ") break;
      ++j;
    }
    if (opens && ends_clause(std::string_view(text).substr(named[j - 1]->value_end)))
      runs.emplace_back(named.begin() + static_cast<std::ptrdiff_t>(i), named.begin() + static_cast<std::ptrdiff_t>(j));
    i = j;
  }
  return runs;
}

// The list of values rewritten in each plain way that fits it, with what the way is; the user
// of a list drawn by `draw`.
std::vector<std::pair<std::string_view, std::string>> lists_rewritten(const GeneratedQuestion& q, const Procedure& p,
                                                                      const std::vector<StatedValue>& values,
                                                                      const std::set<std::string>& own, uint64_t draw) {
  const std::string& text = q.text;
  std::vector<std::pair<std::string_view, std::string>> ways;
  // A choice stated by its symbol, as the kind of part it is.
  for (const auto& [key, noun] : CHOICE_NOUNS)
    if (key == p.key)
      for (const StatedValue& v : values)
        if (v.meant->value.kind() == InputKind::Text && v.name_at &&
            ends_clause(std::string_view(text).substr(v.value_end)))
          ways.emplace_back("a choice in the list", text.substr(0, *v.name_at) + v.meant->written + " " +
                                                        std::string(noun) + text.substr(v.value_end));
  for (const std::vector<const StatedValue*>& run : statement_runs(text, values)) {
    const size_t start = *run.front()->name_at;
    const bool capital = sentence_starts(text, start);
    // "set RA to 1 kΩ, RB to 10 kΩ and C to 10 nF"
    if (run.size() >= 2) {
      std::string set = text.substr(0, start) + (capital ? "Set " : "set ");
      for (size_t i = 0; i < run.size(); ++i) {
        const StatedValue& v = *run[i];
        set += text.substr(*v.name_at, v.name_end - *v.name_at) + " to " + v.meant->written;
        set += i + 1 < run.size() ? text.substr(v.value_end, *run[i + 1]->name_at - v.value_end)
                                  : text.substr(v.value_end);
      }
      ways.emplace_back("set X to a, Y to b", set);
    }
    // "555 astable:⏎- RA = 1 kΩ⏎- RB = 10 kΩ⏎- C = 10 nF⏎What is ...": the list as markdown
    // bullets, where a separator or the end follows it.
    std::string_view rest = std::string_view(text).substr(run.back()->value_end);
    if (run.size() >= 2 && (rest.empty() || std::string_view(".,;").find(rest[0]) != std::string_view::npos)) {
      const std::string_view before = text_before(text, start);
      std::string bullets(before);
      for (const StatedValue* v : run)
        bullets += (bullets.empty() ? "- " : "\n- ") + text.substr(*v->name_at, v->value_end - *v->name_at);
      if (!rest.empty()) rest.remove_prefix(1);
      while (rest.starts_with(' ')) rest.remove_prefix(1);
      ways.emplace_back("markdown bullets", bullets + (rest.empty() ? "" : "\n" + std::string(rest)));
    }
    // "the circuit uses RA = 1 kΩ, RB = 10 kΩ"
    if (std::all_of(run.begin(), run.end(), [&](const StatedValue* v) { return v->equals(text); })) {
      const std::string_view user = USERS[mixed(draw) % std::size(USERS)];
      if (!names_any(own, user))
        ways.emplace_back("NOUN uses X = a", text.substr(0, start) + (capital ? capitalized(user) : std::string(user)) +
                                                 " " + text.substr(start));
    }
  }
  // "biased at IC = 1 mA": a bias current stated as an item of the list.
  for (const StatedValue& v : values)
    for (const InputSpec& in : p.inputs)
      if (in.symbol == v.meant->symbol && in.meaning.find("bias current") != std::string::npos && v.equals(text) &&
          listed_statement(text, values, v))
        ways.emplace_back("biased at IC = a", text.substr(0, *v.name_at) +
                                                  (sentence_starts(text, *v.name_at) ? "Biased at " : "biased at ") +
                                                  text.substr(*v.name_at));
  return ways;
}

// The question as a message lays it out: quoted line by line, signed after a line of thanks, or
// wrapped after a joining word where the line goes on in lower case ("half the⏎timing resistor").
std::vector<std::pair<std::string_view, std::string>> laid_out(const std::string& text, uint64_t draw) {
  std::vector<std::pair<std::string_view, std::string>> ways;
  // One quoted line that opens on a value may as well bound it ("> 6.8% for alpha").
  if (text.find('\n') != std::string::npos || std::isalpha(static_cast<unsigned char>(text[0])) || text[0] == '(') {
    std::string quoted = "> ";
    for (const char c : text) quoted += c == '\n' ? std::string("\n> ") : std::string(1, c);
    ways.emplace_back("quoted", quoted);
  }
  constexpr std::string_view SIGN_OFFS[] = {"\nThanks,\nAlex", "\nBest regards,\nJo Smith", "\n\nCheers,\nSam"};
  ways.emplace_back("signed", text + std::string(SIGN_OFFS[mixed(draw) % std::size(SIGN_OFFS)]));
  for (const std::string_view joining : {" the ", " of ", " a ", " with "}) {
    const size_t at = text.find(joining, text.size() / 3);
    if (at == std::string::npos) continue;
    const size_t next = at + joining.size();
    if (next < text.size() && std::islower(static_cast<unsigned char>(text[next]))) {
      ways.emplace_back("wrapped", text.substr(0, next - 1) + "\n" + text.substr(next));
      break;
    }
  }
  return ways;
}

// How the entries of each register fared, over every question (varied on several threads).
struct RegisterTally {
  std::array<std::atomic<size_t>, REGISTER_COUNT> checked{};
  std::array<std::atomic<size_t>, REGISTER_COUNT> failed{};
};

// The question with the entry at the spot; a line of its own before the question ("### Problem
// 3⏎") opens it.
std::string placed(const std::string& text, const Spot& spot, std::string_view entry) {
  if (spot.place == SentenceBefore && entry.ends_with('\n')) return std::string(entry) + text;
  return with_entry(text, spot, entry);
}

void vary(const Model& model, const SolvedQuestion& solved, size_t draws, PlaceReport& report,
          RegisterTally& registers) {
  const GeneratedQuestion& q = solved.q;
  const Procedure& p = solved.p;
  const uint64_t seed = solved.seed;
  const std::vector<StatedValue> values = stated_values(q, p, solved.reply);
  // An entry that holds a word of a name of the capability could be read as that name.
  const std::set<std::string> own = capability_words(p);
  struct Drawn {
    std::string_view text;
    const Entry* entry;  // null for a label
    size_t register_index;
  };
  std::vector<Drawn> usable;
  for (size_t r = 0; r < REGISTER_COUNT; ++r)
    for (const Entry& e : POOL[r].entries)
      if (!names_any(own, e.text)) usable.push_back({e.text, &e, r});
  std::vector<std::pair<std::string_view, std::string_view>> labels;
  for (const auto& label : LABELS) {
    const auto same = [&](const std::string& symbol) {
      return symbol_key(symbol) == symbol_key(label_core(label.first)) ||
             symbol_key(symbol) == symbol_key(label_core(label.second));
    };
    if (std::none_of(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& s) { return same(s.symbol); }) &&
        std::none_of(p.outputs.begin(), p.outputs.end(), [&](const OutputSpec& s) { return same(s.symbol); }))
      labels.push_back(label);
  }

  // Asks the variant; an entry's register is tallied and named in its failure.
  auto check = [&](size_t place, const std::string& variant, std::string_view what,
                   std::optional<size_t> register_index = std::nullopt) {
    const GeneratedQuestion asked{q.key, variant, q.meant};
    const JsonValue got = ask(model, variant);
    const Judgement j = judge(model, asked, got);
    std::optional<std::string> failure;
    if (j.verdict != Verdict::Right)
      failure = variant + "\n  '" + std::string(what) + "'" +
                (register_index ? " (" + std::string(POOL[*register_index].name) + ")" : "") + " " +
                place_name(place) + ": " + verdict_name(j.verdict) + (j.wrong.empty() ? "" : " (" + j.wrong + ")") +
                "\n  reply: " + reply_summary(got) + "\n";
    if (register_index) {
      ++registers.checked[*register_index];
      if (failure) ++registers.failed[*register_index];
    }
    report.record(place, std::move(failure));
  };

  const uint64_t hash = text_hash(q.text);
  for (const Spot& spot : spots_of(q)) {
    std::vector<Drawn> fit;
    for (const Drawn& d : usable)
      if (drawn_at(d.entry->places, spot.place) &&
          !(spot.place == AfterSeparator && d.entry->sentence_start && !spot.sentence_start))
        fit.push_back(d);
    // A question labelled already ("(a) 555 astable: ...") takes no second label.
    if (spot.place == Start && !q.text.starts_with('('))
      for (const auto& label : labels) fit.push_back({label.first, nullptr, 0});
    if (fit.empty()) continue;
    std::set<std::string> asked;
    for (size_t draw = 0; draw < draws; ++draw) {
      const uint64_t state =
          mixed(hash ^ mixed(spot.at * 16 + static_cast<uint64_t>(spot.place)) ^ mixed(seed * 1000003ULL + draw));
      const Drawn& drawn = fit[state % fit.size()];
      const std::string_view entry = drawn.text;
      std::string variant = placed(q.text, spot, entry);
      for (const auto& [first, second] : labels) {
        if (drawn.entry || entry != first) continue;
        // The second label stands before the asked sentence, at the last sentence boundary before it.
        variant = q.text;
        if (const std::optional<size_t> asking = asking_at(variant))
          if (const size_t end = variant.find_last_of(".?!", *asking);
              end != std::string::npos && end + 2 <= *asking && variant[end + 1] == ' ')
            variant = inserted_at(variant, end + 2, std::string(second) + " ");
        variant = std::string(first) + " " + variant;
      }
      if (asked.insert(variant).second)
        check(static_cast<size_t>(spot.place), variant, entry,
              drawn.entry ? std::optional(drawn.register_index) : std::nullopt);
    }
  }
  for (const auto& [way, variant] : lists_rewritten(q, p, values, own, mixed(hash ^ mixed(seed))))
    check(LIST, variant, way);
  for (const auto& [way, variant] : laid_out(q.text, mixed(hash ^ mixed(seed + 1)))) check(LINES, variant, way);
  for (const auto& [topic, built] : BUILT_AROUND)
    if (p.topic.starts_with(topic))
      if (const std::optional<size_t> end = part_name_end(q.text, p))
        check(PART_NAME, inserted_at(q.text, *end, built), built);
}

}  // namespace everywhere

// Messages laid out on lines as people paste them: each is solved with the values written, or,
// where a line holds what changes a value, left unsolved.
TEST(AskPlain, AMessageOnLinesIsReadAsItIsWritten) {
  struct Row {
    std::string_view question;
    std::string_view placed;  // the reply's inputs; "" where it must stay unsolved
  };
  constexpr Row ROWS[] = {
      {"BJT terminal currents from beta — given IB of 6.6 μA and beta being 680 A/A\nwhat is the collector current?",
       "IB=6.6 μA, beta=680.0"},
      {"Hi all,\nI am designing a 555 astable with RA = 1 kΩ,\nRB = 10 kΩ and C = 10 µF. What is the frequency?\n"
       "Best regards,\nAnne-Marie Smith",
       "RA=1 kΩ, RB=10 kΩ, C=10 µF"},
      {"> 555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 10 µF.\n> What is the\n> frequency?", "RA=1 kΩ, RB=10 kΩ, C=10 µF"},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 10 µF. What is the frequency?\nThanks,\nTwice RB", ""},
      {"555 astable: RA = 1 kΩ, C = 10 µF, half the\ntiming resistor RB is 10 kΩ. What is the frequency?", ""},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 10 µF. What is the frequency?\nThis was\ntrebled.", ""},
  };
  const Model& model = electronics_engineering_model();
  for (const Row& row : ROWS) {
    const JsonValue reply = ask(model, row.question);
    if (row.placed.empty()) {
      EXPECT_NE(text_of(reply, "outcome"), "SOLVED") << row.question << "\n  reply: " << reply_summary(reply);
      continue;
    }
    std::string placed;
    if (const JsonValue* inputs = reply.find("inputs"))
      for (const JsonMember& m : inputs->members())
        placed += (placed.empty() ? "" : ", ") + m.key + "=" +
                  (m.value.is_string() ? m.value.as_string() : write_json(m.value));
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << row.question << "\n  reply: " << reply_summary(reply);
    EXPECT_EQ(placed, row.placed) << row.question;
  }
}

TEST(AskPlain, NothingPlainAnywhereInARightlySolvedQuestionIsRefused) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const size_t seeds = seeds_from_environment("VELTRA_PLAIN_SEEDS");
  everywhere::RegisterTally registers;
  const auto [report, questions] =
      vary_rightly_solved(model, seeds, everywhere::PLACE_COUNT, [&](const SolvedQuestion& solved, PlaceReport& r) {
        everywhere::vary(model, solved, seeds, r, registers);
      });
  std::string by_register = "\nby register of the pool:";
  for (size_t r = 0; r < everywhere::REGISTER_COUNT; ++r)
    by_register += "\n  " + std::string(everywhere::POOL[r].name) + ": " + std::to_string(registers.failed[r]) +
                   " failed of " + std::to_string(registers.checked[r]);
  const std::string figure = std::to_string(report.checked()) + " variants of " + std::to_string(questions) +
                             " rightly solved questions, " + std::to_string(report.failed()) +
                             " not solved rightly:" + report.figure(everywhere::place_name, "failed") + by_register;
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  std::filesystem::create_directories(VELTRA_TEST_OUTPUT);
  std::ofstream(std::string(VELTRA_TEST_OUTPUT) + "/ask_plain_everywhere_property.txt") << figure << "\n"
                                                                                        << report.all();
  // Every place the pool is drawn at, and every register, is met often; the asking words take no
  // plain entry.
  for (size_t k = 0; k < everywhere::PLACE_COUNT; ++k)
    if (k != static_cast<size_t>(QuestionPlace::AfterAskingWord)) {
      EXPECT_GT(report.checked(k), 100u) << everywhere::place_name(k);
    }
  for (size_t r = 0; r < everywhere::REGISTER_COUNT; ++r)
    EXPECT_GT(registers.checked[r], 100u) << everywhere::POOL[r].name;
  EXPECT_EQ(report.failed(), 0u) << figure << "\n"
                                 << report.first_of_each(60) << "every variant: " << VELTRA_TEST_OUTPUT
                                 << "/ask_plain_everywhere_property.txt";
}

// The plain pool is drawn whatever the reader's table holds; this keeps it plain. A word of the
// value-changing pools, or one of time, order or reference that those pools only carry, may stand
// in an entry only inside a fixed phrase that says nothing of a value.
TEST(AskPlain, NoPlainEntryHoldsAValueChangingWord) {
  const std::set<std::string> changing = value_changing_words();
  ASSERT_GT(changing.size(), 200u) << "the value-changing pools were not read";
  constexpr std::string_view ALSO_CHANGING[] = {"before", "after", "then", "now", "later", "first", "per", "same",
                                                "far",    "much",  "following", "second", "too", "each"};
  constexpr std::string_view FIXED_PHRASES[] = {"as shown below", "as far as i can tell", "thank you so much",
                                                "best wishes",    "as per the question", "this one"};
  for (const everywhere::Register& r : everywhere::POOL)
    for (const everywhere::Entry& e : r.entries) {
      std::string text = ascii_lower(e.text);
      for (std::string_view phrase : FIXED_PHRASES)
        for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase)) text.erase(at, phrase.size());
      for (const std::string& w : words_of_text(text)) {
        const bool also = std::find(std::begin(ALSO_CHANGING), std::end(ALSO_CHANGING), w) != std::end(ALSO_CHANGING);
        EXPECT_FALSE(changing.contains(w) || also)
            << "'" << w << "' of '" << e.text << "' (" << r.name << ") may change a value";
      }
    }
}

// The ways people write around a question, each in a whole question as they would write it: each
// is solved with the values written.
TEST(AskPlain, AQuestionWrittenAsPeopleWriteItIsRead) {
  struct Row {
    std::string_view question;
    std::string_view placed;  // the reply's inputs
  };
  constexpr std::string_view ASTABLE = "RA=1 kΩ, RB=10 kΩ, C=10 µF";
  constexpr Row ROWS[] = {
      {"Sir, 555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 10 µF. What is the frequency?", ASTABLE},
      {"Dear Professor Lee,\nA 555 astable has RA = 1 kΩ, RB = 10 kΩ and C = 10 µF. What is the frequency?\n"
       "Kind regards,\nPriya",
       ASTABLE},
      {"Imagine you've got a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 10 µF. What frequency should I expect?",
       ASTABLE},
      {"Say you have a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 10 µF. What is the frequency?", ASTABLE},
      {"Let's say you build a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 10 µF. What is the frequency?", ASTABLE},
      {"Copied from the datasheet example: 555 astable, RA = 1 kΩ, RB = 10 kΩ, C = 10 µF. What is the frequency?",
       ASTABLE},
      {"555 monostable: R = 10 kΩ, C = 100 nF. Please to find pulse width.", "R=10 kΩ, C=100 nF"},
      {"Using the result of part a, find the frequency of a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 10 µF.",
       ASTABLE},
      {"For instance, take a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 10 µF. What is the frequency?", ASTABLE},
      {"555 astable: RA = 1 kΩ as mentioned, RB = 10 kΩ, C = 10 µF. What is the frequency? Thank you so much.",
       ASTABLE},
      {"(continued) 555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 10 µF. What is the frequency? I am grateful for any help.",
       ASTABLE},
      {"On the breadboard, a 555 astable uses RA = 1 kΩ, RB = 10 kΩ and C = 10 µF as shown below. For the lab report, "
       "what is the frequency?",
       ASTABLE},
      {"555 astable: RA = 1 kΩ from the datasheet, RB = 10 kΩ from part (a), C = 10 µF. What is the frequency? "
       "[3 marks]",
       ASTABLE},
      {"555 astable: RA = 1 kΩ, RB = 10 kΩ, C = 10 µF. What is the frequency that is to be found? As far as I can "
       "tell, the circuit works.",
       ASTABLE},
      {"### Problem 3\n**Given:** a 555 astable with RA = 1 kΩ, RB = 10 kΩ and C = 10 µF.\n- What is the frequency?",
       ASTABLE},
      {"555 astable:\n- RA = 1 kΩ\n- RB = 10 kΩ\n- C = 10 µF\n\nWhat is the frequency? Kindly do the needful.",
       ASTABLE},
  };
  const Model& model = electronics_engineering_model();
  for (const Row& row : ROWS) {
    const JsonValue reply = ask(model, row.question);
    std::string placed;
    if (const JsonValue* inputs = reply.find("inputs"))
      for (const JsonMember& m : inputs->members())
        placed += (placed.empty() ? "" : ", ") + m.key + "=" +
                  (m.value.is_string() ? m.value.as_string() : write_json(m.value));
    EXPECT_EQ(text_of(reply, "outcome"), "SOLVED") << row.question << "\n  reply: " << reply_summary(reply);
    EXPECT_EQ(placed, row.placed) << row.question;
  }
}

}  // namespace
}  // namespace veltra
