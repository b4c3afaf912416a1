// The figures of a solved answer turned into pictures: the figure builder's SVG documents, their
// numbers tamed and their grey tones rewritten for the dark theme, rendered by librsvg and cairo
// with the embedded faces into straight-alpha RGBA images, and those images into GUI textures.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "figures/figures.h"

namespace veltra {

struct Model;

// Straight-alpha RGBA8, row by row from the top; 1 to 4096 pixels a side.
struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4 bytes
};
// Never changed once made, so the old picture can be shown while a new one is drawn.
using SharedImage = std::shared_ptr<const RgbaImage>;

struct ShownFigure {
  std::string slug;
  std::string title;
  std::string caption;
  std::string svg;    // as the builder wrote it: the theme rewrite applies to the rendered copy only
  SharedImage image;  // none when the document did not draw
};

// A texture the GUI can draw; dropping the last handle frees it.
struct GuiTexture {
  ImTextureID id = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
};
using TextureHandle = std::shared_ptr<const GuiTexture>;

// Loads a named texture from an image (linear filtering, clamped to the edge, no mipmaps).
using TextureLoader = std::function<TextureHandle(const std::string& name, const RgbaImage& image)>;

struct PageFigure {
  TextureHandle texture;  // none when the figure has no image
  ShownFigure figure;
};

// The figures of the request that this thread has just computed, rasterized at `scale` in the
// theme; none when the request text does not read.
std::vector<ShownFigure> compute_figures(const Model& (*model)(), std::string_view request_text, bool dark,
                                         float scale);

// The figure builder that compute_figures calls (tests stand in their own).
using FigureBuilder = std::function<std::vector<Figure>(
    const Model& model, std::string_view key, const RequestInputs& inputs, std::optional<double> ms,
    std::optional<std::string_view> target, std::optional<uint64_t> count, std::optional<FirstEvaluation> first)>;
std::vector<ShownFigure> compute_figures(const Model& (*model)(), std::string_view request_text, bool dark,
                                         float scale, const FigureBuilder& build);

// The document with its coordinates tamed and, in the dark theme, its greys and its halo colour
// rewritten.
std::string prepare_svg(std::string_view svg, bool dark);

// One document rendered; none when it is empty or does not parse.
SharedImage rasterize_figure(std::string_view svg, bool dark, float scale);

// Every number of an attribute value clamped to +-100000 ("0" when not finite).
std::string sanitize_svg_numbers(std::string_view value);
void clamp_svg_number(std::string_view token, std::string& out);
// Fixed notation with at most two decimals, trailing zeros and point removed.
std::string format_svg_number(double x);
// A path's "d": a path of moves and lines with a coordinate beyond 3000 is clipped to the view
// extended by 4000 on every side; any other path has its numbers clamped.
std::string tame_svg_path(std::string_view d);

// The pixel size of a document of `width` by `height` at `scale`: rounded up, 1 to 4096.
struct PixelSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};
PixelSize figure_pixel_size(double width, double height, float scale);

// Premultiplied 0xAARRGGBB words (cairo's ARGB32) to straight-alpha RGBA bytes.
void unpremultiply_argb(const uint32_t* words, size_t count, uint8_t* rgba);

// The figure rendering options, built once per process: the embedded DejaVu Sans, Sans Bold and
// Sans Mono in a font configuration held in memory, which the renderer uses from then on.
void load_figure_fonts();

// Textures for the figures that have images, in order (main thread).
std::vector<PageFigure> upload_figures(const TextureLoader& load, std::vector<ShownFigure> figures);

}  // namespace veltra
