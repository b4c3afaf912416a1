// The JSON layer shared by the engine, the model packs and the application: a value
// type that keeps numbers as written and object members in order, a reader, a writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace veltra {

enum class JsonType : uint8_t { Null, Bool, Number, String, Array, Object };

class JsonValue;
struct JsonMember;
using JsonArray = std::vector<JsonValue>;
// Insertion-ordered; each key at most once (json_object_insert keeps it so).
using JsonObject = std::vector<JsonMember>;

namespace detail {
[[noreturn]] void json_type_mismatch(JsonType wanted);
[[noreturn]] void json_result_misuse(bool wanted_value);
}

class JsonValue {
 public:
  JsonValue() = default;  // null

  JsonType type() const { return static_cast<JsonType>(data_.index()); }
  bool is_null() const { return type() == JsonType::Null; }
  bool is_bool() const { return type() == JsonType::Bool; }
  bool is_number() const { return type() == JsonType::Number; }
  bool is_string() const { return type() == JsonType::String; }
  bool is_array() const { return type() == JsonType::Array; }
  bool is_object() const { return type() == JsonType::Object; }

  // Checked readers: asking a value for a type it does not have is a broken invariant.
  bool as_bool() const { return *get<bool>(JsonType::Bool); }
  // A number's decimal text exactly as written ("1.50", "-0", "1e400").
  const std::string& number_text() const { return get<Number>(JsonType::Number)->text; }
  const std::string& as_string() const { return *get<std::string>(JsonType::String); }
  const JsonArray& items() const { return *get<JsonArray>(JsonType::Array); }
  JsonArray& items() { return *get<JsonArray>(JsonType::Array); }
  const JsonObject& members() const { return *get<JsonObject>(JsonType::Object); }
  JsonObject& members() { return *get<JsonObject>(JsonType::Object); }

  // Optional readers: nothing (or nullptr) when the value is of another type.
  std::optional<bool> if_bool() const;
  const std::string* if_string() const { return std::get_if<std::string>(&data_); }
  const JsonArray* if_array() const { return std::get_if<JsonArray>(&data_); }
  const JsonObject* if_object() const { return std::get_if<JsonObject>(&data_); }
  // A number whose text is an integer within 64 bits.
  std::optional<int64_t> if_i64() const;
  // A number as the nearest double.
  std::optional<double> if_f64() const;

  // The member's value; nullptr when this is no object or the key is absent.
  const JsonValue* find(std::string_view key) const;
  JsonValue* find(std::string_view key);

  // Deep and order-sensitive: objects with the same members in another order differ.
  friend bool operator==(const JsonValue& a, const JsonValue& b);

 private:
  struct Number {
    std::string text;
    bool operator==(const Number&) const = default;
  };
  friend JsonValue json_bool(bool b);
  friend JsonValue json_number(std::string decimal_text);
  friend JsonValue json_string(std::string text);
  friend JsonValue json_array(JsonArray items);
  friend JsonValue json_object(JsonObject members);

  template <class T>
  const T* get(JsonType wanted) const {
    const T* p = std::get_if<T>(&data_);
    if (!p) detail::json_type_mismatch(wanted);
    return p;
  }
  template <class T>
  T* get(JsonType wanted) {
    T* p = std::get_if<T>(&data_);
    if (!p) detail::json_type_mismatch(wanted);
    return p;
  }

  // Alternative order matches JsonType.
  std::variant<std::monostate, bool, Number, std::string, JsonArray, JsonObject> data_;
};

struct JsonMember {
  std::string key;
  JsonValue value;
  bool operator==(const JsonMember&) const = default;
};

inline JsonValue json_null() { return {}; }
JsonValue json_bool(bool b);
// The caller vouches that the text is a JSON number.
JsonValue json_number(std::string decimal_text);
JsonValue json_int(int64_t v);
JsonValue json_string(std::string text);
JsonValue json_array(JsonArray items = {});
// The caller vouches that the keys are distinct.
JsonValue json_object(JsonObject members = {});

// Appends the member when the key is absent; otherwise the member keeps its position,
// takes the new value and the old value is handed back.
std::optional<JsonValue> json_object_insert(JsonObject& object, std::string key, JsonValue value);
const JsonValue* json_object_find(const JsonObject& object, std::string_view key);

// An equal, independent copy.
inline JsonValue json_to_value(const JsonValue& v) { return v; }

// A number text read as a 64-bit integer: only an integer text ("-12", not "12.0" or
// "1e3") whose value fits.
std::optional<int64_t> json_number_to_i64(std::string_view text);
// A number text read as the nearest double; beyond the range it is +-inf, below it +-0.
// Nothing for a text that is not a JSON number.
std::optional<double> json_number_to_f64(std::string_view text);

// ---------------------------------------------------------------------------
// Reading

// Containers nest at most this deep; deeper input is refused, not recursed into.
inline constexpr size_t JSON_MAX_DEPTH = 512;

struct JsonError {
  std::string message;  // what is wrong, without the position
  size_t offset = 0;    // byte offset in the whole text
  size_t line = 0;      // 1-based
  size_t column = 0;    // 1-based, counted in characters
  // "expected a value at line 1 column 7"
  std::string description() const;
};

// A value or the reason there is none. Never throws.
template <class T>
class [[nodiscard]] JsonResult {
 public:
  JsonResult(T v) : data_(std::in_place_index<0>, std::move(v)) {}
  JsonResult(JsonError e) : data_(std::in_place_index<1>, std::move(e)) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return *checked<0>(); }
  const T& value() const& { return *checked<0>(); }
  T&& value() && { return std::move(*checked<0>()); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  const JsonError& error() const { return *checked<1>(); }

 private:
  template <size_t I>
  auto* checked() const {
    auto* p = std::get_if<I>(&data_);
    if (!p) detail::json_result_misuse(I == 0);
    return p;
  }
  template <size_t I>
  auto* checked() {
    auto* p = std::get_if<I>(&data_);
    if (!p) detail::json_result_misuse(I == 0);
    return p;
  }
  std::variant<T, JsonError> data_;
};

// Reads the one JSON value in text[start..]; only tab, line feed, carriage return and
// space may follow it. Strings must be valid UTF-8; numbers keep their text.
JsonResult<JsonValue> parse_json_text(std::string_view text, size_t start = 0);

// The error for a fault found after reading, at a byte offset of the text read.
JsonError json_error_at(std::string message, std::string_view text, size_t offset);

// A document read as its tokens in text order, for readers of typed records: unlike the tree,
// the tape keeps every member of an object, repeated keys included, and where each token ends.
enum class JsonTokenKind : uint8_t { Null, False, True, Number, String, Key, ObjectStart, ObjectEnd, ArrayStart, ArrayEnd };

// Positions are 32-bit: the tape refuses a text of 4 GiB or more.
struct JsonToken {
  JsonTokenKind kind;
  uint32_t end = 0;   // byte offset just past the token in the text read
  uint32_t next = 0;  // the token after this value: past the closing token of a container
  uint32_t text_at = 0;
  uint32_t text_len = 0;
};

struct JsonTape {
  std::vector<JsonToken> tokens;
  std::string chars;  // the texts of strings, keys and numbers, one after another
  // A String's or Key's decoded text, a Number's text as written; empty for other tokens.
  std::string_view text(const JsonToken& t) const { return {chars.data() + t.text_at, t.text_len}; }
};

// Reads the text as parse_json_text does (same grammar, limits and error descriptions).
JsonResult<JsonTape> read_json_tape(std::string_view text);

// The value whose first token is tokens[at], as parse_json_text builds it: a repeated key keeps
// its first position and takes the later value.
JsonValue json_tape_value(const JsonTape& tape, size_t at);

// ---------------------------------------------------------------------------
// Writing (compact: no white space)

void write_json_string(std::string& out, std::string_view text);
void write_json_value(std::string& out, const JsonValue& v);
std::string write_json(const JsonValue& v);
std::string write_json_array(const JsonArray& items);

// An object written member by member, in the order of the calls: the brace opens on
// construction and closes with write_object_end.
struct JsonObjectWriter {
  explicit JsonObjectWriter(std::string& out) : out(out) { out.push_back('{'); }
  // The comma (unless first), the key and the colon; the caller writes the value.
  void key(std::string_view name);

  std::string& out;
  bool first = true;
};

void write_entry_str(JsonObjectWriter& w, std::string_view key, std::string_view text);
// The text as a JSON string, or null when it is absent.
void write_entry_opt_str(JsonObjectWriter& w, std::string_view key, const std::optional<std::string>& text);
void write_entry_value(JsonObjectWriter& w, std::string_view key, const JsonValue& value);
void write_assumptions_entry(JsonObjectWriter& w, const std::vector<std::string>& assumptions);
void write_object_end(JsonObjectWriter& w);

}  // namespace veltra
