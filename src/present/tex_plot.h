// A plot as a pgfplots picture, for a LaTeX document to \input.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "present/svg_plot.h"

namespace vorn {

// What the picture writes as LaTeX math (without the $): the labels of the
// axes and one legend entry per curve; and the functions' names for the
// comment at its top.
struct TexLabels {
  std::string title;
  std::string x_label;
  std::string y_label;
  std::vector<std::string> legend;
};

// The picture: a tikzpicture with one axis whose frame shows the ranges of
// f, the ticks and their numbers as the SVG picture has them (as math), the
// labels, a grid, the axes where zero lies inside, and one \addplot of
// coordinates per curve in its colour, with a gap (a nan coordinate, under
// unbounded coords=jump) wherever the curve has one or leaves the range.
// The coordinates are in the frame's own units, 0 to 100 across each
// range, so that pgfplots draws any range a double can hold (1 to
// 1.000000001, 1E300 to 1.5E300, a logarithmic axis) without its own
// arithmetic running out; the tick numbers are VORN's. The curves are in
// the frame's units of svg_picture: log curves on a logarithmic axis.
std::string pgfplots_picture(std::span<const Curve> curves, const PlotFrame& f, const TexLabels& labels);

// A tick number of the SVG picture (2e+07, -0.5, 1E-7) as LaTeX math:
// 2 \cdot 10^{7}, -0.5, 10^{-7}.
std::string tex_tick_number(std::string_view label);

}  // namespace vorn
