// Inside the question reader: capabilities found by words. A word is matched fuzzily against
// the index vocabulary; capabilities are scored by their best weighted match of every word.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "ask/reader_index.h"

namespace veltra {

// The similarities of a match, as 32-bit floats.
inline constexpr float EXACT_SIMILARITY = 1.0f;
inline constexpr float TYPED_PREFIX_SIMILARITY = 0.85f;
inline constexpr float PREFIX_SIMILARITY = 0.7f;
inline constexpr float ONE_EDIT_SIMILARITY = 0.65f;
inline constexpr float TWO_EDITS_SIMILARITY = 0.5f;

struct WordMatch {
  WordId word;  // a word of the index vocabulary
  float similarity;
};

// One query word's matches: similarity descending, then word; at most 40.
using MatchList = std::vector<WordMatch>;

struct CapabilityScore {
  size_t capability;  // position in the index's capabilities
  float score;
};

// The matches of an already normalised word; `typed` when it is the word being typed.
MatchList match_index_words(const ReaderIndex& index, std::string_view word, bool typed);

// A list holding only the word itself with similarity 1.0; empty when no bag holds the word
// (such a word adds nothing to any score).
MatchList exact_match_list(const ReaderIndex& index, std::string_view word);

// Every capability with a positive score, with its name bonus, best first (ties by key).
std::vector<CapabilityScore> rank_capabilities(const ReaderIndex& index, const std::vector<MatchList>& lists);

// start, start + 1, ..., end; empty when start > end.
std::vector<size_t> collect_index_range(size_t start, size_t end);

}  // namespace veltra
