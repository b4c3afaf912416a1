// The procedure reader on a small model of its own: values after a symbol and "=", lists, numbers
// with units placed by their words, choices, needs and the optional inputs a question mentions;
// and the free-text route's choice among readings.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/readers.h"
#include "ask/stated_numbers.h"
#include "ask_fixture.h"

namespace veltra {
namespace {

using test::input_spec;
using test::output_spec;

Procedure procedure(const char* key, const char* name, std::vector<InputSpec> inputs,
                    std::vector<OutputSpec> outputs = {output_spec("y", "number", "result")}) {
  Procedure p;
  p.key = key;
  p.name = name;
  p.primary = outputs.front().symbol;
  p.inputs = std::move(inputs);
  p.outputs = std::move(outputs);
  p.native = true;
  return p;
}

InputSpec choice_input(const char* symbol, const char* meaning, std::vector<std::string> choices) {
  InputSpec s = input_spec(symbol, "number", meaning, "choice");
  s.choices = std::move(choices);
  return s;
}

const Model& reader_model() {
  static const Model model = [] {
    Model m = test::fixture_model();
    m.model = "procedure reader cases";
    m.procedures = {
        procedure("values", "Values by symbol",
                  {input_spec("R", "resistance", "load resistance"), input_spec("x", "number", "first value"),
                   input_spec("y", "number", "second value")}),
        procedure("other", "Another capability", {input_spec("k", "number", "spring factor")}),
        procedure("stages", "Stage count", {input_spec("n", "number", "number of stages", "integer")}),
        procedure("percent", "Share in percent", {input_spec("p", "number", "share in percent")}),
        procedure("fraction", "Share as a fraction", {input_spec("q", "number", "share fraction")}),
        procedure("vector", "Samples", {input_spec("v", "number", "sample voltages", "vector")}),
        procedure("vector_matrix", "Samples and couplings",
                  {input_spec("v", "number", "sample voltages", "vector"),
                   input_spec("m", "number", "coupling terms", "matrix", false)}),
        procedure("generic", "Lone value", {input_spec("g", "number", "the value")}),
        procedure("gain", "Lone gain", {input_spec("g", "number", "the gain")}),
        procedure("lone_load", "Lone load", {input_spec("R", "resistance", "the value")}),
        procedure("mode", "Connection mode", {choice_input("mode", "how the parts connect", {"series", "parallel"}),
                                              choice_input("config", "amplifier", {"inverting", "non-inverting"})}),
        procedure("design", "Filter design",
                  {input_spec("fc", "frequency", "cutoff frequency"), input_spec("Q", "number", "quality factor"),
                   input_spec("C", "capacitance", "chosen capacitor")}),
        procedure("trim", "Trimmed divider",
                  {input_spec("R", "resistance", "divider resistance"),
                   input_spec("Rt", "resistance", "trimmer resistance", "", false)}),
        procedure("stray", "Load and value",
                  {input_spec("R", "resistance", "load resistance", "", false), input_spec("g", "number", "the value")}),
        procedure("stray_list", "Samples and value",
                  {input_spec("v", "number", "sample voltages", "vector", false), input_spec("g", "number", "the value")}),
        procedure("levels", "Gain and ripple",
                  {input_spec("A", "number", "open-loop gain (a ratio, not dB)"),
                   input_spec("ripple", "number", "passband ripple in dB")}),
        procedure("measures", "Peak and rms voltages",
                  {input_spec("Vp", "voltage", "peak input amplitude"),
                   input_spec("Vn", "voltage", "rms noise voltage")}),
        procedure("code", "Converter code",
                  {input_spec("code", "number", "input code (decimal)", "integer"),
                   input_spec("n", "number", "resolution in bits", "integer")}),
        procedure("thermal", "Sink temperature",
                  {input_spec("theta", "thermal_resistance", "sink-to-ambient thermal resistance"),
                   input_spec("Ta", "temperature", "ambient temperature")}),
        procedure("lists", "Two lists and a value",
                  {input_spec("R", "number", "series resistances in ohms", "vector"),
                   input_spec("C", "number", "node capacitances in picofarads", "vector"),
                   input_spec("g", "number", "the value", "", false)}),
    };
    m.kinds.emplace("thermal_resistance", test::quantity_kind("thermal_resistance", "K/W"));
    return m;
  }();
  return model;
}

// The reading as one line: inputs (symbol=value as JSON), needs, unread count and doubts.
std::string read(const char* key, std::string_view question) {
  const Model& model = reader_model();
  const Reading r = read_against_procedure(model, *reader_index(model),
                                           *find_capability_record(model.procedures, key), tokenize_question(question));
  std::string out;
  for (const auto& [symbol, value] : r.inputs) out += symbol + "=" + write_json(input_value_to_json(value)) + " ";
  out += "needs";
  for (const std::string& n : r.needs) out += " " + n;
  out += " unread " + std::to_string(r.unread);
  // The second half's doubts about the asked quantity and the capability are left out.
  for (const std::string& d : r.doubts)
    if (!d.starts_with("the asked") && !d.starts_with("the result") && !d.starts_with("the question does not") &&
        !d.starts_with("the question asks"))
      out += "; " + d;
  return out;
}

TEST(ProcedureReader, ValuesAfterASymbol) {
  struct Case {
    const char* key;
    const char* question;
    const char* reading;
  };
  const Case cases[] = {
      {"values", "R = 10 kohm, x = 1, y = 2", R"(R="10 kohm" x=1.0 y=2.0 needs unread 0)"},
      // Without its unit the value is refused after "=" and read again as a stated number, which
      // no word places.
      {"values", "R = 10, x = 1, y = 2", "x=1.0 y=2.0 needs R unread 1; R needs a unit of its kind"},
      {"values", "x = 1 V, y = 2", R"(y=2.0 needs R x unread 1; x is a pure number, but a unit is written after it)"},
      {"values", "x = 1, y = 2, x = 4", "x=4.0 y=2.0 needs R unread 0; x is given twice"},
      // k is another capability's input: its value is unread, the name and "=" are left alone.
      {"values", "k = 4", "needs R x y unread 1"},
      {"percent", "p = 5 %", "p=0.05 needs unread 0"},
      {"stages", "n = 3", "n=3.0 needs unread 0"},
      // The C of "C=1nF" is the next input's name, not coulombs after 0.707.
      {"design", "fc=10kHz Q=0.707 C=1nF", R"(fc="10 kHz" Q=0.707 C="1 nF" needs unread 0)"},
      {"stages", "", "needs n unread 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.key, c.question), c.reading) << c.question;
}

TEST(ProcedureReader, NumbersPlacedByTheirWords) {
  struct Case {
    const char* key;
    const char* question;
    const char* reading;
  };
  const Case cases[] = {
      {"values", "a load resistance of 2 kohm, a first value of 3 and a second value of 4",
       R"(R="2 kohm" x=3.0 y=4.0 needs unread 0)"},
      // A power of ten written as such is the number it writes.
      {"values", "a first value of 10^3", "x=1000.0 needs R y unread 0"},
      {"values", "a first value of 10^-3", "x=0.001 needs R y unread 0"},
      {"stages", "3 stages", "n=3 needs unread 0"},
      {"stages", "3.5 stages", "needs n unread 1"},
      {"percent", "a share of 5 %", "p=5.0 needs unread 0"},
      {"fraction", "a share of 5 %", "q=0.05 needs unread 0"},
      // A number that no words tie to an input fills none, not even the one input left whose
      // meaning says nothing particular.
      {"generic", "what for 7", "needs g unread 1"},
      {"gain", "what for 7", "needs g unread 1"},
      // One with a unit whose kind only one input has, and no output, is that input's.
      {"lone_load", "what for 7 kohm", R"(R="7 kohm" needs unread 0)"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.key, c.question), c.reading) << c.question;
}

// A number is a value only as written whole: a piece of one is never placed, and the doubt names
// what was written.
TEST(ProcedureReader, PiecesOfNumbersAreNeverPlaced) {
  struct Case {
    const char* key;
    const char* question;
    const char* reading;
  };
  const Case cases[] = {
      {"values", "a first value of 1.5k", "needs R x y unread 1; '1.5k' is not read as a number"},
      {"values", "x = 200k, y = 2", "y=2.0 needs R x unread 1; '200k' is not read as a number"},
      {"values", "R = 10k, x = 1, y = 2", "x=1.0 y=2.0 needs R unread 1; '10k' is not read as a number"},
      {"values", "x = 1/0.01, y = 2", "y=2.0 needs R x unread 1; '1/0.01' is not read as a number"},
      {"values", "a first value of 1/0.01", "needs R x y unread 1; '1/0.01' is not read as a number"},
      {"values", "a first value of 2^7", "needs R x y unread 1; '2^7' is not read as a number"},
      {"values", "a first value of 2^(-7)", "needs R x y unread 1; '2^(-7)' is not read as a number"},
      {"values", "x = 2**7, y = 2", "y=2.0 needs R x unread 1; '2**7' is not read as a number"},
      {"values", "a first value of 2 E2", "needs R x y unread 1; '2 E2' is not read as a number"},
      {"values", "x = 1,5e2, y = 2", "y=2.0 needs R x unread 1; '1,5e2' is not read as a number"},
      {"values", "a first value of 1,5", "needs R x y unread 1; '1,5' is not read as a number"},
      {"values", "a first value of 3-5", "needs R x y unread 1; '3-5' is not read as a number"},
      {"values", "a first value of 2 x 3", "needs R x y unread 1; '2 x 3' is not read as a number"},
      {"values", "a load resistance of 2R", "needs R x y unread 1; '2R' is not read as a number"},
      {"values", "a first value of 1.5 k", "needs R x y unread 1; '1.5 k' is not read as a number"},
      {"values", "a first value of 2 million", "needs R x y unread 1; '2 million' is not read as a number"},
      {"values", "x = 5 \u00b1 0.1, y = 2", "y=2.0 needs R x unread 1; '5 \u00b1 0.1' is not read as a number"},
      {"values", "a first value of 3 1/2", "needs R x y unread 1; '3 1/2' is not read as a number"},
      {"values", "a first value of 1\u00bd", "needs R x y unread 1; '1\u00bd' is not read as a number"},
      {"values", "a first value of 1.2.3", "needs R x y unread 1; '1.2.3' is not read as a number"},
      {"values", "a first value of 200'000", "needs R x y unread 1; '200'000' is not read as a number"},
      // A sign written apart is read only right after "=" or ":"; elsewhere it leaves the number
      // unread, never read without it.
      {"values", "x = - 0.5, y: minus 2", "x=-0.5 y=-2.0 needs R unread 0"},
      {"values", "a first value of - 0.5", "needs R x y unread 1; '- 0.5' is not read as a number"},
      {"values", "a first value of minus 0.5", "needs R x y unread 1; 'minus 0.5' is not read as a number"},
      {"values", "x = -(0.5), y = 2", "y=2.0 needs R x unread 1; '-(0.5)' is not read as a number"},
      {"fraction", "a share of 5 percent", "q=0.05 needs unread 0"},
      // Whole numbers as written: ordinals, grouped digits, powers of ten.
      {"stages", "2 000 stages", "n=2000 needs unread 0"},
      {"stages", "a 3rd-order of 2 000 stages",
       "needs n unread 2; 'rd-order' before n = 2000 was not read, so n is left for you to fill in"},
      {"values", "a first value of 200 000 and a second value of 2.5 x 10^-3",
       "x=200000.0 y=0.0025 needs R unread 0"},
      {"values", "a first value of 200,000", "x=200000.0 needs R y unread 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.key, c.question), c.reading) << c.question;
}

// A number written for an input that cannot take it is unread, never placed on another input.
TEST(ProcedureReader, AValueAfterASymbolStaysWithItsSymbol) {
  EXPECT_EQ(read("stray", "R = 5 ohms"), "needs g unread 1; R needs a unit of its kind");
  EXPECT_EQ(read("stray", "R = 5 kohm"), R"(R="5 kohm" needs g unread 0)");
  EXPECT_EQ(read("stray", "what for 5"), "needs g unread 1");
  // After a list input's symbol a number may open the list; alone it is that input's, unread.
  EXPECT_EQ(read("stray_list", "v = 1, 2 and 3"), "v=[1.0,2.0,3.0] needs g unread 0");
  EXPECT_EQ(read("stray_list", "v = 4"), "needs g unread 1");
}

// What is written with a value belongs to it: decibels only for an input in decibels, a measure
// only for an input of that measure, a base named in words for the digits after it.
TEST(ProcedureReader, DecibelsMeasuresAndBasesBelongToTheirValue) {
  struct Case {
    const char* key;
    const char* question;
    const char* reading;
  };
  const Case cases[] = {
      {"levels", "A = 100 dB, ripple = 1 dB", "ripple=1.0 needs A unread 1; '100 dB' is in decibels, not a plain ratio"},
      {"levels", "A = 100000, ripple = 1", "A=100000.0 ripple=1.0 needs unread 0"},
      {"levels", "an open-loop gain of 100 dB and a passband ripple of 0.5 dB",
       "ripple=0.5 needs A unread 1; '100 dB' is in decibels, not a plain ratio"},
      {"levels", "an open-loop gain of 100 dBm", "needs A ripple unread 1; '100 dBm' is in decibels, not a plain ratio"},
      {"measures", "Vp = 20 V peak-to-peak, Vn = 1 mV rms",
       R"(Vn="1 mV" needs Vp unread 1; the qualifier 'peak-to-peak' of 20 V is not read)"},
      {"measures", "Vp = 20 V p-p", "needs Vp Vn unread 1; the qualifier 'p-p' of 20 V is not read"},
      {"measures", "Vp = 20 Vpp", "needs Vp Vn unread 1; the qualifier 'pp' of 20 Vpp is not read"},
      {"measures", "Vp = 7.07 V rms", "needs Vp Vn unread 1; the qualifier 'rms' of 7.07 V is not read"},
      {"measures", "a peak input of 20 V p-p", "needs Vp Vn unread 1; the qualifier 'p-p' of 20 V is not read"},
      {"measures", "a peak-to-peak amplitude of 20 V", "needs Vp Vn unread 1; the qualifier 'peak-to-peak' of 20 V is not read"},
      {"measures", "a 10 V peak input and 2 mV rms noise", R"(Vp="10 V" Vn="2 mV" needs unread 0)"},
      {"measures", "Vp = 20 V (peak to peak)", "needs Vp Vn unread 1; the qualifier 'peak to peak' of 20 V is not read"},
      {"measures", "a peak to peak input amplitude of 20 V",
       "needs Vp Vn unread 1; the qualifier 'peak to peak' of 20 V is not read"},
      {"measures", "a p-p input amplitude of 20 V", "needs Vp Vn unread 1; the qualifier 'p-p' of 20 V is not read"},
      // A measured value goes where its measure fits, if anywhere.
      // The rms of the input is no rms noise voltage.
      {"measures", "an rms input amplitude of 7.07 V",
       "needs Vp Vn unread 1; 'amplitude' before Vn = 7.07 V was not read, so Vn is left for you to fill in"},
      {"code", "binary code 1010 and 12 bits", "code=10 n=12 needs unread 0"},
      {"code", "code 1010 in binary, 12 bits", "code=10 n=12 needs unread 0"},
      {"code", "code 1010 base 2, 12 bits", "code=10 n=12 needs unread 0"},
      {"code", "hex code 20, 8 bits", "code=32 n=8 needs unread 0"},
      {"code", "code 1012 in binary, 12 bits", "n=12 needs code unread 1; '1012' is not a binary number"},
      {"code", "code = 0xC8, n = 8", "code=200.0 n=8.0 needs unread 0"},
      {"code", "code = 1010b, n = 0b1000", "code=10.0 n=8.0 needs unread 0"},
      {"code", "code 1010, 12 bits", "code=1010 n=12 needs unread 0"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.key, c.question), c.reading) << c.question;
}

// A value is placed only where its reading is the only plausible one: what is written with it
// (a unit read whole, a ratio unit, a measure in any spelling, a base) is read, or the value is
// left unplaced with a doubt that names it; a number that names nothing is no value at all.
TEST(ProcedureReader, AValueIsReadWithAllThatIsWrittenWithIt) {
  struct Case {
    const char* key;
    const char* question;
    const char* reading;
  };
  const Case cases[] = {
      // A pure ratio unit is applied by its scale; a percentage or ratio is no value in decibels.
      {"levels", "A = 10 mV/V, ripple = 1 dB", "A=0.01 ripple=1.0 needs unread 0"},
      {"levels", "A = 100 V/mV, ripple = 1", "A=100000.0 ripple=1.0 needs unread 0"},
      {"levels", "A = 10000 ppm, ripple = 1", "A=0.01 ripple=1.0 needs unread 0"},
      {"levels", "A = 10 \u2030, ripple = 1", "A=0.01 ripple=1.0 needs unread 0"},
      {"levels", "an open-loop gain of 10 mV/V and a passband ripple of 0.5 dB", "A=0.01 ripple=0.5 needs unread 0"},
      {"levels", "A = 2, ripple = 12 %", "A=2.0 needs ripple unread 1; '12 %' is a percentage, but ripple is in decibels"},
      {"levels", "A = 2 and a passband ripple of 12 %",
       "A=2.0 needs ripple unread 1; '12 %' is a percentage, but ripple is in decibels"},
      {"levels", "A = 2, ripple = 1.5E0dB", "A=2.0 ripple=1.5 needs unread 0"},
      // A unit is read whole.
      {"thermal", "theta = 3 \u00b0C/W, Ta = 300 K", R"(theta="3 K/W" Ta="300 K" needs unread 0)"},
      {"thermal", "theta = 3 \u00b0C per W, Ta = 300 K", R"(theta="3 K/W" Ta="300 K" needs unread 0)"},
      {"thermal", "a sink-to-ambient thermal resistance of 3 \u00b0C/W and 25 \u00b0C ambient",
       "theta=\"3 K/W\" Ta=\"25 \u00b0C\" needs unread 0"},
      {"thermal", "theta = 3 \u00b0C/Wx, Ta = 300 K",
       "Ta=\"300 K\" needs theta unread 1; the unit '\u00b0C/Wx' of 3 is not read"},
      {"thermal", "a thermal resistance of 3 \u00b0C/Wx and 25 \u00b0C ambient",
       "Ta=\"25 \u00b0C\" needs theta unread 1; the unit '\u00b0C/Wx' of 3 is not read"},
      // A measure is read by its family, whatever its spelling; a word the reader does not know
      // after a value and its unit may qualify it.
      {"measures", "Vp = 7 V r.m.s., Vn = 1 mV", R"(Vn="1 mV" needs Vp unread 1; the qualifier 'r.m.s.' of 7 V is not read)"},
      {"measures", "Vp = 20 V pk to pk, Vn = 1 mV",
       R"(Vn="1 mV" needs Vp unread 1; the qualifier 'pk to pk' of 20 V is not read)"},
      {"measures", "Vp = 10 V(pk), Vn = 1 mV RMS", R"(Vp="10 V" Vn="1 mV" needs unread 0)"},
      {"measures", "Vp = 10 V 0-pk, Vn = 1 mV eff", R"(Vp="10 V" Vn="1 mV" needs unread 0)"},
      {"measures", "Vp = 10 V-pk, Vn = 1 mV (root mean square)", R"(Vp="10 V" Vn="1 mV" needs unread 0)"},
      {"measures", "Vp = 10 V blorf, Vn = 1 mV", R"(Vn="1 mV" needs Vp unread 1; 'blorf' after Vp = 10 V was not read, so Vp is left for you to fill in)"},
      {"measures", "an r.m.s. noise of 1 mV and a peak input amplitude of 10 V", R"(Vp="10 V" Vn="1 mV" needs unread 0)"},
      {"measures", "Vp = 10 V AC, Vn = 1 mV", R"(Vn="1 mV" needs Vp unread 1; the qualifier 'AC' of 10 V is not read)"},
      // A base is read where it is written, and only for the code.
      {"code", "code = 1010 base 2, n = 12", "code=10.0 n=12.0 needs unread 0"},
      {"code", "code = 1010 (base two), n = 12", "code=10.0 n=12.0 needs unread 0"},
      {"code", "code = 12 radix 8, n = 12", "code=10.0 n=12.0 needs unread 0"},
      {"code", "code = 1010 base 3, n = 12", "n=12.0 needs code unread 1; '1010' in base 3 is not read"},
      {"code", "n = 1010 base 2, code = 3", "code=3.0 needs n unread 1; '1010' in binary is read only as a code"},
      {"code", "a binary converter of 12 bits and code 3",
       "code=3 needs n unread 1; 'binary' before n = 12 was not read, so n is left for you to fill in"},
      {"code", "code = 8'hC8, n = 8", "code=200.0 n=8.0 needs unread 0"},
      // Lists stay with their symbol, read whole or not at all.
      {"lists", "C = 0.1,0.1,0.2, R = 100,200,300", "R=[100.0,200.0,300.0] C=[0.1,0.1,0.2] needs unread 0"},
      {"lists", "R = 100; 50; 50, C = 0.1, 0.1, 0.2 pF", "R=[100.0,50.0,50.0] C=[0.1,0.1,0.2] needs unread 0"},
      {"lists", "R = 100,200,300 kohm, C = 0.1, 0.1, 0.2",
       "C=[0.1,0.1,0.2] needs R unread 1; the unit 'kohm' of the list is not the unit of R"},
      {"lists", "R = 100 200 300, C = 0.1, 0.1, 0.2",
       "C=[0.1,0.1,0.2] needs R unread 1; '100 200 300' may be one number or a list"},
      {"lists", "node capacitances 0.1, 0.1 and 0.2", "C=[0.1,0.1,0.2] needs R unread 0"},
      // A value written for a symbol, or right after it, is that input's.
      {"values", "5 kohm for R, 1 for x and 2 for y", R"(R="5 kohm" x=1.0 y=2.0 needs unread 0)"},
      {"values", "R 5 kohm, x 1, y 2", R"(R="5 kohm" x=1.0 y=2.0 needs unread 0)"},
      {"values", "1 for y and 2 for x, R = 1 ohm", R"(R="1 ohm" x=2.0 y=1.0 needs unread 0)"},
      // A count beside a value may be read two ways; a number that names nothing is no value.
      {"values", "a load resistance with 3 100 ohm loads", "needs R x y unread 1; '3 100' may be one number or two"},
      {"values", "a first value of 3 100", "x=3100.0 needs R y unread 0"},
      {"values", "a first value of 3 000 and more", "x=3000.0 needs R y unread 0"},
      {"values", "x = 1, y = 2, R = 1 ohm (page 12)", R"(R="1 ohm" x=1.0 y=2.0 needs unread 0)"},
      {"values", "1) x = 1 2) y = 2 3) R = 1 ohm", R"(R="1 ohm" x=1.0 y=2.0 needs unread 0)"},
      {"values", "x = 1, y = 2 and R = 1 ohm, asked in 2023 (see Fig. 3, Eq. (4))",
       R"(R="1 ohm" x=1.0 y=2.0 needs unread 0)"},
      {"values", "x = 1, y = 2 and R = 1 ohm (Jan 2024, pg. 44, Eq.5, #3)", R"(R="1 ohm" x=1.0 y=2.0 needs unread 0)"},
      {"values", "x = 1, y = 2 and a 5-V supply", "x=1.0 y=2.0 needs R unread 1; '5-V' is not read as a number"},
      {"values", "x = 1, y = 2 and a 12 volt supply", "x=1.0 y=2.0 needs R unread 1; the unit 'volt' of 12 is not read"},
      {"stages", "n = - 3 stages", "n=-3.0 needs unread 0"},
      {"stages", "stages: - 3", "needs n unread 1; '- 3' is not read as a number"},
      // However a name and its value are joined, the value is the name's.
      {"values", "x := 1, y := 2, R := 1 ohm", R"(R="1 ohm" x=1.0 y=2.0 needs unread 0)"},
      {"values", "x = y = 2, R = 1 ohm", R"(R="1 ohm" x=2.0 y=2.0 needs unread 0)"},
      {"values", "x being 1, y being 2 and R being 1 ohm", R"(R="1 ohm" x=1.0 y=2.0 needs unread 0)"},
      {"thermal", "theta = 3 K/W, T_a = 300 K", R"(theta="3 K/W" Ta="300 K" needs unread 0)"},
      {"stages", "n (16)", "n=16 needs unread 0"},
      {"values", "x = 1, y = 2, R = 1 ohm \u2014 find it", R"(R="1 ohm" x=1.0 y=2.0 needs unread 0)"},
      {"values", "x = 1, y = 2, R = 1 ohm, 1 - G/G0",
       R"(R="1 ohm" x=1.0 y=2.0 needs unread 1; '1 - G' is not read as a number)"},
      {"values", "R = 5 kOhm, x = 1, y = 2", "x=1.0 y=2.0 needs R unread 1; the unit 'kOhm' of 5 is not read"},
      {"lists", "R = 100, 200, 300, C = 0.1, 0.2, 0.3 n F",
       "R=[100.0,200.0,300.0] needs C unread 3; '0.3 n' is not read as a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.key, c.question), c.reading) << c.question;
}

TEST(StatedNumbers, AUnitAfterANumberIsReadInEachWayItIsWritten) {
  const std::pair<const char*, bool> cases[] = {
      {"10 kΩ", true},  {"3 °C/W", true}, {"85 %", true},        {"85 percent", true}, {"74 dB", true},
      {"12 volts", true}, {"3 resistors", false}, {"12", false}, {"4 marks", false},   {"2 for n", false},
  };
  for (const auto& [text, unit] : cases) EXPECT_EQ(unit_written_after(tokenize_question(text), 0), unit) << text;
}

TEST(LeadingLabel, ALabelOpeningTheQuestionIsNoValue) {
  const WordSet names = {"q", "r"};
  const std::pair<const char*, size_t> cases[] = {
      {"Exercise 12: LED resistor", 3}, {"Homework 7 - a load", 3}, {"Lab 6: R = 1", 3},
      {"Step 2: R = 1", 3},             {"Rev 2: R = 1", 3},        {"Part (b) 2: R = 1", 6},
      {"Ex. 4.2b) R = 1", 5},           {"Problem #3, Part 2: R = 1", 7},
      {"1. R = 1", 2},                  {"(2) R = 1", 3},           {"3) Lab 6: R = 1", 5},
      {"Problem No. 3: R = 1", 5},
      // Without a mark a label word that numbers questions still opens one; so do "#4" and "[3]".
      {"Problem 3 LED resistor", 2},    {"Ex. 7.3 What is R", 3},   {"Task 12 R = 1", 2},
      {"#4 LED resistor", 2},           {"[3] Given R = 1", 1},     {"Q 3: R = 1", 3},
      // Not a label: no number, no mark after it where the word may count what follows, a
      // value, a label word that names an input with a value after it, or nothing after it.
      {"Problem: R = 1", 0},            {"Step 2 stages", 0},       {"Q = 0.7", 0},
      {"Exercise 12:", 0},              {"R = 12: LED", 0},         {"1.5 V", 0},
      {"2.", 0},                        {"Q 0.707, R = 1", 0},      {"Problem 3 V supply", 0},
      {"Case 2 LEDs", 0},
  };
  for (const auto& [text, end] : cases) EXPECT_EQ(leading_label_end(tokenize_question(text), names), end) << text;
}

TEST(ProcedureReader, ListsOfNumbers) {
  struct Case {
    const char* key;
    const char* question;
    const char* reading;
  };
  const Case cases[] = {
      {"vector", "samples 1, 2 and 3", "v=[1.0,2.0,3.0] needs unread 0"},
      {"vector", "samples 1 and 2", "needs v unread 2"},
      {"vector", "samples 1, 2", "needs v unread 2"},
      {"vector", "samples 1, 2 and 3, 4", "needs v unread 4"},
      {"values", "x = 1, y = 2, R = 1 ohm and [1, 2]", R"(R="1 ohm" x=1.0 y=2.0 needs unread 1)"},
      // A list that no words tie to a list input fills none, whatever its order or depth.
      {"vector_matrix", "[[1, 2], [3, 4]] and [1, 2, 3]",
       "needs v unread 2; no word next to [1, 2, 3] names v, so v is left for you to fill in"},
      {"vector_matrix", "[1, 2, 3] also [[1, 2], [3, 4]]",
       "needs v unread 2; no word next to [1, 2, 3] names v, so v is left for you to fill in; no word next to "
       "[[1, 2], [3, 4]] names m, so m is left for you to fill in"},
      {"vector", "[[1, 2], [3, 4]] also [1, 2, 3]",
       "needs v unread 2; no word next to [1, 2, 3] names v, so v is left for you to fill in"},
      {"vector", "samples [1, 2, 3]", "v=[1,2,3] needs unread 0"},
      {"vector", "[1, x]", "needs v unread 0; a list that is not a list of numbers"},
      {"vector", "(1, 2) and (3, 4)",
       "needs v unread 2; points written as pairs are read only by a documented form; points written as pairs "
       "are read only by a documented form; no word next to (1, 2) names v, so v is left for you to fill in"},
  };
  for (const Case& c : cases) EXPECT_EQ(read(c.key, c.question), c.reading) << c.question;
}

TEST(ProcedureReader, ChoicesAndMentionedOptionalInputs) {
  EXPECT_EQ(read("mode", "parts in parallel, an inverting amplifier"),
            R"(mode="parallel" config="inverting" needs unread 0)");
  EXPECT_EQ(read("mode", "parts in series or in parallel, a non-inverting amplifier"),
            R"(config="non-inverting" needs mode unread 0; several values of mode are written)");
  // A choice written without its hyphen or in other case is that choice as declared.
  EXPECT_EQ(read("mode", "mode = Parallel, config = noninverting"),
            R"(mode="parallel" config="non-inverting" needs unread 0)");
  EXPECT_EQ(read("mode", "parts in series, a noninverting amplifier"),
            R"(mode="series" config="non-inverting" needs unread 0)");
  EXPECT_EQ(read("trim", "R = 1 kohm with a trimmer"),
            "needs R unread 1; 'trimmer' after R = 1 kohm was not read, so R is left for you to fill in; the question "
            "mentions 'trimmer' of the optional input Rt, which is not read");
  EXPECT_EQ(read("trim", "R = 1 kohm"), R"(R="1 kohm" needs unread 0)");
}

// The reading chosen among several: a complete one is computed, a closer rival makes the reply
// AMBIGUOUS, and a much better incomplete reading is offered beside the first complete one.
TEST(FreeTextRoute, ChoiceAmongReadings) {
  Model m = test::fixture_model();
  m.model = "choice among readings";
  m.procedures = {
      procedure("elx_gain", "Amplifier gain in decibels", {input_spec("A", "number", "voltage gain ratio")},
                {output_spec("G", "number", "gain in decibels")}),
      procedure("elx_gauge", "Lab problem gauge gain reading in decibels gauge",
                {input_spec("A", "number", "gauge gain ratio"), input_spec("B", "number", "gauge offset")},
                {output_spec("G", "number", "gain in decibels")}),
  };
  m.relations.clear();
  auto summary = [&](std::string_view q) {
    const JsonValue reply = ask(m, q);
    const JsonValue* alternatives = reply.find("alternatives");
    return reply.find("outcome")->as_string() + " " + write_json(*reply.find("capability")) + " " +
           (alternatives ? write_json(*alternatives) : "") + " " + reply.find("message")->as_string();
  };
  // The gauge needs B; the gain is complete and the best reading: it is computed.
  EXPECT_EQ(summary("What is the gain in decibels for A = 5?"), R"(SOLVED "elx_gain"  Amplifier gain in decibels.)");
  // Words the gain reads as well ("lab problem") raise the gauge far above the complete gain
  // reading.
  EXPECT_EQ(summary("What is the gain in decibels for A = 5? It is a lab problem."),
            R"(AMBIGUOUS "elx_gauge" [{"capability":"elx_gain","name":"Amplifier gain in decibels"}] )"
            "This could be Lab problem gauge gain reading in decibels gauge or Amplifier gain in decibels: choose one.");
  EXPECT_EQ(write_json(*ask(m, "What is the gain in decibels for A = 5? It is a lab problem.").find("needs")), R"(["B"])");
  // Words the gain cannot read leave it incomplete: the gauge's reading is the reply.
  EXPECT_EQ(summary("Gauge reading. What is the gain in decibels for A = 5?"),
            R"(NEEDS_INPUT "elx_gauge" [{"capability":"elx_gain","name":"Amplifier gain in decibels"}] )"
            "This looks like Lab problem gauge gain reading in decibels gauge, but the question could not be read "
            "completely (it needs: B). Check the inputs and solve it from the form.");
}

// A complete reading of a formula leaves only the formula readings; the trace shows what stays.
TEST(FreeTextRoute, ACompleteRelationReadingSetsProceduresAside) {
  Model m = test::fixture_model();
  m.model = "relation preference";
  m.relations.front().symbols.pop_back();  // V = I R without its ratio
  m.labels = {{"voltage", Label{"voltage", "plain"}}};
  m.procedures = {procedure("elx_drop", "Voltage drop estimate", {input_spec("Vd", "voltage", "voltage drop")},
                            {output_spec("V", "voltage", "voltage")})};
  testing::internal::CaptureStderr();
  setenv("VELTRA_ASK_DEBUG", "1", 1);
  const JsonValue reply = ask(m, "What is the voltage for a current of 2 mA through 5 kohm?");
  unsetenv("VELTRA_ASK_DEBUG");
  const std::string trace = testing::internal::GetCapturedStderr();
  EXPECT_EQ(write_json(*reply.find("inputs")), R"({"I":"2 mA","R":"5 kohm"})");
  EXPECT_EQ(reply.find("kind")->as_string(), "formula");
  EXPECT_EQ(reply.find("alternatives"), nullptr);
  EXPECT_TRUE(trace.starts_with("ohms_law ")) << trace;
  EXPECT_EQ(std::count(trace.begin(), trace.end(), '\n'), 1) << trace;
  // Without the relation's reading the procedure is read and offered.
  EXPECT_EQ(ask(m, "What is the voltage drop for a current of 2 mA?").find("capability")->as_string(), "elx_drop");
}

}  // namespace
}  // namespace veltra
