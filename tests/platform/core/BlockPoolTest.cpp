#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/BlockPool.h"

using platform::BlockPool;

namespace {

struct Held {
  unsigned char* at;
  size_t bytes;
  unsigned char mark;
};

void Fill(Held& h) { std::memset(h.at, h.mark, h.bytes); }
bool Intact(const Held& h) {
  return std::all_of(h.at, h.at + h.bytes, [&](unsigned char b) { return b == h.mark; });
}

// Blocks of every size class and beyond it, freed in a scattered order and taken again: each
// stays aligned, none overlaps another (every byte keeps its owner's mark), and freed blocks
// of a class serve that class again.
TEST(BlockPoolTest, BlocksStayAlignedApartAndAreReused) {
  std::vector<Held> held;
  const size_t sizes[] = {1, 8, 16, 17, 40, 48, 200, 240, 272, 511, 512, 513, 4000};
  for (int round = 0; round < 300; ++round)
    for (size_t bytes : sizes) {
      Held h{static_cast<unsigned char*>(BlockPool::Allocate(bytes)), bytes,
             static_cast<unsigned char>(held.size() * 31 + 7)};
      ASSERT_EQ(reinterpret_cast<uintptr_t>(h.at) % BlockPool::Alignment, 0u) << bytes;
      Fill(h);
      held.push_back(h);
    }
  for (const Held& h : held) ASSERT_TRUE(Intact(h)) << h.bytes;

  // Every third block back, then the same sizes asked again.
  std::vector<Held> kept, freed;
  for (size_t i = 0; i < held.size(); ++i) (i % 3 == 0 ? freed : kept).push_back(held[i]);
  for (const Held& h : freed) BlockPool::Free(h.at, h.bytes);
  size_t slabs = BlockPool::SlabBytes();
  for (Held h : freed) {
    h.at = static_cast<unsigned char*>(BlockPool::Allocate(h.bytes));
    h.mark = static_cast<unsigned char>(h.mark + 1);
    Fill(h);
    kept.push_back(h);
  }
  EXPECT_EQ(BlockPool::SlabBytes(), slabs) << "freed blocks were not reused";
  for (const Held& h : kept) EXPECT_TRUE(Intact(h)) << h.bytes;
  for (const Held& h : kept) BlockPool::Free(h.at, h.bytes);
}

// The allocator a container uses: a list that grows past the pool's largest block moves to
// the heap and back without losing what it holds.
TEST(BlockPoolTest, ContainersGrowAcrossTheLargestBlock) {
  std::vector<uint64_t, platform::PoolAllocator<uint64_t>> list;
  for (uint64_t i = 0; i < 1000; ++i) list.push_back(i * i);
  for (uint64_t i = 0; i < 1000; ++i) ASSERT_EQ(list[i], i * i);
  list.resize(10);
  list.shrink_to_fit();
  EXPECT_EQ(list.back(), 81u);
}

}  // namespace
