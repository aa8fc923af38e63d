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
      {"(X+1)/(X-1)", "\\frac{x + 1}{x - 1}"},
      {"-X^2", "\\left(-x\\right)^{2}"},
      {"-(X^2)", "-x^{2}"},
      {"2^3^2", "\\left(2^{3}\\right)^{2}"},
      {"2^(3^2)", "2^{3^{2}}"},
      {"X^(1/2)", "x^{\\frac{1}{2}}"},
      {"SQRT(X+1)", "\\sqrt{x + 1}"},
      {"EXP(2*X)", "e^{2 \\cdot x}"},
      {"EXP10(X)", "10^{x}"},
      {"EXP(X)^2", "\\left(e^{x}\\right)^{2}"},
      {"LOG(X)+LOG10(X)", "\\ln\\left(x\\right) + \\log_{10}\\left(x\\right)"},
      {"SINR(X)*COSR(X)/TANR(X)",
       "\\frac{\\sin\\left(x\\right) \\cdot \\cos\\left(x\\right)}{\\tan\\left(x\\right)}"},
      {"ARCSINR(X)-ARCCOSR(X)+ARCTANR(X)",
       "\\arcsin\\left(x\\right) - \\arccos\\left(x\\right) + \\arctan\\left(x\\right)"},
      {"SINH(X)+COSH(X)+TANH(X)", "\\sinh\\left(x\\right) + \\cosh\\left(x\\right) + \\tanh\\left(x\\right)"},
      {"SIND(X)", "\\sin\\left(x^{\\circ}\\right)"},
      {"COSD(2*X)", "\\cos\\left(\\left(2 \\cdot x\\right)^{\\circ}\\right)"},
      {"TAND(X^2)", "\\tan\\left(\\left(x^{2}\\right)^{\\circ}\\right)"},
      {"ARCSIND(X)", "\\frac{180}{\\pi} \\cdot \\arcsin\\left(x\\right)"},
      {"RADTODEG(X+1)", "\\frac{180}{\\pi} \\cdot \\left(x + 1\\right)"},
      {"DEGTORAD(X)", "\\frac{\\pi}{180} \\cdot x"},
      {"ABS(X-1)", "\\left|x - 1\\right|"},
      {"FACT(X)", "x!"},
      {"FACT(X+1)", "\\left(x + 1\\right)!"},
      {"FACT(X)^2", "\\left(x!\\right)^{2}"},
      {"INT(X)", "\\operatorname{trunc}\\left(x\\right)"},
      {"X%3", "x \\bmod 3"},
      {"(X*2)%3", "\\left(x \\cdot 2\\right) \\bmod 3"},
      {"2*(X%3)", "2 \\cdot \\left(x \\bmod 3\\right)"},
      {"2X", "2 \\cdot x"},
      {"-SINR(X)", "-\\sin\\left(x\\right)"},
      {"PI*E", "\\pi \\cdot e"},
  };
  for (const Case& c : cases) {
    System s;
    EXPECT_EQ(line_of(s, c.body), "F(x) = " + std::string(c.latex)) << c.body;
  }
}

TEST(LatexText, BracketsOnlyWhereThePlaceNeedsThem) {
  const Case cases[] = {
      {"X+(X-1)", "x + x - 1"},
      {"X-(X-1)", "x - \\left(x - 1\\right)"},
      {"X-(X+1)", "x - \\left(x + 1\\right)"},
      {"X+-X", "x + \\left(-x\\right)"},
      {"X--X", "x - \\left(-x\\right)"},
      {"X*-X", "x \\cdot \\left(-x\\right)"},
      {"-X*X", "-x \\cdot x"},
      {"X*(X*X)", "x \\cdot x \\cdot x"},
      {"(X+1)*(X-1)", "\\left(x + 1\\right) \\cdot \\left(x - 1\\right)"},
      {"X+(-X*X)", "x + \\left(-x \\cdot x\\right)"},
      {"-(X+1)", "-\\left(x + 1\\right)"},
      {"-(-X)", "-\\left(-x\\right)"},
      {"((X))", "x"},
      {"X/(X*(X+1))", "\\frac{x}{x \\cdot \\left(x + 1\\right)}"},
      {"SINR(X)^2", "\\sin\\left(x\\right)^{2}"},
      {"(X/2)^2", "\\left(\\frac{x}{2}\\right)^{2}"},
      {"(-2)^X", "\\left(-2\\right)^{x}"},
  };
  for (const Case& c : cases) {
    System s;
    EXPECT_EQ(line_of(s, c.body), "F(x) = " + std::string(c.latex)) << c.body;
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
  EXPECT_EQ(line_of(s, "0.0000015^X"), "F(x) = \\left(1.5 \\cdot 10^{-6}\\right)^{x}");
}

TEST(LatexText, Names) {
  struct N {
    std::string_view name;
    bool variable;
    std::string_view text;
  } cases[] = {
      {"X", true, "x"},
      {"F", false, "F"},
      {"ABC", true, "\\mathrm{ABC}"},
      {"F'", false, "F'"},
      {"F1''", false, "\\mathrm{F1}''"},
      {"A_B", true, "\\mathrm{A\\_B}"},
      {"R$", false, "\\mathrm{R\\$}"},
      {"G_S", false, "\\mathrm{G\\_S}"},
      {"%&#{}", false, "\\mathrm{\\%\\&\\#\\{\\}}"},
  };
  for (const N& c : cases) {
    std::string out;
    LatexText::name(c.name, c.variable, out);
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
            "H(t) = \\mathrm{G1}\\left(t + 1\\right) \\cdot \\mathrm{RATE} + k");
}

TEST(LatexText, ADerivativeNameKeepsItsPrime) {
  System s;
  line_of(s, "X^3", true, "F'");
  EXPECT_EQ(line_of(s, "F'(X)+1", true, "F''"), "F''(x) = F'\\left(x\\right) + 1");
}

}  // namespace
}  // namespace vorn
