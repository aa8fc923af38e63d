// The fuzz targets' entry points, run on inputs that once reached the
// machine around them: a Ctrl-E answer must never start a command.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "console/dos_escape.h"
#include "console/feed.h"
#include "main/vorn.h"
#include "support/interpreter_environment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace vorn {
namespace {

namespace fs = std::filesystem;

// COMSPEC and SHELL name a program that leaves a mark in a scratch
// directory each time it runs; both are put back afterwards.
class MarkingInterpreter : public ::testing::Test {
 protected:
  void SetUp() override {
    char dir[] = "/tmp/vorn_fuzz_entry_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    dir_ = dir;
    std::string program = dir_ + "/marker";
    std::ofstream(program) << "#!/bin/sh\necho \"$@\" >> " << mark() << "\n";
    ASSERT_EQ(chmod(program.c_str(), 0700), 0);
    test_support::InterpreterEnvironment::name_both(program);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string mark() const { return dir_ + "/MARK"; }

  test_support::InterpreterEnvironment environment_;
  std::string dir_;
};

// An input file that asks for a value, then the answers: Ctrl-E and a command.
const char kEscapeInput[] = "X=1\n/DEFINE\n\0\x02\x05\ntouch /some/path\n";

// The marker works: the user's interpreter runs it.
TEST_F(MarkingInterpreter, TheUserInterpreterLeavesTheMark) {
  Console console;
  test::Feed feed("echo\n");
  Keyboard kb(console, feed.fd());
  UserInterpreter user;
  dos_escape(console, kb, user, "VORN");
  EXPECT_TRUE(fs::exists(mark()));
}

TEST_F(MarkingInterpreter, TheFuzzEntryPointRunsNoCommand) {
  for (char mode : {'\x02', '\x00'}) {  // the interpreter failing to start, and starting
    std::string input(kEscapeInput, sizeof kEscapeInput - 1);
    input[13] = mode;
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);
  }
  EXPECT_FALSE(fs::exists(mark()));
  EXPECT_FALSE(fs::exists("/some/path"));
}

// A chain of functions that each call the one before twice: F33(1) and
// /PLOT F33 would run for hours; the fuzz target's user presses ESC.
TEST(FuzzEntry, ALongEvaluationEnds) {
  std::string input = "F0(X)=X\n";
  for (int i = 1; i <= 33; ++i)
    input +=
        "F" + std::to_string(i) + "(X)=F" + std::to_string(i - 1) + "(X)+F" + std::to_string(i - 1) + "(X)\n";
  input += "F33(1)\n/PLOT F33\n";
  EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);
}

// The control byte's rule trace goes to a stream that keeps nothing, and a
// console on a full device or an output file that cannot be written ends
// nothing: the run goes on and says nothing on stderr.
TEST(FuzzEntry, TheTraceAndTheFailingWritesStayQuiet) {
  const std::string lines =
      "F(X)=2*3+X*X+X*X\n/SIMP 3 F\n/OUT FULL.LST\nF(2)\n/OUT LOCKED.LST\n/IN=NEST.EQN\nZ\n";
  for (char mode : {'\x20', '\x40', '\x64'}) {
    std::string input = lines + '\0' + mode;
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(input.data()), input.size()), 0);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "") << "mode " << int(mode);
  }
}

// The same wiring, watched: answers from a pipe never reach the escape (a
// Ctrl-E there is a character of the answer), and a command line the
// escape is given is only recorded.
TEST_F(MarkingInterpreter, AProgramRecordsTheCommandAndRunsNothing) {
  test::Feed answers("\x05\ntouch /some/path\n");
  Program program(answers.fd());
  std::string_view lines(kEscapeInput);
  program.vorn.run_memory(lines.data(), lines.size());
  EXPECT_EQ(program.commands.runs, 0);
  EXPECT_EQ(program.console.captured().find("Enter one shell command."), std::string::npos);
  test::Feed command("touch /some/path\n");
  Keyboard kb(program.console, command.fd());
  dos_escape(program.console, kb, program.commands, "VORN");
  EXPECT_EQ(program.commands.runs, 1);
  EXPECT_EQ(program.commands.last, "touch /some/path");
  EXPECT_NE(program.console.captured().find("Enter one shell command."), std::string::npos);
  EXPECT_FALSE(fs::exists(mark()));
  EXPECT_FALSE(fs::exists("/some/path"));
}

}  // namespace
}  // namespace vorn
