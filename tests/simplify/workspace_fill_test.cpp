// The workspace never loses a stored tree: definitions, derivatives and
// simplifications run until the workspace fills, and every function that an
// operation did not target keeps its tree and its values.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <random>
#include <string>

#include "simplify/random_functions.h"
#include "simplify/system_support.h"

namespace vorn {
namespace {

using testing::fresh_system;
using testing::RandomFunctions;
using testing::System;

constexpr std::array<double, 3> kAt = {-0.45, 0.35, 1.9};
constexpr std::string_view kFilled = "VORN workspace filled";

struct Snapshot {
  std::string text;
  std::array<double, 3> values{};
};

class Fill {
 public:
  explicit Fill(System& s) : s_(s) {}

  // The function's values; a point where the evaluation itself found the
  // workspace full is marked as unknown.
  std::array<double, 3> values(const std::string& name, std::array<bool, 3>& known) {
    std::array<double, 3> v{};
    for (std::size_t i = 0; i < kAt.size(); ++i) {
      s_.output();
      v[i] = s_.at(name, kAt[i]);
      known[i] = s_.output().find(kFilled) == std::string::npos;
    }
    return v;
  }

  void take(const std::string& name) {
    if (s_.functions.find_function(name) == 0) {
      stored_.erase(name);
      return;
    }
    std::array<bool, 3> known{};
    stored_[name] = {s_.text_of(name), values(name, known)};
  }

  // Every function but target is as it was (its tree always, its values when
  // asked); the workspace is sound.
  void check_others(const std::string& target, const std::string& step, bool with_values) {
    s_.ws.check_workspace(s_.functions.roots());
    for (const auto& [name, snap] : stored_) {
      if (name == target) continue;
      ASSERT_EQ(s_.text_of(name), snap.text) << name << " after " << step;
      if (!with_values) continue;
      std::array<bool, 3> known{};
      std::array<double, 3> now = values(name, known);
      for (std::size_t i = 0; i < kAt.size(); ++i) {
        if (!known[i]) continue;
        bool same = (std::isnan(now[i]) && std::isnan(snap.values[i])) || now[i] == snap.values[i];
        EXPECT_TRUE(same) << name << " at " << kAt[i] << " after " << step << ": " << now[i] << " vs "
                          << snap.values[i];
        ++value_checks;
      }
    }
  }

  int value_checks = 0;

 private:
  System& s_;
  std::map<std::string, Snapshot> stored_;
};

TEST(WorkspaceFill, StoredTreesSurviveEveryOperation) {
  auto s = fresh_system();
  s->assign("A", "1.3");
  s->define("H", "T", "SINR(T)*T+EXP(ARCTANR(T))");
  ASSERT_EQ(s->derive("H", "H'", "T"), 0);
  Fill fill(*s);
  fill.take("H");
  fill.take("H'");
  RandomFunctions gen(4242u, "H");
  std::mt19937 rng(17u);
  int fills = 0;
  int successes = 0;
  for (int round = 0; round < 300 && !::testing::Test::HasFatalFailure(); ++round) {
    int k = static_cast<int>(rng() % 8);
    std::string f = "F" + std::to_string(k), d = "D" + std::to_string(k), r = "S" + std::to_string(k);
    std::string target;
    std::string step;
    s->output();
    switch (rng() % 5) {
      case 0: {
        std::string body = gen.body(5);
        if (body.size() > 600) continue;
        int status = -1;
        s->statements.define_text(f, "X", body, status);
        target = f;
        step = f + "(X)=" + body;
        successes += status == 0;
        break;
      }
      case 1:
      case 2: {
        // A derivative of F, or of the last derivative (trees grow).
        std::string source = (rng() % 2 == 0 || s->functions.find_function(d) == 0) ? f : d;
        target = d;
        step = "/DERIV " + source + " " + d;
        successes += s->derive(source, d) == 0;
        break;
      }
      default: {
        std::string source = rng() % 2 == 0 ? f : d;
        int level = static_cast<int>(rng() % 3) + 1;
        target = r;
        step = "/SIMP " + std::to_string(level) + " " + source + " " + r;
        s->simplify(source, level, r);
        break;
      }
    }
    bool filled = s->output().find(kFilled) != std::string::npos;
    fills += filled;
    // Values are evaluated after every failure and every sixth round.
    fill.check_others(target, step, filled || round % 6 == 0);
    fill.take(target);
  }
  EXPECT_GT(fills, 0);
  EXPECT_GT(successes, 50);
  EXPECT_GT(fill.value_checks, 2000);
}

}  // namespace
}  // namespace vorn
