// Creating, defaulting and releasing material and map records.
#include "material_fixture.h"

namespace materialtest {
namespace {

// The tests follow a material record from creation to release. InitMaterialRecord allocates when
// the pointer is null and otherwise resets the record it finds; ReleaseMapBuffers drops only the
// maps' extra data, and FreeMaterialRecord drops that and the record. The buffers come from
// ToolkitAlloc, so TestAllocator counts them along with the record.
class MaterialRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorList(); }
};

TEST_F(MaterialRecordTest, NewRecordHoldsEveryDefault) {
  PrepareFileTable();
  TestAllocator allocator;  // fills fresh memory, so no default can come from zeros
  // Declared after the allocator and so destroyed before it: the record is freed while the
  // allocator is still in place.
  OwnedRecord r;
  EXPECT_EQ(InitMaterialRecord(&r.record), 0);
  ASSERT_NE(r.record, nullptr);
  ExpectDefaultMaterial(*r.record);
  EXPECT_FALSE(ErrorPending);
}

TEST_F(MaterialRecordTest, ExistingRecordIsResetInPlace) {
  OwnedRecord r;
  InitMaterialRecord(&r.record);
  MaterialRecord* const first = r.record;
  // Each value differs from its default, such as shading 0 against 3 and size 7 against 100, so a
  // field the reset skips is noticed.
  std::strcpy(r->name, "USED");
  r->shading = 0;
  r->texture2.tiling = 3;
  r->reflectionMask.tintColor2[1] = 0.5f;
  r->autoReflectionSize = 7;

  InitMaterialRecord(&r.record);
  EXPECT_EQ(r.record, first);
  ExpectDefaultMaterial(*r.record);
}

TEST_F(MaterialRecordTest, FreeReleasesExtraDataAndClearsPointer) {
  PrepareFileTable();
  TestAllocator allocator;
  MaterialRecord* record = nullptr;
  InitMaterialRecord(&record);
  // With the record itself these two buffers make three live blocks, and one call must bring them
  // to zero.
  record->texture1.extraData = static_cast<uint8_t*>(ToolkitAlloc(40));
  record->texture1.extraDataSize = 40;
  record->bumpMask.extraData = static_cast<uint8_t*>(ToolkitAlloc(8));
  record->bumpMask.extraDataSize = 8;

  FreeMaterialRecord(&record);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
  FreeMaterialRecord(&record);  // a null record is no error
  FreeMaterialRecord(nullptr);
  EXPECT_FALSE(ErrorPending);
}

// A record kept for the next read loses its map buffers and nothing else.
TEST_F(MaterialRecordTest, ReleasingMapBuffersKeepsTheRecord) {
  PrepareFileTable();
  TestAllocator allocator;
  OwnedRecord r;
  InitMaterialRecord(&r.record);
  std::strcpy(r->name, "KEPT");
  r->opacityMap.extraData = static_cast<uint8_t*>(ToolkitAlloc(12));
  r->opacityMap.extraDataSize = 12;
  r->reflectionMask.extraData = static_cast<uint8_t*>(ToolkitAlloc(4));
  r->reflectionMask.extraDataSize = 4;

  ReleaseMapBuffers(r.record);
  EXPECT_EQ(allocator.liveBlocks(), 1u);  // the record itself
  EXPECT_STREQ(r->name, "KEPT");
  for (const MapRecord* map : {&r->opacityMap, &r->reflectionMask}) {
    // The pointers must be cleared, because the record's destructor frees its buffers again later.
    EXPECT_EQ(map->extraData, nullptr);
    EXPECT_EQ(map->extraDataSize, 0u);
  }
  ReleaseMapBuffers(nullptr);
  EXPECT_FALSE(ErrorPending);
}

TEST_F(MaterialRecordTest, InvalidArgumentsAndNoMemoryAreRecorded) {
  InitMapRecord(nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_ARG});

  ClearErrorList();
  PrepareFileTable();
  TestAllocator allocator;
  // Only the next request fails, which is the one for the record, so the pointer stays null and
  // nothing needs freeing.
  allocator.FailNext(1);
  MaterialRecord* record = nullptr;
  InitMaterialRecord(&record);
  EXPECT_EQ(record, nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_NO_MEM});
}

}  // namespace
}  // namespace materialtest
