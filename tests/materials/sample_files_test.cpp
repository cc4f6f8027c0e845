// The sample library and scene in examples/ read end to end.
#include <filesystem>

#include "material_fixture.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/tags.h"

namespace materialtest {
namespace {

// Loads the example library and the example scene through the toolkit and compares what comes back
// with values written out here. Each test builds a LoadedExample, which opens the file and fills a
// chunk database, then checks the toolkit's error flag before touching the data. The library test
// reads all eight materials into records, while the scene test looks at the material index and
// walks the keyframe nodes for their parent names. The error list is shared by the whole process,
// so the fixture empties it before each test.
std::string ExamplePath(const char* name) {
  const char* root = std::getenv("MLI_SOURCE_DIR");
  // Without the variable the root is found from this source file's own path: three parent_path
  // calls strip the file name, then materials, then tests.
  const std::filesystem::path source =
      root != nullptr ? std::filesystem::path(root)
                      : std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  return (source / "examples" / name).string();
}

// An example file opened and loaded in place.
class LoadedExample {
 public:
  // Loading is skipped when the file did not open, and the constructor reports nothing itself. A
  // test must therefore check ErrorPending right after construction.
  explicit LoadedExample(const char* name) {
    file_ = OpenChunkFile(ExamplePath(name).c_str(), "r");
    InitChunkDatabase(&db_);
    if (file_ != nullptr) LoadChunkDatabase(file_, db_);
  }
  // The database was loaded from file_, so it is released before the file is closed.
  ~LoadedExample() {
    FreeChunkDatabase(&db_);
    CloseChunkFile(file_);
  }
  // Both pointers are owned here, so a copy would release them a second time.
  LoadedExample(const LoadedExample&) = delete;
  LoadedExample& operator=(const LoadedExample&) = delete;
  ChunkDatabase* db() const { return db_; }

 private:
  ChunkFile* file_ = nullptr;
  ChunkDatabase* db_ = nullptr;
};

class SampleFilesTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearErrorList(); }
};

TEST_F(SampleFilesTest, SampleLibraryReadsEveryMaterial) {
  LoadedExample sample("sample.mli");
  ASSERT_FALSE(ErrorPending) << ExamplePath("sample.mli");
  ASSERT_EQ(CountMaterials(sample.db()), 8u);
  const char* names[] = {"RED PLASTIC", "OAK FLOOR",    "STAINED GLASS", "CHROME",
                         "BRICK WALL",  "WHITE MARBLE", "WIRE MESH",     "GLOW PANEL"};
  OwnedRecord m[8];
  for (uint32_t i = 0; i < 8; ++i) {
    // Emptied on every turn so that a pending error belongs to the material named in the message,
    // not to an earlier one.
    ClearErrorList();
    ReadMaterialByIndex(sample.db(), i, &m[i].record);
    EXPECT_FALSE(ErrorPending) << names[i];
    ASSERT_NE(m[i].record, nullptr);
    EXPECT_STREQ(m[i]->name, names[i]);
  }
  // Colours come back as fractions of one, so a channel of 220 out of 255 is expected as about
  // 0.863.
  ExpectColour(m[0]->diffuse, 220 / 255.0f, 30 / 255.0f, 30 / 255.0f);
  EXPECT_FLOAT_EQ(m[0]->shininess, 0.6f);
  EXPECT_FLOAT_EQ(m[0]->reflectionBlur, 0.2f);

  EXPECT_STREQ(m[1]->texture1.fileName, "OAK_FLR.GIF");
  EXPECT_FLOAT_EQ(m[1]->texture1.uScale, 4.0f);
  EXPECT_FLOAT_EQ(m[1]->bumpMap.amount, 0.35f);

  ExpectColour(m[2]->diffuse, 30 / 255.0f, 110 / 255.0f, 220 / 255.0f);
  EXPECT_FLOAT_EQ(m[2]->transparency, 0.6f);
  EXPECT_TRUE(m[2]->twoSided && m[2]->additive && m[2]->useFalloff);
  EXPECT_STREQ(m[2]->opacityMask.fileName, "LEADMASK.GIF");

  EXPECT_EQ(m[3]->shading, 4);
  EXPECT_TRUE(m[3]->autoReflection && m[3]->autoReflectionMirror && m[3]->autoReflectionFrameFlag);
  EXPECT_EQ(m[3]->autoReflectionSize, 256);
  EXPECT_STREQ(m[3]->reflectionMap.fileName, "CHROMIC.JPG");
  EXPECT_FLOAT_EQ(m[3]->reflectionMap.amount, 0.8f);

  EXPECT_TRUE(m[4]->faceMap);
  EXPECT_EQ(m[4]->texture1.tiling, 2);
  EXPECT_EQ(m[4]->texture2.tintMode, 2);
  EXPECT_TRUE(m[4]->texture2Mask.negative);

  EXPECT_STREQ(m[5]->texture1.fileName, "MARBLE.SXP");
  EXPECT_EQ(m[5]->texture1.extraDataSize, 32u);
  EXPECT_EQ(m[5]->texture1.tintMode, 4);

  EXPECT_EQ(m[6]->shading, 0);
  EXPECT_FLOAT_EQ(m[6]->wireSize, 2.5f);
  EXPECT_TRUE(m[6]->wireInUnits);

  EXPECT_FLOAT_EQ(m[7]->transparency, -0.3f);
  EXPECT_FLOAT_EQ(m[7]->selfIllumination, 0.75f);
  EXPECT_TRUE(m[7]->selfIlluminated && m[7]->soften);
  EXPECT_EQ(m[7]->specularMap.tiling, 3);
  EXPECT_TRUE(m[7]->selfIllumMap.mirror);
}

// The parent name the loader gave a node, or "" when it has none.
std::string ParentReference(Chunk* node) {
  // The parent's name lies two levels down: the header is looked up in the node, then the
  // reference in that header. A reference without text gives "<no text>", so it cannot pass for a
  // node that has no parent.
  Chunk* header = nullptr;
  FindChunk(node, NODE_HEADER, &header);
  Chunk* reference = nullptr;
  FindChunk(header, PARENT_REFERENCE, &reference);
  if (reference == nullptr) return "";
  auto* text = static_cast<StringData*>(reference->data);
  return text != nullptr && text->Text != nullptr ? text->Text : "<no text>";
}

TEST_F(SampleFilesTest, SampleSceneHoldsMaterialsAndLinkedNodes) {
  LoadedExample scene("sample_scene.scn");
  ASSERT_FALSE(ErrorPending) << ExamplePath("sample_scene.scn");
  ASSERT_EQ(CountMaterials(scene.db()), 3u);
  const char* names[] = {"RED PLASTIC", "OAK FLOOR", "CHROME"};
  for (uint32_t i = 0; i < 3; ++i) EXPECT_STREQ(scene.db()->materialIndex->pairs[i].name, names[i]);

  Chunk* keyframes = nullptr;
  FindChunk(scene.db()->root, KEYFRAME_DATA, &keyframes);
  std::vector<std::string> parents;
  Chunk* node = nullptr;
  // Searching on from node->next steps past the node just handled, and the loop ends when
  // FindSibling leaves node null.
  for (FindSibling(keyframes->firstChild, 0xB002, &node); node != nullptr;
       FindSibling(node->next, 0xB002, &node)) {
    parents.push_back(ParentReference(node));
  }
  // The order is that of the nodes in the file: the first has no parent, the second hangs under
  // FLOOR and the third under BOX.BOX01.
  EXPECT_EQ(parents, (std::vector<std::string>{"", "FLOOR", "BOX.BOX01"}));
}

}  // namespace
}  // namespace materialtest
