// Tree facts and the key index.
#include "simplify/tree_keys.h"

#include <algorithm>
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

constexpr std::uint64_t kSeed = 0xcbf29ce484222325ull;
constexpr std::uint64_t kNilHash = 0x5bd1e995u;
constexpr std::uint64_t kSumHash = 0x2545f491u;

bool is_leaf(Kind k) { return k == Kind::kValue || k == Kind::kVariable; }

// The operator code a MathOper node's value holds; 0 for one no code can
// have (a NaN or a huge value), read without an undefined conversion.
int code_of_value(double v) {
  double a = std::fabs(v);
  return a < 1.0e9 ? static_cast<int>(a) : 0;
}

}  // namespace

// NIL reads as a leaf of its own; a number or a variable has its facts
// from its own fields, read when they are asked for.
TreeKeys::Facts TreeKeys::facts_of(int n) const {
  if (n == NIL) return {kNilHash, 0, false};
  Kind k = ws_.kind(n);
  if (is_leaf(k)) {
    double v = ws_.value(n);
    return {mix(kSeed, node_token(k, v)), 0, std::isnan(v)};
  }
  return t_->facts[static_cast<std::size_t>(n)];
}

bool TreeKeys::known(int n) const { return n == NIL || is_leaf(ws_.kind(n)) || ws_.has_facts(n); }

// A binary operator reads its two sons (a sum none, for its key), a call,
// a group or any other kind its RS alone; a group is looked through.
void TreeKeys::make_facts(int n) {
  Kind k = ws_.kind(n);
  double v = ws_.value(n);
  Facts f{};
  {
    int op = k == Kind::kMathOper ? code_of_value(v) : 0;
    bool binary = k == Kind::kMathOper && op != kOpGroup;
    Facts r = facts_of(ws_.rs(n));
    Facts l = binary ? facts_of(ws_.ls(n)) : Facts{kNilHash, 0, false};
    f.height = static_cast<std::int16_t>(1 + std::max(l.height, r.height));
    f.nan = l.nan || r.nan || std::isnan(v);
    if (k == Kind::kMathOper && op == kOpGroup) f.hash = r.hash;
    else if (binary && (op == kOpAdd || op == kOpMinus)) f.hash = mix(mix(kSeed, kSumHash), l.hash + r.hash);
    else if (binary) f.hash = mix(mix(mix(kSeed, static_cast<std::uint64_t>(op)), l.hash), r.hash);
    else f.hash = mix(mix(kSeed, node_token(k, v)), r.hash);
  }
  t_->facts[static_cast<std::size_t>(n)] = f;
  ws_.stamp_facts(n);
}

// Sons first, on an explicit list; a node already known (met again through
// another father, or known from before) is not walked again. A list that
// would outgrow the workspace is a cycle, which no tree holds.
bool TreeKeys::learn(int x) {
  if (!Workspace::valid(x)) return x == NIL;
  if (known(x)) return true;
  if (t_ == nullptr) make_tables();
  auto& pending_ = t_->pending;
  std::size_t top = 0;
  pending_[top++] = static_cast<std::int16_t>(x);
  while (top > 0) {
    int n = pending_[top - 1];
    if (ws_.has_facts(n)) {
      --top;
      continue;
    }
    bool ready = true;
    bool binary = ws_.kind(n) == Kind::kMathOper && code_of_value(ws_.value(n)) != kOpGroup;
    for (int son : {ws_.rs(n), binary ? ws_.ls(n) : NIL}) {
      if (!Workspace::valid(son)) {
        if (son == NIL) continue;
        return false;
      }
      if (known(son)) continue;
      if (top == pending_.size()) return false;
      pending_[top++] = static_cast<std::int16_t>(son);
      ready = false;
    }
    if (!ready) continue;
    make_facts(n);
    --top;
  }
  return true;
}

// The facts and the pending list are written before they are read.
void TreeKeys::make_tables() { t_.reset(new Tables); }

// Operators, calls and groups at path depths 0 .. height-1: the deepest is
// within the limit when height <= depth_limit; a leaf has none.
bool TreeKeys::key(int x, int depth_limit, std::uint64_t& out) {
  if (!learn(x)) return false;
  Facts f = facts_of(x);
  if (f.height > 0 && f.height > depth_limit) return false;
  out = mix(f.hash, f.hash >> 17) * 0xff51afd7ed558ccdull;
  out ^= out >> 33;
  return true;
}

void KeyIndex::copy_from(const KeyIndex& other) {
  head_ = other.head_;
  tail_ = other.tail_;
  auto used = static_cast<std::size_t>(other.count_);
  std::copy_n(other.key_.begin(), used, key_.begin());
  std::copy_n(other.entry_.begin(), used, entry_.begin());
  std::copy_n(other.next_.begin(), used, next_.begin());
  shared_ = other.shared_;
  count_ = other.count_;
}

void KeyIndex::clear() {
  head_.fill(kNone);
  shared_.fill(false);
  count_ = 0;
}

void KeyIndex::add(std::uint64_t key, int entry) {
  if (count_ >= kKeys || entry < 0 || entry >= kEntries) return;
  for (int k = head_[slot(key)]; k != kNone; k = next_[static_cast<std::size_t>(k)]) {
    int other = entry_[static_cast<std::size_t>(k)];
    if (key_[static_cast<std::size_t>(k)] != key || other == entry) continue;
    shared_[static_cast<std::size_t>(other)] = true;
    shared_[static_cast<std::size_t>(entry)] = true;
  }
  auto k = static_cast<std::size_t>(count_++);
  key_[k] = key;
  entry_[k] = static_cast<std::int16_t>(entry);
  next_[k] = kNone;
  std::size_t s = slot(key);
  if (head_[s] == kNone) head_[s] = static_cast<std::int16_t>(k);
  else next_[static_cast<std::size_t>(tail_[s])] = static_cast<std::int16_t>(k);
  tail_[s] = static_cast<std::int16_t>(k);
}

}  // namespace vorn
