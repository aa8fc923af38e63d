// The algebra stage: operand identity rules and the entry to term collection.
#include "simplify/algebra.h"

namespace vorn {

Algebra::Algebra(Workspace& ws, Signs& signs, Compare& compare, Builders& build, const SimpOptions& options)
    : ws_(ws),
      options_(options),
      signs_(signs),
      compare_(compare),
      build_(build),
      power_division_(ws, signs, build),
      rules_(ws, signs, power_division_, options),
      products_(ws, signs, compare, build),
      sums_(ws, signs, compare, build) {}

// With r = +1 for A op A and r = -1 for A op -A:
//   A / A -> 1;  A / -A -> -1
//   A * A -> A^2 (the minus of A dropped first)
//   A - A -> 0;  A + -A -> 0
//   A + A -> 2*A;  A - -A -> 2*A
// Any other pair (A * -A, powers, remainders): 0, collection decides.
// A bare operator as A gets a group, so that the result reads as it counts.
int Algebra::equal_operands(int n, int l, int ratio) {
  int op = ws_.oper_of(n);
  if (op == kOpDiv) return ws_.make_leaf(ratio, Kind::kValue);
  if (op == kOpMult && ratio == 1) {
    if (signs_.is_negative(l)) signs_.negate_in_place(l, Negate::kMayCreate);
    if (ws_.is_binary(l)) l = build_.bracket(l);
    return build_.build_binary_value(kOpPower, l, 2.0f);
  }
  if ((op == kOpMinus && ratio == 1) || (op == kOpAdd && ratio == -1))
    return ws_.make_leaf(0.0, Kind::kValue);
  if ((op == kOpAdd && ratio == 1) || (op == kOpMinus && ratio == -1)) {
    if (ws_.is_oper(l, kOpAdd) || ws_.is_oper(l, kOpMinus)) l = build_.bracket(l);
    int twice = build_.build_binary_value(kOpMult, l, 2.0f);
    ws_.swap_sons(twice);
    return twice;
  }
  return 0;
}

// Sums and differences to collect_sum, products to collect_product in product mode,
// quotients in quotient mode; n itself when the collector leaves it.
int Algebra::collect(int n) {
  int r = 0;
  switch (ws_.oper_of(n)) {
    case kOpAdd:
    case kOpMinus: r = sums_.collect_sum(n); break;
    case kOpMult: r = products_.collect_product(n, ProductCollector::Mode::kProduct); break;
    case kOpDiv: r = products_.collect_product(n, ProductCollector::Mode::kQuotient); break;
    default: return n;
  }
  return r > 0 ? r : n;
}

// The nodes a negation without new nodes can change: x, the core of its
// chain, the left spine of products below the core (each left factor in
// turn), and for a difference its left son and that son's left son. false
// when they are more than the snapshot holds.
bool Algebra::Snapshot::take(Workspace& ws, Signs& signs, int x) {
  count = 0;
  bool room = true;
  auto keep = [&](int n) {
    if (n == NIL) return;
    for (std::size_t i = 0; i < count; ++i)
      if (nodes[i].n == n) return;
    if (count == kNodes) {
      room = false;
      return;
    }
    nodes[count++] = {n, ws.get_node(n)};
  };
  auto product = [&ws](int n) {
    int c = ws.oper_of(n);
    return c == kOpMult || c == kOpDiv || c == kOpMod;
  };
  keep(x);
  int t = signs.strip_signs(x).node;
  keep(t);
  while (product(t)) {
    t = ws.ls(t);
    keep(t);
  }
  if (ws.oper_of(t) == kOpMinus) {
    int a = ws.ls(t);
    keep(a);
    if (product(a)) keep(ws.ls(a));
  }
  return room;
}

void Algebra::Snapshot::restore(Workspace& ws) const {
  for (std::size_t i = 0; i < count; ++i) {
    const Workspace::NodeFields& f = nodes[i].fields;
    ws.change_node(nodes[i].n, f.kind, f.value, f.ls, f.rs);
  }
}

// Whether the tests for A op A and A op -A would both fail at the roots of
// the operands: a negation in place makes no node and changes no kind, and
// a root's value only by its sign (or a difference into a sum), so roots
// whose kinds differ, or whose values differ beyond that, are neither the
// same nor one the negation of the other, and each comparison says so at
// the roots, before it takes an entry of the work stack (the stack must
// have room for that first entry, or it would report its overflow).
bool Algebra::unlike(int l, int r) {
  if (l == r || !Workspace::valid(l) || !Workspace::valid(r) || compare_.path_room() < 0) return false;
  if (ws_.kind(l) != ws_.kind(r)) return true;
  double a = ws_.value(l);
  double b = ws_.value(r);
  bool difference = ws_.kind(r) == Kind::kMathOper && b == static_cast<double>(kOpMinus);
  return !(a == b || a == -b || (difference && a == static_cast<double>(kOpAdd)));
}

int Algebra::algebra(int n) {
  Builders::SimplifierUse use(build_);
  // After a reported error (a full workspace) nothing more is built.
  if (ws_.errors().any() || !options_.on(kAlgebra) || !ws_.is_binary(n)) return n;
  int l = ws_.ls(n);
  int r = ws_.rs(n);
  int ratio = 0;
  if (unlike(l, r)) return collect(n);
  if (compare_.same_tree(l, r) != 0) {
    ratio = 1;
  } else {
    // A op -A: compare with the right side negated, then put back the nodes
    // the negation changed. Negating once more would give an equal but
    // different form (-(A+B) coming back as +(-(A+B))), which the next
    // cheap pass collapses and this test rebuilds, so passes never agree.
    // Every field the negation changes is put back, so the watches of the
    // workspace need not hear of it.
    Workspace::Unwatched quiet(ws_);
    if (snapshot_.take(ws_, signs_, r) && signs_.negate_in_place(r, Negate::kAbsorb)) {
      if (compare_.same_tree(l, r) != 0) ratio = -1;
      snapshot_.restore(ws_);
    }
  }
  if (ratio != 0) {
    int e = equal_operands(n, l, ratio);
    if (e != 0) return e;
  }
  return collect(n);
}

}  // namespace vorn
