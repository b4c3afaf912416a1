// rt-eval: a line of S-expressions over the runtime, evaluated to one output line.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace veltra {

// The repr of the line's last value, "!Kind" / "!Kind: message" when the line ends
// in an error (an Index error shows its adjusted index as the message), "!Tool: ..."
// for a line the tool cannot read, and "" for an empty line. A broken invariant of the runtime
// gives "!Internal: ..." and sets `*internal`, where given: a value's repr may read so too
// (a symbol named "!Internal").
std::string rt_eval_line(std::string_view line, bool* internal = nullptr);

// The output of `eval`, or "!Internal: ..." for a broken invariant it met, which sets `*internal`
// where given: the guard each line is evaluated under.
std::string guarded_line(const std::function<std::string()>& eval, bool* internal);

struct RtEvalCase {
  std::string_view input;
  std::string_view expected;
  bool malformed = false;  // no " -> " outside a string literal
};

// A table line "INPUT -> EXPECTED", split at the first " -> " outside a string
// literal; nothing for blank lines and # comments.
std::optional<RtEvalCase> split_table_line(std::string_view line);

}  // namespace veltra
