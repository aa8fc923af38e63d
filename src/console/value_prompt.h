// Value prompts: one number from the keyboard, with a default for Enter.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"
#include "workspace/text_builder.h"

namespace vorn {

class CommandInterpreter;
class LineEditor;

// Asks in double precision: a value typed keeps its digits (up to the 24
// characters the conversion reads). The default is shown with 4 decimals,
// in the exponent layout where those would show zeros only or more than the
// field's 11 characters.
// Answers are at most 40 characters; "?" shows help, Ctrl-E escapes to a
// command, a blank answer (also at end of input) takes the default, anything
// that is not a number is asked again. Ctrl-E escapes only when the keys come
// from a terminal. On a terminal the answer is read with
// the line editor (Left, Right, Backspace edit it; Ctrl-E anywhere in it
// escapes, then the prompt shows again with the text); from a pipe or a file
// it is a DOS line, where Ctrl-E as its first character escapes.
// When the keys come from a terminal and the console is not one, the
// prompts, the help and the complaints show on that terminal as well.
class ValuePrompt {
 public:
  ValuePrompt(Console& console, Keyboard& keyboard, CommandInterpreter& interpreter, LineEditor& editor)
      : console_(console), keyboard_(keyboard), interpreter_(interpreter), editor_(editor) {}

  // The answer, or def itself for a blank answer (and for Ctrl-C in a
  // session, which the keyboard then tells: Keyboard::interrupted()).
  double ask_value(std::string_view prompt, double def);

 private:
  bool ask_line(std::string_view prompt, double shown, double& value);
  [[gnu::cold]] bool ask_edited(std::string_view prompt, double shown, double& value);
  void show_prompt(std::string_view prompt, double shown);
  void show_help(bool last_too);
  std::string_view help_dos_line(TextBuilder<1024>& t) const;

  Console& console_;
  Keyboard& keyboard_;
  CommandInterpreter& interpreter_;
  LineEditor& editor_;
};

}  // namespace vorn
