// The SVG document around a builder's body: ids, accessible title and description, the one
// stylesheet all figures are drawn in, and the list of at most four figures of an answer.
#include "figures/detail.h"
#include "lib/utf8.h"
#include "py/unicode.h"

namespace veltra::figures {

namespace {

struct StyleRule {
  const char* selector;
  const char* declarations;
};

// The greys #85828f, #7f7c8a and #8a8794 are written exactly so (also before an alpha): the
// application swaps these very texts for its dark theme. So it does the halo that keeps marker
// and headline texts readable where a line crosses them: the card's white, written in the rgb()
// form that no other colour here takes.
constexpr StyleRule STYLE_RULES[] = {
    {".veltra-g", "stroke:#8a879455;stroke-width:1"},
    {".veltra-f", "fill:none;stroke:#8a8794"},
    {".veltra-t", "fill:#85828f;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px"},
    {".veltra-l", "fill:#7f7c8a;font-size:15px;font-weight:600"},
    {".veltra-c", "fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round"},
    {".veltra-c2,.veltra-c3,.veltra-c4", "fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round"},
    {".veltra-c2", "stroke:#18a874"},
    {".veltra-c3", "stroke:#7a5cf0"},
    {".veltra-c4", "stroke:#8a8794;stroke-width:1.8"},
    {".veltra-m", "fill:#18a874;stroke:#8a8794;stroke-width:1"},
    {".veltra-mt",
     "fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600;"
     "stroke:rgb(255,255,255);stroke-width:6px;stroke-linejoin:round;paint-order:stroke"},
    {".veltra-d", "fill:#e0306f"},
    {".veltra-d2", "fill:#18a874"},
    {".veltra-d3", "fill:#7a5cf0"},
    {".veltra-d4", "fill:#8a8794"},
    {".veltra-b", "fill:#e0306f99"},
    {".veltra-b2", "fill:#18a87499"},
    {".veltra-b3", "fill:#7a5cf099"},
    {".veltra-b4", "fill:#8a879473"},
    {".veltra-s", "fill:#e0306f40"},
    {".veltra-s2", "fill:#18a87440"},
    {".veltra-s3", "fill:#7a5cf040"},
    {".veltra-s4", "fill:#8a879440"},
    {".veltra-bt", "fill:#7f7c8a;font-size:13px;font-weight:600"},
    {".veltra-lt", "fill:#7f7c8a;font-size:13px"},
    {".veltra-k", "fill:none;stroke:#8a8794;stroke-width:2"},
    {".veltra-vt", "fill:#18a874;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px"},
    {".veltra-hp", "fill:#e0306f"},
    {".veltra-hn", "fill:#7a5cf0"},
    {".veltra-ht", "fill:#7f7c8a;font-family:ui-monospace,Menlo,Consolas,monospace"},
};

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  size_t at = 0;
  while ((at = text.find(from, at)) != std::string::npos) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
}

}  // namespace

std::string xml_escape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (static_cast<unsigned char>(c) >= 0x80) {
      // XML has no place for the two noncharacters at the end of the first plane, nor for a
      // byte that is not UTF-8: such a character would leave the whole document unreadable.
      const DecodedChar d = decode_utf8(text.substr(i));
      if (d.len == 0 || d.c == 0xFFFE || d.c == 0xFFFF) {
        append_code_point(out, REPLACEMENT_CHARACTER);
        i += d.len == 0 ? 1 : d.len;
      } else {
        out.append(text.substr(i, d.len));
        i += d.len;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      // The control characters XML forbids: a vertical tab or form feed typed into an input is
      // white space to compute, and a space here; any other is shown as a replacement.
      case '\v':
      case '\f': out.push_back(' '); break;
      default:
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r') {
          append_code_point(out, REPLACEMENT_CHARACTER);
        } else {
          out.push_back(c);
        }
    }
  }
  return out;
}

const std::string& figure_stylesheet() {
  static const std::string sheet = [] {
    std::string s;
    for (const StyleRule& r : STYLE_RULES) s.append(r.selector).append("{").append(r.declarations).append("}");
    return s;
  }();
  return sheet;
}

void svg_document(std::string_view caption_suffix, std::string_view slug_base, std::vector<Figure>& figures,
                  std::optional<FigureParts> parts) {
  if (!parts) return;
  std::string caption = std::move(parts->caption);
  caption.append(caption_suffix);
  if (figures.size() >= MAX_FIGURES) return;
  const std::string n = std::to_string(figures.size() + 1);
  const std::string id = "veltra-fig-" + std::string(slug_base) + "-" + n;
  std::string body = std::move(parts->body);
  replace_all(body, "CLIPID", id + "-k");

  std::string svg;
  svg.reserve(body.size() + figure_stylesheet().size() + 512);
  svg += R"(<svg class="veltra" viewBox="0 0 520 340" role="img" aria-labelledby=")" + id +
         R"(-t" aria-describedby=")" + id +
         R"(-d" xmlns="http://www.w3.org/2000/svg" font-family="system-ui, sans-serif" font-size="12" )"
         R"(width="520" height="340">)";
  svg += "<style>" + figure_stylesheet() + "</style>";
  svg += "<title id=\"" + id + "-t\">" + xml_escape(parts->title) + "</title>";
  svg += "<desc id=\"" + id + "-d\">" + xml_escape(caption) + "</desc>";
  svg += body;
  svg += "</svg>";
  figures.push_back({std::string(slug_base) + "-live-" + n, std::move(parts->title), std::move(svg),
                     std::move(caption)});
}

}  // namespace veltra::figures
