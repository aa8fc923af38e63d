// The samples of a user function for a plot, from the system's evaluator.
#pragma once

#include <span>

#include "eval/evaluator.h"
#include "present/svg_plot.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/nodes.h"

namespace vorn {

class PlotSampler {
 public:
  // Samples per function: 800 steps over the range.
  static constexpr int kSamples = 801;

  PlotSampler(Workspace& ws, Variables& variables, Functions& functions, Evaluator& evaluator);

  // The values of the user function in slot at kSamples evenly spaced
  // points from from to to, both included. A value the math module refuses
  // (or that is not finite) is marked as missing; no message is shown for
  // it. Leaves the error count clear. ESC at the terminal stops the
  // sampling (the evaluator's stopped() then holds).
  void sample(int slot, double from, double to, Curve& curve);
  // The same at the points xs.
  void sample_at(int slot, std::span<const double> xs, Curve& curve);

 private:
  Workspace& ws_;
  Variables& variables_;
  Functions& functions_;
  Evaluator& evaluator_;
};

}  // namespace vorn
