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

int Deriver::log_ten() { return call(LOG_F, builders_.bracket(Workspace::TEN)); }

int Deriver::function_derivative(int f, int u) {
  int k = f < 0 ? -f : f;
  int s = f < 0 ? -1 : 1;
  Errors& errors = ws_.errors();
  int tree = NIL;
  int sign = s;
  if (k > Functions::kPermanent) {
    tree = derivative_function(k);
    if (tree == NIL) {
      errors.report(Msg::undefined_derivative);
      return NIL;
    }
    ws_.set_rs(tree, u);
  } else {
    const DerivativeRule& rule = permanent(k).derivative;
    sign = s * rule.sign;
    switch (rule.shape) {
      case Shape::call: tree = call(rule.g, u); break;
      case Shape::one_over_square:
        tree = raw(DIV, Workspace::ONE, raw(EXP, call(rule.g, u), Workspace::TWO));
        break;
      case Shape::arc_sine:
      case Shape::arc_cosine: {
        int root = call(SQRT_F, builders_.bracket(raw(MINUS, Workspace::ONE, raw(EXP, u, Workspace::TWO))));
        int one = rule.shape == Shape::arc_sine ? Workspace::ONE : Workspace::MINUS_ONE;
        tree = raw(DIV, one, builders_.bracket(root));
        break;
      }
      case Shape::arc_tangent:
        tree = raw(DIV, Workspace::ONE,
                   builders_.bracket(raw(ADD, Workspace::ONE, raw(EXP, u, Workspace::TWO))));
        break;
      case Shape::power_of_ten: tree = raw(MULT, call(rule.g, u), log_ten()); break;
      case Shape::logarithm: tree = raw(DIV, Workspace::ONE, u); break;
      case Shape::logarithm10:
        tree = raw(DIV, Workspace::ONE, builders_.bracket(raw(MULT, u, log_ten())));
        break;
      case Shape::square_root:
        tree = raw(DIV, Workspace::ONE, builders_.bracket(raw(MULT, Workspace::TWO, call(rule.g, u))));
        break;
      case Shape::linear: tree = call(rule.g, Workspace::ONE); break;
      case Shape::undefined: errors.report(Msg::derivative_undefined); return NIL;
      case Shape::factorial: errors.report(Msg::derivative_undefined_fact); return NIL;
    }
    if (rule.factor != NO_FUNCTION) tree = call(rule.factor, tree);
  }
  int group = ws_.make_oper(static_cast<float>(sign));
  ws_.set_rs(group, tree);
  return group;
}

// The derivative of user function k is the function named with the first 11
// characters of k's name and "'": the name /DERIV gives by default.
int Deriver::derivative_function(int k) {
  if (k <= Functions::kPermanent || k > Functions::kMax) return NIL;
  if (functions_.function_root(k) == NIL) return NIL;
  const Name& name = functions_.name_of(k);
  if (name.blank()) return NIL;
  int number = functions_.find_function(derivative_name(name).view());
  if (number == 0) return NIL;
  return ws_.make_func(static_cast<float>(number));
}

}  // namespace vorn
