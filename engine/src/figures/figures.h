// Figures of a solved answer: up to four SVG charts drawn from the answer and from re-runs of
// compute with changed inputs, all within one budget of evaluations, work and wall time.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/compute.h"
#include "engine/result.h"
#include "lib/json.h"
#include "pack/records.h"

namespace veltra {

// One finished chart: a complete SVG document of 520 by 340 with its texts, all unescaped but
// the document.
struct Figure {
  std::string slug;
  std::string title;
  std::string svg;
  std::string caption;
};

// The monotonic clock the figure budget reads; tests give one of their own so that decisions
// by time are repeatable. An empty clock is the steady clock.
using FigureClock = std::function<std::chrono::steady_clock::time_point()>;

// A result computed for this very request on this thread, with the work units it took.
using FirstEvaluation = std::pair<ComputeResult, uint64_t>;

// The figures of one answer, in the order made; empty when the answer is not solved (or the
// budget refuses to compute it) or when nothing can be drawn. `ms` scales the work allowance and
// `count` caps the evaluations; without them the defaults apply.
std::vector<Figure> build_figures(const Model& model, std::string_view key, const RequestInputs& entered,
                                  std::optional<double> ms, std::optional<std::string_view> target,
                                  std::optional<uint64_t> count, std::optional<FirstEvaluation> first,
                                  const FigureClock& clock = {});

}  // namespace veltra
