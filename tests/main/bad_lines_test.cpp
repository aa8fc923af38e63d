// Bad lines in an input file: each gets its message, nothing else, and the
// line after it is carried out.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <random>
#include <string>
#include <vector>

#include "main/vorn.h"

namespace vorn {
namespace {

// Runs the lines as an input file of a fresh system (keys from /dev/null);
// gives what the console showed.
std::string run(const std::string& lines) {
  int null = open("/dev/null", O_RDONLY);
  std::string shown;
  {
    auto p = std::make_unique<Program>(null);
    p->vorn.run_memory(lines.data(), lines.size());
    shown = p->console.captured();
  }
  close(null);
  return shown;
}

std::size_t count(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

// One line each, refused with one message. The functions F and G and the
// variable X exist (kSetUp).
const std::string kSetUp = "F(X)=X^2\nG(X)=1/X\nX=2\n";
const std::vector<std::string> kBadLines = {
    // too long for a line, or for a continuation
    std::string(240, '1'),
    "1+" + std::string(229, ' ') + "1",
    "1+!\n" + std::string(101, '2'),
    // names longer than twelve characters, anywhere
    "LONGVARIABLENAME1=1",
    "LONGVARIABLENAME1+1",
    "ABCDEFGHIJKLM(2)",
    "ABCDEFGHIJKLM(X)=X",
    "H(ABCDEFGHIJKLM)=1",
    "/DERIV ABCDEFGHIJKLM",
    "/DERIV F ABCDEFGHIJKLM",
    "/SIMP 2 F ABCDEFGHIJKLM",
    "/LATEX ABCDEFGHIJKLM",
    "/PLOT ABCDEFGHIJKLM",
    "/VAR ABCDEFGHIJKLM",
    // left sides and result names that are no names
    "1+1=3",
    "A+B=3",
    "(X)=4",
    "9X=1",
    "F(X)+1=2",
    "H(X+1)=X",
    "/DERIV F ../X",
    "/SIMP F ../X",
    "/SIMP 1 F 2G",
    // what was refused before
    "1/0",
    "3*",
    "--3",
    "2E+",
    "FOO(1)",
    "UNDEFINED+1",
    "LOG(-1)",
    "10^400",
    "F()=X",
    "PI=3",
    "H(PI)=1",
    "SIN(X)=X",
    "/SUM",
    "/PLOT F 2 1",
    "/PLOT F 1 1.0000000000000002",
    "/PLOT NOPE",
    "/DERIV NOPE",
    "G(0)",
};

TEST(BadLines, EachGetsOneMessageAndTheNextLineRuns) {
  const std::string before = run(kSetUp);
  ASSERT_EQ(before.find("ERROR"), std::string::npos) << before;
  const std::string head = before.substr(0, before.rfind("Return code"));
  for (const std::string& bad : kBadLines) {
    std::string shown = run(kSetUp + bad + "\n7+0\n");
    ASSERT_EQ(shown.compare(0, head.size(), head), 0) << bad << "\n" << shown;
    std::string tail = shown.substr(head.size());
    // The message (an empty line and ERROR==), then the next line's answer.
    EXPECT_EQ(tail.rfind("\n ERROR==", 0), 0u) << bad << "\n" << tail;
    EXPECT_EQ(count(tail, "ERROR=="), 1u) << bad << "\n" << tail;
    EXPECT_EQ(count(tail, " == ") + count(tail, ":==") + count(tail, "Function ::"), 1u) << bad << "\n"
                                                                                         << tail;
    EXPECT_NE(tail.find("\n7+0 ==  7\nReturn code 0\n"), std::string::npos) << bad << "\n" << tail;
  }
}

// Bad lines mixed at random among good ones: every good line is carried out,
// in its order, and every bad one has its message.
TEST(BadLines, GoodLinesAmongThemAllRun) {
  std::mt19937 random(26);
  for (int round = 0; round < 40; ++round) {
    std::string lines = kSetUp;
    std::string answers;
    std::size_t bad = 0;
    for (int i = 0; i < 30; ++i) {
      if (random() % 2 == 0) {
        lines += kBadLines[random() % kBadLines.size()] + "\n";
        ++bad;
      } else {
        std::string good = std::to_string(100 + i) + "+0";
        lines += good + "\n";
        answers += good + " == " + std::to_string(100 + i) + "\n";
      }
    }
    std::string shown = run(lines);
    EXPECT_EQ(count(shown, "ERROR=="), bad) << lines;
    std::string got;
    for (std::size_t at = shown.find("+0 == "); at != std::string::npos; at = shown.find("+0 == ", at + 1)) {
      std::size_t start = shown.rfind('\n', at) + 1;
      got += shown.substr(start, shown.find('\n', at) + 1 - start);
    }
    EXPECT_EQ(got, answers) << lines;
  }
}

}  // namespace
}  // namespace vorn
