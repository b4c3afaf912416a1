// The reader index of a model and its process-wide cache.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <string>
#include <vector>

#include "ask/reader_index.h"
#include "ask_fixture.h"

namespace veltra {
namespace {

using test::fixture_model;

std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

// Writes each (type, kind) pair as "type/kind" in stored order, so the expectations also pin that
// order.
std::string signature_text(const InputSignature& s) {
  std::string out;
  for (const auto& [type, kind] : s) out += (out.empty() ? "" : " ") + type + "/" + kind;
  return out;
}

// Capabilities come relation first, then procedures in pack order, so indices 0, 1 and 2 are Ohm's
// law, the timer and the gain. Topics are normalised: "oscillators_555" gets a space, an empty
// procedure topic becomes "other", and the relation with an empty family goes under "formulas".
TEST(ReaderIndex, CapabilitiesWithTheirTopicsBagsAndSnippets) {
  const Model model = fixture_model({test::ASTABLE_FORM, R"({"q": 5})", R"({"q": "gain?", "outcome": "NEEDS_INPUT"})"});
  const std::unique_ptr<ReaderIndex> index = build_reader_index(model);
  ASSERT_EQ(index->capabilities.size(), 3u);
  const IndexedCapability& relation = index->capabilities[0];
  const IndexedCapability& timer = index->capabilities[1];
  const IndexedCapability& gain = index->capabilities[2];
  EXPECT_EQ(relation.key, "ohms_law");
  EXPECT_EQ(relation.topic, "formulas");
  EXPECT_EQ(relation.kind, "formula");
  EXPECT_EQ(relation.bags.size(), 6u);
  EXPECT_EQ(joined(relation.snippets), "A 5 V source drives 2 mA: what is R? V = I R");
  EXPECT_EQ(timer.topic, "oscillators 555");
  EXPECT_EQ(timer.kind, "procedure");
  EXPECT_EQ(timer.bags.size(), 7u);
  EXPECT_EQ(timer.snippets.size(), 3u);
  EXPECT_EQ(timer.formula_text, model.procedures[0].method);
  EXPECT_EQ(gain.topic, "other");
  // Bags are told apart by position: the third bag of the gain weighs 3.0 and the seventh 0.7.
  EXPECT_EQ(gain.bags[2].weight, 3.0f);
  EXPECT_EQ(gain.bags[6].weight, 0.7f);
  EXPECT_TRUE(index->capability_has_word(2, "decibel"));
  EXPECT_FALSE(index->capability_has_word(1, "decibel"));

  // Forms that do not load are left out; the others keep the pack order.
  ASSERT_EQ(index->forms.size(), 2u);
  EXPECT_EQ(index->forms[0].key, "elx_555_astable");
  EXPECT_EQ(index->forms[1].outcome, "NEEDS_INPUT");

  EXPECT_TRUE(std::is_sorted(index->vocabulary.begin(), index->vocabulary.end()));
  EXPECT_EQ(index->vocabulary.size(), index->idf.size());
  // Input symbols of every capability are pooled lowercased, so RA appears as "ra", and are
  // compared as a set.
  WordSet symbols(index->input_symbols.begin(), index->input_symbols.end());
  EXPECT_EQ(symbols, (WordSet{"v", "i", "r", "k", "ra", "rb", "c", "a", "n"}));
}

// A word found in one of three capabilities has idf log(3/1 + 1) = log 4 ≈ 1.386. A word found in
// both of two capabilities has log(2/2 + 1) = log 2. "the" has no entry, so idf_of returns null.
TEST(ReaderIndex, IdfIsTheRarityOfAWordAmongCapabilities) {
  const std::unique_ptr<ReaderIndex> index = build_reader_index(fixture_model());
  // Words of one capability out of three.
  EXPECT_EQ(*index->idf_of("decibel"), std::log(3.0f / 1.0f + 1.0f));
  EXPECT_EQ(*index->idf_of("timer"), std::log(3.0f / 1.0f + 1.0f));
  EXPECT_EQ(index->idf_of("the"), nullptr);

  // The timer's name words drop 555 and "and" and come sorted. The weight is the sum of their idf
  // values, so the name "the 5" keeps no word and weighs 0.
  const NameWords& timer = index->name_words[1];
  EXPECT_EQ(joined(timer.words), "astable cycle duty frequency timer");
  float weight = 0.0f;
  for (const char* w : {"astable", "cycle", "duty", "frequency", "timer"}) weight += *index->idf_of(w);
  EXPECT_EQ(timer.weight, weight);

  Model everywhere;
  for (const char* key : {"a", "b"}) {
    Procedure p;
    p.key = key;
    p.name = "shared word";
    everywhere.procedures.push_back(p);
  }
  EXPECT_EQ(*build_reader_index(everywhere)->idf_of("shared"), std::log(2.0f));

  const std::unique_ptr<ReaderIndex> empty = build_reader_index(Model{});
  EXPECT_TRUE(empty->capabilities.empty());
  EXPECT_TRUE(empty->vocabulary.empty());
  EXPECT_TRUE(empty->idf.empty());

  Procedure nameless;
  nameless.key = "x";
  nameless.name = "the 5";
  Model m;
  m.procedures = {nameless};
  const std::unique_ptr<ReaderIndex> plain = build_reader_index(m);
  EXPECT_TRUE(plain->name_words[0].words.empty());
  EXPECT_EQ(plain->name_words[0].weight, 0.0f);
}

TEST(ReaderIndex, ProceduresAreListedUnderTwoInputSignatures) {
  Model model = fixture_model();
  Procedure none;
  none.key = "elx_none";
  model.procedures.push_back(none);
  const std::unique_ptr<ReaderIndex> index = build_reader_index(model);
  std::vector<std::string> listed;
  for (const auto& [signature, keys] : index->signatures)
    listed.push_back("[" + signature_text(signature) + "] " + joined(keys));
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, (std::vector<std::string>{
                        "[*/all] elx_none",
                        "[] elx_none",
                        "[integer/number number/number */all] elx_gain",
                        "[number/capacitance number/resistance number/resistance */all] elx_555_astable",
                        "[number/capacitance number/resistance number/resistance] elx_555_astable",
                        "[number/number] elx_gain",
                    }));
  // An empty type is "number".
  EXPECT_EQ(signature_text(input_signature({test::input_spec("x", "voltage", "", ""),
                                            test::input_spec("y", "voltage", "", "number")},
                                           true)),
            "number/voltage number/voltage");
}

// Both values are fixed constants, so any change to what the fingerprint takes from a model makes
// this test fail.
TEST(ReaderIndex, FingerprintIsSipHashOfTheModelsIdentity) {
  // Values from tests/data/gen_ask_fingerprint.py.
  EXPECT_EQ(model_fingerprint(Model{}), 0x9404e2e53be38806ULL);
  EXPECT_EQ(model_fingerprint(fixture_model({"{}", "{}"})), 0xc768c1c48fe472a8ULL);
}

// The same model gives back the same pointer. New contents at the same address get a new index,
// while holding first keeps the old index alive.
TEST(ReaderIndex, CacheHandsOutOneIndexPerModelAndContents) {
  Model model = fixture_model();
  const std::shared_ptr<const ReaderIndex> first = reader_index(model);
  EXPECT_EQ(reader_index(model), first);

  // The same address with other contents gets an index of its own.
  model.procedures[1].name = "Amplifier gain";
  const std::shared_ptr<const ReaderIndex> renamed = reader_index(model);
  EXPECT_NE(renamed, first);
  EXPECT_EQ(reader_index(model), renamed);

  // 64 further models push the first one out.
  std::deque<Model> others;
  for (int i = 0; i < 64; ++i) {
    others.push_back(Model{});
    others.back().model = "other " + std::to_string(i);
    (void)reader_index(others.back());
  }
  EXPECT_NE(reader_index(model), renamed);
}

}  // namespace
}  // namespace veltra
