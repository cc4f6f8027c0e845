// Who owns what: deep copies of records, their release, and freeing and
// copying chunk trees (records handed over or duplicated).
#include <cstring>

#include "tests/codec/codec_support.h"
#include "tests/codec/record_table.h"
#include "tests/support/test_allocator.h"
#include "toolkit/codec/records.h"

namespace codectest {
namespace {

using namespace chunkwriter;

// Checks which chunk owns a record after it is copied, released or handed over, and that freeing
// takes exactly what a tree owns. Records are decoded from temporary files or made by
// InMemoryReference, then compared by pointer, by rendered text or by the number of live blocks in
// a TestAllocator. The source is often released before its copy is rendered, so that memory shared
// between them would show. The difference behind many of the cases is whether a record can be read
// from its file again.
class OwnershipTest : public CodecTest {};

// A chunk made in memory holding a PARENT_REFERENCE text.
Chunk* InMemoryReference(const char* text) {
  Chunk* chunk = NewChunk(0x80F0, 0, 0, NO_FILE_SLOT);
  // The text needs a block of its own because the record owns it and frees it on release, which a
  // literal could not stand. Such a reference therefore takes three blocks: chunk, record and
  // text.
  static_cast<StringData*>(AllocChunkData(chunk))->Text = DuplicateString(text);
  return chunk;
}

TEST_F(OwnershipTest, CopyOfEveryRecordKindSurvivesReleaseOfItsSource) {
  for (const RecordCase& row : RecordCases()) {
    SCOPED_TRACE(row.tag);
    ClearErrorList();
    FileChunk file(ChunkBytes(row.tag, {row.data}));
    ASSERT_NE(DecodeChunkData(file.chunk), nullptr);
    // Without a file slot the target cannot decode anything itself, so what it renders below can
    // only come from the copy.
    Chunk* target = NewChunk(row.tag, file.chunk->length, 0, NO_FILE_SLOT);
    DuplicateChunkData(file.chunk, target);
    ReleaseChunkData(file.chunk);
    EXPECT_EQ(file.chunk->data, nullptr);
    EXPECT_EQ(Render(*target), row.expected);
    EXPECT_FALSE(ErrorPending);
    FreeChunkTree(&target);
  }
}

// An existing record wins: the copy neither replaces nor frees it, so the pointer and the text
// both stay the same.
TEST_F(OwnershipTest, CopyIntoChunkThatHasARecordChangesNothing) {
  Chunk* source = InMemoryReference("SOURCE");
  Chunk* target = InMemoryReference("TARGET");
  void* before = target->data;
  DuplicateChunkData(source, target);
  EXPECT_EQ(target->data, before);
  EXPECT_EQ(Render(*target), "Text=\"TARGET\"");
  FreeChunkTree(&source);
  FreeChunkTree(&target);
}

// ReleaseFileChunkData drops a record only while its file is open to decode it again. The three
// cases are a chunk that never had a file, one whose file is open and one whose file was closed
// after the decode.
TEST_F(OwnershipTest, FileReleaseKeepsRecordsThatCannotBeReadAgain) {
  Chunk* inMemory = InMemoryReference("KEPT");
  ReleaseFileChunkData(inMemory);
  EXPECT_NE(inMemory->data, nullptr);

  FileChunk open(ChunkBytes(0xA000, {Str("OPEN")}));
  DecodeChunkData(open.chunk);
  ReleaseFileChunkData(open.chunk);
  EXPECT_EQ(open.chunk->data, nullptr);

  FileChunk closed(ChunkBytes(0xA000, {Str("CLOSED")}));
  DecodeChunkData(closed.chunk);
  closed.file.Close();
  ReleaseFileChunkData(closed.chunk);
  EXPECT_NE(closed.chunk->data, nullptr);
  FreeChunkTree(&inMemory);
}

// A short text read from the file shares its record's block; a long one has
// its own. Either goes with its record, and a copy has a text of its own.
TEST_F(OwnershipTest, ShortTextsShareTheirRecordsBlock) {
  struct Case {
    Bytes bytes;
    std::size_t blocks;
  };
  // The limit of 0x8002 is the chunk length, here 6 + 101 = 107, so a text of 100 characters fits.
  const Case cases[] = {{ChunkBytes(0xA000, {Str("SHORT")}), 1},
                        {ChunkBytes(0x8002, {Str(std::string(100, 'L'))}), 2}};
  for (const Case& c : cases) {
    FileChunk file(c.bytes);
    // Set up after the file and its chunk, so that the first count covers only what the decode
    // allocates.
    TestAllocator allocator;
    const auto* d = static_cast<const StringData*>(DecodeChunkData(file.chunk));
    ASSERT_NE(d, nullptr);
    ASSERT_NE(d->Text, nullptr);
    EXPECT_EQ(allocator.liveBlocks(), c.blocks);
    Chunk* copy = NewChunk(file.chunk->tag, file.chunk->length, 0, NO_FILE_SLOT);
    DuplicateChunkData(file.chunk, copy);
    ReleaseChunkData(file.chunk);
    EXPECT_EQ(allocator.liveBlocks(), 3u) << "the copy: its chunk, its record and its text";
    // Nine characters reach three letters into the text: five for the field name and equals sign,
    // one for the quote, then "SHO" or "LLL".
    EXPECT_EQ(Render(*copy).substr(0, 9), c.blocks == 1 ? "Text=\"SHO" : "Text=\"LLL");
    FreeChunkTree(&copy);
    EXPECT_EQ(allocator.liveBlocks(), 0u);
    EXPECT_FALSE(ErrorPending);
  }
}

// Setting Bytes to null is how a caller takes the bytes over: the release then leaves them alone,
// and the caller has to free them with ToolkitFree.
TEST_F(OwnershipTest, ReleasingBlobWhoseBytesWereTakenFreesOnlyTheRecord) {
  FileChunk file(ChunkBytes(0xA320, {Raw("EXTRA")}));
  auto* blob = static_cast<BlobData*>(DecodeChunkData(file.chunk));
  uint8_t* taken = blob->Bytes;
  blob->Bytes = nullptr;
  ReleaseChunkData(file.chunk);
  EXPECT_EQ(std::memcmp(taken, "EXTRA", 5), 0);
  ToolkitFree(taken);
}

TEST_F(OwnershipTest, TreeCopyHandsFileRecordsOverAndDuplicatesInMemoryOnes) {
  OpenFile file(ChunkBytes(0xB010, {Str("NODE"), I16(0), I16(0), U16(0xFFFF)}));
  Chunk* header = NewChunk(0xB010, 16, 0, file.slot());
  // A value unlike the read slot's role in the test, there only to show that the copy carries it
  // over.
  header->writeSlot = 7;
  header->firstChild = InMemoryReference("PARENT");
  Chunk* sibling = NewChunk(0xB030, 8, 16, file.slot());
  header->next = sibling;
  void* fileRecord = DecodeChunkData(header);

  Chunk* copy = nullptr;
  CopyChunkTree(header, &copy);
  ASSERT_NE(copy, nullptr);
  // The same pointer, not an equal record: the file record moves to the copy and the source is
  // left without one.
  EXPECT_EQ(copy->data, fileRecord);
  EXPECT_EQ(header->data, nullptr);
  EXPECT_EQ(copy->tag, 0xB010u);
  EXPECT_EQ(copy->length, 16u);
  EXPECT_EQ(copy->readSlot, file.slot());
  EXPECT_EQ(copy->writeSlot, 7);
  // The copy covers the chunk and what lies below it; the sibling behind it is not followed.
  EXPECT_EQ(copy->next, nullptr);
  ASSERT_NE(copy->firstChild, nullptr);
  // An in-memory record could not be read again by the source, so it is duplicated and both trees
  // keep one.
  EXPECT_NE(copy->firstChild->data, header->firstChild->data);

  header->next = nullptr;
  // The source goes first, so the text rendered next must belong to the copy.
  FreeChunkTree(&header);
  EXPECT_EQ(Render(*copy->firstChild), "Text=\"PARENT\"");
  EXPECT_FALSE(ErrorPending);
  FreeChunkTree(&copy);
  FreeChunkTree(&sibling);
}

TEST_F(OwnershipTest, TreeCopyHandsOverEvenWhenTheFileWasClosed) {
  FileChunk file(ChunkBytes(0xA000, {Str("NAME")}));
  void* record = DecodeChunkData(file.chunk);
  file.file.Close();
  Chunk* copy = nullptr;
  CopyChunkTree(file.chunk, &copy);
  EXPECT_EQ(copy->data, record);
  EXPECT_EQ(file.chunk->data, nullptr);
  // With the file closed the source cannot get its record back, so after a copy only the new tree
  // may be relied on for file records.
  EXPECT_EQ(DecodeChunkData(file.chunk), nullptr);
  FreeChunkTree(&copy);
}

// The copy keeps the read slot and position, so it can decode later on its own; until then it
// renders as an empty line.
TEST_F(OwnershipTest, CopyOfChunkWithoutRecordDecodesFromTheSameFile) {
  FileChunk file(ChunkBytes(0xA000, {Str("LATER")}));
  Chunk* copy = nullptr;
  CopyChunkTree(file.chunk, &copy);
  EXPECT_EQ(Render(*copy), "");
  DecodeChunkData(copy);
  EXPECT_EQ(Render(*copy), "Text=\"LATER\"");
  FreeChunkTree(&copy);
}

TEST_F(OwnershipTest, TreeCopyWithoutSourceOrPlaceIsAnInvalidArgument) {
  Chunk* copy = nullptr;
  CopyChunkTree(nullptr, &copy);
  Chunk* chunk = NewChunk(0xA000, 6, 0, NO_FILE_SLOT);
  CopyChunkTree(chunk, nullptr);
  EXPECT_EQ(RecordedCodes(), (std::vector<int32_t>{ERR_INVALID_ARG, ERR_INVALID_ARG}));
  FreeChunkTree(&chunk);
}

TEST_F(OwnershipTest, FreeingATreeFreesEverySubtreeButNotTheNextSibling) {
  for (int children = 1; children <= 3; ++children) {
    // A fresh allocator for each round counts the whole tree. With two children there are 12
    // blocks before the free: the root, four per child and three for the sibling.
    TestAllocator counting;
    Chunk* root = NewChunk(0x3DAA, 0, 0, NO_FILE_SLOT);
    Chunk** tail = &root->firstChild;
    for (int i = 0; i < children; ++i) {
      *tail = NewChunk(0xAFFF, 0, 0, NO_FILE_SLOT);
      (*tail)->firstChild = InMemoryReference("CHILD");
      // Points at the new chunk's own next link, so the following child is chained behind it
      // without walking the list.
      tail = &(*tail)->next;
    }
    Chunk* sibling = InMemoryReference("SIBLING");
    root->next = sibling;
    FreeChunkTree(&root);
    EXPECT_EQ(root, nullptr);
    EXPECT_EQ(counting.liveBlocks(), 3u);  // the sibling, its record and its text
    EXPECT_EQ(Render(*sibling), "Text=\"SIBLING\"");
    FreeChunkTree(&sibling);
    EXPECT_EQ(counting.liveBlocks(), 0u);
  }
}

// Covers both forms of nothing: no pointer to a tree at all, and a pointer to a tree that is null.
TEST_F(OwnershipTest, FreeingNothingDoesNothing) {
  FreeChunkTree(nullptr);
  Chunk* none = nullptr;
  FreeChunkTree(&none);
  EXPECT_EQ(none, nullptr);
  EXPECT_FALSE(ErrorPending);
}

// Neither walk may recurse along a sibling chain or, for freeing, at all.
TEST_F(OwnershipTest, VeryWideAndVeryDeepTreesAreCopiedAndFreed) {
  constexpr int kWide = 200000;
  Chunk* wide = NewChunk(0x3DAA, 0, 0, NO_FILE_SLOT);
  Chunk** tail = &wide->firstChild;
  for (int i = 0; i < kWide; ++i) {
    *tail = NewChunk(0xAFFF, 0, 0, NO_FILE_SLOT);
    tail = &(*tail)->next;
  }
  Chunk* copy = nullptr;
  // Only the wide tree is copied; the deep one below is just freed, as a copy may still recurse
  // from parent to child.
  CopyChunkTree(wide, &copy);
  int copied = 0;
  for (Chunk* child = copy->firstChild; child != nullptr; child = child->next) ++copied;
  EXPECT_EQ(copied, kWide);
  FreeChunkTree(&copy);
  FreeChunkTree(&wide);

  Chunk* deep = NewChunk(0x3DAA, 0, 0, NO_FILE_SLOT);
  Chunk* bottom = deep;
  // One stack frame per level would run to half a million here, enough to overflow a usual stack.
  for (int i = 0; i < 500000; ++i) {
    bottom->firstChild = NewChunk(0xAFFF, 0, 0, NO_FILE_SLOT);
    bottom = bottom->firstChild;
  }
  FreeChunkTree(&deep);
  EXPECT_EQ(deep, nullptr);
  EXPECT_FALSE(ErrorPending);
}

}  // namespace
}  // namespace codectest
