// Number text: the three layouts, sized from the magnitude of the value.
#include "present/number_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "workspace/number_conversion.h"

namespace vorn {

namespace {

constexpr int kMaxDecimals = 100;
constexpr double kIntegerLimit = 2.0E9;  // the integer layout stays in 32 bits
constexpr int kMaxFixedDigits = 17;      // k + decimals beyond this: exponent

// Asterisks left by a number that does not fit, by layout.
constexpr int kIntegerStars = 7;
constexpr int kFixedStars = 6;
constexpr int kExponentStars = 5;

// Room for the widest field a layout can make (exponent form, 100 digits).
constexpr int kScratch = 128;
using Scratch = std::array<char, kScratch>;

// 10^0 .. 10^18, all held exactly by a double.
constexpr std::array<double, 19> kTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                         1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

// The integer part of log10(a), counted exactly against the powers of ten so
// that 1000 is 3 and 999.99 is 2; 1 below 10, so that small values keep a
// spare position for a rounding carry. 18 stands for anything from 1E18 up.
int magnitude(double a) {
  if (a < 10.0) return 1;
  int k = 1;
  while (k < 18 && a >= kTen[static_cast<std::size_t>(k + 1)]) ++k;
  return k;
}

// An integral value below 2.0E9, which the integer layout shows whatever the
// decimals; below that limit the conversion to 64 bits is defined and
// truncates.
bool small_integral(double x, double a) {
  return a < kIntegerLimit && x == static_cast<double>(static_cast<std::int64_t>(x));
}

// Whether the fixed (or integer) layout takes a number of magnitude k with n
// decimals; beyond, the exponent layout.
bool fixed_fits(int k, int n) { return k + n <= kMaxFixedDigits; }

int clamp_decimals(int decimals) {
  if (decimals < 0) return 0;
  return decimals > kMaxDecimals ? kMaxDecimals : decimals;
}

int stars(char* text, int L, int count) {
  for (int i = 0; i < L; ++i) text[i] = i < count ? '*' : ' ';
  return 0;
}

// The layouts write the field only, right-justified in its w characters at
// the start of text, and give w; a field that does not fit writes nothing
// and gives minus the number of asterisks that stand for it.
int place(char* text, int L, int w, std::string_view field, int star_count) {
  int len = static_cast<int>(field.size());
  if (len > w || w > L) return -star_count;
  int lead = w - len;
  std::memset(text, ' ', static_cast<std::size_t>(lead));
  std::memcpy(text + lead, field.data(), field.size());
  return w;
}

std::string_view chars(const Scratch& s, const char* end) {
  return {s.data(), static_cast<std::size_t>(end - s.data())};
}

// The integral value of x, truncated toward zero; |x| < 2.0E9 here, so the
// conversion to 32 bits is always defined.
int integer_layout(double x, char* text, int L, int k) {
  int w = k + 1 + (x < 0 ? 1 : 0);
  if (w > L) return -kIntegerStars;
  Scratch s;
  auto r = std::to_chars(s.data(), s.data() + s.size(), static_cast<int>(x));
  return place(text, L, w, chars(s, r.ptr), kIntegerStars);
}

// 10^0 .. 10^19 as integers: the split at the point and the room before it.
constexpr auto kTenInt = [] {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

// "00" .. "99".
constexpr auto kPairs = [] {
  std::array<char, 200> t{};
  for (int i = 0; i < 100; ++i) {
    t[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
    t[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
  }
  return t;
}();

// The last count digits of v (zeros in front where v has fewer), written
// backward so that they end just before p; the new start.
// Taken in 32 bits where v fits (the fractions of up to 9 decimals), which
// makes the divisions by 100 cheaper.
template <class Digits>
char* digits_before(char* p, Digits v, int count) {
  for (; count >= 2; count -= 2) {
    auto r = static_cast<std::size_t>(v % 100);
    v /= 100;
    p -= 2;
    std::memcpy(p, &kPairs[2 * r], 2);
  }
  if (count > 0) *--p = static_cast<char>('0' + v % 10);
  return p;
}

// The digits of v without leading zeros (0 is "0"), ending just before p.
char* integer_before(char* p, std::uint64_t v) {
  while (v >= 100) {
    auto r = static_cast<std::size_t>(v % 100);
    v /= 100;
    *--p = kPairs[2 * r + 1];
    *--p = kPairs[2 * r];
  }
  if (v >= 10) {
    *--p = kPairs[2 * v + 1];
    *--p = kPairs[2 * v];
  } else {
    *--p = static_cast<char>('0' + v);
  }
  return p;
}

// The fixed form of x with n decimals where x * 10^n stays below 2^52, so
// that the scaled value and its rounding error are exact doubles: the
// product rounds like the exact decimal value of x, ties to even, as the
// general conversion does. The field, the point always written, is built
// from its end, which is end, when it has at most room characters; else
// nothing is written and the result is null. Gives the field's start.
char* fixed_digits(double x, int n, char* end, int room) {
  if (n > 15) return nullptr;
  double a = std::fabs(x);
  double scale = kTen[static_cast<std::size_t>(n)];
  double p = a * scale;
  constexpr double kTwo52 = 4503599627370496.0;
  if (!(p < kTwo52)) return nullptr;
  // p rounded to a whole number in the current rounding mode, as
  // nearbyint would: from 2^52 on a double holds whole numbers only.
  double q = (p + kTwo52) - kTwo52;
  double d = p - q;
  if (std::fabs(d) == 0.5) {
    double e = std::fma(a, scale, -p);  // a * scale == p + e exactly
    if (d == 0.5 && e > 0) q += 1.0;
    else if (d == -0.5 && e < 0) q -= 1.0;
  }
  auto v = static_cast<std::uint64_t>(static_cast<std::int64_t>(q));  // q < 2^52: one conversion
  std::uint64_t ten_n = kTenInt[static_cast<std::size_t>(n)];
  std::uint64_t whole = v / ten_n;
  int whole_room = room - n - 1 - (std::signbit(x) ? 1 : 0);
  if (whole_room < 1 || (whole_room < 20 && whole >= kTenInt[static_cast<std::size_t>(whole_room)]))
    return nullptr;
  std::uint64_t fraction = v - whole * ten_n;
  // Six decimals, the answers' own, with the loop unrolled.
  char* from = n == 6   ? digits_before(end, static_cast<std::uint32_t>(fraction), 6)
               : n <= 9 ? digits_before(end, static_cast<std::uint32_t>(fraction), n)
                        : digits_before(end, fraction, n);
  *--from = '.';
  from = integer_before(from, whole);
  if (std::signbit(x)) *--from = '-';
  return from;
}

// x with n digits after the point, correctly rounded. The field has one more
// position before the point than the value needs, so a carry (99.9999999 to
// 100.000000) still fits. A value below 1 shows its 0 before the point; with
// n = 0 the point is still written, as the F layout does.
int fixed_layout(double x, char* text, int L, int k, int n) {
  int w = k + n + 3 + (x < 0 ? 1 : 0);
  if (w > L) return -kFixedStars;
  // Most fields are built in place, from their end at text + w.
  // The blanks in front are at most two but for the widest fields: the
  // first eight positions are blanked before the field is written.
  if (w >= 8) std::memcpy(text, "        ", 8);
  char* from = fixed_digits(x, n, text + w, w);
  if (from != nullptr) {
    std::size_t lead = static_cast<std::size_t>(from - text);
    if (w < 8) std::memset(text, ' ', lead);
    else if (lead > 8) std::memset(text + 8, ' ', lead - 8);
    return w;
  }
  Scratch s;
  char* end = std::to_chars(s.data(), s.data() + s.size() - 1, x, std::chars_format::fixed, n).ptr;
  if (n == 0) *end++ = '.';
  return place(text, L, w, chars(s, end), kFixedStars);
}

// The scientific form of x with d significant digits, correctly rounded:
// "d.ddde+XX" without its sign.
std::string_view scientific(double x, int d, Scratch& s) {
  auto r = std::to_chars(s.data(), s.data() + s.size(), x, std::chars_format::scientific, d - 1);
  std::string_view v = chars(s, r.ptr);
  if (v.front() == '-') v.remove_prefix(1);  // -0 shows no sign
  return v;
}

// The power of ten after "e" in a scientific form.
int power_of(std::string_view v, std::size_t e) {
  int power = 0;
  const char* from = v.data() + e + 1;
  if (*from == '+') ++from;
  std::from_chars(from, v.data() + v.size(), power);
  return power;
}

// Exponent layout: [-]0.ddd...E+ee with the mantissa in [0.1, 1), so the
// exponent is one more than the scientific form's (0 stays 0). A three-digit
// exponent takes the position of the 0 before the point.
int exponent_layout(double x, char* text, int L, int decimals) {
  int d = decimals < 1 ? 1 : decimals;
  int w = d + 7 + (x < 0 ? 1 : 0);
  if (w > L) return -kExponentStars;
  Scratch sci;
  std::string_view v = scientific(x, d, sci);
  std::size_t e = v.find('e');
  int exponent = power_of(v, e) + (x != 0 ? 1 : 0);
  int size = exponent < 0 ? -exponent : exponent;

  Scratch out;
  char* p = out.data();
  if (x < 0) *p++ = '-';
  if (size < 100) *p++ = '0';
  *p++ = '.';
  for (std::size_t i = 0; i < e; ++i)
    if (v[i] != '.') *p++ = v[i];
  *p++ = 'E';
  *p++ = exponent < 0 ? '-' : '+';
  if (size < 10) *p++ = '0';
  p = std::to_chars(p, out.data() + out.size(), size).ptr;
  return place(text, L, w, chars(out, p), kExponentStars);
}

// Whether the nonzero a shows nothing but zeros with n decimals (n <= 16):
// a * 10^n rounds to 0, ties to even as the layout rounds. With no
// decimals the integer layout truncates.
[[gnu::noinline]] bool shows_only_zeros(double a, int n) {
  if (n == 0) return a < 1.0;
  double scale = kTen[static_cast<std::size_t>(n)];
  double p = a * scale;
  if (p != 0.5) return p < 0.5;
  return std::fma(a, scale, -p) <= 0;  // a * scale == p + that, exactly
}

enum class Layout { kInteger, kFixed, kExponent };

// The layout of x: k the magnitude and n the decimals of the integer and
// fixed layouts. A nonzero value that the fixed (or integer) layout would
// show as zero takes the exponent layout.
[[gnu::always_inline]] inline Layout layout_of(double x, int decimals, bool exp_form, int& k, int& n) {
  if (exp_form) return Layout::kExponent;
  double a = std::fabs(x);
  n = small_integral(x, a) ? 0 : decimals;
  k = magnitude(a);
  if (!fixed_fits(k, n)) return Layout::kExponent;
  if (a < 1.0 && x != 0 && shows_only_zeros(a, n)) return Layout::kExponent;
  return n == 0 && a < kIntegerLimit ? Layout::kInteger : Layout::kFixed;
}

// The field of x at the start of text: its width, or minus the number of
// asterisks when it does not fit.
int field_of(double x, char* text, int L, int decimals, bool exp_form) {
  if (!std::isfinite(x)) return -kExponentStars;
  decimals = clamp_decimals(decimals);
  int k = 0, n = 0;
  switch (layout_of(x, decimals, exp_form, k, n)) {
    case Layout::kInteger: return integer_layout(x, text, L, k);
    case Layout::kFixed: return fixed_layout(x, text, L, k, n);
    case Layout::kExponent: break;
  }
  return exponent_layout(x, text, L, decimals);
}

// Whether the field of x (w characters at text) reads back as x through the
// conversion every typed number takes; the lexer takes the sign apart.
bool reads_back(double x, const char* text, int w) {
  std::array<char, kDoubleField + 8> t;
  int from = 0;
  while (from < w && (text[from] == ' ' || text[from] == '-')) ++from;
  int len = w - from;
  if (len <= 0 || len > kDoubleField) return false;
  std::memcpy(t.data(), text + from, static_cast<std::size_t>(len));
  int err = 0;
  double v = text_to_double(t.data(), len, err);
  return err == 0 && v == std::fabs(x);
}

// Digit i (0-based) of the significant digits, 0 beyond them.
char digit_at(const DecimalDigits& d, int i) {
  return i >= 0 && i < d.count ? d.digits[static_cast<std::size_t>(i)] : '0';
}

// The fixed layout of x from its digits: as many decimals as they need, at
// least n; the field as wide as number_text makes it for those decimals.
int exact_fixed(double x, const DecimalDigits& d, char* text, int L, int k, int n) {
  if (d.count - d.exponent > n) n = d.count - d.exponent;
  int w = k + n + 3 + (x < 0 ? 1 : 0);
  if (w > L || w > kScratch) return 0;
  Scratch s;
  char* p = s.data();
  if (x < 0) *p++ = '-';
  if (d.exponent <= 0) *p++ = '0';
  for (int i = 0; i < d.exponent; ++i) *p++ = digit_at(d, i);
  *p++ = '.';
  for (int i = 0; i < n; ++i) *p++ = digit_at(d, d.exponent + i);
  return place(text, L, w, chars(s, p), kFixedStars);
}

// The exponent layout of x from its digits, at least `decimals` of them.
int exact_exponent(double x, const DecimalDigits& d, char* text, int L, int decimals) {
  int count = d.count > decimals ? d.count : decimals;
  int w = count + 7 + (x < 0 ? 1 : 0);
  if (w > L || w > kScratch) return 0;
  int size = d.exponent < 0 ? -d.exponent : d.exponent;
  Scratch s;
  char* p = s.data();
  if (x < 0) *p++ = '-';
  if (size < 100) *p++ = '0';
  *p++ = '.';
  for (int i = 0; i < count; ++i) *p++ = digit_at(d, i);
  *p++ = 'E';
  *p++ = d.exponent < 0 ? '-' : '+';
  if (size < 10) *p++ = '0';
  p = std::to_chars(p, s.data() + s.size(), size).ptr;
  return place(text, L, w, chars(s, p), kExponentStars);
}

}  // namespace

int number_text(double x, char* text, int L, int decimals, bool exp_form) {
  if (L <= 0) return 0;
  int w = field_of(x, text, L, decimals, exp_form);
  if (w <= 0) return stars(text, L, -w);
  std::memset(text + w, ' ', static_cast<std::size_t>(L - w));
  return w;
}

bool fixed_loses_digits(double x, int decimals) {
  if (!std::isfinite(x) || x == 0) return false;
  double a = std::fabs(x);
  if (small_integral(x, a)) return false;
  int n = clamp_decimals(decimals);
  if (!fixed_fits(magnitude(a), n)) return false;
  // With no decimals the integer layout truncates: 0.8 shows as 0.
  if (n == 0) return a < 1;
  // The digits shown are those of a * 10^n rounded to a whole number: fewer
  // than t while it stays below 10^(t-1) - 0.5. The exponent layout shows n
  // digits, so with fewer decimals than 6 that is the mark.
  int t = n < 6 ? n : 6;
  double scale = n < static_cast<int>(kTen.size()) ? kTen[static_cast<std::size_t>(n)] : std::pow(10.0, n);
  return a * scale < kTen[static_cast<std::size_t>(t - 1)] - 0.5;
}

int number_field_text(double x, char* text, int L, int decimals, bool exp_form) {
  if (L <= 0) return 0;
  int w = field_of(x, text, L, decimals, exp_form);
  return w > 0 ? w : 0;
}

int listed_number_text(double x, char* text, int L, int decimals, bool exp_form) {
  decimals = clamp_decimals(decimals);
  bool exponent = exp_form || fixed_loses_digits(x, decimals);
  int w = number_text(x, text, L, decimals, exponent);
  DecimalDigits d;
  if (w == 0 || reads_back(x, text, w) || !shortest_digits(x, d)) return w;
  int k = 0, n = 0;
  int exact = layout_of(x, decimals, exponent, k, n) == Layout::kFixed
                  ? exact_fixed(x, d, text, L, k, n)
                  : exact_exponent(x, d, text, L, decimals < 1 ? 1 : decimals);
  if (exact <= 0) return number_text(x, text, L, decimals, exponent);
  std::memset(text + exact, ' ', static_cast<std::size_t>(L - exact));
  return exact;
}

}  // namespace vorn
