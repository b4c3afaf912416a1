// figure-eval: one compute request as JSON per input line. Each is computed against the shipped
// model as the application computes a page request, then its figures are built from that
// result as the application's figure step builds them: every figure's SVG is written to
// <folder>/<slug>.svg, and one line per request lists the figures' slug, title and caption.
// A request may carry "ms" (a positive number) and "budget" (an unsigned evaluation count).
#include <charconv>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string>

#include "engine/answer.h"
#include "figures/figures.h"
#include "lib/model.h"

namespace {

using namespace veltra;

constexpr size_t MAX_ENTERED_INPUTS = 64;

std::optional<double> time_figure(const JsonValue& request) {
  const JsonValue* ms = request.find("ms");
  if (!ms || !ms->is_number()) return std::nullopt;
  std::optional<double> x = json_number_to_f64(ms->number_text());
  if (!x || !(*x > 0.0) || !std::isfinite(*x)) return std::nullopt;
  return x;
}

std::optional<uint64_t> evaluation_count(const JsonValue& request) {
  const JsonValue* count = request.find("budget");
  if (!count || !count->is_number()) return std::nullopt;
  const std::string& text = count->number_text();
  uint64_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return n;
}

std::string figures_line(const Model& model, std::string_view line, const std::string& folder) {
  std::string out;
  JsonObjectWriter w(out);
  // The application keeps the answer it computed, with its work, for the figure step.
  AnsweredRequest answered = answer_request(model, line);
  if (!answered.request) {
    write_entry_str(w, "error", "not a JSON request");
    write_object_end(w);
    return out;
  }
  const JsonValue& request = *answered.request;
  const JsonValue* key_value = request.find("key");
  const std::string key = key_value && key_value->is_string() ? key_value->as_string() : "";
  RequestInputs inputs;
  if (const JsonValue* in = request.find("inputs")) inputs = request_inputs(*in);
  if (inputs.size() > MAX_ENTERED_INPUTS) inputs.erase(inputs.begin() + MAX_ENTERED_INPUTS, inputs.end());
  const JsonValue* target_value = request.find("target");
  std::optional<std::string_view> target;
  if (target_value && target_value->is_string()) target = target_value->as_string();
  std::optional<FirstEvaluation> first;
  if (answered.result && answered.result->outcome == OUTCOME_SOLVED) first.emplace(std::move(*answered.result), answered.work);

  const std::vector<Figure> figures =
      build_figures(model, key, inputs, time_figure(request), target, evaluation_count(request), std::move(first));
  write_entry_str(w, "key", key);
  w.key("figures");
  out.push_back('[');
  for (size_t i = 0; i < figures.size(); ++i) {
    const Figure& f = figures[i];
    if (i > 0) out.push_back(',');
    JsonObjectWriter fw(out);
    write_entry_str(fw, "slug", f.slug);
    write_entry_str(fw, "title", f.title);
    write_entry_str(fw, "caption", f.caption);
    write_object_end(fw);
    std::ofstream svg(folder + "/" + f.slug + ".svg", std::ios::binary);
    svg.write(f.svg.data(), static_cast<std::streamsize>(f.svg.size()));
    if (!svg) std::cerr << "figure-eval: cannot write " << folder << "/" << f.slug << ".svg\n";
  }
  out.push_back(']');
  write_object_end(w);
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: figure-eval FOLDER < requests.jsonl\n";
    return 2;
  }
  std::ios::sync_with_stdio(false);
  const veltra::Model& model = veltra::electronics_engineering_model();
  const std::string folder = argv[1];
  std::string line;
  while (std::getline(std::cin, line)) {
    std::string out = figures_line(model, line, folder);
    out.push_back('\n');
    std::cout.write(out.data(), static_cast<std::streamsize>(out.size()));
    std::cout.flush();
  }
}
