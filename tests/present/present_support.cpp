// Tree builders of the presentation test system.
#include "present_support.h"

#include <gtest/gtest.h>

namespace vorn::test {

namespace {
// A NIL node marks the test as failed but is still returned, since EXPECT_NE does not stop the
// caller.
int checked(int n) {
  EXPECT_NE(n, NIL) << "workspace exhausted while building a test tree";
  return n;
}
}  // namespace

int System::num(double v) { return checked(ws.make_leaf(v, Kind::kValue)); }

int System::var(int index) { return checked(ws.make_leaf(index, Kind::kVariable)); }

int System::var(std::string_view name, bool negated) {
  int index = variables.find_or_add_variable(name);
  EXPECT_NE(index, 0);
  // The sign of the index carries the negation: index 3 negated becomes a leaf of -3.
  return var(negated ? -index : index);
}

int System::op(int code, int left, int right) {
  int n = checked(ws.make_oper(static_cast<float>(code)));
  ws.set_ls(n, left);
  ws.set_rs(n, right);
  return n;
}

// The node's value, 1 or -1, holds the sign; inner becomes the right son and no left son is set
// here.
int System::group(int inner, bool negated) {
  int n = checked(ws.make_oper(negated ? -1.0f : 1.0f));
  ws.set_rs(n, inner);
  return n;
}

int System::call(int number, int argument) {
  int n = checked(ws.make_func(static_cast<float>(number)));
  ws.set_rs(n, argument);
  return n;
}

std::string System::text(int root, int L, int decimals, bool exp_form) {
  // Filled with # so that a position tree_string leaves unwritten cannot pass for a blank.
  std::string buffer(static_cast<std::size_t>(L), '#');
  trees.tree_string(buffer.data(), L, root, decimals, exp_form, 0, 1);
  return buffer;
}

// Leading blanks stay, so the number 5 gives " 5".
std::string System::trimmed(int root, int L) { return std::string(trim_right(text(root, L))); }

}  // namespace vorn::test
