// What the figures of the shipped model show, read from their documents: every worked example's
// figures are whole XML with no "nan" or "inf" in them and name the swept input's unit under the
// x axis; over the worked examples and over answers that move in far digits, no axis repeats a
// tick label and no two value labels touch; over the worked examples and requests whose answers
// run far out, no coordinate lies far outside the view, every rectangle and plain text lies
// inside it, no axis shows one label twice and no value label stands on another bar.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "engine/answer.h"
#include "figures/detail.h"
#include "lib/model.h"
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

// The box a plain text takes: its classes' faces, 0.6 em a character in the monospace ones.
struct Box {
  double left, right, top, bottom;
};

Box text_box(const SvgTag& text) {
  const std::string css = text.attr("class");
  struct Face {
    const char* css;
    double px;
    bool mono;
    TextFace face;
  };
  constexpr Face FACES[] = {{"veltra-t", 14, true, TextFace::Regular},  {"veltra-mt", 15, true, TextFace::Bold},
                            {"veltra-vt", 13, true, TextFace::Regular}, {"veltra-ht", 12, true, TextFace::Regular},
                            {"veltra-l", 15, false, TextFace::Bold},    {"veltra-bt", 13, false, TextFace::Bold},
                            {"veltra-lt", 13, false, TextFace::Regular}};
  Face face{"", 12, false, TextFace::Regular};
  for (const Face& f : FACES) {
    if (css == f.css) face = f;
  }
  double px = face.px;
  if (const std::string size = text.attr("font-size"); !size.empty()) px = std::stod(size);
  if (const std::string style = text.attr("style"); style.starts_with("font-size:")) px = std::stod(style.substr(10));
  const double width = face.mono ? 0.602 * px * static_cast<double>(figures::char_count(text.content))
                                 : text_width(text.content, face.face, px);
  const std::string anchor = text.attr("text-anchor");
  const double x = text.number("x"), y = text.number("y");
  const double left = anchor == "middle" ? x - width / 2.0 : anchor == "end" ? x - width : x;
  return {left, left + width, y - 0.76 * px, y + 0.24 * px};
}

std::vector<double> path_numbers(const std::string& d) {
  std::vector<double> out;
  static const std::regex number(R"(-?[0-9.]+(e[-+]?[0-9]+)?)");
  for (auto it = std::sregex_iterator(d.begin(), d.end(), number); it != std::sregex_iterator(); ++it)
    out.push_back(std::stod(it->str()));
  return out;
}

// Everything that breaks the view's bounds or tells its reader something false, one line each.
std::vector<std::string> faults_of(const std::string& svg) {
  constexpr double WIDTH = 520.0, HEIGHT = 340.0;
  // Lines are cut at a band 8 units around the plot, inside the view; anything beyond this
  // margin is far outside it.
  constexpr double FAR = 8.0;
  std::vector<std::string> faults;
  const std::vector<SvgTag> tags = tags_of(svg);
  const auto off = [&](double v, double size) { return !(v >= -FAR && v <= size + FAR); };
  std::vector<SvgTag> x_labels, y_labels, value_labels, bars;
  bool circles = false;
  for (const SvgTag& tag : tags) {
    for (const auto& [key, size] : {std::pair{"x", WIDTH}, {"x1", WIDTH}, {"x2", WIDTH}, {"cx", WIDTH},
                                    {"y", HEIGHT}, {"y1", HEIGHT}, {"y2", HEIGHT}, {"cy", HEIGHT}}) {
      if (!tag.attr(key).empty() && off(tag.number(key), size)) faults.push_back(tag.name + " " + key + " " + tag.attr(key));
    }
    if (tag.name == "path") {
      const std::vector<double> xy = path_numbers(tag.attr("d"));
      for (size_t i = 0; i + 1 < xy.size(); i += 2) {
        if (off(xy[i], WIDTH) || off(xy[i + 1], HEIGHT)) {
          faults.push_back("path point " + std::to_string(xy[i]) + "," + std::to_string(xy[i + 1]));
          break;
        }
      }
    }
    circles = circles || tag.name == "circle";
    const std::string css = tag.attr("class");
    if (tag.name == "rect" && !tag.attr("x").empty()) {
      const double x = tag.number("x"), y = tag.number("y");
      if (x < 0.0 || y < 0.0 || x + tag.number("width") > WIDTH || y + tag.number("height") > HEIGHT)
        faults.push_back("rect " + css + " at " + tag.attr("x") + "," + tag.attr("y"));
      if (css.starts_with("veltra-b") && tag.attr("y") != "28") bars.push_back(tag);
    }
    if (tag.name == "text" && !tag.attr("x").empty() && tag.attr("transform").empty()) {
      const Box b = text_box(tag);
      if (b.left < 0.0 || b.right > WIDTH || b.top < 0.0 || b.bottom > HEIGHT) faults.push_back("text " + tag.content);
      if (css == "veltra-t" && tag.attr("y") == "298") x_labels.push_back(tag);
      if (css == "veltra-t" && tag.attr("x") == "90") y_labels.push_back(tag);
      if (css == "veltra-bt") value_labels.push_back(tag);
    }
  }
  for (const std::vector<SvgTag>* axis : {&x_labels, &y_labels}) {
    for (size_t i = 0; i < axis->size(); ++i) {
      for (size_t j = i + 1; j < axis->size(); ++j) {
        if ((*axis)[i].content == (*axis)[j].content) faults.push_back("two labels " + (*axis)[i].content);
      }
    }
  }
  // Value labels over bars (the network's node names and the vectors' names are the same class,
  // beside circles); a label's own bar is the one it is centred on.
  if (circles) return faults;
  for (const SvgTag& label : value_labels) {
    const Box b = text_box(label);
    const double x = label.number("x");
    for (const SvgTag& bar : bars) {
      const double bx = bar.number("x"), bw = bar.number("width"), by = bar.number("y"), bh = bar.number("height");
      if (x >= bx && x <= bx + bw + 0.5) continue;
      if (b.left < bx + bw && b.right > bx && b.top < by + bh && label.number("y") > by)
        faults.push_back("value label " + label.content + " over the bar at " + bar.attr("x"));
    }
  }
  return faults;
}

TEST(ShippedFigureLayout, NothingOutsideTheViewNoLabelTwiceOnAnAxisAndNoLabelOverAnotherBar) {
  std::vector<Figured> all = worked_example_figures();
  for (Figured& f : close_value_figures()) all.push_back(std::move(f));
  for (const char* text : FAR_OUT_REQUESTS) all.push_back(figures_of(*parse_json_text(text)));
  size_t figures = 0;
  for (const Figured& f : all) {
    for (const Figure& figure : f.figures) {
      ++figures;
      for (const std::string& fault : faults_of(figure.svg)) ADD_FAILURE() << figure.slug << ": " << fault;
    }
  }
  EXPECT_GE(figures, 200u);
}

// The texts each of those requests must show: a y title that keeps its unit, and marked values
// written with the digits their axis needs, in the marker and in the headline.
TEST(ShippedFigureLayout, TitlesKeepTheirUnitAndMarkersSayWhatTheirAxisShows) {
  struct Case {
    size_t request;  // into FAR_OUT_REQUESTS
    size_t figure;
    std::vector<std::string> texts;
  };
  const Case cases[] = {
      {6, 1, {R"x(rotate(-90)" text-anchor="middle">Process transconductanc... (A/V^2)</text>)x"}},
      {8, 1, {">Vout = 4.9998 at code = 65534</text>", R"(y="20">Vout = 4.9998 V;  LSB = 7.629e-05 V</text>)"}},
      {8, 0, {">Vout = 5 at Vref = 5</text>", R"(y="20">Vout = 5 V;  LSB = 7.629e-05 V</text>)"}},
      {9, 1, {">Vout = 0.500002 at R1 = 1e+06</text>", R"(y="20">Vout = 0.500002 V;  I_R1 = 5e-07 A</text>)"}},
  };
  for (const Case& c : cases) {
    const Figured f = figures_of(*parse_json_text(FAR_OUT_REQUESTS[c.request]));
    ASSERT_GT(f.figures.size(), c.figure) << f.key;
    for (const std::string& text : c.texts) {
      EXPECT_NE(f.figures[c.figure].svg.find(text), std::string::npos) << f.figures[c.figure].slug << ": " << text;
    }
  }
}

}  // namespace
}  // namespace veltra
