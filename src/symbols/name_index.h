// The slots of a name table by a hash of their head words, so that a look-up
// compares only the slots whose word falls in the same bucket.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "workspace/fixed_text.h"

namespace vorn {

// A name as the blank-padded field a Name holds (its first twelve
// characters), read as the two words a whole-field compare reads: the first
// eight characters and the last four. It is made without building the Name.
struct NameKey {
  std::uint64_t head;
  std::uint32_t tail;

  NameKey() = default;
  [[gnu::always_inline]] explicit NameKey(std::string_view s) {
    // A whole field (a Name's view) is read as it stands.
    if (s.size() >= static_cast<std::size_t>(Name::kWidth)) {
      *this = of_field(s.data());
      return;
    }
    std::array<char, Name::kWidth> c;
    c.fill(' ');
    // A short name is copied byte by byte without a call: most are one to
    // three characters.
    const char* from = s.data();
    switch (s.size()) {
      case 11: c[10] = from[10]; [[fallthrough]];
      case 10: c[9] = from[9]; [[fallthrough]];
      case 9: c[8] = from[8]; [[fallthrough]];
      case 8: c[7] = from[7]; [[fallthrough]];
      case 7: c[6] = from[6]; [[fallthrough]];
      case 6: c[5] = from[5]; [[fallthrough]];
      case 5: c[4] = from[4]; [[fallthrough]];
      case 4: c[3] = from[3]; [[fallthrough]];
      case 3: c[2] = from[2]; [[fallthrough]];
      case 2: c[1] = from[1]; [[fallthrough]];
      case 1: c[0] = from[0]; [[fallthrough]];
      default: break;
    }
    *this = of_field(c.data());
  }
  // The key of a blank-padded field of twelve characters, as a reader that
  // fills the field while it scans the name has it.
  static NameKey of_field(const char* field) {
    NameKey k;
    std::memcpy(&k.head, field, sizeof k.head);
    std::memcpy(&k.tail, field + sizeof k.head, sizeof k.tail);
    return k;
  }
  // Whether slot holds this field; slot_head is its head word.
  bool same_field(const Name& slot, std::uint64_t slot_head) const {
    if (slot_head != head) return false;
    std::uint32_t t;
    std::memcpy(&t, slot.sub(9, Name::kWidth).data(), sizeof t);
    return t == tail;
  }
};
static_assert(Name::kWidth == 12);

// Every slot 1..N sits in the chain of its word's bucket, each chain in
// ascending slot order: walking a chain meets the matching slots in the
// order a walk over the whole table would.
template <int N>
class NameIndex {
 public:
  static_assert(N >= 1 && N <= 255);
  static constexpr int kBuckets = 64;

  // Every slot holds word.
  explicit NameIndex(std::uint64_t word) {
    std::size_t b = bucket(word);
    for (int i = N; i >= 1; --i) {
      next_[static_cast<std::size_t>(i)] = first_[b];
      first_[b] = static_cast<std::uint8_t>(i);
    }
  }

  // Slot i's word changes from old_word to new_word.
  void move(int i, std::uint64_t old_word, std::uint64_t new_word) {
    std::size_t from = bucket(old_word);
    std::size_t to = bucket(new_word);
    if (from == to) return;
    unlink(i, from);
    link(i, to);
  }

  // Slot i is renamed text: its field, the field's head word and its chain.
  void rename(int i, Name& field, std::uint64_t& word, std::string_view text) {
    field = text;
    std::uint64_t old = word;
    word = field.head_word();
    move(i, old, word);
  }

  // The first slot that may hold word, then the next after slot i; 0 ends.
  int first(std::uint64_t word) const { return first_[bucket(word)]; }
  int next(int i) const { return next_[static_cast<std::size_t>(i)]; }

 private:
  static std::size_t bucket(std::uint64_t word) {
    return static_cast<std::size_t>((word * 0x9E3779B97F4A7C15ULL) >> 58);
  }
  void unlink(int i, std::size_t b) {
    auto s = static_cast<std::uint8_t>(i);
    if (first_[b] == s) {
      first_[b] = next_[s];
    } else {
      std::uint8_t p = first_[b];
      while (next_[p] != s) p = next_[p];
      next_[p] = next_[s];
    }
    next_[s] = 0;
  }
  void link(int i, std::size_t b) {
    auto s = static_cast<std::uint8_t>(i);
    if (first_[b] == 0 || first_[b] > s) {
      next_[s] = first_[b];
      first_[b] = s;
      return;
    }
    std::uint8_t p = first_[b];
    while (next_[p] != 0 && next_[p] < s) p = next_[p];
    next_[s] = next_[p];
    next_[p] = s;
  }

  std::array<std::uint8_t, kBuckets> first_{};
  std::array<std::uint8_t, static_cast<std::size_t>(N) + 1> next_{};
};

}  // namespace vorn
