/*
 * Holds the two colour palettes and the text styles, lays a theme onto the toolkit's global style,
 * and bakes the window's fonts into a font atlas. put_window_fonts fills one shared WindowFonts
 * record: first every family at FORMULA_SIZE from install_fonts, then the text families again at
 * the running-text sizes. nearest_bake picks from that list by family and size for font_at and
 * FontScope, so the fonts must be put before any text is drawn. apply_theme remembers the theme it
 * applied, so hyperlink_colour follows the last call. FontScope rescales a baked font for its
 * lifetime and restores the old scale when it ends.
 */
#include "app/theme.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include <stb_truetype.h>

#include "lib/invariant.h"
#include "math/display.h"

namespace veltra {

namespace {

// Packs 0xRRGGBB into the toolkit's colour word with full alpha; for example rgb(0xff5c93) gives
// red 0xff, green 0x5c, blue 0x93 and alpha 255.
constexpr ImU32 rgb(uint32_t hex) {
  return IM_COL32((hex >> 16) & 0xffu, (hex >> 8) & 0xffu, hex & 0xffu, 255);
}

// The values follow the field order of Palette: bg, panel, card, line, text, muted, accent, good,
// bad, on_accent.
constexpr Palette DARK_PALETTE = {rgb(0x121117), rgb(0x17161d), rgb(0x1d1c25), rgb(0x302e3b), rgb(0xe8e6ef),
                                  rgb(0xa09dac), rgb(0xff5c93), rgb(0x3dd69b), rgb(0xff8a7a), rgb(0x14131a)};
constexpr Palette LIGHT_PALETTE = {rgb(0xf5f4f8), rgb(0xeeecf3), rgb(0xffffff), rgb(0xe0dee8), rgb(0x1d1b26),
                                   rgb(0x6b6878), rgb(0xe0306f), rgb(0x128a5e), rgb(0xb43a2a), rgb(0xfaf9fc)};

constexpr float DARK_SELECTION_FACTOR = 0.45f;
constexpr float LIGHT_SELECTION_FACTOR = 0.25f;

constexpr float BODY_SIZE = 14.5f;
constexpr float HEADING_SIZE = 22.0f;
constexpr float SECTION_HEADING_SIZE = 11.5f;

struct StyleRow {
  TextStyle style;
  TextStyleFont font;
};
// text_style_font finds a style here by its style field, so each TextStyle value has a row.
constexpr std::array<StyleRow, 5> TEXT_STYLES = {{
    {TextStyle::heading, {HEADING_SIZE, FontFamily::bold}},
    {TextStyle::body, {BODY_SIZE, FontFamily::proportional}},
    {TextStyle::button, {14.0f, FontFamily::proportional}},
    {TextStyle::small, {12.0f, FontFamily::proportional}},
    {TextStyle::monospace, {14.0f, FontFamily::monospace}},
}};

// The text families baked again at the sizes of running text, with what running text writes:
// Latin, Greek, punctuation, sub- and superscripts, letterlike symbols, arrows, mathematical
// operators, the sun and moon of the theme toggle, and the replacement character.
struct TextBake {
  FontFamily family;
  float em;
};
constexpr std::array<TextBake, 3> TEXT_BAKES = {{
    {FontFamily::proportional, BODY_SIZE},
    {FontFamily::bold, BODY_SIZE},
    {FontFamily::monospace, 14.0f},
}};
constexpr ImWchar TEXT_RANGES[] = {
    0x0020, 0x017F, 0x0370, 0x03FF, 0x2000, 0x209F, 0x2100, 0x214F, 0x2190, 0x22FF,
    0x2600, 0x2600, 0x263E, 0x263E, 0xFFFD, 0xFFFD, 0,
};

// The theme last given to apply_theme; dark until the first call.
bool applied_dark = true;

// One record for the program, replaced as a whole by each put_window_fonts.
WindowFonts& installed() {
  static WindowFonts fonts;
  return fonts;
}

ImVec4 colour(ImU32 c) { return ImGui::ColorConvertU32ToFloat4(c); }

// A face's line height in ems: the toolkit sizes a face by its line height.
float face_line_per_em(const FontFace& face) {
  stbtt_fontinfo info;
  const unsigned char* data = face.data.data();
  if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) internal_error("an embedded face reads");
  // Pixels per em divided by pixels per line height, both at scale 1, which is the face's ascent
  // minus descent in ems; a face whose line is 1.17 em gives 1.17, so baking at 14.5 asks for
  // about 17 pixels of line.
  return stbtt_ScaleForMappingEmToPixels(&info, 1.0f) / stbtt_ScaleForPixelHeight(&info, 1.0f);
}

BakedFont bake_family(ImFontAtlas& atlas, FontFamily family, float em) {
  BakedFont baked{family, em, nullptr, 0.0f};
  const std::span<const std::string_view> faces = font_family_faces(family);
  // Named family@size, then cut to fit the toolkit's fixed-size name buffer with its terminating
  // 0.
  const std::string name = std::string(font_family_name(family)) + "@" + std::to_string(em);
  for (size_t i = 0; i < faces.size(); ++i) {
    const FontFace* face = find_font_face(faces[i]);
    if (!face) internal_error("a font family names an embedded face");
    const float ratio = face_line_per_em(*face);
    ImFontConfig config;
    config.FontData = const_cast<unsigned char*>(face->data.data());
    config.FontDataSize = static_cast<int>(face->data.size());
    // The atlas does not free this data; it stays owned by the embedded face.
    config.FontDataOwnedByAtlas = false;
    // The toolkit sizes a font by line height, so the em size is turned into pixels of line with
    // the face's own ratio.
    config.SizePixels = em * ratio;
    config.OversampleH = 1;
    config.OversampleV = 1;
    config.GlyphRanges = TEXT_RANGES;
    // The first face starts a new font and later faces of the family are merged into it, so the
    // returned font and ratio are those of the first face.
    config.MergeMode = i > 0;
    const size_t n = std::min(name.size(), sizeof(config.Name) - 1);
    std::memcpy(config.Name, name.data(), n);
    config.Name[n] = '\0';
    ImFont* font = atlas.AddFont(&config);
    if (i == 0) {
      baked.font = font;
      baked.line_per_em = ratio;
    }
  }
  return baked;
}

// The bake of the family nearest in size; the toolkit scales it to the size asked.
const BakedFont& nearest_bake(FontFamily family, float em) {
  const std::vector<BakedFont>& baked = installed().baked;
  const BakedFont* best = nullptr;
  float best_distance = 0.0f;
  for (const BakedFont& b : baked) {
    if (b.family != family) continue;
    // Sizes are compared by ratio on a log scale: asked for 20, a bake at 14.5 (ratio 1.38) beats
    // one at 28 (ratio 1.40); on a tie the earlier bake stays, as the comparison is strict.
    const float distance = std::fabs(std::log(em / b.em));
    if (!best || distance < best_distance) {
      best = &b;
      best_distance = distance;
    }
  }
  if (!best) internal_error("the window's fonts are installed before text is drawn");
  return *best;
}

ImVec4 grey(int level, float alpha = 1.0f) {
  const float v = static_cast<float>(level) / 255.0f;
  return ImVec4(v, v, v, alpha);
}

// Dear ImGui's standard widgets are blue; the window's are the neutral greys of a plain toolkit
// theme, so that the accent stays the one colour that stands out.
void apply_neutral_widgets(ImGuiStyle& style, bool dark) {
  const Palette& p = palette(dark);
  ImVec4* c = style.Colors;
  c[ImGuiCol_Button] = dark ? grey(60) : grey(230);
  c[ImGuiCol_ButtonHovered] = dark ? grey(70) : grey(220);
  c[ImGuiCol_ButtonActive] = dark ? grey(55) : grey(200);
  c[ImGuiCol_FrameBgHovered] = colour(p.on_accent);
  c[ImGuiCol_FrameBgActive] = colour(p.on_accent);
  c[ImGuiCol_HeaderHovered] = dark ? grey(255, 0.06f) : grey(0, 0.05f);
  c[ImGuiCol_HeaderActive] = dark ? grey(255, 0.10f) : grey(0, 0.09f);
  c[ImGuiCol_TitleBg] = colour(p.panel);
  c[ImGuiCol_TitleBgActive] = colour(p.panel);
  c[ImGuiCol_TitleBgCollapsed] = colour(p.panel);
  c[ImGuiCol_CheckMark] = colour(p.accent);
  c[ImGuiCol_ScrollbarBg] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_ResizeGrip] = ImVec4(0, 0, 0, 0);
  c[ImGuiCol_TextDisabled] = colour(p.muted);
  c[ImGuiCol_BorderShadow] = ImVec4(0, 0, 0, 0);
}

}  // namespace

const Palette& palette(bool dark) { return dark ? DARK_PALETTE : LIGHT_PALETTE; }

// Every byte of the packed word, alpha included, is scaled and rounded, which makes the result
// premultiplied: with the dark accent 0xff5c93 and 0.45, red 255 gives 115, green 92 gives 41,
// blue 147 gives 66 and alpha 255 gives 115.
std::array<uint8_t, 4> selection_fill(bool dark) {
  const float factor = dark ? DARK_SELECTION_FACTOR : LIGHT_SELECTION_FACTOR;
  const ImU32 accent = palette(dark).accent;
  std::array<uint8_t, 4> out{};
  for (int i = 0; i < 4; ++i) {
    const float channel = static_cast<float>((accent >> (8 * i)) & 0xffu);
    out[static_cast<size_t>(i)] = static_cast<uint8_t>(std::clamp(channel * factor + 0.5f, 0.0f, 255.0f));
  }
  return out;
}

void make_text_styles(ImGuiStyle& style) {
  style.ItemSpacing = ImVec2(8.0f, 7.0f);
  style.FramePadding = ImVec2(10.0f, 5.0f);
}

void apply_theme(bool dark) {
  applied_dark = dark;
  ImGuiStyle& style = ImGui::GetStyle();
  // Resets sizes and colours to the toolkit's defaults first, so nothing of the previous theme
  // survives before the standard colours and the palette are laid on.
  style = ImGuiStyle();
  if (dark) {
    ImGui::StyleColorsDark(&style);
  } else {
    ImGui::StyleColorsLight(&style);
  }
  const Palette& p = palette(dark);
  ImVec4* c = style.Colors;
  c[ImGuiCol_Text] = colour(p.text);
  c[ImGuiCol_Border] = colour(p.line);
  c[ImGuiCol_Separator] = colour(p.line);
  style.FrameBorderSize = 1.0f;
  style.FrameRounding = 6.0f;
  style.GrabRounding = 6.0f;
  style.PopupRounding = 6.0f;
  // The toolkit blends straight alpha: the premultiplied selection fill is divided back.
  const std::array<uint8_t, 4> fill = selection_fill(dark);
  const float alpha = fill[3] / 255.0f;
  // For the dark fill this gives alpha 115/255 ≈ 0.45, red 115/115 = 1.0, green 41/115 ≈ 0.36 and
  // blue 66/115 ≈ 0.57; the min keeps rounding from pushing a channel past 1.
  const ImVec4 selection(std::min(1.0f, fill[0] / 255.0f / alpha), std::min(1.0f, fill[1] / 255.0f / alpha),
                         std::min(1.0f, fill[2] / 255.0f / alpha), alpha);
  c[ImGuiCol_TextSelectedBg] = selection;
  c[ImGuiCol_Header] = selection;
  c[ImGuiCol_NavHighlight] = colour(p.accent);
  c[ImGuiCol_TableRowBgAlt] = colour(p.panel);
  c[ImGuiCol_FrameBg] = colour(p.on_accent);
  style.WindowRounding = 10.0f;
  c[ImGuiCol_WindowBg] = colour(p.card);
  c[ImGuiCol_PopupBg] = colour(p.card);
  c[ImGuiCol_ChildBg] = ImVec4(0, 0, 0, 0);
  // Runs after StyleColorsDark or StyleColorsLight, so its greys take the place of the standard
  // blue button and header colours.
  apply_neutral_widgets(style, dark);
  make_text_styles(style);
}

ImU32 hyperlink_colour() { return palette(applied_dark).accent; }

TextStyleFont text_style_font(TextStyle style) {
  // Looks the style up by the style member of each row.
  return std::ranges::find(TEXT_STYLES, style, &StyleRow::style)->font;
}

const WindowFonts& put_window_fonts(ImFontAtlas& atlas) {
  WindowFonts& fonts = installed();
  // Starts from an empty record, so bakes from an earlier atlas never stay in the list that
  // nearest_bake searches.
  fonts = WindowFonts{};
  fonts.atlas = &atlas;
  fonts.families = install_fonts(atlas, FORMULA_SIZE);
  // The families baked at the formula size come first, indexed by family number, then one bake per
  // entry of TEXT_BAKES.
  for (size_t f = 0; f < FONT_FAMILY_COUNT; ++f) {
    fonts.baked.push_back(
        {static_cast<FontFamily>(f), FORMULA_SIZE, fonts.families.fonts[f], fonts.families.line_per_em[f]});
  }
  for (const TextBake& bake : TEXT_BAKES) fonts.baked.push_back(bake_family(atlas, bake.family, bake.em));
  fonts.body = nearest_bake(FontFamily::proportional, BODY_SIZE).font;
  return fonts;
}

void install_fonts() {
  ImGuiIO& io = ImGui::GetIO();
  // The fonts are put only when the current context's atlas is not the one recorded, so an atlas
  // already prepared is reused as it is.
  if (installed().atlas != io.Fonts) put_window_fonts(*io.Fonts);
  io.FontDefault = installed().body;
}

const WindowFonts& window_fonts() { return installed(); }

FontAt font_at(FontFamily family, float em) {
  const BakedFont& baked = nearest_bake(family, em);
  // The size is pixels of line height: em 14.5 on a face with ratio 1.17 gives about 17.
  return {baked.font, em * baked.line_per_em};
}

FontAt font_at(TextStyle style) { return font_at(text_style_font(style).family, text_style_font(style).size); }

FontScope::FontScope(FontFamily family, float em) {
  const BakedFont& baked = nearest_bake(family, em);
  font_ = baked.font;
  saved_scale_ = font_->Scale;
  // Scale makes the baked font draw em × line_per_em pixels of line: a font baked with FontSize 17
  // and ratio 1.17, asked for 11.5, gets 11.5 × 1.17 / 17 ≈ 0.79.
  font_->Scale = em * baked.line_per_em / font_->FontSize;
  ImGui::PushFont(font_);
}

FontScope::FontScope(TextStyle style) : FontScope(text_style_font(style).family, text_style_font(style).size) {}

FontScope::~FontScope() {
  // The scale goes back first: popping recomputes the size of the font below, which may be
  // this same font.
  font_->Scale = saved_scale_;
  ImGui::PopFont();
}

void heading_label(ImU32 colour_, std::string_view text) {
  // The scope keeps the bold font at the section heading size until the function returns, after
  // the colour is popped.
  FontScope font(FontFamily::bold, SECTION_HEADING_SIZE);
  ImGui::PushStyleColor(ImGuiCol_Text, colour_);
  ImGui::TextUnformatted(text.data(), text.data() + text.size());
  ImGui::PopStyleColor();
}

}  // namespace veltra
