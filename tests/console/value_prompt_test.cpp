// Value prompts and the command escape, answered through a pipe.
#include "console/value_prompt.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "console/dos_escape.h"
#include "feed.h"
#include "main/system.h"
#include "support/interpreter_environment.h"

namespace vorn {
namespace {

using test::Feed;

struct Asked {
  double value;
  std::string shown;
};

Asked ask(const std::string& answers, double def = 2.5, RecordingInterpreter* commands = nullptr) {
  Console console;
  Feed feed(answers);
  RecordingInterpreter own;
  KeyboardSystem io(console, feed.fd(), commands != nullptr ? *commands : own);
  ValuePrompt& prompt = io.prompts;
  double v = prompt.ask_value(" P", def);
  return {v, console.captured()};
}

struct Case {
  const char* name;
  std::string answers;
  double expected;
};

const Case kCases[] = {
    {"empty answer", "\n", 2.5},
    {"blanks", "    \n", 2.5},
    {"closed input", "", 2.5},
    {"pi", "pi\n", 3.141592653589793},
    {"e", "e\n", 2.718281828459045},
    {"point and exponent", "1.5E3\n", 1500.0},
    {"point inserted before E", "15E2\n", 1500.0},
    {"integer", "42\n", 42.0},
    {"negative with leading blanks", "  -0.25\n", -0.25},
    {"CR LF", "7\r\n", 7.0},
    {"CR alone", "x\r7\r", 7.0},
    {"E5 is not E", "E5\n42\n", 42.0},
    {"bad then good", "abc\n1,5\n3\n", 3.0},
    {"bad then closed input", "abc\n", 2.5},
    {"help then answer", "?\n8\n", 8.0},
    {"help then closed input", "?\n", 2.5},
    {"only 40 characters read", std::string(40, ' ') + "9\n", 2.5},
};

TEST(ValuePrompt, AnswersGiveTheirValues) {
  // The comparison is exact on purpose: each answer must give the very float named in the table,
  // not one close to it.
  for (const Case& c : kCases) EXPECT_EQ(ask(c.answers).value, c.expected) << c.name;
}

TEST(ValuePrompt, ShowsPromptHelpAndBadInput) {
  EXPECT_EQ(ask("\n").shown, " P(<CR>=     2.5000) ?\n");
  EXPECT_EQ(ask("\n", -1234567.0).shown, " P(<CR>=-0.1235E+07) ?\n");
  EXPECT_EQ(ask("x\n4\n").shown,
            " P(<CR>=     2.5000) ?\n"
            " %BAD INPUT -- REENTER :: \n");
  EXPECT_EQ(ask("?\n4\n").shown,
            " P(<CR>=     2.5000) ?\n"
            "Enter a value.\n"
            "   Special values are: E= 2.7182   PI=3.1416 \n"
            "   Any entry format may be used (real,integer,exponential)\n"
            "   Note: For a temporary shell, Enter ^E, then (recorded); exit returns \n"
            " REENTER::\n");
}

// The default in 4 decimals in 11 columns, or in the exponent layout when it
// does not fit them; Enter keeps the default itself, not what is shown.
TEST(ValuePrompt, DefaultFitsItsField) {
  const struct {
    double def;
    const char* shown;
  } cases[] = {
      // The last three: values that the fixed layout shows as zeros only.
      {2.5, "     2.5000"},       {-99999.5, "-99999.5000"},   {123456.25, "123456.2500"},
      {1234567.5, " 0.1235E+07"}, {-123456.25, "-0.1235E+06"}, {1e300, "0.1000E+301"},
      {-1e300, "-0.1000E+301"},   {0, "     0.0000"},          {0.00005, "     0.0001"},
      {1e-6, " 0.1000E-05"},      {1e-300, "0.1000E-299"},     {-2e-5, "-0.2000E-04"},
  };
  for (const auto& c : cases) {
    Asked a = ask("\n", c.def);
    EXPECT_EQ(a.shown, std::string(" P(<CR>=") + c.shown + ") ?\n") << c.def;
    EXPECT_EQ(a.value, c.def);
  }
}

// The answer is read in double precision and the default kept as it is.
TEST(ValuePrompt, AskValueWorksInDoublePrecision) {
  struct ValueCase {
    std::string answers;
    double def;
    double expected;
  };
  const ValueCase cases[] = {
      {"\n", 0.1, 0.1},
      {"3\n", 0.1, 3.0},
      {"0.1\n", 5.0, 0.1},
      {"123456789\n", 5.0, 123456789.0},
      {"0.123456789012345\n", 5.0, 0.123456789012345},
      {"-2.5E-300\n", 5.0, -2.5E-300},
      {"", 1.0 / 3.0, 1.0 / 3.0},
      {"\n", 1e300, 1e300},
      {"\n", -1e300, -1e300},
  };
  for (const ValueCase& c : cases) {
    Console console;
    Feed feed(c.answers);
    RecordingInterpreter shell;
    KeyboardSystem io(console, feed.fd(), shell);
    ValuePrompt& prompt = io.prompts;
    EXPECT_EQ(prompt.ask_value(" V", c.def), c.expected) << c.answers << " " << c.def;
  }
}

// The user's interpreter, run on fixed commands that write only in the
// test's own directory. Sets the interpreter variables for one test and
// puts them back.
class Interpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vorn_escape_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
  }
  void TearDown() override {
    std::remove(out().c_str());
    rmdir(dir_.c_str());
  }
  std::string out() const { return dir_ + "/out"; }
  std::string read_out() const {
    std::ifstream f(out());
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
  // Runs the escape with the command line; what it showed.
  std::string escape(const std::string& line) {
    Console console;
    Feed feed(line);
    Keyboard kb(console, feed.fd());
    UserInterpreter user;
    dos_escape(console, kb, user, "VORN");
    return console.captured();
  }

  test_support::InterpreterEnvironment environment_;
  std::string dir_;
};

TEST_F(Interpreter, ShowsTheHintAndRunsTheCommand) {
  setenv("COMSPEC", "/bin/sh", 1);
  std::string shown = escape("echo \"ran $0\" > " + out() + " \t \n");
  EXPECT_EQ(read_out(), "ran /bin/sh\n");
  EXPECT_EQ(shown,
            "\n"
            "Enter one shell command.\n"
            "  (Hint: for a temporary exit to the shell, enter /bin/sh,\n"
            "       and then enter exit to return to VORN)\n"
            "... ? \n");
}

TEST_F(Interpreter, ComspecThenShellThenBinSh) {
  // A null pointer means the variable is unset; an empty string means it is set but empty, which
  // must also fall through to the next choice.
  struct Choice {
    const char* comspec;
    const char* shell;
    const char* expected;
  };
  const Choice choices[] = {
      {"/bin/sh", "/bin/false", "/bin/sh"}, {nullptr, "/bin/sh", "/bin/sh"}, {"", "/bin/sh", "/bin/sh"},
      {nullptr, nullptr, "/bin/sh"},        {"sh", nullptr, "sh"},  // a bare name is looked up on the path
  };
  for (const Choice& c : choices) {
    if (c.comspec) setenv("COMSPEC", c.comspec, 1);
    else unsetenv("COMSPEC");
    if (c.shell) setenv("SHELL", c.shell, 1);
    else unsetenv("SHELL");
    // printf adds no line end, so the whole file equals the name, and each redirection replaces
    // what the row before wrote.
    escape("printf %s \"$0\" > " + out() + "\n");
    EXPECT_EQ(read_out(), c.expected);
  }
}

TEST_F(Interpreter, BlankCommandRunsNothing) {
  // An interpreter that cannot start makes any attempt visible: without the message, nothing was
  // launched. Both a line of blanks and closed input are tried.
  setenv("COMSPEC", "/nonexistent/shell", 1);
  std::string shown = escape(" \t \n");
  EXPECT_EQ(shown.find("Can not start"), std::string::npos);
  shown = escape("");
  EXPECT_EQ(shown.find("Can not start"), std::string::npos);
}

TEST_F(Interpreter, MissingInterpreterIsReported) {
  setenv("COMSPEC", "/nonexistent/shell", 1);
  std::string shown = escape("dir\n");
  EXPECT_NE(shown.find("\n Can not start the command interpreter: /nonexistent/shell\n"), std::string::npos)
      << shown;
}

// At a terminal, Ctrl-E as the first character of an answer hands a command
// to the wired interpreter, then the prompt is shown again.
TEST(ValuePrompt, CtrlEAtATerminalPrompt) {
  test::Pty pty;
  Console console(Console::Mode::kTerminal, pty.slave(), false, false);
  RecordingInterpreter commands;
  KeyboardSystem io(console, pty.slave(), commands);
  // The editor takes Ctrl-E at once; each answer is typed when its prompt
  // shows, as a user types it.
  std::string shown;
  std::thread user([&] {
    shown = pty.shown_until("?\x1b[K");
    pty.type("\x05");
    shown += pty.shown_until("... ? ");
    pty.type("echo hi\r");
    shown += pty.shown_until("?\x1b[K");
    pty.type("6\r");
  });
  double v = io.prompts.ask_value(" P", 2.5);
  user.join();
  EXPECT_EQ(v, 6.0);
  EXPECT_EQ(commands.runs, 1);
  EXPECT_EQ(commands.last, "echo hi");
  EXPECT_NE(shown.find("Enter one shell command.\r\n"), std::string::npos) << shown;
}

// Answers from a pipe are no keys pressed: a Ctrl-E that starts one is a
// character of it, so the answer is no number and is asked again.
TEST(ValuePrompt, CtrlEFromAPipeIsAnAnswer) {
  RecordingInterpreter commands;
  Asked r = ask("\x05\necho hi\n6\n", 2.5f, &commands);
  EXPECT_EQ(r.value, 6.0f);
  EXPECT_EQ(commands.runs, 0);
  EXPECT_EQ(r.shown,
            " P(<CR>=     2.5000) ?\n"
            " %BAD INPUT -- REENTER :: \n"
            " %BAD INPUT -- REENTER :: \n");
}

}  // namespace
}  // namespace vorn
