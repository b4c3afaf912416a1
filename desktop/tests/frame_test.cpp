// Whole frames of the application without a window: the shortcuts, the search box's keys, Esc
// in the text fields, the model browser's reveal, the generation race, the theme toggle, the
// About window, the home button, the search panel's drag, and what the pages do with their
// clicks.
#include "frame_driver.h"

#include <cmath>

namespace veltra {
namespace {

// Key of the capability that most tests open against SHIPPED; the Reset test below shows its first
// row, RA, starts at "1000" ohm.
constexpr std::string_view ASTABLE = "elx_555_astable";

TEST(Shortcuts, CtrlKFocusesTheSearchBoxAndTypingSelectsTheFirstResult) {
  FrameDriver d;
  // Starting the selection at 3 lets the expectation of 0 after typing show that a new query moves
  // the selection back to the first result instead of keeping a stale index.
  d.state.selected_hit = 3;
  d.press(SDLK_k, KMOD_LCTRL);
  // The request flag is expected to be cleared once the press has been drawn, and the box focused
  // in its place, so the request is taken exactly once.
  EXPECT_FALSE(d.state.focus_search);  // taken by the search panel
  EXPECT_TRUE(d.text_field_focused());
  d.type("timer");
  EXPECT_EQ(d.state.search_query, "timer");
  EXPECT_EQ(d.state.selected_hit, 0u);
  EXPECT_TRUE(d.shown("hit-0"));
}

// The second Ctrl+K must select the box's whole text: without that, typing would append and the
// query would read "zenertimer" rather than "timer".
TEST(Shortcuts, CtrlKSelectsTheSearchTextSoThatTheNextSearchReplacesIt) {
  FrameDriver d;
  d.press(SDLK_k, KMOD_LCTRL);
  d.type("zener");
  // ASSERT rather than EXPECT: if the result did not open or the box kept the focus, the rest of
  // the test would measure the wrong state.
  d.press(SDLK_RETURN);  // opens the first result; the box gives up the focus
  ASSERT_TRUE(capability_page(d.state));
  ASSERT_FALSE(d.text_field_focused());
  d.press(SDLK_k, KMOD_LCTRL);
  d.type("timer");
  EXPECT_EQ(d.state.search_query, "timer");
  EXPECT_TRUE(d.shown("hit-0"));
  // Also while the box holds the focus already.
  d.press(SDLK_k, KMOD_LCTRL);
  // The box already has the focus here, so this checks that the shortcut still selects its text:
  // "diode" replaces "timer".
  d.type("diode");
  EXPECT_EQ(d.state.search_query, "diode");
  // Only the shortcut selects: a click in the box, and the frames after, leave the text be.
  d.click("search");
  // The frames after the click must not select the text again: the "s" landing at the end, giving
  // "diodes", shows there is no selection and the caret is at the end.
  d.settle();
  d.type("s");
  EXPECT_EQ(d.state.search_query, "diodes");
}

TEST(Shortcuts, CtrlEnterComputesWhileAFieldIsEditedAndTheFieldKeepsTheFocus) {
  FrameDriver d;
  // With no capability open, the shortcut must start nothing; started stays empty.
  d.press(SDLK_RETURN, KMOD_LCTRL);  // the home page: nothing to compute
  EXPECT_TRUE(d.started.empty());

  // With the last argument false, opening starts nothing: the single entry checked below comes
  // from the shortcut alone.
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
  d.settle();
  d.click("value:RA");
  ASSERT_TRUE(d.text_field_focused());
  d.type("5");
  d.press(SDLK_RETURN, KMOD_LCTRL);
  ASSERT_EQ(d.started.size(), 1u);
  // Clicking the field leaves the caret after RA's "1000", so the typed "5" gives "10005" in the
  // request the shortcut sends.
  EXPECT_EQ(d.started[0].request.rows[0].value, "10005");
  EXPECT_TRUE(d.text_field_focused());  // the Enter of the shortcut never reached the field
  // Unlike the Compute button (disabled while a compute runs, see below), the shortcut starts a
  // second compute at once, so started grows to 2.
  d.press(SDLK_RETURN, KMOD_LCTRL);     // again while the first runs: the shortcut ignores computing
  EXPECT_EQ(d.started.size(), 2u);
}

TEST(Shortcuts, EnterComputesOnlyWhileNothingHoldsTheFocus) {
  FrameDriver d;
  d.press(SDLK_RETURN);  // the home page
  EXPECT_TRUE(d.started.empty());

  open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
  d.settle();
  // Shift held with Enter still computes when nothing holds the focus.
  d.press(SDLK_RETURN, KMOD_LSHIFT);
  EXPECT_EQ(d.started.size(), 1u);

  d.click("question");  // a focused field: Enter leaves it and asks the blank question
  ASSERT_TRUE(d.text_field_focused());
  // Enter in the focused, empty question field only gives up the focus: started stays at 1.
  d.press(SDLK_RETURN);
  EXPECT_EQ(d.started.size(), 1u);
  EXPECT_FALSE(d.text_field_focused());
  // The keypad Enter acts like Return once no field has the focus, and brings the count to 2.
  d.press(SDLK_KP_ENTER);  // nothing focused any more
  EXPECT_EQ(d.started.size(), 2u);
}

TEST(Shortcuts, EnterLeavingAValueFieldComputes) {
  FrameDriver d;
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
  d.settle();
  d.click("unit:C");
  d.press(SDLK_BACKSPACE);
  d.type("uF");
  // Enter is what leaves the field here, and the compute it starts must carry the edited unit, not
  // the old one.
  d.press(SDLK_RETURN);
  ASSERT_EQ(d.started.size(), 1u);
  // rows[2] is expected to be the row behind the "unit:C" field of this capability.
  EXPECT_EQ(d.started[0].request.rows[2].unit, "uF");
}

TEST(SearchBox, ArrowsMoveTheSelectionWithinTheResults) {
  FrameDriver d;
  d.click("search");
  d.type("timer");
  // The count comes from the same search and limit the panel uses, so the test follows the data
  // set rather than a fixed number.
  const size_t count = search_hits("timer", SEARCH_LIMIT).size();
  ASSERT_GE(count, 2u);
  d.press(SDLK_UP);  // on the first: nothing
  EXPECT_EQ(d.state.selected_hit, 0u);
  d.press(SDLK_DOWN);
  EXPECT_EQ(d.state.selected_hit, 1u);
  // count + 2 presses overshoot the end on purpose: with 5 hits and the selection on 1, seven
  // Downs must still leave it on 4.
  for (size_t i = 0; i < count + 2; ++i) d.press(SDLK_DOWN);
  EXPECT_EQ(d.state.selected_hit, count - 1);  // the last stays selected
  d.press(SDLK_UP);
  EXPECT_EQ(d.state.selected_hit, count - 2);
}

TEST(SearchBox, EscEmptiesTheBoxAndShowsTheBrowserInTheSameFrame) {
  FrameDriver d;
  d.click("search");
  d.type("astable");
  ASSERT_TRUE(d.shown("hit-0"));
  ASSERT_FALSE(d.shown("overview"));
  // The event is built by hand with only the key code set and given to take_window_key together
  // with the field's focus state; the window is expected to take it, and a single frame must then
  // show the result.
  SDL_Event esc{};
  esc.type = SDL_KEYDOWN;
  esc.key.keysym.sym = SDLK_ESCAPE;
  ASSERT_TRUE(take_window_key(esc, d.text_field_focused(), d.gui.keys));
  d.frame();
  EXPECT_EQ(d.state.search_query, "");
  EXPECT_TRUE(d.shown("overview"));
  EXPECT_FALSE(d.shown("hit-0"));
  EXPECT_TRUE(d.text_field_focused());  // the box keeps the focus for the next search
  d.type("555");
  EXPECT_EQ(d.state.search_query, "555");
}

TEST(TextFields, EscLeavesAnyFieldButTheSearchBoxWithItsText) {
  // Each literal is copied into a std::string so that it can be passed to click and widget and
  // streamed in messages.
  for (const std::string field : {"question", "value:RA", "unit:RA"}) {
    FrameDriver d;
    open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
    d.settle();
    d.click(field);
    ASSERT_TRUE(d.text_field_focused()) << field;
    d.type("7");
    // The text is recorded after typing, so the check after Esc compares it with exactly what the
    // field held, typed "7" included.
    const std::optional<std::string> typed = d.widget(field).text;
    ASSERT_TRUE(typed && typed->ends_with("7")) << field;
    d.press(SDLK_ESCAPE);
    EXPECT_FALSE(d.text_field_focused()) << field;
    EXPECT_EQ(d.widget(field).text, typed) << field;  // nothing typed is lost
    EXPECT_TRUE(d.started.empty()) << field;          // leaving with Esc computes nothing
    EXPECT_FALSE(d.state.failure) << field;           // nor asks
  }
}

// The program empties, resets or fills a field behind the toolkit, which keeps the caret, the
// selection and the undo history of the field it edits as places in its own copy of the text:
// an undo of an edit made on the old text would write outside the new one. Every such field
// starts its editing afresh, so Ctrl+Z undoes nothing and what is typed next lands at the end.
TEST(TextFields, TextSetByTheProgramStartsTheFieldsEditingAfresh) {
  // Sends Esc the way the earlier search-box test does: through take_window_key, then one frame.
  auto press_esc = [](FrameDriver& d) {
    SDL_Event esc{};
    esc.type = SDL_KEYDOWN;
    esc.key.keysym.sym = SDLK_ESCAPE;
    ASSERT_TRUE(take_window_key(esc, d.text_field_focused(), d.gui.keys));
    d.frame();
  };
  // Builds a reading of ASTABLE with a full score, the given values as inputs and the given names
  // as still needed.
  auto reading_of = [](std::vector<ReadInput> inputs, std::vector<std::string> needs) {
    AskReading reading;
    reading.hit = make_hit(SHIPPED, ASTABLE, "", 1.0f, "");
    reading.inputs = std::move(inputs);
    reading.needs = std::move(needs);
    return reading;
  };
  struct Case {
    std::string_view name;
    std::string field;
    // Edits the field, then has the program change its text; the field may keep the focus.
    std::function<void(FrameDriver&)> edit_then_change;
    std::string changed;  // the text the program set
    std::string after;    // the field after Ctrl+Z and "7"
  };
  // Each case ends with text the program set; after Ctrl+Z and "7" the field must read that text
  // plus "7", so the undo found nothing left from before the change.
  const Case cases[] = {
      {"Esc in the search box", "search",
       [&](FrameDriver& d) {
         d.press(SDLK_k, KMOD_LCTRL);
         d.type("timer");
         // Esc empties the box, so it reads "" and then just "7".
         press_esc(d);
       },
       "", "7"},
      {"Reset", "value:RA",
       [](FrameDriver& d) {
         d.click("value:RA");
         d.type("5");
         // Reset brings RA back to "1000", so "1000" plus "7" gives "10007" instead of undoing
         // back to "10005".
         d.click("reset");
       },
       "1000", "10007"},
      {"the page opened again", "value:RA",
       [](FrameDriver& d) {
         d.click("value:RA");
         d.type("5");
         // Opening the page again also puts RA back to "1000".
         open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
         d.settle();
       },
       "1000", "10007"},
      {"filled from a question", "value:RA",
       [&](FrameDriver& d) {
         d.click("value:RA");
         d.type("5");
         // The reading fills RA with "2", so the field ends as "27".
         d.state.reading = reading_of({{"RA", "2", "kohm"}, {"C", "1", "uF"}}, {"RB"});
         apply_reading(d.state, d.gui, SHIPPED, ASTABLE);
         d.settle();
       },
       "2", "27"},
      {"emptied for the input a question lacks, which takes the focus", "value:RB",
       [&](FrameDriver& d) {
         d.click("value:RB");
         d.type("5");
         // RB is listed as needed, so its field is emptied and takes the focus; it therefore needs
         // no click before Ctrl+Z.
         d.state.reading = reading_of({{"RA", "2", "kohm"}}, {"RB"});
         apply_reading(d.state, d.gui, SHIPPED, ASTABLE);
         d.settle();
       },
       "", "7"},
      {"the question put in the box", "question",
       [](FrameDriver& d) {
         d.click("question");
         d.type("555 timer");
         // Home keeps the question box's text; the program then replaces it with "diode", and
         // typing gives "diode7".
         d.click("home");
         d.state.question = "diode";
         d.settle();
       },
       "diode", "diode7"},
  };
  for (const Case& c : cases) {
    FrameDriver d;
    open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
    d.settle();
    c.edit_then_change(d);
    // One more frame so that the change the case made is drawn before it is read.
    d.frame();
    EXPECT_EQ(d.widget(c.field).text, c.changed) << c.name;  // the program's text, not the toolkit's copy
    // Only a field without the focus is clicked; a field that kept or took the focus is checked as
    // it is.
    if (!d.widget(c.field).focused) d.click(c.field);
    ASSERT_TRUE(d.widget(c.field).focused) << c.name;
    // Ctrl+Z must undo nothing here: any edit from before the change would refer to places in the
    // old text.
    d.press(SDLK_z, KMOD_LCTRL);
    d.type("7");
    EXPECT_EQ(d.widget(c.field).text, c.after) << c.name;
    // Dear ImGui's internal state of the active text field: CurLenW is its length in wide
    // characters and Stb.cursor its caret. Since every expected text is ASCII, both must equal the
    // byte length, which puts the caret at the end.
    const ImGuiInputTextState& edit = GImGui->InputTextState;
    EXPECT_EQ(edit.CurLenW, static_cast<int>(c.after.size())) << c.name;
    EXPECT_EQ(edit.Stb.cursor, edit.CurLenW) << c.name;
  }
}

TEST(SearchBox, EnterOpensAndComputesTheSelectedResultOnlyWhenThereIsOne) {
  FrameDriver d;
  d.click("search");
  // A query that matches nothing: the results area is drawn but has no first row.
  d.type("zzqx qqzz");
  ASSERT_TRUE(d.shown("results"));
  ASSERT_FALSE(d.shown("hit-0"));
  // Enter with no result must open nothing and leave the home page in place.
  d.press(SDLK_RETURN);
  EXPECT_TRUE(std::holds_alternative<HomePage>(d.state.page));

  d.click("search");
  d.press(SDLK_BACKSPACE);
  // The query is also cleared directly, so whatever the Backspace left behind cannot carry into
  // the next search.
  d.state.search_query.clear();
  d.settle();
  d.click("search");
  d.type("555 astable");
  const std::vector<Hit> hits = search_hits("555 astable", SEARCH_LIMIT);
  ASSERT_GE(hits.size(), 2u);
  // One Down selects the second hit, and Enter must open exactly that one and start its compute.
  d.press(SDLK_DOWN);
  d.press(SDLK_RETURN);
  ASSERT_TRUE(capability_page(d.state));
  EXPECT_EQ(d.page().key, hits[1].key);
  EXPECT_EQ(d.started.size(), 1u);
  EXPECT_TRUE(d.page().computing);
}

TEST(SearchBox, ABlankSearchShowsTheBrowser) {
  FrameDriver d;
  d.click("search");
  // Spaces alone count as a blank search and keep the browser; the first letter replaces it with
  // results.
  d.type("   ");
  EXPECT_TRUE(d.shown("overview"));
  d.type("x");
  EXPECT_FALSE(d.shown("overview"));
}

TEST(SearchBox, TheSelectedRowIsScrolledIntoView) {
  // A window only 560 high, so that fourteen Downs move the selection below the visible rows and
  // the list has to scroll.
  FrameDriver d(true, ImVec2(1320.0f, 560.0f));
  d.click("search");
  d.type("frequency");
  for (int i = 0; i < 14; ++i) d.press(SDLK_DOWN);
  d.settle();
  const std::string selected = "hit-" + std::to_string(d.state.selected_hit);
  ASSERT_TRUE(d.shown(selected)) << "the selected row is out of view";
  const WidgetRect row = d.widget(selected);
  const WidgetRect area = d.widget("results");
  // Half a pixel of slack allows for rounding in the row's edges.
  EXPECT_GE(row.min.y, area.min.y - 0.5f);
  EXPECT_LE(row.max.y, area.max.y + 0.5f);
  EXPECT_FALSE(d.shown("hit-0"));  // scrolled, as little as needed
}

TEST(Browser, RevealsTheOpenedCapabilityOnceWhenTheSearchIsBlank) {
  FrameDriver d(true, ImVec2(1320.0f, 420.0f));
  // The middle capability of the middle topic, so revealing it means opening a topic and scrolling
  // the list.
  const std::vector<IndexTopic>& topics = index_models()[0].topics;
  const IndexTopic& topic = topics[topics.size() / 2];
  const std::string key = topic.caps[topic.caps.size() / 2].id;
  // A query that is not blank keeps the reveal pending until the text is cleared.
  d.state.search_query = "timer";
  open_capability(d.state, d.gui, SHIPPED, key, false);
  d.settle();
  EXPECT_TRUE(d.state.reveal);  // waits while the search text is not blank
  d.state.search_query.clear();
  d.settle();
  EXPECT_FALSE(d.state.reveal);
  ASSERT_TRUE(d.shown("cap:" + key)) << "the topic is open and the capability in view";
  const WidgetRect item = d.widget("cap:" + key);
  const WidgetRect area = d.widget("results");
  // Revealed means roughly centred: within 40 px of the centre of the results area.
  EXPECT_NEAR(item.centre().y, area.centre().y, 40.0f);
  // Once: the user may close the topic again.
  d.click("topic:" + topic.name);
  EXPECT_FALSE(d.shown("cap:" + key));
}

TEST(Browser, ACapabilityClickedOpensAndComputesItAndTheOverviewShowsTheModelPage) {
  FrameDriver d;
  const IndexTopic& topic = index_models()[0].topics.front();
  d.click("topic:" + topic.name);
  d.click("cap:" + topic.caps.front().id);
  ASSERT_TRUE(capability_page(d.state));
  EXPECT_EQ(d.page().key, topic.caps.front().id);
  EXPECT_EQ(d.started.size(), 1u);
  // A capability opened from the browser itself leaves no reveal pending.
  EXPECT_FALSE(d.state.reveal);

  d.click("overview");
  EXPECT_TRUE(std::holds_alternative<ModelPage>(d.state.page));
  EXPECT_TRUE(d.shown("link:" + topic.caps.front().id));
}

TEST(Generation, OnlyTheLatestComputesAnswerIsShown) {
  FrameDriver d;
  // Opening with true starts one compute and Ctrl+Enter a second, so there are two generations and
  // the first one is out of date.
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, true);
  d.press(SDLK_RETURN, KMOD_LCTRL);
  ASSERT_EQ(d.started.size(), 2u);
  // The answer to the first generation must be dropped: no answer is set, the page keeps computing
  // and no card is shown.
  d.send_computed(d.started[0].generation, "SOLVED", 1, "old");
  d.settle();
  EXPECT_FALSE(d.page().answer);
  EXPECT_TRUE(d.page().computing);
  EXPECT_FALSE(d.shown("answer-card"));
  // The answer to the latest generation is the one shown, with two figures.
  d.send_computed(d.started[1].generation, "SOLVED", 2, "new");
  d.settle();
  ASSERT_TRUE(d.page().answer);
  EXPECT_EQ(d.page().answer->rows[0].symbol, "new");
  EXPECT_FALSE(d.page().computing);
  EXPECT_TRUE(d.shown("answer-card"));
  EXPECT_EQ(d.page().figures.size(), 2u);

  // A late answer on the home page is dropped.
  d.click("home");
  // An answer arriving for the current generation after Home must not appear once the page is
  // opened again.
  d.send_computed(d.state.generation, "SOLVED");
  d.settle();
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
  d.settle();
  EXPECT_FALSE(d.page().answer);
}

TEST(Theme, TheToggleSwitchesTheThemeAndRedrawsOnlyFiguresOfTheOtherTheme) {
  FrameDriver d(true);
  d.click("theme");  // the home page: no figures
  EXPECT_FALSE(d.state.dark);
  // The light palette's card colour is expected as the window background after the toggle.
  EXPECT_EQ(ImGui::ColorConvertFloat4ToU32(ImGui::GetStyle().Colors[ImGuiCol_WindowBg]), palette(false).card);
  EXPECT_TRUE(d.rerenders.empty());

  open_capability(d.state, d.gui, SHIPPED, ASTABLE, true);
  d.answer_last("SOLVED", 2);
  d.settle();
  ASSERT_EQ(d.page().figures.size(), 2u);
  EXPECT_FALSE(d.page().figures_dark);
  d.click("theme");
  EXPECT_TRUE(d.state.dark);
  // Exactly one redraw, in the dark theme and the page's current generation, whose figure image is
  // the same one the page holds.
  ASSERT_EQ(d.rerenders.size(), 1u);
  EXPECT_TRUE(d.rerenders[0].dark);
  EXPECT_EQ(d.rerenders[0].generation, d.state.generation);
  EXPECT_EQ(d.rerenders[0].figures[1].title, "figure-1");
  EXPECT_EQ(d.rerenders[0].figures[1].image, d.page().figures[1].figure.image);  // shared, not copied

  // Switching back to the theme the figures were drawn in must add no redraw.
  d.click("theme");  // back to the theme the figures were drawn in: nothing to redraw
  EXPECT_FALSE(d.state.dark);
  EXPECT_EQ(d.rerenders.size(), 1u);
}

TEST(About, OpensFromTheTopBarAndClosesWithItsCloseButton) {
  FrameDriver d;
  EXPECT_FALSE(d.shown("about-close"));
  d.click("about");
  EXPECT_TRUE(d.state.about_open);
  d.settle();
  ASSERT_TRUE(d.shown("about-close"));
  // The window is found by its full name, whose part after "###" is its identifier.
  const ImGuiWindow* window = ImGui::FindWindowByName("About VELTRA Electronics Engineering###about");
  ASSERT_TRUE(window);
  // At least 420 wide, and wide enough for its title.
  EXPECT_GE(window->Size.x, 420.0f);
  // The text width is scaled by 22/14.5, about 1.52, before the comparison: a measured width of
  // 200 px requires a title bar at least 303 px wide.
  EXPECT_GE(window->TitleBarRect().GetWidth(),
            ImGui::CalcTextSize("About VELTRA Electronics Engineering").x * 22.0f / 14.5f);
  d.click("about-close");
  EXPECT_FALSE(d.state.about_open);
  d.settle();
  EXPECT_FALSE(d.shown("about-close"));
  d.click("about");
  EXPECT_TRUE(d.state.about_open);
}

TEST(TopBar, HomeDropsThePageAndTheReadingButKeepsAnUnreadQuestion) {
  FrameDriver d;
  d.state.question = "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF";
  d.settle();
  d.click("ask");
  ASSERT_TRUE(d.state.reading);
  ASSERT_TRUE(capability_page(d.state));
  EXPECT_TRUE(d.shown("reading-card"));
  // A failure set by hand, to show that Home keeps it while dropping the reading and the page.
  d.state.failure = AskFailure{"not read", {}};
  d.click("home");
  EXPECT_TRUE(std::holds_alternative<HomePage>(d.state.page));
  EXPECT_FALSE(d.state.reading);
  EXPECT_TRUE(d.state.failure);
  EXPECT_EQ(d.state.question, "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF");
}

TEST(TopBar, HomeShowsTheModelPageFromItsTop) {
  FrameDriver d(true, ImVec2(1320.0f, 560.0f));
  // The header's position is recorded before anything scrolls, as the reference for the checks
  // after Home.
  const WidgetRect top = d.widget("model-header");
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, true);
  d.answer_last("SOLVED", 2);
  d.settle();
  d.move_to(d.widget("inputs-card").centre());
  // A frame whose callback scrolls the wheel down by 40 with the pointer over the inputs card, far
  // enough that the capability card leaves the view.
  d.frame([] { ImGui::GetIO().MouseWheel = -40.0f; });
  d.settle();
  ASSERT_FALSE(d.shown("capability-card")) << "the page did not scroll";
  d.click("home");
  d.settle();
  ASSERT_TRUE(d.shown("model-header"));
  // Home must bring the header back to exactly where it started.
  EXPECT_FLOAT_EQ(d.widget("model-header").min.y, top.min.y);
  EXPECT_FALSE(d.state.scroll_to_top);  // taken by the central panel

  // Home on the home page itself scrolled down.
  d.move_to(d.widget("model-header").centre());
  d.frame([] { ImGui::GetIO().MouseWheel = -40.0f; });
  d.settle();
  ASSERT_FALSE(d.shown("model-header"));
  d.click("home");
  d.settle();
  EXPECT_TRUE(d.shown("model-header"));
}

TEST(TopBar, EnterInABlankQuestionBoxAsksNothing) {
  FrameDriver d;
  d.state.failure = AskFailure{"not read", {}};
  // Spaces and a tab: a question that counts as blank, so Enter must ask nothing and keep the
  // earlier failure.
  d.state.question = " \t ";
  d.settle();
  d.click("question");
  d.press(SDLK_RETURN);
  EXPECT_FALSE(d.text_field_focused());
  ASSERT_TRUE(d.state.failure);
  EXPECT_EQ(d.state.failure->message, "not read");
  EXPECT_FALSE(d.state.reading);
  EXPECT_TRUE(std::holds_alternative<HomePage>(d.state.page));
}

TEST(SearchPanel, ItsDragStopsWhereThePageColumnWouldBeNarrowerThanItsCards) {
  // A window only 760 wide, so both limits of the drag can be reached.
  FrameDriver d(true, ImVec2(760.0f, 1000.0f));
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
  d.settle();
  // Presses at the edge's centre for one frame, moves to x in ten even steps (from 300 to 100 that
  // is 20 px a step), then releases and settles.
  auto drag_edge_to = [&](float x) {
    const WidgetRect edge = d.widget("panel-edge");
    ImGuiIO& io = ImGui::GetIO();
    d.move_to(edge.centre());
    io.MouseDown[0] = true;
    d.frame();
    for (int step = 1; step <= 10; ++step) {
      d.move_to(ImVec2(edge.centre().x + (x - edge.centre().x) * static_cast<float>(step) / 10.0f, edge.centre().y));
    }
    io.MouseDown[0] = false;
    d.settle();
  };
  drag_edge_to(100.0f);
  // Dragging far to the left stops at a panel width of 250.
  EXPECT_FLOAT_EQ(d.widget("panel-edge").max.x, 250.0f);  // never narrower than 250
  drag_edge_to(740.0f);
  // Dragging far to the right stops where the central area keeps its least width: 760 minus
  // least_central_width().
  EXPECT_FLOAT_EQ(d.widget("panel-edge").max.x, 760.0f - least_central_width());
  const WidgetRect card = d.widget("capability-card");
  EXPECT_GE(card.max.x - card.min.x, LEAST_PAGE_COLUMN);
  const WidgetRect inputs = d.widget("inputs-card");
  // Reset and the unit field must stay inside the card's 16 px margin at the narrowest column.
  EXPECT_LE(d.widget("reset").max.x, inputs.max.x - 16.0f);  // within the card's margin
  EXPECT_LE(d.widget("unit:RA").max.x, inputs.max.x - 16.0f);
}

TEST(Pages, ASuggestionOfAnUnreadQuestionOpensAndComputesIt) {
  FrameDriver d;
  // The failure's suggestions come from the same search the test then uses to name the expected
  // key.
  d.state.failure = AskFailure{std::string(UNREAD_QUESTION_MESSAGE), search_hits("astable", 6)};
  ASSERT_FALSE(d.state.failure->suggestions.empty());
  d.settle();
  d.click("suggestion-0");
  EXPECT_FALSE(d.state.failure);
  ASSERT_TRUE(capability_page(d.state));
  EXPECT_EQ(d.page().key, search_hits("astable", 6)[0].key);
  EXPECT_EQ(d.started.size(), 1u);
}

TEST(Pages, ResetRestoresTheWorkedExampleAndComputes) {
  FrameDriver d;
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
  // The request is edited directly, so Reset has values to restore.
  d.page().request.rows[0].value = "7";
  d.page().request.rows[0].unit = "kohm";
  d.settle();
  d.click("reset");
  EXPECT_EQ(d.page().request.rows[0].value, "1000");
  EXPECT_EQ(d.page().request.rows[0].unit, "ohm");
  ASSERT_EQ(d.started.size(), 1u);
  EXPECT_EQ(d.started[0].request.rows[0].value, "1000");
}

TEST(Pages, ComputeIsDisabledWhileAComputeRuns) {
  FrameDriver d;
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, true);
  d.settle();
  // While the compute runs, the gui asks for animation so the spinner keeps turning.
  EXPECT_TRUE(d.gui.animate);  // the spinner turns
  // A click while computing must start nothing; after answer_last ends the compute, the same click
  // starts a second one.
  d.click("compute");
  EXPECT_EQ(d.started.size(), 1u);
  d.answer_last();
  d.settle();
  d.click("compute");
  EXPECT_EQ(d.started.size(), 2u);
}

TEST(Pages, TheCopyButtonCopiesEveryDigitWithTheUnit) {
  FrameDriver d;
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, true);
  d.answer_last();
  d.settle();
  d.click("copy-0");
  // The clipboard must hold every digit of the first result followed by its unit.
  EXPECT_STREQ(ImGui::GetClipboardText(), "68.6067 Hz");
}

TEST(Pages, AModelPageLinkOpensAndComputesItsCapability) {
  FrameDriver d;
  // The first capability of the second topic, reached through its link on the model page shown at
  // start.
  const IndexCap& cap = index_models()[0].topics[1].caps[0];
  d.click("link:" + cap.id);
  ASSERT_TRUE(capability_page(d.state));
  EXPECT_EQ(d.page().key, cap.id);
  EXPECT_EQ(d.started.size(), 1u);
  // One more frame, so that the central panel takes the scroll request the link set.
  d.frame();
  EXPECT_FALSE(d.state.scroll_to_top);  // taken by the central panel
}

TEST(Pages, AnotherReadingChosenOpensItWithTheQuestionsValues) {
  FrameDriver d;
  AskReading reading;
  reading.hit = make_hit(SHIPPED, ASTABLE, "", 1.0f, "");
  // One alternative reading; it appears as the first row of the reading card.
  reading.alternatives = {make_hit(SHIPPED, "elx_555_monostable", "", 0.0f, "")};
  reading.inputs = {{"RA", "2", "kohm"}, {"C", "1", "uF"}};
  reading.compute_now = true;
  d.state.question = "  a question  ";
  d.state.reading = reading;
  apply_reading(d.state, d.gui, SHIPPED, ASTABLE);
  d.settle();
  ASSERT_TRUE(d.shown("reading-card"));
  d.click("reading-0");
  ASSERT_TRUE(capability_page(d.state));
  EXPECT_EQ(d.page().key, "elx_555_monostable");
  // Choosing it records it as the capability asked for.
  EXPECT_EQ(d.state.asked, (CapabilityRef{SHIPPED, "elx_555_monostable"}));
  d.settle();
  EXPECT_TRUE(d.shown("reading-card"));
  // The question's own reading is then offered back in the first row.
  EXPECT_TRUE(d.shown("reading-0"));  // the question's own reading, offered back
}

TEST(Pages, AChoiceRowTakesAnEntryAndAnOptionalOneItsDefault) {
  FrameDriver d;
  open_capability(d.state, d.gui, SHIPPED, "elx_filter_order", false);
  d.settle();
  ASSERT_EQ(d.page().request.rows[0].type, "choice");
  d.click("choice:ftype");
  // One frame so the list appears before its entries are clicked.
  d.settle(1);  // the list appears
  // The default entry, labelled between em dashes, is offered only for rows that are not required.
  EXPECT_FALSE(d.shown("entry:\u2014 default \u2014"));  // a required row has no default entry
  d.click("entry:Chebyshev");
  EXPECT_EQ(d.page().request.rows[0].value, "Chebyshev");
  EXPECT_TRUE(d.started.empty());  // a choice computes nothing by itself

  // Marking the row optional makes the default entry available; choosing it empties the value.
  d.page().request.rows[0].required = false;
  d.settle();
  d.click("choice:ftype");
  d.settle(1);
  d.click("entry:\u2014 default \u2014");
  EXPECT_EQ(d.page().request.rows[0].value, "");
}

TEST(Pages, AReadingThatNeedsAnInputPutsTheFocusInItsField) {
  FrameDriver d;
  AskReading reading;
  reading.hit = make_hit(SHIPPED, ASTABLE, "", 1.0f, "");
  reading.inputs = {{"RA", "2", "kohm"}, {"C", "1", "uF"}};
  reading.needs = {"RB"};
  d.state.reading = reading;
  apply_reading(d.state, d.gui, SHIPPED, ASTABLE);
  d.settle();
  EXPECT_FALSE(d.state.focus_input);  // taken by the page
  EXPECT_TRUE(d.started.empty());
  ASSERT_TRUE(d.text_field_focused());
  d.type("4.7");
  // rows[1] is RB, the input the reading lacked.
  EXPECT_EQ(d.page().request.rows[1].value, "4.7");
  d.press(SDLK_RETURN);  // leaving the field with Enter computes
  ASSERT_EQ(d.started.size(), 1u);
  // The compute carries the reading's RA value "2", not the worked example's.
  EXPECT_EQ(d.started[0].request.rows[0].value, "2");
}

TEST(Pages, TheColumnIsCentredAndAtMost1180Wide) {
  // A window 2200 wide, wider than the column's 1180 cap, so the cap and the centring can be seen.
  FrameDriver d(true, ImVec2(2200.0f, 900.0f));
  open_capability(d.state, d.gui, SHIPPED, ASTABLE, false);
  d.settle();
  const WidgetRect card = d.widget("capability-card");
  EXPECT_FLOAT_EQ(card.max.x - card.min.x, 1180.0f);
  const WidgetRect inputs = d.widget("inputs-card");
  EXPECT_FLOAT_EQ(inputs.min.x, card.min.x);
  EXPECT_FLOAT_EQ(inputs.max.x, card.max.x);
}

}  // namespace
}  // namespace veltra
