// The math module: one operator or permanent function at a time, with every
// numeric check and message.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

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

// The rules of the steps, each in one place: the module applies them with
// their messages, and its common roads, which the walk also calls directly,
// take from them only what gives a value without a message.
namespace rules {

// The truncating remainder, with the sign of its first operand.
inline double amod(double x, double y) { return x - y * std::trunc(x / y); }

// x^k as |k| products, inverted for a negative k, so that a negative base
// keeps the sign of (-1)^k.
inline double repeated_product(double x, std::int32_t k) {
  const std::int32_t n = k < 0 ? -k : k;
  if (n == 0) return 1.0;
  double p = x;  // 1 * x, exactly
  for (std::int32_t i = 1; i < n; ++i) p *= x;
  return k < 0 ? 1.0 / p : p;
}

// A whole exponent up to 100 on a product base: v receives the power, which
// the product alone gives. false for any other exponent or base.
inline bool product_power(double x, double y, double& v) {
  if (!(std::fabs(y) <= 100 && limits::product_base(std::fabs(x)) &&
        y == static_cast<double>(static_cast<std::int32_t>(y))))
    return false;
  v = repeated_product(x, static_cast<std::int32_t>(y));
  return true;
}

// The permanent function a call's code names, its sign and any fraction
// dropped; 0 for a code that names none.
inline int permanent_number(double code) {
  double a = std::fabs(code);
  return a >= 1 && a < kPermanentCount + 1 ? static_cast<int>(a) : 0;
}

// The message that refuses the argument y of function p, or none when p
// takes y. Each test is written so that a NaN is refused where the test
// of its domain refuses it. The domains of the tangent, the arcsine, the
// arccosine and the factorial are tested in uncommon_refusal, out of line,
// so that this stays small where the walk inlines it.
std::optional<Msg> uncommon_refusal(const Permanent& p, double y);
[[gnu::always_inline]] inline std::optional<Msg> refusal(const Permanent& p, double y) {
  auto refused_when = [](bool refused, Msg m) { return refused ? std::optional<Msg>(m) : std::nullopt; };
  switch (p.evaluation.domain) {
    case Domain::kAny:
    case Domain::kPowerOfTen: return std::nullopt;
    case Domain::kAngle: return refused_when(limits::angle_too_large(y), Msg::kTrigLarge);
    case Domain::kExponent: return refused_when(limits::exponent_too_large(y), Msg::kExponentLarge);
    case Domain::kLogarithm: return refused_when(y <= 0, Msg::kLogRefused);
    case Domain::kLogarithm10: return refused_when(y <= 0, Msg::kLog10Refused);
    case Domain::kSquareRoot: return refused_when(y < 0, Msg::kSqrtNegative);
    default: return uncommon_refusal(p, y);
  }
}

}  // namespace rules

class MathModule {
 public:
  static constexpr double PI = kPi;

  explicit MathModule(Errors& errors) : errors_(errors) {}

  // One step: a bracket group (the sign of code applied to y), a permanent
  // function of y, or the binary operator code applied to x and y (the code
  // must be positive). On a message the result is 0 and the error count up.
  // A result that is not finite is refused with its own message.
  double apply_operator(Kind kind, double code, double x, double y);
  // The common road of apply_operator, and its guard: the sum, difference,
  // product and quotient, and the powers the product alone gives, where the
  // result is finite; r receives it. false leaves the step to the rest of
  // apply_operator, which then has a message or the general power to give.
  static bool common_operator(double code, double x, double y, double& r) {
    auto is = [code](Oper oper) { return code == static_cast<double>(oper); };
    double v = 0.0;
    if (is(kOpAdd)) {
      v = x + y;
    } else if (is(kOpMult)) {
      v = x * y;
    } else if (is(kOpMinus)) {
      v = x - y;
    } else if (is(kOpDiv) && y != 0) {
      v = x / y;
    } else if (!(is(kOpPower) && rules::product_power(x, y, v))) {
      return false;
    }
    if (!std::isfinite(v)) return false;
    r = v;
    return true;
  }
  // The common road of permanent_function, and its guard: a function that
  // takes its argument and gives a finite value; r receives it. false
  // leaves the call to the rest of permanent_function, which then has a
  // message, the power of ten or no function to give.
  static bool common_function(double code, double y, double& r) {
    int f = rules::permanent_number(code);
    if (f == 0) return false;
    const Permanent& p = permanent(f);
    const Evaluation& e = p.evaluation;
    if (e.value == nullptr) return false;
    if (e.domain != Domain::kAny && rules::refusal(p, y)) return false;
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

}  // namespace vorn
