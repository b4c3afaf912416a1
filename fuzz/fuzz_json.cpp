// The JSON reader over any text; whatever it reads must be written and read back unchanged.
#include "fuzz_support.h"
#include "lib/json.h"

using namespace veltra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::input_text(data, size);
  JsonResult<JsonValue> first = parse_json_text(text);
  if (!first) {
    const JsonError& e = first.error();
    if (e.offset > text.size() || e.line == 0 || e.column == 0) fuzz::fail("an error placed outside the text", text);
    return 0;
  }
  const std::string written = write_json(*first);
  JsonResult<JsonValue> second = parse_json_text(written);
  if (!second) fuzz::fail("written JSON does not read back: " + second.error().description(), written);
  if (!(*second == *first)) fuzz::fail("written JSON reads back as another value", written);
  if (write_json(*second) != written) fuzz::fail("JSON written twice differs", written);
  return 0;
}
