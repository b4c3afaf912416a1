// The display-build step: the shipped sources give exactly the embedded documents, and a source
// that breaks a rule is refused with a message that names the file, the place and the fault.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/embedded_texts.h"
#include "display_sources.h"

namespace veltra {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes and line endings exactly as stored, so the edits match them.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// trunc makes the written text replace the whole file.
void write_file(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// A copy of the shipped sources in a directory of its own.
class SourceCopy {
 public:
  // The directory name joins the test run's random seed with a counter, so each copy in one run
  // gets its own directory. remove_all first clears anything left under that name. Each entry of
  // the shipped source directory is then copied into the new directory under its own name.
  SourceCopy() {
    dir_ = fs::temp_directory_path() / ("veltra-display-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + std::to_string(counter_++));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    for (const auto& entry : fs::directory_iterator(VELTRA_DISPLAY_SOURCES)) fs::copy(entry.path(), dir_);
  }
  // The directory is removed even when the case failed.
  ~SourceCopy() { fs::remove_all(dir_); }

  // Replaces the first occurrence of `from` in the file; the test fails when there is none.
  void edit(const std::string& file, const std::string& from, const std::string& to) {
    std::string text = read_file(dir_ / file);
    const size_t at = text.find(from);
    // ASSERT returns only from edit. The failure is recorded, but the caller goes on and builds
    // the unedited copy.
    ASSERT_NE(at, std::string::npos) << file << ": " << from;
    text.replace(at, from.size(), to);
    write_file(dir_ / file, text);
  }

  const fs::path& dir() const { return dir_; }

 private:
  // The counter is shared by every copy in the process and gives the second part of the directory
  // name.
  static inline int counter_ = 0;
  fs::path dir_;
};

TEST(DisplayBuild, TheShippedSourcesGiveTheEmbeddedDocuments) {
  const DisplayBuild build = build_display_texts(VELTRA_DISPLAY_SOURCES);
  // gtest evaluates the streamed message only when the check fails, so front() runs only when the
  // error list is not empty.
  EXPECT_TRUE(build.errors.empty()) << build.errors.front();
  EXPECT_EQ(build.display_text, electronics_display_text());
  EXPECT_EQ(build.index_text, model_index_text());
}

// This text and the manifest list below must appear exactly in the shipped files, spacing and line
// breaks included, or edit fails its check.
constexpr const char* ASTABLE_NAME = R"("name": "555 timer astable: frequency and duty cycle")";
constexpr const char* MANIFEST_LIST = R"("model.json",
    "oscillators.json",
    "timing.json")";

// Each case makes one textual edit in a fresh copy and expects the build to refuse. Both output
// texts must be empty, and the errors must include the exact message. Messages take the form
// "file: capability key: fault". Parse faults give line and column in the edited file. Other
// errors may be reported too.
TEST(DisplayBuild, SourcesThatBreakARuleAreRefused) {
  struct Case {
    const char* file;
    const char* from;
    const char* to;
    const char* error;
  } cases[] = {
      // Records.
      {"oscillators.json", ASTABLE_NAME, R"("name": "555 astable")",
       "oscillators.json: elx_555_astable: the name differs from the title in model.json, \"555 timer astable: frequency and "
       "duty cycle\""},
      {"oscillators.json", R"("kind": "procedure",)", R"("kind": "formula",)",
       "oscillators.json: elx_555_astable: \"kind\" must be \"procedure\""},
      {"oscillators.json", R"("name": "555 timer astable: frequency and duty cycle",
      "kind": "procedure",)", R"("kind": "procedure",
      "name": "555 timer astable: frequency and duty cycle",)",
       "oscillators.json: elx_555_astable: has \"name\" out of order"},
      {"oscillators.json", R"("kind": "procedure",)", R"("kind": "procedure", "target": "f",)",
       "oscillators.json: elx_555_astable: has the unknown key \"target\""},
      {"oscillators.json", R"("kind": "procedure",)", "",
       "oscillators.json: elx_555_astable: lacks \"kind\""},
      {"oscillators.json", R"(["r", "ln"])", R"(["r"])",
       "oscillators.json: elx_555_astable: math: formula tree: r: text"},
      {"oscillators.json", R"("conditions": ["thresholds Vcc/3 and 2Vcc/3"],)",
       R"("conditions": ["thresholds Vcc/3 and 2Vcc/3"], "cond_math": [null, ["i", "x"]],)",
       "oscillators.json: elx_555_astable: \"cond_math\" holds one entry per condition"},
      {"oscillators.json", R"("conditions": ["thresholds Vcc/3 and 2Vcc/3"],)",
       R"("conditions": ["thresholds Vcc/3 and 2Vcc/3"], "cond_math": [null],)",
       "oscillators.json: elx_555_astable: \"cond_math\" is left out when no condition has a tree"},
      {"oscillators.json", R"("conditions": ["thresholds Vcc/3 and 2Vcc/3"],)",
       R"("conditions": ["thresholds Vcc/3 and 2Vcc/3"], "cond_math": [["x"]],)",
       "oscillators.json: elx_555_astable: cond_math 0: formula tree: unknown node x with 0 arguments"},
      {"oscillators.json", R"([["t", 0], ["H", 2],)", R"([["t", 0], ["H", 3],)",
       "oscillators.json: elx_555_astable: every run of \"eq\" is [text, style] with a text that is not empty and style 0, "
       "1 or 2"},
      {"oscillators.json", R"("RA": ["1000", ""])", R"("RA": ["1", "kohm"])",
       "oscillators.json: elx_555_astable: the example of RA must be [value text in SI units, \"\"]"},
      {"oscillators.json", R"({"symbol": "t_low",)", R"({"symbol": "t_high",)",
       "oscillators.json: elx_555_astable: the output t_high is listed twice"},
      {"oscillators.json", R"({"symbol": "T", "meaning": "period", "unit": "s"})", R"({"symbol": "T", "unit": "s"})",
       "oscillators.json: elx_555_astable: output: lacks \"meaning\""},
      {"oscillators.json", R"("elx_555_astable": {)", R"("elx_555_astabel": {)",
       "oscillators.json: elx_555_astabel: model.json lists no such capability"},
      {"timing.json", R"("elx_setup_hold_timing": {)", R"("elx_555_monostable": {)",
       "timing.json: elx_555_monostable: is given by oscillators.json too"},
      {"oscillators.json", ASTABLE_NAME, R"("name": "x", "name": "y")",
       "oscillators.json: key \"name\" is repeated in an object at line 4 column 26"},
      {"timing.json", R"({
  "caps")", R"({
  "sources": [],
  "caps")", "timing.json: has the unknown key \"sources\""},
      // The model and its topics.
      {"model.json", R"("name": "BJT",)", R"("name": "Zeners",)",
       "model.json: topic \"CMOS\": topics are listed once each, by name ignoring case"},
      {"model.json", R"(["elx_butterworth_section_q", "Butterworth filter: Q of each second-order section"])",
       R"(["elx_butterworth_section_q", "Filters: Q of each second-order section"])",
       "model.json: topic \"Active filters\": elx_filter_order: a topic lists its capabilities by title ignoring case"},
      {"model.json", R"(["elx_filter_order", )", R"(["elx_butterworth_section_q", )",
       "model.json: topic \"Active filters\": elx_butterworth_section_q is listed twice"},
      {"model.json", R"(["elx_filter_order", )", R"(["elx_Filter_order", )",
       "model.json: topic \"Active filters\": \"elx_Filter_order\" is no capability key (elx_ and lower_snake_case)"},
      {"model.json", R"("summary")", R"("overview")", "model.json: has the unknown key \"overview\""},
      {"model.json", R"("version": "1.0.0",)", R"("version": "",)",
       "model.json: \"version\" must be a text that is not empty"},
      // The manifest.
      {"manifest.json", MANIFEST_LIST, R"("oscillators.json",
    "model.json",
    "timing.json")", "manifest.json: model.json comes first"},
      {"manifest.json", MANIFEST_LIST, R"("model.json",
    "oscillators.json")", "timing.json: is not listed in manifest.json"},
      {"manifest.json", MANIFEST_LIST, R"("model.json",
    "timing.json",
    "timing.json")", "manifest.json: every source is listed once, by its file name"},
      {"manifest.json", MANIFEST_LIST, R"("model.json",
    "oscillators.json",
    "timing.json",
    "missing.json")", "missing.json: cannot be read"},
      {"timing.json", "{", "[", "timing.json: expected ',' or ']' after the item at line 2 column 9"},
  };
  for (const Case& c : cases) {
    // A fresh copy per case keeps one case's edit from leaking into the next.
    SourceCopy copy;
    copy.edit(c.file, c.from, c.to);
    const DisplayBuild build = build_display_texts(copy.dir());
    EXPECT_TRUE(build.display_text.empty() && build.index_text.empty()) << c.error;
    // The message must match one error exactly. On failure, the whole error list is printed.
    EXPECT_NE(std::find(build.errors.begin(), build.errors.end(), c.error), build.errors.end())
        << c.error << "\nfound:\n" << ::testing::PrintToString(build.errors);
  }
}

TEST(DisplayBuild, TheEmbeddingSourceKeepsTheDocumentsWhole) {
  // "π" is two bytes in UTF-8. The text is 3999 'a's, then π, then 5000 'b's.
  const std::string long_text = std::string(3999, 'a') + "π" + std::string(5000, 'b');
  std::optional<std::string> source = display_texts_source(long_text, "[]");
  ASSERT_TRUE(source);
  // The literal is cut into lines, never inside a character.
  EXPECT_NE(source->find("R\"disp(" + std::string(3999, 'a') + ")disp\""), std::string::npos);
  // The first line holds 3999 bytes because adding π would make 4001. The next line starts with π
  // and fills to 4000 bytes with 3998 'b's, so the cut moves back to the start of the character.
  EXPECT_NE(source->find("R\"disp(π" + std::string(3998, 'b') + ")disp\""), std::string::npos);
  // A document containing the raw literal's closing sequence )disp" cannot be embedded, so no
  // source is produced. This holds for either document.
  EXPECT_FALSE(display_texts_source(R"(["x)disp"])", "[]"));
  EXPECT_FALSE(display_texts_source("{}", R"(["x)disp"])"));
}

}  // namespace
}  // namespace veltra
