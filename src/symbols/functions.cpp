// The function tables, the name lookup and its aliases.
#include "symbols/functions.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace vorn {

Functions::Functions(Workspace& ws) : ws_(ws) {
  key_.fill(Name().head_word());
  for (const Permanent& p : kPermanentFunctions) set_name(p.number, p.name);
}

void Functions::set_name(int number, std::string_view name) {
  auto k = static_cast<std::size_t>(number);
  index_.rename(number, name_[k], key_[k], name);
}

namespace {

// The permanent names and the aliases, each at the bucket its head word
// hashes to, with the number it gives in each angle unit; no two share a
// bucket, so a look-up compares one row. Every such name fits in the head
// word, so the tail of the field is blank.
struct PermanentRow {
  std::uint64_t head = 0;  // 0: an empty bucket (no name's word is 0)
  std::uint8_t degrees = kNoFunction;
  std::uint8_t radians = kNoFunction;
};

constexpr int kBucketBits = 7;
constexpr std::size_t kBuckets = std::size_t{1} << kBucketBits;
constexpr std::uint32_t kBlankTail = 0x20202020U;

constexpr std::uint64_t head_of(std::string_view name) {
  std::array<char, sizeof(std::uint64_t)> c{};
  c.fill(' ');
  for (std::size_t i = 0; i < name.size() && i < c.size(); ++i) c[i] = name[i];
  return std::bit_cast<std::uint64_t>(c);
}

constexpr std::size_t bucket_of(std::uint64_t head, std::uint64_t mul) {
  return static_cast<std::size_t>((head * mul) >> (64 - kBucketBits));
}

constexpr auto kPermanentNames = [] {
  std::array<PermanentRow, kPermanentCount + permanent_rows::kAliases.size()> rows{};
  std::size_t i = 0;
  for (const Permanent& p : kPermanentFunctions) {
    auto n = static_cast<std::uint8_t>(p.number);
    rows[i++] = {head_of(p.name), n, n};
  }
  for (const PermanentAlias& a : permanent_rows::kAliases)
    rows[i++] = {head_of(a.name), static_cast<std::uint8_t>(a.degrees), static_cast<std::uint8_t>(a.radians)};
  return rows;
}();

constexpr bool fit_head_word() {
  for (const Permanent& p : kPermanentFunctions)
    if (p.name.size() > sizeof(std::uint64_t) || p.alias.size() > sizeof(std::uint64_t)) return false;
  return true;
}
static_assert(fit_head_word(), "permanent names and aliases fit the head word");

constexpr bool spreads(std::uint64_t mul) {
  std::array<bool, kBuckets> used{};
  for (const PermanentRow& r : kPermanentNames) {
    std::size_t b = bucket_of(r.head, mul);
    if (used[b]) return false;
    used[b] = true;
  }
  return true;
}

// The first odd multiplier from the golden ratio's on that gives every name a
// bucket of its own.
constexpr std::uint64_t kMultiplier = [] {
  std::uint64_t mul = 0x9E3779B97F4A7C15ULL;
  for (int tries = 0; tries < 4000 && !spreads(mul); ++tries) mul += 2;
  return mul;
}();
static_assert(spreads(kMultiplier), "no two permanent names share a bucket");

constexpr auto kPermanentBuckets = [] {
  std::array<PermanentRow, kBuckets> t{};
  for (const PermanentRow& r : kPermanentNames) t[bucket_of(r.head, kMultiplier)] = r;
  return t;
}();

}  // namespace

// A permanent name or an alias is settled by its bucket: the permanent
// slots come first in every chain and never change, so the walk would meet
// that slot first. Other names walk the chain of user slots.
int Functions::find_function(NameKey n) const {
  const PermanentRow& row = kPermanentBuckets[bucket_of(n.head, kMultiplier)];
  if (row.head == n.head && n.tail == kBlankTail && row.degrees != kNoFunction)
    return radians_ ? row.radians : row.degrees;
  for (int i = index_.first(n.head); i != 0 && i <= count_; i = index_.next(i)) {
    auto k = static_cast<std::size_t>(i);
    if (key_[k] != n.head) continue;
    if (i > kPermanentCount && root_[k] == NIL) continue;
    if (n.same_field(name_[k], key_[k])) return i;
  }
  return 0;
}

int Functions::function_root(int number) const {
  int k = number < 0 ? -number : number;
  if (k <= kPermanentCount || k > kMax) return NIL;
  return root_[static_cast<std::size_t>(k)];
}

int Functions::add_user_function(std::string_view name, int root, std::string_view argument) {
  int slot = 0;
  if (count_ < kMax) {
    slot = ++count_;
  } else {
    for (int i = kPermanentCount + 1; i <= count_; ++i) {
      if (root_[static_cast<std::size_t>(i)] == NIL) {
        slot = i;
        break;
      }
    }
  }
  if (slot == 0) {
    ws_.errors().report(Msg::kTooManyFunctions);
    return 0;
  }
  store_function(slot, name, argument, root);
  return slot;
}

void Functions::store_function(int number, std::string_view name, std::string_view argument, int root) {
  if (number <= kPermanentCount || number > kMax) return;
  set_name(number, name);
  arg_[static_cast<std::size_t>(number)] = argument;
  root_[static_cast<std::size_t>(number)] = root;
}

Name Functions::argument_name(int number) {
  if (number <= kPermanentCount) {
    ws_.errors().report(Msg::kNoArgnamePermanent);
    return Name();
  }
  if (number > count_) {
    ws_.errors().report(Msg::kNoArgnameMissing);
    return Name();
  }
  return arg_[static_cast<std::size_t>(number)];
}

const Name* Functions::function_name(int number) {
  int k = number < 0 ? -number : number;
  if (k > count_ || k <= 0) {
    ws_.errors().report(Msg::kNonexistentFunction);
    return nullptr;
  }
  return &name_[static_cast<std::size_t>(k)];
}

}  // namespace vorn
