// The program's fonts: six DejaVu faces stored whole in the program, and the families that the
// pages and the formula typesetting draw in, installed into a Dear ImGui font atlas. Also a
// window-less GUI context with those fonts, for checks and pictures made without a screen.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include <imgui.h>

namespace veltra {

struct FontFace {
  std::string_view name;
  std::span<const unsigned char> data;  // a TrueType file
};

// "sans", "bold", "mono", "serif", "serif-it", "serif-bf", in this order.
std::span<const FontFace> font_faces();
const FontFace* find_font_face(std::string_view name);

enum class FontFamily : uint8_t { proportional, monospace, bold, math, math_it, math_bf };
inline constexpr size_t FONT_FAMILY_COUNT = 6;

// "proportional", "monospace", "bold", "math", "math-it", "math-bf".
std::string_view font_family_name(FontFamily family);

// The family's faces in lookup order: a character missing from one face is taken from the next.
std::span<const std::string_view> font_family_faces(FontFamily family);

// The families of an atlas, one ImFont each. Sizes in this program are em sizes in points (a
// capital is about 0.73 of one), while ImGui sizes a font by its line height: `imgui_size` is
// the size to hand to ImGui for an em size.
struct FontSet {
  std::array<ImFont*, FONT_FAMILY_COUNT> fonts{};
  std::array<float, FONT_FAMILY_COUNT> line_per_em{};

  ImFont* font(FontFamily family) const { return fonts[static_cast<size_t>(family)]; }
  float imgui_size(FontFamily family, float em) const { return em * line_per_em[static_cast<size_t>(family)]; }
};

// Replaces the atlas's fonts by the families, each baked at `em_pixels` pixels per em with its
// faces merged in lookup order. The atlas still has to be built (ImGui builds it when its
// texture is first asked for).
FontSet install_fonts(ImFontAtlas& atlas, float em_pixels);

// The families that install_fonts put into an atlas that has been built since; asking an atlas
// that is not built or holds other fonts is a broken invariant.
FontSet font_set(const ImFontAtlas& atlas);

// A Dear ImGui context of its own with the fonts installed and built, and a frame begun: what a
// check or a picture needs of the toolkit, without a window. It is the current context while
// it lives, and writes no settings file.
class WindowlessGui {
 public:
  explicit WindowlessGui(float em_pixels = 32.0f, ImVec2 display_size = {1600.0f, 1200.0f});
  // With the fonts that `put_fonts` puts into the atlas (which must include the families of
  // install_fonts), e.g. the window's own.
  WindowlessGui(const std::function<void(ImFontAtlas&)>& put_fonts, ImVec2 display_size);
  ~WindowlessGui();
  WindowlessGui(const WindowlessGui&) = delete;
  WindowlessGui& operator=(const WindowlessGui&) = delete;

  const FontSet& fonts() const { return fonts_; }
  // Ends the frame (rendered into draw lists that nothing shows), calls `input` (which may set
  // the next frame's input on the context's IO: the toolkit drops typed characters at the end
  // of a frame) and begins the next frame.
  void next_frame(const std::function<void()>& input = {});
  // The atlas texture as 8-bit RGBA, for a software painter.
  const unsigned char* texture(int* width, int* height) const;

 private:
  ImGuiContext* context_ = nullptr;
  ImGuiContext* previous_ = nullptr;
  ImFontAtlas* atlas_ = nullptr;
  FontSet fonts_;

  void start(const std::function<void(ImFontAtlas&)>& put_fonts, ImVec2 display_size);
};

}  // namespace veltra
