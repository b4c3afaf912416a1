// Exact fractions: Fraction values and the operator paths that produce them.
#pragma once

#include <optional>

#include "py/arith.h"
#include "py/value.h"

namespace veltra {

// A new Fraction value holding q, which the caller has reduced (denominator positive).
PyValue new_fraction(mpq_class q);

// The exact rational of x's shortest decimal text (0.1 gives 1/10); nothing for NaN or an infinity.
std::optional<mpq_class> decimal_to_fraction(double x);

// Operator paths. Each serves only operand pairs holding a Fraction and declines all others.
// The exact path of + - * / // % and **: both operands as rationals (Bool, Int, BigInt or
// Fraction), and for ** also the integral-exponent and float cases.
PathResult fraction_binary_op(detail::Op op, const PyValue& a, const PyValue& b);
// A Fraction meeting a Float: the same operator, applied again to the two doubles.
PathResult fraction_float_op(detail::Op op, const PyValue& a, const PyValue& b);

// Unary minus and abs of a Fraction value.
PyValue fraction_negate(const PyValue& v);
PyValue fraction_abs(const PyValue& v);

}  // namespace veltra
