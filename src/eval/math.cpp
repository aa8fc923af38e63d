// The math module.
#include "eval/math.h"

#include <cmath>
#include <cstdint>

namespace vorn {

namespace {

constexpr double kTwoPi = 2.0 * MathModule::PI;
constexpr double kTangentEps = static_cast<double>(1.0E-4f);

// The truncating remainder, with the sign of its first operand.
double amod(double x, double y) { return x - y * std::trunc(x / y); }

bool whole(double v) { return v == std::trunc(v); }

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
  if (std::fabs(t) > 700) return fail("! Exponentiation error: too large");
  if (x < 0 && !whole(y)) return fail("! Exponentiation error: negative number");
  if (std::fabs(y) > 100) return finite(std::pow(x, y));
  auto k = static_cast<std::int32_t>(std::trunc(y));
  float yr = static_cast<float>(y);
  if (x >= 0 && static_cast<float>(k) != yr) return finite(std::pow(x, y));
  return finite(repeated_product(x, k));
}

double MathModule::permanent_function(double code, double y) {
  double a = std::fabs(code);
  int f = a <= 59 ? static_cast<int>(a) : 0;
  double s = code < 0 ? -1.0 : 1.0;
  double r = (y / 360.0) * kTwoPi;
  if (f >= 1 && f <= 6 && std::fabs(r) >= 1.0E10) return fail(" ! Trig Function fails with large numbers");
  switch (f) {
    case 1: return s * std::sin(r);
    case 2: return s * std::cos(r);
    case 3:
      if (std::fabs(amod(y - 90, 180)) < kTangentEps) return fail(" ! Bad argument to tangent (DEGREES) ");
      return finite(s * std::tan(r));
    case 4: return s * std::sin(y);
    case 5: return s * std::cos(y);
    case 6:
      if (std::fabs(amod(y - PI / 2, PI)) < kTangentEps) return fail(" ! Bad argument to tangent (RADIAN) ");
      return finite(s * std::tan(y));
    case 7:
      if (std::fabs(y) > 1) return fail(" ! IMPOSSIBLE ARCSIN ");
      return s * (std::asin(y) / kTwoPi) * 360;
    case 8:
      if (std::fabs(y) > 1) return fail(" ! IMPOSSIBLE ARCCOS ");
      return s * (std::acos(y) / kTwoPi) * 360;
    case 9: return s * (std::atan(y) / kTwoPi) * 360;
    case 10:
      if (std::fabs(y) > 1) return fail(" ! IMPOSSIBLE ARCSINR ");
      return s * std::asin(y);
    case 11:
      if (std::fabs(y) > 1) return fail(" ! IMPOSSIBLE ARCCOSR ");
      return s * std::acos(y);
    case 12: return s * std::atan(y);
    case 13: return s * std::fabs(y);
    case 14:
      if (y >= 750) return fail(" ! Value to large to exponentiate");
      return finite(s * std::exp(y));
    case 15: return s * power(10, y);
    case 16:
      if (y <= 0) return fail(" ! CAN NOT TAKE LOG. ");
      return s * std::log(y);
    case 17:
      if (y <= 0) return fail(" ! CAN NOT TAKE LOG10 ");
      return s * std::log10(y);
    case 18: return s * std::trunc(y);  // exact for every double, also beyond 32 bits
    case 19:
      if (y < 0) return fail(" ! Square Root of negative number ");
      return s * std::sqrt(y);
    case 20: return finite(s * (y / kTwoPi) * 360);
    case 21: return s * r;
    case 22: return finite(s * std::sinh(y));
    case 23: return finite(s * std::cosh(y));
    case 24: return s * std::tanh(y);
    case 25: {
      if (y > 170 || y < 0) return fail("  !  > 170 or <0, can Not take factorial ");
      if (!whole(y)) return fail("  ! Can Not take factorial of fraction ");
      double p = 1.0;
      for (int i = 2; i <= static_cast<int>(y); ++i) p *= i;
      return s * p;
    }
    default: return 0.0;
  }
}

}  // namespace vorn
