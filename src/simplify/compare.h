// Structural comparison of trees and nodes.
#pragma once

#include <array>
#include <cstdint>

#include "simplify/tree_keys.h"
#include "workspace/nodes.h"

namespace vorn {

// Purely structural: A + B and B + A differ, 1.0 and 1.0000000001 differ.
// Node numbers outside 0..6000 stop the program.
class Compare {
 public:
  explicit Compare(Workspace& ws) : ws_(ws) {}

  // 1 when both are NIL, or both nodes have equal KIND and exactly equal VALUE.
  int same_node(int a, int b) {
    if (!in_range(a) || !in_range(b)) bad(a, b);
    if (a == NIL || b == NIL) return a == b ? 1 : 0;
    return ws_.kind(a) == ws_.kind(b) && ws_.value(a) == ws_.value(b) ? 1 : 0;
  }
  // 1 when the trees at a and b are the same expression. The LS of a call or
  // a bracket group is never compared. The walk takes the work stack's
  // entries for its path: on trees deeper than the room left it reports the
  // overflow and gives 0, with the stack as it found it.
  int same_tree(int a, int b);
  // same_tree(a, b) for a node b of its own with the fields kept: as the
  // comparison with a fresh copy of a node taken when it held them.
  int same_as(int a, const Workspace::NodeFields& kept);
  // How deep on its path same_tree can meet an operator, call or group
  // before it fills the work stack, with the stack as it is now.
  int path_room() { return WorkStack::kUsable - ws_.stack().depth() - 1; }
  // The facts of trees the comparison and the collectors share: a subtree
  // met from both sides whose facts say it holds no NaN and fits the room
  // left on the path compares without a walk.
  TreeKeys& keys() { return keys_; }

 private:
  static bool in_range(int n) { return n >= 0 && n <= Workspace::kNodes; }
  // Roots of which one is a number or a variable compare without the work
  // stack: their result, or -1 when neither is.
  int leaf_roots(int a, int b);
  // The roots on a stack without room for the walk's bottom entry.
  [[gnu::cold]] int on_full_stack(int a, int b);
  [[gnu::cold]] int on_full_stack_kept(int a, const Workspace::NodeFields& kept);
  [[gnu::cold]] int outside_kept(int x, const Workspace::NodeFields& kept);
  int walk(int a, int b, const Workspace::NodeFields* kept);
  // A node number outside the workspace met at the given depth of the path:
  // roots that compare as leaves give their result, anything else stops.
  [[gnu::cold]] int outside(int x, int y, int depth);
  [[noreturn]] void bad(int a, int b);
  int shared_subtree(int x, int d, int room);
  // The nodes a walk of a shared subtree meets from which its facts are
  // worth making when it is met again.
  static constexpr int kLearnFrom = 96;
  Workspace& ws_;
  TreeKeys keys_{ws_};  // its tables are made by its first walk
  // The waiting right sons of a shared subtree, at most one per entry of
  // the path. Each is written before it is read, so the stack is left unset:
  // making a system touches none of its pages (link/README.md).
  struct Waiting {
    std::int16_t node;
    std::int16_t depth;
  };
  std::array<Waiting, WorkStack::kUsable + 1> shared_;
};

}  // namespace vorn
