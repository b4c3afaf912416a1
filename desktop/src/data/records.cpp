// The strict readers of the display model and the model index. The document is first read as a
// token tape, which keeps repeated keys (a record field given twice is a fault) and where each
// token ends (faults carry a line and column); the records are then read off the tape in one pass.
#include <algorithm>
#include <array>

#include "data/data.h"
#include "lib/invariant.h"

namespace veltra {

namespace {

// A field of a record; each record has at most 32.
struct Field {
  // Compared byte for byte with the key's text; the field's position in its array is both its bit
  // in the seen mask of record and the index handed to the field reader.
  std::string_view name;
  // A missing required field is reported at the record's closing brace; a missing optional one
  // leaves its member as it was before reading.
  bool required = false;
};

// One cursor into the tape is shared by all nested readers, so a record function must call exactly
// one reader per value, and that reader must leave the cursor on the token after it; only the
// first fault is kept.
class RecordReader {
 public:
  RecordReader(std::string_view text, const JsonTape& tape) : text_(text), tape_(tape) {}

  // Precondition: a reader has given false, so a fault is recorded.
  const JsonError& error() const { return *error_; }

  // Each reader below reads one value at the cursor and moves past it; on a fault it records it
  // and gives false, and the caller stops.

  bool text(std::string& out) {
    // On a wrong type the cursor stays on the token so that invalid_type can describe it.
    if (peek().kind != JsonTokenKind::String) return invalid_type("a string");
    out.assign(tape_.text(take()));
    return true;
  }

  // null reads as none.
  bool optional_text(std::optional<std::string>& out) {
    if (peek().kind == JsonTokenKind::Null) {
      // Steps over the single null token.
      ++at_;
      out.reset();
      return true;
    }
    return text(out.emplace());
  }

  bool any(JsonValue& out) {
    // Builds the whole value starting at the cursor, nested arrays and objects included.
    out = json_tape_value(tape_, at_);
    // A token's next is the index just past its value, so a nested value is passed over in one
    // step.
    at_ = peek().next;
    return true;
  }

  // null reads as none.
  bool optional_any(std::optional<JsonValue>& out) {
    if (peek().kind == JsonTokenKind::Null) {
      ++at_;
      out.reset();
      return true;
    }
    return any(out.emplace());
  }

  bool u8(uint8_t& out) {
    const JsonToken& t = peek();
    if (t.kind != JsonTokenKind::Number) return invalid_type("u8");
    std::optional<int64_t> v = json_number_to_i64(tape_.text(t));
    // A number that json_number_to_i64 does not give as an integer is reported as the wrong type;
    // an integer such as 300 or -1 reads but fails the 0 to 255 range with an "invalid value"
    // message.
    if (!v) return invalid_type("u8");
    if (*v < 0 || *v > 255) return fail("invalid value: integer `" + std::string(tape_.text(t)) + "`, expected u8", t.end);
    out = static_cast<uint8_t>(*v);
    ++at_;
    return true;
  }

  template <class F>
  bool list(F&& element) {
    // Each element() must consume one value; the loop stops at the matching ArrayEnd.
    if (peek().kind != JsonTokenKind::ArrayStart) return invalid_type("a sequence");
    ++at_;
    while (peek().kind != JsonTokenKind::ArrayEnd) {
      if (!element()) return false;
    }
    ++at_;
    return true;
  }

  // A JSON array of exactly `size` elements, read by element(i).
  template <class F>
  bool tuple(size_t size, F&& element) {
    const std::string expected = "a tuple of size " + std::to_string(size);
    const JsonToken& open = peek();
    if (open.kind != JsonTokenKind::ArrayStart) return invalid_type(expected);
    size_t count = 0;
    // Counts the elements first by hopping next links from the token after the bracket, so a wrong
    // length is reported before any element is read; ["a", 1, 2] for size 2 gives "invalid length
    // 3, expected a tuple of size 2".
    for (size_t i = at_ + 1; tape_.tokens[i].kind != JsonTokenKind::ArrayEnd; i = tape_.tokens[i].next) ++count;
    if (count != size)
      return fail("invalid length " + std::to_string(count) + ", expected " + expected, tape_.tokens[open.next - 1].end);
    ++at_;
    for (size_t i = 0; i < size; ++i) {
      if (!element(i)) return false;
    }
    // Past the closing bracket; the count above guarantees that element(size - 1) left the cursor
    // on it.
    ++at_;
    return true;
  }

  // A JSON object read entry by entry with entry(key).
  template <class F>
  bool map(F&& entry) {
    if (peek().kind != JsonTokenKind::ObjectStart) return invalid_type("a map");
    ++at_;
    while (peek().kind != JsonTokenKind::ObjectEnd) {
      // The key token is consumed here; entry must read the value that follows.
      std::string key(tape_.text(take()));
      if (!entry(std::move(key))) return false;
    }
    ++at_;
    return true;
  }

  // A JSON object whose listed keys are read by field(position in `fields`); other keys are
  // skipped, a listed key given twice or a required one missing is a fault.
  template <class F>
  bool record(std::string_view name, std::span<const Field> fields, F&& field) {
    if (peek().kind != JsonTokenKind::ObjectStart) return invalid_type("struct " + std::string(name));
    ++at_;
    // One bit per field, which is why a record has at most 32 fields.
    uint32_t seen = 0;
    while (peek().kind != JsonTokenKind::ObjectEnd) {
      const JsonToken& key = take();
      const std::string_view k = tape_.text(key);
      const auto found = std::find_if(fields.begin(), fields.end(), [&](const Field& f) { return f.name == k; });
      if (found == fields.end()) {
        // An unlisted key's value is skipped whole through next, without reading it.
        at_ = peek().next;
        continue;
      }
      const uint32_t bit = uint32_t{1} << (found - fields.begin());
      // For {"name":"a","name":"b"} the fault is placed at the end of the second key, before its
      // value is read.
      if (seen & bit) return fail("duplicate field `" + std::string(k) + "`", key.end);
      seen |= bit;
      if (!field(static_cast<size_t>(found - fields.begin()))) return false;
    }
    // Consumes the closing brace; its end is where a missing-field fault is placed.
    const size_t close_end = take().end;
    for (size_t i = 0; i < fields.size(); ++i) {
      // Fields are checked in array order, so only the first missing required field is reported.
      if (fields[i].required && !(seen & (uint32_t{1} << i)))
        return fail("missing field `" + std::string(fields[i].name) + "`", close_end);
    }
    return true;
  }

 private:
  const JsonToken& peek() const { return tape_.tokens[at_]; }
  const JsonToken& take() { return tape_.tokens[at_++]; }

  bool fail(std::string message, size_t offset) {
    // Only the first fault is kept, with its byte offset turned into a position by json_error_at;
    // later calls still give false.
    if (!error_) error_ = json_error_at(std::move(message), text_, offset);
    return false;
  }

  bool invalid_type(std::string_view expected) {
    const JsonToken& t = peek();
    std::string found;
    switch (t.kind) {
      case JsonTokenKind::Null: found = "null"; break;
      case JsonTokenKind::False: found = "boolean `false`"; break;
      case JsonTokenKind::True: found = "boolean `true`"; break;
      case JsonTokenKind::Number: found = "number `" + std::string(tape_.text(t)) + "`"; break;
      // The string is shown in JSON quoting through write_json, so a fault reads like "invalid
      // type: string \"x\", expected u8".
      case JsonTokenKind::String: found = "string " + write_json(json_string(std::string(tape_.text(t)))); break;
      case JsonTokenKind::ArrayStart: found = "sequence"; break;
      case JsonTokenKind::ObjectStart: found = "map"; break;
      case JsonTokenKind::Key:
      case JsonTokenKind::ObjectEnd:
      // Readers run only where a value starts, so the cursor on a key or a closing token breaks
      // that rule.
      case JsonTokenKind::ArrayEnd: internal_error("a record reader stands on a key or a closing token");
    }
    return fail("invalid type: " + found + ", expected " + std::string(expected), t.end);
  }

  // The source text, used only to place faults.
  std::string_view text_;
  // Held by reference: the tape must outlive the reader.
  const JsonTape& tape_;
  // Index of the next token to read; every reader moves it forward.
  size_t at_ = 0;
  std::optional<JsonError> error_;
};

// ---------------------------------------------------------------------------
// Display model

bool read_output(RecordReader& r, Output& out) {
  // All three fields are optional, so {} reads as an Output with three empty strings.
  static constexpr std::array<Field, 3> FIELDS = {{{"symbol"}, {"meaning"}, {"unit"}}};
  return r.record("Output", FIELDS, [&](size_t field) {
    switch (field) {
      case 0: return r.text(out.symbol);
      case 1: return r.text(out.meaning);
      default: return r.text(out.unit);
    }
  });
}

bool read_eq_run(RecordReader& r, EqRun& run) {
  // A run is a pair such as ["2", 1]: the text "2" in superscript.
  return r.tuple(2, [&](size_t i) { return i == 0 ? r.text(run.text) : r.u8(run.style); });
}

bool read_example(RecordReader& r, std::vector<ExampleValue>& example) {
  return r.map([&](std::string symbol) {
    ExampleValue v;
    // Each value is a [value, unit] pair; an empty unit means the SI unit of the input's kind.
    if (!r.tuple(2, [&](size_t i) { return r.text(i == 0 ? v.value : v.unit); })) return false;
    v.symbol = std::move(symbol);
    auto same = std::find_if(example.begin(), example.end(), [&](const ExampleValue& e) { return e.symbol == v.symbol; });
    if (same != example.end()) {
      *same = std::move(v);
    } else {
      example.push_back(std::move(v));
    }
    return true;
  });
}

// The order must match FIELDS in read_cap, since record hands over the field's position.
enum CapField : size_t { NAME, KIND, PURPOSE, EQ, MATH, CONDITIONS, COND_MATH, OUTPUTS, QUESTION, TARGET, EXAMPLE };

bool read_cap(RecordReader& r, CapData& cap) {
  // Only name is required; every other member keeps its default when its key is absent.
  static constexpr std::array<Field, 11> FIELDS = {{{"name", true},
                                                    {"kind"},
                                                    {"purpose"},
                                                    {"eq"},
                                                    {"math"},
                                                    {"conditions"},
                                                    {"cond_math"},
                                                    {"outputs"},
                                                    {"question"},
                                                    {"target"},
                                                    {"example"}}};
  return r.record("CapData", FIELDS, [&](size_t field) {
    switch (field) {
      case NAME: return r.text(cap.name);
      case KIND: return r.text(cap.kind);
      case PURPOSE: return r.text(cap.purpose);
      // A list field given twice is refused by record before it is read, so elements are never
      // appended twice.
      case EQ: return r.list([&] { return read_eq_run(r, cap.eq.emplace_back()); });
      // A null tree reads as none.
      case MATH: return r.optional_any(cap.math);
      case CONDITIONS: return r.list([&] { return r.any(cap.conditions.emplace_back()); });
      // Read independently of conditions; the two lengths are not compared here.
      case COND_MATH: return r.list([&] { return r.optional_any(cap.cond_math.emplace_back()); });
      case OUTPUTS: return r.list([&] { return read_output(r, cap.outputs.emplace_back()); });
      case QUESTION: return r.text(cap.question);
      case TARGET: return r.optional_text(cap.target);
      // Only position EXAMPLE, the last field, reaches the default case.
      default: return read_example(r, cap.example);
    }
  });
}

bool read_explain(RecordReader& r, Explain& e) {
  static constexpr std::array<Field, 2> FIELDS = {{{"standard"}, {"short"}}};
  return r.record("Explain", FIELDS,
                  [&](size_t field) { return r.optional_text(field == 0 ? e.standard : e.short_); });
}

bool read_display(RecordReader& r, DisplayModel& m) {
  // id, display and caps are required.
  static constexpr std::array<Field, 6> FIELDS = {
      {{"id", true}, {"dist"}, {"display", true}, {"version"}, {"caps", true}, {"explain"}}};
  return r.record("DisplayModel", FIELDS, [&](size_t field) {
    switch (field) {
      case 0: return r.text(m.id);
      case 1: return r.text(m.dist);
      case 2: return r.text(m.display);
      case 3: return r.text(m.version);
      case 4:
        return r.map([&](std::string key) {
          CapData cap;
          // The capability is read whole before it is stored, so the map only ever receives
          // complete entries.
          if (!read_cap(r, cap)) return false;
          // A repeated capability key replaces the earlier entry.
          m.caps.insert_or_assign(std::move(key), std::move(cap));
          return true;
        });
      default:
        return r.map([&](std::string key) {
          Explain e;
          if (!read_explain(r, e)) return false;
          // Likewise a repeated explain key replaces the earlier entry.
          m.explain.insert_or_assign(std::move(key), std::move(e));
          return true;
        });
    }
  });
}

// ---------------------------------------------------------------------------
// Model index

bool read_index_cap(RecordReader& r, IndexCap& cap) {
  // A capability is listed as an [id, title, kind] triple.
  return r.tuple(3, [&](size_t i) { return r.text(i == 0 ? cap.id : i == 1 ? cap.title : cap.kind); });
}

bool read_index_topic(RecordReader& r, IndexTopic& topic) {
  // Both fields are required.
  static constexpr std::array<Field, 2> FIELDS = {{{"name", true}, {"caps", true}}};
  return r.record("IndexTopic", FIELDS, [&](size_t field) {
    if (field == 0) return r.text(topic.name);
    return r.list([&] { return read_index_cap(r, topic.caps.emplace_back()); });
  });
}

bool read_index_model(RecordReader& r, IndexModel& m) {
  // Every field is required.
  static constexpr std::array<Field, 6> FIELDS = {
      {{"id", true}, {"display", true}, {"field", true}, {"summary", true}, {"version", true}, {"topics", true}}};
  return r.record("IndexModel", FIELDS, [&](size_t field) {
    switch (field) {
      case 0: return r.text(m.id);
      case 1: return r.text(m.display);
      case 2: return r.text(m.field);
      case 3: return r.text(m.summary);
      case 4: return r.text(m.version);
      default: return r.list([&] { return read_index_topic(r, m.topics.emplace_back()); });
    }
  });
}

}  // namespace

JsonResult<DisplayModel> read_display_model(std::string_view text) {
  JsonResult<JsonTape> tape = read_json_tape(text);
  // Syntax faults come from building the tape; type and field faults come from the reader below.
  if (!tape) return tape.error();
  RecordReader r(text, *tape);
  DisplayModel m;
  if (!read_display(r, m)) return r.error();
  return m;
}

DisplayModel load_display_model(std::string_view text) {
  JsonResult<DisplayModel> read = read_display_model(text);
  // The fault is dropped and an empty model is returned.
  return read ? std::move(read).value() : DisplayModel{};
}

JsonResult<std::vector<IndexModel>> read_model_index(std::string_view text) {
  JsonResult<JsonTape> tape = read_json_tape(text);
  if (!tape) return tape.error();
  RecordReader r(text, *tape);
  std::vector<IndexModel> models;
  // The document must be a JSON array of models.
  if (!r.list([&] { return read_index_model(r, models.emplace_back()); })) return r.error();
  return models;
}

const ExampleValue* find_example(const CapData& cap, std::string_view symbol) {
  // The readers keep each symbol once, so the first match is the only one.
  auto it = std::find_if(cap.example.begin(), cap.example.end(), [&](const ExampleValue& e) { return e.symbol == symbol; });
  return it == cap.example.end() ? nullptr : &*it;
}

const CapData* find_cap_data(const DisplayModel& model, std::string_view key) {
  auto it = model.caps.find(key);
  return it == model.caps.end() ? nullptr : &it->second;
}

const Explain* find_explain(const DisplayModel& model, std::string_view key) {
  auto it = model.explain.find(key);
  return it == model.explain.end() ? nullptr : &it->second;
}

size_t capability_count(const IndexModel& model) {
  size_t n = 0;
  // A capability listed under two topics is counted twice.
  for (const IndexTopic& t : model.topics) n += t.caps.size();
  return n;
}

std::optional<IndexCapFound> find_index_cap(const IndexModel& model, std::string_view key) {
  for (const IndexTopic& t : model.topics) {
    for (const IndexCap& c : t.caps) {
      // Both pointers point into the model and stay valid while it is unchanged.
      if (c.id == key) return IndexCapFound{&c, &t.name};
    }
  }
  return std::nullopt;
}

const IndexModel* find_index_model(std::span<const IndexModel> models, std::string_view id) {
  for (const IndexModel& m : models) {
    // Linear search; the first model with the id wins.
    if (m.id == id) return &m;
  }
  return nullptr;
}

}  // namespace veltra
