// What the engine's table-driven tests share: reading a generated table, reading an operand
// token into a value, the binary operators by their symbol, and the text of an outcome.
#pragma once

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <fstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "py/arith.h"
#include "py/compare.h"
#include "py/text.h"
#include "pyfrac/fraction.h"
#include "pympf/mpf.h"

namespace veltra::test {

// Tab-separated fields of the non-comment lines of a table under the test data folder.
inline std::vector<std::vector<std::string>> table_rows(const char* name) {
  std::ifstream in(std::string(VELTRA_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> fields;
    size_t start = 0;
    for (size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
      fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    rows.push_back(std::move(fields));
  }
  return rows;
}

// One "INPUT -> EXPECTED" line of a table, split at its first arrow.
struct ArrowRow {
  std::string input;
  std::string expected;
  std::string line;
};

// The arrow lines of a table under the test data folder; empty and '#' lines are skipped.
inline std::vector<ArrowRow> arrow_rows(const char* name) {
  std::ifstream in(std::string(VELTRA_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in) << "missing " << name;
  std::vector<ArrowRow> rows;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const size_t arrow = line.find(" -> ");
    if (arrow == std::string::npos) {
      ADD_FAILURE() << name << ": no \" -> \" in: " << line;
      continue;
    }
    rows.push_back({line.substr(0, arrow), line.substr(arrow + 4), line});
  }
  EXPECT_FALSE(rows.empty()) << name << " holds no cases";
  return rows;
}

inline PyValue fraction(std::string_view n, std::string_view d) {
  mpq_class q{mpz_class(std::string(n)), mpz_class(std::string(d))};
  q.canonicalize();
  return new_fraction(std::move(q));
}

inline PyValue mpf_from_text(std::string_view text, mpfr_prec_t precision) {
  std::optional<BinaryFloat> m = mpf_parse_decimal(text, precision);
  if (!m) {
    ADD_FAILURE() << "unreadable mpf text " << text;
    return py_none();
  }
  return new_mpf(std::move(*m));
}

// Operand tokens of the tables: integers, floats (nan, inf), True/False/None, 'text',
// Fn/d for a Fraction, Cre,im for a Complex, Mprec:text for an Mpf read at prec bits.
inline PyValue operand(std::string_view t) {
  if (t == "True") return py_bool(true);
  if (t == "False") return py_bool(false);
  if (t == "None") return py_none();
  if (t.front() == '\'') return new_str(t.substr(1, t.size() - 2));
  if (t.front() == 'M') {
    size_t colon = t.find(':');
    long precision = 0;
    std::from_chars(t.data() + 1, t.data() + colon, precision);
    return mpf_from_text(t.substr(colon + 1), precision);
  }
  if (t.front() == 'F') {
    size_t slash = t.find('/');
    return fraction(t.substr(1, slash - 1), t.substr(slash + 1));
  }
  if (t.front() == 'C') {
    size_t comma = t.find(',');
    double re = 0, im = 0;
    std::from_chars(t.data() + 1, t.data() + comma, re);
    std::from_chars(t.data() + comma + 1, t.data() + t.size(), im);
    return py_complex(re, im);
  }
  if (t.find_first_of(".ein") != std::string_view::npos) {
    if (t == "nan") return py_float(NAN);
    if (t == "inf") return py_float(HUGE_VAL);
    if (t == "-inf") return py_float(-HUGE_VAL);
    double d = 0;
    std::from_chars(t.data(), t.data() + t.size(), d);
    return py_float(d);
  }
  return value_from_bigint(mpz_class(std::string(t)));
}

using Operator = PyResult<PyValue> (*)(const PyValue&, const PyValue&);

inline PyResult<PyValue> eq_op(const PyValue& a, const PyValue& b) { return py_bool(values_equal(a, b)); }
inline PyResult<PyValue> lt_op(const PyValue& a, const PyValue& b) { return py_bool(TRY(value_less(a, b))); }
inline PyResult<PyValue> le_op(const PyValue& a, const PyValue& b) { return py_bool(TRY(value_less_equal(a, b))); }

inline Operator operator_named(std::string_view op) {
  static constexpr std::pair<std::string_view, Operator> OPERATORS[] = {
      {"%", value_modulo}, {"*", value_multiply}, {"**", value_power}, {"+", value_add},
      {"-", value_subtract}, {"/", value_true_divide}, {"//", value_floor_divide}, {"<", lt_op},
      {"<=", le_op}, {"==", eq_op},
  };
  for (const auto& [name, fn] : OPERATORS)
    if (name == op) return fn;
  ADD_FAILURE() << "unknown operator " << op;
  return eq_op;
}

// "kind repr" of a result, or "!Kind" / "!Kind(\"message\")" of an error.
inline std::string outcome(PyResult<PyValue> r) {
  if (r.is_error()) return "!" + r.error().debug_text();
  return std::string(kind_name(r.value().kind())) + " " + repr(r.value());
}

// Runs "LEFT OP RIGHT -> EXPECTED" lines through the binary operators.
inline void run_operator_table(const char* name) {
  for (const ArrowRow& row : arrow_rows(name)) {
    const std::string_view input = row.input;
    const size_t s1 = input.find(' ');
    const size_t s2 = input.find(' ', s1 + 1);
    const PyValue a = operand(input.substr(0, s1));
    const PyValue b = operand(input.substr(s2 + 1));
    EXPECT_EQ(outcome(operator_named(input.substr(s1 + 1, s2 - s1 - 1))(a, b)), row.expected) << input;
  }
}

}  // namespace veltra::test
