// format_value and the text forms over every value kind. The input is
// "KIND<tab>SPEC<tab>VALUE", the value read from its text as the kind says (see value_of); the
// spec and every text are valid UTF-8, as a runtime Str always is.
#include <charconv>

#include "fuzz_support.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/function.h"
#include "py/text.h"
#include "py/convert.h"
#include "pyfmt/format.h"
#include "pyfrac/fraction.h"
#include "pympf/mpf.h"
#include "pyre/regex.h"
#include "pysym/pysym.h"

using namespace veltra;

namespace {

// The `from_chars` result is ignored. Text that is not a number, or is out of range, leaves 0, and
// "12ab" gives 12 because parsing stops at the first non-digit.
int64_t int_of(std::string_view t) {
  int64_t i = 0;
  std::from_chars(t.data(), t.data() + t.size(), i);
  return i;
}

double float_of(std::string_view t) { return parse_float_text(t).value_or(0.0); }

// Empty text and text over 5000 characters are refused, which bounds the cost of reading a big
// integer. A nonzero result from `set_str` means the text is not a base-10 integer.
std::optional<mpz_class> big_of(std::string_view t) {
  if (t.empty() || t.size() > 5000) return std::nullopt;
  mpz_class z;
  if (z.set_str(std::string(t), 10) != 0) return std::nullopt;
  return z;
}

// A scalar item of a container: an int, a float or else a text.
PyValue item_of(std::string_view t) {
  // The whole text must be an integer to give an int. A number out of the 64-bit range fails here
  // and is then tried as a float. Anything else becomes a str.
  int64_t i = 0;
  if (auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), i); ec == std::errc() && end == t.data() + t.size())
    return py_int(i);
  if (std::optional<double> x = parse_float_text(t)) return py_float(*x);
  return new_str(t);
}

// The items of a container: its text split at ',' (at most 64 of them); a '[' nests the rest.
ValueVec items_of(std::string_view t, int depth) {
  // A '[' takes the rest of the text as a nested list. For example, "1,[2,3" gives [1, [2, 3]].
  // ']' has no meaning and stays part of an item's text. At depth 8 a '[' is read as ordinary item
  // text. A trailing comma adds no item, because the loop ends once the text is empty.
  ValueVec items;
  while (!t.empty() && items.size() < 64) {
    if (t[0] == '[' && depth < 8) {
      items.push_back(new_list(items_of(t.substr(1), depth + 1)));
      break;
    }
    const size_t comma = t.find(',');
    items.push_back(item_of(t.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    t.remove_prefix(comma + 1);
  }
  return items;
}

// Returns nothing for an unknown kind, or when the text cannot make a value of that kind. For
// bool, only "True" or "1" gives true.
std::optional<PyValue> value_of(std::string_view kind, std::string_view t) {
  if (kind == "none") return py_none();
  if (kind == "bool") return py_bool(t == "True" || t == "1");
  if (kind == "int") {
    // Any decimal integer goes through `big_of` first. `int_of` is the fallback for text that
    // `big_of` refuses.
    if (std::optional<mpz_class> z = big_of(t)) return value_from_bigint(*z);
    return py_int(int_of(t));
  }
  if (kind == "float") return py_float(float_of(t));
  if (kind == "complex") {
    // The real and imaginary parts are split at the first space; with no space, the imaginary part
    // is 0.
    const size_t sp = t.find(' ');
    return py_complex(float_of(t.substr(0, sp)), sp == std::string_view::npos ? 0.0 : float_of(t.substr(sp + 1)));
  }
  if (kind == "frac") {
    // A zero or unreadable denominator is refused. `canonicalize` reduces the fraction and moves
    // the sign to the numerator, so "6/-4" becomes -3/2.
    const size_t slash = t.find('/');
    std::optional<mpz_class> num = big_of(t.substr(0, slash));
    std::optional<mpz_class> den = slash == std::string_view::npos ? mpz_class(1) : big_of(t.substr(slash + 1));
    if (!num || !den || *den == 0) return std::nullopt;
    mpq_class q(*num, *den);
    q.canonicalize();
    return new_fraction(std::move(q));
  }
  if (kind == "str") return new_str(t);
  if (kind == "list") return new_list(items_of(t, 0));
  if (kind == "tuple") return new_tuple(items_of(t, 0));
  if (kind == "set" || kind == "dict") {
    // Duplicates are merged first, so sets and dicts hold distinct items, and a failed comparison
    // drops the input. Each dict key maps to 1.
    PyResult<ValueVec> distinct = distinct_values(items_of(t, 0));
    if (distinct.is_error()) return std::nullopt;
    if (kind == "set") return new_set_unchecked(distinct.release_value());
    PairVec pairs;
    for (PyValue& v : distinct.value()) pairs.emplace_back(v, py_int(1));
    return new_dict(std::move(pairs));
  }
  if (kind == "function") return new_function([](std::span<const PyValue>) -> PyResult<PyValue> { return py_none(); });
  if (kind == "pattern" || kind == "match") {
    PyResult<PyValue> p = re_compile(t, 0);
    if (p.is_error()) return std::nullopt;
    if (kind == "pattern") return p.release_value();
    // The compiled pattern is searched over its own text, giving either a match object or the
    // search's no-match result.
    PyResult<PyValue> m = re_search(pattern_of(p.value()), "search", new_str(t), 0);
    if (m.is_error()) return std::nullopt;
    return m.release_value();
  }
  if (kind == "sym") {
    if (t.empty()) return std::nullopt;
    return expr_to_value(sym_symbol(t));
  }
  if (kind == "poly") {
    CoeffList coefficients;
    // Each item, read as int, float or str, must convert to an exact fraction, or the whole
    // polynomial is refused.
    for (const PyValue& item : items_of(t, 0)) {
      std::optional<mpq_class> q = value_to_fraction(item);
      if (!q) return std::nullopt;
      coefficients.push_back(std::move(*q));
    }
    return new_poly_value(poly_from_coefficients(std::move(coefficients), sym_symbol("x")));
  }
  if (kind == "mpf") {
    std::optional<BinaryFloat> x = mpf_parse_decimal(t, MPF_WORK_PRECISION);
    if (!x) return std::nullopt;
    return new_mpf(std::move(*x));
  }
  return std::nullopt;
}

}  // namespace

// Non-UTF-8 input is dropped, because a runtime Str always holds valid UTF-8. Any text produced by
// formatting or repr must then be UTF-8. A refused format or repr is an allowed outcome, and the
// str conversion only has to finish.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = fuzz::input_text(data, size);
  if (!is_valid_utf8(text)) return 0;
  const std::vector<std::string_view> fields = fuzz::split_fields(text, 3);
  if (fields.size() < 3) return 0;
  std::optional<PyValue> value = value_of(fields[0], fields[2]);
  if (!value) return 0;
  PyResult<std::string> formatted = format_value(*value, fields[1]);
  if (formatted.ok() && !is_valid_utf8(formatted.value())) fuzz::fail("a formatted text that is not UTF-8", text);
  PyResult<std::string> shown = repr_checked(*value);
  if (shown.ok() && !is_valid_utf8(shown.value())) fuzz::fail("a repr that is not UTF-8", text);
  (void)value_to_str_checked(*value);
  return 0;
}
