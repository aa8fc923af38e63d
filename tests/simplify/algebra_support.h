// A fresh system for the algebra-stage tests: trees from equation text, text from trees.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

#include "support/systems.h"

namespace vorn::algebra_test {

struct System : testing::FullSystem {
  System() : FullSystem(nullptr) {}

  // The tree of body, stored as user function name(X); X is variable 1.
  int parse(std::string_view body, std::string_view name = "F");
  // The tree's text in the typed style, trailing blanks dropped.
  std::string text(int root);
  // The value of the tree at x, with the error count cleared first; ok is
  // false when an error was reported.
  double value_at(int root, double x, bool& ok);
  // Simplifies user function name at level into user function result and
  // gives the result's root (NIL when none was stored).
  int simplify(std::string_view name, int level, std::string_view result);
  // Stores the derivative of user function name as user function result and
  // gives its root (NIL on failure).
  int derive(std::string_view name, std::string_view result);
  // The text of body after simplification at level 3.
  std::string simplified(std::string_view body);
  // The pass number of the last " Simplification achieved on iteration# "
  // line shown after the first `from` characters of output, 0 when none.
  int achieved_on(std::size_t from = 0);
  // Everything the console showed.
  std::string output() { return console.captured(); }
};

inline std::unique_ptr<System> fresh() { return std::make_unique<System>(); }

// A small fixed-seed generator whose sequence does not depend on the
// standard library's distributions.
class Rng {
 public:
  explicit Rng(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  int below(int n) { return static_cast<int>((next() >> 33) % static_cast<std::uint64_t>(n)); }

 private:
  std::uint64_t state_;
};

// The typed-style text of body after one application of step to its root.
template <typename Step>
std::string after(std::string_view body, Step step) {
  auto s = fresh();
  int root = s->parse(body);
  return s->text(step(*s, root));
}

struct Case {
  const char* input;
  const char* expected;
};

// Each case's text after one application of step at its root, in a fresh
// system; nothing may be shown on the way.
inline void expect_cases(std::initializer_list<Case> cases, int (*step)(System&, int)) {
  for (const Case& c : cases) {
    auto s = fresh();
    int root = s->parse(c.input);
    EXPECT_EQ(s->text(step(*s, root)), c.expected) << c.input;
    EXPECT_EQ(s->output(), "") << c.input;
  }
}

}  // namespace vorn::algebra_test
