// Inside the question reader: the tokens and words through which every reader sees a question,
// a query, a documented question or a capability's own texts, and the phrase readers over them.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "pack/records.h"

namespace veltra {

enum class TokenClass : uint8_t { Word, Number, List, Punctuation };

struct QuestionToken {
  std::string lower;    // full lower-case mapping; a parenthesised list keeps `text`
  std::string text;     // as in the normalised question; a parenthesised list rewritten
  double number_value;  // NaN unless a Number
  bool spaced;          // first character of the text, or white space before it
  TokenClass cls;
  // A number written in a form of its own ("2 x 10^3", "200 000", "0xC8", "= - 0.5"): `text` is
  // rewritten to the plain decimal form that reads as the same value ("2e3", "200000", "200").
  bool rewritten = false;
  // The separator of digits written in groups of three ("200 000", "200,000"), 0 when none: a
  // reader may still read such a number as the several numbers it is written as.
  char grouping = 0;
  // A line break stands before it: pasted lists and tables put one item on each line.
  bool line_start = false;
  // Its place among the tokens of the question as written, which copies of the question keep.
  uint16_t at = 0;
  // It stands in a title of the message, a subject line or a heading: it names what the message is
  // about, and is no clause the question asks in.
  bool title = false;
};

using Tokens = std::vector<QuestionToken>;
using TokenSpan = std::span<const QuestionToken>;

// The token at k, where there is one, is a word, a number, or has this text.
inline bool is_word(TokenSpan t, size_t k) { return k < t.size() && t[k].cls == TokenClass::Word; }
inline bool is_number(TokenSpan t, size_t k) { return k < t.size() && t[k].cls == TokenClass::Number; }
inline bool text_at(TokenSpan t, size_t k, std::string_view text) { return k < t.size() && t[k].text == text; }

// The word stands in a list of words.
template <class List>
bool listed(const List& list, std::string_view word) {
  return std::find(std::begin(list), std::end(list), word) != std::end(list);
}

// Where the entries of a table sorted by its key start and end, by the key's first byte (empty
// keys aside): a word is then searched only among those that share its first letter, and not at
// all where none does.
using LetterRanges = std::array<std::pair<uint16_t, uint16_t>, 256>;
template <class Table, class Key>
LetterRanges ranges_by_first_letter(const Table& table, Key key) {
  LetterRanges out{};
  for (size_t i = std::size(table); i-- > 0;) {
    auto& [from, to] = out[static_cast<unsigned char>(key(table[i])[0])];
    if (to == 0) to = static_cast<uint16_t>(i + 1);
    from = static_cast<uint16_t>(i);
  }
  return out;
}

// The entry of a table sorted by its key whose key is the word, looked up among those that share
// its first letter (`ranges`, the table's `ranges_by_first_letter`); nullptr where none is.
template <class Table, class Key>
auto find_sorted(const Table& table, const LetterRanges& ranges, std::string_view word, Key key)
    -> decltype(&*std::begin(table)) {
  if (word.empty()) return nullptr;
  const auto [from, to] = ranges[static_cast<unsigned char>(word[0])];
  const auto end = std::begin(table) + to;
  const auto it = std::lower_bound(std::begin(table) + from, end, word,
                                   [&](const auto& entry, std::string_view x) { return key(entry) < x; });
  return it != end && key(*it) == word ? &*it : nullptr;
}

// A table's entries stand in the strict order of their keys, as its binary search needs.
template <class Entry, size_t N, class Key>
constexpr bool sorted_by_key(const Entry (&table)[N], Key key) {
  for (size_t i = 1; i < N; ++i)
    if (!(key(table[i - 1]) < key(table[i]))) return false;
  return true;
}

inline constexpr size_t QUESTION_MAX_CHARS = 2000;
inline constexpr size_t QUESTION_MAX_TOKENS = 400;

// At most the first 2000 characters are read and at most 400 tokens made.
Tokens tokenize_question(std::string_view text);

// One-letter Greek words spelt as names, "ies" plurals to "y", a plain final "s" dropped.
std::string normalize_word(std::string_view word);

// The normalised words of a text that carry meaning, in order, repeats kept; a hyphenated word
// is followed by its pieces.
std::vector<std::string> content_words(std::string_view text);

// The 110 words that every reader drops or skips, in their documented order.
extern const std::array<std::string_view, 110> STOP_WORDS;
bool is_stop_word(std::string_view word);

using WordSet = std::unordered_set<std::string, TextKeyHash, std::equal_to<>>;

// True when an equal text was already present (the set is then unchanged).
bool word_set_insert(WordSet& set, std::string word);

// The first n characters (code points) of a text.
std::string take_chars(std::string_view text, size_t n);

// Byte order, a prefix first; stable.
void sort_strings_small(std::vector<std::string>& items);
// Drops every text equal to the one before it.
void dedup_strings(std::vector<std::string>& items);

// The text without its apostrophes (U+0027).
std::string without_apostrophes(std::string_view text);

// The code points of a text.
size_t char_count(std::string_view text);

// The pieces of a word between its hyphens, empty ones included ("base-emitter" gives "base" and
// "emitter"); the word itself when it holds none. The one splitter every reader uses.
std::vector<std::string_view> hyphen_pieces(std::string_view word);

// ---------------------------------------------------------------------------
// Phrase words

// The words of the Word tokens as written: lower-cased, split at '-', apostrophes dropped.
std::vector<std::string> question_words(TokenSpan tokens);

struct PhraseWords {
  std::vector<std::string> head_words;       // at most 8
  std::vector<std::string> qualifier_words;  // at most 6
};

// The words naming a quantity in tokens [start, min(n, end)).
PhraseWords quantity_phrase_words(TokenSpan tokens, size_t n, size_t start, size_t end);

}  // namespace veltra
