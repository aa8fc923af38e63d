// Number text to value: the point rule, the field, and the exact fast path.
#include "workspace/number_conversion.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>

namespace vorn {
namespace {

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
      {"123456789012345678901", 0, 1},
      // Twenty characters fill the field; the point added after them is
      // not counted.
      {"12345678901234567890", 12345678901234567890.0, 0},
      {"99999999999999999999", 1e20, 0},
      {"1234567890123456789E", 0, 1},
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
  std::mt19937_64 r(17);
  int answered = 0;
  for (int k = 0; k < 200000; ++k) {
    char b[64];
    int n;
    if (k % 2 == 0) {
      n = std::snprintf(b, sizeof b, "%.*f", static_cast<int>(r() % 9),
                        static_cast<double>(r() % 100000000) / static_cast<double>(1 + r() % 997));
    } else {
      n = std::snprintf(b, sizeof b, "%lluE%d", static_cast<unsigned long long>(r() % 10000000),
                        static_cast<int>(r() % 50) - 25);
    }
    std::string_view t(b, static_cast<std::size_t>(n));
    double fast = 0;
    if (!exact_decimal(t, fast)) continue;
    ++answered;
    double full = 0;
    std::from_chars(t.data(), t.data() + t.size(), full, std::chars_format::general);
    ASSERT_EQ(fast, full) << t;
  }
  EXPECT_GT(answered, 100000);
  double v;
  for (const char* refused : {".", "1.2.3", "1E", "1E+", "-", "1234567890123456", "1E23", "2X"})
    EXPECT_FALSE(exact_decimal(refused, v)) << refused;
}

}  // namespace
}  // namespace vorn
