// Test systems: the program's own layers of subsystems (main/system.h), each
// on a console of its own that keeps what is shown (pipe rendering).
#pragma once

#include "console/console.h"
#include "main/system.h"

namespace vorn::testing {

// The console comes first, so it outlives the subsystems that write to it.
struct OwnConsole {
  Console own_console;
};

template <class Layer>
struct OnOwnConsole : OwnConsole, Layer {
  OnOwnConsole() : Layer(own_console) {}
};

// Workspace and symbols.
using CoreSystem = OnOwnConsole<vorn::CoreSystem>;
// With the parser, the statement operations and the evaluator.
using ParseSystem = OnOwnConsole<vorn::ParseSystem>;
// With the printer and the listings.
using PresentSystem = OnOwnConsole<vorn::PresentSystem>;
// With the rule sets of the simplifier and the builders the derivative shares.
using RuleSystem = OnOwnConsole<vorn::RuleSystem>;

// Everything below the command loop; the simplifier reads ESC from keys (null:
// nothing polls).
struct FullSystem : OwnConsole, vorn::System {
  explicit FullSystem(KeyReader* keys) : vorn::System(own_console, keys) {}
};

}  // namespace vorn::testing
