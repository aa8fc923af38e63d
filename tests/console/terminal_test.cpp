// The keyboard and the editor on a pseudo-terminal: modes and bytes.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "console/key_reader.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "feed.h"
#include "main/system.h"
#include "terminal_support.h"

namespace vorn {
namespace {

using test::canonical_with_echo;
using test::Pty;

bool same_mode(const termios& a, const termios& b) {
  return a.c_lflag == b.c_lflag && a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag &&
         a.c_cc[VMIN] == b.c_cc[VMIN] && a.c_cc[VSUSP] == b.c_cc[VSUSP];
}

TEST(Terminal, KeyModeOnlyWhileKeysAreRead) {
  Pty pty;
  termios before = pty.mode();
  ASSERT_TRUE(canonical_with_echo(before));
  Console console;
  Keyboard kb(console, pty.slave());
  EXPECT_TRUE(kb.is_terminal());
  {
    Keyboard::KeyMode keys(kb);
    termios during = pty.mode();
    EXPECT_EQ(during.c_lflag & (ICANON | ECHO), 0u);
    EXPECT_NE(during.c_lflag & ISIG, 0u);  // Ctrl-C still interrupts
    pty.type("\x1b[D\x1b[C\x1b[1;5D\x1b[1;5C\x1b[H\x1b[F\x1b[2~\x1b[3~\x1bOP\x1b[11~\x1bh\r\n");
    const int expected[] = {keys::left,  keys::right, keys::ctrl_left, keys::ctrl_right, keys::home,
                            keys::end,   keys::ins,   keys::del,       keys::f1,         keys::f1,
                            keys::alt_h, keys::enter, keys::ctrl_enter};
    for (int e : expected) EXPECT_EQ(kb.wait_key(), e);
    EXPECT_EQ(kb.read_key(), keys::none);
  }
  EXPECT_TRUE(same_mode(pty.mode(), before));

  // A single key read sets the mode for itself only.
  pty.type("x");
  EXPECT_EQ(kb.wait_key(), 'x');
  EXPECT_TRUE(same_mode(pty.mode(), before));
}

TEST(Terminal, LineReadIsCanonicalInsideKeyMode) {
  Pty pty;
  termios before = pty.mode();
  Console console;
  Keyboard kb(console, pty.slave());
  Keyboard::KeyMode keys(kb);
  {
    Keyboard::LineMode line(kb);
    EXPECT_TRUE(canonical_with_echo(pty.mode()));
    EXPECT_NE(pty.mode().c_iflag & ICRNL, 0u);
  }
  EXPECT_EQ(pty.mode().c_lflag & ICANON, 0u);
  pty.type("42\n");  // typed while keys were read: a line end either way
  char buf[8];
  int len = 0;
  EXPECT_TRUE(kb.read_line(buf, 8, len));
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "42");
  EXPECT_EQ(pty.mode().c_lflag & ICANON, 0u);
  kb.restore_terminal();
  EXPECT_TRUE(same_mode(pty.mode(), before));
}

// Ctrl-D at a terminal gives an empty answer once; the terminal goes on.
TEST(Terminal, CtrlDIsOneEmptyAnswer) {
  Pty pty;
  Console console;
  Keyboard kb(console, pty.slave());
  char buf[8];
  int len = -1;
  pty.type("\x04");
  EXPECT_FALSE(kb.read_line(buf, 8, len));
  EXPECT_EQ(len, 0);
  EXPECT_FALSE(kb.at_end());
  pty.type("5\n");
  EXPECT_TRUE(kb.read_line(buf, 8, len));
  EXPECT_EQ(std::string(buf, static_cast<std::size_t>(len)), "5");
}

// Forks a child that reads keys from the terminal in key mode: after
// prepare, it reports 'r' on the pipe and runs body (its result the exit
// code); the parent returns once the report came.
template <typename Prepare, typename Body>
pid_t key_reader(const Pty& pty, const int (&report)[2], Prepare prepare, Body body) {
  pid_t child = fork();
  if (child != 0) {
    char c = 0;
    if (child > 0 && read(report[0], &c, 1) != 1) return -1;
    return child;
  }
  prepare();
  int code = 0;
  {
    Console console;
    Keyboard kb(console, pty.slave());
    Keyboard::KeyMode keys(kb);
    if (write(report[1], "r", 1) != 1) _exit(3);
    code = body(kb);
  }
  _exit(code);
}

// A signal that ends the program while it waits for a key leaves the
// terminal as it was found.
TEST(Terminal, SignalsRestoreTheMode) {
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) {
    Pty pty;
    termios before = pty.mode();
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = key_reader(
        // The handler that restores the terminal is the program's own,
        // inherited when an earlier test installed it, installed by the
        // key mode otherwise: the child leaves the signal's disposition alone.
        pty, ready, [] {},
        [&](Keyboard& kb) {
          kb.wait_key();
          return 0;
        });
    ASSERT_GT(child, 0);
    EXPECT_EQ(pty.mode().c_lflag & ICANON, 0u) << sig;
    kill(child, sig);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status)) << sig;
    if (WIFSIGNALED(status)) {
      EXPECT_EQ(WTERMSIG(status), sig);
    }
    EXPECT_TRUE(same_mode(pty.mode(), before)) << sig;
    close(ready[0]);
    close(ready[1]);
  }
}

// A caller that polls many times (the simplifier) holds the key mode: keys
// are never echoed between the polls and the mode is not switched for each.
TEST(Terminal, HeldKeyModeLastsAcrossPolls) {
  Pty pty;
  termios before = pty.mode();
  Console console;
  Keyboard kb(console, pty.slave());
  KeyReader& keys = kb;
  {
    KeyReader::Hold hold(&keys);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(kb.read_key(), keys::none);
      EXPECT_EQ(pty.mode().c_lflag & (ICANON | ECHO), 0u) << i;
    }
    pty.type("x");
    EXPECT_EQ(kb.wait_key(), 'x');
    EXPECT_EQ(pty.mode().c_lflag & (ICANON | ECHO), 0u);
  }
  EXPECT_TRUE(same_mode(pty.mode(), before));
}

// A stop (Ctrl-Z, SIGTSTP) while keys are read puts the terminal back first;
// the continue brings the key mode back and the waiting read says so, once.
TEST(Terminal, StopRestoresTheTerminalAndContinueResumes) {
  Pty pty;
  termios before = pty.mode();
  int report[2];
  ASSERT_EQ(pipe(report), 0);
  auto own_group = [] {
    setpgid(0, 0);  // a group of its own, so the stop is not discarded
    signal(SIGTSTP, SIG_DFL);
  };
  pid_t child = key_reader(pty, report, own_group, [&](Keyboard& kb) {
    char c = kb.wait_key() == keys::resumed ? 'R' : '?';
    if (write(report[1], &c, 1) != 1) return 3;
    return kb.wait_key() == 'x' ? 0 : 4;
  });
  ASSERT_GT(child, 0);
  EXPECT_EQ(pty.mode().c_lflag & ICANON, 0u);
  char c = 0;
  kill(child, SIGTSTP);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  EXPECT_TRUE(WIFSTOPPED(status));
  EXPECT_TRUE(same_mode(pty.mode(), before)) << "the terminal is restored before the stop";
  kill(child, SIGCONT);
  ASSERT_EQ(read(report[0], &c, 1), 1);
  EXPECT_EQ(c, 'R');
  EXPECT_EQ(pty.mode().c_lflag & (ICANON | ECHO), 0u) << "the key mode is back";
  pty.type("x");
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(same_mode(pty.mode(), before));
  close(report[0]);
  close(report[1]);
}

// The editor on a terminal 40 columns wide: a line that wraps is moved over
// by rows, so Home lands on the first character of the text; after the
// last column of a row the terminal holds the cursor there, and Left is
// made a move to the column itself; the line end goes below the lowest row.
TEST(Terminal, EditorMovesAcrossWrappedRows) {
  // "File? " takes 6 columns.
  const std::string t40 = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
  const std::string t34 = t40.substr(0, 34);
  struct Case {
    std::string keys;
    std::string text;
    std::string shown;
  } cases[] = {
      {t40 + "\x1b[HX\x1b[FY\r", "X" + t40.substr(1) + "Y",
       "File? \x1b[K" + t40 + "\x1b[1A\r\x1b[6CX" + t40.substr(1) + "Y\r\r\r\n"},
      {t34 + "\x1b[DX\r", t34.substr(0, 33) + "X", "File? \x1b[K" + t34 + "\r\x1b[39CX\r\r\r\n"},
      {t34 + "Z\x1b[D\x1b[DX\r", t34.substr(0, 33) + "XZ",
       "File? \x1b[K" + t34 + "Z\b\x1b[1A\r\x1b[39CX\r\r\r\n\r\n"},
  };
  for (const Case& c : cases) {
    Pty pty;
    winsize ws{24, 40, 0, 0};
    ASSERT_EQ(ioctl(pty.master(), TIOCSWINSZ, &ws), 0);
    Console console(Console::Mode::kTerminal, pty.slave(), false);
    Keyboard kb(console, pty.slave());
    RecordingInterpreter shell;
    LineEditor editor(console, kb, shell);
    Keyboard::KeyMode typed_ahead(kb);
    pty.type(c.keys);
    int key = 0;
    EXPECT_EQ(editor.prompt_line("File", key).trimmed(), c.text);
    console.flush();
    EXPECT_EQ(pty.shown_until(c.shown.substr(c.shown.size() - 4)), c.shown);
  }
}

// What a terminal receives from the editor: the bold prompt, erase to the
// end of the line, the echo with backspaces, CR and the line end.
TEST(Terminal, EditorBytes) {
  RecordingInterpreter shell;
  test::OnATerminal t(shell, true);
  t.pty.type("AB\x1b[DX\r");
  int key = 0;
  EditText typed = t.io.editor.prompt_line("File", key);
  EXPECT_EQ(typed.trimmed(), "AX");
  EXPECT_EQ(key, keys::enter);
  t.console.flush();
  // CR at the end of the input, then CR LF, the LF made CR LF by the
  // terminal's own output processing.
  EXPECT_EQ(t.pty.shown_until("\r\r\r\n"), "\x1b[1mFile?\x1b[0m \x1b[KAB\bX\r\r\r\n");
  EXPECT_EQ(t.pty.mode().c_lflag & ICANON, 0u);  // the caller's key mode is kept
}

// The ESC echo keeps its text visible on a terminal: only ESC [ sequences
// go out, so the frame cannot swallow what follows.
TEST(Terminal, EscEchoOnATerminal) {
  RecordingInterpreter shell;
  test::OnATerminal t(shell);
  t.pty.type("A\x1b\r");
  int key = 0;
  EditText typed = t.io.editor.prompt_line("File", key);
  EXPECT_TRUE(typed.blank());
  EXPECT_EQ(key, keys::esc);
  t.console.flush();
  EXPECT_EQ(t.pty.shown_until("\r\r\r\n"), "File? \x1b[KA <ESC> \r\r\r\n");
}

// On a terminal the insert-mode indicator shows until the next key, and that
// key only takes it away.
TEST(Terminal, KeyDuringTheInsertIndicatorIsDropped) {
  RecordingInterpreter shell;
  test::OnATerminal t(shell);
  t.pty.type("AB\x1b[H\x1b[2~XC\r");
  int key = 0;
  EXPECT_EQ(t.io.editor.edit_line("File", key).trimmed(), "CAB");
}

}  // namespace
}  // namespace vorn
