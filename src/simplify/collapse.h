// The collapsing rules: folding numbers and permanent functions of numbers,
// and reducing sign chains to one group with the net sign.
#pragma once

#include "eval/math.h"
#include "simplify/options.h"
#include "simplify/signs.h"
#include "workspace/nodes.h"

namespace vorn {

// Both rules work on the nodes of the pass in progress, which the driver has
// just copied, so overwriting a node in place never reaches a stored tree.
class Collapse {
 public:
  // Modes of merge_sign_chain.
  static constexpr int kSons = 0;    // the sons of a processed node
  static constexpr int kRoot = 1;    // the final root of a pass
  static constexpr int kAlways = 2;  // act whatever the flags

  Collapse(Workspace& ws, Signs& signs, MathModule& math, SimpOptions& options)
      : ws_(ws), signs_(signs), math_(math), options_(options) {}

  // n itself (possibly overwritten by its folded value) or a new group that
  // replaces a whole sign chain.
  int fold_constants(int n);
  // n (possibly NIL), its fields possibly overwritten so that a chain of
  // groups becomes one group, or the operand itself.
  int merge_sign_chain(int n, int mode);

 private:
  int collapse_chain(int n);
  int fold_function(int n);
  int fold_operator(int n);
  int keep_positive(int n, int top);
  int become_value(int n, double v, Msg full);

  Workspace& ws_;
  Signs& signs_;
  MathModule& math_;
  SimpOptions& options_;
};

}  // namespace vorn
