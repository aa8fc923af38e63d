// The statement classifier: what a line asks for, with its operands.
#pragma once

#include "workspace/errors.h"
#include "workspace/fixed_text.h"

namespace vorn {

// What a statement asks for; the values are fixed and compared as numbers.
enum class StatementKind : int {
  kNone = 0,
  kExit = 1,
  kAssign = 2,
  kDefineFunction = 3,
  kVar = 4,
  kFun = 5,
  kHelp = 6,
  kEquation = 7,
  kOut = 9,
  kInit = 10,
  kDefine = 11,
  kRadians = 12,
  kDegrees = 13,
  kDeriv = 14,
  kIn = 15,
  kSum = 16,
  kRem = 17,
  kSimp = 18,
  kLatex = 19,
  kPlot = 20,
  kComment = 21,
  kTable = 22,
};

// The operand fields. The names are blanked at every classification; the
// text, the flag and the level are set only by the classes that use them.
struct Statement {
  StatementKind kind = StatementKind::kNone;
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
