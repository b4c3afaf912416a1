// Text methods count characters, never bytes. The rt-eval tables (data/rt_eval/methods_*.txt)
// hold the cases from python3; this sweeps every start over texts of one- to four-byte
// characters and checks find, index and count against a search over code points.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lib/utf8.h"
#include "py/methods.h"

namespace veltra {
namespace {

// First occurrence of sub at or after start (start already within 0..n), over code points.
int64_t reference_find(const std::u32string& s, const std::u32string& sub, size_t start) {
  size_t pos = s.find(sub, start);
  return pos == std::u32string::npos ? -1 : static_cast<int64_t>(pos);
}

int64_t reference_count(const std::u32string& s, const std::u32string& sub, size_t start) {
  if (sub.empty()) return static_cast<int64_t>(s.size() - start) + 1;
  int64_t n = 0;
  for (size_t pos = s.find(sub, start); pos != std::u32string::npos; pos = s.find(sub, pos + sub.size())) ++n;
  return n;
}

std::u32string code_points(const std::string& text) {
  std::vector<char32_t> cps = decode_code_points(text);
  return std::u32string(cps.begin(), cps.end());
}

TEST(StrMethods, SearchPositionsCountCharactersForEveryStart) {
  const std::vector<std::string> texts = {"a\u00e9\u20ac\U0001F600\u00e9\u20acab\U0001F600", "\u03a3\u03a3\u03a3",
                                          "xx\u00dfxx\u00df"};
  const std::vector<std::string> subs = {"", "a", "\u00e9", "\u20ac", "\U0001F600", "\u00e9\u20ac", "\u03a3\u03a3",
                                         "x", "xx", "\u00dfx", "zz"};
  for (const std::string& text : texts) {
    const std::u32string s = code_points(text);
    const int64_t n = static_cast<int64_t>(s.size());
    PyValue recv = new_str(text);
    for (const std::string& sub_text : subs) {
      const std::u32string sub = code_points(sub_text);
      for (int64_t start = -n - 2; start <= n + 2; ++start) {
        const int64_t from = start < 0 ? std::max<int64_t>(n + start, 0) : start;
        int64_t want_find = -1, want_count = 0;
        if (from <= n) {
          want_find = reference_find(s, sub, static_cast<size_t>(from));
          want_count = reference_count(s, sub, static_cast<size_t>(from));
        }
        ValueVec args = {new_str(sub_text), py_int(start)};
        const std::string where = text + " / " + sub_text + " / " + std::to_string(start);
        EXPECT_EQ(call_method(recv, "find", args).value().as_int(), want_find) << where;
        EXPECT_EQ(call_method(recv, "count", args).value().as_int(), want_count) << where;
        PyResult<PyValue> index = call_method(recv, "index", args);
        if (want_find < 0) {
          EXPECT_EQ(index.error().message, "substring not found") << where;
        } else {
          EXPECT_EQ(index.value().as_int(), want_find) << where;
        }
      }
    }
  }
}

}  // namespace
}  // namespace veltra
