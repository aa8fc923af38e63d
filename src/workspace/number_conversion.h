// Number text to value, knowing the special names PI and E.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "workspace/fixed_text.h"

namespace vorn {

// Characters of a number text that the double conversion reads: the 24 that
// the lexer hands over, so that every constant a listing writes (up to 17
// significant digits and a three-digit exponent) reads back.
inline constexpr int kDoubleField = 24;

// The text (len characters, upper-cased in place) is read as a decimal real:
// optional sign, digits with one decimal point, optional exponent E with an
// optional sign. A text without a point gets one (before its E, or at its
// end), so 3E5 is 3.E5 and 123 is 123. Blank gives 0. Only the first
// kDoubleField characters take part: fraction digits beyond them
// are dropped, and a longer number that the cut would change, or one beyond
// the double range, is refused rather than read wrongly. err is 0
// when converted, 1 when not a number (the value is then 0).
double text_to_double(char* text, int len, int& err);

// The significant digits of a number: |x| = 0.d1 d2 ... d_count * 10^exponent,
// d1 not 0.
struct DecimalDigits {
  std::array<char, 17> digits{};  // '0'..'9'
  int count = 0;                  // 1..17
  int exponent = 0;
};

// The fewest significant digits (1 to 17) of the finite, nonzero x whose
// text, read back by text_to_double, is |x| to the last bit; the closest to
// x among them. False (out empty) for 0 and for a value that is not finite.
bool shortest_digits(double x, DecimalDigits& out);

// The digits of d in place value, without an exponent (0.000123 for
// 1.23E-4, 12300 for 1.23E+4, 12.5), appended to out.
void append_place_value(const DecimalDigits& d, std::string& out);

// A plain decimal number (optional sign, digits with at most one point,
// optional E with an optional sign and digits; upper case) with at most 15
// significant digits and a power of ten up to 22, read exactly: both are
// exact doubles, so one multiplication or division rounds correctly. False
// for any other text, which the full conversion then reads.
bool exact_decimal(std::string_view text, double& value);

// The digits of a plain decimal from position i of s: m the significant
// digits (leading zeros dropped) as an integer, scale the power of ten that
// the point puts on it, any whether a digit was met. i ends on the first
// byte that is neither a digit nor the point. False on a second point or a
// 16th significant digit.
inline bool decimal_digits(std::string_view text, std::size_t& i, std::uint64_t& m, int& scale, bool& any) {
  // Two tight loops, the whole part and the fraction, with no test of the
  // point inside either: the conversion and the lexer's plain numbers both
  // read their digits here.
  const char* s = text.data();
  const std::size_t n = text.size();
  auto is_digit = [](char c) { return c >= '0' && c <= '9'; };
  std::size_t j = i;
  int digits = 0;
  auto digit = [&](char c) {
    any = true;
    if (m == 0 && c == '0') return true;  // a leading zero
    if (++digits > 15) return false;
    m = m * 10 + static_cast<std::uint64_t>(c - '0');
    return true;
  };
  for (; j < n && is_digit(s[j]); ++j)
    if (!digit(s[j])) return false;
  if (j < n && s[j] == '.') {
    for (++j; j < n && is_digit(s[j]); ++j) {
      --scale;
      if (!digit(s[j])) return false;
    }
    if (j < n && s[j] == '.') return false;
  }
  i = j;
  return true;
}

// m times 10^scale, rounded once; |scale| is at most 22.
inline double scaled_decimal(std::uint64_t m, int scale) {
  static constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  double d = static_cast<double>(m);
  return scale < 0 ? d / kPow10[-scale] : d * kPow10[scale];
}

}  // namespace vorn
