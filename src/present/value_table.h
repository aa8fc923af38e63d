// Tables of values: the points of a grid, and the table as aligned columns
// or as a CSV file.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "present/svg_plot.h"

namespace vorn {

// The points from, from + step, ... that do not pass to; to itself is the
// last when the steps reach it to within rounding. Where from, to and step
// are decimals of at most 15 digits (as typed), each point is the double
// nearest to its decimal (0.3, not 0.30000000000000004), and to is reached
// when it is a whole number of steps away; otherwise the points are
// from + i * step and to is reached within 1E-9 of a step.
class TableGrid {
 public:
  // At most this many points (10,000 steps).
  static constexpr std::size_t kMaxPoints = 10001;

  enum class Fault { kNone, kBadStep, kTooMany };

  // The grid from the three numbers: kBadStep for a step of 0 or one that
  // leads away from to, kTooMany beyond kMaxPoints (the grid is then empty).
  Fault set(double from, double to, double step);

  std::size_t size() const { return count_; }
  double at(std::size_t i) const;
  std::vector<double> points() const;

 private:
  std::size_t count_ = 0;
  bool exact_ = false;
  // Exact: the points are (first_ + i * step_) * 10^scale_, in integers.
  long long first_ = 0;
  long long step_ = 0;
  int scale_ = 0;
  // Otherwise from + i * step; the last point is to when reached.
  double from_ = 0;
  double step_value_ = 0;
  double last_ = 0;
  bool ends_at_to_ = false;
};

// A number with the fewest digits that read back as the same double: plain
// from 1E-5 to below 1E16 (0.25, 1234.5, -0.00015), otherwise with an
// exponent (1.5E-7, 2E+20); 0 for zero.
void shortest_number(double v, std::string& out);

// One column of a table: its head and a value per point (the curve's ok
// false where no value could be computed).
struct TableColumn {
  std::string_view head;
  const Curve* values;
};

// The table as CSV (RFC 4180): a header row with the argument's name and
// each column's head, then one row per point, each number as
// shortest_number writes it and an empty field where there is no value;
// every record ends in CR LF, a field holding a comma, a quote or a line
// end is quoted.
std::string table_csv(std::string_view argument, std::span<const double> points,
                      std::span<const TableColumn> columns);

// The table as lines of aligned columns: the heads, then a line per point,
// each value in the layout of an answer (6 decimals), each point as a
// listing writes a number (with the digits that tell it apart from its
// neighbours), right-aligned, two blanks between columns, nothing where
// there is no value. Each line starts with the blank of the line control.
std::vector<std::string> table_lines(std::string_view argument, std::span<const double> points,
                                     std::span<const TableColumn> columns);

}  // namespace vorn
