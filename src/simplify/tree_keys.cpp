// Tree keys and the key index.
#include "simplify/tree_keys.h"

#include <cstring>

namespace vorn {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t token) {
  h = (h ^ token) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

std::uint64_t node_token(Kind k, double v) {
  if (v == 0.0) v = 0.0;  // -0.0 compares equal to 0.0
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits * 31u + static_cast<std::uint64_t>(k) + 1u;
}

constexpr std::uint64_t kNilToken = 0x5bd1e995u;

}  // namespace

void TreeKeys::begin() {
  if (++round_ == 0) {
    met_.fill(0);
    round_ = 1;
  }
}

// Preorder with a fixed number of sons per node (two for a binary operator,
// one for a call or a group, none for a number or a variable), so the
// sequence of node tokens names the tree.
bool TreeKeys::key(int x, int depth_limit, bool distinct, std::uint64_t& out) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::size_t top = 0;
  pending_[top++] = {static_cast<std::int16_t>(x), 0};
  while (top > 0) {
    Pending p = pending_[--top];
    int n = p.node;
    if (n == NIL) {
      h = mix(h, kNilToken);
      continue;
    }
    if (!Workspace::valid(n)) return false;
    if (distinct) {
      std::uint32_t& m = met_[static_cast<std::size_t>(n)];
      if (m == round_) return false;
      m = round_;
    }
    Kind k = ws_.kind(n);
    h = mix(h, node_token(k, ws_.value(n)));
    if (k == Kind::kValue || k == Kind::kVariable) continue;
    if (p.depth >= depth_limit || top + 2 > pending_.size()) return false;
    auto d = static_cast<std::int16_t>(p.depth + 1);
    pending_[top++] = {static_cast<std::int16_t>(ws_.rs(n)), d};
    if (k == Kind::kMathOper && ws_.oper_of(n) != kOpGroup)
      pending_[top++] = {static_cast<std::int16_t>(ws_.ls(n)), d};
  }
  out = mix(h, h >> 17) * 0xff51afd7ed558ccdull;
  out ^= out >> 33;
  return true;
}

void KeyIndex::clear() {
  head_.fill(kNone);
  count_ = 0;
}

void KeyIndex::add(std::uint64_t key, int entry) {
  if (count_ >= kKeys) return;
  auto k = static_cast<std::size_t>(count_++);
  key_[k] = key;
  entry_[k] = static_cast<std::int16_t>(entry);
  next_[k] = head_[slot(key)];
  head_[slot(key)] = static_cast<std::int16_t>(k);
}

}  // namespace vorn
