// Data converters: ADC codes, the successive-approximation trace, the dual-slope converter,
// quantisation and jitter noise, sample-and-hold droop, and DAC outputs.

#include "procedures/bodies.h"
#include "procedures/common.h"
#include "py/builtins.h"

namespace veltra {
namespace {

// 2 ** n with the Int 2: exact, so that codes and step counts stay whole numbers.
PyResult<PyValue> two_to(const PyValue& n) { return pow_(py_int(2), n); }

// The step of an ideal n-bit converter: Vref / 2^n.
PyResult<PyValue> lsb_of(const PyValue& Vref, const PyValue& n) { return div(Vref, TRY(two_to(n))); }

// 20.0 log10(2.0^n sqrt(1.5)): the quantisation SNR of a full-scale sine, 6.02 n + 1.76 dB with
// unrounded coefficients; 2.0 ** n is a Float power.
PyResult<PyValue> full_scale_snr(const PyValue& n) {
  PyValue amplitude = TRY(mul(TRY(pow_(fl(2.0), n)), TRY(sqrt_(fl(1.5)))));
  return mul(fl(20.0), TRY(math("log10", amplitude)));
}

// Decibels to effective bits, with the rounded coefficients: (SNR - 1.76) / 6.02.
PyResult<PyValue> effective_bits(const PyValue& snr) { return div(TRY(sub(snr, fl(1.76))), fl(6.02)); }

// 0 <= code <= 2^n - 1, code an integer of the runtime; the power formed only for a code >= 0.
PyResult<void> require_code_in_range(const PyValue& code, const PyValue& n) {
  bool ok = is_integer_kind(code);
  if (ok) ok = TRY(le(py_int(0), code));
  if (ok) ok = TRY(le(code, TRY(sub(TRY(two_to(n)), py_int(1)))));
  return require(ok, "the code must be a whole number from 0 to 2^n - 1");
}

constexpr std::string_view RESOLUTION_1_TO_16 = "the resolution must be a whole number of bits from 1 to 16";
constexpr std::string_view RESOLUTION_1_TO_32 = "the resolution must be a whole number of bits from 1 to 32";

}  // namespace

// code = floor(Vin 2^n/Vref), at most 2^n - 1; LSB = Vref/2^n.
PyResult<PyValue> elx_adc_code(const PyValue& Vin, const PyValue& Vref, const PyValue& n) {
  TRY(require_positive("Vref", {Vref}));
  TRY(require_finite({Vin}));
  TRY(require_whole_number(n, 1, 16, RESOLUTION_1_TO_16));
  bool in_span = TRY(le(fl(0.0), Vin));
  if (in_span) in_span = TRY(le(Vin, Vref));
  TRY(require(in_span, "the input must lie between 0 and Vref (unipolar converter)"));
  PyValue LSB = TRY(lsb_of(Vref, n));
  // Truncated, never rounded to nearest: the whole number of LSBs in Vin.
  PyValue code = TRY(builtin_int(TRY(math("floor", TRY(div(TRY(mul(Vin, TRY(two_to(n)))), Vref))))));
  // Only Vin = Vref reaches 2^n: an input at the reference reads as the all-ones code.
  if (TRY(lt(TRY(sub(TRY(two_to(n)), py_int(1))), code))) code = TRY(sub(TRY(two_to(n)), py_int(1)));
  PyValue bits = TRY(binary_digits(code, n));
  PyValue V_code = TRY(mul(code, LSB));
  PyValue error = TRY(sub(Vin, TRY(mul(code, LSB))));
  return finish_outputs({{"code", code}, {"bits", bits}, {"LSB", LSB}, {"V_code", V_code}, {"error", error}});
}

// For each bit from the MSB: set it, keep it if the trial DAC voltage is at most Vin.
PyResult<PyValue> elx_sar_conversion(const PyValue& Vin, const PyValue& Vref, const PyValue& n) {
  TRY(require_positive("Vref", {Vref}));
  TRY(require_finite({Vin}));
  TRY(require_whole_number(n, 1, 16, RESOLUTION_1_TO_16));
  bool in_span = TRY(le(fl(0.0), Vin));
  if (in_span) in_span = TRY(lt(Vin, Vref));
  TRY(require(in_span, "the input must lie in [0, Vref)"));
  PyValue LSB = TRY(lsb_of(Vref, n));
  PyValue code = py_int(0);
  PyValue trials = new_list({});
  PyValue k = TRY(sub(n, py_int(1)));
  while (TRY(le(py_int(0), k))) {
    PyValue trial = TRY(add(code, TRY(two_to(k))));
    TRY(append(trials, TRY(mul(trial, LSB))));
    // A trial voltage equal to Vin keeps its bit.
    if (TRY(le(TRY(mul(trial, LSB)), Vin))) code = std::move(trial);
    k = TRY(sub(k, py_int(1)));
  }
  PyValue bits = TRY(binary_digits(code, n));
  PyValue V_dac = TRY(mul(code, LSB));
  return finish_outputs({{"code", code}, {"bits", bits}, {"trials", trials}, {"V_dac", V_dac}, {"cycles", n}});
}

// T1 = N1/fclk; T2 = T1 Vin/Vref; N2 = N1 Vin/Vref; V_peak = Vin T1/(R C).
PyResult<PyValue> elx_dual_slope_adc(const PyValue& Vin, const PyValue& Vref, const PyValue& N1, const PyValue& fclk,
                                     const PyValue& R, const PyValue& C) {
  TRY(require_positive("Vin, Vref, fclk, R and C", {Vin, Vref, fclk, R, C}));
  bool whole = is_integer_kind(N1);
  if (whole) whole = TRY(le(py_int(1), N1));
  TRY(require(whole, "the fixed count N1 must be a whole number"));
  TRY(require(TRY(le(Vin, Vref)), "the input must not exceed the reference"));
  PyValue T1 = TRY(div(N1, fclk));
  PyValue T2 = TRY(div(TRY(mul(T1, Vin)), Vref));
  // Unrounded: the count of a real converter is this value truncated.
  PyValue N2 = TRY(div(TRY(mul(N1, Vin)), Vref));
  // An overflowed R C would make the peak a plausible 0 V.
  PyValue V_peak = TRY(div(TRY(mul(Vin, T1)), TRY(in_range(TRY(mul(R, C))))));
  return finish_outputs({{"T1", T1}, {"T2", T2}, {"N2", N2}, {"V_peak", V_peak}});
}

// ENOB = (SINAD - 1.76)/6.02.
PyResult<PyValue> elx_adc_enob(const PyValue& SINAD, const PyValue& n) {
  TRY(require_finite({SINAD}));
  TRY(require_whole_number(n, 1, 32, "the nominal resolution must be a whole number of bits from 1 to 32"));
  PyValue ENOB = TRY(effective_bits(SINAD));
  PyValue bits_lost = TRY(sub(n, ENOB));
  return finish_outputs({{"ENOB", ENOB}, {"bits_lost", bits_lost}});
}

// SNR = 20 log10(A 2^n sqrt(1.5)) + 10 log10(OSR); the in-band noise 1/sqrt(12 OSR) LSB.
PyResult<PyValue> elx_adc_quantization_snr(const PyValue& n, const PyValue& OSR, const PyValue& A_frac) {
  TRY(require_whole_number(n, 1, 32, RESOLUTION_1_TO_32));
  TRY(require(TRY(le(fl(1.0), OSR)), "the oversampling ratio must be at least 1"));
  bool amplitude_ok = TRY(lt(fl(0.0), A_frac));
  if (amplitude_ok) amplitude_ok = TRY(le(A_frac, fl(1.0)));
  TRY(require(amplitude_ok, "the amplitude fraction must be in (0, 1] of full scale"));
  PyValue amplitude = TRY(mul(TRY(mul(A_frac, TRY(pow_(fl(2.0), n)))), TRY(sqrt_(fl(1.5)))));
  PyValue signal_dB = TRY(mul(fl(20.0), TRY(math("log10", amplitude))));
  PyValue SNR_dB = TRY(add(signal_dB, TRY(mul(fl(10.0), TRY(math("log10", OSR))))));
  // An overflowed 12 OSR would make the noise a plausible 0 LSB.
  PyValue noise_rms_lsb = TRY(div(fl(1.0), TRY(sqrt_(TRY(in_range(TRY(mul(fl(12.0), OSR))))))));
  PyValue SNR_full_scale_dB = TRY(full_scale_snr(n));
  return finish_outputs(
      {{"SNR_dB", SNR_dB}, {"noise_rms_lsb", noise_rms_lsb}, {"SNR_full_scale_dB", SNR_full_scale_dB}});
}

// SNR_j = -20 log10(2 pi f tj); SNR_q = 6.02 n + 1.76; the two noise powers add.
PyResult<PyValue> elx_aperture_jitter_snr(const PyValue& f, const PyValue& tj, const PyValue& n) {
  TRY(require_positive("f and tj", {f, tj}));
  TRY(require_whole_number(n, 1, 32, RESOLUTION_1_TO_32));
  PyValue SNR_j = TRY(mul(TRY(neg(fl(20.0))), TRY(math("log10", TRY(mul(TRY(mul(two_pi(), f)), tj))))));
  PyValue SNR_q = TRY(full_scale_snr(n));
  // Each SNR as its noise power relative to the signal, 10^(-SNR/10).
  PyValue jitter_noise = TRY(pow_(fl(10.0), TRY(div(TRY(neg(SNR_j)), fl(10.0)))));
  PyValue quantisation_noise = TRY(pow_(fl(10.0), TRY(div(TRY(neg(SNR_q)), fl(10.0)))));
  PyValue SNR_t = TRY(mul(TRY(neg(fl(10.0))), TRY(math("log10", TRY(add(jitter_noise, quantisation_noise))))));
  PyValue ENOB_total = TRY(effective_bits(SNR_t));
  return finish_outputs(
      {{"SNR_jitter_dB", SNR_j}, {"SNR_quant_dB", SNR_q}, {"SNR_total_dB", SNR_t}, {"ENOB_total", ENOB_total}});
}

// dV/dt = I/C; dV = I t/C; t_max = (Vref/2^(n+1)) C/I.
PyResult<PyValue> elx_sample_hold_droop(const PyValue& I_leak, const PyValue& C, const PyValue& t_hold,
                                        const PyValue& Vref, const PyValue& n) {
  TRY(require_positive("I_leak, C, t_hold and Vref", {I_leak, C, t_hold, Vref}));
  TRY(require_whole_number(n, 1, 24, "the resolution must be a whole number of bits from 1 to 24"));
  PyValue rate = TRY(div(I_leak, C));
  PyValue lsb = TRY(lsb_of(Vref, n));
  PyValue droop = TRY(mul(rate, t_hold));
  PyValue droop_lsb = TRY(div(TRY(mul(rate, t_hold)), lsb));
  PyValue t_max_half_lsb = TRY(div(TRY(div(lsb, fl(2.0))), rate));
  return finish_outputs(
      {{"droop_rate", rate}, {"droop", droop}, {"droop_lsb", droop_lsb}, {"t_max_half_lsb", t_max_half_lsb}});
}

// I = Vref D/(R 2^(n-1)); Vout = -Rf I: the MSB resistor R carries bit n - 1, each lower bit's
// resistor is twice as large.
PyResult<PyValue> elx_dac_binary_weighted(const PyValue& n, const PyValue& code, const PyValue& Vref, const PyValue& R,
                                          const PyValue& Rf) {
  TRY(require_whole_number(n, 1, 12, "the resolution must be a whole number of bits from 1 to 12"));
  TRY(require_code_in_range(code, n));
  TRY(require_positive("Vref, R and Rf", {Vref, R, Rf}));
  PyValue scaled_code = TRY(mul(Vref, code));
  PyValue I_total = TRY(div(scaled_code, TRY(mul(R, TRY(two_to(TRY(sub(n, py_int(1)))))))));
  PyValue Vout = TRY(mul(TRY(neg(Rf)), I_total));
  PyValue R_LSB = TRY(mul(R, TRY(two_to(TRY(sub(n, py_int(1)))))));
  return finish_outputs({{"Vout", Vout}, {"I_total", I_total}, {"R_LSB", R_LSB}});
}

// Vout = Vref D/2^n; full scale Vref (2^n - 1)/2^n.
PyResult<PyValue> elx_dac_output(const PyValue& n, const PyValue& code, const PyValue& Vref) {
  TRY(require_whole_number(n, 1, 16, RESOLUTION_1_TO_16));
  TRY(require_code_in_range(code, n));
  TRY(require_positive("Vref", {Vref}));
  PyValue LSB = TRY(lsb_of(Vref, n));
  PyValue Vout = TRY(mul(code, LSB));
  PyValue V_full_scale = TRY(mul(TRY(sub(TRY(two_to(n)), py_int(1))), LSB));
  return finish_outputs({{"Vout", Vout}, {"LSB", LSB}, {"V_full_scale", V_full_scale}});
}

}  // namespace veltra
