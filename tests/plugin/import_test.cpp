// Whole imports through the module: the wedges of the scene delivery, the
// material editor, repeated imports, and files that cannot be read cleanly.
#include <cmath>

#include "tests/plugin/plugin_fixture.h"

namespace plugintest {
namespace {

using chunkwriter::TempFile;

struct Point {
  float x, y;
};

struct GeometryCase {
  int materials;
  int wedge;
  Point rimStart, rimEnd;  // P1 and P2; P0 is the origin
};

class WedgeGeometryTest : public PluginTest, public ::testing::WithParamInterface<GeometryCase> {};

// Numbers the names from 0, so a wedge's expected name follows from its index: wedge 2 is MAT2.
std::vector<std::string> Names(int count) {
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) names.push_back("MAT" + std::to_string(i));
  return names;
}

// The tolerance on x and y absorbs the rounding of sines and cosines; z is never computed from an
// angle, so it must be exactly 0.
void ExpectNear(const HostPoint3& actual, Point expected, const char* which) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f) << which;
  EXPECT_NEAR(actual.y, expected.y, 1e-5f) << which;
  EXPECT_EQ(actual.z, 0.0f) << which;
}

TEST_P(WedgeGeometryTest, WedgesFormADiscUnderTheDummy) {
  const GeometryCase& geometry = GetParam();
  TempFile library(Library(Names(geometry.materials)));
  ASSERT_EQ(ImportOnce(library.path(), OptionsChoice::ChooseScene), 1);
  ASSERT_EQ(TopNodes().size(), 1u);  // each wedge is added, then moved under the dummy
  const HostSceneNode& dummyNode = *TopNodes()[0];
  // A fatal check, because geometry.wedge indexes the children on the next line.
  ASSERT_EQ(dummyNode.Children().size(), static_cast<size_t>(geometry.materials));
  const HostSceneNode& node = *dummyNode.Children()[geometry.wedge];
  EXPECT_EQ(node.Name(), "MAT" + std::to_string(geometry.wedge));
  EXPECT_EQ(node.AttachFlag(), 1);
  ASSERT_TRUE(node.Material().has_value());
  // Material and wedge share one index, which shows that the wedges follow the order of the
  // library.
  EXPECT_EQ(host_->MaterialIndex(*node.Material()), geometry.wedge);
  ASSERT_TRUE(node.Transform().has_value());
  EXPECT_EQ(node.Transform()->time, 0);
  Matrix3 identity;
  identity.IdentityMatrix();
  // Four rows of three columns: three for the axes and the last for the position. The wedge is
  // therefore placed by its vertices alone.
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 3; ++column) {
      EXPECT_EQ(node.Transform()->matrix.m[row][column], identity.m[row][column]);
    }
  }

  const TriObject* wedge = AsTriObject(node.GetObject());
  ASSERT_NE(wedge, nullptr);
  const Mesh& mesh = wedge->mesh;
  ASSERT_EQ(mesh.numVerts, 3);
  ASSERT_EQ(mesh.numTVerts, 3);
  ASSERT_EQ(mesh.numFaces, 1);
  ASSERT_EQ(mesh.numTVFaces, 1);
  ExpectNear(mesh.verts[0], {0, 0}, "P0");
  ExpectNear(mesh.verts[1], geometry.rimStart, "P1");
  ExpectNear(mesh.verts[2], geometry.rimEnd, "P2");
  // Texture coordinates repeat the vertex positions exactly, without scaling to the range 0 to 1,
  // so a rim point at x = -2 has a texture x of -2. Both kinds of face use the corners in the
  // order 0, 1, 2.
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(mesh.tVerts[k].x, mesh.verts[k].x);
    EXPECT_EQ(mesh.tVerts[k].y, mesh.verts[k].y);
    EXPECT_EQ(mesh.faces[0].v[k], static_cast<uint32_t>(k));
    EXPECT_EQ(mesh.tvFaces[0].t[k], static_cast<uint32_t>(k));
  }
  // The upper 16 bits of the flags must be clear, and all three edges must be marked in the lower
  // ones.
  EXPECT_EQ(mesh.faces[0].flags & 0xffff0000u, 0u);
  EXPECT_EQ(mesh.faces[0].flags & (kFaceEdgeA | kFaceEdgeB | kFaceEdgeC),
            kFaceEdgeA | kFaceEdgeB | kFaceEdgeC);
}

// Wedge i of n runs from angle 2*pi*i/n to 2*pi*(i+1)/n at radius 2. For wedge 1 of 3 that is 120
// to 240 degrees, giving (-1, 1.732) and (-1, -1.732); for wedge 3 of 4 it is 270 to 360 degrees,
// giving (0, -2) and (2, 0).
INSTANTIATE_TEST_SUITE_P(Counts, WedgeGeometryTest,
                         ::testing::Values(
                             // One material spans the whole turn: both rim points at (2, 0).
                             GeometryCase{1, 0, {2, 0}, {2, 0}},
                             // Two materials lie on the x axis and have no area.
                             GeometryCase{2, 0, {2, 0}, {-2, 0}},
                             GeometryCase{2, 1, {-2, 0}, {2, 0}},
                             GeometryCase{3, 1, {-1, 1.7320508f}, {-1, -1.7320508f}},
                             GeometryCase{4, 0, {2, 0}, {0, 2}},
                             GeometryCase{4, 3, {0, -2}, {2, 0}}),
                         [](const ::testing::TestParamInfo<GeometryCase>& param) {
                           // Joins both numbers so that each case gets its own name, such as
                           // 3Materials_Wedge1.
                           return std::to_string(param.param.materials) + "Materials_Wedge" +
                                  std::to_string(param.param.wedge);
                         });

// The single-precision 2*pi (6.2831855) lies just beyond the true turn, so
// the last rim point of a lone wedge sits just above the x axis; angles taken
// in double precision would put it just below.
TEST_F(PluginTest, WedgeAnglesAreSinglePrecision) {
  TempFile library(Library(Names(1)));
  ASSERT_EQ(ImportOnce(library.path(), OptionsChoice::ChooseScene), 1);
  ASSERT_EQ(TopNodes().size(), 1u);
  ASSERT_EQ(TopNodes()[0]->Children().size(), 1u);
  const TriObject* wedge = AsTriObject(TopNodes()[0]->Children()[0]->GetObject());
  ASSERT_NE(wedge, nullptr);
  // Twice the sine of the rounded angle is about 3.5e-07, which lies between the two bounds. The
  // geometry test above cannot see this, since its tolerance is 1e-5.
  EXPECT_GT(wedge->mesh.verts[2].y, 0.0f);
  EXPECT_LT(wedge->mesh.verts[2].y, 1e-6f);
}

// Shared by the imports that deliver no material. A failed ASSERT leaves only this function, so
// the calling test carries on with its own checks.
void ExpectEmptyDummyNamed(const std::vector<HostSceneNode*>& top, const std::string& name) {
  ASSERT_EQ(top.size(), 1u);
  EXPECT_EQ(top[0]->Name(), name);
  EXPECT_TRUE(top[0]->Children().empty());
  EXPECT_FALSE(top[0]->Transform().has_value());
  const DummyObject* dummy = AsDummy(top[0]->GetObject());
  ASSERT_NE(dummy, nullptr);
  // Checked before the box is read, so that its corners are known to come from the importer.
  ASSERT_TRUE(dummy->BoxWasSet());
  EXPECT_FLOAT_EQ(dummy->GetBox().pmin.x, -0.1f);
  EXPECT_FLOAT_EQ(dummy->GetBox().pmin.z, -0.1f);
  EXPECT_FLOAT_EQ(dummy->GetBox().pmax.y, 0.1f);
}

TEST_F(PluginTest, LibraryWithoutMaterialsGivesTheNamedDummyOnly) {
  TempFile library(Library({}));
  EXPECT_EQ(ImportOnce(library.path(), OptionsChoice::ChooseScene), 1);
  ExpectEmptyDummyNamed(TopNodes(), library.path());
}

TEST_F(PluginTest, MissingFileStillDeliversTheEmptyDummy) {
  const std::string missing = "/nonexistent-dir/none.mli";
  // The import reports 1 even though there is no file to read, so the result alone does not tell
  // whether anything was loaded.
  EXPECT_EQ(ImportOnce(missing, OptionsChoice::ChooseScene), 1);
  ExpectEmptyDummyNamed(TopNodes(), missing);
}

// A host that refuses the dummy's class makes no object: the import still
// succeeds, and the file's node, without an object, carries the wedges.
TEST_F(PluginTest, HostWithoutTheDummyClassStillGetsTheNamedNodeAndItsWedges) {
  host_->DisableClass(kHelperSuperClass, kDummyClassId);
  TempFile library(Library({"RED", "GREEN"}));
  ASSERT_EQ(ImportOnce(library.path(), OptionsChoice::ChooseScene), 1);
  ASSERT_EQ(TopNodes().size(), 1u);
  const HostSceneNode& node = *TopNodes()[0];
  EXPECT_EQ(node.Name(), library.path());
  // Tells a node that was never given an object from one that was handed a null: the importer must
  // skip the call altogether.
  EXPECT_FALSE(node.ObjectWasSet());
  EXPECT_EQ(node.GetObject(), nullptr);
  ASSERT_EQ(node.Children().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    const HostSceneNode& wedge = *node.Children()[i];
    EXPECT_EQ(wedge.Name(), i == 0 ? "RED" : "GREEN");
    ASSERT_TRUE(wedge.Material().has_value());
    EXPECT_EQ(host_->MaterialIndex(*wedge.Material()), i);
    EXPECT_NE(AsTriObject(wedge.GetObject()), nullptr);
  }
}

TEST_F(PluginTest, TruncatedFileDeliversNoMaterials) {
  Bytes bytes = Library({"RED", "GREEN", "BLUE"});
  // The cut falls in the last entry, yet RED and GREEN are lost too: a file that ends early yields
  // nothing, unlike the damaged entry in the next test, which costs only itself.
  bytes.resize(bytes.size() - 4);
  TempFile library(bytes);
  EXPECT_EQ(ImportOnce(library.path(), OptionsChoice::ChooseScene), 1);
  ExpectEmptyDummyNamed(TopNodes(), library.path());
  EXPECT_TRUE(host_->Materials().empty());
}

TEST_F(PluginTest, DamagedEntryCostsThatEntryAloneAndTheNextImportWorks) {
  // The middle entry holds a tag an entry may not hold: its reading stops
  // after the name, yet the entries after it are read whole.
  const Bytes damaged = ChunkBytes(
      0xAFFF, {ChunkBytes(0xA000, {Str("BROKEN")}), ChunkBytes(0xA0FF, {}),
               ChunkBytes(0xA010, {ChunkBytes(0x0011, {chunkwriter::U8(255), chunkwriter::U8(0),
                                                       chunkwriter::U8(0)})})});
  TempFile library(ChunkBytes(0x3DAA, {Entry("FIRST"), damaged, Entry("LAST")}));
  ASSERT_EQ(ImportOnce(library.path(), OptionsChoice::ChooseScene), 1);
  ASSERT_EQ(TopNodes().size(), 1u);
  const auto& wedges = TopNodes()[0]->Children();
  // The broken entry still counts as a material and gets its wedge, under the name read before the
  // bad tag.
  ASSERT_EQ(wedges.size(), 3u);
  EXPECT_EQ(wedges[0]->Name(), "FIRST");
  EXPECT_EQ(wedges[1]->Name(), "BROKEN");
  EXPECT_EQ(wedges[2]->Name(), "LAST");

  TempFile next(Library({"AFTER"}));
  ASSERT_EQ(ImportOnce(next.path(), OptionsChoice::ChooseScene), 1);
  // The host now holds both deliveries, and the second has one wedge only, so nothing of the
  // damaged library carried over.
  ASSERT_EQ(TopNodes().size(), 2u);
  ASSERT_EQ(TopNodes()[1]->Children().size(), 1u);
  EXPECT_EQ(TopNodes()[1]->Children()[0]->Name(), "AFTER");
}

TEST_F(PluginTest, MaterialEditorReceivesTheMaterialsInOrderAndTheSceneNothing) {
  TempFile library(Library({"RED", "GREEN", "BLUE"}));
  ASSERT_EQ(ImportOnce(library.path(), OptionsChoice::ChooseMaterialEditor), 1);
  EXPECT_TRUE(TopNodes().empty());
  const auto& editor = host_->MaterialEditorContents();
  ASSERT_EQ(editor.size(), 3u);
  const char* expected[] = {"RED", "GREEN", "BLUE"};
  for (int i = 0; i < 3; ++i) {
    // Checks the position in the host's list of materials as well as the name, so materials made
    // in another order would be noticed.
    EXPECT_EQ(host_->MaterialIndex(editor[i]), i);
    EXPECT_STREQ(editor[i]->GetName().data(), expected[i]);
  }
}

TEST_F(PluginTest, SecondImportWithOneImporterDeliversBothImports) {
  TempFile first(Library({"RED", "GREEN"}));
  TempFile second(Library({"BLUE"}));
  ImporterPtr importer = NewImporter();
  ASSERT_EQ(Import(*importer, first.path(), OptionsChoice::ChooseScene), 1);
  // The second dialog is answered with Import alone, so the scene chosen the first time has to be
  // remembered.
  ASSERT_EQ(Import(*importer, second.path(), OptionsChoice::PressImport), 1);
  ASSERT_EQ(TopNodes().size(), 2u);
  EXPECT_EQ(TopNodes()[1]->Name(), second.path());
  const auto& wedges = TopNodes()[1]->Children();
  // The importer keeps its list of materials between imports: RED and GREEN from the first and
  // BLUE from the second make three wedges under the second file's node.
  ASSERT_EQ(wedges.size(), 3u);
  EXPECT_EQ(wedges[0]->Name(), "RED");
  EXPECT_EQ(wedges[2]->Name(), "BLUE");
  // The first import's materials are now carried by two wedges each.
  EXPECT_EQ(*wedges[0]->Material(), *TopNodes()[0]->Children()[0]->Material());
}

TEST_F(PluginTest, SceneDeliveryMakesItsHostCallsInOrder) {
  TempFile library(Library({"RED"}));
  ASSERT_EQ(ImportOnce(library.path(), OptionsChoice::ChooseScene), 1);
  std::vector<std::string> delivery;
  bool started = false;
  // Calls before the first node is created belong to the dialog and the reading, so they are
  // skipped; from that call on every one is kept.
  for (const CallRecord& call : host_->Calls()) {
    started = started || call.call == "import.createNode(node1)";
    if (started) delivery.push_back(call.call);
  }
  // A wedge gets its object and transform before it is added to the scene, and its name, material
  // and parent only afterwards. The lists are compared whole, so an extra, missing or moved host
  // call fails the test.
  const std::vector<std::string> expected = {
      "import.createNode(node1)",
      "core.createObject(dummy1)",
      "node1.setObject(dummy1)",
      "node1.setName",
      "dummy1.setBox",
      "import.addNodeToScene(node1)",
      "import.createNode(node2)",
      "host.createNewTriObject(mesh1)",
      "mesh1.setNumVerts(3,0)",
      "mesh1.setNumTVerts(3,0)",
      "mesh1.setNumFaces(1,0)",
      "mesh1.setNumTVFaces(1,0)",
      "node2.setObject(mesh1)",
      "node2.setTransform",
      "import.addNodeToScene(node2)",
      "node2.setName",
      "node2.getSceneNode",
      "node2.setMtl(standard1)",
      "node1.getSceneNode",
      "node1.attachChild(node2,1)",
      "host.zfree"};  // the importer's list, released when it is destroyed
  EXPECT_EQ(delivery, expected);
}

}  // namespace
}  // namespace plugintest
