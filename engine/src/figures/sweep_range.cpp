// The interval a swept input runs over, the values evaluated in it and in which order, and the
// words that name the input on a chart.
#include <algorithm>
#include <cmath>
#include <deque>

#include "figures/detail.h"

namespace veltra::figures {

namespace {

// A sample list contributes at most this many finite values; the entered value may then add one
// more.
constexpr size_t MAX_LISTED_SAMPLES = 64;
// Caps the steps taken on each side of the entered value, the same 8 steps that sweep_range puts
// on each side of a stepped interval.
constexpr size_t MAX_STEPS_EACH_SIDE = 8;

// Relative tolerance of 1e-12 of |v|; the 1e-300 floor keeps it above zero when v is 0. Example: v
// = 1000 gives 1e-9.
double near_tolerance(double v) { return std::max(std::fabs(v), 1e-300) * 1e-12; }

// The entered value becomes a sample unless one lies within the tolerance of it.
void include_entered(std::vector<double>& samples, double v) {
  const double t = near_tolerance(v);
  for (double x : samples) {
    if (std::fabs(x - v) <= t) return;
  }
  // Sorting happens only after an insertion, so a sample list that already holds the entered value
  // comes back in its given order.
  samples.push_back(v);
  std::stable_sort(samples.begin(), samples.end());
}

bool shows_unit(const std::string& unit) { return !unit.empty() && unit != "1"; }

}  // namespace

// The first matching case sets the interval, then the input's bounds clamp it. Examples: plain v =
// 4 gives [1, 7] and v = -4 gives [-7, -1]; integer v = 3 gives d = max(ceil(2.25), 4) = 4, so [0,
// 7]; step 0.5 around v = 2 gives [-2, 6].
SweepRange sweep_range(const SweepTarget& t) {
  const double v = t.value;
  double lo, hi;
  if (t.step) {
    lo = v - 8.0 * *t.step;
    hi = v + 8.0 * *t.step;
  } else if (t.style == SweepStyle::Decade && v > 0.0) {
    lo = v / 10.0;
    hi = 10.0 * v;
  } else if (t.style == SweepStyle::Wide) {
    const double d = v == 0.0 ? 3.0 : 2.0 * std::fabs(v);
    lo = v - d;
    hi = v + d;
  } else if (t.integer && v >= 10.0) {
    lo = v - 20.0;
    hi = v + 20.0;
  } else if (t.integer) {
    const double d = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
    lo = v < 0.0 ? v - d : std::max(v - d, 0.0);
    hi = v + d;
  } else if (v == 0.0) {
    lo = -1.0;
    hi = 1.0;
  } else {
    lo = std::min(0.25 * v, 1.75 * v);
    hi = std::max(0.25 * v, 1.75 * v);
  }
  if (t.minimum && !std::isnan(*t.minimum)) lo = std::max(lo, *t.minimum);
  if (t.maximum && !std::isnan(*t.maximum)) hi = std::min(hi, *t.maximum);
  // An interval emptied by clamping gets a fixed width above lo. Example: minimum 100 with plain v
  // = 5 gives [100, 101], which may pass the maximum.
  if (lo >= hi) hi = lo + (t.integer ? 4.0 : 1.0);
  return {lo, hi};
}

std::vector<double> sweep_samples(const SweepTarget& t, size_t n) {
  n = std::max<size_t>(n, 1);
  const double v = t.value;
  std::vector<double> out;
  // Listed samples skip the computed interval and its bounds.
  if (t.sample_list) {
    for (double x : *t.sample_list) {
      if (out.size() == MAX_LISTED_SAMPLES) break;
      if (std::isfinite(x)) out.push_back(x);
    }
    include_entered(out, v);
    return out;
  }
  const auto [lo, hi] = sweep_range(t);
  if (t.step) {
    // n = 5 gives 2 steps each side, n = 1 gives 1 and n = 40 gives 8; steps outside the clamped
    // interval are dropped.
    const size_t half = n / 2 == 0 ? 1 : std::min(n / 2, MAX_STEPS_EACH_SIDE);
    const double s = *t.step;
    for (int64_t k = -static_cast<int64_t>(half); k <= static_cast<int64_t>(half); ++k) {
      const double x = v + static_cast<double>(k) * s;
      if (x >= lo && x <= hi) out.push_back(x);
    }
  } else if (t.integer) {
    // Every stride-th whole offset from lo, at most n of them. Example: [0, 7] with n = 5 gives
    // count 8, stride 2 and samples 0, 2, 4, 6, so hi need not be included.
    const double span = hi - lo > 0.0 ? hi - lo : 0.0;
    const uint64_t count = static_cast<uint64_t>(std::floor(span)) + 1;
    const uint64_t stride = std::max<uint64_t>((count + n - 1) / n, 1);
    const uint64_t taken = (count + stride - 1) / stride;
    for (uint64_t i = 0; i < taken; ++i) out.push_back(lo + static_cast<double>(i * stride));
  } else if (n == 1) {
    out.push_back(lo);
  } else if (t.style == SweepStyle::Decade && lo > 0.0) {
    for (size_t i = 0; i < n; ++i) {
      out.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / static_cast<double>(n - 1)));
    }
  } else {
    for (size_t i = 0; i < n; ++i) out.push_back(lo + static_cast<double>(i) * (hi - lo) / static_cast<double>(n - 1));
  }
  include_entered(out, v);
  return out;
}

// Both ends first, then midpoints breadth-first, each index once. Example: n = 5 gives 0, 4, 2, 1,
// 3.
std::vector<size_t> bisect_order(size_t n) {
  if (n == 0) return {};
  if (n == 1) return {0};
  std::vector<size_t> out = {0, n - 1};
  out.reserve(n);
  std::deque<std::pair<size_t, size_t>> queue = {{0, n - 1}};
  while (!queue.empty()) {
    const auto [a, b] = queue.front();
    queue.pop_front();
    const size_t m = (a + b) / 2;
    if (m == a || m == b) continue;
    out.push_back(m);
    queue.emplace_back(a, m);
    queue.emplace_back(m, b);
  }
  return out;
}

std::vector<double> pick_evenly(const std::vector<double>& values, size_t count) {
  if (values.size() <= count) return values;
  std::vector<double> out;
  out.reserve(count);
  // Evenly spaced indices including both ends: 10 values and count 4 give indices 0, 3, 6, 9.
  for (size_t i = 0; i < count; ++i) out.push_back(values[i * (values.size() - 1) / (count - 1)]);
  return out;
}

std::string swept_input_name(const SweepTarget& t) {
  if (t.text_source) return "the number in " + t.symbol;
  if (!t.is_entry) return t.symbol;
  if (t.row_length) {
    const size_t r = *t.row_length == 0 ? 1 : *t.row_length;
    // Matrix entries are named by 1-based row and column, e.g. index 5 with rows of 3 gives [2,3];
    // a row length of 0 counts as 1.
    return t.symbol + "[" + std::to_string(t.entry_index / r + 1) + "," + std::to_string(t.entry_index % r + 1) + "]";
  }
  return t.symbol + "[" + std::to_string(t.entry_index + 1) + "]";
}

// Fitted as an x title here, where the unit is known, so that a long label loses words and
// never its unit, nor which entry of a list it names (the label's last ", " part).
std::string swept_axis_label(const SweepTarget& t) {
  std::string words = capitalise_first(t.label);
  std::string tail;
  // Only an entry's label splits, e.g. "Weights, entry 2" with unit kg hands ", entry 2 (kg)" to
  // fit_x_title as the tail.
  if (const size_t at = words.rfind(", "); t.is_entry && at != std::string::npos) {
    tail = words.substr(at);
    words.resize(at);
  }
  if (shows_unit(t.unit)) tail += " (" + t.unit + ")";
  return fit_x_title(words, tail);
}

}  // namespace veltra::figures
