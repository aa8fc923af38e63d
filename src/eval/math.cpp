// The math module.
#include "eval/math.h"

#include <cmath>
#include <cstdint>

#include "symbols/permanent_functions.h"

namespace vorn {

namespace {

constexpr double kTangentEps = static_cast<double>(1.0E-4f);

// The truncating remainder, with the sign of its first operand.
double amod(double x, double y) { return x - y * std::trunc(x / y); }

bool whole(double v) { return v == std::trunc(v); }

constexpr const char* kLargeAngle = " ! Trig Function fails with large numbers";

// The message that refuses the argument y of function p, or nullptr when p
// takes y.
const char* refusal(const Permanent& p, double y) {
  bool degrees = p.unit == AngleUnit::degrees;
  double r = formula::radians_of(y);  // the limit reads every angle as degrees
  switch (p.evaluation.domain) {
    case Domain::any:
    case Domain::power_of_ten: return nullptr;
    case Domain::angle: return std::fabs(r) >= 1.0E10 ? kLargeAngle : nullptr;
    case Domain::tangent:
      if (std::fabs(r) >= 1.0E10) return kLargeAngle;
      if (degrees) return std::fabs(amod(y - 90, 180)) < kTangentEps ? " ! Bad argument to tangent (DEGREES) " : nullptr;
      return std::fabs(amod(y - MathModule::PI / 2, MathModule::PI)) < kTangentEps
                 ? " ! Bad argument to tangent (RADIAN) "
                 : nullptr;
    case Domain::arcsin:
      if (std::fabs(y) <= 1) return nullptr;
      return degrees ? " ! IMPOSSIBLE ARCSIN " : " ! IMPOSSIBLE ARCSINR ";
    case Domain::arccos:
      if (std::fabs(y) <= 1) return nullptr;
      return degrees ? " ! IMPOSSIBLE ARCCOS " : " ! IMPOSSIBLE ARCCOSR ";
    case Domain::exponent: return y >= 750 ? " ! Value to large to exponentiate" : nullptr;
    case Domain::logarithm: return y <= 0 ? " ! CAN NOT TAKE LOG. " : nullptr;
    case Domain::logarithm10: return y <= 0 ? " ! CAN NOT TAKE LOG10 " : nullptr;
    case Domain::square_root: return y < 0 ? " ! Square Root of negative number " : nullptr;
    case Domain::factorial:
      if (y > 170 || y < 0) return "  !  > 170 or <0, can Not take factorial ";
      return whole(y) ? nullptr : "  ! Can Not take factorial of fraction ";
  }
  return nullptr;
}

// x^k as |k| products, inverted for a negative k.
double repeated_product(double x, std::int32_t k) {
  double p = 1.0;
  for (std::int32_t i = 0; i < (k < 0 ? -k : k); ++i) p *= x;
  return k < 0 ? 1.0 / p : p;
}

}  // namespace

double MathModule::fail(const char* message) {
  errors_.report(message);
  return 0.0;
}

double MathModule::finite(double v) {
  if (std::isfinite(v)) return v;
  return fail(kOverflowMessage);
}

double MathModule::apply_operator(Kind kind, double code, double x, double y) {
  if (kind == Kind::MathOper && std::fabs(code) == 1.0) return code < 0 ? -y : y;
  if (kind == Kind::Function) return permanent_function(code, y);
  if (kind != Kind::MathOper) return fail(" ! Failure in Math Module ");
  // In 0 < code < 8 the conversion to int is defined and truncates.
  switch (code > 0 && code < 8 && code == static_cast<double>(static_cast<int>(code)) ? static_cast<int>(code) : 0) {
    case ADD: return finite(x + y);
    case MINUS: return finite(x - y);
    case MULT: return finite(x * y);
    case DIV:
      if (y == 0) return fail(x == 0 ? " ! 0/0 is undefined " : " ! Divide by 0 ");
      return finite(x / y);
    case MODOP:
      if (y == 0) return x == 0 ? 0.0 : fail(" ! Divide by 0 ");
      return finite(amod(x, y));
    case EXP: return power(x, y);
    default: return fail(" ! Unrecognized math operator ");
  }
}

// Whole exponents up to 100 are repeated products (so a negative base keeps
// the sign of (-1)^k); the rest go to the platform's power.
double MathModule::power(double x, double y) {
  if (x == 0) {
    if (y < 0) return fail(" ! Bad Exponentiation of 0.0 ");
    return y == 0 ? 1.0 : 0.0;
  }
  if (y == 0) return 1.0;
  if (y == 1) return x;
  if (y == -1) return finite(1.0 / x);
  // A whole exponent up to 100 on a base from 1E-3 to 1E3 keeps
  // |y * log|x|| below 691, far inside the limit: the product alone.
  double ax = std::fabs(x);
  if (std::fabs(y) <= 100 && ax >= 1.0E-3 && ax <= 1.0E3 && y == static_cast<double>(static_cast<std::int32_t>(y))) {
    return finite(repeated_product(x, static_cast<std::int32_t>(y)));
  }
  double t = y * std::log(ax);
  // Only a result too large is refused; one that underflows is a value, the
  // subnormal or 0, as the product of the same factors would be.
  if (t > 700) return fail("! Exponentiation error: too large");
  if (x < 0 && !whole(y)) return fail("! Exponentiation error: negative number");
  if (std::fabs(y) > 100) return finite(std::pow(x, y));
  auto k = static_cast<std::int32_t>(std::trunc(y));
  float yr = static_cast<float>(y);
  if (x >= 0 && static_cast<float>(k) != yr) return finite(std::pow(x, y));
  return finite(repeated_product(x, k));
}

// The row of the function says what is tested and computed; the sign of
// the call is applied to the value last.
double MathModule::permanent_function(double code, double y) {
  double a = std::fabs(code);
  int f = a <= 59 ? static_cast<int>(a) : 0;
  if (f < 1 || f > kPermanentCount) return 0.0;
  const Evaluation& e = permanent(f).evaluation;
  if (e.domain != Domain::any) {
    if (const char* message = refusal(permanent(f), y)) return fail(message);
  }
  double s = code < 0 ? -1.0 : 1.0;
  if (e.value == nullptr) return s * power(10, y);  // EXP10, with the tests of the power
  double v = s * e.value(y);
  return e.may_overflow ? finite(v) : v;
}

}  // namespace vorn
