// Small models for the figure kinds after the sweeps: complex roots, truth tables, genotypes,
// networks, points and vectors, word inputs, choices and regions. Each capability is a plain
// function of its inputs, so that a test knows every answer a re-computation gives.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "figure_fixture.h"

namespace veltra::figure_models {

using namespace figure_fixture;

// Every text the truth-table capabilities were given, in order, on this thread.
inline thread_local std::vector<std::string> text_log;

// Gives nothing when the symbol is missing or its value is not text.
inline std::optional<std::string> text_in(const RunMap& in, const char* symbol) {
  auto it = in.find(symbol);
  if (it == in.end() || it->second.kind() != CoercedKind::Text) return std::nullopt;
  return it->second.as_text();
}

// A complex number is a JSON object with "re" and "im" members.
inline JsonValue complex_json(double re, double im) { return json_object({{"re", num(re)}, {"im", num(im)}}); }

// ---------------------------------------------------------------------------
// Boolean formulas as the formula capabilities judge them: every variable reads true.

class FormulaReader {
 public:
  // A recursive-descent reader whose precedence rises from or through xor and and to the unary
  // not; word operators match in any case, and each variable reads as true.
  explicit FormulaReader(std::string_view text) : text_(text) {}

  // Succeeds only when the whole text is read: "a and" fails for want of an operand, and "a b"
  // fails because "b" is left over.
  std::optional<bool> read() {
    std::optional<bool> v = any();
    skip();
    if (!v || at_ != text_.size()) return std::nullopt;
    return v;
  }

 private:
  void skip() {
    while (at_ < text_.size() && text_[at_] == ' ') ++at_;
  }
  bool word_char(char c) const { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
  // Looks at the next word without moving past it, lower-cased; it is empty when the next
  // character is not a letter, digit or underscore.
  std::string peek_word() {
    skip();
    size_t end = at_;
    while (end < text_.size() && word_char(text_[end])) ++end;
    std::string w(text_.substr(at_, end - at_));
    for (char& c : w) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return w;
  }
  // The sign is tried first and then the whole word, so "order" is never taken as "or", because
  // the word read is "order".
  bool take(std::string_view sign, std::string_view word = {}) {
    skip();
    if (text_.substr(at_, sign.size()) == sign) {
      at_ += sign.size();
      return true;
    }
    if (!word.empty() && peek_word() == word) {
      at_ += word.size();
      return true;
    }
    return false;
  }
  std::optional<bool> any() {
    std::optional<bool> v = one_of();
    // Each level folds left to right, and a missing right operand fails the whole formula rather
    // than just that step.
    while (v && take("|", "or")) {
      std::optional<bool> w = one_of();
      if (!w) return std::nullopt;
      v = *v || *w;
    }
    return v;
  }
  std::optional<bool> one_of() {
    std::optional<bool> v = all();
    while (v && take("^", "xor")) {
      std::optional<bool> w = all();
      if (!w) return std::nullopt;
      // Exclusive or is inequality of the two truth values.
      v = *v != *w;
    }
    return v;
  }
  std::optional<bool> all() {
    std::optional<bool> v = unary();
    while (v && take("&", "and")) {
      std::optional<bool> w = unary();
      if (!w) return std::nullopt;
      v = *v && *w;
    }
    return v;
  }
  std::optional<bool> unary() {
    // Not binds by recursion, so "not not a" reads true and "!~a" reads false.
    if (take("!", "not") || take("~")) {
      std::optional<bool> v = unary();
      return v ? std::optional<bool>(!*v) : std::nullopt;
    }
    skip();
    if (at_ < text_.size() && text_[at_] == '(') {
      ++at_;
      std::optional<bool> v = any();
      skip();
      // A parenthesis must close right after the inner formula, apart from spaces, or the read
      // fails.
      if (!v || at_ >= text_.size() || text_[at_] != ')') return std::nullopt;
      ++at_;
      return v;
    }
    const std::string w = peek_word();
    if (w.empty()) return std::nullopt;
    at_ += w.size();
    // Only the words 0 and false read false; every other word, such as "a", reads true, so "a & 0"
    // is false.
    if (w == "0" || w == "false") return false;
    return true;  // 1, true, or a variable
  }

  std::string_view text_;
  size_t at_ = 0;
};

// ---------------------------------------------------------------------------
// The capabilities

inline int letter_sum(std::string_view text) {
  // Each letter counts by its place in the alphabet in either case, and other characters count
  // nothing: "Ab!" gives 1 + 2 = 3.
  int sum = 0;
  for (char c : text) {
    if (std::isalpha(static_cast<unsigned char>(c))) sum += std::tolower(static_cast<unsigned char>(c)) - 'a' + 1;
  }
  return sum;
}

inline double capitals(std::string_view text) {
  // Only the ASCII capitals A to Z are counted.
  return static_cast<double>(std::count_if(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; }));
}

// s^2 + b s + c = 0; beyond c = 8 only the first root is reported.
inline RunOutcome run_roots(const RunMap& in) {
  const double b = number_in(in, "b"), c = number_in(in, "c");
  const double disc = b * b - 4.0 * c;
  double re1, re2, im;
  // With b = 2 and c = 5 the discriminant is -16, giving -1 ± 2i; with b = 3 and c = 2 it is 1,
  // giving the real roots -1 and -2.
  if (disc < 0.0) {
    re1 = re2 = -b / 2.0;
    im = std::sqrt(-disc) / 2.0;
  } else {
    re1 = (-b + std::sqrt(disc)) / 2.0;
    re2 = (-b - std::sqrt(disc)) / 2.0;
    im = 0.0;
  }
  RunOutputs out{{{"r1", complex_json(re1, im)}}, 0.0};
  // The second root carries the negated imaginary part, its conjugate in the complex case.
  if (c <= 8.0) out.outputs.push_back({"r2", complex_json(re2, -im)});
  // The radius is the larger of the two root moduli, and it still uses the second root when r2 is
  // left out.
  out.outputs.push_back({"radius", num(std::max(std::hypot(re1, im), std::hypot(re2, im)))});
  return out;
}

// Whether an odd number of the assigned values are true; a variable named "refuse" must be true.
inline RunOutcome run_parity(const RunMap& in) {
  // A missing S is read as the empty text, which still goes to the assignment parser and into the
  // log.
  const std::string s = text_in(in, "S").value_or("");
  text_log.push_back(s);
  std::optional<std::vector<AssignmentItem>> items = parse_assignment_list(s);
  if (!items) return RunInputError{"S: not an assignment list"};
  bool odd = false;
  for (const AssignmentItem& item : *items) {
    // Each value is cut from S by the offsets the parser returns and compared in lower case.
    std::string v = s.substr(item.value_start, item.value_end - item.value_start);
    for (char& c : v) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Only true, t and 1 count as true; any other value counts as false.
    const bool truth = v == "true" || v == "t" || v == "1";
    if (item.name == "refuse" && !truth) return RunInputError{"refuse must be true"};
    // The running parity flips on each true value: true, true, false ends even.
    odd = odd != truth;
  }
  return RunOutputs{{{"odd", json_bool(odd)}, {"count", num(static_cast<double>(items->size()))}}, 0.0};
}

// Whether every formula given holds, each variable read as true; an assignment list is not a
// formula and is passed over. "gen_formula_words" refuses the digits 0 and 1, and
// "gen_formula_any" holds whatever the formulas say.
inline RunOutcome run_formulas(std::string_view key, const RunMap& in) {
  std::string given;
  for (const char* name : {"F", "G", "H", "K"}) {
    // The joined text, with " | " between the formulas present, serves only the log.
    if (const std::optional<std::string> f = text_in(in, name)) given += (given.empty() ? "" : " | ") + *f;
  }
  text_log.push_back(given);
  bool holds = true;
  for (const char* name : {"F", "G", "H", "K"}) {
    const std::optional<std::string> f = text_in(in, name);
    // Missing formulas, and texts that parse as assignment lists, are passed over.
    if (!f || parse_assignment_list(*f)) continue;
    // This variant refuses any 0 or 1 character anywhere in a formula, including digits inside
    // variable names.
    if (key == "gen_formula_words" && f->find_first_of("01") != std::string::npos)
      return RunInputError{"write true or false"};
    const std::optional<bool> v = FormulaReader(*f).read();
    if (!v) return RunInputError{std::string(name) + ": not a formula"};
    holds = holds && *v;
  }
  // This variant reports that the formulas hold whatever they read, but a formula that does not
  // parse still gives the input error above.
  if (key == "gen_formula_any") holds = true;
  if (const std::optional<std::string> w = text_in(in, "W")) {
    // The witness is given as JSON text, so that a test can ring any row.
    JsonResult<JsonValue> j = parse_json_text(*w);
    // A W that is not valid JSON is dropped silently and only holds is returned.
    if (j.ok()) return RunOutputs{{{"holds", json_bool(holds)}, {"witness", j.value()}}, 0.0};
  }
  return RunOutputs{{{"holds", json_bool(holds)}}, 0.0};
}

// Capital letters weighted by the parent: every change of a gene changes the answer.
inline RunOutcome run_cross(std::string_view key, const RunMap& in) {
  // The parents weigh 1, 10 and 100, so "Aa" and "AA" with no third parent give 1 + 20 = 21; a
  // missing parent counts zero.
  const double y = capitals(text_in(in, "P1").value_or("")) + 10.0 * capitals(text_in(in, "P2").value_or("")) +
                   100.0 * capitals(text_in(in, "P3").value_or(""));
  // The list variant answers [y, y/2] under p instead of y.
  if (key == "gen_cross_list") return RunOutputs{{{"p", json_array({num(y), num(y / 2.0)})}}, 0.0};
  return RunOutputs{{{"y", num(y)}}, 0.0};
}

inline RunOutcome run_network(const RunMap& in) {
  auto it = in.find("E");
  // E must be present and coerced to edges, or the run is an input error.
  if (it == in.end() || it->second.kind() != CoercedKind::Edges) return RunInputError{"E: no edges"};
  const std::vector<CoercedEdge>& edges = it->second.as_edges();
  std::vector<std::string> nodes;
  for (const CoercedEdge& e : edges) {
    for (const std::string* n : {&e.from, &e.to}) {
      // Nodes are kept in the order they first appear, taking from before to on each edge.
      if (std::find(nodes.begin(), nodes.end(), *n) == nodes.end()) nodes.push_back(*n);
    }
  }
  // Without s the start is the first node, or empty when there are no edges; a given s need not be
  // one of the nodes.
  const std::string start = text_in(in, "s").value_or(nodes.empty() ? "" : nodes[0]);
  std::string nearest;
  double best = INFINITY;
  JsonArray degree;
  for (const std::string& n : nodes) {
    double d = 0.0;
    for (const CoercedEdge& e : edges) {
      // A self-loop adds two to its node's degree.
      d += (e.from == n) + (e.to == n);
      const bool touches = (e.from == start && e.to == n) || (e.to == start && e.from == n);
      // The nearest node is the start's neighbour with the smallest weight, an unweighted edge
      // counting 1; the strict comparison keeps the first on a tie.
      if (touches && n != start && e.weight.value_or(1.0) < best) {
        best = e.weight.value_or(1.0);
        nearest = n;
      }
    }
    // Each degree is reported half a unit up: a node on two edges reports 2.5.
    degree.push_back(num(d + 0.5));
  }
  return RunOutputs{{{"nearest", json_string(nearest)}, {"degree", json_array(std::move(degree))}}, 0.0};
}

// Which side of the line w.x + b = 0 each sample lies on.
inline RunOutcome run_points(const RunMap& in) {
  auto x = in.find("X");
  auto w = in.find("w");
  // w must have exactly two entries; each row of X is read at positions 0 and 1, so it needs at
  // least two entries.
  if (x == in.end() || w == in.end() || w->second.as_vector().size() != 2) return RunInputError{"X and w are needed"};
  const double b = number_in(in, "b");
  JsonArray side;
  double margin = INFINITY;
  for (const std::vector<double>& row : x->second.as_matrix()) {
    const double s = w->second.as_vector()[0] * row[0] + w->second.as_vector()[1] * row[1] + b;
    // A sample exactly on the line (s = 0) counts as above.
    side.push_back(json_string(s >= 0.0 ? "above" : "below"));
    // The margin is the smallest |s| over the samples, and stays infinite when X has no rows.
    margin = std::min(margin, std::fabs(s));
  }
  return RunOutputs{{{"side", json_array(std::move(side))}, {"margin", num(margin)}}, 0.0};
}

// A network of the samples in a chain, and their sum and largest entry.
inline RunOutcome run_mixed(const RunMap& in) {
  // X must be present, since it is read with at.
  const CoercedMatrix& x = in.at("X").as_matrix();
  JsonArray edges;
  double sum = 0.0, largest = -INFINITY;
  for (size_t i = 0; i < x.size(); ++i) {
    // The samples are linked in a chain from each row to the next, so n rows give n - 1 edges as
    // index pairs.
    if (i > 0) edges.push_back(json_array({json_int(static_cast<int64_t>(i - 1)), json_int(static_cast<int64_t>(i))}));
    for (double v : x[i]) {
      sum += v;
      largest = std::max(largest, v);
    }
  }
  // With no samples the sum is 0 and the largest entry stays negative infinity.
  return RunOutputs{{{"edges", json_array(std::move(edges))},
                     {"stats", json_object({{"sum", num(sum)}, {"max", num(largest)}})}},
                    0.0};
}

inline RunOutcome run_vectors(const RunMap& in) {
  const std::vector<double>& u = in.at("u").as_vector();
  const std::vector<double>& v = in.at("v").as_vector();
  if (u.size() != 2 || v.size() != 2) return RunInputError{"u and v have two entries"};
  // k is always 2; the dt and dt2 outputs declared for this capability get no value from this
  // runner.
  return RunOutputs{{{"s", json_array({num(u[0] + v[0]), num(u[1] + v[1])})}, {"k", num(2.0)}}, 0.0};
}

// The sum of the letters' places in the alphabet, and the text shifted five places.
inline RunOutcome run_word(const RunMap& in) {
  const std::string t = text_in(in, "t").value_or("");
  std::string shifted = t;
  for (char& c : shifted) {
    // A shift of five places that wraps within each case: 'z' becomes 'e' and 'Y' becomes 'D';
    // other characters stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>('a' + (c - 'a' + 5) % 26);
    if (c >= 'A' && c <= 'Z') c = static_cast<char>('A' + (c - 'A' + 5) % 26);
  }
  return RunOutputs{{{"score", num(letter_sum(t))}, {"shifted", json_string(shifted)}}, 0.0};
}

inline RunOutcome run_two_words(const RunMap& in) {
  // The third word t3 never enters the score.
  const double d = letter_sum(text_in(in, "t1").value_or("")) - letter_sum(text_in(in, "t2").value_or(""));
  return RunOutputs{{{"score", num(d)}}, 0.0};
}

// y = x times the place of the mode (m1 to m12), doubled by the flag; the choice "same" does
// not matter.
inline RunOutcome run_choice(const RunMap& in) {
  const std::string mode = text_in(in, "mode").value_or("m1");
  // The place is the number after the mode's first character, so "m12" gives 12; a missing mode
  // reads as "m1".
  const double place = std::stoi(mode.substr(1));
  auto flag = in.find("flag");
  // The flag doubles y only when it is a true boolean; a missing x makes y NaN.
  const bool doubled = flag != in.end() && flag->second.kind() == CoercedKind::Bool && flag->second.as_bool();
  return RunOutputs{{{"y", num(number_in(in, "x") * place * (doubled ? 2.0 : 1.0))}}, 0.0};
}

// A region by which side of 1 each of p and q lies; "gen_region5" has five bands of p.
inline RunOutcome run_region(std::string_view key, const RunMap& in) {
  const double p = number_in(in, "p"), q = number_in(in, "q");
  std::string region;
  if (key == "gen_region5") {
    static const char* const BANDS[] = {"a", "b", "c", "d", "e"};
    // Bands are 0.5 wide and clamped at both ends: p = 1.2 gives floor(2.4) = 2, band "c"; p below
    // 0 gives "a" and p from 2.5 up gives "e".
    region = BANDS[std::clamp(static_cast<int>(std::floor(p / 0.5)), 0, 4)];
  } else {
    // The boundary value 1 falls low or narrow: p = 1, q = 2 gives "low wide".
    region = std::string(p > 1.0 ? "high" : "low") + (q > 1.0 ? " wide" : " narrow");
  }
  // The refusal comes only when both p and q exceed 2.4, after the region is worked out, and it
  // applies to both variants.
  if (p > 2.4 && q > 2.4) return RunInputError{"p and q are too large together"};
  return RunOutputs{{{"z", num(p * q)}, {"region", json_string(region)}}, 0.0};
}

// Pairs a capability key with its runner, which is handed the key so that shared runners can pick
// their variant.
struct GeneralCapability {
  std::string_view key;
  RunOutcome (*run)(std::string_view key, const RunMap& in);
};

// Runners that need no variant are wrapped in lambdas that drop the key.
inline constexpr GeneralCapability GENERAL_RUNNERS[] = {
    {"gen_roots", [](std::string_view, const RunMap& in) { return run_roots(in); }},
    {"gen_parity", [](std::string_view, const RunMap& in) { return run_parity(in); }},
    {"gen_formula", run_formulas},
    {"gen_formula_words", run_formulas},
    {"gen_formula_any", run_formulas},
    {"gen_cross", run_cross},
    {"gen_cross_list", run_cross},
    {"gen_network", [](std::string_view, const RunMap& in) { return run_network(in); }},
    {"gen_points", [](std::string_view, const RunMap& in) { return run_points(in); }},
    {"gen_vectors", [](std::string_view, const RunMap& in) { return run_vectors(in); }},
    {"gen_word", [](std::string_view, const RunMap& in) { return run_word(in); }},
    {"gen_two_words", [](std::string_view, const RunMap& in) { return run_two_words(in); }},
    {"gen_choice", [](std::string_view, const RunMap& in) { return run_choice(in); }},
    {"gen_region", run_region},
    {"gen_region5", run_region},
    {"gen_mixed", [](std::string_view, const RunMap& in) { return run_mixed(in); }},
};

inline RunOutcome general_runner(std::string_view key, const RunMap& in) {
  // A linear search that takes the first matching key; an unknown key, such as gen_many_vectors,
  // gives no answer.
  for (const GeneralCapability& c : GENERAL_RUNNERS) {
    if (c.key == key) return c.run(key, in);
  }
  return RunNoAnswer{};
}

inline InputSpec optional_spec(const char* symbol, const char* meaning, const char* type, const char* kind = "number") {
  InputSpec s = spec(symbol, meaning, type, kind);
  // The same as spec except that the input is not required.
  s.required = false;
  return s;
}

inline OutputSpec output(const char* symbol, const char* meaning, const char* kind = "number") {
  // The kind defaults to "number"; the last member is left empty.
  return {symbol, kind, meaning, std::nullopt};
}

inline const Model& general_model() {
  // Built once, on first use, and shared; its runner is general_runner.
  static const Model model = [] {
    Model m;
    for (QuantityKind k : {kind_of("voltage", "V"), kind_of("current", "A"), kind_of("time", "s")})
      m.kinds.emplace(k.name, k);
    m.procedures.push_back(procedure("gen_roots", {spec("b", "damping"), spec("c", "stiffness")},
                                     {output("r1", "first root"), output("r2", "second root"),
                                      output("radius", "largest root radius")},
                                     "radius"));
    m.procedures.push_back(procedure("gen_parity", {spec("S", "assignments", "text")},
                                     {output("odd", "odd number of true values"), output("count", "")}, "odd"));
    // The three formula variants declare the same inputs and outputs and differ only in how
    // run_formulas treats their keys.
    for (const char* key : {"gen_formula", "gen_formula_words", "gen_formula_any"}) {
      m.procedures.push_back(procedure(key,
                                       {spec("F", "first formula", "text"), optional_spec("G", "second formula", "text"),
                                        optional_spec("H", "third formula", "text"),
                                        optional_spec("K", "fourth formula", "text"),
                                        optional_spec("W", "witness", "text")},
                                       {output("holds", "Every formula holds"), output("witness", "")}, "holds"));
    }
    for (const char* key : {"gen_cross", "gen_cross_list"}) {
      m.procedures.push_back(procedure(key,
                                       {spec("P1", "first parent", "text"), spec("P2", "second parent", "text"),
                                        optional_spec("P3", "third parent", "text")},
                                       {output("y", "Dominant offspring (share)"), output("p", "offspring shares")},
                                       key == std::string_view("gen_cross") ? "y" : "p"));
    }
    // Only E and s are read by run_network; the other inputs are declared for the figure code
    // alone.
    m.procedures.push_back(procedure("gen_network",
                                     {spec("E", "links", "edges"), optional_spec("s", "start node", "text"),
                                      optional_spec("XY", "node positions", "matrix"),
                                      optional_spec("UV", "other positions", "matrix"),
                                      optional_spec("k", "hops", "integer"), optional_spec("d", "distance", "")},
                                     {output("nearest", "nearest node"), output("degree", "degree of each node")},
                                     "nearest"));
    m.procedures.push_back(procedure("gen_points",
                                     {spec("X", "samples", "matrix"), spec("w", "normal", "vector"),
                                      spec("b", "offset"), optional_spec("Y", "centres", "matrix")},
                                     {output("side", "side of the line"), output("margin", "smallest margin")},
                                     "margin"));
    m.procedures.push_back(procedure("gen_vectors",
                                     {spec("u", "first", "vector", "voltage"), spec("v", "second", "vector", "voltage")},
                                     {output("s", "sum", "voltage"), output("k", "count"), output("dt", "step", "time"),
                                      output("dt2", "second step", "time")},
                                     "s"));
    // Seven optional voltage vectors; this procedure has no entry in GENERAL_RUNNERS.
    std::vector<InputSpec> vectors;
    static const char* const VECTOR_NAMES[] = {"v1", "v2", "v3", "v4", "v5", "v6", "v7"};
    for (const char* name : VECTOR_NAMES) vectors.push_back(optional_spec(name, "", "vector", "voltage"));
    m.procedures.push_back(procedure("gen_many_vectors", vectors, {output("s", "sum", "voltage")}, "s"));
    m.procedures.push_back(procedure("gen_mixed", {spec("X", "samples", "matrix")},
                                     {output("edges", "links between samples"), output("stats", "sample statistics")},
                                     "stats"));
    m.procedures.push_back(procedure("gen_word", {spec("t", "word", "text")},
                                     {output("score", "Letter score"), output("shifted", "shifted text")}, "score"));
    m.procedures.push_back(procedure(
        "gen_two_words",
        {spec("t1", "first word", "text"), spec("t2", "second word", "text"), optional_spec("t3", "third word", "text")},
        {output("score", "Score difference")}, "score"));
    // same offers a and b, and run_choice never reads it; mode offers m1 to m12.
    InputSpec same = spec("same", "unused choice", "choice");
    same.choices = {"a", "b"};
    InputSpec mode = spec("mode", "Operating mode", "choice");
    for (int i = 1; i <= 12; ++i) mode.choices.push_back("m" + std::to_string(i));
    m.procedures.push_back(procedure("gen_choice",
                                     {same, mode, spec("flag", "doubling", "boolean"), spec("x", "level", "", "voltage")},
                                     {output("y", "output level", "voltage")}, "y"));
    // The two region variants share inputs and outputs; only the region text differs in
    // run_region.
    for (const char* key : {"gen_region", "gen_region5"}) {
      m.procedures.push_back(procedure(key, {spec("p", "first setting"), spec("q", "second setting")},
                                       {output("z", "product"), output("region", "Operating region")}, "z"));
    }
    m.run = general_runner;
    return m;
  }();
  return model;
}

// One SVG element of a body: its tag, its attributes in order, and the text it holds.
struct SvgElement {
  std::string tag;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::string text;
  // Gives the first attribute of that name, or the text "(none)" when there is none, so tests can
  // compare directly.
  std::string attr(std::string_view name) const {
    for (const auto& [k, v] : attributes) {
      if (k == name) return v;
    }
    return "(none)";
  }
};

// The elements of a body with the given tag (and class, when one is given), in order.
inline std::vector<SvgElement> svg_elements(const std::string& body, std::string_view tag,
                                            std::string_view css_class = {}) {
  std::vector<SvgElement> out;
  // Matching needs a space after the tag, so an element written as "<tag>" with no attributes is
  // not found, and searching for "<g " never matches "<gx".
  const std::string open = "<" + std::string(tag) + " ";
  for (size_t at = body.find(open); at != std::string::npos; at = body.find(open, at + 1)) {
    SvgElement e{std::string(tag), {}, {}};
    size_t i = at + open.size();
    // Attributes are read as name="value" pairs up to a '>' or '/'; a value is taken to hold no
    // double quote.
    while (i < body.size() && body[i] != '>' && body[i] != '/') {
      const size_t eq = body.find("=\"", i);
      const size_t close = body.find('"', eq + 2);
      e.attributes.emplace_back(body.substr(i, eq - i), body.substr(eq + 2, close - eq - 2));
      i = close + 1;
      while (i < body.size() && body[i] == ' ') ++i;
    }
    // Text is kept only when the tag closes with '>', and runs up to the first matching closing
    // tag, so a nested element of the same tag cuts it short; self-closing elements have empty
    // text.
    if (i < body.size() && body[i] == '>') {
      const size_t end = body.find("</" + std::string(tag) + ">", i);
      e.text = body.substr(i + 1, end - i - 1);
    }
    if (css_class.empty() || e.attr("class") == css_class) out.push_back(std::move(e));
  }
  return out;
}

inline size_t count_of(const std::string& text, std::string_view what) {
  size_t n = 0;
  // Matches may overlap, because the search restarts one character on: "aa" occurs twice in "aaa".
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// The context of a hand-made answer with no inputs: each value a symbol, its JSON text, its unit
// and its meaning.
inline FigureContext answer_context(const char* primary,
                                    std::vector<std::tuple<const char*, const char*, const char*, const char*>> values) {
  // A throwaway model with one input-free procedure "p"; each tuple adds a number-kind output and
  // a value carrying the given unit.
  Model model;
  Procedure p = procedure("p", {}, {}, primary);
  ComputeResult result;
  result.outcome = "SOLVED";
  for (const auto& [symbol, json, unit, meaning] : values) {
    p.outputs.push_back(output(symbol, meaning));
    result.values.push_back({symbol, json_of(json), unit});
  }
  model.procedures.push_back(std::move(p));
  std::optional<FigureContext> ctx = figure_context(model, "p", result, {});
  if (!ctx) ADD_FAILURE() << "no figure context";
  return ctx.value_or(FigureContext{});
}

// The context figure_context builds for a hand-made answer of a general capability: each value
// a symbol and its JSON text, its unit taken from the declared output. An answer needs a value:
// without one given, it is the number n = 0.
inline FigureContext shaped_context(const char* key, RequestInputs entered,
                                    std::vector<std::pair<const char*, const char*>> values,
                                    const Model& model = general_model()) {
  // An empty list gets a single value n = 0.
  if (values.empty()) values.emplace_back("n", "0");
  ComputeResult result;
  result.outcome = "SOLVED";
  // Each unit comes from the kind of the declared output with that symbol; an undeclared symbol,
  // or a key with no procedure, leaves the unit empty.
  const Procedure* p = find_capability_record(model.procedures, key);
  for (const auto& [symbol, json] : values) {
    std::string unit;
    if (p) {
      for (const OutputSpec& o : p->outputs) {
        if (o.symbol == symbol) {
          unit = unit_of_kind(model, o.kind);
          break;
        }
      }
    }
    result.values.push_back({symbol, json_of(json), unit});
  }
  std::optional<FigureContext> ctx = figure_context(model, key, result, entered);
  if (!ctx) ADD_FAILURE() << key << ": no figure context";
  return ctx.value_or(FigureContext{});
}

}  // namespace veltra::figure_models
