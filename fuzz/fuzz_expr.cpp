// The expression-tree reader and everything that evaluates a tree. The input is
// "TREE<tab>VALUES": the tree's JSON and an object of symbol values ({} when absent).
#include "expr/expr.h"
#include "fuzz_support.h"

using namespace veltra;

// Input that is not JSON is dropped. In the values object, a member that does not read as an f64
// is skipped, so the tree may name symbols that have no value.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<std::string_view> fields = fuzz::split_fields(fuzz::input_text(data, size), 2);
  JsonResult<JsonValue> tree_json = parse_json_text(fields[0]);
  if (!tree_json) return 0;
  ExprValues values;
  if (fields.size() > 1) {
    if (JsonResult<JsonValue> v = parse_json_text(fields[1]); v && v->is_object()) {
      for (const JsonMember& m : v->members())
        if (std::optional<double> x = m.value.if_f64()) values.insert_or_assign(m.key, *x);
    }
  }
  ExprResult<ExprNode> node = read_expr_node(*tree_json);
  // A JSON value that is not a tree is still passed to the list reader, so that path sees every
  // input.
  if (!node.ok()) {
    (void)read_expr_list_value(*tree_json);
    return 0;
  }
  (void)eval_expr_func(node.value(), values);
  (void)eval_expr(node.value(), values);
  (void)value_is_certain(values, node.value());
  (void)log10_magnitude(values, node.value());
  (void)estimate_log10_magnitude(values, node.value());
  (void)magnitude_is_trusted(values, node.value());
  (void)sign_of_expr(values, node.value());
  (void)contains_log1p(node.value());
  // Needs an Add node and at least one value, because the first symbol in `values` is the one
  // passed to `sum_terms_at`.
  if (const ExprAdd* sum = std::get_if<ExprAdd>(&node.value().data); sum && !values.empty())
    (void)sum_terms_at(sum->terms, values, values.begin()->first, 2.0);
  // The copy is evaluated after the original, with the same values, to exercise the copied tree on
  // its own.
  const ExprNode copy = node.value();  // trees copy deeply
  (void)eval_expr_func(copy, values);
  return 0;
}
