// The statement operations: evaluate an equation, assign a variable, define
// a user function.
#pragma once

#include <string_view>

#include "eval/evaluator.h"
#include "parse/lexer.h"
#include "parse/tree_builder.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/nodes.h"

namespace vorn {

// Each operation clears the error count and sets status to 1 on entry, and
// to 0 on success. A failed statement leaves result and the tables as they
// were, except for variables created while a definition body was read.
class Statements {
 public:
  Statements(Workspace& ws, Variables& variables, Functions& functions, Lexer& lexer, TreeBuilder& builder,
             Evaluator& evaluator);

  // A plain equation; result receives its value on success.
  void evaluate_text(double& result, std::string_view text, int& status);
  // NAME = text. With save set (the NAME=/S form) the text is not read and
  // the value already in result is stored; otherwise result receives the
  // stored value.
  void assign_text(double& result, std::string_view name, std::string_view text, int& status, bool save);
  // F(X) = text: stored as a new user function, or in the slot of the user
  // function of that name.
  void define_text(std::string_view fname, std::string_view argname, std::string_view text, int& status);

  // The root of the last tree a statement built.
  int equation_root() const { return root_; }

 private:
  std::string_view load(std::string_view text);
  bool read_tree(std::string_view equation, std::string_view argname);
  bool evaluate(double& value);

  Errors& errors_;
  Variables& variables_;
  Functions& functions_;
  Lexer& lexer_;
  TreeBuilder& builder_;
  Evaluator& evaluator_;
  int root_ = NIL;
};

}  // namespace vorn
