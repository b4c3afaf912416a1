/*
 * Tests engine/explain: format_display_value turns a JSON value into display text,
 * render_explanation fills {prefix:name} placeholders in a template from a context of inputs and
 * outputs, and parse_placeholder reads one placeholder that follows an opening brace. Both
 * formatting functions return an optional, shown here as "(none)" when empty. A template with even
 * one placeholder that cannot be filled renders to nothing, not to a partly filled text.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/explain.h"
#include "lib/json.h"

namespace veltra {
namespace {

// A parse failure is recorded as a test failure, and a default JsonValue is returned so the case
// still runs.
JsonValue json(std::string_view text) {
  auto r = parse_json_text(text);
  EXPECT_TRUE(r.ok()) << text;
  return r.ok() ? std::move(r).value() : JsonValue();
}

// The text an empty optional is given in the expected columns.
constexpr const char* NONE = "(none)";

TEST(Explain, DisplayValuesByKind) {
  struct Case {
    const char* value;
    const char* shown;
  } cases[] = {
      {"true", "yes"},
      {"false", "no"},
      {"null", NONE},
      {"0.5", "0.5"},
      {"2.0", "2"},
      {"1e-05", "1e-05"},
      {"0.0762461898616", "0.0762462"},
      {"123456789.0", "1.23457e+08"},
      {"1E3", "1000"},
      // Integers are written digit for digit, whatever their length; -0 loses its sign.
      {"123456789012345678901234567890", "123456789012345678901234567890"},
      {"-0", "0"},
      {"-0.0", "-0"},
      {"1e400", "inf"},
      {R"("text")", "text"},
      {"[1, 2.5, true]", "[1, 2.5, yes]"},
      {"[1, null]", NONE},
      {"[]", "[]"},
      {R"({"re": 1, "im": -0.0})", "1 - 0i"},
      {R"({"im": 0.5, "re": 3})", "3 + 0.5i"},
      {R"({"re": 1.5, "im": -2})", "1.5 - 2i"},
      {R"({"re": 1, "im": "x"})", NONE},
      {R"({"re": 1, "x": 2})", "{re: 1, x: 2}"},
      {R"({"a": [1, {"b": false}]})", "{a: [1, {b: no}]}"},
      {R"({"a": null})", NONE},
      {"{}", "{}"},
  };
  // Doubles get six significant digits (0.0762461898616 gives 0.0762462, 123456789.0 gives
  // 1.23457e+08) and lose a zero fraction; an object of just re and im reads as a complex; a null
  // anywhere, even nested, gives no display.
  for (const Case& c : cases) {
    EXPECT_EQ(format_display_value(json(c.value)).value_or(NONE), c.shown) << c.value;
  }
}

TEST(Explain, TemplatesFillAllOrNothing) {
  // {in:x} reads inputs and {val:x} tries outputs first, so {val:x} gives "9 s" and {val:R} falls
  // back to "1000 ohm"; a numeric unit prints as is ("2 5"), and a missing unit leaves nothing.
  const JsonValue context = json(R"({
    "inputs": {"R": {"value": 1000, "unit": "ohm"}, "Rf": {"value": 1000.0, "unit": "ohm"}, "n": {"value": 3, "unit": "1"},
               "x": {"value": 7, "unit": "m"}, "k": {"value": 2, "unit": 5}, "bad": 4, "nul": {"value": null}},
    "outputs": {"f": {"value": 2.5, "unit": "Hz"}, "x": {"value": 9, "unit": "s"}, "g": {"value": 1}, "bad": 3}})");
  struct Case {
    const char* text;
    const char* rendered;
  } cases[] = {
      {"", ""},
      {"The period is long.", "The period is long."},
      {"{in:R}", "1000 ohm"},
      {"{in:Rf}", "1000 ohm"},
      {"{in:n} stages", "3 stages"},
      {"{unit:f}", "Hz"},
      {"{unit:g}", NONE},
      {"{in:k}", "2 5"},
      {"{val:x} and {in:x}", "9 s and 7 m"},
      {"{out:R}", NONE},
      {"{val:R}", "1000 ohm"},
      // An entry that is no object ends the search: the inputs are not looked at.
      {"{val:bad}", NONE},
      {"{in:nul}", NONE},
      {"{foo:x} {in x} {in:} {in:2x} {", "{foo:x} {in x} {in:} {in:2x} {"},
      {"{{in:R}}", "{1000 ohm}"},
      {"f = {out:f}, {in:missing}, R = {in:R}", NONE},
      {"{in:R_1}", NONE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(render_explanation(c.text, context).value_or(NONE), c.rendered) << c.text;
  }
  // A context that is not an object, or whose inputs is not an object, fills no placeholder.
  EXPECT_EQ(render_explanation("{in:R}", json("[]")).value_or(NONE), std::string(NONE));
  EXPECT_EQ(render_explanation("{in:R}", json(R"({"inputs": 1})")).value_or(NONE), std::string(NONE));
}

TEST(Explain, PlaceholderNamesAndLengths) {
  struct Case {
    const char* after_brace;
    const char* prefix;  // nullptr: no placeholder
    const char* name;
    size_t length;
  } cases[] = {
      {"in:V0} rest", "in", "V0", 6}, {"unit:t_high}", "unit", "t_high", 12}, {"val:_x}", "val", "_x", 7},
      {"in:2x}", nullptr, "", 0},       {"in:a-b}", nullptr, "", 0},          {"In:x}", nullptr, "", 0},
      {"in:x", nullptr, "", 0},         {"out", nullptr, "", 0},              {"out:}", nullptr, "", 0},
  };
  // length counts through the closing brace ("in:V0}" is 6); a name starts with a letter or
  // underscore, takes no hyphen, the prefix is case-sensitive and the brace is required.
  for (const Case& c : cases) {
    std::optional<Placeholder> p = parse_placeholder(c.after_brace);
    ASSERT_EQ(p.has_value(), c.prefix != nullptr) << c.after_brace;
    if (!p) continue;
    EXPECT_EQ(p->prefix, c.prefix);
    EXPECT_EQ(p->name, c.name);
    EXPECT_EQ(p->length, c.length);
  }
}

}  // namespace
}  // namespace veltra
