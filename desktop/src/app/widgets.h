// What the pages draw with that Dear ImGui lacks: wrapping text in runs of mixed fonts and
// colours (with links among them), frames with fill, border, radius and inner margins that may
// be clicked as a whole, rows of equal columns, a spinner, and small layout steps. Widgets with
// a name record their rectangle while recording is on (the tests and the test hook), so that
// a test can click and type; otherwise recording costs one test of a flag.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

#include "app/theme.h"

namespace veltra {

// ---------------------------------------------------------------------------
// Widget rectangles for tests

struct WidgetRect {
  std::string id;
  ImVec2 min;
  ImVec2 max;
  std::optional<std::string> text;  // of a text field
  bool focused = false;             // a text field that holds the keyboard focus
  ImVec2 centre() const { return ImVec2((min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f); }
};

void record_widgets(bool on);
bool recording_widgets();
// Starts the list of a new frame.
void begin_widget_frame();
// The part of the rectangle inside the current clip rectangle, when any of it is; the first
// record of an id in a frame wins.
void record_widget(std::string_view id, ImVec2 min, ImVec2 max);
// The same for the last item.
void record_last_item(std::string_view id);
// The same for a text field just drawn, with its text and whether it holds the keyboard focus.
void record_text_field(std::string_view id, std::string_view text);
// The widgets of the frame drawn last, in drawing order.
const std::vector<WidgetRect>& recorded_widgets();
std::optional<WidgetRect> find_widget(std::string_view id);

// ---------------------------------------------------------------------------
// Text

// A piece of a paragraph: its text in a family at an em size and a colour (0: the toolkit's
// text colour). A run with a link name is a link: the hyperlink colour unless a colour is
// given, underlined and a pointing hand while hovered.
struct TextRun {
  std::string_view text;
  FontFamily family = FontFamily::proportional;
  float size = 14.5f;
  ImU32 colour = 0;
  std::string_view link;
  float gap_before = 0.0f;  // space before the run, dropped at the start of a line
};

TextRun run(std::string_view text, TextStyle style, ImU32 colour = 0);

struct RichTextResult {
  int clicked = -1;  // the index of the link run clicked
  bool hovered = false;
};

// The runs as one paragraph `wrap_width` wide: words move to the next line as a whole, a word
// wider than a line is broken between characters, "\n" starts a new line; the runs of a line
// share one baseline, lines `line_gap` apart. A link moves to the next line as a whole when it
// fits there. One item of the layout; with an `id` it can be hovered (hover text).
RichTextResult rich_text(std::span<const TextRun> runs, float wrap_width, std::string_view id = {},
                         float line_gap = 0.0f);

// A wrapping label across the available width.
void label(std::string_view text, TextStyle style = TextStyle::body, ImU32 colour = 0);
void label(std::string_view text, FontFamily family, float size, ImU32 colour = 0);

// A single-line text field editing `text`, with `hint` (when given) shown while it is empty. The toolkit
// keeps its own copy of the text of the field that has (or last had) the keyboard focus, and
// keeps the caret, the selection and the undo history as places in that copy. Text that changed
// since the field last drew it (the program emptied, reset or filled it) makes that copy start
// afresh: the new text, the caret at its end, no selection and no history, and the field keeps
// the focus it has. An undo then never replays an edit on text it was not made on.
bool text_field(const char* id, std::string& text, const char* hint = nullptr);

// A link in the hyperlink colour: clickable text, underlined while hovered.
bool link(std::string_view id, std::string_view text, TextStyle style = TextStyle::body);

// The hover text of the last item, while it is hovered.
void hover_text(std::string_view text);

// ---------------------------------------------------------------------------
// Frames

struct FrameStyle {
  ImU32 fill = 0;  // 0: none
  ImU32 border = 0;
  float border_width = 0.0f;
  float radius = 0.0f;
  float left = 0.0f;
  float right = 0.0f;
  float top = 0.0f;
  float bottom = 0.0f;
  float min_height = 0.0f;  // of the whole frame
  ImU32 hover_fill = 0;     // the fill of a clickable frame while hovered, when it has none
};

// A card: `card` filled, a 1-point `line` border, radius 10, 16 inside on every side.
FrameStyle card_style(const Palette& colours);

// Content drawn between the two calls is framed: it lays out within the margins, and the fill
// and border are drawn under it once its size is known.
void begin_frame(const FrameStyle& style);

struct FrameResult {
  ImVec2 min;
  ImVec2 max;
  float content_height = 0.0f;  // the content's own, without margins or the least height
  bool hovered = false;
  bool clicked = false;
};
// With a `click_id` the whole frame is a clickable region.
FrameResult end_frame(std::string_view click_id = {});

// Makes the current line claim the whole available width (a card sized by its content then
// spans the area).
void claim_full_width();

// ---------------------------------------------------------------------------
// Layout

// Extra space before the next item, beyond the item spacing.
void vertical_gap(float height);

// Narrows the available width to end at `right` (screen x) until the scope ends.
class WidthLimit {
 public:
  explicit WidthLimit(float right);
  ~WidthLimit();
  WidthLimit(const WidthLimit&) = delete;
  WidthLimit& operator=(const WidthLimit&) = delete;

 private:
  float work_max_ = 0.0f;
  float content_max_ = 0.0f;
};

// `count` cells in rows of `columns` equal columns, the item spacing apart, `row_gap` extra
// space after each row. `cell` draws cell i and returns its content height; it is handed the
// tallest content height of its row in the last frame, so that the cards of a row can be made
// equally tall.
void equal_columns(std::string_view id, size_t columns, size_t count, float row_gap,
                   const std::function<float(size_t index, float row_height)>& cell);

// The toolkit's spinner: a turning arc `size` points across, centred in its item.
void spinner(float size, ImU32 colour);

// A button with a filled face and text of its own font and colour, at least `min_size`.
bool filled_button(std::string_view id, std::string_view text, FontFamily family, float em, ImU32 text_colour,
                   ImU32 fill, ImVec2 min_size);

// A button without frame or fill.
bool frameless_button(std::string_view id, std::string_view text, FontFamily family, float em, ImU32 colour);

}  // namespace veltra
