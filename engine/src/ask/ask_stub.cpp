// Stand-in for the question reader until it lands: reads nothing, finds nothing.
#include "ask/ask.h"

namespace veltra {

JsonValue ask(const Model&, std::string_view) {
  return json_object({{"capability", json_null()},
                      {"outcome", json_string("UNRECOGNIZED_FORMAT")},
                      {"message", json_string("The question reader is not built yet.")}});
}

std::string search_capabilities(const Model&, std::string_view, size_t) { return "[]"; }

}  // namespace veltra
