// Sign operations.
#include "simplify/signs.h"

namespace vorn {

Signs::Core Signs::strip_signs(int x) {
  int sign = 1;
  int core = x;
  // A group carries its sign in its VALUE; a node number outside the
  // workspace ends the chain as the predicates have it (NIL after an error,
  // else the program stops).
  while (Workspace::valid(core)) {
    if (ws_.oper_of(core) != kOpGroup) return {core, sign};
    if (ws_.value(core) < 0) sign = -sign;
    core = ws_.rs(core);
  }
  (void)ws_.is_group(core);
  return {core, sign};
}

int Signs::signed_core(int x, int& s) {
  Core c = strip_signs(x);
  int node = c.node;
  s *= c.sign;
  if (is_negative(node)) {
    negate_in_place(node, Negate::kMayCreate);
    s = -s;
  }
  return node;
}

bool Signs::is_positive_group(int x) { return ws_.is_group(x) && !ws_.is_negated(x); }

// A bracket group answers through its chain, so -(2*X) is negative and
// -(-2*X) is not; any other node answers by its own sign first.
bool Signs::is_negative(int x) {
  // A number, variable or call answers by its own sign alone.
  if (Workspace::valid(x) && ws_.kind(x) != Kind::kMathOper) return ws_.value(x) < 0;
  if (!ws_.is_group(x) && ws_.is_negated(x)) return true;
  Core c = strip_signs(x);
  bool f = ws_.is_negated(c.node);
  if (!f && is_product(c.node)) f = ws_.is_negated(ws_.ls(c.node));
  return (f && c.sign == 1) || (!f && c.sign == -1);
}

// Tried in order; the first step that applies ends it:
//   1. x carries a minus: drop it.       2. the core carries one: drop it.
//   3. the chain is negative: flip x.    4. a product's left factor is
//   negative: drop its minus.            5. the node carries its sign: flip.
//   6. a product as left factor: flip the leftmost factor of its chain of
//   products (or, with may_create,
//   wrap a binary one in a negative group).
//   7. a - b: -a - b becomes a + b, else b - a.
//   8. may_create: t becomes -(t).
bool Signs::negate_in_place(int& x, Negate how) {
  if (ws_.is_negated(x)) {
    flip(x);
    return true;
  }
  Core c = strip_signs(x);
  if (ws_.is_negated(c.node)) {
    flip(c.node);
    return true;
  }
  if (c.sign == -1 && ws_.is_group(x)) {
    flip(x);
    return true;
  }
  int t = c.node;
  bool left_of_product = false;
  if (is_product(t)) {
    t = ws_.ls(t);
    left_of_product = true;
    if (ws_.is_negated(t)) {
      flip(t);
      return true;
    }
  }
  if (ws_.is_atom_or_group(t)) {
    flip(t);
    return true;
  }
  if (is_product(t)) {
    // The leftmost factor of the chain of products takes the minus: a
    // product of products, ((a*b)*c)*d, is negated through a alone.
    int p = t;
    int l = ws_.ls(p);
    while (is_product(l)) {
      p = l;
      l = ws_.ls(p);
    }
    if (ws_.is_atom_or_group(l)) {
      flip(l);
      return true;
    }
    if (how != Negate::kMayCreate) return false;
    int g = ws_.make_oper(-1.0f);
    if (g == NIL) return false;
    ws_.set_rs(g, l);
    ws_.set_ls(p, g);
    return true;
  }
  if (ws_.is_oper(t, kOpMinus)) {
    int a = ws_.ls(t);
    if (is_negative(a)) {
      if (ws_.is_atom_or_group(a)) flip(a);
      else if (is_product(a)) flip(ws_.ls(a));
      ws_.set_value(t, kOpAdd);
    } else {
      ws_.swap_sons(t);
    }
    return true;
  }
  if (how != Negate::kMayCreate) return false;
  int g = ws_.make_oper(-1.0f);
  int copy = ws_.copy_node(t, 0);
  if (g == NIL || copy == NIL) return false;
  ws_.set_rs(g, copy);
  ws_.copy_node(g, t);
  if (!left_of_product) x = t;
  return true;
}

int Signs::unit_sign(int x) {
  Core c = strip_signs(x);
  if (!ws_.is_value(c.node)) return 0;
  double v = ws_.value(c.node);
  if (v == 1.0) return c.sign;
  if (v == -1.0) return -c.sign;
  return 0;
}

bool Signs::is_zero(int x) {
  Core c = strip_signs(x);
  return ws_.is_value(c.node) && ws_.value(c.node) == 0.0;
}

double Signs::number_or_report(int x) {
  if (ws_.is_value(x)) return ws_.value(x);
  ws_.errors().report(Msg::kNonValue);
  return 0.0;
}

int Signs::apply_sign(int s, int y) {
  if (s > 0) return y;
  negate_in_place(y, Negate::kMayCreate);
  return y;
}

}  // namespace vorn
