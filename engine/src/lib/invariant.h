// A broken internal invariant: the only C++ exception the system throws. Runtime errors
// are values; this one is caught by the worker and self-test guards.
#pragma once

#include <stdexcept>

namespace veltra {

class InternalError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

[[noreturn]] void internal_error(const char* what);

}  // namespace veltra
