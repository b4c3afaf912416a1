// The question reader over any typed text: a question asked and a query searched against the
// shipped model. Every problem with a question is an outcome: the reply must be a JSON object
// and the hits a JSON array, both written as UTF-8.
#include "ask/ask.h"
#include "fuzz_support.h"
#include "lib/model.h"
#include "lib/utf8.h"

using namespace veltra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view question = fuzz::input_text(data, size);
  const Model& model = electronics_engineering_model();
  const JsonValue reply = ask(model, question);
  if (!reply.is_object()) fuzz::fail("a reply that is no JSON object", question);
  const std::string written = write_json(reply);
  if (!is_valid_utf8(written)) fuzz::fail("a reply that is not UTF-8", question);
  const std::string hits = search_capabilities(model, question, 10);
  JsonResult<JsonValue> parsed = parse_json_text(hits);
  if (!parsed || !parsed->is_array()) fuzz::fail("search hits that are no JSON array", question);
  return 0;
}
