// Exact numbers and polynomials: arithmetic against known results, the gcd
// against products of known factors.
#include "simplify/polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace vorn {
namespace {

BigInt big(const std::string& decimal) {
  BigInt r(0);
  bool neg = !decimal.empty() && decimal[0] == '-';
  for (std::size_t i = neg ? 1 : 0; i < decimal.size(); ++i) r = r * BigInt(10) + BigInt(decimal[i] - '0');
  return neg ? -r : r;
}

TEST(ExactNumber, BigIntegersMultiplyDivideAndTakeGcds) {
  BigInt a = big("123456789012345678901234567890");
  BigInt b = big("-987654321098765432109876543210987");
  BigInt p = a * b;
  EXPECT_EQ(p.decimal(), "-121932631137021795226185032733744775182992648986186782045407430");
  BigInt q, r;
  BigInt::divide(p - BigInt(17), b, q, r);  // toward zero, the remainder of the dividend's sign
  EXPECT_EQ(q, a);
  EXPECT_EQ(r.decimal(), "-17");
  BigInt::divide(-p, a, q, r);
  EXPECT_EQ(q, -b);
  EXPECT_TRUE(r.is_zero());
  EXPECT_EQ(BigInt::gcd(a * big("36"), big("84") * b).decimal(), (BigInt::gcd(a, b) * BigInt(12)).decimal());
  EXPECT_EQ(BigInt::gcd(BigInt(0), BigInt(-5)).decimal(), "5");
  EXPECT_EQ(BigInt::power_of_two(100).decimal(), "1267650600228229401496703205376");
  EXPECT_EQ((BigInt::power_of_two(100) - BigInt(1)).bit_length(), 100);
  EXPECT_EQ(BigInt::power_of_two(77).trailing_zeros(), 77);
  EXPECT_EQ(BigInt(255).hex(), "ff");
  EXPECT_EQ(BigInt(-4096).hex(), "-1000");
}

// Long divisions of random numbers: q*b + r gives a back, |r| < |b|.
TEST(ExactNumber, RandomDivisionsGiveTheirDividendBack) {
  std::mt19937_64 rng(42);
  for (int i = 0; i < 300; ++i) {
    BigInt a(1), b(1);
    for (int k = 0, n = 1 + static_cast<int>(rng() % 8); k < n; ++k)
      a = a * BigInt(static_cast<std::int64_t>(rng() >> 2)) + BigInt(static_cast<std::int64_t>(rng() % 1000));
    for (int k = 0, n = 1 + static_cast<int>(rng() % 5); k < n; ++k)
      b = b * BigInt(static_cast<std::int64_t>(rng() >> 3)) + BigInt(1);
    if (rng() % 2 == 0) a = -a;
    BigInt q, r;
    BigInt::divide(a, b, q, r);
    EXPECT_EQ(q * b + r, a);
    EXPECT_LT(compare(r.abs(), b.abs()), 0);
  }
}

// Values held in 64 bits and in limbs meet at the edge of the range: the
// same value is the same number whichever way it was made.
TEST(ExactNumber, TheEdgeOfSixtyFourBits) {
  BigInt top(INT64_MAX);
  BigInt past = top + BigInt(1);
  EXPECT_EQ(past.decimal(), "9223372036854775808");
  EXPECT_EQ(past - BigInt(1), top);
  EXPECT_EQ(BigInt(INT64_MIN), BigInt(INT64_MIN + 1) - BigInt(1));
  EXPECT_EQ(-BigInt(INT64_MIN), past);
  EXPECT_EQ((top * top) / top, top);
  EXPECT_EQ(BigInt::gcd(past * BigInt(3), BigInt(12)).decimal(), "12");
  EXPECT_EQ(past.shifted_right(1).decimal(), "4611686018427387904");
  EXPECT_EQ(BigInt(3).shifted_left(62).decimal(), "13835058055282163712");
  EXPECT_EQ(compare(BigInt(INT64_MIN), -past), 0);
  EXPECT_LT(compare(-past * BigInt(2), BigInt(INT64_MIN)), 0);
}

TEST(ExactNumber, NumbersPastTheBoundThrow) {
  BigInt x = BigInt::power_of_two(BigInt::kMaxBits - 2);
  EXPECT_THROW((void)(x * x), NormalFormBound);
  EXPECT_THROW((void)x.shifted_left(10), NormalFormBound);
  EXPECT_THROW((void)(Rational(1) / Rational(0)), NormalFormBound);
}

// Every double is a fraction exactly, and comes back; a fraction that is no
// double says so.
TEST(ExactNumber, DoublesAreExactFractions) {
  for (double v : {0.0, 1.0, -2.5, 0.1, 1e-300, 3.0e300, 4.9e-324, 123456789.125, -0.3}) {
    Rational r = Rational::from_double(v);
    double back = -1;
    ASSERT_TRUE(r.to_double(back)) << v;
    EXPECT_EQ(back, v);
  }
  Rational tenth = Rational::from_double(0.1);
  EXPECT_EQ(tenth.den(), BigInt::power_of_two(55));
  double out = 0;
  EXPECT_FALSE((Rational(1) / Rational(3)).to_double(out));
  EXPECT_FALSE((tenth * tenth).to_double(out));  // 0.1 squared needs more than 53 bits
  EXPECT_TRUE((Rational::from_double(0.5) + Rational::from_double(0.25)).to_double(out));
  EXPECT_EQ(out, 0.75);
  EXPECT_FALSE((Rational(BigInt::power_of_two(1100), BigInt(1))).to_double(out));
}

TEST(ExactNumber, FractionsStayInLowestTerms) {
  Rational a(BigInt(6), BigInt(-4));
  EXPECT_EQ(a.num().decimal(), "-3");
  EXPECT_EQ(a.den().decimal(), "2");
  Rational s = Rational(BigInt(1), BigInt(6)) + Rational(BigInt(1), BigInt(3));
  EXPECT_EQ(s, Rational(BigInt(1), BigInt(2)));
  EXPECT_EQ(compare(Rational(BigInt(1), BigInt(3)), Rational(BigInt(1), BigInt(2))), -1);
  EXPECT_TRUE((a - a).is_zero());
}

// A small ring of three unknowns X (first), Y, and E (never 0).
struct Ring3 : ::testing::Test {
  PolyRing ring;
  Polys p{ring};
  int x = ring.add_unknown(0, false);
  int y = ring.add_unknown(1, false);
  int e = ring.add_unknown(2, true);

  Poly X(int k = 1) { return p.unknown(x, k); }
  Poly Y(int k = 1) { return p.unknown(y, k); }
  Poly E(int k = 1) { return p.unknown(e, k); }
  static Poly c(std::int64_t v) { return Polys::constant(Rational(v)); }
  Poly sum(std::initializer_list<Poly> ps) {
    Poly s;
    for (const Poly& q : ps) s = p.add(s, q);
    return s;
  }
};

TEST_F(Ring3, ProductsExpandAndCollect) {
  Poly a = sum({X(), c(1)});
  Poly sq = p.power(a, 2);
  EXPECT_TRUE(p.equal(sq, sum({X(2), p.scale(X(), Rational(2)), c(1)})));
  EXPECT_TRUE(p.sub(sq, sum({X(2), p.scale(X(), Rational(2)), c(1)})).empty());
  // (X-1)(X+1) = X^2 - 1, falling powers, the number last.
  Poly d = p.mul(sum({X(), c(-1)}), a);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].m.e[static_cast<std::size_t>(x)], 2);
  EXPECT_TRUE(d[1].m.is_one());
  EXPECT_EQ(d[1].c, Rational(-1));
  // E * E^-1 is 1.
  EXPECT_TRUE(p.equal(p.mul(E(), E(-1)), c(1)));
  EXPECT_EQ(Polys::degree(p.power(a, 7), x), 7);
}

TEST_F(Ring3, ExactDivisionAndItsFailure) {
  Poly a = sum({X(), c(1)});
  Poly b = sum({X(), Y()});
  Poly q;
  ASSERT_TRUE(p.divide(p.mul(a, b), b, q));
  EXPECT_TRUE(p.equal(q, a));
  EXPECT_FALSE(p.divide(sum({X(2), c(1)}), a, q));
  // Powers of E divide anything: (E + 1) / E = 1 + E^-1.
  ASSERT_TRUE(p.divide(sum({E(), c(1)}), E(), q));
  EXPECT_TRUE(p.equal(q, sum({c(1), E(-1)})));
  // (E^2 - 1) / (E - 1) with the lowest powers shifted.
  ASSERT_TRUE(p.divide(p.mul(sum({E(2), c(-1)}), E(-3)), sum({E(), c(-1)}), q));
  EXPECT_TRUE(p.equal(q, p.mul(sum({E(), c(1)}), E(-3))));
  EXPECT_FALSE(p.divide(sum({E(), c(1)}), sum({E(), c(-1)}), q));
}

TEST_F(Ring3, GcdOfKnownFactors) {
  Poly f1 = sum({X(), c(1)});
  Poly f2 = sum({X(), p.scale(Y(), Rational(-2)), c(3)});
  Poly f3 = sum({p.mul(X(), Y()), c(5)});
  Poly f4 = sum({X(2), Y(2), c(1)});
  Poly g = p.gcd(p.mul(p.mul(f1, f2), f3), p.mul(p.mul(f2, f3), f4));
  EXPECT_TRUE(p.equal(g, p.primitive(p.mul(f2, f3))));
  EXPECT_TRUE(p.equal(p.gcd(f1, f4), c(1)));
  // Rational coefficients: the gcd has whole ones, the leading one positive.
  Poly half = p.scale(sum({X(2), c(-1)}), Rational(BigInt(-1), BigInt(2)));
  EXPECT_TRUE(p.equal(p.gcd(half, p.scale(f1, Rational(3))), f1));
  // Monomial parts: X^2*Y and X*Y^3 share X*Y; powers of E are units.
  EXPECT_TRUE(p.equal(p.gcd(p.mul(X(2), Y()), p.mul(X(), Y(3))), p.mul(X(), Y())));
  EXPECT_TRUE(p.equal(p.gcd(p.mul(E(2), f1), p.mul(E(-1), f1)), f1));
  EXPECT_TRUE(p.equal(p.gcd(Poly{}, p.scale(f1, Rational(-4))), f1));
  EXPECT_TRUE(p.equal(p.gcd(c(6), f1), c(1)));
}

// Random products of random factors: the gcd holds every shared factor.
TEST_F(Ring3, GcdOfRandomProducts) {
  std::mt19937 rng(7);
  auto small = [&] { return Polys::constant(Rational(static_cast<std::int64_t>(rng() % 7) - 3)); };
  auto factor = [&] {
    Poly f = sum({X(1 + static_cast<int>(rng() % 2)), p.mul(small(), Y()), small(), p.mul(small(), E())});
    return f.empty() ? X() : f;
  };
  for (int i = 0; i < 40; ++i) {
    Poly common = factor(), a = factor(), b = factor();
    Poly g = p.gcd(p.mul(common, a), p.mul(common, b));
    Poly q;
    EXPECT_TRUE(p.divide(g, common, q) || Polys::is_constant(common)) << i;
    EXPECT_TRUE(p.divide(p.mul(common, a), g, q)) << i;
    EXPECT_TRUE(p.divide(p.mul(common, b), g, q)) << i;
  }
}

// The gcd first tries the pair modulo a prime with Y at a fixed point
// (1013904228 for the ring's second unknown): where that point makes the
// leading coefficient vanish or gives the images a common factor, the test
// proves nothing and the exact sequence decides.
TEST_F(Ring3, GcdWhereTheModularImageMisleads) {
  Poly k = sum({Y(), c(-1013904228)});
  Poly vanishing_lead_a = sum({p.mul(k, X(2)), X(), c(1)});
  Poly vanishing_lead_b = sum({p.mul(k, X(2)), p.scale(X(), Rational(2)), c(3)});
  EXPECT_TRUE(p.equal(p.gcd(vanishing_lead_a, vanishing_lead_b), c(1)));
  Poly shared_image_a = sum({X(), k});
  Poly shared_image_b = sum({X(), p.scale(k, Rational(2))});
  EXPECT_TRUE(p.equal(p.gcd(shared_image_a, shared_image_b), c(1)));
  // A common factor whose leading coefficient vanishes at the point: its
  // image is a constant, so only the degrees kept show that the images'
  // gcd proves nothing.
  Poly f = sum({p.mul(k, X()), c(1)});
  EXPECT_TRUE(p.equal(p.gcd(p.mul(f, sum({X(), c(2)})), p.mul(f, sum({X(), c(3)}))), f));
}

TEST(ExactNumber, ResiduesModuloAPrime) {
  const std::uint32_t prime = 2147483647;  // 2^31 - 1: 2^31 leaves 1
  EXPECT_EQ(BigInt(0).residue(prime), 0u);
  EXPECT_EQ(BigInt(-5).residue(7), 2u);
  EXPECT_EQ(BigInt(std::numeric_limits<std::int64_t>::min() + 1).residue(prime),
            prime - static_cast<std::uint32_t>(((std::uint64_t{1} << 63) - 1) % prime));
  EXPECT_EQ(BigInt::power_of_two(64).residue(prime), 4u);
  EXPECT_EQ((-BigInt::power_of_two(200)).residue(prime), prime - 16384u);  // 2^200 = 2^(6*31+14)
}

TEST_F(Ring3, SquaresReduce) {
  // Y^2 -> 1 - X^2 in X^2 + Y^2 gives 1; in Y^3, Y - X^2*Y.
  Poly s = sum({c(1), p.scale(X(2), Rational(-1))});
  EXPECT_TRUE(p.equal(p.reduce_square(sum({X(2), Y(2)}), y, s), c(1)));
  EXPECT_TRUE(p.equal(p.reduce_square(Y(3), y, s), sum({Y(), p.scale(p.mul(X(2), Y()), Rational(-1))})));
}

TEST_F(Ring3, BoundsThrow) {
  EXPECT_THROW((void)p.power(sum({X(), Y(), c(1), E()}), 40), NormalFormBound);
  EXPECT_THROW((void)X(2000), NormalFormBound);
}

}  // namespace
}  // namespace vorn
