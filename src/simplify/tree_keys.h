// Facts about trees that the structural comparison agrees with: a key that
// equal trees share, the depth, whether a NaN is held. They are kept for each
// node and read again while the workspace says the node is unchanged, so a
// tree met again costs only its new nodes. An index of a collector's list by
// key finds like terms and like bases without comparing every pair.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "workspace/nodes.h"

namespace vorn {

// Two trees that Compare::same_tree finds the same have the same key: the
// key reads only what the comparison reads (the RS alone of a call or a
// group, never a LS there; 0.0 and -0.0 alike), and less: it ignores every
// sign (of numbers, variables, calls and groups), looks through groups, and
// reads a sum and a difference alike, from the keys of its operands in
// either order. So a negation in place (a sign flipped, a group made over a
// node or a factor, the sons of a difference swapped or its operator turned
// into a sum) leaves the key of any tree that holds the negated node as it
// was. Different trees mostly have different keys, so a key only proposes a
// pair and the comparison decides.
//
// The height of a tree is the number of operators, calls and groups on its
// longest path, as the comparison counts the entries of its path: 0 for a
// number, a variable or NIL.
//
// The facts of a node are made from its own fields and those of its sons,
// and stamped in the workspace (Workspace::stamp_facts): a change to a
// stamped node that could alter them makes every stamp stale, and a sign
// flipped, a sum turned into a difference or its operands exchanged alters
// none of them.
class TreeKeys {
 public:
  explicit TreeKeys(Workspace& ws) : ws_(ws) {}

  // The facts of every node of the tree at x that has none; false, with none
  // made for x, when the tree holds a node number outside the workspace.
  bool learn(int x);
  // After learn(x): the facts of x (NIL: height 0, no NaN).
  int height(int x) const { return facts_of(x).height; }
  bool holds_nan(int x) const { return facts_of(x).nan; }

  // The key of the tree at x. false, with no key, when the tree cannot be
  // proposed from keys alone: a node number outside the workspace, or an
  // operator, call or group as deep as depth_limit on its path (a comparison
  // could fill the work stack there, so every pair must be compared).
  bool key(int x, int depth_limit, std::uint64_t& out);

 private:
  struct Facts {
    std::uint64_t hash;
    std::int16_t height;
    bool nan;
  };
  Facts facts_of(int n) const;
  bool known(int n) const;
  void make_facts(int n);

  Workspace& ws_;
  // Made by the first walk; the facts are read only for nodes whose stamp
  // the workspace holds true.
  struct Tables {
    std::array<Facts, Workspace::kNodes + 1> facts;
    std::array<std::int16_t, Workspace::kNodes + 2> pending;
  };
  void make_tables();
  std::unique_ptr<Tables> t_;
};

// Up to kKeys keys, each naming an entry of a list; the entries of one key
// are visited in the order they were added, which is the order of the list
// (entries are added first to last). An entry that shares a key with another
// entry is marked.
class KeyIndex {
 public:
  static constexpr int kKeys = 256;
  static constexpr int kEntries = 128;

  void clear();
  // Another index's entries, as it holds them.
  void copy_from(const KeyIndex& other);
  void add(std::uint64_t key, int entry);
  // f(entry) for each entry added with key, first to last.
  template <class F>
  void each(std::uint64_t key, F&& f) const {
    for (int k = head_[slot(key)]; k != kNone; k = next_[static_cast<std::size_t>(k)])
      if (key_[static_cast<std::size_t>(k)] == key && !f(entry_[static_cast<std::size_t>(k)])) return;
  }
  // Whether another entry was added with one of the keys of entry.
  bool shared(int entry) const { return shared_[static_cast<std::size_t>(entry)]; }

 private:
  static constexpr int kNone = -1;
  static std::size_t slot(std::uint64_t key) { return static_cast<std::size_t>(key >> 56); }
  // The count first; the arrays are set by clear() and add() before any is
  // read, and left unset: making an index touches only the page of its first
  // bytes (link/README.md).
  int count_ = 0;
  std::array<std::int16_t, 256> head_;
  std::array<std::int16_t, 256> tail_;
  std::array<std::uint64_t, kKeys> key_;
  std::array<std::int16_t, kKeys> entry_;
  std::array<std::int16_t, kKeys> next_;
  std::array<bool, kEntries> shared_;
};

}  // namespace vorn
