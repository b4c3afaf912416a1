/*
 * Reads JSON text into either a JsonValue tree or a flat token tape, converts number texts to
 * int64 or double, and writes values back as compact JSON. Both readers run the rapidjson reader,
 * with numbers kept as text, through one of two handlers. These handlers cut number texts straight
 * from the source by offset, and they refuse nesting past JSON_MAX_DEPTH, strings holding encoded
 * surrogates and malformed numbers. When the reader refuses a number as too big, the text is read
 * a second time with long numbers masked to small ones of the same length. Every error carries a
 * line and a column derived from its byte offset.
 */
#include "lib/json.h"

#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

#include <algorithm>
#include <charconv>
#include <limits>
#include <unordered_map>

#include "lib/utf8.h"
#include "lib/invariant.h"

namespace veltra {

namespace detail {

void json_type_mismatch(JsonType wanted) {
  // The names are indexed by the JsonType value, so they must stay in the order of its
  // enumerators.
  static constexpr const char* NAMES[] = {"null", "bool", "number", "string", "array", "object"};
  std::string what = "a JSON value read as ";
  what += NAMES[static_cast<size_t>(wanted)];
  what += " has that type";
  internal_error(what.c_str());
}

void json_result_misuse(bool wanted_value) {
  // internal_error throws, so neither of these functions returns.
  internal_error(wanted_value ? "a JSON result read as a value holds one"
                              : "a JSON result read as an error holds one");
}

}  // namespace detail

// ---------------------------------------------------------------------------
// Values

JsonValue json_bool(bool b) {
  JsonValue v;
  // Each constructor starts from a default JsonValue and replaces its variant alternative in
  // place.
  v.data_.emplace<bool>(b);
  return v;
}

JsonValue json_number(std::string decimal_text) {
  JsonValue v;
  // Numbers are kept as their decimal text, so write_json_value gives them back exactly as they
  // were read.
  v.data_.emplace<JsonValue::Number>(JsonValue::Number{std::move(decimal_text)});
  return v;
}

JsonValue json_int(int64_t i) {
  // 24 bytes hold any int64, whose longest text is 20 characters including the sign.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, i);
  return json_number(std::string(buf, r.ptr));
}

JsonValue json_string(std::string text) {
  JsonValue v;
  v.data_.emplace<std::string>(std::move(text));
  return v;
}

JsonValue json_array(JsonArray items) {
  JsonValue v;
  v.data_.emplace<JsonArray>(std::move(items));
  return v;
}

JsonValue json_object(JsonObject members) {
  JsonValue v;
  v.data_.emplace<JsonObject>(std::move(members));
  return v;
}

std::optional<bool> JsonValue::if_bool() const {
  if (const bool* b = std::get_if<bool>(&data_)) return *b;
  return std::nullopt;
}

std::optional<int64_t> JsonValue::if_i64() const {
  // The stored text is converted on every call; a text with a fraction or an exponent gives no
  // integer.
  if (const Number* n = std::get_if<Number>(&data_)) return json_number_to_i64(n->text);
  return std::nullopt;
}

std::optional<double> JsonValue::if_f64() const {
  if (const Number* n = std::get_if<Number>(&data_)) return json_number_to_f64(n->text);
  return std::nullopt;
}

const JsonValue* JsonValue::find(std::string_view key) const {
  const JsonObject* o = if_object();
  return o ? json_object_find(*o, key) : nullptr;
}

JsonValue* JsonValue::find(std::string_view key) {
  // The mutable lookup reuses the const one and casts the constness off its result.
  return const_cast<JsonValue*>(std::as_const(*this).find(key));
}

bool operator==(const JsonValue& a, const JsonValue& b) { return a.data_ == b.data_; }

const JsonValue* json_object_find(const JsonObject& object, std::string_view key) {
  // A linear scan that returns the first member with the key.
  for (const JsonMember& m : object) {
    if (m.key == key) return &m.value;
  }
  return nullptr;
}

std::optional<JsonValue> json_object_insert(JsonObject& object, std::string key, JsonValue value) {
  for (JsonMember& m : object) {
    if (m.key == key) {
      // An existing key keeps its position; the new value is swapped in and the old one is handed
      // back to the caller.
      std::swap(m.value, value);
      return value;
    }
  }
  // A new key goes at the end, so members stay in insertion order.
  object.push_back(JsonMember{std::move(key), std::move(value)});
  return std::nullopt;
}

// ---------------------------------------------------------------------------
// Numbers

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The parts of a JSON number text: -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)?
struct NumberParts {
  bool negative = false;
  std::string_view int_digits;
  std::string_view frac_digits;
  bool has_exponent = false;
  int64_t exponent = 0;  // saturated far beyond any double's range
};

// The length of the number at the start of `t` as the reader scans it (greedily, by
// the grammar); 0 when no well-formed number starts there.
size_t scan_number(std::string_view t, NumberParts& p) {
  // Scans by the JSON grammar, filling p as it goes; when it returns 0, p may still hold parts it
  // had already filled.
  size_t i = 0;
  const size_t n = t.size();
  if (i < n && t[i] == '-') p.negative = true, ++i;
  const size_t int_start = i;
  // A leading 0 ends the integer part, so "012" scans only as far as the "0", and split_number
  // then rejects the text.
  if (i < n && t[i] == '0') {
    ++i;
  } else if (i < n && t[i] >= '1' && t[i] <= '9') {
    while (i < n && is_digit(t[i])) ++i;
  } else {
    return 0;
  }
  p.int_digits = t.substr(int_start, i - int_start);
  if (i < n && t[i] == '.') {
    const size_t frac_start = ++i;
    while (i < n && is_digit(t[i])) ++i;
    // A point must be followed by a digit, so "1." gives 0.
    if (i == frac_start) return 0;
    p.frac_digits = t.substr(frac_start, i - frac_start);
  }
  if (i < n && (t[i] == 'e' || t[i] == 'E')) {
    p.has_exponent = true;
    ++i;
    bool exp_negative = false;
    if (i < n && (t[i] == '+' || t[i] == '-')) exp_negative = t[i] == '-', ++i;
    const size_t exp_start = i;
    while (i < n && is_digit(t[i])) {
      // Once the exponent reaches a billion, further digits are read but not added, so a huge
      // exponent cannot overflow int64 and still lies far beyond any double.
      if (p.exponent < 1'000'000'000) p.exponent = p.exponent * 10 + (t[i] - '0');
      ++i;
    }
    if (i == exp_start) return 0;
    if (exp_negative) p.exponent = -p.exponent;
  }
  return i;
}

std::optional<NumberParts> split_number(std::string_view t) {
  NumberParts p;
  // Only a text that is exactly one number, with nothing before or after it, splits; an empty text
  // never does.
  if (t.empty() || scan_number(t, p) != t.size()) return std::nullopt;
  return p;
}

}  // namespace

std::optional<int64_t> json_number_to_i64(std::string_view text) {
  auto parts = split_number(text);
  // Only plain integers convert: "3.0" and "3e0" give none, although their values are whole.
  if (!parts || !parts->frac_digits.empty() || parts->has_exponent) return std::nullopt;
  int64_t v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v);
  // from_chars fails on a value outside int64, so "9223372036854775808" gives none.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

std::optional<double> json_number_to_f64(std::string_view text) {
  auto parts = split_number(text);
  if (!parts) return std::nullopt;
  double v = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), v, std::chars_format::general);
  if (r.ec == std::errc() && r.ptr == text.data() + text.size()) return v;
  // Any failure other than out of range gives none; an out-of-range value becomes an infinity or a
  // zero below.
  if (r.ec != std::errc::result_out_of_range) return std::nullopt;
  // Out of range: decide by the decimal exponent of the leading nonzero digit.
  int64_t lead_exp = parts->exponent + static_cast<int64_t>(parts->int_digits.size()) - 1;
  bool found = false;
  for (char c : parts->int_digits) {
    if (c != '0') {
      found = true;
      break;
    }
    --lead_exp;
  }
  if (!found) {
    for (char c : parts->frac_digits) {
      --lead_exp;
      if (c != '0') break;
    }
  }
  // A positive lead_exp means the value overflowed, and anything else means it underflowed. The
  // text's sign is kept, so "-1e-400" gives -0.0.
  const double magnitude = lead_exp > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  return parts->negative ? -magnitude : magnitude;
}

// ---------------------------------------------------------------------------
// Reading

namespace {

using rapidjson::SizeType;

// Records why a handler stopped the reader; None means the reader's own error code stands.
enum class Refusal : uint8_t { None, TooDeep, LoneSurrogate, MalformedNumber };

// The reader turns a lone low-surrogate escape (\udc00) into bytes that are no UTF-8; the texts
// of the system are valid UTF-8, so such a string is refused.
bool has_lone_surrogate(const char* s, SizeType length) {
  // A surrogate code point encoded as UTF-8 starts with the byte 0xED followed by a byte of 0xA0
  // or above, and no valid UTF-8 text contains that pair.
  for (SizeType k = 0; k + 1 < length; ++k) {
    if (static_cast<unsigned char>(s[k]) == 0xED && static_cast<unsigned char>(s[k + 1]) >= 0xA0) return true;
  }
  return false;
}

// What the reader took for one number must be one in the source too, however its input was
// masked (see mask_numbers).
bool is_source_number(std::string_view text, Refusal& refusal) {
  // The token is cut from the original source by position, so this checks the source bytes and not
  // the masked ones the reader saw.
  if (split_number(text)) return true;
  refusal = Refusal::MalformedNumber;
  return false;
}

// An object's members as they are read: a repeated key keeps its first position and takes the
// later value. Past a few members the duplicate check switches from a scan to a hash index, so
// that hostile input stays linear.
class ObjectAssembler {
 public:
  // Small objects use json_object_insert's linear scan; once an object holds 16 members, every
  // later add goes through the index.
  void add(std::string key, JsonValue v) {
    if (members_.size() < INDEX_FROM && index_.empty()) {
      (void)json_object_insert(members_, std::move(key), std::move(v));
      return;
    }
    if (index_.empty()) {
      // The index is built once from the members so far, which already hold no duplicates.
      for (size_t k = 0; k < members_.size(); ++k) index_.emplace(members_[k].key, k);
    }
    // try_emplace records the next position only for a new key; a repeated key finds its first
    // position, and the value there is overwritten.
    auto [it, fresh] = index_.try_emplace(key, members_.size());
    if (fresh) {
      members_.push_back(JsonMember{std::move(key), std::move(v)});
    } else {
      members_[it->second].value = std::move(v);
    }
  }
  JsonValue take() { return json_object(std::move(members_)); }

 private:
  static constexpr size_t INDEX_FROM = 16;
  JsonObject members_;
  std::unordered_map<std::string, size_t> index_;
};

// Builds the tree without recursion: open containers live on an explicit stack.
class TreeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TreeBuilder> {
 public:
  using Output = JsonValue;

  // The source and the stream must outlive the builder; the stream is only asked for its position.
  TreeBuilder(std::string_view source, const rapidjson::MemoryStream& stream)
      : source_(source), stream_(stream) {}

  bool Null() { return add(JsonValue()); }
  bool Bool(bool b) { return add(json_bool(b)); }
  bool RawNumber(const char*, SizeType length, bool) {
    // Taken from the source rather than the reader's copy: a number the reader could
    // not hold may have been masked in its input (see read_document).
    const size_t end = stream_.Tell();
    // The reader has just consumed the number, so its end is the stream position and its start
    // lies length bytes earlier. This holds because the masked input has the same length as the
    // source.
    const std::string_view text = source_.substr(end - length, length);
    if (!is_source_number(text, refusal_)) return false;
    return add(json_number(std::string(text)));
  }
  bool String(const char* s, SizeType length, bool) {
    // A string holding an encoded surrogate is refused, and returning false stops the reader.
    if (!check_scalar_values(s, length)) return false;
    return add(json_string(std::string(s, length)));
  }
  bool Key(const char* s, SizeType length, bool) {
    if (!check_scalar_values(s, length)) return false;
    // A key waits in the innermost frame until its value arrives, and add then moves it into the
    // object.
    frames_.back().key.assign(s, length);
    return true;
  }
  bool StartObject() { return open(true); }
  bool StartArray() { return open(false); }
  bool EndObject(SizeType) { return close(); }
  bool EndArray(SizeType) { return close(); }

  Refusal refusal() const { return refusal_; }
  JsonValue take() { return std::move(root_); }

 private:
  struct Frame {
    bool is_object = false;
    JsonArray items;
    ObjectAssembler members;
    std::string key;
  };

  bool open(bool is_object) {
    // The outermost container counts as one level, so at most JSON_MAX_DEPTH containers can be
    // open at once.
    if (frames_.size() >= JSON_MAX_DEPTH) {
      refusal_ = Refusal::TooDeep;
      return false;
    }
    frames_.emplace_back();
    frames_.back().is_object = is_object;
    return true;
  }

  bool close() {
    Frame& f = frames_.back();
    // The finished container is popped before it is added, so it lands in its parent frame, or
    // becomes the root when no frame is left.
    JsonValue v = f.is_object ? f.members.take() : json_array(std::move(f.items));
    frames_.pop_back();
    return add(std::move(v));
  }

  bool add(JsonValue v) {
    // With no open container, the value is the whole document.
    if (frames_.empty()) {
      root_ = std::move(v);
      return true;
    }
    Frame& f = frames_.back();
    if (f.is_object) {
      f.members.add(std::move(f.key), std::move(v));
    } else {
      f.items.push_back(std::move(v));
    }
    return true;
  }

  bool check_scalar_values(const char* s, SizeType length) {
    if (!has_lone_surrogate(s, length)) return true;
    refusal_ = Refusal::LoneSurrogate;
    return false;
  }

  std::string_view source_;
  const rapidjson::MemoryStream& stream_;
  std::vector<Frame> frames_;
  JsonValue root_;
  Refusal refusal_ = Refusal::None;
};

// Records the tokens in text order, with the end of each and, for a container, its extent.
class TapeBuilder : public rapidjson::BaseReaderHandler<rapidjson::UTF8<>, TapeBuilder> {
 public:
  using Output = JsonTape;

  TapeBuilder(std::string_view source, const rapidjson::MemoryStream& stream) : source_(source), stream_(stream) {
    // Formula trees are dense: about one token per four or five bytes.
    tape_.tokens.reserve(source.size() / 4);
    // Only number, string and key texts go into chars, and each token points into it by offset and
    // length.
    tape_.chars.reserve(source.size() / 2);
  }

  bool Null() { return push(JsonTokenKind::Null); }
  bool Bool(bool b) { return push(b ? JsonTokenKind::True : JsonTokenKind::False); }
  bool RawNumber(const char*, SizeType length, bool) {
    const size_t end = stream_.Tell();
    const std::string_view text = source_.substr(end - length, length);
    if (!is_source_number(text, refusal_)) return false;
    return push(JsonTokenKind::Number, text);
  }
  bool String(const char* s, SizeType length, bool) { return text(JsonTokenKind::String, s, length); }
  bool Key(const char* s, SizeType length, bool) { return text(JsonTokenKind::Key, s, length); }
  bool StartObject() { return open(JsonTokenKind::ObjectStart); }
  bool StartArray() { return open(JsonTokenKind::ArrayStart); }
  bool EndObject(SizeType) { return close(JsonTokenKind::ObjectEnd); }
  bool EndArray(SizeType) { return close(JsonTokenKind::ArrayEnd); }

  Refusal refusal() const { return refusal_; }
  JsonTape take() { return std::move(tape_); }

 private:
  bool push(JsonTokenKind kind, std::string_view text = {}) {
    // A token records where it ends in the input and, by default, that its next sibling is the
    // token right after it; a container overwrites next when it closes.
    JsonToken t{kind};
    t.end = static_cast<uint32_t>(stream_.Tell());
    t.next = static_cast<uint32_t>(tape_.tokens.size() + 1);
    t.text_at = static_cast<uint32_t>(tape_.chars.size());
    t.text_len = static_cast<uint32_t>(text.size());
    tape_.chars.append(text);
    tape_.tokens.push_back(t);
    return true;
  }
  bool text(JsonTokenKind kind, const char* s, SizeType length) {
    if (has_lone_surrogate(s, length)) {
      refusal_ = Refusal::LoneSurrogate;
      return false;
    }
    return push(kind, std::string_view(s, length));
  }
  // The reader reports a bracket before it takes it; a bracket is one byte.
  bool open(JsonTokenKind kind) {
    // As in the tree builder, the outermost container counts as one level.
    if (open_.size() >= JSON_MAX_DEPTH) {
      refusal_ = Refusal::TooDeep;
      return false;
    }
    open_.push_back(tape_.tokens.size());
    push(kind);
    ++tape_.tokens.back().end;
    return true;
  }
  bool close(JsonTokenKind kind) {
    push(kind);
    ++tape_.tokens.back().end;
    // The opening token's next now points past the closing token, so a reader can skip a whole
    // container in one step.
    tape_.tokens[open_.back()].next = static_cast<uint32_t>(tape_.tokens.size());
    open_.pop_back();
    return true;
  }

  std::string_view source_;
  const rapidjson::MemoryStream& stream_;
  JsonTape tape_;
  std::vector<size_t> open_;
  Refusal refusal_ = Refusal::None;
};

// Iterative parsing keeps deep input off the C++ stack, numbers arrive as raw text, and invalid
// UTF-8 is refused.
constexpr unsigned READ_FLAGS = rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag |
                                rapidjson::kParseValidateEncodingFlag;

template <class Builder>
struct ReadOutcome {
  rapidjson::ParseResult result;
  size_t end = 0;  // where the reader stopped
  Refusal refusal = Refusal::None;
  typename Builder::Output output;
};

// `input` has the same length as `source`; it differs only where numbers were masked.
template <class Builder>
ReadOutcome<Builder> read_once(std::string_view source, std::string_view input) {
  rapidjson::MemoryStream stream(input.data(), input.size());
  Builder builder(source, stream);
  rapidjson::Reader reader;
  ReadOutcome<Builder> out;
  // The builder holds this same stream, so its positions are offsets into input, which match
  // offsets into source.
  out.result = reader.Parse<READ_FLAGS>(stream, builder);
  out.end = stream.Tell();
  out.refusal = builder.refusal();
  // The output is taken only on success; on failure it stays default-constructed.
  if (!out.result.IsError()) out.output = builder.take();
  return out;
}

// The reader keeps numbers as text but still refuses one whose value is beyond a double
// ("1e400", a 400-digit integer). Every number token long enough, delimited as the reader
// delimits it, is replaced by a small number of the same length, so that offsets, and with
// them the number texts taken from the source, stay put. The replacement must read exactly
// as far as the token did: it keeps the sign, so that it cannot run on from the text before
// it ("1-123" must not become "10.00"), and it has an exponent when the token has one, so
// that the text after it cannot run on either ("1e-1e5" must not become "0.00e5"). A token
// "-12e3" becomes "-0e00", a token "123.5" becomes "0.000".
std::string mask_numbers(std::string_view source) {
  // The copy is edited in place and never changes length.
  std::string out(source);
  size_t i = 0;
  bool in_string = false;
  while (i < out.size()) {
    const char c = out[i];
    if (in_string) {
      // Inside a string, a backslash skips the byte it escapes, so an escaped quote does not end
      // the string.
      if (c == '\\') i += 2;
      else in_string = c != '"', ++i;
      continue;
    }
    if (c == '"') {
      in_string = true;
      ++i;
      continue;
    }
    if (c != '-' && !is_digit(c)) {
      ++i;
      continue;
    }
    NumberParts parts;
    // Each number is scanned on the original source; the masked copy is only written to.
    const size_t len = scan_number(source.substr(i), parts);
    const size_t digits_at = c == '-' ? i + 1 : i;
    // A token with fewer than three bytes after its sign is left alone: "-12" stays as it is,
    // while "123" becomes "0.0".
    if (len >= 3 + (digits_at - i)) {
      out[digits_at] = '0';
      out[digits_at + 1] = parts.has_exponent ? 'e' : '.';
      for (size_t k = digits_at + 2; k < i + len; ++k) out[k] = '0';
    }
    // A byte that starts no number advances the scan by one, so a malformed number such as "1." is
    // passed over and left to the reader's own error.
    i += len ? len : 1;
  }
  return out;
}

bool is_hex(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads up to four hex digits starting at `at`; (c | 0x20) folds A-F onto a-f.
unsigned hex4(std::string_view t, size_t at) {
  unsigned v = 0;
  for (size_t k = at; k < at + 4 && k < t.size(); ++k) {
    const char c = t[k];
    v = v * 16 + static_cast<unsigned>(is_digit(c) ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  return v;
}

// The string token ending just before `end` (after its closing quote): the offset of
// its first \u escape of a low surrogate that no high one precedes.
size_t lone_surrogate_offset(std::string_view t, size_t end) {
  // Walk back to the opening quote: a quote preceded by an even run of backslashes.
  size_t open = end >= 2 ? end - 2 : 0;
  // end - 2 is the last byte before the closing quote; the walk stops at an unescaped quote or at
  // offset 0.
  while (open > 0) {
    if (t[open] == '"') {
      size_t slashes = 0;
      while (open - slashes > 0 && t[open - slashes - 1] == '\\') ++slashes;
      if (slashes % 2 == 0) break;
    }
    --open;
  }
  for (size_t i = open + 1; i + 1 < end; ++i) {
    if (t[i] != '\\') continue;
    if (t[i + 1] == 'u' && i + 6 <= t.size() && is_hex(t[i + 2])) {
      const unsigned cp = hex4(t, i + 2);
      if (cp >= 0xDC00 && cp <= 0xDFFF) return i;
      // A high surrogate is taken as a pair with the escape after it: the extra 6, the 5 and the
      // loop's step together pass both escapes.
      if (cp >= 0xD800 && cp <= 0xDBFF) i += 6;  // its low half follows
      i += 5;
    } else {
      ++i;
    }
  }
  // When no such escape is found, the error points at the end of the string.
  return end;
}

// Maps the reader's codes to messages; the offset tells apart cases that the reader reports with
// one code.
std::string error_message(rapidjson::ParseErrorCode code, std::string_view source, size_t offset) {
  using namespace rapidjson;
  switch (code) {
    case kParseErrorNone: break;
    case kParseErrorDocumentEmpty: return "expected a value, found the end of the text";
    case kParseErrorDocumentRootNotSingular: return "unexpected text after the value";
    case kParseErrorValueInvalid: return "expected a value";
    case kParseErrorObjectMissName: return "expected a member name in double quotes";
    case kParseErrorObjectMissColon: return "expected ':' after the member name";
    case kParseErrorObjectMissCommaOrCurlyBracket: return "expected ',' or '}' after the member";
    case kParseErrorArrayMissCommaOrSquareBracket: return "expected ',' or ']' after the item";
    case kParseErrorStringUnicodeEscapeInvalidHex: return "expected four hexadecimal digits after \\u";
    case kParseErrorStringUnicodeSurrogateInvalid: return "invalid surrogate pair in \\u escape";
    case kParseErrorStringEscapeInvalid:
      // An escape error at a backslash is a bad escape; anywhere else, the reader stopped at a raw
      // control byte.
      return offset < source.size() && source[offset] == '\\' ? "invalid escape in string"
                                                             : "unescaped control character in string";
    case kParseErrorStringMissQuotationMark:
      // The reader also stops at a NUL byte, which is a control character.
      return offset < source.size() ? "unescaped control character in string"
                                    : "missing closing quotation mark of the string";
    case kParseErrorStringInvalidEncoding: return "invalid UTF-8 in string";
    case kParseErrorNumberTooBig: return "number too big";
    case kParseErrorNumberMissFraction: return "expected a digit after the decimal point";
    case kParseErrorNumberMissExponent: return "expected a digit in the exponent";
    case kParseErrorTermination: return "reading stopped";
    case kParseErrorUnspecificSyntaxError: return "syntax error";
  }
  return "syntax error";
}

JsonError make_error(std::string message, std::string_view text, size_t offset) {
  JsonError e;
  e.message = std::move(message);
  e.offset = offset;
  const std::string_view before = text.substr(0, offset);
  const size_t last_lf = before.rfind('\n');
  const size_t line_start = last_lf == std::string_view::npos ? 0 : last_lf + 1;
  e.line = 1;
  for (char c : before) e.line += c == '\n';
  e.column = 1 + count_code_points(before.substr(line_start));
  return e;
}

}  // namespace

std::string JsonError::description() const {
  std::string out = message;
  out += " at line ";
  out += std::to_string(line);
  out += " column ";
  out += std::to_string(column);
  return out;
}

namespace {

template <class Builder>
JsonResult<typename Builder::Output> read_document(std::string_view text, size_t start) {
  // A start past the end reads an empty text, which fails as an empty document.
  if (start > text.size()) start = text.size();
  const std::string_view source = text.substr(start);
  // Most texts are read in one pass. Only a number-too-big error starts the masked second pass,
  // which still cuts number texts from the unmasked source.
  ReadOutcome<Builder> r = read_once<Builder>(source, source);
  if (r.result.Code() == rapidjson::kParseErrorNumberTooBig) {
    const std::string masked = mask_numbers(source);
    r = read_once<Builder>(source, masked);
  }
  if (r.result.IsError()) {
    size_t offset = r.result.Offset();
    std::string message;
    // A handler refusal shows up as the reader's termination error, so the refusal is checked
    // first to report the real cause.
    if (r.refusal == Refusal::TooDeep) {
      message = "nesting deeper than " + std::to_string(JSON_MAX_DEPTH) + " levels";
    } else if (r.refusal == Refusal::MalformedNumber) {
      message = "malformed number";
      offset = r.end;
    } else if (r.refusal == Refusal::LoneSurrogate) {
      message = error_message(rapidjson::kParseErrorStringUnicodeSurrogateInvalid, source, offset);
      offset = lone_surrogate_offset(source, r.end);
    } else {
      message = error_message(r.result.Code(), source, offset);
    }
    // Offsets so far count from start; adding start places the error in the whole text, so line
    // and column count from its beginning.
    return make_error(std::move(message), text, start + offset);
  }
  // The reader takes a NUL byte for the end of its input: whatever follows is no white space.
  if (r.end != source.size()) {
    return make_error(error_message(rapidjson::kParseErrorDocumentRootNotSingular, source, r.end), text,
                      start + r.end);
  }
  return std::move(r.output);
}

JsonValue tape_value(const JsonTape& tape, size_t& at) {
  // at moves past every token consumed, so on return it indexes the token after the value.
  const JsonToken& t = tape.tokens[at++];
  switch (t.kind) {
    case JsonTokenKind::Null: return JsonValue();
    case JsonTokenKind::False: return json_bool(false);
    case JsonTokenKind::True: return json_bool(true);
    case JsonTokenKind::Number: return json_number(std::string(tape.text(t)));
    case JsonTokenKind::String: return json_string(std::string(tape.text(t)));
    case JsonTokenKind::ArrayStart: {
      JsonArray items;
      size_t count = 0;
      // Items are counted by following next links, which hop over nested containers, so the array
      // is reserved once.
      for (size_t k = at; tape.tokens[k].kind != JsonTokenKind::ArrayEnd; k = tape.tokens[k].next) ++count;
      items.reserve(count);
      while (tape.tokens[at].kind != JsonTokenKind::ArrayEnd) items.push_back(tape_value(tape, at));
      ++at;
      return json_array(std::move(items));
    }
    case JsonTokenKind::ObjectStart: {
      ObjectAssembler members;
      while (tape.tokens[at].kind != JsonTokenKind::ObjectEnd) {
        // Inside an object, tokens alternate key and value; duplicate keys merge as they do in the
        // tree reader.
        std::string key(tape.text(tape.tokens[at++]));
        members.add(std::move(key), tape_value(tape, at));
      }
      ++at;
      return members.take();
    }
    case JsonTokenKind::Key:
    case JsonTokenKind::ObjectEnd:
    case JsonTokenKind::ArrayEnd: break;
  }
  // internal_error throws, so control never falls off the end of the function.
  internal_error("a value of a JSON tape starts at a key or a closing token");
}

}  // namespace

JsonResult<JsonValue> parse_json_text(std::string_view text, size_t start) {
  return read_document<TreeBuilder>(text, start);
}

JsonResult<JsonTape> read_json_tape(std::string_view text) {
  // Token offsets are 32-bit, so texts this large are refused for the tape.
  if (text.size() >= UINT32_MAX) return make_error("a text of 4 GiB or more is read as a tree only", text, 0);
  return read_document<TapeBuilder>(text, 0);
}

JsonValue json_tape_value(const JsonTape& tape, size_t at) {
  // An index past the last token is an internal error, and so is one naming a key or a closing
  // token, through tape_value.
  if (at >= tape.tokens.size()) internal_error("a JSON tape value read past the last token");
  return tape_value(tape, at);
}

JsonError json_error_at(std::string message, std::string_view text, size_t offset) {
  // An offset past the end is clamped to the end of the text.
  return make_error(std::move(message), text, std::min(offset, text.size()));
}

// ---------------------------------------------------------------------------
// Writing

void write_json_string(std::string& out, std::string_view text) {
  static constexpr char HEX[] = "0123456789abcdef";
  out.push_back('"');
  size_t run = 0;  // start of the pending run of bytes that need no escape
  for (size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Bytes of 0x20 and above, other than quote and backslash, are copied unchanged in runs, so
    // UTF-8 text passes through as it is.
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.data() + run, i - run);
    run = i + 1;
    out.push_back('\\');
    switch (c) {
      case '"': out.push_back('"'); break;
      case '\\': out.push_back('\\'); break;
      case '\b': out.push_back('b'); break;
      case '\f': out.push_back('f'); break;
      case '\n': out.push_back('n'); break;
      case '\r': out.push_back('r'); break;
      case '\t': out.push_back('t'); break;
      default:
        out.append("u00");
        out.push_back(HEX[c >> 4]);
        out.push_back(HEX[c & 0xF]);
    }
  }
  out.append(text.data() + run, text.size() - run);
  out.push_back('"');
}

void JsonObjectWriter::key(std::string_view name) {
  // Every key but the first is preceded by a comma, tracked by the writer's first flag.
  if (!first) out.push_back(',');
  first = false;
  write_json_string(out, name);
  out.push_back(':');
}

void write_entry_str(JsonObjectWriter& w, std::string_view key, std::string_view text) {
  w.key(key);
  write_json_string(w.out, text);
}

void write_entry_opt_str(JsonObjectWriter& w, std::string_view key, const std::optional<std::string>& text) {
  w.key(key);
  // An empty optional is written as null.
  if (text)
    write_json_string(w.out, *text);
  else
    w.out.append("null");
}

void write_entry_value(JsonObjectWriter& w, std::string_view key, const JsonValue& value) {
  w.key(key);
  write_json_value(w.out, value);
}

void write_assumptions_entry(JsonObjectWriter& w, const std::vector<std::string>& assumptions) {
  w.key("assumptions");
  w.out.push_back('[');
  for (size_t i = 0; i < assumptions.size(); ++i) {
    if (i > 0) w.out.push_back(',');
    write_json_string(w.out, assumptions[i]);
  }
  w.out.push_back(']');
}

void write_object_end(JsonObjectWriter& w) { w.out.push_back('}'); }

void write_json_value(std::string& out, const JsonValue& v) {
  switch (v.type()) {
    case JsonType::Null: out.append("null"); return;
    case JsonType::Bool: out.append(v.as_bool() ? "true" : "false"); return;
    // Number texts are written as stored, without reformatting.
    case JsonType::Number: out.append(v.number_text()); return;
    case JsonType::String: write_json_string(out, v.as_string()); return;
    case JsonType::Array: {
      out.push_back('[');
      bool first = true;
      for (const JsonValue& item : v.items()) {
        if (!first) out.push_back(',');
        first = false;
        write_json_value(out, item);
      }
      out.push_back(']');
      return;
    }
    case JsonType::Object: {
      out.push_back('{');
      bool first = true;
      for (const JsonMember& m : v.members()) {
        if (!first) out.push_back(',');
        first = false;
        write_json_string(out, m.key);
        out.push_back(':');
        write_json_value(out, m.value);
      }
      out.push_back('}');
      return;
    }
  }
}

std::string write_json(const JsonValue& v) {
  std::string out;
  write_json_value(out, v);
  return out;
}

std::string write_json_array(const JsonArray& items) {
  std::string out;
  out.push_back('[');
  // Uses the same separators as write_json_value, for an array that is not wrapped in a JsonValue.
  for (size_t k = 0; k < items.size(); ++k) {
    if (k) out.push_back(',');
    write_json_value(out, items[k]);
  }
  out.push_back(']');
  return out;
}

}  // namespace veltra
