// Product and sum collection: one application at the root, and the list limits.
#include <gtest/gtest.h>

#include <string>

#include "algebra_support.h"

namespace vorn::algebra_test {
namespace {

int product(System& s, int root) {
  bool quotient = s.ws.oper_of(root) == kOpDiv;
  Builders::SimplifierUse use(s.builders);
  return s.algebra.products().collect_product(
      root, quotient ? ProductCollector::Mode::kQuotient : ProductCollector::Mode::kProduct);
}

int sum(System& s, int root) {
  Builders::SimplifierUse use(s.builders);
  int r = s.algebra.sums().collect_sum(root);
  return r != 0 ? r : root;  // 0: the sum stays where it is
}

// Numbers multiply into one coefficient in front; equal bases add their
// exponents; bases on both sides of a quotient cancel.
TEST(ProductCollector, CoefficientsAndPowers) {
  expect_cases({{"2*X*3", " 6*X"},
                {"X*2", " 2*X"},
                {"-X*Y*2", " -2*(X*Y)"},
                {"(-1*X)*Y", "-X*Y"},
                {"-(2*X)*(-Y)", " 2*(X*Y)"},
                {"2*(X/3)", "  0.6666666666666666*X"},
                {"X*X^2", "(X^ 3)"},
                {"X^A*X^B", "(X^(A+B))"},
                {"X^0.5*X^0.5", "X"},
                {"(X+1)*(X+1)^2", "((X+ 1)^ 3)"},
                {"X*-X", "-(X^ 2)"},
                {"X*0", " 0"}},
               product);
}

TEST(ProductCollector, QuotientsCancelAcross) {
  expect_cases({{"X^2/X", "X"},
                {"(X*Y)/X", "Y"},
                {"X/X^3", "(X^ -2)"},
                {"X*Y/(X*Y)", " 1"},
                {"(A*B)/(A*C)", "(B/C)"},
                {"(2*A)/(4*B)", "(  0.500000*A/B)"},
                {"A*(B/C)", "(A*B/C)"},
                {"A/(B/C)", "(A*C/B)"},
                {"(A/B)/C", "(A/(B*C))"}},
               product);
}

// An even number exponent drops the minus of the base, an odd one moves it to
// the product; any other exponent leaves the base negative, and a base that
// carries its sign needs no group: -X^A reads (-X)^A.
TEST(ProductCollector, SignsOfBases) {
  expect_cases({{"(-X)^2*Y", "(X^ 2)*Y"},
                {"(-X)^3*Y", "-(X^ 3)*Y"},
                {"(-X)^A*Y", "(-X^A)*Y"},
                {"(-2)^X*Y", "( -2^X)*Y"},
                {"(-(X+1))^3*Y", "-((X+ 1)^ 3)*Y"}},
               product);
}

// A remainder keeps the minus of its left operand, where the sign-chain
// rules also put it.
TEST(ProductCollector, RemaindersKeepTheirMinus) {
  expect_cases({{"(-2%Y)*X", "( -2%Y)*X"}, {"X*(Y%Z)*(-(2%Y))", "-X*(Y%Z)*( 2%Y)"}}, product);
}

// A folded factor 1 must not leave a sum without its group: (a+b)*(1)^4 is
// still one term.
TEST(ProductCollector, ProductReducedToASumKeepsItsGroup) {
  expect_cases({{"(A+B)*(1)^4", "(A+B)"}, {"(A-B)*(1)^4/C", "((A-B)/C)"}}, product);
}

TEST(ProductCollector, OnlyItsOwnOperator) {
  auto s = fresh();
  int root = s->parse("X+Y");
  EXPECT_EQ(s->algebra.products().collect_product(root, ProductCollector::Mode::kProduct), 0);
  root = s->parse("X*Y");
  EXPECT_EQ(s->algebra.products().collect_product(root, ProductCollector::Mode::kQuotient), 0);
}

TEST(ProductCollector, ZeroNumericDenominator) {
  for (const char* input : {"X/(0*Y)", "X*(Y/0)"}) {
    auto s = fresh();
    product(*s, s->parse(input));
    EXPECT_EQ(s->output(), "\n ERROR== ! Divide by zero in simplification ") << input;
  }
}

std::string repeated(const char* item, const char* op, int count) {
  std::string text = item;
  for (int i = 1; i < count; ++i) text += std::string(op) + item;
  return text;
}

TEST(ProductCollector, HundredFactorsAndNoMore) {
  auto s = fresh();
  EXPECT_EQ(s->text(product(*s, s->parse(repeated("X", "*", 100)))), "(X^100)");
  EXPECT_EQ(s->output(), "");
  int root = s->parse(repeated("X", "*", 101));
  std::string before = s->text(root);
  EXPECT_EQ(product(*s, root), 0);
  EXPECT_EQ(s->stack.depth(), 0);  // the walk leaves the work stack as it found it
  EXPECT_EQ(s->output(), "\n ERROR== ! Product list too long to simplify ");
  s->errors.clear();
  EXPECT_EQ(s->text(root), before);
}

// Numbers add into one; terms sharing a factor are gathered; the positive
// terms come first and the negative ones follow in one group.
TEST(SumCollector, TermsAndNumbers) {
  expect_cases({{"2+X", " 2+X"},
                {"X+2", " 2+X"},
                {"-X-Y", "-X-Y"},
                {"X/Y+Z/Y", "X/Y+Z/Y"},
                {"3+X-5", "(X- 2)"},
                {"1-3*X-4", "( -3*X- 3)"},
                {"5-X*Y+2", "(-X*Y+ 7)"},
                {"1+(2-3)", " 0"},
                {"X-(Y-Z)", "(X+Z-Y)"},
                {"(A+B)-(C+D)", "(A+B-(C+D))"},
                {"-X*Y-Z*W", "-(X*Y+Z*W)"},
                {"-(X+1)-Y*2", "-( 1+(X+Y* 2))"},
                // numbers that cancel but for rounding leave no number; the
                // number left is listed as it is held
                {"0.1+0.2-0.3+X*Y", "X*Y"},
                {"X*Y+0.30000001-0.3", "(X*Y+ 0.9999999994736442E-08)"}},
               sum);
}

TEST(SumCollector, SharedFactorsAreGathered) {
  expect_cases({{"A*B+A*C", "A*(B+C)"},
                {"A*B+C*B", "B*(A+C)"},
                {"X+3*X", "X*( 1+ 3)"},
                {"X*Y+X", "X*(Y+ 1)"},
                {"3*X+2*X", "X*( 3+ 2)"},
                {"X+Y-X", "X*( 1+ -1)+Y"},
                {"X^2+2*X^2-3", "((X^ 2)*( 1+ 2)- 3)"},
                {"SINR(X)*A+B*SINR(X)", "SINR(X)*(A+B)"}},
               sum);
}

TEST(SumCollector, HundredTermsAndNoMore) {
  auto s = fresh();
  EXPECT_EQ(s->text(sum(*s, s->parse(repeated("X*Y", "+", 100)))), "X*(Y+Y" + repeated("", "+Y", 99) + ")");
  EXPECT_EQ(s->output(), "");
  int root = s->parse(repeated("X*Y", "+", 101));
  std::string before = s->text(root);
  EXPECT_EQ(s->algebra.sums().collect_sum(root), 0);
  EXPECT_EQ(s->stack.depth(), 0);
  EXPECT_EQ(s->output(), "\n ERROR== ! List of A + B .. to long to simplify");
  s->errors.clear();
  EXPECT_EQ(s->text(root), before);
}

}  // namespace
}  // namespace vorn::algebra_test
