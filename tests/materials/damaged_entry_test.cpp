// Damaged entries and exhausted memory: long and unreadable names, entries
// without a name, a copy that cannot be made, and the next entry read after
// a damaged one.
#include "materials/entry_reader.h"

#include <algorithm>

#include "material_fixture.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"

namespace materialtest {
namespace {

using chunkwriter::Filled;
using chunkwriter::U16;
using chunkwriter::U32;
using chunkwriter::U8;

class DamagedEntryTest : public ::testing::Test {
 protected:
  // The error list is shared by the whole process, so a test that checks ErrorPending or the
  // recorded codes must not inherit errors from the one before it.
  void SetUp() override { ClearErrorList(); }
};

// Points a loaded chunk past the end of its file, as if the file had been
// cut short after loading: decoding it then fails.
void MoveBehindEnd(Chunk* chunk, const LoadedFile& file) {
  // Position equals size, so not one byte can be read there. The tag and links stay as loaded, so
  // the tree itself still looks intact.
  chunk->position = file.file()->size;
}

// Counts from 0 and gives null past the last child. Callers here use the result unchecked, so n
// must match the fixture they built.
Chunk* NthChild(Chunk* parent, int n) {
  Chunk* child = parent->firstChild;
  while (n-- > 0 && child != nullptr) child = child->next;
  return child;
}

TEST_F(DamagedEntryTest, LongNamesNeverOverflowTheirFields) {
  // Loading refuses map names over 12 characters, so a 16-character one can
  // only come from a tree made in memory.
  Chunk* block = nullptr;
  CreateChunk(&block);
  block->tag = 0xA200;
  Chunk* mapName = nullptr;
  CreateChunk(&mapName);
  mapName->tag = 0xA300;
  static_cast<StringData*>(AllocChunkData(mapName))->Text = DuplicateString("ABCDEFGHIJKLMNOP");
  AppendChild(block, mapName);

  MapRecord map;
  InitMapRecord(&map);
  map.amount = 0.3f;  // the field right behind the name; its low byte is not zero
  ReadMapBlock(block, &map);
  // Sixteen letters go in and fifteen come out: the P gives way to the terminator, and cutting the
  // name is not an error.
  EXPECT_STREQ(map.fileName, "ABCDEFGHIJKLMNO");
  // Compared exactly, because the low byte of 0.3f is 0x9A: on a little-endian machine a
  // terminator written one place too far would turn it to zero and change the value slightly.
  EXPECT_EQ(map.amount, 0.3f);
  EXPECT_FALSE(ErrorPending);
  FreeChunkTree(&block);

  // A material name may use all 16 characters of its field.
  LoadedFile file(Library({Entry({Name("SIXTEEN CHARS AB")})}));
  OwnedRecord r;
  ReadMaterialByIndex(file.db(), 0, &r.record);
  EXPECT_STREQ(r->name, "SIXTEEN CHARS AB");
}

TEST_F(DamagedEntryTest, UnreadableNamesKeepTheEarlierValue) {
  LoadedFile file(Library({Entry({Name("GOOD"), Tag(0xA200, {MapName("OAK.GIF")}), Name("LATE"),
                                  Tag(0xA200, {MapName("LATE.GIF")}), Tag(0xA081)})}));
  // Counting builds the index while the names are still readable, so the errors checked below come
  // from reading the material and not from indexing it.
  ASSERT_EQ(CountMaterials(file.db()), 1u);
  Chunk* entry = FindMaterialEntry(file.db(), 0);
  // Children 2 and 3 are the second name and the second map block. For the block only the map name
  // inside it is moved, so the reader still enters the block and fails on the value.
  MoveBehindEnd(NthChild(entry, 2), file);
  MoveBehindEnd(NthChild(entry, 3)->firstChild, file);

  OwnedRecord r;
  ReadMaterialByIndex(file.db(), 0, &r.record);
  EXPECT_STREQ(r->name, "GOOD");
  EXPECT_STREQ(r->texture1.fileName, "OAK.GIF");
  EXPECT_TRUE(r->twoSided) << "a failed decode does not stop the read";
  const std::vector<int32_t> codes = RecordedCodes();
  ASSERT_FALSE(codes.empty());
  for (int32_t code : codes) EXPECT_EQ(code, ERR_READING_FILE);
}

TEST_F(DamagedEntryTest, EntriesWithoutReadableNameAreIndexedUnderEmptyName) {
  LoadedFile file(
      Library({Entry({Name("A")}), Entry({Tag(0xA081)}), Entry({Name("C")}), Entry({Name("D")})}));
  // Must come before the first count, because the index reads the names when it is built. Entry 3
  // then has a name chunk that cannot be decoded, while entry 1 has no name chunk at all.
  MoveBehindEnd(NthChild(file.db()->root, 3)->firstChild, file);
  EXPECT_EQ(CountMaterials(file.db()), 4u);
  // One error for four entries: a missing name is accepted silently, and only the unreadable one
  // is recorded.
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_READING_FILE});
  const NameIndex* index = file.db()->materialIndex;
  ASSERT_EQ(index->pairCount, 4u);
  const char* expected[] = {"A", "", "C", ""};
  for (uint32_t i = 0; i < 4; ++i) {
    ASSERT_NE(index->pairs[i].name, nullptr);
    EXPECT_STREQ(index->pairs[i].name, expected[i]);
    // Unnamed entries keep their place, so index i still means the i-th entry of the file.
    EXPECT_EQ(index->pairs[i].chunk, NthChild(file.db()->root, static_cast<int>(i)));
  }

  ClearErrorList();
  OwnedRecord unnamed, third;
  ReadMaterialByIndex(file.db(), 1, &unnamed.record);
  ReadMaterialByIndex(file.db(), 2, &third.record);
  EXPECT_STREQ(unnamed->name, "");
  EXPECT_TRUE(unnamed->twoSided);
  EXPECT_STREQ(third->name, "C");
}

// A procedural buffer held by a tree made in memory stays with that tree,
// so the material gets its own copy; without memory for it the read stops.
TEST_F(DamagedEntryTest, ProceduralBytesMadeInMemoryAreCopiedOrStopTheRead) {
  Chunk* entry = nullptr;
  CreateChunk(&entry);
  entry->tag = 0xAFFF;
  Chunk* extra = nullptr;
  CreateChunk(&extra);
  extra->tag = 0xA320;
  auto* blob = static_cast<BlobData*>(AllocChunkData(extra));
  blob->ByteCount = 3;
  blob->Bytes = static_cast<uint8_t*>(ToolkitAlloc(3));
  for (uint8_t i = 0; i < 3; ++i) blob->Bytes[i] = static_cast<uint8_t>(7 + i);
  AppendChild(entry, extra);
  Chunk* flag = nullptr;
  CreateChunk(&flag);
  flag->tag = 0xA081;
  // The flag stands behind the buffer on purpose: whether it is set afterwards shows if the read
  // went on past the copy.
  AppendChild(entry, flag);

  for (bool failing : {false, true}) {
    SCOPED_TRACE(failing);
    ClearErrorList();
    // Created after the tree, so the live blocks counted below are those of the record and its
    // copy, and not those of the tree.
    TestAllocator allocator;
    MaterialRecord* r = nullptr;
    InitMaterialRecord(&r);
    // Armed only once the record exists, so that the first request to fail is the one for the copy
    // of the three bytes.
    if (failing) allocator.FailNext(1);
    ReadMaterialEntry(entry, &r);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(blob->Bytes[0], 7) << "the tree keeps its own bytes";
    if (failing) {
      EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_NO_MEM});
      EXPECT_EQ(r->texture1.extraData, nullptr);
      EXPECT_FALSE(r->twoSided) << "nothing is read past the failed copy";
    } else {
      EXPECT_FALSE(ErrorPending);
      ASSERT_EQ(r->texture1.extraDataSize, 3u);
      EXPECT_NE(r->texture1.extraData, blob->Bytes);
      EXPECT_EQ(Bytes(r->texture1.extraData, r->texture1.extraData + 3), (Bytes{7, 8, 9}));
      EXPECT_TRUE(r->twoSided);
    }
    FreeMaterialRecord(&r);
    EXPECT_EQ(allocator.liveBlocks(), 0u);
  }
  FreeChunkTree(&entry);
}

// Two tests below take their expected values from this entry. The diffuse colour is 4, 5, 6
// because 0x0012 beats 0x0011, the bump amount is 0.7 because the word 70 replaces the 10 percent,
// and 0x0080 gives tint mode 2.
const std::vector<Bytes> kRichEntry = {
    Name("RICH"),
    Tag(0xA010, {Rgb(0x0011, 10, 20, 30)}),
    Tag(0xA020, {Rgb(0x0011, 1, 2, 3), Rgb(0x0012, 4, 5, 6)}),
    Tag(0xA040, {IntPercent(40)}),
    Tag(0xA081),
    Tag(0xA200, {IntPercent(60), MapName("WOOD.GIF"), Word(0xA351, 0x0080)}),
    Tag(0xA230, {MapName("BUMP.GIF"), IntPercent(10), Word(0xA252, 70)}),
    Tag(0xA324, {Filled(24, 3)}),
    Tag(0xA310, {U8(0), U8(0), U16(0x19), U32(128), U32(2)}),
};

TEST_F(DamagedEntryTest, EveryAllocationFailureEndsCleanly) {
  // Round k lets the k-th request after arming fail. The sweep has covered each request once a
  // round ends without an injected failure, and that round must give the complete material.
  for (long k = 1;; ++k) {
    SCOPED_TRACE(k);
    ClearErrorList();
    PrepareFileTable();
    TestAllocator allocator;
    bool injected = false;
    {
      // Loaded before the failure is armed, so the fixture itself cannot fail, and inside the
      // inner scope, so it is closed before the live blocks are counted.
      LoadedFile file(Library({Entry({Name("FIRST")}), Entry(kRichEntry)}));
      ASSERT_FALSE(ErrorPending);
      allocator.FailNext(k);
      const uint32_t count = CountMaterials(file.db());
      ClearErrorList();  // as the driver does before each material
      MaterialRecord* r = nullptr;
      ReadMaterialByIndex(file.db(), 1, &r);
      injected = allocator.faultInjected();
      if (!injected) {
        EXPECT_EQ(count, 2u);
        EXPECT_FALSE(ErrorPending);
        ASSERT_NE(r, nullptr);
        EXPECT_STREQ(r->name, "RICH");
        EXPECT_FLOAT_EQ(r->bumpMap.amount, 0.7f);
        EXPECT_EQ(r->bumpMap.extraDataSize, 24u);
        EXPECT_TRUE(r->autoReflectionMirror);
      } else if (ErrorPending) {
        const std::vector<int32_t> codes = RecordedCodes();
        // Other codes may accompany the memory error, so only its presence is required.
        EXPECT_NE(std::find(codes.begin(), codes.end(), ERR_NO_MEM), codes.end());
      }
      FreeMaterialRecord(&r);
    }
    EXPECT_EQ(allocator.liveBlocks(), 0u);
    if (!injected) {
      // The index's pairs, its blocks of names and name records, the record
      // and the procedural buffer.
      EXPECT_GT(k, 8) << "the sweep must have reached the reader's allocations";
      break;
    }
  }
}

TEST_F(DamagedEntryTest, DamagedEntryDoesNotSpoilTheNextOne) {
  LoadedFile file(Library({
      Entry({Name("BROKEN"), Tag(0xA081), Tag(0xA020, {Rgb(0x0012, 9, 9, 9)}), Tag(0xA083)}),
      Entry(kRichEntry),
  }));
  ASSERT_EQ(CountMaterials(file.db()), 2u);
  // The second pass meets the tree as the first one left it, with the names decoded for the index
  // already released, and must give the same results.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    ClearErrorList();
    OwnedRecord broken;
    ReadMaterialByIndex(file.db(), 0, &broken.record);
    EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_UNFOUND_CHUNK});
    ASSERT_NE(broken.record, nullptr);
    EXPECT_STREQ(broken->name, "BROKEN");
    EXPECT_TRUE(broken->twoSided);
    // The 0xA020 block has no 0x0011 colour, which stops the read between the two flags: the one
    // in front is set and the one behind it is not.
    EXPECT_FALSE(broken->additive);

    ClearErrorList();
    OwnedRecord next;
    ReadMaterialByIndex(file.db(), 1, &next.record);
    EXPECT_FALSE(ErrorPending);
    ASSERT_NE(next.record, nullptr);
    EXPECT_STREQ(next->name, "RICH");
    ExpectColour(next->diffuse, 4 / 255.0f, 5 / 255.0f, 6 / 255.0f);
    EXPECT_FLOAT_EQ(next->shininess, 0.4f);
    EXPECT_TRUE(next->twoSided);
    EXPECT_STREQ(next->texture1.fileName, "WOOD.GIF");
    EXPECT_EQ(next->texture1.tintMode, 2);
    EXPECT_FLOAT_EQ(next->bumpMap.amount, 0.7f);
    EXPECT_EQ(next->bumpMap.extraDataSize, 24u);
    EXPECT_EQ(next->autoReflectionSize, 128);
  }
}

}  // namespace
}  // namespace materialtest
