// Number text to value: the point rule, the field, and the exact fast path.
#include "workspace/number_conversion.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace vorn {
namespace {

// Taking the string by value gives each call its own writable buffer, apart from the literals in
// the case table.
double convert(std::string text, int& err) {
  return text_to_double(text.data(), static_cast<int>(text.size()), err);
}

TEST(NumberConversion, ReadsOrRefuses) {
  struct Case {
    const char* text;
    double value;
    int err;
  } cases[] = {
      {"1.5E3", 1500, 0},
      {"15E2", 1500, 0},
      {"42", 42, 0},
      {"pi", 3.141592653589793, 0},
      {"E5", 0, 1},
      {"", 0, 0},
      {".", 0, 1},
      {"1.5E+", 0, 1},
      {"1E400", 0, 1},
      {"1 2", 0, 1},
      {"-2.5", -2.5, 0},
      {"3.14159265358979323846", 3.141592653589793, 0},
      // Twenty-four characters fill the field, the longest number a listing
      // writes among them; the point added after them is not counted.
      {"123456789012345678901234", 123456789012345678901234.0, 0},
      {"1234567890123456789012345", 0, 1},
      {"0.12345678901234567E-300", 0.12345678901234567E-300, 0},
      {"-.12345678901234567E-300", -0.12345678901234567E-300, 0},
      {"0.123456789012345678E-300", 0, 1},
      {"12345678901234567890", 12345678901234567890.0, 0},
      {"99999999999999999999", 1e20, 0},
      {"12345678901234567890123E", 0, 1},
  };
  for (const Case& c : cases) {
    int err = -1;
    double v = convert(c.text, err);
    EXPECT_EQ(err, c.err) << c.text;
    if (c.err == 0) {
      EXPECT_DOUBLE_EQ(v, c.value) << c.text;
    }
  }
}

// Wherever the fast path answers, it gives the correctly rounded value.
TEST(NumberConversion, ExactDecimalAgreesWithTheFullReader) {
  // The fixed seed makes a failure repeatable.
  std::mt19937_64 r(17);
  int answered = 0;
  for (int k = 0; k < 200000; ++k) {
    char b[64];
    int n;
    if (k % 2 == 0) {
      n = std::snprintf(b, sizeof b, "%.*f", static_cast<int>(r() % 9),
                        static_cast<double>(r() % 100000000) / static_cast<double>(1 + r() % 997));
    } else {
      // Exponents run from -25 to 24: a remainder of 0 gives -25, 49 gives 24.
      n = std::snprintf(b, sizeof b, "%lluE%d", static_cast<unsigned long long>(r() % 10000000),
                        static_cast<int>(r() % 50) - 25);
    }
    std::string_view t(b, static_cast<std::size_t>(n));
    double fast = 0;
    // Declining is allowed here; the count checked after the loop stops a fast path that declines
    // too often from passing.
    if (!exact_decimal(t, fast)) continue;
    ++answered;
    double full = 0;
    std::from_chars(t.data(), t.data() + t.size(), full, std::chars_format::general);
    // Exact equality, since a difference in the last bit already means wrong rounding.
    ASSERT_EQ(fast, full) << t;
  }
  EXPECT_GT(answered, 100000);
  double v;
  // Not all of these are malformed: "1234567890123456" and "1E23" are valid numbers that the fast
  // path must still decline.
  for (const char* refused : {".", "1.2.3", "1E", "1E+", "-", "1234567890123456", "1E23", "2X"})
    EXPECT_FALSE(exact_decimal(refused, v)) << refused;
}

// The fewest digits that read back: the shortest form for correct rounding,
// checked through our own reader, over every size of double.
TEST(NumberConversion, ShortestDigitsReadBackAndAreTheFewest) {
  struct Case {
    double x;
    const char* digits;
    int exponent;
  } cases[] = {
      {1, "1", 1},
      {-2.5, "25", 1},
      {0.1, "1", 0},
      {1e-7, "1", -6},
      {1.0 / 3.0, "3333333333333333", 0},
      {0.1 + 0.2, "30000000000000004", 0},
      {123456789.12345679, "12345678912345679", 9},
      {1e300, "1", 301},
      {4.9406564584124654e-324, "5", -323},
      {1.7976931348623157e308, "17976931348623157", 309},
  };
  for (const Case& c : cases) {
    DecimalDigits d;
    ASSERT_TRUE(shortest_digits(c.x, d)) << c.x;
    EXPECT_EQ(std::string(d.digits.data(), static_cast<std::size_t>(d.count)), c.digits) << c.x;
    EXPECT_EQ(d.exponent, c.exponent) << c.x;
  }
  DecimalDigits none;
  EXPECT_FALSE(shortest_digits(0.0, none));
  EXPECT_FALSE(shortest_digits(INFINITY, none));
  EXPECT_FALSE(shortest_digits(NAN, none));
  EXPECT_EQ(none.count, 0);

  std::mt19937_64 r(23);
  for (int k = 0; k < 100000; ++k) {
    double x = std::bit_cast<double>(r());
    if (!std::isfinite(x) || x == 0) continue;
    DecimalDigits d;
    ASSERT_TRUE(shortest_digits(x, d));
    ASSERT_GE(d.count, 1);
    ASSERT_LE(d.count, 17);
    ASSERT_NE(d.digits[0], '0');
    std::string text = "0." + std::string(d.digits.data(), static_cast<std::size_t>(d.count)) + "E" +
                       std::to_string(d.exponent);
    int err = -1;
    ASSERT_EQ(convert(text, err), std::fabs(x)) << text;
    ASSERT_EQ(err, 0) << text;
    // The shortest form of correct rounding: no fewer digits read back.
    char b[40];
    auto e = std::to_chars(b, b + sizeof b, std::fabs(x), std::chars_format::scientific);
    std::string sci(b, e.ptr);
    std::size_t digits = sci.find('e') - (sci.find('.') == std::string::npos ? 0 : 1);
    ASSERT_EQ(static_cast<std::size_t>(d.count), digits) << sci;
  }
}

}  // namespace
}  // namespace vorn
