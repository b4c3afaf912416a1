// Regular expressions: compile, the three searches, split, sub and the match methods. The
// input is "PATTERN<tab>FLAGS<tab>SUBJECT<tab>REPL<tab>POS", all UTF-8 as runtime texts are.
#include <charconv>

#include "fuzz_support.h"
#include "lib/utf8.h"
#include "py/text.h"
#include "pyre/regex.h"

using namespace veltra;

namespace {

// Reads the field's leading decimal digits, with an optional minus sign; an empty field, one that
// starts with anything else, or a number outside int64 range leaves the result 0, while "12x"
// gives 12.
int64_t int_of(std::string_view t) {
  int64_t i = 0;
  std::from_chars(t.data(), t.data() + t.size(), i);
  return i;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::input_text(data, size);
  if (!is_valid_utf8(text)) return 0;
  std::vector<std::string_view> f = fuzz::split_fields(text, 5);
  // Pads the missing fields with empty views, so f[1] to f[4] can be read when the input has fewer
  // than four tabs.
  f.resize(5);
  // Only the four listed flag bits reach re_compile; any other bits of the number are dropped.
  const int64_t flags = int_of(f[1]) & (RE_IGNORECASE | RE_MULTILINE | RE_DOTALL | RE_VERBOSE);
  PyResult<PyValue> compiled = re_compile(f[0], flags);
  if (compiled.is_error()) return 0;
  const CompiledPattern& p = pattern_of(compiled.value());
  const PyValue subject = new_str(f[2]);
  // The position may be negative, and C++ keeps the sign in a remainder: pos -5 gives pos % 4 ==
  // -1 below.
  const int64_t pos = int_of(f[4]);
  (void)repr_checked(compiled.value());
  for (std::string_view mode : {"search", "match", "fullmatch"}) {
    PyResult<PyValue> found = re_search(p, mode, subject, pos);
    // A None result means the mode found no match.
    if (found.is_error() || found.value().is(Kind::None)) continue;
    const MatchObject& m = match_of(found.value());
    (void)repr_checked(found.value());
    for (const char* method : {"group", "groups", "span", "start", "end"}) {
      (void)match_method(m, method, {});
      (void)match_method(m, method, {py_int(pos % 4)});
    }
    (void)match_group(m, new_str(f[3]));
  }
  (void)re_split(p, f[2], pos % 3);
  (void)re_sub(p, new_str(f[3]), subject);
  (void)re_collect_captures(p, f[2]);
  return 0;
}
