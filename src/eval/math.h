// The math module: one operator or permanent function at a time, with every
// numeric check and message.
#pragma once

#include <cmath>
#include <limits>

#include "symbols/permanent_functions.h"
#include "workspace/errors.h"
#include "workspace/nodes.h"

namespace vorn {

// A sum of numbers that the simplifier collects (like terms, a coefficient,
// exponents of like factors) is 0 when it cancels to within a few units in
// the last place of the largest number collected: what is left is the
// rounding of those numbers (0.1*3 - 0.3 leaves 5.6E-17), not a term.
inline constexpr double kCancelUlps = 4.0;
inline double collected_sum(double sum, double largest) {
  double noise = kCancelUlps * std::numeric_limits<double>::epsilon() * std::fabs(largest);
  return std::fabs(sum) <= noise ? 0.0 : sum;
}

// The limits that refuse an argument or call for the general power, in one
// place: the module's checks and the walk's direct steps both read them.
namespace limits {
// An angle, read as degrees, at or beyond 1.0E10 radians.
inline bool angle_too_large(double y) { return std::fabs(formula::radians_of(y)) >= 1.0E10; }
inline bool exponent_too_large(double y) { return y >= 750; }
// A base whose whole powers up to 100 stay far inside the range
// (|y * log|x|| below 691): the product alone gives them.
inline bool product_base(double ax) { return ax >= 1.0E-3 && ax <= 1.0E3; }
}  // namespace limits

class MathModule {
 public:
  static constexpr double PI = kPi;

  explicit MathModule(Errors& errors) : errors_(errors) {}

  // One step: a bracket group (the sign of code applied to y), a permanent
  // function of y, or the binary operator code applied to x and y (the code
  // must be positive). On a message the result is 0 and the error count up.
  // A result that is not finite is refused with its own message.
  double apply_operator(Kind kind, double code, double x, double y);
  // The common binary operators where apply_operator gives a value without a
  // message: r receives it. false leaves the step to apply_operator.
  static bool common_operator(double code, double x, double y, double& r) {
    auto is = [code](Oper oper) { return code == static_cast<double>(oper); };
    double v = 0.0;
    if (is(ADD)) {
      v = x + y;
    } else if (is(MULT)) {
      v = x * y;
    } else if (is(MINUS)) {
      v = x - y;
    } else if (is(DIV) && y != 0) {
      v = x / y;
    } else if (is(EXP) && (y == 2 || y == 3) && limits::product_base(std::fabs(x))) {
      v = y == 2 ? x * x : x * x * x;  // the repeated product of power()
    } else {
      return false;
    }
    if (!std::isfinite(v)) return false;
    r = v;
    return true;
  }
  // The permanent functions of an argument that passes their test, where
  // permanent_function gives a value without a message: r receives it.
  // false leaves the call to permanent_function.
  static bool common_function(double code, double y, double& r) {
    double a = std::fabs(code);
    if (!(a >= 1 && a < kPermanentCount + 1)) return false;
    const Evaluation& e = permanent(static_cast<int>(a)).evaluation;
    bool takes = false;
    switch (e.domain) {
      case Domain::any: takes = true; break;
      // The tests of the module's refusals, so that a NaN goes the same way.
      case Domain::angle: takes = !limits::angle_too_large(y); break;
      case Domain::exponent: takes = !limits::exponent_too_large(y); break;
      case Domain::logarithm:
      case Domain::logarithm10: takes = !(y <= 0); break;
      case Domain::square_root: takes = !(y < 0); break;
      default: break;
    }
    if (!takes || e.value == nullptr) return false;
    double v = (code < 0 ? -1.0 : 1.0) * e.value(y);
    if (e.may_overflow && !std::isfinite(v)) return false;
    r = v;
    return true;
  }
  double power(double x, double y);
  double permanent_function(double code, double y);

 private:
  double finite(double v);
  double fail(Msg message);

  Errors& errors_;
};

// The message for a result that overflows the double range.

}  // namespace vorn
