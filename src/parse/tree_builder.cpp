// The tree builder: operator precedence on the work stack.
#include "parse/tree_builder.h"

#include <array>
#include <cmath>

namespace vorn {

namespace {

// Binding level by operator code (the enum Oper, then FUNC_MARK). Brackets
// and calls are level 0, so a reduction always stops at them.
constexpr std::array<int, TreeBuilder::FUNC_MARK + 1> kLevel = {
    0,  // unused code 0
    0,  // IOPR
    1,  // ADD
    1,  // MINUS
    2,  // MULT
    2,  // DIV
    3,  // EXP
    2,  // MODOP
    0,  // FUNC_MARK
};
static_assert(kLevel.size() == MODOP + 2 && TreeBuilder::FUNC_MARK == MODOP + 1);

int level(int code) {
  int a = code < 0 ? -code : code;
  return a < static_cast<int>(kLevel.size()) ? kLevel[static_cast<std::size_t>(a)] : 0;
}

// The codes kept on the stack are 1..8 and incoming codes 2..7: the table
// is read directly.
bool binds_tighter(int stacked, int incoming) {
  return kLevel[static_cast<std::size_t>(stacked)] < kLevel[static_cast<std::size_t>(incoming)];
}

bool is_operator(Kind kind, int code) { return kind == Kind::MathOper && code >= ADD && code <= MODOP; }
bool is_open(Kind kind, int code) { return kind == Kind::MathOper && code == IOPR; }
bool is_close(Kind kind, int code) { return kind == Kind::Paren && code == 2; }

}  // namespace

TreeBuilder::TreeBuilder(Workspace& ws, Functions& functions, Lexer& lexer)
    : ws_(ws), stack_(ws.stack()), errors_(ws.errors()), functions_(functions), lexer_(lexer) {}

int TreeBuilder::precedes(int stacked, int incoming) {
  return level(stacked) < level(incoming) ? kShift : kReduce;
}

int TreeBuilder::make_binary(int code, int left, int right) {
  int n = ws_.make_oper(static_cast<float>(code));
  ws_.set_ls(n, left);
  ws_.set_rs(n, right);
  return n;
}

bool TreeBuilder::push(int node, int code) {
  if (!stack_.push_i(node, code, 0, 0)) return false;
  codes_[static_cast<std::size_t>(stack_.depth())] = static_cast<std::int8_t>(code);
  return true;
}

// An opening bracket becomes an operator token of code IOPR carrying the
// bracket's sign. The value of a token is read as its signed code only for
// a call or a bracket, never for a number.
inline void TreeBuilder::read() {
  lexer_.take_token(kind_, value_);
  // Only operators and brackets are told apart by their code.
  code_ = kind_ == Kind::MathOper || kind_ == Kind::Paren ? static_cast<int>(code_of(value_)) : 0;
  if (kind_ == Kind::Paren && code_ == 1) {
    kind_ = Kind::MathOper;
    value_ = value_ < 0 ? -1.0 : 1.0;
    code_ = IOPR;
  }
}

// The collector runs first, so every tree that hangs from no user function
// can be reused. The bottom bracket node marks the end of the stack.
void TreeBuilder::build_tree(int& root) {
  std::array<std::int8_t, WorkStack::kEntries + 1> codes;
  codes_ = codes.data();
  stack_.reset();
  ws_.collect_garbage(functions_.roots());
  bottom_ = ws_.make_oper(1.0f);
  push(bottom_, IOPR);
  Step step = Step::operand;
  while (step != Step::done && step != Step::fail) {
    switch (step) {
      case Step::operand: step = operand(); break;
      case Step::incoming: step = incoming(); break;
      case Step::close: step = close(); break;
      case Step::end: step = end(root); break;
      default: step = Step::fail; break;
    }
  }
  if (step == Step::fail) errors_.report(Msg::bad_equation);
  codes_ = nullptr;
}

// operand := number | variable | "(" expression ")" | function "(" expression ")"
// A call waits under its own argument bracket; the lexer took the "(".
TreeBuilder::Step TreeBuilder::operand() {
  if (errors_.any()) return Step::fail;
  read();
  if (kind_ == Kind::Value || kind_ == Kind::Variable) {
    last_ = ws_.make_leaf(value_, kind_);
    read();
    if (kind_ == Kind::Value || kind_ == Kind::Variable) return Step::fail;
    return after_operand();
  }
  if (is_open(kind_, code_)) {
    push(ws_.make_oper(static_cast<float>(value_)), IOPR);
    return Step::operand;
  }
  if (kind_ == Kind::Function) {
    push(ws_.make_func(static_cast<float>(value_)), FUNC_MARK);
    push(ws_.make_oper(1.0f), IOPR);
    return Step::operand;
  }
  return Step::fail;  // the end, ")" or an operator where an operand belongs
}

// After an operand: ")" , the end, or an operator.
TreeBuilder::Step TreeBuilder::after_operand() const {
  if (is_close(kind_, code_)) return Step::close;
  if (kind_ == Kind::Eqend) return Step::end;
  if (is_operator(kind_, code_)) return Step::incoming;
  return Step::fail;
}

// expression := operand { operator operand }
// Stacked operators that bind at least as tightly are applied first.
TreeBuilder::Step TreeBuilder::incoming() {
  int c = code_;
  while (true) {
    if (errors_.any()) return Step::fail;
    if (stack_.depth() >= 1 && binds_tighter(top_code(), c)) {
      push(last_, c);
      return Step::operand;
    }
    int x = NIL;
    int a = 0;
    if (!pop(x, a)) return Step::fail;
    last_ = make_binary(a, x, last_);
  }
}

// "(" expression ")": the pending operators down to the bracket are applied,
// the bracket node takes the group, and every call waiting on it takes the
// bracket as its argument. A ")" that closes the bottom node empties the
// stack, and the failed pop is reported.
TreeBuilder::Step TreeBuilder::close() {
  int x = NIL;
  int a = 0;
  while (true) {
    if (errors_.any()) return Step::fail;
    if (!pop(x, a)) return Step::fail;
    if (a == IOPR) break;
    last_ = make_binary(a, x, last_);
  }
  ws_.set_rs(x, last_);
  last_ = x;
  if (stack_.depth() < 1) {
    pop(x, a);  // reports the empty stack
    return Step::fail;
  }
  while (top_code() == FUNC_MARK) {
    pop(x, a);
    ws_.set_rs(x, last_);
    last_ = x;
    if (stack_.depth() < 1) {
      pop(x, a);
      return Step::fail;
    }
  }
  read();
  return after_close();
}

// After ")": an operator, another ")", or the end.
TreeBuilder::Step TreeBuilder::after_close() const {
  if (is_operator(kind_, code_)) return Step::incoming;
  if (is_close(kind_, code_)) return Step::close;
  if (kind_ == Kind::Eqend) return Step::end;
  return Step::fail;
}

// The end: every pending operator is applied; the bracket met then must be
// the bottom one, else a "(" was never closed.
TreeBuilder::Step TreeBuilder::end(int& root) {
  while (true) {
    if (errors_.any()) return Step::fail;
    int x = NIL;
    int a = 0;
    if (!pop(x, a)) return Step::fail;
    if (a == IOPR) {
      if (x != bottom_) return Step::fail;
      root = last_;
      return Step::done;
    }
    last_ = make_binary(a, x, last_);
  }
}

}  // namespace vorn
