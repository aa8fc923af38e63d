// The SVG picture of a plot: ranges from the samples, pieces, ticks, text.
#include "present/svg_plot.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string_view>

#include "workspace/messages.h"

namespace vorn {

namespace {

// The picture's size and the frame of the drawing inside it, in pixels.
constexpr double kWidth = 800;
constexpr double kHeight = 520;  // the legend starts here
constexpr double kLeft = 90;
constexpr double kRight = kWidth - 24;
constexpr double kTop = 40;
constexpr double kBottom = 450;
constexpr double kLegendLine = 20;
// Where the label of the vertical axis stands.
constexpr double kYLabel = 16;
// A legend text longer than this is shown cut; the whole text is its title.
constexpr std::size_t kLegendShown = 110;
// The names beside the vertical axis are cut beyond this.
constexpr std::size_t kYLabelShown = 60;

bool within(double v, Range r) { return v >= r.lo && v <= r.hi; }

int sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

}  // namespace

Range value_range(std::span<const Curve> curves) {
  std::vector<double> v;
  for (const Curve& c : curves)
    for (std::size_t i = 0; i < c.y.size(); ++i)
      if (c.ok[i] && std::isfinite(c.y[i])) v.push_back(c.y[i]);
  if (v.empty()) return {-1, 1};
  std::sort(v.begin(), v.end());
  double n = static_cast<double>(v.size() - 1);
  double low = v[static_cast<std::size_t>(std::floor(0.05 * n))];
  double high = v[static_cast<std::size_t>(std::ceil(0.95 * n))];
  double least = v.front();
  double most = v.back();
  double core = high - low;
  double bottom = least >= low - 2 * core ? least : low - core;
  double top = most <= high + 2 * core ? most : high + core;
  // Values near the largest double: the range stays one whose height is a
  // number (what lies beyond is clipped).
  constexpr double kReach = std::numeric_limits<double>::max() / 4;
  bottom = std::clamp(bottom, -kReach, kReach);
  top = std::clamp(top, -kReach, kReach);
  if (!(top - bottom > 1e-12 * std::max({1.0, std::fabs(top), std::fabs(bottom)}))) {
    // A constant: a band around it.
    double half = std::max(std::fabs(top) * 0.1, 1.0);
    return {top - half, top + half};
  }
  double margin = (top - bottom) * 0.05;
  return {bottom - margin, top + margin};
}

std::vector<std::vector<Point>> visible_pieces(const Curve& c, Range r) {
  std::vector<std::vector<Point>> pieces;
  std::vector<Point> piece;
  auto end_piece = [&] {
    if (piece.size() >= 2) pieces.push_back(piece);
    piece.clear();
  };
  auto usable = [&](std::size_t i) { return i < c.y.size() && c.ok[i] && std::isfinite(c.y[i]); };
  // Where the step from a to b crosses the edge of the range that b lies beyond.
  auto edge = [&](std::size_t a, std::size_t b) {
    double limit = c.y[b] > r.hi ? r.hi : r.lo;
    double t = (limit - c.y[a]) / (c.y[b] - c.y[a]);
    return Point{c.x[a] + t * (c.x[b] - c.x[a]), limit};
  };
  std::size_t n = std::min({c.x.size(), c.y.size(), c.ok.size()});
  for (std::size_t i = 0; i + 1 < n; ++i) {
    std::size_t j = i + 1;
    if (!usable(i) || !usable(j)) {
      end_piece();
      continue;
    }
    bool in_i = within(c.y[i], r);
    bool in_j = within(c.y[j], r);
    int step = sign(c.y[j] - c.y[i]);
    if (in_i && in_j) {
      if (piece.empty()) piece.push_back({c.x[i], c.y[i]});
      piece.push_back({c.x[j], c.y[j]});
    } else if (in_i) {
      // Leaving: drawn to the edge when the curve was already going that way.
      bool before = i == 0 || !usable(i - 1) || sign(c.y[i] - c.y[i - 1]) == step;
      if (before) {
        if (piece.empty()) piece.push_back({c.x[i], c.y[i]});
        piece.push_back(edge(i, j));
      }
      end_piece();
    } else if (in_j) {
      // Coming in: from the edge when the curve goes on that way.
      end_piece();
      bool after = j + 1 >= n || !usable(j + 1) || sign(c.y[j + 1] - c.y[j]) == step;
      if (after) {
        piece.push_back(edge(j, i));
        piece.push_back({c.x[j], c.y[j]});
      }
    } else {
      end_piece();
    }
  }
  end_piece();
  return pieces;
}

namespace {

double tick_step(Range r) {
  double raw = (r.hi - r.lo) / 8;
  if (!(raw > 0) || !std::isfinite(raw)) return 1;
  double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  double f = raw / magnitude;
  double nice = f < 1.5 ? 1 : f < 3 ? 2 : f < 7 ? 5 : 10;
  return nice * magnitude;
}

}  // namespace

std::vector<double> ticks(Range r) {
  std::vector<double> t;
  double step = tick_step(r);
  double first = std::ceil(r.lo / step);
  for (int k = 0; k < 40; ++k) {
    double v = (first + k) * step;
    if (v > r.hi + step * 1e-9) break;
    if (std::fabs(v) < step * 1e-9) v = 0;
    t.push_back(v);
  }
  return t;
}

std::string tick_label(double v, double step) {
  char buf[48];
  if (v == 0) return "0";
  double a = std::fabs(v);
  // The place of the step's first digit (a step that is no positive number
  // counts as 1).
  const double place = step > 0 && std::isfinite(step) ? std::floor(std::log10(step) + 1e-9) : 0;
  if (a >= 1e6 || a < 1e-4) {
    // Significant digits down to the step's place, so that ticks differ.
    double digits = std::clamp(std::floor(std::log10(a)) - place + 1, 3.0, 17.0);
    std::snprintf(buf, sizeof buf, "%.*g", static_cast<int>(digits), v);
    return buf;
  }
  int decimals = static_cast<int>(std::clamp(-place, 0.0, 20.0));
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

Curve log_curve(const Curve& c) {
  Curve l = c;
  for (std::size_t i = 0; i < l.y.size(); ++i) {
    bool positive = i < l.ok.size() && l.ok[i] && l.y[i] > 0 && std::isfinite(l.y[i]);
    l.y[i] = positive ? std::log10(l.y[i]) : 0;
    if (i < l.ok.size()) l.ok[i] = positive ? 1 : 0;
  }
  return l;
}

Range log_range(std::span<const Curve> log_curves) {
  Range r = value_range(log_curves);
  double near = (r.hi - r.lo) / 5;
  if (r.lo - std::floor(r.lo) <= near) r.lo = std::floor(r.lo);
  if (std::ceil(r.hi) - r.hi <= near) r.hi = std::ceil(r.hi);
  return r;
}

std::vector<double> log_ticks(Range r) {
  std::vector<double> t;
  if (!(r.hi > r.lo) || !std::isfinite(r.hi - r.lo)) return t;
  double first = std::ceil(r.lo - 1e-9);
  double last = std::floor(r.hi + 1e-9);
  // About eight labelled powers at most: every n-th beyond that.
  double every = std::max(1.0, std::ceil((last - first + 1) / 8));
  for (double k = std::ceil(first / every) * every; k <= last && t.size() < 40; k += every) t.push_back(k);
  if (t.size() >= 2) return t;
  // Less than two powers of ten inside: 1, 2 and 5 times them.
  t.clear();
  for (double k = std::floor(r.lo); k <= r.hi && t.size() < 40; ++k)
    for (double m : {1.0, 2.0, 5.0}) {
      double v = k + std::log10(m);
      if (v >= r.lo - 1e-9 && v <= r.hi + 1e-9) t.push_back(v);
    }
  return t;
}

std::string log_tick_label(double t) {
  double whole = std::nearbyint(t);
  char buf[48];
  if (std::fabs(t - whole) > 1e-9) {
    // 2 or 5 times a power of ten.
    std::snprintf(buf, sizeof buf, "%.3g", std::pow(10.0, t));
    return buf;
  }
  if (whole >= -4 && whole <= 5) {
    std::snprintf(buf, sizeof buf, "%.*f", whole < 0 ? static_cast<int>(-whole) : 0, std::pow(10.0, whole));
    return buf;
  }
  std::snprintf(buf, sizeof buf, "1E%d", static_cast<int>(whole));
  return buf;
}

namespace {

// The two ends of a range in words, with as many digits as tell them apart.
std::string range_words(Range r, int least) {
  char lo[40], hi[40];
  for (int digits = least;; ++digits) {
    std::snprintf(lo, sizeof lo, "%.*g", digits, r.lo);
    std::snprintf(hi, sizeof hi, "%.*g", digits, r.hi);
    if (std::string_view(lo) != std::string_view(hi) || digits == 17) break;
  }
  return std::string(lo) + " to " + hi;
}

}  // namespace

std::string curve_colour(std::size_t i) {
  static constexpr std::array<std::string_view, 8> kPalette = {"#1f77b4", "#d62728", "#2ca02c", "#9467bd",
                                                               "#ff7f0e", "#17becf", "#8c564b", "#e377c2"};
  if (i < kPalette.size()) return std::string(kPalette[i]);
  // Hues by the golden angle, saturated and dark enough to show on white:
  // hsl(hue, 70%, 40%) as red, green and blue.
  double hue = std::fmod(static_cast<double>(i) * 137.508, 360.0);
  constexpr double kLight = 0.4;
  constexpr double kChroma = (1 - (1 - 2 * kLight)) * 0.7;  // kLight below one half
  double h = hue / 60;
  double second = kChroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  double rgb[3] = {0, 0, 0};
  int sector = static_cast<int>(h) % 6;
  static constexpr int kFirst[6] = {0, 1, 1, 2, 2, 0};
  static constexpr int kSecond[6] = {1, 0, 2, 1, 0, 2};
  rgb[kFirst[sector]] = kChroma;
  rgb[kSecond[sector]] = second;
  char buf[16];
  auto byte = [&](double c) { return static_cast<int>(std::lround((c + kLight - kChroma / 2) * 255)); };
  std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(rgb[0]), byte(rgb[1]), byte(rgb[2]));
  return buf;
}

void xml_escape(std::string_view text, std::string& out) {
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: {
        unsigned char u = static_cast<unsigned char>(c);
        // Control characters and bytes outside ASCII have no place in the
        // text of an XML file that says it is UTF-8 without being so.
        if (u < 0x20 || u >= 0x7f) out += '?';
        else out += c;
      }
    }
  }
}

std::string plot_file_name(std::string_view function_name) {
  std::string f;
  for (char c : function_name) {
    if (c == ' ') continue;
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') f += c;
    else if (c == '\'') f += "_d";
    else f += '_';
  }
  if (f.empty()) f = "plot";
  return f + ".svg";
}

namespace {

// The picture's text, element by element.
class Svg {
 public:
  Svg& open(std::string_view tag) {
    s_ += '<';
    s_ += tag;
    return *this;
  }
  Svg& attr(std::string_view name, std::string_view value) {
    s_ += ' ';
    s_ += name;
    s_ += "=\"";
    s_ += value;
    s_ += '"';
    return *this;
  }
  Svg& attr(std::string_view name, double value) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", value);
    return attr(name, std::string_view(buf));
  }
  Svg& empty() {
    s_ += "/>\n";
    return *this;
  }
  Svg& body() {
    s_ += '>';
    return *this;
  }
  Svg& text(std::string_view t) {
    xml_escape(t, s_);
    return *this;
  }
  Svg& raw(std::string_view t) {
    s_ += t;
    return *this;
  }
  Svg& close(std::string_view tag) {
    s_ += "</";
    s_ += tag;
    s_ += ">\n";
    return *this;
  }
  void line(double x1, double y1, double x2, double y2) {
    open("line").attr("x1", x1).attr("y1", y1).attr("x2", x2).attr("y2", y2).empty();
  }
  void rect(double x, double y, double w, double h) {
    open("rect").attr("x", x).attr("y", y).attr("width", w).attr("height", h);
  }
  void label(double x, double y, std::string_view anchor, std::string_view t) {
    open("text").attr("x", x).attr("y", y).attr("text-anchor", anchor).body().text(t).close("text");
  }
  std::string& str() { return s_; }

 private:
  std::string s_;
};

}  // namespace

AxisTicks axis_ticks(Range r, bool logarithmic) {
  AxisTicks t;
  t.at = logarithmic ? log_ticks(r) : ticks(r);
  double step = t.at.size() > 1 ? t.at[1] - t.at[0] : 1;
  for (double v : t.at) t.labels.push_back(logarithmic ? log_tick_label(v) : tick_label(v, step));
  return t;
}

namespace {

// A text cut to n characters, "..." after it.
std::string cut(std::string_view text, std::size_t n) {
  if (text.size() <= n) return std::string(text);
  return std::string(text.substr(0, n)) + "...";
}

}  // namespace

std::string svg_picture(std::span<const Curve> curves, std::span<const LegendEntry> legend,
                        const PlotFrame& f) {
  const Range x = f.x;
  const Range y = f.y;
  const double width = kRight - kLeft;
  const double height = kBottom - kTop;
  auto px = [&](double v) { return kLeft + (v - x.lo) / (x.hi - x.lo) * width; };
  auto py = [&](double v) { return kBottom - (v - y.lo) / (y.hi - y.lo) * height; };
  double total = kHeight + kLegendLine * static_cast<double>(legend.size()) + 10;

  Svg svg;
  svg.open("?xml").attr("version", "1.0").attr("encoding", "UTF-8").raw("?>\n");
  svg.open("svg").attr("xmlns", "http://www.w3.org/2000/svg").attr("width", kWidth).attr("height", total);
  char box[64];
  std::snprintf(box, sizeof box, "0 0 %.0f %.2f", kWidth, total);
  svg.attr("viewBox", box).attr("font-family", "sans-serif").attr("font-size", "12").body().raw("\n");
  svg.open("title").body().text(vorn::text(Msg::kPlotTitle));
  for (std::size_t i = 0; i < legend.size(); ++i) svg.text(i > 0 ? ", " : "").text(legend[i].name);
  svg.close("title");
  svg.open("rect").attr("width", "100%").attr("height", "100%").attr("fill", "white").empty();

  // The grid, the axes where zero lies in the range, the frame and its ticks.
  AxisTicks xt = axis_ticks(x, false);
  AxisTicks yt = axis_ticks(y, f.log_y);
  svg.open("g").attr("stroke", "#dddddd").attr("stroke-width", "1").body().raw("\n");
  for (double v : xt.at) svg.line(px(v), kTop, px(v), kBottom);
  for (double v : yt.at) svg.line(kLeft, py(v), kRight, py(v));
  svg.close("g");
  svg.open("g").attr("stroke", "#444444").attr("stroke-width", "1.2").body().raw("\n");
  if (within(0, x)) svg.line(px(0), kTop, px(0), kBottom);
  if (within(0, y) && !f.log_y) svg.line(kLeft, py(0), kRight, py(0));
  svg.close("g");
  svg.rect(kLeft, kTop, width, height);
  svg.attr("fill", "none").attr("stroke", "black").empty();
  svg.open("g").attr("stroke", "black").body().raw("\n");
  for (double v : xt.at) svg.line(px(v), kBottom, px(v), kBottom + 5);
  for (double v : yt.at) svg.line(kLeft - 5, py(v), kLeft, py(v));
  svg.close("g");
  svg.open("g").attr("fill", "black").body().raw("\n");
  for (std::size_t i = 0; i < xt.at.size(); ++i)
    svg.label(px(xt.at[i]), kBottom + 18, "middle", xt.labels[i]);
  for (std::size_t i = 0; i < yt.at.size(); ++i) svg.label(kLeft - 8, py(yt.at[i]) + 4, "end", yt.labels[i]);
  // Both ranges in words above the frame.
  Range values = f.log_y ? Range{std::pow(10.0, y.lo), std::pow(10.0, y.hi)} : y;
  std::string caption = "x from " + range_words(x, 6) + ", y from " + range_words(values, 4);
  if (f.log_y) caption += ", logarithmic";
  svg.label(kLeft, 24, "start", caption);
  // The axes' labels: the argument under the frame, the functions beside it.
  svg.open("text").attr("x", kLeft + width / 2).attr("y", kBottom + 38).attr("text-anchor", "middle");
  svg.attr("font-style", "italic").body().text(f.x_label).close("text");
  char turn[64];
  std::snprintf(turn, sizeof turn, "rotate(-90 %.2f %.2f)", kYLabel, kTop + height / 2);
  svg.open("text").attr("x", kYLabel).attr("y", kTop + height / 2).attr("text-anchor", "middle");
  svg.attr("transform", turn)
      .attr("font-style", "italic")
      .body()
      .text(cut(f.y_label, kYLabelShown))
      .close("text");
  svg.close("g");

  // The curves, clipped to the frame.
  svg.open("clipPath").attr("id", "frame").body();
  svg.rect(kLeft, kTop, width, height);
  svg.empty().close("clipPath");
  svg.open("g").attr("clip-path", "url(#frame)").attr("fill", "none").attr("stroke-width", "1.8");
  svg.attr("stroke-linejoin", "round").body().raw("\n");
  for (std::size_t i = 0; i < curves.size(); ++i) {
    for (const std::vector<Point>& piece : visible_pieces(curves[i], y)) {
      std::string points;
      char buf[64];
      for (const Point& p : piece) {
        std::snprintf(buf, sizeof buf, "%.2f,%.2f ", px(p.x), py(p.y));
        points += buf;
      }
      points.pop_back();
      svg.open("polyline").attr("stroke", curve_colour(i)).attr("points", points).empty();
    }
  }
  svg.close("g");

  // The legend: a line in the curve's colour and the function's text.
  for (std::size_t i = 0; i < legend.size(); ++i) {
    double ly = kHeight + kLegendLine * static_cast<double>(i);
    svg.open("line").attr("x1", kLeft).attr("y1", ly - 4).attr("x2", kLeft + 30).attr("y2", ly - 4);
    svg.attr("stroke", curve_colour(i)).attr("stroke-width", "3").empty();
    std::string line(legend[i].name);
    line += '(';
    line += legend[i].argument;
    line += ") = ";
    line += legend[i].text;
    svg.open("text").attr("x", kLeft + 40).attr("y", ly).attr("xml:space", "preserve").body();
    if (line.size() > kLegendShown) {
      svg.open("title").body().text(line).raw("</title>");
      svg.text(cut(line, kLegendShown));
    } else {
      svg.text(line);
    }
    svg.close("text");
  }
  svg.close("svg");
  return std::move(svg.str());
}

}  // namespace vorn
