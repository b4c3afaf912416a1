// Truth tables as rows and as Karnaugh maps, and the truth-table figure of assignment lists and
// boolean formulas in text inputs.
#include <gtest/gtest.h>

#include "figure_models.h"

namespace veltra {
namespace {

using namespace figure_models;

// Marks every cell valid with its value, for tests that need no invalid cells.
std::vector<TruthCell> cells_of(std::vector<double> values) {
  std::vector<TruthCell> out;
  for (double v : values) out.push_back({true, v});
  return out;
}

// Collects the text content of every text element with the given class, in the order svg_elements
// returns them.
std::vector<std::string> texts_of(const std::string& body, std::string_view css_class) {
  std::vector<std::string> out;
  for (const SvgElement& e : svg_elements(body, "text", css_class)) out.push_back(e.text);
  return out;
}

// The header's x, y and font size depend on the number of variables and result columns. With four
// result columns the long variable name is cut to "Alpha...".
TEST(FigureTruthDrawing, RowTableSizes) {
  struct Case {
    const char* what;
    std::vector<std::string> variables;
    size_t columns;
    std::string header_x, header_y, font;
    std::vector<std::string> headers;
  };
  const Case cases[] = {
      {"one variable, one column", {"A"}, 1, "224.0", "165.3", "14", {"A", "column0"}},
      {"four variables, one column: headers of ten", {"Alpha_long", "B", "C", "D"}, 1, "116.0", "46.7", "13",
       {"Alpha_long", "B", "C", "D", "column0"}},
      {"four variables, four columns: headers of eight", {"Alpha_long", "B", "C", "D"}, 4, "67.5", "46.7", "13",
       {"Alpha...", "B", "C", "D", "column0", "column1", "column2", "column3"}},
  };
  for (const Case& c : cases) {
    std::vector<TruthColumn> columns;
    // Columns with no cells, so every result is drawn as missing.
    for (size_t k = 0; k < c.columns; ++k) columns.push_back({"column" + std::to_string(k), {}});
    const std::string body = karnaugh_rows(c.variables, columns, std::nullopt, "");
    const std::vector<SvgElement> headers = svg_elements(body, "text", "veltra-bt");
    ASSERT_FALSE(headers.empty()) << c.what;
    EXPECT_EQ(headers[0].attr("x"), c.header_x) << c.what;
    EXPECT_EQ(headers[0].attr("y"), c.header_y) << c.what;
    EXPECT_EQ(headers[0].attr("font-size"), c.font) << c.what;
    EXPECT_EQ(texts_of(body, "veltra-bt"), c.headers) << c.what;
    // Every result cell is missing: a dash each.
    EXPECT_EQ(count_of(body, ">-</text>"), (size_t{1} << c.variables.size()) * c.columns) << c.what;
    // With no ring index and an empty headline, neither a ring nor a headline text is drawn.
    EXPECT_EQ(count_of(body, "veltra-k"), 0u) << c.what;
    EXPECT_EQ(count_of(body, "veltra-mt"), 0u) << c.what;
  }
}

// One variable, with a single valid cell of -0.0 in row 0, ring index 0 and headline "H". The cell
// is written "-0" in a veltra-b4 box, and row 1 has no cell, so it shows a dash.
TEST(FigureTruthDrawing, RowTableCellsAndRing) {
  const std::string body = karnaugh_rows({"A"}, {{"y", {{true, -0.0}}}}, 0, "H");
  // Grid lines part the variables from the results and the header from the rows.
  EXPECT_TRUE(body.find(R"(<line class="veltra-g" x1="260.0" y1="148.0" x2="260.0" y2="220.0"/>)"
                        R"(<line class="veltra-g" x1="188.0" y1="172.0" x2="332.0" y2="172.0"/>)") != std::string::npos);
  EXPECT_EQ(texts_of(body, "veltra-t"), (std::vector<std::string>{"0", "1", "-"}));
  EXPECT_TRUE(body.find(R"(<rect class="veltra-b4" x="263.0" y="173.0" width="66.0" height="22.0"/>)"
                        R"(<text class="veltra-bt" x="296.0" y="189.3" text-anchor="middle" font-size="14">-0</text>)") !=
              std::string::npos);
  // The ring spans the whole row, reaching 2 px beyond the table's lines at 188 and 332.
  EXPECT_TRUE(body.find(R"(<rect class="veltra-k" x="186.0" y="172.0" width="148.0" height="24.0"/>)") !=
              std::string::npos);
  EXPECT_EQ(texts_of(body, "veltra-mt"), std::vector<std::string>{"H"});
  // Of the values 0 and 2.5, only the nonzero 2.5 gets a veltra-b box.
  const std::string accent = karnaugh_rows({"A"}, {{"y", cells_of({0, 2.5})}}, std::nullopt, "");
  EXPECT_EQ(svg_elements(accent, "rect", "veltra-b").size(), 1u);
  EXPECT_TRUE(accent.find(">2.5</text>") != std::string::npos);
}

// Five variables are split into c d e across the columns and a b down the rows. The labels run in
// Gray code, so neighbours differ in one bit. Cell 5 (00101) has a b = 00, which is row 0, and c d
// e = 101, the seventh column label (position 6). Cell 6 has 110 at position 4. Its x of 310
// against 405 gives 47.5 per column, putting column 0 at 120.
TEST(FigureTruthDrawing, KarnaughMaps) {
  std::vector<TruthCell> cells = cells_of(std::vector<double>(32, 0.0));
  cells[5] = {true, 1.0};
  cells[6] = {false, 0.0};
  std::string body = karnaugh_map({"a", "b", "c", "d", "e"}, cells, 5, "");
  EXPECT_EQ(texts_of(body, "veltra-l"), (std::vector<std::string>{"c d e", "a b"}));
  EXPECT_EQ(texts_of(body, "veltra-lt"), (std::vector<std::string>{"000", "001", "011", "010", "110", "111", "101", "100",
                                                                    "00", "01", "11", "10"}));
  // Row index 5 (00101) lies in map row 0 under the column label 101.
  const std::vector<SvgElement> ones = svg_elements(body, "rect", "veltra-b");
  ASSERT_EQ(ones.size(), 1u);
  EXPECT_EQ(ones[0].attr("x"), "405.0");
  EXPECT_EQ(ones[0].attr("y"), "74.0");
  // A box is 45.5 wide inside a 47.5 step, and the ring adds 2 on each side (403, width 49.5).
  EXPECT_EQ(ones[0].attr("width"), "45.5");
  EXPECT_TRUE(body.find(R"(<rect class="veltra-k" x="403.0" y="72.0" width="49.5" height="49.5"/>)") !=
              std::string::npos);
  EXPECT_EQ(svg_elements(body, "text", "veltra-bt")[0].attr("font-size"), "14");
  // Row index 6 (00110) is invalid: an empty box, in map row 0 under 110.
  const std::vector<SvgElement> empty = svg_elements(body, "rect", "veltra-f");
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].attr("x"), "310.0");

  // Six variables make an 8 by 8 map whose 64 boxes are narrower (28) with a smaller font (12). No
  // ring index means no ring.
  body = karnaugh_map({"a", "b", "c", "d", "e", "f"}, cells_of(std::vector<double>(64, 1.0)), std::nullopt, "");
  const std::vector<SvgElement> boxes = svg_elements(body, "rect", "veltra-b");
  ASSERT_EQ(boxes.size(), 64u);
  EXPECT_EQ(boxes[0].attr("x"), "190.0");
  EXPECT_EQ(boxes[0].attr("width"), "28.0");
  EXPECT_EQ(svg_elements(body, "text", "veltra-bt")[0].attr("font-size"), "12");
  EXPECT_EQ(count_of(body, "veltra-k"), 0u);
}

// A truth-table figure of a general capability, with the texts its evaluations were given.
struct TableRun {
  FigureRun run;
  std::optional<FigureParts> parts;
  std::vector<std::string> texts;
  TableRun(const char* key, RequestInputs entered, std::optional<uint64_t> count = std::nullopt)
      : run(general_model(), key, std::move(entered), count) {
    // text_log is cleared first, so texts holds only this figure's evaluations and none from an
    // earlier run.
    text_log.clear();
    parts = truth_table_figure(run.context, run.budget);
    texts = text_log;
  }
};

// The entered row A=1, B=0 is not given to an evaluation again. Only the three other assignments
// are computed, in row order 00, 01, 11.
TEST(FigureTruthTable, AnAssignmentListComputedRowByRow) {
  TableRun t("gen_parity", {{"S", T("A=1, B=0")}});
  ASSERT_TRUE(t.parts);
  EXPECT_EQ(t.texts, (std::vector<std::string>{"A=0, B=0", "A=0, B=1", "A=1, B=1"}));
  EXPECT_EQ(t.parts->title, "Truth table: odd for every value of A, B");
  EXPECT_EQ(t.parts->caption,
            "Odd number of true values for each of the 4 assignments of 0 and 1 to A, B, each computed with that "
            "assignment as S and your other inputs as entered; 2 of 4 give a nonzero value. Ringed row: your S (A=1, "
            "B=0) gives odd = 1.");
  // The headers are followed by the parities of rows 00, 01, 10 and 11: 0, 1, 1, 0.
  EXPECT_EQ(texts_of(t.parts->body, "veltra-bt"), (std::vector<std::string>{"A", "B", "odd", "0", "1", "1", "0"}));
  // The ring is around row 2, A = 1 and B = 0.
  const SvgElement ring = svg_elements(t.parts->body, "rect", "veltra-k").at(0);
  // Five rows of 24 (the header plus four) are centred in 300, giving (300 - 120) / 2 = 90. Adding
  // 34 and three rows (header, 00, 01) gives 90 + 34 + 72 = 196.
  EXPECT_EQ(ring.attr("y"), coord_text((300.0 - 5 * 24.0) / 2.0 + 34.0 + 3 * 24.0));
}

// Each row text keeps the entered spelling per value: True/False, T/F, TRUE/FALSE and t/f. It also
// keeps the separators and spacing, ";", ":" or spaces alone.
TEST(FigureTruthTable, RowTextsKeepTheStyleOfTheValuesWritten) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"a=True; b=F", {"a=False; b=F", "a=False; b=T", "a=True; b=T"}},
      {"X=TRUE", {"X=FALSE"}},
      {"x: t", {"x: f"}},
      {"A = 1 B = 0", {"A = 0 B = 0", "A = 0 B = 1", "A = 1 B = 1"}},
  };
  for (const auto& [text, rows] : cases) EXPECT_EQ(TableRun("gen_parity", {{"S", T(text)}}).texts, rows) << text;
}

// The limit is checked before any evaluation, so a table that would not fit computes nothing at
// all.
TEST(FigureTruthTable, BudgetMapsAndTheFormOfTheFirstList) {
  // Three evaluations are needed for two variables.
  TableRun short_of_one("gen_parity", {{"S", T("A=1, B=0")}}, 3);
  EXPECT_FALSE(short_of_one.parts);
  EXPECT_TRUE(short_of_one.texts.empty());
  // Only the row as entered answers: no table.
  EXPECT_FALSE(TableRun("gen_parity", {{"S", T("refuse=1")}}).parts);

  // Six variables give 64 assignments, of which 63 are evaluated (the entered one is not). The
  // table is drawn as a Karnaugh map with one ringed cell.
  TableRun six("gen_parity", {{"S", T("a=1, b=0, c=1, d=0, e=1, f=0")}});
  ASSERT_TRUE(six.parts);
  EXPECT_EQ(six.texts.size(), 63u);
  EXPECT_TRUE(six.parts->caption.find("to a, b, c, d, e, f (cells ordered as a Karnaugh map), each") !=
              std::string::npos);
  EXPECT_TRUE(six.parts->caption.find("Ringed cell: your S (a=1, b=0, c=1, d=0, e=1, f=0) gives odd = 1.") !=
              std::string::npos);
  EXPECT_EQ(svg_elements(six.parts->body, "rect", "veltra-k").size(), 1u);
  EXPECT_EQ(six.parts->title, "Truth table: odd for every value of a, b, c, d, e, f");

  // An assignment list beside a formula: the list decides.
  TableRun both("gen_formula", {{"F", T("A and B")}, {"G", T("A=1, B=0")}});
  ASSERT_TRUE(both.parts);
  EXPECT_EQ(both.parts->title, "Truth table: holds for every value of A, B");
  EXPECT_EQ(both.texts.front(), "A and B | A=0, B=0");
}

// The first texts are lone constants given before any formula row. The capability that reads only
// words is then also given true and false, and its rows are written in words.
TEST(FigureTruthTable, FormulasJudgedByTheCapability) {
  struct Case {
    const char* what;
    const char* key;
    RequestInputs entered;
    std::optional<uint64_t> count;
    // Only the first few are compared, as long as the run produced at least that many.
    std::vector<std::string> texts;  // what the evaluations were given, the first few
    const char* title;
    const char* caption;
  };
  // With too few evaluations, G's column is dropped while the holds column stays. A formula that
  // is not live gets no column of its own. The fourth formula, K, is left as entered, and its
  // variables D and E add no rows.
  const Case cases[] = {
      {"one live formula",
       "gen_formula",
       {{"F", T("A and B")}},
       std::nullopt,
       {"1", "0", "0 and 0", "0 and 1", "1 and 0", "1 and 1"},
       "Truth table of F over A, B",
       "Every assignment of true (1) and false (0) to A, B (4 rows), each computed with the variables of F replaced "
       "by those values. Column F: the formula's value in that row; 1 of 4 rows make it true."},
      {"a capability that reads only words",
       "gen_formula_words",
       {{"F", T("A and B")}},
       std::nullopt,
       {"1", "true", "false", "false and false", "false and true", "true and false", "true and true"},
       "Truth table of F over A, B",
       "Every assignment of true (1) and false (0) to A, B (4 rows), each computed with the variables of F replaced "
       "by those values. Column F: the formula's value in that row; 1 of 4 rows make it true."},
      {"two live formulas and the answer for both",
       "gen_formula",
       {{"F", T("A and B")}, {"G", T("B or C")}},
       std::nullopt,
       {"1 | 1", "0 | 1", "1 | 0", "0 and 0 | 1"},
       "Truth table of F and G over A, B, C",
       "Every assignment of true (1) and false (0) to A, B, C (8 rows), each computed with the variables of F and G "
       "replaced by those values. Columns F, G: each formula's value in that row; column holds (every formula "
       "holds): the answer for that row's values alone; 2 of 8 rows give true."},
      {"too few evaluations for the second formula's column",
       "gen_formula",
       {{"F", T("A and B")}, {"G", T("B or C")}},
       27,
       {"1 | 1", "0 | 1", "0 and 0 | 1"},
       "Truth table of F and G over A, B, C",
       "Every assignment of true (1) and false (0) to A, B, C (8 rows), each computed with the variables of F and G "
       "replaced by those values. Columns F: each formula's value in that row; column holds (every formula holds): "
       "the answer for that row's values alone; 2 of 8 rows give true."},
      {"a formula that is not live",
       "gen_formula_any",
       {{"F", T("A and B")}},
       std::nullopt,
       {"1", "0", "0 and 0"},
       "Truth table of F over A, B",
       "Every assignment of true (1) and false (0) to A, B (4 rows), each computed with the variables of F replaced "
       "by those values. column holds (every formula holds): the answer for that row's values alone; 4 of 4 rows "
       "give true."},
      {"a fourth formula is not looked at",
       "gen_formula",
       {{"F", T("not A")}, {"G", T("not B")}, {"H", T("C or A")}, {"K", T("D and E")}},
       std::nullopt,
       {"1 | 1 | 1 | D and E"},
       "Truth table of F and G and H over A, B, C",
       nullptr},
  };
  for (const Case& c : cases) {
    TableRun t(c.key, c.entered, c.count);
    ASSERT_TRUE(t.parts) << c.what;
    ASSERT_GE(t.texts.size(), c.texts.size()) << c.what;
    // Compares only the leading texts, as many as the case lists.
    EXPECT_EQ(std::vector<std::string>(t.texts.begin(), t.texts.begin() + static_cast<ptrdiff_t>(c.texts.size())),
              c.texts)
        << c.what;
    EXPECT_EQ(t.parts->title, c.title) << c.what;
    if (c.caption) {
      EXPECT_EQ(t.parts->caption, c.caption) << c.what;
    }
  }
  // Seven variables in all: nothing, and nothing computed.
  TableRun seven("gen_formula", {{"F", T("a and b and c and d")}, {"G", T("e or f or g")}});
  EXPECT_FALSE(seven.parts);
  EXPECT_TRUE(seven.texts.empty());
}

// The witness object names values for the table's variables: true or any nonzero number counts as
// 1, and an unnamed variable counts as 0. Naming C, which is not a table variable, giving a
// string, or giving an empty object rings nothing, and the caption ends as without a witness.
TEST(FigureTruthTable, AnAnswerNamingAnAssignmentRingsItsRow) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"A": true})", " Ringed: witness (A = 1, B = 0)."},
      {R"({"B": 2.5})", " Ringed: witness (A = 0, B = 1)."},
      {R"({"A": true, "C": false})", nullptr},
      {R"({"A": "yes"})", nullptr},
      {R"({})", nullptr},
  };
  for (const auto& [witness, ringed] : cases) {
    TableRun t("gen_formula", {{"F", T("A and B")}, {"W", T(witness)}});
    ASSERT_TRUE(t.parts) << witness;
    if (ringed) {
      EXPECT_TRUE(t.parts->caption.ends_with(ringed)) << t.parts->caption;
      EXPECT_EQ(svg_elements(t.parts->body, "rect", "veltra-k").size(), 1u) << witness;
    } else {
      EXPECT_TRUE(t.parts->caption.ends_with("rows make it true.")) << t.parts->caption;
      EXPECT_EQ(svg_elements(t.parts->body, "rect", "veltra-k").size(), 0u) << witness;
    }
  }
}

}  // namespace
}  // namespace veltra
