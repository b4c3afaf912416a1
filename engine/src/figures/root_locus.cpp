// Complex answers (the roots of a characteristic polynomial, say) in the complex plane: a marker
// for each root as entered, and the track each root follows while the top job's input varies.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"

namespace veltra::figures {

namespace {

// Builds an SVG figure in the complex plane for up to four answers whose values read as complex
// numbers: a marker and label for each entered root, and, when a sweep job is given, one line per
// root tracing it across samples of the first job's swept input. Samples are computed coarse to
// fine while the figure budget lasts, then sorted by x so each track runs in input order. The view
// keeps equal scales and contains the origin, the entered roots and every traced point, plus the
// unit circle when some answer concerns a radius.
constexpr size_t MAX_ROOTS = 4;
constexpr size_t MAX_LOCUS_SAMPLES = 31;
constexpr size_t FEWEST_LOCUS_SAMPLES = 2;

constexpr const char* TRACK_CLASSES[] = {"veltra-c", "veltra-c2", "veltra-c3", "veltra-c4"};

using Root = std::pair<double, double>;

struct LocusRow {
  double x;
  std::vector<std::optional<Root>> roots;  // one per root name
};

// At most 9 or 30% of the evaluations left, whichever is more, capped at 31 and never below 2: 5
// left gives 5, 100 gives 30, 200 gives 31, and 0 to 2 give 2.
size_t locus_samples(uint64_t left) {
  const uint64_t n = std::max<uint64_t>(std::min<uint64_t>(left, 9), 3 * left / 10);
  if (n < 3) return FEWEST_LOCUS_SAMPLES;
  return static_cast<size_t>(std::min<uint64_t>(n, MAX_LOCUS_SAMPLES));
}

// An answer named radius, or whose meaning mentions radius, turns on the unit circle.
bool names_radius(const AnswerValue& v) {
  return v.name == "radius" || v.meaning.find("radius") != std::string::npos;
}

}  // namespace

std::optional<FigureParts> root_locus_figure(FigureBudget& budget, const FigureContext& ctx,
                                             const std::vector<SweepJob>& jobs) {
  std::vector<std::string> names;
  for (const AnswerValue& v : ctx.values) {
    if (names.size() < MAX_ROOTS && v.value.find("re") && v.value.find("im")) names.push_back(v.name);
  }
  if (names.empty()) return std::nullopt;
  struct BaseRoot {
    std::string name;
    Root z;
  };
  std::vector<BaseRoot> base;
  for (const std::string& name : names) {
    // Only roots whose entered value reads as complex get a marker, though every collected name
    // still gets a track.
    if (std::optional<Root> z = complex_of_value(find_answer_value(ctx.values, name)->value)) base.push_back({name, *z});
  }

  std::vector<LocusRow> rows;
  const SweepTarget* target = jobs.empty() ? nullptr : &jobs[0].target;
  if (target) {
    const std::vector<double> samples = sweep_samples(*target, locus_samples(figure_evaluations_left(budget)));
    // bisect_order spreads the first computations over the whole range, so a budget that stops
    // early still leaves samples across it.
    for (size_t i : bisect_order(samples.size())) {
      if (!budget_can_continue(budget)) break;
      std::optional<ComputeResult> r = budgeted_compute(budget, with_swept_value(ctx.entered, *target, samples[i]));
      // A failed computation leaves no row; a root missing from a successful one is stored empty.
      if (!r) continue;
      const AnswerValues values = collect_answer_values(*budget.model, budget.key, *r);
      LocusRow row{samples[i], {}};
      for (const std::string& name : names) {
        const AnswerValue* v = find_answer_value(values, name);
        row.roots.push_back(v ? complex_of_value(v->value) : std::nullopt);
      }
      rows.push_back(std::move(row));
    }
    std::stable_sort(rows.begin(), rows.end(), [](const LocusRow& a, const LocusRow& b) { return a.x < b.x; });
  }

  // A root missing from a row is skipped: its track joins the neighbouring points.
  std::vector<std::vector<LinePoint>> tracks(names.size());
  std::vector<double> xs, ys;
  for (const LocusRow& row : rows) {
    for (size_t k = 0; k < names.size(); ++k) {
      if (!row.roots[k]) continue;
      tracks[k].push_back({true, row.roots[k]->first, row.roots[k]->second});
      xs.push_back(row.roots[k]->first);
      ys.push_back(row.roots[k]->second);
    }
  }
  for (const BaseRoot& b : base) {
    xs.push_back(b.z.first);
    ys.push_back(b.z.second);
  }
  // The origin is always in view, and the points ±1 on both axes when the unit circle is drawn.
  xs.push_back(0.0);
  ys.push_back(0.0);
  const bool unit_circle = std::any_of(ctx.values.begin(), ctx.values.end(), names_radius);
  if (unit_circle) {
    xs.insert(xs.end(), {-1.0, 1.0});
    ys.insert(ys.end(), {-1.0, 1.0});
  }
  // Both axes share one scale, so the circle radius below can be measured on the x axis alone.
  const auto [x, y] = equal_scale_view(xs, ys);
  if (!drawable_axis(x) || !drawable_axis(y)) return std::nullopt;

  FigureParts parts;
  std::string& body = parts.body;
  draw_axes(body, x, y, "Real part", "Imaginary part", ctx.headline);
  // The unit circle and tracks are clipped to the plot rectangle; the markers and labels drawn
  // after the group are not.
  body += R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)";
  body += R"x(<g clip-path="url(#CLIPID)">)x";
  if (unit_circle) {
    const double x0 = axis_pixel(x, 0.0);
    body += R"(<circle class="veltra-c4" stroke-dasharray="5 4" cx=")" + coord_text(x0) + R"(" cy=")" +
            coord_text(axis_pixel(y, 0.0)) + R"(" r=")" + coord_text(std::fabs(axis_pixel(x, 1.0) - x0)) + R"("/>)";
  }
  for (size_t k = 0; k < tracks.size(); ++k) {
    const std::string d = series_path(tracks[k], x, y);
    // A track with no drawable path adds no element.
    if (!d.empty()) body += std::string(R"(<path class=")") + TRACK_CLASSES[k % 4] + R"(" d=")" + d + R"("/>)";
  }
  body += "</g>";
  std::string given;
  for (size_t j = 0; j < base.size(); ++j) {
    const double px = axis_pixel(x, base[j].z.first), py = axis_pixel(y, base[j].z.second);
    const std::string text = base[j].name + " = " + complex_text(base[j].z.first, base[j].z.second);
    // Each later label sits 16 units lower, so that the labels of roots close together stay apart.
    body += R"(<circle class="veltra-m" cx=")" + coord_text(px) + R"(" cy=")" + coord_text(py) + R"(" r="6"/>)";
    body += R"(<text class="veltra-mt" x=")" + coord_text(px + 9.0) + R"(" y=")" +
            coord_text(py - 8.0 + 16.0 * static_cast<double>(j)) + R"(">)" + xml_escape(text) + "</text>";
    given += (j ? ", " : "") + text;
  }
  parts.title = target ? "The roots in the complex plane as " + swept_input_name(*target) + " varies"
                       : "The roots in the complex plane";
  parts.caption = "Your inputs give " + given + ".";
  if (target) {
    // The caption gives the target's full sweep range, not only the span of the rows computed.
    const SweepRange range = sweep_range(*target);
    parts.caption += " The lines trace each root as " + swept_input_name(*target) + " runs from " +
                     swept_value_text(*target, range.lo) + " to " + swept_value_text(*target, range.hi) +
                     " (the other inputs as entered).";
  }
  if (unit_circle) parts.caption += " Dashed: the unit circle.";
  return parts;
}

}  // namespace veltra::figures
