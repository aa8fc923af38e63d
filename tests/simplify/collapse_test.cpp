// The collapsing rules: folding, permanent functions of numbers, and the
// normalising of sign chains under the flags that switch them.
#include "simplify/collapse.h"

#include <gtest/gtest.h>

#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;
using testing::System;

void only(System& s, std::initializer_list<int> flags) {
  s.options.flag.fill(0);
  for (int f : flags) s.options.flag[static_cast<std::size_t>(f)] = 1;
}

TEST(Collapse, FoldsTwoNumbersInPlace) {
  auto s = fresh_system();
  only(*s, {kFoldOperators});
  int n = s->op(kOpAdd, s->num(2), s->num(3));
  EXPECT_EQ(s->collapse.fold_constants(n), n);
  EXPECT_TRUE(s->ws.is_value(n));
  EXPECT_EQ(s->ws.value(n), 5.0);
  EXPECT_EQ(s->ws.ls(n), NIL);
  EXPECT_EQ(s->ws.rs(n), NIL);
}

// A sum or difference of two numbers that cancels to within a few units in
// the last place of the larger is rounding left over: it folds to exactly 0.
// Products, and differences well above the rounding, fold as computed.
TEST(Collapse, CancellationNoiseFoldsToZero) {
  struct Case {
    int op;
    double l, r, expected;
  };
  const double third = 0.1 * 3;  // 0.30000000000000004
  const Case cases[] = {
      {kOpMinus, third, 0.3, 0.0},
      {kOpAdd, third, -0.3, 0.0},
      {kOpAdd, 0.1 + 0.2, -0.3, 0.0},
      {kOpMinus, 1e300 * (1 + 2e-16), 1e300, 0.0},
      {kOpMinus, 1.0000001, 1.0, 1.0000001 - 1.0},
      {kOpMinus, 1e-20, 0.0, 1e-20},  // a tiny number is no cancellation
      {kOpMinus, 1.0 + 1e-12, 1.0, (1.0 + 1e-12) - 1.0},
      {kOpMult, 1e-170, 1e-170, 1e-170 * 1e-170},
  };
  for (const Case& c : cases) {
    auto s = fresh_system();
    only(*s, {kFoldOperators});
    int n = s->op(c.op, s->num(c.l), s->num(c.r));
    s->collapse.fold_constants(n);
    ASSERT_TRUE(s->ws.is_value(n));
    EXPECT_EQ(s->ws.value(n), c.expected) << c.l << " op " << c.r;
  }
}

TEST(Collapse, WhatIsNotFolded) {
  // 2 + (3): a group on the right waits for the chain rules.
  auto s = fresh_system();
  only(*s, {kFoldOperators});
  int n = s->op(kOpAdd, s->num(2), s->group(s->num(3)));
  EXPECT_EQ(s->collapse.fold_constants(n), n);
  EXPECT_TRUE(s->ws.is_oper(n, kOpAdd));
  // Folding off.
  only(*s, {kSignChains, kFoldFunctions});
  int m = s->op(kOpMult, s->num(2), s->num(3));
  EXPECT_EQ(s->collapse.fold_constants(m), m);
  EXPECT_TRUE(s->ws.is_oper(m, kOpMult));
  // Every flag off: nothing at all, not even a chain.
  only(*s, {});
  int g = s->group(s->group(s->var(1), true), true);
  EXPECT_EQ(s->collapse.fold_constants(g), g);
  EXPECT_FALSE(s->errors.any());
}

TEST(Collapse, FoldingReportsTheMathModulesMessage) {
  auto s = fresh_system();
  only(*s, {kFoldOperators});
  int n = s->op(kOpDiv, s->num(1), s->num(0));
  EXPECT_EQ(s->collapse.fold_constants(n), n);
  EXPECT_TRUE(s->ws.is_oper(n, kOpDiv));
  EXPECT_EQ(s->output(), testing::error_text(" ! Divide by 0 "));
}

struct FunctionCase {
  int number;    // signed
  int argument;  // 0 a variable, else the argument number
  bool negative_group;
  bool folds;
  double value;
};

TEST(Collapse, PermanentFunctionsOfNumbers) {
  const FunctionCase cases[] = {
      {kSind, 30, false, true, 0.49999999999999994},
      {-kSind, 30, false, true, -0.49999999999999994},
      {kSind, 30, true, true, -0.49999999999999994},
      {-kSind, 30, true, true, 0.49999999999999994},
      {kSqrt, 16, false, true, 4},
      {kSind, 0, false, false, 0},
  };
  for (const FunctionCase& c : cases) {
    auto s = fresh_system();
    only(*s, {kFoldFunctions});
    int arg = c.argument == 0 ? s->var(1) : s->num(c.argument);
    int n = s->call(c.number, s->group(arg, c.negative_group));
    EXPECT_EQ(s->collapse.fold_constants(n), n);
    EXPECT_EQ(s->ws.is_value(n), c.folds) << c.number;
    if (c.folds) {
      EXPECT_NEAR(s->ws.value(n), c.value, 1e-15) << c.number;
    }
    EXPECT_FALSE(s->errors.any());
  }
}

TEST(Collapse, UserFunctionsAndMissingGroups) {
  auto s = fresh_system();
  s->define("F", "X", "X+1");
  only(*s, {kFoldFunctions});
  int user = s->call(s->functions.find_function("F"), s->group(s->num(2)));
  EXPECT_EQ(s->collapse.fold_constants(user), user);
  EXPECT_TRUE(s->ws.is_call(user));
  int bare = s->call(kSinr, s->num(2));
  EXPECT_EQ(s->collapse.fold_constants(bare), bare);
  EXPECT_TRUE(s->ws.is_call(bare));
  EXPECT_EQ(s->output(), testing::error_text(" ! ( does not follow function. "));
}

TEST(Collapse, ReducesAChainToOneGroup) {
  auto s = fresh_system();
  only(*s, {kSignChains});
  int sum = s->op(kOpAdd, s->var(1), s->num(1));
  int chain = s->group(s->group(s->group(sum, true)), true);
  int m = s->collapse.fold_constants(chain);
  EXPECT_NE(m, chain);
  EXPECT_TRUE(s->ws.is_group(m));
  EXPECT_EQ(s->ws.value(m), 1.0);
  int core = s->ws.rs(m);
  EXPECT_NE(core, sum);  // a copy of the top node, sons shared
  EXPECT_EQ(s->ws.ls(core), s->ws.ls(sum));
  EXPECT_EQ(s->text(m), "(X+ 1)");
  EXPECT_EQ(s->text(s->collapse.fold_constants(s->group(chain, true))), "-(X+ 1)");
}

struct ChainCase {
  const char* name;
  std::initializer_list<int> flags;
  int mode;
  const char* expected;  // text of the node afterwards
};

// Chains built by hand: the parser would add groups of its own.
int chain_for(System& s, const char* name) {
  std::string_view n(name);
  int x = s.var(2);  // PI: values that differ from their negation
  if (n == "-(-(X))") return s.group(s.group(x, true), true);
  if (n == "-(5)") return s.group(s.num(5), true);
  if (n == "((X+1))") return s.group(s.group(s.op(kOpAdd, x, s.num(1))));
  if (n == "-(X+1)") return s.group(s.op(kOpAdd, x, s.num(1)), true);
  if (n == "+(-(X-1))") return s.group(s.group(s.op(kOpMinus, x, s.num(1)), true));
  if (n == "(SINR(X))") return s.group(s.call(kSinr, s.group(x)));
  if (n == "-(2*X)") return s.group(s.op(kOpMult, s.num(2), x), true);
  return NIL;
}

TEST(Collapse, MergeSignChain) {
  const ChainCase cases[] = {
      {"-(-(X))", {kSignChains, kSignSons}, 0, "PI"},
      {"-(5)", {kSignChains, kSignSons}, 0, "( -5)"},
      {"-(5)", {kSignChains, kSignSons}, 1, " -5"},
      {"((X+1))", {kSignChains, kSignSons}, 0, "(PI+ 1)"},
      {"((X+1))", {kSignChains, kSignSons}, 1, "PI+ 1"},
      {"-(X+1)", {kSignChains, kSignSons}, 0, "-(PI+ 1)"},
      {"-(X+1)", {kSignChains, kSignSons}, 1, "-(PI+ 1)"},
      {"+(-(X-1))", {kSignChains, kSignSons}, 0, "( 1-PI)"},
      {"+(-(X-1))", {kSignChains, kSignSons}, 1, " 1-PI"},
      {"(SINR(X))", {kSignChains, kSignSons}, 0, "SINR(PI)"},
      {"-(2*X)", {kSignChains, kSignSons}, 0, "( -2*PI)"},
      {"-(2*X)", {kSignChains}, 2, " -2*PI"},
      // Level 1: only kSignChains, nothing changes, not even at the root.
      {"-(-(X))", {kSignChains}, 0, "-(-(PI))"},
      {"((X+1))", {kSignChains}, 1, "((PI+ 1))"},
      // Mode 2 acts whatever the flags, and leaves no group.
      {"-(-(X))", {}, 2, "PI"},
      {"-(5)", {}, 2, " -5"},
      {"-(X+1)", {}, 2, "-(PI+ 1)"},
  };
  for (const ChainCase& c : cases) {
    auto s = fresh_system();
    only(*s, c.flags);
    int n = chain_for(*s, c.name);
    double before = s->evaluator.evaluate_tree(n, NIL);
    EXPECT_EQ(s->collapse.merge_sign_chain(n, c.mode), n);
    EXPECT_EQ(s->text(n), c.expected) << c.name << " mode " << c.mode;
    EXPECT_DOUBLE_EQ(s->evaluator.evaluate_tree(n, NIL), before) << c.name;
    EXPECT_FALSE(s->errors.any());
  }
  auto s = fresh_system();
  EXPECT_EQ(s->collapse.merge_sign_chain(NIL, 2), NIL);
  int x = s->var(1);
  EXPECT_EQ(s->collapse.merge_sign_chain(x, 2), x);
}

}  // namespace
}  // namespace vorn
