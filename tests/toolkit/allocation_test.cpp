// Running out of memory: every allocation of opening a file and of loading a
// database is failed in turn; each run must end in success (a whole tree) or
// a recorded ERR_NO_MEM, and must leave no block behind.
#include <string>
#include <vector>

#include "tests/toolkit/toolkit_test_support.h"
#include "toolkit/database.h"

namespace {

using chunkwriter::Bytes;
using chunkwriter::ChunkBytes;
using chunkwriter::Str;
using toolkit_test::OpenedFile;

class AllocationFailureTest : public toolkit_test::ToolkitTest {
 protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    // The file table is made once per process and kept; make it now, so
    // that it is not counted as a block left behind.
    OpenedFile warmUp(ChunkBytes(0x3DAA));
  }
};

TEST_F(AllocationFailureTest, OpeningAFileRecordsNoMemAndLeaksNothing) {
  chunkwriter::TempFile temp(ChunkBytes(0x3DAA));
  const std::vector<std::vector<int32_t>> expected = {
      {ERR_NO_MEM, ERR_INIT_FAILED},  // the record
      {ERR_NO_MEM},                   // the path copy
      {},                             // the read window: the record's spare one instead
  };
  for (int failAt = 1;; ++failAt) {
    ClearErrorList();
    TestAllocator allocator(failAt);
    ChunkFile* file = OpenChunkFile(temp.path().c_str(), "r");
    const bool faultInjected = allocator.faultInjected();
    if (failAt <= int(expected.size())) {
      EXPECT_EQ(RecordedCodes(), expected[size_t(failAt - 1)]) << failAt;
      EXPECT_EQ(file != nullptr, expected[size_t(failAt - 1)].empty()) << failAt;
    }
    if (file != nullptr) {
      SelectChunkFile(file);
      EXPECT_EQ(TellCurrentFile(), 0);
    }
    CloseChunkFile(file);
    EXPECT_EQ(allocator.liveBlocks(), 0u) << failAt;
    SetToolkitAllocator(nullptr);
    if (!faultInjected) {
      EXPECT_FALSE(ErrorPending);
      EXPECT_GT(failAt, int(expected.size()));
      break;
    }
  }
}

TEST_F(AllocationFailureTest, MovingAReaderAsideRecordsNoMemAndLeaksNothing) {
  constexpr int kReaderRequests = 3;  // record, path copy, read window
  const std::vector<std::vector<int32_t>> expected = {
      {ERR_NO_MEM, ERR_INIT_FAILED},  // the writer's record
      {ERR_NO_MEM},                   // its path copy
      {ERR_NO_MEM},                   // the reader's new path (a writer has no window)
  };
  for (int failAt = kReaderRequests + 1;; ++failAt) {
    ClearErrorList();
    chunkwriter::TempFile temp(ChunkBytes(0x3DAA));
    TestAllocator allocator(failAt);
    ChunkFile* reader = OpenChunkFile(temp.path().c_str(), "r");
    ASSERT_NE(reader, nullptr);
    ChunkFile* writer = OpenChunkFile(temp.path().c_str(), "w");
    const bool faultInjected = allocator.faultInjected();
    const size_t step = size_t(failAt - kReaderRequests - 1);
    if (step < expected.size()) {
      EXPECT_EQ(RecordedCodes(), expected[step]) << failAt;
      EXPECT_EQ(writer != nullptr, expected[step].empty()) << failAt;
    }
    CloseChunkFile(writer);
    CloseChunkFile(reader);
    EXPECT_EQ(allocator.liveBlocks(), 0u) << failAt;
    SetToolkitAllocator(nullptr);
    if (!faultInjected) break;
  }
}

TEST_F(AllocationFailureTest, LoadingRecordsNoMemAndLeaksNothing) {
  const Bytes entry = ChunkBytes(0xAFFF, {ChunkBytes(0xA000, {Str("RED")}),
                                          ChunkBytes(0xA010, {ChunkBytes(0x0011, {Str("ab")})})});
  OpenedFile file(ChunkBytes(0x3DAA, {entry, entry, entry}));
  for (int failAt = 1;; ++failAt) {
    ClearErrorList();
    TestAllocator allocator(failAt);
    ChunkDatabase* database = nullptr;
    InitChunkDatabase(&database);
    if (database != nullptr) LoadChunkDatabase(file.get(), database);
    const bool faultInjected = allocator.faultInjected();
    const std::vector<int32_t> codes = RecordedCodes();
    if (faultInjected) {
      ASSERT_FALSE(codes.empty()) << failAt;
      EXPECT_EQ(codes.front(), ERR_NO_MEM) << failAt;
      if (database != nullptr) {
        EXPECT_EQ(codes.back(), ERR_CREATING_DATABASE) << failAt;
      }
    } else {
      EXPECT_TRUE(codes.empty());
      EXPECT_GE(failAt, 4);  // at least the database, its root and a block for 12 chunks
    }
    FreeChunkDatabase(&database);
    EXPECT_EQ(allocator.liveBlocks(), 0u) << failAt;
    SetToolkitAllocator(nullptr);
    if (!faultInjected) break;
  }
}

TEST_F(AllocationFailureTest, NameIndexWithoutRoomForPairsIsLeftEmpty) {
  TestAllocator allocator(2);
  NameIndex* index = nullptr;
  InitNameIndex(&index, 3);
  ASSERT_NE(index, nullptr);
  EXPECT_EQ(index->pairCount, 0u);
  EXPECT_EQ(index->pairs, nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_NO_MEM});
  FreeNameIndex(&index);
  EXPECT_EQ(index, nullptr);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
}

// Names kept in the index's blocks and names of their own (set by hand)
// are each freed as what they are; a block that cannot be had costs that one
// name only.
TEST_F(AllocationFailureTest, KeptNamesShareBlocksAndAFailedBlockCostsOneName) {
  TestAllocator allocator;
  NameIndex* index = nullptr;
  InitNameIndex(&index, 5);
  ASSERT_EQ(index->pairCount, 5u);
  const std::string longName(3000, 'x');  // more than a first block holds
  EXPECT_TRUE(KeepIndexName(index, &index->pairs[0], "RED"));
  index->pairs[1].name = DuplicateString("BLUE");
  EXPECT_TRUE(KeepIndexName(index, &index->pairs[2], longName.c_str()));
  allocator.FailNext(1);
  EXPECT_FALSE(KeepIndexName(index, &index->pairs[3], longName.c_str()));
  EXPECT_TRUE(KeepIndexName(index, &index->pairs[4], "GREEN"));
  EXPECT_STREQ(index->pairs[0].name, "RED");
  EXPECT_STREQ(index->pairs[1].name, "BLUE");
  EXPECT_EQ(index->pairs[2].name, longName);
  EXPECT_EQ(index->pairs[3].name, nullptr);
  EXPECT_STREQ(index->pairs[4].name, "GREEN");
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{});
  FreeNameIndex(&index);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
}

}  // namespace
