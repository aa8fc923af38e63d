// The keyboard side of the program on a pseudo-terminal, as a prompt at a
// terminal has it, for the tests of the editor and the prompts there.
#pragma once

#include "feed.h"
#include "main/system.h"

namespace vorn::test {

// The console writes to the terminal, the keys come from it, and the
// caller's key mode is taken at once, so keys typed before a prompt reads
// them are not echoed.
struct OnATerminal {
  explicit OnATerminal(CommandInterpreter& commands, bool color = false, bool escapes = true)
      : console(Console::Mode::kTerminal, pty.slave(), color, escapes),
        io(console, pty.slave(), commands),
        typed_ahead(io.keyboard) {}

  Pty pty;
  Console console;
  KeyboardSystem io;
  Keyboard::KeyMode typed_ahead;
};

}  // namespace vorn::test
