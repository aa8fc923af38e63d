// The kernel table: keys, ranks and the relations between kernels.
#include "simplify/kernels.h"

#include <algorithm>
#include <cstdio>

#include "symbols/permanent_functions.h"

namespace vorn {

namespace {

std::string number_key(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%03d", v);
  return buf;
}

std::string kind_key(KernelKind k) {
  static constexpr const char* kLetters[] = {"A", "V", "C", "E", "S", "P", "W", "M"};
  return kLetters[static_cast<int>(k)];
}

// The sine that a cosine pairs with, in its unit; kNoFunction for others.
int sine_of(int cosine) {
  if (cosine == kCosr) return kSinr;
  if (cosine == kCosd) return kSind;
  return kNoFunction;
}

}  // namespace

std::string Kernels::key_of(const Poly& p) const {
  std::string s;
  for (const Term& t : p) {
    s += t.c.hex();
    for (int u : ring_.order()) {
      int e = t.m.e[static_cast<std::size_t>(u)];
      if (e == 0) continue;
      s += '{';
      s += kernels_[static_cast<std::size_t>(u)].key;
      s += '}';
      s += std::to_string(e);
    }
    s += ";";
  }
  return s;
}

int Kernels::find_or_add(Kernel k) {
  if (k.kind == KernelKind::kArgument) {
    k.rank = 0;
    k.key = "";
  } else if (k.kind == KernelKind::kVariable) {
    k.rank = 1;
    k.key = number_key(k.code);
  } else {
    k.rank = 2;
    // Appended piece by piece: GCC 12 warns falsely on a chain of + here.
    k.key = kind_key(k.kind);
    k.key += number_key(k.code);
    k.key += '(';
    k.key += key_of(k.a);
    k.key += ')';
    if (k.kind == KernelKind::kPower || k.kind == KernelKind::kRemainder) {
      k.key += '(';
      k.key += key_of(k.b);
      k.key += ')';
    }
  }
  for (std::size_t i = 0; i < kernels_.size(); ++i)
    if (kernels_[i].rank == k.rank && kernels_[i].key == k.key) return static_cast<int>(i);
  if (k.kind == KernelKind::kCall && sine_of(k.code) != kNoFunction) {
    Kernel s = k;
    s.code = sine_of(k.code);
    int sine = find_or_add(s);
    int cosine = add(std::move(k));
    pairs_.emplace_back(sine, cosine);
    return cosine;
  }
  return add(std::move(k));
}

// Placed after every kernel of a lower rank, or of the same rank and a lower
// key.
int Kernels::add(Kernel k) {
  std::size_t position = 0;
  for (int u : ring_.order()) {
    const Kernel& o = kernels_[static_cast<std::size_t>(u)];
    if (o.rank > k.rank || (o.rank == k.rank && o.key > k.key)) break;
    ++position;
  }
  int u = ring_.add_unknown(position, k.kind == KernelKind::kExp);
  kernels_.push_back(std::move(k));
  return u;
}

bool Kernels::relation_of(Polys& p, int u, Poly& s) const {
  const Kernel& k = kernels_[static_cast<std::size_t>(u)];
  if (k.kind == KernelKind::kSqrt) {
    if (!RatFuns::is_polynomial(k.a)) return false;
    s = k.a.num;
    return true;
  }
  for (const auto& [sine, cosine] : pairs_) {
    int other = -1;
    if (!sine_squares_ && u == cosine) other = sine;
    if (sine_squares_ && u == sine) other = cosine;
    if (other < 0) continue;
    s = p.sub(Polys::constant(Rational(1)), p.unknown(other, 2));
    return true;
  }
  return false;
}

// Each unknown with a relation loses its powers above 1; a replacement may
// bring in powers of another (SQRT(COSR(X)) squared is COSR(X)), so the
// rounds go on until none is left.
Poly Kernels::reduce(Polys& p, const Poly& a) {
  Poly out = a;
  for (int round = 0; round < 2 * kMaxUnknowns; ++round) {
    bool changed = false;
    for (int u = 0; u < count(); ++u) {
      bool high = false;
      for (const Term& t : out) high = high || t.m.e[static_cast<std::size_t>(u)] >= 2;
      if (!high) continue;
      Poly s;
      if (!relation_of(p, u, s)) continue;
      out = p.reduce_square(out, u, s);
      changed = true;
    }
    if (!changed) return out;
  }
  throw NormalFormBound{};
}

// For SQRT(n/d) as s: num = sum of t_j s^(2k_j + r_j) becomes, with K the
// largest k_j, sum of t_j s^r_j n^k_j d^(K - k_j), over den d^K. The same
// for den, which multiplies num by d^K.
void Kernels::reduce_fraction(Polys& p, Poly& num, Poly& den) {
  for (int u = 0; u < count(); ++u) {
    const Kernel& k = kernels_[static_cast<std::size_t>(u)];
    if (k.kind != KernelKind::kSqrt || RatFuns::is_polynomial(k.a)) continue;
    auto lift = [&](Poly& side, Poly& other) {
      int top = 0;
      for (const Term& t : side) top = std::max(top, t.m.e[static_cast<std::size_t>(u)] / 2);
      if (top == 0) return;
      Poly out;
      for (const Term& t : side) {
        int e = t.m.e[static_cast<std::size_t>(u)];
        Term rest = t;
        rest.m.e[static_cast<std::size_t>(u)] = static_cast<std::int16_t>(e % 2);
        out = p.add(out, p.mul(p.mul(Poly{rest}, p.power(k.a.num, e / 2)), p.power(k.a.den, top - e / 2)));
      }
      side = std::move(out);
      other = p.mul(other, p.power(k.a.den, top));
    };
    lift(num, den);
    lift(den, num);
  }
}

}  // namespace vorn
