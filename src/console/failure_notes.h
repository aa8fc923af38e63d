// Notes of failures for scripts: one line each on standard error.
#pragma once

#include <string_view>

namespace vorn {

// Each failure of a statement as one line "vorn: NAME:LINE: TEXT" (NAME the
// input file, "-" for standard input, LINE the line where the statement
// starts) or "vorn: command line: TEXT". Nothing is noted where the console
// writes already (the same file, pipe or terminal): the console's message
// is the whole story there. Which of the two it is is found out at the
// first note, so a run without a failure spends nothing on it. A terminal
// gets the control characters of a note made visible, as the console shows
// them.
class FailureNotes {
 public:
  // Notes go to fd (standard error), unless it is what console_fd is; -1
  // (the start): no notes.
  void open(int fd, int console_fd) {
    fd_ = fd;
    console_fd_ = console_fd;
    known_ = false;
  }
  // line 0: the statement came from the command line.
  void note(std::string_view name, int line, std::string_view text);

 private:
  bool wanted();

  int fd_ = -1;
  int console_fd_ = -1;
  bool known_ = false;
  bool wanted_ = false;
  bool terminal_ = false;
};

}  // namespace vorn
