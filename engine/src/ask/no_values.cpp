// Numbers that are no values, and the lines a message carries around its question.
#include "ask/no_values.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "ask/clause.h"
#include "ask/phrases.h"
#include "ask/reader_index.h"
#include "ask/readers.h"
#include "ask/stated_numbers.h"
#include "ask/value_words.h"

namespace veltra {

namespace {

// The token after k is written right after it, on the same line.
bool glued_after(TokenSpan t, size_t k) { return k + 1 < t.size() && !t[k + 1].spaced && !t[k + 1].line_start; }

// ... and is a word or a number: the two are written as one ("12b", "3rd"); a mark is not.
bool glued_to_more(TokenSpan t, size_t k) { return glued_after(t, k) && t[k + 1].cls != TokenClass::Punctuation; }

// The tokens glued to each other from k on: their last, and their text.
size_t glued_end(TokenSpan t, size_t k) {
  while (glued_after(t, k)) ++k;
  return k;
}

std::string glued_text(TokenSpan t, size_t first, size_t last) {
  std::string out;
  for (size_t k = first; k <= last; ++k) out += t[k].text;
  return out;
}

// The end (past it) of the longest run of glued tokens from k, each of which `allowed` takes,
// whose text `valid` takes; k when there is none.
template <class Allowed, class Valid>
size_t longest_glued(TokenSpan t, size_t k, Allowed allowed, Valid valid) {
  size_t last = k;
  if (k >= t.size() || !allowed(t[k])) return k;
  while (glued_after(t, last) && allowed(t[last + 1])) ++last;
  for (size_t end = last + 1; end > k; --end)
    if (valid(glued_text(t, k, end - 1))) return end;
  return k;
}

bool number_or_mark(const QuestionToken& w, std::string_view marks) {
  return w.cls == TokenClass::Number || (w.cls == TokenClass::Punctuation && w.text.size() == 1 && marks.find(w.text) != std::string_view::npos);
}

bool digits(std::string_view s) { return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); }

int number_of(std::string_view s) {
  int x = -1;
  std::from_chars(s.data(), s.data() + s.size(), x);
  return x;
}

// A whole number written plainly, of at most `width` digits.
bool plain_integer(TokenSpan t, size_t k, size_t width) {
  return is_number(t, k) && t[k].text.size() <= width && digits(t[k].text) && !t[k].rewritten;
}

// ---------------------------------------------------------------------------------------------
// Dates and times of day

constexpr std::string_view MONTHS[] = {"january", "february", "march",     "april",   "june",     "july",
                                       "august",  "september", "october", "november", "december"};
// Short months, and "May", read as a month only beside a day or a year.
constexpr std::string_view SHORT_MONTHS[] = {"jan", "feb", "mar", "apr", "may", "jun", "jul",
                                             "aug", "sep", "sept", "oct", "nov", "dec"};
// The parts of a day "this" makes parts of today.
constexpr std::string_view PARTS_OF_TODAY[] = {"afternoon", "evening", "morning"};
// Short weekdays ("Sat", "Sun", "Wed" are words too), read as a day only before a date or ",".
constexpr std::string_view SHORT_WEEKDAYS[] = {"mon", "tue", "tues", "wed", "thu", "thur", "thurs", "fri", "sat", "sun"};

// A word that may open a date: a day word, one of the lists above, or "of" ("of March"). (Looked up
// among those that share its first letter: most words start none of them.)
bool calendar_word(std::string_view lower) {
  static const std::vector<std::string_view> words = [] {
    std::vector<std::string_view> out = {"of"};
    for (const auto& list : {std::span<const std::string_view>(MONTHS), std::span<const std::string_view>(SHORT_MONTHS),
                             std::span<const std::string_view>(SHORT_WEEKDAYS)})
      out.insert(out.end(), list.begin(), list.end());
    std::sort(out.begin(), out.end());
    return out;
  }();
  constexpr auto word = [](std::string_view w) { return w; };
  static const LetterRanges by_letter = ranges_by_first_letter(words, word);
  return find_sorted(words, by_letter, lower, word) || is_day_word(lower);
}

// "12/03/2026", "8.5.2026", "12-03-2026", "2026-03-12": a day, a month and a year.
bool numeric_date(std::string_view s) {
  std::array<std::string_view, 3> parts;
  size_t part = 0, from = 0;
  char mark = 0;
  for (size_t i = 0; i <= s.size(); ++i) {
    if (i < s.size() && s[i] >= '0' && s[i] <= '9') continue;
    if (i < s.size() && mark == 0) mark = s[i];
    if (part == 3 || (i < s.size() && (s[i] != mark || (mark != '/' && mark != '.' && mark != '-')))) return false;
    parts[part++] = s.substr(from, i - from);
    from = i + 1;
  }
  if (part != 3 || !std::all_of(parts.begin(), parts.end(), digits)) return false;
  const bool year_first = parts[0].size() == 4;
  const std::string_view year = year_first ? parts[0] : parts[2];
  const int a = number_of(year_first ? parts[1] : parts[0]), b = number_of(year_first ? parts[2] : parts[1]);
  if (!(year.size() == 4 || year.size() == 2) || parts[0].size() > 4 || parts[1].size() > 2) return false;
  const bool day_month = a >= 1 && a <= 31 && b >= 1 && b <= 12, month_day = a >= 1 && a <= 12 && b >= 1 && b <= 31;
  return year_first ? month_day : day_month || month_day;
}

// "14:20", "9:05", "19:15:02": an hour and its minutes, and perhaps its seconds.
bool clock_time(std::string_view s) {
  const size_t colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0 || colon > 2) return false;
  if (s.size() - colon == 6 && s[colon + 3] == ':') {
    const std::string_view sec = s.substr(colon + 4);
    if (!digits(sec) || number_of(sec) > 59) return false;
    s = s.substr(0, colon + 3);
  }
  if (s.size() - colon != 3) return false;
  const std::string_view h = s.substr(0, colon), m = s.substr(colon + 1);
  return digits(h) && digits(m) && number_of(h) <= 23 && number_of(m) <= 59;
}

bool is_meridian(std::string_view lower) { return lower == "am" || lower == "pm"; }

// The end (past its last token) of a time of day from k: "14:20", "2:30 pm", "9am", "9 a.m.",
// "noon"; k itself when none starts there. An hour of one digit needs "am" or "pm", or a date before
// it: "1:10" alone may as well be a ratio.
size_t time_end(TokenSpan t, size_t k, bool after_date = false) {
  if (is_word(t, k) && (t[k].lower == "noon" || t[k].lower == "midnight")) return k + 1;
  if (!is_number(t, k)) return k;
  size_t end = k;
  bool hour_only = false;
  if (const size_t clock = longest_glued(t, k, [](const QuestionToken& w) { return number_or_mark(w, ":"); }, clock_time);
      clock > k) {
    end = clock;
    hour_only = t[k].text.size() == 1 && !after_date;
  } else if (glued_after(t, k) && plain_integer(t, k, 2) && is_word(t, k + 1) && is_meridian(t[k + 1].lower) &&
             t[k].number_value <= 12) {
    return k + 2;  // "9am"
  } else if (plain_integer(t, k, 2) && t[k].number_value <= 12 && !glued_to_more(t, k)) {
    end = k + 1;
    hour_only = true;
  } else {
    return k;
  }
  // "am", "pm", "a.m.", "p.m." after it.
  if (is_word(t, end) && is_meridian(t[end].lower) && !t[end].line_start) return end + 1;
  if (is_word(t, end) && (t[end].lower == "a" || t[end].lower == "p") && text_at(t, end + 1, ".") &&
      is_word(t, end + 2) && t[end + 2].lower == "m" && glued_after(t, end) && glued_after(t, end + 1)) {
    return text_at(t, end + 3, ".") && glued_after(t, end + 2) ? end + 4 : end + 3;
  }
  return hour_only ? k : end;
}

bool month_word(TokenSpan t, size_t k, bool beside_number) {
  if (!is_word(t, k)) return false;
  return listed(MONTHS, t[k].lower) || (beside_number && listed(SHORT_MONTHS, t[k].lower));
}

// A day of the month: "3", "3rd", "21st".
size_t day_end(TokenSpan t, size_t k) {
  if (!plain_integer(t, k, 2) || t[k].number_value < 1 || t[k].number_value > 31) return k;
  if (glued_after(t, k) && is_word(t, k + 1) &&
      (t[k + 1].lower == "st" || t[k + 1].lower == "nd" || t[k + 1].lower == "rd" || t[k + 1].lower == "th") &&
      !glued_to_more(t, k + 1))
    return k + 2;
  return glued_to_more(t, k) || (glued_after(t, k) && t[k + 1].text == ":") ? k : k + 1;
}

bool year_at(TokenSpan t, size_t k) {
  return plain_integer(t, k, 4) && t[k].text.size() == 4 && t[k].number_value >= 1900 && t[k].number_value <= 2099 &&
         !glued_to_more(t, k);
}

// The end of a date or a time from k: numbers written as one ("12/03/2026", "14:20"), and words
// of the calendar with their days and years ("Tue, 3 Mar 2026", "3rd of March", "June 2026",
// "Monday", "today"); k when none starts there.
size_t date_end(TokenSpan t, size_t k) {
  // (Only a number or a word of the calendar opens one: most tokens are let go at once.)
  if (k >= t.size() || t[k].cls == TokenClass::Punctuation) return k;
  // "this morning": a part of today, and so another day than "yesterday morning".
  if (is_word(t, k) && t[k].lower == "this" && is_word(t, k + 1) && !t[k + 1].line_start &&
      listed(PARTS_OF_TODAY, t[k + 1].lower)) {
    const size_t end = date_end(t, k + 1);
    return end > k + 1 ? end : k;
  }
  if (t[k].cls == TokenClass::Word && !calendar_word(t[k].lower)) return k;
  // (A number opens one only glued to more, "12/03/2026", "14:20", or before a word of the calendar
  // or of the clock, "3 March", "9 am": most numbers are values with their units.)
  if (is_number(t, k) && !glued_after(t, k) &&
      !(is_word(t, k + 1) && !t[k + 1].line_start &&
        (calendar_word(t[k + 1].lower) || is_meridian(t[k + 1].lower) || t[k + 1].lower == "a" ||
         t[k + 1].lower == "p")))
    return k;
  if (is_number(t, k)) {
    if (const size_t date = longest_glued(t, k, [](const QuestionToken& w) { return number_or_mark(w, "/.-"); }, numeric_date);
        date > k) {
      // "12/03/2026 19:15", "2026-03-12, 9:05 pm": a time after it.
      size_t at = date;
      if (text_at(t, at, ",") || (is_word(t, at) && t[at].lower == "at")) ++at;
      if (at < t.size() && !t[at].line_start && is_number(t, at))
        if (const size_t time = time_end(t, at, true); time > at) return time;
      return date;
    }
    if (const size_t time = time_end(t, k); time > k) return time;
  }
  size_t end = k;
  bool calendar = false;  // a month, a weekday or a day word stands in it
  for (size_t j = k; j < t.size() && (j == k || !t[j].line_start);) {
    // (Not a day word of a phrase of the table: "Good morning".)
    if (is_word(t, j) && is_day_word(t[j].lower) && !in_closed_phrase(t, j)) {
      calendar = true;
      end = ++j;
      continue;
    }
    const size_t day = day_end(t, j);
    const bool beside = day > j || year_at(t, j + 1) || (j > k && end == j && day_end(t, j - 1) == j);
    if (is_word(t, j) && listed(SHORT_WEEKDAYS, t[j].lower) &&
        (text_at(t, j + 1, ",") || day_end(t, j + 1) > j + 1 || month_word(t, j + 1, true))) {
      calendar = true;
      end = ++j;
      continue;
    }
    if (month_word(t, j, beside || (j + 1 < t.size() && day_end(t, j + 1) > j + 1) || year_at(t, j + 1))) {
      calendar = true;
      end = ++j;
      continue;
    }
    if (day > j) {
      // A day belongs to the date only beside a month ("3 Mar", "3rd of March", "March 3rd").
      size_t after = day;
      if (is_word(t, after) && t[after].lower == "of") ++after;
      if (month_word(t, after, true) || (j > k && end == j && calendar)) {
        end = j = day;
        continue;
      }
      break;
    }
    if (year_at(t, j) && calendar && end == j) {
      end = ++j;
      continue;
    }
    if (is_word(t, j) && t[j].lower == "of" && end == j && month_word(t, j + 1, true)) {
      ++j;
      continue;
    }
    // "Tue, 3 Mar 2026, 14:20", "Wednesday 9am", "Tue 3 Mar at 2:30 pm": a time after the date.
    if (calendar && end == j && text_at(t, j, ",") && (day_end(t, j + 1) > j + 1 || year_at(t, j + 1))) {
      ++j;
      continue;
    }
    if (calendar && end == j) {
      size_t at = j;
      if (text_at(t, at, ",") || (is_word(t, at) && t[at].lower == "at")) ++at;
      if (const size_t time = time_end(t, at, true); time > at && is_number(t, at)) {
        end = j = time;
        continue;
      }
    }
    break;
  }
  return calendar ? end : k;
}

// "[19:15]", "(14:02)", "[12/03/2026 19:15]", "Monday 19:15 -", "14:11 wired up ..." opening a
// line: a date or a time [first, end) with a time of day in it, in brackets, set off by a dash or
// a bar, or before the words of a log's line. Its tokens with their marks, or none.
std::pair<size_t, size_t> time_stamp(TokenSpan t, size_t first, size_t end) {
  const std::pair<size_t, size_t> none{first, first};
  const size_t n = t.size();
  const bool bracket = first > 0 && (t[first - 1].text == "(" || t[first - 1].text == "[") && end < n &&
                       t[end].text == (t[first - 1].text == "(" ? ")" : "]");
  const size_t opening = bracket ? first - 1 : first;
  if (!(opening == 0 || t[opening].line_start)) return none;
  bool clock = false;
  for (size_t k = first; k < end; ++k)
    clock = clock || t[k].text.find(':') != std::string::npos ||
            (t[k].cls == TokenClass::Word && (t[k].lower == "am" || t[k].lower == "pm"));
  if (!clock) return none;
  if (bracket) return {opening, end + 1};
  if (t[first].cls == TokenClass::List) return {first, end};
  if (end < n && !t[end].line_start && (is_dash_apart(t, end) || t[end].text == "|")) return {first, end + 1};
  // "14:11 wired up ...": a clock time of two digits' hour before the words of a log's line, no
  // unit of its own.
  const bool log = end < n && !t[end].line_start && t[end].spaced && t[end].cls == TokenClass::Word &&
                   t[first].cls == TokenClass::Number && t[first].text.size() == 2 && glued_after(t, first) &&
                   t[first + 1].text == ":" && !scan_unit_text(t, end - 1) && !spelled_unit(t[end].lower);
  return log ? std::pair{first, end} : none;
}

// The day of the week of a date, 1 for Monday to 7 for Sunday; 0 for no such date ("31 Feb").
uint8_t weekday_of(int day, int month, int year) {
  static constexpr int LENGTHS[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  static constexpr int SHIFTS[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (month < 1 || month > 12 || day < 1 || day > LENGTHS[month - 1] || (month == 2 && day == 29 && !leap)) return 0;
  const int y = month < 3 ? year - 1 : year;
  const int sunday_first = (y + y / 4 - y / 100 + y / 400 + SHIFTS[month - 1] + day) % 7;
  return static_cast<uint8_t>(sunday_first == 0 ? 7 : sunday_first);
}

// What the word of a date says of its day: its weekday, its month, or the day by its place to
// today or a part of a day (a bit of DayNamed::said each).
void read_day_word(std::string_view lower, DayNamed& day) {
  static constexpr std::string_view SAID[] = {"afternoon", "evening", "morning", "night",
                                              "today", "tomorrow", "tonight", "yesterday"};
  static constexpr std::string_view WEEKDAYS[] = {"mo", "tu", "we", "th", "fr", "sa", "su"};
  static constexpr std::string_view MONTH_STEMS[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                                     "jul", "aug", "sep", "oct", "nov", "dec"};
  // ("this" of "this morning", the only date it opens, says today.)
  const std::string_view said = lower == "this" ? "today" : lower;
  for (size_t i = 0; i < std::size(SAID); ++i)
    if (said == SAID[i]) day.said |= static_cast<uint8_t>(1u << i);
  if (listed(MONTHS, lower) || listed(SHORT_MONTHS, lower)) {
    for (size_t i = 0; i < std::size(MONTH_STEMS); ++i)
      if (lower.starts_with(MONTH_STEMS[i])) day.month = static_cast<uint8_t>(i + 1);
  } else if (listed(SHORT_WEEKDAYS, lower) || (is_day_word(lower) && lower.ends_with("day") && lower != "today" &&
                                               lower != "yesterday")) {
    for (size_t i = 0; i < std::size(WEEKDAYS); ++i)
      if (lower.starts_with(WEEKDAYS[i])) day.weekday = static_cast<uint8_t>(i + 1);
  }
}

// "12/03/2026", "2026-03-12": a day, a month and a year; which of the first two is the day only
// where the year opens it or one of them is past 12.
void read_numeric_date(std::string_view s, DayNamed& day) {
  std::array<int, 3> parts{};
  size_t part = 0, from = 0;
  for (size_t i = 0; i <= s.size() && part < 3; ++i)
    if (i == s.size() || s[i] < '0' || s[i] > '9') {
      parts[part++] = number_of(s.substr(from, i - from));
      from = i + 1;
    }
  const bool year_first = parts[0] > 31;
  const int year = year_first ? parts[0] : parts[2], a = year_first ? parts[1] : parts[0], b = year_first ? parts[2] : parts[1];
  day.year = static_cast<uint16_t>(year < 100 ? 2000 + year : year);
  // (Dots part a day from its month as the day comes first: "12.03.2026" is never 3 December.)
  const bool dotted = s.find('.') != std::string_view::npos;
  day.either_order = !year_first && !dotted && a <= 12 && b <= 12 && a != b;
  const bool month_first = year_first || (a <= 12 && b > 12);
  day.day = static_cast<uint8_t>(month_first ? b : a);
  day.month = static_cast<uint8_t>(month_first ? a : b);
}

// ---------------------------------------------------------------------------------------------
// Numbers that label, counts, parts

// Sorted, for the binary search. (A question's own label or a reference, "Question 5", "Page 3",
// is read as such where it stands; only what may follow its number is read here: "of 10".)
constexpr uint8_t LABELS = LabelNoun::LABELS, REFERS = LabelNoun::REFERS, TOGETHER = LabelNoun::TOGETHER,
                  POINTS = LabelNoun::POINTS, POINTS_DOTTED = LabelNoun::POINTS_DOTTED, NUMBERS = LabelNoun::NUMBERS,
                  UNMARKED = LabelNoun::UNMARKED, PROBLEM = LabelNoun::PROBLEM;
constexpr LabelNoun LABEL_NOUNS[] = {
    {"activity", "", NUMBERS},
    {"appendix", "", POINTS},
    {"assignment", "assignment", POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"batch", "batch", LABELS},
    {"bench", "bench", LABELS},
    {"board", "board", LABELS | REFERS},
    {"build", "build", LABELS},
    {"case", "case", LABELS | NUMBERS},
    {"ch", "", POINTS_DOTTED},
    {"chapter", "", POINTS | NUMBERS | UNMARKED},
    {"circuit", "circuit", LABELS},
    {"config", "configuration", LABELS},
    {"configuration", "configuration", LABELS},
    {"day", "day", LABELS},
    {"design", "design", LABELS},
    {"desk", "", LABELS},
    {"drill", "", NUMBERS},
    {"edition", "", POINTS},
    {"eq", "", POINTS_DOTTED},
    {"eqn", "", POINTS_DOTTED},
    {"equation", "", POINTS},
    {"ex", "exercise", POINTS_DOTTED | NUMBERS | UNMARKED | PROBLEM},
    {"exam", "exam", POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"example", "example", POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"exercise", "exercise", REFERS | POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"experiment", "experiment", LABELS | NUMBERS | UNMARKED},
    {"ext", "", LABELS},
    {"extension", "", LABELS},
    {"fig", "", POINTS | POINTS_DOTTED | NUMBERS | UNMARKED},
    {"figure", "", POINTS | NUMBERS | UNMARKED},
    {"group", "group", LABELS | TOGETHER},
    {"homework", "homework", POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"hw", "homework", POINTS_DOTTED | NUMBERS | UNMARKED | PROBLEM},
    {"item", "item", POINTS | NUMBERS | PROBLEM},
    {"kit", "kit", LABELS},
    {"lab", "lab", LABELS | REFERS | TOGETHER | POINTS | NUMBERS | UNMARKED},
    {"lecture", "lecture", POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"module", "", LABELS},
    {"no", "", POINTS_DOTTED},
    {"option", "option", LABELS},
    {"p", "", POINTS_DOTTED},
    {"page", "", REFERS | POINTS | NUMBERS | UNMARKED},
    {"pages", "", POINTS},
    {"part", "", REFERS | POINTS | NUMBERS},
    {"pg", "", POINTS_DOTTED},
    {"pp", "", POINTS_DOTTED},
    {"practice", "", NUMBERS},
    {"prob", "problem", POINTS_DOTTED | NUMBERS | UNMARKED | PROBLEM},
    {"problem", "problem", REFERS | POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"project", "", NUMBERS},
    {"prototype", "prototype", LABELS},
    {"q", "question", NUMBERS | PROBLEM},
    {"question", "question", REFERS | POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"quiz", "quiz", POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"rev", "revision", LABELS | NUMBERS},
    {"revision", "revision", LABELS | NUMBERS},
    {"room", "", LABELS},
    {"run", "run", LABELS},
    {"sample", "sample", LABELS},
    {"scenario", "scenario", LABELS},
    {"seat", "", LABELS},
    {"sec", "", POINTS_DOTTED | NUMBERS | UNMARKED},
    {"section", "", REFERS | POINTS | NUMBERS | UNMARKED},
    {"semester", "semester", LABELS},
    {"session", "session", LABELS},
    {"set", "set", LABELS},
    {"setup", "setup", LABELS},
    {"sheet", "sheet", LABELS | REFERS | PROBLEM},
    {"slide", "", POINTS},
    {"station", "station", LABELS},
    {"step", "", POINTS | NUMBERS},
    {"tab", "", POINTS_DOTTED},
    {"table", "", POINTS},
    {"task", "", REFERS | POINTS | NUMBERS | UNMARKED},
    {"team", "team", LABELS | TOGETHER},
    {"term", "term", LABELS},
    {"test", "test", LABELS | NUMBERS},
    {"trial", "trial", LABELS},
    {"tutorial", "tutorial", POINTS | NUMBERS | UNMARKED | PROBLEM},
    {"ver", "", NUMBERS},
    {"version", "version", LABELS | NUMBERS},
    {"vol", "", POINTS_DOTTED},
    {"volume", "", POINTS},
    {"wafer", "wafer", LABELS},
    {"week", "week", LABELS},
    {"worksheet", "worksheet", POINTS | NUMBERS | UNMARKED | PROBLEM},
};

static_assert(sorted_by_key(LABEL_NOUNS, [](const LabelNoun& n) { return n.word; }), "the label nouns are kept sorted");

bool refers(std::string_view lower) {
  const LabelNoun* n = label_noun(lower);
  return n && (n->uses & REFERS);
}

// "number" of "question number 5", "of 10" of "Question 5 of 10", "Page 3 of 8": what a reference
// to a question or a page says beside its number. The first of them, and their end; none where
// the word at k is no such reference.
std::pair<size_t, size_t> reference_tail(TokenSpan t, size_t k, const WordSet& input_symbols) {
  if (!is_word(t, k) || !refers(t[k].lower)) return {k, k};
  // (Never across a line: "Section⏎B. ...".)
  auto on_line = [&](size_t last) {
    for (size_t j = k + 1; j <= last && j < t.size(); ++j)
      if (t[j].line_start) return false;
    return last < t.size();
  };
  // "Section B", "Part C": a letter names it.
  // (At a sentence's start any such letter; elsewhere none that is an input's symbol: "section Q".)
  const bool opens = k == 0 || t[k].line_start || ends_sentence_at(t, k - 1);
  if (on_line(k + 1) && is_word(t, k + 1) && t[k + 1].text.size() == 1 && t[k + 1].text[0] >= 'A' &&
      t[k + 1].text[0] <= 'F' && !glued_to_more(t, k + 1) && (opens || !input_symbols.contains(t[k + 1].lower)))
    return {k, k + 2};
  if (on_line(k + 2) && is_word(t, k + 1) && t[k + 1].lower == "number" && plain_integer(t, k + 2, 4) &&
      !glued_to_more(t, k + 2))
    return {k + 1, k + 3};
  if (on_line(k + 3) && plain_integer(t, k + 1, 4) && is_word(t, k + 2) && t[k + 2].lower == "of" &&
      plain_integer(t, k + 3, 4) && !glued_to_more(t, k + 3))
    return {k + 2, k + 4};
  return {k, k};
}

// [k, end) opens a line and a colon or the line's end follows it: a heading ("Run A:").
bool heads_a_line(TokenSpan t, size_t k, size_t end) {
  return (k == 0 || t[k].line_start) && (end == t.size() || t[end].line_start || t[end].text == ":");
}

// The end of a number that labels, from k at its word: "Bench 7", "Kit #12", "room 101", "Section
// B", "ext. 2231", "Page 3 of 8", "question number 5", "Tutorial sheet 3", "Q5"; k when none.
size_t label_end(TokenSpan t, size_t k, const WordSet& input_symbols) {
  if (!is_word(t, k)) return k;
  // "Q5", "Q3b": a question's label in one word ("Tutorial sheet 3, Q5:", "Q3 (4 marks):"), with
  // the dot glued to it ("Q8.").
  const std::string& w = t[k].lower;
  if (w.size() >= 2 && w.size() <= 4 && w[0] == 'q' && digits(std::string_view(w).substr(1, w.size() - (w.back() >= 'a' ? 2 : 1))) &&
      !input_symbols.contains(w))
    return glued_after(t, k) && t[k + 1].text == "." ? k + 2 : k + 1;
  if (const LabelNoun* noun = label_noun(w); !noun || !(noun->uses & LABELS)) return k;
  size_t j = k + 1;
  if ((w == "ext" || w == "rev") && text_at(t, j, ".") && glued_after(t, k)) ++j;  // "ext.", "Rev."
  j = label_number_mark_end(t, j);
  if (j < t.size() && t[j].line_start) return k;
  // "3)" with no bracket open before it numbers the next item ("2) a bridge circuit 3) a forward
  // drop"), where "(Kit #12)" closes its bracket.
  auto opened_before = [&] {
    for (size_t b = k; b > 0 && !t[b].line_start; --b)
      if (t[b - 1].text == "(") return true;
    return false;
  };
  const bool item_number = glued_after(t, j) && t[j + 1].text == ")" && !opened_before();
  if (plain_integer(t, j, 6) && !glued_to_more(t, j) && !item_number) {
    ++j;
  } else if (is_word(t, j) && t[j].text.size() == 1 && t[j].text[0] >= 'A' && t[j].text[0] <= 'F' &&
             (j + 1 >= t.size() || !t[j + 1].spaced ? !is_word(t, j + 1) : true) &&
             (!input_symbols.contains(t[j].lower) || heads_a_line(t, k, j + 1))) {
    ++j;  // "Section B"; "Run A:" heading its line, though A is a symbol
  } else {
    return k;
  }
  // "Page 3 of 8", "Question 5 of 10".
  if (is_word(t, j) && t[j].lower == "of" && plain_integer(t, j + 1, 4) && !glued_to_more(t, j + 1)) j += 2;
  return j;
}

// What a count of the paper or the message counts.
constexpr std::string_view COUNTED[] = {"question", "mark", "point", "pt", "pts", "page", "problem", "exercise", "attempt",
                                        "minute", "hour"};
constexpr std::string_view COUNT_ADJECTIVES[] = {"quick", "short", "simple", "small", "easy", "related"};

// The end of the words that say what the number before them counts, from j: "significant
// figures", "s.f.", "decimal places", "d.p.", "questions", "quick questions"; j when none.
size_t counted_end(TokenSpan t, size_t j, bool time_too) {
  // Never on the next line ("K 1⏎Page 3 of 8").
  auto word = [&](size_t k, std::string_view w) { return is_word(t, k) && !t[k].line_start && t[k].lower == w; };
  if (j < t.size() && t[j].line_start) return j;
  if (word(j, "significant") && is_word(t, j + 1) && (t[j + 1].lower == "figures" || t[j + 1].lower == "digits"))
    return j + 2;
  if (word(j, "sig") && is_word(t, j + 1) && (t[j + 1].lower == "figs" || t[j + 1].lower == "figures")) return j + 2;
  if (word(j, "decimal") && is_word(t, j + 1) && (t[j + 1].lower == "places" || t[j + 1].lower == "place")) return j + 2;
  if (word(j, "sf") || word(j, "dp")) return j + 1;
  // "s.f.", "d.p.": letters and dots glued.
  if ((word(j, "s") || word(j, "d")) && text_at(t, j + 1, ".") && is_word(t, j + 2) &&
      (t[j + 2].lower == (t[j].lower == "s" ? "f" : "p")) && glued_after(t, j) && glued_after(t, j + 1))
    return text_at(t, j + 3, ".") && glued_after(t, j + 2) ? j + 4 : j + 3;
  size_t k = j;
  while (is_word(t, k) && !t[k].line_start && listed(COUNT_ADJECTIVES, t[k].lower)) ++k;
  if (!is_word(t, k) || t[k].line_start) return j;
  const std::string noun = normalize_word(t[k].lower);
  if (!listed(COUNTED, noun) || ((noun == "minute" || noun == "hour") && !time_too)) return j;
  return k + 1;
}

// The end of a count from k at its number: "2 quick questions", "4 of the 6 questions", "3
// significant figures" (with "to" before it), "1 of 3 questions"; k when none.
size_t count_end(TokenSpan t, size_t k, bool time_too) {
  if (!plain_integer(t, k, 2) || glued_to_more(t, k)) return k;
  if (const size_t end = counted_end(t, k + 1, time_too); end > k + 1) return end;
  // "4 of the 6 questions", "1 of 3 questions".
  size_t j = k + 1;
  if (!is_word(t, j) || t[j].lower != "of") return k;
  ++j;
  if (is_word(t, j) && t[j].lower == "the") ++j;
  if (!plain_integer(t, j, 2) || glued_to_more(t, j)) return k;
  const size_t end = counted_end(t, j + 1, false);
  return end > j + 1 ? end : k;
}

// The package sizes of chip resistors and capacitors ("0603").
constexpr std::string_view PACKAGES[] = {"0201", "0402", "0603", "0805", "1206", "1210", "1812", "2010", "2512"};
constexpr std::string_view PACKAGE_NOUNS[] = {"size", "package", "parts", "part", "footprint", "smd", "chip"};

// ---------------------------------------------------------------------------------------------
// Stretches

// A mark that bounds a clause: a comma, a semicolon, a colon, a sentence's end, a bracket, a dash
// written apart.
bool bounds_clause(TokenSpan t, size_t k) {
  const std::string& m = t[k].text;
  // A comma between two plain numbers of a run joins the items of a list ("1, 0.01, 2 part"); before
  // a value with its unit it ends a clause ("In room 101, 2.5 V for VDD"), and after a label's number
  // ("sheet 3, 555 timer").
  if (m == "," && k > 0 && k + 1 < t.size() && t[k - 1].cls == TokenClass::Number && t[k + 1].cls == TokenClass::Number &&
      !scan_unit_text(t, k + 1) &&
      ((!t[k].spaced && !t[k + 1].spaced) || (k > 1 && t[k - 2].text == ",") ||
       (k + 2 < t.size() && (t[k + 2].text == "," || t[k + 2].lower == "and"))))
    return false;
  // (A bracketed list closes on itself: "Q3 [4 marks] A 555 ...".)
  return m == "," || m == ";" || m == ":" || m == "(" || m == ")" || m == "[" || m == "]" || t[k].cls == TokenClass::List ||
         ends_sentence_at(t, k) || is_dash_apart(t, k);
}

// "Re:", "Fwd:", "Subject:", "Title:" at j, before a subject. An input's symbol written so with a number
// after it states that input's value ("RE: 1.5 kΩ, RC: 2.2 kΩ"), save a number of a name ("Re:
// 555 timer question").
bool subject_prefix(TokenSpan t, size_t j, const WordSet& input_symbols, const WordSet& name_numbers) {
  if (!is_word(t, j) || !text_at(t, j + 1, ":")) return false;
  const std::string& w = t[j].lower;
  if (w != "re" && w != "fwd" && w != "fw" && w != "subject" && w != "title") return false;
  return !(input_symbols.contains(w) && is_number(t, j + 2) && !number_of_a_name(t, j + 2, name_numbers));
}

constexpr std::string_view PRECISION = "the precision of the answer";

struct Found {
  size_t first, end;
  ReadRole role;
  std::string_view why;
};

// What a token of a signature's line is, by its shape.
enum SignatureWord : uint16_t {
  MARK = 1,           // a comma, a dot, a bracket, a plus, a bar, a dash written apart
  OPENER = 2,         // a word that says what the line holds, opening it ("Room", "Tel", "Dept.", "www")
  CODE = 4,           // a number, or a code of a room, a house or a post code ("B12", "221B", "x4211")
  POST = 8,           // ... that may be a post code ("NW1", "6XE", "94305")
  STREET = 16,        // a word of a street ("Street", "Road", "Ave")
  FIRM = 32,          // a word of a firm's name ("Ltd", "GmbH", "Inc")
  ROLE = 64,          // a role, or a kind of place further on ("Technician", "Building")
  PLACE = 128,        // a word capitalised as a name of a place or a firm ("Baker", "London", "Acme")
  JOINING_WORD = 256, // "of", "and", "for", "the"
  WEB = 512,          // a web address ("www.example.com")
  LETTERED = 1024,    // a code written with letters ("B12", "NW1", "x4211")
};
constexpr uint16_t WORDS = OPENER | STREET | FIRM | ROLE | PLACE | JOINING_WORD | WEB;

// The lines of a signature, by what they open with, must hold and never hold.
struct LineShape {
  std::string_view what;
  uint16_t opens, holds, never;
};
constexpr LineShape SIGNATURE_LINES[] = {
    {"a room, a building, a department or a phone, by the word that opens it", OPENER, 0, 0},
    {"a street address after its house number", CODE, STREET | CODE, 0},
    {"a post code beside names of places", 0, POST | PLACE, 0},
    {"a post code alone", 0, POST, WORDS},
    {"a firm", 0, FIRM, 0},
    {"a role", 0, ROLE, 0},
    {"a web address", 0, WEB, 0},
    {"a phone number: numbers and marks only", 0, CODE, WORDS | LETTERED},
};

class NoValues {
 public:
  NoValues(TokenSpan t, const ReaderIndex& index, ReadRecord& record)
      : t_(t),
        index_(index),
        known_(knows_word_at(index, t)),
        record_(record),
        n_(t.size()),
        in_found_(t.size(), false),
        drop_(t.size(), false) {}

  std::vector<bool> read() {
    read_message_lines();
    find_expressions();
    // Parts and packages are read wherever they stand; labels and counts where their clause
    // states no value; dates and times where their sentence or their heading states none.
    // A time that opens a line as a chat or a log writes it is read wherever it stands.
    const std::function<bool(size_t)> read_here = [&](size_t k) { return in_found_[k] || drop_[k]; };
    for (const Found& f : found_) {
      const DateHeading heading = f.role == ReadRole::DateOrTime ? date_heading(t_, f.first, f.end, read_here) : DateHeading{};
      if (heading.stamp) {
        take(heading.first, heading.end, ReadRole::DateOrTime, "the time a chat or a log writes at a line's start");
        continue;
      }
      const bool alone = f.role == ReadRole::DateOrTime ? heading.end > heading.first || sentence_states_no_value(f)
                                                        : clause_states_no_value(f);
      if (f.role != ReadRole::Designator && f.why != PRECISION && !alone) continue;
      take(f.first, f.end, f.role, f.why);
      // What sets off a stretch taken whole at a line's end goes with it ("— Team 4", "— Priya, 3rd
      // March").
      if (f.end == n_ || t_[f.end].line_start) {
        size_t mark = f.first;
        while (mark > 0 && drop_[mark - 1]) --mark;
        if (mark > 0 && (t_[mark - 1].text == "," || (is_dash_apart(t_, mark - 1) || (mark - 1 > 0 && t_[mark - 1].text == "-" &&
                                                                                     t_[mark - 1].spaced && ends_sentence_at(t_, mark - 2)))))
          take(mark - 1, mark, ReadRole::Mark);
      }
      // A heading taken whole takes its colon or comma ("12/03/2026: ...", "Tue 3 Mar, 14:20: ...").
      size_t before = f.first;
      while (before > 0 && drop_[before - 1] && !t_[before].line_start) --before;
      if ((before == 0 || t_[before].line_start) && f.end < n_ && !t_[f.end].line_start &&
          (t_[f.end].text == ":" || t_[f.end].text == ","))
        take(f.end, f.end + 1, ReadRole::Mark);
    }
    return std::move(drop_);
  }

 private:
  TokenSpan t_;
  const ReaderIndex& index_;  // the input symbols, the numbers of the names
  const std::function<bool(size_t)> known_;
  ReadRecord& record_;
  size_t n_;
  std::vector<Found> found_;
  std::vector<bool> in_found_;  // the tokens of what was found, whatever it is
  std::vector<bool> drop_;

  void take(size_t first, size_t end, ReadRole role, std::string_view why = {}) {
    for (size_t k = first; k < end && k < n_; ++k) {
      drop_[k] = true;
      record_.read(t_[k], role, why);
    }
  }

  void found(size_t first, size_t end, ReadRole role, std::string_view why) {
    found_.push_back({first, end, role, why});
    std::fill(in_found_.begin() + static_cast<long>(first), in_found_.begin() + static_cast<long>(end), true);
  }

  size_t line_end(size_t k) const {
    size_t e = k + 1;
    while (e < n_ && !t_[e].line_start) ++e;
    return e;
  }

  bool word_at(size_t k, std::string_view w) const { return is_word(t_, k) && t_[k].lower == w; }

  // ---- The lines a mail program or a reply adds.
  void read_message_lines() {
    for (size_t k = 0; k < n_; k = line_end(k)) {
      const size_t end = line_end(k);
      if (mail_program_line_end(t_, k) == end) {
        take(k, end, ReadRole::MessageLine, "a line the mail program adds");
        continue;
      }
      // "---------- Forwarded message ---------".
      size_t j = k;
      while (j < end && t_[j].text == "-") ++j;
      if (j > k + 2 && (word_at(j, "forwarded") || word_at(j, "original")) && word_at(j + 1, "message")) {
        size_t dashes = j + 2;
        while (dashes < end && t_[dashes].text == "-") ++dashes;
        if (dashes == end) {
          take(k, end, ReadRole::MessageLine, "a line the mail program adds");
          continue;
        }
      }
      read_header_line(k, end);
    }
    // A mail address anywhere: "<priya.shah@uni.example>", "priya.shah@uni.example".
    for (size_t k = 0; k < n_; ++k) {
      // (No address where no '@' is glued to the token.)
      if (const size_t last = glued_end(t_, k);
          std::none_of(t_.begin() + static_cast<long>(k), t_.begin() + static_cast<long>(last + 1),
                       [](const QuestionToken& w) { return w.text.find('@') != std::string::npos; })) {
        k = last;
        continue;
      }
      const size_t address = address_end(t_, k);
      if (address == k) continue;
      size_t first = k, end = address;
      if (first > 0 && t_[first - 1].text == "<" && !t_[first].spaced) --first;
      if (end < n_ && t_[end].text == ">" && !t_[end].spaced) ++end;
      take(first, end, ReadRole::MessageLine, "an address");
      k = end - 1;
    }
    read_signature();
  }

  // ---- A signature after the sign-off's name: where the asker works and how to reach them.
  // ("Priya Shah⏎Room 3.14, Building 11⏎Tel +44 20 7946 0911, Ext 4211⏎www.example.ac.uk"). The
  // lines are read by their shape (SIGNATURE_LINES); the name before them is left to the sign-off,
  // and the record refuses any word in them that can change a value or names a quantity, though not
  // a part a title or a department names ("PCB Design Engineer"). The
  // name's own line may carry a piece of it ("John Smith, Tel: ...", "John (ext. 2231)", "Priya
  // Shah | Acme Electronics Ltd"), and a second signature may follow a rule ("--") under the name
  // it repeats.
  void read_signature() {
    // (A question of one line has none.)
    if (std::none_of(t_.begin(), t_.end(), [](const QuestionToken& w) { return w.line_start; })) return;
    std::vector<std::pair<size_t, size_t>> lines;
    for (size_t k = 0; k < n_; k = line_end(k)) lines.emplace_back(k, line_end(k));
    auto taken = [&](size_t i) {
      return std::all_of(drop_.begin() + static_cast<long>(lines[i].first), drop_.begin() + static_cast<long>(lines[i].second),
                         [](bool d) { return d; });
    };
    auto signature = [&](size_t i) { return taken(i) || signature_line(lines[i].first, lines[i].second); };
    std::vector<std::pair<size_t, size_t>> pieces;  // what to read as the signature
    size_t i = lines.size();
    while (i > 1 && signature(i - 1)) pieces.push_back(lines[--i]);
    // (A line of names with a piece after them, read as a line of the signature, is the name's own
    // where the line before it ends on no name: "Thanks,⏎John (ext. 2231)".)
    if (i < lines.size() && !ends_on_name(lines[i - 1].first, piece_at(lines[i - 1])) &&
        piece_at(lines[i]) < lines[i].second) {
      pieces.pop_back();
      ++i;
    }
    // "John⏎--⏎John Smith⏎Lab Technician": a rule, and the name repeated under it, which is read as
    // the sign-off's name is.
    std::pair<size_t, size_t> name{n_, n_};
    if (i > 2 && rule_line(lines[i - 2].first, lines[i - 2].second) && names_of_a_person(lines[i - 1].first, piece_at(lines[i - 1])) &&
        repeats_name(lines[i - 1], lines[i - 3])) {
      const size_t cut = piece_at(lines[i - 1]);
      name = {lines[i - 1].first, cut};
      pieces.emplace_back(lines[i - 2].first, cut);
      pieces.emplace_back(cut, lines[i - 1].second);
      i -= 2;
    }
    // The name's line, and a piece of the signature on it.
    const size_t cut = piece_at(lines[i - 1]);
    pieces.emplace_back(cut, lines[i - 1].second);
    if (std::all_of(pieces.begin(), pieces.end(), [&](const auto& p) {
          return std::all_of(drop_.begin() + static_cast<long>(p.first), drop_.begin() + static_cast<long>(p.second), [](bool d) { return d; });
        }))
      return;
    // ... which ends on a name.
    if (!ends_on_name(lines[i - 1].first, cut)) return;
    for (const auto& [first, end] : pieces)
      for (size_t k = first; k < end; ++k) {
        if (drop_[k]) continue;
        if (k >= name.first && k < name.second) take(k, k + 1, ReadRole::SignOff, "the name repeated over a signature");
        else take(k, k + 1, ReadRole::Signature);
      }
  }

  // Where a piece of a signature starts on the name's line: after the names, a comma, a bar or a
  // bracket that opens the rest of the line, which is a line of a signature ("John Smith, Tel:
  // +44 ...", "John (ext. 2231)"); the line's end where none does.
  size_t piece_at(const std::pair<size_t, size_t>& line) const {
    const auto [first, end] = line;
    size_t names = first;  // where the names before a separator start
    for (size_t k = first + 1; k + 1 < end; ++k) {
      const std::string& m = t_[k].text;
      if (!(m == "," || m == "|" || m == "(" || is_dash_apart(t_, k))) continue;
      if (names_of_a_person(names, k) &&
          (m == "(" ? t_[end - 1].text == ")" && signature_line(k + 1, end - 1) : signature_line(k + 1, end)))
        return k;
      names = k + 1;
    }
    return end;
  }

  // [first, end) names a person: names, initials and titles, one name at least ("John Smith",
  // "Dr. Priya Shah", "R. Patel"); no firm, street or role ("Acme Ltd").
  bool names_of_a_person(size_t first, size_t end) const {
    bool name = false;
    for (size_t k = first; k < end; ++k) {
      if (initial_at(t_, k)) {
        ++k;
        continue;
      }
      if (is_name_of_a_person(t_[k]) && signature_word(k, first) == PLACE) name = true;
      else if (!(t_[k].text == "." || (written_as_a_name(t_[k]) && is_value_neutral_word_at(t_, k)))) return false;
    }
    return name;
  }

  // "--", "—", "__": a rule a mail program or the writer sets above a signature.
  bool rule_line(size_t first, size_t end) const {
    return end > first && end - first <= 3 && std::all_of(t_.begin() + static_cast<long>(first), t_.begin() + static_cast<long>(end), [](const QuestionToken& w) {
             return w.text == "-" || w.text == "\u2014" || w.text == "\u2013" || w.text == "_";
           });
  }

  // The last token of [first, end) that is not read already, where it is written as a name; none.
  std::optional<size_t> last_name(size_t first, size_t end) const {
    while (end > first && drop_[end - 1]) --end;
    return end > first && written_as_a_name(t_[end - 1]) ? std::optional(end - 1) : std::nullopt;
  }
  bool ends_on_name(size_t first, size_t end) const { return last_name(first, end).has_value(); }

  // The names of the line repeat a name that ends the line before the rule ("John⏎--⏎John Smith").
  bool repeats_name(const std::pair<size_t, size_t>& names, const std::pair<size_t, size_t>& before) const {
    const std::optional<size_t> name = last_name(before.first, before.second);
    if (!name) return false;
    for (size_t k = names.first; k < names.second; ++k)
      if (t_[k].text == t_[*name].text) return true;
    return false;
  }

  // A word capitalised as names of people, places and firms are ("Baker", "München", "O'Neill").
  bool capitalised(size_t k) const {
    const std::string& w = t_[k].text;
    if (t_[k].cls != TokenClass::Word || w.size() < 2 || !(w[0] >= 'A' && w[0] <= 'Z') || index_.input_symbols.contains(t_[k].lower))
      return false;
    return std::all_of(w.begin() + 1, w.end(), [](char c) {
      return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '\'' || static_cast<unsigned char>(c) >= 0x80;
    });
  }

  // "B12", "NW1", a number, or the letters glued to one ("6XE", "221B"): a code of a room, a post
  // code or a house, no input's symbol; "x4211", an extension.
  bool code(size_t k) const {
    const std::string& w = t_[k].text;
    if (t_[k].cls == TokenClass::Number) return true;
    if (t_[k].cls != TokenClass::Word || w.size() > 8 || index_.input_symbols.contains(t_[k].lower)) return false;
    if (w.size() >= 5 && w[0] == 'x' && digits(std::string_view(w).substr(1))) return true;
    const auto capital = [](char c) { return c >= 'A' && c <= 'Z'; };
    if (!t_[k].spaced && k > 0 && t_[k - 1].cls == TokenClass::Number && w.size() <= 3)
      return std::all_of(w.begin(), w.end(), capital);
    const bool digit = std::any_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
    return digit && std::all_of(w.begin(), w.end(), [&](char c) { return (c >= '0' && c <= '9') || capital(c); });
  }

  // What a token of a signature's line is, by its shape (SignatureWord); 0 for what no signature
  // holds.
  uint16_t signature_word(size_t k, size_t first) const {
    static constexpr std::string_view OPENERS[] = {
        "address", "bldg", "building", "cell", "center", "centre", "college", "dept", "department", "division",
        "e-mail", "email", "ext", "extension", "faculty", "fax", "floor", "institute", "lab", "laboratory", "m",
        "mob", "mobile", "office", "ph", "phone", "room", "rm", "school", "t", "tel", "telephone", "university",
        "web", "website", "www",
    };
    static constexpr std::string_view STREETS[] = {"avenue", "ave", "boulevard", "blvd", "close", "court", "crescent",
                                                   "drive", "lane", "ln", "parkway", "place", "rd", "road",
                                                   "st", "street", "terrace", "way"};
    static constexpr std::string_view JOINING[] = {"of", "and", "for", "the", "x"};
    static constexpr std::string_view MARKS = ",.-:()/+|#&@'";
    const QuestionToken& w = t_[k];
    if (w.cls == TokenClass::Punctuation)
      return (w.text.size() == 1 && MARKS.find(w.text[0]) != std::string_view::npos) || is_dash_apart(t_, k) ? MARK : 0;
    if (address_end(t_, k) > k) return WEB;
    // "T:", "M:", "t.", "(m)": a letter of them stands only as its line's key.
    if (listed(OPENERS, w.lower)) {
      if (w.lower.size() == 1 && !keys_its_line(t_, k)) return 0;
      if (k == first) return OPENER;
    }
    // "NW1", "6XE", "94305": a post code.
    if (code(k)) {
      if (w.cls == TokenClass::Word) return CODE | POST | LETTERED;
      return digits(w.text) && w.text.size() >= 4 && w.text.size() <= 6 ? CODE | POST : CODE;
    }
    if (w.cls != TokenClass::Word) return 0;
    if (listed(STREETS, w.lower) && capitalised(k)) return STREET;
    if (is_firm_word(w.lower)) return FIRM;
    if (names_a_role(w.lower) || listed(OPENERS, w.lower)) return ROLE;
    if (capitalised(k)) return PLACE;
    return listed(JOINING, w.lower) ? JOINING_WORD : 0;
  }

  // The line [first, end) is a line of a signature: one of SIGNATURE_LINES.
  bool signature_line(size_t first, size_t end) const {
    uint16_t holds = 0;
    for (size_t k = first; k < end; ++k) {
      if (drop_[k]) continue;
      const uint16_t w = signature_word(k, first);
      if (w == 0) return false;
      holds |= w;
      if (w == WEB) k = address_end(t_, k) - 1;
    }
    const uint16_t opening = signature_word(first, first);
    return std::any_of(std::begin(SIGNATURE_LINES), std::end(SIGNATURE_LINES), [&](const LineShape& shape) {
      return (shape.opens == 0 || (opening & shape.opens)) && (holds & shape.holds) == shape.holds &&
             (holds & shape.never) == 0;
    });
  }

  // "Re:", "Fwd:", "Subject:", "From: NAME", "Date: DATE" at a line's start: the header of a
  // message. Its words after "Re:" or "Subject:" are read as any words are.
  void read_header_line(size_t k, size_t end) {
    auto prefix = [&](size_t j, std::initializer_list<std::string_view> words) {
      return is_word(t_, j) && std::find(words.begin(), words.end(), t_[j].lower) != words.end() && text_at(t_, j + 1, ":");
    };
    size_t j = k;
    while (subject_prefix(t_, j, index_.input_symbols, index_.name_numbers)) j += 2;
    if (j > k) {
      take(k, j, ReadRole::MessageLine, "the subject line of a message");
      return;
    }
    if (prefix(k, {"from", "to", "cc"})) {
      // Names of people and addresses only ("From: Dr. Priya Shah <priya@uni.example>").
      bool names = true;
      for (size_t i = k + 2; i < end && names; ++i) {
        const QuestionToken& w = t_[i];
        if (const size_t address = address_end(t_, i); address > i) {
          i = address - 1;
          continue;
        }
        names = written_as_a_name(w) || initial_at(t_, i) || w.text == "<" || w.text == ">" || w.text == "," || w.text == ".";
      }
      if (names && names_people(t_, k + 2, end, known_)) take(k, end, ReadRole::MessageLine, "the header of a forwarded message");
      return;
    }
    if (prefix(k, {"date", "sent"}) && date_end(t_, k + 2) == end) take(k, k + 2, ReadRole::MessageLine, "the header of a message");
    // "EDIT: formatting", "Update: spelling": what a post's writer changed in its text, where every
    // word of it is one of the closed table.
    if (const size_t opening = edit_line_opening(t_, k)) {
      for (size_t i = k + opening; i < end; ++i)
        if (!(t_[i].cls == TokenClass::Punctuation || (t_[i].cls == TokenClass::Word && is_value_neutral_word_at(t_, i))))
          return;
      take(k, end, ReadRole::MessageLine, "what the writer changed in the text of the post");
    }
  }

  // ---- Dates, times, labels, counts, parts.
  void find_expressions() {
    for (size_t k = 0; k < n_; ++k) {
      if (drop_[k]) continue;
      // "[12/03/2026]", "[4 marks]": a date or a count in brackets, written as one token.
      if (t_[k].cls == TokenClass::List && t_[k].text.size() > 2) {
        const Tokens inner = tokenize_question(std::string_view(t_[k].text).substr(1, t_[k].text.size() - 2));
        if (!inner.empty() && date_end(inner, 0) == inner.size()) found(k, k + 1, ReadRole::DateOrTime, "");
        else if (!inner.empty() && count_end(inner, 0, false) == inner.size()) found(k, k + 1, ReadRole::Count, "");
        continue;
      }
      if (const size_t end = date_end(t_, k); end > k) {
        // "on", "at" before a date or a time say when, as the date does.
        found(k, end, ReadRole::DateOrTime, "");
        k = end - 1;
        continue;
      }
      const size_t part = !glued_after(t_, k) ? k : longest_glued(
          t_, k, [](const QuestionToken& w) { return w.cls != TokenClass::Punctuation || w.text == "-"; }, part_number_text);
      // (A part number of one word, "LM741CN", stands in the readers' copy: they read it as a
      // designator where it stands.)
      if (part > k + 1) {
        found(k, part, ReadRole::Designator, "a part number");
        k = part - 1;
        continue;
      }
      if (is_number(t_, k) && listed(PACKAGES, t_[k].text) && !glued_to_more(t_, k)) {
        const bool bracketed = k > 0 && (t_[k - 1].text == "(" || (t_[k - 1].text == "," && k > 2 && t_[k - 3].text == "("));
        const bool named = is_word(t_, k + 1) && listed(PACKAGE_NOUNS, normalize_word(t_[k + 1].lower));
        if (bracketed || named) {
          read_package(k, named);
          continue;
        }
      }
      if (const auto [first, end] = reference_tail(t_, k, index_.input_symbols); end > first) {
        found(first, end, ReadRole::LabelNumber, "");
        k = end - 1;
        continue;
      }
      if (const size_t end = label_end(t_, k, index_.input_symbols); end > k) {
        found(k, end, ReadRole::LabelNumber, "");
        k = end - 1;
        continue;
      }
      if (const size_t end = count_end(t_, k, time_allowed(k)); end > k) {
        // "to 3 significant figures": the precision asked for, which no value is stated to.
        const size_t first = k > 0 && word_at(k - 1, "to") ? k - 1 : k;
        found(first, end, ReadRole::Count, precision(k + 1) ? PRECISION : "");
        k = end - 1;
        continue;
      }
    }
    // A designator beside a part number in its clause: "U2A is an LM741CN.", "U1 (NE555P):",
    // "BC337-40 for Q1".
    for (size_t k = 0; k < n_; ++k)
      if (!in_found_[k] && designator_shape(t_[k], index_.input_symbols) && part_in_clause(k)) found(k, k + 1, ReadRole::Designator, "");
  }

  // "(0603)", "(R7, 0603)", "(1206 size)", "0603 parts": the package, with a designator and the
  // brackets around them.
  void read_package(size_t k, bool named) {
    size_t first = k, end = named ? k + 2 : k + 1;
    if (t_[k - 1].text == ",") {
      if (!designator_shape(t_[k - 2], index_.input_symbols)) return;
      first = k - 3;
    } else if (t_[k - 1].text == "(") {
      first = k - 1;
    }
    if (t_[first].text == "(") {
      if (!text_at(t_, end, ")")) return;
      ++end;
    }
    found(first, end, ReadRole::Designator, "a package");
  }

  // "3 significant figures", "2 d.p.": the precision an answer is given to.
  bool precision(size_t j) const {
    if (!is_word(t_, j)) return false;
    const std::string& w = t_[j].lower;
    return w == "significant" || w == "sig" || w == "decimal" || w == "sf" || w == "dp" || w == "s" || w == "d";
  }

  // "Time allowed: 2 hours", "spend 10 minutes on this question": a duration of the paper.
  bool time_allowed(size_t k) const {
    return (k >= 3 && t_[k - 1].text == ":" && word_at(k - 2, "allowed") && word_at(k - 3, "time")) ||
           (k >= 1 && word_at(k - 1, "spend") && word_at(k + 2, "on"));
  }

  bool part_in_clause(size_t k) const {
    auto part = [&](size_t j) {
      return j < n_ && ((in_found_[j] && std::any_of(found_.begin(), found_.end(), [&](const Found& f) {
                          return f.first <= j && j < f.end && f.role == ReadRole::Designator;
                        })) ||
                        is_part_number(t_[j]));
    };
    // "U2A, an LM741CN,": the part named after a comma, as a name is set beside another.
    if (text_at(t_, k + 1, ",") && !t_[k + 2 < n_ ? k + 2 : k + 1].line_start) {
      const size_t after = word_at(k + 2, "a") || word_at(k + 2, "an") ? k + 3 : k + 2;
      if (part(after)) return true;
    }
    // In brackets, anywhere in them: "(U1, an NE555P)".
    if (k > 0 && t_[k - 1].text == "(")
      for (size_t j = k + 1; j < n_ && t_[j].text != ")" && t_[j].text != "(" && !t_[j].line_start; ++j)
        if (part(j)) return true;
    for (size_t j = k; j-- > 0 && !(t_[j].text != "(" && bounds_clause(t_, j)) && !t_[j + 1].line_start;)
      if (part(j)) return true;
    for (size_t j = k + 1; j < n_ && !t_[j].line_start && !(t_[j].text != "(" && t_[j].text != ")" && bounds_clause(t_, j)); ++j)
      if (part(j)) return true;
    return false;
  }

  bool name_number(size_t k) const { return number_of_a_name(t_, k, index_.name_numbers); }

  // No number stands in [first, end) but those of what was found.
  bool states_no_value(size_t first, size_t end) const {
    for (size_t k = first; k < end; ++k)
      if ((t_[k].cls == TokenClass::Number || t_[k].cls == TokenClass::List) && !in_found_[k] && !is_reference_number(t_, k) &&
          !name_number(k))
        return false;
    return true;
  }

  bool clause_states_no_value(const Found& f) const {
    if (f.end == f.first + 1 && t_[f.first].cls == TokenClass::List) return true;  // "[4 marks]", its own clause
    size_t first = f.first, end = f.end;
    while (first > 0 && !t_[first].line_start && !bounds_clause(t_, first - 1)) --first;
    // A dot right after it ends its sentence: it is no abbreviation ("Section B. beta = 120").
    const bool dot_after = end < n_ && t_[end].text == "." && !t_[end].spaced;
    while (!dot_after && end < n_ && !t_[end].line_start && !bounds_clause(t_, end)) ++end;
    return states_no_value(first, end);
  }

  // Its sentence. (A date that heads what follows is read whatever that states: date_heading.)
  bool sentence_states_no_value(const Found& f) const {
    size_t first = f.first;
    while (first > 0 && !t_[first].line_start && !ends_sentence_at(t_, first - 1)) --first;
    size_t end = f.end;
    while (end < n_ && !t_[end].line_start && !ends_sentence_at(t_, end)) ++end;
    return states_no_value(first, end);
  }
};

}  // namespace

bool number_of_a_name(TokenSpan t, size_t k, const WordSet& name_numbers) {
  return is_number(t, k) && t[k].text.size() >= 3 && name_numbers.contains(t[k].text) && !glued_to_more(t, k) &&
         !(k + 1 < t.size() && t[k + 1].cls == TokenClass::Word && t[k + 1].spaced && spelled_unit(t[k + 1].lower));
}

const LabelNoun* label_noun(std::string_view lower) {
  constexpr auto word = [](const LabelNoun& n) { return n.word; };
  static const LetterRanges by_letter = ranges_by_first_letter(LABEL_NOUNS, word);
  return find_sorted(LABEL_NOUNS, by_letter, lower, word);
}

bool label_noun_of(std::string_view lower, uint8_t use) {
  const LabelNoun* n = label_noun(lower);
  return n && (n->uses & use);
}

bool is_firm_word(std::string_view lower) {
  static constexpr std::string_view FIRMS[] = {"ag", "bv", "co", "corp", "corporation", "gmbh", "inc", "limited",
                                               "llc", "ltd", "plc", "sa"};
  return listed(FIRMS, lower);
}

size_t mail_program_line_end(TokenSpan t, size_t k) {
  if (!(k == 0 || t[k].line_start)) return k;
  const bool sent = is_word(t, k + 1) && t[k].lower == "sent" && t[k + 1].lower == "from";
  const bool outlook = is_word(t, k + 2) && t[k].lower == "get" && t[k + 1].lower == "outlook" && t[k + 2].lower == "for";
  if (!is_word(t, k) || !(sent || outlook)) return k;
  size_t end = k + 1;
  while (end < t.size() && !t[end].line_start) ++end;
  const bool words = std::all_of(t.begin() + static_cast<long>(k), t.begin() + static_cast<long>(end),
                                 [](const QuestionToken& w) { return w.cls == TokenClass::Word; });
  return words && end - k <= 6 ? end : k;
}

// Before its colon, after the keys before it or a bar; a letter before its dot and a number, or in
// brackets.
bool keys_its_line(TokenSpan t, size_t k) {
  const bool glued_mark = glued_after(t, k);
  const bool letter = char_count(t[k].text) == 1;
  if (letter && glued_mark && t[k + 1].text == ")" && k > 0 && t[k - 1].text == "(" && !t[k].spaced) return true;
  const bool key = glued_mark && (t[k + 1].text == ":" || (letter && t[k + 1].text == "." && k + 2 < t.size() &&
                                                           t[k + 2].cls == TokenClass::Number));
  if (!key) return false;
  return k == 0 || t[k].line_start || t[k - 1].text == "|" || (k >= 2 && t[k - 1].text == ":" && keys_its_line(t, k - 2));
}

// "www", "http", "https": the word a web address opens with.
static bool opens_web_address(std::string_view lower) { return lower == "www" || lower == "http" || lower == "https"; }

// (A web address holds a dot and any mark, and ends on a letter, a digit or a slash:
// "https://www.rb-labs.example/~rb", not its full stop; a mail address holds "@", dots, hyphens and
// underscores, and a dot after its "@".)
size_t address_end(TokenSpan t, size_t k) {
  if (k >= t.size() || t[k].cls == TokenClass::Punctuation) return k;
  const bool web = opens_web_address(t[k].lower);
  constexpr std::string_view MAIL_MARKS = "@._-";
  if (web)
    return longest_glued(t, k, [](const QuestionToken&) { return true; }, [](const std::string& text) {
      const unsigned char c = static_cast<unsigned char>(text.back());
      return text.find('.') != std::string::npos &&
             ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '/' || c >= 0x80);
    });
  return longest_glued(
      t, k, [&](const QuestionToken& w) { return w.cls != TokenClass::Punctuation || MAIL_MARKS.find(w.text[0]) != std::string_view::npos; },
      [&](const std::string& text) {
        const size_t at = text.find('@');
        return at != std::string::npos && at > 0 && text.find('.', at) != std::string::npos && text.back() != '.';
      });
}

bool in_address(TokenSpan t, size_t k) {
  size_t first = k, last = k;
  while (first > 0 && !t[first].spaced && !t[first].line_start) --first;
  while (glued_after(t, last)) ++last;
  // (Most runs hold no '@' and open with no "www": they are let go at once.)
  const bool web = opens_web_address(t[first].lower);
  if (!web && std::none_of(t.begin() + static_cast<long>(first), t.begin() + static_cast<long>(last + 1),
                           [](const QuestionToken& w) { return w.text.find('@') != std::string::npos; }))
    return false;
  for (size_t j = first; j <= k; ++j)
    if (address_end(t, j) > k) return true;
  return false;
}

size_t day_date_end(TokenSpan t, size_t k) {
  if (k < t.size() && t[k].cls == TokenClass::List && t[k].text.size() >= 2) {  // "[12/03/2026]"
    const Tokens inner = tokenize_question(std::string_view(t[k].text).substr(1, t[k].text.size() - 2));
    return !inner.empty() && day_date_end(inner, 0) == inner.size() ? k + 1 : k;
  }
  const size_t end = date_end(t, k);
  // (A time alone, "14:20", names no day: a log's lines are of one circuit.)
  return end == k || time_end(t, k) == end ? k : end;
}

size_t time_of_day_end(TokenSpan t, size_t k) { return time_end(t, k); }

DateHeading date_heading(TokenSpan t, size_t first, size_t end, const std::function<bool(size_t)>& read) {
  const size_t n = t.size();
  const DateHeading none{first, first, false};
  if (const auto [from, to] = time_stamp(t, first, end); to > from) return {from, to, true};
  // (Before ":", from where its line or its sentence opens.)
  size_t colon = end;
  while (colon < n && !t[colon].line_start && t[colon].text != ":" && !ends_sentence_at(t, colon)) ++colon;
  if (colon < n && !t[colon].line_start && t[colon].text == ":") {
    size_t open = first;
    while (open > 0 && !t[open].line_start && !ends_sentence_at(t, open - 1)) --open;
    bool heads = true;
    for (size_t k = open; k < colon && heads; ++k)
      heads = (k >= first && k < end) || t[k].cls == TokenClass::Punctuation || is_value_neutral_word_at(t, k) || (read && read(k));
    if (heads) return {first, end, false};
  }
  // Alone on its line but for marks around it ("12.03.2026", "**Monday**", "Tuesday 3 March -").
  auto mark = [&](size_t j) { return t[j].cls == TokenClass::Punctuation && t[j].text != "?"; };
  for (size_t j = first; j > 0 && !t[j].line_start; --j)
    if (!mark(j - 1)) return none;
  size_t after = end;
  while (after < n && !t[after].line_start && after < end + 3 && mark(after)) ++after;
  return after == n || t[after].line_start ? DateHeading{first, end, false} : none;
}

size_t day_heading_end(TokenSpan t, size_t k) {
  const size_t end = day_date_end(t, k);
  return end > k && date_heading(t, k, end).end > k ? end : k;
}

DayNamed day_named(TokenSpan t, size_t first, size_t end) {
  if (end == first + 1 && t[first].cls == TokenClass::List && t[first].text.size() >= 2) {  // "[12/03/2026 19:15]"
    const Tokens inner = tokenize_question(std::string_view(t[first].text).substr(1, t[first].text.size() - 2));
    return day_named(inner, 0, inner.size());
  }
  DayNamed day;
  for (size_t j = first; j < end;) {
    if (is_number(t, j)) {
      if (const size_t date = longest_glued(t, j, [](const QuestionToken& w) { return number_or_mark(w, "/.-"); }, numeric_date);
          date > j) {
        read_numeric_date(glued_text(t, j, date - 1), day);
        j = date;
      } else if (const size_t time = time_end(t, j, true); time > j) {
        j = time;  // (a time of day: the same day at two times is one day)
      } else if (year_at(t, j)) {
        day.year = static_cast<uint16_t>(t[j].number_value);
        ++j;
      } else if (const size_t of_month = day_end(t, j); of_month > j) {
        day.day = static_cast<uint8_t>(t[j].number_value);
        j = of_month;
      } else {
        ++j;
      }
      continue;
    }
    if (is_word(t, j)) read_day_word(t[j].lower, day);
    ++j;
  }
  if (day.year != 0 && day.day != 0 && day.month != 0 && !day.either_order) {
    const uint8_t weekday = weekday_of(day.day, day.month, day.year);
    // ("Tuesday 3 March 2027", a Wednesday, names no day one can tell.)
    day.contradicts = day.weekday != 0 && day.weekday != weekday;
    day.weekday = weekday;
  }
  return day;
}

bool names_one_day(const DayNamed& a, const DayNamed& b) {
  // Every part `of` states, `in` states alike.
  auto within = [](const DayNamed& of, const DayNamed& in) {
    return (!of.weekday || of.weekday == in.weekday) && (!of.day || of.day == in.day) && (!of.month || of.month == in.month) &&
           (!of.year || of.year == in.year) && (of.said & ~in.said) == 0 &&
           (!(of.day || of.month) || of.either_order == in.either_order);
  };
  // (A month or a year alone names no day: "March" and "3 March" may be two.)
  auto a_day = [](const DayNamed& d) { return d.weekday || d.day || d.said; };
  if (a.contradicts || b.contradicts) return false;
  return (within(a, b) && within(b, a)) || (within(a, b) && a_day(a)) || (within(b, a) && a_day(b));
}

std::string_view circuit_label_kind(std::string_view lower) {
  const LabelNoun* n = label_noun(lower);
  return n ? n->circuit : std::string_view();
}

size_t circuit_label_end(TokenSpan t, size_t k) {
  if (circuit_label_kind(t[k].lower).empty() || label_noun_of(t[k].lower, LabelNoun::PROBLEM)) return k;
  static const WordSet no_symbols;
  const size_t end = label_end(t, k, no_symbols);
  // (A label's number, "Run 2", or its letter, "Board A"; not a figure glued to more.)
  return end > k && !(is_word(t, end - 1) && t[end - 1].text == "I") ? end : k;
}

ProblemLabel problem_label_at(TokenSpan t, size_t k) {
  if (!is_word(t, k)) return {};
  const std::string_view w = t[k].lower;
  auto plain_number = [](std::string_view n) {  // "4", "4.12"; no sign, exponent or unit
    return !n.empty() && n.front() != '.' && n.back() != '.' && n.find_first_not_of("0123456789.") == std::string_view::npos;
  };
  // "Q4", "HW3", "Q3b": the noun and its number as one word.
  if (const size_t digit = w.find_first_of("0123456789"); digit != std::string_view::npos && digit > 0) {
    const LabelNoun* noun = label_noun(w.substr(0, digit));
    const size_t last = std::min(w.find_first_not_of("0123456789", digit), w.size());
    if (!noun || !(noun->uses & LabelNoun::PROBLEM) || w.size() - last > 1 ||
        (last < w.size() && (w[last] < 'a' || w[last] > 'z')))
      return {};
    return {noun->circuit, w.substr(digit, last - digit), k + 1};
  }
  const LabelNoun* noun = label_noun(w);
  if (!noun || !(noun->uses & LabelNoun::PROBLEM)) return {};
  size_t j = k + 1;
  // "Ex. 2", "Prob. 4": the dot of a short form; "Example. 555 monostable ..." ends a sentence.
  if (text_at(t, j, ".") && glued_after(t, k) && ((noun->uses & LabelNoun::POINTS_DOTTED) || w.size() == 1)) ++j;
  j = label_number_mark_end(t, j);
  if (j >= t.size() || t[j].line_start) return {};
  // "Question A", "Problem B": a capital letter numbers a problem as a number does; not "I", nor
  // an article before a number or a value ("Example A 555 timer", "Q A = 2").
  if (j == k + 1 && t[j].spaced && is_word(t, j) && t[j].text.size() == 1 && t[j].text[0] >= 'A' && t[j].text[0] <= 'Z' &&
      t[j].text[0] != 'I' && w.size() > 1 &&
      !(j + 1 < t.size() && !t[j + 1].line_start && (t[j + 1].cls == TokenClass::Number || t[j + 1].text == "=")))
    return {noun->circuit, t[j].lower, j + 1};
  // "Question (3)", "Question [3]": the number in brackets.
  auto digits_only = [](std::string_view n) { return !n.empty() && n.size() <= 4 && n.find_first_not_of("0123456789") == std::string_view::npos; };
  if (j == k + 1 && t[j].text == "(" && is_number(t, j + 1) && !t[j + 1].spaced && text_at(t, j + 2, ")") &&
      !t[j + 2].spaced && digits_only(t[j + 1].text))
    return {noun->circuit, t[j + 1].text, j + 3};
  if (j == k + 1 && t[j].cls == TokenClass::List && t[j].text.size() > 2 && t[j].text.front() == '[' &&
      digits_only(std::string_view(t[j].text).substr(1, t[j].text.size() - 2)))
    return {noun->circuit, std::string_view(t[j].text).substr(1, t[j].text.size() - 2), j + 1};
  if (t[j].cls != TokenClass::Number) return {};
  std::string_view number = t[j].text;
  // "Q.3": the dot glued to the number after the noun.
  if (j == k + 1 && number.starts_with('.') && glued_after(t, k)) number.remove_prefix(1);
  // (Not a value: "for example 10 kΩ", "Q 3 = 0.7"; but "=== Exercise 2 ===" rules its heading off.)
  const bool equals = j + 1 < t.size() && t[j + 1].text == "=" && !(j + 2 < t.size() && t[j + 2].text == "=");
  if (!plain_number(number) || scan_unit_text(t, j) || equals) return {};
  // ("Question 3a": a part's letter glued to the number is the label's, and names a part of it.)
  const bool part = glued_after(t, j) && is_word(t, j + 1) && t[j + 1].text.size() == 1 && t[j + 1].lower[0] >= 'a' &&
                    t[j + 1].lower[0] <= 'z' && !glued_to_more(t, j + 1);
  return {noun->circuit, number, j + (part ? 2 : 1)};
}

std::vector<bool> read_message_and_no_values(Tokens& tokens, const ReaderIndex& index, ReadRecord& record) {
  const WordSet& input_symbols = index.input_symbols;
  const WordSet& name_numbers = index.name_numbers;
  // A subject line after its "Re:" or "Subject:", and a heading's line, are titles.
  for (size_t k = 0; k < tokens.size(); ++k) {
    if (!(k == 0 || tokens[k].line_start)) continue;
    size_t j = k;
    while (subject_prefix(tokens, j, input_symbols, name_numbers)) j += 2;
    const bool heading = tokens[k].text == "#";
    if (j == k && !heading) continue;
    // (A heading's marks are read where a heading opens the question, with its label.)
    for (size_t e = k; e < tokens.size() && (e == k || !tokens[e].line_start); ++e) tokens[e].title = tokens[e].text != "#";
  }
  return NoValues(tokens, index, record).read();
}

namespace {

bool quote_marker(TokenSpan t, size_t k) { return t[k].text == ">" && (k == 0 || t[k].line_start); }

// The words and numbers of [first, end) without quote markers and line breaks, lower-cased.
std::vector<std::string_view> plain_run(TokenSpan t, size_t first, size_t end) {
  std::vector<std::string_view> out;
  for (size_t k = first; k < end; ++k)
    if (!quote_marker(t, k)) out.push_back(t[k].lower);
  return out;
}

bool holds_run(const std::vector<std::string_view>& text, const std::vector<std::string_view>& run) {
  if (run.empty()) return true;
  return std::search(text.begin(), text.end(), run.begin(), run.end()) != text.end();
}

}  // namespace

namespace {

// The end of the quoted lines that start at k: lines that each open with a quote marker.
size_t quoted_lines_end(TokenSpan t, size_t k) {
  size_t end = k;
  while (end < t.size() && (end == 0 || t[end].line_start) && quote_marker(t, end)) {
    ++end;
    while (end < t.size() && !t[end].line_start) ++end;
  }
  return end;
}

// Every sentence of the quoted lines [first, end) stands in the question outside every quoted
// line, the header [outside, first) aside: a change quoted twice vouches for neither copy.
bool repeats_the_question(TokenSpan t, size_t outside, size_t first, size_t end) {
  std::vector<std::string_view> rest;
  for (size_t k = 0; k < t.size();) {
    if ((k == 0 || t[k].line_start) && quote_marker(t, k)) {
      k = quoted_lines_end(t, k);
      continue;
    }
    if (k < outside || k >= first) rest.push_back(t[k].lower);
    ++k;
  }
  if (rest.empty()) return false;
  size_t sentence = first;
  for (size_t j = first; j <= end; ++j)
    if (j == end || ends_sentence_at(t, j)) {
      if (!holds_run(rest, plain_run(t, sentence, std::min(end, j + 1)))) return false;
      sentence = j + 1;
    }
  return true;
}

}  // namespace

std::vector<bool> read_quoted_earlier_message(TokenSpan t, const ReaderIndex& index, ReadRecord& record) {
  const size_t n = t.size();
  std::vector<bool> drop(n, false);
  // [first, quote) the header, [quote, end) the quoted lines: the header is read by its shape, the
  // quoted words as the question's own, which they repeat.
  auto take = [&](size_t first, size_t quote, size_t end) {
    for (size_t j = first; j < end; ++j) {
      drop[j] = true;
      if (j < quote) record.read(t[j], ReadRole::MessageLine, "the header of an earlier message quoted");
      else if (quote_marker(t, j)) record.read(t[j], ReadRole::Mark, "a quote marker");
      else record.read(t[j], ReadRole::Repeated, "an earlier message quoted whole, which the question repeats");
    }
  };
  // The header: "On Tue, 3 Mar 2026 at 10:12, Priya wrote:", perhaps itself quoted.
  for (size_t k = 0; k < n; ++k) {
    if (!(k == 0 || t[k].line_start)) continue;
    size_t on = quote_marker(t, k) ? k + 1 : k;
    if (!(on < n && t[on].lower == "on")) continue;
    // "On", a date and a time, whom it is from (names, an address), "wrote:" ending the line.
    size_t wrote = date_end(t, on + 1);
    if (wrote == on + 1) continue;
    if (wrote < n && t[wrote].text == ",") ++wrote;
    const size_t names = wrote;
    while (wrote < n && !t[wrote].line_start &&
           (written_as_a_name(t[wrote]) || initial_at(t, wrote) || t[wrote].text == "<" || t[wrote].text == ">" ||
            address_end(t, wrote) > wrote))
      wrote = t[wrote].text == "<" || t[wrote].text == ">" ? wrote + 1 : glued_end(t, wrote) + 1;
    if (wrote == names || wrote + 1 >= n || t[wrote].lower != "wrote" || t[wrote + 1].text != ":" ||
        (wrote + 2 < n && !t[wrote + 2].line_start) ||
        !names_people(t, names, wrote, knows_word_at(index, t)))
      continue;
    const size_t end = quoted_lines_end(t, wrote + 2);
    if (end == wrote + 2 || !repeats_the_question(t, k, wrote + 2, end)) continue;
    take(k, wrote + 2, end);
    k = end - 1;
  }
  // Quoted lines with no header, before or after the question ("> 555 astable: RA = ...").
  for (size_t k = 0; k < n; ++k) {
    if (drop[k] || !(k == 0 || t[k].line_start) || !quote_marker(t, k)) continue;
    const size_t end = quoted_lines_end(t, k);
    if (repeats_the_question(t, k, k, end)) take(k, k, end);
    k = end - 1;
  }
  return drop;
}

}  // namespace veltra
