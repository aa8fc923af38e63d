// Key decoding and the DOS line input, fed through a pipe.
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feed.h"

namespace vorn {
namespace {

using test::Feed;

// All keys of the bytes, without the Enter that end of input gives.
std::vector<int> keys_of(std::string_view bytes) {
  Console console;
  Feed feed(bytes);
  Keyboard kb(console, feed.fd());
  std::vector<int> out;
  while (out.size() < 64) {
    int key = kb.wait_key();
    if (key == keys::enter && kb.at_end()) break;
    out.push_back(key);
  }
  return out;
}

struct KeyCase {
  const char* name;
  std::string bytes;
  std::vector<int> expected;
};

const KeyCase kKeyCases[] = {
    {"characters", "aZ5 ", {'a', 'Z', '5', ' '}},
    {"control characters", "\x05\x08\x09", {keys::ctrl_e, keys::backspace, keys::tab}},
    {"DEL is backspace", "\x7f", {keys::backspace}},
    {"arrows", "\x1b[A\x1b[B\x1b[C\x1b[D", {keys::up, keys::down, keys::right, keys::left}},
    {"home end", "\x1b[H\x1b[F\x1b[1~\x1b[4~", {keys::home, keys::end, keys::home, keys::end}},
    {"ins del", "\x1b[2~\x1b[3~", {keys::ins, keys::del}},
    {"ctrl arrows", "\x1b[1;5D\x1b[1;5C", {keys::ctrl_left, keys::ctrl_right}},
    {"F1 both forms", "\x1bOP\x1b[11~", {keys::f1, keys::f1}},
    {"linux console F1", "\x1b[[A", {keys::f1}},
    {"application cursor keys", "\x1bOD\x1bOC\x1bOH", {keys::left, keys::right, keys::home}},
    {"alt-h either case",
     "\x1bh\x1b"
     "H",
     {keys::alt_h, keys::alt_h}},
    {"alt-q", "\x1bq", {0x1000}},
    {"unknown sequences",
     "\x1b[99~\x1b[1;3Q\x1b[?5x\x1bO5P",
     {keys::other_extended, keys::other_extended, keys::other_extended, keys::other_extended}},
    {"ESC alone at end", "\x1b", {keys::esc}},
    {"ESC ESC", "\x1b\x1b", {keys::esc, keys::esc}},
    {"ESC then Enter keeps the Enter", "\x1b\r", {keys::esc, keys::enter}},
    {"broken sequence keeps the next key", "\x1b[1\rA", {keys::other_extended, keys::enter, 'A'}},
    {"LF from a pipe is Enter", "A\nB", {'A', keys::enter, 'B'}},
    {"CR LF is one Enter", "A\r\nB\r\r", {'A', keys::enter, 'B', keys::enter, keys::enter}},
    {"NUL ends input that is not a terminal", std::string("A\0B", 3), {'A'}},
    {"high bytes are characters", "\xC3\xA9", {0xC3, 0xA9}},
};

TEST(Keyboard, DecodesKeys) {
  for (const KeyCase& c : kKeyCases) EXPECT_EQ(keys_of(c.bytes), c.expected) << c.name;
}

TEST(Keyboard, ReadKeyNeverWaits) {
  Console console;
  Feed feed("", /*keep_open=*/true);
  Keyboard kb(console, feed.fd());
  EXPECT_FALSE(kb.is_terminal());
  EXPECT_EQ(kb.read_key(), keys::none);
  feed.add("\x1b[D");
  EXPECT_EQ(kb.read_key(), keys::left);
  EXPECT_EQ(kb.read_key(), keys::none);
  EXPECT_EQ(kb.poll_key(1), keys::none);
  feed.close_input();
  EXPECT_EQ(kb.read_key(), keys::enter);  // end of input
  EXPECT_EQ(kb.read_key(), keys::enter);
}

struct LineCase {
  const char* name;
  std::string bytes;
  int cap;
  std::vector<std::string> lines;  // every line read until end of input
};

const LineCase kLineCases[] = {
    {"lines", "42\n\nabc def\n", 40, {"42", "", "abc def"}},
    {"CR LF", "1.5\r\n2\r\n", 40, {"1.5", "2"}},
    {"CR alone ends a line, as a CR key is Enter", "a\rb\r\r\nc\n", 40, {"a", "b", "", "c"}},
    {"last line without end", "7\n8", 40, {"7", "8"}},
    {"long line cut, its rest dropped", "123456789\nnext\n", 4, {"1234", "next"}},
    {"empty input", "", 40, {}},
    {"a NUL ends the input", std::string("1\n2\0\n3\n", 7), 40, {"1", "2"}},
    {"so do 4096 bytes without a line end", "1\n" + std::string(5000, 'y') + "\n3\n", 4, {"1", "yyyy"}},
};

TEST(Keyboard, ReadsLines) {
  for (const LineCase& c : kLineCases) {
    Console console;
    Feed feed(c.bytes);
    Keyboard kb(console, feed.fd());
    std::vector<std::string> got;
    char buf[64];
    int len = -1;
    while (kb.read_line(buf, c.cap, len)) got.emplace_back(buf, static_cast<std::size_t>(len));
    EXPECT_EQ(len, 0) << c.name;
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

// A key read from a pipe leaves the rest of its line for the next line read,
// and a byte looked at while decoding is not lost.
TEST(Keyboard, KeysAndLinesShareTheInput) {
  Console console;
  Feed feed("NAME\r\n3\n\x1b\x1b[Dx\n");
  Keyboard kb(console, feed.fd());
  for (char c : std::string_view("NAME")) EXPECT_EQ(kb.wait_key(), c);
  EXPECT_EQ(kb.wait_key(), keys::enter);
  char buf[8];
  int len = 0;
  ASSERT_TRUE(kb.read_line(buf, 8, len));
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "3");
  EXPECT_EQ(kb.wait_key(), keys::esc);
  EXPECT_EQ(kb.wait_key(), keys::left);
  ASSERT_TRUE(kb.read_line(buf, 8, len));
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "x");
  EXPECT_FALSE(kb.read_line(buf, 8, len));
  EXPECT_EQ(kb.wait_key(), keys::enter);
}

// In a pipe the answer is not shown, so the prompt's line ends when the
// answer has been read and what follows starts on a line of its own.
TEST(Keyboard, LineReadEndsThePromptLine) {
  Console console;
  Feed feed("5\n");
  Keyboard kb(console, feed.fd());
  console.line(" Value ?", true);
  char buf[8];
  int len = 0;
  kb.read_line(buf, 8, len);
  console.line(" next");
  EXPECT_EQ(console.captured(), "Value ?\nnext");
}

}  // namespace
}  // namespace vorn
