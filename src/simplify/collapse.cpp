// The collapsing rules and the normaliser of sign chains.
#include "simplify/collapse.h"

#include <algorithm>
#include <cmath>

#include "symbols/permanent_functions.h"

namespace vorn {

namespace {

double magnitude(double v) { return v < 0 ? -v : v; }

}  // namespace

// Rules, first match wins:
//   a number or a variable                  -> itself
//   every option off                        -> itself
//   a chain of groups over c (kSignChains)  -> one new group, net sign, over a copy of c
//   permanent f of a number group (kFoldFunctions) -> the value, in place
//   n op m of two numbers (kFoldOperators)   -> the value, in place
int Collapse::fold_constants(int n) {
  if (ws_.is_value(n) || ws_.is_variable(n)) return n;
  if (options_.all_off()) return n;
  if (ws_.is_group(n) && options_.on(kSignChains)) return collapse_chain(n);
  if (ws_.is_call(n) && magnitude(ws_.value(n)) <= kPermanentCount && options_.on(kFoldFunctions))
    return fold_function(n);
  if (ws_.is_binary(n) && options_.on(kFoldOperators)) return fold_operator(n);
  return n;
}

// Only the core's top node is copied: its sons, already rebuilt by this
// pass, are shared.
int Collapse::collapse_chain(int n) {
  Signs::Core c = signs_.strip_signs(n);
  int m = ws_.make_oper(static_cast<float>(c.sign));
  if (m == NIL) return n;
  int copy = ws_.copy_node(c.node, 0);
  if (copy == NIL) return n;
  ws_.set_rs(m, copy);
  return m;
}

// The call's value already carries the sign of a negated call; the sign of
// the argument group goes into the argument.
int Collapse::fold_function(int n) {
  int a = ws_.rs(n);
  if (a == NIL || !ws_.is_group(a)) {
    ws_.errors().report(Msg::kBracketAfterFunction);
    return n;
  }
  int b = ws_.rs(a);
  if (b == NIL || !ws_.is_value(b)) return n;
  double s = ws_.is_negated(a) ? -1.0 : 1.0;
  int before = ws_.errors().count();
  double v = math_.apply_operator(Kind::kFunction, ws_.value(n), 0.0, s * ws_.value(b));
  if (ws_.errors().count() != before) return n;
  return become_value(n, v, Msg::kFunctionMemory);
}

// Only plain numbers fold: a number inside a group waits for the chain rules
// of a later pass.
int Collapse::fold_operator(int n) {
  int l = ws_.ls(n);
  int r = ws_.rs(n);
  if (ws_.kind(l) != Kind::kValue || ws_.kind(r) != Kind::kValue) return n;
  int before = ws_.errors().count();
  int op = ws_.oper_of(n);
  double v = math_.apply_operator(Kind::kMathOper, op, ws_.value(l), ws_.value(r));
  if (ws_.errors().count() != before) return n;
  if (op == kOpAdd || op == kOpMinus)
    v = collected_sum(v, std::max(std::fabs(ws_.value(l)), std::fabs(ws_.value(r))));
  return become_value(n, v, Msg::kMathMemory);
}

// n, overwritten by a number leaf of value v; unchanged, with the message
// full, when the workspace has no node for the leaf.
int Collapse::become_value(int n, double v, Msg full) {
  int leaf = ws_.make_leaf(v, Kind::kValue);
  if (leaf == NIL) {
    ws_.errors().report(full);
    return n;
  }
  ws_.copy_node(leaf, n);
  return n;
}

// The chain at n is walked down to its innermost group top and its operand
// x. A positive net sign leaves x (a leaf, a call, or anything at the root)
// or one positive group over x; a negative one is pushed into x when x can
// absorb it without a new node, else one negative group remains.
int Collapse::merge_sign_chain(int n, int mode) {
  if (n == NIL) return n;
  bool both = options_.on(kSignChains) && options_.on(kSignSons);
  if (!both && mode < kAlways) return n;
  if (!ws_.is_group(n)) return n;
  int sign = ws_.is_negated(n) ? -1 : 1;
  int top = n;
  int x = ws_.rs(n);
  while (x != NIL && ws_.is_group(x)) {
    if (ws_.is_negated(x)) sign = -sign;
    top = x;
    x = ws_.rs(x);
  }
  if (x == NIL) return n;
  if (sign == 1) {
    if (ws_.is_atom(x) || mode >= kRoot) {
      ws_.copy_node(x, n);
      return n;
    }
    return keep_positive(n, top);
  }
  if (signs_.negate_in_place(x, Negate::kAbsorb)) {
    if (mode >= kRoot) {
      ws_.copy_node(x, n);
      return n;
    }
    return keep_positive(n, top);
  }
  if (!ws_.is_group(top)) {
    ws_.errors().report(Msg::kMinusWithoutBracket);
    return n;
  }
  ws_.change_node(top, ws_.kind(top), -magnitude(ws_.value(top)), ws_.ls(top), ws_.rs(top));
  ws_.copy_node(top, n);
  return n;
}

// One positive group over the chain's operand remains: the innermost group, made positive,
// takes n's place.
int Collapse::keep_positive(int n, int top) {
  if (!ws_.is_group(top)) {
    ws_.errors().report(Msg::kPlusWithoutBracket);
    return n;
  }
  int before = ws_.errors().count();
  ws_.change_node(top, ws_.kind(top), magnitude(ws_.value(top)), ws_.ls(top), ws_.rs(top));
  if (ws_.errors().count() != before) {
    ws_.errors().report(Msg::kInMergeSignChain);
    return n;
  }
  ws_.copy_node(top, n);
  return n;
}

}  // namespace vorn
