// A capability page's request turned into the answer the page shows: the request written as a
// compute request text and read back, computed by the engine and timed, the answer object written
// and read back into value rows. compute-eval answers its requests through the same engine entry
// (answer_request), so both write the same answer object.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/data.h"
#include "engine/result.h"
#include "lib/json.h"

namespace veltra {

// One line of a solved answer.
struct ValueRow {
  std::string symbol;
  std::string label;
  std::string shown;  // the display form
  std::string exact;  // every digit, for copying
  std::string unit;   // empty for a pure number
  bool operator==(const ValueRow&) const = default;
};

struct Answer {
  std::string outcome;
  std::string message;
  std::vector<ValueRow> rows;  // the rest only when solved
  std::string heading;
  std::vector<std::string> assumptions;
  std::optional<std::string> explanation;
  double elapsed_ms = 0.0;  // reading the request back, computing and writing the answer
  bool solved = false;
};

// The last SOLVED compute of this thread, kept for the figures of its answer.
struct LastSolved {
  ComputeResult result;
  std::string request_key;  // request_cache_key of the request it answered
  uint64_t work = 0;        // runtime operations its compute counted
};

// This thread's slot: full after a SOLVED compute, empty after any other outcome, untouched when
// the request text does not read back.
std::optional<LastSolved>& last_solved();

struct ComputedAnswer {
  Answer answer;
  std::string request_text;  // the compute request exactly as written and read back
};

ComputedAnswer compute_answer(const ModelEntry& entry, const Request& request);

// The steps of compute_answer, each on its own.

struct ComputeRequestText {
  std::string text;                // {"key", "inputs", "target"}, compact
  JsonValue explanation_inputs;    // input name -> {"value": typed value, "unit": unit sent}
};

// The filled rows, trimmed, with their units (none for a pure number); the target's row is not
// sent.
ComputeRequestText write_compute_request(const Request& request);

// A value text as the explanation sees it: true or false for a "boolean" row, a number when the
// text is one, else the text.
JsonValue explanation_input_value(std::string_view value, std::string_view type);

// The shown answer from the answer object text; `cap` gives the outputs' labels and `explain` the
// explanation templates (either may be null).
Answer read_answer(std::string_view answer_text, const Request& request, const CapData* cap, const Explain* explain,
                   const JsonValue& explanation_inputs);

}  // namespace veltra
