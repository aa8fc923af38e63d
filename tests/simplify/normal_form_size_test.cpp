// The size of /DERIV then /SIMP 4 on textbook functions, against SymPy's
// simplify(diff(f, x)): in total no larger, and none more than 1.5 times as
// large. SymPy's results were made once by tests/tools/sympy_sizes.py and are
// recorded here with their node counts; both sides are counted by VORN's own
// parser (NormalForm::size_of: every node but the positive bracket groups).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "algebra_support.h"
#include "simplify/normal_form.h"

namespace vorn::algebra_test {
namespace {

struct Row {
  const char* function;
  const char* sympy;  // simplify(diff(f, x)) in VORN's syntax
  int sympy_nodes;
};

// clang-format off
constexpr Row kTable[] = {
    {"X^2+3*X-SQRT(X)", "2*X+3-1/(2*SQRT(X))", 12},
    {"X^5-3*X^3+2*X-7", "5*X^4-9*X^2+2", 13},
    {"(X^2+1)^10", "20*X*(X^2+1)^9", 11},
    {"X^3*SINR(X)", "X^2*(X*COSR(X)+3*SINR(X))", 13},
    {"EXP(X)*COSR(X)", "SQRT(2)*EXP(X)*COSR(X+PI/4)", 12},
    {"SINR(X)/(1+X^2)", "(-(2*X*SINR(X))+(X^2+1)*COSR(X))/(X^2+1)^2", 24},
    {"(X^2-1)/(X^2+1)", "4*X/(X^2+1)^2", 11},
    {"SQRT(1+X^2)", "X/SQRT(X^2+1)", 8},
    {"LOG(X^2+1)", "2*X/(X^2+1)", 9},
    {"EXP(SINR(X))", "EXP(SINR(X))*COSR(X)", 6},
    {"SINR(COSR(X^2))", "-(2*X*SINR(X^2)*COSR(COSR(X^2)))", 15},
    {"X^X", "X^X*(LOG(X)+1)", 8},
    {"X^2*EXP(-X)*LOG(X)", "X*(-(X*LOG(X))+2*LOG(X)+1)/EXP(X)", 17},
    {"TANR(X)", "1/COSR(X)^2", 6},
    {"ARCTANR(X/(1+X))", "1/(X^2+(X+1)^2)", 11},
    {"SQRT(X)*LOG(X)/(X+1)", "(-(X*LOG(X))+(X+1)*(LOG(X)+2)/2)/(SQRT(X)*(X+1)^2)", 25},
    {"(X+1)^3*(X-2)^2/(X^2+3)", "(X-2)*(X+1)^2*(-(2*X*(X-2)*(X+1))+(5*X-4)*(X^2+3))/(X^2+3)^2", 42},
    {"EXP(X^2)*SQRT(X^3+1)", "X*(4*X^3+3*X+4)*EXP(X^2)/(2*SQRT(X^3+1))", 27},
    {"1/(1+EXP(-X))", "1/(4*COSH(X/2)^2)", 10},
    {"SINR(X)^2+COSR(X)^2", "0", 1},
    {"LOG(SQRT((1+X)/(1-X)))", "-(1/(X^2-1))", 8},
    {"(X^2-1)/(X+1)", "1", 1},
    {"(X^2+2*X+1)/(X+1)", "1", 1},
    {"1/(1/X+1/(2*X))", "2/3", 3},
    {"(X+1)^2-(X^2+2*X+1)", "0", 1},
    {"EXP(X)*EXP(-X)", "0", 1},
    {"SINR(-X)+SINR(X)", "0", 1},
    {"(-X)^3+X^3", "0", 1},
    {"W*X^2*(3*L-X)/(6*EI)", "W*X*(2*L-X)/(2*EI)", 13},
    {"X*TANR(TH)-G*X^2/(2*V0^2*COSR(TH)^2)", "-(G*X/(V0^2*COSR(TH)^2))+TANR(TH)", 16},
    {"X^4-2*X^2+1", "4*X*(X^2-1)", 9},
    {"X^3*(X-1)^2", "X^2*(X-1)*(5*X-3)", 13},
    {"X/(X^2+1)", "(1-X^2)/(X^4+2*X^2+1)", 17},
    {"(2*X+3)/(X-1)^2", "(-(2*X)-8)/(X-1)^3", 12},
    {"X*EXP(X^2)", "(2*X^2+1)*EXP(X^2)", 12},
    {"LOG(X)/X", "(1-LOG(X))/X^2", 8},
    {"EXP(-X^2/2)", "-(X/EXP(X^2/2))", 9},
    {"SQRT(X^2+4)/X", "-(4/(X^2*SQRT(X^2+4)))", 13},
    {"SINR(X)*COSR(X)", "COSR(2*X)", 4},
    {"TANR(X)^2", "2*TANR(X)/COSR(X)^2", 9},
    {"LOG(COSR(X))", "-TANR(X)", 2},
    {"ARCTANR(1/X)", "-(1/(X^2+1))", 8},
    {"X*SQRT(1-X^2)", "(1-2*X^2)/SQRT(1-X^2)", 14},
    {"(X+1)/(X-1)", "-(2/(X-1)^2)", 8},
    {"1/(X^2+X)", "(-(2*X)-1)/(X^2*(X+1)^2)", 16},
    {"X^2*LOG(X)", "X*(2*LOG(X)+1)", 8},
    {"SINR(2*X)/X", "(2*X*COSR(2*X)-SINR(2*X))/X^2", 17},
    {"EXP(2*X)*SINR(3*X)", "(2*SINR(3*X)+3*COSR(3*X))*EXP(2*X)", 18},
    {"COSR(X)^3", "-(3*SINR(X)*COSR(X)^2)", 10},
    {"(1+X)^5", "5*(X+1)^4", 7},
    {"X^3/(1+X^2)", "X^2*(X^2+3)/(X^4+2*X^2+1)", 21},
};
// clang-format on

// The variables of the engineering formulas.
void assign_variables(System& s) {
  for (const char* line : {"W=2", "L=3", "EI=5", "TH=0.5", "G=9.81", "V0=20"}) {
    std::string t(line);
    double r = 0;
    int status = -1;
    s.statements.assign_text(r, t.substr(0, t.find('=')), t.substr(t.find('=') + 1), status, false);
    ASSERT_EQ(status, 0) << line;
  }
}

TEST(NormalFormSize, DerivativesAreNoLargerThanSympys) {
  int ours = 0, theirs = 0;
  for (const Row& row : kTable) {
    auto s = fresh();
    assign_variables(*s);
    s->parse(row.function, "F");
    ASSERT_NE(s->derive("F", "D"), NIL) << row.function;
    int g = s->simplify("D", 4, "G");
    ASSERT_NE(g, NIL) << row.function;
    int size = NormalForm::size_of(s->ws, g);
    int sympy = NormalForm::size_of(s->ws, s->parse(row.sympy, "S"));
    EXPECT_EQ(sympy, row.sympy_nodes) << row.function << ": " << row.sympy;
    std::printf("%-40s %4d %4d  %s\n", row.function, size, sympy, s->text(g).c_str());
    EXPECT_LE(2 * size, 3 * sympy) << row.function << ": " << s->text(g) << " against " << row.sympy;
    ours += size;
    theirs += sympy;
  }
  std::printf("total: %d nodes, SymPy %d\n", ours, theirs);
  EXPECT_LE(ours, theirs);
}

}  // namespace
}  // namespace vorn::algebra_test
