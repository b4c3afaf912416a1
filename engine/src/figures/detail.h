// Shared by the figure module's sources and its tests: the budget, the texts, the document, the
// drawing primitives, the readers and the sweeps. Callers outside the module use figures.h.
#pragma once

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "coerce/coerced_value.h"
#include "figures/figures.h"

namespace veltra::figures {

using Instant = std::chrono::steady_clock::time_point;

// ---------------------------------------------------------------------------
// Budget and re-computation

inline constexpr uint64_t MAX_FIGURE_EVALUATIONS = 400;
inline constexpr uint64_t FIGURE_TIME_LIMIT_US = 250000;
inline constexpr uint64_t MIN_FIRST_COST = 2000;

// One per figure run; every re-computation of the run goes through it.
struct FigureBudget {
  bool has_ms = false;
  double ms = 0.0;
  bool calibrated = false;
  uint64_t first_cost = 0;
  Instant start;
  const Model* model = nullptr;
  std::string_view key;
  std::optional<std::string_view> target;
  uint64_t evaluations = 0;
  uint64_t max_evaluations = MAX_FIGURE_EVALUATIONS;
  uint64_t work_after_first = 0;
  uint64_t evaluations_after_first = 0;
  uint64_t work_used = 0;
  bool work_limit_hit = false;
  FigureClock clock;  // never empty once made by make_figure_budget
};

// Uncalibrated, started now. A time figure counts only when positive and finite.
FigureBudget make_figure_budget(const Model& model, std::string_view key, std::optional<std::string_view> target,
                                std::optional<double> ms, std::optional<uint64_t> count, FigureClock clock);
// Calibrates from a solved result computed before the run: nothing is charged for it.
void calibrate_budget(FigureBudget& budget, uint64_t work_units);

uint64_t evaluation_limit(const FigureBudget& budget);
uint64_t work_allowance(const FigureBudget& budget);
// Microseconds since the start; 0 while the clock reads earlier than the start.
uint64_t elapsed_us(const FigureBudget& budget);
// Below the evaluation limit, below the work allowance once calibrated, and within the time.
bool budget_can_continue(const FigureBudget& budget);

// One re-computation with the budget's capability; only a SOLVED result that kept within its
// work limit comes back. work_limit_hit tells a refusal for work from the other failures.
std::optional<ComputeResult> budgeted_compute(FigureBudget& budget, const RequestInputs& inputs);
uint64_t figure_evaluations_left(const FigureBudget& budget);

// One output value of a result as the figures read it.
struct AnswerValue {
  std::string name;
  std::string unit;
  std::string meaning;
  JsonValue value;
};
using AnswerValues = std::vector<AnswerValue>;

// A whole answer value, or the entry at a 0-based index of a list answer.
struct SeriesRef {
  std::string name;
  std::optional<size_t> index;
  static SeriesRef whole(std::string name) { return {std::move(name), std::nullopt}; }
  static SeriesRef entry(std::string name, size_t index) { return {std::move(name), index}; }
  bool is_entry() const { return index.has_value(); }
  bool operator==(const SeriesRef&) const = default;
};

AnswerValues collect_answer_values(const Model& model, std::string_view key, const ComputeResult& result);
std::optional<double> output_number(const AnswerValues& values, const SeriesRef& ref);
RequestInputs with_input_text(const RequestInputs& inputs, std::string_view name, std::string text);

// The first value with the name (byte for byte); nullptr when none has it.
const AnswerValue* find_answer_value(const AnswerValues& values, std::string_view name);
// A JSON number whose text reads as a finite double.
std::optional<double> finite_json_number(const JsonValue& v);

// ---------------------------------------------------------------------------
// Texts (lengths count Unicode scalar values)

std::string shorten_label(std::string_view text, size_t max_chars);
// As shorten_label, but never within a number: a cut that would fall inside one falls before it,
// since a number cut short reads as another number.
std::string shorten_outside_numbers(std::string_view text, size_t max_chars);
std::string tail_label(std::string_view text, size_t max_chars);
// Each text cut to max_chars; texts whose front cuts would read alike show instead the part
// where they differ (their tail, or a window around it), so that labels side by side stay apart.
std::vector<std::string> telling_labels(const std::vector<std::string>& texts, size_t max_chars);
std::string capitalise_first(std::string_view text);
std::string lower_first_word(std::string_view text);
std::string cut_meaning(std::string_view text);
std::optional<std::string> input_value_text(const InputValue& value);
std::optional<std::string> value_short_text(const JsonValue& value);
std::optional<std::vector<double>> json_numbers(const JsonArray& values);
std::string entry_label(const AnswerValues& values, const SeriesRef& ref);
size_t char_count(std::string_view text);
// Numbers in labels and captions.
std::string sig4(double x);
// With `whole` set, a whole number that a double holds exactly is written with all its digits
// (a code of 41943 is not 4.194e+04); any other number with 4 significant digits.
std::string number_text(double x, bool whole);
// A JSON number written as an integer (an optional minus and digits): how integer answers come.
bool integer_json(const JsonValue& v);
// Whether the answer value (or list entry) a reference points at is such an integer.
bool integer_answer(const AnswerValues& values, const SeriesRef& ref);

// ---------------------------------------------------------------------------
// The SVG document

// What a builder draws; the body may hold CLIPID wherever its clip path's id goes.
struct FigureParts {
  std::string title;
  std::string body;
  std::string caption;
};

inline constexpr size_t MAX_FIGURES = 4;

std::string xml_escape(std::string_view text);
const std::string& figure_stylesheet();
// Adds the parts as the next figure unless four exist; nothing without parts.
void svg_document(std::string_view caption_suffix, std::string_view slug_base, std::vector<Figure>& figures,
                  std::optional<FigureParts> parts);

// ---------------------------------------------------------------------------
// Axes, ticks and legend. The plot area is x 96 to 504 and y 44 to 278.

struct AxisScale {
  double lo = 0.0;
  double hi = 1.0;
  double px_lo = 0.0;
  double px_hi = 1.0;
  bool log = false;
};

inline constexpr double PLOT_LEFT = 96.0;
inline constexpr double PLOT_RIGHT = 504.0;
inline constexpr double PLOT_TOP = 44.0;
inline constexpr double PLOT_BOTTOM = 278.0;
// Lines are cut where they leave a band this wide around the plot area: the clip path hides
// what lies past the frame, and no coordinate is written far outside the view (a renderer
// strokes points a trillion pixels away as false lines across the plot).
inline constexpr double PLOT_BAND_PX = 8.0;
// Where the frame's texts stand: the baseline of the x tick and category labels, the right end
// of the y tick labels, the baseline of the x title, the headline's start, and the point the
// upright y title is centred on. Written as whole numbers, as `whole_coord_text` writes them.
inline constexpr double X_TICK_BASELINE = 298.0;
inline constexpr double Y_TICK_END = 90.0;
inline constexpr double X_TITLE_BASELINE = 326.0;
inline constexpr double HEADLINE_X = 96.0;
inline constexpr double HEADLINE_BASELINE = 20.0;
inline constexpr double Y_TITLE_X = 16.0;
inline constexpr double Y_TITLE_CENTRE = 161.0;
// Tick labels are set in a 14 px monospace face, axis titles in the 15 px bold face.
inline constexpr double TICK_FONT_PX = 14.0;
inline constexpr double TITLE_FONT_PX = 15.0;
// Legend rows end on the left before the upright y title.
inline constexpr double LEGEND_LEFT_EDGE = 24.0;
// Legend entries: a swatch, a space, and the label in the 13 px regular face.
inline constexpr double LEGEND_FONT_PX = 13.0;
inline constexpr double LEGEND_SWATCH_ROOM = 16.0;

inline AxisScale x_axis(double lo, double hi, bool log) { return {lo, hi, PLOT_LEFT, PLOT_RIGHT, log}; }
inline AxisScale y_axis(double lo, double hi, bool log) { return {lo, hi, PLOT_BOTTOM, PLOT_TOP, log}; }
// Finite ends with a finite span between them (and above zero when logarithmic): only such an
// axis maps its values to pixels. Values near the top of the double range make none.
inline bool drawable_axis(const AxisScale& a) {
  return std::isfinite(a.lo) && std::isfinite(a.hi) && a.lo < a.hi && std::isfinite(a.hi - a.lo) &&
         (!a.log || a.lo > 0.0);
}

double axis_pixel(const AxisScale& axis, double v);
// A data range widened on both sides when it is empty or not finite, and the 6 % margin.
void widen_degenerate(double& lo, double& hi);
void add_margin(double& lo, double& hi);

// Axes on which one unit has the same length across and up, around the values given (NaN
// values do not count).
struct EqualScaleView {
  AxisScale x;
  AxisScale y;
};
EqualScaleView equal_scale_view(const std::vector<double>& xs, const std::vector<double>& ys);
// A coordinate in fixed notation with one decimal.
std::string coord_text(double v);
// A coordinate that is a whole number, without a decimal ("298").
std::string whole_coord_text(double v);

// The drawn width of a text in the figures' sans-serif face, regular or bold (weight 600).
enum class TextFace : uint8_t { Regular, Bold };
double text_width(std::string_view text, TextFace face, double font_px);

// The stylesheet's text classes as the renderer draws them: tick and category labels
// (veltra-t), axis titles (veltra-l), marker texts and the headline (veltra-mt, with a halo in
// the card's colour), value and vector labels (veltra-bt), legend texts (veltra-lt).
enum class TextStyle : uint8_t { Tick, AxisTitle, Marker, ValueLabel, Legend };
enum class TextAnchor : uint8_t { Start, Middle, End };

struct TextBox {
  double left = 0.0;
  double right = 0.0;
  double top = 0.0;
  double bottom = 0.0;
};
// The room a text takes, drawn at (x, y) with the anchor: its advance widths across, the face's
// ascent and descent up and down, and the halo around a marker text. A font size of 0 is the
// style's own.
TextBox text_box(TextStyle style, std::string_view text, double x, double y, TextAnchor anchor, double font_px = 0.0);
double style_font_px(TextStyle style);
// The y title turned upright about (16, 161).
TextBox y_title_box(std::string_view title);

// The texts a figure has drawn so far. A label placed later stands inside the view and clear of
// all of them, or is left out: the caption carries every value.
class TextLayout {
 public:
  void add(const TextBox& box) { boxes_.push_back(box); }
  // Inside the view and touching no text drawn so far, nor coming nearer to one than `gap`.
  bool clear(const TextBox& box, double gap = 0.0) const;
  const std::vector<TextBox>& boxes() const { return boxes_; }

 private:
  std::vector<TextBox> boxes_;
};
bool inside_view(const TextBox& box);
bool boxes_touch(const TextBox& a, const TextBox& b, double gap = 0.0);
// Coordinates are written with one decimal: boxes placed this much apart stay apart once written.
inline constexpr double COORDINATE_SLACK = 0.1;

// Tick labels with four significant digits, or as many more (up to twelve) as tell neighbouring
// ticks apart; a label that would still repeat its neighbour's is left empty.
std::vector<std::string> tick_labels(const std::vector<double>& ticks);
// The significant digits those labels are written with.
int tick_digits(const std::vector<double>& ticks);
// An x title that stays inside the view: the words are shortened, the tail (such as the unit in
// parentheses) is kept whole.
std::string fit_x_title(std::string_view words, std::string_view tail);

std::vector<double> nice_ticks(const AxisScale& axis);
// Returns the room its texts take: tick labels, titles and headline.
TextLayout draw_axes(std::string& body, const std::optional<AxisScale>& x, const std::optional<AxisScale>& y,
                     std::string_view x_title, std::string_view y_title, std::string_view headline);
void draw_headline(std::string& body, std::string_view headline);
TextBox headline_box(std::string_view headline);

struct Pixel {
  double x = 0.0;
  double y = 0.0;
};
struct PixelSegment {
  Pixel from;
  Pixel to;
  bool from_start = true;  // from is the segment's own start, not where it enters the band
  bool to_end = true;      // to is the segment's own end, not where it leaves the band
};
bool in_plot_band(double px, double py);
// The part of the segment inside the band around the plot area; nothing when it misses it.
std::optional<PixelSegment> clip_to_plot_band(Pixel a, Pixel b);

struct LinePoint {
  bool present = false;
  double x = 0.0;
  double y = 0.0;
};
std::string series_path(const std::vector<LinePoint>& points, const AxisScale& x, const AxisScale& y);

struct LegendEntry {
  std::string label;
  std::string css_class;
};
// Returns where the row begins on the left (504 when nothing was drawn); its swatches and texts
// join the layout.
double draw_legend(std::string& body, const std::vector<LegendEntry>& entries, TextLayout& layout);
// One entry of a legend row, its swatch at x: whether it finds room there, and drawing it.
bool legend_entry_clear(const TextLayout& layout, double x, std::string_view label);
void draw_legend_entry(std::string& body, TextLayout& layout, double x, std::string_view label, std::string_view css);

// ---------------------------------------------------------------------------
// Line chart

struct LineSeries {
  std::string label;
  std::vector<LinePoint> points;
};
struct BandSample {
  double x = 0.0;
  std::optional<std::string> label;
};
struct ChartMarker {
  bool present = false;
  double x = 0.0;
  double y = 0.0;
};
// A marker's text: "name = value" items joined by " at " ("Vout = 5 at n = 10"), or a name
// alone where its value is empty. Where the text finds no room its names give way, shortened and
// at last left out; its values are written whole or not at all.
struct NamedValue {
  std::string name;
  std::string value;
};
using MarkerLabel = std::vector<NamedValue>;
// The texts a marker label may be drawn as, the whole one first and each next one shorter.
std::vector<std::string> marker_label_forms(const MarkerLabel& label);

struct LineChart {
  std::vector<LineSeries> series;
  std::vector<BandSample> bands;
  double x_lo = 0.0;
  double x_hi = 1.0;
  std::string x_title;
  std::string y_title;
  ChartMarker marker;
  MarkerLabel marker_label;
  std::string headline;
  bool discrete = false;  // few separate x values: a margin on x and a dot on every point
  bool log_x = false;
};
std::string line_chart(const LineChart& chart);

// The axes line_chart draws on: x always, y only when there are y values.
struct LineChartAxes {
  AxisScale x;
  std::optional<AxisScale> y;
};
LineChartAxes line_chart_axes(const LineChart& chart);

// ---------------------------------------------------------------------------
// Bar chart and cell grid

// One optional value per category by position; missing positions have no bar.
struct BarSeries {
  std::string label;
  std::vector<std::optional<double>> values;
};
// Empty when there is no category or no present value. One series with highlights draws the
// highlighted categories in the accent colour and the rest grey. Category names are cut to the
// room they have, and to at most max_label_chars, each still told apart from the others.
std::string bar_chart(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                      const std::vector<size_t>& highlights, std::string_view x_title, std::string_view y_title,
                      std::string_view headline, size_t max_label_chars = SIZE_MAX);
std::string bar_chart_highlighted(const std::vector<std::string>& categories, const std::vector<BarSeries>& series,
                                  std::optional<size_t> highlighted, std::string_view x_title,
                                  std::string_view y_title, std::string_view headline);

// Square cells coloured by sign and shaded by magnitude; a value that is not finite is an
// empty frame. The column count is the first row's length.
std::string signed_cell_grid(const std::vector<std::vector<double>>& rows, const std::vector<std::string>& row_labels,
                             const std::vector<std::string>& column_labels, std::string_view headline);

// ---------------------------------------------------------------------------
// Readers of what the user typed and of answers

struct AssignmentItem {
  std::string name;
  size_t value_start = 0;
  size_t value_end = 0;
};
std::optional<std::vector<AssignmentItem>> parse_assignment_list(std::string_view text);

struct VariableOccurrence {
  size_t start = 0;
  size_t end = 0;
  std::string name;
};
struct FormulaVariables {
  std::vector<std::string> variables;  // distinct, in byte order
  std::vector<VariableOccurrence> occurrences;
};
std::optional<FormulaVariables> parse_bool_formula(std::string_view text);

struct NumberText {
  double value = 0.0;
  std::string unit;
};
std::optional<NumberText> split_number_text(std::string_view text);
std::optional<std::vector<std::vector<double>>> json_matrix(const JsonValue& value);

// ---------------------------------------------------------------------------
// The figure context

// A declared input as the figures see it.
struct FigureInput {
  const InputSpec* declared = nullptr;  // null for a symbol of a formula relation
  std::string name;
  std::string meaning;
  std::string type;  // "number" when the declaration leaves it empty
  std::string unit;  // SI unit of the kind; empty for plain numbers
  bool with_unit = false;  // compute reads a number of it with its unit (a kind the model has)
  std::vector<std::string> choice_texts;
  std::optional<double> min;
  std::optional<double> max;
  // The meaning, or the name when the meaning is empty.
  const std::string& display_name() const { return meaning.empty() ? name : meaning; }
};

struct FigureContext {
  std::string primary;
  AnswerValues values;
  std::vector<SeriesRef> series;
  std::string headline;
  std::vector<FigureInput> inputs;
  std::optional<std::string> text_name;
  RequestInputs entered;
};

// The context of a solved first evaluation; nothing when the answer has no values.
std::optional<FigureContext> figure_context(const Model& model, std::string_view key, const ComputeResult& first,
                                            const RequestInputs& entered);
// One answer value (or one entry of a list answer) written with more significant digits than
// the four of every other number: what a chart's axis needs to show it.
struct WideValue {
  SeriesRef ref;
  int digits = 4;
};
std::optional<std::string> answer_value_text(const AnswerValue& v,
                                             const std::optional<WideValue>& wide = std::nullopt);
// The one-line statement of the answer above every chart.
std::string answer_headline(const std::string& primary, const AnswerValues& values,
                            const std::vector<SeriesRef>& series, const std::optional<WideValue>& wide = std::nullopt);
std::string slug_base(std::string_view key);
std::string inputs_sentence(const RequestInputs& entered);
// The declared input of that name; nullptr when none has it.
const FigureInput* find_input(const std::vector<FigureInput>& inputs, std::string_view name);
// The value as the input's declaration reads it; nothing for a relation symbol or a value it refuses.
std::optional<CoercedValue> coerced(const FigureInput* fi, const InputValue& value);

// ---------------------------------------------------------------------------
// Sweep targets, ranges and samples

enum class SweepStyle : uint8_t { Plain, Wide, Decade, Stepping };

struct SweepTarget {
  bool is_entry = false;  // an entry of a vector or matrix input, else the whole input
  size_t entry_index = 0;
  std::optional<double> minimum;
  std::optional<double> maximum;
  std::optional<double> step;
  std::optional<size_t> row_length;
  std::string symbol;
  std::string written_unit;
  std::string label;
  std::string unit;
  std::vector<double> list_values;
  std::vector<SeriesRef> series;
  std::optional<std::string> text_source;
  size_t number_start = 0;
  size_t number_end = 0;
  std::optional<std::string> text_output;
  std::optional<std::vector<double>> sample_list;
  double value = 0.0;
  bool integer = false;
  bool typed_whole = false;  // a plain number entered in digits, without point or exponent
  SweepStyle style = SweepStyle::Plain;
  std::string input_type;  // the FigureInput type it came from
};

struct SweepRange {
  double lo;
  double hi;
};
SweepRange sweep_range(const SweepTarget& target);
std::vector<double> sweep_samples(const SweepTarget& target, size_t n);
std::vector<size_t> bisect_order(size_t n);
std::vector<double> pick_evenly(const std::vector<double>& values, size_t count);
std::string swept_input_name(const SweepTarget& target);
std::string swept_axis_label(const SweepTarget& target);
// A value of the swept input in a label or caption: all its digits when the input takes whole
// numbers or is a plain number entered as one, else 4 significant digits.
std::string swept_value_text(const SweepTarget& target, double x);

RequestInputs with_swept_value(const RequestInputs& inputs, const SweepTarget& target, double v);

// The numeric things of the entered inputs that may be varied, before the budget's cut.
std::vector<SweepTarget> sweep_targets(const FigureContext& context);

struct ProbeGroup {
  std::vector<double> values;
  std::optional<double> step;
  SweepStyle style = SweepStyle::Plain;
};
std::vector<ProbeGroup> probe_groups(const SweepTarget& target);

struct SweepJob {
  double effect = 0.0;
  SweepTarget target;
};
// Cuts the targets to what the budget affords, probes them and ranks those the answer responds
// to, strongest first.
std::vector<SweepJob> probe_sweep_targets(FigureBudget& budget, const FigureContext& context,
                                          std::vector<SweepTarget> targets);

// ---------------------------------------------------------------------------
// Sweep plot

std::string answer_label(const AnswerValues& values, std::string_view symbol);
std::optional<std::string> answer_text(const AnswerValues& values, const std::optional<std::string>& symbol);
std::optional<FigureParts> sweep_plot(FigureBudget& budget, const FigureContext& context, const SweepTarget& target,
                                      size_t n);
// The symbol of a whole answer value; "name[k]" with the 1-based entry number of a list entry.
std::string series_label(const SeriesRef& ref);

// ---------------------------------------------------------------------------
// The kinds of figure after the sweeps, in the pipeline's order

// "The computed {}" or "{}, as computed".
std::string computed_phrase(std::string_view label);
std::optional<std::pair<double, double>> complex_of_value(const JsonValue& v);
std::string complex_text(double re, double im);

// The main series for each choice of a choice or boolean input.
std::optional<FigureParts> choice_bars_figure(FigureBudget& budget, const FigureContext& context);

// Truth tables of assignment lists and boolean formulas in text inputs.
struct TruthCell {
  bool valid = false;
  double value = 0.0;
};
struct TruthColumn {
  std::string name;
  std::vector<TruthCell> cells;  // by row index; missing rows show as invalid
};
std::string karnaugh_rows(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                          std::optional<size_t> ring, std::string_view headline);
std::string karnaugh_map(const std::vector<std::string>& variables, const std::vector<TruthCell>& cells,
                         std::optional<size_t> ring, std::string_view headline);
std::optional<FigureParts> truth_table_figure(const FigureContext& context, FigureBudget& budget);

// Bars per genotype of the last genotype input, then a grid of the first gene of the first two.
std::vector<FigureParts> genotype_figure(const FigureContext& context, FigureBudget& budget);

// The group of seven, of which the pipeline keeps the first two present.
std::optional<FigureParts> graph_figure(const FigureContext& context);
std::optional<FigureParts> points_figure(const FigureContext& context);
std::optional<FigureParts> root_locus_figure(FigureBudget& budget, const FigureContext& context,
                                             const std::vector<SweepJob>& jobs);
std::optional<FigureParts> computed_list_figure(const FigureContext& context);
std::optional<FigureParts> matrix_heat_map_figure(const FigureContext& context);
std::optional<FigureParts> values_bars_figure(const FigureContext& context, size_t min_entries);
std::optional<FigureParts> alphabet_shift_figure(const FigureContext& context);

// A text answer mapped over the two inputs of the top jobs.
std::optional<FigureParts> heat_map_figure(FigureBudget& budget, const FigureContext& context, const SweepTarget& a,
                                           const SweepTarget& b);

// The prefix plot of one word input, or the prefix heat map of two.
std::vector<size_t> pick_indices(size_t n, size_t count);
std::optional<FigureParts> prefix_figure(FigureBudget& budget, const FigureContext& context);

std::optional<FigureParts> side_by_side_figure(const FigureContext& context, size_t min_count);

}  // namespace veltra::figures
