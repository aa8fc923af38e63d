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
  // Stands for the absent left operand in the rows whose operator code is -1 or 1.
  nil,
  x,
  x_plus_1,
  zero,
  one,
  two,
  three,
  minus_one_group,
  one_group,
  y,
  minus_zero_chain,
  one_chain,
  minus_minus_two
};

// Builds the operand in the given system's workspace, so the returned index means something only
// with that system.
int make(System& s, Operand o) {
  switch (o) {
    case Operand::nil: return NIL;
    case Operand::x: return s.var(1);
    case Operand::x_plus_1: return s.op(ADD, s.var(1), s.num(1));
    case Operand::zero: return s.num(0);
    case Operand::one: return s.num(1);
    case Operand::two: return s.num(2);
    case Operand::three: return s.num(3);
    case Operand::minus_one_group: return s.group(s.num(1), true);
    case Operand::one_group: return s.group(s.num(1));
    case Operand::y: return s.var(s.variables.find_or_add_variable("Y"));
    case Operand::minus_zero_chain: return s.group(s.group(s.num(0)), true);       // -((0))
    case Operand::one_chain: return s.group(s.group(s.num(1)));                    // ((1))
    case Operand::minus_minus_two: return s.group(s.group(s.num(2), true), true);  // -(-(2))
  }
  // Reached only by a value outside the enumerators, as each of them returns from the switch.
  return NIL;
}

// What the result is, relative to the operands.
enum class Gives { operand_a, operand_b, group_over_a, group_over_b, text };

// The text is compared in every row, whatever gives says; gives adds a check on which node came
// back, since a copy of an operand would print the same.
struct Case {
  int op;
  Operand a;
  Operand b;
  Gives gives;
  const char* text;  // the typed-style text of the result
};

// Runs each row through build_binary and checks text and node identity. Constants count through
// groups and signs: -(-(2)) is read as 2, so adding 3 folds to 5. A negated one is no identity for
// a product, so -(1)*Y stays a product.
TEST(Builders, BuildBinaryRules) {
  // When an identity leaves one operand, a plain X comes back as the same node, but the sum X+1
  // comes back inside a positive group, so that it stays bracketed in a larger expression.
  const Case cases[] = {
      {MULT, Operand::x, Operand::one, Gives::operand_a, "X"},
      {MULT, Operand::one, Operand::x, Gives::operand_b, "X"},
      {MULT, Operand::x_plus_1, Operand::one, Gives::group_over_a, "(X+ 1)"},
      {MULT, Operand::x, Operand::one_group, Gives::operand_a, "X"},
      {MULT, Operand::x, Operand::zero, Gives::text, " 0"},
      {MULT, Operand::minus_one_group, Operand::y, Gives::text, "(-( 1)*Y)"},
      {ADD, Operand::two, Operand::three, Gives::text, " 5"},
      {ADD, Operand::zero, Operand::x, Gives::operand_b, "X"},
      {ADD, Operand::x_plus_1, Operand::zero, Gives::group_over_a, "(X+ 1)"},
      {ADD, Operand::x, Operand::y, Gives::text, "(X+Y)"},
      {MINUS, Operand::x, Operand::zero, Gives::operand_a, "X"},
      {MINUS, Operand::zero, Operand::x, Gives::text, "-(X)"},
      {MINUS, Operand::zero, Operand::x_plus_1, Gives::text, "-(X+ 1)"},
      {DIV, Operand::zero, Operand::x, Gives::text, " 0"},
      {MODOP, Operand::zero, Operand::x, Gives::text, " 0"},
      {EXP, Operand::x, Operand::one, Gives::operand_a, "X"},
      {EXP, Operand::x, Operand::zero, Gives::text, " 1"},
      {EXP, Operand::one, Operand::x, Gives::text, " 1"},
      {EXP, Operand::zero, Operand::x, Gives::text, "( 0^X)"},  // 1 at X = 0, undefined below
      {EXP, Operand::zero, Operand::zero, Gives::text, " 1"},
      {EXP, Operand::two, Operand::three, Gives::text, " 8"},
      {EXP, Operand::x, Operand::two, Gives::text, "(X^ 2)"},
      {-1, Operand::nil, Operand::x, Gives::text, "(-(X))"},
      // constants behind any chain of groups and signs
      {MULT, Operand::x, Operand::minus_zero_chain, Gives::text, " 0"},
      {MULT, Operand::minus_zero_chain, Operand::x_plus_1, Gives::text, " 0"},
      {ADD, Operand::x, Operand::minus_zero_chain, Gives::operand_a, "X"},
      {MINUS, Operand::minus_zero_chain, Operand::x, Gives::text, "-(X)"},
      {MULT, Operand::one_chain, Operand::x, Gives::operand_b, "X"},
      {EXP, Operand::x, Operand::one_chain, Gives::operand_a, "X"},
      {ADD, Operand::minus_minus_two, Operand::three, Gives::text, " 5"},
      {MULT, Operand::minus_minus_two, Operand::minus_zero_chain, Gives::text, " 0"},
      {DIV, Operand::minus_zero_chain, Operand::x, Gives::text, " 0"},
      {1, Operand::nil, Operand::x, Gives::group_over_b, "(X)"},
  };
  for (const Case& c : cases) {
    // A new system for each row keeps the node indices and the error count independent of the rows
    // before.
    auto s = fresh_system();
    int a = make(*s, c.a);
    int b = make(*s, c.b);
    int r = s->builders.build_binary(c.op, a, b);
    // Names the row by its expected text in the failures below, which would otherwise all point to
    // the same lines.
    SCOPED_TRACE(c.text);
    EXPECT_FALSE(s->errors.any()) << s->console.captured();
    EXPECT_EQ(s->text(r), c.text);
    switch (c.gives) {
      case Gives::operand_a: EXPECT_EQ(r, a); break;
      case Gives::operand_b: EXPECT_EQ(r, b); break;
      case Gives::group_over_a:
      case Gives::group_over_b:
        // A group is an operator node whose value is its sign, 1.0 for plus, and whose right link
        // is the content. The link must be the operand's own index, not that of an equal copy.
        EXPECT_TRUE(s->ws.isiopr(r));
        EXPECT_EQ(s->ws.value(r), 1.0);
        EXPECT_EQ(s->ws.rs(r), c.gives == Gives::group_over_a ? a : b);
        break;
      case Gives::text:
        // With a nil left operand this also rules out a NIL result.
        EXPECT_NE(r, a);
        EXPECT_NE(r, b);
        break;
    }
  }
}

// Both operands are the shared constant node TWO. The sum 4 must get a node of its own above TEN,
// because writing it into an operand would change the constant for every tree that links to it.
TEST(Builders, FoldedNumberIsANewNode) {
  auto s = fresh_system();
  int r = s->builders.build_binary(ADD, Workspace::TWO, Workspace::TWO);
  EXPECT_GT(r, Workspace::TEN);
  EXPECT_EQ(s->ws.value(r), 4.0);
  EXPECT_EQ(s->ws.value(Workspace::TWO), 2.0);
}

// The bare builder returns the expression without its outer brackets, but a negative group must
// stay, since its node carries the sign: 0-X is a group of value -1.0 over X.
TEST(Builders, BareDropsOnlyAPositiveGroup) {
  auto s = fresh_system();
  int x = s->var(1);
  int neg = s->builders.build_binary_bare(MINUS, s->num(0), x);
  EXPECT_TRUE(s->ws.isiopr(neg));
  EXPECT_EQ(s->ws.value(neg), -1.0);
  EXPECT_EQ(s->ws.rs(neg), x);

  int sum = s->builders.build_binary_bare(ADD, x, s->var(2));
  // The root is the ADD node itself, where build_binary puts a group around a sum of two
  // variables.
  EXPECT_TRUE(s->ws.ismath2(sum, ADD));
  EXPECT_EQ(s->text(sum), "X+PI");

  // The right operand is given as a number rather than a node, and the product also comes back
  // without outer brackets.
  int twice = s->builders.build_binary_value(MULT, x, 2.0f);
  EXPECT_EQ(s->text(twice), "X* 2");
}

// With a left side that is not constant there is nothing to fold, so the builder itself refuses
// the zero divisor: it returns NIL and reports once, with the same wording for quotient and
// remainder.
TEST(Builders, DivisionByZeroIsReported) {
  for (int op : {DIV, MODOP}) {
    auto s = fresh_system();
    EXPECT_EQ(s->builders.build_binary(op, s->var(1), s->num(0)), NIL);
    EXPECT_EQ(s->output(), testing::error_text(" ! Divide by 0 in derivative "));
    EXPECT_EQ(s->errors.count(), 1);
  }
}

// Here both sides are constants, the zero behind a group, so the division is carried out as a fold
// and the message is the arithmetic one, which does not mention a derivative.
TEST(Builders, FoldingReportsTheMathModulesErrors) {
  auto s = fresh_system();
  s->builders.build_binary(DIV, s->num(1), s->group(s->num(0)));
  EXPECT_EQ(s->output(), testing::error_text(" ! Divide by 0 "));
}

// bracket wraps even a lone variable, while bracket_if_binary wraps only where needed: a sum and a
// negative group gain brackets, but a variable or a positive group comes back as the same node.
TEST(Builders, GroupsAndLog) {
  auto s = fresh_system();
  int x = s->var(1);
  EXPECT_EQ(s->text(s->builders.bracket(x)), "(X)");
  int sum = s->op(ADD, x, s->num(1));
  EXPECT_EQ(s->text(s->builders.bracket_if_binary(sum)), "(X+ 1)");
  EXPECT_EQ(s->builders.bracket_if_binary(x), x);
  int pos = s->group(x);
  EXPECT_EQ(s->builders.bracket_if_binary(pos), pos);
  // The negative group is wrapped once more, so its leading minus cannot end up right after
  // another operator.
  EXPECT_EQ(s->text(s->builders.bracket_if_binary(s->group(x, true))), "(-(X))");
  int log = s->builders.log_of(sum);
  EXPECT_EQ(s->text(log), "LOG(X+ 1)");
  // A call keeps its argument on the right link, so the left one must be NIL.
  EXPECT_EQ(s->ws.ls(log), NIL);
}

}  // namespace
}  // namespace vorn
