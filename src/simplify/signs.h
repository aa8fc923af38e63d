// Sign operations and small readers that every rule set relies on.
#pragma once

#include "workspace/nodes.h"

namespace vorn {

// What a negation in place may do: absorb the minus into the nodes there
// are, or also make a node for it (a negative bracket group).
enum class Negate { kAbsorb, kMayCreate };

// A sign chain is a run of bracket groups, each the RS of the one before; its
// core is the first node below it. These operations move a minus sign from
// one place in a tree to another, in place, without new nodes where the sign
// can be absorbed.
class Signs {
 public:
  explicit Signs(Workspace& ws) : ws_(ws) {}

  struct Core {
    int node;
    int sign;  // +1 or -1: the product of the chain's signs
  };
  Core strip_signs(int x);
  // The core of x made to show no minus: the chain's sign and the minus
  // taken off the core (negated in place, may_create) are multiplied into s.
  int signed_core(int x, int& s);
  bool is_positive_group(int x);
  // Whether the expression shows a leading minus: a negative number, a
  // negated variable or call, a chain whose net sign (with its core's own
  // minus, or that of a product's left factor) is negative.
  bool is_negative(int x);
  // Makes the expression at x take the opposite value. With may_create it
  // may create nodes (a negative bracket group); otherwise it reports false
  // when the sign cannot be absorbed. x may be moved to the node now holding
  // it.
  bool negate_in_place(int& x, Negate how);

  // +1 or -1 when x is, below its chain, a Value holding +1 or -1 (times the
  // net sign); 0 otherwise.
  int unit_sign(int x);
  bool is_zero(int x);
  double number_or_report(int x);
  // y when s > 0, otherwise y negated in place (may_create).
  int apply_sign(int s, int y);

 private:
  bool is_product(int n) {
    int c = ws_.oper_of(n);
    return c == kOpMult || c == kOpDiv || c == kOpMod;
  }
  void flip(int n) { ws_.set_value(n, -ws_.value(n)); }

  Workspace& ws_;
};

}  // namespace vorn
