// The unknowns of the normal form: the argument, the other variables, and
// each call or power that is no polynomial, with its inside in normal form.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "simplify/rational_function.h"

namespace vorn {

enum class KernelKind : unsigned char {
  kArgument,    // the function's argument (variable 1)
  kVariable,    // another variable: a user variable, PI, E
  kCall,        // a permanent or user function of a
  kExp,         // EXP(a); powers of it are never 0 and may be negative
  kSqrt,        // SQRT(a)
  kPowerOfSum,  // the sum a, too large to expand in its power
  kPower,       // a ^ b, b no whole number
  kRemainder,   // a % b
};

struct Kernel {
  KernelKind kind = KernelKind::kArgument;
  int code = 0;  // the variable's index or the function's number
  RatFun a;
  RatFun b;
  std::string key;  // what orders kernels: the same kernel has the same key
  int rank = 0;     // 0 the argument, 1 another variable, 2 the rest
};

// The kernels of one normal form, numbered as the ring's unknowns. They are
// ordered by rank and key whatever the order they are met in, so that a
// function's normal form does not depend on how it was written.
//
// Relations, applied to every polynomial made:
//   SQRT(a)^2 -> a (the square root is only defined where a >= 0; for a
//                   quotient n/d, num and den are multiplied through by d)
//   COS(a)^2  -> 1 - SIN(a)^2, in each unit; or, in the other presentation,
//   SIN(a)^2  -> 1 - COS(a)^2
// A cosine brings its sine along, so the first relation always holds.
class Kernels final : public Relations {
 public:
  explicit Kernels(PolyRing& ring) : ring_(ring) {}

  // The unknown of the kernel, added when it is new.
  int find_or_add(Kernel k);
  const Kernel& operator[](int u) const { return kernels_[static_cast<std::size_t>(u)]; }
  int count() const { return static_cast<int>(kernels_.size()); }

  std::string key_of(const RatFun& f) const {
    std::string s = key_of(f.num);
    s += '/';
    s += key_of(f.den);
    return s;
  }
  std::string key_of(const Poly& p) const;

  Poly reduce(Polys& p, const Poly& a) override;
  void reduce_fraction(Polys& p, Poly& num, Poly& den) override;
  // false: COS^2 is replaced (the form every computation uses); true: SIN^2.
  void set_sine_squares(bool on) { sine_squares_ = on; }
  bool sine_squares() const { return sine_squares_; }
  bool has_trig_pairs() const { return !pairs_.empty(); }
  // (sine, cosine) of each argument, in the order they were met.
  const std::vector<std::pair<int, int>>& pairs() const { return pairs_; }
  // The other member of u's pair, -1 when u is in none.
  int pair_of(int u) const {
    for (const auto& [s, c] : pairs_)
      if (u == s || u == c) return u == s ? c : s;
    return -1;
  }

 private:
  int add(Kernel k);
  bool relation_of(Polys& p, int u, Poly& s) const;

  PolyRing& ring_;
  std::vector<Kernel> kernels_;
  std::vector<std::pair<int, int>> pairs_;  // (sine, cosine) of one argument
  bool sine_squares_ = false;
};

}  // namespace vorn
