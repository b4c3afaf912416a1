// A network of the inputs or the answer: edges as lines and nodes as labelled circles, on an
// ellipse or at coordinates given by a matrix input; the nodes the answer names are filled, those
// the other inputs name ringed. Drawn from the answer as computed, with no re-computation.
#include <algorithm>
#include <cmath>

#include "figures/detail.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

constexpr size_t MAX_EDGES = 60;
constexpr size_t MAX_NODES = 32;
constexpr size_t MAX_NAMING_LIST = 64;
constexpr size_t MAX_WEIGHT_LABELS = 30;
constexpr size_t LARGE_NODES = 16;  // up to this many nodes get the larger circles
constexpr size_t NODE_LABEL_CHARS = 4;
constexpr double QUARTER_TURN = 1.5707963267948966;
constexpr double TWO_PI = 6.283185307179586;
constexpr std::string_view NAMING_WORDS[] = {"best", "most", "node", "nearest", "farthest"};

struct Edge {
  std::string from;
  std::string to;
  std::optional<double> weight;
};

struct Point {
  double x;
  double y;
};

// A string's text, or a number's compact JSON text (the number 3 gives 3).
std::string node_text(const JsonValue& v) {
  if (const std::string* s = v.if_string()) return *s;
  return write_json(v);
}

// A string, or a number that is a 64-bit integer, names a node.
std::optional<std::string> naming_text(const JsonValue& v) {
  if (const std::string* s = v.if_string()) return *s;
  if (v.is_number()) {
    if (std::optional<int64_t> i = json_number_to_i64(v.number_text())) return i64_to_text(*i);
  }
  return std::nullopt;
}

// A row number: decimal digits with an optional leading "+", below the row count.
std::optional<size_t> row_number(std::string_view name, size_t rows) {
  if (!name.empty() && name[0] == '+') name.remove_prefix(1);
  if (name.empty()) return std::nullopt;
  uint64_t n = 0;
  for (char c : name) {
    if (c < '0' || c > '9') return std::nullopt;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    if (n > (UINT64_MAX - digit) / 10) return std::nullopt;
    n = n * 10 + digit;
  }
  if (n >= rows) return std::nullopt;
  return static_cast<size_t>(n);
}

bool contains(const std::vector<std::string>& names, std::string_view name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<std::string> pieces_of(const std::string& text, std::string_view type) {
  std::vector<std::string> out;
  auto trim = [](std::string_view s) {
    const std::vector<char32_t> cps = decode_code_points(s);
    size_t a = 0, b = cps.size();
    while (a < b && is_white_space(cps[a])) ++a;
    while (b > a && is_white_space(cps[b - 1])) --b;
    return encode_code_points(cps.data() + a, cps.data() + b);
  };
  if (type == "number") {
    out.push_back(trim(text));
    return out;
  }
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != ',' && text[i] != ';' && text[i] != ' ') continue;
    std::string piece = trim(std::string_view(text).substr(start, i - start));
    if (!piece.empty()) out.push_back(std::move(piece));
    start = i + 1;
  }
  return out;
}

std::string joined(const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
  return out;
}

}  // namespace

std::optional<FigureParts> graph_figure(const FigureContext& ctx) {
  // 1. The edges: from the first input that reads as edges, else from answer lists of pairs.
  std::vector<Edge> edges;
  std::string source;
  bool from_answer = false;
  for (const auto& [name, value] : ctx.entered) {
    const FigureInput* fi = find_input(ctx.inputs, name);
    if (!fi || fi->type != "edges" || !fi->declared) continue;
    const std::optional<CoercedValue> c = coerced(fi, value);
    if (!c || c->kind() != CoercedKind::Edges) continue;
    for (const CoercedEdge& e : c->as_edges()) edges.push_back({e.from, e.to, e.weight});
    source = name;
    break;
  }
  if (edges.empty()) {
    for (const AnswerValue& v : ctx.values) {
      const JsonArray* items = v.value.if_array();
      if (!items || v.name.find("edge") == std::string::npos) continue;
      for (size_t i = 0; i < items->size() && i < MAX_EDGES; ++i) {
        const JsonArray* pair = (*items)[i].if_array();
        if (!pair || pair->size() < 2) return std::nullopt;
        edges.push_back({node_text((*pair)[0]), node_text((*pair)[1]), std::nullopt});
      }
      source = v.name;
      from_answer = true;
    }
  }
  if (edges.empty() || edges.size() > MAX_EDGES) return std::nullopt;

  // 2. The nodes, in order of first appearance.
  std::vector<std::string> nodes;
  for (const Edge& e : edges) {
    for (const std::string* n : {&e.from, &e.to}) {
      if (!contains(nodes, *n)) nodes.push_back(*n);
    }
  }
  if (nodes.size() > MAX_NODES) return std::nullopt;

  // 3. Coordinates from a two-column matrix whose rows the node names number; the last wins.
  std::optional<std::vector<Point>> coordinates;
  for (const auto& [name, value] : ctx.entered) {
    const FigureInput* fi = find_input(ctx.inputs, name);
    if (!fi || fi->type != "matrix" || !fi->declared) continue;
    const std::optional<CoercedValue> c = coerced(fi, value);
    if (!c || c->kind() != CoercedKind::Matrix) continue;
    const CoercedMatrix& m = c->as_matrix();
    if (m.empty() || m[0].size() != 2) continue;
    std::vector<Point> placed;
    for (const std::string& node : nodes) {
      const std::optional<size_t> k = row_number(node, m.size());
      if (!k || m[*k].size() < 2) break;
      placed.push_back({m[*k][0], m[*k][1]});
    }
    if (placed.size() == nodes.size()) coordinates = std::move(placed);
  }

  // 4. Nodes the answer names are filled; a list of one number per node is written under them.
  std::vector<std::string> filled;
  std::optional<std::pair<std::string, std::vector<std::string>>> per_node;
  for (const AnswerValue& v : ctx.values) {
    const JsonArray* items = v.value.if_array();
    if (items && !items->empty() && items->size() <= MAX_NAMING_LIST) {
      std::vector<std::optional<std::string>> names;
      for (const JsonValue& item : *items) names.push_back(naming_text(item));
      const bool all_nodes = std::all_of(names.begin(), names.end(), [&nodes](const std::optional<std::string>& n) {
        return n && contains(nodes, *n);
      });
      if (!per_node && items->size() == nodes.size() && !all_nodes) {
        if (std::optional<std::vector<double>> xs = json_numbers(*items)) {
          std::vector<std::string> texts;
          for (double x : *xs) texts.push_back(format_significant(x, 3));
          per_node.emplace(v.name, std::move(texts));
          continue;
        }
      }
      if (all_nodes && items->size() < nodes.size()) {
        for (const std::optional<std::string>& n : names) {
          if (!contains(filled, *n)) filled.push_back(*n);
        }
      }
      continue;
    }
    const std::optional<std::string> text = naming_text(v.value);
    if (!text || !contains(nodes, *text)) continue;
    if (std::any_of(std::begin(NAMING_WORDS), std::end(NAMING_WORDS),
                    [&v](std::string_view w) { return v.name.find(w) != std::string::npos; }))
      filled.push_back(*text);
  }

  // 5. Nodes the other inputs name are ringed.
  std::vector<std::string> ringed;
  for (const auto& [name, value] : ctx.entered) {
    if (name == source) continue;
    const FigureInput* fi = find_input(ctx.inputs, name);
    if (!fi) continue;
    if (fi->type != "text" && fi->type != "integer" && fi->type != "vector" && fi->type != "number") continue;
    const std::vector<std::string> pieces = pieces_of(input_value_text(value).value_or(""), fi->type);
    if (pieces.empty() || pieces.size() >= nodes.size()) continue;
    if (!std::all_of(pieces.begin(), pieces.end(), [&nodes](const std::string& p) { return contains(nodes, p); }))
      continue;
    for (const std::string& p : pieces) {
      if (!contains(ringed, p)) ringed.push_back(p);
    }
  }

  // 6. Layout: an ellipse from the top, clockwise, or the coordinates at one scale.
  const size_t n = nodes.size();
  std::vector<Point> at;
  if (coordinates) {
    std::vector<double> xs, ys;
    for (const Point& p : *coordinates) {
      xs.push_back(p.x);
      ys.push_back(p.y);
    }
    const auto [x, y] = equal_scale_view(xs, ys);
    if (!drawable_axis(x) || !drawable_axis(y)) return std::nullopt;
    for (const Point& p : *coordinates) at.push_back({axis_pixel(x, p.x), axis_pixel(y, p.y)});
  } else {
    for (size_t i = 0; i < n; ++i) {
      const double t = TWO_PI * static_cast<double>(i) / static_cast<double>(n) - QUARTER_TURN;
      at.push_back({300.0 + 136.25 * std::cos(t), 165.0 + 109.0 * std::sin(t)});
    }
  }
  auto position = [&](const std::string& node) {
    return at[static_cast<size_t>(std::find(nodes.begin(), nodes.end(), node) - nodes.begin())];
  };

  // 7. The drawing. A node is a light disc with a rim and its name on it: a tint of rose for a
  // node the answer names, of grey otherwise, so that the grey name reads in either theme. Edges
  // end at the rims, so that no line runs under a name.
  FigureParts parts;
  std::string& body = parts.body;
  draw_headline(body, ctx.headline);
  const bool weight_labels = edges.size() <= MAX_WEIGHT_LABELS;
  bool weighted = false;
  const double r = n <= LARGE_NODES ? 13.0 : 9.0;
  const std::string radius = n <= LARGE_NODES ? "13" : "9";
  for (const Edge& e : edges) {
    const Point a = position(e.from), b = position(e.to);
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    // Nodes that overlap keep the whole line.
    const double trim = length > 2.0 * r ? r / length : 0.0;
    const double dx = (b.x - a.x) * trim, dy = (b.y - a.y) * trim;
    body += R"(<line class="veltra-k" x1=")" + coord_text(a.x + dx) + R"(" y1=")" + coord_text(a.y + dy) +
            R"(" x2=")" + coord_text(b.x - dx) + R"(" y2=")" + coord_text(b.y - dy) + R"("/>)";
    if (weight_labels && e.weight) {
      weighted = true;
      const double mx = (a.x + b.x) / 2.0, my = (a.y + b.y) / 2.0;
      body += R"(<text class="veltra-vt" x=")" + coord_text(mx + 4.0) + R"(" y=")" + coord_text(my - 4.0) +
              R"(" text-anchor="middle">)" + xml_escape(sig4(*e.weight)) + "</text>";
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const std::string x = coord_text(at[i].x), y = coord_text(at[i].y);
    if (contains(ringed, nodes[i])) {
      body += R"(<circle class="veltra-k" cx=")" + x + R"(" cy=")" + y + R"(" r=")" + coord_text(r + 5.0) + R"("/>)";
    }
    const bool named = contains(filled, nodes[i]);
    const std::string circle = R"(" cx=")" + x + R"(" cy=")" + y + R"(" r=")" + radius + R"("/>)";
    body += std::string(R"(<circle class=")") + (named ? "veltra-s" : "veltra-s4") + circle;
    body += std::string(R"(<circle class=")") + (named ? "veltra-c" : "veltra-f") + circle;
    body += R"(<text class="veltra-bt" x=")" + x + R"(" y=")" +
            coord_text(at[i].y + 4.5) + R"(" text-anchor="middle">)" +
            xml_escape(shorten_label(nodes[i], NODE_LABEL_CHARS)) + "</text>";
    if (per_node) {
      body += R"(<text class="veltra-vt" x=")" + x + R"(" y=")" + coord_text(at[i].y + r + 15.0) +
              R"(" text-anchor="middle">)" + xml_escape(per_node->second[i]) + "</text>";
    }
  }

  // 8. Title and caption.
  parts.title = from_answer ? "The computed " + source + " as a graph"
                            : "The network of " + source + " (" + std::to_string(n) + " nodes, " +
                                  std::to_string(edges.size()) + " edges)";
  parts.caption = "The " + std::to_string(edges.size()) + " edges as given" +
                  (weighted ? " (weights written on them)" : "") + ", drawn " +
                  (coordinates ? "at the given coordinates" : "with the nodes on a circle") + ".";
  if (!filled.empty()) parts.caption += " Filled: nodes named by the answer (" + joined(filled) + ").";
  if (!ringed.empty()) parts.caption += " Ringed: nodes named in the inputs (" + joined(ringed) + ").";
  if (per_node) parts.caption += " Under each node: its " + per_node->first + ".";
  return parts;
}

}  // namespace veltra::figures
