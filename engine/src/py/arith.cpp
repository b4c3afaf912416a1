// The counted operators + - * / and +=, and the integer results they share.
#include "py/arith.h"

#include <mpfr.h>

#include <cmath>
#include <string>
#include <string_view>

#include "py/compare.h"
#include "py/convert.h"
#include "pyfrac/fraction.h"
#include "pympf/mpf.h"
#include "pysym/pysym.h"

namespace veltra {

namespace detail {

// Raised with the type error kind; for op "+" the message reads "unsupported operand for +".
PyError unsupported_operand(std::string_view op) {
  std::string message = "unsupported operand for ";
  message += op;
  return PyError::type(std::move(message));
}

// Reported as unsupported rather than as an overflow error.
PyError int_too_big() { return PyError::unsupported("an integer beyond 64 bits"); }

// The paths of the kinds with modules of their own. The kind tests up front keep the
// common operands from paying a call.
PathResult mpf_path(Op op, const PyValue& a, const PyValue& b) {
  // Indexed by Op's underlying value, so the order must follow the enum: Op::Div is 3 and gives
  // "/".
  static constexpr std::string_view OP_TEXT[] = {"+", "-", "*", "/", "**", "//", "%"};
  if (!a.is(Kind::Mpf) && !b.is(Kind::Mpf)) return path_declined();
  return mpf_binary_op(a, b, OP_TEXT[static_cast<int>(op)]);
}

PathResult sym_path(Op op, const PyValue& a, const PyValue& b) {
  static constexpr std::string_view OP_TEXT[] = {"+", "-", "*", "/", "**", "//", "%"};
  // Poly operands go to the symbolic module as well, even when neither side is Sym.
  if (!a.is(Kind::Sym) && !b.is(Kind::Sym) && !a.is(Kind::Poly) && !b.is(Kind::Poly)) return path_declined();
  return sym_binary_op(a, b, OP_TEXT[static_cast<int>(op)]);
}

PathResult fraction_path(Op op, const PyValue& a, const PyValue& b) {
  if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return path_declined();
  return fraction_binary_op(op, a, b);
}

// Same kind test as fraction_path; each operator runs it right after fraction_path, so it sees
// only the Fraction pairs the exact path declined.
PathResult fraction_float_path(Op op, const PyValue& a, const PyValue& b) {
  if (!a.is(Kind::Fraction) && !b.is(Kind::Fraction)) return path_declined();
  return fraction_float_op(op, a, b);
}

PathResult complex_path(Op op, const PyValue& a, const PyValue& b) {
  if (!a.is(Kind::Complex) && !b.is(Kind::Complex)) return path_declined();
  // An operand that cannot be read as a complex declines the path rather than failing, so later
  // paths may still take the pair.
  auto x = value_to_complex(a);
  if (!x) return path_declined();
  auto y = value_to_complex(b);
  if (!y) return path_declined();
  ComplexPair p{x->first, x->second};
  ComplexPair q{y->first, y->second};
  ComplexPair r{};
  switch (op) {
    case Op::Add: r = {p.re + q.re, p.im + q.im}; break;
    case Op::Sub: r = {p.re - q.re, p.im - q.im}; break;
    case Op::Mul: r = complex_multiply(p, q); break;
    case Op::Div: r = TRY(complex_divide(p, q)); break;
    case Op::Pow: r = TRY(complex_power(p, q)); break;
    case Op::FloorDiv:
    // No complex floor division or remainder exists here; only Add through Pow may reach this
    // switch.
    case Op::Mod: internal_error("complex path asked for // or %");
  }
  // Wrapped as an engaged optional so that TRY_PATH returns it from the calling operator.
  return std::optional<PyValue>(py_complex(r.re, r.im));
}

}  // namespace detail

using namespace detail;

namespace {

size_t utf8_length(std::string_view text) {
  size_t n = 0;
  // Counts every byte that is not a continuation byte (10xxxxxx), so the two-byte "é" counts as
  // one character.
  for (unsigned char c : text) n += (c & 0xC0) != 0x80;
  return n;
}

// Characters of a + b, counted only when the bytes alone could pass the limit.
size_t joined_chars(const std::string& a, const std::string& b) {
  // A text never has more characters than bytes, so when the bytes fit the limit the characters do
  // too and the scan is skipped.
  if (a.size() + b.size() <= MAX_RESULT_ITEMS) return a.size() + b.size();
  return utf8_length(a) + utf8_length(b);
}

// The clone is taken under a shared borrow and the borrow ends on return, so a caller may then
// take an exclusive borrow of the same list. Tuples carry no guard.
ValueVec items_copy(const PyValue& v) {
  switch (v.kind()) {
    case Kind::List: {
      SharedBorrow borrow(v.as_list().guard);
      return clone_values(v.as_list().items);
    }
    case Kind::Set: {
      SharedBorrow borrow(v.as_set().guard);
      return clone_values(v.as_set().items);
    }
    case Kind::Tuple: return clone_values(v.as_tuple().items);
    default: internal_error("items_copy of a non-sequence");
  }
}

PyValue mpz_from_words_product(int64_t a, int64_t b) {
  mpz_class p(static_cast<long>(a));
  mpz_mul_si(p.get_mpz_t(), p.get_mpz_t(), static_cast<long>(b));
  return value_from_bigint(std::move(p));
}

PyValue small_sum(int64_t a, int64_t b) {
  int64_t r;
  // On overflow the exact sum goes through value_from_bigint: INT64_MAX + 1 becomes the big
  // integer 2^63.
  if (!__builtin_add_overflow(a, b, &r)) [[likely]] return py_int(r);
  mpz_class s(static_cast<long>(a));
  s += static_cast<long>(b);
  return value_from_bigint(std::move(s));
}

PyValue small_difference(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_sub_overflow(a, b, &r)) [[likely]] return py_int(r);
  mpz_class s(static_cast<long>(a));
  s -= static_cast<long>(b);
  return value_from_bigint(std::move(s));
}

// A product of two words has at most 128 bits, far inside the limit.
PyValue small_product(int64_t a, int64_t b) {
  int64_t r;
  if (!__builtin_mul_overflow(a, b, &r)) [[likely]] return py_int(r);
  return mpz_from_words_product(a, b);
}

PyResult<PyValue> big_product(const mpz_class& x, const mpz_class& y) {
  // A zero factor gives 0 without the size test.
  if (sgn(x) == 0 || sgn(y) == 0) return py_int(0);
  // The product has the sum of the bit lengths, or one less: refuse before the work.
  size_t bits = mpz_sizeinbase(x.get_mpz_t(), 2) + mpz_sizeinbase(y.get_mpz_t(), 2);
  // A product has either the summed bit length or one less (4*4 = 16 has 5 bits, 7*7 = 49 has 6),
  // so only a product that is over the limit in either case is refused up front;
  // value_from_bigint_checked tests the exact length afterwards.
  if (bits - 1 > MAX_INT_BITS) return int_too_big();
  mpz_class p = x * y;
  return value_from_bigint_checked(std::move(p));
}

PathResult bigint_path(Op op, const PyValue& a, const PyValue& b) {
  // Serves BigInt paired with Bool, Int or BigInt; a pair with any other kind, such as a Float,
  // declines and goes on to later paths.
  if (!a.is(Kind::BigInt) && !b.is(Kind::BigInt)) return path_declined();
  auto x = value_to_bigint(a);
  auto y = value_to_bigint(b);
  if (!x || !y) return path_declined();
  switch (op) {
    // Sums and differences are not size-checked: they grow by at most one bit.
    case Op::Add: return std::optional<PyValue>(value_from_bigint(mpz_class(*x + *y)));
    case Op::Sub: return std::optional<PyValue>(value_from_bigint(mpz_class(*x - *y)));
    case Op::Mul: return std::optional<PyValue>(TRY(big_product(*x, *y)));
    default: internal_error("bigint_path asked for another operator");
  }
}

// Nearest double of an exact rational in one rounding, subnormals included.
double rational_to_double(const mpq_class& q) {
  // MPFR's exponent range is global state; it is narrowed to the double range so that
  // mpfr_subnormalize can round subnormals, then restored.
  mpfr_exp_t saved_emin = mpfr_get_emin();
  mpfr_exp_t saved_emax = mpfr_get_emax();
  mpfr_set_emin(-1073);  // the double range in MPFR's [0.5, 1) mantissa convention
  mpfr_set_emax(1024);
  mpfr_t x;
  mpfr_init2(x, 53);
  // The ternary value t from the first rounding lets mpfr_subnormalize round again without a
  // double-rounding error.
  int t = mpfr_set_q(x, q.get_mpq_t(), MPFR_RNDN);
  mpfr_subnormalize(x, t, MPFR_RNDN);
  double d = mpfr_get_d(x, MPFR_RNDN);
  mpfr_clear(x);
  mpfr_set_emin(saved_emin);
  mpfr_set_emax(saved_emax);
  return d;
}

// Divides exactly and rounds once, so operands beyond the double range can still give a finite
// quotient: 10**400 / 10**399 gives 10.0.
PathResult bigint_quotient_path(const PyValue& a, const PyValue& b) {
  if (!a.is(Kind::BigInt) && !b.is(Kind::BigInt)) return path_declined();
  auto x = value_to_bigint(a);
  auto y = value_to_bigint(b);
  if (!x || !y) return path_declined();
  // The divisor is tested before the dividend, so 0 / 0 reports a zero division.
  if (sgn(*y) == 0) return PyError::zero_division();
  // A zero quotient keeps the divisor's sign, as the quotient of the two doubles would.
  if (sgn(*x) == 0) return std::optional<PyValue>(py_float(sgn(*y) < 0 ? -0.0 : 0.0));
  mpq_class q(*x, *y);
  q.canonicalize();
  double d = rational_to_double(q);
  // An infinite result means the quotient lies beyond the double range, and it is reported as an
  // overflow.
  if (std::isinf(d)) return PyError::overflow();
  return std::optional<PyValue>(py_float(d));
}

// The float path of + - *: the left operand is converted first.
PyResult<PyValue> float_path(Op op, const PyValue& a, const PyValue& b) {
  // A failed conversion returns its error; because the left operand is converted first, its error
  // is the one reported when both would fail.
  double x = TRY(value_to_float(a));
  double y = TRY(value_to_float(b));
  switch (op) {
    case Op::Add: return py_float(x + y);
    case Op::Sub: return py_float(x - y);
    case Op::Mul: return py_float(x * y);
    default: internal_error("float_path asked for another operator");
  }
}

// The float path of /: the divisor is converted and checked before the dividend.
PyResult<PyValue> float_quotient(const PyValue& a, const PyValue& b) {
  double y = TRY(value_to_float(b));
  if (y == 0.0) return PyError::zero_division();
  double x = TRY(value_to_float(a));
  return py_float(x / y);
}

// Expects a and b to be of the same kind, List or Tuple; add_general checks this. Both borrows are
// shared, so a + a with a list is allowed.
PyResult<PyValue> concat_sequences(const PyValue& a, const PyValue& b) {
  if (a.is(Kind::List)) {
    SharedBorrow left(a.as_list().guard);
    SharedBorrow right(b.as_list().guard);
    const ValueVec& x = a.as_list().items;
    const ValueVec& y = b.as_list().items;
    // The size is checked before anything is allocated.
    TRY(check_result_size(x.size() + y.size(), "items"));
    ValueVec out;
    out.reserve(x.size() + y.size());
    extend_cloned(out, x);
    extend_cloned(out, y);
    return new_list(std::move(out));
  }
  const ValueVec& x = a.as_tuple().items;
  const ValueVec& y = b.as_tuple().items;
  TRY(check_result_size(x.size() + y.size(), "items"));
  ValueVec out;
  out.reserve(x.size() + y.size());
  extend_cloned(out, x);
  extend_cloned(out, y);
  return new_tuple(std::move(out));
}

// Each left item that equals no right item, first of each group of equal ones, as a Set.
PathResult set_difference_path(const PyValue& a, const PyValue& b) {
  // Also serves a list minus a set, or the reverse; the result is always a Set.
  auto list_or_set = [](const PyValue& v) { return v.is(Kind::List) || v.is(Kind::Set); };
  if (!list_or_set(a) || !list_or_set(b)) return path_declined();
  ValueVec left = items_copy(a);
  ValueVec right = items_copy(b);
  ValueVec kept;
  for (PyValue& x : left) {
    // An error from comparing items stops the difference and is returned. Each left item is
    // compared against the right items, so the cost grows with the product of the two sizes.
    if (!TRY(position_of(right, x)).has_value()) kept.push_back(std::move(x));
  }
  // distinct_values keeps the first of each group of equal items, which lets new_set_unchecked
  // skip its own duplicate test.
  return std::optional<PyValue>(new_set_unchecked(TRY(distinct_values(std::move(kept)))));
}

PyResult<PyValue> repeat_str(const std::string& text, int64_t n) {
  // A zero or negative count, or an empty text, gives the empty string.
  if (n <= 0 || text.empty()) return new_str("");
  size_t chars = utf8_length(text);
  // The division keeps n times chars from overflowing; check_result_size is passed a size just
  // over the limit so that it returns its own size error.
  if (static_cast<uint64_t>(n) > MAX_RESULT_ITEMS / chars) {
    TRY(check_result_size(MAX_RESULT_ITEMS + 1, "characters"));
  }
  std::string out;
  out.reserve(text.size() * static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) out += text;
  return new_str_owned(std::move(out));
}

// The source list stays under a shared borrow while it is copied n times.
PyResult<PyValue> repeat_list(const PyValue& list, int64_t n) {
  SharedBorrow borrow(list.as_list().guard);
  const ValueVec& items = list.as_list().items;
  if (n <= 0 || items.empty()) return new_list({});
  if (static_cast<uint64_t>(n) > MAX_RESULT_ITEMS / items.size()) {
    TRY(check_result_size(MAX_RESULT_ITEMS + 1, "items"));
  }
  ValueVec out;
  out.reserve(items.size() * static_cast<size_t>(n));
  for (int64_t i = 0; i < n; ++i) extend_cloned(out, items);
  return new_list(std::move(out));
}

}  // namespace

namespace detail {

// Path order decides the result kind: an Mpf or symbolic operand wins over every other kind, and
// integers come before complex, fraction and float. Bool takes the small-integer path, so True +
// True is the Int 2.
PyResult<PyValue> add_general(const PyValue& a, const PyValue& b) {
  TRY_PATH(mpf_path(Op::Add, a, b));
  TRY_PATH(sym_path(Op::Add, a, b));
  if (is_small_int(a) && is_small_int(b)) return small_sum(small_int(a), small_int(b));
  TRY_PATH(bigint_path(Op::Add, a, b));
  TRY_PATH(complex_path(Op::Add, a, b));
  TRY_PATH(fraction_path(Op::Add, a, b));
  TRY_PATH(fraction_float_path(Op::Add, a, b));
  if (is_float_convertible(a) && is_float_convertible(b)) return float_path(Op::Add, a, b);
  // Concatenation is only for operands of the same kind: a list plus a tuple ends as unsupported.
  if (a.kind() == b.kind()) {
    switch (a.kind()) {
      case Kind::Str: {
        const std::string& x = a.as_str();
        const std::string& y = b.as_str();
        TRY(check_result_size(joined_chars(x, y), "characters"));
        std::string out;
        out.reserve(x.size() + y.size());
        out += x;
        out += y;
        return new_str_owned(std::move(out));
      }
      case Kind::List:
      case Kind::Tuple: return concat_sequences(a, b);
      default: break;
    }
  }
  return unsupported_operand("+");
}

PyResult<PyValue> subtract_general(const PyValue& a, const PyValue& b) {
  TRY_PATH(mpf_path(Op::Sub, a, b));
  TRY_PATH(sym_path(Op::Sub, a, b));
  // Set difference runs before the integer paths; it declines for any operand that is neither a
  // List nor a Set.
  TRY_PATH(set_difference_path(a, b));
  if (is_small_int(a) && is_small_int(b)) return small_difference(small_int(a), small_int(b));
  TRY_PATH(bigint_path(Op::Sub, a, b));
  TRY_PATH(complex_path(Op::Sub, a, b));
  TRY_PATH(fraction_path(Op::Sub, a, b));
  TRY_PATH(fraction_float_path(Op::Sub, a, b));
  if (is_float_convertible(a) && is_float_convertible(b)) return float_path(Op::Sub, a, b);
  return unsupported_operand("-");
}

PyResult<PyValue> multiply_general(const PyValue& a, const PyValue& b) {
  TRY_PATH(mpf_path(Op::Mul, a, b));
  TRY_PATH(sym_path(Op::Mul, a, b));
  if (is_small_int(a) && is_small_int(b)) return small_product(small_int(a), small_int(b));
  TRY_PATH(bigint_path(Op::Mul, a, b));
  TRY_PATH(complex_path(Op::Mul, a, b));
  TRY_PATH(fraction_path(Op::Mul, a, b));
  TRY_PATH(fraction_float_path(Op::Mul, a, b));
  // Only the kind Int counts for repetition: not Bool, not BigInt.
  if (b.is(Kind::Int)) {
    // A count of zero or less repeats to an empty result, as repeat_str and repeat_list show.
    if (a.is(Kind::Str)) return repeat_str(a.as_str(), b.as_int());
    if (a.is(Kind::List)) return repeat_list(a, b.as_int());
  }
  if (a.is(Kind::Int)) {
    if (b.is(Kind::Str)) return repeat_str(b.as_str(), a.as_int());
    if (b.is(Kind::List)) return repeat_list(b, a.as_int());
  }
  // The float path comes last, so Str * Float gets no float result: Str cannot be converted and
  // the call ends as unsupported.
  if (is_float_convertible(a) && is_float_convertible(b)) return float_path(Op::Mul, a, b);
  return unsupported_operand("*");
}

// Has no small-integer path: an Int / Int that reaches here reaches float_quotient, while a BigInt
// operand is divided exactly by bigint_quotient_path first.
PyResult<PyValue> true_divide_general(const PyValue& a, const PyValue& b) {
  TRY_PATH(mpf_path(Op::Div, a, b));
  TRY_PATH(sym_path(Op::Div, a, b));
  TRY_PATH(complex_path(Op::Div, a, b));
  TRY_PATH(fraction_path(Op::Div, a, b));
  TRY_PATH(fraction_float_path(Op::Div, a, b));
  TRY_PATH(bigint_quotient_path(a, b));
  if (is_float_convertible(a) && is_float_convertible(b)) return float_quotient(a, b);
  return unsupported_operand("/");
}

}  // namespace detail

PyResult<PyValue> value_iadd(const PyValue& target, const PyValue& right) {
  // A target that is not a List, or a right side that is neither a List nor a Tuple, gets a new
  // value from value_add: a tuple target is never extended in place.
  if (!target.is(Kind::List) || (!right.is(Kind::List) && !right.is(Kind::Tuple))) {
    return value_add(target, right);
  }
  // Collect first, so that x += x reads x before it takes the exclusive borrow.
  ValueVec extra = items_copy(right);
  ListObj& list = target.as_list();
  ExclusiveBorrow borrow(list.guard);
  // The size is checked after the exclusive borrow is taken and before the list grows; on failure
  // the list is unchanged.
  TRY(check_result_size(list.items.size() + extra.size(), "items"));
  list.items.reserve(list.items.size() + extra.size());
  for (PyValue& v : extra) list.items.push_back(std::move(v));
  // Returns the same list value, so every alias of the list sees the appended items.
  return target;
}

PyResult<PyValue> value_from_bigint_checked(mpz_class&& v) {
  // Zero is let through without the size test.
  if (sgn(v) != 0 && mpz_sizeinbase(v.get_mpz_t(), 2) > MAX_INT_BITS) return int_too_big();
  return value_from_bigint(std::move(v));
}

PyResult<PyValue> value_from_bigint_checked(const mpz_class& v) {
  if (sgn(v) != 0 && mpz_sizeinbase(v.get_mpz_t(), 2) > MAX_INT_BITS) return int_too_big();
  return value_from_bigint(v);
}

std::optional<mpz_class> value_to_bigint(const PyValue& v) {
  switch (v.kind()) {
    // Bool maps to 0 or 1, so True counts as the integer 1 on the BigInt paths.
    case Kind::Bool: return mpz_class(v.as_bool() ? 1 : 0);
    case Kind::Int: return mpz_class(static_cast<long>(v.as_int()));
    case Kind::BigInt: return v.as_bigint();
    default: return std::nullopt;
  }
}

// Builds a new vector holding the span's elements, in order.
ValueVec clone_values(std::span<const PyValue> items) { return ValueVec(items.begin(), items.end()); }

// Appends after the existing elements, reserving room first.
void extend_cloned(ValueVec& out, std::span<const PyValue> items) {
  out.reserve(out.size() + items.size());
  out.insert(out.end(), items.begin(), items.end());
}

ComplexPair complex_multiply(ComplexPair a, ComplexPair b) {
  // The direct formula (a+bi)(c+di) = (ac-bd) + (bc+ad)i, with no special handling of infinite or
  // NaN parts.
  return {a.re * b.re - a.im * b.im, a.im * b.re + a.re * b.im};
}

// Smith's method: scale by the larger part of the divisor so that no intermediate
// overflows needlessly. A NaN in the divisor fails both comparisons.
PyResult<ComplexPair> complex_divide(ComplexPair a, ComplexPair b) {
  double abs_c = std::fabs(b.re), abs_d = std::fabs(b.im);
  // In this branch |d/c| <= 1. For (1+2i)/(1+1i): r = 1, den = 2, and the result is 1.5 + 0.5i.
  if (abs_c >= abs_d) {
    // Reached only when both divisor parts are zero, which is a zero division.
    if (abs_c == 0.0) return PyError::zero_division();
    double r = b.im / b.re;
    double den = b.re + b.im * r;
    return ComplexPair{(a.re + a.im * r) / den, (a.im - a.re * r) / den};
  }
  // The mirror branch, with r = c/d taken from the larger imaginary part.
  if (abs_c <= abs_d) {
    double r = b.re / b.im;
    double den = b.re * r + b.im;
    return ComplexPair{(a.re * r + a.im) / den, (a.im * r - a.re) / den};
  }
  // Reached only when a NaN part makes both comparisons false; the quotient is NaN in both parts.
  double nan = std::numeric_limits<double>::quiet_NaN();
  return ComplexPair{nan, nan};
}

}  // namespace veltra
