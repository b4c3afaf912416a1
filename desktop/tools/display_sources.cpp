/*
 * Checks the display sources named by manifest.json (model.json first, then family files of
 * capability records) and builds from them the display model text and the model index text. A
 * Checker appends each fault it finds to DisplayBuild::errors with a place prefix, and checking
 * goes on past most faults so that one run can report many. build_display_texts runs check_model,
 * then check_record for each record, and only when no error is left runs write_documents and
 * read_back, clearing both texts if the read back fails. display_texts_source turns the two texts
 * into a C++ file that embeds them as raw string literals.
 */
#include "display_sources.h"

#include <algorithm>
#include <map>
#include <set>
#include <span>

#include "data/data.h"
#include "lib/json.h"
#include "lib/json_source.h"
#include "math/formula.h"

namespace veltra {

namespace {

// ASCII letters compared without case: the order in which topics and titles are listed.
bool before_ignoring_case(std::string_view a, std::string_view b) {
  // The order is strict: equal strings, or strings equal but for case, are not "before". So a
  // check that each name comes before the next also rejects a repeat such as "Filters" after
  // "filters". A prefix sorts first, so "Amp" comes before "amplifiers".
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    return lower(x) < lower(y);
  });
}

// elx_ followed by lower_snake_case.
bool is_capability_key(std::string_view key) {
  // "elx_" alone and a trailing underscore are refused here. The loop starts with last set to '_',
  // so "elx__x" and "elx_a__b" fail on a doubled underscore. "elx_555_astable" passes, and any
  // capital letter fails.
  if (!key.starts_with("elx_") || key.size() == 4 || key.back() == '_') return false;
  char last = '_';
  for (char c : key.substr(4)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == '_' && last != '_');
    if (!ok) return false;
    last = c;
  }
  return true;
}

// A key is required unless marked false; only an optional key may be absent.
struct KeySpec {
  std::string_view name;
  bool required = true;
};

struct Topic {
  std::string name;
  std::vector<std::pair<std::string, std::string>> caps;  // key, title
};

// Holds a reference to the caller's error list and only appends to it, so it must not outlive that
// list.
class Checker {
 public:
  explicit Checker(std::vector<std::string>& errors) : errors_(errors) {}

  void fail(const std::string& where, std::string_view what) { errors_.push_back(where + ": " + std::string(what)); }

  // The object's keys are those listed, in the listed order; optional ones may be left out.
  bool keys_in_order(const std::string& where, const JsonValue& v, std::span<const KeySpec> keys) {
    if (!v.is_object()) {
      fail(where, "is not an object");
      return false;
    }
    bool ok = true;
    // next is the index in keys just past the last key matched, and a key found at pos reports
    // each required key skipped between next and pos. With keys {a, b optional, c}, the object {a,
    // c} passes. The object {c, a} reports a as lacking, then a as out of order. A repeated a is
    // also out of order.
    size_t next = 0;
    for (const JsonMember& m : v.members()) {
      auto found = std::find_if(keys.begin(), keys.end(), [&](const KeySpec& k) { return k.name == m.key; });
      const size_t pos = static_cast<size_t>(found - keys.begin());
      if (found == keys.end()) {
        fail(where, "has the unknown key \"" + m.key + "\"");
        ok = false;
        continue;
      }
      if (pos < next) {
        fail(where, "has \"" + m.key + "\" out of order");
        ok = false;
        continue;
      }
      ok = lacks_none(where, keys.subspan(next, pos - next)) && ok;
      next = pos + 1;
    }
    // Required keys after the last one present are missing too. Once this returns true every
    // required key is present, which lets callers dereference find() on them.
    return lacks_none(where, keys.subspan(next)) && ok;
  }

  // A member that is a text, not empty.
  const std::string* text(const std::string& where, const JsonValue& obj, std::string_view key) {
    // The failure is recorded here, so callers that only need the check may ignore the null
    // return.
    const JsonValue* v = obj.find(key);
    if (!v || !v->is_string() || v->as_string().empty()) {
      fail(where, "\"" + std::string(key) + "\" must be a text that is not empty");
      return nullptr;
    }
    return &v->as_string();
  }

  // With non_empty false an empty list is accepted. A missing key or a value that is not a list
  // always fails.
  const JsonArray* list(const std::string& where, const JsonValue& obj, std::string_view key, bool non_empty) {
    const JsonValue* v = obj.find(key);
    if (!v || !v->is_array() || (non_empty && v->items().empty())) {
      fail(where, "\"" + std::string(key) + "\" must be a list" + (non_empty ? " that is not empty" : ""));
      return nullptr;
    }
    return &v->items();
  }

  void tree(const std::string& where, const JsonValue& v) {
    // validate_math returns a fault text for a bad tree and nothing for a good one.
    if (std::optional<std::string> fault = validate_math(v)) fail(where, "formula tree: " + *fault);
  }

 private:
  // Reports each required key in skipped; optional ones pass without a word.
  bool lacks_none(const std::string& where, std::span<const KeySpec> skipped) {
    bool ok = true;
    for (const KeySpec& k : skipped) {
      if (!k.required) continue;
      fail(where, "lacks \"" + std::string(k.name) + "\"");
      ok = false;
    }
    return ok;
  }

  std::vector<std::string>& errors_;
};

// model.json: the model's fields and its topics with every capability and its title.
std::vector<Topic> check_model(const JsonValue& model, Checker& c) {
  static constexpr KeySpec KEYS[] = {{"id"},      {"dist"},    {"display"}, {"field"},
                                     {"summary"}, {"version"}, {"topics"}};
  std::vector<Topic> topics;
  const std::string where = "model.json";
  // If the keys are wrong no field is read, and an empty topic list is returned.
  if (!c.keys_in_order(where, model, KEYS)) return topics;
  // The first six keys are the text fields; topics, the seventh, is checked as a list.
  for (const KeySpec& k : std::span(KEYS).first(6)) c.text(where, model, k.name);
  const JsonArray* listed = c.list(where, model, "topics", true);
  if (!listed) return topics;
  // keys and titles are shared by all topics, so a key or a title may appear only once in the
  // whole model, not just once per topic.
  std::set<std::string> keys;
  std::set<std::string> titles;
  for (const JsonValue& t : *listed) {
    static constexpr KeySpec TOPIC_KEYS[] = {{"name"}, {"caps"}};
    const JsonValue* name_value = t.find("name");
    const std::string* name = name_value ? name_value->if_string() : nullptr;
    // The place names the topic by its name when that is a text, else by its index among the
    // topics kept so far.
    const std::string w = where + ": topic " + (name ? "\"" + *name + "\"" : std::to_string(topics.size()));
    // A topic whose keys or name are wrong is skipped and not kept, so the next topic's order is
    // checked against the last kept one.
    if (!c.keys_in_order(w, t, TOPIC_KEYS) || !c.text(w, t, "name")) continue;
    if (!topics.empty() && !before_ignoring_case(topics.back().name, *name))
      c.fail(w, "topics are listed once each, by name ignoring case");
    // The topic is kept before its caps are checked, so a later topic's order is still checked
    // against it.
    Topic& topic = topics.emplace_back();
    topic.name = *name;
    const JsonArray* caps = c.list(w, t, "caps", true);
    if (!caps) continue;
    for (const JsonValue& pair : *caps) {
      const JsonArray* items = pair.if_array();
      if (!items || items->size() != 2 || !(*items)[0].is_string() || !(*items)[1].is_string() ||
          (*items)[1].as_string().empty()) {
        c.fail(w, "every capability is [key, title] with a title that is not empty");
        continue;
      }
      const std::string& key = (*items)[0].as_string();
      const std::string& title = (*items)[1].as_string();
      if (!is_capability_key(key)) c.fail(w, "\"" + key + "\" is no capability key (elx_ and lower_snake_case)");
      if (!keys.insert(key).second) c.fail(w, key + " is listed twice");
      if (!titles.insert(title).second) c.fail(w, "the title \"" + title + "\" is given twice");
      // Titles within a topic must rise strictly, ignoring case, by the same rule as topic names.
      if (!topic.caps.empty() && !before_ignoring_case(topic.caps.back().second, title))
        c.fail(w, key + ": a topic lists its capabilities by title ignoring case");
      topic.caps.emplace_back(key, title);
    }
  }
  return topics;
}

// One display record of a family file.
void check_record(const std::string& where, const JsonValue& r, const std::string* title, Checker& c) {
  // cond_math is the only optional key of a record.
  static constexpr KeySpec KEYS[] = {{"name"},       {"kind"},      {"purpose"}, {"eq"},       {"math"},
                                     {"conditions"}, {"cond_math", false},       {"outputs"}, {"question"},
                                     {"example"}};
  if (!c.keys_in_order(where, r, KEYS)) return;
  const std::string* name = c.text(where, r, "name");
  // title is null when model.json has no capability of this key. Otherwise the record's name must
  // match the title exactly, case included.
  if (!title) {
    c.fail(where, "model.json lists no such capability");
  } else if (name && *name != *title) {
    c.fail(where, "the name differs from the title in model.json, \"" + *title + "\"");
  }
  if (const std::string* kind = c.text(where, r, "kind"); kind && *kind != "procedure")
    c.fail(where, "\"kind\" must be \"procedure\"");
  c.text(where, r, "purpose");
  c.text(where, r, "question");
  if (const JsonArray* eq = c.list(where, r, "eq", true)) {
    for (const JsonValue& run : *eq) {
      const JsonArray* items = run.if_array();
      // style is read only from a two-item run whose second item is an integer. Any other shape
      // leaves it empty, and the run fails below.
      const std::optional<int64_t> style = items && items->size() == 2 ? (*items)[1].if_i64() : std::nullopt;
      if (!style || !(*items)[0].is_string() || (*items)[0].as_string().empty() || *style < 0 || *style > 2) {
        c.fail(where, "every run of \"eq\" is [text, style] with a text that is not empty and style 0, 1 or 2");
        // The loop stops at the first bad run, so a record reports this fault at most once.
        break;
      }
    }
  }
  // keys_in_order has passed, so "math" is present and find cannot return null here.
  c.tree(where + ": math", *r.find("math"));
  const JsonArray* conditions = c.list(where, r, "conditions", false);
  if (conditions) {
    for (const JsonValue& cond : *conditions) {
      if (!cond.is_string() || cond.as_string().empty()) c.fail(where, "every condition is a text that is not empty");
    }
  }
  // When given, cond_math must be a non-empty list with one entry per condition, null for a
  // condition without a tree, and not all null. The size check is skipped when conditions itself
  // failed.
  if (r.find("cond_math")) {
    const JsonArray* trees = c.list(where, r, "cond_math", true);
    if (trees && conditions && trees->size() != conditions->size())
      c.fail(where, "\"cond_math\" holds one entry per condition");
    if (trees && std::all_of(trees->begin(), trees->end(), [](const JsonValue& t) { return t.is_null(); }))
      c.fail(where, "\"cond_math\" is left out when no condition has a tree");
    for (size_t i = 0; trees && i < trees->size(); ++i) {
      if (!(*trees)[i].is_null()) c.tree(where + ": cond_math " + std::to_string(i), (*trees)[i]);
    }
  }
  if (const JsonArray* outputs = c.list(where, r, "outputs", true)) {
    static constexpr KeySpec OUTPUT_KEYS[] = {{"symbol"}, {"meaning"}, {"unit"}};
    std::set<std::string> symbols;
    for (const JsonValue& o : *outputs) {
      if (!c.keys_in_order(where + ": output", o, OUTPUT_KEYS)) continue;
      const std::string* symbol = c.text(where + ": output", o, "symbol");
      c.text(where + ": output", o, "meaning");
      // unit may be an empty text, unlike symbol and meaning. Dereferencing find is valid because
      // unit is a required key and keys_in_order passed.
      if (!o.find("unit")->is_string()) c.fail(where + ": output", "\"unit\" must be a text");
      // Output symbols must be distinct within one record.
      if (symbol && !symbols.insert(*symbol).second) c.fail(where, "the output " + *symbol + " is listed twice");
    }
  }
  const JsonValue& example = *r.find("example");
  if (!example.is_object()) {
    c.fail(where, "\"example\" must be an object");
    return;
  }
  // Every input of the example must be a pair: a value text that is not empty, then an empty unit
  // text.
  for (const JsonMember& m : example.members()) {
    const JsonArray* items = m.value.if_array();
    // The shipped examples are written in SI units: the unit text is always empty.
    if (!items || items->size() != 2 || !(*items)[0].is_string() || (*items)[0].as_string().empty() ||
        (*items)[1] != json_string(""))
      c.fail(where, "the example of " + m.key + " must be [value text in SI units, \"\"]");
  }
}

// Returns the member by value. The key must exist, which holds because write_documents runs only
// after check_model found every model key.
JsonValue member(const JsonValue& object, std::string_view key) { return *object.find(key); }

// The embedded documents, the capabilities in topic order.
void write_documents(const JsonValue& model, const std::vector<Topic>& topics, const std::map<std::string, JsonValue>& records,
                     DisplayBuild& build) {
  // Each capability goes into the display's caps object in topic order, and only when a record
  // gives it. The index lists every capability as [key, title, "procedure"].
  JsonArray display_topics;
  JsonArray index_topics;
  JsonObject caps;
  for (const Topic& t : topics) {
    JsonArray keys;
    JsonArray listed;
    for (const auto& [key, title] : t.caps) {
      keys.push_back(json_string(key));
      listed.push_back(json_array({json_string(key), json_string(title), json_string("procedure")}));
      if (auto r = records.find(key); r != records.end()) caps.push_back({key, r->second});
    }
    display_topics.push_back(json_object({{"name", json_string(t.name)}, {"caps", json_array(std::move(keys))}}));
    index_topics.push_back(json_object({{"name", json_string(t.name)}, {"caps", json_array(std::move(listed))}}));
  }
  JsonObject display;
  // The display copies six model fields. The index copies five, leaving out dist, and is written
  // as an array holding one model.
  for (const char* key : {"id", "dist", "display", "field", "summary", "version"}) display.push_back({key, member(model, key)});
  display.push_back({"topics", json_array(std::move(display_topics))});
  display.push_back({"caps", json_object(std::move(caps))});
  // explain is always written as an empty object.
  display.push_back({"explain", json_object()});
  JsonObject index;
  for (const char* key : {"id", "display", "field", "summary", "version"}) index.push_back({key, member(model, key)});
  index.push_back({"topics", json_array(std::move(index_topics))});
  build.display_text = write_json(json_object(std::move(display)));
  build.index_text = write_json(json_array({json_object(std::move(index))}));
}

// The program's own readers must take both documents whole.
void read_back(size_t record_count, size_t cap_count, DisplayBuild& build) {
  // Reading the written texts with the program's own readers catches any fault the checks above
  // let through.
  JsonResult<DisplayModel> display = read_display_model(build.display_text);
  if (!display) {
    build.errors.push_back("display model: does not read: " + display.error().description());
  } else if (display->caps.size() != record_count) {
    build.errors.push_back("display model: reads with another number of capabilities");
  }
  JsonResult<std::vector<IndexModel>> index = read_model_index(build.index_text);
  if (!index) {
    build.errors.push_back("model index: does not read: " + index.error().description());
  } else if (index->size() != 1 || capability_count(index->front()) != cap_count) {
    build.errors.push_back("model index: reads with another number of capabilities");
  }
}

}  // namespace

DisplayBuild build_display_texts(const std::filesystem::path& source_dir) {
  DisplayBuild build;
  std::vector<std::string>& errors = build.errors;
  Checker c(errors);
  // read_json_source appends its own error when it fails.
  std::optional<JsonValue> manifest = read_json_source(source_dir / "manifest.json", errors);
  if (!manifest) return build;
  static constexpr KeySpec MANIFEST_KEYS[] = {{"sources"}};
  const JsonArray* listed =
      c.keys_in_order("manifest.json", *manifest, MANIFEST_KEYS) ? c.list("manifest.json", *manifest, "sources", true) : nullptr;
  if (!listed) return build;
  std::vector<std::string> names;
  for (const JsonValue& item : *listed) {
    // A non-text entry or a repeated name stops the build at once.
    if (!item.is_string() || std::find(names.begin(), names.end(), item.as_string()) != names.end()) {
      errors.push_back("manifest.json: every source is listed once, by its file name");
      return build;
    }
    names.push_back(item.as_string());
  }
  // listed was required to be non-empty, so front() exists.
  if (names.front() != "model.json") {
    errors.push_back("manifest.json: model.json comes first");
    return build;
  }
  // A source left out of the manifest would silently be left out of the documents.
  std::error_code ec;
  // Every .json file in the directory that the manifest leaves out is reported; other extensions
  // are ignored. Passing ec makes the directory read report failure through the error code instead
  // of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(source_dir, ec)) {
    const std::string name = entry.path().filename().string();
    if (entry.path().extension() == ".json" && name != "manifest.json" &&
        std::find(names.begin(), names.end(), name) == names.end())
      errors.push_back(name + ": is not listed in manifest.json");
  }

  std::optional<JsonValue> model = read_json_source(source_dir / "model.json", errors);
  if (!model) return build;
  const std::vector<Topic> topics = check_model(*model, c);
  // titles points into topics, which is const and unchanged from here on, so the pointers stay
  // valid for the loop below.
  std::map<std::string, const std::string*> titles;
  size_t cap_count = 0;
  for (const Topic& t : topics) {
    // emplace keeps the first title when a key repeats; check_model has already reported that
    // repeat.
    for (const auto& [key, title] : t.caps) titles.emplace(key, &title);
    cap_count += t.caps.size();
  }

  std::map<std::string, JsonValue> records;
  std::map<std::string, std::string> record_file;
  // Starts at 1 because names[0] is model.json.
  for (size_t i = 1; i < names.size(); ++i) {
    std::optional<JsonValue> family = read_json_source(source_dir / names[i], errors);
    if (!family) continue;
    static constexpr KeySpec FAMILY_KEYS[] = {{"caps"}};
    if (!c.keys_in_order(names[i], *family, FAMILY_KEYS)) continue;
    const JsonValue& caps = *family->find("caps");
    if (!caps.is_object() || caps.members().empty()) {
      c.fail(names[i], "\"caps\" must be an object that is not empty");
      continue;
    }
    for (const JsonMember& m : caps.members()) {
      const std::string where = names[i] + ": " + m.key;
      // A key given by two files is checked only from the first file; the second is reported and
      // skipped.
      if (auto [it, fresh] = record_file.emplace(m.key, names[i]); !fresh) {
        c.fail(where, "is given by " + it->second + " too");
        continue;
      }
      auto title = titles.find(m.key);
      check_record(where, m.value, title == titles.end() ? nullptr : title->second, c);
      // A record is kept even when its check failed; the errors check below keeps it out of the
      // documents.
      records.emplace(m.key, m.value);
    }
  }
  // Documents are written only from sources with no fault at all.
  if (!errors.empty()) return build;
  write_documents(*model, topics, records, build);
  read_back(records.size(), cap_count, build);
  // A build that fails to read back leaves both texts empty, so the caller gets errors and nothing
  // to write.
  if (!errors.empty()) {
    build.display_text.clear();
    build.index_text.clear();
  }
  return build;
}

std::optional<std::string> display_texts_source(std::string_view display_text, std::string_view index_text) {
  // The literals are written as R"disp(...)disp", so a text holding )disp" would end its literal
  // early. Such a text gets no source at all.
  static constexpr std::string_view CLOSE = ")disp\"";
  if (display_text.find(CLOSE) != std::string_view::npos || index_text.find(CLOSE) != std::string_view::npos)
    return std::nullopt;
  // Short literals keep the generated file readable in an editor; the compiler joins them.
  auto literal = [](std::string_view text) {
    // Chunks are at most 4000 bytes. If the byte at at + len is a UTF-8 continuation byte
    // (10xxxxxx), len shrinks until the next chunk starts on a lead byte. For example, a two-byte
    // character at bytes 3999 and 4000 gives a len of 3999.
    constexpr size_t CHUNK = 4000;
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
      // A chunk never ends inside a UTF-8 sequence, so that every line is valid text.
      size_t len = std::min(CHUNK, text.size() - at);
      while (at + len < text.size() && (static_cast<unsigned char>(text[at + len]) & 0xC0) == 0x80) --len;
      // The chunks are adjacent string literals, which the compiler joins into one array.
      out += "    R\"disp(";
      out += text.substr(at, len);
      out += ")disp\"\n";
      at += len;
    }
    // An empty text still gets one literal, "", so the initializer is never empty and the array
    // holds only its terminator.
    if (text.empty()) out += "    \"\"\n";
    return out;
  };
  // sizeof minus one leaves the terminating NUL out of each returned view.
  return "// Written by display-build from electronics-engineering/data/display; edit the sources, not this file.\n"
         "#include \"data/embedded_texts.h\"\n\n"
         "namespace veltra {\n\nnamespace {\n\nconstexpr char DISPLAY_TEXT[] =\n" +
         literal(display_text) + "    ;\n\nconstexpr char INDEX_TEXT[] =\n" + literal(index_text) +
         "    ;\n\n}  // namespace\n\n"
         "std::string_view electronics_display_text() { return {DISPLAY_TEXT, sizeof(DISPLAY_TEXT) - 1}; }\n\n"
         "std::string_view model_index_text() { return {INDEX_TEXT, sizeof(INDEX_TEXT) - 1}; }\n\n"
         "}  // namespace veltra\n";
}

}  // namespace veltra
