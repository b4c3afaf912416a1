// Naming a relation's symbols and solving the relation for one of them: each solved form gives at
// most one candidate, judged for overflow, underflow, cancellation, sign and the residual, and
// the candidates together give the verdict.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/formula.h"
#include "py/unicode.h"

namespace veltra {
namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double NOT_A_NUMBER = std::numeric_limits<double>::quiet_NaN();
constexpr double MIN_NORMAL = 2.2250738585072014e-308;

// Beyond about 1e307 a form's magnitude no longer fits a double; below 1e-307 it vanished.
constexpr double LARGEST_DECIMAL_EXPONENT = 307.0;
constexpr double SMALLEST_DECIMAL_EXPONENT = -307.0;

// A form's value within this fraction of its real part counts as real.
constexpr double IMAGINARY_TOLERANCE = 1e-9;
// Two candidates this close, relative to the earlier one, are one root.
constexpr double DUPLICATE_TOLERANCE = 1e-6;

constexpr int MAX_NEWTON_STEPS = 6;

enum class SignRule { Any, Positive, Nonnegative };

SignRule sign_rule(std::string_view sign) {
  if (sign == "positive") return SignRule::Positive;
  if (sign == "nonnegative") return SignRule::Nonnegative;
  return SignRule::Any;
}

bool breaks_rule(SignRule rule, double x) {
  switch (rule) {
    case SignRule::Positive: return x <= 0.0;
    case SignRule::Nonnegative: return x < 0.0;
    case SignRule::Any: return false;
  }
  return false;
}

const RelationSymbol* find_symbol(const std::vector<RelationSymbol>& symbols, std::string_view name) {
  for (const RelationSymbol& s : symbols)
    if (s.name == name) return &s;
  return nullptr;
}

// The one symbol that passes `matches`; nothing for none or several.
template <class Pred>
std::optional<std::string> single_match(const std::vector<RelationSymbol>& symbols, Pred matches) {
  const RelationSymbol* found = nullptr;
  for (const RelationSymbol& s : symbols) {
    if (!matches(s)) continue;
    if (found) return std::nullopt;
    found = &s;
  }
  if (!found) return std::nullopt;
  return found->name;
}

template <class Pred>
bool any_symbol(const std::vector<RelationSymbol>& symbols, Pred matches) {
  return std::any_of(symbols.begin(), symbols.end(), matches);
}

double modulus(ComplexValue z) { return std::hypot(z.re, z.im); }
double modulus(const BoundedValue& v) { return std::hypot(v.re, v.im); }
bool is_finite(ComplexValue z) { return std::isfinite(z.re) && std::isfinite(z.im); }
bool is_finite(const BoundedValue& v) { return std::isfinite(v.re) && std::isfinite(v.im); }

std::optional<ComplexValue> finite_plain_value(const ExprNode& node, const ExprValues& values) {
  ExprResult<ComplexValue> z = eval_expr_func(node, values);
  if (!z.ok() || !is_finite(z.value())) return std::nullopt;
  return z.value();
}

// What the forms have told so far about the target.
struct SolveState {
  struct Candidate {
    double value;
    double err;
    bool swamped;  // the form gave a value, but rounding may account for all of it
  };
  std::vector<Candidate> candidates;
  std::vector<double> sign_violating;
  std::optional<double> out_of_range;  // log10; a later record replaces it
  std::optional<std::pair<double, double>> out_of_range_sign;  // (sign, log10)
  bool no_digits = false;
};

// The first trusted expression of a form, its own form first; nullptr when none is.
const ExprNode* first_trusted(const RelationForm& form, const ExprValues& values) {
  if (magnitude_is_trusted(values, form.form)) return &form.form;
  for (const ExprNode& v : form.variants)
    if (magnitude_is_trusted(values, v)) return &v;
  return nullptr;
}

// A form whose every expression overflowed: its magnitude and sign, where they can be trusted.
void judge_overflow(const RelationForm& form, const ExprValues& values, SignRule rule, SolveState& state) {
  const ExprNode* judged = first_trusted(form, values);
  if (!judged) {
    if (contains_log1p(form.form)) state.no_digits = true;
    return;
  }
  std::optional<double> g = estimate_log10_magnitude(values, *judged);
  if (!g || *g <= LARGEST_DECIMAL_EXPONENT) return;
  std::optional<double> s = sign_of_expr(values, *judged);
  if (!s) {
    state.no_digits = true;
    return;
  }
  const bool breaks = (rule == SignRule::Nonnegative && *s < 0) || (rule == SignRule::Positive && *s <= 0);
  if (breaks) {
    state.out_of_range_sign = std::make_pair(*s, *g);
  } else {
    state.out_of_range = *g;
  }
}

// Newton's method on the residual terms from x. The root error stays +inf unless the iteration
// stops with a usable derivative; a failed evaluation leaves x as it was.
struct Refined {
  double x;
  double root_err;
};
Refined refine_root(const Relation& relation, std::string_view target, const ExprValues& values, double x0) {
  const Refined unrefined{x0, INF};
  auto at = [&](double t) { return sum_terms_at(relation.residual_terms, values, target, t); };
  std::optional<TermSum> fx = at(x0);
  if (!fx) return unrefined;
  double x = x0;
  double d = NOT_A_NUMBER;
  for (int step = 0; step < MAX_NEWTON_STEPS; ++step) {
    const double h = std::max(std::fabs(x), 1e-300) * 1e-7;
    std::optional<TermSum> up = at(x + h);
    std::optional<TermSum> down = at(x - h);
    if (!up || !down) return unrefined;
    d = (up->sum - down->sum) / (2.0 * h);
    if (fx->sum == 0.0 || std::fabs(fx->sum) <= 2.0 * fx->err || d == 0.0 || !std::isfinite(d)) break;
    const double next = x - fx->sum / d;
    if (!std::isfinite(next) || std::fabs(next - x) > 0.001 * std::max(std::fabs(x), 1e-300)) break;
    std::optional<TermSum> fnext = at(next);
    if (!fnext) return unrefined;
    if (std::fabs(fnext->sum) >= std::fabs(fx->sum)) break;
    x = next;
    fx = fnext;
  }
  if (!std::isfinite(d) || d == 0.0) return {x, INF};
  return {x, (std::fabs(fx->sum) + fx->err) / std::fabs(d)};
}

// One solved form: at most one candidate, or a record of why it gave none.
void try_form(const Relation& relation, std::string_view target, const ExprValues& values, SignRule rule,
              const RelationForm& form, SolveState& state) {
  ExprResult<ComplexValue> plain = eval_expr_func(form.form, values);
  if (!plain.ok()) return;

  // The expression to use: the form itself when finite, else its alternative, else a variant.
  const ExprNode* e = nullptr;
  ComplexValue z;
  if (is_finite(plain.value())) {
    e = &form.form;
    z = plain.value();
  } else if (std::optional<ComplexValue> a = form.alt ? finite_plain_value(*form.alt, values) : std::nullopt) {
    e = &*form.alt;
    z = *a;
  } else {
    for (const ExprNode& v : form.variants) {
      if (std::optional<ComplexValue> zv = finite_plain_value(v, values)) {
        e = &v;
        z = *zv;
        break;
      }
    }
  }
  if (!e) {
    judge_overflow(form, values, rule, state);
    return;
  }

  // The variant with the smallest relative error bound; a tie keeps the earlier expression.
  for (const ExprNode& v : form.variants) {
    ExprResult<BoundedValue> bv = eval_expr(v, values);
    ExprResult<BoundedValue> be = eval_expr(*e, values);
    if (!bv.ok() || !be.ok() || !is_finite(bv.value()) || modulus(bv.value()) == 0.0) continue;
    const double mz = modulus(z);
    const double rel_e = mz == 0.0 ? INF : be.value().err / mz;
    const double rel_v = bv.value().err / modulus(bv.value());
    if (rel_e > rel_v) {
      e = &v;
      std::optional<ComplexValue> zv = finite_plain_value(v, values);
      z = zv ? *zv : ComplexValue{bv.value().re, bv.value().im};
    }
  }

  // An expression whose magnitude cannot be trusted gives way to the first trusted variant.
  if (!magnitude_is_trusted(values, *e)) {
    for (const ExprNode& v : form.variants) {
      if (!magnitude_is_trusted(values, v)) continue;
      if (std::optional<ComplexValue> zv = finite_plain_value(v, values)) {
        e = &v;
        z = *zv;
        break;
      }
    }
  }

  // A subnormal value has lost its digits to underflow.
  if (z.im == 0.0 && std::fabs(z.re) > 0.0 && std::fabs(z.re) < MIN_NORMAL) {
    state.out_of_range = std::log10(std::fabs(z.re));
    return;
  }

  // An exact zero may be an underflow, or a cancellation inside log1p.
  if (z.re == 0.0 && z.im == 0.0) {
    if (!magnitude_is_trusted(values, *e) && contains_log1p(*e)) {
      const ExprNode* j = first_trusted(form, values);
      if (!j) {
        state.no_digits = true;
        return;
      }
      if (rule == SignRule::Positive) {
        std::optional<double> est = estimate_log10_magnitude(values, *j);
        if (est && *est < SMALLEST_DECIMAL_EXPONENT) {
          state.out_of_range = *est;
        } else {
          state.no_digits = true;
        }
        return;
      }
    }
    if (rule == SignRule::Positive) {
      std::optional<double> est = estimate_log10_magnitude(values, *e);
      if (est && *est < SMALLEST_DECIMAL_EXPONENT) {
        state.out_of_range = *est;
        return;
      }
    }
  }

  if (std::fabs(z.im) > std::max(std::fabs(z.re), 1.0) * IMAGINARY_TOLERANCE) return;

  double x = z.re;
  double root_err = INF;
  ExprResult<BoundedValue> bounded = eval_expr(*e, values);
  bool swamped = false;
  if (bounded.ok() && x != 0.0 && bounded.value().err >= std::fabs(x)) {
    // Rounding may account for the whole value: no digit of it, not even the sign, is known.
    x = 0.0;
    swamped = true;
  } else if (x != 0.0) {
    Refined r = refine_root(relation, target, values, x);
    x = r.x;
    root_err = r.root_err;
  }

  if (breaks_rule(rule, x)) {
    // A value lost to rounding breaks no rule: its sign is unknown, not wrong.
    if (swamped) {
      state.no_digits = true;
    } else {
      state.sign_violating.push_back(x);
    }
    return;
  }

  ExprValues at = values;
  at.insert_or_assign(std::string(target), x);
  std::optional<RelationResidual> residual = relation_residual(relation, at);
  if (!residual || !residual_passes(*residual)) return;

  for (const SolveState::Candidate& c : state.candidates)
    if (std::fabs(x - c.value) <= std::max(std::fabs(c.value), 1.0) * DUPLICATE_TOLERANCE) return;

  const double form_err = bounded.ok() ? bounded.value().err : INF;
  double err = form_err;
  if (!std::isnan(root_err) && !(root_err >= form_err)) err = root_err;
  state.candidates.push_back({x, err, swamped});
}

SolveResult verdict(const SolveState& state, std::string_view target, SignRule rule) {
  const std::string t(target);
  if (state.candidates.size() >= 2) {
    std::vector<double> values;
    values.reserve(state.candidates.size());
    for (const SolveState::Candidate& c : state.candidates) values.push_back(c.value);
    return SolveFailure(SeveralValues{t, std::move(values)});
  }
  if (state.candidates.size() == 1) {
    const auto [x, w, swamped] = state.candidates.front();
    if (std::isfinite(w) && w >= std::fabs(x)) {
      // No digit of such a value is known; only a form that gave exactly zero answers zero.
      if (swamped || x != 0.0) return SolveFailure(NoDigits{t});
      if (rule == SignRule::Positive) return SolveFailure(RootSignViolation{t, {0.0}});
      return Solved{0.0, w};
    }
    return Solved{x, w};
  }
  if (state.out_of_range) return SolveFailure(OutOfRange{*state.out_of_range, t});
  if (state.out_of_range_sign)
    return SolveFailure(OutOfRangeSignViolation{state.out_of_range_sign->first, state.out_of_range_sign->second, t});
  if (state.no_digits) return SolveFailure(NoDigits{t});
  if (!state.sign_violating.empty()) return SolveFailure(RootSignViolation{t, state.sign_violating});
  return SolveFailure(NoRealValue{t});
}

}  // namespace

std::optional<std::string> resolve_input_name(const std::vector<RelationSymbol>& symbols, const Model& model,
                                              std::string_view name) {
  if (find_symbol(symbols, name)) return std::string(name);

  std::string n = text_lower(trim_white_space(name));
  std::replace(n.begin(), n.end(), '_', ' ');

  // kind/role, read from the name as given.
  if (size_t slash = name.find('/'); slash != std::string_view::npos) {
    const std::string_view kind = name.substr(0, slash);
    std::string_view role = name.substr(slash + 1);
    if (role.empty()) role = "plain";
    return single_match(symbols, [&](const RelationSymbol& s) { return s.kind == kind && s.role == role; });
  }

  std::string kind_name = n;
  std::replace(kind_name.begin(), kind_name.end(), ' ', '_');
  if (std::optional<std::string> by_kind =
          single_match(symbols, [&](const RelationSymbol& s) { return s.kind == kind_name; }))
    return by_kind;

  if (auto label = model.labels.find(n); label != model.labels.end()) {
    const Label& l = label->second;
    auto kind_and_role = [&](const RelationSymbol& s) { return s.kind == l.kind && s.role == l.role; };
    if (any_symbol(symbols, kind_and_role)) return single_match(symbols, kind_and_role);
    return single_match(symbols, [&](const RelationSymbol& s) { return s.kind == l.kind; });
  }

  return single_match(symbols, [&](const RelationSymbol& s) { return text_lower(s.desc) == n; });
}

std::optional<RelationResidual> relation_residual(const Relation& relation, const ExprValues& values) {
  double s_re = 0.0, s_im = 0.0, a = 0.0, e = 0.0;
  for (const ExprNode& term : relation.residual_terms) {
    ExprResult<BoundedValue> v = eval_expr(term, values);
    if (!v.ok() || !is_finite(v.value())) return std::nullopt;
    s_re = s_re + v.value().re;
    s_im = s_im + v.value().im;
    a = a + modulus(v.value());
    e = e + v.value().err;
  }
  double b = 0.0;
  for (const ExprNode& term : relation.residual_bounded) {
    ExprResult<ComplexValue> v = eval_expr_func(term, values);
    if (!v.ok() || !is_finite(v.value())) return std::nullopt;
    b = b + modulus(v.value());
  }
  const double scale = std::isnan(b) ? a : std::max(a, b);
  if (!(scale > 0.0)) return RelationResidual{0.0, 0.0};
  return RelationResidual{std::hypot(s_re, s_im) / scale, e / scale};
}

bool residual_passes(const RelationResidual& r) { return r.residual <= 1e-9 || r.residual <= 4.0 * r.ratio; }

SolveResult solve_formula(const Relation& relation, std::string_view target, const ExprValues& si) {
  for (const RelationSymbol& s : relation.symbols) {
    auto it = si.find(s.name);
    if (it != si.end() && breaks_rule(sign_rule(s.sign), it->second))
      return SolveFailure(GivenSignViolation{it->second, s.name});
  }
  const RelationSymbol* target_symbol = find_symbol(relation.symbols, target);
  const SignRule rule = target_symbol ? sign_rule(target_symbol->sign) : SignRule::Any;

  auto forms = relation.forms.find(target);
  if (forms == relation.forms.end() || forms->second.empty()) return SolveFailure(NoRealValue{std::string(target)});

  SolveState state;
  for (const RelationForm& form : forms->second) try_form(relation, target, si, rule, form, state);
  return verdict(state, target, rule);
}

std::vector<GivenInput> relation_given_inputs(const std::vector<RelationSymbol>& symbols, const Model& model,
                                              const std::vector<std::string>& given, const ExprValues& si,
                                              const TextMap<std::string>& text_map) {
  std::vector<GivenInput> records;
  records.reserve(given.size());
  for (const std::string& name : given) {
    const RelationSymbol* s = find_symbol(symbols, name);
    const QuantityKind* kind = s ? find_kind(model, s->kind) : nullptr;
    auto value = si.find(name);
    auto text = text_map.find(name);
    records.push_back({name, kind ? kind->unit : std::string(), value == si.end() ? NOT_A_NUMBER : value->second,
                       text == text_map.end() ? std::string() : text->second});
  }
  return records;
}

SiList relation_si_list(const std::vector<std::string>& given, const ExprValues& si) {
  SiList list;
  list.reserve(given.size());
  for (const std::string& name : given) list.emplace_back(name, si.find(name)->second);
  return list;
}

std::vector<std::string> other_open_symbols(const std::vector<std::string>& open,
                                            std::optional<std::string_view> target) {
  std::vector<std::string> others;
  for (const std::string& name : open)
    if (!target || name != *target) others.push_back(name);
  return others;
}

std::vector<std::string> requirement_texts(const Relation& relation) {
  std::vector<std::string> texts = relation.requires_;
  for (std::string& t : texts) std::replace(t.begin(), t.end(), '_', ' ');
  return texts;
}

}  // namespace veltra
