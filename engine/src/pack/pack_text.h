// The shipped engine pack as stored in the program: the canonical one-line JSON text that the
// pack-build tool writes from the readable sources under electronics-engineering/data/pack.
#pragma once

#include <string_view>

namespace veltra {

// Static storage; valid for the whole process.
std::string_view engine_pack_text();

}  // namespace veltra
