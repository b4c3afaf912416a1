/*
 * Checks the pack record lookups and the defaults of record fields. find_capability_record is run
 * over Procedure and Relation lists with one shared table of keys. find_kind is run over a Model's
 * kinds. The remaining checks cover the default values of freshly constructed records. procedure
 * and relation build records with only key and name set.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "pack/records.h"

namespace veltra {
namespace {

Procedure procedure(std::string key, std::string name) {
  Procedure p;
  p.key = std::move(key);
  p.name = std::move(name);
  return p;
}

Relation relation(std::string key, std::string name) {
  Relation r;
  r.key = std::move(key);
  r.name = std::move(name);
  return r;
}

struct LookupCase {
  std::string_view key;
  // A non-null name must match the name of the record found for the key.
  const char* found_name;  // nullptr: nothing found
};

// Keys match byte for byte: no trimming, no case folding, and the first of equal keys wins.
constexpr LookupCase LOOKUP_CASES[] = {
    {"elx_a", "first a"},
    {"elx_b", "b"},
    {"ELX_A", nullptr},
    {"Elx_a", nullptr},
    {"elx_a ", nullptr},
    {" elx_a", nullptr},
    {"elx_", nullptr},
    {"elx_ab", nullptr},
    {"", nullptr},
    {std::string_view("elx_a\0", 6), nullptr},
};

// Both lists hold "elx_a" twice with different names, so finding "first a" shows that the earliest
// record wins.
TEST(Records, CapabilityLookupTakesFirstExactKey) {
  const std::vector<Procedure> procedures = {procedure("elx_a", "first a"), procedure("elx_b", "b"),
                                             procedure("elx_a", "second a")};
  const std::vector<Relation> relations = {relation("elx_a", "first a"), relation("elx_b", "b"),
                                           relation("elx_a", "second a")};
  for (const LookupCase& c : LOOKUP_CASES) {
    // Labels every failure in the loop with the key under test.
    SCOPED_TRACE(std::string(c.key));
    const Procedure* p = find_capability_record(procedures, c.key);
    const Relation* r = find_capability_record(relations, c.key);
    if (c.found_name == nullptr) {
      EXPECT_EQ(p, nullptr);
      EXPECT_EQ(r, nullptr);
    } else {
      ASSERT_NE(p, nullptr);
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(p->name, c.found_name);
      EXPECT_EQ(r->name, c.found_name);
    }
  }
}

// An empty list gives nullptr for every key, including the empty key.
TEST(Records, EmptyRecordListFindsNothing) {
  for (std::string_view key : {"", "elx_a", " "}) {
    EXPECT_EQ(find_capability_record(std::vector<Procedure>{}, key), nullptr);
    EXPECT_EQ(find_capability_record(std::vector<Relation>{}, key), nullptr);
  }
}

TEST(Records, KindLookupIsByExactName) {
  Model model;
  // Kinds are keyed by their exact name. The last field is the difference flag that
  // find_kind(...)->difference reads.
  model.kinds.emplace("resistance", QuantityKind{"resistance", "ohm", {}, false});
  model.kinds.emplace("temperature_difference", QuantityKind{"temperature_difference", "K", {}, true});
  ASSERT_NE(find_kind(model, "resistance"), nullptr);
  EXPECT_EQ(find_kind(model, "resistance")->unit, "ohm");
  EXPECT_TRUE(find_kind(model, "temperature_difference")->difference);
  // Case changes, a trailing space, a space for the underscore, the empty name and an absent kind
  // all miss.
  for (std::string_view missing : {"Resistance", "resistance ", "temperature difference", "", "number"}) {
    EXPECT_EQ(find_kind(model, missing), nullptr) << missing;
  }
}

// The loader leaves a field the pack lacks at these values; the engine reads them as such.
TEST(Records, AbsentPackFieldsHaveTheirDefaults) {
  const Model model;
  EXPECT_TRUE(model.terms.is_null());
  EXPECT_TRUE(model.forms.empty());
  EXPECT_EQ(model.run, nullptr);

  const InputSpec input;
  EXPECT_TRUE(input.required);
  EXPECT_EQ(input.type, "");
  // No bound or length limit is set on a default InputSpec.
  EXPECT_FALSE(input.min || input.max || input.min_length || input.max_length);

  const RelationSymbol symbol;
  EXPECT_EQ(symbol.role, "plain");
  EXPECT_EQ(symbol.sign, "any");
  EXPECT_FALSE(symbol.default_value.has_value());

  EXPECT_FALSE(Relation{}.dimensions_consistent);
  EXPECT_FALSE(Procedure{}.native);
}

}  // namespace
}  // namespace veltra
