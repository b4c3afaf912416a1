// The math module: the functions of one argument that procedures call by name.
#pragma once

#include <cstdint>
#include <string_view>

#include "py/value.h"

namespace veltra {

// Calls the math function `name` (byte for byte, case counting) on a borrowed argument.
// An unknown name is refused only after the argument converted to a double.
PyResult<PyValue> math_call(std::string_view name, const PyValue& arg);

// The logarithm of x in the base the name selects: "log10" 10, "log" e, any other 2.
double math_log_base(std::string_view name, double x);

struct GammaOutcome {
  enum class Status : uint8_t { Ok, Domain, Range };
  Status status;
  double value;  // meaningful when status is Ok
};

// The module's own gamma and log-gamma (Lanczos); libm's tgamma/lgamma are never used,
// so that results do not depend on the platform's choice of algorithm.
GammaOutcome math_gamma(double x);
GammaOutcome math_lgamma(double x);

// The rational function of the Lanczos approximation at x > 0.
double lanczos_ratio(double x);
// sin(pi * x) for finite x, after an exact reduction of the argument.
double sin_pi_times(double x);

}  // namespace veltra
