// Reading the model's readable JSON sources at build time.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "lib/json.h"

namespace veltra {

std::optional<std::string> read_file(const std::filesystem::path& path);

enum class SourceText { Utf8, PrintableAscii };

// One source file as a JSON object, or the reasons it is not usable, each led by the file's
// name. The JSON reader lets a repeated key replace the earlier one; a source must not repeat a
// key in any object.
std::optional<JsonValue> read_json_source(const std::filesystem::path& path, std::vector<std::string>& errors,
                                          SourceText allowed = SourceText::Utf8);

}  // namespace veltra
