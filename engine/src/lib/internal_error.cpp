// Lives with the JSON layer, not the runtime, so that host tools linking only this layer
// (the pack builder) have it too.
#include "py/value.h"

namespace veltra {

void internal_error(const char* what) { throw InternalError(what); }

}  // namespace veltra
