/*
 * Turns explanation templates into text by scanning for "{", reading a prefix:name} placeholder
 * and filling it from the context's "inputs" and "outputs" sections. Values become display text
 * through format_display_value, which recurses through arrays and objects. A "unit" placeholder
 * yields only the entry's unit, and the other prefixes yield the value followed by its unit.
 * render_explanation keeps scanning after a fill fails, but then returns nothing at all.
 */
#include "engine/explain.h"

#include <cmath>

#include "num/num.h"

namespace veltra {

namespace {

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

bool is_name(std::string_view s) {
  // The empty name is refused, so "{in:}" is plain text, not a placeholder.
  if (s.empty() || !(is_ascii_letter(s[0]) || s[0] == '_')) return false;
  for (char c : s) {
    if (!(is_ascii_letter(c) || is_ascii_digit(c) || c == '_')) return false;
  }
  return true;
}

// A number as the runtime's six-significant-digit form; integer texts stay as written.
std::string display_number(const std::string& text) {
  // Only texts with a point or an exponent are reparsed: "12" comes back unchanged, while "1.50"
  // goes through format_significant. A text that does not parse is formatted as NaN.
  if (text.find_first_of(".eE") != std::string::npos) {
    const double x = json_number_to_f64(text).value_or(std::nan(""));
    return format_significant(x, 6);
  }
  // An integer negative zero is shown as "0".
  return text == "-0" ? "0" : text;
}

// The complex form, or nothing when a part is not a number.
std::optional<std::string> display_complex(const JsonValue& re, const JsonValue& im) {
  const std::optional<double> a = re.if_f64();
  const std::optional<double> b = im.if_f64();
  if (!a || !b) return std::nullopt;
  // The NaN test keeps a NaN imaginary part with its sign bit set on the " + " branch. For
  // example, re 1.5 and im -2 give "1.5 - 2i".
  const bool minus = !std::isnan(*b) && std::signbit(*b);
  return format_significant(*a, 6) + (minus ? " - " : " + ") + format_significant(std::fabs(*b), 6) + "i";
}

// The unit an entry's value is written with: "" for none, null and the unit "1".
std::string entry_unit(const JsonValue& entry) {
  const JsonValue* unit = entry.find("unit");
  std::string text;
  if (unit && unit->is_string()) {
    text = unit->as_string();
  } else if (unit && !unit->is_null()) {
    // A unit that is neither a string nor null is shown as its JSON text.
    text = write_json(*unit);
  }
  // The unit "1" marks a dimensionless value, so fill appends nothing for it.
  return text == "1" ? std::string() : text;
}

const JsonValue* section(const JsonValue& context, std::string_view name) {
  const JsonValue* s = context.find(name);
  // A section that is present but not an object counts as absent.
  return s && s->is_object() ? s : nullptr;
}

// The entry a placeholder names, by its prefix; "val" and "unit" look at the outputs first.
const JsonValue* find_entry(const JsonValue& context, std::string_view prefix, std::string_view name) {
  const JsonValue* inputs = section(context, "inputs");
  const JsonValue* outputs = section(context, "outputs");
  if (prefix == "in") return inputs ? inputs->find(name) : nullptr;
  if (prefix == "out") return outputs ? outputs->find(name) : nullptr;
  // For "val" and "unit", an output shadows an input of the same name.
  if (const JsonValue* found = outputs ? outputs->find(name) : nullptr) return found;
  return inputs ? inputs->find(name) : nullptr;
}

// The placeholder's text, or nothing when it cannot be filled.
std::optional<std::string> fill(const JsonValue& context, const Placeholder& p) {
  const JsonValue* entry = find_entry(context, p.prefix, p.name);
  if (!entry || !entry->is_object()) return std::nullopt;
  const std::string unit = entry_unit(*entry);
  if (p.prefix == "unit") {
    // A "unit" placeholder whose entry has no unit fails the whole render; it does not yield empty
    // text.
    if (unit.empty()) return std::nullopt;
    return unit;
  }
  const JsonValue* value = entry->find("value");
  if (!value) return std::nullopt;
  // A null value, or a container holding one, cannot be shown, so the fill fails.
  std::optional<std::string> text = format_display_value(*value);
  if (!text) return std::nullopt;
  if (!unit.empty()) *text += " " + unit;
  return text;
}

}  // namespace

std::optional<Placeholder> parse_placeholder(std::string_view rest) {
  // rest runs to the end of the template. The colon may therefore lie far ahead, but the prefix
  // test below refuses any text that is not one of the four prefixes.
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::string_view prefix = rest.substr(0, colon);
  if (prefix != "in" && prefix != "out" && prefix != "val" && prefix != "unit") return std::nullopt;
  const size_t close = rest.find('}', colon + 1);
  if (close == std::string_view::npos) return std::nullopt;
  const std::string_view name = rest.substr(colon + 1, close - colon - 1);
  if (!is_name(name)) return std::nullopt;
  // The length runs from just after "{" to just past "}": "in:T}" gives 5.
  return Placeholder{prefix, name, close + 1};
}

std::optional<std::string> render_explanation(std::string_view template_text, const JsonValue& context) {
  std::string out;
  bool failed = false;
  std::string_view rest = template_text;
  for (;;) {
    const size_t brace = rest.find('{');
    if (brace == std::string_view::npos) {
      out += rest;
      break;
    }
    out += rest.substr(0, brace);
    // The brace is consumed. When no placeholder follows, it is written back and scanning resumes
    // right after it, so "{{out:T}" gives "{" followed by the filled placeholder.
    rest.remove_prefix(brace + 1);
    std::optional<Placeholder> p = parse_placeholder(rest);
    if (!p) {
      // Not a placeholder: the brace is text and what follows is scanned again.
      out += '{';
      continue;
    }
    // Scanning goes on after a failure, though the result is already lost.
    if (std::optional<std::string> text = fill(context, *p)) {
      out += *text;
    } else {
      failed = true;
    }
    // The placeholder is skipped even when its fill failed, so scanning stays aligned.
    rest.remove_prefix(p->length);
  }
  if (failed) return std::nullopt;
  return out;
}

std::optional<std::string> format_display_value(const JsonValue& v) {
  switch (v.type()) {
    case JsonType::Null: return std::nullopt;
    case JsonType::Bool: return v.as_bool() ? "yes" : "no";
    case JsonType::Number: return display_number(v.number_text());
    case JsonType::String: return v.as_string();
    case JsonType::Array: {
      std::string out = "[";
      for (size_t k = 0; k < v.items().size(); ++k) {
        std::optional<std::string> item = format_display_value(v.items()[k]);
        if (!item) return std::nullopt;
        if (k) out += ", ";
        out += *item;
      }
      return out + "]";
    }
    case JsonType::Object: {
      const JsonObject& members = v.members();
      const JsonValue* re = v.find("re");
      const JsonValue* im = v.find("im");
      // Only an object with exactly the two members "re" and "im" is a complex number. If either
      // part is not a number, the result is nothing, with no fallback to the object form.
      if (members.size() == 2 && re && im) return display_complex(*re, *im);
      std::string out = "{";
      for (size_t k = 0; k < members.size(); ++k) {
        std::optional<std::string> item = format_display_value(members[k].value);
        if (!item) return std::nullopt;
        if (k) out += ", ";
        // Members are shown in the object's stored order, each as "key: value".
        out += members[k].key + ": " + *item;
      }
      return out + "}";
    }
  }
  return std::nullopt;
}

}  // namespace veltra
