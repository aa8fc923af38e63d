// Quotients of polynomials kept in lowest terms: the values the normal form
// computes with.
#pragma once

#include <string>

#include "simplify/polynomial.h"

namespace vorn {

// num/den with no common factor, den's leading coefficient 1 and den holding
// no power of an unknown that is never 0 (those are moved into num).
struct RatFun {
  Poly num;
  Poly den;
};

// What the unknowns satisfy: a polynomial brought to the form the relations
// between unknowns make unique (SIN^2 replaced by 1 - COS^2 and the like).
class Relations {
 public:
  virtual ~Relations() = default;
  virtual Poly reduce(Polys& p, const Poly& a) = 0;
  // The relations whose right side is a quotient (SQRT(n/d)^2 -> n/d): they
  // change num and den together.
  virtual void reduce_fraction(Polys& p, Poly& num, Poly& den) = 0;
};

class RatFuns {
 public:
  RatFuns(Polys& polys, Relations& relations) : p_(polys), rel_(relations) {}

  static RatFun constant(const Rational& c) { return {Polys::constant(c), Polys::constant(Rational(1))}; }
  RatFun unknown(int u, int exponent = 1);
  // num/den brought to lowest terms; den must not be 0.
  RatFun make(Poly num, Poly den);
  // The same without the relations: for a form that has just been reduced
  // another way.
  RatFun lowest_terms(Poly num, Poly den);

  RatFun add(const RatFun& a, const RatFun& b);
  RatFun sub(const RatFun& a, const RatFun& b) { return add(a, neg(b)); }
  static RatFun neg(RatFun a) {
    a.num = Polys::neg(std::move(a.num));
    return a;
  }
  RatFun mul(const RatFun& a, const RatFun& b);
  RatFun div(const RatFun& a, const RatFun& b);  // b not 0
  RatFun scale(const RatFun& a, const Rational& c) { return {p_.scale(a.num, c), a.den}; }

  static bool is_zero(const RatFun& a) { return a.num.empty(); }
  static bool is_constant(const RatFun& a) { return Polys::is_constant(a.num) && Polys::is_constant(a.den); }
  static bool is_polynomial(const RatFun& a) { return Polys::is_constant(a.den); }
  static Rational constant_of(const RatFun& a) { return Polys::constant_of(a.num); }
  // Whether it reads as negative: the leading coefficient of num is.
  static bool reads_negative(const RatFun& a) { return !a.num.empty() && a.num[0].c.sign() < 0; }
  bool equal(const RatFun& a, const RatFun& b) const {
    return p_.equal(a.num, b.num) && p_.equal(a.den, b.den);
  }

  Polys& polys() { return p_; }

 private:
  Polys& p_;
  Relations& rel_;
};

}  // namespace vorn
