// Arbitrary-precision binary floats: the Mpf kind, its conversions and its operator path.
#pragma once

#include <mpfr.h>

#include <optional>
#include <string_view>

#include "py/arith.h"
#include "py/compare.h"
#include "py/value.h"

namespace veltra {

// Precision of numbers converted into a binary float, and of the results of arithmetic.
inline constexpr mpfr_prec_t MPF_CONVERT_PRECISION = 64;
inline constexpr mpfr_prec_t MPF_WORK_PRECISION = 117;

// An owned MPFR number of fixed precision; movable, not copyable.
class BinaryFloat {
 public:
  explicit BinaryFloat(mpfr_prec_t precision) { mpfr_init2(v_, precision); }
  BinaryFloat(BinaryFloat&& o) noexcept : owned_(o.owned_) {
    v_[0] = o.v_[0];
    o.owned_ = false;
  }
  BinaryFloat& operator=(BinaryFloat&& o) noexcept {
    if (this != &o) {
      if (owned_) mpfr_clear(v_);
      v_[0] = o.v_[0];
      owned_ = o.owned_;
      o.owned_ = false;
    }
    return *this;
  }
  BinaryFloat(const BinaryFloat&) = delete;
  BinaryFloat& operator=(const BinaryFloat&) = delete;
  ~BinaryFloat() {
    if (owned_) mpfr_clear(v_);
  }

  mpfr_ptr get() { return v_; }
  mpfr_srcptr get() const { return v_; }

 private:
  mpfr_t v_;
  bool owned_ = true;
};

struct MpfObj final : HeapObject {
  BinaryFloat value;  // never changes once boxed
  explicit MpfObj(BinaryFloat v) : HeapObject(Kind::Mpf), value(std::move(v)) {}
};

inline mpfr_srcptr mpf_of(const PyValue& v) { return v.obj<MpfObj>().value.get(); }

PyValue new_mpf(BinaryFloat v);

// Bool, Int, BigInt, Float, Fraction and Mpf as a binary float; nothing for any other kind.
std::optional<BinaryFloat> value_to_mpf(const PyValue& v);

// Decimal text read at the given precision, to nearest even. Nothing when the text is not
// wholly one decimal number (optional sign, digits with an optional point, optional exponent,
// or inf / nan).
std::optional<BinaryFloat> mpf_parse_decimal(std::string_view text, mpfr_prec_t precision);

// The first path of + - * / and **: a Float result, an error, or declined when no operand
// is an Mpf or either is a Complex. `op` is "+", "-", "*", "/" or "**".
PathResult mpf_binary_op(const PyValue& left, const PyValue& right, std::string_view op);

// The nearest double, ties to even, from the highest mantissa word; a zero of either sign
// gives +0.0.
double mpf_to_f64(mpfr_srcptr m);

// The extended-real order of two numbers at full precision; Unordered when either is NaN
// or not convertible by value_to_mpf.
Ordering mpf_compare(const PyValue& a, const PyValue& b);

// Unary minus and abs of an Mpf value: Floats.
PyValue mpf_negate(const PyValue& v);
PyValue mpf_abs(const PyValue& v);

bool mpf_is_zero(const PyValue& v);

}  // namespace veltra
