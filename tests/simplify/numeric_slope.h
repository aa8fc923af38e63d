// The slope of a function at a point from central differences, for the
// derivative properties.
#pragma once

#include <algorithm>
#include <cmath>

namespace vorn::testing {

// The slope of f at x from central differences at two steps, extrapolated;
// false where f varies too fast at x for the differences to agree (a pole
// nearby, a very high frequency) or is not defined around x. at(y) gives
// f(y), NaN where f has no value.
template <class At>
bool numeric_slope(At&& at, double x, double& slope, double& tolerance) {
  double h = 1e-4 * std::max(1.0, std::fabs(x));
  double c1 = (at(x + h) - at(x - h)) / (2 * h);
  double c2 = (at(x + h / 2) - at(x - h / 2)) / h;
  double v = at(x);
  if (!std::isfinite(c1) || !std::isfinite(c2) || !std::isfinite(v) || std::fabs(v) > 1e6) return false;
  if (std::fabs(c1 - c2) > 1e-2 * (1 + std::fabs(c2))) return false;
  slope = (4 * c2 - c1) / 3;
  // What is left of the truncation error, plus the rounding of the values.
  tolerance = std::fabs(c1 - c2) + 1e-5 * (1 + std::fabs(slope)) + 1e-12 * std::fabs(v) / h;
  return true;
}

}  // namespace vorn::testing
