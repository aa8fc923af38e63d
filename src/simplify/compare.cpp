// Tree comparison.
#include "simplify/compare.h"

#include <array>
#include <cstddef>

#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {
bool in_range(int n) { return n >= 0 && n <= Workspace::kNodes; }
bool leaf(Kind k) { return k == Kind::Value || k == Kind::Variable; }
constexpr int kBottom = 0;

// After an overflow the walk leaves the stack as it found it, so that the
// caller's own entries are intact when it stops on the error count.
int abandon(WorkStack& st, int depth) {
  st.unwind_to(depth);
  return 0;
}
}  // namespace

void Compare::bad(int a, int b, bool two) {
  TextBuilder<> t;
  t.add(text(Msg::stop_compare_node)).add_int(a);
  if (two) t.add_int(b);
  ws_.errors().stop(t);
}

int Compare::kompare_nodes(int a, int b) {
  if (!in_range(a) || !in_range(b)) bad(a, b, true);
  if (a == NIL && b == NIL) return 1;
  if (a == NIL || b == NIL) return 0;
  if (ws_.kind(a) != ws_.kind(b)) return 0;
  return ws_.value(a) == ws_.value(b) ? 1 : 0;
}

int Compare::get_ls(int n) {
  if (!in_range(n)) bad(n, 0, false);
  return n == NIL ? NIL : ws_.ls(n);
}

int Compare::get_rs(int n) {
  if (!in_range(n)) bad(n, 0, false);
  return n == NIL ? NIL : ws_.rs(n);
}

// The walk on arrays of its own answers unless it meets what only the work
// stack's walk can answer exactly (an overflow, a node number outside the
// workspace, a NaN); that walk then answers from the start.
int Compare::kompare_trees(int a, int b) {
  // Above its bottom entry the walk holds one entry per operator, call or
  // bracket group on the path to the node it is at.
  int room = WorkStack::kUsable - ws_.stack().depth() - 1;
  if (room >= 0) {
    int r = kompare_local(a, b, room < kLocalDepth ? room : kLocalDepth);
    if (r >= 0) return r;
  }
  return kompare_on_stack(a, b);
}

// The walk of kompare_on_stack in the same order, on arrays of its own:
// -1 when its path would grow beyond depth entries, where the work stack's
// walk could overflow and takes over from the start. Each binary pair
// leaves its right sons pending, with the number of entries the work
// stack's walk holds for the path to them.
int Compare::kompare_local(int a, int b, int depth) {
  struct Pending {
    int x;
    int y;
    int d;
  };
  std::array<Pending, kLocalDepth> pending;
  int top = 0;
  int x = a, y = b, d = 0;
  while (true) {
    if (x == y) {
      // A subtree met from both sides is the same expression, unless it holds
      // a value unequal to itself; what is out of the ordinary (a NaN, a node
      // number outside the workspace) goes to the work stack's walk.
      if (x != NIL) {
        if (!Workspace::valid(x)) return -1;
        double v = ws_.value(x);
        if (v != v) return -1;
        Kind k = ws_.kind(x);
        if (!leaf(k)) {
          if (d == depth) return -1;
          ++d;
          if (k == Kind::MathOper && ws_.oper_of(x) != IOPR) {
            pending[static_cast<std::size_t>(top++)] = Pending{ws_.rs(x), ws_.rs(x), d};
            x = ws_.ls(x);
          } else {
            x = ws_.rs(x);
          }
          y = x;
          continue;
        }
      }
    } else {
      if (x == NIL || y == NIL) return 0;
      if (!Workspace::valid(x) || !Workspace::valid(y)) return -1;
      Kind k = ws_.kind(x);
      if (ws_.kind(y) != k || ws_.value(x) != ws_.value(y)) return 0;
      if (!leaf(k)) {
        if (d == depth) return -1;
        ++d;
        if (k == Kind::MathOper && ws_.oper_of(x) != IOPR) {
          pending[static_cast<std::size_t>(top++)] = Pending{ws_.rs(x), ws_.rs(y), d};
          x = ws_.ls(x);
          y = ws_.ls(y);
        } else {
          x = ws_.rs(x);
          y = ws_.rs(y);
        }
        continue;
      }
    }
    if (top == 0) return 1;
    const Pending& p = pending[static_cast<std::size_t>(--top)];
    x = p.x;
    y = p.y;
    d = p.d;
  }
}

// Walks both trees in step on the work stack, entries (x, state, y); stops
// at the first difference. A pair with a number or variable takes no entry.
[[gnu::noinline]] int Compare::kompare_on_stack(int a, int b) {
  if (a == NIL && b == NIL) return 1;
  if (a == NIL || b == NIL) return 0;
  bool la = leaf(ws_.kind(a));
  bool lb = leaf(ws_.kind(b));
  if (la && lb) return kompare_nodes(a, b);
  if (la || lb) return 0;
  WorkStack& st = ws_.stack();
  Errors& err = ws_.errors();
  int base_errors = err.count();
  int base = st.depth();
  if (!st.push_i(NIL, kBottom, NIL, 0)) return 0;
  int result = 1;
  int x = a, y = b;
  bool descend = true;
  while (true) {
    if (descend) {
      descend = false;
      if (x == NIL && y == NIL) continue;
      if (x == NIL || y == NIL) return abandon(st, base);
      result = kompare_nodes(x, y);
      // The first difference decides: the entries above the caller's go.
      if (result == 0) return abandon(st, base);
      if (leaf(ws_.kind(x))) continue;
      bool binary = ws_.ismath(x);
      if (!st.push_i(x, binary ? LEFT_PENDING : RIGHT_PENDING, y, 0)) return abandon(st, base);
      x = binary ? ws_.ls(x) : ws_.rs(x);
      y = binary ? ws_.ls(y) : ws_.rs(y);
      descend = true;
      continue;
    }
    int px = 0, state = 0, py = 0, d = 0;
    if (!st.pop_i(px, state, py, d)) return 0;
    if (state == kBottom) return err.count() != base_errors ? 0 : result;
    if (result == 0) continue;
    if (state == LEFT_PENDING) {
      if (!st.push_i(px, RIGHT_PENDING, py, 0)) return abandon(st, base);
      x = ws_.rs(px);
      y = ws_.rs(py);
      descend = true;
    } else if (state != RIGHT_PENDING) {
      err.stop(Msg::stop_compare_location);
    }
  }
}

}  // namespace vorn
