/*
 * Checks a formula tree before it is typeset. check reads one node's tag and arity, checks its
 * text arguments and recurses into its child nodes, returning the first fault it meets, depth
 * first and left to right; validate_math is its public entry. A tag is either "^_" or a single
 * character, so a tag of any other length is an unknown node. make_group_node builds the row node
 * that wraps a list of nodes.
 */
#include "math/formula.h"

#include <cmath>

namespace veltra {

namespace {

std::string unknown_node(std::string_view tag, size_t arguments) {
  return "unknown node " + std::string(tag) + " with " + std::to_string(arguments) + " arguments";
}

std::string text_fault(std::string_view tag) { return std::string(tag) + ": text"; }

bool is_text(const JsonValue& v) { return v.is_string(); }

// One node and then its children; `args[k]` is argument k + 1.
std::optional<std::string> check(const JsonValue& v) {
  const JsonArray* node = v.if_array();
  // Anything but a non-empty array led by a string is reported with its JSON text, so a bare 5
  // gives "not a node: 5".
  if (!node || node->empty() || !(*node)[0].is_string()) return "not a node: " + write_json(v);
  const std::string& tag = (*node)[0].as_string();
  // args skips the tag, so n counts arguments only; a node holding just its tag has an empty span.
  const std::span<const JsonValue> args(node->data() + 1, node->size() - 1);
  const size_t n = args.size();

  if (tag == "^_") {
    if (n != 3) return unknown_node(tag, n);
    for (const JsonValue& a : args) {
      if (auto fault = check(a)) return fault;
    }
    return std::nullopt;
  }
  if (tag.size() != 1) return unknown_node(tag, n);

  switch (tag[0]) {
    case 'i':
    case 'k':
    case 'n':
    case 'o':
    case 'p':
    case 'r':
    case 't':
      // Text nodes need a string as their first argument; any further arguments are not looked at.
      if (n < 1 || !is_text(args[0])) return text_fault(tag);
      return std::nullopt;
    case 's': {
      // The width must be a number whose decimal text reads as a finite double.
      std::optional<double> em = n >= 1 ? args[0].if_f64() : std::nullopt;
      if (!em || !std::isfinite(*em)) return "s: em";
      return std::nullopt;
    }
    case 'g':
      // The row's children are checked in order, and the first faulty one ends the walk.
      if (n < 1 || !args[0].is_array()) return "g: row";
      for (const JsonValue& child : args[0].items()) {
        if (auto fault = check(child)) return fault;
      }
      return std::nullopt;
    case '_':
    case '^':
      if (n != 2) return unknown_node(tag, n);
      if (auto fault = check(args[0])) return fault;
      return check(args[1]);
    case 'f':
      // A third argument (the rule switch) is not checked.
      if (n < 2) return unknown_node(tag, n);
      if (auto fault = check(args[0])) return fault;
      return check(args[1]);
    case 'a':
      if (n != 2) return unknown_node(tag, n);
      if (!is_text(args[0])) return text_fault(tag);
      return check(args[1]);
    case 'd':
      if (n != 3) return unknown_node(tag, n);
      if (!is_text(args[0]) || !is_text(args[1])) return text_fault(tag);
      return check(args[2]);
    case 'q':
      if (n < 1) return unknown_node(tag, n);
      if (auto fault = check(args[0])) return fault;
      // The second argument, the index, is optional.
      if (n >= 2) return check(args[1]);
      return std::nullopt;
    case 'L':
      if (n != 3) return unknown_node(tag, n);
      if (!is_text(args[0])) return text_fault(tag);
      // A null limit means the operator has none on that side; anything else must be a valid node.
      if (!args[1].is_null()) {
        if (auto fault = check(args[1])) return fault;
      }
      if (!args[2].is_null()) return check(args[2]);
      return std::nullopt;
    case 'm': {
      if (n < 3) return unknown_node(tag, n);
      const JsonArray* rows = args[0].if_array();
      if (!rows) return "m: rows";
      for (const JsonValue& row : *rows) {
        // Every row must be an array before any cell is checked, so a malformed later row is
        // reported ahead of a faulty cell in an earlier row.
        if (!row.is_array()) return "m: row";
      }
      // Every cell is checked before the delimiters; a fourth argument (alignment) is not.
      for (const JsonValue& row : *rows) {
        for (const JsonValue& cell : row.items()) {
          if (auto fault = check(cell)) return fault;
        }
      }
      if (!is_text(args[1]) || !is_text(args[2])) return text_fault(tag);
      return std::nullopt;
    }
    default:
      return unknown_node(tag, n);
  }
}

}  // namespace

std::optional<std::string> validate_math(const JsonValue& tree) { return check(tree); }

MathNode make_group_node(std::span<const JsonValue> nodes) {
  return json_array({json_string("g"), json_array(JsonArray(nodes.begin(), nodes.end()))});
}

}  // namespace veltra
