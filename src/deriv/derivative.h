// The symbolic derivative of a user function with respect to its argument.
#pragma once

#include <string_view>

#include "eval/math.h"
#include "simplify/builders.h"
#include "simplify/driver.h"
#include "symbols/functions.h"
#include "workspace/nodes.h"

namespace vorn {

// The variable of differentiation is the argument slot, variable 1; every
// other variable is a constant. The derivative tree shares nodes with its
// input and links the constant nodes; it lives once it is stored as a
// function, so no collection may run between the copy it is built from and
// the store.
class Deriver {
 public:
  Deriver(Workspace& ws, Functions& functions, MathModule& math, Builders& builders, Simplifier& simplifier);

  // /DERIV: stores the derivative of user function f as user function g
  // (new, or overwritten) with argument name argname. status is 1 on entry
  // and 0 on success; on failure nothing is stored.
  void derive_function(std::string_view f, std::string_view g, std::string_view argname, int& status);
  // The root of the derivative of the tree at root. Not to be used when the
  // error count is non-zero on return.
  int derivative(int root);
  // f'(u) for the signed function number f, without the factor du: a new
  // group whose sign is the rule's sign times the call's.
  int function_derivative(int f, int u);
  // A new call node (its argument not set) of the function named for the
  // derivative of user function k: its first 11 characters and "'". NIL when
  // there is none.
  int derivative_function(int k);

 private:
  struct Step;
  void enter(Step& w);
  void resume(Step& w, int n, int saved, int code);
  void descend(Step& w, int n, int saved, int code, int son);
  void done(Step& w, int result);
  int build(int op, int a, int b) { return builders_.build_binary(op, a, b); }
  int finish_power(int n, int da, int db);
  int constant_power(int n, int da);
  int finish_quotient(int n, int da, int db);
  int magnitude_argument(int n);
  void unwind(int depth);
  int call(int number, int argument);
  int raw(int op, int a, int b);
  int log_ten();

  Workspace& ws_;
  Functions& functions_;
  MathModule& math_;
  Builders& builders_;
  Simplifier& simplifier_;
};

}  // namespace vorn
