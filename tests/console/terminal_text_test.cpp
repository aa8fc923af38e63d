// What a terminal receives for text that may come from outside, and from a
// terminal that takes no escape sequences.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "console/console.h"

namespace vorn {
namespace {

// The bytes a terminal console writes while f runs, read from a pipe (80
// columns, as for any output without a window size).
std::string terminal_bytes(bool escapes, const std::function<void(Console&)>& f) {
  int fds[2];
  if (::pipe(fds) != 0) return "pipe failed";
  {
    Console c(Console::Mode::kTerminal, fds[1], true, escapes);
    f(c);
    c.flush();
  }
  ::close(fds[1]);
  std::string out;
  char buf[4096];
  for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<std::size_t>(n));
  ::close(fds[0]);
  return out;
}

TEST(TerminalText, ControlCharactersShowAsCatShowsThem) {
  struct Case {
    std::string text;
    std::string shown;
  } cases[] = {
      {"a\x1b[2Jb", "a^[[2Jb"},
      {"bell\x07", "bell^G"},
      {"del\x7f", "del^?"},
      {"tab\there", "tab^Ihere"},
      {std::string("nul\0x", 5), "nul^@x"},
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac"},  // UTF-8 text as it is
      {"c1\xc2\x9b"
       "31m",
       "c1M-BM-^[31m"},  // U+009B, the C1 CSI
      {"lone\xc2", "lone\xc2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal_bytes(true, [&](Console& con) { con.message(c.text, true); }), c.shown) << c.text;
    EXPECT_EQ(terminal_bytes(true, [&](Console& con) { con.line(" " + c.text, true); }), c.shown) << c.text;
  }
}

// An ESC of the system's own waiting for the byte after it cannot be joined
// by the text of a record into a sequence.
TEST(TerminalText, RecordTextDoesNotCompleteAHeldEscape) {
  std::string out = terminal_bytes(true, [](Console& c) {
    c.raw("x\x1b");
    c.message("[31mred", true);
  });
  EXPECT_EQ(out, "x[31mred");
}

// The system's own sequences still go out, and text around them is kept.
TEST(TerminalText, OwnSequencesStillGoOut) {
  std::string out = terminal_bytes(true, [](Console& c) {
    c.attr(Attr::kBold);
    c.raw("Name?");
    c.attr(Attr::kNormal);
    c.erase_to_line_end();
  });
  EXPECT_EQ(out, "\x1b[1mName?\x1b[0m\x1b[K");
}

// A pipe keeps what it got before: control bytes of text are passed on.
TEST(TerminalText, APipeGetsTheBytes) {
  Console c;
  c.message(
      "a\x07"
      "b\x7f");
  EXPECT_EQ(c.captured(),
            "a\x07"
            "b\x7f");
}

TEST(TerminalText, NoEscapesOnATerminalThatTakesNone) {
  struct Case {
    const char* what;
    std::function<void(Console&)> f;
    std::string bytes;
  } cases[] = {
      {"an answer after its erase",
       [](Console& c) {
         c.erase_to_line_end();
         c.carriage_return_lines(0);
         c.erase_to_line_end();
         c.line(" 2+3 ==  5");
       },
       "\r2+3 ==  5"},
      {"the progress line blanked",
       [](Console& c) {
         c.message("   Simplifying F", true);
         c.carriage_return_lines(0);
         c.erase_to_line_end();
       },
       "   Simplifying F\r                \r"},
      {"an erase in the middle of a line",
       [](Console& c) {
         c.message("abcdef", true);
         c.cursor_back(3);
         c.erase_to_line_end();
       },
       "abcdef\b\b\b   \b\b\b"},
      {"no bold, no raw sequence",
       [](Console& c) {
         c.attr(Attr::kBold);
         c.raw("Name?\x1b[1A");
         c.attr(Attr::kNormal);
         c.raw(" \x1b <ESC> \x1b");
       },
       "Name?  <ESC> "},
      {"a continue clears the row with blanks", [](Console& c) { c.resumed(); },
       "\r" + std::string(79, ' ') + "\r"},
      {"control characters still show", [](Console& c) { c.message("a\x1b", true); }, "a^["},
  };
  for (const Case& c : cases) {
    std::string out = terminal_bytes(false, c.f);
    EXPECT_EQ(out, c.bytes) << c.what;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << c.what;
  }
}

TEST(TerminalText, TerminalsThatTakeNoEscapes) {
  struct Case {
    const char* term;  // nullptr: unset
    bool escapes;
  } cases[] = {{nullptr, false}, {"", false},     {"dumb", false}, {"unknown", false},
               {"xterm", true},  {"linux", true}, {"dumber", true}};
  const char* saved = std::getenv("TERM");
  std::string keep = saved != nullptr ? saved : "";
  for (const Case& c : cases) {
    if (c.term == nullptr) ::unsetenv("TERM");
    else ::setenv("TERM", c.term, 1);
    EXPECT_EQ(Console::escapes_from_environment(), c.escapes) << (c.term ? c.term : "(unset)");
    if (!c.escapes) {
      EXPECT_FALSE(Console::color_from_environment()) << (c.term ? c.term : "(unset)");
    }
  }
  if (saved != nullptr) ::setenv("TERM", keep.c_str(), 1);
  else ::unsetenv("TERM");
}

}  // namespace
}  // namespace vorn
