// The math module.
#include "eval/math.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "symbols/permanent_functions.h"

namespace vorn {

std::optional<Msg> rules::uncommon_refusal(const Permanent& p, double y) {
  constexpr double kTangentEps = static_cast<double>(1.0E-4f);
  bool degrees = p.unit == AngleUnit::kDegrees;
  switch (p.evaluation.domain) {
    case Domain::kTangent:
      if (limits::angle_too_large(y)) return Msg::kTrigLarge;
      if (degrees) {
        if (std::fabs(amod(y - 90, 180)) < kTangentEps) return Msg::kTangentDegrees;
      } else if (std::fabs(amod(y - kPi / 2, kPi)) < kTangentEps) {
        return Msg::kTangentRadians;
      }
      return std::nullopt;
    case Domain::kArcsin:
      if (std::fabs(y) <= 1) return std::nullopt;
      return degrees ? Msg::kArcsinDegrees : Msg::kArcsinRadians;
    case Domain::kArccos:
      if (std::fabs(y) <= 1) return std::nullopt;
      return degrees ? Msg::kArccosDegrees : Msg::kArccosRadians;
    case Domain::kFactorial:
      if (y > 170 || y < 0) return Msg::kFactorialRange;
      if (y != std::trunc(y)) return Msg::kFactorialFraction;
      return std::nullopt;
    default: return std::nullopt;  // the common domains: refusal tests them
  }
}

double MathModule::fail(Msg message) {
  errors_.report(message);
  return 0.0;
}

double MathModule::finite(double v) {
  if (std::isfinite(v)) return v;
  return fail(Msg::kOverflow);
}

double MathModule::apply_operator(Kind kind, double code, double x, double y) {
  if (kind != Kind::kMathOper)
    return kind == Kind::kFunction ? permanent_function(code, y) : fail(Msg::kMathFailure);
  if (double r = 0.0; common_operator(code, x, y, r)) return r;
  // What the common road leaves: a result out of range, a division by zero,
  // the general power, the bracket group and the remainder. The code is
  // compared as a double: one that is no whole number from 1 to 7 (or -1)
  // matches none.
  auto is = [code](int oper) { return code == static_cast<double>(oper); };
  if (is(kOpAdd) || is(kOpMult) || is(kOpMinus)) return fail(Msg::kOverflow);
  if (is(kOpDiv)) return fail(y != 0 ? Msg::kOverflow : x == 0 ? Msg::kZeroOverZero : Msg::kDivideBy0);
  if (is(kOpPower)) return power(x, y);
  if (is(kOpGroup)) return y;
  if (is(-kOpGroup)) return -y;
  if (is(kOpMod)) {
    if (y == 0) return x == 0 ? 0.0 : fail(Msg::kDivideBy0);
    return finite(rules::amod(x, y));
  }
  return fail(Msg::kUnknownMathOperator);
}

// Whole exponents up to 100 on a product base are repeated products; the
// rest go to the platform's power.
double MathModule::power(double x, double y) {
  if (x == 0) {
    if (y < 0) return fail(Msg::kZeroPower);
    return y == 0 ? 1.0 : 0.0;
  }
  if (y == 0) return 1.0;
  if (y == 1) return x;
  if (y == -1) return finite(1.0 / x);
  if (double v = 0.0; rules::product_power(x, y, v)) return finite(v);
  double ax = std::fabs(x);
  double t = y * std::log(ax);
  // Only a result too large is refused; one that underflows is a value, the
  // subnormal or 0, as the product of the same factors would be.
  if (t > 700) return fail(Msg::kPowerTooLarge);
  if (x < 0 && y != std::trunc(y)) return fail(Msg::kPowerNegative);
  // A NaN exponent has no whole part to convert: the platform's power.
  if (std::fabs(y) > 100 || std::isnan(y)) return finite(std::pow(x, y));
  auto k = static_cast<std::int32_t>(std::trunc(y));
  float yr = static_cast<float>(y);
  if (x >= 0 && static_cast<float>(k) != yr) return finite(std::pow(x, y));
  return finite(rules::repeated_product(x, k));
}

// The row of the function says what is tested and computed; the sign of
// the call is applied to the value last.
double MathModule::permanent_function(double code, double y) {
  if (double r = 0.0; common_function(code, y, r)) return r;
  // What the common road leaves: no function, a refused argument, the power
  // of ten, or a value out of range.
  int f = rules::permanent_number(code);
  if (f == 0) return 0.0;
  const Permanent& p = permanent(f);
  if (std::optional<Msg> message = rules::refusal(p, y)) return fail(*message);
  if (p.evaluation.value == nullptr) return (code < 0 ? -1.0 : 1.0) * power(10, y);  // with the power's tests
  return fail(Msg::kOverflow);
}

}  // namespace vorn
