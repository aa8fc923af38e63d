// Number text conversion.
#include "workspace/number_conversion.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

namespace vorn {

namespace {

// Checks the decimal real syntax; leading and trailing blanks are allowed.
// Gives the number without blanks or leading "+" in out.
bool well_formed(std::string_view s, std::string_view& out) {
  std::size_t b = 0;
  while (b < s.size() && s[b] == ' ') ++b;
  std::size_t e = s.size();
  while (e > b && s[e - 1] == ' ') --e;
  s = s.substr(b, e - b);
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  std::size_t digits = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && s[i] == 'E') {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp_digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++exp_digits;
    if (exp_digits == 0) return false;
  }
  if (i != s.size()) return false;
  out = (!s.empty() && s[0] == '+') ? s.substr(1) : s;
  return true;
}

}  // namespace

// The common case without the general reader.
bool exact_decimal(std::string_view s, double& v) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  std::uint64_t m = 0;
  int scale = 0;
  bool any_digit = false;
  if (!decimal_digits(s, i, m, scale, any_digit)) return false;
  if (i < s.size()) {
    if (s[i] != 'E') return false;
    ++i;
    bool eneg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) eneg = s[i++] == '-';
    int e = 0;
    if (i == s.size()) return false;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9' || e > 1000) return false;
      e = e * 10 + (s[i] - '0');
    }
    scale += eneg ? -e : e;
  }
  if (!any_digit) return false;
  if (scale < -22 || scale > 22) return m == 0 ? (v = negative ? -0.0 : 0.0, true) : false;
  double d = scaled_decimal(m, scale);
  v = negative ? -d : d;
  return true;
}

namespace {

// Builds the text that is converted: the point is always present.
double convert(char* text, int len, int& err, int field, double pi, double e) {
  err = 0;
  upcase(text, static_cast<std::size_t>(len));
  std::string_view t = trim_right(std::string_view(text, static_cast<std::size_t>(len)));
  if (t.empty()) return 0;
  if (t == "PI") return pi;
  if (t == "E") return e;
  // Only the field of the text as given takes part: the point the
  // conversion adds is not counted against it. Cutting fraction digits
  // merely rounds; any other cut would change the number, so such a text is
  // refused.
  if (t.size() > static_cast<std::size_t>(field)) {
    std::string_view kept = t.substr(0, static_cast<std::size_t>(field));
    std::string_view cut = t.substr(static_cast<std::size_t>(field));
    bool fraction_only = kept.find('.') != std::string_view::npos &&
                         kept.find('E') == std::string_view::npos &&
                         cut.find_first_not_of("0123456789") == std::string_view::npos;
    if (!fraction_only) {
      err = 1;
      return 0;
    }
    t = kept;
  }
  std::array<char, 64> work;
  std::size_t n = 0;
  auto put = [&](std::string_view s) {
    for (char c : s)
      if (n < work.size()) work[n++] = c;
  };
  std::size_t epos = t.find('E');
  if (t.find('.') != std::string_view::npos) {
    put(t);
  } else if (epos != std::string_view::npos && epos > 0) {
    put(t.substr(0, epos));
    put(".");
    put(t.substr(epos));
  } else {
    put(t);
    put(".");
  }
  std::string_view w = trim_right(std::string_view(work.data(), n));
  std::string_view num;
  if (!well_formed(w, num)) {
    err = 1;
    return 0;
  }
  double v = 0.0;
  if (exact_decimal(num, v)) return v;
  auto r = std::from_chars(num.data(), num.data() + num.size(), v, std::chars_format::general);
  if (r.ec != std::errc() || r.ptr != num.data() + num.size() || !std::isfinite(v)) {
    err = 1;
    return 0;
  }
  return v;
}

}  // namespace

double text_to_double(char* text, int len, int& err) {
  return convert(text, len, err, kDoubleField, 3.141592653589793, 2.718281828459045);
}

namespace {

// The digits and the power of ten of a scientific form "d.ddde+XX" without
// its sign; trailing zeros dropped.
void split_scientific(std::string_view s, DecimalDigits& out) {
  out.count = 0;
  std::size_t e = s.find('e');
  for (std::size_t i = 0; i < e; ++i)
    if (s[i] != '.' && out.count < static_cast<int>(out.digits.size()))
      out.digits[static_cast<std::size_t>(out.count++)] = s[i];
  while (out.count > 1 && out.digits[static_cast<std::size_t>(out.count - 1)] == '0') --out.count;
  const char* from = s.data() + e + 1;
  if (*from == '+') ++from;
  int power = 0;
  std::from_chars(from, s.data() + s.size(), power);
  out.exponent = power + 1;  // the mantissa below 1
}

// Whether the digits, written "0.ddd...E-ee", read back as a by the
// conversion that reads every number typed.
bool reads_back(const DecimalDigits& d, double a) {
  std::array<char, 40> t;
  std::size_t n = 0;
  t[n++] = '0';
  t[n++] = '.';
  for (int i = 0; i < d.count; ++i) t[n++] = d.digits[static_cast<std::size_t>(i)];
  t[n++] = 'E';
  n = static_cast<std::size_t>(std::to_chars(t.data() + n, t.data() + t.size(), d.exponent).ptr - t.data());
  int err = 0;
  double v = text_to_double(t.data(), static_cast<int>(n), err);
  return err == 0 && v == a;
}

}  // namespace

// The shortest form std::to_chars gives reads back under correct rounding;
// it is checked with our own reader all the same, and more digits are taken
// where that reader would disagree.
bool shortest_digits(double x, DecimalDigits& out) {
  out = DecimalDigits{};
  if (!std::isfinite(x) || x == 0) return false;
  double a = std::fabs(x);
  std::array<char, 40> s;
  auto r = std::to_chars(s.data(), s.data() + s.size(), a, std::chars_format::scientific);
  split_scientific(std::string_view(s.data(), static_cast<std::size_t>(r.ptr - s.data())), out);
  for (int p = out.count + 1; !reads_back(out, a) && p <= 17; ++p) {
    r = std::to_chars(s.data(), s.data() + s.size(), a, std::chars_format::scientific, p - 1);
    split_scientific(std::string_view(s.data(), static_cast<std::size_t>(r.ptr - s.data())), out);
  }
  return true;
}

void append_place_value(const DecimalDigits& d, std::string& out) {
  std::string_view digits(d.digits.data(), static_cast<std::size_t>(d.count));
  if (d.exponent <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-d.exponent), '0');
    out += digits;
    return;
  }
  auto whole = static_cast<std::size_t>(d.exponent);
  out += digits.substr(0, whole);
  if (digits.size() < whole) out.append(whole - digits.size(), '0');
  if (digits.size() > whole) out.append(".").append(digits.substr(whole));
}

}  // namespace vorn
