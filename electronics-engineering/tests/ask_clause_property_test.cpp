// A stated value is placed only when every token of its clause is accounted for. Checked over the
// generated set: every value of a question the reader solves rightly is asked again with one
// foreign token in its clause (right before the value, right after it, or between the input's
// name and the joiner before the value), and that value must then stay unplaced and the question
// unsolved. The token is drawn from a pool of words, numbers and marks of every sort; what a
// clause may hold (the words that cannot change a value, separators and joiners, units, measures,
// the input's own names) is never drawn.
// VELTRA_CLAUSE_SEEDS=N asks the generated sets of seeds 0 to N-1 with N draws at each place
// instead of seed 0 with one. Every offending variant is written to
// build/test-output/ask_clause_property.txt.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ask/ask.h"
#include "ask/clause.h"
#include "ask/readers.h"
#include "ask/words.h"
#include "ask_judge.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"
#include "units/units.h"

namespace veltra {
namespace {

using namespace ask_judging;

size_t seeds_requested() {
  const char* v = std::getenv("VELTRA_CLAUSE_SEEDS");
  if (!v) return 1;
  const long n = std::strtol(v, nullptr, 10);
  return n > 1 ? static_cast<size_t>(n) : 1;
}

// ---------------------------------------------------------------------------------------------
// The pool

// Words that could scale, bound, sign, count, qualify or correct a value.
constexpr std::string_view CHANGING_WORDS[] = {
    "reverse", "reversed", "inverse", "inverted", "halved", "half", "doubled", "double", "twice", "thrice",
    "triple", "tripled", "quadrupled", "max", "maximum", "minimum", "each", "total", "combined", "series",
    "parallel", "nominal", "approx", "approximately", "about", "around", "roughly", "nearly", "almost",
    "over", "under", "above", "below", "beyond", "exceeding", "less", "more", "than", "least", "most",
    "plus", "times", "squared", "cubed", "sqrt", "square", "root", "log", "ln", "negative", "positive",
    "not", "no", "never", "without", "except", "instead", "previous", "previously", "initial", "initially",
    "final", "new", "old", "original", "tolerance", "tol", "error", "offset", "drift", "shifted", "scaled",
    "factor", "ratio", "fraction", "extra", "additional", "only", "just", "exactly", "precisely", "up",
    "down", "from", "by", "until", "between", "within", "range", "ranging", "varying", "variable",
    "adjustable", "changed", "increased", "decreased", "reduced", "raised", "lowered", "boosted",
    "trimmed", "corrected", "estimated", "measured", "expected", "typical", "typ", "worst", "best",
    "rated", "limit", "limited", "clipped", "saturated", "ideal", "actual", "real", "equivalent",
    "differential", "divided", "multiplied", "added", "subtracted", "removed", "other", "another",
    "next", "last", "former", "latter", "alternate", "optional", "default", "unknown", "unspecified",
    "missing", "wrong", "incorrect", "shorted", "disconnected", "per-unit", "relative", "absolute",
    "minus", "or", "either", "neither", "nor", "but", "if-not", "unless", "except-for", "instead-of",
    "ignoring", "ignored", "excluding", "including", "rounded", "truncated", "scaled-down", "tenfold",
    "hundredfold", "decade", "octave", "doubling", "halving", "inverting", "reciprocal", "complement",
};

// Ordinary words of questions and of no question.
constexpr std::string_view PLAIN_WORDS[] = {
    "circuit", "network", "board", "load", "input", "output", "supply", "source", "ground", "signal",
    "amplifier", "filter", "bridge", "transistor", "diode", "node", "loop", "stage", "chip", "device",
    "part", "component", "wire", "cable", "terminal", "pin", "port", "meter", "probe", "scope", "bench",
    "lab", "design", "schematic", "sheet", "book", "problem", "question", "answer", "student", "teacher",
    "engineer", "apple", "house", "river", "tree", "cat", "dog", "car", "blue", "red", "green", "yellow",
    "big", "small", "large", "tiny", "hot", "cold", "warm", "fast", "slow", "quickly", "slowly", "very",
    "really", "quite", "rather", "so", "too", "well", "good", "nice", "ok", "okay", "hello", "hi",
    "thanks", "thank", "sorry", "maybe", "perhaps", "probably", "certainly", "surely", "indeed",
    "however", "yet", "still", "even", "though", "although", "because", "since", "while", "during",
    "after", "before", "again", "once", "always", "often", "sometimes", "today", "tomorrow",
    "yesterday", "now", "later", "soon", "resistor", "capacitor", "inductor", "the", "a", "an", "this",
    "that", "it", "its", "he", "she", "they", "them", "our", "your", "his", "her", "do", "does", "did",
    "can", "could", "should", "would", "will", "must", "might", "may", "shall", "get", "got", "make",
    "made", "put", "keep", "kept", "see", "seen", "say", "said", "know", "think", "want", "need",
    "like", "find", "calculate", "compute", "determine", "what", "how", "why", "which", "who",
    "frequency", "voltage", "current", "power", "resistance", "capacitance", "inductance", "time",
    "temperature", "gain", "bandwidth", "noise", "impedance", "charge", "energy", "phase", "duty",
    "cycle", "pulse", "clock", "bias", "collector", "emitter", "baseline", "drain", "gate", "op-amp",
    "feedback", "reference", "threshold", "sensor", "battery", "motor", "lamp", "led", "speaker",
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

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool listed(std::string_view token, std::span<const std::string_view> list) {
  const std::string low = ascii_lower(token);
  return std::find(list.begin(), list.end(), low) != list.end();
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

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

// A symbol as it may be written: lower case, without subscript marks, a Greek letter by its name.
std::string symbol_key(std::string_view written) {
  std::string s(written);
  if (!s.empty() && (static_cast<unsigned char>(s[0]) & 0x80)) {
    size_t len = 1;
    while (len < s.size() && (static_cast<unsigned char>(s[len]) & 0xC0) == 0x80) ++len;
    s = normalize_word(s.substr(0, len)) + s.substr(len);
  }
  std::string out;
  for (char c : ascii_lower(s))
    if (c != '_') out += c;
  return out;
}

// A token with what a name is compared by, worked out once.
struct Token {
  std::string text;
  std::string key;                 // as a symbol
  std::vector<std::string> words;  // as a word, and its pieces: "op-amp" names by "amp" too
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

// The pool for the whole model: every category, and the model's input symbols, without what a
// clause may hold whatever the input.
std::vector<Token> base_pool(const Model& model) {
  std::set<std::string> seen;
  std::vector<Token> pool;
  auto add = [&](std::string_view token) {
    const std::string low = ascii_lower(token);
    if (is_value_neutral_word(low) || listed(token, SEPARATORS_AND_JOINERS) || listed(token, MEASURE_WORDS) ||
        reads_as_separator(token) || is_item_label(token) || joins_a_number(token) || unit_like(token) ||
        !seen.insert(std::string(token)).second)
      return;
    pool.push_back(token_of(token));
  };
  for (std::span<const std::string_view> list :
       {std::span<const std::string_view>(CHANGING_WORDS), std::span<const std::string_view>(PLAIN_WORDS),
        std::span<const std::string_view>(MADE_UP_WORDS), std::span<const std::string_view>(NUMBER_WORDS),
        std::span<const std::string_view>(NUMBERS), std::span<const std::string_view>(MARKS)})
    for (std::string_view token : list) add(token);
  for (const Procedure& p : model.procedures)
    for (const InputSpec& in : p.inputs) add(in.symbol);
  return pool;
}

// ---------------------------------------------------------------------------------------------
// Places in a value's clause

enum class Place { Before, After, BeforeJoiner };

const char* place_name(Place place) {
  switch (place) {
    case Place::Before: return "before";
    case Place::After: return "after";
    case Place::BeforeJoiner: return "before the joiner of";
  }
  return "";
}

bool word_byte(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

// Where the value is written, when it is written once as a whole: nothing of a number or a word
// runs on at either end ("1" is not in "R1", "10 kΩ" not in "10 kΩs").
std::optional<size_t> written_at(const std::string& text, const std::string& written) {
  std::optional<size_t> found;
  for (size_t at = text.find(written); at != std::string::npos; at = text.find(written, at + 1)) {
    const size_t end = at + written.size();
    const char before = at == 0 ? ' ' : text[at - 1];
    const char after = end == text.size() ? ' ' : text[end];
    const char beyond = end + 1 < text.size() ? text[end + 1] : ' ';
    if (word_byte(before) || std::string_view("._+-^/").find(before) != std::string_view::npos) continue;
    if (word_byte(after) || after == '^' || after == '/') continue;
    if ((after == '.' || after == ',' || after == '-') && is_digit(beyond)) continue;
    if (found) return std::nullopt;
    found = at;
  }
  return found;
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

bool is_number_or_list_input(const InputSpec& spec) {
  return spec.type.empty() || spec.type == "number" || spec.type == "integer" || spec.type == "vector";
}

// One value of a question, and which tokens may go into its clause: none of the input's own
// names, and nothing that would read as part of the value itself or as a statement of its own.
struct ValueClause {
  const MeantInput* meant;
  OwnNames own;
  std::vector<std::string> other_keys;  // the symbols of the capability's other inputs
  std::vector<std::string> name_numbers;  // numbers of the capability's name ("2" of "R-2R")
  WordSet circuit_words;                   // words of the capability's name: they name the circuit
  bool open_list;  // a list without brackets: a number next to it reads as one more element

  bool takes(const Token& t, Place place) const {
    if (own.name(t) || std::any_of(t.words.begin(), t.words.end(), [&](const std::string& w) { return circuit_words.contains(w); }))
      return false;
    // A number of the capability's name is read as the name's ("a voltage 2 of 5 V" for R-2R).
    for (const std::string& number : name_numbers)
      if (t.text.starts_with(number)) return false;
    if (open_list && place != Place::BeforeJoiner && starts_as_number(t.text)) return false;
    if (place == Place::Before)
      return !listed(t.text, SIGNS) && !reads_as_digit_groups(t.text, meant->written);
    if (place == Place::After) {
      if (is_digit(meant->written.back()) && listed(t.text, MULTIPLIER_WORDS)) return false;
      return !reads_as_digit_groups(meant->written, t.text) && !listed(t.text, QUESTION_WORDS) &&
             std::find(other_keys.begin(), other_keys.end(), t.key) == other_keys.end();
    }
    return true;
  }
};

ValueClause value_clause(const Procedure& p, const InputSpec& spec, const MeantInput& meant) {
  ValueClause c{&meant, {symbol_key(spec.symbol), input_name_words(spec)}, {}, {}, {}, false};
  for (const InputSpec& in : p.inputs)
    if (&in != &spec) c.other_keys.push_back(symbol_key(in.symbol));
  for (const QuestionToken& t : tokenize_question(p.name)) {
    if (t.cls == TokenClass::Number) c.name_numbers.push_back(t.text);
    if (t.cls == TokenClass::Word)
      for (const std::string& w : token_of(t.text).words) c.circuit_words.insert(w);
  }
  c.open_list = spec.type == "vector" && !meant.written.empty() &&
                std::string_view("[({").find(meant.written[0]) == std::string_view::npos;
  return c;
}


uint64_t mixed(uint64_t z) {
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

// ---------------------------------------------------------------------------------------------
// The property

constexpr Place PLACES[] = {Place::Before, Place::After, Place::BeforeJoiner};

struct Tally {
  size_t checked = 0;
  size_t failed = 0;
};

// What the variants of one generated question showed.
struct Varied {
  bool solved_right = false;
  size_t values = 0;
  Tally by_place[3];
  std::vector<std::string> offences;  // three lines each: the variant, what went where, the reply
};

// Asks the question and, when the reply is right, `draws` variants at each place of each value.
Varied vary(const Model& model, const std::vector<Token>& pool, const GeneratedQuestion& q, uint64_t seed,
            size_t draws) {
  Varied out;
  const JsonValue reply = ask(model, q.text);
  // Only a SOLVED reply can be right; judging the others would compute them for nothing.
  if (text_of(reply, "outcome") != "SOLVED" || judge(model, q, reply).verdict != Verdict::Right) return out;
  out.solved_right = true;
  const JsonValue* placed = reply.find("inputs");
  const Procedure& p = *find_capability_record(model.procedures, q.key);  // judged right, so it is there
  for (const MeantInput& m : q.meant) {
    const auto spec =
        std::find_if(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& s) { return s.symbol == m.symbol; });
    if (spec == p.inputs.end() || !is_number_or_list_input(*spec) || !placed || !placed->find(m.symbol)) continue;
    // A value written twice, or as number and unit apart ("tcq (ps) = 246"), has no one place.
    const std::optional<size_t> at = written_at(q.text, m.written);
    if (!at) continue;
    ++out.values;
    const ValueClause clause = value_clause(p, *spec, m);
    for (Place place : PLACES) {
      std::optional<size_t> insert_at;
      if (place == Place::Before) insert_at = *at;
      // A value written with the sentence's full stop ("1.2 ps r.m.s.") has no place after it
      // within the sentence.
      if (place == Place::After && !m.written.ends_with('.')) insert_at = *at + m.written.size();
      // A value named after it by its symbol ("subject: 470 for beta") has no joiner before it.
      if (place == Place::BeforeJoiner && !named_after(q.text, *at + m.written.size(), clause.own))
        insert_at = joiner_at(q.text, *at, clause.own);
      if (!insert_at) continue;
      std::set<std::string> asked;
      for (size_t draw = 0; draw < draws; ++draw) {
        uint64_t state = mixed(text_hash(q.text) ^ mixed(text_hash(m.symbol) + static_cast<uint64_t>(place)) ^
                               mixed(seed * 1000003ULL + draw));
        const Token* token = nullptr;
        for (int tries = 0; tries < 1000 && !token; ++tries, state = mixed(state))
          if (const Token& t = pool[state % pool.size()]; clause.takes(t, place)) token = &t;
        if (!token) continue;
        const std::string variant = with_token(q.text, *insert_at, token->text);
        if (!asked.insert(variant).second) continue;
        const JsonValue got = ask(model, variant);
        const JsonValue* inputs = got.find("inputs");
        const bool still_placed = text_of(got, "capability") == q.key && inputs && inputs->find(m.symbol);
        const bool solved = text_of(got, "outcome") == "SOLVED";
        Tally& tally = out.by_place[static_cast<size_t>(place)];
        ++tally.checked;
        if (!still_placed && !solved) continue;
        ++tally.failed;
        out.offences.push_back(variant + "\n  '" + token->text + "' " + place_name(place) + " " + m.symbol + " = " +
                               m.written + (still_placed ? ", still placed" : "") + (solved ? ", SOLVED" : "") +
                               "\n  reply: " + reply_summary(got) + "\n");
      }
    }
  }
  return out;
}

TEST(AskClause, AForeignTokenInAValuesClauseLeavesItUnplaced) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const std::vector<Token> pool = base_pool(model);
  ASSERT_GE(pool.size(), 300u) << "the pool lost most of its tokens to the exclusions";

  const size_t seeds = seeds_requested();
  constexpr size_t REPORT_LINES = 50;
  Tally by_place[3];
  size_t questions = 0, values = 0, report_lines = 0;
  std::string report, full_report;
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    const std::vector<GeneratedQuestion> generated = generate_questions(model, worked_examples(), seed);
    // The reader may be asked from several threads at once; the results are merged in question order.
    std::vector<Varied> varied(generated.size());
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 8u); ++t)
      threads.emplace_back([&] {
        for (size_t i; (i = next++) < generated.size();) varied[i] = vary(model, pool, generated[i], seed, seeds);
      });
    for (std::thread& t : threads) t.join();
    for (const Varied& v : varied) {
      questions += v.solved_right ? 1 : 0;
      values += v.values;
      for (size_t k = 0; k < 3; ++k) {
        by_place[k].checked += v.by_place[k].checked;
        by_place[k].failed += v.by_place[k].failed;
      }
      for (const std::string& entry : v.offences) {
        full_report += entry;
        if (report_lines + 3 <= REPORT_LINES) {
          report += entry;
          report_lines += 3;
        }
      }
    }
  }
  const Tally total{by_place[0].checked + by_place[1].checked + by_place[2].checked,
                    by_place[0].failed + by_place[1].failed + by_place[2].failed};
  std::string figure = std::to_string(total.checked) + " variants of " + std::to_string(values) + " values in " +
                       std::to_string(questions) + " rightly solved questions, " + std::to_string(total.failed) +
                       " placed the value or solved (";
  for (Place place : PLACES) {
    const Tally& t = by_place[static_cast<size_t>(place)];
    figure += std::string(place == Place::Before ? "" : ", ") + place_name(place) + " the value " +
              std::to_string(t.failed) + " of " + std::to_string(t.checked);
  }
  figure += "); " + std::to_string(pool.size()) + " tokens in the pool";
  std::cout << figure << "\n";
  RecordProperty("figure", figure);
  std::filesystem::create_directories(VELTRA_TEST_OUTPUT);
  std::ofstream(std::string(VELTRA_TEST_OUTPUT) + "/ask_clause_property.txt") << figure << "\n" << full_report;

  // Every place is met in the generated set; a place never tried would pass unseen.
  for (Place place : PLACES) EXPECT_GT(by_place[static_cast<size_t>(place)].checked, 100u) << place_name(place);
  EXPECT_EQ(total.failed, 0u) << figure << "\n"
                              << report << (total.failed * 3 > report_lines ? "...\n" : "")
                              << "every variant: " << VELTRA_TEST_OUTPUT << "/ask_clause_property.txt";
}

}  // namespace
}  // namespace veltra
