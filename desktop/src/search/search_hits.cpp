// The capability search for the panel and the suggestions: hits with their index titles, in one
// order everywhere, and the memo of the last search.
#include <algorithm>
#include <cmath>

#include "ask/ask.h"
#include "data/data.h"
#include "lib/model.h"
#include "py/unicode.h"
#include "search/search.h"

namespace veltra {

namespace {

constexpr std::string_view SHIPPED_MODEL = "electronics_engineering";

// Steps one UTF-8 character at a time and stops at the first non-white character or a decode of
// length 0. Trailing white space is kept, so "ohm" and "ohm " are different memo keys.
std::string_view trim_leading_white_space(std::string_view text) {
  size_t at = 0;
  while (at < text.size()) {
    const DecodedChar d = decode_utf8(text.substr(at));
    if (d.len == 0 || !is_white_space(d.c)) break;
    at += d.len;
  }
  return text.substr(at);
}

std::string text_member(const JsonValue& object, std::string_view key) {
  const JsonValue* v = object.find(key);
  const std::string* s = v ? v->if_string() : nullptr;
  return s ? *s : std::string();
}

}  // namespace

namespace detail {

// A missing score, one that is no number, or one that does not read as a finite double gives 0.
float score_of(const JsonValue& element) {
  const JsonValue* v = element.find("score");
  if (!v || !v->is_number()) return 0.0f;
  const std::optional<double> x = json_number_to_f64(v->number_text());
  return x && std::isfinite(*x) ? static_cast<float>(*x) : 0.0f;
}

}  // namespace detail

// Score descending, then model id and then key ascending by bytes. Hits equal in all three compare
// as neither before the other.
bool hit_before(const Hit& a, const Hit& b) {
  if (a.score != b.score) return a.score > b.score;
  if (a.model_id != b.model_id) return a.model_id < b.model_id;
  return a.key < b.key;
}

// Being stable, hits equal in score, model and key keep their input order.
void sort_hits(std::vector<Hit>& hits) { std::ranges::stable_sort(hits, hit_before); }

Hit make_hit(std::string_view model_id, std::string_view key, std::string_view name, float score,
             std::string_view topic) {
  Hit hit;
  hit.key = std::string(key);
  hit.model_id = model_id;
  hit.score = score;
  // An index listing wins: its title and topic replace the given name and topic. Otherwise the
  // title is the name, or the key when the name is empty. The display name falls back to the model
  // id when the index lacks the model.
  const IndexModel* model = find_index_model(model_id);
  std::optional<IndexCapFound> listed = model ? find_index_cap(*model, key) : std::nullopt;
  if (listed) {
    hit.title = listed->cap->title;
    hit.topic = *listed->topic;
  } else {
    hit.title = std::string(name.empty() ? key : name);
    hit.topic = std::string(topic);
  }
  hit.model_display = model ? model->display : std::string(model_id);
  return hit;
}

Hit clone_hit(const Hit& hit) { return hit; }

std::string search_shipped_model(std::string_view query, size_t limit) {
  return search_capabilities(electronics_engineering_model(), query, limit);
}

// A hit only on the exact trimmed query and the same limit. The copy is made under the lock; if it
// throws, the memo is marked poisoned and the exception rethrown. After that, find always misses
// and store does nothing.
std::optional<std::vector<Hit>> SearchMemo::find(std::string_view query, size_t limit) {
  std::lock_guard guard(lock_);
  if (poisoned_ || !slot_ || slot_->query != query || slot_->limit != limit) return std::nullopt;
  try {
    return slot_->hits;
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

// Replaces the single slot, so only the latest search is remembered.
void SearchMemo::store(std::string_view query, size_t limit, const std::vector<Hit>& hits) {
  std::lock_guard guard(lock_);
  if (poisoned_) return;
  try {
    slot_ = SearchCache{std::string(query), limit, hits};
  } catch (...) {
    poisoned_ = true;
    throw;
  }
}

std::optional<SearchCache> SearchMemo::peek() {
  std::lock_guard guard(lock_);
  return slot_;
}

std::vector<Hit> hits_from_search_text(std::string_view text, size_t limit) {
  std::vector<Hit> hits;
  JsonResult<JsonValue> read = parse_json_text(text);
  const JsonArray* elements = read ? read->if_array() : nullptr;
  if (!elements) return hits;
  for (const JsonValue& element : *elements) {
    const JsonValue* key = element.find("key");
    if (!key || !key->is_string()) continue;
    hits.push_back(make_hit(SHIPPED_MODEL, key->as_string(), text_member(element, "name"),
                            detail::score_of(element), text_member(element, "topic")));
  }
  // Sorting happens before the cut, so the limit keeps the best hits; a limit of 0 gives none.
  sort_hits(hits);
  if (hits.size() > limit) hits.resize(limit);
  return hits;
}

std::vector<Hit> search_hits(SearchMemo& memo, const CapabilitySearch& search, std::string_view query,
                             size_t limit) {
  const std::string_view q = trim_leading_white_space(query);
  if (q.empty()) return {};
  // The lock is held only inside find and store. Two concurrent calls with the same query may both
  // search, and the later store wins.
  if (std::optional<std::vector<Hit>> remembered = memo.find(q, limit)) return std::move(*remembered);
  std::vector<Hit> hits = hits_from_search_text(search(q, limit), limit);
  // Empty results are remembered too.
  memo.store(q, limit, hits);
  return hits;
}

std::vector<Hit> search_hits(std::string_view query, size_t limit) {
  // One memo for every caller of this overload in the process.
  static SearchMemo memo;
  return search_hits(memo, search_shipped_model, query, limit);
}

}  // namespace veltra
