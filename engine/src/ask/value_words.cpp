// The words that can change a value, and the day words.
#include "ask/value_words.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ask/words.h"

namespace veltra {

namespace {

// Verbs are listed by their stem, and each of their forms counts ("halve" gives "halved",
// "halving", "halves").
constexpr std::string_view TIME_WORDS[] = {
    "after", "afterwards", "again", "ago", "already", "anymore", "before", "beforehand", "currently", "earlier",
    "eventually", "final", "finally", "first", "former", "formerly", "initial", "initially", "last", "later",
    "latest", "latter", "meanwhile", "never", "new", "newer", "newest", "next", "now", "nowadays", "old", "older",
    "oldest", "orig", "original", "originally", "past", "prev", "previous", "previously", "prior", "recent",
    "recently", "second", "since", "soon", "still", "then", "third", "till", "until", "yet", "present", "future",
    "subsequent", "preceding", "upcoming", "lately", "ex",
};
constexpr std::string_view AMOUNT_WORDS[] = {
    "all", "approximately", "about", "almost", "around", "both", "couple", "dozen", "double", "each", "eight",
    "eighteen", "eighty", "eleven", "enough", "every", "exactly", "extra", "fifteen", "fifty", "five", "few", "fewer",
    "forty", "four", "fourteen", "half", "hundred", "least", "less", "lot", "many", "maximum", "million", "minimum",
    "more", "most", "much", "nearly", "nil", "nine", "nineteen", "ninety", "none", "one", "only", "pair", "quarter",
    "roughly", "seven", "seventeen", "seventy", "several", "six", "sixteen", "sixty", "some", "ten", "thirteen",
    "thirty", "thousand", "thrice", "three", "triple", "quadruple", "twelve", "twenty", "twice", "two", "zero",
    "billion", "once", "above", "below", "over", "under", "within", "beyond", "exceeding", "additional", "approx",
    // ordinals no number and "th" give
    "fifth", "eighth", "ninth", "twelfth", "twentieth", "thirtieth", "fortieth", "fiftieth", "sixtieth",
    "seventieth", "eightieth", "ninetieth", "nth", "umpteenth",
};
constexpr std::string_view COMPARISON_WORDS[] = {
    "bigger", "biggest", "larger", "largest", "smaller", "smallest", "higher", "highest", "greater", "greatest",
    "lesser", "lowest", "wider", "widest", "narrower", "longer", "longest", "shorter", "shortest", "faster",
    "fastest", "slower", "slowest", "stronger", "weaker", "heavier", "lighter", "hotter", "colder", "warmer",
    "cooler", "louder", "quieter", "deeper", "thicker", "thinner", "tighter", "looser", "steeper", "sharper",
    "upper", "than", "versus", "vs", "compared", "better", "worse", "worst",
};
constexpr std::string_view CHANGE_STEMS[] = {
    "add", "adjust", "alter", "amend", "boost", "bypass", "change", "correct", "cut", "decrease", "divide", "double",
    "drop", "flip", "grow", "halve", "increase", "invert", "lower", "modify", "multiply", "negate", "quadruple",
    "quarter", "raise", "reduce", "remove", "replace", "reverse", "revise", "round", "scale", "short", "shrink",
    "substitute", "subtract", "swap", "treble", "trim", "triple", "truncate", "tune", "tweak", "update", "upgrade",
    "downgrade", "shift", "offset", "vary", "drift", "omit", "exchange", "interchange", "ignore", "disregard",
    "bump", "resize", "rescale", "rework", "upsize", "downsize", "enlarge",
};
// Past forms no stem gives, "upped", whose stem is a word of every kind, and "DNP" (a part not
// fitted).
constexpr std::string_view CHANGED_WORDS[] = {"fallen", "fell", "grew", "grown", "risen", "rose", "shrank", "shrunk",
                                              "upped", "upping", "modded", "modding", "dnp"};
constexpr std::string_view SIGN_WORDS[] = {"minus", "plus", "negative", "positive", "opposite", "inverse", "reverse"};
constexpr std::string_view ARITHMETIC_WORDS[] = {
    "divided", "divide",     "ratio",    "times",   "plus",       "minus",    "multiplied", "multiply",
    "product", "squared",    "square",   "root",    "twice",      "double",   "triple",     "half",
    "adding",  "add",        "subtract", "subtracting", "difference", "quotient", "reciprocal", "inverse",
    "percent", "percentage", "fraction", "proportion",  "total",      "combined",
};
// ... and what no capability's name combines values by, though it says what is made of them.
constexpr std::string_view MADE_OF_VALUES[] = {"avg", "average", "diff", "mean", "sum"};
constexpr std::string_view CORRECTNESS_WORDS[] = {
    "wrong", "wrongly", "typo", "typos", "actually", "instead", "not", "mistake", "mistakes", "mistaken",
    "mistakenly", "incorrect", "incorrectly", "correction", "corrections", "erratum", "errata", "rather", "oops",
    "meant", "misprint", "except", "unless", "without", "but", "whoops", "mistyped", "misread", "nothing",
    "guess", "guessed", "guesses",
};
// (A spare or a replacement board is another board.)
constexpr std::string_view ANOTHER_WORDS[] = {"other", "another", "different", "else", "alternative", "alternate", "alt",
                                              "same", "spare", "replacement", "replacements"};

// Days said by their place to today, and by their names, and the parts of a day.
constexpr std::string_view DAY_WORDS[] = {"afternoon", "evening", "friday", "monday", "morning", "night",
                                          "saturday", "sunday", "thursday", "today", "tomorrow", "tonight",
                                          "tuesday", "wednesday", "yesterday"};

using ClassedWord = std::pair<std::string_view, ValueWordClass>;

// Every listed word with its class, sorted for the binary search; a word of two lists keeps the
// first class listed here.
const std::vector<ClassedWord>& classed_words() {
  static const std::vector<ClassedWord> words = [] {
    std::vector<ClassedWord> out;
    const std::pair<std::span<const std::string_view>, ValueWordClass> lists[] = {
        {TIME_WORDS, ValueWordClass::Time},           {AMOUNT_WORDS, ValueWordClass::Amount},
        {COMPARISON_WORDS, ValueWordClass::Comparison}, {CHANGED_WORDS, ValueWordClass::Change},
        {SIGN_WORDS, ValueWordClass::Sign},
        {ARITHMETIC_WORDS, ValueWordClass::Arithmetic}, {MADE_OF_VALUES, ValueWordClass::Arithmetic},
        {CORRECTNESS_WORDS, ValueWordClass::Correctness},
        {ANOTHER_WORDS, ValueWordClass::Another},
    };
    for (const auto& [list, cls] : lists)
      for (std::string_view w : list) out.emplace_back(w, cls);
    std::stable_sort(out.begin(), out.end(), [](const ClassedWord& a, const ClassedWord& b) { return a.first < b.first; });
    out.erase(std::unique(out.begin(), out.end(), [](const ClassedWord& a, const ClassedWord& b) { return a.first == b.first; }),
              out.end());
    return out;
  }();
  return words;
}

std::optional<ValueWordClass> listed_class(std::string_view w) {
  constexpr auto word = [](const ClassedWord& c) { return c.first; };
  static const LetterRanges by_letter = ranges_by_first_letter(classed_words(), word);
  const ClassedWord* found = find_sorted(classed_words(), by_letter, w, word);
  return found ? std::optional(found->second) : std::nullopt;
}

// The entries of a list by their first letter, so that a word is compared only with those that
// share it (most words of a question start none of them).
using ByLetter = std::array<std::vector<std::string_view>, 26>;
template <size_t N>
ByLetter by_first_letter(const std::string_view (&list)[N]) {
  ByLetter out;
  for (std::string_view w : list) out[static_cast<size_t>(w[0] - 'a')].push_back(w);
  return out;
}
std::span<const std::string_view> starting_with(const ByLetter& table, std::string_view w) {
  if (w.empty() || w[0] < 'a' || w[0] > 'z') return {};
  return table[static_cast<size_t>(w[0] - 'a')];
}

// A form of a change verb: the stem with "s", "d", "ed", "ing", "es", a final "e" dropped before
// "ing", or a final consonant doubled ("dropped", "cutting").
bool changes_a_value(std::string_view w) {
  static const ByLetter stems = by_first_letter(CHANGE_STEMS);
  for (std::string_view stem : starting_with(stems, w)) {
    if (!w.starts_with(stem.substr(0, stem.size() - 1))) continue;
    std::string_view rest = w.substr(std::min(w.size(), stem.size()));
    if (w.substr(0, std::min(w.size(), stem.size())) == stem) {
      if (rest.empty() || rest == "s" || rest == "d" || rest == "ed" || rest == "es" || rest == "ing") return true;
      // "dropped", "cutting": the final consonant doubled.
      if (!rest.empty() && rest[0] == stem.back() && (rest.substr(1) == "ed" || rest.substr(1) == "ing")) return true;
    }
    // "halving", "reducing": the final "e" dropped; "modified", "varies": a final "y" turned.
    const std::string_view root = stem.substr(0, stem.size() - 1);
    if (stem.back() == 'e' && w.size() == stem.size() + 2 && w.ends_with("ing") && w.substr(0, root.size()) == root)
      return true;
    if (stem.back() == 'y' && w.size() == stem.size() + 2 && (w.ends_with("ied") || w.ends_with("ies")) &&
        w.substr(0, root.size()) == root)
      return true;
  }
  return false;
}

}  // namespace

std::optional<ValueWordClass> value_word_class(std::string_view lower) {
  // (Most words hold no apostrophe: the copy is made only for those that do.)
  std::string unquoted;
  std::string_view w = lower;
  if (lower.find('\'') != std::string_view::npos) {
    unquoted = without_apostrophes(lower);
    w = unquoted;
  }
  if (w.empty()) return std::nullopt;
  if (const std::optional<ValueWordClass> c = listed_class(w)) return c;
  if (changes_a_value(w)) return ValueWordClass::Change;
  // "tenfold", "twofold": a multiple; "tenth", "hundredths": a part.
  static const ByLetter amounts = by_first_letter(AMOUNT_WORDS);
  for (std::string_view amount : starting_with(amounts, w))
    if (w.starts_with(amount)) {
      const std::string_view rest = w.substr(amount.size());
      if (rest == "fold" || rest == "th" || rest == "ths" || rest == "s") return ValueWordClass::Amount;
    }
  // A plural: "halves", "doubles" are read above; "quarters", "ratios" here.
  if (!w.ends_with('s')) return std::nullopt;
  const std::string n = normalize_word(w);
  if (n != w)
    if (const std::optional<ValueWordClass> c = listed_class(n);
        c && (*c == ValueWordClass::Amount || *c == ValueWordClass::Arithmetic))
      return c;
  return std::nullopt;
}

bool is_factor_mark(TokenSpan t, size_t k) {
  if (t[k].cls != TokenClass::Word) return false;
  const std::string_view w = t[k].lower;
  // "x2", "x10": the mark glued before its factor.
  if (w.size() >= 2 && w.size() <= 4 && w[0] == 'x' &&
      std::all_of(w.begin() + 1, w.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return true;
  // "2x", "10 x": the mark after its number, glued to it or alone before no other number.
  if (w != "x" || k == 0 || t[k - 1].cls != TokenClass::Number || t[k].line_start) return false;
  return !t[k].spaced || !(k + 1 < t.size() && t[k + 1].cls == TokenClass::Number && !t[k + 1].line_start);
}

bool is_part_noun(std::string_view lower) {
  static constexpr std::string_view PARTS[] = {
      "board",    "breadboard", "bench",      "bjt",       "cap",        "capacitor", "chip",      "circuit",
      "coil",     "component",  "diode",      "fet",       "ic",         "inductor",  "jfet",      "led",
      "mosfet",   "op-amp",     "opamp",      "pcb",       "pot",        "potentiometer", "prototype", "resistor",
      "stripboard", "transistor", "trimmer",  "value",     "veroboard",  "zener",
  };
  static const ByLetter parts = by_first_letter(PARTS);
  const std::span<const std::string_view> same = starting_with(parts, lower);
  if (std::find(same.begin(), same.end(), lower) != same.end()) return true;
  if (!lower.ends_with('s')) return false;
  const std::string singular = normalize_word(lower);
  return singular != lower && std::find(same.begin(), same.end(), singular) != same.end();
}

bool is_arithmetic_word(std::string_view word) { return listed(ARITHMETIC_WORDS, word); }

bool is_day_word(std::string_view lower) {
  static const ByLetter days = by_first_letter(DAY_WORDS);
  const std::span<const std::string_view> same = starting_with(days, lower);
  return std::find(same.begin(), same.end(), lower) != same.end();
}

}  // namespace veltra
