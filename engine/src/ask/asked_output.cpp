// Which output of a procedure a question asks for.
#include <algorithm>
#include <optional>

#include "ask/clause.h"
#include "ask/phrases.h"
#include "py/unicode.h"

namespace veltra {

namespace {

bool is_dropped_term(std::string_view term) { return is_stop_word(term) || is_generic_word(term); }

// normalize_word of each non-empty piece of the lower-cased symbol split at '_'.
std::vector<std::string> symbol_pieces(std::string_view lower_symbol) {
  std::vector<std::string> out;
  while (true) {
    const size_t bar = lower_symbol.find('_');
    const std::string_view piece = lower_symbol.substr(0, bar);
    if (!piece.empty()) out.push_back(normalize_word(piece));
    if (bar == std::string_view::npos) return out;
    lower_symbol.remove_prefix(bar + 1);
  }
}

WordSet meaning_words(const OutputSpec& output) {
  WordSet set;
  for (std::string& w : content_words(output.meaning)) set.insert(std::move(w));
  return set;
}

// The asked words, without the stop and generic words, and without the words of the closed table
// ("What is the frequency pls?") unless the capability's name holds them ("Equal-component
// Sallen-Key design").
std::vector<std::string> asked_terms(const Procedure& p, TokenSpan tokens) {
  std::vector<std::string> terms;
  for (const std::string& word : asked_phrase_words(tokens)) {
    terms.push_back(normalize_word(word));
    if (word.find('-') == std::string::npos) continue;
    for (std::string_view piece : hyphen_pieces(word))
      if (!piece.empty()) terms.push_back(normalize_word(piece));
  }
  std::optional<std::vector<std::string>> name;  // read only for a word of the table
  std::erase_if(terms, [&](const std::string& t) {
    if (is_dropped_term(t)) return true;
    if (!is_value_neutral_word(t)) return false;
    if (!name) name = content_words(p.name + " " + p.topic);
    return std::find(name->begin(), name->end(), t) == name->end();
  });
  return terms;
}

std::optional<std::string> last_head_word(std::string_view text) {
  const Tokens tokens = tokenize_question(text);
  PhraseWords words = quantity_phrase_words(tokens, tokens.size(), 0, tokens.size());
  if (words.head_words.empty()) return std::nullopt;
  return normalize_word(words.head_words.back());
}

bool names_head_term(const OutputSpec& output, std::string_view head) {
  if (std::optional<std::string> last = last_head_word(output.meaning); last && *last == head) return true;
  for (const std::string& piece : symbol_pieces(text_lower(output.symbol)))
    if (piece == head) return true;
  return false;
}

// Outputs that the asked words fit equally well are often one quantity in several units ("VT" and
// "VT_mV", "rho" and "rho_ohm_cm"): the tie names the capability's first output when it is among
// them, else the one whose symbol every other tied symbol extends.
std::optional<std::string> settle_tie(const Procedure& p, const std::vector<const OutputSpec*>& tied) {
  const OutputSpec* first = &p.outputs.front();
  if (std::find(tied.begin(), tied.end(), first) != tied.end()) return first->symbol;
  for (const OutputSpec* stem : tied) {
    const std::string prefix = stem->symbol + "_";
    const auto extends = [&](const OutputSpec* o) { return o == stem || o->symbol.starts_with(prefix); };
    if (std::all_of(tied.begin(), tied.end(), extends))
      return stem->symbol;
  }
  return std::nullopt;
}

AskedOutput by_head_term(const Procedure& p, const std::vector<std::string>& terms, std::string_view head) {
  std::vector<const OutputSpec*> candidates;
  for (const OutputSpec& o : p.outputs)
    if (names_head_term(o, head)) candidates.push_back(&o);
  if (candidates.empty())
    for (const OutputSpec& o : p.outputs) candidates.push_back(&o);

  std::vector<const OutputSpec*> best;
  size_t best_score = 0;
  for (const OutputSpec* o : candidates) {
    WordSet set = meaning_words(*o);
    const std::string lower_symbol = text_lower(o->symbol);
    for (std::string& piece : symbol_pieces(lower_symbol)) set.insert(std::move(piece));
    set.insert(normalize_word(lower_symbol));
    if (set.find(head) == set.end()) continue;
    const size_t score = static_cast<size_t>(
        std::count_if(terms.begin(), terms.end(), [&](const std::string& t) { return set.contains(t); }));
    if (best.empty() || score > best_score) {
      best.assign(1, o);
      best_score = score;
    } else if (score == best_score) {
      best.push_back(o);
    }
  }
  if (best.size() == 1) return {best[0]->symbol};
  if (!best.empty()) return {settle_tie(p, best)};

  // No output names it in its words: the capability's own name may.
  std::optional<std::string> name_head = last_head_word(p.name);
  if (!name_head || *name_head != head || p.outputs.empty()) return {};
  for (const OutputSpec& o : p.outputs)
    if (o.symbol == p.primary) return {p.primary, true};
  if (p.outputs.size() == 1) return {p.outputs[0].symbol, true};
  return {};
}

std::optional<std::string> by_clause(const Procedure& p, TokenSpan tokens) {
  const auto [start, end] = find_asked_clause(tokens);
  WordSet clause;
  for (size_t i = start; i < end; ++i) {
    if (tokens[i].cls != TokenClass::Word) continue;
    std::string w = normalize_word(without_apostrophes(tokens[i].lower));
    if (!is_dropped_term(w)) clause.insert(std::move(w));
  }
  if (p.outputs.empty()) return std::nullopt;
  std::vector<size_t> counts;
  for (const OutputSpec& o : p.outputs) {
    WordSet set = meaning_words(o);
    set.insert(normalize_word(text_lower(o.symbol)));
    counts.push_back(static_cast<size_t>(
        std::count_if(set.begin(), set.end(), [&](const std::string& w) { return clause.contains(w); })));
  }
  if (p.outputs.size() == 1) return counts[0] > 0 ? std::optional<std::string>(p.outputs[0].symbol) : std::nullopt;
  const size_t top = *std::max_element(counts.begin(), counts.end());
  if (top == 0) return std::nullopt;
  std::vector<const OutputSpec*> best;
  for (size_t i = 0; i < counts.size(); ++i)
    if (counts[i] == top) best.push_back(&p.outputs[i]);
  return best.size() == 1 ? std::optional<std::string>(best[0]->symbol) : settle_tie(p, best);
}

}  // namespace

std::optional<std::string> find_asked_output(const Procedure& procedure, TokenSpan tokens) {
  return find_asked_output_and_how(procedure, tokens).symbol;
}

AskedOutput find_asked_output_and_how(const Procedure& procedure, TokenSpan tokens) {
  // An example or a reason asked of the capability by its name is no result: the question asks
  // where it asked before, if anywhere ("What is the reference current? Give a reason for choosing a
  // current mirror.", "<values> Give an example of a current mirror in use.").
  if (const auto [start, end] = find_asked_clause(tokens);
      no_result_asked_at(tokens, start) > start &&
      asks_no_result(tokens, start, end, [&, name = content_words(procedure.name)](size_t j) {
        return std::find(name.begin(), name.end(), normalize_word(tokens[j].lower)) != name.end();
      })) {
    const TokenSpan before = tokens.first(start);
    const size_t asked = find_asked_clause(before).first;
    if (asked < before.size() && before[asked].cls == TokenClass::Word && opens_asked_clause(before[asked].lower))
      return find_asked_output_and_how(procedure, before);
    return {};
  }
  const std::vector<std::string> terms = asked_terms(procedure, tokens);
  const std::string* head = nullptr;
  if (terms.size() == 1) {
    head = &terms[0];
  } else {
    for (const std::string& t : terms)
      if (char_count(t) > 1) head = &t;
  }
  if (head) return by_head_term(procedure, terms, *head);
  return {by_clause(procedure, tokens)};
}

}  // namespace veltra
