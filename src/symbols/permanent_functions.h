// The permanent functions: one table, keyed by the function number, that
// holds all the system knows of each of them: the name and alias the lexer
// reads, the unit of its angle, the inverse the simplifier cancels, what the
// math module tests and computes, and how the derivative is built. The
// checks at the end tie the table to the numbers.
#pragma once

#include <array>
#include <cmath>
#include <string_view>

namespace vorn {

// Permanent function numbers; NO_FUNCTION marks "none" in the table.
// clang-format off
enum PermanentFunction : int {
  NO_FUNCTION = 0,
  SIND, COSD, TAND, SINR, COSR, TANR, ARCSIND, ARCCOSD, ARCTAND,
  ARCSINR, ARCCOSR, ARCTANR, ABS_F, EXP_F, EXP10, LOG_F, LOG10_F, INT_F,
  SQRT_F, RADTODEG, DEGTORAD, SINH_F, COSH_F, TANH_F, FACT,
};
// clang-format on

inline constexpr int kPermanentCount = FACT;

// The unit of a trigonometric function's angle (the argument of the sine,
// cosine and tangent, the result of their inverses); an alias names the form
// whose unit is in force.
enum class AngleUnit : unsigned char { none, degrees, radians };

// What the math module tests before it computes; it holds the messages.
enum class Domain : unsigned char {
  any,           // every argument
  angle,         // the argument, read as degrees, is below 1E10 radians
  tangent,       // that, and no odd multiple of a right angle (in the unit)
  arcsin,        // |y| <= 1
  arccos,        // |y| <= 1
  exponent,      // y < 750
  power_of_ten,  // the tests of the power 10^y, which also gives the value
  logarithm,     // y > 0
  logarithm10,   // y > 0
  square_root,   // y >= 0
  factorial,     // a whole y from 0 to 170
};

// The value, once the domain is tested, before the sign of the call; a
// result that may overflow is tested for it.
struct Evaluation {
  Domain domain;
  double (*value)(double);  // nullptr only for the power of ten
  bool may_overflow;
};

// How f'(u) is built, without the factor du. g is the function called in the
// result. A degree form carries its unit's factor as a call around the
// radian-style result: DEGTORAD(COSD(u)) for SIND, RADTODEG(1/[SQRT(...)])
// for ARCSIND, the conversions the functions themselves make, so that a
// listing reads back exactly.
enum class Shape : unsigned char {
  call,             // g(u)
  one_over_square,  // 1/g(u)^2
  arc_sine,         // 1/[SQRT([1 - inner^2])]
  arc_cosine,       // -1/[SQRT([1 - inner^2])]
  arc_tangent,      // 1/[1 + inner^2]
  power_of_ten,     // g(u)*LOG([10])
  logarithm,        // 1/u
  logarithm10,      // 1/[u*LOG([10])]
  square_root,      // 1/[2*g(u)]
  linear,           // g(1): the conversions DEGTORAD and RADTODEG
  undefined,        // ABS, INT
  factorial,        // FACT: undefined, with its own message
};

struct DerivativeRule {
  Shape shape;
  PermanentFunction g;       // NO_FUNCTION when the shape calls none
  int sign;                  // of the result group, before the call's own sign
  PermanentFunction factor;  // the unit's conversion around the result, or NO_FUNCTION
};

struct Permanent {
  PermanentFunction number;
  std::string_view name;
  std::string_view alias;  // empty when none
  AngleUnit unit;
  PermanentFunction inverse;  // the function it cancels with, either way round
  Evaluation evaluation;
  DerivativeRule derivative;
};

// pi as VORN uses it everywhere: the double nearest to it.
inline constexpr double kPi = 3.141592653589793;

// The values, from the platform functions. Degrees become radians as
// (y / 360) * 2pi and radians degrees as (v / 2pi) * 360, in that order.
namespace formula {
inline constexpr double kTwoPi = 2.0 * kPi;
inline double radians_of(double angle) { return (angle / 360.0) * kTwoPi; }
inline double degrees_of(double angle) { return (angle / kTwoPi) * 360; }
inline double sine(double y) { return std::sin(y); }
inline double cosine(double y) { return std::cos(y); }
inline double tangent(double y) { return std::tan(y); }
inline double sine_d(double y) { return std::sin(radians_of(y)); }
inline double cosine_d(double y) { return std::cos(radians_of(y)); }
inline double tangent_d(double y) { return std::tan(radians_of(y)); }
inline double arcsine(double y) { return std::asin(y); }
inline double arccosine(double y) { return std::acos(y); }
inline double arctangent(double y) { return std::atan(y); }
inline double arcsine_d(double y) { return degrees_of(std::asin(y)); }
inline double arccosine_d(double y) { return degrees_of(std::acos(y)); }
inline double arctangent_d(double y) { return degrees_of(std::atan(y)); }
inline double magnitude(double y) { return std::fabs(y); }
inline double exponential(double y) { return std::exp(y); }
inline double logarithm(double y) { return std::log(y); }
inline double logarithm10(double y) { return std::log10(y); }
inline double whole_part(double y) { return std::trunc(y); }  // exact for every double
inline double square_root(double y) { return std::sqrt(y); }
inline double hyperbolic_sine(double y) { return std::sinh(y); }
inline double hyperbolic_cosine(double y) { return std::cosh(y); }
inline double hyperbolic_tangent(double y) { return std::tanh(y); }
inline double factorial(double y) {
  double p = 1.0;
  for (int i = 2; i <= static_cast<int>(y); ++i) p *= i;
  return p;
}
}  // namespace formula

namespace permanent_rows {
constexpr AngleUnit deg = AngleUnit::degrees;
constexpr AngleUnit rad = AngleUnit::radians;
constexpr AngleUnit no_unit = AngleUnit::none;
using D = Domain;
using S = Shape;
constexpr PermanentFunction u = NO_FUNCTION;
constexpr PermanentFunction dtr = DEGTORAD;
constexpr PermanentFunction rtd = RADTODEG;
namespace f = formula;

// clang-format off
// The degree forms carry the unit's factor: d SIND(u) = DEGTORAD(COSD(u)).
inline constexpr std::array<Permanent, kPermanentCount> kTable = {{
    {SIND, "SIND", "SIN", deg, ARCSIND, {D::angle, f::sine_d, false}, {S::call, COSD, 1, dtr}},
    {COSD, "COSD", "COS", deg, ARCCOSD, {D::angle, f::cosine_d, false}, {S::call, SIND, -1, dtr}},
    {TAND, "TAND", "TAN", deg, ARCTAND, {D::tangent, f::tangent_d, true},
     {S::one_over_square, COSD, 1, dtr}},
    {SINR, "SINR", "SIN", rad, ARCSINR, {D::angle, f::sine, false}, {S::call, COSR, 1, u}},
    {COSR, "COSR", "COS", rad, ARCCOSR, {D::angle, f::cosine, false}, {S::call, SINR, -1, u}},
    {TANR, "TANR", "TAN", rad, ARCTANR, {D::tangent, f::tangent, true},
     {S::one_over_square, COSR, 1, u}},
    {ARCSIND, "ARCSIND", "ARCSIN", deg, SIND, {D::arcsin, f::arcsine_d, false},
     {S::arc_sine, NO_FUNCTION, 1, rtd}},
    {ARCCOSD, "ARCCOSD", "ARCCOS", deg, COSD, {D::arccos, f::arccosine_d, false},
     {S::arc_cosine, NO_FUNCTION, 1, rtd}},
    {ARCTAND, "ARCTAND", "ARCTAN", deg, TAND, {D::any, f::arctangent_d, false},
     {S::arc_tangent, NO_FUNCTION, 1, rtd}},
    {ARCSINR, "ARCSINR", "ARCSIN", rad, SINR, {D::arcsin, f::arcsine, false},
     {S::arc_sine, NO_FUNCTION, 1, u}},
    {ARCCOSR, "ARCCOSR", "ARCCOS", rad, COSR, {D::arccos, f::arccosine, false},
     {S::arc_cosine, NO_FUNCTION, 1, u}},
    {ARCTANR, "ARCTANR", "ARCTAN", rad, TANR, {D::any, f::arctangent, false},
     {S::arc_tangent, NO_FUNCTION, 1, u}},
    {ABS_F, "ABS", "", no_unit, NO_FUNCTION, {D::any, f::magnitude, false}, {S::undefined, NO_FUNCTION, 1, u}},
    {EXP_F, "EXP", "", no_unit, LOG_F, {D::exponent, f::exponential, true}, {S::call, EXP_F, 1, u}},
    {EXP10, "EXP10", "", no_unit, LOG10_F, {D::power_of_ten, nullptr, false},
     {S::power_of_ten, EXP10, 1, u}},
    {LOG_F, "LOG", "LN", no_unit, EXP_F, {D::logarithm, f::logarithm, false},
     {S::logarithm, NO_FUNCTION, 1, u}},
    {LOG10_F, "LOG10", "", no_unit, EXP10, {D::logarithm10, f::logarithm10, false},
     {S::logarithm10, NO_FUNCTION, 1, u}},
    {INT_F, "INT", "", no_unit, NO_FUNCTION, {D::any, f::whole_part, false}, {S::undefined, NO_FUNCTION, 1, u}},
    {SQRT_F, "SQRT", "", no_unit, NO_FUNCTION, {D::square_root, f::square_root, false},
     {S::square_root, SQRT_F, 1, u}},
    {RADTODEG, "RADTODEG", "", no_unit, NO_FUNCTION, {D::any, f::degrees_of, true},
     {S::linear, RADTODEG, 1, u}},
    {DEGTORAD, "DEGTORAD", "", no_unit, NO_FUNCTION, {D::any, f::radians_of, false},
     {S::linear, DEGTORAD, 1, u}},
    {SINH_F, "SINH", "", no_unit, NO_FUNCTION, {D::any, f::hyperbolic_sine, true}, {S::call, COSH_F, 1, u}},
    {COSH_F, "COSH", "", no_unit, NO_FUNCTION, {D::any, f::hyperbolic_cosine, true}, {S::call, SINH_F, 1, u}},
    {TANH_F, "TANH", "", no_unit, NO_FUNCTION, {D::any, f::hyperbolic_tangent, false},
     {S::one_over_square, COSH_F, 1, u}},
    {FACT, "FACT", "", no_unit, NO_FUNCTION, {D::factorial, f::factorial, false},
     {S::factorial, NO_FUNCTION, 1, u}},
}};
// clang-format on
}  // namespace permanent_rows

inline constexpr const std::array<Permanent, kPermanentCount>& kPermanentFunctions = permanent_rows::kTable;

// The row of permanent function number (1 to kPermanentCount).
constexpr const Permanent& permanent(int number) {
  return kPermanentFunctions[static_cast<std::size_t>(number - 1)];
}

// An alias and the forms it names in each unit (the same form when the
// function has no angle).
struct PermanentAlias {
  std::string_view name;
  PermanentFunction degrees;
  PermanentFunction radians;
};

namespace permanent_rows {
constexpr int alias_count() {
  int n = 0;
  for (const Permanent& p : kTable) n += !p.alias.empty() && p.unit != AngleUnit::radians;
  return n;
}

constexpr PermanentFunction form_of(std::string_view alias, AngleUnit unit) {
  for (const Permanent& p : kTable) {
    if (p.alias == alias && p.unit == unit) return p.number;
  }
  return NO_FUNCTION;
}

inline constexpr auto kAliases = [] {
  std::array<PermanentAlias, alias_count()> a{};
  std::size_t i = 0;
  for (const Permanent& p : kTable) {
    if (p.alias.empty() || p.unit == AngleUnit::radians) continue;
    bool angle = p.unit == AngleUnit::degrees;
    a[i++] = {p.alias, p.number, angle ? form_of(p.alias, AngleUnit::radians) : p.number};
  }
  return a;
}();
}  // namespace permanent_rows

// The form an alias names in the unit in force; NO_FUNCTION when the name is
// no alias.
constexpr PermanentFunction resolve_alias(std::string_view name, bool radians) {
  for (const PermanentAlias& a : permanent_rows::kAliases) {
    if (a.name == name) return radians ? a.radians : a.degrees;
  }
  return NO_FUNCTION;
}

namespace permanent_rows {
constexpr bool numbered_in_order() {
  for (int i = 0; i < kPermanentCount; ++i) {
    if (kTable[static_cast<std::size_t>(i)].number != i + 1) return false;
  }
  return true;
}

// Inverses come in pairs of the same unit.
constexpr bool inverses_pair() {
  for (const Permanent& p : kTable) {
    if (p.inverse == NO_FUNCTION) continue;
    const Permanent& q = permanent(p.inverse);
    if (q.inverse != p.number || q.unit != p.unit) return false;
  }
  return true;
}

// An alias names one form per unit, or one form with no angle.
constexpr bool aliases_name_one_form_per_unit() {
  for (const Permanent& p : kTable) {
    if (p.alias.empty()) continue;
    int same_unit = 0;
    int other = 0;
    for (const Permanent& q : kTable) {
      if (q.alias != p.alias) continue;
      (q.unit == p.unit ? same_unit : other) += 1;
    }
    if (same_unit != 1 || other != (p.unit == AngleUnit::none ? 0 : 1)) return false;
  }
  return true;
}

constexpr bool shapes_name_their_function() {
  for (const Permanent& p : kTable) {
    bool calls = p.derivative.shape == Shape::call || p.derivative.shape == Shape::one_over_square ||
                 p.derivative.shape == Shape::power_of_ten || p.derivative.shape == Shape::square_root ||
                 p.derivative.shape == Shape::linear;
    if (calls != (p.derivative.g != NO_FUNCTION)) return false;
    // Only the angle forms in degrees carry a factor: DEGTORAD for the
    // functions of an angle, RADTODEG for the inverses.
    bool degrees = p.unit == AngleUnit::degrees;
    if (degrees != (p.derivative.factor != NO_FUNCTION)) return false;
    if (p.derivative.sign != 1 && p.derivative.sign != -1) return false;
    bool power = p.evaluation.domain == Domain::power_of_ten;
    if (power != (p.evaluation.value == nullptr)) return false;
  }
  return true;
}
}  // namespace permanent_rows

static_assert(permanent_rows::kTable.size() == static_cast<std::size_t>(FACT));
static_assert(permanent_rows::numbered_in_order(), "each row sits at its function number");
static_assert(permanent_rows::inverses_pair(), "inverse functions pair up in one unit");
static_assert(permanent_rows::aliases_name_one_form_per_unit(), "an alias names one form per unit");
static_assert(permanent_rows::shapes_name_their_function(), "each rule names what it calls");
static_assert(resolve_alias("SIN", false) == SIND && resolve_alias("SIN", true) == SINR);
static_assert(resolve_alias("LN", true) == LOG_F && resolve_alias("LOG", false) == NO_FUNCTION);

}  // namespace vorn
