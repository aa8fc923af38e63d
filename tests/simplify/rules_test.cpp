// Sign and identity rules, power and division rules: one application at the root.
#include <gtest/gtest.h>

#include "algebra_support.h"

namespace vorn::algebra_test {
namespace {

int rules(System& s, int root) { return s.algebra.simp_rules(root); }

TEST(SimpRules, NeutralAndAbsorbingOperands) {
  expect_cases({{"X*1", "X"},
                {"1*X", "X"},
                {"X*(+(1))", "X"},
                {"-1*X", "-X"},
                {"X*-1", "-X"},
                {"(X+1)*-1", "-(X+ 1)"},
                {"X*0", " 0"},
                {"0*(X+1)", " 0"},
                {"X+0", "X"},
                {"0+X", "X"},
                {"X-0", "X"},
                {"0-X", "-X"},
                {"0-(X+Y)", "-(X+Y)"},
                {"X^1", "X"},
                {"X^0", " 1"},
                {"0^0", " 1"},
                {"X/1", "X"},
                {"X/(-1)", "-X"},
                {"(X+Y)/(-1)", "-(X+Y)"},
                {"0/X", " 0"},
                {"1/X^-1", "X"},
                {"-1/X^-1", "-X"},
                {"-1/(X+1)^-1", "-(X+ 1)"}},
               rules);
}

TEST(SimpRules, SignsMoveToWhereTheyRead) {
  expect_cases({{"X+-Y", "X-Y"},
                {"X--Y", "X+Y"},
                {"X+(-2*Y)", "X-( 2*Y)"},
                {"X*-Y", "-X*Y"},
                {"(X+1)*-Y", "(-(X+ 1))*Y"},
                {"X-(A-B)", "X+(B-A)"},
                {"X-(-A+B)", "X+(A-B)"},
                {"X-(A+B)", "X-(A+B)"}},
               rules);
}

// A group that only wraps a sum goes: on the right of a sum always, on the
// left only when the right side is not a positive group itself. The text
// brackets a sum on the right of a sum with or without its group (the
// grouping decides the rounding), so the groups left are counted too.
int groups_in(System& s, int n) {
  if (n == NIL) return 0;
  int here = s.ws.kind(n) == Kind::kMathOper && s.ws.value(n) == static_cast<double>(kOpGroup) ? 1 : 0;
  if (s.ws.kind(n) == Kind::kValue || s.ws.kind(n) == Kind::kVariable) return 0;
  return here + groups_in(s, s.ws.rs(n)) + (s.ws.is_binary(n) ? groups_in(s, s.ws.ls(n)) : 0);
}

TEST(SimpRules, GroupsAroundSumsAreDropped) {
  const struct {
    const char* input;
    const char* expected;
    int groups;
  } cases[] = {{"X+(A+B)", "X+(A+B)", 0}, {"X+(A-B)", "X+(A-B)", 0},         {"X+(A*B)", "X+(A*B)", 1},
               {"(A+B)+X", "A+B+X", 0},   {"(A+B)+(C*D)", "(A+B)+(C*D)", 2}, {"(A+B)-X", "A+B-X", 0},
               {"(A-B)+X", "(A-B)+X", 1}};
  for (const auto& c : cases) {
    auto s = fresh();
    int result = rules(*s, s->parse(c.input));
    EXPECT_EQ(s->text(result), c.expected) << c.input;
    EXPECT_EQ(groups_in(*s, result), c.groups) << c.input;
  }
}

// Even number exponents drop the minus of the base; a negative exponent turns
// a quotient over.
TEST(SimpRules, PowerSigns) {
  expect_cases({{"(-X)^2", "(X)^ 2"},
                {"(-X)^-4", "(X)^ -4"},
                {"(-X)^3", "(-X)^ 3"},
                {"(-X)^2.5", "(-X)^  2.500000"},
                {"(-2*X)^2", "( 2*X)^ 2"},
                {"(A/B)^-C", "(B/A)^C"},
                {"(A/B)^-2", "(B/A)^ 2"}},
               rules);
}

// A function of its own inverse folds wherever the inner call is defined:
// SINR(ARCSINR(X)) is X. The other way round it stays: ARCSIND(SIND(X)) is
// X only on the principal range (ARCSIND(SIND(200)) is -20). So do a call
// with a sign between the pair and a pair of different units.
TEST(SimpRules, InverseFunctionPairs) {
  expect_cases({{"EXP(LOG(X))", "(X)"},
                {"LOG(EXP(X+1))", "(X+ 1)"},
                {"EXP10(LOG10(X))", "(X)"},
                {"LOG10(EXP10(X))", "(X)"},
                {"SINR(ARCSINR(X))", "(X)"},
                {"COSR(ARCCOSR(X))", "(X)"},
                {"TANR(ARCTANR(X))", "(X)"},
                {"SIND(ARCSIND(X))", "(X)"},
                {"COSD(ARCCOSD(X))", "(X)"},
                {"TAND(ARCTAND(X))", "(X)"},
                // an inverse of its trigonometric function is x only on the
                // principal range: it stays
                {"ARCTANR(TANR(X))", "ARCTANR(TANR(X))"},
                {"ARCSIND(SIND(X))", "ARCSIND(SIND(X))"},
                {"ARCCOSR(COSR(X))", "ARCCOSR(COSR(X))"},
                {"ARCTAND(TAND(X))", "ARCTAND(TAND(X))"},
                {"SIND(ARCCOSD(X))", "SIND(ARCCOSD(X))"},
                {"-EXP(LOG(X))", "-EXP(LOG(X))"},
                {"EXP(-(LOG(X)))", "EXP(-(LOG(X)))"},
                {"EXP(-LOG(X))", "EXP(-LOG(X))"},
                {"SIND(ARCSINR(X))", "SIND(ARCSINR(X))"},
                {"EXP(LOG10(X))", "EXP(LOG10(X))"},
                {"SQRT(X)", "SQRT(X)"}},
               rules);
}

TEST(SimpRules, NothingWithoutTheSignAndDivisionRules) {
  for (const char* input : {"X*1", "X+-Y", "X^0", "X/1", "EXP(LOG(X))", "(X/Y)^2"}) {
    auto s = fresh();
    s->options.flag[kSignAndDivision] = 0;
    int root = s->parse(input);
    std::string before = s->text(root);
    EXPECT_EQ(s->text(rules(*s, root)), before) << input;
  }
}

// Quotients and powers of quotients: whole exponents split a quotient and
// join powers; any other exponent would change the value where a base is
// negative, so those powers stay.
TEST(PowerRules, PowersOfQuotientsAndPowers) {
  expect_cases({{"(X/Y)^2", "(X^ 2)/(Y^ 2)"},
                {"(1/X)^2", "X^( -2)"},
                {"(-1/X)^3", "(-X)^( -3)"},
                {"(1/X)^A", "X^(-A)"},
                {"(1/(X+1))^(A+B)", "(X+ 1)^(-(A+B))"},
                {"(X^2)^3", "X^ 6"},
                {"(X^A)^2", "X^(A* 2)"},
                {"((X+1)^2)^-1", "(X+ 1)^ -2"},
                {"(-(X^2))^3", "(-(X^ 2))^ 3"},
                {"(X^A)^B", "(X^A)^B"},
                {"(X^2)^0.5", "(X^ 2)^  0.500000"},
                {"(X/Y)^A", "(X/Y)^A"},
                {"(X/Y)^0.5", "(X/Y)^  0.500000"}},
               rules);
}

TEST(PowerRules, NegatedQuotientBase) {
  auto s = fresh();
  int root = s->parse("(-(X/Y))^2");
  int e = s->ws.rs(root);
  Builders::SimplifierUse use(s->builders);
  int r = s->algebra.power_division().power_rules(s->ws.ls(root), e);
  EXPECT_EQ(s->text(r), "((-X)^ 2)/(Y^ 2)");
}

TEST(DivisionRules, NestedQuotientsAndNumericFactors) {
  expect_cases({{"(A/B)/C", "(A/(B*C))"},
                {"A/B/C", "A/(B*C)"},
                {"A/(B/C)", "(A*C/B)"},
                {"(A/B)/(C/D)", "A*D/(B*C)"},
                {"(-A/B)/(C/-D)", "A*D/(B*C)"},
                {"-(A/B)/C", "(-A/(B*C))"},
                {"(6*X)/(3*Y)", "( 2*X)/Y"},
                {"(3*X)/(3*Y)", "X/Y"},
                {"(-3*X)/(3*Y)", "-X/Y"},
                {"6/(3*Y)", " 2/Y"},
                {"X/2", "(  0.500000*X)/ 1"},
                {"(X+1)/(X-1)", "(X+ 1)/(X- 1)"},
                {"1/(P/(X+1))", "((X+ 1)/P)"}},
               rules);
}

TEST(DivisionRules, ZeroNumericDenominator) {
  auto s = fresh();
  int root = s->parse("(6*X)/(0*Y)");
  s->algebra.simp_rules(root);
  EXPECT_EQ(s->output(), "\n ERROR== ! Divide by zero ");
  EXPECT_EQ(s->errors.count(), 1);
}

// The quotient factor as a bare son: the parser's group around it is taken
// away, as rules that replace a son leave it.
int with_1div(System& s, int root) {
  s.options.factor_into_quotient = true;
  for (int side : {0, 1}) {
    int son = side == 0 ? s.ws.ls(root) : s.ws.rs(root);
    int inner = s.ws.rs(son);
    if (s.ws.is_group(son) && s.ws.value(son) > 0 &&
        (s.ws.is_oper(inner, kOpDiv) || s.ws.is_oper(inner, kOpMod))) {
      if (side == 0) s.ws.set_ls(root, inner);
      else s.ws.set_rs(root, inner);
    }
  }
  return s.algebra.simp_rules(root);
}

// A plain factor (a number or a variable) moves into a numerator that is
// plain too, while the driver asks for it; any other factor or numerator
// stays where it is, and a remainder takes none, since X*(2%Y) is not
// (X*2)%Y in general.
TEST(SimpOneDiv, PlainFactorMovesIntoTheNumerator) {
  expect_cases({{"X*(2/Y)", "X* 2/Y"},
                {"(2/Y)*X", "X* 2/Y"},
                {"(-2/Y)*X", "-X* 2/Y"},
                {"X*(-(2)/Y)", "-X* 2/Y"},
                {"3*(X/Y)", " 3*X/Y"},
                {"X*(2%Y)", "X*( 2%Y)"},  // a remainder takes no factor
                {"(A+B)*(2/Y)", "(A+B)*( 2/Y)"},
                {"X*(SINR(X)/Y)", "X*(SINR(X)/Y)"},
                {"X*((A+B)/Y)", "X*((A+B)/Y)"},
                {"X*(2/Y+1)", "X*( 2/Y+ 1)"},
                {"SINR(X)*(2/Y)", "SINR(X)*( 2/Y)"}},
               with_1div);
}

TEST(SimpOneDiv, OnlyWhileTheDriverAsksForIt) {
  auto s = fresh();
  int root = s->parse("X*(2/Y)");
  s->ws.set_rs(root, s->ws.rs(s->ws.rs(root)));
  s->options.factor_into_quotient = false;
  EXPECT_EQ(s->text(s->algebra.simp_rules(root)), "X*( 2/Y)");
  EXPECT_EQ(s->ws.oper_of(root), kOpMult);
}

}  // namespace
}  // namespace vorn::algebra_test
