// Helpers shared by the layout's source files; not part of the module's interface.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "math/layout.h"

namespace veltra::detail {

// A node's tag and its arguments (argument k is args[k - 1]); empty when the value is no node.
struct NodeView {
  const std::string* tag = nullptr;
  std::span<const JsonValue> args;
  explicit operator bool() const { return tag != nullptr; }
};
NodeView view_node(const JsonValue& value);

// Argument k as a text; the empty text when it is missing or not a text.
std::string_view text_arg(const NodeView& node, size_t k);
// Argument k; nullptr when missing.
const JsonValue* arg(const NodeView& node, size_t k);

// Whether any character of the UTF-8 text satisfies the predicate.
bool any_char(std::string_view text, bool (*pred)(char32_t));
size_t char_count(std::string_view text);
// The character when the text is exactly one.
std::optional<char32_t> only_char(std::string_view text);

// An empty box of the width.
MathBox blank(float width);
// Places the child on the row's baseline at its end, and advances the row's width past it.
void place_at_pen(MathBox& row, MathBox&& child);

}  // namespace veltra::detail
