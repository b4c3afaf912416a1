// The RC oscillators: the Wien bridge and the three-section phase-shift ladder.
#include <string_view>

#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {

namespace {

// The high-pass text both passes the ladder check and selects the high-pass formula below.
constexpr std::string_view HIGH_PASS = "high-pass";
constexpr std::string_view LADDERS[] = {HIGH_PASS, "low-pass"};

}  // namespace

// A = 1 + R1/R2 + C2/C1 is reported as A_min, with beta its reciprocal; equal parts (R1 = R2, C1 =
// C2) give A = 3, beta = 1/3 and Rf/Rg = 2.
PyResult<PyValue> elx_wien_bridge_oscillator(const PyValue& R1, const PyValue& C1, const PyValue& R2,
                                             const PyValue& C2) {
  TRY(require_positive("R1, C1, R2 and C2", {R1, C1, R2, C2}));
  PyValue product = TRY(mul(TRY(mul(TRY(mul(R1, R2)), C1)), C2));
  PyValue f0 = TRY(natural_frequency(product));
  PyValue series_ratio = TRY(add(fl(1.0), TRY(div(R1, R2))));
  PyValue A = TRY(add(series_ratio, TRY(div(C2, C1))));
  PyValue beta = TRY(div(fl(1.0), A));
  PyValue Rf_over_Rg = TRY(sub(A, fl(1.0)));
  return finish_outputs({{"f0", f0}, {"beta", beta}, {"A_min", A}, {"Rf_over_Rg", Rf_over_Rg}});
}

PyResult<PyValue> elx_rc_phase_shift_oscillator(const PyValue& R, const PyValue& C, const PyValue& ladder) {
  TRY(require_positive("R and C", {R, C}));
  // The accepted texts carry hyphens; the message spells the choices without them.
  TRY(require(is_one_of(ladder, LADDERS), "ladder: highpass (series C, shunt R) or lowpass (series R, shunt C)"));
  PyValue root6 = TRY(sqrt_(fl(6.0)));
  PyValue f0;
  if (is_text(ladder, HIGH_PASS)) {
    // f0 = 1/(2 pi sqrt6 R C) here and sqrt6/(2 pi R C) for the low-pass ladder; a divisor that
    // overflowed would give a false 0 Hz, so it ends the run as out of range.
    f0 = TRY(div(fl(1.0), TRY(in_range(TRY(mul(TRY(mul(TRY(mul(two_pi(), root6)), R)), C))))));
  } else {
    f0 = TRY(div(root6, TRY(in_range(TRY(mul(TRY(mul(two_pi(), R)), C))))));
  }
  // Both ladders share the loss 1/29 and the gain 29.
  PyValue beta = TRY(div(fl(1.0), fl(29.0)));
  return finish_outputs({{"f0", f0}, {"A_min", fl(29.0)}, {"beta", beta}});
}

}  // namespace veltra
