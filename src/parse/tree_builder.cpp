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
    0,  // kOpGroup
    1,  // kOpAdd
    1,  // kOpMinus
    2,  // kOpMult
    2,  // kOpDiv
    3,  // kOpPower
    2,  // kOpMod
    0,  // FUNC_MARK
};
static_assert(kLevel.size() == kOpMod + 2 && TreeBuilder::FUNC_MARK == kOpMod + 1);

// Whether the incoming operator binds tighter than the stacked one, which
// is then shifted over; equal levels reduce, hence left association. The
// codes kept on the stack are 1..8 and incoming codes 2..7: the table is
// read directly.
bool binds_tighter(int stacked, int incoming) {
  return kLevel[static_cast<std::size_t>(stacked)] < kLevel[static_cast<std::size_t>(incoming)];
}

bool is_operator(Kind kind, int code) { return kind == Kind::kMathOper && code >= kOpAdd && code <= kOpMod; }
bool is_open(Kind kind, int code) { return kind == Kind::kMathOper && code == kOpGroup; }
bool is_close(Kind kind, int code) { return kind == Kind::kParen && code == 2; }

}  // namespace

TreeBuilder::TreeBuilder(Workspace& ws, Functions& functions, Lexer& lexer)
    : ws_(ws), stack_(ws.stack()), errors_(ws.errors()), functions_(functions), lexer_(lexer) {}

// The collector runs first, so every tree that hangs from no user function
// can be reused. The pending operators, brackets and calls wait on the work
// stack above a bottom bracket node, which marks its end. One loop reads an
// operand and what follows it (closing brackets, then an operator or the
// end), with the grammar rule of each part above it. An opening bracket is read as an operator token of code
// kOpGroup carrying the bracket's sign; the value of a token is read as its signed code only for a call or a
// bracket, never for a number.
void TreeBuilder::build_tree(int& root) {
  WorkStack& stack = stack_;
  Errors& errors = errors_;
  Workspace& ws = ws_;
  Kind kind = Kind::kUnused;
  double value = 0.0;
  int code = 0;
  int last = NIL;  // the most recently completed operand
  // The token list is read in place from its first token; beyond the list
  // the lexer gives an unused kind and 0.
  const Lexer& tokens = lexer_;
  int cursor = 0;
  auto read = [&] {
    ++cursor;  // at most one read beyond the list, which ends the build
    Kind k = tokens.token_kind(cursor);
    double v = tokens.token_value(cursor);
    kind = k;
    value = v;
    // Only operators and brackets are told apart by their code.
    if (k == Kind::kMathOper) {
      code = static_cast<int>(code_of(v));
    } else if (k == Kind::kParen) {
      code = static_cast<int>(code_of(v));
      if (code == 1) {
        kind = Kind::kMathOper;
        value = v < 0 ? -1.0 : 1.0;
        code = kOpGroup;
      }
    } else {
      code = 0;
    }
  };
  // Each pending entry holds its node (B) and its code (A); the top is kept
  // here and given back to the work stack at the end. A push or pop is
  // refused, with the work stack's message, where the work stack would
  // refuse it.
  stack.reset();
  ws.collect_garbage(functions_.roots());
  WorkStack::Entry* top = stack.top();
  const WorkStack::Entry* const full = stack.last_usable();
  const WorkStack::Entry* const empty = stack.bottom();
  auto push = [&](int node, int c) {
    if (top == full) {
      stack.overflow();
      return;
    }
    ++top;
    top->a = static_cast<std::int16_t>(c);
    top->b = static_cast<std::int16_t>(node);
  };
  // The node of the entry on top and its field A; an empty pop is reported.
  auto pop = [&](int& x, int& a) {
    if (top == empty) {
      a = 0;
      stack.underflow();
      return false;
    }
    a = top->a;
    x = top->b;
    --top;
    return true;
  };

  const int bottom = ws.make_oper(1.0f);
  push(bottom, kOpGroup);
  bool ok = false;
  while (true) {
    // operand := number | variable | "(" expression ")" | function "(" expression ")"
    // A call waits under its own argument bracket; the lexer took the "(".
    if (errors.any()) break;
    read();
    if (kind == Kind::kFunction) {
      push(ws.make_func(static_cast<float>(value)), FUNC_MARK);
      push(ws.make_oper(1.0f), kOpGroup);
      continue;
    }
    if (is_open(kind, code)) {
      push(ws.make_oper(static_cast<float>(value)), kOpGroup);
      continue;
    }
    if (kind != Kind::kValue && kind != Kind::kVariable) break;  // the end, ")" or an operator
    last = ws.make_leaf(value, kind);
    read();
    if (kind == Kind::kValue || kind == Kind::kVariable) break;

    // After an operand or a ")": any number of ")", then an operator or the
    // end. "(" expression ")": the pending operators down to the bracket are
    // applied, the bracket node takes the group, and every call waiting on
    // it takes the bracket as its argument. A ")" that closes the bottom
    // node empties the stack, and the failed pop is reported.
    bool bad = false;
    while (is_close(kind, code)) {
      int x = NIL;
      int a = 0;
      while (true) {
        if (errors.any() || !pop(x, a)) {
          bad = true;
          break;
        }
        if (a == kOpGroup) break;
        last = ws.make_oper(static_cast<float>(a), x, last);
      }
      if (bad) break;
      ws.set_rs(x, last);
      last = x;
      if (top == empty) {
        pop(x, a);  // reports the empty stack
        bad = true;
        break;
      }
      while (top != empty && top->a == FUNC_MARK) {
        pop(x, a);
        ws.set_rs(x, last);
        last = x;
        if (top == empty) {
          pop(x, a);
          bad = true;
          break;
        }
      }
      if (bad) break;
      read();
    }
    if (bad) break;

    if (kind == Kind::kEqend) {
      // The end: every pending operator is applied; the bracket met then
      // must be the bottom one, else a "(" was never closed.
      while (true) {
        if (errors.any()) break;
        int x = NIL;
        int a = 0;
        if (!pop(x, a)) break;
        if (a == kOpGroup) {
          if (x != bottom) break;
          root = last;
          ok = true;
          break;
        }
        last = ws.make_oper(static_cast<float>(a), x, last);
      }
      break;
    }
    if (!is_operator(kind, code)) break;

    // expression := operand { operator operand }
    // Stacked operators that bind at least as tightly are applied first.
    const int c = code;
    while (true) {
      if (errors.any()) {
        bad = true;
        break;
      }
      if (top != empty && binds_tighter(top->a, c)) {
        push(last, c);
        break;
      }
      int x = NIL;
      int a = 0;
      if (!pop(x, a)) {
        bad = true;
        break;
      }
      last = ws.make_oper(static_cast<float>(a), x, last);
    }
    if (bad) break;
  }
  stack.set_top(top);
  if (!ok) errors.report(Msg::kBadEquation);
}

}  // namespace vorn
