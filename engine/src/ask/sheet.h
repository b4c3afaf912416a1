// Inside the question reader: a sheet of problems, read by its parts. A question may be one problem
// of a sheet, or carry the sheet with it: headings that number problems ("Question 3:", "Q4.",
// "Example 2.1", "Question A"), sets of them ("Homework 2", "Sheet 4"), a lab's parts ("Part B"),
// bare numbers heading their lines where a request names a problem by number, and figures, each a
// circuit of its own ("Figure 3"). Every heading opens a part that runs to the next one, and each
// part does one thing: it holds values, asks a result, asks nothing computed ("Explain how it
// works."), or points at its circuit elsewhere (another problem's, or a figure's). Labels named
// elsewhere are requests for a problem, the circuit a part takes, mentions of a method, a figure or
// what was done, or say which problem the question is. A transistor's designator written as a
// problem's label ("the collector current of Q1") is a part of the circuit, not a problem.
//
// A question is answered only where all the values meant stand in the asked part, in a part it
// takes explicitly, or before every label as values its numbered sub-questions share; values under
// two problems, an asked part whose circuit is another problem's, a figure's or not given, two
// figures drawn where the values are, and a quantity asked of another part than the one whose
// values are given, or of a part named apart beside another that may hold them, speak of two
// circuits: the values answer only the thing that holds them.
#pragma once

#include <cstddef>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

#include "ask/read_record.h"
#include "ask/words.h"

namespace veltra {

// Where the sheet's labels stand, for the step that reads whose or which a circuit is: no other
// owner word is read inside one.
class SheetLabels {
 public:
  SheetLabels() = default;
  SheetLabels(std::vector<std::pair<size_t, size_t>> spans, std::vector<std::string_view> kinds)
      : spans_(std::move(spans)), kinds_(std::move(kinds)) {}
  // The end of the label that starts at k; k where none does.
  size_t label_end(size_t k) const;
  // A problem of the kind is numbered on the sheet ("question" where "Question 4" stands), which
  // "this question" names again.
  bool numbers_kind(std::string_view kind) const;

 private:
  std::vector<std::pair<size_t, size_t>> spans_;  // in order
  std::vector<std::string_view> kinds_;
};

// Reads the sheet the question carries, if any: where its parts speak of two circuits, withholds
// its labels and designators in the record with the doubt that says why ("two circuits: Question 1
// and Question 2"). Returns where its labels stand.
// `known` tells a word the reader knows (a word of the model's texts) from others; `name_numbers`
// are the numbers of the capabilities' names ("555"), which state no value; `unit_words` are the
// words of the units the inputs' meanings give numbers in, which a value is written with ("13 bits").
SheetLabels read_sheet(TokenSpan tokens, const std::function<bool(size_t)>& known, const WordSet& name_numbers,
                       const WordSet& unit_words, ReadRecord& record);

}  // namespace veltra
