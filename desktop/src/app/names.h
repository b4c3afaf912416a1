// The names under which the application presents itself.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "data/data.h"

namespace veltra {

inline constexpr std::string_view APP_VERSION = "1.2.0";
inline constexpr std::string_view PRODUCT_NAME = "VELTRA";

// "VELTRA Electronics Engineering": the product name and the index's display name of the shipped
// model, or the product name alone when the index lacks that model. Reading the index may stop
// the thread (a broken index).
std::string window_title();
std::string window_title(std::span<const IndexModel> index);

// "veltra-electronics-engineering".
std::string app_id();

}  // namespace veltra
