// The walk that lists the operands of a chain of like operators, left to
// right, shared by the sum and the product collector.
#pragma once

#include "simplify/signs.h"
#include "workspace/messages.h"
#include "workspace/nodes.h"

namespace vorn {

// Lists the operands of the chain at n on the work stack, entries (node,
// state, tag). Each operator of the chain is pushed with the tag the walk
// gives it; a son is read through its sign chain (strip_signs) and is either
// another operator of the chain, which the walk enters, or an operand, which
// it records. Walk supplies the chain test and the per-son bookkeeping:
//   bool chain(int c)          c is an operator of the chain
//   int tag()                  the tag of the operator being pushed
//   void left(int sign)        the left son's chain sign, below the tag
//   void right(int p, int tag, int sign)  p's right son's chain sign, with
//                              the tag p was pushed with
//   bool record(int c)         c is the next operand; false stops the walk
//   bool spliced(int c)        c, an operator of the chain met going down a
//                              left side, had its operands listed by the
//                              walker itself: the walk goes on as if it had
//                              listed them
// An entry whose state is none of the walk's own is a broken stack: the
// program stops with the walk's message, whichever collector runs it. false
// when record refused an operand or the stack overflowed; the stack is as
// the walk found it then.
template <class Walk>
bool walk_chain(Workspace& ws, Signs& signs, int n, Walk& walk, Msg broken) {
  constexpr int kBottom = 0;
  WorkStack& st = ws.stack();
  int base = st.depth();
  auto unwind = [&st, base]() {
    st.unwind_to(base);
    return false;
  };
  if (!st.push_i(NIL, kBottom, 0, 0)) return false;
  int c = n;
  bool descend = true;
  while (true) {
    if (descend) {
      while (!walk.spliced(c)) {
        if (!st.push_i(c, kLeftPending, walk.tag(), 0)) return unwind();
        Signs::Core l = signs.strip_signs(ws.ls(c));
        c = l.node;
        walk.left(l.sign);
        if (walk.chain(c)) continue;
        if (!walk.record(c)) return unwind();
        break;
      }
    }
    int p = 0, state = 0, tag = 0, d = 0;
    if (!st.pop_i(p, state, tag, d)) return unwind();
    if (state == kBottom) return true;
    if (state == kRightPending) {
      descend = false;
      continue;
    }
    if (state != kLeftPending) ws.errors().stop(broken);
    if (!st.push_i(p, kRightPending, 0, 0)) return unwind();
    Signs::Core r = signs.strip_signs(ws.rs(p));
    c = r.node;
    walk.right(p, tag, r.sign);
    descend = walk.chain(c);
    if (!descend && !walk.record(c)) return unwind();
  }
}

}  // namespace vorn
