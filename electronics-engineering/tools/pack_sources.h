// The engine pack's readable sources (data/pack/*.json, pretty-printed) and the one stored text
// that the program embeds: merging, validation and the canonical writer of the pack builder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"

namespace veltra {

// The stored form of a JSON value: one line, ", " and ": " between items, object keys sorted
// bytewise at every level, numbers as written, texts between quotes as they are. Nothing when a
// text (a key included) holds a character that would need an escape sequence or is not
// printable ASCII: the stored pack has none.
std::optional<std::string> canonical_json(const JsonValue& value);

struct PackBuild {
  std::string text;                 // the stored pack; empty when there are errors
  std::vector<std::string> errors;  // "file: where: what", in the order found
};

// Reads manifest.json in the source directory and the sources it lists, in that order, merges
// them (top-level arrays of the same key are concatenated, every other top-level key comes from
// one file only), validates the whole and writes its stored text.
PackBuild build_pack_text(const std::filesystem::path& source_dir);

// Checks a merged pack document; the texts say what is wrong, empty when nothing is.
std::vector<std::string> validate_pack(const JsonValue& pack);

// The C++ source that defines engine_pack_text() with the given stored text.
std::optional<std::string> pack_text_source(std::string_view text);

}  // namespace veltra
