#include "py/text.h"

#include <cmath>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "num/num.h"
#include "pympf/mpf.h"
#include "pyre/regex.h"
#include "pysym/pysym.h"

namespace veltra {

namespace {

// The containers being printed, outermost first. Only List, Dict and Set can close a cycle
// (a Tuple never changes after construction, so any cycle passes through one of them).
struct ReprContext {
  std::vector<const HeapObject*> open;
  int depth = 0;
  // Once the text is longer than this many bytes, nothing more is appended and `cut` is set.
  size_t byte_limit = SIZE_MAX;
  bool cut = false;
  // Set, and the building stopped, when containers nest past MAX_RECURSION_DEPTH.
  bool too_deep = false;

  bool is_open(const HeapObject* obj) const {
    for (const HeapObject* o : open)
      if (o == obj) return true;
    return false;
  }
};

const char* abbreviated(Kind k) {
  switch (k) {
    case Kind::List: return "[...]";
    case Kind::Dict: return "{...}";
    case Kind::Set: return "set(...)";
    default: internal_error("only containers are abbreviated");
  }
}

void append_mpz(std::string& out, const mpz_class& z) {
  size_t at = out.size();
  out.resize(at + mpz_sizeinbase(z.get_mpz_t(), 10) + 2);
  mpz_get_str(out.data() + at, 10, z.get_mpz_t());
  out.resize(at + std::strlen(out.data() + at));
}

void append_bigint(std::string& out, const mpz_class& z) {
  PyResult<std::string> text = bigint_to_text(z);
  if (text.ok()) {
    out += text.value();
    return;
  }
  out += "<int of ";
  out += i64_to_text(static_cast<int64_t>(mpz_sizeinbase(z.get_mpz_t(), 2)));
  out += " bits>";
}

void append_complex(std::string& out, double re, double im) {
  std::string imag = complex_part_text(im);
  if (re == 0.0 && !std::signbit(re)) {
    out += imag;
    out += 'j';
    return;
  }
  out += '(';
  out += complex_part_text(re);
  if (imag[0] != '-') out += '+';
  out += imag;
  out += "j)";
}

void append_repr_in(std::string& out, const PyValue& v, ReprContext& ctx);

void append_items(std::string& out, const ValueVec& items, ReprContext& ctx) {
  for (size_t i = 0; i < items.size() && !ctx.cut; ++i) {
    if (i > 0) out += ", ";
    append_repr_in(out, items[i], ctx);
  }
}

// Prints a container's body between its delimiters, or its abbreviation when it is already
// being printed further out. A nesting too deep for the stack has no text: the building stops.
template <class Body>
void append_container(std::string& out, const PyValue& v, bool can_cycle, ReprContext& ctx, Body body) {
  const HeapObject* obj = v.heap();
  if (can_cycle && ctx.is_open(obj)) {
    out += abbreviated(v.kind());
    return;
  }
  if (ctx.depth >= MAX_RECURSION_DEPTH) {
    ctx.too_deep = ctx.cut = true;
    return;
  }
  ++ctx.depth;
  if (can_cycle) ctx.open.push_back(obj);
  body();
  if (can_cycle) ctx.open.pop_back();
  --ctx.depth;
}

void append_repr_in(std::string& out, const PyValue& v, ReprContext& ctx) {
  if (out.size() > ctx.byte_limit) {
    ctx.cut = true;
    return;
  }
  switch (v.kind()) {
    case Kind::None: out += "None"; return;
    case Kind::Bool: out += v.as_bool() ? "True" : "False"; return;
    case Kind::Int: {
      char buf[24];
      out.append(buf, std::to_chars(buf, buf + sizeof buf, v.as_int()).ptr);
      return;
    }
    case Kind::BigInt: append_bigint(out, v.as_bigint()); return;
    case Kind::Float: out += float_repr(v.as_float()); return;
    case Kind::Complex: append_complex(out, v.real(), v.imag()); return;
    case Kind::Fraction: {
      // printed in full: the integer-text limit does not apply to fractions
      const mpq_class& q = v.as_fraction();
      out += "Fraction(";
      append_mpz(out, q.get_num());
      out += ", ";
      append_mpz(out, q.get_den());
      out += ')';
      return;
    }
    case Kind::Str: append_str_repr(out, v.as_str()); return;
    case Kind::List:
      append_container(out, v, true, ctx, [&] {
        ListObj& list = v.as_list();
        SharedBorrow borrow(list.guard);
        out += '[';
        append_items(out, list.items, ctx);
        out += ']';
      });
      return;
    case Kind::Tuple:
      append_container(out, v, false, ctx, [&] {
        const ValueVec& items = v.as_tuple().items;
        out += '(';
        append_items(out, items, ctx);
        if (items.size() == 1) out += ',';
        out += ')';
      });
      return;
    case Kind::Dict:
      append_container(out, v, true, ctx, [&] {
        DictObj& dict = v.as_dict();
        SharedBorrow borrow(dict.guard);
        out += '{';
        for (size_t i = 0; i < dict.items.size() && !ctx.cut; ++i) {
          if (i > 0) out += ", ";
          append_repr_in(out, dict.items[i].first, ctx);
          out += ": ";
          append_repr_in(out, dict.items[i].second, ctx);
        }
        out += '}';
      });
      return;
    case Kind::Set:
      append_container(out, v, true, ctx, [&] {
        SetObj& set = v.as_set();
        SharedBorrow borrow(set.guard);
        if (set.items.empty()) {
          out += "set()";
          return;
        }
        out += '{';
        append_items(out, set.items, ctx);
        out += '}';
      });
      return;
    case Kind::Function: out += "<function>"; return;
    case Kind::Pattern:
      out += "re.compile(";
      append_str_repr(out, pattern_of(v).pattern);
      out += ')';
      return;
    case Kind::Match: {
      const MatchObject& m = match_of(v);
      auto [start, end] = match_span_chars(m, 0);
      if (start < 0) start = end = 0;  // no recorded whole-match span
      out += "<re.Match object; span=(";
      out += i64_to_text(start);
      out += ", ";
      out += i64_to_text(end);
      out += "), match=";
      append_str_repr(out, match_group_text(m, 0));
      out += '>';
      return;
    }
    case Kind::Mpf:
      out += "mpf('";
      out += float_repr(mpf_to_f64(mpf_of(v)));
      out += "')";
      return;
    case Kind::Sym: out += sym_value_text(v); return;
    case Kind::Poly:
      out += "Poly(";
      out += sym_value_text(v);
      out += ", ";
      out += poly_of(v).generator_name();
      out += ", domain='QQ')";
      return;
  }
  internal_error("repr of a kind without a text form");
}

}  // namespace

void append_repr(std::string& out, const PyValue& v) {
  ReprContext ctx;
  append_repr_in(out, v, ctx);
  if (ctx.too_deep) internal_error("a value printed without a check is nested too deep");
}

std::string repr(const PyValue& v) {
  std::string out;
  append_repr(out, v);
  return out;
}

PyResult<std::string> repr_checked(const PyValue& v) {
  ReprContext ctx;
  // A character takes at most four bytes, so a text cut past this many is over the limit.
  ctx.byte_limit = 4 * MAX_RESULT_ITEMS;
  std::string out;
  append_repr_in(out, v, ctx);
  if (ctx.too_deep) return recursion_error();
  if (ctx.cut) TRY(check_result_size(MAX_RESULT_ITEMS + 1, "characters"));
  TRY(check_result_text(out));
  return out;
}

PyResult<std::string> value_to_str_checked(const PyValue& v) {
  // A Str is returned as it is and a Fraction's digits are bounded by the integer size limit.
  if (v.is(Kind::Str) || v.is(Kind::Fraction)) return value_to_str(v);
  return repr_checked(v);
}

std::string value_to_str(const PyValue& v) {
  switch (v.kind()) {
    case Kind::Str: return v.as_str();
    case Kind::Fraction: {
      const mpq_class& q = v.as_fraction();
      std::string out;
      append_mpz(out, q.get_num());
      if (q.get_den() != 1) {
        out += '/';
        append_mpz(out, q.get_den());
      }
      return out;
    }
    default: return repr(v);
  }
}

void append_str_repr(std::string& out, std::string_view text) {
  const bool has_single = text.find('\'') != std::string_view::npos;
  const char quote = has_single && text.find('"') == std::string_view::npos ? '"' : '\'';
  static constexpr char HEX[] = "0123456789abcdef";
  out.reserve(out.size() + text.size() + 2);
  out += quote;
  // Bytes of multi-byte UTF-8 sequences are all >= 0x80, so a byte walk sees every ASCII
  // character and copies every other character whole.
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '\t': out += "\\t"; continue;
      case '\n': out += "\\n"; continue;
      case '\r': out += "\\r"; continue;
      case '\\': out += "\\\\"; continue;
      default: break;
    }
    if (c == static_cast<unsigned char>(quote)) {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      out += "\\x";
      out += HEX[c >> 4];
      out += HEX[c & 15];
    } else {
      out += ch;
    }
  }
  out += quote;
}

std::string str_repr(std::string_view text) {
  std::string out;
  append_str_repr(out, text);
  return out;
}

std::string complex_part_text(double x) {
  std::string t = float_repr(x);  // nan, inf and -inf come out as they should
  if (t.size() >= 2 && t.compare(t.size() - 2, 2, ".0") == 0) t.resize(t.size() - 2);
  return t;
}

}  // namespace veltra
