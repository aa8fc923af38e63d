// Normalisation of equation text and names before they are read.
#include "parse/normalise.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// The map on sixteen bytes at p, in place: a..z less 32, [ and { to (,
// ] and } to ). Signed compares leave the bytes with the high bit set alone.
// A block without a byte in [ .. } but "^" (of every formula's powers) is
// passed over.
void map_block(char* p) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i range =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('[' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('}' + 1)));
  if (_mm_movemask_epi8(_mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('^')), range)) == 0) return;
  __m128i lower =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
  v = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  __m128i open = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('[')), _mm_cmpeq_epi8(v, _mm_set1_epi8('{')));
  __m128i close = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(']')), _mm_cmpeq_epi8(v, _mm_set1_epi8('}')));
  __m128i either = _mm_or_si128(open, close);
  __m128i bracket =
      _mm_or_si128(_mm_and_si128(open, _mm_set1_epi8('(')), _mm_and_si128(close, _mm_set1_epi8(')')));
  v = _mm_or_si128(_mm_andnot_si128(either, v), bracket);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}
#endif

// Squeeze::keep: nothing is dropped, so the kept_in characters of the text
// (len in all) map in place a block at a time. The tail shorter than a block
// is mapped as the block that ends the text (or the first word of a longer
// field): the map is the same when it is applied twice, and the blanks after
// the text are not changed by it.
int map_in_place(char* text, int kept_in, int len) {
  int i = 0;
#if defined(__SSE2__)
  if (kept_in >= 16) {
    for (; i + 16 <= kept_in; i += 16) map_block(text + i);
    if (i < kept_in) map_block(text + kept_in - 16);
    return kept_in;
  }
#endif
  // Words with nothing to change are passed over.
  auto map_word = [text](int at) {
    std::uint64_t w;
    std::memcpy(&w, text + at, 8);
    if (!may_change(w)) return;
    for (int j = at; j < at + 8; ++j) text[j] = kMap.to[static_cast<unsigned char>(text[j])];
  };
  for (; i + 8 <= kept_in; i += 8) map_word(i);
  if (i < kept_in && kept_in >= 8) {
    map_word(kept_in - 8);
    i = kept_in;
  } else if (i < kept_in && len >= 8) {
    map_word(0);
    i = kept_in;
  }
  for (; i < kept_in; ++i) text[i] = kMap.to[static_cast<unsigned char>(text[i])];
  return kept_in;
}

}  // namespace

int normalise_equation(char* text, int len, Squeeze squeeze) {
  if (len <= 0) return 0;
  if (text[0] == '=') {
    std::memmove(text, text + 1, static_cast<std::size_t>(len - 1));
    text[len - 1] = ' ';
  }
  int kept_in = trimmed_length(std::string_view(text, static_cast<std::size_t>(len)));
  if (squeeze == Squeeze::keep) return map_in_place(text, kept_in, len);
  int out = 0;
  for (int i = 0; i < kept_in; ++i) {
    char c = text[i];
    if (squeezed(c)) continue;
    text[out++] = kMap.to[static_cast<unsigned char>(c)];
  }
  std::fill(text + out, text + kept_in, ' ');  // beyond kept_in it is blank already
  return out;
}

}  // namespace vorn
