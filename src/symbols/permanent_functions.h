// The permanent functions: one table, keyed by the function number, that
// holds all the system knows of each of them: the name and alias the lexer
// reads, the unit of its angle, the inverse the simplifier cancels, what the
// math module tests and computes (and whether it grows exponentially), how
// the derivative is built and how /LATEX writes a call. The checks at the
// end tie the table to the numbers.
#pragma once

#include <array>
#include <cmath>
#include <string_view>

namespace vorn {

// Permanent function numbers; kNoFunction marks "none" in the table. A new
// function takes its number before kPermanentEnd and its row in the table.
// clang-format off
enum PermanentFunction : int {
  kNoFunction = 0,
  kSind, kCosd, kTand, kSinr, kCosr, kTanr, kArcsind, kArccosd, kArctand,
  kArcsinr, kArccosr, kArctanr, kAbs, kExp, kExp10, kLog, kLog10, kInt,
  kSqrt, kRadToDeg, kDegToRad, kSinh, kCosh, kTanh, kFact,
  kPermanentEnd
};
// clang-format on

inline constexpr int kPermanentCount = kPermanentEnd - 1;

// The unit of a trigonometric function's angle (the argument of the sine,
// cosine and tangent, the result of their inverses); an alias names the form
// whose unit is in force.
enum class AngleUnit : unsigned char { kNone, kDegrees, kRadians };

// What the math module tests before it computes; it holds the messages.
enum class Domain : unsigned char {
  kAny,          // every argument
  kAngle,        // the argument, read as degrees, is below 1E10 radians
  kTangent,      // that, and no odd multiple of a right angle (in the unit)
  kArcsin,       // |y| <= 1
  kArccos,       // |y| <= 1
  kExponent,     // y < 750
  kPowerOfTen,   // the tests of the power 10^y, which also gives the value
  kLogarithm,    // y > 0
  kLogarithm10,  // y > 0
  kSquareRoot,   // y >= 0
  kFactorial,    // a whole y from 0 to 170
};

// The value, once the domain is tested, before the sign of the call; a
// result that may overflow is tested for it.
struct Evaluation {
  Domain domain;
  double (*value)(double);  // nullptr only for the power of ten
  bool may_overflow;
  // Whether it grows exponentially (EXP, EXP10, SINH, COSH, FACT): over ordinary
  // arguments (some hundreds) its values reach the ends of the double
  // range, so that a product or quotient of two such calls may leave the
  // range where each call does not.
  bool exponential;
};

// How f'(u) is built, without the factor du. g is the function called in the
// result. A degree form carries its unit's factor as a call around the
// radian-style result: DEGTORAD(COSD(u)) for SIND, RADTODEG(1/[SQRT(...)])
// for ARCSIND, the conversions the functions themselves make, so that a
// listing reads back exactly.
enum class DerivativeShape : unsigned char {
  kCall,            // g(u)
  kOneOverSquare,   // 1/g(u)^2
  kOneMinusSquare,  // 1 - g(u)^2: TANH, whose 1/COSH(u)^2 overflows where the slope is 0
  kArcSine,         // 1/[SQRT([1 - u^2])]
  kArcCosine,       // -1/[SQRT([1 - u^2])]
  kArcTangent,      // 1/[1 + u^2]
  kPowerOfTen,      // g(u)*LOG([10])
  kLogarithm,       // 1/u
  kLogarithm10,     // 1/[u*LOG([10])]
  kSquareRoot,      // 1/[2*g(u)]
  kLinear,          // g(1): the conversions DEGTORAD and RADTODEG
  kUndefined,       // ABS, INT
  kFactorial,       // FACT: undefined, with its own message
};

struct DerivativeRule {
  DerivativeShape shape;
  PermanentFunction g;       // kNoFunction when the shape calls none
  int sign;                  // of the result group, before the call's own sign
  PermanentFunction factor;  // the unit's conversion around the result, or kNoFunction
};

// How /LATEX writes a call: the text before the argument and the text after
// it, where the argument stands (which decides its brackets: free inside
// brackets of the call's own, as a base, or as the right factor of a
// product, after which the writer puts a blank or a \cdot as the argument
// needs), and how the whole call reads as an operand (which decides the
// brackets around it).
enum class LatexPlace : unsigned char { kFree, kBase, kRightFactor };
enum class LatexReads : unsigned char { kAtom, kCall, kPower, kProduct, kFactorial };

struct LatexForm {
  std::string_view before;
  std::string_view after;
  LatexPlace argument;
  LatexReads reads;
};

struct Permanent {
  PermanentFunction number;
  std::string_view name;
  std::string_view alias;  // empty when none
  AngleUnit unit;
  // The inverse it cancels when it is called on it: f(g(x)) is x wherever
  // g(x) is defined (SINR(ARCSINR(x)), EXP(LOG(x))). An inverse of a
  // trigonometric function cancels nothing: ARCSIND(SIND(x)) is x only in
  // the principal range (at 100 it is 80).
  PermanentFunction cancels;
  Evaluation evaluation;
  DerivativeRule derivative;
  LatexForm latex;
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
constexpr AngleUnit deg = AngleUnit::kDegrees;
constexpr AngleUnit rad = AngleUnit::kRadians;
constexpr AngleUnit no_unit = AngleUnit::kNone;
using D = Domain;
using S = DerivativeShape;
constexpr PermanentFunction u = kNoFunction;
constexpr PermanentFunction dtr = kDegToRad;
constexpr PermanentFunction rtd = kRadToDeg;
namespace f = formula;
// The factorial's sign after its argument (a character, not a message).
constexpr char kFactorialSign[] = {'!', '\0'};
constexpr LatexPlace in_free = LatexPlace::kFree;
constexpr LatexPlace in_base = LatexPlace::kBase;
constexpr LatexPlace as_factor = LatexPlace::kRightFactor;
constexpr LatexReads reads_call = LatexReads::kCall;
constexpr LatexReads reads_atom = LatexReads::kAtom;
constexpr LatexReads reads_power = LatexReads::kPower;
constexpr LatexReads reads_product = LatexReads::kProduct;
constexpr LatexReads reads_factorial = LatexReads::kFactorial;

// clang-format off
// Each row: number, name, alias, unit, the inverse it cancels, evaluation,
// derivative, LaTeX form. The degree forms carry the unit's factor:
// d SIND(u) = DEGTORAD(COSD(u)), and /LATEX writes \sin\left(u^{\circ}\right).
inline constexpr std::array<Permanent, kPermanentCount> kTable = {{
    {kSind, "SIND", "SIN", deg, kArcsind, {D::kAngle, f::sine_d, false, false}, {S::kCall, kCosd, 1, dtr},
     {"\\sin\\left(", "^{\\circ}\\right)", in_base, reads_call}},
    {kCosd, "COSD", "COS", deg, kArccosd, {D::kAngle, f::cosine_d, false, false}, {S::kCall, kSind, -1, dtr},
     {"\\cos\\left(", "^{\\circ}\\right)", in_base, reads_call}},
    {kTand, "TAND", "TAN", deg, kArctand, {D::kTangent, f::tangent_d, true, false},
     {S::kOneOverSquare, kCosd, 1, dtr},
     {"\\tan\\left(", "^{\\circ}\\right)", in_base, reads_call}},
    {kSinr, "SINR", "SIN", rad, kArcsinr, {D::kAngle, f::sine, false, false}, {S::kCall, kCosr, 1, u},
     {"\\sin\\left(", "\\right)", in_free, reads_call}},
    {kCosr, "COSR", "COS", rad, kArccosr, {D::kAngle, f::cosine, false, false}, {S::kCall, kSinr, -1, u},
     {"\\cos\\left(", "\\right)", in_free, reads_call}},
    {kTanr, "TANR", "TAN", rad, kArctanr, {D::kTangent, f::tangent, true, false},
     {S::kOneOverSquare, kCosr, 1, u},
     {"\\tan\\left(", "\\right)", in_free, reads_call}},
    {kArcsind, "ARCSIND", "ARCSIN", deg, kNoFunction, {D::kArcsin, f::arcsine_d, false, false},
     {S::kArcSine, kNoFunction, 1, rtd},
     {"\\frac{180}{\\pi} \\arcsin\\left(", "\\right)", in_free, reads_product}},
    {kArccosd, "ARCCOSD", "ARCCOS", deg, kNoFunction, {D::kArccos, f::arccosine_d, false, false},
     {S::kArcCosine, kNoFunction, 1, rtd},
     {"\\frac{180}{\\pi} \\arccos\\left(", "\\right)", in_free, reads_product}},
    {kArctand, "ARCTAND", "ARCTAN", deg, kNoFunction, {D::kAny, f::arctangent_d, false, false},
     {S::kArcTangent, kNoFunction, 1, rtd},
     {"\\frac{180}{\\pi} \\arctan\\left(", "\\right)", in_free, reads_product}},
    {kArcsinr, "ARCSINR", "ARCSIN", rad, kNoFunction, {D::kArcsin, f::arcsine, false, false},
     {S::kArcSine, kNoFunction, 1, u},
     {"\\arcsin\\left(", "\\right)", in_free, reads_call}},
    {kArccosr, "ARCCOSR", "ARCCOS", rad, kNoFunction, {D::kArccos, f::arccosine, false, false},
     {S::kArcCosine, kNoFunction, 1, u},
     {"\\arccos\\left(", "\\right)", in_free, reads_call}},
    {kArctanr, "ARCTANR", "ARCTAN", rad, kNoFunction, {D::kAny, f::arctangent, false, false},
     {S::kArcTangent, kNoFunction, 1, u},
     {"\\arctan\\left(", "\\right)", in_free, reads_call}},
    {kAbs, "ABS", "", no_unit, kNoFunction, {D::kAny, f::magnitude, false, false}, {S::kUndefined, kNoFunction, 1, u},
     {"\\left|", "\\right|", in_free, reads_atom}},
    {kExp, "EXP", "", no_unit, kLog, {D::kExponent, f::exponential, true, true}, {S::kCall, kExp, 1, u},
     {"e^{", "}", in_free, reads_power}},
    {kExp10, "EXP10", "", no_unit, kLog10, {D::kPowerOfTen, nullptr, false, true},
     {S::kPowerOfTen, kExp10, 1, u},
     {"10^{", "}", in_free, reads_power}},
    {kLog, "LOG", "LN", no_unit, kExp, {D::kLogarithm, f::logarithm, false, false},
     {S::kLogarithm, kNoFunction, 1, u},
     {"\\ln\\left(", "\\right)", in_free, reads_call}},
    {kLog10, "LOG10", "", no_unit, kExp10, {D::kLogarithm10, f::logarithm10, false, false},
     {S::kLogarithm10, kNoFunction, 1, u},
     {"\\log_{10}\\left(", "\\right)", in_free, reads_call}},
    {kInt, "INT", "", no_unit, kNoFunction, {D::kAny, f::whole_part, false, false}, {S::kUndefined, kNoFunction, 1, u},
     {"\\operatorname{trunc}\\left(", "\\right)", in_free, reads_call}},
    {kSqrt, "SQRT", "", no_unit, kNoFunction, {D::kSquareRoot, f::square_root, false, false},
     {S::kSquareRoot, kSqrt, 1, u},
     {"\\sqrt{", "}", in_free, reads_atom}},
    {kRadToDeg, "RADTODEG", "", no_unit, kNoFunction, {D::kAny, f::degrees_of, true, false},
     {S::kLinear, kRadToDeg, 1, u},
     {"\\frac{180}{\\pi}", "", as_factor, reads_product}},
    {kDegToRad, "DEGTORAD", "", no_unit, kNoFunction, {D::kAny, f::radians_of, false, false},
     {S::kLinear, kDegToRad, 1, u},
     {"\\frac{\\pi}{180}", "", as_factor, reads_product}},
    {kSinh, "SINH", "", no_unit, kNoFunction, {D::kAny, f::hyperbolic_sine, true, true}, {S::kCall, kCosh, 1, u},
     {"\\sinh\\left(", "\\right)", in_free, reads_call}},
    {kCosh, "COSH", "", no_unit, kNoFunction, {D::kAny, f::hyperbolic_cosine, true, true}, {S::kCall, kSinh, 1, u},
     {"\\cosh\\left(", "\\right)", in_free, reads_call}},
    {kTanh, "TANH", "", no_unit, kNoFunction, {D::kAny, f::hyperbolic_tangent, false, false},
     {S::kOneMinusSquare, kTanh, 1, u},
     {"\\tanh\\left(", "\\right)", in_free, reads_call}},
    {kFact, "FACT", "", no_unit, kNoFunction, {D::kFactorial, f::factorial, false, true},
     {S::kFactorial, kNoFunction, 1, u},
     {"", std::string_view(kFactorialSign, 1), in_base, reads_factorial}},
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
  for (const Permanent& p : kTable) n += !p.alias.empty() && p.unit != AngleUnit::kRadians;
  return n;
}

constexpr PermanentFunction form_of(std::string_view alias, AngleUnit unit) {
  for (const Permanent& p : kTable) {
    if (p.alias == alias && p.unit == unit) return p.number;
  }
  return kNoFunction;
}

inline constexpr auto kAliases = [] {
  std::array<PermanentAlias, alias_count()> a{};
  std::size_t i = 0;
  for (const Permanent& p : kTable) {
    if (p.alias.empty() || p.unit == AngleUnit::kRadians) continue;
    bool angle = p.unit == AngleUnit::kDegrees;
    a[i++] = {p.alias, p.number, angle ? form_of(p.alias, AngleUnit::kRadians) : p.number};
  }
  return a;
}();
}  // namespace permanent_rows

// The form an alias names in the unit in force; kNoFunction when the name is
// no alias.
constexpr PermanentFunction resolve_alias(std::string_view name, bool radians) {
  for (const PermanentAlias& a : permanent_rows::kAliases) {
    if (a.name == name) return radians ? a.radians : a.degrees;
  }
  return kNoFunction;
}

namespace permanent_rows {
constexpr bool numbered_in_order() {
  for (int i = 0; i < kPermanentCount; ++i) {
    if (kTable[static_cast<std::size_t>(i)].number != i + 1) return false;
  }
  return true;
}

// A function cancels an inverse of its own unit, which cancels it back or
// cancels nothing.
constexpr bool cancels_its_inverse() {
  for (const Permanent& p : kTable) {
    if (p.cancels == kNoFunction) continue;
    const Permanent& q = permanent(p.cancels);
    if (q.unit != p.unit || (q.cancels != p.number && q.cancels != kNoFunction)) return false;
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
    if (same_unit != 1 || other != (p.unit == AngleUnit::kNone ? 0 : 1)) return false;
  }
  return true;
}

constexpr bool shapes_name_their_function() {
  for (const Permanent& p : kTable) {
    bool calls = p.derivative.shape == DerivativeShape::kCall ||
                 p.derivative.shape == DerivativeShape::kOneOverSquare ||
                 p.derivative.shape == DerivativeShape::kOneMinusSquare ||
                 p.derivative.shape == DerivativeShape::kPowerOfTen ||
                 p.derivative.shape == DerivativeShape::kSquareRoot ||
                 p.derivative.shape == DerivativeShape::kLinear;
    if (calls != (p.derivative.g != kNoFunction)) return false;
    // Only the angle forms in degrees carry a factor: DEGTORAD for the
    // functions of an angle, RADTODEG for the inverses.
    bool degrees = p.unit == AngleUnit::kDegrees;
    if (degrees != (p.derivative.factor != kNoFunction)) return false;
    if (p.derivative.sign != 1 && p.derivative.sign != -1) return false;
    bool power = p.evaluation.domain == Domain::kPowerOfTen;
    if (power != (p.evaluation.value == nullptr)) return false;
    if (p.latex.before.empty() && p.latex.after.empty()) return false;
  }
  return true;
}
}  // namespace permanent_rows

static_assert(permanent_rows::kTable.size() == static_cast<std::size_t>(kPermanentCount));
static_assert(permanent_rows::numbered_in_order(), "each row sits at its function number");
static_assert(permanent_rows::cancels_its_inverse(), "a function cancels an inverse of its own unit");
static_assert(permanent_rows::aliases_name_one_form_per_unit(), "an alias names one form per unit");
static_assert(permanent_rows::shapes_name_their_function(),
              "each rule names what it calls, each row has its LaTeX");
static_assert(resolve_alias("SIN", false) == kSind && resolve_alias("SIN", true) == kSinr);
static_assert(resolve_alias("LN", true) == kLog && resolve_alias("LOG", false) == kNoFunction);

}  // namespace vorn
