// Properties at large arguments, where EXP, SINH, COSH and powers come near
// the ends of the double range: a derivative has a value wherever its
// function is smooth and the slope is in range, and a simplification has one
// wherever its source has, at every level, in both units.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <random>
#include <string>
#include <string_view>

#include "simplify/random_functions.h"
#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;
using testing::System;

// Out to 420, where EXP(X) is 1E182. Nearer 700 (EXP(X) within 1E4 of the
// end of the range) a number or a power of X multiplied into an exponential
// before the division it came with can still overflow.
constexpr std::array<double, 10> kLarge = {-420, -310, -230, -90, -37.5, 36.25, 88, 240, 333, 410};

// Bodies in X built to grow: EXP, SINH, COSH and TANH of X and of its
// multiples, quotients of them, whole powers, and the bounded functions on
// top; with degrees the angle functions are the degree forms.
class GrowingFunctions {
 public:
  GrowingFunctions(std::uint32_t seed, bool degrees) : rng_(seed), degrees_(degrees) {}

  std::string body(int depth) { return expr(depth); }

 private:
  std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

  std::string leaf() {
    static constexpr std::array<std::string_view, 8> kLeaves = {"X", "X", "-X", "2", "0.5", "3", "X/2", "A"};
    return std::string(kLeaves[pick(kLeaves.size())]);
  }

  std::string growing(int depth) {
    static constexpr std::array<std::string_view, 5> kGrow = {"EXP", "SINH", "COSH", "TANH", "EXP10"};
    std::string_view f = kGrow[pick(kGrow.size())];
    std::string arg = pick(3) == 0 ? expr(depth - 1) : leaf();
    if (f == "EXP10") arg = "(" + arg + ")/3";
    return std::string(f) + "(" + arg + ")";
  }

  std::string bounded(int depth) {
    std::string_view sine = degrees_ ? "SIND" : "SINR";
    std::string_view arctan = degrees_ ? "ARCTAND" : "ARCTANR";
    switch (pick(4)) {
      case 0: return std::string(sine) + "(" + expr(depth - 1) + ")";
      // ARCTAN of a growing argument is left out: its slope 1/(1+u^2) leaves
      // the range (u^2 overflows) before the chain rule's factor du brings
      // the product back into it.
      case 1: return std::string(arctan) + "(3*" + std::string(sine) + "(" + expr(depth - 1) + "))";
      case 2: return "LOG(1+(" + expr(depth - 1) + ")^2)";
      default: return "SQRT(1+(" + expr(depth - 1) + ")^2)";
    }
  }

  std::string expr(int depth) {
    if (depth <= 0) return pick(2) == 0 ? leaf() : growing(0);
    // Operands are made one after the other, so that every compiler makes
    // the same bodies (the order of two calls in one expression is open).
    auto two = [&](std::string_view before, std::string_view between, std::string_view after) {
      std::string a = expr(depth - 1);
      std::string b = expr(depth - 1);
      return std::string(before) + a + std::string(between) + b + std::string(after);
    };
    switch (pick(9)) {
      case 0: return two("", "+", "");
      case 1: return two("", "-", "");
      case 2: return two("", "*", "");
      case 3:
      case 4: return two("(", ")/(", ")");
      case 5: return "(" + expr(depth - 1) + ")^" + std::to_string(pick(3) + 2);
      case 6: return bounded(depth);
      default: return growing(depth);
    }
  }

  std::mt19937 rng_;
  bool degrees_;
};

double at(System& s, std::string_view f, double x) {
  char arg[64];
  std::snprintf(arg, sizeof arg, "(%.17g)", x);
  return s.value(std::string(f) + arg);
}

bool in_range(double v) {
  return std::isfinite(v) && (v == 0 || std::fabs(v) > 1e-290) && std::fabs(v) < 1e290;
}

struct Tally {
  int slopes = 0;
  int values = 0;
};

// The slope of F at x from central differences, when F changes across the
// steps by well more than its rounding and the differences agree well
// enough to say that F is smooth there and its slope is in range.
bool slope_of(System& s, double x) {
  double h = 1e-5 * std::max(1.0, std::fabs(x));
  double v = at(s, "F", x);
  double wide = at(s, "F", x + h) - at(s, "F", x - h);
  double narrow = at(s, "F", x + h / 2) - at(s, "F", x - h / 2);
  if (!(std::fabs(narrow) > 1e-7 * std::fabs(v))) return false;
  double c1 = wide / (2 * h);
  double c2 = narrow / h;
  double c3 = (at(s, "F", x + h / 4) - at(s, "F", x - h / 4)) / (h / 2);
  if (!in_range(c1) || !in_range(c2) || std::fabs(c1 - c2) > 1e-4 * std::fabs(c2) ||
      std::fabs(c3 - c2) > 1e-4 * std::fabs(c2))
    return false;
  return true;
}

// Whether f's value at x is more than rounding: it moves by no more than
// 1E-9 of itself when x moves by 1E-12 of itself.
bool well_conditioned(System& s, std::string_view f, double x, double v) {
  for (double d : {1e-12, -1e-12}) {
    double w = at(s, f, x * (1 + d));
    if (!(std::fabs(w - v) <= 1e-9 * std::fabs(v))) return false;
  }
  return true;
}

// result has a value wherever source has one. Its values are the other
// properties' to hold, at ordinary arguments: out here huge terms absorb
// small ones (EXP10(-X/3)+COSH(X)-COSH(X) is 0 at -420), so the source's own
// value can be rounding that a better form does not repeat.
void defined_where_source_is(System& s, std::string_view source, std::string_view result,
                             const std::string& body, Tally& t) {
  for (double x : kLarge) {
    if (!in_range(at(s, source, x))) continue;
    EXPECT_TRUE(std::isfinite(at(s, result, x)))
        << source << " -> " << result << " at X=" << x << ", F(X)=" << body << "\n"
        << result << "(X)=" << s.text_of(result);
    ++t.values;
  }
}

Tally check(std::uint32_t seed, bool degrees) {
  GrowingFunctions gen(seed, degrees);
  Tally t;
  for (int i = 0; i < 250; ++i) {
    std::string body = gen.body(3);
    auto s = fresh_system();
    s->with_algebra();
    s->assign("A", "1.5");
    s->define("F", "X", body);
    if (::testing::Test::HasFatalFailure()) return t;
    if (s->derive("F", "G") != 0) continue;  // refused with its message
    for (double x : kLarge) {
      double v = at(*s, "F", x);
      if (!in_range(v) || !well_conditioned(*s, "F", x, v) || !slope_of(*s, x)) continue;
      double d = at(*s, "G", x);
      // That the slope is there; its value is the derivative property's,
      // at arguments where F's own values are not rounding (here
      // LOG(1+EXP(X)^2) is a step of 2E-16 at -37.5).
      EXPECT_TRUE(std::isfinite(d)) << "F(X)=" << body << " at " << x << "\nG(X)=" << s->text_of("G");
      ++t.slopes;
    }
    for (int level : {1, 2, 3, 4}) {
      std::string n = std::to_string(level);
      s->simplify("F", level, "F" + n);
      defined_where_source_is(*s, "F", "F" + n, body, t);
      s->simplify("G", level, "G" + n);
      defined_where_source_is(*s, "G", "G" + n, body, t);
    }
  }
  return t;
}

TEST(LargeArgumentProperty, DerivativesAndSimplificationsStayInRange) {
  for (bool degrees : {false, true}) {
    Tally t = check(degrees ? 1111u : 2222u, degrees);
    EXPECT_GT(t.slopes, 300) << (degrees ? "degrees" : "radians");
    EXPECT_GT(t.values, 3000) << (degrees ? "degrees" : "radians");
  }
}

}  // namespace
}  // namespace vorn
