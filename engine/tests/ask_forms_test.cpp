// Documented forms: loading with their slots and checks, and questions matched against them;
// the unit and list scanners and the comparisons of stated values.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ask/forms.h"
#include "ask_fixture.h"

namespace veltra {
namespace {

using test::fixture_model;
using test::json;

// Turns a slot binding into a short name with its parameters, so each case compares one string.
// The visitor has one overload per alternative, so a new alternative in SlotBinding must get one
// here before this compiles.
std::string slot_text(const SlotBinding& b) {
  struct {
    std::string operator()(const PlainSlot& s) const { return s.integer ? "plain(integer)" : "plain"; }
    std::string operator()(const PercentSlot&) const { return "percent"; }
    std::string operator()(const WithUnitSlot& s) const {
      return "with_unit(" + s.unit_text + (s.negated ? ", negated)" : ")");
    }
    std::string operator()(const ToSiSlot& s) const { return "to_si(" + s.unit_text + ")"; }
    std::string operator()(const ListElementSlot& s) const {
      return "element(" + std::to_string(s.index) + (s.integer ? ", integer)" : ")");
    }
    std::string operator()(const WholeListSlot&) const { return "whole_list"; }
    std::string operator()(const ListTextSlot& s) const { return s.bracketed ? "list_text([])" : "list_text"; }
  } visitor;
  return std::visit(visitor, b);
}

// "symbol:binding@token" for a slot, "symbol=json" for a fixed value; then the marked unit tokens.
std::string describe(const DocumentedForm& form) {
  std::string out;
  for (const FormInput& in : form.inputs) {
    if (!out.empty()) out += ' ';
    if (const SlotSource* s = std::get_if<SlotSource>(&in.source))
      out += in.symbol + ":" + slot_text(s->binding) + "@" + std::to_string(s->token);
    else
      out += in.symbol + "=" + write_json(std::get<JsonValue>(in.source));
  }
  // Unit marks hold one flag per question token. The indices listed are the unit words read with a
  // slot's number: 6, 11 and 16 for the ohm, ohm and uF of the timer question, and none for "k =
  // 3".
  std::string marks;
  for (size_t i = 0; i < form.unit_marks.size(); ++i)
    if (form.unit_marks[i]) marks += " " + std::to_string(i);
  return out + (marks.empty() ? "" : " | units" + marks);
}

// The model is built once for all calls and has no forms of its own. Each form text is parsed
// separately and loaded against it.
std::optional<DocumentedForm> load(std::string_view form_json) {
  static const Model model = fixture_model();
  return load_documented_forms(model, json(form_json));
}

// "none" stands for a form that does not load. An empty string is a form that loads with no inputs
// at all.
std::string loaded(std::string_view form_json) {
  std::optional<DocumentedForm> form = load(form_json);
  return form ? describe(*form) : "none";
}

// Each value is tagged with its kind, so an integer 15 and a float 15.0 stay distinct in the
// expected strings.
std::string value_text(const InputValue& v) {
  switch (v.kind()) {
    case InputKind::Text: return "text " + v.as_text();
    case InputKind::Int: return "int " + std::to_string(v.as_int());
    case InputKind::Float: return "float " + float_repr(v.as_float());
    case InputKind::Json: return "json " + write_json(v.as_json());
  }
  return "";
}

// The values a question reads through the form, or "none".
std::string matched(const DocumentedForm& form, std::string_view question) {
  // The question is tokenised and narrowed first, so fillers such as "what is" and a trailing "?"
  // never reach the form. An empty result with a match means the form fixes every input itself.
  const Tokens tokens = tokenize_question(question);
  const auto [start, end] = narrow_question(tokens);
  std::optional<RequestInputs> inputs = match_form(form, TokenSpan(tokens.data() + start, end - start));
  if (!inputs) return "none";
  std::string out;
  for (const auto& [symbol, value] : *inputs) out += (out.empty() ? "" : ", ") + symbol + " " + value_text(value);
  return out;
}

// Tokens count from 0, and punctuation and '=' are tokens of their own. So in the timer question
// the numbers sit at 5, 10 and 15: 0 "555", 1 "astable", 2 ":", 3 "RA", 4 "=", 5 "1000". A value
// that no single token carries alone, such as 4700 stated twice, is fixed as JSON instead of
// getting a slot.
TEST(LoadDocumentedForms, SlotsComeFromStatedValuesThatChecksConfirm) {
  struct Case {
    const char* what;
    const char* form;
    const char* expected;
  };
  // SOLVED needs both a key and inputs, while another outcome loads with neither. A number written
  // as text never gets a slot, but text with a unit does, and an exponent never does. A formula
  // value needs an "si" number, and it takes a slot only where the question states it with a
  // fitting unit, so "R = 5 V" keeps R fixed at 5.
  const Case cases[] = {
      {"no question", R"({"outcome": "SOLVED", "key": "elx_gain", "inputs": {}})", "none"},
      {"a number as the question", R"({"q": 5, "outcome": "NEEDS_INPUT"})", "none"},
      {"SOLVED without a key", R"({"q": "gain 5", "outcome": "SOLVED", "inputs": {"A": 5}})", "none"},
      {"SOLVED without inputs", R"({"q": "gain 5", "outcome": "SOLVED", "key": "elx_gain"})", "none"},
      {"documented outcome keeps no key or inputs",
       R"({"q": "gain 5", "outcome": "NEEDS_INPUT", "key": "elx_gain", "inputs": {"A": 5}, "target": "G"})", ""},
      {"the worked timer form", test::ASTABLE_FORM.data(),
       "C:with_unit(uF)@15 RA:with_unit(ohm)@5 RB:with_unit(ohm)@10 | units 6 11 16"},
      {"a value stated twice gets no slot",
       R"({"q": "555 astable: RA = 4700 ohm, RB = 4700 ohm, C = 0.1 uF", "outcome": "SOLVED", "key": "elx_555_astable",
           "inputs": {"C": "0.1 uF", "RA": "4700 ohm", "RB": "4700 ohm"},
           "checks": [{"q": "555 astable: RA = 4700 ohm, RB = 4700 ohm, C = 0.24 uF", "inputs": {"C": "0.24 uF", "RA": "4700 ohm", "RB": "4700 ohm"}}]})",
       R"(C:with_unit(uF)@15 RA="4700 ohm" RB="4700 ohm" | units 16)"},
      {"a pack number and a number written as text",
       R"({"q": "ADC ENOB: SINAD = 74 dB, n = 14", "outcome": "SOLVED", "key": "elx_gain",
           "inputs": {"SINAD": 74.0, "n": "14"}})",
       R"(SINAD:plain@5 n="14")"},
      {"a whole pack number", R"({"q": "gain A = 14", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 14}})",
       "A:plain(integer)@3"},
      {"a percentage", R"({"q": "gain A = 12 %", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 0.12}})",
       "A:percent@3"},
      {"a number converted to SI",
       R"({"q": "timer C = 10 uF", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"C": 1e-05}})",
       "C:to_si(uF)@3 | units 4"},
      {"an exponent is never a slot",
       R"({"q": "x = 2^10", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"x": 10}})", "x=10"},
      {"a bare number written as text is never a slot",
       R"({"q": "gain 12", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": "12"}})", R"(A="12")"},
      {"a bracketed list text", R"({"q": "w [100, 50, 50]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": "[100, 50, 50]"}})",
       "w:list_text([])@1"},
      {"a bare list text", R"({"q": "w [100, 50, 50]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": "100, 50, 50"}})",
       "w:list_text@1"},
      {"a list", R"({"q": "w [100, 50, 50]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": [100, 50, 50]}})",
       "w:whole_list@1"},
      {"one list element", R"({"q": "w [100, 50, 50]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": 100}})",
       "w:element(0, integer)@1"},
      {"an element stated twice", R"({"q": "w [100, 50, 50]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": 50}})",
       "w=50"},
      {"two inputs on elements of one list",
       R"j({"q": "w (1, 2.5)", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"a": 1, "b": 2.5}})j",
       "a:element(0, integer)@1 b:element(1)@1"},
      {"two inputs with the same value",
       R"({"q": "a = 5, b = 5", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"a": 5, "b": 5}})", "a=5 b=5"},
      {"a formula value reached with its unit",
       R"({"q": "V = 5 V, I = 2 mA", "outcome": "SOLVED", "key": "ohms_law",
           "inputs": {"V": {"si": 5}, "I": {"si": 0.002}}})",
       "V:with_unit(V)@2 I:with_unit(mA)@7 | units 3 8"},
      {"a formula value stated negated", R"({"q": "V = -5 V", "outcome": "SOLVED", "key": "ohms_law", "inputs": {"V": {"si": 5}}})",
       "V:with_unit(V, negated)@2 | units 3"},
      {"a dimensionless formula value", R"({"q": "k = 3", "outcome": "SOLVED", "key": "ohms_law", "inputs": {"k": {"si": 3}}})",
       "k:with_unit()@2"},
      {"a formula value without a slot keeps its SI number",
       R"({"q": "R = 5 V", "outcome": "SOLVED", "key": "ohms_law", "inputs": {"R": {"si": 5}}})", "R=5"},
      {"a formula value without SI number is no form",
       R"({"q": "R = 5 V", "outcome": "SOLVED", "key": "ohms_law", "inputs": {"R": "5 V"}})", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(loaded(c.form), c.expected) << c.what;
}

// A check is a question with one token changed, plus the inputs it should read. It confirms a slot
// when the changed token is that slot's and the inputs read back that value. A slot survives only
// when it is confirmed and never refuted, or when there is no check array at all.
TEST(LoadDocumentedForms, ChecksConfirmOnlyWhatReadsBackTheirValues) {
  const std::string base = R"({"q": "gain A = 5, n = 3", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 5, "n": 3}, "checks": )";
  const std::string confirm_a = R"({"q": "gain A = 6, n = 3", "inputs": {"A": 6, "n": 3}})";
  // The question says 7 while the inputs say 8, so this check refutes the slot of A.
  const std::string refute_a = R"({"q": "gain A = 7, n = 3", "inputs": {"A": 8, "n": 3}})";
  struct Case {
    const char* what;
    std::string checks;
    const char* expected;
  };
  const std::string junk = R"({"q": "gain"})";
  // Thirty-two unusable checks come first, so the confirming one is the 33rd. The expectation that
  // A stays fixed shows that at most 32 checks are read, malformed ones included.
  std::string thirty_two_then_confirm = "[";
  for (int i = 0; i < 32; ++i) thirty_two_then_confirm += junk + ",";
  thirty_two_then_confirm += confirm_a + "]";
  const Case cases[] = {
      {"no check array keeps every slot", "null", "A:plain(integer)@3 n:plain(integer)@7"},
      {"a confirmed slot stays, an unconfirmed one is fixed", "[" + confirm_a + "]", "A:plain(integer)@3 n=3"},
      {"confirmed and refuted is fixed", "[" + confirm_a + "," + refute_a + "]", "A=5 n=3"},
      {"two changed tokens confirm nothing", R"([{"q": "gain A = 6, n = 4", "inputs": {"A": 6, "n": 4}}])", "A=5 n=3"},
      {"a changed token without a slot", R"([{"q": "loss A = 5, n = 3", "inputs": {"A": 5, "n": 3}}])", "A=5 n=3"},
      {"a check that changes another input too refutes",
       R"([{"q": "gain A = 6, n = 3", "inputs": {"A": 6, "n": 4}}])", "A=5 n=3"},
      {"a malformed check is skipped", R"([{"q": 1}, 5, )" + confirm_a + "]", "A:plain(integer)@3 n=3"},
      {"the 33rd check is never read", thirty_two_then_confirm, "A=5 n=3"},
  };
  for (const Case& c : cases) EXPECT_EQ(loaded(base + c.checks + "}"), c.expected) << c.what;
}

// The cases pin the edges. A question of only "the" or only "what is" is kept whole, "the the"
// loses one filler, "please ?" narrows to nothing, and a "?" inside the question stays.
TEST(NarrowQuestion, LeadingFillersAndTrailingMarksGo) {
  const std::pair<const char*, const char*> cases[] = {
      {"what is the gain?", "gain"},     {"the", "the"},
      {"what is", "what is"},            {"please find the x", "x"},
      {"find me", "me"},                 {"please ?", ""},
      {"Can you tell me the gain?!.", "gain"}, {"the the", "the"},
      {"gain ? x", "gain ? x"},          {"What's 5", "5"},
  };
  for (const auto& [question, narrowed] : cases) {
    const Tokens tokens = tokenize_question(question);
    // start and end bound a half-open token range, so start == end is an empty question.
    const auto [start, end] = narrow_question(tokens);
    std::string text;
    for (size_t i = start; i < end; ++i) text += (text.empty() ? "" : " ") + tokens[i].text;
    EXPECT_EQ(text, narrowed) << question;
  }
}

TEST(MatchForm, QuestionsReadTheirValuesThroughTheSlots) {
  const DocumentedForm astable = *load(test::ASTABLE_FORM);
  const DocumentedForm integer = *load(R"({"q": "gain A = 14", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 14}})");
  const DocumentedForm real = *load(R"({"q": "gain A = 14.0", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 14.0}})");
  const DocumentedForm percent = *load(R"({"q": "gain A = 12 %", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"A": 0.12}})");
  const DocumentedForm to_si = *load(R"({"q": "timer C = 10 uF", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"C": 1e-05}})");
  const DocumentedForm negated = *load(R"({"q": "V = -5 V", "outcome": "SOLVED", "key": "ohms_law", "inputs": {"V": {"si": 5}}})");
  // An element slot needs the list to keep its length and every other element, so [9, 7, 3] and
  // [1, 7] fail, while parentheses may stand in for brackets. A whole-list slot refuses nested
  // lists. Text slots keep the raw text, spaces included, with the brackets kept only for the
  // bracketed form.
  const DocumentedForm element = *load(R"({"q": "w [1, 2, 3]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": 2}})");
  const DocumentedForm whole = *load(R"({"q": "w [1, 2, 3]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": [1, 2, 3]}})");
  const DocumentedForm text = *load(R"({"q": "w [1, 2, 3]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": "1, 2, 3"}})");
  const DocumentedForm bracketed = *load(R"({"q": "w [1, 2, 3]", "outcome": "SOLVED", "key": "elx_gain", "inputs": {"w": "[1, 2, 3]"}})");
  // A NEEDS_INPUT form has no slots. It matches only questions whose tokens equal its own, with
  // spacing free: "[ 1,2 ]" matches and "[1, 3]" does not.
  const DocumentedForm fixed = *load(R"({"q": "w = [1, 2]", "outcome": "NEEDS_INPUT"})");
  struct Case {
    const DocumentedForm& form;
    const char* question;
    const char* values;
  };
  // Symbols and units must match exactly and in the same case, and the question may add no
  // assignment. Each slot reads its token as its binding demands: an integer slot refuses 15.5 and
  // 1e16, a float slot refuses 1e999, a to_si slot scales 2.2 uF to 2.2e-06, and a negated slot
  // flips the sign, so "+5 V" reads as "-5 V".
  const Case cases[] = {
      {astable, "555 Astable: RA = 2200 ohm, RB = 10000 ohm, C = 10 uF.", "C text 10 uF, RA text 2200 ohm, RB text 10000 ohm"},
      {astable, "555 astable: ra = 2200 ohm, RB = 10000 ohm, C = 10 uF", "none"},
      {astable, "555 astable: RA = 2200 kohm, RB = 10000 ohm, C = 10 uF", "none"},
      {astable, "555 astable: RA = 2200 ohm, RB = 10000 ohm, C = 10 uF, D = 1", "none"},
      {astable, "what is 555 astable: RA = 1e3 ohm, RB = 10000 ohm, C = 10 uF?", "C text 10 uF, RA text 1e3 ohm, RB text 10000 ohm"},
      {integer, "gain A = 15", "A int 15"},
      {integer, "gain A = 15.5", "none"},
      {integer, "gain A = 1e16", "none"},
      {integer, "gain A = x", "none"},
      {real, "gain A = 15.5", "A float 15.5"},
      {real, "gain A = 1e999", "none"},
      {percent, "gain A = 12 %", "A float 0.12"},
      {to_si, "timer C = 2.2 uF", "C float 2.2e-06"},
      {negated, "V = +5 V", "V text -5 V"},
      {negated, "V = -5 V", "V text 5 V"},
      {element, "w [1, 7, 3]", "w int 7"},
      {element, "w [1, 7.5, 3]", "none"},
      {element, "w [9, 7, 3]", "none"},
      {element, "w [1, 7]", "none"},
      {element, "w (1, 7, 3)", "w int 7"},
      {whole, "w [4, 5]", "w json [4,5]"},
      {whole, "w [[4], [5]]", "none"},
      {text, "w [4,5 ]", "w text 4,5 "},
      {bracketed, " w [4, 5]", "w text [4, 5]"},
      {fixed, "w = [ 1,2 ]", ""},
      {fixed, "w = [1, 3]", "none"},
  };
  for (const Case& c : cases) EXPECT_EQ(matched(c.form, c.question), c.values) << c.question;
}

// used counts the tokens of the unit after the number at index 0: "m/s^2" takes five (m, /, s, ^,
// 2), "°C" two, and a trailing "." is not taken. Only one unit word is read, so "5 m s" stops at
// m, and an unknown word or a second number gives nothing.
TEST(ScanUnitText, TheLongestUnitWrittenAfterANumber) {
  struct Case {
    const char* text;
    const char* unit;  // "unit/used", or "none"
  };
  const Case cases[] = {
      {"9.8 m/s^2", "m/s^2/5"}, {"5 m s", "m/1"},   {"5 3", "none"},     {"12 %", "%/1"},
      {"25 \u00b0C", "\u00b0C/2"}, {"5 kohm.", "kohm/1"}, {"5 = 3", "none"}, {"5 [1]", "none"},
      {"5 V/(m*s)", "V/(m*s)/7"}, {"5 furlongs", "none"}, {"5", "none"},
      // A word that opens an assignment of its own is not the unit before it.
      {"0.707 C=1nF", "none"}, {"5 V: 3 A", "none"}, {"5 V: find I", "V/1"},
  };
  // A word followed by '=', or by ':' and a number, opens a statement of its own, so it is not the
  // unit. ':' followed by a word leaves V as the unit.
  for (const Case& c : cases) {
    std::optional<ScannedUnit> u = scan_unit_text(tokenize_question(c.text), 0);
    EXPECT_EQ(u ? u->text + "/" + std::to_string(u->used) : "none", c.unit) << c.text;
  }
}

TEST(ReadStatedNumber, ListsOfNumbersOnly) {
  // A list of 2001 ones, which the reader refuses as a whole.
  std::string many = "[";
  for (int i = 0; i < 2001; ++i) many += (i ? ",1" : "1");
  many += "]";
  // Only lists read, so a bare number gives nothing. Nesting three deep reads and four deep does
  // not, and a trailing comma is allowed. An item written with a sign or a leading or trailing
  // point comes back as a float, while plain whole items stay integers.
  const std::pair<std::string, const char*> cases[] = {
      {"5", "none"},
      {"[]", "[]"},
      {"(1, 2)", "[1,2]"},
      {" [1, [2, 3]] ", "[1,[2,3]]"},
      {"[[[1]]]", "[[[1]]]"},
      {"[[[[1]]]]", "none"},
      {many, "none"},
      {"[+1, .5, 2.,]", "[1.0,0.5,2.0]"},
      {"[1, 2", "none"},
      {"[1 2]", "none"},
      {"[x]", "none"},
      {"[\"a\"]", "none"},
      {"", "none"},
      {"ohm", "none"},
      {"[1e999 ]", "[1e999]"},
      {"[1e999, ]", "none"},
      // Items written as engineers write numbers read as those numbers; pieces do not read.
      {"[1 x 10^-3, 0x1F, 10\u00b2]", "[0.001,31.0,100.0]"},
      // Digits are never grouped inside brackets, nor do blanks or ";" separate items.
      {"[2 000, 3]", "none"},
      {"[100 200 300]", "none"},
      {"[100; 200; 300]", "none"},
      {"[[2 \u00d7 10^3], [4]]", "[[2000.0],[4.0]]"},
      {"[1.5k, 2]", "none"},
      {"[2^7, 1]", "none"},
      {"[1, - 2]", "none"},
  };
  for (const auto& [text, list] : cases) {
    std::optional<JsonValue> v = read_stated_number(text);
    EXPECT_EQ(v ? write_json(*v) : "none", list) << text;
  }
}

// json_values_equal is exact apart from key order and tells 1 from 1.0. values_agree allows a
// tolerance: 10 uF agrees with 10.0000000001 uF but not with 10.001 uF or 10 nF, a list text
// agrees with a list, and a text number agrees with a text number but not with a bare one.
// Infinite values never agree. With the last argument true, plain numbers do not agree while "si"
// objects do.
TEST(StatedValueComparisons, ToleranceAndExactness) {
  EXPECT_FALSE(json_values_equal(json("1"), json("1.0")));
  EXPECT_TRUE(values_agree(json("1"), json("1.0"), false));
  EXPECT_TRUE(json_values_equal(json(R"({"a": 1, "b": [true, null]})"), json(R"({"b": [true, null], "a": 1})")));
  EXPECT_FALSE(json_values_equal(json(R"({"a": 1})"), json(R"({"a": 1, "b": 2})")));
  EXPECT_TRUE(values_agree(json(R"("10 uF")"), json(R"("10.0000000001 uF")"), false));
  EXPECT_FALSE(values_agree(json(R"("10 uF")"), json(R"("10 nF")"), false));
  EXPECT_FALSE(values_agree(json(R"("10 uF")"), json(R"("10.001 uF")"), false));
  EXPECT_TRUE(values_agree(json(R"("1, 2")"), json("[1, 2.0000001]"), false));
  EXPECT_TRUE(values_agree(json("[1, 2]"), json(R"("[1, 2]")"), false));
  EXPECT_TRUE(values_agree(json(R"("12")"), json(R"("12.0")"), false));
  EXPECT_FALSE(values_agree(json(R"("12")"), json("12"), false));
  EXPECT_TRUE(values_agree(json(R"({"si": 1})"), json(R"({"si": 1.0000001})"), true));
  EXPECT_FALSE(values_agree(json("1"), json("1"), true));
  EXPECT_FALSE(values_agree(json("1e999"), json("1e999"), false));
  EXPECT_TRUE(lists_close(json("[1, [2]]"), json("[1.0000000000001, [2]]")));
  EXPECT_FALSE(lists_close(json("[1]"), json("1")));

  // An infinite float has no JSON number, so input_value_to_json writes it as null.
  EXPECT_EQ(write_json(input_value_to_json(InputValue::from_float(1.0 / 0.0))), "null");
  EXPECT_EQ(write_json(input_value_to_json(InputValue::from_float(2.5))), "2.5");
  EXPECT_EQ(write_json(input_value_to_json(InputValue::from_int(-3))), "-3");
  EXPECT_EQ(write_json(input_value_to_json(InputValue::from_text("5 V"))), "\"5 V\"");
}

}  // namespace
}  // namespace veltra
