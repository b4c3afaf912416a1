// The reader of typed expressions, on any text a Str can hold (valid UTF-8): it must answer
// with an expression or a message, within its limits, and what it reads must be defined and
// printable and evaluate without failing the runtime.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/utf8.h"
#include "pysym/pysym.h"
#include "symparse/symparse.h"

using namespace veltra;

namespace {

[[noreturn]] void fail(const char* what, std::string_view text) {
  std::fprintf(stderr, "fuzz: %s\n  %.*s\n", what, static_cast<int>(text.size()), text.data());
  std::abort();
}

// Only valid UTF-8 reaches the reader: a Str never holds anything else.
bool is_str_text(std::string_view text) {
  std::vector<char32_t> chars = decode_code_points(text);
  return encode_code_points(chars) == text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (!is_str_text(text)) return 0;
  PyResult<SymExpr> e = parse_expression(text);
  if (e.is_error()) {
    if (e.error().kind != ErrorKind::Value || e.error().message.empty()) fail("a failure that is no message", text);
    if (count_code_points(text) > MAX_EXPRESSION_CHARS && e.error().message != "the expression is missing or too long") {
      fail("a text past the length limit was read", text);
    }
    return 0;
  }
  std::string shown = display_expr(e.value());
  if (shown.empty()) fail("an expression without text", text);
  (void)numeric_eval(e.value(), SymbolLookup());
  // The library's S reads a Str the same way.
  PyValue arg = new_str(text);
  PyResult<PyValue> s = sym_call("S", std::span<const PyValue>(&arg, 1));
  if (s.is_error() || display_expr(sym_of(s.value())) != shown) fail("S reads otherwise", text);
  return 0;
}
