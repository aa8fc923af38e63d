// Properties over random functions: the derivative agrees with a central
// difference of its source, and simplification at levels 1, 2 and 4 keeps the
// values of both.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "simplify/numeric_slope.h"
#include "simplify/random_functions.h"
#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::defined;
using testing::fresh_system;
using testing::kPoints;
using testing::RandomFunctions;
using testing::System;

// The helper every random function may call, and its derivative.
void define_helper(System& s) {
  s.assign("A", "1.3");
  s.define("H", "T", "SINR(T)*T+EXP(ARCTANR(T))");
  ASSERT_EQ(s.derive("H", "H'", "T"), 0);
}

// The slope of f at x, from its values through the statement operations.
bool numeric_slope(System& s, std::string_view f, double x, double& slope, double& tolerance) {
  return testing::numeric_slope([&](double y) { return s.at(f, y); }, x, slope, tolerance);
}

struct Tally {
  int functions = 0;
  int derivative_checks = 0;
  int simplify_checks = 0;
};

void check_derivative(System& s, const std::string& body, Tally& t) {
  for (double x : kPoints) {
    double slope, tolerance;
    double d = s.at("G", x);
    if (!defined(d) || !numeric_slope(s, "F", x, slope, tolerance)) continue;
    EXPECT_NEAR(d, slope, tolerance) << "F(X)=" << body << " at " << x << "\nG(X)=" << s.text_of("G");
    ++t.derivative_checks;
  }
}

// The value of user function f at x, from its tree; ok is false after an
// error.
double tree_value(System& s, std::string_view f, double x, bool& ok) {
  s.errors.clear();
  s.stack.reset();
  double v = s.evaluator.evaluate_tree(s.root_of(f), s.ws.make_leaf(x, Kind::kValue));
  ok = !s.errors.any();
  s.errors.clear();
  return v;
}

// Whether f's value at x is more than rounding: it stays within 1E-10 when x,
// A or PI moves by 1E-12. A function that is constant but for rounding (the
// derivative of TANR(7/X*X*2)), or a sine of a huge number made of PI, has
// no value that a rewritten form could be held to.
bool well_conditioned(System& s, std::string_view f, double x) {
  bool ok = false;
  double v = tree_value(s, f, x, ok);
  if (!ok) return false;
  auto near = [&](double w) { return ok && std::fabs(w - v) <= 1e-10 * (1 + std::fabs(v)); };
  for (double d : {1e-12, -1e-12}) {
    if (!near(tree_value(s, f, x * (1 + d), ok))) return false;
    for (const char* name : {"A", "PI"}) {
      int i = s.variables.find_variable(name);
      double kept = s.variables.variable_value(i);
      s.variables.set_variable(i, name, kept * (1 + d));
      bool stable = near(tree_value(s, f, x, ok));
      s.variables.set_variable(i, name, kept);
      if (!stable) return false;
    }
  }
  return true;
}

// /SIMP 4 of a /SIMP 4 result gives the same text.
void check_at_rest(System& s, std::string_view result, const std::string& body) {
  std::string again = std::string(result) + "R";
  s.simplify(result, 4, again);
  EXPECT_EQ(s.text_of(again), s.text_of(result)) << result << ", F(X)=" << body;
}

// A simplified function is defined wherever its source is, with the same
// value up to rounding.
void check_same_values(System& s, std::string_view source, std::string_view result, const std::string& body,
                       Tally& t) {
  for (double x : kPoints) {
    double v = s.at(source, x);
    if (!defined(v) || !well_conditioned(s, source, x)) continue;
    double r = s.at(result, x);
    EXPECT_NEAR(r, v, 1e-9 * (1 + std::fabs(v)))
        << source << " -> " << result << ", F(X)=" << body << " at " << x << "\n"
        << s.text_of(result);
    ++t.simplify_checks;
  }
}

bool defined_somewhere(System& s, std::string_view f) {
  for (double x : kPoints)
    if (defined(s.at(f, x))) return true;
  return false;
}

// /SIMP at level of source into result, as a user runs it after /DERIV: the
// result keeps the source's values, and no message is shown unless the
// source is defined nowhere (X/(X-X) divides by zero when it simplifies).
void check_simplified(System& s, std::string_view source, int level, std::string_view result,
                      const std::string& body, Tally& t) {
  s.output();
  s.simplify(source, level, result);
  std::string shown = s.output();
  if (shown.find(" ERROR==") != std::string::npos)
    EXPECT_FALSE(defined_somewhere(s, source))
        << "/SIMP " << level << " " << source << ", F(X)=" << body << "\n"
        << shown;
  else check_same_values(s, source, result, body, t);
}

// The property over 300 random functions of one generator: the derivative
// agrees with a central difference of its source, and /SIMP 1 to 4 of
// the function and of its derivative keep their values without a message.
Tally check_random_functions(std::uint32_t seed, bool degrees) {
  RandomFunctions gen(seed, "H", degrees);
  Tally t;
  for (int i = 0; i < 300; ++i) {
    std::string body = gen.body(4);
    if (body.size() > 600) continue;
    auto s = fresh_system();
    s->with_algebra();
    define_helper(*s);
    s->define("F", "X", body);
    if (::testing::Test::HasFatalFailure()) return t;
    EXPECT_EQ(s->derive("F", "G"), 0) << "F(X)=" << body << s->console.captured();
    ++t.functions;
    check_derivative(*s, body, t);
    for (int level : {1, 2, 3, 4}) {
      std::string n = std::to_string(level);
      check_simplified(*s, "F", level, "F" + n, body, t);
      check_simplified(*s, "G", level, "G" + n, body, t);
    }
    check_at_rest(*s, "F4", body);
    check_at_rest(*s, "G4", body);
    s->simplify("F2", 1, "F5");
    check_same_values(*s, "F", "F5", body, t);
  }
  return t;
}

TEST(DerivativeProperty, AgreesWithCentralDifferencesAndSimplificationKeepsValues) {
  Tally t = check_random_functions(20240601u, false);
  // Enough of the points were defined for the property to mean something.
  EXPECT_GT(t.functions, 250);
  EXPECT_GT(t.derivative_checks, 1000);
  EXPECT_GT(t.simplify_checks, 4000);
}

// The same with the degree forms and the conversions: their derivatives are
// slopes per degree, and they simplify as the radian forms do.
TEST(DerivativeProperty, DegreeFunctionsAgreeWithCentralDifferences) {
  Tally t = check_random_functions(20250317u, true);
  EXPECT_GT(t.functions, 250);
  EXPECT_GT(t.derivative_checks, 1000);
  EXPECT_GT(t.simplify_checks, 4000);
}

// The derivative of a derivative, checked against the central difference of
// the first one, in radians and in degrees.
TEST(DerivativeProperty, SecondDerivatives) {
  for (bool degrees : {false, true}) {
    RandomFunctions gen(77u, {}, degrees);
    int checks = 0;
    for (int i = 0; i < 60; ++i) {
      std::string body = gen.body(3);
      auto s = fresh_system();
      s->assign("A", "1.3");
      s->define("F", "X", body);
      ASSERT_EQ(s->derive("F", "F1"), 0) << body;
      ASSERT_EQ(s->derive("F1", "G"), 0) << body;
      for (double x : kPoints) {
        double slope, tolerance;
        double d = s->at("G", x);
        if (!defined(d) || !numeric_slope(*s, "F1", x, slope, tolerance)) continue;
        EXPECT_NEAR(d, slope, tolerance) << body << " at " << x;
        ++checks;
      }
    }
    EXPECT_GT(checks, 150) << (degrees ? "degrees" : "radians");
  }
}

}  // namespace
}  // namespace vorn
