// The whole shipped model agrees with itself: the dispatch table, the engine pack, the display
// model and the model index. A capability whose body has landed must have a pack record and a
// display record that say the same as the index; the dispatcher's table is the one list of the
// capabilities still without a body.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "data/data.h"
#include "engine/result.h"
#include "lib/decimal.h"
#include "lib/model.h"
#include "math/formula.h"
#include "num/num.h"
#include "procedures/dispatch.h"

namespace veltra {
namespace {

bool has_body(std::string_view key) {
  const ProcedureEntry* entry = find_procedure_entry(key);
  return entry && entry->body;
}

// Splits at ", " outside brackets and quotes.
std::vector<std::string> split_arguments(std::string_view s) {
  std::vector<std::string> parts;
  int depth = 0;
  bool quoted = false;
  size_t start = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '\'') quoted = !quoted;
    if (quoted) continue;
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (depth == 0 && c == ',' && i + 1 < s.size() && s[i + 1] == ' ') {
      parts.emplace_back(s.substr(start, i - start));
      start = i + 2;
    }
  }
  if (start < s.size()) parts.emplace_back(s.substr(start));
  return parts;
}

// A number as the display examples write it: the shortest text, without a trailing ".0".
std::string example_number(double x) {
  std::string text = float_repr(x);
  if (text.ends_with(".0")) text.resize(text.size() - 2);
  return text;
}

// The structured example "solve('key', RA='1000 ohm', Kd=0.5, R=[100.0, 50.0], ladder='high-pass')"
// as the display example must give it: each value in SI units as a plain text, with no unit.
// A stated unit must be the SI unit of the input's kind; a fault is reported and skipped.
std::map<std::string, std::string> si_example(const Procedure& p, const Model& model) {
  std::map<std::string, std::string> out;
  const std::string head = "solve('" + p.key + "', ";
  const std::string& ex = p.structured_example;
  if (!ex.starts_with(head) || !ex.ends_with(")")) {
    ADD_FAILURE() << p.key << ": the structured example does not read: " << ex;
    return out;
  }
  for (const std::string& argument : split_arguments(std::string_view(ex).substr(head.size(), ex.size() - head.size() - 1))) {
    const size_t eq = argument.find('=');
    const std::string name = argument.substr(0, eq);
    std::string value = argument.substr(eq + 1);
    auto input = std::ranges::find(p.inputs, name, &InputSpec::symbol);
    if (input == p.inputs.end()) {
      ADD_FAILURE() << p.key << ": the structured example names " << name << ", which is no input";
      continue;
    }
    const std::string si_unit = unit_of_kind(model, input->kind);
    if (value.starts_with("[")) {
      std::string joined;
      for (const std::string& element : split_arguments(std::string_view(value).substr(1, value.size() - 2))) {
        if (!joined.empty()) joined += ", ";
        joined += example_number(parse_standard_decimal(element).value_or(std::nan("")));
      }
      out[name] = joined;
    } else if (value.starts_with("'")) {
      value = value.substr(1, value.size() - 2);
      const size_t space = value.find(' ');
      std::optional<double> number = parse_standard_decimal(value.substr(0, space));
      if (!number) {
        out[name] = value;  // a choice or a text
        continue;
      }
      const std::string unit = space == std::string::npos ? "" : value.substr(space + 1);
      EXPECT_EQ(unit, si_unit) << p.key << ": the structured example states " << name << " in another unit";
      out[name] = example_number(*number);
    } else {
      out[name] = example_number(parse_standard_decimal(value).value_or(std::nan("")));
    }
  }
  return out;
}

std::vector<std::string> texts(const std::vector<JsonValue>& values) {
  std::vector<std::string> out;
  for (const JsonValue& v : values) out.push_back(v.is_string() ? v.as_string() : write_json(v));
  return out;
}

// The pack record, the display record and the index entry of one capability.
void check_agreement(const Procedure& p, const CapData& cap, const IndexCap& listed, const Model& model) {
  SCOPED_TRACE(p.key);
  EXPECT_EQ(cap.name, p.name);
  EXPECT_EQ(listed.title, p.name);
  EXPECT_EQ(cap.kind, "procedure");
  EXPECT_EQ(listed.kind, "procedure");
  ASSERT_FALSE(p.questions.empty());
  EXPECT_EQ(cap.question, p.questions.front());
  EXPECT_EQ(texts(cap.conditions), p.assumptions);
  EXPECT_FALSE(cap.target);
  ASSERT_EQ(cap.outputs.size(), p.outputs.size());
  for (size_t i = 0; i < p.outputs.size(); ++i) {
    EXPECT_EQ(cap.outputs[i].symbol, p.outputs[i].symbol);
    EXPECT_EQ(cap.outputs[i].meaning, p.outputs[i].meaning) << p.outputs[i].symbol;
    EXPECT_EQ(cap.outputs[i].unit, unit_of_kind(model, p.outputs[i].kind)) << p.outputs[i].symbol;
  }
  std::map<std::string, std::string> shown;
  for (const ExampleValue& e : cap.example) {
    EXPECT_EQ(e.unit, "") << e.symbol;
    shown[e.symbol] = e.value;
  }
  const std::map<std::string, std::string> stated = si_example(p, model);
  EXPECT_EQ(shown.size(), stated.size());
  for (const auto& [symbol, value] : stated) {
    auto it = shown.find(symbol);
    ASSERT_NE(it, shown.end()) << symbol;
    if (it->second == value) continue;
    // A structured example may state a converted value to fewer digits (1.79444e-19 J for
    // 1.12 eV) while the page shows it whole: they agree to the digits the example gives.
    const std::optional<double> whole = parse_standard_decimal(it->second);
    const std::optional<double> short_form = parse_standard_decimal(value);
    ASSERT_TRUE(whole && short_form) << symbol << ": " << it->second << " against " << value;
    const size_t digits = std::ranges::count_if(value.substr(0, value.find_first_of("eE")),
                                                [](char c) { return c >= '0' && c <= '9'; });
    EXPECT_EQ(parse_standard_decimal(format_significant(*whole, static_cast<unsigned>(digits))), short_form)
        << symbol << ": " << it->second << " against " << value;
  }
}

void check_trees(const std::string& key, const CapData& cap) {
  SCOPED_TRACE(key);
  ASSERT_TRUE(cap.math);
  EXPECT_EQ(validate_math(*cap.math), std::nullopt);
  if (cap.cond_math.empty()) return;
  EXPECT_EQ(cap.cond_math.size(), cap.conditions.size());
  for (const std::optional<JsonValue>& tree : cap.cond_math) {
    if (tree) {
      EXPECT_EQ(validate_math(*tree), std::nullopt);
    }
  }
}

TEST(ModelConsistency, DispatchPackDisplayAndIndexAgree) {
  const Model& model = electronics_engineering_model();
  const DisplayModel& display = display_model(0);
  const IndexModel* index = find_index_model("electronics_engineering");
  ASSERT_NE(index, nullptr);
  ASSERT_FALSE(display.caps.empty()) << "the shipped display model does not read";

  std::set<std::string> listed;
  size_t with_body = 0;
  for (const IndexTopic& topic : index->topics) {
    for (const IndexCap& c : topic.caps) {
      EXPECT_TRUE(listed.insert(c.id).second) << c.id << " is listed twice";
      EXPECT_NE(find_procedure_entry(c.id), nullptr) << c.id << " has no entry in the dispatch table";
      const Procedure* p = find_capability_record(model.procedures, c.id);
      const CapData* cap = find_cap_data(display, c.id);
      if (has_body(c.id)) {
        ++with_body;
        EXPECT_NE(p, nullptr) << c.id << " has a body but no pack record";
        EXPECT_NE(cap, nullptr) << c.id << " has a body but no display record";
      }
      // Records that landed ahead of their body must agree all the same.
      if (p && cap) check_agreement(*p, *cap, c, model);
    }
  }
  EXPECT_EQ(listed.size(), 92u);
  EXPECT_GE(with_body, 14u);
  for (const Procedure& p : model.procedures) EXPECT_TRUE(listed.count(p.key)) << p.key << " is in no topic";
  for (const auto& [key, cap] : display.caps) {
    EXPECT_TRUE(listed.count(key)) << key << " is in no topic";
    EXPECT_NE(find_capability_record(model.procedures, key), nullptr) << key << " has no pack record";
    check_trees(key, cap);
  }
}

}  // namespace
}  // namespace veltra
