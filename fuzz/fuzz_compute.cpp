// One compute request line answered against the shipped model, as compute-eval answers it.
// The answer must be a JSON object, and no request may end in the engine's defect answer.
#include "engine/answer.h"
#include "fuzz_support.h"
#include "lib/model.h"

using namespace veltra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view request = fuzz::input_text(data, size);
  const std::string answer = answer_request_text(electronics_engineering_model(), request);
  JsonResult<JsonValue> parsed = parse_json_text(answer);
  if (!parsed || !parsed->is_object()) fuzz::fail("an answer that is no JSON object", answer);
  const JsonValue* outcome = parsed->find("outcome");
  if (!outcome || !outcome->is_string()) fuzz::fail("an answer without an outcome", answer);
  if (outcome->as_string() == "INTERNAL_ERROR") fuzz::fail("a request answered with the engine's defect", request);
  return 0;
}
