// The samples of a plot: each one a walk of the function's tree with the
// argument bound, as a call of the function would make it.
#include "present/plot_samples.h"

#include <cmath>
#include <vector>

#include "workspace/interrupt.h"

namespace vorn {

PlotSampler::PlotSampler(Workspace& ws, Variables& variables, Functions& functions, Evaluator& evaluator)
    : ws_(ws), variables_(variables), functions_(functions), evaluator_(evaluator) {}

void PlotSampler::sample(int slot, double from, double to, Curve& curve) {
  std::vector<double> xs(kSamples);
  for (int i = 0; i < kSamples; ++i) {
    double t = static_cast<double>(i) / (kSamples - 1);
    xs[static_cast<std::size_t>(i)] = i == kSamples - 1 ? to : from + (to - from) * t;
  }
  sample_at(slot, xs, curve);
}

void PlotSampler::sample_at(int slot, std::span<const double> xs, Curve& curve) {
  Errors& errors = ws_.errors();
  int root = functions_.function_root(slot);
  curve.x.assign(xs.begin(), xs.end());
  curve.y.assign(xs.size(), 0.0);
  curve.ok.assign(xs.size(), 0);
  errors.set_quiet(true);
  errors.clear();
  evaluator_.clear_stopped();
  ws_.collect_garbage(functions_.roots());
  // Ctrl-C in a session, or ESC at the terminal, ends the sampling; the plot
  // or the table is then not made.
  for (std::size_t i = 0; i < xs.size() && !interrupt::requested() && !evaluator_.stopped(); ++i) {
    errors.clear();
    int argument = ws_.make_leaf(xs[i], Kind::kValue);
    if (argument == NIL || errors.any()) continue;
    double y = evaluator_.evaluate_tree(root, argument);
    if (!errors.any() && std::isfinite(y)) {
      curve.y[i] = y;
      curve.ok[i] = 1;
    }
    // A refused evaluation leaves the calls it was inside open, each with
    // its argument node: they are ended here, innermost first.
    for (int head = variables_.argument_head(); head != argument && head != NIL;
         head = variables_.argument_head())
      evaluator_.leave_user_function();
    ws_.free_node(argument);
  }
  variables_.set_argument_head(NIL);
  errors.clear();
  errors.set_quiet(false);
}

}  // namespace vorn
