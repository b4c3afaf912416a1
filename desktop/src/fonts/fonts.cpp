#include "fonts/fonts.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include <stb_truetype.h>

#include "lib/invariant.h"

namespace veltra {

namespace {

struct FamilyInfo {
  std::string_view name;
  std::array<std::string_view, 3> faces;
  size_t face_count;
};

// ImGui's own default face is a 13-pixel bitmap font that covers nothing DejaVu Sans lacks, so
// the standard families end with "sans" rather than with it; "sans" is listed once per family.
constexpr std::array<FamilyInfo, FONT_FAMILY_COUNT> FAMILIES = {{
    {"proportional", {"sans"}, 1},
    {"monospace", {"mono", "sans"}, 2},
    {"bold", {"bold", "sans"}, 2},
    {"math", {"serif", "sans"}, 2},
    {"math-it", {"serif-it", "serif", "sans"}, 3},
    {"math-bf", {"serif-bf", "serif", "sans"}, 3},
}};

// What the pages and formulas write: Latin with its accents and combining marks, Greek,
// punctuation, primes, sub- and superscripts, letterlike symbols, arrows, mathematical
// operators, floors and ceilings, and the mathematical brackets.
constexpr ImWchar GLYPH_RANGES[] = {
    0x0020, 0x017F, 0x0300, 0x03FF, 0x2000, 0x209F, 0x2100, 0x214F, 0x2190, 0x23FF, 0x25A0, 0x25FF,
    0x27E6, 0x27EF, 0xFFFD, 0xFFFD, 0,
};

// A face's line height (ascent minus descent) in ems: ImGui sizes a face by its line height.
float line_per_em(const FontFace& face) {
  stbtt_fontinfo info;
  const unsigned char* data = face.data.data();
  if (!stbtt_InitFont(&info, data, stbtt_GetFontOffsetForIndex(data, 0))) {
    internal_error("an embedded font face reads");
  }
  return stbtt_ScaleForMappingEmToPixels(&info, 1.0f) / stbtt_ScaleForPixelHeight(&info, 1.0f);
}

const FontFace& face_named(std::string_view name) {
  const FontFace* face = find_font_face(name);
  if (!face) internal_error("a font family names an embedded face");
  return *face;
}

}  // namespace

const FontFace* find_font_face(std::string_view name) {
  for (const FontFace& face : font_faces()) {
    if (face.name == name) return &face;
  }
  return nullptr;
}

std::string_view font_family_name(FontFamily family) { return FAMILIES[static_cast<size_t>(family)].name; }

std::span<const std::string_view> font_family_faces(FontFamily family) {
  const FamilyInfo& info = FAMILIES[static_cast<size_t>(family)];
  return {info.faces.data(), info.face_count};
}

FontSet install_fonts(ImFontAtlas& atlas, float em_pixels) {
  atlas.Clear();
  FontSet set;
  for (size_t f = 0; f < FONT_FAMILY_COUNT; ++f) {
    const FamilyInfo& family = FAMILIES[f];
    for (size_t i = 0; i < family.face_count; ++i) {
      const FontFace& face = face_named(family.faces[i]);
      const float ratio = line_per_em(face);
      ImFontConfig config;
      // The atlas reads the stored bytes in place and must not free them.
      config.FontData = const_cast<unsigned char*>(face.data.data());
      config.FontDataSize = static_cast<int>(face.data.size());
      config.FontDataOwnedByAtlas = false;
      config.SizePixels = em_pixels * ratio;
      // Formulas are drawn at many sizes from one bitmap: no horizontal oversampling at a size
      // this large, which would triple the atlas for no visible gain.
      config.OversampleH = 1;
      config.OversampleV = 1;
      config.GlyphRanges = GLYPH_RANGES;
      config.MergeMode = i > 0;  // a merged face only adds the characters that earlier faces lack
      const size_t n = std::min(family.name.size(), sizeof(config.Name) - 1);
      std::memcpy(config.Name, family.name.data(), n);
      config.Name[n] = '\0';
      ImFont* font = atlas.AddFont(&config);
      if (i == 0) {
        set.fonts[f] = font;
        set.line_per_em[f] = ratio;
      }
    }
  }
  return set;
}

FontSet font_set(const ImFontAtlas& atlas) {
  if (!atlas.IsBuilt()) internal_error("the font atlas is built before a formula is laid out");
  FontSet set;
  for (ImFont* font : atlas.Fonts) {
    if (!font->ConfigData) continue;
    for (size_t f = 0; f < FONT_FAMILY_COUNT; ++f) {
      if (FAMILIES[f].name == std::string_view(font->ConfigData->Name) && !set.fonts[f]) {
        set.fonts[f] = font;
      }
    }
  }
  for (size_t f = 0; f < FONT_FAMILY_COUNT; ++f) {
    if (!set.fonts[f]) internal_error("the font atlas holds the program's font families");
    set.line_per_em[f] = line_per_em(face_named(FAMILIES[f].faces[0]));
  }
  return set;
}

WindowlessGui::WindowlessGui(float em_pixels, ImVec2 display_size) {
  start([em_pixels](ImFontAtlas& atlas) { install_fonts(atlas, em_pixels); }, display_size);
}

WindowlessGui::WindowlessGui(const std::function<void(ImFontAtlas&)>& put_fonts, ImVec2 display_size) {
  start(put_fonts, display_size);
}

void WindowlessGui::start(const std::function<void(ImFontAtlas&)>& put_fonts, ImVec2 display_size) {
  previous_ = ImGui::GetCurrentContext();
  context_ = ImGui::CreateContext();
  ImGui::SetCurrentContext(context_);
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.DisplaySize = display_size;
  io.DeltaTime = 1.0f / 60.0f;
  put_fonts(*io.Fonts);
  unsigned char* pixels = nullptr;
  int width = 0;
  int height = 0;
  io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
  // No renderer takes the texture; any identity other than none will do.
  io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<intptr_t>(1)));
  fonts_ = font_set(*io.Fonts);
  atlas_ = io.Fonts;
  ImGui::NewFrame();
}

void WindowlessGui::next_frame(const std::function<void()>& input) {
  ImGui::Render();
  if (input) input();
  ImGui::NewFrame();
}

WindowlessGui::~WindowlessGui() {
  ImGui::EndFrame();
  ImGui::DestroyContext(context_);
  ImGui::SetCurrentContext(previous_);
}

const unsigned char* WindowlessGui::texture(int* width, int* height) const {
  unsigned char* pixels = nullptr;
  atlas_->GetTexDataAsRGBA32(&pixels, width, height);
  return pixels;
}

}  // namespace veltra
