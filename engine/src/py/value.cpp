/*
 * Implements the value runtime's out-of-line parts: releasing heap objects without deep recursion,
 * the result-size refusals, names for error kinds and value kinds, string and container
 * constructors, truthiness and integer extraction, and the bounded stretches of the per-thread
 * work budget. The release counters and the work budget are per thread, like the reference counts
 * they serve.
 */
#include "py/value.h"

#include "lib/utf8.h"
#include "pympf/mpf.h"
#include "pysym/pysym.h"

namespace veltra {

namespace {
constexpr int MAX_NESTED_RELEASE = 64;
thread_local int release_depth = 0;
thread_local std::vector<HeapObject*> deferred_releases;
}  // namespace

// Deleting an object drops its children's references, which can call this again. After 64 nested
// deletes, further objects are queued. The outermost call (depth 1) then pops the queue until it
// is empty. Each queued delete may nest up to 64 deep again and queue more objects, so stack use
// stays bounded.
void release_heap_object(HeapObject* obj) noexcept {
  if (release_depth >= MAX_NESTED_RELEASE) {
    deferred_releases.push_back(obj);
    return;
  }
  ++release_depth;
  delete obj;
  if (release_depth == 1) {
    while (!deferred_releases.empty()) {
      HeapObject* next = deferred_releases.back();
      deferred_releases.pop_back();
      delete next;
    }
  }
  --release_depth;
}

PyResult<void> check_result_size(size_t count, const char* unit) {
  if (count <= MAX_RESULT_ITEMS) return {};
  // The number in the text matches MAX_RESULT_ITEMS and must change along with it.
  std::string message = "a result of more than 10000000 ";
  message += unit;
  return PyError::unsupported(std::move(message));
}

PyResult<void> check_result_text(std::string_view text) {
  // A character takes at least one byte: the count is needed only for long texts.
  if (text.size() <= MAX_RESULT_ITEMS) return {};
  // A text of at most MAX_RESULT_ITEMS bytes cannot have more characters than that, so the count
  // is skipped. Longer texts are counted in code points.
  return check_result_size(count_code_points(text), "characters");
}

const char* error_kind_name(ErrorKind k) {
  // Indexed by the ErrorKind value, so this must follow the enum's order.
  static const char* const names[] = {"Value", "ZeroDivision", "Overflow", "Type",
                                      "Key",   "Index",        "Unsupported", "Other"};
  return names[static_cast<int>(k)];
}

std::string PyError::debug_text() const {
  std::string out = error_kind_name(kind);
  if (!has_message()) return out;
  out += '(';
  out += '"';
  // Escapes quotes and backslashes, so the message reads as a quoted literal.
  for (char c : message) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += "\")";
  return out;
}

const char* kind_name(Kind k) {
  // Indexed by Kind and must follow the enum's order. Int and BigInt both show as "int".
  static const char* const names[] = {"NoneType", "bool",     "int",     "int",      "float", "complex",
                                      "Fraction", "str",      "list",    "tuple",    "dict",  "set",
                                      "function", "Pattern",  "Match",   "Expr",     "Poly",  "mpf"};
  return names[static_cast<int>(k)];
}

PyError recursion_error() { return PyError::other("maximum recursion depth exceeded"); }

PyValue new_str(std::string_view text) { return PyValue::adopt(new StrObj(std::string(text))); }

PyResult<PyValue> new_str_from_bytes(std::string_view bytes) {
  // Bytes that are not valid UTF-8 give a Value error with the decoder's wording and no Str.
  if (std::optional<Utf8Fault> fault = find_utf8_fault(bytes)) return PyError::value(utf8_fault_text(bytes, *fault));
  return new_str(bytes);
}
PyValue new_str_owned(std::string text) { return PyValue::adopt(new StrObj(std::move(text))); }
PyValue new_list(ValueVec items) { return PyValue::adopt(new ListObj(std::move(items))); }
PyValue new_tuple(ValueVec items) { return PyValue::adopt(new TupleObj(std::move(items))); }
PyValue new_dict(PairVec pairs) { return PyValue::adopt(new DictObj(std::move(pairs))); }
PyValue new_set_unchecked(ValueVec items) { return PyValue::adopt(new SetObj(std::move(items))); }

PyValue new_float_list(const std::vector<double>& xs) {
  ValueVec items;
  items.reserve(xs.size());
  for (double x : xs) items.push_back(py_float(x));
  return new_list(std::move(items));
}

PyValue value_from_bigint(const mpz_class& v) {
  // Keeps BigIntObj's rule that its value never fits a long: any value that fits becomes an inline
  // Int.
  if (mpz_fits_slong_p(v.get_mpz_t())) return py_int(mpz_get_si(v.get_mpz_t()));
  return PyValue::adopt(new BigIntObj(v));
}

PyValue value_from_bigint(mpz_class&& v) {
  if (mpz_fits_slong_p(v.get_mpz_t())) return py_int(mpz_get_si(v.get_mpz_t()));
  return PyValue::adopt(new BigIntObj(std::move(v)));
}

bool value_truthy(const PyValue& v) {
  switch (v.kind()) {
    case Kind::None: return false;
    case Kind::Bool: return v.as_bool();
    case Kind::Int: return v.as_int() != 0;
    // A BigInt never holds a value that fits in 64 bits, so it is never zero.
    case Kind::BigInt: return true;
    case Kind::Float: return v.as_float() != 0.0;  // NaN compares unequal, so it is true
    case Kind::Complex: return v.real() != 0.0 || v.imag() != 0.0;
    case Kind::Fraction: return sgn(v.as_fraction()) != 0;
    case Kind::Str: return !v.as_str().empty();
    case Kind::List: {
      SharedBorrow b(v.as_list().guard);
      return !v.as_list().items.empty();
    }
    case Kind::Tuple: return !v.as_tuple().items.empty();
    case Kind::Dict: {
      SharedBorrow b(v.as_dict().guard);
      return !v.as_dict().items.empty();
    }
    case Kind::Set: {
      SharedBorrow b(v.as_set().guard);
      return !v.as_set().items.empty();
    }
    case Kind::Function:
    case Kind::Pattern:
    case Kind::Match: return true;
    case Kind::Mpf: return !mpf_is_zero(v);  // NaN and the infinities are true
    case Kind::Sym:
    case Kind::Poly: return sym_value_truthy(v);
  }
  internal_error("value of unknown kind");
}

PyResult<int64_t> value_to_i64(const PyValue& v) {
  switch (v.kind()) {
    // A bool counts as 0 or 1. Any other kind that is not an integer is a Type error.
    case Kind::Bool: return int64_t{v.as_bool()};
    case Kind::Int: return v.as_int();
    case Kind::BigInt: return PyError::unsupported("an integer beyond 64 bits");
    default: return PyError::type("an integer is required");
  }
}

PyError work_limit_error() { return PyError::unsupported("work limit"); }

void budget_begin_stretch(uint64_t allowance) {
  WorkBudget& b = tls_work_budget;
  uint64_t max = std::numeric_limits<uint64_t>::max();
  // The limit saturates: for example, ops=100 and allowance=50 give a limit of 150, so the 151st
  // counted operation is refused. An allowance above max-ops makes the stretch unbounded.
  b.limit = allowance > max - b.ops ? max : b.ops + allowance;
  b.exhausted = false;
  b.stretch_start = b.ops;
}

// Pairs with budget_begin_stretch. It makes the limit unbounded again, reports whether the stretch
// ran out and how many operations it counted, and clears the flag for the next stretch.
StretchOutcome budget_end_stretch() {
  WorkBudget& b = tls_work_budget;
  b.limit = std::numeric_limits<uint64_t>::max();
  StretchOutcome out{b.exhausted, b.ops - b.stretch_start};
  b.exhausted = false;
  return out;
}

}  // namespace veltra
