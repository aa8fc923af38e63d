// The samples of a plot: each one a walk of the function's tree with the
// argument bound, as a call of the function would make it.
#include "present/plot_samples.h"

#include <cmath>

namespace vorn {

PlotSampler::PlotSampler(Workspace& ws, Variables& variables, Functions& functions, Evaluator& evaluator)
    : ws_(ws), variables_(variables), functions_(functions), evaluator_(evaluator) {}

void PlotSampler::sample(int slot, double from, double to, Curve& curve) {
  Errors& errors = ws_.errors();
  int root = functions_.function_root(slot);
  curve.x.assign(kSamples, 0.0);
  curve.y.assign(kSamples, 0.0);
  curve.ok.assign(kSamples, 0);
  errors.set_quiet(true);
  errors.clear();
  ws_.collect_garbage(functions_.roots());
  for (int i = 0; i < kSamples; ++i) {
    double t = static_cast<double>(i) / (kSamples - 1);
    double x = i == kSamples - 1 ? to : from + (to - from) * t;
    auto at = static_cast<std::size_t>(i);
    curve.x[at] = x;
    errors.clear();
    int argument = ws_.make_leaf(x, Kind::kValue);
    if (argument == NIL || errors.any()) continue;
    double y = evaluator_.evaluate_tree(root, argument);
    if (!errors.any() && std::isfinite(y)) {
      curve.y[at] = y;
      curve.ok[at] = 1;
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

void PlotSampler::sample_at(int slot, std::span<const double> xs, Curve& curve) {
  Errors& errors = ws_.errors();
  int root = functions_.function_root(slot);
  curve.x.assign(xs.begin(), xs.end());
  curve.y.assign(xs.size(), 0.0);
  curve.ok.assign(xs.size(), 0);
  errors.set_quiet(true);
  errors.clear();
  ws_.collect_garbage(functions_.roots());
  for (std::size_t i = 0; i < xs.size(); ++i) {
    errors.clear();
    int argument = ws_.make_leaf(xs[i], Kind::kValue);
    if (argument == NIL || errors.any()) continue;
    double y = evaluator_.evaluate_tree(root, argument);
    if (!errors.any() && std::isfinite(y)) {
      curve.y[i] = y;
      curve.ok[i] = 1;
    }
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
