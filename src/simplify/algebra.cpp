// The algebra stage: operand identity rules and the entry to term collection.
#include "simplify/algebra.h"

namespace vorn {

Algebra::Algebra(Workspace& ws, MathModule& math, const SimpOptions& options)
    : ws_(ws),
      options_(options),
      signs_(ws),
      compare_(ws),
      build_(ws, math),
      power_division_(ws, signs_, build_),
      rules_(ws, signs_, power_division_, options),
      products_(ws, signs_, compare_, build_),
      sums_(ws, signs_, compare_, build_) {}

// With r = +1 for A op A and r = -1 for A op -A:
//   A / A -> 1;  A / -A -> -1
//   A * A -> A^2 (the minus of A dropped first)
//   A - A -> 0;  A + -A -> 0
//   A + A -> 2*A;  A - -A -> 2*A
// Any other pair (A * -A, powers, remainders): 0, collection decides.
// A bare operator as A gets a group, so that the result reads as it counts.
int Algebra::equal_operands(int n, int l, int ratio) {
  int op = ws_.oper_of(n);
  if (op == DIV) return ws_.make_leaf(ratio, Kind::Value);
  if (op == MULT && ratio == 1) {
    if (signs_.is_negative(l)) signs_.negate_in_place(l, 2);
    if (ws_.ismath(l)) l = build_.bracket(l);
    return build_.build_binary_value(EXP, l, 2.0f);
  }
  if ((op == MINUS && ratio == 1) || (op == ADD && ratio == -1)) return ws_.make_leaf(0.0, Kind::Value);
  if ((op == ADD && ratio == 1) || (op == MINUS && ratio == -1)) {
    if (ws_.ismath2(l, ADD) || ws_.ismath2(l, MINUS)) l = build_.bracket(l);
    int twice = build_.build_binary_value(MULT, l, 2.0f);
    ws_.swap_sons(twice);
    return twice;
  }
  return 0;
}

// Sums and differences to mondo_add, products to mondo_mult in product mode,
// quotients in quotient mode; n itself when the collector leaves it.
int Algebra::collect(int n) {
  int r = 0;
  switch (ws_.oper_of(n)) {
    case ADD:
    case MINUS: r = sums_.mondo_add(n); break;
    case MULT: r = products_.mondo_mult(n, MondoMult::Mode::product); break;
    case DIV: r = products_.mondo_mult(n, MondoMult::Mode::quotient); break;
    default: return n;
  }
  return r > 0 ? r : n;
}

int Algebra::algebra(int n) {
  if (!options_.on(SIMP_ALGEBRA) || !ws_.ismath(n)) return n;
  int l = ws_.ls(n);
  int r = ws_.rs(n);
  int ratio = 0;
  if (compare_.kompare_trees(l, r) != 0) {
    ratio = 1;
  } else if (signs_.negate_in_place(r, 1)) {
    // A op -A: compare with the right side negated, then undo the negation.
    bool equal = compare_.kompare_trees(l, r) != 0;
    if (!signs_.negate_in_place(r, 2)) ws_.errors().console().stop(" Problem in ls=-rs ");
    if (equal) ratio = -1;
  }
  if (ratio != 0) {
    int e = equal_operands(n, l, ratio);
    if (e != 0) return e;
  }
  return collect(n);
}

}  // namespace vorn
