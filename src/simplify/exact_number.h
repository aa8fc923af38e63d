// Exact numbers for the normal form: integers of any size up to a bound, and
// fractions of them. Every double is such a fraction exactly, so arithmetic on
// them loses nothing.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vorn {

// Thrown inside the normal-form stage when a number, a polynomial or the work
// outgrows its bound; the stage catches it and keeps the tree it was given.
struct NormalFormBound {};

// A signed integer of up to kMaxBits bits; a larger result throws
// NormalFormBound. A value that fits 64 bits is held without limbs, and the
// arithmetic on two such values needs no allocation.
class BigInt {
 public:
  static constexpr int kMaxBits = 4096;

  BigInt() = default;
  BigInt(std::int64_t v);  // NOLINT: an integer is a BigInt

  bool is_zero() const { return mag_.empty() && small_ == 0; }
  int sign() const {
    if (mag_.empty()) return small_ > 0 ? 1 : small_ < 0 ? -1 : 0;
    return neg_ ? -1 : 1;
  }
  bool is_one() const { return mag_.empty() && small_ == 1; }
  BigInt operator-() const;
  BigInt abs() const;

  friend BigInt operator+(const BigInt& a, const BigInt& b);
  friend BigInt operator-(const BigInt& a, const BigInt& b);
  friend BigInt operator*(const BigInt& a, const BigInt& b);
  // Division toward zero; b must not be 0.
  friend BigInt operator/(const BigInt& a, const BigInt& b);
  friend BigInt operator%(const BigInt& a, const BigInt& b);
  friend bool operator==(const BigInt& a, const BigInt& b) {
    return a.small_ == b.small_ && a.neg_ == b.neg_ && a.mag_ == b.mag_;
  }
  // -1, 0 or 1.
  friend int compare(const BigInt& a, const BigInt& b);
  friend bool operator<(const BigInt& a, const BigInt& b) { return compare(a, b) < 0; }

  // q = a / b toward zero and r = a - q*b.
  static void divide(const BigInt& a, const BigInt& b, BigInt& q, BigInt& r);
  // The greatest common divisor, never negative; gcd(0, 0) is 0.
  static BigInt gcd(const BigInt& a, const BigInt& b);
  // 2^bits.
  static BigInt power_of_two(int bits);

  int bit_length() const;
  int trailing_zeros() const;  // 0 for 0
  BigInt shifted_left(int bits) const;
  BigInt shifted_right(int bits) const;  // of the magnitude, the sign kept
  bool is_power_of_two() const { return sign() > 0 && bit_length() == trailing_zeros() + 1; }
  // The value when it fits.
  bool to_int64(std::int64_t& out) const;
  // The value modulo p (2 <= p < 2^32), from 0 to p - 1.
  std::uint32_t residue(std::uint32_t p) const;
  // The magnitude's lowest 64 bits as a double (exact below 2^53).
  double low_double() const;
  // Hexadecimal digits with a leading "-" for a negative number: a key.
  std::string hex() const;
  // Decimal digits, for tests and traces.
  std::string decimal() const;

 private:
  using Limbs = std::vector<std::uint32_t>;
  // The magnitude as limbs, whichever way the value is held.
  Limbs magnitude() const;
  bool negative() const { return mag_.empty() ? small_ < 0 : neg_; }
  static int compare_mag(const Limbs& a, const Limbs& b);
  static Limbs add_mag(const Limbs& a, const Limbs& b);
  static Limbs sub_mag(const Limbs& a, const Limbs& b);  // |a| >= |b|
  static Limbs mul_mag(const Limbs& a, const Limbs& b);
  static void divide_mag(const Limbs& u, const Limbs& v, Limbs& q, Limbs& r);
  static BigInt make(Limbs mag, bool neg);
  void trim();

  // A value from -(2^63 - 1) to 2^63 - 1 is small_, with mag_ empty and
  // neg_ false; a larger one is the magnitude mag_ (little-endian 32-bit
  // limbs, no high zero limb) with the sign neg_, and small_ 0.
  std::int64_t small_ = 0;
  Limbs mag_;
  bool neg_ = false;
};

// A fraction num/den in lowest terms with den > 0.
class Rational {
 public:
  Rational() : num_(0), den_(1) {}
  Rational(std::int64_t v) : num_(v), den_(1) {}  // NOLINT: an integer is a Rational
  // num/den reduced; den must not be 0.
  Rational(const BigInt& num, const BigInt& den);

  // The exact value of a finite double.
  static Rational from_double(double v);
  // The value as a double when it is one exactly; false otherwise.
  bool to_double(double& out) const;

  const BigInt& num() const { return num_; }
  const BigInt& den() const { return den_; }
  bool is_zero() const { return num_.is_zero(); }
  int sign() const { return num_.sign(); }
  bool is_integer() const { return den_.is_one(); }
  bool is_one() const { return num_.is_one() && den_.is_one(); }
  bool is_minus_one() const { return den_.is_one() && num_ == BigInt(-1); }
  Rational abs() const { return {num_.abs(), den_, kReduced}; }
  Rational operator-() const { return {-num_, den_, kReduced}; }

  friend Rational operator+(const Rational& a, const Rational& b);
  friend Rational operator-(const Rational& a, const Rational& b);
  friend Rational operator*(const Rational& a, const Rational& b);
  friend Rational operator/(const Rational& a, const Rational& b);  // b not 0
  friend bool operator==(const Rational& a, const Rational& b) {
    return a.num_ == b.num_ && a.den_ == b.den_;
  }
  friend int compare(const Rational& a, const Rational& b);

  std::string hex() const { return den_.is_one() ? num_.hex() : num_.hex() + "/" + den_.hex(); }

 private:
  struct Reduced {};
  static constexpr Reduced kReduced{};
  Rational(BigInt num, BigInt den, Reduced) : num_(std::move(num)), den_(std::move(den)) {}

  BigInt num_;
  BigInt den_;
};

}  // namespace vorn
