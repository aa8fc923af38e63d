// The math module.
#include "eval/math.h"

#include <cmath>
#include <cstdint>
#include <optional>

#include "symbols/permanent_functions.h"

namespace vorn {

namespace {

constexpr double kTangentEps = static_cast<double>(1.0E-4f);

// The truncating remainder, with the sign of its first operand.
double amod(double x, double y) { return x - y * std::trunc(x / y); }

bool whole(double v) { return v == std::trunc(v); }

// m when the argument is refused, else none.
std::optional<Msg> refused_when(bool refused, Msg m) {
  return refused ? std::optional<Msg>(m) : std::nullopt;
}

// The message that refuses the argument y of function p, or none when p
// takes y.
std::optional<Msg> refusal(const Permanent& p, double y) {
  bool degrees = p.unit == AngleUnit::degrees;
  switch (p.evaluation.domain) {
    case Domain::any:
    case Domain::power_of_ten: return std::nullopt;
    case Domain::angle: return refused_when(limits::angle_too_large(y), Msg::trig_large);
    case Domain::tangent:
      if (limits::angle_too_large(y)) return Msg::trig_large;
      if (degrees) return refused_when(std::fabs(amod(y - 90, 180)) < kTangentEps, Msg::tangent_degrees);
      return refused_when(std::fabs(amod(y - MathModule::PI / 2, MathModule::PI)) < kTangentEps,
                          Msg::tangent_radians);
    case Domain::arcsin:
      if (std::fabs(y) <= 1) return std::nullopt;
      return degrees ? Msg::arcsin_degrees : Msg::arcsin_radians;
    case Domain::arccos:
      if (std::fabs(y) <= 1) return std::nullopt;
      return degrees ? Msg::arccos_degrees : Msg::arccos_radians;
    case Domain::exponent: return refused_when(limits::exponent_too_large(y), Msg::exponent_large);
    case Domain::logarithm: return refused_when(y <= 0, Msg::log_refused);
    case Domain::logarithm10: return refused_when(y <= 0, Msg::log10_refused);
    case Domain::square_root: return refused_when(y < 0, Msg::sqrt_negative);
    case Domain::factorial:
      if (y > 170 || y < 0) return Msg::factorial_range;
      return refused_when(!whole(y), Msg::factorial_fraction);
  }
  return std::nullopt;
}

// x^k as |k| products, inverted for a negative k.
double repeated_product(double x, std::int32_t k) {
  double p = 1.0;
  for (std::int32_t i = 0; i < (k < 0 ? -k : k); ++i) p *= x;
  return k < 0 ? 1.0 / p : p;
}

}  // namespace

double MathModule::fail(Msg message) {
  errors_.report(message);
  return 0.0;
}

double MathModule::finite(double v) {
  if (std::isfinite(v)) return v;
  return fail(Msg::overflow);
}

double MathModule::apply_operator(Kind kind, double code, double x, double y) {
  if (kind != Kind::MathOper)
    return kind == Kind::Function ? permanent_function(code, y) : fail(Msg::math_failure);
  // The code compared as a double, the common operators first: a code
  // that is no whole number from 1 to 7 (or -1) matches none.
  auto is = [code](int oper) { return code == static_cast<double>(oper); };
  if (is(ADD)) return finite(x + y);
  if (is(MULT)) return finite(x * y);
  if (is(MINUS)) return finite(x - y);
  if (is(DIV)) {
    if (y == 0) return fail(x == 0 ? Msg::zero_over_zero : Msg::divide_by_0);
    return finite(x / y);
  }
  if (is(EXP)) return power(x, y);
  if (is(IOPR)) return y;
  if (is(-IOPR)) return -y;
  if (is(MODOP)) {
    if (y == 0) return x == 0 ? 0.0 : fail(Msg::divide_by_0);
    return finite(amod(x, y));
  }
  return fail(Msg::unknown_math_operator);
}

// Whole exponents up to 100 are repeated products (so a negative base keeps
// the sign of (-1)^k); the rest go to the platform's power.
double MathModule::power(double x, double y) {
  if (x == 0) {
    if (y < 0) return fail(Msg::zero_power);
    return y == 0 ? 1.0 : 0.0;
  }
  if (y == 0) return 1.0;
  if (y == 1) return x;
  if (y == -1) return finite(1.0 / x);
  // A whole exponent up to 100 on such a base: the product alone.
  double ax = std::fabs(x);
  if (std::fabs(y) <= 100 && limits::product_base(ax) &&
      y == static_cast<double>(static_cast<std::int32_t>(y))) {
    return finite(repeated_product(x, static_cast<std::int32_t>(y)));
  }
  double t = y * std::log(ax);
  // Only a result too large is refused; one that underflows is a value, the
  // subnormal or 0, as the product of the same factors would be.
  if (t > 700) return fail(Msg::power_too_large);
  if (x < 0 && !whole(y)) return fail(Msg::power_negative);
  // A NaN exponent has no whole part to convert: the platform's power.
  if (std::fabs(y) > 100 || std::isnan(y)) return finite(std::pow(x, y));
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
    if (std::optional<Msg> message = refusal(permanent(f), y)) return fail(*message);
  }
  double s = code < 0 ? -1.0 : 1.0;
  if (e.value == nullptr) return s * power(10, y);  // EXP10, with the tests of the power
  double v = s * e.value(y);
  return e.may_overflow ? finite(v) : v;
}

}  // namespace vorn
