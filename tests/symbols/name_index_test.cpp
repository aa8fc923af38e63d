// The name index: a chain walk finds the slots a walk over the whole table
// finds, in the same order, whatever the words were changed to.
#include "symbols/name_index.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace vorn {
namespace {

TEST(NameIndex, ChainsHoldEverySlotInTableOrder) {
  constexpr int kSlots = 40;
  // Few words, so that chains are long and many slots share a word.
  const std::array<std::uint64_t, 6> words = {
      0x2020202020202020ULL, 0x2020202020202046ULL, 0x2020202020203158ULL, 0x2020202020203258ULL, 1, 2};
  std::array<std::uint64_t, kSlots + 1> word{};
  word.fill(words[0]);
  NameIndex<kSlots> index(words[0]);
  std::uint64_t x = 7;
  auto next = [&x] { return (x = x * 6364136223846793005ULL + 1442695040888963407ULL) >> 33; };
  for (int step = 0; step < 2000; ++step) {
    int slot = 1 + static_cast<int>(next() % kSlots);
    std::uint64_t w = words[next() % words.size()];
    index.move(slot, word[static_cast<std::size_t>(slot)], w);
    word[static_cast<std::size_t>(slot)] = w;
    for (std::uint64_t probe : words) {
      std::vector<int> scan;
      for (int i = 1; i <= kSlots; ++i)
        if (word[static_cast<std::size_t>(i)] == probe) scan.push_back(i);
      std::vector<int> walk;
      int last = 0;
      for (int i = index.first(probe); i != 0; i = index.next(i)) {
        ASSERT_GT(i, last) << "chain out of order at step " << step;
        last = i;
        if (word[static_cast<std::size_t>(i)] == probe) walk.push_back(i);
      }
      ASSERT_EQ(walk, scan) << "step " << step;
    }
  }
}

}  // namespace
}  // namespace vorn
