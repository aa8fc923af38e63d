// Structural comparison of trees and nodes.
#include "simplify/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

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
    EXPECT_EQ(s->compare.same_tree(s->root_of("F"), s->root_of("G")), c.same) << c.a << " vs " << c.b;
    EXPECT_EQ(s->compare.same_tree(s->root_of("F"), s->root_of("F")), 1) << c.a;
    EXPECT_EQ(s->stack.depth(), 0);
  }
}

TEST(Compare, NilAndNodes) {
  auto s = fresh_system();
  int x = s->var(1);
  EXPECT_EQ(s->compare.same_tree(NIL, NIL), 1);
  EXPECT_EQ(s->compare.same_tree(x, NIL), 0);
  EXPECT_EQ(s->compare.same_tree(NIL, x), 0);
  EXPECT_EQ(s->compare.same_node(NIL, NIL), 1);
  EXPECT_EQ(s->compare.same_node(x, NIL), 0);
  EXPECT_EQ(s->compare.same_node(x, s->var(1)), 1);
  EXPECT_EQ(s->compare.same_node(s->num(1), s->var(1)), 0);
  // Operator nodes compare by code only.
  EXPECT_EQ(s->compare.same_node(s->op(kOpAdd, x, x), s->op(kOpAdd, NIL, NIL)), 1);
  EXPECT_EQ(s->compare.same_node(s->group(x), s->group(x, true)), 0);
}

// The LS of a call or a group is never followed.
TEST(Compare, StrayLinksOfCallsAreIgnored) {
  auto s = fresh_system();
  int a = s->call(kSinr, s->group(s->var(1)));
  int b = s->call(kSinr, s->group(s->var(1)));
  s->ws.set_ls(a, s->num(7));
  s->ws.set_ls(s->ws.rs(b), s->var(3));
  EXPECT_EQ(s->compare.same_tree(a, b), 1);
}

TEST(Compare, OverflowLeavesTheStackAsFound) {
  auto s = fresh_system();
  int a = s->var(1);
  int b = s->var(1);
  for (int i = 0; i < 1800; ++i) {
    a = s->op(kOpAdd, a, Workspace::ONE);
    b = s->op(kOpAdd, b, Workspace::ONE);
  }
  ASSERT_TRUE(s->stack.push_i(1, 2, 3, 4));
  EXPECT_EQ(s->compare.same_tree(a, b), 0);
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
  enum class Shape { kLeftSums, kRightSums, kGroups };
  for (const Deep& c : cases) {
    for (Shape shape : {Shape::kLeftSums, Shape::kRightSums, Shape::kGroups}) {
      for (bool twin : {false, true}) {
        if (twin && (c.differ_at_bottom || c.differ_at_top)) continue;
        auto s = fresh_system();
        auto wrap = [&](int t, bool odd) {
          switch (shape) {
            case Shape::kLeftSums: return s->op(odd ? kOpMult : kOpAdd, t, Workspace::ONE);
            case Shape::kRightSums: return s->op(odd ? kOpMult : kOpAdd, Workspace::ONE, t);
            case Shape::kGroups: return s->group(t, odd);
          }
          return NIL;
        };
        int a = s->var(1);
        int b = s->var(c.differ_at_bottom ? 2 : 1);
        for (int i = 0; i < c.m; ++i) {
          a = wrap(a, false);
          b = wrap(b, c.differ_at_top && i == c.m - 1);
        }
        if (twin)
          b = shape == Shape::kGroups ? s->group(s->ws.rs(a)) : s->op(kOpAdd, s->ws.ls(a), s->ws.rs(a));
        int fill = WorkStack::kUsable - (c.m + 1) - c.spare;
        for (int i = 0; i < fill; ++i) ASSERT_TRUE(s->stack.push_i(1, 2, 3, 4));
        std::string where = std::to_string(c.m) + " " + std::to_string(c.spare) + " shape " +
                            std::to_string(static_cast<int>(shape)) + (twin ? " twin" : "");
        EXPECT_EQ(s->compare.same_tree(a, b), c.same) << where;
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
  int sum = s->op(kOpAdd, x, Workspace::ONE);
  while (s->stack.room()) ASSERT_TRUE(s->stack.push_i(1, 2, 3, 4));
  EXPECT_EQ(s->compare.same_tree(x, s->var(1)), 1);
  EXPECT_EQ(s->compare.same_tree(x, x), 1);
  EXPECT_EQ(s->compare.same_tree(x, Workspace::ONE), 0);
  EXPECT_EQ(s->compare.same_tree(sum, x), 0);
  EXPECT_EQ(s->compare.same_tree(NIL, NIL), 1);
  EXPECT_FALSE(s->errors.any());
  EXPECT_EQ(s->compare.same_tree(sum, sum), 0);
  EXPECT_TRUE(s->errors.any());
  EXPECT_EQ(s->stack.depth(), WorkStack::kUsable);
}

// The meaning of the comparison, written as the recursion it stands for:
// both trees in step, left sons first, and the first event decides: a
// difference, or a pair that needs an entry where the path already holds
// `room`.
enum class Outcome { kSame, kDiffer, kOverflow };

Outcome meaning(const Workspace& ws, int x, int y, int path, int room) {
  if (x == NIL && y == NIL) return Outcome::kSame;
  if (x == NIL || y == NIL) return Outcome::kDiffer;
  if (ws.kind(x) != ws.kind(y) || !(ws.value(x) == ws.value(y))) return Outcome::kDiffer;
  if (ws.kind(x) == Kind::kValue || ws.kind(x) == Kind::kVariable) return Outcome::kSame;
  if (path == room) return Outcome::kOverflow;
  bool binary = ws.kind(x) == Kind::kMathOper && ws.oper_of(x) != kOpGroup;
  if (binary) {
    Outcome left = meaning(ws, ws.ls(x), ws.ls(y), path + 1, room);
    if (left != Outcome::kSame) return left;
  }
  return meaning(ws, ws.rs(x), ws.rs(y), path + 1, room);
}

// Random pairs of trees, shallow and as deep as the work stack, on a stack
// filled to leave about the room their path needs: the second tree is the
// first, a copy of its top over the same lower nodes, or a full copy, each
// with at most one change (a number, a variable, an operator, a sign, a
// function, a NaN, or a stray link the walk must not follow). The result,
// the overflow message and the caller's entries follow the meaning.
TEST(Compare, RandomTreesFollowTheMeaning) {
  std::mt19937 rng(19);
  auto pick = [&rng](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  for (int round = 0; round < 400; ++round) {
    auto s = fresh_system();
    Workspace& ws = s->ws;
    // A small random subtree: a leaf, or an operator, group or call over
    // smaller ones.
    auto small = [&](auto&& self, int depth) -> int {
      int choice = depth == 0 ? pick(3) : pick(7);
      switch (choice) {
        case 0: return s->num(1 + pick(2));
        case 1: return s->var(1 + pick(2));
        case 2: return pick(600) == 0 ? s->num(std::nan("")) : s->num(3);
        case 3:
        case 4: return s->op(pick(2) ? kOpAdd : kOpMult, self(self, depth - 1), self(self, depth - 1));
        case 5: return s->group(self(self, depth - 1), pick(2) == 0);
        default: return s->call(pick(2) ? kSinr : kCosr, self(self, depth - 1));
      }
    };
    // A spine of operators, groups and calls down to a small subtree, with
    // small subtrees beside it.
    const int spines[] = {0, 1 + pick(8), 200 + pick(100), 1600 + pick(150)};
    const int spine = spines[pick(4)];
    int a = small(small, 2);
    for (int i = 0; i < spine; ++i) {
      int side = spine > 1000 ? s->var(1) : small(small, 1);
      switch (pick(4)) {
        case 0: a = s->op(kOpAdd, a, side); break;
        case 1: a = s->op(kOpMult, side, a); break;
        case 2: a = s->group(a, pick(2) == 0); break;
        default: a = s->call(kSinr, a); break;
      }
    }
    // A copy of tree t down to `levels` levels, sharing what lies below.
    auto copy = [&](auto&& self, int t, int levels) -> int {
      if (t == NIL || levels == 0) return t;
      int n = ws.new_node();
      ws.change_node(n, ws.kind(t), ws.value(t), self(self, ws.ls(t), levels - 1),
                     self(self, ws.rs(t), levels - 1));
      return n;
    };
    int b = a;
    int form = pick(3);
    if (form == 1) b = copy(copy, a, 1 + pick(std::min(spine + 4, 1000)));  // within the workspace
    if (form == 2 && spine < 1000) b = copy(copy, a, 1 << 20);
    if (b != a && pick(4) != 0) {
      // One change, at a node of b that is its own (not shared with a).
      std::vector<int> own;
      auto collect = [&](auto&& self, int t) -> void {
        if (t == NIL) return;
        own.push_back(t);
        self(self, ws.ls(t));
        self(self, ws.rs(t));
      };
      if (form == 1) {
        // Only the copied top is b's own: the nodes outside a.
        std::vector<char> in_a(Workspace::kNodes + 1, 0);
        auto mark = [&](auto&& self, int t) -> void {
          while (t != NIL && !in_a[static_cast<std::size_t>(t)]) {
            in_a[static_cast<std::size_t>(t)] = 1;
            self(self, ws.ls(t));
            t = ws.rs(t);
          }
        };
        mark(mark, a);
        for (int t = b; t != NIL && !in_a[static_cast<std::size_t>(t)];) {
          own.push_back(t);
          int l = ws.ls(t), r = ws.rs(t);
          if (l != NIL && !in_a[static_cast<std::size_t>(l)] && pick(2) == 0) t = l;
          else t = r;
        }
      } else {
        collect(collect, b);
      }
      if (!own.empty()) {
        int n = own[static_cast<std::size_t>(pick(static_cast<int>(own.size())))];
        switch (pick(4)) {
          case 0: ws.set_value(n, ws.value(n) + 1); break;
          case 1: ws.set_value(n, std::nan("")); break;
          case 2: ws.set_ls(n, s->num(9)); break;  // followed only under a binary operator
          default: ws.set_kind(n, ws.kind(n) == Kind::kValue ? Kind::kVariable : ws.kind(n)); break;
        }
      }
    }
    // The stack filled to leave the walk about the room the spine needs.
    int fill = WorkStack::kUsable - (spine + 3) - (pick(8) - 4);
    if (pick(4) == 0) fill = pick(WorkStack::kUsable + 1);
    fill = std::clamp(fill, 0, WorkStack::kUsable);
    for (int i = 1; i <= fill; ++i) ASSERT_TRUE(s->stack.push_i(i, 2, 3, 4));
    const int room = WorkStack::kUsable - fill - 1;
    Outcome expected = Outcome::kSame;
    bool leaves = a == NIL || b == NIL || ws.kind(a) == Kind::kValue || ws.kind(a) == Kind::kVariable ||
                  ws.kind(b) == Kind::kValue || ws.kind(b) == Kind::kVariable;
    if (leaves || room >= 0) {
      expected = meaning(ws, a, b, 0, std::max(room, 0));
    } else {
      expected = Outcome::kOverflow;
    }
    std::string where = "round " + std::to_string(round) + " spine " + std::to_string(spine) + " form " +
                        std::to_string(form) + " fill " + std::to_string(fill);
    EXPECT_EQ(s->compare.same_tree(a, b), expected == Outcome::kSame ? 1 : 0) << where;
    EXPECT_EQ(s->errors.any(), expected == Outcome::kOverflow) << where;
    ASSERT_EQ(s->stack.depth(), fill) << where;
    // Again with the facts of both trees known, and of half their nodes
    // (a subtree known answers from its facts, the rest is walked): the
    // same answer, message and stack.
    s->errors.clear();
    if (pick(2) == 0) {
      s->compare.keys().learn(a);
      s->compare.keys().learn(b);
    } else {
      for (int n = 1; n <= Workspace::kNodes; n += 2)
        if (ws.kind(n) != Kind::kUnused) s->compare.keys().learn(n);
    }
    EXPECT_EQ(s->compare.same_tree(a, b), expected == Outcome::kSame ? 1 : 0) << where << " (facts)";
    EXPECT_EQ(s->errors.any(), expected == Outcome::kOverflow) << where << " (facts)";
    ASSERT_EQ(s->stack.depth(), fill) << where;
    // b's fields kept instead of a copy of its top node.
    if (b != NIL && Workspace::valid(b) && b != a) {
      s->errors.clear();
      int kept = s->compare.same_as(a, ws.get_node(b));
      bool kept_overflow = s->errors.any();
      s->errors.clear();
      int copy_of_top = ws.copy_node(b, 0);
      if (copy_of_top != NIL) {
        EXPECT_EQ(kept, s->compare.same_tree(a, copy_of_top)) << where << " (kept fields)";
        EXPECT_EQ(kept_overflow, s->errors.any()) << where << " (kept fields)";
      }
      ASSERT_EQ(s->stack.depth(), fill) << where;
    }
    if (fill > 0) {
      int x = 0, state = 0;
      ASSERT_TRUE(s->stack.pop_i(x, state));
      EXPECT_EQ(x, fill) << where;
      EXPECT_EQ(state, 2) << where;
    }
  }
}

}  // namespace
}  // namespace vorn
