// Tree keys and the key index.
#include "simplify/tree_keys.h"

#include <cmath>
#include <cstring>

namespace vorn {

namespace {

std::uint64_t mix(std::uint64_t h, std::uint64_t token) {
  h = (h ^ token) * 0x9E3779B97F4A7C15ull;
  return h ^ (h >> 29);
}

std::uint64_t node_token(Kind k, double v) {
  v = std::fabs(v);  // the sign, and -0.0, read as none
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  return bits * 31u + static_cast<std::uint64_t>(k) + 1u;
}

constexpr std::uint64_t kNilToken = 0x5bd1e995u;
constexpr std::uint64_t kSumToken = 0x2545f491u;

}  // namespace

// Preorder with a fixed number of sons per node (two for a product,
// quotient, remainder or power, one for a call, none for a number, a
// variable or a sum; a group is looked through), so the sequence of tokens
// names what the key reads. The whole tree is walked all the same, for its
// depth: a pending node's depth is negative inside a sum, where nothing is
// read.
bool TreeKeys::key(int x, int depth_limit, std::uint64_t& out) {
  std::uint64_t h = 0xcbf29ce484222325ull;
  std::size_t top = 0;
  pending_[top++] = {static_cast<std::int16_t>(x), 1};
  while (top > 0) {
    Pending p = pending_[--top];
    int n = p.node;
    bool read = p.depth > 0;
    int depth = (read ? p.depth : -p.depth) - 1;
    if (n == NIL) {
      if (read) h = mix(h, kNilToken);
      continue;
    }
    if (!Workspace::valid(n)) return false;
    Kind k = ws_.kind(n);
    if (k == Kind::kValue || k == Kind::kVariable) {
      if (read) h = mix(h, node_token(k, ws_.value(n)));
      continue;
    }
    if (depth >= depth_limit || top + 2 > pending_.size()) return false;
    int op = ws_.oper_of(n);
    bool binary = k == Kind::kMathOper && op != kOpGroup;
    bool sum = binary && (op == kOpAdd || op == kOpMinus);
    if (read && k != Kind::kMathOper) h = mix(h, node_token(k, ws_.value(n)));
    if (read && binary) h = mix(h, sum ? kSumToken : static_cast<std::uint64_t>(op));
    bool inside = read && !sum;
    auto d = static_cast<std::int16_t>(inside ? depth + 2 : -(depth + 2));
    pending_[top++] = {static_cast<std::int16_t>(ws_.rs(n)), d};
    if (binary) pending_[top++] = {static_cast<std::int16_t>(ws_.ls(n)), d};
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
