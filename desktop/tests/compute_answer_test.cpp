// A page's request answered: the compute request written, the engine called, the answer object
// read back into value rows, and the thread's last solved result.
#include <gtest/gtest.h>

#include <thread>

#include "compute/compute_answer.h"
#include "data/data.h"

namespace veltra {

// Found by the test framework beside the type it prints.
void PrintTo(const ValueRow& r, std::ostream* os) {
  *os << r.symbol << " | " << r.label << " | " << r.shown << " | " << r.exact << " | " << r.unit;
}

namespace {

// Runs the default astable request of the first model in the table through the real engine, so the
// numbers follow the heading's formulas: t_H = ln2 × (1000 + 10000) × 1e-05 ≈ 0.0762462 s, t_L =
// ln2 × 10000 × 1e-05 ≈ 0.0693147 s, and duty = 11000 / 21000 ≈ 0.52381. It then checks the
// calling thread's last-solved slot, and checks that a blank input empties that slot.
TEST(ComputeAnswer, TheAstableWorkedExampleEndToEnd) {
  std::optional<Request> request = default_request("elx_555_astable");
  ASSERT_TRUE(request);
  const ComputedAnswer computed = compute_answer(models_table()[0], *request);
  // Each input is sent as one string, made of the value, a space and the row's unit. The target is
  // JSON null when the request names none.
  EXPECT_EQ(computed.request_text,
            R"({"key":"elx_555_astable","inputs":{"RA":"1000 ohm","RB":"10000 ohm","C":"1e-05 F"},"target":null})");
  const Answer& a = computed.answer;
  EXPECT_EQ(a.outcome, "SOLVED");
  EXPECT_EQ(a.message, "");
  EXPECT_TRUE(a.solved);
  // Each row holds the symbol, the label, the shown text, the exact text and the unit. The shown
  // text keeps six significant digits with trailing zeros dropped, so 0.523810 becomes 0.52381.
  // The exact text keeps the engine's full digits. The duty row has an empty unit because its
  // output has none.
  EXPECT_EQ(a.rows, (std::vector<ValueRow>{{"t_high", "output high time", "0.0762462", "0.0762461898616", "s"},
                                           {"t_low", "output low time", "0.0693147", "0.069314718056", "s"},
                                           {"T", "period", "0.145561", "0.145560907918", "s"},
                                           {"f", "frequency", "6.86998", "6.86997638519", "Hz"},
                                           {"duty", "duty cycle (fraction high)", "0.52381", "0.52380952381", ""}}));
  // The heading is the capability name, then ": ", then the equation text.
  EXPECT_EQ(a.heading,
            "555 timer astable: frequency and duty cycle: t_H = ln2 (RA + RB) C; t_L = ln2 RB C; f = 1/(t_H + t_L)");
  EXPECT_EQ(a.assumptions, (std::vector<std::string>{"thresholds Vcc/3 and 2Vcc/3"}));
  EXPECT_FALSE(a.explanation);  // the shipped display model has no explanations
  // Elapsed time varies from run to run, so only its sign is checked.
  EXPECT_GE(a.elapsed_ms, 0.0);

  // The slot is filled by the compute_answer call above, because its outcome was SOLVED.
  const std::optional<LastSolved>& slot = last_solved();
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->result.outcome, "SOLVED");
  EXPECT_EQ(slot->result.values.size(), 5u);
  // The request key has a different form from the request text. It is a JSON array of key, inputs
  // and target.
  EXPECT_EQ(slot->request_key, R"(["elx_555_astable",{"RA":"1000 ohm","RB":"10000 ohm","C":"1e-05 F"},null])");
  EXPECT_GT(slot->work, 0u);

  // The slot belongs to the thread: another thread starts with it empty.
  bool other_thread_empty = false;
  // The lambda writes through a reference. join() finishes the other thread before the flag is
  // read, so the write is seen.
  std::thread([&] { other_thread_empty = !last_solved().has_value(); }).join();
  EXPECT_TRUE(other_thread_empty);

  // Any other outcome empties it; the answer then has no rows, heading or assumptions.
  request->rows[0].value = "  ";
  const Answer missing = compute_answer(models_table()[0], *request).answer;
  EXPECT_EQ(missing.outcome, "NEEDS_INPUT");
  EXPECT_FALSE(missing.solved);
  EXPECT_FALSE(missing.message.empty());
  EXPECT_TRUE(missing.rows.empty() && missing.heading.empty() && missing.assumptions.empty());
  // The solved result of the first call does not survive an unsolved call on the same thread.
  EXPECT_FALSE(last_solved());
}

// Builds an input row whose type defaults to "number". Fields not set here, such as the label,
// keep their defaults.
InputRow row(std::string name, std::string si_unit, std::string value, std::string unit, std::string type = "number") {
  InputRow r;
  r.name = std::move(name);
  r.si_unit = std::move(si_unit);
  r.value = std::move(value);
  r.unit = std::move(unit);
  r.type = std::move(type);
  return r;
}

// Each case checks two things: the text sent to the engine, and the value/unit object that
// explanations read. The cases show these rules. Blank and empty values are dropped. The value and
// unit are trimmed. A unit is left off when the row's SI unit is "1" or empty, or when the typed
// unit is empty. The target's row is skipped. A repeated name keeps its first position but takes
// the later value. Quotes and newlines go through JSON escaping after the value is trimmed.
TEST(ComputeAnswer, TheComputeRequestSendsTheFilledRowsTrimmed) {
  struct Case {
    std::vector<InputRow> rows;
    std::optional<std::string> target;
    const char* text;
    const char* explanation_inputs;
  } cases[] = {
      {{}, std::nullopt, R"({"key":"k","inputs":{},"target":null})", "{}"},
      {{row("a", "V", " \t ", "V"), row("b", "V", "", "V")}, std::nullopt, R"({"key":"k","inputs":{},"target":null})",
       "{}"},
      {{row("V", "V", " 5 ", " mV ")}, std::nullopt, R"({"key":"k","inputs":{"V":"5 mV"},"target":null})",
       R"({"V":{"value":5,"unit":"mV"}})"},
      // A pure number, or a kind the model lacks, is sent without the unit typed beside it.
      {{row("n", "1", "3", "kg"), row("q", "", "2", "C")}, std::nullopt,
       R"({"key":"k","inputs":{"n":"3","q":"2"},"target":null})",
       R"({"n":{"value":3,"unit":""},"q":{"value":2,"unit":""}})"},
      {{row("V", "V", "5", "")}, std::nullopt, R"({"key":"k","inputs":{"V":"5"},"target":null})",
       R"({"V":{"value":5,"unit":""}})"},
      // The target's row is not sent, even with a value.
      {{row("x", "m", "2", "m"), row("y", "m", "3", "m")}, "x", R"({"key":"k","inputs":{"y":"3 m"},"target":"x"})",
       R"({"y":{"value":3,"unit":"m"}})"},
      // A later row of the same name replaces the member in place.
      {{row("a", "m", "1", "m"), row("b", "m", "2", "m"), row("a", "m", "3", "km")}, std::nullopt,
       R"({"key":"k","inputs":{"a":"3 km","b":"2 m"},"target":null})",
       R"({"a":{"value":3,"unit":"km"},"b":{"value":2,"unit":"m"}})"},
      {{row("s", "1", "\"quoted\"\n", "")}, std::nullopt, R"({"key":"k","inputs":{"s":"\"quoted\""},"target":null})",
       R"({"s":{"value":"\"quoted\"","unit":""}})"},
  };
  // The key is fixed at "k", so only the rows and the target differ between cases.
  for (const Case& c : cases) {
    Request r;
    r.key = "k";
    r.rows = c.rows;
    r.target = c.target;
    const ComputeRequestText written = write_compute_request(r);
    EXPECT_EQ(written.text, c.text);
    // The case's request text is streamed with the failure so the failing case can be told apart.
    EXPECT_EQ(write_json(written.explanation_inputs), c.explanation_inputs) << c.text;
  }
}

// explanation_input_value types the raw text by the row's type. "true" and "false" in any case
// become booleans, but only for the boolean type. Integers lose leading zeros and "+", but keep
// "-0" and every digit of a 30-digit value. A fraction or exponent turns the value into a double
// written with a decimal point, so 1e3 becomes 1000.0. Malformed or out-of-range text, or any
// other type, stays a string.
TEST(ComputeAnswer, ExplanationInputsAreTypedValues) {
  struct Case {
    const char* value;
    const char* type;
    const char* typed;
  } cases[] = {
      {"TRUE", "boolean", "true"},
      {"fAlSe", "boolean", "false"},
      {"TRUE", "number", R"("TRUE")"},
      {"yes", "boolean", R"("yes")"},
      {"007", "number", "7"},
      {"-007", "number", "-7"},
      {"+5", "number", "5"},
      {"000", "number", "0"},
      {"-0", "number", "-0"},
      {"123456789012345678901234567890", "number", "123456789012345678901234567890"},
      {"1e3", "number", "1000.0"},
      {".5", "number", "0.5"},
      {"-2.50", "number", "-2.5"},
      {"+1.5e-3", "number", "0.0015"},
      {"1e999", "number", R"("1e999")"},
      {"e5", "number", R"("e5")"},
      {"-", "number", R"("-")"},
      {"1.5.5", "number", R"("1.5.5")"},
      {"1,5", "number", R"("1,5")"},
      {"10 mV", "number", R"("10 mV")"},
      {"100, 50, 50", "vector", R"("100, 50, 50")"},
  };
  for (const Case& c : cases) {
    // The value is streamed with the failure, so the case that failed is named.
    EXPECT_EQ(write_json(explanation_input_value(c.value, c.type)), c.typed) << c.value;
    // The compute request carries the text unchanged.
    Request r;
    r.key = "k";
    r.rows = {row("x", "V", c.value, "", c.type)};
    // In every case here, the compute request sends the untouched text as a JSON string, whatever
    // the row's type.
    EXPECT_EQ(write_compute_request(r).text, R"({"key":"k","inputs":{"x":)" + write_json(json_string(c.value)) +
                                                 R"(},"target":null})");
  }
  // Digits beyond a double's range are not the number they spell.
  const std::string huge(400, '9');
  // A 30-digit integer stays a number, but 400 nines spell about 1e400, which is beyond the
  // largest double (about 1.8e308). So the value falls back to a string.
  EXPECT_EQ(write_json(explanation_input_value(huge, "number")), "\"" + huge + "\"");
}

// Only SOLVED answers are read here. A label comes from the request row with that symbol first,
// and then from the first cap output with that symbol: R gets "load resistor", and f gets
// "frequency" rather than "second". A unit of "1" is shown as empty. With no usable "values"
// array, one row is built from "value". Its symbol is the answer's "target", else the request's
// target, else "value". A null value gives no row. Odd entries still give rows: a missing or null
// value shows "none", a non-string unit gives "", and a {re, im} object shows as "1 + 2i".
TEST(ComputeAnswer, ValueRowsHeadingAndAssumptionsFromTheAnswerObject) {
  Request request;
  request.key = "k";
  request.rows = {row("R", "ohm", "1", "ohm")};
  request.rows[0].label = "load resistor";
  CapData cap;
  cap.outputs = {{"f", "frequency", "Hz"}, {"R", "not this one", "ohm"}, {"f", "second", "Hz"}};
  const JsonValue no_inputs = json_object();
  struct Case {
    const char* answer;
    std::optional<std::string> target;
    std::vector<ValueRow> rows;
  } cases[] = {
      {R"({"outcome":"SOLVED","message":"","value":12.5,"unit":"m"})", std::nullopt, {{"value", "", "12.5", "12.5", "m"}}},
      {R"({"outcome":"SOLVED","value":12.5,"values":[]})", "x", {{"x", "", "12.5", "12.5", ""}}},
      {R"({"outcome":"SOLVED","value":3,"target":"f","unit":"1"})", "x", {{"f", "frequency", "3", "3", ""}}},
      {R"({"outcome":"SOLVED","value":null,"unit":"m"})", std::nullopt, {}},
      {R"({"outcome":"SOLVED","value":7,"values":[["R",0.1,"ohm"],["f",1234567.0,"Hz"],["n",0.1,"1"]]})",
       std::nullopt,
       {{"R", "load resistor", "0.1", "0.1", "ohm"},
        {"f", "frequency", "1.23457e+06", "1234567.0", "Hz"},
        {"n", "", "0.1", "0.1", ""}}},
      {R"({"outcome":"SOLVED","values":[["a"],5,["b",null,3],["c",true,"V"],["d",[1,2.5],""],["e","high","1"],)"
       R"(["g",{"re":1,"im":2},""],["h",[1,null],""]]})",
       std::nullopt,
       {{"a", "", "none", "null", ""},
        {"", "", "none", "null", ""},
        {"b", "", "none", "null", ""},
        {"c", "", "true", "true", "V"},
        {"d", "", "[1, 2.5]", "[1,2.5]", ""},
        {"e", "", "high", "high", ""},
        {"g", "", "1 + 2i", R"({"re":1,"im":2})", ""},
        {"h", "", "[1,null]", "[1,null]", ""}}},
  };
  for (const Case& c : cases) {
    request.target = c.target;
    // There is no Explain, so no explanation is attempted. The empty inputs object is given only
    // because read_answer needs one.
    const Answer a = read_answer(c.answer, request, &cap, nullptr, no_inputs);
    EXPECT_TRUE(a.solved) << c.answer;
    EXPECT_EQ(a.rows, c.rows) << c.answer;
  }
  // The heading cases below then run with no target set.
  request.target.reset();

  // Heading rule, shown by the cases: name and equation are joined by ": ". If the equation equals
  // the name, only the name is shown. A missing name still leaves ": E". An equation that is not a
  // string is ignored.
  struct Heading {
    const char* answer;
    const char* heading;
  } headings[] = {
      {R"({"outcome":"SOLVED","name":"N","equation":"E"})", "N: E"},
      {R"({"outcome":"SOLVED","name":"N","equation":"N"})", "N"},
      {R"({"outcome":"SOLVED","equation":"E"})", ": E"},
      {R"({"outcome":"SOLVED","name":"N","equation":5})", "N"},
      {R"({"outcome":"SOLVED"})", ""},
  };
  for (const Heading& h : headings) EXPECT_EQ(read_answer(h.answer, request, nullptr, nullptr, no_inputs).heading, h.heading);

  // Only string entries are kept as assumptions; 1 and null are skipped.
  const Answer with_assumptions =
      read_answer(R"({"outcome":"SOLVED","assumptions":["a",1,null,"b"]})", request, nullptr, nullptr, no_inputs);
  EXPECT_EQ(with_assumptions.assumptions, (std::vector<std::string>{"a", "b"}));
}

// Every outcome other than exactly "SOLVED" gives no rows, heading, assumptions or explanation,
// even when the answer carries them. Because the match is case-sensitive, "solved" fails it. A
// string outcome is passed through unchanged, even when empty. A missing or non-string outcome,
// non-JSON text, or a non-object answer becomes INTERNAL_ERROR. A message that is not a string
// becomes "".
TEST(ComputeAnswer, OnlyASolvedAnswerHasRowsAndWhatGoesWithThem) {
  Request request;
  request.key = "k";
  Explain explain;
  explain.standard = "always {out:x}";
  struct Case {
    const char* answer;
    const char* outcome;
    const char* message;
  } cases[] = {
      {R"({"outcome":"INVALID_INPUT","message":"R must be positive.","value":1,"values":[["x",1,""]],"name":"N",)"
       R"("assumptions":["a"]})",
       "INVALID_INPUT", "R must be positive."},
      {R"({"outcome":"","message":5})", "", ""},
      {R"({"outcome":7,"message":"m"})", "INTERNAL_ERROR", "m"},
      {R"({"message":"m"})", "INTERNAL_ERROR", "m"},
      {"not json", "INTERNAL_ERROR", ""},
      {"[]", "INTERNAL_ERROR", ""},
      {R"({"outcome":"solved"})", "solved", ""},
  };
  for (const Case& c : cases) {
    // The explanation here would always succeed if reached, so its absence proves the outcome
    // alone blocks it.
    const Answer a = read_answer(c.answer, request, nullptr, &explain, json_object());
    EXPECT_EQ(a.outcome, c.outcome) << c.answer;
    EXPECT_EQ(a.message, c.message) << c.answer;
    EXPECT_FALSE(a.solved);
    EXPECT_TRUE(a.rows.empty() && a.heading.empty() && a.assumptions.empty() && !a.explanation) << c.answer;
  }
}

// The standard text is tried first, then the short one. {out:f} takes the last f in the values and
// shows it with its unit, so 4.0 wins over 2.5 and shows as "4 Hz". {in:R} reads the explanation
// inputs ("1000 ohm"). {val:n} gives the value alone, and {unit:f} gives the unit alone. A text
// that names something missing fails, and so does an empty standard text. When both texts fail,
// there is no explanation.
TEST(ComputeAnswer, ExplanationsTryTheStandardTextThenTheShortOne) {
  Request request;
  request.key = "k";
  request.rows = {row("R", "ohm", "1000", "ohm")};
  // The inputs are built by write_compute_request, so {in:R} sees {"value":1000,"unit":"ohm"},
  // just as a real request would.
  const JsonValue inputs = write_compute_request(request).explanation_inputs;
  const char* answer = R"({"outcome":"SOLVED","values":[["f",2.5,"Hz"],["n",3,"1"],["f",4.0,"Hz"]]})";
  struct Case {
    std::optional<std::string> standard;
    std::optional<std::string> short_;
    std::optional<std::string> explanation;
  } cases[] = {
      {"f = {out:f} from {in:R}, n = {val:n}", "short", "f = 4 Hz from 1000 ohm, n = 3"},
      {"{out:missing}", "short {unit:f}", "short Hz"},
      {"", "short", "short"},
      {std::nullopt, "{in:f}", std::nullopt},
      {std::nullopt, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    Explain explain;
    explain.standard = c.standard;
    explain.short_ = c.short_;
    EXPECT_EQ(read_answer(answer, request, nullptr, &explain, inputs).explanation, c.explanation)
        << c.standard.value_or("(none)");
  }
  // Without an Explain record there is never an explanation, even for a solved answer.
  EXPECT_FALSE(read_answer(answer, request, nullptr, nullptr, inputs).explanation);
}

}  // namespace
}  // namespace veltra
