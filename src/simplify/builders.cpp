// Expression builders.
#include "simplify/builders.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "symbols/permanent_functions.h"

namespace vorn {

int Builders::bracket(int x) {
  int g = ws_.make_oper(1.0f);
  ws_.set_rs(g, x);
  return g;
}

int Builders::bracket_if_binary(int x) {
  if (ws_.kind(x) == Kind::kMathOper && ws_.value(x) != 1.0) return bracket(x);
  return x;
}

bool Builders::may_leave_range(int x) const {
  constexpr int kGuard = 256;
  std::array<int, kGuard> pending;
  int count = 0;
  int n = x;
  while (true) {
    if (n != NIL) {
      Kind k = ws_.kind(n);
      double v = ws_.value(n);
      if (k == Kind::kValue) {
        double m = std::fabs(v);
        if (m > 1e100 || (m != 0 && m < 1e-100)) return true;
      } else if (k == Kind::kFunction) {
        int f = static_cast<int>(std::fabs(v));
        if (f > kPermanentCount || permanent(f).evaluation.exponential) return true;
        n = ws_.rs(n);
        continue;
      } else if (k == Kind::kMathOper) {
        if (ws_.oper_of(n) == kOpPower && !(is_number(ws_.rs(n)) && std::fabs(number_of(ws_.rs(n))) <= 16))
          return true;
        if (ws_.oper_of(n) != kOpGroup) {
          if (count == kGuard) return true;
          pending[static_cast<std::size_t>(count++)] = ws_.ls(n);
        }
        n = ws_.rs(n);
        continue;
      }
    }
    if (count == 0) return false;
    n = pending[static_cast<std::size_t>(--count)];
  }
}

int Builders::log_of(int x) {
  int f = ws_.make_func(static_cast<float>(kLog));
  ws_.set_rs(f, bracket(x));
  return f;
}

// An operand is read through its whole chain of bracket groups, with their
// net sign, so that (1), ((1)) and -(-(1)) count as 1, -(2) as -2 and -(0)
// as 0; a chain over anything else than a number or variable is itself.
Builders::Operand Builders::effective(int x) const {
  double sign = 1.0;
  int in = x;
  while (in != NIL && ws_.kind(in) == Kind::kMathOper && std::fabs(ws_.value(in)) == 1.0) {
    if (ws_.value(in) < 0) sign = -sign;
    in = ws_.rs(in);
  }
  Kind ik = in == NIL ? Kind::kUnused : ws_.kind(in);
  if (in != x && (ik == Kind::kValue || ik == Kind::kVariable)) {
    double v = sign * ws_.value(in);
    return {ik, v == 0.0 ? 0.0 : v};  // -(0) is 0, not -0
  }
  return {ws_.kind(x), ws_.value(x)};
}

bool Builders::is_number(int x) const { return x != NIL && effective(x).kind == Kind::kValue; }

bool Builders::is_zero(int x) const {
  if (x == NIL) return false;
  Operand e = effective(x);
  return e.kind == Kind::kValue && e.value == 0.0;
}

double Builders::number_of(int x) const { return effective(x).value; }

// Rules, first match wins:
//   n op m            -> the folded number
//   0 + b, a + 0      -> the other operand
//   a - 0 -> a;  0 - b -> -(b)
//   0 * b, a * 0 -> 0;  1 * b, a * 1 -> the other operand
//   0 / b, 0 % b -> 0;  a / 0, a % 0 -> " ! Divide by 0 in derivative "
//   a ^ 1 -> a;  a ^ 0 -> 1;  1 ^ b -> 1
// 0 ^ b is not folded unless b is a number: it is 1 at b = 0, and undefined
// below.
//   otherwise        -> [a op b]
int Builders::build(int op, int a, int b, bool bare) {
  // Bare, the group a result would get is not made: an operand that is
  // itself a positive group gives its inside instead.
  auto grouped = [&](int x) {
    if (!bare) return bracket_if_binary(x);
    return ws_.kind(x) == Kind::kMathOper && ws_.value(x) == 1.0 ? ws_.rs(x) : x;
  };
  if (a != NIL && b != NIL) {
    Operand ea = effective(a);
    Operand eb = effective(b);
    auto is = [](const Operand& o, double v) { return o.kind == Kind::kValue && o.value == v; };
    if (ea.kind == Kind::kValue && eb.kind == Kind::kValue) {
      double v = math_.apply_operator(Kind::kMathOper, op, ea.value, eb.value);
      // The simplifier sums exponents of like factors here (X^0.3/X^(0.1*3)).
      if (user_ == User::kSimplifier && (op == kOpAdd || op == kOpMinus))
        v = collected_sum(v, std::max(std::fabs(ea.value), std::fabs(eb.value)));
      return value_node(v);
    }
    switch (op) {
      case kOpAdd:
        if (is(ea, 0)) return grouped(b);
        if (is(eb, 0)) return grouped(a);
        break;
      case kOpMinus:
        if (is(eb, 0)) return grouped(a);
        if (is(ea, 0)) {
          int g = ws_.make_oper(-1.0f);
          ws_.set_rs(g, b);
          return g;
        }
        break;
      case kOpMult:
        if (is(ea, 0) || is(eb, 0)) return value_node(0.0);
        if (is(ea, 1)) return grouped(b);
        if (is(eb, 1)) return grouped(a);
        break;
      case kOpDiv:
      case kOpMod:
        if (is(ea, 0)) return value_node(0.0);
        if (is(eb, 0)) {
          ws_.errors().report(user_ == User::kDerivative ? Msg::kDivideBy0InDerivative
                                                         : Msg::kDivideByZeroInSimplification);
          return NIL;
        }
        break;
      case kOpPower:
        if (is(eb, 1)) return grouped(a);
        if (is(eb, 0) || is(ea, 1)) return value_node(1.0);
        break;
      default: break;
    }
  }
  int g = ws_.make_oper(static_cast<float>(op));
  ws_.set_ls(g, a);
  ws_.set_rs(g, b);
  return grouped(g);
}

int Builders::build_binary(int op, int a, int b) { return build(op, a, b, false); }

int Builders::build_binary_bare(int op, int a, int b) { return build(op, a, b, true); }

int Builders::build_binary_value(int op, int a, float x) { return build_binary_bare(op, a, value_node(x)); }

}  // namespace vorn
