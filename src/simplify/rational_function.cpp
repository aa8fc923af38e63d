// Quotients of polynomials: sums over one denominator, products, lowest terms.
#include "simplify/rational_function.h"

#include <utility>

namespace vorn {

RatFun RatFuns::unknown(int u, int exponent) {
  if (exponent >= 0 || p_.ring().never_zero(u))
    return {p_.unknown(u, exponent), Polys::constant(Rational(1))};
  return {Polys::constant(Rational(1)), p_.unknown(u, -exponent)};
}

RatFun RatFuns::make(Poly num, Poly den) {
  num = rel_.reduce(p_, num);
  if (!Polys::is_constant(den)) den = rel_.reduce(p_, den);
  rel_.reduce_fraction(p_, num, den);
  return lowest_terms(std::move(num), std::move(den));
}

// The common factor out, then the powers of the unknowns that are never 0
// moved out of the denominator, then its leading coefficient made 1.
RatFun RatFuns::lowest_terms(Poly num, Poly den) {
  if (den.empty()) throw NormalFormBound{};
  if (num.empty()) return constant(Rational(0));
  if (Polys::is_constant(den)) return {p_.scale(num, Rational(1) / den[0].c), Polys::constant(Rational(1))};
  Poly g = p_.gcd(num, den);
  if (!Polys::is_constant(g)) {
    Poly n, d;
    if (!p_.divide(num, g, n) || !p_.divide(den, g, d)) throw NormalFormBound{};
    num = std::move(n);
    den = std::move(d);
  }
  Monomial low = Polys::lowest(den);
  bool shift = false;
  for (int u = 0; u < p_.ring().unknowns(); ++u) {
    auto su = static_cast<std::size_t>(u);
    if (!p_.ring().never_zero(u)) low.e[su] = 0;
    shift = shift || low.e[su] != 0;
  }
  if (shift) {
    num = p_.mul_monomial(num, low, true);
    den = p_.mul_monomial(den, low, true);
  }
  Rational lead = den[0].c;
  if (!lead.is_one()) {
    Rational inv = Rational(1) / lead;
    num = p_.scale(num, inv);
    den = p_.scale(den, inv);
  }
  if (Polys::is_constant(den)) return {p_.scale(num, Rational(1) / den[0].c), Polys::constant(Rational(1))};
  return {std::move(num), std::move(den)};
}

RatFun RatFuns::add(const RatFun& a, const RatFun& b) {
  if (is_zero(a)) return b;
  if (is_zero(b)) return a;
  if (p_.equal(a.den, b.den)) {
    if (is_polynomial(a)) return {rel_.reduce(p_, p_.add(a.num, b.num)), a.den};
    return make(p_.add(a.num, b.num), a.den);
  }
  return make(p_.add(p_.mul(a.num, b.den), p_.mul(b.num, a.den)), p_.mul(a.den, b.den));
}

RatFun RatFuns::mul(const RatFun& a, const RatFun& b) {
  if (is_zero(a) || is_zero(b)) return constant(Rational(0));
  if (is_polynomial(a) && is_polynomial(b)) return {rel_.reduce(p_, p_.mul(a.num, b.num)), a.den};
  return make(p_.mul(a.num, b.num), p_.mul(a.den, b.den));
}

RatFun RatFuns::div(const RatFun& a, const RatFun& b) {
  if (is_zero(b)) throw NormalFormBound{};
  return make(p_.mul(a.num, b.den), p_.mul(a.den, b.num));
}

}  // namespace vorn
