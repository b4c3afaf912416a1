// Hash maps keyed by text that can be searched with a string_view, without building a string.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace veltra {

struct TextKeyHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const noexcept { return std::hash<std::string_view>{}(s); }
};

template <class T>
using TextMap = std::unordered_map<std::string, T, TextKeyHash, std::equal_to<>>;

}  // namespace veltra
