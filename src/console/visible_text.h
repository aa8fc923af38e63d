// Text from outside (input files, answers, arguments, file names) as a
// terminal may be given it: its control characters made visible.
#pragma once

#include <cstddef>
#include <string_view>

namespace vorn {

// The length of the UTF-8 character at text[i] when its bytes are whole
// (and not C1 as UTF-8), else 0.
inline std::size_t utf8_at(std::string_view text, std::size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  std::size_t need = c >= 0xC2 && c <= 0xDF ? 2 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xF0 && c <= 0xF4 ? 4 : 0;
  if (need == 0 || i + need > text.size()) return 0;
  for (std::size_t k = 1; k < need; ++k)
    if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return 0;
  if (c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0) return 0;
  return need;
}

// A control character at text[i]: C0, DEL, C1 as UTF-8 (C2 80..C2 9F), or a
// C1 byte of its own (80..9F outside a UTF-8 character), which a terminal
// that reads eight-bit controls takes as one (9B as ESC [).
inline bool control_at(std::string_view text, std::size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x20 || c == 0x7f) return true;
  if (c == 0xC2) return i + 1 < text.size() && (static_cast<unsigned char>(text[i + 1]) & 0xE0) == 0x80;
  return c >= 0x80 && c <= 0x9F;
}

// Hands put each byte of text, every control character as cat -v shows it:
// ^ and the character 64 on (^[ for ESC, ^? for DEL), M- before a byte with
// the high bit (C1 as UTF-8 is M-BM-^[ and so on, a C1 byte of its own
// M-^[); every other byte, and every whole UTF-8 character, as it is.
template <class Put>
void put_visibly(std::string_view text, Put put) {
  auto caret = [&put](unsigned char c) {
    put('^');
    put(c == 0x7f ? '?' : static_cast<char>(c + 0x40));
  };
  std::size_t i = 0;
  while (i < text.size()) {
    // A whole UTF-8 character goes out as it is: its continuation bytes
    // (80..BF) are no controls.
    if (std::size_t n = static_cast<unsigned char>(text[i]) >= 0xC2 ? utf8_at(text, i) : 0; n > 0) {
      for (std::size_t k = 0; k < n; ++k) put(text[i + k]);
      i += n;
      continue;
    }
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
    if (c >= 0x80) {
      put('M');
      put('-');
      c = static_cast<unsigned char>(c - 0x80);
    }
    caret(c);
    ++i;
  }
}

}  // namespace vorn
