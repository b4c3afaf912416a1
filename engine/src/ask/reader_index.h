// Inside the question reader: the one precomputed index of a model that the capability search
// and every reader consult, built once per model and shared read-only by all threads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/forms.h"
#include "ask/phrases.h"
#include "ask/words.h"
#include "pack/records.h"

namespace veltra {

// The fuzzy matcher compares at most this many characters of two words.
inline constexpr size_t EDIT_DISTANCE_CHARS = 40;

// A word of the index is its position in the sorted vocabulary, so ids order as the words do.
using WordId = uint32_t;

struct FieldBag {
  float weight;
  std::vector<WordId> words;  // ascending, distinct
};

struct IndexedCapability {
  std::string key;
  std::string name;
  std::string topic;
  std::vector<FieldBag> bags;
  std::vector<std::string> snippets;
  std::string formula_text;
  std::string_view kind;  // "procedure" or "formula"
  std::string lower_key;
  std::string lower_name;
  std::vector<std::string> name_numbers;  // the numbers written in its name, key, topic and keywords
  // A procedure's names as a value's clause reads them: of each input and output in declaration
  // order, and the words of the capability's own name.
  std::vector<WordSet> input_names;
  std::vector<WordSet> output_names;
  // The words of the unit each input's and output's meaning gives its number in ("bits" of
  // "resolution in bits"), normalised; empty where the meaning gives none.
  std::vector<WordSet> input_units;
  std::vector<WordSet> output_units;
  WordSet circuit_words;
  // The capability's name and the titles its documented questions open with ("Required heat
  // sink:"), each as the pieces between hyphens of its words and numbers, normalised, with no stop
  // words or marks: what a run of words holds where it writes the circuit's name whole.
  std::vector<std::vector<std::string>> titles;
  // The words the capability is called by: its circuit words and those its documented questions
  // open with ("Capacitor filter ripple:"); and of these, the ones that name it alone: written in
  // capitals ("MOSFET"), capitalised inside a name ("Sallen-Key", "Zener regulators") or never
  // written in lower case in the model ("Colpitts").
  WordSet called_words;
  WordSet proper_words;
  WordSet synonym_words;  // the other names engineers call it by ("multivibrator")
};

struct NameWords {
  std::vector<std::string> words;  // distinct content words of the name, byte order
  std::vector<std::optional<WordId>> ids;
  float weight;  // the sum of their idf, in that order
};

// (type, kind) pairs of a procedure's inputs, sorted; ("*", "all") may end it as a marker.
using InputSignature = std::vector<std::pair<std::string, std::string>>;

// One bag that holds a word: the capability and the bag's weight.
struct Posting {
  uint32_t capability;
  float weight;
};

struct ReaderIndex {
  std::vector<IndexedCapability> capabilities;  // relations, then procedures, in model order
  std::vector<std::string> vocabulary;          // byte order
  std::vector<DocumentedForm> forms;
  std::vector<NameWords> name_words;
  WordWeights idf;
  WordSet input_symbols;  // lower-cased
  WordSet name_numbers;   // the numbers written in the capabilities' names ("555")
  WordSet declared_input_symbols;  // the capabilities' input symbols as declared
  WordSet value_input_symbols;     // ... of the inputs that take a value, not a choice
  WordSet value_input_lower;       // ... the same lower-cased
  WordSet input_name_words;        // the words of every input's name, no stop words
  WordSet input_unit_words;        // the words of the units every input's meaning gives ("bits")
  std::map<InputSignature, std::vector<std::string>> signatures;

  // The same words by id, for the search's inner loops.
  TextMap<WordId> word_ids;
  std::vector<float> idf_by_id;
  std::vector<std::vector<Posting>> postings;  // per word: every bag that holds it
  std::vector<std::vector<char32_t>> vocabulary_chars;  // the first 40 characters of each word
  std::vector<std::vector<WordId>> words_by_length;     // by the length of those first 40 characters
  std::vector<std::vector<std::vector<WordId>>> snippet_words;  // per capability, per snippet, sorted

  std::optional<WordId> word_id(std::string_view word) const;
  // The idf of a word; nullptr when no bag holds it.
  const float* idf_of(std::string_view word) const;
  // Some bag of the capability holds the word.
  bool capability_has_word(size_t capability, std::string_view word) const;
};

// The shared index of a model, built on first use and kept in a small process-wide cache.
std::shared_ptr<const ReaderIndex> reader_index(const Model& model);

std::unique_ptr<ReaderIndex> build_reader_index(const Model& model);

InputSignature input_signature(const std::vector<InputSpec>& inputs, bool required_only);

// SipHash-1-3 (zero keys) of the model's identity texts, keys and names.
uint64_t model_fingerprint(const Model& model);

}  // namespace veltra
