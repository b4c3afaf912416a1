/*
 * Checks the pack pipeline from source files to embedded text. build_pack_text merges the JSON
 * sources a manifest lists into one text, which must equal engine_pack_text exactly.
 * canonical_json writes a parsed value back as text or refuses it, and validate_pack returns
 * readable messages for each fault in a parsed pack. Most tests copy the demo.json fixture, change
 * one field through the small accessor helpers, and look for an expected substring among the
 * joined messages. Source-file tests build throwaway directories under the system temp path and
 * remove them afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "lib/json.h"
#include "pack/pack_text.h"
#include "pack_sources.h"

namespace veltra {
namespace {

// Directory of the demo.json fixture. It is also read as a whole source directory, and
// FixtureSourcesAreValid requires the text built from it to equal demo.json alone.
const std::filesystem::path FIXTURE_DIR = std::filesystem::path(VELTRA_MODEL_TEST_DATA) / "pack_fixture";

// Binary mode keeps the bytes exactly as stored, with no newline translation. A file that cannot
// be opened gives an empty string, which parse then reports as a failed expectation.
std::string read_text(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A parse failure is recorded as a non-fatal expectation with the parser's description. A default
// JsonValue is returned so the test can go on and report its own checks.
JsonValue parse(std::string_view text) {
  JsonResult<JsonValue> r = parse_json_text(text);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().description());
  return r.ok() ? std::move(r).value() : JsonValue();
}

// Each message is followed by a newline, so an empty list gives "" and the acceptance tests below
// compare against exactly that.
std::string joined(const std::vector<std::string>& errors) {
  std::string out;
  for (const std::string& e : errors) out += e + "\n";
  return out;
}

// None of these accessors checks its argument: the key must exist and the index must be in range.
// They address the fixture's layout: form i of "forms", the first procedure, input i of that
// procedure, and check c of form f.
JsonValue& at(JsonValue& v, std::string_view key) { return *v.find(key); }
JsonValue& item(JsonValue& v, size_t i) { return v.items()[i]; }
JsonValue& form(JsonValue& pack, size_t i) { return item(at(pack, "forms"), i); }
JsonValue& procedure(JsonValue& pack) { return item(at(pack, "procedures"), 0); }
JsonValue& input(JsonValue& pack, size_t i) { return item(at(procedure(pack), "inputs"), i); }
JsonValue& check(JsonValue& pack, size_t f, size_t c) { return item(at(form(pack, f), "checks"), c); }
// The member named by key must be present, since the erase takes the find_if result directly.
void remove_member(JsonValue& v, std::string_view key) {
  JsonObject& m = v.members();
  m.erase(std::find_if(m.begin(), m.end(), [&](const JsonMember& x) { return x.key == key; }));
}
// A check's question and its stored value of one input, changed together.
void restate(JsonValue& c, std::string q, std::string_view sym, JsonValue value) {
  at(c, "q") = json_string(std::move(q));
  at(at(c, "inputs"), sym) = std::move(value);
}

// The stored text is derived, never edited: the program must carry exactly what the sources give.
TEST(PackData, EmbeddedTextIsWhatTheSourcesProduce) {
  // The sizes are compared first so a mismatch reports two lengths. The full comparison uses
  // EXPECT_TRUE so the large text is not printed.
  PackBuild build = build_pack_text(VELTRA_PACK_SOURCES);
  ASSERT_TRUE(build.errors.empty()) << joined(build.errors);
  EXPECT_EQ(build.text.size(), engine_pack_text().size());
  EXPECT_TRUE(build.text == engine_pack_text()) << "rebuild: the embedded pack is stale";
}

TEST(PackData, EmbeddedPackHoldsTheShippedContent) {
  JsonValue pack = parse(engine_pack_text());
  EXPECT_EQ(at(pack, "model").as_string(), "electronics_engineering");
  EXPECT_EQ(at(pack, "distribution").as_string(), "electronics-engineering-veltra");
  EXPECT_EQ(at(pack, "version").as_string(), "1.0.0");
  EXPECT_TRUE(at(pack, "relations").items().empty());
  EXPECT_TRUE(at(pack, "skipped").items().empty());
  // find("difference") is dereferenced for every kind, so each of the 63 kinds must carry the
  // flag. Exactly one of them, temperature_difference, may have it set.
  EXPECT_EQ(at(pack, "kinds").members().size(), 63u);
  size_t differences = 0;
  for (const JsonMember& k : at(pack, "kinds").members()) differences += k.value.find("difference")->as_bool();
  EXPECT_EQ(differences, 1u);
  EXPECT_TRUE(at(at(at(pack, "kinds"), "temperature_difference"), "difference").as_bool());
  // Procedures keep source order: the oscillators, timing, op-amp dynamics, CMOS, the BJT
  // amplifiers, BJT bias, the op-amp amplifiers, diodes, power supplies, active filters, data
  // converters, semiconductors, then MOSFET.
  static constexpr const char* KEYS[] = {
      "elx_555_astable", "elx_555_monostable", "elx_colpitts_oscillator", "elx_hartley_oscillator",
      "elx_crystal_oscillator", "elx_wien_bridge_oscillator", "elx_rc_phase_shift_oscillator",
      "elx_opamp_relaxation_oscillator", "elx_pll_loop_dynamics", "elx_setup_hold_timing", "elx_metastability_mtbf",
      "elx_rc_delay_rise_time", "elx_elmore_delay", "elx_cmos_dynamic_power", "elx_opamp_integrator",
      "elx_opamp_differentiator", "elx_schmitt_trigger", "elx_closed_loop_bandwidth", "elx_slew_rate_limit",
      "elx_two_pole_phase_margin", "elx_cmos_switching_threshold", "elx_cmos_propagation_delay",
      "elx_current_mirror", "elx_wilson_current_mirror", "elx_transition_frequency", "elx_miller_high_cutoff",
      "elx_low_frequency_cutoff", "elx_differential_pair", "elx_common_emitter_amplifier",
      "elx_common_collector_amplifier", "elx_common_base_amplifier",
      "elx_bjt_fixed_bias", "elx_bjt_emitter_bias", "elx_bjt_voltage_divider_bias",
      "elx_bjt_collector_feedback_bias", "elx_bjt_small_signal_parameters", "elx_bjt_current_relations",
      "elx_bjt_cascode", "elx_inverting_amplifier", "elx_noninverting_amplifier", "elx_summing_amplifier",
      "elx_difference_amplifier", "elx_instrumentation_amplifier", "elx_inverting_amplifier_finite_gain",
      "elx_negative_feedback", "elx_opamp_dc_offset",
      "elx_shockley_diode_current", "elx_diode_voltage", "elx_diode_operating_point", "elx_led_series_resistor",
      "elx_zener_regulator", "elx_zener_series_resistor_design", "elx_capacitor_filter_ripple",
      "elx_rectifier_averages", "elx_adjustable_regulator_output", "elx_linear_regulator_efficiency",
      "elx_series_pass_regulator", "elx_heat_sink_required", "elx_heat_sink_temperatures",
      "elx_sallen_key_lowpass", "elx_sallen_key_highpass", "elx_sallen_key_equal_component_design",
      "elx_mfb_lowpass", "elx_mfb_bandpass", "elx_first_order_active_lowpass", "elx_butterworth_section_q",
      "elx_chebyshev_sections", "elx_filter_order", "elx_adc_code", "elx_sar_conversion", "elx_dual_slope_adc",
      "elx_adc_enob", "elx_adc_quantization_snr", "elx_aperture_jitter_snr", "elx_sample_hold_droop",
      "elx_dac_binary_weighted", "elx_dac_output",
      "elx_thermal_voltage", "elx_einstein_diffusion", "elx_intrinsic_carrier_concentration",
      "elx_semiconductor_conductivity", "elx_drift_current", "elx_doped_carrier_concentrations",
      "elx_builtin_potential", "elx_depletion_width", "elx_junction_capacitance", "elx_mosfet_drain_current",
      "elx_mosfet_gm_ro", "elx_mosfet_body_effect", "elx_mosfet_divider_bias", "elx_common_source_amplifier",
      "elx_source_follower"};
  // ASSERT rather than EXPECT, so the loop below can index KEYS by the procedure's position
  // without running past it.
  const JsonArray& procedures = at(pack, "procedures").items();
  ASSERT_EQ(procedures.size(), std::size(KEYS));
  for (size_t i = 0; i < procedures.size(); ++i) {
    EXPECT_EQ(procedures[i].find("key")->as_string(), KEYS[i]);
    // Every procedure must have the same 15 members and be marked native.
    EXPECT_EQ(procedures[i].members().size(), 15u) << KEYS[i];
    EXPECT_TRUE(procedures[i].find("native")->as_bool()) << KEYS[i];
  }
  // One form per question: the SOLVED ones, per capability one missing an input and one with an
  // extra value ("zz = 1"), the questions a capability refuses (INVALID_INPUT) and the ones the
  // reader does not take for a request (UNRECOGNIZED_FORMAT without "zz = 1"). A capability may
  // list a question twice (the body effect repeats its first); it still has one form.
  size_t questions = 0;
  // The set collapses a question a capability lists twice, so the total counts each distinct
  // question once, matching one form per question.
  for (const JsonValue& p : procedures) {
    std::set<std::string> distinct;
    for (const JsonValue& q : p.find("questions")->items()) distinct.insert(q.as_string());
    questions += distinct.size();
  }
  size_t solved = 0;
  size_t refused = 0;
  size_t unread = 0;
  // Each bool adds 0 or 1. Extra-value forms are UNRECOGNIZED_FORMAT but end in ", zz = 1", so
  // they are left out of unread.
  for (const JsonValue& f : at(pack, "forms").items()) {
    const std::string& outcome = f.find("outcome")->as_string();
    solved += outcome == "SOLVED";
    refused += outcome == "INVALID_INPUT";
    unread += outcome == "UNRECOGNIZED_FORMAT" && !f.find("q")->as_string().ends_with(", zz = 1");
  }
  EXPECT_EQ(at(pack, "forms").items().size(), questions);
  // Each procedure has one missing-input form and one extra-value form, and neither is counted in
  // the three sums. For example, a capability with 5 distinct questions adds 3 to the left side
  // and 5 − 2 to the right.
  EXPECT_EQ(solved + refused + unread, questions - 2 * std::size(KEYS));
}

TEST(PackData, WriterSortsKeysAndUsesTheStoredSeparators) {
  // Each line is a two-element array: the source text, then the exact text canonical_json must
  // produce from it.
  std::ifstream lines(std::filesystem::path(VELTRA_MODEL_TEST_DATA) / "pack_writer_cases.jsonl");
  std::string line;
  size_t cases = 0;
  while (std::getline(lines, line)) {
    JsonValue c = parse(line);
    const std::string& source = c.items()[0].as_string();
    std::optional<std::string> stored = canonical_json(parse(source));
    // An empty optional means the writer refused the value. Every case in the file must be
    // accepted.
    ASSERT_TRUE(stored) << source;
    EXPECT_EQ(*stored, c.items()[1].as_string()) << source;
    ++cases;
  }
  // A missing file reads no lines and would pass the loop without checking anything, so at least
  // one case is required.
  EXPECT_GT(cases, 0u);
  // Numbers stay as the sources write them.
  EXPECT_EQ(canonical_json(parse("[1.50, 1e400, -0, 2E3]")), "[1.50, 1e400, -0, 2E3]");
}

TEST(PackData, WriterRefusesTextsThatNeedEscapes) {
  // Each source holds one string or key that would need an escape when written: a quote, a
  // backslash, a tab, a non-ASCII character, a quote inside a key, and the DEL control character.
  static constexpr const char* SOURCES[] = {
      R"({"a": "say \"x\""})", R"({"a": "back\\slash"})", R"({"a": "tab\there"})",
      R"({"a": "caf\u00e9"})", R"({"k\"ey": 1})", R"(["\u007f"])",
  };
  for (const char* source : SOURCES) EXPECT_FALSE(canonical_json(parse(source))) << source;
}

TEST(PackData, FixtureSourcesAreValid) {
  // The fixture directory must build without errors. Its text must equal canonical demo.json
  // alone, so merging a single source adds nothing.
  PackBuild build = build_pack_text(FIXTURE_DIR);
  EXPECT_TRUE(build.errors.empty()) << joined(build.errors);
  EXPECT_EQ(build.text, *canonical_json(parse(read_text(FIXTURE_DIR / "demo.json"))));
}

// One validator case: what labels the failure output, mutate edits a fresh copy of the fixture,
// and expected is a substring the joined messages must contain.
struct PackFault {
  const char* what;
  std::function<void(JsonValue&)> mutate;
  const char* expected;  // one of the validator's texts
};

TEST(PackData, ValidatorNamesEachFault) {
  // The entries rely on the fixture's layout. Input 0 is R, input 1 is k, and input 3 is mode.
  // Form 0 has five checks, one per stated value in input order with mode's check last. Form 2 is
  // not SOLVED.
  const PackFault FAULTS[] = {
      {"unknown input kind", [](JsonValue& p) { at(input(p, 0), "kind") = json_string("resistanse"); },
       "procedure elx_demo input R: unknown kind \"resistanse\""},
      {"unknown label kind", [](JsonValue& p) { item(at(at(p, "labels"), "load resistance"), 0) = json_string("load"); },
       "label load resistance: unknown kind \"load\""},
      {"label phrase without a word", [](JsonValue& p) {
         // A phrase made only of digits, which the validator treats as holding no word.
         at(p, "labels").members().push_back({"555", json_array({json_string("resistance"), json_string("load")})});
       },
       "label 555: the phrase \"555\" holds no word"},
      {"label without a role", [](JsonValue& p) { item(at(at(p, "labels"), "load resistance"), 1) = json_string(""); },
       "label load resistance: the role must not be empty"},
      {"context phrase twice", [](JsonValue& p) {
         // Appending a copy of the first context entry makes its phrase give the same tag twice.
         at(at(p, "terms"), "context").items().push_back(at(at(p, "terms"), "context").items()[0]);
       },
       "terms context: \"moon\" gives the tag non_earth twice"},
      {"kind tag of a pure number", [](JsonValue& p) {
         at(at(p, "terms"), "kind_tags").members().push_back({"number", json_string("count")});
       },
       "terms kind_tags: the kind number has no dimension, so its tag is never added"},
      {"role default tag that no phrase gives", [](JsonValue& p) {
         at(at(p, "terms"), "role_default_tags").items().push_back(json_string("wire"));
       },
       "terms role_default_tags: no context phrase gives the tag wire"},
      {"kind with seven exponents", [](JsonValue& p) { at(at(at(p, "kinds"), "number"), "dim").items().pop_back(); },
       "kind number: \"dim\" must hold eight exponents"},
      {"optional input first", [](JsonValue& p) { at(input(p, 0), "required") = json_bool(false); },
       "procedure elx_demo input k: a required input follows an optional one"},
      {"missing field", [](JsonValue& p) { remove_member(procedure(p), "topic"); },
       "procedure elx_demo: lacks \"topic\""},
      {"unknown field", [](JsonValue& p) { procedure(p).members().push_back({"nativ", json_bool(true)}); },
       "procedure elx_demo: has the unknown key \"nativ\""},
      {"field of another type", [](JsonValue& p) { at(procedure(p), "native") = json_string("yes"); },
       "procedure elx_demo: \"native\" must be a flag"},
      {"primary not an output", [](JsonValue& p) { at(procedure(p), "primary") = json_string("z"); },
       "procedure elx_demo: the primary output \"z\" is not an output"},
      {"repeated procedure key", [](JsonValue& p) { at(p, "procedures").items().push_back(procedure(p)); },
       "procedure elx_demo: the key is used twice"},
      {"repeated input symbol", [](JsonValue& p) { at(input(p, 1), "symbol") = json_string("R"); },
       "procedure elx_demo input R: the symbol is declared twice"},
      {"choice input without choices", [](JsonValue& p) { at(input(p, 3), "choices").items().pop_back(); },
       "procedure elx_demo input mode: a choice needs at least two choices"},
      {"structured example out of order",
       [](JsonValue& p) { at(procedure(p), "structured_example") = json_string("solve('elx_demo', k=2, R='100 ohm', v=[1.0, 2.0])"); },
       "procedure elx_demo: the structured example must name the required inputs in declared order"},
      {"question without a form", [](JsonValue& p) { at(p, "forms").items().pop_back(); },
       "procedure elx_demo: question \"Demo: R = 100 ohm, k = 2, v = [1, 2], mode = fast, zz = 1\" has no form"},
      {"form of no question", [](JsonValue& p) { at(form(p, 2), "q") = json_string("Demo: k = 3"); },
       "form 2 \"Demo: k = 3\": the question is no capability's question"},
      {"form inputs disagree with its question", [](JsonValue& p) { at(at(form(p, 0), "inputs"), "R") = json_string("100 kohm"); },
       "\"inputs\" must hold exactly the values that \"q\" states"},
      {"stated number read as another", [](JsonValue& p) { at(at(form(p, 0), "inputs"), "k") = json_number("2.5"); },
       "\"inputs\" must hold exactly the values that \"q\" states"},
      {"checks missing",
       [](JsonValue& p) {
         // Two checks removed from form 0's five leave 3, one short of a stated value besides the
         // choice.
         at(form(p, 0), "checks").items().pop_back();
         at(form(p, 0), "checks").items().pop_back();
       },
       "needs 5 checks, one per stated value, has 3"},
      {"check changes two values",
       [](JsonValue& p) {
         // Check 0 belongs to R. Changing k as well as R breaks the rule that a check changes its
         // own input alone.
         restate(check(p, 0, 0), "Demo: R = 101 ohm, k = 3, v = [1, 2], mode = fast", "k", json_number("3.0"));
       },
       "check 0: changes k, not R alone"},
      {"check changes nothing",
       [](JsonValue& p) { restate(check(p, 0, 1), "Demo: R = 100 ohm, k = 2.0, v = [1, 2], mode = fast", "k", json_number("2.0")); },
       "check 1: must change the value of k"},
      {"check changes the unit",
       [](JsonValue& p) { restate(check(p, 0, 0), "Demo: R = 101 kohm, k = 2, v = [1, 2], mode = fast", "R", json_string("101 kohm")); },
       "check 0: must keep the unit of R"},
      {"check changes two list elements",
       [](JsonValue& p) { restate(check(p, 0, 2), "Demo: R = 100 ohm, k = 2, v = [2, 3], mode = fast", "v", json_string("[2, 3]")); },
       "check 2: must change element 0 of v alone"},
      {"checks out of input order",
       [](JsonValue& p) { std::swap(check(p, 1, 0), check(p, 1, 1)); },
       "check 0: changes k, not R alone"},
      {"check to no choice",
       [](JsonValue& p) { restate(check(p, 0, 4), "Demo: R = 100 ohm, k = 2, v = [1, 2], mode = slower", "mode", json_string("slower")); },
       "check 4: \"slower\" is not a choice of mode"},
      {"other outcome with a key", [](JsonValue& p) { form(p, 2).members().push_back({"key", json_string("elx_demo")}); },
       "has the unknown key \"key\""},
      {"word for no stored input",
       [](JsonValue& p) { at(form(p, 0), "q") = json_string("Demo: R = 100 ohm, k = 2, v = [1, 2], mode = fast, zz = 1"); },
       "states zz, which is no input"},
  };
  // The unmodified fixture must validate clean first, so each fault's messages come from its own
  // change only.
  const JsonValue fixture = parse(read_text(FIXTURE_DIR / "demo.json"));
  ASSERT_TRUE(validate_pack(fixture).empty()) << joined(validate_pack(fixture));
  for (const PackFault& fault : FAULTS) {
    // A fresh copy for each fault keeps one mutation from carrying into the next.
    JsonValue pack = fixture;
    fault.mutate(pack);
    std::string errors = joined(validate_pack(pack));
    // A substring search, because one change may set off further messages. For example, storing
    // 2.5 for "k = 2" also leaves the checks out of step with the stored values.
    EXPECT_NE(errors.find(fault.expected), std::string::npos) << fault.what << ":\n" << errors;
  }
}

// A form may leave its choice values unchecked, and a changed value may state the same number as
// another value of the question: "Vin = -2 V" beside "V0 = -2 V" is still one value changed.
TEST(PackData, ValidatorAcceptsUncheckedChoicesAndRepeatedNumbers) {
  const JsonValue fixture = parse(read_text(FIXTURE_DIR / "demo.json"));
  JsonValue unchecked_choice = fixture;
  // Dropping only mode's check leaves four checks and is accepted. Dropping two checks, as in the
  // "checks missing" fault, is not.
  at(form(unchecked_choice, 0), "checks").items().pop_back();
  EXPECT_EQ(joined(validate_pack(unchecked_choice)), "");
  JsonValue repeated = fixture;
  // R changes to 2 ohm, the same number as k = 2, and this still counts as one value changed.
  restate(check(repeated, 0, 0), "Demo: R = 2 ohm, k = 2, v = [1, 2], mode = fast", "R", json_string("2 ohm"));
  EXPECT_EQ(joined(validate_pack(repeated)), "");
}

// A check that restates its form word for word changes nothing and is not counted among the
// one-value checks (a changed value that, corrected, equals the form's).
TEST(PackData, ValidatorAcceptsARestatedCheck) {
  const JsonValue fixture = parse(read_text(FIXTURE_DIR / "demo.json"));
  JsonValue restated = fixture;
  JsonArray& checks = at(form(restated, 1), "checks").items();
  // The inserted check is a verbatim copy of form 1's question and inputs, placed at index 2.
  checks.insert(checks.begin() + 2, json_object({{"inputs", at(form(restated, 1), "inputs")},
                                                  {"q", at(form(restated, 1), "q")}}));
  EXPECT_EQ(joined(validate_pack(restated)), "");
  // Restated with another value, it is a check that changes the value of nothing it states.
  restate(item(at(form(restated, 1), "checks"), 2), "Demo: R = 47 ohm, k = 3, v = [5], mode = slow", "k",
          json_number("4.0"));
  EXPECT_NE(joined(validate_pack(restated)).find("\"inputs\" must hold exactly the values that \"q\" states"),
            std::string::npos);
}

// A number stored for a value stated with a unit word ("ripple = 0.5 dB" stores 0.5), and an
// input that the question names by another word ("type = Butterworth" stores ftype).
TEST(PackData, ValidatorAcceptsUnitWordsAndOtherNamesOfAnInput) {
  // Form 1's question with one of its texts replaced, in the form, its checks and the record.
  auto restated = [](std::string_view from, std::string_view to) {
    // Each call rereads the fixture, so the two replacements below are tested separately.
    JsonValue pack = parse(read_text(FIXTURE_DIR / "demo.json"));
    auto replace = [&](JsonValue& text) {
      std::string q = text.as_string();
      // from must occur in every text changed here. Otherwise find returns npos and replace
      // throws.
      q.replace(q.find(from), from.size(), to);
      text = json_string(std::move(q));
    };
    replace(at(form(pack, 1), "q"));
    replace(item(at(procedure(pack), "questions"), 1));
    // The form, question 1 and template 1 of the procedure, and every check of form 1 are changed
    // together so they stay alike.
    replace(item(at(procedure(pack), "templates"), 1));
    for (JsonValue& c : at(form(pack, 1), "checks").items()) replace(at(c, "q"));
    return pack;
  };
  // Appends the unit word dB to the value that precedes v, while the stored number stays the same.
  EXPECT_EQ(joined(validate_pack(restated(", v = ", " dB, v = "))), "");
  // The question names the input speed while the stored input keeps the name mode.
  EXPECT_EQ(joined(validate_pack(restated("mode = ", "speed = "))), "");
}

// The faults that only the source files show: they are gone once the JSON is read.
struct SourceFault {
  const char* what;
  // The name of an extra file in the throwaway source directory, beside demo.json and a manifest.
  const char* file;      // written next to a copy of the fixture
  const char* contents;  // listed in the manifest after demo.json unless `listed` is false
  bool listed;
  const char* expected;
};

TEST(PackData, SourceFilesAreCheckedBeforeTheyMerge) {
  // Byte 23 is the zero-based offset of the first byte after "caf". The "not JSON" case pins only
  // the file prefix, since the parser's own message is not fixed here.
  const SourceFault FAULTS[] = {
      {"repeated key", "extra.json", "{\"forms\": [{\"q\": \"a\", \"q\": \"b\"}]}", true,
       "extra.json: key \"q\" is repeated in an object"},
      {"non-ASCII byte", "extra.json", "{\"forms\": [], \"x\": \"caf\xc3\xa9\"}", true,
       "extra.json: byte 23 is not printable ASCII"},
      {"unlisted source", "extra.json", "{\"forms\": []}", false, "extra.json: is not listed in manifest.json"},
      {"top-level key twice", "extra.json", "{\"version\": \"0.2\"}", true,
       "extra.json: \"version\" is given by an earlier source too"},
      {"not JSON", "extra.json", "{\"forms\": [}", true, "extra.json: "},
  };
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "veltra_pack_sources_test";
  for (const SourceFault& fault : FAULTS) {
    // The directory is cleared and rebuilt for each fault, so files from an earlier case cannot
    // affect the next.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::filesystem::copy_file(FIXTURE_DIR / "demo.json", dir / "demo.json");
    // Binary mode writes the non-ASCII bytes unchanged, so the reported offset stays exact.
    std::ofstream(dir / fault.file, std::ios::binary) << fault.contents;
    // The manifest names extra.json only for listed faults, which is what makes the unlisted case
    // an error.
    std::ofstream(dir / "manifest.json") << (fault.listed ? "{\"sources\": [\"demo.json\", \"extra.json\"]}"
                                                           : "{\"sources\": [\"demo.json\"]}");
    PackBuild build = build_pack_text(dir);
    std::string errors = joined(build.errors);
    EXPECT_NE(errors.find(fault.expected), std::string::npos) << fault.what << ":\n" << errors;
    // Any source fault must leave the built text empty, not a partial merge.
    EXPECT_TRUE(build.text.empty()) << fault.what;
  }
  std::filesystem::remove_all(dir);
}

TEST(PackData, SourceArraysConcatenateInManifestOrder) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "veltra_pack_merge_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  JsonValue fixture = parse(read_text(FIXTURE_DIR / "demo.json"));
  JsonValue extra = json_object();
  extra.members().push_back({"skipped", json_array({json_string("b")})});
  // The fixture's skipped array must start empty for the exact substring below to match. The
  // fixture then contributes "a" and extra.json contributes "b".
  at(fixture, "skipped").items().push_back(json_string("a"));
  std::ofstream(dir / "demo.json") << write_json(fixture);
  // extra.json holds only "skipped". Unlike "version" in the fault cases, an array key given by
  // two sources is merged rather than refused.
  std::ofstream(dir / "extra.json") << write_json(extra);
  std::ofstream(dir / "manifest.json") << "{\"sources\": [\"demo.json\", \"extra.json\"]}";
  PackBuild build = build_pack_text(dir);
  ASSERT_TRUE(build.errors.empty()) << joined(build.errors);
  // The order a, b follows the manifest order of demo.json, then extra.json.
  EXPECT_NE(build.text.find("\"skipped\": [\"a\", \"b\"]"), std::string::npos);
  std::filesystem::remove_all(dir);
}

TEST(PackData, GeneratedSourceEmbedsTheTextWhole) {
  // 9000 characters split into at most 4000 per literal: 4000 + 4000 + 1000, which gives three
  // literals.
  std::optional<std::string> source = pack_text_source(std::string(9000, 'x'));
  ASSERT_TRUE(source);
  // Three literals of at most 4000 characters, joined by the compiler.
  size_t literals = 0;
  // Each search resumes one past the last match, so every occurrence of the opening delimiter is
  // counted once.
  for (size_t at = source->find("R\"pack("); at != std::string::npos; at = source->find("R\"pack(", at + 1)) ++literals;
  EXPECT_EQ(literals, 3u);
  // Text that contains the closing delimiter )pack" would end a raw literal early, so it is
  // refused.
  EXPECT_FALSE(pack_text_source("{\"a\": \"x)pack\"}"));
}

}  // namespace
}  // namespace veltra
