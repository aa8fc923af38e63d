// Keys of trees that agree with the structural comparison, and an index of
// the entries of a collector's list by key: like terms and like bases are
// found through their keys instead of comparing every pair.
#pragma once

#include <array>
#include <cstdint>

#include "workspace/nodes.h"

namespace vorn {

// Two trees that Compare::same_tree finds the same have the same key: the
// key reads what the comparison reads (kind and value of each node, both
// sons of a binary operator, the RS alone of a call or a group; 0.0 and -0.0
// alike). Different trees have different keys but for a rare collision, so a
// key only proposes a pair and the comparison decides.
class TreeKeys {
 public:
  explicit TreeKeys(Workspace& ws) : ws_(ws) {}

  // A new set of trees: no node met yet.
  void begin();
  // The key of the tree at x. false, with no key, when the tree cannot be
  // proposed from keys alone: a node number outside the workspace, an
  // operator, call or group as deep as depth_limit on its path (a comparison
  // could fill the work stack there), or, with distinct, a node met before
  // since begin() (shared with another tree of the set, or twice in this
  // one).
  bool key(int x, int depth_limit, bool distinct, std::uint64_t& out);

 private:
  Workspace& ws_;
  std::uint32_t round_ = 0;
  std::array<std::uint32_t, Workspace::kNodes + 1> met_{};
  struct Pending {
    std::int16_t node;
    std::int16_t depth;
  };
  std::array<Pending, Workspace::kNodes + 2> pending_;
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
  std::array<std::int16_t, 256> head_{};
  std::array<std::uint64_t, kKeys> key_{};
  std::array<std::int16_t, kKeys> entry_{};
  std::array<std::int16_t, kKeys> next_{};
  int count_ = 0;
};

}  // namespace vorn
