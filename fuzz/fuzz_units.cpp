// Unit texts and quantities as a request states them: parse_unit over any text, and
// split_quantity over the same text as a typed input, its unit read again.
#include <cmath>

#include "engine/compute.h"
#include "fuzz_support.h"
#include "units/units.h"

using namespace veltra;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::input_text(data, size);
  const UnitResult unit = parse_unit(text);
  if (!unit.ok() && unit.message().empty()) fuzz::fail("a refusal without a message", text);
  if (std::optional<Quantity> q = split_quantity(InputValue::from_text(std::string(text)), "ohm")) {
    if (std::isnan(q->number)) fuzz::fail("a quantity whose number is NaN", text);
    (void)parse_unit(q->unit);
  }
  (void)parse_rational(text);
  return 0;
}
