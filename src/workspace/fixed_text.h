// Fixed-width, blank-padded texts: names (12), file names (60), lines (650).
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "workspace/bytes.h"

namespace vorn {

// Trailing blanks do not count anywhere VORN compares or measures text.
// Kept out of line so that the one test of trim_right goes inline at its calls.
[[gnu::noinline]] inline std::string_view trim_right_blanks(std::string_view s) {
  return s.substr(0, bytes::trimmed_size(s.data(), s.size()));
}

// Most texts handed on have their exact length already: one test for those.
inline std::string_view trim_right(std::string_view s) {
  if (s.empty() || s.back() != ' ') return s;
  return trim_right_blanks(s);
}

inline int trimmed_length(std::string_view s) { return static_cast<int>(trim_right(s).size()); }

// Copies 64 bytes: a short line whatever its length.
inline void copy_64_bytes(char* dst, const char* src) { bytes::copy_64(dst, src); }

// Changes a..z to A..Z in place.
inline void upcase(char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] >= 'a' && p[i] <= 'z') p[i] = static_cast<char>(p[i] - 'a' + 'A');
}

// A text of exactly N characters. Assignment cuts and blank-fills; comparison
// ignores trailing blanks. Positions passed to at() are 1-based, as in the
// algorithms that work on these texts.
template <std::size_t N>
class FixedText {
 public:
  static constexpr int kWidth = static_cast<int>(N);

  FixedText() { c_.fill(' '); }
  FixedText(std::string_view s) {  // NOLINT: implicit by design
    c_.fill(' ');
    assign(s);
  }

  // Only the text up to the hint is copied: both sides are blank after it.
  FixedText(const FixedText&) = default;
  FixedText& operator=(const FixedText& o) {
    if (this == &o) return *this;
    std::size_t from = std::min(static_cast<std::size_t>(o.hint_), N);
    std::size_t to = std::min(static_cast<std::size_t>(hint_), N);
    std::memcpy(c_.data(), o.c_.data(), from);
    if (to > from) std::memset(c_.data() + from, ' ', to - from);
    hint_ = o.hint_;
    return *this;
  }

  // As the assignment, where a copy of a line is made on every line read:
  // two short texts are copied by four fixed moves over the first 64
  // positions, blanks after the hints included.
  void copy_from(const FixedText& o) {
    if constexpr (N >= 64) {
      if (o.hint_ <= 64 && hint_ <= 64) {
        copy_64_bytes(c_.data(), o.c_.data());
        hint_ = o.hint_;
        return;
      }
    }
    *this = o;
  }

  FixedText& operator=(std::string_view s) {
    assign(s);
    return *this;
  }

  void assign(std::string_view s) {
    std::size_t n = std::min(s.size(), N);
    std::copy_n(s.data(), n, c_.data());
    if (static_cast<std::size_t>(hint_) > n)
      std::fill(c_.begin() + static_cast<std::ptrdiff_t>(n), c_.begin() + hint_, ' ');
    hint_ = static_cast<int>(n);
  }
  void clear() {
    if constexpr (N >= 64) {
      // A short text is blanked by one fixed store of the first 64
      // positions: those after the hint are blank already.
      if (hint_ <= 64) {
        if (hint_ > 0) bytes::blank_64(c_.data());
        hint_ = 0;
        return;
      }
    }
    std::fill(c_.begin(), c_.begin() + hint_, ' ');
    hint_ = 0;
  }
  // The caller vouches that every position after n is blank.
  void mark_blank_after(int n) { hint_ = std::clamp(n, 0, kWidth); }

  // Writes s at 1-based position p, cut at the end of the field.
  void put(int p, std::string_view s) {
    std::size_t i = 0;
    for (; i < s.size() && p - 1 + static_cast<int>(i) < kWidth; ++i)
      c_[static_cast<std::size_t>(p - 1) + i] = s[i];
    if (i > 0) hint_ = std::max(hint_, p - 1 + static_cast<int>(i));
  }
  // Blanks from 1-based position p to the end.
  void blank_from(int p) {
    for (int i = std::max(p, 1); i <= hint_; ++i) c_[static_cast<std::size_t>(i - 1)] = ' ';
    hint_ = std::min(hint_, std::max(p - 1, 0));
  }

  // Writable access: the text may change anywhere.
  char& at(int p) {
    hint_ = kWidth;
    return c_[static_cast<std::size_t>(p - 1)];
  }
  char at(int p) const { return c_[static_cast<std::size_t>(p - 1)]; }
  // The character at p, or a blank beyond the field.
  char get(int p) const { return (p >= 1 && p <= kWidth) ? c_[static_cast<std::size_t>(p - 1)] : ' '; }

  // Writable access to the whole field: every position counts as text
  // afterwards, until mark_blank_after says where the text ends.
  char* writable() {
    hint_ = kWidth;
    return c_.data();
  }
  const char* data() const { return c_.data(); }
  std::string_view view() const { return {c_.data(), N}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::string_view trimmed() const { return trim_right({c_.data(), static_cast<std::size_t>(hint_)}); }
  int length() const { return static_cast<int>(trimmed().size()); }
  bool blank() const { return length() == 0; }
  // The 1-based position of the first c (not a blank) in the text, 0 when
  // there is none; the blanks after the hint hold no c.
  int position_of(char c) const {
    const auto h = static_cast<std::size_t>(hint_);
    std::size_t i = bytes::find_in_field(c_.data(), h, N, c);
    return i < h ? static_cast<int>(i) + 1 : 0;
  }
  // Characters p..q (1-based, inclusive), clipped to the field.
  std::string_view sub(int p, int q) const {
    p = std::max(p, 1);
    q = std::min(q, kWidth);
    if (q < p) return {};
    return {c_.data() + p - 1, static_cast<std::size_t>(q - p + 1)};
  }
  void upcase() { vorn::upcase(c_.data(), static_cast<std::size_t>(hint_)); }

  template <std::size_t M>
  bool operator==(const FixedText<M>& o) const {
    return trimmed() == o.trimmed();
  }
  // The first eight characters as one word: equal fields have equal words.
  std::uint64_t head_word() const {
    static_assert(N >= 8);
    std::uint64_t w;
    std::memcpy(&w, c_.data(), sizeof w);
    return w;
  }
  // Whole fields of the same width: for blank-padded texts the same as ==.
  bool same_field(const FixedText& o) const {
    if constexpr (N == 12) {
      std::uint64_t a, b;
      std::uint32_t c, d;
      std::memcpy(&a, c_.data(), 8);
      std::memcpy(&b, o.c_.data(), 8);
      std::memcpy(&c, c_.data() + 8, 4);
      std::memcpy(&d, o.c_.data() + 8, 4);
      return a == b && c == d;
    } else {
      return std::memcmp(c_.data(), o.c_.data(), N) == 0;
    }
  }
  bool operator==(std::string_view s) const { return trimmed() == trim_right(s); }

 private:
  std::array<char, N> c_;
  int hint_ = 0;  // every position after it is blank
};

using Name = FixedText<12>;
using FileName = FixedText<60>;
using Line = FixedText<650>;

}  // namespace vorn
