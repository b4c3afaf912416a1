// Points and vectors of the plane on equal-scale axes: the rows of a two-column matrix input as
// dots coloured by group, with further point sets, plane vectors and a separating line; or,
// without such a matrix, two-entry vectors of the inputs and the answer drawn from the origin.
#include <algorithm>
#include <charconv>
#include <cmath>

#include "figures/detail.h"

namespace veltra::figures {

namespace {

// A matrix input becomes the point set only with 3 to 400 rows of two columns.
constexpr size_t MIN_POINTS = 3;
constexpr size_t MAX_POINTS = 400;
// Other matrix inputs are drawn as squares only up to this many rows; matrices from the answer
// have no such limit.
constexpr size_t MAX_INPUT_SQUARES = 20;
// Vectors beyond this count are dropped in list order, after filtering.
constexpr size_t MAX_VECTORS = 5;
// A legend is drawn only up to four groups; the colours cycle through the four classes whatever
// the count.
constexpr size_t MAX_LEGEND_GROUPS = 4;
// A component of w at or below this magnitude counts as zero when the separating line is placed.
constexpr double TINY = 1e-300;
// A vector's name and value stand this far beside and above its end, in the 13 px bold face,
// and keep a little clear of the view's right edge.
constexpr double LABEL_OFFSET = 7.0;
constexpr double LABEL_FONT_PX = 13.0;
constexpr double VIEW_RIGHT = 516.0;
// A label below a vector's end clears the dot by the face's ascent.
constexpr double LABEL_BELOW_PX = 10.0;

// Point groups take their colour by group index modulo 4, so a fifth group repeats the first
// colour.
constexpr const char* GROUP_CLASSES[] = {"veltra-d", "veltra-d2", "veltra-d3", "veltra-d4"};
// Answer vectors take line and dot classes by their position modulo 3; input vectors are drawn
// with the fourth classes instead.
constexpr const char* ANSWER_LINE_CLASSES[] = {"veltra-c", "veltra-c2", "veltra-c3"};
constexpr const char* ANSWER_DOT_CLASSES[] = {"veltra-d", "veltra-d2", "veltra-d3"};

struct Point {
  double x;
  double y;
};

// from_answer decides where the vector's unit is looked up and whether it is drawn in an answer
// class.
struct PlaneVector {
  std::string name;
  double x;
  double y;
  bool from_answer;
};

struct PointSet {
  std::string name;
  std::vector<Point> points;
};

// One label per point: the group it belongs to, and the text it is shown by.
struct Label {
  std::string key;  // strings and numbers never share a key
  std::string text;
};

// source is the name of the answer value or input the labels came from; it heads each legend entry
// and appears in the caption.
struct Labels {
  std::string source;
  std::vector<Label> entries;
};

// Returns the shortest round-trip text of x, or "0" if to_chars fails. As a group key it keeps two
// numbers that differ in value in separate groups, even when their shown texts are the same.
std::string shortest(double x) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  return ec == std::errc() ? std::string(buf, end) : "0";
}

// A string "2" and the number 2 thus get the keys s2 and n2.
Label number_label(double x) { return {"n" + shortest(x), sig4(x)}; }

std::vector<Point> rows_as_points(const std::vector<std::vector<double>>& rows) {
  std::vector<Point> out;
  // Only the first two entries of each row are read.
  for (const auto& row : rows) out.push_back({row[0], row[1]});
  return out;
}

// Labels come from the first answer list of exactly count items that are all strings or numbers.
// Failing that, they come from the first input that coerces to a vector of count numbers. A number
// item that is not finite is labelled as 0.
std::optional<Labels> point_labels(const FigureContext& ctx, size_t count) {
  for (const AnswerValue& v : ctx.values) {
    const JsonArray* items = v.value.if_array();
    if (!items || items->size() != count) continue;
    Labels labels{v.name, {}};
    for (const JsonValue& item : *items) {
      if (const std::string* s = item.if_string()) {
        labels.entries.push_back({"s" + *s, *s});
      } else if (item.is_number()) {
        labels.entries.push_back(number_label(finite_json_number(item).value_or(0.0)));
      } else {
        // Any other kind of item abandons this value; the size check below then rejects it.
        break;
      }
    }
    if (labels.entries.size() == count) return labels;
  }
  for (const auto& [name, value] : ctx.entered) {
    const std::optional<CoercedValue> c = coerced(find_input(ctx.inputs, name), value);
    if (!c || c->kind() != CoercedKind::Vector || c->as_vector().size() != count) continue;
    Labels labels{name, {}};
    for (double x : c->as_vector()) labels.entries.push_back(number_label(x));
    return labels;
  }
  return std::nullopt;
}

// sep joins the two pixel texts. Passing the attribute boundary before cy writes both coordinates
// of a circle in one call.
std::string place(const EqualScaleView& view, double x, double y, std::string_view sep = ",") {
  return coord_text(axis_pixel(view.x, x)) + std::string(sep) + coord_text(axis_pixel(view.y, y));
}

// Two-column answer matrices and other two-column matrix inputs become square markers. A vector w
// and an input b give a separating line, and every other vector becomes a star. The view spans the
// points, squares and stars, but not the line.
std::optional<FigureParts> points_mode(const FigureContext& ctx, const PointSet& set,
                                       const std::vector<PlaneVector>& vectors) {
  const std::optional<Labels> labels = point_labels(ctx, set.points.size());
  std::vector<PointSet> squares;
  for (const AnswerValue& v : ctx.values) {
    std::optional<std::vector<std::vector<double>>> rows = json_matrix(v.value);
    if (rows && (*rows)[0].size() == 2) squares.push_back({v.name, rows_as_points(*rows)});
  }
  for (const auto& [name, value] : ctx.entered) {
    if (name == set.name) continue;
    const std::optional<CoercedValue> c = coerced(find_input(ctx.inputs, name), value);
    if (!c || c->kind() != CoercedKind::Matrix) continue;
    const CoercedMatrix& m = c->as_matrix();
    if (!m.empty() && m[0].size() == 2 && m.size() <= MAX_INPUT_SQUARES) squares.push_back({name, rows_as_points(m)});
  }

  // The separating line w.x + b = 0 of a vector w and a number b.
  auto w = std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.name == "w"; });
  std::optional<double> b;
  for (const auto& [name, value] : ctx.entered) {
    if (name != "b") continue;
    if (std::optional<std::string> text = input_value_text(value)) {
      if (std::optional<NumberText> nt = split_number_text(*text)) b = nt->value;
    }
    // Only the first entered input named b is read; if its text does not split as a number, there
    // is no line.
    break;
  }
  const bool line = w != vectors.end() && b;
  std::vector<const PlaneVector*> stars;
  for (const PlaneVector& v : vectors) {
    if (v.name != "w") stars.push_back(&v);
  }

  std::vector<double> xs, ys;
  for (const Point& p : set.points) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  for (const PointSet& s : squares) {
    for (const Point& p : s.points) {
      xs.push_back(p.x);
      ys.push_back(p.y);
    }
  }
  for (const PlaneVector* s : stars) {
    xs.push_back(s->x);
    ys.push_back(s->y);
  }
  const EqualScaleView view = equal_scale_view(xs, ys);
  if (!drawable_axis(view.x) || !drawable_axis(view.y)) return std::nullopt;

  FigureParts parts;
  std::string& body = parts.body;
  TextLayout layout = draw_axes(body, view.x, view.y, "First column", "Second column", ctx.headline);
  // The CLIPID rectangle clips everything drawn inside the group (line, dots, squares and stars);
  // the legend is written after the group closes.
  body += R"(<clipPath id="CLIPID"><rect x="96" y="44" width="408" height="234"/></clipPath>)";
  body += R"x(<g clip-path="url(#CLIPID)">)x";
  if (line) {
    const double wx = w->x, wy = w->y;
    std::optional<std::pair<Point, Point>> ends;
    // When wy is not zero, y is solved at the view's two x ends: w = (1, 1) and b = -2 over x from
    // 0 to 4 give (0, 2) and (4, -2). When wy is zero the line is vertical at x = -b/wx; when both
    // are zero there is no line.
    if (std::fabs(wy) > TINY) {
      ends = {{view.x.lo, -(wx * view.x.lo + *b) / wy}, {view.x.hi, -(wx * view.x.hi + *b) / wy}};
    } else if (std::fabs(wx) > TINY) {
      ends = {{-*b / wx, view.y.lo}, {-*b / wx, view.y.hi}};
    }
    // Written only as far as it crosses the plot: a line that is nearly level with a steep w
    // would otherwise end far outside the view.
    const auto pixel = [&view](const Point& p) { return Pixel{axis_pixel(view.x, p.x), axis_pixel(view.y, p.y)}; };
    std::optional<PixelSegment> seen;
    if (ends) seen = clip_to_plot_band(pixel(ends->first), pixel(ends->second));
    if (seen) {
      body += R"(<line class="veltra-c4" stroke-dasharray="6 4" x1=")" + coord_text(seen->from.x) + R"(" y1=")" +
              coord_text(seen->from.y) + R"(" x2=")" + coord_text(seen->to.x) + R"(" y2=")" + coord_text(seen->to.y) +
              R"("/>)";
    }
  }
  std::vector<std::string> groups;  // distinct label keys, in order of first appearance
  // group_of[i] is the index in groups of point i's label key.
  std::vector<size_t> group_of;
  if (labels) {
    for (const Label& l : labels->entries) {
      auto it = std::find(groups.begin(), groups.end(), l.key);
      if (it == groups.end()) it = groups.insert(groups.end(), l.key);
      group_of.push_back(static_cast<size_t>(it - groups.begin()));
    }
  }
  for (size_t i = 0; i < set.points.size(); ++i) {
    // Without labels, every point takes the first group colour.
    const char* cls = labels ? GROUP_CLASSES[group_of[i] % 4] : "veltra-d";
    body += std::string(R"(<circle class=")") + cls + R"(" cx=")" +
            place(view, set.points[i].x, set.points[i].y, R"(" cy=")") + R"(" r="5"/>)";
  }
  for (const PointSet& s : squares) {
    for (const Point& p : s.points) {
      const double px = axis_pixel(view.x, p.x), py = axis_pixel(view.y, p.y);
      body += R"(<rect class="veltra-k" x=")" + coord_text(px - 6.0) + R"(" y=")" + coord_text(py - 6.0) +
              R"(" width="12" height="12"/>)";
    }
  }
  for (const PlaneVector* s : stars) {
    const double px = axis_pixel(view.x, s->x), py = axis_pixel(view.y, s->y);
    // Visiting these five corners in order traces a five-pointed star, which Z closes.
    const Point corners[] = {{px, py - 9.0}, {px + 8.0, py + 6.0}, {px - 8.0, py - 3.0}, {px + 8.0, py - 3.0},
                             {px - 8.0, py + 6.0}};
    body += R"(<path class="veltra-m" d=")";
    for (size_t k = 0; k < 5; ++k) {
      body += (k ? " L" : "M") + coord_text(corners[k].x) + "," + coord_text(corners[k].y);
    }
    body += R"( Z"/>)";
  }
  body += "</g>";
  // Each legend entry shows the text of the first point in its group.
  if (labels && groups.size() <= MAX_LEGEND_GROUPS) {
    std::vector<LegendEntry> legend;
    for (size_t g = 0; g < groups.size(); ++g) {
      const size_t first = static_cast<size_t>(std::find(group_of.begin(), group_of.end(), g) - group_of.begin());
      legend.push_back({labels->source + " " + labels->entries[first].text, GROUP_CLASSES[g % 4]});
    }
    draw_legend(body, legend, layout);
  }

  parts.title = "The points of " + set.name + " in the plane";
  std::string& caption = parts.caption;
  caption = "The " + std::to_string(set.points.size()) + " rows of " + set.name +
            " as points (first column across, second up)";
  if (labels) caption += ", coloured by " + labels->source;
  caption += ".";
  for (const PointSet& s : squares) caption += " Squares: " + s.name + " (" + std::to_string(s.points.size()) + " points).";
  for (const PlaneVector* s : stars) caption += " Star: " + s->name + " = (" + sig4(s->x) + ", " + sig4(s->y) + ").";
  if (line) caption += " Line: where w.x + b = 0.";
  return parts;
}

struct LabelSpot {
  double x;
  double y;
  TextAnchor anchor;
};

// A vector's name and value stand above its end on the right, or on the left where the text
// would run past the view; where that spot is taken, the other side, then below the end, then
// centred over or under it. Nothing when all are taken: the caption names every vector.
std::optional<LabelSpot> vector_label_spot(const std::string& text, double tx, double ty, const TextLayout& layout) {
  // When the text would run past VIEW_RIGHT from the spot above and to the right, the spot above
  // and to the left is tried first.
  const bool left = tx + LABEL_OFFSET + text_width(text, TextFace::Bold, LABEL_FONT_PX) > VIEW_RIGHT;
  const LabelSpot right_above{tx + LABEL_OFFSET, ty - LABEL_OFFSET, TextAnchor::Start};
  const LabelSpot left_above{tx - LABEL_OFFSET, ty - LABEL_OFFSET, TextAnchor::End};
  const double below = ty + LABEL_OFFSET + LABEL_BELOW_PX;
  const LabelSpot spots[] = {left ? left_above : right_above,
                             left ? right_above : left_above,
                             {tx + LABEL_OFFSET, below, TextAnchor::Start},
                             {tx - LABEL_OFFSET, below, TextAnchor::End},
                             {tx, ty - LABEL_OFFSET - LABEL_BELOW_PX / 2.0, TextAnchor::Middle},
                             {tx, below + LABEL_BELOW_PX / 2.0, TextAnchor::Middle}};
  // The first spot whose text box is clear of the layout wins.
  for (const LabelSpot& at : spots) {
    if (layout.clear(text_box(TextStyle::ValueLabel, text, at.x, at.y, at.anchor))) return at;
  }
  return std::nullopt;
}

// Answer lists of exactly two numbers join the input vectors. When any answer vector exists,
// vectors whose unit differs from the first answer vector's unit are dropped; a unit that is not
// found counts as the empty unit.
std::optional<FigureParts> vectors_mode(const FigureContext& ctx, std::vector<PlaneVector> vectors) {
  for (const AnswerValue& v : ctx.values) {
    const JsonArray* items = v.value.if_array();
    if (!items || items->size() != 2) continue;
    if (std::optional<std::vector<double>> xy = json_numbers(*items)) vectors.push_back({v.name, (*xy)[0], (*xy)[1], true});
  }
  auto unit_of = [&ctx](const PlaneVector& v) -> std::string {
    if (v.from_answer) {
      const AnswerValue* a = find_answer_value(ctx.values, v.name);
      return a ? a->unit : "";
    }
    const FigureInput* fi = find_input(ctx.inputs, v.name);
    return fi ? fi->unit : "";
  };
  auto first_answer = std::find_if(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.from_answer; });
  if (first_answer != vectors.end()) {
    const std::string unit = unit_of(*first_answer);
    std::erase_if(vectors, [&](const PlaneVector& v) { return unit_of(v) != unit; });
  }
  // Zero vectors have no direction, so they are named in the caption and removed before drawing.
  std::vector<std::string> zero;
  for (const PlaneVector& v : vectors) {
    if (v.x == 0.0 && v.y == 0.0) zero.push_back(v.name);
  }
  std::erase_if(vectors, [](const PlaneVector& v) { return v.x == 0.0 && v.y == 0.0; });
  // At least two vectors must remain, one of them from the answer.
  if (vectors.size() < 2 || std::none_of(vectors.begin(), vectors.end(), [](const PlaneVector& v) { return v.from_answer; }))
    return std::nullopt;
  // Truncation keeps list order: the input vectors first, then the answer vectors.
  if (vectors.size() > MAX_VECTORS) vectors.resize(MAX_VECTORS);

  std::vector<double> xs, ys;
  for (const PlaneVector& v : vectors) {
    // The origin is added for each vector so that every arrow's start lies in the view.
    xs.insert(xs.end(), {v.x, 0.0});
    ys.insert(ys.end(), {v.y, 0.0});
  }
  const EqualScaleView view = equal_scale_view(xs, ys);
  if (!drawable_axis(view.x) || !drawable_axis(view.y)) return std::nullopt;
  FigureParts parts;
  std::string& body = parts.body;
  TextLayout layout = draw_axes(body, view.x, view.y, "First entry", "Second entry", ctx.headline);
  const std::string ox = coord_text(axis_pixel(view.x, 0.0)), oy = coord_text(axis_pixel(view.y, 0.0));
  std::string items;
  for (size_t i = 0; i < vectors.size(); ++i) {
    const PlaneVector& v = vectors[i];
    const double tx = axis_pixel(view.x, v.x), ty = axis_pixel(view.y, v.y);
    const std::string text = v.name + " (" + sig4(v.x) + ", " + sig4(v.y) + ")";
    body += std::string(R"(<line class=")") + (v.from_answer ? ANSWER_LINE_CLASSES[i % 3] : "veltra-c4") + R"(" x1=")" +
            ox + R"(" y1=")" + oy + R"(" x2=")" + coord_text(tx) + R"(" y2=")" + coord_text(ty) +
            R"("/><circle class=")" + (v.from_answer ? ANSWER_DOT_CLASSES[i % 3] : "veltra-d4") + R"(" cx=")" +
            coord_text(tx) + R"(" cy=")" + coord_text(ty) + R"(" r="4.5"/>)";
    // A label is drawn only at a clear spot, and its box is then added to the layout so that later
    // labels avoid it.
    if (const std::optional<LabelSpot> at = vector_label_spot(text, tx, ty, layout)) {
      body += R"(<text class="veltra-bt" x=")" + coord_text(at->x) + R"(" y=")" + coord_text(at->y) +
              (at->anchor == TextAnchor::End ? R"(" text-anchor="end">)" : at->anchor == TextAnchor::Middle ? R"(" text-anchor="middle">)" : R"(">)") +
              xml_escape(text) + "</text>";
      layout.add(text_box(TextStyle::ValueLabel, text, at->x, at->y, at->anchor));
    }
    items += (i ? ", " : "") + v.name + " = (" + sig4(v.x) + ", " + sig4(v.y) + ")";
  }
  parts.title = "The vectors in the plane";
  parts.caption = "Each vector drawn from the origin: " + items + " (answers drawn bold).";
  if (!zero.empty()) {
    std::string names;
    for (const std::string& z : zero) names += (names.empty() ? "" : ", ") + z;
    parts.caption += " Zero (not drawn): " + names + ".";
  }
  return parts;
}

}  // namespace

// The first matrix input with 3 to 400 two-column rows becomes the point set, and every input of
// two numbers becomes a vector. Any entered input of type edges gives no figure here. With a point
// set the points are drawn, otherwise the vectors; without entered inputs or declared inputs, only
// answer vectors can appear.
std::optional<FigureParts> points_figure(const FigureContext& ctx) {
  std::optional<PointSet> set;
  std::vector<PlaneVector> vectors;
  if (!ctx.entered.empty() && !ctx.inputs.empty()) {
    for (const auto& [name, value] : ctx.entered) {
      const std::optional<CoercedValue> c = coerced(find_input(ctx.inputs, name), value);
      if (!c) continue;
      if (c->kind() == CoercedKind::Matrix) {
        const CoercedMatrix& m = c->as_matrix();
        if (!set && !m.empty() && m[0].size() == 2 && m.size() >= MIN_POINTS && m.size() <= MAX_POINTS)
          set = PointSet{name, rows_as_points(m)};
      } else if (c->kind() == CoercedKind::Vector && c->as_vector().size() == 2) {
        vectors.push_back({name, c->as_vector()[0], c->as_vector()[1], false});
      }
    }
    const bool has_edges_input = std::any_of(ctx.entered.begin(), ctx.entered.end(), [&ctx](const auto& in) {
      return std::any_of(ctx.inputs.begin(), ctx.inputs.end(),
                         [&in](const FigureInput& fi) { return fi.name == in.first && fi.type == "edges"; });
    });
    if (has_edges_input) return std::nullopt;
  }
  if (set) return points_mode(ctx, *set, vectors);
  return vectors_mode(ctx, std::move(vectors));
}

}  // namespace veltra::figures
