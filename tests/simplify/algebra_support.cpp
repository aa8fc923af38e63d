// The algebra-stage test system.
#include "algebra_support.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>

namespace vorn::algebra_test {

// The status starts at -1, so a definition that never sets it fails the check too. The check does
// not stop the test: the root is still looked up.
int System::parse(std::string_view body, std::string_view name) {
  int status = -1;
  statements.define_text(name, "X", body, status);
  EXPECT_EQ(status, 0) << "could not define " << body << ": " << console.captured();
  return functions.function_root(functions.find_function(name));
}

std::string System::text(int root) {
  std::array<char, 4500> buffer;
  variables.set_argument_name("X");
  stack.reset();
  // The buffer starts uninitialised and is read to its full size, so this relies on tree_string
  // padding the text with blanks for trim_right to drop.
  trees.tree_string(buffer.data(), static_cast<int>(buffer.size()), root, 6, false, 0, 1);
  return std::string(trim_right(std::string_view(buffer.data(), buffer.size())));
}

double System::value_at(int root, double x, bool& ok) {
  errors.clear();
  stack.reset();
  int arg = ws.make_leaf(x, Kind::kValue);
  double v = evaluator.evaluate_tree(root, arg);
  ok = !errors.any();
  errors.clear();
  return v;
}

int System::simplify(std::string_view name, int level, std::string_view result) {
  simplifier.simplify(name, level, result);
  return functions.function_root(functions.find_function(result));
}

int System::derive(std::string_view name, std::string_view result) {
  int status = -1;
  deriver.derive_function(name, result, "X", status);
  // On failure the name is not looked up, so an older function called result cannot pass for the
  // derivative.
  return status == 0 ? functions.function_root(functions.find_function(result)) : NIL;
}

std::string System::simplified(std::string_view body) {
  parse(body);
  int root = simplify("F", 3, "G");
  return root == NIL ? std::string("(none)") : text(root);
}

int System::achieved_on(std::size_t from) {
  static constexpr std::string_view kAchieved = " Simplification achieved on iteration# ";
  std::string all = console.captured();
  std::size_t at = all.rfind(kAchieved);
  // A last message that starts before from belongs to an earlier run and counts as none.
  if (at == std::string::npos || at < from) return 0;
  return std::atoi(all.c_str() + at + kAchieved.size());
}

}  // namespace vorn::algebra_test
