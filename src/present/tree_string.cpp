// Equation text in the typed style: the iterative walk and the text appender.
#include "present/tree_string.h"

#include <array>
#include <cstring>

#include "present/number_text.h"

namespace vorn {

namespace {

// Symbols of the binary operators, by code kOpAdd..kOpMod.
constexpr std::array<std::string_view, 6> kOperatorSymbols = {"+", "-", "*", "/", "^", "%"};
static_assert(kOperatorSymbols.size() == kOpMod - kOpAdd + 1, "one symbol per binary operator");

// A bracket group with no operand, an unknown operator code: shown as a blank.
constexpr std::string_view kUnknownSymbol = " ";

// The signed integer code held in VALUE. A value no code can have (a corrupt
// node) gives 0, which every table refuses, instead of an undefined conversion.
int signed_code(double v) {
  if (!(v > -1.0e6 && v < 1.0e6)) return 0;
  return static_cast<int>(v);
}

// How tightly each binary operator binds as the parser reads it, by code
// kOpAdd..kOpMod; all of them group from the left.
constexpr std::array<int, 6> kBinding = {1, 1, 2, 2, 3, 2};
static_assert(kBinding.size() == kOperatorSymbols.size(), "one binding per binary operator");

std::string_view operator_symbol(int code) {
  if (code < kOpAdd || code > kOpMod) return kUnknownSymbol;
  return kOperatorSymbols[static_cast<std::size_t>(code - kOpAdd)];
}

}  // namespace

// What the walk carries from node to node.
struct TreeString::Walk {
  char* text;
  int L;
  int position;
  int decimals;
  bool exp_form;
};

// Whether son, as the left or right operand of the binary operator parent,
// needs a bracket for the text to read back as the same function: a binary
// son that binds less tightly than its parent ((a+b)*c, a^(b*c)), or as
// tightly on the right, since the parser groups from the left: a-(b-c),
// a/(b*c), a^(b^c), and a+(b-c) and a*(b/c) too, whose regrouped forms
// a+b-c and a*b/c round differently. A son that carries its own group
// needs none.
bool TreeString::needs_bracket(int parent, int son, bool right) const {
  if (son == NIL || ws_.kind(son) != Kind::kMathOper) return false;
  int s = ws_.oper_of(son);
  int p = ws_.oper_of(parent);
  if (s < kOpAdd || s > kOpMod || p < kOpAdd || p > kOpMod) return false;
  int bs = kBinding[static_cast<std::size_t>(s - kOpAdd)];
  int bp = kBinding[static_cast<std::size_t>(p - kOpAdd)];
  if (bs != bp) return bs < bp;
  return right;
}

// A bracket the tree has no node for: "(" now, ")" when the walk comes back
// up past the entry.
bool TreeString::open_bracket(int son, Walk& w) {
  if (!ws_.stack().push_i(son, kUnaryPending, NIL, 0)) return false;
  append_text(w.position, "(", w.text, w.L, false);
  return true;
}

TreeString::TreeString(Workspace& ws, Variables& variables, Functions& functions)
    : ws_(ws), variables_(variables), functions_(functions) {}

void TreeString::append_text(int& position, std::string_view piece, char* buffer, int L, bool trim) {
  if (trim) {
    piece = trim_right(piece);
    if (piece.empty()) piece = " ";
  }
  int len = static_cast<int>(piece.size());
  int last = position + len - 1;  // 1-based, inclusive
  int end = last < L - 1 ? last : L - 1;
  for (int p = position < 1 ? 1 : position; p <= end; ++p)
    buffer[p - 1] = piece[static_cast<std::size_t>(p - position)];
  if (end > end_) end_ = end;
  if (len > 0 && last > L - 1) cut_ = true;
  position += len;
}

// Visits node n: writes what comes before its sons and gives the son to visit
// next, or NIL when the walk unwinds (a leaf, a failed lookup, a stack
// overflow). A node of no tree kind (a link to nothing) adds nothing.
int TreeString::visit(int n, Walk& w) {
  Kind kind = ws_.kind(n);
  int code = kind == Kind::kValue ? 0 : signed_code(ws_.value(n));
  bool group = kind == Kind::kMathOper && (code == kOpGroup || code == -kOpGroup);
  if (kind == Kind::kFunction || group) {
    WalkState state = group ? kUnaryPending : kCallPending;
    if (!ws_.stack().push_i(n, state, ws_.rs(n), 0)) return NIL;
    if (code < 0) append_text(w.position, "-", w.text, w.L, false);
    if (group) {
      append_text(w.position, "(", w.text, w.L, false);
    } else {
      const Name* name = functions_.function_name(code);
      if (name == nullptr) return NIL;
      append_text(w.position, name->view(), w.text, w.L, true);
      // A call reads its argument only from a bracket group of its own.
      int a = ws_.rs(n);
      bool own_group = a != NIL && ws_.kind(a) == Kind::kMathOper && ws_.value(a) == 1.0;
      if (a != NIL && !own_group && !open_bracket(a, w)) return NIL;
    }
    return ws_.rs(n);
  }
  if (kind == Kind::kValue) {
    std::array<char, kNumberBuffer> number;
    double v = ws_.value(n);
    listed_number_text(v, number.data(), kNumberBuffer, w.decimals, w.exp_form);
    append_text(w.position, {number.data(), number.size()}, w.text, w.L, true);
    return NIL;
  }
  if (kind == Kind::kVariable) {
    if (code < 0) append_text(w.position, "-", w.text, w.L, false);
    const Name* name = variables_.variable_name(code);
    if (name != nullptr) append_text(w.position, name->view(), w.text, w.L, true);
    return NIL;
  }
  if (kind != Kind::kMathOper) return NIL;
  if (!ws_.stack().push_i(n, kLeftPending, ws_.rs(n), 0)) return NIL;
  if (needs_bracket(n, ws_.ls(n), false) && !open_bracket(ws_.ls(n), w)) return NIL;
  return ws_.ls(n);
}

// Pops entries until one has a right side still to visit; writes the symbols
// and closing brackets passed on the way. Gives false when the text is
// complete or the walk must stop.
bool TreeString::unwind(int& next, Walk& w) {
  WorkStack& stack = ws_.stack();
  while (true) {
    if (ws_.errors().any()) return false;
    int node, state, right, d;
    if (!stack.pop_i(node, state, right, d)) return false;
    if (node == NIL) return false;  // the bottom entry
    if (state == kLeftPending) {
      append_text(w.position, operator_symbol(signed_code(ws_.value(node))), w.text, w.L, false);
      if (!stack.push_i(node, kRightPending, right, 0)) return false;
      if (needs_bracket(node, right, true) && !open_bracket(right, w)) return false;
      next = right;
      return true;
    }
    if (state == kUnaryPending) append_text(w.position, ")", w.text, w.L, false);
  }
}

// The walk: descend from the root writing what precedes each node's sons,
// unwind writing what follows them. Each node is visited once; the depth of
// the tree is bounded by the work stack, never by the call stack.
void TreeString::tree_string(char* text, int L, int root, int decimals, bool exp_form, int /*style*/,
                             int /*option*/) {
  cut_ = false;
  end_ = 0;
  if (L <= 0) return;
  std::memset(text, ' ', static_cast<std::size_t>(L));
  WorkStack& stack = ws_.stack();
  int base = stack.depth();
  Walk w{text, L, 1, decimals, exp_form};
  if (!stack.push_i(NIL, kUnaryPending, NIL, 0)) return;
  int n = root;
  while (!ws_.errors().any()) {
    n = visit(n, w);
    if (n == NIL && !unwind(n, w)) break;
  }
  stack.unwind_to(base);  // a walk stopped by an error leaves entries
}

}  // namespace vorn
