// The derivative command and the derivative walk, rule by rule.
#include "deriv/derivative.h"

#include <cmath>

#include "parse/normalise.h"

namespace vorn {

namespace {

// Continuation codes: the rule step to resume when the derivative of a
// subtree is complete. Each entry is (node, saved result, 0, code).
enum Resume : int {
  kBottom = 0,
  kGroup,          // d([x]):    [d(x)] with the group's sign
  kCall,           // d(f(u)):   f'(u) * d(u)
  kLogMagnitude,   // d(LOG(ABS(u))): (1/u) * d(u)
  kSumLeft,        // d(a +- b): d(a) done, d(b) next
  kSumRight,       //            d(a) +- d(b)
  kProductRight,   // d(a*b):  d(b) done, t1 = a*d(b), d(a) next
  kProductLeft,    //          t1 + d(a)*b
  kQuotientLeft,   // d(a/b):  d(a) done, d(b) next
  kQuotientRight,  //          (d(a)*b - a*d(b)) / b^2, or (d(a) - (a/b)*d(b)) / b
  kPowerConst,     // d(a^c):  d(a)*(c*a^(c-1))
  kPowerLeft,      // d(a^b):  d(a) done, d(b) next
  kPowerRight,     //          (LOG(ABS(a))*d(b) + (b/a)*d(a)) * a^b
};

bool is_argument(double v) { return v == 1.0 || v == -1.0; }

}  // namespace

Deriver::Deriver(Workspace& ws, Functions& functions, MathModule& math, Builders& builders,
                 Simplifier& simplifier)
    : ws_(ws), functions_(functions), math_(math), builders_(builders), simplifier_(simplifier) {}

// The copy that is differentiated, and the derivative built from it, hang
// from no function until the result is stored: nothing collects in between
// (the simplifier collects only at its own start, before it copies).
void Deriver::derive_function(std::string_view f, std::string_view g, std::string_view argname, int& status) {
  Errors& errors = ws_.errors();
  errors.clear();
  Name fname(f), gname(g), arg(argname);
  normalise_equation(fname, Squeeze::kKeep);
  normalise_equation(gname, Squeeze::kKeep);
  normalise_equation(arg, Squeeze::kKeep);
  status = 1;
  int gi = functions_.find_function(gname.view());
  int fi = functions_.find_function(fname.view());
  if (gi >= 1 && gi <= kPermanentCount) return errors.report(Msg::kRedefinePermanentFunction);
  if (fi == 0) return errors.report(Msg::kNoSuchFunction);
  if (fi <= kPermanentCount) return errors.report(Msg::kNotUserFunction);
  ws_.collect_garbage(functions_.roots());
  int copy = simplifier_.simplify_node(functions_.function_root(fi));
  if (errors.any()) return;
  int d = derivative(copy);
  if (errors.any()) return;
  if (gi == 0) {
    functions_.add_user_function(gname.view(), d, arg.view());
    if (errors.any()) return;
  } else {
    functions_.store_function(gi, gname.view(), arg.view(), d);
  }
  status = 0;
}

// The state of the walk between two steps: the node whose derivative is
// wanted next (going down), or the derivative just completed (coming up).
struct Deriver::Step {
  int node = NIL;
  int result = NIL;
  bool down = true;
};

// d(n), run on the work stack: a rule that needs the derivative of a son
// pushes its node and continuation and descends; a completed derivative
// pops the entry above it and resumes that rule. The bottom entry ends it.
int Deriver::derivative(int root) {
  WorkStack& st = ws_.stack();
  int base = st.depth();
  if (!st.push_i(NIL, NIL, NIL, kBottom)) return NIL;
  Step w{root, NIL, true};
  while (true) {
    if (ws_.errors().any()) {
      unwind(base);
      return NIL;
    }
    if (w.down) {
      enter(w);
      continue;
    }
    int n = 0, saved = 0, unused = 0, code = 0;
    if (!st.pop_i(n, saved, unused, code)) return NIL;
    if (code == kBottom) break;
    resume(w, n, saved, code);
  }
  int r = w.result;
  if (ws_.kind(r) == Kind::kMathOper && ws_.value(r) == 1.0) return ws_.rs(r);
  return r;
}

// Pushes the rule of n with a saved result and goes down into son.
void Deriver::descend(Step& w, int n, int saved, int code, int son) {
  if (!ws_.stack().push_i(n, saved, NIL, code)) return;
  w.node = son;
  w.down = true;
}

void Deriver::done(Step& w, int result) {
  w.result = result;
  w.down = false;
}

// Leaves give their derivative at once:
//   d(c) = 0, d(V) = 0 for any variable but the argument, d(X) = 1, d(-X) = -1.
// Any other node starts its rule with the son that the rule needs first.
void Deriver::enter(Step& w) {
  int n = w.node;
  Kind k = ws_.kind(n);
  double v = ws_.value(n);
  if (k == Kind::kValue || (k == Kind::kVariable && !is_argument(v))) return done(w, Workspace::ZERO);
  if (k == Kind::kVariable) return done(w, v > 0 ? Workspace::ONE : Workspace::MINUS_ONE);
  if (k == Kind::kFunction) {
    int u = magnitude_argument(n);
    if (u != NIL) return descend(w, n, u, kLogMagnitude, u);
    return descend(w, n, NIL, kCall, ws_.rs(n));
  }
  if (k != Kind::kMathOper) return ws_.errors().report(Msg::kDerivUnknownOperator);
  switch (ws_.oper_of(n)) {
    case kOpGroup: return descend(w, n, NIL, kGroup, ws_.rs(n));
    case kOpAdd:
    case kOpMinus: return descend(w, n, NIL, kSumLeft, ws_.ls(n));
    case kOpMult: return descend(w, n, NIL, kProductRight, ws_.rs(n));
    case kOpDiv: return descend(w, n, NIL, kQuotientLeft, ws_.ls(n));
    case kOpPower: {
      // An exponent is constant when it is a number or a variable other than
      // the argument, also behind brackets and signs: -(2), ((A)).
      int b = ws_.rs(n);
      while (ws_.is_group(b)) b = ws_.rs(b);
      Kind bk = ws_.kind(b);
      bool constant = bk == Kind::kValue || (bk == Kind::kVariable && !is_argument(ws_.value(b)));
      return descend(w, n, NIL, constant ? kPowerConst : kPowerLeft, ws_.ls(n));
    }
    case kOpMod: return ws_.errors().report(Msg::kDerivativeOfMod);
    default: return ws_.errors().report(Msg::kDerivUnknownOperator);
  }
}

// The rule of n resumes with the derivative just completed (w.result) and the
// result it saved before descending.
void Deriver::resume(Step& w, int n, int saved, int code) {
  int a = ws_.ls(n);
  int b = ws_.rs(n);
  int r = w.result;
  switch (code) {
    case kGroup:  // d(s[x]) = s[d(x)]; d((c)) = d(-(c)) = 0
      if (builders_.is_zero(r)) return done(w, Workspace::ZERO);
      return done(w, builders_.build_binary(ws_.value(n) < 0 ? -1 : 1, NIL, r));
    case kCall: {  // d(f(u)) = f'(u) * d(u); a call of a constant has d = 0
      if (builders_.is_zero(r)) return done(w, Workspace::ZERO);
      int fd = function_derivative(static_cast<int>(ws_.value(n)), b);
      if (ws_.errors().any()) return;
      return done(w, build(kOpMult, fd, r));
    }
    case kLogMagnitude: {  // d(LOG(ABS(u))) = (1/u) * d(u), u's sign aside
      if (builders_.is_zero(r)) return done(w, Workspace::ZERO);
      int fd = function_derivative(static_cast<int>(ws_.value(n)), saved);
      if (ws_.errors().any()) return;
      return done(w, build(kOpMult, fd, r));
    }
    case kSumLeft: return descend(w, n, r, kSumRight, b);
    case kSumRight:  // d(a +- b) = d(a) +- d(b)
      return done(w, build(ws_.oper_of(n), saved, r));
    case kProductRight: return descend(w, n, build(kOpMult, a, r), kProductLeft, a);
    case kProductLeft:  // d(a*b) = a*d(b) + d(a)*b
      return done(w, build(kOpAdd, saved, build(kOpMult, r, b)));
    case kQuotientLeft: return descend(w, n, r, kQuotientRight, b);
    case kQuotientRight: return done(w, finish_quotient(n, saved, r));
    case kPowerConst: return done(w, constant_power(n, r));
    case kPowerLeft: return descend(w, n, r, kPowerRight, b);
    case kPowerRight: return done(w, finish_power(n, saved, r));
    default: return ws_.errors().stop(Msg::kStopDerivContinuation);
  }
}

// d(a/b) = (d(a)*b - a*d(b)) / [b]^2, or, when a or b may leave the double
// range, (d(a) - (a/b)*d(b)) / b: squaring such a b, or multiplying such a
// d(a) by b, leaves the range where the quotient and its slope do not
// (1/EXP(X) at 400, 1/ARCTANR(EXP10(X)) at -200, EXP(X)/X^8 at 690); a/b
// is the source's own value, defined wherever the quotient is.
int Deriver::finish_quotient(int n, int da, int db) {
  int a = ws_.ls(n);
  int b = ws_.rs(n);
  if (builders_.may_leave_range(b) || builders_.may_leave_range(a)) {
    int t = build(kOpMult, build(kOpDiv, a, b), db);
    return build(kOpDiv, build(kOpMinus, da, t), b);
  }
  int t1 = build(kOpMult, da, b);
  int t2 = build(kOpMult, a, db);
  int numerator = build(kOpMinus, t1, t2);
  int denominator = build(kOpPower, ws_.is_binary(b) ? builders_.bracket(b) : b, Workspace::TWO);
  return build(kOpDiv, numerator, denominator);
}

// d(a^c) = d(a)*(c*a^(c-1)). A power of two numbers is a constant: it is
// folded as evaluation folds it, which reports a power that has no value
// (0^-1), and its derivative is 0; so is that of any power of a constant
// base, whose a^(c-1) need not be defined (0^0.5).
int Deriver::constant_power(int n, int da) {
  int a = ws_.ls(n);
  int b = ws_.rs(n);
  if (builders_.is_number(a) && builders_.is_number(b)) {
    math_.apply_operator(Kind::kMathOper, kOpPower, builders_.number_of(a), builders_.number_of(b));
    return Workspace::ZERO;
  }
  if (builders_.is_zero(da)) return Workspace::ZERO;
  int p = build(kOpPower, a, build(kOpMinus, b, Workspace::ONE));
  return build(kOpMult, da, build(kOpMult, b, p));
}

// d(a^b) = (LOG(ABS(a))*d(b) + (b/a)*d(a)) * a^b; an exponent whose
// derivative is 0 (A+1, -(X-X)) is a constant one. The logarithm is of |a|,
// so that the slope is there wherever a^b is smooth: a negative base with an
// exponent that stays whole, X^(X/X) at -2, has a^b and a slope of its own.
int Deriver::finish_power(int n, int da, int db) {
  if (builders_.is_zero(db)) return constant_power(n, da);
  int a = ws_.ls(n);
  int b = ws_.rs(n);
  int p = build(kOpPower, a, b);
  int t1 = build(kOpMult, builders_.log_of(call(kAbs, builders_.bracket(a))), db);
  int t2 = build(kOpDiv, b, a);
  int t3 = build(kOpMult, t2, da);
  int s = build(kOpAdd, t1, t3);
  return build(kOpMult, s, p);
}

// The argument u of LOG(ABS(u)), the form the general power rule writes,
// or NIL: ABS has no derivative, but the logarithm of a magnitude has one
// wherever u is not 0, so that a general power has a second derivative.
int Deriver::magnitude_argument(int n) {
  if (std::abs(static_cast<int>(ws_.value(n))) != kLog) return NIL;
  int g = ws_.rs(n);
  while (g != NIL && ws_.is_group(g) && ws_.value(g) == 1.0) g = ws_.rs(g);
  if (g == NIL || !ws_.is_call(g) || static_cast<int>(ws_.value(g)) != kAbs) return NIL;
  return ws_.rs(g);
}

// After an error the walk leaves the stack as it found it.
void Deriver::unwind(int depth) { ws_.stack().unwind_to(depth); }

}  // namespace vorn
