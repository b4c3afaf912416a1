/*
 * Turns the engine's pack text into a Model: the text is parsed as JSON, then read_model walks
 * kinds, relations, procedures and labels, each through a reader that returns its record or a
 * failure message. LOAD_TRY, a GNU statement expression, returns the first failure unchanged from
 * the enclosing reader, so loading stops at the first bad required part. Most fields are lenient,
 * falling back to an empty string, an empty list, a default flag or no bound, while missing
 * containers such as kinds, relations, symbols and forms, and the required term lists, fail.
 */
#include "pack/load_pack.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "lib/decimal.h"
#include "num/num.h"
#include "pack/pack_text.h"

// Every reader returns its record or the loader's failure message; LOAD_TRY hands a failure on
// unchanged, so each reader reads as its fields in load order.
#define LOAD_TRY(expression)                                                    \
  ({                                                                            \
    auto load_try_result_ = (expression);                                       \
    if (!load_try_result_.ok()) return ExprFailure{load_try_result_.message()}; \
    std::move(load_try_result_).release_value();                                \
  })

namespace veltra {

namespace {

template <class T>
using Loaded = ExprResult<T>;

ExprFailure fail(std::string message) { return ExprFailure{std::move(message)}; }

// A missing member reads like null: each field falls back to its default.
const JsonValue& member_or_null(const JsonValue& value, std::string_view key) {
  // A default JsonValue stands for the missing member; returning a reference needs an object that
  // outlives the call.
  static const JsonValue NULL_VALUE;
  const JsonValue* member = value.find(key);
  return member ? *member : NULL_VALUE;
}

bool read_flag(const JsonValue& value, std::string_view key, bool fallback) {
  const JsonValue* member = value.find(key);
  // A member of another type counts as missing: "true" written as a string gives the fallback.
  return member && member->is_bool() ? member->as_bool() : fallback;
}

// A form's and a relation's term lists must be arrays.
Loaded<std::vector<ExprNode>> read_required_list(const JsonValue& value, std::string_view key) {
  const JsonValue* member = value.find(key);
  // Missing and non-array members fail alike; the elements are read by read_expr_list.
  if (!member || !member->is_array()) return fail("expected a list");
  return read_expr_list(member->items());
}

// An integer within 64 bits keeps its digits as its text; any other finite number shows as a float.
std::optional<InputBound> read_bound(const JsonValue* member) {
  if (!member || !member->is_number()) return std::nullopt;
  const std::string& text = member->number_text();
  // An integer within 64 bits keeps its exact digits as text; 9007199254740993 stays so, though
  // its double is 9007199254740992.
  if (std::optional<int64_t> whole = json_number_to_i64(text)) {
    return InputBound{static_cast<double>(*whole), i64_to_text(*whole)};
  }
  std::optional<double> x = json_number_to_f64(text);
  // Infinite or unreadable numbers give no bound; other numbers get their shortest round-trip
  // text, so 2.5 shows as 2.5.
  if (!x || !std::isfinite(*x)) return std::nullopt;
  return InputBound{*x, float_repr(*x)};
}

// Only plain digit strings count: 2.0, -1 and 1e1 give no length bound.
std::optional<uint64_t> read_length(const JsonValue* member) {
  if (!member || !member->is_number()) return std::nullopt;
  std::string_view text = member->number_text();
  // A leading plus is dropped before the digit check.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  uint64_t count = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), count);
  // Digit strings above the uint64 range make from_chars fail, so they give no bound either.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return count;
}

Loaded<QuantityKind> read_kind(const std::string& name, const JsonValue& json) {
  QuantityKind kind;
  kind.name = name;
  // Only the first eight texts are read: a ninth is ignored even when it is no number.
  std::vector<std::string> dim = read_string_list(json, "dim");
  size_t count = std::min(dim.size(), Dimension::COUNT);
  for (size_t i = 0; i < count; ++i) {
    // A read text that parse_rational cannot take fails the whole kind, named in the message.
    std::optional<Ratio> exponent = parse_rational(dim[i]);
    if (!exponent) return fail("bad dimension of " + name);
    kind.dim.exps[i] = *exponent;
  }
  kind.unit = read_string_field(json, "unit");
  kind.difference = read_flag(json, "difference", false);
  return kind;
}

Loaded<SymbolDefault> read_default(const JsonValue& json, const std::string& relation_key) {
  SymbolDefault result;
  const JsonValue* value = json.find("value");
  // A numeric default that is infinite or unreadable becomes 0.0 instead of failing; a string
  // default must parse or the relation fails.
  if (value && value->is_number()) {
    std::optional<double> x = json_number_to_f64(value->number_text());
    result.value = x && std::isfinite(*x) ? *x : 0.0;
  } else if (value && value->is_string()) {
    const std::string& text = value->as_string();
    // The empty string is refused with its own message before parsing.
    if (text.empty()) return fail("cannot parse float from empty string");
    std::optional<double> x = parse_standard_decimal(text);
    if (!x) return fail("invalid float literal");
    result.value = *x;
  } else {
    // A value that is neither a number nor a string fails, named by the relation's key.
    return fail(relation_key + ": bad default");
  }
  result.unit = read_string_field(json, "unit");
  // A string, even the empty one, is an assumption; anything else is none.
  if (const JsonValue* assumption = json.find("assumption"); assumption && assumption->is_string()) {
    result.assumption = assumption->as_string();
  }
  result.unless = read_string_list(json, "unless");
  return result;
}

Loaded<RelationSymbol> read_symbol(const std::string& name, const JsonValue& json, const std::string& relation_key) {
  RelationSymbol symbol;
  if (const JsonValue* d = json.find("default"); d && d->is_object()) {
    // Only an object under "default" is read; any other value leaves default_value untouched.
    symbol.default_value = LOAD_TRY(read_default(*d, relation_key));
  }
  symbol.role = read_string_field(json, "role");
  // An empty or missing role reads as "plain", and likewise an empty sign as "any".
  if (symbol.role.empty()) symbol.role = "plain";
  symbol.sign = read_string_field(json, "sign");
  if (symbol.sign.empty()) symbol.sign = "any";
  symbol.name = name;
  symbol.kind = read_string_field(json, "kind");
  symbol.desc = read_string_field(json, "desc");
  return symbol;
}

Loaded<RelationForm> read_form(const JsonValue& json) {
  std::optional<ExprNode> alt;
  // alt and variants are optional: a member of the wrong type is ignored rather than failed.
  if (const JsonValue* a = json.find("alt"); a && a->is_object()) alt = LOAD_TRY(read_expr_node(*a));
  std::vector<ExprNode> variants;
  if (const JsonValue* v = json.find("variants"); v && v->is_array()) variants = LOAD_TRY(read_expr_list(v->items()));
  // A missing "form" fails as a node that is not an object.
  ExprNode form = LOAD_TRY(read_expr_node(member_or_null(json, "form")));
  // terms and bounded_terms are required arrays; since form is read first, a bad form node fails
  // before any term list is looked at.
  std::vector<ExprNode> terms = LOAD_TRY(read_required_list(json, "terms"));
  std::vector<ExprNode> bounded_terms = LOAD_TRY(read_required_list(json, "bounded_terms"));
  return RelationForm{std::move(form), std::move(alt), std::move(variants), std::move(terms), std::move(bounded_terms)};
}

Loaded<Relation> read_relation(const JsonValue& json) {
  Relation relation;
  // The key names the relation in its failure messages, so it is read first.
  relation.key = read_string_field(json, "key");
  const JsonValue* symbols = json.find("symbols");
  if (!symbols || !symbols->is_object()) return fail("no symbols");
  // Members of "symbols" that "order" leaves out are not loaded; a name listed twice gives two symbols.
  for (const std::string& name : read_string_list(json, "order")) {
    const JsonValue* symbol = symbols->find(name);
    // A name in order with no member in symbols fails, named by the relation's key.
    if (!symbol) return fail(relation.key + ": no symbol " + name);
    relation.symbols.push_back(LOAD_TRY(read_symbol(name, *symbol, relation.key)));
  }
  const JsonValue* forms = json.find("forms");
  if (!forms || !forms->is_object()) return fail("no forms");
  // Each member of forms holds a list of forms under its key; insert_or_assign replaces any list
  // already stored under that key.
  for (const JsonMember& member : forms->members()) {
    if (!member.value.is_array()) return fail("bad form");
    std::vector<RelationForm> list;
    list.reserve(member.value.items().size());
    for (const JsonValue& element : member.value.items()) list.push_back(LOAD_TRY(read_form(element)));
    relation.forms.insert_or_assign(member.key, std::move(list));
  }
  relation.name = read_string_field(json, "name");
  relation.equation = read_string_field(json, "equation");
  relation.lhs = read_string_field(json, "lhs");
  relation.assumptions = read_string_list(json, "assumptions");
  relation.requires_ = read_string_list(json, "requires");
  relation.excludes = read_string_list(json, "excludes");
  relation.dimensions_consistent = read_flag(json, "dimensions_consistent", false);
  // The residual lists are required, so a relation lacking them fails only after its earlier
  // fields are read.
  relation.residual_terms = LOAD_TRY(read_required_list(json, "residual_terms"));
  relation.residual_bounded = LOAD_TRY(read_required_list(json, "residual_bounded"));
  relation.family = read_string_field(json, "family");
  relation.examples = read_string_list(json, "examples");
  return relation;
}

// Inputs cannot fail: every field has a lenient fallback, and required is true unless given as a
// bool.
InputSpec read_input(const JsonValue& json) {
  InputSpec input;
  input.symbol = read_string_field(json, "symbol");
  input.kind = read_string_field(json, "kind");
  input.meaning = read_string_field(json, "meaning");
  input.required = read_flag(json, "required", true);
  input.type = read_string_field(json, "type");
  input.choices = read_string_list(json, "choices");
  input.min = read_bound(json.find("min"));
  input.max = read_bound(json.find("max"));
  input.min_length = read_length(json.find("min_length"));
  input.max_length = read_length(json.find("max_length"));
  return input;
}

Loaded<OutputSpec> read_output(const JsonValue& json) {
  OutputSpec output;
  // A null or missing expr leaves expr unset; any other value must read as a valid node.
  if (const JsonValue* expr = json.find("expr"); expr && !expr->is_null()) output.expr = LOAD_TRY(read_expr_node(*expr));
  output.symbol = read_string_field(json, "symbol");
  output.kind = read_string_field(json, "kind");
  output.meaning = read_string_field(json, "meaning");
  return output;
}

Loaded<Condition> read_condition(const JsonValue& json) {
  std::string text = read_string_field(json, "text");
  // diff is required: a missing member fails as a node that is not an object.
  ExprNode diff = LOAD_TRY(read_expr_node(member_or_null(json, "diff")));
  return Condition{std::move(text), std::move(diff), read_string_field(json, "op")};
}

Loaded<Equation> read_equation(const JsonValue& json) {
  ExprNode lhs = LOAD_TRY(read_expr_node(member_or_null(json, "lhs")));
  ExprNode rhs = LOAD_TRY(read_expr_node(member_or_null(json, "rhs")));
  return Equation{std::move(lhs), std::move(rhs)};
}

// The elements of an array member, or none when the member is missing or not an array.
const JsonArray& items_or_empty(const JsonValue& json, std::string_view key) {
  // As with member_or_null, a static empty array gives a reference that outlives the call.
  static const JsonArray EMPTY;
  const JsonValue* member = json.find(key);
  return member && member->is_array() ? member->items() : EMPTY;
}

Loaded<Procedure> read_procedure(const JsonValue& json) {
  Procedure procedure;
  // Inputs, outputs, conditions and equations are read in that order, and the first failing
  // element stops the procedure.
  for (const JsonValue& element : items_or_empty(json, "inputs")) procedure.inputs.push_back(read_input(element));
  for (const JsonValue& element : items_or_empty(json, "outputs")) {
    procedure.outputs.push_back(LOAD_TRY(read_output(element)));
  }
  for (const JsonValue& element : items_or_empty(json, "conditions")) {
    procedure.conditions.push_back(LOAD_TRY(read_condition(element)));
  }
  for (const JsonValue& element : items_or_empty(json, "equations")) {
    procedure.equations.push_back(LOAD_TRY(read_equation(element)));
  }
  procedure.key = read_string_field(json, "key");
  procedure.name = read_string_field(json, "name");
  procedure.method = read_string_field(json, "method");
  procedure.primary = read_string_field(json, "primary");
  procedure.assumptions = read_string_list(json, "assumptions");
  procedure.structured_example = read_string_field(json, "structured_example");
  procedure.native = read_flag(json, "native", false);
  procedure.topic = read_string_field(json, "topic");
  procedure.keywords = read_string_list(json, "keywords");
  procedure.templates = read_string_list(json, "templates");
  procedure.questions = read_string_list(json, "questions");
  return procedure;
}

std::string string_or_empty(const JsonValue& value) {
  const std::string* text = value.if_string();
  return text ? *text : std::string();
}

Loaded<Model> read_model(const JsonValue& pack) {
  Model model;
  const JsonValue* kinds = pack.find("kinds");
  if (!kinds || !kinds->is_object()) return fail("no kinds");
  for (const JsonMember& member : kinds->members()) {
    // Each kind is stored under its member name, which also becomes its name field.
    model.kinds.insert_or_assign(member.key, LOAD_TRY(read_kind(member.key, member.value)));
  }

  const JsonValue* relations = pack.find("relations");
  if (!relations || !relations->is_array()) return fail("no relations");
  model.relations.reserve(relations->items().size());
  // relations must be an array, while procedures may be missing.
  for (const JsonValue& element : relations->items()) model.relations.push_back(LOAD_TRY(read_relation(element)));

  const JsonArray& procedures = items_or_empty(pack, "procedures");
  model.procedures.reserve(procedures.size());
  for (const JsonValue& element : procedures) model.procedures.push_back(LOAD_TRY(read_procedure(element)));

  if (const JsonValue* labels = pack.find("labels"); labels && labels->is_object()) {
    for (const JsonMember& member : labels->members()) {
      const JsonArray* pair = member.value.if_array();
      // A label entry that is not a two-element array is skipped; a part that is not a string
      // becomes empty.
      if (!pair || pair->size() != 2) continue;
      model.labels.insert_or_assign(member.key, Label{string_or_empty((*pair)[0]), string_or_empty((*pair)[1])});
    }
  }

  model.model = read_string_field(pack, "model");
  model.distribution = read_string_field(pack, "distribution");
  model.version = read_string_field(pack, "version");
  // terms is kept as raw JSON, null when missing; forms is kept as the raw array, empty when
  // missing.
  model.terms = member_or_null(pack, "terms");
  model.forms = items_or_empty(pack, "forms");
  return model;
}

}  // namespace

std::string read_string_field(const JsonValue& value, std::string_view key) {
  const JsonValue* member = value.find(key);
  // A missing member and a member that is not a string both give the empty string.
  return member && member->is_string() ? member->as_string() : std::string();
}

std::vector<std::string> read_string_list(const JsonValue& value, std::string_view key) {
  std::vector<std::string> texts;
  const JsonValue* member = value.find(key);
  if (!member || !member->is_array()) return texts;
  for (const JsonValue& element : member->items()) {
    // Elements that are not strings are dropped, so the list can be shorter than the array.
    if (const std::string* text = element.if_string()) texts.push_back(*text);
  }
  return texts;
}

PackLoadResult load_pack_text(std::string_view text) {
  JsonResult<JsonValue> pack = parse_json_text(text);
  // A parse failure is reported by its description, a model failure by the first reader message.
  if (!pack.ok()) return PackLoadResult::failure(pack.error().description());
  Loaded<Model> model = read_model(*pack);
  if (!model.ok()) return PackLoadResult::failure(model.message());
  return PackLoadResult(model.release_value());
}

// Loads the model from the text engine_pack_text returns.
PackLoadResult load_pack() { return load_pack_text(engine_pack_text()); }

}  // namespace veltra
