// Keys of trees that agree with the structural comparison, and an index of
// the entries of a collector's list by key: like terms and like bases are
// found through their keys instead of comparing every pair.
#pragma once

#include <array>
#include <cstdint>

#include "workspace/nodes.h"

namespace vorn {

// Two trees that Compare::same_tree finds the same have the same key: the
// key reads only what the comparison reads (the RS alone of a call or a
// group, never a LS there; 0.0 and -0.0 alike), and less: it ignores every
// sign (of numbers, variables, calls and groups), looks through groups, and
// reads a sum or a difference as one node, without its sons. So a negation
// in place (a sign flipped, a group made over a node or a factor, the sons
// of a difference swapped or its operator turned into a sum) leaves the key
// of any tree that holds the negated node as it was. Different trees mostly
// have different keys, so a key only proposes a pair and the comparison
// decides.
class TreeKeys {
 public:
  explicit TreeKeys(Workspace& ws) : ws_(ws) {}

  // The key of the tree at x. false, with no key, when the tree cannot be
  // proposed from keys alone: a node number outside the workspace, or an
  // operator, call or group as deep as depth_limit on its path (a comparison
  // could fill the work stack there, so every pair must be compared).
  bool key(int x, int depth_limit, std::uint64_t& out);

 private:
  struct Pending {
    std::int16_t node;
    std::int16_t depth;  // negative: inside a sum, walked for its depth only
  };
  // The walk's stack first, unset, and the one member made last: making the
  // keys touches only the page of their last bytes (link/README.md).
  std::array<Pending, Workspace::kNodes + 2> pending_;
  Workspace& ws_;
};

// Up to kKeys keys, each naming an entry of a list; the entries of one key
// are visited in the order of the list. Entries are added last to first.
class KeyIndex {
 public:
  static constexpr int kKeys = 256;

  void clear();
  void add(std::uint64_t key, int entry);
  // f(entry) for each entry added with key, first to last.
  template <class F>
  void each(std::uint64_t key, F&& f) const {
    for (int k = head_[slot(key)]; k != kNone; k = next_[static_cast<std::size_t>(k)])
      if (key_[static_cast<std::size_t>(k)] == key && !f(entry_[static_cast<std::size_t>(k)])) return;
  }

 private:
  static constexpr int kNone = -1;
  static std::size_t slot(std::uint64_t key) { return static_cast<std::size_t>(key >> 56); }
  // The count first; clear() fills the heads and add() writes each entry
  // before each() can reach it, so the arrays are left unset: making an
  // index touches only the page of its first bytes (link/README.md). An
  // index is read only after clear().
  int count_ = 0;
  std::array<std::int16_t, 256> head_;
  std::array<std::uint64_t, kKeys> key_;
  std::array<std::int16_t, kKeys> entry_;
  std::array<std::int16_t, kKeys> next_;
};

}  // namespace vorn
