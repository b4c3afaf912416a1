// Inside the question reader: the two rules every reading of a question answers to, and the one
// closed table of words that cannot change a value.
//
// 1. A reading is computed only when every token of the whole question is read. Each step that
//    reads a token records it in the question's `ReadRecord`, with the role it read it in: a value
//    placed on an input with its name, unit and clause; a number the reader knows as a label, a
//    count, a reference, a date or a time ("Exercise 12:", "(page 12)", "Tue, 3 Mar 2026"); a name
//    of the capability where it stands as that name (two of its words together, "current mirror",
//    one it is called by alone, "Colpitts", a misspelling of one beside it); a name of an output in
//    an asked clause; a note that writes an input's meaning as the pack writes it; a designator or
//    part number ("(U1)", "NE555"); a mark; a greeting and a sign-off with the names in them; the
//    words that say whose the circuit is, while the question speaks of one; a line a message
//    carries ("Sent from my phone"); or a word or phrase of the closed table, in the sense the table
//    gives it. The check only looks for a token without a record: any such token, wherever it
//    stands, leaves the reading for the user to complete, and the doubt names the token and its
//    sentence ("'trebled' in 'This was trebled.' was not read"). Which value a word belongs to
//    decides only what the form is filled with, never whether the answer is computed.
// 2. A value is placed on an input only where its own clause is read and its name tells its input
//    from every other input and every output: its symbol, or words of its name that no other
//    input's or output's name holds all of. A kind or part noun ("the capacitor"), or no name at
//    all, names an input only where no other input and no output is of the value's kind. The
//    clause runs from the value out to the separators on either side (a comma, a semicolon, the
//    end of a sentence, "and", a dash written apart, a line break, the asked clause) or to what
//    names or states another value, and every token in it must be read: the input's own names, a
//    joiner, the number, its unit, a qualifier the input takes, a kind or part noun of the value's
//    own kind, a name of the capability or of the asked quantity, a designator, or a word of the
//    closed table. A number glued to a name ("2RB") is a factor, and a value of the same kind
//    beside the value that no name claims (a correction, a second spelling, a range's other end)
//    leaves both unplaced.
//
// The closed table holds only words that cannot change a value wherever they stand: articles,
// pronouns, auxiliaries and joiners, openers of givens, courtesy, asking and homework words. No
// word of amount, scale, sign, bound, time, condition, place of measurement or reference to
// another part is on it: a pronoun is read, the word that changes what it points at is not.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ask/read_record.h"
#include "ask/value_words.h"
#include "ask/words.h"
#include "units/units.h"

namespace veltra {

// The words of a name written in words (an input's meaning, a capability's name): every word,
// stop words and hyphenated ones whole included, and its marks ("+", "/"). A note in parentheses
// counts only when it is another name ("natural (cutoff) frequency"), not an explanation ("diode
// voltage (negative for reverse bias)"), and the name ends at its first comma or semicolon; with
// `notes_too` all of the text counts.
WordSet name_words(std::string_view text, bool notes_too = false);

// The word (lower-cased) is a word of the name: whole, as another form of a long one
// ("dissipation" of "dissipated", "quantization" of "quantisation"), or a hyphenated word whose
// pieces stand in that order in a hyphenated word of the name or are each a word of it.
bool names_word(const WordSet& set, std::string_view lower);

// The same for the token at k, which may also be a piece of a hyphenated word of the name written
// apart, with the other pieces beside it in their order ("gate source voltage").
bool names_word_at(const WordSet& set, TokenSpan tokens, size_t k);

// The unit of the kind a kind or part noun names ("voltage" V, "resistor" ohm); nullptr for any
// other word.
const Unit* noun_kind(std::string_view lower);

// "NE555", "LM741", "MCP6002", "2N3904", "1N4148", "74HC04", "BC337-40": a part number as it is
// printed on a part, which designates the part and states nothing. The text may be that of tokens
// written glued.
bool part_number_text(std::string_view s);
bool is_part_number(const QuestionToken& t);

// "R7", "U2A", "Q1", "IC3": the shape of a reference designator, which no input's symbol
// (`input_symbols`, lower-cased) has.
bool designator_shape(const QuestionToken& w, const WordSet& input_symbols);

// The word right before the token at k that points at a part by the designator the token may
// be ("see R9", "ref. C12", "part U3"), if one does.
std::optional<size_t> part_pointer_before(TokenSpan tokens, size_t k);

// The word at k asks: an asking word, but not "which" relating to what stands before it (", which
// we double", "of which half"), "give or take", one before a number, "=" or ":", or one an article
// makes a noun ("a find").
bool asks_at(TokenSpan tokens, size_t k);

// A word of the closed table.
bool is_value_neutral_word(std::string_view lower);

// The word at k is on the table where it stands ("to" only in "set to", "equal to" ...).
bool is_value_neutral_word_at(TokenSpan tokens, size_t k);

// The phrase of the closed table whose words run from `first` on ("built around", "thanks in
// advance"), if one does: its length in tokens. "at room temperature" is one only where no input
// is a temperature.
size_t closed_phrase_from(TokenSpan tokens, size_t first, bool temperature_taken);

// Written in capitals, two letters or more ("ECE", "MA", "OUT").
bool in_capitals(std::string_view text);

// "EDIT:", "Edited:", "Update:", "Updated:" opening a line at k: the phrase of the table that heads
// a line on what a post's writer changed in its text; its length, or 0.
size_t edit_line_opening(TokenSpan tokens, size_t k);

// The word at k stands in a phrase of the closed table ("many" of "Many thanks", "all" of "Hi
// all"), whose sense is fixed wherever it stands.
bool in_closed_phrase(TokenSpan tokens, size_t k);

// A full stop, question or exclamation mark at k; not the dot of an abbreviation ("i.e.",
// "r.m.s.").
bool ends_sentence_at(TokenSpan tokens, size_t k);

// Words of the table by what they do: a word that states a value ("is", "of", "equals"); one
// after which "to" joins a name to its value ("set", "comes", "equal"); one that says a value was
// chosen ("pick", "select").
bool is_stating_word(std::string_view lower);
// ... one that opens a phrase of its own, a given or another thing's ("with", "when", "has"), or
// "and"; one that links another quantity's phrase to what stands before it ("for", "at", "in").
bool opens_phrase_word(std::string_view lower);
// ... one that joins a name to the value after it ("for", "at", "by", "from").
bool joins_name_word(std::string_view lower);
bool links_quantity_word(std::string_view lower);
bool is_before_to_word(std::string_view lower);
bool is_choosing_word(std::string_view lower);
// ... one that opens what the question asks for, as an asking word does ("tell", "need",
// "explain"); one that says whose the circuit is ("my", "they").
bool opens_ask_word(std::string_view lower);
bool is_owner_word(std::string_view lower);

// The sentence that holds token k: from after the mark that ends the one before to its own end,
// or to its line's.
std::pair<size_t, size_t> sentence_of(TokenSpan tokens, size_t k);

// A clause opens at k: the question's start, a new line, or a mark that ends or introduces one.
bool opens_clause_at(TokenSpan tokens, size_t k);

// The words [first, end) close a message: thanks or regards ("Kind regards", "Thanks and
// regards", "Many thanks"), with the table's words and marks around them, or "Best" alone.
bool closes_message(TokenSpan tokens, size_t first, size_t end);

// What the placing reader knows of the tokens around one value.
class ClauseNames {
 public:
  virtual ~ClauseNames() = default;
  // The token names the value's own input: its symbol, or a word of its name.
  virtual bool is_own_name(size_t k) const = 0;
  // The token is the input's own symbol, as distinct from a word of its name.
  virtual bool is_own_symbol(size_t k) const = 0;
  // The token is written as the symbol of another input: the value's clause ends before it.
  virtual bool is_other_name(size_t k) const = 0;
  // The word is a word of another input's name ("input" of "input voltage"), no stop word.
  virtual bool is_other_input_word(size_t k) const = 0;
  // The word is a word of an output's name ("sink-to-ambient" of the largest sink-to-ambient
  // resistance), no stop word; ... of an output of the value's own kind (both plain, or units of
  // one dimension).
  virtual bool is_output_word(size_t k) const = 0;
  virtual bool is_output_word_of_kind(size_t k) const = 0;
  // The token belongs to another value written before this one (its unit: "0.5 V/us at 10 V").
  virtual bool is_other_value(size_t k) const = 0;
  // The word names an input or an output of the capability.
  virtual bool names_a_quantity(size_t k) const = 0;
  // The word names the circuit the question is about ("ADC" of "a 10-bit ADC").
  virtual bool names_the_circuit(size_t k) const = 0;
  // The capability's name and its titles, as `IndexedCapability::titles` holds them.
  virtual const std::vector<std::vector<std::string>>& titles() const = 0;
  // The token designates a part: a part number, or a reference designator in parentheses ("(U1)").
  virtual bool is_designator(size_t k) const = 0;
  // The word is a word of the asked quantity's name ("closed-loop gain").
  virtual bool names_the_asked(size_t k) const = 0;
  // The token was read with the value: a qualifier it carries that the input accepts, the words
  // of the base its digits are in.
  virtual bool is_read_with_value(size_t k) const = 0;
  // The words (lower-cased, as written) tell the input from every other input and every output of
  // the value's kind.
  virtual bool tell_apart(const std::vector<std::string>& words) const = 0;
  // No other input and no output is of the value's kind; never so for a plain number.
  virtual bool only_one_of_its_kind() const = 0;
  // The dimension of the value's kind; nullptr for a plain number, a list or a choice.
  virtual const Dimension* value_dimension() const = 0;
  // The number at k, or the number whose unit k is, is placed on another input.
  virtual bool is_placed_value(size_t k) const = 0;
  // ... and is of the value's own kind (both plain, or units of one dimension).
  virtual bool is_value_of_kind(size_t k) const = 0;
  // Some input of the capability is a temperature ("at room temperature" may then state it).
  virtual bool takes_temperature() const = 0;
};

struct ValueTokens {
  size_t name_first;  // the name the reader read the value after ("Vin" of "Vin = V0 = 1 V"), else `first`
  size_t first;       // the number (or list, or the words of a choice)
  size_t last;        // its last token: unit, measure or base words after it
  bool choice = false;  // a choice written in words, which names itself
};

struct ClauseVerdict {
  std::optional<size_t> unread;  // the token nearest the value that nothing accounts for
  bool tied = false;             // the clause names the input
  size_t first = 0, last = 0;    // the tokens the walks read
  std::vector<std::pair<size_t, TokenRecord>> read{};  // each of them, in the role it was read in
};

// Walks the value's clause both ways and accounts for each token in it.
ClauseVerdict judge_value_clause(TokenSpan tokens, const ValueTokens& value, const ClauseNames& names);

// The doubt of a value left unplaced by its clause: "'reverse' after VD = 2 V was not read, so
// VD is left for you to fill in".
// The unread text runs from `verdict.unread` to `unread_last` when that is later (a value and
// its unit).
std::string clause_doubt(TokenSpan tokens, const ValueTokens& value, const ClauseVerdict& verdict,
                         std::string_view symbol, size_t unread_last = 0);

// What a reading read of the question besides the closed table and the marks.
class QuestionNames {
 public:
  virtual ~QuestionNames() = default;
  // The word is a word of the capability's name; `alone` when it names the capability by itself
  // (written in capitals or capitalised within the name, "MOSFET", "Colpitts", or standing
  // beside a number of the name, "555 astable").
  virtual bool names_the_capability(size_t k, bool& alone) const = 0;
  // ... a misspelt word of it, read as the word it misspells; another name of it ("multivibrator").
  virtual bool is_misspelt(size_t k) const = 0;
  virtual bool is_synonym(size_t k) const = 0;
  // The token is a word or mark of the name of output i ("the voltage gain from source to load",
  // "droop rate I/C"), or its symbol.
  virtual size_t output_count() const = 0;
  virtual bool names_output(size_t k, size_t i) const = 0;
  virtual bool is_output_symbol(size_t k, size_t i) const = 0;
  virtual bool is_designator(size_t k) const = 0;
  // Some input of the capability is a temperature ("at room temperature" may then state it).
  virtual bool takes_temperature() const = 0;
  // The word is one the reader knows as something: a word of the model's texts, a symbol, a stop
  // or asking word (so no name of a person who signs).
  virtual bool known_word(size_t k) const = 0;
};

// "Engineer", "Lecturer", "Students": a word a signature's line may hold for what one is.
bool names_a_role(std::string_view lower);

// Written as people's names are ("Jo", "O'Neill", "Anne-Marie"), not as symbols ("RB", "C1").
bool written_as_a_name(const QuestionToken& w);

// "R. Patel", "C. Wu": a capital letter with its dot before a name written as one, the initial of
// a name and no symbol; its tokens (the letter and its dot, 2), or 0 where none stands at k.
size_t initial_at(TokenSpan tokens, size_t k);

// ... and no word of the table or kind noun. (A word that can change a value, "Twice", "Halved",
// is written as a name too: the record refuses it wherever a name is read.)
bool is_name_of_a_person(const QuestionToken& w);

// The words of [first, end) written as names, titles aside, are names of people, and one of them
// at least is a word the reader knows as nothing (`known`), as a given name is ("Max Held", not
// "Supply High"); true where none is written so.
bool names_people(TokenSpan tokens, size_t first, size_t end, const std::function<bool(size_t)>& known);

// The greeting that opens a question, its tokens ("Dear Professor Lee,", "Hi Priya!"): its word,
// then titles, marks and words written as names, up to a comma, "!", ":" or the line's end; 0 when
// none.
size_t greeting_end(TokenSpan tokens);

// The greeting that stands at k: at the question's start ("Hi Priya, 555 astable ..."), or further
// on, on a line of its own. Its end, or k where none stands there.
size_t greeting_at(TokenSpan tokens, size_t k);

// Reads the greeting [first, end): its words, and whom it greets where they are names of people.
void read_greeting(TokenSpan tokens, size_t first, size_t end, const std::function<bool(size_t)>& known,
                   const std::function<void(size_t)>& read);

// Records what the steps of the whole question read, each token in its role: labels and headings,
// the closed table, marks, references, designators, the capability's name, the names of outputs
// in the asked phrases, the greeting and the sign-off. A token the reading recorded already (a
// placed value and its clause) is left as it is.
void record_whole_question(TokenSpan tokens, const QuestionNames& names, ReadRecord& record);

// The sentences and clauses that open the question and hold only words of the closed table and
// marks ("Hello, I have a question.", "Okay so,", "(a)"): they say nothing a reader uses, so the
// readers read the question as if they were not there.
size_t leading_context_end(TokenSpan tokens);

// Records the words that say whose or which the circuit is as read only while the question
// speaks of one circuit: a possessive ("my", "his"), a pronoun that builds, has, uses or measures
// it ("I built", "they have"), a person said by what they are to the asker or by name ("my
// teacher built", "Priya measured", `known` telling the reader's words from names), "the worked
// example", and labels of one kind ("Run 1", "Run 2"; "Yesterday:", "Today:"). Where values of one
// are given and another is asked about ("His notebook has R = 10 kΩ ... my 555 monostable", "Run
// 1: ... Run 2: what is ...?") they are withheld. A possessive of something that is no circuit
// ("my homework", "your reply", "their datasheet") and a pronoun that asks ("what do you get?")
// are read as such. `name_numbers` are the numbers of the capabilities' names ("555"), which state
// no value; `unit_words` are the words of the units the inputs' meanings give numbers in ("bits").
void record_owners(TokenSpan tokens, const std::function<bool(size_t)>& known, const WordSet& name_numbers,
                   const WordSet& unit_words, ReadRecord& record);

// Records the tokens of such sentences and clauses as read, each in its role.
void record_leading_context(TokenSpan context, ReadRecord& record);

// "'trebled' in 'This was trebled.' was not read".
std::string unread_token_doubt(TokenSpan tokens, size_t k);

}  // namespace veltra
