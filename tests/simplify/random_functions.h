// Random function bodies in VORN's syntax, from a fixed seed, for the
// property tests of the derivative and the simplifier.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace vorn::testing {

// Bodies in the argument X, built from + - * / ^, numbers, X, the user
// variable A, PI, the radian functions and, when a called function is
// named, calls of it. Only the raw engine output is used (never a standard
// distribution), so the same seed gives the same bodies everywhere. With
// degrees, the calls are of the degree forms and the angle conversions as
// often as of the radian functions.
class RandomFunctions {
 public:
  explicit RandomFunctions(std::uint32_t seed, std::string_view called = {}, bool degrees = false)
      : rng_(seed), called_(called), degrees_(degrees) {}

  std::string body(int depth) { return expr(depth); }

 private:
  std::uint32_t pick(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }

  std::string leaf() {
    static constexpr std::array<std::string_view, 10> kLeaves = {"X",  "X", "X", "-X", "A",
                                                                 "PI", "2", "3", "-2", "0.5"};
    switch (pick(10)) {
      case 0: return std::to_string(pick(9) + 1);
      case 1: return std::to_string(pick(9) + 1) + ".25";
      default: return std::string(kLeaves[pick(kLeaves.size())]);
    }
  }

  std::string expr(int depth) {
    if (depth <= 0 || pick(5) == 0) return leaf();
    static constexpr std::array<std::string_view, 8> kFunctions = {"SINR", "COSR", "TANR", "EXP",
                                                                   "LOG",  "SQRT", "SINH", "ARCTANR"};
    std::uint32_t choice = pick(called_.empty() ? 11 : 12);
    switch (choice) {
      case 0: return expr(depth - 1) + "+" + expr(depth - 1);
      case 1: return expr(depth - 1) + "-" + expr(depth - 1);
      case 2: return expr(depth - 1) + "*" + expr(depth - 1);
      case 3: return "(" + expr(depth - 1) + ")*(" + expr(depth - 1) + ")";
      case 4: return expr(depth - 1) + "/(" + expr(depth - 1) + ")";
      case 5: return "(" + expr(depth - 1) + ")^" + std::to_string(pick(3) + 2);
      case 6: return "(1+(" + expr(depth - 1) + ")^2)^(" + expr(depth - 2) + ")";
      case 7: return "-(" + expr(depth - 1) + ")";
      case 8:
      case 9:
      case 10: {
        if (degrees_ && pick(2) == 0) return degree_call(depth);
        std::string_view f = kFunctions[pick(kFunctions.size())];
        std::string arg = expr(depth - 1);
        // LOG and SQRT mostly get arguments where they are defined.
        if ((f == "LOG" || f == "SQRT") && pick(3) != 0) arg = "1+(" + arg + ")^2";
        if (f == "EXP" || f == "SINH") arg = "ARCTANR(" + arg + ")";
        return std::string(f) + "(" + arg + ")";
      }
      default: return std::string(called_) + "(" + expr(depth - 1) + ")";
    }
  }

  // A degree form or a conversion; the angles are scaled so that a degree
  // function turns over a few times across the points, and the inverses get
  // arguments inside their range.
  std::string degree_call(int depth) {
    static constexpr std::array<std::string_view, 8> kDegree = {"SIND",    "COSD",    "TAND",     "ARCSIND",
                                                                "ARCCOSD", "ARCTAND", "DEGTORAD", "RADTODEG"};
    std::string_view f = kDegree[pick(kDegree.size())];
    std::string arg = expr(depth - 1);
    if (f == "SIND" || f == "COSD" || f == "TAND") arg = "40*(" + arg + ")";
    if (f == "ARCSIND" || f == "ARCCOSD") arg = "SINR(" + arg + ")/1.5";
    return std::string(f) + "(" + arg + ")";
  }

  std::mt19937 rng_;
  std::string_view called_;
  bool degrees_;
};

// Points where the functions are compared.
inline constexpr std::array<double, 5> kPoints = {-1.3, -0.45, 0.35, 0.8, 1.9};

inline bool defined(double v) { return std::isfinite(v); }

}  // namespace vorn::testing
