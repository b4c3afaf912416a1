// The words that change a value in the pools of the check that nothing value-changing is
// answered (ask_clause_property_test.cpp): its value-changing words, and the words of its phrases,
// stretches, mentions and whole-question entries that make the change (their heads, without the
// words that only carry a phrase). The check that nothing plain is refused
// (ask_plain_property_test.cpp) keeps its plain entries off them.
#pragma once

#include <set>
#include <string>

namespace veltra::ask_judging {

// Lower-cased.
std::set<std::string> value_changing_words();

}  // namespace veltra::ask_judging
