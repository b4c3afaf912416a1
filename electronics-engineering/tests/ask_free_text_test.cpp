// Questions in an engineer's own words, read by the free-text route of the shipped model. Read as
// meant: the reply names the capability meant, with every stated value on its input and exactly
// the left-out inputs as needs (a reply may still voice a doubt about the asked quantity). The
// rest end in a NEEDS_INPUT or an AMBIGUOUS, never in another capability's answer.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/forms.h"
#include "lib/model.h"
#include "lib/utf8.h"

namespace veltra {
namespace {

struct FreeTextCase {
  std::string key;
  std::vector<std::pair<std::string, JsonValue>> inputs;
  std::vector<std::string> needs;
  std::string question;
};

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  while (true) {
    const size_t at = s.find(sep);
    if (std::string_view piece = trimmed(s.substr(0, at)); !piece.empty()) out.push_back(piece);
    if (at == std::string_view::npos) return out;
    s.remove_prefix(at + 1);
  }
}

// A value is written as the reader places it: a number or a list of numbers as JSON, anything
// else ("10 kohm", "high-pass") as a text.
JsonValue expected_value(std::string_view text) {
  if (JsonResult<JsonValue> v = parse_json_text(text); v && (v->is_number() || v->is_array())) return std::move(*v);
  return json_string(std::string(text));
}

std::vector<FreeTextCase> read_cases() {
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/ask_free_text.txt");
  EXPECT_TRUE(in);
  std::vector<FreeTextCase> cases;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string_view> fields;
    std::string_view rest = line;
    for (int i = 0; i < 3; ++i) {
      const size_t bar = rest.find('|');
      fields.push_back(trimmed(rest.substr(0, bar)));
      rest.remove_prefix(bar + 1);
    }
    FreeTextCase c{std::string(fields[0]), {}, {}, std::string(trimmed(rest))};
    for (std::string_view item : split(fields[1], ';')) {
      const size_t eq = item.find('=');
      c.inputs.emplace_back(std::string(trimmed(item.substr(0, eq))), expected_value(trimmed(item.substr(eq + 1))));
    }
    for (std::string_view need : split(fields[2], ';')) c.needs.emplace_back(need);
    cases.push_back(std::move(c));
  }
  return cases;
}

std::string text_of(const JsonValue& reply, std::string_view key) {
  const JsonValue* v = reply.find(key);
  return v && v->is_string() ? v->as_string() : "";
}

// Every stated value on its input, and nothing else placed.
bool inputs_placed(const JsonValue& reply, const FreeTextCase& c) {
  const JsonValue* inputs = reply.find("inputs");
  if (!inputs || !inputs->is_object() || inputs->members().size() != c.inputs.size()) return false;
  for (const auto& [symbol, value] : c.inputs) {
    const JsonValue* got = inputs->find(symbol);
    if (!got || !values_agree(*got, value, false)) return false;
  }
  return true;
}

// Exactly the inputs the question leaves out are asked for.
bool needs_named(const JsonValue& reply, const FreeTextCase& c) {
  const JsonValue* needs = reply.find("needs");
  const size_t count = needs && needs->is_array() ? needs->items().size() : 0;
  if (count != c.needs.size()) return false;
  for (size_t i = 0; i < count; ++i)
    if (needs->items()[i] != json_string(c.needs[i])) return false;
  return true;
}

// The reply says nothing but what the question leaves out: computed at once, or asking only for
// the missing inputs.
bool without_doubt(const JsonValue& reply, const FreeTextCase& c) {
  if (text_of(reply, "outcome") != "NEEDS_INPUT") return true;
  std::string needs;
  for (const std::string& n : c.needs) needs += (needs.empty() ? "" : ", ") + n;
  return text_of(reply, "message") == "This looks like " + text_of(reply, "name") +
                                          ", but the question could not be read completely (it needs: " + needs +
                                          "). Check the inputs and solve it from the form.";
}

TEST(AskFreeText, QuestionsInAnEngineersWordsAreReadAsMeant) {
  const Model& model = electronics_engineering_model();
  const std::vector<FreeTextCase> cases = read_cases();
  ASSERT_GE(cases.size(), 150u);
  size_t read = 0, doubted = 0, computed = 0, needs = 0, ambiguous = 0, wrong = 0;
  std::string report;
  for (const FreeTextCase& c : cases) {
    const JsonValue reply = ask(model, c.question);
    const std::string outcome = text_of(reply, "outcome");
    EXPECT_EQ(text_of(reply, "reading"), "reader") << c.question;
    const bool meant = text_of(reply, "capability") == c.key && inputs_placed(reply, c) && needs_named(reply, c) &&
                       outcome != "AMBIGUOUS";
    std::string_view verdict;
    if (meant) {
      ++read;
      if (!without_doubt(reply, c)) ++doubted;
      if (outcome != "NEEDS_INPUT") ++computed;
      continue;
    }
    if (outcome == "NEEDS_INPUT") {
      ++needs;
      verdict = "needs";
    } else if (outcome == "AMBIGUOUS") {
      ++ambiguous;
      verdict = "ambiguous";
    } else {
      ++wrong;
      verdict = "wrong";
    }
    report += std::string(verdict) + ": " + c.question + "\n  " + text_of(reply, "capability") + ": " +
              text_of(reply, "message") + "\n";
  }
  const std::string figure = "read " + std::to_string(read) + " (" + std::to_string(read - doubted) +
                             " of them without a doubt, " + std::to_string(computed) +
                             " computed at once), needs input " + std::to_string(needs) +
                             ", ambiguous " + std::to_string(ambiguous) + ", wrong " + std::to_string(wrong) +
                             " of " + std::to_string(cases.size());
  RecordProperty("figure", figure);
  std::cout << figure << "\n" << report;
  // 163 of the 192 questions are read as meant (85 %), 76 of them without a doubt and 70 computed
  // at once (36 %). The others are left to rules the reader keeps on purpose: a stated number goes
  // to an input only by words near it that name the input (its unit's dimension alone places
  // nothing), a value is placed only when every word of its clause is read ("a diode conducting
  // ID = 1 mA", "a 16-bit converter" leave their values open), two inputs that score within the
  // margin both stay open, a hyphenated word ranks whole, a unit spans at most seven tokens, and
  // the asked words must name one output of the capability's own. This guards against either
  // figure falling: a reading kept but no longer computed shows in the second.
  EXPECT_GE(read * 100, cases.size() * 84) << figure;
  EXPECT_GE(computed * 100, cases.size() * 34) << figure;
  EXPECT_EQ(wrong, 0u) << figure;
}

}  // namespace
}  // namespace veltra
