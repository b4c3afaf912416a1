// The free-text route: a question that matches no documented form ranks the capabilities by its
// content words.
#include "ask/reply.h"
#include "ask/search.h"
#include "engine/result.h"
#include "lib/utf8.h"

namespace veltra {

namespace {

inline constexpr size_t MAX_CONTENT_WORDS = 60;
inline constexpr size_t OUT_OF_SCOPE_ALTERNATIVES = 4;

// The distinct content words of the narrowed range; hyphenated words stay whole.
std::vector<MatchList> content_word_lists(const ReaderIndex& index, TokenSpan tokens, size_t start, size_t end) {
  std::vector<MatchList> lists;
  WordSet taken;
  for (size_t i = start; i < end && taken.size() < MAX_CONTENT_WORDS; ++i) {
    if (tokens[i].cls != TokenClass::Word) continue;
    std::string w = normalize_word(without_apostrophes(tokens[i].lower));
    if (is_stop_word(w) || word_set_insert(taken, w)) continue;
    lists.push_back(exact_match_list(index, w));
  }
  return lists;
}

std::vector<std::string> top_capability_keys(const std::vector<CapabilityScore>& ranking, const ReaderIndex& index) {
  std::vector<std::string> keys;
  for (size_t i = 0; i < ranking.size() && i < OUT_OF_SCOPE_ALTERNATIVES; ++i)
    keys.push_back(index.capabilities[ranking[i].capability].key);
  return keys;
}

// No reading of the question: the notes on the question as a whole, when there are any, say why.
JsonValue out_of_scope(const Model& model, const ReaderIndex& index, const std::vector<CapabilityScore>& ranking,
                       const std::vector<std::string>& notes) {
  const std::vector<std::string_view> note_views(notes.begin(), notes.end());
  const std::string detail = notes.empty() ? "" : " (" + join_str_slices(note_views, "; ") + ")";
  JsonValue reply = make_outcome(OUTCOME_OUT_OF_SCOPE, "No capability of this model reads this question" + detail +
                                                           ". Search the capabilities, or use a documented example.");
  set_reply_key(reply, "alternatives", json_array(alternatives_json(model, top_capability_keys(ranking, index))));
  return reply;
}

}  // namespace

JsonValue read_free_text(const Model& model, const ReaderIndex& index, TokenSpan tokens, size_t start, size_t end) {
  const std::vector<CapabilityScore> ranking = rank_capabilities(index, content_word_lists(index, tokens, start, end));
  if (ranking.empty())
    return make_outcome(OUTCOME_UNRECOGNIZED_FORMAT,
                        "No capability of this model matches these words. Search the capabilities or use one of "
                        "the documented examples.");
  // No candidate is read against the question here, so no reading is made: the question is out
  // of scope, and the best-ranked capabilities are offered.
  return out_of_scope(model, index, ranking, {});
}

}  // namespace veltra
