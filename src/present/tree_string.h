// Equation text in the typed style: a tree back to the line a user would type.
#pragma once

#include <string_view>

#include "symbols/functions.h"
#include "symbols/variables.h"
#include "workspace/nodes.h"

namespace vorn {

// The typed style adds no blanks of its own, and brackets only where the tree
// has no group node but its shape needs one: every bracket group prints as
// "(" operand ")"; a binary operand that the parser would otherwise read
// into its neighbour (a sum under a product, any binary operand of the same
// binding on the right: a-(b-c), a+(b+c)) and a call's argument that is not
// its own group get a bracket too, so the text always reads back as the
// tree it came from, with the same values to the last bit. A binary operator
// prints as left operand, symbol, right operand; a function call as its
// name followed by its argument, each preceded by "-" when negated. Numbers
// are written as listed_number_text writes them, so each reads back as the
// number the node holds, and keep the leading blanks of their
// right-justified field ("(X+ 1)").
class TreeString {
 public:
  // Each number is written into a buffer of this many characters.
  static constexpr int kNumberBuffer = 30;

  TreeString(Workspace& ws, Variables& variables, Functions& functions);

  // Writes the text of the tree at root into the L characters of text,
  // blank-filled first. The walk runs on the shared work stack, above what it
  // finds there, and leaves the stack as it found it. It stops at the first
  // error (a variable or function number outside its table, a work-stack
  // overflow), and does not start while the error count is non-zero; the
  // text built so far stays. A text longer than L - 1 characters is cut:
  // text_cut() tells. style and option select the listing style; the typed
  // style is the only one and uses neither.
  void tree_string(char* text, int L, int root, int decimals, bool exp_form, int style, int option);

  // Appends piece at the 1-based position and advances position by the
  // piece's length. With trim, trailing blanks are dropped first and an
  // empty piece counts as one blank. Characters that would reach the last
  // position of the buffer, or beyond, are dropped (and remembered for
  // text_cut()): the last position always stays blank.
  void append_text(int& position, std::string_view piece, char* buffer, int L, bool trim);

  // Whether the last tree_string dropped characters at the end of its buffer.
  bool text_cut() const { return cut_; }
  // How many leading characters of its buffer the last tree_string (and the
  // appends since) may have written: all the others are blanks.
  int text_end() const { return end_; }

 private:
  struct Walk;
  int visit(int n, Walk& w);
  bool unwind(int& next, Walk& w);
  bool needs_bracket(int parent, int son, bool right) const;
  bool open_bracket(int son, Walk& w);

  Workspace& ws_;
  Variables& variables_;
  Functions& functions_;
  bool cut_ = false;
  int end_ = 0;
};

}  // namespace vorn
