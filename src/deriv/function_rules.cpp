// The derivatives of the permanent functions, built from the rule of each in
// the permanent function table, and the naming rule for the derivatives of
// user functions.
#include <algorithm>

#include "deriv/derivative.h"
#include "symbols/result_names.h"

namespace vorn {

int Deriver::call(int number, int argument) {
  int f = ws_.make_func(static_cast<float>(number));
  ws_.set_rs(f, argument);
  return f;
}

// An operator node as the parser makes it: no simplification, no group.
int Deriver::raw(int op, int a, int b) {
  int n = ws_.make_oper(static_cast<float>(op));
  ws_.set_ls(n, a);
  ws_.set_rs(n, b);
  return n;
}

int Deriver::log_ten() { return call(kLog, builders_.bracket(Workspace::TEN)); }

int Deriver::function_derivative(int f, int u) {
  int k = f < 0 ? -f : f;
  int s = f < 0 ? -1 : 1;
  Errors& errors = ws_.errors();
  int tree = NIL;
  int sign = s;
  if (k > kPermanentCount) {
    tree = derivative_function(k);
    if (tree == NIL) {
      errors.report(Msg::kUndefinedDerivative);
      return NIL;
    }
    ws_.set_rs(tree, u);
  } else {
    const DerivativeRule& rule = permanent(k).derivative;
    sign = s * rule.sign;
    switch (rule.shape) {
      case DerivativeShape::kCall: tree = call(rule.g, u); break;
      case DerivativeShape::kOneOverSquare:
        tree = raw(kOpDiv, Workspace::ONE, raw(kOpPower, call(rule.g, u), Workspace::TWO));
        break;
      case DerivativeShape::kOneMinusSquare:
        tree = raw(kOpMinus, Workspace::ONE, raw(kOpPower, call(rule.g, u), Workspace::TWO));
        break;
      case DerivativeShape::kArcSine:
      case DerivativeShape::kArcCosine: {
        int root =
            call(kSqrt, builders_.bracket(raw(kOpMinus, Workspace::ONE, raw(kOpPower, u, Workspace::TWO))));
        int one = rule.shape == DerivativeShape::kArcSine ? Workspace::ONE : Workspace::MINUS_ONE;
        tree = raw(kOpDiv, one, builders_.bracket(root));
        break;
      }
      case DerivativeShape::kArcTangent:
        tree = raw(kOpDiv, Workspace::ONE,
                   builders_.bracket(raw(kOpAdd, Workspace::ONE, raw(kOpPower, u, Workspace::TWO))));
        break;
      case DerivativeShape::kPowerOfTen: tree = raw(kOpMult, call(rule.g, u), log_ten()); break;
      case DerivativeShape::kLogarithm: tree = raw(kOpDiv, Workspace::ONE, u); break;
      case DerivativeShape::kLogarithm10:
        tree = raw(kOpDiv, Workspace::ONE, builders_.bracket(raw(kOpMult, u, log_ten())));
        break;
      case DerivativeShape::kSquareRoot:
        tree = raw(kOpDiv, Workspace::ONE, builders_.bracket(raw(kOpMult, Workspace::TWO, call(rule.g, u))));
        break;
      case DerivativeShape::kLinear: tree = call(rule.g, Workspace::ONE); break;
      case DerivativeShape::kUndefined: errors.report(Msg::kDerivativeUndefined); return NIL;
      case DerivativeShape::kFactorial: errors.report(Msg::kDerivativeUndefinedFact); return NIL;
    }
    // A call's argument is a bracket group, as the parser makes it; the
    // simplifier's fold of calls looks for it.
    if (rule.factor != kNoFunction) tree = call(rule.factor, builders_.bracket(tree));
  }
  int group = ws_.make_oper(static_cast<float>(sign));
  ws_.set_rs(group, tree);
  return group;
}

// The derivative of user function k is the function named with the first 11
// characters of k's name and "'": the name /DERIV gives by default.
int Deriver::derivative_function(int k) {
  if (k <= kPermanentCount || k > Functions::kMax) return NIL;
  if (functions_.function_root(k) == NIL) return NIL;
  const Name& name = functions_.name_of(k);
  if (name.blank()) return NIL;
  int number = functions_.find_function(derivative_name(name).view());
  if (number == 0) return NIL;
  return ws_.make_func(static_cast<float>(number));
}

}  // namespace vorn
