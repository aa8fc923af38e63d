// Equation text in LaTeX: a user function as one line of math for a document.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/nodes.h"

namespace vorn {

// The line shows the meaning the tree has, with the fewest brackets that
// keep it:
//   - a quotient is \frac{a}{b}; a power a^{b}, its base bracketed unless it
//     is a plain number, a name or a call (so the negated variable of -X^2
//     gives \left(-x\right)^{2}, and 2^3^2 gives \left(2^{3}\right)^{2});
//   - an explicit product a \cdot b, the remainder a \bmod b;
//   - EXP e^{u}, EXP10 10^{u}, SQRT \sqrt{u}, ABS \left|u\right|, FACT u!,
//     LOG \ln, LOG10 \log_{10}, INT \operatorname{trunc}; the other calls
//     \sin\left(u\right) and so on; a degree form shows its unit:
//     \sin\left(u^{\circ}\right); its inverse gives degrees:
//     \frac{180}{\pi} \cdot \arcsin\left(u\right); RADTODEG(u) is
//     \frac{180}{\pi} \cdot u and DEGTORAD(u) \frac{\pi}{180} \cdot u;
//   - numbers with the fewest significant digits that read back as the
//     number (1.000004, 0.123456789), whole numbers below 2E9 in full, and
//     1.5 \cdot 10^{-6} outside 1E-4 to 1E6; PI is \pi, E is e;
//   - a one-letter argument or variable in italics, lower case (x); a longer
//     name \mathrm{ABC}; function names keep their case and their primes
//     (F', \mathrm{F1}'').
class LatexText {
 public:
  LatexText(Workspace& ws, Variables& variables, Functions& functions);

  // "F(x) = ..." for the user function in slot, appended to out. A variable
  // or function number outside its table is reported (and the rest of the
  // line still written); the caller tests the error count.
  void function_line(int slot, std::string& out);
  // The math of the tree at root alone; argument names variable slot 1.
  void tree_latex(int root, std::string_view argument, std::string& out);

  // A number as the line writes it (its sign included).
  static void number(double v, std::string& out);
  // A name: a variable's (lower-cased when it is one letter) or a function's.
  static void name(std::string_view name, bool variable, std::string& out);

  // Where a node stands; it decides which shapes need a bracket there.
  enum class Place : unsigned char {
    kFree,        // alone, inside a group of its own, an exponent, a fraction
    kPlusRight,   // right of +
    kMinusRight,  // right of -
    kTimesLeft,
    kTimesRight,
    kModLeft,
    kModRight,
    kBase,  // base of a power, of the degree sign, of the factorial
    kNegated,
  };

 private:
  // The shape of a node as the line shows it at its top.
  enum class Shape : unsigned char {
    kAtom,
    kCall,
    kNegated,
    kSum,
    kProduct,
    kRemainder,
    kQuotient,
    kPower,
    kFactorial
  };
  struct Task {
    int node;  // -1: a piece of text
    Place place;
    std::string_view text;
  };

  int unwrap(int n) const;
  Shape shape_of(int n) const;
  bool leads_with_minus(int n) const;
  bool needs_bracket(int n, Place place) const;
  void expand(int n, Place place, std::string& out);
  void call(int n, int number, std::string& out);
  void push_text(std::string_view text) { tasks_.push_back({-1, Place::kFree, text}); }
  void push_node(int n, Place place) { tasks_.push_back({n, place, {}}); }

  Workspace& ws_;
  Variables& variables_;
  Functions& functions_;
  std::string_view argument_;
  std::vector<Task> tasks_;
};

}  // namespace vorn
