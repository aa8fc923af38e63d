// The tree builder: tree shapes, precedence, association and syntax errors.
#include "parse/tree_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "parse/system_support.h"

namespace vorn {
namespace {

using testing::error_lines;
using testing::fresh_system;
using testing::System;

// (op L R) for a binary operator, [+ R] / [- R] for a bracket group,
// f<n>{R} for a call, v<i> for a variable, the number for a value.
std::string shape(const Workspace& ws, int n) {
  char buf[32];
  switch (ws.kind(n)) {
    case Kind::kValue: std::snprintf(buf, sizeof buf, "%g", ws.value(n)); return buf;
    case Kind::kVariable: std::snprintf(buf, sizeof buf, "v%g", ws.value(n)); return buf;
    case Kind::kFunction:
      std::snprintf(buf, sizeof buf, "f%g", ws.value(n));
      return std::string(buf) + "{" + shape(ws, ws.rs(n)) + "}" + (ws.ls(n) == NIL ? "" : "!LS");
    case Kind::kMathOper: {
      double v = ws.value(n);
      if (std::fabs(v) == 1.0)
        return std::string(v < 0 ? "[- " : "[+ ") + shape(ws, ws.rs(n)) + "]" +
               (ws.ls(n) == NIL ? "" : "!LS");
      const std::string_view chars = "??+-*/^%";
      const bool known =
          v >= static_cast<double>(kOpAdd) && v <= static_cast<double>(kOpMod) && v == std::trunc(v);
      const char c = known ? chars[static_cast<std::size_t>(v)] : '?';
      return std::string("(") + c + " " + shape(ws, ws.ls(n)) + " " + shape(ws, ws.rs(n)) + ")";
    }
    default: return "?";
  }
}

// The scan must come first, as build_tree works on the tokens it leaves in the lexer. After an
// error root may not hold a tree, so it is not walked and the result is empty.
std::string build(System& s, std::string_view text, int& root) {
  s.lexer.scan_equation(text, " ");
  s.builder.build_tree(root);
  return s.errors.any() ? "" : shape(s.ws, root);
}

struct Case {
  const char* input;
  const char* expected;
};

TEST(TreeBuilder, ShapesPrecedenceAndAssociation) {
  const Case cases[] = {
      {"3", "3"},
      {"(3)", "[+ 3]"},
      {"((1))", "[+ [+ 1]]"},
      {"3+4*2", "(+ 3 (* 4 2))"},
      {"(3+4)*2", "(* [+ (+ 3 4)] 2)"},
      {"2^3^2", "(^ (^ 2 3) 2)"},
      {"8-3-2", "(- (- 8 3) 2)"},
      {"8/4/2", "(/ (/ 8 4) 2)"},
      {"2*3^2", "(* 2 (^ 3 2))"},
      {"2^3*2", "(* (^ 2 3) 2)"},
      {"1+2%3", "(+ 1 (% 2 3))"},
      {"6%4*2", "(* (% 6 4) 2)"},
      {"6*4%2", "(% (* 6 4) 2)"},
      {"1-2+3*4^5/6", "(+ (- 1 2) (/ (* 3 (^ 4 5)) 6))"},
      {"-3^2", "(^ -3 2)"},
      {"-(2+3)", "[- (+ 2 3)]"},
      {"2(3+4)", "(* 2 [+ (+ 3 4)])"},
      {"SIN(COS(0))", "f1{[+ f2{[+ 0]}]}"},
      {"-SIN(30)*2", "(* f-1{[+ 30]} 2)"},
      {"SIN(1)^2+COS(1)", "(+ (^ f1{[+ 1]} 2) f2{[+ 1]})"},
      {"-PI*E", "(* v-2 v3)"},
      {"2^(1+1)^3", "(^ (^ 2 [+ (+ 1 1)]) 3)"},
      // every pair of levels of the table, both ways round
      {"8-6/2", "(- 8 (/ 6 2))"},
      {"8/4-2", "(- (/ 8 4) 2)"},
      {"1+2^3", "(+ 1 (^ 2 3))"},
      {"2^3-1", "(- (^ 2 3) 1)"},
      {"7%2^2", "(% 7 (^ 2 2))"},
      {"SIN(1+2*3)-4", "(- f1{[+ (+ 1 (* 2 3))]} 4)"},
  };
  for (const Case& c : cases) {
    auto s = fresh_system();
    int root = NIL;
    EXPECT_EQ(build(*s, c.input, root), c.expected) << c.input;
    EXPECT_EQ(s->output(), "") << c.input;
  }
}

// An unclosed bracket or a missing operand gives one message, while a ")" too many after a
// complete operand gives two. 3)+(4 belongs to the second group, since its ")" comes before the
// "(".
TEST(TreeBuilder, SyntaxErrors) {
  constexpr std::string_view kBad = " ! Bad equation specification ";
  constexpr std::string_view kUnder = " ! PROBLEM DURING EQUATION ANALYSIS ";
  const struct {
    const char* input;
    std::string expected;
  } cases[] = {
      {"2*(3", error_lines({kBad})},
      {"SIN(30", error_lines({kBad})},
      {"()", error_lines({kBad})},
      {"3+", error_lines({kBad})},
      {"*3", error_lines({kBad})},
      {"3* *2", error_lines({kBad})},
      {"", error_lines({kBad})},
      {"   ", error_lines({kBad})},
      {")", error_lines({kBad})},
      {"(", error_lines({kBad})},
      {"SIN()", error_lines({kBad})},
      {"3)", error_lines({kUnder, kBad})},
      {"(3))", error_lines({kUnder, kBad})},
      {"3)+(4", error_lines({kUnder, kBad})},
  };
  for (const auto& c : cases) {
    auto s = fresh_system();
    int root = 77;
    build(*s, c.input, root);
    EXPECT_EQ(s->output(), c.expected) << c.input;
    EXPECT_EQ(root, 77) << c.input;  // unchanged on failure
  }
}

// A usable value passes through unrounded, even 2.5. Both -1.5E9 and NaN give 0, which is also
// what oper_code returns for a character that is no operator.
TEST(TreeBuilder, CodeOf) {
  EXPECT_EQ(code_of(-3), 3.0);
  EXPECT_EQ(code_of(2.5), 2.5);
  EXPECT_EQ(code_of(1.0E9), 1.0E9);
  EXPECT_EQ(code_of(-1.5E9), 0.0);
  EXPECT_EQ(code_of(std::nan("")), 0.0);
}

TEST(TreeBuilder, StatementTreesAreReclaimed) {
  auto s = fresh_system();
  // Each build leaves a garbage tree; the collector at the start of the next
  // build reclaims them, so the workspace never fills.
  for (int i = 0; i < 3000; ++i) {
    int root = NIL;
    build(*s, "(1+2)*SIN(3)-4/5", root);
    ASSERT_FALSE(s->errors.any()) << i;
  }
  // The last tree is still uncollected here, so the check is a lower bound and not an exact count.
  // The text needs up to twelve nodes per build, or 36,000 over the loop.
  EXPECT_GT(s->ws.free_count(), 2900);
}

}  // namespace
}  // namespace vorn
