// Question tokens and normalised words.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "ask/words.h"
#include "num/num.h"

namespace veltra {
namespace {

// One token: its class letter, its text, its value for a number, and '~' when not spaced.
std::string render(const Tokens& tokens) {
  // Indexing the string WNLP by the class value prints Word, Number, List and Punctuation tokens
  // as W, N, L and P, which the cases bear out.
  std::string out;
  for (const QuestionToken& t : tokens) {
    if (!out.empty()) out += " | ";
    if (!t.spaced) out += '~';
    out += "WNLP"[static_cast<int>(t.cls)];
    out += ' ' + t.text;
    // float_repr keeps a decimal point or exponent, so 10 prints as 10.0 and an overflowing value
    // as inf.
    if (t.cls == TokenClass::Number) out += " (" + float_repr(t.number_value) + ")";
  }
  return out;
}

// Joins with single blanks; an empty list gives the empty string.
std::string joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += (out.empty() ? "" : " ") + w;
  return out;
}

struct TokenCase {
  const char* text;
  const char* tokens;
};

TEST(QuestionTokens, TextsCutIntoWordsNumbersListsAndMarks) {
  // A sign joins a number only when a blank or a mark comes before it: x -5 and =-2 are signed,
  // 3-5 and a+5 are not. Brackets whose items are all numbers become one List token, rewritten
  // with comma and blank; a word or a parenthesised item inside leaves the pieces. Typographic
  // forms are mapped: less-or-equal to < and =, the minus sign to -, the multiplication sign to *,
  // curly quotes to a plain quote, and a no-break space separates words.
  const TokenCase cases[] = {
      {"RA=10k", "W RA | ~P = | ~N 10 (10.0) | ~W k"},
      {"RA = 10 k", "W RA | P = | N 10 (10.0) | W k"},
      {"x -5", "W x | N -5 (-5.0)"},
      {"3-5", "N 3 (3.0) | ~P - | ~N 5 (5.0)"},
      {"=-2", "P = | ~N -2 (-2.0)"},
      {"+.5", "N +.5 (0.5)"},
      {"a +5", "W a | N +5 (5.0)"},
      {"a+5", "W a | ~P + | ~N 5 (5.0)"},
      {"2.5e3 Hz", "N 2.5e3 (2500.0) | W Hz"},
      // An exponent ends at its digits; a unit may be glued to it.
      {"2.5e3Hz", "N 2.5e3 (2500.0) | ~W Hz"},
      {"1.5E0dB", "N 1.5E0 (1.5) | ~W dB"},
      {"1e-3", "N 1e-3 (0.001)"},
      {"1e", "N 1 (1.0) | ~W e"},
      {"1e999", "N 1e999 (inf)"},
      {"1e-999", "N 1e-999 (0.0)"},
      {"5.", "N 5 (5.0) | ~P ."},
      {".5.", "N .5 (0.5) | ~P ."},
      {"(1,2 , 3)", "L (1, 2, 3)"},
      {"(1)", "P ( | ~N 1 (1.0) | ~P )"},
      {"(a, 2)", "P ( | ~W a | ~P , | N 2 (2.0) | ~P )"},
      {"(1, (2))", "P ( | ~N 1 (1.0) | ~P , | P ( | ~N 2 (2.0) | ~P ) | ~P )"},
      {"(1e3, -2.5)", "L (1e3, -2.5)"},
      {"(1, 2e)", "P ( | ~N 1 (1.0) | ~P , | N 2 (2.0) | ~W e | ~P )"},
      {"(", "P ("},
      {"[[1, 2], [3, 4]]", "L [[1, 2], [3, 4]]"},
      {"[1, 2", "P [ | ~N 1 (1.0) | ~P , | N 2 (2.0)"},
      {"what\u2019s", "W what's"},
      {"don't", "W don't"},
      {"x-1", "W x | ~P - | ~N 1 (1.0)"},
      {"anti-clockwise", "W anti-clockwise"},
      {"x- y", "W x | ~P - | W y"},
      {"\u00b0C", "P \u00b0 | ~W C"},
      {"m\u00b2", "W m\u00b2"},
      {"\u00b5F", "W \u00b5F"},
      {"_x1", "W _x1"},
      {"\u2264 5", "P < | ~P = | N 5 (5.0)"},
      {"\u2265", "P > | ~P ="},
      {"\u22125 V", "N -5 (-5.0) | W V"},
      {"2\u00d73", "N 2 (2.0) | ~P * | ~N 3 (3.0)"},
      {"a\u00a0b", "W a | W b"},
      {"\u201cx\u201d", "P \" | ~W x | ~P \""},
      {"", ""},
      {" \t\n ", ""},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(render(tokenize_question(c.text)), c.tokens) << c.text;
}

// A number written as engineers write it is one number, its text the decimal form of the same
// value; what is not such a form stays apart for the readers to judge.
TEST(QuestionTokens, NumbersWrittenInFormsOfTheirOwnAreOneNumber) {
  // Powers of ten written with ^, ** or superscript digits, alone or after a mantissa and x, the
  // multiplication sign, * or the middle dot, become one number in e notation; other bases and
  // exponents stay in pieces. Digits join across one blank or comma only in groups of exactly
  // three, so 200 000 is one number but 1 0000 and 0,169 are not. Base prefixes, b and h suffixes
  // and subscript bases give the value in decimal; a rejected form such as 0xC8h falls back to a
  // number and a glued word.
  const TokenCase cases[] = {
      {"10^5", "N 1e5 (100000.0)"},
      {"10^-14 A", "N 1e-14 (1e-14) | W A"},
      {"10^(-3)", "N 1e-3 (0.001)"},
      {"10 ^ ( 3 )", "N 1e3 (1000.0)"},
      {"10^+3", "N 1e3 (1000.0)"},
      {"10**-3", "N 1e-3 (0.001)"},
      {"2**7", "N 2 (2.0) | ~P * | ~P * | ~N 7 (7.0)"},
      {"**10**3**", "P * | ~P * | ~N 1e3 (1000.0) | ~P * | ~P *"},
      {"**10** 3", "P * | ~P * | ~N 10 (10.0) | ~P * | ~P * | N 3 (3.0)"},
      {"(1 x 10^-3, 0x1F)", "L (1e-3, 31)"},
      {"(2 000, 3)", "P ( | ~N 2000 (2000.0) | ~P , | N 3 (3.0) | ~P )"},
      {"(2 x 3, 4)", "P ( | ~N 2 (2.0) | W x | N 3 (3.0) | ~P , | N 4 (4.0) | ~P )"},
      {"10\u00b2", "N 1e2 (100.0)"},
      {"10\u207b\u00b9\u2074", "N 1e-14 (1e-14)"},
      {"-10^3", "N -1e3 (-1000.0)"},
      {"2x10^3", "N 2e3 (2000.0)"},
      {"2 x 10^3", "N 2e3 (2000.0)"},
      {"2\u00d710^3", "N 2e3 (2000.0)"},
      {"2*10^3", "N 2e3 (2000.0)"},
      {"2\u00b710^3", "N 2e3 (2000.0)"},
      {"1.5 \u00d7 10^-14 A", "N 1.5e-14 (1.5e-14) | W A"},
      {"2 \u00d7 10\u2075", "N 2e5 (200000.0)"},
      {"2.2 \u00d7 10^3 ohm", "N 2.2e3 (2200.0) | W ohm"},
      {"10^16 cm^-3", "N 1e16 (1e+16) | W cm | ~P ^ | ~P - | ~N 3 (3.0)"},
      // Not a power of ten written as a number: the readers see the pieces.
      {"2^7", "N 2 (2.0) | ~P ^ | ~N 7 (7.0)"},
      {"10^0.5", "N 10 (10.0) | ~P ^ | ~N 0.5 (0.5)"},
      {"2 x 3", "N 2 (2.0) | W x | N 3 (3.0)"},
      {"2e3 x 10^3", "N 2e3 (2000.0) | W x | N 1e3 (1000.0)"},
      {"V^-1", "W V | ~P ^ | ~P - | ~N 1 (1.0)"},
      {"200 000", "N 200000 (200000.0)"},
      {"200,000", "N 200000 (200000.0)"},
      {"1 000 000.5 Hz", "N 1000000.5 (1000000.5) | W Hz"},
      {"OSR = 1 024", "W OSR | P = | N 1024 (1024.0)"},
      {"1,5e2", "N 1 (1.0) | ~P , | ~N 5e2 (500.0)"},
      {"0,169", "N 0 (0.0) | ~P , | ~N 169 (169.0)"},
      {"0 169", "N 0 (0.0) | N 169 (169.0)"},
      {"1, 000", "N 1 (1.0) | ~P , | N 000 (0.0)"},
      {"1000 000", "N 1000 (1000.0) | N 000 (0.0)"},
      {"1 0000", "N 1 (1.0) | N 0000 (0.0)"},
      {"Vin = - 0.5 V", "W Vin | P = | N -0.5 (-0.5) | W V"},
      // After ":" a dash written apart may open an item of a list: it is no sign there.
      {"Vin: \u2013 0.5 V", "W Vin | ~P : | P - | N 0.5 (0.5) | W V"},
      {"Vin: minus 0.5 V", "W Vin | ~P : | N -0.5 (-0.5) | W V"},
      {"Vin = minus 0.5 V", "W Vin | P = | N -0.5 (-0.5) | W V"},
      {"x = Plus 2", "W x | P = | N +2 (2.0)"},
      {"3 - 5", "N 3 (3.0) | P - | N 5 (5.0)"},
      {"of minus 0.5 V", "W of | W minus | N 0.5 (0.5) | W V"},
      {"0xC8", "N 200 (200.0)"},
      {"0b1010", "N 10 (10.0)"},
      {"0o17", "N 15 (15.0)"},
      {"1010b", "N 10 (10.0)"},
      {"0Ah", "N 10 (10.0)"},
      {"1010\u2082", "N 10 (10.0)"},
      {"777\u2088", "N 511 (511.0)"},
      {"0xC8h", "N 0 (0.0) | ~W xC8h"},
      {"0b102", "N 0 (0.0) | ~W b102"},
      {"1012\u2082", "N 1012 (1012.0) | ~P \u2082"},
      {"10b", "N 10 (10.0) | ~W b"},
      {"2Ah", "N 2 (2.0) | ~W Ah"},
      {"10h", "N 10 (10.0) | ~W h"},
      {"05h", "N 05 (5.0) | ~W h"},
      {"0C8H", "N 200 (200.0)"},
      // Binary digits grouped in fours, with the base mark after them or a prefix before.
      {"1010 1010b", "N 170 (170.0)"},
      {"1010_1010b", "N 170 (170.0)"},
      {"0b1010_1010", "N 170 (170.0)"},
      {"0xDE_AD", "N 57005 (57005.0)"},
      {"1010 101b", "N 1010 (1010.0) | N 5 (5.0)"},
      {"1010 1010", "N 1010 (1010.0) | N 1010 (1010.0)"},
      {"0b_1010", "N 0 (0.0) | ~W b_1010"},
  };
  for (const TokenCase& c : cases) EXPECT_EQ(render(tokenize_question(c.text)), c.tokens) << c.text;
  // rewritten is set when the token's text differs from what was typed: 0xC8 becomes 200.
  EXPECT_TRUE(tokenize_question("0xC8")[0].rewritten);
  // Index 2 is the number after x and =; - 2 written apart is joined into -2 and so rewritten,
  // while -2 as typed is not. The words minus and plus join the same way after = or :, but not
  // after a plain word such as of.
  EXPECT_TRUE(tokenize_question("x = - 2")[2].rewritten);
  EXPECT_FALSE(tokenize_question("x = -2")[2].rewritten);
  // Digits grouped in threes keep their separator, by which a reader may read them apart.
  EXPECT_EQ(tokenize_question("200 000")[0].grouping, ' ');
  EXPECT_EQ(tokenize_question("100,220,470")[0].grouping, ',');
  EXPECT_EQ(tokenize_question("200000")[0].grouping, 0);
}

TEST(QuestionTokens, LowerTextFollowsUnicodeAndKeepsRewrittenLists) {
  // lower folds case by Unicode, so capital omega gives small omega, and for a List it is the
  // rewritten text, (1,2) becoming (1, 2).
  const Tokens tokens = tokenize_question("RA \u03a9 (1,2) [A]");
  ASSERT_EQ(tokens.size(), 4u);
  EXPECT_EQ(tokens[0].lower, "ra");
  EXPECT_EQ(tokens[1].lower, "\u03c9");
  EXPECT_EQ(tokens[2].lower, "(1, 2)");
  EXPECT_EQ(tokens[3].lower, "[a]");
  // Tokens that are not numbers carry NaN as number_value.
  EXPECT_TRUE(std::isnan(tokens[0].number_value));
}

TEST(QuestionTokens, OnlyTheFirst2000CharactersAnd400TokensAreRead) {
  // 1999 two-byte letters, a space, then a word past the 2000th character.
  std::string text;
  // Each é is two bytes, so the text holds 3998 bytes but 1999 characters; the limit counts
  // characters, and with the blank as the 2000th, tail lies outside.
  for (int i = 0; i < 1999; ++i) text += "\u00e9";
  const Tokens long_word = tokenize_question(text + " tail");
  ASSERT_EQ(long_word.size(), 1u);
  EXPECT_EQ(long_word[0].text, text);

  std::string many;
  for (int i = 0; i < 500; ++i) many += "a ";
  // Five hundred one-letter words, of which 400 are kept.
  EXPECT_EQ(tokenize_question(many).size(), 400u);
}

TEST(QuestionTokens, MalformedUtf8BecomesReplacementCharacters) {
  // Each invalid byte becomes its own glued replacement-character mark rather than ending the
  // text.
  EXPECT_EQ(render(tokenize_question("a\xff\xfe b")), "W a | ~P \ufffd | ~P \ufffd | W b");
}

TEST(NormalizeWord, GreekLettersAndPluralsAreNormalised) {
  // The cases fix the plural rules word by word: ies becomes y except in ties, a final s goes
  // except in words such as gas, class, radius, analysis, times and bus. Lowercase Greek letters
  // and the micro sign become their names, while capital omega and small gamma stay as written.
  const std::pair<const char*, const char*> cases[] = {
      {"batteries", "battery"}, {"series", "sery"},  {"ties", "tie"},      {"ohms", "ohm"},
      {"bias", "bia"},          {"gas", "gas"},      {"class", "class"},   {"radius", "radius"},
      {"analysis", "analysis"}, {"times", "times"},  {"sigma", "sigma"},   {"bus", "bus"},
      {"volts", "volt"},        {"flies", "fly"},    {"ies", "ies"},       {"\u03c3", "sigma"},
      {"\u03bc", "mu"},         {"\u00b5", "mu"},    {"\u0394", "delta"},  {"\u03b4", "delta"},
      {"\u03c9", "omega"},      {"\u03a9", "\u03a9"}, {"\u03c0", "pi"},    {"\u03b3", "\u03b3"},
      {"\u00e9t\u00e9s", "\u00e9t\u00e9"},  // four characters, six bytes
  };
  for (const auto& [word, normal] : cases) EXPECT_EQ(normalize_word(word), normal) << word;
}

TEST(ContentWords, StopWordsDroppedAndHyphenPiecesFollowTheWord) {
  // content_words lowercases before normalising, so capital omega becomes omega here though
  // normalize_word leaves it. A hyphenated word is followed by those of its pieces that are not
  // stop words, so the-end keeps end alone; numbers, marks and lists give nothing.
  const std::pair<const char*, const char*> cases[] = {
      {"What is the resistance of the resistors?", "resistance resistor"},
      {"What's the value?", ""},
      {"\u0394 and \u03c9", "delta omega"},
      {"\u03a9", "omega"},
      {"anti-clockwise", "anti-clockwise anti clockwise"},
      {"the-end", "the-end end"},
      {"Ohms ohms 12 = [1]", "ohm ohm"},
  };
  for (const auto& [text, words] : cases) EXPECT_EQ(joined(content_words(text)), words) << text;
}

TEST(WordHelpers, CharactersSetsAndSortedLists) {
  // is_stop_word matches case exactly as given, so The is not a stop word; text must be lowercased
  // before the check.
  EXPECT_EQ(STOP_WORDS.size(), 110u);
  EXPECT_TRUE(is_stop_word("what's"));
  EXPECT_TRUE(is_stop_word("answer"));
  EXPECT_FALSE(is_stop_word("The"));

  // take_chars and char_count count UTF-8 characters, not bytes; asking for more characters than
  // there are returns the whole text.
  EXPECT_EQ(take_chars("\u00b5\u03a9abc", 2), "\u00b5\u03a9");
  EXPECT_EQ(take_chars("ab", 5), "ab");
  EXPECT_EQ(char_count("\u00b5\u03a9a"), 3u);

  WordSet set;
  // The flag is true when the word was already present, the reverse of the second member
  // std::set::insert returns; a duplicate leaves the size at one.
  EXPECT_FALSE(word_set_insert(set, "ohm"));
  EXPECT_TRUE(word_set_insert(set, "ohm"));
  EXPECT_EQ(set.size(), 1u);

  std::vector<std::string> words = {"b", "ab", "a", "b", "\u00e9", "a"};
  // Sorting is by bytes, so é, whose first byte lies above ASCII, comes last; the duplicates are
  // gone after dedup_strings.
  sort_strings_small(words);
  dedup_strings(words);
  EXPECT_EQ(joined(words), "a ab b \u00e9");
}

}  // namespace
}  // namespace veltra
