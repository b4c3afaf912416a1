/*
 * Turns runtime values into doubles, complex pairs and exact fractions, and turns iterable values
 * into sequences of items. Integers and fractions are converted to double by rounding GMP integers
 * by hand, so the result is the nearest double under ties to even. A double goes back to an exact
 * fraction by unpacking its bit fields. collect_items builds a snapshot vector for each iterable
 * kind. value_iter keeps a List as a live cursor and gives every other kind an owned snapshot, and
 * iter_next advances whichever of the two forms it is handed.
 */
#include "py/convert.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "pympf/mpf.h"
#include "pysym/pysym.h"

namespace veltra {

namespace {

// Nearest double to a BigInt: the top 64 bits of the magnitude, the lowest of them
// made sticky when anything below was cut off, so the one hardware rounding of the
// 64-bit word is the correct ties-to-even rounding of the whole number.
PyResult<double> bigint_to_double(const mpz_class& v) {
  mpz_srcptr z = v.get_mpz_t();
  size_t bits = mpz_sizeinbase(z, 2);
  // At most 64 bits are kept. For a 70-bit magnitude, shift is 6 and the top 64 bits land in word.
  size_t shift = bits > 64 ? bits - 64 : 0;
  mpz_class top;
  mpz_tdiv_q_2exp(top.get_mpz_t(), z, shift);  // truncates the magnitude, keeps the sign
  uint64_t word = 0;
  // mpz_export writes the magnitude only; the sign is put back on the last line.
  mpz_export(&word, nullptr, -1, sizeof word, 0, 0, top.get_mpz_t());
  // mpz_scan1 finds the lowest set bit. If that bit lies below shift, a discarded bit was one, and
  // the sticky bit stops the cut value from being rounded as an exact tie.
  if (shift > 0 && mpz_scan1(z, 0) < shift) word |= 1;
  // Clamping shift keeps the int conversion in range. Any shift this large already puts the value
  // past the double range, and that case is reported as an overflow below.
  double d = std::ldexp(static_cast<double>(word), static_cast<int>(shift > 4096 ? 4096 : shift));
  if (std::isinf(d)) return PyError::overflow();
  return sgn(v) < 0 ? -d : d;
}


// Byte count of a UTF-8 sequence, read from its first byte. Every byte from 0x80 up to but not
// including 0xE0 counts as two.
size_t utf8_length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead < 0xE0) return 2;
  if (lead < 0xF0) return 3;
  return 4;
}

}  // namespace

double fraction_to_double(const mpq_class& q) {
  int sign = sgn(q);
  if (sign == 0) return 0.0;
  // Rounding works on the magnitude and the sign is applied at the end, so halfway cases round to
  // even the same way for both signs.
  mpz_class a = abs(q.get_num());
  const mpz_class& b = q.get_den();
  // a/b lies in (2^(e-1), 2^(e+1)).
  long e = static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2)) - static_cast<long>(mpz_sizeinbase(b.get_mpz_t(), 2));
  // a/b exceeds 2^(e-1), so e above 1026 means the value is at least 2^1026, which is past the
  // largest double.
  if (e > 1026) return sign * HUGE_VAL;
  // Below 2^-1079 the value is under a quarter of the smallest subnormal, so it rounds to zero.
  if (e < -1080) return sign * 0.0;
  // Scale so the quotient keeps at least two bits below the last bit the result can
  // hold (53 significant bits, or the subnormal quantum 2^-1074).
  long k = std::max(e - 55, -1076L);
  // m = floor(a/b / 2^k). With e = 10, k is -45 and the numerator is shifted left by 45, which
  // leaves m with 55 or 56 bits.
  mpz_class num = a, den = b;
  if (k >= 0) den <<= static_cast<mp_bitcnt_t>(k);
  else num <<= static_cast<mp_bitcnt_t>(-k);
  mpz_class m, r;
  mpz_tdiv_qr(m.get_mpz_t(), r.get_mpz_t(), num.get_mpz_t(), den.get_mpz_t());
  uint64_t w = mpz_get_ui(m.get_mpz_t());  // m < 2^56
  if (sgn(r) != 0) w |= 1;                  // sticky: strictly below the rounding bit
  int width = std::bit_width(w);
  // drop is the number of bits removed so that 53 remain, or more when the result is subnormal so
  // that the last kept bit weighs 2^-1074. drop is at least 2, because m has at least 55 bits
  // unless k is -1076.
  long drop = std::max<long>(width - 53, -1074 - k);
  uint64_t rest = w & ((uint64_t{1} << drop) - 1);
  uint64_t half = uint64_t{1} << (drop - 1);
  uint64_t t = w >> drop;
  // Round half to even: a 56-bit w that drops 3 bits with rest equal to 4 rounds t up only when t
  // is odd. The sticky bit keeps rest off the exact half whenever anything below w was lost.
  if (rest > half || (rest == half && (t & 1))) ++t;
  // ldexp is exact here, even when the rounding carry makes t equal to 2^53. Only a result past
  // the double range becomes an infinity.
  return sign * std::ldexp(static_cast<double>(t), static_cast<int>(k + drop));
}

PyResult<double> value_to_float(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool: return v.as_bool() ? 1.0 : 0.0;
    case Kind::Int: return static_cast<double>(v.as_int());
    case Kind::BigInt: return bigint_to_double(v.as_bigint());
    case Kind::Float: return v.as_float();
    case Kind::Fraction: return fraction_to_double(v.as_fraction());
    case Kind::Mpf: return mpf_to_f64(mpf_of(v));
    case Kind::Sym: return sym_value_to_float(v);
    case Kind::None:
    case Kind::Complex:
    case Kind::Str:
    case Kind::List:
    case Kind::Tuple:
    case Kind::Dict:
    case Kind::Set:
    case Kind::Function:
    case Kind::Pattern:
    case Kind::Match:
    case Kind::Poly: break;
  }
  // Every kind that is not a number reaches this TypeError.
  return PyError::type("a number is required");
}

std::optional<std::pair<double, double>> value_to_complex(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Complex: return std::pair{v.real(), v.imag()};
    case Kind::Bool:
    case Kind::Int:
    case Kind::BigInt:
    case Kind::Float:
    case Kind::Fraction:
    case Kind::Sym:
    case Kind::Mpf: {
      PyResult<double> d = value_to_float(v);
      if (d.is_error()) return std::nullopt;  // a BigInt past the double range, an unevaluable Sym
      return std::pair{d.value(), 0.0};
    }
    // A kind that is not numeric, such as a Str or a List, gives no complex value rather than an
    // error.
    default: return std::nullopt;
  }
}

std::optional<mpq_class> value_to_fraction(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool: return mpq_class(v.as_bool() ? 1 : 0);
    case Kind::Int: {
      mpq_class q;
      mpz_set_si(mpq_numref(q.get_mpq_t()), v.as_int());
      return q;
    }
    case Kind::BigInt: return mpq_class(v.as_bigint());
    case Kind::Fraction: return v.as_fraction();
    // A Float gives nothing here; float_to_ratio handles a double separately.
    default: return std::nullopt;
  }
}

PyResult<mpq_class> float_to_ratio(double x) {
  if (std::isnan(x)) return PyError::value("cannot convert NaN to integer ratio");
  if (std::isinf(x)) return PyError::overflow();
  uint64_t bits = std::bit_cast<uint64_t>(x);
  uint64_t mantissa = bits & ((uint64_t{1} << 52) - 1);
  int biased = static_cast<int>((bits >> 52) & 0x7FF);
  int exponent = -1074;  // subnormals keep their stored bits
  if (biased != 0) {
    mantissa |= uint64_t{1} << 52;
    // Normal numbers gain the hidden bit. The exponent bias of 1023 plus the 52 fraction bits
    // gives 1075. For 1.0, biased is 1023, so the fraction is 2^52 over 2^52.
    exponent = biased - 1075;
  }
  mpq_class q;
  mpz_ptr num = mpq_numref(q.get_mpq_t());
  mpz_import(num, 1, -1, sizeof mantissa, 0, 0, &mantissa);
  if (exponent >= 0) {
    mpz_mul_2exp(num, num, static_cast<mp_bitcnt_t>(exponent));
  } else {
    mpz_mul_2exp(mpq_denref(q.get_mpq_t()), mpq_denref(q.get_mpq_t()), static_cast<mp_bitcnt_t>(-exponent));
    // Only the power-of-two denominator can share factors with the numerator, and canonicalize
    // cancels them. For 0.75, 3·2^51 over 2^53 becomes 3/4.
    q.canonicalize();
  }
  if (std::signbit(x)) mpz_neg(num, num);  // -0.0 stays 0 over 1
  return q;
}

PyResult<ValueVec> collect_items(const PyValue& v) {
  ValueVec out;
  switch (v.kind()) {
    case Kind::Str: {
      const std::string& s = v.as_str();
      for (size_t i = 0; i < s.size();) {
        // The min keeps a truncated last sequence from reading past the end. Each piece becomes
        // its own one-character Str.
        size_t n = std::min(utf8_length(static_cast<unsigned char>(s[i])), s.size() - i);
        out.push_back(new_str(std::string_view(s).substr(i, n)));
        i += n;
      }
      return out;
    }
    case Kind::List: {
      ListObj& l = v.as_list();
      // The items are copied while the shared borrow of the list's guard is held.
      SharedBorrow borrow(l.guard);
      out = l.items;
      return out;
    }
    case Kind::Set: {
      SetObj& s = v.as_set();
      SharedBorrow borrow(s.guard);
      out = s.items;
      return out;
    }
    // Tuple items are copied without taking a borrow.
    case Kind::Tuple: out = v.as_tuple().items; return out;
    case Kind::Dict: {
      DictObj& d = v.as_dict();
      SharedBorrow borrow(d.guard);
      out.reserve(d.items.size());
      // A Dict contributes its keys only, in the order they are stored.
      for (const auto& pair : d.items) out.push_back(pair.first);
      return out;
    }
    default: return PyError::type("object is not iterable");
  }
}

PyResult<ValueIter> value_iter(const PyValue& v) {
  // A List is not copied, so an iteration sees changes made to the list while it runs.
  if (v.is(Kind::List)) return ValueIter::cursor(v);
  return ValueIter::owned(TRY(collect_items(v)));
}

std::optional<PyValue> iter_next(ValueIter& it) {
  if (it.list_.is(Kind::List)) {
    // Reads the list as it is now: items appended inside the loop are visited.
    ListObj& l = it.list_.as_list();
    SharedBorrow borrow(l.guard);
    // pos_ advances even past the end. Later calls return nothing until the list grows beyond the
    // advanced position.
    size_t pos = it.pos_++;
    if (pos < l.items.size()) return l.items[pos];
    return std::nullopt;
  }
  // Each snapshot item is moved out once, and its emptied slot is never read again.
  if (it.pos_ < it.items_.size()) return std::move(it.items_[it.pos_++]);
  return std::nullopt;
}

}  // namespace veltra
