// The byte kernels: each against its plain loop at every length 0..80 and
// every start 0..15, over a background of one byte with each byte that
// matters (blank, tab, CR, line end, NUL, DEL, high bytes, letters,
// brackets) at every position; the copies write nothing outside their bytes.
#include "workspace/bytes.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <ostream>
#include <span>
#include <string>

namespace vorn {
namespace {

constexpr std::size_t kMaxLength = 80;
constexpr std::size_t kStarts = 16;
constexpr std::size_t kRoom = kMaxLength + kStarts + 32;
constexpr char kGuard = '#';

constexpr std::array<char, 2> kBackgrounds = {' ', 'a'};
constexpr std::array<char, 15> kInteresting = {' ',    '\t',   '\r', '\n', '\0', '\x7f', '\x1f', '\x80',
                                               '\xff', '\xc2', 'z',  'A',  '[',  '}',    '^'};

// Which case failed, written out only then.
struct Where {
  std::size_t start, n, at;
  char byte, back;
};
std::ostream& operator<<(std::ostream& o, const Where& w) {
  return o << "start " << w.start << " length " << w.n << " byte "
           << static_cast<int>(static_cast<unsigned char>(w.byte)) << " at " << w.at << " on '" << w.back
           << "'";
}

// Runs check(p, n, what) for every start, length, background and one
// interesting byte at each position (or none); p[n..] is the background up
// to kRoom.
template <class Check>
void every_case(Check check) {
  std::array<char, kRoom> buf;
  for (char back : kBackgrounds)
    for (std::size_t start = 0; start < kStarts; ++start)
      for (std::size_t n = 0; n <= kMaxLength; ++n)
        for (char b : kInteresting)
          for (std::size_t at = 0; at <= n; ++at) {  // at == n: no interesting byte
            buf.fill(back);
            char* p = buf.data() + start;
            if (at < n) p[at] = b;
            check(p, n, Where{start, n, at, b, back});
            if (testing::Test::HasFailure()) return;
          }
}

// Where p sits in its sixteen-byte block: copies keep it.
std::size_t misalignment(const char* p) { return reinterpret_cast<std::uintptr_t>(p) % 16; }

// Copies of what a kernel writes, with guards around the n bytes.
struct Out {
  alignas(16) std::array<char, kMaxLength + 32> c;
  Out() { c.fill(kGuard); }
  char* at() { return c.data() + 16; }
  bool guards_intact(std::size_t n) const {
    for (std::size_t i = 0; i < c.size(); ++i)
      if ((i < 16 || i >= 16 + n) && c[i] != kGuard) return false;
    return true;
  }
};

TEST(Bytes, TrimmedSize) {
  every_case([](const char* p, std::size_t n, const Where& what) {
    ASSERT_EQ(bytes::trimmed_size(p, n), bytes::plain::trimmed_size(p, n)) << what;
#if defined(VORN_BYTES_VECTOR)
    ASSERT_EQ(bytes::vec::trimmed_size(p, n), bytes::plain::trimmed_size(p, n)) << what;
#endif
  });
}

TEST(Bytes, FindEither) {
  struct Pair {
    char a, b;
  };
  every_case([](const char* p, std::size_t n, const Where& what) {
    for (Pair c : {Pair{'\n', '\r'}, Pair{'\r', '\n'}, Pair{'\0', '\0'}, Pair{'\xff', 'z'}}) {
      ASSERT_EQ(bytes::find_either(p, n, c.a, c.b), bytes::plain::find_either(p, n, c.a, c.b)) << what;
#if defined(VORN_BYTES_VECTOR)
      ASSERT_EQ(bytes::vec::find_either(p, n, c.a, c.b), bytes::plain::find_either(p, n, c.a, c.b)) << what;
#endif
    }
  });
  // Both bytes in one text: the first of them counts.
  std::string two(40, 'a');
  two[25] = '\n';
  two[31] = '\r';
  EXPECT_EQ(bytes::find_either(two.data(), two.size(), '\n', '\r'), 25u);
  two[20] = '\r';
  EXPECT_EQ(bytes::find_either(two.data(), two.size(), '\n', '\r'), 20u);
}

// The bytes after the text are blanks up to the field's end, which is the
// text's end or well beyond it.
TEST(Bytes, FindInField) {
  every_case([](const char* p, std::size_t n, const Where& what) {
    alignas(16) std::array<char, kRoom + 16> room;
    room.fill(' ');
    char* field = room.data() + misalignment(p);
    std::memcpy(field, p, n);
    for (std::size_t width : {n, kMaxLength + 16})
      for (char c : {'\t', 'z'}) {
        ASSERT_EQ(bytes::find_in_field(field, n, width, c), bytes::plain::find_either(field, n, c, c))
            << what << " field " << width;
#if defined(VORN_BYTES_VECTOR)
        ASSERT_EQ(bytes::vec::find_in_field(field, n, width, c), bytes::plain::find_either(field, n, c, c))
            << what << " field " << width;
#endif
      }
  });
}

TEST(Bytes, FindHigh) {
  every_case([](const char* p, std::size_t n, const Where& what) {
    ASSERT_EQ(bytes::find_high(p, n), bytes::plain::find_high(p, n)) << what;
#if defined(VORN_BYTES_VECTOR)
    ASSERT_EQ(bytes::vec::find_high(p, n), bytes::plain::find_high(p, n)) << what;
#endif
  });
}

TEST(Bytes, PrintableRunWithAndWithoutTheCopy) {
  every_case([](const char* p, std::size_t n, const Where& what) {
    const std::size_t want = bytes::plain::printable_run<false>(p, n, nullptr);
    ASSERT_EQ(bytes::printable_run(p, n), want) << what;
    Out out;
    ASSERT_EQ(bytes::copy_printable_run(out.at(), p, n), want) << what;
    ASSERT_EQ(std::memcmp(out.at(), p, want), 0) << what;
    ASSERT_TRUE(out.guards_intact(n)) << what;
#if defined(VORN_BYTES_VECTOR)
    ASSERT_EQ((bytes::vec::printable_run<false>(p, n, nullptr)), want) << what;
    Out vec_out;
    ASSERT_EQ(bytes::vec::printable_run<true>(p, n, vec_out.at()), want) << what;
    ASSERT_EQ(std::memcmp(vec_out.at(), p, want), 0) << what;
    ASSERT_TRUE(vec_out.guards_intact(n)) << what;
#endif
  });
}

// In place, over a text followed by blanks to the field's end: the text
// changes as the plain map has it, the blanks stay.
TEST(Bytes, MapCaseAndBrackets) {
  every_case([](const char* p, std::size_t n, const Where& what) {
    // The field's width decides the road of a short text only.
    const std::size_t widths[] = {n, kMaxLength + 8};
    for (std::size_t width : std::span(widths, n < 16 ? 2 : 1)) {
      alignas(16) std::array<char, kRoom + 32> want, got;
      const std::size_t at = 16 + misalignment(p);
      want.fill(kGuard);
      std::memset(want.data() + at, ' ', width);
      std::memcpy(want.data() + at, p, n);
      got = want;
      bytes::plain::map_case_and_brackets(want.data() + at, n, width);
      bytes::map_case_and_brackets(got.data() + at, n, width);
      ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size()), 0) << what << " field " << width;
#if defined(VORN_BYTES_VECTOR)
      std::memset(got.data() + at, ' ', width);
      std::memcpy(got.data() + at, p, n);
      bytes::vec::map_case_and_brackets(got.data() + at, n, width);
      ASSERT_EQ(std::memcmp(got.data(), want.data(), got.size()), 0) << what << " field " << width;
#endif
    }
  });
}

TEST(Bytes, CopyLine) {
  every_case([](const char* p, std::size_t n, const Where& what) {
    Out want;
    bool want_nul = bytes::plain::copy_line(want.at(), p, n);
    Out got;
    ASSERT_EQ(bytes::copy_line(got.at(), p, n), want_nul) << what;
    ASSERT_EQ(got.c, want.c) << what;
#if defined(VORN_BYTES_VECTOR)
    Out vec_got;
    ASSERT_EQ(bytes::vec::copy_line(vec_got.at(), p, n), want_nul) << what;
    ASSERT_EQ(vec_got.c, want.c) << what;
#endif
  });
}

// Each kernel on a text that fills its allocation exactly (for the kernels
// of a field, a field that does), blank or not, with results as the plain
// loops give them: under the address sanitizer a read or write past the
// bytes a kernel is given stops the test.
TEST(Bytes, StayInTheBytesTheyAreGiven) {
  // A heap block of exactly n bytes, each c.
  auto exact = [](std::size_t n, char c) {
    std::unique_ptr<char[]> p(new char[n]);
    std::memset(p.get(), c, n);
    return p;
  };
  for (char back : kBackgrounds)
    for (std::size_t n = 0; n <= kMaxLength; ++n) {
      const auto text = exact(n, back);
      const char* p = text.get();
      const std::string what = "length " + std::to_string(n) + " of '" + back + "'";
      ASSERT_EQ(bytes::trimmed_size(p, n), bytes::plain::trimmed_size(p, n)) << what;
      ASSERT_EQ(bytes::find_either(p, n, '\n', '\r'), n) << what;
      ASSERT_EQ(bytes::find_high(p, n), n) << what;
      ASSERT_EQ(bytes::printable_run(p, n), n) << what;
      auto copy = exact(n, kGuard);
      ASSERT_EQ(bytes::copy_printable_run(copy.get(), p, n), n) << what;
      ASSERT_FALSE(bytes::copy_line(copy.get(), p, n)) << what;
      ASSERT_EQ(std::memcmp(copy.get(), p, n), 0) << what;
#if defined(VORN_BYTES_VECTOR)
      ASSERT_EQ(bytes::vec::trimmed_size(p, n), bytes::plain::trimmed_size(p, n)) << what;
      ASSERT_EQ(bytes::vec::find_either(p, n, '\n', '\r'), n) << what;
      ASSERT_EQ(bytes::vec::find_high(p, n), n) << what;
      ASSERT_EQ((bytes::vec::printable_run<true>(p, n, copy.get())), n) << what;
      ASSERT_FALSE(bytes::vec::copy_line(copy.get(), p, n)) << what;
#endif
      for (std::size_t width : {n, n + 17}) {
        auto field = exact(width, ' ');
        std::memcpy(field.get(), p, n);
        ASSERT_EQ(bytes::find_in_field(field.get(), n, width, 'z'), n) << what << " field " << width;
        bytes::map_case_and_brackets(field.get(), n, width);
#if defined(VORN_BYTES_VECTOR)
        ASSERT_EQ(bytes::vec::find_in_field(field.get(), n, width, 'z'), n) << what << " field " << width;
        bytes::vec::map_case_and_brackets(field.get(), n, width);
#endif
        const std::string mapped(n, back == 'a' ? 'A' : back);
        ASSERT_EQ(std::string(field.get(), n), mapped) << what << " field " << width;
        ASSERT_EQ(std::string(field.get() + n, width - n), std::string(width - n, ' ')) << what;
      }
    }
}

// The plain loops themselves, on the cases that name their rules.
TEST(Bytes, PlainRules) {
  struct Case {
    std::string text;
    std::size_t trimmed, printable, high;
    std::string line;
    bool nul;
  };
  const Case cases[] = {
      {"", 0, 0, 0, "", false},
      {"   ", 0, 3, 3, "   ", false},
      {"a b  ", 3, 5, 5, "a b  ", false},
      {"\tx\t", 3, 0, 3, " x ", false},
      {std::string("a\0b", 3), 3, 1, 3, std::string("a\0b", 3), true},
      {"ab\x7f ", 3, 2, 4, "ab\x7f ", false},
      {"~\x80", 2, 1, 1, "~\x80", false},
      {"x\r", 2, 1, 2, "x\r", false},
  };
  for (const Case& c : cases) {
    const char* p = c.text.data();
    std::size_t n = c.text.size();
    EXPECT_EQ(bytes::plain::trimmed_size(p, n), c.trimmed) << c.text;
    EXPECT_EQ(bytes::plain::printable_run<false>(p, n, nullptr), c.printable) << c.text;
    EXPECT_EQ(bytes::plain::find_high(p, n), c.high) << c.text;
    std::string line(n, '?');
    EXPECT_EQ(bytes::plain::copy_line(line.data(), p, n), c.nul) << c.text;
    EXPECT_EQ(line, c.line);
  }
  std::string map = "az[{]}^AZ\x80~";
  bytes::plain::map_case_and_brackets(map.data(), map.size(), map.size());
  EXPECT_EQ(map, "AZ(())^AZ\x80~");
}

TEST(Bytes, CountUpAndFixedBlocks) {
  for (int first : {-1, 0, 7, 1000, 32760}) {
    std::array<std::int16_t, 10> to{};
    bytes::count_up_8(to.data() + 1, first);
    EXPECT_EQ(to[0], 0);
    EXPECT_EQ(to[9], 0);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(to[static_cast<std::size_t>(i) + 1], first + i);
  }
  std::array<char, 80> src, dst;
  for (std::size_t i = 0; i < src.size(); ++i) src[i] = static_cast<char>(i * 7);
  dst.fill(kGuard);
  bytes::copy_64(dst.data() + 8, src.data());
  EXPECT_EQ(std::memcmp(dst.data() + 8, src.data(), 64), 0);
  EXPECT_EQ(dst[7], kGuard);
  EXPECT_EQ(dst[72], kGuard);
  dst.fill(kGuard);
  bytes::blank_64(dst.data() + 8);
  EXPECT_EQ(std::string(dst.data() + 8, 64), std::string(64, ' '));
  EXPECT_EQ(dst[7], kGuard);
  EXPECT_EQ(dst[72], kGuard);
}

}  // namespace
}  // namespace vorn
