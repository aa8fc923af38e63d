// Polynomial arithmetic, exact division and the greatest common divisor by
// primitive remainder sequences, one unknown at a time.
#include "simplify/polynomial.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace vorn {

namespace {

constexpr int kMaxExponent = 1000;

std::int16_t exponent(int v) {
  if (v > kMaxExponent || v < -kMaxExponent) throw NormalFormBound{};
  return static_cast<std::int16_t>(v);
}

// Arithmetic modulo the prime 2^31 - 1, for the coprimality test below.
constexpr std::uint64_t kPrime = 2147483647;

std::uint64_t power_mod(std::uint64_t base, int e) {
  std::uint64_t r = 1;
  for (; e > 0; e >>= 1) {
    if ((e & 1) != 0) r = r * base % kPrime;
    base = base * base % kPrime;
  }
  return r;
}

std::uint64_t inverse_mod(std::uint64_t a) { return power_mod(a, static_cast<int>(kPrime - 2)); }

// Where the unknowns other than the one of the test are put: fixed, so that
// the test, and with it the normal form, is the same on every run.
std::uint64_t point_of(std::size_t unknown) { return (unknown + 1) * 2654435761u % kPrime; }

// The image of a in u modulo kPrime, every other unknown at its point:
// dense coefficients, lowest power first. false when a coefficient's
// denominator is a multiple of kPrime or a power of u is negative.
bool image(const Poly& a, int u, std::vector<std::uint64_t>& out) {
  auto su = static_cast<std::size_t>(u);
  out.clear();
  for (const Term& t : a) {
    int k = t.m.e[su];
    if (k < 0) return false;
    std::uint64_t den = t.c.den().residue(static_cast<std::uint32_t>(kPrime));
    if (den == 0) return false;
    std::uint64_t v = t.c.num().residue(static_cast<std::uint32_t>(kPrime)) * inverse_mod(den) % kPrime;
    for (std::size_t w = 0; w < kMaxUnknowns && v != 0; ++w) {
      int e = t.m.e[w];
      if (w == su || e == 0) continue;
      std::uint64_t x = point_of(w);
      v = v * power_mod(e > 0 ? x : inverse_mod(x), e > 0 ? e : -e) % kPrime;
    }
    if (out.size() <= static_cast<std::size_t>(k)) out.resize(static_cast<std::size_t>(k) + 1, 0);
    out[static_cast<std::size_t>(k)] = (out[static_cast<std::size_t>(k)] + v) % kPrime;
  }
  while (!out.empty() && out.back() == 0) out.pop_back();
  return true;
}

// The remainder of a by b (b's leading coefficient not 0), in place.
void remainder_mod(std::vector<std::uint64_t>& a, const std::vector<std::uint64_t>& b) {
  std::uint64_t lead = inverse_mod(b.back());
  while (a.size() >= b.size()) {
    std::uint64_t f = a.back() * lead % kPrime;
    std::size_t shift = a.size() - b.size();
    for (std::size_t i = 0; i < b.size(); ++i) a[shift + i] = (a[shift + i] + (kPrime - f) * b[i]) % kPrime;
    while (!a.empty() && a.back() == 0) a.pop_back();
  }
}

// Whether a and b, of degrees da and db > 0 in u, certainly have no common
// factor of positive degree in u. Their images keep those degrees, so the
// image of a common factor keeps its degree too and divides both images: a
// constant gcd of the images rules such a factor out. false says nothing.
bool certainly_coprime(const Poly& a, const Poly& b, int u, int da, int db) {
  std::vector<std::uint64_t> x, y;
  if (!image(a, u, x) || !image(b, u, y)) return false;
  if (x.size() != static_cast<std::size_t>(da) + 1 || y.size() != static_cast<std::size_t>(db) + 1)
    return false;
  if (x.size() < y.size()) std::swap(x, y);
  while (y.size() > 1) {
    remainder_mod(x, y);
    if (x.empty()) return false;
    std::swap(x, y);
  }
  return true;
}

}  // namespace

int PolyRing::add_unknown(std::size_t position, bool never_zero) {
  if (order_.size() >= kMaxUnknowns) throw NormalFormBound{};
  int u = static_cast<int>(order_.size());
  order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(std::min(position, order_.size())), u);
  never_zero_[static_cast<std::size_t>(u)] = never_zero;
  return u;
}

Poly Polys::constant(const Rational& c) {
  if (c.is_zero()) return {};
  return {Term{Monomial{}, c}};
}

Poly Polys::unknown(int u, int exponent_of_u) {
  Term t{Monomial{}, Rational(1)};
  t.m.e[static_cast<std::size_t>(u)] = exponent(exponent_of_u);
  return {t};
}

// Sorted into falling order, like terms added, zero terms dropped.
Poly Polys::normalised(std::vector<Term> terms) {
  r_.spend(static_cast<long>(terms.size()));
  std::sort(terms.begin(), terms.end(),
            [this](const Term& a, const Term& b) { return r_.compare(a.m, b.m) > 0; });
  Poly out;
  for (Term& t : terms) {
    if (!out.empty() && out.back().m == t.m) {
      out.back().c = out.back().c + t.c;
      if (out.back().c.is_zero()) out.pop_back();
    } else if (!t.c.is_zero()) {
      out.push_back(std::move(t));
    }
  }
  check_size(out.size());
  return out;
}

Poly Polys::add(const Poly& a, const Poly& b) {
  r_.spend(static_cast<long>(a.size() + b.size()));
  Poly out;
  out.reserve(a.size() + b.size());
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    int c = i == a.size() ? -1 : j == b.size() ? 1 : r_.compare(a[i].m, b[j].m);
    if (c > 0) {
      out.push_back(a[i++]);
    } else if (c < 0) {
      out.push_back(b[j++]);
    } else {
      Rational s = a[i].c + b[j].c;
      if (!s.is_zero()) out.push_back({a[i].m, s});
      ++i;
      ++j;
    }
  }
  check_size(out.size());
  return out;
}

Poly Polys::neg(Poly a) {
  for (Term& t : a) t.c = -t.c;
  return a;
}

Poly Polys::sub(const Poly& a, const Poly& b) { return add(a, neg(b)); }

Poly Polys::scale(const Poly& a, const Rational& c) {
  if (c.is_zero()) return {};
  if (c.is_one()) return a;
  r_.spend(static_cast<long>(a.size()));
  Poly out = a;
  for (Term& t : out) t.c = t.c * c;
  return out;
}

Poly Polys::mul(const Poly& a, const Poly& b) {
  if (a.empty() || b.empty()) return {};
  if (a.size() == 1 && a[0].m.is_one()) return scale(b, a[0].c);
  if (b.size() == 1 && b[0].m.is_one()) return scale(a, b[0].c);
  r_.spend(static_cast<long>(a.size() * b.size()));
  if (a.size() * b.size() > 16 * PolyRing::kMaxTerms) throw NormalFormBound{};
  std::vector<Term> terms;
  terms.reserve(a.size() * b.size());
  for (const Term& x : a) {
    for (const Term& y : b) {
      Term t{x.m, x.c * y.c};
      for (std::size_t u = 0; u < kMaxUnknowns; ++u) t.m.e[u] = exponent(x.m.e[u] + y.m.e[u]);
      terms.push_back(std::move(t));
    }
  }
  return normalised(std::move(terms));
}

// Multiplying every term by one monomial keeps their order.
Poly Polys::mul_monomial(const Poly& a, const Monomial& m, bool divide_by) {
  if (m.is_one()) return a;
  r_.spend(static_cast<long>(a.size()));
  Poly out = a;
  for (Term& t : out) {
    for (std::size_t u = 0; u < kMaxUnknowns; ++u) {
      int e = divide_by ? t.m.e[u] - m.e[u] : t.m.e[u] + m.e[u];
      if (e < 0 && !r_.never_zero(static_cast<int>(u))) throw NormalFormBound{};
      t.m.e[u] = exponent(e);
    }
  }
  return out;
}

Poly Polys::power(const Poly& a, int n) {
  if (n < 0) throw NormalFormBound{};
  Poly result = constant(Rational(1));
  Poly base = a;
  while (n > 0) {
    if ((n & 1) != 0) result = mul(result, base);
    n >>= 1;
    if (n > 0) base = mul(base, base);
  }
  return result;
}

bool Polys::equal(const Poly& a, const Poly& b) const {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (!(a[i].m == b[i].m) || !(a[i].c == b[i].c)) return false;
  return true;
}

int Polys::degree(const Poly& p, int u) {
  if (p.empty()) return 0;
  int d = p[0].m.e[static_cast<std::size_t>(u)];
  for (const Term& t : p) d = std::max(d, static_cast<int>(t.m.e[static_cast<std::size_t>(u)]));
  return d;
}

Poly Polys::coefficient(const Poly& p, int u, int k) {
  r_.spend(static_cast<long>(p.size()));
  Poly out;
  for (const Term& t : p) {
    if (t.m.e[static_cast<std::size_t>(u)] != k) continue;
    out.push_back(t);
    out.back().m.e[static_cast<std::size_t>(u)] = 0;
  }
  return out;
}

Monomial Polys::lowest(const Poly& p) {
  Monomial m;
  if (p.empty()) return m;
  m = p[0].m;
  for (const Term& t : p)
    for (std::size_t u = 0; u < kMaxUnknowns; ++u) m.e[u] = std::min(m.e[u], t.m.e[u]);
  return m;
}

// Only the unknowns that are never 0 may be divided out of a and b; what is
// left divides as polynomials do, leading term by leading term.
bool Polys::divide(const Poly& a, const Poly& b, Poly& q) {
  if (b.empty()) throw NormalFormBound{};
  if (a.empty()) {
    q.clear();
    return true;
  }
  if (is_constant(b)) {
    q = scale(a, Rational(1) / b[0].c);
    return true;
  }
  Monomial la = lowest(a), lb = lowest(b), shift;
  for (int u = 0; u < r_.unknowns(); ++u) {
    auto su = static_cast<std::size_t>(u);
    if (!r_.never_zero(u)) la.e[su] = lb.e[su] = 0;
    shift.e[su] = exponent(la.e[su] - lb.e[su]);
  }
  Poly rest = mul_monomial(a, la, true);
  Poly by = mul_monomial(b, lb, true);
  Poly out;
  const Term& lead = by[0];
  while (!rest.empty()) {
    Term t{rest[0].m, rest[0].c / lead.c};
    for (std::size_t u = 0; u < kMaxUnknowns; ++u) {
      if (t.m.e[u] < lead.m.e[u]) return false;
      t.m.e[u] = static_cast<std::int16_t>(t.m.e[u] - lead.m.e[u]);
    }
    rest = sub(rest, mul_monomial(scale(by, t.c), t.m));
    out.push_back(std::move(t));
    check_size(out.size());
  }
  q = mul_monomial(out, shift);
  // A shift with negative exponents multiplies as well as it divides.
  return true;
}

Rational Polys::content(const Poly& a) {
  if (a.empty()) return Rational(1);
  BigInt num = a[0].c.num().abs();
  BigInt den = a[0].c.den();
  for (std::size_t i = 1; i < a.size(); ++i) {
    num = BigInt::gcd(num, a[i].c.num());
    const BigInt& d = a[i].c.den();
    den = den / BigInt::gcd(den, d) * d;
  }
  return {num, den};
}

Poly Polys::primitive(const Poly& a) {
  if (a.empty()) return a;
  Rational c = content(a);
  if (a[0].c.sign() < 0) c = -c;
  return scale(a, Rational(1) / c);
}

int Polys::main_unknown(const Poly& a, const Poly& b) const {
  for (int u : r_.order()) {
    auto su = static_cast<std::size_t>(u);
    for (const Poly* p : {&a, &b})
      for (const Term& t : *p)
        if (t.m.e[su] != 0) return u;
  }
  return -1;
}

// The monomial parts first: the gcd holds each ordinary unknown to its lower
// lowest exponent, and no power of an unknown that is never 0 (a unit).
Poly Polys::gcd(const Poly& a, const Poly& b) {
  if (a.empty()) return primitive(b);
  if (b.empty()) return primitive(a);
  if (is_constant(a) || is_constant(b)) return constant(Rational(1));
  Monomial ma = lowest(a), mb = lowest(b), mg;
  for (int u = 0; u < r_.unknowns(); ++u) {
    auto su = static_cast<std::size_t>(u);
    mg.e[su] = r_.never_zero(u) ? 0 : std::min(ma.e[su], mb.e[su]);
  }
  Poly a1 = mul_monomial(a, ma, true);
  Poly b1 = mul_monomial(b, mb, true);
  int u = main_unknown(a1, b1);
  Poly g = u < 0 ? constant(Rational(1)) : gcd_in(a1, b1, u);
  return primitive(mul_monomial(g, mg));
}

Poly Polys::content_in(const Poly& a, int u) {
  Poly g;
  for (int k = degree(a, u); k >= 0; --k) {
    Poly c = coefficient(a, u, k);
    if (c.empty()) continue;
    g = g.empty() ? primitive(c) : gcd(g, c);
    if (is_constant(g)) return constant(Rational(1));
  }
  return g;
}

Poly Polys::gcd_in(const Poly& a, const Poly& b, int u) {
  int da = degree(a, u), db = degree(b, u);
  if (da == 0) return gcd(a, content_in(b, u));
  if (db == 0) return gcd(content_in(a, u), b);
  Poly ca = content_in(a, u), cb = content_in(b, u);
  Poly pa, pb;
  if (!divide(a, ca, pa) || !divide(b, cb, pb)) throw NormalFormBound{};
  Poly c = gcd(ca, cb);
  pa = primitive(pa);
  pb = primitive(pb);
  if (da < db) std::swap(pa, pb);
  Poly g;
  // Most pairs met have no common factor: one remainder sequence modulo a
  // prime usually shows it, where the exact one can grow its coefficients
  // through every step.
  r_.spend(static_cast<long>(pa.size() + pb.size()));
  if (certainly_coprime(pa, pb, u, std::max(da, db), std::min(da, db))) return primitive(c);
  while (true) {
    Poly rem = pseudo_remainder(pa, pb, u);
    if (rem.empty()) {
      g = pb;
      break;
    }
    if (degree(rem, u) == 0) {
      g = constant(Rational(1));
      break;
    }
    Poly cr = content_in(rem, u);
    Poly pr;
    if (!divide(rem, cr, pr)) throw NormalFormBound{};
    pa = std::move(pb);
    pb = primitive(pr);
  }
  return primitive(mul(c, g));
}

// lc(b)^k a reduced by b in u until its degree is below b's; each step's
// constant factor taken out, which a gcd does not see.
Poly Polys::pseudo_remainder(const Poly& a, const Poly& b, int u) {
  int db = degree(b, u);
  Poly lb = coefficient(b, u, db);
  Poly r = a;
  while (!r.empty()) {
    int dr = degree(r, u);
    if (dr < db) break;
    Poly lr = coefficient(r, u, dr);
    Monomial m;
    m.e[static_cast<std::size_t>(u)] = exponent(dr - db);
    r = sub(mul(lb, r), mul(mul_monomial(b, m), lr));
    if (!r.empty()) r = scale(r, Rational(1) / content(r));
  }
  return r;
}

Poly Polys::derivative(const Poly& a, int u) {
  auto su = static_cast<std::size_t>(u);
  std::vector<Term> out;
  for (const Term& t : a) {
    int e = t.m.e[su];
    if (e == 0) continue;
    Term d{t.m, t.c * Rational(e)};
    d.m.e[su] = exponent(e - 1);
    out.push_back(std::move(d));
  }
  return normalised(std::move(out));
}

// Yun's algorithm: b = gcd(a, a'), c = a/b, d = a'/b - c'; then each
// gcd(c, d) is the next factor, taken out of c and d in turn.
std::vector<Poly> Polys::square_free(const Poly& a, int u) {
  std::vector<Poly> out;
  Poly da = derivative(a, u);
  Poly b = gcd(a, da);
  Poly c, d;
  if (!divide(a, b, c) || !divide(da, b, d)) throw NormalFormBound{};
  d = sub(d, derivative(c, u));
  while (!is_constant(c)) {
    Poly f = gcd(c, d);
    Poly c2, d2;
    if (!divide(c, f, c2) || !divide(d, f, d2)) throw NormalFormBound{};
    out.push_back(primitive(f));
    c = std::move(c2);
    d = sub(d2, derivative(c, u));
    if (out.size() > 64) throw NormalFormBound{};
  }
  return out;
}

Poly Polys::reduce_square(const Poly& a, int u, const Poly& s) {
  auto su = static_cast<std::size_t>(u);
  std::vector<Poly> powers{constant(Rational(1))};
  std::vector<Term> keep;
  Poly out;
  bool any = false;
  for (const Term& t : a) {
    int e = t.m.e[su];
    if (e < 2) {
      keep.push_back(t);
      continue;
    }
    any = true;
    auto k = static_cast<std::size_t>(e / 2);
    while (powers.size() <= k) powers.push_back(mul(powers.back(), s));
    Term rest = t;
    rest.m.e[su] = static_cast<std::int16_t>(e % 2);
    out = add(out, mul(Poly{rest}, powers[k]));
  }
  if (!any) return a;
  return add(out, normalised(std::move(keep)));
}

}  // namespace vorn
