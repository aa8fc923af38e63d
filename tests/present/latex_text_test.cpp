// The LaTeX line of a user function: each notation, the brackets a place
// needs, numbers and names.
#include "present/latex_text.h"

#include <gtest/gtest.h>

#include "present_support.h"

namespace vorn {
namespace {

using test::System;

// Defines F(X) from typed text and gives its LaTeX line.
std::string line_of(System& s, std::string_view body, bool radians = true, std::string_view name = "F",
                    std::string_view arg = "X") {
  s.functions.set_angle_mode(radians);
  int status = 1;
  s.statements.define_text(name, arg, body, status);
  EXPECT_EQ(status, 0) << body;
  LatexText latex(s.ws, s.variables, s.functions);
  std::string out;
  latex.function_line(s.functions.find_function(name), out);
  return out;
}

struct Case {
  std::string_view body;
  std::string_view latex;  // after "F(x) = "
};

TEST(LatexText, EachNotation) {
  const Case cases[] = {
      {"(X+1)/(X-1)", "\\frac{X + 1}{X - 1}"},
      {"-X^2", "\\left(-X\\right)^{2}"},
      {"-(X^2)", "-X^{2}"},
      {"2^3^2", "\\left(2^{3}\\right)^{2}"},
      {"2^(3^2)", "2^{3^{2}}"},
      {"X^(1/2)", "X^{\\frac{1}{2}}"},
      {"SQRT(X+1)", "\\sqrt{X + 1}"},
      {"EXP(2*X)", "e^{2 X}"},
      {"EXP10(X)", "10^{X}"},
      {"EXP(X)^2", "\\left(e^{X}\\right)^{2}"},
      {"LOG(X)+LOG10(X)", "\\ln\\left(X\\right) + \\log_{10}\\left(X\\right)"},
      {"SINR(X)*COSR(X)/TANR(X)",
       "\\frac{\\sin\\left(X\\right) \\cos\\left(X\\right)}{\\tan\\left(X\\right)}"},
      {"ARCSINR(X)-ARCCOSR(X)+ARCTANR(X)",
       "\\arcsin\\left(X\\right) - \\arccos\\left(X\\right) + \\arctan\\left(X\\right)"},
      {"SINH(X)+COSH(X)+TANH(X)", "\\sinh\\left(X\\right) + \\cosh\\left(X\\right) + \\tanh\\left(X\\right)"},
      {"SIND(X)", "\\sin\\left(X^{\\circ}\\right)"},
      {"COSD(2*X)", "\\cos\\left(\\left(2 X\\right)^{\\circ}\\right)"},
      {"TAND(X^2)", "\\tan\\left(\\left(X^{2}\\right)^{\\circ}\\right)"},
      {"ARCSIND(X)", "\\frac{180}{\\pi} \\arcsin\\left(X\\right)"},
      {"RADTODEG(X+1)", "\\frac{180}{\\pi} \\left(X + 1\\right)"},
      {"DEGTORAD(X)", "\\frac{\\pi}{180} X"},
      {"ABS(X-1)", "\\left|X - 1\\right|"},
      {"FACT(X)", "X!"},
      {"FACT(X+1)", "\\left(X + 1\\right)!"},
      {"FACT(X)^2", "\\left(X!\\right)^{2}"},
      {"INT(X)", "\\operatorname{trunc}\\left(X\\right)"},
      {"X%3", "X \\bmod 3"},
      {"(X*2)%3", "\\left(2 X\\right) \\bmod 3"},
      {"2*(X%3)", "2 \\left(X \\bmod 3\\right)"},
      {"-SINR(X)", "-\\sin\\left(X\\right)"},
      {"PI*E", "\\pi e"},
  };
  for (const Case& c : cases) {
    System s;
    EXPECT_EQ(line_of(s, c.body), "F(X) = " + std::string(c.latex)) << c.body;
  }
}

TEST(LatexText, BracketsOnlyWhereThePlaceNeedsThem) {
  const Case cases[] = {
      {"X+(X-1)", "X + X - 1"},
      {"X-(X-1)", "X - \\left(X - 1\\right)"},
      {"X-(X+1)", "X - \\left(X + 1\\right)"},
      {"X+-X", "X + \\left(-X\\right)"},
      {"X--X", "X - \\left(-X\\right)"},
      {"X*(X*X)", "X X X"},
      {"(X+1)*(X-1)", "\\left(X + 1\\right) \\left(X - 1\\right)"},
      {"X+(-X*X)", "X + \\left(-X X\\right)"},
      {"X-X*(-2)", "X - \\left(-2 X\\right)"},
      {"-(X+1)", "-\\left(X + 1\\right)"},
      {"-(-X)", "-\\left(-X\\right)"},
      {"-(X*(-2))", "-\\left(-2 X\\right)"},
      {"-(2*X)", "-2 X"},
      {"((X))", "X"},
      {"X/(X*(X+1))", "\\frac{X}{X \\left(X + 1\\right)}"},
      {"SINR(X)^2", "\\sin\\left(X\\right)^{2}"},
      {"(X/2)^2", "\\left(\\frac{X}{2}\\right)^{2}"},
      {"(-2)^X", "\\left(-2\\right)^{X}"},
      {"(X*2)^2", "\\left(2 X\\right)^{2}"},
  };
  for (const Case& c : cases) {
    System s;
    EXPECT_EQ(line_of(s, c.body), "F(X) = " + std::string(c.latex)) << c.body;
  }
}

// A product as a textbook writes it: one sign in front, the numbers first,
// the factors side by side, \cdot only where juxtaposition would misread.
TEST(LatexText, ProductsAsATextbookWritesThem) {
  const Case cases[] = {
      // Signs: a factor -1 is only a sign, the signs of the factors are one.
      {"X^2*(-1)*P", "-X^{2} P"},
      {"(-1)*X", "-X"},
      {"X*(-1)", "-X"},
      {"(-1)*(-1)", "1"},
      {"(-1)*(-1)*X", "X"},
      {"-X*X", "-X X"},
      {"X*-X", "-X X"},
      {"-X*-P", "X P"},
      {"X*(-2)*(-3)", "2 \\cdot 3 X"},
      {"X*-(P+1)", "-X \\left(P + 1\\right)"},
      {"X*-(P*2)", "-2 X P"},
      {"X*-SINR(X)", "-X \\sin\\left(X\\right)"},
      // Numbers first, then pi and e, then the rest in their order.
      {"2X", "2 X"},
      {"X*2", "2 X"},
      {"3*SINR(X)", "3 \\sin\\left(X\\right)"},
      {"SINR(X)*3", "3 \\sin\\left(X\\right)"},
      {"X*PI*2", "2 \\pi X"},
      {"X*E", "e X"},
      {"P*X*2.5", "2.5 P X"},
      {"X*0.0000015", "1.5 \\cdot 10^{-6} X"},
      {"P*(L-X)", "P \\left(L - X\\right)"},
      {"(X+1)*2", "2 \\left(X + 1\\right)"},
      {"2*X^2*3", "2 \\cdot 3 X^{2}"},
      // \cdot where a reader needs it: a factor that starts with a digit.
      {"2*3", "2 \\cdot 3"},
      {"X*1E12", "10^{12} X"},
      {"2*1E12", "2 \\cdot 10^{12}"},
      {"3*2^X", "3 \\cdot 2^{X}"},
      {"X*2^X", "X \\cdot 2^{X}"},
      {"SINR(X)*2^X", "\\sin\\left(X\\right) \\cdot 2^{X}"},
      {"(P+X)*2^X", "\\left(P + X\\right) \\cdot 2^{X}"},
      {"X*EXP10(X)", "X \\cdot 10^{X}"},
      {"2*EXP10(X)", "2 \\cdot 10^{X}"},
      {"X*FACT(3)", "X \\cdot 3!"},
      {"2*FACT(X)", "2 X!"},
      // between a number and a fraction (a mixed number otherwise),
      {"2*(X/3)", "2 \\cdot \\frac{X}{3}"},
      {"X/3*2", "2 \\cdot \\frac{X}{3}"},
      {"X*(1/3)", "X \\frac{1}{3}"},
      {"2*ARCSINR(X)", "2 \\arcsin\\left(X\\right)"},
      // and beside a name of several upright letters.
      {"RATE*X", "\\mathrm{RATE} \\cdot X"},
      {"X*RATE", "X \\cdot \\mathrm{RATE}"},
      {"2*RATE", "2 \\mathrm{RATE}"},
      {"RATE*(X+1)", "\\mathrm{RATE} \\cdot \\left(X + 1\\right)"},
      {"RATE^2*X", "\\mathrm{RATE}^{2} X"},
      {"X*RATE^2", "X \\cdot \\mathrm{RATE}^{2}"},
      {"THETA*X", "\\theta X"},
      {"V0*X", "V_{0} X"},
      {"SIGMA_MAX*X", "\\sigma_{\\mathrm{MAX}} X"},
      // Inside the other notations.
      {"(X*2)%3", "\\left(2 X\\right) \\bmod 3"},
      {"X+X*(-1)", "X + \\left(-X\\right)"},
      {"(X*2)/(3*X)", "\\frac{2 X}{3 X}"},
      {"EXP(X*(-2))", "e^{-2 X}"},
  };
  for (const Case& c : cases) {
    System s;
    double r = 0;
    int status = 1;
    for (std::string_view v : {"P", "L", "RATE", "THETA", "V0", "SIGMA_MAX"})
      s.statements.assign_text(r, v, "2", status, false);
    EXPECT_EQ(line_of(s, c.body), "F(X) = " + std::string(c.latex)) << c.body;
  }
}

// The constant factor of RADTODEG and DEGTORAD stands before the argument
// as a number would.
TEST(LatexText, UnitFactorsBeforeTheirArgument) {
  const Case cases[] = {
      {"RADTODEG(X)", "\\frac{180}{\\pi} X"},
      {"RADTODEG(2)", "\\frac{180}{\\pi} \\cdot 2"},
      {"RADTODEG(2*X)", "\\frac{180}{\\pi} \\cdot 2 X"},
      {"RADTODEG(-X)", "\\frac{180}{\\pi} \\left(-X\\right)"},
      {"DEGTORAD(RATE)", "\\frac{\\pi}{180} \\cdot \\mathrm{RATE}"},
      {"DEGTORAD(SINR(X))", "\\frac{\\pi}{180} \\sin\\left(X\\right)"},
      {"2*DEGTORAD(X)", "2 \\cdot \\frac{\\pi}{180} X"},
  };
  for (const Case& c : cases) {
    System s;
    double r = 0;
    int status = 1;
    s.statements.assign_text(r, "RATE", "2", status, false);
    EXPECT_EQ(line_of(s, c.body), "F(X) = " + std::string(c.latex)) << c.body;
  }
}

// Each number with the fewest digits that read back as it, plain from 1E-4
// to below 1E6 and with its power of ten outside.
TEST(LatexText, NumbersHaveTheFewestDigitsThatReadBack) {
  struct N {
    double v;
    std::string_view text;
  } cases[] = {
      {5, "5"},
      {-5, "-5"},
      {0, "0"},
      {2.5, "2.5"},
      {0.125, "0.125"},
      {3.14159265, "3.14159265"},
      {1.000004, "1.000004"},
      {0.123456789, "0.123456789"},
      {1.0 / 3.0, "0.3333333333333333"},
      {0.1 + 0.2, "0.30000000000000004"},
      {123456.7, "123456.7"},
      {1999999999, "1999999999"},
      {0.0001, "0.0001"},
      {0.001 / 3, "0.0003333333333333333"},
      {0.0000015, "1.5 \\cdot 10^{-6}"},
      {-0.0000015, "-1.5 \\cdot 10^{-6}"},
      {1e-5 / 3, "3.3333333333333337 \\cdot 10^{-6}"},
      {1e12, "10^{12}"},
      {3e9, "3 \\cdot 10^{9}"},
      {1234567.5, "1.2345675 \\cdot 10^{6}"},
      {1e6 + 0.1, "1.0000001 \\cdot 10^{6}"},
      {999999.7, "999999.7"},
      {1e-300, "10^{-300}"},
      {1.2345678901234568e-300, "1.2345678901234568 \\cdot 10^{-300}"},
  };
  for (const N& c : cases) {
    std::string out;
    LatexText::number(c.v, out);
    EXPECT_EQ(out, c.text) << c.v;
  }
}

TEST(LatexText, AnExponentNumberIsBracketedAsABase) {
  System s;
  EXPECT_EQ(line_of(s, "0.0000015^X"), "F(X) = \\left(1.5 \\cdot 10^{-6}\\right)^{X}");
}

// Names as VORN lists them: one letter in italics, more upright, a Greek
// letter's name that letter, trailing digits or the part after "_" a
// subscript, primes kept.
TEST(LatexText, Names) {
  struct N {
    std::string_view name;
    std::string_view text;
  } cases[] = {
      {"X", "X"},
      {"P", "P"},
      {"F", "F"},
      {"ABC", "\\mathrm{ABC}"},
      {"F'", "F'"},
      {"F''", "F''"},
      {"THETA", "\\theta"},
      {"TAU", "\\tau"},
      {"OMEGA", "\\omega"},
      {"SIGMA", "\\sigma"},
      {"PI", "\\pi"},
      {"ETA", "\\eta"},
      {"BETA", "\\beta"},
      {"OMICRON", "\\mathrm{OMICRON}"},
      {"THETAS", "\\mathrm{THETAS}"},
      {"V0", "V_{0}"},
      {"X_1", "X_{1}"},
      {"X12", "X_{12}"},
      {"THETA2", "\\theta_{2}"},
      {"SIGMA_MAX", "\\sigma_{\\mathrm{MAX}}"},
      {"RATE2", "\\mathrm{RATE}_{2}"},
      {"A_B", "A_{B}"},
      {"X_ALPHA", "X_{\\alpha}"},
      {"A1B", "\\mathrm{A1B}"},
      {"A1_B", "\\mathrm{A1}_{B}"},
      {"X_A_B", "X_{\\mathrm{A\\_B}}"},
      {"X_", "\\mathrm{X\\_}"},
      {"F1''", "F_{1}''"},
      {"G2'", "G_{2}'"},
      {"R$", "\\mathrm{R\\$}"},
      {"%&#{}", "\\mathrm{\\%\\&\\#\\{\\}}"},
      {"R$_1", "\\mathrm{R\\$}_{1}"},
      {"X            ", "X"},
  };
  for (const N& c : cases) {
    std::string out;
    LatexText::name(c.name, out);
    EXPECT_EQ(out, c.text) << c.name;
  }
}

TEST(LatexText, OtherUserFunctionsAndVariablesByTheirNames) {
  System s;
  line_of(s, "X^2", true, "G1");
  int status = 1;
  double r = 0;
  s.statements.assign_text(r, "RATE", "2", status, false);
  s.statements.assign_text(r, "K", "3", status, false);
  EXPECT_EQ(line_of(s, "G1(T+1)*RATE+K", true, "H", "T"),
            "H(T) = G_{1}\\left(T + 1\\right) \\cdot \\mathrm{RATE} + K");
  line_of(s, "X^2", true, "SQ");
  EXPECT_EQ(line_of(s, "T*SQ(T)", true, "H", "T"), "H(T) = T \\cdot \\mathrm{SQ}\\left(T\\right)");
}

// The argument is written by the same rules, in the head and in the body;
// the constant e is e, never a name.
TEST(LatexText, TheArgumentByTheNameRules) {
  const struct {
    std::string_view arg;
    std::string_view body;
    std::string_view latex;
  } cases[] = {
      {"THETA", "SINR(THETA)*E", "F(\\theta) = e \\sin\\left(\\theta\\right)"},
      {"T0", "2*T0+E^T0", "F(T_{0}) = 2 T_{0} + e^{T_{0}}"},
      {"EX", "EX*E", "F(\\mathrm{EX}) = e \\cdot \\mathrm{EX}"},
      {"TIME", "TIME*TIME", "F(\\mathrm{TIME}) = \\mathrm{TIME} \\cdot \\mathrm{TIME}"},
  };
  for (const auto& c : cases) {
    System s;
    EXPECT_EQ(line_of(s, c.body, true, "F", c.arg), c.latex) << c.body;
  }
}

TEST(LatexText, ADerivativeNameKeepsItsPrime) {
  System s;
  line_of(s, "X^3", true, "F'");
  EXPECT_EQ(line_of(s, "F'(X)+1", true, "F''"), "F''(X) = F'\\left(X\\right) + 1");
}

}  // namespace
}  // namespace vorn
