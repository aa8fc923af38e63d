// Power and division rules.
#include "simplify/power_division.h"

#include <cmath>

#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

int PowerDivision::bracket_binary(int x) { return ws_.is_binary(x) ? build_.bracket(x) : x; }

int PowerDivision::bracket_binary_or_negative(int x) {
  return ws_.is_binary(x) || ws_.is_negated(x) ? build_.bracket(x) : x;
}

// A sum or difference met as an operand of a quotient or product needs its
// own group to read right; a builder that looked through a group (a factor 1)
// can hand one back bare.
namespace {
bool is_sum(Workspace& ws, int x) { return ws.is_oper(x, kOpAdd) || ws.is_oper(x, kOpMinus); }
}  // namespace

// Whether x is, below its sign chain, a whole number.
bool PowerDivision::whole_number(int x) {
  int c = signs_.strip_signs(x).node;
  if (!ws_.is_value(c)) return false;
  double v = ws_.value(c);
  return std::isfinite(v) && v == std::trunc(v);
}

// b ^ e, after the sign and identity rules found nothing:
//   (n/d)^e   -> n^e / d^e            (e a whole number, n and d in range)
//   (1/d)^e   -> d^-e;  (-1/d)^e -> (-d)^-e
//   (x^y)^e   -> x^(y*e)              (e a whole number)
// A negated power, -(x^y), is left alone. Splitting a quotient or joining
// powers under any other exponent would change the value where a base is
// negative ((X^2)^0.5 is |X|, not X), so those stay as they are.
int PowerDivision::power_rules(int b, int& e) {
  Signs::Core c = signs_.strip_signs(b);
  int op = ws_.oper_of(c.node);
  if (op != kOpPower && op != kOpDiv) return 0;
  if (op == kOpPower && c.sign == -1) return 0;
  if (op == kOpDiv) return quotient_power(c.node, c.sign, e);
  return power_power(c.node, e);
}

int PowerDivision::quotient_power(int q, int s, int& e) {
  int n = ws_.ls(q);
  int d = ws_.rs(q);
  // (1/d)^e -> d^-e;  (-1/d)^e -> (-d)^-e
  int u = signs_.unit_sign(n) * s;
  if (u != 0) {
    if (u == -1) signs_.negate_in_place(d, Negate::kMayCreate);
    d = bracket_binary_or_negative(d);
    signs_.negate_in_place(e, Negate::kMayCreate);
    e = bracket_binary_or_negative(e);
    return build_.build_binary_bare(kOpPower, d, e);
  }
  // (n/d)^e -> n^e / d^e, for a whole e, unless n or d may leave the double
  // range: (SINH(X)/COSH(X))^2 is 1 at 400, where COSH(X)^2 overflows
  if (!whole_number(e)) return 0;
  if (build_.range_at_risk(n) || build_.range_at_risk(d)) return 0;
  if (s == -1) signs_.negate_in_place(n, Negate::kMayCreate);
  n = bracket_binary_or_negative(n);
  d = bracket_binary_or_negative(d);
  return build_.build_binary_bare(kOpDiv, build_.build_binary(kOpPower, n, e),
                                  build_.build_binary(kOpPower, d, e));
}

// (x^y)^e -> x^(y*e), for a whole e
int PowerDivision::power_power(int c, int e) {
  if (!whole_number(e)) return 0;
  int p = build_.build_binary(kOpMult, ws_.rs(c), e);
  Signs::Core x = signs_.strip_signs(ws_.ls(c));
  int base = bracket_binary_or_negative(signs_.apply_sign(x.sign, x.node));
  return build_.build_binary_bare(kOpPower, base, p);
}

// a / d, after the sign and identity rules found nothing. The signs of both
// sides are gathered into s first, then by the shape of the sides:
//   a / d               -> (v*a') / d'   with the numeric factors cancelled
//   (p/q) / d           -> p / (q*d)
//   a / (p/q)           -> (a*q) / p
//   (p1/q1) / (p2/q2)   -> (p1*q2) / (q1*p2)
int PowerDivision::division_rules(int a, int d) {
  int s = 1;
  int na = signs_.signed_core(a, s);
  int nd = signs_.signed_core(d, s);
  bool qa = ws_.is_oper(na, kOpDiv);
  bool qd = ws_.is_oper(nd, kOpDiv);
  if (!qa && !qd) return plain_quotient(na, nd, s);
  if (joins_two_that_may_leave_range(na, nd, qa, qd)) return plain_quotient(na, nd, s);
  if (qa && !qd) return quotient_over(a, na, nd, s);
  if (!qa) return over_quotient(a, na, nd, s);
  return quotient_over_quotient(a, d, na, nd, s);
}

// Whether making one quotient of na / nd would multiply two factors that
// may each leave the double range: (1/EXP(X))/EXP(X) has a value at 400
// (it underflows to 0), 1/(EXP(X)*EXP(X)) overflows there. Such a quotient
// stays nested.
bool PowerDivision::joins_two_that_may_leave_range(int na, int nd, bool qa, bool qd) {
  auto may = [this](int x) { return build_.range_at_risk(x); };
  if (qa && !qd) return may(ws_.rs(na)) && may(nd);  // q*d
  if (!qa) return may(na) && may(ws_.rs(nd));        // a*q
  return (may(ws_.ls(na)) && may(ws_.rs(nd))) || (may(ws_.rs(na)) && may(ws_.ls(nd)));
}

// a / d -> (v*a') / d', v = s * factor(a) / factor(d); v = -1 gives -a'.
int PowerDivision::plain_quotient(int na, int nd, int s) {
  double v = numeric_factor(na, nd, s);
  if (v == -1.0) {
    signs_.negate_in_place(na, Negate::kMayCreate);
    na = bracket_binary(na);
  } else if (v != 1.0) {
    na = build_.build_binary(kOpMult, ws_.make_leaf(v, Kind::kValue), na);
  } else if (is_sum(ws_, na)) {
    na = build_.bracket(na);
  }
  nd = bracket_binary(nd);
  return build_.build_binary_bare(kOpDiv, na, nd);
}

// (p/q) / d -> p / (q*d)
int PowerDivision::quotient_over(int a, int na, int nd, int s) {
  int q = signed_son(na, s, Side::kRight);
  int p = signed_son(na, s, Side::kLeft);
  int m = build_.build_binary(kOpMult, bracket_binary(q), bracket_binary(nd));
  if (s < 0) signs_.negate_in_place(p, Negate::kMayCreate);
  p = bracket_binary(p);
  int r = build_.build_binary_bare(kOpDiv, p, m);
  return na != a ? build_.bracket(r) : r;
}

// a / (p/q) -> (a*q) / p
int PowerDivision::over_quotient(int a, int na, int nd, int s) {
  int p = signed_son(nd, s, Side::kLeft);
  int q = signed_son(nd, s, Side::kRight);
  if (s < 0) signs_.negate_in_place(na, Negate::kMayCreate);
  int m = build_.build_binary_bare(kOpMult, bracket_binary(na), bracket_binary(q));
  if (is_sum(ws_, m)) m = build_.bracket(m);
  p = bracket_binary(p);
  int r = build_.build_binary_bare(kOpDiv, m, p);
  return na == a ? build_.bracket(r) : r;
}

// (p1/q1) / (p2/q2) -> (p1*q2) / (q1*p2)
int PowerDivision::quotient_over_quotient(int a, int d, int na, int nd, int s) {
  int p1 = signed_son(na, s, Side::kLeft);
  int q1 = signed_son(na, s, Side::kRight);
  int p2 = signed_son(nd, s, Side::kLeft);
  int q2 = signed_son(nd, s, Side::kRight);
  if (s < 0) signs_.negate_in_place(p1, Negate::kMayCreate);
  int m1 = build_.build_binary_bare(kOpMult, bracket_binary(p1), bracket_binary(q2));
  if (is_sum(ws_, m1)) m1 = build_.bracket(m1);
  int m2 = build_.build_binary_bare(kOpMult, bracket_binary(q1), bracket_binary(p2));
  // The denominator product always needs its group to read as one divisor.
  if (nd != d || ws_.is_binary(m2)) m2 = build_.bracket(m2);
  int r = build_.build_binary_bare(kOpDiv, m1, m2);
  return na == a ? build_.bracket(r) : r;
}

// The numeric factor of x times start: a number (x becomes a new 1) or the
// number leading a product (x becomes the product's right factor).
double PowerDivision::take_factor(int& x, double start) {
  if (ws_.is_value(x)) {
    double v = start * ws_.value(x);
    x = ws_.make_leaf(1.0, Kind::kValue);
    return v;
  }
  if (ws_.is_oper(x, kOpMult)) {
    Signs::Core c = signs_.strip_signs(ws_.ls(x));
    if (ws_.is_value(c.node)) {
      double v = start * ws_.value(c.node) * c.sign;
      x = ws_.rs(x);
      return v;
    }
  }
  return start;
}

double PowerDivision::numeric_factor(int& a, int& d, int s) {
  double num = take_factor(a, static_cast<double>(s));
  double den = take_factor(d, 1.0);
  if (den == 0.0) {
    ws_.errors().report(Msg::kDivideByZero);
    return 1.0;
  }
  return num / den;
}

// x * (c/y) -> (x*c)/y and (c/y) * x -> (x*c)/y, for x and c each a number or
// a variable. The minus of c or of its chain moves to x. A remainder takes no
// factor: 3*(2%5) is 6, (3*2)%5 is 1.
int PowerDivision::factor_into_quotient(int a, int b) {
  bool ba = ws_.is_binary(a);
  bool bb = ws_.is_binary(b);
  if (ba == bb) return -1;
  auto quotient = [this](int n) { return ws_.is_oper(n, kOpDiv); };
  if (!quotient(a) && !quotient(b)) return -1;
  int q, x;
  if (quotient(a)) {
    q = a;
    x = b;
  } else if (quotient(b)) {
    q = b;
    x = a;
  } else {
    ws_.errors().stop(Msg::kStopFactorIntoQuotient);
  }
  if (!ws_.is_variable(x) && !ws_.is_value(x)) return 0;
  int core = signs_.strip_signs(ws_.ls(q)).node;
  if (!ws_.is_value(core) && !ws_.is_variable(core)) return 0;
  int s = 1;
  int num = signs_.signed_core(ws_.ls(q), s);
  if (s < 0) signs_.negate_in_place(x, Negate::kMayCreate);
  ws_.set_ls(q, build_.build_binary_bare(kOpMult, x, num));
  return q;
}

int PowerDivision::signed_son(int q, int& s, Side side) {
  int y = side == Side::kLeft ? ws_.ls(q) : ws_.rs(q);
  if (y == NIL) {
    TextBuilder<> t;
    t.add(text(Msg::kStopSignedSon)).add_int(q);
    ws_.errors().stop(t);
  }
  if (s == 0) s = 1;
  return signs_.signed_core(y, s);
}

}  // namespace vorn
