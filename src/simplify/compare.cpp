// Tree comparison.
#include "simplify/compare.h"

#include <cstdint>

#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

namespace {
bool leaf(Kind k) { return k == Kind::kValue || k == Kind::kVariable; }
}  // namespace

void Compare::bad(int a, int b) {
  TextBuilder<> t;
  t.add(text(Msg::kStopCompareNode)).add_int(a).add_int(b);
  ws_.errors().stop(t);
}

// Both trees in step, left sons first, to the first difference. Two leaves
// compare without the work stack; any other pair of roots takes its bottom
// entry, and each operator, call or bracket group on the path to the pair
// being compared takes one more, so that a tree deeper than the room left
// reports the overflow where it reaches beyond it. A subtree met from both
// sides is walked too (a NaN is unequal to itself, and its depth counts),
// with one read per node. The right sons of the binary operators on the
// path wait, with the entries their path holds, in the stack's free entries
// above its depth; the depth itself never moves, so the caller's entries
// stay as they were whatever the outcome.
int Compare::same_tree(int a, int b) { return walk(a, b, nullptr); }

// b stands for a node of its own with the fields kept, met nowhere else.
int Compare::same_as(int a, const Workspace::NodeFields& kept) { return walk(a, NIL, &kept); }

int Compare::walk(int a, int b, const Workspace::NodeFields* kept) {
  WorkStack& st = ws_.stack();
  // Entries left for the path once the bottom entry is taken; the waiting
  // pairs, at most one per entry of the path, fit within them.
  const int room = WorkStack::kUsable - st.depth() - 1;
  if (room < 0) [[unlikely]]
    return kept != nullptr ? on_full_stack_kept(a, *kept) : on_full_stack(a, b);
  WorkStack::Entry* const waiting = st.top() + 1;
  int count = 0;
  int x = a, y = b, d = 0;
  // From the pair (p, q) of kind k to its sons: false when the path has no
  // room for its entry.
  auto descend = [&](Kind k, int p, int q) {
    if (d == room) return st.overflow();
    ++d;
    if (k == Kind::kMathOper && ws_.oper_of(p) != kOpGroup) {
      WorkStack::Entry& e = waiting[count++];
      e.a = static_cast<std::int16_t>(ws_.rs(p));
      e.b = static_cast<std::int16_t>(ws_.rs(q));
      e.d = static_cast<float>(d);
      x = ws_.ls(p);
      y = ws_.ls(q);
    } else {
      x = ws_.rs(p);
      y = ws_.rs(q);
    }
    return true;
  };
  // The kept root against a: a pair of different nodes, the kept one's sons
  // read from its fields.
  if (kept != nullptr) {
    if (x == NIL) return 0;
    if (!Workspace::valid(x)) [[unlikely]]
      return outside_kept(x, *kept);
    Kind k = ws_.kind(x);
    if (kept->kind != k || ws_.value(x) != kept->value) return 0;
    if (leaf(k)) return 1;
    if (d == room) return st.overflow();
    ++d;
    if (k == Kind::kMathOper && ws_.oper_of(x) != kOpGroup) {
      WorkStack::Entry& e = waiting[count++];
      e.a = static_cast<std::int16_t>(ws_.rs(x));
      e.b = static_cast<std::int16_t>(kept->rs);
      e.d = static_cast<float>(d);
      y = kept->ls;
      x = ws_.ls(x);
    } else {
      y = kept->rs;
      x = ws_.rs(x);
    }
  }
  while (true) {
    if (x == y) {
      if (x != NIL && !leaf(ws_.kind(x)) && Workspace::valid(x)) {
        if (int r = shared_subtree(x, d, room); r != 1) return r;
      } else if (x != NIL) {
        if (!Workspace::valid(x)) [[unlikely]]
          return outside(x, y, d);
        if (!(ws_.value(x) == ws_.value(x))) return 0;
      }
    } else {
      if (x == NIL || y == NIL) return 0;
      if (!Workspace::valid(x) || !Workspace::valid(y)) [[unlikely]]
        return outside(x, y, d);
      Kind k = ws_.kind(x);
      if (ws_.kind(y) != k || ws_.value(x) != ws_.value(y)) return 0;
      if (!leaf(k)) {
        if (!descend(k, x, y)) return 0;
        continue;
      }
    }
    if (count == 0) return 1;
    const WorkStack::Entry& e = waiting[--count];
    x = e.a;
    y = e.b;
    d = static_cast<int>(e.d);
  }
}

// A subtree met from both sides differs from itself only by a NaN; it is
// walked as the comparison walks it, left sons first with the same path
// depth, so that a NaN or the room on the path ends it where the
// comparison would. Its waiting right sons need no partner. 1 when it is
// the same, 0 for a NaN or a full path (reported). A subtree inside it
// whose facts show neither (its deepest operator, call or group lies at
// path depth d + height - 1, within the room) is passed over: walking it
// would meet neither. Facts are looked for at the root and at the sums
// inside, as long chains are sums, and made for a big subtree an earlier
// walk went through whole when a walk meets it again: a long chain
// compared level after level costs its new nodes only, a small tree is
// only walked.
int Compare::shared_subtree(int root, int d, int room) {
  int count = 0;
  int steps = 0;
  int x = root;
  while (true) {
    if (x != NIL) {
      if (!Workspace::valid(x)) [[unlikely]]
        return outside(x, x, d);
      Kind k = ws_.kind(x);
      ++steps;
      // A NaN ends the walk where it is met, whatever is known of it.
      if (!(ws_.value(x) == ws_.value(x))) return 0;
      // Facts are looked for at the root and at the sums inside: a long
      // chain is a sum.
      bool look = !leaf(k) && (x == root || ws_.is_oper(x, kOpAdd) || ws_.is_oper(x, kOpMinus));
      bool known = look && (ws_.has_facts(x) || (ws_.walked_big(x) && keys_.learn(x)));
      if (!known || keys_.holds_nan(x) || d + keys_.height(x) > room) {
        if (!leaf(k)) {
          if (d == room) {
            ws_.stack().overflow();
            return 0;
          }
          ++d;
          if (k == Kind::kMathOper && ws_.oper_of(x) != kOpGroup) {
            shared_[static_cast<std::size_t>(count++)] = {static_cast<std::int16_t>(ws_.rs(x)),
                                                          static_cast<std::int16_t>(d)};
            x = ws_.ls(x);
          } else {
            x = ws_.rs(x);
          }
          continue;
        }
      }
    }
    if (count == 0) {
      if (steps >= kLearnFrom) ws_.mark_walked_big(root);
      return 1;
    }
    const Waiting& w = shared_[static_cast<std::size_t>(--count)];
    x = w.node;
    d = w.depth;
  }
}

int Compare::leaf_roots(int a, int b) {
  const bool la = leaf(ws_.kind(a));
  const bool lb = leaf(ws_.kind(b));
  if (!la && !lb) return -1;
  return la && lb ? same_node(a, b) : 0;
}

int Compare::on_full_stack(int a, int b) {
  if (a == NIL || b == NIL) return a == b ? 1 : 0;
  if (int r = leaf_roots(a, b); r >= 0) return r;
  ws_.stack().overflow();
  return 0;
}

int Compare::on_full_stack_kept(int a, const Workspace::NodeFields& kept) {
  if (a == NIL) return 0;
  const bool la = leaf(ws_.kind(a));
  const bool lb = leaf(kept.kind);
  if (la && lb) return ws_.kind(a) == kept.kind && ws_.value(a) == kept.value ? 1 : 0;
  if (la || lb) return 0;
  ws_.stack().overflow();
  return 0;
}

int Compare::outside_kept(int x, const Workspace::NodeFields& kept) {
  if (!leaf(ws_.kind(x)) && leaf(kept.kind)) return 0;
  bad(x, NIL);
}

int Compare::outside(int x, int y, int depth) {
  if (depth == 0) {
    if (int r = leaf_roots(x, y); r >= 0) return r;
  }
  bad(x, y);
}

}  // namespace vorn
