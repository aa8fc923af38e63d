// The options of a plot's frame: a fixed vertical range, a logarithmic axis,
// the labels of the axes, the colours, and the pgfplots picture.
#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <set>

#include "present/svg_plot.h"
#include "present/tex_plot.h"

namespace vorn {
namespace {

std::size_t count(const std::string& text, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
  return n;
}

TEST(LogAxis, ValuesUpToZeroAreGaps) {
  Curve c{{0, 1, 2, 3, 4}, {100, 0, -5, 0.001, 7}, {1, 1, 1, 1, 0}};
  Curve l = log_curve(c);
  EXPECT_EQ(l.ok, (std::vector<unsigned char>{1, 0, 0, 1, 0}));
  EXPECT_EQ(l.y[0], 2);
  EXPECT_EQ(l.y[3], -3);
  EXPECT_EQ(l.x, c.x);
}

TEST(LogAxis, RangeEndsMoveOutToNearPowersOfTen) {
  // 1 to 1E6 has margins of 5%: both ends move out to a power of ten.
  Curve c{{0, 1, 2}, {0, 3, 6}, {1, 1, 1}};
  Range r = log_range(std::span<const Curve>(&c, 1));
  EXPECT_EQ(r.lo, -1);
  EXPECT_EQ(r.hi, 7);
  // 2 to 5 lies inside one decade, far from its ends: kept as it is.
  Curve d{{0, 1}, {std::log10(2.0), std::log10(5.0)}, {1, 1}};
  r = log_range(std::span<const Curve>(&d, 1));
  EXPECT_GT(r.lo, 0.2);
  EXPECT_LT(r.hi, 0.8);
}

TEST(LogAxis, TicksAtPowersOfTen) {
  EXPECT_EQ(log_ticks({-3, 3}), (std::vector<double>{-3, -2, -1, 0, 1, 2, 3}));
  // Many decades: every n-th, still whole powers.
  std::vector<double> wide = log_ticks({-100, 200});
  EXPECT_LE(wide.size(), 9u);
  for (double t : wide) EXPECT_EQ(t, std::floor(t));
  // Within one decade: 1, 2 and 5 times a power of ten.
  std::vector<double> narrow = log_ticks({std::log10(1.5), std::log10(9.0)});
  ASSERT_EQ(narrow.size(), 2u);
  EXPECT_NEAR(std::pow(10.0, narrow[0]), 2, 1e-12);
  EXPECT_NEAR(std::pow(10.0, narrow[1]), 5, 1e-12);
  EXPECT_TRUE(log_ticks({1, 1}).empty());
  EXPECT_EQ(log_tick_label(0), "1");
  EXPECT_EQ(log_tick_label(-3), "0.001");
  EXPECT_EQ(log_tick_label(5), "100000");
  EXPECT_EQ(log_tick_label(6), "1E6");
  EXPECT_EQ(log_tick_label(-7), "1E-7");
  EXPECT_EQ(log_tick_label(std::log10(20.0)), "20");
}

TEST(PlotColours, EveryCurveHasAColourOfItsOwnAsHex) {
  std::set<std::string> seen;
  const std::regex hex("#[0-9a-f]{6}");
  for (std::size_t i = 0; i < 40; ++i) {
    std::string c = curve_colour(i);
    EXPECT_TRUE(std::regex_match(c, hex)) << c;
    seen.insert(c);
  }
  EXPECT_EQ(seen.size(), 40u);
  EXPECT_EQ(curve_colour(0), "#1f77b4");
}

TEST(PlotSvg, AxesAreLabelledAndALogAxisSaysSo) {
  Curve c{{1, 2, 3}, {1, 2, 3}, {1, 1, 1}};
  Curve l = log_curve(c);
  std::string picture = svg_picture(std::span<const Curve>(&l, 1), {}, {{1, 3}, {-1, 1}, true, "T", "F, G'"});
  EXPECT_NE(picture.find("font-style=\"italic\">T</text>"), std::string::npos);
  EXPECT_NE(picture.find("rotate(-90"), std::string::npos);
  EXPECT_NE(picture.find(">F, G&apos;</text>"), std::string::npos);
  EXPECT_NE(picture.find("y from 0.1 to 10, logarithmic"), std::string::npos);
  EXPECT_NE(picture.find(">0.1</text>"), std::string::npos);
}

TEST(TexPlot, TickNumbersAsMath) {
  EXPECT_EQ(tex_tick_number("-0.5"), "-0.5");
  EXPECT_EQ(tex_tick_number("2e+07"), "2 \\cdot 10^{7}");
  EXPECT_EQ(tex_tick_number("1e-05"), "10^{-5}");
  EXPECT_EQ(tex_tick_number("-1e+300"), "-10^{300}");
  EXPECT_EQ(tex_tick_number("1E-7"), "10^{-7}");
  EXPECT_EQ(tex_tick_number("1.5e+300"), "1.5 \\cdot 10^{300}");
}

TEST(TexPlot, OneAddplotPerCurveWithGapsLabelsAndLegend) {
  // A pole between the third and the fourth sample, a refused value at the
  // sixth: three pieces, two gaps.
  Curve f{{0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, -2, -1, 0, 1, 2}, {1, 1, 1, 1, 1, 0, 1, 1}};
  f.y[2] = 1000;
  f.y[3] = -1000;
  Curve none{{0, 7}, {0, 0}, {0, 0}};
  Curve curves[] = {f, none};
  TexLabels labels{"F, G", "X", "F, G", {"F(X) = X", "G(X)"}};
  std::string tex = pgfplots_picture(curves, {{0, 7}, {-3, 3}, false, "X", "F, G"}, labels);
  EXPECT_EQ(tex.rfind("% VORN plot of F, G\n", 0), 0u);
  EXPECT_EQ(count(tex, "\\begin{tikzpicture}"), 1u);
  EXPECT_EQ(count(tex, "\\end{tikzpicture}"), 1u);
  EXPECT_EQ(count(tex, "\\addplot[color=vorncurve"), 2u);
  EXPECT_EQ(count(tex, ",nan)"), 2u);  // at the pole, at the refused value
  EXPECT_NE(tex.find("\\addlegendentry{$F(X) = X$}"), std::string::npos);
  EXPECT_NE(tex.find("\\addlegendentry{$G(X)$}"), std::string::npos);
  EXPECT_NE(tex.find("xlabel={$X$}, ylabel={$F, G$}"), std::string::npos);
  EXPECT_NE(tex.find("\\definecolor{vorncurve1}{HTML}{1F77B4}"), std::string::npos);
  EXPECT_NE(tex.find("unbounded coords=jump"), std::string::npos);
  // The curve without values keeps its legend entry through one coordinate
  // outside the frame; every other lies in the frame's units.
  EXPECT_EQ(count(tex, "(-1,-1)"), 1u);
  std::regex coordinate("\\((-?[0-9.]+),(-?[0-9.]+|nan)\\)");
  std::string data = tex.substr(tex.find("\\addplot[color"));
  for (auto it = std::sregex_iterator(data.begin(), data.end(), coordinate); it != std::sregex_iterator();
       ++it) {
    if ((*it)[0] == "(-1,-1)") continue;
    double x = std::stod((*it)[1]);
    EXPECT_GE(x, 0);
    EXPECT_LE(x, 100);
    if ((*it)[2] != "nan") {
      double y = std::stod((*it)[2]);
      EXPECT_GE(y, 0);
      EXPECT_LE(y, 100);
    }
  }
  // The axes where zero lies inside the ranges.
  EXPECT_EQ(count(tex, "forget plot"), 2u);
}

TEST(TexPlot, ALogAxisHasPowersOfTenAndNoZeroLine) {
  Curve c{{-1, 1}, {-2, 2}, {1, 1}};
  TexLabels labels{"E", "X", "E", {"E(X) = e^{X}"}};
  std::string tex =
      pgfplots_picture(std::span<const Curve>(&c, 1), {{-1, 1}, {-2, 2}, true, "X", "E"}, labels);
  EXPECT_NE(tex.find("yticklabels={{$10^{-2}$},{$10^{-1}$},{$10^{0}$},{$10^{1}$},{$10^{2}$}}"),
            std::string::npos);
  EXPECT_EQ(count(tex, "forget plot"), 1u);  // x = 0 only
}

}  // namespace
}  // namespace vorn
