// Which numeric things of the entered inputs the figures may vary, and the probing that tells
// which of them the answer responds to, on what scale, and how strongly.
#include <algorithm>
#include <cmath>
#include <limits>

#include "figures/detail.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

// At most 10 targets in all, at most 8 of them from texts and vector entries; matrix entries,
// capped at 4, are used only when nothing else qualifies.
constexpr size_t MAX_TARGETS = 10;
constexpr size_t MAX_TEXT_TARGETS = 8;
constexpr size_t MAX_MATRIX_TARGETS = 4;
constexpr size_t MAX_VECTOR_TARGETS = 6;
// Vectors of more than 64 entries and matrices of more than 400 give no targets at all; smaller
// ones give targets for their first 6 or 4 entries.
constexpr size_t MAX_VECTOR_ENTRIES = 64;
constexpr size_t MAX_MATRIX_ENTRIES = 400;
constexpr size_t MAX_TEXT_BYTES = 400;
constexpr size_t MAX_NUMBERS_IN_TEXT = 2;
constexpr size_t MAX_NUMBER_DIGITS = 6;
constexpr size_t MAX_NETWORK_EDGES = 200;
constexpr size_t MAX_TRACKED_SERIES = 12;
constexpr size_t MAX_TRACKED_TEXTS = 4;
constexpr uint64_t PROBE_RESERVE = 3;       // probing stops with fewer evaluations left
constexpr uint64_t SHORT_BUDGET = 10;       // below this nothing is probed
constexpr size_t STEPPING_ROWS = 8;
// The stepping group lists v ± 1 to v ± 40, but at most STEPPING_ROWS of them are evaluated,
// nearest first.
constexpr int STEPPING_REACH = 40;
constexpr double RESPONSE_THRESHOLD = 1e-9;
// Integer inputs beyond this magnitude give no target, keeping them inside the range where doubles
// hold every integer exactly.
constexpr double MAX_EXACT_INTEGER = 1e15;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Halves away from zero, saturating; NaN gives 0.
int64_t rounded_i64(double v) {
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  // Values of 2^63 and beyond cannot convert to int64_t without undefined behaviour, so they
  // saturate instead.
  if (r >= 9223372036854775808.0) return std::numeric_limits<int64_t>::max();
  if (r <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(r);
}

bool is_whole(double v) { return std::isfinite(v) && std::trunc(v) == v; }

const FigureInput* find_figure_input(const std::vector<FigureInput>& inputs, std::string_view name) {
  for (const FigureInput& fi : inputs) {
    if (fi.name == name) return &fi;
  }
  return nullptr;
}

SweepTarget whole_target(const FigureInput& fi, double value) {
  SweepTarget t;
  t.symbol = fi.name;
  t.label = fi.display_name();
  t.minimum = fi.min;
  t.maximum = fi.max;
  t.value = value;
  t.input_type = fi.type;
  return t;
}

// Numbers written inside a text: runs of at most six ASCII digits that are not part of a
// decimal fraction.
void text_targets(const FigureInput& fi, const std::string& text, std::vector<SweepTarget>& out) {
  // Long texts, and texts that parse as an assignment list or a boolean formula, give no number
  // targets.
  if (text.size() > MAX_TEXT_BYTES || parse_assignment_list(text) || parse_bool_formula(text)) return;
  size_t found = 0;
  for (size_t i = 0; i < text.size() && found < MAX_NUMBERS_IN_TEXT;) {
    if (!is_digit(text[i])) {
      ++i;
      continue;
    }
    const size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    const bool after_point = start > 0 && text[start - 1] == '.';
    const bool before_fraction = i + 1 < text.size() && text[i] == '.' && is_digit(text[i + 1]);
    // Example: in "pi is 3.14" both 3 and 14 are skipped, as is any 7-digit run; skipped runs do
    // not count toward the two numbers taken.
    if (after_point || before_fraction || i - start > MAX_NUMBER_DIGITS) continue;
    // At most six digits, so stoll cannot overflow and the value is exact.
    const double value = static_cast<double>(std::stoll(text.substr(start, i - start)));
    SweepTarget t = whole_target(fi, value);
    // A number in text is swept as a nonnegative integer with no upper bound; the byte span
    // [number_start, number_end) is what with_swept_value replaces.
    t.minimum = 0.0;
    t.maximum.reset();
    t.integer = true;
    t.text_source = text;
    t.number_start = start;
    t.number_end = i;
    t.label = "the number " + i64_to_text(static_cast<int64_t>(value)) + " in " + fi.display_name() + " (" +
              shorten_label(text, 24) + ")";
    out.push_back(std::move(t));
    ++found;
  }
}

SweepTarget entry_target(const FigureInput& fi, const std::vector<double>& values, size_t index) {
  SweepTarget t;
  t.is_entry = true;
  t.entry_index = index;
  t.symbol = fi.name;
  t.unit = fi.unit;
  // The whole flattened list is kept so that a swept entry can be written back with all the others
  // unchanged.
  t.list_values = values;
  t.value = values[index];
  t.input_type = fi.type;
  return t;
}

// Names of every node among the first 200 edges of each entered edges input that has a declared
// type, each name once.
std::vector<std::string> network_nodes(const FigureContext& ctx) {
  std::vector<std::string> nodes;
  auto add = [&nodes](const std::string& name) {
    if (std::find(nodes.begin(), nodes.end(), name) == nodes.end()) nodes.push_back(name);
  };
  for (const auto& [name, value] : ctx.entered) {
    const FigureInput* fi = find_figure_input(ctx.inputs, name);
    if (!fi || fi->type != "edges" || !fi->declared) continue;
    CoerceResult<CoercedValue> c = coerce_input(*fi->declared, value);
    if (!c.ok() || c.value().kind() != CoercedKind::Edges) continue;
    const std::vector<CoercedEdge>& edges = c.value().as_edges();
    for (size_t i = 0; i < edges.size() && i < MAX_NETWORK_EDGES; ++i) {
      add(edges[i].from);
      add(edges[i].to);
    }
  }
  return nodes;
}

// A number that names a node of an entered network is an identifier, not a quantity.
bool target_not_a_node(const SweepTarget& t, const std::vector<std::string>& nodes) {
  // Returns true to keep the target; only whole number and vector values can be node identifiers.
  // Example: value 3 is dropped when some edge names node "3".
  if (t.input_type != "number" && t.input_type != "vector") return true;
  if (!is_whole(t.value)) return true;
  const std::string text = i64_to_text(rounded_i64(t.value));
  return std::find(nodes.begin(), nodes.end(), text) == nodes.end();
}

ProbeGroup pair_group(double a, double b, SweepStyle style = SweepStyle::Plain) { return {{a, b}, std::nullopt, style}; }

struct Tracked {
  std::vector<SeriesRef> series;
  std::vector<std::optional<double>> base_numbers;
  std::vector<std::string> texts;
  std::vector<std::optional<std::string>> base_texts;
};

bool all_entries(const std::vector<SeriesRef>& series) {
  return !series.empty() && std::all_of(series.begin(), series.end(), [](const SeriesRef& r) { return r.is_entry(); });
}

// Tracks the context's series when all of them are list entries; otherwise up to 12 answer values
// holding finite numbers, each as a whole series. Texts start with the context's text answer, then
// up to 4 short-text answers in all, skipping names ending in _exact. Base numbers and texts come
// from the unswept answer, index-aligned with the tracked lists.
Tracked tracked_of(const FigureContext& ctx) {
  Tracked tr;
  if (all_entries(ctx.series)) {
    tr.series = ctx.series;
  } else {
    for (const AnswerValue& v : ctx.values) {
      if (tr.series.size() == MAX_TRACKED_SERIES) break;
      if (finite_json_number(v.value)) tr.series.push_back(SeriesRef::whole(v.name));
    }
  }
  for (const SeriesRef& r : tr.series) tr.base_numbers.push_back(output_number(ctx.values, r));
  if (ctx.text_name) tr.texts.push_back(*ctx.text_name);
  for (const AnswerValue& v : ctx.values) {
    if (tr.texts.size() == MAX_TRACKED_TEXTS) break;
    if (!value_short_text(v.value) || v.name.ends_with("_exact")) continue;
    if (std::find(tr.texts.begin(), tr.texts.end(), v.name) == tr.texts.end()) tr.texts.push_back(v.name);
  }
  for (const std::string& name : tr.texts) {
    const AnswerValue* v = find_answer_value(ctx.values, name);
    tr.base_texts.push_back(v ? value_short_text(v->value) : std::nullopt);
  }
  return tr;
}

struct ProbeRow {
  std::vector<std::optional<double>> numbers;
  std::vector<std::optional<std::string>> texts;
};

// Rows stay index-aligned with Tracked so that group_effect compares each position with its base.
ProbeRow probe_row(const AnswerValues& values, const Tracked& tr) {
  ProbeRow row;
  for (const SeriesRef& r : tr.series) row.numbers.push_back(output_number(values, r));
  for (const std::string& name : tr.texts) {
    const AnswerValue* v = find_answer_value(values, name);
    row.texts.push_back(v ? value_short_text(v->value) : std::nullopt);
  }
  return row;
}

// How strongly the rows of one group differ from the first evaluation.
struct GroupEffect {
  double effect = 0.0;
  std::vector<double> changes;  // per tracked series; 0 without a base or a value
  std::vector<bool> text_changed;
};

GroupEffect group_effect(const Tracked& tr, const std::vector<ProbeRow>& rows) {
  GroupEffect g;
  g.changes.assign(tr.series.size(), 0.0);
  g.text_changed.assign(tr.texts.size(), false);
  for (size_t s = 0; s < tr.series.size(); ++s) {
    if (!tr.base_numbers[s]) continue;
    const double b = *tr.base_numbers[s];
    for (const ProbeRow& row : rows) {
      if (!row.numbers[s]) continue;
      const double a = *row.numbers[s];
      // Relative change between 0 and 1: base 10 and probe 12 give 2/22 ≈ 0.091, and a sign flip
      // gives 1. The 1e-300 term avoids 0/0 when both are zero.
      g.changes[s] = std::max(g.changes[s], std::fabs(a - b) / (std::fabs(a) + std::fabs(b) + 1e-300));
    }
    g.effect = std::max(g.effect, g.changes[s]);
  }
  bool any_text = false;
  for (size_t k = 0; k < tr.texts.size(); ++k) {
    for (const ProbeRow& row : rows) {
      // Optional comparison, so a text appearing or vanishing also counts as a change.
      if (row.texts[k] != tr.base_texts[k]) g.text_changed[k] = true;
    }
    any_text = any_text || g.text_changed[k];
  }
  // Numeric effects never exceed 1, so adding 1 for any text change ranks text responses at or
  // above every numeric-only one.
  if (any_text) g.effect += 1.0;
  return g;
}

// What a sweep of the target plots, once a group has shown the answer responds.
std::vector<SeriesRef> responding_series(const FigureContext& ctx, const Tracked& tr, const GroupEffect& g) {
  // Preference order: all-entry series as given; the context's series when its first one
  // responded; else the single most changed tracked series, with a later one winning ties.
  if (all_entries(ctx.series)) return ctx.series;
  if (!ctx.series.empty()) {
    for (size_t s = 0; s < tr.series.size(); ++s) {
      if (tr.series[s] == ctx.series[0] && g.changes[s] > RESPONSE_THRESHOLD) return ctx.series;
    }
  }
  std::optional<size_t> best;
  for (size_t s = 0; s < tr.series.size(); ++s) {
    if (g.changes[s] > RESPONSE_THRESHOLD && (!best || g.changes[s] >= g.changes[*best])) best = s;
  }
  if (!best) return {};
  return {tr.series[*best]};
}

// The short-budget sample list of a whole integer input: fractions of the entered value below it.
std::vector<double> fractions_below(const SweepTarget& t) {
  // Example: v = 20 with no minimum gives 10, 5, 15, 3, 8, 1, 18; 0.125 × 20 = 2.5 rounds away
  // from zero to 3, and the last fraction repeats 1.
  constexpr double FRACTIONS[] = {0.5, 0.25, 0.75, 0.125, 0.375, 0.0625, 0.875, 0.03125};
  const double m = t.minimum.value_or(0.0);
  std::vector<double> out;
  for (double f : FRACTIONS) {
    const double x = static_cast<double>(rounded_i64(f * t.value));
    if (x >= m && x < t.value && std::find(out.begin(), out.end(), x) == out.end()) out.push_back(x);
  }
  return out;
}

// Targets by the kind of input: scalars first; then numbers in texts and vector entries; matrix
// entries only when there is nothing else.
struct TargetLists {
  std::vector<SweepTarget> scalars;
  std::vector<SweepTarget> in_lists_and_texts;
  std::vector<SweepTarget> matrix_entries;
};

// Digits (blanks may group them) with no point or exponent after them: a whole number as typed.
bool typed_as_whole(const InputValue& value) {
  if (value.kind() == InputKind::Int) return true;
  const std::optional<std::string> text = input_value_text(value);
  if (!text) return false;
  const std::string_view s = trim_white_space(*text);
  // Examples: "10 000" and "+7" count as whole; "1.0", "1e3" and "3/4" do not.
  size_t i = s.starts_with('+') || s.starts_with('-') ? 1 : 0;
  bool digits = false;
  for (; i < s.size() && (is_digit(s[i]) || s[i] == ' '); ++i) digits = digits || is_digit(s[i]);
  return digits && (i == s.size() || std::string_view(".eE/").find(s[i]) == std::string_view::npos);
}

// The value is read as compute reads it, so that the sweep runs around the number that was
// computed ('10 000' of a plain number is ten thousand) and writes back what compute reads again.
void number_targets(const FigureInput& fi, const InputValue& value, TargetLists& lists) {
  std::optional<Quantity> q;
  if (fi.with_unit) {
    q = split_quantity(value, "");
  } else if (std::optional<double> x = read_plain_number(value)) {
    q = Quantity{*x, ""};
  }
  // An unreadable or non-finite value gives no target.
  if (!q || !std::isfinite(q->number)) return;
  SweepTarget t = whole_target(fi, q->number);
  // A plain number typed in digits is a count or a ratio given whole; a quantity is a measure.
  t.typed_whole = !fi.with_unit && is_whole(q->number) && typed_as_whole(value);
  t.written_unit = q->unit;
  // A unit written with the value takes precedence over the input's declared unit and is written
  // back with each swept value.
  t.unit = q->unit.empty() ? fi.unit : q->unit;
  lists.scalars.push_back(std::move(t));
}

void integer_targets(const FigureInput& fi, const InputValue& value, TargetLists& lists) {
  std::optional<CoercedValue> c = coerced(&fi, value);
  if (!c || c->kind() != CoercedKind::Int) return;
  const double v = static_cast<double>(c->as_int());
  if (std::fabs(v) > MAX_EXACT_INTEGER) return;
  SweepTarget t = whole_target(fi, v);
  t.integer = true;
  lists.scalars.push_back(std::move(t));
}

void text_input_targets(const FigureInput& fi, const InputValue& value, TargetLists& lists) {
  std::optional<std::string> text = input_value_text(value);
  if (text) text_targets(fi, *text, lists.in_lists_and_texts);
}

void vector_targets(const FigureInput& fi, const InputValue& value, TargetLists& lists) {
  if (!fi.declared) return;
  CoerceResult<CoercedValue> cv = coerce_input(*fi.declared, value);
  if (!cv.ok() || cv.value().kind() != CoercedKind::Vector) return;
  const std::vector<double>& values = cv.value().as_vector();
  if (values.empty() || values.size() > MAX_VECTOR_ENTRIES) return;
  for (size_t i = 0; i < values.size() && i < MAX_VECTOR_TARGETS; ++i) {
    SweepTarget t = entry_target(fi, values, i);
    t.label = fi.display_name() + ", entry " + std::to_string(i + 1);
    lists.in_lists_and_texts.push_back(std::move(t));
  }
}

void matrix_targets(const FigureInput& fi, const InputValue& value, TargetLists& lists) {
  if (!fi.declared) return;
  CoerceResult<CoercedValue> cv = coerce_input(*fi.declared, value);
  if (!cv.ok() || cv.value().kind() != CoercedKind::Matrix) return;
  const CoercedMatrix& m = cv.value().as_matrix();
  // The first row's length serves as the column count for the size cap and the labels; targets
  // follow row-major order, e.g. index 3 of a 3-column matrix is row 2, column 1.
  if (m.empty() || m.size() * m[0].size() > MAX_MATRIX_ENTRIES) return;
  std::vector<double> values;
  for (const auto& row : m) values.insert(values.end(), row.begin(), row.end());
  const size_t cols = m[0].size();
  for (size_t k = 0; k < values.size() && k < MAX_MATRIX_TARGETS; ++k) {
    SweepTarget t = entry_target(fi, values, k);
    t.row_length = cols;
    t.label = fi.display_name() + ", row " + std::to_string(k / cols + 1) + " column " + std::to_string(k % cols + 1);
    lists.matrix_entries.push_back(std::move(t));
  }
}

// Pairs an input type with the function that adds its targets; sweep_targets uses the first entry
// whose type matches.
struct TargetMaker {
  std::string_view type;
  void (*make)(const FigureInput&, const InputValue&, TargetLists&);
};

// Inputs of any other type (choices, booleans, edges) give no target.
constexpr TargetMaker TARGET_MAKERS[] = {{"number", number_targets},
                                         {"integer", integer_targets},
                                         {"text", text_input_targets},
                                         {"vector", vector_targets},
                                         {"matrix", matrix_targets}};

}  // namespace

// Integers, and whole plain numbers typed as digits, are printed without a fraction.
std::string swept_value_text(const SweepTarget& t, double x) { return number_text(x, t.integer || t.typed_whole); }

RequestInputs with_swept_value(const RequestInputs& inputs, const SweepTarget& t, double v) {
  std::string s;
  if (t.text_source) {
    // Only the digit span changes: "take 12 apples" swept to 15.4 becomes "take 15 apples".
    s = t.text_source->substr(0, t.number_start) + i64_to_text(rounded_i64(v)) + t.text_source->substr(t.number_end);
  } else if (t.is_entry) {
    std::vector<double> values = t.list_values;
    values[t.entry_index] = v;
    // Vectors join entries with ", "; matrices put " " within a row and "; " between rows of
    // row_length entries, so a 2 × 2 becomes "a b; c d". A row length of 0 counts as 1.
    const size_t r = t.row_length ? std::max<size_t>(*t.row_length, 1) : values.size() + 1;
    for (size_t i = 0; i < values.size(); ++i) {
      if (i > 0) s += !t.row_length ? ", " : i % r == 0 ? "; " : " ";
      s += float_repr(values[i]);
    }
  } else if (t.integer) {
    // Integer inputs are written back rounded, so probes and samples land on whole values.
    s = i64_to_text(rounded_i64(v));
  } else {
    s = float_repr(v);
    if (!t.written_unit.empty()) s += " " + t.written_unit;
  }
  return with_input_text(inputs, t.symbol, std::move(s));
}

// Scalars come first in entered order, then texts and vector entries fill the room left under 10
// (at most 8 of them); scalars alone are cut to 10. Node-like targets are removed after the matrix
// fallback, so that removal can leave the list empty.
std::vector<SweepTarget> sweep_targets(const FigureContext& ctx) {
  TargetLists lists;
  for (const auto& [name, value] : ctx.entered) {
    const FigureInput* fi = find_figure_input(ctx.inputs, name);
    if (!fi) continue;
    for (const TargetMaker& m : TARGET_MAKERS) {
      if (fi->type == m.type) {
        m.make(*fi, value, lists);
        break;
      }
    }
  }
  std::vector<SweepTarget> targets = std::move(lists.scalars);
  if (targets.size() < MAX_TARGETS) {
    const size_t room = std::min(MAX_TEXT_TARGETS, MAX_TARGETS - targets.size());
    for (size_t i = 0; i < lists.in_lists_and_texts.size() && i < room; ++i)
      targets.push_back(std::move(lists.in_lists_and_texts[i]));
  }
  if (targets.size() > MAX_TARGETS) targets.resize(MAX_TARGETS);
  if (targets.empty()) {
    targets = std::move(lists.matrix_entries);
    if (targets.size() > MAX_MATRIX_TARGETS) targets.resize(MAX_MATRIX_TARGETS);
  }
  const std::vector<std::string> nodes = network_nodes(ctx);
  if (!nodes.empty()) {
    std::erase_if(targets, [&nodes](const SweepTarget& t) { return !target_not_a_node(t, nodes); });
  }
  return targets;
}

// Groups are tried in order, and the first that moves the answer fixes the sweep's style and step.
// Integer example: v = 10 gives d = 4 and pairs (6,14), (9,11), (8,12), (7,13), (6,14), (4,16),
// then a stepping group. Other values get relative pairs; half-unit and unit steps when |v| ≤ 50
// and 2v is whole; the wide pair; and a decade group when v > 0 and the target is neither in a
// text nor in a matrix.
std::vector<ProbeGroup> probe_groups(const SweepTarget& t) {
  const double v = t.value;
  std::vector<ProbeGroup> groups;
  const bool plain_whole = !t.is_entry && !t.text_source;
  if (t.integer) {
    const double d = std::max(std::round(0.4 * std::fabs(v)), 1.0);
    for (double k : {d, 1.0, 2.0, 3.0, 4.0, 6.0}) groups.push_back(pair_group(v - k, v + k));
    if (std::fabs(v) >= 10.0 && plain_whole) {
      ProbeGroup stepping{{}, std::nullopt, SweepStyle::Stepping};
      for (int k = 1; k <= STEPPING_REACH; ++k) {
        stepping.values.push_back(v - k);
        stepping.values.push_back(v + k);
      }
      groups.push_back(std::move(stepping));
    }
    return groups;
  }
  if (v != 0.0) {
    groups.push_back(pair_group(0.6 * v, 1.4 * v));
    groups.push_back(pair_group(0.9 * v, 1.1 * v));
    groups.push_back(pair_group(0.99 * v, 1.01 * v));
  } else {
    groups.push_back(pair_group(-0.5, 0.5));
    groups.push_back(pair_group(-0.05, 0.05));
  }
  if (std::fabs(v) <= 50.0 && is_whole(2.0 * v) && plain_whole) {
    groups.push_back({{v - 0.5, v + 0.5}, 0.5, SweepStyle::Plain});
    groups.push_back({{v - 1.0, v + 1.0}, 1.0, SweepStyle::Plain});
  }
  const double w = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
  groups.push_back(pair_group(v - w, v + w, SweepStyle::Wide));
  if (v > 0.0 && !t.text_source && !t.row_length) {
    groups.push_back({{v / 10.0, 10.0 * v, v / 3.0, 3.0 * v}, std::nullopt, SweepStyle::Decade});
  }
  return groups;
}

std::vector<SweepJob> probe_sweep_targets(FigureBudget& budget, const FigureContext& ctx,
                                          std::vector<SweepTarget> targets) {
  // At most one target per ten evaluations left, but at least one: 45 left keeps 4 targets.
  const size_t afford = std::max<uint64_t>(1, figure_evaluations_left(budget) / 10);
  if (targets.size() > afford) targets.resize(afford);
  const Tracked tr = tracked_of(ctx);
  std::vector<SweepJob> jobs;

  // Under 10 evaluations nothing is probed: only the first target is kept, with effect 1 and the
  // context's own series. With fewer than 3 left, a plain integer of 16 or more is swept over
  // fractions below it; with fewer than 6, a nonzero non-integer gets just 0.7v and 1.3v.
  if (figure_evaluations_left(budget) < SHORT_BUDGET) {
    if (targets.empty()) return jobs;
    SweepTarget t = std::move(targets[0]);
    t.series = ctx.series;
    t.text_output = ctx.text_name;
    if (!t.is_entry && t.integer && !t.text_source && t.value >= 16.0 && figure_evaluations_left(budget) < 3) {
      t.sample_list = fractions_below(t);
      t.style = SweepStyle::Decade;
    } else if (!t.integer && t.value != 0.0 && figure_evaluations_left(budget) < 6) {
      t.sample_list = std::vector<double>{0.7 * t.value, 1.3 * t.value};
    }
    jobs.push_back({1.0, std::move(t)});
    return jobs;
  }

  for (SweepTarget& t : targets) {
    // Every evaluation leaves PROBE_RESERVE in hand; running short mid-group also ends probing for
    // all later targets.
    if (figure_evaluations_left(budget) < PROBE_RESERVE) break;
    const SweepRange range = sweep_range(t);
    bool stopped = false;
    for (const ProbeGroup& group : probe_groups(t)) {
      if (figure_evaluations_left(budget) < PROBE_RESERVE) {
        stopped = true;
        break;
      }
      const bool stepping = group.style == SweepStyle::Stepping;
      std::vector<ProbeRow> rows;
      for (double x : group.values) {
        if (stepping) {
          if (rows.size() >= STEPPING_ROWS || figure_evaluations_left(budget) < PROBE_RESERVE) break;
          // Stepping values outside the input's bounds are skipped without spending an evaluation.
          if ((t.minimum && x < *t.minimum) || (t.maximum && x > *t.maximum)) continue;
        } else if (t.integer && (x < range.lo || x > range.hi || x == t.value)) {
          continue;
        }
        std::optional<ComputeResult> r = budgeted_compute(budget, with_swept_value(ctx.entered, t, x));
        // A failed compute adds no row; a group with no rows moves on to the next one.
        if (r) rows.push_back(probe_row(collect_answer_values(*budget.model, budget.key, *r), tr));
      }
      if (rows.empty()) continue;
      const GroupEffect g = group_effect(tr, rows);
      // The comparison is negated so that a NaN effect also counts as no response.
      if (!(g.effect > RESPONSE_THRESHOLD)) continue;
      t.style = group.style;
      t.step = group.step;
      t.series = responding_series(ctx, tr, g);
      t.text_output = ctx.text_name;
      // The first tracked text that changed becomes the text output; otherwise the context's text
      // answer stays.
      for (size_t k = 0; k < tr.texts.size(); ++k) {
        if (g.text_changed[k]) {
          t.text_output = tr.texts[k];
          break;
        }
      }
      jobs.push_back({g.effect, std::move(t)});
      break;
    }
    if (stopped) break;
  }
  // Strongest effect first; equal effects keep their target order.
  std::stable_sort(jobs.begin(), jobs.end(), [](const SweepJob& x, const SweepJob& y) { return x.effect > y.effect; });
  return jobs;
}

}  // namespace veltra::figures
