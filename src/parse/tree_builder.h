// The tree builder: the token list to an expression tree, without recursion.
#pragma once

#include <cstdint>

#include "parse/lexer.h"
#include "symbols/functions.h"
#include "workspace/nodes.h"
#include "workspace/work_stack.h"

namespace vorn {

// An operator-precedence parser whose pending operators, brackets and calls
// wait on the work stack. Signs are already folded into the operands; every
// level associates to the left, the power too (2^3^2 is 64).
//
//   expression := operand { operator operand }
//   operand    := number | variable | "(" expression ")"
//              | function "(" expression ")"
//   operator   := "+" "-"  <  "*" "/" "%"  <  "^"
class TreeBuilder {
 public:
  // Field A of the entry of a call waiting for its argument bracket.
  static constexpr int FUNC_MARK = 8;

  TreeBuilder(Workspace& ws, Functions& functions, Lexer& lexer);

  // Builds the tree of the token list; root is set only on success. Any
  // failure reports " ! Bad equation specification ".
  void build_tree(int& root);

 private:
  Workspace& ws_;
  WorkStack& stack_;
  Errors& errors_;
  Functions& functions_;
  Lexer& lexer_;
};

}  // namespace vorn
