// Normalisation of equation text and names before they are read.
#include "parse/normalise.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace vorn {

namespace {

constexpr bool squeezed(char c) { return c == ' ' || c == ';' || c == ':'; }

constexpr char one_bracket_kind(char c) {
  if (c == '[' || c == '{') return '(';
  if (c == ']' || c == '}') return ')';
  return c;
}

constexpr char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// Upper case and one bracket kind, as one table over every byte.
struct Map {
  char to[256];
  constexpr Map() : to{} {
    for (int i = 0; i < 256; ++i) to[i] = one_bracket_kind(upper(static_cast<char>(i)));
  }
};
constexpr Map kMap;

// Whether any byte of w lies in [ .. } (0x5B..0x7D), where every byte the
// map changes lies; bytes with the high bit set are left out, as the map
// keeps them.
constexpr bool may_change(std::uint64_t w) {
  constexpr std::uint64_t kOnes = ~std::uint64_t{0} / 255;
  std::uint64_t low = w & (kOnes * 127);
  return ((kOnes * (127 + 0x7E) - low) & ~w & (low + kOnes * (127 - 0x5A)) & (kOnes * 128)) != 0;
}

}  // namespace

int normalise_equation(char* text, int len, Squeeze squeeze) {
  if (len <= 0) return 0;
  if (text[0] == '=') {
    std::memmove(text, text + 1, static_cast<std::size_t>(len - 1));
    text[len - 1] = ' ';
  }
  int kept_in = trimmed_length(std::string_view(text, static_cast<std::size_t>(len)));
  int out = 0;
  int i = 0;
  if (squeeze != Squeeze::remove) {
    // Nothing is dropped, so the text maps in place eight bytes at a time,
    // and words with nothing to change are passed over.
    auto map_word = [text](int at) {
      std::uint64_t w;
      std::memcpy(&w, text + at, 8);
      if (!may_change(w)) return;
      for (int j = at; j < at + 8; ++j) text[j] = kMap.to[static_cast<unsigned char>(text[j])];
    };
    for (; i + 8 <= kept_in; i += 8) map_word(i);
    // The tail shorter than a word is mapped as the word that ends the text
    // (or the first word of a longer field): the map is the same when it is
    // applied twice, and the blanks after the text are not changed by it.
    if (i < kept_in && kept_in >= 8) {
      map_word(kept_in - 8);
      i = kept_in;
    } else if (i < kept_in && len >= 8) {
      map_word(0);
      i = kept_in;
    }
    out = i;
  }
  for (; i < kept_in; ++i) {
    char c = text[i];
    if (squeeze == Squeeze::remove && squeezed(c)) continue;
    text[out++] = kMap.to[static_cast<unsigned char>(c)];
  }
  std::fill(text + out, text + kept_in, ' ');  // beyond kept_in it is blank already
  return out;
}

}  // namespace vorn
