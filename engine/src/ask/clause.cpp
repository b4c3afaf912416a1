// The closed table of words that cannot change a value, the clause of a stated value, and the
// check that a question is read whole.
#include "ask/clause.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "ask/forms.h"
#include "ask/no_values.h"
#include "ask/phrases.h"
#include "ask/sheet.h"
#include "ask/stated_numbers.h"
#include "lib/utf8.h"

namespace veltra {

namespace {

// What a word of the closed table does where it stands, besides being read wherever it stands.
enum Role : uint16_t {
  NEUTRAL = 0,
  OPENS = 1,          // walking back, it opens the value's clause: a given follows it ("with", "if")
  STATES = 2,         // states a value: a number on its other side is stated of the same thing
  ASKS = 4,           // opens what the question asks for, as an asking word does ("what's", "tell me")
  BEFORE_TO = 8,      // "to" right after it joins a name to its value ("set to", "comes to")
  AFTER_STATING = 16, // on the table only right after a BEFORE_TO word
  OPENS_NAMED = 32,   // joins a name to the value after it ("Vm at 100 V"); once the input is named,
                      // it opens the clause as OPENS does ("f for R = 1 kΩ", "biased by R1 = 1 MΩ")
  CHOOSES = 64,       // says a value was chosen: "at" after it and a name joins the two ("we pick RA at 1 kΩ")
  LINKS = 128,        // links another quantity's phrase to what stands before it ("3 100 mA for", "a peak swing with")
  GREETS = 256,       // opens a greeting, whose line may name whom it greets ("Dear Professor Lee,")
  SIGNS_OFF = 512,    // thanks or regards on the line before the asker's name ("Kind regards,⏎Priya")
  OWNS = 1024,        // says whose the circuit is ("my", "his", "she", "I" who built it): read only
                      // by the step that counts them, while the question speaks of one circuit
};

struct ClosedWord {
  std::string_view word;
  uint16_t roles;
  std::string_view why;  // why it cannot change a value wherever it stands
};

// Why each word is on the table.
constexpr std::string_view ARTICLE = "an article picks out the thing, never how much of it";
constexpr std::string_view POINTER = "points at the thing in question, never at how much of it";
constexpr std::string_view POSSESSIVE = "a possessive says whose the thing is";
constexpr std::string_view PRONOUN = "says who speaks or stands for a thing; the word that changes it is read on its own";
constexpr std::string_view RELATIVE = "a relative pronoun picks out the thing";
constexpr std::string_view STATING = "states the value";
constexpr std::string_view HAVING = "joins a thing to the value it has";
constexpr std::string_view AUXILIARY = "an auxiliary verb gives the mood or tense of a statement, not its amount";
constexpr std::string_view OF = "joins a name to its value ('a gain of 10')";
constexpr std::string_view AS = "joins a name to its value ('take R as 10 kΩ')";
constexpr std::string_view AT = "joins a name to its value ('biased at 2 V', 'Vm at 100 V')";
constexpr std::string_view BY = "says what sets or carries the value ('biased by R1'); a word that changes it ('divided by') is read on its own";
constexpr std::string_view FOR = "names what the value is for ('10 kΩ for RB'); the name itself must still be read";
constexpr std::string_view FROM = "says where the value comes from ('from a 5 V source'); a word that changes it ('down from') is read on its own";
constexpr std::string_view IN = "says where the value is written or found ('in my notes', 'on a 14-bit converter')";
constexpr std::string_view WITH = "joins a thing to its value";
constexpr std::string_view TO = "joins a name to its value in 'set to', 'equal to', 'comes to'; elsewhere it may end a range";
constexpr std::string_view AND = "joins statements and the items of a list";
constexpr std::string_view GIVEN = "introduces a given";
constexpr std::string_view USE = "introduces a given ('use RA = 1 kΩ', 'the circuit uses')";
constexpr std::string_view OPENER = "opens or joins a sentence in speech, says nothing of a value";
constexpr std::string_view CHOSEN = "says the value was chosen";
constexpr std::string_view SET = "states the value ('set to')";
constexpr std::string_view EQUAL = "states the value ('equal to')";
constexpr std::string_view COMES = "states the value ('comes to')";
constexpr std::string_view VALUE = "names the value itself ('the value of RA')";
constexpr std::string_view COURTESY = "politeness and greeting";
constexpr std::string_view ASKING = "asks for the answer";
constexpr std::string_view HOMEWORK = "says where the question comes from or what it is for";
constexpr std::string_view DOING = "says what the asker is doing or how they feel about it";
constexpr std::string_view RESULT = "says that the circuit works or gives a result, not how much";
constexpr std::string_view HEADER = "a table's header word";
constexpr std::string_view ASIDE = "says where the value is written ('as shown', 'see Eq. (3)')";
constexpr std::string_view ASIDE_PLACE = "a place where values are written down";
constexpr std::string_view ADDRESS = "a form of address or a title says who is spoken to, never how much of a thing";
constexpr std::string_view SIGN_OFF = "a greeting or a sign-off opens or closes a message";
constexpr std::string_view FRAME = "sets up or asks the question ('imagine', 'say you have'); what it frames is read on its own";
constexpr std::string_view FILLER = "a filler of speech or chat says how the asker talks, not what is asked";
constexpr std::string_view FURNITURE = "exam or lab furniture: marks, instructions, the report or sheet the answer is for";
constexpr std::string_view SOURCE = "says where the values were read or are written ('the breadboard', 'part (a)'), which the value itself states";
constexpr std::string_view MESSAGE = "says how the message was sent, posted or written, never what it says of a value";
constexpr std::string_view NON_NATIVE = "a turn of English as a second language that asks politely ('do the needful', 'please to')";

// People said by what they are, each word once with its uses: one who owns a circuit of their own
// where they build, have, use or measure it ("my teacher built", "the students have"), with the
// pronoun that may point back at one of them ("he", "she", or "" for either); a role a signature's
// line names ("PCB Design Engineer"); and a word of the closed table, with why it is one.
struct Person {
  enum Use : uint8_t { OWNS_ONE = 1, SIGNS = 2 };
  std::string_view word;
  std::string_view pronoun;
  uint8_t uses;
  std::string_view why = {};  // "" where it is no word of the closed table
};
constexpr Person PEOPLE[] = {
    {"aunt", "she", Person::OWNS_ONE},
    {"boss", "", Person::OWNS_ONE},
    {"boyfriend", "he", Person::OWNS_ONE},
    {"brother", "he", Person::OWNS_ONE},
    {"candidate", "", Person::SIGNS},
    {"classmate", "", Person::OWNS_ONE},
    {"colleague", "", Person::OWNS_ONE},
    {"coworker", "", Person::OWNS_ONE},
    {"dad", "he", Person::OWNS_ONE},
    {"daughter", "she", Person::OWNS_ONE},
    {"demonstrator", "", Person::OWNS_ONE},
    {"engineer", "", Person::OWNS_ONE | Person::SIGNS, HOMEWORK},
    {"father", "he", Person::OWNS_ONE},
    {"fellow", "", Person::SIGNS},
    {"friend", "", Person::OWNS_ONE},
    {"girlfriend", "she", Person::OWNS_ONE},
    {"husband", "he", Person::OWNS_ONE},
    {"instructor", "", Person::OWNS_ONE},
    {"intern", "", Person::SIGNS},
    {"lecturer", "", Person::OWNS_ONE | Person::SIGNS},
    {"manager", "", Person::SIGNS},
    {"mentor", "", Person::OWNS_ONE},
    {"mom", "she", Person::OWNS_ONE},
    {"mother", "she", Person::OWNS_ONE},
    {"mum", "she", Person::OWNS_ONE},
    {"partner", "", Person::OWNS_ONE},
    {"professor", "", Person::OWNS_ONE | Person::SIGNS, HOMEWORK},
    {"researcher", "", Person::SIGNS},
    {"sister", "she", Person::OWNS_ONE},
    {"somebody", "", Person::OWNS_ONE, PRONOUN},
    {"someone", "", Person::OWNS_ONE, PRONOUN},
    {"son", "he", Person::OWNS_ONE},
    {"student", "", Person::OWNS_ONE | Person::SIGNS, HOMEWORK},
    {"supervisor", "", Person::OWNS_ONE},
    {"ta", "", Person::OWNS_ONE},
    {"teacher", "", Person::OWNS_ONE, HOMEWORK},
    {"technician", "", Person::OWNS_ONE | Person::SIGNS},
    {"tutor", "", Person::OWNS_ONE},
    {"uncle", "he", Person::OWNS_ONE},
    {"wife", "she", Person::OWNS_ONE},
};
static_assert(sorted_by_key(PEOPLE, [](const Person& p) { return p.word; }), "the people are kept sorted");

const Person* person_entry(std::string_view lower) {
  constexpr auto word = [](const Person& p) { return p.word; };
  static const LetterRanges by_letter = ranges_by_first_letter(PEOPLE, word);
  return find_sorted(PEOPLE, by_letter, lower, word);
}

}  // namespace

bool names_a_role(std::string_view lower) {
  const Person* p = person_entry(normalize_word(lower));
  return p && (p->uses & Person::SIGNS);
}

namespace {

// Every word here says which thing is meant, how or by whom it is stated, or what the question
// is; none says how much. A word that could scale, bound, sign, count, time, place a measurement
// or point at another part stays off the table, however harmless it looks in most questions, and
// so does a word that names a quantity or a part ("voltage", "resistor"): it names. Sorted, for
// the binary search. (People's words stand in PEOPLE, which says which of them are on the table.)
constexpr ClosedWord CLOSED_WORDS[] = {
    {"a", NEUTRAL, ARTICLE},
    {"additionally", NEUTRAL, OPENER},
    {"also", OPENS, OPENER},
    {"am", NEUTRAL, STATING},
    {"an", NEUTRAL, ARTICLE},
    {"and", LINKS, AND},
    {"answer", NEUTRAL, ASKING},
    {"answers", NEUTRAL, ASKING},
    {"anybody", NEUTRAL, PRONOUN},
    {"anyone", NEUTRAL, PRONOUN},
    {"anyway", NEUTRAL, OPENER},
    {"apologies", NEUTRAL, COURTESY},
    {"appreciate", NEUTRAL, DOING},
    {"appreciated", NEUTRAL, DOING},
    {"are", STATES, STATING},
    {"as", LINKS, AS},
    {"assembled", NEUTRAL, DOING},
    {"assignment", NEUTRAL, HOMEWORK},
    {"assume", NEUTRAL, GIVEN},
    {"assumed", NEUTRAL, GIVEN},
    {"assuming", OPENS | LINKS, GIVEN},
    {"at", OPENS_NAMED | LINKS, AT},
    {"attempt", NEUTRAL, FURNITURE},
    {"awarded", NEUTRAL, FURNITURE},
    {"basic", NEUTRAL, COURTESY},
    {"basically", NEUTRAL, FILLER},
    {"be", STATES, STATING},
    {"been", STATES, STATING},
    {"beginner", NEUTRAL, HOMEWORK},
    {"being", STATES, STATING},
    {"book", NEUTRAL, HOMEWORK},
    {"booklet", NEUTRAL, FURNITURE},
    {"box", NEUTRAL, FURNITURE},
    {"breadboard", NEUTRAL, SOURCE},
    {"btw", NEUTRAL, OPENER},
    {"build", NEUTRAL, DOING},
    {"building", NEUTRAL, DOING},
    {"built", NEUTRAL, DOING},
    {"by", OPENS_NAMED | LINKS, BY},
    {"calculators", NEUTRAL, FURNITURE},
    {"came", BEFORE_TO, COMES},
    {"can", NEUTRAL, AUXILIARY},
    {"candidates", NEUTRAL, FURNITURE},
    {"check", NEUTRAL, HOMEWORK},
    {"checking", NEUTRAL, HOMEWORK},
    {"cheers", SIGNS_OFF, COURTESY},
    {"choose", CHOOSES, CHOSEN},
    {"chooses", CHOOSES, CHOSEN},
    {"choosing", CHOOSES, CHOSEN},
    {"chose", CHOOSES, CHOSEN},
    {"chosen", BEFORE_TO | CHOOSES, CHOSEN},
    {"circuit", NEUTRAL, HOMEWORK},
    {"class", NEUTRAL, HOMEWORK},
    {"clearly", NEUTRAL, FURNITURE},
    {"college", NEUTRAL, HOMEWORK},
    {"come", BEFORE_TO, COMES},
    {"comes", BEFORE_TO, COMES},
    {"compulsory", NEUTRAL, FURNITURE},
    {"confused", NEUTRAL, DOING},
    {"consider", OPENS, GIVEN},
    {"continued", NEUTRAL, FURNITURE},
    {"copied", NEUTRAL, FRAME},
    {"could", NEUTRAL, AUXILIARY},
    {"course", NEUTRAL, HOMEWORK},
    {"curious", NEUTRAL, DOING},
    {"datasheet", NEUTRAL, HOMEWORK},
    {"date", NEUTRAL, FURNITURE},
    {"dear", GREETS, COURTESY},
    {"describe", NEUTRAL, ASKING},
    {"design", NEUTRAL, HOMEWORK},
    {"designing", NEUTRAL, DOING},
    {"diagram", NEUTRAL, ASIDE_PLACE},
    {"did", NEUTRAL, AUXILIARY},
    {"do", NEUTRAL, AUXILIARY},
    {"does", NEUTRAL, AUXILIARY},
    {"doing", NEUTRAL, AUXILIARY},
    {"done", NEUTRAL, AUXILIARY},
    {"dr", NEUTRAL, ADDRESS},
    {"drawing", NEUTRAL, ASIDE_PLACE},
    {"drawn", NEUTRAL, ASIDE},
    {"due", NEUTRAL, FURNITURE},
    {"equal", STATES | BEFORE_TO, EQUAL},
    {"equals", STATES | BEFORE_TO, EQUAL},
    {"everybody", NEUTRAL, PRONOUN},
    {"everyone", NEUTRAL, PRONOUN},
    {"exam", NEUTRAL, HOMEWORK},
    {"example", NEUTRAL, HOMEWORK},
    {"exercise", NEUTRAL, HOMEWORK},
    {"expect", NEUTRAL, FRAME},
    {"experiment", NEUTRAL, FURNITURE},
    {"explain", ASKS, ASKING},
    {"faithfully", SIGNS_OFF, SIGN_OFF},
    {"figure", NEUTRAL, ASIDE_PLACE},
    {"folks", NEUTRAL, ADDRESS},
    {"for", OPENS_NAMED | LINKS, FOR},
    {"formatting", NEUTRAL, MESSAGE},
    {"from", OPENS_NAMED | LINKS, FROM},
    {"furthermore", NEUTRAL, OPENER},
    {"gave", OPENS, HAVING},
    {"generate", NEUTRAL, RESULT},
    {"generates", NEUTRAL, RESULT},
    {"get", NEUTRAL, ASKING},
    {"given", OPENS | LINKS, GIVEN},
    {"gives", OPENS, HAVING},
    {"got", OPENS, HAVING},
    {"grammar", NEUTRAL, MESSAGE},
    {"grateful", NEUTRAL, COURTESY},
    {"greetings", GREETS, COURTESY},
    {"guide", NEUTRAL, NON_NATIVE},
    {"guys", NEUTRAL, ADDRESS},
    {"had", OPENS, HAVING},
    {"handout", NEUTRAL, HOMEWORK},
    {"has", OPENS, HAVING},
    {"have", OPENS, HAVING},
    {"having", OPENS, HAVING},
    {"he", OWNS, PRONOUN},
    {"hello", GREETS, COURTESY},
    {"help", NEUTRAL, ASKING},
    {"her", OWNS, POSSESSIVE},
    {"here", NEUTRAL, POINTER},
    {"here's", NEUTRAL, PRONOUN},
    {"hers", OWNS, POSSESSIVE},
    {"hey", GREETS, COURTESY},
    {"hi", GREETS, COURTESY},
    {"him", OWNS, PRONOUN},
    {"his", OWNS, POSSESSIVE},
    {"hiya", GREETS, SIGN_OFF},
    {"hmm", NEUTRAL, FILLER},
    {"hobby", NEUTRAL, HOMEWORK},
    {"homework", NEUTRAL, HOMEWORK},
    {"hope", NEUTRAL, DOING},
    {"hw", NEUTRAL, HOMEWORK},
    {"i", OWNS, PRONOUN},
    {"i'd", OWNS, PRONOUN},
    {"i'm", OWNS, PRONOUN},
    {"i've", OWNS, PRONOUN},
    {"idk", NEUTRAL, FILLER},
    {"if", OPENS | LINKS, GIVEN},
    {"illustrated", NEUTRAL, SOURCE},
    {"imagine", NEUTRAL, FRAME},
    {"in", LINKS, IN},
    {"is", STATES, STATING},
    {"it", NEUTRAL, PRONOUN},
    {"it's", NEUTRAL, PRONOUN},
    {"its", NEUTRAL, POSSESSIVE},
    {"justify", NEUTRAL, FURNITURE},
    {"kind", NEUTRAL, COURTESY},
    {"kindly", NEUTRAL, COURTESY},
    {"kit", NEUTRAL, SOURCE},
    {"know", ASKS, ASKING},
    {"lab", NEUTRAL, HOMEWORK},
    {"labeled", NEUTRAL, ASIDE},
    {"labelled", NEUTRAL, ASIDE},
    {"layout", NEUTRAL, MESSAGE},
    {"learning", NEUTRAL, DOING},
    {"lecture", NEUTRAL, HOMEWORK},
    {"let", OPENS, GIVEN},
    {"listed", NEUTRAL, ASIDE},
    {"lmk", NEUTRAL, FILLER},
    {"lol", NEUTRAL, FILLER},
    {"looking", NEUTRAL, DOING},
    {"ma'am", NEUTRAL, ADDRESS},
    {"madam", NEUTRAL, ADDRESS},
    {"marked", NEUTRAL, ASIDE},
    {"marks", NEUTRAL, FURNITURE},
    {"may", NEUTRAL, AUXILIARY},
    {"me", OWNS, PRONOUN},
    {"measure", NEUTRAL, ASKING},
    {"method", NEUTRAL, FURNITURE},
    {"might", NEUTRAL, AUXILIARY},
    {"mine", OWNS, POSSESSIVE},
    {"moreover", NEUTRAL, OPENER},
    {"mr", NEUTRAL, ADDRESS},
    {"mrs", NEUTRAL, ADDRESS},
    {"ms", NEUTRAL, ADDRESS},
    {"must", NEUTRAL, AUXILIARY},
    {"my", OWNS, POSSESSIVE},
    {"myself", OWNS, PRONOUN},
    {"need", ASKS, ASKING},
    {"needful", NEUTRAL, NON_NATIVE},
    {"ngl", NEUTRAL, FILLER},
    {"note", NEUTRAL, ASIDE_PLACE},
    {"notebook", NEUTRAL, SOURCE},
    {"noted", NEUTRAL, ASIDE},
    {"notes", NEUTRAL, ASIDE_PLACE},
    {"objective", NEUTRAL, FURNITURE},
    {"of", STATES, OF},
    {"ok", NEUTRAL, OPENER},
    {"okay", NEUTRAL, OPENER},
    {"omg", NEUTRAL, FILLER},
    {"on", LINKS, IN},
    {"operate", NEUTRAL, RESULT},
    {"operates", NEUTRAL, RESULT},
    {"oscillate", NEUTRAL, RESULT},
    {"oscillates", NEUTRAL, RESULT},
    {"oscillating", NEUTRAL, RESULT},
    {"our", OWNS, POSSESSIVE},
    {"ours", OWNS, POSSESSIVE},
    {"parameter", NEUTRAL, HEADER},
    {"parameters", NEUTRAL, HEADER},
    {"parts", NEUTRAL, FURNITURE},
    {"permitted", NEUTRAL, FURNITURE},
    {"photo", NEUTRAL, ASIDE_PLACE},
    {"pick", CHOOSES, CHOSEN},
    {"picked", BEFORE_TO | CHOOSES, CHOSEN},
    {"picking", CHOOSES, CHOSEN},
    {"picks", CHOOSES, CHOSEN},
    {"please", NEUTRAL, COURTESY},
    {"pls", NEUTRAL, COURTESY},
    {"plz", NEUTRAL, COURTESY},
    {"posted", NEUTRAL, MESSAGE},
    {"printed", NEUTRAL, ASIDE},
    {"problem", NEUTRAL, HOMEWORK},
    {"procedure", NEUTRAL, FURNITURE},
    {"produce", NEUTRAL, RESULT},
    {"produces", NEUTRAL, RESULT},
    {"prof", NEUTRAL, ADDRESS},
    {"project", NEUTRAL, HOMEWORK},
    {"quantity", NEUTRAL, HEADER},
    {"question", NEUTRAL, HOMEWORK},
    {"quiz", NEUTRAL, HOMEWORK},
    {"reason", NEUTRAL, FURNITURE},
    {"reasoning", NEUTRAL, FURNITURE},
    {"regarding", NEUTRAL, FRAME},
    {"regards", SIGNS_OFF, COURTESY},
    {"reply", NEUTRAL, COURTESY},
    {"report", NEUTRAL, FURNITURE},
    {"respected", GREETS, ADDRESS},
    {"resulting", NEUTRAL, RESULT},
    {"run", NEUTRAL, RESULT},
    {"running", NEUTRAL, RESULT},
    {"runs", NEUTRAL, RESULT},
    {"schematic", NEUTRAL, HOMEWORK},
    {"school", NEUTRAL, HOMEWORK},
    {"see", NEUTRAL, ASIDE},
    {"select", CHOOSES, CHOSEN},
    {"selected", BEFORE_TO | CHOOSES, CHOSEN},
    {"selecting", CHOOSES, CHOSEN},
    {"selects", CHOOSES, CHOSEN},
    {"sent", NEUTRAL, MESSAGE},
    {"session", NEUTRAL, FURNITURE},
    {"set", STATES | BEFORE_TO, SET},
    {"sets", BEFORE_TO, SET},
    {"setting", BEFORE_TO, SET},
    {"shall", NEUTRAL, AUXILIARY},
    {"she", OWNS, PRONOUN},
    {"should", NEUTRAL, AUXILIARY},
    {"show", ASKS, ASKING},
    {"shown", NEUTRAL, ASIDE},
    {"silly", NEUTRAL, COURTESY},
    {"sincerely", SIGNS_OFF, SIGN_OFF},
    {"sir", NEUTRAL, ADDRESS},
    {"sketch", NEUTRAL, ASIDE_PLACE},
    {"so", NEUTRAL, OPENER},
    {"solution", NEUTRAL, ASKING},
    {"solve", NEUTRAL, DOING},
    {"solving", NEUTRAL, DOING},
    {"sorry", NEUTRAL, COURTESY},
    {"specified", NEUTRAL, ASIDE},
    {"spelling", NEUTRAL, MESSAGE},
    {"spend", NEUTRAL, FURNITURE},
    {"stated", NEUTRAL, ASIDE},
    {"steps", NEUTRAL, ASKING},
    {"stuck", NEUTRAL, DOING},
    {"study", NEUTRAL, HOMEWORK},
    {"studying", NEUTRAL, HOMEWORK},
    {"such", NEUTRAL, POINTER},
    {"suppose", OPENS, GIVEN},
    {"symbol", NEUTRAL, HEADER},
    {"table", NEUTRAL, ASIDE_PLACE},
    {"take", NEUTRAL, GIVEN},
    {"takes", NEUTRAL, USE},
    {"taking", NEUTRAL, GIVEN},
    {"task", NEUTRAL, HOMEWORK},
    {"tbh", NEUTRAL, FILLER},
    {"tell", ASKS, ASKING},
    {"textbook", NEUTRAL, HOMEWORK},
    {"thank", SIGNS_OFF, COURTESY},
    {"thanking", SIGNS_OFF, COURTESY},
    {"thanks", SIGNS_OFF, COURTESY},
    {"that", NEUTRAL, POINTER},
    {"that's", NEUTRAL, PRONOUN},
    {"the", NEUTRAL, ARTICLE},
    {"their", OWNS, POSSESSIVE},
    {"theirs", OWNS, POSSESSIVE},
    {"them", OWNS, PRONOUN},
    {"there", NEUTRAL, POINTER},
    {"there's", NEUTRAL, PRONOUN},
    {"these", NEUTRAL, POINTER},
    {"they", OWNS, PRONOUN},
    {"this", NEUTRAL, POINTER},
    {"those", NEUTRAL, POINTER},
    {"thx", SIGNS_OFF, COURTESY},
    {"to", AFTER_STATING | LINKS, TO},
    {"trying", NEUTRAL, DOING},
    {"tutorial", NEUTRAL, HOMEWORK},
    {"ty", SIGNS_OFF, COURTESY},
    {"ugh", NEUTRAL, FILLER},
    {"um", NEUTRAL, FILLER},
    {"unit", NEUTRAL, HEADER},
    {"units", NEUTRAL, HEADER},
    {"university", NEUTRAL, HOMEWORK},
    {"us", OWNS, PRONOUN},
    {"use", OPENS, USE},
    {"used", NEUTRAL, USE},
    {"uses", OPENS, USE},
    {"using", OPENS | LINKS, USE},
    {"value", STATES, VALUE},
    {"values", STATES, VALUE},
    {"waiting", NEUTRAL, COURTESY},
    {"want", ASKS, ASKING},
    {"wanted", NEUTRAL, HOMEWORK},
    {"was", STATES, STATING},
    {"we", OWNS, PRONOUN},
    {"we'd", OWNS, PRONOUN},
    {"we're", OWNS, PRONOUN},
    {"we've", OWNS, PRONOUN},
    {"well", NEUTRAL, OPENER},
    {"were", STATES, STATING},
    {"what's", ASKS, ASKING},
    {"whats", ASKS, ASKING},
    {"when", OPENS | LINKS, GIVEN},
    {"where", OPENS | LINKS, GIVEN},
    {"which", NEUTRAL, RELATIVE},
    {"who", NEUTRAL, RELATIVE},
    {"will", NEUTRAL, AUXILIARY},
    {"wishes", SIGNS_OFF, SIGN_OFF},
    {"with", OPENS | LINKS, WITH},
    {"wonder", ASKS, ASKING},
    {"wondering", ASKS, ASKING},
    {"wording", NEUTRAL, MESSAGE},
    {"working", NEUTRAL, DOING},
    {"works", NEUTRAL, RESULT},
    {"worksheet", NEUTRAL, HOMEWORK},
    {"would", NEUTRAL, AUXILIARY},
    {"write", NEUTRAL, FURNITURE},
    {"writing", NEUTRAL, DOING},
    {"written", NEUTRAL, ASIDE},
    {"yield", NEUTRAL, RESULT},
    {"yields", NEUTRAL, RESULT},
    {"yo", GREETS, SIGN_OFF},
    {"you", OWNS, PRONOUN},
    {"you're", OWNS, PRONOUN},
    {"you've", OWNS, PRONOUN},
    {"your", OWNS, POSSESSIVE},
    {"yours", OWNS, POSSESSIVE},
};

static_assert(sorted_by_key(CLOSED_WORDS, [](const ClosedWord& w) { return w.word; }), "the closed list is kept sorted");

// The closed table whole: its words and the people's words on it, sorted.
struct ClosedTable {
  std::vector<ClosedWord> words;
  LetterRanges by_letter;
};
ClosedTable closed_table() {
  constexpr auto word = [](const ClosedWord& w) { return w.word; };
  ClosedTable table{{std::begin(CLOSED_WORDS), std::end(CLOSED_WORDS)}, {}};
  for (const Person& p : PEOPLE)
    if (!p.why.empty()) table.words.push_back({p.word, NEUTRAL, p.why});
  std::sort(table.words.begin(), table.words.end(),
            [&](const ClosedWord& a, const ClosedWord& b) { return word(a) < word(b); });
  table.by_letter = ranges_by_first_letter(table.words, word);
  return table;
}

const ClosedWord* closed_entry(std::string_view lower) {
  // (The words by their first letter: the search is short, and none at all for a symbol's letter
  // no word starts with.)
  static const ClosedTable table = closed_table();
  return find_sorted(table.words, table.by_letter, lower, [](const ClosedWord& w) { return w.word; });
}

bool has_role(std::string_view lower, uint16_t role) {
  const ClosedWord* w = closed_entry(lower);
  return w && (w->roles & role) != 0;
}

// "EDIT:", "Update:" opening a line: what a post's writer changed in its text follows.
constexpr std::string_view EDITS = "heads a line on what the writer changed in the text of the post";

// Phrases about the circuit or the setting, each word of which is known not to touch a value.
struct ClosedPhrase {
  std::array<std::string_view, 6> words;  // "" past the last
  bool states_temperature;  // on the list only where no input is a temperature
  std::string_view why;
  bool owns = false;  // says which example the values come from: read as its owner words are
  enum Where : uint8_t { ANYWHERE, OWN_LINE, OPENING_LINE };
  Where where = ANYWHERE;  // only as a line of its own but for marks around it, or opening one
};

constexpr ClosedPhrase CLOSED_PHRASES[] = {
    {{"all", "the", "best"}, false, SIGN_OFF},
    {{"answer", "all", "questions"}, false, FURNITURE},
    {{"any", "help"}, false, "asks for help"},
    {{"any", "ideas"}, false, COURTESY},
    {{"as", "far", "as", "i", "can", "tell"}, false, FILLER},
    {{"as", "mentioned"}, false, FILLER},
    {{"as", "per", "the", "question"}, false, NON_NATIVE},
    {{"as", "shown", "below"}, false, SOURCE},
    {{"at", "room", "temperature"}, true, "the setting, where nothing is computed from a temperature"},
    {{"best", "regards"}, false, "politeness"},
    {{"best", "wishes"}, false, SIGN_OFF},
    {{"biased", "at"}, false, "says where the part is biased, which the value after it states"},
    {{"built", "around"}, false, "names the part the circuit is built around"},
    {{"built", "with"}, false, "names the part the circuit is built with"},
    {{"by", "the", "way"}, false, "an aside in speech"},
    {{"dear", "all"}, false, "greeting"},
    {{"edit", ":"}, false, EDITS, false, ClosedPhrase::OPENING_LINE},
    {{"edited", ":"}, false, EDITS, false, ClosedPhrase::OPENING_LINE},
    {{"figure", "out"}, false, "asks for the answer"},
    {{"for", "instance"}, false, FILLER},
    {{"give", "your", "answer"}, false, FURNITURE},
    // (A longer phrase of one head before a shorter one: the first that matches is read.)
    {{"good", "afternoon", "all"}, false, "greeting"},
    {{"good", "afternoon"}, false, "greeting"},
    {{"good", "evening", "all"}, false, "greeting"},
    {{"good", "evening"}, false, "greeting"},
    {{"good", "morning", "all"}, false, "greeting"},
    {{"good", "morning"}, false, "greeting"},
    // "I doubt RB is 10 kΩ" doubts a value; "I have a doubt in this question" asks.
    {{"have", "a", "doubt"}, false, NON_NATIVE},
    {{"have", "one", "doubt"}, false, NON_NATIVE},
    {{"having", "doubt"}, false, NON_NATIVE},
    {{"hello", "all"}, false, "greeting"},
    {{"hey", "all"}, false, "greeting"},
    {{"hi", "all"}, false, "greeting"},
    {{"hooked", "up"}, false, "says the circuit was put together"},
    {{"how", "big"}, false, "asks for the answer"},
    {{"how", "high"}, false, "asks for the answer"},
    {{"how", "large"}, false, "asks for the answer"},
    {{"how", "long"}, false, "asks for the answer"},
    {{"how", "many"}, false, "asks for the answer"},
    {{"how", "much"}, false, "asks for the answer"},
    {{"how", "to"}, false, "asks for the way to the answer"},
    {{"in", "advance"}, false, "politeness ('thanks in advance')"},
    {{"in", "saturation"}, false, "the region the transistor works in, which the capability assumes"},
    {{"is", "to", "be", "found"}, false, FRAME},
    {{"kind", "regards"}, false, "politeness"},
    {{"lab", "sheet"}, false, SOURCE},
    {{"let's", "say"}, false, FRAME},
    {{"look", "forward", "to"}, false, COURTESY},
    {{"many", "thanks"}, false, "politeness"},
    {{"on", "the", "bench"}, false, "where the circuit is"},
    {{"original", "message"}, false, MESSAGE, false, ClosedPhrase::OWN_LINE},  // "-----Original Message-----"
    {{"part", "(", "a", ")"}, false, SOURCE},
    {{"please", "to"}, false, NON_NATIVE},
    {{"quick", "question"}, false, "says what the question is"},
    {{"refer", "to"}, false, FRAME},
    {{"referring", "to"}, false, FRAME},
    {{"result", "of", "part", "(", "a", ")"}, false, SOURCE},
    {{"result", "of", "part", "a"}, false, SOURCE},
    {{"say", "we", "have"}, false, FRAME},
    {{"say", "you", "have"}, false, FRAME},
    {{"say", "you've", "got"}, false, FRAME},
    {{"set", "up"}, false, "says the circuit was put together"},
    {{"short", "question"}, false, "says what the question is"},
    {{"short", "questions"}, false, "says what the questions are"},
    {{"sorry", "to", "bother", "you"}, false, COURTESY},
    {{"take", "care"}, false, SIGN_OFF},
    {{"thank", "you", "for", "your", "time"}, false, COURTESY},
    {{"thank", "you", "so", "much"}, false, COURTESY},
    {{"thanks", "a", "lot"}, false, "politeness"},
    {{"thanks", "again"}, false, COURTESY},
    {{"thanks", "and", "regards"}, false, SIGN_OFF},
    {{"thanks", "for", "reading"}, false, COURTESY},
    {{"thanks", "so", "much"}, false, COURTESY},
    {{"this", "email", "finds", "you", "well"}, false, SIGN_OFF},
    {{"this", "one"}, false, "points at the question in hand"},
    {{"time", "allowed"}, false, FURNITURE},
    {{"update", ":"}, false, EDITS, false, ClosedPhrase::OPENING_LINE},
    {{"updated", ":"}, false, EDITS, false, ClosedPhrase::OPENING_LINE},
    {{"want", "to", "know"}, false, FRAME},
    {{"warm", "regards"}, false, SIGN_OFF},
    {{"warmest", "regards"}, false, SIGN_OFF},
    {{"wired", "up"}, false, "says the circuit was put together"},
    {{"work", "out"}, false, "asks for the answer"},
    {{"worked", "example"}, false, FURNITURE, true},
    {{"yours", "faithfully"}, false, SIGN_OFF},
    {{"yours", "sincerely"}, false, SIGN_OFF},
    {{"yours", "truly"}, false, SIGN_OFF},
};

// Phrases by their first word, for the binary search.
struct PhraseHead {
  constexpr bool operator()(const ClosedPhrase& p, std::string_view w) const { return p.words[0] < w; }
  constexpr bool operator()(std::string_view w, const ClosedPhrase& p) const { return w < p.words[0]; }
};

constexpr bool sorted_phrases() {
  for (size_t i = 1; i < std::size(CLOSED_PHRASES); ++i)
    if (CLOSED_PHRASES[i].words[0] < CLOSED_PHRASES[i - 1].words[0]) return false;
  return true;
}
static_assert(sorted_phrases(), "the closed phrases are kept sorted by their first word");

size_t phrase_size(const ClosedPhrase& p) {
  return static_cast<size_t>(std::count_if(p.words.begin(), p.words.end(), [](std::string_view w) { return !w.empty(); }));
}

// The word is the last of some closed phrase: only there may a phrase end, walking back.
bool ends_a_closed_phrase(std::string_view lower) {
  static const std::vector<std::string_view> lasts = [] {
    std::vector<std::string_view> out;
    for (const ClosedPhrase& p : CLOSED_PHRASES) out.push_back(p.words[phrase_size(p) - 1]);
    std::sort(out.begin(), out.end());
    return out;
  }();
  return std::binary_search(lasts.begin(), lasts.end(), lower);
}

}  // namespace

namespace {

// Nothing but marks stands on the line of [first, end) before or after it.
bool marks_only_around(TokenSpan t, size_t first, size_t end) {
  for (size_t k = first; k > 0 && !t[k].line_start; --k)
    if (t[k - 1].cls != TokenClass::Punctuation) return false;
  for (size_t k = end; k < t.size() && !t[k].line_start; ++k)
    if (t[k].cls != TokenClass::Punctuation) return false;
  return true;
}

// The phrase of the closed table whose words run from `first` on, if one does.
const ClosedPhrase* closed_phrase_at(TokenSpan tokens, size_t first, bool temperature_taken) {
  if (first >= tokens.size() || tokens[first].cls != TokenClass::Word) return nullptr;
  const std::string_view head = tokens[first].lower;
  // (The phrases by the first letter of their head: most words start none, and the search is
  // short for those that do.)
  static const LetterRanges by_letter =
      ranges_by_first_letter(CLOSED_PHRASES, [](const ClosedPhrase& p) { return p.words[0]; });
  if (head.empty()) return nullptr;
  const auto [first_of, end_of] = by_letter[static_cast<unsigned char>(head[0])];
  const auto [from, to] =
      std::equal_range(std::begin(CLOSED_PHRASES) + first_of, std::begin(CLOSED_PHRASES) + end_of, head, PhraseHead{});
  for (const ClosedPhrase& p : std::span(from, to)) {
    const size_t n = phrase_size(p);
    if (first + n > tokens.size() || (p.states_temperature && temperature_taken)) continue;
    bool match = true;
    for (size_t i = 1; i < n && match; ++i) match = tokens[first + i].lower == p.words[i];
    if (match && p.where == ClosedPhrase::OWN_LINE) match = marks_only_around(tokens, first, first + n);
    if (match && p.where == ClosedPhrase::OPENING_LINE) match = first == 0 || tokens[first].line_start;
    if (match) return &p;
  }
  return nullptr;
}

// A word or a phrase of the closed table starting at k, read in the table's sense: `read(j, why)`
// for each of its tokens. An owner word or phrase is left to the owners' step, which reads it only
// while the question speaks of one circuit.
template <class Read>
void read_as_table(const ClosedWord& w, size_t k, Read read) {
  if (!(w.roles & OWNS)) read(k, w.why);
}
template <class Read>
void read_as_table(const ClosedPhrase& p, size_t k, Read read) {
  if (!p.owns)
    for (size_t j = k; j < k + phrase_size(p); ++j) read(j, p.why);
}

}  // namespace

size_t closed_phrase_from(TokenSpan tokens, size_t first, bool temperature_taken) {
  const ClosedPhrase* p = closed_phrase_at(tokens, first, temperature_taken);
  return p ? phrase_size(*p) : 0;
}

bool in_capitals(std::string_view text) {
  return text.size() >= 2 && std::all_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

size_t edit_line_opening(TokenSpan tokens, size_t k) {
  const ClosedPhrase* p = closed_phrase_at(tokens, k, true);
  return p && p->why == EDITS ? phrase_size(*p) : 0;
}

bool in_closed_phrase(TokenSpan tokens, size_t k) {
  constexpr size_t longest = std::tuple_size_v<decltype(ClosedPhrase::words)>;
  for (size_t first = k + 1; first-- > 0 && k - first < longest;)
    if (const ClosedPhrase* p = closed_phrase_at(tokens, first, false); p && first + phrase_size(*p) > k) return true;
  return false;
}

namespace {

// "ref. C12", "part U3": the word at k points at the part whose designator follows.
template <class IsDesignator>
bool points_at_designator(TokenSpan t, size_t k, IsDesignator is_designator) {
  const size_t next = k + 1 < t.size() && t[k + 1].text == "." && !t[k + 1].spaced ? k + 2 : k + 1;
  return next < t.size() && part_pointer_before(t, next) == k && is_designator(next);
}

// Nouns that name a kind of quantity or a part that carries one.
struct KindNoun {
  std::string_view word;  // normalised
  std::string_view unit;
};

constexpr KindNoun KIND_NOUNS[] = {
    {"cap", "F"},         {"capacitance", "F"}, {"capacitor", "F"},   {"coil", "H"},       {"current", "A"},
    {"energy", "J"},      {"frequency", "Hz"},  {"inductance", "H"},  {"inductor", "H"},   {"power", "W"},
    {"resistance", "ohm"}, {"resistor", "ohm"}, {"temperature", "K"}, {"time", "s"},       {"voltage", "V"},
};


// "⑴", "⒈", "①", "⒜", "ⓐ", "Ⓐ": a label in one character.
bool is_enclosed_label(const QuestionToken& t) {
  if (t.cls != TokenClass::Punctuation) return false;
  const std::vector<char32_t> c = decode_code_points(t.text);
  return c.size() == 1 && c[0] >= 0x2460 && c[0] <= 0x24E9;
}


// "(a)", "(ii)", "b)": the label of a part of the question, where a clause opens; its length.
size_t part_label_at(TokenSpan t, size_t k) {
  auto label_word = [&](size_t j) {
    if (j >= t.size() || t[j].cls != TokenClass::Word || t[j].text.size() > 4) return false;
    const bool one_letter = t[j].lower.size() == 1 && t[j].lower[0] >= 'a' && t[j].lower[0] <= 'z';
    const bool roman = std::all_of(t[j].lower.begin(), t[j].lower.end(), [](char c) { return c == 'i' || c == 'v' || c == 'x'; });
    return one_letter || roman;
  };
  if (!opens_clause_at(t, k)) return 0;
  if (t[k].text == "(" && label_word(k + 1) && k + 2 < t.size() && t[k + 2].text == ")") return 3;
  if (label_word(k) && k + 1 < t.size() && t[k + 1].text == ")") return 2;
  // "i.", "ii.", "A.", "b." opening a line or a sentence, and the enclosed labels "⑴", "⒈", "①",
  // "⒜", "ⓐ", "Ⓐ".
  // (Also after the dot of a one-letter unit or symbol: "... 1e-8 F. B. Find ...".)
  const bool opens_sentence = k == 0 || t[k].line_start || ends_sentence_at(t, k - 1) || (t[k - 1].text == "." && t[k].spaced);
  if (opens_sentence && label_word(k) && k + 2 < t.size() && t[k + 1].text == "." && !t[k + 1].spaced && t[k + 2].spaced)
    return 2;
  return is_enclosed_label(t[k]) ? 1 : 0;
}


// The words between which "to" joins a name to its value.
bool before_to(std::string_view w) { return has_role(w, BEFORE_TO); }

const ClosedWord* closed_word_at(TokenSpan tokens, size_t k);

// One walk over a value's clause: which tokens it accounts for, where it ends, and the names of
// the input it met.
class ClauseWalk {
 public:
  ClauseWalk(TokenSpan tokens, const ValueTokens& value, const ClauseNames& names)
      : t_(tokens), v_(value), names_(names), n_(tokens.size()), asked_start_(asked_start()) {}

  ClauseVerdict judge_value() {
    for (size_t k = v_.name_first; k < v_.first; ++k)
      if (names_.is_own_name(k)) note_own(k);
    find_opening();
    if (v_.choice) walk_after_choice();
    else walk_forward(v_.last + 1);
    if (!unread_) walk_back(v_.name_first);
    return {unread_, v_.choice || tied(), clause_first_, clause_end_, std::move(read_)};
  }

 private:
  enum class Step { Account, End, Unread };

  TokenSpan t_;
  const ValueTokens& v_;
  const ClauseNames& names_;
  size_t n_;
  size_t asked_start_;  // the asking word that opens the asked clause, if the question has one
  std::optional<size_t> unread_;
  std::vector<std::pair<size_t, TokenRecord>> read_;  // each token the walks read, in its role
  bool symbol_seen_ = false;
  std::vector<std::string> own_words_;  // the words of the input's name met, as written
  // The walk is still in the value's own phrase: only articles, joiners and the name's own words
  // passed, so a word of the name met now names the value ("The time is 0.2 ns in a setup and
  // hold timing" ties nothing by "setup").
  bool names_close_ = true;
  size_t clause_first_ = 0, clause_end_ = 0;  // what the walks read, the end past it
  bool opens_at_value_ = false;         // the clause opens right at the value ("a 10-bit ADC")
  bool in_parenthesis_ = false;         // ... or with "(" before it

  // The last word that asks ("what", "find"); "which" after a comma or "of" relates, and "give or
  // take" asks nothing. The token count when none asks.
  size_t asked_start() const {
    size_t start = n_;
    for (size_t k = 0; k < n_; ++k)
      if (asks_at(t_, k) && opens_clause(k)) start = k;
    return start;
  }

  // The word at k stands where a clause opens: at the start, after a separator, a given's opener,
  // "and", or a value ("Vin = 5 V what is Vout?").
  bool opens_clause(size_t k) const {
    if (k == 0 || t_[k].line_start) return true;
    const QuestionToken& before = t_[k - 1];
    return ends_value_words(before) || is_dash_apart(t_, k - 1) || before.text == ":" || before.text == "(" ||
           before.lower == "and" || before.line_start || has_role(before.lower, OPENS) ||
           // "Please calculate", not "the capacitor value determine"
           (is_value_neutral_word(before.lower) && !is_article(k - 1) && !has_role(before.lower, STATES)) ||
           before.cls == TokenClass::Number || names_.is_read_with_value(k - 1) || names_.is_other_value(k - 1);
  }

  // An asking word opens the asked clause: the question's, or one opening its sentence or clause
  // ("Vin = 5 V, find Vout"); in the middle of a statement it is read as any word ("8.2 kΩ for R1,
  // what 100 kΩ for Rf").
  bool asks(TokenSpan t, size_t k) const { return asks_at(t, k) && (k == asked_start_ || opens_clause(k)); }

  bool is_word(size_t k) const { return t_[k].cls == TokenClass::Word; }
  bool is_value(size_t k) const { return t_[k].cls == TokenClass::Number || t_[k].cls == TokenClass::List; }

  void account(size_t k, ReadRole role, std::string_view why = {}) { read_.push_back({k, {role, why}}); }
  template <class Entry>
  void account_table(const Entry& entry, size_t k) {
    read_as_table(entry, k, [&](size_t j, std::string_view why) { account(j, ReadRole::TableWord, why); });
  }

  // A table word read in the clause; or a mark.
  void account_word(size_t k) {
    if (const ClosedWord* w = closed_word_at(t_, k)) account_table(*w, k);
    else account(k, ReadRole::Mark);
  }

  void note_own(size_t k) {
    account(k, ReadRole::InputName);
    if (names_.is_own_symbol(k)) {
      symbol_seen_ = true;
      return;
    }
    if (!names_close_) return;
    // A stop word of the name ("of" in "capacitor of each section", "The" opening a sentence)
    // names nothing by itself; one written in capitals is a pin's name ("OUT").
    if (is_stop_word(t_[k].lower) && !in_capitals(t_[k].text)) return;
    own_words_.push_back(t_[k].lower);
  }

  // The input's symbol, or words of its name that tell it from every other input and every
  // output, one of which is more than a kind or part noun. A kind or part noun, or no name at all,
  // ties only where no other input and no output is of the value's kind ("the capacitor is 100
  // nF" of a 555 astable, never "the voltage is -5 V" of an amplifier whose output is a voltage).
  bool tied() const { return named() || (!more_than_kind() && names_.only_one_of_its_kind()); }

  // The walk has met a name that ties the value: a phrase opener before it opens the clause.
  bool named() const { return symbol_seen_ || (more_than_kind() && names_.tell_apart(own_words_)); }

  // A joiner at b opens the clause once the value is named, unless the input's own symbol stands
  // right before it, which it joins to the value ("we pick n at 16 bits").
  bool joiner_opens(size_t b) const {
    return has_role(t_[b].lower, OPENS_NAMED) && named() && !(b > 0 && names_.is_own_symbol(b - 1));
  }

  bool more_than_kind() const {
    return std::any_of(own_words_.begin(), own_words_.end(),
                       [](const std::string& w) { return !noun_kind(normalize_word(without_apostrophes(w))); });
  }

  // "A" may be an input's symbol ("A 1 V"), "a" and "an" never.
  bool is_article(size_t k) const {
    const std::string& w = t_[k].lower;
    return (w == "a" || w == "an" || w == "the") &&
           (t_[k].text == w || !(names_.is_own_name(k) || names_.is_other_name(k)));
  }

  const Unit* noun_kind_of(size_t k) const { return noun_kind(normalize_word(without_apostrophes(t_[k].lower))); }

  // A kind or part noun of the value's own kind ("a 10 nF capacitor"); of another kind it names
  // another quantity ("the capacitor voltage").
  std::optional<bool> kind_noun_fits(size_t k) const {
    const Unit* unit = noun_kind(normalize_word(without_apostrophes(t_[k].lower)));
    if (!unit) return std::nullopt;
    const Dimension* dim = names_.value_dimension();
    return dim && *dim == unit->dimension;
  }

  // Words of the capability's name written as a name ("current mirror", "Sallen-Key", "astable"):
  // two or more together, or one that is no word of arithmetic ("difference", "ratio").
  bool in_circuit_name(size_t k) const {
    if (!is_word(k) || !names_.names_the_circuit(k) || is_stop_word(t_[k].lower) || noun_kind_of(k)) return false;
    // Right before a word of the input's own name it qualifies the input ("the maximum clock
    // period"), and alone, a word that also names a quantity says something of the value ("the
    // error in Vref").
    if (k + 1 < n_ && is_word(k + 1) && names_.is_own_name(k + 1)) return false;
    // Right before a value with no name between, it qualifies the value ("a binary DAC 10 bits").
    if (k + 1 == v_.first && v_.name_first == v_.first) return false;
    auto circuit = [&](size_t j) { return j < n_ && is_word(j) && names_.names_the_circuit(j) && !is_stop_word(t_[j].lower); };
    const bool alone_plain = !(is_arithmetic_word(t_[k].lower) || is_arithmetic_word(normalize_word(t_[k].lower))) &&
                             !names_.names_a_quantity(k);
    return alone_plain || (k > 0 && circuit(k - 1)) || circuit(k + 1);
  }

  // Each word either belongs to the clause and is accounted for, ends the clause, or is unread.
  Step word_step(size_t k) {
    const QuestionToken& t = t_[k];
    // "and" ends the clause, unless it joins two words of the input's own name ("signal to noise
    // and distortion ratio").
    if (t.lower == "and" && !joins_own_name(k)) return Step::End;
    if (names_.is_own_name(k)) {
      note_own(k);
      return Step::Account;
    }
    if (names_.is_other_name(k)) return Step::End;
    const std::optional<bool> fits = kind_noun_fits(k);
    if (!is_article(k) && !has_role(t.lower, STATES) && t.lower != "for" && !fits) names_close_ = false;
    // Words of the asked quantity name the question, not right beside the input's own name, which
    // they then qualify ("f max").
    if (const ClosedWord* w = closed_word_at(t_, k)) {
      account_table(*w, k);
      return Step::Account;
    }
    if (names_.is_designator(k) || points_at_designator(t_, k, [&](size_t j) { return names_.is_designator(j); })) {
      account(k, ReadRole::Designator);
      return Step::Account;
    }
    if (names_.names_the_asked(k) && !beside_own_name(k)) {
      account(k, ReadRole::AskedPhrase, "the asked quantity's name");
      return Step::Account;
    }
    if (fits) {
      if (!*fits) return Step::Unread;
      account(k, ReadRole::KindNoun);
      return Step::Account;
    }
    if (!in_circuit_name(k)) return Step::Unread;
    account(k, ReadRole::CapabilityName);
    return Step::Account;
  }

  // The word at k stands in a run of the capability's name set off from the value by a bracket or
  // by "in a" ("10 µF (555 monostable pulse width)", "in a dual-supply emitter bias stage"): the
  // run names the circuit, and a word of an output's name in it qualifies no value. A run of an
  // output's words alone names that output ("10 kΩ (duty cycle)"), and so does one whose last word,
  // its head, names an output of the value's own kind, which the value may be ("1 K/W (heat sink
  // sink-to-ambient)"), where "(dual-supply emitter bias)" names a bias; unless the run is the
  // capability's name or a title whole.
  bool in_set_off_name_run(size_t k) const {
    if (in_set_off_title(k)) return true;
    auto circuit = [&](size_t j) { return j < n_ && is_word(j) && !t_[j].line_start && names_.names_the_circuit(j); };
    size_t first = k, end = k + 1;
    while (first > v_.last + 1 && circuit(first - 1) && !t_[first].line_start) --first;
    while (circuit(end)) ++end;
    size_t words = 0;
    bool names_circuit = false;
    for (size_t j = first; j < end; ++j) {
      if (is_stop_word(t_[j].lower)) continue;
      ++words;
      names_circuit = names_circuit || !names_.is_output_word(j);
    }
    if (words < 2 || !names_circuit || first <= v_.last + 1 || names_.is_output_word_of_kind(end - 1)) return false;
    const size_t b = first - 1;
    return t_[b].text == "(" || (is_article(b) && b > v_.last + 1 && t_[b - 1].lower == "in");
  }

  // The word at k stands in the capability's name or one of its titles, written whole right after
  // the value (and its symbol: "8 for n in an ADC output code, LSB and quantisation error") and a
  // bracket, "in a" or "in my": the run names the circuit whatever outputs' words it holds ("T =
  // 300 K (intrinsic carrier concentration)"). A run that goes on with a word of a quantity or of
  // the circuit names more than the title ("(required heat sink sink-to-ambient)").
  bool in_set_off_title(size_t k) const {
    for (size_t j = v_.last + 1; j < k; ++j) {
      size_t from = n_;
      if (t_[j].text == "(") from = j + 1;
      else if (t_[j].lower == "in" && (is_article(j + 1) || t_[j + 1].lower == "my")) from = j + 2;
      // (Not another's: "(his adjustable regulator output)" may say whose the values are.)
      static constexpr std::string_view OTHERS_OWN[] = {"his", "her", "their", "your"};
      if (from <= k && !listed(OTHERS_OWN, t_[from].lower)) {
        const size_t end = whole_title_end(from);
        if (end > k) return end == n_ || !is_word(end) || t_[end].line_start || !names_more(end);
      }
      if (t_[j].text != "(" && t_[j].text != ")" && !names_.is_own_name(j) && !is_stop_word(t_[j].lower)) return false;
    }
    return false;
  }

  // A word that would go on naming something: "circuit" or "stage" after the title does not.
  bool names_more(size_t k) const {
    return names_.is_own_name(k) || names_.is_other_name(k) || names_.is_other_input_word(k) || names_.is_output_word(k) ||
           names_.names_the_circuit(k);
  }

  // The end of the capability's name or one of its titles written whole from the token at
  // `from`, its marks and stop words aside ("ADC output code, LSB and quantisation error"); the
  // longest where several are, `from` where none is.
  size_t whole_title_end(size_t from) const {
    size_t best = from;
    for (const std::vector<std::string>& title : names_.titles()) {
      size_t i = 0, j = from;
      bool fits = true;
      for (; fits && i < title.size() && j < n_ && !(j > from && t_[j].line_start); ++j) {
        const QuestionToken& t = t_[j];
        if (t.cls == TokenClass::Number) {
          fits = t.lower == title[i++];
        } else if (t.cls == TokenClass::Word) {
          const std::string word = without_apostrophes(t.lower);
          for (std::string_view piece : hyphen_pieces(word))
            if (!piece.empty() && !is_stop_word(piece))
              fits = fits && i < title.size() && same_title_piece(normalize_word(piece), title[i++]);
        } else {
          fits = j > from && (t.text == "," || t.text == "&" || t.text == "/");
        }
      }
      if (fits && i == title.size() && j > best) best = j;
    }
    return best;
  }

  // "quantization" is the "quantisation" of a title written the British way.
  static bool same_title_piece(std::string_view written, std::string_view title) {
    if (written == title) return true;
    const size_t iz = written.find("iz");
    if (iz == std::string_view::npos || written.size() != title.size()) return false;
    std::string british(written);
    british[iz + 1] = 's';
    return british == title;
  }

  // A choice written in words names itself; that is no name to qualify ("minimum Chebyshev filter
  // order").
  bool beside_own_name(size_t k) const {
    auto own = [&](size_t j) { return names_.is_own_name(j) && !(v_.first <= j && j <= v_.last); };
    return (k > 0 && own(k - 1)) || (k + 1 < n_ && own(k + 1));
  }

  // "*please*", "_Thanks!_": emphasis that opens on a word glued after it, or closes on what is
  // glued before it; never "* 2", a product.
  bool emphasis_mark(size_t k) const {
    const std::string& m = t_[k].text;
    if (m != "*" && m != "_") return false;
    const bool opens = k + 1 < n_ && !t_[k + 1].spaced && t_[k + 1].cls == TokenClass::Word;
    const bool closes = !t_[k].spaced && k > 0 && (t_[k - 1].cls == TokenClass::Word || t_[k - 1].cls == TokenClass::Punctuation) &&
                        !(k + 1 < n_ && !t_[k + 1].spaced && t_[k + 1].cls == TokenClass::Number);
    return opens || closes;
  }

  // A mark of the input's own name between two words of it: "threshold/trigger", "W/L", "the +
  // input".
  bool joins_own_name(size_t k) const {
    auto name_word = [&](size_t j) { return is_word(j) && names_.is_own_name(j); };
    return names_.is_own_name(k) && k > 0 && k + 1 < n_ && name_word(k - 1) && name_word(k + 1);
  }

  bool read_with_value(size_t k) {
    if (!names_.is_read_with_value(k)) return false;
    account(k, ReadRole::Unit, "read with the value");
    if (names_.is_own_name(k)) note_own(k);  // "binary code 1010", "17 V peak" of a peak voltage
    return true;
  }

  // A bracket opened right before the value and closed within it or right after it.
  bool encloses_value(size_t b) const {
    static constexpr std::pair<std::string_view, std::string_view> PAIRS[] = {{"(", ")"}, {"[", "]"}, {"{", "}"}};
    for (const auto& [open, close] : PAIRS)
      if (t_[b].text == open)
        for (size_t j = v_.first + 1; j <= v_.last + 1 && j < n_; ++j)
          if (t_[j].text == close) return true;
    return false;
  }

  bool points_elsewhere(size_t open) const {
    for (size_t j = open + 1; j < n_ && t_[j].text != ")"; ++j)
      if (is_reference_number(t_, j)) return true;
    return false;
  }

  bool holds_value_before_close(size_t open) const {
    for (size_t j = open + 1; j < n_ && t_[j].text != ")"; ++j)
      if (is_value(j)) return true;
    return false;
  }

  // The words from k run into the next value and name another input of the capability ("0 V
  // input voltage Vin of 0.5 V"): that value's name, which ends this value's clause.
  bool names_next_input(size_t k) const {
    if (!names_next_value(t_, k)) return false;
    bool named = false;
    for (size_t j = k; j < n_ && is_word(j); ++j) {
      if (names_.is_other_name(j) || names_.is_other_input_word(j)) named = true;
      else if (!is_value_neutral_word_at(t_, j) && !is_stop_word(t_[j].lower)) return false;
    }
    return named;
  }

  // The value is named by its symbol after it, before its clause ends ("1000 V/V for A0", "45 kΩ
  // (Rf)").
  bool symbol_after() const {
    for (size_t k = v_.last + 1; k < n_; ++k) {
      if (ends_value_words(t_[k]) || is_dash_apart(t_, k) || t_[k].lower == "and" || names_.is_other_name(k)) return false;
      if (names_.is_own_symbol(k)) return true;
    }
    return false;
  }

  // A colon or a parenthesis right before the value joins it to the name before them ("RA: 1
  // kΩ", "n (16)", "ripple threshold: 0.34 dB"), unless its symbol names it after it ("gain:
  // 1000 V/V for A0"); with words between, it introduces them ("555 astable: RA = 1 kΩ").
  bool joins_name_to_value(size_t b) const {
    if (t_[b].text != ":" && t_[b].text != "(") return false;
    for (size_t j = b + 1; j < v_.first; ++j)
      if (!names_.is_read_with_value(j) && is_word(j)) return false;
    return v_.name_first == v_.first && !symbol_after();
  }

  // Where the clause starts, before its words are accounted for: whether it opens right at the
  // value (which may then qualify a noun, "a 10-bit ADC") and whether it opens with "(".
  void find_opening() {
    opens_at_value_ = v_.name_first == v_.first;
    for (size_t k = v_.name_first; k > 0 && !t_[k].line_start; --k) {  // a line opens a clause
      const size_t b = k - 1;
      if (names_.is_read_with_value(b) || (k == v_.first && encloses_value(b))) continue;
      if (t_[b].cls == TokenClass::Punctuation) {
        in_parenthesis_ = t_[b].text == "(" && !joins_name_to_value(b);
        opens_at_value_ = opens_at_value_ && !joins_name_to_value(b) && t_[b].text != "=" && t_[b].text != "\u2192";
      } else if (is_word(b)) {
        // After an article or a word that only opens speech ("btw 16-bit ADC ...").
        const ClosedWord* w = closed_entry(t_[b].lower);
        opens_at_value_ = opens_at_value_ && (is_article(b) || (w && (w->roles & ~OWNS) == NEUTRAL && w->why != PRONOUN));
      }
      break;
    }
  }

  // On from the value to the end of the clause. After a value that opens its clause, or follows
  // an article, the noun it qualifies may be made of words of the circuit's name ("a 10-bit ADC",
  // "6-bit SAR ADC conversion").
  void walk_forward(size_t from) {
    bool head = opens_at_value_;
    bool words_after = false;
    names_close_ = true;
    size_t depth = 0;  // parentheses opened after the value
    size_t k = from;
    for (; k < n_ && !unread_; ++k) {
      const QuestionToken& t = t_[k];
      if (t.line_start) break;
      if (read_with_value(k)) {
        // The last dot of "1.2 ps r.m.s." ends the sentence as well.
        if (ends_value_words(t) && !(k + 1 < n_ && names_.is_read_with_value(k + 1))) break;
        continue;
      }
      if (is_value(k)) {
        // A value introduced by words of its own opens its own phrase ("12 V with a 1 kΩ load",
        // "10 mA at 25 °C"); one written right after this value, or after its name words ("18
        // bits 1.5"), is another reading of it, or a correction, and so is one after "to" ("gamma
        // 2.2e-9 set to 1.88").
        const bool introduced = words_after && !has_role(t_[k - 1].lower, STATES) && t_[k - 1].lower != "to" &&
                                (is_value_neutral_word_at(t_, k - 1) || names_.is_other_name(k - 1) ||
                                 t_[k - 1].cls == TokenClass::Punctuation);
        if (!introduced && !is_reference_number(t_, k)) unread_ = k;
        break;
      }
      if (t.cls == TokenClass::Punctuation) {
        if (ends_value_words(t) || is_dash_apart(t_, k) || t.text == ":" || t.text == "\u2192") break;
        if (k == v_.last + 1 && (t.text == "]" || t.text == "}")) {
          account(k, ReadRole::Mark);
          continue;
        }
        if (t.text == "(") {
          // A parenthesis after the clause's words that holds a value of its own is another
          // clause ("10-bit ADC output code (the analog input is 3.2 V, ...)"); one that points
          // elsewhere is no part of the value's ("(page 12)", "(Jan 2024, pg. 44)").
          if ((words_after && holds_value_before_close(k)) || points_elsewhere(k)) break;
          ++depth;
          account(k, ReadRole::Mark);
          continue;
        }
        if (t.text == ")") {
          if (depth == 0 && in_parenthesis_) break;
          if (depth > 0) --depth;
          account(k, ReadRole::Mark);
          continue;
        }
        // "10-bit": a word glued to the value by a hyphen qualifies it, and is read as any word.
        const bool glued =
            t.text == "-" && !t.spaced && k + 1 < n_ && !t_[k + 1].spaced && t_[k + 1].cls == TokenClass::Word;
        if (glued || joins_own_name(k) || emphasis_mark(k)) account(k, ReadRole::Mark);
        else unread_ = k;
        continue;
      }
      // A joining word of the circuit's name stands in the noun only between two of its words
      // ("16-bit effective number of bits"), not before a number ("1410 K for 0.707 T").
      auto head_word = [&](size_t j) { return j < n_ && (names_.is_own_name(j) || names_.names_the_circuit(j)); };
      if (head && t.lower != "and" && head_word(k) && (!is_stop_word(t.lower) || (head_word(k + 1) && is_word(k + 1)))) {
        if (names_.is_own_name(k)) note_own(k);
        else account(k, ReadRole::CapabilityName);
        words_after = true;
        continue;
      }
      head = false;
      // "12-bit for 1-2 n": a value after "for" is written for this one.
      if (t.lower == "for" && k + 1 < n_ && is_value(k + 1) && !names_.is_placed_value(k + 1)) {
        unread_ = k + 1;
        break;
      }
      if (asks(t_, k) && t.lower != "which") break;
      if (names_next_input(k)) break;
      // A word of another input's name after the value ties the value to that input
      // ("theta_cs = 1 K/W junction-to-case", "... heat sink"), never to the one before; after a
      // named value, a word of an output's name ties it to no input ("theta_jc = 1 K/W
      // sink-to-ambient"), where a value named by no name before it may qualify the circuit the
      // output is of ("(10-bit DAC output voltage)").
      // (A kind noun names no one input: "a 10 kΩ load resistance".)
      // (A word of the capability's own name names the circuit: "14-bit aperture jitter SNR", and
      // so does a run of them set off from the value: "(555 monostable pulse width)".)
      if (is_word(k) && !names_.is_own_name(k) && !names_.is_other_name(k) && !is_value_neutral_word_at(t_, k) &&
          !noun_kind_of(k) &&
          ((names_.is_other_input_word(k) && !names_.names_the_circuit(k)) ||
           (names_.is_output_word(k) && (v_.name_first < v_.first || symbol_after()) && !in_set_off_name_run(k)))) {
        unread_ = k;
        break;
      }
      words_after = true;
      if (const ClosedPhrase* phrase = closed_phrase_at(t_, k, names_.takes_temperature())) {
        account_table(*phrase, k);
        k += phrase_size(*phrase) - 1;
        continue;
      }
      const Step step = word_step(k);
      if (step == Step::End) break;
      if (step == Step::Unread) unread_ = k;
    }
    clause_end_ = k;
  }

  // A choice written in words qualifies the noun after it ("a non-inverting op-amp stage"); its
  // clause takes the input's or the circuit's names after it ("a high-pass ladder", "Low-pass for
  // ladder").
  void walk_after_choice() {
    size_t k = v_.last + 1;
    while (k < n_ && is_word(k) && !t_[k].line_start) {
      if (t_[k].lower == "for" && k + 1 < n_ && names_.is_own_name(k + 1)) account_word(k++);
      else if (!names_.is_own_name(k) && !names_.names_the_circuit(k)) break;
      if (names_.is_own_name(k)) note_own(k);
      else account(k, ReadRole::CapabilityName);
      ++k;
    }
    clause_end_ = k;
  }

  // The closed phrase that ends at b, if one does: its first token.
  std::optional<size_t> phrase_ending_at(size_t b) const {
    if (!ends_a_closed_phrase(t_[b].lower)) return std::nullopt;
    for (size_t len = std::tuple_size_v<decltype(ClosedPhrase::words)>; len >= 1; --len)
      if (b + 1 >= len && closed_phrase_from(t_, b + 1 - len, names_.takes_temperature()) == len) return b + 1 - len;
    return std::nullopt;
  }

  // Back from the name (or the value), to the start of the clause.
  void walk_back(size_t from) {
    // A choice written in words is its own name.
    bool words_before = v_.choice || v_.name_first < v_.first;
    bool named_before = words_before;  // the value's name stands between here and the value
    bool loose_words = false;          // words other than the closed list's passed on the way
    bool loose_before = named_before;  // words other than those that state a value passed
    std::optional<size_t> circuit_between;  // the nearest word of the circuit's name passed
    names_close_ = true;
    size_t k = from;
    bool joined = true;  // only joiners, articles and the name's words passed
    for (; k > 0 && !unread_; --k) {
      if (k < n_ && t_[k].line_start) break;
      const size_t b = k - 1;
      const QuestionToken& t = t_[b];
      if (read_with_value(b)) continue;
      if (is_value(b) || names_.is_other_value(b)) {
        // The value before ends the clause; one with no word between it and this value but those
        // that state a value is another reading of it ("5000 120 kHz", "Vref 2 = 2.35 V", "n -0.1
        // equals 9 bits"). Right before the name or the value, or joined to them, a value no input
        // took says something of this one ("10% of C = 10 uF", "68 R = 470 kΩ").
        const bool of_the_name = joined && !names_.is_placed_value(b);
        if ((!loose_before || of_the_name) && !is_reference_number(t_, b)) unread_ = b;
        break;
      }
      if (is_word(b) && !is_article(b) && !has_role(t.lower, STATES | BEFORE_TO) && !is_value_neutral_word_at(t_, b) &&
          !names_.is_own_name(b))
        joined = false;
      // A symbol written in capitals is the symbol, not the article or joiner it spells ("A 47000
      // V/V", "As is 80").
      if (is_word(b) && t.text != t.lower && names_.is_own_symbol(b)) {
        note_own(b);
        named_before = words_before = loose_before = true;
        continue;
      }
      if (t.cls == TokenClass::Punctuation) {
        if (ends_value_words(t) || is_dash_apart(t_, b)) break;
        if (k == v_.first && encloses_value(b)) {  // "(16)", "{1, 0.082, 2} pF"
          account(b, ReadRole::Mark);
          continue;
        }
        // A colon or a parenthesis joins the value to its name, unless its symbol names it after
        // it ("gain: 1000 V/V for A0"); anywhere else it introduces what follows it ("555 astable:
        // RA = 1 kΩ").
        if (t.text == ":" || t.text == "(") {
          if (!joins_name_to_value(b)) break;
          account(b, ReadRole::Mark);
          continue;
        }
        // The label of a part of the question ("b) 16-bit ADC ...") opens a clause of its own.
        if (t.text == ")" && ((b >= 1 && part_label_at(t_, b - 1) == 2) || (b >= 2 && part_label_at(t_, b - 2) == 3))) break;
        if (t.text == "=" || t.text == ")" || t.text == "\u2192" || joins_own_name(b)) {
          account(b, ReadRole::Mark);
          continue;
        }
        unread_ = b;
        break;
      }
      // The asked clause ends the value's ("find Vout for R1 = 10 kΩ").
      if ((t.lower == "and" && !joins_own_name(b)) || (asks(t_, b) && t.lower != "which")) break;
      // Another input's name right before this value's own, with nothing between but joiners,
      // claims it as well ("A0 1 mV for Vin", "Vm of 800 uV" for Vtp); one joined to its own
      // value by "=" ends the clause ("C1 = C2 = 10 nF").
      if (!named_before && names_.is_other_name(b) && !loose_words && !(b + 1 < n_ && t_[b + 1].text == "=")) {
        unread_ = b;
        break;
      }
      // Before the value's name, or before the words that join it, words of the circuit's name say
      // what it is the value of ("equal component Sallen-Key design fc = 10 kHz", "a binary
      // converter of 12 bits"); right before the value they would qualify it ("gain 1 µF for C",
      // "a bias 2.3 V base-emitter voltage").
      if (named() && (named_before || words_before) && !names_.is_own_name(b) && names_.names_the_circuit(b) &&
          !names_.is_other_name(b) && !is_stop_word(t.lower) && !is_value_neutral_word(t.lower) &&
          // A kind noun, or a word naming a quantity, only after another word of the circuit's
          // name ("LED series resistor", not "the power gain").
          ((b > 0 && is_word(b - 1) && names_.names_the_circuit(b - 1) && !is_stop_word(t_[b - 1].lower)) ||
           (!noun_kind_of(b) && !names_.names_a_quantity(b)))) {
        if (!named_before && !circuit_between) circuit_between = b;
        account(b, ReadRole::CapabilityName);
        continue;
      }
      if (const std::optional<size_t> start = phrase_ending_at(b);
          start && !has_role(t.lower, OPENS) && !joiner_opens(b)) {
        words_before = loose_before = true;
        account_table(*closed_phrase_at(t_, *start, names_.takes_temperature()), *start);
        k = *start + 1;
        continue;
      }
      words_before = true;
      // Words of the value's name other than its symbol keep a number before them the value's
      // rival ("4 bits 15 for n").
      loose_before = loose_before || !(has_role(t.lower, STATES) || (names_.is_own_name(b) && !names_.is_own_symbol(b)));
      const Step step = word_step(b);
      if (step == Step::End) break;
      if (step == Step::Unread) {
        unread_ = b;
        break;
      }
      // Words of the circuit's name between the name and its value qualify the value ("Vp filter is
      // 53.79 V").
      const bool own_word = names_.is_own_name(b) && !(is_stop_word(t.lower) && t.text == t.lower);
      const bool own_name = names_.is_own_name(b);
      if (own_word && !named_before && circuit_between) {
        unread_ = circuit_between;
        break;
      }
      named_before = named_before || own_word;
      loose_words = loose_words || !is_value_neutral_word_at(t_, b);
      // A word of the input's own name opens nothing ("resistor from the output to the + input").
      // An article opens the value's phrase after a separator or a given's opener; after any other
      // mark or word it is read on ("∝ the time since the start is ...", "plus a reference voltage
      // of 10 V").
      const bool opens_phrase = is_article(b) && (b == 0 || ends_value_words(t_[b - 1]) || is_dash_apart(t_, b - 1) ||
                                                  t_[b - 1].text == "(" || t_[b - 1].text == ":" || t_[b - 1].lower == "and" ||
                                                  has_role(t_[b - 1].lower, OPENS));
      if (opens_phrase || (!own_name && (has_role(t.lower, OPENS) || joiner_opens(b)))) {
        // "1000 for +1 beta": a value no input took, written right before the joiner, is written
        // for this one.
        // (Not across a line's start: "(tutorial 3)⏎For an 8-bit ADC".)
        const bool value_before =
            b > 0 && !t_[b].line_start &&
            (is_value(b - 1) || names_.is_other_value(b - 1) ||
             (t_[b - 1].cls != TokenClass::Word && b > 1 && !t_[b - 1].line_start && is_value(b - 2)));  // "50 ‰ for"
        if (has_role(t.lower, OPENS_NAMED) && value_before && !names_.is_placed_value(b - 1) &&
            names_.is_value_of_kind(b - 1) && !is_reference_number(t_, b - 1))
          unread_ = b - 1;
        --k;
        break;
      }
    }
    clause_first_ = k;
  }
};

}  // namespace

bool opens_clause_at(TokenSpan t, size_t k) {
  if (k == 0 || t[k].line_start) return true;
  const std::string& before = t[k - 1].text;
  return before == "." || before == "?" || before == "!" || before == ";" || before == ":" || before == "," ||
         before == ")" || is_dash_apart(t, k - 1) || is_enclosed_label(t[k - 1]);
}

bool asks_at(TokenSpan t, size_t k) {
  if (t[k].cls != TokenClass::Word || !is_asking_word(t[k].lower)) return false;
  // "give or take", "what 100 kΩ": no question follows.
  if (k + 1 < t.size() && (t[k + 1].lower == "or" || t[k + 1].cls == TokenClass::Number ||
                            t[k + 1].cls == TokenClass::List || t[k + 1].text == "=" ||
                            t[k + 1].text == ":"))
    return false;
  // An article right before it ("the what"), on its own line: a line may end on the unit "A"
  // ("beta being 680 A/A⏎what is ...").
  // (Not the letter of a problem's label: "What frequency does question A give?")
  if (k > 0 && !t[k].line_start && (t[k - 1].lower == "a" || t[k - 1].lower == "an" || t[k - 1].lower == "the") &&
      !(k > 1 && problem_label_at(t, k - 2).end == k))
    return false;
  // "which" asks where it opens the sentence ("Which R gives ..."); after a word, a value or a
  // comma it relates ("Vtp which is halved", ", which we double", "of which half").
  return t[k].lower != "which" || k == 0 || t[k].line_start || t[k - 1].text == "." || t[k - 1].text == "?" ||
         t[k - 1].text == "!" || t[k - 1].text == ":";
}

bool ends_sentence_at(TokenSpan t, size_t k) {
  if (t[k].text == "?" || t[k].text == "!") return true;
  if (t[k].text != ".") return false;
  if (t[k].spaced || k == 0 || t[k - 1].cls != TokenClass::Word) return true;
  // "Dr. Okafor", "Prof. Lee": the dot of a title; not of a unit after its number ("1.36 ms.").
  const ClosedWord* title = closed_entry(t[k - 1].lower);
  if (title && title->why == ADDRESS && t[k - 1].text.size() <= 4 && !(k >= 2 && t[k - 2].cls == TokenClass::Number))
    return false;
  if (char_count(t[k - 1].text) > 1) return true;
  // After a one-letter word ("i.e.", "r.m.s."), only where no number and no lower-case word
  // follows apart: "... C = 10 nF, L = 1 H. Today is Monday.", "... for n. Find ...".
  if (k + 1 >= t.size() || !t[k + 1].spaced) return false;
  const QuestionToken& next = t[k + 1];
  return next.cls != TokenClass::Number && !(next.cls == TokenClass::Word && !(next.text[0] >= 'A' && next.text[0] <= 'Z'));
}

std::optional<size_t> part_pointer_before(TokenSpan t, size_t k) {
  size_t b = k;
  if (b > 1 && t[b - 1].text == "." && !t[b - 1].spaced) --b;  // "ref."
  if (b == 0 || t[b - 1].cls != TokenClass::Word) return std::nullopt;
  const std::string& w = t[b - 1].lower;
  if (w == "see" || w == "ref" || w == "part" || w == "cf") return b - 1;
  return std::nullopt;
}

bool is_stating_word(std::string_view lower) { return has_role(lower, STATES); }

bool opens_ask_word(std::string_view lower) { return has_role(lower, ASKS); }

bool is_owner_word(std::string_view lower) { return has_role(lower, OWNS); }

bool is_before_to_word(std::string_view lower) { return has_role(lower, BEFORE_TO); }

bool opens_phrase_word(std::string_view lower) { return lower == "and" || has_role(lower, OPENS); }

bool joins_name_word(std::string_view lower) { return has_role(lower, OPENS_NAMED); }

bool links_quantity_word(std::string_view lower) { return has_role(lower, LINKS); }

bool is_choosing_word(std::string_view lower) { return has_role(lower, CHOOSES); }

bool is_value_neutral_word(std::string_view lower) {
  const ClosedWord* w = closed_entry(lower);
  return w && (w->roles & AFTER_STATING) == 0;
}

namespace {

// Pairs of table words that together say a value has since changed ("R used to be 10 kΩ", "10 kΩ
// had been used"): neither word is read there.
constexpr std::pair<std::string_view, std::string_view> CHANGED_SINCE[] = {{"had", "been"}, {"used", "to"}};

bool says_changed_since(TokenSpan tokens, size_t k) {
  const char c = tokens[k].lower.empty() ? '\0' : tokens[k].lower[0];
  if (c != 'h' && c != 'b' && c != 'u' && c != 't') return false;  // the pairs' first letters
  for (const auto& [first, second] : CHANGED_SINCE) {
    if (tokens[k].lower == first && k + 1 < tokens.size() && tokens[k + 1].lower == second) return true;
    if (tokens[k].lower == second && k > 0 && tokens[k - 1].lower == first) return true;
  }
  return false;
}

// "to" of a list that a stating word opened, after the next item's name: "set RA to 1 kΩ, RB to
// 10 kΩ and C to 100 nF". Each item back to the stating word must be a name, "to" and a value.
bool to_of_set_list(TokenSpan t, size_t k) {
  // Right after a number "to" ends a range ("5 to 10 V").
  if (k == 0 || t[k - 1].cls != TokenClass::Word) return false;
  for (size_t j = k - 1; j > 0 && !t[j].line_start; --j) {
    const QuestionToken& w = t[j - 1];
    if (ends_sentence_at(t, j - 1) || w.text == ":" || (w.text == ";" && t[j].cls == TokenClass::Word)) return false;
    if (w.cls == TokenClass::Word && before_to(w.lower)) return true;
  }
  return false;
}

}  // namespace

namespace {

// The entry of the closed table for the word at k where it stands on the table ("to" only in "set
// to", "equal to" ...).
const ClosedWord* closed_word_at(TokenSpan tokens, size_t k) {
  const ClosedWord* w = closed_entry(tokens[k].lower);
  if (!w) w = closed_entry(normalize_word(tokens[k].lower));  // "values"
  if (!w || says_changed_since(tokens, k)) return nullptr;
  if ((w->roles & AFTER_STATING) == 0) return w;
  // "to" after a stating word, or after the input named between them ("set RA to 1 kΩ", "RA
  // comes to 1 kΩ").
  for (size_t back = 1; back <= 2 && back <= k; ++back) {
    if (before_to(tokens[k - back].lower)) return w;
    if (tokens[k - back].cls != TokenClass::Word) break;
  }
  return to_of_set_list(tokens, k) ? w : nullptr;
}

}  // namespace

bool is_value_neutral_word_at(TokenSpan tokens, size_t k) { return closed_word_at(tokens, k) != nullptr; }

const Unit* noun_kind(std::string_view lower) {
  static const std::vector<std::pair<std::string_view, Unit>> kinds = [] {
    std::vector<std::pair<std::string_view, Unit>> out;
    for (const KindNoun& k : KIND_NOUNS) out.emplace_back(k.word, parse_unit(k.unit).unit());
    return out;
  }();
  for (const auto& [word, unit] : kinds)
    if (word == lower) return &unit;
  return nullptr;
}

ClauseVerdict judge_value_clause(TokenSpan tokens, const ValueTokens& value, const ClauseNames& names) {
  return ClauseWalk(tokens, value, names).judge_value();
}

WordSet name_words(std::string_view text, bool notes_too) {
  const Tokens tokens = tokenize_question(text);
  WordSet set;
  auto add = [&](const QuestionToken& t) {
    if (t.cls == TokenClass::Punctuation) {
      set.insert(t.text);
      return;
    }
    set.insert(normalize_word(without_apostrophes(t.lower)));
  };
  for (size_t k = 0; k < tokens.size(); ++k) {
    const QuestionToken& t = tokens[k];
    if (!notes_too && (t.text == "," || t.text == ";")) break;
    if (t.text == "(") {
      size_t close = k + 1;
      bool a_name = true;
      while (close < tokens.size() && tokens[close].text != ")") {
        a_name = a_name && tokens[close].cls == TokenClass::Word && !is_stop_word(tokens[close].lower);
        ++close;
      }
      if (notes_too || (a_name && close - k - 1 <= 3))
        for (size_t j = k + 1; j < close; ++j) add(tokens[j]);
      k = close;
      continue;
    }
    if (t.cls != TokenClass::Number) add(t);
  }
  set.erase("");
  return set;
}

namespace {

std::vector<std::string> dash_pieces(std::string_view lower) {
  std::vector<std::string> out;
  for (std::string_view piece : hyphen_pieces(lower)) out.push_back(normalize_word(without_apostrophes(piece)));
  return out;
}

// The pieces stand, in their order and side by side, in a hyphenated word of the set.
template <class Pieces>
bool run_of_hyphenated(const WordSet& set, const Pieces& pieces) {
  for (const std::string& w : set) {
    if (w.find('-') == std::string::npos) continue;
    const std::vector<std::string> whole = dash_pieces(w);
    for (size_t s = 0; s + pieces.size() <= whole.size(); ++s)
      if (std::equal(pieces.begin(), pieces.end(), whole.begin() + static_cast<long>(s))) return true;
  }
  return false;
}

}  // namespace

bool names_word(const WordSet& set, std::string_view lower) {
  if (set.contains(normalize_word(without_apostrophes(lower)))) return true;
  // Another form of a long word of the set, a noun for its participle: "dissipation" of "power
  // dissipated", "saturated" of "saturation" (never "inverted" of "inverter" or "inverting").
  if (lower.size() >= 8 && lower.find('-') == std::string_view::npos)
    for (const std::string& w : set) {
      if (w.size() < 8) continue;
      const size_t common = static_cast<size_t>(std::mismatch(w.begin(), w.end(), lower.begin(), lower.end()).first - w.begin());
      if (common < 7) continue;
      const std::string_view a = std::string_view(w).substr(common), b = lower.substr(common);
      static constexpr std::pair<std::string_view, std::string_view> FORMS[] = {
          {"ion", "ed"}, {"ion", "ing"}, {"ion", "e"}, {"ion", "ions"}, {"ed", "ion"}, {"ing", "ion"}, {"e", "ion"}, {"ions", "ion"}};
      if (a == b || std::find(std::begin(FORMS), std::end(FORMS), std::pair{a, b}) != std::end(FORMS)) return true;
    }
  // "quantization" is the "quantisation" of a name written the British way.
  if (const size_t iz = lower.find("iz"); iz != std::string_view::npos && lower.find('-') == std::string_view::npos) {
    std::string british(lower);
    british[iz + 1] = 's';
    if (set.contains(normalize_word(without_apostrophes(british)))) return true;
  }
  if (lower.find('-') == std::string_view::npos) return false;
  // A hyphenated word counts whole and in its order: "base-emitter" of "base-emitter voltage",
  // "drain-source" written for a name that spells both words, never "source-gate" for
  // "gate-source".
  const std::vector<std::string> pieces = dash_pieces(lower);
  if (std::any_of(pieces.begin(), pieces.end(), [](const std::string& p) { return p.empty(); })) return false;
  return run_of_hyphenated(set, pieces) ||
         std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return set.contains(p); });
}

bool names_word_at(const WordSet& set, TokenSpan tokens, size_t k) {
  if (names_word(set, tokens[k].lower)) return true;
  if (tokens[k].cls != TokenClass::Word || tokens[k].lower.find('-') != std::string::npos) return false;
  // A piece of a hyphenated word written apart: the words beside it complete it in order.
  const std::string piece = normalize_word(without_apostrophes(tokens[k].lower));
  for (const std::string& w : set) {
    if (w.find('-') == std::string::npos) continue;
    const std::vector<std::string> whole = dash_pieces(w);
    for (size_t at = 0; at < whole.size(); ++at) {
      if (whole[at] != piece || at > k || k - at + whole.size() > tokens.size()) continue;
      bool match = true;
      for (size_t i = 0; i < whole.size() && match; ++i) {
        const QuestionToken& t = tokens[k - at + i];
        match = t.cls == TokenClass::Word && normalize_word(without_apostrophes(t.lower)) == whole[i];
      }
      if (match) return true;
    }
  }
  return false;
}

std::string clause_doubt(TokenSpan tokens, const ValueTokens& value, const ClauseVerdict& verdict,
                         std::string_view symbol, size_t unread_last) {
  const std::string written = written_text(tokens, value.first, value.last);
  const std::string left = ", so " + std::string(symbol) + " is left for you to fill in";
  if (!verdict.unread) return "no word next to " + written + " names " + std::string(symbol) + left;
  const size_t k = *verdict.unread;
  return "'" + written_text(tokens, k, std::max(k, unread_last)) + "' " + (k < value.first ? "before " : "after ") +
         std::string(symbol) + " = " + written + " was not read" + left;
}

bool part_number_text(std::string_view s) {
  if (s.size() < 4 || s.size() > 16) return false;
  size_t i = 0;
  auto run = [&](auto pred) {
    const size_t from = i;
    while (i < s.size() && pred(s[i])) ++i;
    return i - from;
  };
  auto upper = [](char c) { return c >= 'A' && c <= 'Z'; };
  auto digit = [](char c) { return c >= '0' && c <= '9'; };
  auto tail = [&] {  // letters and digits, then an optional "-" and a grade ("-40", "-B")
    run([&](char c) { return upper(c) || digit(c); });
    if (i < s.size() && s[i] == '-') {
      ++i;
      if (run([&](char c) { return upper(c) || digit(c); }) == 0) return false;
    }
    return i == s.size();
  };
  if (digit(s[0])) {
    const size_t lead = run(digit);
    if (lead == 1 && i < s.size() && s[i] == 'N') {  // "1N4148", "2N7000"
      ++i;
      return run(digit) >= 3 && tail();
    }
    // "74HC04", "54LS00": a logic family.
    return lead == 2 && (s.starts_with("74") || s.starts_with("54")) && run(upper) >= 1 && run(digit) >= 2 && tail();
  }
  return run(upper) >= 2 && run(digit) >= 2 && tail();
}

bool is_part_number(const QuestionToken& t) { return t.cls == TokenClass::Word && part_number_text(t.text); }

bool designator_shape(const QuestionToken& w, const WordSet& input_symbols) {
  if (w.cls != TokenClass::Word || input_symbols.contains(w.lower)) return false;
  const std::string& s = w.text;
  size_t letters = 0;
  while (letters < s.size() && s[letters] >= 'A' && s[letters] <= 'Z') ++letters;
  size_t end = letters;
  while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
  const size_t rest = s.size() - end;  // "U7B": a unit of a package of several
  return letters >= 1 && letters <= 3 && end - letters >= 1 && end - letters <= 3 &&
         (rest == 0 || (rest == 1 && s.back() >= 'A' && s.back() <= 'Z'));
}

namespace {

// Marks that set off, separate or join what the question states: quotes, brackets, separators,
// bullets, "=" and arrows. None is a sign, an operator or "about".
constexpr std::string_view READ_MARKS[] = {
    ".", ",", ";", ":", "?", "!", "(", ")", "[", "]", "{", "}", "\"", "'", "`", "\u201c", "\u201d", "\u2018",
    "\u2019", "\u00ab", "\u00bb", "*", "\u2022", "\u25e6", "\u25aa", "\u2023", "\u25cf", "\u25a0", "\u25b8",
    "\u25ba", "|", "=", "\u2192", "\u21d2", "\u2026", "&", "_",
};

bool is_read_mark(TokenSpan t, size_t k) {
  const QuestionToken& tok = t[k];
  if (tok.cls != TokenClass::Punctuation) return false;
  // A dash written apart separates clauses, and one that opens a line is a bullet.
  // A run of dashes is a rule ("---").
  if (tok.text == "-" || tok.text == "\u2013" || tok.text == "\u2014")
    return is_dash_apart(t, k) || tok.line_start || k == 0 || (tok.spaced && k + 1 < t.size() && t[k + 1].spaced) ||
           (k + 1 < t.size() && t[k + 1].text == tok.text && !t[k + 1].spaced) || (!tok.spaced && t[k - 1].text == tok.text);
  return std::find(std::begin(READ_MARKS), std::end(READ_MARKS), tok.text) != std::end(READ_MARKS);
}

// The asked phrases, where an output's name is read: from each word that asks, where a clause
// opens, on to the first separator or value ("What is the frequency of the astable, given ...");
// "Wanted: ..." likewise; a clause that ends with "?" and holds no asking word ("...; frequency?");
// and where none of these is written, the question's first clause, which names what is asked by
// the capability's name ("555 astable frequency: RA = ...").
std::vector<bool> asked_phrases(TokenSpan t) {
  const size_t n = t.size();
  std::vector<bool> asked(n, false);
  // A dash within an asked phrase may be a minus of an output's name ("the overdrive VGS - Vt").
  auto separates = [&](size_t j) {
    const std::string& m = t[j].text;
    return m == "." || m == "?" || m == "!" || m == ";" || m == "," || m == ":";
  };
  bool any = false;
  // Courtesy before the asked words leaves the phrase open ("Wanted: please, the efficiency").
  auto mark_phrase = [&](size_t from) {
    any = true;
    bool named = false;
    for (size_t j = from; j < n && (j == from || !t[j].line_start); ++j) {
      if ((separates(j) && (named || t[j].text != ",")) || t[j].cls == TokenClass::Number || t[j].cls == TokenClass::List)
        break;
      named = named || (t[j].cls == TokenClass::Word && !is_value_neutral_word_at(t, j) && !asks_at(t, j));
      asked[j] = true;
    }
  };
  for (size_t k = 0; k < n; ++k) {
    const bool opens = opens_clause_at(t, k) || (k > 0 && t[k - 1].cls == TokenClass::Word && is_value_neutral_word(t[k - 1].lower));
    if ((asks_at(t, k) || (t[k].cls == TokenClass::Word && has_role(t[k].lower, ASKS))) && opens) mark_phrase(k);
    if (t[k].lower == "wanted" && k + 2 < n && t[k + 1].text == ":") mark_phrase(k + 2);
  }
  for (size_t k = 0; k < n; ++k) {
    if (t[k].text != "?") continue;
    size_t first = k;
    while (first > 0 && !separates(first - 1) && !is_dash_apart(t, first - 1) && !t[first].line_start) --first;
    const size_t sentence = sentence_of(t, k).first;
    if (std::none_of(asked.begin() + static_cast<long>(sentence), asked.begin() + static_cast<long>(k), [](bool a) { return a; })) {
      any = true;
      std::fill(asked.begin() + static_cast<long>(first), asked.begin() + static_cast<long>(k), true);
    }
  }
  if (!any) {
    size_t first = 0;
    while (first + 1 < n && t[first].title) ++first;  // a subject line or a heading names, and asks nothing
    for (size_t j = first; j < n && (j == first || !t[j].line_start) && !separates(j); ++j) asked[j] = true;
  }
  return asked;
}

}  // namespace

std::pair<size_t, size_t> sentence_of(TokenSpan t, size_t k) {
  size_t first = k;
  while (first > 0 && !ends_sentence_at(t, first - 1) && !t[first].line_start) --first;
  size_t last = k;
  while (last + 1 < t.size() && !ends_sentence_at(t, last) && !t[last + 1].line_start) ++last;
  return {first, last};
}

bool written_as_a_name(const QuestionToken& w) {
  if (w.cls != TokenClass::Word || w.text.size() < 2) return false;
  for (size_t i = 0; i < w.text.size(); ++i) {
    const char c = w.text[i];
    const bool starts = i == 0 || w.text[i - 1] == '-' || w.text[i - 1] == '\'';
    if (!(starts ? c >= 'A' && c <= 'Z' : (c >= 'a' && c <= 'z') || c == '-' || c == '\'')) return false;
  }
  return true;
}

size_t initial_at(TokenSpan t, size_t k) {
  const std::string& w = t[k].text;
  const bool letter = t[k].cls == TokenClass::Word && w.size() == 1 && w[0] >= 'A' && w[0] <= 'Z';
  return letter && k + 2 < t.size() && t[k + 1].text == "." && !t[k + 1].spaced && t[k + 2].spaced &&
                 !t[k + 2].line_start && written_as_a_name(t[k + 2])
             ? 2
             : 0;
}

bool is_name_of_a_person(const QuestionToken& w) {
  return written_as_a_name(w) && !is_value_neutral_word(w.lower) && !noun_kind(normalize_word(w.lower));
}

bool names_people(TokenSpan t, size_t first, size_t end, const std::function<bool(size_t)>& known) {
  bool any = false, one_unknown = false;
  for (size_t k = first; k < end; ++k) {
    // (A title, "Dr", "Professor", and an initial, "R.", name no one alone.)
    if (!written_as_a_name(t[k]) || is_value_neutral_word_at(t, k)) continue;
    if (!is_name_of_a_person(t[k])) return false;
    any = true;
    one_unknown = one_unknown || !known(k);
  }
  return !any || one_unknown;
}

size_t greeting_end(TokenSpan t) {
  const size_t n = t.size();
  if (n < 2 || t[0].cls != TokenClass::Word) return 0;
  // Its word, or a greeting of the table's phrases ("Good evening Dr. Patel,").
  // ("Hi all,", "Dear all,": a phrase of the table opening on a greeting's word.)
  const bool greets = has_role(t[0].lower, GREETS) || t[0].lower == "good";
  const size_t phrase = greets ? closed_phrase_from(t, 0, true) : 0;
  const size_t opening = phrase ? phrase : has_role(t[0].lower, GREETS) ? 1 : 0;
  if (opening == 0) return 0;
  auto closes = [&](size_t k) { return k == n || t[k].line_start || t[k].text == "," || t[k].text == "!" || t[k].text == ":"; };
  size_t end = opening;
  for (; end < n && end < 6 && !closes(end); ++end)
    if (!(is_read_mark(t, end) || is_value_neutral_word_at(t, end) || written_as_a_name(t[end]) || initial_at(t, end) ||
          (t[end].text == "/" && !t[end].spaced)))  // "Dear Sir/Madam,"
      return 0;
  if (end == opening || !closes(end)) return 0;
  return end < n && !t[end].line_start ? end + 1 : end;
}

size_t greeting_at(TokenSpan t, size_t k) {
  if (k > 0 && !t[k].line_start) return k;
  const size_t end = k + greeting_end(t.subspan(k));
  return end > k && (k == 0 || end == t.size() || t[end].line_start) ? end : k;
}

void read_greeting(TokenSpan t, size_t first, size_t end, const std::function<bool(size_t)>& known,
                   const std::function<void(size_t)>& read) {
  const bool names = names_people(t, first, end, known);
  for (size_t k = first; k < end; ++k)
    if (names || !written_as_a_name(t[k]) || is_value_neutral_word_at(t, k)) read(k);
}

namespace {

// What the steps of the whole question found, each token with its role, before it goes into the
// reading's record: a quote marker is read only before what these steps read.
class StepRecord {
 public:
  explicit StepRecord(size_t n) : found_(n) {}
  void read(size_t first, size_t end, ReadRole role, std::string_view why = {}) {
    for (size_t k = first; k < end && k < found_.size(); ++k)
      if (found_[k].role == ReadRole::Unread) found_[k] = {role, why};
  }
  bool found(size_t k) const { return found_[k].role != ReadRole::Unread; }
  void into(TokenSpan t, ReadRecord& record) const {
    for (size_t k = 0; k < found_.size(); ++k)
      if (found(k)) record.read(t[k], found_[k].role, found_[k].why);
  }

 private:
  std::vector<TokenRecord> found_;
};

}  // namespace

// The lines a reading reads as the letter around the question: a greeting that opens it, with
// the names of whom it greets ("Dear Professor Lee,", "Hi Priya!"), and a sign-off after a line of
// thanks or regards that closes it, the asker's name ("Thanks,\nAlex", "Kind regards,\nPriya").
// The words [first, end) close a message: thanks or regards ("Kind regards", "Thanks and
// regards", "Many thanks"), with the table's words and marks around them, or "Best" alone.
bool closes_message(TokenSpan t, size_t first, size_t end) {
  bool thanks = false;
  size_t words = 0;
  for (size_t k = first; k < end; ++k) {
    words += t[k].cls == TokenClass::Word ? 1 : 0;
    if (const ClosedPhrase* phrase = closed_phrase_at(t, k, true); phrase && k + phrase_size(*phrase) <= end) {
      const size_t phrase_end = k + phrase_size(*phrase);
      thanks = thanks || phrase->why == SIGN_OFF ||
               std::any_of(t.begin() + static_cast<long>(k), t.begin() + static_cast<long>(phrase_end),
                           [](const QuestionToken& w) { return has_role(w.lower, SIGNS_OFF); });
      words += phrase_size(*phrase) - 1;
      k = phrase_end - 1;
    } else if (t[k].cls == TokenClass::Word && has_role(t[k].lower, SIGNS_OFF)) {
      thanks = true;
    } else if (!is_read_mark(t, k) && !is_value_neutral_word_at(t, k) && t[k].lower != "best") {
      return false;
    }
  }
  // "Best," alone on its line closes a message as "Best wishes," does.
  return thanks || (words == 1 && std::any_of(t.begin() + static_cast<long>(first), t.begin() + static_cast<long>(end),
                                              [](const QuestionToken& w) { return w.lower == "best"; }));
}

namespace {

// The lines a reading reads as the letter around the question: a greeting that opens it or one of
// its lines, with the names of whom it greets ("Dear Professor Lee,", "Hi Priya!"), and a sign-off
// that closes it: the asker's name on the last line after a line of thanks or regards ("Thanks,
// ⏎Alex", "Kind regards,⏎Priya"), after thanks on the same line ("Thanks and regards, Anil"), or
// after a dash ("— Priya").
void record_greeting_and_sign_off(TokenSpan t, const QuestionNames& names, StepRecord& read) {
  const size_t n = t.size();
  auto known = [&](size_t k) { return names.known_word(k); };
  for (size_t k = 0; k < n; ++k)
    if (const size_t end = greeting_at(t, k); end > k)
      read_greeting(t, k, end, known, [&](size_t j) { read.read(j, j + 1, ReadRole::Greeting); });
  if (n < 2) return;
  size_t last_line = n - 1;
  while (last_line > 0 && !t[last_line].line_start) --last_line;
  // The names: the last words of the last line, after a comma or a dash on it, or the line whole.
  // ("Dr. Priya Shah": a title's dot stands among them.)
  size_t names_at = n, words = 0;
  auto title_dot = [&](size_t k) {
    const ClosedWord* title = k > last_line ? closed_entry(t[k - 1].lower) : nullptr;
    return t[k].text == "." && !t[k].spaced && title && title->why == ADDRESS;
  };
  auto initial = [&](size_t k) { return initial_at(t, k) || (k > last_line && t[k].text == "." && initial_at(t, k - 1)); };
  while (names_at > last_line && (written_as_a_name(t[names_at - 1]) || title_dot(names_at - 1) || initial(names_at - 1)))
    words += t[--names_at].cls == TokenClass::Word ? 1 : 0;
  if (names_at == n || words > 3) return;
  size_t closing = last_line, closing_end = names_at;
  if (names_at > last_line) {
    if (t[names_at - 1].text == ",") {
      closing_end = names_at - 1;  // "Thanks and regards, Anil", its own sentence
      closing = closing_end;
      while (closing > last_line && !ends_sentence_at(t, closing - 1)) --closing;
    } else if (names_at == last_line + 1 && (t[last_line].text == "-" || t[last_line].text == "\u2014")) {
      if (!names_people(t, names_at, n, known)) return;
      read.read(last_line, n, ReadRole::SignOff);  // "— Priya"
      return;
    } else {
      return;
    }
  } else {
    if (last_line == 0) return;
    closing_end = last_line;
    closing = last_line - 1;
    while (closing > 0 && !t[closing].line_start) --closing;
  }
  if (closing_end <= closing || !closes_message(t, closing, closing_end) || !names_people(t, names_at, n, known)) return;
  read.read(closing, n, ReadRole::SignOff);
}

}  // namespace

void record_whole_question(TokenSpan t, const QuestionNames& names, ReadRecord& record) {
  const size_t n = t.size();
  StepRecord read(n);
  const std::vector<bool> asked = asked_phrases(t);
  for (size_t k = 0; k < n; ++k) {
    if (read.found(k)) continue;
    // A label that opens a sentence further on, as one opening the question ("... homework. Q3.
    // 555 monostable ..."). An input's symbol is no label word here: its number is then a value,
    // which the reading reads.
    if (k == 0 || t[k].line_start || ends_sentence_at(t, k - 1)) {
      static const WordSet no_symbols;
      if (const size_t label = leading_label_end(t.subspan(k), no_symbols)) {
        read.read(k, k + label, ReadRole::Label);
        k += label - 1;
        continue;
      }
    }
    if (const size_t label = part_label_at(t, k)) {
      read.read(k, k + label, ReadRole::Label);
      k += label - 1;
      continue;
    }
    if (const ClosedPhrase* phrase = t[k].cls == TokenClass::Word ? closed_phrase_at(t, k, names.takes_temperature()) : nullptr) {
      read_as_table(*phrase, k, [&](size_t j, std::string_view why) { read.read(j, j + 1, ReadRole::TableWord, why); });
      k += phrase_size(*phrase) - 1;
      continue;
    }
    // A run of the capability's name words names it where two of them stand together or one
    // names it alone; in an asked phrase one will do ("the frequency of the astable"). Brackets
    // and the name's own marks stand within it ("SNR limit from sampling-clock (aperture)
    // jitter", "kT/q").
    bool alone = false;
    if (t[k].cls == TokenClass::Word && names.names_the_capability(k, alone)) {
      size_t end = k, pieces = 0;
      for (; end < n; ++end) {  // a name wrapped onto the next line is still the name
        bool one_alone = false;
        if (t[end].cls == TokenClass::Punctuation && (t[end].text == "(" || t[end].text == ")")) continue;
        if (!names.names_the_capability(end, one_alone)) break;
        alone = alone || one_alone;
        if (t[end].cls != TokenClass::Word) continue;
        for (std::string_view piece : hyphen_pieces(t[end].lower)) pieces += is_stop_word(piece) ? 0 : 1;
      }
      if (pieces >= 2 || alone || asked[k])
        for (size_t j = k; j < end; ++j)
          read.read(j, j + 1, names.is_misspelt(j) ? ReadRole::MisspeltName : names.is_synonym(j) ? ReadRole::Synonym : ReadRole::CapabilityName);
      if (end > k + 1) k = end - 1;
    }
  }
  // In an asked phrase, a run of the words and marks of one output's name names it where it holds
  // its symbol or a word that names ("the droop rate I/C", "the voltage gain from source to
  // load"); a word of arithmetic, a letter or a joining word alone does not ("for half of C").
  // A word that puts a quantity on a part ("the current through a diode", "the voltage across the
  // capacitor") stands in the run where a word of the same name follows it: the name says the place.
  static constexpr std::string_view PLACE_WORDS[] = {"across", "into", "through"};
  auto place_in_name = [&](size_t j, size_t i) -> size_t {
    if (t[j].cls != TokenClass::Word ||
        std::find(std::begin(PLACE_WORDS), std::end(PLACE_WORDS), t[j].lower) == std::end(PLACE_WORDS))
      return 0;
    size_t next = j + 1;
    if (next < n && (t[next].lower == "a" || t[next].lower == "an" || t[next].lower == "the")) ++next;
    return next < n && asked[next] && names.names_output(next, i) ? next - j : 0;
  };
  for (size_t i = 0; i < names.output_count(); ++i)
    for (size_t k = 0; k < n; ++k) {
      if (!asked[k] || !names.names_output(k, i)) continue;
      size_t end = k;
      bool names_it = false;
      // Marks within the name ("overdrive VGS - Vt") do not break the run.
      while (end < n && asked[end]) {
        const size_t step = names.names_output(end, i) || is_read_mark(t, end) ? 1 : place_in_name(end, i);
        if (step == 0) break;
        names_it = names_it || (step == 1 && (names.is_output_symbol(end, i) ||
                                              (t[end].cls == TokenClass::Word && !is_stop_word(t[end].lower) &&
                                               char_count(t[end].text) >= 3 &&
                                               !is_arithmetic_word(normalize_word(t[end].lower)))));
        end += step;
      }
      if (names_it) read.read(k, end, ReadRole::AskedPhrase, "the name of an output");
      k = end;
    }
  record_greeting_and_sign_off(t, names, read);
  for (size_t k = 0; k < n; ++k) {
    if (read.found(k) || record.is_read(t[k])) continue;
    if (is_read_mark(t, k)) {
      read.read(k, k + 1, ReadRole::Mark);
      continue;
    }
    const QuestionToken& tok = t[k];
    if (tok.cls == TokenClass::Punctuation) {
      if (tok.text == "#" && k + 1 < n && is_reference_number(t, k + 1)) read.read(k, k + 1, ReadRole::Reference);
      // A quote marker before the capability's name ("> 555 astable: ..."); before a value it
      // may bound it.
      else if (tok.text == ">" && (k == 0 || tok.line_start) && k + 1 < n && t[k + 1].spaced && read.found(k + 1))
        read.read(k, k + 1, ReadRole::Mark, "a quote marker");
      continue;
    }
    if (tok.cls != TokenClass::Word) {
      if (is_reference_number(t, k)) read.read(k, k + 1, ReadRole::Reference);
      continue;
    }
    // The word that makes a number after it point elsewhere ("see Eq. (3)", "page 12").
    if (std::any_of(t.begin() + static_cast<long>(k) + 1, t.begin() + static_cast<long>(std::min(n, k + 4)),
                    [&](const QuestionToken& after) {
                      const size_t j = static_cast<size_t>(&after - t.data());
                      return after.cls == TokenClass::Number && reference_word_of(t, j) == k;
                    })) {
      read.read(k, k + 1, ReadRole::Reference);
      continue;
    }
    if (const ClosedWord* w = closed_word_at(t, k))
      read_as_table(*w, k, [&](size_t j, std::string_view why) { read.read(j, j + 1, ReadRole::TableWord, why); });
    else if (names.is_designator(k)) read.read(k, k + 1, ReadRole::Designator);
    else if (asks_at(t, k)) read.read(k, k + 1, ReadRole::AskedPhrase, "an asking word");
    else if (points_at_designator(t, k, [&](size_t j) { return names.is_designator(j); }))
      read.read(k, k + 1, ReadRole::Designator, "points at a designator");
  }
  read.into(t, record);
}

size_t leading_context_end(TokenSpan t) {
  static const WordSet no_symbols;
  size_t end = 0;
  for (size_t k = 0; k < t.size(); ++k) {
    // "OK so Q12. ...": a label, capitalised as labels are, after words of the table.
    if (k > 0 && t[k].cls == TokenClass::Word && t[k].text[0] >= 'A' && t[k].text[0] <= 'Z' &&
        leading_label_end(t.subspan(k), no_symbols) > 0)
      return k;
    if (const size_t label = k == 0 ? part_label_at(t, k) : 0) {
      end = k + label;
      k += label - 1;
      continue;
    }
    if (t[k].cls == TokenClass::Word) {
      if (const size_t phrase = closed_phrase_from(t, k, true)) {
        k += phrase - 1;
        continue;
      }
      if (!is_value_neutral_word_at(t, k) && !is_part_number(t[k])) break;  // "Using an NE555P,"
    } else if (!is_read_mark(t, k)) {
      break;
    }
    // A sentence, a clause, or a heading ("Procedure:", "(continued)", "**Problem:**") ends it.
    // (Not "If Is: 4.7e-15 A": a word that states a value before the colon names what it states.)
    const bool heading = (t[k].text == ":" && k > 0 && !has_role(t[k - 1].lower, STATES)) || (t[k].text == ")" && t[0].text == "(") ||
                         ((t[k].text == "*" || t[k].text == "_") && end == k && k > 0 && !t[k].spaced);
    // So does a line's end: "Posted on⏎", the date of which was read on its own.
    if (k + 1 < t.size() && (ends_sentence_at(t, k) || t[k].text == "," || heading || t[k + 1].line_start)) end = k + 1;
  }
  return end;
}

namespace {

// Whose a circuit is, as an owner word says it: the asker and those with them, the one asked, a
// man, a woman, or others; and what the user is told it is ("mine", "ours").
struct OwnerWord {
  std::string_view word, owner, told;
};
constexpr OwnerWord OWNER_WORDS[] = {
    {"my", "asker", "mine"},  {"mine", "asker", "mine"}, {"ours", "asker", "ours"}, {"yours", "asked", "yours"},
    {"hers", "she", "hers"},  {"theirs", "they", "theirs"}, {"i", "asker", "mine"},    {"i'd", "asker", "mine"},  {"i'm", "asker", "mine"},
    {"i've", "asker", "mine"}, {"me", "asker", "mine"},  {"myself", "asker", "mine"}, {"our", "asker", "ours"},
    {"we", "asker", "ours"},  {"we'd", "asker", "ours"}, {"we're", "asker", "ours"}, {"we've", "asker", "ours"},
    {"us", "asker", "ours"},  {"your", "asked", "yours"}, {"you", "asked", "yours"}, {"you're", "asked", "yours"},
    {"you've", "asked", "yours"}, {"his", "he", "his"},  {"he", "he", "his"},      {"him", "he", "his"},
    {"her", "she", "hers"},   {"she", "she", "hers"},    {"their", "they", "theirs"}, {"they", "they", "theirs"},
    {"them", "they", "theirs"},
};
// (Any other word of the table that says whose is of others, as "them" is.)
const OwnerWord& owner_word(std::string_view lower) {
  for (const OwnerWord& w : OWNER_WORDS)
    if (w.word == lower) return w;
  return OWNER_WORDS[std::size(OWNER_WORDS) - 1];
}

// What a possessive may own, or a pronoun have, that is no circuit and holds no values: the
// asker's studies and courtesy ("my homework", "your reply", "I have a question"), or a source of
// a device's values ("their datasheet"), which is no circuit of theirs.
constexpr std::string_view OWNED_NO_CIRCUIT[] = {
    "advice", "answer", "answers", "assignment", "assistance", "attention", "booklet", "class", "clue", "college",
    "comments", "consideration", "course", "datasheet", "doubt", "doubts", "email", "exam", "expertise",
    "explanation", "feedback", "guidance", "help", "homework", "hw", "idea", "kindness", "lecture", "message",
    "name", "opinion", "patience", "problem", "query", "question", "questions", "reasoning", "reply", "response",
    "school", "studies", "suggestions", "support", "textbook", "thoughts", "time", "tutorial", "university", "working",
};
// ... and an instrument one measures or works with ("with your scope", "on my multimeter", "from our
// bench supply", "using my Fluke DMM"): the circuit it is used on is still the one spoken of. (An
// instrument spoken of otherwise may be the circuit: "His function generator is a 555 astable"; and
// so may a circuit said to be on, from or used by it: "The 555 monostable on your oscilloscope has
// R = 10 kΩ".)
constexpr std::string_view INSTRUMENTS[] = {
    "analyser", "analyzer", "calculator", "dmm", "equipment", "instrument", "instruments", "meter", "multimeter",
    "oscilloscope", "probe", "probes", "scope",
};
// ... and a source of the bench, which is no circuit spoken of ("our bench supply"), where a
// supply, a battery or a generator alone may be one, unless it runs a circuit someone owns ("My
// friend built ..., and it runs on my supply").
constexpr std::string_view BENCH_SOURCES[] = {"batteries", "battery", "generator", "psu", "supply"};
// The words before a possessive that say an instrument is used.
constexpr std::string_view USING[] = {"by", "from", "on", "through", "using", "via", "with"};
// ... of which these may also say where a circuit is, unless a verb that measures or drives stands
// before them ("seen on my scope", "powered from our bench supply", "measured by his DMM").
constexpr std::string_view PLACING[] = {"by", "from", "on"};
constexpr std::string_view MEASURING_OR_DRIVING[] = {
    "captured", "check",   "checked",  "checking", "checks",    "display",  "displayed", "displays", "drive",
    "driven",   "drives",  "driving",  "fed",      "feed",      "feeding",  "get",       "gets",     "getting",
    "got",      "look",    "looked",   "looking",  "measure",   "measured", "measures",  "measuring", "monitor",
    "monitored", "observe", "observed", "power",   "powered",   "powering", "probe",     "probed",   "probing",
    "read",     "reading", "reads",    "saw",      "see",       "seeing",   "seen",      "sees",     "show",
    "showed",   "showing", "shown",    "shows",    "supplied",  "test",     "tested",    "testing",  "view",
    "viewed",
};
constexpr std::string_view INSTRUMENT = "an instrument one measures or works with, which holds no circuit's values";
// Possessives that stand for a circuit set against another ("What would mine give?").
constexpr std::string_view SET_AGAINST[] = {"hers", "mine", "ours", "theirs", "yours"};
// The words an instrument's name may hold before it: its kind, or its make written as a name.
constexpr std::string_view INSTRUMENT_KINDS[] = {
    "analog", "analogue", "bench", "benchtop", "digital", "function", "handheld", "lab", "logic", "network",
    "own", "power", "signal", "spectrum", "trusty", "usb",
};

// Titles before a surname ("Mrs Brennan", "Dr Lee"), which no name is.
constexpr std::string_view TITLES[] = {"dr", "miss", "mr", "mrs", "ms", "prof", "professor"};

// The pronouns that may point back at a person: "he", "she" and "they" of one of unknown sex.
constexpr uint8_t POINTED_HE = 1, POINTED_SHE = 2, POINTED_THEY = 4;
constexpr uint8_t pointed_by(std::string_view pronoun) {
  return pronoun == "he" ? POINTED_HE : pronoun == "she" ? POINTED_SHE : pronoun == "they" ? POINTED_THEY
                                                                                            : POINTED_HE | POINTED_SHE;
}
// ... and at one named after the title, besides "they": none where it tells no sex ("Dr Lee").
constexpr uint8_t titled_pronouns(std::string_view title) {
  return title == "mr" ? POINTED_HE | POINTED_THEY
         : title == "mrs" || title == "ms" || title == "miss" ? POINTED_SHE | POINTED_THEY
                                                              : 0;
}

// The person a word names ("teacher", "students") who owns a circuit of their own where they build,
// have, use or measure it, and whether it names many.
const Person* person_of(std::string_view lower, bool& many) {
  many = false;
  if (const Person* p = person_entry(lower)) return p->uses & Person::OWNS_ONE ? p : nullptr;
  many = lower.ends_with('s');
  const Person* p = many ? person_entry(lower.substr(0, lower.size() - 1)) : nullptr;
  return p && (p->uses & Person::OWNS_ONE) ? p : nullptr;
}
// A word without its possessive's "'s" ("teacher" of "teacher's").
std::string_view without_possessive(std::string_view lower) {
  return lower.ends_with("'s") ? lower.substr(0, lower.size() - 2) : lower;
}
// ... as it stands, or as its possessive ("teacher's").
bool names_people_by_part(std::string_view lower) {
  bool many = false;
  return person_of(without_possessive(lower), many) != nullptr;
}

// What the one before them does with a circuit that makes it theirs: builds, has, uses or measures
// it ("I built", "they have used", "my teacher measured").
constexpr std::string_view OWNING_VERBS[] = {
    "assemble", "assembled", "bought", "breadboarded", "build", "building", "builds", "built", "chose", "chosen",
    "construct", "constructed", "design", "designed", "designing", "designs", "given", "got", "made", "make",
    "hook", "hooked", "hooking", "hooks", "making", "measure", "measured", "measures", "measuring", "own", "owned",
    "owns", "picked", "prototyped",
    "ran", "select", "selected", "simulate", "simulated", "simulating", "soldered", "test", "tested", "testing",
    "use", "used", "uses", "using", "wire", "wired",
};
constexpr std::string_view HAVING_VERBS[] = {"have", "has", "had", "having"};
// ... or needs or wants one ("he needs a heat sink for ..."), not the answer ("She needs it by
// Friday", "I need the pulse width").
constexpr std::string_view NEEDING_VERBS[] = {"need", "needed", "needs", "want", "wanted", "wants"};
// What may stand between one who owns and the verb: auxiliaries, negation and the like.
constexpr std::string_view BETWEEN_OWNER_AND_VERB[] = {
    "am",  "are", "be",   "been", "being", "can",   "could", "did",  "do",   "does", "is",   "just",
    "may", "might", "must", "shall", "should", "was", "were", "will", "would", "also", "both", "all",
};
// What one gives a circuit with ("my teacher gave us ..."): the one given it owns it.
constexpr std::string_view GIVING_VERBS[] = {"gave", "give", "gives", "handed", "lent", "sent"};
// An auxiliary that asks, before the one who is to answer ("What would you measure?"): a circuit
// is no more theirs for it. ("What do you measure?", "Did you build ...?" ask what they do or did.)
constexpr std::string_view ASKING_AUXILIARIES[] = {"can", "could", "may", "might", "shall", "should", "will", "would"};
// Words before a month that make it a date ("in March", "last June"), where a month may be a name.
constexpr std::string_view DATING[] = {"during", "early", "in", "last", "late", "mid", "next", "since", "this", "till", "until"};
// Words that point at a label named elsewhere ("this trial", "the run").
constexpr std::string_view POINTING[] = {"that", "the", "this"};

// The owners' step: every word that says whose a circuit is, or which of several circuits, and
// whether the question speaks of one.
class Owners {
 public:
  Owners(TokenSpan t, const std::function<bool(size_t)>& known, const WordSet& name_numbers, const WordSet& unit_words)
      : t_(t), n_(t.size()), known_(known), name_numbers_(name_numbers), unit_words_(unit_words) {}

  void record(ReadRecord& record) {
    record_ = &record;
    // (Problems on a sheet are told apart in one place, by what each part of the sheet does.)
    sheet_ = read_sheet(t_, known_, name_numbers_, unit_words_, record);
    find();
    resolve_pronouns();
    // Values of one circuit and a question about another ("his notebook ... my circuit", "Run 1:
    // ... Run 2: what is ...?") are not one question: the words that say so are read only where
    // every one of a kind says the same owner, and withheld where they do not.
    for (const Found& f : found_) {
      // (A person named is read with the title before the name: "Miss Okafor".)
      const size_t first = f.owner.starts_with("person ") ? told_from(f.first) : f.first;
      if (!f.circuit) {
        for (size_t k = f.first; k < f.end; ++k) record.read(t_[k], ReadRole::TableWord, f.why);
      } else if (f.owner.empty() && label_noun_of(f.kind, LabelNoun::PROBLEM)) {
        // ("this question": the problem in hand, whichever labels the sheet holds.)
        if (sheet_.numbers_kind(f.kind))
          for (size_t k = f.first; k < f.end; ++k) record.read(t_[k], ReadRole::Label, "the label named again");
      } else if (const std::optional<std::string> two = two_circuits(f.kind)) {
        for (size_t k = first; k < f.end; ++k) record.withhold(t_[k], "one of two circuits", *two);
      } else if (!f.kind.empty() && !f.owner.empty() && asks_again_of(f)) {
        for (size_t k = f.first; k < f.end; ++k)
          record.withhold(t_[k], "one of two circuits", "'" + f.told + "' is asked of again, whose values are not given");
      } else if (f.against) {
        record.withhold(t_[f.first], "a circuit set against another",
                        "'" + t_[f.first].text + "' sets a circuit against another, whose values are not given");
      } else if (f.kind.empty()) {
        for (size_t k = first; k < f.end; ++k) record.read(t_[k], ReadRole::Owner, "whose the circuit is, of the one it speaks of");
      } else if (f.owner.empty() && named_label(f.kind)) {
        for (size_t k = f.first; k < f.end; ++k) record.read(t_[k], ReadRole::Label, "the label named again");
      }
      // (A label of the one circuit is read where labels are.)
    }
  }

 private:
  struct Found {
    size_t first, end;
    std::string kind;  // "" for a person or the worked example; else the kind a label labels
    std::string owner;  // "" for a label named again ("this trial"), which is the one named
    bool circuit;  // it says whose or which a circuit or its values are
    std::string_view why = {};
    std::string told = {};  // as the user is told it ("my teacher's", "Run 2")
    bool against = false;   // it sets its circuit against another ("mine"): never read
    uint8_t pointed = 0;  // of a person: the pronouns that may point back (POINTED_HE ...)
    DayNamed day = {};    // of a date: the day it names
  };

  TokenSpan t_;
  size_t n_;
  const std::function<bool(size_t)>& known_;  // the reader knows the word: no name of a person
  const WordSet& name_numbers_;                 // the numbers of the capabilities' names
  const WordSet& unit_words_;                   // the units the inputs' meanings give numbers in ("bits")
  const ReadRecord* record_ = nullptr;          // which words name a quantity
  std::vector<Found> found_;
  SheetLabels sheet_;

  bool word(size_t k) const { return k < n_ && t_[k].cls == TokenClass::Word; }

  // The words as written, a determiner that opens them in small letters ("the students").
  std::string written(size_t first, size_t end) const {
    if (end <= first) return "";
    std::string out = written_text(t_, first, end - 1);
    if (word(first) && determines(first) && !out.empty() && out[0] >= 'A' && out[0] <= 'Z') out[0] = static_cast<char>(out[0] - 'A' + 'a');
    return out;
  }

  // "two circuits: my teacher's and mine", where the ones of a kind say two owners; none where
  // they say one.
  std::optional<std::string> two_circuits(const std::string& kind) const {
    auto of_kind = [&](const Found& f) { return f.circuit && f.kind == kind && !f.owner.empty(); };
    // (Each against each: "Monday" is one day with "Monday 3 March" and with "Monday 10 March", which
    // are two.)
    for (auto a = found_.begin(); a != found_.end(); ++a)
      if (of_kind(*a))
        for (auto b = a + 1; b != found_.end(); ++b)
          if (of_kind(*b) && !same_label(*a, *b)) return "two circuits: " + a->told + " and " + b->told;
    return std::nullopt;
  }

  // Two owners or labels say one: a date names the day the other names, whatever way each is
  // written ("Monday 3 March" and "Monday"); anything else says it in the same words.
  static bool same_label(const Found& a, const Found& b) {
    return !a.day.empty() && !b.day.empty() ? names_one_day(a.day, b.day) : a.owner == b.owner;
  }

  // The word at k stands in the words that close a message ("Sincerely yours,", "Regards, yours,"):
  // from its line's start to the comma or "!" right after it.
  bool in_closing(size_t k) const {
    size_t first = k;
    while (first > 0 && !t_[first].line_start) --first;
    if (!(k + 1 < n_ && (t_[k + 1].text == "," || t_[k + 1].text == "!"))) return false;
    return closes_message(t_, first, k + 2);
  }

  // A label of the kind is named ("Trial 4"), which another names again ("this trial").
  bool named_label(const std::string& kind) const {
    return std::any_of(found_.begin(), found_.end(), [&](const Found& f) { return f.kind == kind && !f.owner.empty(); });
  }

  // A label in a sentence that asks again ("And for board B?", "What about run 2?", "What is the
  // pulse width? And what would it be for board B?", "... What is it for board B?", "What is the
  // pulse width, and for board B?") asks of another circuit than the one whose values are given,
  // wherever it stands in the sentence, unless that one is so labelled; and so does one built after
  // the values before it is asked of ("... C = 100 nF⏎10:15 set up board B⏎10:20 what frequency
  // should board B give?").
  bool asks_again_of(const Found& f) const {
    const size_t first = sentence_of(t_, f.first).first;
    // ("Also for board B, please.", "I also need board B.": a request asks too.)
    auto also = [&](size_t j) { return word(j) && t_[j].lower == "also"; };
    bool also_before = false;
    for (size_t j = first; j < f.first; ++j) also_before = also_before || also(j);
    if (!in_asked_sentence(f.first) && !also_before) return false;
    // (Before every number a label is the values', whatever opens it: "Also on board B: 555
    // monostable: R = ...", "And also on run 2: ...".)
    if (std::none_of(t_.begin(), t_.begin() + static_cast<long>(f.first),
                     [](const QuestionToken& w) { return w.cls == TokenClass::Number || w.cls == TokenClass::List; }))
      return false;
    const size_t values = first_value();
    auto same = [&](const Found& g) { return &g != &f && g.kind == f.kind && same_label(g, f); };
    // (The label of the values: it stands in their sentence, or before them.)
    auto labels_values = [&](const Found& g) {
      const auto [from, last] = sentence_of(t_, g.first);
      return g.first < values || states_a_value(from, last + 1);
    };
    // (One built, set up or wired after the values is another circuit: "I also built board B"; "That
    // was run 2" names the one whose values are given.)
    auto built_after_the_values = [&](const Found& g) {
      if (!same(g) || g.first < values || g.first >= first || labels_values(g)) return false;
      for (size_t j = sentence_of(t_, g.first).first; j < g.first; ++j)
        if (owning_verb_at(j)) return true;
      return false;
    };
    const bool again = asked_after(values, first) || std::any_of(found_.begin(), found_.end(), built_after_the_values) ||
                       follows_on(first, f.first);
    return again && std::none_of(found_.begin(), found_.end(), [&](const Found& g) { return same(g) && labels_values(g); });
  }

  // The words [first, end) before a label follow on from what was asked: "also" among them, or a
  // clause that opens on "and" or "what about" ("And for board B?", "..., and for question 3?").
  bool follows_on(size_t first, size_t end) const {
    for (size_t j = first; j < end; ++j) {
      if (word(j) && t_[j].lower == "also") return true;
      if ((j == first || t_[j - 1].text == "," || t_[j - 1].text == ";" || t_[j - 1].text == "(") && word(j) &&
          (t_[j].lower == "and" || ((t_[j].lower == "what" || t_[j].lower == "how") && word(j + 1) && t_[j + 1].lower == "about")))
        return true;
    }
    return false;
  }

  // The first value the question states, or its end.
  size_t first_value() const {
    for (size_t j = 0; j < n_; ++j)
      if (states_a_value(j, j + 1)) return j;
    return n_;
  }

  // A question was asked in [values, first), after the first value stated ("... C = 10 µF. What is
  // the pulse width?", "A 555 monostable with ...: what is the pulse width?"), where "How are you?"
  // before the values asks nothing of them.
  bool asked_after(size_t values, size_t first) const {
    for (size_t j = values; j < first; ++j)
      if (t_[j].text == "?") return true;
    return false;
  }

  // "his", "her" and "their" point back to the one other person named ("My teacher built ... his
  // monostable", "My teacher's 555 monostable has ... his circuit"), where they may ("My sister
  // built ... his circuit" speaks of another, and so does "her" of what John built, whom the reader
  // knows by no pronoun, and "their" where the students stand beside it: "What do the students get
  // on their circuit?"); where none or several are named they stay owners of their own.
  void resolve_pronouns() {
    const Found* person = nullptr;
    for (const Found& f : found_) {
      if (!f.owner.starts_with("person ")) continue;
      if (person && person->owner != f.owner) return;
      person = &f;
    }
    if (!person) return;
    const std::string owner = person->owner;
    for (Found& f : found_)
      if (f.circuit && (f.owner == "he" || f.owner == "she" || f.owner == "they") &&
          (person->pointed & pointed_by(f.owner)) && !another_person_beside(f, *person))
        f.owner = owner;
  }

  // Another person than `person` stands in the sentence of the pronoun `f`, one it could mean: one
  // said by what they are ("the student", "his professor"), a name the reader knows as nothing else
  // ("Priya"), or a pronoun that cannot stand for the same one ("she" beside "his"); for "his" and
  // "her", a single one ("the students", "everyone" are many). Not the person named again in an
  // aside ("My teacher, a professor, built"), nor what the asker says they are ("I'm a student", "As
  // a student, I ..."), nor a word the reader knows as no person: a day, a month as a date, an
  // input's symbol ("Ta = 40 degC").
  // (So does one in the sentence that names the person: "Mrs Brennan built ... for the professor.")
  bool another_person_beside(const Found& f, const Found& person) const {
    return another_person_in(sentence_of(t_, f.first), f, person) ||
           another_person_in(sentence_of(t_, person.first), f, person);
  }
  bool another_person_in(std::pair<size_t, size_t> sentence, const Found& f, const Found& person) const {
    // Those said together or by none of their names: "everyone", "the class", "you guys".
    static constexpr std::string_view OTHERS[] = {"anybody", "anyone", "class",  "everybody", "everyone", "folks",
                                                  "group",   "guys",   "nobody", "others",    "people",   "team"};
    const bool one = f.owner == "he" || f.owner == "she";
    const size_t aside = person.end < n_ && t_[person.end].text == "," ? aside_end(person.end) : person.end;
    const bool named_again = aside > person.end && (names_again(person.end + 1, aside - 1) & pointed_by(f.owner)) &&
                             !(word(aside) && (t_[aside].lower == "and" || t_[aside].lower == "or"));
    for (size_t j = sentence.first; j <= sentence.second; ++j) {
      if (!word(j) || j == f.first || (j >= told_from(person.first) && j < person.end) || (named_again && j > person.end && j < aside) ||
          no_person(j))
        continue;
      const std::string_view lower = t_[j].lower;
      bool many = false;
      if (const size_t part = people_word_end(lower, many); part > 0) {
        if ("person " + normalize_word(lower.substr(0, part)) != person.owner && !said_of_the_asker(j) && !(one && many))
          return true;
        continue;
      }
      if (listed(OTHERS, lower)) {
        if (!one) return true;
        continue;
      }
      if (is_name_of_a_person(t_[j]) && !known_(j)) return true;
      if (has_role(lower, OWNS)) {
        const std::string_view other = owner_word(lower).owner;
        if ((other == "he" || other == "she" || other == "they") && other != f.owner) return true;
      }
    }
    return false;
  }

  // The pronouns that may point back at the one the aside [first, end) names again by what they are
  // ("a professor", "who is an electrical engineer", "my mum"), as POINTED_HE ... do; none where it
  // says more ("who helped an engineer").
  uint8_t names_again(size_t first, size_t end) const {
    size_t j = first;
    if (j + 1 < end && t_[j].lower == "who" && (t_[j + 1].lower == "is" || t_[j + 1].lower == "was")) j += 2;
    else if (j < end && t_[j].lower == "who's") ++j;
    if (j < end && determines(j)) ++j;
    bool many = false;
    if (j >= end || people_word_end(t_[end - 1].lower, many) == 0 || many ||
        !(j + 1 == end || (j + 2 == end && !people_word_end(t_[j].lower, many) && !is_name_of_a_person(t_[j]))))
      return 0;
    return pointed_by(person_entry(without_possessive(t_[end - 1].lower))->pronoun) | POINTED_THEY;
  }

  // The word at j is one the reader knows as no person: a day ("Monday"), a month where it dates
  // ("in March", "3 March"; not one after a day that does something: "On Friday June built"), an
  // input's symbol where no determiner makes it someone ("Ta", not "the TA"), or any word a value is
  // stated of ("TA = 40 degC"; not "student 2").
  bool no_person(size_t j) const {
    const std::string_view lower = t_[j].lower;
    if (is_day_word(lower)) return true;
    if (const size_t date = day_date_end(t_, j); date > j && day_named(t_, j, j + 1).month &&
        ((j > 0 && word(j - 1) && listed(DATING, t_[j - 1].lower)) || date > j + 1 ||
         (j > 0 && day_date_end(t_, j - 1) > j && !does_something(j))))
      return true;
    if (record_ && record_->names_a_quantity(t_[j]) && !(j > 0 && word(j - 1) && determines(j - 1))) return true;
    return j + 1 < n_ && t_[j + 1].text == "=";
  }

  // The word at j is the subject of a verb after it: one that builds, has or uses ("June built",
  // "April has", "June is wiring"), needs or gives ("June needs", "June sent").
  bool does_something(size_t j) const {
    if (owns_after(j)) return true;
    if (!word(j + 1) || t_[j + 1].line_start) return false;
    const std::string_view v = t_[j + 1].lower;
    return listed(NEEDING_VERBS, v) || listed(GIVING_VERBS, v);
  }

  // The word at j says what the asker is: "I'm a student", "we are students", "As a student, I
  // ...", "As a student, what should I see ...?".
  bool said_of_the_asker(size_t j) const {
    const size_t role = j;
    bool many = false;
    if (j > 0 && word(j - 1) && (t_[j - 1].lower == "a" || t_[j - 1].lower == "an")) --j;
    if (j == 0 || !word(j - 1)) return false;
    const std::string& w = t_[j - 1].lower;
    if (w == "as") {
      if (!opens_clause_at(t_, j - 1) || !(role + 2 < n_ && t_[role + 1].text == ",")) return false;
      // "As a student, I ...", not "As a student, my tutor ...", which is said of the tutor.
      auto the_asker = [&](size_t k) {
        return owner_word(t_[k].lower).owner == "asker" && !(word(k + 1) && people_word_end(t_[k + 1].lower, many) > 0);
      };
      // (After the comma "which" asks where the sentence does: "As a student, which pulse width ...?")
      const bool asks = asks_at(t_, role + 2) || (word(role + 2) && t_[role + 2].lower == "which" &&
                                                  t_[sentence_of(t_, role + 2).second].text == "?");
      if (!asks) return word(role + 2) && the_asker(role + 2);
      // "As a student, what should I see ...?", "As a student, what does her circuit give?": the
      // question is the asker's, unless it is asked of another ("what should my tutor see").
      static constexpr std::string_view WHOSE[] = {"her", "his", "its", "our", "their", "your"};
      for (size_t k = role + 3, last = sentence_of(t_, role + 2).second; k <= last; ++k) {
        if (!word(k)) continue;
        const std::string_view lower = t_[k].lower;
        if (people_word_end(lower, many) > 0 || (is_name_of_a_person(t_[k]) && !known_(k))) return false;
        if (!has_role(lower, OWNS)) continue;
        if (owner_word(lower).owner == "asker") return the_asker(k);
        if (!listed(WHOSE, lower)) return false;
      }
      return true;
    }
    return w == "am" || w == "i'm" || w == "we're" || (w == "are" && j > 1 && word(j - 2) && t_[j - 2].lower == "we");
  }

  // A word of PEOPLE, whatever its use, as it stands, many ("students") or possessive ("tutor's"):
  // the length of the word it names them by, or 0.
  static size_t people_word_end(std::string_view lower, bool& many) {
    lower = without_possessive(lower);
    many = false;
    if (person_entry(lower)) return lower.size();
    many = lower.ends_with('s') && person_entry(lower.substr(0, lower.size() - 1));
    return many ? lower.size() : 0;
  }

  void find() {
    for (size_t k = 0; k < n_; ++k) {
      // A line the mail program writes is read as such ("Sent from my iPhone").
      if (const size_t end = mail_program_line_end(t_, k); end > k) {
        k = end - 1;
        continue;
      }
      // (A sheet's labels of problems, sets, figures and parts are read by the sheet.)
      if (const size_t end = sheet_.label_end(k); end > k) {
        k = end - 1;
        continue;
      }
      if (t_[k].cls == TokenClass::Punctuation) continue;
      // ("Worked example 4.2" labels a problem as "example 4.2" does.)
      if (word(k) && t_[k].lower == "worked" && !problem_label_at(t_, k + 1).kind.empty()) {
        found_.push_back({k, k + 1, "", "example", false, FURNITURE});
        continue;
      }
      if (const ClosedPhrase* phrase = word(k) ? closed_phrase_at(t_, k, true) : nullptr) {
        // A phrase of courtesy reads its own "you" ("thank you for your time"); "the worked example"
        // owns its values, where "Worked example:" heads a question.
        if (phrase->owns)
          found_.push_back({k, k + phrase_size(*phrase), "", "example", k > 0 && word(k - 1) && t_[k - 1].lower == "the",
                            FURNITURE, "the worked example's"});
        k += phrase_size(*phrase) - 1;
        continue;
      }
      const LabelNoun* noun = word(k) ? label_noun(t_[k].lower) : nullptr;
      if (const size_t end = label_at(k, noun); end > k) {
        k = end - 1;
        continue;
      }
      if (!word(k)) continue;
      if (const ClosedWord* w = closed_entry(t_[k].lower); w && (w->roles & OWNS)) {
        const OwnerWord& o = owner_word(t_[k].lower);
        // "mine", "yours": one circuit set against another, whose values the question may not give;
        // but "Sincerely yours," closes a message.
        if (listed(SET_AGAINST, t_[k].lower)) {
          found_.push_back({k, k + 1, "", std::string(o.owner), !in_closing(k), w->why, std::string(o.told), true});
          continue;
        }
        // "with your scope": the instrument is read with its possessive.
        const bool using_it = w->why == POSSESSIVE && k > 1 && word(k - 1) && listed(USING, t_[k - 1].lower) &&
                              !opens_clause_at(t_, k - 1);
        // ("on your oscilloscope" may say where the circuit is, and whose.)
        const bool runs_it = using_it && runs_an_owned_circuit(k - 1);
        if (const size_t end = using_it ? instrument_end(k + 1, runs_it) : k + 1; end > k + 1) {
          if (runs_it || used_to_measure_or_drive(k - 1))
            found_.push_back({k, end, "", std::string(o.owner), false, INSTRUMENT});
          else found_.push_back({k, end, "", std::string(o.owner), owns(k, true), w->why, std::string(o.told)});
          k = end - 1;
          continue;
        }
        found_.push_back({k, k + 1, "", std::string(o.owner), owns(k, w->why == POSSESSIVE), w->why, std::string(o.told)});
        continue;
      }
      // (A lab or a team of someone's is theirs: "our lab built" is ours.)
      const bool possessed = k > 0 && word(k - 1) && has_role(t_[k - 1].lower, OWNS);
      // (One owns a circuit by their possessive too: "My teacher's 555 monostable has ...", "the
      // students' circuit".)
      bool many = false;
      const std::string_view lower = t_[k].lower;
      const std::string_view one = without_possessive(lower);
      const Person* person = person_of(one, many);
      const size_t owning = one.size() < lower.size()                                        ? k + 1
                            : many && k + 1 < n_ && t_[k + 1].text == "'" && !t_[k + 1].spaced ? k + 2
                                                                                               : k;
      // ("... it runs on my dad's bench supply": another's source that runs the circuit owns nothing.)
      const size_t told = k > 0 && word(k - 1) && determines(k - 1) ? k - 1 : k;
      if (const size_t end = person && owning > k && told > 1 && runs_an_owned_circuit(told - 1)
                                 ? instrument_end(owning, true)
                                 : owning;
          end > owning) {
        found_.push_back({k, end, "", "person " + normalize_word(one), false, INSTRUMENT});
        k = end - 1;
        continue;
      }
      if ((person || (!possessed && noun && (noun->uses & LabelNoun::TOGETHER))) &&
          (owns_after(k) || made_by(k) || (person && owning > k && possessed_circuit(owning)))) {
        const uint8_t pointed = !person || many ? POINTED_THEY : pointed_by(person->pronoun) | POINTED_THEY;
        const size_t end = std::max(owning, k + 1);
        found_.push_back({k, end, "", "person " + normalize_word(one), true, {},
                          owning > k ? written(told, end) : possessive(written(told, end)), false, pointed});
        k = end - 1;
        continue;
      }
      // "Priya built ...", "Dr. Lee measured ...": a person named, who owns what they build.
      if (const size_t end = named_person_end(k); end > k) {
        std::string name;
        for (size_t j = k; j < end; ++j) name += t_[j].lower;
        const size_t told = told_from(k);
        // (A title says which pronoun points back: "Mr. Patel", "Ms Shah".)
        const uint8_t pointed = POINTED_THEY | (told < k ? titled_pronouns(t_[told].lower) : 0);
        found_.push_back({k, end, "", "person " + name, true, {}, possessive(written(told, end)), false, pointed});
        k = end - 1;
      }
    }
  }

  // A title stands right before k, without its dot ("Mr Okafor", "Dr Lee").
  bool titled(size_t k) const {
    return k > 0 && word(k - 1) && !t_[k].line_start && listed(TITLES, t_[k - 1].lower);
  }
  // Where the one named at k is told from: the title before the name, with its dot or without
  // ("Dr. Lee", "Mrs Brennan"), or k.
  size_t told_from(size_t k) const {
    if (k > 1 && t_[k - 1].text == "." && closed_entry(t_[k - 2].lower)) return k - 2;
    return titled(k) ? k - 1 : k;
  }

  // What a person's possessive at k stands before is a circuit: a part's number or a word the
  // reader knows that is no word of the table ("my teacher's 555 monostable", "the students'
  // amplifier"), or "circuit"; not what is no circuit ("my teacher's notes", "his homework"), an
  // instrument or another person.
  bool possessed_circuit(size_t k) const {
    // (Only where its sentence states the values: "And for my teacher's circuit?" asks of another.)
    if (const auto [first, last] = sentence_of(t_, std::min(k, n_ - 1)); !states_a_value(first, last + 1)) return false;
    if (k < n_ && t_[k].cls == TokenClass::Number) return true;
    if (!word(k) || listed(OWNED_NO_CIRCUIT, t_[k].lower) || names_people_by_part(t_[k].lower) ||
        instrument_end(k) > k || in_instruction(k))
      return false;
    return t_[k].lower == "circuit" || (known_(k) && !is_value_neutral_word(t_[k].lower));
  }

  static std::string possessive(std::string name) { return name + (name.ends_with('s') ? "'" : "'s"); }

  // A word before a noun that says which one or whose ("the", "a", "my").
  bool determines(size_t k) const {
    static constexpr std::string_view DETERMINERS[] = {"a", "an", "the", "this", "that"};
    return listed(DETERMINERS, t_[k].lower) || has_role(t_[k].lower, OWNS);
  }

  // A label of a circuit among others at k: "Run 2", "bench #7", "Board A", "Rev. B"
  // (circuit_label_end); a date heading what follows ("Yesterday:", "On Monday:", "Tuesday 3
  // March:", "12/03/2026:"); a kind of label after a word that tells it from others, heading its
  // line or after a day word ("Morning run:", "the evening run"); or one named again ("this
  // trial"). Found with its end, or k where none stands there. (`noun`: the word's, as a label
  // noun; those who work together, "the lab built", own what they build.)
  size_t label_at(size_t k, const LabelNoun* noun) {
    // (A day the asked sentence names is the day asked about: "What is the pulse width on Tuesday?")
    // (So is a day an edit line names: "EDIT: Tuesday".)
    if (const size_t date = day_date_end(t_, k),
        end = date > k ? std::max(day_heading_end(t_, k), in_asked_sentence(k) || in_edit_line(k) ? date : k) : k;
        end > k) {
      std::string day;
      for (size_t j = k; j < end; ++j)
        if (t_[j].cls != TokenClass::Punctuation) day += (day.empty() ? "" : " ") + t_[j].lower;
      found_.push_back({k, end, "day", day, true, {}, written(k, end)});
      found_.back().day = day_named(t_, k, end);
      return end;
    }
    if (!word(k)) return k;
    const std::string_view kind = noun ? noun->circuit : std::string_view();
    if (kind.empty()) return k;
    if (const size_t end = circuit_label_end(t_, k); end > k) {
      std::string id;  // its number or letter ("2" of "Run 2", "2 of 3" of "Run 2 of 3")
      for (size_t j = k + 1; j < end; ++j)
        if (t_[j].cls != TokenClass::Punctuation) id += (id.empty() ? "" : " ") + t_[j].lower;
      found_.push_back({k, end, std::string(kind), id, true, {}, written(k, end)});
      return end;
    }
    if (k == 0 || !word(k - 1)) return k;
    const QuestionToken& before = t_[k - 1];
    // (Those who work together own what they build: "the lab built".)
    if (listed(POINTING, before.lower) && !((noun->uses & LabelNoun::TOGETHER) && owns_after(k))) {
      found_.push_back({k, k + 1, std::string(kind), "", true, {}, written(k - 1, k + 1)});
      return k + 1;
    }
    // (Not of a circuit's own name: "an astable circuit", "the timing design".)
    if (kind == "circuit" || kind == "design" || kind == "build") return k;
    const bool heading = (k - 1 == 0 || before.line_start) &&
                         (k + 1 == n_ || t_[k + 1].line_start || t_[k + 1].text == ":" || is_dash_apart(t_, k + 1));
    if (!(heading || is_day_word(before.lower)) || is_stop_word(before.lower) ||
        (is_value_neutral_word(before.lower) && !is_day_word(before.lower)))
      return k;
    found_.push_back({k - 1, k + 1, std::string(kind), before.lower, true, {}, written(k - 1, k + 1)});
    return k + 1;
  }

  // The word at k stands on a line that opens on what the writer changed ("EDIT: ...").
  bool in_edit_line(size_t k) const {
    size_t first = k;
    while (first > 0 && !t_[first].line_start) --first;
    return edit_line_opening(t_, first) > 0;
  }

  // The word at k stands in a sentence that asks: one that opens with an asking word or ends with
  // "?".
  bool in_asked_sentence(size_t k) const {
    const auto [first, last] = sentence_of(t_, k);
    return asks_at(t_, first) || t_[last].text == "?";
  }

  // A possessive owns what it stands before, unless that is no circuit or a person, who is an
  // owner of their own ("my teacher built ..."). A pronoun owns where it builds, has, uses or
  // measures ("I built", "they have used"), or is given the circuit ("gave us"); one that asks or
  // answers owns nothing ("What do you get?", "What would you measure?", "I want to know").
  bool owns(size_t k, bool possessive) const {
    if (possessive)
      return !(word(k + 1) && (listed(OWNED_NO_CIRCUIT, t_[k + 1].lower) || names_people_by_part(t_[k + 1].lower))) &&
             !in_instruction(k);
    // "Let's say you build this", "if you use": one supposed owns nothing.
    static constexpr std::string_view SUPPOSING[] = {"assume", "assuming", "if", "imagine", "pretend", "say",
                                                     "suppose", "supposing", "when"};
    // ("If you built a 555 monostable with R = 10 kΩ, ..." owns what it states.)
    if (k > 0 && word(k - 1) && listed(SUPPOSING, t_[k - 1].lower)) return clause_states_a_value(k);
    if (k > 0 && word(k - 1) && listed(ASKING_AUXILIARIES, t_[k - 1].lower) && asks_for_the_answer(k)) return false;
    if (k > 0 && word(k - 1) && listed(GIVING_VERBS, t_[k - 1].lower)) return true;
    return made_by(k) || owns_after(k);
  }

  // An instrument from k, its kind or make before it ("scope", "bench supply", "Fluke DMM"), or with
  // `any_source` a supply, a battery or a generator of any kind: its end, or k.
  size_t instrument_end(size_t k, bool any_source = false) const {
    for (size_t j = k; j < k + 3 && word(j) && (j == k || !t_[j].line_start); ++j) {
      if (listed(INSTRUMENTS, t_[j].lower)) return j + 1;
      if (listed(BENCH_SOURCES, t_[j].lower) &&
          (any_source || (j > k && (t_[j - 1].lower == "bench" || t_[j - 1].lower == "lab"))))
        return j + 1;
      if (!listed(INSTRUMENT_KINDS, t_[j].lower) && !written_as_a_name(t_[j]) && !in_capitals(t_[j].text)) return k;
    }
    return k;
  }

  // The instrument after the word at `by` ("on", "with") is used to measure or drive: one works with
  // it ("with your scope", "using my DMM"), or measures, sees or drives on, from or by it ("see on
  // my Rigol scope", "measured R = 10 kΩ on his multimeter", "powered it from our bench supply"), or
  // it stands in a sentence that asks and states no value ("What is the pulse width on your
  // scope?"). A circuit said to be on, from or used by it is its owner's: "The 555 monostable on
  // your oscilloscope has R = 10 kΩ", "The 555 astable used by your multimeter has ...", "Look at the
  // 555 monostable on your oscilloscope. It has ...".
  bool used_to_measure_or_drive(size_t by) const {
    if (!listed(PLACING, t_[by].lower)) return true;
    const auto [first, last] = sentence_of(t_, by);
    if (in_asked_sentence(by) && !states_a_value(first, last + 1)) return true;
    // (Back over what was measured, "R = 10 kΩ" or "it", not over a noun of its own: "saw a 555
    // monostable on your scope" may say where the monostable is.)
    for (size_t j = by; j-- > first && j + 12 > by;) {
      if (word(j) && listed(MEASURING_OR_DRIVING, t_[j].lower)) return true;
      if (word(j) && determines(j)) return false;
    }
    return false;
  }

  // The source after the word at `by` runs a circuit that someone owns already, which stays theirs:
  // it, or the clause, runs on, is on or is powered by it ("My friend built ..., and it runs on my
  // bench supply", "... It is on my battery.", "..., running from our lab PSU").
  bool runs_an_owned_circuit(size_t by) const {
    static constexpr std::string_view RUNNING[] = {"are", "be", "been", "being", "driven", "fed", "is", "powered", "ran",
                                                   "run", "running", "runs", "supplied", "was", "were"};
    static constexpr std::string_view IT[] = {"and", "it", "that", "this", "which"};
    if (!listed(PLACING, t_[by].lower)) return false;
    // (Back over the verb and its auxiliaries to what runs: "it", "which", or the clause itself.)
    size_t j = by;
    bool runs = false;
    for (; j > 0 && word(j - 1); --j)
      if (listed(RUNNING, t_[j - 1].lower)) runs = true;
      else if (!listed(BETWEEN_OWNER_AND_VERB, t_[j - 1].lower)) break;
    if (j > 0 && word(j - 1) && (t_[j - 1].lower == "it's" || t_[j - 1].lower == "that's")) runs = true;
    else if (!(j == 0 || t_[j - 1].text == "," || opens_clause_at(t_, j) || (word(j - 1) && listed(IT, t_[j - 1].lower))))
      return false;
    return runs && std::any_of(found_.begin(), found_.end(), [](const Found& f) { return f.circuit && f.kind.empty() && !f.against; });
  }

  // [first, end) states a value: a list, or a number after "=" or with its unit ("R = 10k", "10
  // kΩ"), not a number of a name ("a 555 astable").
  bool states_a_value(size_t first, size_t end) const {
    for (size_t j = first; j < end; ++j)
      if (t_[j].cls == TokenClass::List ||
          (t_[j].cls == TokenClass::Number && ((j > 0 && t_[j - 1].text == "=") || scan_unit_text(t_, j))))
        return true;
    return false;
  }

  // The clause of the word at k, up to its sentence's end or a comma that closes it, holds a number.
  // An aside set off by commas closes nothing ("Suppose you built, for the lab, a 555 astable with
  // ..."), nor a comma within the circuit's name, after its article and before a word of the name
  // ("Suppose you built a heat-sink thermal path: junction, case and sink temperatures with ...");
  // but the clause ends where another, or a question, opens ("If you remember, last week, I built",
  // "If you have the datasheet, could you ...").
  bool clause_states_a_value(size_t k) const {
    bool named = false;     // an article opened the circuit's name
    bool no_circuit = false;  // ... or what it has is none ("If you have time, ...")
    for (size_t j = k; j < n_ && (j == k || !t_[j].line_start) && !ends_sentence_at(t_, j); ++j) {
      if (t_[j].cls == TokenClass::Number || t_[j].cls == TokenClass::List) return true;
      if (word(j) && (t_[j].lower == "a" || t_[j].lower == "an" || t_[j].lower == "the")) named = true;
      no_circuit = no_circuit || (word(j) && listed(OWNED_NO_CIRCUIT, t_[j].lower));
      if (t_[j].text != ",") continue;
      if (no_circuit) return false;
      const size_t aside = aside_end(j);
      const size_t next = aside > j ? aside : j + 1;
      if (!word(next) || asks_at(t_, next) || has_role(t_[next].lower, OWNS) || names_people_by_part(t_[next].lower) ||
          is_name_of_a_person(t_[next]))
        return false;
      if (aside > j) j = aside - 1;
      else if (!named || is_stop_word(t_[next].lower)) return false;
    }
    return false;
  }

  // The comma at c opens an aside set off by commas, of a few words and no value, on one line ("you
  // built, for the lab, a ...", "my teacher, who is an engineer, built"): its end after the closing
  // comma, or c.
  size_t aside_end(size_t c) const {
    // (A date's number is no value: "my teacher, in 2019, built".)
    for (size_t j = c + 1; j < n_ && j <= c + 7 && !t_[j].line_start; ++j) {
      if (t_[j].text == ",") return j > c + 1 ? j + 1 : c;
      if (!word(j) && t_[j].cls != TokenClass::Number) return c;
    }
    return c;
  }

  // The word at k stands in a sentence that asks for the answer and states nothing: it opens with
  // an asking word, holds no number and ends with "?" ("What pulse width would you measure?").
  bool asks_for_the_answer(size_t k) const {
    const auto [first, last] = sentence_of(t_, k);
    return asks_at(t_, first) && t_[last].text == "?" &&
           std::none_of(t_.begin() + static_cast<long>(first), t_.begin() + static_cast<long>(last + 1),
                        [](const QuestionToken& w) { return w.cls == TokenClass::Number || w.cls == TokenClass::List; });
  }
  // The word at k stands in an instruction to the one who answers, a sentence that opens on what
  // they are to do and states no value ("Sketch the circuit in your notebook."): what it says is
  // theirs is where they write, no circuit.
  bool in_instruction(size_t k) const {
    static constexpr std::string_view INSTRUCTIONS[] = {"describe", "draw", "explain", "justify", "label", "list",
                                                        "plot", "record", "show", "sketch", "state", "tabulate",
                                                        "write"};
    size_t first = k;
    while (first > 0 && !t_[first].line_start && !ends_sentence_at(t_, first - 1)) --first;
    if (word(first) && t_[first].lower == "please") ++first;
    if (!word(first) || !listed(INSTRUCTIONS, t_[first].lower)) return false;
    for (size_t j = first; j < n_ && (j == first || !t_[j].line_start) && !ends_sentence_at(t_, j); ++j)
      if (t_[j].cls == TokenClass::Number || t_[j].cls == TokenClass::List) return false;
    return true;
  }

  // The one at k is the one a circuit was made by or for: "built by him", "designed for us",
  // "hooked up by my teacher".
  bool made_by(size_t k) const {
    size_t j = k;
    if (j > 0 && word(j - 1) && determines(j - 1) && !has_role(t_[k].lower, OWNS)) --j;
    if (j < 2 || !word(j - 1) || (t_[j - 1].lower != "by" && t_[j - 1].lower != "for")) return false;
    size_t verb = j - 2;
    // ("hooked up, last week, by my teacher")
    if (t_[verb].text == ",")
      for (size_t o = verb; o-- > 0 && o + 8 > verb && !t_[o + 1].line_start;)
        if (t_[o].text == ",") {
          if (aside_end(o) == verb + 1 && o > 0) verb = o - 1;
          break;
        }
    if (verb > 0 && word(verb) && t_[verb].lower == "up") --verb;
    return owning_verb_at(verb) || (word(verb) && listed(NEEDING_VERBS, t_[verb].lower));
  }

  // The word at k builds, has, uses or measures a circuit: a verb of the list, or "set up" (read as
  // "wired up" is; "set" alone sets a value).
  bool owning_verb_at(size_t k) const {
    return word(k) &&
           (listed(OWNING_VERBS, t_[k].lower) || (t_[k].lower == "set" && word(k + 1) && t_[k + 1].lower == "up"));
  }

  // The words after k say that it builds, has, uses or measures a circuit.
  bool owns_after(size_t k) const {
    // A contraction holds its auxiliary ("I've built", "we're using"); an aside may stand before the
    // verb ("My teacher, for the lab, built").
    const size_t from = k + 1 < n_ && t_[k + 1].text == "," ? aside_end(k + 1) - 1 : k;
    for (size_t j = from + 1; j < n_ && j < from + 5 && word(j) && !t_[j].line_start; ++j) {
      const std::string& w = t_[j].lower;
      // "My teacher and my tutor built": each of them owns it, but one with the asker ("My
      // teacher and I built") is of the asker's side.
      if (w == "and" || w == "or") {
        size_t p = j + 1;
        if (const ClosedWord* e = word(p) ? closed_entry(t_[p].lower) : nullptr; e && determines(p) && e->why != PRONOUN)
          ++p;  // "and my tutor"
        bool many = false;
        if (!word(p) || !(person_of(t_[p].lower, many) || is_name_of_a_person(t_[p]))) return false;
        j = p;
        continue;
      }
      if (owning_verb_at(j)) return true;
      if (listed(NEEDING_VERBS, w))
        return word(j + 1) && (t_[j + 1].lower == "a" || t_[j + 1].lower == "an") && !(word(j + 2) && listed(OWNED_NO_CIRCUIT, t_[j + 2].lower));
      if (listed(HAVING_VERBS, w)) {
        // "have to find", "have been asked": no having; "I have a question": nothing of a circuit.
        if (word(j + 1) && (t_[j + 1].lower == "to" || listed(BETWEEN_OWNER_AND_VERB, t_[j + 1].lower) ||
                            owning_verb_at(j + 1) || listed(HAVING_VERBS, t_[j + 1].lower)))
          continue;
        for (size_t o = j + 1; o < n_ && o < j + 5 && !t_[o].line_start; ++o)
          if (word(o) && listed(OWNED_NO_CIRCUIT, t_[o].lower)) return false;
        return true;
      }
      if (!listed(BETWEEN_OWNER_AND_VERB, w)) return false;
    }
    return false;
  }

  // The names of a person from k, where they open a clause or follow a title, and build, have, use
  // or measure; their end, or k. (A title before them is a word of the table, and its dot opens the
  // clause: "Dr. Lee measured"; without its dot it names the one after it all the same: "Mrs
  // Brennan built".)
  size_t named_person_end(size_t k) const {
    if (!opens_clause_at(t_, k) && !titled(k)) return k;
    size_t end = k;
    while (end < n_ && end < k + 3 && word(end) && (is_name_of_a_person(t_[end]) || initial_at(t_, end)) &&
           !known_(end) && !listed(TITLES, t_[end].lower))
      end += initial_at(t_, end) ? 2 : 1;
    return end > k && owns_after(end - 1) ? end : k;
  }

};

}  // namespace

void record_owners(TokenSpan t, const std::function<bool(size_t)>& known, const WordSet& name_numbers,
                   const WordSet& unit_words, ReadRecord& record) {
  Owners(t, known, name_numbers, unit_words).record(record);
}

void record_leading_context(TokenSpan t, ReadRecord& record) {
  const auto table = [&](size_t j, std::string_view why) { record.read(t[j], ReadRole::TableWord, why); };
  for (size_t k = 0; k < t.size(); ++k) {
    if (const size_t label = k == 0 ? part_label_at(t, k) : 0) {
      record.read(t, k, k + label, ReadRole::Label);
      k += label - 1;
    } else if (const ClosedPhrase* phrase = closed_phrase_at(t, k, true)) {
      read_as_table(*phrase, k, table);
      k += phrase_size(*phrase) - 1;
    } else if (const ClosedWord* w = t[k].cls == TokenClass::Word ? closed_word_at(t, k) : nullptr) {
      read_as_table(*w, k, table);
    } else if (is_part_number(t[k])) {
      record.read(t[k], ReadRole::Designator, "a part number");
    } else {
      record.read(t[k], ReadRole::Mark);
    }
  }
}

std::string unread_token_doubt(TokenSpan tokens, size_t k) {
  const auto [first, last] = sentence_of(tokens, k);
  return "'" + written_text(tokens, k, k) + "' in '" + written_text(tokens, first, last) + "' was not read";
}

}  // namespace veltra
