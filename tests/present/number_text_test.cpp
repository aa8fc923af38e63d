// Number text: the three layouts, their widths, rounding and the asterisks.
#include "present/number_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "workspace/number_conversion.h"

namespace vorn {
namespace {

struct Case {
  double x;
  std::string text;  // the field; the rest of the buffer must be blank
  int width;
};

struct Shown {
  std::string buffer;
  int width;
};

// Writes into a larger buffer so that a write beyond L shows up.
Shown show(double x, int L = 24, int decimals = 6, bool exp_form = false) {
  std::string buffer(static_cast<std::size_t>(L) + 8, '#');
  int width = number_text(x, buffer.data(), L, decimals, exp_form);
  EXPECT_EQ(buffer.substr(static_cast<std::size_t>(L)), std::string(8, '#')) << "wrote beyond L for " << x;
  buffer.resize(static_cast<std::size_t>(L));
  return {buffer, width};
}

std::string padded(const std::string& s, int L) {
  return s + std::string(static_cast<std::size_t>(L) - s.size(), ' ');
}

void expect_cases(const std::vector<Case>& cases, int L, int decimals, bool exp_form) {
  for (const Case& c : cases) {
    Shown s = show(c.x, L, decimals, exp_form);
    EXPECT_EQ(s.buffer, padded(c.text, L)) << "x = " << c.x;
    EXPECT_EQ(s.width, c.width) << "x = " << c.x;
  }
}

TEST(NumberText, LayoutsAndWidthsForSixDecimals) {
  expect_cases(
      {
          {5, " 5", 2},
          {-5, " -5", 3},
          {0, " 0", 2},
          {50, "50", 2},
          {-50, "-50", 3},
          {100, "100", 3},
          {1999999999, "1999999999", 10},
          {2.5, "  2.500000", 10},
          {-2.5, "  -2.500000", 11},
          {12.5, " 12.500000", 10},
          {123.25, " 123.250000", 11},
          {0.5, "  0.500000", 10},
          {-0.25, "  -0.250000", 11},
          {3E9, " 3000000000.000000", 18},
          {1E11, " 100000000000.000000", 20},
          {1E12, " 0.100000E+13", 13},
          {-1E12, " -0.100000E+13", 14},
      },
      24, 6, false);
}

TEST(NumberText, BoundariesOfTheLayouts) {
  expect_cases(
      {
          {-0.0, " 0", 2},
          {-1999999999, "-1999999999", 11},
          {2E9, " 2000000000.000000", 18},  // integral but not below 2.0E9
          {1000, "1000", 4},
          {999.5, " 999.500000", 11},
          {1000.5, " 1000.500000", 12},
          {123456789012.5, " 123456789012.500000", 20},
          {1.5E12, " 0.150000E+13", 13},
          {4.9E-7, " 0.490000E-06", 13},  // the fixed layout would show zeros only
          {5.1E-7, "  0.000001", 10},
      },
      24, 6, false);
}

// A nonzero value is never shown as zero: where the fixed (or, with no
// decimals, the integer) layout would show nothing but zeros, the exponent
// layout with as many digits. Every other value keeps its layout.
TEST(NumberText, NonzeroValuesThatTheFixedLayoutShowsAsZerosTakeTheExponentLayout) {
  expect_cases(
      {
          {2.0 / 3.0 * 1E-7, " 0.666667E-07", 13},
          {-1E-9, " -0.100000E-08", 14},
          {1E-7, " 0.100000E-06", 13},
          {5E-7, " 0.500000E-06", 13},  // just below 5E-7 as a double: rounds to 0.000000
          {1E-300, " .100000E-299", 13},
          {std::numeric_limits<double>::denorm_min(), " .494066E-323", 13},
          {0.0, " 0", 2},
          {-0.0, " 0", 2},
      },
      24, 6, false);
  expect_cases({{0.004, " 0.40E-02", 9}, {0.005, "  0.01", 6}}, 24, 2, false);
  expect_cases({{0.3, " 0.3E+00", 8}, {-0.99, " -0.1E+01", 9}, {1.5, " 1", 2}}, 24, 0, false);
  // Over a spread of magnitudes: the text shows a nonzero digit, and it is
  // the fixed layout wherever that shows one.
  for (int i = 0; i < 3000; ++i) {
    double x = std::ldexp(1.0 + (1 + i * 7919 % 999) / 1000.0, -(i % 70)) * (i % 2 == 0 ? -1 : 1);
    for (int decimals : {1, 3, 6, 9}) {
      Shown s = show(x, 24, decimals, false);
      std::string shown = s.buffer.substr(0, static_cast<std::size_t>(s.width));
      EXPECT_NE(shown.find_first_of("123456789"), std::string::npos) << x << " decimals " << decimals;
      std::array<char, 64> fixed{};
      auto r =
          std::to_chars(fixed.data(), fixed.data() + fixed.size(), x, std::chars_format::fixed, decimals);
      std::string f(fixed.data(), r.ptr);
      if (f.find_first_of("123456789") != std::string::npos) {
        EXPECT_EQ(shown.substr(shown.find_first_not_of(' ')), f) << x << " decimals " << decimals;
      }
    }
  }
}

TEST(NumberText, RoundsAndUsesTheSparePositionForACarry) {
  expect_cases(
      {
          {99.9999999, "100.000000", 10},
          {9.9999999, " 10.000000", 10},
          {999.9999999, "1000.000000", 11},
          {2.0 / 3.0, "  0.666667", 10},
          {1.0 / 3.0, "  0.333333", 10},
          {-2.0 / 3.0, "  -0.666667", 11},
      },
      24, 6, false);
}

TEST(NumberText, ExponentForm) {
  expect_cases(
      {
          {5, " 0.500000E+01", 13},
          {-5, " -0.500000E+01", 14},
          {0, " 0.000000E+00", 13},
          {12345.7, " 0.123457E+05", 13},
          {999999.5, " 0.100000E+07", 13},  // rounding carries into the exponent
          {0.05, " 0.500000E-01", 13},
          {1E-99, " 0.100000E-98", 13},
          {1.5E-100, " 0.150000E-99", 13},
      },
      24, 6, true);
  expect_cases({{5, " 0.5E+01", 8}, {-0.04, " -0.4E-01", 9}}, 24, 0, true);  // at least one digit
  expect_cases({{5, " 0.50E+01", 9}}, 24, 2, true);
}

// A three-digit exponent takes the place of the 0 before the point, so the
// width stays d + 7 and the text reads back as the same number.
TEST(NumberText, ThreeDigitExponentsDropTheLeadingZero) {
  expect_cases(
      {
          {1E99, " .100000E+100", 13},
          {1E100, " .100000E+101", 13},
          {-1E100, " -.100000E+101", 14},
          {9.9999999E99, " .100000E+101", 13},
          {DBL_MAX, " .179769E+309", 13},
      },
      24, 6, false);
  expect_cases(
      {
          {1E-100, " 0.100000E-99", 13},
          {1E-101, " .100000E-100", 13},
          {-1E-101, " -.100000E-100", 14},
          {std::numeric_limits<double>::denorm_min(), " .494066E-323", 13},
      },
      24, 6, true);
}

// Asterisks, by layout: 7 for the integer, 6 for the fixed, 5 for the
// exponent layout, cut to the buffer and blank-filled.
TEST(NumberText, NumbersThatDoNotFitLeaveAsterisks) {
  expect_cases({{2.5, "******", 0}}, 6, 6, false);
  expect_cases({{1999999999, "*******", 0}, {-999999999, "*******", 0}}, 9, 6, false);
  expect_cases({{-5, "**", 0}}, 2, 6, false);
  expect_cases({{1E12, "*****", 0}, {-1E12, "*****", 0}}, 12, 6, false);
  expect_cases({{-2.5, "******", 0}}, 10, 6, false);
  expect_cases({{5, "*****", 0}}, 12, 6, true);
  // exactly at the limit
  expect_cases({{-2.5, "  -2.500000", 11}}, 11, 6, false);
  expect_cases({{-5, " -5", 3}}, 3, 6, false);
}

TEST(NumberText, ValuesThatAreNotFiniteAreNotShownAsNumbers) {
  expect_cases(
      {
          {std::numeric_limits<double>::infinity(), "*****", 0},
          {-std::numeric_limits<double>::infinity(), "*****", 0},
          {std::numeric_limits<double>::quiet_NaN(), "*****", 0},
      },
      24, 6, false);
  expect_cases({{std::numeric_limits<double>::quiet_NaN(), "*****", 0}}, 24, 6, true);
}

// With no decimals every value takes the integer layout, truncated, while it
// fits in 32 bits; beyond that the fixed layout with its point.
TEST(NumberText, NoDecimals) {
  expect_cases(
      {
          {2.7, " 2", 2},
          {-2.7, " -2", 3},
          {1999999999.5, "1999999999", 10},
          {3E9, " 3000000000.", 12},
          {-3E9, " -3000000000.", 13},
          {1E17, " 100000000000000000.", 20},
          {1E18, " 0.1E+19", 8},
      },
      24, 0, false);
}

TEST(NumberText, DecimalsOutsideTheirRangeAreClamped) {
  expect_cases({{2.5, " 2", 2}}, 24, -3, false);  // as no decimals
  Shown s = show(5, 120, 1000, true);             // as 100
  EXPECT_EQ(s.width, 107);
  EXPECT_EQ(s.buffer.substr(0, 4), " 0.5");
  EXPECT_EQ(s.buffer.substr(103, 4), "E+01");
}

// The fixed layout rounds like the exact decimal value of x, ties to even,
// on both sides of the range where it scales the value itself.
TEST(NumberText, FixedLayoutRoundsLikeTheGeneralConversion) {
  std::vector<double> xs = {0.0000005,    0.0000015,       0.0000025,        1.0000005,  2.5,
                            0.125,        1234.5678905,    -0.0000004,       -0.0000006, 99.9999995,
                            8.5e8 + 0.25, 4503599627.3705, 4503599627.370497};
  for (int i = 1; i < 2000; ++i)
    xs.push_back(std::ldexp(static_cast<double>(i * 7919 % 100003), -(i % 40)) + i);
  for (double x : xs) {
    for (int decimals : {0, 1, 2, 6, 9, 15}) {
      std::array<char, 128> want{};
      auto r = std::to_chars(want.data(), want.data() + want.size(), x, std::chars_format::fixed, decimals);
      std::string expected(want.data(), r.ptr);
      if (decimals == 0) expected += '.';
      std::string buffer(64, '#');
      int w = number_text(x, buffer.data(), 64, decimals, false);
      if ((decimals == 0 || x == std::trunc(x)) && std::fabs(x) < 2.0E9) continue;  // the integer layout
      std::string shown = buffer.substr(0, static_cast<std::size_t>(w));
      shown.erase(0, shown.find_first_not_of(' '));
      if (shown.find('E') != std::string::npos) continue;  // the exponent layout
      EXPECT_EQ(shown, expected) << "x = " << x << " decimals " << decimals;
    }
  }
}

// The field alone is the same field, and nothing after it is written.
TEST(NumberText, FieldWithoutBlanksAfterIt) {
  struct Want {
    double x;
    int L, decimals;
    bool exp_form;
  };
  for (const Want& c : std::vector<Want>{{2.5, 24, 6, false},
                                         {-0.0000004, 24, 6, false},
                                         {99.9999995, 24, 6, false},
                                         {123456789012.5, 24, 6, false},
                                         {-7, 24, 6, false},
                                         {1e300, 24, 6, false},
                                         {0.001, 40, 15, false},
                                         {0.5, 24, 6, true},
                                         {1e15, 12, 6, false},
                                         {NAN, 24, 6, false}}) {
    std::string full(static_cast<std::size_t>(c.L), '#');
    std::string bare(static_cast<std::size_t>(c.L) + 8, '#');
    int w = number_text(c.x, full.data(), c.L, c.decimals, c.exp_form);
    EXPECT_EQ(number_field_text(c.x, bare.data(), c.L, c.decimals, c.exp_form), w) << c.x;
    auto n = static_cast<std::size_t>(w);
    EXPECT_EQ(bare.substr(0, n), full.substr(0, n)) << c.x;
    if (w > 0) {
      EXPECT_EQ(bare.substr(n), std::string(bare.size() - n, '#')) << c.x;
    }
  }
}

// The significant digits the layout without exp_form shows for x, -1 when
// it shows the exponent layout or the integer layout of an integral x.
int fixed_digits_shown(double x, int decimals) {
  std::string buffer(128, ' ');
  int w = number_text(x, buffer.data(), 128, decimals, false);
  std::string shown = buffer.substr(0, static_cast<std::size_t>(w));
  if (x == std::trunc(x) && std::fabs(x) < 2.0E9) return -1;
  // Below 1, the exponent layout stands for a fixed layout of zeros only.
  if (shown.find('E') != std::string::npos) return std::fabs(x) < 1 ? 0 : -1;
  std::size_t first = shown.find_first_of("123456789");
  if (first == std::string::npos) return 0;
  int digits = 0;
  for (std::size_t i = first; i < shown.size(); ++i) digits += shown[i] >= '0' && shown[i] <= '9';
  return digits;
}

// The listing's test for a constant the fixed layout would cut: the marks
// where the rounding reaches the sixth digit (or the decimals' count), and
// agreement with the digits the layout shows over a spread of values.
TEST(NumberText, FixedLosesDigitsWhereTheLayoutShowsTooFew) {
  struct Want {
    double x;
    int decimals;
    bool loses;
  };
  for (const Want& c : std::vector<Want>{{1e-7, 6, true},
                                         {-1.5e-6, 6, true},
                                         {0.0999994, 6, true},
                                         {0.0999995, 6, false},  // rounds to 0.100000
                                         {0.1, 6, false},
                                         {2.5, 6, false},
                                         {1e-300, 6, true},
                                         {5, 6, false},     // the integer layout, exact
                                         {1e20, 6, false},  // the exponent layout anyway
                                         {0.3, 0, true},    // shown as 0
                                         {0.8, 0, true},    // truncated to 0
                                         {2.5, 0, false},   // one digit, as many as the decimals
                                         {0.05, 3, true},   // 0.050: two of three
                                         {0.1, 3, false},
                                         {0.0, 6, false},
                                         {INFINITY, 6, false},
                                         {NAN, 6, false}}) {
    EXPECT_EQ(fixed_loses_digits(c.x, c.decimals), c.loses) << c.x << " decimals " << c.decimals;
    int digits = fixed_digits_shown(c.x, c.decimals);
    if (digits >= 0 && std::isfinite(c.x) && c.x != 0) {
      EXPECT_EQ(c.loses, digits < std::min(std::max(c.decimals, 1), 6)) << c.x << " decimals " << c.decimals;
    }
  }
  for (int i = 0; i < 4000; ++i) {
    double x = std::ldexp(1.0 + (i * 7919 % 1000) / 1000.0, i % 90 - 60) * (i % 3 == 0 ? -1 : 1);
    for (int decimals : {0, 1, 3, 6, 9}) {
      int digits = fixed_digits_shown(x, decimals);
      if (digits < 0) {
        EXPECT_FALSE(fixed_loses_digits(x, decimals)) << x << " decimals " << decimals;
        continue;
      }
      int wanted = std::min(std::max(decimals, 1), 6);
      EXPECT_EQ(fixed_loses_digits(x, decimals), digits < wanted) << x << " decimals " << decimals;
    }
  }
}

// A listing's number: its own layout where that reads back to the last bit,
// else the same layout with the fewest digits that do.
TEST(NumberText, ListedNumbersReadBackToTheLastBit) {
  struct Want {
    double x;
    std::string text;
  };
  for (const Want& c : std::vector<Want>{
           {3.5, "  3.500000"},
           {2, " 2"},
           {-7, " -7"},
           {0.25, "  0.250000"},
           {1e-7, " 0.100000E-06"},
           {0.05, " 0.500000E-01"},
           {1e300, " .100000E+301"},
           {std::cos(1.45), "  0.12050276936736662"},
           {1.0 / 3.0, "  0.3333333333333333"},
           {-1.0 / 3.0, "  -0.3333333333333333"},
           {1 + 1e-7, "  1.0000001"},
           {0.1 + 0.2, "  0.30000000000000004"},
           {123456789.12345679, " 123456789.12345679"},
           {3e9 + 0.5, " 3000000000.500000"},
           {9007199254740994.0, " 0.9007199254740994E+16"},
           {2.0 / 3.0 * 1e-7, " 0.6666666666666665E-07"},
           {1.2345678901234568e-300, " .12345678901234568E-299"},
           {-1.7976931348623157e308, " -.17976931348623157E+309"},
       }) {
    std::array<char, 30> buffer;
    buffer.fill('#');
    int w = listed_number_text(c.x, buffer.data(), 30, 6, false);
    EXPECT_EQ(std::string(buffer.data(), static_cast<std::size_t>(w)), c.text) << c.x;
    EXPECT_EQ(std::string(buffer.data() + w, 30 - static_cast<std::size_t>(w)),
              std::string(30 - static_cast<std::size_t>(w), ' '))
        << c.x;
  }
  std::array<char, 30> buffer;
  EXPECT_EQ(listed_number_text(INFINITY, buffer.data(), 30, 6, false), 0);
  EXPECT_EQ(std::string(buffer.data(), 6), "***** ");

  // Over every size of double: the text reads back through the conversion
  // the lexer uses, has at most 17 significant digits, and is number_text's
  // own wherever that reads back.
  std::mt19937_64 r(4);
  for (int k = 0; k < 20000; ++k) {
    double x =
        k % 2 == 0 ? std::bit_cast<double>(r()) : std::ldexp(static_cast<double>(r() >> 11), k % 120 - 80);
    if (!std::isfinite(x) || std::fabs(x) < 1e-300) continue;
    std::array<char, 30> listed, plain;
    int w = listed_number_text(x, listed.data(), 30, 6, false);
    ASSERT_GT(w, 0) << x;
    std::string text(listed.data(), static_cast<std::size_t>(w));
    std::string number = text.substr(text.find_first_not_of(" -"));
    int err = -1;
    ASSERT_EQ(text_to_double(number.data(), static_cast<int>(number.size()), err), std::fabs(x)) << text;
    std::size_t digits = 0;
    bool significant = false;
    for (char ch : number.substr(0, number.find('E'))) {
      significant = significant || (ch >= '1' && ch <= '9');
      digits += significant && ch >= '0' && ch <= '9';
    }
    int p = number_text(x, plain.data(), 30, 6, fixed_loses_digits(x, 6));
    std::string own(plain.data(), static_cast<std::size_t>(p));
    std::string own_number = own.substr(own.find_first_not_of(" -"));
    err = -1;
    if (text_to_double(own_number.data(), static_cast<int>(own_number.size()), err) == std::fabs(x)) {
      ASSERT_EQ(text, own) << x;
    } else {
      ASSERT_LE(digits, 17u) << text;
    }
  }
}

TEST(NumberText, EmptyBufferIsLeftAlone) {
  char c = '#';
  EXPECT_EQ(number_text(5, &c, 0, 6, false), 0);
  EXPECT_EQ(c, '#');
}

}  // namespace
}  // namespace vorn
