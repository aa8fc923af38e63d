// Equation text in the typed style, on trees built by hand.
#include "present/tree_string.h"

#include <gtest/gtest.h>

#include "present_support.h"

namespace vorn {
namespace {

using test::System;

TEST(TreeString, ParsedTreeOfAProductOfAGroupAndACall) {
  System s;
  // (X+1)*SQRT(-Y)
  int left = s.group(s.op(kOpAdd, s.var("X"), s.num(1)));
  int right = s.call(kSqrt, s.group(s.var("Y", true)));
  EXPECT_EQ(s.trimmed(s.op(kOpMult, left, right)), "(X+ 1)*SQRT(-Y)");
  EXPECT_FALSE(s.errors.any());
}

TEST(TreeString, LeavesAndSigns) {
  System s;
  struct Case {
    int root;
    const char* expected;
  };
  const Case cases[] = {
      {s.num(5), " 5"},
      {s.num(-5), " -5"},
      {s.num(2.5), "  2.500000"},
      {s.var("X", true), "-X"},
      {s.var(Variables::kPiSlot), "PI"},
      {s.group(s.op(kOpAdd, s.var("X"), s.var("Y")), true), "-(X+Y)"},
      {s.group(s.var("X")), "(X)"},
      {s.call(kSqrt, s.var("X")), "SQRT(X)"},  // an argument that is no group gets one
      {s.call(-kSqrt, s.group(s.var("X"))), "-SQRT(X)"},
      {s.call(kAbs, s.group(s.group(s.num(-2.5), true))), "ABS(-(  -2.500000))"},
      {s.call(kLog, s.group(s.num(2), true)), "LOG(-( 2))"},  // a negated group is no argument group
  };
  for (const Case& c : cases) EXPECT_EQ(s.trimmed(c.root), c.expected);
}

TEST(TreeString, OperatorSymbols) {
  System s;
  struct Case {
    int code;
    const char* expected;
  };
  const Case cases[] = {{kOpAdd, "X+Y"}, {kOpMinus, "X-Y"}, {kOpMult, "X*Y"},
                        {kOpDiv, "X/Y"}, {kOpPower, "X^Y"}, {kOpMod, "X%Y"}};
  for (const Case& c : cases) EXPECT_EQ(s.trimmed(s.op(c.code, s.var("X"), s.var("Y"))), c.expected);
}

// Group nodes print as brackets; where the tree has none but the parser
// would read the operand into its neighbour, the text brings its own, so the
// text reads back as the same function, rounding included: a right operand
// that binds as tightly keeps its bracket (a+(b-c) and (a+b)-c may differ in
// the last bit); left operands that bind as tightly need none.
TEST(TreeString, BracketsWhereTheTreeShapeNeedsThem) {
  System s;
  struct Case {
    int parent;
    int left_code;   // 0: a variable
    int right_code;  // 0: a variable
    const char* expected;
  };
  const Case cases[] = {
      {kOpMult, kOpAdd, 0, "(A+B)*C"},    {kOpMult, 0, kOpMinus, "C*(A-B)"},
      {kOpDiv, 0, kOpMult, "C/(A*B)"},    {kOpDiv, kOpMult, 0, "A*B/C"},
      {kOpMinus, 0, kOpMinus, "C-(A-B)"}, {kOpMinus, 0, kOpAdd, "C-(A+B)"},
      {kOpMinus, kOpMinus, 0, "A-B-C"},   {kOpAdd, 0, kOpMinus, "C+(A-B)"},
      {kOpAdd, 0, kOpAdd, "C+(A+B)"},     {kOpMult, 0, kOpDiv, "C*(A/B)"},
      {kOpMult, 0, kOpMod, "C*(A%B)"},    {kOpMod, 0, kOpMult, "C%(A*B)"},
      {kOpPower, 0, kOpPower, "C^(A^B)"}, {kOpPower, kOpPower, 0, "A^B^C"},
      {kOpPower, kOpMult, 0, "(A*B)^C"},  {kOpPower, 0, kOpAdd, "C^(A+B)"},
      {kOpMult, kOpPower, 0, "A^B*C"},    {kOpAdd, kOpDiv, 0, "A/B+C"},
  };
  for (const Case& c : cases) {
    auto operand = [&](int code) { return code == 0 ? s.var("C") : s.op(code, s.var("A"), s.var("B")); };
    int root = s.op(c.parent, operand(c.left_code), operand(c.right_code));
    EXPECT_EQ(s.trimmed(root), c.expected);
  }
  int nested = s.op(
      kOpPower, s.group(s.op(kOpDiv, s.var("A"), s.group(s.op(kOpMinus, s.var("B"), s.num(2))))), s.num(3));
  EXPECT_EQ(s.trimmed(nested), "(A/(B- 2))^ 3") << "a group node needs no bracket of the text's own";
  int negated = s.op(kOpMinus, s.var("C"), s.group(s.op(kOpMinus, s.var("A"), s.var("B")), true));
  EXPECT_EQ(s.trimmed(negated), "C--(A-B)");
}

struct BadReference {
  bool variable;  // else a function
  const char* message;
};

TEST(TreeString, BadReferencesStopTheWalkKeepingTheTextSoFar) {
  const BadReference cases[] = {{true, " ! referencing nonexistent variable "},
                                {false, " !non existent function "}};
  for (const BadReference& c : cases) {
    System s;
    int bad = c.variable ? s.var(50) : s.call(40, s.group(s.num(1)));
    int root = s.op(kOpMult, s.op(kOpAdd, s.var("X"), bad), s.var("Y"));
    EXPECT_EQ(s.trimmed(root), "(X+");
    EXPECT_EQ(s.errors.count(), 1);
    EXPECT_EQ(s.console.captured(), std::string("\n ERROR==") + c.message);
    EXPECT_EQ(s.stack.depth(), 0) << "the stopped walk leaves the stack as it found it";
  }
}

// A left chain of n additions: X+X+...+X.
int chain(System& s, int n) {
  int x = s.var("X");
  int root = x;
  for (int i = 0; i < n; ++i) root = s.op(kOpAdd, root, x);
  return root;
}

TEST(TreeString, DeepTreesWalkOnTheWorkStack) {
  System s;
  int root = chain(s, 1500);
  std::string text = s.trimmed(root, 4000);
  EXPECT_EQ(text.size(), 3001u);
  EXPECT_EQ(text.substr(0, 6), "X+X+X+");
  EXPECT_FALSE(s.errors.any());
}

TEST(TreeString, WorkStackOverflowStopsTheWalk) {
  System s;
  s.stack.push_i(7, 1, 2, 3);  // a caller's entry below the walk
  int root = chain(s, WorkStack::kUsable);
  EXPECT_EQ(s.trimmed(root, 100), "");
  EXPECT_EQ(s.errors.count(), 1);
  EXPECT_EQ(s.console.captured(), "\n ERROR== ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)");
  EXPECT_EQ(s.stack.depth(), 1);
}

TEST(TreeString, WalkLeavesTheCallersEntriesInPlace) {
  System s;
  s.stack.push_i(7, 1, 2, 3);
  EXPECT_EQ(s.trimmed(s.op(kOpAdd, s.group(s.var("X")), s.call(kSqrt, s.var("Y")))), "(X)+SQRT(Y)");
  int x, a, b, d;
  ASSERT_TRUE(s.stack.pop_i(x, a, b, d));
  EXPECT_EQ(x, 7);
  EXPECT_EQ(s.stack.depth(), 0);
}

// A link to no node (a corrupt tree) adds nothing instead of looping.
TEST(TreeString, MissingSonsAddNothing) {
  System s;
  EXPECT_EQ(s.trimmed(s.op(kOpAdd, NIL, s.var("X"))), "+X");
  EXPECT_EQ(s.trimmed(s.group(NIL)), "()");
  EXPECT_FALSE(s.errors.any());
}

struct Append {
  int position;
  const char* piece;
  bool trim;
  const char* buffer;  // the buffer of 6 after the append, from "......"
  int next;
};

TEST(TreeString, AppendText) {
  // clang-format off
  const Append cases[] = {
      {1, "AB  ", true, "AB....", 3},
      {1, "AB  ", false, "AB  ..", 5},
      {2, "   ", true, ". ....", 3},   // empty after trimming: one blank
      {2, "", false, "......", 2},
      {4, "XYZ", false, "...XY.", 7},  // the last position stays as it is
      {5, "XYZ", false, "....X.", 8},
      {6, "XYZ", false, "......", 9},
      {7, "XYZ", false, "......", 10},
  };
  // clang-format on
  for (const Append& c : cases) {
    System s;
    std::string buffer = "......";
    int position = c.position;
    s.trees.append_text(position, c.piece, buffer.data(), 6, c.trim);
    EXPECT_EQ(buffer, c.buffer) << c.piece << " at " << c.position;
    EXPECT_EQ(position, c.next);
    EXPECT_EQ(s.trees.text_cut(), c.next > 6) << c.piece << " at " << c.position;
  }
}

}  // namespace
}  // namespace vorn
