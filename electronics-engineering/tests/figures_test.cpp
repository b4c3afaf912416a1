// The figures of every worked example of the shipped model: built in process on a clock that
// stands still, and written by the figure-eval tool as documents that an XML reader accepts and
// an SVG renderer draws at 520 by 340 (the PNGs stay under the build's test output to look at).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/answer.h"
#include "figures/figures.h"
#include "lib/model.h"
#include "command_run.h"
#include "worked_examples.h"

namespace veltra {
namespace {

// Each call rebuilds the request list from the shipped model's worked examples. Every entry is a
// JSON object with a "key" string and an "inputs" object, which is how the tests below read it.
std::vector<JsonValue> worked_examples() { return worked_example_requests(electronics_engineering_model()); }

// Every call of the returned clock gives the same default steady_clock instant. No time ever
// appears to pass while figures are built.
FigureClock still_clock() {
  return [] { return std::chrono::steady_clock::time_point{}; };
}

// The call text is split into the capability key, which is its first argument, and the keyword
// arguments, which become "inputs" in the order written. 2 stays an integer, 1.0 keeps its decimal
// point, and the quoted text stays a string.
TEST(ShippedFigures, WorkedExamplesAreParsedIntoRequests) {
  const JsonValue r = request_of_example("solve('elx_demo', k=2, R='100 ohm', v=[1.0, 2.0])");
  EXPECT_EQ(write_json(r), R"({"key":"elx_demo","inputs":{"k":2,"R":"100 ohm","v":[1.0,2.0]}})");
}

// Only worked examples that compute reports as SOLVED are drawn. Their count must still reach 46,
// so a capability that stops solving fails the final check even though its own pass of the loop is
// skipped.
TEST(ShippedFigures, EverySolvedWorkedExampleGetsWholeDocuments) {
  const Model& model = electronics_engineering_model();
  size_t solved = 0;
  for (const JsonValue& request : worked_examples()) {
    const std::string key = request.find("key")->as_string();
    SCOPED_TRACE(key);
    const RequestInputs inputs = request_inputs(*request.find("inputs"));
    ComputeResult first = compute(model, key, inputs, std::nullopt);
    if (first.outcome != "SOLVED") continue;  // a capability whose body has not landed
    ++solved;
    const std::vector<Figure> figures =
        build_figures(model, key, inputs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, still_clock());
    // A capability gets at most four figures. Each must be a one-line SVG document with the fixed
    // root element and a 520 by 340 view box, a non-empty title, and a caption holding the user's
    // inputs.
    ASSERT_LE(figures.size(), 4u);
    // The expected slug is the key with underscores turned to hyphens, plus "-live-" and the
    // one-based position. The first figure of elx_555_astable is "elx-555-astable-live-1", the
    // name the render test below looks up.
    std::string base = key;
    std::replace(base.begin(), base.end(), '_', '-');
    for (size_t i = 0; i < figures.size(); ++i) {
      const Figure& f = figures[i];
      EXPECT_EQ(f.slug, base + "-live-" + std::to_string(i + 1));
      EXPECT_TRUE(f.svg.starts_with(R"(<svg class="veltra" viewBox="0 0 520 340" role="img")"));
      EXPECT_TRUE(f.svg.ends_with("</svg>"));
      EXPECT_EQ(f.svg.find("CLIPID"), std::string::npos);
      EXPECT_EQ(f.svg.find('\n'), std::string::npos);
      EXPECT_FALSE(f.title.empty());
      EXPECT_NE(f.caption.find(" Your inputs: "), std::string::npos);
    }
  }
  EXPECT_GE(solved, 46u);
}

// Each of these ten capabilities must open with a sweep: a title ending in " varies", a curve path
// of class veltra-c and a marker circle of class veltra-m.
TEST(ShippedFigures, TheAstableAndTheBjtStagesShowTheirSweeps) {
  const Model& model = electronics_engineering_model();
  const char* const keys[] = {"elx_555_astable",          "elx_current_mirror",           "elx_wilson_current_mirror",
                              "elx_transition_frequency", "elx_miller_high_cutoff",       "elx_low_frequency_cutoff",
                              "elx_differential_pair",    "elx_common_emitter_amplifier", "elx_common_collector_amplifier",
                              "elx_common_base_amplifier"};
  for (const char* key : keys) {
    const Procedure* p = find_capability_record(model.procedures, key);
    ASSERT_NE(p, nullptr) << key;
    const JsonValue request = request_of_example(p->structured_example);
    const RequestInputs inputs = request_inputs(*request.find("inputs"));
    const std::vector<Figure> figures =
        build_figures(model, key, inputs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, still_clock());
    ASSERT_FALSE(figures.empty()) << key;
    EXPECT_TRUE(figures[0].title.ends_with(" varies")) << key << ": " << figures[0].title;
    EXPECT_NE(figures[0].svg.find(R"(<path class="veltra-c")"), std::string::npos) << key;
    EXPECT_NE(figures[0].svg.find(R"(<circle class="veltra-m")"), std::string::npos) << key;
  }
  // The astable example in full. C = 1e-05 F is swept from a quarter to seven quarters of itself,
  // 2.5e-06 to 1.75e-05 F, in 41 solutions. The same span shows up below for A0 = 10000 (2500 to
  // 17500) and OSR = 1024 (256 to 1792).
  const Procedure* astable = find_capability_record(model.procedures, "elx_555_astable");
  const std::vector<Figure> figures = build_figures(
      model, "elx_555_astable", request_inputs(*request_of_example(astable->structured_example).find("inputs")),
      std::nullopt, std::nullopt, std::nullopt, std::nullopt, still_clock());
  ASSERT_EQ(figures.size(), 2u);
  EXPECT_EQ(figures[0].title, "Frequency as timing capacitor varies");
  EXPECT_EQ(figures[0].caption,
            "Frequency as C runs from 2.5e-06 to 1.75e-05 F, every other input as you entered it (41 solutions). "
            "Marked: your C = 1e-05 F gives f = 6.87. Your inputs: RA = 1000 ohm, RB = 10000 ohm, C = 1e-05 F.");
  EXPECT_EQ(figures[1].title, "Frequency as resistor from discharge to threshold/trigger varies");
}

// The figures of a shipped capability's worked example, with some inputs replaced.
std::vector<Figure> example_figures(const char* key, const std::vector<std::pair<const char*, const char*>>& changes = {}) {
  // Looks up the capability, and records a test failure and returns no figures if the key is
  // unknown. It then replaces the value of every input whose symbol matches a change, reading the
  // new text as a typed value. A change naming a symbol the example lacks is ignored without
  // notice.
  const Model& model = electronics_engineering_model();
  const Procedure* p = find_capability_record(model.procedures, key);
  if (!p) {
    ADD_FAILURE() << key;
    return {};
  }
  RequestInputs inputs = request_inputs(*request_of_example(p->structured_example).find("inputs"));
  for (const auto& [name, text] : changes) {
    for (auto& [symbol, value] : inputs) {
      if (symbol == name) value = InputValue::from_text(text);
    }
  }
  return build_figures(model, key, inputs, std::nullopt, std::nullopt, std::nullopt, std::nullopt, still_clock());
}

// Returns the first figure whose title begins with `start`, or nullptr. The pointer is into
// `figures`, so it is valid only until that vector is replaced; each use below is finished before
// the next assignment.
const Figure* titled(const std::vector<Figure>& figures, std::string_view start) {
  for (const Figure& f : figures) {
    if (f.title.starts_with(start)) return &f;
  }
  return nullptr;
}

// Covers the three other figure kinds: bars for an input with a fixed set of choices, a figure of
// a list-valued output, and a map over two inputs coloured by a text output.
TEST(ShippedFigures, ChoiceBarsComputedListAndTwoInputHeatMap) {
  // The filter type entered in any letter case, with spaces, is the highlighted choice.
  std::vector<Figure> figures = example_figures("elx_filter_order", {{"ftype", " butterworth "}});
  const Figure* choices = titled(figures, "Minimum filter order for each choice of ");
  ASSERT_NE(choices, nullptr);
  EXPECT_EQ(choices->caption.substr(0, choices->caption.find(" Your inputs:")),
            "Minimum filter order for every choice of ftype, every other input as you entered it (highlighted: your "
            "choice). Butterworth: 6; Chebyshev: 4.");
  // The highlighted Butterworth bar and the plain Chebyshev bar are told apart by class, at x 168
  // and x 372.
  EXPECT_NE(choices->svg.find(R"(<rect class="veltra-b" x="168.0")"), std::string::npos);
  EXPECT_NE(choices->svg.find(R"(<rect class="veltra-b4" x="372.0")"), std::string::npos);

  figures = example_figures("elx_elmore_delay");
  const Figure* list = titled(figures, "The computed elmore delay at each node");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->caption.starts_with(
      "Every entry of delays as computed for your inputs (3 entries: 4e-11, 5.5e-11, 6.5e-11)."));
  EXPECT_EQ(figures.size(), 3u);

  figures = example_figures("elx_mosfet_drain_current");
  ASSERT_EQ(figures.size(), 3u);
  EXPECT_EQ(figures[1].title, "Cutoff, triode or saturation over VDS and VGS");
  // All 121 points of the 11 by 11 grid around the inputs solved, and all three region classes
  // must appear as filled cells.
  EXPECT_TRUE(figures[1].caption.starts_with("Cutoff, triode or saturation for 121 of 11 x 11 combinations of VDS "
                                             "and VGS around your inputs"));
  for (const char* cls : {"veltra-b", "veltra-b2", "veltra-b3"})
    EXPECT_NE(figures[1].svg.find(std::string(R"(<rect class=")") + cls + R"(" x=)"), std::string::npos) << cls;
}

// Requests a user may type, beyond the worked examples: grouped digits, a control character in a
// quantity, integers too long for four digits, answers near the top of the double range.
const char* const TYPED_REQUESTS[] = {
    R"({"key":"elx_inverting_amplifier_finite_gain",)"
    R"("inputs":{"Rf":"100000 ohm","R1":"1000 ohm","A0":"10 000","Vin":"0.01 V"}})",
    R"({"key":"elx_adc_quantization_snr","inputs":{"n":"10","OSR":"1 024","A_frac":0.5}})",
    R"({"key":"elx_555_astable","inputs":{"RA":"1000\u000bohm","RB":"10000 ohm","C":"10\fuF"}})",
    R"({"key":"elx_shockley_diode_current","inputs":{"Is":"1.7e308 fA","n":"1","VD":"0.65 V","T":"300 K"}})",
    R"({"key":"elx_adc_code","inputs":{"Vin":"3.2 V","Vref":"5 V","n":16}})",
    R"({"key":"elx_dac_output","inputs":{"n":16,"code":"41,943","Vref":"5 V"}})",
};

// Parses `text` as one request, which must be valid JSON, and builds its figures. `count` goes in
// the third optional argument of build_figures, which the test below sets to 9.
std::vector<Figure> request_figures(std::string_view text, std::optional<uint64_t> count = std::nullopt) {
  const JsonValue request = *parse_json_text(text);
  return build_figures(electronics_engineering_model(), request.find("key")->as_string(),
                       request_inputs(*request.find("inputs")), std::nullopt, std::nullopt, count, std::nullopt,
                       still_clock());
}

// "nan" or "inf" standing alone (not inside a word such as "resonance"): a number that is none.
bool has_non_number(const std::string& svg) {
  auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  for (std::string_view word : {"nan", "inf"}) {
    // Each occurrence is tried in turn, restarting one past the last hit, so a standalone match
    // after one inside a word is still found.
    for (size_t at = svg.find(word); at != std::string::npos; at = svg.find(word, at + 1)) {
      const size_t end = at + word.size();
      if ((at == 0 || !letter(svg[at - 1])) && (end == svg.size() || !letter(svg[end]))) return true;
    }
  }
  return false;
}

// Titles, captions and SVGs of all figures are joined with newlines, so one find covers every
// figure of a request.
std::string all_texts(const std::vector<Figure>& figures) {
  std::string out;
  for (const Figure& f : figures) out += f.title + "\n" + f.caption + "\n" + f.svg + "\n";
  return out;
}

TEST(ShippedFigures, TypedValuesAreSweptAsComputedAndWrittenWhole) {
  // Grouped digits are the number compute read: swept around ten thousand, not around ten.
  std::string texts = all_texts(request_figures(TYPED_REQUESTS[0]));
  // Read as 10, "10 000" would give a sweep starting at a quarter of ten, 2.5, and a marker at A0
  // = 10; neither text may appear.
  EXPECT_EQ(texts.find("A0 runs from 2.5"), std::string::npos);
  EXPECT_EQ(texts.find("at A0 = 10<"), std::string::npos);
  // With A0 first and a short budget, A0 is the one input swept.
  texts = all_texts(request_figures(
      R"({"key":"elx_inverting_amplifier_finite_gain",)"
      R"("inputs":{"A0":"10 000","Rf":"100000 ohm","R1":"1000 ohm","Vin":"0.01 V"}})",
      9));
  // A quarter and seven quarters of 10000 give the 2500 to 17500 range, and the marked gain is -99
  // at the A0 entered.
  EXPECT_NE(texts.find("Closed-loop gain as A0 runs from 2500 to 17500, "), std::string::npos);
  EXPECT_NE(texts.find(">G = -99 at A0 = 10000</text>"), std::string::npos);

  texts = all_texts(request_figures(TYPED_REQUESTS[1]));
  EXPECT_NE(texts.find("OSR runs from 256 to 1792, "), std::string::npos);
  EXPECT_NE(texts.find("Marked: your OSR = 1024 gives SNR_dB = 86.05."), std::string::npos);

  // An integer answer and an integer input keep every digit.
  texts = all_texts(request_figures(TYPED_REQUESTS[4]));
  // The marker text shows the 16-bit code in decimal and as sixteen binary digits, with no
  // exponent notation for 41943.
  EXPECT_NE(texts.find(R"(<text class="veltra-mt" x="96" y="20">code = 41943;  bits = 1010001111010111</text>)"),
            std::string::npos);
  EXPECT_NE(texts.find(">code = 41943 at n = 16</text>"), std::string::npos);
  EXPECT_NE(texts.find("Marked: your n = 16 gives code = 41943."), std::string::npos);
  // The code typed with a thousands separator is the integer compute read.
  texts = all_texts(request_figures(TYPED_REQUESTS[5]));
  // This integer input is swept by whole steps, 20 either side of 41943, giving 41923 to 41963 and
  // 21 solutions, not the quarter-to-seven-quarters span of the real-valued inputs above.
  EXPECT_NE(texts.find("Output voltage as code runs from 41923 to 41963, every other input as you entered it (21 "
                       "solutions). Marked: your code = 41943 gives Vout = 3.2."),
            std::string::npos);
  EXPECT_NE(texts.find(">Vout = 3.2 at code = 41943</text>"), std::string::npos);
}

// Each typed request must yield at least one figure. No SVG may hold a standalone nan or inf, or
// any byte below 0x20. So the vertical tab and form feed typed inside the 555 inputs, like any
// newline or tab, never reach a document.
TEST(ShippedFigures, EveryDocumentIsWholeWithNumbersThatAreNumbers) {
  for (const char* request : TYPED_REQUESTS) {
    SCOPED_TRACE(request);
    const std::vector<Figure> figures = request_figures(request);
    ASSERT_FALSE(figures.empty());
    for (const Figure& f : figures) {
      EXPECT_FALSE(has_non_number(f.svg)) << f.slug;
      const auto control = [](char c) { return static_cast<unsigned char>(c) < 0x20; };
      EXPECT_EQ(std::count_if(f.svg.begin(), f.svg.end(), control), 0) << f.slug;
    }
  }
  // The diode's current near the top of the double range: no sweep's span can be drawn, so the
  // answer is shown as it is, without a sweep.
  for (const Figure& f : request_figures(TYPED_REQUESTS[3])) EXPECT_FALSE(f.title.ends_with(" varies")) << f.title;
}

// The documents as the application would rasterize them: every one is read by an XML parser and
// rendered at 520 by 340 without an error.
TEST(ShippedFigures, FigureEvalWritesDocumentsThatParseAndRender) {
  // The output directory is emptied first so that an SVG left from an earlier run cannot satisfy
  // the existence check below.
  const std::filesystem::path out = std::filesystem::path(VELTRA_TEST_OUTPUT) / "figures";
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  const std::filesystem::path requests = out / "requests.jsonl";
  // Counts every request written, to be matched against the lines the tool lists.
  size_t lines = 0;
  {
    std::ofstream f(requests);
    for (const JsonValue& r : worked_examples()) {
      f << write_json(r) << "\n";
      ++lines;
    }
    for (const char* r : TYPED_REQUESTS) {
      f << r << "\n";
      ++lines;
    }
  }
  // The tool takes the output directory as its argument and the requests on standard input. It
  // prints one JSON line per request, whose "figures" list names the files it wrote by slug.
  const std::string listing =
      command_output(std::string(VELTRA_BIN_DIR) + "/figure-eval '" + out.string() + "' < '" + requests.string() + "'");
  std::vector<std::string> svgs;
  size_t listed = 0;
  // Splits the listing at newlines. A last line without a newline is still read, and a trailing
  // newline ends the loop rather than yielding an empty line.
  for (size_t start = 0; start < listing.size();) {
    const size_t end = listing.find('\n', start);
    const std::string line = listing.substr(start, end - start);
    start = end == std::string::npos ? listing.size() : end + 1;
    JsonResult<JsonValue> entry = parse_json_text(line);
    ASSERT_TRUE(entry) << line;
    ++listed;
    // Each listed slug must name an existing out/<slug>.svg with a non-empty title and no
    // standalone nan or inf in its bytes.
    for (const JsonValue& figure : entry->find("figures")->items()) {
      svgs.push_back((out / (figure.find("slug")->as_string() + ".svg")).string());
      EXPECT_FALSE(figure.find("title")->as_string().empty());
      EXPECT_TRUE(std::filesystem::exists(svgs.back())) << svgs.back();
      std::ifstream svg(svgs.back(), std::ios::binary);
      EXPECT_FALSE(has_non_number(std::string(std::istreambuf_iterator<char>(svg), {}))) << svgs.back();
    }
  }
  // There must be one listing line per request written, worked examples and typed requests alike.
  EXPECT_EQ(listed, lines);
  ASSERT_GE(svgs.size(), 46u);
  std::string files;
  for (const std::string& svg : svgs) files += " '" + svg + "'";
  // xmllint prints nothing when every file parses. With standard error merged in, any parse
  // message makes the output non-empty and fails the check.
  EXPECT_EQ(command_output("xmllint --noout" + files + " 2>&1"), "");
  // One renderer run draws them all, one page each; a few are kept as pictures to look at.
  EXPECT_EQ(command_output("rsvg-convert -w 520 -h 340 -f pdf -o '" + (out / "all.pdf").string() + "'" + files + " 2>&1"),
            "");
  // Each of these figures is also rasterized to a PNG on a white background at 520 by 340, and any
  // message from the renderer fails that figure.
  for (const char* slug : {"elx-555-astable-live-1", "elx-common-emitter-amplifier-live-1",
                           "elx-setup-hold-timing-live-1", "elx-summing-amplifier-live-1", "elx-filter-order-live-2",
                           "elx-elmore-delay-live-2", "elx-mosfet-drain-current-live-2",
                           "elx-adc-quantization-snr-live-2"}) {
    const std::string svg = (out / (std::string(slug) + ".svg")).string();
    const std::string png = (out / (std::string(slug) + ".png")).string();
    EXPECT_EQ(command_output("rsvg-convert -w 520 -h 340 -b white -o '" + png + "' '" + svg + "' 2>&1"), "") << svg;
  }
}

}  // namespace
}  // namespace veltra
