// What the figures of the shipped model show, read from their documents: every worked example's
// figures are whole XML with no "nan" or "inf" in them and name the swept input's unit under the
// x axis; over the worked examples and over answers that move in far digits, no axis repeats a
// tick label and no two value labels touch.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
  return {key, build_figures(model, key, request_inputs(*request.find("inputs")), std::nullopt, std::nullopt,
                             std::nullopt, std::nullopt, still)};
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

}  // namespace
}  // namespace veltra
