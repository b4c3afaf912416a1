// The runtime's dynamic value, its results and errors, and the per-thread work budget.
#pragma once

#include <gmpxx.h>

#include "lib/invariant.h"

#include <cstdint>
#include <limits>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltra {

// The tag order is part of the design: kind-by-kind operations are written over it.
enum class Kind : uint8_t {
  None, Bool, Int, BigInt, Float, Complex, Fraction, Str, List, Tuple, Dict, Set,
  Function, Pattern, Match, Sym, Poly, Mpf,
};

// ---------------------------------------------------------------------------
// Errors and results

enum class ErrorKind : uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

struct PyError {
  ErrorKind kind;
  int64_t index = 0;    // Index only: the offending index after adjustment
  std::string message;  // Value, Type, Key, Unsupported, Other

  static PyError value(std::string m) { return {ErrorKind::Value, 0, std::move(m)}; }
  static PyError zero_division() { return {ErrorKind::ZeroDivision, 0, {}}; }
  static PyError overflow() { return {ErrorKind::Overflow, 0, {}}; }
  static PyError type(std::string m) { return {ErrorKind::Type, 0, std::move(m)}; }
  static PyError key(std::string m) { return {ErrorKind::Key, 0, std::move(m)}; }
  static PyError index_error(int64_t i) { return {ErrorKind::Index, i, {}}; }
  static PyError unsupported(std::string m) { return {ErrorKind::Unsupported, 0, std::move(m)}; }
  static PyError other(std::string m) { return {ErrorKind::Other, 0, std::move(m)}; }

  bool has_message() const {
    return kind != ErrorKind::ZeroDivision && kind != ErrorKind::Overflow && kind != ErrorKind::Index;
  }
  // "Type(\"an integer is required\")", or the bare kind name for kinds without a message.
  std::string debug_text() const;
};

const char* error_kind_name(ErrorKind k);

// A payload or an error. Never throws; callers propagate errors with TRY.
template <class T>
class [[nodiscard]] PyResult {
 public:
  PyResult(T v) : ok_(true) { new (&value_) T(std::move(v)); }
  PyResult(PyError e) : ok_(false) { new (&error_) PyError(std::move(e)); }
  PyResult(PyResult&& o) noexcept : ok_(o.ok_) {
    if (ok_) new (&value_) T(std::move(o.value_));
    else new (&error_) PyError(std::move(o.error_));
  }
  PyResult(const PyResult&) = delete;
  PyResult& operator=(const PyResult&) = delete;
  ~PyResult() {
    if (ok_) value_.~T();
    else error_.~PyError();
  }

  bool ok() const { return ok_; }
  bool is_error() const { return !ok_; }
  T& value() { return value_; }
  const T& value() const { return value_; }
  const PyError& error() const { return error_; }
  T release_value() { return std::move(value_); }
  PyError release_error() { return std::move(error_); }

 private:
  bool ok_;
  union {
    T value_;
    PyError error_;
  };
};

template <>
class [[nodiscard]] PyResult<void> {
 public:
  PyResult() = default;
  PyResult(PyError e) : ok_(false), error_(std::move(e)) {}
  bool ok() const { return ok_; }
  bool is_error() const { return !ok_; }
  const PyError& error() const { return error_; }
  void release_value() {}
  PyError release_error() { return std::move(error_); }

 private:
  bool ok_ = true;
  PyError error_{ErrorKind::Other, 0, {}};
};

// Evaluates a PyResult-returning expression; on error returns the error from the
// enclosing function, otherwise yields the payload.
#define TRY(expr)                                          \
  ({                                                       \
    auto try_result_ = (expr);                             \
    if (try_result_.is_error()) [[unlikely]]               \
      return try_result_.release_error();                  \
    try_result_.release_value();                           \
  })

// No operation builds a Str, List or Tuple with more characters or items than this: it
// fails with Unsupported "a result of more than 10000000 {unit}" instead.
inline constexpr size_t MAX_RESULT_ITEMS = 10'000'000;

// Walking values that nest (equality, ordering, repr and str) descends through at most this
// many containers; deeper nesting, or a container met again inside itself where no shorter
// form exists, fails with Other "maximum recursion depth exceeded" instead of exhausting the
// stack.
inline constexpr int MAX_RECURSION_DEPTH = 1000;
PyError recursion_error();

// The refusal of a result of `count` items or characters; `unit` names which.
PyResult<void> check_result_size(size_t count, const char* unit);
// The same for a text already built, counted in characters.
PyResult<void> check_result_text(std::string_view text);

// ---------------------------------------------------------------------------
// Heap objects

struct HeapObject {
  uint32_t refs = 1;  // plain count: a value and all it reaches stay on one thread
  Kind kind;
  explicit HeapObject(Kind k) : kind(k) {}
  HeapObject(const HeapObject&) = delete;
  HeapObject& operator=(const HeapObject&) = delete;
  virtual ~HeapObject() = default;
};

// Many readers or one writer. An overlapping write is outside the data model; it
// is treated as a broken invariant.
class BorrowGuard {
 public:
  void acquire_shared() {
    if (state_ < 0) internal_error("container read while it is being changed");
    ++state_;
  }
  void release_shared() { --state_; }
  void acquire_exclusive() {
    if (state_ != 0) internal_error("container changed while it is being read");
    state_ = -1;
  }
  void release_exclusive() { state_ = 0; }

 private:
  int32_t state_ = 0;
};

class SharedBorrow {
 public:
  explicit SharedBorrow(BorrowGuard& g) : g_(g) { g_.acquire_shared(); }
  ~SharedBorrow() { g_.release_shared(); }
  SharedBorrow(const SharedBorrow&) = delete;
  SharedBorrow& operator=(const SharedBorrow&) = delete;

 private:
  BorrowGuard& g_;
};

class ExclusiveBorrow {
 public:
  explicit ExclusiveBorrow(BorrowGuard& g) : g_(g) { g_.acquire_exclusive(); }
  ~ExclusiveBorrow() { g_.release_exclusive(); }
  ExclusiveBorrow(const ExclusiveBorrow&) = delete;
  ExclusiveBorrow& operator=(const ExclusiveBorrow&) = delete;

 private:
  BorrowGuard& g_;
};

// Frees an object whose last reference went. Deeply nested containers are freed
// through a worklist rather than by recursion, so no nesting depth can exhaust the stack.
void release_heap_object(HeapObject* obj) noexcept;

class PyValue;
using ValueVec = std::vector<PyValue>;
using PairVec = std::vector<std::pair<PyValue, PyValue>>;

struct BigIntObj;
struct FractionObj;
struct StrObj;
struct ListObj;
struct TupleObj;
struct DictObj;
struct SetObj;
struct FunctionObj;
struct PatternObj;
struct MatchObj;
struct SymObj;
struct PolyObj;
struct MpfObj;

// ---------------------------------------------------------------------------
// The value

class PyValue {
 public:
  PyValue() noexcept : kind_(Kind::None) { u_.c = {0.0, 0.0}; }
  PyValue(const PyValue& o) noexcept : kind_(o.kind_) {
    copy_payload(o);
    if (is_heap()) ++u_.obj->refs;
  }
  PyValue(PyValue&& o) noexcept : kind_(o.kind_) {
    copy_payload(o);
    o.kind_ = Kind::None;
    o.u_.i = 0;
  }
  PyValue& operator=(const PyValue& o) noexcept {
    if (o.is_heap()) ++o.u_.obj->refs;  // first, so that self-assignment is safe
    HeapObject* old = is_heap() ? u_.obj : nullptr;
    kind_ = o.kind_;
    copy_payload(o);
    if (old && --old->refs == 0) release_heap_object(old);
    return *this;
  }
  PyValue& operator=(PyValue&& o) noexcept {
    if (this == &o) [[unlikely]]
      return *this;
    HeapObject* old = is_heap() ? u_.obj : nullptr;
    kind_ = o.kind_;
    copy_payload(o);
    o.kind_ = Kind::None;
    if (old && --old->refs == 0) release_heap_object(old);
    return *this;
  }
  ~PyValue() {
    if (is_heap() && --u_.obj->refs == 0) release_heap_object(u_.obj);
  }
  void swap(PyValue& o) noexcept {
    std::swap(kind_, o.kind_);
    std::swap(u_, o.u_);
  }

  static PyValue none() { return PyValue(); }
  static PyValue from_bool(bool b) {
    PyValue v(Kind::Bool);
    v.u_.b = b;
    return v;
  }
  static PyValue from_int(int64_t i) {
    PyValue v(Kind::Int);
    v.u_.i = i;
    return v;
  }
  static PyValue from_float(double d) {
    PyValue v(Kind::Float);
    v.u_.f = d;
    return v;
  }
  static PyValue from_complex(double re, double im) {
    PyValue v(Kind::Complex);
    v.u_.c.re = re;
    v.u_.c.im = im;
    return v;
  }
  // Takes over a freshly made heap object (its count is already 1).
  static PyValue adopt(HeapObject* obj) {
    PyValue v(obj->kind);
    v.u_.obj = obj;
    return v;
  }

  Kind kind() const { return kind_; }
  bool is(Kind k) const { return kind_ == k; }
  bool is_heap() const { return (INLINE_KINDS >> static_cast<unsigned>(kind_) & 1u) == 0; }
  // Two holders of the same shared payload.
  bool same_object(const PyValue& o) const { return is_heap() && kind_ == o.kind_ && u_.obj == o.u_.obj; }

  bool as_bool() const { return u_.b; }
  int64_t as_int() const { return u_.i; }
  double as_float() const { return u_.f; }
  double real() const { return u_.c.re; }
  double imag() const { return u_.c.im; }
  HeapObject* heap() const { return u_.obj; }

  // Payload accessors; the caller has checked the kind.
  const mpz_class& as_bigint() const;
  const mpq_class& as_fraction() const;
  const std::string& as_str() const;
  ListObj& as_list() const;
  TupleObj& as_tuple() const;
  DictObj& as_dict() const;
  SetObj& as_set() const;
  template <class T>
  T& obj() const { return *static_cast<T*>(u_.obj); }

 private:
  static constexpr uint32_t INLINE_KINDS = 1u << static_cast<unsigned>(Kind::None) |
                                           1u << static_cast<unsigned>(Kind::Bool) |
                                           1u << static_cast<unsigned>(Kind::Int) |
                                           1u << static_cast<unsigned>(Kind::Float) |
                                           1u << static_cast<unsigned>(Kind::Complex);
  explicit PyValue(Kind k) : kind_(k) { u_.c = {0.0, 0.0}; }
  // Word by word, and the second word only for a Complex: a 16-byte copy of a payload
  // just written as one 8-byte word stalls store-to-load forwarding on the hot path.
  // Every constructor sets both words; GCC cannot always see that through inlining.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  void copy_payload(const PyValue& o) noexcept {
    u_.i = o.u_.i;
    if (kind_ == Kind::Complex) [[unlikely]]
      u_.c.im = o.u_.c.im;
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  Kind kind_;
  union Payload {
    bool b;
    int64_t i;
    double f;
    struct {
      double re, im;
    } c;
    HeapObject* obj;
  } u_;
};

struct BigIntObj final : HeapObject {
  mpz_class value;  // never fits in 64 bits
  explicit BigIntObj(mpz_class v) : HeapObject(Kind::BigInt), value(std::move(v)) {}
};

struct FractionObj final : HeapObject {
  mpq_class value;  // reduced, denominator positive
  explicit FractionObj(mpq_class v) : HeapObject(Kind::Fraction), value(std::move(v)) {}
};

struct StrObj final : HeapObject {
  std::string text;  // valid UTF-8
  explicit StrObj(std::string t) : HeapObject(Kind::Str), text(std::move(t)) {}
};

struct ListObj final : HeapObject {
  BorrowGuard guard;
  ValueVec items;
  explicit ListObj(ValueVec v) : HeapObject(Kind::List), items(std::move(v)) {}
};

struct TupleObj final : HeapObject {
  ValueVec items;
  explicit TupleObj(ValueVec v) : HeapObject(Kind::Tuple), items(std::move(v)) {}
};

struct DictObj final : HeapObject {
  BorrowGuard guard;
  PairVec items;  // insertion order
  explicit DictObj(PairVec v) : HeapObject(Kind::Dict), items(std::move(v)) {}
};

struct SetObj final : HeapObject {
  BorrowGuard guard;
  ValueVec items;  // insertion order, no two equal
  explicit SetObj(ValueVec v) : HeapObject(Kind::Set), items(std::move(v)) {}
};

inline const mpz_class& PyValue::as_bigint() const { return obj<BigIntObj>().value; }
inline const mpq_class& PyValue::as_fraction() const { return obj<FractionObj>().value; }
inline const std::string& PyValue::as_str() const { return obj<StrObj>().text; }
inline ListObj& PyValue::as_list() const { return obj<ListObj>(); }
inline TupleObj& PyValue::as_tuple() const { return obj<TupleObj>(); }
inline DictObj& PyValue::as_dict() const { return obj<DictObj>(); }
inline SetObj& PyValue::as_set() const { return obj<SetObj>(); }

// ---------------------------------------------------------------------------
// Constructors and basic operations

inline PyValue py_none() { return PyValue::none(); }
inline PyValue py_bool(bool b) { return PyValue::from_bool(b); }
inline PyValue py_int(int64_t i) { return PyValue::from_int(i); }
inline PyValue py_float(double d) { return PyValue::from_float(d); }
inline PyValue py_complex(double re, double im) { return PyValue::from_complex(re, im); }

// A Str holds valid UTF-8: these take texts of the system, which are valid by construction.
PyValue new_str(std::string_view text);
PyValue new_str_owned(std::string text);
// A Str from bytes that came from outside; bytes that are no UTF-8 fail with Value, worded as
// python3's decoder words it ("'utf-8' codec can't decode byte 0xfd in position 0: invalid start byte").
PyResult<PyValue> new_str_from_bytes(std::string_view bytes);
PyValue new_list(ValueVec items);
PyValue new_tuple(ValueVec items);
PyValue new_dict(PairVec pairs);  // the caller supplies distinct keys
PyValue new_set_unchecked(ValueVec items);  // the caller supplies distinct items
PyValue new_float_list(const std::vector<double>& xs);

// An integer of any size: an Int whenever it fits 64 bits, else a BigInt.
PyValue value_from_bigint(const mpz_class& v);
PyValue value_from_bigint(mpz_class&& v);

inline PyValue value_clone(const PyValue& v) { return v; }
bool value_truthy(const PyValue& v);
PyResult<int64_t> value_to_i64(const PyValue& v);

// The kind's name as the scripting language spells it ("int", "float", "str", ...).
const char* kind_name(Kind k);

// ---------------------------------------------------------------------------
// Work budget (per thread)

struct WorkBudget {
  uint64_t ops = 0;  // never reset
  uint64_t limit = std::numeric_limits<uint64_t>::max();
  bool exhausted = false;
  uint64_t stretch_start = 0;  // ops when the current bounded stretch began
};

inline thread_local WorkBudget tls_work_budget;

inline WorkBudget& work_budget() { return tls_work_budget; }

PyError work_limit_error();

// Counts one operation; refused (and marked exhausted) once ops passes the limit.
[[nodiscard]] inline PyResult<void> budget_count() {
  WorkBudget& b = tls_work_budget;
  if (++b.ops > b.limit) [[unlikely]] {
    b.exhausted = true;
    return work_limit_error();
  }
  return {};
}

inline uint64_t budget_ops() { return tls_work_budget.ops; }

void budget_begin_stretch(uint64_t allowance);

struct StretchOutcome {
  bool exhausted;
  uint64_t spent;
};
StretchOutcome budget_end_stretch();

}  // namespace veltra
