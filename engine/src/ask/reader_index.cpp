// The reader index: weighted field words with idf, the vocabulary, the documented forms, name
// words, input symbols and signatures; built once per model and shared through a small cache.
#include "ask/reader_index.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <mutex>

#include "ask/clause.h"
#include "ask/readers.h"
#include "lib/utf8.h"
#include "py/unicode.h"

namespace veltra {

namespace {

// Limits how many indexes the cache keeps. When it is full, the entry at the front is erased
// before the new one is appended, so the oldest stored index goes first, however often it is used.
inline constexpr size_t CACHE_ENTRIES = 64;

// Bag weights of a procedure's fields and of a relation's fields, in bag order.
inline constexpr float NAME_WEIGHT = 4.0f;
inline constexpr float KEY_WEIGHT = 3.5f;
// A relation has no keywords, so it gets six bags and a procedure gets seven. Each weight travels
// with its bag into `FieldBag` and into every posting made from that bag.
inline constexpr float KEYWORDS_WEIGHT = 3.0f;
inline constexpr float TOPIC_WEIGHT = 2.0f;
inline constexpr float MEANINGS_WEIGHT = 1.5f;
inline constexpr float EXAMPLES_WEIGHT = 1.0f;
inline constexpr float METHOD_WEIGHT = 0.7f;

// Takes the text by value and returns it with each '_' turned into a space, so a key such as
// "op_amp_gain" splits into the words "op", "amp" and "gain".
std::string spaced_underscores(std::string text) {
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

// A bag under construction: its words as texts until the vocabulary gives them ids.
struct TextBag {
  float weight;
  WordSet words;
};

// Pushes exactly one bag per call, even when the texts give no content words. That keeps the bags
// in the same order as the calls. A word repeated across the texts is held once, because the bag
// is a `WordSet`.
void index_field_words(std::vector<TextBag>& bags, const std::vector<std::string>& texts, float weight) {
  TextBag bag{weight, {}};
  for (const std::string& text : texts)
    for (std::string& w : content_words(text)) bag.words.insert(std::move(w));
  bags.push_back(std::move(bag));
}

// The number texts of the texts that name a capability ("555" of "555 timer astable").
std::vector<std::string> numbers_of(const std::vector<std::string>& texts) {
  // Keeps each number text once, in the order it is first met. For example, "555 timer" followed
  // by "555 astable" gives just {"555"}.
  std::vector<std::string> out;
  for (const std::string& text : texts)
    for (const QuestionToken& t : tokenize_question(text))
      if (t.cls == TokenClass::Number && std::find(out.begin(), out.end(), t.text) == out.end()) out.push_back(t.text);
  return out;
}

struct PendingCapability {
  IndexedCapability capability;
  std::vector<TextBag> bags;
};

// Builds the relation's bags in the order name, key, family, symbols, examples and assumptions.
// The assumptions are weighted as a procedure's method is.
PendingCapability index_relation(const Relation& r) {
  PendingCapability p;
  index_field_words(p.bags, {r.name}, NAME_WEIGHT);
  index_field_words(p.bags, {spaced_underscores(r.key)}, KEY_WEIGHT);
  index_field_words(p.bags, {spaced_underscores(r.family)}, TOPIC_WEIGHT);
  // Each symbol becomes its description followed by its kind with underscores spaced. Both are
  // indexed as meaning words.
  std::vector<std::string> symbols;
  for (const RelationSymbol& s : r.symbols) symbols.push_back(s.desc + " " + spaced_underscores(s.kind));
  index_field_words(p.bags, symbols, MEANINGS_WEIGHT);
  index_field_words(p.bags, r.examples, EXAMPLES_WEIGHT);
  index_field_words(p.bags, r.assumptions, METHOD_WEIGHT);
  IndexedCapability& c = p.capability;
  c.key = r.key;
  c.name = r.name;
  // A relation with no family gets the topic "formulas". Its snippets are its examples, with the
  // equation last.
  c.topic = r.family.empty() ? "formulas" : spaced_underscores(r.family);
  c.snippets = r.examples;
  c.snippets.push_back(r.equation);
  c.formula_text = r.equation;
  c.kind = "formula";
  c.lower_key = text_lower(c.key);
  c.lower_name = text_lower(c.name);
  c.name_numbers = numbers_of({r.name, spaced_underscores(r.key), spaced_underscores(r.family)});
  return p;
}

// The texts that call the capability by name: its name, topic and keywords, and what its
// documented questions write before their first ':'.
std::vector<std::string> calling_texts(const Procedure& pr) {
  // A template or question with no ':' adds nothing. For "Astable: find f for R1 = 10k", only
  // "Astable" is added.
  std::vector<std::string> texts = {pr.name, pr.topic};
  texts.insert(texts.end(), pr.keywords.begin(), pr.keywords.end());
  for (const std::vector<std::string>* questions : {&pr.templates, &pr.questions})
    for (const std::string& q : *questions)
      if (const size_t colon = q.find(':'); colon != std::string::npos) texts.push_back(q.substr(0, colon));
  return texts;
}

// The pieces of a title as `IndexedCapability::titles` holds them.
std::vector<std::string> title_pieces(std::string_view text) {
  std::vector<std::string> pieces;
  // Number tokens are kept as written in lower case. Words lose their apostrophes and are split at
  // hyphens, and stop words and empty pieces are dropped. For example, "555 Astable" gives "555"
  // followed by the normalised "astable".
  for (const QuestionToken& t : tokenize_question(text)) {
    if (t.cls == TokenClass::Number) pieces.push_back(t.lower);
    if (t.cls != TokenClass::Word) continue;
    const std::string word = without_apostrophes(t.lower);
    for (std::string_view piece : hyphen_pieces(word))
      if (!piece.empty() && !is_stop_word(piece)) pieces.push_back(normalize_word(piece));
  }
  return pieces;
}

// The words a meaning gives as the unit its number is in ("resolution in bits", "ratio in dB"),
// normalised; none when it gives none.
WordSet meaning_unit_words(std::string_view meaning) {
  // Only the first " in " counts. The unit runs from there up to the first ',', ';' or '(', or to
  // the end when there is none, since `substr(0, npos)` keeps the whole rest.
  const size_t in = meaning.find(" in ");
  if (in == std::string_view::npos) return {};
  std::string_view unit = meaning.substr(in + 4);
  unit = unit.substr(0, unit.find_first_of(",;("));
  WordSet words;
  for (const QuestionToken& t : tokenize_question(unit))
    if (t.cls == TokenClass::Word && !is_stop_word(t.lower)) words.insert(normalize_word(t.lower));
  return words;
}

// The words written with a capital where a word is not capitalised for opening a text: in
// capitals, with a capital after the first letter, or capitalised after the text's first word
// ("Zener" of "diodes / Zener regulators"); and, for the first word, only when the model never
// writes it in lower case.
void add_proper_words(const std::string& text, bool first_counts, WordSet& out) {
  // The word order is tracked only over Word tokens, so punctuation before the first word leaves
  // `first` set. In "diodes / Zener regulators", "diodes" is the first word and lowercase, while
  // "Zener" opens with a capital after it and is added.
  const Tokens tokens = tokenize_question(text);
  bool first = true;
  for (const QuestionToken& t : tokens) {
    if (t.cls != TokenClass::Word) continue;
    const std::vector<char32_t> cps = decode_code_points(t.text);
    const bool opens_upper = !cps.empty() && u_isUUppercase(static_cast<UChar32>(cps[0]));
    // The inner-capital check starts at the second code point, and `u_isUUppercase` judges
    // non-ASCII capitals too. The `empty()` guard keeps an empty word from starting past its end.
    const bool upper_inside = std::any_of(cps.begin() + (cps.empty() ? 0 : 1), cps.end(),
                                          [](char32_t c) { return u_isUUppercase(static_cast<UChar32>(c)); });
    if (upper_inside || (opens_upper && (!first || first_counts)))
      out.insert(normalize_word(without_apostrophes(t.lower)));
    first = false;
  }
}

// Other names engineers call a circuit by, word for word: a question may call the capability so
// ("a free-running multivibrator", "a one-shot timer"). Each names the same circuit, never how
// it is used.
constexpr std::pair<std::string_view, std::array<std::string_view, 3>> NAME_SYNONYMS[] = {
    {"astable", {"free-running", "multivibrator", ""}},
    {"monostable", {"one-shot", "single-shot", "monoflop"}},
    {"op-amp", {"opamp", "operational", ""}},
};

// Builds seven bags in the order name, key, keywords, topic, meanings (inputs then outputs),
// examples (templates then questions) and method. The snippets are the examples with the method
// last.
PendingCapability index_procedure(const Procedure& pr) {
  PendingCapability p;
  index_field_words(p.bags, {pr.name}, NAME_WEIGHT);
  index_field_words(p.bags, {spaced_underscores(pr.key)}, KEY_WEIGHT);
  index_field_words(p.bags, pr.keywords, KEYWORDS_WEIGHT);
  index_field_words(p.bags, {spaced_underscores(pr.topic)}, TOPIC_WEIGHT);
  std::vector<std::string> meanings;
  for (const InputSpec& in : pr.inputs) meanings.push_back(in.meaning);
  for (const OutputSpec& out : pr.outputs) meanings.push_back(out.meaning);
  index_field_words(p.bags, meanings, MEANINGS_WEIGHT);
  std::vector<std::string> examples = pr.templates;
  examples.insert(examples.end(), pr.questions.begin(), pr.questions.end());
  index_field_words(p.bags, examples, EXAMPLES_WEIGHT);
  index_field_words(p.bags, {pr.method}, METHOD_WEIGHT);
  IndexedCapability& c = p.capability;
  c.key = pr.key;
  c.name = pr.name;
  // A procedure with no topic is filed under "other".
  c.topic = pr.topic.empty() ? "other" : spaced_underscores(pr.topic);
  c.snippets = std::move(examples);
  c.snippets.push_back(pr.method);
  c.formula_text = pr.method;
  c.kind = "procedure";
  c.lower_key = text_lower(c.key);
  c.lower_name = text_lower(c.name);
  std::vector<std::string> naming = {pr.name, spaced_underscores(pr.key), spaced_underscores(pr.topic)};
  naming.insert(naming.end(), pr.keywords.begin(), pr.keywords.end());
  c.name_numbers = numbers_of(naming);
  // `input_names` and `input_units` stay parallel to `pr.inputs` by index. The output lists stay
  // parallel to `pr.outputs` in the same way.
  for (const InputSpec& in : pr.inputs) {
    c.input_names.push_back(input_name_words(in));
    c.input_units.push_back(meaning_unit_words(in.meaning));
  }
  for (const OutputSpec& out : pr.outputs) {
    c.output_names.push_back(output_name_words(out));
    c.output_units.push_back(meaning_unit_words(out.meaning));
  }
  // The circuit is named by the capability's name and by its topic ("a 16-bit converter").
  c.circuit_words = name_words(pr.name, true);
  // A "/" returned from a topic such as "diodes / Zener regulators" is skipped, so a slash never
  // counts as a circuit word.
  for (std::string w : name_words(pr.topic, true))
    if (w != "/") c.circuit_words.insert(std::move(w));
  // The name's pieces come first. After them comes each distinct, non-empty title written before a
  // ':' in a template or question, with duplicates compared as whole piece lists.
  c.titles.push_back(title_pieces(pr.name));
  for (const std::vector<std::string>* questions : {&pr.templates, &pr.questions})
    for (const std::string& q : *questions)
      if (const size_t colon = q.find(':'); colon != std::string::npos) {
        std::vector<std::string> title = title_pieces(std::string_view(q).substr(0, colon));
        if (!title.empty() && std::find(c.titles.begin(), c.titles.end(), title) == c.titles.end())
          c.titles.push_back(std::move(title));
      }
  // The synonyms are added only after every calling text is in. This way a synonym applies whether
  // the base word ("astable") comes from the name, the topic, a keyword or a question's title.
  // `synonym_words` receives each synonym even when it was already a called word.
  c.called_words = c.circuit_words;
  for (const std::string& text : calling_texts(pr))
    for (std::string w : name_words(text, true))
      if (w != "/") c.called_words.insert(std::move(w));
  for (const auto& [word, others] : NAME_SYNONYMS)
    if (c.called_words.contains(word))
      for (std::string_view other : others)
        if (!other.empty()) {
          c.called_words.insert(std::string(other));
          c.synonym_words.insert(std::string(other));
        }
  return p;
}

// A word absent from the vocabulary is dropped. The vocabulary holds only bag words, so a snippet
// word found in no bag has no id. The result is sorted and unique.
std::vector<WordId> ids_of(const ReaderIndex& index, const std::vector<std::string>& words) {
  std::vector<WordId> ids;
  for (const std::string& w : words)
    if (std::optional<WordId> id = index.word_id(w)) ids.push_back(*id);
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

// This is SipHash-1-3: one round per 8-byte block and three finishing rounds, with the state set
// up in the declarations below. It gives a fingerprint that is stable from run to run, which
// `std::hash` does not promise.
class SipHasher13 {
 public:
  void write(const uint8_t* bytes, size_t n) {
    size_t i = 0;
    // This loop first finishes any partly filled block byte by byte. The whole-word loop can then
    // compress 8 bytes at a time, since it only runs once the tail is empty.
    for (; i < n && length_ % 8 != 0; ++i) take_byte(bytes[i]);
    for (; i + 8 <= n; i += 8) {
      uint64_t m = 0;
      // The bytes are assembled little-endian: `bytes[i]` lands in the low byte and `bytes[i + 7]`
      // in the high byte.
      for (int k = 7; k >= 0; --k) m = (m << 8) | bytes[i + static_cast<size_t>(k)];
      compress(m);
      length_ += 8;
    }
    for (; i < n; ++i) take_byte(bytes[i]);
  }
  void write_text(std::string_view text) {
    write(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    // The 0xFF marker closes each text, so "ab" then "c" hashes apart from "a" then "bc". The byte
    // 0xFF never occurs inside valid UTF-8.
    const uint8_t end = 0xFF;
    write(&end, 1);
  }
  void write_count(uint64_t n) {
    uint8_t bytes[8];
    // The count is written as 8 little-endian bytes, so the same number hashes the same on every
    // platform.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<uint8_t>(n >> (8 * i));
    write(bytes, 8);
  }
  uint64_t finish() {
    // The last block carries the 0 to 7 pending bytes, with the total length mod 256 in its top
    // byte. `finish` changes the state, so each hasher yields one result.
    compress(tail_ | (static_cast<uint64_t>(length_ & 0xFF) << 56));
    v2_ ^= 0xFF;
    for (int i = 0; i < 3; ++i) round();
    return v0_ ^ v1_ ^ v2_ ^ v3_;
  }

 private:
  void take_byte(uint8_t byte) {
    // The byte goes in at position `length_ % 8` of the tail. A tail that reaches 8 bytes is
    // compressed and cleared.
    tail_ |= static_cast<uint64_t>(byte) << (8 * (length_ % 8));
    ++length_;
    if (length_ % 8 == 0) {
      compress(tail_);
      tail_ = 0;
    }
  }
  void compress(uint64_t m) {
    v3_ ^= m;
    round();
    v0_ ^= m;
  }
  void round() {
    v0_ += v1_;
    v1_ = std::rotl(v1_, 13);
    v1_ ^= v0_;
    v0_ = std::rotl(v0_, 32);
    v2_ += v3_;
    v3_ = std::rotl(v3_, 16);
    v3_ ^= v2_;
    v0_ += v3_;
    v3_ = std::rotl(v3_, 21);
    v3_ ^= v0_;
    v2_ += v1_;
    v1_ = std::rotl(v1_, 17);
    v1_ ^= v2_;
    v2_ = std::rotl(v2_, 32);
  }

  // The initial state with both keys zero.
  uint64_t v0_ = 0x736f6d6570736575ULL;
  uint64_t v1_ = 0x646f72616e646f6dULL;
  uint64_t v2_ = 0x6c7967656e657261ULL;
  uint64_t v3_ = 0x7465646279746573ULL;
  // `tail_` holds the bytes of the unfinished block. `length_` counts every byte written,
  // compressed or not.
  uint64_t tail_ = 0;
  uint64_t length_ = 0;
};

// Entries are matched on both the model's address and its fingerprint. The `shared_ptr` keeps an
// index alive for callers that already hold it, even after it is evicted.
struct CacheEntry {
  const Model* model;
  uint64_t fingerprint;
  std::shared_ptr<const ReaderIndex> index;
};

// A failure raised while the lock is held marks the cache broken: from then on nothing is
// looked up or stored, and every call builds an index of its own.
struct IndexCache {
  // The mutex guards both `broken` and `entries`.
  std::mutex mutex;
  bool broken = false;
  std::vector<CacheEntry> entries;
};

IndexCache& index_cache() {
  // A function-local static is initialised once, and the language makes that first initialisation
  // thread-safe.
  static IndexCache cache;
  return cache;
}

template <class F>
auto while_locked(IndexCache& cache, F&& f) {
  // `lock_guard` releases the mutex on return and while an exception unwinds. The return type is
  // whatever `f` returns.
  std::lock_guard lock(cache.mutex);
  try {
    return f();
  } catch (...) {
    cache.broken = true;
    throw;
  }
}

}  // namespace

std::optional<WordId> ReaderIndex::word_id(std::string_view word) const {
  auto it = word_ids.find(word);
  if (it == word_ids.end()) return std::nullopt;
  return it->second;
}

// Returns a pointer into the map, or null when the word is unknown. The pointer lives as long as
// the index does.
const float* ReaderIndex::idf_of(std::string_view word) const {
  auto it = idf.find(word);
  return it == idf.end() ? nullptr : &it->second;
}

// Returns false for a word outside the vocabulary. Otherwise it binary-searches each bag, which
// relies on `build_reader_index` having sorted every bag's ids. `capability` must be a valid
// index.
bool ReaderIndex::capability_has_word(size_t capability, std::string_view word) const {
  std::optional<WordId> id = word_id(word);
  if (!id) return false;
  for (const FieldBag& bag : capabilities[capability].bags)
    if (std::binary_search(bag.words.begin(), bag.words.end(), *id)) return true;
  return false;
}

// Each pair is (type, kind), with an empty type read as "number". Optional inputs are skipped when
// `required_only` is set. Sorting makes the signature independent of the order the inputs are
// declared in.
InputSignature input_signature(const std::vector<InputSpec>& inputs, bool required_only) {
  InputSignature out;
  for (const InputSpec& in : inputs) {
    if (required_only && !in.required) continue;
    out.emplace_back(in.type.empty() ? "number" : in.type, in.kind);
  }
  std::stable_sort(out.begin(), out.end());
  return out;
}

std::unique_ptr<ReaderIndex> build_reader_index(const Model& model) {
  auto index = std::make_unique<ReaderIndex>();
  std::vector<PendingCapability> pending;
  // Relations go in first, so the procedure at position i is capability `relations.size() + i`, as
  // the proper-word step below relies on.
  for (const Relation& r : model.relations) pending.push_back(index_relation(r));
  for (const Procedure& p : model.procedures) pending.push_back(index_procedure(p));

  // Document frequency: capabilities whose bags hold the word at least once.
  TextMap<uint32_t> df;
  for (const PendingCapability& p : pending) {
    // `seen` is new for each capability, so a word in several bags of one capability adds one to
    // its document frequency.
    WordSet seen;
    for (const TextBag& bag : p.bags)
      for (const std::string& w : bag.words)
        if (!word_set_insert(seen, w)) ++df[w];
  }
  // The idf is ln(n/df + 1). With 10 capabilities, a word in 2 of them scores ln 6 ≈ 1.79, and a
  // word in all 10 scores ln 2 ≈ 0.69, so no idf reaches zero. An empty model leaves `df` empty.
  const float n = static_cast<float>(pending.empty() ? 1 : pending.size());
  for (const auto& [word, count] : df) {
    index->idf.emplace(word, std::log(n / static_cast<float>(count) + 1.0f));
    index->vocabulary.push_back(word);
  }
  // Sorting makes each `WordId` the word's position in the sorted vocabulary, the same on every
  // build whatever order the map iterates in.
  sort_strings_small(index->vocabulary);

  for (WordId id = 0; id < index->vocabulary.size(); ++id) {
    const std::string& w = index->vocabulary[id];
    index->word_ids.emplace(w, id);
    index->idf_by_id.push_back(index->idf.at(w));
    std::vector<char32_t> chars = decode_code_points(w);
    // Words longer than `EDIT_DISTANCE_CHARS` are cut to that length. All of them therefore share
    // the last length bucket, and `vocabulary_chars` holds the cut form, indexed by id.
    if (chars.size() > EDIT_DISTANCE_CHARS) chars.resize(EDIT_DISTANCE_CHARS);
    if (index->words_by_length.size() <= chars.size()) index->words_by_length.resize(chars.size() + 1);
    index->words_by_length[chars.size()].push_back(id);
    index->vocabulary_chars.push_back(std::move(chars));
  }
  index->postings.resize(index->vocabulary.size());

  for (uint32_t c = 0; c < pending.size(); ++c) {
    PendingCapability& p = pending[c];
    for (const TextBag& bag : p.bags) {
      FieldBag field{bag.weight, {}};
      // Each bag's ids are sorted for `capability_has_word`'s binary search. A word in two bags of
      // one capability gets two postings, one per bag weight, and postings are appended in
      // ascending capability order.
      for (const std::string& w : bag.words) field.words.push_back(index->word_ids.at(w));
      std::sort(field.words.begin(), field.words.end());
      for (WordId id : field.words) index->postings[id].push_back({c, bag.weight});
      p.capability.bags.push_back(std::move(field));
    }
    // `snippet_words` stays parallel to `capabilities`, holding one sorted id list per snippet.
    std::vector<std::vector<WordId>> snippets;
    for (const std::string& s : p.capability.snippets) snippets.push_back(ids_of(*index, content_words(s)));
    index->snippet_words.push_back(std::move(snippets));
    index->capabilities.push_back(std::move(p.capability));
  }

  for (const JsonValue& form : model.forms)
    if (std::optional<DocumentedForm> f = load_documented_forms(model, form)) index->forms.push_back(std::move(*f));

  // The words the model writes in lower case anywhere: a capitalised first word among them is
  // an ordinary word capitalised for opening its text ("Negative feedback").
  WordSet lower_written;
  auto note_lower = [&](const std::string& text) {
    for (const QuestionToken& t : tokenize_question(text))
      if (t.cls == TokenClass::Word && t.text == t.lower) lower_written.insert(normalize_word(without_apostrophes(t.lower)));
  };
  for (const Procedure& p : model.procedures) {
    for (const std::string& text : calling_texts(p)) note_lower(text);
    for (const InputSpec& in : p.inputs) note_lower(in.meaning);
    for (const OutputSpec& out : p.outputs) note_lower(out.meaning);
  }
  // Words capitalised inside a text, or after its first word, are proper outright. A capitalised
  // first word counts only if no procedure text writes it in lower case, so "Negative" of
  // "Negative feedback" drops out once any text writes "negative". Relations get no proper words.
  for (size_t i = 0; i < model.procedures.size(); ++i) {
    IndexedCapability& c = index->capabilities[model.relations.size() + i];
    WordSet capitalised_first;
    for (const std::string& text : calling_texts(model.procedures[i])) {
      add_proper_words(text, false, c.proper_words);
      add_proper_words(text, true, capitalised_first);
    }
    for (const std::string& w : capitalised_first)
      if (!lower_written.contains(w)) c.proper_words.insert(w);
  }

  for (const IndexedCapability& c : index->capabilities)
    for (const std::string& number : c.name_numbers) index->name_numbers.insert(number);
  // The lowercase symbol set takes both relation and procedure symbols. The declared set takes
  // procedure inputs only, and the value sets leave out "choice" inputs.
  for (const Relation& r : model.relations)
    for (const RelationSymbol& s : r.symbols) index->input_symbols.insert(text_lower(s.name));
  for (const Procedure& p : model.procedures)
    for (const InputSpec& in : p.inputs) {
      index->input_symbols.insert(text_lower(in.symbol));
      index->declared_input_symbols.insert(in.symbol);
      if (in.type != "choice") {
        index->value_input_symbols.insert(in.symbol);
        index->value_input_lower.insert(text_lower(in.symbol));
      }
    }
  for (const Procedure& p : model.procedures)
    for (const InputSpec& in : p.inputs) {
      for (const std::string& w : name_words(in.meaning))
        if (!is_stop_word(w)) index->input_name_words.insert(w);
      for (const std::string& w : meaning_unit_words(in.meaning)) index->input_unit_words.insert(w);
    }

  for (const IndexedCapability& c : index->capabilities) {
    // The name's weight is the sum of the idf of the words that have one. A word without an id
    // keeps its place as an empty optional, so `ids` stays parallel to `words`.
    NameWords names{content_words(c.name), {}, 0.0f};
    sort_strings_small(names.words);
    dedup_strings(names.words);
    for (const std::string& w : names.words) {
      names.ids.push_back(index->word_id(w));
      if (const float* idf = index->idf_of(w)) names.weight += *idf;
    }
    index->name_words.push_back(std::move(names));
  }
  for (const Procedure& p : model.procedures) {
    // Each procedure is filed twice: under its required inputs, and under all its inputs plus a
    // ("*", "all") pair. The pair keeps the two kinds of key apart even when every input is
    // required.
    index->signatures[input_signature(p.inputs, true)].push_back(p.key);
    InputSignature all = input_signature(p.inputs, false);
    all.emplace_back("*", "all");
    index->signatures[std::move(all)].push_back(p.key);
  }
  return index;
}

// Only the model's name and version, the form count, the relation keys, and each procedure's key,
// name, template count and input count feed the fingerprint. Other text changes leave it as it
// was.
uint64_t model_fingerprint(const Model& model) {
  SipHasher13 h;
  h.write_text(model.model);
  h.write_text(model.version);
  h.write_count(model.forms.size());
  for (const Relation& r : model.relations) h.write_text(r.key);
  for (const Procedure& p : model.procedures) {
    h.write_text(p.key);
    h.write_text(p.name);
    h.write_count(p.templates.size());
    h.write_count(p.inputs.size());
  }
  return h.finish();
}

std::shared_ptr<const ReaderIndex> reader_index(const Model& model) {
  const uint64_t fingerprint = model_fingerprint(model);
  IndexCache& cache = index_cache();
  bool use_cache = false;
  // The lookup scans the entries in order under the lock. `use_cache` remembers whether the cache
  // was usable, so a broken cache skips storing too.
  std::shared_ptr<const ReaderIndex> hit = while_locked(cache, [&]() -> std::shared_ptr<const ReaderIndex> {
    use_cache = !cache.broken;
    if (!use_cache) return nullptr;
    for (const CacheEntry& e : cache.entries)
      if (e.model == &model && e.fingerprint == fingerprint) return e.index;
    return nullptr;
  });
  if (hit) return hit;

  // Built outside the lock: a slow build never holds up other lookups.
  std::shared_ptr<const ReaderIndex> built = build_reader_index(model);
  // When the cache broke before the lookup, the index is returned without being shared. Two
  // callers that miss at the same time each build their own index, and both are stored.
  if (!use_cache) return built;
  while_locked(cache, [&] {
    if (cache.broken) return;
    // The cache is checked for breakage again, since another thread may have broken it while this
    // build ran outside the lock.
    if (cache.entries.size() >= CACHE_ENTRIES) cache.entries.erase(cache.entries.begin());
    cache.entries.push_back({&model, fingerprint, built});
  });
  return built;
}

}  // namespace veltra
