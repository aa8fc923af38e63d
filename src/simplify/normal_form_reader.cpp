// A tree read into a quotient of polynomials in its kernels.
#include <algorithm>
#include <cmath>

#include "simplify/normal_form.h"
#include "simplify/normal_form_parts.h"
#include "symbols/permanent_functions.h"

namespace vorn {

namespace {

// An EXP of a term whose coefficient is a whole number up to this size is
// that power of the EXP of its monomial; a larger one is its own kernel.
constexpr int kMaxExpPower = 64;

enum class Parity { kNone, kOdd, kEven };

// f(-a) = -f(a) or f(-a) = f(a) for every a in the domain (which is
// symmetric for each of them).
Parity parity(int number) {
  switch (number) {
    case kSind:
    case kTand:
    case kSinr:
    case kTanr:
    case kArcsind:
    case kArctand:
    case kArcsinr:
    case kArctanr:
    case kInt:
    case kRadToDeg:
    case kDegToRad:
    case kSinh:
    case kTanh: return Parity::kOdd;
    case kCosd:
    case kCosr:
    case kAbs:
    case kCosh: return Parity::kEven;
    default: return Parity::kNone;
  }
}

// At most how many terms the n-th power of p has: the ways of choosing n of
// its terms, and the range of each unknown's exponent.
double expansion_terms(const Poly& p, int n) {
  double t = static_cast<double>(p.size());
  double choose = 1;
  for (int i = 1; i < static_cast<int>(t) && choose < 1e9; ++i) choose = choose * (n + i) / i;
  double span = 1;
  Monomial lo = Polys::lowest(p);
  for (std::size_t u = 0; u < kMaxUnknowns && span < 1e9; ++u) {
    int hi = lo.e[u];
    for (const Term& x : p) hi = std::max(hi, static_cast<int>(x.m.e[u]));
    span *= static_cast<double>((hi - lo.e[u]) * n + 1);
  }
  return std::min(choose, span);
}

int whole(const Rational& r) {
  std::int64_t v = 0;
  if (!r.is_integer() || !r.num().to_int64(v) || v > 1000 || v < -1000) return INT32_MIN;
  return static_cast<int>(v);
}

}  // namespace

RatFun FormReader::kernel(Kernel k, int exponent) {
  int u = s_.kernels.find_or_add(std::move(k));
  return s_.fun.unknown(u, exponent);
}

RatFun FormReader::read(int n, int depth) {
  if (n == NIL || depth > kMaxDepth) throw NormalFormBound{};
  s_.ring.spend(1);
  double v = ws_.value(n);
  switch (ws_.kind(n)) {
    case Kind::kValue: return RatFuns::constant(Rational::from_double(v));
    case Kind::kVariable: {
      int index = static_cast<int>(std::fabs(v));
      Kernel k;
      k.kind = index == 1 ? KernelKind::kArgument : KernelKind::kVariable;
      k.code = index;
      RatFun x = kernel(std::move(k));
      return v < 0 ? RatFuns::neg(x) : x;
    }
    case Kind::kFunction: {
      RatFun r = call(static_cast<int>(std::fabs(v)), read(ws_.rs(n), depth + 1));
      return v < 0 ? RatFuns::neg(r) : r;
    }
    case Kind::kMathOper: break;
    default: throw NormalFormBound{};
  }
  int op = ws_.oper_of(n);
  if (op == kOpGroup) {
    RatFun r = read(ws_.rs(n), depth + 1);
    return v < 0 ? RatFuns::neg(r) : r;
  }
  if (op == kOpPower) return power(ws_.ls(n), ws_.rs(n), depth + 1);
  RatFun a = read(ws_.ls(n), depth + 1);
  RatFun b = read(ws_.rs(n), depth + 1);
  switch (op) {
    case kOpAdd: return s_.fun.add(a, b);
    case kOpMinus: return s_.fun.sub(a, b);
    case kOpMult: return s_.fun.mul(a, b);
    case kOpDiv: return s_.fun.div(a, b);
    case kOpMod: {
      Kernel k;
      k.kind = KernelKind::kRemainder;
      k.a = std::move(a);
      k.b = std::move(b);
      return kernel(std::move(k));
    }
    default: throw NormalFormBound{};
  }
}

// A permanent or user function of a. The odd and even functions take a
// that does not read as negative.
RatFun FormReader::call(int number, const RatFun& a) {
  if (number == kExp) return exp_of(a);
  if (number == kSqrt) return sqrt_of(a);
  Kernel k;
  k.kind = KernelKind::kCall;
  k.code = number;
  Parity p = number <= kPermanentCount ? parity(number) : Parity::kNone;
  bool flip = p != Parity::kNone && RatFuns::reads_negative(a);
  k.a = flip ? RatFuns::neg(a) : a;
  RatFun r = kernel(std::move(k));
  return flip && p == Parity::kOdd ? RatFuns::neg(r) : r;
}

// EXP(c1*m1 + c2*m2 + ...) = EXP(m1)^c1 * EXP(m2)^c2 * ... for whole ci (a
// fraction p/q gives EXP(m/q)^p), so products of EXPs collect as powers and
// EXP(X)*EXP(-X) is 1. An EXP of a quotient is one kernel.
RatFun FormReader::exp_of(const RatFun& a) {
  if (!RatFuns::is_polynomial(a)) {
    bool flip = RatFuns::reads_negative(a);
    Kernel k;
    k.kind = KernelKind::kExp;
    k.a = flip ? RatFuns::neg(a) : a;
    return kernel(std::move(k), flip ? -1 : 1);
  }
  RatFun r = RatFuns::constant(Rational(1));
  for (const Term& t : a.num) {
    Kernel k;
    k.kind = KernelKind::kExp;
    int p = whole(Rational(t.c.num(), BigInt(1)));
    int e = 1;
    Rational c = t.c;
    if (p != INT32_MIN && p <= kMaxExpPower && p >= -kMaxExpPower) {
      c = Rational(BigInt(1), t.c.den());
      e = p;
    } else if (t.c.sign() < 0) {
      c = -t.c;
      e = -1;
    }
    k.a = RatFuns::constant(Rational(1));
    k.a.num = {Term{t.m, c}};
    r = s_.fun.mul(r, kernel(std::move(k), e));
  }
  return r;
}

RatFun FormReader::sqrt_of(const RatFun& a) {
  Kernel k;
  k.kind = KernelKind::kSqrt;
  k.code = kSqrt;
  k.a = a;
  return kernel(std::move(k));
}

// b ^ e: a whole e expands (or makes a power of the collected sum), a half
// of a whole number is a power of the square root, anything else a kernel.
RatFun FormReader::power(int base, int exponent, int depth) {
  RatFun b = read(base, depth);
  RatFun e = read(exponent, depth);
  if (RatFuns::is_constant(e)) {
    Rational r = RatFuns::constant_of(e);
    if (int n = whole(r); n != INT32_MIN) return whole_power(b, n);
    if (int h = whole(r * Rational(2)); h != INT32_MIN) return whole_power(sqrt_of(b), h);
  }
  Kernel k;
  k.kind = KernelKind::kPower;
  k.a = std::move(b);
  k.b = std::move(e);
  return kernel(std::move(k));
}

// b^0 is 1 as the source's power gives it, also for b = 0.
RatFun FormReader::whole_power(const RatFun& b, int n) {
  if (n == 0) return RatFuns::constant(Rational(1));
  int m = n < 0 ? -n : n;
  Poly num = poly_power(b.num, m);
  Poly den = poly_power(b.den, m);
  return n > 0 ? s_.fun.make(std::move(num), std::move(den)) : s_.fun.make(std::move(den), std::move(num));
}

Poly FormReader::poly_power(const Poly& p, int n) {
  if (p.size() <= 1 || expansion_terms(p, n) <= NormalForm::kExpandTerms) return s_.polys.power(p, n);
  Rational c = Polys::content(p);
  if (p[0].c.sign() < 0) c = -c;
  Kernel k;
  k.kind = KernelKind::kPowerOfSum;
  k.a = RatFuns::constant(Rational(1));
  k.a.num = s_.polys.scale(p, Rational(1) / c);
  int u = s_.kernels.find_or_add(std::move(k));
  Rational cn(1);
  for (int i = 0; i < n; ++i) cn = cn * c;
  return s_.polys.scale(s_.polys.unknown(u, n), cn);
}

}  // namespace vorn
