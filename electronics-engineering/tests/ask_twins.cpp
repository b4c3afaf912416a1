// Rows of questions beside their twins (ask_twins.h).
#include "ask_twins.h"

#include <gtest/gtest.h>

#include "ask/ask.h"
#include "ask_judge.h"
#include "lib/json.h"
#include "pack/records.h"

namespace veltra::ask_judging {

// Each circuit is a function-local static built on first call and kept to the end of the program,
// so the reference a Twin holds to it stays valid however long a table of rows lives.
const Circuit& astable() {
  static const Circuit c{"elx_555_astable", {{"RA", "1 kΩ"}, {"RB", "10 kΩ"}, {"C", "100 nF"}}};
  return c;
}
const Circuit& monostable() {
  static const Circuit c{"elx_555_monostable", {{"R", "10 kΩ"}, {"C", "10 µF"}}};
  return c;
}
const Circuit& heat_sink() {
  static const Circuit c{"elx_heat_sink_required",
                         {{"P", "20 W"}, {"Ta", "40 degC"}, {"Tj_max", "150 degC"}, {"theta_jc", "1 K/W"},
                          {"theta_cs", "0.5 K/W"}}};
  return c;
}

const Circuit& intrinsic_carriers() {
  static const Circuit c{"elx_intrinsic_carrier_concentration",
                         {{"Nc", "2.8e+19 cm^-3"}, {"Nv", "1.04e+19 cm^-3"}, {"Eg", "1.12 eV"}, {"T", "300 K"}}};
  return c;
}
const Circuit& adc_code() {
  static const Circuit c{"elx_adc_code", {{"Vin", "3.2 V"}, {"Vref", "5 V"}, {"n", "8"}}};
  return c;
}
// Resistances here are written "240 ohm" rather than "kΩ". meant_question converts every written
// text through the same unit reading, so any spelling used in these tables must be one the model's
// units accept.
const Circuit& adjustable_regulator() {
  static const Circuit c{"elx_adjustable_regulator_output", {{"R1", "240 ohm"}, {"R2", "720 ohm"}, {"Vref", "1.25 V"}}};
  return c;
}
const Circuit& heat_path() {
  static const Circuit c{"elx_heat_sink_temperatures",
                         {{"P", "20 W"}, {"Ta", "40 degC"}, {"theta_jc", "1 K/W"}, {"theta_cs", "0.5 K/W"},
                          {"theta_sa", "2 K/W"}}};
  return c;
}

const Circuit& sallen_key() {
  static const Circuit c{"elx_sallen_key_equal_component_design", {{"fc", "330 Hz"}, {"Q", "0.7071"}, {"C", "10 nF"}}};
  return c;
}

const Circuit& emitter_bias() {
  static const Circuit c{"elx_bjt_emitter_bias",
                         {{"VCC", "10 V"}, {"VEE", "10 V"}, {"RB", "10 kΩ"}, {"RC", "4.7 kΩ"}, {"RE", "10 kΩ"},
                          {"beta", "100"}, {"VBE", "0.7 V"}}};
  return c;
}

const Circuit& fixed_bias() {
  static const Circuit c{"elx_bjt_fixed_bias",
                         {{"VCC", "12 V"}, {"RB", "470 kΩ"}, {"RC", "2.2 kΩ"}, {"beta", "100"}, {"VBE", "0.7 V"}}};
  return c;
}

const Circuit& differential_pair() {
  static const Circuit c{"elx_differential_pair",
                         {{"I_tail", "1 mA"}, {"RC", "10 kΩ"}, {"REE", "100 kΩ"}, {"VT", "25 mV"}, {"beta", "100"}}};
  return c;
}

const Circuit& mosfet() {
  static const Circuit c{"elx_mosfet_drain_current", {{"kn", "2 mA/V^2"}, {"Vt", "1 V"}, {"VGS", "3 V"}, {"VDS", "5 V"}}};
  return c;
}

// A circuit may carry a single value. A bare count such as "10" goes through the same conversion
// as a value with units.
const Circuit& adc_snr() {
  static const Circuit c{"elx_adc_quantization_snr", {{"n", "10"}}};
  return c;
}

const Circuit& inverting_amplifier() {
  static const Circuit c{"elx_inverting_amplifier", {{"Rf", "100 kΩ"}, {"Rin", "10 kΩ"}, {"Vin", "0.5 V"}}};
  return c;
}

const Circuit& current_mirror() {
  static const Circuit c{"elx_current_mirror", {{"VCC", "12 V"}, {"R", "6.8 kΩ"}, {"VBE", "0.7 V"}, {"beta", "120"}}};
  return c;
}

const Circuit& bjt_currents() {
  static const Circuit c{"elx_bjt_current_relations", {{"IB", "40 µA"}, {"beta", "150"}}};
  return c;
}

const Circuit& colpitts() {
  static const Circuit c{"elx_colpitts_oscillator", {{"L", "47 µH"}, {"C1", "2.2 nF"}, {"C2", "22 nF"}}};
  return c;
}

const Circuit& adc_enob() {
  static const Circuit c{"elx_adc_enob", {{"SINAD", "74"}, {"n", "13"}}};
  return c;
}

// Builds what the judge expects from a question. It holds the capability key, the text and, for
// each circuit value in the order listed, the symbol, the value converted by that input's spec,
// and the written text twice.
GeneratedQuestion meant_question(const Model& model, const Circuit& circuit, const std::string& text) {
  // The circuit key must name a procedure of the model, and each symbol must be one of its inputs.
  // Both the procedure and the spec pointer are dereferenced without a check.
  const Procedure* p = find_capability_record(model.procedures, circuit.key);
  GeneratedQuestion q{std::string(circuit.key), text, {}};
  for (const auto& [symbol, written] : circuit.values) {
    const InputSpec* spec = nullptr;
    // The loop does not stop at a match, so if inputs shared a symbol the last of them would be
    // taken.
    for (const InputSpec& in : p->inputs)
      if (in.symbol == symbol) spec = &in;
    // A written value that si_in_units cannot convert is meant as 0 rather than stopping the test
    // here.
    const std::optional<double> si = si_in_units(model, *spec, InputValue::from_text(std::string(written)));
    q.meant.push_back({std::string(symbol), InputValue::from_float(si.value_or(0)), std::string(written),
                       std::string(written)});
  }
  return q;
}

void expect_solved_rightly(const Model& model, const Circuit& circuit, const std::string& text) {
  // The reply comes from the same ask the tables use and is judged against the values the circuit
  // means. Only Verdict::Right passes.
  const JsonValue reply = ask(model, text);
  const Judgement j = judge(model, meant_question(model, circuit, text), reply);
  EXPECT_EQ(j.verdict, Verdict::Right) << text << "\n  " << verdict_name(j.verdict) << " — "
                                       << text_of(reply, "message") << "\n  reply: " << j.got
                                       << (j.wrong.empty() ? "" : " [" + j.wrong + "]");
}

void expect_unsolved_beside_rightly_solved(std::span<const Twin> rows) {
  const Model& model = electronics_engineering_model();
  // Each row checks both of its questions. EXPECT checks carry on after a failure, so one bad row
  // does not hide the others.
  for (const Twin& row : rows) {
    // The plain twin must be solved with the circuit's values. Only then does the changed question
    // going unsolved show that the row turns on what the two differ in.
    expect_solved_rightly(model, row.circuit, row.plain);
    const JsonValue reply = ask(model, row.changed);
    // Any outcome other than SOLVED passes. Which other outcome the reply gives is not checked.
    EXPECT_NE(text_of(reply, "outcome"), "SOLVED") << row.changed << "\n  reply: " << reply_summary(reply);
  }
}

}  // namespace veltra::ask_judging
