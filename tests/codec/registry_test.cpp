// Which tags have records, which are containers and which are raw.
#include <algorithm>
#include <cstring>

#include "tests/codec/codec_support.h"
#include "toolkit/codec/registry.h"

namespace codectest {
namespace {

// Checks the tag registry and the allocation built on it. The first tests look up the record and
// container tables directly and compare the class and type name worked out for single tags. The
// later ones go through NewChunk and AllocChunkData, where the tag and the length decide whether a
// chunk gets a record, and FreeChunkTree releases the chunk at the end of each case.
class RegistryTest : public CodecTest {};

TEST_F(RegistryTest, TablesHoldEveryTagOnceInOrder) {
  std::size_t records = 0;
  std::size_t containers = 0;
  const TagEntry* recordTags = RecordTagTable(&records);
  const uint16_t* containerTags = ContainerTagTable(&containers);
  EXPECT_EQ(records, 116u);
  EXPECT_EQ(containers, 45u);
  for (std::size_t i = 1; i < records; ++i) EXPECT_LT(recordTags[i - 1].tag, recordTags[i].tag);
  for (std::size_t i = 1; i < containers; ++i) EXPECT_LT(containerTags[i - 1], containerTags[i]);
  // No tag may sit in both tables: a container tag that also had a record entry would have two
  // classes.
  for (std::size_t i = 0; i < containers; ++i) {
    EXPECT_EQ(FindTagEntry(containerTags[i]), nullptr) << containerTags[i];
  }
}

TEST_F(RegistryTest, TagsAreClassedByTagAlone) {
  struct Case {
    uint32_t tag;
    TagClass expected;
    const char* typeName;
  };
  // The last row is a tag wider than 16 bits. Cut to 16 bits it would read 0xB000, so the lookup
  // has to compare the full 32-bit value and report raw.
  const Case cases[] = {
      {0x3DAA, TagClass::Container, "container"},
      {0xAFFF, TagClass::Container, "container"},
      {0xB005, TagClass::Container, "container"},
      {0xA34C, TagClass::Container, "container"},
      {0x0011, TagClass::Record, "ByteTripleData"},
      {0x0012, TagClass::Record, "ByteTripleData"},
      {0x0010, TagClass::Record, "FloatTripleData"},
      {0x0013, TagClass::Record, "FloatTripleData"},
      {0x80F0, TagClass::Record, "StringData"},
      {0xB029, TagClass::Record, "KeyTrackData"},
      {0x8001, TagClass::Record, "BlobData"},
      {0xA080, TagClass::Raw, "raw"},
      {0xA08E, TagClass::Raw, "raw"},
      {0xA240, TagClass::Raw, "raw"},
      {0xA250, TagClass::Raw, "raw"},
      {0x0000, TagClass::Raw, "raw"},
      {0x1B000, TagClass::Raw, "raw"},
  };
  for (const Case& row : cases) {
    EXPECT_EQ(ClassOfTag(row.tag), row.expected) << std::hex << row.tag;
    EXPECT_STREQ(RecordTypeName(row.tag), row.typeName) << std::hex << row.tag;
  }
}

TEST_F(RegistryTest, OnlyTheMapOptionBitsAreASignedMaterialWord) {
  std::size_t count = 0;
  const TagEntry* tags = RecordTagTable(&count);
  for (std::size_t i = 0; i < count; ++i) {
    if (std::strcmp(tags[i].kind->name, "Word16Data") != 0) continue;
    EXPECT_EQ(tags[i].signedWord, tags[i].tag == 0xA351) << std::hex << tags[i].tag;
  }
}

TEST_F(RegistryTest, AllocationFollowsTheTagClass) {
  struct Case {
    uint32_t tag;
    uint32_t length;
    bool getsRecord;
  };
  // The two 0xA081 rows show that the length counts as well as the tag: 6 bytes give no record, 7
  // bytes do.
  const Case cases[] = {
      {0xA081, 6, false},
      {0xA081, 7, true},
      {0xA010, 30, false},
      {0xA000, 6, true},
  };
  for (const Case& row : cases) {
    Chunk* chunk = NewChunk(row.tag, row.length, 0, NO_FILE_SLOT);
    void* record = AllocChunkData(chunk);
    EXPECT_EQ(record != nullptr, row.getsRecord) << std::hex << row.tag;
    EXPECT_EQ(chunk->data, record);
    FreeChunkTree(&chunk);
  }
  // Getting no record is a normal outcome for these chunks and must not leave an error behind.
  EXPECT_FALSE(ErrorPending);
}

TEST_F(RegistryTest, NewRecordsAreZeroFilled) {
  Chunk* chunk = NewChunk(0x4190, 6, 0, NO_FILE_SLOT);
  ASSERT_NE(AllocChunkData(chunk), nullptr);
  EXPECT_EQ(Render(*chunk), "Names=[null,null,null,null,null,null]");
  FreeChunkTree(&chunk);
}

TEST_F(RegistryTest, AllocationFailureRecordsNoMemoryAndLeavesNoRecord) {
  Chunk* chunk = NewChunk(0xB010, 20, 0, NO_FILE_SLOT);
  {
    // The failing allocator lives in its own block, so it is gone again before the checks and
    // FreeChunkTree run. The chunk itself was created before it and is not affected.
    TestAllocator failing(1);
    EXPECT_EQ(AllocChunkData(chunk), nullptr);
  }
  EXPECT_EQ(chunk->data, nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_NO_MEM});
  FreeChunkTree(&chunk);
}

}  // namespace
}  // namespace codectest
