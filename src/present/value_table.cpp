// Tables of values: the grid of points, their numbers, CSV and columns.
#include "present/value_table.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "present/number_text.h"
#include "workspace/number_conversion.h"

namespace vorn {

namespace {

// The largest integer up to which every integer is a double.
constexpr long long kExactLimit = 1LL << 53;

// A decimal as an integer and a power of ten: v = m * 10^scale exactly as
// its shortest digits say, with |m| at most 15 digits. False where v needs
// more digits. Zero gives m 0 and the largest scale (it puts no limit on
// the common one).
bool as_decimal(double v, long long& m, int& scale) {
  m = 0;
  scale = INT_MAX;
  if (v == 0) return true;
  DecimalDigits d;
  if (!shortest_digits(v, d) || d.count > 15) return false;
  for (int i = 0; i < d.count; ++i) m = m * 10 + (d.digits[static_cast<std::size_t>(i)] - '0');
  if (v < 0) m = -m;
  scale = d.exponent - d.count;
  return true;
}

// m * 10^up, false when it leaves the integers that are doubles.
bool raise(long long m, int up, long long& out) {
  for (int i = 0; i < up; ++i) {
    if (m > kExactLimit / 10 || m < -kExactLimit / 10) return false;
    m *= 10;
  }
  if (m > kExactLimit || m < -kExactLimit) return false;
  out = m;
  return true;
}

}  // namespace

TableGrid::Fault TableGrid::set(double from, double to, double step) {
  count_ = 0;
  if (!(step != 0) || !std::isfinite(step) || !std::isfinite(from) || !std::isfinite(to))
    return Fault::kBadStep;
  long long mf = 0, mt = 0, ms = 0;
  int sf = 0, st = 0, ss = 0;
  exact_ = as_decimal(from, mf, sf) && as_decimal(to, mt, st) && as_decimal(step, ms, ss);
  if (exact_) {
    int k = std::min({sf, st, ss});
    long long f = 0, t = 0, s = 0;
    exact_ = k >= -22 && k <= 22 && raise(mf, sf == INT_MAX ? 0 : sf - k, f) &&
             raise(mt, st == INT_MAX ? 0 : st - k, t) && raise(ms, ss - k, s);
    if (exact_) {
      long long span = t - f;
      if (span != 0 && (span < 0) != (s < 0)) return Fault::kBadStep;
      long long n = span / s;
      if (n >= static_cast<long long>(kMaxPoints)) return Fault::kTooMany;
      first_ = f;
      step_ = s;
      scale_ = k;
      count_ = static_cast<std::size_t>(n) + 1;
      return Fault::kNone;
    }
  }
  from_ = from;
  step_value_ = step;
  last_ = to;
  if (from == to) {
    count_ = 1;
    ends_at_to_ = true;
    return Fault::kNone;
  }
  double steps = (to - from) / step;
  if (!(steps >= 0)) return Fault::kBadStep;
  if (!(steps < static_cast<double>(kMaxPoints))) return Fault::kTooMany;
  double whole = std::nearbyint(steps);
  ends_at_to_ = std::fabs(steps - whole) <= 1e-9;
  double n = ends_at_to_ ? whole : std::floor(steps);
  count_ = static_cast<std::size_t>(n) + 1;
  if (count_ > kMaxPoints) {
    count_ = 0;
    return Fault::kTooMany;
  }
  return Fault::kNone;
}

double TableGrid::at(std::size_t i) const {
  if (exact_) {
    long long m = first_ + static_cast<long long>(i) * step_;
    double v = scaled_decimal(static_cast<std::uint64_t>(m < 0 ? -m : m), scale_);
    return m < 0 ? -v : v;
  }
  if (ends_at_to_ && i + 1 == count_) return last_;
  return from_ + static_cast<double>(i) * step_value_;
}

std::vector<double> TableGrid::points() const {
  std::vector<double> p(count_);
  for (std::size_t i = 0; i < count_; ++i) p[i] = at(i);
  return p;
}

void shortest_number(double v, std::string& out) {
  DecimalDigits d;
  if (!shortest_digits(v, d)) {
    out += '0';
    return;
  }
  if (v < 0) out += '-';
  std::string_view digits(d.digits.data(), static_cast<std::size_t>(d.count));
  if (d.exponent > -5 && d.exponent <= 16) {
    append_place_value(d, out);
    return;
  }
  out += digits.front();
  if (digits.size() > 1) out.append(".").append(digits.substr(1));
  int exponent = d.exponent - 1;
  out += exponent < 0 ? "E-" : "E+";
  out += std::to_string(exponent < 0 ? -exponent : exponent);
}

namespace {

// A CSV field: quoted, its quotes doubled, when it holds a comma, a quote
// or a line end.
void csv_field(std::string_view text, std::string& out) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    out += text;
    return;
  }
  out += '"';
  for (char c : text) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

bool has_value(const TableColumn& c, std::size_t i) {
  return i < c.values->ok.size() && c.values->ok[i] != 0 && std::isfinite(c.values->y[i]);
}

// A number as an answer shows it (listed: as a listing does, with the
// digits that read back as it), without the blanks of its field.
std::string answer_number(double v, bool listed = false) {
  char buf[32];
  int w = listed ? listed_number_text(v, buf, 30, 6, false) : number_text(v, buf, 24, 6, false);
  std::string_view t(buf, static_cast<std::size_t>(w));
  std::size_t start = t.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string() : std::string(t.substr(start));
}

}  // namespace

std::string table_csv(std::string_view argument, std::span<const double> points,
                      std::span<const TableColumn> columns) {
  std::string out;
  csv_field(argument, out);
  for (const TableColumn& c : columns) {
    out += ',';
    csv_field(c.head, out);
  }
  out += "\r\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    shortest_number(points[i], out);
    for (const TableColumn& c : columns) {
      out += ',';
      if (has_value(c, i)) shortest_number(c.values->y[i], out);
    }
    out += "\r\n";
  }
  return out;
}

std::vector<std::string> table_lines(std::string_view argument, std::span<const double> points,
                                     std::span<const TableColumn> columns) {
  // The cells column by column, the heads first; then the widths.
  std::vector<std::vector<std::string>> cells(columns.size() + 1);
  cells[0].emplace_back(argument);
  for (double x : points) cells[0].push_back(answer_number(x, true));
  for (std::size_t c = 0; c < columns.size(); ++c) {
    cells[c + 1].emplace_back(columns[c].head);
    for (std::size_t i = 0; i < points.size(); ++i)
      cells[c + 1].push_back(has_value(columns[c], i) ? answer_number(columns[c].values->y[i])
                                                      : std::string());
  }
  std::vector<std::size_t> width(cells.size(), 0);
  for (std::size_t c = 0; c < cells.size(); ++c)
    for (const std::string& s : cells[c]) width[c] = std::max(width[c], s.size());
  std::vector<std::string> lines(points.size() + 1);
  for (std::size_t r = 0; r < lines.size(); ++r) {
    std::string& line = lines[r];
    line = " ";
    for (std::size_t c = 0; c < cells.size(); ++c) {
      if (c > 0) line += "  ";
      line.append(width[c] - cells[c][r].size(), ' ');
      line += cells[c][r];
    }
    // A value missing at the end of the line leaves no blanks after the rest.
    line.erase(line.find_last_not_of(' ') + 1);
    if (line.empty()) line = " ";
  }
  return lines;
}

}  // namespace vorn
