// The methods of Str. Positions, lengths and widths count characters, never bytes; every
// method returns a new value and leaves the receiver's text alone.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "lib/utf8.h"
#include "num/num.h"
#include "py/convert.h"
#include "py/methods.h"
#include "py/unicode.h"
#include "pyfmt/format.h"

namespace veltra::detail {
namespace {

bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A text argument: absent and non-Str arguments have their own messages.
PyResult<std::string_view> text_arg(MethodArgs args, size_t i) {
  if (i >= args.size()) return PyError::type("missing argument");
  if (!args[i].is(Kind::Str)) return PyError::type("a str is required");
  return std::string_view(args[i].as_str());
}

// The start of find, index and count: absent or None means 0.
PyResult<int64_t> start_arg(MethodArgs args, size_t i) {
  if (i >= args.size() || args[i].is(Kind::None)) return int64_t{0};
  return value_to_i64(args[i]);
}

// Byte offset of the character at position `chars` (the text's end when beyond it).
size_t byte_offset(std::string_view s, size_t chars) {
  size_t i = 0;
  for (; i < s.size(); ++i) {
    if (!is_continuation(s[i])) {
      if (chars == 0) return i;
      --chars;
    }
  }
  return s.size();
}

DecodedChar last_char(std::string_view s) {
  size_t i = s.size();
  while (i > 0 && is_continuation(s[i - 1])) --i;
  if (i > 0) --i;
  DecodedChar d = decode_utf8(s.substr(i));
  // A malformed tail is taken one byte at a time, as the forward reading does.
  return d.len == 0 ? DecodedChar{REPLACEMENT_CHARACTER, s.size() - i} : d;
}

DecodedChar first_char(std::string_view s) {
  DecodedChar d = decode_utf8(s);
  return d.len == 0 ? DecodedChar{REPLACEMENT_CHARACTER, 1} : d;
}

// ---------------------------------------------------------------------------
// Searching

struct SearchRange {
  bool empty_range;  // start lies beyond the end: nothing is searched
  int64_t start;     // in characters
  std::string_view sub;
  std::string_view rest;  // the text from start on
};

PyResult<SearchRange> read_search(const PyValue& recv, MethodArgs args) {
  std::string_view s = recv.as_str();
  std::string_view sub = TRY(text_arg(args, 0));
  int64_t start = TRY(start_arg(args, 1));
  const int64_t n = static_cast<int64_t>(count_code_points(s));
  if (start < 0) start = std::max<int64_t>(n + start, 0);
  if (start > n) return SearchRange{true, start, sub, {}};
  return SearchRange{false, start, sub, s.substr(byte_offset(s, static_cast<size_t>(start)))};
}

// Character position of the first occurrence, or -1.
int64_t find_in(const SearchRange& r) {
  if (r.empty_range) return -1;
  size_t pos = r.rest.find(r.sub);
  if (pos == std::string_view::npos) return -1;
  return r.start + static_cast<int64_t>(count_code_points(r.rest.substr(0, pos)));
}

PyResult<PyValue> str_find(const PyValue& recv, std::string_view, MethodArgs args) {
  return py_int(find_in(TRY(read_search(recv, args))));
}

PyResult<PyValue> str_index(const PyValue& recv, std::string_view, MethodArgs args) {
  int64_t pos = find_in(TRY(read_search(recv, args)));
  if (pos < 0) return PyError::value("substring not found");
  return py_int(pos);
}

// Non-overlapping occurrences of a non-empty sub.
size_t count_occurrences(std::string_view s, std::string_view sub) {
  size_t count = 0;
  for (size_t pos = s.find(sub); pos != std::string_view::npos; pos = s.find(sub, pos + sub.size())) ++count;
  return count;
}

PyResult<PyValue> str_count(const PyValue& recv, std::string_view, MethodArgs args) {
  SearchRange r = TRY(read_search(recv, args));
  if (r.empty_range) return py_int(0);
  if (r.sub.empty()) return py_int(static_cast<int64_t>(count_code_points(r.rest)) + 1);
  return py_int(static_cast<int64_t>(count_occurrences(r.rest, r.sub)));
}

// ---------------------------------------------------------------------------
// Joining and splitting

// The joined text's size, checked before it is built. Characters are counted only when the
// bytes could pass the limit, and the count stops once it has passed it.
PyResult<void> check_joined_size(const std::vector<std::string_view>& texts, std::string_view sep) {
  auto total = [&](auto size_of) {
    size_t n = 0;
    for (size_t i = 0; i < texts.size() && n <= MAX_RESULT_ITEMS; ++i) {
      n += (i > 0 ? size_of(sep) : 0) + size_of(texts[i]);
    }
    return n;
  };
  if (total([](std::string_view t) { return t.size(); }) <= MAX_RESULT_ITEMS) return {};
  return check_result_size(total(count_code_points), "characters");
}

PyResult<PyValue> str_join(const PyValue& recv, std::string_view, MethodArgs args) {
  if (args.empty()) return PyError::type("join");
  ValueVec items = TRY(collect_items(args[0]));
  std::vector<std::string_view> texts;
  texts.reserve(items.size());
  for (const PyValue& item : items) {
    if (!item.is(Kind::Str)) return PyError::type("a str is required");
    texts.push_back(item.as_str());
  }
  TRY(check_joined_size(texts, recv.as_str()));
  return new_str_owned(join_str_slices(texts, recv.as_str()));
}

ValueVec split_white_space(std::string_view s) {
  ValueVec pieces;
  size_t piece_start = 0;
  bool in_piece = false;
  for (size_t i = 0; i < s.size();) {
    DecodedChar d = first_char(s.substr(i));
    const bool space = is_white_space(d.c);
    if (space && in_piece) pieces.push_back(new_str(s.substr(piece_start, i - piece_start)));
    if (!space && !in_piece) piece_start = i;
    in_piece = !space;
    i += d.len;
  }
  if (in_piece) pieces.push_back(new_str(s.substr(piece_start)));
  return pieces;
}

// An empty separator occurs at every character boundary, both ends included.
ValueVec split_every_boundary(std::string_view s) {
  ValueVec pieces;
  pieces.push_back(new_str(""));
  for (size_t i = 0; i < s.size();) {
    size_t len = first_char(s.substr(i)).len;
    pieces.push_back(new_str(s.substr(i, len)));
    i += len;
  }
  pieces.push_back(new_str(""));
  return pieces;
}

PyResult<PyValue> str_split(const PyValue& recv, std::string_view, MethodArgs args) {
  std::string_view s = recv.as_str();
  if (args.empty()) return new_list(split_white_space(s));
  std::string_view sep = TRY(text_arg(args, 0));
  // A split gives one piece more than its separators, two more for the empty one; they are
  // counted first only when the text could hold that many.
  if (sep.empty()) {
    TRY(check_result_size(count_code_points(s) + 2, "items"));
    return new_list(split_every_boundary(s));
  }
  if (s.size() / sep.size() >= MAX_RESULT_ITEMS) TRY(check_result_size(count_occurrences(s, sep) + 1, "items"));
  ValueVec pieces;
  size_t from = 0;
  for (size_t pos = s.find(sep); pos != std::string_view::npos; pos = s.find(sep, from)) {
    pieces.push_back(new_str(s.substr(from, pos - from)));
    from = pos + sep.size();
  }
  pieces.push_back(new_str(s.substr(from)));
  return new_list(std::move(pieces));
}

// ---------------------------------------------------------------------------
// Stripping

enum StripEnds : uint8_t { STRIP_START = 1, STRIP_END = 2, STRIP_BOTH = 3 };

template <class Removes>
std::string_view strip_by(std::string_view s, StripEnds ends, Removes removes) {
  if (ends & STRIP_START) {
    while (!s.empty()) {
      DecodedChar d = first_char(s);
      if (!removes(d.c)) break;
      s.remove_prefix(d.len);
    }
  }
  if (ends & STRIP_END) {
    while (!s.empty()) {
      DecodedChar d = last_char(s);
      if (!removes(d.c)) break;
      s.remove_suffix(d.len);
    }
  }
  return s;
}

PyResult<PyValue> strip_method(const PyValue& recv, MethodArgs args, StripEnds ends) {
  std::string_view s = recv.as_str();
  std::string_view out;
  if (args.empty()) {
    out = strip_by(s, ends, is_white_space);
  } else {
    std::string_view chars = TRY(text_arg(args, 0));
    const std::vector<char32_t> set = decode_code_points(chars);
    out = strip_by(s, ends, [&](char32_t c) { return std::find(set.begin(), set.end(), c) != set.end(); });
  }
  if (out.size() == s.size()) return recv;
  return new_str(out);
}

PyResult<PyValue> str_strip(const PyValue& recv, std::string_view, MethodArgs args) {
  return strip_method(recv, args, STRIP_BOTH);
}
PyResult<PyValue> str_lstrip(const PyValue& recv, std::string_view, MethodArgs args) {
  return strip_method(recv, args, STRIP_START);
}
PyResult<PyValue> str_rstrip(const PyValue& recv, std::string_view, MethodArgs args) {
  return strip_method(recv, args, STRIP_END);
}

// ---------------------------------------------------------------------------
// Case

// A case mapping may lengthen the text (ß upper-cases to SS, İ lowers to two characters), at
// most threefold, so the result is checked once it is built.
PyResult<PyValue> case_mapped(std::string text) {
  TRY(check_result_text(text));
  return new_str_owned(std::move(text));
}

PyResult<PyValue> str_upper(const PyValue& recv, std::string_view, MethodArgs) {
  return case_mapped(text_upper(recv.as_str()));
}

PyResult<PyValue> str_lower(const PyValue& recv, std::string_view, MethodArgs) {
  return case_mapped(text_lower(recv.as_str()));
}

// One word: its first character upper-cased, the rest lowered in the word's context (so a
// capital sigma ending the word takes the final form).
void append_title_word(std::string& out, std::string_view word) {
  if (word.empty()) return;
  DecodedChar first = first_char(word);
  append_char_upper(out, first.c);
  // The first character of a word has nothing before it, so its lowering does not depend
  // on context: the word's lowered text starts with it.
  std::string first_lower;
  append_char_lower(first_lower, first.c);
  std::string lowered = text_lower(word);
  if (std::string_view(lowered).starts_with(first_lower)) {
    out.append(lowered, first_lower.size());
  } else {
    out += text_lower(word.substr(first.len));
  }
}

// Words start only after U+0020: tabs, digits and punctuation do not start one.
PyResult<PyValue> str_title(const PyValue& recv, std::string_view, MethodArgs) {
  std::string_view s = recv.as_str();
  std::string out;
  out.reserve(s.size());
  size_t from = 0;
  for (size_t pos = s.find(' '); pos != std::string_view::npos; pos = s.find(' ', from)) {
    append_title_word(out, s.substr(from, pos - from));
    out += ' ';
    from = pos + 1;
  }
  append_title_word(out, s.substr(from));
  return case_mapped(std::move(out));
}

// ---------------------------------------------------------------------------
// Padding

// A padded text is built whole, so its size is bounded before anything is allocated.
PyResult<void> check_padded_width(int64_t width) {
  if (static_cast<uint64_t>(width) > MAX_PADDED_CHARS) {
    return PyError::unsupported("padding to " + i64_to_text(width) + " characters exceeds the limit of " +
                                i64_to_text(static_cast<int64_t>(MAX_PADDED_CHARS)));
  }
  return {};
}

// The fill character's UTF-8 text: the first character of the fill argument, a space
// when it is absent or empty.
PyResult<std::string_view> fill_arg(MethodArgs args) {
  if (args.size() < 2) return std::string_view(" ");
  std::string_view fill = TRY(text_arg(args, 1));
  if (fill.empty()) return std::string_view(" ");
  return fill.substr(0, first_char(fill).len);
}

void append_repeated(std::string& out, std::string_view piece, int64_t times) {
  if (piece.size() == 1) {
    out.append(static_cast<size_t>(times), piece[0]);
    return;
  }
  for (int64_t i = 0; i < times; ++i) out += piece;
}

enum class Justify : uint8_t { Left, Right, Center };

PyResult<PyValue> justify(const PyValue& recv, MethodArgs args, Justify how) {
  if (args.empty()) return PyError::type("width");
  const int64_t width = TRY(value_to_i64(args[0]));
  std::string_view fill = TRY(fill_arg(args));
  std::string_view s = recv.as_str();
  const int64_t n = static_cast<int64_t>(count_code_points(s));
  if (width <= n) return recv;
  TRY(check_padded_width(width));
  const int64_t pad = width - n;
  int64_t left = 0;
  switch (how) {
    case Justify::Left: left = 0; break;
    case Justify::Right: left = pad; break;
    case Justify::Center: left = pad / 2 + (pad & width & 1); break;
  }
  std::string out;
  out.reserve(s.size() + static_cast<size_t>(pad) * fill.size());
  append_repeated(out, fill, left);
  out += s;
  append_repeated(out, fill, pad - left);
  return new_str_owned(std::move(out));
}

PyResult<PyValue> str_ljust(const PyValue& recv, std::string_view, MethodArgs args) {
  return justify(recv, args, Justify::Left);
}
PyResult<PyValue> str_rjust(const PyValue& recv, std::string_view, MethodArgs args) {
  return justify(recv, args, Justify::Right);
}
PyResult<PyValue> str_center(const PyValue& recv, std::string_view, MethodArgs args) {
  return justify(recv, args, Justify::Center);
}

PyResult<PyValue> str_zfill(const PyValue& recv, std::string_view, MethodArgs args) {
  if (args.empty()) return PyError::type("zfill");
  const int64_t width = TRY(value_to_i64(args[0]));
  std::string_view s = recv.as_str();
  const int64_t n = static_cast<int64_t>(count_code_points(s));
  if (width <= n) return recv;
  TRY(check_padded_width(width));
  // The zeros go after a sign, which counts in the length.
  const size_t sign = !s.empty() && (s[0] == '+' || s[0] == '-') ? 1 : 0;
  std::string out;
  out.reserve(s.size() + static_cast<size_t>(width - n));
  out.append(s.substr(0, sign));
  out.append(static_cast<size_t>(width - n), '0');
  out.append(s.substr(sign));
  return new_str_owned(std::move(out));
}

// Sorted by name.
constexpr MethodEntry STR_METHODS[] = {
    {"center", str_center}, {"count", str_count}, {"find", str_find},     {"index", str_index},
    {"join", str_join},     {"ljust", str_ljust}, {"lower", str_lower},   {"lstrip", str_lstrip},
    {"rjust", str_rjust},   {"rstrip", str_rstrip}, {"split", str_split}, {"strip", str_strip},
    {"title", str_title},   {"upper", str_upper}, {"zfill", str_zfill},
};
static_assert(method_table_sorted(STR_METHODS), "STR_METHODS must stay sorted by name");

}  // namespace

PyResult<PyValue> call_str_method(const PyValue& receiver, std::string_view name, MethodArgs args) {
  const MethodEntry* m = find_method(STR_METHODS, name);
  if (!m) return PyError::unsupported("str." + std::string(name));
  return m->fn(receiver, name, args);
}

}  // namespace veltra::detail
