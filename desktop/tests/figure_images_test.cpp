// Figure images: the number hygiene and path clipping of a document, the dark theme's greys,
// the size rule, straight alpha, the in-memory fonts, and what compute_figures hands the figure
// builder.
#include <gtest/gtest.h>

#include <cmath>

#include <fontconfig/fontconfig.h>

#include "app/theme.h"
#include "compute/compute_answer.h"
#include "compute/figure_images.h"
#include "engine/answer.h"
#include "lib/model.h"

namespace veltra {
namespace {

// An input text and the exact text it must turn into.
struct TextCase {
  std::string_view in;
  std::string_view out;
};

// With the dark flag false, prepare_svg only clamps numeric coordinate attributes to the range
// -100000 to 100000; 100000.5 becomes 100000. A value beyond double range, such as 1e400, is
// written as 0. A unit suffix survives, so 3e5px becomes 100000px. The scan is lexical, not
// XML-aware: it matches a whole attribute name after a blank, which is why x="1e9" inside a text
// element's content is clamped too.
TEST(SvgNumbers, CoordinateAttributesAreClamped) {
  const TextCase cases[] = {
      {R"(<rect x="1e6" y="-2.5e7" width="520"/>)", R"(<rect x="100000" y="-100000" width="520"/>)"},
      {R"(<circle cx="1e400" cy="-1e400" r="3"/>)", R"(<circle cx="0" cy="0" r="3"/>)"},
      {R"(<line x1="100000" x2="100000.5" y1="-123456.789" y2="7"/>)",
       R"(<line x1="100000" x2="100000" y1="-100000" y2="7"/>)"},
      {R"(<polyline points="0,0 2e5,-3e5 1,2"/>)", R"(<polyline points="0,0 100000,-100000 1,2"/>)"},
      // Only a whole attribute name after a blank: never stroke-width for width, dy for y, nor a
      // name at the start or right after a closing quote.
      {R"(<path stroke-width="1e9" dy="1e9"/>)", R"(<path stroke-width="1e9" dy="1e9"/>)"},
      {R"(x="1e9" <a x="1"y="1e9"/>)", R"(x="1e9" <a x="1"y="1e9"/>)"},
      {R"(<text x="5e5">1e9 x="1e9"</text>)", R"(<text x="100000">1e9 x="100000"</text>)"},
      // Numbers that do not read stay for the renderer to judge; a value without its closing
      // quote ends the pass.
      {R"(<rect x="1e" y="--5" width="1e6)", R"(<rect x="1e" y="--5" width="1e6)"},
      {R"(<rect x="1.2.3e9px"/>)", R"(<rect x="1.2.3e9px"/>)"},
      {R"(<rect x="3e5px" height="e5"/>)", R"(<rect x="100000px" height="e5"/>)"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(prepare_svg(c.in, false), c.out) << c.in;
}

// A sign ends the number before it unless it follows an exponent letter. So "1e6-2e6" is read as
// two numbers, while "1e+6" is one. Small values such as -1E-3 are left exactly as written.
TEST(SvgNumbers, SanitizingSplitsNumbersAtSignsAndLetters) {
  const TextCase cases[] = {
      {"1e6-2e6", "100000-100000"},
      {"1e+6,-1E-3", "100000,-1E-3"},
      {"-1e6 +1e6", "-100000 100000"},
      {"matrix(1e6 0 0 1 -7e5 3)", "matrix(100000 0 0 1 -100000 3)"},
      {"", ""},
  };
  for (const TextCase& c : cases) EXPECT_EQ(sanitize_svg_numbers(c.in), c.out) << c.in;
}

// Rounds to two decimals and drops trailing zeros. -0.001 keeps its sign as "-0", and 0.105 gives
// "0.1" because the double nearest 0.105 lies just below it.
TEST(SvgNumbers, FormattedWithAtMostTwoDecimals) {
  const std::pair<double, std::string_view> cases[] = {
      {100000.0, "100000"}, {-12.5, "-12.5"}, {2.999, "3"}, {-0.001, "-0"}, {0.0, "0"},
      {9.04, "9.04"},       {-100000.0, "-100000"}, {0.105, "0.1"},
  };
  for (const auto& [x, text] : cases) EXPECT_EQ(format_svg_number(x), text) << x;
}

// A path made only of absolute M and L pairs has each segment cut where it leaves the clipping
// box. In these cases x is cut at -4000 and 4520 and y at 4340. For example, M0,0 L5000,10 crosses
// x = 4520 at y = 10 * 4520 / 5000 = 9.04. In the fourth-segment case, (6000,0) to (4000,10)
// enters at t = (6000 - 4520) / 2000 = 0.74, so at y = 7.4, and since that is not the last point
// written it starts with a move. A path wholly outside, or one with an overflowing coordinate,
// keeps only M0,0. A path needing no cut comes back byte for byte.
TEST(SvgNumbers, LongStraightPathsAreClippedToTheViewWithAMargin) {
  const TextCase cases[] = {
      {"M0,0 L5000,10", "M0,0 L4520,9.04"},
      {"M0,0 L10,10", "M0,0 L10,10"},
      {"M0 0L10-10", "M0 0L10-10"},  // kept exactly as written
      {"", ""},
      {"M-5000,0 L5000,0", "M-4000,0 L4520,0"},
      {"M0,0 L1e4,-2e-1", "M0,0 L4520,-0.09"},
      // A segment continuing from the last point written draws on; one entering elsewhere moves.
      {"M0,0 L4000,0 L6000,0 L4000,10", "M0,0 L4000,0 L4520,0 M4520,7.4 L4000,10"},
      // Later pairs of a move are lines.
      {"M0,0 5000,0", "M0,0 L4520,0"},
      {"M5000,5000 L6000,6000 L9000,5000", "M0,0"},
      {"M0,0 L0,5000 M10,10 L20,20", "M0,0 L0,4340 M10,10 L20,20"},
      // A path without a first move starts with one.
      {"L5000,0 L0,0", "M4520,0 L0,0"},
      {"M0,0 L1e400,0", "M0,0"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(tame_svg_path(c.in), c.out) << c.in;
}

// Arcs, relative commands, a leading number, an odd argument count or a closing Z make the path
// ineligible for cutting, so only the ±100000 clamp applies. The last check shows prepare_svg
// passing a d attribute through tame_svg_path.
TEST(SvgNumbers, OtherPathsOnlyHaveTheirNumbersClamped) {
  const TextCase cases[] = {
      {"M0,0 A1e6,5 0 0 1 5000,10", "M0,0 A100000,5 0 0 1 5000,10"},
      {"M0,0 l5000,10", "M0,0 l5000,10"},    // relative commands are not simple
      {"5 M0,0 L5000,0", "5 M0,0 L5000,0"},  // a number before the first command
      {"M0,0 L5000", "M0,0 L5000"},          // an odd number of arguments
      {"M0,0 L2e6,0 Z", "M0,0 L100000,0 Z"},
  };
  for (const TextCase& c : cases) EXPECT_EQ(tame_svg_path(c.in), c.out) << c.in;
  EXPECT_EQ(prepare_svg(R"(<path d="M0,0 L5000,10" fill="none"/>)", false),
            R"(<path d="M0,0 L4520,9.04" fill="none"/>)");
}

// The dark rewrite replaces each listed colour wherever its text occurs: in a style block, in an
// attribute, in text content, and in the rgb(...) spelling of the halo. The light pass leaves the
// document untouched.
TEST(SvgNumbers, TheDarkThemeRewritesTheGreysAndTheHaloEverywhere) {
  const std::string svg =
      R"(<style>.a{fill:#85828f}.m{stroke:rgb(255,255,255)}</style><path stroke="#7f7c8a"/><text fill="#8a8794">)"
      R"(#85828f</text>)";
  EXPECT_EQ(prepare_svg(svg, false), svg);
  EXPECT_EQ(prepare_svg(svg, true),
            R"(<style>.a{fill:#b4b1bf}.m{stroke:rgb(29,28,37)}</style><path stroke="#b9b6c4"/><text fill="#a19eac">)"
            R"(#b4b1bf</text>)");
}

TEST(FigureImages, SizeRule) {
  struct Case {
    double width, height;
    float scale;
    PixelSize pixels;
  };
  const Case cases[] = {
      {520, 340, 2.0f, {1040, 680}}, {520, 340, 1.0f, {520, 340}},  {2049, 10, 2.0f, {4096, 20}},
      {0, 0, 1.0f, {1, 1}},          {-5, NAN, 1.0f, {1, 1}},       {1e12, 0.2, 1.0f, {4096, 1}},
      {100.1, 99.9, 1.0f, {101, 100}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(figure_pixel_size(c.width, c.height, c.scale), c.pixels) << c.width << " x " << c.height;
  }
}

// Words are alpha, red, green, blue from the high byte down, with colour premultiplied. Colour is
// divided by alpha and rounded to nearest: for 0x40102030, alpha 64 turns 16, 32 and 48 into 64,
// 128 and 191. A channel above its alpha, as in 0x80ff0000, is held at 255. Alpha 0 gives all
// zeros.
TEST(FigureImages, PremultipliedPixelsBecomeStraightAlpha) {
  const uint32_t words[] = {0xff102030u, 0x00ffffffu, 0x80404040u, 0x01010000u, 0x80ff0000u, 0x40102030u};
  const std::array<uint8_t, 24> expected = {16, 32, 48, 255, 0,   0, 0, 0,   128, 128, 128, 128,
                                            255, 0, 0, 1,    255, 0, 0, 128, 64,  128, 191, 64};
  std::array<uint8_t, 24> rgba{};
  unpremultiply_argb(words, 6, rgba.data());
  EXPECT_EQ(rgba, expected);
}

// Reads one straight-alpha pixel as red, green, blue, alpha from a row-major buffer.
std::array<uint8_t, 4> pixel(const RgbaImage& image, uint32_t x, uint32_t y) {
  const size_t at = (size_t{y} * image.width + x) * 4;
  return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2], image.pixels[at + 3]};
}

// At scale 2, pixel (600,100) maps to document point (300,50), inside the half-opaque red
// rectangle whose 1e9 width was clamped but which is still drawn; its alpha is 128 with red left
// at 255. Pixel (600,600) maps to y = 300, below that rectangle, and so stays transparent. Text
// that does not parse as a document yields no image.
TEST(FigureImages, RendersAtTheScaleInTheTheme) {
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340">)"
                          R"(<rect x="0" y="0" width="260" height="340" fill="#85828f"/>)"
                          R"(<rect x="260" y="0" width="1e9" height="170" fill="#ff0000" fill-opacity="0.5"/></svg>)";
  const SharedImage light = rasterize_figure(svg, false, 2.0f);
  ASSERT_TRUE(light);
  EXPECT_EQ(light->width, 1040u);
  EXPECT_EQ(light->height, 680u);
  EXPECT_EQ(light->pixels.size(), size_t{1040} * 680 * 4);
  EXPECT_EQ(pixel(*light, 10, 10), (std::array<uint8_t, 4>{0x85, 0x82, 0x8f, 255}));
  EXPECT_EQ(pixel(*light, 600, 100), (std::array<uint8_t, 4>{255, 0, 0, 128}));  // straight, not premultiplied
  EXPECT_EQ(pixel(*light, 600, 600), (std::array<uint8_t, 4>{0, 0, 0, 0}));

  const SharedImage dark = rasterize_figure(svg, true, 1.0f);
  ASSERT_TRUE(dark);
  EXPECT_EQ(dark->width, 520u);
  EXPECT_EQ(pixel(*dark, 10, 10), (std::array<uint8_t, 4>{0xb4, 0xb1, 0xbf, 255}));

  EXPECT_FALSE(rasterize_figure("", false, 2.0f));
  EXPECT_FALSE(rasterize_figure("<svg", false, 2.0f));
  EXPECT_FALSE(rasterize_figure("not a document", false, 2.0f));
}

// The marker and headline texts of a figure stand on a halo of the card they are shown on, in
// either theme: the figure's own background is transparent, so only the halo paints the card's
// colour.
TEST(FigureImages, MarkerAndHeadlineTextsStandOnTheCardColourOfEachTheme) {
  const std::string request = R"({"key":"elx_555_astable","inputs":{"RA":"1000 ohm","RB":"10000 ohm","C":"10 uF"}})";
  for (bool dark : {false, true}) {
    SCOPED_TRACE(dark ? "dark" : "light");
    const std::vector<ShownFigure> shown = compute_figures(electronics_engineering_model, request, dark, 1.0f);
    ASSERT_FALSE(shown.empty());
    ASSERT_TRUE(shown[0].image);
    const RgbaImage& image = *shown[0].image;
    // The packed card colour holds red in its lowest byte, so bytes are taken low to high into
    // red, green, blue; the halo is fully opaque.
    const ImU32 card = palette(dark).card;
    const std::array<uint8_t, 4> halo = {static_cast<uint8_t>(card & 0xffu), static_cast<uint8_t>((card >> 8) & 0xffu),
                                         static_cast<uint8_t>((card >> 16) & 0xffu), 255};
    size_t painted = 0;
    for (uint32_t y = 0; y < image.height; ++y) {
      for (uint32_t x = 0; x < image.width; ++x) painted += pixel(image, x, y) == halo;
    }
    // A halo pixel must match the card colour exactly, and the figure's own background is
    // transparent, so only halo strokes are counted here.
    EXPECT_GT(painted, 500u);
  }
}

// After load_figure_fonts the current configuration has no system fonts and exactly three
// application faces. Every family asked for, serif and a list headed by an absent face included,
// resolves to one of the two embedded families.
TEST(FigureImages, TextIsSetInTheEmbeddedFacesOnly) {
  load_figure_fonts();
  FcConfig* config = FcConfigGetCurrent();
  const FcFontSet* system = FcConfigGetFonts(config, FcSetSystem);
  EXPECT_TRUE(!system || system->nfont == 0);
  const FcFontSet* embedded = FcConfigGetFonts(config, FcSetApplication);
  ASSERT_TRUE(embedded);
  EXPECT_EQ(embedded->nfont, 3);

  const std::pair<std::string_view, std::string_view> families[] = {
      {"sans-serif", "DejaVu Sans"}, {"serif", "DejaVu Sans"},           {"system-ui", "DejaVu Sans"},
      {"monospace", "DejaVu Sans Mono"}, {"Consolas,monospace", "DejaVu Sans Mono"},
  };
  for (const auto& [asked, found] : families) {
    // Each pattern is run through the same substitution steps used to match a real request, and
    // both the pattern and the matched pattern are destroyed before the next family.
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(std::string(asked).c_str()));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    ASSERT_TRUE(match) << asked;
    FcChar8* family = nullptr;
    FcPatternGetString(match, FC_FAMILY, 0, &family);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(family)), found) << asked;
    FcPatternDestroy(match);
    FcPatternDestroy(pattern);
  }

  // Text is drawn, and a bold weight is wider than a regular one.
  auto inked_columns = [](std::string_view weight) {
    const std::string svg = std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="60">)") +
                            R"(<text x="0" y="40" font-family="system-ui, sans-serif" font-size="30" font-weight=")" +
                            std::string(weight) + R"(">Frequency</text></svg>)";
    const SharedImage image = rasterize_figure(svg, false, 1.0f);
    uint32_t right = 0;
    for (uint32_t y = 0; y < image->height; ++y)
      for (uint32_t x = 0; x < image->width; ++x)
        if (pixel(*image, x, y)[3] > 0) right = std::max(right, x);
    return right;
  };
  const uint32_t regular = inked_columns("normal");
  EXPECT_GT(regular, 100u);
  EXPECT_GT(inked_columns("bold"), regular);
}

// Records the arguments of the most recent builder call; calls counts every invocation, and
// first_work keeps only the second member of the first evaluation.
struct BuilderCall {
  std::string key;
  size_t inputs = 0;
  std::optional<double> ms;
  std::optional<std::string> target;
  std::optional<uint64_t> count;
  std::optional<uint64_t> first_work;
  int calls = 0;
};

// The builder holds call by reference, so the record must outlive every use of the builder. The
// figures are copied in and returned unchanged on each call.
FigureBuilder recording_builder(BuilderCall& call, std::vector<Figure> figures = {}) {
  return [&call, figures](const Model&, std::string_view key, const RequestInputs& inputs, std::optional<double> ms,
                          std::optional<std::string_view> target, std::optional<uint64_t> count,
                          std::optional<FirstEvaluation> first) {
    ++call.calls;
    call.key = std::string(key);
    call.inputs = inputs.size();
    call.ms = ms;
    call.target = target ? std::optional<std::string>(*target) : std::nullopt;
    call.count = count;
    call.first_work = first ? std::optional<uint64_t>(first->second) : std::nullopt;
    return figures;
  };
}

// A budget counts only as a JSON integer from 0 to 2^64 - 1; a string, a fraction, a negative or
// 2^64 give none. ms counts only as a positive finite number, so 0, -5, a string and 1e999 give
// none.
TEST(ComputeFigures, ReadsTheRequestForTheBuilder) {
  struct Case {
    std::string_view extra;
    std::optional<uint64_t> count;
    std::optional<double> ms;
  };
  const Case cases[] = {
      {R"("budget":12,"ms":250)", 12, 250.0},
      {R"("budget":"12","ms":0)", std::nullopt, std::nullopt},
      {R"("budget":1.5,"ms":-5)", std::nullopt, std::nullopt},
      {R"("budget":18446744073709551616,"ms":1e999)", std::nullopt, std::nullopt},
      {R"("budget":18446744073709551615,"ms":0.5)", 18446744073709551615u, 0.5},
      {R"("budget":-1,"ms":"5")", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    BuilderCall call;
    const std::string request = std::string(R"({"key":"elx_555_astable","inputs":{"RA":"1 kohm"},"target":"f",)") +
                                std::string(c.extra) + "}";
    (void)compute_figures(electronics_engineering_model, request, false, 1.0f, recording_builder(call));
    EXPECT_EQ(call.key, "elx_555_astable");
    EXPECT_EQ(call.inputs, 1u);
    EXPECT_EQ(call.target, "f");
    EXPECT_EQ(call.count, c.count) << c.extra;
    EXPECT_EQ(call.ms, c.ms) << c.extra;
  }

  BuilderCall call;
  // Text that is not JSON yields no figures, and the builder is never called.
  EXPECT_TRUE(compute_figures(electronics_engineering_model, "{not json", false, 1.0f, recording_builder(call)).empty());
  EXPECT_EQ(call.calls, 0);

  (void)compute_figures(electronics_engineering_model, R"({"key":5,"inputs":[["A","1"],["B"]],"target":7})", false,
                        1.0f, recording_builder(call));
  // A non-string key arrives as empty and a non-string target as absent. Inputs given as an array
  // of pairs still count each entry, the short ["B"] included.
  EXPECT_EQ(call.key, "");
  EXPECT_EQ(call.inputs, 2u);
  EXPECT_FALSE(call.target);
}

TEST(ComputeFigures, TheBuilderSeesTheFirst64Inputs) {
  std::string inputs;
  for (int i = 0; i < 70; ++i) inputs += (i ? "," : "") + std::string("\"x") + std::to_string(i) + "\":\"1\"";
  BuilderCall call;
  (void)compute_figures(electronics_engineering_model, R"({"key":"k","inputs":{)" + inputs + "}}", false, 1.0f,
                        recording_builder(call));
  // Of the 70 inputs sent, the builder receives only the first 64.
  EXPECT_EQ(call.inputs, 64u);
}

// last_solved holds one solved result for the thread. Its work reaches the builder as the first
// evaluation only when its stored key equals request_cache_key of the request being drawn, so a
// request with a different RA value gets none.
TEST(ComputeFigures, TheThreadsLastSolvedResultIsTheFirstEvaluationOfItsOwnRequestOnly) {
  const std::string request = R"({"key":"elx_555_astable","inputs":{"RA":"1000 ohm"},"target":null})";
  LastSolved solved;
  solved.result.outcome = "SOLVED";
  solved.request_key = request_cache_key(*parse_json_text(request));
  solved.work = 77;
  last_solved() = solved;
  BuilderCall call;
  (void)compute_figures(electronics_engineering_model, request, false, 1.0f, recording_builder(call));
  EXPECT_EQ(call.first_work, 77u);

  (void)compute_figures(electronics_engineering_model, R"({"key":"elx_555_astable","inputs":{"RA":"2000 ohm"}})",
                        false, 1.0f, recording_builder(call));
  EXPECT_FALSE(call.first_work);
  // Cleared so the stored result cannot leak into a later test on this thread.
  last_solved().reset();
}

TEST(ComputeFigures, EachFigureIsRasterizedAndAFailedOneHasNoImage) {
  const std::vector<Figure> figures = {
      {"sweep", "Title \"one\"", R"(<svg xmlns="http://www.w3.org/2000/svg" width="520" height="340"/>)", "cap"},
      {"broken", "Two", "<svg", ""},
  };
  BuilderCall call;
  // The dark theme at scale 2 turns the 520-wide figure into a 1040-pixel image. A figure whose
  // document does not parse stays in the list with its texts but has no image.
  const std::vector<ShownFigure> shown = compute_figures(electronics_engineering_model, R"({"key":"k"})", true, 2.0f,
                                                         recording_builder(call, figures));
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(shown[0].slug, "sweep");
  EXPECT_EQ(shown[0].title, "Title \"one\"");
  EXPECT_EQ(shown[0].caption, "cap");
  EXPECT_EQ(shown[0].svg, figures[0].svg);
  ASSERT_TRUE(shown[0].image);
  EXPECT_EQ(shown[0].image->width, 1040u);
  EXPECT_FALSE(shown[1].image);

  std::vector<std::string> loaded;
  // The loader is called only for figures that have an image, under the name "fig-" plus the slug.
  // Figures without an image keep their place in the page with no texture.
  const std::vector<PageFigure> page = upload_figures(
      [&](const std::string& name, const RgbaImage& image) {
        loaded.push_back(name);
        return std::make_shared<const GuiTexture>(GuiTexture{nullptr, image.width, image.height});
      },
      shown);
  EXPECT_EQ(loaded, (std::vector<std::string>{"fig-sweep"}));
  ASSERT_EQ(page.size(), 2u);
  EXPECT_TRUE(page[0].texture);
  EXPECT_FALSE(page[1].texture);
  EXPECT_EQ(page[1].figure.slug, "broken");
}

}  // namespace
}  // namespace veltra
