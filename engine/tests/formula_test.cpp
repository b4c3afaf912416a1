// The formula path's parts: naming a stated quantity, the solver's verdicts, the residual, the
// sentences of each verdict, and what compute keeps of a relation's inputs. End-to-end requests
// against a pack of relations are the compute-eval cases of the model tests.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/formula.h"
#include "num/num.h"
#include "pack/load_pack.h"

namespace veltra {
namespace {

// Infinity serves as a stated value that is not finite; ResidualOfARelation expects no residual
// for it.
constexpr double INF = std::numeric_limits<double>::infinity();

// A model from the kinds, labels and relations given as JSON member texts; a form object may
// leave out its "terms" and "bounded_terms", which take no part in solving.
Model model_of(std::string relations, std::string labels = "{}") {
  // The kinds give a unit and dimension exponents written as strings. The temperature difference
  // is flagged "difference", so a stated "5 degC" converts to 5 K with no offset. Labels and
  // relations are spliced in as raw JSON text, so each must be a complete JSON value.
  const std::string text = R"({"kinds": {"speed": {"unit": "m/s", "dim": ["0", "1", "-1"]},
      "length": {"unit": "m", "dim": ["0", "1"]}, "time": {"unit": "s", "dim": ["0", "0", "1"]},
      "voltage": {"unit": "V", "dim": ["1", "2", "-3", "-1"]}, "number": {"unit": "1"},
      "temperature_difference": {"unit": "K", "dim": ["0", "0", "0", "0", "1"], "difference": true}},
      "labels": )" + labels + R"(, "relations": )" + relations + "}";
  JsonResult<JsonValue> json = parse_json_text(text);
  EXPECT_TRUE(json) << text;
  // Every relation passed in must carry a "forms" object, because its members are walked without
  // looking first. Each form in each target's list gets empty "terms" and "bounded_terms". Each
  // relation gets an empty "residual_bounded", so the cases only state what the solver reads.
  for (JsonValue& r : json->find("relations")->items()) {
    for (JsonMember& list : r.find("forms")->members()) {
      // json_object_insert keeps a member's place and returns the old value. A form that already
      // had "terms" would have them replaced by an empty array.
      for (JsonValue& f : list.value.items()) {
        (void)json_object_insert(f.members(), "terms", json_array());
        (void)json_object_insert(f.members(), "bounded_terms", json_array());
      }
    }
    (void)json_object_insert(r.members(), "residual_bounded", json_array());
  }
  // The patched tree is written back to text, because load_pack_text reads text. On a load failure
  // the test is marked failed and an empty Model is returned, so callers indexing relations then
  // fail on their own access.
  PackLoadResult loaded = load_pack_text(write_json(*json));
  EXPECT_TRUE(loaded.ok()) << (loaded.ok() ? "" : loaded.message());
  return loaded.ok() ? std::move(loaded).model() : Model();
}

ExprValues values_of(std::initializer_list<std::pair<const char*, double>> pairs) {
  ExprValues v;
  for (const auto& [name, x] : pairs) v.emplace(name, x);
  return v;
}

// Numbers are written with six significant digits, separated by comma and space: {2, 3} becomes
// "[2, 3]", which the case table's SeveralValues and RootSignViolation texts rely on.
std::string numbers_text(const std::vector<double>& xs) {
  std::string out = "[";
  for (size_t i = 0; i < xs.size(); ++i) out += (i ? ", " : "") + format_significant(xs[i], 6);
  return out + "]";
}

// Each verdict becomes one comparable string. A solved value keeps twelve significant digits, as
// in "Solved(3.00004465714e-12)". Failures go through std::visit, which requires Describe to have
// an overload for every alternative of the failure variant.
std::string verdict_text(const SolveResult& r) {
  if (r.ok()) return "Solved(" + format_significant(r.solved().value, 12) + ")";
  struct Describe {
    std::string operator()(const GivenSignViolation& v) const {
      return "GivenSignViolation(" + format_significant(v.value, 6) + ", " + v.symbol + ")";
    }
    std::string operator()(const RootSignViolation& v) const {
      return "RootSignViolation(" + v.target + ", " + numbers_text(v.values) + ")";
    }
    std::string operator()(const NoRealValue& v) const { return "NoRealValue(" + v.target + ")"; }
    std::string operator()(const SeveralValues& v) const {
      return "SeveralValues(" + v.target + ", " + numbers_text(v.values) + ")";
    }
    std::string operator()(const OutOfRange& v) const {
      return "OutOfRange(" + format_significant(v.log10, 6) + ", " + v.target + ")";
    }
    std::string operator()(const NoDigits& v) const { return "NoDigits(" + v.target + ")"; }
    std::string operator()(const OutOfRangeSignViolation& v) const {
      return "OutOfRangeSignViolation(" + format_significant(v.sign, 6) + ", " + format_significant(v.log10, 6) +
             ", " + v.target + ")";
    }
  };
  return std::visit(Describe{}, r.failure());
}

// ---------------------------------------------------------------------------
// Naming

TEST(FormulaNaming, EachStepAnswersOnlyWithExactlyOneMatch) {
  // The cases show the naming steps. An exact symbol name is tried first, then "kind/role". Next
  // comes a kind with exactly one symbol, then a label's kind and role, then a description
  // compared lower-cased with underscores read as spaces. A step that finds two or more candidates
  // answers nothing.
  const Model m = model_of(R"([{"key": "r", "order": ["v", "u", "t", "s", "d"], "forms": {}, "residual_terms": [],
      "symbols": {"v": {"kind": "speed", "role": "final", "desc": "final speed"},
                  "u": {"kind": "speed", "role": "initial", "desc": "Launch Speed"},
                  "t": {"kind": "time", "desc": "time taken"},
                  "s": {"kind": "length", "role": "track", "desc": "Track Length"},
                  "d": {"kind": "length", "role": "plain", "desc": "gap"}}}])",
                           R"({"top speed": ["speed", "final"], "launch speed": ["speed", "launch"],
                               "span": ["length", "span"], "delay": ["voltage", "plain"]})");
  const std::vector<RelationSymbol>& symbols = m.relations.at(0).symbols;
  struct Case {
    const char* name;
    const char* resolves_to;  // "" for nothing
  };
  // u's description "Launch Speed" would match "launch speed". That case still resolves to
  // nothing, because the label of that name claims the text first and its role matches no speed.
  const Case cases[] = {
      {"v", "v"},
      {"V", ""},                 // not a kind, label or description either
      {"speed/initial", "u"},    // kind/role
      {"speed/final", "v"},
      {"length/", "d"},          // an empty role is "plain"
      {"speed/", ""},            // no speed has the plain role
      {" speed/initial", ""},    // taken untrimmed, and no later step is tried
      {"time/plain ", ""},
      {"Time", "t"},             // the one symbol of its kind
      {" time ", "t"},
      {"Speed", ""},             // two speeds, no label, no description
      {"top speed", "v"},        // a label's kind and role
      {"Top_Speed", "v"},
      {"launch speed", ""},      // a label whose role no speed has: the kind alone has two
      {"span", ""},              // likewise for the lengths, and the descriptions are not consulted
      {"delay", ""},             // a label of a kind the relation lacks
      {"track length", "s"},     // a description, compared lower-cased
      {"TRACK_LENGTH", "s"},
      {"gap", "d"},
      {"time taken", "t"},
  };
  // value_or("") folds "no answer" into the empty expectation, so a case expecting "" passes only
  // when nothing resolves.
  for (const Case& c : cases) {
    std::optional<std::string> got = resolve_input_name(symbols, m, c.name);
    EXPECT_EQ(got.value_or(""), c.resolves_to) << "'" << c.name << "'";
  }
}

// "side" and "Side" are equal once lower-cased, so the description step finds two symbols and
// names neither.
TEST(FormulaNaming, TwoSymbolsOfOneDescriptionNameNeither) {
  const Model m = model_of(R"([{"key": "r", "order": ["a", "b"], "forms": {}, "residual_terms": [],
      "symbols": {"a": {"kind": "length", "desc": "side"}, "b": {"kind": "length", "desc": "Side"}}}])");
  EXPECT_FALSE(resolve_input_name(m.relations.at(0).symbols, m, "side"));
}

// ---------------------------------------------------------------------------
// Solving

struct SolveCase {
  const char* what;
  const char* sign;      // the sign rule of the target x
  const char* forms;     // the forms of x, a JSON list
  const char* residual;  // the residual terms, a JSON list
  // Stated values for k, m and z only; x is always the target, and values_of({}) leaves everything
  // unstated.
  ExprValues values;
  // The verdict exactly as verdict_text writes it.
  const char* verdict;
};

// Only x's sign rule, x's forms and the residual vary between cases. k and m have no rule, and z
// is fixed nonnegative, so stating z = -1 yields GivenSignViolation before any form runs. A load
// failure gives an empty Relation, so the case fails on its verdict rather than on the index.
Relation relation_for(const SolveCase& c) {
  const Model m = model_of(std::string(R"([{"key": "r", "order": ["x", "k", "m", "z"],
      "symbols": {"x": {"sign": ")") + c.sign + R"("}, "k": {}, "m": {}, "z": {"sign": "nonnegative"}},
      "forms": {"x": )" + c.forms + R"(}, "residual_terms": )" + c.residual + "}]");
  return m.relations.empty() ? Relation() : m.relations.front();
}

// 10^k, beyond the doubles for k = 400, of a magnitude and sign that can be trusted.
#define TEN_TO_K R"({"^": [{"n": 10}, {"s": "k"}]})"
// exp(k) overflows the doubles for k = 1000, which drives the alternative and variant cases.
#define EXP_K R"({"f": "exp", "a": [{"s": "k"}]})"
// x - (k - m): its value is that of k - m, with the rounding error of both.
#define K_MINUS_M R"({"+": [{"s": "k"}, {"*": [{"n": -1}, {"s": "m"}]}]})"
// The residual x - k + m, paired with the K_MINUS_M form. At x = k - m the residual carries the
// rounding of both subtractions.
#define X_MINUS_K_PLUS_M R"([{"s": "x"}, {"*": [{"n": -1}, {"s": "k"}]}, {"s": "m"}])"

// In "a few digits are left", 1.000000000003 - 1 gives 3.00004465714e-12 rather than 3e-12,
// because the stated k is the nearest double, not the decimal. k = 1.0000000000000002 is the
// double just above 1, so k - m is a single unit of rounding and counts as no digit. Roots 2 and
// 2.000001 merge into one. [2, 2, -2] keeps the first-seen order [2, -2].
const std::vector<SolveCase>& solve_cases() {
  static const std::vector<SolveCase> cases = {
      {"one form", "any", R"([{"form": {"n": 2}}])", "[]", {}, "Solved(2)"},
      {"no form of the target", "any", "[]", "[]", {}, "NoRealValue(x)"},
      {"a form that cannot be evaluated is skipped", "any", R"([{"form": {"s": "nowhere"}}, {"form": {"n": 4}}])",
       "[]", {}, "Solved(4)"},
      {"a value the relation does not satisfy", "any", R"([{"form": {"n": 2}}])", R"([{"s": "x"}, {"n": -3}])", {},
       "NoRealValue(x)"},
      {"Newton's method refines a rough form", "any", R"([{"form": {"n": 2.0000001}}])",
       R"([{"^": [{"s": "x"}, {"n": 2}]}, {"n": -4}])", {}, "Solved(2)"},
      // Overflow: the alternative, else the first finite variant.
      {"an overflowing form takes its alternative", "any",
       R"([{"form": )" EXP_K R"(, "alt": {"n": 5}, "variants": [{"n": 6}]}])", "[]", values_of({{"k", 1000}}),
       "Solved(5)"},
      {"else its first finite variant", "any",
       R"([{"form": )" EXP_K R"(, "variants": [)" EXP_K R"(, {"n": 6}, {"n": 7}]}])", "[]",
       values_of({{"k", 1000}}), "Solved(6)"},
      // Several forms.
      {"nearly equal roots are one", "any", R"([{"form": {"n": 2}}, {"form": {"n": 2.000001}}])", "[]", {},
       "Solved(2)"},
      {"distinct roots", "any", R"([{"form": {"n": 2}}, {"form": {"n": 3}}])", "[]", {}, "SeveralValues(x, [2, 3])"},
      {"a duplicate does not make two", "any",
       R"([{"form": {"n": 2}}, {"form": {"n": 2}}, {"form": {"n": -2}}])", "[]", {}, "SeveralValues(x, [2, -2])"},
      // Complex values.
      {"real enough", "any", R"([{"form": {"c": [1, 1e-10]}}])", "[]", {}, "Solved(1)"},
      {"complex", "any", R"([{"form": {"c": [1, 1e-8]}}])", "[]", {}, "NoRealValue(x)"},
      // Signs.
      {"a stated value breaks its rule before any form", "any", R"([{"form": {"n": 2}}])", "[]",
       values_of({{"z", -1}}), "GivenSignViolation(-1, z)"},
      {"zero is nonnegative", "any", R"([{"form": {"n": 2}}])", "[]", values_of({{"z", 0}}), "Solved(2)"},
      {"the only root breaks the target's rule", "positive", R"([{"form": {"n": -3}}])", "[]", {},
       "RootSignViolation(x, [-3])"},
      {"every root breaks it", "positive", R"([{"form": {"n": -3}}, {"form": {"n": -4}}])", "[]", {},
       "RootSignViolation(x, [-3, -4])"},
      {"an admissible root wins over one that breaks the rule", "nonnegative",
       R"([{"form": {"n": -3}}, {"form": {"n": 3}}])", "[]", {}, "Solved(3)"},
      {"an exact zero is not positive", "positive", R"([{"form": {"n": 0}}])", "[]", {}, "RootSignViolation(x, [0])"},
      {"an exact zero is nonnegative", "nonnegative", R"([{"form": {"n": 0}}])", "[]", {}, "Solved(0)"},
      // Beyond the doubles.
      {"subnormal", "any", R"([{"form": {"n": 1e-320}}])", "[]", {}, "OutOfRange(-320, x)"},
      {"overflow with a known sign", "positive", R"([{"form": )" TEN_TO_K "}]", "[]", values_of({{"k", 400}}),
       "OutOfRange(400, x)"},
      {"overflow with a sign the rule forbids", "positive", R"([{"form": {"*": [{"n": -1}, )" TEN_TO_K "]}}]", "[]",
       values_of({{"k", 400}}), "OutOfRangeSignViolation(-1, 400, x)"},
      {"overflow with a sign any rule allows", "any", R"([{"form": {"*": [{"n": -1}, )" TEN_TO_K "]}}]", "[]",
       values_of({{"k", 400}}), "OutOfRange(400, x)"},
      {"a large finite value is no overflow", "any", R"([{"form": )" TEN_TO_K "}]", "[]", values_of({{"k", 300}}),
       "Solved(1e+300)"},
      {"an underflow to exactly zero of a positive quantity", "positive",
       R"([{"form": {"*": [{"s": "k"}, {"s": "m"}]}}])", "[]", values_of({{"k", 1e-200}, {"m", 1e-200}}),
       "OutOfRange(-400, x)"},
      {"the same zero is a value when zero is allowed", "nonnegative",
       R"([{"form": {"*": [{"s": "k"}, {"s": "m"}]}}])", "[]", values_of({{"k", 1e-200}, {"m", 1e-200}}),
       "Solved(0)"},
      {"the latest record counts", "any", R"([{"form": {"n": 1e-320}}, {"form": )" TEN_TO_K "}]", "[]",
       values_of({{"k", 400}}), "OutOfRange(400, x)"},
      // Cancellation: a value that rounding may account for whole has no digit left.
      {"rounding swamps the value", "any", R"([{"form": )" K_MINUS_M "}]", X_MINUS_K_PLUS_M,
       values_of({{"k", 1.0000000000000002}, {"m", 1}}), "NoDigits(x)"},
      {"rounding swamps a positive value", "positive", R"([{"form": )" K_MINUS_M "}]", X_MINUS_K_PLUS_M,
       values_of({{"k", 1.0000000000000002}, {"m", 1}}), "NoDigits(x)"},
      {"equal inputs give an exact zero", "any", R"([{"form": )" K_MINUS_M "}]", X_MINUS_K_PLUS_M,
       values_of({{"k", 1}, {"m", 1}}), "Solved(0)"},
      {"a few digits are left", "any", R"([{"form": )" K_MINUS_M "}]", X_MINUS_K_PLUS_M,
       values_of({{"k", 1.000000000003}, {"m", 1}}), "Solved(3.00004465714e-12)"},
  };
  return cases;
}

// Each case builds its own relation. The case's "what" text labels any mismatch.
TEST(FormulaSolve, VerdictsOfTheForms) {
  for (const SolveCase& c : solve_cases()) {
    const Relation r = relation_for(c);
    EXPECT_EQ(verdict_text(solve_formula(r, "x", c.values)), c.verdict) << c.what;
  }
}

// 100 / 8 = 12.5 is exact in binary, so the value compares with ==. The bound must still be
// positive yet below 1e-14 of the value: the inputs' rounding is counted even when the result
// comes out exact.
TEST(FormulaSolve, ErrorBoundOfAnAcceptedRoot) {
  // d/t with exact inputs: the form's own bound, the refinement stopping at once on a zero residual.
  const Model m = model_of(R"([{"key": "r", "order": ["v", "d", "t"], "symbols": {"v": {}, "d": {}, "t": {}},
      "forms": {"v": [{"form": {"*": [{"s": "d"}, {"^": [{"s": "t"}, {"n": -1}]}]}}]},
      "residual_terms": [{"*": [{"s": "v"}, {"s": "t"}]}, {"*": [{"n": -1}, {"s": "d"}]}]}])");
  SolveResult r = solve_formula(m.relations.at(0), "v", values_of({{"d", 100}, {"t", 8}}));
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(r.solved().value, 12.5);
  // Bounded by the rounding of the inputs, as a relative error far below the cancellation limit.
  EXPECT_GT(r.solved().err, 0.0);
  EXPECT_LT(r.solved().err / 12.5, 1e-14);
}

// The second relation has no symbols and no terms, giving the empty case below.
TEST(FormulaSolve, ResidualOfARelation) {
  const Model m = model_of(R"([{"key": "r", "order": ["x"], "symbols": {"x": {}}, "forms": {},
      "residual_terms": [{"s": "x"}, {"n": -2}]}, {"key": "none", "order": [], "symbols": {}, "forms": {},
      "residual_terms": []}])");
  const Relation& r = m.relations.at(0);
  std::optional<RelationResidual> at_root = relation_residual(r, values_of({{"x", 2}}));
  ASSERT_TRUE(at_root);
  EXPECT_EQ(at_root->residual, 0.0);
  std::optional<RelationResidual> off = relation_residual(r, values_of({{"x", 3}}));
  ASSERT_TRUE(off);
  // The residual is relative: the difference of the two terms over the sum of their sizes, |3 - 2|
  // / (3 + 2) = 0.2, which is far above the pass limit.
  EXPECT_EQ(off->residual, 0.2);  // |3 - 2| / (3 + 2)
  EXPECT_FALSE(residual_passes(*off));
  EXPECT_FALSE(relation_residual(r, {}));                        // x has no value
  EXPECT_FALSE(relation_residual(r, values_of({{"x", INF}})));  // not finite
  // No terms at all: nothing to disagree, which passes.
  std::optional<RelationResidual> empty = relation_residual(m.relations.at(1), {});
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->residual, 0.0);
  EXPECT_EQ(empty->ratio, 0.0);
  EXPECT_TRUE(residual_passes(*empty));
}

// With the second member 0, the limit is exactly 1e-9: the next double above it fails. The limit
// grows with the second member: 1e-6 passes at 2.5e-7 but fails at 2.4e-7. A NaN residual fails
// whatever the second member is.
TEST(FormulaSolve, ResidualPassesWithinItsOwnBound) {
  EXPECT_TRUE(residual_passes({1e-9, 0.0}));
  EXPECT_FALSE(residual_passes({std::nextafter(1e-9, 1.0), 0.0}));
  EXPECT_TRUE(residual_passes({1e-6, 2.5e-7}));
  EXPECT_FALSE(residual_passes({1e-6, 2.4e-7}));
  EXPECT_FALSE(residual_passes({std::numeric_limits<double>::quiet_NaN(), 1.0}));
}

// ---------------------------------------------------------------------------
// Verdict sentences

const Model& verdict_model() {
  // Built once and shared by both verdict tests. q's kind, charge_density, is not among the
  // model's kinds, which exercises the fallbacks for a missing kind. h, n and x carry different
  // sign rules, and V carries none.
  static const Model m = model_of(R"([{"key": "r", "order": ["h", "n", "V", "q", "x"], "forms": {},
      "residual_terms": [], "symbols": {"h": {"kind": "length", "desc": "height", "sign": "positive"},
      "n": {"kind": "number", "sign": "nonnegative"}, "V": {"kind": "voltage", "desc": "supply"},
      "q": {"kind": "charge_density"}, "x": {"kind": "length", "desc": "depth", "sign": "nonnegative"}}}])");
  return m;
}

// Each verdict becomes one user-facing sentence. A symbol is shown by its description, else its
// kind with underscores read as spaces, followed by the name in brackets. Sign rules read as
// "greater than zero" (positive), "zero or more" (nonnegative) or "valid" (none). An empty value
// list or a symbol outside the relation gives the empty string.
TEST(FormulaVerdicts, EachVerdictHasItsSentence) {
  const Model& m = verdict_model();
  const std::vector<RelationSymbol>& symbols = m.relations.at(0).symbols;
  TextMap<std::string> text_map;
  // The user's own text for x. GivenSignViolation on x quotes "-100 cm" instead of the number -1.
  text_map.emplace("x", "-100 cm");
  // The tail added to verdicts that mean the inputs contradict each other: a sign-breaking root,
  // no real value, or a sign-breaking overflow.
  const std::string C = " These inputs cannot all hold at once: check each value and its unit.";
  struct Case {
    SolveFailure verdict;
    std::string sentence;
  };
  // Magnitudes are written as 1e followed by the floor of the stored log10: -320.2 gives 1e-321,
  // 0.5 gives 1e0 and 400.7 gives 1e400. Values carry the kind's unit except for a plain number,
  // and 3.14159 is shortened to 3.142. RootSignViolation quotes only the first value, -3.
  const Case cases[] = {
      {GivenSignViolation{-1, "x"},
       "depth (x) must be zero or more, but it was given as -100 cm. Check this input."},  // as the user wrote it
      {GivenSignViolation{-2.5, "n"}, "number (n) must be zero or more, but it was given as -2.5. Check this input."},
      {RootSignViolation{"h", {-3, 4}},
       "with these inputs, height (h) would come out as -3 m, which is impossible: it must be greater than zero." + C},
      {RootSignViolation{"h", {}}, ""},
      {NoRealValue{"V"},
       "with these inputs, no real value of supply (V) satisfies the formula (it would need, for example, the square "
       "root or logarithm of a negative number, or a division by zero)." + C},
      {SeveralValues{"h", {2, 3}},
       "these inputs allow 2 values of height (h): 2 m, 3 m. The formula alone cannot choose between them; use a "
       "capability or a condition that tells them apart."},
      {SeveralValues{"n", {2, 3.14159}},
       "these inputs allow 2 values of number (n): 2, 3.142. The formula alone cannot choose between them; use a "
       "capability or a condition that tells them apart."},
      {SeveralValues{"h", {}}, ""},
      {OutOfRange{-320.2, "h"},
       "with these inputs, height (h) comes out at about 1e-321 m, smaller than the smallest number this program can "
       "represent (about 1e-308): it is effectively zero."},
      {OutOfRange{0.5, "n"},
       "with these inputs, number (n) comes out at about 1e0, larger than the largest number this program can "
       "represent (about 1e308)."},
      {OutOfRange{400.7, "q"},
       "with these inputs, charge density (q) comes out at about 1e400, larger than the largest number this program "
       "can represent (about 1e308)."},
      {NoDigits{"V"},
       "with these inputs supply (V) cannot be computed reliably: nearly equal quantities cancel in the formula and "
       "no digit of the result survives in double precision. Check each value and its unit."},
      {OutOfRangeSignViolation{-1.0, 400, "V"},
       "with these inputs, supply (V) would come out at about -1e400 V, which is impossible: it must be valid." + C},
      {OutOfRangeSignViolation{1.0, 350.5, "h"},
       "with these inputs, height (h) would come out at about 1e350 m, which is impossible: it must be greater than "
       "zero." + C},
      {NoRealValue{"w"}, ""},  // not a symbol of the relation
      {GivenSignViolation{-1, "w"}, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(choose_root(symbols, m, c.verdict, text_map), c.sentence);
}

// value_with_unit_text keeps four significant digits, so 123456 reads "1.235e+05", and drops the
// units "" and "1". candidate_texts keeps six, so 3.14159265 reads "3.14159".
TEST(FormulaVerdicts, ValuesListsAndExamples) {
  const Model& m = verdict_model();
  const std::vector<RelationSymbol>& symbols = m.relations.at(0).symbols;
  EXPECT_EQ(value_with_unit_text(1.5, "m/s"), "1.5 m/s");
  EXPECT_EQ(value_with_unit_text(2, ""), "2");
  EXPECT_EQ(value_with_unit_text(-1, "1"), "-1");
  EXPECT_EQ(value_with_unit_text(123456, "V"), "1.235e+05 V");
  EXPECT_EQ(candidate_texts({2, 3.14159265, -1e-7}), (std::vector<std::string>{"2", "3.14159", "-1e-07"}));
  // The kind as the pack names it; "1" stays; a kind the model lacks has no unit.
  EXPECT_EQ(needed_quantities({"n", "V", "q"}, symbols, m),
            (std::vector<std::string>{"n (number, 1)", "V (supply, V)", "q (charge_density, )"}));
  // example_assignments lists every symbol except the target, in the relation's order, each with
  // its kind's unit.
  EXPECT_EQ(example_assignments(symbols, m, "V"),
            (std::vector<std::string>{"h='... m'", "n='... 1'", "q='... '", "x='... m'"}));
}

// ---------------------------------------------------------------------------
// compute's relation branch: what the answer object does not show

const Model& expansion_model() {
  // dT has a default in degC with an empty assumption text. k's default is in a unit the reader
  // does not know. "requires" lists situation keys that compute turns into a sentence with
  // underscores read as spaces.
  static const Model m = model_of(R"([{"key": "grow", "name": "Growth", "lhs": "dL", "order": ["dL", "L", "dT", "k"],
      "dimensions_consistent": true, "assumptions": ["linear"], "requires": ["small_change", "solid"],
      "symbols": {"dL": {"kind": "length"}, "L": {"kind": "length", "desc": "length"},
                  "dT": {"kind": "temperature_difference", "default": {"value": 10, "unit": "degC", "assumption": ""}},
                  "k": {"kind": "number", "default": {"value": 2, "unit": "furlongs"}}},
      "forms": {"dL": [{"form": {"*": [{"s": "L"}, {"s": "dT"}]}}]},
      "residual_terms": [{"s": "dL"}, {"*": [{"n": -1}, {"s": "L"}, {"s": "dT"}]}]}])");
  return m;
}

TEST(FormulaCompute, DefaultsAndGivenInputs) {
  const Model& m = expansion_model();
  // k is stated though no form uses it. L = 3 km is 3000 m, and dT defaults to 10 degC, taken as
  // 10 K, so dL = 3000 × 10 = 30000.
  ComputeResult r = compute(m, "grow", {{"L", InputValue::from_text("3 km")}, {"k", InputValue::from_int(1)}}, "dL");
  ASSERT_EQ(r.outcome, "SOLVED") << r.message;
  // 10 degC of rise is 10 K: a difference takes no offset, a default no more than a stated value.
  EXPECT_EQ(*r.value, 30000.0);
  EXPECT_EQ(r.assumptions, (std::vector<std::string>{"linear", "", "the situation is: small change, solid"}));
  // Stated quantities in their order, then the defaulted ones.
  ASSERT_EQ(r.given_inputs.size(), 3u);
  EXPECT_EQ(r.given_inputs[0].symbol, "L");
  EXPECT_EQ(r.given_inputs[0].unit, "m");
  EXPECT_EQ(r.given_inputs[0].value, 3000.0);
  EXPECT_EQ(r.given_inputs[0].text, "3 km");
  EXPECT_EQ(r.given_inputs[1].symbol, "k");
  EXPECT_EQ(r.given_inputs[1].unit, "1");
  EXPECT_EQ(r.given_inputs[1].text, "1");  // a plain number is written without its unit "1"
  EXPECT_EQ(r.given_inputs[2].symbol, "dT");
  EXPECT_EQ(r.given_inputs[2].unit, "K");
  EXPECT_EQ(r.given_inputs[2].value, 10.0);
  EXPECT_EQ(r.given_inputs[2].text, "default: ");
  // The default whose unit does not read is left out, so k is still open.
  ComputeResult open = compute(m, "grow", {{"L", InputValue::from_text("3 km")}}, std::nullopt);
  EXPECT_EQ(open.outcome, "NEEDS_INPUT");
  EXPECT_EQ(open.message, "grow needs k (number, 1). Example: solve('grow', L='... m', dT='... K', k='... 1').");
}

TEST(FormulaCompute, StatedDifferenceTakesNoOffset) {
  // A stated 5 degC is 5 K, so dL = 3000 × 5 = 15000. The input keeps the user's text, and sits at
  // index 1 because dT comes second in the relation's order.
  ComputeResult r = compute(expansion_model(), "grow",
                            {{"L", InputValue::from_text("3 km")}, {"dT", InputValue::from_text("5 degC")},
                             {"k", InputValue::from_int(1)}},
                            std::nullopt);
  ASSERT_EQ(r.outcome, "SOLVED") << r.message;
  EXPECT_EQ(*r.value, 15000.0);
  EXPECT_EQ(r.given_inputs[1].text, "5 degC");
}

TEST(FormulaCompute, RefusedValuesCarryTheRefusalSentence) {
  // Dimensions that do not agree: the value is withheld, with the sentence that says so.
  Model m = expansion_model();
  // The model is copied and its relation marked inconsistent in dimensions. compute then withholds
  // the value but still fills solved_for, the relation's name and the inputs it read.
  m.relations.at(0).dimensions_consistent = false;
  ComputeResult r = compute(m, "grow", {{"L", InputValue::from_text("3 km")}, {"k", InputValue::from_int(1)}}, "dL");
  EXPECT_EQ(r.outcome, "INTERNAL_ERROR");
  EXPECT_EQ(r.message, FAILED_CHECK_MESSAGE);
  EXPECT_FALSE(r.value);
  EXPECT_EQ(r.solved_for, "dL");
  EXPECT_EQ(r.name, "Growth");
  EXPECT_EQ(r.given_inputs.size(), 3u);
}

TEST(FormulaCompute, AStatedSymbolOfAKindTheModelLacksIsADefect) {
  // x's kind, flux, is not among model_of's kinds, so compute reports an internal error when x is
  // stated.
  const Model m = model_of(R"([{"key": "r", "order": ["x", "y"], "symbols": {"x": {"kind": "flux"}, "y": {}},
      "forms": {}, "residual_terms": []}])");
  ComputeResult r = compute(m, "r", {{"x", InputValue::from_int(1)}}, std::nullopt);
  EXPECT_EQ(r.outcome, "INTERNAL_ERROR");
  EXPECT_FALSE(r.message.empty());
}

}  // namespace
}  // namespace veltra
