// A small model for the question reader's tests: a timer shaped like the 555 astable with a
// runner that answers it, a few other procedures and one formula capability, with their forms
// given as pack JSON.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/json.h"
#include "num/num.h"
#include "pack/records.h"
#include "units/units.h"

namespace veltra::test {

// Parses the JSON text of a fixture. A malformed text records a non-fatal failure that quotes it
// and yields a default JsonValue, so the test goes on and fails at its own checks.
inline JsonValue json(std::string_view text) {
  JsonResult<JsonValue> v = parse_json_text(text);
  EXPECT_TRUE(v) << text;
  return v ? std::move(*v) : JsonValue();
}

// The dimension comes from parsing the unit text. A text that parse_unit refuses still yields a
// dimension: the dimensionless one of the default Unit that UnitResult::failure stores.
inline QuantityKind quantity_kind(const char* name, const char* unit, bool difference = false) {
  return {name, unit, parse_unit(unit).unit().dimension, difference};
}

// Inputs are required unless the caller says otherwise, and the type stays empty. The index tests
// expect an empty type to read as "number" when input signatures are built.
inline InputSpec input_spec(const char* symbol, const char* kind, const char* meaning, const char* type = "",
                            bool required = true) {
  InputSpec s;
  s.symbol = symbol;
  s.kind = kind;
  s.meaning = meaning;
  s.type = type;
  s.required = required;
  return s;
}

inline OutputSpec output_spec(const char* symbol, const char* kind, const char* meaning) {
  return {symbol, kind, meaning, std::nullopt};
}

// Three required inputs (two resistances and a capacitance) and two outputs. The single template
// is the same question as ASTABLE_FORM's, and the topic keeps an underscore that the index shows
// as a space.
inline Procedure timer_procedure() {
  Procedure p;
  p.key = "elx_555_astable";
  p.name = "555 timer astable: frequency and duty cycle";
  p.method = "t_H = ln2 (RA + RB) C; t_L = ln2 RB C; f = 1/(t_H + t_L)";
  p.primary = "f";
  p.topic = "oscillators_555";
  p.inputs = {input_spec("RA", "resistance", "resistor from Vcc to the discharge pin"),
              input_spec("RB", "resistance", "resistor from discharge to threshold/trigger"),
              input_spec("C", "capacitance", "timing capacitor")};
  p.outputs = {output_spec("t_high", "time", "output high time"), output_spec("f", "frequency", "frequency")};
  p.templates = {"555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF"};
  p.questions = {"What is the frequency of a 555 astable?"};
  p.native = true;
  return p;
}

// The topic is empty and the keywords feed the word index. The optional integer input n gives this
// procedure two different input signatures, one with n and one without.
inline Procedure gain_procedure() {
  Procedure p;
  p.key = "elx_gain";
  p.name = "Amplifier gain in decibels";
  p.method = "G = 20 log10(A)";
  p.primary = "G";
  p.topic = "";
  p.keywords = {"decibel", "amplifier"};
  p.inputs = {input_spec("A", "number", "voltage gain ratio"),
              input_spec("n", "number", "stages", "integer", false)};
  p.outputs = {output_spec("G", "number", "gain in decibels")};
  p.native = true;
  return p;
}

// f = 1/(0.693 (RA + 2 RB) C) in plain arithmetic; the gain is 20 log10(A) written as A.
inline RunOutcome fixture_runner(std::string_view key, const RunMap& inputs) {
  // Dispatch is by key alone, so any key other than the timer's takes the gain branch below. Each
  // lookup dereferences find directly, so the map must hold every symbol read.
  if (key == "elx_555_astable") {
    const double ra = inputs.find("RA")->second.as_float(), rb = inputs.find("RB")->second.as_float();
    const double c = inputs.find("C")->second.as_float();
    // With RA = 1000, RB = 10000 and C = 1e-5 this gives t_high = 0.693 · 11000 · 1e-5 = 0.07623
    // and f = 1/(0.693 · 21000 · 1e-5) ≈ 6.871.
    const double t_high = 0.693 * (ra + rb) * c;
    return RunOutputs{{{"t_high", json_number(float_repr(t_high))},
                       {"f", json_number(float_repr(1.0 / (0.693 * (ra + 2 * rb) * c)))}},
                      0.0};
  }
  return RunOutputs{{{"G", json_number(float_repr(inputs.find("A")->second.as_float()))}}, 0.0};
}

// The symbols include the dimensionless ratio k, which the form tests use for a formula value
// written with no unit. The family is empty, and the index tests expect such a relation under
// "formulas".
inline Relation ohms_law() {
  Relation r;
  r.key = "ohms_law";
  r.name = "Ohm's law";
  r.equation = "V = I R";
  r.family = "";
  r.symbols = {{"V", "voltage", "plain", "any", "voltage across", std::nullopt},
               {"I", "current", "plain", "any", "current through", std::nullopt},
               {"R", "resistance", "plain", "any", "resistance", std::nullopt},
               {"k", "number", "plain", "any", "ratio", std::nullopt}};
  r.examples = {"A 5 V source drives 2 mA: what is R?"};
  return r;
}

// Builds the model every reader test starts from: nine quantity kinds keyed by name, the timer
// then the gain procedure, Ohm's law, and each given form text parsed through json in order.
// fixture_runner answers the runs.
inline Model fixture_model(std::vector<std::string_view> forms = {}) {
  Model m;
  m.model = "fixture";
  m.version = "1";
  // temperature and temperature_difference share the unit K and differ only in the difference
  // flag.
  for (QuantityKind k : {quantity_kind("resistance", "ohm"), quantity_kind("capacitance", "F"),
                         quantity_kind("voltage", "V"), quantity_kind("current", "A"), quantity_kind("time", "s"),
                         quantity_kind("frequency", "Hz"), quantity_kind("temperature", "K"),
                         quantity_kind("temperature_difference", "K", true), quantity_kind("number", "1")})
    m.kinds.emplace(k.name, k);
  m.procedures = {timer_procedure(), gain_procedure()};
  m.relations = {ohms_law()};
  for (std::string_view f : forms) m.forms.push_back(json(f));
  m.run = fixture_runner;
  return m;
}

// The documented 555 form with one check per stated value.
inline constexpr std::string_view ASTABLE_FORM = R"({
  "q": "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF", "outcome": "SOLVED", "key": "elx_555_astable",
  "inputs": {"C": "10 uF", "RA": "1000 ohm", "RB": "10000 ohm"},
  "checks": [
    {"q": "555 astable: RA = 1001 ohm, RB = 10000 ohm, C = 10 uF", "inputs": {"C": "10 uF", "RA": "1001 ohm", "RB": "10000 ohm"}},
    {"q": "555 astable: RA = 1000 ohm, RB = 10001 ohm, C = 10 uF", "inputs": {"C": "10 uF", "RA": "1000 ohm", "RB": "10001 ohm"}},
    {"q": "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 11 uF", "inputs": {"C": "11 uF", "RA": "1000 ohm", "RB": "10000 ohm"}}]})";

}  // namespace veltra::test
