// The clause of a stated value and the closed list of words that may stand in it.
#include "ask/clause.h"

#include <algorithm>
#include <array>

#include "ask/phrases.h"
#include "ask/stated_numbers.h"

namespace veltra {

namespace {

struct NeutralWord {
  std::string_view word;
  std::string_view why;    // why it cannot change the value beside it
  bool after_stating = false;  // only right after a word that states a value ("set to")
};

// Every word here only says which value is meant, how it is stated or who states it; none says
// how much. A word that could scale, bound, sign, count or correct a value stays off the list,
// however harmless it looks in most questions. Sorted, for the binary search.
constexpr NeutralWord NEUTRAL_WORDS[] = {
    {"a", "an article picks out the thing, never how much of it"},
    {"after", "says when, not how much ('after t = 1 ms')"},
    {"also", "adds a statement, changes none"},
    {"an", "an article picks out the thing, never how much of it"},
    {"are", "states the value"},
    {"as", "joins a name to its value ('take R as 10 kΩ')"},
    {"assume", "introduces a given"},
    {"assuming", "introduces a given"},
    {"at", "joins a name to its value ('biased at 2 V', 'Vm at 100 V')"},
    {"be", "states the value"},
    {"been", "states the value"},
    {"being", "states the value"},
    {"by", "says what sets or carries the value ('biased by R1'); a word that changes it ('divided by') is read on its own"},
    {"cap", "names the part that carries the value, which its unit already says ('20 pF cap')"},
    {"capacitance", "names the kind of the value, which its unit already says"},
    {"capacitor", "names the part that carries the value, which its unit already says"},
    {"choose", "says the value was chosen"},
    {"chose", "says the value was chosen"},
    {"chosen", "says the value was chosen"},
    {"consider", "introduces a given"},
    {"current", "names the kind of the value, which its unit already says"},
    {"equal", "states the value ('equal to')"},
    {"equals", "states the value"},
    {"for", "names what the value is for ('10 kΩ for RB'); the name itself must still be read"},
    {"from", "says where the value comes from ('from a 5 V source'); a word that changes it ('down from') is read on its own"},
    {"given", "introduces a given"},
    {"has", "joins a thing to the value it has"},
    {"have", "joins a thing to the value it has"},
    {"having", "joins a thing to the value it has"},
    {"here", "points at the circuit in question"},
    {"i", "who states the value"},
    {"if", "introduces a given"},
    {"in", "says where the value is ('in a 1 mm bar'); what it is in ('in series') is read on its own"},
    {"inductance", "names the kind of the value, which its unit already says"},
    {"inductor", "names the part that carries the value, which its unit already says"},
    {"is", "states the value"},
    {"its", "a possessive picks out the thing"},
    {"let", "introduces a given"},
    {"my", "a possessive picks out the thing"},
    {"of", "joins a name to its value ('a gain of 10')"},
    {"our", "a possessive picks out the thing"},
    {"picked", "says the value was chosen"},
    {"please", "politeness"},
    {"resistance", "names the kind of the value, which its unit already says"},
    {"resistor", "names the part that carries the value, which its unit already says"},
    {"selected", "says the value was chosen"},
    {"set", "states the value ('set to')"},
    {"suppose", "introduces a given"},
    {"take", "introduces a given ('take R as 10 kΩ')"},
    {"taking", "introduces a given"},
    {"that", "a demonstrative or relative pronoun picks out the thing"},
    {"the", "an article picks out the thing, never how much of it"},
    {"their", "a possessive picks out the thing"},
    {"then", "orders statements, changes none"},
    {"there", "says that a thing exists ('there are 3 LEDs')"},
    {"this", "a demonstrative picks out the thing"},
    {"to", "joins a name to its value in 'set to', 'equal to', 'chosen to be'; elsewhere it may end a range", true},
    {"use", "introduces a given"},
    {"used", "says the value is the one in use"},
    {"using", "introduces a given"},
    {"value", "a value of: names the value itself"},
    {"voltage", "names the kind of the value, which its unit already says"},
    {"was", "states the value"},
    {"we", "who states the value"},
    {"were", "states the value"},
    {"when", "introduces a given"},
    {"where", "introduces a given"},
    {"which", "a relative pronoun picks out the thing"},
    {"with", "joins a thing to its value"},
    {"you", "who states the value"},
};

constexpr bool sorted_words() {
  for (size_t i = 1; i < std::size(NEUTRAL_WORDS); ++i)
    if (!(NEUTRAL_WORDS[i - 1].word < NEUTRAL_WORDS[i].word)) return false;
  return true;
}
static_assert(sorted_words(), "the neutral words are kept sorted");

// Walking back from a value, these open its clause: what stands before them is about something
// else ("a 555 astable with RA = 1 kΩ").
// All of them are on the closed list; "for" opens it only with the name between it and the value
// (it is a joiner: "10 kΩ for RB").
constexpr std::string_view BACKWARD_OPENERS[] = {"with", "if",    "use",  "using",   "let",  "assume",   "take",
                                                 "taking", "then", "also", "given", "suppose", "assuming", "when",
                                                 "where", "has",  "have", "having", "consider"};

// Words that join a name to the value right after it ("a gain of 10", "biased at 2 V", "a 5 V
// source"); with the name between them and the value they open its clause instead ("biased by R1
// = 2.2 MΩ", "after t = 1 ms").
constexpr std::string_view JOINERS[] = {"of", "at", "as", "to", "for", "from", "by", "after", "in"};

constexpr bool on_closed_list(std::string_view w) {
  for (const NeutralWord& n : NEUTRAL_WORDS)
    if (n.word == w) return true;
  return false;
}

template <size_t N>
constexpr bool all_on_closed_list(const std::string_view (&words)[N]) {
  for (std::string_view w : words)
    if (!on_closed_list(w)) return false;
  return true;
}

// Words that state a value: a number on their other side is stated of the same thing ("-0.1
// equals 37 dB", "a ratio 0.001 of 111 dB", "1e-3 set to 1.88", "5 kΩ to 10 kΩ"), not opened by a
// phrase of its own.
constexpr std::string_view COPULAS[] = {"is",    "are", "was", "were", "be",  "been", "being",
                                        "equals", "equal", "of", "to",   "set", "value"};

// After the words of a value's clause, these open the next phrase ("a 10-bit ADC with Vref =
// 3.3 V"); right after the value they are read as any other word ("2 V with reverse polarity").
constexpr std::string_view FORWARD_ENDERS[] = {"with", "for", "given", "using", "where", "when", "has", "have", "having"};

// Every word the clause's walks account for is a word of the closed list.
static_assert(all_on_closed_list(BACKWARD_OPENERS) && all_on_closed_list(JOINERS) && all_on_closed_list(COPULAS) &&
              all_on_closed_list(FORWARD_ENDERS));

const NeutralWord* neutral_entry(std::string_view lower) {
  const auto* end = std::end(NEUTRAL_WORDS);
  const auto* it = std::lower_bound(std::begin(NEUTRAL_WORDS), end, lower,
                                    [](const NeutralWord& w, std::string_view x) { return w.word < x; });
  return it != end && it->word == lower ? it : nullptr;
}

// The words after which "to" joins a name to its value.
constexpr std::string_view STATING_WORDS[] = {"set", "equal", "equals", "chosen", "picked", "selected"};

}  // namespace

bool is_value_neutral_word(std::string_view lower) { return neutral_entry(lower) != nullptr; }

bool is_value_neutral_word_at(TokenSpan tokens, size_t k) {
  const NeutralWord* w = neutral_entry(tokens[k].lower);
  if (!w) w = neutral_entry(normalize_word(tokens[k].lower));  // "values"
  if (!w) return false;
  return !w->after_stating || (k > 0 && std::find(std::begin(STATING_WORDS), std::end(STATING_WORDS),
                                                  tokens[k - 1].lower) != std::end(STATING_WORDS));
}

ClauseVerdict judge_value_clause(TokenSpan tokens, const ValueTokens& value, const ClauseNames& names) {
  ClauseVerdict verdict;
  const size_t n = tokens.size();
  // A word of the input's name that names it by itself: its symbol or a word of its name that is
  // no stop word ("capacitor" of "capacitor of each section", not "of").
  auto names_by_itself = [&](size_t k) {
    return names.is_own_name(k) && !(is_stop_word(tokens[k].lower) && tokens[k].text == tokens[k].lower);
  };
  for (size_t k = value.name_first; k < value.first; ++k) verdict.tied = verdict.tied || names.is_own_name(k);
  auto listed_in = [](const auto& list, std::string_view w) {
    return std::find(std::begin(list), std::end(list), w) != std::end(list);
  };
  // Each word either belongs to the clause and is accounted for, ends the clause, or is unread.
  enum class Step { Account, End, Unread };
  auto word_step = [&](size_t k) {
    const QuestionToken& t = tokens[k];
    if (t.lower == "and") return Step::End;
    if (names.is_own_name(k)) {
      verdict.tied = verdict.tied || names_by_itself(k);
      return Step::Account;
    }
    if (names.is_other_name(k)) return Step::End;
    return is_value_neutral_word_at(tokens, k) ? Step::Account : Step::Unread;
  };
  // "A" may be an input's symbol ("A 1 V"), "a" and "an" never.
  auto is_article = [&](size_t k) {
    const std::string& w = tokens[k].lower;
    return (w == "a" || w == "an" || w == "the") &&
           (tokens[k].text == w || !(names.is_own_name(k) || names.is_other_name(k)));
  };
  // A mark of the input's own name between two words of it: "threshold/trigger", "W/L", "the +
  // input".
  auto joins_own_name = [&](size_t k) {
    auto name_word = [&](size_t j) { return tokens[j].cls == TokenClass::Word && names.is_own_name(j); };
    return names.is_own_name(k) && k > 0 && k + 1 < n && name_word(k - 1) && name_word(k + 1);
  };
  auto read_with_value = [&](size_t k) {
    if (!names.is_read_with_value(k)) return false;
    verdict.tied = verdict.tied || names_by_itself(k);  // "binary code 1010", "17 V peak" of a peak voltage
    return true;
  };
  // A bracket opened right before the value and closed within it or right after it.
  auto encloses_value = [&](size_t b) {
    static constexpr std::pair<std::string_view, std::string_view> PAIRS[] = {{"(", ")"}, {"[", "]"}, {"{", "}"}};
    for (const auto& [open, close] : PAIRS)
      if (tokens[b].text == open)
        for (size_t j = value.first + 1; j <= value.last + 1 && j < n; ++j)
          if (tokens[j].text == close) return true;
    return false;
  };
  auto points_elsewhere = [&](size_t open) {
    for (size_t j = open + 1; j < n && tokens[j].text != ")"; ++j)
      if (is_reference_number(tokens, j)) return true;
    return false;
  };
  // The words from k run into the next value and name another input of the capability ("0 V
  // input voltage Vin of 0.5 V"): that value's name, which ends this value's clause.
  auto names_next_input = [&](size_t k) {
    if (!names_next_value(tokens, k)) return false;
    bool named = false;
    for (size_t j = k; j < n && tokens[j].cls == TokenClass::Word; ++j) {
      if (names.is_other_name(j) || names.is_other_input_word(j)) named = true;
      else if (!is_value_neutral_word_at(tokens, j) && !is_stop_word(tokens[j].lower)) return false;
    }
    return named;
  };
  auto holds_value_before_close = [&](size_t open) {
    for (size_t j = open + 1; j < n && tokens[j].text != ")"; ++j)
      if (tokens[j].cls == TokenClass::Number || tokens[j].cls == TokenClass::List) return true;
    return false;
  };
  // The value is named by its symbol after it, before its clause ends ("1000 V/V for A0", "45 kΩ
  // (Rf)").
  const bool symbol_after = [&] {
    for (size_t k = value.last + 1; k < n; ++k) {
      const QuestionToken& t = tokens[k];
      if (ends_value_words(t) || is_dash_apart(tokens, k) || t.lower == "and" || names.is_other_name(k)) return false;
      if (names.is_own_symbol(k)) return true;
    }
    return false;
  }();
  // A colon or a parenthesis right before the value joins it to the name before them ("RA: 1
  // kΩ", "n (16)", "ripple threshold: 0.34 dB"), unless its symbol names it after it ("gain:
  // 1000 V/V for A0"); with words between, it introduces them ("555 astable: RA = 1 kΩ").
  auto joins_name_to_value = [&](size_t b) {
    if (tokens[b].text != ":" && tokens[b].text != "(") return false;
    for (size_t j = b + 1; j < value.first; ++j)
      if (!names.is_read_with_value(j) && tokens[j].cls == TokenClass::Word) return false;
    return value.name_first == value.first && !symbol_after;
  };
  // The words after a comma that name nothing and state no value, up to the next separator, are
  // still about the value before ("VD = 2 V, reverse", "C = 10 µF, halved").
  auto is_appendix = [&](size_t comma) {
    size_t j = comma + 1;
    for (; j < n; ++j) {
      const QuestionToken& t = tokens[j];
      if (ends_value_words(t) || is_dash_apart(tokens, j) || t.lower == "and") break;
      if (t.cls == TokenClass::Number || t.cls == TokenClass::List || is_asking_word(t.lower) ||
          names.names_anything(j))
        return false;
    }
    return j > comma + 1;
  };

  // Where the clause starts, before its words are accounted for: whether it opens right at the
  // value (which may then qualify a noun, "a 10-bit ADC") and whether it opens with "(".
  bool opens_at_value = value.name_first == value.first;
  bool in_parenthesis = false;
  for (size_t k = value.name_first; k > 0; --k) {
    const size_t b = k - 1;
    const QuestionToken& t = tokens[b];
    if (names.is_read_with_value(b) || (k == value.first && encloses_value(b))) continue;
    if (t.cls == TokenClass::Punctuation) {
      in_parenthesis = t.text == "(" && !joins_name_to_value(b);
      opens_at_value = opens_at_value && !joins_name_to_value(b) && t.text != "=" && t.text != "\u2192";
    } else if (t.cls == TokenClass::Word) {
      opens_at_value = opens_at_value && is_article(b);
    }
    break;
  }

  // On from the value, to the end of the clause. After a value that opens its clause, or follows
  // an article, the noun it qualifies may be made of words of the circuit's name ("a 10-bit ADC",
  // "6-bit SAR ADC conversion"); a phrase opener after words of the clause opens the next phrase
  // ("an 8-bit DAC with code 128").
  bool head = opens_at_value;
  bool words_after = false;
  size_t depth = 0;  // parentheses opened after the value
  for (size_t k = value.last + 1; k < n && !verdict.unread; ++k) {
    const QuestionToken& t = tokens[k];
    if (read_with_value(k)) {
      // The last dot of "1.2 ps r.m.s." ends the sentence as well.
      if (ends_value_words(t) && !(k + 1 < n && names.is_read_with_value(k + 1))) break;
      continue;
    }
    if (t.cls == TokenClass::Number || t.cls == TokenClass::List) {
      // A value introduced by words of its own opens its own phrase ("12 V with a 1 kΩ load",
      // "10 mA at 25 °C"); one written right after this value, or after its name words ("18
      // bits 1.5"), is another reading of it, or a correction.
      const bool introduced = words_after && !listed_in(COPULAS, tokens[k - 1].lower) &&
                              (is_value_neutral_word_at(tokens, k - 1) || names.is_other_name(k - 1) ||
                               tokens[k - 1].cls == TokenClass::Punctuation);
      if (!introduced && !is_reference_number(tokens, k)) verdict.unread = k;
      break;
    }
    if (t.cls == TokenClass::Punctuation) {
      if (t.text == "," && is_appendix(k)) continue;
      if (ends_value_words(t) || is_dash_apart(tokens, k) || t.text == ":") break;
      if (k == value.last + 1 && (t.text == "]" || t.text == "}")) continue;
      if (t.text == "(") {
        // A parenthesis after the clause's words that holds a value of its own is another
        // clause ("10-bit ADC output code (the analog input is 3.2 V, ...)"); one that points
        // elsewhere is no part of the value's ("(page 12)", "(Jan 2024, pg. 44)").
        if ((words_after && holds_value_before_close(k)) || points_elsewhere(k)) break;
        ++depth;
        continue;
      }
      if (t.text == ")") {
        if (depth == 0 && in_parenthesis) break;
        if (depth > 0) --depth;
        continue;
      }
      // "10-bit": a word glued to the value by a hyphen qualifies it, and is read as any word.
      const bool glued = t.text == "-" && !t.spaced && k + 1 < n && !tokens[k + 1].spaced &&
                         tokens[k + 1].cls == TokenClass::Word;
      if (!(glued || joins_own_name(k))) verdict.unread = k;
      continue;
    }
    if (head && t.lower != "and" && (names.is_own_name(k) || names.names_the_circuit(k))) {
      verdict.tied = verdict.tied || names_by_itself(k);
      words_after = true;
      continue;
    }
    head = false;
    if (words_after && (listed_in(FORWARD_ENDERS, t.lower) || is_asking_word(t.lower))) break;
    if (names_next_input(k)) break;
    // "10 kΩ for RB" names the value; "3.3 V for an input of 1.2 V" opens another phrase.
    if (t.lower == "for" && !(k + 1 < n && names.is_own_name(k + 1))) break;
    words_after = true;
    const Step step = word_step(k);
    if (step == Step::End) break;
    if (step == Step::Unread) verdict.unread = k;
  }
  if (verdict.unread) return verdict;

  // Back from the name (or the value), to the start of the clause.
  bool words_before = value.name_first < value.first;
  bool named_before = words_before;  // the value's name stands between here and the value
  bool loose_words = false;          // words other than the closed list's passed on the way
  bool loose_before = named_before;  // words other than those that state a value passed
  std::optional<size_t> circuit_between;  // the nearest word of the circuit's name passed
  for (size_t k = value.name_first; k > 0 && !verdict.unread; --k) {
    const size_t b = k - 1;
    const QuestionToken& t = tokens[b];
    if (read_with_value(b)) continue;
    if (t.cls == TokenClass::Number || t.cls == TokenClass::List || names.is_other_value(b)) {
      // The value before ends the clause; one with no word between it and this value but those
      // that state a value is another reading of it ("5000 120 kHz", "Vref 2 = 2.35 V", "n -0.1
      // equals 9 bits").
      if (!loose_before && !is_reference_number(tokens, b)) verdict.unread = b;
      break;
    }
    // A symbol written in capitals is the symbol, not the article or joiner it spells ("A 47000
    // V/V", "As is 80").
    if (t.cls == TokenClass::Word && t.text != t.lower && names.is_own_symbol(b)) {
      verdict.tied = named_before = words_before = loose_before = true;
      continue;
    }
    if (t.cls == TokenClass::Punctuation) {
      if (ends_value_words(t) || is_dash_apart(tokens, b)) break;
      if (k == value.first && encloses_value(b)) continue;  // "(16)", "{1, 0.082, 2} pF"
      // A colon or a parenthesis joins the value to its name, unless its symbol names it after
      // it ("gain: 1000 V/V for A0"); anywhere else it introduces what follows it ("555 astable:
      // RA = 1 kΩ").
      if (t.text == ":" || t.text == "(") {
        if (!joins_name_to_value(b)) break;
        continue;
      }
      if (t.text == "=" || t.text == ")" || t.text == "\u2192" || joins_own_name(b)) continue;
      verdict.unread = b;
      break;
    }
    // An article right before the value opens the value's own phrase ("of a 10 kΩ load"); a
    // word that joins a name to its value opens the clause when the name is between it and the
    // value ("the capacitance at VR = 5 V", "the time constant of R = 2.2 kΩ").
    if (!words_before && is_article(b)) break;
    if (named_before && listed_in(JOINERS, t.lower)) break;
    // The asked clause ends the value's before its name ("find Vout for R1 = 10 kΩ"); between the
    // name and the value it is no word of the clause ("a resolution compute of 10 bits").
    if (t.lower == "and" || (named_before && is_asking_word(t.lower))) break;
    // Another input's name right before this value's own, with nothing between but joiners,
    // claims it as well ("A0 1 mV for Vin", "Vm of 800 uV" for Vtp); one joined to its own
    // value by "=" ends the clause ("C1 = C2 = 10 nF").
    if (names.is_other_name(b) && !loose_words && !(b + 1 < n && tokens[b + 1].text == "=")) {
      verdict.unread = b;
      break;
    }
    // Before the value's name, or before the words that join it, words of the circuit's name say
    // what it is the value of ("equal component Sallen-Key design fc = 10 kHz", "a binary
    // converter of 12 bits"); right before the value they would qualify it ("gain 1 µF for C",
    // "a bias 2.3 V base-emitter voltage").
    if (verdict.tied && (named_before || words_before) && !names.is_own_name(b) && names.names_the_circuit(b) &&
        !names.is_other_name(b) && !is_stop_word(t.lower) && !is_value_neutral_word(t.lower)) {
      if (!named_before && !circuit_between) circuit_between = b;
      continue;
    }
    words_before = true;
    // Words of the value's name other than its symbol keep a number before them the value's
    // rival ("4 bits 15 for n").
    loose_before = loose_before || !(listed_in(COPULAS, t.lower) || (names.is_own_name(b) && !names.is_own_symbol(b)));
    const Step step = word_step(b);
    if (step == Step::End) break;
    if (step == Step::Unread) {
      verdict.unread = b;
      break;
    }
    // Words of the circuit's name between the name and its value qualify the value ("Vp filter is
    // 53.79 V").
    if (names_by_itself(b) && !named_before && circuit_between) {
      verdict.unread = circuit_between;
      break;
    }
    named_before = named_before || names_by_itself(b);
    loose_words = loose_words || !is_value_neutral_word_at(tokens, b);
    if (opens_own_phrase(tokens, b) || listed_in(BACKWARD_OPENERS, t.lower)) break;
  }
  return verdict;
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
    std::string_view rest = t.lower;
    for (size_t dash = rest.find('-'); dash != std::string_view::npos; dash = rest.find('-')) {
      set.insert(normalize_word(without_apostrophes(rest.substr(0, dash))));
      rest.remove_prefix(dash + 1);
    }
    if (rest.size() != t.lower.size()) set.insert(normalize_word(without_apostrophes(rest)));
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


bool names_word(const WordSet& set, std::string_view lower) {
  if (set.contains(normalize_word(without_apostrophes(lower)))) return true;
  // Another form of a long word of the set: "dissipation" of "power dissipated".
  if (lower.size() >= 8 && lower.find('-') == std::string_view::npos)
    for (const std::string& w : set)
      if (w.size() >= 8 && std::mismatch(w.begin(), w.end(), lower.begin(), lower.end()).first - w.begin() >= 7)
        return true;
  // "quantization" is the "quantisation" of a name written the British way.
  if (const size_t iz = lower.find("iz"); iz != std::string_view::npos && lower.find('-') == std::string_view::npos) {
    std::string british(lower);
    british[iz + 1] = 's';
    if (set.contains(normalize_word(without_apostrophes(british)))) return true;
  }
  if (lower.find('-') == std::string_view::npos) return false;
  while (true) {
    const size_t dash = lower.find('-');
    const std::string w = normalize_word(without_apostrophes(lower.substr(0, dash)));
    if (!w.empty() && !set.contains(w)) return false;
    if (dash == std::string_view::npos) return true;
    lower.remove_prefix(dash + 1);
  }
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

}  // namespace veltra
