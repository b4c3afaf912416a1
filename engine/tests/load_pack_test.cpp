/*
 * Tests the pack loader by turning a loaded Model into one line of text per aspect (kinds,
 * first-relation symbols, relations, procedures, labels, identity) and comparing that line with an
 * expected string. Small JSON packs are completed by pack_text, loaded through load_outcome, and
 * checked in bulk by run_cases. A failed load yields "fails: " plus the loader message instead of
 * a fact, so failures and successes share one expected column. Further tests check JSON fault
 * positions, the lenient string readers, number reading driven by a table file, and the stored
 * pack against another table file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "table_support.h"
#include "num/num.h"
#include "pack/load_pack.h"

namespace veltra {
namespace {

// ---------------------------------------------------------------------------
// Facts of a loaded model as one line of text each

std::string join(const std::vector<std::string>& parts, std::string_view separator) {
  // Puts the separator only between items, so an empty list gives "" and {"a","b"} with "; " gives
  // "a; b".
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? std::string(separator) : "") + parts[i];
  return out;
}

// Whole ratios drop the denominator: 1/1 prints "1", 1/2 prints "1/2"; the cases expect " 3 / 6 "
// to come back as "1/2", so stored ratios are reduced.
std::string ratio_text(Ratio r) { return r.den == 1 ? i64_to_text(r.num) : i64_to_text(r.num) + "/" + i64_to_text(r.den); }

std::string dim_text(const Dimension& d) {
  std::vector<std::string> parts;
  // One entry per stored exponent; the expected strings show eight places, with unused ones as 0.
  for (const Ratio& r : d.exps) parts.push_back(ratio_text(r));
  return join(parts, " ");
}

std::string bound_text(const std::optional<InputBound>& b) {
  // An absent bound prints as empty text, so a one-sided bound shows as "{..16}" or "{2..}".
  if (!b) return "";
  // The text is what messages show; the value must agree with it.
  EXPECT_EQ(float_repr(b->value), float_repr(json_number_to_f64(b->text).value_or(-1.0))) << b->text;
  return b->text;
}

// Absent lengths print as empty, leaving one side of "[..]" blank.
std::string length_text(const std::optional<uint64_t>& n) { return n ? std::to_string(*n) : ""; }

// symbol:kind:type, then (choices), [length bounds], {bounds} when present, and ? when optional.
std::string input_text(const InputSpec& in) {
  // Empty kind or type still keeps its colon, e.g. "x::choice" for an input with no kind.
  std::string out = in.symbol + ":" + in.kind + ":" + in.type;
  if (!in.choices.empty()) out += "(" + join(in.choices, ",") + ")";
  // Brackets appear when either length is present; the missing side stays blank, e.g. "[1..64]" or
  // "[..64]".
  if (in.min_length || in.max_length) out += "[" + length_text(in.min_length) + ".." + length_text(in.max_length) + "]";
  if (in.min || in.max) out += "{" + bound_text(in.min) + ".." + bound_text(in.max) + "}";
  // "?" marks only inputs whose required flag is false; the cases show "required": "no" leaves an
  // input required.
  if (!in.required) out += "?";
  return out;
}

// Only whether an expression exists is shown, not its content, as "y:=expr".
std::string output_text(const OutputSpec& out) { return out.symbol + ":" + out.kind + (out.expr ? "=expr" : ""); }

std::string kinds_fact(const Model& m) {
  std::vector<std::string> parts;
  // Each map entry must carry its own key as its name; a mismatch is reported but the fact is
  // still built.
  for (const auto& [name, k] : m.kinds) {
    EXPECT_EQ(k.name, name);
    parts.push_back(name + ":" + dim_text(k.dim) + ":" + k.unit + (k.difference ? ":difference" : ""));
  }
  // Sorting makes the fact independent of the map's iteration order.
  std::sort(parts.begin(), parts.end());
  return join(parts, "; ");
}

std::string symbols_fact(const Model& m) {
  std::vector<std::string> parts;
  // Reads only the first relation through checked access; every symbols_fact case loads exactly
  // one relation.
  for (const RelationSymbol& s : m.relations.at(0).symbols) {
    std::string text = s.name + ":" + s.kind + ":" + s.role + ":" + s.sign + ":" + s.desc;
    // A default adds its value repr, unit, assumption and unless list; the assumption is quoted
    // when present and "none" when absent, so a='' and a=none tell an empty assumption from a
    // missing one.
    if (const auto& d = s.default_value) {
      text += "=" + float_repr(d->value) + " " + d->unit + " a=" + (d->assumption ? "'" + *d->assumption + "'" : "none") +
              " unless=" + join(d->unless, ",");
    }
    parts.push_back(text);
  }
  return join(parts, "; ");
}

std::string relation_fact(const Model& m) {
  std::vector<std::string> parts;
  for (const Relation& r : m.relations) {
    std::vector<std::string> forms;
    for (const auto& [name, list] : r.forms) {
      std::vector<std::string> items;
      for (const RelationForm& f : list) {
        // Each form shows as variants/terms/bounded_terms counts, prefixed "alt " when an alt
        // expression is set, e.g. "alt 2/1/2".
        items.push_back(std::string(f.alt ? "alt " : "") + std::to_string(f.variants.size()) + "/" +
                        std::to_string(f.terms.size()) + "/" + std::to_string(f.bounded_terms.size()));
      }
      forms.push_back(name + "[" + join(items, ",") + "]");
    }
    // Forms are sorted by their name-led text, so "d[]" precedes "v[...]" whatever order the
    // loader keeps.
    std::sort(forms.begin(), forms.end());
    // Fields are joined by "|" in a fixed order, so an empty field leaves two bars side by side;
    // the last field is residual_terms and residual_bounded counts as "n/m".
    parts.push_back(r.key + "|" + r.name + "|" + r.equation + "|" + r.lhs + "|" + r.family + "|" + join(r.assumptions, ",") +
                    "|" + join(r.requires_, ",") + "|" + join(r.excludes, ",") + "|" + join(r.examples, ",") + "|" +
                    (r.dimensions_consistent ? "consistent" : "") + "|" + join(forms, " ") + "|" +
                    std::to_string(r.residual_terms.size()) + "/" + std::to_string(r.residual_bounded.size()));
  }
  return join(parts, "; ");
}

std::string procedure_fact(const Model& m) {
  std::vector<std::string> parts;
  for (const Procedure& p : m.procedures) {
    std::vector<std::string> ins, outs, conds;
    for (const InputSpec& in : p.inputs) ins.push_back(input_text(in));
    for (const OutputSpec& out : p.outputs) outs.push_back(output_text(out));
    // A condition shows as its text and operator, e.g. "x > 0 >".
    for (const Condition& c : p.conditions) conds.push_back(c.text + " " + c.op);
    // Fixed field order ending in the equation count; a procedure with nothing set gives fourteen
    // bars and "0".
    parts.push_back(p.key + "|" + p.name + "|" + p.method + "|" + p.primary + "|" + join(p.assumptions, ",") + "|" +
                    p.structured_example + "|" + (p.native ? "native" : "") + "|" + p.topic + "|" +
                    join(p.keywords, ",") + "|" + join(p.templates, ",") + "|" + join(p.questions, ",") + "|" +
                    join(ins, " ") + "|" + join(outs, " ") + "|" + join(conds, ",") + "|" +
                    std::to_string(p.equations.size()));
  }
  return join(parts, "; ");
}

std::string labels_fact(const Model& m) {
  std::vector<std::string> parts;
  // Each label is "phrase=kind/role"; sorting removes dependence on map order.
  for (const auto& [phrase, label] : m.labels) parts.push_back(phrase + "=" + label.kind + "/" + label.role);
  std::sort(parts.begin(), parts.end());
  return join(parts, "; ");
}

std::string identity_fact(const Model& m) {
  // terms and forms are written back as JSON so their content can be compared as text; the cases
  // show a number keeps its written form, "1.50" staying "1.50". The four counts follow: kinds,
  // relations, procedures, labels.
  return m.model + "|" + m.distribution + "|" + m.version + "|" + write_json(m.terms) + "|" + write_json_array(m.forms) +
         "|" + std::to_string(m.kinds.size()) + " " + std::to_string(m.relations.size()) + " " +
         std::to_string(m.procedures.size()) + " " + std::to_string(m.labels.size());
}

// A pack text is used as written after a leading '='; otherwise "kinds" and "relations" are
// added, each as empty, when the text does not give them.
std::string pack_text(std::string_view text) {
  // A leading '=' hands the rest over unchanged, for cases that test the top level itself; every
  // case text is non-empty.
  if (text.front() == '=') return std::string(text.substr(1));
  std::string base;
  // The quoted key is searched anywhere in the text, so the name appearing in any nested place
  // also stops it from being added.
  if (text.find("\"kinds\"") == std::string_view::npos) base += R"("kinds": {}, )";
  if (text.find("\"relations\"") == std::string_view::npos) base += R"("relations": [], )";
  // The case's opening brace is dropped and the additions go just inside a new one; e.g.
  // {"relations": [5]} becomes {"kinds": {}, "relations": [5]}.
  return "{" + base + std::string(text.substr(1));
}

std::string load_outcome(std::string_view text, std::string (*fact)(const Model&)) {
  PackLoadResult r = load_pack_text(pack_text(text));
  // The message is prefixed so expected strings can name a failure beside ordinary fact texts.
  return r.ok() ? fact(r.model()) : "fails: " + r.message();
}

// One table case: the pack text as pack_text reads it, the fact to print, and the text expected
// from load_outcome.
struct LoadCase {
  const char* pack;
  std::string (*fact)(const Model&);
  const char* expected;
};

void run_cases(const std::vector<LoadCase>& cases) {
  // A mismatch is reported with the completed pack text, showing what was actually loaded.
  for (const LoadCase& c : cases) EXPECT_EQ(load_outcome(c.pack, c.fact), c.expected) << pack_text(c.pack);
}

// A relation that loads, apart from what the case puts before it.
#define REL_TAIL R"("forms": {}, "residual_terms": [], "residual_bounded": [])"
// REL_X gives key "r" and one symbol listed in "order"; with REL_TAIL it forms a relation that
// loads, so a case can vary the fields in between.
#define REL_X R"("key": "r", "symbols": {"x": {}}, "order": ["x"], )"

// ---------------------------------------------------------------------------

TEST(LoadPack, TopLevelNeedsKindsObjectThenRelationsArray) {
  // kinds must be an object and relations an array, and kinds are checked first; with both empty
  // the load succeeds, terms prints as null and forms as an empty array.
  run_cases({
      {"=[]", identity_fact, "fails: no kinds"},
      {"=5", identity_fact, "fails: no kinds"},
      {R"(={"kinds": [], "relations": []})", identity_fact, "fails: no kinds"},
      {R"(={"relations": []})", identity_fact, "fails: no kinds"},
      {R"(={"kinds": {}})", identity_fact, "fails: no relations"},
      {R"(={"kinds": {}, "relations": {}})", identity_fact, "fails: no relations"},
      // A bad kind is met before a missing relations array.
      {R"(={"kinds": {"k": {"dim": ["x"]}}})", identity_fact, "fails: bad dimension of k"},
      {R"(={"kinds": {}, "relations": []})", identity_fact, "|||null|[]|0 0 0 0"},
  });
}

TEST(LoadPack, JsonFaultsReportReaderMessageWithLineAndColumn) {
  // Each text has one JSON fault whose expected position is given as " at line L column C"; a
  // newline in the text starts a new line count.
  for (const auto& [text, position] : std::vector<std::pair<std::string, std::string>>{
           {R"({"kinds": {}, "relations": []} x)", " at line 1 column 32"},
           {"{\n  \"kinds\": {},\n  x}", " at line 3 column 3"},
           {"{\"kinds\": {}, \"relations\": [}", " at line 1 column 29"},
           {"", " at line 1 column 1"},
       }) {
    // Loaded without pack_text, so the empty text and raw faults reach the JSON reader directly.
    PackLoadResult r = load_pack_text(text);
    ASSERT_FALSE(r.ok()) << text;
    const std::string& message = r.message();
    // The message must hold reader text before the position suffix.
    EXPECT_GT(message.size(), position.size()) << text;
    EXPECT_TRUE(message.ends_with(position)) << text << " -> " << message;
    // The first " at line " must be where the suffix starts, so the reader text before it names no
    // other position.
    EXPECT_EQ(message.find(" at line "), message.size() - position.size()) << message;
  }
}

TEST(LoadPack, KindsReadDimUnitAndDifferenceLeniently) {
  // Dimension entries are read as ratio texts; numbers are skipped without taking a place, entries
  // past the eighth are ignored even when bad, a non-array dim leaves all zeros, and an unreadable
  // or zero-denominator text fails naming the kind.
  run_cases({
      {R"({"kinds": {}})", kinds_fact, ""},
      {R"({"kinds": {"k": {"dim": ["0", "1", "-2"], "unit": "m/s^2"}}})", kinds_fact, "k:0 1 -2 0 0 0 0 0:m/s^2"},
      {R"({"kinds": {"k": {"dim": ["1/2"]}}})", kinds_fact, "k:1/2 0 0 0 0 0 0 0:"},
      {R"({"kinds": {"k": {"dim": [" 3 / 6 ", "0.5", "-4/2"]}}})", kinds_fact, "k:1/2 1/2 -2 0 0 0 0 0:"},
      // Numbers are no texts: they are skipped and take no place.
      {R"({"kinds": {"k": {"dim": [0, 1, -2]}}})", kinds_fact, "k:0 0 0 0 0 0 0 0:"},
      {R"({"kinds": {"k": {"dim": ["1", 5, "2"]}}})", kinds_fact, "k:1 2 0 0 0 0 0 0:"},
      {R"({"kinds": {"k": {"dim": ["1", "2", "3", "4", "5", "6", "7", "8", "x"]}}})", kinds_fact, "k:1 2 3 4 5 6 7 8:"},
      {R"({"kinds": {"k": {"dim": "1"}}})", kinds_fact, "k:0 0 0 0 0 0 0 0:"},
      {R"({"kinds": {"k": {"dim": ["x"]}}})", kinds_fact, "fails: bad dimension of k"},
      {R"({"kinds": {"k": {"dim": ["1", ""]}}})", kinds_fact, "fails: bad dimension of k"},
      {R"({"kinds": {"k": {"dim": ["1/0"]}}})", kinds_fact, "fails: bad dimension of k"},
      {R"({"kinds": {"t": {"dim": ["0", "0", "0", "0", "1"], "unit": "K", "difference": true}}})", kinds_fact,
       "t:0 0 0 0 1 0 0 0:K:difference"},
      {R"({"kinds": {"t": {"difference": "yes", "unit": 5}, "u": 3}})", kinds_fact,
       "t:0 0 0 0 0 0 0 0:; u:0 0 0 0 0 0 0 0:"},
      // Members are read in text order: the first bad one is reported.
      {R"({"kinds": {"b": {"dim": ["x"]}, "a": {"dim": ["y"]}}})", kinds_fact, "fails: bad dimension of b"},
      {R"({"kinds": {"k": {"dim": ["x"]}}, "relations": [5]})", kinds_fact, "fails: bad dimension of k"},
  });
}

TEST(LoadPack, RelationSymbolsFollowOrderWithDefaults) {
  // Symbols come from the "order" list: non-string entries are skipped and a repeated name is
  // loaded twice. Empty or missing role and sign become "plain" and "any", a non-object symbol or
  // default is ignored, a text value is parsed as a number, and an out-of-range value reads as
  // 0.0.
  run_cases({
      // Without "order" nothing of "symbols" is loaded.
      {R"({"relations": [{"symbols": {"x": {}}, )" REL_TAIL "}]}", symbols_fact, ""},
      {R"({"relations": [{"symbols": {"x": {"kind": "speed", "role": "", "sign": "", "desc": "d"}, "y": {}},
           "order": ["y", "x", 3, "x"], )" REL_TAIL "}]}",
       symbols_fact, "y::plain:any:; x:speed:plain:any:d; x:speed:plain:any:d"},
      {R"({"relations": [{"symbols": {"x": 5, "y": {"role": "initial", "sign": "positive", "default": 5}},
           "order": ["x", "y"], )" REL_TAIL "}]}",
       symbols_fact, "x::plain:any:; y::initial:positive:"},
      {R"({"relations": [{"symbols": {"x": {"default": {"value": "1e3", "unit": "m", "assumption": "",
           "unless": ["a", 1, "b"]}}}, "order": ["x"], )" REL_TAIL "}]}",
       symbols_fact, "x::plain:any:=1000.0 m a='' unless=a,b"},
      {R"({"relations": [{"symbols": {"x": {"default": {"value": 2, "assumption": 5}}}, "order": ["x"], )" REL_TAIL
       "}]}",
       symbols_fact, "x::plain:any:=2.0  a=none unless="},
      {R"({"relations": [{"symbols": {"x": {"default": {"value": 1e999, "assumption": "at rest"}}}, "order": ["x"], )"
       REL_TAIL "}]}",
       symbols_fact, "x::plain:any:=0.0  a='at rest' unless="},
  });
}

TEST(LoadPack, RelationFailuresInLoadOrder) {
  // Each case shows which fault the loader meets first: symbols before forms, a default's value
  // before order names, forms before residual lists, expression nodes in field order, and
  // relations before procedures.
  run_cases({
      {R"({"relations": [5]})", relation_fact, "fails: no symbols"},
      {R"({"relations": [{"symbols": [], "forms": 1}]})", relation_fact, "fails: no symbols"},
      {R"({"relations": [{"key": "r", "symbols": {"x": {"default": {"value": true}}}, "order": ["x"]}]})",
       relation_fact, "fails: r: bad default"},
      {R"({"relations": [{"symbols": {"x": {"default": {"unit": "m"}}}, "order": ["x"]}]})", relation_fact,
       "fails: : bad default"},
      {R"({"relations": [{"key": "r", "symbols": {"x": {"default": {"value": "abc"}}}, "order": ["x"]}]})",
       relation_fact, "fails: invalid float literal"},
      {R"({"relations": [{"symbols": {"x": {"default": {"value": ""}}}, "order": ["x"]}]})", relation_fact,
       "fails: cannot parse float from empty string"},
      // An order name without its symbol is reported as a failure of the pack, naming the symbol.
      {R"({"relations": [{"key": "r", "symbols": {"x": {}}, "order": ["x", "y"], )" REL_TAIL "}]}", relation_fact,
       "fails: r: no symbol y"},
      {R"({"relations": [{"key": "r", "symbols": {"x": {"default": {}}}, "order": ["y", "x"]}]})", relation_fact,
       "fails: r: no symbol y"},
      {R"({"relations": [{)" REL_X R"("residual_terms": []}]})", relation_fact, "fails: no forms"},
      {R"({"relations": [{)" REL_X R"("forms": []}]})", relation_fact, "fails: no forms"},
      {R"({"relations": [{)" REL_X R"("forms": {"x": {}}}]})", relation_fact, "fails: bad form"},
      {R"({"relations": [{)" REL_X R"("forms": {"x": [{"terms": [], "bounded_terms": []}]}}]})", relation_fact,
       "fails: an expression node must be an object"},
      // "alt" is read before "form", "terms" before "bounded_terms".
      {R"({"relations": [{)" REL_X R"("forms": {"x": [{"alt": {"zz": 1}}]}}]})", relation_fact,
       "fails: unknown expression node"},
      {R"({"relations": [{)" REL_X R"("forms": {"x": [{"variants": [{"zz": 1}], "form": 1}]}}]})", relation_fact,
       "fails: unknown expression node"},
      {R"({"relations": [{)" REL_X R"("forms": {"x": [{"form": {"n": 1}, "bounded_terms": [1]}]}}]})", relation_fact,
       "fails: expected a list"},
      {R"({"relations": [{)" REL_X R"("forms": {"x": [{"form": {"n": 1}, "terms": [], "bounded_terms": {}}]}}]})",
       relation_fact, "fails: expected a list"},
      {R"({"relations": [{)" REL_X R"("forms": {"x": [{"form": {"n": 1}, "terms": [5], "bounded_terms": 1}]}}]})",
       relation_fact, "fails: an expression node must be an object"},
      {R"({"relations": [{)" REL_X R"("forms": {"x": 1}, "residual_terms": 1}]})", relation_fact, "fails: bad form"},
      {R"({"relations": [{)" REL_X R"("forms": {}, "residual_bounded": []}]})", relation_fact,
       "fails: expected a list"},
      {R"({"relations": [{)" REL_X R"("forms": {}, "residual_terms": [], "residual_bounded": [{"zz": 1}]}]})",
       relation_fact, "fails: unknown expression node"},
      // A later bad relation fails the whole load; a relation fault comes before a procedure fault.
      {R"({"relations": [{)" REL_X REL_TAIL R"(}, {"symbols": 1}]})", relation_fact, "fails: no symbols"},
      {R"({"relations": [{"symbols": {}}], "procedures": [{"outputs": [{"expr": 5}]}]})", relation_fact,
       "fails: no forms"},
  });
}

TEST(LoadPack, RelationFieldsAndFormsLoad) {
  // Non-string list items are skipped, a string where a list belongs gives an empty list, and
  // dimensions_consistent counts only when it is true; a null alt is no alt and a non-array
  // variants counts as zero.
  run_cases({
      {R"({"relations": [{"key": "k", "name": "n", "equation": "v = d/t", "lhs": "v", "family": "f",
           "assumptions": ["a1", 2, "a2"], "requires": ["q"], "excludes": "e", "examples": ["x"],
           "dimensions_consistent": true, "symbols": {},
           "forms": {"v": [{"alt": null, "variants": 5, "form": {"s": "d"}, "terms": [], "bounded_terms": []},
                           {"alt": {"n": 1}, "variants": [{"s": "x"}, {"n": 2}], "form": {"n": 1},
                            "terms": [{"n": 1}], "bounded_terms": [{"n": 1}, {"n": 2}]}],
                     "d": []},
           "residual_terms": [{"s": "v"}], "residual_bounded": []}]})",
       relation_fact, "k|n|v = d/t|v|f|a1,a2|q||x|consistent|d[] v[0/0/0,alt 2/1/2]|1/0"},
      {R"({"relations": [{"symbols": {}, "dimensions_consistent": 1, )" REL_TAIL "}]}", relation_fact,
       "|||||||||||0/0"},
  });
}

TEST(LoadPack, ProceduresReadInputsOutputsConditionsAndFields) {
  // Procedures must be an array; a non-object procedure, or lists given as objects or numbers,
  // load as empty. Conditions keep text and op, outputs keep symbol and kind, and an output
  // without "expr" or with null shows no expression.
  run_cases({
      {R"({"procedures": {"key": "k"}})", procedure_fact, ""},
      {R"({"procedures": [5]})", procedure_fact, "||||||||||||||0"},
      {R"({"procedures": [{"key": "elx_k", "name": "N", "method": "m", "primary": "f", "assumptions": ["a", 1],
           "structured_example": "solve it", "native": true, "topic": "t", "keywords": ["w"], "templates": ["q1"],
           "questions": ["q1", "q2"], "inputs": [{"symbol": "R", "kind": "resistance", "type": "number"}],
           "outputs": [{"symbol": "f", "kind": "frequency", "meaning": "m", "expr": null}, {"symbol": "g"}]}]})",
       procedure_fact, "elx_k|N|m|f|a|solve it|native|t|w|q1|q1,q2|R:resistance:number|f:frequency g:||0"},
      {R"({"procedures": [{"native": "true", "inputs": [5, {"symbol": "n", "required": "no"},
           {"symbol": "o", "required": false}]}]})",
       procedure_fact, "|||||||||||:: n:: o::?|||0"},
      {R"({"procedures": [{"inputs": {"symbol": "R"}, "outputs": 1, "conditions": {}, "equations": 2}]})",
       procedure_fact, "||||||||||||||0"},
      {R"({"procedures": [{"outputs": [{"symbol": "y", "expr": {"*": [{"s": "x"}, {"n": 2}]}}],
           "conditions": [{"text": "x > 0", "diff": {"s": "x"}, "op": ">"}],
           "equations": [{"lhs": {"s": "y"}, "rhs": {"n": 1}}]}]})",
       procedure_fact, "||||||||||||y:=expr|x > 0 >|1"},
      {R"({"procedures": [{"outputs": [{"expr": 5}]}]})", procedure_fact,
       "fails: an expression node must be an object"},
      // A function without arguments loads: only evaluating it fails.
      {R"({"procedures": [{"outputs": [{"symbol": "y", "expr": {"f": "sin", "a": []}}],
           "equations": [{"lhs": {"s": "y"}, "rhs": {"f": "exp", "a": []}}]}]})",
       procedure_fact, "||||||||||||y:=expr||1"},
      // Outputs are read before conditions, conditions before equations, "lhs" before "rhs".
      {R"({"procedures": [{"outputs": [{"expr": {"zz": 1}}], "conditions": [{}]}]})", procedure_fact,
       "fails: unknown expression node"},
      {R"({"procedures": [{"conditions": [{"text": "t"}], "equations": [{"lhs": {"zz": 1}}]}]})", procedure_fact,
       "fails: an expression node must be an object"},
      {R"({"procedures": [{"conditions": [{"diff": {"zz": 1}}], "equations": [{}]}]})", procedure_fact,
       "fails: unknown expression node"},
      {R"({"procedures": [{"equations": [{"lhs": {"n": 1}}]}]})", procedure_fact,
       "fails: an expression node must be an object"},
      {R"({"procedures": [{"equations": [{"lhs": {"zz": 1}, "rhs": 5}]}]})", procedure_fact,
       "fails: unknown expression node"},
      {R"({"procedures": [{"key": "a"}, {"outputs": [{"expr": 5}]}]})", procedure_fact,
       "fails: an expression node must be an object"},
  });
}

TEST(LoadPack, InputChoicesBoundsAndLengths) {
  // Non-string choices are skipped; bounds and lengths are kept only when given as numbers the
  // loader accepts, so a fractional or text length, a text bound and an out-of-range bound all
  // leave the input unbounded.
  run_cases({
      {R"({"procedures": [{"inputs": [{"symbol": "x", "type": "choice", "choices": ["a", 1, "b"]}]}]})",
       procedure_fact, "|||||||||||x::choice(a,b)|||0"},
      {R"({"procedures": [{"inputs": [{"symbol": "n", "type": "integer", "min": 2, "max": 16}]}]})", procedure_fact,
       "|||||||||||n::integer{2..16}|||0"},
      {R"({"procedures": [{"inputs": [{"symbol": "v", "type": "vector", "min_length": 1, "max_length": 64}]}]})",
       procedure_fact, "|||||||||||v::vector[1..64]|||0"},
      {R"({"procedures": [{"inputs": [{"symbol": "v", "min_length": 2.0, "max_length": "3", "min": 1e400,
           "max": "2"}]}]})",
       procedure_fact, "|||||||||||v::|||0"},
  });
}

TEST(LoadPack, LabelsNeedTwoElementArrays) {
  // Only two-element arrays become labels; a non-string element reads as empty text, e.g. [3,
  // "plain"] gives "/plain", and labels given as an array load nothing.
  run_cases({
      {R"({"labels": {"from rest": ["speed", "initial"], "one": ["x"], "three": ["x", "y", "z"], "num": [3, "plain"],
           "text": "speed", "obj": {"a": 1}, "cap voltage": ["voltage", "capacitor"]}})",
       labels_fact, "cap voltage=voltage/capacitor; from rest=speed/initial; num=/plain"},
      {R"({"labels": [["a", "b"]]})", labels_fact, ""},
  });
}

TEST(LoadPack, IdentityTermsAndFormsAreCopied) {
  // Identity fields are kept only when they are strings; terms is copied whatever its JSON type,
  // while forms is kept only as an array, else it reads as empty. Unknown top-level members are
  // ignored.
  run_cases({
      {R"({"model": "m", "distribution": "d", "version": "1.0.0", "terms": {"sign": ["brakes at"], "n": 1.50},
           "forms": [{"q": "x", "outcome": "NEEDS_INPUT"}, 7], "skipped": {"*": 5}, "other": 1})",
       identity_fact, R"(m|d|1.0.0|{"sign":["brakes at"],"n":1.50}|[{"q":"x","outcome":"NEEDS_INPUT"},7]|0 0 0 0)"},
      {R"({"model": 1, "version": null, "terms": 5, "forms": {"q": "x"}})", identity_fact, "|||5|[]|0 0 0 0"},
      {R"({"terms": null, "forms": "x"})", identity_fact, "|||null|[]|0 0 0 0"},
  });
}

TEST(LoadPack, StringFieldAndListReadersAreLenient) {
  // Both readers give empty results for a non-string field, a missing key or a non-object source;
  // the list reader drops non-string items and keeps the order of the rest.
  JsonValue object = *parse_json_text(R"({"s": "text", "n": 5, "l": ["a", 1, null, "b"], "e": []})");
  JsonValue array = *parse_json_text(R"(["s"])");
  EXPECT_EQ(read_string_field(object, "s"), "text");
  EXPECT_EQ(read_string_field(object, "n"), "");
  EXPECT_EQ(read_string_field(object, "missing"), "");
  EXPECT_EQ(read_string_field(array, "s"), "");
  EXPECT_EQ(read_string_list(object, "l"), (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(read_string_list(object, "e").empty());
  EXPECT_TRUE(read_string_list(object, "s").empty());
  EXPECT_TRUE(read_string_list(array, "l").empty());
}

// Each line: bound|length|default, a JSON value, "->", how the loader reads it.
TEST(LoadPack, NumbersReadAsTheReferenceReadsThem) {
  // Each row gives the input text, the expected text, and the source line used in failure
  // messages.
  const std::vector<test::ArrowRow> rows = test::arrow_rows("load_pack_numbers.txt");
  for (const auto& [input, expected, line] : rows) {
    // The first word picks what is tested and the remainder is the JSON value, which may itself
    // hold spaces.
    const size_t space = input.find(' ');
    ASSERT_NE(space, std::string::npos) << line;
    std::string what = input.substr(0, space);
    std::string json = input.substr(space + 1);
    if (what == "default") {
      // The value becomes a symbol default inside an otherwise loadable relation, so a row can
      // expect either a float_repr value or the loader's failure message.
      std::string text = R"({"kinds": {}, "relations": [{"key": "r", "symbols": {"x": {"default": {"value": )" + json +
                         R"(}}}, "order": ["x"], )" REL_TAIL "}]}";
      PackLoadResult r = load_pack_text(text);
      EXPECT_EQ(r.ok() ? float_repr(r.model().relations[0].symbols[0].default_value->value) : r.message(), expected)
          << line;
      continue;
    }
    bool bound = what == "bound";
    std::string key = bound ? "min" : "min_length";
    std::string max_key = bound ? "max" : "max_length";
    // The same JSON goes into both min and max (or both lengths), so the two sides must read the
    // same way for the row to pass.
    std::string text = R"({"kinds": {}, "relations": [], "procedures": [{"inputs": [{")" + key + "\": " + json +
                       ", \"" + max_key + "\": " + json + "}]}]}";
    PackLoadResult r = load_pack_text(text);
    // Bounds and lengths never fail the load; an unusable value is simply dropped.
    ASSERT_TRUE(r.ok()) << line << ": " << r.message();
    const InputSpec& input = r.model().procedures[0].inputs[0];
    std::string got = bound ? bound_text(input.min) : length_text(input.min_length);
    std::string got_max = bound ? bound_text(input.max) : length_text(input.max_length);
    // A dropped value is written "none" to match the table.
    if (got.empty()) got = "none";
    EXPECT_EQ(got, expected) << line;
    EXPECT_EQ(got_max.empty() ? "none" : got_max, expected) << line;
  }
  // Guards against an empty or short table letting the loop pass with nothing checked.
  EXPECT_GT(rows.size(), 40u);
}

// ---------------------------------------------------------------------------
// The stored pack

TEST(LoadPack, StoredPackLoadsWithItsKindsAndProcedures) {
  // The stored pack has no relations, no run, and an object as terms, unlike the small test packs.
  PackLoadResult r = load_pack();
  ASSERT_TRUE(r.ok()) << r.message();
  const Model& m = r.model();
  EXPECT_EQ(m.run, nullptr);
  EXPECT_TRUE(m.relations.empty());
  EXPECT_TRUE(m.terms.is_object());

  size_t kinds = 0, procedures = 0;
  // Rows are tab-separated: "identity" rows give the model, distribution and version; "kind" rows
  // give name, unit, dimension text and difference flag; all others describe a procedure by key,
  // primary, inputs and outputs.
  for (const std::vector<std::string>& f : test::table_rows("load_pack_shipped.txt")) {
    if (f[0] == "identity") {
      ASSERT_EQ(f.size(), 4u);
      EXPECT_EQ(m.model + " " + m.distribution + " " + m.version, f[1] + " " + f[2] + " " + f[3]);
    } else if (f[0] == "kind") {
      ASSERT_EQ(f.size(), 5u) << f[0] << " " << f[1];
      ++kinds;
      const QuantityKind* k = find_kind(m, f[1]);
      ASSERT_NE(k, nullptr) << f[1];
      EXPECT_EQ(k->unit + "\t" + dim_text(k->dim) + "\t" + (k->difference ? "true" : "false"),
                f[2] + "\t" + f[3] + "\t" + f[4]);
    } else {
      ASSERT_EQ(f.size(), 5u) << f[0] << " " << f[1];
      ++procedures;
      // Procedures are looked up by key; each must be native, have no conditions, equations or
      // keywords, carry its descriptive fields, a structured example that calls solve with its own
      // key, and at least four questions.
      const Procedure* p = find_capability_record(m.procedures, f[1]);
      ASSERT_NE(p, nullptr) << f[1];
      std::vector<std::string> ins, outs;
      for (const InputSpec& input : p->inputs) ins.push_back(input_text(input));
      for (const OutputSpec& output : p->outputs) outs.push_back(output_text(output));
      EXPECT_EQ(p->primary + "\t" + join(ins, " ") + "\t" + join(outs, " "), f[2] + "\t" + f[3] + "\t" + f[4]);
      EXPECT_TRUE(p->native) << f[1];
      EXPECT_TRUE(p->conditions.empty() && p->equations.empty() && p->keywords.empty()) << f[1];
      EXPECT_FALSE(p->name.empty() || p->method.empty() || p->topic.empty() || p->assumptions.empty()) << f[1];
      EXPECT_TRUE(p->structured_example.starts_with("solve('" + p->key + "', ")) << f[1];
      EXPECT_GE(p->questions.size(), 4u) << f[1];
    }
  }
  // Table row counts must match the expected totals and the loaded model, so every kind and
  // procedure in the pack has a row and no row is repeated.
  EXPECT_EQ(kinds, 63u);
  EXPECT_EQ(m.kinds.size(), kinds);
  EXPECT_EQ(procedures, 92u);
  EXPECT_EQ(m.procedures.size(), procedures);
}

}  // namespace
}  // namespace veltra
