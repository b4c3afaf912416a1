// The capability page: the reading card of a typed question, the capability card (title,
// formula, purpose, conditions), the inputs card with Compute and Reset, then the answer,
// explanation and figure cards; the requests of the cards are carried out once all are drawn.
#include <algorithm>
#include <utility>

#include <imgui_internal.h>

#include "app/pages.h"
#include "app/widgets.h"
#include "math/display.h"
#include "math/formula.h"
#include "py/unicode.h"

namespace veltra {

namespace {

// Between the lines of a wrapping row of links, so that each stands apart.
constexpr float LINK_ROW_GAP = 4.0f;

// Vertical space after every card, including the reading card.
constexpr float CARD_GAP = 10.0f;
// Taken from the value editor's width when a row has a unit field; it is 12 wider than the unit
// field itself.
constexpr float UNIT_RESERVE = 96.0f;
constexpr float UNIT_WIDTH = 84.0f;
constexpr float LEAST_EDITOR_WIDTH = 60.0f;
constexpr ImU32 COMPUTE_TEXT = IM_COL32(0xff, 0xff, 0xff, 255);
constexpr ImU32 COMPUTE_FILL = IM_COL32(0xe0, 0x30, 0x6f, 255);
// Shown in a closed drop-down with no value: CHOOSE for required rows, DEFAULT for optional ones,
// where DEFAULT is also the entry that clears the value.
constexpr std::string_view CHOOSE = "\u2014 choose \u2014";
constexpr std::string_view DEFAULT = "\u2014 default \u2014";

float body_size() { return text_style_font(TextStyle::body).size; }

// A hit names a capability only when both its model id and its key match.
bool names(const Hit& hit, std::string_view model_id, std::string_view key) {
  return hit.model_id == model_id && hit.key == key;
}

// Rows whose si_unit is empty or "1" get no unit field and no reserved width.
bool has_unit_field(const InputRow& row) { return !row.si_unit.empty() && row.si_unit != "1"; }

// Places the next widget of a row `row_height` tall so that its `height` is centred.
void centre_in_row(float row_top, float row_height, float height) {
  // Example: in a row 30 tall, a 20-tall spinner is placed 5 below the row's top; anything taller
  // is placed at the top.
  ImGui::SetCursorScreenPos(
      ImVec2(ImGui::GetCursorScreenPos().x, row_top + std::max(0.0f, (row_height - height) * 0.5f)));
}

// ---------------------------------------------------------------------------
// Reading card

void show_read_as(std::string_view title, ImU32 muted, ImU32 accent, bool same_capability) {
  const float gap = ImGui::GetStyle().ItemSpacing.x;
  std::vector<TextRun> runs = {
      {"Read as:", FontFamily::bold, body_size(), 0, {}, 0.0f},
      {title, FontFamily::bold, body_size(), accent, {}, gap},
  };
  // "(your choice)" marks a page whose capability is not the reading's top hit.
  if (!same_capability) {
    TextRun choice = run("(your choice)", TextStyle::small, muted);
    choice.gap_before = gap;
    runs.push_back(choice);
  }
  rich_text(runs, ImGui::GetContentRegionAvail().x);
}

void show_other_readings(const std::vector<const Hit*>& others, ImU32 muted, std::string_view model_id,
                         std::optional<CapabilityRef>& chosen) {
  std::vector<std::string> texts;
  std::vector<std::string> link_names;
  for (size_t i = 0; i < others.size(); ++i) {
    texts.push_back(reading_link_text(*others[i], model_id));
    link_names.push_back("reading-" + std::to_string(i));
  }
  std::vector<TextRun> runs = {run("Or read as:", TextStyle::small, muted)};
  for (size_t i = 0; i < others.size(); ++i) {
    TextRun r = run(texts[i], TextStyle::small);
    r.link = link_names[i];
    r.gap_before = ImGui::GetStyle().ItemSpacing.x;
    runs.push_back(r);
  }
  // `clicked` is taken as one-based over the links, with 0 meaning no click: a value of 2 picks
  // others[1].
  const int clicked = rich_text(runs, ImGui::GetContentRegionAvail().x, {}, LINK_ROW_GAP).clicked;
  if (clicked > 0) {
    const Hit& hit = *others[static_cast<size_t>(clicked - 1)];
    // The choice is only recorded here; show_capability_page applies it after every card is drawn.
    chosen = CapabilityRef{hit.model_id, hit.key};
  }
}

void show_reading(std::string_view model_id, std::string_view key, std::string_view title, const Palette& colours,
                  bool same_capability, std::string_view question, const AskReading& reading,
                  std::optional<CapabilityRef>& chosen) {
  claim_full_width();
  show_read_as(title, colours.muted, colours.accent, same_capability);
  if (const std::optional<std::string> line = your_question_line(question)) {
    label(*line, FontFamily::math_it, body_size(), colours.muted);
  }
  // The reading's message is shown only for the capability it read and only when it will not
  // compute at once.
  if (same_capability && !reading.compute_now && !reading.message.empty()) {
    label(reading.message, TextStyle::body, colours.bad);
  }
  if (same_capability && !reading.inputs.empty()) {
    label(read_from_question_line(reading.inputs), TextStyle::small, colours.muted);
  }
  const std::vector<const Hit*> others = other_readings(reading, model_id, key);
  if (!others.empty()) show_other_readings(others, colours.muted, model_id, chosen);
}

// ---------------------------------------------------------------------------
// Capability card

void show_capability_card(std::string_view model_id, const CapData* cap, std::string_view title,
                          std::string_view topic, const Palette& colours) {
  claim_full_width();
  const IndexModel* index = find_index_model(model_id);
  // Falls back to the raw model id when the index has no entry for it.
  const std::string display = index ? index->display : std::string(model_id);
  label(text_upper(display + " \u00b7 " + std::string(topic)), FontFamily::bold, 11.5f, colours.muted);
  label(title, FontFamily::bold, 24.0f);
  // Without capability data, the card holds only the model line and the title.
  if (!cap) return;
  if (!cap->eq.empty() || cap->math) {
    vertical_gap(4.0f);
    begin_frame(FrameStyle{colours.on_accent, colours.line, 1.0f, 8.0f, 14.0f, 14.0f, 10.0f, 10.0f, 0.0f, 0});
    show_math(*cap, colours.text);
    end_frame();
  }
  if (!cap->purpose.empty()) {
    vertical_gap(4.0f);
    label(cap->purpose);
  }
  if (!cap->conditions.empty()) {
    vertical_gap(4.0f);
    heading_label(colours.muted, "Holds when");
    for (size_t i = 0; i < cap->conditions.size(); ++i) {
      const JsonValue* tree = nullptr;
      // A condition's math tree is used only when one exists at its index and validate_math
      // returns a false value for it; otherwise show_formula gets null along with the condition's
      // text.
      if (i < cap->cond_math.size() && cap->cond_math[i] && !validate_math(*cap->cond_math[i])) {
        tree = &*cap->cond_math[i];
      }
      show_formula(colours.text, colours.accent, tree, cap->conditions[i]);
    }
  }
}

// ---------------------------------------------------------------------------
// Inputs card

void show_input_name(const InputRow& row, ImU32 muted, ImU32 accent) {
  const TextStyleFont mono = text_style_font(TextStyle::monospace);
  const std::string words = row.required ? row.label : row.label + " (optional)";
  TextRun label_run = run(words, TextStyle::small, muted);
  label_run.gap_before = ImGui::GetStyle().ItemSpacing.x;
  const TextRun runs[] = {{row.name, mono.family, mono.size, accent, {}, 0.0f}, label_run};
  rich_text(runs, ImGui::GetContentRegionAvail().x);
}

void show_choice(InputRow& row, float width) {
  const bool boolean = row.type == "boolean";
  // Boolean rows offer "true" and "false" instead of their own choices.
  static const std::vector<std::string> TRUTH = {"true", "false"};
  const std::vector<std::string>& entries = boolean ? TRUTH : row.choices;
  const std::string closed = !row.value.empty() ? row.value : std::string(row.required ? CHOOSE : DEFAULT);
  ImGui::SetNextItemWidth(width);
  if (ImGui::BeginCombo("##choice", closed.c_str())) {
    if (!row.required) {
      // Picking the default entry clears the value; that entry is marked as selected while the
      // value is empty.
      if (ImGui::Selectable(DEFAULT.data(), row.value.empty()) && !row.value.empty()) row.value.clear();
      record_last_item("entry:" + std::string(DEFAULT));
    }
    for (const std::string& entry : entries) {
      if (ImGui::Selectable(entry.c_str(), row.value == entry) && row.value != entry) row.value = entry;
      record_last_item("entry:" + entry);
    }
    ImGui::EndCombo();
  }
  record_last_item("choice:" + row.name);
}

void show_input_row(InputRow& row, size_t index, const std::optional<std::string>& focus, bool enter,
                    PageRequests& requests) {
  const float reserve = has_unit_field(row) ? UNIT_RESERVE : 0.0f;
  // For example, 400 available with a unit field leaves 400 - 96 - 8 = 296 for the value editor,
  // never less than LEAST_EDITOR_WIDTH.
  const float width = std::max(ImGui::GetContentRegionAvail().x - reserve - 8.0f, LEAST_EDITOR_WIDTH);
  ImGui::PushID(row.name.c_str());
  // The name and the index are both pushed, so the ids differ even if two rows share a name.
  ImGui::PushID(static_cast<int>(index));
  // Drop-downs and text fields alike, so that a line of inputs stands level.
  ImGui::PushStyleVar(ImGuiStyleVar_FramePadding, ImVec2(6.0f, 4.0f));
  if (row.type == "boolean" || row.type == "choice") {
    show_choice(row, width);
  } else {
    // The requested focus lands on this row's value field.
    if (focus == row.name) ImGui::SetKeyboardFocusHere();
    ImGui::SetNextItemWidth(width);
    text_field("##value", row.value, input_placeholder(row).data());
    // Leaving a field while Enter is pressed in this frame asks for a compute, just as the button
    // does.
    if (ImGui::IsItemDeactivated() && enter) requests.compute = true;
    record_text_field("value:" + row.name, row.value);
    if (reserve > 0.0f) {
      ImGui::SameLine();
      ImGui::SetNextItemWidth(UNIT_WIDTH);
      text_field("##unit", row.unit);
      if (ImGui::IsItemDeactivated() && enter) requests.compute = true;
      hover_text("Unit (any unit of the same kind, e.g. " + row.si_unit + ")");
      record_text_field("unit:" + row.name, row.unit);
    }
  }
  ImGui::PopStyleVar();
  ImGui::PopID();
  ImGui::PopID();
}

void show_find_row(Request& request, std::string_view key) {
  ImGui::AlignTextToFramePadding();
  {
    FontScope bold(FontFamily::bold, body_size());
    ImGui::TextUnformatted("Find");
  }
  ImGui::SameLine();
  ImGui::PushID(key.data(), key.data() + key.size());
  ImGui::SetNextItemWidth(std::min(ImGui::GetContentRegionAvail().x - 8.0f, 460.0f));
  const std::string closed = find_row_text(request);
  if (ImGui::BeginCombo("##find", closed.c_str())) {
    for (const InputRow& row : request.rows) {
      const bool marked = request.target == row.name;
      const std::string entry = row.name + " \u2014 " + row.label;
      // Choosing an entry only sets request.target; the target's row then drops out of the
      // editable inputs.
      if (ImGui::Selectable(entry.c_str(), marked) && !marked) request.target = row.name;
    }
    ImGui::EndCombo();
  }
  record_last_item("find");
  ImGui::PopID();
}

void show_compute_row(bool computing, ImU32 muted, PageRequests& requests) {
  const float row_top = ImGui::GetCursorScreenPos().y;
  const float row_height = 30.0f;
  // Compute is disabled while a compute runs, but Reset stays enabled.
  ImGui::BeginDisabled(computing);
  if (filled_button("compute", "Compute", FontFamily::bold, text_style_font(TextStyle::button).size, COMPUTE_TEXT,
                    COMPUTE_FILL, ImVec2(110.0f, row_height))) {
    requests.compute = true;
  }
  ImGui::EndDisabled();
  hover_text("Enter");
  ImGui::SameLine();
  {
    const float text_width = ImGui::CalcTextSize("Reset").x + ImGui::GetStyle().FramePadding.x * 2.0f;
    if (ImGui::Button("Reset", ImVec2(std::max(text_width, 80.0f), row_height))) requests.reset = true;
    hover_text("Back to the worked example");
    record_last_item("reset");
  }
  // The spinner is centred in the 30-tall button row.
  if (computing) {
    constexpr float SPINNER = 20.0f;
    ImGui::SameLine();
    centre_in_row(row_top, row_height, SPINNER);
    spinner(SPINNER, muted);
  }
  ImGui::SameLine();
  const FontAt small = font_at(TextStyle::small);
  centre_in_row(row_top, row_height, small.size);
  label("Runs on this computer, offline.", TextStyle::small, muted);
}

void show_inputs(CapabilityPage& page, ImU32 muted, ImU32 accent, const std::optional<std::string>& focus, bool enter,
                 PageRequests& requests) {
  claim_full_width();
  Request& request = page.request;
  label("Compute", FontFamily::bold, 17.0f);
  label(inputs_instruction(request.choose_target), TextStyle::small, muted);
  vertical_gap(6.0f);
  if (request.choose_target) {
    show_find_row(request, page.key);
    vertical_gap(4.0f);
  }
  std::vector<size_t> editable;
  for (size_t i = 0; i < request.rows.size(); ++i) {
    // The target row is left out, and the original indices are kept so that each editor maps back
    // to its row and uses the same id.
    if (!request.target || request.rows[i].name != *request.target) editable.push_back(i);
  }
  equal_columns("inputs", input_columns(ImGui::GetContentRegionAvail().x), editable.size(), 4.0f,
                [&](size_t i, float) {
                  InputRow& row = request.rows[editable[i]];
                  show_input_name(row, muted, accent);
                  show_input_row(row, editable[i], focus, enter, requests);
                  return 0.0f;
                });
  vertical_gap(6.0f);
  show_compute_row(page.computing, muted, requests);
}

template <typename Draw>
void card(std::string_view name, const Palette& colours, Draw draw) {
  // Each card is a frame whose bounds are recorded under `name`, followed by CARD_GAP.
  begin_frame(card_style(colours));
  draw();
  const FrameResult shown = end_frame();
  record_widget(name, shown.min, shown.max);
  vertical_gap(CARD_GAP);
}

}  // namespace

// For inputs R = 10 with unit kohm and n = 3 with no unit, this gives "Read from the question: R =
// 10 kohm, n = 3.".
std::string read_from_question_line(std::span<const ReadInput> inputs) {
  std::string joined;
  for (const ReadInput& input : inputs) {
    if (!joined.empty()) joined += ", ";
    joined += input.name + " = " + input.value;
    if (!input.unit.empty()) joined += " " + input.unit;
  }
  return "Read from the question: " + joined + ".";
}

// The top hit comes first and then the alternatives in order, each left out when it names this
// page's capability.
std::vector<const Hit*> other_readings(const AskReading& reading, std::string_view model_id, std::string_view key) {
  std::vector<const Hit*> others;
  if (!names(reading.hit, model_id, key)) others.push_back(&reading.hit);
  for (const Hit& hit : reading.alternatives) {
    if (!names(hit, model_id, key)) others.push_back(&hit);
  }
  return others;
}

std::string reading_link_text(const Hit& hit, std::string_view page_model_id) {
  // The model's display name is added only for hits in another model.
  if (hit.model_id == page_model_id) return hit.title;
  return hit.title + " (" + hit.model_display + ")";
}

std::string find_row_text(const Request& request) {
  // With no target or an empty one the result is empty; a target that matches no row is shown by
  // its bare name.
  if (!request.target || request.target->empty()) return {};
  for (const InputRow& row : request.rows) {
    if (row.name == *request.target) return row.name + " \u2014 " + row.label;
  }
  return *request.target;
}

std::string_view inputs_instruction(bool choose_target) {
  return choose_target
             ? "Choose the quantity to find, fill in the others (any unit of the right kind), then press Compute."
             : "Fill in the inputs (prefilled with a worked example), then press Compute.";
}

std::string_view input_placeholder(const InputRow& row) {
  if (row.type == "vector") return "e.g. 1, 2, 3";
  if (row.type == "matrix") return "e.g. [[1, 2], [3, 4]]";
  return row.required ? "" : "leave empty for the default";
}

void show_capability_page(AppState& state, GuiContext& gui, const Palette& colours) {
  CapabilityPage& page = *capability_page(state);
  // The focus request is taken out of the state, so it applies to one frame only.
  const std::optional<std::string> focus = std::exchange(state.focus_input, std::nullopt);
  if (focus) gui.focus_asked = true;  // its input row's field takes it in the next frame
  const std::string_view model_id = page.model->id;
  PageRequests requests;

  // The reading card appears only on the page of the capability that was asked for, and only when
  // the reading lists it.
  if (state.reading && state.asked && state.asked->model_id == model_id && state.asked->key == page.key) {
    const AskReading& reading = *state.reading;
    const bool same = names(reading.hit, model_id, page.key);
    const bool listed =
        same || std::ranges::any_of(reading.alternatives, [&](const Hit& h) { return names(h, model_id, page.key); });
    if (listed) {
      begin_frame(card_style(colours));
      show_reading(model_id, page.key, page.title, colours, same, state.question, reading, requests.chosen_reading);
      const FrameResult shown = end_frame();
      record_widget("reading-card", shown.min, shown.max);
      vertical_gap(CARD_GAP);
    }
  }
  card("capability-card", colours, [&] { show_capability_card(model_id, page.cap, page.title, page.topic, colours); });
  card("inputs-card", colours, [&] { show_inputs(page, colours.muted, colours.accent, focus, gui.keys.enter, requests); });
  if (page.answer) {
    card("answer-card", colours, [&] { show_answer(*page.answer, colours); });
    if (page.answer->solved && page.answer->explanation) {
      card("explanation-card", colours, [&] { show_explanation(*page.answer->explanation); });
    }
  }
  if (!page.figures.empty()) {
    heading_label(colours.muted, "Figures for these inputs");
    const FrameStyle style = card_style(colours);
    equal_columns("figures", figure_columns(ImGui::GetContentRegionAvail().x), page.figures.size(), 8.0f,
                  [&](size_t i, float row_height) {
                    FrameStyle equal = style;
                    // Each figure frame is given at least the row's height, so the cards in a row
                    // stand equally tall; the callback returns its content height so the row can
                    // be measured.
                    equal.min_height = row_height + style.top + style.bottom;
                    begin_frame(equal);
                    show_figure(page.figures[i], i, colours);
                    return end_frame().content_height;
                  });
  } else if (page.answer && page.answer->solved && !page.computing) {
    label("No figure is drawn for these inputs.", TextStyle::small, colours.muted);
  }
  if (page.computing) gui.animate = true;

  if (requests.reset) {
    // Reset restores each row's example value and unit and the initial target; the compute below
    // then runs on the worked example.
    for (InputRow& row : page.request.rows) {
      row.value = row.example_value;
      row.unit = row.example_unit;
    }
    page.request.target = page.request.initial_target;
  }
  if (requests.compute || requests.reset) spawn_compute(state, gui);
  // A chosen reading is applied last, after the page has been drawn and any compute has been
  // started.
  if (requests.chosen_reading) apply_reading(state, gui, requests.chosen_reading->model_id, requests.chosen_reading->key);
}

}  // namespace veltra
