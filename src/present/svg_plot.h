// A drawing of sampled curves as an SVG picture: the ranges, the visible
// pieces of each curve, the ticks and the picture's text.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorn {

// The samples of one function: y[i] at x[i]; ok[i] false where no value
// could be computed.
struct Curve {
  std::vector<double> x;
  std::vector<double> y;
  std::vector<unsigned char> ok;
};

struct Range {
  double lo;
  double hi;
};

struct Point {
  double x;
  double y;
};

// The vertical range from the values of all curves: the values between the
// 5th and the 95th percentile set the core; the smallest and the largest
// value are kept when they lie within twice the core's height of it, and
// otherwise (a pole: TANR(X), 1/X) the range stops one core's height beyond
// it. A margin of 5% is added on each side. Without any value: -1 to 1.
Range value_range(std::span<const Curve> curves);

// The pieces of the curve that the drawing shows, each a line of at least
// two points. A piece ends where a value cannot be computed and where the
// curve leaves the range; a step between two samples that leaves the range
// is drawn up to its edge only when the curve goes on the same way on the
// inside (a step across a pole, from one side to the other, is a gap).
std::vector<std::vector<Point>> visible_pieces(const Curve& c, Range r);

// Tick positions for the range: steps of 1, 2 or 5 times a power of ten,
// about eight of them.
std::vector<double> ticks(Range r);

// The text of a tick at the step of its axis: no more digits than the step
// needs, and 0 for a tick at zero.
std::string tick_label(double v, double step);

// A logarithmic axis is drawn in powers of ten: its curves hold the
// logarithms of their values, and its range their range.
// The curve with log10 of each value above 0; the others are missing.
Curve log_curve(const Curve& c);
// The range of such curves as value_range gives it, each end moved out to
// a power of ten that lies within a fifth of the range's height.
Range log_range(std::span<const Curve> log_curves);
// Ticks at the powers of ten (the logarithms, whole numbers) inside the
// range, every n-th of them where more than eight lie inside; where fewer
// than two do, at 1, 2 and 5 times the powers of ten.
std::vector<double> log_ticks(Range r);
// The number at such a tick: 0.001 to 100000 in full, else 1E-7, 1E12.
std::string log_tick_label(double t);

// The ticks of an axis and their numbers, linear or in powers of ten.
struct AxisTicks {
  std::vector<double> at;
  std::vector<std::string> labels;
};
AxisTicks axis_ticks(Range r, bool logarithmic);

// What the frame of a plot shows: the ranges (the vertical one of the
// logarithms on a logarithmic axis) and the labels of the axes.
struct PlotFrame {
  Range x;
  Range y;
  bool log_y = false;
  std::string_view x_label;  // the argument's name, under the frame
  std::string_view y_label;  // the functions' names, beside it
};

// What the picture shows of each function: its name and typed-style text.
struct LegendEntry {
  std::string_view name;
  std::string_view argument;
  std::string_view text;
};

// The whole SVG picture: a frame with the grid, ticks and numbers of both
// ranges, the axes where zero lies inside, the labels of the axes, one
// colour per curve and a legend below with each function's line (escaped
// for XML). The curves are drawn in the frame's units: log curves on a
// logarithmic axis.
std::string svg_picture(std::span<const Curve> curves, std::span<const LegendEntry> legend,
                        const PlotFrame& f);

// The colour of curve i as #rrggbb: a fixed palette, then hues spread
// around the circle.
std::string curve_colour(std::size_t i);

// Text for XML character data and attribute values.
void xml_escape(std::string_view text, std::string& out);

// The file name a plot of the function gets: letters, digits and "_" kept,
// each prime "_d", any other character "_", and ".svg" after it
// (F' -> F_d.svg).
std::string plot_file_name(std::string_view function_name);

}  // namespace vorn
