// Node workspace, work stack and error reporter.
#include "workspace/nodes.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "console/console.h"
#include "support/systems.h"

namespace vorn {
namespace {

using Fixture = testing::CoreSystem;

TEST(Workspace, StartsWithFiveConstantNodes) {
  Fixture f;
  EXPECT_EQ(f.ws.free_count(), 5995);
  EXPECT_EQ(f.ws.free_head(), 6);
  const double values[] = {0.0, 1.0, -1.0, 2.0, 10.0};
  for (int n = 1; n <= 5; ++n) {
    EXPECT_EQ(f.ws.kind(n), Kind::kValue);
    EXPECT_EQ(f.ws.value(n), values[n - 1]);
  }
}

TEST(Workspace, FillsAndReportsWhenExhausted) {
  Fixture f;
  int last = 0;
  // Untaken nodes go out in ascending order, so 5995 takes starting at node 6 end exactly at 6000.
  for (int i = 0; i < 5995; ++i) last = f.ws.new_node();
  EXPECT_EQ(last, 6000);
  EXPECT_FALSE(f.errors.any());
  // Taking from a full workspace returns NIL and reports once; the free count stays at 0 rather
  // than going negative.
  EXPECT_EQ(f.ws.new_node(), NIL);
  EXPECT_EQ(f.ws.free_count(), 0);
  EXPECT_EQ(f.console.captured(), "\n ERROR== ! VORN workspace filled, try deleting functions with /INIT");
}

// Freed nodes are taken again newest first, before the ones never taken.
TEST(Workspace, TakesFreedNodesBeforeUntakenOnes) {
  Fixture f;
  int a = f.ws.make_leaf(1.5, Kind::kValue);
  int b = f.ws.make_oper(kOpAdd);
  int c = f.ws.make_func(3);
  EXPECT_EQ(std::vector<int>({a, b, c}), std::vector<int>({6, 7, 8}));
  f.ws.free_node(a);
  f.ws.free_node(c);
  EXPECT_EQ(f.ws.kind(c), Kind::kUnused);
  EXPECT_EQ(f.ws.free_count(), 5994);
  EXPECT_EQ(f.ws.free_head(), c);
  EXPECT_EQ(f.ws.new_node(), c);
  EXPECT_EQ(f.ws.new_node(), a);
  EXPECT_EQ(f.ws.free_head(), 9);
  int d = f.ws.make_leaf(2.5, Kind::kVariable);
  EXPECT_EQ(d, 9);
  EXPECT_EQ(f.ws.kind(d), Kind::kVariable);
  EXPECT_EQ(f.ws.value(d), 2.5);
  EXPECT_EQ(f.ws.ls(d), NIL);
  EXPECT_EQ(f.ws.rs(d), NIL);
  EXPECT_EQ(f.ws.kind(10), Kind::kUnused);
}

TEST(Workspace, CollectsOnlyWhenHalfUsed) {
  Fixture f;
  for (int i = 0; i < 2995; ++i) f.ws.make_leaf(1.5, Kind::kValue);
  EXPECT_EQ(f.ws.free_count(), 3000);
  f.ws.make_leaf(1.5, Kind::kValue);
  f.ws.collect_garbage({});  // 2999 free: collects
  EXPECT_EQ(f.ws.free_count(), 5995);
  f.ws.check_workspace({});
  for (int i = 0; i < 2994; ++i) f.ws.make_leaf(1.5, Kind::kValue);
  f.ws.collect_garbage({});  // 3001 free: nothing
  EXPECT_EQ(f.ws.free_count(), 3001);
}

TEST(Workspace, KeepsLiveTreesAndIgnoresLinksToFreeNodes) {
  Fixture f;
  int x = f.ws.make_leaf(1, Kind::kVariable);
  int add = f.ws.make_oper(kOpAdd);
  f.ws.set_ls(add, x);
  f.ws.set_rs(add, Workspace::TWO);
  int group = f.ws.make_oper(1);
  f.ws.set_rs(group, add);
  int freed = f.ws.new_node();
  int fn = f.ws.make_func(4);
  f.ws.free_node(freed);
  f.ws.set_rs(fn, freed);  // a stray link to an unused node
  while (f.ws.free_count() > 3000) f.ws.new_node();
  std::vector<int> roots = {group, fn};
  f.ws.set_checking(false);  // the stray link breaks the invariant on purpose
  f.ws.collect_garbage(roots);
  EXPECT_EQ(f.ws.free_count(), 6000 - 5 - 4);
  for (int n : {x, add, group, fn}) EXPECT_TRUE(f.ws.marked(n));
  EXPECT_FALSE(f.ws.marked(freed));
}

// After a sweep the free list runs from the highest unreached node down,
// past the live ones; a node freed after it is taken first.
TEST(Workspace, SweepListsFreeNodesHighestFirst) {
  Fixture f;
  int x = f.ws.make_leaf(1, Kind::kVariable);
  int add = f.ws.make_oper(kOpAdd, x, Workspace::TWO);
  while (f.ws.free_count() > 3000) f.ws.new_node();
  std::vector<int> roots = {add};
  f.ws.collect_garbage(roots);
  ASSERT_EQ(f.ws.free_count(), 6000 - 5 - 2);
  EXPECT_EQ(f.ws.free_head(), 6000);
  int top = f.ws.new_node();
  f.ws.free_node(top);
  std::vector<int> taken;
  for (int n = f.ws.new_node(); n != NIL; n = f.ws.new_node()) taken.push_back(n);
  std::vector<int> expected;
  for (int n = 6000; n > add; --n) expected.push_back(n);
  EXPECT_EQ(taken, expected);
  EXPECT_EQ(f.ws.kind(x), Kind::kVariable);
  EXPECT_EQ(f.ws.ls(add), x);
}

TEST(Workspace, MarkingOverflowFreesNothing) {
  Fixture f;
  // A chain of 1744 left sons needs a 1745th entry with the sentinel.
  int leaf = f.ws.make_leaf(1, Kind::kValue);
  int top = leaf;
  for (int i = 0; i < 1744; ++i) {
    int m = f.ws.make_oper(kOpAdd);
    f.ws.set_ls(m, top);
    f.ws.set_rs(m, leaf);
    top = m;
  }
  while (f.ws.free_count() > 3000) f.ws.new_node();
  int before = f.ws.free_count();
  std::vector<int> roots = {top};
  f.ws.collect_garbage(roots);
  EXPECT_EQ(f.ws.free_count(), before);
  EXPECT_NE(f.console.captured().find("OUT OF MEMORY"), std::string::npos);
}

// A stamp holds while its node changes at most by its sign, a sum's
// operator or the order of a sum's operands; any other change makes every
// stamp stale. A guarded node's changes are logged with its first tag,
// except those an Unwatched puts back; a freed node loses its watches.
TEST(Workspace, WatchesSayWhenAWatchedNodeChanges) {
  Fixture f;
  Workspace& ws = f.ws;
  int x = ws.make_leaf(1, Kind::kVariable);
  int y = ws.make_leaf(2, Kind::kVariable);
  int sum = ws.make_oper(kOpMinus, x, y);
  int other = ws.make_leaf(3, Kind::kValue);
  EXPECT_FALSE(ws.has_facts(sum));
  EXPECT_EQ(ws.guard_tag(sum), 0u);
  for (int n : {x, sum, other}) ws.stamp_facts(n);
  ws.set_value(x, -1);        // a sign
  ws.set_value(sum, kOpAdd);  // a difference made a sum
  ws.swap_sons(sum);          // a sum's operands
  ws.set_ls(other, NIL);      // a write that changes nothing
  EXPECT_TRUE(ws.has_facts(x) && ws.has_facts(sum) && ws.has_facts(other));
  ws.set_value(other, 4);  // a number's magnitude: every stamp goes stale
  EXPECT_FALSE(ws.has_facts(x) || ws.has_facts(sum) || ws.has_facts(other));
  ws.stamp_facts(sum);
  ws.set_ls(sum, other);  // new sons
  EXPECT_FALSE(ws.has_facts(sum));

  std::uint32_t first = ws.new_guard_tag();
  std::uint32_t second = ws.new_guard_tag();
  EXPECT_LT(first, second);
  ws.guard(x, first);
  ws.guard(x, second);  // keeps its first tag
  ws.guard(y, second);
  EXPECT_EQ(ws.guard_tag(x), first);
  std::uint32_t since = ws.guarded_changes();
  ws.set_value(y, -2);
  EXPECT_FALSE(ws.changed_since(since, first));  // y's tag is later than first
  EXPECT_TRUE(ws.changed_since(since, second));
  since = ws.guarded_changes();
  std::uint32_t writes = ws.writes();
  {
    Workspace::Unwatched quiet(ws);
    ws.set_value(x, 1);
    ws.set_value(x, -1);
  }
  EXPECT_EQ(ws.guarded_changes(), since);
  EXPECT_EQ(ws.writes(), writes);
  ws.set_value(x, 1);
  EXPECT_TRUE(ws.changed_since(since, first));
  EXPECT_EQ(ws.writes(), writes + 1);
  // A log that lost the oldest changes answers yes.
  since = ws.guarded_changes();
  for (int i = 0; i < Workspace::kLoggedChanges + 1; ++i) ws.set_value(y, i + 10.0);
  EXPECT_TRUE(ws.changed_since(since, 0));

  ws.stamp_facts(y);
  ws.free_node(y);
  int again = ws.new_node();
  EXPECT_EQ(again, y);
  EXPECT_FALSE(ws.has_facts(again));
  EXPECT_EQ(ws.guard_tag(again), 0u);
  // A collection that frees a node clears its watches too.
  ws.guard(again, second);
  while (ws.free_count() > 3000) ws.new_node();
  std::vector<int> roots = {x};
  ws.collect_garbage(roots);
  EXPECT_EQ(ws.guard_tag(again), 0u);
  EXPECT_EQ(ws.guard_tag(x), first);
}

// Taking a node is no write; writing one in use is, whatever the operation.
TEST(Workspace, CountsWritesToNodesInUse) {
  Fixture f;
  Workspace& ws = f.ws;
  std::uint32_t before = ws.writes();
  int a = ws.make_oper(kOpAdd, Workspace::ONE, Workspace::TWO);
  int b = ws.copy_node(a, 0);
  EXPECT_EQ(ws.writes(), before);
  ws.set_kind(b, Kind::kMathOper);
  ws.set_value(b, kOpMult);
  ws.set_ls(b, Workspace::TWO);
  ws.set_rs(b, Workspace::ONE);
  ws.swap_sons(b);
  ws.change_node(b, Kind::kValue, 5, NIL, NIL);
  ws.copy_node(a, b);
  EXPECT_EQ(ws.writes(), before + 7);
}

TEST(Workspace, BadNumbersAreRefusedOrIgnored) {
  Fixture f;
  f.ws.change_node(0, Kind::kValue, 1, 0, 0);
  EXPECT_EQ(f.errors.count(), 1);
  f.ws.change_node(6000, Kind::kValue, 1, 0, 0);
  EXPECT_EQ(f.errors.count(), 1);
  int before = f.ws.free_count();
  f.ws.free_node(0);
  f.ws.free_node(6001);
  EXPECT_EQ(f.ws.free_count(), before);
  EXPECT_EQ(f.console.captured(), "\n ERROR== ! Bad node # in change node ");
}

TEST(Predicates, AnswerByKindAndSign) {
  Fixture f;
  int v = f.ws.make_leaf(-2.5, Kind::kValue);
  EXPECT_TRUE(f.ws.is_negated(v) && f.ws.is_value(v) && f.ws.is_atom(v) && f.ws.is_atom_or_group(v));
  int g = f.ws.make_oper(-1);
  EXPECT_TRUE(f.ws.is_group(g) && f.ws.is_negated(g) && f.ws.is_atom_or_group(g));
  EXPECT_FALSE(f.ws.is_binary(g) || f.ws.is_atom(g));
  EXPECT_TRUE(f.ws.is_oper(g, kOpGroup));
  int a = f.ws.make_oper(kOpAdd);
  f.ws.set_value(a, -2);
  EXPECT_TRUE(f.ws.is_binary(a) && f.ws.is_oper(a, kOpAdd));
  EXPECT_FALSE(f.ws.is_negated(a));
  EXPECT_FALSE(f.ws.is_negated(6000));
}

TEST(PredicatesDeathTest, StopOnBadNodeNumbers) {
  EXPECT_EXIT(
      {
        Fixture f;
        f.ws.is_negated(0);
      },
      ::testing::ExitedWithCode(2), "");
  EXPECT_EXIT(
      {
        Fixture f;
        f.ws.is_oper(6001, 3);
      },
      ::testing::ExitedWithCode(2), "");
}

TEST(WorkStack, HoldsAtMost1744Entries) {
  Fixture f;
  for (int i = 0; i < 1744; ++i) ASSERT_TRUE(f.stack.push_i(i, -32768, 32767, i));
  // The refused push leaves the stack as it was: the pop below returns 1743, the last entry that
  // fitted, with its two side values intact.
  EXPECT_FALSE(f.stack.push_i(1, 1, 1, 1));
  int x, a, b, d;
  ASSERT_TRUE(f.stack.pop_i(x, a, b, d));
  EXPECT_EQ(x, 1743);
  EXPECT_EQ(a, -32768);
  EXPECT_EQ(b, 32767);
  f.stack.reset();
  // The reset drops the 1743 entries still held, so this pop finds nothing, returns false and adds
  // the second message.
  EXPECT_FALSE(f.stack.pop_i(x, a, b, d));
  EXPECT_EQ(f.console.captured(),
            "\n ERROR== ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)"
            "\n\n ERROR== ! PROBLEM DURING EQUATION ANALYSIS ");
}

// Integer pops truncate toward zero and hold at the ends of int; NaN is 0.
TEST(WorkStack, IntegerPopsTruncateAndHold) {
  Fixture f;
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in an int, and
  // its negation would have a wider type.
  const struct {
    double value;
    int expected;
  } cases[] = {
      {2.9, 2},
      {-2.9, -2},
      {-0.5, 0},
      {2147483646.5, 2147483646},
      {2147483647.0, 2147483647},
      {2147483647.9, 2147483647},
      {2147483648.0, 2147483647},
      {1e300, 2147483647},
      {-2147483648.0, -2147483647 - 1},
      {-2147483648.9, -2147483647 - 1},
      {-2147483649.0, -2147483647 - 1},
      {-1e300, -2147483647 - 1},
      {std::numeric_limits<double>::infinity(), 2147483647},
      {std::numeric_limits<double>::quiet_NaN(), 0},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(f.stack.push(c.value, 1, 0, 0.0f));
    // No case expects -1, so a pop that left x unwritten would fail in each of them.
    int x = -1, a = 0;
    ASSERT_TRUE(f.stack.pop_i(x, a));
    EXPECT_EQ(x, c.expected) << c.value;
  }
}

TEST(Errors, InputIgnoredIsShownOnlyWhileNoErrorIsCounted) {
  Console c;
  Errors e(c);
  e.report_input_ignored();
  e.report_input_ignored();
  EXPECT_EQ(e.count(), 2);
  EXPECT_EQ(c.captured(), " Error :: Input ignored. ");
}

}  // namespace
}  // namespace vorn
