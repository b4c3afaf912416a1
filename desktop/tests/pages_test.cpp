// The texts and sizes the pages compute before they draw: counts, titles, times, capped values,
// copy texts, column counts, figure sizes, the reading's lines and links, the question's line,
// the search panel's width beside the page's least width, and the selected search result's
// tint; and the wrapping of text runs.
#include <gtest/gtest.h>

#include "app/pages.h"
#include "app/widgets.h"
#include "frame_driver.h"

namespace veltra {
namespace {

// The cases cross the step from three digits to four and group every three digits from the right,
// so 1234567 gains two commas.
TEST(PageTexts, ThousandsAndTheAboutCounts) {
  const std::pair<uint64_t, std::string_view> cases[] = {
      {0, "0"}, {92, "92"}, {999, "999"}, {1000, "1,000"}, {1234, "1,234"}, {1234567, "1,234,567"},
  };
  for (const auto& [count, text] : cases) EXPECT_EQ(format_thousands(count), text);

  EXPECT_EQ(about_counts_line(index_models()), "92 capabilities in 11 topics (model version 1.0.0).");
  EXPECT_EQ(about_counts_line({}), "0 models, 0 capabilities.");
  // Two copies of the one shipped model switch to the form that counts models and adds their
  // capabilities: 2 × 92 = 184.
  std::vector<IndexModel> two(2, index_models()[0]);
  EXPECT_EQ(about_counts_line(two), "2 models, 184 capabilities.");
  EXPECT_EQ(model_counts_line(index_models()[0]), "92 capabilities in 11 topics \u00b7 version 1.0.0");
  EXPECT_EQ(theme_toggle_label(true), "\u2600 Light");
  EXPECT_EQ(theme_toggle_label(false), "\u263E Dark");
}

TEST(PageTexts, AnswerTitlesAndTimes) {
  // Only the exact upper-case outcome codes get their own titles; an empty or lower-case code
  // falls back to "Not computed", as NEEDS_INPUT and INTERNAL_ERROR do.
  const std::pair<std::string_view, std::string_view> titles[] = {
      {"SOLVED", "Answer"},
      {"OUT_OF_SCOPE", "Outside this model"},
      {"INVALID_INPUT", "An input cannot be used"},
      {"UNRECOGNIZED_FORMAT", "Not understood"},
      {"NEEDS_INPUT", "Not computed"},
      {"INTERNAL_ERROR", "Not computed"},
      {"", "Not computed"},
      {"solved", "Not computed"},
  };
  for (const auto& [outcome, title] : titles) EXPECT_EQ(answer_title(outcome), title) << outcome;

  // Small times keep two decimals, times like 12.34 one, and times from 100 none; the form goes by
  // the value before rounding, so 99.96 gives "100.0 ms" while 100.0 gives "100 ms".
  const std::pair<double, std::string_view> times[] = {
      {0.5, "0.50 ms"}, {0.004, "0.00 ms"}, {12.34, "12.3 ms"}, {99.96, "100.0 ms"}, {100.0, "100 ms"}, {250.7, "251 ms"},
  };
  for (const auto& [ms, text] : times) EXPECT_EQ(format_elapsed(ms), text) << ms;
}

TEST(PageTexts, ValuesAreCappedAndCopiedWhole) {
  // Exactly 1500 characters pass whole; one more cuts the text back to 1500 and adds " …".
  const std::string exactly(1500, '7');
  EXPECT_EQ(shown_for_display(exactly), exactly);
  EXPECT_EQ(shown_for_display(exactly + "8"), exactly + " \u2026");
  std::string greek;
  // Each Ω takes two bytes in UTF-8, so the first 1500 characters are the first 3000 bytes.
  for (int i = 0; i < 1501; ++i) greek += "\u03a9";  // counted in characters, not bytes
  EXPECT_EQ(shown_for_display(greek), greek.substr(0, 3000) + " \u2026");

  // The copied text takes the fourth field, the full value, rather than the rounded third, and
  // adds the fifth as its unit after a space; an empty unit leaves the bare value.
  EXPECT_EQ(copy_text({"f", "", "6.87", "6.869980", "kHz"}), "6.869980 kHz");
  EXPECT_EQ(copy_text({"duty", "", "0.52", "0.5238", ""}), "0.5238");
  EXPECT_EQ(assumptions_line(std::vector<std::string>{"ideal", "no load"}), "\tAssumes: ideal; no load");
}

TEST(PageTexts, ColumnCountsAndFigureSizes) {
  // Per the cases, the model page takes 2 columns from 720 and 3 from 1080, the inputs 2 from 660
  // and 3 from 990, and the figures 2 from 900; negative, zero and NaN widths each give 1.
  const std::tuple<float, size_t, size_t, size_t> cases[] = {
      // available, model page, inputs, figures
      {-5.0f, 1, 1, 1},     {0.0f, 1, 1, 1},      {659.0f, 1, 1, 1}, {660.0f, 1, 2, 1},  {719.0f, 1, 2, 1},
      {720.0f, 2, 2, 1},    {899.0f, 2, 2, 1},    {900.0f, 2, 2, 2}, {990.0f, 2, 3, 2},  {1080.0f, 3, 3, 2},
      {5000.0f, 3, 3, 2},   {std::nanf(""), 1, 1, 1},
  };
  for (const auto& [available, model, inputs, figures] : cases) {
    EXPECT_EQ(model_page_columns(available), model) << available;
    EXPECT_EQ(input_columns(available), inputs) << available;
    EXPECT_EQ(figure_columns(available), figures) << available;
  }
  // 0.8 of the pixel width while it fits, else the available width; the height in proportion.
  EXPECT_EQ(figure_display_size(1000.0f, 1040, 680).x, 832.0f);
  // 0.8 × 1040 = 832 fits in 1000, and the height follows as 680 × 832 / 1040 = 544.
  EXPECT_EQ(figure_display_size(1000.0f, 1040, 680).y, 544.0f);
  // At 416 the 832 no longer fits, so the width is 416 and the height 680 × 416 / 1040 = 272.
  EXPECT_EQ(figure_display_size(416.0f, 1040, 680).x, 416.0f);
  EXPECT_EQ(figure_display_size(416.0f, 1040, 680).y, 272.0f);
}

TEST(PageTexts, TheReadingsLinesAndOtherReadings) {
  const std::vector<ReadInput> inputs = {{"RA", "2", "kohm"}, {"n", "4", ""}};
  // An input with no unit shows its value alone ("n = 4"); the pairs are joined by ", " and the
  // line ends with a full stop.
  EXPECT_EQ(read_from_question_line(inputs), "Read from the question: RA = 2 kohm, n = 4.");

  AskReading reading;
  reading.hit = make_hit(SHIPPED, "elx_555_astable", "", 1.0f, "");
  reading.alternatives = {make_hit(SHIPPED, "elx_555_monostable", "", 0.0f, ""),
                          make_hit(SHIPPED, "elx_opamp_relaxation_oscillator", "", 0.0f, "")};
  std::vector<std::string> keys;
  // The other readings are the hit and then the alternatives, in that order, leaving out the one
  // now shown; showing the hit itself leaves the two alternatives.
  for (const Hit* h : other_readings(reading, SHIPPED, "elx_555_monostable")) keys.push_back(h->key);
  EXPECT_EQ(keys, (std::vector<std::string>{"elx_555_astable", "elx_opamp_relaxation_oscillator"}));
  EXPECT_EQ(other_readings(reading, SHIPPED, "elx_555_astable").size(), 2u);

  Hit other = reading.hit;
  other.model_id = "another_model";
  other.model_display = "Another";
  // A hit of the shown model links by its title alone; one from another model adds that model's
  // display name in brackets.
  EXPECT_EQ(reading_link_text(reading.hit, SHIPPED), reading.hit.title);
  EXPECT_EQ(reading_link_text(other, SHIPPED), reading.hit.title + " (Another)");
}

TEST(PageTexts, InputsInstructionPlaceholdersAndTheFindRow) {
  EXPECT_EQ(inputs_instruction(true),
            "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute.");
  EXPECT_EQ(inputs_instruction(false), "Fill in the inputs (prefilled with a worked example), then press Compute.");
  InputRow row;
  const std::tuple<std::string_view, bool, std::string_view> placeholders[] = {
      {"vector", true, "e.g. 1, 2, 3"},
      {"matrix", false, "e.g. [[1, 2], [3, 4]]"},
      {"number", true, ""},
      {"integer", false, "leave empty for the default"},
  };
  // The placeholder goes by the input's type and by whether it is required, as the four cases set
  // out.
  for (const auto& [type, required, text] : placeholders) {
    row.type = type;
    row.required = required;
    EXPECT_EQ(input_placeholder(row), text) << type;
  }

  Request request;
  for (const auto& [name, words] : {std::pair{"V", "voltage"}, std::pair{"I", "current"}}) {
    InputRow r;
    r.name = name;
    r.label = words;
    request.rows.push_back(r);
  }
  // Without a target the row is empty; a target matching a row shows its symbol, a dash and its
  // label; one matching no row shows its symbol alone.
  EXPECT_EQ(find_row_text(request), "");
  request.target = "I";
  EXPECT_EQ(find_row_text(request), "I \u2014 current");
  request.target = "Z";
  EXPECT_EQ(find_row_text(request), "Z");
  request.target = "";
  EXPECT_EQ(find_row_text(request), "");
}

TEST(PageTexts, YourQuestionIsTheTrimmedTextAndNoneWhileTheBoxIsBlank) {
  EXPECT_EQ(your_question_line("  555 astable: C = 10 uF \t"), "Your question: 555 astable: C = 10 uF");
  // The blanks include an ideographic space and a no-break space, so trimming must treat those as
  // blank too, not only ASCII spaces and tabs.
  for (std::string_view blank : {"", "   ", "\t\n", " \u3000\u00a0 "}) {
    EXPECT_EQ(your_question_line(blank), std::nullopt) << blank;
  }
}

TEST(PageLayout, TheSearchPanelKeepsThePageColumnItsLeastWidth) {
  const float least_central = 470.0f;
  // Worked cases: 1000 − 470 leaves the panel 530; 760 − 470 gives 290; 600 − 470 = 130 is below
  // the 250 floor, so 250 holds; a 200 window caps the panel at 200.
  const std::tuple<float, float, float> cases[] = {
      // dragged, window, width
      {330.0f, 1320.0f, 330.0f},  // at first
      {100.0f, 1320.0f, 250.0f},  // never narrower than 250
      {900.0f, 1320.0f, 560.0f},  // nor wider than 560
      {900.0f, 1000.0f, 530.0f},  // nor than leaves the page its least width
      {560.0f, 760.0f, 290.0f},   // the narrowest window
      {250.0f, 760.0f, 250.0f},
      {300.0f, 600.0f, 250.0f},   // a window too narrow for both keeps the panel's least width
      {300.0f, 200.0f, 200.0f},   // and the panel stays within the window
  };
  for (const auto& [dragged, window, width] : cases) {
    EXPECT_EQ(search_panel_width(dragged, window, least_central), width) << dragged << " in " << window;
  }
}

TEST(PageLayout, TheLeastPageColumnHoldsEveryTitleWordWhole) {
  FrameDriver d;
  const float card_margins = 2.0f * 16.0f;
  const FontAt title = font_at(FontFamily::bold, 24.0f);
  // Every word of every capability title, set in bold 24 with a 16-pixel margin on each side, must
  // fit LEAST_PAGE_COLUMN, so no title word is ever broken at the narrowest page column.
  for (const IndexTopic& topic : index_models()[0].topics) {
    for (const IndexCap& cap : topic.caps) {
      for (size_t at = 0; at < cap.title.size();) {
        // find gives npos for the last word, and min clamps it to the title's end; at = end + 1
        // then steps past the space, or past the end to stop the loop.
        const size_t end = std::min(cap.title.find(' ', at), cap.title.size());
        const std::string word = cap.title.substr(at, end - at);
        EXPECT_LE(title.font->CalcTextSizeA(title.size, FLT_MAX, 0.0f, word.c_str()).x + card_margins,
                  LEAST_PAGE_COLUMN)
            << word;
        at = end + 1;
      }
    }
  }
}

TEST(PageTexts, TheSelectedSearchResultsTint) {
  EXPECT_EQ(selected_hit_fill(true), (std::array<uint8_t, 4>{56, 20, 32, 56}));
  EXPECT_EQ(selected_hit_fill(false), (std::array<uint8_t, 4>{22, 5, 11, 26}));
}

TEST(TextRuns, WordsWrapAsWholesAndALongWordBreaksBetweenCharacters) {
  FrameDriver d;
  ImGui::Begin("runs");
  // The width of one "W" serves as the unit for the wrapping widths below.
  const float space = font_at(TextStyle::body).font->CalcTextSizeA(font_at(TextStyle::body).size, FLT_MAX, 0.0f, "W").x;
  auto block = [](std::span<const TextRun> runs, float width) {
    // Each call draws the runs as one item and reads that item's size, so it measures only this
    // block.
    rich_text(runs, width);
    return ImGui::GetItemRectSize();
  };
  const float line = font_at(TextStyle::body).size;
  const TextRun words[] = {run("WWW WWW WWW", TextStyle::body)};
  EXPECT_NEAR(block(words, 1000.0f).y, line, 1.0f);
  // 7.5 W widths hold two three-W words and their space, but not the 9 W of all three, so the
  // third word goes whole to a second line.
  EXPECT_NEAR(block(words, space * 7.5f).y, 2.0f * line, 1.0f);  // two words fit a line
  EXPECT_LE(block(words, space * 7.5f).x, space * 7.5f);
  const TextRun long_word[] = {run("WWWWWWWWWW", TextStyle::body)};
  // 4.5 W widths hold four W of the ten-letter word, so it breaks into lines of 4, 4 and 2
  // characters.
  const ImVec2 broken = block(long_word, space * 4.5f);
  EXPECT_NEAR(broken.y, 3.0f * line, 1.0f);  // 4 + 4 + 2 characters
  EXPECT_LE(broken.x, space * 4.5f);
  // Runs of different sizes share a line whose height is the tallest run's.
  const TextRun mixed[] = {{"x", FontFamily::monospace, 17.0f, 0, {}, 0.0f}, {"y", FontFamily::bold, 19.0f, 0, {}, 0.0f},
                           {" z", FontFamily::proportional, 16.0f, 0, {}, 0.0f}};
  // The 19-point bold "y" is the tallest run, so the shared line takes its height; the tolerance
  // is 1.5 pixels.
  EXPECT_NEAR(block(mixed, 1000.0f).y, font_at(FontFamily::bold, 19.0f).size, 1.5f);
  ImGui::End();
}

}  // namespace
}  // namespace veltra
