// The work stack shared by every tree walk: no walk recurses on the call stack.
#pragma once

#include <array>
#include <cstdint>

#include "workspace/errors.h"

namespace vorn {

// Walk states kept in field A.
enum WalkState : int {
  kLeftPending = 10,
  kRightPending = 20,
  kUnaryPending = 30,
  kCallPending = 40,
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
  // A walk stopped by an error drops what it pushed above depth, so the
  // entries of the walks below it stay intact.
  void unwind_to(int depth) {
    if (depth >= 0 && depth < depth_) depth_ = depth;
  }
  int depth() const { return depth_; }
  // Whether one more push fits.
  bool room() const { return depth_ + 1 < kUsable + 1; }

  // Value form: x and d are stored unchanged.
  bool push(double x, int a, int b, float d) {
    if (!room()) return overflow();
    Entry& e = e_[static_cast<std::size_t>(++depth_)];
    e.value = x;
    e.a = static_cast<std::int16_t>(a);
    e.b = static_cast<std::int16_t>(b);
    e.d = d;
    return true;
  }
  bool pop(double& x, int& a, int& b, float& d) {
    if (depth_ < 1) return underflow();
    const Entry& e = e_[static_cast<std::size_t>(depth_--)];
    x = e.value;
    a = e.a;
    b = e.b;
    d = e.d;
    return true;
  }
  // Integer form: x stored as a double, d as a float; both come back
  // truncated to 32-bit integers.
  bool push_i(int x, int a, int b, int d) {
    return push(static_cast<double>(x), a, b, static_cast<float>(d));
  }
  // Integer form, X and A only.
  bool pop_i(int& x, int& a) {
    if (depth_ < 1) return underflow();
    const Entry& e = e_[static_cast<std::size_t>(depth_--)];
    x = trunc_i(e.value);
    a = e.a;
    return true;
  }
  bool pop_i(int& x, int& a, int& b, int& d) {
    double xv = 0.0;
    float dv = 0.0f;
    if (!pop(xv, a, b, dv)) return false;
    x = trunc_i(xv);
    d = trunc_i(dv);
    return true;
  }

  struct Entry {
    double value;
    float d;
    std::int16_t a;
    std::int16_t b;
  };
  // A walk may hold the top entry itself in place of the depth, so that its
  // steps never read the depth back from the stack (the evaluator and the
  // tree builder do, for speed): top() is the entry at the depth (entry 0
  // when the stack is empty), a push is refused when the top is
  // last_usable() (with overflow(), as push refuses it) and a pop when it is
  // bottom(); set_top() gives the depth back. Only the fields the walk reads
  // again need be written.
  Entry* top() { return e_.data() + depth_; }
  const Entry* bottom() const { return e_.data(); }
  const Entry* last_usable() const { return e_.data() + kUsable; }
  void set_top(const Entry* top) { depth_ = static_cast<int>(top - e_.data()); }
  // The messages of a refused push and of a pop of the empty stack; false.
  bool overflow();
  bool underflow();

 private:
  // Truncation that never overflows: values beyond the 32-bit range saturate.
  // Truncation toward zero, held at the ends of int; NaN gives 0. Inside
  // the open range the conversion itself truncates and is defined.
  static int trunc_i(double v) {
    if (v > -2147483649.0 && v < 2147483648.0) return static_cast<int>(v);
    if (v >= 2147483648.0) return 2147483647;
    if (v <= -2147483649.0) return -2147483647 - 1;
    return 0;
  }
  Errors& errors_;
  int depth_ = 0;
  std::array<Entry, kEntries + 1> e_;  // read only at or below the depth
};

}  // namespace vorn
