// The evaluator: the value of an expression tree, walked on the work stack.
#pragma once

#include <cstddef>

#include "console/key_reader.h"
#include "eval/math.h"
#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/nodes.h"
#include "workspace/work_stack.h"

namespace vorn {

// User-function calls are walked in place: each call in progress owns one
// Value node with its argument. The argument slot of the variable table holds
// the innermost one; each argument node's LS links the call around it (and
// that node's RS the inner one), so a Variable of index 1 reads the argument
// of the innermost call. With no call in progress the slot holds NIL, whose
// node reads as 0.
class Evaluator {
 public:
  Evaluator(Workspace& ws, Variables& variables, Functions& functions, MathModule& math);

  // The value of the tree at root; argument_head starts the argument chain
  // (NIL from the statement operations). After an error the value is 0 and
  // not meaningful: the caller tests the error count.
  double evaluate_tree(int root, int argument_head);

  // Calls of user functions can make an evaluation run for minutes (each of
  // a chain of functions that calls the one before it twice doubles the
  // work). With keys that come from a terminal, ESC stops it: every
  // kCallsPerPoll calls the waiting keys are read, and an ESC among them
  // ends the evaluation with " ! Evaluation stopped by user." (after which
  // stopped() holds until clear_stopped()). Keys from a pipe are never read
  // here: nobody can press ESC into one. keys may be null.
  static constexpr int kCallsPerPoll = 4096;
  void set_stop_keys(KeyReader* keys) { keys_ = keys; }
  bool stopped() const { return stopped_; }
  void clear_stopped() { stopped_ = false; }

  // Starts a call of function code with its argument value: pushes the
  // pending body (with the call's sign) and links a new argument node.
  // body_root receives the function's tree. false after an error.
  bool enter_user_function(double code, double argument, int& body_root);
  // Ends the innermost call: its argument node is freed and the call around
  // it becomes the innermost.
  void leave_user_function();

 private:
  // enter_user_function for a walk that holds the top entry of the stack
  // (WorkStack::top): the new top, or nullptr after a message (the stack
  // then holds the depth).
  WorkStack::Entry* enter_call(WorkStack::Entry* top, double code, double argument, int& body_root);
  // Ctrl-C in a session: the report, apart from the calls' road.
  [[gnu::noinline, gnu::cold]] WorkStack::Entry* interrupted(WorkStack::Entry* top);
  [[gnu::always_inline]] inline double walk(int root, int argument_head);
  // Whether ESC is among the keys waiting; the first look takes the keys
  // into key mode, which the end of the evaluation gives back.
  [[gnu::noinline]] bool escape_pressed();
  [[gnu::noinline]] void release_keys();

  Workspace& ws_;
  WorkStack& stack_;
  Errors& errors_;
  Variables& variables_;
  Functions& functions_;
  MathModule& math_;
  KeyReader* keys_ = nullptr;
  int calls_left_ = kCallsPerPoll;  // before the next look at the keys
  bool holding_keys_ = false;
  bool stopped_ = false;
};

}  // namespace vorn
