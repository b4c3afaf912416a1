// The bodies' reference tables, read and checked for every family alike. A table (written by its
// tests/data/gen_*.py) holds one call a line, in either of the generators' two spellings:
//   elx_body(arg, arg, ...) -> outcome
//   elx_body arg; arg; ... -> outcome
// where an argument is a Python repr ('text', True/False, an integer, a float, or a bracketed
// list of floats) and the outcome is the finished outputs' repr or the error's debug text. A line
// "cost elx_body(args) -> n" states the counted operations of a solved run instead; the shared
// checks pass those by for the family's own test.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/value.h"

namespace veltra::body_table {

using Args = std::span<const PyValue>;

struct Body {
  std::string_view name;
  size_t arity;
  PyResult<PyValue> (*call)(Args);
};

namespace detail {
template <typename... P>
constexpr size_t arity_of(PyResult<PyValue> (*)(P...)) {
  return sizeof...(P);
}
template <auto F, size_t... I>
PyResult<PyValue> call_spread(Args a, std::index_sequence<I...>) {
  return F(a[I]...);
}
}  // namespace detail

// The entry of body F: its name and arity, and a call that spreads a row's arguments over its
// parameters.
template <auto F>
constexpr Body entry(std::string_view name) {
  constexpr size_t arity = detail::arity_of(F);
  return {name, arity, [](Args a) { return detail::call_spread<F>(a, std::make_index_sequence<arity>{}); }};
}

// BODY(elx_thermal_voltage): the entry under the body's own name.
#define BODY(f) ::veltra::body_table::entry<&f>(#f)

struct Case {
  const Body* body;
  std::vector<PyValue> args;
  std::string expected;
  std::string line;
  bool cost = false;
};

// Every row of the named tables (files under tests/data), each bound to its entry of `bodies`,
// which must be sorted by name. An unreadable row, an unknown body, a wrong argument count, a
// missing or empty table: each is a test failure.
std::vector<Case> read_tables(std::span<const Body> bodies, std::initializer_list<std::string_view> tables);

// The finished outputs' repr, or the error's debug text.
std::string outcome_text(const PyResult<PyValue>& r);

// Each row's run gives its outcome, and a second run (the self-check's) gives the same text.
void expect_reference_outcomes(std::span<const Case> cases);

// Whichever counted operation of a solved row the work limit stops, the body returns the
// runtime's "work limit" error unchanged: no partial Dict, no other error (a refusal of the
// values) in its place; with its full cost allowed it solves as before.
void expect_work_limit_returned_unchanged(std::span<const Case> cases);

}  // namespace veltra::body_table
