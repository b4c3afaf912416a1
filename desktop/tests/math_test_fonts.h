// Test helpers for formula layout: a measurer of fixed advances and readers of laid-out boxes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/json.h"
#include "math/layout.h"
#include "math/layout_detail.h"

namespace veltra::testing {

// Every character advances half the size; the baseline is 0.8 of the size below the top and a
// line 1.2 of the size high. `font_size` keeps the size asked for, so tests can read it back.
class FixedFonts final : public MathFonts {
 public:
  std::shared_ptr<const ShapedText> shape(std::string_view text, MathFamily family, float size,
                                          ImU32 colour) const override {
    auto t = std::make_shared<ShapedText>();
    t->text.assign(text);
    t->font_size = size;
    t->colour = colour;
    t->width = 0.5f * size * static_cast<float>(detail::char_count(text));
    t->line_height = 1.2f * size;
    if (!text.empty()) t->baseline = 0.8f * size;
    last_family = family;
    return t;
  }
  mutable MathFamily last_family = MathFamily::math;
};

inline JsonValue tree(std::string_view json) {
  JsonResult<JsonValue> v = parse_json_text(json);
  if (!v) ADD_FAILURE() << "bad test tree " << json << ": " << v.error().description();
  return v ? *v : JsonValue();
}

inline std::vector<const MathText*> texts(const MathBox& box) {
  std::vector<const MathText*> out;
  for (const MathItem& item : box.items) {
    if (const MathText* t = std::get_if<MathText>(&item)) out.push_back(t);
  }
  return out;
}

template <class T>
std::vector<const T*> items_of(const MathBox& box) {
  std::vector<const T*> out;
  for (const MathItem& item : box.items) {
    if (const T* t = std::get_if<T>(&item)) out.push_back(t);
  }
  return out;
}

// The text item whose text is `s` (the first one); fails the test when there is none.
inline const MathText& text_item(const MathBox& box, std::string_view s) {
  for (const MathText* t : texts(box)) {
    if (t->text->text == s) return *t;
  }
  ADD_FAILURE() << "no text item " << s;
  static const MathText none{std::make_shared<ShapedText>(), ImVec2()};
  return none;
}

// The x of the left end of a text item, and the y of its baseline.
inline float text_x(const MathBox& box, std::string_view s) { return text_item(box, s).pos.x; }
inline float text_baseline(const MathBox& box, std::string_view s) {
  const MathText& t = text_item(box, s);
  return t.pos.y + t.text->baseline.value_or(0.93f * t.text->font_size);
}
inline float text_size(const MathBox& box, std::string_view s) { return text_item(box, s).text->font_size; }

}  // namespace veltra::testing
