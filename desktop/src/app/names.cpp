/*
 * Builds the window title from the product name followed by the display name of the shipped model
 * found in the index, and returns the fixed application id.
 */
#include "app/names.h"

namespace veltra {

namespace {

constexpr std::string_view SHIPPED_MODEL = "electronics_engineering";

}  // namespace

std::string window_title() { return window_title(index_models()); }

std::string window_title(std::span<const IndexModel> index) {
  const IndexModel* model = find_index_model(index, SHIPPED_MODEL);
  std::string title(PRODUCT_NAME);
  if (model) title += " " + model->display;
  return title;
}

std::string app_id() { return "veltra-electronics-engineering"; }

}  // namespace veltra
