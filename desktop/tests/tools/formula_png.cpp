// formula-png OUT_DIR [KEY...]: paints shipped formulas into PNG pictures with the program's own
// fonts, without a window, so that a person can look at the typesetting.
//
// Each picture is a card as the capability page draws it: the formula box (show_math) and the
// conditions (show_formula), in a Dear ImGui window of a window-less context. The frame's draw
// lists are then rasterized here in software (textured, coloured triangles), twice enlarged.
// Without keys it paints a chosen set: capabilities whose formulas hold roots, fenced groups,
// floors, sums, integrals, primes and nested fractions, the widest formula in a narrow card, and
// a gallery of the constructs the shipped model does not use yet.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "data/data.h"
#include "math/display.h"

namespace veltra {
namespace {

// Every draw-list position and clip rectangle is scaled by this, and the canvas is sized by it, so
// pictures have twice the points' resolution.
constexpr float ZOOM = 2.0f;
constexpr ImU32 INK = IM_COL32(0x1d, 0x1b, 0x26, 255);     // the light theme's text
constexpr ImU32 ACCENT = IM_COL32(0xe0, 0x30, 0x6f, 255);  // and its accent

// A view of the font atlas's RGBA pixels; only the alpha channel is read.
struct Texture {
  const unsigned char* rgba;
  int width;
  int height;
  float sample_alpha(float u, float v) const {
    // Bilinear, as a GPU samples the atlas.
    const float x = u * static_cast<float>(width) - 0.5f;
    const float y = v * static_cast<float>(height) - 0.5f;
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    auto at = [&](int xi, int yi) {
      xi = std::clamp(xi, 0, width - 1);
      yi = std::clamp(yi, 0, height - 1);
      return static_cast<float>(rgba[(static_cast<size_t>(yi) * static_cast<size_t>(width) + static_cast<size_t>(xi)) * 4 + 3]) / 255.0f;
    };
    const float top = at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx;
    const float bottom = at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx;
    return top * (1 - fy) + bottom * fy;
  }
};

// An RGB picture that starts white (every channel 1.0) and takes triangles blended over it.
struct Canvas {
  int width;
  int height;
  std::vector<float> rgb;  // 0..1, no alpha: the card is opaque

  Canvas(int w, int h) : width(w), height(h), rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3, 1.0f) {}

  // Straight alpha over: the new colour weighs by its alpha, the old by the rest.
  void blend(int x, int y, const float colour[4]) {
    float* p = &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
    for (int c = 0; c < 3; ++c) p[c] = colour[c] * colour[3] + p[c] * (1.0f - colour[3]);
  }

  // A triangle with colours and texture coordinates at its corners, sampled at pixel centres;
  // an edge belongs to the triangle on its top or left side only, so shared edges blend once.
  void triangle(const ImDrawVert* v[3], const Texture& tex, const ImVec4& clip) {
    ImVec2 p[3];
    for (int i = 0; i < 3; ++i) p[i] = ImVec2(v[i]->pos.x * ZOOM, v[i]->pos.y * ZOOM);
    // Twice the signed area; a flat triangle covers nothing, and a clockwise one swaps two corners
    // (positions and vertices together) so every inside pixel has positive edge values.
    float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (area == 0.0f) return;
    if (area < 0) {
      std::swap(p[1], p[2]);
      std::swap(v[1], v[2]);
      area = -area;
    }
    // The bounding box in pixels, kept inside the canvas and the zoomed clip rectangle; the clip's
    // right and bottom edges are exclusive, hence the -1.
    const int x0 = std::max({0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))), static_cast<int>(clip.x * ZOOM)});
    const int y0 = std::max({0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))), static_cast<int>(clip.y * ZOOM)});
    const int x1 = std::min({width - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))), static_cast<int>(clip.z * ZOOM) - 1});
    const int y1 = std::min({height - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))), static_cast<int>(clip.w * ZOOM) - 1});
    auto edge = [](ImVec2 a, ImVec2 b, float x, float y) { return (b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x); };
    auto top_left = [](ImVec2 a, ImVec2 b) { return (a.y == b.y && b.x < a.x) || b.y < a.y; };
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        // Each w[i] is measured against the edge opposite corner i, so w[i] / area is corner i's
        // barycentric weight for colour and texture coordinates.
        float w[3] = {edge(p[1], p[2], px, py), edge(p[2], p[0], px, py), edge(p[0], p[1], px, py)};
        const ImVec2 a[3] = {p[1], p[2], p[0]};
        const ImVec2 b[3] = {p[2], p[0], p[1]};
        bool inside = true;
        for (int i = 0; i < 3; ++i) inside = inside && (w[i] > 0 || (w[i] == 0 && top_left(a[i], b[i])));
        if (!inside) continue;
        float colour[4] = {0, 0, 0, 0};
        float u = 0;
        float t = 0;
        for (int i = 0; i < 3; ++i) {
          const float k = w[i] / area;
          const ImU32 c = v[i]->col;
          colour[0] += k * static_cast<float>((c >> IM_COL32_R_SHIFT) & 0xFF) / 255.0f;
          colour[1] += k * static_cast<float>((c >> IM_COL32_G_SHIFT) & 0xFF) / 255.0f;
          colour[2] += k * static_cast<float>((c >> IM_COL32_B_SHIFT) & 0xFF) / 255.0f;
          colour[3] += k * static_cast<float>((c >> IM_COL32_A_SHIFT) & 0xFF) / 255.0f;
          u += k * v[i]->uv.x;
          t += k * v[i]->uv.y;
        }
        // The vertex colour's alpha is multiplied by the atlas alpha at the interpolated
        // coordinates, so glyph coverage comes from the atlas.
        colour[3] *= tex.sample_alpha(u, t);
        blend(x, y, colour);
      }
    }
  }

  // Walks every draw command of every list, taking three indices per triangle, each offset by the
  // command's index and vertex offsets; callback commands draw nothing and are skipped.
  void draw(const ImDrawData& data, const Texture& tex) {
    for (int l = 0; l < data.CmdListsCount; ++l) {
      const ImDrawList& list = *data.CmdLists[l];
      for (const ImDrawCmd& cmd : list.CmdBuffer) {
        if (cmd.UserCallback) continue;
        for (unsigned i = 0; i + 2 < cmd.ElemCount; i += 3) {
          const ImDrawVert* v[3];
          for (unsigned k = 0; k < 3; ++k) v[k] = &list.VtxBuffer[static_cast<int>(cmd.VtxOffset + list.IdxBuffer[static_cast<int>(cmd.IdxOffset + i + k)])];
          triangle(v, tex, cmd.ClipRect);
        }
      }
    }
  }

  // Each float channel is clamped to 0..1 and rounded to a byte; the PNG has three channels and
  // rows of width * 3 bytes.
  bool write_png(const std::string& path) const {
    std::vector<unsigned char> out(rgb.size());
    for (size_t i = 0; i < rgb.size(); ++i) {
      // The colours are sRGB values blended as they are, as the GUI blends them.
      out[i] = static_cast<unsigned char>(std::lround(std::clamp(rgb[i], 0.0f, 1.0f) * 255.0f));
    }
    return stbi_write_png(path.c_str(), width, height, 3, out.data(), width * 3) != 0;
  }
};

// A picture to paint: its file name, the width of its content, and what draws its content in the
// window.
struct Card {
  std::string name;
  float width;  // of the card's content, in points
  std::function<void()> draw;
};

// Draws the card in a window of the frame, renders the frame and writes the picture of it.
bool paint_card(const WindowlessGui& gui, const Card& card, const std::string& dir) {
  const ImGuiStyle& style = ImGui::GetStyle();
  ImGui::SetNextWindowPos(ImVec2(0, 0));
  // The window is the content width plus padding on both sides, and as tall as the display, so the
  // content is never cut before its height is measured.
  ImGui::SetNextWindowSize(ImVec2(card.width + 2 * style.WindowPadding.x, ImGui::GetIO().DisplaySize.y));
  ImGui::Begin(card.name.c_str(), nullptr,
               ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoScrollbar |
                   ImGuiWindowFlags_NoSavedSettings | ImGuiWindowFlags_NoBackground);
  card.draw();
  // The content's height: where the cursor stopped, plus the bottom padding, minus the item
  // spacing the last item left after itself.
  const float height = ImGui::GetCursorPosY() + style.WindowPadding.y - style.ItemSpacing.y;
  ImGui::End();
  // Render ends the frame and gives the draw data; NewFrame then opens the next frame, so the next
  // card's Begin finds one open.
  ImGui::Render();
  int tw = 0;
  int th = 0;
  const unsigned char* pixels = gui.texture(&tw, &th);
  Canvas canvas(static_cast<int>(std::ceil((card.width + 2 * style.WindowPadding.x) * ZOOM)),
                static_cast<int>(std::ceil(height * ZOOM)));
  canvas.draw(*ImGui::GetDrawData(), Texture{pixels, tw, th});
  ImGui::NewFrame();
  const std::string path = dir + "/" + card.name + ".png";
  // A picture that cannot be written is reported and counted as a failure, and the other cards
  // still get painted.
  if (!canvas.write_png(path)) {
    std::fprintf(stderr, "formula-png: cannot write %s\n", path.c_str());
    return false;
  }
  std::printf("%s\n", path.c_str());
  return true;
}

// The formula box first, then each condition; a condition gets its math tree only when one exists
// at its index and validate_math returns nothing for it, otherwise show_formula has its text
// alone.
void show_card(const CapData& cap) {
  show_math(cap, INK);
  for (size_t i = 0; i < cap.conditions.size(); ++i) {
    const JsonValue* tree = i < cap.cond_math.size() && cap.cond_math[i] && !validate_math(*cap.cond_math[i])
                                ? &*cap.cond_math[i]
                                : nullptr;
    show_formula(INK, ACCENT, tree, cap.conditions[i]);
  }
}

// True if this value or any array nested in it is a node (an array whose first element is a string
// tag) that `pred` accepts; the check before `pred` lets the predicates read n[0] without their
// own checks.
bool has_node(const JsonValue& v, const std::function<bool(const JsonArray&)>& pred) {
  const JsonArray* a = v.if_array();
  if (!a) return false;
  if (!a->empty() && (*a)[0].is_string() && pred(*a)) return true;
  return std::any_of(a->begin(), a->end(), [&](const JsonValue& c) { return has_node(c, pred); });
}

bool tag_is(const JsonArray& n, std::string_view tag) { return n[0].as_string() == tag; }
bool text_is(const JsonArray& n, size_t k, std::string_view text) {
  // Checks the size first, so a node too short to have element k is no match.
  return n.size() > k && n[k].is_string() && n[k].as_string() == text;
}

// Counts arrays only, for example ["g",[["i","x"]]] is 3: the node, its list and ["i","x"].
size_t node_count(const JsonValue& v) {
  const JsonArray* a = v.if_array();
  if (!a) return 0;
  size_t n = 1;
  for (const JsonValue& c : *a) n += node_count(c);
  return n;
}

// Constructs that no shipped formula uses yet, each as one formula.
const char* const GALLERY[] = {
    R"j(["g",[["a","hat",["i","x"]],["s",0.5],["a","bar",["i","x"]],["s",0.5],["a","vec",["i","v"]],["s",0.5],["a","dot",["i","q"]],["s",0.5],["a","ddot",["i","x"]],["s",0.5],["a","ring",["i","A"]],["s",0.5],["a","tilde",["i","xy"]],["s",0.5],["a","hat",["i","xyz"]]]])j",
    R"j(["g",[["i","f"],["o","="],["m",[[["n","1"],["g",[["t","if "],["_",["i","x"],["n","0"]],["o","≥"],["n","0"]]]],[["n","0"],["t","otherwise"]]],"{","","l"]]])j",
    R"j(["g",[["k","A"],["o","="],["m",[[["n","1"],["n","0"],["n","−1"]],[["n","2"],["f",["n","1"],["n","2"]],["n","0"]]],"[","]"],["s",1.0],["d","|","|",["k","x"]],["o","="],["m",[[["i","a"],["i","b"]],[["i","c"],["i","d"]]],"(",")"]]])j",
    R"j(["g",[["L","∑",["g",[["i","k"],["o","="],["n","0"]]],["i","N"]],["_",["i","a"],["i","k"]],["o","="],["L","∫",["n","0"],["i","T"]],["i","f"],["d","(",")",["i","t"]],["s",0.17],["r","d"],["i","t"],["s",1.0],["L","lim",["g",[["i","x"],["o","→"],["n","0"]]],null],["f",["r","sin"],["i","x"]]]])j",
    R"j(["g",[["d","⌊","⌋",["f",["i","n"],["n","2"]]],["o","+"],["d","⌈","⌉",["f",["i","n"],["n","2"]]],["o","="],["i","n"],["s",1.0],["d","⟨","⟩",["g",[["i","x"],["p",","],["i","y"]]]],["s",1.0],["d","‖","‖",["f",["i","u"],["n","2"]]],["s",1.0],["d","{","}",["f",["n","1"],["i","z"]]]]])j",
    R"j(["g",[["q",["f",["n","1"],["g",[["n","2"],["i","π"],["i","L"],["i","C"]]]]],["o","="],["q",["g",[["i","x"],["o","+"],["n","1"]]],["n","3"]],["s",1.0],["^",["d","(",")",["f",["i","a"],["i","b"]]],["n","2"]],["s",1.0],["^_",["i","R"],["r","th"],["r","′"]],["o","≈"],["f",["n","1"],["g",[["n","1"],["o","+"],["f",["n","1"],["i","x"]]]]]]])j",
};

}  // namespace
}  // namespace veltra

int main(int argc, char** argv) {
  using namespace veltra;
  // Without an output folder it prints usage and exits with 2.
  if (argc < 2) {
    std::fprintf(stderr, "usage: formula-png OUT_DIR [CAPABILITY_KEY...]\n");
    return 2;
  }
  const std::string dir = argv[1];
  // The fonts are built with 64-pixel ems; the scale below brings them back down to body size.
  WindowlessGui gui(64.0f, ImVec2(2000.0f, 1500.0f));
  ImGuiIO& io = ImGui::GetIO();
  // Labels in the body size: 14.5-point ems, from the atlas's 64-pixel ems.
  io.FontGlobalScale = gui.fonts().imgui_size(FontFamily::proportional, 14.5f) /
                       gui.fonts().font(FontFamily::proportional)->FontSize;
  ImGui::StyleColorsLight();
  // Opens the first frame before any card is painted, as paint_card needs.
  ImGui::Render();
  ImGui::NewFrame();

  // The first display model, where every key given or chosen is looked up.
  const DisplayModel& model = display_model(0);
  std::vector<Card> cards;
  // An unknown key is reported and skipped; it does not change the exit status.
  auto add_cap = [&](const std::string& name, const std::string& key, float width) {
    const CapData* cap = find_cap_data(model, key);
    if (!cap) {
      std::fprintf(stderr, "formula-png: no capability %s\n", key.c_str());
      return;
    }
    cards.push_back({name, width, [cap] { show_card(*cap); }});
  };

  if (argc > 2) {
    // Keys from the command line are painted under their own names, 900 points wide.
    for (int i = 2; i < argc; ++i) add_cap(argv[i], argv[i], 900.0f);
  } else {
    std::vector<std::string> keys;
    for (const auto& [key, cap] : model.caps) keys.push_back(key);
    // Sorted keys make each construct's pick the first key, in order, of a capability whose
    // formula has it, whatever the map's order.
    std::sort(keys.begin(), keys.end());
    using Pred = std::function<bool(const JsonArray&)>;
    const std::vector<std::pair<std::string, Pred>> wanted = {
        {"root", [](const JsonArray& n) { return tag_is(n, "q"); }},
        {"floor", [](const JsonArray& n) { return tag_is(n, "d") && text_is(n, 1, "⌊"); }},
        {"brackets", [](const JsonArray& n) { return tag_is(n, "d") && text_is(n, 1, "["); }},
        {"parentheses", [](const JsonArray& n) { return tag_is(n, "d") && text_is(n, 1, "("); }},
        {"sum", [](const JsonArray& n) { return tag_is(n, "L") && text_is(n, 1, "∑"); }},
        {"integral", [](const JsonArray& n) { return tag_is(n, "L") && text_is(n, 1, "∫"); }},
        {"prime", [](const JsonArray& n) { return tag_is(n, "r") && text_is(n, 1, "′"); }},
        {"both-scripts", [](const JsonArray& n) { return tag_is(n, "^_"); }},
        {"nested-fraction", [](const JsonArray& n) {
           // A fraction with another fraction somewhere in its numerator (n[1]) or denominator
           // (n[2]).
           return tag_is(n, "f") && n.size() > 2 &&
                  (has_node(n[1], [](const JsonArray& m) { return tag_is(m, "f"); }) ||
                   has_node(n[2], [](const JsonArray& m) { return tag_is(m, "f"); }));
         }},
    };
    // At most one card per construct: the first matching key, then `break`; a construct no formula
    // has gets none.
    for (const auto& [name, pred] : wanted) {
      for (const std::string& key : keys) {
        const CapData& cap = model.caps.at(key);
        if (cap.math && has_node(*cap.math, pred)) {
          add_cap(name + "-" + key, key, 900.0f);
          break;
        }
      }
    }
    // The capability whose formula has the most nodes; the strict > keeps the earlier key on ties,
    // and a model without formulas leaves it empty.
    std::string longest;
    size_t most = 0;
    for (const std::string& key : keys) {
      const CapData& cap = model.caps.at(key);
      const size_t n = cap.math ? node_count(*cap.math) : 0;
      if (n > most) {
        most = n;
        longest = key;
      }
    }
    if (!longest.empty()) {
      // The same formula, once wide and once at 300 points, to show how it breaks in a narrow
      // card.
      add_cap("longest-" + longest, longest, 1400.0f);
      add_cap("narrow-" + longest, longest, 300.0f);
    }
    if (find_cap_data(model, "elx_555_astable")) add_cap("narrow-elx_555_astable", "elx_555_astable", 260.0f);
    // Shared ownership lets the card's lambda keep the gallery's CapData alive after this block
    // ends.
    auto gallery = std::make_shared<std::vector<CapData>>();
    for (const char* json : GALLERY) {
      CapData cap;
      JsonResult<JsonValue> tree = parse_json_text(json);
      if (!tree) {
        std::fprintf(stderr, "formula-png: a gallery tree does not read: %s\n", tree.error().description().c_str());
        return 1;
      }
      cap.math = std::move(*tree);
      gallery->push_back(std::move(cap));
    }
    cards.push_back({"gallery", 1000.0f, [gallery] {
                       for (const CapData& cap : *gallery) show_math(cap, INK);
                     }});
  }

  bool ok = true;
  // The paint comes before && so every card is painted even after one fails; the status is 1 if
  // any failed.
  for (const Card& card : cards) ok = paint_card(gui, card, dir) && ok;
  return ok ? 0 : 1;
}
