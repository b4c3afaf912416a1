// Phrase words, the words around stated values, value assignment and the asked clause.
#include <algorithm>
#include <cmath>

#include "ask/clause.h"
#include "ask/forms.h"
#include "ask/phrases.h"
#include "ask/stated_numbers.h"
#include "py/unicode.h"

namespace veltra {

// The words that open the asked clause and its phrase. Unlike the closed table, which says what is
// read wherever it stands, these say where the asked quantity's name begins; the table's ASKS role
// marks the further forms people ask with ("what's", "tell", "need").
constexpr std::array<std::string_view, 14> ASKING_WORDS = {
    "how",     "what",    "find",     "give",     "which",     "state",     "obtain",
    "compute", "express", "predict", "estimate", "evaluate", "calculate", "determine",
};

// First words of a question that states rather than names what it asks: they decide whether the
// first clause names the asked quantity, not whether a word is read ("two", "after" are here).
constexpr std::array<std::string_view, 50> STATEMENT_OPENERS = {
    "verify", "check", "show",  "prove", "decide", "test",    "confirm", "is",     "are",  "does",
    "do",     "can",   "will",  "would", "should", "could",   "if",      "given",  "suppose", "assume",
    "consider", "let", "use",   "using", "with",   "for",     "in",      "a",      "an",   "there",
    "we",     "i",     "you",   "they",  "it",     "here",    "this",    "that",   "these", "those",
    "imagine", "assess", "tell", "say",  "on",     "at",      "after",   "when",   "two",  "three",
};

constexpr std::array<std::string_view, 26> GENERIC_WORDS = {
    "set",    "data",   "list",   "item",   "value",   "given",   "score",     "point",      "these",
    "those",  "above",  "below",  "entry",  "group",   "sample",  "number",    "series",     "result",
    "figure", "record", "dataset", "reading", "following", "collection", "observation", "measurement",
};

namespace {

// Skipped before the first word of a quantity's name, on meanings and questions alike: they shape
// the phrase compared with an output's meaning ("the total ...", "the required ..."); being skipped
// here reads nothing ("total", "new" can change a value and stay off the table).
constexpr std::string_view LEADING_FILLER_WORDS[] = {
    "a",     "is",     "an",     "be",    "are",    "was",    "the",      "its",       "new",       "were",
    "this",  "that",   "will",   "much",  "many",   "their",  "these",    "would",     "value",     "exact",
    "total", "values", "needed", "required", "expected", "resulting", "numerical", "approximate", "corresponding",
};

// Where a quantity's name ends: joiners and prepositions, some of which can change a value
// ("before", "over", "per") and so stay off the closed table.
constexpr std::string_view PHRASE_END_WORDS[] = {
    "given",  "with",   "when",  "if",     "where",  "using",   "that",   "which",  "whose", "assuming", "for",
    "from",   "of",     "in",    "at",     "to",     "by",      "on",     "after",  "before", "under",   "between",
    "while",  "as",     "than",  "and",    "or",     "is",      "are",    "was",    "were",  "be",       "will",
    "does",   "do",     "would", "should", "can",    "could",   "must",   "has",    "have",  "had",      "about",
    "around", "over",   "across", "among", "within", "per",     "versus", "vs",     "into",  "onto",     "through",
};

constexpr std::string_view CONNECTOR_WORDS[] = {"of", "in", "for", "about", "around"};

constexpr std::string_view SKIPPED_QUALIFIER_WORDS[] = {"a",  "an",   "of",    "the",   "its",
                                                        "for", "this", "each", "these", "their"};

// The article at k opens a phrase of its own: the question, a mark or a word that opens a phrase
// is before it.
bool opens_phrase(TokenSpan tokens, size_t k) {
  const std::string& w = tokens[k].lower;
  if (w != "a" && w != "an" && w != "the") return false;
  if (k == 0) return true;
  const QuestionToken& before = tokens[k - 1];
  return before.cls == TokenClass::Punctuation || opens_phrase_word(before.lower);
}

// A mark that ends the words around a value: the end of a sentence or a separator of items
// ("Vs = 5 V | Vf = 2 V", "• If = 20 mA", "◦ C2: 9 nF").
bool ends_context(const QuestionToken& t) {
  static constexpr std::string_view BULLETS[] = {"|", "\u2022", "\u25e6", "\u25aa", "\u2023", "\u25cf", "\u25a0", "\u25b8", "\u25ba"};
  return listed(BULLETS, t.text) ||
         (t.text.size() == 1 && std::string_view(".?!;,").find(t.text[0]) != std::string_view::npos);
}

// A dash written apart between words: it ends a clause ("13-bit droop — I_leak = 2.2 nA").
bool is_dash(TokenSpan tokens, size_t i) {
  return tokens[i].text == "-" && tokens[i].spaced && i + 1 < tokens.size() && tokens[i + 1].spaced;
}

// A value starts at i: a list, a number that counts no item, or a bracket that opens one.
bool is_value_at(TokenSpan tokens, size_t i) {
  if (i < tokens.size() && (tokens[i].text == "(" || tokens[i].text == "[" || tokens[i].text == "{")) ++i;
  return i < tokens.size() && (tokens[i].cls == TokenClass::List ||
                               (tokens[i].cls == TokenClass::Number && !is_reference_number(tokens, i)));
}

// Walks the words on one side of a value; a number, a list, a sentence mark or "and" ends it.
template <class Visit>
void walk_context(TokenSpan tokens, long from, long step, size_t max_words, Visit&& visit) {
  size_t words = 0;
  for (long i = from; i >= 0 && static_cast<size_t>(i) < tokens.size() && words < max_words; i += step) {
    const QuestionToken& t = tokens[static_cast<size_t>(i)];
    // A title names what the message is about, no value ("Subject: CMOS inverter switching threshold").
    if (t.cls == TokenClass::Number || t.cls == TokenClass::List || t.title) return;
    if (t.cls == TokenClass::Punctuation) {
      if (ends_context(t) || is_dash(tokens, static_cast<size_t>(i))) return;
      // Walking back, a colon with words between it and the value introduces them: what stands
      // before it ("Zener regulator: input voltage 20 V") is the subject.
      if (step < 0 && t.text == ":" && words > 0) return;
      continue;
    }
    if (t.lower == "and") return;
    // Walking back, an article that opens a phrase (after a mark, "with", "and" ...) opens the
    // value's own phrase: what stands before it ("Zener regulator (an input voltage of 10 V")
    // names something else; so does a word that opens a phrase ("the Zener current when input
    // voltage = 30 V", "my 555 timer has timing resistor 120 kΩ").
    if (step < 0 && (opens_phrase(tokens, static_cast<size_t>(i)) || opens_phrase_word(t.lower))) return;
    visit(t, words);
    ++words;
  }
}

}  // namespace

bool ends_value_words(const QuestionToken& t) { return ends_context(t); }

bool is_dash_apart(TokenSpan tokens, size_t i) { return is_dash(tokens, i); }

bool is_asking_word(std::string_view lower) { return listed(ASKING_WORDS, lower); }

bool is_asking_verb(std::string_view lower) {
  return is_asking_word(lower) && lower != "how" && lower != "what" && lower != "which";
}

// "What's the frequency?" asks as "What is the frequency?" does.
bool opens_asked_clause(std::string_view lower) { return is_asking_word(lower) || lower == "what's" || lower == "whats"; }

bool is_statement_opener(std::string_view lower) { return listed(STATEMENT_OPENERS, lower); }

bool is_generic_word(std::string_view word) {
  static const WordSet normalised = [] {
    WordSet set;
    for (std::string_view w : GENERIC_WORDS) set.insert(normalize_word(w));
    return set;
  }();
  return normalised.find(word) != normalised.end();
}

std::vector<std::string> question_words(TokenSpan tokens) {
  std::vector<std::string> out;
  for (const QuestionToken& t : tokens) {
    if (t.cls != TokenClass::Word) continue;
    for (std::string_view piece : hyphen_pieces(t.lower))
      if (!piece.empty()) out.push_back(without_apostrophes(piece));
  }
  return out;
}

PhraseWords quantity_phrase_words(TokenSpan tokens, size_t n, size_t start, size_t end) {
  PhraseWords out;
  const size_t stop = std::min({n, end, tokens.size()});
  size_t i = start;
  while (i < stop) {
    const QuestionToken& t = tokens[i];
    if (t.cls != TokenClass::Word) {
      if (!out.head_words.empty()) break;
      if (t.cls == TokenClass::Number || t.text == "'" || t.text == "%") {
        ++i;
        continue;
      }
      break;
    }
    std::string w = without_apostrophes(t.lower);
    if (out.head_words.empty() && listed(LEADING_FILLER_WORDS, w)) {
      ++i;
      continue;
    }
    // A phrase of the closed table ("built around an NE555") says nothing of the quantity.
    if (!out.head_words.empty() && (listed(PHRASE_END_WORDS, w) || closed_phrase_from(tokens, i, true))) break;
    out.head_words.push_back(std::move(w));
    ++i;
    if (out.head_words.size() == 8) break;
  }
  if (i < stop && listed(CONNECTOR_WORDS, tokens[i].lower)) {
    ++i;
    while (i < stop && out.qualifier_words.size() < 6) {
      const QuestionToken& t = tokens[i];
      if (t.cls != TokenClass::Word) break;
      std::string w = without_apostrophes(t.lower);
      if (listed(SKIPPED_QUALIFIER_WORDS, w)) {
        ++i;
        continue;
      }
      if (listed(PHRASE_END_WORDS, w) || closed_phrase_from(tokens, i, true)) break;
      out.qualifier_words.push_back(std::move(w));
      ++i;
    }
  }
  return out;
}

// The words from k on run, with nothing between that ends them, into the next value, right
// after "=" or ":" or with no mark: they name that value ("5 ns maximum logic delay = 3 ns",
// "10 mV base-emitter voltage 0.7 V"). A parenthesis, a dash, a word that opens a phrase, a mark
// that ends the words, a number that only counts an item ("1)") or an article that opens the
// next value's own phrase ("3 LEDs in series from a 12 V supply") ends the run.
bool names_next_value(TokenSpan tokens, size_t k) {
  constexpr size_t REACH = 12;
  for (size_t i = k; i < tokens.size() && i < k + REACH; ++i) {
    const QuestionToken& t = tokens[i];
    if (t.cls == TokenClass::Number || t.cls == TokenClass::List)
      return i > k && is_value_at(tokens, i) && tokens[i - 1].lower != "a" && tokens[i - 1].lower != "an";
    if (t.cls == TokenClass::Word) {
      // "12-bit DAC with Vin = 1 V", "10-bit DAC ... for code 440"
      if (opens_phrase_word(t.lower) || joins_name_word(t.lower)) return false;
      continue;
    }
    if (ends_context(t) || t.text == "(" || is_dash(tokens, i)) return false;
    if (t.text == "=" || t.text == ":") return i > k && is_value_at(tokens, i + 1);
  }
  return false;
}

std::vector<ContextWord> value_context_words(TokenSpan tokens, size_t at, size_t extent) {
  std::vector<ContextWord> out;
  auto add_pieces = [&](const QuestionToken& t, float weight) {
    for (std::string_view piece : hyphen_pieces(t.lower)) {
      std::string w = normalize_word(without_apostrophes(piece));
      if (!is_stop_word(w)) out.push_back({std::move(w), weight});
    }
  };
  // An article right before the value opens the value's own phrase, whose words come after it
  // ("in a 3.3 V logic family"): the words before it name something else.
  // "A" may be the symbol of the value ("A 1 V"), never "a" or "an".
  const bool adjective = at > 0 && tokens[at - 1].text != "A" && (tokens[at - 1].lower == "a" || tokens[at - 1].lower == "an");
  // The unit of a value before is no word of this one ("55 mV/50 V"): the walk back ends at it.
  size_t floor = 0;
  for (size_t j = at; j > 0; --j) {
    const QuestionToken& t = tokens[j - 1];
    if (t.cls == TokenClass::List) {
      floor = j;
      break;
    }
    if (t.cls == TokenClass::Number) {
      const std::optional<ScannedUnit> u = scan_unit_text(tokens, j - 1);
      floor = std::min(at, j + (u ? u->used : 0));
      break;
    }
  }
  if (!adjective)
    walk_context(tokens.subspan(floor), static_cast<long>(at - floor) - 1, -1, 6,
                 [&](const QuestionToken& t, size_t place) { add_pieces(t, place < 2 ? 1.0f : 0.8f); });
  // Words after the value that run into the next one are that value's name, unless an article
  // opens this value's phrase ("a 10 kΩ load resistor is driven from 5 V").
  const size_t after = at + extent + 1;
  if (adjective || !names_next_value(tokens, after))
    walk_context(tokens, static_cast<long>(after), 1, 3,
                 [&](const QuestionToken& t, size_t place) { add_pieces(t, place == 0 ? 1.5f : 0.5f); });
  return out;
}

float phrase_match_score(const std::vector<ContextWord>& context, const WordSet& phrase, const WordWeights& weights) {
  if (context.empty() || phrase.empty()) return 0.0f;
  float score = 0.0f;
  WordSet counted;
  for (const ContextWord& c : context) {
    if (phrase.find(c.word) == phrase.end() || word_set_insert(counted, c.word)) continue;
    float factor = 1.0f;
    if (auto it = weights.find(c.word); it != weights.end())
      factor = std::isnan(it->second) ? 0.5f : std::max(it->second, 0.5f);
    score += c.weight * factor;
  }
  return score;
}

Assignment assign_stated_values(const ScoreMatrix& scores, float margin) {
  Assignment out;
  const size_t rows = scores.size();
  const size_t columns = rows == 0 ? 0 : scores[0].size();
  // Values with no input to go to stay open: they are values the reading leaves unplaced.
  if (columns == 0) {
    for (size_t r = 0; r < rows; ++r) out.open_rows.push_back(r);
    return out;
  }
  // Open and not set aside: free. A set-aside line stays open but is never chosen again.
  std::vector<bool> row_open(rows, true), row_aside(rows, false);
  std::vector<bool> column_open(columns, true), column_aside(columns, false);
  for (size_t round = 0; round < rows + columns; ++round) {
    size_t best_r = 0, best_c = 0;
    float best = 0.0f;
    bool found = false;
    for (size_t r = 0; r < rows; ++r) {
      if (!row_open[r] || row_aside[r]) continue;
      for (size_t c = 0; c < columns; ++c) {
        if (!column_open[c] || column_aside[c]) continue;
        const float s = scores[r][c];
        if (s > 0.0f && (!found || s > best)) {
          best = s;
          best_r = r;
          best_c = c;
          found = true;
        }
      }
    }
    if (!found) break;
    float row_rival = 0.0f, column_rival = 0.0f;
    for (size_t c = 0; c < columns; ++c)
      if (c != best_c && scores[best_r][c] > row_rival) row_rival = scores[best_r][c];
    for (size_t r = 0; r < rows; ++r)
      if (r != best_r && scores[r][best_c] > column_rival) column_rival = scores[r][best_c];
    if (best < margin * row_rival) {
      row_aside[best_r] = true;
    } else if (best < margin * column_rival) {
      column_aside[best_c] = true;
    } else {
      row_open[best_r] = false;
      column_open[best_c] = false;
      out.pairs.emplace_back(best_r, best_c);
    }
  }
  for (size_t r = 0; r < rows; ++r)
    if (row_open[r]) out.open_rows.push_back(r);
  for (size_t c = 0; c < columns; ++c)
    if (column_open[c]) out.open_columns.push_back(c);
  return out;
}

std::vector<std::string> label_words(std::string_view label) {
  std::string text = text_lower(label);
  std::replace(text.begin(), text.end(), '-', ' ');
  std::replace(text.begin(), text.end(), '_', ' ');
  return question_words(tokenize_question(text));
}

std::pair<size_t, size_t> find_asked_clause(TokenSpan tokens) {
  if (tokens.empty()) return {0, 0};
  auto clause_end = [&](size_t start) {
    for (size_t i = start + 1; i < tokens.size(); ++i) {
      const QuestionToken& t = tokens[i];
      if (t.cls == TokenClass::Punctuation && t.text.size() == 1 &&
          std::string_view(".?!;").find(t.text[0]) != std::string_view::npos)
        return i;
    }
    return tokens.size();
  };
  // An asking word whose clause holds only words of the closed table asks for nothing the reader
  // could give ("Please to find the answer.", "idk how to do this."): the question asks where it
  // asked before it.
  auto asks_for_something = [&](size_t start, size_t end) {
    for (size_t i = start + 1; i < end; ++i)
      if (tokens[i].cls != TokenClass::Punctuation && !is_stop_word(tokens[i].lower) && !is_value_neutral_word_at(tokens, i))
        return true;
    return false;
  };
  // With no asking word the question asks in its first clause after its titles.
  size_t start = 0;
  while (start + 1 < tokens.size() && tokens[start].title) ++start;
  for (size_t i = tokens.size(); i-- > 0;)
    if (tokens[i].cls == TokenClass::Word && opens_asked_clause(tokens[i].lower) && asks_for_something(i, clause_end(i))) {
      start = i;
      break;
    }
  size_t end = clause_end(start);
  // With no asking word the first line names what is asked ("Thermal voltage: 150 K for T⏎Thank
  // you for your time."); what the lines after it say is asked of nothing.
  if (!(tokens[start].cls == TokenClass::Word && opens_asked_clause(tokens[start].lower)))
    for (size_t i = start + 1; i < end; ++i)
      if (tokens[i].line_start) end = i;
  return {start, end};
}

size_t no_result_asked_at(TokenSpan tokens, size_t k) {
  static constexpr std::string_view NO_RESULTS[] = {"example", "examples", "reason", "reasons"};
  if (k >= tokens.size() || tokens[k].cls != TokenClass::Word || !opens_asked_clause(tokens[k].lower)) return k;
  // (Only stop words and words of the closed table between: "give us an example", "What is an
  // example"; not "What frequency does example 3.2 give?".)
  for (size_t j = k + 1; j <= k + 4 && j < tokens.size() && tokens[j].cls == TokenClass::Word; ++j) {
    if (listed(NO_RESULTS, tokens[j].lower)) return j;
    if (!is_stop_word(tokens[j].lower) && !is_value_neutral_word_at(tokens, j)) break;
  }
  return k;
}

bool asks_no_result(TokenSpan tokens, size_t k, size_t end, const std::function<bool(size_t)>& names_the_capability) {
  const size_t asked = no_result_asked_at(tokens, k);
  if (asked == k || asked >= end) return false;
  for (size_t j = asked + 1; j < end; ++j)
    if (tokens[j].cls == TokenClass::Word && !is_stop_word(tokens[j].lower) && !is_value_neutral_word_at(tokens, j) &&
        !(names_the_capability && names_the_capability(j)))
      return false;
  return true;
}

std::vector<std::string> asked_phrase_words(TokenSpan tokens) {
  const auto [start, end] = find_asked_clause(tokens);
  if (!tokens.empty() && tokens[start].cls == TokenClass::Word && opens_asked_clause(tokens[start].lower))
    return quantity_phrase_words(tokens, tokens.size(), start + 1, end).head_words;
  if (tokens.empty() || tokens[start].cls != TokenClass::Word || is_statement_opener(tokens[start].lower)) return {};
  return quantity_phrase_words(tokens, tokens.size(), start, end).head_words;
}

}  // namespace veltra
