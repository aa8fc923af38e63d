// Text from outside (input files, answers, arguments, file names) as a
// terminal may be given it: its control characters made visible.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn {

// A control character (C0, DEL, or C1 as UTF-8: C2 80..C2 9F) at text[i].
inline bool control_at(std::string_view text, std::size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20 || c == 0x7f) return true;
  return c == 0xC2 && i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
}

// Hands put each byte of text, every control character as cat -v shows it:
// ^ and the character 64 on (^[ for ESC, ^? for DEL), M- before a byte with
// the high bit (C1 as UTF-8 is M-BM-^[ and so on); every other byte as it
// is.
template <class Put>
void put_visibly(std::string_view text, Put put) {
  auto caret = [&put](unsigned char c) {
    put('^');
    put(c == 0x7f ? '?' : static_cast<char>(c + 0x40));
  };
  std::size_t i = 0;
  while (i < text.size()) {
    if (!control_at(text, i)) {
      put(text[i++]);
      continue;
    }
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0xC2) {
      auto c1 = static_cast<unsigned char>(text[i + 1]);
      for (char m : std::string_view("M-BM-")) put(m);
      caret(static_cast<unsigned char>(c1 - 0x80));
      i += 2;
      continue;
    }
    caret(c);
    ++i;
  }
}

}  // namespace vorn
