// Every rule keeps the value wherever its source is defined: bodies aimed at
// each rule's pattern, with operands outside the principal ranges, negative
// bases, zero and exponents that are not whole, simplified at each level and
// compared with their source at points on both sides of zero.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <string_view>

#include "algebra_support.h"

namespace vorn::algebra_test {
namespace {

// The pattern of each rule, with a, b, c standing for operands and e for an
// exponent.
constexpr const char* kPatterns[] = {
    // inverse pairs, both ways round, in both units
    "SINR(ARCSINR(a))",
    "COSR(ARCCOSR(a))",
    "TANR(ARCTANR(a))",
    "ARCSINR(SINR(a))",
    "ARCCOSR(COSR(a))",
    "ARCTANR(TANR(a))",
    "SIND(ARCSIND(a))",
    "COSD(ARCCOSD(a))",
    "TAND(ARCTAND(a))",
    "ARCSIND(SIND(100*a))",
    "ARCCOSD(COSD(100*a))",
    "ARCTAND(TAND(100*a))",
    "EXP(LOG(a))",
    "LOG(EXP(a))",
    "EXP10(LOG10(a))",
    "LOG10(EXP10(a))",
    "-SINR(ARCSINR(a))",
    "SINR(-ARCSINR(a))",
    // neutral and absorbing operands, signs
    "a*1",
    "1*a",
    "a*-1",
    "-1*a",
    "a*0",
    "0*a",
    "0+a",
    "a+0",
    "a+-b",
    "a+(b+c)",
    "a+(b-c)",
    "(a+b)+c",
    "a-0",
    "0-a",
    "a--b",
    "a-(b-c)",
    "a-(-b+c)",
    "(a+b)-c",
    "a/1",
    "a/-1",
    "0/a",
    "1/a^-1",
    "-1/a^-1",
    // powers
    "a^1",
    "a^0",
    "(-a)^2",
    "(-a)^4",
    "(-a)^e",
    "(a/b)^-e",
    "(a/b)^e",
    "(1/a)^e",
    "(-1/a)^e",
    "(a^e)^2",
    "(a^2)^e",
    "(a^e)^e",
    "(a^e)^(-3)",
    "SQRT(a)^2",
    "SQRT(a^2)",
    "a^e*a^e",
    "a^e/a^e",
    "a^e*a",
    "a/a^e",
    "a^2*a^e",
    "(a*b)^e",
    "a^e*b^e",
    // quotients and products
    "(a/b)/c",
    "a/(b/c)",
    "(a/b)/(c/a)",
    "a*(b/c)",
    "(b/c)*a",
    "a*(b%c)",
    "(b%c)*a",
    "2*(3/a)",
    "a*(2%3)",
    "a/b*c/a",
    "a*b/(b*c)",
    "(a*b)/a",
    // collection of terms and factors
    "a+a",
    "a-a+b",
    "2*a+3*a-b",
    "a*a",
    "a*a^-1",
    "a^e*a^-e",
    "a*b-b*a",
    "(a+b)*(a-b)",
    "a/a",
};

// Operands: X in several guises, zero, negative numbers and user variables,
// angles outside the principal ranges.
constexpr const char* kOperands[] = {"X",       "-X",    "(X-2)",  "(X+PI)",  "0",         "(X-X)",
                                     "(-2)",    "0.5",   "2.5",    "A",       "-A",        "(X*A)",
                                     "SINR(X)", "(X^2)", "(-X^3)", "(3*X+4)", "COSR(X)/2", "(X/3)"};
constexpr const char* kExponents[] = {"2", "3", "0.5", "-0.5", "1.5", "(1/3)", "-2", "X", "A", "(X-1)", "0"};
constexpr double kPoints[] = {-3.7, -2.3, -1.7, -1, -0.6, -0.25, 0, 0.35, 1, 1.45, 2.7, 3.7};

std::string fill(std::string_view pattern, Rng& rng) {
  std::string body;
  for (char c : pattern) {
    if (c == 'a' || c == 'b' || c == 'c') {
      std::string o = kOperands[rng.below(static_cast<int>(std::size(kOperands)))];
      // A negative operand after an operator takes brackets to read: a+-(-X).
      bool after_operator =
          !body.empty() && std::string_view("+-*/^%").find(body.back()) != std::string_view::npos;
      body += o[0] == '-' && after_operator ? "(" + o + ")" : o;
    } else if (c == 'e') {
      std::string e = kExponents[rng.below(static_cast<int>(std::size(kExponents)))];
      body += e[0] == '-' ? "(" + e + ")" : e;
    } else {
      body += c;
    }
  }
  return body;
}

// Degree forms in place of the radian ones, for the same patterns in the
// other unit: SINR(...) becomes SIND(...), ARCTANR(...) ARCTAND(...).
std::string in_degrees(std::string body) {
  for (std::string_view radian : {"SINR(", "COSR(", "TANR("})
    for (std::size_t at = body.find(radian); at != std::string::npos; at = body.find(radian, at + 1))
      body[at + 3] = 'D';
  return body;
}

TEST(RuleValuesProperty, EveryRuleKeepsTheValueWhereTheSourceIsDefined) {
  Rng rng(1703u);
  int compared = 0;
  for (const char* pattern : kPatterns) {
    for (int i = 0; i < 12; ++i) {
      std::string body = fill(pattern, rng);
      for (int level = 1; level <= 4; ++level) {
        auto s = fresh();
        int status = -1;
        double last = 0;
        s->statements.assign_text(last, "A", "-1.3", status, false);
        int source = s->parse(body);
        ASSERT_NE(source, NIL) << body;
        int result = s->simplify("F", level, "G");
        if (result == NIL) continue;  // refused with its message: nothing stored
        for (double x : kPoints) {
          bool ok_s = false, ok_r = false;
          double v = s->value_at(source, x, ok_s);
          if (!ok_s || !std::isfinite(v)) continue;
          double w = s->value_at(result, x, ok_r);
          EXPECT_TRUE(ok_r && std::fabs(v - w) <= 1e-9 * (1 + std::fabs(v)))
              << pattern << ": " << body << " at level " << level << " -> " << s->text(result)
              << ", at X=" << x << ": " << v << " but "
              << (ok_r ? std::to_string(w) : std::string("no value"));
          ++compared;
        }
      }
    }
  }
  EXPECT_GT(compared, 10000);
}

}  // namespace
}  // namespace vorn::algebra_test

namespace vorn::algebra_test {
namespace {

// The derivative of each rule's pattern, simplified at each level as a user
// does after /DERIV, in both units: no message is shown unless the
// derivative is defined nowhere, and each level keeps its values.
TEST(RuleValuesProperty, DerivativesSimplifyAndKeepTheirValues) {
  Rng rng(2311u);
  int compared = 0;
  for (bool degrees : {false, true}) {
    for (const char* pattern : kPatterns) {
      for (int i = 0; i < 4; ++i) {
        std::string body = fill(pattern, rng);
        if (degrees) body = in_degrees(body);
        auto s = fresh();
        int status = -1;
        double last = 0;
        s->statements.assign_text(last, "A", "-1.3", status, false);
        ASSERT_NE(s->parse(body), NIL) << body;
        int derivative = s->derive("F", "D");
        if (derivative == NIL) continue;  // refused with its message
        bool defined = false;
        for (double x : kPoints) {
          bool ok = false;
          double v = s->value_at(derivative, x, ok);
          defined = defined || (ok && std::isfinite(v));
        }
        for (int level = 1; level <= 3; ++level) {
          std::size_t mark = s->output().size();
          int result = s->simplify("D", level, "G");
          std::string shown = s->output().substr(mark);
          bool message = shown.find(" ERROR==") != std::string::npos;
          EXPECT_TRUE(!message || !defined) << body << ": /SIMP " << level << " of its derivative\n" << shown;
          if (message || result == NIL) continue;
          for (double x : kPoints) {
            bool ok_s = false, ok_r = false;
            double v = s->value_at(derivative, x, ok_s);
            if (!ok_s || !std::isfinite(v)) continue;
            double w = s->value_at(result, x, ok_r);
            EXPECT_TRUE(ok_r && std::fabs(v - w) <= 1e-9 * (1 + std::fabs(v)))
                << body << ": derivative " << s->text(derivative) << " at level " << level << " -> "
                << s->text(result) << ", at X=" << x;
            ++compared;
          }
        }
      }
    }
  }
  EXPECT_GT(compared, 3000);
}

}  // namespace
}  // namespace vorn::algebra_test
