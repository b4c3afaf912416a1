// The general kinds on their small models: genotypes, networks, points and vectors, and text
// inputs; and the order in which the pipeline tries every kind.
#include <gtest/gtest.h>

#include "figure_models.h"

namespace veltra {
namespace {

using namespace figure_models;

// Collects the text content of every <text> element with the given class, in document order, so
// tests can compare whole label sequences at once.
std::vector<std::string> texts_of(const std::string& body, std::string_view css_class) {
  std::vector<std::string> out;
  for (const SvgElement& e : svg_elements(body, "text", css_class)) out.push_back(e.text);
  return out;
}

// Reads one attribute from each element, in order, so node coordinates can be compared as the
// exact strings written, such as "300.0".
std::vector<std::string> attr_of(const std::vector<SvgElement>& elements, std::string_view name) {
  std::vector<std::string> out;
  for (const SvgElement& e : elements) out.push_back(e.attr(name));
  return out;
}

// The category labels under a bar chart.
std::vector<std::string> categories_of(const std::string& body) {
  // Category labels are told apart from the other "veltra-t" tick texts only by a y attribute of
  // "298", so this list depends on that exact position of the bar chart's bottom labels.
  std::vector<std::string> out;
  for (const SvgElement& t : svg_elements(body, "text", "veltra-t")) {
    if (t.attr("y") == "298") out.push_back(t.text);
  }
  return out;
}

// Only rect elements are scanned, and each class beginning with "veltra-b" counts as a bar. In the
// genotype test the suffix tells an entered genotype's bar ("veltra-b") from the others
// ("veltra-b4").
std::vector<std::string> bar_classes(const std::string& body) {
  std::vector<std::string> out;
  for (const SvgElement& r : svg_elements(body, "rect")) {
    if (r.attr("class").starts_with("veltra-b")) out.push_back(r.attr("class"));
  }
  return out;
}

// ---------------------------------------------------------------------------
// Genotypes

struct CrossRun {
  // Holds the context that genotype_figure reads and the budget it spends; both are built by
  // FigureRun from the general model, the key and the entered inputs.
  FigureRun run;
  std::vector<FigureParts> parts;
  // The figure's own evaluations: the budget's count less one. A run that draws nothing still
  // reports a count of one, which is why the zero-figure cases expect 0 after the subtraction.
  uint64_t evaluations;
  // count caps the budget and includes that extra one, so BudgetAndListSeries passes 11 to leave
  // ten evaluations for the figures.
  CrossRun(const char* key, RequestInputs entered, std::optional<uint64_t> count = std::nullopt)
      : run(general_model(), key, std::move(entered), count) {
    // genotype_figure runs in the constructor, so each CrossRun is one complete attempt, and parts
    // may hold zero, one or two figures.
    parts = genotype_figure(run.context, run.budget);
    evaluations = run.budget.evaluations - 1;
  }
};

// P2 = aaBb is the last genotype input, so the bars vary each of its two genes; the grid crosses
// the first gene (A) of P1 and P2.
TEST(FigureGenotype, BarsForTheLastGenotypeAndAGridOfTheFirstTwo) {
  CrossRun cross("gen_cross", {{"P1", T("AaBb")}, {"P2", T("aaBb")}});
  ASSERT_EQ(cross.parts.size(), 2u);
  // Two genes with three genotypes each give six bars; aa and Bb are the entered ones and need no
  // evaluation, leaving four. The 3 by 3 grid has nine cells less the entered (Aa, aa) cell,
  // leaving eight: twelve in all.
  EXPECT_EQ(cross.evaluations, 12u);  // four bars and eight cells

  const FigureParts& bars = cross.parts[0];
  EXPECT_EQ(categories_of(bars.body), (std::vector<std::string>{"AA", "Aa", "aa", "BB", "Bb", "bb"}));
  // The bars of the entered genotypes, aa (third) and Bb (fifth), carry "veltra-b"; the other four
  // carry "veltra-b4".
  EXPECT_EQ(bar_classes(bars.body),
            (std::vector<std::string>{"veltra-b4", "veltra-b4", "veltra-b", "veltra-b4", "veltra-b", "veltra-b4"}));
  // The aa and Bb bars both read 12, the y given by the inputs as entered, which the caption
  // names.
  EXPECT_EQ(texts_of(bars.body, "veltra-bt"), (std::vector<std::string>{"32", "22", "12", "22", "12", "2"}));
  EXPECT_EQ(bars.title, "Dominant offspring for each genotype of each gene of P2");
  EXPECT_EQ(bars.caption,
            "Each bar: dominant offspring with one gene of P2 changed to the genotype under it, every other gene and "
            "input as you entered them. Highlighted: your P2 = aaBb, which gives y = 12.");
  EXPECT_TRUE(bars.body.find(">Genotype of one gene of P2</text>") != std::string::npos);

  const FigureParts& grid = cross.parts[1];
  EXPECT_EQ(grid.title, "Dominant offspring for every genotype of the first gene of P1 and P2");
  EXPECT_EQ(grid.caption,
            "Each cell: dominant offspring with the first gene of P1 (row) and of P2 (column) as labelled, every other "
            "gene and input as you entered them (your P1 = AaBb, P2 = aaBb; y = 12).");
  // Cells run row by row: rows are P1 AA, Aa, aa and columns are P2 AA, Aa, aa. Row two, column
  // three (P1 Aa, P2 aa) reads 12, the entered y.
  EXPECT_EQ(texts_of(grid.body, "veltra-ht"),
            (std::vector<std::string>{"33", "23", "13", "32", "22", "12", "31", "21", "11"}));
  EXPECT_EQ(texts_of(grid.body, "veltra-lt"),
            (std::vector<std::string>{"P1 AA", "P1 Aa", "P1 aa", "P2 AA", "P2 Aa", "P2 aa"}));
}

TEST(FigureGenotype, WhatCountsAsAGenotype) {
  struct Case {
    const char* what;
    RequestInputs entered;
    size_t figures;
    std::vector<std::string> bars;
  };
  // Each gene is one letter in upper and lower case, in either order, and both inputs must list
  // the genes in the same order. White space around is trimmed. Odd letters, single letters,
  // hyphens or two different letters are rejected, and so are nine genes (eighteen letters), while
  // eight genes pass in the budget test.
  const Case cases[] = {
      {"one genotype input", {{"P1", T("AaBb")}, {"P2", T("hello")}}, 0, {}},
      {"genes in another order", {{"P1", T("AaBb")}, {"P2", T("BbAa")}}, 0, {}},
      {"a heterozygote written recessive first", {{"P1", T("AA")}, {"P2", T("aA")}}, 2, {"AA", "aA", "aa"}},
      {"a homozygote's heterozygote", {{"P1", T("aA")}, {"P2", T("AA")}}, 2, {"AA", "Aa", "aa"}},
      {"white space around", {{"P1", T(" Aa ")}, {"P2", T("aa\t")}}, 2, {"AA", "Aa", "aa"}},
      {"an odd letter", {{"P1", T("Aab")}, {"P2", T("Aa")}}, 0, {}},
      {"one letter", {{"P1", T("A")}, {"P2", T("Aa")}}, 0, {}},
      {"eighteen letters", {{"P1", T("AaBbCcDdEeFfGgHhIi")}, {"P2", T("AaBbCcDdEeFfGgHhIi")}}, 0, {}},
      {"a hyphen", {{"P1", T("A-a")}, {"P2", T("Aa")}}, 0, {}},
      {"two letters", {{"P1", T("Ab")}, {"P2", T("Aa")}}, 0, {}},
      {"three genotype inputs: the bars of the third",
       {{"P1", T("Aa")}, {"P2", T("aa")}, {"P3", T("AA")}},
       2,
       {"AA", "Aa", "aa"}},
  };
  // Each case checks how many figures were drawn. When none is drawn, it also checks that no
  // evaluation was spent. Otherwise it checks the bar categories, whose heterozygote is spelled as
  // the drawn input spells it: "aA" when P2 = aA, but "Aa" when P2 = AA even though P1 is aA.
  for (const Case& c : cases) {
    CrossRun cross("gen_cross", c.entered);
    ASSERT_EQ(cross.parts.size(), c.figures) << c.what;
    if (c.figures == 0) {
      // Rejection happens before any evaluation, so the budget's count is still only the one it
      // starts with.
      EXPECT_EQ(cross.evaluations, 0u) << c.what;
      continue;
    }
    EXPECT_EQ(categories_of(cross.parts[0].body), c.bars) << c.what;
  }
  // The bars of the third input are highlighted at AA.
  CrossRun three("gen_cross", {{"P1", T("Aa")}, {"P2", T("aa")}, {"P3", T("AA")}});
  // With three genotype inputs the bars belong to the last one, P3, while the grid still pairs the
  // first two inputs.
  EXPECT_TRUE(three.parts[0].title.ends_with(" of P3"));
  EXPECT_TRUE(three.parts[1].title.ends_with(" of P1 and P2"));
}

TEST(FigureGenotype, BudgetAndListSeries) {
  // Eight genes need sixteen evaluations for the bars; with ten left only the grid is drawn.
  CrossRun long_genes("gen_cross", {{"P1", T("AaBbCcDdEeFfGgHh")}, {"P2", T("aabbccddeeffgghh")}}, 11);
  ASSERT_EQ(long_genes.parts.size(), 1u);
  EXPECT_TRUE(long_genes.parts[0].title.find("for every genotype of the first gene") != std::string::npos);
  // With seven left, one gene's bars take two and leave too few for the grid; four genes' bars
  // would take eight, so nothing at all.
  EXPECT_TRUE(CrossRun("gen_cross", {{"P1", T("Aa")}, {"P2", T("aa")}}, 8).parts.size() == 1u);
  EXPECT_TRUE(CrossRun("gen_cross", {{"P1", T("AaBbCcDd")}, {"P2", T("aabbccdd")}}, 8).parts.empty());

  // An entry of a list answer is named with its 1-based number.
  CrossRun list("gen_cross_list", {{"P1", T("Aa")}, {"P2", T("aa")}});
  ASSERT_EQ(list.parts.size(), 2u);
  // The list answer p is shown through its first entry, written p[1], in the bar caption and the
  // grid caption alike.
  EXPECT_TRUE(list.parts[0].caption.ends_with("which gives p[1] = 1.")) << list.parts[0].caption;
  EXPECT_TRUE(list.parts[1].caption.ends_with("; p[1] = 1).")) << list.parts[1].caption;
}

// ---------------------------------------------------------------------------
// Networks

std::string chain(size_t edges, const char* weight = "") {
  // Repeats the same "A-B" edge, optionally with a weight after it, so the edge count grows while
  // the network keeps two nodes: chain(3) is "A-B; A-B; A-B".
  std::string out;
  for (size_t i = 0; i < edges; ++i) out += (i ? "; " : "") + std::string("A-B") + weight;
  return out;
}

std::string star(size_t leaves) {
  // Joins "hub" to n1 through nleaves, giving leaves + 1 nodes and leaves edges: star(2) is
  // "hub-n1; hub-n2".
  std::string out;
  for (size_t i = 1; i <= leaves; ++i) out += (i > 1 ? "; " : "") + ("hub-n" + std::to_string(i));
  return out;
}

TEST(FigureNetwork, EdgesNodesAndLimits) {
  struct Case {
    const char* what;
    std::string edges;
    std::vector<std::pair<const char*, const char*>> values;
    std::string title;  // empty: no figure
    size_t lines;
    std::string radius;
  };
  // A JSON list of seventy ["a", 3] pairs, given as the answer named "edges"; only its first sixty
  // are drawn.
  std::string seventy = "[";
  for (int i = 0; i < 70; ++i) seventy += (i ? ", " : "") + std::string(R"(["a", 3])");
  seventy += "]";
  // Sixty edges and thirty-two nodes are the largest that still draw. The node radius is 13 up to
  // sixteen nodes and 9 from seventeen. An empty title marks a case that must draw nothing.
  const Case cases[] = {
      {"sixty edges", chain(60), {}, "The network of E (2 nodes, 60 edges)", 60, "13"},
      {"sixty-one edges", chain(61), {}, "", 0, ""},
      {"sixteen nodes", star(15), {}, "The network of E (16 nodes, 15 edges)", 15, "13"},
      {"seventeen nodes", star(16), {}, "The network of E (17 nodes, 16 edges)", 16, "9"},
      {"thirty-two nodes", star(31), {}, "The network of E (32 nodes, 31 edges)", 31, "9"},
      {"thirty-three nodes", star(32), {}, "", 0, ""},
      {"an answer's first sixty edges", "[]", {{"edges", seventy.c_str()}}, "The computed edges as a graph", 60, "13"},
      {"an answer entry that is no pair", "[]", {{"edge_list", R"([["a", "b"], 5])"}}, "", 0, ""},
  };
  for (const Case& c : cases) {
    // shaped_context takes the model key, the entered inputs, and the answer values as pairs of a
    // name and JSON text.
    const FigureContext ctx = shaped_context("gen_network", {{"E", T(c.edges.c_str())}}, c.values);
    const std::optional<FigureParts> parts = graph_figure(ctx);
    if (c.title.empty()) {
      EXPECT_FALSE(parts) << c.what;
      continue;
    }
    ASSERT_TRUE(parts) << c.what;
    EXPECT_EQ(parts->title, c.title) << c.what;
    EXPECT_EQ(svg_elements(parts->body, "line", "veltra-k").size(), c.lines) << c.what;
    // The "veltra-s4" circles are the node discs; the first one's radius shows the size chosen for
    // the node count.
    EXPECT_EQ(svg_elements(parts->body, "circle", "veltra-s4").at(0).attr("r"), c.radius) << c.what;
  }
}

TEST(FigureNetwork, LayoutWeightsAndLabels) {
  // One edge from A to itself: one node at the top of the ellipse.
  FigureParts parts = *graph_figure(shaped_context("gen_network", {{"E", T("A-A")}}, {}));
  EXPECT_EQ(parts.caption, "The 1 edges as given, drawn with the nodes on a circle.");
  // The self-loop is drawn as a line of zero length at the node's centre, (300, 56).
  EXPECT_TRUE(parts.body.find(R"(<line class="veltra-k" x1="300.0" y1="56.0" x2="300.0" y2="56.0"/>)") !=
              std::string::npos);
  // Each node is drawn as a "veltra-s4" disc, then a "veltra-f" disc of the same centre and
  // radius, then its name, 4.5 below the centre and centred across.
  EXPECT_TRUE(parts.body.find(R"(<circle class="veltra-s4" cx="300.0" cy="56.0" r="13"/>)"
                              R"(<circle class="veltra-f" cx="300.0" cy="56.0" r="13"/>)"
                              R"(<text class="veltra-bt" x="300.0" y="60.5" text-anchor="middle">A</text>)") !=
              std::string::npos);

  // Three nodes clockwise from the top; a long name shows its first letter.
  parts = *graph_figure(shaped_context("gen_network", {{"E", T("Alpha-Abc; Abc-C")}}, {}));
  const std::vector<SvgElement> nodes = svg_elements(parts.body, "circle", "veltra-s4");
  // Nodes are placed in first-seen order (Alpha, Abc, C): the first at the top, the next two at
  // equal height, mirrored about x = 300.
  EXPECT_EQ(attr_of(nodes, "cx"), (std::vector<std::string>{"300.0", "418.0", "182.0"}));
  EXPECT_EQ(attr_of(nodes, "cy"), (std::vector<std::string>{"56.0", "219.5", "219.5"}));
  // "Alpha" is cut to its first letter followed by "...", while the three-letter "Abc" stays
  // whole.
  EXPECT_EQ(texts_of(parts.body, "veltra-bt"), (std::vector<std::string>{"A...", "Abc", "C"}));

  // Names stand on light discs with a rim (a grey name on a grey disc would not read), and edges
  // end at the rims, so that none runs under a name.
  for (const SvgElement& line : svg_elements(parts.body, "line", "veltra-k")) {
    for (const char* end : {"1", "2"}) {
      // For both ends of every edge, the distance to the nearest node centre must equal the radius
      // of 13 to within 0.1.
      const double x = std::stod(line.attr(std::string("x") + end)), y = std::stod(line.attr(std::string("y") + end));
      double nearest = INFINITY;
      for (const SvgElement& node : nodes) {
        nearest = std::min(nearest, std::hypot(x - std::stod(node.attr("cx")), y - std::stod(node.attr("cy"))));
      }
      EXPECT_NEAR(nearest, 13.0, 0.1);
    }
  }
  // One "veltra-f" disc per node; no "veltra-d4" circle appears in a plain network.
  EXPECT_EQ(svg_elements(parts.body, "circle", "veltra-f").size(), 3u);
  EXPECT_TRUE(svg_elements(parts.body, "circle", "veltra-d4").empty());

  // Weights are written on up to thirty edges.
  parts = *graph_figure(shaped_context("gen_network", {{"E", T(chain(30, " 2.5").c_str())}}, {}));
  // Each of thirty weighted edges carries its weight "2.5" and the caption mentions the weights.
  // With one edge more, neither is written.
  EXPECT_EQ(texts_of(parts.body, "veltra-vt"), std::vector<std::string>(30, "2.5"));
  EXPECT_EQ(parts.caption, "The 30 edges as given (weights written on them), drawn with the nodes on a circle.");
  parts = *graph_figure(shaped_context("gen_network", {{"E", T(chain(31, " 2.5").c_str())}}, {}));
  EXPECT_TRUE(texts_of(parts.body, "veltra-vt").empty());
  EXPECT_EQ(parts.caption, "The 31 edges as given, drawn with the nodes on a circle.");
}

TEST(FigureNetwork, CoordinatesFromAMatrixInput) {
  struct Case {
    const char* what;
    RequestInputs entered;
    std::vector<std::string> cx, cy;
  };
  // The default placement of three nodes; it is expected whenever the given coordinates are not
  // used, and the caption check below keys on it.
  const std::vector<std::string> ellipse_x = {"300.0", "418.0", "182.0"}, ellipse_y = {"56.0", "219.5", "219.5"};
  // Node names are read as 0-based row numbers of a two-column matrix input. A name that is not a
  // row number, a negative name, a row past the last, or a matrix of three columns sends every
  // node back to the ellipse. With two matrices the later one is used, and when all rows coincide
  // every node goes to (300, 161).
  const Case cases[] = {
      {"rows numbered by the node names",
       {{"E", T("0-1; 1-2")}, {"XY", T("0 0; 1 0; 0 1")}},
       {"199.1", "400.9", "199.1"},
       {"261.9", "261.9", "60.1"}},
      {"a name that is no row number", {{"E", T("0-1; 1-x")}, {"XY", T("0 0; 1 0; 0 1")}}, ellipse_x, ellipse_y},
      {"a negative name", {{"E", J(R"([["0", "1"], ["1", "-1"]])")}, {"XY", T("0 0; 1 0; 0 1")}}, ellipse_x,
       ellipse_y},
      {"a row beyond the matrix", {{"E", T("0-1; 1-3")}, {"XY", T("0 0; 1 0; 0 1")}}, ellipse_x, ellipse_y},
      {"three columns", {{"E", T("0-1; 1-2")}, {"XY", T("0 0 0; 1 0 0; 0 1 0")}}, ellipse_x, ellipse_y},
      {"the later matrix wins",
       {{"E", T("0-1; 1-2")}, {"XY", T("5 5; 6 6; 7 7")}, {"UV", T("0 0; 1 0; 0 1")}},
       {"199.1", "400.9", "199.1"},
       {"261.9", "261.9", "60.1"}},
      {"all at one point", {{"E", T("0-1; 1-2")}, {"XY", T("5 5; 5 5; 5 5")}}, {"300.0", "300.0", "300.0"},
       {"161.0", "161.0", "161.0"}},
  };
  for (const Case& c : cases) {
    const FigureParts parts = *graph_figure(shaped_context("gen_network", c.entered, {}));
    const std::vector<SvgElement> nodes = svg_elements(parts.body, "circle", "veltra-s4");
    EXPECT_EQ(attr_of(nodes, "cx"), c.cx) << c.what;
    EXPECT_EQ(attr_of(nodes, "cy"), c.cy) << c.what;
    // The caption ends with "at the given coordinates." exactly when the nodes left the default
    // ellipse.
    EXPECT_EQ(parts.caption.ends_with("at the given coordinates."), c.cx != ellipse_x) << c.what;
  }
}

TEST(FigureNetwork, NodesNamedByTheAnswerAndTheInputs) {
  struct Case {
    const char* what;
    RequestInputs entered;
    std::vector<std::pair<const char*, const char*>> values;
    const char* caption_end;
  };
  const RequestInputs abc = {{"E", T("A-B; B-C")}};
  // A value named "nearest", "node_most" or "path" fills the nodes it names, listing each naming
  // even when repeated; "result" marks nothing. Marking every node marks none. A number list with
  // one entry per node is written under the nodes unless its numbers are the node names. Texts and
  // integers among the inputs ring the nodes they name, and a number in text is trimmed first.
  const Case cases[] = {
      {"a nearest node", abc, {{"nearest", R"("B")"}}, " Filled: nodes named by the answer (B)."},
      {"a value whose name says nothing", abc, {{"result", R"("B")"}}, "on a circle."},
      {"named twice", abc, {{"nearest", R"("B")"}, {"node_most", R"("B")"}}, " Filled: nodes named by the answer (B, B)."},
      {"a list of some nodes", abc, {{"path", R"(["A", "C"])"}}, " Filled: nodes named by the answer (A, C)."},
      {"a list of every node", abc, {{"path", R"(["A", "B", "C"])"}}, "on a circle."},
      {"one number per node", abc, {{"degree", "[1.5, 2, 7]"}}, " Under each node: its degree."},
      {"numbers that name the nodes", {{"E", T("0-1; 1-2")}}, {{"degree", "[0, 1, 2]"}}, "on a circle."},
      {"a text naming two nodes", {{"E", T("A-B; B-C")}, {"s", T("A; B")}}, {}, " Ringed: nodes named in the inputs (A, B)."},
      {"a text naming every node", {{"E", T("A-B; B-C")}, {"s", T("A, B, C")}}, {}, "on a circle."},
      {"an integer naming a node", {{"E", T("0-1; 1-2; 2-3; 3-4; 4-5")}, {"k", I(2)}}, {},
       " Ringed: nodes named in the inputs (2)."},
      {"a number written as text", {{"E", T("0-1; 1-2; 2-3; 3-4; 4-5")}, {"d", T(" 3 ")}}, {},
       " Ringed: nodes named in the inputs (3)."},
  };
  for (const Case& c : cases) {
    const FigureParts parts = *graph_figure(shaped_context("gen_network", c.entered, c.values));
    // Only the caption's ending is compared, since each mark adds one sentence to the common
    // caption.
    EXPECT_TRUE(parts.caption.ends_with(c.caption_end)) << c.what << ": " << parts.caption;
  }
  const FigureParts parts = *graph_figure(
      shaped_context("gen_network", {{"E", T("A-B; B-C")}, {"s", T("A")}}, {{"nearest", R"("B")"}, {"degree", "[1.5, 2, 7]"}}));
  // A is ringed by input s, so a "veltra-k" ring comes before its "veltra-s4" and "veltra-f"
  // discs. B, named by nearest, is drawn as "veltra-s" and "veltra-c". C keeps the plain pair.
  EXPECT_EQ(attr_of(svg_elements(parts.body, "circle"), "class"),
            (std::vector<std::string>{"veltra-k", "veltra-s4", "veltra-f", "veltra-s", "veltra-c", "veltra-s4",
                                      "veltra-f"}));
  // The ring's radius of 18.0 is five beyond the node radius of 13.
  EXPECT_EQ(svg_elements(parts.body, "circle", "veltra-k")[0].attr("r"), "18.0");
  EXPECT_EQ(texts_of(parts.body, "veltra-vt"), (std::vector<std::string>{"1.5", "2", "7"}));
  // The first degree label sits at y 84, 28 below node A's centre at 56.
  EXPECT_EQ(svg_elements(parts.body, "text", "veltra-vt")[0].attr("y"), "84.0");
}

// ---------------------------------------------------------------------------
// Points and vectors

std::string rows(size_t n, size_t columns = 2) {
  // Builds n rows of integers from 0 to 10, made by (i * 7 + k * 3) % 11, with rows separated by
  // "; ": rows(2) is "0 3; 7 10".
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    out += i ? "; " : "";
    for (size_t k = 0; k < columns; ++k) out += (k ? " " : "") + std::to_string((i * 7 + k * 3) % 11);
  }
  return out;
}

TEST(FigurePoints, PointSetsAndSquares) {
  struct Case {
    const char* what;
    RequestInputs entered;
    size_t dots;  // 0: no figure
    size_t squares;
  };
  const std::string r2 = rows(2), r3 = rows(3), r401 = rows(401), r50 = rows(50), r20 = rows(20), r21 = rows(21),
                    c3 = rows(5, 3);
  // A point set needs two columns and from three to four hundred rows. A second two-column input
  // of up to twenty rows adds squares; at twenty-one rows the squares are dropped but the points
  // stay.
  const Case cases[] = {
      {"two rows are no point set", {{"X", T(r2.c_str())}, {"w", T("1, 1")}, {"b", T("0")}}, 0, 0},
      {"three rows are", {{"X", T(r3.c_str())}, {"w", T("1, 1")}, {"b", T("0")}}, 3, 0},
      {"four hundred and one are not", {{"X", T(r401.c_str())}, {"w", T("1, 1")}, {"b", T("0")}}, 0, 0},
      {"three columns are passed over", {{"X", T(c3.c_str())}, {"w", T("1, 1")}, {"b", T("0")}}, 0, 0},
      {"a second set of twenty rows as squares",
       {{"X", T(r50.c_str())}, {"w", T("1, 1")}, {"b", T("0")}, {"Y", T(r20.c_str())}},
       50,
       20},
      {"of twenty-one rows not drawn", {{"X", T(r50.c_str())}, {"w", T("1, 1")}, {"b", T("0")}, {"Y", T(r21.c_str())}},
       50, 0},
  };
  for (const Case& c : cases) {
    const std::optional<FigureParts> parts = points_figure(shaped_context("gen_points", c.entered, {}));
    if (c.dots == 0) {
      EXPECT_FALSE(parts) << c.what;
      continue;
    }
    ASSERT_TRUE(parts) << c.what;
    EXPECT_EQ(svg_elements(parts->body, "circle", "veltra-d").size(), c.dots) << c.what;
    EXPECT_EQ(svg_elements(parts->body, "rect", "veltra-k").size(), c.squares) << c.what;
    EXPECT_EQ(parts->title, "The points of X in the plane") << c.what;
  }
  const FigureParts parts = *points_figure(shaped_context(
      "gen_points", {{"X", T(r50.c_str())}, {"w", T("1, 1")}, {"b", T("0")}, {"Y", T(r20.c_str())}, {"u", T("2, 3")}},
      {}));
  // The extra input u = 2, 3 adds nothing to the caption, which names X, the squares of Y and the
  // line from w and b.
  EXPECT_EQ(parts.caption,
            "The 50 rows of X as points (first column across, second up). Squares: Y (20 points). Line: where w.x + b "
            "= 0.");
  // A matrix beside an edges input: no figure at all.
  EXPECT_FALSE(points_figure(shaped_context("gen_network", {{"E", T("0-1")}, {"XY", T(r3.c_str())}}, {})));
}

TEST(FigurePoints, GroupsByLabel) {
  // Labels come from the answer "side", one per row. The first distinct label gets class
  // "veltra-d" and the second "veltra-d2", and the legend lists them in reverse order.
  FigureParts parts = *points_figure(
      shaped_context("gen_points", {{"X", T("0 0; 1 1; 2 0")}, {"w", T("1, 1")}, {"b", T("0")}}, {{"side", "[1, 1, 2]"}}));
  EXPECT_EQ(attr_of(svg_elements(parts.body, "circle"), "class"),
            (std::vector<std::string>{"veltra-d", "veltra-d", "veltra-d2"}));
  EXPECT_EQ(texts_of(parts.body, "veltra-lt"), (std::vector<std::string>{"side 2", "side 1"}));
  EXPECT_TRUE(parts.caption.starts_with("The 3 rows of X as points (first column across, second up), coloured by side."));

  // With five distinct labels the classes run d, d2, d3, d4, then the fifth repeats "veltra-d",
  // and no legend is written.
  parts = *points_figure(shaped_context("gen_points", {{"X", T("0 0; 1 1; 2 0; 3 3; 4 0")}, {"w", T("1, 1")}, {"b", T("0")}},
                                        {{"side", R"(["a", "b", "c", "d", "e"])"}}));
  EXPECT_EQ(attr_of(svg_elements(parts.body, "circle"), "class"),
            (std::vector<std::string>{"veltra-d", "veltra-d2", "veltra-d3", "veltra-d4", "veltra-d"}));
  EXPECT_TRUE(texts_of(parts.body, "veltra-lt").empty());
}

TEST(FigurePoints, TheSeparatingLine) {
  struct Case {
    const char* what;
    const char* w;
    const char* b;
    const char* x1;
    const char* x2;
    const char* y1;
    const char* y2;
    bool sentence;
  };
  // The points span 0 to 2 across and 0 to 1 up: the view runs from 1 - 2.023 to 1 + 2.023
  // across and from 0.5 - 1.16 to 0.5 + 1.16 up. The line is written as far as it runs within 8
  // units of the plot area; one that misses the plot is not written at all.
  const Case cases[] = {
      {"horizontal at y = 1", "0, 2", "-2", "96.0", "504.0", "110.6", "110.6", true},
      {"vertical at x = 2", "3, 0", "-6", "400.9", "400.9", "278.0", "44.0", true},
      // Its ends across the view lie some 1e200 above and below: the line is cut at the band.
      {"nearly vertical at x = 0", "1, 1e-200", "0", "199.1", "199.1", "36.0", "286.0", true},
      {"horizontal at y = -2, below the plot", "0, 2", "4", nullptr, nullptr, nullptr, nullptr, true},
      {"vertical at x = -2, left of it", "3, 0", "6", nullptr, nullptr, nullptr, nullptr, true},
      {"no direction", "0, 0", "4", nullptr, nullptr, nullptr, nullptr, true},
      {"b with a unit", "0, 2", "-2 m", "96.0", "504.0", "110.6", "110.6", true},
      {"b that is no number", "0, 2", "x", nullptr, nullptr, nullptr, nullptr, false},
      {"w of three entries", "0, 2, 1", "4", nullptr, nullptr, nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    const FigureParts parts = *points_figure(
        shaped_context("gen_points", {{"X", T("0 0; 1 1; 2 0")}, {"w", T(c.w)}, {"b", T(c.b)}}, {}));
    const std::vector<SvgElement> lines = svg_elements(parts.body, "line", "veltra-c4");
    if (!c.x1) {
      EXPECT_TRUE(lines.empty()) << c.what;
    } else {
      ASSERT_EQ(lines.size(), 1u) << c.what;
      // The separating line is the only "veltra-c4" line, dashed "6 4".
      EXPECT_EQ(lines[0].attr("stroke-dasharray"), "6 4");
      EXPECT_EQ(lines[0].attr("x1"), c.x1) << c.what;
      EXPECT_EQ(lines[0].attr("x2"), c.x2) << c.what;
      EXPECT_EQ(lines[0].attr("y1"), c.y1) << c.what;
      EXPECT_EQ(lines[0].attr("y2"), c.y2) << c.what;
    }
    EXPECT_EQ(parts.caption.ends_with(" Line: where w.x + b = 0."), c.sentence) << c.what;
  }
}

TEST(FigurePoints, VectorsFromTheOrigin) {
  struct Case {
    const char* what;
    const char* key;
    RequestInputs entered;
    std::vector<std::pair<const char*, const char*>> values;
    const char* caption;  // nullptr: no figure
    std::vector<std::string> line_classes;
  };
  // Input vectors are drawn "veltra-c4". Answers get "veltra-c", "veltra-c2" or "veltra-c3" by
  // their place among the drawn vectors: s is third when u and v are drawn, second when u is zero.
  // With no vector among the answers nothing is drawn. With seven inputs only the first five are
  // drawn, and the answer s appears in neither the lines nor the caption.
  const Case cases[] = {
      {"inputs and an answer of one unit",
       "gen_vectors",
       {{"u", T("1, 0")}, {"v", T("0, 1")}},
       {{"s", "[1, 1]"}},
       "Each vector drawn from the origin: u = (1, 0), v = (0, 1), s = (1, 1) (answers drawn bold).",
       {"veltra-c4", "veltra-c4", "veltra-c3"}},
      {"only inputs", "gen_vectors", {{"u", T("1, 0")}, {"v", T("0, 1")}}, {{"k", "2"}}, nullptr, {}},
      {"inputs of another unit are left out",
       "gen_vectors",
       {{"u", T("1, 0")}, {"v", T("0, 1")}},
       {{"dt", "[1, 2]"}, {"dt2", "[2, 1]"}},
       "Each vector drawn from the origin: dt = (1, 2), dt2 = (2, 1) (answers drawn bold).",
       {"veltra-c", "veltra-c2"}},
      {"a zero vector is named, not drawn",
       "gen_vectors",
       {{"u", T("0, 0")}, {"v", T("0, 1")}},
       {{"s", "[1, 1]"}},
       "Each vector drawn from the origin: v = (0, 1), s = (1, 1) (answers drawn bold). Zero (not drawn): u.",
       {"veltra-c4", "veltra-c2"}},
      {"seven vectors: the first five",
       "gen_many_vectors",
       {{"v1", T("1, 0")}, {"v2", T("2, 0")}, {"v3", T("3, 0")}, {"v4", T("4, 0")}, {"v5", T("5, 0")}, {"v6", T("6, 0")},
        {"v7", T("7, 0")}},
       {{"s", "[28, 0]"}},
       "Each vector drawn from the origin: v1 = (1, 0), v2 = (2, 0), v3 = (3, 0), v4 = (4, 0), v5 = (5, 0) (answers "
       "drawn bold).",
       {"veltra-c4", "veltra-c4", "veltra-c4", "veltra-c4", "veltra-c4"}},
  };
  for (const Case& c : cases) {
    const std::optional<FigureParts> parts = points_figure(shaped_context(c.key, c.entered, c.values));
    if (!c.caption) {
      EXPECT_FALSE(parts) << c.what;
      continue;
    }
    ASSERT_TRUE(parts) << c.what;
    EXPECT_EQ(parts->title, "The vectors in the plane");
    EXPECT_EQ(parts->caption, c.caption) << c.what;
    std::vector<std::string> classes;
    // Grid lines ("veltra-g") are passed over, so only the vector lines are compared, in drawing
    // order.
    for (const SvgElement& line : svg_elements(parts->body, "line")) {
      if (line.attr("class") != "veltra-g") classes.push_back(line.attr("class"));
    }
    EXPECT_EQ(classes, c.line_classes) << c.what;
  }
  const FigureParts parts =
      *points_figure(shaped_context("gen_vectors", {{"u", T("1, 0")}, {"v", T("0, 1")}}, {{"s", "[1, 1]"}}));
  // Each end label joins the vector's name and its value in parentheses.
  EXPECT_EQ(texts_of(parts.body, "veltra-bt"), (std::vector<std::string>{"u (1, 0)", "v (0, 1)", "s (1, 1)"}));
  EXPECT_EQ(svg_elements(parts.body, "circle")[2].attr("class"), "veltra-d3");
}

// Each vector's name and value stand by its end clear of every other text and inside the view;
// where no spot beside the end is free, the label is left out (the caption names every vector).
TEST(FigurePoints, VectorLabelsStandClearOfEachOther) {
  struct Case {
    const char* what;
    const char* key;
    RequestInputs entered;
    std::vector<std::pair<const char*, const char*>> values;
    std::vector<std::string> labels;
  };
  // The first case puts the ends of u and v at nearly the same height (1.6 and 1.601), so their
  // labels collide unless moved; the second puts five ends on one horizontal line.
  const Case cases[] = {
      {"ends at nearly one height", "gen_vectors", {{"u", T("0.5639, 1.6")}, {"v", T("1.362, 1.601")}},
       {{"s", "[1.926, 3.201]"}}, {"u (0.5639, 1.6)", "v (1.362, 1.601)", "s (1.926, 3.201)"}},
      {"five ends along one line", "gen_many_vectors",
       {{"v1", T("1, 0")}, {"v2", T("2, 0")}, {"v3", T("3, 0")}, {"v4", T("4, 0")}, {"v5", T("5, 0")}},
       {{"s", "[15, 0]"}}, {"v1 (1, 0)", "v2 (2, 0)", "v3 (3, 0)", "v4 (4, 0)", "v5 (5, 0)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::optional<FigureParts> parts = points_figure(shaped_context(c.key, c.entered, c.values));
    ASSERT_TRUE(parts);
    const std::vector<SvgElement> labels = svg_elements(parts->body, "text", "veltra-bt");
    std::vector<TextBox> boxes;
    for (const SvgElement& t : svg_elements(parts->body, "text", "veltra-t")) {
      // Tick texts at x "90" are the ticks of the up axis and are anchored at their end; every
      // other tick is taken as centred.
      const bool y_tick = t.attr("x") == "90";
      boxes.push_back(text_box(TextStyle::Tick, t.text, std::stod(t.attr("x")), std::stod(t.attr("y")),
                               y_tick ? TextAnchor::End : TextAnchor::Middle));
    }
    std::vector<std::string> texts;
    for (const SvgElement& label : labels) {
      texts.push_back(label.text);
      const std::string anchor = label.attr("text-anchor");
      // Each label's box is built from its own anchor. It must lie inside the view and touch no
      // tick and no label placed before it, and it then joins the boxes that later labels are
      // checked against.
      const TextBox box = text_box(TextStyle::ValueLabel, label.text, std::stod(label.attr("x")),
                                   std::stod(label.attr("y")),
                                   anchor == "end" ? TextAnchor::End : anchor == "middle" ? TextAnchor::Middle : TextAnchor::Start);
      EXPECT_TRUE(inside_view(box)) << label.text;
      for (const TextBox& other : boxes) EXPECT_FALSE(boxes_touch(box, other)) << label.text;
      boxes.push_back(box);
    }
    // All labels are expected here, so none may be left out in these two cases.
    EXPECT_EQ(texts, c.labels);
  }
}

// ---------------------------------------------------------------------------
// Text inputs

TEST(FigureTextInputs, LettersShiftedAlongTheAlphabet) {
  struct Case {
    const char* what;
    const char* input;
    const char* answer;
    std::vector<std::string> shifts;  // empty: no figure
  };
  // Shifts are counted along the alphabet whatever the case, and x to a wraps round as 3.
  // Non-letters are skipped on both sides, so "h e-l" gives h, e, l against i, f, m. A different
  // letter count or a single letter draws nothing.
  const Case cases[] = {
      {"five letters shifted by five", "hello", R"("mjqqt")", std::vector<std::string>(5, "5")},
      {"capitals are the same letters", "hello", R"("HELLO")", std::vector<std::string>(5, "0")},
      {"wrapping round", "xyz", R"("abc")", std::vector<std::string>(3, "3")},
      {"other characters are not letters", "h e-l", R"("i f m")", std::vector<std::string>(3, "1")},
      {"a different count of letters", "hello", R"("mjqq")", {}},
      {"one letter", "h", R"("m")", {}},
  };
  for (const Case& c : cases) {
    const std::optional<FigureParts> parts =
        alphabet_shift_figure(shaped_context("gen_word", {{"t", T(c.input)}}, {{"score", "1"}, {"shifted", c.answer}}));
    if (c.shifts.empty()) {
      EXPECT_FALSE(parts) << c.what;
      continue;
    }
    ASSERT_TRUE(parts) << c.what;
    EXPECT_EQ(texts_of(parts->body, "veltra-bt"), c.shifts) << c.what;
  }
  const FigureParts parts =
      *alphabet_shift_figure(shaped_context("gen_word", {{"t", T("hello")}}, {{"shifted", R"("mjqqt")"}}));
  // Each category pairs a letter of t with the answer's letter at the same place, such as "hm".
  EXPECT_EQ(categories_of(parts.body), (std::vector<std::string>{"hm", "ej", "lq", "lq", "ot"}));
  EXPECT_EQ(parts.title, "How far each letter of t moves");
  EXPECT_EQ(parts.caption,
            "For each letter of t and the same position of shifted: how many places along the alphabet (A to Z, "
            "wrapping round) it moved.");

  const std::string fifty(50, 'a'), shifted(50, 'b');
  const FigureParts long_text = *alphabet_shift_figure(
      shaped_context("gen_word", {{"t", T(fifty.c_str())}}, {{"shifted", ("\"" + shifted + "\"").c_str()}}));
  // Fifty letters are cut to the first 40 bars, and at that count no value labels are written.
  EXPECT_EQ(texts_of(long_text.body, "veltra-bt").size(), 0u);  // forty bars have no value labels
  EXPECT_EQ(bar_classes(long_text.body).size(), 40u);
  EXPECT_TRUE(long_text.caption.ends_with(" it moved (first 40 letters)."));
}

TEST(FigureTextInputs, PrefixPlotOfOneWord) {
  struct Case {
    const char* what;
    const char* word;
    uint64_t left;
    uint64_t evaluations;
    bool drawn;
  };
  // For "abc", the prefixes a and ab are evaluated, since the whole word is the entered input.
  // With two left, only the first and the whole are taken: one evaluation, and the plot is not
  // drawn. A digit or hyphen makes the text no word and spends nothing. Spaces and é are accepted,
  // é counting as one letter, so five letters give four evaluations.
  const Case cases[] = {
      {"three letters, every prefix", "abc", 40, 2, true},
      {"two evaluations left: the first and the whole", "abc", 2, 1, false},
      {"a digit is no word", "ab1", 40, 0, false},
      {"a hyphen is no word", "a-bc", 40, 0, false},
      {"spaces and any script", "ab cé", 40, 4, true},
  };
  for (const Case& c : cases) {
    // left + 1 is passed because the budget's count includes the one it reports before any figure
    // evaluation.
    FigureRun run(general_model(), "gen_word", {{"t", T(c.word)}}, c.left + 1);
    const std::optional<FigureParts> parts = prefix_figure(run.budget, run.context);
    EXPECT_EQ(parts.has_value(), c.drawn) << c.what;
    EXPECT_EQ(run.budget.evaluations - 1, c.evaluations) << c.what;
  }
  FigureRun run(general_model(), "gen_word", {{"t", T("abc")}});
  const FigureParts parts = *prefix_figure(run.budget, run.context);
  EXPECT_EQ(parts.title, "Letter score for growing prefixes of t");
  EXPECT_EQ(parts.caption, "Letter score for the first 1, 2, ... letters of t; the last point is your full input (score = 6).");
  EXPECT_EQ(texts_of(parts.body, "veltra-mt").back(), "your full input");
  EXPECT_EQ(svg_elements(parts.body, "circle", "veltra-d").size(), 3u);
  // pick_indices(n, k) picks k 1-based prefix lengths spread from 1 to n, always ending at n. For
  // 10 and 4 the step is 3, giving 1, 4, 7, 10. A k of n or more gives every length, and a k of 1
  // or 0 gives only n.
  EXPECT_EQ(pick_indices(10, 4), (std::vector<size_t>{1, 4, 7, 10}));
  EXPECT_EQ(pick_indices(3, 2), (std::vector<size_t>{1, 3}));
  EXPECT_EQ(pick_indices(5, 9), (std::vector<size_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(pick_indices(5, 1), std::vector<size_t>{5});
  EXPECT_EQ(pick_indices(5, 0), std::vector<size_t>{5});
}

TEST(FigureTextInputs, PrefixGridOfTwoWords) {
  // A count of 10 leaves nine. The grid takes three prefixes of t1 (a, ab, abcd) and three of t2
  // (d, de, def): nine cells less the full-input cell, so eight evaluations.
  FigureRun run(general_model(), "gen_two_words", {{"t1", T("abcd")}, {"t2", T("def")}}, 10);
  const FigureParts parts = *prefix_figure(run.budget, run.context);
  EXPECT_EQ(run.budget.evaluations - 1, 8u);
  EXPECT_EQ(texts_of(parts.body, "veltra-lt"), (std::vector<std::string>{"a", "ab", "abcd", "d", "de", "def"}));
  // The last cell written is the bottom-right one, the full input, whose score difference is -5.
  EXPECT_EQ(texts_of(parts.body, "veltra-ht").back(), "-5");
  EXPECT_EQ(parts.title, "Score difference for the prefixes of t1 and t2");
  EXPECT_EQ(parts.caption,
            "Each cell: score difference for the first letters of t1 (row, its last letters shown) and of t2 (column); "
            "the bottom-right cell is your full input.");

  // With one evaluation fewer the grid is not drawn, and the budget still reads one, so nothing
  // was spent on a partial grid.
  FigureRun eight(general_model(), "gen_two_words", {{"t1", T("abcd")}, {"t2", T("def")}}, 9);
  EXPECT_FALSE(prefix_figure(eight.budget, eight.context));
  EXPECT_EQ(eight.budget.evaluations, 1u);

  // A third word input is not looked at; nor is a text of two letters. Long prefixes keep their
  // last letters.
  FigureRun three(general_model(), "gen_two_words", {{"t1", T("abcdefgh")}, {"t2", T("xyz")}, {"t3", T("pqr")}});
  const FigureParts grid = *prefix_figure(three.budget, three.context);
  // Row labels come first and column labels after, so the last label is the full second word
  // "xyz"; t3 is not used.
  EXPECT_EQ(texts_of(grid.body, "veltra-lt").back(), "xyz");
  FigureRun short_word(general_model(), "gen_two_words", {{"t1", T("abcdefgh")}, {"t2", T("xy")}, {"t3", T("pqr")}});
  // When t2 has only two letters it is passed over, and t3 "pqr" becomes the second word.
  EXPECT_EQ(texts_of(prefix_figure(short_word.budget, short_word.context)->body, "veltra-lt").back(), "pqr");
  // A prefix longer than shown is written as ".." followed by its last four letters.
  EXPECT_EQ(texts_of(grid.body, "veltra-lt")[7], "..efgh");
}

// ---------------------------------------------------------------------------
// The pipeline

std::vector<std::string> titles(const std::vector<Figure>& figures) {
  std::vector<std::string> out;
  for (const Figure& f : figures) out.push_back(f.title);
  return out;
}

std::vector<Figure> figures_of(const char* key, const RequestInputs& entered) {
  // Runs the whole pipeline with a fake clock and every optional argument unset, so only the model
  // key and the entered inputs vary between cases.
  FakeClock clock;
  return build_figures(general_model(), key, entered, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                       clock.clock());
}

TEST(FigurePipeline, EveryKindInItsPlace) {
  struct Case {
    const char* key;
    RequestInputs entered;
    std::vector<std::string> titles;
  };
  // Each case lists the titles in the order the pipeline tries the kinds for that model, one per
  // figure drawn.
  const Case cases[] = {
      {"gen_choice",
       {{"same", T("a")}, {"mode", T("m2")}, {"flag", T("true")}, {"x", T("2 V")}},
       {"Output level as level varies", "Output level for each choice of operating mode"}},
      {"gen_parity", {{"S", T("A=1, B=0")}}, {"Truth table: odd for every value of A, B"}},
      {"gen_cross",
       {{"P1", T("Aa")}, {"P2", T("aa")}},
       {"Dominant offspring for each genotype of each gene of P2",
        "Dominant offspring for every genotype of the first gene of P1 and P2"}},
      {"gen_roots",
       {{"b", T("2")}, {"c", T("5")}},
       {"Largest root radius as damping varies", "The roots in the complex plane as b varies",
        "Largest root radius as stiffness varies"}},
      {"gen_region",
       {{"p", T("1.2")}, {"q", T("1.5")}},
       {"Product as first setting varies", "Operating region over p and q", "Product as second setting varies"}},
      {"gen_word", {{"t", T("hello")}}, {"How far each letter of t moves", "Letter score for growing prefixes of t"}},
      {"gen_network", {{"E", T("A-B; B-C")}}, {"The network of E (3 nodes, 2 edges)", "The computed degree of each node"}},
      // The network, the points and the value bars all draw: the value bars are the third of the
      // group and are dropped.
      {"gen_mixed",
       {{"X", T("1 2; 3 4; 5 6")}},
       {"The computed edges as a graph", "The points of X in the plane"}},
  };
  // The full list of titles is compared, so a missing figure, an extra figure or a change of order
  // each fails.
  for (const Case& c : cases) EXPECT_EQ(titles(figures_of(c.key, c.entered)), c.titles) << c.key;
}

}  // namespace
}  // namespace veltra
