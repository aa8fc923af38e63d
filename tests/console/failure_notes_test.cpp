// The notes of failures: their form, and none where the console writes.
#include "console/failure_notes.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "workspace/errors.h"

namespace vorn {
namespace {

struct TempFile {
  std::string path;
  int fd = -1;
  TempFile() {
    char name[] = "/tmp/vorn-notes-XXXXXX";
    fd = mkstemp(name);
    path = name;
  }
  ~TempFile() {
    close(fd);
    unlink(path.c_str());
  }
  std::string text() const {
    std::ifstream f(path);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
  }
};

TEST(FailureNotes, SayTheFileAndLineOrTheCommandLine) {
  TempFile err, out;
  FailureNotes notes;
  notes.note("t.eqn", 3, "ignored before open");
  notes.open(err.fd, out.fd);
  notes.note("t.eqn", 3, "Divide by 0");
  notes.note("", 7, "Divide by 0");
  notes.note("t.eqn", 0, "Can not open input file: t.eqn: No such file or directory");
  EXPECT_EQ(err.text(),
            "vorn: t.eqn:3: Divide by 0\n"
            "vorn: -:7: Divide by 0\n"
            "vorn: command line: Can not open input file: t.eqn: No such file or directory\n");
}

// 2>&1, or both on one file opened twice: the console's message is there.
TEST(FailureNotes, NoneWhereTheConsoleWrites) {
  TempFile both;
  int again = open(both.path.c_str(), O_WRONLY | O_APPEND);
  ASSERT_GE(again, 0);
  for (int console_fd : {both.fd, again}) {
    FailureNotes notes;
    notes.open(both.fd, console_fd);
    notes.note("t.eqn", 1, "Divide by 0");
  }
  close(again);
  EXPECT_EQ(both.text(), "");
}

TEST(FailureNotes, BareTextHasNoMarkNorBlanks) {
  const std::pair<const char*, const char*> cases[] = {
      {" ! Divide by 0 ", "Divide by 0"},
      {"! Exponentiation error: too large", "Exponentiation error: too large"},
      {"  !  > 170 or <0, can Not take factorial ", "> 170 or <0, can Not take factorial"},
      {" !Bad Equation ", "Bad Equation"},
      {" Bad Function definition ", "Bad Function definition"},
      {" Error :: Input ignored. ", "Error :: Input ignored."},
      {"", ""},
  };
  for (const auto& [message, bare] : cases) EXPECT_EQ(bare_text(message), bare) << message;
}

}  // namespace
}  // namespace vorn
