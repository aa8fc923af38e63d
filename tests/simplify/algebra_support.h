// A fresh system for the algebra-stage tests: trees from equation text, text from trees.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "eval/evaluator.h"
#include "parse/lexer.h"
#include "parse/statements.h"
#include "parse/tree_builder.h"
#include "present/tree_string.h"
#include "simplify/algebra.h"

namespace vorn::algebra_test {

struct System {
  Console console;  // captured, pipe rendering
  Errors errors{console};
  WorkStack stack{errors};
  Workspace ws{errors, stack};
  Variables variables{ws};
  Functions functions{ws};
  MathModule math{errors};
  Lexer lexer{ws, variables, functions};
  TreeBuilder builder{ws, functions, lexer};
  Evaluator evaluator{ws, variables, functions, math};
  Statements statements{ws, variables, functions, lexer, builder, evaluator};
  TreeString trees{ws, variables, functions};
  SimpOptions options;
  Algebra algebra{ws, math, options};

  // The tree of body, stored as user function name(X); X is variable 1.
  int parse(std::string_view body, std::string_view name = "F");
  // The tree's text in the typed style, trailing blanks dropped.
  std::string text(int root);
  // The value of the tree at x, with the error count cleared first; ok is
  // false when an error was reported.
  double value_at(int root, double x, bool& ok);
  // Everything the console showed.
  std::string output() { return console.captured(); }
};

inline std::unique_ptr<System> fresh() { return std::make_unique<System>(); }

// The typed-style text of body after one application of step to its root.
template <typename Step>
std::string after(std::string_view body, Step step) {
  auto s = fresh();
  int root = s->parse(body);
  return s->text(step(*s, root));
}

}  // namespace vorn::algebra_test
