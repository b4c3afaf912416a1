/*
 * Raises a broken invariant as an InternalError carrying the given message.
 */
#include "lib/invariant.h"

namespace veltra {

void internal_error(const char* what) { throw InternalError(what); }

}  // namespace veltra
