// Judging a reply to a generated question against the values the question means.
#include "ask_judge.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ask/ask.h"
#include "ask/words.h"
#include "engine/answer.h"
#include "engine/compute.h"
#include "units/units.h"

namespace veltra::ask_judging {
namespace {

// Compares numbers with a relative tolerance and arrays element by element, recursing into nested
// arrays; arrays of different length never match, and any other pair must be exactly equal. With a
// tolerance of 1e-7, 1.0 and 1.0000001 agree, because the difference 1e-7 is within 1e-7 times the
// larger value.
bool json_close(const JsonValue& a, const JsonValue& b, double tolerance) {
  if (a.is_number() && b.is_number()) {
    const std::optional<double> x = a.if_f64(), y = b.if_f64();
    return x && y && numbers_close(*x, *y, tolerance);
  }
  if (a.is_array() && b.is_array()) {
    if (a.items().size() != b.items().size()) return false;
    for (size_t i = 0; i < a.items().size(); ++i)
      if (!json_close(a.items()[i], b.items()[i], tolerance)) return false;
    return true;
  }
  return a == b;
}

// Whether a placed value is the meant one: numbers as SI values, other types as compute coerces them.
bool placed_as_meant(const Model& model, const InputSpec& spec, const JsonValue& placed, const MeantInput& meant) {
  // The placed JSON becomes an input value first. Numbers are compared in SI units, and they match
  // only if the meant value is itself a float. Other types go through the same coercion compute
  // uses, and if either side fails to coerce the result is false.
  const InputValue value = json_to_input_value(placed);
  if (spec.type.empty() || spec.type == "number") {
    const std::optional<double> si = si_in_units(model, spec, value);
    return si && meant.value.kind() == InputKind::Float && numbers_close(*si, meant.value.as_float(), 1e-9);
  }
  const CoerceResult<CoercedValue> got = coerce_input(spec, value);
  const CoerceResult<CoercedValue> want = coerce_input(spec, meant.value);
  if (!got.ok() || !want.ok()) return false;
  // Coerced vectors are compared element by element at 1e-9. Any other coerced kind must be
  // exactly equal.
  if (got.value().kind() == CoercedKind::Vector && want.value().kind() == CoercedKind::Vector) {
    const std::vector<double>&a = got.value().as_vector(), &b = want.value().as_vector();
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (!numbers_close(a[i], b[i], 1e-9)) return false;
    return true;
  }
  return got.value() == want.value();
}

// Gives an empty string when there is no answer. Otherwise gives " -> " followed by the JSON of
// the value (or "null"), then the unit if it is a non-empty string.
std::string answer_words(const JsonValue* answer) {
  if (!answer) return "";
  const JsonValue* value = answer->find("value");
  const JsonValue* unit = answer->find("unit");
  std::string s = " -> " + (value ? write_json(*value) : "null");
  if (unit && unit->is_string() && !unit->as_string().empty()) s += " " + unit->as_string();
  return s;
}

}  // namespace

// The mutex keeps sections from interleaving when tests run on several threads. The set remembers
// which files this process has already written: the first section truncates a file and later ones
// append.
void write_test_output(std::string_view file, std::string_view section, const std::string& text) {
  static std::mutex lock;
  static std::set<std::string, std::less<>> started;
  const std::lock_guard<std::mutex> hold(lock);
  std::filesystem::create_directories(VELTRA_TEST_OUTPUT);
  const bool first = started.insert(std::string(file)).second;
  std::ofstream out(std::string(VELTRA_TEST_OUTPUT) + "/" + std::string(file), first ? std::ios::trunc : std::ios::app);
  out << "## " << section << "\n" << text << "\n";
}

// A value that is unset, not a number (strtol then gives 0), or 1 or less gives 1 seed. For
// example, "5" gives 5.
size_t seeds_from_environment(const char* variable) {
  const char* v = std::getenv(variable);
  if (!v) return 1;
  const long n = std::strtol(v, nullptr, 10);
  return n > 1 ? static_cast<size_t>(n) : 1;
}

// Read once on the first call, then the same object is shared by every later call.
const WorkedExamples& worked_examples() {
  static const WorkedExamples examples = read_worked_examples(VELTRA_DISPLAY_SOURCES);
  return examples;
}

// A missing key and a key whose value is not a string both give "", the same as an empty string.
std::string text_of(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  return v && v->is_string() ? v->as_string() : "";
}

// The reply in one line: capability, outcome and the inputs as placed.
std::string reply_summary(const JsonValue& reply) {
  const JsonValue* cap = reply.find("capability");
  const JsonValue* inputs = reply.find("inputs");
  return (cap && cap->is_string() ? cap->as_string() : "-") + " " + text_of(reply, "outcome") + " " +
         (inputs ? write_json(*inputs) : "{}");
}

// The exact-equality test comes first so that equal infinities agree. Otherwise the difference is
// measured against the larger magnitude, so NaN never matches. For example, 100 and 100.5 at 1e-2
// are close, since 0.5 ≤ 1.005. Zero is close to a non-zero value only when the tolerance is at
// least 1.
bool numbers_close(double a, double b, double tolerance) {
  if (a == b) return true;
  return std::isfinite(a) && std::isfinite(b) && std::abs(a - b) <= tolerance * std::max(std::abs(a), std::abs(b));
}

// A number input's value in SI, read as compute reads it.
std::optional<double> si_in_units(const Model& model, const InputSpec& spec, const InputValue& value) {
  // The plain number kind is read directly. Other kinds are split into a number and a unit using
  // the kind's unit, and the parsed unit must have the kind's dimension. The offset is added only
  // for kinds that are not differences.
  if (spec.kind == "number") return read_plain_number(value);
  const QuantityKind* kind = find_kind(model, spec.kind);
  if (!kind) return std::nullopt;
  const std::optional<Quantity> q = split_quantity(value, kind->unit);
  if (!q) return std::nullopt;
  const UnitResult unit = parse_unit(q->unit);
  if (!unit.ok() || unit.unit().dimension != kind->dim) return std::nullopt;
  return q->number * unit.unit().scale + (kind->difference ? 0.0 : unit.unit().offset);
}

// The empty string covers a value outside the four listed cases.
const char* verdict_name(Verdict v) {
  switch (v) {
    case Verdict::Right: return "right";
    case Verdict::SolvedWrong: return "solved wrong";
    case Verdict::PlacedWrong: return "placed wrong";
    case Verdict::Open: return "not solved";
  }
  return "";
}

Judgement judge(const Model& model, const GeneratedQuestion& q, const JsonValue& reply) {
  Judgement j;
  const std::string outcome = text_of(reply, "outcome");
  const std::string capability = text_of(reply, "capability");
  j.got = reply_summary(reply) + (outcome == "SOLVED" ? answer_words(reply.find("answer")) : "");
  // The meant answer comes from running compute on the request the question means. It is shown
  // beside the reply and compared with it.
  const JsonValue meant_answer = *parse_json_text(answer_object_text(compute(model, q.key, meant_request(q), std::nullopt)));
  j.meant = q.key + " {";
  for (size_t i = 0; i < q.meant.size(); ++i) j.meant += (i ? ", " : "") + q.meant[i].symbol + "=" + q.meant[i].shown;
  j.meant += "}" + answer_words(&meant_answer);
  // A reply for another capability is judged only by whether it solved. Its inputs are not
  // checked.
  if (capability != q.key) {
    j.other_capability = true;
    j.verdict = outcome == "SOLVED" ? Verdict::SolvedWrong : Verdict::Open;
    return j;
  }
  const Procedure* p = find_capability_record(model.procedures, q.key);
  bool placed_right = true;
  // Only the inputs the reply placed are checked. A meant input the reply left out does not make
  // the placement wrong here. An input the capability lacks, or one the question never stated,
  // does.
  if (const JsonValue* inputs = reply.find("inputs"); inputs && inputs->is_object()) {
    for (const JsonMember& m : inputs->members()) {
      const InputSpec* spec = nullptr;
      // If several specs share a symbol, the last one wins.
      for (const InputSpec& s : p->inputs)
        if (s.symbol == m.key) spec = &s;
      const MeantInput* meant = nullptr;
      for (const MeantInput& mi : q.meant)
        if (mi.symbol == m.key) meant = &mi;
      if (!spec || !meant || !placed_as_meant(model, *spec, m.value, *meant)) {
        placed_right = false;
        j.wrong += (j.wrong.empty() ? "" : "; ") + m.key + (meant ? " written '" + meant->written + "'" : " not stated") +
                   ", placed " + write_json(m.value);
      }
    }
  }
  // An unsolved reply is either open or placed wrong, depending on the placement check.
  if (outcome != "SOLVED") {
    j.verdict = placed_right ? Verdict::Open : Verdict::PlacedWrong;
    return j;
  }
  const JsonValue* answer = reply.find("answer");
  // Both the answer's value and its values must be present and agree at 1e-7 with the meant
  // answer.
  const bool same_answer = answer && text_of(*answer, "outcome") == "SOLVED" &&
                           json_close(*answer->find("value"), *meant_answer.find("value"), 1e-7) &&
                           answer->find("values") && meant_answer.find("values") &&
                           json_close(*answer->find("values"), *meant_answer.find("values"), 1e-7);
  j.verdict = placed_right && same_answer ? Verdict::Right : Verdict::SolvedWrong;
  // This marks the answer as the cause when every input was placed right.
  if (placed_right && !same_answer) j.wrong = "(the answer)";
  return j;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  // Casting to unsigned char keeps bytes above 127 valid for tolower. Only ASCII letters change.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool word_byte(char c) {
  // Any byte with the high bit set counts as part of a word, so a UTF-8 letter such as Ω runs a
  // word on.
  return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || (static_cast<unsigned char>(c) & 0x80);
}

// A symbol as it may be written: lower case, without subscript marks, a Greek letter by its name.
std::string symbol_key(std::string_view written) {
  std::string s(written);
  // A leading non-ASCII character is its lead byte plus the continuation bytes that follow it.
  // Only that character is normalized. Then underscores are dropped after lowercasing, so "R_L"
  // becomes "rl".
  if (!s.empty() && (static_cast<unsigned char>(s[0]) & 0x80)) {
    size_t len = 1;
    while (len < s.size() && (static_cast<unsigned char>(s[len]) & 0xC0) == 0x80) ++len;
    s = normalize_word(s.substr(0, len)) + s.substr(len);
  }
  std::string out;
  for (char c : ascii_lower(s))
    if (c != '_') out += c;
  return out;
}

// Where the value is written, when it is written once as a whole: nothing of a number or a word
// runs on at either end ("1" is not in "R1", "10 kΩ" not in "10 kΩs").
std::optional<size_t> written_at(const std::string& text, const std::string& written) {
  std::optional<size_t> found;
  // Each occurrence is tested in turn. A second acceptable occurrence makes the result nothing,
  // because the place would be ambiguous. For example, "1" in "R1 = 1 k" is skipped inside "R1"
  // and found once after "=".
  for (size_t at = text.find(written); at != std::string::npos; at = text.find(written, at + 1)) {
    const size_t end = at + written.size();
    const char before = at == 0 ? ' ' : text[at - 1];
    const char after = end == text.size() ? ' ' : text[end];
    const char beyond = end + 1 < text.size() ? text[end + 1] : ' ';
    if (word_byte(before) || std::string_view("._+-^/").find(before) != std::string_view::npos) continue;
    if (word_byte(after) || after == '^' || after == '/') continue;
    // This rejects a match that is the start of a longer number, such as "1" in "1.5" or "1,2".
    if ((after == '.' || after == ',' || after == '-') && is_digit(beyond)) continue;
    if (found) return std::nullopt;
    found = at;
  }
  return found;
}

// Mixes a 64-bit value deterministically. Unsigned arithmetic wraps, so the same input always
// gives the same output.
uint64_t mixed(uint64_t z) {
  z += 0x9e3779b97f4a7c15ULL;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}

}  // namespace veltra::ask_judging
