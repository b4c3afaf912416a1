// What the figures of the shipped model show, read from their documents as the renderer draws
// them: every worked example's figures are whole XML with no "nan" or "inf" in them and name the
// swept input's unit under the x axis. Over the worked examples, named requests whose answers run
// far out or crowd their labels, and a sweep of requests generated from the worked examples (each
// input across decades, at extremes and integer ends, and random points), for every kind of
// figure: no text touches another (tick labels included) or leaves the view, no number is cut
// short, a value label stands on its own bar, no coordinate lies far outside the view, no axis
// repeats a label, a marker keeps its values where its axis puts them and the y title its unit.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/answer.h"
#include "engine/compute.h"
#include "figures/detail.h"
#include "lib/model.h"
#include "py/value.h"
#include "command_run.h"
#include "worked_examples.h"

namespace veltra {
namespace {

using figures::text_width;
using figures::TextFace;

struct Figured {
  std::string key;
  std::vector<Figure> figures;
};

Figured figures_of(const JsonValue& request) {
  const Model& model = electronics_engineering_model();
  const std::string key = request.find("key")->as_string();
  const FigureClock still = [] { return std::chrono::steady_clock::time_point{}; };
  std::optional<uint64_t> count;
  if (const JsonValue* budget = request.find("budget")) count = std::stoull(budget->number_text());
  return {key, build_figures(model, key, request_inputs(*request.find("inputs")), std::nullopt, std::nullopt, count,
                             std::nullopt, still)};
}

std::vector<Figured> worked_example_figures() {
  std::vector<Figured> out;
  for (const JsonValue& request : worked_example_requests(electronics_engineering_model())) {
    out.push_back(figures_of(request));
  }
  return out;
}

// Answers that change in their far digits along a sweep, and long lists drawn as bars.
const char* const CLOSE_VALUE_REQUESTS[] = {
    R"({"key":"elx_555_astable","inputs":{"RA":"1e9 ohm","RB":"10000 ohm","C":"1e-05 F"}})",
    R"({"key":"elx_555_astable","inputs":{"RA":"1000 ohm","RB":"1e9 ohm","C":"1e-05 F"}})",
    R"({"key":"elx_differential_pair","inputs":{"I_tail":"1e-12 A","beta":100,"VT":"0.025 V","RC":"10000 ohm","REE":"100000 ohm"}})",
    R"({"key":"elx_dac_output","inputs":{"code":65535,"n":16,"Vref":"5 V"}})",
    R"({"key":"elx_dac_output","inputs":{"code":32768,"n":16,"Vref":"5 V"}})",
    R"({"key":"elx_sar_conversion","inputs":{"Vin":"3.2 V","Vref":"5 V","n":16}})",
    R"({"key":"elx_sar_conversion","inputs":{"Vin":"1.7 V","Vref":"3.3 V","n":12}})",
    R"({"key":"elx_summing_amplifier","inputs":{"V":[1.0,2.0,-0.5,0.25,0.75,1.5,-1.0,2.5],"R":[10.0,20.0,5.0,4.7,3.3,12.0,15.0,8.2],"Rf":"10000 ohm"}})",
};

std::vector<Figured> close_value_figures() {
  std::vector<Figured> out;
  for (const char* text : CLOSE_VALUE_REQUESTS) out.push_back(figures_of(*parse_json_text(text)));
  return out;
}

// Answers that run far out of the chart (a diode in reverse bias, a crystal near absolute zero),
// legends and category names too wide for their row, a y title with a long unit, value labels
// wider than their bars and axes that need more than four digits.
const char* const FAR_OUT_REQUESTS[] = {
    R"({"key":"elx_shockley_diode_current","inputs":{"Is":"1e-14 A","n":1,"VD":"-2 V","T":"300 K"}})",
    R"({"key":"elx_shockley_diode_current","inputs":{"Is":"1e-14 A","n":1,"VD":"-6.5 V","T":"300 K"}})",
    R"({"key":"elx_intrinsic_carrier_concentration","inputs":{"Nc":"2.8e+25 1/m^3","Nv":"1.04e+25 1/m^3","Eg":"1.79444e-19 J","T":"3 K"}})",
    R"({"key":"elx_setup_hold_timing","inputs":{"T":"5e-09 s","tcq":"3e-10 s","tpd":"0 s","tsu":"2e-10 s","tskew":"1e-10 s","tccq":"1e-10 s","tcd":"2e-10 s","th":"1e-10 s"}})",
    R"({"key":"elx_negative_feedback","inputs":{"A":"1e-320","beta":0.01,"fH":"1000 Hz"}})",
    R"({"key":"elx_negative_feedback","inputs":{"A":10000,"beta":0.01,"fH":"1000 Hz"},"budget":1})",
    R"({"key":"elx_mosfet_drain_current","inputs":{"kn":"0.002 A/V^2","Vt":"1 V","VGS":"3 V","VDS":"0.1 V"}})",
    R"({"key":"elx_sar_conversion","inputs":{"Vin":"3.2 V","Vref":"5 V","n":16}})",
    R"({"key":"elx_dac_output","inputs":{"n":16,"code":65534,"Vref":"5 V"}})",
    R"({"key":"elx_adjustable_regulator_output","inputs":{"R1":"1e6 ohm","R2":"4 ohm","Vref":"0.5 V"}})",
};

// Labels with too little room: value labels wider than their bars over bars of nearly one height
// (and running past the view's edge), vectors whose ends nearly meet, a marker whose values need
// more than the plot's width.
const char* const CROWDED_REQUESTS[] = {
    R"({"key":"elx_sar_conversion","inputs":{"Vin":"0.06370456103525872 V","Vref":"0.06370491316529468 V","n":10}})",
    R"({"key":"elx_sar_conversion","inputs":{"Vin":"0.002450721060685871 V","Vref":"0.002453079104033471 V","n":14}})",
    R"({"key":"elx_sar_conversion","inputs":{"Vin":"5.29476049111224e-06 V","Vref":"0.06175230907038193 V","n":16}})",
    R"({"key":"elx_chebyshev_sections","inputs":{"n":4,"ripple":0.0030059726776921637}})",
    R"({"key":"elx_setup_hold_timing","inputs":{"T":"1.2270562987870157e-10 s","tcq":"9.034514673777836e-13 s","tpd":"0.00025573671847916956 s","tsu":"5.274339289095529e-07 s","tskew":"9.728112512166423e-10 s","tccq":"1.974448125568013e-09 s","tcd":"3.1170714779121e-12 s","th":"1e-10 s"}})",
};

// One text element of a document: its attributes' text and its content.
struct SvgText {
  std::string attributes;
  std::string content;
  std::string attr(const std::string& name) const {
    const size_t at = attributes.find(" " + name + "=\"");
    if (at == std::string::npos) return {};
    const size_t start = at + name.size() + 3;
    return attributes.substr(start, attributes.find('"', start) - start);
  }
};

std::vector<SvgText> texts_of(const std::string& svg, const std::string& css_class) {
  std::vector<SvgText> out;
  const std::string open = "<text class=\"" + css_class + "\"";
  for (size_t at = svg.find(open); at != std::string::npos; at = svg.find(open, at + 1)) {
    const size_t close = svg.find('>', at);
    const size_t end = svg.find("</text>", close);
    out.push_back({svg.substr(at + 5, close - at - 5), svg.substr(close + 1, end - close - 1)});
  }
  return out;
}

std::string unescaped(std::string text) {
  for (const auto& [entity, c] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}}) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1)) {
      text.replace(at, std::string_view(entity).size(), c);
    }
  }
  return text;
}

TEST(ShippedFigureLayout, WorkedExampleFiguresAreWholeAndNameTheSweptUnit) {
  const std::filesystem::path out = std::filesystem::path(VELTRA_TEST_OUTPUT) / "figure-layout";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  // "nan" or "inf" standing alone, as a number would be written; "info" or "nano" are words.
  const std::regex not_a_number(R"((^|[^A-Za-z])-?(nan|inf)($|[^A-Za-z]))");
  // The sweep caption names the input's range and its unit: "... runs from 2.5 to 17.5 kohm, every ...".
  const std::regex range(R"( runs from \S+ to \S+?( [^,]+)?, every other input as you entered it)");
  std::string files;
  size_t sweeps = 0;
  for (const Figured& f : worked_example_figures()) {
    for (const Figure& figure : f.figures) {
      SCOPED_TRACE(figure.slug);
      const std::filesystem::path file = out / (figure.slug + ".svg");
      std::ofstream(file) << figure.svg;
      files += " '" + file.string() + "'";
      EXPECT_FALSE(std::regex_search(figure.svg, not_a_number));
      std::smatch m;
      if (!figure.title.ends_with(" varies") || !std::regex_search(figure.caption, m, range)) continue;
      ++sweeps;
      std::vector<SvgText> titles;
      for (const SvgText& t : texts_of(figure.svg, "veltra-l")) {
        if (t.attr("y") == "326") titles.push_back(t);
      }
      ASSERT_EQ(titles.size(), 1u);
      const std::string unit = m[1].matched ? m[1].str().substr(1) : "";
      if (!unit.empty()) {
        EXPECT_TRUE(unescaped(titles[0].content).ends_with(" (" + unit + ")")) << titles[0].content;
      }
    }
  }
  EXPECT_GE(sweeps, 150u);
  EXPECT_EQ(command_output("xmllint --noout" + files + " 2>&1"), "");
}

TEST(ShippedFigureLayout, NoAxisRepeatsATickLabelAndNoValueLabelsTouch) {
  std::vector<Figured> all = worked_example_figures();
  for (Figured& f : close_value_figures()) all.push_back(std::move(f));
  size_t value_labels = 0;
  for (const Figured& f : all) {
    for (const Figure& figure : f.figures) {
      SCOPED_TRACE(figure.slug);
      std::vector<std::string> x_ticks, y_ticks;
      for (const SvgText& t : texts_of(figure.svg, "veltra-t")) {
        if (t.attr("y") == "298") x_ticks.push_back(t.content);
        if (t.attr("x") == "90") y_ticks.push_back(t.content);
      }
      for (const std::vector<std::string>* ticks : {&x_ticks, &y_ticks}) {
        for (size_t i = 0; i < ticks->size(); ++i) {
          for (size_t j = i + 1; j < ticks->size(); ++j) EXPECT_NE((*ticks)[i], (*ticks)[j]);
        }
      }
      // Value labels over bars (the network's node names are the same class, inside circles).
      if (figure.svg.find("<circle") != std::string::npos) continue;
      const std::vector<SvgText> labels = texts_of(figure.svg, "veltra-bt");
      value_labels += labels.size();
      for (size_t i = 0; i < labels.size(); ++i) {
        for (size_t j = i + 1; j < labels.size(); ++j) {
          const SvgText& a = labels[i];
          const SvgText& b = labels[j];
          const double dx = std::fabs(std::stod(a.attr("x")) - std::stod(b.attr("x")));
          const double dy = std::fabs(std::stod(a.attr("y")) - std::stod(b.attr("y")));
          const double half_widths =
              (text_width(a.content, TextFace::Bold, 13.0) + text_width(b.content, TextFace::Bold, 13.0)) / 2.0;
          EXPECT_TRUE(dy >= 12.0 || dx >= half_widths) << a.content << " at " << a.attr("x") << " and " << b.content
                                                       << " at " << b.attr("x");
        }
      }
    }
  }
  EXPECT_GE(value_labels, 20u);
}

// Any element of a document: its name and attributes.
struct SvgTag {
  std::string name;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string content;  // of a text element
  std::string attr(std::string_view key) const {
    for (const auto& [k, v] : attributes) {
      if (k == key) return v;
    }
    return {};
  }
  double number(std::string_view key) const { return std::stod(attr(key)); }
};

std::vector<SvgTag> tags_of(const std::string& svg) {
  std::vector<SvgTag> out;
  for (size_t at = svg.find('<'); at != std::string::npos; at = svg.find('<', at + 1)) {
    if (svg[at + 1] == '/') continue;
    const size_t close = svg.find('>', at);
    SvgTag tag;
    size_t i = at + 1;
    while (i < close && svg[i] != ' ' && svg[i] != '/') tag.name += svg[i++];
    while (i < close) {
      const size_t eq = svg.find("=\"", i);
      if (eq == std::string::npos || eq > close) break;
      const size_t end = svg.find('"', eq + 2);
      std::string key = svg.substr(i, eq - i);
      key.erase(0, key.find_first_not_of(' '));
      tag.attributes.emplace_back(key, svg.substr(eq + 2, end - eq - 2));
      i = end + 1;
    }
    if (tag.name == "text") tag.content = unescaped(svg.substr(close + 1, svg.find("</text>", close) - close - 1));
    out.push_back(std::move(tag));
  }
  return out;
}

// The box a text takes as the renderer draws it: its class's face and size (an inline style
// before the class, the class before a font-size attribute), 0.602 em a character in the
// monospace faces, 0.76 em above the baseline and 0.24 below, and the 3 px halo of a marker.
struct Box {
  double left, right, top, bottom;
};

bool overlap(const Box& a, const Box& b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

Box text_box(const SvgTag& text) {
  const std::string css = text.attr("class");
  struct Face {
    const char* css;
    double px;  // 0: the attribute's, else 12
    bool mono;
    TextFace face;
    double halo;
  };
  constexpr Face FACES[] = {
      {"veltra-t", 14, true, TextFace::Regular, 0},  {"veltra-mt", 15, true, TextFace::Bold, 3},
      {"veltra-vt", 13, true, TextFace::Regular, 0}, {"veltra-ht", 0, true, TextFace::Regular, 0},
      {"veltra-l", 15, false, TextFace::Bold, 0},    {"veltra-bt", 13, false, TextFace::Bold, 0},
      {"veltra-lt", 13, false, TextFace::Regular, 0}};
  Face face{"", 0, false, TextFace::Regular, 0};
  for (const Face& f : FACES) {
    if (css == f.css) face = f;
  }
  double px = face.px;
  if (const std::string size = text.attr("font-size"); px == 0.0) px = size.empty() ? 12.0 : std::stod(size);
  if (const std::string style = text.attr("style"); style.starts_with("font-size:")) px = std::stod(style.substr(10));
  const double width = face.mono ? 0.602 * px * static_cast<double>(figures::char_count(text.content))
                                 : text_width(text.content, face.face, px);
  const std::string anchor = text.attr("text-anchor");
  const double shift = anchor == "middle" ? -width / 2.0 : anchor == "end" ? -width : 0.0;
  const double h = face.halo;
  if (const std::string t = text.attr("transform"); !t.empty()) {
    // translate(x,y) rotate(-90): the text runs upwards through (x, y), its ascent to the left.
    const size_t comma = t.find(',');
    const double x = std::stod(t.substr(t.find('(') + 1)), y = std::stod(t.substr(comma + 1));
    return {x - 0.76 * px - h, x + 0.24 * px + h, y - shift - width - h, y - shift + h};
  }
  const double x = text.number("x"), y = text.number("y");
  return {x + shift - h, x + shift + width + h, y - 0.76 * px - h, y + 0.24 * px + h};
}

std::vector<double> path_numbers(const std::string& d) {
  std::vector<double> out;
  static const std::regex number(R"(-?[0-9.]+(e[-+]?[0-9]+)?)");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), number); it != std::sregex_iterator(); ++it)
    out.push_back(std::stod(it->str()));
  return out;
}

// The significant digits a number is written with (the trailing zeros of a whole number not
// counted).
int significant_digits(std::string_view text) {
  text = text.substr(0, text.find_first_of("eE"));
  std::string digits;
  for (char c : text) {
    if (c >= '0' && c <= '9' && !(digits.empty() && c == '0')) digits += c;
  }
  if (text.find('.') == std::string_view::npos) {
    while (!digits.empty() && digits.back() == '0') digits.pop_back();
  }
  return std::max<int>(static_cast<int>(digits.size()), 1);
}

std::optional<double> number_of(const std::string& text) {
  double x = 0.0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), x);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return x;
}

struct Tick {
  double px;
  double value;
  std::string text;
};

// The labelled ticks of one axis: each grid line with the label written after it.
std::vector<Tick> ticks_of(const std::vector<SvgTag>& tags, bool x_axis) {
  std::vector<Tick> ticks;
  for (size_t i = 0; i + 1 < tags.size(); ++i) {
    const SvgTag& line = tags[i];
    const SvgTag& label = tags[i + 1];
    if (line.name != "line" || line.attr("class") != "veltra-g" || label.name != "text" ||
        label.attr("class") != "veltra-t")
      continue;
    const bool across = x_axis ? line.attr("y1") == "44" && line.attr("y2") == "278"
                               : line.attr("x1") == "96" && line.attr("x2") == "504";
    const std::optional<double> value = number_of(label.content);
    if (across && value) ticks.push_back({line.number(x_axis ? "x1" : "y1"), *value, label.content});
  }
  return ticks;
}

// Where a value lies on an axis, read from its ticks (linear or logarithmic, whichever they
// follow); nothing when fewer than three ticks tell the two apart.
std::optional<double> pixel_of(const std::vector<Tick>& ticks, double v) {
  if (ticks.size() < 3) return std::nullopt;
  const Tick& a = ticks.front();
  const Tick& b = ticks.back();
  for (bool log : {false, true}) {
    if (log && !(a.value > 0.0 && b.value > 0.0 && v > 0.0)) continue;
    const auto f = [log](double x) { return log ? std::log10(x) : x; };
    if (f(b.value) == f(a.value)) continue;
    const auto px = [&](double x) { return a.px + (f(x) - f(a.value)) / (f(b.value) - f(a.value)) * (b.px - a.px); };
    if (std::all_of(ticks.begin(), ticks.end(), [&](const Tick& t) { return std::fabs(px(t.value) - t.px) < 1.5; }))
      return px(v);
  }
  return std::nullopt;
}

// One fault of a document: its kind and what shows it.
struct Fault {
  std::string kind;
  std::string detail;
};

// Everything that breaks the view's bounds, hides a text or tells its reader something false.
// `units` (symbol to unit) lets a marked output's unit be looked for in the y title.
std::vector<Fault> faults_of(const std::string& svg, const std::map<std::string, std::string>& units = {}) {
  constexpr double WIDTH = 520.0, HEIGHT = 340.0;
  // Lines are cut at a band 8 units around the plot, inside the view; anything beyond this
  // margin is far outside it.
  constexpr double FAR = 8.0;
  std::vector<Fault> faults;
  const std::vector<SvgTag> tags = tags_of(svg);
  const auto off = [&](double v, double size) { return !(v >= -FAR && v <= size + FAR); };
  std::vector<SvgTag> texts, bars, x_labels, y_labels, value_labels, legend;
  const SvgTag* dot = nullptr;  // the marked point
  bool circles = false;
  for (const SvgTag& tag : tags) {
    for (const auto& [key, size] : {std::pair{"x", WIDTH}, {"x1", WIDTH}, {"x2", WIDTH}, {"cx", WIDTH},
                                    {"y", HEIGHT}, {"y1", HEIGHT}, {"y2", HEIGHT}, {"cy", HEIGHT}}) {
      if (!tag.attr(key).empty() && off(tag.number(key), size))
        faults.push_back({"far coordinate", tag.name + " " + key + " " + tag.attr(key)});
    }
    if (tag.name == "path") {
      const std::vector<double> xy = path_numbers(tag.attr("d"));
      for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (off(xy[i], WIDTH) || off(xy[i + 1], HEIGHT)) {
          faults.push_back({"far coordinate", "path point " + std::to_string(xy[i]) + "," + std::to_string(xy[i + 1])});
          break;
        }
      }
    }
    circles = circles || tag.name == "circle";
    if (tag.name == "circle" && tag.attr("class") == "veltra-m" && tag.attr("r") == "6") dot = &tag;
    const std::string css = tag.attr("class");
    if (tag.name == "rect" && !tag.attr("x").empty()) {
      const double x = tag.number("x"), y = tag.number("y");
      if (x < 0.0 || y < 0.0 || x + tag.number("width") > WIDTH || y + tag.number("height") > HEIGHT)
        faults.push_back({"rectangle outside the view", css + " at " + tag.attr("x") + "," + tag.attr("y")});
      if (css.starts_with("veltra-b") && tag.attr("y") != "28") bars.push_back(tag);
    }
    if (tag.name == "text") {
      texts.push_back(tag);
      if (css == "veltra-t" && tag.attr("y") == "298") x_labels.push_back(tag);
      if (css == "veltra-t" && tag.attr("x") == "90") y_labels.push_back(tag);
      if (css == "veltra-bt") value_labels.push_back(tag);
      if (css == "veltra-lt") legend.push_back(tag);
    }
  }

  // Every text inside the view and clear of every other, tick labels included; no number cut
  // short (a numeric run straight into "...").
  static const std::regex cut_number(R"((^|[\s=(\[,:;])[-+]?[0-9.][0-9.eE+-]*\.\.\.)");
  std::vector<Box> boxes;
  std::string y_title;
  for (const SvgTag& t : texts) {
    const Box b = text_box(t);
    boxes.push_back(b);
    if (b.left < 0.0 || b.right > WIDTH || b.top < 0.0 || b.bottom > HEIGHT)
      faults.push_back({"text outside the view", t.attr("class") + " '" + t.content + "'"});
    if (std::regex_search(t.content, cut_number)) faults.push_back({"number cut short", t.content});
    if (!t.attr("transform").empty()) y_title = t.content;
  }
  for (size_t i = 0; i < texts.size(); ++i) {
    for (size_t j = i + 1; j < texts.size(); ++j) {
      if (overlap(boxes[i], boxes[j])) faults.push_back({"text over text", texts[i].content + " / " + texts[j].content});
    }
  }
  // No axis shows one label twice, and no two legend entries read alike.
  for (const std::vector<SvgTag>* group : {&x_labels, &y_labels, &legend}) {
    for (size_t i = 0; i < group->size(); ++i) {
      for (size_t j = i + 1; j < group->size(); ++j) {
        if ((*group)[i].content == (*group)[j].content) faults.push_back({"labels alike", (*group)[i].content});
      }
    }
  }

  for (const SvgTag& t : texts) {
    if (t.attr("class") != "veltra-mt" || t.attr("y") == "20") continue;
    // A marker keeps its values whole: "name = y at name = x", the names perhaps shortened or
    // left out.
    static const std::regex marker(R"(^(?:(.*) = )?(\S+) at (?:.* = )?(\S+)$)");
    std::smatch m;
    if (!std::regex_match(t.content, m, marker) || !number_of(m[2].str()) || !number_of(m[3].str())) {
      if (!t.content.starts_with("your ")) faults.push_back({"marker without its values", t.content});
      continue;
    }
    // A marked value written with the digits its axis's ticks need lies within half a unit of
    // the last of them from the dot: it says which point of the axis is marked.
    for (const auto& [text, x_axis] : {std::pair{m[2].str(), false}, {m[3].str(), true}}) {
      const std::vector<Tick> ticks = ticks_of(tags, x_axis);
      int need = 0;
      for (const Tick& tick : ticks) need = std::max(need, significant_digits(tick.text));
      const double v = *number_of(text);
      if (!dot || v == 0.0) continue;
      const double unit = std::pow(10.0, std::floor(std::log10(std::fabs(v))) - need + 1);
      const std::optional<double> px = pixel_of(ticks, v), half_unit = pixel_of(ticks, v + unit / 2.0);
      if (px && half_unit && std::fabs(*px - dot->number(x_axis ? "cx" : "cy")) > std::fabs(*half_unit - *px) + 2.0)
        faults.push_back({"marked value not where its axis puts it", t.content});
    }
    // The marked output's unit stays in the y title.
    if (m[1].matched && m[1].str().find("...") == std::string::npos) {
      const std::string name = m[1].str().substr(0, m[1].str().find('['));
      const auto unit = units.find(name);
      if (unit != units.end() && !unit->second.empty() && unit->second != "1" &&
          !y_title.ends_with("(" + unit->second + ")"))
        faults.push_back({"y title without its unit", y_title + " for " + name + " in " + unit->second});
    }
  }

  // Value labels over bars (the network's node names and the vectors' names are the same class,
  // beside circles). A label stands on its own bar, the one it is centred on: just above its top,
  // or just under the lower end of a bar that hangs below the zero line; never on another bar.
  if (circles) return faults;
  for (const SvgTag& label : value_labels) {
    const Box b = text_box(label);
    const double x = label.number("x"), y = label.number("y");
    const SvgTag* own = nullptr;
    for (const SvgTag& bar : bars) {
      const double bx = bar.number("x"), bw = bar.number("width"), by = bar.number("y"), bh = bar.number("height");
      if (x >= bx && x <= bx + bw + 0.5) {
        own = &bar;
      } else if (b.left < bx + bw && b.right > bx && b.top < by + bh && b.bottom > by) {
        faults.push_back({"value label over another bar", label.content + " over the bar at " + bar.attr("x")});
      }
    }
    if (!own) {
      faults.push_back({"value label off its bar", label.content + " on no bar"});
      continue;
    }
    const double top = own->number("y"), bottom = top + own->number("height");
    if (!(std::fabs(y - top) <= 12.0) && !(y >= bottom && y <= bottom + 20.0))
      faults.push_back({"value label off its bar", label.content + " at " + label.attr("y") + " over a bar at " + own->attr("y")});
  }
  return faults;
}

TEST(ShippedFigureLayout, NamedRequestsDrawEveryTextClearOfTheOthersAndInsideTheView) {
  std::vector<Figured> all = worked_example_figures();
  for (Figured& f : close_value_figures()) all.push_back(std::move(f));
  for (const char* text : FAR_OUT_REQUESTS) all.push_back(figures_of(*parse_json_text(text)));
  for (const char* text : CROWDED_REQUESTS) all.push_back(figures_of(*parse_json_text(text)));
  size_t figures = 0;
  for (const Figured& f : all) {
    for (const Figure& figure : f.figures) {
      ++figures;
      for (const Fault& fault : faults_of(figure.svg)) ADD_FAILURE() << figure.slug << ": " << fault.kind << ": " << fault.detail;
    }
  }
  EXPECT_GE(figures, 210u);
}

// The texts each of those requests must show: a y title that keeps its unit; marked values
// written with the digits their axis needs, in the marker and in the headline, and whole however
// long the marker's text; value labels on their own bars, the tallest with its four digits, the
// others with fewer where their room is narrow; vector labels each clear of the other.
TEST(ShippedFigureLayout, TitlesKeepTheirUnitAndLabelsTheirNumbers) {
  struct Case {
    const char* request;
    size_t figure;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {FAR_OUT_REQUESTS[6], 1, {R"x(rotate(-90)" text-anchor="middle">Process transconductanc... (A/V^2)</text>)x"}},
      {FAR_OUT_REQUESTS[8], 1, {">Vout = 4.9998 at code = 65534</text>", R"(y="20">Vout = 4.9998 V;  LSB = 7.629e-05 V</text>)"}},
      {FAR_OUT_REQUESTS[8], 0, {">Vout = 5 at Vref = 5</text>", R"(y="20">Vout = 5 V;  LSB = 7.629e-05 V</text>)"}},
      {FAR_OUT_REQUESTS[9], 1, {">Vout = 0.500002 at R1 = 1e+06</text>", R"(y="20">Vout = 0.500002 V;  I_R1 = 5e-07 A</text>)"}},
      // 0.03185 stands on its own bar (top 160.9), not lifted to the next bar's height.
      {CROWDED_REQUESTS[0], 1, {R"(x="116.4" y="156.9" text-anchor="middle">0.032</text>)", ">0.06364</text>"}},
      // 0.002451 would run past the view's edge with four digits.
      {CROWDED_REQUESTS[1], 1, {R"(x="489.4" y="52.6" text-anchor="middle">0.0025</text>)"}},
      {CROWDED_REQUESTS[3], 1, {">Q (0.5639, 1.6)</text>", ">f0_ratio (1.362, 1.601)</text>"}},
      {CROWDED_REQUESTS[4], 2, {">setup_slack = -0.0002562631 at tskew = 9.728e-10</text>"}},
  };
  for (const Case& c : cases) {
    const Figured f = figures_of(*parse_json_text(c.request));
    ASSERT_GT(f.figures.size(), c.figure) << f.key;
    for (const std::string& text : c.texts) {
      EXPECT_NE(f.figures[c.figure].svg.find(text), std::string::npos) << f.figures[c.figure].slug << ": " << text;
    }
  }
}

// ---------------------------------------------------------------------------
// The sweep: requests made from the worked examples by varying their inputs, each figure judged
// by faults_of.

// splitmix64: the same numbers on every machine, so a fault found is found again.
struct Mixer {
  uint64_t state;
  uint64_t next() {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  double unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }  // in [0, 1)
};

std::string shortest_text(double x) {
  char buf[64];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x);
  return std::string(buf, end);
}

// A number with its unit as written in the worked examples ("1e-05 F"): the number and the rest.
std::optional<std::pair<double, std::string>> quantity_of(const JsonValue& v) {
  const std::string* s = v.if_string();
  if (!s) return std::nullopt;
  double x = 0.0;
  const auto [end, ec] = std::from_chars(s->data(), s->data() + s->size(), x);
  if (ec != std::errc()) return std::nullopt;
  return std::pair{x, std::string(end, s->data() + s->size())};
}

std::optional<double> plain_number(const JsonValue& v, bool& whole) {
  if (!v.is_number()) return std::nullopt;
  whole = v.number_text().find_first_of(".eE") == std::string::npos;
  return number_of(v.number_text());
}

JsonValue with_input(const JsonValue& request, const std::string& name, JsonValue value) {
  JsonObject inputs = request.find("inputs")->members();
  for (JsonMember& m : inputs) {
    if (m.key == name) m.value = value;
  }
  return json_object({{"key", *request.find("key")}, {"inputs", json_object(std::move(inputs))}});
}

// Every worked example, then each of its inputs on its own across decades, at extremes and at
// integer ends (a list input at other lengths and scales), then `points` random points of the
// example: every number scaled across twelve decades with all the digits a double carries (a
// third of them scaling each unit's inputs alike, so that their ratios hold and most stay
// valid), integers drawn afresh, and now and then one input set a hair below another of its unit.
std::vector<JsonValue> generated_requests(size_t points) {
  const double DECADES[] = {1e-12, 1e-9, 1e-6, 1e-3, 1e-2, 0.1, 10.0, 100.0, 1e3, 1e6, 1e9, 1e12};
  const double EXTREMES[] = {0.0, 1e-300, 1e300, 1e-320, 1.7976931348623157e308, 0.5, 1.0, 2.0};
  const int64_t INTEGERS[] = {0, 1, 2, 3, 5, 8, 12, 16, 17, 24, 31, 32, 53, 64, 100, 1000, 65535, 2147483647, -1};
  const size_t LIST_LENGTHS[] = {1, 2, 3, 5, 8, 12, 16, 17, 40};
  const double LIST_SCALES[] = {1e-6, -1.0, 1.0, 1e6};
  Mixer mix{46};
  std::vector<JsonValue> out;
  for (const JsonValue& example : worked_example_requests(electronics_engineering_model())) {
    out.push_back(example);
    const JsonObject& inputs = example.find("inputs")->members();
    for (const JsonMember& m : inputs) {
      bool whole = false;
      if (const auto q = quantity_of(m.value)) {
        const auto put = [&](double x) { out.push_back(with_input(example, m.key, json_string(shortest_text(x) + q->second))); };
        for (double d : DECADES) put(q->first * d);
        for (double e : EXTREMES) put(e);
        put(-q->first);
      } else if (const std::optional<double> x = plain_number(m.value, whole); x && whole) {
        for (int64_t i : INTEGERS) out.push_back(with_input(example, m.key, json_int(i)));
      } else if (x) {
        const auto put = [&](double y) { out.push_back(with_input(example, m.key, json_number(shortest_text(y)))); };
        for (double d : DECADES) put(*x * d);
        for (double e : EXTREMES) put(e);
        put(-*x);
      } else if (const JsonArray* items = m.value.if_array(); items && !items->empty()) {
        for (size_t n : LIST_LENGTHS) {
          for (double scale : LIST_SCALES) {
            JsonArray list;
            for (size_t i = 0; i < n; ++i) {
              const double base = number_of((*items)[i % items->size()].number_text()).value_or(1.0);
              list.push_back(json_number(shortest_text(base * scale * (1.0 + 0.37 * static_cast<double>(i)))));
            }
            out.push_back(with_input(example, m.key, json_array(std::move(list))));
          }
        }
      }
    }
    for (size_t r = 0; r < points; ++r) {
      const bool alike = r % 3 == 0;
      std::map<std::string, double> unit_factor;
      std::vector<std::pair<std::string, std::pair<double, std::string>>> quantities;
      JsonValue varied = example;
      for (const JsonMember& m : inputs) {
        const bool keep = mix.unit() < 0.3;
        double f = std::pow(10.0, mix.unit() * 12.0 - 6.0) * (0.5 + mix.unit());
        const std::optional<std::pair<double, std::string>> q = quantity_of(m.value);
        if (alike) {
          const std::string unit = q ? q->second : "";
          if (!unit_factor.contains(unit)) unit_factor[unit] = f;
          f = unit_factor[unit] * (1.0 + 1e-3 * mix.unit());
        }
        bool whole = false;
        if (q) {
          const double x = keep ? q->first : q->first == 0.0 ? f * 1e-3 : q->first * f;
          quantities.push_back({m.key, {x, q->second}});
          if (!keep) varied = with_input(varied, m.key, json_string(shortest_text(x) + q->second));
        } else if (const std::optional<double> x = plain_number(m.value, whole); x && !keep) {
          if (whole) {
            const int64_t i = mix.unit() < 0.3 ? INTEGERS[mix.next() % std::size(INTEGERS)]
                                               : static_cast<int64_t>(mix.next() % (2 * static_cast<uint64_t>(std::fabs(*x)) + 17));
            varied = with_input(varied, m.key, json_int(i));
          } else {
            varied = with_input(varied, m.key, json_number(shortest_text(*x * f)));
          }
        }
      }
      if (quantities.size() >= 2 && mix.unit() < 0.5) {
        const size_t a = mix.next() % quantities.size(), b = mix.next() % quantities.size();
        if (a != b && quantities[a].second.second == quantities[b].second.second) {
          const double x = quantities[b].second.first * (1.0 - std::pow(10.0, -1.0 - 8.0 * mix.unit()));
          varied = with_input(varied, quantities[a].first, json_string(shortest_text(x) + quantities[a].second.second));
        }
      }
      out.push_back(std::move(varied));
    }
  }
  return out;
}

size_t occurrences(const std::string& text, std::string_view what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The figures of a request as the application draws them, from the answer it computed first, on
// a clock that stands still; with the units of the answer's outputs.
struct Judged {
  std::vector<Figure> figures;
  std::map<std::string, std::string> units;
};

Judged judged_figures(const JsonValue& request) {
  const Model& model = electronics_engineering_model();
  const std::string key = request.find("key")->as_string();
  const RequestInputs inputs = request_inputs(*request.find("inputs"));
  const uint64_t before = budget_ops();
  ComputeResult first = compute(model, key, inputs, std::nullopt);
  const uint64_t work = budget_ops() - before;
  Judged judged;
  for (const OutputValue& o : first.values) judged.units[o.symbol] = o.unit;
  if (first.outcome != OUTCOME_SOLVED) return judged;
  const FigureClock still = [] { return std::chrono::steady_clock::time_point{}; };
  judged.figures = build_figures(model, key, inputs, std::nullopt, std::nullopt, std::nullopt,
                                 FirstEvaluation{std::move(first), work}, still);
  return judged;
}

TEST(ShippedFigureLayout, GeneratedRequestsOfEveryKindDrawNoTextOverTextNothingOutsideTheViewNoNumberCut) {
  const std::vector<JsonValue> requests = generated_requests(100);
  struct Tally {
    size_t figures = 0;
    std::vector<std::string> examples;
  };
  std::map<std::string, Tally> faults;
  std::map<std::string, size_t> drawn;  // figures, value labels, vector labels, markers, legends, by kind
  std::mutex mutex;
  std::atomic<size_t> next{0};
  const auto work = [&] {
    for (size_t i; (i = next++) < requests.size();) {
      const Judged judged = judged_figures(requests[i]);
      std::lock_guard lock(mutex);
      for (const Figure& figure : judged.figures) {
        ++drawn["figures"];
        const std::string& t = figure.title;
        ++drawn[t.ends_with(" varies")                    ? "sweep plots"
                : t.find(" for each choice of ") != std::string::npos ? "choice bars"
                : t.find(" over ") != std::string::npos          ? "two-input maps"
                : t == "The vectors in the plane"                ? "vector drawings"
                : t.find("side by side") != std::string::npos     ? "answers side by side"
                                                                 : "computed lists and values"];
        drawn["value and vector labels"] += occurrences(figure.svg, "<text class=\"veltra-bt\"");
        drawn["markers"] += occurrences(figure.svg, "<text class=\"veltra-mt\" x=\"") - occurrences(figure.svg, "y=\"20\">");
        drawn["legend entries"] += occurrences(figure.svg, "<text class=\"veltra-lt\"");
        std::set<std::string> kinds;
        for (const Fault& fault : faults_of(figure.svg, judged.units)) {
          if (!kinds.insert(fault.kind).second) continue;
          Tally& tally = faults[fault.kind];
          ++tally.figures;
          if (tally.examples.size() < 3) tally.examples.push_back(figure.slug + ": " + fault.detail + " <- " + write_json(requests[i]));
        }
      }
    }
  };
  std::vector<std::thread> threads;
  for (unsigned t = 0; t < std::clamp(std::thread::hardware_concurrency(), 1u, 4u); ++t) threads.emplace_back(work);
  for (std::thread& t : threads) t.join();
  for (const auto& [kind, tally] : faults) {
    std::string shown;
    for (const std::string& e : tally.examples) shown += "\n  " + e;
    ADD_FAILURE() << kind << " in " << tally.figures << " figures, such as:" << shown;
  }
  // The sweep reaches every kind of figure the shipped model draws, and the labels that crowd.
  EXPECT_GE(requests.size(), 15000u);
  const std::pair<const char*, size_t> least[] = {
      {"figures", 24000},         {"sweep plots", 22000},          {"choice bars", 330},
      {"two-input maps", 290},    {"vector drawings", 24},         {"answers side by side", 135},
      {"computed lists and values", 260}, {"value and vector labels", 2000}, {"markers", 22000},
      {"legend entries", 15000}};
  for (const auto& [what, n] : least) EXPECT_GE(drawn[what], n) << what;
}

}  // namespace
}  // namespace veltra
