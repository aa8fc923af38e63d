// The sign operations: where a minus sign goes, and that the value follows.
#include "simplify/signs.h"

#include <gtest/gtest.h>

#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;
using testing::System;

// The variables the cases use, with values that make every case's value
// different from its negation.
void set_variables(System& s) {
  s.assign("A", "2");
  s.assign("B", "3");
  s.assign("C", "5");
  s.assign("D", "7");
  s.assign("Y", "11");
}

struct NegateCase {
  const char* body;
  Negate mode;
  bool negated;
  const char* expected;  // the text of the tree afterwards
};

TEST(Signs, NegateInPlace) {
  const NegateCase cases[] = {
      {"A-B", Negate::kAbsorb, true, "B-A"},
      {"-A-B", Negate::kAbsorb, true, "A+B"},
      {"-2*X-Y", Negate::kAbsorb, true, " 2*X+Y"},
      {"-(2*X)-Y", Negate::kAbsorb, true, "( 2*X)+Y"},
      {"2*X", Negate::kAbsorb, true, " -2*X"},
      {"-X", Negate::kAbsorb, true, "X"},
      {"X", Negate::kAbsorb, true, "-X"},
      {"-(A+B)", Negate::kAbsorb, true, "(A+B)"},
      {"((A+B))", Negate::kAbsorb, false, "((A+B))"},
      {"A+B", Negate::kAbsorb, false, "A+B"},
      {"A+B", Negate::kMayCreate, true, "-(A+B)"},
      {"(A+B)*C", Negate::kAbsorb, true, "-(A+B)*C"},
      {"(-(A+B))*C", Negate::kAbsorb, true, "-(-(A+B))*C"},
      {"A*B/C", Negate::kAbsorb, true, "-A*B/C"},
      {"((A+B)*C)*D", Negate::kAbsorb, true, "-((A+B)*C)*D"},
      {"SINR(X)*2", Negate::kAbsorb, true, "-SINR(X)* 2"},
      {"(-(X))", Negate::kAbsorb, true, "-(-(X))"},
  };
  for (const NegateCase& c : cases) {
    auto s = fresh_system();
    set_variables(*s);
    s->define("F", "X", c.body);
    int root = s->root_of("F");
    double before = s->at("F", 0.5);
    int x = root;
    EXPECT_EQ(s->signs.negate_in_place(x, c.mode), c.negated) << c.body;
    // Every change is made in place at or below the root.
    EXPECT_EQ(s->text(root), c.expected) << c.body;
    EXPECT_DOUBLE_EQ(s->at("F", 0.5), c.negated ? -before : before) << c.body;
  }
}

// Step 8 keeps x on the node that now holds the negated expression: the
// core of the chain, or the product whose left son was wrapped.
TEST(Signs, NegateThatMayCreateMovesXToTheNegatedNode) {
  auto s = fresh_system();
  set_variables(*s);
  s->define("F", "X", "((A+B))");
  int x = s->root_of("F");
  int core = s->ws.rs(s->ws.rs(x));
  int inner = core;
  EXPECT_TRUE(s->signs.negate_in_place(inner, Negate::kMayCreate));
  EXPECT_EQ(inner, core);
  EXPECT_EQ(s->text(x), "((-(A+B)))");
  EXPECT_DOUBLE_EQ(s->at("F", 0), -5);
}

// Operands that are binary operators without a group of their own, as the
// rules build them: the minus has to go into a new group, or nowhere.
TEST(Signs, NegateABinaryLeftOperand) {
  struct Shape {
    bool nested;  // ((A+B)*C)*D rather than (A+B)*C
    Negate mode;
    bool negated;
    const char* expected;
  };
  const Shape cases[] = {
      {false, Negate::kAbsorb, false, "(A+B)*C"},
      {false, Negate::kMayCreate, true, "-(A+B)*C"},
      {true, Negate::kAbsorb, false, "(A+B)*C*D"},
      {true, Negate::kMayCreate, true, "-(A+B)*C*D"},
  };
  for (const Shape& c : cases) {
    auto s = fresh_system();
    set_variables(*s);
    auto v = [&](const char* n) { return s->var(s->variables.find_variable(n)); };
    int sum = s->op(kOpAdd, v("A"), v("B"));
    int x = s->op(kOpMult, sum, v("C"));
    if (c.nested) x = s->op(kOpMult, x, v("D"));
    double before = s->evaluator.evaluate_tree(x, NIL);
    int top = x;
    EXPECT_EQ(s->signs.negate_in_place(x, c.mode), c.negated);
    EXPECT_EQ(x, top);
    EXPECT_EQ(s->text(x), c.expected);
    EXPECT_DOUBLE_EQ(s->evaluator.evaluate_tree(x, NIL), c.negated ? -before : before);
  }
}

struct NegativeCase {
  const char* body;
  bool negative;
};

TEST(Signs, IsNegative) {
  const NegativeCase cases[] = {
      {"-(2*X)", true},   {"-(-2*X)", false}, {"-2/X", true},   {"(-2)/X", false},    {"2*X", false},
      {"-X", true},       {"-(X)", true},     {"-(-X)", false}, {"((-X))", true},     {"-((-X))", false},
      {"-SINR(X)", true}, {"X-1", false},     {"-2.5", true},   {"(-(-(X)))", false},
  };
  for (const NegativeCase& c : cases) {
    auto s = fresh_system();
    s->define("F", "X", c.body);
    EXPECT_EQ(s->signs.is_negative(s->root_of("F")), c.negative) << c.body;
  }
}

TEST(Signs, StripSignsAndGroups) {
  auto s = fresh_system();
  int x = s->var(1);
  int chain = s->group(s->group(s->group(x, true)), true);
  Signs::Core c = s->signs.strip_signs(chain);
  EXPECT_EQ(c.node, x);
  EXPECT_EQ(c.sign, 1);
  c = s->signs.strip_signs(s->group(chain, true));
  EXPECT_EQ(c.sign, -1);
  c = s->signs.strip_signs(x);
  EXPECT_EQ(c.node, x);
  EXPECT_EQ(c.sign, 1);
  EXPECT_TRUE(s->signs.is_positive_group(s->group(x)));
  EXPECT_FALSE(s->signs.is_positive_group(s->group(x, true)));
  EXPECT_FALSE(s->signs.is_positive_group(x));
}

// The core that shows no minus, with every sign taken off it in s: the
// signed value stays s times the core's, whatever s started at.
TEST(Signs, SignedCoreTakesEverySignIntoS) {
  struct Case {
    const char* body;
    int start;
    int sign;  // s afterwards
  };
  const Case cases[] = {
      {"A", 1, 1},         {"A", -1, -1},     {"-A", 1, -1},         {"-(A)", -1, 1}, {"-(-(A))", 1, 1},
      {"((-A))", 1, -1},   {"-(2*A)", 1, -1}, {"-(-2*A)", 1, 1},     {"-2.5", 1, -1}, {"-(A+B)", -1, 1},
      {"(-(A+B))", 1, -1}, {"-2/A", 1, -1},   {"-(SINR(A))", 1, -1}, {"A-B", 1, 1},
  };
  for (const Case& c : cases) {
    auto s = fresh_system();
    set_variables(*s);
    s->define("F", "X", c.body);
    int root = s->root_of("F");
    double before = s->evaluator.evaluate_tree(root, NIL);
    int sign = c.start;
    int core = s->signs.signed_core(root, sign);
    EXPECT_EQ(sign, c.sign) << c.body;
    EXPECT_FALSE(s->signs.is_negative(core)) << c.body;
    EXPECT_FALSE(s->ws.is_group(core)) << c.body;
    EXPECT_DOUBLE_EQ(sign * s->evaluator.evaluate_tree(core, NIL), c.start * before) << c.body;
  }
}

TEST(Signs, Readers) {
  auto s = fresh_system();
  EXPECT_EQ(s->signs.unit_sign(s->num(1)), 1);
  EXPECT_EQ(s->signs.unit_sign(s->num(-1)), -1);
  EXPECT_EQ(s->signs.unit_sign(s->group(s->num(1), true)), -1);
  EXPECT_EQ(s->signs.unit_sign(s->group(s->group(s->num(-1), true))), 1);
  EXPECT_EQ(s->signs.unit_sign(s->num(2)), 0);
  EXPECT_EQ(s->signs.unit_sign(s->var(1)), 0);
  EXPECT_TRUE(s->signs.is_zero(s->group(s->num(0), true)));
  EXPECT_FALSE(s->signs.is_zero(s->num(1e-300)));
  EXPECT_EQ(s->signs.number_or_report(s->num(2.5)), 2.5);
  EXPECT_FALSE(s->errors.any());
  EXPECT_EQ(s->signs.number_or_report(s->var(1)), 0.0);
  EXPECT_EQ(s->output(), testing::error_text(" ! Unexpected non-value in get_val8 "));
  int y = s->var(1);
  EXPECT_EQ(s->signs.apply_sign(1, y), y);
  EXPECT_EQ(s->signs.apply_sign(-1, y), y);
  EXPECT_EQ(s->ws.value(y), -1.0);
}

}  // namespace
}  // namespace vorn
