// Sign and identity rules.
#include "simplify/simp_rules.h"

#include <cmath>

#include "symbols/functions.h"
#include "symbols/permanent_functions.h"

namespace vorn {

void SimpRules::set_oper(int n, int code) { ws_.change_node(n, Kind::kMathOper, code, ws_.ls(n), ws_.rs(n)); }

int SimpRules::simp_rules(int n) {
  if (ws_.errors().any() || !options_.on(kSignAndDivision)) return n;
  if (ws_.is_variable(n) || ws_.is_value(n) || ws_.is_group(n)) return n;
  if (ws_.is_call(n)) {
    int r = inverse_pair(n);
    return r != 0 ? r : n;
  }
  if (!ws_.is_binary(n)) return n;
  int l = ws_.ls(n);
  int r = ws_.rs(n);
  switch (ws_.oper_of(n)) {
    case kOpMult: return mult_rules(n, l, r);
    case kOpAdd: return add_rules(n, l, r);
    case kOpMinus: return minus_rules(n, l, r);
    case kOpPower: return exp_rules(n, l, r);
    case kOpDiv: return div_rules(l, r);
    default: return n;  // a remainder has no rule
  }
}

int SimpRules::mult_rules(int n, int l, int r) {
  // 1*x -> x, -1*x -> -x; x*1 -> x, x*-1 -> -x
  if (int s = signs_.unit_sign(l); s != 0) return signs_.apply_sign(s, r);
  if (int s = signs_.unit_sign(r); s != 0) return signs_.apply_sign(s, l);
  // x*0, 0*x -> 0
  if (signs_.is_zero(l) || signs_.is_zero(r)) return zero();
  // x * (c/y) -> (x*c)/y, while the driver asks for it
  if (options_.factor_into_quotient) {
    int q = pd_.factor_into_quotient(l, r);
    if (q > 0) return q;
  }
  // x * -a -> -x * a
  if (signs_.is_negative(r)) {
    if (!signs_.negate_in_place(l, Negate::kMayCreate)) {
      ws_.errors().report(Msg::kTimesNegative);
      return n;
    }
    if (!signs_.negate_in_place(r, Negate::kAbsorb)) ws_.errors().report(Msg::kTimesNegativeRight);
  }
  return n;
}

// (a + b) + x -> a + b + x, and the same as the left operand of a difference.
int SimpRules::drop_left_sum_group(int n, int l) {
  if (signs_.is_positive_group(l) && ws_.is_oper(ws_.rs(l), kOpAdd)) ws_.set_ls(n, ws_.rs(l));
  return n;
}

int SimpRules::add_rules(int n, int l, int r) {
  // 0 + x -> x;  x + 0 -> x
  if (signs_.is_zero(l)) return r;
  if (signs_.is_zero(r)) return l;
  // x + -a -> x - a
  if (signs_.is_negative(r)) {
    if (!signs_.negate_in_place(r, Negate::kMayCreate)) {
      ws_.errors().report(Msg::kPlusNegative);
      return n;
    }
    set_oper(n, kOpMinus);
    return n;
  }
  // x + (a + b) -> x + a + b;  x + (a - b) -> x + a - b;  x + (other) stays
  if (signs_.is_positive_group(r)) {
    int g = ws_.rs(r);
    if (ws_.is_oper(g, kOpAdd) || ws_.is_oper(g, kOpMinus)) ws_.set_rs(n, g);
    return n;
  }
  return drop_left_sum_group(n, l);
}

int SimpRules::minus_rules(int n, int l, int r) {
  // x - 0 -> x
  if (signs_.is_zero(r)) return l;
  // 0 - x -> -x
  if (signs_.is_zero(l)) return signs_.negate_in_place(r, Negate::kMayCreate) ? r : n;
  // x - -a -> x + a
  if (signs_.is_negative(r)) {
    signs_.negate_in_place(r, Negate::kMayCreate);
    set_oper(n, kOpAdd);
    return n;
  }
  if (signs_.is_positive_group(r)) {
    int g = ws_.rs(r);
    // x - (a - b) -> x + (b - a)
    if (ws_.is_oper(g, kOpMinus)) {
      ws_.swap_sons(g);
      set_oper(n, kOpAdd);
      return n;
    }
    // x - (-a + b) -> x + a - b
    if (ws_.is_oper(g, kOpAdd)) {
      int a = ws_.ls(g);
      if (signs_.is_negative(a)) {
        signs_.negate_in_place(a, Negate::kMayCreate);
        set_oper(g, kOpMinus);
        set_oper(n, kOpAdd);
        ws_.set_rs(n, g);
      }
    }
    return n;
  }
  return drop_left_sum_group(n, l);
}

int SimpRules::exp_rules(int n, int l, int r) {
  // x^1 -> x
  if (signs_.unit_sign(r) == 1) return l;
  // x^0 -> 1 (0^0 too)
  if (signs_.is_zero(r)) return ws_.make_leaf(1.0, Kind::kValue);
  // (-x)^k -> x^k for an even number k
  Signs::Core e = signs_.strip_signs(r);
  if (signs_.is_negative(l) && ws_.is_value(e.node) && std::fmod(ws_.value(e.node), 2.0) == 0.0) {
    signs_.negate_in_place(l, Negate::kMayCreate);
    return n;
  }
  // (a/b)^-c -> (b/a)^c
  if (signs_.is_negative(r)) {
    int q = signs_.strip_signs(l).node;
    if (ws_.is_oper(q, kOpDiv)) {
      ws_.swap_sons(q);
      signs_.negate_in_place(r, Negate::kMayCreate);
      return n;
    }
  }
  int p = pd_.power_rules(l, r);
  return p != 0 ? p : n;
}

int SimpRules::div_rules(int l, int r) {
  // x/1 -> x;  x/-1 -> -x
  if (int s = signs_.unit_sign(r); s != 0) {
    if (s == 1) return l;
    if (!signs_.negate_in_place(l, Negate::kMayCreate)) ws_.errors().report(Msg::kOverMinusOne);
    return l;
  }
  // 0/x -> 0
  if (signs_.is_zero(l)) return zero();
  // 1/x^-1 -> x;  -1/x^-1 -> -x for an x that carries its sign
  if (int s = signs_.unit_sign(l); s != 0 && ws_.is_oper(r, kOpPower) && signs_.unit_sign(ws_.rs(r)) == -1) {
    int b = ws_.ls(r);
    if (s == 1) return b;
    if (ws_.is_atom_or_group(b)) {
      ws_.set_value(b, -ws_.value(b));
      return b;
    }
  }
  return pd_.division_rules(l, r);
}

// f(g(x)) -> (x) when the permanent function table says f cancels g
// (SINR(ARCSINR(x)), EXP(LOG(x)), LOG(EXP(x))): x wherever g(x) is defined.
int SimpRules::inverse_pair(int f) {
  Signs::Core c = signs_.strip_signs(ws_.rs(f));
  if (!ws_.is_call(c.node) || c.sign == -1) return 0;
  double pv = ws_.value(f);
  double qv = ws_.value(c.node);
  if (pv <= 0 || qv <= 0 || pv > kPermanentCount || qv > kPermanentCount) return 0;
  int p = static_cast<int>(pv);
  int q = static_cast<int>(qv);
  return permanent(p).cancels == q ? ws_.rs(c.node) : 0;
}

}  // namespace vorn
