// The node workspace: 6000 nodes that hold every expression tree.
//
// Invariants:
//  - A node is free (KIND unused, on the free list) or in use. The free list
//    is the freed nodes chained through their free-list links, newest
//    first, ending in NIL, then the nodes never taken, in order. After a
//    sweep every node is free or reachable from a live root (a user-function
//    root or one of the five constant nodes), and the free list holds
//    exactly free_count() distinct nodes.
//  - No stored tree links a free node.
//  - The constant nodes ZERO, ONE, MINUS_ONE, TWO, TEN are nodes 1..5 and are
//    never changed.
//  - Negation is never a node of its own: it is the sign of VALUE (a negated
//    variable, call or bracket group, a negative number). A binary operator
//    always carries a positive code.
//
// Watches: the simplifier keeps facts about subtrees (the key and the depth
// of a tree, how a sum it built lists), and the workspace tells it when a
// node they were read from changes. A node may carry a fact stamp, true
// while it is the current epoch: any change to a stamped node that may
// alter such a fact starts a new epoch, so that every stamp goes stale at
// once. A change that keeps them (the sign of a number, variable, call or
// group flipped, a sum's operator turned into the other one or its operands
// exchanged) keeps the epoch. A node may also carry a guard tag: every change
// at all to a guarded node is logged with its tag, for the keeper of the
// tag to find. A node freed loses its watches. Besides, every write to a
// node in use is counted, so that a keeper can tell that nothing at all
// was written between two moments.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "workspace/errors.h"
#include "workspace/work_stack.h"

namespace vorn {

inline constexpr int NIL = 0;

enum class Kind : std::uint8_t {
  kUnused = 0,
  kValue = 1,
  kMathOper = 2,
  kParen = 3,
  kFunction = 4,
  kVariable = 5,
  kEqend = 6,
};

// The code a token or node value carries: |x|, or 0 for a value no code can
// have (above 1.0E9, or not a number). Signed codes hold a sign on a code.
inline double code_of(double x) {
  double a = x < 0 ? -x : x;
  return a <= 1.0E9 ? a : 0.0;
}

// Operator codes held in the VALUE of a MathOper node.
enum Oper : int {
  kOpGroup = 1,  // bracket group over RS; -1 negates it
  kOpAdd = 2,
  kOpMinus = 3,
  kOpMult = 4,
  kOpDiv = 5,
  kOpPower = 6,
  kOpMod = 7,
};

class Workspace {
 public:
  static constexpr int kNodes = 6000;
  // The constant nodes, in the order init creates them.
  static constexpr int ZERO = 1;
  static constexpr int ONE = 2;
  static constexpr int MINUS_ONE = 3;
  static constexpr int TWO = 4;
  static constexpr int TEN = 5;

  Workspace(Errors& errors, WorkStack& stack);

  // Field access. NIL and numbers outside the workspace read as an unused
  // node with no sons; writes to them are dropped.
  Kind kind(int n) const { return kind_[idx(n)]; }
  double value(int n) const { return value_[idx(n)]; }
  int ls(int n) const { return sons_[idx(n)].ls; }
  int rs(int n) const { return sons_[idx(n)].rs; }
  void set_kind(int n, Kind k) {
    if (!valid(n)) return;
    ++writes_;
    std::size_t i = idx(n);
    if (watched(i)) [[unlikely]]
      watched_write(n, k, value_[i], sons_[i].ls, sons_[i].rs);
    kind_[i] = k;
  }
  void set_value(int n, double v) {
    if (!valid(n)) return;
    ++writes_;
    std::size_t i = idx(n);
    if (watched(i)) [[unlikely]]
      watched_write(n, kind_[i], v, sons_[i].ls, sons_[i].rs);
    value_[i] = v;
  }
  void set_ls(int n, int x) {
    if (!valid(n)) return;
    ++writes_;
    std::size_t i = idx(n);
    if (watched(i)) [[unlikely]]
      watched_write(n, kind_[i], value_[i], x, sons_[i].rs);
    sons_[i].ls = static_cast<std::int16_t>(x);
  }
  void set_rs(int n, int x) {
    if (!valid(n)) return;
    ++writes_;
    std::size_t i = idx(n);
    if (watched(i)) [[unlikely]]
      watched_write(n, kind_[i], value_[i], sons_[i].ls, x);
    sons_[i].rs = static_cast<std::int16_t>(x);
  }
  void swap_sons(int n);

  static bool valid(int n) { return n >= 1 && n <= kNodes; }

  int new_node();
  void free_node(int n);
  // kind Variable gives a Variable node, anything else a Value node.
  int make_leaf(double value, Kind kind);
  int make_oper(float code);
  // An operator node over ls and rs; NIL, linking nothing, when none is free.
  int make_oper(float code, int ls, int rs);
  int make_func(float number);
  struct NodeFields {
    Kind kind;
    double value;
    int ls;
    int rs;
  };
  // Stops the program for a node outside 1..6000.
  NodeFields get_node(int n) {
    if (!valid(n)) bad_address(n);
    const Sons& x = sons_[idx(n)];
    return {kind_[idx(n)], value_[idx(n)], x.ls, x.rs};
  }
  void change_node(int n, Kind kind, double value, int ls, int rs);
  int copy_node(int src, int dst);

  // Frees every node not reachable from roots or a constant node, when at
  // least half of the workspace is used. Nothing is freed when marking fails.
  void collect_garbage(std::span<const int> roots) {
    if (free_count_ > kNodes / 2) return;
    collect_now(roots);
  }
  // Debug check of the invariants above; stops the program when one fails.
  void check_workspace(std::span<const int> roots);
  // Whether each collection runs check_workspace (on in test builds).
  void set_checking(bool on) { checking_ = on; }

  int free_count() const { return free_count_; }
  // The node the next take gives, NIL when none is free.
  int free_head() const { return head_ != NIL ? head_ : fresh_ <= kNodes ? fresh_ : NIL; }
  // After a collection: whether it reached node n.
  bool marked(int n) const { return mark_[idx(n)] != 0; }

  // Fact stamps (see the top of this file). A node number outside the
  // workspace has none and takes none.
  bool has_facts(int n) const {
    std::size_t i = idx(n);
    return watching_ && (bits_[i] & kStamped) != 0 && w_->stamp[i] == epoch_;
  }
  void stamp_facts(int n) {
    if (!valid(n)) return;
    if (!watching_) start_watching();
    bits_[idx(n)] |= kStamped;
    w_->stamp[idx(n)] = epoch_;
  }
  // A hint, nothing more: a comparison went through the big tree at n
  // whole. It goes with the node's watches (a node freed loses it).
  bool walked_big(int n) const { return watching_ && (bits_[idx(n)] & kWalkedBig) != 0; }
  void mark_walked_big(int n) {
    if (!valid(n)) return;
    if (!watching_) start_watching();
    bits_[idx(n)] |= kWalkedBig;
  }
  // Guard tags: a node keeps the first tag it is given, 0 when it has none.
  // Tags are handed out in increasing order, one for each keeper's guard.
  std::uint32_t new_guard_tag() { return ++tags_; }
  std::uint32_t guard_tag(int n) const {
    std::size_t i = idx(n);
    return watching_ && (bits_[i] & kGuarded) != 0 ? w_->guard[i] : 0;
  }
  void guard(int n, std::uint32_t tag) {
    if (!valid(n)) return;
    if (!watching_) start_watching();
    if ((bits_[idx(n)] & kGuarded) != 0) return;
    bits_[idx(n)] |= kGuarded;
    w_->guard[idx(n)] = tag;
  }
  // The number of changes to guarded nodes logged so far, and whether one
  // since the count `since` changed a node whose tag is at most `tag` (the
  // keeper of tag guards with it only nodes that no earlier tag guards). The
  // log keeps the last kLoggedChanges; beyond them it answers yes.
  std::uint32_t guarded_changes() const { return changes_; }
  bool changed_since(std::uint32_t since, std::uint32_t tag) const {
    return changes_ != since && logged_change_since(since, tag);
  }
  // The current epoch of the fact stamps.
  std::uint32_t facts_epoch() const { return epoch_; }
  // The number of writes to nodes in use so far (a node taken is not
  // counted): the same count twice says no node changed between.
  std::uint32_t writes() const { return writes_; }
  // While one lives, changes to guarded nodes are not logged, and the
  // writes made then are not counted: for a caller that puts back every
  // field it changes before it ends.
  class Unwatched {
   public:
    explicit Unwatched(Workspace& ws) : ws_(ws), writes_(ws.writes_) { ++ws_.unwatched_; }
    ~Unwatched() {
      --ws_.unwatched_;
      ws_.writes_ = writes_;
    }
    Unwatched(const Unwatched&) = delete;
    Unwatched& operator=(const Unwatched&) = delete;

   private:
    Workspace& ws_;
    std::uint32_t writes_;
  };
  static constexpr int kLoggedChanges = 64;

  // Node predicates. Each checks its node number first: a number outside
  // 1..6000 is a programming error and stops the program (but see check()).
  // They are forced inline: a few loads each, called in every rule of the
  // simplifier, where the link-time inliner otherwise leaves some as calls.
  bool is_binary(int n);          // a binary operator
  bool is_oper(int n, int code);  // a MathOper with |code|
  bool is_group(int n);           // a bracket group
  bool is_call(int n);
  bool is_value(int n);
  bool is_variable(int n);
  bool is_negated(int n);        // VALUE < 0, never for a binary operator
  bool is_atom(int n);           // Value, Variable or Function
  bool is_atom_or_group(int n);  // is_atom or a bracket group: carries its sign
  // |VALUE| as an operator code of a MathOper node, 0 for any other kind.
  int oper_of(int n) const {
    return kind(n) == Kind::kMathOper ? static_cast<int>(value(n) < 0 ? -value(n) : value(n)) : 0;
  }

  Errors& errors() { return errors_; }
  WorkStack& stack() { return stack_; }

 private:
  static std::size_t idx(int n) { return valid(n) ? static_cast<std::size_t>(n) : 0; }
  void mark_tree(int root);
  // The marking and the sweep, whatever the number of free nodes.
  void collect_now(std::span<const int> roots);
  int workspace_full();
  // A free node with its sons set, NIL when none is free.
  int take_sons(int ls, int rs);
  int take(Kind kind, double value, int ls = NIL, int rs = NIL);
  [[noreturn]] void bad_node(std::string_view who, int n, int oper = 0);
  [[noreturn]] void bad_address(int n);
  // NIL after a reported error is the workspace running out (a builder gave
  // no node): it reads as an unused node, and the command stops at its next
  // test of the error count. Any other bad number is a programming error.
  [[gnu::always_inline]] void check(std::string_view who, int n, int oper = 0) {
    if (!valid(n) && !(n == NIL && errors_.any())) bad_node(who, n, oper);
  }
  // A write to a node that carries a stamp or a guard, before it is made:
  // the node's new fields.
  [[gnu::cold]] void watched_write(int n, Kind kind, double value, int ls, int rs);
  // Whether node slot i carries a stamp or a guard. The bits are read only
  // once the first stamp or guard is given, so that a run that never
  // simplifies touches none of them.
  bool watched(std::size_t i) const { return watching_ && bits_[i] != 0; }
  [[gnu::cold]] void start_watching();
  bool logged_change_since(std::uint32_t since, std::uint32_t tag) const;

  // The two sons of a node, side by side.
  struct Sons {
    std::int16_t ls;
    std::int16_t rs;
  };

  Errors& errors_;
  WorkStack& stack_;
#ifdef VORN_CHECK_WORKSPACE
  bool checking_ = true;
#else
  bool checking_ = false;
#endif
  int head_ = NIL;
  int fresh_ = 1;  // nodes fresh_..kNodes were never taken
  int free_count_ = kNodes;
  // The watches' counters; their tables are made by the first stamp or
  // guard, and read only once watching.
  bool watching_ = false;
  std::uint32_t epoch_ = 1;
  std::uint32_t changes_ = 0;
  std::uint32_t tags_ = 0;
  std::uint32_t writes_ = 0;
  int unwatched_ = 0;
  // The watches' tables, made by the first stamp or guard.
  struct Watches {
    std::array<std::uint32_t, kLoggedChanges> changed_tags;
    std::array<std::uint32_t, kNodes + 1> stamp;
    std::array<std::uint32_t, kNodes + 1> guard;
  };
  std::unique_ptr<Watches> w_;
  // Every node reads as unused until it is taken; its other fields are
  // written when it is taken (slot 0, read for NIL, in the constructor), so
  // they are left unset here. The two sons of a node are one word, set
  // together. Member order: link/README.md.
  std::array<Kind, kNodes + 1> kind_{};
  std::array<double, kNodes + 1> value_;
  std::array<Sons, kNodes + 1> sons_;
  std::array<std::int16_t, kNodes + 1> next_;  // the free list, for free nodes
  std::array<std::uint8_t, kNodes + 1> mark_;  // filled by each collection before it is read
  // The watches: a node's bits are cleared when it is freed (a free node has
  // none), its stamp and tag are read only where its bits say so.
  static constexpr std::uint8_t kStamped = 1;
  static constexpr std::uint8_t kGuarded = 2;
  static constexpr std::uint8_t kWalkedBig = 4;
  std::array<std::uint8_t, kNodes + 1> bits_;  // last: untouched by a run that never watches
};

// The free list is the freed nodes, newest first, then the nodes never
// taken, in order: those are counted, not linked.
inline int Workspace::new_node() { return take_sons(NIL, NIL); }

inline int Workspace::take_sons(int ls, int rs) {
  int n = head_;
  if (n != NIL) {
    head_ = next_[static_cast<std::size_t>(n)];
  } else if (fresh_ <= kNodes) {
    n = fresh_++;
  } else {
    return workspace_full();
  }
  sons_[static_cast<std::size_t>(n)] = {static_cast<std::int16_t>(ls), static_cast<std::int16_t>(rs)};
  --free_count_;
  return n;
}

inline int Workspace::take(Kind kind, double value, int ls, int rs) {
  int n = take_sons(ls, rs);
  if (n == NIL) return NIL;
  kind_[static_cast<std::size_t>(n)] = kind;
  value_[static_cast<std::size_t>(n)] = value;
  return n;
}

inline int Workspace::make_leaf(double value, Kind kind) {
  return take(kind == Kind::kVariable ? Kind::kVariable : Kind::kValue, value);
}
inline int Workspace::make_oper(float code) { return take(Kind::kMathOper, code); }
inline int Workspace::make_oper(float code, int ls, int rs) { return take(Kind::kMathOper, code, ls, rs); }
inline int Workspace::make_func(float number) { return take(Kind::kFunction, number); }

[[gnu::always_inline]] inline bool Workspace::is_binary(int n) {
  check("is_binary", n);
  return kind(n) == Kind::kMathOper && oper_of(n) != kOpGroup;
}
[[gnu::always_inline]] inline bool Workspace::is_oper(int n, int code) {
  check("is_oper", n, code);
  return kind(n) == Kind::kMathOper && oper_of(n) == code;
}
[[gnu::always_inline]] inline bool Workspace::is_group(int n) {
  check("is_group", n);
  return kind(n) == Kind::kMathOper && oper_of(n) == kOpGroup;
}
[[gnu::always_inline]] inline bool Workspace::is_call(int n) {
  check("is_call", n);
  return kind(n) == Kind::kFunction;
}
[[gnu::always_inline]] inline bool Workspace::is_value(int n) {
  check("is_value", n);
  return kind(n) == Kind::kValue;
}
[[gnu::always_inline]] inline bool Workspace::is_variable(int n) {
  check("is_variable", n);
  return kind(n) == Kind::kVariable;
}
[[gnu::always_inline]] inline bool Workspace::is_negated(int n) {
  check("is_negated", n);
  if (kind(n) == Kind::kMathOper && oper_of(n) != kOpGroup) return false;
  return value(n) < 0;
}
[[gnu::always_inline]] inline bool Workspace::is_atom(int n) {
  check("is_atom", n);
  Kind k = kind(n);
  return k == Kind::kValue || k == Kind::kVariable || k == Kind::kFunction;
}
[[gnu::always_inline]] inline bool Workspace::is_atom_or_group(int n) {
  check("is_atom_or_group", n);
  Kind k = kind(n);
  return k == Kind::kValue || k == Kind::kVariable || k == Kind::kFunction ||
         (k == Kind::kMathOper && oper_of(n) == kOpGroup);
}

}  // namespace vorn
