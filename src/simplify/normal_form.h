// The normal form of /SIMP 4: a function as one quotient of expanded,
// collected polynomials in lowest terms.
//
// What it does, on the tree that level 3 left:
//   - every product of sums and every whole power of a sum is expanded (a
//     power only when its expansion has at most kExpandTerms terms: a larger
//     one, (X+1)^40, stays a power of the collected sum), like terms are
//     collected with exact coefficients;
//   - a sum of quotients is put over one denominator, and the greatest
//     common divisor of numerator and denominator is cancelled, as
//     polynomials in the argument, the other variables and the calls of
//     functions, each with its inside in normal form first;
//   - identities that hold for every argument:
//       SIN(a)^2 + COS(a)^2 = 1 in both units, EXP(a)*EXP(b) = EXP(a+b),
//       f(-a) = -f(a) for the odd functions (SIN, TAN, their inverses,
//       SINH, TANH, INT, the angle conversions), f(-a) = f(a) for the even
//       ones (COS, COSH, ABS), SQRT(a)^2 = a, (-X)^n by expansion;
//     never one that holds on part of the line only (LOG of a product, SQRT
//     of a square, X^A*X^B);
//   - terms in falling powers of the argument, the number last.
// Wherever the source is defined, the result has its value; cancelling may
// define it where the source was not ((X^2-1)/(X+1) is X-1, at -1 too).
// Coefficients are exact fractions; a result whose coefficients are no
// doubles, a bound on sizes or work, or a result that would not fit the free
// workspace gives no normal form, and the tree stays as it was.
#pragma once

#include <string>

#include "workspace/nodes.h"

namespace vorn {

class NormalForm {
 public:
  // A sum is expanded in its whole power when the expansion has at most
  // this many terms.
  static constexpr int kExpandTerms = 40;

  explicit NormalForm(Workspace& ws) : ws_(ws) {}

  struct Result {
    int root = NIL;     // NIL: no normal form
    int size = 0;       // its nodes, positive bracket groups not counted
    std::string print;  // the same text for the same tree
  };
  // The normal form of the tree at root as a new tree, built only when the
  // free workspace holds it three times over (for the passes that follow).
  // Nothing is reported, whatever the outcome.
  Result normal_form(int root);

  // The nodes of the tree at root, positive bracket groups not counted: the
  // size a reader sees.
  static int size_of(Workspace& ws, int root);

 private:
  Workspace& ws_;
};

}  // namespace vorn
