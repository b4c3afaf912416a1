// Two checks that judge every change of the question reader over thousands of questions:
// - the reply snapshot: the capability, outcome and placed inputs of the reply to every question
//   of the corpus (the model's documented and worked-example questions, the reader tables of these
//   tests and of the engine's, and the generated set), kept in data/ask_snapshot.txt, so that a
//   change to the reader shows every reply it changes as a diff of that file;
// - ask against compute: over the generated set, every SOLVED reply equals compute of the values
//   the question means, and every placed value is the value meant. The wrong replies the reader
//   still gives are listed in data/ask_known_faults.txt, which may only shrink, and the number of
//   right SOLVED replies may not fall below the floor the file states.
// VELTRA_ASK_REWRITE=1 rewrites both files from the reader as it is; VELTRA_ASK_SEEDS=N asks N
// generated sets instead of one (seeds 0 to N-1) for a longer search for wrong replies. Every wrong
// reply found, with the inputs it placed other than meant, is written to
// build/test-output/ask_against_compute.txt.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask_judge.h"
#include "lib/json.h"
#include "lib/model.h"
#include "question_generator.h"

namespace veltra {
namespace {

using namespace ask_judging;

// Joins the test-data directory fixed at build time with a file name; the corpus tables, the
// snapshot and the known-faults file are all found through it.
std::string data_path(const std::string& name) { return std::string(VELTRA_MODEL_TEST_DATA) + "/" + name; }

// Only the exact value "1" asks for a rewrite; "true", "0" or an empty value leave both checks
// comparing.
bool rewrite_requested() {
  const char* v = std::getenv("VELTRA_ASK_REWRITE");
  return v && std::string_view(v) == "1";
}

// An absent value, one with no leading digits (strtol gives 0), zero, a negative number or 1 all
// give one seed; "5" gives seeds 0 to 4.
size_t seeds_requested() {
  const char* v = std::getenv("VELTRA_ASK_SEEDS");
  if (!v) return 1;
  const long n = std::strtol(v, nullptr, 10);
  return n > 1 ? static_cast<size_t>(n) : 1;
}

// A file that cannot be opened gives no lines. A missing snapshot therefore reads as an empty
// reviewed set, and every question shows as new.
std::vector<std::string> file_lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// ---------------------------------------------------------------------------------------------
// The corpus

struct CorpusSection {
  // The name becomes the "## " heading of the section in the snapshot; the questions keep the
  // order in which they were collected.
  std::string name;
  std::vector<std::string> questions;
};

// The question after the third '|' of a free-text table line.
std::string free_text_question(const std::string& line) {
  // Steps to the first, second and third '|' in turn. For "a|b|c|Q" the finds land at 1, 3 and 5,
  // and the question is the text after position 5, with leading blanks trimmed.
  size_t at = 0;
  for (int i = 0; i < 3 && at != std::string::npos; ++i) at = line.find('|', at == 0 ? 0 : at + 1);
  // A line with fewer than three bars gives an empty question, which corpus drops later.
  if (at == std::string::npos) return "";
  std::string q = line.substr(at + 1);
  while (!q.empty() && q.front() == ' ') q.erase(0, 1);
  return q;
}

// Takes questions by each table's layout: "ask: " lines in any table, whole lines of the engine
// table, the fourth column of the free-text table, and the question fields of alike, unplaced and
// refused lines. Any other line, such as a "reads: " line, falls through every branch and adds
// nothing.
std::vector<std::string> table_questions(const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : file_lines(data_path(name))) {
    if (line.empty() || line[0] == '#') continue;
    if (line.starts_with("ask: ")) {
      out.push_back(line.substr(5));
    } else if (name == "ask_free_text.txt") {
      out.push_back(free_text_question(line));
    } else if (name == "ask_engine_questions.txt") {
      out.push_back(line);
    } else if (line.starts_with("alike: ") || line.starts_with("unplaced: ") || line.starts_with("refused: ")) {
      // alike: Q1 | Q2; unplaced: symbols | doubt | Q; refused: doubt | Q
      std::string rest = line.substr(line.find(": ") + 2);
      // Splits at " | ". "Q1 | Q2" gives {"Q1", "Q2"}, and a rest with no bar gives one field, the
      // whole rest.
      std::vector<std::string> fields;
      for (size_t start = 0;;) {
        const size_t bar = rest.find(" | ", start);
        fields.push_back(rest.substr(start, bar - start));
        if (bar == std::string::npos) break;
        start = bar + 3;
      }
      // An alike line adds both of its questions. Unplaced and refused lines end with their
      // question, so only the last field is taken.
      if (line.starts_with("alike: ")) out.insert(out.end(), fields.begin(), fields.end());
      else out.push_back(fields.back());
    }
  }
  return out;
}

// Builds the sections in a fixed order, then removes repeats. The order decides under which
// heading a shared question is listed.
std::vector<CorpusSection> corpus(const Model& model, const std::vector<GeneratedQuestion>& generated) {
  std::vector<CorpusSection> sections;
  CorpusSection forms{"documented forms", {}};
  for (const JsonValue& form : model.forms) {
    // Each documented form adds its question and the question of each of its checks, when it has a
    // checks array.
    forms.questions.push_back(text_of(form, "q"));
    if (const JsonValue* checks = form.find("checks"); checks && checks->is_array())
      for (const JsonValue& check : checks->items()) forms.questions.push_back(text_of(check, "q"));
  }
  sections.push_back(std::move(forms));
  CorpusSection capability{"capability templates and questions", {}};
  for (const Procedure& p : model.procedures) {
    // Each procedure adds its templates first, then its questions.
    capability.questions.insert(capability.questions.end(), p.templates.begin(), p.templates.end());
    capability.questions.insert(capability.questions.end(), p.questions.begin(), p.questions.end());
  }
  sections.push_back(std::move(capability));
  CorpusSection worked{"worked-example questions", {}};
  // Only procedures that have a worked example add a question, and they do so in the model's
  // procedure order.
  for (const Procedure& p : model.procedures)
    if (auto it = worked_examples().find(p.key); it != worked_examples().end())
      worked.questions.push_back(it->second.question);
  sections.push_back(std::move(worked));
  // Each table section is named by its file name, which becomes its heading in the snapshot.
  for (const char* table : {"ask_eval.txt", "ask_trace_eval.txt", "ask_numbers.txt", "ask_free_text.txt",
                            "ask_relations_eval.txt", "ask_engine_questions.txt"})
    sections.push_back({table, table_questions(table)});
  CorpusSection gen{"generated", {}};
  for (const GeneratedQuestion& q : generated) gen.questions.push_back(q.text);
  sections.push_back(std::move(gen));
  // A question keeps its first place only.
  std::set<std::string> seen;
  for (CorpusSection& s : sections)
    std::erase_if(s.questions, [&](const std::string& q) { return q.empty() || !seen.insert(q).second; });
  return sections;
}

// Each snapshot line is split at its first arrow. That is why every question is asserted below to
// contain no arrow and no newline.
constexpr std::string_view ARROW = " => ";

// Every header line starts with '#', so reading the file back skips the header, just as it skips
// the "## " section headings.
const char* SNAPSHOT_HEADER =
    "# The question reader's reply to every question of the corpus, one line each: the question, then\n"
    "# the capability it was read as, the outcome and the inputs as placed. Checked by\n"
    "# ask_snapshot_test.cpp; after reviewing the changes it lists, VELTRA_ASK_REWRITE=1 rewrites it.\n";

TEST(AskSnapshot, EveryReplyOfTheCorpusIsTheReviewedOne) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  // Seed 0 is the same generated set that the known-faults file describes.
  const std::vector<CorpusSection> sections = corpus(model, generate_questions(model, worked_examples(), 0));
  std::string written = SNAPSHOT_HEADER;
  std::vector<std::pair<std::string, std::string>> replies;
  for (const CorpusSection& s : sections) {
    written += "## " + s.name + "\n";
    for (const std::string& q : s.questions) {
      ASSERT_EQ(q.find(ARROW), std::string::npos) << q;
      ASSERT_EQ(q.find('\n'), std::string::npos) << q;
      replies.emplace_back(q, reply_summary(ask(model, q)));
      written += q + std::string(ARROW) + replies.back().second + "\n";
    }
  }
  const std::string path = data_path("ask_snapshot.txt");
  std::cout << replies.size() << " questions in the snapshot\n";
  // A rewrite returns before any comparison, so a rewriting run passes whatever changed. Binary
  // mode writes the newlines exactly as built.
  if (rewrite_requested()) {
    std::ofstream(path, std::ios::binary) << written;
    return;
  }
  // Keyed by question. Lines without an arrow are ignored, so only question lines enter the map.
  std::map<std::string, std::string> reviewed;
  for (const std::string& line : file_lines(path)) {
    if (line.empty() || line[0] == '#') continue;
    const size_t arrow = line.find(ARROW);
    if (arrow != std::string::npos) reviewed[line.substr(0, arrow)] = line.substr(arrow + ARROW.size());
  }
  std::string changes;
  size_t changed = 0, added = 0;
  // Each question is classed as new (absent from the file) or changed (reply differs). A question
  // whose reply is unchanged adds nothing.
  std::set<std::string> asked;
  for (const auto& [q, reply] : replies) {
    asked.insert(q);
    auto it = reviewed.find(q);
    if (it == reviewed.end()) {
      ++added;
      changes += "new:  " + q + "\n  now: " + reply + "\n";
    } else if (it->second != reply) {
      ++changed;
      changes += "changed: " + q + "\n  was: " + it->second + "\n  now: " + reply + "\n";
    }
  }
  size_t gone = 0;
  // Questions in the file that were not asked this run are listed as gone, in the map's
  // alphabetical order.
  for (const auto& [q, reply] : reviewed)
    if (!asked.contains(q)) {
      ++gone;
      changes += "gone: " + q + "\n  was: " + reply + "\n";
    }
  // One expectation carries every difference, so a single run shows the whole diff with its three
  // counts first.
  EXPECT_TRUE(changes.empty()) << changed << " replies changed, " << added << " questions new, " << gone
                               << " questions gone (review them, then rewrite the file with VELTRA_ASK_REWRITE=1):\n"
                               << changes;
}

// ---------------------------------------------------------------------------------------------
// Ask against compute

struct Counts {
  // The four verdict counts add up to questions. other_capability is counted apart from the
  // verdict, so it overlaps them.
  size_t questions = 0, right = 0, solved_wrong = 0, placed_wrong = 0, open = 0, other_capability = 0;
  void add(const Judgement& j) {
    ++questions;
    if (j.other_capability) ++other_capability;
    switch (j.verdict) {
      case Verdict::Right: ++right; break;
      case Verdict::SolvedWrong: ++solved_wrong; break;
      case Verdict::PlacedWrong: ++placed_wrong; break;
      case Verdict::Open: ++open; break;
    }
  }
  std::string text() const {
    return std::to_string(questions) + " questions: SOLVED right " + std::to_string(right) + ", SOLVED wrong " +
           std::to_string(solved_wrong) + ", placed wrong " + std::to_string(placed_wrong) +
           ", unplaced or needs input " + std::to_string(open) + " (" + std::to_string(other_capability) +
           " of all read as another capability)";
  }
};

// Both strings are compared exactly as written in the file against the judge's got and meant
// texts.
struct KnownFault {
  std::string got;
  std::string meant;
};

// The floor stays 0 when the file has no floor line.
struct KnownFaults {
  size_t floor = 0;
  std::map<std::string, KnownFault> faults;
};

constexpr std::string_view FLOOR_LINE = "right SOLVED at least: ";

// A "Q: " line opens an entry, and the "  got: " and "  meant: " lines that follow fill in the
// most recent question. Other lines, such as the '#' header, are ignored. std::stoul throws if the
// text after the floor prefix does not start with a number.
KnownFaults read_known_faults(const std::string& path) {
  KnownFaults known;
  std::string question;
  for (const std::string& line : file_lines(path)) {
    if (line.starts_with(FLOOR_LINE)) known.floor = std::stoul(line.substr(FLOOR_LINE.size()));
    else if (line.starts_with("Q: ")) question = line.substr(3), known.faults[question];
    else if (line.starts_with("  got: ")) known.faults[question].got = line.substr(7);
    else if (line.starts_with("  meant: ")) known.faults[question].meant = line.substr(9);
  }
  return known;
}

const char* FAULTS_HEADER =
    "# Wrong replies the question reader still gives over the generated set of seed 0: a SOLVED reply\n"
    "# that differs from compute of the values meant, or a value placed other than meant. The check in\n"
    "# ask_snapshot_test.cpp accepts exactly these; an entry that is no longer wrong must go, so the\n"
    "# list only shrinks. The floor is the least number of right SOLVED replies of that set.\n";

// Writes the same three-line layout that read_known_faults parses, so a rewritten file reads back
// into the same map.
std::string fault_entry(const std::string& question, const KnownFault& f) {
  return "Q: " + question + "\n  got: " + f.got + "\n  meant: " + f.meant + "\n";
}

TEST(AskAgainstCompute, SolvedRepliesEqualComputeOfTheMeantValues) {
  const Model& model = electronics_engineering_model();
  ASSERT_FALSE(worked_examples().empty());
  const std::string path = data_path("ask_known_faults.txt");
  const KnownFaults known = read_known_faults(path);
  // first counts seed 0 only, and all counts every seed. The floor is compared against first, so
  // extra seeds never change the count checks.
  Counts first, all;
  std::map<std::string, KnownFault> wrong_now;  // seed 0
  std::string unknown, report;
  const size_t seeds = seeds_requested();
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    for (const GeneratedQuestion& q : generate_questions(model, worked_examples(), seed)) {
      const Judgement j = judge(model, q, ask(model, q.text));
      all.add(j);
      if (seed == 0) first.add(j);
      // Right and Open replies are only counted; only the two wrong verdicts go on to the report
      // and the fault comparison.
      if (j.verdict != Verdict::SolvedWrong && j.verdict != Verdict::PlacedWrong) continue;
      const std::string entry = fault_entry(q.text, {j.got, j.meant});
      // The report adds what was placed wrong, or "(the capability)" when the question was read as
      // another capability.
      report += entry + "  wrong: " + (j.other_capability ? "(the capability)" : j.wrong) + "\n";
      if (seed == 0) wrong_now[q.text] = {j.got, j.meant};
      auto it = known.faults.find(q.text);
      // The file lists seed 0 only, so any wrong reply from a later seed is unknown. Running with
      // VELTRA_ASK_SEEDS above 1 therefore fails as soon as a later set yields a wrong reply. An
      // entry whose got or meant text differs also counts as unknown.
      if (seed != 0 || it == known.faults.end() || it->second.got != j.got || it->second.meant != j.meant)
        unknown += entry;
    }
  }
  std::cout << first.text() << "\n";
  if (seeds > 1) std::cout << "over " << seeds << " seeds: " << all.text() << "\n";
  // Records the seed-0 figure as a property in gtest's test report.
  RecordProperty("figure", first.text());
  std::filesystem::create_directories(VELTRA_TEST_OUTPUT);
  // The report is written on every run, before the rewrite or the comparisons.
  std::ofstream(std::string(VELTRA_TEST_OUTPUT) + "/ask_against_compute.txt") << all.text() << "\n" << report;

  if (rewrite_requested()) {
    std::string text = FAULTS_HEADER;
    // The floor only rises. With a floor of 2900 and 2950 right now, 2950 is written. With 2800
    // right now, 2900 stays and the expectation below fails.
    text += std::string(FLOOR_LINE) + std::to_string(std::max(known.floor, first.right)) + "\n";
    for (const auto& [q, f] : wrong_now) text += fault_entry(q, f);
    std::ofstream(path, std::ios::binary) << text;
    EXPECT_GE(first.right, known.floor) << "the floor is never lowered by a rewrite: " << first.text();
    return;
  }
  std::string stale;
  // An entry is stale when its question gave no wrong reply in seed 0, even if it still gave one
  // in a later seed.
  for (const auto& [q, f] : known.faults)
    if (!wrong_now.contains(q)) stale += fault_entry(q, f);
  EXPECT_TRUE(unknown.empty()) << "wrong replies that the known faults do not list (or list otherwise):\n" << unknown;
  EXPECT_TRUE(stale.empty()) << "known faults that are no longer wrong; remove them:\n" << stale;
  EXPECT_GE(first.right, known.floor) << "fewer right SOLVED replies than the floor: " << first.text();
}

// The generator's own side: a value written in a spelling that compute reads states the meant
// value, so that a wrong reply is never the generator's.
TEST(AskAgainstCompute, WrittenValuesStateTheMeantValues) {
  const Model& model = electronics_engineering_model();
  const std::vector<GeneratedQuestion> generated = generate_questions(model, worked_examples(), 0);
  // Together with the final count of more than 1000 checked values, this keeps the test from
  // passing on an empty or tiny set.
  ASSERT_GE(generated.size(), 3000u);
  size_t checked = 0;
  for (const GeneratedQuestion& q : generated) {
    const Procedure* p = find_capability_record(model.procedures, q.key);
    ASSERT_TRUE(p) << q.key;
    for (const MeantInput& m : q.meant) {
      // Written whole, or number and unit apart as under a unit heading ("tcq (ps) = 246").
      const size_t blank = m.written.rfind(' ');
      EXPECT_TRUE(q.text.find(m.written) != std::string::npos ||
                  (blank != std::string::npos && q.text.find(m.written.substr(0, blank)) != std::string::npos &&
                   q.text.find(m.written.substr(blank + 1)) != std::string::npos))
          << m.written << " in " << q.text;
      // When symbols repeat, the last matching input spec wins.
      const InputSpec* spec = nullptr;
      for (const InputSpec& s : p->inputs)
        if (s.symbol == m.symbol) spec = &s;
      ASSERT_TRUE(spec) << m.symbol;
      // Inputs typed as anything other than number only have their spelling checked above.
      if (!spec->type.empty() && spec->type != "number") continue;
      const std::optional<double> si = si_in_units(model, *spec, InputValue::from_text(m.written));
      // A spelling that si_in_units cannot turn into an SI value counts as written but is not
      // compared.
      if (!si) continue;
      ++checked;
      EXPECT_TRUE(numbers_close(*si, m.value.as_float(), 1e-9)) << m.symbol << " = " << m.written << " in " << q.text;
    }
  }
  EXPECT_GT(checked, 1000u);
}

}  // namespace
}  // namespace veltra
