// Byte kernels: the scans and copies over runs of bytes that the texts, the
// normaliser, the console, the reader and the node workspace share. Each has
// a plain reference loop (namespace bytes::plain) and, where the machine has
// sixteen-byte compares, a vector version (bytes::vec) that gives the same
// result; the unqualified kernel in bytes:: is the one the build uses. The
// portable build (VORN_PORTABLE) uses the reference loops everywhere.
//
// The vector versions read and write only within the n bytes they are given
// (or the field, where a kernel names one): whole blocks of sixteen from the
// start, then one block ending at the end, over bytes already looked at;
// fewer than sixteen bytes go the reference way.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && !defined(VORN_PORTABLE)
#define VORN_BYTES_VECTOR 1
#include <emmintrin.h>
#endif

namespace vorn::bytes {

// The normaliser's map of one byte: a..z to A..Z, "[" and "{" to "(", "]"
// and "}" to ")"; every other byte, the high ones included, stays.
constexpr char case_and_bracket(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c - 'a' + 'A');
  if (c == '[' || c == '{') return '(';
  if (c == ']' || c == '}') return ')';
  return c;
}

// Printable ASCII: 0x20..0x7E.
constexpr bool printable(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 0x20 && u < 0x7f;
}

namespace plain {

// n less the blanks at the end of p[0..n).
inline std::size_t trimmed_size(const char* p, std::size_t n) {
  while (n > 0 && p[n - 1] == ' ') --n;
  return n;
}

// The index of the first c in p[0..n), n when there is none. The bytes from
// n to field are blanks (and c is not): the vector version may read them.
inline std::size_t find_in_field(const char* p, std::size_t n, std::size_t field, char c) {
  (void)field;
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] == c) return i;
  return n;
}

// The index of the first a or b in p[0..n), n when there is none.
inline std::size_t find_either(const char* p, std::size_t n, char a, char b) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] == a || p[i] == b) return i;
  return n;
}

// The index of the first byte with its high bit set in p[0..n), or n.
inline std::size_t find_high(const char* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if ((static_cast<unsigned char>(p[i]) & 0x80) != 0) return i;
  return n;
}

// The length of the leading run of printable bytes of src[0..n); with kCopy
// the run is copied to dst on the way (dst[0..n) may be written, what it
// holds after the run is not kept).
template <bool kCopy>
std::size_t printable_run(const char* src, std::size_t n, char* dst) {
  std::size_t i = 0;
  for (; i < n && printable(src[i]); ++i)
    if constexpr (kCopy) dst[i] = src[i];
  return i;
}

// The normaliser's map over p[0..n) in place. The bytes from n to field are
// blanks, which the map keeps: the vector version may map them too.
inline void map_case_and_brackets(char* p, std::size_t n, std::size_t field) {
  (void)field;
  for (std::size_t i = 0; i < n; ++i) p[i] = case_and_bracket(p[i]);
}

// Copies n bytes of a line, each tab as a blank; true when a NUL is among them.
inline bool copy_line(char* dst, const char* src, std::size_t n) {
  bool nul = false;
  for (std::size_t i = 0; i < n; ++i) {
    char c = src[i];
    nul |= c == '\0';
    dst[i] = c == '\t' ? ' ' : c;
  }
  return nul;
}

// to[0..8) = first, first + 1, ..., first + 7.
inline void count_up_8(std::int16_t* to, int first) {
  for (int i = 0; i < 8; ++i) to[i] = static_cast<std::int16_t>(first + i);
}

inline void copy_64(char* dst, const char* src) { std::memcpy(dst, src, 64); }
inline void blank_64(char* dst) { std::memset(dst, ' ', 64); }

}  // namespace plain

#if defined(VORN_BYTES_VECTOR)
namespace vec {

inline __m128i load(const char* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(char* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline unsigned mask(__m128i v) { return static_cast<unsigned>(_mm_movemask_epi8(v)); }
inline std::size_t first_bit(unsigned m) { return static_cast<std::size_t>(std::countr_zero(m)); }
inline std::size_t last_bit(unsigned m) { return static_cast<std::size_t>(31 - std::countl_zero(m)); }

// 8 to 16 bytes as one block: the first eight below, the last eight above
// (they overlap when n < 16). A mask of the block names byte i (i < 8) as
// bit i and byte n - 16 + i as bit i (i >= 8).
inline __m128i load_short(const char* p, std::size_t n) {
  return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)),
                            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + n - 8)));
}
inline void store_short(char* p, std::size_t n, __m128i v) {
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(p + n - 8), _mm_unpackhi_epi64(v, v));
}
// The byte a bit of a short block's mask names.
inline std::size_t short_byte(std::size_t bit, std::size_t n) { return bit < 8 ? bit : n - 16 + bit; }

inline std::size_t trimmed_size(const char* p, std::size_t n) {
  const __m128i blanks = _mm_set1_epi8(' ');
  if (n < 16) {
    if (n < 8) return plain::trimmed_size(p, n);
    unsigned m = mask(_mm_cmpeq_epi8(load_short(p, n), blanks)) ^ 0xFFFFu;
    return m == 0 ? 0 : short_byte(last_bit(m), n) + 1;
  }
  // Bit i: byte i of the block is not a blank.
  auto others = [&](std::size_t at) { return mask(_mm_cmpeq_epi8(load(p + at), blanks)) ^ 0xFFFFu; };
  for (; n >= 16; n -= 16) {
    unsigned m = others(n - 16);
    if (m != 0) return n - 16 + last_bit(m) + 1;
  }
  if (n == 0) return 0;
  // The first block, over bytes after n that are blank already.
  unsigned m = others(0);
  return m == 0 ? 0 : last_bit(m) + 1;
}

inline std::size_t find_in_field(const char* p, std::size_t n, std::size_t field, char c) {
  const __m128i want = _mm_set1_epi8(c);
  std::size_t i = 0;
  if (field >= 32) {
    // The first 32 bytes at once: most texts end within them.
    unsigned low = mask(_mm_cmpeq_epi8(load(p), want));
    unsigned high = mask(_mm_cmpeq_epi8(load(p + 16), want));
    std::uint32_t m = low | (high << 16);
    if (m != 0) return static_cast<std::size_t>(std::countr_zero(m));
    if (n <= 32) return n;
    i = 32;
  }
  // Blocks while they lie in the field: a match after n is impossible.
  for (; i < n && i + 16 <= field; i += 16) {
    unsigned m = mask(_mm_cmpeq_epi8(load(p + i), want));
    if (m != 0) return i + first_bit(m);
  }
  for (; i < n; ++i)
    if (p[i] == c) return i;
  return n;
}

inline std::size_t find_either(const char* p, std::size_t n, char a, char b) {
  const __m128i want_a = _mm_set1_epi8(a);
  const __m128i want_b = _mm_set1_epi8(b);
  auto hits = [&](__m128i v) {
    return mask(_mm_or_si128(_mm_cmpeq_epi8(v, want_a), _mm_cmpeq_epi8(v, want_b)));
  };
  if (n < 16) {
    if (n < 8) return plain::find_either(p, n, a, b);
    unsigned m = hits(load_short(p, n));
    return m == 0 ? n : short_byte(first_bit(m), n);
  }
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    unsigned m = hits(load(p + i));
    if (m != 0) return i + first_bit(m);
  }
  if (i == n) return n;
  unsigned m = hits(load(p + n - 16));
  return m == 0 ? n : n - 16 + first_bit(m);
}

inline std::size_t find_high(const char* p, std::size_t n) {
  if (n < 16) return plain::find_high(p, n);
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    unsigned m = mask(load(p + i));
    if (m != 0) return i + first_bit(m);
  }
  if (i == n) return n;
  unsigned m = mask(load(p + n - 16));
  return m == 0 ? n : n - 16 + first_bit(m);
}

// Bit i: byte i of v is not printable (a signed compare takes the bytes with
// the high bit set as below 0x20).
inline unsigned not_printable(__m128i v) {
  return mask(_mm_or_si128(_mm_cmplt_epi8(v, _mm_set1_epi8(0x20)), _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F))));
}

// Inline at its calls: the console's common record is one call of it.
template <bool kCopy>
[[gnu::always_inline]] inline std::size_t printable_run(const char* src, std::size_t n, char* dst) {
  if (n < 16) return plain::printable_run<kCopy>(src, n, dst);
  // Each block is loaded once: the stores to dst could alias src.
  auto block = [&](std::size_t at) {
    __m128i v = load(src + at);
    if constexpr (kCopy) store(dst + at, v);
    return not_printable(v);
  };
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) {
    unsigned m = block(i);
    if (m != 0) return i + first_bit(m);
  }
  if (i == n) return n;
  unsigned m = block(n - 16);
  return m == 0 ? n : n - 16 + first_bit(m);
}

// The map on the sixteen bytes at p, in place; a block without a byte in
// [ .. } but "^" (of every formula's powers) is passed over.
inline void map_block(char* p) {
  __m128i v = load(p);
  __m128i range =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('[' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('}' + 1)));
  if (mask(_mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('^')), range)) == 0) return;
  __m128i lower =
      _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8('a' - 1)), _mm_cmplt_epi8(v, _mm_set1_epi8('z' + 1)));
  v = _mm_sub_epi8(v, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
  __m128i open = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('[')), _mm_cmpeq_epi8(v, _mm_set1_epi8('{')));
  __m128i close = _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(']')), _mm_cmpeq_epi8(v, _mm_set1_epi8('}')));
  __m128i either = _mm_or_si128(open, close);
  __m128i bracket =
      _mm_or_si128(_mm_and_si128(open, _mm_set1_epi8('(')), _mm_and_si128(close, _mm_set1_epi8(')')));
  store(p, _mm_or_si128(_mm_andnot_si128(either, v), bracket));
}

// The map is the same applied twice, so the last block may overlap the one
// before it; a text shorter than a block is mapped as the field's first
// block when the field has one.
inline void map_case_and_brackets(char* p, std::size_t n, std::size_t field) {
  if (n == 0) return;
  if (n < 16) {
    if (field >= 16) map_block(p);
    else plain::map_case_and_brackets(p, n, field);
    return;
  }
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) map_block(p + i);
  if (i < n) map_block(p + n - 16);
}

inline bool copy_line(char* dst, const char* src, std::size_t n) {
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i zero = _mm_setzero_si128();
  const __m128i blank_less_tab = _mm_set1_epi8(' ' - '\t');
  auto blanked = [&](__m128i v) {
    return _mm_add_epi8(v, _mm_and_si128(_mm_cmpeq_epi8(v, tab), blank_less_tab));
  };
  if (n < 16) {
    if (n < 8) return plain::copy_line(dst, src, n);
    __m128i v = load_short(src, n);
    store_short(dst, n, blanked(v));
    return mask(_mm_cmpeq_epi8(v, zero)) != 0;
  }
  __m128i nul = zero;
  auto block = [&](std::size_t at) {
    __m128i v = load(src + at);
    nul = _mm_or_si128(nul, _mm_cmpeq_epi8(v, zero));
    store(dst + at, blanked(v));
  };
  std::size_t i = 0;
  for (; i + 16 <= n; i += 16) block(i);
  if (i < n) block(n - 16);
  return mask(nul) != 0;
}

inline void count_up_8(std::int16_t* to, int first) {
  __m128i v =
      _mm_add_epi16(_mm_set1_epi16(static_cast<short>(first)), _mm_setr_epi16(0, 1, 2, 3, 4, 5, 6, 7));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to), v);
}

inline void copy_64(char* dst, const char* src) {
  __m128i a = load(src), b = load(src + 16), c = load(src + 32), d = load(src + 48);
  store(dst, a);
  store(dst + 16, b);
  store(dst + 32, c);
  store(dst + 48, d);
}

inline void blank_64(char* dst) {
  const __m128i blanks = _mm_set1_epi8(' ');
  store(dst, blanks);
  store(dst + 16, blanks);
  store(dst + 32, blanks);
  store(dst + 48, blanks);
}

}  // namespace vec
namespace road = vec;
#else
namespace road = plain;
#endif

// The kernels of this build.
inline std::size_t trimmed_size(const char* p, std::size_t n) { return road::trimmed_size(p, n); }
inline std::size_t find_in_field(const char* p, std::size_t n, std::size_t field, char c) {
  return road::find_in_field(p, n, field, c);
}
inline std::size_t find_either(const char* p, std::size_t n, char a, char b) {
  return road::find_either(p, n, a, b);
}
inline std::size_t find_high(const char* p, std::size_t n) { return road::find_high(p, n); }
inline std::size_t printable_run(const char* src, std::size_t n) {
  return road::printable_run<false>(src, n, nullptr);
}
inline std::size_t copy_printable_run(char* dst, const char* src, std::size_t n) {
  return road::printable_run<true>(src, n, dst);
}
inline void map_case_and_brackets(char* p, std::size_t n, std::size_t field) {
  road::map_case_and_brackets(p, n, field);
}
inline bool copy_line(char* dst, const char* src, std::size_t n) { return road::copy_line(dst, src, n); }
inline void count_up_8(std::int16_t* to, int first) { road::count_up_8(to, first); }
inline void copy_64(char* dst, const char* src) { road::copy_64(dst, src); }
inline void blank_64(char* dst) { road::blank_64(dst); }

// Copies n bytes in blocks of sixteen: up to 15 bytes after dst + n are
// written and after src + n read, so both sides must have that room.
inline void copy_in_blocks(char* dst, const char* src, std::size_t n) {
  for (std::size_t i = 0; i < n; i += 16) std::memcpy(dst + i, src + i, 16);
}

}  // namespace vorn::bytes
