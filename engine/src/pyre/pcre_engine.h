// The engine call that the match operations share with compilation's per-thread state.
#pragma once

#include <string_view>

#include "pyre/regex.h"

namespace veltra::detail {

// One run of a compiled form over text from a byte offset. True with out filled (groups
// 0 to group_count) on a match, false on none, Other "re.error: ..." on an engine error.
// With not_empty_at_start an empty match at the offset itself is refused.
PyResult<bool> engine_match(const RegexCode& code, std::string_view text, size_t offset, bool not_empty_at_start,
                            int64_t group_count, MatchSpans& out);

}  // namespace veltra::detail
