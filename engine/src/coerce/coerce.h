// Request inputs as they reach the engine, and their coercion to each declared input type.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "coerce/coerced_value.h"
#include "lib/json.h"

namespace veltra {

struct InputSpec;

// The order matches the alternatives of InputValue's variant.
enum class InputKind : uint8_t { Json, Text, Int, Float };

// A request input before coercion: any JSON value, a text ('3 kV', '1, 2, 3'), or a plain number.
// A text comes from outside as it was typed; compute and coerce_input refuse one that is not
// valid UTF-8 before anything reads it.
class InputValue {
 public:
  static InputValue from_json(JsonValue v) { return InputValue(std::in_place_index<0>, std::move(v)); }
  static InputValue from_text(std::string t) { return InputValue(std::in_place_index<1>, std::move(t)); }
  static InputValue from_int(int64_t i) { return InputValue(std::in_place_index<2>, i); }
  static InputValue from_float(double x) { return InputValue(std::in_place_index<3>, x); }

  InputKind kind() const { return static_cast<InputKind>(value_.index()); }

  // Accessors; the caller has checked the kind.
  const JsonValue& as_json() const { return std::get<0>(value_); }
  const std::string& as_text() const { return std::get<1>(value_); }
  int64_t as_int() const { return std::get<2>(value_); }
  double as_float() const { return std::get<3>(value_); }

 private:
  using Storage = std::variant<JsonValue, std::string, int64_t, double>;
  template <size_t I, class T>
  InputValue(std::in_place_index_t<I> tag, T&& v) : value_(tag, std::forward<T>(v)) {}
  Storage value_;
};

// Why a coercion failed. Without a message the value's shape does not fit the type at all, and
// the caller words it; a message carries no final full stop.
struct CoerceFailure {
  std::optional<std::string> message;
};

// A coerced payload or a failure; shaped like PyResult so that TRY propagates it.
template <class T>
class [[nodiscard]] CoerceResult {
 public:
  CoerceResult(T v) : data_(std::in_place_index<0>, std::move(v)) {}
  CoerceResult(CoerceFailure f) : data_(std::in_place_index<1>, std::move(f)) {}

  bool ok() const { return data_.index() == 0; }
  bool is_error() const { return data_.index() != 0; }
  const T& value() const { return std::get<0>(data_); }
  const CoerceFailure& error() const { return std::get<1>(data_); }
  T release_value() { return std::move(std::get<0>(data_)); }
  CoerceFailure release_error() { return std::move(std::get<1>(data_)); }

 private:
  std::variant<T, CoerceFailure> data_;
};

// A JSON number becomes Int when its text is a 64-bit integer, else Float (NaN when it does not
// read or is infinite); a string becomes Text; anything else stays Json.
InputValue json_to_input_value(const JsonValue& v);

// A finite number, or a message naming the symbol and the value as the caller passed it.
CoerceResult<double> coerce_number(const InputValue& value, std::string_view symbol);

// The value coerced to spec.type ("text", "boolean", "choice", "integer", "vector", "matrix",
// "edges"); number inputs are converted by the caller with their units. A text that is not
// valid UTF-8 is refused, whatever the type.
CoerceResult<CoercedValue> coerce_input(const InputSpec& spec, const InputValue& value);

// The value's plain text: a text unchanged, a number as written by the runtime.
std::string input_text(const InputValue& value);

// The entries of a number-list text ('[1, 2]', '1 2', '1;2'); commas always separate.
std::vector<std::string> split_number_list(std::string_view text);

// Written as an integer: after trimming, an optional sign, an ASCII digit, then only ASCII
// digits, ',' and '_'.
bool looks_like_integer(std::string_view text);

// The value as messages quote it, the way the scripting language writes values.
std::string input_value_repr(const InputValue& value);
std::string input_value_for_message(const JsonValue& v);
std::string object_entry_for_message(const JsonMember& entry);

// Items of a JSON list (each converted as json_to_input_value does) or the keys of a JSON object;
// nothing for any other value.
std::optional<std::vector<InputValue>> input_list_items(const InputValue& value);
// How many items input_list_items gives, without converting them.
std::optional<size_t> input_list_size(const InputValue& value);

}  // namespace veltra
