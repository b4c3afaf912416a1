// The worked example of each pack procedure, solve('key', A='1 V', B=[1.0, 2.0], c=3), as the
// compute request it stands for: {"key": ..., "inputs": {...}}. Shared by tests and benchmarks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "pack/records.h"

namespace veltra {

// Nothing (null) where a part does not read as JSON once its quotes are made JSON quotes.
inline JsonValue request_of_example(std::string_view example) {
  std::vector<std::string> parts(1);
  int depth = 0;
  bool quoted = false;
  const size_t open = example.find('(');
  for (size_t i = open == std::string_view::npos ? example.size() : open + 1; i + 1 < example.size(); ++i) {
    const char c = example[i];
    if (c == '\'') {
      quoted = !quoted;
      parts.back() += '"';
      continue;
    }
    if (!quoted && (c == '[' || c == '(')) ++depth;
    if (!quoted && (c == ']' || c == ')')) --depth;
    if (!quoted && depth == 0 && c == ',') {
      parts.emplace_back();
      continue;
    }
    if (quoted && (c == '"' || c == '\\')) parts.back() += '\\';
    parts.back() += c;
  }
  JsonObject inputs;
  for (size_t i = 1; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    const size_t eq = part.find('=');
    if (eq == std::string::npos) continue;
    std::string name = part.substr(0, eq);
    name.erase(0, name.find_first_not_of(' '));
    JsonResult<JsonValue> value = parse_json_text(part.substr(eq + 1));
    inputs.push_back({name, value ? *value : json_null()});
  }
  JsonResult<JsonValue> key = parse_json_text(parts[0]);
  return json_object({{"key", key ? *key : json_null()}, {"inputs", json_object(std::move(inputs))}});
}

inline std::vector<JsonValue> worked_example_requests(const Model& model) {
  std::vector<JsonValue> out;
  for (const Procedure& p : model.procedures) out.push_back(request_of_example(p.structured_example));
  return out;
}

}  // namespace veltra
