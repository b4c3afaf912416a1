// Boxes, text runs, rows, fractions and scripts, and the dispatcher over the node tags.
#include <cmath>
#include <string_view>
#include <type_traits>

#include <unicode/uchar.h>

#include "math/layout.h"
#include "math/layout_detail.h"
#include "py/unicode.h"

namespace veltra {

namespace detail {

// A byte that does not decode (len 0) is tested as the replacement character and skipped on its
// own, so the loop always advances.
bool any_char(std::string_view text, bool (*pred)(char32_t)) {
  while (!text.empty()) {
    DecodedChar d = decode_utf8(text);
    const size_t len = d.len == 0 ? 1 : d.len;  // a stray byte counts as one character
    if (pred(d.len == 0 ? REPLACEMENT_CHARACTER : d.c)) return true;
    text.remove_prefix(len);
  }
  return false;
}

// Counts the same way as any_char: each undecodable byte is one character, so "ab" followed by a
// stray byte counts 3.
size_t char_count(std::string_view text) {
  size_t n = 0;
  while (!text.empty()) {
    DecodedChar d = decode_utf8(text);
    text.remove_prefix(d.len == 0 ? 1 : d.len);
    ++n;
  }
  return n;
}

// The character only when the whole text is exactly one well-formed character: "+" gives '+',
// while "", "+=" or a lone stray byte give nothing.
std::optional<char32_t> only_char(std::string_view text) {
  if (text.empty()) return std::nullopt;
  DecodedChar d = decode_utf8(text);
  if (d.len == 0 || d.len != text.size()) return std::nullopt;
  return d.c;
}

// Accepts the same node shape that validate_math demands; anything else gives an empty view, which
// callers test as false.
NodeView view_node(const JsonValue& value) {
  const JsonArray* node = value.if_array();
  if (!node || node->empty() || !(*node)[0].is_string()) return {};
  return {&(*node)[0].as_string(), std::span<const JsonValue>(node->data() + 1, node->size() - 1)};
}

// k is 1-based, so k = 1 is the first argument after the tag; a missing or non-string argument
// reads as empty text.
std::string_view text_arg(const NodeView& node, size_t k) {
  if (node.args.size() < k) return {};
  const std::string* s = node.args[k - 1].if_string();
  return s ? std::string_view(*s) : std::string_view();
}

const JsonValue* arg(const NodeView& node, size_t k) {
  return node.args.size() >= k ? &node.args[k - 1] : nullptr;
}

MathBox blank(float width) {
  MathBox b;
  b.width = width;
  return b;
}

// Sets the child on the baseline at the row's current width and advances that width by the
// child's. w is read first because the child is then moved away.
void place_at_pen(MathBox& row, MathBox&& child) {
  const float w = child.width;
  place_box(row, std::move(child), row.width, 0.0f);
  row.width += w;
}

}  // namespace detail

using namespace detail;

namespace {

// The nominal extents of a text run: the class of its tallest and deepest characters, not the
// glyphs' own outlines, so that spacing does not jitter from one letter to the next.
constexpr std::u32string_view TALL = U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂";
constexpr std::u32string_view DEEP = U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋";

bool is_tall(char32_t c) {
  return u_isUUppercase(static_cast<UChar32>(c)) || (c >= U'0' && c <= U'9') || TALL.find(c) != TALL.npos;
}
bool is_deep(char32_t c) { return DEEP.find(c) != DEEP.npos; }

// Binary operators: spaced as such between operands, not at all in unary position.
constexpr std::u32string_view BINARY = U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔";

// ASCII letters, or any alphabetic character from U+00AA up; digits and symbols never qualify.
bool is_word_char(char32_t c) {
  return (c < 0x80 && ((c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'))) || (c >= 0xAA && is_alphabetic(c));
}

// An upright name such as "sin" or "ln": at least two letters.
bool is_word(const NodeView& node) {
  if (*node.tag != "r") return false;
  std::string_view text = text_arg(node, 1);
  // For example "sin" and "ln" are words, while "x" (one character) and "d2" (a digit) are not.
  return char_count(text) >= 2 && !any_char(text, [](char32_t c) { return !is_word_char(c); });
}

// The kind of a row's child, as spacing asks about it: a bracket opening or closing a group, or
// the child's tag.
enum class Prev : uint8_t {
  none,  // no child yet
  open,
  close,
  op,
  punct,
  space,
  script,  // "^", "_" or "^_"
  accent,
  fenced,
  fraction,
  group,
  ident,
  bold,
  number,
  root,
  other,
};

// An operator after these (or first in its row) is unary.
bool makes_unary(Prev p) {
  return p == Prev::none || p == Prev::open || p == Prev::op || p == Prev::punct || p == Prev::space;
}

// A word is set off from a neighbour of these kinds.
bool sets_off_word(Prev p) {
  switch (p) {
    case Prev::script:
    case Prev::accent:
    case Prev::fenced:
    case Prev::fraction:
    case Prev::group:
    case Prev::ident:
    case Prev::bold:
    case Prev::number:
    case Prev::root:
      return true;
    default:
      return false;
  }
}

// Brackets are recognised only as "r" nodes of exactly "(", "[" or "{" and their partners. Words,
// "t", "L", "m" and unknown tags all come out as other, which sets nothing off.
Prev kind_of(const NodeView& node) {
  const std::string& tag = *node.tag;
  if (tag == "^_") return Prev::script;
  if (tag.size() != 1) return Prev::other;
  switch (tag[0]) {
    case 'o': return Prev::op;
    case 'p': return Prev::punct;
    case 's': return Prev::space;
    case '^':
    case '_': return Prev::script;
    case 'a': return Prev::accent;
    case 'd': return Prev::fenced;
    case 'f': return Prev::fraction;
    case 'g': return Prev::group;
    case 'i': return Prev::ident;
    case 'k': return Prev::bold;
    case 'n': return Prev::number;
    case 'q': return Prev::root;
    case 'r': {
      std::string_view text = text_arg(node, 1);
      if (text == "(" || text == "[" || text == "{") return Prev::open;
      if (text == ")" || text == "]" || text == "}") return Prev::close;
      return Prev::other;
    }
    default: return Prev::other;
  }
}

bool is_prime(std::string_view text) { return text == "′" || text == "″" || text == "‴"; }

}  // namespace

// With base 21, the first level is max(14.91, 10.5) = 14.91, the second 10.59, and the third falls
// to the floor of 10.5. The result is never display style.
MathStyle script_style(const MathStyle& style) {
  // fmax ignores a NaN operand.
  return {std::fmax(0.71f * style.size, 0.5f * style.base_size), style.base_size, false};
}

void place_box(MathBox& parent, MathBox&& child, float dx, float dy) {
  const ImVec2 d(dx, dy);
  auto shift = [&](ImVec2& p) {
    p.x += d.x;
    p.y += d.y;
  };
  parent.items.reserve(parent.items.size() + child.items.size());
  for (MathItem& item : child.items) {
    std::visit(
        [&](auto& it) {
          using T = std::decay_t<decltype(it)>;
          if constexpr (std::is_same_v<T, MathText>) shift(it.pos);
          if constexpr (std::is_same_v<T, MathRule>) {
            shift(it.min);
            shift(it.max);
          }
          if constexpr (std::is_same_v<T, MathPolyline>) {
            for (ImVec2& p : it.points) shift(p);
          }
          if constexpr (std::is_same_v<T, MathDot> || std::is_same_v<T, MathRing>) shift(it.centre);
        },
        item);
    parent.items.push_back(std::move(item));
  }
  // With y pointing down, a child raised by a negative dy reaches higher: an ascent of 5 placed at
  // dy = -10 gives the parent an ascent of at least 15. A fresh parent starts at zero, so its
  // extents never go below zero.
  parent.ascent = std::fmax(parent.ascent, child.ascent - dy);
  parent.descent = std::fmax(parent.descent, child.descent + dy);
}

MathBox layout_text(const MathFonts& fonts, std::string_view text, MathFamily family, float size, ImU32 colour) {
  std::shared_ptr<const ShapedText> shaped = fonts.shape(text, family, size, colour);
  // The text's top-left goes e above the baseline, where e is the shaped baseline or, for text
  // without glyphs, 0.93 S.
  const float e = shaped->baseline.value_or(0.93f * size);
  MathBox box;
  box.width = shaped->width;
  // Nominal extents at S = 20: "x" gets ascent 10.8 and descent 0.4, "y" gets descent 4.4, and "b"
  // gets ascent 14.8.
  box.ascent = (any_char(text, is_tall) ? 0.74f : 0.54f) * size;
  box.descent = (any_char(text, is_deep) ? 0.22f : 0.02f) * size;
  box.items.push_back(MathText{std::move(shaped), ImVec2(0.0f, -e)});
  return box;
}

MathBox layout_group(const MathPen& pen, std::span<const JsonValue> children, const MathStyle& style) {
  const float s = style.size;
  // Full spacing holds in display style or at the formula's own size; smaller, script-sized rows
  // get their operator spacing cut to 0.6.
  const bool full = s >= 0.99f * style.base_size || style.display_style;
  MathBox row;
  Prev prev = Prev::none;
  for (size_t i = 0; i < children.size(); ++i) {
    const NodeView child = view_node(children[i]);
    if (!child) continue;
    if (*child.tag == "o") {
      const bool unary = makes_unary(prev);
      const std::string_view text = text_arg(child, 1);
      const std::optional<char32_t> c = only_char(text);
      const bool binary = c && BINARY.find(*c) != BINARY.npos;
      // At S = 20, a binary "+" between operands gets 4.4 on each side, a leading "−" gets none,
      // and "=" or any multi-character operator gets 5.6 on each side.
      float space = (binary ? (unary ? 0.0f : 0.22f) : 0.28f) * s;
      if (!full) space *= 0.6f;
      row.width += space;
      place_at_pen(row, layout_text(pen.fonts, text, MathFamily::math, s, pen.colour));
      row.width += space;
      prev = Prev::op;
      continue;
    }
    const bool word = is_word(child);
    // A closing bracket before a word sets it off too; after a word only the kinds above do.
    if (word && (prev == Prev::close || sets_off_word(prev))) row.width += 0.2f * s;
    place_at_pen(row, layout_math(pen, children[i], style));
    // Punctuation is followed by a 0.17 S space, with none before it.
    if (*child.tag == "p") row.width += 0.17f * s;
    // A word also gets 0.2 S after it when the next child is a node of a set-off kind, so "sin"
    // followed by "x" is spaced. Two words in a row are not spaced, because a word's kind is
    // other.
    if (word && i + 1 < children.size()) {
      const NodeView next = view_node(children[i + 1]);
      if (next && sets_off_word(kind_of(next))) row.width += 0.2f * s;
    }
    prev = kind_of(child);
  }
  return row;
}

MathBox layout_fraction(const MathPen& pen, const JsonValue& numerator, const JsonValue& denominator, bool rule,
                        const MathStyle& style) {
  const float s = style.size;
  // In display style the parts keep S and only lose display style, so a fraction nested in a
  // display fraction stays full size while its own parts shrink.
  const MathStyle part = style.display_style ? MathStyle{s, style.base_size, false} : script_style(style);
  MathBox n = layout_math(pen, numerator, part);
  MathBox m = layout_math(pen, denominator, part);
  const float pad = 0.12f * s;
  const float w = 2.0f * pad + std::fmax(n.width, m.width);
  const float axis = 0.3f * s;
  // The rule is 0.055 S thick but never under one point; h is half of that.
  const float t = std::fmax(0.055f * s, 1.0f);
  const float h = t / 2.0f;
  const float gap = (style.display_style ? 0.16f : 0.1f) * s;

  MathBox box;
  const float nx = (w - n.width) / 2.0f;
  // The numerator's bottom sits gap above the rule's top at -(axis + h). At S = 20 in display
  // style, axis is 6, h is 0.55 and gap is 3.2, so a numerator of descent 0.4 has its baseline at
  // y = -10.15.
  const float ny = -(axis + h + gap + n.descent);
  const float mx = (w - m.width) / 2.0f;
  // Mirrored below: the denominator's top sits gap under the rule's bottom at h - axis.
  const float my = gap + h - axis + m.ascent;
  place_box(box, std::move(n), nx, ny);
  place_box(box, std::move(m), mx, my);
  // The rule is inset 0.06 S at each end and pushed straight into items, so the box's ascent and
  // descent come from the two parts alone. Without the rule, the same gap stays between them.
  if (rule) box.items.push_back(MathRule{ImVec2(0.06f * s, -axis - h), ImVec2(w - 0.06f * s, h - axis)});
  box.width = w;
  return box;
}

MathBox layout_scripts(const MathPen& pen, const JsonValue& base, const JsonValue* subscript,
                       const JsonValue* superscript, const MathStyle& style) {
  const float s = style.size;
  const NodeView base_node = view_node(base);
  if (base_node && *base_node.tag == "L") {
    // Scripts on a big operator are its limits, in place of the node's own.
    return layout_big_operator(pen, text_arg(base_node, 1), subscript, superscript, style);
  }
  MathBox b = layout_math(pen, base, style);

  // A leading prime is set beside the base, not as a superscript.
  std::string_view prime;
  // rest lives in this scope so that superscript can keep pointing at it through the layout below.
  JsonValue rest;  // the superscript left after its prime
  if (superscript) {
    const NodeView sup = view_node(*superscript);
    // A superscript that is only a prime, as in f′, becomes the prime with no superscript. A row
    // led by a prime keeps the rest of the row as the superscript, so a row of a prime and 2 gives
    // the prime followed by a superscript 2.
    if (sup && *sup.tag == "r" && is_prime(text_arg(sup, 1))) {
      prime = text_arg(sup, 1);
      superscript = nullptr;
    } else if (sup && *sup.tag == "g" && sup.args.size() >= 1 && sup.args[0].is_array() &&
               !sup.args[0].items().empty()) {
      const JsonArray& kids = sup.args[0].items();
      const NodeView first = view_node(kids[0]);
      if (first && *first.tag == "r" && is_prime(text_arg(first, 1))) {
        prime = text_arg(first, 1);
        if (kids.size() > 1) {
          rest = make_group_node(std::span<const JsonValue>(kids.data() + 1, kids.size() - 1));
          superscript = &rest;
        } else {
          superscript = nullptr;
        }
      }
    }
  }
  if (!prime.empty()) {
    // The prime, at 0.92 S and raised 0.06 S, sits 0.17 S after a single italic letter and 0.04 S
    // after anything else. The base then no longer counts as a single letter for the script
    // kerning below.
    const float k = (b.single_letter ? 0.17f : 0.04f) * s;
    MathBox p = layout_text(pen.fonts, prime, MathFamily::math, 0.92f * s, pen.colour);
    const float x = b.width + k;
    const float pw = p.width;
    place_box(b, std::move(p), x, -0.06f * s);
    b.width = x + pw;
    b.single_letter = false;
  }
  if (!subscript && !superscript) return b;

  const MathStyle ss = script_style(style);
  std::optional<MathBox> sup;
  std::optional<MathBox> sub;
  if (superscript) sup = layout_math(pen, *superscript, ss);
  if (subscript) sub = layout_math(pen, *subscript, ss);

  float u = 0;
  // Superscript raise is the largest of 0.42 S, the base's ascent less 0.3 S, and the
  // superscript's descent plus 0.25 S. At S = 20 over "x" (ascent 10.8), with "2" at 14.91
  // (descent about 0.3), this is max(8.4, 4.8, 5.3) = 8.4.
  if (sup) u = std::fmax(std::fmax(0.42f * s, b.ascent - 0.3f * s), sup->descent + 0.25f * s);
  float d = 0;
  // Subscript drop is the largest of 0.18 S, the base's descent plus 0.06 S, and the subscript's
  // ascent less 0.55 S.
  if (sub) d = std::fmax(std::fmax(0.18f * s, b.descent + 0.06f * s), sub->ascent - 0.55f * s);
  if (sup && sub) {
    d = std::fmax(d, 0.25f * s);
    // gap is the clear space between the superscript's bottom and the subscript's top; only the
    // subscript moves down to widen it to 0.12 S.
    const float gap = (u - sup->descent) - (sub->ascent - d);
    if (gap < 0.12f * s) d += 0.12f * s - gap;
  }

  const float ks = (b.single_letter ? 0.06f : 0.02f) * s;
  const float sup_w = sup ? sup->width : 0.0f;
  const float sub_w = sub ? sub->width : 0.0f;
  const float bw = b.width;
  MathBox box;
  place_box(box, std::move(b), 0.0f, 0.0f);
  if (sup) place_box(box, std::move(*sup), bw + ks, -u);
  if (sub) place_box(box, std::move(*sub), bw + 0.02f * s, d);
  // The box ends 0.04 S past the wider script. A single-letter base 10 wide, with scripts 8 and 5
  // wide at S = 20, gives 10 + max(1.2 + 8, 0.4 + 5) + 0.8 = 20.
  box.width = bw + std::fmax(std::fmax(ks + sup_w, 0.0f), 0.02f * s + sub_w) + 0.04f * s;
  return box;
}

// Missing arguments give an empty box instead of a fault; validate_math is the check that reports
// them.
MathBox layout_math(const MathPen& pen, const JsonValue& value, const MathStyle& style) {
  const NodeView node = view_node(value);
  if (!node) return {};
  const std::string& tag = *node.tag;
  const float s = style.size;
  if (tag == "^_") {
    if (node.args.size() < 3) return {};
    return layout_scripts(pen, node.args[0], &node.args[1], &node.args[2], style);
  }
  if (tag.size() != 1) return {};
  switch (tag[0]) {
    case 'n':
    case 'o':
    case 'p':
    case 'r':
      return layout_text(pen.fonts, text_arg(node, 1), MathFamily::math, s, pen.colour);
    case 'i': {
      MathBox box = layout_text(pen.fonts, text_arg(node, 1), MathFamily::math_it, s, pen.colour);
      // Only "i" nodes can be single letters; the flag drives the prime and superscript kerning in
      // layout_scripts.
      box.single_letter = char_count(text_arg(node, 1)) == 1;
      return box;
    }
    case 'k':
      return layout_text(pen.fonts, text_arg(node, 1), MathFamily::math_bf, s, pen.colour);
    case 't':
      // Prose runs are set at 0.94 S and take the pen's prose colour instead of its formula
      // colour.
      return layout_text(pen.fonts, text_arg(node, 1), MathFamily::prose, 0.94f * s, pen.prose_colour);
    case 's': {
      std::optional<double> em = node.args.empty() ? std::nullopt : node.args[0].if_f64();
      // An em width that is missing or not finite makes a zero-width blank; ["s", 1] at S = 20 is
      // 20 wide.
      const float v = em && std::isfinite(*em) ? static_cast<float>(*em) : 0.0f;
      return blank(v * s);
    }
    case 'g':
      if (node.args.empty() || !node.args[0].is_array()) return {};
      return layout_group(pen, node.args[0].items(), style);
    case 'f': {
      if (node.args.size() < 2) return {};
      // Only the integer 0 takes the rule away; 0.0, a text or false keep it.
      const bool rule = !(node.args.size() >= 3 && node.args[2].if_i64() == std::optional<int64_t>(0));
      return layout_fraction(pen, node.args[0], node.args[1], rule, style);
    }
    case '_':
      if (node.args.size() < 2) return {};
      return layout_scripts(pen, node.args[0], &node.args[1], nullptr, style);
    case '^':
      if (node.args.size() < 2) return {};
      return layout_scripts(pen, node.args[0], nullptr, &node.args[1], style);
    case 'd': {
      if (node.args.size() < 3) return {};
      MathBox body = layout_math(pen, node.args[2], style);
      return layout_fenced(pen.fonts, pen.colour, text_arg(node, 1), text_arg(node, 2), std::move(body), s);
    }
    case 'q':
      if (node.args.empty()) return {};
      return layout_radical(pen, node.args[0], arg(node, 2), style);
    case 'a':
      if (node.args.size() < 2) return {};
      return layout_accent(pen, text_arg(node, 1), node.args[1], style);
    case 'L': {
      // A limit that is absent or JSON null counts as no limit.
      auto limit = [&](size_t k) -> const JsonValue* {
        const JsonValue* v = arg(node, k);
        return v && !v->is_null() ? v : nullptr;
      };
      return layout_big_operator(pen, text_arg(node, 1), limit(2), limit(3), style);
    }
    case 'm': {
      if (node.args.empty()) return {};
      const JsonValue* align = arg(node, 4);
      // Alignment defaults to "c" when it is absent or not text; the matrix receives the sizes
      // only, not the display style.
      const std::string_view a = align && align->is_string() ? std::string_view(align->as_string()) : "c";
      return layout_matrix(pen, node.args[0], text_arg(node, 2), text_arg(node, 3), a, s, style.base_size);
    }
    default:
      return {};
  }
}

}  // namespace veltra
