// Questions written from the model itself, each with the values it means: for every capability
// of the engine pack, its inputs stated in many sentence styles and number, unit, qualifier and
// list spellings, every value one a reader of English could take in one way only. The question
// reader's checks read them back and compare what it placed and computed with what was meant.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "coerce/coerce.h"
#include "engine/compute.h"
#include "pack/records.h"

namespace veltra {

// One input as the question means it: what compute is given for it (a number input in SI as a
// float, an integer, a choice as its text, a list as a JSON array), the same value as a report
// shows it, and the value as the question writes it ("4.7 kΩ", "7.07 V rms").
struct MeantInput {
  std::string symbol;
  InputValue value = InputValue::from_int(0);
  std::string shown;
  std::string written;
};

struct GeneratedQuestion {
  std::string key;
  std::string text;
  std::vector<MeantInput> meant;  // the stated inputs; an input left out keeps its default
};

// The display model's worked example of a capability: its question and its values as SI texts.
struct WorkedExample {
  std::string question;
  std::map<std::string, std::string> values;
};
using WorkedExamples = std::map<std::string, WorkedExample>;

// The worked examples of the display model whose sources (manifest.json and the files it lists)
// are in the directory; empty when they do not read.
WorkedExamples read_worked_examples(const std::string& display_dir);

// The generated set of one seed: a few hundred questions per topic, in capability order, no text
// twice. The same model, examples and seed always give the same questions.
std::vector<GeneratedQuestion> generate_questions(const Model& model, const WorkedExamples& examples, uint64_t seed);

// FNV-1a of a text: the seed of the draws made for it.
uint64_t text_hash(std::string_view text);

// The meant inputs as a compute request's inputs.
RequestInputs meant_request(const GeneratedQuestion& q);

}  // namespace veltra
