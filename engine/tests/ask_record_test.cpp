// The record of what read each token keeps its invariant itself: a role given by a token's shape or
// place never takes a word that can change a value, but inside a phrase of the closed table, and a
// withheld token stays unread whatever reads it later.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "ask/read_record.h"
#include "ask/value_words.h"
#include "ask/words.h"

namespace veltra {
namespace {

// The place of the first token written so.
size_t at(const Tokens& tokens, std::string_view text) {
  for (size_t k = 0; k < tokens.size(); ++k)
    if (tokens[k].text == text) return k;
  ADD_FAILURE() << "no token " << text;
  return 0;
}

constexpr ReadRole SHAPE_ROLES[] = {ReadRole::TableWord,   ReadRole::Mark,        ReadRole::Label,
                                    ReadRole::Reference,   ReadRole::DateOrTime,  ReadRole::LabelNumber,
                                    ReadRole::Count,       ReadRole::Designator,  ReadRole::Greeting,
                                    ReadRole::SignOff,     ReadRole::MessageLine, ReadRole::Signature,
                                    ReadRole::Owner};
constexpr ReadRole PACK_ROLES[] = {ReadRole::CapabilityName, ReadRole::MisspeltName, ReadRole::Synonym,
                                   ReadRole::MeaningNote,    ReadRole::Value,        ReadRole::Unit,
                                   ReadRole::InputName,      ReadRole::KindNoun,     ReadRole::AskedPhrase,
                                   ReadRole::DocumentedForm, ReadRole::Vocabulary,   ReadRole::Repeated};

TEST(ReadRecordInvariant, NoRoleGivenByShapeReadsAWordThatCanChangeAValue) {
  const Tokens tokens = tokenize_question("Sent from the old values\nThanks,\nBigger Priya Half-Values");
  for (const ReadRole role : SHAPE_ROLES) {
    ReadRecord record(tokens);
    for (const QuestionToken& t : tokens) record.read(t, role);
    EXPECT_FALSE(record.is_read(tokens[at(tokens, "old")])) << read_role_name(role);
    EXPECT_FALSE(record.is_read(tokens[at(tokens, "Bigger")])) << read_role_name(role);
    EXPECT_FALSE(record.is_read(tokens[at(tokens, "Half-Values")])) << read_role_name(role);
    EXPECT_TRUE(record.is_read(tokens[at(tokens, "Sent")])) << read_role_name(role);
    EXPECT_TRUE(record.is_read(tokens[at(tokens, "Priya")])) << read_role_name(role);
    EXPECT_EQ(record.first_unread(), at(tokens, "old")) << read_role_name(role);
  }
  // The roles the pack's own names give read such a word where the pack writes it.
  for (const ReadRole role : PACK_ROLES) {
    ReadRecord record(tokens);
    record.read(tokens[at(tokens, "old")], role);
    EXPECT_TRUE(record.is_read(tokens[at(tokens, "old")])) << read_role_name(role);
  }
}

TEST(ReadRecordInvariant, APhraseOfTheClosedTableReadsItsOwnWordsOnly) {
  const Tokens tokens = tokenize_question("Many thanks, Hi all, how much\n-----Original Message-----\nall original");
  ReadRecord record(tokens);
  for (const QuestionToken& t : tokens) record.read(t, ReadRole::SignOff);
  EXPECT_TRUE(record.is_read(tokens[at(tokens, "Many")]));
  EXPECT_TRUE(record.is_read(tokens[at(tokens, "all")]));
  EXPECT_TRUE(record.is_read(tokens[at(tokens, "much")]));
  EXPECT_TRUE(record.is_read(tokens[at(tokens, "Original")]));
  // The same words outside such a phrase stay unread.
  EXPECT_FALSE(record.is_read(tokens[tokens.size() - 2]));
  EXPECT_FALSE(record.is_read(tokens.back()));
}

// A day word is a date: read as one, and in no other role a step gives by shape.
TEST(ReadRecordInvariant, ADayWordIsReadOnlyAsADate) {
  const Tokens tokens = tokenize_question("Thanks, Yesterday Good morning");
  for (const ReadRole role : SHAPE_ROLES) {
    ReadRecord record(tokens);
    for (const QuestionToken& t : tokens) record.read(t, role);
    EXPECT_EQ(record.is_read(tokens[at(tokens, "Yesterday")]), role == ReadRole::DateOrTime) << read_role_name(role);
    EXPECT_TRUE(record.is_read(tokens[at(tokens, "morning")])) << read_role_name(role);  // "Good morning"
  }
}

TEST(ReadRecordInvariant, AWithheldTokenStaysUnread) {
  const Tokens tokens = tokenize_question("his circuit");
  ReadRecord record(tokens);
  record.withhold(tokens[0], "one of two circuits");
  for (const ReadRole role : PACK_ROLES) record.read(tokens[0], role);
  record.read(tokens[0], ReadRole::Owner);
  EXPECT_FALSE(record.is_read(tokens[0]));
  EXPECT_NE(record.text(tokens).find("his\twithheld (one of two circuits)"), std::string::npos) << record.text(tokens);
}

// A name or a line read by its shape never holds a word that names a quantity, a part or a circuit:
// an input's symbol (as declared, or in small letters), a unit, a part's noun. Other roles read
// them, and an initial before a surname, a line's key and an address are no symbols.
TEST(ReadRecordInvariant, NoNameReadsAWordThatNamesAQuantity) {
  const WordSet lower = {"rb", "r", "c", "t", "is", "ios"}, declared = {"RB", "R", "C", "T", "Is", "Ios"};
  const InputSymbols symbols{&lower, &declared};
  const Tokens tokens = tokenize_question("RB rb kΩ board Caps\nR. Patel C Is iOS\nT: r.b@uni.example");
  for (const ReadRole role : {ReadRole::Greeting, ReadRole::SignOff, ReadRole::MessageLine, ReadRole::Label,
                              ReadRole::Value}) {
    ReadRecord record(tokens, symbols);
    for (const QuestionToken& t : tokens) record.read(t, role);
    const bool name = read_as_a_name(role);
    for (const size_t k : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}, at(tokens, "C")})
      EXPECT_EQ(record.is_read(tokens[k]), !name) << tokens[k].text << " as " << read_role_name(role);
    for (std::string_view word : {"R", "Patel", "Is", "iOS", "T", "b"})
      EXPECT_TRUE(record.is_read(tokens[at(tokens, word)])) << word << " as " << read_role_name(role);
  }
}

// A signature's line names no quantity either, though its title or department names parts ("PCB
// Design Engineer", "Dept. of Circuits"); a symbol counts in any case a word is written in, camel
// case aside ("iOS"), but one declared as a name is a title in capitals ("TA" of "Ta"); a part's
// noun is a name where it stands alone on its line with a name and nothing else bound and closes
// it ("Anna Bench", "Chip"), and nowhere else ("Spare Boards", "Bench Rb").
TEST(ReadRecordInvariant, ASignatureNamesPartsButNoQuantityAndASymbolCountsInAnyCase) {
  const WordSet lower = {"rb", "na", "ios", "beta", "ta"}, declared = {"RB", "NA", "IOS", "beta", "Ta"};
  const InputSymbols symbols{&lower, &declared};
  const Tokens tokens = tokenize_question(
      "Rb Beta BETA Na kΩ PCB Circuits iOS TA\nAnna Bench\nChip\nSpare Boards\nChip Board\nBench Rb");
  for (const ReadRole role : {ReadRole::SignOff, ReadRole::MessageLine, ReadRole::Signature, ReadRole::Label}) {
    ReadRecord record(tokens, symbols);
    for (const QuestionToken& t : tokens) record.read(t, role);
    for (size_t k : {size_t{0}, size_t{1}, size_t{2}, size_t{3}, size_t{4}, tokens.size() - 1})
      EXPECT_EQ(record.is_read(tokens[k]), !names_no_quantity(role)) << tokens[k].text << " as " << read_role_name(role);
    for (size_t k : {size_t{5}, size_t{6}, tokens.size() - 2, tokens.size() - 3, tokens.size() - 4, tokens.size() - 5})
      EXPECT_EQ(record.is_read(tokens[k]), !read_as_a_name(role)) << tokens[k].text << " as " << read_role_name(role);
    for (std::string_view word : {"iOS", "TA", "Anna", "Bench", "Chip"})
      EXPECT_TRUE(record.is_read(tokens[at(tokens, word)])) << word << " as " << read_role_name(role);
    EXPECT_FALSE(record.is_read(tokens[at(tokens, "Spare")])) << "Spare as " << read_role_name(role);
  }
}

// The words inside a bracketed list are bound as any words are; factors and ordinals can change a
// value.
TEST(ReadRecordInvariant, AListsWordsAndFactorsAreBound) {
  const Tokens tokens = tokenize_question("[doubled, halved] [4 marks] [Monday] x2 2x fifth nth");
  ReadRecord record(tokens);
  for (const QuestionToken& t : tokens) record.read(t, ReadRole::Count);
  EXPECT_FALSE(record.is_read(tokens[0]));
  EXPECT_TRUE(record.is_read(tokens[1]));
  EXPECT_FALSE(record.is_read(tokens[2]));  // a day, read only as a date
  for (std::string_view word : {"x2", "x", "fifth", "nth"}) EXPECT_FALSE(record.is_read(tokens[at(tokens, word)])) << word;
}

// What the user is told of a withheld token: why, where the step said so.
TEST(ReadRecordInvariant, AWithheldTokenSaysWhy) {
  const Tokens tokens = tokenize_question("My teacher built it. What is my pulse width?");
  ReadRecord record(tokens);
  record.withhold(tokens[1], "one of two circuits", "two circuits: my teacher's and mine");
  EXPECT_EQ(record.doubt(tokens, 1), "two circuits: my teacher's and mine");
  EXPECT_EQ(record.doubt(tokens, 0), "'My' in 'My teacher built it.' was not read");
}

// The one list, by class: a word in any of its forms, and the day words, which are dates.
TEST(ValueWords, EachClassInItsFormsAndDayWordsAreNone) {
  const std::pair<std::string_view, ValueWordClass> cases[] = {
      {"previously", ValueWordClass::Time},     {"original", ValueWordClass::Time},
      {"tenfold", ValueWordClass::Amount},      {"hundredths", ValueWordClass::Amount},
      {"bigger", ValueWordClass::Comparison},   {"than", ValueWordClass::Comparison},
      {"halving", ValueWordClass::Change},      {"dropped", ValueWordClass::Change},
      {"swaps", ValueWordClass::Change},        {"negative", ValueWordClass::Sign},
      {"ratios", ValueWordClass::Arithmetic},   {"typo", ValueWordClass::Correctness},
      {"instead", ValueWordClass::Correctness}, {"another", ValueWordClass::Another},
      {"prev", ValueWordClass::Time},           {"avg", ValueWordClass::Arithmetic},
      {"modified", ValueWordClass::Change},     {"varies", ValueWordClass::Change},
      {"fifth", ValueWordClass::Amount},        {"ninth", ValueWordClass::Amount},
      {"upped", ValueWordClass::Change},        {"rescaled", ValueWordClass::Change},
  };
  for (const auto& [word, cls] : cases) {
    const std::optional<ValueWordClass> got = value_word_class(word);
    EXPECT_TRUE(got && *got == cls) << word;
  }
  for (std::string_view word : {"today", "yesterday", "monday", "priya", "astable", "high", "max", "held"})
    EXPECT_FALSE(is_value_word(word)) << word;
  EXPECT_TRUE(is_day_word("yesterday"));
  EXPECT_TRUE(is_day_word("sunday"));
  EXPECT_FALSE(is_day_word("week"));
}

}  // namespace
}  // namespace veltra
