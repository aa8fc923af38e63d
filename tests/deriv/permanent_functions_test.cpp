// One case per permanent function, in the table's order: its value, its
// derivative's listing and its /LATEX form. A function added to the table
// without its case here fails the first test.
#include "symbols/permanent_functions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>

#include "present/latex_text.h"
#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;

constexpr double kDeg = 3.14159265358979323846 / 180;

struct Case {
  PermanentFunction f;
  double x;
  double (*value)(double);  // the textbook value at x
  const char* derivative;   // the listing of d/dX f(X); nullptr: refused
  const char* latex;        // /LATEX of F(X)=f(X), after "F(X) = "
};

const Case kCases[] = {
    {kSind, 30, [](double x) { return std::sin(kDeg * x); }, "DEGTORAD(COSD(X))",
     "\\sin\\left(X^{\\circ}\\right)"},
    {kCosd, 60, [](double x) { return std::cos(kDeg * x); }, "-(DEGTORAD(SIND(X)))",
     "\\cos\\left(X^{\\circ}\\right)"},
    {kTand, 45, [](double x) { return std::tan(kDeg * x); }, "DEGTORAD( 1/COSD(X)^ 2)",
     "\\tan\\left(X^{\\circ}\\right)"},
    {kSinr, 0.5, [](double x) { return std::sin(x); }, "COSR(X)", "\\sin\\left(X\\right)"},
    {kCosr, 0.5, [](double x) { return std::cos(x); }, "-(SINR(X))", "\\cos\\left(X\\right)"},
    {kTanr, 0.5, [](double x) { return std::tan(x); }, " 1/COSR(X)^ 2", "\\tan\\left(X\\right)"},
    {kArcsind, 0.5, [](double x) { return std::asin(x) / kDeg; }, "RADTODEG( 1/(SQRT( 1-(X)^ 2)))",
     "\\frac{180}{\\pi} \\arcsin\\left(X\\right)"},
    {kArccosd, 0.5, [](double x) { return std::acos(x) / kDeg; }, "RADTODEG( -1/(SQRT( 1-(X)^ 2)))",
     "\\frac{180}{\\pi} \\arccos\\left(X\\right)"},
    {kArctand, 0.5, [](double x) { return std::atan(x) / kDeg; }, "RADTODEG( 1/( 1+(X)^ 2))",
     "\\frac{180}{\\pi} \\arctan\\left(X\\right)"},
    {kArcsinr, 0.5, [](double x) { return std::asin(x); }, " 1/(SQRT( 1-(X)^ 2))",
     "\\arcsin\\left(X\\right)"},
    {kArccosr, 0.5, [](double x) { return std::acos(x); }, " -1/(SQRT( 1-(X)^ 2))",
     "\\arccos\\left(X\\right)"},
    {kArctanr, 0.5, [](double x) { return std::atan(x); }, " 1/( 1+(X)^ 2)", "\\arctan\\left(X\\right)"},
    {kAbs, -2.5, [](double x) { return std::fabs(x); }, nullptr, "\\left|X\\right|"},
    {kExp, 1.5, [](double x) { return std::exp(x); }, "EXP(X)", "e^{X}"},
    {kExp10, 1.5, [](double x) { return std::pow(10.0, x); }, "EXP10(X)*LOG(10)", "10^{X}"},
    {kLog, 2.5, [](double x) { return std::log(x); }, " 1/(X)", "\\ln\\left(X\\right)"},
    {kLog10, 2.5, [](double x) { return std::log10(x); }, " 1/((X)*LOG(10))", "\\log_{10}\\left(X\\right)"},
    {kInt, -2.5, [](double x) { return std::trunc(x); }, nullptr, "\\operatorname{trunc}\\left(X\\right)"},
    {kSqrt, 2.5, [](double x) { return std::sqrt(x); }, " 1/( 2*SQRT(X))", "\\sqrt{X}"},
    {kRadToDeg, 0.5, [](double x) { return x / kDeg; }, "RADTODEG( 1)", "\\frac{180}{\\pi} X"},
    {kDegToRad, 30, [](double x) { return x * kDeg; }, "DEGTORAD( 1)", "\\frac{\\pi}{180} X"},
    {kSinh, 1.5, [](double x) { return std::sinh(x); }, "COSH(X)", "\\sinh\\left(X\\right)"},
    {kCosh, 1.5, [](double x) { return std::cosh(x); }, "SINH(X)", "\\cosh\\left(X\\right)"},
    {kTanh, 1.5, [](double x) { return std::tanh(x); }, " 1-TANH(X)^ 2", "\\tanh\\left(X\\right)"},
    {kFact, 5, [](double x) { return std::tgamma(x + 1); }, nullptr, "X!"},
};
static_assert(std::size(kCases) == kPermanentCount, "every permanent function has its case");

TEST(PermanentFunctions, EveryRowHasItsCaseInTheTablesOrder) {
  for (int i = 0; i < kPermanentCount; ++i) EXPECT_EQ(kCases[i].f, i + 1) << permanent(i + 1).name;
}

TEST(PermanentFunctions, ValueDerivativeAndLatexOfEachRow) {
  for (const Case& c : kCases) {
    std::string_view name = permanent(c.f).name;
    std::string call = std::string(name) + "(X)";
    auto s = fresh_system();
    s->define("F", "X", call);
    EXPECT_NEAR(s->at("F", c.x), c.value(c.x), 1e-12 * (1 + std::fabs(c.value(c.x)))) << name;
    s->output();
    if (c.derivative == nullptr) {
      EXPECT_NE(s->derive("F", "G"), 0) << name;
      EXPECT_NE(s->output().find(" ERROR== ! Derivative undefined"), std::string::npos) << name;
    } else {
      ASSERT_EQ(s->derive("F", "G"), 0) << name;
      EXPECT_EQ(s->text_of("G"), c.derivative) << name;
    }
    LatexText latex(s->ws, s->variables, s->functions);
    std::string line;
    latex.function_line(s->functions.find_function("F"), line);
    EXPECT_EQ(line, "F(X) = " + std::string(c.latex)) << name;
  }
}

}  // namespace
}  // namespace vorn
