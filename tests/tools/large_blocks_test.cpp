// The tool's allocator for large toolkit blocks: blocks from shared regions
// stay apart and writable, small ones go elsewhere, and every region goes
// back to the system once its last block is released, in any order.
#include "tools/mli/large_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kBlock = 768u << 10;

TEST(LargeBlocks, RegionsHoldManyBlocksAndAreReturnedWithTheirLast) {
  if (large_blocks::RegionsInUse() != 0) GTEST_SKIP() << "regions held by someone else";
  std::vector<unsigned char*> blocks;
  for (int i = 0; i < 100; ++i) {  // about 75 MiB: more than one region
    auto* block = static_cast<unsigned char*>(large_blocks::Allocate(kBlock, nullptr));
    ASSERT_NE(block, nullptr);
    std::memset(block, i, kBlock);
    blocks.push_back(block);
  }
#if !defined(_WIN32)
  EXPECT_GT(large_blocks::RegionsInUse(), 1u);
#endif
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(blocks[i][0], i);  // no block overlaps the next
    EXPECT_EQ(blocks[i][kBlock - 1], i);
  }
  std::shuffle(blocks.begin(), blocks.end(), std::mt19937(7));
  for (unsigned char* block : blocks) large_blocks::Release(block, nullptr);
  EXPECT_EQ(large_blocks::RegionsInUse(), 0u);
}

TEST(LargeBlocks, SmallAndOversizedBlocksTakeNoRegion) {
  if (large_blocks::RegionsInUse() != 0) GTEST_SKIP() << "regions held by someone else";
  for (std::size_t size :
       {std::size_t{0}, std::size_t{48}, std::size_t{64u << 10}, std::size_t{64u << 20}}) {
    void* block = large_blocks::Allocate(size, nullptr);
    ASSERT_NE(block, nullptr) << size;
    EXPECT_EQ(large_blocks::RegionsInUse(), 0u) << size;
    large_blocks::Release(block, nullptr);
  }
}

}  // namespace
