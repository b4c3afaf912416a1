// Questions asked of the shipped model: every documented question of the pack read with the
// outcome it documents, the worked example through ask-eval, and the capability search.
#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "ask/ask.h"
#include "ask/forms.h"
#include "ask/search.h"
#include "engine/answer.h"
#include "command_run.h"
#include "lib/model.h"

namespace veltra {
namespace {

// Returns the value as JSON text, so strings keep their quotes and expectations read like
// "\"SOLVED\"". An absent key gives "(absent)", which no written value equals.
std::string field(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  return v ? write_json(*v) : "(absent)";
}

// Returns a string's text without quotes. A key that holds a non-string, such as a null
// capability, also reads as "(absent)", which is why the null check below uses field.
std::string text_field(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  return v && v->is_string() ? v->as_string() : "(absent)";
}

// The pack's own inputs of a form, answered as compute answers a request.
std::string computed_answer(const Model& model, const std::string& key, const JsonValue& inputs) {
  // Computes with no target, then renders the result the way the reply's answer is written, so the
  // two compare as text.
  return answer_object_text(compute(model, key, request_inputs(inputs), std::nullopt));
}

TEST(AskShippedModel, EveryDocumentedQuestionGivesItsDocumentedOutcome) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(model.forms.empty());
  size_t solved = 0;
  for (const JsonValue& form : model.forms) {
    const std::string question = text_field(form, "q");
    const std::string outcome = text_field(form, "outcome");
    // Every failure inside the loop names the form's question.
    SCOPED_TRACE(question);
    const JsonValue reply = ask(model, question);
    EXPECT_EQ(text_field(reply, "outcome"), outcome);
    EXPECT_EQ(text_field(reply, "reading"), "form");
    // Documented questions that are not SOLVED must give no capability and the fixed message,
    // whatever their outcome.
    if (outcome != "SOLVED") {
      EXPECT_EQ(field(reply, "capability"), "null");
      EXPECT_EQ(text_field(reply, "message"),
                "This documented question is not answered by the package: see the capability's guide for what it "
                "computes.");
      continue;
    }
    ++solved;
    const std::string key = text_field(form, "key");
    EXPECT_EQ(text_field(reply, "capability"), key);
    // The values read from the question are the pack's, in the pack's order.
    const JsonValue* read = reply.find("inputs");
    const JsonValue* stated = form.find("inputs");
    ASSERT_TRUE(read && stated);
    // Compared by index, so the same keys in another order fail.
    ASSERT_EQ(read->members().size(), stated->members().size());
    for (size_t i = 0; i < read->members().size(); ++i) {
      EXPECT_EQ(read->members()[i].key, stated->members()[i].key);
      EXPECT_TRUE(values_agree(read->members()[i].value, stated->members()[i].value, false))
          << read->members()[i].key << ": " << write_json(read->members()[i].value);
    }
    EXPECT_EQ(field(reply, "answer"), computed_answer(model, key, *stated));
  }
  EXPECT_GT(solved, 0u);
}

TEST(AskShippedModel, WorkedExampleAndItsDocumentedVariants) {
  const Model& model = electronics_engineering_model();
  // The expected frequency equals 1/(ln 2 × (RA + 2·RB) × C) = 1/(0.6931 × 21000 Ω × 10 µF) ≈
  // 6.86998 Hz.
  const JsonValue solved = ask(model, "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF");
  EXPECT_EQ(field(solved, "outcome"), "\"SOLVED\"");
  EXPECT_EQ(field(solved, "message"), "\"555 timer astable: frequency and duty cycle.\"");
  EXPECT_EQ(field(*solved.find("answer"), "value"), "6.86997638519");
  EXPECT_EQ(field(*solved.find("answer"), "unit"), "\"Hz\"");

  // The same form reads other values.
  const JsonValue other = ask(model, "555 astable: RA = 2200 ohm, RB = 10000 ohm, C = 10 uF.");
  // The trailing period is still read. The placed inputs come out ordered C, RA, RB, not in the
  // question's order.
  EXPECT_EQ(field(other, "inputs"), R"({"C":"10 uF","RA":"2200 ohm","RB":"10000 ohm"})");
  EXPECT_EQ(field(other, "outcome"), "\"SOLVED\"");

  // Leaving out RA gives this whole reply: NEEDS_INPUT, a null capability, no inputs and the
  // "form" reading.
  EXPECT_EQ(write_json(ask(model, "555 astable: RB = 10000 ohm, C = 10 uF")),
            R"({"outcome":"NEEDS_INPUT","capability":null,"inputs":{},"target":null,"message":"This documented )"
            R"(question is not answered by the package: see the capability's guide for what it computes.",)"
            R"("reading":"form"})");
  // An extra symbol the form does not have makes the question fall out of the form.
  EXPECT_EQ(field(ask(model, "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF, zz = 1"), "outcome"),
            "\"UNRECOGNIZED_FORMAT\"");
}

TEST(AskShippedModel, LengthLimits) {
  const Model& model = electronics_engineering_model();
  const std::string example = "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF";
  // Padded with blanks to exactly 2000 characters, the question still solves. One more blank
  // crosses the limit, so trailing blanks count toward the length.
  const std::string padded = example + std::string(2000 - example.size(), ' ');
  EXPECT_EQ(field(ask(model, padded), "outcome"), "\"SOLVED\"");
  EXPECT_EQ(field(ask(model, padded + " "), "message"), "\"The question is longer than 2000 characters.\"");
  std::string many;
  // 200 × "R 1 " is 800 characters, under 2000, yet it is refused with a different message, so a
  // second limit besides the character count applies.
  for (int i = 0; i < 200; ++i) many += "R 1 ";
  EXPECT_EQ(field(ask(model, many), "message"), "\"The question is too long to read.\"");
  EXPECT_EQ(field(ask(model, ""), "message"), "\"Type a question, e.g. one of the documented examples.\"");
}

TEST(SearchShippedModel, KeyWordsListTheirCapabilityFirst) {
  const Model& model = electronics_engineering_model();
  const JsonValue hits = *parse_json_text(search_capabilities(model, "elx 555 astable", 5));
  ASSERT_FALSE(hits.items().empty());
  const JsonValue& first = hits.items()[0];
  std::string members;
  for (const JsonMember& m : first.members()) members += m.key + " ";
  // The member names and their order are both fixed.
  EXPECT_EQ(members, "key name kind topic score snippet ");
  EXPECT_EQ(text_field(first, "key"), "elx_555_astable");
  EXPECT_EQ(text_field(first, "kind"), "procedure");
  // An empty query, one made only of "the " or one made only of punctuation gives an empty JSON
  // array.
  for (const char* query : {"", "the ", "?!"}) EXPECT_EQ(search_capabilities(model, query, 5), "[]") << query;
}

TEST(SearchShippedModel, TheWordBeingTypedMatchesAsAPrefix) {
  const Model& model = electronics_engineering_model();
  const std::shared_ptr<const ReaderIndex> index = reader_index(model);
  const WordId amplifier = *index->word_id("amplifier");
  // Returns 0 when amplifier is not among the matches of the word.
  auto similarity = [&](std::string_view word, bool typed) {
    for (const WordMatch& m : match_index_words(*index, word, typed))
      if (m.word == amplifier) return m.similarity;
    return 0.0f;
  };
  // A prefix being typed scores 0.85, while the same prefix as a finished word scores 0.7. "am"
  // matches only while typed, and the misspelt "amplifer" still scores 0.65.
  EXPECT_EQ(similarity("amp", true), 0.85f);
  EXPECT_EQ(similarity("amp", false), 0.7f);
  EXPECT_EQ(similarity("am", true), 0.85f);
  EXPECT_EQ(similarity("am", false), 0.0f);
  EXPECT_EQ(similarity("amplifer", false), 0.65f);
  // Typed without a trailing space, "amp" scores the amplifiers higher.
  const JsonValue typed = *parse_json_text(search_capabilities(model, "amp", 1));
  const JsonValue finished = *parse_json_text(search_capabilities(model, "amp ", 1));
  EXPECT_GT(*typed.items()[0].find("score")->if_f64(), *finished.items()[0].find("score")->if_f64());
}

// Threads share the one index and read it without locks; each call's answer is its own.
TEST(AskShippedModel, SeveralThreadsAskAndSearchAtOnce) {
  const Model& model = electronics_engineering_model();
  const std::string question = "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF";
  // The baseline reply and hits are computed on this thread before any worker starts.
  const std::string reply = write_json(ask(model, question));
  const std::string hits = search_capabilities(model, "timer frequency", 5);
  std::vector<std::thread> threads;
  // Atomic because the four threads may increment it at once; 4 × 20 iterations × 2 calls give 160
  // compared results.
  std::atomic<int> differences{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < 20; ++i) {
        if (write_json(ask(model, question)) != reply) ++differences;
        if (search_capabilities(model, "timer frequency", 5) != hits) ++differences;
      }
    });
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(differences.load(), 0);
}

// The output of ask-eval (with `options` and the environment `env` before it) for the input lines.
std::string run_ask_eval(const std::vector<std::string>& inputs, const std::string& options = "",
                         const std::string& env = "") {
  // The process id in the name keeps parallel test processes from sharing an input file.
  const std::filesystem::path input_file =
      std::filesystem::temp_directory_path() / ("veltra_ask_eval_" + std::to_string(getpid()) + ".txt");
  {
    // The inner scope closes the stream, so the file is complete before the command reads it.
    std::ofstream out(input_file);
    for (const std::string& line : inputs) out << line << '\n';
  }
  // env goes before the command, so the shell sets it for ask-eval only. Stderr is merged into the
  // output, so any message on it becomes an extra line that the callers' line counts catch.
  const std::string command = env + " " + std::string(VELTRA_BIN_DIR) + "/ask-eval " + options + " < " +
                              input_file.string() + " 2>&1";
  const CommandRun run = run_command(command);
  // A non-zero status fails the test, but the output is still returned for the later checks.
  EXPECT_EQ(run.status, 0);
  std::filesystem::remove(input_file);
  return run.out;
}

// Text after the last newline is dropped: "a\nb" gives only "a".
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(text.substr(start, end - start));
  return lines;
}

std::vector<std::string> table_lines(const std::string& name) {
  std::ifstream in(std::string(VELTRA_MODEL_TEST_DATA) + "/" + name);
  EXPECT_TRUE(in) << name;
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);)
    if (!line.empty() && line[0] != '#') lines.push_back(line);
  return lines;
}

// Each input line of the table is followed by the line ask-eval answers it with.
void expect_answers(const std::string& table, const std::string& options = "") {
  const std::vector<std::string> lines = table_lines(table);
  std::vector<std::string> inputs, expected;
  // Lines alternate between input and expected answer. An odd number of lines leaves one input
  // without an answer, and the assert fails.
  for (const std::string& line : lines) (inputs.size() == expected.size() ? inputs : expected).push_back(line);
  ASSERT_EQ(inputs.size(), expected.size()) << table;
  const std::vector<std::string> got = lines_of(run_ask_eval(inputs, options));
  ASSERT_EQ(got.size(), inputs.size()) << table;
  for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << inputs[i];
}

TEST(AskEval, ToolAnswersEachLineAsDocumented) { expect_answers("ask_eval.txt"); }

TEST(AskEval, RelationReaderOnAPackOfRelations) {
  // Runs ask-eval on the relations pack from the test data instead of the shipped model.
  expect_answers("ask_relations_eval.txt",
                 "--pack " + std::string(VELTRA_MODEL_TEST_DATA) + "/ask_relations/pack.json");
}

// What a reply says the question states and gives: capability, inputs, needs, outcome and answer.
std::string reading_of(const JsonValue& reply) {
  std::string out;
  // Absent keys show as "(absent)", so two replies match only when the same keys are missing.
  for (const char* key : {"capability", "inputs", "needs", "outcome", "answer"}) out += field(reply, key) + " ";
  return out;
}

JsonValue reply_of(const std::string& line) {
  JsonResult<JsonValue> reply = parse_json_text(line);
  // An unparsable line fails the test and gives a default JsonValue, so the checks that follow
  // fail on it too.
  EXPECT_TRUE(reply) << line;
  return reply ? std::move(*reply) : JsonValue();
}

// "a | b" gives {"a", "b"}, and text with no " | " gives the whole text.
std::vector<std::string> split_at_bars(const std::string& text) {
  std::vector<std::string> out;
  for (size_t start = 0;;) {
    const size_t bar = text.find(" | ", start);
    out.push_back(text.substr(start, bar - start));
    if (bar == std::string::npos) return out;
    start = bar + 3;
  }
}

// The placed inputs as "SYM=VALUE; ..." in the reply's order, each value as JSON ("10 kohm" with
// its quotes dropped).
std::string placed_values(const JsonValue& inputs) {
  // Inputs {"R":"10 kohm","n":3} give "R=10 kohm; n=3".
  std::string out;
  for (const JsonMember& m : inputs.members()) {
    if (!out.empty()) out += "; ";
    out += m.key + "=" + (m.value.is_string() ? m.value.as_string() : write_json(m.value));
  }
  return out;
}

// A number written as engineers write it reads as the same question written plainly; what is not
// read as a number (a piece of one, a value with a measure its input does not take) is placed on
// no input and named in the reply; a word that changes a value from a clause of its own leaves the
// question unanswered and is named; a question whose reading is certain places exactly its values.
TEST(AskEval, NumbersAsEngineersWriteThem) {
  enum class Kind { Alike, Unplaced, Refused, Reads };
  struct Row {
    Kind kind;
    std::vector<std::string> fields;
  };
  std::vector<Row> rows;
  std::vector<std::string> inputs;
  for (const std::string& line : table_lines("ask_numbers.txt")) {
    // A line with none of the three prefixes must start with "reads: ", or the assert stops the
    // test.
    const Kind kind = line.starts_with("alike: ")      ? Kind::Alike
                      : line.starts_with("unplaced: ") ? Kind::Unplaced
                      : line.starts_with("refused: ")  ? Kind::Refused
                                                       : Kind::Reads;
    ASSERT_TRUE(kind != Kind::Reads || line.starts_with("reads: ")) << line;
    Row row{kind, split_at_bars(line.substr(line.find(": ") + 2))};
    // alike has two questions, refused a word and a question, unplaced symbols, a word and a
    // question, and reads a question, the placed values and the outcome.
    ASSERT_EQ(row.fields.size(), kind == Kind::Alike || kind == Kind::Refused ? 2u : 3u) << line;
    // An alike row asks both of its questions. Every other row asks once, from the field that
    // holds its question.
    if (kind == Kind::Alike) inputs.insert(inputs.end(), {"ask: " + row.fields[0], "ask: " + row.fields[1]});
    else inputs.push_back("ask: " + row.fields[kind == Kind::Unplaced ? 2 : kind == Kind::Refused ? 1 : 0]);
    rows.push_back(std::move(row));
  }
  const std::vector<std::string> got = lines_of(run_ask_eval(inputs));
  ASSERT_EQ(got.size(), inputs.size());
  // at walks the replies in the order the inputs were pushed; an alike row consumes two.
  size_t at = 0;
  for (const Row& row : rows) {
    const JsonValue reply = reply_of(got[at++]);
    if (row.kind == Kind::Alike) {
      EXPECT_EQ(reading_of(reply), reading_of(reply_of(got[at++]))) << row.fields[0];
      continue;
    }
    if (row.kind == Kind::Refused) {
      // The word that changes a value must be named in the message, and the question must not be
      // SOLVED.
      EXPECT_NE(text_field(reply, "message").find(row.fields[0]), std::string::npos)
          << row.fields[1] << ": " << text_field(reply, "message");
      EXPECT_NE(text_field(reply, "outcome"), "SOLVED") << row.fields[1];
      continue;
    }
    const JsonValue* placed = reply.find("inputs");
    if (row.kind == Kind::Reads) {
      const std::string& question = row.fields[0];
      ASSERT_TRUE(placed && placed->is_object()) << question;
      EXPECT_EQ(placed_values(*placed), row.fields[1]) << question;
      EXPECT_EQ(text_field(reply, "outcome"), row.fields[2]) << question << ": " << text_field(reply, "message");
      // A question whose reading is certain must not report any value that could not be placed.
      EXPECT_EQ(text_field(reply, "message").find("could not be placed"), std::string::npos) << question;
      continue;
    }
    ASSERT_TRUE(placed && placed->is_object()) << row.fields[2];
    // The symbols are separated by ", ", and none of them may appear among the placed inputs.
    for (size_t start = 0, comma = 0; comma != std::string::npos; start = comma + 2) {
      comma = row.fields[0].find(", ", start);
      const std::string symbol = row.fields[0].substr(start, comma - start);
      EXPECT_FALSE(placed->find(symbol)) << symbol << " in " << row.fields[2];
    }
    // The message must name the unread text given in the row.
    EXPECT_NE(text_field(reply, "message").find(row.fields[1]), std::string::npos)
        << row.fields[2] << ": " << text_field(reply, "message");
    EXPECT_NE(text_field(reply, "outcome"), "SOLVED") << row.fields[2];
  }
}

// The trace of the free-text route: at most eight lines before each reply, and only when
// VELTRA_ASK_DEBUG is exactly "1".
TEST(AskEval, TraceOfTheReadingsOnRequest) {
  std::vector<std::string> inputs, expected;
  // Lines starting with "ask: " are inputs; all other lines are the expected trace and reply
  // lines, in order.
  for (const std::string& line : table_lines("ask_trace_eval.txt"))
    (line.starts_with("ask: ") ? inputs : expected).push_back(line);
  EXPECT_EQ(lines_of(run_ask_eval(inputs, "", "VELTRA_ASK_DEBUG=1")), expected);
  const std::vector<std::string> replies = lines_of(run_ask_eval(inputs));
  // Values other than exactly "1", namely "true", "0", "11" and an empty string, must give the
  // same output as no variable at all.
  for (const char* value : {"true", "0", "11", "\"\""})
    EXPECT_EQ(lines_of(run_ask_eval(inputs, "", std::string("VELTRA_ASK_DEBUG=") + value)), replies) << value;
  // Without the trace there is exactly one reply line per question.
  EXPECT_EQ(replies.size(), inputs.size());
}

}  // namespace
}  // namespace veltra
