// The pgfplots picture of a plot: the axis, its ticks and the coordinates.
#include "present/tex_plot.h"

#include <cmath>
#include <cstdio>

#include "workspace/messages.h"

namespace vorn {

namespace {

// Each range is this many of the frame's units across.
constexpr double kUnits = 100;
// Coordinates on one line of the file.
constexpr int kPerLine = 6;

bool inside(double v, Range r) { return v >= r.lo && v <= r.hi; }

double units(double v, Range r) { return (v - r.lo) / (r.hi - r.lo) * kUnits; }

std::string unit_text(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4f", v);
  return buf;
}

// A tick of a logarithmic axis as math: 10^{k}, or 2 \cdot 10^{k} and
// 5 \cdot 10^{k} between the powers.
std::string log_tick_math(double t) {
  double k = std::floor(t + 1e-9);
  double times = std::nearbyint(std::pow(10.0, t - k));
  std::string power = "10^{" + std::to_string(static_cast<long>(k)) + "}";
  return times > 1 ? std::to_string(static_cast<int>(times)) + " \\cdot " + power : power;
}

// "xtick={0,12.5000,...}" and "xticklabels={{$-2$},...}" for an axis.
void tick_options(std::string_view axis, const AxisTicks& t, Range r, bool logarithmic, std::string& out) {
  out += "  ";
  out += axis;
  out += "tick={";
  for (std::size_t i = 0; i < t.at.size(); ++i) {
    if (i > 0) out += ',';
    out += unit_text(units(t.at[i], r));
  }
  out += "},\n  ";
  out += axis;
  out += "ticklabels={";
  for (std::size_t i = 0; i < t.labels.size(); ++i) {
    out += i > 0 ? ",{$" : "{$";
    out += logarithmic ? log_tick_math(t.at[i]) : tex_tick_number(t.labels[i]);
    out += "$}";
  }
  out += "},\n";
}

// A line across the frame, left out of the legend.
void frame_line(double x1, double y1, double x2, double y2, std::string& out) {
  out += "\\addplot[black!70, thin, forget plot] coordinates {(" + unit_text(x1) + "," + unit_text(y1) +
         ") (" + unit_text(x2) + "," + unit_text(y2) + ")};\n";
}

}  // namespace

std::string tex_tick_number(std::string_view label) {
  std::size_t e = label.find_first_of("eE");
  if (e == std::string_view::npos) return std::string(label);
  std::string_view mantissa = label.substr(0, e);
  std::string_view power = label.substr(e + 1);
  bool negative = !power.empty() && power.front() == '-';
  if (!power.empty() && (power.front() == '+' || power.front() == '-')) power.remove_prefix(1);
  while (power.size() > 1 && power.front() == '0') power.remove_prefix(1);
  std::string out;
  if (mantissa == "-1") out += '-';
  else if (mantissa != "1") out.append(mantissa).append(" \\cdot ");
  out.append("10^{").append(negative ? "-" : "").append(power).append("}");
  return out;
}

std::string pgfplots_picture(std::span<const Curve> curves, const PlotFrame& f, const TexLabels& labels) {
  std::string out = "% ";
  out += text(Msg::kPlotTitle);
  out += labels.title;
  out += "\n% A pgfplots picture: \\input it after \\usepackage{pgfplots}.\n";
  out += "\\begin{tikzpicture}\n";
  // INT is \operatorname{trunc}: without amsmath it is defined here.
  out += "\\providecommand{\\operatorname}[1]{\\mathop{\\mathrm{#1}}\\nolimits}\n";
  for (std::size_t i = 0; i < curves.size(); ++i) {
    std::string hex = curve_colour(i).substr(1);
    for (char& c : hex) c = static_cast<char>(c >= 'a' && c <= 'f' ? c - 'a' + 'A' : c);
    out += "\\definecolor{vorncurve" + std::to_string(i + 1) + "}{HTML}{" + hex + "}\n";
  }
  out += "\\begin{axis}[\n  width=\\linewidth, height=0.6\\linewidth,\n";
  out += "  xmin=0, xmax=" + unit_text(kUnits) + ", ymin=0, ymax=" + unit_text(kUnits) + ",\n";
  tick_options("x", axis_ticks(f.x, false), f.x, false, out);
  tick_options("y", axis_ticks(f.y, f.log_y), f.y, f.log_y, out);
  out += "  xlabel={$" + labels.x_label + "$}, ylabel={$" + labels.y_label + "$},\n";
  out += "  grid=major, unbounded coords=jump,\n";
  out += "  legend cell align=left, legend style={at={(0.5,-0.2)}, anchor=north, draw=none},\n]\n";
  if (inside(0, f.x)) frame_line(units(0, f.x), 0, units(0, f.x), kUnits, out);
  if (inside(0, f.y) && !f.log_y) frame_line(0, units(0, f.y), kUnits, units(0, f.y), out);
  for (std::size_t i = 0; i < curves.size(); ++i) {
    out += "\\addplot[color=vorncurve" + std::to_string(i + 1) + ", thick, mark=none] coordinates {\n";
    int on_line = 0;
    bool first = true;
    std::vector<std::vector<Point>> pieces = visible_pieces(curves[i], f.y);
    // A plot without coordinates would be dropped, and the legend entries
    // after it would go to the wrong curves: it gets one outside the frame.
    if (pieces.empty()) out += "(-1,-1)\n";
    for (const std::vector<Point>& piece : pieces) {
      // A gap before each piece but the first.
      if (!first) out += "(" + unit_text(units(piece.front().x, f.x)) + ",nan)\n";
      first = false;
      on_line = 0;
      for (const Point& p : piece) {
        out += "(" + unit_text(units(p.x, f.x)) + "," + unit_text(units(p.y, f.y)) + ")";
        out += ++on_line == kPerLine ? "\n" : " ";
        if (on_line == kPerLine) on_line = 0;
      }
      if (on_line != 0) out += "\n";
    }
    out += "};\n";
    if (i < labels.legend.size()) out += "\\addlegendentry{$" + labels.legend[i] + "$}\n";
  }
  out += "\\end{axis}\n\\end{tikzpicture}\n";
  return out;
}

}  // namespace vorn
