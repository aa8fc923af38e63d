// Value prompts: one number from the keyboard, with a default for Enter.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"

namespace vorn {

class CommandInterpreter;

// Asks in double precision: a value typed keeps its digits (up to the 20
// characters the conversion reads).
// Answers are DOS lines of at most 40 characters; "?" shows help, Ctrl-E as
// the first character escapes to a command when the keys come from a
// terminal, a blank answer (also at end of input) takes the default,
// anything that is not a number is asked again.
// When the keys come from a terminal and the console is not one, the
// prompts, the help and the complaints show on that terminal as well.
class ValuePrompt {
 public:
  ValuePrompt(Console& console, Keyboard& keyboard, CommandInterpreter& interpreter)
      : console_(console), keyboard_(keyboard), interpreter_(interpreter) {}

  // The answer, or def itself for a blank answer.
  double ask_value(std::string_view prompt, double def);

 private:
  bool ask(std::string_view prompt, double shown, double& value);
  void show_prompt(std::string_view prompt, double shown);
  void show_help();

  Console& console_;
  Keyboard& keyboard_;
  CommandInterpreter& interpreter_;
};

}  // namespace vorn
