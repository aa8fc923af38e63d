// Input-file lines: line ends, cuts, lines across the read buffer, non-text.
#include "console/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace vorn {
namespace {

// The lines a channel gives until its end, each as far as its length.
std::vector<std::string> all_lines(InputChannel& in) {
  std::vector<std::string> got;
  char out[230];
  bool cut = false;
  int length = 0;
  while (in.read_line(out, 230, cut, &length) == InputChannel::Read::kLine)
    got.emplace_back(out, static_cast<std::size_t>(length));
  return got;
}

std::string temp_file(const std::string& bytes) {
  char name[] = "/tmp/vorn-input-XXXXXX";
  int fd = mkstemp(name);
  EXPECT_GE(fd, 0);
  EXPECT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fd);
  return name;
}

// Every line comes back whole or cut at the width, from the file and from
// memory alike, whatever its place against the read buffer, ended by LF, CR
// LF or CR alone.
TEST(InputChannel, LinesAcrossTheBufferComeBackWhole) {
  std::string bytes;
  std::vector<std::string> lines;
  for (int i = 0; i < 20000; ++i) {
    std::string l(static_cast<std::size_t>((i * 37) % 300), static_cast<char>('A' + i % 26));
    if (i % 997 == 0) l = std::string(5000, 'Z');
    lines.push_back(l);
    bytes += l + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\r" : "\n");
  }
  bytes += "LAST";  // no line end
  lines.push_back("LAST");
  std::string path = temp_file(bytes);
  for (int source = 0; source < 2; ++source) {
    InputChannel in;
    ASSERT_TRUE(source == 0 ? in.open(path) : in.open_memory(bytes.data(), bytes.size()));
    for (const std::string& want : lines) {
      char out[230];
      bool cut = false;
      int length = -1;
      ASSERT_EQ(in.read_line(out, 230, cut, &length), InputChannel::Read::kLine);
      std::string kept = want.substr(0, 230);
      EXPECT_EQ(std::string(out, kept.size()), kept);
      EXPECT_EQ(length, static_cast<int>(kept.size()));
      EXPECT_EQ(cut, want.size() > 230);
      if (kept.size() < 230) {
        EXPECT_EQ(out[kept.size()], ' ');
      }
    }
    char out[230];
    bool cut = false;
    EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kEnd);
  }
  unlink(path.c_str());
}

// Any byte but NUL is text; a NUL ends the reading at once, also in the
// skipped rest of a cut line.
TEST(InputChannel, NonTextAndUnreadableFilesAreErrors) {
  std::string path = temp_file(std::string("1+1\n2+\xff\n3+\0\n", 12));
  InputChannel in;
  ASSERT_TRUE(in.open(path));
  char out[230];
  bool cut = false;
  EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kLine);
  EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kLine);
  EXPECT_EQ(std::string(out, 3), "2+\xff");
  EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kError);
  unlink(path.c_str());
  std::string long_nul = std::string(300, 'A') + std::string(1, '\0') + "\n";
  ASSERT_TRUE(in.open_memory(long_nul.data(), long_nul.size()));
  EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kLine);
  EXPECT_TRUE(cut);
  EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kError);
  ASSERT_TRUE(in.open("/dev/zero"));
  EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kError);
  std::string nul("A\0B\n", 4);
  ASSERT_TRUE(in.open_memory(nul.data(), nul.size()));
  EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kError);
  // A directory and a missing file do not open, and say why; a NUL byte is
  // a read error of its own, without a system's reason.
  ASSERT_TRUE(in.open_memory(nul.data(), nul.size()));
  EXPECT_EQ(in.read_line(out, 230, cut), InputChannel::Read::kError);
  EXPECT_EQ(in.error(), 0);
  EXPECT_FALSE(in.open("/tmp"));
  EXPECT_EQ(in.error(), EISDIR);
  char dir[] = "/tmp/vorn-input-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  EXPECT_FALSE(in.open(std::string(dir) + "/no-such-file"));
  EXPECT_EQ(in.error(), ENOENT);
  rmdir(dir);
}

// Two channels exchange their files, each with its place and its count of
// lines: the file that waits goes on where it stopped.
TEST(InputChannel, SwappedChannelsGoOnWhereTheyStopped) {
  std::string a_path = temp_file("A1\nA2\nA3\n");
  std::string b_lines = "B1\nB2\n";
  InputChannel a, b;
  ASSERT_TRUE(a.open(a_path));
  ASSERT_TRUE(b.open_memory(b_lines.data(), b_lines.size()));
  char out[230];
  bool cut = false;
  ASSERT_EQ(a.read_line(out, 230, cut), InputChannel::Read::kLine);
  a.swap(b);
  EXPECT_EQ(a.lines(), 0);
  EXPECT_EQ(b.lines(), 1);
  ASSERT_EQ(a.read_line(out, 230, cut), InputChannel::Read::kLine);
  EXPECT_EQ(std::string(out, 2), "B1");
  a.swap(b);
  ASSERT_EQ(a.read_line(out, 230, cut), InputChannel::Read::kLine);
  EXPECT_EQ(std::string(out, 2), "A2");
  EXPECT_EQ(a.lines(), 2);
  ASSERT_EQ(b.read_line(out, 230, cut), InputChannel::Read::kLine);
  EXPECT_EQ(std::string(out, 2), "B2");
  unlink(a_path.c_str());
}

// Control bytes inside a line, its end and its cut, read into a blank field:
// nothing is written beyond the width and the field stays blank after the line.
TEST(InputChannel, ControlBytesLineEndsAndCutsOverABlankField) {
  constexpr int kWidth = 40;
  const std::string x40(40, 'x');
  struct Case {
    std::string line, kept;
    bool cut;
    std::string next = "NEXT ";  // the start of the line after it
  };
  const std::vector<Case> cases = {
      {"A\tB", "A B", false},
      {"\t\t", "  ", false},
      {"A\rB", "A", false, "B    "},  // a CR alone ends a line
      {"AB\r", "AB", false},          // CR LF is one line end
      {"AB\r\r", "AB", false, "     "},
      {"\x1b[K1+\x7f\xc3\xa9", "\x1b[K1+\x7f\xc3\xa9", false},
      {"0123456789ABCDEF0123\t56789\r", "0123456789ABCDEF0123 56789", false},
      {"", "", false},
      {x40, x40, false},
      {x40 + "\r", x40, false},
      {x40 + "y", x40, true},
      {x40 + "\ty\tz", x40, true},
      {x40 + "yz\rB", x40, true, "B    "},
  };
  for (const Case& c : cases) {
    std::string text = c.line + "\nNEXT";
    std::vector<char> bytes(text.begin(), text.end());  // exactly the bytes: no reading past them
    InputChannel in;
    ASSERT_TRUE(in.open_memory(bytes.data(), bytes.size()));
    std::string out = std::string(kWidth, ' ') + std::string(16, '#');
    bool cut = false;
    int length = -1;
    ASSERT_EQ(in.read_line_over_blanks(out.data(), kWidth, cut, &length), InputChannel::Read::kLine);
    std::string want = c.kept + std::string(static_cast<std::size_t>(kWidth) - c.kept.size(), ' ');
    EXPECT_EQ(out, want + std::string(16, '#')) << c.line;
    EXPECT_EQ(length, static_cast<int>(c.kept.size())) << c.line;
    EXPECT_EQ(cut, c.cut) << c.line;
    std::string next(kWidth, ' ');
    ASSERT_EQ(in.read_line_over_blanks(next.data(), kWidth, cut, &length), InputChannel::Read::kLine);
    EXPECT_EQ(next.substr(0, 5), c.next) << c.line;
  }
}

// An editor's UTF-8 byte-order mark is skipped at the start of the file
// only: a second one, one later on, or a part of one stays text.
TEST(InputChannel, AByteOrderMarkAtTheStartIsSkipped) {
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {bom + "X=2\nX*3\n", {"X=2", "X*3"}},
      {bom + "X=2", {"X=2"}},
      {bom, {}},
      {bom + "\n2+2\n", {"", "2+2"}},
      {bom + bom + "X\n", {bom + "X"}},
      {"A\n" + bom + "B\n", {"A", bom + "B"}},
      {"\xEF\xBBX\n", {"\xEF\xBBX"}},
      {"\xEF\n", {"\xEF"}},
      {bom + std::string(300, 'Y') + "\nZ\n", {std::string(230, 'Y'), "Z"}},
  };
  for (const Case& c : cases) {
    std::string path = temp_file(c.bytes);
    for (int source = 0; source < 2; ++source) {
      InputChannel in;
      ASSERT_TRUE(source == 0 ? in.open(path) : in.open_memory(c.bytes.data(), c.bytes.size()));
      EXPECT_EQ(all_lines(in), c.lines) << "source " << source << ": " << c.bytes;
    }
    unlink(path.c_str());
  }
}

// From a pipe the mark may come a byte at a time; it is still skipped, and
// a first line that is not a mark is given without waiting for more bytes.
TEST(InputChannel, AByteOrderMarkSplitAcrossReadsOfAPipe) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "\xEF", 1), 1);
  std::thread writer([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(write(p[1], "\xBB", 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(write(p[1],
                    "\xBF"
                    "1+1\n",
                    5),
              5);
    close(p[1]);
  });
  InputChannel in;
  ASSERT_TRUE(in.open("/dev/fd/" + std::to_string(p[0])));
  EXPECT_EQ(all_lines(in), std::vector<std::string>{"1+1"});
  writer.join();
  close(p[0]);

  // The writer stays open after the first line: the read gives it at once.
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "\xEF\n", 2), 2);
  InputChannel held;
  ASSERT_TRUE(held.open("/dev/fd/" + std::to_string(p[0])));
  char out[230];
  bool cut = false;
  int length = 0;
  ASSERT_EQ(held.read_line(out, 230, cut, &length), InputChannel::Read::kLine);
  EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), "\xEF");
  close(p[1]);
  EXPECT_EQ(held.read_line(out, 230, cut, &length), InputChannel::Read::kEnd);
  close(p[0]);
}

// A line that a CR ends is given at once from a pipe: the LF that may
// follow is looked for by the next read, not waited for by this one.
TEST(InputChannel, ACarriageReturnFromAPipeEndsTheLineAtOnce) {
  int p[2];
  ASSERT_EQ(pipe(p), 0);
  ASSERT_EQ(write(p[1], "1+1\r", 4), 4);
  InputChannel in;
  ASSERT_TRUE(in.open("/dev/fd/" + std::to_string(p[0])));
  char out[230];
  bool cut = false;
  int length = 0;
  ASSERT_EQ(in.read_line(out, 230, cut, &length), InputChannel::Read::kLine);
  EXPECT_EQ(std::string(out, static_cast<std::size_t>(length)), "1+1");
  ASSERT_EQ(write(p[1], "\n2+2\r\r3+3", 9), 9);
  close(p[1]);
  std::vector<std::string> want = {"2+2", "", "3+3"};
  EXPECT_EQ(all_lines(in), want);
  close(p[0]);
}

}  // namespace
}  // namespace vorn
