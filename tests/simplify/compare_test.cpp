// Structural comparison of trees and nodes, and the link readers.
#include "simplify/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;

struct Case {
  const char* a;
  const char* b;
  int same;
};

TEST(Compare, ParsedTrees) {
  const Case cases[] = {
      {"SINR(X+1)", "SINR(X+1)", 1},
      {"SINR(X+1)", "-SINR(X+1)", 0},
      {"X+1", "1+X", 0},
      {"2*X", "X*2", 0},
      {"1.0", "1.0000000001", 0},
      {"X", "X", 1},
      {"X", "-X", 0},
      {"X", "1", 0},
      {"(X)", "X", 0},
      {"-(X+1)", "(X+1)", 0},
      {"X^2+A*(B-C)", "X^2+A*(B-C)", 1},
      {"X^2+A*(B-C)", "X^2+A*(B-D)", 0},
      {"X-1", "X+1", 0},
      {"EXP(X)", "LOG(X)", 0},
  };
  for (const Case& c : cases) {
    auto s = fresh_system();
    s->define("F", "X", c.a);
    s->define("G", "X", c.b);
    EXPECT_EQ(s->compare.kompare_trees(s->root_of("F"), s->root_of("G")), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(s->compare.kompare_trees(s->root_of("F"), s->root_of("F")), 1) << c.a;
    EXPECT_EQ(s->stack.depth(), 0);
  }
}

TEST(Compare, NilAndNodes) {
  auto s = fresh_system();
  int x = s->var(1);
  EXPECT_EQ(s->compare.kompare_trees(NIL, NIL), 1);
  EXPECT_EQ(s->compare.kompare_trees(x, NIL), 0);
  EXPECT_EQ(s->compare.kompare_trees(NIL, x), 0);
  EXPECT_EQ(s->compare.kompare_nodes(NIL, NIL), 1);
  EXPECT_EQ(s->compare.kompare_nodes(x, NIL), 0);
  EXPECT_EQ(s->compare.kompare_nodes(x, s->var(1)), 1);
  EXPECT_EQ(s->compare.kompare_nodes(s->num(1), s->var(1)), 0);
  // Operator nodes compare by code only.
  EXPECT_EQ(s->compare.kompare_nodes(s->op(ADD, x, x), s->op(ADD, NIL, NIL)), 1);
  EXPECT_EQ(s->compare.kompare_nodes(s->group(x), s->group(x, true)), 0);
  EXPECT_EQ(s->compare.get_ls(NIL), NIL);
  EXPECT_EQ(s->compare.get_rs(NIL), NIL);
  int sum = s->op(ADD, x, Workspace::TWO);
  EXPECT_EQ(s->compare.get_ls(sum), x);
  EXPECT_EQ(s->compare.get_rs(sum), Workspace::TWO);
}

// The LS of a call or a group is never followed.
TEST(Compare, StrayLinksOfCallsAreIgnored) {
  auto s = fresh_system();
  int a = s->call(SINR, s->group(s->var(1)));
  int b = s->call(SINR, s->group(s->var(1)));
  s->ws.set_ls(a, s->num(7));
  s->ws.set_ls(s->ws.rs(b), s->var(3));
  EXPECT_EQ(s->compare.kompare_trees(a, b), 1);
}

TEST(Compare, OverflowLeavesTheStackAsFound) {
  auto s = fresh_system();
  int a = s->var(1);
  int b = s->var(1);
  for (int i = 0; i < 1800; ++i) {
    a = s->op(ADD, a, Workspace::ONE);
    b = s->op(ADD, b, Workspace::ONE);
  }
  ASSERT_TRUE(s->stack.push_i(1, 2, 3, 4));
  EXPECT_EQ(s->compare.kompare_trees(a, b), 0);
  EXPECT_TRUE(s->errors.any());
  EXPECT_EQ(s->stack.depth(), 1);
}

// Chains of m nodes (sums down the left or the right side, or groups), the
// work stack filled so that the walk has room for `spare` entries more than
// the chain needs (its bottom entry and one per node): whatever the depth
// and shape, the stack overflows exactly when the chain does not fit, and
// only if no difference comes first. A twin root over the same sons (the
// trees share all but their roots) behaves the same.
TEST(Compare, DeepTreesAtTheEdgeOfTheStack) {
  struct Deep {
    int m;
    int spare;
    bool differ_at_bottom;
    bool differ_at_top;
    int same;
    bool overflow;
  };
  const Deep cases[] = {
      {40, 0, false, false, 1, false},   {40, -1, false, false, 0, true},   {40, -1, false, true, 0, false},
      {40, -1, true, false, 0, true},    {40, 0, true, false, 0, false},    {255, 0, false, false, 1, false},
      {256, 0, false, false, 1, false},  {257, 0, false, false, 1, false},  {257, -1, false, false, 0, true},
      {1000, 0, false, false, 1, false}, {1000, -1, false, false, 0, true}, {1000, 5, true, false, 0, false},
      {1743, 0, false, false, 1, false}, {1744, 0, false, false, 0, true},
  };
  enum class Shape { left_sums, right_sums, groups };
  for (const Deep& c : cases) {
    for (Shape shape : {Shape::left_sums, Shape::right_sums, Shape::groups}) {
      for (bool twin : {false, true}) {
        if (twin && (c.differ_at_bottom || c.differ_at_top)) continue;
        auto s = fresh_system();
        auto wrap = [&](int t, bool odd) {
          switch (shape) {
            case Shape::left_sums: return s->op(odd ? MULT : ADD, t, Workspace::ONE);
            case Shape::right_sums: return s->op(odd ? MULT : ADD, Workspace::ONE, t);
            case Shape::groups: return s->group(t, odd);
          }
          return NIL;
        };
        int a = s->var(1);
        int b = s->var(c.differ_at_bottom ? 2 : 1);
        for (int i = 0; i < c.m; ++i) {
          a = wrap(a, false);
          b = wrap(b, c.differ_at_top && i == c.m - 1);
        }
        if (twin) b = shape == Shape::groups ? s->group(s->ws.rs(a)) : s->op(ADD, s->ws.ls(a), s->ws.rs(a));
        int fill = WorkStack::kUsable - (c.m + 1) - c.spare;
        for (int i = 0; i < fill; ++i) ASSERT_TRUE(s->stack.push_i(1, 2, 3, 4));
        std::string where = std::to_string(c.m) + " " + std::to_string(c.spare) + " shape " +
                            std::to_string(static_cast<int>(shape)) + (twin ? " twin" : "");
        EXPECT_EQ(s->compare.kompare_trees(a, b), c.same) << where;
        EXPECT_EQ(s->errors.any(), c.overflow) << where;
        EXPECT_EQ(s->stack.depth(), std::max(fill, 0)) << where;
      }
    }
  }
}

// A pair with a number or variable takes no work-stack entry: it compares on
// a full stack, where any other pair reports the overflow.
TEST(Compare, LeavesCompareOnAFullStack) {
  auto s = fresh_system();
  int x = s->var(1);
  int sum = s->op(ADD, x, Workspace::ONE);
  while (s->stack.room()) ASSERT_TRUE(s->stack.push_i(1, 2, 3, 4));
  EXPECT_EQ(s->compare.kompare_trees(x, s->var(1)), 1);
  EXPECT_EQ(s->compare.kompare_trees(x, x), 1);
  EXPECT_EQ(s->compare.kompare_trees(x, Workspace::ONE), 0);
  EXPECT_EQ(s->compare.kompare_trees(sum, x), 0);
  EXPECT_EQ(s->compare.kompare_trees(NIL, NIL), 1);
  EXPECT_FALSE(s->errors.any());
  EXPECT_EQ(s->compare.kompare_trees(sum, sum), 0);
  EXPECT_TRUE(s->errors.any());
  EXPECT_EQ(s->stack.depth(), WorkStack::kUsable);
}

}  // namespace
}  // namespace vorn
