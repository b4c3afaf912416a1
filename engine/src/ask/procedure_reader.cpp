// The procedure reader: a question read against one procedure capability. The first half finds
// the values the question states (after a symbol and "=", lists, numbers with units, named
// choices), places them on the inputs and keeps a value placed only when every word of its clause
// is read; the second half finds the asked output, adds the doubts about the asked quantity and
// the choice of capability, and scores the fit.
#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "ask/clause.h"
#include "ask/readers.h"
#include "ask/stated_numbers.h"
#include "lib/decimal.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra {

namespace {


inline constexpr float LIST_MARGIN = 1.25f;
inline constexpr float NUMBER_MARGIN = 1.5f;
// What a number with no words around it scores for the one input of its kind.
inline constexpr float KIND_ONLY_SCORE = 0.01f;
inline constexpr size_t RUN_MAX_NUMBERS = 2000;
inline constexpr size_t LOOK_ALIKES_MAX = 64;


bool is_numeric_type(std::string_view type) { return type.empty() || type == "number" || type == "integer"; }

// The nesting depth a list input takes; 0 for other types.
size_t list_type_depth(std::string_view type) {
  if (type == "vector") return 1;
  if (type == "matrix" || type == "edges") return 2;
  return 0;
}

size_t nesting_depth(const JsonValue& v) {
  const JsonArray* items = v.if_array();
  if (!items) return 0;
  return items->empty() ? 1 : 1 + nesting_depth(items->front());
}

// The dimension of an input's kind when it has one; nullptr for a plain kind.
const Dimension* kind_dimension(const Model& model, std::string_view kind) {
  const QuantityKind* k = find_kind(model, kind);
  return k && !k->dim.is_dimensionless() ? &k->dim : nullptr;
}

bool unit_is_plain(const std::optional<ScannedUnit>& u) { return !u || u->unit.dimension.is_dimensionless(); }

bool text_is(const QuestionToken& t, std::string_view text) { return t.text == text; }

bool is_whole(double x) { return x == std::trunc(x); }

int64_t saturating_int(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9223372036854775807.0) return std::numeric_limits<int64_t>::max();
  if (x <= -9223372036854775808.0) return std::numeric_limits<int64_t>::min();
  return static_cast<int64_t>(x);
}

void insert_symbol_pieces(WordSet& set, std::string_view symbol) {
  const std::string lower = text_lower(symbol);
  std::string_view rest = lower;
  while (true) {
    const size_t bar = rest.find('_');
    const std::string_view piece = rest.substr(0, bar);
    if (!piece.empty()) word_set_insert(set, normalize_word(piece));
    if (bar == std::string_view::npos) return;
    rest.remove_prefix(bar + 1);
  }
}

WordSet words_of(const std::vector<std::string>& words) { return WordSet(words.begin(), words.end()); }

// ln(N / 15 + 1) in 32-bit floats: the idf a word reaches when at most 15 capabilities hold it.
float rare_word_idf(const ReaderIndex& index) {
  return std::log(static_cast<float>(index.capabilities.size()) / 15.0f + 1.0f);
}

bool holds(const WordSet& set, std::string_view word) { return set.find(word) != set.end(); }

// A stored value and the place it came from in the question.
struct StatedList {
  size_t token;
  JsonValue value;
  size_t last;  // its last token, after which a unit may be written
};

// The items of a number written in groups ("100,220,470" read as a list): nothing when a group
// after the first begins with "0" ("1,000"), which only a grouped number writes.
std::optional<std::vector<double>> group_items(const QuestionToken& t) {
  if (t.grouping != ',') return std::nullopt;
  const std::string written = grouped_text(t);
  if (written.find('.') != std::string::npos) return std::nullopt;
  std::vector<double> items;
  size_t start = written[0] == '-' || written[0] == '+' ? 1 : 0;
  for (size_t i = start; i <= written.size(); ++i) {
    if (i < written.size() && written[i] != t.grouping) continue;
    const std::string_view group = std::string_view(written).substr(start, i - start);
    if (items.size() > 0 && group.size() > 1 && group[0] == '0') return std::nullopt;
    items.push_back(*parse_standard_decimal(std::string(group)));
    start = i + 1;
  }
  if (written[0] == '-') items[0] = -items[0];
  return items;
}

JsonValue json_list(const std::vector<double>& items) {
  JsonArray out;
  for (double x : items) out.push_back(std::isfinite(x) ? json_number(float_repr(x)) : json_null());
  return json_array(std::move(out));
}

// A choice's text without case, hyphens, "_" and blanks: "High-pass" and "highpass" are one.
std::string folded_choice(std::string_view lower) {
  std::string out;
  for (char c : lower)
    if (c != '-' && c != '_' && c != ' ') out.push_back(c);
  return out;
}

// The unit an input's meaning says its list is in ("input resistors in kilohms").
std::optional<Unit> meaning_list_unit(const InputSpec& input) {
  const Tokens words = tokenize_question(input.meaning);
  for (size_t k = 0; k + 1 < words.size(); ++k) {
    if (words[k].lower != "in" || words[k + 1].cls != TokenClass::Word) continue;
    const std::optional<std::string> spelled = spelled_unit(words[k + 1].lower);
    if (const UnitResult u = parse_unit(spelled ? *spelled : words[k + 1].text); u.ok()) return u.unit();
  }
  return std::nullopt;
}

// A symbol that opens with a Greek letter, that letter spelt as its name ("θ_jc" is
// theta_jc, "β" is beta, "τ" is tau).
std::string greek_named(std::string_view lower) {
  static constexpr std::pair<std::string_view, std::string_view> LETTERS[] = {
      {"\u03b1", "alpha"}, {"\u03b2", "beta"}, {"\u03b3", "gamma"}, {"\u03b8", "theta"}, {"\u03c4", "tau"},
      {"\u03bc", "mu"},    {"\u00b5", "mu"},   {"\u03bb", "lam"},   {"\u03c6", "phi"},   {"\u03b5", "eps"}};
  for (const auto& [letter, name] : LETTERS)
    if (lower.starts_with(letter)) return std::string(name) + std::string(lower.substr(letter.size()));
  return std::string(lower);
}

// `lower` is the text lower-cased; an ASCII text is compared letter by letter.
bool is_lower_case_of(std::string_view lower, std::string_view text) {
  if (std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; }))
    return text_lower(text) == lower;
  if (lower.size() != text.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'A' && text[i] <= 'Z' ? static_cast<char>(text[i] - 'A' + 'a') : text[i];
    if (c != lower[i]) return false;
  }
  return true;
}

std::string without_underscores(std::string_view text) {
  std::string out;
  for (char c : text)
    if (c != '_') out.push_back(c);
  return out;
}

// The input whose symbol the word is, lower-cased; a symbol written with "_" between its letters
// is the same symbol ("t_su" is tsu), and so is one opening with a Greek letter ("β" is beta).
const InputSpec* input_of_symbol(const Procedure& p, std::string_view lower) {
  for (const InputSpec& in : p.inputs)
    if (is_lower_case_of(lower, in.symbol)) return &in;
  // Only a word with "_" or opening with a letter beyond ASCII may be written otherwise.
  if (lower.empty() || (lower.find('_') == std::string_view::npos && static_cast<unsigned char>(lower[0]) < 0x80))
    return nullptr;
  const std::string bare = without_underscores(greek_named(lower));
  if (bare == lower) return nullptr;
  const InputSpec* found = nullptr;
  for (const InputSpec& in : p.inputs) {
    if (without_underscores(text_lower(in.symbol)) != bare) continue;
    if (found) return nullptr;
    found = &in;
  }
  return found;
}

class ProcedureReader {
 public:
  // `tokens` are the question's without the numbers of the capability's name; `origin` gives each
  // one's place among the question's own `written` tokens. `question` is the question as the user
  // wrote it, and `record` what was read of it before this reader.
  ProcedureReader(const Model& model, const ReaderIndex& index, const Procedure& procedure, TokenSpan tokens,
                  TokenSpan written, std::vector<size_t> origin, TokenSpan question, ReadRecord record)
      : model_(model),
        index_(index),
        p_(procedure),
        t_(tokens),
        written_(written),
        origin_(std::move(origin)),
        question_(question),
        record_(std::move(record)),
        used_(tokens.size(), false),
        named_(tokens.size(), false),
        claimed_(tokens.size(), false),
        takes_temperature_(any_temperature_input(model, procedure)) {}

  Reading read() {
    reading_.key = p_.key;
    read_named_values();
    read_lists();
    place_lists();
    place_numbers();
    read_choices();
    asked_ = find_asked_output_and_how(p_, t_);
    asked_output_ = output_named(asked_.symbol);
    asked_head_ = asked_head_tokens();
    check_clauses();
    collect_inputs();
    // The second half.
    find_target();
    check_unmentioned_words();
    check_look_alikes();
    score_asked_words();
    check_head_words();
    check_qualifier_words();
    check_whole_question();
    return std::move(reading_);
  }

 private:
  const Model& model_;
  const ReaderIndex& index_;
  const Procedure& p_;
  TokenSpan t_;
  TokenSpan written_;
  std::vector<size_t> origin_;
  TokenSpan question_;
  ReadRecord record_;
  std::vector<bool> used_;
  std::vector<bool> named_;  // the tokens of a value written after an input's symbol and "="
  TextMap<InputValue> stated_;
  std::vector<StatedList> lists_;
  // Where each stored value was read, for the check of its clause.
  struct Placement {
    const InputSpec* input;
    ValueTokens tokens;
    std::vector<std::pair<size_t, size_t>> read_with;  // a qualifier or base words apart from them
    std::optional<Dimension> dimension;                // the unit's; none for a plain number or a list
    bool number;                                       // a number, not a list or a word
    std::pair<size_t, size_t> clause{0, 0};            // the tokens its clause read, the end past them
    std::vector<std::pair<size_t, TokenRecord>> clause_read{};  // ... each in the role it was read in
  };
  std::vector<Placement> placements_;
  std::vector<bool> claimed_;  // numbers written for a name, whether or not an input took them
  bool takes_temperature_;     // some input is a temperature ("at room temperature" may state it)

  static bool any_temperature_input(const Model& model, const Procedure& p) {
    static const Dimension kelvin = parse_unit("K").unit().dimension;
    return std::any_of(p.inputs.begin(), p.inputs.end(), [&](const InputSpec& in) {
      const Dimension* dim = kind_dimension(model, in.kind);
      return dim && *dim == kelvin;
    });
  }
  mutable std::optional<size_t> own_index_;
  AskedOutput asked_;                         // the output the question asks for
  std::pair<size_t, size_t> asked_head_{0, 0};  // the words it names it by after its asking word
  const OutputSpec* asked_output_ = nullptr;  // ... when this capability gives it
  Reading reading_;
  // Shared by the second half's steps.
  const OutputSpec* target_output_ = nullptr;
  std::vector<std::string> head_;
  std::vector<std::string> qualifiers_;

  size_t count() const { return t_.size(); }
  bool exists(size_t k) const { return k < t_.size(); }
  void doubt(std::string text) { reading_.doubts.push_back(std::move(text)); }
  bool is_stated(std::string_view symbol) const { return stated_.find(symbol) != stated_.end(); }
  void store(const std::string& symbol, InputValue value) { stated_.insert_or_assign(symbol, std::move(value)); }

  // Stores the value of an input with the tokens it was read from; a value given again replaces
  // the earlier one, whose clause no longer matters.
  void place(const InputSpec& input, InputValue value, Placement where) {
    std::erase_if(placements_, [&](const Placement& p) { return p.input == &input; });
    where.input = &input;
    placements_.push_back(std::move(where));
    store(input.symbol, std::move(value));
  }

  bool is_exponent(size_t k) const { return veltra::is_exponent(t_, k); }

  void mark_used(size_t first, size_t last) {
    for (size_t k = first; k <= last && k < count(); ++k) used_[k] = true;
  }

  // "%" or the word "percent" after the number at k.
  bool is_percent(size_t k) const {
    return exists(k + 1) && (text_is(t_[k + 1], "%") || t_[k + 1].lower == "percent");
  }

  // The unit written after the number at k, with the tokens it spans; a percent counts as one.
  size_t unit_extent(size_t k, const std::optional<ScannedUnit>& u) const {
    if (is_percent(k)) return 1;
    return u ? u->used : 0;
  }

  // The input whose symbol the word is, lower-cased.
  const InputSpec* input_named(std::string_view lower) const { return input_of_symbol(p_, lower); }

  // ---- Step 1: a value after an input's symbol and "=" or ":".
  void read_named_values() {
    if (count() < 3) return;
    for (size_t i = 0; i + 2 < count(); ++i) {
      if (t_[i].cls != TokenClass::Word || glued_to_number(i)) continue;
      // The mark that joins a name to its value: "=", ":" or ":="; a unit in brackets may stand
      // before it as the name's note ("C [picofarads] = ...").
      size_t eq = i + 1;
      const bool note = t_[eq].cls == TokenClass::List && t_[eq].text.starts_with('[') &&
                        !read_stated_number(t_[eq].text) && exists(eq + 1) && text_is(t_[eq + 1], "=");
      if (note) ++eq;
      // "RA comes to 1 kΩ", "set RA to 1 kΩ" and "we pick RA at 1 kΩ" state the value as "=" does.
      // ("RA set to 1 kΩ" is read as a stated number, which an integer input takes whole.)
      const bool comes_to = is_before_to_word(t_[eq].lower) && !is_stating_word(t_[eq].lower) && exists(eq + 2) &&
                            t_[eq + 1].lower == "to" && input_named(t_[i].lower);
      const std::string_view chosen = i > 0 ? std::string_view(t_[i - 1].lower) : std::string_view();
      // ("to" where the table reads it: after "set" or a name in the list "set" opened.)
      const bool set_to = ((t_[eq].lower == "to" && is_value_neutral_word_at(t_, eq)) ||
                           (is_choosing_word(chosen) && t_[eq].lower == "at")) &&
                          input_named(t_[i].lower);
      if (set_to) {
        const size_t v_at = eq + 1;
        if (!exists(v_at)) continue;
        const InputSpec* input = input_named(t_[i].lower);
        if (input->type == "choice" || t_[v_at].cls == TokenClass::List || list_type_depth(input->type) > 0) {
          // A choice or a list is read after "set ... to" as after "=" (a number is read by the
          // numbers' own reading, which knows "set to").
          size_t unit_tokens = 0;
          std::vector<std::pair<size_t, size_t>> read_with;
          std::optional<InputValue> value = list_type_depth(input->type) > 0 && t_[v_at].cls == TokenClass::Number
                                                ? named_list(*input, v_at, unit_tokens)
                                                : named_value(*input, v_at, unit_tokens, read_with, count());
          if (value) {
            claimed_[v_at] = true;
            place(*input, std::move(*value),
                  Placement{nullptr, {i, v_at, v_at + unit_tokens}, std::move(read_with), dimension_of(*input), false});
            mark_used(i, eq);
            mark_used(v_at, v_at + unit_tokens);
            for (size_t k = i; k <= v_at + unit_tokens && k < count(); ++k) named_[k] = true;
          }
        }
        continue;
      }
      if (!(text_is(t_[eq], "=") || text_is(t_[eq], ":") || text_is(t_[eq], "\u2192") || comes_to)) continue;
      size_t v_at = eq + 1 + (comes_to ? 1 : 0);
      if (text_is(t_[eq], ":") && exists(v_at) && text_is(t_[v_at], "=") && !t_[v_at].spaced) ++v_at;  // ":="
      // "Vin = V0 = 1 V" gives both names the value.
      while (text_is(t_[eq], "=") && exists(v_at + 2) && t_[v_at].cls == TokenClass::Word &&
             text_is(t_[v_at + 1], "=") && (input_named(t_[v_at].lower) || holds(index_.input_symbols, t_[v_at].lower)))
        v_at += 2;
      if (!exists(v_at)) continue;
      const InputSpec* input = input_named(t_[i].lower);
      // "Vin: – 0.5 V": after an input's name and ":" a sign written apart is the number's own.
      // (Elsewhere after ":" a dash may open an item of a list: "Given: - 3 LEDs".)
      size_t sign_at = count();
      if (input && text_is(t_[eq], ":") && exists(v_at + 1) && (text_is(t_[v_at], "-") || text_is(t_[v_at], "+")) &&
          t_[v_at + 1].cls == TokenClass::Number && t_[v_at + 1].spaced && is_numeric_type(input->type) &&
          t_[v_at + 1].text[0] != '-' && t_[v_at + 1].text[0] != '+')
        sign_at = v_at++;
      const QuestionToken& v = t_[v_at];
      // "beta: 1) a base current ...": the number of a list item after ":" is no value.
      if (is_reference_number(t_, v_at)) continue;
      if (input || holds(index_.input_symbols, t_[i].lower)) claimed_[v_at] = true;
      if (!input) {
        if (holds(index_.input_symbols, t_[i].lower) && (v.cls == TokenClass::Number || v.cls == TokenClass::List)) {
          // Another capability's input: its value, a whole run of numbers with it, is unread.
          size_t last = v_at;
          if (v.cls == TokenClass::Number) last = run_after(v_at).last;
          mark_used(v_at, last);
          ++reading_.unread;
        }
        continue;
      }
      if (note) used_[i + 1] = true;
      // "Rf/R1 = 100 kΩ/1 kΩ", "VCC and VBE = ...": the value is not the last name's alone.
      if (v.cls == TokenClass::Number && !list_type_depth(input->type))
        if (const std::optional<std::string> names = names_listed_before(v_at)) {
          doubt(v.text + " is written for " + *names + " together");
          used_[v_at] = true;
          ++reading_.unread;
          continue;
        }
      size_t unit_tokens = 0;
      std::vector<std::pair<size_t, size_t>> read_with;
      std::optional<InputValue> value = list_type_depth(input->type) > 0 && v.cls == TokenClass::Number
                                            ? named_list(*input, v_at, unit_tokens)
                                            : named_value(*input, v_at, unit_tokens, read_with, sign_at);
      // "ro: 3.3 kohm for RL": a value written for another input is neither input's.
      if (value && v.cls == TokenClass::Number && !list_type_depth(input->type)) {
        const std::string other = written_for(v_at + unit_tokens + 1);
        if (!other.empty() && other != text_lower(input->symbol)) {
          doubt("'" + written_text_of(v_at, unit_tokens) + "' is written for " + input->symbol + " and for " +
                t_[v_at + unit_tokens + 2].text);
          value.reset();
        }
      }
      if (!value) {
        // A value written for this input that it cannot take is unread: it is never placed on
        // another input.
        if (v.cls == TokenClass::Number || (v.cls == TokenClass::List && is_numeric_type(input->type))) {
          used_[v_at] = true;
          ++reading_.unread;
        }
        continue;
      }
      if (is_stated(input->symbol)) doubt(input->symbol + " is given twice");
      const bool number = v.cls == TokenClass::Number && !list_type_depth(input->type);
      place(*input, std::move(*value),
            Placement{nullptr, {i, v_at, v_at + unit_tokens}, std::move(read_with), dimension_of(*input), number});
      mark_used(i, eq);
      mark_used(v_at, v_at);
      for (size_t k = i; k <= v_at + unit_tokens && k < count(); ++k) named_[k] = true;
    }
  }

  // A run of numbers from token `at`: items separated by "," or by ";" (one of them throughout),
  // the last one perhaps by "and"; digits grouped by commas are as many items ("100,220,470"),
  // unless a group cannot be an item ("1,000, 2,000"). Digits grouped by blanks may be one
  // number or several and end the run unread. A number that is a piece of an expression ("1/2",
  // "2^7") ends it.
  struct Run {
    std::vector<double> items;
    size_t last;                    // the run's last token
    std::optional<size_t> unsplit;  // digits grouped by blanks
    bool broken = false;            // an item after a separator is no number as written ("0.2 n F")
  };

  Run run_after(size_t at) const {
    Run run{{}, at, std::nullopt};
    auto take = [&](size_t j) {
      run.last = j;
      if (t_[j].grouping == ' ') {
        run.unsplit = j;
        return false;
      }
      const std::optional<std::vector<double>> groups = group_items(t_[j]);
      if (groups) run.items.insert(run.items.end(), groups->begin(), groups->end());
      else run.items.push_back(t_[j].number_value);
      return true;
    };
    std::string_view separator;
    size_t j = at;
    if (!take(j)) return run;
    while (run.items.size() < RUN_MAX_NUMBERS) {
      size_t k = j + 1;
      bool after_and = false;
      if (exists(k) && (text_is(t_[k], ",") || text_is(t_[k], ";"))) {
        if (separator.empty()) separator = t_[k].text;
        if (t_[k].text != separator) break;
        ++k;
      }
      if (exists(k) && t_[k].lower == "and") {
        ++k;
        after_and = true;
        // "1, 2 and 3, 4" or "1; 2 and 20 30 ...": the number after "and" opens another list.
        if (exists(k + 1) && (text_is(t_[k + 1], ",") || t_[k + 1].cls == TokenClass::Number)) break;
      }
      if (k == j + 1 || !exists(k)) break;
      if (t_[k].cls != TokenClass::Number) break;
      if (used_[k] || is_exponent(k) || !may_join_list(k)) {
        run.broken = true;
        break;
      }
      j = k;
      if (!take(j) || after_and) break;
    }
    return run;
  }

  // The list written after a list input's symbol and "=": "R = 100, 220, 470", "R = 100,220,470
  // kilohms", "R = 100; 50; 50". Grouping of digits never applies to it.
  std::optional<InputValue> named_list(const InputSpec& input, size_t at, size_t& unit_tokens) {
    if (!may_join_list(at)) return std::nullopt;
    const Run run = run_after(at);
    if (run.unsplit) {
      doubt("'" + grouped_text(t_[*run.unsplit]) + "' may be one number or a list");
      mark_used(at, run.last);
      return std::nullopt;
    }
    // A list read in part is no list: its numbers stay apart, each unread or placed as it reads.
    if (run.items.size() < 2 || run.broken) return std::nullopt;
    mark_used(at, run.last);
    size_t unit_used = 0;
    if (!list_unit_fits(input, run.last, &unit_used)) return std::nullopt;
    unit_tokens = run.last - at + unit_used;
    return InputValue::from_json(json_list(run.items));
  }

  // The unit written after a list (its last token at `last`) is the unit the input's meaning
  // names, or none is written; otherwise the doubt names it. The unit's tokens are used.
  bool list_unit_fits(const InputSpec& input, size_t last, size_t* unit_used = nullptr) {
    // "{1, 0.082, 2} pF": the unit of a bracketed run stands after its bracket.
    const size_t items_last = last;
    if (exists(last + 1) && (text_is(t_[last + 1], "]") || text_is(t_[last + 1], "}") || text_is(t_[last + 1], ")")))
      ++last;
    std::optional<Unit> written;
    std::string text;
    size_t used = 0;
    if (const std::optional<ScannedUnit> u = scan_unit_text(t_, last)) {
      written = u->unit;
      text = u->text;
      used = u->used;
    } else if (exists(last + 1) && t_[last + 1].cls == TokenClass::Word) {
      if (const std::optional<std::string> spelled = spelled_unit(t_[last + 1].lower)) {
        if (const UnitResult u = parse_unit(*spelled); u.ok()) written = u.unit();
        text = t_[last + 1].text;
        used = 1;
      } else if (is_miscased_unit(t_[last + 1].text)) {
        mark_used(last + 1, last + 1);
        doubt("the unit '" + t_[last + 1].text + "' of the list is not read");
        return false;
      }
    }
    if (!written) return true;
    mark_used(last + 1, last + used);
    if (unit_used) *unit_used = last - items_last + used;
    const std::optional<Unit> meant = meaning_list_unit(input);
    if (meant && meant->dimension == written->dimension &&
        std::fabs(meant->scale - written->scale) <= 1e-12 * std::fabs(meant->scale))
      return true;
    doubt("the unit '" + text + "' of the list is not the unit of " + input.symbol);
    return false;
  }

  // The value after "=" or ":", with the count of unit tokens it takes after the number.
  std::optional<InputValue> named_value(const InputSpec& input, size_t v_at, size_t& unit_tokens,
                                        std::vector<std::pair<size_t, size_t>>& read_with, size_t sign_at) {
    const QuestionToken& v = t_[v_at];
    const bool words_type = input.type == "choice" || input.type == "text";
    switch (v.cls) {
      case TokenClass::Word: {
        if (!words_type) return std::nullopt;
        // Words of the closed table after it end it too ("ladder = low-pass please").
        auto ends_at = [&](size_t k) {
          return !exists(k) || t_[k].lower == "and" || (t_[k].cls == TokenClass::Word && is_value_neutral_word(t_[k].lower)) ||
                 ends_value_words(t_[k]) || is_dash_apart(t_, k) || t_[k].line_start;
        };
        // A choice written without its hyphen, in other case or in two words ("highpass",
        // "Half-wave", "center tapped") is that choice as declared.
        if (input.type == "choice") {
          std::string written = folded_choice(v.lower);
          for (size_t last = v_at; last < v_at + 3 && exists(last) && t_[last].cls == TokenClass::Word; ++last) {
            if (last > v_at) written += folded_choice(t_[last].lower);
            if (!ends_at(last + 1)) continue;
            for (const std::string& choice : input.choices) {
              if (folded_choice(text_lower(choice)) != written) continue;
              unit_tokens = last - (v_at);
              mark_used(v_at + 1, last);
              return InputValue::from_text(choice);
            }
          }
        }
        if (ends_at(v_at + 1)) return InputValue::from_text(v.text);
        doubt(input.symbol + " is written as an expression this reader does not read");
        return std::nullopt;
      }
      case TokenClass::Number: {
        if (!is_numeric_type(input.type)) return std::nullopt;
        const size_t at = v_at;
        const bool signed_apart = sign_at < at;
        if (const std::optional<NumberPiece> piece = number_piece(t_, at, &index_.input_symbols);
            piece && !(signed_apart && piece->first == sign_at && piece->last == at && !piece->out_of_range)) {
          doubt(piece_doubt(*piece));
          mark_used(piece->first, piece->last);
          return std::nullopt;
        }
        const WrittenUnit written = read_unit(t_, at);
        if (written.doubt) {
          doubt(*written.doubt);
          return std::nullopt;
        }
        const std::optional<ScannedUnit>& u = written.unit;
        double x = v.number_value;
        std::string number_text = v.text;
        if (signed_apart) {
          used_[sign_at] = true;
          if (t_[sign_at].text == "-") {
            x = -x;
            number_text = "-" + number_text;
          }
        }
        const std::optional<BasedNumber> based = number_in_named_base(t_, at);
        if (based) {
          if (based->base_number) used_[*based->base_number] = true;
          if (!based->value) {
            doubt(based->text);
            return std::nullopt;
          }
          if (!based->written.empty() && !takes_code(input)) {
            doubt(code_only_doubt(*based));
            return std::nullopt;
          }
          x = *based->value;
          number_text = based->text;
          read_with.emplace_back(based->first, based->last);
        }
        const std::optional<RatioUnit> ratio = ratio_unit(t_, at, u);
        const size_t extent = ratio ? ratio->used : unit_extent(at, u);
        const std::optional<Qualifier> q = value_qualifier(t_, at, u, extent, false);
        if (q && q->measure != input_measure(input)) {
          doubt(qualifier_doubt(*q));
          return std::nullopt;
        }
        if (q) {
          mark_used(q->first, q->last);  // "0-pk" holds no number of its own
          read_with.emplace_back(q->first, q->last);
        }
        if (const Dimension* dim = kind_dimension(model_, input.kind)) {
          if (u && u->unit.dimension == *dim) {
            mark_used(at + 1, at + u->used);
            unit_tokens = u->used;
            return InputValue::from_text(number_text + " " + u->text);
          }
          doubt(input.symbol + " needs a unit of its kind");
          return std::nullopt;
        }
        if (!unit_is_plain(u) ||
            (!u && !ratio && !based && !q && !is_percent(at) && !decibel_word(t_, at) && unit_word_after(at))) {
          doubt(input.symbol + " is a pure number, but a unit is written after it");
          return std::nullopt;
        }
        if (const std::optional<std::string> db = decibel_word(t_, at)) {
          if (!takes_decibels(input) || !is_plain_decibel(*db)) {
            doubt(decibel_doubt(t_, at, *db));
            return std::nullopt;
          }
          used_[at + 1] = true;
          unit_tokens = 1;
          return InputValue::from_float(x);
        }
        if (is_percent(at) || ratio) {
          if (takes_decibels(input)) {
            doubt(not_decibels_doubt(t_, at, extent, input));
            return std::nullopt;
          }
          mark_used(at + 1, at + extent);
          unit_tokens = extent;
          return InputValue::from_float(ratio ? apply_ratio(x, ratio->scale) : x / 100.0);
        }
        return InputValue::from_float(x);
      }
      case TokenClass::List: {
        if (is_numeric_type(input.type)) return std::nullopt;
        std::optional<JsonValue> list = read_stated_number(v.text);
        if (!list) return std::nullopt;
        if (std::optional<std::string> range = list_range_doubt(*list)) {
          doubt(std::move(*range));
          used_[v_at] = true;
          ++reading_.unread;
          return std::nullopt;
        }
        size_t unit_used = 0;
        if (list_type_depth(input.type) > 0 && !list_unit_fits(input, v_at, &unit_used)) {
          used_[v_at] = true;
          ++reading_.unread;
          return std::nullopt;
        }
        unit_tokens = unit_used;
        return InputValue::from_json(std::move(*list));
      }
      case TokenClass::Punctuation:
        return std::nullopt;
    }
    return std::nullopt;
  }

  // A unit spelt out in words right after the number at k ("12 volt supply"), which no reader
  // reads as a unit: the number is no plain number.
  bool spelled_unit_after(size_t k) const {
    return exists(k + 1) && t_[k + 1].cls == TokenClass::Word && spelled_unit(t_[k + 1].lower).has_value();
  }

  std::string written_text_of(size_t at, size_t extent) const { return written_text(t_, at, at + extent); }

  bool knows_word(const QuestionToken& t) const { return reader_knows_word(index_, t); }

  // The word right after the number at k, where no unit is read, may be its unit: a unit spelt
  // out in words ("12 volt supply") or a word the reader does not know ("5 VDC", "22 k-ohm").
  // Either way the number is no plain number.
  bool unit_word_after(size_t k) const {
    // A word glued to the number is read with it (a unit, an ordinal) or makes it a piece.
    if (!exists(k + 1) || t_[k + 1].cls != TokenClass::Word || !t_[k + 1].spaced || t_[k + 1].line_start ||
        closed_phrase_from(t_, k + 1, takes_temperature()))
      return false;
    return spelled_unit(t_[k + 1].lower).has_value() || !knows_word(t_[k + 1]);
  }

  // ---- Step 2: bracketed lists and runs of numbers.
  void read_lists() {
    const bool has_list_input =
        std::any_of(p_.inputs.begin(), p_.inputs.end(), [](const InputSpec& in) { return list_type_depth(in.type) > 0; });
    for (size_t k = 0; k < count(); ++k) {
      if (used_[k]) continue;
      if (is_reference_number(t_, k)) {
        used_[k] = true;
        continue;
      }
      if (t_[k].cls == TokenClass::List) {
        if (t_[k].text.starts_with('(')) {
          const auto pairs = std::count_if(t_.begin(), t_.end(), [](const QuestionToken& t) {
            return t.cls == TokenClass::List && t.text.starts_with('(');
          });
          if (pairs >= 2) doubt("points written as pairs are read only by a documented form");
        }
        if (std::optional<JsonValue> list = read_stated_number(t_[k].text)) {
          if (std::optional<std::string> range = list_range_doubt(*list)) {
            doubt(std::move(*range));
            ++reading_.unread;
          } else {
            lists_.push_back({k, std::move(*list), k});
          }
        } else {
          doubt("a list that is not a list of numbers");
        }
        used_[k] = true;
      } else if (t_[k].cls == TokenClass::Number && has_list_input && !is_exponent(k) && may_join_list(k)) {
        read_number_run(k);
      }
    }
  }

  // A number that is a piece of an expression ("1/2", "2^7") is no item of a list; one joined to
  // the next by a bare comma ("1,2,3") may be.
  bool may_join_list(size_t k) const {
    const std::optional<NumberPiece> piece = number_piece(t_, k, &index_.input_symbols);
    return !piece || piece->comma_only || piece->two_readings;
  }

  // Numbers separated by "," or ";", closed by "and": three or more make a list. Digits grouped
  // in threes are items of the list ("resistances 100,220,470"); two such groups may be one
  // number or two, and are left unread.
  void read_number_run(size_t k) {
    const Run run = run_after(k);
    if (run.unsplit || run.broken) return;
    if (run.items.size() < 3) {
      // Two groups ("100,220") may be one number or two.
      if (run.items.size() == 2 && run.last == k) {
        doubt("'" + grouped_text(t_[k]) + "' may be one number or a list");
        used_[k] = true;
        ++reading_.unread;
      }
      return;
    }
    mark_used(k, run.last);
    for (size_t j = k; j <= run.last; ++j) claimed_[j] = true;  // a list's items are no values of their own
    lists_.push_back({k, json_list(run.items), run.last});
  }

  // ---- Step 3: lists to list inputs, by the words before them or else in order.
  void place_lists() {
    std::vector<const InputSpec*> inputs;
    for (const InputSpec& in : p_.inputs)
      if (list_type_depth(in.type) > 0 && !is_stated(in.symbol)) inputs.push_back(&in);
    // The words before a list name its input; also a single list of two list inputs goes to
    // the one its words name, never by its order to another.
    if (!lists_.empty() && inputs.size() >= 2) {
      std::vector<WordSet> words;
      for (const InputSpec* in : inputs) words.push_back(input_word_set(*in));
      ScoreMatrix scores(lists_.size(), std::vector<float>(inputs.size(), 0.0f));
      bool any_positive = false;
      for (size_t r = 0; r < lists_.size(); ++r) {
        if (!lists_[r].value.is_array()) continue;
        // The words around a run of numbers are those before its first and after its last.
        const std::vector<ContextWord> context =
            value_context_words(t_, lists_[r].token, lists_[r].last - lists_[r].token);
        const size_t depth = nesting_depth(lists_[r].value);
        for (size_t c = 0; c < inputs.size(); ++c) {
          if (list_type_depth(inputs[c]->type) != depth) continue;
          scores[r][c] = phrase_match_score(context, words[c], index_.idf);
          any_positive = any_positive || scores[r][c] > 0.0f;
        }
      }
      const Assignment a = assign_stated_values(scores, LIST_MARGIN);
      if (a.open_rows.empty() && a.pairs.size() == lists_.size()) {
        for (const auto& [r, c] : a.pairs) place_list(*inputs[c], lists_[r]);
        lists_.clear();
        return;
      }
      if (any_positive) doubt("which list is which is not clear from the words before them");
    }
    size_t cursor = 0;
    for (StatedList& list : lists_) {
      const size_t depth = nesting_depth(list.value);
      bool placed = false;
      while (cursor < inputs.size()) {
        const InputSpec& in = *inputs[cursor];
        if (list_type_depth(in.type) == depth) {
          place_list(in, list);
          ++cursor;
          placed = true;
          break;
        }
        if (in.required) break;
        ++cursor;
      }
      if (!placed) ++reading_.unread;
    }
    lists_.clear();
  }

  // A list whose unit is not the input's is no value of it, nor of another.
  void place_list(const InputSpec& in, const StatedList& list) {
    size_t unit_used = 0;
    if (!list_unit_fits(in, list.last, &unit_used)) {
      ++reading_.unread;
      return;
    }
    place(in, InputValue::from_json(list.value),
          Placement{nullptr, {list.token, list.token, list.last + unit_used}, {}, std::nullopt, false});
  }

  // ---- Steps 4 to 6: stated numbers to numeric inputs by the words around them.
  struct StatedNumber {
    size_t token;
    std::optional<ScannedUnit> unit;
    bool percent;
    std::vector<ContextWord> context;
    double value;                        // the number as read, in the base a word names
    std::string text;                    // its text as written, in decimal digits
    std::optional<std::string> decibel;  // the decibel word written after it
    std::optional<Qualifier> qualifier;  // the measure written with it
    std::optional<RatioUnit> ratio;      // a pure ratio written as its unit ("10 mV/V")
    std::optional<BasedNumber> based;    // the base a word names, which only a code takes
    size_t extent;                       // the tokens of its unit
    std::string named;                   // the symbol it is written for ("20 V for Vin"), lower-cased
    std::string symbol_before;           // the symbol written right before it ("n 12"), lower-cased
  };

  // Why what is written with the number (a measure, decibels, a percentage or ratio, a base)
  // keeps the input from taking it; nothing when the input takes it as written.
  std::optional<std::string> refusal(const StatedNumber& n, const InputSpec& in, bool dimensioned) const {
    if (n.qualifier && n.qualifier->measure != input_measure(in)) return qualifier_doubt(*n.qualifier);
    if (n.decibel && (dimensioned || !takes_decibels(in) || !is_plain_decibel(*n.decibel)))
      return decibel_doubt(t_, n.token, *n.decibel);
    if ((n.percent || n.ratio) && !dimensioned && takes_decibels(in)) return not_decibels_doubt(t_, n.token, n.extent, in);
    if (n.based && !n.based->written.empty() && !takes_code(in)) return code_only_doubt(*n.based);
    return std::nullopt;
  }

  // The word at k is written as the symbol of an input: as declared, or in any case when the
  // symbol has three characters or more; a stop word ("a", "is") is no symbol here.
  bool names_input_at(size_t k) const {
    if (!exists(k) || t_[k].cls != TokenClass::Word) return false;
    if (!holds(index_.input_symbols, t_[k].lower)) return t_[k].lower.find('_') != std::string::npos && input_named(t_[k].lower);
    // A symbol that is also a stop word ("If", "Is") names its input only as declared and not
    // where a sentence opens ("If the supply ...").
    const bool stop = is_stop_word(t_[k].lower);
    if (stop && (k == 0 || t_[k].line_start || t_[k - 1].text == "." || t_[k - 1].text == "?" || t_[k - 1].text == "!")) return false;
    if (!stop && char_count(t_[k].text) >= 3) return true;
    return holds(index_.declared_input_symbols, t_[k].text);
  }

  // The word at k names the next value itself ("Q=0.707", "R: 5 kohm").
  bool opens_assignment(size_t k) const {
    return exists(k + 2) && (text_is(t_[k + 1], "=") || text_is(t_[k + 1], ":")) &&
           (t_[k + 2].cls == TokenClass::Number || t_[k + 2].cls == TokenClass::List);
  }

  // The input a value is written for by its symbol after "for" ("20 V for Vin", k at "for"),
  // lower-cased; only that input takes the value.
  std::string written_for(size_t k) const {
    if (exists(k) && t_[k].lower == "dc") ++k;  // "5 V DC for Vs"
    // A symbol in parentheses right after the value names it as well: "45 kΩ (Rf)".
    if (exists(k + 2) && text_is(t_[k], "(") && text_is(t_[k + 2], ")") &&
        (names_input_at(k + 1) || (!is_stop_word(t_[k + 1].lower) && input_named(t_[k + 1].lower))))
      return symbol_of(t_[k + 1].lower);
    if (!exists(k + 1) || t_[k].lower != "for" || opens_assignment(k + 1)) return "";
    // After "for" a symbol of this capability's own names its input in any case ("for vf").
    if (names_input_at(k + 1) || (!is_stop_word(t_[k + 1].lower) && input_named(t_[k + 1].lower)))
      return symbol_of(t_[k + 1].lower);
    return "";
  }

  // The lower-cased symbol of this capability's input the word names, or the word itself.
  std::string symbol_of(const std::string& lower) const {
    const InputSpec* in = input_named(lower);
    return in ? text_lower(in->symbol) : lower;
  }

  // The symbol written right before the value at `at` ("n 12", "n is 12", "n of 12"),
  // lower-cased: the input it names takes the value when it can.
  std::string written_after(size_t at) const {
    if (t_[at].line_start) return "";  // a symbol ending the line before names nothing on this one
    size_t b = at;
    if (b > 0 && text_is(t_[b - 1], "(")) --b;  // "n (16)"
    auto word_at = [&](size_t k, std::string_view w) { return t_[k].cls == TokenClass::Word && t_[k].lower == w; };
    // "set RA to 1 kohm", "set RA to 1 kohm, RB to 10 kohm"
    const bool to = b > 1 && word_at(b - 1, "to") && is_value_neutral_word_at(t_, b - 1);
    if (to && names_input_at(b - 2)) return symbol_of(t_[b - 2].lower);
    if (to && is_before_to_word(t_[b - 2].lower)) {
      b -= 2;  // "Vin set to 10 V", "R equal to 5 kohm", "RA comes to 1 kohm"
      if (b > 1 && is_stating_word(t_[b - 1].lower) && !names_input_at(b - 1)) --b;
    } else if (b > 0 && t_[b - 1].cls == TokenClass::Word && (is_stating_word(t_[b - 1].lower) || word_at(b - 1, "at"))) {
      --b;  // "n is 12", "we pick RA at 1 kohm"
    } else if (b > 0 && text_is(t_[b - 1], "\u2192")) {
      --b;  // "RA -> 1 kohm"
    }
    if (b > 0 && names_input_at(b - 1)) return symbol_of(t_[b - 1].lower);
    // "given Is 1e-14 A": the word read as "is" is the symbol itself.
    const size_t last = at > 0 && text_is(t_[at - 1], "(") ? at - 1 : at;
    return b < last && last > 0 && names_input_at(last - 1) ? symbol_of(t_[last - 1].lower) : "";
  }

  // The names of inputs listed right before the value at `at` ("R1 and R2 are", "L1, L2 and M
  // =", "R1/R2 ="), as written; nothing when one name or none stands there.
  std::optional<std::string> names_listed_before(size_t at) const {
    // Besides the words that state a value, those that share it among the names ("are both").
    static constexpr std::string_view SHARED[] = {"both", "each", "all"};
    auto links = [&](const QuestionToken& t) {
      return text_is(t, "(") || text_is(t, ":") || text_is(t, "=") || (t.cls == TokenClass::Word && is_stating_word(t.lower)) ||
             std::find(std::begin(SHARED), std::end(SHARED), t.lower) != std::end(SHARED);
    };
    size_t b = at;
    bool assigned = false;  // "=" or ":" joins the names to the values
    while (b > 0 && links(t_[b - 1])) {
      assigned = assigned || text_is(t_[b - 1], "=") || text_is(t_[b - 1], ":");
      --b;
    }
    if (b < 3 || !names_input_at(b - 1)) return std::nullopt;
    // "for C, Vin is" lists no names: a comma joins them only before "and" ("L1, L2 and M are")
    // or "=" ("VT, VA = 25 mV, 50 V").
    const QuestionToken& joint = t_[b - 2];
    if (joint.lower != "and" && !text_is(joint, "/") && !text_is(joint, "&") && !(assigned && text_is(joint, ",")))
      return std::nullopt;
    // The unit of a value before ("6.8 V, f is 100 MHz", "A is 10 V/V and beta is", "680R and
    // rz is") is no name, nor a name a value before is written for ("2.2e4 ohm for RB and C is").
    // The first name opens the list: a mark or a stop or linking word stands before it, no word
    // of a phrase it ends ("a high-pass ladder, R = 10 kohm").
    const size_t first = b - 3;
    const bool opens = first == 0 || t_[first - 1].cls == TokenClass::Punctuation ||
                       (t_[first - 1].cls == TokenClass::Word && t_[first - 1].lower != "for" &&
                        (is_stop_word(t_[first - 1].lower) || links_quantity_word(t_[first - 1].lower)));
    if (!opens || !names_input_at(first) || !t_[first].spaced || in_unit_of_value(first)) return std::nullopt;
    return written_text_of(first, 2);
  }

  // The token at k belongs to the unit of a number shortly before it.
  bool in_unit_of_value(size_t k) const {
    for (size_t j = k; j > 0 && k - j < 5; --j) {
      if (t_[j - 1].cls != TokenClass::Number) continue;
      const std::optional<ScannedUnit> u = read_unit(t_, j - 1).unit;
      if (u && j - 1 + u->used >= k) return true;
    }
    return false;
  }

  // The stated numbers in question order; a piece of a number, a unit not read whole, or a
  // number in a named base that is no number of it, is unread with the doubt that names it. A
  // number that only points elsewhere ("(page 12)") is no value at all.
  std::vector<StatedNumber> stated_numbers() {
    std::vector<StatedNumber> numbers;
    for (size_t k = 0; k < count(); ++k) {
      if (used_[k] || t_[k].cls != TokenClass::Number) continue;
      if (is_exponent(k)) {
        // A power mark written apart after a word raises nothing ("ripple is ^ 0.5 dB"): the
        // number after it is no exponent, and no value either.
        size_t mark = k - 1;
        if (text_is(t_[mark], "-") || text_is(t_[mark], "+")) --mark;  // the exponent's sign
        if (text_is(t_[mark], "*")) --mark;                            // "**"
        if (t_[mark].spaced && mark > 0 && t_[mark - 1].cls != TokenClass::Number) {
          doubt("'" + written_text_of(mark, k) + "' is not read as a number");
          used_[k] = true;
          ++reading_.unread;
        }
        continue;
      }
      if (is_reference_number(t_, k) || is_base_number(t_, k)) {
        used_[k] = true;
        continue;
      }
      if (const std::optional<NumberPiece> piece = number_piece(t_, k, &index_.input_symbols)) {
        doubt(piece_doubt(*piece));
        mark_used(piece->first, piece->last);
        ++reading_.unread;
        continue;
      }
      const WrittenUnit written = read_unit(t_, k);
      if (written.doubt || (!written.unit && spelled_unit_after(k))) {
        doubt(written.doubt ? *written.doubt : "the unit '" + t_[k + 1].text + "' of " + t_[k].text + " is not read");
        used_[k] = true;
        ++reading_.unread;
        continue;
      }
      StatedNumber n{k, written.unit, is_percent(k), {}, t_[k].number_value, t_[k].text, decibel_word(t_, k),
                     std::nullopt, std::nullopt, std::nullopt, 0, "", ""};
      if (const std::optional<BasedNumber> based = number_in_named_base(t_, k)) {
        if (based->base_number) used_[*based->base_number] = true;
        if (!based->value) {
          doubt(based->text);
          used_[k] = true;
          ++reading_.unread;
          continue;
        }
        n.value = *based->value;
        n.text = based->text;
        n.based = based;
      }
      n.ratio = ratio_unit(t_, k, n.unit);
      n.extent = n.ratio ? n.ratio->used : unit_extent(k, n.unit);
      n.qualifier = value_qualifier(t_, k, n.unit, n.extent, true);
      if (!n.unit && !n.percent && !n.ratio && !n.decibel && !n.based && !n.qualifier && unit_word_after(k)) {
        doubt("the unit '" + t_[k + 1].text + "' of " + t_[k].text + " is not read");
        used_[k] = true;
        ++reading_.unread;
        continue;
      }
      size_t context_extent = n.extent;
      if (n.qualifier && n.qualifier->first > k) {
        // A measure written after the value is the value's: "0-pk" holds no number of its own,
        // and the words after it are the value's words.
        mark_used(n.qualifier->first, n.qualifier->last);
        for (size_t q = n.qualifier->first; q <= n.qualifier->last; ++q)
          if (t_[q].cls == TokenClass::Number) context_extent = n.qualifier->last - k;
      }
      n.context = value_context_words(t_, k, context_extent);
      if (const std::optional<std::string> names = names_listed_before(k)) {
        // "R1 and R2 are 10 kΩ and 20 kΩ": the value is not the last name's alone.
        doubt(written_text_of(k, n.extent) + " is written for " + *names + " together");
        mark_used(k, k + n.extent);
        claimed_[k] = true;
        ++reading_.unread;
        continue;
      }
      n.named = written_for(k + n.extent + 1);
      n.symbol_before = written_after(k);
      claimed_[k] = !n.named.empty() || !n.symbol_before.empty();
      numbers.push_back(std::move(n));
    }
    return numbers;
  }

  void place_numbers() {
    std::vector<StatedNumber> numbers = stated_numbers();
    std::vector<const InputSpec*> inputs;
    for (const InputSpec& in : p_.inputs)
      if (is_numeric_type(in.type) && !is_stated(in.symbol)) inputs.push_back(&in);
    std::vector<WordSet> words;
    for (const InputSpec* in : inputs) words.push_back(input_word_set(*in));

    ScoreMatrix scores(numbers.size(), std::vector<float>(inputs.size(), 0.0f));
    // A number some input would take but for what is written with it: left unread, the doubt
    // names what was written.
    std::vector<std::optional<std::string>> held_back(numbers.size());
    auto fits = [&](const StatedNumber& n, const InputSpec& in) {
      const Dimension* dim = kind_dimension(model_, in.kind);
      bool fit = dim ? (n.unit && n.unit->unit.dimension == *dim) : unit_is_plain(n.unit);
      if (in.type == "integer") fit = fit && is_whole(bound_value(n, in)) && !n.percent;
      return fit;
    };
    for (StatedNumber& n : numbers) {
      // A symbol right before the value names its input only where that input can take it ("a
      // capacitor across Rf of 1.59 nF" names no value of Rf).
      if (n.symbol_before.empty() || !n.named.empty()) continue;
      for (const InputSpec* in : inputs)
        if (text_lower(in->symbol) == n.symbol_before && fits(n, *in) && !refusal(n, *in, kind_dimension(model_, in->kind)))
          n.named = n.symbol_before;
    }
    for (size_t r = 0; r < numbers.size(); ++r) {
      const StatedNumber& n = numbers[r];
      for (size_t c = 0; c < inputs.size(); ++c) {
        const InputSpec& in = *inputs[c];
        const Dimension* dim = kind_dimension(model_, in.kind);
        if (!n.named.empty() && text_lower(in.symbol) != n.named) continue;
        if (!fits(n, in)) continue;
        if (std::optional<std::string> why = refusal(n, in, dim != nullptr)) {
          if (!held_back[r]) held_back[r] = std::move(why);
          continue;
        }
        // A value written for a symbol is that input's, whatever the words around it.
        scores[r][c] = phrase_match_score(n.context, words[c], index_.idf) + (n.named.empty() ? 0.0f : 1.0f);
      }
    }
    // An input a value is written for is claimed by that value: the other numbers are not its
    // rivals for it.
    for (size_t r = 0; r < numbers.size(); ++r) {
      if (numbers[r].named.empty()) continue;
      for (size_t c = 0; c < inputs.size(); ++c)
        if (text_lower(inputs[c]->symbol) == numbers[r].named)
          for (size_t other = 0; other < numbers.size(); ++other)
            if (numbers[other].named.empty()) scores[other][c] = 0.0f;
    }
    // A number no words place, whose kind only one input and no output has, is offered to that
    // input ("the thermal voltage at 300 K"); its clause still decides whether it stays.
    for (size_t r = 0; r < numbers.size(); ++r) {
      if (!numbers[r].unit || std::any_of(scores[r].begin(), scores[r].end(), [](float x) { return x > 0.0f; })) continue;
      const InputSpec* sole = sole_input_of(numbers[r].unit->unit.dimension);
      for (size_t c = 0; c < inputs.size(); ++c)
        if (inputs[c] == sole && fits(numbers[r], *inputs[c]) && !refusal(numbers[r], *inputs[c], true))
          scores[r][c] = KIND_ONLY_SCORE;
    }
    Assignment a = assign_stated_values(scores, NUMBER_MARGIN);
    for (const auto& [r, c] : a.pairs) bind_number(numbers[r], *inputs[c]);
    for (size_t r : a.open_rows)
      if (held_back[r]) doubt(*held_back[r]);
    reading_.unread += a.open_rows.size();
  }

  // The plain number an input takes from a stated number: scaled by its ratio unit, or by its
  // percent where the input's meaning does not say percent.
  static double bound_value(const StatedNumber& n, const InputSpec& in) {
    if (n.ratio) return apply_ratio(n.value, n.ratio->scale);
    if (n.percent && text_lower(in.meaning).find("percent") == std::string::npos) return n.value / 100.0;
    return n.value;
  }

  void bind_number(const StatedNumber& n, const InputSpec& in) {
    Placement where{nullptr, {n.token, n.token, n.token + n.extent}, {}, dimension_of(in), true};
    if (n.decibel) where.read_with.emplace_back(n.token + 1, n.token + 1);
    if (n.qualifier) where.read_with.emplace_back(n.qualifier->first, n.qualifier->last);
    if (n.based) where.read_with.emplace_back(n.based->first, n.based->last);
    if (kind_dimension(model_, in.kind) && n.unit) {
      place(in, InputValue::from_text(n.text + " " + n.unit->text), std::move(where));
    } else if (n.percent && text_lower(in.meaning).find("percent") == std::string::npos) {
      place(in, InputValue::from_float(n.value / 100.0), std::move(where));
    } else if (in.type == "integer") {
      place(in, InputValue::from_int(saturating_int(bound_value(n, in))), std::move(where));
    } else {
      place(in, InputValue::from_float(bound_value(n, in)), std::move(where));
    }
  }

  std::optional<Dimension> dimension_of(const InputSpec& in) const {
    const Dimension* dim = kind_dimension(model_, in.kind);
    return dim ? std::optional<Dimension>(*dim) : std::nullopt;
  }

  // The one input of the capability whose kind is of the dimension, where no other input and no
  // output is of it; nullptr otherwise.
  const InputSpec* sole_input_of(const Dimension& dim) const {
    auto of_dim = [&](const std::string& kind) {
      const Dimension* d = kind_dimension(model_, kind);
      return d && *d == dim;
    };
    const InputSpec* sole = nullptr;
    for (const InputSpec& in : p_.inputs) {
      if (!of_dim(in.kind)) continue;
      if (sole) return nullptr;
      sole = &in;
    }
    const bool output_too =
        std::any_of(p_.outputs.begin(), p_.outputs.end(), [&](const OutputSpec& o) { return of_dim(o.kind); });
    return output_too ? nullptr : sole;
  }

  // ---- Every stored value's clause: each of its tokens read, and no value of its kind written
  // right after it that no name claims (a correction, or the same value spelt twice).
  class InputClauseNames final : public ClauseNames {
   public:
    InputClauseNames(const ProcedureReader& reader, const Placement& p)
        : r_(reader), p_(p), words_(reader.name_words_of_input(*p.input)) {}

    bool is_own_name(size_t k) const override {
      const QuestionToken& t = r_.t_[k];
      // A unit names no input, even one whose meaning says it ("ripple in dB").
      if (t.text == "%" || t.lower == "percent" || (k > 0 && decibel_word(r_.t_, k - 1))) return false;
      if (t.cls == TokenClass::Punctuation) return holds(words_, t.text);
      if (t.cls != TokenClass::Word) return false;
      // What follows an ordinal glued to the value is read as a word ("5th-order").
      const bool glued_to_value = k > 0 && p_.tokens.first <= k - 1 && k - 1 <= p_.tokens.last;
      if (r_.glued_to_number(k) && !glued_to_value) return false;  // another number's suffix ("4th")
      if (!glued_to_value) return is_own_symbol(k) || names_word_at(words_, r_.t_, k);
      const std::string_view w = r_.after_ordinal(k);
      // An ordinal alone says which, not how many, unless a noun of the name follows ("8th order").
      if (w.empty()) return r_.exists(k + 1) && r_.t_[k + 1].cls == TokenClass::Word && is_own_name(k + 1);
      return is_own_symbol(k) || names_word(words_, w);
    }

    bool names_the_circuit(size_t k) const override {
      const QuestionToken& t = r_.t_[k];
      if (t.cls != TokenClass::Word) return false;
      const WordSet& circuit = r_.own_entry().circuit_words;
      return names_word(circuit, r_.after_ordinal(k)) || names_word_at(circuit, r_.t_, k);
    }

    const std::vector<std::vector<std::string>>& titles() const override { return r_.own_entry().titles; }

    bool names_the_asked(size_t k) const override { return r_.names_the_asked(k); }

    bool is_designator(size_t k) const override { return r_.is_designator(k); }

    // A symbol spelt as a stop word ("Is", "If") is the symbol only as declared: "is" states.
    // A symbol glued to a number before it is that number's factor ("2RB"), not the name.
    bool is_own_symbol(size_t k) const override {
      const QuestionToken& t = r_.t_[k];
      return t.cls == TokenClass::Word && !r_.glued_to_number(k) && r_.input_named(t.lower) == p_.input &&
             (!is_stop_word(t.lower) || t.text == p_.input->symbol);
    }

    // The symbol of another input of this capability, as the reader takes symbols; also one
    // written in another case where it is joined to a value ("ra = RB = 1 kΩ"). A symbol of
    // another capability's input names nothing here: it is a word like any other.
    bool is_other_name(size_t k) const override {
      const QuestionToken& t = r_.t_[k];
      if (t.cls != TokenClass::Word || r_.glued_to_number(k)) return false;
      const InputSpec* named = r_.input_named(t.lower);
      if (!named || named == p_.input) return false;
      return r_.names_input_at(k) || (r_.exists(k + 1) && (text_is(r_.t_[k + 1], "=") || text_is(r_.t_[k + 1], ":")));
    }

    // ... also as a piece of a hyphenated word of it ("sink" of "sink-to-ambient thermal resistance")
    // that is no piece of the input's own name.
    bool is_output_word(size_t k) const override { return r_.t_[k].cls == TokenClass::Word && r_.names_output(k); }

    bool is_output_word_of_kind(size_t k) const override {
      if (!is_output_word(k)) return false;
      for (size_t i = 0; i < r_.p_.outputs.size(); ++i) {
        const Dimension* dim = kind_dimension(r_.model_, r_.p_.outputs[i].kind);
        const bool of_kind = p_.dimension ? dim && *dim == *p_.dimension : !dim;
        if (of_kind && names_word(r_.own_entry().output_names[i], r_.t_[k].lower)) return true;
      }
      return false;
    }

    bool is_other_input_word(size_t k) const override {
      const QuestionToken& t = r_.t_[k];
      if (t.cls != TokenClass::Word || is_stop_word(t.lower)) return false;
      const std::string w = normalize_word(without_apostrophes(t.lower));
      auto piece_of = [&](const WordSet& names) {
        return std::any_of(names.begin(), names.end(), [&](const std::string& name) {
          if (name.find('-') == std::string::npos) return false;
          const std::vector<std::string_view> pieces = hyphen_pieces(name);
          return std::find(pieces.begin(), pieces.end(), w) != pieces.end();
        });
      };
      const bool own_piece = w.size() >= 3 && piece_of(words_);
      for (const InputSpec& in : r_.p_.inputs)
        if (&in != p_.input && (names_word_at(r_.name_words_of_input(in), r_.t_, k) ||
                                (w.size() >= 3 && !own_piece && piece_of(r_.name_words_of_input(in)))))
          return true;
      return false;
    }

    bool names_a_quantity(size_t k) const override {
      return r_.t_[k].cls == TokenClass::Word && (r_.names_something(k) || r_.names_output(k));
    }

    // The unit, decibels, percent or measure of a number before it ("1 V peak input at 1 kHz").
    bool is_other_value(size_t k) const override {
      if (r_.in_unit_of_value(k) ||
          (k > 0 && r_.t_[k - 1].cls == TokenClass::Number && (decibel_word(r_.t_, k - 1) || r_.is_percent(k - 1))))
        return true;
      for (size_t j = k; j > 0 && k - j < 4; --j) {
        if (r_.t_[j - 1].cls != TokenClass::Number) continue;
        const std::optional<ScannedUnit> u = read_unit(r_.t_, j - 1).unit;
        const std::optional<Qualifier> q = value_qualifier(r_.t_, j - 1, u, r_.unit_extent(j - 1, u), false);
        return q && q->first <= k && k <= q->last;
      }
      return false;
    }

    bool is_read_with_value(size_t k) const override {
      return std::any_of(p_.read_with.begin(), p_.read_with.end(),
                         [&](const auto& span) { return span.first <= k && k <= span.second; });
    }

    // A rival is another input or an output of the value's kind (both plain, or of one
    // dimension) whose name holds every word written: "the input is 10 kΩ" names no input
    // resistance where an output is the input resistance, "a 10 nF timing capacitance" is no
    // timing resistor.
    bool tell_apart(const std::vector<std::string>& words) const override {
      auto holds_all = [&](const WordSet& names) {
        return std::all_of(words.begin(), words.end(), [&](const std::string& w) { return names_word(names, w); });
      };
      const IndexedCapability& own = r_.own_entry();
      const size_t self = static_cast<size_t>(p_.input - r_.p_.inputs.data());
      // Words of the unit the input's meaning gives ("an 18-bit converter" of a resolution in
      // bits) name the unit, not the input: they tie where no other input or output is given in it.
      if (!own.input_units[self].empty() && holds_all(own.input_units[self])) {
        for (size_t i = 0; i < own.input_units.size(); ++i)
          if (i != self && holds_all(own.input_units[i])) return false;
        return std::none_of(own.output_units.begin(), own.output_units.end(), holds_all);
      }
      for (size_t i = 0; i < r_.p_.inputs.size(); ++i)
        if (i != self && of_value_kind(r_.p_.inputs[i].kind) && holds_all(own.input_names[i])) return false;
      for (size_t i = 0; i < r_.p_.outputs.size(); ++i)
        if (of_value_kind(r_.p_.outputs[i].kind) && holds_all(own.output_names[i])) return false;
      return true;
    }

    bool only_one_of_its_kind() const override {
      return p_.dimension && r_.sole_input_of(*p_.dimension) == p_.input;
    }

    bool of_value_kind(const std::string& kind) const {
      const Dimension* dim = kind_dimension(r_.model_, kind);
      return p_.dimension ? dim && *dim == *p_.dimension : !dim;
    }

    const Dimension* value_dimension() const override { return p_.dimension ? &*p_.dimension : nullptr; }

    bool is_value_of_kind(size_t k) const override {
      for (size_t j = k + 1; j > 0 && k + 1 - j < 4; --j) {
        const size_t at = j - 1;
        if (r_.t_[at].cls != TokenClass::Number) continue;
        const std::optional<ScannedUnit> u = read_unit(r_.t_, at).unit;
        return p_.dimension ? u && u->unit.dimension == *p_.dimension : unit_is_plain(u);
      }
      return false;
    }

    bool is_placed_value(size_t k) const override {
      for (size_t j = k + 1; j > 0 && k + 1 - j < 4; --j) {
        const size_t at = j - 1;
        if (std::any_of(r_.placements_.begin(), r_.placements_.end(), [&](const Placement& q) {
              return &q != &p_ && q.tokens.first <= at && at <= q.tokens.last;
            }))
          return true;
        if (r_.t_[at].cls == TokenClass::Number || r_.t_[at].cls == TokenClass::List) return false;
      }
      return false;
    }

    bool takes_temperature() const override { return r_.takes_temperature(); }

   private:
    const ProcedureReader& r_;
    const Placement& p_;
    const WordSet& words_;
  };

  // The word is a word of the asked output's name ("closed-loop gain"); a stop word only
  // within it ("energy stored on C").
  bool names_the_asked(size_t k) const {
    if (asked_head_.first <= k && k < asked_head_.second) return true;
    if (!asked_output_ || t_[k].cls != TokenClass::Word) return false;
    // Written as a name: two of its words together, or one hyphenated ("closed-loop"); one plain
    // word alone ("error") may say something of the value beside it.
    const WordSet& names = own_entry().output_names[static_cast<size_t>(asked_output_ - p_.outputs.data())];
    auto asked = [&](size_t j) {
      return t_[j].cls == TokenClass::Word && !is_stop_word(t_[j].lower) && names_word_at(names, t_, j);
    };
    if (!is_stop_word(t_[k].lower))
      return asked(k) && (t_[k].lower.find('-') != std::string::npos || (k > 0 && asked(k - 1)) ||
                          (exists(k + 1) && asked(k + 1)));
    return k > 0 && exists(k + 1) && names_word_at(names, t_, k) && asked(k - 1) && asked(k + 1);
  }

  // A part number ("NE555"), or a reference designator alone in parentheses ("(U1)", "(IC2)") that
  // is no input's symbol.
  bool is_designator(size_t k) const {
    const QuestionToken& t = t_[k];
    if (t.cls != TokenClass::Word) return false;
    if (is_part_number(t)) return true;
    // "an LM358N-based stage": the part the circuit is built on.
    if (t.text.ends_with("-based")) {
      QuestionToken part = t;
      part.text.resize(t.text.size() - 6);
      return is_part_number(part);
    }
    // In parentheses alone ("(U7B)"), or after a word that points at a part ("see R9", "ref.
    // C12", "part U3").
    const bool bracketed = k > 0 && exists(k + 1) && text_is(t_[k - 1], "(") && text_is(t_[k + 1], ")");
    return (bracketed || part_pointer_before(t_, k)) && designator_shape(t, index_.input_symbols);
  }

  void check_clauses() {
    std::vector<const InputSpec*> refused;
    auto refuse = [&](const Placement& p, std::string why) {
      doubt(std::move(why));
      stated_.erase(p.input->symbol);
      refused.push_back(p.input);
      ++reading_.unread;
    };
    auto is_refused = [&](const Placement& p) {
      return std::find(refused.begin(), refused.end(), p.input) != refused.end();
    };
    // A value refused is one no input took, and as such says something of a name or a value
    // joined right after it ("1E6 code of 9", "20 pF at 1.8 V"): the others are judged again
    // without it.
    for (bool again = true; again;) {
      again = false;
      for (Placement& p : placements_) {
        ClauseVerdict verdict = judge_value_clause(t_, p.tokens, InputClauseNames(*this, p));
        p.clause = {std::min(verdict.first, p.tokens.name_first), std::max(verdict.last, p.tokens.last + 1)};
        p.clause_read = std::move(verdict.read);
        if (verdict.unread || !verdict.tied) {
          refuse(p, clause_doubt(t_, p.tokens, verdict, p.input->symbol));
          again = true;
        }
      }
      std::erase_if(placements_, is_refused);
    }
    // A value of the same kind right beside a placed one that no name claims: a correction, the
    // same value spelt again, or the other end of a range.
    for (const Placement& p : placements_) {
      if (!p.number) continue;
      std::optional<size_t> rival = unclaimed_value_beside(p, true);
      if (!rival && !named_by_noun_after(p)) rival = unclaimed_value_beside(p, false);
      if (rival)
        refuse(p, clause_doubt(t_, p.tokens, ClauseVerdict{*rival, true}, p.input->symbol,
                               *rival + unit_extent(*rival, read_unit(t_, *rival).unit)));
    }
    std::erase_if(placements_, is_refused);
  }

  // The nearest number after (or before) the value in its sentence that states a value of the
  // same kind, when nothing between the two names anything, no name claims it and no input took
  // it: "RB = 6.6 kΩ, no wait, 3.3 kΩ", "Vm at 100 V (1000000 mV)", "between 5 V and 10 V". Which
  // of the two is meant is not for the reader to say.
  std::optional<size_t> unclaimed_value_beside(const Placement& p, bool after) const {
    const size_t start = after ? p.tokens.last + 1 : p.tokens.name_first;
    bool only_marks_between = true;  // no word and no separator between the two
    for (size_t step = 0; step < count(); ++step) {
      if (!after && step >= start) break;
      const size_t k = after ? start + step : start - 1 - step;
      if (k >= count()) break;
      if (t_[k].cls == TokenClass::Word || ends_value_words(t_[k])) only_marks_between = false;
      // Before the value only the other end of a range stands so ("between 5 V and 10 V").
      if (!after && t_[k].cls == TokenClass::Word && !is_range_word(t_[k].lower)) return std::nullopt;
      if (t_[k].cls == TokenClass::List || ends_sentence_at(t_, k) || (!after && ends_value_words(t_[k]))) return std::nullopt;
      if (t_[k].cls == TokenClass::Word && (names_something(k) || is_asking_word(t_[k].lower))) return std::nullopt;
      if (t_[k].cls != TokenClass::Number || is_exponent(k) || is_reference_number(t_, k) || is_base_number(t_, k) ||
          is_name_number(t_, k, own_name_numbers()))
        continue;
      if (claimed_[k] || std::any_of(placements_.begin(), placements_.end(),
                                     [&](const Placement& q) { return q.tokens.first <= k && k <= q.tokens.last; }))
        return std::nullopt;
      // A piece of a number right beside the value, in its clause, may be another spelling of it
      // ("2:1", "(10k)").
      if (number_piece(t_, k, &index_.input_symbols)) return only_marks_between ? std::optional<size_t>(k) : std::nullopt;
      // Its kind must read as plainly as the value's own: a unit read whole, a ratio, decibels,
      // digits in a named base, or a plain number with no word after it that may be its unit.
      const WrittenUnit written = read_unit(t_, k);
      const bool ratio = ratio_unit(t_, k, written.unit) || is_percent(k) || decibel_word(t_, k) ||
                         number_in_named_base(t_, k);
      if (written.doubt || (!written.unit && !ratio && (spelled_unit_after(k) || unit_word_after(k))))
        return std::nullopt;
      const std::optional<ScannedUnit>& u = written.unit;
      const bool same_kind = p.dimension ? u && u->unit.dimension == *p.dimension : unit_is_plain(u);
      if (!same_kind) return std::nullopt;
      // The words after it may name it ("a 30.0 ps maximum clock-to-Q delay").
      const size_t unit_end = k + unit_extent(k, u) + (decibel_word(t_, k) ? 1 : 0);
      for (size_t j = unit_end + 1; j < count() && t_[j].lower != "and"; ++j) {
        if (ends_value_words(t_[j]) || t_[j].cls == TokenClass::Number || text_is(t_[j], ")") || text_is(t_[j], ":"))
          break;
        if (t_[j].cls == TokenClass::Word && names_something(j)) {
          // A word that names this same input alone makes it the input stated twice ("n 3 : 12
          // bits").
          if (!is_stop_word(t_[j].lower) && names_word(name_words_of_input(*p.input), t_[j].lower) &&
              std::none_of(p_.inputs.begin(), p_.inputs.end(), [&](const InputSpec& other) {
                return &other != p.input && names_word(name_words_of_input(other), t_[j].lower);
              }))
            return k;
          return std::nullopt;
        }
      }
      return k;
    }
    return std::nullopt;
  }

  // The value's own noun follows it ("12 bits of resolution"): it is no second end of a range.
  bool named_by_noun_after(const Placement& p) const {
    const size_t k = p.tokens.last + 1;
    return exists(k) && t_[k].cls == TokenClass::Word && !is_stop_word(t_[k].lower) &&
           names_word(name_words_of_input(*p.input), t_[k].lower);
  }

  // A word that joins the two ends of a range.
  static bool is_range_word(std::string_view lower) {
    return lower == "and" || lower == "to" || lower == "or" || lower == "through";
  }

  // The word names an output of this capability: its symbol or a word of its meaning's name.
  bool names_output(size_t k) const {
    const std::string& w = t_[k].lower;
    if (is_stop_word(w) || is_value_neutral_word(w)) return false;
    const std::vector<WordSet>& output_names = own_entry().output_names;
    return std::any_of(output_names.begin(), output_names.end(),
                       [&](const WordSet& words) { return names_word(words, w); });
  }

  // The word names an input of this capability or of another, by its symbol or a word of its
  // name; words that only join or point ("of", "the") name nothing.
  bool names_something(size_t k) const {
    const std::string& w = t_[k].lower;
    if (names_input_at(k) || input_named(w)) return true;
    if (is_stop_word(w) || is_value_neutral_word(w)) return false;
    for (const InputSpec& in : p_.inputs)
      if (names_word(name_words_of_input(in), w)) return true;
    return false;
  }

  const WordSet& name_words_of_input(const InputSpec& in) const {
    return own_entry().input_names[static_cast<size_t>(&in - p_.inputs.data())];
  }

  // The word is glued to a number before it: its suffix ("3rd", "5k"), never a name.
  bool glued_to_number(size_t k) const {
    return k > 0 && !t_[k].spaced && t_[k].cls == TokenClass::Word && t_[k - 1].cls == TokenClass::Number;
  }

  // A word glued to the number before it after its ordinal ("5th-order" gives "order"); the word
  // itself otherwise. An ordinal alone ("5th") gives the empty word.
  std::string_view after_ordinal(size_t k) const {
    std::string_view w = t_[k].lower;
    if (k == 0 || t_[k].spaced || t_[k - 1].cls != TokenClass::Number) return w;
    for (std::string_view suffix : {"st", "nd", "rd", "th"}) {
      if (!w.starts_with(suffix)) continue;
      w.remove_prefix(suffix.size());
      if (w.starts_with('-')) w.remove_prefix(1);
      return w;
    }
    return t_[k].lower;
  }

  // The capability's place in the index, found once; the index's size when it is not there.
  size_t own_index() const {
    if (!own_index_)
      for (own_index_ = 0; *own_index_ < index_.capabilities.size(); ++*own_index_)
        if (index_.capabilities[*own_index_].key == p_.key) break;
    return *own_index_;
  }

  // The capability's own entry of the index: its names as a clause reads them.
  const IndexedCapability& own_entry() const {
    return index_.capabilities[own_index()];  // every procedure of the model is in its index
  }

  const std::vector<std::string>& own_name_numbers() const { return own_entry().name_numbers; }

  // ---- The whole question: a reading is computed only when every token of it is read.
  class ReadingNames final : public QuestionNames {
   public:
    explicit ReadingNames(const ProcedureReader& reader) : r_(reader) {}

    bool names_the_capability(size_t k, bool& alone) const override {
      const IndexedCapability& own = r_.own_entry();
      const QuestionToken& t = r_.t_[k];
      // A mark of the name stands in it, also apart where a number of the name stood beside it
      // ("10-90 % rise time").
      if (t.cls == TokenClass::Punctuation)
        return holds(own.called_words, t.text) && (!t.spaced || r_.beside_name_number(k));
      if (t.cls != TokenClass::Word || !names_word_at(own.called_words, r_.t_, k)) return false;
      alone = r_.beside_name_number(k) || holds(own.proper_words, normalize_word(without_apostrophes(t.lower)));
      return true;
    }

    bool is_misspelt(size_t k) const override { return r_.t_[k].lower != r_.question_[r_.t_[k].at].lower; }

    bool is_synonym(size_t k) const override {
      return holds(r_.own_entry().synonym_words, normalize_word(without_apostrophes(r_.t_[k].lower)));
    }

    size_t output_count() const override { return r_.p_.outputs.size(); }

    bool names_output(size_t k, size_t i) const override {
      const WordSet& names = r_.own_entry().output_names[i];
      const QuestionToken& t = r_.t_[k];
      if (t.cls == TokenClass::Punctuation) return !t.spaced && holds(names, t.text);
      return t.cls == TokenClass::Word && names_word_at(names, r_.t_, k);
    }

    bool is_output_symbol(size_t k, size_t i) const override {
      return r_.t_[k].cls == TokenClass::Word && text_lower(r_.p_.outputs[i].symbol) == r_.t_[k].lower;
    }

    bool is_designator(size_t k) const override { return r_.is_designator(k); }

    bool takes_temperature() const override { return r_.takes_temperature(); }

    bool known_word(size_t k) const override { return r_.knows_word(r_.t_[k]); }

   private:
    const ProcedureReader& r_;
  };

  // What the placed values read: each value with its unit and name, and the words of its clause in
  // the roles the clause read them in.
  void record_placements() {
    for (size_t k = 0; k < count(); ++k)
      if (beside_name_number(k) && t_[k].text == "-")  // the hyphen of "Type-2 PLL", its number taken out
        record_.read(t_[k], ReadRole::CapabilityName, "joins a number of the name");
    for (const Placement& p : placements_) {
      for (const auto& [k, read] : p.clause_read) record_.read(t_[k], read.role, read.why);
      for (size_t k = p.tokens.name_first; k < p.tokens.first; ++k)
        record_.read(t_[k], t_[k].cls == TokenClass::Punctuation ? ReadRole::Mark : ReadRole::InputName);
      record_.read(t_, p.tokens.first, p.tokens.choice ? p.tokens.last + 1 : p.tokens.first + 1, ReadRole::Value);
      record_.read(t_, p.tokens.first + 1, p.tokens.last + 1, ReadRole::Unit);
      for (const auto& [first, last] : p.read_with) record_.read(t_, first, last + 1, ReadRole::Unit);
    }
  }

  void check_whole_question() {
    if (!reading_.complete()) return;
    record_placements();
    record_whole_question(t_, ReadingNames(*this), record_);
    if (const std::optional<size_t> k = record_.first_unread()) doubt(record_.doubt(question_, *k));
    reading_.record = std::move(record_);
  }

  // A number of the capability's name, taken out, stood next to the token ("555 astable").
  bool beside_name_number(size_t k) const {
    const size_t at = origin_[k];
    return (k == 0 ? at > 0 : origin_[k - 1] + 1 < at) || (k + 1 == count() ? at + 1 < written_.size() : origin_[k + 1] > at + 1);
  }

  bool takes_temperature() const { return takes_temperature_; }

  // ---- Step 7: a choice named in the question's words. A choice whose words are only ever
  // part of a longer choice written there ("inverting" in "non-inverting") is not written.
  void read_choices() {
    // The words as question_words gives them, each with the token it comes from.
    std::vector<std::string> words;
    std::vector<size_t> word_token;
    for (size_t k = 0; k < count(); ++k) {
      if (t_[k].cls != TokenClass::Word) continue;
      for (const std::string& w : question_words(t_.subspan(k, 1))) {
        words.push_back(w);
        word_token.push_back(k);
      }
    }
    struct Span {
      size_t choice, start, length;
    };
    for (const InputSpec& in : p_.inputs) {
      if (in.type != "choice" || is_stated(in.symbol)) continue;
      std::vector<Span> spans;
      for (size_t k = 0; k < in.choices.size(); ++k) {
        const std::vector<std::string> run = label_words(in.choices[k]);
        if (run.empty() || run.size() > words.size()) continue;
        for (size_t s = 0; s + run.size() <= words.size(); ++s)
          if (std::equal(run.begin(), run.end(), words.begin() + static_cast<long>(s)))
            spans.push_back({k, s, run.size()});
        // Its words written as one ("halfwave", "noninverting").
        if (run.size() >= 2) {
          std::string joined;
          for (const std::string& w : run) joined += w;
          for (size_t s = 0; s < words.size(); ++s)
            if (words[s] == joined) spans.push_back({k, s, 1});
        }
      }
      // "Butterworth or Chebyshev" in the name of a capability that takes either ("Butterworth or
      // Chebyshev low-pass filter order") lists the choices: it writes neither.
      const WordSet& circuit = own_entry().circuit_words;
      auto in_name = [&](const Span& a) {
        return std::all_of(words.begin() + static_cast<long>(a.start), words.begin() + static_cast<long>(a.start + a.length),
                           [&](const std::string& w) { return names_word(circuit, w); });
      };
      auto or_joined = [&](const Span& a) {
        if (!in_name(a)) return false;
        return std::any_of(spans.begin(), spans.end(), [&](const Span& b) {
          if (!in_name(b)) return false;
          if (b.choice == a.choice) return false;
          const Span& first = a.start < b.start ? a : b;
          const Span& second = a.start < b.start ? b : a;
          return first.start + first.length + 1 == second.start && words[first.start + first.length] == "or";
        });
      };
      std::vector<Span> listed;
      for (const Span& span : spans)
        if (!or_joined(span)) listed.push_back(span);
      spans = std::move(listed);
      auto inside_longer = [&](const Span& a) {
        return std::any_of(spans.begin(), spans.end(), [&](const Span& b) {
          return b.length > a.length && b.start <= a.start && a.start + a.length <= b.start + b.length;
        });
      };
      std::vector<const Span*> written;
      for (const Span& span : spans)
        if (!inside_longer(span) && std::none_of(written.begin(), written.end(),
                                                 [&](const Span* w) { return w->choice == span.choice; }))
          written.push_back(&span);
      if (written.size() == 1) {
        // Its clause is read like a stated value's ("a formerly non-inverting stage" is none).
        const size_t first = word_token[written[0]->start];
        const size_t last = word_token[written[0]->start + written[0]->length - 1];
        place(in, InputValue::from_text(in.choices[written[0]->choice]),
              Placement{nullptr, {first, first, last, true}, {}, std::nullopt, false});
      } else if (written.size() >= 2) {
        doubt("several values of " + in.symbol + " are written");
      }
    }
  }

  // The tokens of the words that name the asked quantity right after the asking word ("Find the
  // pole of ...", "What are the section Qs of ..."): they are the question, not a value's words.
  std::pair<size_t, size_t> asked_head_tokens() const {
    const auto [start, end] = find_asked_clause(t_);
    if (!exists(start) || !asks_at(t_, start)) return {0, 0};
    const std::vector<std::string> head = quantity_phrase_words(t_, count(), start + 1, end).head_words;
    for (size_t k = start + 1; !head.empty() && k + head.size() <= end; ++k) {
      bool match = true;
      for (size_t i = 0; i < head.size() && match; ++i)
        match = t_[k + i].cls == TokenClass::Word && without_apostrophes(t_[k + i].lower) == head[i];
      if (!match) continue;
      // Up to the first stop word: "the oscillation frequency once | the inductance of ... is
      // tripled" names the asked quantity before it.
      size_t end_head = k + 1;
      while (end_head < k + head.size() && !is_stop_word(t_[end_head].lower)) ++end_head;
      return {k, end_head};
    }
    return {0, 0};
  }

  const OutputSpec* output_named(const std::optional<std::string>& symbol) const {
    if (symbol)
      for (const OutputSpec& o : p_.outputs)
        if (o.symbol == *symbol) return &o;
    return nullptr;
  }

  // ---- Step 8: the inputs in declaration order, the needs, and optional inputs mentioned.
  void collect_inputs() {
    // (A title speaks of the capability, no input: "Re: ADC quantisation SNR with oversampling".)
    WordSet question;
    for (size_t k = 0; k < count();) {
      size_t end = k;
      while (end < count() && !t_[end].title) ++end;
      for (const std::string& w : question_words(t_.subspan(k, end - k))) question.insert(normalize_word(w));
      k = end + 1;
    }
    const float rare = rare_word_idf(index_);
    for (const InputSpec& in : p_.inputs) {
      if (auto it = stated_.find(in.symbol); it != stated_.end()) {
        reading_.inputs.emplace_back(in.symbol, std::move(it->second));
        stated_.erase(it);
      } else if (in.required) {
        reading_.needs.push_back(in.symbol);
      } else if (in.type != "choice") {
        for (const std::string& w : content_words(in.meaning)) {
          if (is_generic_word(w) || !holds(question, w)) continue;
          const float* idf = index_.idf_of(w);
          if (!idf || !(*idf >= rare)) continue;
          doubt("the question mentions '" + w + "' of the optional input " + in.symbol + ", which is not read");
          break;
        }
      }
    }
  }

  // ---- Second half.

  WordSet question_word_set() const {
    WordSet q;
    for (const std::string& w : question_words(t_)) q.insert(normalize_word(w));
    return q;
  }

  // Step 9: the asked output, and a word of its meaning the question leaves out.
  void find_target() {
    reading_.target = asked_.symbol;
    if (!reading_.target) {
      doubt("the question does not name a result this capability gives");
      return;
    }
    target_output_ = asked_output_;
    // A question that asks for the capability by its name ("555 astable: RA = ...") asks for its
    // main output, which it need not name further.
    if (!target_output_ || asked_.by_name) return;
    const Tokens meaning = tokenize_question(target_output_->meaning);
    const WordSet q = question_word_set();
    for (const std::string& word : quantity_phrase_words(meaning, meaning.size(), 0, meaning.size()).head_words) {
      for (const std::string& piece : normalized_pieces(word)) {
        if (char_count(piece) < 3 || is_stop_word(piece) || is_generic_word(piece) || holds(q, piece)) continue;
        doubt("the result is the '" + piece + "' one, which the question does not say");
        return;
      }
    }
  }

  static std::vector<std::string> normalized_pieces(std::string_view word) {
    std::vector<std::string> out;
    for (std::string_view piece : hyphen_pieces(word)) out.push_back(normalize_word(piece));
    return out;
  }

  // Every character an upper-case letter or an ASCII digit, at least two of them.
  static bool in_capitals(std::string_view text, bool needs_letter) {
    const std::vector<char32_t> cps = decode_code_points(text);
    if (cps.size() < 2) return false;
    bool letter = false;
    for (char32_t c : cps) {
      const bool digit = c >= '0' && c <= '9';
      if (!digit && !u_isUUppercase(static_cast<UChar32>(c))) return false;
      letter = letter || is_alphabetic(c);
    }
    return letter || !needs_letter;
  }

  bool in_placed_clause(size_t k) const {
    return std::any_of(placements_.begin(), placements_.end(),
                       [&](const Placement& p) { return p.clause.first <= k && k < p.clause.second; });
  }

  // Step 10: a word the capability does not mention, in capitals anywhere or rare in the asked
  // clause.
  void check_unmentioned_words() {
    const size_t own = own_index();
    if (own == index_.capabilities.size()) return;
    auto unmentioned = [&](const std::string& w) {
      doubt("the question asks about '" + w + "', which this capability does not mention");
    };
    for (size_t k = 0; k < count(); ++k) {
      const QuestionToken& t = t_[k];
      if (t.cls != TokenClass::Word || !in_capitals(t.text, true) || is_designator(k)) continue;
      const std::string w = normalize_word(t.lower);
      if (index_.idf_of(w) && !index_.capability_has_word(own, w)) return unmentioned(w);
    }
    const float rare = rare_word_idf(index_);
    const auto [start, end] = find_asked_clause(t_);
    for (size_t i = start; i < end; ++i) {
      const QuestionToken& t = t_[i];
      // A stated value ("C = 10 nF", "0.5 V/us", "V_D to 0.44 V"): the question states it, it does
      // not ask about it, so neither its name nor its unit is an asked word.
      if (named_[i] || in_placed_clause(i)) continue;
      if (t.cls == TokenClass::Number) {
        if (const std::optional<ScannedUnit> u = read_unit(t_, i).unit) i += u->used;
        else if (is_percent(i)) ++i;
        continue;
      }
      if (t.cls == TokenClass::Punctuation) {
        if (t.text.size() == 1 && std::string_view("/+*|").find(t.text[0]) != std::string_view::npos)
          return unmentioned(t.text);
        continue;
      }
      if (t.cls != TokenClass::Word || is_designator(i) || is_value_neutral_word_at(t_, i)) continue;
      if (record_.at(t.at).role == ReadRole::Label) continue;  // a label named again ("this trial")
      if (const size_t phrase = closed_phrase_from(t_, i, takes_temperature())) {  // "built around"
        i += phrase - 1;
        continue;
      }
      const bool caps = in_capitals(t.text, false);
      for (std::string_view piece : hyphen_pieces(t.lower)) {
        const std::string p = normalize_word(without_apostrophes(piece));
        if (is_stop_word(p) || char_count(p) < 2) continue;
        const float* idf = index_.idf_of(p);
        const bool flagged = caps || is_arithmetic_word(p) || (idf && *idf >= rare);
        if (flagged && !index_.capability_has_word(own, p)) return unmentioned(p);
      }
    }
  }

  // The content words of a name of three characters or more, without '-' and not generic.
  static WordSet significant_name_words(std::string_view name) {
    WordSet out;
    for (std::string& w : content_words(name))
      if (char_count(w) >= 3 && w.find('-') == std::string::npos && !is_generic_word(w)) out.insert(std::move(w));
    return out;
  }

  // Step 11: another capability that takes the same kinds of inputs, and none of the name words
  // that tell the two apart in the question.
  void check_look_alikes() {
    std::vector<std::string_view> keys;
    auto add_keys = [&](const InputSignature& sig) {
      auto it = index_.signatures.find(sig);
      if (it == index_.signatures.end()) return;
      for (const std::string& k : it->second)
        if (std::find(keys.begin(), keys.end(), k) == keys.end()) keys.push_back(k);
    };
    add_keys(input_signature(p_.inputs, true));
    InputSignature all = input_signature(p_.inputs, false);
    all.emplace_back("*", "all");
    add_keys(all);
    if (keys.size() < 2) return;
    const WordSet own = significant_name_words(p_.name);
    if (own.empty()) return;
    const WordSet q = question_word_set();
    size_t visited = 0;
    for (std::string_view key : keys) {
      if (key == p_.key) continue;
      if (visited++ == LOOK_ALIKES_MAX) break;
      const Procedure* other = find_capability_record(model_.procedures, key);
      if (!other) continue;
      const WordSet theirs = significant_name_words(other->name);
      std::vector<std::string> differ;
      for (const std::string& w : own)
        if (!holds(theirs, w)) differ.push_back(w);
      if (differ.empty()) continue;
      std::sort(differ.begin(), differ.end());
      if (std::none_of(differ.begin(), differ.end(), [&](const std::string& w) { return holds(q, w); })) {
        doubt("the question does not say '" + differ.front() + "', which tells this capability from " + other->name);
        return;
      }
    }
  }

  // Step 12: the asked words, the reader score, and an input that fits them better.
  void score_asked_words() {
    const auto [start, end] = find_asked_clause(t_);
    const size_t from =
        exists(start) && t_[start].cls == TokenClass::Word && opens_asked_clause(t_[start].lower) ? start + 1 : start;
    if (!asked_phrase_words(t_).empty()) {
      PhraseWords pw = quantity_phrase_words(t_, count(), from, end);
      head_ = std::move(pw.head_words);
      qualifiers_ = std::move(pw.qualifier_words);
    }
    if (head_.empty()) doubt("the question does not say which quantity it asks for");
    WordSet asked;
    auto add_asked = [&](const std::string& w) {
      std::string n = normalize_word(w);
      if (!is_stop_word(n) && !is_generic_word(n) && !is_value_neutral_word(n)) asked.insert(std::move(n));
    };
    for (const std::string& w : head_) add_asked(w);
    for (const std::string& w : qualifiers_) add_asked(w);
    if (!reading_.target) return;
    WordSet target_words;
    if (target_output_) {
      target_words = words_of(content_words(target_output_->meaning));
      target_words.insert(normalize_word(text_lower(target_output_->symbol)));
    }
    const size_t k = static_cast<size_t>(
        std::count_if(asked.begin(), asked.end(), [&](const std::string& w) { return holds(target_words, w); }));
    reading_.reader_score = static_cast<float>(k) + (*reading_.target == p_.primary ? 1.5f : 0.0f);
    for (const InputSpec& in : p_.inputs) {
      const WordSet words = input_word_set(in);
      const size_t m = static_cast<size_t>(
          std::count_if(asked.begin(), asked.end(), [&](const std::string& w) { return holds(words, w); }));
      if (m > k) {
        doubt("the asked quantity is the input " + in.symbol);
        return;
      }
    }
  }

  static void add_content_words(WordSet& set, std::string_view text) {
    for (std::string& w : content_words(text)) set.insert(std::move(w));
  }

  // Step 13: each asked head word is a word of the capability.
  void check_head_words() {
    WordSet v;
    add_content_words(v, p_.name);
    add_content_words(v, p_.topic);
    for (const std::string& k : p_.keywords) add_content_words(v, k);
    if (reading_.target && target_output_) {
      add_content_words(v, target_output_->meaning);
      insert_symbol_pieces(v, target_output_->symbol);
      v.insert(normalize_word(text_lower(target_output_->symbol)));
    }
    for (const std::string& h : head_) {
      const std::string n = normalize_word(h);
      if (is_stop_word(n) || is_generic_word(n) || is_value_neutral_word(h)) continue;
      if (char_count(n) < 3) return doubt("the asked quantity is written as the symbol '" + n + "'");
      if (h.find('-') == std::string::npos) {
        if (holds(v, n)) continue;
        return doubt("the asked '" + n + "' is not a word of this capability");
      }
      const std::vector<std::string> pieces = normalized_pieces(h);
      const bool pass = std::all_of(pieces.begin(), pieces.end(), [&](const std::string& piece) {
        return char_count(piece) < 3 || is_stop_word(piece) || is_generic_word(piece) || holds(v, piece);
      });
      if (pass || holds(v, n)) continue;
      return doubt("the asked '" + n + "' is not a word of this capability");
    }
  }

  // Step 14: the words after "of", "in", "for" ... name something of this capability.
  void check_qualifier_words() {
    if (qualifiers_.empty()) return;
    WordSet y;
    add_content_words(y, p_.name);
    for (const OutputSpec& o : p_.outputs) {
      add_content_words(y, o.meaning);
      y.insert(normalize_word(text_lower(o.symbol)));
    }
    // An input's symbol names it too: "the time constant of R = 2.2 kohm" asks about a result of
    // the capability's own R.
    for (const InputSpec& in : p_.inputs) {
      add_content_words(y, in.meaning);
      y.insert(normalize_word(text_lower(in.symbol)));
    }
    for (const std::string& k : p_.keywords) add_content_words(y, k);
    for (const std::string& word : qualifiers_) {
      for (const std::string& piece : normalized_pieces(word)) {
        if (is_stop_word(piece) || is_generic_word(piece) || is_value_neutral_word(piece) || holds(y, piece)) continue;
        return doubt("the question asks about a result of '" + piece + "', which this capability does not name");
      }
    }
  }
};

}  // namespace

WordSet input_word_set(const InputSpec& input) {
  WordSet set = words_of(content_words(input.meaning));
  insert_symbol_pieces(set, input.symbol);
  return set;
}

namespace {

WordSet quantity_name_words(const std::string& meaning, const std::string& symbol) {
  WordSet set = name_words(meaning);
  insert_symbol_pieces(set, symbol);
  set.insert(text_lower(symbol));
  return set;
}

}  // namespace

WordSet input_name_words(const InputSpec& input) { return quantity_name_words(input.meaning, input.symbol); }

WordSet output_name_words(const OutputSpec& output) { return quantity_name_words(output.meaning, output.symbol); }

bool is_name_number(TokenSpan tokens, size_t at, const std::vector<std::string>& name_numbers) {
  const QuestionToken& t = tokens[at];
  if (t.cls != TokenClass::Number || std::find(name_numbers.begin(), name_numbers.end(), t.text) == name_numbers.end())
    return false;
  // The 2 of "1010 base 2" names the base of the number before it, not the capability.
  if (is_base_number(tokens, at)) return false;
  if (at > 0 && (text_is(tokens[at - 1], "=") || text_is(tokens[at - 1], ":"))) return false;
  // The 2 of "2,35" is a piece of the number written, whatever the capability is called.
  if (is_joined_digits(tokens, at)) return false;
  return unit_is_plain(scan_unit_text(tokens, at));
}

namespace {

// Words with which a meaning adds to the name of its input a contrast, a condition, an alternative
// or another unit ("a ratio, not dB", "negative for reverse bias", "0 if none", "in dB", "half-wave
// or full-wave"): a note that starts there, or leaves out what follows, is no longer the meaning.
constexpr std::string_view MEANING_TURNS[] = {
    "about", "after", "at", "before", "but", "default", "except", "for", "if", "in", "instead", "minus", "no",
    "not", "or", "per", "rather", "than", "unless", "unlike", "versus", "vs", "when", "where", "while", "with",
    "without",
};

// A token of a note and one of a meaning are the same: a word in any case and number, a mark or a
// number as written.
bool same_token(const QuestionToken& a, const QuestionToken& b) {
  if (a.cls != b.cls) return false;
  if (a.cls != TokenClass::Word) return a.text == b.text;
  return a.lower == b.lower || normalize_word(without_apostrophes(a.lower)) == normalize_word(without_apostrophes(b.lower));
}

// The ways a note may write an input's meaning: the meaning whole, as the pack writes it; or its
// name, the words from its start up to where it adds a contrast, a condition, an alternative or a
// note of its own (a bracket after its words, a comma, a colon), with or without the brackets that
// name it otherwise on the way ("natural (cutoff) frequency", "natural frequency").
std::vector<Tokens> meaning_notes(const InputSpec& input) {
  const Tokens meaning = tokenize_question(input.meaning);
  Tokens name, bare;
  for (size_t k = 0; k < meaning.size(); ++k) {
    const QuestionToken& m = meaning[k];
    if (m.text == "," || m.text == ";" || m.text == ":") break;
    if (m.cls == TokenClass::Word && listed(MEANING_TURNS, m.lower)) break;
    if (m.text == "(") {
      // Another name between two of its words ("tail (bias) current"); one after them is a note.
      size_t close = k + 1;
      while (close < meaning.size() && meaning[close].text != ")") ++close;
      if (close + 1 >= meaning.size() || meaning[close + 1].cls != TokenClass::Word) break;
      name.insert(name.end(), meaning.begin() + static_cast<long>(k), meaning.begin() + static_cast<long>(close) + 1);
      k = close;
      continue;
    }
    name.push_back(m);
    bare.push_back(m);
  }
  std::vector<Tokens> notes{meaning};
  for (Tokens* way : {&name, &bare})
    if (!way->empty() && way->size() < meaning.size()) notes.push_back(std::move(*way));
  return notes;
}

// The ")" of a note in parentheses after an input's symbol and before "=" or ":" that writes the
// input's meaning as the pack writes it ("Rin (input resistor) = 10 kΩ", "A0 (open-loop voltage
// gain) = 80"): the reader reads the question without it. A note of other words, or of the
// meaning's own contrast or condition alone ("A0 (dB)", "VD (reverse bias)"), is no such note.
std::optional<size_t> meaning_note_end(const Procedure& procedure, TokenSpan t, size_t at) {
  if (at + 4 >= t.size() || t[at].cls != TokenClass::Word || t[at + 1].text != "(") return std::nullopt;
  const InputSpec* input = input_of_symbol(procedure, t[at].lower);
  if (!input) return std::nullopt;
  for (const Tokens& note : meaning_notes(*input)) {
    const size_t close = at + 2 + note.size();
    if (close + 1 >= t.size() || t[close].text != ")" || (t[close + 1].text != "=" && t[close + 1].text != ":")) continue;
    bool same = true;
    for (size_t i = 0; i < note.size() && same; ++i) same = !t[at + 2 + i].line_start && same_token(t[at + 2 + i], note[i]);
    if (same) return close;
  }
  return std::nullopt;
}

// The slips (a letter dropped, added, changed, or two beside each other swapped) that turn a into
// b, counted up to `budget` + 1.
size_t slips_between(const std::vector<char32_t>& a, const std::vector<char32_t>& b, size_t budget) {
  if ((a.size() > b.size() ? a.size() - b.size() : b.size() - a.size()) > budget) return budget + 1;
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i)
    for (size_t j = 1; j <= b.size(); ++j) {
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1)});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1]) d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  return std::min(d[a.size()][b.size()], budget + 1);
}

// The word of the capability's name that a word the reader does not know misspells
// ("monostible", "amplifer", "bais"), if it misspells one: the first and last letters
// of a name word of four letters or more and one slip between them (two in one of eight or more;
// in one of four, only two letters swapped). Another first or last letter makes another word
// ("lower" of "power", "currently" of "current").
std::optional<std::string> misspelt_name_word(const IndexedCapability& own, const QuestionToken& t) {
  const std::string w = normalize_word(without_apostrophes(t.lower));
  if (is_arithmetic_word(w)) return std::nullopt;
  // The word as written and as normalised: "parametres" is "parameters" misspelt, whose name word
  // is "parameter".
  const std::vector<char32_t> typed = decode_code_points(w), written = decode_code_points(without_apostrophes(t.lower));
  if (typed.size() < 4) return std::nullopt;
  std::optional<std::string> best;
  size_t fewest = 3;
  for (const std::string& word : own.called_words) {
    if (word.find('-') != std::string::npos) continue;
    std::vector<char32_t> name = decode_code_points(word);
    if (name.size() < 4) continue;
    const size_t budget = name.size() >= 8 ? 2 : 1;
    for (const std::vector<char32_t>* form : {&typed, &written}) {
      if (form == &written) name.push_back(U's');
      if (form == &written && written.back() != U's') break;
      if (name.front() != form->front() || name.back() != form->back()) continue;
      if (name.size() == 4 && (form->size() != 4 || std::equal(name.begin(), name.end(), form->begin()))) continue;
      // The fewest slips win: "quantistion" is "quantisation", not the "quantization" of a key.
      const size_t slips = slips_between(*form, name, budget);
      if (slips <= budget && (slips < fewest || (slips == fewest && best && word < *best))) {
        fewest = slips;
        best = word;
      }
    }
  }
  return best;
}

// The reading reads a misspelt word of the capability's name as the word it misspells, where it
// stands in a run of the name beside a word written right or beside a number of the name ("555
// timer monostible", "555 atable", "Inverting amplifer"): every step then reads the name as the
// search found it. Alone it stays as written.
std::vector<std::pair<size_t, std::string>> misspelt_name_words(const IndexedCapability& own, TokenSpan rest,
                                                                const std::vector<bool>& taken_out,
                                                                const std::vector<bool>& unknown_word) {
  const size_t n = rest.size();
  std::vector<std::pair<size_t, std::string>> read_as;
  // Most questions misspell nothing: only a word the reader does not know is looked at, and the
  // name's words beside it only then.
  std::vector<size_t> unknown;
  for (size_t k = 0; k < n; ++k)
    if (!taken_out[k] && unknown_word[k]) unknown.push_back(k);
  if (unknown.empty()) return read_as;
  // The question's tokens that the reader keeps, in order, and what stands beside them there.
  std::vector<size_t> kept;
  std::vector<size_t> place(n, n);
  for (size_t k = 0; k < n; ++k)
    if (!taken_out[k]) {
      place[k] = kept.size();
      kept.push_back(k);
    }
  std::vector<int8_t> exact(n, -1);  // not yet known
  auto exact_at = [&](size_t k) {
    if (exact[k] < 0) exact[k] = rest[k].cls == TokenClass::Word && names_word_at(own.called_words, rest, k);
    return exact[k] == 1;
  };
  // The name's own brackets stand within its run ("Op-amp relaxation (astable) oscillator").
  auto bracket = [&](size_t j) { return rest[j].text == "(" || rest[j].text == ")"; };
  auto kept_at = [&](size_t i) { return i < kept.size() ? kept[i] : n; };
  for (bool changed = true; changed;) {
    changed = false;
    for (const size_t k : unknown) {
      if (exact_at(k)) continue;
      const size_t i = place[k];
      // A number of the name taken out beside it ("555 atable").
      const bool beside_number = (i == 0 ? k > 0 : kept[i - 1] + 1 < k) || (i + 1 < kept.size() && kept[i + 1] > k + 1);
      size_t before = i > 0 ? kept[i - 1] : n, after = kept_at(i + 1);
      if (before < n && bracket(before) && i > 1) before = kept[i - 2];
      if (after < n && bracket(after)) after = kept_at(i + 2);
      const bool anchored = beside_number || (before < n && exact_at(before) && !rest[k].line_start) ||
                            (after < n && exact_at(after) && !rest[after].line_start);
      if (!anchored) continue;
      if (const std::optional<std::string> word = misspelt_name_word(own, rest[k])) {
        read_as.emplace_back(k, *word);
        exact[k] = 1;
        changed = true;
      }
    }
  }
  std::sort(read_as.begin(), read_as.end());
  return read_as;
}

// "Copied from the datasheet example: 555 astable ...": a number of the name after a colon is
// the name's where a word of the name follows it.
bool names_after_colon(const IndexedCapability& own, TokenSpan t, size_t at) {
  if (at == 0 || t[at - 1].text != ":" || at + 1 >= t.size() || t[at + 1].cls != TokenClass::Word) return false;
  return std::find(own.name_numbers.begin(), own.name_numbers.end(), t[at].text) != own.name_numbers.end() &&
         own.circuit_words.contains(normalize_word(without_apostrophes(t[at + 1].lower)));
}

// The number stands right before an input's symbol, glued to it or not ("2Vref", "2 tau1 = 10
// ms"): the symbol's factor, which keeps the value off that input, whatever numbers the
// capability's name holds ("Type-2 PLL"). "R-2R" is a name's, the number joined to the word before
// it; so is a name's number of three digits or more before a symbol ("555 R = 10 kΩ"), never a
// factor.
bool factor_of_input(const Procedure& procedure, TokenSpan tokens, size_t at) {
  if (at + 1 >= tokens.size() || tokens[at + 1].cls != TokenClass::Word || tokens[at + 1].line_start) return false;
  if (at > 0 && !tokens[at].spaced && tokens[at - 1].text == "-") return false;
  if (tokens[at + 1].spaced && tokens[at].text.size() >= 3) return false;
  return input_of_symbol(procedure, tokens[at + 1].lower) != nullptr;  // "2 tau_1" too
}

}  // namespace

std::vector<bool> meaning_note_tokens(const Procedure& procedure, TokenSpan tokens) {
  std::vector<bool> notes(tokens.size(), false);
  for (size_t i = 0; i < tokens.size(); ++i)
    if (const std::optional<size_t> end = meaning_note_end(procedure, tokens, i)) {
      std::fill(notes.begin() + static_cast<long>(i) + 1, notes.begin() + static_cast<long>(*end) + 1, true);
      i = *end;
    }
  return notes;
}

bool reader_knows_word(const ReaderIndex& index, const QuestionToken& t) {
  // The word as written first: most words are known so, and the normalised form costs a copy.
  if (index.idf_of(t.lower) || is_stop_word(t.lower) || index.input_symbols.contains(t.lower) ||
      is_asking_word(t.lower) || is_value_neutral_word(t.lower))
    return true;
  const std::string w = normalize_word(without_apostrophes(t.lower));
  return is_stop_word(w) || index.idf_of(w);
}

std::vector<bool> unknown_words(const ReaderIndex& index, TokenSpan tokens) {
  std::vector<bool> unknown(tokens.size(), false);
  for (size_t k = 0; k < tokens.size(); ++k)
    unknown[k] = tokens[k].cls == TokenClass::Word && tokens[k].lower.size() >= 4 && char_count(tokens[k].lower) >= 4 &&
                 tokens[k].lower.find('-') == std::string::npos && !reader_knows_word(index, tokens[k]);
  return unknown;
}

Reading read_against_procedure(const Model& model, const ReaderIndex& index, const Procedure& procedure,
                               TokenSpan tokens, const WrittenQuestion* written, const std::vector<bool>* unknown) {
  ReadRecord record =
      written ? written->record : ReadRecord(tokens, {&index.input_symbols, &index.declared_input_symbols});
  if (!written) record_owners(tokens, knows_word_at(index, tokens), index.name_numbers, index.input_unit_words, record);
  const TokenSpan question = written ? written->tokens : tokens;
  // The reader sees the question without the numbers that belong to the capability's name.
  const auto own = std::find_if(index.capabilities.begin(), index.capabilities.end(),
                                [&](const IndexedCapability& c) { return c.key == procedure.key; });
  std::vector<bool> named(tokens.size(), false);
  if (own != index.capabilities.end() && !own->name_numbers.empty()) {
    for (size_t i = 0; i < tokens.size(); ++i) {
      // The number of a list item ("2) a VCO gain ...") stays: without it the number before would
      // read as the item's number.
      named[i] = (is_name_number(tokens, i, own->name_numbers) || names_after_colon(*own, tokens, i)) &&
                 !is_reference_number(tokens, i) && !factor_of_input(procedure, tokens, i);
      if (named[i]) record.read(tokens[i], ReadRole::CapabilityName, "a number of the name");
    }
  }
  const std::vector<bool> notes = meaning_note_tokens(procedure, tokens);
  for (size_t i = 0; i < tokens.size(); ++i)
    if (notes[i]) {
      named[i] = true;
      record.read(tokens[i], ReadRole::MeaningNote);
    }
  std::vector<std::pair<size_t, std::string>> misspelt;
  if (own != index.capabilities.end())
    misspelt = misspelt_name_words(*own, tokens, named, unknown ? *unknown : unknown_words(index, tokens));
  // The reader reads its own copy of the question only where it reads it otherwise than written.
  if (misspelt.empty() && std::none_of(named.begin(), named.end(), [](bool b) { return b; })) {
    std::vector<size_t> origin(tokens.size());
    for (size_t i = 0; i < origin.size(); ++i) origin[i] = i;
    return ProcedureReader(model, index, procedure, tokens, tokens, std::move(origin), question, std::move(record)).read();
  }
  Tokens rest;
  std::vector<size_t> origin;
  size_t next_misspelt = 0;
  bool line = false;  // a number taken out opened a line: the token after it opens it now
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (named[i]) {
      line = line || tokens[i].line_start;
      continue;
    }
    rest.push_back(tokens[i]);
    rest.back().line_start = rest.back().line_start || line;
    line = false;
    if (next_misspelt < misspelt.size() && misspelt[next_misspelt].first == i) rest.back().lower = misspelt[next_misspelt++].second;
    origin.push_back(i);
  }
  return ProcedureReader(model, index, procedure, rest, tokens, std::move(origin), question, std::move(record)).read();
}

}  // namespace veltra
