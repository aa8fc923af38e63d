// The work stack shared by every tree walk: no walk recurses on the call stack.
#pragma once

#include <array>
#include <cstdint>

#include "workspace/errors.h"

namespace vorn {

// Walk states kept in field A.
enum WalkState : int {
  LEFT_PENDING = 10,
  RIGHT_PENDING = 20,
  UNARY_PENDING = 30,
  CALL_PENDING = 40,
};

// 1750 entries of (VALUE double, A int16, B int16, D float); a push that would
// bring the depth to 1745 fails with the overflow message. Entries above the
// depth are never read, so reset() only sets the depth.
class WorkStack {
 public:
  static constexpr int kEntries = 1750;
  static constexpr int kUsable = 1744;

  explicit WorkStack(Errors& errors) : errors_(errors) {}

  void reset() { depth_ = 0; }
  int depth() const { return depth_; }

  // Value form: x and d are stored unchanged.
  bool push(double x, int a, int b, float d);
  bool pop(double& x, int& a, int& b, float& d);
  // Integer form: x stored as a double, d as a float; both come back
  // truncated to 32-bit integers.
  bool push_i(int x, int a, int b, int d) {
    return push(static_cast<double>(x), a, b, static_cast<float>(d));
  }
  bool pop_i(int& x, int& a, int& b, int& d);

 private:
  struct Entry {
    double value;
    float d;
    std::int16_t a;
    std::int16_t b;
  };
  Errors& errors_;
  int depth_ = 0;
  std::array<Entry, kEntries + 1> e_{};
};

}  // namespace vorn
