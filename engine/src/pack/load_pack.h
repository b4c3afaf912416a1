// The engine pack loader: the pack's JSON text read into a Model. The pack is read leniently:
// texts, lists and flags that are missing or of another JSON kind take empty defaults, and only
// structural faults stop the load, each with a short lower-case message.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "lib/json.h"
#include "pack/records.h"

namespace veltra {

// A loaded model, or the message of the first fault met; nothing of a partly built model survives.
class [[nodiscard]] PackLoadResult {
 public:
  PackLoadResult(Model model) : data_(std::in_place_index<0>, std::move(model)) {}
  static PackLoadResult failure(std::string message) {
    return PackLoadResult(std::in_place_index<1>, std::move(message));
  }

  bool ok() const { return data_.index() == 0; }
  const Model& model() const& { return std::get<0>(data_); }
  Model&& model() && { return std::get<0>(std::move(data_)); }
  const std::string& message() const { return std::get<1>(data_); }

 private:
  template <size_t I, class U>
  PackLoadResult(std::in_place_index_t<I> tag, U&& u) : data_(tag, std::forward<U>(u)) {}
  std::variant<Model, std::string> data_;
};

// Loads the pack stored in the program; a pure function of that text, safe on any thread.
PackLoadResult load_pack();

// Loads a pack from its text; the model's runner is left unset.
PackLoadResult load_pack_text(std::string_view text);

// The member's text when `value` is an object whose member `key` is a string; else the empty text.
std::string read_string_field(const JsonValue& value, std::string_view key);

// The string elements of the array member `key`, in order; other elements are skipped. Empty when
// `value` is no object or the member is missing or not an array.
std::vector<std::string> read_string_list(const JsonValue& value, std::string_view key);

}  // namespace veltra
