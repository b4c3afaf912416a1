// Judging computed values: magnitudes, signs and whether rounding can have hidden either.
#include <algorithm>
#include <cmath>
#include <limits>

#include "expr/expr.h"

namespace veltra {
namespace {

// ln 10, which turns a natural exponent into decimal decades.
constexpr double LN_10 = 2.302585092994046;

// Requires an imaginary part of exactly zero; no tolerance is allowed.
bool is_finite_real(ComplexValue z) { return z.im == 0 && std::isfinite(z.re); }

// The argument of an exp node; nothing for any other node.
const ExprNode* exp_argument(const ExprNode& node) {
  if (node.kind() != ExprKind::Func) return nullptr;
  const ExprCall& call = std::get<ExprCall>(node.data);
  if (call.func != ExprFunc::Exp || call.args.empty()) return nullptr;
  return &call.args.front();
}

// Reads the sign from the plain value; failure, zero, a non-finite value or a nonzero imaginary
// part gives nothing.
std::optional<double> sign_of_value(const ExprValues& values, const ExprNode& node) {
  auto z = eval_expr_func(node, values);
  if (!z.ok() || !is_finite_real(z.value()) || z.value().re == 0) return std::nullopt;
  return z.value().re > 0 ? 1.0 : -1.0;
}

}  // namespace

// For example, a value of 3 with a bound of 1.5 is certain, and one with a bound of 1.6 is not. A
// zero value is certain only with a zero bound.
bool value_is_certain(const ExprValues& values, const ExprNode& node) {
  auto v = eval_expr(node, values);
  if (!v.ok()) return false;
  const BoundedValue& b = v.value();
  if (!std::isfinite(b.re) || !std::isfinite(b.im) || !std::isfinite(b.err)) return false;
  return b.err <= 0.5 * std::hypot(b.re, b.im);
}

std::optional<double> log10_magnitude(const ExprValues& values, const ExprNode& node) {
  auto z = eval_expr_func(node, values);
  if (!z.ok() || !std::isfinite(z.value().re) || !std::isfinite(z.value().im)) return std::nullopt;
  const double m = std::hypot(z.value().re, z.value().im);
  if (!(m > 0)) return std::nullopt;
  return std::log10(m);
}

// Works on the tree's structure so that a value which overflows or underflows as a double still
// gets a magnitude. Each case combines its children's estimates, and any failing child gives
// nothing.
std::optional<double> estimate_log10_magnitude(const ExprValues& values, const ExprNode& node) {
  switch (node.kind()) {
    case ExprKind::Add: {
      if (auto whole = log10_magnitude(values, node)) return whole;
      const std::vector<ExprNode>& terms = std::get<ExprAdd>(node.data).terms;
      if (terms.empty()) return std::nullopt;
      std::vector<double> estimates;
      estimates.reserve(terms.size());
      for (const ExprNode& t : terms) {
        std::optional<double> e = estimate_log10_magnitude(values, t);
        if (!e) return std::nullopt;
        estimates.push_back(*e);
      }
      // below ends as the largest estimate strictly under the top one, or -infinity when no such
      // estimate exists. A lone term therefore passes; several terms that tie at the top fail
      // through at_top.
      const double g = *std::max_element(estimates.begin(), estimates.end());
      double below = -std::numeric_limits<double>::infinity();
      size_t at_top = 0;
      for (double e : estimates) {
        if (e == g) ++at_top;
        else if (e < g && e > below) below = e;
      }
      // Only one term dominating every other by more than 17 decades fixes the sum's magnitude.
      if (g - below > 17 && at_top == 1) return g;
      return std::nullopt;
    }
    case ExprKind::Mul: {
      double sum = 0.0;
      for (const ExprNode& f : std::get<ExprMul>(node.data).factors) {
        std::optional<double> e = estimate_log10_magnitude(values, f);
        if (!e) return std::nullopt;
        sum = sum + *e;
      }
      // The magnitude of a product is the sum of the factors' decades; an empty product gives 0,
      // the magnitude of 1.
      return sum;
    }
    case ExprKind::Pow: {
      const ExprPow& pw = std::get<ExprPow>(node.data);
      auto exponent = eval_expr_func(*pw.exponent, values);
      if (!exponent.ok() || !is_finite_real(exponent.value())) return std::nullopt;
      std::optional<double> base = estimate_log10_magnitude(values, *pw.base);
      if (!base) return std::nullopt;
      // For example, (1e200)^3 gives 3 * 200 = 600 decades, although the value itself overflows.
      return exponent.value().re * *base;
    }
    case ExprKind::Func:
      if (const ExprNode* arg = exp_argument(node)) {
        auto x = eval_expr_func(*arg, values);
        if (!x.ok() || !is_finite_real(x.value())) return std::nullopt;
        // For example, exp(1000) gives about 434.3 decades.
        return x.value().re / LN_10;
      }
      return log10_magnitude(values, node);
    default: return log10_magnitude(values, node);
  }
}

bool magnitude_is_trusted(const ExprValues& values, const ExprNode& node) {
  switch (node.kind()) {
    case ExprKind::Add: {
      // A sum whose value is certain is trusted outright. Otherwise it needs a magnitude estimate
      // and every term must be trusted.
      if (value_is_certain(values, node)) return true;
      if (!estimate_log10_magnitude(values, node)) return false;
      for (const ExprNode& t : std::get<ExprAdd>(node.data).terms)
        if (!magnitude_is_trusted(values, t)) return false;
      return true;
    }
    case ExprKind::Mul:
      for (const ExprNode& f : std::get<ExprMul>(node.data).factors)
        if (!magnitude_is_trusted(values, f)) return false;
      return true;
    case ExprKind::Pow: {
      const ExprPow& pw = std::get<ExprPow>(node.data);
      auto exponent = eval_expr(*pw.exponent, values);
      if (!exponent.ok()) return false;
      const BoundedValue& e = exponent.value();
      if (e.im != 0 || !std::isfinite(e.re) || !std::isfinite(e.err)) return false;
      if (!magnitude_is_trusted(values, *pw.base)) return false;
      // The tolerance is the larger of half a decade and 1e-9 of the result's decades. For
      // example, exponent 3 with error 1e-10 on a base of 200 decades moves the result 2e-8
      // decades, which passes.
      const double f = estimate_log10_magnitude(values, *pw.base).value_or(0.0);
      // The exponent's error moves the result's magnitude by err * f decades.
      return e.err * std::abs(f) <= std::max(std::abs(e.re * f) * 1e-9, 0.5);
    }
    case ExprKind::Func:
      if (const ExprNode* arg = exp_argument(node)) {
        auto x = eval_expr(*arg, values);
        if (!x.ok()) return false;
        const BoundedValue& b = x.value();
        if (!std::isfinite(b.re) || !std::isfinite(b.err) || b.im != 0) return false;
        // Here exp(x) is checked the same way, with x / LN_10 as the result's decades and err /
        // LN_10 as their error.
        return b.err / LN_10 <= std::max(std::abs(b.re / LN_10) * 1e-9, 0.5);
      }
      return value_is_certain(values, node);
    default: return value_is_certain(values, node);
  }
}

std::optional<double> sign_of_expr(const ExprValues& values, const ExprNode& node) {
  switch (node.kind()) {
    case ExprKind::Add: {
      // Falls back to the dominant term only when the sum's own value gives no sign.
      if (auto s = sign_of_value(values, node)) return s;
      std::optional<double> g = estimate_log10_magnitude(values, node);
      if (!g) return std::nullopt;
      // The dominant term decides the sign of the whole sum.
      for (const ExprNode& t : std::get<ExprAdd>(node.data).terms) {
        std::optional<double> e = estimate_log10_magnitude(values, t);
        // The first term whose estimate equals the sum's estimate exactly supplies the sign.
        if (e && *e == *g) return sign_of_expr(values, t);
      }
      return std::nullopt;
    }
    case ExprKind::Mul: {
      double sign = 1.0;
      for (const ExprNode& f : std::get<ExprMul>(node.data).factors) {
        std::optional<double> s = sign_of_expr(values, f);
        if (!s) return std::nullopt;
        sign = sign * *s;
      }
      return sign;
    }
    case ExprKind::Pow: {
      const ExprPow& pw = std::get<ExprPow>(node.data);
      std::optional<double> base = sign_of_expr(values, *pw.base);
      if (!base) return std::nullopt;
      // A positive base is positive under any exponent. A negative base needs an integer exponent:
      // (-2)^3 gives -1.0, (-2)^4 gives +1.0, and (-2)^0.5 gives nothing.
      if (*base > 0) return 1.0;
      auto exponent = eval_expr_func(*pw.exponent, values);
      if (!exponent.ok() || !is_finite_real(exponent.value())) return std::nullopt;
      const double n = exponent.value().re;
      if (n != std::trunc(n)) return std::nullopt;
      return std::fmod(n, 2.0) == 0 ? 1.0 : -1.0;
    }
    case ExprKind::Func:
      // An exp node counts as positive without its argument being evaluated.
      if (exp_argument(node)) return 1.0;
      return sign_of_value(values, node);
    default: return sign_of_value(values, node);
  }
}

// Searches every node of the tree, including the extra arguments that a call keeps.
bool contains_log1p(const ExprNode& node) {
  switch (node.kind()) {
    case ExprKind::Add:
      return std::ranges::any_of(std::get<ExprAdd>(node.data).terms, [](const ExprNode& t) { return contains_log1p(t); });
    case ExprKind::Mul:
      return std::ranges::any_of(std::get<ExprMul>(node.data).factors,
                                 [](const ExprNode& f) { return contains_log1p(f); });
    case ExprKind::Pow: {
      const ExprPow& pw = std::get<ExprPow>(node.data);
      return contains_log1p(*pw.base) || contains_log1p(*pw.exponent);
    }
    case ExprKind::Func: {
      const ExprCall& call = std::get<ExprCall>(node.data);
      return call.func == ExprFunc::Log1p ||
             std::ranges::any_of(call.args, [](const ExprNode& a) { return contains_log1p(a); });
    }
    default: return false;
  }
}

std::optional<TermSum> sum_terms_at(const std::vector<ExprNode>& terms, const ExprValues& values,
                                    std::string_view symbol, double value) {
  // Works on a copy so that the caller's values stay as they were; an existing value of symbol is
  // replaced.
  ExprValues at = values;
  at.insert_or_assign(std::string(symbol), value);
  TermSum total;
  for (const ExprNode& t : terms) {
    auto v = eval_expr(t, at);
    // Each term's value is added to sum in order, and its error bound to err; one complex or
    // non-finite term makes the whole result nothing.
    if (!v.ok() || !std::isfinite(v.value().re) || v.value().im != 0) return std::nullopt;
    total.sum = total.sum + v.value().re;
    total.err = total.err + v.value().err;
  }
  return total;
}

}  // namespace veltra
