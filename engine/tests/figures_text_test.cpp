// The texts of figures and the SVG document around a figure's body.
#include <gtest/gtest.h>

#include "figure_fixture.h"

namespace veltra {
namespace {

using namespace figure_fixture;

// Concatenates n copies of s, giving an empty string when n is zero; the tests use it to build
// texts whose byte length differs from their character count.
std::string repeat(std::string_view s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Each case gives a text, a limit in characters and the expected result. α is two bytes in UTF-8,
// so thirty of them are 60 bytes but 30 characters: a limit of 48 keeps them all, and a limit of
// 10 keeps 7 letters plus three dots. For "abcdefghij" with a limit of 9, 6 letters plus "..."
// fill exactly 9 characters.
TEST(FigureTexts, LabelsAreCutByCharactersNotBytes) {
  struct Case {
    std::string text;
    size_t max;
    std::string shortened;
  };
  const std::string greek = repeat("\u03b1", 30);
  const Case cases[] = {
      {"abcdefghij", 10, "abcdefghij"},
      {"abcdefghij", 9, "abcdef..."},
      {greek, 48, greek},
      {greek, 10, repeat("\u03b1", 7) + "..."},
      {"abcde   fghij", 11, "abcde..."},          // white space before the cut goes
      {"abcd\u00a0\u3000efgh", 9, "abcd..."},      // Unicode white space too
      {"", 3, ""},
  };
  // The text and the limit are streamed after a failure so the failing case can be told apart.
  for (const Case& c : cases) EXPECT_EQ(shorten_label(c.text, c.max), c.shortened) << c.text << " " << c.max;
  // tail_label keeps the end of the text behind two dots: with a limit of 6 that is ".." plus the
  // last 4 characters. With α it counts characters too, so a limit of 4 keeps two letters.
  EXPECT_EQ(tail_label("abcdefghij", 6), "..ghij");
  EXPECT_EQ(tail_label("abcdefghij", 10), "abcdefghij");
  EXPECT_EQ(tail_label(greek, 4), ".." + repeat("\u03b1", 2));
}

// A headline too long for its line is cut, but never inside a number: "4.711e-0" would read as
// another number.
TEST(FigureTexts, ShortenedTextsNeverCutANumber) {
  // Same shape as the label cases, held as C strings since no case needs a built text.
  struct Case {
    const char* text;
    size_t max;
    const char* shortened;
  };
  // Tracing the first case: 43 characters would end inside 0.05972, so the cut moves back to the
  // comma after 0.05574 (36 characters) before the dots are added. In the second case the 43 kept
  // characters end at "1/(", after the number, so the number stays whole. In the third, 8 kept
  // characters would split 4.711e-06, so only "x =" remains.
  const Case cases[] = {
      {"trials = [0.03185, 0.04778, 0.05574, 0.05972, ...] V", 46, "trials = [0.03185, 0.04778, 0.05574,..."},
      {"conductivity_of_it = -0.000256263123456 1/(ohm*m)", 46, "conductivity_of_it = -0.000256263123456 1/(..."},
      {"x = 4.711e-06 V", 11, "x =..."},
      {"Vout22 = 5 V", 8, "Vout2..."},  // digits within a name are no number
      {"short = 1 V", 46, "short = 1 V"},
  };
  // Failures stream only the text, since each case has a distinct text.
  for (const Case& c : cases) EXPECT_EQ(shorten_outside_numbers(c.text, c.max), c.shortened) << c.text;
}

// "µs" becomes "Μs" and "ß" becomes "SS", so capitalising can turn one character into two. A
// leading digit such as "9 V" has no case and is left unchanged.
TEST(FigureTexts, FirstLettersChangeCaseByUnicodeMappings) {
  const std::pair<const char*, const char*> capitalised[] = {
      {"", ""}, {"output", "Output"}, {"\u00b5s range", "\u039cs range"}, {"\u00dfig", "SSig"}, {"9 V", "9 V"}};
  for (const auto& [text, expected] : capitalised) EXPECT_EQ(capitalise_first(text), expected) << text;
  // The expectations lower "Output" and "Vout" but keep all-capital words such as "RC", "NPN" and
  // "I". They also keep the hyphenated "Collector-emitter", and a text starting with a space.
  // Empty and all-space texts come back unchanged.
  const std::pair<const char*, const char*> lowered[] = {
      {"Output voltage (V)", "output voltage (V)"},
      {"RC time constant", "RC time constant"},
      {"NPN transistor", "NPN transistor"},
      {"I", "I"},
      {"Vout", "vout"},
      {"\u00dcber alles", "\u00fcber alles"},
      {"Collector-emitter voltage", "Collector-emitter voltage"},
      {" Output", " Output"},
      {"", ""},
      {"   ", "   "},
  };
  for (const auto& [text, expected] : lowered) EXPECT_EQ(lower_first_word(text), expected) << text;
}

// Only the last parenthesised remark is dropped, with the space before it: "Gain (open loop) (dB)"
// loses "(dB)" alone. A remark that is not at the end stays. A text that is nothing but a remark
// stays, yet " (peak)" becomes empty. A lone ")" is not a remark.
TEST(FigureTexts, CutMeaningDropsOneTrailingRemark) {
  const std::pair<const char*, const char*> cases[] = {
      {"Output voltage (peak)", "Output voltage"}, {"Gain (open loop) (dB)", "Gain (open loop)"},
      {"Gain (dB) of stage 1", "Gain (dB) of stage 1"}, {"(peak)", "(peak)"}, {" (peak)", ""},
      {"Resistance (ohm)", "Resistance"}, {"Power)", "Power)"}, {"", ""}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(cut_meaning(text), expected) << text;
}

// Text and numbers are written as entered, with floats keeping a fraction part ("3.0"). JSON
// booleans and strings give their text, without the quotes. JSON numbers, null, lists and objects
// give nothing.
TEST(FigureTexts, InputAndShortValueTexts) {
  const std::pair<InputValue, std::optional<std::string>> inputs[] = {
      {T("3 kV"), "3 kV"},  {I(-7), "-7"},         {F(3.0), "3.0"},          {F(1e-05), "1e-05"},
      {J("true"), "true"}, {J(R"("a b")"), "a b"}, {J("3"), std::nullopt}, {J("null"), std::nullopt},
      {J("[1]"), std::nullopt}, {J("{}"), std::nullopt},
  };
  for (const auto& [value, expected] : inputs) EXPECT_EQ(input_value_text(value), expected);

  // é is two bytes, so this is 48 characters in 96 bytes: it is kept whole, while 49 characters
  // give nothing.
  const std::string s48 = repeat("\u00e9", 48);
  const std::pair<JsonValue, std::optional<std::string>> shorts[] = {
      {json_of("true"), "yes"}, {json_of("false"), "no"}, {json_string(s48), s48},
      {json_string(s48 + "x"), std::nullopt}, {json_of(R"("")"), std::nullopt}, {json_of("1"), std::nullopt},
      {json_of("null"), std::nullopt}, {json_of(R"(["a"])"), std::nullopt},
  };
  // The short text of a boolean is yes or no. Strings of 1 to 48 characters are returned as they
  // are. Empty strings, numbers, null and lists give nothing.
  for (const auto& [value, expected] : shorts) EXPECT_EQ(value_short_text(value), expected) << write_json(value);
}

// A single string, null, nested list or non-finite value rejects the whole list. 1e999 overflows a
// double to infinity, so it gives nullopt. An empty list gives an empty vector, not nullopt.
TEST(FigureTexts, JsonNumbersReadOnlyListsOfFiniteNumbers) {
  EXPECT_EQ(json_numbers(json_of("[]").items()), std::vector<double>{});
  EXPECT_EQ(json_numbers(json_of("[1, 2.5e1, -0]").items()), (std::vector<double>{1, 25, -0.0}));
  EXPECT_EQ(json_numbers(json_of(R"([1, 2, "3"])").items()), std::nullopt);
  EXPECT_EQ(json_numbers(json_of("[1, null]").items()), std::nullopt);
  EXPECT_EQ(json_numbers(json_of("[1, [2]]").items()), std::nullopt);
  EXPECT_EQ(json_numbers(json_of("[1e999]").items()), std::nullopt);
}

// The label is the capitalised description with the unit in parentheses. Entry index 2 is written
// "entry 3", counting from one. A name missing from the values falls back to the capitalised name
// ("Gm"). The unit "1" is left out, and an empty description uses the name. The 60-character
// description ends up as 45 letters plus "..." (48 characters).
TEST(FigureTexts, EntryLabelsNameTheValueWithEntryAndUnit) {
  const AnswerValues values = {{"Vout", "V", "output voltage", json_of("[1, 2, 3]")},
                               {"ratio", "1", "gain ratio", json_of("2")},
                               {"bare", "A", "", json_of("2")},
                               {"long", "", repeat("m", 60), json_of("2")}};
  const std::pair<SeriesRef, std::string> cases[] = {
      {SeriesRef::whole("Vout"), "Output voltage (V)"},
      {SeriesRef::entry("Vout", 2), "Output voltage, entry 3 (V)"},
      {SeriesRef::whole("gm"), "Gm"},
      {SeriesRef::whole("ratio"), "Gain ratio"},
      {SeriesRef::whole("bare"), "Bare (A)"},
      {SeriesRef::whole("long"), "M" + std::string(44, 'm') + "..."},
  };
  for (const auto& [ref, expected] : cases) EXPECT_EQ(entry_label(values, ref), expected) << ref.name;
}

// With whole set, integral values are written with all their digits: 2^53 = 9007199254740992
// appears in full, but 1e20 goes back to exponent form. 41943 without whole gets four significant
// digits, "4.194e+04". A non-integral 2.5 stays 2.5 even with whole set.
TEST(FigureTexts, IntegersAreWrittenWithAllTheirDigits) {
  struct Case {
    double x;
    bool whole;
    const char* text;
  };
  const Case cases[] = {
      {41943, true, "41943"},  {41943, false, "4.194e+04"}, {-120000, true, "-120000"},
      {2.5, true, "2.5"},      {12, true, "12"},            {9007199254740992.0, true, "9007199254740992"},
      {1e20, true, "1e+20"},   {0.0, true, "0"},            {NAN, true, "nan"},
  };
  for (const Case& c : cases) EXPECT_EQ(number_text(c.x, c.whole), c.text) << c.x << " " << c.whole;

  // The written form decides, not the value: "41943.0" and "4e4" hold integral values but are not
  // integers here, and a quoted number is a string.
  const std::pair<const char*, bool> integers[] = {{"41943", true}, {"-7", true},   {"41943.0", false},
                                                   {"4e4", false},  {R"("41943")", false}};
  for (const auto& [json, expected] : integers) EXPECT_EQ(integer_json(json_of(json)), expected) << json;
  // Entry 0 of [3, 2.5] is the integer 3, while entry 1 is 2.5. Entry 2 lies past the end and the
  // name "other" is absent, and both give false.
  const AnswerValues values = {{"code", "", "", json_of("41943")}, {"codes", "", "", json_of("[3, 2.5]")}};
  EXPECT_TRUE(integer_answer(values, SeriesRef::whole("code")));
  EXPECT_TRUE(integer_answer(values, SeriesRef::entry("codes", 0)));
  EXPECT_FALSE(integer_answer(values, SeriesRef::entry("codes", 1)));
  EXPECT_FALSE(integer_answer(values, SeriesRef::entry("codes", 2)));
  EXPECT_FALSE(integer_answer(values, SeriesRef::whole("other")));
}

// Already escaped text is escaped again, so "&lt;" becomes "&amp;lt;". The apostrophe is kept, and
// so are tab, newline and carriage return. Other control characters, the noncharacters U+FFFE and
// U+FFFF, and each invalid UTF-8 byte become U+FFFD.
TEST(FigureDocument, XmlEscapeReplacesFourCharactersAndWhatXmlForbids) {
  const std::pair<std::string, std::string> cases[] = {
      {"a&lt;b", "a&amp;lt;b"},
      {R"(<"it's">)", "&lt;&quot;it's&quot;&gt;"},
      {"\u00b5F", "\u00b5F"},
      {"tab\tnew\nline\r", "tab\tnew\nline\r"},
      // A vertical tab or form feed is white space to compute and a space here.
      {"1000\vohm\f", "1000 ohm "},
      {std::string("a\0b\x01\x1f", 5), "a\ufffdb\ufffd\ufffd"},
      {"\uffff\ufffe\ufffd\U0001F600", "\ufffd\ufffd\ufffd\U0001F600"},
      {"bad \xff\xc3 bytes", "bad \ufffd\ufffd bytes"},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(xml_escape(text), expected) << text;
}

// Pins the first and last rules, the shared rule of the curve classes and the halo rule. It also
// checks that there are 30 rules (by counting '{'), no space or newline anywhere, and all three
// greys.
TEST(FigureDocument, StylesheetIsTheOneRuleListWithTheExactGreys) {
  const std::string& sheet = figure_stylesheet();
  EXPECT_TRUE(sheet.starts_with(".veltra-g{stroke:#8a879455;stroke-width:1}.veltra-f{fill:none;stroke:#8a8794}"));
  EXPECT_NE(sheet.find("}.veltra-c2,.veltra-c3,.veltra-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;"
                       "stroke-linecap:round}.veltra-c2{stroke:#18a874}"),
            std::string::npos);
  EXPECT_TRUE(sheet.ends_with(".veltra-ht{fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace}"));
  EXPECT_EQ(std::count(sheet.begin(), sheet.end(), '{'), 30);
  EXPECT_EQ(sheet.find_first_of(" \n"), std::string::npos);
  for (const char* grey : {"#85828f", "#7f7c8a", "#8a8794"}) EXPECT_NE(sheet.find(grey), std::string::npos);
  // Marker and headline texts stand on a halo of the card's colour, painted under their glyphs,
  // so that a line running through them leaves them readable; its colour text occurs once.
  EXPECT_NE(sheet.find(".veltra-mt{fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;"
                       "font-weight:600;stroke:rgb(255,255,255);stroke-width:6px;stroke-linejoin:round;"
                       "paint-order:stroke}"),
            std::string::npos);
  // Equal first and last positions show that the white of the halo occurs only once in the sheet.
  EXPECT_EQ(sheet.find("rgb(255,255,255)"), sheet.rfind("rgb(255,255,255)"));
}

// The slug is the base plus "-live-" and a running number. The SVG ids are
// "veltra-fig-<base>-<n>", followed by -t for the title, -d for the description and -k for the
// clip path. Each CLIPID in the body becomes the -k id, the title is XML-escaped, and the inputs
// sentence is appended to the caption.
TEST(FigureDocument, DocumentsAreNumberedWithIdsTitleDescriptionAndClipId) {
  std::vector<Figure> figures;
  svg_document(" Your inputs: RA = 1.", "elx-555-astable", figures,
               FigureParts{R"(A "b" <c> & d)", R"x(<clipPath id="CLIPID"/><g clip-path="url(#CLIPID)"/>)x", "Caption."});
  ASSERT_EQ(figures.size(), 1u);
  const Figure& f = figures[0];
  EXPECT_EQ(f.slug, "elx-555-astable-live-1");
  EXPECT_EQ(f.title, R"(A "b" <c> & d)");
  EXPECT_EQ(f.caption, "Caption. Your inputs: RA = 1.");
  const std::string expected =
      R"(<svg class="veltra" viewBox="0 0 520 340" role="img" aria-labelledby="veltra-fig-elx-555-astable-1-t" )"
      R"(aria-describedby="veltra-fig-elx-555-astable-1-d" xmlns="http://www.w3.org/2000/svg" )"
      R"(font-family="system-ui, sans-serif" font-size="12" width="520" height="340"><style>)" +
      figure_stylesheet() +
      R"(</style><title id="veltra-fig-elx-555-astable-1-t">A &quot;b&quot; &lt;c&gt; &amp; d</title>)"
      R"(<desc id="veltra-fig-elx-555-astable-1-d">Caption. Your inputs: RA = 1.</desc>)"
      R"x(<clipPath id="veltra-fig-elx-555-astable-1-k"/><g clip-path="url(#veltra-fig-elx-555-astable-1-k)"/></svg>)x";
  EXPECT_EQ(f.svg, expected);

  // With no parts nothing is added, and the number is not used up: the next figure is number 2.
  svg_document("", "k", figures, std::nullopt);
  EXPECT_EQ(figures.size(), 1u);
  svg_document("", "k", figures, FigureParts{"t", "", "c"});
  EXPECT_EQ(figures[1].slug, "k-live-2");
  EXPECT_EQ(figures[1].caption, "c");
  EXPECT_NE(figures[1].svg.find(R"(aria-labelledby="veltra-fig-k-2-t")"), std::string::npos);
  svg_document("", "k", figures, FigureParts{"t", "", "c"});
  svg_document("", "k", figures, FigureParts{"t", "", "c"});
  ASSERT_EQ(figures.size(), 4u);
  const std::string fourth = figures[3].svg;
  // A fifth figure is refused once four exist: the list stays at four and the fourth figure is
  // left untouched.
  svg_document("", "k", figures, FigureParts{"fifth", "", "c"});
  ASSERT_EQ(figures.size(), 4u);
  EXPECT_EQ(figures[3].svg, fourth);
}

// Underscores become hyphens in the slug base. The inputs sentence is empty with no inputs and
// otherwise begins with a space. A JSON list is shown as "(list)", and only the first eight of ten
// inputs appear.
TEST(FigureDocument, SlugBaseAndInputsSentence) {
  EXPECT_EQ(slug_base("elx_555_astable"), "elx-555-astable");
  EXPECT_EQ(inputs_sentence({}), "");
  EXPECT_EQ(inputs_sentence({{"RA", T("1 kohm")}, {"n", I(3)}, {"v", J("[1, 2]")}, {"x", F(2)}}),
            " Your inputs: RA = 1 kohm, n = 3, v = (list), x = 2.0.");
  RequestInputs ten;
  for (int i = 0; i < 10; ++i) ten.emplace_back("a" + std::to_string(i), I(i));
  EXPECT_EQ(inputs_sentence(ten), " Your inputs: a0 = 0, a1 = 1, a2 = 2, a3 = 3, a4 = 4, a5 = 5, a6 = 6, a7 = 7.");
  // A 30-character text is cut to 25 characters plus "...", and the sentence's own closing period
  // follows, giving four dots.
  EXPECT_EQ(inputs_sentence({{"s", T(repeat("x", 30).c_str())}}), " Your inputs: s = " + repeat("x", 25) + "....");
}

}  // namespace
}  // namespace veltra
