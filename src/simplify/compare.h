// Structural comparison of trees and nodes, and the guarded link readers.
#pragma once

#include "workspace/nodes.h"

namespace vorn {

// Purely structural: A + B and B + A differ, 1.0 and 1.0000000001 differ.
// Numbers outside 0..6000 and impossible walk states stop the program.
class Compare {
 public:
  explicit Compare(Workspace& ws) : ws_(ws) {}

  // 1 when both are NIL, or both nodes have equal KIND and exactly equal VALUE.
  int kompare_nodes(int a, int b);
  // 1 when the trees at a and b are the same expression. The LS of a call or
  // a bracket group is never compared.
  int kompare_trees(int a, int b);
  int get_ls(int n);
  int get_rs(int n);

 private:
  static constexpr int kLocalDepth = 256;
  int kompare_local(int a, int b, int depth);
  int kompare_on_stack(int a, int b);
  [[noreturn]] void bad(int a, int b, bool two);
  Workspace& ws_;
};

}  // namespace vorn
