// Inside the question reader: what a message holds besides its question. Numbers that are no
// values: a date or a time of day ("Tue, 3 Mar 2026, 14:20"), a number that labels a room, a bench
// or a run ("Bench 7", "Kit #12"), a count of the paper or the message ("2 quick questions", "to 3
// significant figures"), a part number or a package ("2N2222A", "(0603)"). And the lines a mail
// program or a reply adds: a subject line ("Re:"), "Sent from my phone", a forwarded message's
// header, an earlier message quoted whole that repeats the question. Each is read in its own role
// and left out of the readers' copy: none is ever a value. A date or a time is read so only where
// its sentence states no value (or in a heading before ":"), a label or a count only where its
// clause states none: "RB = 10 kΩ on 12/03/2026" and "Run 2: RB swapped for 22 kΩ" are read as
// written, and stay unanswered.
#pragma once

#include <vector>

#include "ask/read_record.h"
#include "ask/words.h"

namespace veltra {

struct ReaderIndex;

// The kind of circuit a label noun labels among others ("run" of "Run 2", "revision" of "Rev B"),
// "" for a noun that labels none or no label noun; and the end of such a label from k, its noun
// and its number or letter, or k where none stands there.
std::string_view circuit_label_kind(std::string_view lower);
size_t circuit_label_end(TokenSpan tokens, size_t k);

// The tokens to leave out of the readers' copy, each recorded in its role. From the index: the
// model's input symbols (a word written as one is never read as a designator), the numbers of its
// capabilities' names ("555"), which state no value, and the words the reader knows (no name of a
// person). A subject line's words and a heading's are marked as a title (`QuestionToken::title`).
std::vector<bool> read_message_and_no_values(Tokens& tokens, const ReaderIndex& index, ReadRecord& record);

// An earlier message quoted after (or before) the question: its "On ..., NAME wrote:" line and its
// quoted lines, where every quoted sentence is one of the question's own or only asks what the
// question asks. Marked to leave out, and recorded, before the quote markers are dropped.
std::vector<bool> read_quoted_earlier_message(TokenSpan tokens, const ReaderIndex& index, ReadRecord& record);

}  // namespace veltra
