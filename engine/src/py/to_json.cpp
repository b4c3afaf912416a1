#include "py/to_json.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "num/num.h"
#include "py/convert.h"
#include "py/text.h"
#include "pysym/pysym.h"

namespace veltra {

namespace {

// Adding 0.0 turns -0.0 into 0.0; the shortest repr text is a valid JSON number.
JsonValue float_json(double x) {
  if (!std::isfinite(x)) return json_null();
  return json_number(float_repr(x + 0.0));
}

// Deeper values become null, so the answer that embeds the output stays within the
// JSON reader's depth.
constexpr size_t MAX_DEPTH = JSON_MAX_DEPTH / 2;

// The containers being converted, outermost first. A container met again inside
// itself becomes null: unrolling the cycle down to MAX_DEPTH would take time
// exponential in the depth once a container holds itself twice.
using ContainerPath = std::vector<const void*>;

JsonValue to_json(const PyValue& v, ContainerPath& path);

JsonArray items_json(const ValueVec& items, ContainerPath& path) {
  JsonArray out;
  out.reserve(items.size());
  for (const PyValue& item : items) out.push_back(to_json(item, path));
  return out;
}

const void* container_of(const PyValue& v) {
  switch (v.kind()) {
    case Kind::List: return &v.as_list();
    case Kind::Tuple: return &v.as_tuple();
    case Kind::Dict: return &v.as_dict();
    case Kind::Set: return &v.as_set();
    default: return nullptr;
  }
}

JsonValue contents_json(const PyValue& v, ContainerPath& path);

JsonValue to_json(const PyValue& v, ContainerPath& path) {
  const void* container = container_of(v);
  if (container == nullptr) return contents_json(v, path);
  if (path.size() > MAX_DEPTH || std::find(path.begin(), path.end(), container) != path.end()) {
    return json_null();
  }
  path.push_back(container);
  JsonValue out = contents_json(v, path);
  path.pop_back();
  return out;
}

JsonValue contents_json(const PyValue& v, ContainerPath& path) {
  switch (v.kind()) {
    case Kind::None: return json_null();
    case Kind::Bool: return json_bool(v.as_bool());
    case Kind::Int: return json_int(v.as_int());
    case Kind::BigInt: {
      PyResult<std::string> text = bigint_to_text(v.as_bigint());
      if (text.is_error()) return json_null();
      JsonResult<JsonValue> number = parse_json_text(text.value());
      return number.ok() ? std::move(number).value() : json_null();
    }
    case Kind::Float: return float_json(v.as_float());
    case Kind::Complex: {
      JsonObject parts;
      json_object_insert(parts, "re", float_json(v.real()));
      json_object_insert(parts, "im", float_json(v.imag()));
      return json_object(std::move(parts));
    }
    // Nearest double of the fraction (or of the mpf), then the Float rule.
    case Kind::Fraction:
    case Kind::Mpf: {
      PyResult<double> x = value_to_float(v);
      return x.ok() ? float_json(x.value()) : json_null();
    }
    case Kind::Str: return json_string(v.as_str());
    case Kind::List: {
      SharedBorrow borrow(v.as_list().guard);
      return json_array(items_json(v.as_list().items, path));
    }
    case Kind::Set: {
      SharedBorrow borrow(v.as_set().guard);
      return json_array(items_json(v.as_set().items, path));
    }
    case Kind::Tuple: return json_array(items_json(v.as_tuple().items, path));
    case Kind::Dict: {
      DictObj& dict = v.as_dict();
      SharedBorrow borrow(dict.guard);
      JsonObject members;
      // Keys go through str, so 1 and "1" meet: the later value takes the earlier place. A
      // key without a text (nested too deep) leaves the dict without a JSON form.
      for (const auto& [key, value] : dict.items) {
        PyResult<std::string> name = value_to_str_checked(key);
        if (name.is_error()) return json_null();
        json_object_insert(members, name.release_value(), to_json(value, path));
      }
      return json_object(std::move(members));
    }
    case Kind::Function:
    case Kind::Pattern:
    case Kind::Match: return json_null();
    // A number when the expression evaluates and has no symbol, else its text.
    case Kind::Sym: {
      std::optional<double> x = sym_to_float(sym_of(v));
      if (x && is_constant_expr(sym_of(v))) return float_json(*x);
      return json_string(sym_value_text(v));
    }
    case Kind::Poly: return json_string(sym_value_text(v));
  }
  return json_null();
}

PyValue row_list(const std::vector<double>& row) { return new_float_list(row); }

}  // namespace

JsonValue value_to_json(const PyValue& v) {
  ContainerPath path;
  return to_json(v, path);
}

JsonArray values_to_json_array(std::span<const PyValue> values) {
  JsonArray out;
  out.reserve(values.size());
  for (const PyValue& v : values) out.push_back(value_to_json(v));
  return out;
}

PyValue value_from_input(const CoercedValue& input) {
  switch (input.kind()) {
    case CoercedKind::Float: return py_float(input.as_float());
    case CoercedKind::Int: return py_int(input.as_int());
    case CoercedKind::Text: return new_str(input.as_text());
    case CoercedKind::Bool: return py_bool(input.as_bool());
    case CoercedKind::Vector: return row_list(input.as_vector());
    case CoercedKind::Matrix: {
      ValueVec rows;
      rows.reserve(input.as_matrix().size());
      for (const std::vector<double>& row : input.as_matrix()) rows.push_back(row_list(row));
      return new_list(std::move(rows));
    }
    case CoercedKind::Edges: {
      ValueVec edges;
      edges.reserve(input.as_edges().size());
      for (const CoercedEdge& e : input.as_edges()) {
        ValueVec parts{new_str(e.from), new_str(e.to)};
        if (e.weight) parts.push_back(py_float(*e.weight));
        edges.push_back(new_tuple(std::move(parts)));
      }
      return new_list(std::move(edges));
    }
  }
  internal_error("coerced value of unknown kind");
}

}  // namespace veltra
