// The procedure bodies of the shipped model, one per capability key. Each takes the
// capability's declared inputs in declared order and returns its outputs Dict (through
// finish_outputs) or the first error; see procedures/common.h.
#pragma once

#include "py/value.h"

namespace veltra {

// Oscillators: 555 timers, LC, crystal, RC, relaxation and PLL
PyResult<PyValue> elx_555_astable(const PyValue& RA, const PyValue& RB, const PyValue& C);
PyResult<PyValue> elx_555_monostable(const PyValue& R, const PyValue& C);
PyResult<PyValue> elx_colpitts_oscillator(const PyValue& L, const PyValue& C1, const PyValue& C2);
PyResult<PyValue> elx_hartley_oscillator(const PyValue& L1, const PyValue& L2, const PyValue& M, const PyValue& C);
PyResult<PyValue> elx_crystal_oscillator(const PyValue& Lm, const PyValue& Cm, const PyValue& Rm, const PyValue& C0);
PyResult<PyValue> elx_wien_bridge_oscillator(const PyValue& R1, const PyValue& C1, const PyValue& R2,
                                             const PyValue& C2);
PyResult<PyValue> elx_rc_phase_shift_oscillator(const PyValue& R, const PyValue& C, const PyValue& ladder);
PyResult<PyValue> elx_opamp_relaxation_oscillator(const PyValue& R, const PyValue& C, const PyValue& R1,
                                                  const PyValue& R2);
PyResult<PyValue> elx_pll_loop_dynamics(const PyValue& Kd, const PyValue& Ko, const PyValue& tau1, const PyValue& tau2);

// Timing: flip-flops, RC delay, interconnect, switching power
PyResult<PyValue> elx_setup_hold_timing(const PyValue& T, const PyValue& tcq, const PyValue& tpd, const PyValue& tsu,
                                        const PyValue& tskew, const PyValue& tccq, const PyValue& tcd,
                                        const PyValue& th);
PyResult<PyValue> elx_metastability_mtbf(const PyValue& tr, const PyValue& tau, const PyValue& T0, const PyValue& fclk,
                                         const PyValue& fdata);
PyResult<PyValue> elx_rc_delay_rise_time(const PyValue& R, const PyValue& C);
PyResult<PyValue> elx_elmore_delay(const PyValue& R, const PyValue& C);
PyResult<PyValue> elx_cmos_dynamic_power(const PyValue& alpha, const PyValue& C, const PyValue& VDD, const PyValue& f);

// BJT
PyResult<PyValue> elx_bjt_cascode(const PyValue& IC, const PyValue& beta, const PyValue& VT, const PyValue& VA,
                                  const PyValue& RL);
PyResult<PyValue> elx_bjt_collector_feedback_bias(const PyValue& VCC, const PyValue& RC, const PyValue& RF,
                                                  const PyValue& beta, const PyValue& VBE, const PyValue& RE);
PyResult<PyValue> elx_bjt_current_relations(const PyValue& IB, const PyValue& beta);
PyResult<PyValue> elx_bjt_emitter_bias(const PyValue& VCC, const PyValue& VEE, const PyValue& RB, const PyValue& RC,
                                       const PyValue& RE, const PyValue& beta, const PyValue& VBE);
PyResult<PyValue> elx_bjt_fixed_bias(const PyValue& VCC, const PyValue& RB, const PyValue& RC, const PyValue& beta,
                                     const PyValue& VBE);
PyResult<PyValue> elx_bjt_small_signal_parameters(const PyValue& IC, const PyValue& beta, const PyValue& VT,
                                                  const PyValue& VA);
PyResult<PyValue> elx_bjt_voltage_divider_bias(const PyValue& VCC, const PyValue& R1, const PyValue& R2,
                                               const PyValue& RC, const PyValue& RE, const PyValue& beta,
                                               const PyValue& VBE);
PyResult<PyValue> elx_common_base_amplifier(const PyValue& IC, const PyValue& beta, const PyValue& VT,
                                            const PyValue& RC, const PyValue& RL, const PyValue& RE,
                                            const PyValue& Rsig);
PyResult<PyValue> elx_common_collector_amplifier(const PyValue& IC, const PyValue& beta, const PyValue& VT,
                                                 const PyValue& RE, const PyValue& RL, const PyValue& RB,
                                                 const PyValue& Rsig);
PyResult<PyValue> elx_common_emitter_amplifier(const PyValue& IC, const PyValue& beta, const PyValue& VT,
                                               const PyValue& RC, const PyValue& RL, const PyValue& RE1,
                                               const PyValue& RB, const PyValue& Rsig);
PyResult<PyValue> elx_current_mirror(const PyValue& VCC, const PyValue& R, const PyValue& VBE, const PyValue& beta);
PyResult<PyValue> elx_differential_pair(const PyValue& I_tail, const PyValue& beta, const PyValue& VT,
                                        const PyValue& RC, const PyValue& REE);
PyResult<PyValue> elx_low_frequency_cutoff(const PyValue& Rsig, const PyValue& RB, const PyValue& r_pi,
                                           const PyValue& beta, const PyValue& RE, const PyValue& RC, const PyValue& RL,
                                           const PyValue& C1, const PyValue& C2, const PyValue& CE);
PyResult<PyValue> elx_miller_high_cutoff(const PyValue& gm, const PyValue& r_pi, const PyValue& Cpi, const PyValue& Cmu,
                                         const PyValue& RLp, const PyValue& Rsigp);
PyResult<PyValue> elx_transition_frequency(const PyValue& gm, const PyValue& beta, const PyValue& Cpi,
                                           const PyValue& Cmu);
PyResult<PyValue> elx_wilson_current_mirror(const PyValue& Iref, const PyValue& beta);

// Op-amp and CMOS
PyResult<PyValue> elx_closed_loop_bandwidth(const PyValue& GBW, const PyValue& config, const PyValue& Rf,
                                            const PyValue& R1);
PyResult<PyValue> elx_difference_amplifier(const PyValue& R1, const PyValue& R2, const PyValue& R3, const PyValue& R4,
                                           const PyValue& V1, const PyValue& V2);
PyResult<PyValue> elx_instrumentation_amplifier(const PyValue& R1, const PyValue& RG, const PyValue& R2,
                                                const PyValue& R3, const PyValue& V1, const PyValue& V2);
PyResult<PyValue> elx_inverting_amplifier(const PyValue& Rf, const PyValue& Rin, const PyValue& Vin);
PyResult<PyValue> elx_inverting_amplifier_finite_gain(const PyValue& Rf, const PyValue& R1, const PyValue& A0,
                                                      const PyValue& Vin);
PyResult<PyValue> elx_negative_feedback(const PyValue& A, const PyValue& beta, const PyValue& fH);
PyResult<PyValue> elx_noninverting_amplifier(const PyValue& Rf, const PyValue& Rg, const PyValue& Vin);
PyResult<PyValue> elx_opamp_dc_offset(const PyValue& Vos, const PyValue& IB, const PyValue& Ios, const PyValue& Rf,
                                      const PyValue& R1, const PyValue& Rp);
PyResult<PyValue> elx_opamp_differentiator(const PyValue& R, const PyValue& C, const PyValue& A, const PyValue& f);
PyResult<PyValue> elx_opamp_integrator(const PyValue& R, const PyValue& C, const PyValue& Vin, const PyValue& t,
                                       const PyValue& V0);
PyResult<PyValue> elx_schmitt_trigger(const PyValue& Rf, const PyValue& R1, const PyValue& VsatH, const PyValue& VsatL,
                                      const PyValue& Vref);
PyResult<PyValue> elx_slew_rate_limit(const PyValue& SR, const PyValue& Vp, const PyValue& f);
PyResult<PyValue> elx_summing_amplifier(const PyValue& V, const PyValue& R, const PyValue& Rf);
PyResult<PyValue> elx_two_pole_phase_margin(const PyValue& A0, const PyValue& f1, const PyValue& f2,
                                            const PyValue& beta);
// tpHL is ln2·Rn·CL, tpLH is ln2·Rp·CL, and tp is their mean. For example, Rn = 1 kΩ, Rp = 2 kΩ
// and CL = 1 pF give tpHL ≈ 0.693 ns, tpLH ≈ 1.386 ns and tp ≈ 1.040 ns. A zero, negative or
// non-numeric input is refused before any arithmetic runs.
PyResult<PyValue> elx_cmos_propagation_delay(const PyValue& Rn, const PyValue& Rp, const PyValue& CL);
// All five inputs must be positive, and Vtn + Vtp must stay below VDD, or a value error is
// returned. r is sqrt(kp/kn) and VM is (Vtn + r·(VDD − Vtp))/(1 + r). For example, VDD = 5, Vtn =
// Vtp = 1 and kn = kp give r = 1, a pull-up term of 4 and VM = 5/2 = 2.5. The Dict holds r and VM,
// in that order.
PyResult<PyValue> elx_cmos_switching_threshold(const PyValue& VDD, const PyValue& Vtn, const PyValue& Vtp,
                                               const PyValue& kn, const PyValue& kp);

// Active filters and data converters
PyResult<PyValue> elx_butterworth_section_q(const PyValue& n);
PyResult<PyValue> elx_chebyshev_sections(const PyValue& n, const PyValue& ripple);
PyResult<PyValue> elx_filter_order(const PyValue& ftype, const PyValue& fp, const PyValue& fs, const PyValue& Ap,
                                   const PyValue& As);
PyResult<PyValue> elx_first_order_active_lowpass(const PyValue& R1, const PyValue& Rf, const PyValue& C,
                                                 const PyValue& f);
PyResult<PyValue> elx_mfb_bandpass(const PyValue& R1, const PyValue& R2, const PyValue& R3, const PyValue& C1,
                                   const PyValue& C2);
PyResult<PyValue> elx_mfb_lowpass(const PyValue& R1, const PyValue& R2, const PyValue& R3, const PyValue& C1,
                                  const PyValue& C2);
PyResult<PyValue> elx_sallen_key_equal_component_design(const PyValue& fc, const PyValue& Q, const PyValue& C);
PyResult<PyValue> elx_sallen_key_highpass(const PyValue& C1, const PyValue& C2, const PyValue& R1, const PyValue& R2,
                                          const PyValue& K);
PyResult<PyValue> elx_sallen_key_lowpass(const PyValue& R1, const PyValue& R2, const PyValue& C1, const PyValue& C2,
                                         const PyValue& K);
PyResult<PyValue> elx_adc_code(const PyValue& Vin, const PyValue& Vref, const PyValue& n);
PyResult<PyValue> elx_adc_enob(const PyValue& SINAD, const PyValue& n);
PyResult<PyValue> elx_adc_quantization_snr(const PyValue& n, const PyValue& OSR, const PyValue& A_frac);
PyResult<PyValue> elx_aperture_jitter_snr(const PyValue& f, const PyValue& tj, const PyValue& n);
PyResult<PyValue> elx_dac_binary_weighted(const PyValue& n, const PyValue& code, const PyValue& Vref, const PyValue& R,
                                          const PyValue& Rf);
PyResult<PyValue> elx_dac_output(const PyValue& n, const PyValue& code, const PyValue& Vref);
PyResult<PyValue> elx_dual_slope_adc(const PyValue& Vin, const PyValue& Vref, const PyValue& N1, const PyValue& fclk,
                                     const PyValue& R, const PyValue& C);
PyResult<PyValue> elx_sample_hold_droop(const PyValue& I_leak, const PyValue& C, const PyValue& t_hold,
                                        const PyValue& Vref, const PyValue& n);
PyResult<PyValue> elx_sar_conversion(const PyValue& Vin, const PyValue& Vref, const PyValue& n);

// Diodes and power supplies
PyResult<PyValue> elx_capacitor_filter_ripple(const PyValue& Vp, const PyValue& f, const PyValue& RL, const PyValue& C,
                                              const PyValue& circuit);
PyResult<PyValue> elx_diode_operating_point(const PyValue& VS, const PyValue& R, const PyValue& Is, const PyValue& n,
                                            const PyValue& T);
PyResult<PyValue> elx_diode_voltage(const PyValue& ID, const PyValue& Is, const PyValue& n, const PyValue& T);
PyResult<PyValue> elx_led_series_resistor(const PyValue& Vs, const PyValue& Vf, const PyValue& If, const PyValue& n);
PyResult<PyValue> elx_rectifier_averages(const PyValue& Vm, const PyValue& circuit, const PyValue& Von);
PyResult<PyValue> elx_shockley_diode_current(const PyValue& Is, const PyValue& n, const PyValue& VD, const PyValue& T);
PyResult<PyValue> elx_zener_regulator(const PyValue& Vin, const PyValue& Rs, const PyValue& Vz, const PyValue& RL,
                                      const PyValue& rz);
PyResult<PyValue> elx_zener_series_resistor_design(const PyValue& Vin_min, const PyValue& Vin_max, const PyValue& Vz,
                                                   const PyValue& IL_min, const PyValue& IL_max, const PyValue& Iz_min);
PyResult<PyValue> elx_adjustable_regulator_output(const PyValue& R1, const PyValue& R2, const PyValue& Vref,
                                                  const PyValue& Iadj);
PyResult<PyValue> elx_heat_sink_required(const PyValue& P, const PyValue& Ta, const PyValue& Tj_max,
                                         const PyValue& theta_jc, const PyValue& theta_cs);
PyResult<PyValue> elx_heat_sink_temperatures(const PyValue& P, const PyValue& Ta, const PyValue& theta_jc,
                                             const PyValue& theta_cs, const PyValue& theta_sa);
PyResult<PyValue> elx_linear_regulator_efficiency(const PyValue& Vin, const PyValue& Vout, const PyValue& Iload,
                                                  const PyValue& Iq);
PyResult<PyValue> elx_series_pass_regulator(const PyValue& Vin, const PyValue& Vz, const PyValue& Rs, const PyValue& RL,
                                            const PyValue& beta, const PyValue& VBE);

// Semiconductors and MOSFETs
PyResult<PyValue> elx_builtin_potential(const PyValue& NA, const PyValue& ND, const PyValue& ni, const PyValue& T);
PyResult<PyValue> elx_depletion_width(const PyValue& NA, const PyValue& ND, const PyValue& Vbi, const PyValue& VR,
                                      const PyValue& eps_r);
PyResult<PyValue> elx_doped_carrier_concentrations(const PyValue& ND, const PyValue& NA, const PyValue& ni);
PyResult<PyValue> elx_drift_current(const PyValue& n, const PyValue& mu, const PyValue& V, const PyValue& L,
                                    const PyValue& A);
PyResult<PyValue> elx_einstein_diffusion(const PyValue& mu, const PyValue& T, const PyValue& tau);
PyResult<PyValue> elx_intrinsic_carrier_concentration(const PyValue& Nc, const PyValue& Nv, const PyValue& Eg,
                                                      const PyValue& T);
PyResult<PyValue> elx_junction_capacitance(const PyValue& Cj0, const PyValue& Vbi, const PyValue& VR, const PyValue& m);
PyResult<PyValue> elx_semiconductor_conductivity(const PyValue& n, const PyValue& p, const PyValue& mu_n,
                                                 const PyValue& mu_p);
PyResult<PyValue> elx_thermal_voltage(const PyValue& T);
PyResult<PyValue> elx_common_source_amplifier(const PyValue& gm, const PyValue& ro, const PyValue& RD,
                                              const PyValue& RL, const PyValue& RS, const PyValue& RG,
                                              const PyValue& Rsig);
PyResult<PyValue> elx_source_follower(const PyValue& gm, const PyValue& ro, const PyValue& RS, const PyValue& RL,
                                      const PyValue& RG, const PyValue& Rsig);
PyResult<PyValue> elx_mosfet_body_effect(const PyValue& Vt0, const PyValue& gamma, const PyValue& phi2F,
                                         const PyValue& VSB);
PyResult<PyValue> elx_mosfet_divider_bias(const PyValue& VDD, const PyValue& R1, const PyValue& R2, const PyValue& RD,
                                          const PyValue& RS, const PyValue& kn, const PyValue& Vt);
PyResult<PyValue> elx_mosfet_drain_current(const PyValue& kn, const PyValue& Vt, const PyValue& VGS, const PyValue& VDS,
                                           const PyValue& lam);
PyResult<PyValue> elx_mosfet_gm_ro(const PyValue& kn, const PyValue& ID, const PyValue& lam, const PyValue& Vt);

}  // namespace veltra
