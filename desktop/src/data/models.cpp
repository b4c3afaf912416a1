// The models table and the once-only cells of the documents it holds.
#include <array>
#include <mutex>
#include <vector>

#include "data/data.h"
#include "data/embedded_texts.h"
#include "lib/invariant.h"
#include "lib/model.h"

namespace veltra {

std::span<const ModelEntry> models_table() {
  static const std::array<ModelEntry, 1> table = {
      {{"electronics_engineering", &electronics_engineering_model, electronics_display_text()}}};
  return table;
}

std::vector<IndexModel> load_model_index(std::string_view text) {
  JsonResult<std::vector<IndexModel>> read = read_model_index(text);
  if (!read) internal_error(("the bundled index is valid: " + read.error().description()).c_str());
  std::vector<IndexModel> kept;
  for (IndexModel& m : *read) {
    for (const ModelEntry& e : models_table()) {
      if (m.id == e.id) {
        kept.push_back(std::move(m));
        break;
      }
    }
  }
  return kept;
}

const std::vector<IndexModel>& index_models() {
  // Built by the first caller while later ones wait. A read that stops its thread leaves the
  // static unbuilt, so the next caller reads the index again and stops the same way.
  static const std::vector<IndexModel> kept = load_model_index(model_index_text());
  return kept;
}

const IndexModel* find_index_model(std::string_view id) { return find_index_model(index_models(), id); }

const DisplayModel& display_model(size_t position) {
  const std::span<const ModelEntry> table = models_table();
  if (position >= table.size()) internal_error("a display model is asked for beyond the models table");
  struct Cell {
    std::once_flag once;
    DisplayModel model;
  };
  static std::vector<Cell> cells(table.size());
  Cell& cell = cells[position];
  // Reading never throws: a document that does not read becomes the empty model.
  std::call_once(cell.once, [&] { cell.model = load_display_model(table[position].display_json); });
  return cell.model;
}

}  // namespace veltra
