// Expression builders shared by the derivative and the simplifier.
#pragma once

#include "eval/math.h"
#include "workspace/nodes.h"

namespace vorn {

// The builders link existing subtrees without copying them, so results share
// nodes with their operands. build_binary applies the obvious
// simplifications first (folding two numbers, adding zero, multiplying by
// one or zero, powers of zero and one) and puts every compound result inside
// a positive bracket group, which is what shows a reader the grouping.
class Builders {
 public:
  Builders(Workspace& ws, MathModule& math) : ws_(ws), math_(math) {}

  // Whose division by a zero constant the builders report: the derivative's
  // (" ! Divide by 0 in derivative ") or the simplifier's. The simplifier
  // says so while it runs; otherwise it is the derivative's.
  enum class User { kDerivative, kSimplifier };
  User user(User u) {
    User old = user_;
    user_ = u;
    return old;
  }
  // The simplifier's for as long as it lives; the user before comes back.
  class SimplifierUse {
   public:
    explicit SimplifierUse(Builders& b) : b_(b), saved_(b.user(User::kSimplifier)) {}
    ~SimplifierUse() { b_.user(saved_); }
    SimplifierUse(const SimplifierUse&) = delete;
    SimplifierUse& operator=(const SimplifierUse&) = delete;

   private:
    Builders& b_;
    User saved_;
  };

  // A new positive bracket group over x.
  int bracket(int x);
  // bracket(x) when x is a MathOper whose VALUE is not exactly +1.
  int bracket_if_binary(int x);
  // LOG([x]).
  int log_of(int x);
  // a op b, simplified. op may also be +1 or -1 with a = NIL: a bracket group
  // of that sign over b (a negative one inside a further positive group).
  int build_binary(int op, int a, int b);
  // build_binary without a positive bracket group at the top of its result.
  int build_binary_bare(int op, int a, int b);
  int build_binary_value(int op, int a, float x);

  // What the rules see of an operand, through its chain of bracket groups
  // and their signs: whether it is a number, the number 0, and the number.
  bool is_number(int x) const;
  bool is_zero(int x) const;
  double number_of(int x) const;

  // Whether x may leave the double range over ordinary arguments (some
  // hundreds), so that a product or a power of it with another such
  // subtree may overflow, or underflow to a zero that is then divided by,
  // where the expression it came from does not: x holds a call of an
  // exponential function or of a user function, a power whose exponent is
  // not a number of at most 16 in magnitude, or a number beyond 1E+-100.
  // A tree deeper than the walk's guard counts as one.
  bool may_leave_range(int x) const;
  // The simplifier's guard: whether its rules are to keep an eye on the
  // range at all, which they need not when the tree they start from holds
  // nothing that may leave it (the rules never make such a subtree); then
  // whether x may leave the range.
  void watch_range(int root) { watch_range_ = may_leave_range(root); }
  bool range_at_risk(int x) const { return watch_range_ && may_leave_range(x); }

 private:
  struct Operand {
    Kind kind;
    double value;
  };
  Operand effective(int x) const;
  int build(int op, int a, int b, bool bare);
  int value_node(double v) { return ws_.make_leaf(v, Kind::kValue); }

  Workspace& ws_;
  MathModule& math_;
  User user_ = User::kDerivative;
  bool watch_range_ = true;
};

}  // namespace vorn
