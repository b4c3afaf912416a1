#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "lib/utf8.h"
#include "num/num.h"
#include "pyre/pcre_engine.h"
#include "pyre/regex.h"

namespace veltra {

void RegexCodeDeleter::operator()(pcre2_real_code_8* code) const { pcre2_code_free(code); }

namespace {

PyError engine_error(int code) {
  PCRE2_UCHAR buf[256];
  int n = pcre2_get_error_message(code, buf, sizeof buf);
  std::string msg = "re.error: ";
  if (n > 0) msg.append(reinterpret_cast<const char*>(buf), static_cast<size_t>(n));
  else msg += "engine error";
  return PyError::other(std::move(msg));
}

// Exhausted memory stops the program, as every allocation of the runtime does.
[[noreturn]] void out_of_memory() { std::abort(); }

// Everything the engine needs per thread, made on first use: the compile context fixing
// the newline convention, and for matching a reusable match-data block and a JIT stack
// larger than the engine's small default.
struct EngineState {
  pcre2_compile_context* compile_ctx = nullptr;
  pcre2_match_context* match_ctx = nullptr;
  pcre2_jit_stack* jit_stack = nullptr;
  pcre2_match_data* match_data = nullptr;
  uint32_t match_pairs = 0;

  EngineState() {
    compile_ctx = pcre2_compile_context_create(nullptr);
    match_ctx = pcre2_match_context_create(nullptr);
    if (!compile_ctx || !match_ctx) out_of_memory();
    pcre2_set_newline(compile_ctx, PCRE2_NEWLINE_LF);
    jit_stack = pcre2_jit_stack_create(32 * 1024, 1024 * 1024, nullptr);
    if (jit_stack) pcre2_jit_stack_assign(match_ctx, nullptr, jit_stack);
  }
  ~EngineState() {
    pcre2_match_data_free(match_data);
    pcre2_jit_stack_free(jit_stack);
    pcre2_match_context_free(match_ctx);
    pcre2_compile_context_free(compile_ctx);
  }
  EngineState(const EngineState&) = delete;
  EngineState& operator=(const EngineState&) = delete;

  pcre2_match_data* match_data_for(uint32_t pairs) {
    if (pairs > match_pairs) {
      pcre2_match_data_free(match_data);
      match_pairs = std::max<uint32_t>(pairs, 16);
      match_data = pcre2_match_data_create(match_pairs, nullptr);
      if (!match_data) out_of_memory();
    }
    return match_data;
  }
};

EngineState& engine_state() {
  thread_local EngineState state;
  return state;
}

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }

bool all_digits(std::span<const char32_t> p, size_t from, size_t to) {
  if (from >= to) return false;
  for (size_t k = from; k < to; ++k)
    if (!is_digit(p[k])) return false;
  return true;
}

// m, "m,", "m,n" or ",n" between the braces at open and close.
bool is_counted_repetition(std::span<const char32_t> p, size_t open, size_t close) {
  size_t from = open + 1;
  size_t comma = from;
  while (comma < close && p[comma] != ',') ++comma;
  if (comma == close) return all_digits(p, from, close);
  bool has_min = all_digits(p, from, comma);
  bool has_max = all_digits(p, comma + 1, close);
  if (comma == from) return has_max;
  return has_min && (has_max || comma + 1 == close);
}

constexpr int64_t KNOWN_FLAGS = RE_IGNORECASE | RE_MULTILINE | RE_DOTALL | RE_VERBOSE;

std::string flag_prefix(int64_t flags) {
  if (flags == 0) return {};
  std::string prefix = "(?";
  if (flags & RE_IGNORECASE) prefix += 'i';
  if (flags & RE_MULTILINE) prefix += 'm';
  if (flags & RE_DOTALL) prefix += 's';
  if (flags & RE_VERBOSE) prefix += 'x';
  prefix += ')';
  return prefix;
}

GroupNames read_group_names(const RegexCode& code) {
  uint32_t count = 0, entry_size = 0;
  PCRE2_SPTR table = nullptr;
  pcre2_pattern_info(code.get(), PCRE2_INFO_NAMECOUNT, &count);
  GroupNames names;
  if (count == 0) return names;
  pcre2_pattern_info(code.get(), PCRE2_INFO_NAMEENTRYSIZE, &entry_size);
  pcre2_pattern_info(code.get(), PCRE2_INFO_NAMETABLE, &table);
  names.reserve(count);
  for (uint32_t k = 0; k < count; ++k) {
    PCRE2_SPTR entry = table + size_t{k} * entry_size;
    int64_t number = (int64_t{entry[0]} << 8) | entry[1];
    names.emplace_back(std::string(reinterpret_cast<const char*>(entry + 2)), number);
  }
  // The engine's table is sorted by name; callers see the names by group number.
  std::sort(names.begin(), names.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
  return names;
}

// Key: the flags word's eight bytes, then the pattern text (which may hold any byte).
struct ReCache {
  std::unordered_map<std::string, PyValue> entries;
  std::string key;

  const std::string& key_for(std::string_view pattern, int64_t flags) {
    key.resize(sizeof flags);
    std::memcpy(key.data(), &flags, sizeof flags);
    key.append(pattern);
    return key;
  }
};

ReCache& re_cache() {
  thread_local ReCache cache;
  return cache;
}

}  // namespace

PyResult<std::string> re_translate(std::span<const char32_t> p, int64_t flags) {
  static constexpr std::string_view END_OR_FINAL_NEWLINE = "(?:\\z|(?=\\n\\z))";
  const size_t n = p.size();
  std::string out;
  out.reserve(n + 8);
  bool in_class = false;
  size_t i = 0;
  while (i < n) {
    char32_t c = p[i];
    if (c == '\\') {
      if (i + 1 == n) return PyError::other("re.error: bad escape (end of pattern)");
      char32_t d = p[i + 1];
      if (!in_class && d == 'Z') {
        out += "\\z";
      } else {
        out += '\\';
        append_code_point(out, d);
      }
      i += 2;
      continue;
    }
    if (in_class) {
      if (c == '[') {
        out += "\\[";
      } else {
        append_code_point(out, c);
        if (c == ']') in_class = false;
      }
      ++i;
      continue;
    }
    switch (c) {
      case '[':
        out += '[';
        in_class = true;
        ++i;
        if (i < n && p[i] == '^') {
          out += '^';
          ++i;
        }
        if (i < n && p[i] == ']') {
          out += "\\]";
          ++i;
        }
        continue;
      case '$':
        if (flags & RE_MULTILINE) out += '$';
        else out += END_OR_FINAL_NEWLINE;
        break;
      case '{': {
        size_t close = i + 1;
        while (close < n && p[close] != '}') ++close;
        if (close < n && is_counted_repetition(p, i, close)) {
          out += '{';
          if (p[i + 1] == ',') out += '0';
          for (size_t k = i + 1; k <= close; ++k) append_code_point(out, p[k]);
          i = close + 1;
          continue;
        }
        out += "\\{";
        break;
      }
      case '}': out += "\\}"; break;
      default: append_code_point(out, c);
    }
    ++i;
  }
  return out;
}

PyResult<RegexCode> re_build(std::string_view text, Anchoring anchoring) {
  // ALT_CIRCUMFLEX: under MULTILINE, ^ also matches after a newline that ends the text, as the
  // scripting language's engine does; without MULTILINE it changes nothing.
  uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_ALT_CIRCUMFLEX;
  if (anchoring != Anchoring::None) options |= PCRE2_ANCHORED;
  if (anchoring == Anchoring::StartAndEnd) options |= PCRE2_ENDANCHORED;
  int error = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), options, &error, &offset,
                                   engine_state().compile_ctx);
  if (!code) return engine_error(error);
  // A pattern the JIT cannot take still runs, in the interpreter.
  pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
  return RegexCode(code);
}

PyResult<PyValue> re_compile(std::string_view pattern, int64_t flags) {
  ReCache& cache = re_cache();
  if (auto hit = cache.entries.find(cache.key_for(pattern, flags)); hit != cache.entries.end()) return hit->second;

  if (flags & ~KNOWN_FLAGS) return PyError::unsupported("re flags " + i64_to_text(flags));
  std::string prefix = flag_prefix(flags);
  std::string translated = TRY(re_translate(decode_code_points(pattern), flags));

  // The anchored forms take their anchoring as compile options rather than as text
  // around the pattern: a verbose-mode comment at the pattern's end would otherwise
  // swallow the closing parenthesis of the wrapper.
  std::string text = prefix + translated;
  CompiledPattern cp;
  cp.search_regex = TRY(re_build(text, Anchoring::None));
  cp.match_regex = TRY(re_build(text, Anchoring::Start));
  cp.fullmatch_regex = TRY(re_build(text, Anchoring::StartAndEnd));
  uint32_t captures = 0;
  pcre2_pattern_info(cp.search_regex.get(), PCRE2_INFO_CAPTURECOUNT, &captures);
  cp.group_count = captures;
  cp.group_names = read_group_names(cp.search_regex);
  cp.pattern = std::string(pattern);
  cp.flags = flags;

  PyValue value = PyValue::adopt(new PatternObj(std::move(cp)));
  cache.entries.insert_or_assign(cache.key_for(pattern, flags), value);
  return value;
}

namespace detail {

PyResult<bool> engine_match(const RegexCode& code, std::string_view text, size_t offset, bool not_empty_at_start,
                            int64_t group_count, MatchSpans& out) {
  EngineState& st = engine_state();
  const auto pairs = static_cast<uint32_t>(group_count + 1);
  pcre2_match_data* md = st.match_data_for(pairs);
  // Subjects are Str texts, valid UTF-8 by construction: checking again on every step of
  // an iteration would make it quadratic.
  uint32_t options = PCRE2_NO_UTF_CHECK;
  if (not_empty_at_start) options |= PCRE2_NOTEMPTY_ATSTART;
  int rc = pcre2_match(code.get(), reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset, options, md,
                       st.match_ctx);
  if (rc == PCRE2_ERROR_NOMATCH) return false;
  if (rc < 0) return engine_error(rc);
  const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
  out.resize(pairs);
  for (uint32_t g = 0; g < pairs; ++g) {
    bool set = g < static_cast<uint32_t>(rc) && ov[2 * g] != PCRE2_UNSET;
    out[g] = set ? GroupSpan{true, ov[2 * g], ov[2 * g + 1]} : GroupSpan{};
  }
  // \K can leave a match that ends before it starts; no pattern of this syntax writes it.
  if (out[0].end < out[0].start) return PyError::other("re.error: match ends before it starts");
  return true;
}

}  // namespace detail

}  // namespace veltra
