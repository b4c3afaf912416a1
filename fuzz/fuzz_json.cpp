// The JSON readers over any text. The tree and the tape must agree on every text (the same
// error, or the same value), and whatever is read must be written and read back unchanged.
#include "fuzz_support.h"
#include "lib/json.h"

using namespace veltra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::input_text(data, size);
  JsonResult<JsonValue> first = parse_json_text(text);
  JsonResult<JsonTape> tape = read_json_tape(text);
  if (first.ok() != tape.ok()) fuzz::fail("the tree and the tape disagree on whether the text is JSON", text);
  if (!first) {
    const JsonError& e = first.error();
    if (e.offset > text.size() || e.line == 0 || e.column == 0) fuzz::fail("an error placed outside the text", text);
    if (e.description() != tape.error().description()) fuzz::fail("the tree and the tape differ in their error", text);
    return 0;
  }
  if (!(json_tape_value(*tape, 0) == *first)) fuzz::fail("the tape reads another value than the tree", text);
  const std::string written = write_json(*first);
  JsonResult<JsonValue> second = parse_json_text(written);
  if (!second) fuzz::fail("written JSON does not read back: " + second.error().description(), written);
  if (!(*second == *first)) fuzz::fail("written JSON reads back as another value", written);
  if (write_json(*second) != written) fuzz::fail("JSON written twice differs", written);
  return 0;
}
