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
// keep it, as a textbook writes it:
//   - a quotient is \frac{a}{b}; a power a^{b}, its base bracketed unless it
//     is a plain number, a name or a call (so the negated variable of -X^2
//     gives \left(-X\right)^{2}, and 2^3^2 gives \left(2^{3}\right)^{2});
//   - a product is its factors side by side: the signs of its factors are
//     one sign in front (a factor -1 is only a sign), the numbers stand
//     first, then pi and e, then the rest in their order (X^2*(-1)*P is
//     -X^{2} P, X*3 is 3 X); \cdot stands where juxtaposition would misread:
//     before a factor that starts with a digit (2 \cdot 3, 3 \cdot 2^{X}),
//     between a number and a fraction (2 \cdot \frac{X}{3}), and beside a
//     name of several upright letters unless a number stands before it
//     (X \cdot \mathrm{RATE});
//   - the remainder a \bmod b;
//   - EXP e^{u}, EXP10 10^{u}, SQRT \sqrt{u}, ABS \left|u\right|, FACT u!,
//     LOG \ln, LOG10 \log_{10}, INT \operatorname{trunc}; the other calls
//     \sin\left(u\right) and so on; a degree form shows its unit:
//     \sin\left(u^{\circ}\right); its inverse gives degrees:
//     \frac{180}{\pi} \arcsin\left(u\right); RADTODEG(u) is
//     \frac{180}{\pi} u and DEGTORAD(u) \frac{\pi}{180} u;
//   - numbers with the fewest significant digits that read back as the
//     number (1.000004, 0.123456789), whole numbers below 2E9 in full, and
//     1.5 \cdot 10^{-6} outside 1E-4 to 1E6; PI is \pi, E is e;
//   - names as VORN lists them, upper case: one letter in italics (X), more
//     upright (\mathrm{RATE}); a name that spells a Greek letter is that
//     letter (THETA is \theta); trailing digits or the part after "_" are a
//     subscript (V0 is V_{0}, SIGMA_MAX \sigma_{\mathrm{MAX}}); primes stay
//     (F', F_{1}'').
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
  // A name of a variable, an argument or a function.
  static void name(std::string_view name, std::string& out);
  // Whether the name starts with upright letters (\mathrm{...}): beside
  // another factor it needs a \cdot.
  static bool upright(std::string_view name);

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
  // How the text of an operand begins, which decides whether a factor
  // before it needs a \cdot.
  enum class Lead : unsigned char { kDigit, kFraction, kUpright, kOther };
  // A factor of a product; positive: written without the sign its node
  // carries (the product's sign has it).
  struct Factor {
    int node;
    bool positive;
  };
  struct Task {
    int node;  // -1: a piece of text
    Place place;
    bool positive;
    std::string_view text;
  };

  int unwrap(int n) const;
  Shape shape_of(int n, bool positive = false) const;
  bool leads_with_minus(int n) const;
  bool needs_bracket(int n, Place place, bool positive = false) const;
  bool product_factors(int n, std::vector<Factor>& factors) const;
  Lead lead_of(Factor f, Place place) const;
  bool ends_upright(Factor f) const;
  std::string_view between(Factor left, Factor right) const;
  std::string_view after_constant_factor(int argument) const;
  const Name* variable_of(int n) const;
  void expand(Task t, std::string& out);
  void product(int n, std::string& out);
  void call(int n, int number, std::string& out);
  void push_text(std::string_view text) { tasks_.push_back({-1, Place::kFree, false, text}); }
  void push_node(int n, Place place, bool positive = false) { tasks_.push_back({n, place, positive, {}}); }

  Workspace& ws_;
  Variables& variables_;
  Functions& functions_;
  std::string_view argument_;
  std::vector<Task> tasks_;
};

}  // namespace vorn
