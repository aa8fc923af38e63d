// The work stack.
#include "parse/work_stack.h"

#include <cmath>

namespace vorn {

namespace {
// Truncation that never overflows: values beyond the 32-bit range saturate.
int trunc_i(double v) {
  // NaN fails both range tests below and would reach the cast, where the conversion is undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int>(v);
}
}  // namespace

bool WorkStack::push(double x, int a, int b, float d) {
  if (depth_ + 1 >= kUsable + 1) {
    errors_.report(" ! OUT OF MEMORY (PERHAPS A SELF REFERENCING USER FUNCTION)");
    return false;
  }
  // Slot 0 is never used: the first push fills slot 1, so depth_ is also the index of the top
  // entry.
  Entry& e = e_[static_cast<std::size_t>(++depth_)];
  e.value = x;
  e.a = static_cast<std::int16_t>(a);
  e.b = static_cast<std::int16_t>(b);
  e.d = d;
  return true;
}

bool WorkStack::pop(double& x, int& a, int& b, float& d) {
  if (depth_ < 1) {
    errors_.report(" ! PROBLEM DURING EQUATION ANALYSIS ");
    return false;
  }
  const Entry& e = e_[static_cast<std::size_t>(depth_--)];
  x = e.value;
  a = e.a;
  b = e.b;
  d = e.d;
  return true;
}

bool WorkStack::pop_i(int& x, int& a, int& b, int& d) {
  double xv;
  float dv;
  // An empty stack leaves xv and dv unset, so x and d keep the caller's values.
  if (!pop(xv, a, b, dv)) return false;
  x = trunc_i(xv);
  // A float holds whole numbers exactly only up to 2^24: 16777217 given to push_i comes back as
  // 16777216.
  d = trunc_i(dv);
  return true;
}

}  // namespace vorn
