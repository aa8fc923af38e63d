// The evaluator: values, every math-module message, user functions and the
// argument chain.
#include "eval/evaluator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "parse/system_support.h"

namespace vorn {
namespace {

using testing::error_lines;
using testing::fresh_system;
using testing::System;
using testing::ValueCase;

TEST(Evaluator, PermanentFunctionsAndPowers) {
  const double pi = MathModule::PI;
  const ValueCase cases[] = {
      {"PI", 3.141592653589793},
      {"E", 2.718281828459045},
      {"SIN(30)", 0.49999999999999994},
      {"SIND(30)", 0.49999999999999994},
      {"-SIND(30)", -0.49999999999999994},
      {"ARCSIND(0.5)", 30.000000000000004},
      {"-ARCSIND(0.5)", -30.000000000000004},
      {"-ABS(-3)", -3},
      {"INT(-2.7)", -2},
      {"FACT(0)", 1},
      {"FACT(5)", 120},
      {"SQRT(16)", 4},
      {"EXP10(2)", 100},
      {"LOG10(1000)", 3},
      {"LN(E)", std::log(2.718281828459045)},
      {"LOG(E)", std::log(2.718281828459045)},
      {"RADTODEG(PI)", 180},
      {"COSR(0)", 1},
      {"0%0", 0},
      {"-15%6", -3},
      {"15%-6", 3},
      {"0^0", 1},
      {"0^3", 0},
      {"5^0", 1},
      {"5^1", 5},
      {"4^-1", 0.25},
      {"(-2)^3", -8},
      {"(-2)^-2", 0.25},
      {"2^0.5", std::sqrt(2.0)},
      {"10^304", 1.0E304},
      {"(1.0E-200)^2", 0},              // underflows: a value, not an overflow
      {"(1E-160)^2", 1E-160 * 1E-160},  // the subnormal 1E-320
      {"10^-400", 0},
      {"(1E200)^-2", 0},
      {"EXP(-400)^2", 0},
      {"2^100", std::ldexp(1.0, 100)},
      {"2^101", std::ldexp(1.0, 101)},
      {"EXP(700)", std::exp(700.0)},
      {"SINR(PI/6)", std::sin(pi / 6)},
      {"DEGTORAD(180)", (180.0 / 360.0) * (2 * pi)},
  };
  for (const ValueCase& c : cases) {
    auto s = fresh_system();
    EXPECT_EQ(s->eval(c.input), 0) << c.input << s->output();
    EXPECT_DOUBLE_EQ(s->last, c.expected) << c.input;
  }
}

// Every permanent function, called and negated, to the last bit: the angle
// is converted in the order (y / 360) * 2pi, or (v / 2pi) * 360 back, with
// the double pi.
TEST(Evaluator, EveryPermanentFunctionExactly) {
  const double two_pi = 2.0 * MathModule::PI;
  auto rad = [&](double y) { return (y / 360.0) * two_pi; };
  auto deg = [&](double v) { return (v / two_pi) * 360; };
  // The expected values repeat the module's own order of operations, since another order may round
  // differently. EXP10(-3) is held to the quotient 1.0/1000.0, and EXP10(2.5), with its fractional
  // exponent, to pow.
  const ValueCase cases[] = {
      {"SIND(40)", std::sin(rad(40))},
      {"COSD(40)", std::cos(rad(40))},
      {"TAND(40)", std::tan(rad(40))},
      {"SINR(0.7)", std::sin(0.7)},
      {"COSR(0.7)", std::cos(0.7)},
      {"TANR(0.7)", std::tan(0.7)},
      {"ARCSIND(0.3)", deg(std::asin(0.3))},
      {"ARCCOSD(0.3)", deg(std::acos(0.3))},
      {"ARCTAND(3)", deg(std::atan(3.0))},
      {"ARCSINR(0.3)", std::asin(0.3)},
      {"ARCCOSR(0.3)", std::acos(0.3)},
      {"ARCTANR(3)", std::atan(3.0)},
      {"ABS(-2.5)", 2.5},
      {"EXP(1.5)", std::exp(1.5)},
      {"EXP10(-3)", 1.0 / 1000.0},
      {"EXP10(2.5)", std::pow(10.0, 2.5)},
      {"LOG(7)", std::log(7.0)},
      {"LOG10(7)", std::log10(7.0)},
      {"INT(3.9)", 3},
      {"SQRT(2)", std::sqrt(2.0)},
      {"RADTODEG(1.2)", deg(1.2)},
      {"DEGTORAD(200)", rad(200)},
      {"SINH(1.5)", std::sinh(1.5)},
      {"COSH(1.5)", std::cosh(1.5)},
      {"TANH(1.5)", std::tanh(1.5)},
      {"FACT(10)", 3628800},
  };
  for (const ValueCase& c : cases) {
    // A minus before a call is part of the function's code in the tree, so the negated form takes
    // its own way through the module and is checked separately.
    for (bool negated : {false, true}) {
      auto s = fresh_system();
      std::string line = negated ? std::string("-") + c.input : std::string(c.input);
      EXPECT_EQ(s->eval(line), 0) << line << s->output();
      // Plain equality on purpose: one unit in the last place is already a failure.
      EXPECT_EQ(s->last, negated ? -c.expected : c.expected) << line;
    }
  }
}

TEST(Evaluator, NearValues) {
  auto s = fresh_system();
  EXPECT_EQ(s->eval("TAND(45)"), 0);
  // The single-precision pi moves the angle by about 2e-8, and the tangent at 45 degrees doubles
  // that, so the result cannot be 1 exactly.
  EXPECT_NEAR(s->last, 1.0, 1e-6);
  EXPECT_EQ(s->eval("FACT(170)"), 0);
  // The value is near 7e306, where an absolute tolerance would say nothing, so the ratio is
  // compared with 1.
  EXPECT_NEAR(s->last / 7.257415615307994e306, 1.0, 1e-12);
  EXPECT_EQ(s->eval("SINR(1E11)"), 0);  // below the trigonometric limit
  // 5.7E11 degrees are about 1E10 radians. SIND(1E12), about 1.7E10 radians, is refused in the
  // message table below although SINR accepts 1E11, so degrees and radians do not share one limit
  // in radians.
  EXPECT_EQ(s->eval("SIND(5.7E11)"), 0);
  EXPECT_EQ(s->output(), "");
}

// The message is matched as a whole line, so its leading and trailing blanks count.
struct ErrorCase {
  const char* input;
  const char* message;
};

TEST(Evaluator, EveryMathMessage) {
  const char* const kOverflow = " ! Result too large (overflow) ";
  // Some pairs sit on two sides of a boundary. EXP(750) is refused by its argument, while EXP(710)
  // is computed, passes the largest double (near EXP(709.78)) and is reported as overflow. 10^305
  // is refused although a double could hold it; 10^304 is still a value. (-8)^(1/3) is an error
  // because the exponent is a fraction, even though a real cube root exists.
  const ErrorCase cases[] = {
      {"1/0", " ! Divide by 0 "},
      {"0/0", " ! 0/0 is undefined "},
      {"5%0", " ! Divide by 0 "},
      {"0^-2", " ! Bad Exponentiation of 0.0 "},
      {"(-2)^0.5", "! Exponentiation error: negative number"},
      {"(-8)^(1/3)", "! Exponentiation error: negative number"},
      {"10^305", "! Exponentiation error: too large"},
      {"EXP10(400)", "! Exponentiation error: too large"},
      {"TAND(90)", " ! Bad argument to tangent (DEGREES) "},
      {"TAND(270)", " ! Bad argument to tangent (DEGREES) "},
      {"TANR(PI/2)", " ! Bad argument to tangent (RADIAN) "},
      {"SIND(1E12)", " ! Trig Function fails with large numbers"},
      {"SINR(1E12)", " ! Trig Function fails with large numbers"},
      {"COSD(-1E12)", " ! Trig Function fails with large numbers"},
      {"ARCSIN(2)", " ! IMPOSSIBLE ARCSIN "},
      {"ARCCOS(-2)", " ! IMPOSSIBLE ARCCOS "},
      {"ARCSINR(2)", " ! IMPOSSIBLE ARCSINR "},
      {"ARCCOSR(1.0000001)", " ! IMPOSSIBLE ARCCOSR "},
      {"EXP(750)", " ! Value to large to exponentiate"},
      {"LOG(0)", " ! CAN NOT TAKE LOG. "},
      {"LN(-1)", " ! CAN NOT TAKE LOG. "},
      {"LOG10(0)", " ! CAN NOT TAKE LOG10 "},
      {"SQRT(-1)", " ! Square Root of negative number "},
      {"FACT(171)", "  !  > 170 or <0, can Not take factorial "},
      {"FACT(-1)", "  !  > 170 or <0, can Not take factorial "},
      {"FACT(2.5)", "  ! Can Not take factorial of fraction "},
      // No value that is not finite reaches the user.
      {"1E300*1E300", kOverflow},
      {"-1E300*1E300-1E308", kOverflow},
      {"1E308+1E308", kOverflow},
      {"1E300/1E-300", kOverflow},
      {"EXP(710)", kOverflow},
      {"COSH(1000)", kOverflow},
      {"SINH(-1000)", kOverflow},
      {"RADTODEG(1E308)", kOverflow},
  };
  for (const ErrorCase& c : cases) {
    auto s = fresh_system();
    EXPECT_EQ(s->eval(c.input), 1) << c.input;
    // The whole output is compared, so a second message after the first would fail as well.
    EXPECT_EQ(s->output(), error_lines({c.message})) << c.input;
  }
}

// Trees that no text produces: an unknown operator code, a negative binary
// code, and a node kind the math module does not know.
TEST(Evaluator, MessagesForHandBuiltTrees) {
  const struct {
    Kind kind;
    double code;
    const char* message;
  } cases[] = {
      {Kind::kMathOper, 9, " ! Unrecognized math operator "},
      {Kind::kMathOper, -2, " ! Unrecognized math operator "},
      {Kind::kMathOper, 2.5, " ! Unrecognized math operator "},
      {Kind::kMathOper, 0, " ! Unrecognized math operator "},
      {Kind::kMathOper, 8, " ! Unrecognized math operator "},
      {Kind::kMathOper, std::nan(""), " ! Unrecognized math operator "},
      {Kind::kParen, 1, " ! Failure in Math Module "},
  };
  for (const auto& c : cases) {
    auto s = fresh_system();
    int n = s->ws.new_node();
    s->ws.change_node(n, c.kind, c.code, Workspace::TWO, Workspace::TEN);
    s->evaluator.evaluate_tree(n, NIL);
    EXPECT_EQ(s->output(), error_lines({c.message}));
  }
}

// The common road of the operators, which the walk applies inline and the
// module tries first, takes every sum, difference, product and quotient
// that has a value, and every power the product alone gives: what it
// leaves, the rest of the module refuses (or hands to the general power).
// Each step's result and message are those of the operation on doubles.
TEST(Evaluator, InlineOperatorsTakeEveryStepWithoutAMessage) {
  const double big = std::numeric_limits<double>::max();
  const double values[] = {0.0,    -0.0,   1.0,     -2.5,         3.0,
                           0.1,    1.0E-3, -1.0E-3, 9.99E-4,      1.0E3,
                           -1.0E3, 1000.5, 2.0,     1E300,        -1E300,
                           big,    -big,   1E-310,  std::nan(""), std::numeric_limits<double>::infinity(),
                           -1.0,   100.0,  -100.0,  101.0,        -7.0,
                           0.5};
  const double codes[] = {kOpAdd,   kOpMinus,  kOpMult, kOpDiv, kOpPower, kOpMod,
                          kOpGroup, -kOpGroup, 0,       2.5,    9};
  auto s = fresh_system();
  for (double code : codes) {
    for (double x : values) {
      for (double y : values) {
        const std::string where = std::to_string(code) + " " + std::to_string(x) + " " + std::to_string(y);
        s->errors.clear();
        double inline_value = 0.0;
        const bool inline_step = MathModule::common_operator(code, x, y, inline_value);
        const double module_value = s->math.apply_operator(Kind::kMathOper, code, x, y);
        const bool reported = s->errors.any();
        if (inline_step) {
          EXPECT_FALSE(reported) << where;
          EXPECT_EQ(std::signbit(inline_value), std::signbit(module_value)) << where;
          EXPECT_EQ(inline_value, module_value) << where;
        }
        auto is = [code](Oper oper) { return code == static_cast<double>(oper); };
        double plain = 0.0;
        if (is(kOpAdd)) plain = x + y;
        if (is(kOpMinus)) plain = x - y;
        if (is(kOpMult)) plain = x * y;
        if (is(kOpDiv)) plain = x / y;
        if (is(kOpAdd) || is(kOpMinus) || is(kOpMult) || is(kOpDiv)) {
          const bool refused = !std::isfinite(plain) || (is(kOpDiv) && y == 0);
          EXPECT_EQ(inline_step, !refused) << where;
          EXPECT_EQ(reported, refused) << where;
          if (!refused) {
            EXPECT_EQ(module_value, plain) << where;
          }
        } else if (is(kOpPower)) {
          const bool by_product =
              std::fabs(y) <= 100 && y == std::trunc(y) && std::fabs(x) >= 1.0E-3 && std::fabs(x) <= 1.0E3;
          EXPECT_EQ(inline_step, by_product) << where;
        } else {
          EXPECT_FALSE(inline_step) << where;
        }
      }
    }
  }
  for (double x : {2.0, -3.0, 1.0E-3, 1.0E3}) {  // squares and cubes of the product's range
    double v = 0.0;
    EXPECT_TRUE(MathModule::common_operator(kOpPower, x, 2, v));
    EXPECT_EQ(v, x * x);
    EXPECT_TRUE(MathModule::common_operator(kOpPower, x, 3, v));
    EXPECT_EQ(v, x * x * x);
  }
  double v = 0.0;
  EXPECT_TRUE(MathModule::common_operator(kOpPower, -2, -3, v));
  EXPECT_EQ(v, -0.125);
  EXPECT_FALSE(MathModule::common_operator(kOpAdd, big, big, v));
  EXPECT_FALSE(MathModule::common_operator(kOpDiv, 1, 0, v));
  EXPECT_FALSE(MathModule::common_operator(kOpPower, 1.0E200, 2, v));
  EXPECT_FALSE(MathModule::common_operator(kOpPower, 2, 0.5, v));
}

// The same for the permanent functions: the common road takes every call
// of a function whose argument its domain takes and whose value is in
// range, so that what it leaves is refused with the domain's message or
// the overflow, or is the power of ten; every function and sign over
// arguments inside and outside their domains.
TEST(Evaluator, InlineFunctionsTakeEveryCallWithoutAMessage) {
  const double args[] = {0.0,   -0.0, 0.5,      -0.5,         1.0,
                         -1.0,  2.0,  30.0,     90.0,         749.9,
                         750.0, 800,  -800.0,   1.0E9,        -1.0E12,
                         170,   4.5,  1.0E-300, std::nan(""), std::numeric_limits<double>::infinity(),
                         270.0, 180,  -90.0,    171,          1.5707963267948966};
  auto s = fresh_system();
  for (int f = 0; f <= kPermanentCount + 1; ++f) {
    for (double code : {static_cast<double>(f), -static_cast<double>(f), f + 0.5}) {
      for (double y : args) {
        const std::string where = std::to_string(code) + " " + std::to_string(y);
        s->errors.clear();
        double inline_value = 0.0;
        const bool inline_step = MathModule::common_function(code, y, inline_value);
        const double module_value = s->math.permanent_function(code, y);
        const bool reported = s->errors.any();
        if (inline_step) {
          EXPECT_FALSE(reported) << where;
          if (std::isnan(module_value)) {
            EXPECT_TRUE(std::isnan(inline_value)) << where;
          } else {
            EXPECT_EQ(inline_value, module_value) << where;
            EXPECT_EQ(std::signbit(inline_value), std::signbit(module_value)) << where;
          }
        }
        if (f < 1 || f > kPermanentCount) {
          EXPECT_FALSE(inline_step) << where;
          EXPECT_FALSE(reported) << where;
          continue;
        }
        const Permanent& p = permanent(f);
        if (p.evaluation.value == nullptr) {
          EXPECT_FALSE(inline_step) << where;  // the power of ten
          continue;
        }
        // Left by the common road: a refused argument, or a value out of range.
        const bool refused = rules::refusal(p, y).has_value();
        const bool out_of_range = p.evaluation.may_overflow && !std::isfinite(p.evaluation.value(y));
        EXPECT_EQ(inline_step, !refused && !out_of_range) << where;
        EXPECT_EQ(reported, refused || out_of_range) << where;
      }
    }
  }
  double v = 0.0;
  EXPECT_TRUE(MathModule::common_function(kSqrt, 4, v));
  EXPECT_EQ(v, 2.0);
  EXPECT_TRUE(MathModule::common_function(-kSqrt, 4, v));
  EXPECT_EQ(v, -2.0);
  EXPECT_FALSE(MathModule::common_function(kSqrt, -4, v));
  EXPECT_FALSE(MathModule::common_function(kLog, 0, v));
  EXPECT_FALSE(MathModule::common_function(kExp, 750, v));
  EXPECT_FALSE(MathModule::common_function(kSinr, 1.0E12, v));
}

TEST(Evaluator, ArgumentSlotOutsideACallReadsZero) {
  auto s = fresh_system();
  int x = s->ws.make_leaf(-1, Kind::kVariable);
  int add = s->ws.make_oper(kOpAdd, x, Workspace::TEN);
  EXPECT_EQ(s->evaluator.evaluate_tree(add, NIL), 10.0);
  EXPECT_FALSE(s->errors.any());
}

TEST(Evaluator, UserFunctionsCallUserFunctions) {
  auto s = fresh_system();
  ASSERT_EQ(s->define("F", "X", "X*2"), 0);
  ASSERT_EQ(s->define("G", "Y", "F(Y+1)+Y"), 0);  // F sees 4, Y reads 3 again after
  ASSERT_EQ(s->define("H", "Z", "G(Z*2)-Z"), 0);
  // G(3) is F(4)+3 = 11. H(3) is G(6)-3 = 20-3 = 17. G(G(0)) is G(2) = F(3)+2 = 8. In 2G(1)^2 the
  // power comes before the implied product: G(1) is 5, so the result is 2*25 = 50. One system
  // serves all the lines, so an argument left over from one would disturb the next.
  const ValueCase cases[] = {
      {"G(3)", 11}, {"-G(3)", -11}, {"H(3)", 17}, {"G(G(0))", 8}, {"F(F(F(1)))", 8}, {"2G(1)^2", 50},
  };
  for (const ValueCase& c : cases) {
    EXPECT_EQ(s->eval(c.input), 0) << c.input;
    EXPECT_EQ(s->last, c.expected) << c.input;
  }
  EXPECT_EQ(s->output(), "");
}

TEST(Evaluator, CallsFreeTheirArgumentNodes) {
  auto s = fresh_system();
  ASSERT_EQ(s->define("F", "X", "X*2"), 0);
  ASSERT_EQ(s->define("G", "Y", "F(Y+1)+Y"), 0);
  s->lexer.scan_equation("G(3)+G(4)", " ");
  int root = NIL;
  // The tree is built by hand instead of through eval, so that the free nodes can be counted
  // between building and evaluating.
  s->builder.build_tree(root);
  // Taken after the tree has its nodes; what changes from here on is due to the evaluation alone.
  int before = s->ws.free_count();
  EXPECT_EQ(s->evaluator.evaluate_tree(root, NIL), 11 + 14);
  EXPECT_EQ(s->ws.free_count(), before);
  EXPECT_EQ(s->variables.argument_head(), NIL);
}

TEST(Evaluator, ArgumentChainLinksBothWays) {
  auto s = fresh_system();
  ASSERT_EQ(s->define("F", "X", "X"), 0);
  s->variables.set_argument_head(NIL);
  int body = NIL;
  const int f = kPermanentCount + 1;  // the first user function
  ASSERT_TRUE(s->evaluator.enter_user_function(f, 4.0, body));
  EXPECT_EQ(body, s->functions.function_root(f));
  int outer = s->variables.argument_head();
  ASSERT_TRUE(s->evaluator.enter_user_function(-f, 8.0, body));
  int inner = s->variables.argument_head();
  EXPECT_EQ(s->ws.value(inner), 8.0);
  EXPECT_EQ(s->ws.ls(inner), outer);
  EXPECT_EQ(s->ws.rs(outer), inner);
  EXPECT_EQ(s->variables.variable_value(1), 8.0);
  EXPECT_EQ(s->variables.variable_value(-1), -8.0);
  s->evaluator.leave_user_function();
  EXPECT_EQ(s->variables.argument_head(), outer);
  EXPECT_EQ(s->variables.variable_value(1), 4.0);
  EXPECT_EQ(s->ws.kind(inner), Kind::kUnused);
  s->evaluator.leave_user_function();
  EXPECT_EQ(s->variables.argument_head(), NIL);
}

TEST(Evaluator, SelfReferencingFunctionOverflowsTheStack) {
  auto s = fresh_system();
  ASSERT_EQ(s->define("F", "X", "X"), 0);
  // F has to exist before a body can name it, hence the two definitions. The second keeps the
  // function's number, so the call inside now leads back to F itself.
  ASSERT_EQ(s->define("F", "X", "F(X)+1"), 0);  // now F calls itself
  EXPECT_EQ(s->eval("F(1)"), 1);
  EXPECT_EQ(s->output(), error_lines({" ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)"}));
  // The failed statement leaves many calls unfinished; neither its error nor its stack entries may
  // reach the next one.
  EXPECT_EQ(s->eval("2+2"), 0);  // the next statement starts afresh
  EXPECT_EQ(s->last, 4);
}

// Brackets nested around a leaf: the innermost one still needs room for its
// entry, so the deepest nesting that fits and the first that overflows are
// the same whether or not the leaf is walked.
TEST(Evaluator, NestedBracketsOverALeafFillTheStackExactly) {
  for (int depth : {WorkStack::kUsable - 1, WorkStack::kUsable}) {
    auto s = fresh_system();
    int n = s->ws.make_leaf(2, Kind::kValue);
    for (int i = 0; i < depth; ++i) {
      int b = s->ws.new_node();
      s->ws.change_node(b, Kind::kMathOper, i % 2 == 0 ? -1.0 : 1.0, NIL, n);
      n = b;
    }
    double v = s->evaluator.evaluate_tree(n, NIL);
    if (depth < WorkStack::kUsable) {
      EXPECT_EQ(v, 2.0);
      EXPECT_EQ(s->output(), "");
    } else {
      EXPECT_EQ(v, 0.0);
      EXPECT_EQ(s->output(), error_lines({" ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)"}));
    }
  }
}

// Calls whose argument bracket holds a leaf, nested in brackets: the call
// over the innermost bracket still needs room for both entries, so the
// nesting that fits and the first that overflows are those of the full walk.
TEST(Evaluator, NestedCallsOverABracketedLeafFillTheStackExactly) {
  for (int depth : {WorkStack::kUsable - 2, WorkStack::kUsable - 1, WorkStack::kUsable}) {
    auto s = fresh_system();
    int n = s->ws.make_leaf(-2, Kind::kValue);
    for (int i = 0; i < depth; ++i) {
      int b = s->ws.new_node();
      bool call = i % 2 == 1;  // ABS over a bracket, a bracket over ABS
      s->ws.change_node(b, call ? Kind::kFunction : Kind::kMathOper, call ? static_cast<double>(kAbs) : 1.0,
                        NIL, n);
      n = b;
    }
    double v = s->evaluator.evaluate_tree(n, NIL);
    if (depth < WorkStack::kUsable) {
      EXPECT_EQ(v, 2.0) << depth;
      EXPECT_EQ(s->output(), "") << depth;
    } else {
      EXPECT_EQ(v, 0.0);
      EXPECT_EQ(s->output(), error_lines({" ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)"}));
    }
  }
}

TEST(Evaluator, DeletedFunction) {
  auto s = fresh_system();
  ASSERT_EQ(s->define("F", "X", "X"), 0);
  ASSERT_EQ(s->define("G", "X", "F(X)+1"), 0);
  s->functions.store_function(s->functions.find_function("F"), "F", "X", NIL);
  EXPECT_EQ(s->eval("G(1)"), 1);
  EXPECT_EQ(s->output(), error_lines({" ! Accessing deleted function "}));
}

TEST(Evaluator, AngleAliasIsSettledWhenTheEquationIsRead) {
  auto s = fresh_system();
  ASSERT_EQ(s->define("F", "X", "SIN(X)"), 0);  // degrees in force
  s->functions.set_angle_mode(true);
  EXPECT_EQ(s->eval("SIN(PI/6)"), 0);
  EXPECT_DOUBLE_EQ(s->last, std::sin(MathModule::PI / 6));
  EXPECT_EQ(s->eval("F(30)"), 0);
  EXPECT_EQ(s->last, 0.49999999999999994);
  s->functions.set_angle_mode(false);
  EXPECT_EQ(s->eval("SIN(30)"), 0);
  EXPECT_EQ(s->last, 0.49999999999999994);
}

}  // namespace
}  // namespace vorn
