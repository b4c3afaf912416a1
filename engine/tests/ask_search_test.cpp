// Capability search: fuzzy matching of query words, scores, bonuses, hits and snippets.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/search.h"
#include "ask_fixture.h"

namespace veltra {
namespace {

using test::json;

// Fills only key, name and keywords; every other member keeps its default, so each test decides
// exactly which words a capability offers to the index.
Procedure keyword_procedure(const char* key, const char* name, std::vector<std::string> keywords) {
  Procedure p;
  p.key = key;
  p.name = name;
  p.keywords = std::move(keywords);
  return p;
}

// A vocabulary for the matcher: keywords of one capability (content words, so normalised).
const ReaderIndex& vocabulary_index() {
  // Built on the first call and kept for the rest of the run, so every matcher case reads the same
  // vocabulary through the returned reference.
  static const std::unique_ptr<ReaderIndex> index = [] {
    Model m;
    // The blank-separated words of one keyword string enter the vocabulary one by one, as the
    // expected matches below show. The 46-letter word serves the case where only the first 40
    // characters are compared.
    m.procedures = {keyword_procedure("k", "", {"amp amplifier ampere resistor resistance diode capacitor thevenin",
                                                "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst"})};
    return build_reader_index(m);
  }();
  return *index;
}

// Renders each match as word:similarity, blank-separated, in the order match_index_words returns
// them, so one string compares words, scores and order at once. std::to_chars writes the shortest
// text that reads back to the same float, so 1.0f prints as 1 and 0.85f as 0.85.
std::string matches(std::string_view word, bool typed) {
  const ReaderIndex& index = vocabulary_index();
  std::string out;
  for (const WordMatch& m : match_index_words(index, word, typed)) {
    char sim[16];
    const auto end = std::to_chars(sim, sim + sizeof sim, m.similarity).ptr;
    out += (out.empty() ? "" : " ") + index.vocabulary[m.word] + ":" + std::string(sim, end);
  }
  return out;
}

TEST(MatchIndexWords, ExactPrefixAndEditDistanceSimilarities) {
  struct Case {
    const char* word;
    bool typed;
    const char* matches;
  };
  // Similarities by kind: exact 1, prefix of a typed word 0.85, prefix of a finished word 0.7, one
  // edit 0.65, two edits 0.5. Two edits are allowed only from seven characters on: resistxx (8
  // characters) reaches resistor with two substitutions at 0.5, while dioxx (5) is refused.
  // Two-letter words match only while typed, and a single letter matches nothing even while typed.
  // Ties come out in alphabetical order, as ampere before amplifier.
  const Case cases[] = {
      {"amp", true, "amp:1 ampere:0.85 amplifier:0.85"},
      {"amp", false, "amp:1 ampere:0.7 amplifier:0.7"},
      {"am", true, "amp:0.85 ampere:0.85 amplifier:0.85"},
      {"am", false, ""},
      {"a", true, ""},
      {"resi", false, "resistance:0.7 resistor:0.7"},
      {"resis", true, "resistance:0.85 resistor:0.85"},
      {"diodx", false, "diode:0.65"},
      {"dioxx", false, ""},        // five characters, two edits
      {"doide", false, ""},        // a swap is two edits
      {"resistxx", false, "resistor:0.5"},
      {"resistro", false, "resistor:0.5"},
      {"resistorr", false, "resistor:0.65"},
      {"capacitors", false, "capacitor:0.65"},
      {"ampx", false, "amp:0.65"},
      {"diod", false, "diode:0.7"},  // a prefix is never an edit match
      // Only the first 40 characters count: the words differ after them.
      {"abcdefghijklmnopqrstuvwxyzabcdefghijklmnXXXXXX", false, "abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrst:0.65"},
  };
  for (const Case& c : cases) EXPECT_EQ(matches(c.word, c.typed), c.matches) << c.word << (c.typed ? " typed" : "");
}

// Fifty words wordx100 to wordx149 all extend the query wordx and tie at 0.7; the list is cut to
// 40 and keeps wordx100 through wordx139, the lowest in word order.
TEST(MatchIndexWords, AtMost40MatchesBySimilarityThenWord) {
  Model m;
  std::string words;
  for (int i = 0; i < 50; ++i) words += " wordx" + std::to_string(100 + i);
  m.procedures = {keyword_procedure("k", "", {words})};
  const std::unique_ptr<ReaderIndex> index = build_reader_index(m);
  const MatchList list = match_index_words(*index, "wordx", false);
  ASSERT_EQ(list.size(), 40u);
  EXPECT_EQ(index->vocabulary[list.front().word], "wordx100");
  EXPECT_EQ(index->vocabulary[list.back().word], "wordx139");
  // collect_index_range includes both ends, so 2 to 5 gives four indices, and a first bound above
  // the last gives an empty list.
  EXPECT_EQ(collect_index_range(2, 5), (std::vector<size_t>{2, 3, 4, 5}));
  EXPECT_TRUE(collect_index_range(3, 2).empty());
}

// Reference Levenshtein distance: d[i][j] is the cost of turning the first i characters of a into
// the first j of b. Each insertion, deletion or substitution costs 1, so a swap of neighbours
// costs 2.
size_t plain_edit_distance(const std::vector<char32_t>& a, const std::vector<char32_t>& b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j)
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
  return d[a.size()][b.size()];
}

// Random words over a small alphabet, so that near misses abound; the matcher's similarities
// must be those of the plain rules with a full edit-distance table.
TEST(MatchIndexWords, AgreesWithThePlainEditDistance) {
  // A fixed seed makes every run draw the same words; next(n) steps a linear congruential
  // generator and takes the bits above the lowest eight, reduced modulo n.
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1664525u + 1013904223u;
    return (seed >> 8) % n;
  };
  auto random_word = [&](size_t min_length, size_t max_length) {
    std::string w;
    const size_t length = min_length + next(static_cast<uint32_t>(max_length - min_length + 1));
    // Only the four letters k to n occur, so many vocabulary words lie within one or two edits of
    // each query.
    for (size_t i = 0; i < length; ++i) w += static_cast<char>('k' + next(4));
    return w;
  };
  std::string keywords;
  for (int i = 0; i < 400; ++i) keywords += random_word(3, 10) + " ";
  Model m;
  m.procedures = {keyword_procedure("p", "", {keywords})};
  const std::unique_ptr<ReaderIndex> index = build_reader_index(m);
  for (int q = 0; q < 300; ++q) {
    const std::string word = random_word(4, 9);
    const std::vector<char32_t> a(word.begin(), word.end());
    // The plain rules: a budget of one edit below seven characters and two from seven on; exact
    // 1.0, untyped prefix 0.7, then 0.65 for one edit and 0.5 for two. The else chain keeps a
    // prefix from also counting as an edit match.
    const size_t budget = word.size() < 7 ? 1 : 2;
    MatchList expected;
    for (WordId id = 0; id < index->vocabulary.size(); ++id) {
      const std::string& v = index->vocabulary[id];
      if (v == word) expected.push_back({id, 1.0f});
      else if (v.starts_with(word)) expected.push_back({id, 0.7f});
      else if (size_t d = plain_edit_distance(a, std::vector<char32_t>(v.begin(), v.end())); d <= budget)
        expected.push_back({id, d <= 1 ? 0.65f : 0.5f});
    }
    // Sorting by similarity alone, and stably, leaves ties in vocabulary id order, which the
    // matcher must reproduce; at most 40 survive the cut.
    std::stable_sort(expected.begin(), expected.end(),
                     [](const WordMatch& x, const WordMatch& y) { return x.similarity > y.similarity; });
    if (expected.size() > 40) expected.resize(40);
    const MatchList got = match_index_words(*index, word, false);
    ASSERT_EQ(got.size(), expected.size()) << word;
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].word, expected[i].word) << word;
      EXPECT_EQ(got[i].similarity, expected[i].similarity) << word;
    }
  }
}

// The fixture model plus two procedures, both named Twin with the keyword thevenin, added b before
// a so that only key order can put a first on a tie.
const Model& search_model() {
  static const Model model = [] {
    Model m = test::fixture_model();
    Procedure twin_b = keyword_procedure("elx_twin_b", "Twin", {"thevenin"});
    Procedure twin_a = keyword_procedure("elx_twin_a", "Twin", {"thevenin"});
    std::string long_template = "thevenin " + std::string(151, 'x');  // 160 characters
    twin_a.templates = {long_template};
    // One character past the 160-character snippet length, so only twin_b's snippet is shortened.
    twin_b.templates = {long_template + "y"};
    m.procedures.push_back(twin_b);
    m.procedures.push_back(twin_a);
    return m;
  }();
  return model;
}

// Keys of the hits in the order search_capabilities returns them, read from the JSON array it
// writes.
std::vector<std::string> hit_keys(std::string_view query, size_t limit = 10) {
  const JsonValue hits = json(search_capabilities(search_model(), query, limit));
  std::vector<std::string> keys;
  for (const JsonValue& hit : hits.items()) keys.push_back(hit.find("key")->as_string());
  return keys;
}

// None of these leaves a matching word: blanks, a stop word, marks, numbers, an unknown word, and
// am finished by a blank. With twelve x before amplifier nothing is found either, while the next
// test finds elx_gain with eleven x before amplif.
TEST(SearchCapabilities, QueriesWithoutMatchingWordsFindNothing) {
  for (const char* query : {"", " ", "the ", "?!", "12 = 5", "zzzz", "am ", "x x x x x x x x x x x x amplifier"})
    EXPECT_EQ(search_capabilities(search_model(), query, 5), "[]") << query;
}

TEST(SearchCapabilities, TheWordBeingTypedMatchesAsAPrefix) {
  EXPECT_EQ(hit_keys("am"), std::vector<std::string>{"elx_gain"});
  // Finished, the is a stop word and finds nothing; still being typed, it reaches thevenin as a
  // prefix, and the tied twins come out in key order.
  EXPECT_EQ(hit_keys("the"), (std::vector<std::string>{"elx_twin_a", "elx_twin_b"}));
  EXPECT_EQ(hit_keys("op-amp "), std::vector<std::string>{"elx_gain"});
  EXPECT_EQ(hit_keys("x x x x x x x x x x x amplif"), std::vector<std::string>{"elx_gain"});
  // A typed word scores its prefix match higher than a finished one.
  const JsonValue typed = json(search_capabilities(search_model(), "amplif", 1));
  const JsonValue finished = json(search_capabilities(search_model(), "amplif ", 1));
  // amplif matches amplifier at 0.85 while typed and at 0.7 once finished, so the typed query
  // scores higher.
  EXPECT_GT(*typed.items()[0].find("score")->if_f64(), *finished.items()[0].find("score")->if_f64());
}

// Only the first 200 characters are read, and the 200th decides whether a word is being typed.
TEST(SearchCapabilities, QueriesAreCutAt200Characters) {
  // 193 z, a blank and amplif make exactly 200 characters, so whatever follows is cut off and
  // amplif still counts as typed. Without the filler, amplif followed by a blank is finished and
  // scores otherwise. Scores are compared as written JSON, so equal means identical text.
  const std::string filler(193, 'z');
  auto score = [](const std::string& query) {
    return write_json(*json(search_capabilities(search_model(), query, 1)).items()[0].find("score"));
  };
  const std::string typed = score(filler + " amplif");
  EXPECT_EQ(score(filler + " amplifier"), typed);
  EXPECT_EQ(score(filler + " amplif "), typed);
  EXPECT_NE(score("amplif "), typed);
}

TEST(SearchCapabilities, HitsHoldTheirMembersInOrderBestFirst) {
  const std::string hits = search_capabilities(search_model(), "elx 555 astable", 2);
  const JsonValue parsed = json(hits);
  ASSERT_EQ(parsed.items().size(), 2u);
  const JsonValue& first = parsed.items()[0];
  std::vector<std::string> members;
  for (const JsonMember& m : first.members()) members.push_back(m.key);
  EXPECT_EQ(members, (std::vector<std::string>{"key", "name", "kind", "topic", "score", "snippet"}));
  EXPECT_EQ(first.find("key")->as_string(), "elx_555_astable");
  EXPECT_EQ(first.find("kind")->as_string(), "procedure");
  EXPECT_EQ(first.find("topic")->as_string(), "oscillators 555");
  EXPECT_EQ(first.find("snippet")->as_string(), "555 astable: RA = 1000 ohm, RB = 10000 ohm, C = 10 uF");
  EXPECT_EQ(hit_keys("elx 555 astable", 1).size(), 1u);
  // Typed with spaces for underscores, the key gains 10 over the same words in another order.
  const double keyed = *first.find("score")->if_f64();
  const double unkeyed = *json(search_capabilities(search_model(), "astable 555 elx", 1)).items()[0].find("score")->if_f64();
  EXPECT_NEAR(keyed - unkeyed, 10.0, 0.002);
}

TEST(SearchCapabilities, EqualScoresInKeyOrderAndSnippetsCutAt160Characters) {
  const JsonValue hits = json(search_capabilities(search_model(), "thevenin", 5));
  ASSERT_EQ(hits.items().size(), 2u);
  // Equal scores are ordered by key, so twin_a leads though twin_b was added first.
  EXPECT_EQ(hits.items()[0].find("key")->as_string(), "elx_twin_a");
  EXPECT_EQ(*hits.items()[0].find("score"), *hits.items()[1].find("score"));
  const std::string whole = "thevenin " + std::string(151, 'x');
  EXPECT_EQ(hits.items()[0].find("snippet")->as_string(), whole);
  // A snippet longer than 160 characters keeps its first 160 and gains an ellipsis, U+2026; one of
  // exactly 160 stays whole.
  EXPECT_EQ(hits.items()[1].find("snippet")->as_string(), whole + "\u2026");
  // Without a matching snippet the method stands in.
  const JsonValue gain = json(search_capabilities(search_model(), "decibel", 1));
  EXPECT_EQ(gain.items()[0].find("snippet")->as_string(), "G = 20 log10(A)");
}

TEST(RankCapabilities, BestWeightedMatchPerWordPlusTheNameBonus) {
  const std::shared_ptr<const ReaderIndex> index = reader_index(search_model());
  const WordId astable = *index->word_id("astable");
  const float idf = index->idf_by_id[astable];
  // Capability 1 is the one holding astable, as the check on once[0].capability confirms; its name
  // words carry the weight the bonus divides by.
  const NameWords& names = index->name_words[1];
  // The name bag (4.0) is the best of the three bags that hold the word.
  const float base = (4.0f * 1.0f) * idf;
  // The expected values repeat the float operations in the same order and grouping, so EXPECT_EQ
  // can demand identical bits.
  const float bonus = (idf * 4.0f) / names.weight;
  const std::vector<CapabilityScore> once = rank_capabilities(*index, {{{astable, 1.0f}}});
  ASSERT_EQ(once.size(), 1u);
  EXPECT_EQ(once[0].capability, 1u);
  EXPECT_EQ(once[0].score, base + bonus);
  // A word given twice adds its best match twice.
  const std::vector<CapabilityScore> twice = rank_capabilities(*index, {{{astable, 1.0f}}, {{astable, 1.0f}}});
  // Only the base repeats; the name bonus is added once.
  EXPECT_EQ(twice[0].score, (base + base) + bonus);
  // A prefix similarity scales the base and earns no name bonus.
  EXPECT_EQ(rank_capabilities(*index, {{{astable, 0.7f}}})[0].score, (4.0f * 0.7f) * idf);
  // No query words, or one word with no matches, rank nothing; a word outside the vocabulary has
  // no exact match.
  EXPECT_TRUE(rank_capabilities(*index, {}).empty());
  EXPECT_TRUE(rank_capabilities(*index, {{}}).empty());
  EXPECT_TRUE(exact_match_list(*index, "nowhere").empty());
}

}  // namespace
}  // namespace veltra
