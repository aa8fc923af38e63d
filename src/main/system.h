// The one wiring of the subsystems. Each layer adds a floor's subsystems to
// the one below it, in dependency order; the program uses the whole of it,
// and a test that needs only the lower floors takes a lower layer. Within a
// layer too, each member is made from the members above it only, so no
// constructor meets a part not yet made whatever it does with it; where the
// order also places what a run touches, link/README.md says how.
#pragma once

#include "console/console.h"
#include "console/dos_escape.h"
#include "console/file_actions.h"
#include "console/files.h"
#include "console/key_reader.h"
#include "console/keyboard.h"
#include "console/line_editor.h"
#include "console/value_prompt.h"
#include "deriv/derivative.h"
#include "eval/evaluator.h"
#include "eval/math.h"
#include "eval/statements.h"
#include "parse/lexer.h"
#include "parse/tree_builder.h"
#include "present/function_listing.h"
#include "present/tree_string.h"
#include "simplify/algebra.h"
#include "simplify/builders.h"
#include "simplify/collapse.h"
#include "simplify/compare.h"
#include "simplify/driver.h"
#include "simplify/normal_form.h"
#include "simplify/options.h"
#include "simplify/signs.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/errors.h"
#include "workspace/nodes.h"
#include "workspace/work_stack.h"

namespace vorn {

// The keyboard on a descriptor and what reads through it: the line editor,
// the value prompts (both escape to the given command interpreter), the
// file channels and the /IN and /OUT actions on them.
struct KeyboardSystem {
  KeyboardSystem(Console& c, int fd, CommandInterpreter& shell)
      : console(c), interpreter(shell), keyboard(c, fd) {}
  KeyboardSystem(const KeyboardSystem&) = delete;
  KeyboardSystem& operator=(const KeyboardSystem&) = delete;

  Console& console;
  CommandInterpreter& interpreter;
  Keyboard keyboard;
  LineEditor editor{console, keyboard, interpreter};
  ValuePrompt prompts{console, keyboard, interpreter, editor};
  OutputChannel output{console};
  InputChannel input;
  FileActions files{console, editor, input, output};
};

// The workspace, its error count and work stack, the symbols and the math
// module; errors are reported on the console.
struct CoreSystem {
  explicit CoreSystem(Console& c) : console(c) {}
  CoreSystem(const CoreSystem&) = delete;
  CoreSystem& operator=(const CoreSystem&) = delete;

  Console& console;
  Errors errors{console};
  WorkStack stack{errors};
  Workspace ws{errors, stack};
  Variables variables{ws};
  Functions functions{ws};
  MathModule math{errors};
};

// With the parser, the evaluator and the statement operations.
struct ParseSystem : CoreSystem {
  using CoreSystem::CoreSystem;
  Lexer lexer{ws, variables, functions};
  TreeBuilder builder{ws, functions, lexer};
  Evaluator evaluator{ws, variables, functions, math};
  Statements statements{ws, variables, functions, lexer, builder, evaluator};
};

// With the equation text and the listings.
struct PresentSystem : ParseSystem {
  using ParseSystem::ParseSystem;
  TreeString trees{ws, variables, functions};
  FunctionListing listing{ws, variables, functions, trees};
};

// With the rule sets of the simplifier; the derivative shares the builders.
struct RuleSystem : PresentSystem {
  using PresentSystem::PresentSystem;
  SimpOptions options;
  Builders builders{ws, math};
  Signs signs{ws};
  Compare compare{ws};
  Collapse collapse{ws, signs, math, options};
  Algebra algebra{ws, signs, compare, builders, options};
  NormalForm normal_form{ws};
};

// Every subsystem below the command loop. keys may be null: nothing polls
// for ESC during a simplification or an evaluation.
struct System : RuleSystem {
  System(Console& c, KeyReader* keys)
      : RuleSystem(c),
        simplifier(ws, functions, console, keys, builders, signs, compare, collapse, &algebra, options,
                   &normal_form, &evaluator) {
    evaluator.set_stop_keys(keys);
  }

  Simplifier simplifier;
  Deriver deriver{ws, functions, math, builders, simplifier};
};

}  // namespace vorn
