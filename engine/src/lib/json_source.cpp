/*
 * Reads one build-time source file and turns it into a JSON object, adding each reason for refusal
 * to the caller's error list with the file name in front. The bytes are read whole, optionally
 * checked to be printable ASCII, tokenised into a tape, scanned for repeated keys in each object,
 * and only then converted to a value whose top must be an object.
 */
#include "lib/json_source.h"

#include <fstream>
#include <iterator>
#include <set>
#include <string_view>

namespace veltra {

std::optional<std::string> read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  // A file that cannot be opened gives nothing; the caller words the error.
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::optional<JsonValue> read_json_source(const std::filesystem::path& path, std::vector<std::string>& errors,
                                          SourceText allowed) {
  const std::string name = path.filename().string();
  std::optional<std::string> text = read_file(path);
  if (!text) {
    errors.push_back(name + ": cannot be read");
    return std::nullopt;
  }
  if (allowed == SourceText::PrintableAscii) {
    for (size_t i = 0; i < text->size(); ++i) {
      const auto c = static_cast<unsigned char>((*text)[i]);
      // Tab, line feed and carriage return are the only control bytes let through; a form feed
      // (0x0C) or any byte from 0x80 up stops the read and its offset is reported.
      if (c >= 0x80 || (c < 0x20 && c != '\n' && c != '\r' && c != '\t')) {
        errors.push_back(name + ": byte " + std::to_string(i) + " is not printable ASCII");
        return std::nullopt;
      }
    }
  }
  JsonResult<JsonTape> tape = read_json_tape(*text);
  if (!tape) {
    errors.push_back(name + ": " + tape.error().description());
    return std::nullopt;
  }
  const std::vector<JsonToken>& tokens = tape->tokens;
  bool repeated = false;
  // Every object on the tape is checked, nested ones too, and all repeats are reported before the
  // source is refused.
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != JsonTokenKind::ObjectStart) continue;
    std::set<std::string_view> keys;
    // Members are a key token followed by its value.
    for (size_t k = i + 1; tokens[k].kind != JsonTokenKind::ObjectEnd; k = tokens[k + 1].next) {
      const std::string_view key = tape->text(tokens[k]);
      // insert reports false for a key already seen in this same object.
      if (keys.insert(key).second) continue;
      errors.push_back(name + ": " +
                       json_error_at("key \"" + std::string(key) + "\" is repeated in an object", *text, tokens[k].end)
                           .description());
      repeated = true;
    }
  }
  // Conversion runs only on a tape free of repeats, since the value would keep just the last of
  // them.
  if (repeated) return std::nullopt;
  JsonValue value = json_tape_value(*tape, 0);
  if (!value.is_object()) {
    errors.push_back(name + ": is not a JSON object");
    return std::nullopt;
  }
  return value;
}

}  // namespace veltra
