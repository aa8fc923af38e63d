// Tables of values: the points of a grid, the numbers of a CSV file, the
// CSV text and the aligned columns.
#include "present/value_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace vorn {
namespace {

std::vector<double> grid_of(double from, double to, double step) {
  TableGrid g;
  EXPECT_EQ(g.set(from, to, step), TableGrid::Fault::kNone) << from << " " << to << " " << step;
  return g.points();
}

TEST(TableGrid, DecimalStepsGiveTheNearestDoubles) {
  struct Case {
    double from, to, step;
    std::vector<double> points;
  } cases[] = {
      {0, 1, 0.25, {0, 0.25, 0.5, 0.75, 1}},
      // Each point is the double of its decimal, never 3 * 0.1.
      {0, 0.5, 0.1, {0, 0.1, 0.2, 0.3, 0.4, 0.5}},
      {-1, 1, 0.7, {-1, -0.3, 0.4}},
      {1, 0, -0.5, {1, 0.5, 0}},
      {2.5, 2.5, 1, {2.5}},
      {2.5, 2.5, -1, {2.5}},
      {1e20, 3e20, 1e20, {1e20, 2e20, 3e20}},
      {0.0001, 0.0003, 0.0001, {0.0001, 0.0002, 0.0003}},
      {-360, 360, 180, {-360, -180, 0, 180, 360}},
  };
  for (const Case& c : cases) EXPECT_EQ(grid_of(c.from, c.to, c.step), c.points) << c.from << " " << c.step;
}

TEST(TableGrid, OtherNumbersStepAndReachToWithinRounding) {
  // 1/3 has 16 digits: the points are from + i * step, and the last is to
  // itself where three steps reach it but for rounding.
  std::vector<double> p = grid_of(0, 1, 1.0 / 3);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_EQ(p[1], 1.0 / 3);
  EXPECT_EQ(p.back(), 1.0);
  p = grid_of(0, 1, 0.3000000000000001);
  ASSERT_EQ(p.size(), 4u);
  EXPECT_LT(p.back(), 1.0);
  p = grid_of(1.0 / 3, 2.0 / 3, 1.0 / 3);
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p.back(), 2.0 / 3);
}

TEST(TableGrid, ABadStepOrTooManyPointsIsRefused) {
  TableGrid g;
  EXPECT_EQ(g.set(0, 1, 0), TableGrid::Fault::kBadStep);
  EXPECT_EQ(g.set(0, 1, -0.5), TableGrid::Fault::kBadStep);
  EXPECT_EQ(g.set(1, 0, 0.5), TableGrid::Fault::kBadStep);
  EXPECT_EQ(g.set(0, 1, 1.0 / 3 * -1), TableGrid::Fault::kBadStep);
  EXPECT_EQ(g.set(0, 1, 0.00005), TableGrid::Fault::kTooMany);
  EXPECT_EQ(g.size(), 0u);
  EXPECT_EQ(g.set(0, 1e300, 1e-300), TableGrid::Fault::kTooMany);
  EXPECT_EQ(g.set(0, 1, 1e-300), TableGrid::Fault::kTooMany);
  // The bound itself holds: 10,000 steps.
  EXPECT_EQ(g.set(0, 1, 0.0001), TableGrid::Fault::kNone);
  EXPECT_EQ(g.size(), TableGrid::kMaxPoints);
  EXPECT_EQ(g.set(0, 1, 1.0 / 10000), TableGrid::Fault::kNone);
  EXPECT_EQ(g.set(0, 1, 1.0 / 3 / 3333.4), TableGrid::Fault::kNone);
  EXPECT_EQ(g.set(0, 10000, 1), TableGrid::Fault::kNone);
  EXPECT_EQ(g.size(), TableGrid::kMaxPoints);
  EXPECT_EQ(g.set(0, 10001, 1), TableGrid::Fault::kTooMany);
}

TEST(ShortestNumber, TheFewestDigitsThatReadBack) {
  struct Case {
    double v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {-0.0, "0"},
      {1, "1"},
      {-2.5, "-2.5"},
      {0.1 + 0.2, "0.30000000000000004"},
      {1.0 / 3, "0.3333333333333333"},
      {1234.5, "1234.5"},
      {0.00015, "0.00015"},
      {0.00001, "0.00001"},
      {0.0000015, "1.5E-6"},
      {1e15, "1000000000000000"},
      {1e16, "1E+16"},
      {-1.5e300, "-1.5E+300"},
      {5e-324, "5E-324"},
      {1.7976931348623157e308, "1.7976931348623157E+308"},
  };
  for (const Case& c : cases) {
    std::string out;
    shortest_number(c.v, out);
    EXPECT_EQ(out, c.text) << c.v;
    EXPECT_EQ(std::strtod(out.c_str(), nullptr), c.v) << out;
  }
}

Curve curve_of(std::vector<double> y, std::vector<unsigned char> ok) {
  Curve c;
  c.x.assign(y.size(), 0);
  c.y = std::move(y);
  c.ok = std::move(ok);
  return c;
}

TEST(ValueTable, CsvHasAHeaderARowPerPointAndEmptyFieldsForRefusedValues) {
  std::vector<double> points = {0, 0.5, 1};
  Curve f = curve_of({0, 0.25, 1}, {1, 1, 1});
  Curve g = curve_of({0, -0.6931471805599453, 0}, {0, 1, 1});
  TableColumn columns[] = {{"F", &f}, {"G'", &g}};
  EXPECT_EQ(table_csv("X", points, columns), "X,F,G'\r\n0,0,\r\n0.5,0.25,-0.6931471805599453\r\n1,1,0\r\n");
  // A head that holds a comma or a quote is quoted.
  TableColumn odd[] = {{"A,B", &f}, {"Q\"", &g}};
  EXPECT_EQ(table_csv("X", std::span<const double>(points).first(1), odd), "X,\"A,B\",\"Q\"\"\"\r\n0,0,\r\n");
}

TEST(ValueTable, LinesAreAlignedColumns) {
  std::vector<double> points = {0, 0.5, 10};
  Curve f = curve_of({0, 0.25, 100}, {1, 1, 1});
  Curve g = curve_of({0, -2.5, 0}, {0, 1, 0});
  TableColumn columns[] = {{"F", &f}, {"LONGNAME", &g}};
  std::vector<std::string> lines = table_lines("TIME", points, columns);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], "     TIME         F   LONGNAME");
  EXPECT_EQ(lines[1], "        0         0");
  EXPECT_EQ(lines[2], " 0.500000  0.250000  -2.500000");
  EXPECT_EQ(lines[3], "       10       100");
}

}  // namespace
}  // namespace vorn
