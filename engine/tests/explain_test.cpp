#include <gtest/gtest.h>

#include <string>

#include "explain/explain.h"

namespace veltra {
namespace {

JsonValue json(const char* text) {
  JsonResult<JsonValue> v = parse_json_text(text);
  EXPECT_TRUE(v) << text;
  return v ? *v : JsonValue();
}

// An answer with an input R, an output f, and x both ways round.
const char* const CONTEXT = R"({
  "inputs": {"R": {"value": 1000, "unit": "ohm"}, "R2": {"value": 1000.0, "unit": "ohm"},
             "n": {"value": 3, "unit": "1"}, "x": {"value": "from the inputs"}, "k": {"value": 2, "unit": 5},
             "s": {"value": 7, "unit": null}, "bad": 5, "nothing": {"unit": "V"},
             "y": {"value": "input y"}},
  "outputs": {"f": {"value": 2.5, "unit": "Hz"}, "x": {"value": "from the outputs"}, "g": {"value": 1.5},
              "y": "not an entry", "gone": {"value": null, "unit": "s"}}})";

TEST(Explanation, TemplatesRenderAllOrNothing) {
  const JsonValue context = json(CONTEXT);
  struct Case {
    const char* template_text;
    const char* rendered;  // nullptr: no explanation
  };
  const Case cases[] = {
      {"", ""},
      {"No placeholders here.", "No placeholders here."},
      {"{in:R}", "1000 ohm"},
      {"{in:R2}", "1000 ohm"},  // six significant digits
      {"{in:n} stages", "3 stages"},  // the unit "1" is not shown
      {"{in:k}", "2 5"},  // a unit that is no text shows as its JSON
      {"{in:s}", "7"},
      {"The period is {out:f}.", "The period is 2.5 Hz."},
      {"{unit:f}", "Hz"},
      {"{unit:g}", nullptr},  // no unit to show
      {"{unit:n}", nullptr},
      {"{unit:R}", "ohm"},  // the inputs after the outputs
      {"{val:x}", "from the outputs"},
      {"{in:x}", "from the inputs"},
      {"{out:R}", nullptr},
      {"{val:y}", nullptr},  // an output that is no entry hides the input of that name
      {"{in:bad}", nullptr},
      {"{in:nothing}", nullptr},  // no value
      {"{out:gone}", nullptr},  // a value with no display text
      {"{in:missing} and {in:R}", nullptr},
      {"{in:R} and {in:missing}", nullptr},
      // Not placeholders: copied as they stand.
      {"{foo:x}", "{foo:x}"},
      {"{in x}", "{in x}"},
      {"{in:}", "{in:}"},
      {"{in:2x}", "{in:2x}"},
      {"{in:a-b}", "{in:a-b}"},
      {"{in:R", "{in:R"},
      {"ends with {", "ends with {"},
      {"{}", "{}"},
      {"}{in:R}}", "}1000 ohm}"},
      {"{{in:R}", "{1000 ohm"},
      // The first ":" decides the prefix, even one in a later placeholder.
      {"{note} {in:R}", "{note} 1000 ohm"},
      {"{IN:R}", "{IN:R}"},
      {"{in:_x1}", nullptr},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = render_explanation(c.template_text, context);
    if (c.rendered) {
      EXPECT_EQ(got.value_or("(none)"), c.rendered) << c.template_text;
    } else {
      EXPECT_FALSE(got) << c.template_text << " gave " << *got;
    }
  }
}

TEST(Explanation, ContextMembersThatAreNoObjectsAreEmpty) {
  EXPECT_EQ(render_explanation("plain", json("[]")).value_or("(none)"), "plain");
  EXPECT_FALSE(render_explanation("{in:R}", json(R"({"inputs": [1]})")));
  EXPECT_FALSE(render_explanation("{val:R}", json(R"({"outputs": 3, "inputs": {}})")));
  EXPECT_EQ(render_explanation("{val:R}", json(R"({"outputs": 3, "inputs": {"R": {"value": true}}})")).value_or(""),
            "yes");
}

TEST(Explanation, PlaceholderReading) {
  struct Case {
    const char* after_brace;
    const char* parsed;  // "prefix name length", or "none"
  };
  const Case cases[] = {
      {"in:R} rest", "in R 5"},   {"unit:f}", "unit f 7"},   {"val:t_high}", "val t_high 11"},
      {"out:V0}}", "out V0 7"},   {"in:_x}", "in _x 6"},     {"in:R", "none"},
      {"in R}", "none"},          {"in:}", "none"},          {"in:2x}", "none"},
      {"in:a b}", "none"},        {"ins:R}", "none"},        {":R}", "none"},
      {"in:\xc3\xa9}", "none"},   {"", "none"},
  };
  for (const Case& c : cases) {
    std::optional<Placeholder> p = parse_placeholder(c.after_brace);
    const std::string got =
        p ? std::string(p->prefix) + " " + std::string(p->name) + " " + std::to_string(p->length) : "none";
    EXPECT_EQ(got, c.parsed) << c.after_brace;
  }
}

TEST(Explanation, DisplayValues) {
  struct Case {
    const char* value;
    const char* shown;  // nullptr: nothing
  };
  const Case cases[] = {
      {"null", nullptr},
      {"true", "yes"},
      {"false", "no"},
      {"0.5", "0.5"},
      {"2.0", "2"},
      {"1e-05", "1e-05"},
      {"1E3", "1000"},
      {"3.14159265", "3.14159"},
      {"1234567.0", "1.23457e+06"},
      {"1e400", "inf"},
      {"-0.0", "-0"},
      {"123456789012345678901234567890", "123456789012345678901234567890"},  // an integer keeps its digits
      {"-0", "0"},
      {"-12", "-12"},
      {"\"text\"", "text"},
      {"[]", "[]"},
      {"[1, 2.5, true]", "[1, 2.5, yes]"},
      {"[1, null]", nullptr},
      {"[[1, \"a\"], []]", "[[1, a], []]"},
      {R"({"re": 1.5, "im": -2})", "1.5 - 2i"},
      {R"({"im": 0.5, "re": 3})", "3 + 0.5i"},
      {R"({"re": 1, "im": -0.0})", "1 - 0i"},
      {R"({"re": 1, "im": 0})", "1 + 0i"},
      {R"({"re": 1, "im": "x"})", nullptr},
      {R"({"re": 1, "x": 2})", "{re: 1, x: 2}"},
      {R"({"re": 1, "im": 2, "x": 3})", "{re: 1, im: 2, x: 3}"},
      {"{}", "{}"},
      {R"({"a": null})", nullptr},
      {R"({"a": [false], "b": {"c": "d"}})", "{a: [no], b: {c: d}}"},
  };
  for (const Case& c : cases) {
    std::optional<std::string> got = format_display_value(json(c.value));
    if (c.shown) {
      EXPECT_EQ(got.value_or("(none)"), c.shown) << c.value;
    } else {
      EXPECT_FALSE(got) << c.value << " gave " << *got;
    }
  }
}

}  // namespace
}  // namespace veltra
