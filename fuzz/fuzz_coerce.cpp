// coerce_input over every declared type. The input is "TYPE[:MIN[:MAX]]<tab>KIND<tab>PAYLOAD":
// KIND t is a typed text, j a JSON value (a text when the payload is no JSON), i and f a number
// read from the payload. A coerced value must become a runtime value whose texts are UTF-8.
#include <charconv>

#include "coerce/coerce.h"
#include "fuzz_support.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "pack/records.h"
#include "py/text.h"
#include "py/to_json.h"

using namespace veltra;

namespace {

std::optional<uint64_t> read_count(std::string_view t) {
  uint64_t n = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
  if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
  return n;
}

InputSpec spec_of(std::string_view field) {
  InputSpec spec;
  spec.symbol = "x";
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    const size_t colon = field.find(':', at);
    parts.push_back(field.substr(at, colon == std::string_view::npos ? std::string_view::npos : colon - at));
    if (colon == std::string_view::npos) break;
    at = colon + 1;
  }
  spec.type = std::string(parts[0]);
  if (parts.size() > 1) spec.min_length = read_count(parts[1]);
  if (parts.size() > 2) spec.max_length = read_count(parts[2]);
  spec.choices = {"half-wave", "Full-Wave", "bridge"};
  spec.min = InputBound{1.0, "1"};
  spec.max = InputBound{16.0, "16"};
  return spec;
}

InputValue input_of(std::string_view kind, std::string_view payload) {
  if (kind == "j") {
    JsonResult<JsonValue> json = parse_json_text(payload);
    if (json) return json_to_input_value(*json);
  } else if (kind == "i") {
    int64_t i = 0;
    std::from_chars(payload.data(), payload.data() + payload.size(), i);
    return InputValue::from_int(i);
  } else if (kind == "f") {
    return InputValue::from_float(parse_float_text(payload).value_or(0.0));
  }
  return InputValue::from_text(std::string(payload));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::input_text(data, size);
  const std::vector<std::string_view> fields = fuzz::split_fields(text, 3);
  // The declared type comes from the pack, which holds UTF-8 only.
  if (fields.size() < 3 || !is_valid_utf8(fields[0])) return 0;
  const InputSpec spec = spec_of(fields[0]);
  const InputValue input = input_of(fields[1], fields[2]);
  const CoerceResult<CoercedValue> coerced = coerce_input(spec, input);
  if (coerced.is_error()) {
    if (coerced.error().message && !is_valid_utf8(*coerced.error().message))
      fuzz::fail("a refusal whose message is not UTF-8", text);
  } else {
    const PyValue value = value_from_input(coerced.value());
    PyResult<std::string> shown = repr_checked(value);
    if (shown.ok() && !is_valid_utf8(shown.value())) fuzz::fail("a coerced value whose repr is not UTF-8", text);
    (void)value_to_json(value);
  }
  if (input.kind() != InputKind::Text || is_valid_utf8(input.as_text())) {
    if (!is_valid_utf8(input_value_repr(input))) fuzz::fail("an input repr that is not UTF-8", text);
    (void)coerce_number(input, "x");
  }
  return 0;
}
