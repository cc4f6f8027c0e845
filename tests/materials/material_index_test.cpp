// The material index: which entries it holds, in which order, how it is
// built once, and what the lookups answer for other databases.
#include <functional>

#include "material_fixture.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/tags.h"

namespace materialtest {
namespace {

using chunkwriter::F32;
using chunkwriter::I32;

// Loads small chunk files built in memory and checks the material index made from them: which
// entries it takes, their order, when it is built and what it leaves allocated. Counting builds
// the index on first use and later calls reuse it, so the tests count before they look inside it.
// The names are checked both in the index pairs and through records read by position. Errors go to
// a global list, which is cleared before each test and again wherever a test checks several calls
// separately.
class MaterialIndexTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorList(); }
};

// Dereferences the index without a check, so it must have been built before, for example by
// CountMaterials.
std::vector<std::string> IndexedNames(ChunkDatabase* db) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < db->materialIndex->pairCount; ++i) {
    const char* name = db->materialIndex->pairs[i].name;
    names.push_back(name != nullptr ? name : "<null>");
  }
  return names;
}

// Goes through the reading call instead of the index pairs. A position that yields no record adds
// a placeholder, so the result has count elements in either case.
std::vector<std::string> ReadNames(ChunkDatabase* db, uint32_t count) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < count; ++i) {
    OwnedRecord r;
    ReadMaterialByIndex(db, i, &r.record);
    names.push_back(r.record != nullptr ? r->name : "<none>");
  }
  return names;
}

TEST_F(MaterialIndexTest, LibraryEntriesAreReadInFileOrder) {
  LoadedFile file(Library({Entry({Name("RED")}), Entry({Name("GREEN")}), Entry({Name("BLUE")})}));
  ASSERT_EQ(CountMaterials(file.db()), 3u);
  EXPECT_EQ(IndexedNames(file.db()), (std::vector<std::string>{"RED", "GREEN", "BLUE"}));
  EXPECT_EQ(ReadNames(file.db(), 3), (std::vector<std::string>{"RED", "GREEN", "BLUE"}));

  // Position 3 is one past the last of three entries. Being out of range gives null and is not
  // recorded as an error.
  MaterialRecord* beyond = nullptr;
  ReadMaterialByIndex(file.db(), 3, &beyond);
  EXPECT_EQ(beyond, nullptr);
  EXPECT_EQ(FindMaterialEntry(file.db(), 0xFFFFFFFF), nullptr);
  EXPECT_FALSE(ErrorPending);
}

// Other chunks lie between the three entries, so a walk that ended at the first sibling of another
// kind would miss SECOND and THIRD.
TEST_F(MaterialIndexTest, SceneFileIndexesOnlyItsSceneDataEntries) {
  // Entries elsewhere in the file than SCENE_DATA are not materials of the scene.
  LoadedFile file(
      Tag(0x4D4D, {Tag(0x0002, {I32(3)}),
                   Tag(0x3D3D, {Tag(0x3D3E, {I32(3)}), Entry({Name("FIRST")}),
                                Tag(0x0100, {F32(1)}), Entry({Name("SECOND")}),
                                Tag(0x4000, {chunkwriter::Str("BOX")}), Entry({Name("THIRD")})}),
                   Entry({Name("OUTSIDE")})}));
  ASSERT_FALSE(ErrorPending);
  ASSERT_EQ(CountMaterials(file.db()), 3u);
  EXPECT_EQ(ReadNames(file.db(), 3), (std::vector<std::string>{"FIRST", "SECOND", "THIRD"}));
}

TEST_F(MaterialIndexTest, OnlyFirstEntryAndItsSiblingsAreIndexed) {
  // The library root is its own container; the first entry lies one level down.
  LoadedFile file(Library(
      {Tag(0x3DAA, {Entry({Name("INNER1")}), Entry({Name("INNER2")})}), Entry({Name("OUTER")})}));
  // The entry met first is INNER1, inside the nested container. INNER2 is its sibling, while OUTER
  // sits one level higher and is left out.
  EXPECT_EQ(CountMaterials(file.db()), 2u);
  EXPECT_EQ(IndexedNames(file.db()), (std::vector<std::string>{"INNER1", "INNER2"}));
}

// Past the first thousand entries the gathered list grows; when it cannot,
// the entries are walked instead, with the same index and nothing recorded.
TEST_F(MaterialIndexTest, ManyEntriesAreIndexedWhetherOrNotTheListCanGrow) {
  // More than the 2048 entries the second block holds, so that block alone is not enough either.
  constexpr uint32_t kEntries = 3000;
  std::vector<Bytes> entries;
  std::vector<std::string> expected;
  for (uint32_t i = 0; i < kEntries; ++i) {
    expected.push_back(std::to_string(i));
    expected.back().insert(0, 1, 'M');
    entries.push_back(Entry({Name(expected.back())}));
  }
  for (bool growthFails : {false, true}) {
    SCOPED_TRACE(growthFails);
    ClearErrorList();
    // Runs before the allocator starts counting, so whatever it allocates stays out of the live
    // block check at the end.
    PrepareFileTable();
    TestAllocator allocator;
    {
      LoadedFile file(Library(entries));
      ASSERT_FALSE(ErrorPending);
      // The list's second block: room for 2048 entries.
      if (growthFails) allocator.FailSize(2048 * sizeof(Chunk*), 1);
      ASSERT_EQ(CountMaterials(file.db()), kEntries);
      EXPECT_FALSE(ErrorPending);
      // Shows that the fault really struck in the second pass; otherwise a changed block size
      // would let the test pass without trying the fallback.
      EXPECT_EQ(allocator.faultInjected(), growthFails);
      EXPECT_EQ(IndexedNames(file.db()), expected);
    }
    // Checked after the inner scope has closed, when the loaded file has been destroyed.
    EXPECT_EQ(allocator.liveBlocks(), 0u);
  }
}

TEST_F(MaterialIndexTest, LibraryWithoutEntriesHasAnEmptyIndex) {
  LoadedFile file(Library({Tag(0x0002, {I32(3)})}));
  EXPECT_EQ(CountMaterials(file.db()), 0u);
  // An empty index is still an object and is not marked stale, which sets it apart from one that
  // has not been built.
  ASSERT_NE(file.db()->materialIndex, nullptr);
  EXPECT_EQ(file.db()->materialIndex->pairCount, 0u);
  EXPECT_FALSE(file.db()->materialIndexStale);
  EXPECT_FALSE(ErrorPending);
}

TEST_F(MaterialIndexTest, SecondCountDoesNotRebuild) {
  LoadedFile file(Library({Entry({Name("ONE")}), Entry({Name("TWO")})}));
  ASSERT_EQ(CountMaterials(file.db()), 2u);
  NameIndex* const built = file.db()->materialIndex;
  PrepareFileTable();
  // Set up after the first count, so that any request it sees comes from the second one.
  TestAllocator allocator;
  EXPECT_EQ(CountMaterials(file.db()), 2u);
  EXPECT_EQ(allocator.requests(), 0u);
  EXPECT_EQ(file.db()->materialIndex, built);
}

// The index keeps copies of the names: a name it decoded and read whole
// leaves no record in the tree, and one decoded before stays where it was.
TEST_F(MaterialIndexTest, IndexKeepsNamesWithoutRecordsInTheTree) {
  PrepareFileTable();
  TestAllocator allocator;
  {
    LoadedFile file(Library({Entry({Name("RED")}), Entry({Name("GREEN")}), Entry({Name("BLUE")})}));
    // The name chunk of GREEN: the second entry's first child. It is decoded before the index is
    // built, so it alone must still hold its data afterwards.
    Chunk* held = file.db()->root->firstChild->next->firstChild;
    ASSERT_NE(DecodeChunkData(held), nullptr);
    ASSERT_EQ(CountMaterials(file.db()), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
      Chunk* name = nullptr;
      FindChunk(FindMaterialEntry(file.db(), i), MATERIAL_NAME, &name);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->data != nullptr, name == held) << i;
    }
    EXPECT_EQ(IndexedNames(file.db()), (std::vector<std::string>{"RED", "GREEN", "BLUE"}));
    EXPECT_FALSE(ErrorPending);
  }
  EXPECT_EQ(allocator.liveBlocks(), 0u);
}

TEST_F(MaterialIndexTest, LookupsRefuseOtherDatabases) {
  LoadedFile keyframes(Tag(KEYFRAME_DATA, {Entry({Name("HIDDEN")})}));
  ASSERT_FALSE(ErrorPending);
  // A lookup in a keyframe database records an error, while counting the same database just
  // answers 0 and still leaves an index behind.
  EXPECT_EQ(FindMaterialEntry(keyframes.db(), 0), nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_WRONG_DATABASE});

  ClearErrorList();
  EXPECT_EQ(CountMaterials(keyframes.db()), 0u);
  EXPECT_FALSE(ErrorPending);
  ASSERT_NE(keyframes.db()->materialIndex, nullptr);

  ClearErrorList();
  // Initialised but never loaded, which the lookup reports with a different code than a database
  // of the wrong kind.
  ChunkDatabase* unloaded = nullptr;
  InitChunkDatabase(&unloaded);
  EXPECT_EQ(FindMaterialEntry(unloaded, 0), nullptr);
  EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_DATABASE});
  ClearErrorList();
  EXPECT_EQ(CountMaterials(unloaded), 0u);
  EXPECT_FALSE(ErrorPending);
  FreeChunkDatabase(&unloaded);
}

TEST_F(MaterialIndexTest, NullArgumentsAreRecorded) {
  LoadedFile file(Library({Entry({Name("ONE")})}));
  MaterialRecord* record = nullptr;
  struct Case {
    const char* what;
    std::function<void()> call;
  };
  const Case cases[] = {
      {"count", [] { EXPECT_EQ(CountMaterials(nullptr), 0u); }},
      {"find", [] { EXPECT_EQ(FindMaterialEntry(nullptr, 0), nullptr); }},
      {"build", [] { BuildMaterialIndex(nullptr); }},
      {"read without database", [&] { ReadMaterialByIndex(nullptr, 0, &record); }},
      {"read without record pointer", [&] { ReadMaterialByIndex(file.db(), 0, nullptr); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cleared for each case, because the check below expects exactly one code and earlier ones
    // would add up.
    ClearErrorList();
    c.call();
    EXPECT_EQ(RecordedCodes(), std::vector<int32_t>{ERR_INVALID_ARG});
  }
  // The read without a database must leave the caller's pointer untouched.
  EXPECT_EQ(record, nullptr);
}

}  // namespace
}  // namespace materialtest
