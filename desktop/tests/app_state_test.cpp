// The application state's actions: opening a capability, applying a reading, starting computes
// under new generations, asking, acting on the start-up options, and taking the workers'
// messages only for the current generation.
#include <gtest/gtest.h>

#include "app/app.h"
#include "app/state.h"

namespace veltra {
namespace {

constexpr std::string_view SHIPPED = "electronics_engineering";

// A state whose compute starts are recorded instead of run.
struct Fixture {
  AppState state;
  GuiContext gui;
  // Each ComputeJob handed to start_compute, in order; tests read its generation, request, dark
  // flag and model to see what a start would have run.
  std::vector<ComputeJob> started;
  // Names passed to load_texture; the worker-message test expects each figure name prefixed with
  // "fig-", in figure order.
  std::vector<std::string> textures;
  explicit Fixture(bool dark = false) : state(dark) {
    // Returning true reports the start as accepted; SpawnCompute later swaps in a lambda returning
    // false to see what a refused start leaves behind.
    state.start_compute = [this](ComputeJob job) {
      started.push_back(std::move(job));
      return true;
    };
    gui.load_texture = [this](const std::string& name, const RgbaImage& image) {
      textures.push_back(name);
      // The texture has no handle, only the image's width and height, which is enough for the
      // state code to keep a figure without drawing it.
      return std::make_shared<const GuiTexture>(GuiTexture{nullptr, image.width, image.height});
    };
  }
  // std::get throws std::bad_variant_access when another page is shown, so a test that reaches
  // this after an open that failed stops with an exception instead of checking the wrong page.
  CapabilityPage& page() { return std::get<CapabilityPage>(state.page); }
};

// Flattens a request into "value|unit" strings so a whole row list compares in one EXPECT_EQ; the
// 555 worked example gives "1000|ohm", "10000|ohm", "1e-05|F", its 10 uF capacitor stated in
// farads.
std::vector<std::string> values_of(const Request& r) {
  std::vector<std::string> out;
  for (const InputRow& row : r.rows) out.push_back(row.value + "|" + row.unit);
  return out;
}

TEST(OpenCapability, BuildsThePageFromTheWorkedExample) {
  Fixture f(true);
  // A pending asked reference to another capability must be cleared by the open, as checked below.
  f.state.asked = CapabilityRef{SHIPPED, "elx_x"};
  // The last argument false opens without computing, so the generation stays 0 and no job is
  // recorded, while the dark fixture makes the page's figures dark.
  open_capability(f.state, f.gui, SHIPPED, "elx_555_astable", false);
  CapabilityPage& page = f.page();
  EXPECT_EQ(page.key, "elx_555_astable");
  EXPECT_EQ(page.title, "555 timer astable: frequency and duty cycle");
  EXPECT_EQ(page.topic, "Oscillators");
  ASSERT_TRUE(page.cap);
  EXPECT_EQ(page.model, &models_table()[0]);
  EXPECT_EQ(values_of(page.request), (std::vector<std::string>{"1000|ohm", "10000|ohm", "1e-05|F"}));
  EXPECT_TRUE(page.figures_dark);
  EXPECT_FALSE(page.computing);
  EXPECT_FALSE(page.answer);
  EXPECT_EQ(f.state.reveal, (CapabilityRef{SHIPPED, "elx_555_astable"}));
  EXPECT_FALSE(f.state.asked);
  EXPECT_TRUE(f.state.scroll_to_top);
  EXPECT_EQ(f.state.generation, 0u);
  EXPECT_TRUE(f.started.empty());
}

// Each call names something the table does not resolve: an unknown model, an unknown key, and a
// path with an extra segment; the home page stays, nothing is revealed and no generation is used.
TEST(OpenCapability, AnotherModelOrAnUnknownKeyChangesNothing) {
  Fixture f;
  open_capability(f.state, f.gui, "another_model", "elx_555_astable", true);
  open_capability(f.state, f.gui, SHIPPED, "elx_no_such_capability", true);
  open_capability(f.state, f.gui, SHIPPED, "elx_555_astable/more", true);
  EXPECT_TRUE(std::holds_alternative<HomePage>(f.state.page));
  EXPECT_FALSE(f.state.reveal);
  EXPECT_FALSE(f.state.scroll_to_top);
  EXPECT_EQ(f.state.generation, 0u);
}

TEST(OpenCapability, OpeningAgainResetsTheInputsAndDropsTheAnswer) {
  Fixture f;
  // Opening with compute true starts generation 1 with a request equal to the page's; the row
  // edit, answer and figure added below must then all be undone by reopening without a compute.
  open_capability(f.state, f.gui, SHIPPED, "elx_555_astable", true);
  ASSERT_EQ(f.started.size(), 1u);
  EXPECT_EQ(f.started[0].generation, 1u);
  EXPECT_EQ(f.started[0].request, f.page().request);
  EXPECT_TRUE(f.page().computing);
  f.page().request.rows[0].value = "5";
  f.page().answer = Answer{};
  f.page().figures.push_back({});
  open_capability(f.state, f.gui, SHIPPED, "elx_555_astable", false);
  EXPECT_EQ(f.page().request.rows[0].value, "1000");
  EXPECT_FALSE(f.page().answer);
  EXPECT_TRUE(f.page().figures.empty());
  EXPECT_FALSE(f.page().computing);
}

TEST(SpawnCompute, EachStartIsANewGenerationWithACopyOfTheRequest) {
  Fixture f(true);
  // With no capability page there is nothing to compute, so not even the generation moves.
  spawn_compute(f.state, f.gui);  // no capability page: nothing
  EXPECT_EQ(f.state.generation, 0u);
  open_capability(f.state, f.gui, SHIPPED, "elx_555_astable", false);
  spawn_compute(f.state, f.gui);
  spawn_compute(f.state, f.gui);
  ASSERT_EQ(f.started.size(), 2u);
  EXPECT_EQ(f.started[0].generation, 1u);
  EXPECT_EQ(f.started[1].generation, 2u);
  EXPECT_TRUE(f.started[1].dark);
  EXPECT_EQ(f.started[1].model, &models_table()[0]);

  // A start that fails leaves the page computing and the generation counted.
  f.state.start_compute = [](ComputeJob) { return false; };
  // A refused start still takes generation 3 and leaves the page marked computing, so only a
  // message for generation 3 could clear it.
  spawn_compute(f.state, f.gui);
  EXPECT_EQ(f.state.generation, 3u);
  EXPECT_TRUE(f.page().computing);
}

// Defaults give a required row whose SI unit and shown unit are both "V"; the unit cases pass SI
// unit "1" for a pure number and "" for a row of unknown kind.
InputRow row(std::string name, std::string value, bool required = true, std::string si_unit = "V",
             std::string unit = "V") {
  InputRow r;
  r.name = std::move(name);
  r.value = std::move(value);
  r.unit = std::move(unit);
  r.si_unit = std::move(si_unit);
  r.required = required;
  return r;
}

// Builds a reading hit on key "elx_read" of the shipped model; compute_now true lets the
// question's own capability compute at once, needs lists the inputs in the order they should take
// the focus, and target is the output the reading chose.
AskReading reading_of(std::vector<ReadInput> inputs, bool compute_now = false, std::vector<std::string> needs = {},
                      std::optional<std::string> target = std::nullopt) {
  AskReading r;
  r.hit.key = "elx_read";
  r.hit.model_id = SHIPPED;
  r.inputs = std::move(inputs);
  r.compute_now = compute_now;
  r.needs = std::move(needs);
  r.target = std::move(target);
  return r;
}

// Each case gives the page's rows, a reading and same (whether the reading is for the page's own
// capability); the decision pairs whether to compute with the row to focus. In the second case
// needs {"C", "B"} gives the focus to C, first in needs, though B comes first on the page, and
// both unstated rows are emptied while keeping their unit "V".
TEST(ApplyReading, DecisionsOfAReadingOnAFreshPage) {
  struct Case {
    std::string_view name;
    std::vector<InputRow> rows;
    AskReading reading;
    bool same;
    bool choose_target;
    std::optional<std::string> page_target;
    ReadingDecision decision;
    std::vector<std::string> values;
    std::optional<std::string> target_after;
  };
  const Case cases[] = {
      {"the question's own reading with an answer computes even with a blank required row",
       {row("A", "1"), row("B", "2")}, reading_of({{"A", "5", "mV"}}, true), true, false, std::nullopt,
       {true, std::nullopt}, {"5|mV", "|V"}, std::nullopt},
      {"without an answer the first needed input takes the focus; unstated rows are emptied",
       {row("A", "1"), row("B", "2"), row("C", "3")}, reading_of({{"A", "5", "mV"}}, false, {"C", "B"}), true, false,
       std::nullopt, {false, "C"}, {"5|mV", "|V", "|V"}, std::nullopt},
      {"without needs the first required blank row takes it",
       {row("A", "1"), row("O", "2", false), row("B", "3")}, reading_of({{"A", "5", ""}}), true, false, std::nullopt,
       {false, "B"}, {"5|", "|V", "|V"}, std::nullopt},
      {"every required row stated and no answer: no focus, nothing computed",
       {row("A", "1"), row("O", "2", false)}, reading_of({{"A", "5", "V"}}), true, false, std::nullopt,
       {false, std::nullopt}, {"5|V", "|V"}, std::nullopt},
      {"another capability sharing no input computes its worked example",
       {row("A", "1"), row("B", "2")}, reading_of({{"X", "5", "V"}}), false, false, std::nullopt, {true, std::nullopt},
       {"1|V", "2|V"}, std::nullopt},
      {"another capability filled completely computes",
       {row("A", "1"), row("O", "2", false)}, reading_of({{"A", "7", "kV"}}), false, false, std::nullopt,
       {true, std::nullopt}, {"7|kV", "|V"}, std::nullopt},
      {"another capability left incomplete focuses its first blank required row",
       {row("A", "1"), row("B", "2")}, reading_of({{"A", "7", "kV"}, {"B", " \u00a0", ""}}), false, false,
       std::nullopt, {false, "B"}, {"7|kV", " \u00a0|"}, std::nullopt},
      {"a pure number and a row of unknown kind keep their units",
       {row("N", "1", true, "1", "u1"), row("K", "2", true, "", "u2"), row("V", "3")},
       reading_of({{"N", "4", "x"}, {"K", "5", "y"}, {"V", "6", "mV"}}), true, false, std::nullopt,
       {false, std::nullopt}, {"4|u1", "5|u2", "6|mV"}, std::nullopt},
      {"a chosen target from the reading is neither filled nor emptied",
       {row("A", "1"), row("B", "2"), row("C", "3")}, reading_of({{"A", "9", "V"}, {"B", "8", "V"}}, false, {}, "C"),
       true, true, std::nullopt, {false, std::nullopt}, {"9|V", "8|V", "3|V"}, "C"},
      {"a reading target naming no row leaves the page's target",
       {row("A", "1"), row("B", "2")}, reading_of({{"A", "9", "V"}}, false, {}, "Z"), true, true, "B",
       {false, std::nullopt}, {"9|V", "2|V"}, "B"},
      {"without choose_target the reading's target is ignored",
       {row("A", "1"), row("B", "2")}, reading_of({{"A", "9", "V"}}, false, {}, "B"), true, false, std::nullopt,
       {false, "B"}, {"9|V", "|V"}, std::nullopt},
      {"only the target stated counts as nothing stated for another capability",
       {row("A", "1"), row("B", "2")}, reading_of({{"B", "9", "V"}}), false, false, "B", {true, std::nullopt},
       {"1|V", "2|V"}, "B"},
      {"no rows: the question's own capability waits", {}, reading_of({}), true, false, std::nullopt,
       {false, std::nullopt}, {}, std::nullopt},
      {"no rows: another capability computes", {}, reading_of({}), false, false, std::nullopt, {true, std::nullopt},
       {}, std::nullopt},
  };
  // Every case fills a fresh request carrying its own choose_target and page target, so no case
  // sees another's edits; a value of a space and a no-break space, as in the seventh case, counts
  // as blank, and the case name is streamed so a failure names its case.
  for (const Case& c : cases) {
    Request request;
    request.rows = c.rows;
    request.choose_target = c.choose_target;
    request.target = c.page_target;
    EXPECT_EQ(fill_from_reading(request, c.reading, c.same), c.decision) << c.name;
    EXPECT_EQ(values_of(request), c.values) << c.name;
    EXPECT_EQ(request.target, c.target_after) << c.name;
  }
}

TEST(ApplyReading, OpensTheReadCapabilityAndWaitsForTheNeededInput) {
  Fixture f;
  // The reading states RA and needs RB; applied to its own capability without compute_now it fills
  // RA, blanks RB and C, moves the focus from "stale" to RB, marks the capability asked and starts
  // nothing.
  AskReading reading = reading_of({{"RA", "2", "kohm"}}, false, {"RB"});
  reading.hit.key = "elx_555_astable";
  f.state.reading = reading;
  f.state.focus_input = "stale";
  apply_reading(f.state, f.gui, SHIPPED, "elx_555_astable");
  EXPECT_EQ(values_of(f.page().request), (std::vector<std::string>{"2|kohm", "|ohm", "|F"}));
  EXPECT_EQ(f.state.focus_input, "RB");
  EXPECT_EQ(f.state.asked, (CapabilityRef{SHIPPED, "elx_555_astable"}));
  EXPECT_TRUE(f.started.empty());

  // The same reading with compute_now set starts exactly one compute.
  f.state.reading->compute_now = true;
  apply_reading(f.state, f.gui, SHIPPED, "elx_555_astable");
  EXPECT_EQ(f.started.size(), 1u);

  // Another capability offered by the reading: nothing stated there, so its worked example runs.
  apply_reading(f.state, f.gui, SHIPPED, "elx_555_monostable");
  // The astable reading applied to the monostable capability opens that page and marks it asked,
  // and one more compute runs.
  EXPECT_EQ(f.page().key, "elx_555_monostable");
  EXPECT_EQ(f.state.asked, (CapabilityRef{SHIPPED, "elx_555_monostable"}));
  EXPECT_EQ(f.started.size(), 2u);

  // Without a reading the capability is simply opened and computed.
  f.state.reading.reset();
  // Without a reading, apply_reading opens and computes like a plain open, and the asked mark is
  // cleared.
  apply_reading(f.state, f.gui, SHIPPED, "elx_555_astable");
  EXPECT_EQ(f.started.size(), 3u);
  EXPECT_FALSE(f.state.asked);
}

TEST(AskQuestion, ABlankQuestionChangesNothingAndAnOutcomeIsStored) {
  Fixture f;
  // Spaces around an ideographic space make a blank question; ask_question returns leaving the
  // stored failure as it was.
  f.state.question = " \u3000 ";
  f.state.failure = AskFailure{"kept", {}};
  ask_question(f.state, f.gui);
  EXPECT_EQ(f.state.failure->message, "kept");

  open_capability(f.state, f.gui, SHIPPED, "elx_555_astable", false);
  f.state.reading = reading_of({});
  // A failure outcome clears the reading and stores its message while the open page stays.
  apply_ask_outcome(f.state, f.gui, AskFailure{"No model reads this.", {}});
  EXPECT_FALSE(f.state.reading);
  EXPECT_EQ(f.state.failure->message, "No model reads this.");
  EXPECT_EQ(f.page().key, "elx_555_astable");  // the page stays

  AskReading reading = reading_of({{"RA", "1", "kohm"}, {"RB", "1", "kohm"}, {"C", "1", "uF"}}, true);
  reading.hit.key = "elx_555_astable";
  // A reading outcome clears the failure, keeps the reading, fills all three rows in their stated
  // units and, with compute_now, starts a compute.
  apply_ask_outcome(f.state, f.gui, reading);
  EXPECT_FALSE(f.state.failure);
  ASSERT_TRUE(f.state.reading);
  EXPECT_EQ(values_of(f.page().request), (std::vector<std::string>{"1|kohm", "1|kohm", "1|uF"}));
  EXPECT_EQ(f.started.size(), 1u);
}

TEST(AskQuestion, AWorkedExampleQuestionOpensItsCapabilityWithTheStatedValues) {
  Fixture f;
  f.state.question = "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF";
  // The question states the worked example with C in uF; ask_question reads it, opens the
  // capability with those units kept and starts one compute whose request equals the page's.
  ask_question(f.state, f.gui);
  ASSERT_TRUE(capability_page(f.state));
  EXPECT_EQ(f.page().key, "elx_555_astable");
  EXPECT_EQ(values_of(f.page().request), (std::vector<std::string>{"1000|ohm", "10000|ohm", "10|uF"}));
  EXPECT_EQ(f.state.asked, (CapabilityRef{SHIPPED, "elx_555_astable"}));
  ASSERT_EQ(f.started.size(), 1u);
  EXPECT_EQ(f.started[0].request, f.page().request);
}

// Builds a worker message for one generation carrying `images` figures named "fig0", "fig1" and so
// on, each with an empty image; dark is true so figures_dark can be checked after taking it.
Computed computed_message(uint64_t generation, std::string outcome, size_t images = 1) {
  Computed m;
  m.answer.outcome = std::move(outcome);
  m.request_json = "{}";
  m.generation = generation;
  m.dark = true;
  for (size_t i = 0; i < images; ++i) {
    m.figures.push_back({"fig" + std::to_string(i), "", "", "<svg/>", std::make_shared<RgbaImage>()});
  }
  return m;
}

TEST(WorkerMessages, OnlyTheCurrentGenerationIsTaken) {
  Fixture f;
  // A generation-0 message reaching the home page is dropped, so the page opened next has no
  // answer.
  f.state.sender.send(computed_message(0, "SOLVED"));
  take_worker_messages(f.state, f.gui);  // the home page drops it
  open_capability(f.state, f.gui, SHIPPED, "elx_555_astable", true);
  EXPECT_FALSE(f.page().answer);

  // The open started generation 1 and this call starts 2, so of the two messages below only the
  // generation-2 one is taken, even though generation 1 arrives after it.
  spawn_compute(f.state, f.gui);  // generations 1 and 2 started: only 2 counts
  f.state.sender.send(computed_message(2, "SOLVED", 2));
  f.state.sender.send(computed_message(1, "INVALID_INPUT"));
  take_worker_messages(f.state, f.gui);
  ASSERT_TRUE(f.page().answer);
  EXPECT_EQ(f.page().answer->outcome, "SOLVED");
  EXPECT_FALSE(f.page().computing);
  EXPECT_EQ(f.page().request_json, "{}");
  EXPECT_EQ(f.page().figures.size(), 2u);
  EXPECT_TRUE(f.page().figures_dark);
  EXPECT_EQ(f.textures, (std::vector<std::string>{"fig-fig0", "fig-fig1"}));

  // The first answer arriving late changes nothing; a compute still running keeps the mark.
  spawn_compute(f.state, f.gui);
  spawn_compute(f.state, f.gui);
  f.state.sender.send(computed_message(3, "INVALID_INPUT"));
  take_worker_messages(f.state, f.gui);
  EXPECT_TRUE(f.page().computing);
  EXPECT_EQ(f.page().answer->outcome, "SOLVED");

  // Several current messages in one frame: the last one stays.
  f.state.sender.send(computed_message(4, "NEEDS_INPUT", 0));
  f.state.sender.send(computed_message(4, "SOLVED", 1));
  take_worker_messages(f.state, f.gui);
  EXPECT_EQ(f.page().answer->outcome, "SOLVED");
  EXPECT_EQ(f.page().figures.size(), 1u);
}

TEST(WorkerMessages, ARerenderChangesOnlyTheFigures) {
  Fixture f;
  open_capability(f.state, f.gui, SHIPPED, "elx_555_astable", true);
  f.state.sender.send(computed_message(1, "SOLVED", 1));
  take_worker_messages(f.state, f.gui);
  spawn_compute(f.state, f.gui);  // generation 2 running

  // Rerendered holds figures, a generation and a dark flag; generation 1 is stale while 2 runs, so
  // neither the figures nor dark change.
  Rerendered stale{{}, 1, false};
  f.state.sender.send(std::move(stale));
  take_worker_messages(f.state, f.gui);
  EXPECT_TRUE(f.page().figures_dark);
  EXPECT_EQ(f.page().figures.size(), 1u);

  // A rerender for the running generation replaces the figures and the dark flag but leaves the
  // answer and the computing mark to the compute's own message.
  Rerendered current{{{"a", "", "", "<svg/>", nullptr}, {"b", "", "", "<svg/>", nullptr}}, 2, false};
  f.state.sender.send(std::move(current));
  take_worker_messages(f.state, f.gui);
  EXPECT_FALSE(f.page().figures_dark);
  EXPECT_EQ(f.page().figures.size(), 2u);
  EXPECT_TRUE(f.page().computing);  // the answer and the mark are the compute's
  EXPECT_EQ(f.page().answer->outcome, "SOLVED");
}

TEST(Launch, TheThemeIsExactlyDarkOrLightElseTheToolkits) {
  EXPECT_TRUE(choose_dark("dark", false));
  EXPECT_FALSE(choose_dark("light", true));
  // Only the exact strings "dark" and "light" choose a theme; different case, a trailing space, an
  // absent value or another option fall back to the toolkit's setting, checked for both toolkit
  // values.
  for (bool toolkit : {false, true}) {
    for (std::optional<std::string> arg : {std::optional<std::string>(), std::optional<std::string>("Dark"),
                                           std::optional<std::string>("dark "), std::optional<std::string>("--ask")}) {
      EXPECT_EQ(choose_dark(arg, toolkit), toolkit) << arg.value_or("(absent)");
    }
  }
}

TEST(Launch, OpenShowsACapabilityOrTheModelPage) {
  struct Case {
    std::string_view open;
    std::string_view page;  // "home", "model" or a capability key
    uint64_t generation;
  };
  // A model id alone or with a trailing slash shows the model page without computing; model and
  // key open the capability and compute generation 1; any other value, the empty one included,
  // leaves the home page.
  const Case cases[] = {
      {"electronics_engineering/elx_555_astable", "elx_555_astable", 1},
      {"electronics_engineering", "model", 0},
      {"electronics_engineering/", "model", 0},
      {"another_model/elx_555_astable", "home", 0},
      {"electronics_engineering/elx_no_such", "home", 0},
      {"electronics_engineering/elx_555_astable/more", "home", 0},
      {"", "home", 0},
  };
  for (const Case& c : cases) {
    Fixture f;
    act_on_launch(f.state, f.gui, LaunchOptions{std::string(c.open), std::nullopt, std::nullopt});
    std::string_view shown = "home";
    if (std::holds_alternative<ModelPage>(f.state.page)) {
      shown = "model";
      EXPECT_EQ(std::get<ModelPage>(f.state.page).model_id, SHIPPED);
    }
    // capability_page gives null unless a capability page is shown, so home and model cases keep
    // their earlier label.
    if (const CapabilityPage* page = capability_page(f.state)) shown = page->key;
    EXPECT_EQ(shown, c.page) << c.open;
    EXPECT_EQ(f.state.generation, c.generation) << c.open;
  }
}

TEST(Launch, AskWinsOverOpen) {
  Fixture f;
  // An ask option, even a blank one, takes precedence: the question is stored and the open is
  // ignored, but a blank question is not asked, so the page stays home and no failure is recorded.
  act_on_launch(f.state, f.gui,
                LaunchOptions{"electronics_engineering/elx_555_astable", std::nullopt, "   "});
  EXPECT_EQ(f.state.question, "   ");
  EXPECT_TRUE(std::holds_alternative<HomePage>(f.state.page));
  EXPECT_FALSE(f.state.failure);  // a blank question is not asked
}

}  // namespace
}  // namespace veltra
