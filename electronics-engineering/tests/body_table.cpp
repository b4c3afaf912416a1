/*
 * Reads the reference tables into cases and runs the two shared checks over them. read_tables
 * splits each line into a body name, an argument text in the call or the semicolon spelling, and
 * the expected text; it binds the name by binary search over the sorted entries and hands each
 * argument token to parse_arg. expect_reference_outcomes runs each case twice against its expected
 * text. expect_work_limit_returned_unchanged measures a solved case's counted operations, then
 * reruns it under every smaller allowance and at the full one. Both checks skip cost rows.
 */
#include "body_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <optional>

#include "num/num.h"
#include "py/text.h"

namespace veltra::body_table {
namespace {

// Only spaces are stripped; a tab or other whitespace stays part of the token.
std::string_view trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

double parse_float(std::string_view token) {
  std::optional<double> x = parse_float_text(token);
  // An unreadable number is recorded as a failure and read as 0.0, so the row still runs and later
  // checks can report more.
  if (!x) ADD_FAILURE() << "unreadable argument " << token;
  return x.value_or(0.0);
}

// An integer's digits are an Int, as an integer input reaches its body; a float repr ("4.0",
// "1e+200", "inf", "nan") is a Float.
PyValue parse_arg(std::string_view token) {
  token = trim(token);
  // A quoted text drops its first and last characters and undoes no escapes, so 'a, b' becomes the
  // Str a, b.
  if (token.size() >= 2 && token.front() == '\'') return new_str(token.substr(1, token.size() - 2));
  if (token == "True" || token == "False") return py_bool(token == "True");
  if (token.starts_with('[')) {
    std::vector<double> xs;
    // The first and last characters are dropped as the brackets, and each comma-separated piece is
    // trimmed and read as a float: [1, 2.5] gives the floats 1.0 and 2.5, and [] an empty list.
    std::string_view rest = token.substr(1, token.size() - 2);
    while (!trim(rest).empty()) {
      size_t comma = rest.find(',');
      xs.push_back(parse_float(trim(rest.substr(0, comma))));
      rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
    }
    return new_float_list(xs);
  }
  int64_t i = 0;
  const char* end = token.data() + token.size();
  // from_chars must consume the whole token, so 4 becomes an Int while 4.0 or 1e+200 stop early
  // and fall through to the float reader; digits beyond the int64 range give an error and are read
  // as a float too.
  if (auto [p, ec] = std::from_chars(token.data(), end, i); ec == std::errc() && p == end) return py_int(i);
  return py_float(parse_float(token));
}

// The arguments between "elx_body(" and ") -> ": split at each ", " outside a quoted text or a
// list.
std::vector<PyValue> parse_call_args(std::string_view text) {
  std::vector<PyValue> args;
  size_t start = 0;
  bool quoted = false;
  int depth = 0;
  // The loop runs one past the end so the last argument is pushed without a trailing separator.
  // The quote toggles before the depth count, so brackets inside a quoted text never change the
  // depth: 'a, b', [1, 2], 3 splits into three arguments.
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\'') quoted = !quoted;
    if (i < text.size() && !quoted) depth += text[i] == '[' ? 1 : text[i] == ']' ? -1 : 0;
    if (i == text.size() || (!quoted && depth == 0 && text.substr(i, 2) == ", ")) {
      args.push_back(parse_arg(text.substr(start, i - start)));
      // The next argument starts after the two characters of ", ".
      start = i + 2;
    }
  }
  return args;
}

// The arguments between "elx_body " and " -> ": split at each ';'.
std::vector<PyValue> parse_listed_args(std::string_view text) {
  std::vector<PyValue> args;
  // An empty text gives no arguments, and a trailing ';' adds none, because the loop stops once
  // the rest is empty: 1; 2.5; 'x' gives three, parse_arg trimming the spaces.
  while (!text.empty()) {
    size_t semi = text.find(';');
    args.push_back(parse_arg(text.substr(0, semi)));
    text = semi == std::string_view::npos ? std::string_view() : text.substr(semi + 1);
  }
  return args;
}

const Body* find_body(std::span<const Body> bodies, std::string_view name) {
  // lower_bound projected on the name is only correct when the entries are sorted by name; a name
  // that is not present gives null.
  auto it = std::ranges::lower_bound(bodies, name, {}, &Body::name);
  return it != bodies.end() && it->name == name ? &*it : nullptr;
}

}  // namespace

std::vector<Case> read_tables(std::span<const Body> bodies, std::initializer_list<std::string_view> tables) {
  // An unsorted array is reported, but reading goes on, and lookups may then miss.
  EXPECT_TRUE(std::ranges::is_sorted(bodies, {}, &Body::name)) << "the bodies must be sorted by name";
  std::vector<Case> cases;
  for (std::string_view table : tables) {
    std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/" + std::string(table));
    // A missing file is a failure and yields no lines, so the empty-table check below fails as
    // well.
    EXPECT_TRUE(in.good()) << table << " missing";
    const size_t before = cases.size();
    for (std::string line; std::getline(in, line);) {
      if (line.empty() || line[0] == '#') continue;
      std::string_view view = line;
      // A cost row keeps its flag on the case; the shared checks skip it and the family's own test
      // compares its operation count.
      const bool cost = view.starts_with("cost ");
      if (cost) view.remove_prefix(5);
      // The first '(' or ' ' chooses the spelling: "elx_x(1, 2) -> r" has name_end 5 and is a
      // call, so the arrow searched for is ") -> "; "elx_x 1; 2 -> r" is listed and searches " ->
      // ".
      const size_t name_end = view.find_first_of("( ");
      const bool call = name_end != std::string_view::npos && view[name_end] == '(';
      const size_t arrow = view.find(call ? ") -> " : " -> ");
      // An arrow before the name's end means the line has no name followed by arguments.
      if (name_end == std::string_view::npos || arrow == std::string_view::npos || arrow < name_end) {
        ADD_FAILURE() << "unreadable line " << line;
        continue;
      }
      const Body* body = find_body(bodies, view.substr(0, name_end));
      // Because the call form's arrow search includes ')', the closing parenthesis falls outside
      // the argument text.
      std::string_view arg_text = view.substr(name_end + 1, arrow - name_end - 1);
      std::vector<PyValue> args = call ? parse_call_args(arg_text) : parse_listed_args(arg_text);
      if (!body || body->arity != args.size()) {
        ADD_FAILURE() << "unknown body or wrong argument count: " << line;
        continue;
      }
      // The expected text starts after ") -> " (five characters) or " -> " (four).
      std::string expected(view.substr(arrow + (call ? 5 : 4)));
      // The whole line, including any cost prefix, is kept for failure messages.
      cases.push_back({body, std::move(args), std::move(expected), line, cost});
    }
    // Each table on its own must add at least one case.
    EXPECT_GT(cases.size(), before) << table << " has no rows";
  }
  return cases;
}

// Errors become text as well, so a row can expect an error just as it expects outputs.
std::string outcome_text(const PyResult<PyValue>& r) { return r.ok() ? repr(r.value()) : r.error().debug_text(); }

void expect_reference_outcomes(std::span<const Case> cases) {
  for (const Case& c : cases) {
    if (c.cost) continue;
    // The first run must match the table, and the second run must match the first.
    std::string first = outcome_text(c.body->call(c.args));
    EXPECT_EQ(first, c.expected) << c.line;
    // The self-check re-runs the body: a second run must be bit-identical.
    EXPECT_EQ(outcome_text(c.body->call(c.args)), first) << c.line;
  }
}

void expect_work_limit_returned_unchanged(std::span<const Case> cases) {
  for (const Case& c : cases) {
    // Only rows whose expected text begins with '{', a solved Dict's repr, are checked; error rows
    // and cost rows are skipped.
    if (c.cost || !c.expected.starts_with('{')) continue;
    uint64_t before = budget_ops();
    ASSERT_TRUE(c.body->call(c.args).ok()) << c.line;
    // The cost is the rise of the global operation counter across one unlimited run; it must be
    // positive, or the loop below would check nothing.
    uint64_t cost = budget_ops() - before;
    EXPECT_GT(cost, 0u) << c.line;
    // Every allowance below the cost must stop the run: a cost of 3 tries allowances 0, 1 and 2,
    // each expecting exactly the work-limit error text.
    for (uint64_t allowance = 0; allowance < cost; ++allowance) {
      budget_begin_stretch(allowance);
      std::string text = outcome_text(c.body->call(c.args));
      // Each stretch is closed right after its one call, so every begin has its end.
      budget_end_stretch();
      EXPECT_EQ(text, "Unsupported(\"work limit\")") << c.line << " allowance " << allowance;
    }
    // Allowing exactly the measured cost must give the reference outcome, showing that the count
    // is enough to finish.
    budget_begin_stretch(cost);
    EXPECT_EQ(outcome_text(c.body->call(c.args)), c.expected) << c.line;
    budget_end_stretch();
  }
}

}  // namespace veltra::body_table
