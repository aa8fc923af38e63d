// Sign and identity rules: neutral and absorbing elements, signs, inverse function pairs.
#pragma once

#include "simplify/builders.h"
#include "simplify/options.h"
#include "simplify/power_division.h"
#include "simplify/signs.h"

namespace vorn {

// The first half of the algebra stage, applied to every processed node:
// x*1, x*0, x+0, x-0, 0-x, x^1, x^0, x/1 and 0/x lose their neutral or
// absorbing operand; x + -a becomes x - a and x * -a becomes -x * a; groups
// that only wrap a sum go; a permanent function of its own inverse gives the
// argument; powers and quotients go on to the power and division rules.
// Reads kSignAndDivision and factor_into_quotient. Works in place on the current pass's
// fresh copies.
class SimpRules {
 public:
  SimpRules(Workspace& ws, Signs& signs, PowerDivision& pd, const SimpOptions& options)
      : ws_(ws), signs_(signs), pd_(pd), options_(options) {}

  // The node that replaces n: n itself (perhaps changed), a son, or new.
  int simp_rules(int n);
  // The argument group of the inner call when f is a function applied to its
  // own inverse, 0 when no rule applies.
  int inverse_pair(int f);

 private:
  int mult_rules(int n, int l, int r);
  int add_rules(int n, int l, int r);
  int minus_rules(int n, int l, int r);
  int exp_rules(int n, int l, int r);
  int div_rules(int l, int r);
  int drop_left_sum_group(int n, int l);
  void set_oper(int n, int code);
  int zero() { return ws_.make_leaf(0.0, Kind::kValue); }

  Workspace& ws_;
  Signs& signs_;
  PowerDivision& pd_;
  const SimpOptions& options_;
};

}  // namespace vorn
