// Running out of memory at each allocation in turn while decoding, copying
// records and copying trees: ERR_NO_MEM is recorded, every record left
// attached is whole enough to walk and release, and nothing leaks.
#include <algorithm>

#include "tests/codec/codec_support.h"
#include "tests/codec/record_table.h"
#include "toolkit/codec/field_access.h"
#include "toolkit/codec/records.h"

namespace codectest {
namespace {

using namespace chunkwriter;

class AllocationFailureTest : public CodecTest {};

// Every owned array that is missing has a count of 0, so no reader of the
// record can step into an array that was never allocated.
bool ArraysMatchCounts(const Chunk& chunk) {
  // An unknown tag or a chunk without a record has no arrays to check.
  const TagEntry* entry = FindTagEntry(chunk.tag);
  if (entry == nullptr || chunk.data == nullptr) return true;
  for (uint8_t i = 0; i < entry->kind->fieldCount; ++i) {
    const FieldLayout& field = entry->kind->fields[i];
    if (field.type == FieldType::KeyTrack) {
      const auto* track = static_cast<const KeyTrackData*>(chunk.data);
      // Missing values count as a fault only for tags whose keys carry values; a 0xB029 track, for
      // one, has keys alone.
      bool valuesMissing = entry->keyValue != KeyValue::None && track->Values == nullptr;
      if ((track->Keys == nullptr || valuesMissing) && track->Track.KeyCount != 0) return false;
    } else if (field.type == FieldType::List || field.type == FieldType::LengthList ||
               field.type == FieldType::Blob) {
      if (LoadPointer(chunk.data, field.offset) == nullptr && LoadCount(chunk.data, field) != 0) {
        return false;
      }
    }
  }
  return true;
}

// Searches the whole list because a failed decode may record other errors beside this one; the
// copy tests compare the full list instead.
bool Recorded(int32_t code) {
  std::vector<int32_t> codes = RecordedCodes();
  return std::find(codes.begin(), codes.end(), code) != codes.end();
}

TEST_F(AllocationFailureTest, DecodingEveryRecordKind) {
  for (const RecordCase& row : RecordCases()) {
    SCOPED_TRACE(row.tag);
    FileChunk file(ChunkBytes(row.tag, {row.data}));
    // Each round fails one allocation later than the last, until a round finishes with no fault
    // injected. A record needing three allocations takes four rounds, the fourth being the
    // undisturbed one.
    for (std::size_t failAt = 1;; ++failAt) {
      ClearErrorList();
      TestAllocator failing(failAt);
      DecodeChunkData(file.chunk);
      EXPECT_TRUE(ArraysMatchCounts(*file.chunk)) << "allocation " << failAt;
      // The text is not compared; rendering serves to walk every field of the partly built record.
      Render(*file.chunk);
      // Releasing detaches the record, so the next round decodes afresh instead of getting the
      // same one back. The chunk itself was made before the allocator and is not in its count.
      ReleaseChunkData(file.chunk);
      EXPECT_EQ(failing.liveBlocks(), 0u);
      // The undisturbed round leaves here, before the check for an error it has no reason to
      // record.
      if (!failing.faultInjected()) break;
      EXPECT_TRUE(Recorded(ERR_NO_MEM)) << "allocation " << failAt;
    }
  }
}

TEST_F(AllocationFailureTest, CopyingEveryRecordKind) {
  for (const RecordCase& row : RecordCases()) {
    SCOPED_TRACE(row.tag);
    ClearErrorList();
    FileChunk file(ChunkBytes(row.tag, {row.data}));
    // The source is decoded before any failing allocator exists, so the numbered allocations are
    // those of the copy alone.
    DecodeChunkData(file.chunk);
    Chunk* target = NewChunk(row.tag, file.chunk->length, 0, NO_FILE_SLOT);
    for (std::size_t failAt = 1;; ++failAt) {
      ClearErrorList();
      TestAllocator failing(failAt);
      DuplicateChunkData(file.chunk, target);
      bool failed = failing.faultInjected();
      if (failed) {
        // Copying is stricter than decoding: a failure may leave no partial record on the target,
        // and exactly one error is recorded.
        EXPECT_EQ(target->data, nullptr) << "allocation " << failAt;
        EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_NO_MEM});
      } else {
        EXPECT_EQ(Render(*target), row.expected);
      }
      ReleaseChunkData(target);
      EXPECT_EQ(failing.liveBlocks(), 0u);
      if (!failed) break;
    }
    FreeChunkTree(&target);
  }
}

TEST_F(AllocationFailureTest, CopyingATreeOfInMemoryRecords) {
  // No chunk of this tree has a file slot, so the copies can take their texts only from the
  // records in memory.
  Chunk* root = NewChunk(0xB010, 0, 0, NO_FILE_SLOT);
  for (const char* text : {"ONE", "TWO"}) {
    Chunk* reference = NewChunk(0x80F0, 0, 0, NO_FILE_SLOT);
    // The record takes over the duplicated string, which is released with the tree at the end.
    static_cast<char**>(AllocChunkData(reference))[0] = DuplicateString(text);
    reference->next = root->firstChild;
    root->firstChild = reference;
  }
  for (std::size_t failAt = 1;; ++failAt) {
    ClearErrorList();
    TestAllocator failing(failAt);
    Chunk* copy = nullptr;
    CopyChunkTree(root, &copy);
    bool failed = failing.faultInjected();
    if (failed) {
      EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_NO_MEM});
    }
    // The copy is freed after failed rounds too, so a partly built tree must be releasable and
    // leave no live block.
    FreeChunkTree(&copy);
    EXPECT_EQ(failing.liveBlocks(), 0u);
    if (!failed) break;
  }
  FreeChunkTree(&root);
}

}  // namespace
}  // namespace codectest
