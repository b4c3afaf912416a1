// The run-and-check wrapper shared by every procedure, the self-check residual and the
// VELTRA_DEBUG diagnostics.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/result.h"
#include "procedures/dispatch.h"
#include "py/arith.h"
#include "py/builtins.h"
#include "py/compare.h"
#include "py/convert.h"
#include "py/methods.h"
#include "py/text.h"
#include "py/to_json.h"
#include "py/unicode.h"

namespace veltra {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();

// Read afresh every time: a test or a user may set it while the process runs.
bool debug_on() { return std::getenv("VELTRA_DEBUG") != nullptr; }

// One whole line at a time under the stream's lock, so lines of different threads never mix.
void debug_line(std::string_view head, std::string_view body) {
  std::string line;
  line.reserve(head.size() + body.size() + 1);
  line.append(head).append(body).push_back('\n');
  flockfile(stderr);
  fwrite(line.data(), 1, line.size(), stderr);
  funlockfile(stderr);
}

// Plain decimal with the fewest digits that read back to the same double, never an exponent.
std::string plain_decimal(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  std::array<char, 400> buf;
  auto [end, ec] = std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed);
  if (ec != std::errc()) internal_error("a double fits its plain decimal buffer");
  return std::string(buf.data(), end);
}

bool is_list_like(const PyValue& v) { return v.is(Kind::List) || v.is(Kind::Tuple); }

// Capabilities whose model means some outputs to overflow: another output carries the figure
// (the MTBF's log10 stays finite when the MTBF in seconds and years is beyond double range).
constexpr std::string_view NON_FINITE_OUTPUTS_INTENDED[] = {"elx_metastability_mtbf"};

bool non_finite_intended(std::string_view key) {
  for (std::string_view k : NON_FINITE_OUTPUTS_INTENDED)
    if (k == key) return true;
  return false;
}

// An infinite or NaN number anywhere in an output, lists included: valid inputs whose result
// double arithmetic cannot carry.
bool holds_non_finite(const PyValue& v) {
  if (v.is(Kind::Float)) return !std::isfinite(v.as_float());
  if (v.is(Kind::Complex)) return !std::isfinite(v.real()) || !std::isfinite(v.imag());
  if (v.is(Kind::Tuple)) return std::ranges::any_of(v.as_tuple().items, holds_non_finite);
  if (!v.is(Kind::List)) return false;
  ListObj& list = v.as_list();
  SharedBorrow borrow(list.guard);
  return std::ranges::any_of(list.items, holds_non_finite);
}

// float() of an output for the comparison: a value that has no float reading compares as +inf.
PyResult<std::optional<PyValue>> float_reading(const PyValue& v) {
  PyResult<PyValue> r = builtin_float(v);
  if (r.ok()) return std::optional<PyValue>(r.release_value());
  const PyError& e = r.error();
  if (e.kind == ErrorKind::Value || e.kind == ErrorKind::Type ||
      (e.kind == ErrorKind::Other && e.message == "TypeError"))
    return std::optional<PyValue>();
  return r.release_error();
}

PyResult<PyValue> list_difference(const PyValue& a, const PyValue& b) {
  if (!is_list_like(a) || !is_list_like(b)) return py_float(INF);
  PyValue len_a = TRY(builtin_len(a));
  PyValue len_b = TRY(builtin_len(b));
  if (!values_equal(len_a, len_b)) return py_float(INF);
  PyValue pairs = TRY(builtin_zip(a, b));
  ValueIter it = TRY(value_iter(pairs));
  // max() over the element differences followed by 0.0: the first is the start value and a
  // later one replaces it only when greater, so a leading NaN stays.
  std::optional<PyValue> worst;
  while (std::optional<PyValue> pair = iter_next(it)) {
    ValueVec xy = TRY(collect_items(*pair));
    if (xy.size() != 2) return PyError::value("unpack");
    PyValue rd = TRY(relative_difference(xy[0], xy[1]));
    if (!worst || TRY(value_less(*worst, rd))) worst = std::move(rd);
  }
  PyValue zero = py_float(0.0);
  if (!worst || TRY(value_less(*worst, zero))) return zero;
  return std::move(*worst);
}

// One output of the second run against the first: +inf when the first run lacks it.
PyResult<bool> worsen(PyValue& worst, const PyValue& first, const PyValue& key, const PyValue& value) {
  if (!TRY(value_contains(first, key))) {
    worst = py_float(INF);
    return true;
  }
  PyValue before = TRY(value_subscript(first, key));
  PyValue rd = TRY(relative_difference(before, value));
  if (TRY(value_less(worst, rd))) worst = std::move(rd);
  return false;
}

// The outputs of the second run against the first: the largest relative difference. Only the
// second run's keys are walked, so an output the second run lacks goes unnoticed.
PyResult<PyValue> compare_runs(const PyValue& first, const PyValue& second) {
  PyValue worst = py_float(0.0);
  if (second.is(Kind::Dict)) {
    DictObj& dict = second.as_dict();
    SharedBorrow borrow(dict.guard);
    for (const auto& [key, value] : dict.items)
      if (TRY(worsen(worst, first, key, value))) break;
    return worst;
  }
  // Anything else goes the way a script's items() loop would, and fails there.
  PyValue items = TRY(call_method(second, "items", {}));
  ValueIter it = TRY(value_iter(items));
  while (std::optional<PyValue> item = iter_next(it)) {
    ValueVec kv = TRY(collect_items(*item));
    if (kv.size() != 2) return PyError::value("unpack");
    if (TRY(worsen(worst, first, kv[0], kv[1]))) break;
  }
  return worst;
}

// Re-runs the body on the request's inputs, converted afresh as for the first run: a required
// symbol the map lacks is the Key error a script's inputs[s] would raise, an absent optional
// one takes its default (inputs.get(s, default)).
PyResult<PyValue> rerun(const ProcedureEntry& entry, const RunMap& map) {
  std::array<PyValue, MAX_PROCEDURE_PARAMS> args;
  size_t i = 0;
  for (const ProcedureParam& p : entry.parameters()) {
    auto it = map.find(p.symbol);
    if (it != map.end())
      args[i++] = value_from_input(it->second);
    else if (p.fallback != ParamDefault::Required)
      args[i++] = param_default_value(p.fallback);
    else
      return PyError::key(str_repr(p.symbol));
  }
  return entry.body(args.data());
}

PyResult<PyValue> self_check(const ProcedureEntry& entry, const PyValue& first, const RunMap& map) {
  PyResult<PyValue> second = rerun(entry, map);
  if (second.is_error()) {
    // Only the work limit fails the check itself; any other failure of the re-run is a
    // disagreement with the first run.
    if (second.error().kind == ErrorKind::Unsupported) return second.release_error();
    return py_float(INF);
  }
  return compare_runs(first, second.value());
}

}  // namespace

PyResult<PyValue> relative_difference(const PyValue& a, const PyValue& b) {
  if (is_list_like(a) || is_list_like(b)) return list_difference(a, b);
  if (a.is(Kind::Str) || b.is(Kind::Str) || a.is(Kind::Bool) || b.is(Kind::Bool))
    return py_float(values_equal(a, b) ? 0.0 : INF);

  std::optional<PyValue> x = TRY(float_reading(a));
  if (!x) return py_float(INF);
  std::optional<PyValue> y = TRY(float_reading(b));
  if (!y) return py_float(INF);

  PyValue d = TRY(builtin_abs(TRY(value_subtract(*x, *y))));
  if (values_equal(d, py_int(0))) return py_float(0.0);
  PyValue abs_x = TRY(builtin_abs(*x));
  PyValue abs_y = TRY(builtin_abs(*y));
  const PyValue tiny = py_float(1e-15);
  if (TRY(value_less(abs_x, tiny)) && TRY(value_less(abs_y, tiny))) return py_float(0.0);
  const PyValue both[] = {abs_x, abs_y};
  PyValue larger = TRY(builtin_min_max(both, 2, true));
  return value_true_divide(d, larger);
}

RunOutcome run_and_check(const ProcedureEntry& entry, PyResult<PyValue> first, const RunMap& inputs) {
  if (first.is_error()) {
    PyError error = first.release_error();
    if (error.kind == ErrorKind::Value) return RunInputError{std::move(error.message)};
    if (debug_on()) debug_line("internal error: ", debug_py_error(error));
    if (error.kind == ErrorKind::ZeroDivision || error.kind == ErrorKind::Overflow)
      return RunInputError{std::string(OUT_OF_RANGE_MESSAGE)};
    return RunNoAnswer{};
  }
  PyValue outputs_dict = first.release_value();
  if (!outputs_dict.is(Kind::Dict)) return RunNoAnswer{};

  RunOutputs run;
  {
    DictObj& dict = outputs_dict.as_dict();
    SharedBorrow borrow(dict.guard);
    const bool check_range = !non_finite_intended(entry.key);
    run.outputs.reserve(dict.items.size());
    for (const auto& [key, value] : dict.items) {
      if (check_range && holds_non_finite(value)) return RunInputError{std::string(OUT_OF_RANGE_MESSAGE)};
      run.outputs.emplace_back(value_to_str(key), value_to_json(value));
    }
  }

  PyResult<PyValue> check = self_check(entry, outputs_dict, inputs);
  PyResult<double> residual = check.ok() ? value_to_float(check.value()) : PyResult<double>(check.release_error());
  if (residual.ok()) {
    run.residual = residual.value();
  } else {
    if (debug_on()) debug_line("check error: ", debug_py_error(residual.error()));
    run.residual = NOT_A_NUMBER;
  }
  if (debug_on() && !(run.residual <= 1e-9)) debug_line("check failed: residual ", plain_decimal(run.residual));
  return run;
}

std::string debug_py_error(const PyError& error) {
  std::string out = error_kind_name(error.kind);
  if (!error.has_message()) return out;
  out += '(';
  out += debug_quoted(error.message);
  out += ')';
  return out;
}

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  while (!text.empty()) {
    DecodedChar d = decode_utf8(text);
    if (d.len == 0) {  // not UTF-8: shown as the replacement character, byte by byte
      d = {REPLACEMENT_CHARACTER, 1};
    }
    const char32_t c = d.c;
    switch (c) {
      case U'"':
        out += "\\\"";
        break;
      case U'\\':
        out += "\\\\";
        break;
      case U'\t':
        out += "\\t";
        break;
      case U'\r':
        out += "\\r";
        break;
      case U'\n':
        out += "\\n";
        break;
      case U'\0':
        out += "\\0";
        break;
      default: {
        const int8_t type = u_charType(static_cast<UChar32>(c));
        const bool printable =
            c == U' ' || !(type == U_CONTROL_CHAR || type == U_FORMAT_CHAR || type == U_SURROGATE ||
                           type == U_PRIVATE_USE_CHAR || type == U_UNASSIGNED || type == U_LINE_SEPARATOR ||
                           type == U_PARAGRAPH_SEPARATOR || type == U_SPACE_SEPARATOR);
        if (printable) {
          append_code_point(out, c);
        } else {
          std::array<char, 8> hex;
          auto [end, ec] = std::to_chars(hex.data(), hex.data() + hex.size(), static_cast<uint32_t>(c), 16);
          (void)ec;
          out.append("\\u{").append(hex.data(), end).push_back('}');
        }
      }
    }
    text.remove_prefix(d.len);
  }
  out += '"';
  return out;
}

}  // namespace veltra
