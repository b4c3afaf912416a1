// The free-text route: a question that matches no documented form ranks the capabilities by its
// content words, the best-ranked capabilities read it, and one reading is chosen: computed when
// complete, reported with what it needs, or offered beside close alternatives.
#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "ask/readers.h"
#include "engine/result.h"
#include "lib/utf8.h"

namespace veltra {

namespace {

// At most this many distinct content words are collected; stop words and tokens that are not words
// do not count toward it.
inline constexpr size_t MAX_CONTENT_WORDS = 60;
// A capability is read only when its rank score is at least this share of the top score: with a
// top score of 2.0, the threshold is 0.6.
inline constexpr float CANDIDATE_THRESHOLD = 0.3f;
// Counts ranking positions, not readings, so a position whose key has no procedure record still
// uses one of the twelve.
inline constexpr size_t MAX_CANDIDATES = 12;
// A complete reading is close when its score times 1.2 reaches the first complete score. With a
// first score of 1.2, a score of 1.0 is close (1.0 × 1.2 = 1.2).
inline constexpr float CLOSE_FACTOR = 1.2f;
// The looser factor applies when both readings ask for the same output symbol, or for outputs
// whose meanings share the same head words.
inline constexpr float CLOSE_FACTOR_SAME_OUTPUT = 2.0f;
// Used when the best reading is incomplete: the first complete reading still wins if its score
// times 1.5 exceeds the best score.
inline constexpr float BEST_FACTOR = 1.5f;
inline constexpr size_t INCOMPLETE_ALTERNATIVES = 4;
inline constexpr size_t OUT_OF_SCOPE_ALTERNATIVES = 4;
// The trace prints at most this many readings, each key padded to this width.
inline constexpr size_t TRACE_LINES = 8;
inline constexpr size_t TRACE_KEY_WIDTH = 40;

// Words that turn a question's meaning in a way no reader follows; compared with question words,
// which are split at hyphens and have no apostrophes.
constexpr std::string_view NEGATION_WORDS[] = {
    "no",      "not",      "nor",      "cant",     "dont",     "isnt",      "wont",       "omit",      "never",
    "arent",   "except",   "ignore",   "rather",   "cannot",   "doesnt",    "without",    "neither",   "instead",
    "neglect", "ignoring", "shouldnt", "omitting", "excluding", "clockwise", "neglecting", "anticlockwise",
    "counterclockwise",
};

// The distinct content words of the narrowed range; hyphenated words stay whole.
std::vector<MatchList> content_word_lists(const ReaderIndex& index, TokenSpan tokens, size_t start, size_t end) {
  // One match list per distinct word, in the order the words first appear. Words are normalised
  // without apostrophes, so spellings that normalise alike count once.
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

// At most OUT_OF_SCOPE_ALTERNATIVES keys, taken in ranking order.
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
  // The detail is empty without notes; with two notes it reads " (a; b)" before the closing
  // sentence.
  const std::string detail = notes.empty() ? "" : " (" + join_str_slices(note_views, "; ") + ")";
  JsonValue reply = make_outcome(OUTCOME_OUT_OF_SCOPE, "No capability of this model reads this question" + detail +
                                                           ". Search the capabilities, or use a documented example.");
  set_reply_key(reply, "alternatives", json_array(alternatives_json(model, top_capability_keys(ranking, index))));
  return reply;
}

// Higher score first; equal scores fall back to ascending key so the order does not depend on
// insertion.
bool reading_order(const Reading& a, const Reading& b) {
  if (a.score != b.score) return a.score > b.score;
  return a.key < b.key;
}

// The first negation of the question, for each reading outside the notes that say what an input
// is ("A0 (open-loop voltage gain (a ratio, not dB)) = 3300" negates nothing of the question).
void add_negation_doubt(const Model& model, TokenSpan tokens, std::vector<Reading>& readings) {
  auto negation = [](const std::string& w) {
    return std::find(std::begin(NEGATION_WORDS), std::end(NEGATION_WORDS), w) != std::end(NEGATION_WORDS);
  };
  const std::vector<std::string> words = question_words(tokens);
  // Cheap early exit: without any negation word in the whole question, no per-token scan is done.
  if (std::none_of(words.begin(), words.end(), negation)) return;
  std::vector<std::pair<size_t, std::string>> negations;
  // Words are taken one token at a time so each negation keeps its token index. A hyphenated token
  // can yield several words, and each one that is a negation is recorded.
  for (size_t k = 0; k < tokens.size(); ++k)
    for (const std::string& w : question_words(tokens.subspan(k, 1)))
      if (negation(w)) negations.emplace_back(k, w);
  for (Reading& r : readings) {
    const Procedure* p = find_capability_record(model.procedures, r.key);
    // A key with no procedure record, such as a relation's, gets no notes, so any negation in the
    // question counts against it.
    const std::vector<bool> notes = p ? meaning_note_tokens(*p, tokens) : std::vector<bool>(tokens.size(), false);
    for (const auto& [k, w] : negations) {
      if (notes[k]) continue;
      r.doubts.push_back("the word '" + w + "' changes the meaning in a way this reader does not read");
      // Each reading receives at most one doubt: the first negation that lies outside its meaning
      // notes.
      break;
    }
  }
}

// The head words of the asked output's meaning, normalised; nothing when there are none.
std::optional<std::vector<std::string>> target_meaning_words(const Model& model, const Reading& r) {
  const Procedure* p = find_capability_record(model.procedures, r.key);
  // Only procedure readings with a target have meaning words; relation readings and readings
  // without a target yield nothing.
  if (!p || !r.target) return std::nullopt;
  for (const OutputSpec& o : p->outputs) {
    if (o.symbol != *r.target) continue;
    const Tokens tokens = tokenize_question(o.meaning);
    std::vector<std::string> words = quantity_phrase_words(tokens, tokens.size(), 0, tokens.size()).head_words;
    for (std::string& w : words) w = normalize_word(w);
    if (words.empty()) return std::nullopt;
    return words;
  }
  return std::nullopt;
}

// A close reading rivals the first complete one closely enough that the choice is the user's.
bool is_close(const Model& model, const Reading& r, const Reading& first) {
  // Example: with the first score at 3.0, a score of 2.0 fails here (2.4 < 3.0), but with the same
  // target it passes (4.0 ≥ 3.0).
  if (r.score * CLOSE_FACTOR >= first.score) return true;
  if (r.target && first.target) {
    // With the same target the answer is final here, so the meaning-word comparison below is
    // reached only when the targets differ or one is missing.
    if (*r.target == *first.target) return r.score * CLOSE_FACTOR_SAME_OUTPUT >= first.score;
  }
  const std::optional<std::vector<std::string>> a = target_meaning_words(model, r);
  const std::optional<std::vector<std::string>> b = target_meaning_words(model, first);
  return a && b && *a == *b && r.score * CLOSE_FACTOR_SAME_OUTPUT >= first.score;
}

void append_quoted_list(std::string& out, const std::vector<std::string>& items) {
  out += '[';
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) out += ", ";
    out += '"';
    for (char c : items[i]) {
      // Only quotes and backslashes are escaped; other characters are copied as they are.
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  out += ']';
}

std::string trace_line(const Reading& r) {
  std::string line = r.key;
  if (line.size() < TRACE_KEY_WIDTH) line.append(TRACE_KEY_WIDTH - line.size(), ' ');
  char buf[64];
  // Three fixed decimals, right-aligned in seven columns: a score of 1.5 prints as "  1.500".
  const auto res = std::to_chars(buf, buf + sizeof buf, r.score, std::chars_format::fixed, 3);
  const std::string score(buf, res.ptr);
  line += " score ";
  if (score.size() < 7) line.append(7 - score.size(), ' ');
  line += score;
  line += r.complete() ? " complete true" : " complete false";
  line += " needs ";
  append_quoted_list(line, r.needs);
  line += " unread " + std::to_string(r.unread) + " doubt ";
  append_quoted_list(line, r.doubts);
  line += " target ";
  if (r.target) {
    line += "Some(\"";
    for (char c : *r.target) {
      if (c == '"' || c == '\\') line += '\\';
      line += c;
    }
    line += "\")";
  } else {
    line += "None";
  }
  line += '\n';
  return line;
}

// The readings in their final order, on standard error, when VELTRA_ASK_DEBUG is "1".
void trace_readings(const std::vector<Reading>& readings) {
  const char* debug = std::getenv("VELTRA_ASK_DEBUG");
  // Tracing runs only when the variable is exactly "1"; any other value, or none, prints nothing.
  if (!debug || std::string_view(debug) != "1") return;
  for (size_t i = 0; i < readings.size() && i < TRACE_LINES; ++i) {
    const std::string line = trace_line(readings[i]);
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  std::fflush(stderr);
}

std::vector<std::string> keys_of(const std::vector<const Reading*>& readings) {
  std::vector<std::string> keys;
  for (const Reading* r : readings) keys.push_back(r->key);
  return keys;
}

}  // namespace

QuestionReading read_free_text(const Model& model, const ReaderIndex& index, TokenSpan tokens, size_t start,
                               size_t end, const WrittenQuestion& written, std::string* record) {
  // Ranking uses only the narrowed range [start, end); the readers below get the whole token span.
  const std::vector<CapabilityScore> ranking = rank_capabilities(index, content_word_lists(index, tokens, start, end));
  if (ranking.empty())
    return make_outcome(OUTCOME_UNRECOGNIZED_FORMAT,
                        "No capability of this model matches these words. Search the capabilities or use one of "
                        "the documented examples.");

  std::vector<Reading> readings;
  std::vector<std::string> notes;
  // Relation readings come first, and the notes they return on the question as a whole feed both
  // the doubts below and the out-of-scope reply.
  if (!model.relations.empty()) {
    RelationReadings relations = read_against_relations(model, index, tokens, ranking, written);
    readings = std::move(relations.readings);
    notes = std::move(relations.question_notes);
  }
  const float threshold = CANDIDATE_THRESHOLD * ranking.front().score;
  const std::vector<bool> unknown = unknown_words(index, tokens);
  for (size_t i = 0; i < ranking.size() && i < MAX_CANDIDATES; ++i) {
    // The scan stops at the first ranked capability under the threshold.
    if (ranking[i].score < threshold) break;
    const Procedure* p = find_capability_record(model.procedures, index.capabilities[ranking[i].capability].key);
    if (!p) continue;
    Reading r = read_against_procedure(model, index, *p, tokens, &written, &unknown);
    // The final score adds the reader's own score to the rank score, so a good reading can
    // overtake a better-ranked capability.
    r.score = ranking[i].score + r.reader_score;
    for (const std::string& note : notes)
      if (note.starts_with("the wording")) r.doubts.push_back(note);
    readings.push_back(std::move(r));
  }
  std::stable_sort(readings.begin(), readings.end(), reading_order);
  // Negation doubts are added after sorting, because they leave scores, and so the order,
  // unchanged.
  add_negation_doubt(model, tokens, readings);
  if (!model.relations.empty()) {
    const bool relation_complete = std::any_of(readings.begin(), readings.end(), [&](const Reading& r) {
      return r.complete() && find_capability_record(model.relations, r.key);
    });
    // Once any relation reading is complete, every reading without a relation record is dropped,
    // however it scored.
    if (relation_complete)
      std::erase_if(readings, [&](const Reading& r) { return !find_capability_record(model.relations, r.key); });
  }
  trace_readings(readings);

  if (readings.empty()) return out_of_scope(model, index, ranking, notes);
  std::vector<const Reading*> complete;
  for (const Reading& r : readings)
    if (r.complete()) complete.push_back(&r);

  const Reading& best = readings.front();
  if (record) {
    // The record follows the reading that will be reported: the first complete one, or else the
    // best. It is an empty string when that reading recorded nothing.
    const Reading& given = complete.empty() ? best : *complete.front();
    *record = given.record.size() ? given.record.text(written.tokens) : "";
  }
  if (complete.empty()) {
    std::vector<std::string> others;
    // Alternatives skip readings with the best reading's own key and stop at
    // INCOMPLETE_ALTERNATIVES.
    for (size_t i = 1; i < readings.size() && others.size() < INCOMPLETE_ALTERNATIVES; ++i)
      if (readings[i].key != best.key) others.push_back(readings[i].key);
    return build_reply(model, best, READING_READER, alternatives_json(model, others));
  }

  // Readings are sorted, so this is the highest-scoring complete reading; best may still be an
  // incomplete one above it.
  const Reading& first = *complete.front();
  std::vector<const Reading*> close;
  for (size_t i = 1; i < complete.size(); ++i)
    if (is_close(model, *complete[i], first)) close.push_back(complete[i]);
  if (!close.empty()) {
    // The first complete reading's reply without its answer: nothing of the computation would
    // remain, so nothing is computed.
    JsonValue reply = reply_head(model, first, READING_READER, alternatives_json(model, keys_of(close)));
    std::vector<std::string> named{first.key};
    for (const Reading* r : close) named.push_back(r->key);
    const std::vector<std::string_view> views(named.begin(), named.end());
    set_reply_key(reply, "outcome", json_string(std::string(OUTCOME_AMBIGUOUS)));
    set_reply_key(reply, "message", json_string("This question can be read by several capabilities (" +
                                                join_str_slices(views, ", ") + "): choose one."));
    return reply;
  }
  // Example: with an incomplete best at 3.0, a first complete reading at 2.1 is chosen (3.15 >
  // 3.0), while one at 1.9 (2.85) leads to the ambiguous reply below.
  if (best.key == first.key || first.score * BEST_FACTOR > best.score)
    return ChosenReading{first, READING_READER};
  // The reply is built for the incomplete best and its answer is removed, so the user chooses
  // between it and the first complete reading.
  JsonValue reply = build_reply(model, best, READING_READER, alternatives_json(model, {first.key}));
  set_reply_key(reply, "outcome", json_string(std::string(OUTCOME_AMBIGUOUS)));
  remove_answer_key(reply);
  set_reply_key(reply, "message", json_string("This could be " + capability_info(model, best.key).name + " or " +
                                              capability_info(model, first.key).name + ": choose one."));
  return reply;
}

}  // namespace veltra
