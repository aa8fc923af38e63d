// The node workspace: allocation, the free list and the mark-and-sweep collector.
#include "workspace/nodes.h"

#include <cstring>

#include "workspace/bytes.h"
#include "workspace/messages.h"
#include "workspace/text_builder.h"

namespace vorn {

Workspace::Workspace(Errors& errors, WorkStack& stack) : errors_(errors), stack_(stack) {
  value_[0] = 0.0;
  sons_[0] = {NIL, NIL};
  head_ = NIL;
  fresh_ = 1;
  free_count_ = kNodes;
  make_leaf(0.0, Kind::kValue);
  make_leaf(1.0, Kind::kValue);
  make_leaf(-1.0, Kind::kValue);
  make_leaf(2.0, Kind::kValue);
  make_leaf(10.0, Kind::kValue);
}

void Workspace::swap_sons(int n) {
  if (!valid(n)) return;
  ++writes_;
  Sons& x = sons_[idx(n)];
  if (watched(idx(n))) [[unlikely]]
    watched_write(n, kind_[idx(n)], value_[idx(n)], x.rs, x.ls);
  std::swap(x.ls, x.rs);
}

namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
double magnitude(double v) { return v < 0 ? -v : v; }
bool is_sum_code(double v) { return v == static_cast<double>(kOpAdd) || v == static_cast<double>(kOpMinus); }

}  // namespace

// A stamped node's facts are read from its kind, the magnitude of its
// value (a sum's operator reads as a sum), and its sons (a sum's in either
// order); anything else starts a new epoch.
void Workspace::watched_write(int n, Kind kind, double value, int ls, int rs) {
  std::size_t i = idx(n);
  Kind old_kind = kind_[i];
  double old_value = value_[i];
  Sons old = sons_[i];
  if (old_kind == kind && same_bits(old_value, value) && old.ls == ls && old.rs == rs) return;
  if ((bits_[i] & kGuarded) != 0 && unwatched_ == 0) {
    w_->changed_tags[changes_ % kLoggedChanges] = w_->guard[i];
    ++changes_;
  }
  if ((bits_[i] & kStamped) == 0 || w_->stamp[i] != epoch_) return;
  bool sum = kind == Kind::kMathOper && is_sum_code(value) && is_sum_code(old_value);
  bool same_sons = (old.ls == ls && old.rs == rs) || (sum && old.ls == rs && old.rs == ls);
  bool same_value = same_bits(magnitude(old_value), magnitude(value)) || sum;
  if (old_kind != kind || !same_sons || !same_value) ++epoch_;
}

// No node carries a watch before the first one is given.
void Workspace::start_watching() {
  w_.reset(new Watches);  // read only where the bits say so
  bits_.fill(0);
  watching_ = true;
}

bool Workspace::logged_change_since(std::uint32_t since, std::uint32_t tag) const {
  if (changes_ - since > static_cast<std::uint32_t>(kLoggedChanges)) return true;
  for (std::uint32_t c = since; c != changes_; ++c)
    if (w_->changed_tags[c % kLoggedChanges] <= tag) return true;
  return false;
}

// Said once: an operation stops at its first error, and the builders it
// is in the middle of may still ask for nodes on the way out.
int Workspace::workspace_full() {
  if (!errors_.any()) errors_.report(Msg::kWorkspaceFull);
  return NIL;
}

void Workspace::free_node(int n) {
  if (!valid(n)) return;
  kind_[idx(n)] = Kind::kUnused;
  if (watching_) bits_[idx(n)] = 0;
  next_[idx(n)] = static_cast<std::int16_t>(head_);
  head_ = n;
  ++free_count_;
}

void Workspace::bad_address(int n) {
  TextBuilder<> t;
  t.add(text(Msg::kStopBadAddress)).add_int(n);
  errors_.stop(t);
}

void Workspace::change_node(int n, Kind kind, double value, int ls, int rs) {
  if (!valid(n)) {
    errors_.report(Msg::kBadNodeInChange);
    return;
  }
  ++writes_;
  if (watched(idx(n))) [[unlikely]]
    watched_write(n, kind, value, ls, rs);
  kind_[idx(n)] = kind;
  value_[idx(n)] = value;
  sons_[idx(n)] = {static_cast<std::int16_t>(ls), static_cast<std::int16_t>(rs)};
}

int Workspace::copy_node(int src, int dst) {
  if (dst == 0) {
    dst = new_node();
  } else {
    ++writes_;  // into a node in use
  }
  if (dst == NIL) return NIL;
  if (!valid(src)) {
    errors_.report(Msg::kBadNodeAddress);
    return dst;
  }
  if (!valid(dst)) return dst;
  if (watched(idx(dst))) [[unlikely]]
    watched_write(dst, kind_[idx(src)], value_[idx(src)], sons_[idx(src)].ls, sons_[idx(src)].rs);
  kind_[idx(dst)] = kind_[idx(src)];
  value_[idx(dst)] = value_[idx(src)];
  sons_[idx(dst)] = sons_[idx(src)];
  return dst;
}

// Post-order marking walk on the work stack, entries (node, column). A node
// is marked after its sons, so a marked node heads a marked subtree: a walk
// that meets one, from another root or another father, goes no further.
void Workspace::mark_tree(int r) {
  if (r == NIL || mark_[idx(r)] != 0) return;
  Kind k = kind(r);
  if (k == Kind::kValue || k == Kind::kVariable) {
    mark_[idx(r)] = 1;
    return;
  }
  if (!stack_.push_i(NIL, 0, 0, 0)) return;
  int c = r;
  bool descend = true;
  while (true) {
    if (errors_.any()) return;
    if (descend) {
      Kind ck = kind(c);
      if (mark_[idx(c)] != 0) {
        descend = false;
      } else if (ck == Kind::kValue || ck == Kind::kVariable) {
        mark_[idx(c)] = 1;
        descend = false;
      } else if (ck == Kind::kUnused) {
        descend = false;
      } else if (ck == Kind::kFunction || (ck == Kind::kMathOper && (value(c) == 1.0 || value(c) == -1.0))) {
        if (!stack_.push_i(c, 2, 0, 0)) return;
        c = rs(c);
      } else {
        if (!stack_.push_i(c, 1, 0, 0)) return;
        c = ls(c);
      }
      continue;
    }
    int p, col, b, d;
    if (!stack_.pop_i(p, col, b, d)) return;
    if (p == NIL) {
      mark_[idx(r)] = 1;
      return;
    }
    if (col == 1) {
      if (!stack_.push_i(p, 2, 0, 0)) return;
      c = rs(p);
      descend = true;
    } else {
      mark_[idx(p)] = 1;
    }
  }
}

void Workspace::collect_now(std::span<const int> roots) {
  mark_.fill(0);
  for (int root : roots) {
    if (root != NIL) mark_tree(root);
    if (errors_.any()) return;
  }
  for (int c : {ZERO, ONE, TWO, MINUS_ONE, TEN}) mark_[idx(c)] = 1;
  // The sweep frees as free_node does, with the list head and count kept
  // in locals: the byte-wide stores could otherwise reach them.
  // Eight marks are read as one word: a group with none marked is freed in
  // one go, a group with all marked is passed over.
  constexpr std::uint64_t kAllMarked = 0x0101010101010101ULL;
  static_assert(kNodes % 8 == 0 && static_cast<int>(Kind::kUnused) == 0);
  int head = NIL;
  int count = 0;
  for (std::size_t g = 1; g <= static_cast<std::size_t>(kNodes); g += 8) {
    std::uint64_t marks;
    std::memcpy(&marks, mark_.data() + g, 8);
    if (marks == kAllMarked) continue;
    if (marks == 0) {
      std::memset(kind_.data() + g, 0, 8);
      if (watching_) std::memset(bits_.data() + g, 0, 8);
      // Each node links the one below it, the first the old head.
      bytes::count_up_8(next_.data() + g, static_cast<int>(g) - 1);
      next_[g] = static_cast<std::int16_t>(head);
      head = static_cast<int>(g + 7);
      count += 8;
      continue;
    }
    for (std::size_t n = g; n < g + 8; ++n) {
      if (mark_[n] != 0) continue;
      kind_[n] = Kind::kUnused;
      if (watching_) bits_[n] = 0;
      next_[n] = static_cast<std::int16_t>(head);
      head = static_cast<int>(n);
      ++count;
    }
  }
  head_ = head;
  fresh_ = kNodes + 1;
  free_count_ = count;
  if (checking_) check_workspace(roots);
}

void Workspace::check_workspace(std::span<const int> roots) {
  std::array<std::uint8_t, kNodes + 1> seen{};
  int count = 0;
  for (int n = head_; n != NIL; n = next_[idx(n)]) {
    if (!valid(n) || seen[idx(n)] != 0 || kind_[idx(n)] != Kind::kUnused) errors_.stop(Msg::kCheckFreeList);
    seen[idx(n)] = 1;
    ++count;
  }
  for (int n = fresh_; n <= kNodes; ++n) {
    if (seen[idx(n)] != 0) errors_.stop(Msg::kCheckFreeList);
    seen[idx(n)] = 1;
    ++count;
  }
  if (count != free_count_) errors_.stop(Msg::kCheckFreeCount);
  for (int c : {ZERO, ONE, TWO, MINUS_ONE, TEN})
    if (kind_[idx(c)] != Kind::kValue) errors_.stop(Msg::kCheckConstant);
  if (value(ZERO) != 0.0 || value(ONE) != 1.0 || value(MINUS_ONE) != -1.0 || value(TWO) != 2.0 ||
      value(TEN) != 10.0)
    errors_.stop(Msg::kCheckConstant);
  // No stored tree links a free node: walk each root with an explicit list.
  std::array<std::int16_t, 2 * kNodes + 2> todo;
  std::array<std::uint8_t, kNodes + 1> visited{};
  for (int root : roots) {
    if (root == NIL) continue;
    int top = 0;
    todo[idx(top++)] = static_cast<std::int16_t>(root);
    while (top > 0) {
      int n = todo[idx(--top)];
      if (!valid(n)) errors_.stop(Msg::kCheckLinkOutside);
      if (seen[idx(n)] != 0) errors_.stop(Msg::kCheckFreeLinked);
      if (visited[idx(n)] != 0) continue;
      visited[idx(n)] = 1;
      Kind k = kind_[idx(n)];
      if (k == Kind::kValue || k == Kind::kVariable) continue;
      const Sons& x = sons_[idx(n)];
      double v = value_[idx(n)];
      bool unary = k == Kind::kFunction || (k == Kind::kMathOper && (v == 1.0 || v == -1.0));
      if (x.rs != NIL) todo[idx(top++)] = x.rs;
      if (!unary && x.ls != NIL) todo[idx(top++)] = x.ls;
    }
  }
}

void Workspace::bad_node(std::string_view who, int n, int oper) {
  TextBuilder<> t;
  t.add(text(Msg::kStopBadNode));
  t.add(who);
  for (std::size_t i = who.size(); i < 8; ++i) t.add(' ');
  t.add(text(Msg::kStopBadNodeNumber)).add_int(n);
  if (oper != 0) {
    errors_.message(t);
    t.clear();
    t.add(text(Msg::kStopBadNodeOper)).add_int(oper);
  }
  errors_.stop(t);
}

}  // namespace vorn
