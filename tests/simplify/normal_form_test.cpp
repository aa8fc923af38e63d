// /SIMP 4: what the normal form makes of each kind of rule, its bounds, and
// polynomials and quotients whose normal form is known by construction.
#include "simplify/normal_form.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "algebra_support.h"

namespace vorn::algebra_test {
namespace {

// The text of body after /SIMP 4, with the variable A = 0.45 defined.
std::string level4(std::string_view body) {
  auto s = fresh();
  double r = 0;
  int status = -1;
  s->statements.assign_text(r, "A", "0.45", status, false);
  s->parse(body);
  int g = s->simplify("F", 4, "G");
  return g == NIL ? std::string("(none)") : s->text(g);
}

TEST(NormalForm, EachKindOfRule) {
  struct Case {
    const char* body;
    const char* expected;
  };
  static constexpr Case kCases[] = {
      // Expanding and collecting, falling powers, the number last.
      {"(X+1)^2-(X^2+2*X+1)", " 0"},
      {"(X+1)*(X-1)+1", "X^ 2"},
      {"(X+2)*(X-3)-X^2", "-X- 6"},
      {"(A+X)^2-X^2", "A*( 2*X+A)"},
      {"(-X)^3+X^3", " 0"},
      {"(-X)^4-X^4", " 0"},
      // One denominator, the gcd cancelled.
      {"(X^2-1)/(X+1)", "X- 1"},
      {"(X^2+2*X+1)/(X+1)", "X+ 1"},
      {"1/(1/X+1/(2*X))", "  0.6666666666666666*X"},
      {"1/X-1/(X+1)", " 1/(X^ 2+X)"},
      {"(X^3-A^3)/(X-A)", "X^ 2+A*X+A^ 2"},
      {"X/(X^2+X)", " 1/(X+ 1)"},
      // Identities for every argument.
      {"SINR(X)^2+COSR(X)^2", " 1"},
      {"SIND(X)^2+COSD(X)^2-1", " 0"},
      {"COSR(X)^2-1", "-(SINR(X)^ 2)"},
      {"EXP(X)*EXP(-X)", " 1"},
      {"EXP(2*X)/EXP(X)", "EXP(X)"},
      {"EXP(X)^2*EXP(1-2*X)", "  2.718281828459045"},  // EXP(1), which level 3 folds
      {"SINR(-X)+SINR(X)", " 0"},
      {"COSR(-X)-COSR(X)", " 0"},
      {"TAND(-X)+TAND(X)", " 0"},
      {"ABS(-X)-ABS(X)", " 0"},
      {"SQRT(X)^2-X", " 0"},
      {"SQRT(X)*SQRT(X)*SQRT(X)", "X*SQRT(X)"},
      // Nothing that holds on part of the line only.
      {"SQRT(X^2)", "SQRT(X^ 2)"},
      {"LOG(X*A)-LOG(X)", "LOG(A*X)-LOG(X)"},
      // A power too large to expand stays a power of the collected sum.
      {"(1+X)^40", "(X+ 1)^40"},
      {"(X+1)^40/(X+1)^38", "(X+ 1)^ 2"},
  };
  for (const Case& c : kCases) EXPECT_EQ(level4(c.body), c.expected) << c.body;
}

// The examples of the engineering formulas: a beam and a projectile.
TEST(NormalForm, FormulasCancelWhatTheyShare) {
  auto s = fresh();
  for (const char* line : {"W=2", "L=3", "EI=5", "TH=0.5", "G=9.81", "V0=20"}) {
    std::string t(line);
    double r = 0;
    int status = -1;
    s->statements.assign_text(r, t.substr(0, t.find('=')), t.substr(t.find('=') + 1), status, false);
  }
  s->parse("W*X^2*(3*L-X)/(6*EI)", "F");
  ASSERT_NE(s->derive("F", "D"), NIL);
  EXPECT_EQ(s->text(s->simplify("D", 4, "D4")), "  -0.500000*W*X*(X- 2*L)/EI");
  s->parse("X*TANR(TH)-G*X^2/(2*V0^2*COSR(TH)^2)", "Y");
  ASSERT_NE(s->derive("Y", "E"), NIL);
  EXPECT_EQ(s->text(s->simplify("E", 4, "E4")), "-G*X/(V0^ 2*COSR(TH)^ 2)+TANR(TH)");
  s->parse("(X^2-1)/(X+1)", "P");
  ASSERT_NE(s->derive("P", "Q"), NIL);
  EXPECT_EQ(s->text(s->simplify("Q", 4, "Q4")), " 1");
}

// Levels 1 to 3 and the level word: level 4 changes nothing below it.
TEST(NormalForm, LevelsBelowAreUnchanged) {
  for (const char* body : {"(X+1)^2-(X^2+2*X+1)", "SINR(X)^2+COSR(X)^2", "1/(1/X+1/(2*X))"}) {
    auto s = fresh();
    s->parse(body);
    int g = s->simplify("F", 3, "G");
    std::string three = s->text(g);
    int z = s->simplify("F", 0, "Z");
    EXPECT_EQ(s->text(z), three) << body;
    EXPECT_NE(level4(body), three) << body;
  }
}

// A normal form that would not fit the free workspace three times over is
// not made, and nothing is reported: the level-3 result stays.
TEST(NormalForm, NoRoomMakesNoNormalForm) {
  auto s = fresh();
  int root = s->parse("(X+1)^2-(X^2+2*X+1)+X^3*(X-1)");
  NormalForm::Result nf = s->normal_form.normal_form(root);
  ASSERT_NE(nf.root, NIL);
  EXPECT_EQ(s->text(nf.root), "X^ 4-X^ 3");
  EXPECT_EQ(nf.size, 7);
  // Functions that hold all but about 60 nodes.
  for (int i = 0; s->ws.free_count() > 3 * 7 + 50 && i < 33; ++i) {
    int terms = std::clamp((s->ws.free_count() - 40) / 7, 1, 30);
    std::string body = "X";
    for (int k = 0; k < terms; ++k) body += "+SINR(X+" + std::to_string(k) + ")";
    s->parse(body, "B" + std::to_string(i));
  }
  int free = s->ws.free_count();
  ASSERT_LE(free, 3 * 7 + 50);
  EXPECT_EQ(s->normal_form.normal_form(root).root, NIL);
  EXPECT_EQ(s->ws.free_count(), free);
  EXPECT_FALSE(s->errors.any());
}

// Products of known factors over known denominators with shared factors:
// the normal form of the quotient as typed is that of the quotient with the
// shared factors cancelled, and /SIMP 4 keeps the values.
class KnownFactors {
 public:
  explicit KnownFactors(std::uint64_t seed) : rng_(seed) {}

  // A factor a*X + b or X^2 + c*X + d with small whole coefficients, or A + X.
  std::string factor() {
    int k = rng_.below(5);
    auto n = [this](int lo, int hi) { return std::to_string(lo + rng_.below(hi - lo + 1)); };
    if (k == 0) return "(A+X)";
    if (k == 1) return "(X^2+" + n(-3, 3) + "*X+" + n(1, 4) + ")";
    return "(" + n(1, 3) + "*X+" + n(-4, 4) + ")";
  }
  Rng& rng() { return rng_; }

 private:
  Rng rng_;
};

std::string product(const std::vector<std::string>& fs) {
  std::string p;
  for (const std::string& f : fs) p += (p.empty() ? "" : "*") + f;
  return p.empty() ? "1" : p;
}

TEST(NormalForm, QuotientsOfKnownFactors) {
  KnownFactors gen(4242u);
  int compared = 0;
  for (int i = 0; i < 150; ++i) {
    std::vector<std::string> shared, top, bottom;
    for (int k = gen.rng().below(3); k > 0; --k) shared.push_back(gen.factor());
    for (int k = 1 + gen.rng().below(2); k > 0; --k) top.push_back(gen.factor());
    for (int k = gen.rng().below(3); k > 0; --k) bottom.push_back(gen.factor());
    std::vector<std::string> num = top, den = bottom;
    num.insert(num.end(), shared.begin(), shared.end());
    den.insert(den.end(), shared.begin(), shared.end());
    std::string typed = "(" + product(num) + ")/(" + product(den) + ")";
    std::string cancelled = "(" + product(top) + ")/(" + product(bottom) + ")";
    auto s = fresh();
    double r = 0;
    int status = -1;
    s->statements.assign_text(r, "A", "0.45", status, false);
    int source = s->parse(typed, "F");
    int c = s->parse(cancelled, "C");
    NormalForm::Result nf_typed = s->normal_form.normal_form(source);
    NormalForm::Result nf_cancelled = s->normal_form.normal_form(c);
    ASSERT_NE(nf_typed.root, NIL) << typed;
    ASSERT_NE(nf_cancelled.root, NIL) << cancelled;
    EXPECT_EQ(s->text(nf_typed.root), s->text(nf_cancelled.root)) << typed << " against " << cancelled;
    EXPECT_EQ(nf_typed.print, nf_cancelled.print) << typed;
    int f4 = s->simplify("F", 4, "F4");
    ASSERT_NE(f4, NIL) << typed;
    for (double x : {-2.5, -0.7, 0.3, 1.1, 3.2}) {
      bool ok_s = false, ok_r = false;
      double v = s->value_at(source, x, ok_s);
      if (!ok_s || !std::isfinite(v) || std::fabs(v) > 1e8) continue;
      double w = s->value_at(f4, x, ok_r);
      EXPECT_TRUE(ok_r && std::fabs(v - w) <= 1e-9 * (1 + std::fabs(v))) << typed << " at " << x;
      ++compared;
    }
  }
  EXPECT_GT(compared, 500);
}

}  // namespace
}  // namespace vorn::algebra_test
