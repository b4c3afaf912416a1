// The display sources of the shipped model (electronics-engineering/data/display: a manifest,
// model.json with the model's fields and its topics, and one file of display records per family
// of capabilities) and the two documents the program embeds: the display model and the model
// index. The sources are checked strictly here, so that the program's readers never meet a fault.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltra {

struct DisplayBuild {
  std::string display_text;         // the display model document; empty when there are errors
  std::string index_text;           // the model index document; empty when there are errors
  std::vector<std::string> errors;  // "file: where: what", in the order found
};

// Reads manifest.json in the source directory and the sources it lists, checks them and writes
// both documents, compact, with the capabilities in topic order.
DisplayBuild build_display_texts(const std::filesystem::path& source_dir);

// The C++ source that defines electronics_display_text() and model_index_text(); nothing when a
// text holds the literals' closing delimiter.
std::optional<std::string> display_texts_source(std::string_view display_text, std::string_view index_text);

}  // namespace veltra
