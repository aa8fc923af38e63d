// The math module: one operator or permanent function at a time, with every
// numeric check and message.
#pragma once

#include "workspace/errors.h"
#include "workspace/nodes.h"

namespace vorn {

class MathModule {
 public:
  // pi as VORN uses it everywhere: the single-precision value, widened.
  static constexpr double PI = 3.1415927410125732;

  explicit MathModule(Errors& errors) : errors_(errors) {}

  // One step: a bracket group (the sign of code applied to y), a permanent
  // function of y, or the binary operator code applied to x and y (the code
  // must be positive). On a message the result is 0 and the error count up.
  // A result that is not finite is refused with its own message.
  double apply_operator(Kind kind, double code, double x, double y);
  double power(double x, double y);
  double permanent_function(double code, double y);

 private:
  double finite(double v);
  double fail(const char* message);

  Errors& errors_;
};

// The message for a result that overflows the double range.
inline constexpr const char* kOverflowMessage = " ! Result too large (overflow) ";

}  // namespace vorn
