// Method calls by name: the receiver's kind chooses a method table, the name a method.
#pragma once

#include <algorithm>
#include <span>
#include <string_view>

#include "py/value.h"

namespace veltra {

using MethodArgs = std::span<const PyValue>;

// receiver.name(*args), positional arguments only. The receiver and the arguments are
// borrowed; a List, Dict or Set receiver may be changed in place (every holder sees it).
PyResult<PyValue> call_method(const PyValue& receiver, std::string_view name, MethodArgs args);

namespace detail {

// A method gets its own name for its messages ("append() missing an argument").
using MethodFn = PyResult<PyValue> (*)(const PyValue& receiver, std::string_view name, MethodArgs args);

struct MethodEntry {
  std::string_view name;
  MethodFn fn;
};

// Tables are sorted by name, so a lookup is a binary search without allocation.
template <size_t N>
constexpr const MethodEntry* find_method(const MethodEntry (&table)[N], std::string_view name) {
  const MethodEntry* it = std::ranges::lower_bound(table, name, {}, &MethodEntry::name);
  return it != table + N && it->name == name ? it : nullptr;
}

template <size_t N>
constexpr bool method_table_sorted(const MethodEntry (&table)[N]) {
  return std::ranges::is_sorted(table, {}, &MethodEntry::name) &&
         std::ranges::adjacent_find(table, {}, &MethodEntry::name) == table + N;
}

// The methods of Str; the receiver is a Str.
PyResult<PyValue> call_str_method(const PyValue& receiver, std::string_view name, MethodArgs args);

}  // namespace detail
}  // namespace veltra
