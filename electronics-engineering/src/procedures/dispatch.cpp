// The dispatch table of the shipped model: every capability key with its body and its
// parameters in declared order, and the dispatcher that binds a run map to them.
#include "procedures/dispatch.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "procedures/bodies.h"
#include "py/to_json.h"

namespace veltra {

namespace {

// Capabilities whose body has not landed yet. Each still has its table entry, but without a
// body, and answers NoAnswer like an unknown key. When a body lands, delete its line here.

// A body called with its arguments taken from an array, in parameter order.
template <class F>
struct BodyArity;
// Counts a body's parameters from its function-pointer type; elx_adc_code, for instance, takes
// three const PyValue& and gives 3. Only bodies returning PyResult<PyValue> match this
// specialisation, and the primary template has no definition, so a body with another return type
// fails to compile in ENTRY.
template <class... Params>
struct BodyArity<PyResult<PyValue> (*)(Params...)> {
  static constexpr size_t value = sizeof...(Params);
};

// Expands to Body(args[0], args[1], ...), one element per index. The array must hold at least the
// body's arity, which run_entry's fixed-size array provides.
template <auto Body, size_t... I>
PyResult<PyValue> invoke_body(const PyValue* args, std::index_sequence<I...>) {
  return Body(args[I]...);
}

// Gives every body the same call shape, a pointer to the first argument, so each table entry can
// store its body as one BodyInvoker whatever the arity.
template <auto Body>
PyResult<PyValue> invoke(const PyValue* args) {
  return invoke_body<Body>(args, std::make_index_sequence<BodyArity<decltype(Body)>::value>{});
}

// BODY_OF(key) is nullptr for a key listed above, else the key's body. A listed key's marker
// expands to "~, nullptr," and so shifts nullptr into the picked second place; an unlisted one
// stays a single token and the body is picked. The body of a listed key is never named.
#define PICK_SECOND(...) PICK_SECOND_(__VA_ARGS__)
// Yields its second argument. The trailing ~ that BODY_OF passes keeps the variadic part non-empty
// in both cases. PICK_SECOND calls through this one so that a NOT_LANDED_ marker expands into its
// commas before the arguments are split.
#define PICK_SECOND_(first, second, ...) second
#define BODY_OF(key) PICK_SECOND(NOT_LANDED_##key, &invoke<&key>, ~)

// Builds an entry at compile time. It copies the parameter list into the entry's fixed array and
// records the count, so the static_asserts below can check the whole table before it ships.
constexpr ProcedureEntry entry(std::string_view key, BodyInvoker body, std::initializer_list<ProcedureParam> params) {
  ProcedureEntry e{key, body, static_cast<uint8_t>(params.size()), {}};
  std::copy(params.begin(), params.end(), e.params);
  return e;
}

// Stringizes the key, so an entry's text always equals its body's name. For example,
// ENTRY(elx_thermal_voltage, {"T"}) gives the key "elx_thermal_voltage" with one required
// parameter, T.
#define ENTRY(key, ...) entry(#key, BODY_OF(key), {__VA_ARGS__})

// Ordered by key length, then by the key's bytes: a lookup compares lengths first and the
// bytes of same-length keys only, without hashing or allocation.
constexpr ProcedureEntry PROCEDURES[] = {
    ENTRY(elx_adc_code, {"Vin"}, {"Vref"}, {"n"}),
    ENTRY(elx_adc_enob, {"SINAD"}, {"n"}),
    ENTRY(elx_dac_output, {"n"}, {"code"}, {"Vref"}),
    ENTRY(elx_555_astable, {"RA"}, {"RB"}, {"C"}),
    ENTRY(elx_bjt_cascode, {"IC"}, {"beta"}, {"VT"}, {"VA"}, {"RL"}),
    ENTRY(elx_mfb_lowpass, {"R1"}, {"R2"}, {"R3"}, {"C1"}, {"C2"}),
    ENTRY(elx_elmore_delay, {"R"}, {"C"}),
    ENTRY(elx_filter_order, {"ftype"}, {"fp"}, {"fs"}, {"Ap"}, {"As"}),
    ENTRY(elx_mfb_bandpass, {"R1"}, {"R2"}, {"R3"}, {"C1"}, {"C2"}),
    ENTRY(elx_mosfet_gm_ro, {"kn"}, {"ID"}, {"lam"}, {"Vt"}),
    ENTRY(elx_diode_voltage, {"ID"}, {"Is"}, {"n"}, {"T"}),
    ENTRY(elx_drift_current, {"n"}, {"mu"}, {"V"}, {"L"}, {"A"}),
    ENTRY(elx_555_monostable, {"R"}, {"C"}),
    ENTRY(elx_bjt_fixed_bias, {"VCC"}, {"RB"}, {"RC"}, {"beta"}, {"VBE"}),
    ENTRY(elx_current_mirror, {"VCC"}, {"R"}, {"VBE"}, {"beta"}),
    ENTRY(elx_dual_slope_adc, {"Vin"}, {"Vref"}, {"N1"}, {"fclk"}, {"R"}, {"C"}),
    ENTRY(elx_sar_conversion, {"Vin"}, {"Vref"}, {"n"}),
    ENTRY(elx_depletion_width, {"NA"}, {"ND"}, {"Vbi"}, {"VR"}, {"eps_r"}),
    ENTRY(elx_opamp_dc_offset, {"Vos"}, {"IB"}, {"Ios"}, {"Rf"}, {"R1"}, {"Rp"}),
    ENTRY(elx_schmitt_trigger, {"Rf"}, {"R1"}, {"VsatH"}, {"VsatL"}, {"Vref"}),
    ENTRY(elx_slew_rate_limit, {"SR"}, {"Vp"}, {"f"}),
    ENTRY(elx_source_follower, {"gm"}, {"ro"}, {"RS"}, {"RL"}, {"RG"}, {"Rsig"}),
    ENTRY(elx_thermal_voltage, {"T"}),
    ENTRY(elx_zener_regulator, {"Vin"}, {"Rs"}, {"Vz"}, {"RL"}, {"rz", ParamDefault::Float0}),
    ENTRY(elx_bjt_emitter_bias, {"VCC"}, {"VEE"}, {"RB"}, {"RC"}, {"RE"}, {"beta"}, {"VBE"}),
    ENTRY(elx_opamp_integrator, {"R"}, {"C"}, {"Vin"}, {"t"}, {"V0", ParamDefault::Float0}),
    ENTRY(elx_builtin_potential, {"NA"}, {"ND"}, {"ni"}, {"T"}),
    ENTRY(elx_differential_pair, {"I_tail"}, {"beta"}, {"VT"}, {"RC"}, {"REE"}),
    ENTRY(elx_negative_feedback, {"A"}, {"beta"}, {"fH"}),
    ENTRY(elx_pll_loop_dynamics, {"Kd"}, {"Ko"}, {"tau1"}, {"tau2"}),
    ENTRY(elx_sample_hold_droop, {"I_leak"}, {"C"}, {"t_hold"}, {"Vref"}, {"n"}),
    ENTRY(elx_setup_hold_timing, {"T"}, {"tcq"}, {"tpd"}, {"tsu"}, {"tskew"}, {"tccq"}, {"tcd"}, {"th"}),
    ENTRY(elx_summing_amplifier, {"V"}, {"R"}, {"Rf"}),
    ENTRY(elx_chebyshev_sections, {"n"}, {"ripple"}),
    ENTRY(elx_cmos_dynamic_power, {"alpha"}, {"C"}, {"VDD"}, {"f"}),
    ENTRY(elx_crystal_oscillator, {"Lm"}, {"Cm"}, {"Rm"}, {"C0"}),
    ENTRY(elx_einstein_diffusion, {"mu"}, {"T"}, {"tau"}),
    ENTRY(elx_hartley_oscillator, {"L1"}, {"L2"}, {"M"}, {"C"}),
    ENTRY(elx_heat_sink_required, {"P"}, {"Ta"}, {"Tj_max"}, {"theta_jc"}, {"theta_cs"}),
    ENTRY(elx_metastability_mtbf, {"tr"}, {"tau"}, {"T0"}, {"fclk"}, {"fdata"}),
    ENTRY(elx_miller_high_cutoff, {"gm"}, {"r_pi"}, {"Cpi"}, {"Cmu"}, {"RLp"}, {"Rsigp"}),
    ENTRY(elx_mosfet_body_effect, {"Vt0"}, {"gamma"}, {"phi2F"}, {"VSB"}),
    ENTRY(elx_rc_delay_rise_time, {"R"}, {"C"}),
    ENTRY(elx_rectifier_averages, {"Vm"}, {"circuit"}, {"Von"}),
    ENTRY(elx_sallen_key_lowpass, {"R1"}, {"R2"}, {"C1"}, {"C2"}, {"K"}),
    ENTRY(elx_aperture_jitter_snr, {"f"}, {"tj"}, {"n"}),
    ENTRY(elx_colpitts_oscillator, {"L"}, {"C1"}, {"C2"}),
    ENTRY(elx_dac_binary_weighted, {"n"}, {"code"}, {"Vref"}, {"R"}, {"Rf"}),
    ENTRY(elx_inverting_amplifier, {"Rf"}, {"Rin"}, {"Vin"}),
    ENTRY(elx_led_series_resistor, {"Vs"}, {"Vf"}, {"If"}, {"n", ParamDefault::Int1}),
    ENTRY(elx_mosfet_divider_bias, {"VDD"}, {"R1"}, {"R2"}, {"RD"}, {"RS"}, {"kn"}, {"Vt"}),
    ENTRY(elx_sallen_key_highpass, {"C1"}, {"C2"}, {"R1"}, {"R2"}, {"K"}),
    ENTRY(elx_adc_quantization_snr, {"n"}, {"OSR", ParamDefault::Float1}, {"A_frac", ParamDefault::Float1}),
    ENTRY(elx_difference_amplifier, {"R1"}, {"R2"}, {"R3"}, {"R4"}, {"V1"}, {"V2"}),
    ENTRY(elx_junction_capacitance, {"Cj0"}, {"Vbi"}, {"VR"}, {"m"}),
    ENTRY(elx_low_frequency_cutoff, {"Rsig"}, {"RB"}, {"r_pi"}, {"beta"}, {"RE"}, {"RC"}, {"RL"}, {"C1"}, {"C2"},
          {"CE"}),
    ENTRY(elx_mosfet_drain_current, {"kn"}, {"Vt"}, {"VGS"}, {"VDS"}, {"lam", ParamDefault::Float0}),
    ENTRY(elx_opamp_differentiator, {"R"}, {"C"}, {"A"}, {"f"}),
    ENTRY(elx_transition_frequency, {"gm"}, {"beta"}, {"Cpi"}, {"Cmu"}),
    ENTRY(elx_bjt_current_relations, {"IB"}, {"beta"}),
    ENTRY(elx_butterworth_section_q, {"n"}),
    ENTRY(elx_closed_loop_bandwidth, {"GBW"}, {"config"}, {"Rf"}, {"R1"}),
    ENTRY(elx_common_base_amplifier, {"IC"}, {"beta"}, {"VT"}, {"RC"}, {"RL"}, {"RE"}, {"Rsig"}),
    ENTRY(elx_diode_operating_point, {"VS"}, {"R"}, {"Is"}, {"n"}, {"T"}),
    ENTRY(elx_series_pass_regulator, {"Vin"}, {"Vz"}, {"Rs"}, {"RL"}, {"beta"}, {"VBE"}),
    ENTRY(elx_two_pole_phase_margin, {"A0"}, {"f1"}, {"f2"}, {"beta"}),
    ENTRY(elx_wilson_current_mirror, {"Iref"}, {"beta"}),
    ENTRY(elx_cmos_propagation_delay, {"Rn"}, {"Rp"}, {"CL"}),
    ENTRY(elx_heat_sink_temperatures, {"P"}, {"Ta"}, {"theta_jc"}, {"theta_cs"}, {"theta_sa"}),
    ENTRY(elx_noninverting_amplifier, {"Rf"}, {"Rg"}, {"Vin"}),
    ENTRY(elx_shockley_diode_current, {"Is"}, {"n"}, {"VD"}, {"T"}),
    ENTRY(elx_wien_bridge_oscillator, {"R1"}, {"C1"}, {"R2"}, {"C2"}),
    ENTRY(elx_capacitor_filter_ripple, {"Vp"}, {"f"}, {"RL"}, {"C"}, {"circuit"}),
    ENTRY(elx_common_source_amplifier, {"gm"}, {"ro"}, {"RD"}, {"RL"}, {"RS"}, {"RG"}, {"Rsig"}),
    ENTRY(elx_bjt_voltage_divider_bias, {"VCC"}, {"R1"}, {"R2"}, {"RC"}, {"RE"}, {"beta"}, {"VBE"}),
    ENTRY(elx_cmos_switching_threshold, {"VDD"}, {"Vtn"}, {"Vtp"}, {"kn"}, {"kp"}),
    ENTRY(elx_common_emitter_amplifier, {"IC"}, {"beta"}, {"VT"}, {"RC"}, {"RL"}, {"RE1"}, {"RB"}, {"Rsig"}),
    ENTRY(elx_instrumentation_amplifier, {"R1"}, {"RG"}, {"R2"}, {"R3"}, {"V1"}, {"V2"}),
    ENTRY(elx_rc_phase_shift_oscillator, {"R"}, {"C"}, {"ladder"}),
    ENTRY(elx_common_collector_amplifier, {"IC"}, {"beta"}, {"VT"}, {"RE"}, {"RL"}, {"RB"}, {"Rsig"}),
    ENTRY(elx_first_order_active_lowpass, {"R1"}, {"Rf"}, {"C"}, {"f"}),
    ENTRY(elx_semiconductor_conductivity, {"n"}, {"p"}, {"mu_n"}, {"mu_p"}),
    ENTRY(elx_adjustable_regulator_output, {"R1"}, {"R2"}, {"Vref"}, {"Iadj", ParamDefault::Float0}),
    ENTRY(elx_bjt_collector_feedback_bias, {"VCC"}, {"RC"}, {"RF"}, {"beta"}, {"VBE"}, {"RE", ParamDefault::Float0}),
    ENTRY(elx_bjt_small_signal_parameters, {"IC"}, {"beta"}, {"VT"}, {"VA"}),
    ENTRY(elx_linear_regulator_efficiency, {"Vin"}, {"Vout"}, {"Iload"}, {"Iq"}),
    ENTRY(elx_opamp_relaxation_oscillator, {"R"}, {"C"}, {"R1"}, {"R2"}),
    ENTRY(elx_doped_carrier_concentrations, {"ND"}, {"NA"}, {"ni"}),
    ENTRY(elx_zener_series_resistor_design, {"Vin_min"}, {"Vin_max"}, {"Vz"}, {"IL_min"}, {"IL_max"}, {"Iz_min"}),
    ENTRY(elx_intrinsic_carrier_concentration, {"Nc"}, {"Nv"}, {"Eg"}, {"T"}),
    ENTRY(elx_inverting_amplifier_finite_gain, {"Rf"}, {"R1"}, {"A0"}, {"Vin"}),
    ENTRY(elx_sallen_key_equal_component_design, {"fc"}, {"Q"}, {"C"}),
};

#undef ENTRY
#undef BODY_OF
#undef PICK_SECOND_
#undef PICK_SECOND

// Shorter keys sort first, and keys of equal length compare by their bytes. So
// "elx_thermal_voltage" (19 characters) precedes "elx_bjt_emitter_bias" (20), even though 't'
// follows 'b'.
constexpr bool key_before(std::string_view a, std::string_view b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Adding or removing a capability requires changing this count, or the build stops.
static_assert(std::size(PROCEDURES) == 92);
// find_procedure_entry's binary search depends on this order. An entry inserted out of place fails
// here rather than being silently unfindable.
static_assert(std::ranges::is_sorted(PROCEDURES, key_before, &ProcedureEntry::key));
// With the order above, no two equal adjacent keys means each key occurs once, so a lookup has a
// single possible match.
static_assert(std::ranges::adjacent_find(PROCEDURES, {}, &ProcedureEntry::key) == std::end(PROCEDURES));
static_assert(std::ranges::all_of(PROCEDURES, [](const ProcedureEntry& e) {
  // Optional parameters come after every required one.
  auto params = e.parameters();
  // True only when every Required parameter precedes every defaulted one. A table where a default
  // sits between required parameters does not compile.
  return std::ranges::is_partitioned(params,
                                     [](const ProcedureParam& p) { return p.fallback == ParamDefault::Required; });
}));

}  // namespace

// Returns nullptr for any key not in the table, including an empty one, because every key is a
// stringized identifier and so never empty.
const ProcedureEntry* find_procedure_entry(std::string_view key) {
  // Finds the first entry not ordered before the key. It can be a different key, so the exact
  // length and byte test below decides the match.
  const ProcedureEntry* it = std::ranges::lower_bound(PROCEDURES, key, key_before, &ProcedureEntry::key);
  if (it == std::end(PROCEDURES) || it->key.size() != key.size() ||
      std::memcmp(it->key.data(), key.data(), key.size()) != 0)
    return nullptr;
  return it;
}

PyValue param_default_value(ParamDefault fallback) {
  switch (fallback) {
    case ParamDefault::Float0:
      return py_float(0.0);
    case ParamDefault::Float1:
      return py_float(1.0);
    case ParamDefault::Int1:
      return py_int(1);
    case ParamDefault::Required:
      break;
  }
  internal_error("a required parameter has no default");
}

// The returned pointer refers into the map and stays valid only while inputs is not modified.
const CoercedValue* input_map_get(const RunMap& inputs, std::string_view symbol) {
  auto it = inputs.find(symbol);
  return it == inputs.end() ? nullptr : &it->second;
}

// An unknown key answers NoAnswer here, before any input is converted. Known keys go on to
// run_entry, which has its own NoAnswer cases.
RunOutcome dispatch_procedure(std::string_view key, const RunMap& inputs) {
  const ProcedureEntry* e = find_procedure_entry(key);
  if (e == nullptr) return RunNoAnswer{};
  return run_entry(*e, inputs);
}

// Binds inputs to parameters in declared order. Map entries whose symbol is not a parameter are
// never read. For example, running elx_zener_regulator without rz fills args[4] with Float 0.0,
// while a missing Vin ends the run with NoAnswer before the body runs.
RunOutcome run_entry(const ProcedureEntry& entry, const RunMap& inputs) {
  // An entry without a body answers exactly as an unknown key does, before any input is converted.
  if (entry.body == nullptr) return RunNoAnswer{};
  // Sized for the largest parameter list; slots past the entry's parameter count stay default and
  // are never read by invoke.
  std::array<PyValue, MAX_PROCEDURE_PARAMS> args;
  size_t i = 0;
  for (const ProcedureParam& p : entry.parameters()) {
    if (const CoercedValue* v = input_map_get(inputs, p.symbol)) {
      args[i++] = value_from_input(*v);
    } else if (p.fallback == ParamDefault::Required) {
      return RunNoAnswer{};  // the values converted so far go with args
    } else {
      args[i++] = param_default_value(p.fallback);
    }
  }
  // The body's result, value or error, goes unchanged to run_and_check together with the entry and
  // the original inputs.
  PyResult<PyValue> first = entry.body(args.data());
  args = {};  // the body had them; the wrapper's re-run builds its own
  return run_and_check(entry, std::move(first), inputs);
}

}  // namespace veltra
