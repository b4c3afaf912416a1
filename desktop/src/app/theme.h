// The window's look: the six embedded faces baked into the toolkit's font atlas with their
// families, the text styles and spacing, the ten colours of each theme and the theme applied to
// the toolkit's style, and the small bold section heading.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "fonts/fonts.h"

namespace veltra {

// Opaque sRGB colours by role.
struct Palette {
  ImU32 bg;         // page background
  ImU32 panel;      // top bar and search panel
  ImU32 card;       // cards of the pages
  ImU32 line;       // 1-point borders
  ImU32 text;       // main text
  ImU32 muted;      // secondary text
  ImU32 accent;     // home button, titles, links, selection
  ImU32 good;       // title of a solved answer
  ImU32 bad;        // errors, title of an answer not solved
  ImU32 on_accent;  // formula and value boxes, text entry fields
};

const Palette& palette(bool dark);

// The selection fill: the accent's four channels scaled by 0.45 (dark) or 0.25 (light), as a
// premultiplied colour {r, g, b, a}.
std::array<uint8_t, 4> selection_fill(bool dark);

// The toolkit's standard visuals of the theme with the palette's changes, then the text styles
// and spacing.
void apply_theme(bool dark);

// The hyperlink colour of the theme applied last: its accent.
ImU32 hyperlink_colour();

// The spacing of the window: items 8 by 7 apart, button text 10 by 5 inside its frame, widgets
// about 26 high.
void make_text_styles(ImGuiStyle& style);

enum class TextStyle : uint8_t { heading, body, button, small, monospace };

struct TextStyleFont {
  float size;  // points per em
  FontFamily family;
};
TextStyleFont text_style_font(TextStyle style);

// The window's fonts: every family baked at the formula size (what the formula typesetting
// reads through font_set) and the text families again at the sizes of the body text, so that
// the common sizes are drawn from bitmaps of their own size.
struct BakedFont {
  FontFamily family;
  float em;  // points per em it was baked at
  ImFont* font;
  float line_per_em;
};

struct WindowFonts {
  const ImFontAtlas* atlas = nullptr;  // the atlas they were put into
  FontSet families;                    // at the formula size
  std::vector<BakedFont> baked;
  ImFont* body = nullptr;
};

// Replaces the atlas's fonts by the window's; the atlas still has to be built. Any thread, while
// no GUI context uses the atlas: the window prepares its atlas while the display starts.
const WindowFonts& put_window_fonts(ImFontAtlas& atlas);

// The window's fonts in the current GUI context (put into its atlas unless they are there
// already), the body style its default font.
void install_fonts();

// The fonts installed last (main thread).
const WindowFonts& window_fonts();

// The font that draws a family at an em size, and the size to hand the toolkit's text calls.
struct FontAt {
  ImFont* font;
  float size;  // pixels of line height
};
FontAt font_at(FontFamily family, float em);
FontAt font_at(TextStyle style);

// Text in a family at a size until the scope ends (main thread; scopes nest).
class FontScope {
 public:
  FontScope(FontFamily family, float em);
  explicit FontScope(TextStyle style);
  ~FontScope();
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  ImFont* font_ = nullptr;
  float saved_scale_ = 1.0f;
};

// A label at 11.5 in the family "bold" in the colour.
void heading_label(ImU32 colour, std::string_view text);

}  // namespace veltra
