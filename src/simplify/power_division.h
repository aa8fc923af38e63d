// Power and division rules: powers of quotients and of powers, nested quotients, numeric factors.
#pragma once

#include "simplify/builders.h"
#include "simplify/signs.h"

namespace vorn {

// These rules finish the sign and identity rules on powers, quotients and
// products with a quotient factor. They change the fresh copies of the
// current pass in place and build their results with the expression
// builders, bracketing operands that are binary operators or negative so
// that the result reads with the grouping it evaluates with.
class PowerDivision {
 public:
  enum class Side { kLeft, kRight };

  PowerDivision(Workspace& ws, Signs& signs, Builders& build) : ws_(ws), signs_(signs), build_(build) {}

  // b ^ e rewritten when b is a quotient or a power; 0 when no rule applies.
  // e may be replaced by its negation or a bracket over it.
  int power_rules(int b, int& e);
  // a / d with its signs gathered in front, its numeric factors cancelled
  // and nested quotients made into one. Never 0.
  int division_rules(int a, int d);
  // s times the numeric factor of a over that of d; a and d lose those
  // factors (a bare number becomes a new 1). A zero factor in d reports
  // " ! Divide by zero " and gives 1.
  double numeric_factor(int& a, int& d, int s);
  // x * (c/y) becomes (x*c)/y for a number or variable x and c (never with
  // a remainder, whose value would change). Gives the changed quotient, 0 when
  // the shape fits but the factors do not, -1 when the rule does not apply.
  int factor_into_quotient(int a, int b);
  // The son of quotient q on that side with its sign chain and its own minus
  // removed; s is multiplied by every sign removed (0 counts as 1).
  int signed_son(int q, int& s, Side side);

 private:
  int quotient_power(int c, int s, int& e);
  int power_power(int c, int e);
  int plain_quotient(int na, int nd, int s);
  bool joins_two_that_may_leave_range(int na, int nd, bool qa, bool qd);
  int quotient_over(int a, int na, int nd, int s);
  int over_quotient(int a, int na, int nd, int s);
  int quotient_over_quotient(int a, int d, int na, int nd, int s);
  double take_factor(int& x, double start);
  int bracket_binary(int x);
  int bracket_binary_or_negative(int x);
  bool whole_number(int x);

  Workspace& ws_;
  Signs& signs_;
  Builders& build_;
};

}  // namespace vorn
