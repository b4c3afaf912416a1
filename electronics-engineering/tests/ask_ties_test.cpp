// What ties a stated value to an input: a name that names that input alone among the inputs and
// the outputs. One table of questions, each with the input a value could be taken for and
// whether it must be placed there: a name that also names an output, words two inputs share, a
// kind noun that another input or an output shares leave the value unplaced and the question
// unsolved; a kind noun that no other input or output shares places it; a number glued to a
// name is a factor of it ("2RB"), not the input's value; a name of another quantity (the
// capacitor voltage for an input voltage) names nothing the capability takes. Each row also asks the same question
// with the input's own symbol or whole name, which must be placed and solved, so that the row
// turns on the name alone.
#include <gtest/gtest.h>

#include <string_view>

#include "ask/ask.h"
#include "ask_judge.h"
#include "lib/json.h"
#include "lib/model.h"

namespace veltra {
namespace {

using namespace ask_judging;

struct Tie {
  std::string_view key;
  std::string_view symbol;
  std::string_view written;
  bool placed;                    // the value is placed on the input and the question solved
  std::string_view question;      // names the input as the row says
  std::string_view own_question;  // names it by its symbol or its whole name
};

constexpr Tie TIES[] = {
    // A name that also names an output.
    {"elx_mosfet_body_effect", "Vt0", "1.2 V", false,
     "MOSFET threshold voltage with body effect: gamma = 0.4, phi2F = 0.7 V, VSB = 3 V, and the threshold voltage is "
     "1.2 V. Find the threshold increase.",
     "MOSFET threshold voltage with body effect: gamma = 0.4, phi2F = 0.7 V, VSB = 3 V, and the zero-bias threshold "
     "voltage is 1.2 V. Find the threshold increase."},
    {"elx_junction_capacitance", "Cj0", "2 pF", false,
     "Junction capacitance versus bias: Vbi = 0.7 V, VR = 5 V, m = 0.5, and the junction capacitance is 2 pF. What is "
     "the junction capacitance?",
     "Junction capacitance versus bias: Vbi = 0.7 V, VR = 5 V, m = 0.5, and the zero-bias junction capacitance is "
     "2 pF. What is the junction capacitance?"},
    {"elx_common_source_amplifier", "ro", "50 kΩ", false,
     "Common-source amplifier: gm = 2 mS, RD = 10 kΩ, RL = 10 kΩ, RS = 0 Ω, RG = 1 MΩ, Rsig = 1 kΩ, and the output "
     "resistance is 50 kΩ. Find the input resistance.",
     "Common-source amplifier: gm = 2 mS, RD = 10 kΩ, RL = 10 kΩ, RS = 0 Ω, RG = 1 MΩ, Rsig = 1 kΩ, and the transistor "
     "output resistance is 50 kΩ. Find the input resistance."},
    {"elx_negative_feedback", "A", "10000", false,
     "Negative feedback: beta = 0.01, fH = 10 kHz, and the gain is 10000. Find the closed-loop gain.",
     "Negative feedback: beta = 0.01, fH = 10 kHz, and the open-loop gain is 10000. Find the closed-loop gain."},
    {"elx_inverting_amplifier", "Rin", "10 kΩ", false,
     "Inverting op-amp amplifier: Rf = 100 kΩ, Vin = 0.5 V, and the input is 10 kΩ. Find the output voltage.",
     "Inverting op-amp amplifier: Rf = 100 kΩ, Vin = 0.5 V, and Rin = 10 kΩ. Find the output voltage."},
    // Words two inputs share.
    {"elx_zener_series_resistor_design", "Vin_min", "15 V", false,
     "Zener regulator design: Vin_max = 20 V, Vz = 10 V, IL_min = 10 mA, IL_max = 50 mA, Iz_min = 5 mA, and the input "
     "voltage is 15 V. Find the largest series resistance.",
     "Zener regulator design: Vin_max = 20 V, Vz = 10 V, IL_min = 10 mA, IL_max = 50 mA, Iz_min = 5 mA, and the lowest "
     "input voltage is 15 V. Find the largest series resistance."},
    {"elx_sallen_key_lowpass", "R1", "10 kΩ", false,
     "Sallen-Key low-pass filter: R2 = 10 kΩ, C1 = 10 nF, C2 = 10 nF, K = 1, and the series resistor is 10 kΩ. Find "
     "the natural frequency.",
     "Sallen-Key low-pass filter: R2 = 10 kΩ, C1 = 10 nF, C2 = 10 nF, K = 1, and the first series resistor is 10 kΩ. "
     "Find the natural frequency."},
    {"elx_hartley_oscillator", "L1", "33 µH", false,
     "Hartley oscillator: L2 = 10 µH, M = 0 H, C = 330 pF, and the inductance of the coil is 33 µH. Find the "
     "oscillation frequency.",
     "Hartley oscillator: L2 = 10 µH, M = 0 H, C = 330 pF, and the inductance of the output-side coil is 33 µH. Find "
     "the oscillation frequency."},
    {"elx_bjt_emitter_bias", "VCC", "12 V", false,
     "BJT dual-supply emitter bias: VEE = 12 V, RB = 10 kΩ, RC = 4.7 kΩ, RE = 10 kΩ, beta = 100, VBE = 0.7 V, and the "
     "supply is 12 V. Find the collector current.",
     "BJT dual-supply emitter bias: VEE = 12 V, RB = 10 kΩ, RC = 4.7 kΩ, RE = 10 kΩ, beta = 100, VBE = 0.7 V, and the "
     "positive supply is 12 V. Find the collector current."},
    // A kind noun that names one input alone, but an output too.
    {"elx_inverting_amplifier", "Vin", "-5 V", false,
     "Inverting op-amp amplifier: Rf = 100 kΩ, Rin = 10 kΩ, and the voltage is -5 V. Find the output voltage.",
     "Inverting op-amp amplifier: Rf = 100 kΩ, Rin = 10 kΩ, and the input voltage is -5 V. Find the output voltage."},
    {"elx_junction_capacitance", "Cj0", "2 pF", false,
     "Junction capacitance versus bias: Vbi = 0.7 V, VR = 5 V, m = 0.5, and the capacitance is 2 pF. What is the "
     "junction capacitance?",
     "Junction capacitance versus bias: Vbi = 0.7 V, VR = 5 V, m = 0.5, and Cj0 = 2 pF. What is the junction "
     "capacitance?"},
    {"elx_bjt_current_relations", "IB", "20 µA", false,
     "BJT terminal currents from beta: beta = 100 and the current is 20 µA. Find the collector current.",
     "BJT terminal currents from beta: beta = 100 and the base current is 20 µA. Find the collector current."},
    {"elx_adjustable_regulator_output", "Iadj", "50 µA", false,
     "Adjustable regulator output: R1 = 240 Ω, R2 = 720 Ω, Vref = 1.25 V, and the current is 50 µA. Find the output "
     "voltage.",
     "Adjustable regulator output: R1 = 240 Ω, R2 = 720 Ω, Vref = 1.25 V, and the adjust-pin current is 50 µA. Find "
     "the output voltage."},
    // A kind noun that names one input alone among the inputs and the outputs.
    {"elx_555_astable", "C", "100 nF", true,
     "555 astable: RA = 1 kΩ, RB = 10 kΩ and the capacitor is 100 nF. What is the frequency?",
     "555 astable: RA = 1 kΩ, RB = 10 kΩ and C = 100 nF. What is the frequency?"},
    {"elx_555_monostable", "C", "10 µF", true,
     "555 monostable: R = 100 kΩ and the capacitor is 10 µF. What is the pulse width?",
     "555 monostable: R = 100 kΩ and the timing capacitor is 10 µF. What is the pulse width?"},
    {"elx_rc_delay_rise_time", "C", "10 pF", true,
     "RC delay and rise time: R = 1 kΩ and the capacitance is 10 pF. What is the time constant?",
     "RC delay and rise time: R = 1 kΩ and C = 10 pF. What is the time constant?"},
    {"elx_thermal_voltage", "T", "300 K", true, "What is the thermal voltage at a temperature of 300 K?",
     "What is the thermal voltage at T = 300 K?"},
    {"elx_thermal_voltage", "T", "300 K", true, "What is the thermal voltage at 300 K?",
     "What is the thermal voltage at an absolute temperature of 300 K?"},
    // A number glued to a name: a factor of the input, not its value.
    {"elx_555_astable", "RB", "20 kΩ", false, "555 astable: RA = 1 kΩ, 2RB = 20 kΩ, C = 100 nF. What is the frequency?",
     "555 astable: RA = 1 kΩ, RB = 20 kΩ, C = 100 nF. What is the frequency?"},
    {"elx_adc_code", "Vref", "10 V", false,
     "ADC output code: Vin = 1 V, 2Vref = 10 V, n = 8 bits. What is the output code?",
     "ADC output code: Vin = 1 V, Vref = 10 V, n = 8 bits. What is the output code?"},
    {"elx_rc_delay_rise_time", "C", "20 pF", false,
     "RC delay and rise time: R = 1 kΩ, 2C = 20 pF. What is the time constant?",
     "RC delay and rise time: R = 1 kΩ, C = 20 pF. What is the time constant?"},
    // A name of another quantity, in words of the kind and the part ("the capacitor voltage").
    {"elx_opamp_integrator", "Vin", "500 mV", false,
     "Op-amp integrator: R = 10 kΩ, C = 100 nF, t = 1 ms, and the capacitor voltage is 500 mV. What is the output voltage at t?",
     "Op-amp integrator: R = 10 kΩ, C = 100 nF, t = 1 ms, and the input voltage is 500 mV. What is the output voltage at t?"},
    {"elx_bjt_current_relations", "IB", "20 µA", false,
     "BJT terminal currents from beta: beta = 100 and the inductor current is 20 µA. Find the collector current.",
     "BJT terminal currents from beta: beta = 100 and the base current is 20 µA. Find the collector current."},
    {"elx_bjt_current_relations", "IB", "2 mA", false,
     "BJT terminal currents from beta: beta = 100 and the collector current is 2 mA. Find the emitter current.",
     "BJT terminal currents from beta: beta = 100 and the base current is 2 mA. Find the emitter current."},
    {"elx_bjt_fixed_bias", "VBE", "2.1 V", false,
     "BJT fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, and the base voltage is 2.1 V. Find the collector current.",
     "BJT fixed bias: VCC = 12 V, RB = 470 kΩ, RC = 2.2 kΩ, beta = 100, and the base-emitter voltage is 2.1 V. Find the collector current."},
    {"elx_bjt_fixed_bias", "RC", "2.2 kΩ", false,
     "BJT fixed bias: VCC = 12 V, RB = 470 kΩ, beta = 100, VBE = 0.7 V, and the emitter resistor is 2.2 kΩ. Find the collector current.",
     "BJT fixed bias: VCC = 12 V, RB = 470 kΩ, beta = 100, VBE = 0.7 V, and the collector resistor is 2.2 kΩ. Find the collector current."},
    {"elx_mosfet_drain_current", "VGS", "3 V", false,
     "MOSFET drain current: kn = 2 mA/V^2, Vt = 1 V, VDS = 5 V, and the source-gate voltage is 3 V. Find the drain current.",
     "MOSFET drain current: kn = 2 mA/V^2, Vt = 1 V, VDS = 5 V, and the gate-source voltage is 3 V. Find the drain current."},
    {"elx_mosfet_drain_current", "VGS", "3 V", false,
     "MOSFET drain current: kn = 2 mA/V^2, Vt = 1 V, VDS = 5 V, and the gate voltage is 3 V. Find the drain current.",
     "MOSFET drain current: kn = 2 mA/V^2, Vt = 1 V, VDS = 5 V, and the gate-source voltage is 3 V. Find the drain current."},
    {"elx_mosfet_drain_current", "VDS", "5 V", false,
     "MOSFET drain current: kn = 2 mA/V^2, Vt = 1 V, VGS = 3 V, and the drain voltage is 5 V. Find the drain current.",
     "MOSFET drain current: kn = 2 mA/V^2, Vt = 1 V, VGS = 3 V, and the drain-source voltage is 5 V. Find the drain current."},
    {"elx_inverting_amplifier", "Rin", "10 kΩ", false,
     "Inverting op-amp amplifier: Rf = 100 kΩ, Vin = 0.5 V, and the resistor is 10 kΩ. Find the output voltage.",
     "Inverting op-amp amplifier: Rf = 100 kΩ, Vin = 0.5 V, and the input resistor is 10 kΩ. Find the output voltage."},
    {"elx_555_astable", "RB", "10 kΩ", false,
     "555 astable with RA = 1 kΩ and C = 10 nF; the resistor is 10 kΩ. What is the frequency?",
     "555 astable with RA = 1 kΩ and C = 10 nF; the resistor from discharge to threshold is 10 kΩ. What is the frequency?"},
    {"elx_zener_series_resistor_design", "IL_min", "10 mA", false,
     "Zener regulator design: Vin_min = 15 V, Vin_max = 20 V, Vz = 10 V, IL_max = 50 mA, Iz_min = 5 mA, and the load current is 10 mA. Find the largest series resistance.",
     "Zener regulator design: Vin_min = 15 V, Vin_max = 20 V, Vz = 10 V, IL_max = 50 mA, Iz_min = 5 mA, and the smallest load current is 10 mA. Find the largest series resistance."},
    {"elx_shockley_diode_current", "VD", "0.6 V", false,
     "Diode current from the Shockley equation: Is = 1e-14 A, n = 1, T = 300 K, and the reverse voltage is 0.6 V. Find the diode current.",
     "Diode current from the Shockley equation: Is = 1e-14 A, n = 1, T = 300 K, and the diode voltage is 0.6 V. Find the diode current."},
    // Words of another input's name after a value tie it to that input, never to the one before.
    {"elx_heat_sink_temperatures", "theta_jc", "1 K/W", false,
     "Heat sink: P = 15 W, Ta = 25 degC, theta_cs = 0.5 K/W, theta_sa = 3 K/W, theta_jc = 1 K/W sink-to-ambient. "
     "What is the junction temperature?",
     "Heat sink: P = 15 W, Ta = 25 degC, theta_cs = 0.5 K/W, theta_sa = 3 K/W, theta_jc = 1 K/W junction-to-case. "
     "What is the junction temperature?"},
    {"elx_555_astable", "RA", "1 kΩ", false,
     "555 astable: C = 10 nF, RB = 10 kΩ, RA = 1 kΩ discharge to threshold. What is the frequency?",
     "555 astable: C = 10 nF, RB = 10 kΩ, RA = 1 kΩ. What is the frequency?"},
    // A number before a symbol is its factor, glued to it or written apart, whatever numbers the
    // capability's name holds.
    {"elx_pll_loop_dynamics", "tau1", "10 ms", false, "Type-2 PLL loop dynamics: Kd = 0.5, Ko = 20000, 2 tau1 = 10 ms, tau2 = 1 ms",
     "Type-2 PLL loop dynamics: Kd = 0.5, Ko = 20000, tau1 = 10 ms, tau2 = 1 ms"},
    {"elx_dac_output", "Vref", "10 V", false,
     "DAC output voltage (R-2R or any binary DAC): n = 8, code = 100, 2 Vref = 10 V. What is the output voltage?",
     "DAC output voltage (R-2R or any binary DAC): n = 8, code = 100, Vref = 10 V. What is the output voltage?"},
};

// The reply placed the value, as written, on the input of the capability.
bool placed_as(const JsonValue& reply, std::string_view key, std::string_view symbol, std::string_view written) {
  const JsonValue* inputs = reply.find("inputs");
  const JsonValue* value = inputs ? inputs->find(symbol) : nullptr;
  return text_of(reply, "capability") == key && value && (!value->is_string() || value->as_string() == written);
}

TEST(AskTies, AValueIsPlacedOnlyByANameThatNamesItsInputAlone) {
  const Model& model = electronics_engineering_model();
  for (const Tie& row : TIES) {
    const JsonValue own = ask(model, row.own_question);
    EXPECT_TRUE(placed_as(own, row.key, row.symbol, row.written) && text_of(own, "outcome") == "SOLVED")
        << row.own_question << "\n  reply: " << reply_summary(own);
    const JsonValue got = ask(model, row.question);
    const bool placed = placed_as(got, row.key, row.symbol, row.written);
    const bool solved = text_of(got, "outcome") == "SOLVED";
    if (row.placed) {
      EXPECT_TRUE(placed && solved) << row.question << "\n  " << row.symbol << " = " << row.written
                                    << " must be placed and the question solved\n  reply: " << reply_summary(got);
    } else {
      EXPECT_FALSE(placed || solved) << row.question << "\n  " << (placed ? "placed " : "") << row.symbol << " = "
                                     << row.written << (solved ? ", SOLVED" : "")
                                     << "\n  reply: " << reply_summary(got);
    }
  }
}

}  // namespace
}  // namespace veltra
