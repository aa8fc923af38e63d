// The escape to one command of the command interpreter.
#pragma once

#include <string_view>

#include "console/console.h"
#include "console/keyboard.h"

namespace vorn {

// Asks for one command line and runs it with the command interpreter
// ($COMSPEC if set, else $SHELL, else /bin/sh, given the line after -c),
// waiting for it to finish. name is the program's name for the hint.
void dos_escape(Console& console, Keyboard& keyboard, std::string_view name);

}  // namespace vorn
