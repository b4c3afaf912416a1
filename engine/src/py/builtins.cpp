/*
 * Implements subscripting, item assignment, membership, the len, int, float, min, max and zip
 * built-ins, and in-place sorting of a List, over the tagged PyValue kinds. Text is treated as
 * UTF-8 and indexed by code point, which is found by skipping continuation bytes. A List or Dict
 * is read under a SharedBorrow of its guard and changed only under an ExclusiveBorrow taken after
 * every comparison has run, so an equality test that walks back into the same container only reads
 * it. Dict lookup is a linear scan with checked equality, so a nesting too deep to compare comes
 * back as an error. Sorting works on a copy and swaps it in only when no comparison failed.
 */
#include "py/builtins.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <optional>

#include "num/num.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/text.h"
#include "pyre/regex.h"
#include "pysym/pysym.h"

namespace veltra {

namespace {

// Continuation bytes have the bit pattern 10xxxxxx; every other byte starts a code point.
bool is_continuation_byte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Counts code points by counting the bytes that are not continuations, so "aé" (3 bytes) gives 2.
size_t utf8_length(std::string_view text) {
  size_t n = 0;
  for (char c : text) n += !is_continuation_byte(c);
  return n;
}

// A Bool or Int index with a negative one counted from the end once; the adjusted
// index is what an out-of-range error reports.
PyResult<size_t> resolve_index(const PyValue& index, size_t length) {
  int64_t i = TRY(value_to_i64(index));
  const auto len = static_cast<int64_t>(length);
  // Example: with length 5, index -1 becomes 4, while index -6 becomes -1, which fails and is
  // reported as -1.
  if (i < 0) i += len;
  if (i < 0 || i >= len) return PyError::index_error(i);
  return static_cast<size_t>(i);
}

// The character at a code-point position of valid UTF-8, as its own text.
std::string_view utf8_char_at(std::string_view text, size_t pos) {
  size_t start = 0;
  // Steps through the lead bytes, counting them, until it reaches the pos-th one (0-based); for
  // "aéb" and pos 1 the start stops at byte 1. The position must be below the code-point length,
  // which resolve_index ensures in value_subscript.
  for (size_t seen = 0;; ++start) {
    if (!is_continuation_byte(text[start]) && seen++ == pos) break;
  }
  // The character also covers the continuation bytes that follow it, so for "aéb" the slice is
  // bytes 1 and 2.
  size_t end = start + 1;
  while (end < text.size() && is_continuation_byte(text[end])) ++end;
  return text.substr(start, end - start);
}

// Position of the first pair whose stored key equals the given one, if any.
PyResult<std::optional<size_t>> find_dict_key(const DictObj& dict, const PyValue& key) {
  // Linear scan in insertion order; an equality error such as a too-deep nesting propagates
  // through TRY rather than counting as a mismatch.
  for (size_t i = 0; i < dict.items.size(); ++i) {
    if (TRY(values_equal_checked(dict.items[i].first, key))) return std::optional<size_t>(i);
  }
  return std::optional<size_t>();
}

// Strips leading and trailing code points that have the Unicode White_Space property, using ICU's
// UTF-8 macros; an ill-formed sequence (c < 0) stops the trimming on that side.
std::string_view trim_unicode_space(std::string_view text) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const auto n = static_cast<int32_t>(text.size());
  int32_t begin = 0;
  while (begin < n) {
    int32_t next = begin;
    UChar32 c;
    U8_NEXT(s, next, n, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    begin = next;
  }
  int32_t end = n;
  // end only moves back while it is above begin, so text made only of whitespace collapses to an
  // empty view instead of the two ends crossing.
  while (end > begin) {
    int32_t prev = end;
    UChar32 c;
    U8_PREV(s, begin, prev, c);
    if (c < 0 || !u_isUWhiteSpace(c)) break;
    end = prev;
  }
  return text.substr(static_cast<size_t>(begin), static_cast<size_t>(end - begin));
}

// Base-10 integer text: optional sign, ASCII digits with single underscores between them.
PyResult<PyValue> int_from_text(const PyValue& arg) {
  std::string_view text = trim_unicode_space(arg.as_str());
  bool negative = false;
  if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  // Empty text (including a bare sign) and a leading or trailing underscore are rejected up front;
  // the loop then refuses any other non-digit and any doubled underscore, so "1_000" passes while
  // "1__0" and "_1" fail.
  bool valid = !text.empty() && text.front() != '_' && text.back() != '_';
  std::string digits;
  digits.reserve(text.size() + 1);
  if (negative) digits += '-';
  for (size_t i = 0; valid && i < text.size(); ++i) {
    char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c != '_' || text[i + 1] == '_') {  // never the last character here
      valid = false;
    }
  }
  if (!valid) return PyError::value("invalid literal for int() with base 10: " + repr(arg));
  // The limit counts digits only and leaves out the sign: "-123" counts 3.
  const size_t count = digits.size() - negative;
  if (count > static_cast<size_t>(MAX_INT_STR_DIGITS)) {
    return PyError::value("Exceeds the limit (" + i64_to_text(MAX_INT_STR_DIGITS) +
                          " digits) for integer string conversion: value has " +
                          i64_to_text(static_cast<int64_t>(count)) +
                          " digits; use sys.set_int_max_str_digits() to increase the limit");
  }
  // from_chars covers the int64 range; on overflow it reports an error code and control falls
  // through to the exact GMP parse, so "9223372036854775808" becomes a BigInt.
  int64_t small = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), small);
  if (ec == std::errc() && end == digits.data() + digits.size()) return py_int(small);
  return value_from_bigint(mpz_class(digits, 10));
}

// "a goes before b"; a failed comparison counts as not less and is remembered,
// a later failure replacing an earlier one.
bool sort_less(const PyValue& a, const PyValue& b, std::optional<PyError>& failure) {
  // Only Less counts, so equal items never pass each other and both sorts stay stable.
  PyResult<Ordering> r = value_compare(a, b);
  if (r.is_error()) {
    failure = r.release_error();
    return false;
  }
  return r.value() == Ordering::Less;
}

// For each item, scans leftward while the item is strictly less than its neighbour, then shifts
// the run [j, i) right by one slot; [3, 1, 2] becomes [1, 3, 2], then [1, 2, 3]. A failed
// comparison reads as not-less and ends that scan.
void insertion_sort(ValueVec& items, std::optional<PyError>& failure) {
  for (size_t i = 1; i < items.size(); ++i) {
    size_t j = i;
    while (j > 0 && sort_less(items[i], items[j - 1], failure)) --j;
    if (j != i) {
      PyValue moving = std::move(items[i]);
      for (size_t k = i; k > j; --k) items[k] = std::move(items[k - 1]);
      items[j] = std::move(moving);
    }
  }
}

// Stable top-down merge sort: the right run's item goes first only when strictly less.
void merge_sort(ValueVec& items, ValueVec& scratch, size_t lo, size_t hi, std::optional<PyError>& failure) {
  // A range of zero or one item is already sorted.
  if (hi - lo < 2) return;
  const size_t mid = lo + (hi - lo) / 2;
  merge_sort(items, scratch, lo, mid, failure);
  merge_sort(items, scratch, mid, hi, failure);
  size_t a = lo, b = mid, out = lo;
  while (a < mid && b < hi) {
    if (sort_less(items[b], items[a], failure)) scratch[out++] = std::move(items[b++]);
    else scratch[out++] = std::move(items[a++]);
  }
  while (a < mid) scratch[out++] = std::move(items[a++]);
  while (b < hi) scratch[out++] = std::move(items[b++]);
  // scratch is indexed by absolute position and spans the whole vector, so one buffer serves every
  // level; each merged range is copied back before its caller merges it further.
  for (size_t k = lo; k < hi; ++k) items[k] = std::move(scratch[k]);
}

// A list of at most this many items uses insertion sort; a longer one uses merge sort.
constexpr size_t INSERTION_SORT_MAX = 20;

}  // namespace

// Returns a holder of the stored item; for a Str the result is a new one-character Str.
PyResult<PyValue> value_subscript(const PyValue& container, const PyValue& index) {
  switch (container.kind()) {
    case Kind::Str: {
      const std::string& text = container.as_str();
      size_t pos = TRY(resolve_index(index, utf8_length(text)));
      return new_str(utf8_char_at(text, pos));
    }
    case Kind::List: {
      ListObj& list = container.as_list();
      // The borrow stays held while the item is read out.
      SharedBorrow borrow(list.guard);
      size_t pos = TRY(resolve_index(index, list.items.size()));
      return list.items[pos];
    }
    case Kind::Tuple: {
      const TupleObj& tuple = container.as_tuple();
      size_t pos = TRY(resolve_index(index, tuple.items.size()));
      return tuple.items[pos];
    }
    case Kind::Dict: {
      DictObj& dict = container.as_dict();
      SharedBorrow borrow(dict.guard);
      // Lookup goes by equality, so the keys 1, True and 1.0 all find the same pair.
      if (std::optional<size_t> at = TRY(find_dict_key(dict, index))) return dict.items[*at].second;
      return key_error(index);
    }
    case Kind::Match: return match_group(match_of(container), index);
    default: return PyError::type("object is not subscriptable");
  }
}

// The index resolution and the key search run under a shared borrow and the write under an
// exclusive one, because comparing keys can read the container itself.
PyResult<void> value_setitem(const PyValue& container, const PyValue& index, PyValue item) {
  switch (container.kind()) {
    case Kind::List: {
      ListObj& list = container.as_list();
      size_t pos;
      {
        SharedBorrow borrow(list.guard);
        pos = TRY(resolve_index(index, list.items.size()));
      }
      {
        ExclusiveBorrow borrow(list.guard);
        // swap leaves the old item in the by-value parameter, which is destroyed only after this
        // scope has released the borrow.
        list.items[pos].swap(item);
      }
      return {};  // the replaced item is released here, outside the borrow
    }
    case Kind::Dict: {
      DictObj& dict = container.as_dict();
      std::optional<size_t> at;
      {
        SharedBorrow borrow(dict.guard);
        at = TRY(find_dict_key(dict, index));
      }
      ExclusiveBorrow borrow(dict.guard);
      // A missing key is appended, so pairs keep insertion order; an existing key keeps its stored
      // key object and its position.
      if (at) dict.items[*at].second.swap(item);
      else dict.items.emplace_back(index, std::move(item));
      return {};
    }
    default: return PyError::type("object does not support item assignment");
  }
}

PyResult<bool> value_contains(const PyValue& container, const PyValue& item) {
  switch (container.kind()) {
    case Kind::Str:
      if (!item.is(Kind::Str)) return PyError::type("a str is required");
      // A byte search over UTF-8 finds exactly the substrings; an empty item is always found.
      return container.as_str().find(item.as_str()) != std::string::npos;
    case Kind::Dict: {
      DictObj& dict = container.as_dict();
      SharedBorrow borrow(dict.guard);
      return TRY(find_dict_key(dict, item)).has_value();
    }
    default: {
      // Every other kind is collected into a vector and searched linearly by position_of.
      ValueVec items = TRY(collect_items(container));
      return TRY(position_of(items, item)).has_value();
    }
  }
}

PyError key_error(const PyValue& key) {
  // repr_checked can fail on a key nested too deep; that error is returned in place of the
  // KeyError.
  PyResult<std::string> shown = repr_checked(key);
  if (shown.is_error()) return shown.release_error();
  return PyError::key(shown.release_value());
}

PyResult<PyValue> builtin_len(const PyValue& v) {
  switch (v.kind()) {
    // The length of a Str counts code points, not bytes.
    case Kind::Str: return py_int(static_cast<int64_t>(utf8_length(v.as_str())));
    case Kind::List: {
      SharedBorrow borrow(v.as_list().guard);
      return py_int(static_cast<int64_t>(v.as_list().items.size()));
    }
    case Kind::Tuple: return py_int(static_cast<int64_t>(v.as_tuple().items.size()));
    case Kind::Dict: {
      SharedBorrow borrow(v.as_dict().guard);
      return py_int(static_cast<int64_t>(v.as_dict().items.size()));
    }
    case Kind::Set: {
      SharedBorrow borrow(v.as_set().guard);
      return py_int(static_cast<int64_t>(v.as_set().items.size()));
    }
    default: return PyError::type("object has no len()");
  }
}

// The bound 9.2e18 stays under 2**63 (about 9.223e18), so the cast cannot overflow; -3.7 becomes
// -3, while 1e19 takes the GMP path.
PyValue float_to_int(double x) {
  // Below 2**63 in magnitude the truncating cast is exact and cheap.
  if (x > -9.2e18 && x < 9.2e18) return py_int(static_cast<int64_t>(x));
  return value_from_bigint(mpz_class(x));  // already integral at this magnitude
}

namespace {

PyResult<PyValue> int_from_double(double x) {
  // x != x holds only for NaN.
  if (x != x) return PyError::value("cannot convert float NaN to integer");
  if (x == std::numeric_limits<double>::infinity() || x == -std::numeric_limits<double>::infinity()) {
    return PyError::overflow();
  }
  return float_to_int(x);
}

}  // namespace

PyResult<PyValue> builtin_int(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Bool: return py_int(v.as_bool() ? 1 : 0);
    case Kind::Int:
    case Kind::BigInt: return v;
    case Kind::Float: return int_from_double(v.as_float());
    case Kind::Fraction: {
      const mpq_class& q = v.as_fraction();
      mpz_class quotient;
      // mpz_tdiv_q truncates toward zero as int() does: -7/2 gives -3, not -4.
      mpz_tdiv_q(quotient.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
      return value_from_bigint(std::move(quotient));
    }
    // An exactly rational Sym truncates like a Fraction; every other Sym, and an Mpf,
    // goes through its double.
    case Kind::Sym:
      if (sym_of(v).is(SymKind::Rational)) {
        const mpq_class& q = sym_of(v).rational();
        mpz_class quotient;
        mpz_tdiv_q(quotient.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
        return value_from_bigint(std::move(quotient));
      }
      // Any other Sym, like the Mpf case below, goes through a double before it is truncated.
      return int_from_double(TRY(value_to_float(v)));
    case Kind::Mpf: return int_from_double(TRY(value_to_float(v)));
    case Kind::Str: return int_from_text(v);
    default: return PyError::type("unsupported operand for int");
  }
}

PyResult<PyValue> builtin_float(const PyValue& v) {
  if (v.is(Kind::Str)) {
    // An empty optional means the text did not parse.
    std::optional<double> x = parse_float_text(v.as_str());
    if (!x) return PyError::value("could not convert string to float: " + repr(v));
    return py_float(*x);
  }
  return py_float(TRY(value_to_float(v)));
}

PyResult<PyValue> builtin_min_max(const PyValue* args, size_t count, bool is_max) {
  // One argument is iterated; otherwise the first two arguments are compared and any beyond two
  // are ignored.
  ValueVec items = count == 1 ? TRY(collect_items(args[0])) : ValueVec(args, args + std::min<size_t>(count, 2));
  if (items.empty()) return PyError::value("min() arg is an empty sequence");
  size_t best = 0;
  for (size_t i = 1; i < items.size(); ++i) {
    // Because the test is strict, a later equal item never replaces best, so the first of equal
    // extremes is kept; for max the test is best < item.
    bool better = is_max ? TRY(value_less(items[best], items[i])) : TRY(value_less(items[i], items[best]));
    if (better) best = i;
  }
  return std::move(items[best]);
}

PyResult<PyValue> builtin_zip(const PyValue& a, const PyValue& b) {
  ValueVec first = TRY(collect_items(a));
  ValueVec second = TRY(collect_items(b));
  // Stops at the shorter input: zip([1, 2, 3], [4, 5]) gives [(1, 4), (2, 5)].
  const size_t n = std::min(first.size(), second.size());
  ValueVec pairs;
  pairs.reserve(n);
  for (size_t i = 0; i < n; ++i) pairs.push_back(new_tuple({std::move(first[i]), std::move(second[i])}));
  return new_list(std::move(pairs));
}

PyResult<PyValue> list_sort(const PyValue& v) {
  if (!v.is(Kind::List)) return PyError::type("sort of a non-list");
  // Sorting a copy lets a failed comparison leave the list untouched.
  ValueVec items = TRY(collect_items(v));
  std::optional<PyError> failure;
  if (items.size() <= INSERTION_SORT_MAX) {
    insertion_sort(items, failure);
  } else {
    // scratch is allocated once at full length to match merge_sort's absolute indexing.
    ValueVec scratch(items.size());
    merge_sort(items, scratch, 0, items.size(), failure);
  }
  // Every comparison has already run; a single failure discards the sorted copy and returns the
  // last recorded error.
  if (failure) return std::move(*failure);
  ListObj& list = v.as_list();
  {
    ExclusiveBorrow borrow(list.guard);
    // The swap installs the sorted items and leaves the old ones in items.
    list.items.swap(items);
  }
  return py_none();  // the old item vector is released after the borrow ends
}

}  // namespace veltra
