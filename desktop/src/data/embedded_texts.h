// The documents that the display-build tool writes from the model's display sources
// (electronics-engineering/data/display) and the build embeds in the program.
#pragma once

#include <string_view>

namespace veltra {

// The display model of "electronics_engineering".
std::string_view electronics_display_text();

// The model index: a list of one model.
std::string_view model_index_text();

}  // namespace veltra
