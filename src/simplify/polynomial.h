// Polynomials with exact coefficients in a few unknowns, and their greatest
// common divisor: the arithmetic under the normal form.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "simplify/exact_number.h"

namespace vorn {

// Unknowns are numbered 0..kMaxUnknowns-1; a monomial holds one exponent for
// each. An unknown may be marked as one whose powers are never 0 (an
// exponential): only those take negative exponents.
inline constexpr int kMaxUnknowns = 24;

struct Monomial {
  std::array<std::int16_t, kMaxUnknowns> e{};
  bool operator==(const Monomial& o) const { return e == o.e; }
  bool is_one() const {
    for (std::int16_t x : e)
      if (x != 0) return false;
    return true;
  }
};

struct Term {
  Monomial m;
  Rational c;
};

// Terms in falling order of their monomials, none with coefficient 0.
using Poly = std::vector<Term>;

// The unknowns in use, their order and the work allowed. Monomials compare
// lexicographically, unknown by unknown in the order of rank (the first
// unknown of order() decides first). Adding an unknown never reorders
// polynomials made before it: they do not hold it.
class PolyRing {
 public:
  static constexpr std::size_t kMaxTerms = 600;
  static constexpr long kWork = 1'000'000;

  // A new unknown placed at rank position (0 = first); its number.
  int add_unknown(std::size_t position, bool never_zero);
  int unknowns() const { return static_cast<int>(order_.size()); }
  std::span<const int> order() const { return order_; }
  bool never_zero(int u) const { return never_zero_[static_cast<std::size_t>(u)]; }

  // > 0 when a comes before b (is the greater), 0 when equal.
  int compare(const Monomial& a, const Monomial& b) const {
    for (int u : order_) {
      std::int16_t x = a.e[static_cast<std::size_t>(u)], y = b.e[static_cast<std::size_t>(u)];
      if (x != y) return x > y ? 1 : -1;
    }
    return 0;
  }
  // Counts n steps of work; throws NormalFormBound past the allowance.
  void spend(long n) {
    work_ += n;
    if (work_ > kWork) throw NormalFormBound{};
  }
  long work() const { return work_; }

 private:
  std::vector<int> order_;
  std::array<bool, kMaxUnknowns> never_zero_{};
  long work_ = 0;
};

// The operations, each on polynomials of one ring. Sizes are bounded: a
// result of more than kMaxTerms terms, an exponent outside +-1000 or a
// coefficient past the number bound throws NormalFormBound.
class Polys {
 public:
  explicit Polys(PolyRing& ring) : r_(ring) {}

  static Poly constant(const Rational& c);
  Poly unknown(int u, int exponent = 1);
  static bool is_constant(const Poly& p) { return p.empty() || (p.size() == 1 && p[0].m.is_one()); }
  static Rational constant_of(const Poly& p) { return p.empty() ? Rational() : p[0].c; }

  Poly add(const Poly& a, const Poly& b);
  Poly sub(const Poly& a, const Poly& b);
  static Poly neg(Poly a);
  Poly scale(const Poly& a, const Rational& c);
  Poly mul(const Poly& a, const Poly& b);
  Poly mul_monomial(const Poly& a, const Monomial& m, bool divide = false);
  Poly power(const Poly& a, int n);
  bool equal(const Poly& a, const Poly& b) const;

  // The highest exponent of u (0 for a polynomial without it; the zero
  // polynomial too).
  static int degree(const Poly& p, int u);
  // The coefficient of u^k, a polynomial without u.
  Poly coefficient(const Poly& p, int u, int k);
  // Each unknown's lowest exponent over the terms (0 for the zero polynomial).
  static Monomial lowest(const Poly& p);

  // a / b when b divides a exactly; false otherwise. b not 0.
  bool divide(const Poly& a, const Poly& b, Poly& q);
  // The greatest common divisor, with whole coefficients without a common
  // factor and a positive leading coefficient (1 when a or b is a nonzero
  // constant; the other, so normalised, when one is 0).
  Poly gcd(const Poly& a, const Poly& b);
  // The positive gcd of the numerators over the lcm of the denominators: a
  // divided by it has whole coefficients without a common factor.
  static Rational content(const Poly& a);
  // a over its content, with a positive leading coefficient.
  Poly primitive(const Poly& a);

  // The derivative in u, u taken as an unknown of its own.
  Poly derivative(const Poly& a, int u);
  // a = f1 * f2^2 * f3^3 ...: the square-free factors fi (1 for none) of a
  // polynomial without a monomial factor, in its first unknown u; a's
  // content in u must be 1.
  std::vector<Poly> square_free(const Poly& a, int u);
  // The first unknown in rank order that a holds, -1 for a constant.
  int main_unknown(const Poly& a) const { return main_unknown(a, Poly{}); }
  Poly content_in(const Poly& a, int u);

  // Substitutes for u^2 the polynomial s (which holds no u), until no term
  // holds u to a power above 1.
  Poly reduce_square(const Poly& a, int u, const Poly& s);

  PolyRing& ring() { return r_; }

 private:
  Poly normalised(std::vector<Term> terms);
  void check_size(std::size_t terms) const {
    if (terms > PolyRing::kMaxTerms) throw NormalFormBound{};
  }
  int main_unknown(const Poly& a, const Poly& b) const;
  Poly gcd_in(const Poly& a, const Poly& b, int u);
  Poly pseudo_remainder(const Poly& a, const Poly& b, int u);

  PolyRing& r_;
};

}  // namespace vorn
