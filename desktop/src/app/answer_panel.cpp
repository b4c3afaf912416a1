// The answer card (its title, the value lines with their copy buttons, heading, assumptions and
// time, or the message of an answer not solved), the explanation card and one figure card.
#include <algorithm>
#include <charconv>

#include <imgui_internal.h>

#include "app/pages.h"
#include "app/widgets.h"

namespace veltra {

namespace {

// The number of code points of a value that shown_for_display keeps before cutting it short.
constexpr size_t SHOWN_LIMIT = 1500;
// Width kept free at the right of each value line for its copy button.
constexpr float VALUE_LINE_ROOM = 60.0f;

struct TitleRow {
  std::string_view outcome;
  std::string_view title;
};
// Scanned in order by answer_title; any outcome not listed gets "Not computed".
constexpr TitleRow ANSWER_TITLES[] = {
    {"SOLVED", "Answer"},
    {"OUT_OF_SCOPE", "Outside this model"},
    {"INVALID_INPUT", "An input cannot be used"},
    {"UNRECOGNIZED_FORMAT", "Not understood"},
};

void show_copy_button(const ValueRow& row, size_t index) {
  // The text after "##" is hidden by the toolkit and only makes each row's button id unique.
  const std::string id = "Copy##copy-" + std::to_string(index);
  if (ImGui::SmallButton(id.c_str())) ImGui::SetClipboardText(copy_text(row).c_str());
  hover_text("Copy every digit");
  record_last_item("copy-" + std::to_string(index));
}

void show_answer_values(const ValueRow& row, size_t index, const Palette& colours) {
  const std::string shown = shown_for_display(row.shown);
  const std::string unit = row.unit.empty() ? std::string() : " " + row.unit;
  const TextRun runs[] = {
      {row.symbol, FontFamily::monospace, 17.0f, colours.accent, {}, 0.0f},
      {" = ", FontFamily::monospace, 17.0f, colours.muted, {}, 0.0f},
      {shown, FontFamily::bold, 19.0f, colours.text, {}, 0.0f},
      {unit, FontFamily::proportional, 16.0f, colours.text, {}, 0.0f},
  };
  const float right = ImGui::GetContentRegionMaxAbs().x;
  const ImVec2 top = ImGui::GetCursorScreenPos();
  const std::string id = "value-" + std::to_string(index);
  // The line wraps VALUE_LINE_ROOM short of the available width; hovering it shows the exact value
  // in a tooltip that wraps at 36 font sizes.
  const RichTextResult line = rich_text(runs, ImGui::GetContentRegionAvail().x - VALUE_LINE_ROOM, id);
  const float line_height = ImGui::GetItemRectSize().y;
  if (line.hovered) {
    ImGui::BeginTooltip();
    ImGui::PushTextWrapPos(ImGui::GetFontSize() * 36.0f);
    ImGui::TextUnformatted(row.exact.c_str());
    ImGui::PopTextWrapPos();
    ImGui::EndTooltip();
  }
  // The copy button at the right end of the line, centred on it, outside the flow of the box.
  const ImVec2 after = ImGui::GetCursorScreenPos();
  const float button_width = ImGui::CalcTextSize("Copy").x + ImGui::GetStyle().FramePadding.x * 2.0f;
  const float button_height = ImGui::GetFontSize();
  // The button goes at the right edge, but never left of the line's own end, so a long line pushes
  // it right instead of being overlapped; it is centred vertically, with the offset clamped to 0
  // when the button is taller than the line.
  ImGui::SetCursorScreenPos(ImVec2(std::max(right - button_width, top.x + ImGui::GetItemRectSize().x),
                                   top.y + std::max(0.0f, (line_height - button_height) * 0.5f)));
  show_copy_button(row, index);
  // Returns the cursor to its x after the line, and to whichever is lower of the line's end and
  // the button's end.
  ImGui::SetCursorScreenPos(ImVec2(after.x, std::max(after.y, ImGui::GetCursorScreenPos().y)));
  if (!row.label.empty()) label(row.label, TextStyle::small, colours.muted);
}

void append_fixed(std::string& out, double value, int digits) {
  char buffer[64];
  // Writes fixed notation with `digits` decimals; result.ptr marks the end of the written text.
  const auto result = std::to_chars(buffer, buffer + sizeof(buffer), value, std::chars_format::fixed, digits);
  out.append(buffer, result.ptr);
}

}  // namespace

std::string_view answer_title(std::string_view outcome) {
  for (const TitleRow& row : ANSWER_TITLES) {
    if (row.outcome == outcome) return row.title;
  }
  return "Not computed";
}

std::string format_elapsed(double ms) {
  std::string out;
  // Decimals shrink as the time grows: 0.456 gives "0.46 ms", 12.34 gives "12.3 ms" and 250.6
  // gives "251 ms".
  append_fixed(out, ms, ms < 1.0 ? 2 : (ms < 100.0 ? 1 : 0));
  return out + " ms";
}

std::string shown_for_display(std::string_view shown) {
  size_t characters = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so `characters` counts code points, not
    // bytes.
    if ((static_cast<unsigned char>(shown[i]) & 0xC0) == 0x80) continue;
    // Reaching the lead byte of code point 1501 cuts just before it and appends " …"; a text of
    // exactly 1500 code points is returned whole.
    if (characters == SHOWN_LIMIT) return std::string(shown.substr(0, i)) + " \u2026";
    ++characters;
  }
  return std::string(shown);
}

// Copies the exact value rather than the shortened one that is shown.
std::string copy_text(const ValueRow& row) { return row.unit.empty() ? row.exact : row.exact + " " + row.unit; }

std::string assumptions_line(std::span<const std::string> assumptions) {
  std::string line = "\tAssumes: ";
  for (size_t i = 0; i < assumptions.size(); ++i) {
    if (i > 0) line += "; ";
    line += assumptions[i];
  }
  return line;
}

ImVec2 figure_display_size(float available, uint32_t pixel_width, uint32_t pixel_height) {
  // A zero pixel width gives a zero size, which avoids dividing by zero below.
  if (pixel_width == 0) return ImVec2(0.0f, 0.0f);
  // The width is capped at 80% of the pixel width and the aspect ratio is kept: with 600 available
  // and a 500 by 300 image, the size is 400 by 240.
  const float width = std::min(available, 0.8f * static_cast<float>(pixel_width));
  return ImVec2(width, width * static_cast<float>(pixel_height) / static_cast<float>(pixel_width));
}

void show_answer(const Answer& answer, const Palette& colours) {
  claim_full_width();
  label(answer_title(answer.outcome), FontFamily::bold, 17.0f, answer.solved ? colours.good : colours.bad);
  // An unsolved answer shows only its title and message, with no value rows, heading or time.
  if (!answer.solved) {
    label(answer.message);
    return;
  }
  for (size_t i = 0; i < answer.rows.size(); ++i) {
    // Each value row is drawn in its own frame, with a 2-pixel gap after it.
    begin_frame(FrameStyle{colours.on_accent, 0, 0.0f, 8.0f, 12.0f, 12.0f, 8.0f, 8.0f, 0.0f, 0});
    claim_full_width();
    show_answer_values(answer.rows[i], i, colours);
    end_frame();
    vertical_gap(2.0f);
  }
  if (!answer.heading.empty()) label(answer.heading, TextStyle::small, colours.muted);
  if (!answer.assumptions.empty()) label(assumptions_line(answer.assumptions), TextStyle::small, colours.muted);
  label("Computed in " + format_elapsed(answer.elapsed_ms) + " on this computer.", TextStyle::small, colours.muted);
}

void show_explanation(std::string_view explanation) {
  claim_full_width();
  label("What this means", FontFamily::bold, 17.0f);
  label(explanation);
}

void show_figure(const PageFigure& figure, size_t index, const Palette& colours) {
  claim_full_width();
  label(figure.figure.title, FontFamily::bold, 15.0f);
  if (!figure.texture) {
    label("This figure could not be drawn.", TextStyle::body, colours.bad);
  } else {
    const float available = ImGui::GetContentRegionAvail().x;
    const ImVec2 size = figure_display_size(available, figure.texture->width, figure.texture->height);
    const ImVec2 at = ImGui::GetCursorScreenPos();
    // Centres the image horizontally in the available width.
    ImGui::SetCursorScreenPos(ImVec2(at.x + std::max(0.0f, (available - size.x) * 0.5f), at.y));
    ImGui::Image(figure.texture->id, size);
    record_last_item("figure-" + std::to_string(index));
  }
  if (!figure.figure.caption.empty()) label(figure.figure.caption, TextStyle::small, colours.muted);
}

}  // namespace veltra
