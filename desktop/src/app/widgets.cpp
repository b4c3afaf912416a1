/*
 * Draws the window's own widgets over Dear ImGui and records their rectangles for the outside
 * tests. A shared Recording, cleared at each begin_widget_frame while it is on, collects one
 * clipped rectangle per id; the fields, buttons, links and clickable frames feed it and
 * find_widget reads it back. rich_text lays out runs of differently styled text into wrapped lines
 * with lay_out, adds each link's line segments as clickable items, and then paints every piece on
 * its line's shared baseline. begin_frame and end_frame must be called in pairs: they keep a stack
 * of open frames, draw the content in a front channel and paint the background behind it once its
 * size is known. WidthLimit and set_right_edge narrow the window's right edge for a while and put
 * it back afterwards.
 */
#include "app/widgets.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>

#include <imgui_internal.h>
#include <imgui_stdlib.h>

namespace veltra {

namespace {

// ---------------------------------------------------------------------------
// Recording

struct Recording {
  bool on = false;
  std::vector<WidgetRect> frame;
};

Recording& recording() {
  // A function-local static, made on first use and shared by every caller.
  static Recording r;
  return r;
}

// Colour 0 stands for the style's current text colour, so a fully transparent black can't be asked
// for this way.
ImU32 or_text_colour(ImU32 colour) { return colour ? colour : ImGui::GetColorU32(ImGuiCol_Text); }

// A colour with its red, green and blue scaled (lighter above 1), alpha kept.
ImU32 shade(ImU32 colour, float factor) {
  ImVec4 c = ImGui::ColorConvertU32ToFloat4(colour);
  // Each channel is capped at 1: factor 1.12 turns 200 into 224 but 240 into 255.
  c.x = std::min(1.0f, c.x * factor);
  c.y = std::min(1.0f, c.y * factor);
  c.z = std::min(1.0f, c.z * factor);
  return ImGui::ColorConvertFloat4ToU32(c);
}

// The byte length of the UTF-8 character starting at `p` (1 for a stray byte).
size_t utf8_length(const char* p, const char* end) {
  // Only the lead byte is read: 0xF0 and above count as 4 bytes, 0xE0 as 3, 0xC0 as 2, anything
  // else as 1; capping at the bytes left keeps a cut sequence from running past `end`.
  const auto lead = static_cast<unsigned char>(*p);
  size_t n = 1;
  if (lead >= 0xF0) {
    n = 4;
  } else if (lead >= 0xE0) {
    n = 3;
  } else if (lead >= 0xC0) {
    n = 2;
  }
  return std::min(n, static_cast<size_t>(end - p));
}

// ---------------------------------------------------------------------------
// Paragraph layout

struct Piece {
  // A stretch of one run placed on one line, with its x from the line start and the ascent of its
  // own font.
  size_t run;
  const char* begin;
  const char* end;
  FontAt font;
  float x;
  float width;
  float ascent;
  size_t line;
};

struct Line {
  // Ascent and descent grow to the largest of the fonts placed on the line; top is filled in only
  // after all pieces are placed.
  float ascent = 0.0f;
  float descent = 0.0f;
  float width = 0.0f;
  float top = 0.0f;
};

struct Paragraph {
  std::vector<Piece> pieces;
  std::vector<Line> lines;
  float width = 0.0f;
  float height = 0.0f;
};

// Splits the runs into words at spaces and newlines and places them left to right, starting a new
// line when a word would pass wrap_width. Spaces only add to the pending width, which is spent
// before the next word on the same line, so a line never starts with a gap. Afterwards each line
// gets its top, line_gap apart, and the paragraph its width and height.
Paragraph lay_out(std::span<const TextRun> runs, float wrap_width, float line_gap) {
  Paragraph p;
  p.lines.emplace_back();
  float x = 0.0f;
  float pending = 0.0f;  // white space before the next word, dropped at a line start
  auto new_line = [&] {
    p.lines.emplace_back();
    x = 0.0f;
    pending = 0.0f;
  };
  for (size_t r = 0; r < runs.size(); ++r) {
    const TextRun& run = runs[r];
    if (run.text.empty()) continue;
    const FontAt font = font_at(run.family, run.size);
    // The baked font is drawn at font.size, so its metrics scale by that ratio: Ascent 14 on a
    // font of FontSize 17 asked for 13.5 gives about 11.1.
    const float scale = font.size / font.font->FontSize;
    const float ascent = font.font->Ascent * scale;
    // The toolkit's own lines are one font size tall: what the ascent leaves is below the baseline.
    const float descent = font.size - ascent;
    auto width_of = [&](const char* b, const char* e) { return font.font->CalcTextSizeA(font.size, FLT_MAX, 0.0f, b, e).x; };
    auto mark_height = [&] {
      Line& line = p.lines.back();
      line.ascent = std::max(line.ascent, ascent);
      line.descent = std::max(line.descent, descent);
    };
    auto place = [&](const char* b, const char* e, float w) {
      mark_height();
      p.pieces.push_back({r, b, e, font, x, w, ascent, p.lines.size() - 1});
      x += w;
      p.lines.back().width = x;
    };
    // gap_before adds room between runs, but only when this run does not start a line.
    if (x > 0.0f) pending += run.gap_before;
    constexpr std::string_view blank = " ";
    // One space in this run's font; each space in the text adds that much to the pending width.
    const float space = width_of(blank.data(), blank.data() + blank.size());
    // A link moves to the next line as a whole when it fits there.
    if (!run.link.empty() && x > 0.0f) {
      const float whole = width_of(run.text.data(), run.text.data() + run.text.size());
      // With wrap 300, x 250 and a link 80 wide, 250 plus the gap plus 80 passes 300 and 80 fits,
      // so the link starts the next line; a link wider than 300 stays and wraps word by word.
      if (x + pending + whole > wrap_width && whole <= wrap_width) new_line();
    }
    const char* c = run.text.data();
    const char* end = c + run.text.size();
    while (c < end) {
      if (*c == '\n') {
        // The height is marked before the break, so a line holding only a newline still takes this
        // run's height.
        mark_height();
        new_line();
        ++c;
        continue;
      }
      if (*c == ' ') {
        if (x > 0.0f) pending += space;
        ++c;
        continue;
      }
      const char* word_end = c;
      while (word_end < end && *word_end != ' ' && *word_end != '\n') ++word_end;
      float w = width_of(c, word_end);
      // Only a line that already holds something is broken; a word at x 0 is placed even if too
      // wide, and split below.
      if (x > 0.0f && x + pending + w > wrap_width) {
        new_line();
      } else {
        x += pending;
        pending = 0.0f;
      }
      // A word wider than a whole line is broken between characters.
      while (x == 0.0f && w > wrap_width && c < word_end) {
        const char* cut = font.font->CalcWordWrapPositionA(scale, c, word_end, wrap_width);
        // When the toolkit finds no break point, one whole character is taken, so the loop always
        // moves on.
        if (cut <= c) cut = c + utf8_length(c, word_end);
        // A cut at the word's end means the rest fits on this line; it is placed after the loop.
        if (cut >= word_end) break;
        place(c, cut, width_of(c, cut));
        new_line();
        c = cut;
        w = width_of(c, word_end);
      }
      place(c, word_end, w);
      c = word_end;
    }
  }
  // A text that ends in a newline leaves an empty last line; it is dropped unless it is the only
  // line.
  if (p.lines.back().ascent == 0.0f && p.lines.size() > 1 && p.lines.back().width == 0.0f) p.lines.pop_back();
  float top = 0.0f;
  for (Line& line : p.lines) {
    if (&line != &p.lines.front()) top += line_gap;
    // A line with no text, such as the only line of all-empty runs, takes the current font's size,
    // 80% above the baseline and 20% below: 16 gives 12.8 and 3.2.
    if (line.ascent + line.descent == 0.0f) {
      const float size = ImGui::GetFontSize();
      line.ascent = size * 0.8f;
      line.descent = size * 0.2f;
    }
    line.top = top;
    top += line.ascent + line.descent;
    p.width = std::max(p.width, line.width);
  }
  p.height = top;
  return p;
}

// ---------------------------------------------------------------------------
// Frames

struct OpenFrame {
  FrameStyle style;
  ImDrawListSplitter splitter;
  ImDrawList* list = nullptr;
  ImVec2 start;
  float work_max = 0.0f;
  float content_max = 0.0f;
};

struct FrameStack {
  // Frames are kept by depth and reused; unique_ptr keeps each frame and its splitter at a fixed
  // address when the vector grows.
  std::vector<std::unique_ptr<OpenFrame>> frames;  // kept for reuse
  size_t depth = 0;
};

FrameStack& frame_stack() {
  static FrameStack stack;
  return stack;
}

// Makes the toolkit's edit state of field `id`, if it has one, agree with `text`.
void agree_with_text(ImGuiID id, const std::string& text) {
  ImGuiContext& g = *GImGui;
  ImGuiInputTextState& edit = g.InputTextState;
  // Only the one field the toolkit holds an edit state for is touched; any other field has nothing
  // to correct.
  if (edit.ID != id) return;
  // The text as the toolkit reads it: UTF-8 decoded to its 16-bit characters, up to a NUL.
  ImVector<ImWchar> wide;
  wide.resize(static_cast<int>(text.size()) + 1);
  const char* read_to = nullptr;
  const int length = ImTextStrFromUtf8(wide.Data, wide.Size, text.c_str(), text.c_str() + text.size(), &read_to);
  // The check `length < TextW.Size` keeps the comparison inside the state's buffer.
  const bool same = length == edit.CurLenW && length < edit.TextW.Size &&
                    std::equal(wide.Data, wide.Data + length, edit.TextW.Data);
  if (same) return;
  if (g.ActiveId != id) {
    // Not edited now: the toolkit builds its state anew when the field next takes the focus.
    edit.ID = 0;
    return;
  }
  // The buffer must hold the text and the terminating 0 that the decoder wrote, which the copy
  // below includes.
  if (edit.TextW.Size < length + 1) edit.TextW.resize(length + 1);
  std::copy(wide.Data, wide.Data + length + 1, edit.TextW.Data);
  edit.CurLenW = length;
  // CurLenA counts the bytes the decoder read, which is less than text.size() when the text holds
  // a NUL.
  edit.CurLenA = static_cast<int>(read_to - text.c_str());
  edit.TextA.resize(edit.CurLenA + 1);
  std::copy(text.c_str(), read_to, edit.TextA.Data);
  edit.TextA[edit.CurLenA] = '\0';
  edit.TextAIsValid = true;
  edit.InitialTextA = edit.TextA;  // what the toolkit's own revert would go back to
  // As the toolkit's text editor starts on a field of one line, with the caret at the end.
  ImStb::STB_TexteditState& stb = edit.Stb;
  // The undo history is emptied, so undo never brings back text from before the outside change.
  stb.undostate.undo_point = 0;
  stb.undostate.undo_char_point = 0;
  stb.undostate.redo_point = STB_TEXTEDIT_UNDOSTATECOUNT;
  stb.undostate.redo_char_point = STB_TEXTEDIT_UNDOCHARCOUNT;
  // The caret is put at the end with no selection.
  stb.cursor = stb.select_start = stb.select_end = length;
  stb.has_preferred_x = 0;
  stb.preferred_x = 0.0f;
  stb.cursor_at_end_of_line = 0;
  stb.insert_mode = 0;
  edit.ScrollX = 0.0f;
  edit.CursorFollow = true;
  edit.SelectedAllMouseLock = false;
  edit.CursorAnimReset();
}

// Callers put both edges back themselves; WidthLimit and begin_frame save them first.
void set_right_edge(ImGuiWindow& window, float right) {
  window.WorkRect.Max.x = right;
  window.ContentRegionRect.Max.x = right;
}

}  // namespace

// ---------------------------------------------------------------------------

void record_widgets(bool on) {
  recording().on = on;
  // Clears at both switches, so turning recording on never shows widgets from an earlier frame.
  recording().frame.clear();
}

bool recording_widgets() { return recording().on; }

void begin_widget_frame() {
  // Called at the start of each frame, so the list holds only the widgets of the current frame.
  if (recording().on) recording().frame.clear();
}

void record_widget(std::string_view id, ImVec2 min, ImVec2 max) {
  Recording& r = recording();
  if (!r.on) return;
  // Clipped to the window's clip rectangle: a field spanning 100 to 140 under a clip ending at 120
  // records 100 to 120, and one wholly out of view is not recorded.
  const ImRect clip = ImGui::GetCurrentWindow()->ClipRect;
  const ImVec2 a(std::max(min.x, clip.Min.x), std::max(min.y, clip.Min.y));
  const ImVec2 b(std::min(max.x, clip.Max.x), std::min(max.y, clip.Max.y));
  if (a.x >= b.x || a.y >= b.y) return;
  // The first rectangle of an id in a frame wins; later ones with the same id are dropped.
  if (std::ranges::any_of(r.frame, [&](const WidgetRect& w) { return w.id == id; })) return;
  r.frame.push_back({std::string(id), a, b, std::nullopt, false});
}

void record_last_item(std::string_view id) {
  if (!recording().on) return;
  record_widget(id, ImGui::GetItemRectMin(), ImGui::GetItemRectMax());
}

void record_text_field(std::string_view id, std::string_view text) {
  Recording& r = recording();
  if (!r.on) return;
  const size_t before = r.frame.size();
  record_last_item(id);
  // Nothing was added (clipped, or the id was already taken this frame), so there is no entry to
  // give the text to.
  if (r.frame.size() == before) return;
  r.frame.back().text = std::string(text);
  // Focused means the field is the active item, which a text field stays while it is being edited.
  r.frame.back().focused = ImGui::IsItemActive();
}

const std::vector<WidgetRect>& recorded_widgets() { return recording().frame; }

std::optional<WidgetRect> find_widget(std::string_view id) {
  for (const WidgetRect& w : recording().frame) {
    if (w.id == id) return w;
  }
  return std::nullopt;
}

// ---------------------------------------------------------------------------

TextRun run(std::string_view text, TextStyle style, ImU32 colour) {
  const TextStyleFont font = text_style_font(style);
  // A plain run, with no link and no gap before it.
  return TextRun{text, font.family, font.size, colour, {}, 0.0f};
}

RichTextResult rich_text(std::span<const TextRun> runs, float wrap_width, std::string_view id, float line_gap) {
  RichTextResult result;
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return result;
  // The wrap width is at least 1, so a width of 0 or less still lays out, one word per line.
  const Paragraph p = lay_out(runs, std::max(wrap_width, 1.0f), line_gap);
  const ImVec2 origin = window->DC.CursorPos;
  const ImRect bb(origin, ImVec2(origin.x + p.width, origin.y + p.height));
  // The space is reserved before the link items are added, so the cursor moves past the whole
  // paragraph.
  ImGui::ItemSize(bb.GetSize());

  // Links: one clickable region per link and line.
  struct Segment {
    size_t run;
    size_t line;
    ImRect rect;
    bool hovered = false;
  };
  std::vector<Segment> segments;
  for (const Piece& piece : p.pieces) {
    if (runs[piece.run].link.empty()) continue;
    const Line& line = p.lines[piece.line];
    const ImRect rect(ImVec2(origin.x + piece.x, origin.y + line.top),
                      ImVec2(origin.x + piece.x + piece.width, origin.y + line.top + line.ascent + line.descent));
    // Pieces come in order, so the pieces of one link on one line are consecutive and merge into
    // one rectangle.
    if (!segments.empty() && segments.back().run == piece.run && segments.back().line == piece.line) {
      segments.back().rect.Add(rect);
    } else {
      segments.push_back({piece.run, piece.line, rect});
    }
  }
  std::vector<bool> link_hovered(runs.size(), false);
  for (size_t s = 0; s < segments.size(); ++s) {
    Segment& seg = segments[s];
    const std::string_view name = runs[seg.run].link;
    ImGui::PushID(name.data(), name.data() + name.size());
    // The id joins the link name and the line number, so a link broken over two lines gives two
    // distinct items, both clickable.
    const ImGuiID seg_id = window->GetID(static_cast<int>(seg.line));
    ImGui::PopID();
    if (!ImGui::ItemAdd(seg.rect, seg_id)) continue;
    bool hovered = false;
    bool held = false;
    // clicked is set to the index of the run whose segment was clicked.
    if (ImGui::ButtonBehavior(seg.rect, seg_id, &hovered, &held)) result.clicked = static_cast<int>(seg.run);
    if (hovered) {
      // Hover is kept per run, so hovering one line of a link underlines all its lines.
      link_hovered[seg.run] = true;
      ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    record_widget(name, seg.rect.Min, seg.rect.Max);
  }

  bool visible = false;
  if (!id.empty()) {
    const ImGuiID block_id = window->GetID(id.data(), id.data() + id.size());
    visible = ImGui::ItemAdd(bb, block_id);
    result.hovered = visible && ImGui::ItemHoverable(bb, block_id);
    record_widget(id, bb.Min, bb.Max);
  } else {
    visible = ImGui::ItemAdd(bb, 0);
    result.hovered = visible && ImGui::IsItemHovered();
  }
  // Nothing is painted when the block is clipped, but the links were already added and their
  // clicks handled.
  if (!visible) return result;

  ImDrawList* painter = window->DrawList;
  const ImU32 link_colour = hyperlink_colour();
  for (const Piece& piece : p.pieces) {
    const TextRun& r = runs[piece.run];
    const Line& line = p.lines[piece.line];
    // An explicit colour wins; otherwise links take the theme's hyperlink colour and other text
    // the style's text colour.
    const ImU32 colour = r.colour ? r.colour : (r.link.empty() ? or_text_colour(0) : link_colour);
    const float baseline = origin.y + line.top + line.ascent;
    // Each piece is lifted so its own ascent meets the line's baseline: on a line of ascent 14, a
    // piece of ascent 10 starts 4 lower.
    const ImVec2 pos(origin.x + piece.x, baseline - piece.ascent);
    painter->AddText(piece.font.font, piece.font.size, pos, colour, piece.begin, piece.end);
  }
  // Underlined from its first to its last word on each line.
  for (const Segment& seg : segments) {
    if (!link_hovered[seg.run]) continue;
    const TextRun& r = runs[seg.run];
    const Line& line = p.lines[seg.line];
    // The underline sits 2 below the baseline, rounded to a whole pixel plus 0.5 so a 1-wide line
    // falls on a single pixel row.
    const float y = std::round(origin.y + line.top + line.ascent + 2.0f) + 0.5f;
    painter->AddLine(ImVec2(seg.rect.Min.x, y), ImVec2(seg.rect.Max.x, y), r.colour ? r.colour : link_colour, 1.0f);
  }
  return result;
}

void label(std::string_view text, TextStyle style, ImU32 colour) {
  const TextRun runs[] = {run(text, style, colour)};
  rich_text(runs, ImGui::GetContentRegionAvail().x);
}

void label(std::string_view text, FontFamily family, float size, ImU32 colour) {
  const TextRun runs[] = {{text, family, size, colour, {}, 0.0f}};
  rich_text(runs, ImGui::GetContentRegionAvail().x);
}

bool link(std::string_view id, std::string_view text, TextStyle style) {
  TextRun r = run(text, style);
  r.link = id;
  const TextRun runs[] = {r};
  // The link is the only run, index 0, so a click on it gives 0.
  return rich_text(runs, ImGui::GetContentRegionAvail().x).clicked == 0;
}

bool text_field(const char* id, std::string& text, const char* hint) {
  // Before the field is drawn its edit state is made to match `text`, so changes other code makes
  // to the string show even in a field being edited.
  agree_with_text(ImGui::GetID(id), text);
  return ImGui::InputTextWithHint(id, hint, &text);
}

void hover_text(std::string_view text) {
  // AllowWhenDisabled lets disabled items still show their hint.
  if (!ImGui::IsItemHovered(ImGuiHoveredFlags_AllowWhenDisabled)) return;
  ImGui::BeginTooltip();
  {
    FontScope font(TextStyle::body);
    ImGui::TextUnformatted(text.data(), text.data() + text.size());
  }
  ImGui::EndTooltip();
}

// ---------------------------------------------------------------------------

FrameStyle card_style(const Palette& colours) {
  // A card takes its fill and border colours from the palette.
  return FrameStyle{colours.card, colours.line, 1.0f, 10.0f, 16.0f, 16.0f, 16.0f, 16.0f, 0.0f, 0};
}

void begin_frame(const FrameStyle& style) {
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  FrameStack& stack = frame_stack();
  // A new frame is made only when nesting goes deeper than it has before; otherwise the one at
  // this depth is reused.
  if (stack.depth == stack.frames.size()) stack.frames.push_back(std::make_unique<OpenFrame>());
  OpenFrame& f = *stack.frames[stack.depth++];
  f.style = style;
  f.list = window.DrawList;
  f.start = window.DC.CursorPos;
  f.work_max = window.WorkRect.Max.x;
  f.content_max = window.ContentRegionRect.Max.x;
  // Two channels: the content draws into channel 1 now, and end_frame paints the background into
  // channel 0, behind it, once the size is known.
  f.splitter.Split(f.list, 2);
  f.splitter.SetCurrentChannel(f.list, 1);
  // The content's right edge moves in by the right padding; the old edges were saved just above
  // for end_frame to restore.
  set_right_edge(window, ImGui::GetContentRegionMaxAbs().x - style.right);
  ImGui::SetCursorScreenPos(ImVec2(f.start.x + style.left, f.start.y + style.top));
  // The group measures the content, which end_frame reads as the last item's rectangle.
  ImGui::BeginGroup();
}

FrameResult end_frame(std::string_view click_id) {
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  FrameStack& stack = frame_stack();
  // Pops the innermost open frame, the one the latest begin_frame pushed.
  OpenFrame& f = *stack.frames[--stack.depth];
  ImGui::EndGroup();
  const ImVec2 content_min = ImGui::GetItemRectMin();
  const ImVec2 content_max = ImGui::GetItemRectMax();
  window.WorkRect.Max.x = f.work_max;
  window.ContentRegionRect.Max.x = f.content_max;

  FrameResult result;
  result.content_height = content_max.y - content_min.y;
  result.min = f.start;
  // Width is the content's right edge plus the right padding; height is the content plus the
  // bottom padding, at least min_height from the frame's top: start y 100, content to 180, bottom
  // 16 and min_height 0 give a bottom at 196.
  result.max = ImVec2(std::max(content_max.x, content_min.x) + f.style.right,
                      std::max(content_max.y + f.style.bottom, f.start.y + f.style.min_height));
  // The whole frame is the item, in place of its content.
  window.DC.CursorPos = f.start;
  const ImRect bb(result.min, result.max);
  ImGui::ItemSize(bb.GetSize());
  if (!click_id.empty()) {
    const ImGuiID id = window.GetID(click_id.data(), click_id.data() + click_id.size());
    if (ImGui::ItemAdd(bb, id)) {
      bool held = false;
      result.clicked = ImGui::ButtonBehavior(bb, id, &result.hovered, &held);
      if (result.hovered) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
    }
    record_widget(click_id, bb.Min, bb.Max);
  } else {
    ImGui::ItemAdd(bb, 0);
  }

  f.splitter.SetCurrentChannel(f.list, 0);
  // A set fill always shows; without one, hover_fill shows only while hovered, and only a frame
  // with a click id reports hover.
  const ImU32 fill = f.style.fill ? f.style.fill : (result.hovered ? f.style.hover_fill : 0);
  if (fill) f.list->AddRectFilled(bb.Min, bb.Max, fill, f.style.radius);
  if (f.style.border_width > 0.0f && f.style.border) {
    // The border is inset by half its width so its stroke stays inside the frame's rectangle.
    const float inset = f.style.border_width * 0.5f;
    f.list->AddRect(ImVec2(bb.Min.x + inset, bb.Min.y + inset), ImVec2(bb.Max.x - inset, bb.Max.y - inset),
                    f.style.border, f.style.radius, 0, f.style.border_width);
  }
  // Merging puts the background under the content in the window's draw list.
  f.splitter.Merge(f.list);
  return result;
}

void claim_full_width() {
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  // Pushes the furthest cursor x out to the right edge, so the window or group measures the full
  // available width even when nothing drawn reaches it.
  window.DC.CursorMaxPos.x =
      std::max(window.DC.CursorMaxPos.x, window.DC.CursorPos.x + ImGui::GetContentRegionAvail().x);
}

void vertical_gap(float height) {
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  window.DC.CursorPos.y += height;
  // Keeps the furthest cursor y in step, so the gap counts toward the content's height.
  window.DC.CursorMaxPos.y = std::max(window.DC.CursorMaxPos.y, window.DC.CursorPos.y);
}

WidthLimit::WidthLimit(float right) {
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  work_max_ = window.WorkRect.Max.x;
  content_max_ = window.ContentRegionRect.Max.x;
  // Only narrows: a right edge beyond the current one leaves it where it is.
  set_right_edge(window, std::min(right, ImGui::GetContentRegionMaxAbs().x));
}

WidthLimit::~WidthLimit() {
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  window.WorkRect.Max.x = work_max_;
  window.ContentRegionRect.Max.x = content_max_;
}

void equal_columns(std::string_view id, size_t columns, size_t count, float row_gap,
                   const std::function<float(size_t index, float row_height)>& cell) {
  // Each cell gets the tallest height its row measured in the previous frame, 0 on the first, kept
  // in the window's storage by id and row, so cells can match heights a frame later.
  if (columns == 0 || count == 0) return;
  ImGuiWindow& window = *ImGui::GetCurrentWindow();
  ImGuiStorage& storage = *ImGui::GetStateStorage();
  const float spacing = ImGui::GetStyle().ItemSpacing.x;
  const float available = ImGui::GetContentRegionAvail().x;
  const float n = static_cast<float>(columns);
  // 600 pixels available, 3 columns and spacing 8 give (600 − 16) / 3 ≈ 194.7 each; never less
  // than 1.
  const float width = std::max((available - spacing * (n - 1.0f)) / n, 1.0f);
  const ImVec2 origin = window.DC.CursorPos;
  ImGui::PushID(id.data(), id.data() + id.size());
  float y = origin.y;
  for (size_t first = 0, row = 0; first < count; first += columns, ++row) {
    const ImGuiID key = ImGui::GetCurrentWindow()->GetID(static_cast<int>(row));
    const float row_height = storage.GetFloat(key, 0.0f);
    float bottom = y;
    float tallest = 0.0f;
    for (size_t k = 0; k < columns && first + k < count; ++k) {
      const float x = origin.x + static_cast<float>(k) * (width + spacing);
      ImGui::SetCursorScreenPos(ImVec2(x, y));
      WidthLimit limit(x + width);
      ImGui::BeginGroup();
      tallest = std::max(tallest, cell(first + k, row_height));
      ImGui::EndGroup();
      bottom = std::max(bottom, ImGui::GetItemRectMax().y);
    }
    storage.SetFloat(key, tallest);
    // The next row starts below the lowest cell, with the item spacing and row_gap added.
    y = bottom + ImGui::GetStyle().ItemSpacing.y + row_gap;
    window.DC.CursorPos = ImVec2(origin.x, y);
    // Keeps the window's content height at least down to this row's bottom, since the cursor was
    // moved directly.
    window.DC.CursorMaxPos.y = std::max(window.DC.CursorMaxPos.y, bottom);
  }
  ImGui::PopID();
}

void spinner(float size, ImU32 colour) {
  ImGuiWindow* window = ImGui::GetCurrentWindow();
  if (window->SkipItems) return;
  const ImVec2 pos = window->DC.CursorPos;
  const ImRect bb(pos, ImVec2(pos.x + size, pos.y + size));
  ImGui::ItemSize(bb.GetSize());
  if (!ImGui::ItemAdd(bb, 0)) return;
  // The radius leaves 2 pixels inside the square for the 2.5-wide stroke.
  const float radius = size * 0.5f - 2.0f;
  const ImVec2 centre = bb.GetCenter();
  // The arc turns 6 radians a second and spans three quarters of a turn.
  const float start = static_cast<float>(ImGui::GetTime()) * 6.0f;
  window->DrawList->PathArcTo(centre, radius, start, start + IM_PI * 1.5f, 24);
  window->DrawList->PathStroke(colour, 0, 2.5f);
}

bool filled_button(std::string_view id, std::string_view text, FontFamily family, float em, ImU32 text_colour,
                   ImU32 fill, ImVec2 min_size) {
  FontScope font(family, em);
  const ImVec2 padding = ImGui::GetStyle().FramePadding;
  const ImVec2 text_size = ImGui::CalcTextSize(text.data(), text.data() + text.size());
  // The button is its text plus padding, but never smaller than min_size in either direction.
  const ImVec2 size(std::max(text_size.x + padding.x * 2.0f, min_size.x),
                    std::max(text_size.y + padding.y * 2.0f, min_size.y));
  ImGui::PushStyleColor(ImGuiCol_Button, fill);
  // Hovered is 12% lighter and pressed 12% darker; the border takes the fill colour, so no outline
  // shows.
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, shade(fill, 1.12f));
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, shade(fill, 0.88f));
  ImGui::PushStyleColor(ImGuiCol_Text, text_colour);
  ImGui::PushStyleColor(ImGuiCol_Border, fill);
  // The text and the id are joined by "##", so the toolkit shows the text but tells buttons apart
  // by id, and two buttons with the same text stay distinct.
  const std::string label = std::string(text) + "##" + std::string(id);
  const bool clicked = ImGui::Button(label.c_str(), size);
  ImGui::PopStyleColor(5);
  record_last_item(id);
  return clicked;
}

bool frameless_button(std::string_view id, std::string_view text, FontFamily family, float em, ImU32 colour) {
  FontScope font(family, em);
  ImGui::PushStyleColor(ImGuiCol_Button, 0);
  ImGui::PushStyleColor(ImGuiCol_ButtonHovered, 0);
  ImGui::PushStyleColor(ImGuiCol_ButtonActive, 0);
  ImGui::PushStyleColor(ImGuiCol_Text, colour);
  // With no border and no padding the button is exactly the size of its text.
  ImGui::PushStyleVar(ImGuiStyleVar_FrameBorderSize, 0.0f);
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(0.0f, 0.0f));
  const std::string label = std::string(text) + "##" + std::string(id);
  const bool clicked = ImGui::Button(label.c_str());
  ImGui::PopStyleVar(2);
  ImGui::PopStyleColor(4);
  // Without a frame only the hand cursor shows that the text can be clicked.
  if (ImGui::IsItemHovered()) ImGui::SetMouseCursor(ImGuiMouseCursor_Hand);
  record_last_item(id);
  return clicked;
}

}  // namespace veltra
