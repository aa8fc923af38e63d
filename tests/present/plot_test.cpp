// The samples of a plot and what the drawing makes of them: the gaps where
// no value can be computed or the curve leaves the range, and the ranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

#include "present/plot_samples.h"
#include "present/svg_plot.h"
#include "present_support.h"

namespace vorn {
namespace {

using test::System;

Curve samples(System& s, std::string_view body, double from, double to, std::string_view name = "F") {
  int status = 1;
  s.statements.define_text(name, "X", body, status);
  EXPECT_EQ(status, 0) << body;
  PlotSampler sampler(s.ws, s.variables, s.functions, s.evaluator);
  Curve c;
  sampler.sample(s.functions.find_function(name), from, to, c);
  return c;
}

// Every point of every piece lies in the range, and no step inside a piece
// goes across more than half of it.
void expect_inside(const std::vector<std::vector<Point>>& pieces, Range r) {
  for (const auto& piece : pieces) {
    ASSERT_GE(piece.size(), 2u);
    for (std::size_t i = 0; i < piece.size(); ++i) {
      EXPECT_GE(piece[i].y, r.lo);
      EXPECT_LE(piece[i].y, r.hi);
      if (i > 0) {
        EXPECT_LT(std::fabs(piece[i].y - piece[i - 1].y), (r.hi - r.lo) / 2);
      }
    }
  }
}

TEST(PlotSamples, EnoughSamplesOverTheWholeRange) {
  System s;
  Curve c = samples(s, "X^3", -10, 10);
  ASSERT_GE(c.x.size(), 400u);
  EXPECT_EQ(c.x.front(), -10);
  EXPECT_EQ(c.x.back(), 10);
  EXPECT_TRUE(std::all_of(c.ok.begin(), c.ok.end(), [](unsigned char ok) { return ok != 0; }));
  // A smooth curve keeps its whole range.
  Range r = value_range(std::span<const Curve>(&c, 1));
  EXPECT_LE(r.lo, -1000);
  EXPECT_GE(r.hi, 1000);
  EXPECT_LT(r.hi, 1200);
  auto pieces = visible_pieces(c, r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_EQ(pieces[0].size(), c.x.size());
}

TEST(PlotSamples, RefusedValuesAreGapsAndShowNoMessage) {
  System s;
  s.own_console.captured();
  Curve c = samples(s, "LOG(X)", -5, 5);
  for (std::size_t i = 0; i < c.x.size(); ++i) EXPECT_EQ(c.ok[i] != 0, c.x[i] > 0) << c.x[i];
  EXPECT_FALSE(s.errors.any());
  EXPECT_EQ(s.own_console.captured(), "");
  Range r = value_range(std::span<const Curve>(&c, 1));
  auto pieces = visible_pieces(c, r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_GT(pieces[0].front().x, 0);
  expect_inside(pieces, r);
}

TEST(PlotSamples, SquareRootStartsAtZero) {
  System s;
  Curve c = samples(s, "SQRT(X)", -4, 9);
  Range r = value_range(std::span<const Curve>(&c, 1));
  // From the smallest value (that of the first sample above 0) to 3, and a margin.
  EXPECT_LT(r.lo, 0.1);
  EXPECT_GT(r.lo, -0.2);
  EXPECT_NEAR(r.hi, 3.15, 0.01);
  auto pieces = visible_pieces(c, r);
  ASSERT_EQ(pieces.size(), 1u);
  EXPECT_GE(pieces[0].front().x, 0);
  EXPECT_LT(pieces[0].front().x, 0.02);
}

TEST(PlotSamples, PolesAreCutAndEachBranchIsAPiece) {
  System s;
  Curve c = samples(s, "TANR(X)", -10, 10);
  Range r = value_range(std::span<const Curve>(&c, 1));
  // The cut keeps the branches' shape: far below the values near the poles.
  EXPECT_GT(r.hi, 5);
  EXPECT_LT(r.hi, 40);
  EXPECT_NEAR(r.lo, -r.hi, 1);
  auto pieces = visible_pieces(c, r);
  // Six poles between -10 and 10: seven branches, none joined across a pole.
  EXPECT_EQ(pieces.size(), 7u);
  expect_inside(pieces, r);
  // A branch goes up to the edge of the drawing.
  EXPECT_DOUBLE_EQ(pieces[3].back().y, r.hi);
  EXPECT_DOUBLE_EQ(pieces[4].front().y, r.lo);
}

TEST(PlotSamples, RefusedCallsOfOtherFunctionsDoNotFillTheWorkspace) {
  System s;
  samples(s, "LOG(X)", -1, 1, "G");
  // Each refused call of G leaves its argument node behind: far more of them
  // than the workspace holds, and still every value that can be is computed.
  for (int k = 0; k < 20; ++k) {
    Curve c = samples(s, "G(X)+G(-X)", -1, 1);
    EXPECT_EQ(std::count(c.ok.begin(), c.ok.end(), 1), 0);
    Curve d = samples(s, "G(X)", -1, 1, "H");
    EXPECT_EQ(std::count(d.ok.begin(), d.ok.end(), 1), 400) << k;
  }
}

TEST(PlotRange, ConstantsAndNothing) {
  Curve c{{0, 1, 2}, {3, 3, 3}, {1, 1, 1}};
  Range r = value_range(std::span<const Curve>(&c, 1));
  EXPECT_LT(r.lo, 3);
  EXPECT_GT(r.hi, 3);
  Curve none{{0, 1}, {0, 0}, {0, 0}};
  r = value_range(std::span<const Curve>(&none, 1));
  EXPECT_EQ(r.lo, -1);
  EXPECT_EQ(r.hi, 1);
  EXPECT_TRUE(visible_pieces(none, r).empty());
}

TEST(PlotTicks, NiceStepsAndLabels) {
  std::vector<double> t = ticks({-10, 10});
  EXPECT_EQ(t, (std::vector<double>{-10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10}));
  t = ticks({-360, 360});
  EXPECT_EQ(t.front(), -300);
  EXPECT_EQ(t[1] - t[0], 100);
  EXPECT_EQ(tick_label(0.5, 0.5), "0.5");
  EXPECT_EQ(tick_label(-2, 2), "-2");
  EXPECT_EQ(tick_label(0, 0.1), "0");
  EXPECT_EQ(tick_label(0.25, 0.05), "0.25");
  EXPECT_EQ(tick_label(2e7, 1e7), "2e+07");
}

// Whatever the range the plot takes, its ticks are told apart by their
// numbers, and so are its ends in the caption's words; a step that is no
// positive number still gives a label.
TEST(PlotTicks, LabelsDifferOnEveryRange) {
  const Range ranges[] = {{1, 1 + 1e-9}, {1e6, 1e6 + 1}, {-1e6 - 1, -1e6}, {123456.5, 123456.75},
                          {0, 1e-300},   {1e-5, 2e-5},   {1e300, 1.5e300}, {-4e307, 4e307},
                          {0.1, 0.3},    {-1e-3, 1e-3},  {99999, 1000001}, {1e-4, 1e-4 + 1e-13}};
  for (const Range& r : ranges) {
    std::vector<double> t = ticks(r);
    ASSERT_GE(t.size(), 2u) << r.lo << " " << r.hi;
    double step = t[1] - t[0];
    std::set<std::string> labels;
    for (double v : t) labels.insert(tick_label(v, step));
    EXPECT_EQ(labels.size(), t.size()) << r.lo << " " << r.hi;
  }
  EXPECT_EQ(tick_label(1, 0), "1");
  EXPECT_EQ(tick_label(1e7, 0), "10000000");
  Curve c{{0, 1}, {1, 1 + 1e-9}, {1, 1}};
  std::string picture =
      svg_picture(std::span<const Curve>(&c, 1), {}, {{1, 1 + 1e-9}, {1, 1 + 1e-9}, false, "X", "F"});
  EXPECT_NE(picture.find("x from 1 to 1.000000001, y from 1 to 1.000000001"), std::string::npos);
}

// Values near the largest double: the vertical range is still one with a
// height, and the picture holds no number that is not one.
TEST(PlotRange, HugeValuesKeepAFiniteRange) {
  Curve c{{0, 1, 2, 3}, {-1.7e308, 1.7e308, -1e308, 1e308}, {1, 1, 1, 1}};
  Range r = value_range(std::span<const Curve>(&c, 1));
  EXPECT_TRUE(std::isfinite(r.hi - r.lo));
  std::string picture = svg_picture(std::span<const Curve>(&c, 1), {}, {{0, 3}, r, false, "X", "F"});
  EXPECT_EQ(picture.find("nan"), std::string::npos);
  EXPECT_EQ(picture.find("inf"), std::string::npos);
}

TEST(PlotFile, NamesAndEscapes) {
  EXPECT_EQ(plot_file_name("F"), "F.svg");
  EXPECT_EQ(plot_file_name("F'"), "F_d.svg");
  EXPECT_EQ(plot_file_name("F1''"), "F1_d_d.svg");
  EXPECT_EQ(plot_file_name("A/B.."), "A_B__.svg");
  std::string out;
  xml_escape("F(X)=X<1&Y>\"'", out);
  EXPECT_EQ(out, "F(X)=X&lt;1&amp;Y&gt;&quot;&apos;");
}

}  // namespace
}  // namespace vorn
