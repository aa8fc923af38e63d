// One simplification pass: the tree rebuilt bottom-up from fresh copies on
// the work stack, with the rules applied at every operator and call.
#include "simplify/driver.h"

#include <algorithm>

namespace vorn {

namespace {

// Traversal states of a pass entry (node, state).
constexpr int kBottom = 0;

}  // namespace

template <class Rule>
int Simplifier::traced(std::string_view rule, int n, Rule&& apply) {
  if (!trace_.on() || n == NIL) return apply();
  trace_.before(n);
  int out = apply();
  trace_.after(rule, out);
  return out;
}

// Any error ends the call after a line end. The pass changed only its own
// copies and the root node, which gets its fields back: the result function
// keeps the tree of the last complete pass (the source's copy after a first
// pass), which lists and evaluates.
Simplifier::End Simplifier::fail() {
  ws_.set_kind(root_, root_before_.kind);
  ws_.set_value(root_, root_before_.value);
  ws_.set_ls(root_, root_before_.ls);
  ws_.set_rs(root_, root_before_.rs);
  return end_with({});
}

// The walk: descend to a leaf copying each node on the way, then climb,
// linking each rebuilt son into its (copied) father and processing a father
// once all its sons are rebuilt. A call or group whose operand is a leaf is
// linked but not processed.
Simplifier::End Simplifier::pass() {
  if (ws_.rs(root_) == NIL) return end_with({});
  root_before_ = {ws_.kind(root_), ws_.value(root_), ws_.ls(root_), ws_.rs(root_)};
  if (!ws_.stack().push_i(root_, kBottom, NIL, 0)) return fail();
  int c = root_;
  while (true) {
    if (!descend(c)) return fail();
    Next next = leaf_reached(c);
    if (next == Next::kClimb) next = climb(c);
    if (next == Next::kDone) return End::kMore;
    if (next == Next::kStop) return fail();
  }
}

// The entry above a leaf: a binary father goes on with its right son; a
// call or group over the leaf is linked; a father whose right son it was is
// processed.
Simplifier::Next Simplifier::leaf_reached(int& c) {
  WorkStack& st = ws_.stack();
  int p, state;
  if (!st.pop_i(p, state)) return Next::kStop;
  switch (state) {
    case kLeftPending: return right_son(p, c);
    case kUnaryPending:
      ws_.set_rs(p, c);
      c = p;
      return Next::kClimb;
    case kRightPending:
      ws_.set_rs(p, c);
      c = process(p);
      return Next::kClimb;
    default:
      line_end();
      ws_.errors().report(Msg::kTerminalStatus);
      return Next::kStop;
  }
}

// Up while fathers complete, until one still needs its right son or the
// bottom entry ends the pass with the root's chain normalised.
Simplifier::Next Simplifier::climb(int& c) {
  WorkStack& st = ws_.stack();
  while (true) {
    if (ws_.errors().any()) return Next::kStop;
    if (user_ && ws_.free_count() < collect_below_) collect_in_pass(c);
    int q, state;
    if (!st.pop_i(q, state)) return Next::kStop;
    switch (state) {
      case kLeftPending: return right_son(q, c);
      case kRightPending:
      case kUnaryPending:
        ws_.set_rs(q, c);
        c = process(q);
        break;
      case kBottom:
        root_ = traced("merge_sign_chain", c, [&] { return collapse_.merge_sign_chain(c, Collapse::kRoot); });
        return ws_.errors().any() ? Next::kStop : Next::kDone;
      default: ws_.errors().stop(Msg::kStopSimplification);
    }
  }
}

// The rules leave garbage as they go (a collected sum's old spine, the
// nodes of its former terms), and a long sum collected at every level of its
// chain leaves much of it: a pass that runs short of nodes collects what
// nothing holds any longer. The live nodes are those of the stored trees,
// the previous pass's tree, and this pass's: the node just completed and the
// fathers on the work stack, whose sons are rebuilt or still the previous
// tree's. The next collection waits until half of what this one freed is
// taken again, so a workspace that is nearly full is not swept at every node.
void Simplifier::collect_in_pass(int c) {
  std::span<const int> stored = functions_.roots();
  std::size_t n = 0;
  auto keep = [&](int x) {
    if (x != NIL && n < pass_roots_.size()) pass_roots_[n++] = x;
  };
  for (int r : stored) keep(r);
  for (int r : {root_, prev_root_, root_before_.ls, root_before_.rs, c}) keep(r);
  const WorkStack::Entry* e = ws_.stack().bottom();
  for (int i = 1; i <= ws_.stack().depth(); ++i) keep(static_cast<int>(e[i].value));
  ws_.collect_garbage(std::span<const int>(pass_roots_.data(), n));
  collect_below_ = std::min(kCollectInPass, ws_.free_count() / 2);
}

// The left son of p is rebuilt: link it and go down the right son's copy.
Simplifier::Next Simplifier::right_son(int p, int& c) {
  ws_.set_ls(p, c);
  if (!ws_.stack().push_i(p, kRightPending, NIL, 0)) return Next::kStop;
  c = ws_.copy_node(ws_.rs(p), 0);
  return ws_.errors().any() ? Next::kStop : Next::kDescend;
}

// Down from c to a leaf: a call or group descends into its operand, a binary
// operator into its left son; each node reached is a fresh copy.
bool Simplifier::descend(int& c) {
  WorkStack& st = ws_.stack();
  while (ws_.rs(c) != NIL) {
    if (ws_.is_call(c) || ws_.is_group(c)) {
      if (!st.push_i(c, kUnaryPending, NIL, 0)) return false;
      c = copy_operand(ws_.rs(c));
    } else {
      if (!st.push_i(c, kLeftPending, NIL, 0)) return false;
      c = ws_.copy_node(ws_.ls(c), 0);
    }
    if (ws_.errors().any()) return false;
  }
  return true;
}

// The operand of a call or group. With kSignChains a run of groups that does not
// read as negative is shortened to its innermost member, which keeps the
// product of the signs of the whole run, so the value is unchanged.
int Simplifier::copy_operand(int next) {
  if (!options_.on(kSignChains) || next == NIL || !ws_.is_group(next) || signs_.is_negative(next))
    return ws_.copy_node(next, 0);
  int sign = 1;
  int inner = next;
  while (true) {
    if (ws_.is_negated(inner)) sign = -sign;
    int below = ws_.rs(inner);
    if (below == NIL || !ws_.is_group(below)) break;
    inner = below;
  }
  int c = ws_.copy_node(inner, 0);
  ws_.set_value(c, sign);
  return c;
}

// A father whose sons are rebuilt: collapsing, the sign chains under it, the
// algebra stage (repeated while it changes the node), and a call's argument
// kept inside a positive group.
int Simplifier::process(int p) {
  int c = traced("fold_constants", p, [&] { return collapse_.fold_constants(p); });
  if (ws_.errors().any()) return c;
  if (!ws_.is_call(c)) {
    int r = ws_.rs(c);
    ws_.set_rs(c,
               traced("merge_sign_chain", r, [&] { return collapse_.merge_sign_chain(r, Collapse::kSons); }));
  }
  int l = ws_.ls(c);
  ws_.set_ls(c,
             traced("merge_sign_chain", l, [&] { return collapse_.merge_sign_chain(l, Collapse::kSons); }));
  c = apply_rules(c);
  if (ws_.errors().any()) return c;
  int a = ws_.rs(c);
  if (ws_.is_call(c) && a != NIL && !signs_.is_positive_group(a)) ws_.set_rs(c, builders_.bracket(a));
  return c;
}

// The node as it stood before each repetition is kept as its fields: the
// comparison reads them as it would read a copy of the node.
int Simplifier::apply_rules(int c) {
  bool iterate = options_.on(kIteratePasses);
  for (int count = 1;; ++count) {
    Workspace::NodeFields save{};
    if (iterate) save = ws_.get_node(c);
    if (with_algebra_ && algebra_ != nullptr) {
      c = traced("simp_rules", c, [&] { return algebra_->simp_rules(c); });
      if (ws_.errors().any()) return c;
      c = traced("algebra", c, [&] { return algebra_->algebra(c); });
      if (ws_.errors().any()) return c;
    }
    if (!iterate || count >= kMaxRepeats || compare_.same_as(c, save) == 1) return c;
  }
}

}  // namespace vorn
