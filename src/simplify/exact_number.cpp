// Exact integers and fractions: schoolbook arithmetic on 32-bit limbs.
#include "simplify/exact_number.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

namespace vorn {

namespace {

constexpr std::uint64_t kBase = 1ull << 32;
constexpr std::size_t kMaxLimbs = BigInt::kMaxBits / 32;

std::uint32_t low(std::uint64_t v) { return static_cast<std::uint32_t>(v & 0xFFFFFFFFu); }
std::uint32_t high(std::uint64_t v) { return static_cast<std::uint32_t>(v >> 32); }

}  // namespace

BigInt::BigInt(std::int64_t v) {
  if (v != INT64_MIN) {
    small_ = v;
    return;
  }
  neg_ = true;
  mag_ = {0u, 0x80000000u};
}

BigInt::Limbs BigInt::magnitude() const {
  if (!mag_.empty()) return mag_;
  Limbs m;
  std::uint64_t v = small_ < 0 ? 0 - static_cast<std::uint64_t>(small_) : static_cast<std::uint64_t>(small_);
  if (v != 0) m.push_back(low(v));
  if (high(v) != 0) m.push_back(high(v));
  return m;
}

// Limbs that fit 63 bits become a small value.
void BigInt::trim() {
  while (!mag_.empty() && mag_.back() == 0) mag_.pop_back();
  if (mag_.size() > kMaxLimbs) throw NormalFormBound{};
  if (mag_.size() <= 2) {
    std::uint64_t m = mag_.empty() ? 0 : mag_[0];
    if (mag_.size() == 2) m |= static_cast<std::uint64_t>(mag_[1]) << 32;
    if (m <= static_cast<std::uint64_t>(INT64_MAX)) {
      small_ = neg_ ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m);
      mag_.clear();
      neg_ = false;
    }
  }
}

BigInt BigInt::make(Limbs mag, bool neg) {
  BigInt r;
  r.mag_ = std::move(mag);
  r.neg_ = neg;
  r.trim();
  return r;
}

BigInt BigInt::operator-() const {
  if (mag_.empty()) return BigInt(-small_);
  BigInt r = *this;
  r.neg_ = !r.neg_;
  return r;
}

BigInt BigInt::abs() const { return sign() < 0 ? -*this : *this; }

int BigInt::compare_mag(const Limbs& a, const Limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;)
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  return 0;
}

int compare(const BigInt& a, const BigInt& b) {
  if (a.mag_.empty() && b.mag_.empty()) return a.small_ < b.small_ ? -1 : a.small_ > b.small_ ? 1 : 0;
  if (a.sign() != b.sign()) return a.sign() < b.sign() ? -1 : 1;
  int m = BigInt::compare_mag(a.magnitude(), b.magnitude());
  return a.negative() ? -m : m;
}

BigInt::Limbs BigInt::add_mag(const Limbs& a, const Limbs& b) {
  const Limbs& l = a.size() >= b.size() ? a : b;
  const Limbs& s = a.size() >= b.size() ? b : a;
  Limbs r(l.size() + 1, 0);
  std::uint64_t carry = 0;
  for (std::size_t i = 0; i < l.size(); ++i) {
    std::uint64_t t = carry + l[i] + (i < s.size() ? s[i] : 0u);
    r[i] = low(t);
    carry = t >> 32;
  }
  r[l.size()] = low(carry);
  return r;
}

BigInt::Limbs BigInt::sub_mag(const Limbs& a, const Limbs& b) {
  Limbs r(a.size(), 0);
  std::int64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::int64_t t =
        static_cast<std::int64_t>(a[i]) - borrow - (i < b.size() ? static_cast<std::int64_t>(b[i]) : 0);
    borrow = t < 0 ? 1 : 0;
    r[i] = low(static_cast<std::uint64_t>(t + borrow * static_cast<std::int64_t>(kBase)));
  }
  return r;
}

BigInt::Limbs BigInt::mul_mag(const Limbs& a, const Limbs& b) {
  if (a.empty() || b.empty()) return {};
  if (a.size() + b.size() > kMaxLimbs + 1) throw NormalFormBound{};
  Limbs r(a.size() + b.size(), 0);
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::uint64_t carry = 0;
    for (std::size_t j = 0; j < b.size(); ++j) {
      std::uint64_t t = static_cast<std::uint64_t>(a[i]) * b[j] + r[i + j] + carry;
      r[i + j] = low(t);
      carry = t >> 32;
    }
    r[i + b.size()] = low(carry);
  }
  return r;
}

BigInt operator+(const BigInt& a, const BigInt& b) {
  std::int64_t sum = 0;
  if (a.mag_.empty() && b.mag_.empty() && !__builtin_add_overflow(a.small_, b.small_, &sum))
    return BigInt(sum);
  BigInt::Limbs ma = a.magnitude(), mb = b.magnitude();
  if (a.negative() == b.negative()) return BigInt::make(BigInt::add_mag(ma, mb), a.negative());
  int m = BigInt::compare_mag(ma, mb);
  if (m == 0) return {};
  if (m > 0) return BigInt::make(BigInt::sub_mag(ma, mb), a.negative());
  return BigInt::make(BigInt::sub_mag(mb, ma), b.negative());
}

BigInt operator-(const BigInt& a, const BigInt& b) { return a + (-b); }

BigInt operator*(const BigInt& a, const BigInt& b) {
  std::int64_t product = 0;
  if (a.mag_.empty() && b.mag_.empty() && !__builtin_mul_overflow(a.small_, b.small_, &product))
    return BigInt(product);
  return BigInt::make(BigInt::mul_mag(a.magnitude(), b.magnitude()), a.negative() != b.negative());
}

// Knuth's algorithm D on normalised limbs; u and v not zero, v of two limbs
// or more.
void BigInt::divide_mag(const Limbs& u, const Limbs& v, Limbs& q, Limbs& r) {
  if (compare_mag(u, v) < 0) {
    q.clear();
    r = u;
    return;
  }
  if (v.size() == 1) {
    q.assign(u.size(), 0);
    std::uint64_t rem = 0;
    for (std::size_t i = u.size(); i-- > 0;) {
      std::uint64_t cur = (rem << 32) | u[i];
      q[i] = low(cur / v[0]);
      rem = cur % v[0];
    }
    r.assign(1, low(rem));
    return;
  }
  const std::size_t n = v.size();
  const std::size_t m = u.size() - n;
  int s = std::countl_zero(v[n - 1]);
  auto shift = [s](const Limbs& x, std::size_t extra) {
    Limbs y(x.size() + extra, 0);
    for (std::size_t i = 0; i < x.size(); ++i) {
      std::uint64_t t = static_cast<std::uint64_t>(x[i]) << s;
      y[i] |= low(t);
      if (i + 1 < y.size()) y[i + 1] |= high(t);
    }
    return y;
  };
  Limbs vn = shift(v, 0);
  Limbs un = shift(u, 1);
  q.assign(m + 1, 0);
  for (std::size_t j = m + 1; j-- > 0;) {
    std::uint64_t num = (static_cast<std::uint64_t>(un[j + n]) << 32) | un[j + n - 1];
    std::uint64_t qhat = num / vn[n - 1];
    std::uint64_t rhat = num % vn[n - 1];
    while (qhat >= kBase || qhat * vn[n - 2] > ((rhat << 32) | un[j + n - 2])) {
      --qhat;
      rhat += vn[n - 1];
      if (rhat >= kBase) break;
    }
    std::int64_t borrow = 0;
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < n; ++i) {
      std::uint64_t p = qhat * vn[i] + carry;
      carry = p >> 32;
      std::int64_t t = static_cast<std::int64_t>(un[i + j]) - borrow - static_cast<std::int64_t>(low(p));
      borrow = t < 0 ? 1 : 0;
      un[i + j] = low(static_cast<std::uint64_t>(t + borrow * static_cast<std::int64_t>(kBase)));
    }
    std::int64_t t = static_cast<std::int64_t>(un[j + n]) - borrow - static_cast<std::int64_t>(carry);
    un[j + n] = low(static_cast<std::uint64_t>(t < 0 ? t + static_cast<std::int64_t>(kBase) : t));
    if (t < 0) {
      --qhat;
      std::uint64_t c = 0;
      for (std::size_t i = 0; i < n; ++i) {
        std::uint64_t sum = static_cast<std::uint64_t>(un[i + j]) + vn[i] + c;
        un[i + j] = low(sum);
        c = sum >> 32;
      }
      un[j + n] = low(static_cast<std::uint64_t>(un[j + n]) + c);
    }
    q[j] = low(qhat);
  }
  r.assign(n, 0);
  for (std::size_t i = 0; i < n; ++i) {
    std::uint64_t t = (static_cast<std::uint64_t>(un[i]) >> s);
    if (s != 0) t |= (static_cast<std::uint64_t>(un[i + 1]) << (32 - s)) & 0xFFFFFFFFu;
    r[i] = low(t);
  }
}

void BigInt::divide(const BigInt& a, const BigInt& b, BigInt& q, BigInt& r) {
  if (b.is_zero()) throw NormalFormBound{};
  if (a.mag_.empty() && b.mag_.empty()) {
    std::int64_t x = a.small_, y = b.small_;
    q = BigInt(x / y);
    r = BigInt(x % y);
    return;
  }
  Limbs qm, rm;
  if (a.is_zero()) {
    q = {};
    r = {};
    return;
  }
  divide_mag(a.magnitude(), b.magnitude(), qm, rm);
  q = make(std::move(qm), a.negative() != b.negative());
  r = make(std::move(rm), a.negative());
}

BigInt operator/(const BigInt& a, const BigInt& b) {
  BigInt q, r;
  BigInt::divide(a, b, q, r);
  return q;
}

BigInt operator%(const BigInt& a, const BigInt& b) {
  BigInt q, r;
  BigInt::divide(a, b, q, r);
  return r;
}

BigInt BigInt::gcd(const BigInt& a, const BigInt& b) {
  if (a.mag_.empty() && b.mag_.empty()) {
    auto p = static_cast<std::uint64_t>(a.small_ < 0 ? -a.small_ : a.small_);
    auto q = static_cast<std::uint64_t>(b.small_ < 0 ? -b.small_ : b.small_);
    while (q != 0) p = std::exchange(q, p % q);
    return BigInt(static_cast<std::int64_t>(p));
  }
  BigInt p = a.abs(), q = b.abs();
  while (!q.is_zero()) p = std::exchange(q, p % q);
  return p;
}

BigInt BigInt::power_of_two(int bits) { return BigInt(1).shifted_left(bits); }

int BigInt::bit_length() const {
  if (mag_.empty()) {
    auto m = static_cast<std::uint64_t>(small_ < 0 ? -small_ : small_);
    return 64 - std::countl_zero(m);
  }
  return static_cast<int>(mag_.size() * 32) - std::countl_zero(mag_.back());
}

int BigInt::trailing_zeros() const {
  if (mag_.empty()) return small_ == 0 ? 0 : std::countr_zero(static_cast<std::uint64_t>(small_));
  for (std::size_t i = 0; i < mag_.size(); ++i)
    if (mag_[i] != 0) return static_cast<int>(i * 32) + std::countr_zero(mag_[i]);
  return 0;
}

BigInt BigInt::shifted_left(int bits) const {
  if (is_zero() || bits == 0) return *this;
  if (bit_length() + bits > kMaxBits) throw NormalFormBound{};
  if (mag_.empty() && bit_length() + bits < 63) return BigInt(small_ * (std::int64_t{1} << bits));
  Limbs m = magnitude();
  std::size_t limbs = static_cast<std::size_t>(bits / 32);
  int s = bits % 32;
  Limbs r(m.size() + limbs + 1, 0);
  for (std::size_t i = 0; i < m.size(); ++i) {
    std::uint64_t t = static_cast<std::uint64_t>(m[i]) << s;
    r[i + limbs] |= low(t);
    r[i + limbs + 1] |= high(t);
  }
  return make(std::move(r), negative());
}

BigInt BigInt::shifted_right(int bits) const {
  if (mag_.empty()) {
    if (bits >= 63) return {};
    auto m = static_cast<std::uint64_t>(small_ < 0 ? -small_ : small_) >> bits;
    return BigInt(small_ < 0 ? -static_cast<std::int64_t>(m) : static_cast<std::int64_t>(m));
  }
  std::size_t limbs = static_cast<std::size_t>(bits / 32);
  if (limbs >= mag_.size()) return {};
  int s = bits % 32;
  Limbs r(mag_.size() - limbs, 0);
  for (std::size_t i = 0; i < r.size(); ++i) {
    std::uint64_t t = mag_[i + limbs] >> s;
    if (s != 0 && i + limbs + 1 < mag_.size())
      t |= (static_cast<std::uint64_t>(mag_[i + limbs + 1]) << (32 - s)) & 0xFFFFFFFFu;
    r[i] = low(t);
  }
  return make(std::move(r), neg_);
}

bool BigInt::to_int64(std::int64_t& out) const {
  if (!mag_.empty()) return false;
  out = small_;
  return true;
}

std::uint32_t BigInt::residue(std::uint32_t p) const {
  std::uint64_t r = 0;
  if (mag_.empty()) {
    r = (small_ < 0 ? 0 - static_cast<std::uint64_t>(small_) : static_cast<std::uint64_t>(small_)) % p;
  } else {
    for (std::size_t i = mag_.size(); i-- > 0;) r = ((r << 32) | mag_[i]) % p;
  }
  if (negative() && r != 0) r = p - r;
  return static_cast<std::uint32_t>(r);
}

double BigInt::low_double() const {
  if (mag_.empty()) return static_cast<double>(small_ < 0 ? -small_ : small_);
  std::uint64_t m = mag_[0];
  if (mag_.size() >= 2) m |= static_cast<std::uint64_t>(mag_[1]) << 32;
  return static_cast<double>(m);
}

std::string BigInt::hex() const {
  if (is_zero()) return "0";
  static constexpr char kDigits[] = "0123456789abcdef";
  Limbs m = magnitude();
  std::string s;
  for (std::size_t i = m.size(); i-- > 0;)
    for (int k = 28; k >= 0; k -= 4) s += kDigits[(m[i] >> k) & 0xF];
  std::size_t first = s.find_first_not_of('0');
  s = s.substr(first);
  return negative() ? "-" + s : s;
}

std::string BigInt::decimal() const {
  if (is_zero()) return "0";
  std::string s;
  BigInt x = abs();
  const BigInt ten(10);
  while (!x.is_zero()) {
    BigInt q, r;
    divide(x, ten, q, r);
    std::int64_t digit = 0;
    r.to_int64(digit);
    s += static_cast<char>('0' + digit);
    x = q;
  }
  if (negative()) s += '-';
  std::reverse(s.begin(), s.end());
  return s;
}

Rational::Rational(const BigInt& num, const BigInt& den) {
  if (den.is_zero()) throw NormalFormBound{};
  BigInt g = BigInt::gcd(num, den);
  if (num.is_zero()) {
    num_ = BigInt(0);
    den_ = BigInt(1);
    return;
  }
  num_ = g.is_one() ? num : num / g;
  den_ = g.is_one() ? den : den / g;
  if (den_.sign() < 0) {
    num_ = -num_;
    den_ = -den_;
  }
}

Rational Rational::from_double(double v) {
  if (v == 0.0) return {};
  if (!std::isfinite(v)) throw NormalFormBound{};
  int e = 0;
  double f = std::frexp(v, &e);  // v = f * 2^e, 0.5 <= |f| < 1
  auto m = static_cast<std::int64_t>(std::ldexp(f, 53));
  e -= 53;
  BigInt n(m);
  int tz = n.trailing_zeros();
  n = n.shifted_right(tz);
  e += tz;
  if (e >= 0) return {n.shifted_left(e), BigInt(1), kReduced};
  return {n, BigInt::power_of_two(-e), kReduced};
}

bool Rational::to_double(double& out) const {
  if (!den_.is_power_of_two()) return false;
  int tz = num_.trailing_zeros();
  BigInt m = num_.shifted_right(tz);
  if (m.bit_length() > 53) return false;
  int e = tz - (den_.bit_length() - 1);
  double v = std::ldexp(m.sign() < 0 ? -m.abs().low_double() : m.low_double(), e);
  if (!std::isfinite(v) || (v == 0.0 && !is_zero())) return false;
  if (!(from_double(v) == *this)) return false;  // lost to the subnormal range
  out = v;
  return true;
}

Rational operator+(const Rational& a, const Rational& b) {
  if (a.den_.is_one() && b.den_.is_one()) return {a.num_ + b.num_, BigInt(1), Rational::kReduced};
  return {a.num_ * b.den_ + b.num_ * a.den_, a.den_ * b.den_};
}

Rational operator-(const Rational& a, const Rational& b) { return a + (-b); }

Rational operator*(const Rational& a, const Rational& b) {
  if (a.den_.is_one() && b.den_.is_one()) return {a.num_ * b.num_, BigInt(1), Rational::kReduced};
  return {a.num_ * b.num_, a.den_ * b.den_};
}

Rational operator/(const Rational& a, const Rational& b) {
  if (b.is_zero()) throw NormalFormBound{};
  return {a.num_ * b.den_, a.den_ * b.num_};
}

int compare(const Rational& a, const Rational& b) { return compare(a.num_ * b.den_, b.num_ * a.den_); }

}  // namespace vorn
