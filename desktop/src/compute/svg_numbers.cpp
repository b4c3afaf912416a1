// Number hygiene of a figure document before it is rendered: a runaway value (a sweep that met
// a pole, an asymptote far off the chart) must not reach the renderer as a coordinate it chokes
// on or spends long stroking. Plain numbers are clamped; long straight-line paths are clipped to
// a margin around the view, so their visible part is unchanged.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "compute/figure_images.h"
#include "num/num.h"

namespace veltra {

namespace {

// An attribute number past this magnitude is clamped to it, and one that reads as infinite becomes
// 0.
constexpr double NUMBER_LIMIT = 100000.0;
// A straight-line path whose coordinates all stay within this magnitude is kept exactly as
// written; any coordinate beyond it sends the path to clip_path.
constexpr double PATH_KEEP_LIMIT = 3000.0;
// The 520 by 340 view extended by 4000 on every side.
constexpr double CLIP_X_MIN = -4000.0;
constexpr double CLIP_X_MAX = 4520.0;
constexpr double CLIP_Y_MIN = -4000.0;
constexpr double CLIP_Y_MAX = 4340.0;

// Attributes whose values prepare_svg passes to sanitize_svg_numbers; "d" is handled apart, and
// every other attribute is copied unchanged.
constexpr std::array<std::string_view, 14> NUMBER_ATTRIBUTES = {
    "x", "y", "r", "cx", "cy", "x1", "y1", "x2", "y2", "rx", "ry", "width", "height", "points"};

// Exact text pairs: prepare_svg replaces each light form with its dark one in this order, so a
// colour written any other way is left alone.
struct ColourRewrite {
  std::string_view light;
  std::string_view dark;
};
// The three greys, then the halo behind marker and headline texts: the light card's white
// becomes the dark card's colour.
constexpr std::array<ColourRewrite, 4> DARK_COLOURS = {{
    {"#85828f", "#b4b1bf"},
    {"#7f7c8a", "#b9b6c4"},
    {"#8a8794", "#a19eac"},
    {"rgb(255,255,255)", "rgb(29,28,37)"},
}};

bool is_ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }
// Characters allowed in an attribute name when prepare_svg walks back from '='.
bool is_name_char(char c) { return is_ascii_letter(c) || is_ascii_digit(c) || c == '-' || c == '_'; }

// A number token as the renderer would read it: sign, digits, point and exponent only.
std::optional<double> read_number(std::string_view token) {
  // A token holding any other character, such as a unit, reads as none, so clamp_svg_number copies
  // it unchanged and tame_svg_path treats its path as not simple.
  if (token.empty() || !std::ranges::all_of(token, [](char c) {
        return is_ascii_digit(c) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
      }))
    return std::nullopt;
  return parse_float_text(token);
}

struct PathCommand {
  char letter;
  std::vector<std::string_view> args;
};

// number_before_command marks a path that begins with a number, which tame_svg_path then refuses
// to clip.
struct SplitPath {
  std::vector<PathCommand> commands;
  bool number_before_command = false;
};

// Splits on command letters, spaces, commas and any minus not following an exponent: "M1-2L3e-1,4"
// gives M with 1 and -2, then L with 3e-1 and 4. Other characters, '.' and tabs included, join the
// pending token, so "1.5.5" stays a single token.
SplitPath split_path(std::string_view d) {
  SplitPath out;
  size_t start = 0;
  size_t length = 0;  // of the pending number
  auto flush = [&] {
    if (length == 0) return;
    if (out.commands.empty()) {
      out.number_before_command = true;
    } else {
      out.commands.back().args.push_back(d.substr(start, length));
    }
    length = 0;
  };
  for (size_t i = 0; i < d.size(); ++i) {
    const char c = d[i];
    if (is_ascii_letter(c) && c != 'e' && c != 'E') {
      flush();
      out.commands.push_back({c, {}});
    } else if (c == ' ' || c == ',') {
      flush();
    } else if (c == '-' && !(length > 0 && (d[i - 1] == 'e' || d[i - 1] == 'E'))) {
      flush();
      start = i;
      length = 1;
    } else {
      if (length == 0) start = i;
      ++length;
    }
  }
  flush();
  return out;
}

struct Point {
  double x;
  double y;
  bool operator==(const Point&) const = default;
};

bool inside_clip(Point p) {
  return p.x >= CLIP_X_MIN && p.x <= CLIP_X_MAX && p.y >= CLIP_Y_MIN && p.y <= CLIP_Y_MAX;
}

// Liang–Barsky: the parameters of the part of p + t d, t in [0, 1], inside the clip rectangle.
std::optional<std::pair<double, double>> clip_segment(Point p, Point d) {
  // Each side pairs a direction with a distance. A segment parallel to a side and outside it is
  // dropped; an entering side raises t0, a leaving side lowers t1, and an empty range is dropped.
  // Example: (0,0) to (10000,0) gives t1 = 4520 / 10000 = 0.452, ending at (4520,0).
  double t0 = 0.0;
  double t1 = 1.0;
  const std::array<std::pair<double, double>, 4> sides = {{
      {-d.x, p.x - CLIP_X_MIN},
      {d.x, CLIP_X_MAX - p.x},
      {-d.y, p.y - CLIP_Y_MIN},
      {d.y, CLIP_Y_MAX - p.y},
  }};
  for (const auto& [edge, distance] : sides) {
    if (edge == 0.0) {
      if (distance < 0.0) return std::nullopt;
      continue;
    }
    const double r = distance / edge;
    if (edge < 0.0) {
      if (r > t1) return std::nullopt;
      if (r > t0) t0 = r;
    } else {
      if (r < t0) return std::nullopt;
      if (r < t1) t1 = r;
    }
  }
  return std::pair{t0, t1};
}

void write_point(std::string& out, char command, Point p) {
  out += command;
  out += format_svg_number(p.x);
  out += ',';
  out += format_svg_number(p.y);
  out += ' ';
}

// Only reached for paths of M and L commands with even argument counts that all read, so the
// dereferences of read_number hold. Pairs after the first in an M continue as lines.
std::string clip_path(const std::vector<PathCommand>& commands) {
  std::string out;
  std::optional<Point> previous;  // as read, not as clipped
  std::optional<Point> last_written;
  bool pen = false;
  for (const PathCommand& command : commands) {
    for (size_t i = 0; i + 1 < command.args.size(); i += 2) {
      const Point p{*read_number(command.args[i]), *read_number(command.args[i + 1])};
      // The very first pair is a move even under an L, since nothing precedes it.
      const bool move = (command.letter == 'M' && i == 0) || !previous;
      if (move) {
        pen = false;
        // A move outside the margin writes nothing; the next line writes its own M at the point
        // where it enters.
        if (inside_clip(p)) {
          write_point(out, 'M', p);
          last_written = p;
          pen = true;
        }
      } else if (std::isfinite(previous->x) && std::isfinite(previous->y) && std::isfinite(p.x) &&
                 std::isfinite(p.y)) {
        const Point d{p.x - previous->x, p.y - previous->y};
        if (const auto kept = clip_segment(*previous, d)) {
          const Point from{previous->x + kept->first * d.x, previous->y + kept->first * d.y};
          const Point to{previous->x + kept->second * d.x, previous->y + kept->second * d.y};
          // An M is written only when the kept part does not begin at the last written point, so a
          // run staying inside remains one polyline.
          if (!(pen && last_written && from == *last_written)) write_point(out, 'M', from);
          write_point(out, 'L', to);
          last_written = to;
          pen = true;
        }
      }
      previous = p;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  // A path clipped away entirely becomes a single move, so the d attribute is never left empty.
  return out.empty() ? "M0,0" : out;
}

// The search resumes after the inserted text, so a replacement containing its own pattern is not
// rewritten again.
void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
}

}  // namespace

// Two decimals, then trailing zeros and the point are dropped: 12.50 gives "12.5" and 3.00 gives
// "3". The buffer fits the widest fixed double, and a failed conversion yields "0".
std::string format_svg_number(double x) {
  char buffer[400];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::fixed, 2);
  std::string_view text(buffer, written.ec == std::errc() ? written.ptr - buffer : 0);
  if (text.find('.') != std::string_view::npos) {
    while (!text.empty() && text.back() == '0') text.remove_suffix(1);
    while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  }
  if (text.empty() || text == "-") return "0";
  return std::string(text);
}

// Unreadable tokens and numbers within the limit are copied with their exact text; 250000 becomes
// "100000" and -1e9 becomes "-100000".
void clamp_svg_number(std::string_view token, std::string& out) {
  const std::optional<double> x = read_number(token);
  if (!x || std::fabs(*x) <= NUMBER_LIMIT) {
    out += token;
  } else if (!std::isfinite(*x)) {
    out += '0';
  } else {
    out += format_svg_number(std::clamp(*x, -NUMBER_LIMIT, NUMBER_LIMIT));
  }
}

// A sign starts a token only when none is pending or right after an exponent letter; otherwise it
// ends the token and is copied. An 'e' with no pending token is copied as text. Example:
// "10-200000" gives "10-100000".
std::string sanitize_svg_numbers(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  std::string token;
  auto flush = [&] {
    if (token.empty()) return;
    clamp_svg_number(token, out);
    token.clear();
  };
  for (const char c : value) {
    if (is_ascii_digit(c) || c == '.') {
      token += c;
    } else if (c == '+' || c == '-') {
      if (token.empty() || token.back() == 'e' || token.back() == 'E') {
        token += c;
      } else {
        flush();
        out += c;
      }
    } else if (c == 'e' || c == 'E') {
      if (token.empty()) {
        out += c;
      } else {
        token += c;
      }
    } else {
      flush();
      out += c;
    }
  }
  flush();
  return out;
}

std::string tame_svg_path(std::string_view d) {
  const SplitPath path = split_path(d);
  bool simple = !path.number_before_command;
  bool small = true;
  for (const PathCommand& command : path.commands) {
    if (!simple) break;
    if ((command.letter != 'M' && command.letter != 'L') || command.args.size() % 2 != 0) {
      simple = false;
      break;
    }
    for (std::string_view arg : command.args) {
      const std::optional<double> x = read_number(arg);
      if (!x) {
        simple = false;
        break;
      }
      // Written as !(<=) so a not-a-number value also counts as not small.
      if (!(std::fabs(*x) <= PATH_KEEP_LIMIT)) small = false;
    }
  }
  // Anything but a clean move and line path only has its numbers clamped; a small one is returned
  // untouched.
  if (!simple) return sanitize_svg_numbers(d);
  if (small) return std::string(d);
  return clip_path(path.commands);
}

// Finds each =" and walks back over name characters. Only an attribute preceded by a space is
// rewritten, and an attribute with no closing quote ends the scan, with the rest copied as it
// stands. Colours are replaced afterwards across the whole text, not only in attributes.
std::string prepare_svg(std::string_view svg, bool dark) {
  std::string out;
  out.reserve(svg.size());
  size_t copied = 0;
  // Each search resumes after the last closing quote copied, so a value is never rescanned.
  for (size_t at = svg.find("=\""); at != std::string_view::npos; at = svg.find("=\"", copied)) {
    size_t name_start = at;
    while (name_start > 0 && is_name_char(svg[name_start - 1])) --name_start;
    const std::string_view name = svg.substr(name_start, at - name_start);
    const size_t value_start = at + 2;
    const size_t close = svg.find('"', value_start);
    if (close == std::string_view::npos) break;
    const std::string_view value = svg.substr(value_start, close - value_start);
    out += svg.substr(copied, value_start - copied);
    const bool after_space = name_start > 0 && svg[name_start - 1] == ' ';
    if (after_space && name == "d") {
      out += tame_svg_path(value);
    } else if (after_space && std::ranges::find(NUMBER_ATTRIBUTES, name) != NUMBER_ATTRIBUTES.end()) {
      out += sanitize_svg_numbers(value);
    } else {
      out += value;
    }
    out += '"';
    copied = close + 1;
  }
  out += svg.substr(copied);
  if (dark) {
    for (const ColourRewrite& colour : DARK_COLOURS) replace_all(out, colour.light, colour.dark);
  }
  return out;
}

}  // namespace veltra
