// Readings turned into replies, and ask: its limits and the documented-form route.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/reply.h"
#include "ask_fixture.h"

namespace veltra {
namespace {

using test::fixture_model;
using test::json;

// Joins the reply's member keys in their stored order with single spaces, so a test can check both
// which keys a reply holds and the order they come in.
std::string keys_of(const JsonValue& object) {
  std::string out;
  for (const JsonMember& m : object.members()) out += (out.empty() ? "" : " ") + m.key;
  return out;
}

// Returns the member as JSON text, so string values keep their quotes ("\"SOLVED\"") and a missing
// member reads "(absent)" rather than failing the test.
std::string field(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  return v ? write_json(*v) : "(absent)";
}

// Builds a reading with only its key and inputs set, leaving needs, unread, doubts and target at
// their defaults for each case to fill in.
Reading reading(const char* key, RequestInputs inputs = {}) {
  Reading r;
  r.key = key;
  r.inputs = std::move(inputs);
  return r;
}

// The short reply always holds the same five keys in this order. The expected text shows that
// removing "answer" moves the last member into its slot, and that setting a key replaces an
// existing one in place but appends a new one at the end.
TEST(Replies, ShortReplyHoldsFiveKeys) {
  EXPECT_EQ(write_json(make_outcome(OUTCOME_OUT_OF_SCOPE, "m")),
            R"({"outcome":"OUT_OF_SCOPE","capability":null,"inputs":{},"target":null,"message":"m"})");
  JsonValue reply = json(R"({"a": 1, "answer": 2, "b": 3, "c": 4})");
  remove_answer_key(reply);
  EXPECT_EQ(write_json(reply), R"({"a":1,"c":4,"b":3})");
  set_reply_key(reply, "a", json("5"));
  set_reply_key(reply, "d", json("6"));
  EXPECT_EQ(write_json(reply), R"({"a":5,"c":4,"b":3,"d":6})");
}

// Each kind of open point is spelt out in the message: the needs list, the count of unread values
// and the doubts, joined with "; " inside the parentheses.
TEST(Replies, AnIncompleteReadingSaysWhatIsOpen) {
  const Model model = fixture_model();
  struct Case {
    const char* what;
    Reading reading;
    const char* needs;
    const char* details;
  };
  Reading needs = reading("elx_555_astable", {{"RA", InputValue::from_text("1 kohm")}});
  needs.needs = {"RB", "C"};
  Reading mixed = reading("elx_555_astable");
  mixed.needs = {"C"};
  // An unread count of 2 becomes "2 stated value(s) could not be placed" in the message, between
  // the needs and the doubts.
  mixed.unread = 2;
  mixed.doubts = {"the words before 5 describe a result, not RA"};
  Reading doubt = reading("elx_555_astable");
  doubt.doubts = {"one doubt", "another"};
  const Case cases[] = {
      {"needs only", needs, R"(["RB","C"])", "it needs: RB, C"},
      {"needs, unread values and a doubt", mixed, R"(["C"])",
       "it needs: C; 2 stated value(s) could not be placed; the words before 5 describe a result, not RA"},
      {"doubts only", doubt, "[]", "one doubt; another"},
  };
  for (const Case& c : cases) {
    const JsonValue reply = build_reply(model, c.reading, READING_READER, {});
    // With no alternatives passed, the reply has no "alternatives" key, and an incomplete reading
    // carries "needs" but no "answer".
    EXPECT_EQ(keys_of(reply), "capability name kind inputs target request reading outcome needs message") << c.what;
    EXPECT_EQ(field(reply, "outcome"), "\"NEEDS_INPUT\"");
    EXPECT_EQ(field(reply, "needs"), c.needs) << c.what;
    EXPECT_EQ(reply.find("message")->as_string(),
              "This looks like 555 timer astable: frequency and duty cycle, but the question could not be read "
              "completely (" +
                  std::string(c.details) + "). Check the inputs and solve it from the form.")
        << c.what;
  }
}

TEST(Replies, ACompleteReadingIsComputedAtOnce) {
  const Model model = fixture_model();
  // The inputs are given as text, as an integer and as a float, and all three kinds are echoed
  // unchanged in both "inputs" and "request".
  Reading r = reading("elx_555_astable", {{"RB", InputValue::from_text("10000 ohm")},
                                          {"RA", InputValue::from_int(1000)},
                                          {"C", InputValue::from_float(1e-05)}});
  r.target = "t_high";
  // A key the model does not know still appears among the alternatives, with an empty name.
  const JsonValue reply = build_reply(model, r, READING_FORM, alternatives_json(model, {"elx_gain", "nowhere"}));
  EXPECT_EQ(keys_of(reply), "capability name kind inputs target request reading alternatives outcome message answer");
  EXPECT_EQ(field(reply, "inputs"), R"({"RB":"10000 ohm","RA":1000,"C":1e-05})");
  EXPECT_EQ(field(reply, "target"), "\"t_high\"");
  // The reading's target "t_high" shows in "target", but the request carries null, because this
  // capability is a procedure.
  EXPECT_EQ(field(reply, "request"),
            R"({"key":"elx_555_astable","inputs":{"RB":"10000 ohm","RA":1000,"C":1e-05},"target":null})");
  EXPECT_EQ(field(reply, "alternatives"),
            R"([{"capability":"elx_gain","name":"Amplifier gain in decibels"},{"capability":"nowhere","name":""}])");
  EXPECT_EQ(field(reply, "outcome"), "\"SOLVED\"");
  EXPECT_EQ(field(reply, "message"), "\"555 timer astable: frequency and duty cycle.\"");
  // A procedure computes its primary output whatever target the reading names.
  EXPECT_EQ(field(*reply.find("answer"), "solved_for"), "\"f\"");

  // A formula reading passes its target; without one both targets are null.
  const JsonValue formula = build_reply(model, reading("ohms_law"), READING_READER, {});
  // Here the reading names no target, so both the reply's target and the request's target are
  // null.
  EXPECT_EQ(field(formula, "kind"), "\"formula\"");
  EXPECT_EQ(field(formula, "target"), "null");
  EXPECT_EQ(field(*formula.find("request"), "target"), "null");
  Reading targeted = reading("ohms_law");
  targeted.target = "R";
  // A formula reading's target is passed into the request unchanged.
  EXPECT_EQ(field(*build_reply(model, targeted, READING_READER, {}).find("request"), "target"), "\"R\"");

  // A key the model lacks is still computed, and compute says so.
  const JsonValue unknown = build_reply(model, reading("elx_nowhere"), READING_READER, {});
  // With no capability of that key, name and kind are empty, and the outcome and message come from
  // the computation itself.
  EXPECT_EQ(field(unknown, "name"), "\"\"");
  EXPECT_EQ(field(unknown, "kind"), "\"\"");
  EXPECT_EQ(field(unknown, "outcome"), "\"INVALID_INPUT\"");
  EXPECT_EQ(field(unknown, "message"), "\"unknown capability 'elx_nowhere'\"");
}

// These documented questions differ only in how 5 is written (integer or float), in a target, or
// in their documented outcome. The cases below use them to show when forms agree.
constexpr std::string_view GAIN_FORM = R"({"q": "gain A = 5", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 5}})";
constexpr std::string_view GAIN_FORM_FLOAT =
    R"({"q": "gain A = 5", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 5.0}})";
constexpr std::string_view GAIN_TARGETED =
    R"({"q": "gain A = 5", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 5}, "target": "G"})";
constexpr std::string_view GAIN_NEEDS = R"({"q": "gain A = 5", "outcome": "NEEDS_INPUT"})";
constexpr std::string_view GAIN_INVALID = R"({"q": "gain A = 5", "outcome": "INVALID_INPUT"})";
constexpr std::string_view GAIN_NO_OUTCOME = R"({"q": "gain A = 5"})";

const char* const AMBIGUOUS_FORMS =
    "This question matches documented questions of different capabilities, or reads its values differently: choose "
    "one.";
const char* const NOT_ANSWERED =
    "This documented question is not answered by the package: see the capability's guide for what it computes.";

// The index cache knows a model by its address and a fingerprint of its keys, names and counts,
// so every model these cases build gets a name of its own.
Model named_model(std::vector<std::string_view> forms) {
  // The counter is static, so names stay distinct across every test in one run, not only within
  // one test.
  static int models = 0;
  Model m = fixture_model(std::move(forms));
  m.model = "ask case " + std::to_string(++models);
  return m;
}

TEST(Ask, LimitsOnTheQuestion) {
  const Model model = named_model({});
  std::string letters;
  // Each é is one character but two bytes in UTF-8. Exactly 2000 of them are still read, which
  // shows the limit counts characters, while one more character gives the short INVALID_INPUT
  // reply.
  for (int i = 0; i < 2000; ++i) letters += "\u00e9";
  const JsonValue read = ask(model, letters);
  EXPECT_EQ(field(read, "outcome"), "\"UNRECOGNIZED_FORMAT\"");
  EXPECT_EQ(read.find("message")->as_string(),
            "No capability of this model matches these words. Search the capabilities or use one of the documented "
            "examples.");
  EXPECT_EQ(write_json(ask(model, letters + "e")),
            R"({"outcome":"INVALID_INPUT","capability":null,"inputs":{},"target":null,)"
            R"("message":"The question is longer than 2000 characters."})");

  std::string tokens;
  // 400 one-letter tokens hit the token limit. Dropping the last "a " leaves 399, which is read
  // and simply matches nothing.
  for (int i = 0; i < 400; ++i) tokens += "a ";
  EXPECT_EQ(field(ask(model, tokens), "message"), "\"The question is too long to read.\"");
  tokens.resize(tokens.size() - 2);
  EXPECT_EQ(field(ask(model, tokens), "outcome"), "\"UNRECOGNIZED_FORMAT\"");

  // A question of only whitespace gets a prompt rather than the no-match message.
  EXPECT_EQ(write_json(ask(model, " \t ")),
            R"({"outcome":"UNRECOGNIZED_FORMAT","capability":null,"inputs":{},"target":null,)"
            R"("message":"Type a question, e.g. one of the documented examples."})");
}

// Five fields in a fixed order, separated by spaces, so one string compare covers outcome,
// message, alternatives, route and inputs.
std::string summary(const JsonValue& reply) {
  return field(reply, "outcome") + " " + field(reply, "message") + " " + field(reply, "alternatives") + " " +
         field(reply, "reading") + " " + field(reply, "inputs");
}

TEST(Ask, TheFormRouteChoosesOneDocumentedQuestion) {
  const std::string gain_alternative = R"([{"capability":"elx_gain","name":"Amplifier gain in decibels"}])";
  const std::string solved_gain = "\"SOLVED\" \"Amplifier gain in decibels.\" (absent) \"form\" ";
  const std::string ambiguous = "\"AMBIGUOUS\" \"" + std::string(AMBIGUOUS_FORMS) + "\" ";
  const std::string not_answered = "\"" + std::string(NOT_ANSWERED) + "\" (absent) \"form\" {}";
  struct Case {
    const char* what;
    std::vector<std::string_view> forms;
    const char* question;
    std::string reply;
  };
  // The values come from the question, not from the form: "gain A = 7" against a form documenting
  // 5 solves with A = 7. Forms that disagree on number kind, target or outcome give AMBIGUOUS, and
  // a documented outcome other than SOLVED gives the not-answered message with empty inputs.
  const Case cases[] = {
      {"a documented question is computed", {test::ASTABLE_FORM},
       "555 astable: RA = 2000 ohm, RB = 10000 ohm, C = 10 uF",
       R"("SOLVED" "555 timer astable: frequency and duty cycle." (absent) "form" {"C":"10 uF","RA":"2000 ohm","RB":"10000 ohm"})"},
      {"two agreeing forms answer from the first", {GAIN_FORM, GAIN_FORM}, "gain A = 7", solved_gain + R"({"A":7})"},
      {"two forms reading the value differently", {GAIN_FORM, GAIN_FORM_FLOAT}, "gain A = 7",
       ambiguous + gain_alternative + " \"form\" {}"},
      {"two forms with different targets", {GAIN_FORM, GAIN_TARGETED}, "gain A = 7",
       ambiguous + gain_alternative + " \"form\" {}"},
      {"a documented outcome", {GAIN_NEEDS}, "Gain A = 5?", "\"NEEDS_INPUT\" " + not_answered},
      {"a documented question without outcome", {GAIN_NO_OUTCOME}, "gain A = 5", "\"UNRECOGNIZED_FORMAT\" " + not_answered},
      {"documented outcomes that differ", {GAIN_NEEDS, GAIN_INVALID}, "gain A = 5", ambiguous + "[] \"form\" {}"},
      {"a SOLVED and a documented outcome", {GAIN_FORM, GAIN_NEEDS}, "gain A = 5",
       ambiguous + gain_alternative + " \"form\" {}"},
      {"known words, no form: read as free text", {GAIN_FORM}, "amplifier gain please",
       R"("NEEDS_INPUT" "This looks like Amplifier gain in decibels, but the question could not be read completely )"
       R"((it needs: A). Check the inputs and solve it from the form." (absent) "reader" {})"},
  };
  // Each case builds a fresh, newly named model, so no form index is shared between cases.
  for (const Case& c : cases) EXPECT_EQ(summary(ask(named_model(c.forms), c.question)), c.reply) << c.what;
}

TEST(Ask, OnlyTheFirst17MatchingFormsTakePart) {
  // With 17 agreeing forms in front, the NEEDS_INPUT form is 18th and takes no part. After one is
  // erased it moves into the first 17 and makes the result AMBIGUOUS.
  std::vector<std::string_view> forms(17, GAIN_FORM);
  forms.push_back(GAIN_NEEDS);
  EXPECT_EQ(field(ask(named_model(forms), "gain A = 5"), "outcome"), "\"SOLVED\"");
  forms.erase(forms.begin());
  EXPECT_EQ(field(ask(named_model(forms), "gain A = 5"), "outcome"), "\"AMBIGUOUS\"");
}

TEST(Ask, AFormOfAProcedureTakesTheOutputTheQuestionAsksFor) {
  const Model model = named_model({GAIN_FORM});
  // The form names no target, yet "What is the gain" makes the reply target G.
  EXPECT_EQ(field(ask(model, "What is the gain A = 5?"), "target"), "\"G\"");
  // The documented target gives way to what the question says, even to nothing.
  std::string targeted(test::ASTABLE_FORM);
  // Inserting before the last character places the target member just inside the form's closing
  // brace. The question names no output, so the target comes out null.
  targeted.insert(targeted.size() - 1, R"(, "target": "t_high")");
  const Model timer = named_model({targeted});
  EXPECT_EQ(field(ask(timer, "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF"), "target"), "null");
}

}  // namespace
}  // namespace veltra
