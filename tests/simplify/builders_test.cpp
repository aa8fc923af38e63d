// The expression builders: what each simplification of build_binary gives,
// and which node it gives back.
#include "simplify/builders.h"

#include <gtest/gtest.h>

#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;
using testing::System;

// Operands made fresh for each case.
enum class Operand {
  kNil,
  kX,
  kXPlus1,
  kZero,
  kOne,
  kTwo,
  kThree,
  kMinusOneGroup,
  kOneGroup,
  kY,
  kMinusZeroChain,
  kOneChain,
  kMinusMinusTwo
};

int make(System& s, Operand o) {
  switch (o) {
    case Operand::kNil: return NIL;
    case Operand::kX: return s.var(1);
    case Operand::kXPlus1: return s.op(kOpAdd, s.var(1), s.num(1));
    case Operand::kZero: return s.num(0);
    case Operand::kOne: return s.num(1);
    case Operand::kTwo: return s.num(2);
    case Operand::kThree: return s.num(3);
    case Operand::kMinusOneGroup: return s.group(s.num(1), true);
    case Operand::kOneGroup: return s.group(s.num(1));
    case Operand::kY: return s.var(s.variables.find_or_add_variable("Y"));
    case Operand::kMinusZeroChain: return s.group(s.group(s.num(0)), true);       // -((0))
    case Operand::kOneChain: return s.group(s.group(s.num(1)));                   // ((1))
    case Operand::kMinusMinusTwo: return s.group(s.group(s.num(2), true), true);  // -(-(2))
  }
  return NIL;
}

// What the result is, relative to the operands.
enum class Gives { kOperandA, kOperandB, kGroupOverA, kGroupOverB, kText };

// The text is compared in every row, whatever gives says; gives adds a check on which node came
// back, since a copy of an operand would print the same.
struct Case {
  int op;
  Operand a;
  Operand b;
  Gives gives;
  const char* text;  // the typed-style text of the result
};

TEST(Builders, BuildBinaryRules) {
  const Case cases[] = {
      {kOpMult, Operand::kX, Operand::kOne, Gives::kOperandA, "X"},
      {kOpMult, Operand::kOne, Operand::kX, Gives::kOperandB, "X"},
      {kOpMult, Operand::kXPlus1, Operand::kOne, Gives::kGroupOverA, "(X+ 1)"},
      {kOpMult, Operand::kX, Operand::kOneGroup, Gives::kOperandA, "X"},
      {kOpMult, Operand::kX, Operand::kZero, Gives::kText, " 0"},
      {kOpMult, Operand::kMinusOneGroup, Operand::kY, Gives::kText, "(-( 1)*Y)"},
      {kOpAdd, Operand::kTwo, Operand::kThree, Gives::kText, " 5"},
      {kOpAdd, Operand::kZero, Operand::kX, Gives::kOperandB, "X"},
      {kOpAdd, Operand::kXPlus1, Operand::kZero, Gives::kGroupOverA, "(X+ 1)"},
      {kOpAdd, Operand::kX, Operand::kY, Gives::kText, "(X+Y)"},
      {kOpMinus, Operand::kX, Operand::kZero, Gives::kOperandA, "X"},
      {kOpMinus, Operand::kZero, Operand::kX, Gives::kText, "-(X)"},
      {kOpMinus, Operand::kZero, Operand::kXPlus1, Gives::kText, "-(X+ 1)"},
      {kOpDiv, Operand::kZero, Operand::kX, Gives::kText, " 0"},
      {kOpMod, Operand::kZero, Operand::kX, Gives::kText, " 0"},
      {kOpPower, Operand::kX, Operand::kOne, Gives::kOperandA, "X"},
      {kOpPower, Operand::kX, Operand::kZero, Gives::kText, " 1"},
      {kOpPower, Operand::kOne, Operand::kX, Gives::kText, " 1"},
      {kOpPower, Operand::kZero, Operand::kX, Gives::kText, "( 0^X)"},  // 1 at X = 0, undefined below
      {kOpPower, Operand::kZero, Operand::kZero, Gives::kText, " 1"},
      {kOpPower, Operand::kTwo, Operand::kThree, Gives::kText, " 8"},
      {kOpPower, Operand::kX, Operand::kTwo, Gives::kText, "(X^ 2)"},
      {-1, Operand::kNil, Operand::kX, Gives::kText, "(-(X))"},
      // constants behind any chain of groups and signs
      {kOpMult, Operand::kX, Operand::kMinusZeroChain, Gives::kText, " 0"},
      {kOpMult, Operand::kMinusZeroChain, Operand::kXPlus1, Gives::kText, " 0"},
      {kOpAdd, Operand::kX, Operand::kMinusZeroChain, Gives::kOperandA, "X"},
      {kOpMinus, Operand::kMinusZeroChain, Operand::kX, Gives::kText, "-(X)"},
      {kOpMult, Operand::kOneChain, Operand::kX, Gives::kOperandB, "X"},
      {kOpPower, Operand::kX, Operand::kOneChain, Gives::kOperandA, "X"},
      {kOpAdd, Operand::kMinusMinusTwo, Operand::kThree, Gives::kText, " 5"},
      {kOpMult, Operand::kMinusMinusTwo, Operand::kMinusZeroChain, Gives::kText, " 0"},
      {kOpDiv, Operand::kMinusZeroChain, Operand::kX, Gives::kText, " 0"},
      {1, Operand::kNil, Operand::kX, Gives::kGroupOverB, "(X)"},
  };
  for (const Case& c : cases) {
    auto s = fresh_system();
    int a = make(*s, c.a);
    int b = make(*s, c.b);
    int r = s->builders.build_binary(c.op, a, b);
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(s->errors.any()) << s->console.captured();
    EXPECT_EQ(s->text(r), c.text);
    switch (c.gives) {
      case Gives::kOperandA: EXPECT_EQ(r, a); break;
      case Gives::kOperandB: EXPECT_EQ(r, b); break;
      case Gives::kGroupOverA:
      case Gives::kGroupOverB:
        EXPECT_TRUE(s->ws.is_group(r));
        EXPECT_EQ(s->ws.value(r), 1.0);
        EXPECT_EQ(s->ws.rs(r), c.gives == Gives::kGroupOverA ? a : b);
        break;
      case Gives::kText:
        EXPECT_NE(r, a);
        EXPECT_NE(r, b);
        break;
    }
  }
}

TEST(Builders, FoldedNumberIsANewNode) {
  auto s = fresh_system();
  int r = s->builders.build_binary(kOpAdd, Workspace::TWO, Workspace::TWO);
  EXPECT_GT(r, Workspace::TEN);
  EXPECT_EQ(s->ws.value(r), 4.0);
  EXPECT_EQ(s->ws.value(Workspace::TWO), 2.0);
}

TEST(Builders, BareDropsOnlyAPositiveGroup) {
  auto s = fresh_system();
  int x = s->var(1);
  int neg = s->builders.build_binary_bare(kOpMinus, s->num(0), x);
  EXPECT_TRUE(s->ws.is_group(neg));
  EXPECT_EQ(s->ws.value(neg), -1.0);
  EXPECT_EQ(s->ws.rs(neg), x);

  int sum = s->builders.build_binary_bare(kOpAdd, x, s->var(2));
  EXPECT_TRUE(s->ws.is_oper(sum, kOpAdd));
  EXPECT_EQ(s->text(sum), "X+PI");

  int twice = s->builders.build_binary_value(kOpMult, x, 2.0f);
  EXPECT_EQ(s->text(twice), "X* 2");
}

TEST(Builders, DivisionByZeroIsReported) {
  for (int op : {kOpDiv, kOpMod}) {
    auto s = fresh_system();
    EXPECT_EQ(s->builders.build_binary(op, s->var(1), s->num(0)), NIL);
    EXPECT_EQ(s->output(), testing::error_text(" ! Divide by 0 in derivative "));
    EXPECT_EQ(s->errors.count(), 1);
  }
}

TEST(Builders, FoldingReportsTheMathModulesErrors) {
  auto s = fresh_system();
  s->builders.build_binary(kOpDiv, s->num(1), s->group(s->num(0)));
  EXPECT_EQ(s->output(), testing::error_text(" ! Divide by 0 "));
}

TEST(Builders, GroupsAndLog) {
  auto s = fresh_system();
  int x = s->var(1);
  EXPECT_EQ(s->text(s->builders.bracket(x)), "(X)");
  int sum = s->op(kOpAdd, x, s->num(1));
  EXPECT_EQ(s->text(s->builders.bracket_if_binary(sum)), "(X+ 1)");
  EXPECT_EQ(s->builders.bracket_if_binary(x), x);
  int pos = s->group(x);
  EXPECT_EQ(s->builders.bracket_if_binary(pos), pos);
  EXPECT_EQ(s->text(s->builders.bracket_if_binary(s->group(x, true))), "(-(X))");
  int log = s->builders.log_of(sum);
  EXPECT_EQ(s->text(log), "LOG(X+ 1)");
  EXPECT_EQ(s->ws.ls(log), NIL);
}

}  // namespace
}  // namespace vorn
