// Operand identities, the entry to collection, and whole level-3 simplifications.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "algebra_support.h"

namespace vorn::algebra_test {
namespace {

struct Case {
  const char* input;
  const char* expected;
};

// A op A and A op -A: 1, -1, 0, 2*A or A^2; anything else goes on to
// collection.
TEST(Algebra, EqualAndOppositeOperands) {
  const Case cases[] = {
      {"X/X", " 1"},
      {"X/-X", " -1"},
      {"(A+B)/(A+B)", " 1"},
      {"X*X", "X^ 2"},
      {"-X*-X", "X^ 2"},
      {"(A*B)*(A*B)", "(A*B)^ 2"},
      {"X-X", " 0"},
      {"X+-X", " 0"},
      {"X+X", " 2*X"},
      {"X--X", " 2*X"},
      {"(A+B)+(A+B)", " 2*(A+B)"},
      {"SINR(X)+SINR(X)", " 2*SINR(X)"},
      {"X*-X", "-(X^ 2)"},             // A * -A: collection
      {"(A+B)-(C+D)", "(A+B-(C+D))"},  // two different sums: collection
      {"X^X", "X^X"},
      {"X%X", "X%X"},
  };
  for (const Case& c : cases) {
    auto s = fresh();
    int root = s->parse(c.input);
    EXPECT_EQ(s->text(s->algebra.algebra(root)), c.expected) << c.input;
  }
}

// The test for A op -A negates the right side and puts it back exactly as
// it was, so the next pass sees the same tree (powers and remainders are not
// collected, so nothing else touches it).
TEST(Algebra, OppositeTestLeavesTheOperandAsItWas) {
  for (const char* input :
       {"2.5^(-(A+2))", "X^(Y-Z)", "X^(-Y-Z)", "X^(-Y*Z)", "X%(-(A*B)*C*D)", "X^(-2*Y)"}) {
    auto s = fresh();
    int root = s->parse(input);
    int r = s->ws.rs(root);
    std::string right = s->text(r);
    s->algebra.algebra(root);
    EXPECT_EQ(s->text(r), right) << input;
  }
}

TEST(Algebra, NothingWithoutTheAlgebraRules) {
  for (const char* input : {"X/X", "X*X", "X-X", "X+X", "A*B+A*C", "2*X*3"}) {
    auto s = fresh();
    s->options.flag[kAlgebra] = 0;
    int root = s->parse(input);
    std::string before = s->text(root);
    EXPECT_EQ(s->algebra.algebra(root), root) << input;
    EXPECT_EQ(s->text(root), before) << input;
  }
}

// Values for the variables of the level-3 cases, and points for X.
constexpr const char* kValues[][2] = {{"A", "1.3"}, {"B", "0.7"},  {"C", "2.1"}, {"D", "-0.4"},
                                      {"Y", "1.9"}, {"Z", "-1.1"}, {"W", "0.6"}};
constexpr double kPoints[] = {-1.7, -0.3, 0.45, 1.2, 2.6};

std::unique_ptr<System> with_values() {
  auto s = fresh();
  for (const auto& v : kValues) {
    int status = -1;
    double last = 0;
    s->statements.assign_text(last, v[0], v[1], status, false);
    EXPECT_EQ(status, 0);
  }
  return s;
}

// Whole simplifications at level 3: the text as listed, the value as the
// source's wherever the source has one.
TEST(Algebra, LevelThree) {
  const Case cases[] = {
      {"X*1", "X"},
      {"-1*X", "-X"},
      {"X*0", " 0"},
      {"X+-Y", "X-Y"},
      {"X--Y", "X+Y"},
      {"0-X", "-X"},
      {"X-(A-B)", "X+B-A"},
      {"X-(-A+B)", "X+A-B"},
      {"(-X)^2", "X^ 2"},
      {"(-X)^3", "-X^ 3"},
      {"X^0", " 1"},
      {"X/(-1)", "-X"},
      {"0/X", " 0"},
      {"1/X^-1", "X"},
      {"EXP(LOG(X))", "X"},
      {"-EXP(LOG(X))", "-EXP(LOG(X))"},
      {"2*X*3", " 6*X"},
      {"X*X^2", "X^ 3"},
      {"X^2/X", "X"},
      {"(X*Y)/X", "Y"},
      {"(A*B)/(A*C)", "B/C"},
      {"(2*A)/(4*B)", "  0.500000*A/B"},
      {"A*B+A*C", "A*(B+C)"},
      {"X+3*X", " 4*X"},
      {"-X*Y-Z*W", "-(X*Y+Z*W)"},
      {"3+X-5", "X- 2"},
      {"3*X-2", " 3*X- 2"},
      {"SINR(X)-1", "SINR(X)- 1"},
      {"X/X", " 1"},
      {"X/(-X)", " -1"},
      {"X*X", "X^ 2"},
      {"(-X)*(-X)", "X^ 2"},
      {"X*(-X)", "-(X^ 2)"},
      {"X-X", " 0"},
      {"X+(-X)", " 0"},
      {"X+X", " 2*X"},
      {"X-(-X)", " 2*X"},
      {"(X/Y)^2", "(X^ 2)/(Y^ 2)"},
      {"(1/X)^2", "X^ -2"},
      {"(-1/X)^3", "-X^ -3"},
      {"(X^2)^3", "X^ 6"},
      {"(X^A)^B", "(X^A)^B"},
      {"(A/B)/C", "A/(B*C)"},
      {"A/(B/C)", "A*C/B"},
      {"(A/B)/(C/D)", "A*D/(B*C)"},
      {"(6*X)/(3*Y)", " 2*X/Y"},
      {"(3*X)/(3*Y)", "X/Y"},
      {"(-3*X)/(3*Y)", "-X/Y"},
      {"X*(2/Y)", " 2*X/Y"},
      {"3*X^2+2*X*2-5", " 3*(X^ 2)+ 4*X- 5"},
      {"X^3+2*X^2-5*X+1", " 1+(X^ 3+ 2*(X^ 2))-( 5*X)"},
  };
  for (const Case& c : cases) {
    auto s = with_values();
    int source = s->parse(c.input);
    std::size_t mark = s->output().size();
    int result = s->simplify("F", 3, "G");
    ASSERT_NE(result, NIL) << c.input;
    EXPECT_EQ(s->text(result), c.expected) << c.input;
    EXPECT_EQ(s->output().find("ERROR", mark), std::string::npos) << c.input;
    for (double x : kPoints) {
      bool ok_source = false, ok_result = false;
      double v = s->value_at(source, x, ok_source);
      double w = s->value_at(result, x, ok_result);
      if (!ok_source) continue;
      EXPECT_TRUE(ok_result) << c.input << " at " << x;
      EXPECT_NEAR(v, w, 1e-9 * std::max(1.0, std::fabs(v))) << c.input << " at " << x;
    }
  }
}

// Rules that held only on part of the range are gone: an inverse of its
// trigonometric function stays (ARCSIND(SIND(100)) is 80), a factor does not
// move into a remainder (3*(2%5) is 6, (3*2)%5 is 1), while a function of
// its inverse still gives the argument.
TEST(Algebra, RulesThatWouldChangeTheValueDoNotApply) {
  const struct {
    const char* input;
    const char* expected;
    double x;
  } cases[] = {
      {"ARCSIND(SIND(X))", "ARCSIND(SIND(X))", 100},
      {"ARCCOSD(COSD(X))", "ARCCOSD(COSD(X))", -30},
      {"ARCTANR(TANR(X))", "ARCTANR(TANR(X))", 3},
      {"ARCSINR(SINR(X))", "ARCSINR(SINR(X))", 2},
      {"ARCCOSR(COSR(X))", "ARCCOSR(COSR(X))", -1},
      {"SINR(ARCSINR(X))", "X", 0.35},
      {"COSD(ARCCOSD(X))", "X", -0.6},
      {"TANR(ARCTANR(X))", "X", 2.7},
      {"EXP(LOG(X))", "X", 1.45},
      {"LOG(EXP(X))", "X", -2.3},
      {"EXP10(LOG10(X))", "X", 0.8},
      {"LOG10(EXP10(X))", "X", -0.6},
  };
  for (const auto& c : cases) {
    auto s = with_values();
    int source = s->parse(c.input);
    int result = s->simplify("F", 3, "G");
    EXPECT_EQ(s->text(result), c.expected) << c.input;
    bool ok_s = false, ok_r = false;
    double v = s->value_at(source, c.x, ok_s);
    ASSERT_TRUE(ok_s) << c.input;
    EXPECT_NEAR(s->value_at(result, c.x, ok_r), v, 1e-9 * (1 + std::fabs(v))) << c.input;
  }

  auto t = with_values();
  int root = t->parse("X*(2%Y)");
  t->ws.set_rs(root, t->ws.rs(t->ws.rs(root)));  // the remainder as a bare factor
  t->options.factor_into_quotient = true;
  EXPECT_EQ(t->algebra.simp_rules(root), root);
  EXPECT_EQ(t->text(root), "X*( 2%Y)");
  int status = -1;
  double last = 0;
  t->statements.assign_text(last, "Y", "5", status, false);
  bool ok = false;
  EXPECT_EQ(t->value_at(root, 3, ok), 6);
}

// X^2+X^3+...+X^71, simplified at level 3 while other functions (copies of
// it) hold most of the workspace, so that the pass that fills it is the
// first (20 copies) or a later one (19). The command reports it once, with
// its message, and the result is the tree of the last complete pass, which
// lists, reads back and evaluates.
TEST(Algebra, FullWorkspaceIsReportedOnceAndTheLastTreeStays) {
  for (int held : {19, 20}) {
    auto s = fresh();
    std::string body = "X^2";
    for (int i = 3; i <= 71; ++i) body += "+X^" + std::to_string(i);
    int f = s->parse(body);
    for (int k = 1; k <= held; ++k) s->parse(body, "P" + std::to_string(k));
    std::size_t before = s->output().size();
    int r = s->simplify("F", 3, "S");
    std::string out = s->output().substr(before);
    std::size_t first = out.find(" ERROR==");
    ASSERT_NE(first, std::string::npos) << held;
    EXPECT_EQ(out.substr(first), " ERROR== ! VORN workspace filled, try deleting functions with /INIT\n")
        << held;
    ASSERT_NE(r, NIL);
    s->errors.clear();
    s->ws.collect_garbage(s->functions.roots());  // as the next statement would
    bool ok_f = false, ok_r = false;
    double v = s->value_at(f, 0.5, ok_f);
    double w = s->value_at(r, 0.5, ok_r);
    EXPECT_TRUE(ok_f && ok_r) << held;
    EXPECT_NEAR(w, v, 1e-12) << held;
    for (int k = 1; k <= held; ++k) s->parse("0", "P" + std::to_string(k));  // room to read it back
    int p = s->parse(s->text(r), "P");
    EXPECT_NEAR(s->value_at(p, 0.5, ok_r), v, 1e-12) << s->text(r);
  }
}

// The builders' division by a zero constant is named for whoever builds:
// in a simplification it is no derivative's.
TEST(Algebra, DivisionByZeroInASimplificationIsNamedSo) {
  auto s = fresh();
  s->parse("X/((X-X)^2)");
  std::size_t before = s->output().size();
  int r = s->simplify("F", 3, "S");
  std::string out = s->output().substr(before);
  EXPECT_NE(out.find(" ERROR== ! Divide by zero in simplification \n"), std::string::npos) << out;
  EXPECT_EQ(out.find("derivative"), std::string::npos) << out;
  s->errors.clear();
  EXPECT_EQ(s->text(r), "X/((X-X)^ 2)");
}

}  // namespace
}  // namespace vorn::algebra_test
