/*
 * Builds the stored engine pack from a source folder: build_pack_text reads manifest.json, merges
 * the top-level members of the listed sources (lists joined in manifest order, any other repeated
 * key an error), reports unlisted .json files, then validates and writes the result canonically.
 * Validator runs its checks in a fixed order: the top level first, stopping on any error there,
 * then kinds, which fill the kind sets later checks consult, then vocabulary, then procedures,
 * which record each procedure's declared inputs and questions for the form checks last. The
 * canonical text sorts object keys and refuses any text that would need an escape;
 * pack_text_source wraps it as C++ raw-string literals.
 */
#include "pack_sources.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <sstream>

#include "lib/decimal.h"
#include "lib/json_source.h"

namespace veltra {

namespace {

// ---------------------------------------------------------------------------
// Canonical writer

bool storable_text(std::string_view s) {
  // Only printable ASCII other than the quote and the backslash passes, so every text can be
  // written between plain quotes with no escape sequence; an empty text passes.
  return std::all_of(s.begin(), s.end(), [](char c) { return c >= 0x20 && c <= 0x7e && c != '"' && c != '\\'; });
}

// Numbers are written as their stored text, lists with ", " between items, objects as "key": value
// with ", " between members; false as soon as any text or key cannot be stored, with `out` then
// holding a partial write.
bool write_canonical(std::string& out, const JsonValue& v) {
  switch (v.type()) {
    case JsonType::Null: out += "null"; return true;
    case JsonType::Bool: out += v.as_bool() ? "true" : "false"; return true;
    case JsonType::Number: out += v.number_text(); return true;
    case JsonType::String:
      if (!storable_text(v.as_string())) return false;
      out += '"';
      out += v.as_string();
      out += '"';
      return true;
    case JsonType::Array: {
      out += '[';
      bool first = true;
      for (const JsonValue& item : v.items()) {
        if (!first) out += ", ";
        first = false;
        if (!write_canonical(out, item)) return false;
      }
      out += ']';
      return true;
    }
    case JsonType::Object: {
      std::vector<const JsonMember*> sorted;
      for (const JsonMember& m : v.members()) sorted.push_back(&m);
      // Sorting pointers leaves `v` untouched; the written order depends only on the keys, not on
      // the order the members were merged in.
      std::sort(sorted.begin(), sorted.end(), [](const JsonMember* a, const JsonMember* b) { return a->key < b->key; });
      out += '{';
      bool first = true;
      for (const JsonMember* m : sorted) {
        if (!first) out += ", ";
        first = false;
        if (!storable_text(m->key)) return false;
        out += '"';
        out += m->key;
        out += "\": ";
        if (!write_canonical(out, m->value)) return false;
      }
      out += '}';
      return true;
    }
  }
  // Reached only for a type value outside the cases above.
  return false;
}

// ---------------------------------------------------------------------------
// Source files

// ---------------------------------------------------------------------------
// Validation

class Validator {
 public:
  // The pack is held by reference, so it must outlive the Validator.
  explicit Validator(const JsonValue& pack) : pack_(pack) {}

  // A clean top level guarantees that each of the ten keys exists with its type, which is why
  // later checks dereference pack_.find(...) directly; check_kinds must precede everything that
  // calls known_kind, and check_procedures must precede check_forms, which reads procedures_.
  std::vector<std::string> run() {
    check_top_level();
    if (!errors_.empty()) return errors_;
    check_kinds();
    check_vocabulary();
    check_procedures();
    check_forms();
    return errors_;
  }

 private:
  using Where = const std::string&;

  // Each error reads "WHERE: WHAT", for example "kind X: \"dim\" must hold eight exponents".
  void fail(Where where, std::string_view what) { errors_.push_back(where + ": " + std::string(what)); }

  // Members of an object checked against the required and the optional keys.
  bool check_keys(Where where, const JsonValue& v, std::initializer_list<std::string_view> required,
                  std::initializer_list<std::string_view> optional = {}) {
    // A value that is no object is reported once and its members are not walked.
    if (!v.is_object()) {
      fail(where, "is not an object");
      return false;
    }
    bool ok = true;
    // Each missing required key is its own error.
    for (std::string_view key : required) {
      if (!v.find(key)) {
        fail(where, "lacks \"" + std::string(key) + "\"");
        ok = false;
      }
    }
    // Any key outside both lists is an error, so a misspelled optional key is reported rather than
    // ignored; the result is true only with nothing missing and nothing unknown.
    for (const JsonMember& m : v.members()) {
      bool known = std::find(required.begin(), required.end(), m.key) != required.end() ||
                   std::find(optional.begin(), optional.end(), m.key) != optional.end();
      if (!known) {
        fail(where, "has the unknown key \"" + m.key + "\"");
        ok = false;
      }
    }
    return ok;
  }

  bool expect(Where where, const JsonValue* v, JsonType type, std::string_view key) {
    // NAMES is read at the enumerator's numeric value, so its order has to follow JsonType's
    // enumerators.
    static constexpr std::array<const char*, 6> NAMES = {"null", "a flag", "a number", "a text", "a list", "an object"};
    // A missing member (null `v`) fails the same way as one of the wrong type.
    if (v && v->type() == type) return true;
    fail(where, "\"" + std::string(key) + "\" must be " + NAMES[static_cast<size_t>(type)]);
    return false;
  }
  const std::string* text_field(Where where, const JsonValue& obj, std::string_view key) {
    const JsonValue* v = obj.find(key);
    // The pointer points into the pack and lives as long as it; null after an error when the
    // member is missing or no text.
    return expect(where, v, JsonType::String, key) ? &v->as_string() : nullptr;
  }
  // A list whose every element is a text.
  std::vector<std::string> text_list(Where where, const JsonValue& obj, std::string_view key) {
    std::vector<std::string> out;
    const JsonValue* v = obj.find(key);
    // A missing or non-list member gives one error and an empty result.
    if (!expect(where, v, JsonType::Array, key)) return out;
    for (const JsonValue& item : v->items()) {
      if (!item.is_string()) {
        fail(where, "\"" + std::string(key) + "\" holds something that is not a text");
        continue;
      }
      // Items that are not texts are reported and skipped; the texts among them are still
      // returned.
      out.push_back(item.as_string());
    }
    return out;
  }
  void known_kind(Where where, const std::string& kind) {
    // Meaningful only after check_kinds has filled kinds_.
    if (!kinds_.count(kind)) fail(where, "unknown kind \"" + kind + "\"");
  }

  void check_top_level() {
    // All ten keys are required and none is optional.
    if (!check_keys("pack", pack_, {"distribution", "forms", "kinds", "labels", "model", "procedures", "relations",
                                    "skipped", "terms", "version"}))
      return;
    for (const char* key : {"model", "distribution", "version"}) text_field("pack", pack_, key);
    for (const char* key : {"forms", "procedures", "relations", "skipped"}) expect("pack", pack_.find(key), JsonType::Array, key);
    for (const char* key : {"kinds", "labels", "terms"}) expect("pack", pack_.find(key), JsonType::Object, key);
  }

  void check_kinds() {
    // Every kind name is recorded even when its body fails below, so a bad kind body gives its own
    // errors instead of an "unknown kind" at each use.
    for (const JsonMember& m : pack_.find("kinds")->members()) {
      const std::string where = "kind " + m.key;
      kinds_.insert(m.key);
      if (!check_keys(where, m.value, {"difference", "dim", "unit"})) continue;
      text_field(where, m.value, "unit");
      expect(where, m.value.find("difference"), JsonType::Bool, "difference");
      std::vector<std::string> dim = text_list(where, m.value, "dim");
      // The exponents are stored as texts, each parsed as an integer; there must be exactly eight.
      if (dim.size() != 8) fail(where, "\"dim\" must hold eight exponents");
      for (const std::string& e : dim) {
        std::optional<int64_t> exponent = json_number_to_i64(e);
        if (!exponent) fail(where, "exponent \"" + e + "\" is not an integer");
        // A kind counts as dimensioned when any exponent parses to non-zero: all eight "0" leaves
        // it out, one "1" among them puts it in.
        if (exponent && *exponent != 0) dimensioned_.insert(m.key);
      }
    }
  }

  // A wording is compared word by word with a question: it must hold a word.
  static bool holds_word(std::string_view text) {
    // Any ASCII letter will do: "1/2" fails, "x2" passes.
    return std::any_of(text.begin(), text.end(), [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
  }
  // A null text was already reported by text_field, so it is skipped here and in named.
  void wording(Where where, const std::string* text, std::string_view what) {
    if (text && !holds_word(*text)) fail(where, std::string(what) + " \"" + *text + "\" holds no word");
  }
  void named(Where where, const std::string* text, std::string_view what) {
    if (text && text->empty()) fail(where, std::string(what) + " must not be empty");
  }

  void check_vocabulary() {
    for (const JsonMember& m : pack_.find("labels")->members()) {
      const std::string where = "label " + m.key;
      const JsonArray* pair = m.value.if_array();
      // A label maps its phrase, the member key, to a pair [kind, role] of two texts; anything
      // else is reported and skipped.
      if (!pair || pair->size() != 2 || !(*pair)[0].is_string() || !(*pair)[1].is_string()) {
        fail(where, "must be [kind, role]");
        continue;
      }
      known_kind(where, (*pair)[0].as_string());
      wording(where, &m.key, "the phrase");
      named(where, &(*pair)[1].as_string(), "the role");
    }
    const JsonValue& terms = *pack_.find("terms");
    if (!check_keys("terms", terms, {"context", "implied", "kind_tags", "refine", "role_default_tags", "sign",
                                     "unsupported"}))
      return;
    std::set<std::string> tags;
    // The tags gathered here are the ones role_default_tags may name; one phrase may give several
    // different tags, but the same phrase and tag pair twice is an error.
    if (expect("terms", terms.find("context"), JsonType::Array, "context")) {
      std::set<std::pair<std::string, std::string>> entries;
      for (const JsonValue& c : terms.find("context")->items()) {
        if (!check_keys("terms context", c, {"phrase", "tag"})) continue;
        const std::string* phrase = text_field("terms context", c, "phrase");
        const std::string* tag = text_field("terms context", c, "tag");
        wording("terms context", phrase, "the phrase");
        named("terms context", tag, "the tag");
        if (!phrase || !tag) continue;
        tags.insert(*tag);
        if (!entries.emplace(*phrase, *tag).second)
          fail("terms context", "\"" + *phrase + "\" gives the tag " + *tag + " twice");
      }
    }
    if (expect("terms", terms.find("implied"), JsonType::Array, "implied")) {
      for (const JsonValue& c : terms.find("implied")->items()) {
        const std::string where = "terms implied";
        if (!check_keys(where, c, {"kind", "phrase", "role", "unit", "value"})) continue;
        wording(where, text_field(where, c, "phrase"), "the phrase");
        named(where, text_field(where, c, "role"), "the role");
        text_field(where, c, "unit");
        if (const std::string* kind = text_field(where, c, "kind")) known_kind(where, *kind);
        if (expect(where, c.find("value"), JsonType::Number, "value")) {
          std::optional<double> v = json_number_to_f64(c.find("value")->number_text());
          // A number text that does not convert, or converts to an infinity or NaN, fails here.
          if (!v || !std::isfinite(*v)) fail(where, "the value must be a finite number");
        }
      }
    }
    if (expect("terms", terms.find("kind_tags"), JsonType::Object, "kind_tags")) {
      for (const JsonMember& m : terms.find("kind_tags")->members()) {
        // An unknown kind is reported once by known_kind; the dimension test below runs only on
        // known kinds, so it adds no second error.
        known_kind("terms kind_tags", m.key);
        // Only a stated value of the kind's dimension adds the tag; a pure number never does.
        if (kinds_.count(m.key) && !dimensioned_.count(m.key))
          fail("terms kind_tags", "the kind " + m.key + " has no dimension, so its tag is never added");
        if (!m.value.is_string()) fail("terms kind_tags", "the tag of " + m.key + " must be a text");
        else named("terms kind_tags", &m.value.as_string(), "the tag of " + m.key);
      }
    }
    // Each of these three must be a list of texts, each text holding a word.
    for (const char* key : {"refine", "sign", "unsupported"})
      for (const std::string& w : text_list("terms", terms, key)) wording(std::string("terms ") + key, &w, "the wording");
    // Checked against the context tags gathered above; when "context" is no list that set is empty
    // and every default tag is reported.
    for (const std::string& tag : text_list("terms", terms, "role_default_tags"))
      if (!tags.count(tag)) fail("terms role_default_tags", "no context phrase gives the tag " + tag);
  }

  // One procedure's declarations, filled by check_procedures and check_inputs and read by the
  // example and form checks; symbols, required, types and choices run in parallel, index i being
  // the same input in each.
  struct Declared {
    std::vector<std::string> symbols;  // in declared order
    std::vector<bool> required;
    // Empty when the input's type is missing or not a text.
    std::vector<std::string> types;
    std::vector<std::vector<std::string>> choices;
    // Each must also be one of `questions`.
    std::vector<std::string> templates;
    std::vector<std::string> questions;
  };

  void check_procedures() {
    for (const JsonValue& p : pack_.find("procedures")->items()) {
      // The key is read before the keys are checked so that every error can name the procedure, or
      // "?" when it has no text key.
      const std::string* key_text = p.is_object() ? p.find("key") ? p.find("key")->if_string() : nullptr : nullptr;
      const std::string where = "procedure " + (key_text ? *key_text : std::string("?"));
      if (!check_keys(where, p, {"assumptions", "conditions", "equations", "inputs", "key", "keywords", "method", "name",
                                 "native", "outputs", "primary", "questions", "structured_example", "templates",
                                 "topic"}))
        continue;
      for (const char* key : {"key", "name", "method", "primary", "structured_example", "topic"}) text_field(where, p, key);
      for (const char* key : {"assumptions", "keywords"}) text_list(where, p, key);
      for (const char* key : {"conditions", "equations"}) expect(where, p.find(key), JsonType::Array, key);
      expect(where, p.find("native"), JsonType::Bool, "native");
      // Without a text key nothing is recorded, so forms naming that procedure later fail as
      // naming no procedure.
      if (!key_text) continue;
      if (procedures_.count(*key_text)) fail(where, "the key is used twice");
      // operator[] creates the record the first time a key is seen.
      Declared& d = procedures_[*key_text];
      d.templates = text_list(where, p, "templates");
      d.questions = text_list(where, p, "questions");
      // Templates are matched to questions by exact text.
      for (const std::string& t : d.templates) {
        if (std::find(d.questions.begin(), d.questions.end(), t) == d.questions.end())
          fail(where, "template \"" + t + "\" is not among the questions");
      }
      check_inputs(where, p, d);
      check_outputs(where, p);
      // check_inputs has run by now, so the declared symbols and required flags the example is
      // compared with are filled in.
      if (const std::string* ex = p.find("structured_example")->if_string()) check_structured_example(where, *key_text, *ex, d);
    }
  }

  void check_inputs(Where where, const JsonValue& p, Declared& d) {
    if (!expect(where, p.find("inputs"), JsonType::Array, "inputs")) return;
    // Required inputs must all come before the optional ones: required, optional, required fails
    // at the third.
    bool optional_seen = false;
    for (const JsonValue& in : p.find("inputs")->items()) {
      // The symbol is read before the keys are checked so the error label can name it.
      const std::string* sym = in.is_object() && in.find("symbol") ? in.find("symbol")->if_string() : nullptr;
      const std::string w = where + " input " + (sym ? *sym : std::string("?"));
      if (!check_keys(w, in, {"choices", "kind", "meaning", "required", "symbol", "type"},
                      {"max", "max_length", "min", "min_length"}))
        continue;
      text_field(w, in, "meaning");
      if (const std::string* kind = text_field(w, in, "kind")) known_kind(w, *kind);
      const std::string* type = text_field(w, in, "type");
      std::vector<std::string> choices = text_list(w, in, "choices");
      // Kept in sorted order, as binary_search needs; a new type must go in at its sorted place.
      static constexpr std::array<std::string_view, 8> TYPES = {"boolean", "choice", "edges", "integer",
                                                                "matrix", "number", "text", "vector"};
      if (type && !std::binary_search(TYPES.begin(), TYPES.end(), *type)) fail(w, "unknown type \"" + *type + "\"");
      if (type && *type == "choice" && choices.size() < 2) fail(w, "a choice needs at least two choices");
      if (type && *type != "choice" && !choices.empty()) fail(w, "only a choice has choices");
      // A missing or non-flag "required" is reported and the input is then treated as required for
      // the order check.
      bool required = true;
      if (expect(w, in.find("required"), JsonType::Bool, "required")) required = in.find("required")->as_bool();
      if (!required) optional_seen = true;
      else if (optional_seen) fail(w, "a required input follows an optional one");
      for (const char* key : {"min", "max"}) {
        if (in.find(key)) expect(w, in.find(key), JsonType::Number, key);
      }
      for (const char* key : {"min_length", "max_length"}) {
        const JsonValue* v = in.find(key);
        // The value must read as a non-negative 64-bit integer: -1 fails.
        if (v && !(v->is_number() && v->if_i64() && *v->if_i64() >= 0)) fail(w, "\"" + std::string(key) + "\" must be a count");
      }
      // An input without a text symbol gets no entry, which keeps the parallel vectors of Declared
      // aligned.
      if (!sym) continue;
      if (std::find(d.symbols.begin(), d.symbols.end(), *sym) != d.symbols.end()) fail(w, "the symbol is declared twice");
      d.symbols.push_back(*sym);
      d.required.push_back(required);
      d.types.push_back(type ? *type : std::string());
      d.choices.push_back(std::move(choices));
    }
  }

  void check_outputs(Where where, const JsonValue& p) {
    if (!expect(where, p.find("outputs"), JsonType::Array, "outputs")) return;
    // Output symbols must be unique within the procedure, and the primary output must be one of
    // them.
    std::set<std::string> symbols;
    for (const JsonValue& out : p.find("outputs")->items()) {
      const std::string* sym = out.is_object() && out.find("symbol") ? out.find("symbol")->if_string() : nullptr;
      const std::string w = where + " output " + (sym ? *sym : std::string("?"));
      if (!check_keys(w, out, {"expr", "kind", "meaning", "symbol"})) continue;
      text_field(w, out, "meaning");
      if (const std::string* kind = text_field(w, out, "kind")) known_kind(w, *kind);
      if (sym && !symbols.insert(*sym).second) fail(w, "the symbol is declared twice");
    }
    // When "primary" is no text, text_field has already reported it and this check is skipped.
    const std::string* primary = p.find("primary")->if_string();
    if (primary && !symbols.count(*primary)) fail(where, "the primary output \"" + *primary + "\" is not an output");
  }

  // solve('key', A='1 V', B=[1.0, 2.0], c=3): the required inputs, in declared order.
  void check_structured_example(Where where, const std::string& key, const std::string& ex, const Declared& d) {
    // For solve('rc', R='1 kΩ', C='1 uF') the text after the head and before the final ')' is ",
    // R='1 kΩ', C='1 uF'", which splits into "", "R='1 kΩ'" and "C='1 uF'"; the empty first part
    // is skipped and the names read R and C.
    const std::string head = "solve('" + key + "'";
    if (ex.compare(0, head.size(), head) != 0 || ex.empty() || ex.back() != ')') {
      fail(where, "the structured example must read solve('" + key + "', ...)");
      return;
    }
    std::vector<std::string> named;
    for (const std::string& part : split_top_level(std::string_view(ex).substr(head.size(), ex.size() - head.size() - 1))) {
      if (part.empty()) continue;
      size_t eq = part.find('=');
      // A part with no '=' or starting with '=' has no name.
      if (eq == std::string::npos || eq == 0) {
        fail(where, "the structured example has \"" + part + "\" without a name");
        continue;
      }
      named.push_back(part.substr(0, eq));
    }
    // Optional inputs are not wanted, so naming one in the example fails the comparison just as
    // leaving out a required one does.
    std::vector<std::string> wanted;
    for (size_t i = 0; i < d.symbols.size(); ++i) {
      if (d.required[i]) wanted.push_back(d.symbols[i]);
    }
    if (named != wanted) fail(where, "the structured example must name the required inputs in declared order");
  }

  // Splits at ", " outside brackets and quotes; a leading ", " gives an empty first part.
  static std::vector<std::string> split_top_level(std::string_view s) {
    // A quote toggles the quoted state on each ' so commas inside quotes never split; brackets and
    // parentheses nest. "R = 1 kΩ, C = [1, 2]" splits into "R = 1 kΩ" and "C = [1, 2]".
    std::vector<std::string> parts;
    int depth = 0;
    bool quoted = false;
    size_t start = 0;
    for (size_t i = 0; i < s.size(); ++i) {
      char c = s[i];
      if (c == '\'') quoted = !quoted;
      if (quoted) continue;
      if (c == '[' || c == '(') ++depth;
      if (c == ']' || c == ')') --depth;
      // Only a comma followed by a blank splits at top level: "a,b" stays one part and a final
      // lone comma splits nothing.
      if (depth == 0 && c == ',' && i + 1 < s.size() && s[i + 1] == ' ') {
        parts.emplace_back(s.substr(start, i - start));
        start = i + 2;
        // Skips the blank after the comma as well.
        ++i;
      }
    }
    // The last part is always added, so an empty text gives one empty part.
    parts.emplace_back(s.substr(start));
    return parts;
  }

  // A question as "prefix: SYM = value, SYM = value".
  struct Stated {
    std::string prefix;
    std::vector<std::pair<std::string, std::string>> values;
  };
  // "555 astable: RA = 1 kΩ, C = 10 nF" gives the prefix "555 astable" and the pairs (RA, "1 kΩ")
  // and (C, "10 nF"); the prefix ends at the first ": ".
  static std::optional<Stated> read_question(std::string_view q) {
    size_t colon = q.find(": ");
    if (colon == std::string_view::npos) return std::nullopt;
    Stated st;
    st.prefix = std::string(q.substr(0, colon));
    std::string_view rest = q.substr(colon + 2);
    // Nothing after ": " gives a question with a prefix and no values.
    if (rest.empty()) return st;
    for (const std::string& part : split_top_level(rest)) {
      size_t eq = part.find(" = ");
      // A single part without " = " rejects the whole question.
      if (eq == std::string::npos) return std::nullopt;
      st.values.emplace_back(part.substr(0, eq), part.substr(eq + 3));
    }
    return st;
  }
  // The number that begins a stated value ("10" of "10 uF"), when there is one.
  static std::optional<double> leading_number(std::string_view text) {
    // The text up to the first blank, or the whole text when there is none, must parse as a
    // decimal.
    return parse_standard_decimal(text.substr(0, text.find(' ')));
  }
  // The elements of a stated list "[1, 2, -0.5]"; nothing when the text is no list.
  static std::optional<std::vector<std::string>> list_elements(std::string_view text) {
    // The elements must be separated by ", " as split_top_level splits, and every one must parse
    // as a decimal, or the text is no list.
    if (text.size() < 2 || text.front() != '[' || text.back() != ']') return std::nullopt;
    std::vector<std::string> out = split_top_level(text.substr(1, text.size() - 2));
    for (const std::string& e : out) {
      if (!parse_standard_decimal(e)) return std::nullopt;
    }
    return out;
  }

  // Unit spellings that state the same quantity, the stored one first: a temperature
  // difference per watt reads the same in kelvin and in degrees Celsius.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 1> SAME_UNITS = {{{"K/W", "degC/W"}}};

  // A stored text that a question states in other words: a choice written with a blank for
  // its hyphen ("half wave"), or a number in another spelling of the same unit.
  static bool reads_as(const std::string& stored, const std::string& stated, bool choice) {
    // Every blank of the stated choice becomes a hyphen: "half wave" reads as a stored
    // "half-wave".
    if (choice) {
      std::string hyphenated = stated;
      std::replace(hyphenated.begin(), hyphenated.end(), ' ', '-');
      return hyphenated == stored;
    }
    const size_t a = stored.find(' ');
    const size_t b = stated.find(' ');
    // The number parts must match as text, and the pair applies in one direction only: stored "2.5
    // K/W" reads as stated "2.5 degC/W", but "2.50 degC/W" does not, nor does a stored degC/W
    // against a stated K/W.
    if (a == std::string::npos || b == std::string::npos || stored.compare(0, a, stated, 0, b) != 0) return false;
    const std::string_view stored_unit = std::string_view(stored).substr(a + 1);
    const std::string_view stated_unit = std::string_view(stated).substr(b + 1);
    return std::any_of(SAME_UNITS.begin(), SAME_UNITS.end(),
                       [&](const auto& same) { return same.first == stored_unit && same.second == stated_unit; });
  }

  // The value that a form stores for an input agrees with the text its question states.
  bool agrees(const JsonValue& stored, const std::string& stated, bool choice) {
    // A stored text agrees when it is equal or reads as the stated text.
    if (stored.is_string()) return stored.as_string() == stated || reads_as(stored.as_string(), stated, choice);
    if (stored.is_number()) {
      // The number the text begins with: "ripple = 0.5 dB" stores 0.5.
      std::optional<double> a = stored.if_f64();
      std::optional<double> b = leading_number(stated);
      return a && b && *a == *b;
    }
    return false;
  }

  static size_t input_index(const Declared& d, const std::string& sym) {
    // The index of the symbol, or d.symbols.size() when it is not declared; callers compare
    // against that size.
    return static_cast<size_t>(std::find(d.symbols.begin(), d.symbols.end(), sym) - d.symbols.begin());
  }

  // The input each stated value is for: the word itself when it is a symbol; otherwise the one
  // stored input that the question names by no symbol ("type = Butterworth" stores ftype).
  std::optional<std::vector<std::string>> stated_symbols(Where where, const JsonValue& inputs, const Stated& st,
                                                         const Declared& d) {
    // Stored inputs that are declared symbols and that no stated word names.
    std::vector<std::string> unnamed;
    for (const JsonMember& m : inputs.members()) {
      bool named = std::any_of(st.values.begin(), st.values.end(), [&](const auto& v) { return v.first == m.key; });
      if (!named && input_index(d, m.key) < d.symbols.size()) unnamed.push_back(m.key);
    }
    std::vector<std::string> symbols;
    // With stored ftype and fc and a question stating "type = Butterworth, fc = 1 kHz", fc is its
    // own symbol and "type" takes ftype, the one unnamed stored input; the list is cleared, so a
    // second word that is no symbol fails.
    for (const auto& [word, text] : st.values) {
      if (input_index(d, word) < d.symbols.size()) {
        symbols.push_back(word);
      } else if (unnamed.size() == 1) {
        symbols.push_back(unnamed.front());
        unnamed.clear();
      } else {
        fail(where, "states " + word + ", which is no input");
        return std::nullopt;
      }
    }
    return symbols;
  }

  // The form's inputs are exactly the values that its question states, and they are inputs of
  // the capability; the result is the input of each stated value.
  std::optional<std::vector<std::string>> check_stated(Where where, const JsonValue& inputs, const Stated& st,
                                                       const Declared& d) {
    if (!inputs.is_object()) {
      fail(where, "\"inputs\" must be an object");
      return std::nullopt;
    }
    std::optional<std::vector<std::string>> symbols = stated_symbols(where, inputs, st, d);
    if (!symbols) return std::nullopt;
    // Equal counts, with every stated value found among the stored inputs, tie the stored members
    // to the stated values.
    bool ok = inputs.members().size() == st.values.size();
    for (size_t k = 0; k < st.values.size(); ++k) {
      const JsonValue* stored = inputs.find((*symbols)[k]);
      // The index is in range because every returned symbol is a declared one; a choice input
      // reads its stated text with blanks as hyphens.
      const bool choice = d.types[input_index(d, (*symbols)[k])] == "choice";
      if (!stored || !agrees(*stored, st.values[k].second, choice)) ok = false;
    }
    if (!ok) {
      fail(where, "\"inputs\" must hold exactly the values that \"q\" states");
      return std::nullopt;
    }
    return symbols;
  }

  void check_forms() {
    std::set<std::string> form_questions;
    std::set<std::string> solved_questions;
    size_t index = 0;
    for (const JsonValue& f : pack_.find("forms")->items()) {
      // The question text is read first so the error label can quote it; the index counts every
      // form, valid or not.
      const std::string* q = f.is_object() && f.find("q") ? f.find("q")->if_string() : nullptr;
      const std::string where = "form " + std::to_string(index++) + (q ? " \"" + *q + "\"" : std::string());
      const JsonValue* outcome = f.is_object() ? f.find("outcome") : nullptr;
      // A SOLVED form needs checks, inputs, key, outcome and q; any other form holds only outcome
      // and q.
      if (outcome && outcome->is_string() && outcome->as_string() == "SOLVED") {
        if (!check_keys(where, f, {"checks", "inputs", "key", "outcome", "q"})) continue;
        check_solved_form(where, f);
        if (q) solved_questions.insert(*q);
      } else {
        if (!check_keys(where, f, {"outcome", "q"})) continue;
        static constexpr std::array<std::string_view, 3> OTHERS = {"INVALID_INPUT", "NEEDS_INPUT", "UNRECOGNIZED_FORMAT"};
        // check_keys has just passed, so the outcome is present; OTHERS is sorted for
        // binary_search.
        if (!outcome->is_string() || !std::binary_search(OTHERS.begin(), OTHERS.end(), outcome->as_string()))
          fail(where, "unknown outcome");
      }
      if (!q) {
        fail(where, "\"q\" must be a text");
        continue;
      }
      // Each question has exactly one form across all procedures.
      if (!form_questions.insert(*q).second) fail(where, "the question has two forms");
      bool asked = std::any_of(procedures_.begin(), procedures_.end(), [&](const auto& p) {
        return std::find(p.second.questions.begin(), p.second.questions.end(), *q) != p.second.questions.end();
      });
      if (!asked) fail(where, "the question is no capability's question");
    }
    // A SOLVED form that failed its key check was skipped above and entered neither set, so its
    // question is reported here as having no form as well.
    for (const auto& [key, d] : procedures_) {
      for (const std::string& question : d.questions) {
        if (!form_questions.count(question)) fail("procedure " + key, "question \"" + question + "\" has no form");
      }
      for (const std::string& t : d.templates) {
        if (!solved_questions.count(t)) fail("procedure " + key, "template \"" + t + "\" has no SOLVED form");
      }
    }
  }

  void check_solved_form(Where where, const JsonValue& f) {
    const std::string* key = text_field(where, f, "key");
    const std::string* q = text_field(where, f, "q");
    if (!key || !q) return;
    auto found = procedures_.find(*key);
    if (found == procedures_.end()) {
      fail(where, "no procedure has the key " + *key);
      return;
    }
    const Declared& d = found->second;
    // The question must belong to the procedure the form names, not just to some procedure.
    if (std::find(d.questions.begin(), d.questions.end(), *q) == d.questions.end())
      fail(where, "the question is not one of " + *key + "'s questions");
    std::optional<Stated> st = read_question(*q);
    if (!st) {
      fail(where, "\"q\" does not read as SYM = value pairs");
      return;
    }
    // "inputs" exists, since the form passed its key check in check_forms.
    std::optional<std::vector<std::string>> symbols = check_stated(where, *f.find("inputs"), *st, d);
    if (!symbols) return;
    for (size_t i = 0; i < d.symbols.size(); ++i) {
      if (d.required[i] && !f.find("inputs")->find(d.symbols[i])) fail(where, "the required input " + d.symbols[i] + " is not stated");
    }
    // One check per stated value (per element of a stated list), in declared input order. A
    // form may leave its choices unchecked: then every other value has its check.
    struct Expected {
      size_t position;  // in the question
      // The index within a stated list, or none for a plain value.
      std::optional<size_t> element;
    };
    std::vector<Expected> expected;
    std::vector<Expected> without_choices;
    // The outer loop over declared inputs puts the expected checks in declared order, not question
    // order: declared (C, R) with "R = 1 kΩ, C = [1, 2]" expects C element 0, C element 1, then R.
    for (size_t i = 0; i < d.symbols.size(); ++i) {
      for (size_t k = 0; k < st->values.size(); ++k) {
        if ((*symbols)[k] != d.symbols[i]) continue;
        const size_t first = expected.size();
        if (std::optional<std::vector<std::string>> elems = list_elements(st->values[k].second)) {
          for (size_t e = 0; e < elems->size(); ++e) expected.push_back({k, e});
        } else {
          expected.push_back({k, std::nullopt});
        }
        // The same entries without those of choice inputs.
        if (d.types[i] != "choice") without_choices.insert(without_choices.end(), expected.begin() + first, expected.end());
      }
    }
    if (!expect(where, f.find("checks"), JsonType::Array, "checks")) return;
    const JsonArray& checks = f.find("checks")->items();
    // A check may restate its form word for word: it changes no value and is not counted.
    std::vector<size_t> changing;
    // A check repeating the form's question exactly has only its inputs checked and is left out of
    // the count.
    for (size_t c = 0; c < checks.size(); ++c) {
      const JsonValue* cq = checks[c].is_object() ? checks[c].find("q") : nullptr;
      if (!cq || !cq->is_string() || cq->as_string() != *q) {
        changing.push_back(c);
        continue;
      }
      const std::string w = where + " check " + std::to_string(c);
      if (check_keys(w, checks[c], {"inputs", "q"})) check_stated(w, *checks[c].find("inputs"), *st, d);
    }
    // With three expected checks, one of them for a choice, two changing checks select the list
    // without choices.
    if (changing.size() != expected.size() && changing.size() == without_choices.size()) expected = without_choices;
    if (changing.size() != expected.size()) {
      fail(where, "needs " + std::to_string(expected.size()) + " checks, one per stated value, has " +
                      std::to_string(changing.size()));
      return;
    }
    // The n-th changing check is paired with the n-th expected change.
    for (size_t n = 0; n < changing.size(); ++n) {
      const size_t c = changing[n];
      const std::string w = where + " check " + std::to_string(c);
      if (!check_keys(w, checks[c], {"inputs", "q"})) continue;
      const std::string* cq = text_field(w, checks[c], "q");
      if (!cq) continue;
      std::optional<Stated> cst = read_question(*cq);
      // The check must keep the form's prefix and its number of values.
      if (!cst || cst->prefix != st->prefix || cst->values.size() != st->values.size()) {
        fail(w, "\"q\" must be the form's question with one value changed");
        continue;
      }
      if (!check_stated(w, *checks[c].find("inputs"), *cst, d)) continue;
      check_one_change(w, *st, *cst, expected[n].position, expected[n].element, (*symbols)[expected[n].position], d);
    }
  }

  // The check states the form's values with the one at `position` (the input `symbol`) changed.
  template <class Position>
  void check_one_change(Where where, const Stated& form, const Stated& check, size_t position, Position element,
                        const std::string& symbol, const Declared& d) {
    // The check must state the same words in the same order, every value other than the one at
    // `position` word for word.
    for (size_t k = 0; k < form.values.size(); ++k) {
      if (form.values[k].first != check.values[k].first) {
        fail(where, "states the inputs in another order");
        return;
      }
      if (k != position && form.values[k].second != check.values[k].second) {
        fail(where, "changes " + form.values[k].first + ", not " + form.values[position].first + " alone");
        return;
      }
    }
    const std::string& sym = form.values[position].first;
    const std::string& before = form.values[position].second;
    const std::string& after = check.values[position].second;
    // Before is a list here, since list entries were only expected for values list_elements
    // accepted; "[1, 2]" to "[1, 3]" changes element 1 alone and passes for element 1.
    if (element) {
      std::optional<std::vector<std::string>> a = list_elements(before);
      std::optional<std::vector<std::string>> b = list_elements(after);
      if (!b || b->size() != a->size()) {
        fail(where, "must keep the length of " + sym);
        return;
      }
      for (size_t e = 0; e < a->size(); ++e) {
        bool changed = *parse_standard_decimal((*a)[e]) != *parse_standard_decimal((*b)[e]);
        if (changed != (e == *element)) {
          fail(where, "must change element " + std::to_string(*element) + " of " + sym + " alone");
          return;
        }
      }
      return;
    }
    std::optional<double> old_number = leading_number(before);
    std::optional<double> new_number = leading_number(after);
    // Both values start with a number or neither does; a number must differ in value, so "1 kΩ" to
    // "1.0 kΩ" fails, and a text without a number must differ as text.
    if (old_number.has_value() != new_number.has_value() || (old_number && *old_number == *new_number) ||
        (!old_number && before == after)) {
      fail(where, "must change the value of " + sym);
      return;
    }
    // The text from the first blank on is the unit and must stay: "10 nF" to "22 nF" passes, "10
    // nF" to "22 uF" fails.
    if (old_number && before.substr(before.find(' ') == std::string::npos ? before.size() : before.find(' ')) !=
                          after.substr(after.find(' ') == std::string::npos ? after.size() : after.find(' '))) {
      fail(where, "must keep the unit of " + sym);
      return;
    }
    size_t i = input_index(d, symbol);
    // A changed choice must be one of the declared choices word for word; the blank-for-hyphen
    // reading does not apply here.
    if (d.types[i] == "choice" &&
        std::find(d.choices[i].begin(), d.choices[i].end(), after) == d.choices[i].end())
      fail(where, "\"" + after + "\" is not a choice of " + sym);
  }

  const JsonValue& pack_;
  // Every failure is collected and returned by run; nothing stops at the first except the
  // top-level check.
  std::vector<std::string> errors_;
  // Filled by check_kinds, read by known_kind and the kind_tags check.
  std::set<std::string> kinds_;
  std::set<std::string> dimensioned_;  // kinds with a non-zero exponent
  // Keyed by procedure key; the std::map makes check_forms' final loop report procedures in key
  // order.
  std::map<std::string, Declared> procedures_;
};

}  // namespace

std::optional<std::string> canonical_json(const JsonValue& value) {
  std::string out;
  // None when any text or key cannot be stored without an escape.
  if (!write_canonical(out, value)) return std::nullopt;
  return out;
}

// A fresh Validator per call; the result is empty when the pack passes every check.
std::vector<std::string> validate_pack(const JsonValue& pack) { return Validator(pack).run(); }

PackBuild build_pack_text(const std::filesystem::path& source_dir) {
  PackBuild build;
  // Read errors are appended to build.errors; without a manifest nothing else is read.
  std::optional<JsonValue> manifest = read_json_source(source_dir / "manifest.json", build.errors, SourceText::PrintableAscii);
  if (!manifest) return build;
  const JsonValue* listed = manifest->find("sources");
  // An empty list fails too, so a pack is never built from no sources.
  if (!listed || !listed->is_array() || listed->items().empty()) {
    build.errors.push_back("manifest.json: \"sources\" must list the source files in order");
    return build;
  }
  std::set<std::string> names;
  JsonObject merged;
  for (const JsonValue& item : listed->items()) {
    // A non-text entry or a name listed twice is reported and skipped; the rest are still read so
    // all errors show at once.
    if (!item.is_string() || !names.insert(item.as_string()).second) {
      build.errors.push_back("manifest.json: every source is listed once, by its file name");
      continue;
    }
    std::optional<JsonValue> source = read_json_source(source_dir / item.as_string(), build.errors, SourceText::PrintableAscii);
    if (!source) continue;
    // Members are moved out of the local source. A new key is appended; a key already merged takes
    // a later list's items after its own, so procedures of a.json precede those of b.json when
    // a.json is listed first; any other repeat is an error.
    for (JsonMember& m : source->members()) {
      JsonValue* have = nullptr;
      for (JsonMember& existing : merged) {
        if (existing.key == m.key) have = &existing.value;
      }
      if (!have) {
        merged.push_back(std::move(m));
      } else if (have->is_array() && m.value.is_array()) {
        for (JsonValue& v : m.value.items()) have->items().push_back(std::move(v));
      } else {
        build.errors.push_back(item.as_string() + ": \"" + m.key + "\" is given by an earlier source too");
      }
    }
  }
  // A source left out of the manifest would silently be left out of the pack.
  std::error_code ec;
  // With the error code, a folder that cannot be listed ends the loop at once instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(source_dir, ec)) {
    const std::string name = entry.path().filename().string();
    // Only .json files other than the manifest must be listed.
    if (entry.path().extension() == ".json" && name != "manifest.json" && !names.count(name))
      build.errors.push_back(name + ": is not listed in manifest.json");
  }
  // Validation runs only on a pack whose sources all read and merged without error.
  if (!build.errors.empty()) return build;
  JsonValue pack = json_object(std::move(merged));
  // build.errors is empty here, so assigning the validator's errors loses nothing.
  build.errors = validate_pack(pack);
  if (!build.errors.empty()) return build;
  std::optional<std::string> text = canonical_json(pack);
  if (!text) {
    build.errors.push_back("pack: a text holds a character that would need an escape sequence");
    return build;
  }
  build.text = std::move(*text);
  return build;
}

std::optional<std::string> pack_text_source(std::string_view text) {
  static constexpr std::string_view CLOSE = ")pack\"";
  // The text would end a raw literal early if it held the closing delimiter, so such a text is
  // refused.
  if (text.find(CLOSE) != std::string_view::npos) return std::nullopt;
  std::string out =
      "// Written by pack-build from electronics-engineering/data/pack; edit the sources, not this file.\n"
      "#include \"pack/pack_text.h\"\n\n"
      "namespace veltra {\n\nnamespace {\n\nconstexpr char PACK_TEXT[] =\n";
  // Short literals keep the generated file readable in an editor; the compiler joins them.
  constexpr size_t CHUNK = 4000;
  // A text of 9000 characters becomes three literals of 4000, 4000 and 1000; since the whole text
  // lacks the delimiter, no chunk can hold it.
  for (size_t at = 0; at < text.size(); at += CHUNK) {
    out += "    R\"pack(";
    out += text.substr(at, CHUNK);
    out += ")pack\"\n";
  }
  // An empty text still gives PACK_TEXT an initializer.
  if (text.empty()) out += "    \"\"\n";
  // sizeof counts the terminating NUL the literal adds, so one is subtracted.
  out +=
      "    ;\n\n}  // namespace\n\n"
      "std::string_view engine_pack_text() { return {PACK_TEXT, sizeof(PACK_TEXT) - 1}; }\n\n"
      "}  // namespace veltra\n";
  return out;
}

}  // namespace veltra
