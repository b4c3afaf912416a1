// The relation reader: what a question says about situations, stated values and the asked
// quantity, read once with the pack's vocabulary and labels, then placed on each ranked formula
// capability whose symbols fit.
#include <algorithm>
#include <cmath>

#include "ask/clause.h"
#include "ask/readers.h"
#include "ask/stated_numbers.h"
#include "num/num.h"

namespace veltra {

namespace {

// Only the first this many entries of the ranking are read against relations; lower-ranked
// capabilities give no relation reading, however well they would fit.
inline constexpr size_t RANKED_RELATIONS_READ = 40;
// Handed to assign_stated_values as its margin whenever the stated values are placed on a
// relation's input symbols.
inline constexpr float RELATION_MARGIN = 1.25f;
// With prefix matching, a one-word phrase of at least this many bytes also matches the start of a
// longer word: "resist" (6 bytes) occurs in "resistance", while a 5-byte phrase must match a whole
// word.
inline constexpr size_t PREFIX_PHRASE_MIN_BYTES = 6;

// The doubt recorded for each wording from a vocabulary list that occurs in the question.
std::string note_wording(std::string_view wording) {
  return "the wording '" + std::string(wording) + "' is not read by this reader";
}

// An element of the vocabulary that should be a text; anything else reads as the empty text.
std::string_view text_or_empty(const JsonValue* v) {
  // Both a null pointer and a non-string element give the empty view. A string view points into
  // the model's JSON, so it is valid as long as the model is.
  const std::string* s = v ? v->if_string() : nullptr;
  return s ? std::string_view(*s) : std::string_view();
}

// A missing key and a value that is not an array both give nullptr, so callers skip the list.
const JsonArray* term_list(const Model& model, std::string_view key) {
  const JsonValue* v = model.terms.find(key);
  return v ? v->if_array() : nullptr;
}

// A contiguous run is compared at each start. An empty run, or one longer than the words, never
// occurs. For example, {"heat","sink"} in {"required","heat","sink"} matches at start 1.
bool run_occurs(const std::vector<std::string>& run, const std::vector<std::string>& words) {
  if (run.empty() || run.size() > words.size()) return false;
  for (size_t start = 0; start + run.size() <= words.size(); ++start)
    if (std::equal(run.begin(), run.end(), words.begin() + static_cast<long>(start))) return true;
  return false;
}

// Each string element of the list under key that occurs in the question's words adds one note.
// Non-string elements are skipped, and `prefix` is passed on to phrase_occurs.
void note_wordings(const Model& model, std::string_view key, bool prefix, RelationQuestion& q) {
  if (const JsonArray* list = term_list(model, key))
    for (const JsonValue& item : *list)
      if (const std::string* wording = item.if_string(); wording && phrase_occurs(*wording, q.all_words, prefix))
        q.question_notes.push_back(note_wording(*wording));
}

// The stated values with their units. What the relations cannot take as written (a piece of a
// number, a number in a base it is no number of, a measure, decibels) is no value but a note on
// the question, so that no relation reads the question without it.
void read_stated_values(TokenSpan tokens, RelationQuestion& q) {
  // No loop header step: each branch advances i by at least one token, so the scan always ends.
  for (size_t i = 0; i < tokens.size();) {
    const QuestionToken& t = tokens[i];
    // A number that only points elsewhere ("(page 12)", "in 2023", "[3]") is no value.
    if (is_reference_number(tokens, i)) {
      ++i;
      continue;
    }
    // A list token is never read as a value; it only leaves a note on the whole question.
    if (t.cls == TokenClass::List) {
      q.question_notes.push_back("a list of values");
      ++i;
      continue;
    }
    // The 2 of "1010 base 2" is the base of the number before it.
    if (t.cls != TokenClass::Number || is_exponent(tokens, i) || is_base_number(tokens, i)) {
      ++i;
      continue;
    }
    if (const std::optional<NumberPiece> piece = number_piece(tokens, i)) {
      q.question_notes.push_back(piece_doubt(*piece));
      // Resumes past the piece's last token. The max keeps i moving forward if the piece ends
      // before i.
      i = std::max(i, piece->last) + 1;
      continue;
    }
    // Starts from the number's own text and a default Dimension; a unit found below replaces both.
    StatedValue v{t.text, {}, Dimension{}, i};
    // A number written in a named base whose value cannot be taken becomes a note and is skipped.
    // Otherwise its text replaces the token's text.
    if (const std::optional<BasedNumber> based = number_in_named_base(tokens, i)) {
      if (!based->value) {
        q.question_notes.push_back(based->text);
        ++i;
        continue;
      }
      v.value_text = based->text;
    }
    // extent counts the tokens after the number that belong to the value. For "5 percent" it is 1,
    // giving value_text "5 %" and last = i + 1.
    size_t extent = 0;
    const WrittenUnit written = read_unit(tokens, i);
    // A unit the reader doubts turns the value into a note; only the number is skipped, so the
    // unit's tokens are scanned again.
    if (written.doubt) {
      q.question_notes.push_back(*written.doubt);
      ++i;
      continue;
    }
    const std::optional<ScannedUnit>& u = written.unit;
    if (u) {
      v.value_text += " " + u->text;
      v.dimension = u->unit.dimension;
      extent = u->used;
    } else if (i + 1 < tokens.size() && tokens[i + 1].lower == "percent") {
      v.value_text += " %";
      extent = 1;
    }
    // Checked after the unit, so a decibel value leaves a note even when a unit was read. It skips
    // the number and the word after it.
    if (const std::optional<std::string> db = decibel_word(tokens, i)) {
      q.question_notes.push_back(decibel_doubt(tokens, i, *db));
      i += 2;
      continue;
    }
    // A qualified measure is a note, not a value; the number and its unit's tokens are skipped
    // together.
    if (const std::optional<Qualifier> measure = value_qualifier(tokens, i, u, extent, true)) {
      q.question_notes.push_back(qualifier_doubt(*measure));
      i += extent + 1;
      continue;
    }
    // Only a value that passes every check above is kept, with the words around it and the index
    // of its last token.
    v.context_words = value_context_words(tokens, i, extent);
    v.last = i + extent;
    q.stated_values.push_back(std::move(v));
    i += extent + 1;
  }
}

// Asked words come from the asked phrase, split at hyphens, plus "how" when the asked clause opens
// with it. The normalised non-stop words form asked_word_set.
void read_asked_label(const Model& model, TokenSpan tokens, RelationQuestion& q) {
  std::vector<std::string> asked_words;
  // Only the clause's first token is needed, to see whether it is "how".
  const auto [start, end] = find_asked_clause(tokens);
  (void)end;
  if (start < tokens.size() && tokens[start].lower == "how") asked_words.push_back("how");
  for (const std::string& word : asked_phrase_words(tokens))
    for (std::string_view piece : hyphen_pieces(word))
      if (!piece.empty()) asked_words.emplace_back(piece);
  for (const std::string& w : asked_words) {
    std::string n = normalize_word(w);
    if (!is_stop_word(n)) q.asked_word_set.insert(std::move(n));
  }

  // The labels are visited in byte order of their phrases, so which equally long label is met
  // first is fixed.
  std::vector<const std::pair<const std::string, Label>*> labels;
  for (const auto& entry : model.labels) labels.push_back(&entry);
  std::sort(labels.begin(), labels.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  size_t best_length = 0;
  const Label* best = nullptr;
  std::vector<std::string> best_words;
  bool disagree = false;
  // The longest label whose words occur as a run in the asked words wins. For example, "peak
  // voltage" (2 words) beats "voltage". Another match of the same length with a different kind or
  // role marks a disagreement, and then no label is set. A longer match clears the disagreement.
  for (const auto* label : labels) {
    std::vector<std::string> p = label_words(label->first);
    if (p.size() < best_length || !run_occurs(p, asked_words)) continue;
    if (p.size() > best_length) {
      best_length = p.size();
      best = &label->second;
      best_words = std::move(p);
      disagree = false;
    } else if (label->second.kind != best->kind || label->second.role != best->role) {
      disagree = true;
    }
  }
  if (best && !disagree) q.asked_label = *best;

  // Leftover asked words are those not among the chosen label's words, sorted in byte order. With
  // no matching label, every asked word is left over.
  WordSet accounted;
  for (const std::string& w : best_words) accounted.insert(normalize_word(w));
  for (const std::string& w : q.asked_word_set)
    if (accounted.find(w) == accounted.end()) q.leftover_asked_words.push_back(w);
  std::sort(q.leftover_asked_words.begin(), q.leftover_asked_words.end());
}

WordSet content_word_set(std::string_view text) {
  std::vector<std::string> words = content_words(text);
  return WordSet(words.begin(), words.end());
}

// Holds references to the model, the index and the analysed question; all three must outlive the
// reader. One reader is used for every ranked relation.
class RelationReader {
 public:
  RelationReader(const Model& model, const ReaderIndex& index, const RelationQuestion& q)
      : model_(model), index_(index), q_(q) {}

  // A stated value and the symbol it was placed on, with the words that name that symbol.
  struct Placed {
    // Points into the question's stated_values.
    const StatedValue* value;
    const RelationSymbol* symbol;
    // Points into read()'s phrase_words, which is filled completely before any Placed is made, so
    // the pointer stays valid for the rest of that read.
    const WordSet* words;
  };

  // The steps run in order: find the target, note unstated required situations, reject on excluded
  // ones, place the values, add implied values, and list the needs. The question's notes and
  // asked-word doubts follow, and the whole-question check runs last, only on a complete reading.
  std::optional<Reading> read(const Relation& r, const CapabilityScore& entry, TokenSpan tokens,
                              const WrittenQuestion& written) {
    const RelationSymbol* target = find_target(r);
    if (!target) return std::nullopt;
    Reading reading;
    reading.key = r.key;
    reading.target = target->name;
    // A required situation that is not stated is only a doubt. For example, the tag "steady_state"
    // is reported as "steady state".
    for (const std::string& tag : r.requires_) {
      if (q_.situation_tags.find(tag) != q_.situation_tags.end()) continue;
      std::string spaced = tag;
      std::replace(spaced.begin(), spaced.end(), '_', ' ');
      reading.doubts.push_back("the situation '" + spaced + "' is not stated");
    }
    // A stated excluded situation drops the relation entirely.
    for (const std::string& tag : r.excludes)
      if (q_.situation_tags.find(tag) != q_.situation_tags.end()) return std::nullopt;

    // Inputs are all the symbols except the target, compared by name.
    std::vector<const RelationSymbol*> inputs;
    for (const RelationSymbol& s : r.symbols)
      if (s.name != target->name) inputs.push_back(&s);
    TextMap<InputValue> stated;
    std::vector<WordSet> phrase_words;
    std::vector<Placed> placed;
    if (!place_stated_values(r, inputs, tokens, stated, phrase_words, placed)) return std::nullopt;
    apply_implied_values(inputs, stated);

    for (const RelationSymbol* s : inputs) {
      if (stated.find(s->name) != stated.end()) continue;
      // An unstated input needs a value unless it has a default and none of that default's
      // `unless` tags is stated.
      const bool defaulted = s->default_value && std::none_of(s->default_value->unless.begin(),
                                                              s->default_value->unless.end(), [&](const std::string& t) {
                                                                return q_.situation_tags.find(t) != q_.situation_tags.end();
                                                              });
      if (!defaulted) reading.needs.push_back(s->name);
    }
    // Inputs are listed in the relation's symbol order, not in the order the values were placed.
    for (const RelationSymbol& s : r.symbols)
      if (auto it = stated.find(s.name); it != stated.end()) reading.inputs.emplace_back(s.name, it->second);
    reading.doubts.insert(reading.doubts.end(), q_.question_notes.begin(), q_.question_notes.end());
    check_asked_words(*target, reading);
    // Unlike the procedure reader, this reader carries the ranking score into the reading.
    reading.score = entry.score;
    if (reading.complete()) check_whole_question(r, *target, tokens, written, placed, reading);
    return reading;
  }

 private:
  const Model& model_;
  const ReaderIndex& index_;
  const RelationQuestion& q_;

  const RelationSymbol* find_target(const Relation& r) const {
    // Without an asked label no relation has a target, so read_against_relations returns no
    // readings.
    if (!q_.asked_label) return nullptr;
    const Label& asked = *q_.asked_label;
    std::vector<const RelationSymbol*> candidates;
    for (const RelationSymbol& s : r.symbols)
      if (s.kind == asked.kind && (asked.role == "plain" || s.role == asked.role)) candidates.push_back(&s);
    // When several candidates remain, each is scored by how many of its description's content
    // words were asked. A strict best above zero wins: counts {2,1} pick the first, while {1,1} or
    // {0,0} give no target.
    if (candidates.size() <= 1) return candidates.empty() ? nullptr : candidates[0];
    std::vector<size_t> counts;
    for (const RelationSymbol* s : candidates) {
      const WordSet desc = content_word_set(s->desc);
      counts.push_back(static_cast<size_t>(std::count_if(desc.begin(), desc.end(), [&](const std::string& w) {
        return q_.asked_word_set.find(w) != q_.asked_word_set.end();
      })));
    }
    std::vector<size_t> order(candidates.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return counts[a] > counts[b]; });
    if (counts[order[0]] > 0 && counts[order[0]] > counts[order[1]]) return candidates[order[0]];
    return nullptr;
  }

  // Every stated value lands on an input symbol, or the relation gives no reading.
  bool place_stated_values(const Relation& r, const std::vector<const RelationSymbol*>& inputs, TokenSpan tokens,
                           TextMap<InputValue>& stated, std::vector<WordSet>& phrase_words,
                           std::vector<Placed>& placed) const {
    std::vector<const StatedValue*> values;
    // Numbers that belong to this relation's name are not placed as values.
    const std::vector<std::string>& name_numbers = relation_name_numbers(r);
    for (const StatedValue& v : q_.stated_values)
      if (!is_name_number(tokens, v.token, name_numbers)) values.push_back(&v);

    // An input's matching words are its description's content words plus those of every label
    // phrase with the same kind and role.
    for (const RelationSymbol* s : inputs) {
      WordSet words = content_word_set(s->desc);
      for (const auto& [phrase, label] : model_.labels)
        if (label.kind == s->kind && label.role == s->role)
          for (std::string& w : content_words(phrase)) words.insert(std::move(w));
      phrase_words.push_back(std::move(words));
    }
    // A score is zero where the dimensions differ. Otherwise it is the phrase match plus a bonus
    // of 1 when this input is the only one of the value's dimension. For example, a lone length
    // input among resistances gets +1.
    ScoreMatrix scores(values.size(), std::vector<float>(inputs.size(), 0.0f));
    for (size_t row = 0; row < values.size(); ++row) {
      const Dimension& dim = values[row]->dimension;
      const size_t same_dimension = static_cast<size_t>(std::count_if(inputs.begin(), inputs.end(), [&](const RelationSymbol* s) {
        const QuantityKind* k = find_kind(model_, s->kind);
        return k && k->dim == dim;
      }));
      for (size_t c = 0; c < inputs.size(); ++c) {
        const QuantityKind* k = find_kind(model_, inputs[c]->kind);
        if (!k || k->dim != dim) continue;
        scores[row][c] = phrase_match_score(values[row]->context_words, phrase_words[c], index_.idf) +
                         (same_dimension == 1 ? 1.0f : 0.0f);
      }
    }
    const Assignment a = assign_stated_values(scores, RELATION_MARGIN);
    // Any value left unplaced rejects the relation. With no stated values there are no rows, and
    // placing succeeds.
    if (!a.open_rows.empty()) return false;
    for (const auto& [row, c] : a.pairs) {
      stated.insert_or_assign(inputs[c]->name, InputValue::from_text(values[row]->value_text));
      placed.push_back({values[row], inputs[c], &phrase_words[c]});
    }
    return true;
  }

  // A linear search by key. When the key is not found, a static empty list is returned, so the
  // reference stays valid.
  const std::vector<std::string>& relation_name_numbers(const Relation& r) const {
    for (const IndexedCapability& c : index_.capabilities)
      if (c.key == r.key) return c.name_numbers;
    static const std::vector<std::string> none;
    return none;
  }

  // For each implied phrase that occurs, the value goes to the first input of equal kind and role
  // (default "plain") that has no value yet, so stated values take precedence. A value that is
  // missing, not a number or not finite is written as NaN.
  void apply_implied_values(const std::vector<const RelationSymbol*>& inputs, TextMap<InputValue>& stated) const {
    const JsonArray* implied = term_list(model_, "implied");
    if (!implied) return;
    for (const JsonValue& e : *implied) {
      if (!phrase_occurs(text_or_empty(e.find("phrase")), q_.all_words, false)) continue;
      const std::string_view kind = text_or_empty(e.find("kind"));
      const JsonValue* role_value = e.find("role");
      const std::string_view role = role_value && role_value->is_string() ? std::string_view(role_value->as_string()) : "plain";
      const JsonValue* v = e.find("value");
      std::optional<double> x = v && v->is_number() ? v->if_f64() : std::nullopt;
      const double value = x && std::isfinite(*x) ? *x : std::nan("");
      for (const RelationSymbol* s : inputs) {
        if (s->kind != kind || s->role != role || stated.find(s->name) != stated.end()) continue;
        stated.emplace(s->name, InputValue::from_text(float_repr(value) + " " + std::string(text_or_empty(e.find("unit")))));
        break;
      }
    }
  }

  // The words of the tokens [first, end) as the relation's texts are written, each with its token.
  static std::vector<std::pair<std::string, size_t>> words_with_tokens(TokenSpan tokens) {
    std::vector<std::pair<std::string, size_t>> out;
    for (size_t k = 0; k < tokens.size(); ++k)
      for (std::string& w : question_words(tokens.subspan(k, 1))) out.emplace_back(std::move(w), k);
    return out;
  }

  // Records every run of the phrase's words in the question.
  static void record_phrase(TokenSpan tokens, const std::vector<std::pair<std::string, size_t>>& words,
                            std::string_view phrase, ReadRole role, std::string_view why, ReadRecord& record) {
    // Every occurrence is recorded, overlapping ones included. Each spans from its first word's
    // token through its last word's token.
    const std::vector<std::string> p = label_words(phrase);
    if (p.empty() || p.size() > words.size()) return;
    for (size_t start = 0; start + p.size() <= words.size(); ++start) {
      bool match = true;
      for (size_t i = 0; i < p.size() && match; ++i) match = words[start + i].first == p[i];
      if (match) record.read(tokens, words[start].second, words[start + p.size() - 1].second + 1, role, why);
    }
  }

  // The token's words, normalised, are all words of the set, as written or as another form of the
  // same verb ("carrying" of "carries"), and one at least is no stop word.
  static bool all_pieces_in(const QuestionToken& t, const WordSet& set) {
    // A token of stop words only never matches. The stem is cut from the unnormalised word:
    // "heating" gives "heat", and "charged" gives "charg", which matches through "charge". "used"
    // is too short to be cut.
    const std::vector<std::string> words = question_words(std::span(&t, 1));
    return std::any_of(words.begin(), words.end(), [](const std::string& w) { return !is_stop_word(w); }) &&
           std::all_of(words.begin(), words.end(), [&](const std::string& w) {
      if (is_stop_word(w) || set.contains(normalize_word(w))) return true;
      for (std::string_view ending : {"ing", "ed"})
        if (w.size() > ending.size() + 2 && w.ends_with(ending)) {
          const std::string stem = w.substr(0, w.size() - ending.size());
          if (set.contains(stem) || set.contains(stem + "e")) return true;
        }
      return false;
    });
  }

  // What names the relation's situation, its symbols and its asked quantity, read whole: the
  // values and their units, the words near each that name its symbol, the vocabulary's phrases of
  // situations, implied values and labels, the relation's name and the words of its own examples
  // (none of amount, change, time or sign), and what every reading reads (the closed table, marks,
  // labels, the letter around the question).
  void check_whole_question(const Relation& r, const RelationSymbol& target, TokenSpan tokens,
                            const WrittenQuestion& written, const std::vector<Placed>& placed, Reading& reading) const {
    // Starts from what the question entry already read and adds this relation's own reads.
    ReadRecord record = written.record;
    for (const Placed& p : placed) {
      const size_t at = p.value->token;
      record.read(tokens[at], ReadRole::Value);
      record.read(tokens, at + 1, p.value->last + 1, ReadRole::Unit);
      // The symbol's description as written, its joining words too ("current through").
      WordSet described = *p.words;
      for (std::string& w : label_words(p.symbol->desc)) described.insert(std::move(w));
      // The window runs from six tokens before the number to three after its last token. With the
      // number at 10 and the unit at 11, it covers tokens 4 to 14.
      const size_t from = at > 6 ? at - 6 : 0;
      for (size_t k = from; k < tokens.size() && k <= p.value->last + 3; ++k)
        if (tokens[k].cls == TokenClass::Word &&
            (all_pieces_in(tokens[k], *p.words) || described.contains(normalize_word(without_apostrophes(tokens[k].lower)))))
          record.read(tokens[k], ReadRole::InputName, "names the symbol the value is placed on");
    }
    const std::vector<std::string>& name_numbers = relation_name_numbers(r);
    for (size_t k = 0; k < tokens.size(); ++k)
      if (is_name_number(tokens, k, name_numbers)) record.read(tokens[k], ReadRole::CapabilityName, "a number of the name");
    const std::vector<std::pair<std::string, size_t>> words = words_with_tokens(tokens);
    // Phrases from both the context and implied lists count as the relations' vocabulary.
    for (const char* list : {"context", "implied"})
      if (const JsonArray* entries = term_list(model_, list))
        for (const JsonValue& e : *entries)
          record_phrase(tokens, words, text_or_empty(e.find("phrase")), ReadRole::Vocabulary,
                        "a phrase of the relations' vocabulary", record);
    // Labels of the target's kind whose role equals the target's, or is "plain", are read as
    // naming the asked quantity.
    for (const auto& [phrase, label] : model_.labels)
      if (label.kind == target.kind && (label.role == target.role || label.role == "plain"))
        record_phrase(tokens, words, phrase, ReadRole::AskedPhrase, "a label of the asked quantity", record);
    WordSet own;
    for (std::string& w : content_words(r.name)) own.insert(std::move(w));
    WordSet examples;
    for (const std::string& example : r.examples)
      for (std::string& w : content_words(example))
        if (!is_value_word(w)) examples.insert(std::move(w));
    // A word of the relation's name takes precedence. Otherwise a word of its examples is read,
    // unless it is a value word.
    for (const QuestionToken& t : tokens) {
      if (t.cls != TokenClass::Word) continue;
      if (all_pieces_in(t, own)) record.read(t, ReadRole::CapabilityName);
      else if (!is_value_word(t.lower) && all_pieces_in(t, examples))
        record.read(t, ReadRole::Vocabulary, "a word of the relation's own examples");
    }
    // The remaining whole-question steps run. The first token still unread becomes one doubt,
    // located in the question as written.
    record_whole_question(tokens, RelationNames(index_, r, target, own, tokens), record);
    if (const std::optional<size_t> k = record.first_unread())
      reading.doubts.push_back(record.doubt(written.tokens, *k));
    reading.record = std::move(record);
  }

  // What the whole-question steps ask of a relation's reading.
  class RelationNames final : public QuestionNames {
   public:
    // Keeps references, including `own`, a local of check_whole_question, so the object must not
    // outlive that call.
    RelationNames(const ReaderIndex& index, const Relation& r, const RelationSymbol& target, const WordSet& own,
                  TokenSpan tokens)
        : index_(index), r_(r), target_(target), own_(own), t_(tokens) {
      for (std::string& w : content_words(target.desc)) target_words_.insert(std::move(w));
    }
    bool names_the_capability(size_t k, bool& alone) const override {
      // A relation is never named alone by one word.
      alone = false;
      return t_[k].cls == TokenClass::Word && all_pieces_in(t_[k], own_);
    }
    bool is_misspelt(size_t) const override { return false; }
    bool is_synonym(size_t) const override { return false; }
    // A relation has one output, the target, so the output index passed to the two methods below
    // is ignored.
    size_t output_count() const override { return 1; }
    bool names_output(size_t k, size_t) const override {
      return t_[k].cls == TokenClass::Word && all_pieces_in(t_[k], target_words_);
    }
    // The token text must equal the target's symbol exactly, case included.
    bool is_output_symbol(size_t k, size_t) const override { return t_[k].text == target_.name; }
    bool is_designator(size_t k) const override { return is_part_number(t_[k]); }
    bool takes_temperature() const override {
      return std::any_of(r_.symbols.begin(), r_.symbols.end(), [](const RelationSymbol& s) { return s.kind == "temperature"; });
    }
    bool known_word(size_t k) const override { return reader_knows_word(index_, t_[k]); }

   private:
    const ReaderIndex& index_;
    const Relation& r_;
    const RelationSymbol& target_;
    const WordSet& own_;
    TokenSpan t_;
    WordSet target_words_;
  };

  // The target's words are its description's content words plus the underscore-separated pieces of
  // its kind and role: kind "peak_voltage" adds "peak" and "voltage".
  void check_asked_words(const RelationSymbol& target, Reading& reading) const {
    WordSet target_words = content_word_set(target.desc);
    for (const std::string* text : {&target.kind, &target.role}) {
      std::string_view rest = *text;
      while (true) {
        // When there is no '_', substr(0, npos) takes the whole rest before the loop stops.
        const size_t bar = rest.find('_');
        target_words.insert(normalize_word(rest.substr(0, bar)));
        if (bar == std::string_view::npos) break;
        rest.remove_prefix(bar + 1);
      }
    }
    // Only the first unaccounted asked word adds a doubt, so a reading gets at most one such
    // doubt.
    for (const std::string& w : q_.leftover_asked_words) {
      if (target_words.find(w) != target_words.end() || is_generic_word(w)) continue;
      reading.doubts.push_back("the asked '" + w + "' is not part of " + target.desc);
      return;
    }
  }
};

}  // namespace

bool phrase_occurs(std::string_view phrase, const std::vector<std::string>& words, bool prefix) {
  const std::vector<std::string> p = label_words(phrase);
  if (run_occurs(p, words)) return true;
  // The prefix fallback applies only to a one-word phrase of at least six bytes.
  if (!prefix || p.size() != 1 || p[0].size() < PREFIX_PHRASE_MIN_BYTES || words.empty()) return false;
  return std::any_of(words.begin(), words.end(), [&](const std::string& w) { return w.starts_with(p[0]); });
}

RelationQuestion analyse_question_for_relations(const Model& model, TokenSpan tokens) {
  RelationQuestion q;
  q.all_words = question_words(tokens);
  // "unsupported" wordings must match whole words; "sign" and "refine" wordings may also match
  // word beginnings.
  note_wordings(model, "unsupported", false, q);
  note_wordings(model, "sign", true, q);
  note_wordings(model, "refine", true, q);
  if (const JsonArray* context = term_list(model, "context"))
    for (const JsonValue& entry : *context)
      if (phrase_occurs(text_or_empty(entry.find("phrase")), q.all_words, false))
        q.situation_tags.insert(std::string(text_or_empty(entry.find("tag"))));
  // Stated values are read before kind_tags, because those tags depend on the values' dimensions.
  read_stated_values(tokens, q);
  // Each key names a kind. Its tag is set when a stated value has that kind's dimension, and
  // unknown or dimensionless kinds are skipped.
  if (const JsonValue* kind_tags = model.terms.find("kind_tags"); kind_tags && kind_tags->is_object()) {
    for (const JsonMember& m : kind_tags->members()) {
      const QuantityKind* kind = find_kind(model, m.key);
      if (!kind || kind->dim.is_dimensionless()) continue;
      if (std::any_of(q.stated_values.begin(), q.stated_values.end(),
                      [&](const StatedValue& v) { return v.dimension == kind->dim; }))
        q.situation_tags.insert(std::string(text_or_empty(&m.value)));
    }
  }
  // Each stated role-default tag adds this note once, so several such tags add it several times.
  if (const JsonArray* tags = term_list(model, "role_default_tags"))
    for (const JsonValue& tag : *tags)
      if (q.situation_tags.find(text_or_empty(&tag)) != q.situation_tags.end())
        q.question_notes.push_back("the wording sets which state a stated quantity belongs to");
  read_asked_label(model, tokens, q);
  return q;
}

RelationReadings read_against_relations(const Model& model, const ReaderIndex& index, TokenSpan tokens,
                                        const std::vector<CapabilityScore>& ranking, const WrittenQuestion& written) {
  // The question is analysed once and shared by every relation read.
  RelationQuestion q = analyse_question_for_relations(model, tokens);
  RelationReadings out;
  RelationReader reader(model, index, q);
  for (size_t i = 0; i < ranking.size() && i < RANKED_RELATIONS_READ; ++i) {
    const Relation* r = find_capability_record(model.relations, index.capabilities[ranking[i].capability].key);
    // Ranked entries whose key names no relation in the model are skipped.
    if (!r) continue;
    if (std::optional<Reading> reading = reader.read(*r, ranking[i], tokens, written))
      out.readings.push_back(std::move(*reading));
  }
  // Added after reading, so the readings' doubts, copied from the notes during each read, do not
  // hold it; only the returned question notes do.
  if (!q.asked_label) q.question_notes.push_back("the asked quantity is not named");
  out.question_notes = std::move(q.question_notes);
  return out;
}

}  // namespace veltra
