/*
 * Turns the figures of a computed request into pictures. compute_figures reads the request text
 * back and hands this thread's last SOLVED result to the figure builder when its cache key matches
 * the request. The builder's figures pass through a JSON write and read, and each SVG is then
 * prepared by prepare_svg and drawn by librsvg onto a cairo ARGB32 surface. The surface's
 * premultiplied words become straight-alpha RGBA rows. Fonts come from a fontconfig configuration
 * built once per process from embedded faces and set current before any drawing. upload_figures
 * later makes textures through the caller's loader.
 */
#include "compute/figure_images.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <mutex>

#include <cairo.h>
#include <fontconfig/fontconfig.h>
#include <librsvg/rsvg.h>

#include "compute/compute_answer.h"
#include "engine/answer.h"
#include "fonts/fonts.h"
#include "lib/invariant.h"

namespace veltra {

namespace {

// Inputs past this count are dropped, in order, before the builder sees them.
constexpr size_t MOST_FIGURE_INPUTS = 64;
// Upper bound for each side in pixel_side, so a document 5000 units wide at scale 1 gets 4096
// pixels.
constexpr uint32_t MOST_PIXELS = 4096;

// The renderer finds its fonts through fontconfig, which knows only files. The faces are handed
// to it as anonymous in-memory files, and its configuration is parsed from this text: no font
// directory is scanned and no cache is read or written.
constexpr std::string_view FIGURE_FONT_CONFIG = R"(<?xml version="1.0"?>
<fontconfig>
  <alias binding="strong"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="strong"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="strong"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last" binding="weak"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// Each name must be found by find_font_face, or the process stops through internal_error.
constexpr std::array<std::string_view, 3> FIGURE_FACES = {"sans", "bold", "mono"};

// The face's bytes in an anonymous memory file; the path by which this process reads it.
std::string memory_file(const FontFace& face) {
  // MFD_CLOEXEC keeps the descriptor out of child processes; the name given is only a label.
  const int fd = memfd_create("veltra-font", MFD_CLOEXEC);
  if (fd < 0) internal_error("an in-memory file holds a figure font");
  size_t written = 0;
  // write may take fewer bytes than asked, so the loop resumes at the offset reached; a return of
  // 0 or less is treated as failure rather than retried.
  while (written < face.data.size()) {
    const ssize_t n = write(fd, face.data.data() + written, face.data.size() - written);
    if (n <= 0) internal_error("an in-memory file holds a figure font");
    written += static_cast<size_t>(n);
  }
  // Kept open for the life of the process: the renderer opens the face by this path.
  return "/proc/self/fd/" + std::to_string(fd);
}

// Every failure here goes to internal_error; there is no fallback to the system's fonts.
void build_figure_fonts() {
  FcConfig* config = FcConfigCreate();
  if (!config) internal_error("the figure font configuration is made");
  const std::string text(FIGURE_FONT_CONFIG);
  // The FcTrue asks fontconfig to report a bad configuration, and a false return stops the
  // process.
  if (!FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(text.c_str()), FcTrue))
    internal_error("the figure font configuration parses");
  for (std::string_view name : FIGURE_FACES) {
    const FontFace* face = find_font_face(name);
    if (!face) internal_error("the figure fonts are embedded");
    const std::string path = memory_file(*face);
    if (!FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())))
      internal_error("a figure font loads");
  }
  // Set before any text is shaped, so that the renderer never loads the system configuration.
  if (!FcConfigSetCurrent(config)) internal_error("the figure font configuration is used");
}

// Accepts only a non-negative integer of plain digits with an optional leading '+': "12" gives 12,
// while "1.5", "-3" and "1e3" give none, and a value beyond uint64 range fails from_chars and
// gives none.
std::optional<uint64_t> budget_count(const JsonValue* v) {
  if (!v || !v->is_number()) return std::nullopt;
  std::string_view text = v->number_text();
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
  uint64_t n = 0;
  const auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return n;
}

// Only a finite, strictly positive number is a time budget; the !(x > 0) test also rejects
// not-a-number along with 0 and negatives.
std::optional<double> budget_ms(const JsonValue* v) {
  if (!v || !v->is_number()) return std::nullopt;
  const std::optional<double> x = json_number_to_f64(v->number_text());
  if (!x || !std::isfinite(*x) || !(*x > 0.0)) return std::nullopt;
  return x;
}

// A missing member or a non-string value reads as empty text.
std::string text_member(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  const std::string* s = v ? v->if_string() : nullptr;
  return s ? *s : std::string();
}

// The figures written as the exchange list and read back, as every reader of figures sees them.
std::vector<ShownFigure> exchange_figures(const std::vector<Figure>& figures) {
  JsonArray list;
  list.reserve(figures.size());
  for (const Figure& f : figures) {
    list.push_back(json_object({{"slug", json_string(f.slug)},
                                {"title", json_string(f.title)},
                                {"svg", json_string(f.svg)},
                                {"caption", json_string(f.caption)}}));
  }
  // Written as text and parsed back, so the figures carry what the JSON encoding keeps; if the
  // parse or the array check fails, no figures are shown.
  JsonResult<JsonValue> read = parse_json_text(write_json_array(list));
  std::vector<ShownFigure> shown;
  const JsonArray* elements = read ? read->if_array() : nullptr;
  if (!elements) return shown;
  for (const JsonValue& element : *elements) {
    // ShownFigure puts caption before svg; the image is left empty and drawn later by
    // compute_figures.
    shown.push_back({text_member(element, "slug"), text_member(element, "title"), text_member(element, "caption"),
                     text_member(element, "svg"), nullptr});
  }
  return shown;
}

// One deleter for the four C handle kinds, picked by overload, so each unique_ptr frees its object
// with the matching library call.
struct Unref {
  void operator()(RsvgHandle* h) const { g_object_unref(h); }
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
  void operator()(cairo_t* c) const { cairo_destroy(c); }
  void operator()(GError* e) const { g_error_free(e); }
};

// The document's size: its width and height in pixels, else its view box.
std::optional<std::pair<double, double>> document_size(RsvgHandle* handle) {
  double width = 0;
  double height = 0;
  // Prefers the size librsvg can give in pixels; when that fails, falls back to the view box size
  // in user units, and with neither the figure is not drawn.
  if (rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height)) return std::pair{width, height};
  gboolean has_viewbox = FALSE;
  RsvgRectangle viewbox{};
  rsvg_handle_get_intrinsic_dimensions(handle, nullptr, nullptr, nullptr, nullptr, &has_viewbox, &viewbox);
  if (has_viewbox) return std::pair{viewbox.width, viewbox.height};
  return std::nullopt;
}

// Rounds size times scale up, then clamps to 1..4096: 100.2 at scale 2 gives ceil(200.4) = 201.
// Huge values saturate before the cast, which is undefined for a double beyond uint32 range.
uint32_t pixel_side(double size, float scale) {
  const double x = std::ceil(size * static_cast<double>(scale));
  uint32_t n = 0;
  if (x >= static_cast<double>(std::numeric_limits<uint32_t>::max())) {
    n = std::numeric_limits<uint32_t>::max();
  } else if (x > 0.0) {  // negative and not-a-number become 0
    n = static_cast<uint32_t>(x);
  }
  return std::clamp<uint32_t>(n, 1, MOST_PIXELS);
}

}  // namespace

// call_once makes concurrent first callers wait for the single build; later calls return at once.
void load_figure_fonts() {
  static std::once_flag once;
  std::call_once(once, build_figure_fonts);
}

PixelSize figure_pixel_size(double width, double height, float scale) {
  return {pixel_side(width, scale), pixel_side(height, scale)};
}

// Each word is read as a native uint32, so the shifts pick channels independent of byte order.
// Fully transparent pixels get zero colour, and opaque ones pass through unchanged.
void unpremultiply_argb(const uint32_t* words, size_t count, uint8_t* rgba) {
  for (size_t i = 0; i < count; ++i) {
    const uint32_t w = words[i];
    const uint32_t a = w >> 24;
    uint32_t c[3] = {(w >> 16) & 0xffu, (w >> 8) & 0xffu, w & 0xffu};
    // Example: alpha 128 with a premultiplied channel of 64 gives (64*510 + 128) / 256 = 128; the
    // min keeps a channel larger than its alpha from passing 255.
    if (a == 0) {
      c[0] = c[1] = c[2] = 0;
    } else if (a < 255) {
      // c * 255 / a rounded half up, in integers.
      for (uint32_t& v : c) v = std::min<uint32_t>(255, (v * 255 * 2 + a) / (2 * a));
    }
    // Output bytes are written R, G, B, A, four per pixel.
    uint8_t* out = rgba + i * 4;
    out[0] = static_cast<uint8_t>(c[0]);
    out[1] = static_cast<uint8_t>(c[1]);
    out[2] = static_cast<uint8_t>(c[2]);
    out[3] = static_cast<uint8_t>(a);
  }
}

// Returns none at each failure: empty text, a document that does not parse, no size, a surface
// cairo cannot make, or a failed render.
SharedImage rasterize_figure(std::string_view svg, bool dark, float scale) {
  if (svg.empty()) return nullptr;
  load_figure_fonts();
  const std::string text = prepare_svg(svg, dark);

  GError* raw_error = nullptr;
  std::unique_ptr<RsvgHandle, Unref> handle(
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(text.data()), text.size(), &raw_error));
  // Owned at once, so a parse error is freed whether or not a handle was made.
  std::unique_ptr<GError, Unref> error(raw_error);
  if (!handle) return nullptr;
  // Set before the size is asked, since it governs how physical units resolve to pixels.
  rsvg_handle_set_dpi(handle.get(), 96.0);
  const std::optional<std::pair<double, double>> size = document_size(handle.get());
  if (!size) return nullptr;
  // The surface is rounded up and capped at 4096 a side, so a larger document is cut at the edge
  // rather than shrunk.
  const PixelSize pixels = figure_pixel_size(size->first, size->second, scale);

  std::unique_ptr<cairo_surface_t, Unref> surface(cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(pixels.width), static_cast<int>(pixels.height)));
  if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
  std::unique_ptr<cairo_t, Unref> cr(cairo_create(surface.get()));
  // Maps document units to pixels with the same scale that sized the surface.
  cairo_scale(cr.get(), scale, scale);
  const RsvgRectangle viewport{0.0, 0.0, size->first, size->second};
  // Cleared for the render call; error.reset then frees whatever that call reports.
  raw_error = nullptr;
  const bool drawn = rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &raw_error);
  error.reset(raw_error);
  if (!drawn) return nullptr;
  // Flushed before the pixel memory is read directly, so every drawing operation has landed.
  cairo_surface_flush(surface.get());

  auto image = std::make_shared<RgbaImage>();
  image->width = pixels.width;
  image->height = pixels.height;
  image->pixels.resize(size_t{pixels.width} * pixels.height * 4);
  const unsigned char* data = cairo_image_surface_get_data(surface.get());
  // Rows sit stride bytes apart, which may exceed width * 4, so each row is converted on its own
  // into the packed output.
  const size_t stride = static_cast<size_t>(cairo_image_surface_get_stride(surface.get()));
  for (uint32_t y = 0; y < pixels.height; ++y) {
    unpremultiply_argb(reinterpret_cast<const uint32_t*>(data + y * stride), pixels.width,
                       image->pixels.data() + size_t{y} * pixels.width * 4);
  }
  return image;
}

// An unreadable request gives no figures; missing members give empty inputs, no budgets, an empty
// key and no target.
std::vector<ShownFigure> compute_figures(const Model& (*model)(), std::string_view request_text, bool dark,
                                         float scale, const FigureBuilder& build) {
  const Model& engine_model = model();
  JsonResult<JsonValue> read = parse_json_text(request_text);
  if (!read) return {};
  const JsonValue& request = *read;

  const JsonValue* stated = request.find("inputs");
  RequestInputs inputs = stated ? request_inputs(*stated) : RequestInputs();
  if (inputs.size() > MOST_FIGURE_INPUTS) inputs.erase(inputs.begin() + MOST_FIGURE_INPUTS, inputs.end());
  const std::optional<uint64_t> count = budget_count(request.find("budget"));
  const std::optional<double> ms = budget_ms(request.find("ms"));
  const std::string key = text_member(request, "key");
  const JsonValue* target_value = request.find("target");
  const std::optional<std::string_view> target =
      target_value && target_value->is_string() ? std::optional<std::string_view>(target_value->as_string())
                                                : std::nullopt;

  // The saved solve is copied to the builder only when it answered this very request by
  // request_cache_key; the thread's slot itself is left in place.
  std::optional<FirstEvaluation> first;
  const std::optional<LastSolved>& solved = last_solved();
  if (solved && solved->request_key == request_cache_key(request)) {
    first.emplace(solved->result, solved->work);
  }

  std::vector<ShownFigure> shown =
      exchange_figures(build(engine_model, key, inputs, ms, target, count, std::move(first)));
  // Images are drawn from each svg as read back, in the chosen theme and scale.
  for (ShownFigure& figure : shown) figure.image = rasterize_figure(figure.svg, dark, scale);
  return shown;
}

// The production path: the builder is build_figures itself, forwarded argument for argument.
std::vector<ShownFigure> compute_figures(const Model& (*model)(), std::string_view request_text, bool dark,
                                         float scale) {
  return compute_figures(model, request_text, dark, scale,
                         [](const Model& m, std::string_view key, const RequestInputs& inputs, std::optional<double> ms,
                            std::optional<std::string_view> target, std::optional<uint64_t> count,
                            std::optional<FirstEvaluation> first) {
                           return build_figures(m, key, inputs, ms, target, count, std::move(first));
                         });
}

// Texture names are "fig-" plus the slug; a figure without an image keeps its place with no
// texture.
std::vector<PageFigure> upload_figures(const TextureLoader& load, std::vector<ShownFigure> figures) {
  std::vector<PageFigure> out;
  out.reserve(figures.size());
  for (ShownFigure& figure : figures) {
    TextureHandle texture = figure.image ? load("fig-" + figure.slug, *figure.image) : nullptr;
    out.push_back({std::move(texture), std::move(figure)});
  }
  return out;
}

}  // namespace veltra
