// Flip-flop setup and hold slack with the maximum clock frequency, and synchronizer MTBF.
#include "procedures/bodies.h"
#include "procedures/common.h"

namespace veltra {
namespace {

// exp() stays finite up to about 709.78. A quotient a few ulps above 700 only because its
// stated units did not divide exactly (7 ns / 10 ps) still counts as 700.
constexpr double MAX_RESOLUTION_RATIO = 700.0 * (1.0 + 8.0 * 0x1p-52);

constexpr double SECONDS_PER_DAY = 86400.0;
constexpr double DAYS_PER_YEAR = 365.25;

// The first rule that holds; a slack of exactly 0 meets its constraint.
PyResult<const char*> timing_verdict(const PyValue& setup_slack, const PyValue& hold_slack) {
  const PyValue zero = py_int(0);
  if (TRY(le(zero, setup_slack)) && TRY(le(zero, hold_slack))) return "meets timing";
  if (TRY(lt(setup_slack, zero)) && TRY(lt(hold_slack, zero))) return "setup and hold violations";
  if (TRY(lt(setup_slack, zero))) return "setup violation";
  return "hold violation";
}

}  // namespace

// setup slack = T + skew - (tcq + tpd + tsu); hold slack = tccq + tcd - th - skew;
// f_max = 1/(tcq + tpd + tsu - skew), the path summed anew rather than reused.
PyResult<PyValue> elx_setup_hold_timing(const PyValue& T, const PyValue& tcq, const PyValue& tpd, const PyValue& tsu,
                                        const PyValue& tskew, const PyValue& tccq, const PyValue& tcd,
                                        const PyValue& th) {
  TRY(require_positive("the clock period T", {T}));
  TRY(require_non_negative("tcq, tpd, tsu, tccq, tcd and th", {tcq, tpd, tsu, tccq, tcd, th}));
  TRY(require_finite({tskew}));
  PyValue launch = TRY(add(T, tskew));
  PyValue arrival = TRY(add(TRY(add(tcq, tpd)), tsu));
  PyValue setup_slack = TRY(sub(launch, arrival));
  PyValue hold_slack = TRY(sub(TRY(sub(TRY(add(tccq, tcd)), th)), tskew));
  PyValue path = TRY(sub(TRY(add(TRY(add(tcq, tpd)), tsu)), tskew));
  TRY(require(TRY(lt(py_int(0), path)), "the path needs no time: f_max is undefined"));
  const char* verdict = TRY(timing_verdict(setup_slack, hold_slack));
  PyValue f_max = TRY(div(fl(1.0), path));
  return finish_outputs(
      {{"setup_slack", setup_slack}, {"hold_slack", hold_slack}, {"f_max", f_max}, {"verdict", new_str(verdict)}});
}

// MTBF = exp(tr/tau)/(T0 fclk fdata). Its log10 is built from logarithms, so it stays
// finite when MTBF itself overflows.
PyResult<PyValue> elx_metastability_mtbf(const PyValue& tr, const PyValue& tau, const PyValue& T0,
                                         const PyValue& fclk, const PyValue& fdata) {
  TRY(require_positive("tr, tau, T0, fclk and fdata", {tr, tau, T0, fclk, fdata}));
  PyValue x = TRY(div(tr, tau));
  TRY(require(TRY(le(x, fl(MAX_RESOLUTION_RATIO))), "tr/tau is beyond the range of a double-precision exponential"));
  PyValue e = TRY(math("exp", TRY(div(tr, tau))));
  PyValue MTBF_s = TRY(div(e, TRY(mul(TRY(mul(T0, fclk)), fdata))));
  PyValue MTBF_years = TRY(div(MTBF_s, TRY(mul(fl(DAYS_PER_YEAR), fl(SECONDS_PER_DAY)))));
  PyValue log10_growth = TRY(div(TRY(div(tr, tau)), TRY(math("log", fl(10.0)))));
  PyValue log10_rate = TRY(math("log10", TRY(mul(TRY(mul(T0, fclk)), fdata))));
  PyValue log10_MTBF_s = TRY(sub(log10_growth, log10_rate));
  return finish_outputs({{"MTBF_s", MTBF_s}, {"MTBF_years", MTBF_years}, {"log10_MTBF_s", log10_MTBF_s}});
}

}  // namespace veltra
