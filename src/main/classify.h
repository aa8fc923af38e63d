// The statement classifier: what a line asks for, with its operands.
#pragma once

#include "workspace/errors.h"
#include "workspace/fixed_text.h"

namespace vorn {

// Statement classes; the values are fixed and compared as numbers.
enum StatementClass : int {
  ST_EXIT = 1,
  ST_ASSIGN = 2,
  ST_DEFINE_FUNCTION = 3,
  ST_VAR = 4,
  ST_FUN = 5,
  ST_HELP = 6,
  ST_EQUATION = 7,
  ST_OUT = 9,
  ST_INIT = 10,
  ST_DEFINE = 11,
  ST_RADIANS = 12,
  ST_DEGREES = 13,
  ST_DERIV = 14,
  ST_IN = 15,
  ST_SUM = 16,
  ST_REM = 17,
  ST_SIMP = 18,
  ST_LATEX = 19,
  ST_PLOT = 20,
};

// The operand fields. The names are blanked at every classification; the
// text, the flag and the level are set only by the classes that use them.
struct Statement {
  int klass = 0;
  Line text;
  Name first;
  FixedText<62> second;
  bool flag = false;
  int level = 0;
};

// The word after the word that contains position p of line, cut into field;
// gives the word's last position, or 0 when there is none.
template <std::size_t N>
int next_token(int p, const Line& line, FixedText<N>& field);

class Classifier {
 public:
  explicit Classifier(Errors& errors) : errors_(errors) {}

  // Fills st from a normalised line; false (after " Bad Function definition
  // ") when the line is rejected.
  bool classify_line(const Line& line, Statement& st);

 private:
  Errors& errors_;
};

// Rewrites the /SUM term list in place: 4 5 EXP(2*PI) becomes 4+5+EXP(2*PI).
void sum_to_expression(Line& text);

}  // namespace vorn
