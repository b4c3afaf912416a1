// The capability search and the typed question as the application shows them: the question
// reader's JSON replies turned into ranked hits with their index titles, a reading of one
// capability with the values it states, or a failure with capabilities to suggest.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/json.h"

namespace veltra {

// One capability as the application lists it.
struct Hit {
  std::string key;
  std::string title;  // the index's title, else the search's name, else the key
  std::string topic;  // the index topic that lists it, else the caller's topic
  std::string model_display;
  std::string_view model_id;  // static: a models-table id
  float score = 0;            // higher is better
  bool operator==(const Hit&) const = default;
};

// Score highest first, then model id, then key, both by bytes.
bool hit_before(const Hit& a, const Hit& b);

// Stable sort in hit order.
void sort_hits(std::vector<Hit>& hits);

// Title, topic and display name from the model index where it lists the model and the key.
Hit make_hit(std::string_view model_id, std::string_view key, std::string_view name, float score,
             std::string_view topic);

Hit clone_hit(const Hit& hit);

// The question reader's capability search: the JSON text of a list of hits.
using CapabilitySearch = std::function<std::string(std::string_view query, size_t limit)>;

// The search of the shipped model, built first when it is not.
std::string search_shipped_model(std::string_view query, size_t limit);

// The remembered search.
struct SearchCache {
  std::string query;  // leading white space removed
  size_t limit = 0;
  std::vector<Hit> hits;
};

// One slot behind one lock, taken only to look up and to store, never across a search. A
// failure while the lock is held leaves the memo unused for good; searches still work.
class SearchMemo {
 public:
  std::optional<std::vector<Hit>> find(std::string_view query, size_t limit);
  void store(std::string_view query, size_t limit, const std::vector<Hit>& hits);
  std::optional<SearchCache> peek();  // for tests

 private:
  std::mutex lock_;
  std::optional<SearchCache> slot_;
  bool poisoned_ = false;
};

// The hits of a search's JSON text: elements without a text "key" skipped, sorted, cut to the
// limit. Text that is no JSON list gives none.
std::vector<Hit> hits_from_search_text(std::string_view text, size_t limit);

// The capabilities that match the query, best first, at most `limit`; a blank query gives none
// without searching. Repeats of the last query and limit are answered from the memo.
std::vector<Hit> search_hits(std::string_view query, size_t limit);
std::vector<Hit> search_hits(SearchMemo& memo, const CapabilitySearch& search, std::string_view query, size_t limit);

// ---------------------------------------------------------------------------
// A typed question

struct ReadInput {
  std::string name;
  std::string value;
  std::string unit;  // empty unless stated as a number, white space and a unit
  bool operator==(const ReadInput&) const = default;
};

struct AskReading {
  Hit hit;
  std::vector<ReadInput> inputs;
  std::vector<Hit> alternatives;  // at most 6, score 0
  std::string outcome;
  std::string message;
  std::vector<std::string> needs;
  std::optional<std::string> target;
  bool compute_now = false;  // the reply carries an answer and is not AMBIGUOUS
  bool operator==(const AskReading&) const = default;
};

struct AskFailure {
  std::string message;
  std::vector<Hit> suggestions;  // at most 6
  bool operator==(const AskFailure&) const = default;
};

using AskOutcome = std::variant<AskReading, AskFailure>;

AskReading clone_reading(const AskReading& reading);

inline constexpr std::string_view BLANK_QUESTION_MESSAGE = "Type a question, e.g. one of the worked examples.";
inline constexpr std::string_view UNREAD_QUESTION_MESSAGE =
    "No model reads this question. Try other words, use a worked example's wording, or search on the left.";

// The question read by the shipped model's reader.
AskOutcome search_and_ask(std::string_view question);

// What reading a question calls on: the reader, the capability search that scores the reading,
// and the hits that a question not read suggests.
struct QuestionServices {
  std::function<JsonValue(std::string_view question)> ask;
  CapabilitySearch search;
  std::function<std::vector<Hit>(std::string_view query, size_t limit)> hits;
};

// The same against other services (tests).
AskOutcome search_and_ask(std::string_view question, const QuestionServices& services);

// A stated value's text split into the value and unit texts of an input row.
struct ValueAndUnit {
  std::string value;
  std::string unit;
  bool operator==(const ValueAndUnit&) const = default;
};
ValueAndUnit split_number_unit(std::string_view text);
ValueAndUnit read_input_texts(const JsonValue& value);

namespace detail {
// A search hit's "score": a number that reads as a finite double, narrowed; else 0.
float score_of(const JsonValue& element);
}  // namespace detail

}  // namespace veltra
