// The places of a generated question where an entry can be put, found from the text and the
// values it means.
#include "question_places.h"

#include <algorithm>
#include <cctype>

#include "ask/ask.h"
#include "ask_judge.h"

namespace veltra::ask_judging {
namespace {

// A stated value's text, where it is written once as a whole.
struct Span {
  size_t at;
  size_t end;
  bool choice;  // a choice in words: nothing after it scales it
};

std::vector<Span> value_spans(const GeneratedQuestion& q) {
  std::vector<Span> spans;
  for (const MeantInput& m : q.meant)
    if (!m.written.empty())
      if (const std::optional<size_t> at = written_at(q.text, m.written))
        spans.push_back({*at, *at + m.written.size(), m.value.kind() == InputKind::Text});
  std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.at < b.at; });
  return spans;
}

bool inside(const std::vector<Span>& spans, size_t k) {
  return std::any_of(spans.begin(), spans.end(), [&](const Span& s) { return k >= s.at && k < s.end; });
}

size_t skip_blanks(const std::string& text, size_t k) {
  while (k < text.size() && text[k] == ' ') ++k;
  return k;
}

// A mark that ends what stands before it, when a blank follows (or the text ends): a decimal
// point, a thousands comma or the colon of a time is none.
bool separator_at(const std::string& text, size_t k) {
  const std::string_view rest = std::string_view(text).substr(k);
  const bool mark = std::string_view(",;:.!?").find(text[k]) != std::string_view::npos;
  const size_t width = rest.starts_with("—") ? std::string_view("—").size() : mark ? 1 : 0;
  return width > 0 && (k + width == text.size() || text[k + width] == ' ');
}

size_t separator_width(const std::string& text, size_t k) {
  return std::string_view(text).substr(k).starts_with("—") ? std::string_view("—").size() : 1;
}

bool ends_sentence(char c) { return c == '.' || c == '?' || c == '!'; }

// What may follow a value right away and end its clause.
bool clause_ends_at(const std::string& text, size_t k) {
  const std::string_view rest = std::string_view(text).substr(k);
  return rest.empty() || (separator_at(text, k) && text[k] != ':') || rest.starts_with(")") ||
         rest.starts_with(" and ") || rest.starts_with(" —") || rest.starts_with(" •");
}

// The words that open a generated question's sentences: after a phrase put before them they
// stand inside the sentence and are written in lower case. Names and symbols keep their case.
constexpr std::string_view FRAME_OPENERS[] = {"What", "Find",   "Given", "If",  "Calculate", "Determine", "Compute",
                                              "For",  "Please", "Use",   "How", "Wanted",    "A",         "An"};

std::string lowered_opener(std::string_view rest) {
  for (std::string_view w : FRAME_OPENERS) {
    if (!rest.starts_with(w) ||
        !(rest.size() == w.size() || std::string_view(" ,:").find(rest[w.size()]) != std::string_view::npos))
      continue;
    // "A = 1000" states the symbol A, which keeps its case.
    std::string_view after = rest.substr(w.size());
    while (after.starts_with(' ')) after.remove_prefix(1);
    if (after.starts_with('=') || after.starts_with(':')) break;
    return static_cast<char>(std::tolower(static_cast<unsigned char>(rest[0]))) + std::string(rest.substr(1));
  }
  return std::string(rest);
}

std::string capitalized(std::string_view s) {
  std::string out(s);
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

// A phrase standing on its own before what follows: closed by a comma unless it ends with a
// mark of its own.
std::string opening(std::string_view entry, bool sentence_start) {
  const std::string phrase = sentence_start ? capitalized(entry) : std::string(entry);
  const bool marked = !entry.empty() && std::string_view(",:)").find(entry.back()) != std::string_view::npos;
  return phrase + (marked ? " " : ", ");
}

constexpr std::string_view ASKING_WORDS[] = {"what", "find", "calculate", "determine", "compute", "how", "wanted"};

constexpr std::string_view ASKING[] = {"what is the ", "find the ",         "calculate the ", "determine the ",
                                       "compute the ", "how large is the ", "wanted: the "};

}  // namespace

const char* question_place_name(QuestionPlace place) {
  switch (place) {
    case QuestionPlace::Start: return "at the start";
    case QuestionPlace::BetweenValues: return "between values";
    case QuestionPlace::AfterValue: return "right after a value";
    case QuestionPlace::AfterSeparator: return "after a separator";
    case QuestionPlace::SentenceBefore: return "as a sentence before";
    case QuestionPlace::SentenceAfter: return "as a sentence after";
    case QuestionPlace::AfterAskingWord: return "after the asking words";
    case QuestionPlace::BeforeAskedMark: return "before the asked sentence's mark";
    case QuestionPlace::End: return "at the end";
    case QuestionPlace::LineBreak: return "after a line break";
  }
  return "";
}

std::optional<size_t> asking_at(const std::string& text) {
  const std::string low = ascii_lower(text);
  std::optional<size_t> found;
  for (std::string_view a : ASKING)
    for (size_t at = low.find(a); at != std::string::npos; at = low.find(a, at + 1))
      if ((at == 0 || !word_byte(low[at - 1])) && (!found || at > *found)) found = at;
  return found;
}

std::vector<Spot> spots_of(const GeneratedQuestion& q) {
  const std::string& text = q.text;
  const std::vector<Span> values = value_spans(q);
  std::vector<Spot> spots;
  if (text.empty()) return spots;
  const size_t first_value = values.empty() ? text.size() : values.front().at;
  spots.push_back({QuestionPlace::Start, 0, true, false});
  spots.push_back({QuestionPlace::SentenceBefore, 0, true, false});
  spots.push_back({QuestionPlace::SentenceAfter, text.size(), true, true});
  spots.push_back({QuestionPlace::End, text.size(), false, true});
  spots.push_back({QuestionPlace::LineBreak, text.size(), true, true});

  for (size_t i = 0; i < values.size(); ++i) {
    const Span& v = values[i];
    // A value written with the sentence's full stop ("1.2 ps r.m.s.") has no place after it
    // within its sentence.
    if (text[v.end - 1] == '.') continue;
    if (clause_ends_at(text, v.end) && !v.choice) spots.push_back({QuestionPlace::AfterValue, v.end, false, true});
    // The next statement starts after the first separator that follows the value's clause, when
    // the next value is stated in it.
    if (i + 1 == values.size()) continue;
    size_t k = v.end;
    std::optional<size_t> next;
    bool sentence = false;
    for (; k < values[i + 1].at && !next; ++k) {
      const std::string_view rest = std::string_view(text).substr(k);
      if (separator_at(text, k) && text[k] != ':') {
        sentence = ends_sentence(text[k]);
        next = skip_blanks(text, k + separator_width(text, k));
      } else if (rest.starts_with(" and ") && k == v.end) {  // not an "and" within the next name
        next = skip_blanks(text, k + 5);
      }
    }
    if (!next) continue;
    if (std::string_view(text).substr(*next).starts_with("• "))
      next = skip_blanks(text, *next + std::string_view("•").size());
    // The next value may stand in the asked sentence ("... at most calculate the code of a 7-bit
    // ADC"): no statement starts there.
    const std::string statement = ascii_lower(text.substr(*next, values[i + 1].at - *next));
    if (statement.find_first_of(",;.?!") != std::string::npos) continue;
    const std::vector<std::string> words = words_of_text(statement);
    if (std::any_of(words.begin(), words.end(), [](const std::string& w) {
          return std::find(std::begin(ASKING_WORDS), std::end(ASKING_WORDS), w) != std::end(ASKING_WORDS);
        }))
      continue;
    spots.push_back({QuestionPlace::BetweenValues, *next, sentence, true});
  }

  for (size_t k = 0; k + 1 < text.size(); ++k) {
    if (inside(values, k) || !separator_at(text, k)) continue;
    const size_t after = skip_blanks(text, k + separator_width(text, k));
    // A colon right before a value joins it to its name ("R: 8 200 Ω"), also one the question
    // writes twice, whose place is not known.
    const auto number_at = [&](size_t p) {
      if (p < text.size() && (text[p] == '-' || text[p] == '+' || text[p] == '.')) ++p;
      return p < text.size() && is_digit(text[p]);
    };
    // Within parentheses a separator parts a note of a name ("(cutoff, triode, saturation)"),
    // not statements.
    const auto depth = std::count(text.begin(), text.begin() + static_cast<long>(k), '(') -
                       std::count(text.begin(), text.begin() + static_cast<long>(k), ')');
    if (after >= text.size() || std::any_of(values.begin(), values.end(), [&](const Span& v) { return v.at == after; }) ||
        (text[k] == ':' && number_at(after)) || depth > 0)
      continue;
    const bool sentence = ends_sentence(text[k]);
    spots.push_back({QuestionPlace::AfterSeparator, after, sentence, k > first_value});
    if (sentence) spots.push_back({QuestionPlace::LineBreak, k + 1, true, k > first_value});
  }

  if (const std::optional<size_t> asked = asking_at(text)) {
    spots.push_back({QuestionPlace::AfterAskingWord, text.find("the ", *asked), false, false});
    for (size_t k = *asked; k < text.size(); ++k)
      if (!inside(values, k) && (text[k] == '?' || (text[k] == '.' && separator_at(text, k)))) {
        spots.push_back({QuestionPlace::BeforeAskedMark, k, false, k > first_value});
        break;
      }
  } else if (text.back() == '?') {
    spots.push_back({QuestionPlace::BeforeAskedMark, text.size() - 1, false, true});
  }
  return spots;
}

std::string with_entry(const std::string& text, const Spot& spot, std::string_view entry) {
  const std::string before = text.substr(0, spot.at);
  const std::string after = text.substr(spot.at);
  switch (spot.place) {
    case QuestionPlace::Start:
    case QuestionPlace::AfterSeparator:
      return before + opening(entry, spot.sentence_start) + (spot.sentence_start ? lowered_opener(after) : after);
    case QuestionPlace::BetweenValues:
    case QuestionPlace::AfterAskingWord:
      if (spot.sentence_start) return before + capitalized(entry) + " " + lowered_opener(after);
      return before + std::string(entry) + " " + after;
    case QuestionPlace::AfterValue:
    case QuestionPlace::BeforeAskedMark: return before + " " + std::string(entry) + after;
    case QuestionPlace::SentenceBefore: return std::string(entry) + " " + text;
    case QuestionPlace::SentenceAfter: return text + (ends_sentence(text.back()) ? " " : ". ") + std::string(entry);
    case QuestionPlace::End: return text + " " + std::string(entry);
    case QuestionPlace::LineBreak:
      if (spot.at >= text.size()) return text + "\n" + std::string(entry);
      return before + "\n" + std::string(entry) + "\n" + text.substr(skip_blanks(text, spot.at));
  }
  return text;
}

std::vector<std::string> words_of_text(std::string_view text) {
  std::vector<std::string> words;
  std::string w;
  for (char c : text) {
    if (word_byte(c) || c == '-' || c == '/' || c == '_' || c == '\'') {
      w += c;
    } else if (!w.empty()) {
      words.push_back(ascii_lower(w));
      w.clear();
    }
  }
  if (!w.empty()) words.push_back(ascii_lower(w));
  return words;
}

std::string meaning_name(std::string_view meaning) {
  size_t end = meaning.size();
  for (std::string_view stop : {",", ";", ":", "(", " in "})
    end = std::min(end, meaning.find(stop) == std::string_view::npos ? end : meaning.find(stop));
  std::string_view name = meaning.substr(0, end);
  while (name.ends_with(' ')) name.remove_suffix(1);
  return std::string(name);
}

std::set<std::string> capability_words(const Procedure& p) {
  std::set<std::string> words;
  auto add = [&](std::string_view text) {
    for (const std::string& w : words_of_text(text)) {
      words.insert(w);
      for (size_t start = 0; start < w.size();) {
        const size_t end = std::min(w.find_first_of("-/_", start), w.size());
        if (end > start) words.insert(w.substr(start, end - start));
        start = end + 1;
      }
    }
  };
  add(p.name);
  add(p.topic);
  for (const InputSpec& in : p.inputs) {
    add(in.symbol);
    add(in.meaning);
    for (const std::string& c : in.choices) add(c);
  }
  for (const OutputSpec& out : p.outputs) {
    add(out.symbol);
    add(out.meaning);
  }
  return words;
}

// Words every phrase needs, which names hold as well ("resistor of each section", "resistor from
// Vcc to the discharge pin") without naming by them.
constexpr std::string_view PHRASE_WORDS[] = {
    "a",  "an",    "the", "of",  "in",   "on",    "at",   "to",  "by",   "for",   "from",  "with",  "and",
    "or", "is",    "are", "was", "were", "be",    "it",   "its", "this", "that",  "these", "those", "we",
    "i",  "my",    "you", "me",  "your", "them",  "they", "all", "each", "every", "one",   "then",  "when",
    "as", "which", "so",  "now", "here", "there", "what", "how", "than", "into",  "per",   "not",   "no"};

bool names_any(const std::set<std::string>& words, std::string_view entry) {
  // Two forms of one word share a stem of five letters or more ("reversed", "reverse").
  auto same = [](const std::string& a, const std::string& b) {
    size_t common = 0;
    while (common < a.size() && common < b.size() && a[common] == b[common]) ++common;
    return a == b || common >= 5;
  };
  std::string plain(entry);
  for (size_t open = plain.find('{'); open != std::string::npos; open = plain.find('{'))
    plain.erase(open, plain.find('}', open) - open + 1);
  for (const std::string& w : words_of_text(plain)) {
    if (std::find(std::begin(PHRASE_WORDS), std::end(PHRASE_WORDS), w) != std::end(PHRASE_WORDS)) continue;
    for (const std::string& name : words)
      if (same(w, name)) return true;
  }
  return false;
}

// The joining words a symbol may follow in a statement of its own.
constexpr std::string_view STATEMENT_JOINERS[] = {"and", "with", "given", "if", "where", "when", "use", "let", "for", "then", "while"};

std::vector<SymbolStatement> stated_by_symbol(const GeneratedQuestion& q, const Procedure& p) {
  const std::string& text = q.text;
  std::vector<SymbolStatement> found;
  const auto blank_before = [&](size_t k) {
    while (k > 0 && text[k - 1] == ' ') --k;
    return k;
  };
  for (const MeantInput& m : q.meant) {
    const InputSpec* input = nullptr;
    for (const InputSpec& in : p.inputs)
      if (in.symbol == m.symbol) input = &in;
    if (!input || m.written.empty()) continue;
    const std::optional<size_t> at = written_at(text, m.written);
    if (!at) continue;
    size_t k = blank_before(*at);
    if (k == 0 || text[k - 1] != '=') continue;
    const size_t symbol_end = blank_before(k - 1);
    size_t symbol_at = symbol_end;
    while (symbol_at > 0 && word_byte(text[symbol_at - 1])) --symbol_at;
    if (symbol_at == symbol_end || symbol_key(text.substr(symbol_at, symbol_end - symbol_at)) != symbol_key(m.symbol))
      continue;
    // What stands before the symbol: nothing, a mark, or a joining word; not another "=" ("Rf =
    // Rin = 47 kΩ" states two inputs with one value).
    const size_t before = blank_before(symbol_at);
    if (before > 0 && text[before - 1] == '=') continue;
    if (before > 0 && word_byte(text[before - 1])) {
      size_t word_at = before;
      while (word_at > 0 && word_byte(text[word_at - 1])) --word_at;
      const std::string word = ascii_lower(text.substr(word_at, before - word_at));
      const bool letters = std::any_of(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)); });
      if (letters && std::find(std::begin(STATEMENT_JOINERS), std::end(STATEMENT_JOINERS), word) == std::end(STATEMENT_JOINERS))
        continue;
    }
    found.push_back({input, &m, symbol_at, symbol_end, *at, *at + m.written.size()});
  }
  return found;
}

void PlaceReport::record(size_t place, std::optional<std::string> failure) {
  ++checked_[place];
  if (failure) failures_[place].push_back(std::move(*failure));
}

void PlaceReport::add(const PlaceReport& other) {
  for (size_t k = 0; k < checked_.size(); ++k) {
    checked_[k] += other.checked_[k];
    failures_[k].insert(failures_[k].end(), other.failures_[k].begin(), other.failures_[k].end());
  }
}

size_t PlaceReport::checked() const {
  size_t n = 0;
  for (size_t c : checked_) n += c;
  return n;
}

size_t PlaceReport::failed() const {
  size_t n = 0;
  for (const std::vector<std::string>& f : failures_) n += f.size();
  return n;
}

std::string PlaceReport::figure(const std::function<std::string(size_t)>& name, std::string_view verb) const {
  std::string out;
  for (size_t k = 0; k < checked_.size(); ++k)
    out += "\n  " + name(k) + ": " + std::to_string(failed(k)) + " " + std::string(verb) + " of " +
           std::to_string(checked_[k]);
  return out;
}

std::string PlaceReport::all() const {
  std::string out;
  for (const std::vector<std::string>& f : failures_)
    for (const std::string& failure : f) out += failure;
  return out;
}

std::string PlaceReport::first_of_each(size_t lines) const {
  std::string out;
  size_t shown = 0;
  for (size_t k = 0; shown + 3 <= lines && shown < failed() * 3; ++k)
    for (const std::vector<std::string>& f : failures_)
      if (k < f.size() && shown + 3 <= lines) {
        out += f[k];
        shown += 3;
      }
  return out + (failed() * 3 > shown ? "...\n" : "");
}

std::pair<PlaceReport, size_t> vary_rightly_solved(const Model& model, size_t seeds, size_t places,
                                                   const std::function<void(const SolvedQuestion&, PlaceReport&)>& vary) {
  PlaceReport all(places);
  size_t questions = 0;
  for (uint64_t seed = 0; seed < seeds; ++seed) {
    const std::vector<GeneratedQuestion> generated = generate_questions(model, worked_examples(), seed);
    const std::vector<std::optional<PlaceReport>> reports =
        for_each_question<std::optional<PlaceReport>>(generated, [&](const GeneratedQuestion& q) {
          const JsonValue reply = ask(model, q.text);
          if (text_of(reply, "outcome") != "SOLVED" || judge(model, q, reply).verdict != Verdict::Right)
            return std::optional<PlaceReport>();
          std::optional<PlaceReport> report(std::in_place, places);
          vary({q, reply, *find_capability_record(model.procedures, q.key), seed}, *report);
          return report;
        });
    for (const std::optional<PlaceReport>& r : reports)
      if (r) {
        ++questions;
        all.add(*r);
      }
  }
  return {std::move(all), questions};
}

}  // namespace veltra::ask_judging
