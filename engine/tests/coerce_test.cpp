/*
 * Runs the cases of coerce_cases.jsonl through the coercion functions, and adds direct checks of
 * UTF-8 refusal, number-list splitting and integer recognition. The lines are loaded once per
 * suite into a shared vector. Each fixture test picks the lines whose op field names it and
 * decodes them with the helpers here into an InputValue, an InputSpec and an expected
 * CoercedValue. Payload numbers arrive wrapped as {"#": text} and are rebuilt with that text, so
 * the coercion sees numbers exactly as written. A failing case expects either one exact message
 * or, for a shape failure, none at all.
 */
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "coerce/coerce.h"
#include "lib/json.h"
#include "pack/records.h"

namespace veltra {
namespace {

// Each line of coerce_cases.jsonl: {"op", "spec"?, "input": [kind, payload], "expect"}. A JSON
// number inside a payload travels as {"#": text} so that its text stays as written.
std::vector<JsonValue> load_cases() {
  // The directory comes from the VELTRA_TEST_DATA macro; if the file cannot be opened no lines are
  // read, and each for_each_case then fails for want of cases.
  std::ifstream in(std::string(VELTRA_TEST_DATA) + "/coerce_cases.jsonl");
  std::vector<JsonValue> cases;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    JsonResult<JsonValue> parsed = parse_json_text(line);
    // An unparsable line is reported as a test failure and skipped, so the remaining cases still
    // run.
    if (!parsed.ok()) ADD_FAILURE() << parsed.error().description() << " in " << line;
    else cases.push_back(std::move(parsed).value());
  }
  return cases;
}

JsonValue decode_payload(const JsonValue& v) {
  if (const JsonObject* o = v.if_object()) {
    // An object with exactly one member named # is a wrapped number: its string becomes the
    // number's text, so {"#": "1.50"} stays 1.50 rather than being reparsed. Other objects and
    // arrays are rebuilt member by member in order, and scalars pass through.
    if (o->size() == 1 && o->front().key == "#") return json_number(o->front().value.as_string());
    JsonObject members;
    for (const JsonMember& m : *o) members.push_back({m.key, decode_payload(m.value)});
    return json_object(std::move(members));
  }
  if (const JsonArray* a = v.if_array()) {
    JsonArray items;
    for (const JsonValue& item : *a) items.push_back(decode_payload(item));
    return json_array(std::move(items));
  }
  return v;
}

double float_of(std::string_view text) {
  // JSON has no NaN or infinities, so the cases spell them as text; any other text is read as a
  // JSON number.
  if (text == "nan") return std::nan("");
  if (text == "inf") return INFINITY;
  if (text == "-inf") return -INFINITY;
  return *json_number_to_f64(text);
}

// The input is a pair [kind, payload]: t for text, i for an integer, f for a float given as text
// so that nan and inf can be written, and any other letter for a JSON payload.
InputValue decode_input(const JsonValue& input) {
  const std::string& kind = input.items()[0].as_string();
  const JsonValue& payload = input.items()[1];
  if (kind == "t") return InputValue::from_text(payload.as_string());
  if (kind == "i") return InputValue::from_int(*payload.if_i64());
  if (kind == "f") return InputValue::from_float(float_of(payload.as_string()));
  return InputValue::from_json(decode_payload(payload));
}

InputSpec decode_spec(const JsonValue& s) {
  InputSpec spec;
  spec.symbol = s.find("symbol")->as_string();
  spec.type = s.find("type")->as_string();
  if (const JsonValue* c = s.find("choices"))
    for (const JsonValue& choice : c->items()) spec.choices.push_back(choice.as_string());
  // Bounds come as [number, text] pairs.
  if (const JsonValue* b = s.find("min")) spec.min = InputBound{*b->items()[0].if_f64(), b->items()[1].as_string()};
  if (const JsonValue* b = s.find("max")) spec.max = InputBound{*b->items()[0].if_f64(), b->items()[1].as_string()};
  if (const JsonValue* n = s.find("min_length")) spec.min_length = *n->if_i64();
  if (const JsonValue* n = s.find("max_length")) spec.max_length = *n->if_i64();
  return spec;
}

std::vector<double> numbers_of(const JsonValue& list) {
  std::vector<double> out;
  for (const JsonValue& x : list.items()) out.push_back(*x.if_f64());
  return out;
}

// Builds the value a successful case should equal from the spec's type and the case's ok payload;
// types not named here compare as text.
CoercedValue expected_value(const std::string& type, const JsonValue& v) {
  if (type == "integer") return CoercedValue::from_int(*v.if_i64());
  if (type == "boolean") return CoercedValue::from_bool(v.as_bool());
  if (type == "vector") return CoercedValue::from_vector(numbers_of(v));
  if (type == "matrix") {
    CoercedMatrix m;
    for (const JsonValue& row : v.items()) m.push_back(numbers_of(row));
    return CoercedValue::from_matrix(std::move(m));
  }
  if (type == "edges") {
    std::vector<CoercedEdge> edges;
    for (const JsonValue& e : v.items()) {
      CoercedEdge edge{e.items()[0].as_string(), e.items()[1].as_string(), {}};
      if (e.items().size() == 3) edge.weight = *e.items()[2].if_f64();
      edges.push_back(std::move(edge));
    }
    return CoercedValue::from_edges(std::move(edges));
  }
  return CoercedValue::from_text(v.as_string());
}

// std::to_chars writes the shortest text that reads back to the same double, which fits in 32
// bytes.
std::string number_text(double x) {
  char buf[32];
  return std::string(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
}

// Diagnostics only: enough to see which value came back.
std::string describe(const CoercedValue& v) {
  auto list = [](const std::vector<double>& xs) {
    std::string out = "[";
    for (double x : xs) out += number_text(x) + " ";
    return out + "]";
  };
  switch (v.kind()) {
    case CoercedKind::Float: return "Float " + number_text(v.as_float());
    case CoercedKind::Int: return "Int " + std::to_string(v.as_int());
    case CoercedKind::Text: return "Text '" + v.as_text() + "'";
    case CoercedKind::Bool: return v.as_bool() ? "Bool true" : "Bool false";
    case CoercedKind::Vector: return "Vector " + list(v.as_vector());
    case CoercedKind::Matrix: {
      std::string out = "Matrix ";
      for (const std::vector<double>& row : v.as_matrix()) out += list(row);
      return out;
    }
    case CoercedKind::Edges: {
      std::string out = "Edges";
      for (const CoercedEdge& e : v.as_edges())
        out += " (" + e.from + "," + e.to + (e.weight ? "," + number_text(*e.weight) : "") + ")";
      return out;
    }
  }
  return "?";
}

template <class T>
void expect_failure(const CoerceResult<T>& got, const JsonValue& expect, const std::string& line) {
  ASSERT_TRUE(got.is_error()) << line;
  // A plain string under expect marks a shape failure, whose message the caller words, so the
  // error must carry none; otherwise the message must equal expect.err exactly.
  if (expect.is_string()) {  // "shape": the caller words it
    EXPECT_FALSE(got.error().message.has_value()) << line << " got " << got.error().message.value_or("");
  } else {
    EXPECT_EQ(got.error().message.value_or("(no message)"), expect.find("err")->as_string()) << line;
  }
}

class CoerceCases : public ::testing::Test {
 protected:
  // The cases are read once for the whole suite into a heap vector that every test reads and
  // teardown frees.
  static void SetUpTestSuite() { cases_ = new std::vector<JsonValue>(load_cases()); }
  static void TearDownTestSuite() { delete cases_; }
  template <class F>
  void for_each_case(std::string_view op, F check) {
    // Runs check on each case whose op matches, passing the line written back as JSON for failure
    // messages; finding no case is itself a failure, so a misspelled op cannot pass unnoticed.
    size_t seen = 0;
    for (const JsonValue& c : *cases_) {
      if (c.find("op")->as_string() != op) continue;
      ++seen;
      check(c, write_json(c));
    }
    EXPECT_GT(seen, 0u) << "no cases for " << op;
  }
  static std::vector<JsonValue>* cases_;
};
std::vector<JsonValue>* CoerceCases::cases_ = nullptr;

TEST_F(CoerceCases, DeclaredTypesCoerceOrGiveTheExactMessage) {
  for_each_case("coerce_input", [](const JsonValue& c, const std::string& line) {
    const InputSpec spec = decode_spec(*c.find("spec"));
    const CoerceResult<CoercedValue> got = coerce_input(spec, decode_input(*c.find("input")));
    const JsonValue& expect = *c.find("expect");
    if (const JsonValue* ok = expect.find("ok")) {
      ASSERT_TRUE(got.ok()) << line << " failed: " << got.error().message.value_or("(shape)");
      EXPECT_EQ(got.value(), expected_value(spec.type, *ok)) << line << " got " << describe(got.value());
    } else {
      expect_failure(got, expect, line);
    }
  });
}

TEST_F(CoerceCases, ListEntriesAndWeightsReadAsFiniteNumbers) {
  for_each_case("coerce_number", [](const JsonValue& c, const std::string& line) {
    const CoerceResult<double> got = coerce_number(decode_input(*c.find("input")), "x");
    const JsonValue& expect = *c.find("expect");
    if (const JsonValue* ok = expect.find("ok")) {
      ASSERT_TRUE(got.ok()) << line << " failed: " << got.error().message.value_or("(shape)");
      EXPECT_EQ(got.value(), *ok->if_f64()) << line;
    } else {
      expect_failure(got, expect, line);
    }
  });
}

TEST_F(CoerceCases, JsonValuesAreQuotedAsTheScriptingLanguageWritesThem) {
  for_each_case("for_message", [](const JsonValue& c, const std::string& line) {
    // Both renderers must give the same text for each value.
    const JsonValue value = decode_payload(c.find("input")->items()[1]);
    EXPECT_EQ(input_value_for_message(value), c.find("expect")->as_string()) << line;
    EXPECT_EQ(input_value_repr(InputValue::from_json(value)), c.find("expect")->as_string()) << line;
  });
}

TEST_F(CoerceCases, JsonNumbersBecomeIntOrFloatAndStringsText) {
  for_each_case("from_json", [](const JsonValue& c, const std::string& line) {
    const InputValue got = json_to_input_value(decode_payload(c.find("input")->items()[1]));
    const std::string& expect = c.find("expect")->as_string();  // kind letter, blank, repr
    // expect is a kind letter, a blank and the shown value, so substr(2) drops the first two
    // characters, as in i 42.
    const std::string shown = expect.substr(2);
    switch (expect[0]) {
      case 'i':
        ASSERT_EQ(got.kind(), InputKind::Int) << line;
        EXPECT_EQ(std::to_string(got.as_int()), shown) << line;
        break;
      case 'f': {
        ASSERT_EQ(got.kind(), InputKind::Float) << line;
        const double want = float_of(shown);
        // NaN is tested with isnan, since it equals nothing; other floats must match in value and
        // in sign bit, which tells -0.0 from 0.0.
        if (std::isnan(want)) EXPECT_TRUE(std::isnan(got.as_float())) << line;
        else EXPECT_TRUE(got.as_float() == want && std::signbit(got.as_float()) == std::signbit(want)) << line;
        break;
      }
      case 't':
        ASSERT_EQ(got.kind(), InputKind::Text) << line;
        EXPECT_EQ(input_value_repr(got), shown) << line;
        break;
      default:
        ASSERT_EQ(got.kind(), InputKind::Json) << line;
        EXPECT_EQ(input_value_repr(got), shown) << line;
    }
  });
}

// Typed text that is no UTF-8 must never reach the patterns, which run without checking it.
TEST(CoerceText, TextThatIsNotUtf8IsRefusedForEveryType) {
  // Four byte strings that are not valid UTF-8; the first is built with an explicit length of
  // three so its zero byte is kept. Each type gets the same refusal naming the symbol E, and
  // choices is filled so the choice type has a list to check against.
  const std::string broken[] = {std::string("\xfd\x65\0", 3), "A-B \xC3", "\xED\xA0\x80", "1, 2\x80"};
  for (const char* type : {"text", "boolean", "choice", "integer", "vector", "matrix", "edges"}) {
    InputSpec spec;
    spec.symbol = "E";
    spec.type = type;
    spec.choices = {"a"};
    for (const std::string& text : broken) {
      const CoerceResult<CoercedValue> got = coerce_input(spec, InputValue::from_text(text));
      ASSERT_TRUE(got.is_error()) << type;
      EXPECT_EQ(got.error().message.value_or("(shape)"), "E: the text is not valid UTF-8") << type;
    }
  }
}

TEST(CoerceText, NumberListsSplitAtBlanksCommasAndSemicolons) {
  struct Case {
    const char* text;
    std::vector<std::string> entries;
  };
  // Entries split at blanks, including no-break and em spaces, and at commas and semicolons, with
  // empty pieces dropped. One outer bracket pair is removed, so [1]] leaves 1], while a lone [
  // stays as an entry and the Unicode minus stays in its entry.
  const Case cases[] = {
      {"[1, 2, 3]", {"1", "2", "3"}},   {" 1 2\t3 ", {"1", "2", "3"}}, {"1;2;3", {"1", "2", "3"}},
      {"1,,2", {"1", "2"}},             {"[]", {}},                    {"[", {"["}},
      {"[1]]", {"1]"}},                 {"1\u00a02\u20033", {"1", "2", "3"}},
      {"\u2212" "1,2", {"\u2212" "1", "2"}}, {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(split_number_list(c.text), c.entries) << c.text;
}

TEST(CoerceText, IntegerTextAllowsOneSignAndDigitGroups) {
  struct Case {
    const char* text;
    bool integer;
  };
  // Blanks may surround the text and one sign, plain or the Unicode minus, may lead. Commas and
  // underscores may sit between digits and even end the text, as 1, shows, but may not lead.
  // Decimal points, exponents, inner blanks, a second sign and the Arabic-Indic digit one are
  // refused.
  const Case cases[] = {
      {"12", true},    {" +12 ", true}, {"-1", true},    {"\u2212" "1", true}, {"1,000_000", true},
      {"1,", true},    {"", false},     {"+", false},    {"+-1", false},       {",1", false},
      {"1.0", false},  {"1e3", false},  {"1 2", false},  {"\u0661", false},    {"--1", false},
  };
  for (const Case& c : cases) EXPECT_EQ(looks_like_integer(c.text), c.integer) << c.text;
}

}  // namespace
}  // namespace veltra
