// The text of an expression: "**" for powers, sqrt, terms of a sum by descending degree,
// a negative coefficient shown as a subtraction, a product's negative powers as a quotient.
//
// Written without recursion: each node is replaced on a work stack by its pieces (fixed
// texts and subexpressions) in order, so that every character is appended once to one
// buffer and no nesting depth can exhaust the stack.
#include <algorithm>

#include "sym/node.h"

namespace veltra {

namespace {

// display_expr tests `text` first, then treats a piece without `expr` as `owned`, so each piece
// should set exactly one of the three.
struct Piece {
  const char* text = nullptr;  // a fixed text, or
  std::string owned;           // a text of its own, or
  std::optional<SymExpr> expr;  // an expression to write
  bool drop_sign = false;       // write a negative number or product without its "-"
};

Piece fixed(const char* t) { return Piece{t, {}, std::nullopt, false}; }
Piece owned(std::string t) { return Piece{nullptr, std::move(t), std::nullopt, false}; }
Piece sub(SymExpr e, bool drop_sign = false) { return Piece{nullptr, {}, std::move(e), drop_sign}; }

// The degree used to order a sum's terms. A symbol counts 1, symbol**q counts q, a product sums
// its factors, and everything else counts 0. For example, 3*x**2*y has degree 0+2+1 = 3.
mpq_class term_degree(const SymExpr& t) {
  switch (t.kind()) {
    case SymKind::Symbol: return 1;
    case SymKind::Pow:
      if (t.base().is(SymKind::Symbol) && t.exponent().is(SymKind::Rational)) return t.exponent().rational();
      return 0;
    case SymKind::Mul: {
      mpq_class d(0);
      for (const SymExpr& f : t.items()) d += term_degree(f);  // factors are never products
      return d;
    }
    default: return 0;
  }
}

// Whether the text of a term of a sum begins with "-".
bool starts_with_minus(const SymExpr& t) {
  if (t.is(SymKind::Rational)) return sgn(t.rational()) < 0;
  return t.is(SymKind::Mul) && t.items()[0].is(SymKind::Rational) && sgn(t.items()[0].rational()) < 0;
}

std::string integer_text(const mpz_class& z) { return z.get_str(10); }

// A negative or fractional rational base gets parentheses, so the text reads (-2)**x or (1/2)**x
// and not -2**x.
bool base_needs_parens(const SymExpr& b) {
  switch (b.kind()) {
    case SymKind::Add:
    case SymKind::Mul:
    case SymKind::Pow: return true;
    case SymKind::Rational: return sgn(b.rational()) < 0 || !q_is_int(b.rational());
    default: return false;
  }
}

void push_wrapped(std::vector<Piece>& out, SymExpr e, bool parens) {
  if (parens) out.push_back(fixed("("));
  out.push_back(sub(std::move(e)));
  if (parens) out.push_back(fixed(")"));
}

// A stable sort by descending degree, with non-rationals before rationals at equal degree, so the
// constant comes last: 1 + x + x**2 is written "x**2 + x + 1".
void sum_pieces(const SymExpr& e, std::vector<Piece>& out) {
  struct Term {
    mpq_class degree;
    bool rational;
    const SymExpr* term;
  };
  std::vector<Term> terms;
  for (const SymExpr& t : e.items()) terms.push_back({term_degree(t), t.is(SymKind::Rational), &t});
  std::ranges::stable_sort(terms, [](const Term& a, const Term& b) {
    if (a.degree != b.degree) return a.degree > b.degree;
    return !a.rational && b.rational;
  });
  for (size_t i = 0; i < terms.size(); ++i) {
    const SymExpr& t = *terms[i].term;
    if (i == 0) {
      out.push_back(sub(t));
    } else if (starts_with_minus(t)) {
      out.push_back(fixed(" - "));
      out.push_back(sub(t, true));
    } else {
      out.push_back(fixed(" + "));
      out.push_back(sub(t));
    }
  }
}

void product_pieces(const SymExpr& e, bool drop_sign, std::vector<Piece>& out) {
  std::span<const SymExpr> factors = e.items();
  mpq_class c(1);
  if (factors[0].is(SymKind::Rational)) {
    c = factors[0].rational();
    factors = factors.subspan(1);
  }
  SymVec numerator, denominator;
  for (const SymExpr& f : factors) {
    // A factor with a negative rational exponent moves to the denominator with that exponent
    // negated. For example, (-3/2)*x*y**(-2) is written "-3*x/(2*y**2)".
    if (f.is(SymKind::Pow) && f.exponent().is(SymKind::Rational) && sgn(f.exponent().rational()) < 0) {
      denominator.push_back(sym_pow(f.base(), sym_rational(-f.exponent().rational())));
    } else {
      numerator.push_back(f);
    }
  }
  if (sgn(c) < 0 && !drop_sign) out.push_back(fixed("-"));
  mpz_class magnitude = abs(c.get_num());
  bool first = true;
  // The magnitude 1 is written only when nothing else is in the numerator, as in "1/x".
  if (magnitude != 1 || numerator.empty()) {
    out.push_back(owned(integer_text(magnitude)));
    first = false;
  }
  for (SymExpr& f : numerator) {
    if (!first) out.push_back(fixed("*"));
    first = false;
    // Only a sum needs parentheses as a factor; powers and functions bind tighter than "*".
    bool parens = f.is(SymKind::Add);
    push_wrapped(out, std::move(f), parens);
  }
  // The denominator's integer and its factors counted together; more than one needs "/(...)".
  size_t pieces = denominator.size() + (c.get_den() != 1);
  if (pieces == 0) return;
  out.push_back(fixed(pieces == 1 ? "/" : "/("));
  first = true;
  if (c.get_den() != 1) {
    out.push_back(owned(integer_text(c.get_den())));
    first = false;
  }
  for (SymExpr& f : denominator) {
    if (!first) out.push_back(fixed("*"));
    first = false;
    bool parens = f.is(SymKind::Add);
    push_wrapped(out, std::move(f), parens);
  }
  if (pieces > 1) out.push_back(fixed(")"));
}

void power_pieces(const SymExpr& e, std::vector<Piece>& out) {
  const SymExpr& b = e.base();
  const SymExpr& p = e.exponent();
  bool parens = base_needs_parens(b);
  if (!p.is(SymKind::Rational)) {
    push_wrapped(out, b, parens);
    out.push_back(fixed("**"));
    // A non-rational exponent is wrapped unless it is a single name, so x**(y+1) keeps its
    // grouping.
    bool exponent_parens = !(p.is(SymKind::Pi) || p.is(SymKind::E) || p.is(SymKind::Symbol));
    push_wrapped(out, p, exponent_parens);
    return;
  }
  const mpq_class& q = p.rational();
  // The base already sits inside sqrt(...), so it is written without parentheses of its own.
  if (q == mpq_class(1, 2)) {
    out.push_back(fixed("sqrt("));
    out.push_back(sub(b));
    out.push_back(fixed(")"));
  } else if (q == -1) {
    out.push_back(fixed("1/"));
    push_wrapped(out, b, parens);
  } else if (q == mpq_class(-1, 2)) {
    out.push_back(fixed("1/sqrt("));
    out.push_back(sub(b));
    out.push_back(fixed(")"));
  } else if (q_is_int(q) && sgn(q) >= 0) {
    push_wrapped(out, b, parens);
    out.push_back(fixed("**"));
    out.push_back(owned(integer_text(q.get_num())));
  } else {
    push_wrapped(out, b, parens);
    out.push_back(fixed("**("));
    out.push_back(sub(p));
    out.push_back(fixed(")"));
  }
}

// Appends a leaf's text, or fills `pieces` with a compound node's parts.
void expand_node(const SymExpr& e, bool drop_sign, std::string& text, std::vector<Piece>& pieces) {
  switch (e.kind()) {
    case SymKind::Rational: {
      const mpq_class& q = e.rational();
      // drop_sign removes only the "-"; the digits are written as usual.
      if (sgn(q) < 0 && !drop_sign) text += '-';
      text += integer_text(abs(q.get_num()));
      if (!q_is_int(q)) {
        text += '/';
        text += integer_text(q.get_den());
      }
      return;
    }
    case SymKind::Pi: text += "pi"; return;
    case SymKind::E: text += "E"; return;
    case SymKind::Symbol: text += e.name(); return;
    case SymKind::ComplexInfinity: text += "zoo"; return;
    case SymKind::NaN: text += "nan"; return;
    case SymKind::Add: sum_pieces(e, pieces); return;
    case SymKind::Mul: product_pieces(e, drop_sign, pieces); return;
    case SymKind::Pow: power_pieces(e, pieces); return;
    case SymKind::Func:
      // The name goes straight into the text now, since it comes before every piece pushed after
      // it.
      text += sym_func_name(e.func());
      pieces.push_back(fixed("("));
      pieces.push_back(sub(e.arg()));
      pieces.push_back(fixed(")"));
      return;
  }
}

}  // namespace

std::string display_expr(const SymExpr& e) {
  std::string text;
  std::vector<Piece> stack;
  stack.push_back(sub(e));
  std::vector<Piece> parts;
  while (!stack.empty()) {
    // Text is only ever appended at the end. A leaf written by expand_node lands right after what
    // came before it, and its pieces follow.
    Piece piece = std::move(stack.back());
    stack.pop_back();
    if (piece.text != nullptr) {
      text += piece.text;
      continue;
    }
    if (!piece.expr) {
      text += piece.owned;
      continue;
    }
    parts.clear();
    expand_node(*piece.expr, piece.drop_sign, text, parts);
    // Pushed in reverse so that the first piece is popped next, which keeps the text in
    // left-to-right order.
    for (size_t i = parts.size(); i-- > 0;) stack.push_back(std::move(parts[i]));
  }
  return text;
}

}  // namespace veltra
