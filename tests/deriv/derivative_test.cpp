// The derivative: the printed results of typical functions, which nodes are
// shared, and every message.
#include "deriv/derivative.h"

#include <gtest/gtest.h>

#include <cmath>

#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;
using testing::System;

// The expected text is compared character for character, blanks included: a number that is not
// negative prints with a blank in front, so the derivative of X+X*X style sums must be written
// with that spacing, as in "X+ 1".
struct Case {
  const char* body;
  const char* expected;
};

// Each body, as F(X) with A = 2, differentiates into the expected text.
template <std::size_t N>
void expect_derivatives(const Case (&cases)[N]) {
  // A new system for each case keeps F, G and A of one case from reaching the next.
  for (const Case& c : cases) {
    auto s = fresh_system();
    // A has the value 2 when the derivative is taken, yet A*X must give the text A and not 2: a
    // variable stays a name in the result.
    s->assign("A", "2");
    s->define("F", "X", c.body);
    // ASSERT leaves this helper at the first body that fails to differentiate, so the cases after
    // it are not run.
    ASSERT_EQ(s->derive("F", "G"), 0) << c.body << s->console.captured();
    EXPECT_EQ(s->text_of("G"), c.expected) << c.body;
  }
}

TEST(Derivative, PrintsAsTyped) {
  const Case cases[] = {
      {"5", " 0"},
      {"X", " 1"},
      {"-X", " -1"},
      {"A*X", "A"},
      {"X*X", "X+X"},
      {"X^3", " 3*(X^ 2)"},
      {"(X+1)^2", " 2*(X+ 1)"},
      {"5-X*X", "-((X+X))"},
      {"X+PI", " 1"},
      {"SINR(X)", "COSR(X)"},
      {"-SINR(X)", "-(COSR(X))"},
      {"COSR(X)", "-(SINR(X))"},
      {"SIND(X)", "DEGTORAD(COSD(X))"},
      {"EXP(2*X)", "(EXP( 2*X))*( 2)"},
      {"LOG(X)", " 1/(X)"},
      {"X/2", "  0.500000"},
      // The general power rule takes the logarithm of |a|, which has a
      // derivative of its own: (X^X)'' exists, and X^(X/X) has a slope at -2.
      {"X^X", "(LOG(ABS(X))+(X/X))*(X^X)"},
      {"LOG(ABS(X))", " 1/(X)"},
      {"-LOG(ABS(X^2))", "-( 1/(X^ 2))*(( 2*X))"},
      // A quotient squares its denominator only when that cannot leave the
      // double range; otherwise it divides twice.
      {"1/X", " -1/(X^ 2)"},
      {"X/(X^2+1)", "((X^ 2+ 1)-(X*(( 2*X))))/((X^ 2+ 1)^ 2)"},
      {"1/EXP(X)", "-((( 1/EXP(X))*(EXP(X))))/EXP(X)"},
      {"X/SINH(X)", "( 1-((X/SINH(X))*(COSH(X))))/SINH(X)"},
  };
  expect_derivatives(cases);
}

// Constants behind brackets and signs are constants: their derivative is 0,
// a product with one folds, and an exponent such as -(2) takes the power rule
// for a constant exponent (no LOG of the base). Powers of a constant base
// have derivative 0, folded as evaluation folds them.
TEST(Derivative, ConstantsBehindBracketsAndSigns) {
  // In X^-(2) the lowered exponent is folded, -2 - 1 = -3, because its value is a plain number; in
  // X^((A)) it stays as the difference of A and 1. The base X-X+2 contains X, but its derivative
  // is 1-1+0 = 0, so that whole term vanishes.
  const Case cases[] = {
      {"X+SQRT((0))", " 1"},
      {"(0)", " 0"},
      {"-((3))", " 0"},
      {"-(2)*X", " -2"},
      {"X*COSR((2))", "COSR(( 2))"},
      {"X^-(2)", "-( 2)*(X^ -3)"},
      {"X^((A))", "((A))*(X^(((A))- 1))"},
      {"X+0^0.5", " 1"},
      {"X*0^0", " 0^ 0"},
      {"X+0^(A+1)", " 1"},
      {"X+(X-X+2)^(A+1)", " 1"},
      {"X*(-0)^(2)", "( 0)^( 2)"},
      {"ABS((2))+X", " 1"},
  };
  expect_derivatives(cases);
}

// A power of two numbers that has no value has no derivative: its message,
// once, and nothing is stored.
TEST(Derivative, ConstantPowerWithoutAValue) {
  auto s = fresh_system();
  // X differentiates without trouble, so the failure must come from 0^-1 and reach the caller
  // through the sum.
  s->define("F", "X", "X+0^-1");
  // Takes away what has been printed so far, so that the next comparison sees the text of derive
  // alone.
  s->output();
  EXPECT_EQ(s->derive("F", "G"), 1);
  EXPECT_EQ(s->output(), testing::error_text(" ! Bad Exponentiation of 0.0 "));
  // find_function gives 0 for a name that is not defined.
  EXPECT_EQ(s->functions.find_function("G"), 0);
}

// A negated call carries its sign around the rule of its function (each
// function's own rule is in permanent_functions_test).
TEST(Derivative, NegatedCalls) {
  const Case cases[] = {
      {"-DEGTORAD(X)", "-(DEGTORAD( 1))"},
      {"-COSR(X)", "SINR(X)"},
      {"-TANH(X)", "-( 1-TANH(X)^ 2)"},
      {"-SIND(X)", "-(DEGTORAD(COSD(X)))"},
      {"-ARCCOSR(X)", "-( -1/(SQRT( 1-(X)^ 2)))"},
  };
  expect_derivatives(cases);
}

// The rows against their textbook values; a degree form's slope is per
// degree, pi/180 times the radian slope at the same angle.
TEST(Derivative, FunctionTableValues) {
  constexpr double kDeg = 3.14159265358979323846 / 180;
  const struct {
    const char* body;
    double (*slope)(double);
  } cases[] = {
      {"SIND(X)", [](double x) { return kDeg * std::cos(kDeg * x); }},
      {"COSD(X)", [](double x) { return -kDeg * std::sin(kDeg * x); }},
      {"TAND(X)", [](double x) { return kDeg / (std::cos(kDeg * x) * std::cos(kDeg * x)); }},
      {"ARCSIND(X)", [](double x) { return 1 / (kDeg * std::sqrt(1 - x * x)); }},
      {"ARCCOSD(X)", [](double x) { return -1 / (kDeg * std::sqrt(1 - x * x)); }},
      {"ARCTAND(X)", [](double x) { return 1 / (kDeg * (1 + x * x)); }},
      {"DEGTORAD(X)", [](double) { return kDeg; }},
      {"RADTODEG(X)", [](double) { return 1 / kDeg; }},
      {"ARCSINR(X)", [](double x) { return 1 / std::sqrt(1 - x * x); }},
      {"ARCCOSR(X)", [](double x) { return -1 / std::sqrt(1 - x * x); }},
      {"EXP10(X)", [](double x) { return std::pow(10.0, x) * std::log(10.0); }},
      {"LOG10(X)", [](double x) { return 1 / (x * std::log(10.0)); }},
      {"COSH(X)", [](double x) { return std::sinh(x); }},
      {"TANH(X)", [](double x) { return 1 / (std::cosh(x) * std::cosh(x)); }},
      {"TANR(X)", [](double x) { return 1 / (std::cos(x) * std::cos(x)); }},
  };
  for (const auto& c : cases) {
    auto s = fresh_system();
    s->define("F", "X", c.body);
    ASSERT_EQ(s->derive("F", "G"), 0) << c.body;
    for (double x : {0.2, 0.55, 0.9})
      EXPECT_NEAR(s->at("G", x), c.slope(x), 1e-12 * (1 + std::fabs(c.slope(x)))) << c.body;
  }
}

TEST(Derivative, SharesConstantAndOperandNodes) {
  auto s = fresh_system();
  s->define("F", "X", "5");
  ASSERT_EQ(s->derive("F", "G"), 0);
  EXPECT_EQ(s->root_of("G"), Workspace::ZERO);
  s->define("H", "X", "X");
  ASSERT_EQ(s->derive("H", "H1"), 0);
  EXPECT_EQ(s->root_of("H1"), Workspace::ONE);
  s->define("K", "X", "-X");
  ASSERT_EQ(s->derive("K", "K1"), 0);
  EXPECT_EQ(s->root_of("K1"), Workspace::MINUS_ONE);
  s->assign("A", "2");
  s->define("L", "X", "A*X");
  ASSERT_EQ(s->derive("L", "L1"), 0);
  int a = s->root_of("L1");
  EXPECT_TRUE(s->ws.is_variable(a));
  EXPECT_EQ(s->ws.value(a), s->variables.find_variable("A"));
}

TEST(Derivative, TheSourceIsNotChanged) {
  auto s = fresh_system();
  // The body mixes a power, a call, a sign, a product and a quotient. Derivatives reuse operand
  // nodes of their source, so a rule that edited such a node in place would show up in the text of
  // F.
  s->define("F", "X", "(X+1)^2-SINR(-(X*3))/X");
  std::string before = s->text_of("F");
  ASSERT_EQ(s->derive("F", "G"), 0);
  EXPECT_EQ(s->text_of("F"), before);
}

struct ErrorCase {
  const char* body;
  const char* message;
};

TEST(Derivative, ReportsWhatCannotBeDifferentiated) {
  const ErrorCase cases[] = {
      {"X%2", " ! Can not take derivative of Mod operator"},
      {"ABS(X)", " ! Derivative undefined: ABS or INT"},
      {"INT(X)", " ! Derivative undefined: ABS or INT"},
      {"X+DEGTORAD(ABS(X))", " ! Derivative undefined: ABS or INT"},
      {"FACT(X)", " ! Derivative undefined: FACT "},
      {"2+H(X)", " ! Referencing undefined derivative"},
  };
  for (const ErrorCase& c : cases) {
    auto s = fresh_system();
    s->define("H", "X", "X*X");
    s->define("F", "X", c.body);
    s->output();
    int count = s->functions.function_count();
    EXPECT_EQ(s->derive("F", "G"), 1) << c.body;
    EXPECT_EQ(s->output(), testing::error_text(c.message)) << c.body;
    EXPECT_EQ(s->functions.find_function("G"), 0);
    EXPECT_EQ(s->functions.function_count(), count);
  }
}

// The first two rows have a good source, so the message must come from the target name; SIN is
// refused like SIND although it is an alias. The last two have a free target and a source that is
// unknown or permanent.
TEST(Derivative, CommandErrors) {
  const struct {
    const char* f;
    const char* g;
    const char* message;
  } cases[] = {
      {"F", "SIND", " ! Attempt to redefine permanent function"},
      {"F", "SIN", " ! Attempt to redefine permanent function"},
      {"NOPE", "G", " No such function"},
      {"SINR", "G", " Not A USER function "},
  };
  for (const auto& c : cases) {
    auto s = fresh_system();
    s->define("F", "X", "X*X");
    s->output();
    EXPECT_EQ(s->derive(c.f, c.g), 1);
    EXPECT_EQ(s->output(), testing::error_text(c.message)) << c.f << " " << c.g;
  }
}

// A derivative that finds no free function slot is a failure, not a success
// with nothing stored.
TEST(Derivative, NoFreeSlot) {
  auto s = fresh_system();
  for (int i = 0; i < Functions::kMax - kPermanentCount; ++i) s->define("F" + std::to_string(i), "X", "X*X");
  s->output();
  EXPECT_EQ(s->derive("F0", "G"), 1);
  EXPECT_EQ(s->output(), testing::error_text(" ! Too many functions defined "));
  EXPECT_EQ(s->functions.find_function("G"), 0);
  EXPECT_EQ(s->derive("F0", "F1"), 0);
}

TEST(Derivative, CallsUseTheDerivativeOfTheCalledFunction) {
  auto s = fresh_system();
  s->define("H", "T", "T^3");
  s->define("F", "X", "H(2*X)");
  // Fails because H' does not exist yet; the same call works once H has been differentiated under
  // that name.
  EXPECT_EQ(s->derive("F", "F'"), 1);
  ASSERT_EQ(s->derive("H", "H'", "T"), 0);
  ASSERT_EQ(s->derive("F", "F'"), 0);
  EXPECT_EQ(s->text_of("F'"), "(H'( 2*X))*( 2)");
  // At 1.5 the argument of H' is 3, so the value is 3*3*3 = 27, times 2 for the inner derivative.
  EXPECT_DOUBLE_EQ(s->at("F'", 1.5), 3 * 3.0 * 3.0 * 2);
}

// The called name has twelve letters. Its derivative is looked up under the first eleven plus an
// apostrophe, so the final L gives way to the apostrophe; the result 2*X is 6 at 3.
TEST(Derivative, LongNamesKeepElevenCharacters) {
  auto s = fresh_system();
  s->define("ABCDEFGHIJKL", "X", "X*X");
  ASSERT_EQ(s->derive("ABCDEFGHIJKL", "ABCDEFGHIJK'"), 0);
  s->define("F", "X", "ABCDEFGHIJKL(X)");
  ASSERT_EQ(s->derive("F", "G"), 0);
  EXPECT_DOUBLE_EQ(s->at("G", 3), 6);
}

TEST(Derivative, OverwritesAnExistingFunction) {
  auto s = fresh_system();
  s->define("F", "X", "X^3");
  s->define("G", "Y", "Y+1");
  int count = s->functions.function_count();
  ASSERT_EQ(s->derive("F", "G"), 0);
  EXPECT_EQ(s->functions.function_count(), count);
  // The argument name is replaced together with the body: G was a function of Y and is now one of
  // X.
  EXPECT_EQ(s->functions.arg_of(s->functions.find_function("G")), std::string_view("X"));
  EXPECT_DOUBLE_EQ(s->at("G", 2), 12);
}

TEST(Derivative, NamesAreNormalised) {
  auto s = fresh_system();
  s->define("F", "X", "X^3");
  // Lower case is accepted for the names and the variable, and a leading = on the target is
  // dropped.
  ASSERT_EQ(s->derive("f", "=g", "x"), 0);
  EXPECT_NE(s->functions.find_function("G"), 0);
}

TEST(Derivative, DerivativeOfADerivative) {
  auto s = fresh_system();
  s->define("F", "X", "X^4");
  ASSERT_EQ(s->derive("F", "F1"), 0);
  ASSERT_EQ(s->derive("F1", "F2"), 0);
  // The steps are 4*X^3 and then 12*X^2, which is 48 at 2.
  EXPECT_DOUBLE_EQ(s->at("F2", 2), 48);
}

// The walk runs on the work stack: a deep tree is no trouble for the call
// stack, and the stack is left as it was found.
TEST(Derivative, DeepTreesRunOnTheWorkStack) {
  auto s = fresh_system();
  int t = s->var(1);
  for (int i = 0; i < 400; ++i) t = s->op(kOpAdd, t, s->var(1));
  int d = s->deriver.derivative(t);
  EXPECT_FALSE(s->errors.any());
  EXPECT_EQ(s->stack.depth(), 0);
  EXPECT_DOUBLE_EQ(s->evaluator.evaluate_tree(d, NIL), 401);
}

TEST(Derivative, StackOverflowIsAnError) {
  auto s = fresh_system();
  int t = s->var(1);
  for (int i = 0; i < 1800; ++i) t = s->op(kOpAdd, t, s->num(1));
  s->deriver.derivative(t);
  EXPECT_TRUE(s->errors.any());
  EXPECT_NE(s->console.captured().find("OUT OF MEMORY"), std::string::npos);
  EXPECT_EQ(s->stack.depth(), 0);
}

}  // namespace
}  // namespace vorn
