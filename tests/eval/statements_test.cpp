// The statement operations: equations, assignments and definitions.
#include "eval/statements.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "parse/system_support.h"

namespace vorn {
namespace {

using testing::error_lines;
using testing::fresh_system;
using testing::System;
using testing::ValueCase;

TEST(Statements, EquationValues) {
  const double pi = Variables::PI;
  const double e = Variables::E;
  const ValueCase cases[] = {
      {"3+4*2", 11},   {"(3+4)*2", 14},  {"2^3^2", 64},      {"8-3-2", 3},
      {"8/4/2", 1},    {"-3^2", 9},      {"-2^2", 4},        {"15 % 6", 3},
      {"-15 % 6", -3}, {"6%4*2", 4},     {"2+3%2", 3},       {"2*3^2", 18},
      {"10-2*3", 4},   {"2--3", 5},      {"3--2", 5},        {"2*-3", -6},
      {"2^-1", 0.5},   {"-(2+3)", -5},   {"3 4", 12},        {"(2)(3)", 6},
      {"3(1+1)", 6},   {"2 PI", 2 * pi}, {"PI", pi},         {"E", e},
      {"2E", 2 * e},   {"2E3", 2000},    {"9,000.00", 9000}, {"9.0E+03", 9000},
      {"{1+2]*3", 9},  {"[2]{3}", 6},    {"=2+3", 5},        {"  3  +  4  ", 7},
      {"3;+4", 7},     {"1:2", 2},       {"3**2", 9},        {"sin(30)", 0.49999999999999994},
      {"pi", pi},      {"+3", 3},        {"-PI", -pi},       {"2^3*2", 16},
  };
  for (const ValueCase& c : cases) {
    auto s = fresh_system();
    EXPECT_EQ(s->eval(c.input), 0) << c.input;
    EXPECT_DOUBLE_EQ(s->last, c.expected) << c.input;
    EXPECT_EQ(s->output(), "") << c.input;
  }
}

// The expected string is compared with the whole output, so an extra, missing or reordered message
// fails the case.
struct ErrorCase {
  const char* input;
  std::string expected;
};

TEST(Statements, EquationErrorsShowTheirMessagesOnly) {
  // Spelling and case matter: the upper-case message with the same words is a different one and
  // appears in other rows.
  constexpr std::string_view kBad = " ! Bad equation specification ";
  const ErrorCase cases[] = {
      {"2*(3", error_lines({kBad})},
      {"SIN(30", error_lines({kBad})},
      {"3)", error_lines({" ! PROBLEM DURING EQUATION ANALYSIS ", kBad})},
      {"()", error_lines({kBad})},
      {"3+", error_lines({kBad})},
      {"*3", error_lines({kBad})},
      {"", error_lines({kBad})},
      {"3*", error_lines({" !Bad Equation "})},
      {"--3", error_lines({" ! BAD EQUATION SPECIFICATION "})},
      {"3#2", error_lines({" ! BAD EQUATION SPECIFICATION "})},
      {"1E400", error_lines({" ! BAD NUMBER SPECIFIED "})},
      {"FOO(2)", error_lines({" ! UNSPECIFIED FUNCTION "})},
      {"XYZ+1", error_lines({" ! REFERENCING UNDEFINED VARIABLE "})},
      {"pi3", error_lines({" ! REFERENCING UNDEFINED VARIABLE "})},
      {"1/0", error_lines({" ! Divide by 0 "})},
  };
  for (const ErrorCase& c : cases) {
    auto s = fresh_system();
    // A marker value: if a failing statement stored a partial result or a zero, the check below
    // would notice.
    s->last = 42;
    EXPECT_EQ(s->eval(c.input), 1) << c.input;
    EXPECT_EQ(s->output(), c.expected) << c.input;
    EXPECT_EQ(s->last, 42) << c.input;  // a failed statement keeps the last result
  }
}

TEST(Statements, TokenLimitThroughAStatement) {
  std::string ok;
  // Each round adds two tokens, so 296 rounds and the final 1 make 593. A sum of ones has an odd
  // number of tokens, which is why the next length tried is 595.
  for (int i = 0; i < 296; ++i) ok += "1+";
  ok += "1";  // 593 tokens
  auto s = fresh_system();
  EXPECT_EQ(s->eval(ok), 0);
  EXPECT_EQ(s->last, 297);
  EXPECT_EQ(s->eval(ok + "+1"), 1);  // 595 tokens
  EXPECT_EQ(s->output(), error_lines({" ! BAD EQUATION SPECIFICATION "}));
}

TEST(Statements, EquationRootIsTheLastTreeBuilt) {
  auto s = fresh_system();
  s->eval("3+4");
  int root = s->statements.equation_root();
  EXPECT_EQ(s->ws.kind(root), Kind::kMathOper);
  EXPECT_EQ(s->ws.value(root), kOpAdd);
  s->eval("3+");
  EXPECT_EQ(s->statements.equation_root(), root);
  s->eval("7");
  EXPECT_EQ(s->ws.kind(s->statements.equation_root()), Kind::kValue);
}

TEST(Statements, AssignmentCreatesAndReusesVariables) {
  auto s = fresh_system();
  EXPECT_EQ(s->assign("X", "5"), 0);
  EXPECT_EQ(s->last, 5);
  // Three entries exist before any assignment, so the first new variable gets position 4.
  EXPECT_EQ(s->variables.find_variable("X"), 4);
  EXPECT_EQ(s->assign("X", "6"), 0);
  EXPECT_EQ(s->assign("x", "7"), 0);  // the same variable X
  EXPECT_EQ(s->variables.variable_count(), 4);
  EXPECT_EQ(s->variables.variable_value(4), 7);
  EXPECT_EQ(s->assign(" y ", "x*2"), 0);
  EXPECT_EQ(s->variables.variable_value(s->variables.find_variable("Y")), 14);
  EXPECT_EQ(s->output(), "");
}

TEST(Statements, PermanentVariablesCannotBeAssigned) {
  // A blank name is refused with the same message as the permanent names.
  for (const char* name : {"E", "PI", "pi", " ", ""}) {
    auto s = fresh_system();
    EXPECT_EQ(s->assign(name, "5"), 1) << name;
    EXPECT_EQ(s->output(), error_lines({"  ! ATTEMPT TO REDEFINE PERMANENT VARIABLE"})) << name;
    EXPECT_EQ(s->variables.variable_count(), 3);
    EXPECT_EQ(s->eval("PI"), 0);
    EXPECT_EQ(s->last, Variables::PI);
  }
}

TEST(Statements, SaveFormStoresTheLastResult) {
  auto s = fresh_system();
  s->eval("6*7");
  // With the save flag the text is not evaluated; as an equation, the # would be refused. X takes
  // the 42 left by 6*7.
  EXPECT_EQ(s->assign("X", "this text is not read #", true), 0);
  EXPECT_EQ(s->variables.variable_value(s->variables.find_variable("X")), 42);
  EXPECT_EQ(s->output(), "");
}

TEST(Statements, SaveFormAfterADefinitionStoresIntoTheUserVariable) {
  auto s = fresh_system();
  EXPECT_EQ(s->define("F", "X", "X+1"), 0);  // leaves X as the argument's name
  s->eval("6*7");
  EXPECT_EQ(s->assign("X", "", true), 0);
  EXPECT_EQ(s->eval("X"), 0);
  EXPECT_EQ(s->last, 42);
  EXPECT_EQ(s->eval("F(1)"), 0);
  // The argument X hides the variable X inside F: the result is 1+1 = 2, not 42+1.
  EXPECT_EQ(s->last, 2);
}

TEST(Statements, FailedAssignmentChangesNothing) {
  auto s = fresh_system();
  s->assign("X", "5");
  EXPECT_EQ(s->assign("X", "1/0"), 1);
  EXPECT_EQ(s->last, 5);
  EXPECT_EQ(s->variables.variable_value(4), 5);
  EXPECT_EQ(s->assign("Z", "Q+1"), 1);
  // Zero means not found: the name is not entered when its expression fails.
  EXPECT_EQ(s->variables.find_variable("Z"), 0);
}

TEST(Statements, VariableTableFull) {
  auto s = fresh_system();
  // With the three permanent entries, 97 new names fill the table at 100. Assigning to an existing
  // name still works then, as V5 shows below.
  for (int i = 1; i <= 97; ++i) ASSERT_EQ(s->assign("V" + std::to_string(i), std::to_string(i)), 0) << i;
  EXPECT_EQ(s->assign("NEW", "1"), 1);
  EXPECT_EQ(s->output(), error_lines({" ! TOO MANY VARIABLES SPECIFIED "}));
  EXPECT_EQ(s->variables.find_variable("NEW"), 0);
  EXPECT_EQ(s->assign("V5", "55"), 0);
  EXPECT_EQ(s->eval("V5+V97"), 0);
  EXPECT_EQ(s->last, 55 + 97);
}

TEST(Statements, DefinitionNeedsRoomForItsNewVariables) {
  auto s = fresh_system();
  for (int i = 1; i <= 97; ++i) ASSERT_EQ(s->assign("V" + std::to_string(i), "1"), 0) << i;
  // The argument X takes no place in the variable table and V1 is already there, so this fits even
  // in a full table.
  EXPECT_EQ(s->define("F", "X", "X+V1"), 0);  // no new name
  EXPECT_EQ(s->define("G", "X", "X+NEW"), 1);
  EXPECT_EQ(s->output(), error_lines({" ! TOO MANY VARIABLES SPECIFIED "}));
  EXPECT_EQ(s->functions.find_function("G"), 0);
}

TEST(Statements, DefinitionCreatesBodyVariables) {
  auto s = fresh_system();
  EXPECT_EQ(s->define("F", "X", "X*A"), 0);
  int a = s->variables.find_variable("A");
  ASSERT_NE(a, 0);
  // A name first met in a body is created with the value 0. The body reads it at call time, so
  // F(3) changes from 0 to 6 once A is 2.
  EXPECT_EQ(s->variables.variable_value(a), 0.0);
  EXPECT_EQ(s->eval("F(3)"), 0);
  EXPECT_EQ(s->last, 0);
  s->assign("A", "2");
  EXPECT_EQ(s->eval("F(3)"), 0);
  EXPECT_EQ(s->last, 6);
  EXPECT_EQ(s->define("g", " y ", "y^2"), 0);  // names are normalised
  EXPECT_EQ(s->eval("G(F(2))"), 0);
  // F(2) is 2*2 = 4, and G squares it to 16.
  EXPECT_EQ(s->last, 16);
  EXPECT_EQ(s->output(), "");
}

TEST(Statements, DefinitionRefusals) {
  const struct {
    const char* fname;
    const char* argname;
    const char* message;
  } cases[] = {
      {"F", "PI", " ! Can Not Use Permanent Variable as Function Argument"},
      {"F", "e", " ! Can Not Use Permanent Variable as Function Argument"},
      {"F", " ", " ! Can Not Use Permanent Variable as Function Argument"},
      {"SIN", "X", " ! Attempt to redefine permanent function"},
      {"LN", "X", " ! Attempt to redefine permanent function"},
      {"SIND", "X", " ! Attempt to redefine permanent function"},
      {"arctan", "X", " ! Attempt to redefine permanent function"},
      {"FACT", "X", " ! Attempt to redefine permanent function"},
  };
  for (const auto& c : cases) {
    auto s = fresh_system();
    EXPECT_EQ(s->define(c.fname, c.argname, "X+1"), 1) << c.fname;
    EXPECT_EQ(s->output(), error_lines({c.message})) << c.fname;
    EXPECT_EQ(s->functions.function_count(), kPermanentCount);
  }
}

TEST(Statements, DefinitionBodyErrors) {
  auto s = fresh_system();
  EXPECT_EQ(s->define("F", "X", "X+"), 1);
  EXPECT_EQ(s->output(), error_lines({" ! Bad equation specification "}));
  EXPECT_EQ(s->functions.find_function("F"), 0);
  auto t = fresh_system();
  // The name is entered only after its body has been accepted, so a first definition cannot call
  // itself.
  EXPECT_EQ(t->define("F", "X", "F(X)"), 1);  // not yet a function
  EXPECT_EQ(t->output(), error_lines({" ! UNSPECIFIED FUNCTION "}));
}

TEST(Statements, ThirtyFourUserFunctions) {
  static_assert(Functions::kUserSlots == 34);
  auto s = fresh_system();
  for (int i = 1; i <= 34; ++i)
    ASSERT_EQ(s->define("F" + std::to_string(i), "X", "X+" + std::to_string(i)), 0);
  EXPECT_EQ(s->functions.find_function("F1"), kPermanentCount + 1);
  EXPECT_EQ(s->functions.find_function("F34"), Functions::kMax);
  EXPECT_EQ(s->define("F35", "X", "X"), 1);
  EXPECT_EQ(s->output(), error_lines({" ! Too many functions defined "}));
  EXPECT_EQ(s->define("F1", "Y", "Y*100"), 0);  // redefinition keeps its slot
  EXPECT_EQ(s->functions.find_function("F1"), kPermanentCount + 1);
  EXPECT_EQ(s->eval("F1(2)+F34(1)"), 0);
  EXPECT_EQ(s->last, 235);
}

TEST(Statements, FullWorkspaceDuringADefinition) {
  auto s = fresh_system();
  std::string big;
  for (int i = 0; i < 296; ++i) big += "1+";
  big += "X";  // 593 nodes stored for each function
  // Ten bodies of 593 nodes fit in the workspace and an eleventh does not. The function table
  // still has room, so the refusal comes from the workspace alone.
  for (int i = 1; i <= 10; ++i) ASSERT_EQ(s->define("F" + std::to_string(i), "X", big), 0) << i;
  EXPECT_EQ(s->define("G", "X", big), 1);
  EXPECT_EQ(s->output(), error_lines({" ! VORN workspace filled, try deleting functions with /INIT",
                                      " ! Bad equation specification "}));
  EXPECT_EQ(s->functions.find_function("G"), 0);
  EXPECT_EQ(s->eval("F10(1)+1"), 0);  // the stored trees are intact
  // The body adds 296 ones to its argument: F10(1) is 297, and one more makes 298.
  EXPECT_EQ(s->last, 298);
}

}  // namespace
}  // namespace vorn
