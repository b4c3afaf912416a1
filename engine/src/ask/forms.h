// Inside the question reader: the model's documented question forms, read from the pack, and
// a question matched against one of them token by token; the scanners of stated units and lists
// that the readers share, and the comparisons of stated values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "ask/words.h"
#include "coerce/coerce.h"
#include "engine/compute.h"
#include "lib/json.h"
#include "pack/records.h"
#include "units/units.h"

namespace veltra {

// How a slot token carries its input's value. The kinds, in order: a plain number, a percentage,
// a number with its unit as text, a number converted to SI, one element of a stated list, the
// whole list, the list as text.
struct PlainSlot {
  bool integer;  // the pack writes the number as a whole number
};
struct PercentSlot {};
struct WithUnitSlot {
  std::string unit_text;
  bool negated;
};
struct ToSiSlot {
  std::string unit_text;
};
struct ListElementSlot {
  size_t index;
  bool integer;
};
struct WholeListSlot {};
struct ListTextSlot {
  bool bracketed;
};
using SlotBinding =
    std::variant<PlainSlot, PercentSlot, WithUnitSlot, ToSiSlot, ListElementSlot, WholeListSlot, ListTextSlot>;

struct SlotSource {
  SlotBinding binding;
  size_t token;
};

struct FormInput {
  std::string symbol;
  std::variant<JsonValue, SlotSource> source;  // a fixed pack value, or the question's token
};

struct DocumentedForm {
  Tokens tokens;                 // narrowed
  std::vector<bool> unit_marks;  // the unit tokens of the unit slots
  std::string outcome;
  std::string key;  // only for SOLVED
  std::vector<FormInput> inputs;
  std::optional<std::string> target;
};

// The range that forms and questions are read on: leading fillers and trailing ".?!" removed.
std::pair<size_t, size_t> narrow_question(TokenSpan tokens);

// The values a question states for the form's inputs, in the form's input order.
std::optional<RequestInputs> match_form(const DocumentedForm& form, TokenSpan tokens);

struct ScannedUnit {
  std::string text;
  size_t used;  // tokens after i that the unit spans, 1 to 7
  Unit unit;
};

// The longest unit written after token i.
std::optional<ScannedUnit> scan_unit_text(TokenSpan tokens, size_t i);

// A stated list of numbers (JSON or lenient), nested at most three deep; a single number is none.
std::optional<JsonValue> read_stated_number(std::string_view text);

// The lenient list reader ('[+1, .5, 2.,]'); advances `pos` past what it read.
std::optional<JsonValue> scan_number_text(const std::vector<char32_t>& cps, size_t end, size_t& pos, size_t depth);

bool relatively_close(double a, double b, double tolerance);
bool lists_close(const JsonValue& a, const JsonValue& b);
bool values_agree(const JsonValue& a, const JsonValue& b, bool formula);
// Kind-wise equality with number texts compared as written and object members in any order.
bool json_values_equal(const JsonValue& a, const JsonValue& b);
JsonValue input_value_to_json(const InputValue& value);

// A short or camel-cased word that is not a stop word: compared with its case.
bool looks_like_symbol(const QuestionToken& token);

// One pack form read into a DocumentedForm; its slots are kept only when unambiguous and
// confirmed by its checks. Nothing when the form cannot be read.
std::optional<DocumentedForm> load_documented_forms(const Model& model, const JsonValue& form);

}  // namespace veltra
