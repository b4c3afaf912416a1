// RC delay and rise time, the Elmore delay of an RC ladder, and CMOS dynamic power.

#include "procedures/bodies.h"
#include "procedures/common.h"
#include "py/builtins.h"
#include "py/convert.h"

namespace veltra {
namespace {

// The ladder's capacitances are stated in picofarads.
constexpr double FARADS_PER_PICOFARAD = 1e-12;

PyResult<int64_t> length(const PyValue& v) { return value_to_i64(TRY(builtin_len(v))); }

// min(i, k) of two Int counters with the one counted comparison min() makes (k < i, the
// earlier argument winning a tie), but without min()'s argument vector or the general
// comparison: it runs n^2 times per Elmore run and must not allocate.
PyResult<int64_t> min_of(int64_t i, int64_t k) {
  TRY(budget_count());
  return k < i ? k : i;
}

}  // namespace

// t50 = ln 2 RC; tr = ln 9 RC; f = 1/(2 pi RC); tr f = ln 9/(2 pi).
PyResult<PyValue> elx_rc_delay_rise_time(const PyValue& R, const PyValue& C) {
  TRY(require_positive("R and C", {R, C}));
  PyValue tau = TRY(mul(R, C));
  PyValue t_rise = TRY(mul(TRY(math("log", fl(9.0))), tau));
  PyValue f_3dB = TRY(div(fl(1.0), TRY(mul(two_pi(), tau))));
  PyValue t50 = TRY(mul(ln2(), tau));
  PyValue tr_times_bw = TRY(mul(t_rise, f_3dB));
  return finish_outputs(
      {{"tau", tau}, {"t50", t50}, {"t_rise", t_rise}, {"f_3dB", f_3dB}, {"tr_times_bw", tr_times_bw}});
}

// tau_k = sum_i C_i R(shared path of nodes i and k): the path to node k is the running sum
// of R up to k, so node i shares sums[min(i, k)] with it. The sum runs in node order.
PyResult<PyValue> elx_elmore_delay(const PyValue& R, const PyValue& C) {
  bool ok = values_equal(TRY(builtin_len(R)), TRY(builtin_len(C)));
  if (ok) ok = TRY(le(py_int(1), TRY(builtin_len(R))));
  TRY(require(ok, "give one capacitance per resistor segment"));

  PyValue sums = new_list({});
  PyValue path = fl(0.0);
  ValueIter resistances = TRY(value_iter(R));
  while (std::optional<PyValue> r = iter_next(resistances)) {
    TRY(require_positive("every resistance", {*r}));
    path = TRY(value_iadd(path, *r));
    TRY(append(sums, path));
  }
  ValueIter capacitances = TRY(value_iter(C));
  while (std::optional<PyValue> c = iter_next(capacitances)) TRY(require_non_negative("every capacitance", {*c}));

  PyValue delays = new_list({});
  const PyValue pico = fl(FARADS_PER_PICOFARAD);
  for (int64_t k = 0, nodes = TRY(length(R)); k < nodes; ++k) {
    PyValue tau = fl(0.0);
    for (int64_t i = 0, loads = TRY(length(C)); i < loads; ++i) {
      PyValue x = TRY(mul(TRY(value_subscript(C, py_int(i))), pico));
      PyValue shared = TRY(value_subscript(sums, py_int(TRY(min_of(i, k)))));
      tau = TRY(value_iadd(tau, TRY(mul(x, shared))));
    }
    TRY(append(delays, tau));
  }

  PyValue tau_D = TRY(value_subscript(delays, TRY(neg(py_int(1)))));
  PyValue t50 = TRY(mul(ln2(), TRY(value_subscript(delays, TRY(neg(py_int(1)))))));
  return finish_outputs({{"tau_D", tau_D}, {"t50", t50}, {"delays", delays}});
}

// P = alpha C VDD^2 f, the activity factor alpha a probability (both ends included).
PyResult<PyValue> elx_cmos_dynamic_power(const PyValue& alpha, const PyValue& C, const PyValue& VDD,
                                         const PyValue& f) {
  TRY(require_positive("C, VDD and f", {C, VDD, f}));
  bool ok = TRY(le(fl(0.0), alpha));
  if (ok) ok = TRY(le(alpha, fl(1.0)));
  TRY(require(ok, "the activity factor must be between 0 and 1"));
  PyValue P = TRY(mul(TRY(mul(TRY(mul(TRY(mul(alpha, C)), VDD)), VDD)), f));
  PyValue E_supply = TRY(mul(TRY(mul(C, VDD)), VDD));
  PyValue E_stored = TRY(div(TRY(mul(TRY(mul(C, VDD)), VDD)), fl(2.0)));
  PyValue I_avg = TRY(div(P, VDD));
  return finish_outputs({{"P", P}, {"E_supply", E_supply}, {"E_stored", E_stored}, {"I_avg", I_avg}});
}

}  // namespace veltra
