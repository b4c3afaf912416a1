// One rt-eval line: the runtime's operators, built-in functions, methods, text forms, format
// specs, regular expressions, fractions and mpf values, reached through the test tool's reader.
#include "fuzz_support.h"
#include "lib/utf8.h"
#include "rt_eval/rt_eval.h"

using namespace veltra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view line = fuzz::input_text(data, size);
  bool internal = false;
  const std::string out = rt_eval_line(line, &internal);
  if (internal) fuzz::fail(out, line);
  // The tool's own complaints quote the line as it came; everything the runtime made is UTF-8.
  if (!out.starts_with("!Tool:") && !is_valid_utf8(out)) fuzz::fail("an output line that is not UTF-8", line);
  return 0;
}
