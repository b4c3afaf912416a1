// Rows of questions beside their twins, for the tables that check the question reader: a circuit
// with the values its questions write, and the checks that a question is solved with those values,
// or left unsolved beside a twin that is.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/model.h"
#include "question_generator.h"

namespace veltra::ask_judging {

// A circuit of the tables with the values its questions write.
struct Circuit {
  std::string_view key;
  std::vector<std::pair<std::string_view, std::string_view>> values;  // symbol, value as written
};

const Circuit& astable();
const Circuit& monostable();
const Circuit& heat_sink();
const Circuit& intrinsic_carriers();
const Circuit& adc_code();
const Circuit& adjustable_regulator();
const Circuit& heat_path();
const Circuit& sallen_key();
const Circuit& emitter_bias();
const Circuit& fixed_bias();
const Circuit& differential_pair();
const Circuit& mosfet();
const Circuit& adc_snr();
const Circuit& inverting_amplifier();
const Circuit& current_mirror();
const Circuit& bjt_currents();
const Circuit& colpitts();
const Circuit& adc_enob();

// The question as the circuit's values mean it, for the judge.
GeneratedQuestion meant_question(const Model& model, const Circuit& circuit, const std::string& text);

// The question is solved with the circuit's values.
void expect_solved_rightly(const Model& model, const Circuit& circuit, const std::string& text);

// A question that must stay unsolved beside its plain twin, which must be solved with the values
// written: so that the row turns on what the two differ in.
struct Twin {
  std::string changed;
  std::string plain;
  const Circuit& circuit;
};

void expect_unsolved_beside_rightly_solved(std::span<const Twin> rows);

}  // namespace veltra::ask_judging
