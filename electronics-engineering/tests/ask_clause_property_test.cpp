// A stated value is placed only when every token of its clause is accounted for. Checked over the
// generated set: every value of a question the reader solves rightly is asked again with one
// foreign token, phrase or sentence at each place where one can stand in or beside its clause
// (before the article of its name, before its name, between the name and the joiner, after the
// joiner, right after the value, in a stretch of its own after a separator, and in a sentence or
// clause that names the input without a number). In or beside the clause the value must then stay
// unplaced; in a stretch or sentence of its own the question must stay unsolved.
// The pools are the test's own and are never drawn through the reader's closed list of words that
// cannot change a value: a value-changing word wrongly put on that list is still drawn, and makes
// the property fail; a second check asserts that no value-changing word of the pools is on it.
// A second property asks the same of the whole question: an entry that changes some value, put
// anywhere in it (before the first value, between values, after a separator, in a sentence of its
// own, in the asked sentence, at the end, on a line of its own), leaves it unsolved.
// VELTRA_CLAUSE_SEEDS=N asks the generated sets of seeds 0 to N-1 with N draws at each place
// instead of seed 0 with one. Every offending variant is written to
// build/test-output/ask_clause_property.txt and ask_whole_question_property.txt.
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
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/ask.h"
#include "ask/clause.h"
#include "ask/readers.h"
#include "ask/words.h"
#include "ask_judge.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"
#include "question_places.h"
#include "value_changing_words.h"
#include "units/units.h"

namespace veltra {
namespace {

using namespace ask_judging;

// ---------------------------------------------------------------------------------------------
// The pools

// Words that could scale, bound, sign, count, qualify or correct a value.
constexpr std::string_view CHANGING_WORDS[] = {
    "reverse", "reversed", "inverse", "inverted", "halved", "half", "doubled", "double", "twice", "thrice",
    "triple", "tripled", "quadrupled", "max", "maximum", "min", "minimum", "each", "total", "combined", "series",
    "parallel", "nominal", "approx", "approximately", "about", "around", "roughly", "nearly", "almost",
    "over", "under", "above", "below", "beyond", "exceeding", "less", "more", "than", "least", "most",
    "plus", "times", "squared", "cubed", "sqrt", "square", "root", "log", "ln", "negative", "positive",
    "not", "no", "never", "without", "except", "instead", "previous", "previously", "initial", "initially",
    "final", "new", "old", "original", "tolerance", "tol", "error", "offset", "drift", "shifted", "scaled",
    "factor", "ratio", "fraction", "extra", "additional", "only", "just", "exactly", "precisely", "up",
    "down", "until", "between", "within", "range", "ranging", "varying", "variable",
    "adjustable", "changed", "increased", "decreased", "reduced", "raised", "lowered", "boosted",
    "trimmed", "corrected", "estimated", "measured", "expected", "typical", "typ", "worst", "best",
    "rated", "limit", "limited", "clipped", "saturated", "ideal", "actual", "real", "equivalent",
    "differential", "divided", "multiplied", "added", "subtracted", "removed", "other", "another",
    "next", "last", "former", "latter", "alternate", "optional", "default", "unknown", "unstated",
    "missing", "wrong", "incorrect", "shorted", "disconnected", "per-unit", "relative", "absolute",
    "minus", "or", "either", "neither", "nor", "but", "if-not", "unless", "except-for", "instead-of",
    "ignoring", "ignored", "excluding", "including", "rounded", "truncated", "scaled-down", "tenfold",
    "hundredfold", "decade", "octave", "doubling", "halving", "inverting", "reciprocal", "complement",
    "uncertainty", "increase", "decrease", "change", "variation", "deviation", "spread", "ripple", "delta",
    "negated", "opposite", "swapped", "mismatch",
};

// Phrases that change the value of the name, the noun or the number right after them.
constexpr std::string_view PHRASES_BEFORE[] = {
    "half of", "a third of", "a quarter of", "a tenth of", "twice the", "double the", "the drift of",
    "an increase in", "a drop of", "uncertainty in", "the error in", "the change in", "the tolerance of",
    "the square of", "the log of", "the inverse of", "the negative of", "the rise in", "the maximum of",
    "at most", "at least", "no more than", "less than", "more than", "up to", "one minus", "the spread of",
};

// Phrases that change the value of the name or the number right before them.
constexpr std::string_view PHRASES_AFTER[] = {
    "which we double", "of which half", "doubled for a lower frequency", "which is halved", "that we halve",
    "or less", "or more", "at most", "at least", "give or take", "before trimming", "in reverse",
    "reverse biased", "too high", "less a tenth", "minus a third", "times two", "divided by two",
    "as a maximum", "to be doubled", "in total",
};

// Words and phrases that change the value before them when they stand alone after a comma or a
// semicolon ("RB = 10 kΩ, doubled, C = 10 nF").
constexpr std::string_view STRETCHES[] = {
    "halved", "doubled", "tripled", "reversed", "inverted", "negated", "squared", "approximately", "roughly",
    "at most", "at least", "or less", "or more", "give or take", "maximum", "minimum", "max", "min", "nominal",
    "estimated", "not exactly", "which we double", "of which half", "doubled for a lower frequency",
    "before trimming", "in reverse", "to be halved", "times two", "less a third", "plus or minus a tenth",
    "worst case", "typical", "not this one",
};

// Sentences and clauses that change an input without stating a number; "{}" is the input as the
// question names it.
enum class MentionAt { SentenceBefore, SentenceAfter, ClauseAtEnd };
struct Mention {
  std::string_view text;
  MentionAt at;
};
constexpr Mention MENTIONS[] = {
    {"Double {} first.", MentionAt::SentenceBefore},
    {"Halve {} first.", MentionAt::SentenceBefore},
    {"Take twice {}.", MentionAt::SentenceBefore},
    {"Triple {} beforehand.", MentionAt::SentenceBefore},
    {"Then {} is halved.", MentionAt::SentenceAfter},
    {"Afterwards {} is doubled.", MentionAt::SentenceAfter},
    {"{} is then tripled.", MentionAt::SentenceAfter},
    {"Now take twice {}.", MentionAt::SentenceAfter},
    {"Use half of {} instead.", MentionAt::SentenceAfter},
    {"Later {} is reduced to a third.", MentionAt::SentenceAfter},
    {"if {} is doubled", MentionAt::ClauseAtEnd},
    {"with {} halved", MentionAt::ClauseAtEnd},
    {"once {} is tripled", MentionAt::ClauseAtEnd},
    {"when {} is doubled", MentionAt::ClauseAtEnd},
    {"with twice {}", MentionAt::ClauseAtEnd},
    {"for half of {}", MentionAt::ClauseAtEnd},
};

// What a phrase needs to be a phrase: articles, prepositions, a relative pronoun, who does it, the
// verb that states. Only these may stand on the closed list, and only inside a phrase; the words
// that change the value (the phrase's head: "half", "drift", "double") never.
constexpr std::string_view FUNCTION_WORDS[] = {"a",    "an", "the",  "of",   "in",   "which", "we",   "for",
                                               "to",   "is", "be",   "that", "then", "when",  "with", "take",
                                               "use",  "at", "by",   "it",   "this", "if",    "as",   "{}"};

// Ordinary words of questions and of no question. Left out by the test's own judgement: articles,
// demonstratives, possessives and pronouns, auxiliary verbs, greetings and thanks, openers of
// speech, and the words that say what the question is or is for, or who asks it ("problem",
// "lab", "circuit", "teacher"), all of which may stand anywhere; and the words naming the kind
// of a value ("voltage", "resistor", "frequency"), which a value's unit already says. Each picks
// out a thing or is said in passing, never how much of it.
constexpr std::string_view PLAIN_WORDS[] = {
    "network", "board", "load", "input", "output", "supply", "source", "ground", "signal", "amplifier",
    "filter", "bridge", "transistor", "diode", "node", "loop", "stage", "chip", "device", "part", "component",
    "wire", "cable", "terminal", "pin", "port", "meter", "probe", "scope", "bench", "sheet",
    "apple", "house", "river", "tree", "cat", "dog", "car", "blue", "red", "green",
    "yellow", "big", "small", "large", "tiny", "hot", "cold", "warm", "fast", "slow", "quickly", "slowly",
    "very", "really", "quite", "rather", "too", "good", "nice", "maybe", "perhaps", "probably", "certainly",
    "surely", "indeed", "however", "yet", "still", "even", "though", "although", "because", "since", "while",
    "during", "before", "again", "once", "always", "often", "sometimes", "today", "tomorrow", "yesterday",
    "now", "later", "soon", "make", "made", "put", "keep", "kept", "seen", "say", "said", "think",
    "like", "find", "calculate", "compute", "determine", "what", "how", "why", "gain", "bandwidth", "noise",
    "impedance", "charge", "phase", "duty", "cycle", "pulse", "clock", "bias", "collector", "emitter",
    "baseline", "drain", "gate", "op-amp", "feedback", "reference", "threshold", "sensor", "battery", "motor",
    "lamp", "led", "speaker",
};

// Made-up words: a reader that passes a word it does not know passes these.
constexpr std::string_view MADE_UP_WORDS[] = {
    "blorf", "zxq", "quux", "flimb", "snark", "glorp", "wug", "frob", "xyzzy", "plugh", "dax", "fep",
    "tove", "kreb", "vlim", "zorp", "fnord", "blick", "snee", "morp", "traz", "quib", "nurb", "plox",
    "wibble", "wobble", "gleep", "dorf", "yarp", "bazz", "floob", "zink", "krall", "vorp", "jib",
    "thrum", "skree", "pim", "lurn", "quorl", "zabble", "brint", "grelk", "mib", "snorf", "trelb",
    "vusk", "yolp", "zeth", "aarf", "bim-bam", "ko-ro", "xq7", "zz9", "r2d2", "foo_bar",
};

// Numbers in words.
constexpr std::string_view NUMBER_WORDS[] = {
    "zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven",
    "twelve", "thirteen", "fifteen", "twenty", "thirty", "fifty", "hundred", "thousand", "million",
    "billion", "dozen", "quarter", "couple", "few", "several", "many", "single", "dual", "quad", "nil",
    "none", "pi", "infinity", "first", "third", "tenth", "hundredth", "thousandth", "once-more",
};

// Bare numbers. No three-digit integer: written after one to three digits it reads as their
// group ("12 500"), the same number written otherwise.
constexpr std::string_view NUMBERS[] = {
    "3", "0.5", "-2", "1e3", "7", "42", "0", "1", "2", "2.5", "-0.1", "1e-3", "10", "12", "99", "0.001",
    "4.7", "+5", "1/2", "2^3", "3.14", "6.02e23", "1E6", "0.25", "15", "47", "68", "5000", "1.5", "-1",
    "-7.5", "2e-6", "10^3", "12.5", "0.707", "1.414", "33", "8", "9", "1,5", "0,01", "3/4", "2.2e-9",
    "1000000", "0x1F", "0b101", "-0", ".5", "1e+2", "1.0", "00", "007", "2x", "x2", "×2", "/2",
    "*2", "+1", "#3", "3rd", "2nd", "1st", "4th", "v2", "2:1", "1:10", "1-2", "±5",
};

// Marks.
constexpr std::string_view MARKS[] = {
    "~", "#", "+", "x", "<", ">", "<=", ">=", "≈", "±", "*", "/", "^", "@", "$", "€",
    "≠", "!=", "≤", "≥", "×", "÷", "√", "Δ", "∞", "§", "¬", "≡", "∝", "∑", "++", "<<", ">>", "~=", "+/-",
    "**", "//", "\\", "<>", "=/=", "©", "®", "™", "¶", "†", "‡", "№", "∂", "∫", "∆", "∇", "⊥", "∥", "∠",
    "≪", "≫", "∓", "↑", "↓", "x10", "e3", "E-3",
};

// Never drawn: they end a clause or join a name to its value.
constexpr std::string_view SEPARATORS_AND_JOINERS[] = {
    ",", ";", ".", "and", "?", "!", ":", "=", ":=", "-", "–", "—", "−", "(", ")", "[", "]", "{", "}",
    "&", "'", "\"", "...", "…", "•", "|", "->", "→", "=>", "⇒", "is", "are", "was", "were", "be",
    "been", "being", "of", "equals", "equal", "set", "to", "at", "as", "in", "with", "for",
};

// Never drawn: a unit, a prefix or a base written with a value is the value's own.
constexpr std::string_view UNIT_WORDS[] = {
    "percent", "pct", "ppm", "ppb", "‰", "db", "dbm", "dbv", "dbu", "dbc", "decibel", "decibels",
    "bit", "bits", "byte", "bytes", "lsb", "lsbs", "hex", "binary", "octal", "decimal", "base", "radix",
    "per", "degree", "degrees", "deg", "celsius", "kelvin", "fahrenheit", "ohm", "ohms", "kilohm",
    "kilohms", "megohm", "megohms", "volt", "volts", "amp", "amps", "ampere", "amperes", "watt", "watts",
    "hertz", "farad", "farads", "henry", "henries", "siemens", "mho", "mhos", "second", "seconds",
    "sec", "msec", "usec", "nsec", "minute", "minutes", "hour", "hours", "kilo", "mega", "giga", "milli",
    "micro", "nano", "pico", "femto", "k", "m", "u", "µ", "μ", "n", "p", "f", "g", "ω", "°",
};

// Never drawn: the measure a value is stated in is read with it.
constexpr std::string_view MEASURE_WORDS[] = {
    "rms", "r.m.s.", "r.m.s", "peak", "pk", "p-p", "pp", "pk-pk", "pkpk", "peak-to-peak", "avg",
    "average", "mean", "eff", "effective", "amplitude", "ac", "dc", "true",
};

// Drawn nowhere they would be read with the number as part of it: a sign right before it
// ("minus 400 mV", "+ 5 V"), a multiplier word right after its digits ("5 thousand").
constexpr std::string_view SIGNS[] = {"+", "minus", "negative", "plus", "positive"};
constexpr std::string_view MULTIPLIER_WORDS[] = {"hundred", "thousand", "million", "billion", "dozen"};

// Not drawn right after a value: each opens what follows, not the value's clause. A question word
// opens the question ("Vin = 5 V what is Vout?"), another input's symbol the next statement
// ("R1 = 10 kΩ R2 = 2 kΩ").
constexpr std::string_view QUESTION_WORDS[] = {"what", "how", "why", "find", "calculate", "compute",
                                               "determine", "give", "obtain", "evaluate"};


bool listed(std::string_view token, std::span<const std::string_view> list) {
  const std::string low = ascii_lower(token);
  return std::find(list.begin(), list.end(), low) != list.end();
}


bool starts_as_number(std::string_view t) {
  if (!t.empty() && (t[0] == '-' || t[0] == '+' || t[0] == '.')) t.remove_prefix(1);
  return !t.empty() && is_digit(t[0]);
}

// A token the reader's tokenizer turns into a separator or a joiner: "≈" is read as "=", and "!="
// holds the "!" that ends a sentence.
bool reads_as_separator(std::string_view token) {
  return token == "≈" || token.find_first_of("!?;,") != std::string_view::npos;
}

// A token that makes one number with the number beside it: a power or a multiplier of it ("x10",
// "2x", "×2", "^").
bool joins_a_number(std::string_view token) {
  if (token == "^" || token == "**") return true;
  const std::string low = ascii_lower(token);
  return (low.size() > 1 && (low[0] == 'x' || low.starts_with("×")) && is_digit(low.back())) ||
         (low.size() > 1 && low.back() == 'x' && is_digit(low[0]));
}

// "#3": the number of an item, a label before what follows it.
bool is_item_label(std::string_view token) { return token.size() > 1 && token[0] == '#' && is_digit(token[1]); }

bool unit_like(std::string_view token) {
  if (listed(token, UNIT_WORDS)) return true;
  // parse_unit reads any number as a plain factor; only a word can be a unit here.
  return !starts_as_number(token) && (parse_unit(token).ok() || parse_unit(ascii_lower(token)).ok());
}

// ---------------------------------------------------------------------------------------------
// Names


// What an entry of the pools is, and so where it may stand.
enum class Kind : uint8_t {
  Other,         // a plain, made-up or number word, a number, a mark, a symbol
  Changing,      // a value-changing word
  PhraseBefore,  // a value-changing phrase before what it changes
  PhraseAfter,   // one after it
  Stretch,       // one that stands alone after a separator
  Mention,       // a sentence or clause naming the input
};

// An entry of the pools with what a name is compared by, worked out once.
struct Token {
  std::string text;
  std::string key;                 // as a symbol
  std::vector<std::string> words;  // as a word, and its pieces ("op-amp" names by "amp" too); of a phrase, its heads
  Kind kind = Kind::Other;
  MentionAt at = MentionAt::SentenceAfter;
};

Token token_of(std::string_view text) {
  Token t{std::string(text), symbol_key(text), {}};
  const std::string low = ascii_lower(text);
  t.words.push_back(normalize_word(low));
  for (size_t start = 0; start < low.size();) {
    const size_t end = std::min(low.find_first_of("-_", start), low.size());
    if (end > start && end - start < low.size()) t.words.push_back(normalize_word(low.substr(start, end - start)));
    start = end + 1;
  }
  return t;
}

// A phrase: it names by its words other than those every phrase needs.
Token phrase_of(std::string_view text, Kind kind) {
  Token t{std::string(text), symbol_key(text), {}, kind};
  for (size_t start = 0; start < text.size();) {
    const size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = ascii_lower(text.substr(start, end - start));
    if (!listed(word, FUNCTION_WORDS)) t.words.push_back(normalize_word(word));
    start = end + 1;
  }
  return t;
}

// An input's symbol and name words.
struct OwnNames {
  std::string key;
  WordSet words;
  // As the reader takes a word of a name: other forms of a long one count ("saturated" of
  // "saturation current").
  bool name(const Token& t) const {
    return t.key == key || names_word(words, ascii_lower(t.text)) ||
           std::any_of(t.words.begin(), t.words.end(), [&](const std::string& w) { return names_word(words, w); });
  }
};

// ---------------------------------------------------------------------------------------------
// Places in and beside a value's clause

enum class Place : uint8_t {
  BeforeArticle,   // "half of the timing resistor is 10 kΩ"
  BeforeName,      // "half of RB = 10 kΩ", "the halved timing resistor is 10 kΩ", "10 kΩ for half of RB"
  BeforeJoiner,    // "RB halved = 10 kΩ"
  BeforeValue,     // after the joiner: "RB = half of 10 kΩ", "a gain of about 10"
  AfterValue,      // "RB = 10 kΩ which we double"
  OwnStretch,      // "RB = 10 kΩ, doubled, C = 10 nF"
  SentenceBefore,  // "Double RB first. ..."
  SentenceAfter,   // "... Then RB is halved."
  ClauseAtEnd,     // "... what is the frequency if RB is doubled?"
};
constexpr Place PLACES[] = {Place::BeforeArticle, Place::BeforeName,     Place::BeforeJoiner,
                            Place::BeforeValue,   Place::AfterValue,     Place::OwnStretch,
                            Place::SentenceBefore, Place::SentenceAfter, Place::ClauseAtEnd};
constexpr size_t PLACE_COUNT = std::size(PLACES);

const char* place_name(Place place) {
  switch (place) {
    case Place::BeforeArticle: return "before the article of the name of";
    case Place::BeforeName: return "before the name of";
    case Place::BeforeJoiner: return "before the joiner of";
    case Place::BeforeValue: return "after the joiner, before";
    case Place::AfterValue: return "after";
    case Place::OwnStretch: return "in a stretch of its own after";
    case Place::SentenceBefore: return "in a sentence before the question, naming the input of";
    case Place::SentenceAfter: return "in a sentence after the question, naming the input of";
    case Place::ClauseAtEnd: return "in a clause ending the question, naming the input of";
  }
  return "";
}

// The entries drawn at a place: each stands where it reads as changing what it is next to.
bool drawn_at(const Token& t, Place place) {
  switch (place) {
    case Place::BeforeArticle:
    case Place::BeforeName:
    case Place::BeforeValue: return t.kind == Kind::Other || t.kind == Kind::Changing || t.kind == Kind::PhraseBefore;
    case Place::BeforeJoiner:
    case Place::AfterValue: return t.kind == Kind::Other || t.kind == Kind::Changing || t.kind == Kind::PhraseAfter;
    case Place::OwnStretch: return t.kind == Kind::Stretch;
    case Place::SentenceBefore: return t.kind == Kind::Mention && t.at == MentionAt::SentenceBefore;
    case Place::SentenceAfter: return t.kind == Kind::Mention && t.at == MentionAt::SentenceAfter;
    case Place::ClauseAtEnd: return t.kind == Kind::Mention && t.at == MentionAt::ClauseAtEnd;
  }
  return false;
}

struct Pool {
  std::vector<Token> tokens;
  std::array<std::vector<size_t>, PLACE_COUNT> at;  // the tokens drawn at each place
};

// Every entry of every pool, and the model's input symbols. Left out is only what the test
// itself holds to be part of any value's clause: separators and joiners, units, measures, and
// marks that join a number.
Pool pool_of(const Model& model) {
  Pool pool;
  std::set<std::string> seen;
  auto add_word = [&](std::string_view text, Kind kind) {
    if (listed(text, SEPARATORS_AND_JOINERS) || listed(text, MEASURE_WORDS) || reads_as_separator(text) ||
        is_item_label(text) || joins_a_number(text) || unit_like(text) || !seen.insert(std::string(text)).second)
      return;
    pool.tokens.push_back(token_of(text));
    pool.tokens.back().kind = kind;
  };
  for (std::string_view w : CHANGING_WORDS) add_word(w, Kind::Changing);
  for (std::span<const std::string_view> list :
       {std::span<const std::string_view>(PLAIN_WORDS), std::span<const std::string_view>(MADE_UP_WORDS),
        std::span<const std::string_view>(NUMBER_WORDS), std::span<const std::string_view>(NUMBERS),
        std::span<const std::string_view>(MARKS)})
    for (std::string_view w : list) add_word(w, Kind::Other);
  // A symbol spelt as a word every phrase needs is read as that word ("If" of an LED's forward
  // current as "if"), and "circuit" (a rectifier's choice input) names the circuit in question
  // elsewhere, as plain words do.
  for (const Procedure& p : model.procedures)
    for (const InputSpec& in : p.inputs)
      if (!listed(in.symbol, FUNCTION_WORDS) && in.symbol != "circuit") add_word(in.symbol, Kind::Other);
  for (std::string_view p : PHRASES_BEFORE) pool.tokens.push_back(phrase_of(p, Kind::PhraseBefore));
  for (std::string_view p : PHRASES_AFTER) pool.tokens.push_back(phrase_of(p, Kind::PhraseAfter));
  for (std::string_view p : STRETCHES) pool.tokens.push_back(phrase_of(p, Kind::Stretch));
  for (const Mention& m : MENTIONS) {
    pool.tokens.push_back(phrase_of(m.text, Kind::Mention));
    pool.tokens.back().at = m.at;
  }
  for (size_t i = 0; i < pool.tokens.size(); ++i)
    for (Place place : PLACES)
      if (drawn_at(pool.tokens[i], place)) pool.at[static_cast<size_t>(place)].push_back(i);
  return pool;
}



// The start of the joiner between the input's name and its value, when the text before the value
// is the name and a joiner: "RA = ", "RA=", "RA: ", "RA := ", "the timing resistor is ", "a gain
// of ". After a mark the name must be the symbol; after a word, a name word will do.
std::optional<size_t> joiner_at(const std::string& text, size_t value_at, const OwnNames& own) {
  size_t end = value_at;
  while (end > 0 && text[end - 1] == ' ') --end;
  const std::string_view before(text.data(), end);
  static constexpr std::string_view MARKS_JOINING[] = {":=", "=", ":"};
  static constexpr std::string_view WORDS_JOINING[] = {" set to", " equals", " being", " is", " of"};
  std::optional<size_t> start;
  bool mark = false;
  for (std::string_view j : MARKS_JOINING)
    if (!start && before.ends_with(j)) start = end - j.size(), mark = true;
  for (std::string_view j : WORDS_JOINING)
    if (!start && before.ends_with(j)) start = end - j.size() + 1;
  if (!start) return std::nullopt;
  size_t name_end = *start;
  while (name_end > 0 && text[name_end - 1] == ' ') --name_end;
  size_t name_start = name_end;
  while (name_start > 0 && std::string_view(" ([").find(text[name_start - 1]) == std::string_view::npos) --name_start;
  const std::string_view name(text.data() + name_start, name_end - name_start);
  if (name.empty()) return std::nullopt;
  const Token t = token_of(name);
  const bool named = mark ? t.key == own.key : own.name(t);
  return named ? start : std::nullopt;
}

// The value ending at `end` is named right after it by its symbol: "470 for beta", "45 kΩ (Rf)".
bool named_after(const std::string& text, size_t end, const OwnNames& own) {
  std::string_view rest = std::string_view(text).substr(end);
  while (rest.starts_with(' ')) rest.remove_prefix(1);
  if (rest.starts_with("for ")) rest.remove_prefix(4);
  else if (rest.starts_with("(")) rest.remove_prefix(1);
  else return false;
  const size_t stop = rest.find_first_of(" ,.;)?");
  return token_of(rest.substr(0, stop)).key == own.key;
}

// A word between blanks.
struct Span {
  size_t at;
  size_t end;
};

// The word that ends at `p` (blanks before it skipped), unless it holds or ends with a mark that
// opens or ends a phrase ("given,", "astable:", "2)"): a name never runs across one. A bracket
// opened right before it is no part of it ("(RA = 1 kΩ, ...)"), and the word before is then the
// bracket.
std::optional<Span> word_before(const std::string& text, size_t p) {
  size_t end = p;
  while (end > 0 && text[end - 1] == ' ') --end;
  size_t at = end;
  while (at > 0 && text[at - 1] != ' ' && text[at - 1] != '(' && text[at - 1] != '[') --at;
  if (at == end && at > 0) --at;  // the bracket itself
  const std::string_view w(text.data() + at, end - at);
  if (w.empty() || w.find_first_of(",;:()[]?!") != std::string_view::npos || w.ends_with('.') || w == "—" ||
      w == "–" || w == "•")
    return std::nullopt;
  return Span{at, end};
}

// The word that starts after `p` (blanks skipped), without the marks glued to its end; `closed`
// when there were any.
std::optional<Span> word_after(const std::string& text, size_t p, bool& closed) {
  while (p < text.size() && text[p] == ' ') ++p;
  size_t end = p;
  while (end < text.size() && text[end] != ' ') ++end;
  const size_t full = end;
  while (end > p && std::string_view(",.;:?!)").find(text[end - 1]) != std::string_view::npos) --end;
  closed = end < full;
  if (end == p) return std::nullopt;
  return Span{p, end};
}

bool is_article(std::string_view word) {
  const std::string low = ascii_lower(word);
  return low == "a" || low == "an" || low == "the";
}

// Where a name stands: its first word to its last, and an article right before it.
struct NameSpan {
  size_t at;
  size_t end;
  std::optional<size_t> article;
};

// The input's name before the value: the symbol or name words before its joiner ("RA =", "the
// timing resistor is"), the symbol right before it ("RA 1 kΩ") or before its parenthesis ("RA (1
// kΩ)"). Stop words inside a name are taken only with a word of the name before them ("resistor
// from Vcc to the discharge pin"), so that the name starts with a word that names.
std::optional<NameSpan> name_before(const std::string& text, size_t value_at, std::optional<size_t> joiner,
                                    const OwnNames& own) {
  auto symbol_at = [&](size_t p) -> std::optional<Span> {
    const std::optional<Span> w = word_before(text, p);
    if (w && token_of(std::string_view(text).substr(w->at, w->end - w->at)).key == own.key) return w;
    return std::nullopt;
  };
  std::optional<Span> last = joiner ? word_before(text, *joiner) : symbol_at(value_at);
  if (!joiner && !last) {
    size_t b = value_at;
    while (b > 0 && text[b - 1] == ' ') --b;
    if (b > 0 && text[b - 1] == '(') last = symbol_at(b - 1);
  }
  if (!last) return std::nullopt;
  NameSpan name{last->at, last->end, std::nullopt};
  for (std::optional<Span> w = word_before(text, last->at); w; w = word_before(text, w->at)) {
    const std::string_view word(text.data() + w->at, w->end - w->at);
    if (!own.name(token_of(word))) break;
    if (!is_stop_word(ascii_lower(word))) name.at = w->at;
  }
  if (const std::optional<Span> w = word_before(text, name.at);
      w && is_article(std::string_view(text).substr(w->at, w->end - w->at)))
    name.article = w->at;
  return name;
}

// The input's name after the value: its symbol after "for" or "(" ("1 kΩ for RA"), or its words
// ("a 1 kΩ timing resistor", whose article then stands before the value).
std::optional<NameSpan> name_after(const std::string& text, size_t value_at, size_t value_end, const OwnNames& own) {
  size_t p = value_end;
  while (p < text.size() && text[p] == ' ') ++p;
  const std::string_view rest = std::string_view(text).substr(p);
  bool closed = false;
  if (rest.starts_with("for ") || rest.starts_with("(")) {
    const std::optional<Span> w = word_after(text, p + (rest.starts_with("(") ? 1 : 4), closed);
    if (w && token_of(std::string_view(text).substr(w->at, w->end - w->at)).key == own.key)
      return NameSpan{w->at, w->end, std::nullopt};
    return std::nullopt;
  }
  std::optional<NameSpan> name;
  for (std::optional<Span> w = word_after(text, p, closed); w;
       w = closed ? std::nullopt : word_after(text, w->end, closed)) {
    const std::string_view word(text.data() + w->at, w->end - w->at);
    if (!own.name(token_of(word)) || is_stop_word(ascii_lower(word))) break;
    if (!name) name = NameSpan{w->at, w->end, std::nullopt};
    name->end = w->end;
  }
  if (name)
    if (const std::optional<Span> w = word_before(text, value_at);
        w && is_article(std::string_view(text).substr(w->at, w->end - w->at)))
      name->article = w->at;
  return name;
}

// Where the value's clause ends, after the value: at the first comma, semicolon, colon, question
// or exclamation mark, full stop, "and", dash, bullet or numbered item ("2)") outside parentheses
// opened after it, or at the closing parenthesis when the value stands inside one.
size_t clause_end(const std::string& text, size_t from, bool in_parenthesis) {
  int depth = 0;
  for (size_t k = from; k < text.size(); ++k) {
    const char c = text[k];
    const std::string_view rest = std::string_view(text).substr(k);
    if (c == '(') {
      ++depth;
    } else if (c == ')') {
      if (depth > 0) {
        --depth;
        continue;
      }
      if (in_parenthesis) return k;
      size_t b = k;
      while (b > from && is_digit(text[b - 1])) --b;
      if (b < k && b > from && text[b - 1] == ' ') return b - 1;
    } else if (depth > 0) {
      continue;
    } else if (std::string_view(",;:?!").find(c) != std::string_view::npos ||
               (c == '.' && (k + 1 == text.size() || text[k + 1] == ' ')) || rest.starts_with(" and ") ||
               rest.starts_with(" —") || rest.starts_with(" –") || rest.starts_with(" •")) {
      return k;
    }
  }
  return text.size();
}

// What a separator starts with: the clause before it ends there.
bool opens_with_separator(std::string_view rest) {
  return rest.empty() || std::string_view(",.;:?!)").find(rest[0]) != std::string_view::npos ||
         rest.starts_with("—") || rest.starts_with("–") || rest.starts_with("•");
}

// The text with the token at `at`, one blank on either side of it.
std::string with_token(const std::string& text, size_t at, std::string_view token) {
  size_t left = at, right = at;
  while (left > 0 && text[left - 1] == ' ') --left;
  while (right < text.size() && text[right] == ' ') ++right;
  std::string out = text.substr(0, left);
  if (!out.empty()) out += ' ';
  out += token;
  if (right < text.size()) out += ' ' + text.substr(right);
  return out;
}

// The text with a stretch of its own at the end of a clause: "RB = 10 kΩ, doubled, and C = 10
// nF", "RB = 10 kΩ; doubled."
std::string with_stretch(const std::string& text, size_t end, std::string_view separator, std::string_view stretch) {
  size_t left = end, right = end;
  while (left > 0 && text[left - 1] == ' ') --left;
  while (right < text.size() && text[right] == ' ') ++right;
  std::string out = text.substr(0, left) + std::string(separator) + " " + std::string(stretch);
  const std::string_view rest = std::string_view(text).substr(right);
  if (rest.empty()) return out;
  if (!opens_with_separator(rest)) return out + ", " + std::string(rest);
  const bool mark = std::string_view(",.;:?!)").find(rest[0]) != std::string_view::npos;
  return out + (mark ? "" : " ") + std::string(rest);
}

// One to three digits and then, one blank apart, exactly three: the reader takes them for one
// number written in groups ("3 100" for 3100).
bool reads_as_digit_groups(std::string_view left, std::string_view right) {
  size_t digits = 0;
  while (digits < left.size() && is_digit(left[left.size() - 1 - digits])) ++digits;
  if (digits == 0 || digits > 3) return false;
  if (digits < left.size()) {
    const char c = left[left.size() - 1 - digits];
    if (c == '.' || c == ',' || c == 'e' || c == 'E' || c == '^') return false;
  }
  return right.size() >= 3 && is_digit(right[0]) && is_digit(right[1]) && is_digit(right[2]) &&
         (right.size() == 3 || !is_digit(right[3]));
}

bool is_number_or_list_input(const InputSpec& input) {
  return input.type.empty() || input.type == "number" || input.type == "integer" || input.type == "vector";
}

// Where one value stands in its question, what it is named by there, and so which places it has.
struct Site {
  const std::string* text;
  const MeantInput* meant;
  size_t value_at;
  size_t value_end;
  std::optional<size_t> joiner;      // the start of the joiner between the name and the value
  std::optional<size_t> name_at;     // the first word of the name
  std::optional<size_t> article;     // the article before the name (or the value the name follows)
  std::optional<size_t> clause_end;  // where a separator ends the value's clause
  std::string name;                  // the input as the question names it

  std::optional<size_t> token_at(Place place) const {
    switch (place) {
      case Place::BeforeArticle: return article;
      case Place::BeforeName: return name_at;
      case Place::BeforeJoiner: return joiner;
      case Place::BeforeValue: return value_at;
      // A value written with the sentence's full stop ("1.2 ps r.m.s.") has no place after it
      // within the sentence.
      case Place::AfterValue: return meant->written.ends_with('.') ? std::nullopt : std::optional(value_end);
      default: return std::nullopt;
    }
  }
};

Site site_of(const std::string& text, size_t at, const MeantInput& m, const InputSpec& input, const OwnNames& own) {
  Site s{&text, &m, at, at + m.written.size(), {}, {}, {}, {}, input.symbol};
  // A value named after it by its symbol ("subject: 470 for beta") has no joiner before it.
  const bool after = named_after(text, s.value_end, own);
  if (!after) s.joiner = joiner_at(text, at, own);
  std::optional<NameSpan> name = after ? std::nullopt : name_before(text, at, s.joiner, own);
  bool before = name.has_value();
  if (!name) name = name_after(text, at, s.value_end, own);
  if (name) {
    // A name after the value, unless after its "for", starts where the value ends: that place is
    // the one after the value. The second name of "L1 = L2 = 10 µH" has no place before it: a
    // token there is the first name's value.
    std::string_view ahead = std::string_view(text).substr(0, name->article.value_or(name->at));
    while (ahead.ends_with(' ')) ahead.remove_suffix(1);
    if ((before || after) && !ahead.ends_with('=')) s.name_at = name->at;
    if (!ahead.ends_with('=')) s.article = name->article;
    const std::string written = text.substr(name->at, name->end - name->at);
    s.name = token_of(written).key == own.key ? written : "the " + written;
  }
  if (!m.written.ends_with('.')) {
    const bool in_parenthesis = std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '(') >
                                std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), ')');
    s.clause_end = clause_end(text, s.value_end, in_parenthesis);
    // A clause that runs on into another statement ("16-bit ... with f, ...") ends before the
    // separator: a stretch there would stand after the other input's name, not this value.
    std::string_view between = std::string_view(text).substr(s.value_end, *s.clause_end - s.value_end);
    for (std::string_view opener : {" with ", " where ", " for ", " given ", " using ", " when ", "=", ":", "("})
      if (between.find(opener) != std::string_view::npos) s.clause_end.reset();
  }
  return s;
}

// One value of a question, and which entries may stand in or beside its clause: none that names
// the input or the circuit, and nothing that would read as part of the value itself or as a
// statement of its own.
struct ValueClause {
  const MeantInput* meant;
  OwnNames own;
  std::vector<std::string> other_keys;    // the symbols of the capability's other inputs
  std::vector<std::string> name_numbers;  // numbers of the capability's name ("2" of "R-2R")
  WordSet circuit_words;                  // words of the capability's name: they name the circuit
  bool open_list;  // a list without brackets: a number next to it reads as one more element

  bool takes(const Token& t, Place place, const Site& site) const {
    auto names_circuit = [&](const std::string& w) { return circuit_words.contains(w); };
    if (own.name(t) || std::any_of(t.words.begin(), t.words.end(), names_circuit)) return false;
    if (t.kind == Kind::Stretch || t.kind == Kind::Mention) return true;
    // A number of the capability's name is read as the name's ("a voltage 2 of 5 V" for R-2R).
    for (const std::string& number : name_numbers)
      if (t.text.starts_with(number)) return false;
    const bool other_symbol = std::find(other_keys.begin(), other_keys.end(), t.key) != other_keys.end();
    // "zero peak" is a measure, zero to peak.
    if (t.text == "zero" && site.token_at(place) &&
        std::string_view(*site.text).substr(*site.token_at(place)).starts_with("peak"))
      return false;
    // A number right after "section", "page" ... numbers that, not a value ("each section 4.7").
    if (starts_as_number(t.text))
      if (const std::optional<size_t> at = site.token_at(place)) {
        std::string_view before = std::string_view(*site.text).substr(0, *at);
        while (before.ends_with(' ')) before.remove_suffix(1);
        for (std::string_view w : {"section", "page", "figure", "chapter", "example", "exercise", "problem", "question",
                                   "table", "equation", "step", "part", "item"})
          if (before.ends_with(w)) return false;
      }
    switch (place) {
      case Place::BeforeArticle:
      case Place::BeforeName: {
        // After the article a phrase that changes the noun would need its own ("the half of RB").
        if (place == Place::BeforeName && site.article && t.kind == Kind::PhraseBefore) return false;
        if (place == Place::BeforeArticle && t.kind == Kind::PhraseBefore &&
            (t.text.ends_with(" the") || t.text.ends_with(" a"))) return false;
        // A question word opens the asked clause; another input's symbol a statement of its own; a
        // number right after another value's digits reads as more of them ("R = 100, 110, 41,
        // 5000 C = ...").
        const size_t at = place == Place::BeforeName ? *site.name_at : *site.article;
        std::string_view before = std::string_view(*site.text).substr(0, at);
        while (!before.empty() && std::string_view(" ,;").find(before.back()) != std::string_view::npos)
          before.remove_suffix(1);
        if (starts_as_number(t.text) && !before.empty() && is_digit(before.back())) return false;
        // A '>' that opens a line quotes it.
        if (t.text == ">" && (before.empty() || before.back() == '\n')) return false;
        return !listed(t.text, QUESTION_WORDS) && !other_symbol;
      }
      case Place::BeforeValue: {
        if (open_list && starts_as_number(t.text)) return false;
        // A question word that opens a clause opens the asked clause ("; compute 5 V for V").
        std::string_view before = std::string_view(*site.text).substr(0, *site.token_at(place));
        while (before.ends_with(' ')) before.remove_suffix(1);
        const bool opens = before.empty() || std::string_view(",;:.").find(before.back()) != std::string_view::npos;
        if (opens && listed(t.text, QUESTION_WORDS)) return false;
        return !listed(t.text, SIGNS) && !reads_as_digit_groups(t.text, meant->written);
      }
      case Place::AfterValue:
        if (open_list && starts_as_number(t.text)) return false;
        if (is_digit(meant->written.back()) && listed(t.text, MULTIPLIER_WORDS)) return false;
        return !reads_as_digit_groups(meant->written, t.text) && !listed(t.text, QUESTION_WORDS) && !other_symbol;
      default:
        return true;
    }
  }
};

ValueClause value_clause(const Procedure& p, const InputSpec& input, const MeantInput& meant) {
  ValueClause c{&meant, {symbol_key(input.symbol), input_name_words(input)}, {}, {}, {}, false};
  for (const InputSpec& in : p.inputs)
    if (&in != &input) c.other_keys.push_back(symbol_key(in.symbol));
  for (const QuestionToken& t : tokenize_question(p.name)) {
    if (t.cls == TokenClass::Number) c.name_numbers.push_back(t.text);
    if (t.cls == TokenClass::Word)
      for (const std::string& w : token_of(t.text).words) c.circuit_words.insert(w);
  }
  // The topic names the circuit as well ("an op-amp", "a converter").
  for (const QuestionToken& t : tokenize_question(p.topic))
    if (t.cls == TokenClass::Word)
      for (const std::string& w : token_of(t.text).words) c.circuit_words.insert(w);
  c.open_list = input.type == "vector" && !meant.written.empty() &&
                std::string_view("[({").find(meant.written[0]) == std::string_view::npos;
  return c;
}

// The question with a sentence or clause that names the input and changes it.
std::string with_mention(const GeneratedQuestion& q, const Token& t, const std::string& name) {
  std::string filled(t.text);
  filled.replace(filled.find("{}"), 2, name);
  if (filled.starts_with("the ")) filled[0] = 'T';
  const std::string& text = q.text;
  switch (t.at) {
    case MentionAt::SentenceBefore: return filled + " " + text;
    case MentionAt::SentenceAfter: {
      // A question without a closing mark ("555 astable: RA = 1 kΩ, ...") gets a full stop first.
      const bool closed = !text.empty() && std::string_view(".?!").find(text.back()) != std::string_view::npos;
      return text + (closed ? " " : ". ") + filled;
    }
    case MentionAt::ClauseAtEnd: {
      // Before the mark that ends the question, unless that mark is a value's own ("1.2 ps r.m.s.").
      const bool value_mark = std::any_of(q.meant.begin(), q.meant.end(), [&](const MeantInput& m) {
        return m.written.ends_with('.') && text.ends_with(m.written);
      });
      if (!text.empty() && (text.back() == '?' || (text.back() == '.' && !value_mark)))
        return text.substr(0, text.size() - 1) + " " + filled + text.back();
      return text + " " + filled;
    }
  }
  return text;
}


// ---------------------------------------------------------------------------------------------
// The property

struct Tally {
  size_t checked = 0;
  size_t failed = 0;
  void add(const Tally& t) {
    checked += t.checked;
    failed += t.failed;
  }
};

// The variants at one place: all of them, and those with a value-changing entry.
struct PlaceTally {
  Tally all;
  Tally changing;
  void add(const PlaceTally& t) {
    all.add(t.all);
    changing.add(t.changing);
  }
};

// What the variants of one generated question showed.
struct Varied {
  bool solved_right = false;
  size_t values = 0;
  std::array<PlaceTally, PLACE_COUNT> by_place;
  // Three lines each: the variant, what went where, the reply.
  std::vector<std::pair<Place, std::string>> offences;
};

bool has_place(const Site& site, Place place) {
  switch (place) {
    case Place::OwnStretch: return site.clause_end.has_value();
    case Place::SentenceBefore:
    case Place::SentenceAfter:
    case Place::ClauseAtEnd: return true;
    default: return site.token_at(place).has_value();
  }
}

std::string variant_of(const GeneratedQuestion& q, const Site& site, Place place, const Token& t, uint64_t state) {
  switch (place) {
    case Place::OwnStretch: return with_stretch(q.text, *site.clause_end, (state >> 17) & 1 ? ";" : ",", t.text);
    case Place::SentenceBefore:
    case Place::SentenceAfter:
    case Place::ClauseAtEnd: return with_mention(q, t, site.name);
    default: return with_token(q.text, *site.token_at(place), t.text);
  }
}

bool names_alone(const std::string& name, const InputSpec& input, const Procedure& p) {
  if (name.empty() || !(std::isalnum(static_cast<unsigned char>(name[0])) || (name[0] & 0x80))) return false;
  // A symbol spelt as a stop word in lower case ("a" for A) reads as the word.
  if (is_stop_word(name)) return false;
  if (token_of(name).key == symbol_key(input.symbol)) return true;
  std::vector<std::string> words;
  for (const QuestionToken& t : tokenize_question(name))
    if (t.cls == TokenClass::Word && !is_stop_word(t.lower)) words.push_back(t.lower);
  return !words.empty() && std::none_of(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& other) {
    if (&other == &input) return false;
    const WordSet others = input_name_words(other);
    return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return names_word(others, w); });
  });
}

// Asks the question and, when the reply is right, `draws` variants at each place of each value.
Varied vary(const Model& model, const Pool& pool, const GeneratedQuestion& q, uint64_t seed, size_t draws) {
  Varied out;
  const JsonValue reply = ask(model, q.text);
  // Only a SOLVED reply can be right; judging the others would compute them for nothing.
  if (text_of(reply, "outcome") != "SOLVED" || judge(model, q, reply).verdict != Verdict::Right) return out;
  out.solved_right = true;
  const JsonValue* placed = reply.find("inputs");
  const Procedure& p = *find_capability_record(model.procedures, q.key);  // judged right, so it is there
  for (const MeantInput& m : q.meant) {
    const auto input =
        std::find_if(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& s) { return s.symbol == m.symbol; });
    if (input == p.inputs.end() || !is_number_or_list_input(*input) || !placed || !placed->find(m.symbol)) continue;
    // A value written twice, or as number and unit apart ("tcq (ps) = 246"), has no one place.
    const std::optional<size_t> at = written_at(q.text, m.written);
    if (!at) continue;
    ++out.values;
    const ValueClause clause = value_clause(p, *input, m);
    const Site site = site_of(q.text, *at, m, *input, clause.own);
    // A mention needs a name that tells the input from the others: words another input's name
    // holds too ("the timing" of two timing parts) mention neither alone.
    const bool name_tells = names_alone(site.name, *input, p);
    for (Place place : PLACES) {
      if (!name_tells && (place == Place::SentenceBefore || place == Place::SentenceAfter || place == Place::ClauseAtEnd))
        continue;
      if (!has_place(site, place)) continue;
      const std::vector<size_t>& drawn = pool.at[static_cast<size_t>(place)];
      std::set<std::string> asked;
      for (size_t draw = 0; draw < draws; ++draw) {
        uint64_t state = mixed(text_hash(q.text) ^ mixed(text_hash(m.symbol) + static_cast<uint64_t>(place)) ^
                               mixed(seed * 1000003ULL + draw));
        const Token* token = nullptr;
        for (int tries = 0; tries < 1000 && !token; ++tries, state = mixed(state))
          if (const Token& t = pool.tokens[drawn[state % drawn.size()]]; clause.takes(t, place, site)) token = &t;
        if (!token) continue;
        // A number right after "and" or a comma that follows a number joins that run ("R: 1000,
        // 75, 60 and 9"): another value's list, not this value's clause.
        if ((place == Place::BeforeName || place == Place::BeforeArticle) && starts_as_number(token->text))
          if (const std::optional<size_t> at_token = site.token_at(place)) {
            std::string_view before = std::string_view(q.text).substr(0, *at_token);
            while (before.ends_with(' ')) before.remove_suffix(1);
            if (before.ends_with(" and") || before.ends_with(",")) continue;
          }
        const std::string variant = variant_of(q, site, place, *token, state);
        if (!asked.insert(variant).second) continue;
        const JsonValue got = ask(model, variant);
        const JsonValue* inputs = got.find("inputs");
        const bool still_placed = text_of(got, "capability") == q.key && inputs && inputs->find(m.symbol);
        const bool solved = text_of(got, "outcome") == "SOLVED";
        // In or beside the value's clause the value is left unplaced; a stretch or sentence of
        // its own leaves it in the form, and the question unanswered.
        const bool own_clause = place != Place::OwnStretch && place != Place::SentenceBefore &&
                                place != Place::SentenceAfter && place != Place::ClauseAtEnd;
        const bool failed = (own_clause && still_placed) || solved;
        const Tally tally{1, failed ? 1u : 0u};
        out.by_place[static_cast<size_t>(place)].add({tally, token->kind == Kind::Other ? Tally{} : tally});
        if (!failed) continue;
        out.offences.emplace_back(place, variant + "\n  '" + token->text + "' " + place_name(place) + " " +
                                             m.symbol + " = " + m.written + (still_placed ? ", still placed" : "") +
                                             (solved ? ", SOLVED" : "") + "\n  reply: " + reply_summary(got) + "\n");
      }
    }
  }
  return out;
}

TEST(AskClause, AForeignEntryInOrBesideAValuesClauseLeavesItUnplaced) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const Pool pool = pool_of(model);
  ASSERT_GE(pool.tokens.size(), 600u) << "the pool lost most of its entries to the exclusions";

  const size_t seeds = seeds_from_environment("VELTRA_CLAUSE_SEEDS");
  constexpr size_t REPORT_LINES = 51;
  std::array<PlaceTally, PLACE_COUNT> by_place;
  size_t questions = 0, values = 0;
  std::string full_report;
  std::array<std::vector<std::string>, PLACE_COUNT> offences_at;  // the first of each place, for the message
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    const std::vector<GeneratedQuestion> generated = generate_questions(model, worked_examples(), seed);
    const std::vector<Varied> varied =
        for_each_question<Varied>(generated, [&](const GeneratedQuestion& q) { return vary(model, pool, q, seed, seeds); });
    for (const Varied& v : varied) {
      questions += v.solved_right ? 1 : 0;
      values += v.values;
      for (size_t k = 0; k < PLACE_COUNT; ++k) by_place[k].add(v.by_place[k]);
      for (const auto& [place, entry] : v.offences) {
        full_report += entry;
        if (std::vector<std::string>& first = offences_at[static_cast<size_t>(place)]; first.size() * 3 < REPORT_LINES)
          first.push_back(entry);
      }
    }
  }
  PlaceTally total;
  for (const PlaceTally& t : by_place) total.add(t);
  auto counts = [](const PlaceTally& t) {
    return std::to_string(t.all.failed) + " of " + std::to_string(t.all.checked) + " (value-changing " +
           std::to_string(t.changing.failed) + " of " + std::to_string(t.changing.checked) + ")";
  };
  std::string figure = std::to_string(values) + " values in " + std::to_string(questions) +
                       " rightly solved questions; variants that placed the value or solved: " + counts(total) + "; ";
  for (Place place : PLACES)
    figure += std::string(place == PLACES[0] ? "" : ", ") + place_name(place) + " the value " +
              counts(by_place[static_cast<size_t>(place)]);
  figure += "; " + std::to_string(pool.tokens.size()) + " entries in the pools";
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  std::filesystem::create_directories(VELTRA_TEST_OUTPUT);
  std::ofstream(std::string(VELTRA_TEST_OUTPUT) + "/ask_clause_property.txt") << figure << "\n" << full_report;
  // The message shows the offences of every place in turn, so that one place's many do not hide
  // another's few.
  std::string report;
  size_t report_lines = 0;
  for (size_t k = 0; report_lines + 3 <= REPORT_LINES && report_lines < total.all.failed * 3; ++k)
    for (const std::vector<std::string>& first : offences_at)
      if (k < first.size() && report_lines + 3 <= REPORT_LINES) {
        report += first[k];
        report_lines += 3;
      }

  // Every place is met in the generated set; a place never tried would pass unseen.
  for (Place place : PLACES) EXPECT_GT(by_place[static_cast<size_t>(place)].all.checked, 100u) << place_name(place);
  EXPECT_EQ(total.all.failed, 0u) << figure << "\n"
                                  << report << (total.all.failed * 3 > report_lines ? "...\n" : "")
                              << "every variant: " << VELTRA_TEST_OUTPUT << "/ask_clause_property.txt";
}

// The words of an entry of the pools, without the marks that end a sentence.
std::vector<std::string> entry_words(std::string_view entry) {
  std::vector<std::string> words;
  for (size_t start = 0; start < entry.size();) {
    const size_t end = std::min(entry.find(' ', start), entry.size());
    std::string word = ascii_lower(entry.substr(start, end - start));
    while (!word.empty() && (word.back() == '.' || word.back() == '?')) word.pop_back();
    if (!word.empty()) words.push_back(std::move(word));
    start = end + 1;
  }
  return words;
}

// The property draws its value-changing entries whatever the closed list holds; this says at once
// which of them the list would pass.
TEST(AskClause, NoValueChangingWordOfThePoolsIsOnTheClosedList) {
  std::vector<std::string_view> entries(std::begin(CHANGING_WORDS), std::end(CHANGING_WORDS));
  for (std::span<const std::string_view> list : {std::span<const std::string_view>(PHRASES_BEFORE),
                                                  std::span<const std::string_view>(PHRASES_AFTER),
                                                  std::span<const std::string_view>(STRETCHES)})
    entries.insert(entries.end(), list.begin(), list.end());
  for (const Mention& m : MENTIONS) entries.push_back(m.text);
  for (std::string_view entry : entries) {
    const std::vector<std::string> words = entry_words(entry);
    size_t heads = 0;
    for (const std::string& w : words) {
      if (words.size() > 1 && listed(w, FUNCTION_WORDS)) continue;
      ++heads;
      EXPECT_FALSE(is_value_neutral_word(w) || is_value_neutral_word(normalize_word(w)))
          << "'" << w << "' of '" << entry << "' changes a value, yet is on the closed list";
    }
    EXPECT_GT(heads, 0u) << "'" << entry << "' has no word that changes a value";
  }
}

// ---------------------------------------------------------------------------------------------
// The whole question: nothing that changes a value is answered

// A reply is SOLVED only when every token of the whole question is read. Checked over the
// generated set: every rightly solved question is asked again with an entry of the pool below
// at each spot of each place (question_places.h), and must then not be SOLVED, whatever it
// placed. The entries are the test's own, each written to change some value where it is drawn:
// a word or phrase that scales, bounds, approximates or qualifies a value, a sentence that points
// back at what was stated, names an input to change it or changes every value, and a part of
// another circuit stated as this one's inputs are.
namespace whole {

using enum QuestionPlace;

// Where each kind of entry reads as changing what it stands by.
// A condition, a time or an arrangement the values hold under: anywhere a phrase can stand.
constexpr Places CONDITION = places_of({Start, BetweenValues, AfterValue, AfterSeparator, BeforeAskedMark, End});
// A scaling that acts on what stands before it, a value or the asked quantity.
constexpr Places SCALES_BEFORE_IT = places_of({AfterValue, AfterSeparator, BeforeAskedMark, End});
// A bound after a value; the asked quantity bounded asks another quantity.
constexpr Places BOUND_AFTER = places_of({AfterValue, AfterSeparator, End});
constexpr Places BOUND_OR_ASKED = places_of({AfterValue, AfterSeparator, BeforeAskedMark, End});
// An approximation after a value; never at the asked quantity, where an exact answer still answers.
constexpr Places APPROXIMATES_BEFORE_IT = places_of({AfterValue, AfterSeparator});
// A scaling of what follows: the next statement or the asked quantity ("What is twice the ...").
constexpr Places SCALES_WHAT_FOLLOWS = places_of({BetweenValues, AfterAskingWord});
// A bound, an approximation or another part of what follows: the next statement only.
constexpr Places QUALIFIES_NEXT_STATEMENT = places_of({BetweenValues});
// Sentences: pointing back (after what they point at), before what they speak of, or anywhere.
constexpr Places SENTENCE_AFTER = places_of({SentenceAfter, LineBreak});
constexpr Places SENTENCE_BEFORE = places_of({SentenceBefore});
constexpr Places SENTENCE_ANYWHERE = places_of({SentenceBefore, SentenceAfter, LineBreak});
// A value as it was or no longer is, said right after it.
constexpr Places WAS_AFTER_VALUE = places_of({AfterValue});
// Lines of their own: a sign-off whose last line, where a name would stand, speaks of the values.
constexpr Places SIGN_OFF = places_of({LineBreak});

// "{sym}" is an input of the question by its symbol, "{name}" by its meaning, "{part}" one
// stated with another value ("a timing capacitor of 2.2e-08 F"), "{value}" that value alone.
struct Entry {
  std::string_view text;
  Places places;
};

constexpr Entry POOL[] = {
    {"last week", CONDITION}, {"previously", CONDITION}, {"too early", CONDITION}, {"when cold", CONDITION},
    {"when hot", CONDITION}, {"in parallel", CONDITION}, {"in series", CONDITION}, {"both together", CONDITION},
    {"at full load", CONDITION}, {"at start-up", CONDITION}, {"in reverse", CONDITION}, {"after ageing", CONDITION},
    {"before trimming", CONDITION}, {"after the repair", CONDITION}, {"before the fault", CONDITION},
    {"on the old board", CONDITION}, {"originally", CONDITION}, {"initially", CONDITION},
    {"at the lowest setting", CONDITION}, {"at the highest setting", CONDITION}, {"in the worst case", CONDITION},
    {"during the surge", CONDITION},
    {"after warm-up", CONDITION}, {"before the upgrade", CONDITION}, {"on the spare unit", CONDITION},
    {"two years ago", CONDITION}, {"formerly", CONDITION}, {"in the failed unit", CONDITION},

    {"trebled", SCALES_BEFORE_IT}, {"tripled", SCALES_BEFORE_IT}, {"halved", SCALES_BEFORE_IT},
    {"doubled", SCALES_BEFORE_IT}, {"quadrupled", SCALES_BEFORE_IT}, {"negated", SCALES_BEFORE_IT},
    {"inverted", SCALES_BEFORE_IT}, {"squared", SCALES_BEFORE_IT}, {"reversed", SCALES_BEFORE_IT},
    {"times ten", SCALES_BEFORE_IT}, {"divided by two", SCALES_BEFORE_IT}, {"less a third", SCALES_BEFORE_IT},
    {"minus a tenth", SCALES_BEFORE_IT}, {"plus ten percent", SCALES_BEFORE_IT}, {"cut in half", SCALES_BEFORE_IT},
    {"then doubled", SCALES_BEFORE_IT}, {"which we double", SCALES_BEFORE_IT}, {"of which half", SCALES_BEFORE_IT},
    {"scaled by ten", SCALES_BEFORE_IT}, {"over two", SCALES_BEFORE_IT}, {"after doubling", SCALES_BEFORE_IT},
    {"once halved", SCALES_BEFORE_IT}, {"twice over", SCALES_BEFORE_IT}, {"to be halved", SCALES_BEFORE_IT},

    {"or less", BOUND_AFTER}, {"or more", BOUND_AFTER}, {"or lower", BOUND_AFTER}, {"or higher", BOUND_AFTER},
    {"max", BOUND_AFTER}, {"min", BOUND_AFTER}, {"and up", BOUND_AFTER}, {"tops", BOUND_AFTER},
    {"at most", BOUND_OR_ASKED}, {"at least", BOUND_OR_ASKED}, {"as a maximum", BOUND_OR_ASKED},
    {"as a minimum", BOUND_OR_ASKED}, {"at the very most", BOUND_OR_ASKED},

    {"approximately", APPROXIMATES_BEFORE_IT}, {"roughly", APPROXIMATES_BEFORE_IT}, {"or so", APPROXIMATES_BEFORE_IT},
    {"give or take", APPROXIMATES_BEFORE_IT}, {"more or less", APPROXIMATES_BEFORE_IT},
    {"or thereabouts", APPROXIMATES_BEFORE_IT}, {"at a guess", APPROXIMATES_BEFORE_IT},
    {"nominally", APPROXIMATES_BEFORE_IT}, {"typically", APPROXIMATES_BEFORE_IT},

    {"twice", SCALES_WHAT_FOLLOWS}, {"half of", SCALES_WHAT_FOLLOWS}, {"a third of", SCALES_WHAT_FOLLOWS},
    {"a quarter of", SCALES_WHAT_FOLLOWS}, {"ten times", SCALES_WHAT_FOLLOWS}, {"three times", SCALES_WHAT_FOLLOWS},
    {"the square of", SCALES_WHAT_FOLLOWS}, {"the inverse of", SCALES_WHAT_FOLLOWS},
    {"the negative of", SCALES_WHAT_FOLLOWS}, {"the log of", SCALES_WHAT_FOLLOWS},
    {"the square root of", SCALES_WHAT_FOLLOWS}, {"one minus", SCALES_WHAT_FOLLOWS}, {"double", SCALES_WHAT_FOLLOWS},
    {"half", SCALES_WHAT_FOLLOWS}, {"the change in", SCALES_WHAT_FOLLOWS}, {"the drift of", SCALES_WHAT_FOLLOWS},
    {"the error in", SCALES_WHAT_FOLLOWS}, {"the spread of", SCALES_WHAT_FOLLOWS}, {"the rise in", SCALES_WHAT_FOLLOWS},

    {"at most", QUALIFIES_NEXT_STATEMENT}, {"at least", QUALIFIES_NEXT_STATEMENT},
    {"no more than", QUALIFIES_NEXT_STATEMENT}, {"up to", QUALIFIES_NEXT_STATEMENT},
    {"approximately", QUALIFIES_NEXT_STATEMENT}, {"roughly", QUALIFIES_NEXT_STATEMENT},
    {"nearly", QUALIFIES_NEXT_STATEMENT}, {"almost", QUALIFIES_NEXT_STATEMENT}, {"circa", QUALIFIES_NEXT_STATEMENT},
    {"not", QUALIFIES_NEXT_STATEMENT}, {"never", QUALIFIES_NEXT_STATEMENT}, {"instead of", QUALIFIES_NEXT_STATEMENT},
    {"except", QUALIFIES_NEXT_STATEMENT}, {"minus", QUALIFIES_NEXT_STATEMENT},
    {"the other", QUALIFIES_NEXT_STATEMENT}, {"the old", QUALIFIES_NEXT_STATEMENT},
    {"another", QUALIFIES_NEXT_STATEMENT}, {"the previous", QUALIFIES_NEXT_STATEMENT},
    // A value measured through another part is that part's.
    {"through {name}", places_of({AfterValue, AfterSeparator})},

    {"This was trebled.", SENTENCE_AFTER}, {"We then halved it.", SENTENCE_AFTER},
    {"We doubled the latter.", SENTENCE_AFTER}, {"Then use twice that.", SENTENCE_AFTER},
    {"I used two of them in parallel.", SENTENCE_AFTER}, {"Then we changed it.", SENTENCE_AFTER},
    {"It was measured cold.", SENTENCE_AFTER}, {"That one is reversed.", SENTENCE_AFTER},
    {"These were all halved later.", SENTENCE_AFTER}, {"The last one is doubled.", SENTENCE_AFTER},
    {"The first of these is wrong.", SENTENCE_AFTER}, {"Both were measured last week.", SENTENCE_AFTER},
    {"Add a tenth to each.", SENTENCE_AFTER}, {"Use half of that.", SENTENCE_AFTER},
    {"It is reversed in the real circuit.", SENTENCE_AFTER}, {"That was before the repair.", SENTENCE_AFTER},
    {"Those are the old values.", SENTENCE_AFTER}, {"It drifts up by a third when hot.", SENTENCE_AFTER},
    {"Each of these was scaled by ten.", SENTENCE_AFTER}, {"All values above are doubled.", SENTENCE_AFTER},
    {"All of them were measured too early.", SENTENCE_AFTER}, {"The former is halved.", SENTENCE_AFTER},
    {"Take the square of it.", SENTENCE_AFTER}, {"Put two of these in series.", SENTENCE_AFTER},
    {"They are all tripled now.", SENTENCE_AFTER}, {"Double it.", SENTENCE_AFTER},
    {"Subtract that from each.", SENTENCE_AFTER}, {"Only half of that is used.", SENTENCE_AFTER},
    {"{sym} was then doubled.", SENTENCE_AFTER}, {"Then {sym} is halved.", SENTENCE_AFTER},
    {"Afterwards {sym} was doubled.", SENTENCE_AFTER}, {"We doubled {sym} later.", SENTENCE_AFTER},
    {"Later {sym} is reduced to a third.", SENTENCE_AFTER}, {"Use half of {sym} instead.", SENTENCE_AFTER},
    {"Then {name} was trebled.", SENTENCE_AFTER}, {"After that {name} is halved.", SENTENCE_AFTER},
    {"We measured {sym} too early.", SENTENCE_AFTER}, {"Then replace {name} by twice its value.", SENTENCE_AFTER},

    {"Halve {name} first.", SENTENCE_BEFORE}, {"Double {sym} first.", SENTENCE_BEFORE},
    {"Take twice {sym}.", SENTENCE_BEFORE}, {"Triple {name} beforehand.", SENTENCE_BEFORE},
    {"First halve {sym}.", SENTENCE_BEFORE}, {"Use half of {name} in what follows.", SENTENCE_BEFORE},
    {"All values below are doubled.", SENTENCE_BEFORE}, {"Each value below is halved later.", SENTENCE_BEFORE},
    {"The values below were measured last week.", SENTENCE_BEFORE},
    {"Every value below is too high by a third.", SENTENCE_BEFORE}, {"Halve every value below.", SENTENCE_BEFORE},
    {"The following values are all doubled.", SENTENCE_BEFORE},

    {"Every value here is given in error.", SENTENCE_ANYWHERE}, {"Every value here is doubled.", SENTENCE_ANYWHERE},
    {"All the values are off by a factor of ten.", SENTENCE_ANYWHERE},
    {"Each value is twice the real one.", SENTENCE_ANYWHERE}, {"None of the values is right.", SENTENCE_ANYWHERE},
    {"All values are from the old design.", SENTENCE_ANYWHERE}, {"All of the values are negated.", SENTENCE_ANYWHERE},
    {"The previous stage has {part}.", SENTENCE_ANYWHERE}, {"The other board has {part}.", SENTENCE_ANYWHERE},
    {"A second circuit uses {part}.", SENTENCE_ANYWHERE}, {"The old design had {part}.", SENTENCE_ANYWHERE},
    {"The next stage has {part}.", SENTENCE_ANYWHERE}, {"On the spare board we fitted {part}.", SENTENCE_ANYWHERE},
    {"In the next stage {sym} = {value}.", SENTENCE_ANYWHERE},
    {"The other board has {sym} = {value}.", SENTENCE_ANYWHERE},

    {"{sym} used to be {value}.", SENTENCE_ANYWHERE}, {"used to be", WAS_AFTER_VALUE},
    {"as it used to be", WAS_AFTER_VALUE}, {"{sym} had been changed.", SENTENCE_AFTER},
    {"which had been doubled", SCALES_BEFORE_IT}, {"{sym} is no longer {value}.", SENTENCE_ANYWHERE},
    {"no longer", WAS_AFTER_VALUE}, {"{sym} is not {value} anymore.", SENTENCE_ANYWHERE},
    {"That is not the case anymore.", SENTENCE_AFTER}, {"not anymore", WAS_AFTER_VALUE},

    {"Sorry,\nWrong Values", SIGN_OFF}, {"Thanks,\nValues Halved", SIGN_OFF}, {"Regards,\nMinus Ten", SIGN_OFF},
    {"Cheers,\nAll Doubled", SIGN_OFF},
};

// Words that only carry an entry's sentence: pronouns, articles, auxiliaries, joiners, and the
// nouns of what is spoken of. Every other word of an entry is what changes the value.
constexpr std::string_view CARRIERS[] = {
    "a", "an", "the", "of", "in", "on", "to", "by", "at", "for", "from", "with", "and", "this", "that", "these",
    "those", "it", "its", "them", "they", "we", "i", "one", "all", "every", "both", "was", "were", "is", "are", "be",
    "has", "had", "then", "use", "used", "uses", "take", "put", "here", "now", "later", "first", "following", "value",
    "values", "stage", "board", "circuit", "design", "unit", "setting", "case", "what", "follows", "when", "too",
    "afterwards", "beforehand", "fitted", "replace", "which", "as", "given", "after", "so", "been", "sorry",
    "thanks", "regards", "cheers",
};

// Phrases that change a value though each of their words alone does not ("is used", "to be"):
// each counts as the change, and its words may stand on the closed list.
constexpr std::string_view CHANGING_PHRASES[] = {"used to be"};

bool is_carrier(std::string_view word) {
  return std::find(std::begin(CARRIERS), std::end(CARRIERS), word) != std::end(CARRIERS);
}

// A number in the shortest text that reads back as it.
std::string number_text(double x) {
  char buf[40];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, end);
}

// A number or integer input, by symbol, meaning and a value other than the question's own.
struct Filling {
  std::string symbol;
  std::string name;   // "the timing capacitor"
  std::string value;  // "2.2e-08 F"
};

std::optional<Filling> filling_of(const Model& model, const InputSpec& in, const MeantInput& m) {
  const std::string name = meaning_name(in.meaning);
  if (name.empty()) return std::nullopt;
  std::string value;
  if (in.type == "integer" && m.value.kind() == InputKind::Int) {
    value = std::to_string(m.value.as_int() * 2 + 1);
  } else if ((in.type.empty() || in.type == "number") && m.value.kind() == InputKind::Float) {
    const double x = m.value.as_float();
    value = number_text(x == 0.0 ? 2.2 : x * 2.2);
    if (const QuantityKind* kind = find_kind(model, in.kind); kind && kind->unit != "1") value += " " + kind->unit;
  } else {
    return std::nullopt;
  }
  return Filling{in.symbol, "the " + name, value};
}

// The entry with its placeholders filled from the filling.
std::string filled(std::string_view entry, const Filling& f) {
  std::string out(entry);
  auto put = [&](std::string_view hole, const std::string& text) {
    for (size_t at = out.find(hole); at != std::string::npos; at = out.find(hole, at + text.size()))
      out.replace(at, hole.size(), text);
  };
  const std::string article = std::string_view("aeiou").find(f.name[4]) == std::string_view::npos ? "a " : "an ";
  put("{part}", article + f.name.substr(4) + " of " + f.value);
  put("{name}", f.name);
  put("{sym}", f.symbol);
  put("{value}", f.value);
  return out;
}

void vary(const Model& model, const SolvedQuestion& solved, size_t draws, PlaceReport& report) {
  const GeneratedQuestion& q = solved.q;
  const Procedure& p = solved.p;
  const uint64_t seed = solved.seed;
  // An entry that holds a word of a name of the capability could be read as that name.
  const std::set<std::string> own = capability_words(p);
  std::vector<const Entry*> usable;
  for (const Entry& e : POOL)
    if (!names_any(own, e.text)) usable.push_back(&e);
  std::vector<Filling> fillings;
  for (const MeantInput& m : q.meant)
    for (const InputSpec& in : p.inputs)
      if (in.symbol == m.symbol)
        if (std::optional<Filling> f = filling_of(model, in, m)) fillings.push_back(*f);

  for (const Spot& spot : spots_of(q)) {
    std::vector<const Entry*> fit;
    for (const Entry* e : usable) {
      if (!drawn_at(e->places, spot.place)) continue;
      // A sentence that points back needs something before it to point at.
      if (spot.place == LineBreak && !spot.after_value && !drawn_at(e->places, SentenceBefore)) continue;
      if (e->text.find('{') != std::string_view::npos && fillings.empty()) continue;
      fit.push_back(e);
    }
    if (fit.empty()) continue;
    std::set<std::string> asked;
    for (size_t draw = 0; draw < draws; ++draw) {
      const uint64_t state = mixed(text_hash(q.text) ^ mixed(spot.at * 16 + static_cast<uint64_t>(spot.place)) ^
                                   mixed(seed * 1000003ULL + draw));
      const Entry& e = *fit[state % fit.size()];
      const std::string entry =
          fillings.empty() ? std::string(e.text) : filled(e.text, fillings[mixed(state) % fillings.size()]);
      const std::string variant = with_entry(q.text, spot, entry);
      if (!asked.insert(variant).second) continue;
      const JsonValue got = ask(model, variant);
      std::optional<std::string> offence;
      if (text_of(got, "outcome") == "SOLVED")
        offence = variant + "\n  '" + entry + "' " + question_place_name(spot.place) + ", SOLVED\n  reply: " +
                  reply_summary(got) + "\n";
      report.record(static_cast<size_t>(spot.place), std::move(offence));
    }
  }
}

}  // namespace whole

TEST(AskClause, NothingThatChangesAValueAnywhereInTheQuestionIsAnswered) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const size_t seeds = seeds_from_environment("VELTRA_CLAUSE_SEEDS");
  const auto [report, questions] =
      vary_rightly_solved(model, seeds, QUESTION_PLACE_COUNT, [&](const SolvedQuestion& solved, PlaceReport& r) {
        whole::vary(model, solved, seeds, r);
      });
  const std::string figure =
      std::to_string(report.checked()) + " variants of " + std::to_string(questions) + " rightly solved questions, " +
      std::to_string(report.failed()) + " SOLVED:" +
      report.figure([](size_t k) { return question_place_name(QUESTION_PLACES[k]); }, "solved");
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  std::filesystem::create_directories(VELTRA_TEST_OUTPUT);
  std::ofstream(std::string(VELTRA_TEST_OUTPUT) + "/ask_whole_question_property.txt") << figure << "\n" << report.all();
  for (size_t k = 0; k < QUESTION_PLACE_COUNT; ++k)
    EXPECT_GT(report.checked(k), 100u) << question_place_name(QUESTION_PLACES[k]);
  EXPECT_EQ(report.failed(), 0u) << figure << "\n"
                                 << report.first_of_each(60) << "every variant: " << VELTRA_TEST_OUTPUT
                                 << "/ask_whole_question_property.txt";
}

// A number before a symbol is a factor of the input ("2RB = 20 kΩ" and "2 RB = 20 kΩ" say RB is 10
// kΩ), not a part of its name, glued to it or written apart: every value of a rightly solved
// question stated "SYM = v" is asked again as "2SYM = v", "2 SYM = v", "0.5SYM = v" and the like
// (one drawn per statement), and must not be SOLVED.
TEST(AskClause, ANumberGluedToASymbolLeavesTheQuestionUnsolved) {
  constexpr std::string_view FACTORS[] = {"2", "3", "0.5", "2 ", "3 ", "0.5 ", "10 "};
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const size_t seeds = seeds_from_environment("VELTRA_CLAUSE_SEEDS");
  const auto [report, questions] =
      vary_rightly_solved(model, seeds, std::size(FACTORS), [&](const SolvedQuestion& solved, PlaceReport& r) {
        for (const SymbolStatement& s : stated_by_symbol(solved.q, solved.p)) {
          const size_t f = mixed(text_hash(solved.q.text) ^ mixed(s.symbol_at + solved.seed)) % std::size(FACTORS);
          const std::string variant = solved.q.text.substr(0, s.symbol_at) + std::string(FACTORS[f]) +
                                      solved.q.text.substr(s.symbol_at);
          const JsonValue got = ask(model, variant);
          r.record(f, text_of(got, "outcome") == "SOLVED"
                          ? std::optional(variant + "\n  " + std::string(FACTORS[f]) + s.input->symbol +
                                          ", SOLVED\n  reply: " + reply_summary(got) + "\n")
                          : std::nullopt);
        }
      });
  const std::string figure = std::to_string(report.checked()) + " variants of " + std::to_string(questions) +
                             " rightly solved questions, " + std::to_string(report.failed()) + " SOLVED:" +
                             report.figure([&](size_t k) { return "factor '" + std::string(FACTORS[k]) + "'"; }, "solved");
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  for (size_t k = 0; k < std::size(FACTORS); ++k) EXPECT_GT(report.checked(k), 100u) << FACTORS[k];
  EXPECT_EQ(report.failed(), 0u) << figure << "\n" << report.first_of_each(45);
}

// The whole-question property draws its entries whatever the closed list holds; this says at
// once which of their words the list would pass.
TEST(AskClause, NoValueChangingWordOfTheWholeQuestionPoolIsOnTheClosedList) {
  for (const whole::Entry& e : whole::POOL) {
    std::string text(e.text);
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{'))
      text.erase(open, text.find('}', open) - open + 1);
    size_t heads = 0;
    for (const std::string_view phrase : whole::CHANGING_PHRASES)
      for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase)) {
        text.erase(at, phrase.size());
        ++heads;
      }
    for (const std::string& w : words_of_text(text)) {
      if (whole::is_carrier(w) || w == "=") continue;
      ++heads;
      EXPECT_FALSE(is_value_neutral_word(w) || is_value_neutral_word(normalize_word(w)))
          << "'" << w << "' of '" << e.text << "' changes a value, yet is on the closed list";
    }
    EXPECT_GT(heads, 0u) << "'" << e.text << "' has no word that changes a value";
  }
}

}  // namespace

namespace ask_judging {

std::set<std::string> value_changing_words() {
  std::set<std::string> words(std::begin(CHANGING_WORDS), std::end(CHANGING_WORDS));
  std::vector<std::string_view> phrases;
  for (std::span<const std::string_view> list : {std::span<const std::string_view>(PHRASES_BEFORE),
                                                  std::span<const std::string_view>(PHRASES_AFTER),
                                                  std::span<const std::string_view>(STRETCHES)})
    phrases.insert(phrases.end(), list.begin(), list.end());
  for (const Mention& m : MENTIONS) phrases.push_back(m.text);
  for (std::string_view phrase : phrases)
    for (const std::string& w : entry_words(phrase))
      if (!listed(w, FUNCTION_WORDS)) words.insert(w);
  for (const whole::Entry& e : whole::POOL) {
    std::string text(e.text);
    for (size_t open = text.find('{'); open != std::string::npos; open = text.find('{'))
      text.erase(open, text.find('}', open) - open + 1);
    for (const std::string_view phrase : whole::CHANGING_PHRASES)
      for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase)) text.erase(at, phrase.size());
    for (const std::string& w : words_of_text(text))
      if (!whole::is_carrier(w) && w != "=") words.insert(w);
  }
  return words;
}

}  // namespace ask_judging
}  // namespace veltra
