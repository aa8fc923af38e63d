// A fixed buffer for building one output line from pieces, without the heap.
#pragma once

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "workspace/fixed_text.h"

namespace vorn {

// Pieces beyond the buffer's capacity are cut.
template <std::size_t N = 1024>
class TextBuilder {
 public:
  TextBuilder& add(std::string_view s) {
    // A piece that fits is copied at its own size, which for the fixed
    // texts of the records is known where the call is made.
    if (s.size() <= N - len_) {
      if (!s.empty())
        std::memcpy(buf_.data() + len_, s.data(), s.size());  // an empty view may hold no pointer
      len_ += s.size();
      return *this;
    }
    return add_cut(s);
  }
  // The text of a field: a short one is copied by a fixed move of the 64
  // positions it starts with (what lands after the text is not kept).
  template <std::size_t M>
  TextBuilder& add_text(const FixedText<M>& field) {
    std::string_view t = field.trimmed();
    if constexpr (M >= 64) {
      if (t.size() <= 64 && N - len_ >= 64) {
        copy_64_bytes(buf_.data() + len_, field.data());
        len_ += t.size();
        return *this;
      }
    }
    return add(t);
  }
  TextBuilder& add(char c) {
    if (len_ < N) buf_[len_++] = c;
    return *this;
  }
  // An integer in free format: one leading blank, then the digits.
  TextBuilder& add_int(long long v) {
    std::array<char, 24> tmp;
    auto r = std::to_chars(tmp.data(), tmp.data() + tmp.size(), v);
    add(' ');
    return add(std::string_view(tmp.data(), static_cast<std::size_t>(r.ptr - tmp.data())));
  }
  // An integer right-justified in a field of width w (wider when needed).
  TextBuilder& add_int_width(long long v, int w) {
    std::array<char, 24> tmp;
    auto r = std::to_chars(tmp.data(), tmp.data() + tmp.size(), v);
    int n = static_cast<int>(r.ptr - tmp.data());
    for (int i = n; i < w; ++i) add(' ');
    return add(std::string_view(tmp.data(), static_cast<std::size_t>(n)));
  }
  // Room for n more characters at the end, written in place and then
  // counted with grow(); null when fewer are left.
  char* room(std::size_t n) { return N - len_ >= n ? buf_.data() + len_ : nullptr; }
  void grow(std::size_t n) { len_ += n; }
  std::string_view view() const { return {buf_.data(), len_}; }
  operator std::string_view() const { return view(); }  // NOLINT
  std::size_t size() const { return len_; }
  void clear() { len_ = 0; }

 private:
  // A piece that does not fit: what fits of it. Kept out of line, so that
  // the rare road stays out of the callers.
  [[gnu::noinline, gnu::cold]] TextBuilder& add_cut(std::string_view s) {
    std::size_t n = std::min(N - len_, s.size());
    if (n > 0) std::memcpy(buf_.data() + len_, s.data(), n);
    len_ += n;
    return *this;
  }

  std::array<char, N> buf_;
  std::size_t len_ = 0;
};

}  // namespace vorn
