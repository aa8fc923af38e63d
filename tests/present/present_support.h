// A fresh presentation system per test, with helpers that build trees by hand.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/line_out.h"
#include "support/systems.h"

namespace vorn::test {

// Every subsystem the presentation layer builds on, wired as the program does.
struct System : testing::PresentSystem {
  // Tree builders; every node is checked to exist.
  int num(double v);
  int var(int index);  // a negative index negates the variable
  int var(std::string_view name, bool negated = false);
  int op(int code, int left, int right);
  int group(int inner, bool negated = false);
  int call(int number, int argument);  // a negative number negates the call

  // The text of the tree in a buffer of L characters, trailing blanks kept.
  std::string text(int root, int L = 200, int decimals = 6, bool exp_form = false);
  // Trailing blanks dropped.
  std::string trimmed(int root, int L = 200);
};

// An output unit that keeps its records, the cut mark as its bytes (as the
// output file gets it).
class Records final : public LineOut {
 public:
  void line(std::string_view record) override { lines.emplace_back(record); }
  std::vector<std::string> lines;
};

}  // namespace vorn::test
