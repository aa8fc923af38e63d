// The escape to one command of the command interpreter.
#pragma once

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"

namespace vorn {

// What the escape hands its command line to. The wiring chooses it: the
// program runs the user's interpreter, tests and the fuzz target one that
// only records.
class CommandInterpreter {
 public:
  // Runs the command line and waits for it to finish; false when the
  // interpreter could not be started. input_fd, when not negative, is the
  // command's standard input (the keys' terminal when the run's standard
  // input is the input file being read).
  virtual bool run(const char* command, int input_fd) = 0;
  // The interpreter's name, for the message when it cannot start.
  virtual const char* name() const = 0;

 protected:
  CommandInterpreter() = default;
  ~CommandInterpreter() = default;
  CommandInterpreter(const CommandInterpreter&) = default;
  CommandInterpreter& operator=(const CommandInterpreter&) = default;
};

// The user's interpreter: $COMSPEC if set, else $SHELL, else /bin/sh, given
// the line after -c; a bare name is looked up on the path.
class UserInterpreter final : public CommandInterpreter {
 public:
  bool run(const char* command, int input_fd) override;
  const char* name() const override;
};

// Runs nothing, whatever the environment says: keeps the last command line
// and counts them. With fail_start set it reports that it could not start.
class RecordingInterpreter final : public CommandInterpreter {
 public:
  bool run(const char* command, int input_fd) override {
    ++runs;
    last = command;
    last_input_fd = input_fd;
    return !fail_start;
  }
  const char* name() const override { return "(recorded)"; }

  int runs = 0;
  std::string last;
  int last_input_fd = -1;
  bool fail_start = false;
};

// Asks for one command line and hands it to the interpreter, waiting for it
// to finish. name is the program's name for the hint.
void dos_escape(Console& console, Keyboard& keyboard, CommandInterpreter& interpreter, std::string_view name);

}  // namespace vorn
