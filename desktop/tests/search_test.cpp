// The capability search and the typed question for the application, against stand-in readers:
// hits in order with their index titles, the memo of the last search, readings and failures.
#include <gtest/gtest.h>

#include "search/search.h"

namespace veltra {

// These printers sit in namespace veltra, next to Hit and ReadInput, so argument-dependent lookup
// finds them for failure messages.
void PrintTo(const Hit& h, std::ostream* os) { *os << h.key << " | " << h.title << " | " << h.topic << " | " << h.score; }
void PrintTo(const ReadInput& r, std::ostream* os) { *os << r.name << "=" << r.value << "|" << r.unit; }

namespace {

// The model id that each hit from hits_from_search_text carries.
constexpr std::string_view SHIPPED = "electronics_engineering";

std::vector<std::string> keys_of(const std::vector<Hit>& hits) {
  std::vector<std::string> keys;
  for (const Hit& h : hits) keys.push_back(h.key);
  return keys;
}

// A search that answers every query with the same text and counts its calls.
struct CountingSearch {
  explicit CountingSearch(std::string t) : text(std::move(t)) {}
  std::string text;
  int calls = 0;
  std::vector<std::pair<std::string, size_t>> asked;
  // The lambda captures this, so the CountingSearch must outlive every search_hits call that uses
  // it. Each call records its query and limit.
  CapabilitySearch fn() {
    return [this](std::string_view q, size_t limit) {
      ++calls;
      asked.emplace_back(std::string(q), limit);
      return text;
    };
  }
};

// Hits sort by score, highest first, and ties go by model and then by key, which is why elx_a
// comes before elx_b at 2.5. An entry without a key is dropped. A missing score, a text score, or
// 1e999 (which overflows to infinity) becomes 0, so d, e and f come last in key order.
TEST(SearchHits, OrderedByScoreThenModelThenKey) {
  const std::vector<Hit> hits = hits_from_search_text(
      R"([{"key":"elx_b","score":2.5},{"key":"elx_c","score":7},{"key":"elx_a","score":2.5},{"name":"no key"},
          {"key":"elx_d"},{"key":"elx_e","score":"9"},{"key":"elx_f","score":1e999}])",
      60);
  EXPECT_EQ(keys_of(hits), (std::vector<std::string>{"elx_c", "elx_a", "elx_b", "elx_d", "elx_e", "elx_f"}));
  EXPECT_EQ(hits[0].score, 7.0f);
  for (size_t i = 3; i < hits.size(); ++i) EXPECT_EQ(hits[i].score, 0.0f) << hits[i].key;  // missing, text, not finite
  for (const Hit& h : hits) EXPECT_EQ(h.model_id, SHIPPED);

  // The limit trims the list: two entries with limit 1 leave one hit.
  EXPECT_EQ(hits_from_search_text(R"([{"key":"elx_b","score":1},{"key":"elx_a","score":2}])", 1).size(), 1u);
  EXPECT_TRUE(hits_from_search_text("not json", 60).empty());
  // A top-level object, like text that is not JSON, yields no hits.
  EXPECT_TRUE(hits_from_search_text(R"({"key":"elx_a"})", 60).empty());
}

// hit_before compares model id before key: "another_model" sorts before "electronics_engineering",
// so other_model comes first even though the keys are equal. Equal hits are not before each other.
TEST(SearchHits, KeyIsTheLastTieBreakAndAPrefixComesFirst) {
  Hit a{"elx_a", "", "", "", SHIPPED, 1.0f};
  Hit ab{"elx_ab", "", "", "", SHIPPED, 1.0f};
  EXPECT_TRUE(hit_before(a, ab));
  EXPECT_FALSE(hit_before(ab, a));
  EXPECT_FALSE(hit_before(a, a));
  Hit other_model{"elx_a", "", "", "", "another_model", 1.0f};
  EXPECT_TRUE(hit_before(other_model, a));
}

// The index of the named model decides: for a key it lists, its title and topic replace the ones
// passed in. Under another model id the same key keeps the passed name, and the display name is
// the id itself. An unlisted key with an empty name is titled by its key.
TEST(SearchHits, TitleAndTopicComeFromTheIndexWhenItListsTheKey) {
  const Hit listed = make_hit(SHIPPED, "elx_555_astable", "a search name", 3.0f, "a search topic");
  EXPECT_EQ(listed.title, "555 timer astable: frequency and duty cycle");
  EXPECT_EQ(listed.topic, "Oscillators");
  EXPECT_EQ(listed.model_display, "Electronics Engineering");
  EXPECT_EQ(listed.score, 3.0f);

  const Hit unlisted = make_hit(SHIPPED, "elx_not_listed", "a search name", 0.0f, "a search topic");
  EXPECT_EQ(unlisted.title, "a search name");
  EXPECT_EQ(unlisted.topic, "a search topic");
  EXPECT_EQ(make_hit(SHIPPED, "elx_not_listed", "", 0.0f, "").title, "elx_not_listed");

  const Hit other = make_hit("another_model", "elx_555_astable", "n", 0.0f, "t");
  EXPECT_EQ(other.model_display, "another_model");
  EXPECT_EQ(other.title, "n");
}

TEST(SearchHits, TheMemoAnswersARepeatAndKeepsOneSearch) {
  SearchMemo memo;
  CountingSearch search{R"([{"key":"elx_555_astable","score":4}])"};

  // Blanks include U+00A0 and U+3000. A blank query calls nothing and leaves the memo empty.
  EXPECT_TRUE(search_hits(memo, search.fn(), "", 60).empty());
  EXPECT_TRUE(search_hits(memo, search.fn(), " \t\u00a0\u3000", 60).empty());
  EXPECT_EQ(search.calls, 0);
  EXPECT_FALSE(memo.peek());

  const std::vector<Hit> first = search_hits(memo, search.fn(), "energy", 60);
  // The search is asked for "energy" only once, because the trimmed query and the limit match the
  // memo.
  const std::vector<Hit> again = search_hits(memo, search.fn(), "  energy", 60);  // a leading blank is dropped
  EXPECT_EQ(first, again);
  EXPECT_EQ(search.calls, 1);
  EXPECT_EQ(search.asked.back(), (std::pair<std::string, size_t>{"energy", 60}));

  (void)search_hits(memo, search.fn(), "energy ", 60);  // a trailing blank counts
  EXPECT_EQ(search.calls, 2);
  EXPECT_EQ(memo.peek()->query, "energy ");

  // The panel's limit and the suggestions' limit evict each other.
  for (size_t limit : {6u, 60u, 6u}) (void)search_hits(memo, search.fn(), "energy", limit);
  EXPECT_EQ(search.calls, 5);

  // A blank query leaves the memo as it was.
  (void)search_hits(memo, search.fn(), "   ", 6);
  EXPECT_EQ(memo.peek()->query, "energy");
  EXPECT_EQ(memo.peek()->limit, 6u);
}

// Four hits are returned at most 3 at a time. With limit 0 the memo holds ("x", 3), so the call
// goes to the search again and returns none.
TEST(SearchHits, NeverLongerThanTheLimit) {
  SearchMemo memo;
  CountingSearch search{R"([{"key":"elx_a"},{"key":"elx_b"},{"key":"elx_c"},{"key":"elx_d"}])"};
  EXPECT_EQ(search_hits(memo, search.fn(), "x", 3).size(), 3u);
  EXPECT_EQ(search_hits(memo, search.fn(), "x", 0).size(), 0u);
}

// A number is split off only when blanks (including U+00A0) follow it and a unit comes after.
// "3kg" and "2e V" stay whole values, the outer blanks are trimmed, and the unit keeps its inner
// blanks.
TEST(AskReading, NumberAndUnitSplit) {
  struct Case {
    std::string_view text, value, unit;
  };
  const Case cases[] = {
      {"3 kg", "3", "kg"},
      {" -1.5e-3  mA ", "-1.5e-3", "mA"},
      {"10 k ohm", "10", "k ohm"},
      {"3kg", "3kg", ""},
      {"2e V", "2e V", ""},
      {"1.2.3 V", "1.2.3", "V"},
      {". V", ". V", ""},
      {"4", "4", ""},
      {"abc", "abc", ""},
      {"+2E+3\u00a0Hz", "+2E+3", "Hz"},
      {"-", "-", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(split_number_unit(c.text), (ValueAndUnit{std::string(c.value), std::string(c.unit)})) << c.text;
  }
}

// Strings lose their quotes. A flat array is joined with ", ", nested arrays and objects become
// compact JSON, and null becomes empty.
TEST(AskReading, InputValuesBecomeRowTexts) {
  struct Case {
    std::string_view json, value, unit;
  };
  const Case cases[] = {
      {"4", "4", ""},
      {R"("4")", "4", ""},
      {"true", "true", ""},
      {"false", "false", ""},
      {R"([1, "a", null])", "1, a, null", ""},
      {"[[1, 2], [3, 4]]", "[[1,2],[3,4]]", ""},
      {R"({"a": 1})", R"({"a":1})", ""},
      {"null", "", ""},
      {R"("3 kg")", "3", "kg"},
      {R"(["3 kg"])", "3 kg", ""},  // only a text gives a unit
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read_input_texts(*parse_json_text(c.json)), (ValueAndUnit{std::string(c.value), std::string(c.unit)}))
        << c.json;
  }
}

// A reader that replies with a fixed object and records the question it was given.
struct Services {
  explicit Services(JsonValue r) : reply(std::move(r)) {}
  JsonValue reply;
  std::string search_text = "[]";
  std::string asked;
  std::vector<Hit> suggested;
  int reads = 0;
  // Returns the reader, the capability search and the suggestion source, in that order. The
  // EXPECTs on limit show that search_and_ask asks the search for 20 hits and asks for 6
  // suggestions.
  QuestionServices get() {
    return {[this](std::string_view q) {
              ++reads;
              asked = std::string(q);
              return reply;
            },
            [this](std::string_view, size_t limit) {
              EXPECT_EQ(limit, 20u);
              return search_text;
            },
            [this](std::string_view, size_t limit) {
              EXPECT_EQ(limit, 6u);
              return suggested;
            }};
  }
};

// The parse result is dereferenced, so every text passed in must be valid JSON.
JsonValue json(std::string_view text) { return *parse_json_text(text); }

TEST(AskReading, ABlankQuestionIsNotRead) {
  Services s{json("{}")};
  const AskOutcome out = search_and_ask(" \u00a0\u3000 ", s.get());
  EXPECT_EQ(std::get<AskFailure>(out), (AskFailure{std::string(BLANK_QUESTION_MESSAGE), {}}));
  EXPECT_EQ(s.reads, 0);
}

TEST(AskReading, TheQuestionIsTrimmedBeforeTheReaderSeesIt) {
  Services s{json(R"({"capability":null,"outcome":"OUT_OF_SCOPE","message":"m"})")};
  (void)search_and_ask("\u3000 555 astable\u00a0 ", s.get());
  EXPECT_EQ(s.asked, "555 astable");
}

// The hit's score comes from the first search entry with the capability's key: 2.5, not the later
// 8. Inputs come from request.inputs, and the top-level inputs are ignored. Alternatives drop the
// capability itself, the repeat of elx_x1 and the non-text 5, then stop at six, so elx_x7 is lost.
// Each takes its name as title and 0 as score. Needs keep only the texts.
TEST(AskReading, AReadingWithItsInputsScoreAndAlternatives) {
  Services s{json(R"({
    "capability": "elx_555_astable", "name": "astable",
    "request": {"key": "elx_555_astable", "inputs": {"RA": "1 kohm", "RB": 4, "C": null}, "target": "f"},
    "inputs": {"ignored": "1"},
    "alternatives": [{"capability": "elx_555_astable", "name": "self"}, {"capability": "elx_x1"},
                     {"capability": "elx_x2", "name": "two"}, {"capability": "elx_x1"}, {"capability": 5},
                     {"capability": "elx_x3"}, {"capability": "elx_x4"}, {"capability": "elx_x5"},
                     {"capability": "elx_x6"}, {"capability": "elx_x7"}],
    "outcome": "SOLVED", "message": "ok", "needs": ["RA", 3, "C"], "answer": {"outcome": "SOLVED"}})")};
  s.search_text = R"([{"key":"elx_other","score":9},{"key":"elx_555_astable","score":2.5},
                      {"key":"elx_555_astable","score":8}])";
  const AskReading r = std::get<AskReading>(search_and_ask("astable", s.get()));
  EXPECT_EQ(r.hit.key, "elx_555_astable");
  EXPECT_EQ(r.hit.title, "555 timer astable: frequency and duty cycle");  // the index's, not the reply's
  EXPECT_EQ(r.hit.topic, "Oscillators");
  EXPECT_EQ(r.hit.score, 2.5f);  // the first hit with the key decides
  EXPECT_EQ(r.inputs, (std::vector<ReadInput>{{"RA", "1", "kohm"}, {"RB", "4", ""}, {"C", "", ""}}));
  EXPECT_EQ(keys_of(r.alternatives),
            (std::vector<std::string>{"elx_x1", "elx_x2", "elx_x3", "elx_x4", "elx_x5", "elx_x6"}));
  EXPECT_EQ(r.alternatives[1].title, "two");
  for (const Hit& h : r.alternatives) EXPECT_EQ(h.score, 0.0f);
  EXPECT_EQ(r.target, "f");
  EXPECT_EQ(r.outcome, "SOLVED");
  EXPECT_EQ(r.message, "ok");
  EXPECT_EQ(r.needs, (std::vector<std::string>{"RA", "C"}));
  EXPECT_TRUE(r.compute_now);
}

// compute_now needs an "answer" that is present and not null, and an outcome other than AMBIGUOUS.
// The answer's own contents do not matter, so even 1 counts.
TEST(AskReading, ComputeNowOnlyWithAnAnswerAndNotAmbiguous) {
  struct Case {
    std::string_view extra;
    bool compute_now;
  };
  const Case cases[] = {
      {R"("outcome":"AMBIGUOUS","answer":{"outcome":"SOLVED"})", false},
      {R"("outcome":"NEEDS_INPUT")", false},
      {R"("outcome":"NEEDS_INPUT","answer":null)", false},
      {R"("outcome":"INVALID_INPUT","answer":{"outcome":"INVALID_INPUT"})", true},
      {R"("answer":1)", true},
  };
  for (const Case& c : cases) {
    Services s{json(std::string(R"({"capability":"elx_555_astable",)") + std::string(c.extra) + "}")};
    EXPECT_EQ(std::get<AskReading>(search_and_ask("q", s.get())).compute_now, c.compute_now) << c.extra;
  }
}

// request.inputs is not an object here, so the reply's top-level inputs are read instead. A key
// absent from the search scores 0, and an empty name gives the key as title.
TEST(AskReading, InputsFallBackToTheReplysOwnAndScoreToZero) {
  Services s{json(R"({"capability":"elx_unlisted","name":"","request":{"inputs":[1]},"inputs":{"A":"2 V"}})")};
  s.search_text = R"([{"key":"elx_other","score":9}])";
  AskReading r = std::get<AskReading>(search_and_ask("q", s.get()));
  EXPECT_EQ(r.inputs, (std::vector<ReadInput>{{"A", "2", "V"}}));
  EXPECT_EQ(r.hit.score, 0.0f);
  EXPECT_EQ(r.hit.title, "elx_unlisted");
  EXPECT_EQ(r.hit.topic, "");
  EXPECT_FALSE(r.target);

  // Inputs that are a text give no rows, and a search that cannot be read still gives a reading.
  s.reply = json(R"({"capability":"elx_unlisted","inputs":"none"})");
  s.search_text = "not json";
  r = std::get<AskReading>(search_and_ask("q", s.get()));
  EXPECT_TRUE(r.inputs.empty());
  EXPECT_EQ(r.outcome, "");
}

// A null capability fails. An AMBIGUOUS reply with a text message passes its message on and makes
// its alternatives the suggestions, repeats included.
TEST(AskReading, AnUnreadQuestionSaysWhyOnlyWhenAmbiguous) {
  Services s{json(R"({"capability":null,"outcome":"AMBIGUOUS","message":"Which one?",
                      "alternatives":[{"capability":"elx_a"},{"capability":"elx_a"},{"capability":"elx_b"}]})")};
  s.suggested = {make_hit(SHIPPED, "elx_s", "", 1.0f, "")};
  AskFailure f = std::get<AskFailure>(search_and_ask("q", s.get()));
  EXPECT_EQ(f.message, "Which one?");
  EXPECT_EQ(keys_of(f.suggestions), (std::vector<std::string>{"elx_a", "elx_a", "elx_b"}));  // repeats kept

  s.reply = json(R"({"capability":null,"outcome":"INVALID_INPUT","message":"Too long."})");
  f = std::get<AskFailure>(search_and_ask("q", s.get()));
  EXPECT_EQ(f.message, UNREAD_QUESTION_MESSAGE);
  EXPECT_EQ(keys_of(f.suggestions), (std::vector<std::string>{"elx_s"}));  // the best hits of the question

  s.reply = json(R"({"outcome":"AMBIGUOUS","message":5,"alternatives":[
      {"capability":"elx_1"},{"capability":"elx_2"},{"capability":"elx_3"},{"capability":"elx_4"},
      {"capability":"elx_5"},{"capability":"elx_6"},{"capability":"elx_7"}]})");
  // The message is not a text, so the generic message is used. Yet six suggestions come back, not
  // the one from s.suggested: these are the first six of the seven alternatives.
  f = std::get<AskFailure>(search_and_ask("q", s.get()));
  EXPECT_EQ(f.message, UNREAD_QUESTION_MESSAGE);
  EXPECT_EQ(f.suggestions.size(), 6u);
}

// The overloads without services use the shipped reader and search.
TEST(AskReading, TheShippedReaderReadsAWorkedExample) {
  const AskReading r =
      std::get<AskReading>(search_and_ask(" 555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF "));
  EXPECT_EQ(r.hit.key, "elx_555_astable");
  EXPECT_EQ(r.hit.topic, "Oscillators");
  EXPECT_GT(r.hit.score, 0.0f);
  EXPECT_EQ(r.inputs, (std::vector<ReadInput>{{"C", "10", "uF"}, {"RA", "1000", "ohm"}, {"RB", "10000", "ohm"}}));
  EXPECT_EQ(r.outcome, "SOLVED");
  EXPECT_TRUE(r.compute_now);

  const AskFailure f = std::get<AskFailure>(search_and_ask("what is the colour of the sky"));
  EXPECT_EQ(f.message, UNREAD_QUESTION_MESSAGE);
  EXPECT_LE(f.suggestions.size(), 6u);

  const std::vector<Hit> hits = search_hits("555 astable", 60);
  ASSERT_FALSE(hits.empty());
  EXPECT_EQ(hits[0].key, "elx_555_astable");
  EXPECT_EQ(hits[0].title, "555 timer astable: frequency and duty cycle");
}

}  // namespace
}  // namespace veltra
