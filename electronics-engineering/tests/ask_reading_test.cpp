// The readers on real capabilities and vocabulary: the procedure reader's asked quantity, score
// and doubts on the shipped model, the question analysis of the relation reader on the fixture
// pack of relations (tests/data/ask_relations), and every route that can answer a question
// answering only one read whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/readers.h"
#include "lib/model.h"
#include "pack/load_pack.h"

namespace veltra {
namespace {

Reading read_shipped(std::string_view key, std::string_view question) {
  const Model& model = electronics_engineering_model();
  return read_against_procedure(model, *reader_index(model), *find_capability_record(model.procedures, key),
                                tokenize_question(question));
}

std::string joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : " | ") + s;
  return out;
}

TEST(ProcedureReaderShipped, AskedOutputAndReaderScore) {
  struct Case {
    const char* key;
    const char* question;
    const char* target;
    float reader_score;
    const char* doubts;
  };
  const Case cases[] = {
      {"elx_555_astable", "What is the frequency of a 555 astable with RA = 1000 ohm, RB = 10000 ohm and C = 10 uF?",
       "f", 2.5f, ""},
      {"elx_555_astable", "What is the period of a 555 astable with RA = 1000 ohm, RB = 10000 ohm and C = 10 uF?", "T",
       1.0f, ""},
      // Asked by its name alone, the capability gives its main output.
      {"elx_555_astable", "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 nF", "f", 1.5f, ""},
      // Without "astable" nothing tells the timer from another capability of two resistances and a
      // capacitance.
      {"elx_555_astable", "What is RA?", "", 0.0f,
       "the question does not name a result this capability gives | the question does not say 'astable', which "
       "tells this capability from CMOS gate propagation delay (switch-resistor model) | the asked quantity is "
       "written as the symbol 'ra'"},
      {"elx_555_astable", "What is f/2 for a 555 astable with RA = 1 kohm?", "f", 2.5f,
       "the result is the 'frequency' one, which the question does not say | the question asks about '/', which "
       "this capability does not mention | the asked quantity is written as the symbol 'f'"},
      // The words that tell two capabilities with the same kinds of inputs apart.
      {"elx_555_monostable", "What is T for R = 100 kohm and C = 10 uF?", "T", 2.5f,
       "the result is the 'pulse' one, which the question does not say | the question does not say 'monostable', "
       "which tells this capability from RC delay, 10-90 % rise time and bandwidth | the asked quantity is written "
       "as the symbol 't'"},
      {"elx_555_monostable", "What is the pulse T for R = 100 kohm and C = 10 uF?", "T", 3.5f,
       "the result is the 'width' one, which the question does not say | the asked quantity is written as the "
       "symbol 't'"},
      // A word in capitals that other capabilities hold; one no capability holds passes.
      {"elx_555_astable", "CMRR board. What is the frequency of a 555 astable with RA = 1 kohm?", "f", 2.5f,
       "the question asks about 'cmrr', which this capability does not mention"},
      {"elx_555_astable", "XYZQ board. What is the frequency of a 555 astable with RA = 1 kohm?", "f", 2.5f, ""},
      // The input shares more asked words than the output asked for.
      {"elx_inverting_amplifier", "What is the inverting amplifier input voltage with an output voltage of 5 V?",
       "Vout", 2.5f,
       "'output' before Vin = 5 V was not read, so Vin is left for you to fill in | the asked quantity is the input Vin | the "
       "asked 'input' is not a word of this capability"},
      // Asked words that fit the first output as well as its restatement in other units name the
      // first output.
      {"elx_thermal_voltage", "What is the thermal voltage for T = 300 K?", "VT", 3.5f, ""},
      {"elx_heat_sink_temperatures",
       "What is the junction temperature for P = 15 W, Ta = 25 degC, theta_jc = 1.5 K/W, theta_cs = 0.5 K/W and "
       "theta_sa = 3 K/W?",
       "Tj", 3.5f, ""},
      {"elx_metastability_mtbf",
       "What is the MTBF of a synchronizer with tr = 2 ns, tau = 50 ps, T0 = 100 ps, fclk = 500 MHz and fdata = "
       "10 MHz?",
       "MTBF_s", 1.0f, ""},
      {"elx_differential_pair",
       "What is the CMRR of a differential pair with I_tail = 1 mA, beta = 100, VT = 25 mV, RC = 10000 ohm and REE = "
       "100000 ohm?",
       "CMRR", 2.5f, ""},
  };
  for (const Case& c : cases) {
    const Reading r = read_shipped(c.key, c.question);
    EXPECT_EQ(r.target.value_or(""), c.target) << c.question;
    EXPECT_EQ(r.reader_score, c.reader_score) << c.question;
    EXPECT_EQ(joined(r.doubts), c.doubts) << c.question;
  }
}

Model relations_pack() {
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/ask_relations/pack.json");
  std::ostringstream text;
  text << in.rdbuf();
  PackLoadResult loaded = load_pack_text(text.str());
  EXPECT_TRUE(loaded.ok());
  return std::move(loaded).model();
}

RelationQuestion analyse(std::string_view question) {
  static const Model model = relations_pack();
  return analyse_question_for_relations(model, tokenize_question(question));
}

std::string tags(const RelationQuestion& q) {
  std::vector<std::string> t(q.situation_tags.begin(), q.situation_tags.end());
  std::sort(t.begin(), t.end());
  return joined(t);
}

TEST(RelationQuestionAnalysis, SituationsValuesAndNotes) {
  EXPECT_EQ(tags(analyse("A ball is dropped from rest")), "free_fall | from_rest");
  // A kind tag needs a stated value of the kind's dimension; a pure number's kind never tags.
  EXPECT_EQ(tags(analyse("It charges 10 uF")), "capacitor");
  EXPECT_EQ(tags(analyse("It counts 10")), "");

  // A power of ten written as such is one value; another power is no value but a note.
  const RelationQuestion values = analyse("12 V across 7 parts, 10^3 m, 2^3 and (1, 2, 3)");
  ASSERT_EQ(values.stated_values.size(), 3u);
  EXPECT_EQ(values.stated_values[0].value_text, "12 V");
  EXPECT_FALSE(values.stated_values[0].dimension.is_dimensionless());
  EXPECT_EQ(values.stated_values[1].value_text, "7");
  EXPECT_TRUE(values.stated_values[1].dimension.is_dimensionless());
  EXPECT_EQ(values.stated_values[2].value_text, "1e3 m");
  EXPECT_EQ(joined(values.question_notes), "'2^3' is not read as a number | a list of values");

  // Each listed tag present gives the note once; a "sign" wording may be a word's beginning.
  EXPECT_EQ(joined(analyse("The car brakes while charging").question_notes),
            "the wording sets which state a stated quantity belongs to | the wording sets which state a stated "
            "quantity belongs to");
  EXPECT_EQ(joined(analyse("It is decelerating").question_notes), "the wording 'decelerat' is not read by this reader");
}

TEST(RelationQuestionAnalysis, PhrasesOccurAsRunsOrLongPrefixes) {
  const std::vector<std::string> words = {"it", "is", "climbing", "and", "decelerating"};
  EXPECT_TRUE(phrase_occurs("decelerat", words, true));
  EXPECT_FALSE(phrase_occurs("decelerat", words, false));
  EXPECT_FALSE(phrase_occurs("climb", words, true));   // five bytes: whole words only
  EXPECT_FALSE(phrase_occurs("climbs", words, true));  // not the beginning of "climbing"
  EXPECT_TRUE(phrase_occurs("is Climbing", words, false));
  EXPECT_FALSE(phrase_occurs("555", words, true));
}

TEST(RelationQuestionAnalysis, TheAskedLabel) {
  const RelationQuestion far = analyse("How far does it travel?");
  ASSERT_TRUE(far.asked_label);
  EXPECT_EQ(far.asked_label->kind + " " + far.asked_label->role, "length plain");
  EXPECT_FALSE(far.asked_word_set.contains("how"));

  // Two phrases of one quantity: the first in byte order accounts for its words.
  const RelationQuestion both = analyse("What is the final-speed final velocity?");
  ASSERT_TRUE(both.asked_label);
  EXPECT_EQ(both.asked_label->kind + " " + both.asked_label->role, "speed final");
  EXPECT_EQ(joined(both.leftover_asked_words), "velocity");

  // Equally long phrases of different quantities name none.
  EXPECT_FALSE(analyse("What is the final speed initial speed?").asked_label);
  EXPECT_FALSE(analyse("Tell me everything.").asked_label);
}

// A word no step reads keeps every route from answering: the documented-form route, which reads the
// question it matches but not what stands around it, and the relation reader, beside the
// procedure reader. Each row's twin, without the word, is answered by the same route.
TEST(WholeQuestion, EveryRouteAnswersOnlyAQuestionReadWhole) {
  struct Row {
    const Model* model;
    std::string_view question;
    std::string_view twin;
    std::string_view reading;  // how the twin is read
    std::string_view capability;
  };
  static const Model relations = relations_pack();
  const Model& shipped = electronics_engineering_model();
  const Row rows[] = {
      {&shipped, "Hi Halved, 555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF",
       "Hi Priya, 555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF", "form", "elx_555_astable"},
      {&shipped, "555 monostable: R = 100000 ohm, C = 10 uF\nThanks,\nTwice", "555 monostable: R = 100000 ohm, C = 10 uF",
       "form", "elx_555_monostable"},
      {&relations, "A car accelerates uniformly from rest at 2 m/s^2 for 5 s, doubled. What is its final speed?",
       "A car accelerates uniformly from rest at 2 m/s^2 for 5 s. What is its final speed?", "reader", "kin_suvat"},
      {&relations, "What is the kinetic energy of a 2 kg body moving at 3 m/s in reverse?",
       "What is the kinetic energy of a 2 kg body moving at 3 m/s?", "reader", "kinetic_energy"},
  };
  auto text = [](const JsonValue& reply, std::string_view key) {
    const JsonValue* v = reply.find(key);
    return v && v->is_string() ? v->as_string() : std::string();
  };
  for (const Row& row : rows) {
    const JsonValue twin = ask(*row.model, row.twin);
    EXPECT_EQ(text(twin, "outcome"), "SOLVED") << row.twin;
    EXPECT_EQ(text(twin, "reading"), row.reading) << row.twin;
    EXPECT_EQ(text(twin, "capability"), row.capability) << row.twin;
    const JsonValue reply = ask(*row.model, row.question);
    EXPECT_NE(text(reply, "outcome"), "SOLVED") << row.question << "\n  " << write_json(reply);
  }
}

// The shipped vocabulary reads as the relation reader uses it: every phrase gives words, and an
// implied value is written in a unit of its kind.
TEST(ShippedVocabulary, PhrasesGiveWordsAndImpliedValuesFitTheirKinds) {
  const Model& model = electronics_engineering_model();
  EXPECT_GE(model.labels.size(), 300u);
  for (const auto& [phrase, label] : model.labels) {
    EXPECT_FALSE(label_words(phrase).empty()) << phrase;
    EXPECT_TRUE(find_kind(model, label.kind)) << phrase;
  }
  for (const JsonValue& c : model.terms.find("context")->items())
    EXPECT_FALSE(label_words(c.find("phrase")->as_string()).empty()) << c.find("phrase")->as_string();
  for (const JsonValue& e : model.terms.find("implied")->items()) {
    const std::string& phrase = e.find("phrase")->as_string();
    const QuantityKind* kind = find_kind(model, e.find("kind")->as_string());
    ASSERT_TRUE(kind) << phrase;
    const std::string& unit = e.find("unit")->as_string();
    if (unit.empty()) {
      EXPECT_TRUE(kind->dim.is_dimensionless()) << phrase;
      continue;
    }
    const UnitResult u = parse_unit(unit);
    ASSERT_TRUE(u.ok()) << phrase;
    EXPECT_EQ(u.unit().dimension, kind->dim) << phrase;
  }
}

}  // namespace
}  // namespace veltra
