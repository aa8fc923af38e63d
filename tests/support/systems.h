// The subsystems a test system starts from, wired as the program wires them;
// each test folder adds what it needs on top.
#pragma once

#include "console/console.h"
#include "eval/evaluator.h"
#include "eval/math.h"
#include "eval/statements.h"
#include "parse/lexer.h"
#include "parse/tree_builder.h"
#include "present/tree_string.h"
#include "simplify/builders.h"
#include "simplify/compare.h"
#include "simplify/kollapse.h"
#include "simplify/options.h"
#include "simplify/signs.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/errors.h"
#include "workspace/nodes.h"
#include "workspace/work_stack.h"

namespace vorn::testing {

// Workspace and symbols; the console captures what is shown (pipe rendering).
struct CoreSystem {
  Console console;
  Errors errors{console};
  WorkStack stack{errors};
  Workspace ws{errors, stack};
  Variables variables{ws};
  Functions functions{ws};
  MathModule math{errors};
};

// With the parser, the statement operations and the evaluator.
struct ParseSystem : CoreSystem {
  Lexer lexer{ws, variables, functions};
  TreeBuilder builder{ws, functions, lexer};
  Evaluator evaluator{ws, variables, functions, math};
  Statements statements{ws, variables, functions, lexer, builder, evaluator};
};

// With the printer and the parts the simplifier and the derivative share.
struct RuleSystem : ParseSystem {
  TreeString trees{ws, variables, functions};
  SimpOptions options;
  Builders builders{ws, math};
  Signs signs{ws};
  Compare compare{ws};
  Collapse collapse{ws, signs, math, options};
};

}  // namespace vorn::testing
