// Capability search: fuzzy word matches, field-weighted scores with name and key bonuses, hits
// with snippets. Every score is 32-bit float arithmetic in a fixed order of operations.
#include "ask/search.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ask/ask.h"
#include "lib/utf8.h"
#include "num/num.h"
#include "py/unicode.h"

namespace veltra {

namespace {

// The query is cut to 200 characters, and at most 12 words are taken from it.
inline constexpr size_t QUERY_CHARS = 200;
inline constexpr size_t QUERY_WORDS = 12;
// Hyphen pieces shorter than 2 bytes get no match list.
inline constexpr size_t SHORTEST_PIECE_BYTES = 2;
// Each word's match list is trimmed to its 40 best matches.
inline constexpr size_t MATCHES_KEPT = 40;
inline constexpr float NAME_BONUS_FACTOR = 4.0f;
inline constexpr float NAME_COVERAGE_FACTOR = 3.0f;
inline constexpr float KEY_BONUS = 10.0f;
inline constexpr float NAME_CONTAINS_BONUS = 3.0f;
inline constexpr size_t NAME_CONTAINS_MIN_CHARS = 3;
// Snippets are cut to 160 characters, with an ellipsis added when text was dropped.
inline constexpr size_t SNIPPET_CHARS = 160;

// Levenshtein distance over characters, row by row over `a`, given up once a whole row exceeds
// the budget. Only the cells within `budget` of the diagonal can hold a distance within it, so
// each row computes that band alone; the cells beside the band stand for "too far".
bool within_edits(std::span<const char32_t> a, std::span<const char32_t> b, size_t budget, size_t& distance) {
  constexpr uint8_t FAR = 100;
  std::array<uint8_t, EDIT_DISTANCE_CHARS + 2> rows[2];
  uint8_t* prev = rows[0].data();
  uint8_t* cur = rows[1].data();
  rows[0].fill(FAR);
  rows[1].fill(FAR);
  // In row 0, the distance to b's first j characters is j. This is filled only within the budget,
  // and the rest stays FAR.
  for (size_t j = 0; j <= b.size() && j <= budget; ++j) prev[j] = static_cast<uint8_t>(j);
  for (size_t i = 1; i <= a.size(); ++i) {
    // Band of columns for row i: with budget 1 and i 3, lo is 2 and hi is min(|b|, 4).
    const size_t lo = i > budget ? i - budget : 1;
    const size_t hi = std::min(b.size(), i + budget);
    // Column 0 holds i deletions, but only while i is within the budget.
    cur[0] = i <= budget ? static_cast<uint8_t>(i) : FAR;
    // The cell left of the band reads as too far, so the first band cell cannot use a stale value.
    // When lo is 1, that cell is column 0 itself.
    cur[lo - 1] = lo > 1 ? FAR : cur[0];
    uint8_t row_min = cur[0];
    for (size_t j = lo; j <= hi; ++j) {
      const uint8_t substitution = static_cast<uint8_t>(prev[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1));
      cur[j] = std::min({static_cast<uint8_t>(prev[j] + 1), static_cast<uint8_t>(cur[j - 1] + 1), substitution});
      row_min = std::min(row_min, cur[j]);
    }
    // The cell right of the band is marked too far, so the next row does not read a value left
    // over from two rows earlier.
    if (hi + 1 <= b.size()) cur[hi + 1] = FAR;
    // Costs never fall from one row to the next, so a row entirely over the budget means the final
    // distance is over it too.
    if (row_min > budget) return false;
    std::swap(prev, cur);
  }
  // After the last swap, prev holds the final row. For an empty a, this is row 0.
  distance = prev[b.size()];
  return distance <= budget;
}

bool by_score_then_key(const ReaderIndex& index, const CapabilityScore& a, const CapabilityScore& b) {
  // Equal scores order by key, ascending, so rankings are deterministic.
  if (a.score != b.score) return a.score > b.score;
  return index.capabilities[a.capability].key < index.capabilities[b.capability].key;
}

void sort_ranking(const ReaderIndex& index, std::vector<CapabilityScore>& ranking) {
  std::stable_sort(ranking.begin(), ranking.end(),
                   [&](const CapabilityScore& a, const CapabilityScore& b) { return by_score_then_key(index, a, b); });
}

struct QueryLists {
  std::string q;  // the query's first 200 characters
  std::vector<MatchList> lists;
};

QueryLists query_lists(const ReaderIndex& index, std::string_view query) {
  QueryLists out{take_chars(query, QUERY_CHARS), {}};
  // An empty query counts as still being typed. Otherwise the query counts as typed only when its
  // last character is not white space.
  bool typing = out.q.empty();
  if (!typing) {
    // The last character: step back over UTF-8 continuation bytes.
    size_t at = out.q.size() - 1;
    while (at > 0 && (static_cast<unsigned char>(out.q[at]) & 0xC0) == 0x80) --at;
    const std::vector<char32_t> cps = decode_code_points(std::string_view(out.q).substr(at));
    typing = cps.empty() || !is_white_space(cps.back());
  }
  std::vector<std::string> words;
  // Only word tokens count, lowercased and without apostrophes.
  for (const QuestionToken& t : tokenize_question(out.q)) {
    if (t.cls != TokenClass::Word) continue;
    words.push_back(without_apostrophes(t.lower));
    if (words.size() == QUERY_WORDS) break;
  }
  for (size_t i = 0; i < words.size(); ++i) {
    const std::string& w = words[i];
    // Only the final word gets typed treatment, and only while the query does not end in white
    // space.
    const bool typed = typing && i + 1 == words.size();
    // A stop word is skipped unless it is the word being typed.
    if (is_stop_word(w) && !typed) continue;
    out.lists.push_back(match_index_words(index, normalize_word(w), typed));
    if (w.find('-') == std::string::npos) continue;
    // A hyphenated word also adds untyped lists for its pieces of at least 2 bytes. For example,
    // "x-ray" adds one for "ray" but none for "x".
    for (std::string_view piece : hyphen_pieces(w))
      if (piece.size() >= SHORTEST_PIECE_BYTES) out.lists.push_back(match_index_words(index, normalize_word(piece), false));
  }
  return out;
}

// The highest similarity of each matched word, by word.
std::vector<WordMatch> best_similarities(const std::vector<MatchList>& lists) {
  std::vector<WordMatch> all;
  for (const MatchList& list : lists) all.insert(all.end(), list.begin(), list.end());
  // Entries are sorted by word, then by similarity descending, so unique keeps each word's highest
  // similarity. The result stays sorted by word, which best_similarity's lower_bound needs.
  std::sort(all.begin(), all.end(), [](const WordMatch& a, const WordMatch& b) {
    return a.word != b.word ? a.word < b.word : a.similarity > b.similarity;
  });
  all.erase(std::unique(all.begin(), all.end(), [](const WordMatch& a, const WordMatch& b) { return a.word == b.word; }),
            all.end());
  return all;
}

float best_similarity(const std::vector<WordMatch>& best, WordId word) {
  auto it = std::lower_bound(best.begin(), best.end(), word, [](const WordMatch& m, WordId w) { return m.word < w; });
  // A word that no list matched contributes 0.
  return it != best.end() && it->word == word ? it->similarity : 0.0f;
}

void add_search_bonuses(const ReaderIndex& index, std::string_view q, const std::vector<MatchList>& lists,
                        std::vector<CapabilityScore>& ranking) {
  const std::vector<WordMatch> best = best_similarities(lists);
  // The trimmed, lowercased query is compared with keys after its spaces become underscores, so
  // "foo bar" equals the key "foo_bar".
  const std::string l = text_lower(trim_white_space(q));
  std::string l_key = l;
  std::replace(l_key.begin(), l_key.end(), ' ', '_');
  const size_t l_chars = char_count(l);
  // Bonuses go only to capabilities that rank_capabilities already placed in the ranking.
  for (CapabilityScore& entry : ranking) {
    const NameWords& names = index.name_words[entry.capability];
    if (!names.words.empty()) {
      float sum = 0.0f;
      for (const std::optional<WordId>& id : names.ids) sum += id ? best_similarity(best, *id) : 0.0f;
      // Name coverage is three times the mean best similarity over the name's words, with
      // unindexed words counting as 0. For example, similarities summing to s over 4 words add
      // 3s/4.
      entry.score = entry.score + (NAME_COVERAGE_FACTOR * sum) / static_cast<float>(names.words.size());
    }
    const IndexedCapability& c = index.capabilities[entry.capability];
    // The key bonus of 10 and the name-contains bonus of 3 exclude each other. The second one
    // needs a query of at least 3 characters.
    if (!l.empty() && l_key == c.lower_key) entry.score = entry.score + KEY_BONUS;
    else if (l_chars >= NAME_CONTAINS_MIN_CHARS && c.lower_name.find(l) != std::string::npos)
      entry.score = entry.score + NAME_CONTAINS_BONUS;
  }
  // Bonuses change the scores, so the ranking is sorted again.
  sort_ranking(index, ranking);
}

std::string snippet_of(const ReaderIndex& index, size_t capability, const std::vector<WordMatch>& matched) {
  const IndexedCapability& c = index.capabilities[capability];
  const std::string* source = &c.formula_text;
  const auto& snippet_words = index.snippet_words[capability];
  // The first snippet with any matched word is used. With no match, or when no snippet is hit, the
  // formula text is used.
  for (size_t s = 0; s < c.snippets.size() && !matched.empty(); ++s) {
    const bool hit = std::any_of(snippet_words[s].begin(), snippet_words[s].end(),
                                 [&](WordId w) { return best_similarity(matched, w) > 0.0f; });
    if (hit) {
      source = &c.snippets[s];
      break;
    }
  }
  std::string snippet = take_chars(*source, SNIPPET_CHARS);
  // Comparing byte sizes detects whether take_chars dropped any text.
  if (snippet.size() < source->size()) snippet += "\u2026";
  return snippet;
}

JsonValue hit_score(float score) {
  // The score is rounded to three decimals in double: for example, 12.34567f becomes 12.346.
  return json_number(float_repr(std::round(static_cast<double>(score) * 1000.0) / 1000.0));
}

}  // namespace

// Returns the inclusive range [start, end], which is empty when start > end. The break at end
// keeps i from wrapping when end is the largest size_t. For example, (2, 4) gives 2, 3, 4.
std::vector<size_t> collect_index_range(size_t start, size_t end) {
  std::vector<size_t> out;
  for (size_t i = start; i <= end && start <= end; ++i) {
    out.push_back(i);
    if (i == end) break;
  }
  return out;
}

MatchList match_index_words(const ReaderIndex& index, std::string_view word, bool typed) {
  MatchList out;
  const std::vector<std::string>& vocabulary = index.vocabulary;
  // The exact match is listed first. A word of one character or none gets only this exact match.
  if (std::optional<WordId> exact = index.word_id(word)) out.push_back({*exact, EXACT_SIMILARITY});
  std::vector<char32_t> chars = decode_code_points(word);
  const size_t n = chars.size();
  if (n <= 1) return out;
  const float prefix = typed ? TYPED_PREFIX_SIMILARITY : PREFIX_SIMILARITY;
  // Words that begin with the word stand together in the byte-sorted vocabulary.
  const bool prefixes = n >= 3 || typed;
  // The vocabulary is byte-sorted, so lower_bound finds the first word that begins with the query
  // word, and the loop below extends the range to the last such word.
  auto first = std::lower_bound(vocabulary.begin(), vocabulary.end(), word);
  auto last = first;
  while (last != vocabulary.end() && std::string_view(*last).starts_with(word)) ++last;
  if (prefixes)
    for (auto it = first; it != last; ++it)
      if (*it != word) out.push_back({static_cast<WordId>(it - vocabulary.begin()), prefix});

  if (n >= 4) {
    // Four to six characters allow 1 edit, and seven or more allow 2. For example, a 5-character
    // word is checked against lengths 4 to 6.
    const size_t budget = n < 7 ? 1 : 2;
    // The budget comes from the full length n, even when chars is cut to EDIT_DISTANCE_CHARS.
    if (chars.size() > EDIT_DISTANCE_CHARS) chars.resize(EDIT_DISTANCE_CHARS);
    const size_t a_len = chars.size();
    const WordId prefix_first = static_cast<WordId>(first - vocabulary.begin());
    const WordId prefix_last = static_cast<WordId>(last - vocabulary.begin());
    const size_t shortest = a_len > budget ? a_len - budget : 0;
    for (size_t len = shortest; len <= a_len + budget && len < index.words_by_length.size(); ++len) {
      for (WordId id : index.words_by_length[len]) {
        // Skipping the prefix range avoids listing a word twice. Here n ≥ 4, so prefixes is always
        // true and those words are already listed.
        if (id >= prefix_first && id < prefix_last) continue;  // equal, or a prefix match
        size_t distance = 0;
        if (within_edits(chars, index.vocabulary_chars[id], budget, distance))
          out.push_back({id, distance <= 1 ? ONE_EDIT_SIMILARITY : TWO_EDITS_SIMILARITY});
      }
    }
  }
  // Sorted by similarity descending and then by id, so trimming to 40 keeps the strongest matches.
  std::sort(out.begin(), out.end(), [](const WordMatch& a, const WordMatch& b) {
    return a.similarity != b.similarity ? a.similarity > b.similarity : a.word < b.word;
  });
  if (out.size() > MATCHES_KEPT) out.resize(MATCHES_KEPT);
  return out;
}

MatchList exact_match_list(const ReaderIndex& index, std::string_view word) {
  if (std::optional<WordId> id = index.word_id(word)) return {{*id, EXACT_SIMILARITY}};
  return {};
}

// Each list adds, for each capability, its best match value, weight × similarity × idf. The totals
// sum over lists, so a word matched in many ways counts once.
std::vector<CapabilityScore> rank_capabilities(const ReaderIndex& index, const std::vector<MatchList>& lists) {
  const size_t count = index.capabilities.size();
  std::vector<CapabilityScore> ranking;
  if (count == 0 || lists.empty()) return ranking;

  // For every list a capability adds its best weighted match; a capability that no match of the
  // list reaches adds 0, which leaves its total unchanged, so only the reached ones are visited.
  std::vector<float> total(count, 0.0f), best(count, 0.0f);
  std::vector<bool> reached(count, false);
  std::vector<uint32_t> touched;
  for (const MatchList& list : lists) {
    touched.clear();
    for (const WordMatch& m : list) {
      const float idf = index.idf_by_id[m.word];
      for (const Posting& p : index.postings[m.word]) {
        const float v = (p.weight * m.similarity) * idf;
        // reached and touched reset best for each capability once per list, so values never carry
        // over from an earlier list.
        if (!reached[p.capability]) {
          reached[p.capability] = true;
          best[p.capability] = 0.0f;
          touched.push_back(p.capability);
        }
        best[p.capability] = std::max(best[p.capability], v);
      }
    }
    for (uint32_t c : touched) {
      total[c] = total[c] + best[c];
      reached[c] = false;
    }
  }
  for (size_t c = 0; c < count; ++c)
    if (total[c] > 0.0f) ranking.push_back({c, total[c]});
  sort_ranking(index, ranking);

  // Name bonus: the share of the name's idf weight that exact matches cover.
  std::vector<WordId> exact;
  for (const MatchList& list : lists)
    for (const WordMatch& m : list)
      if (m.similarity >= EXACT_SIMILARITY) exact.push_back(m.word);
  std::sort(exact.begin(), exact.end());
  for (CapabilityScore& entry : ranking) {
    const NameWords& names = index.name_words[entry.capability];
    // This is written as a negation, so a zero or NaN weight is skipped and never divides.
    if (!(names.weight > 0.0f)) continue;
    float g = 0.0f;
    for (const std::optional<WordId>& id : names.ids)
      if (id && std::binary_search(exact.begin(), exact.end(), *id)) g += index.idf_by_id[*id];
    // For example, a name weight of 5 with exactly matched idf 2.5 adds 4 × 2.5 / 5 = 2.
    entry.score = entry.score + (g * NAME_BONUS_FACTOR) / names.weight;
  }
  sort_ranking(index, ranking);
  return ranking;
}

std::string search_capabilities(const Model& model, std::string_view query, size_t limit) {
  // The shared_ptr keeps the index alive for the whole call.
  const std::shared_ptr<const ReaderIndex> index = reader_index(model);
  QueryLists query_words = query_lists(*index, query);
  std::vector<CapabilityScore> ranking = rank_capabilities(*index, query_words.lists);
  add_search_bonuses(*index, query_words.q, query_words.lists, ranking);

  const std::vector<WordMatch> matched = best_similarities(query_words.lists);
  std::string out = "[";
  // At most limit hits are written, so a limit of 0 gives "[]". Commas go between the objects,
  // which are written straight into the output text.
  for (size_t i = 0; i < ranking.size() && i < limit; ++i) {
    const IndexedCapability& c = index->capabilities[ranking[i].capability];
    if (i > 0) out += ',';
    JsonObjectWriter w(out);
    write_entry_str(w, "key", c.key);
    write_entry_str(w, "name", c.name);
    write_entry_str(w, "kind", c.kind);
    write_entry_str(w, "topic", c.topic);
    write_entry_value(w, "score", hit_score(ranking[i].score));
    write_entry_str(w, "snippet", snippet_of(*index, ranking[i].capability, matched));
    write_object_end(w);
  }
  out += ']';
  return out;
}

}  // namespace veltra
