// Value prompts: one number from the keyboard, with a default for Enter.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"

namespace vorn {

// Asks in single precision: a value typed keeps about 7 significant digits.
// Answers are DOS lines of at most 40 characters; "?" shows help, Ctrl-E as
// the first character escapes to a command, a blank answer (also at end of
// input) takes the default, anything that is not a number is asked again.
// When the keys come from a terminal and the console is not one, the
// prompts, the help and the complaints show on that terminal as well.
class ValuePrompt {
 public:
  ValuePrompt(Console& console, Keyboard& keyboard) : console_(console), keyboard_(keyboard) {}

  // The default is narrowed to single precision and the answer widened back.
  // A default beyond single precision's range is kept as it is when taken.
  double ask_value(std::string_view prompt, double def);
  float ask_single(std::string_view prompt, float def);

 private:
  bool ask(std::string_view prompt, double shown, float& value);
  void show_prompt(std::string_view prompt, double shown);
  void show_help();
  void show_record(std::string_view record, bool stay = false);

  Console& console_;
  Keyboard& keyboard_;
};

}  // namespace vorn
