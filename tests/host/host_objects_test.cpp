// Creation by class id, the current host, the scene tree, the mesh sizing
// calls and the host texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/host.h"
#include "host/materials.h"
#include "host/scene.h"

namespace {

// Exercises the host library through its public calls: creating objects, building the scene tree,
// sizing meshes and handling texts. Creation functions such as NewDefaultStdMat take no host
// argument; they register the object with the newest Host still alive, so a Host is constructed
// before anything is created. Tests then ask that Host for its lists, labels and call log to see
// what was recorded. The log is switched on before the calls it has to show.
TEST(HostCreation, OnlyKnownClassIdsGiveObjects) {
  Host host;
  // The rows after the first change the second half of the id, then the super class, and last use
  // a pair that only CreateObject knows. A match therefore needs all three numbers.
  const struct {
    SClass_ID superClass;
    Class_ID id;
    bool known;
  } masks[] = {{0xC10, Class_ID(0x220, 0), true},
               {0xC10, Class_ID(0x220, 1), false},
               {0xC11, Class_ID(0x220, 0), false},
               {0x50, Class_ID(0x876234, 0), false}};
  for (const auto& c : masks) {
    void* made = CreateInstance(c.superClass, c.id);
    EXPECT_EQ(made != nullptr, c.known) << c.superClass;
    if (made) {
      // The cast from void* is valid only because the single known row makes a MaskMap; a further
      // known row of another type would need its own cast.
      EXPECT_EQ(FindMapInfo(static_cast<MaskMap*>(made))->Kind(), MapKind::Mask);
    }
  }
  // The same scheme for CreateObject, whose last row is the pair that CreateInstance accepts
  // above. The two functions do not stand in for each other.
  const struct {
    SClass_ID superClass;
    Class_ID id;
    bool known;
  } objects[] = {{0x50, Class_ID(0x876234, 0), true},
                 {0x50, Class_ID(0x876234, 1), false},
                 {0x51, Class_ID(0x876234, 0), false},
                 {0xC10, Class_ID(0x220, 0), false}};
  for (const auto& c : objects) {
    void* made = host.Core().CreateObject(c.superClass, c.id);
    EXPECT_EQ(made != nullptr, c.known) << c.superClass;
    if (made) {
      EXPECT_NE(AsDummy(static_cast<DummyObject*>(made)), nullptr);
    }
  }
}

TEST(HostCreation, ObjectsRegisterWithTheNewestLiveHost) {
  Host outer;
  outer.KeepCallLog(true);
  NewDefaultStdMat();
  {
    // While inner lives it takes both materials. Once its scope ends outer is current again and
    // gets the bitmap, leaving outer with one material, since maps are not counted among
    // Materials().
    Host inner;
    NewDefaultStdMat();
    NewDefaultStdMat();
    EXPECT_EQ(inner.Materials().size(), 2u);
  }
  NewDefaultBitmapTex();
  EXPECT_EQ(outer.Materials().size(), 1u);
  EXPECT_EQ(outer.CallsOf("bitmap1"), std::vector<std::string>{"bitmap1.create"});
}

TEST(HostCreation, HostsMayEndInAnyOrder) {
  auto first = std::make_unique<Host>();
  auto second = std::make_unique<Host>();
  // The older host goes first, so a host cannot assume on its end that it is the newest. The
  // survivor must stay current and receive the next material.
  first.reset();
  NewDefaultStdMat();
  EXPECT_EQ(second->Materials().size(), 1u);
}

// Maps are found in any order, those of an older host too; a texmap that no
// host made has no info.
TEST(HostCreation, MapInfoIsFoundForEveryHostMapInAnyOrder) {
  class ForeignMap final : public Texmap {
   public:
    void SetSubTexmap(int32_t, Texmap*) override {}
    void SetFlag(int32_t) override {}
    void SetReflectionFlag(int32_t) override {}
    void SetValue(int32_t, float) override {}
  };
  Host outer;
  Texmap* older = NewDefaultStdCubic();
  Host inner;
  std::vector<std::pair<Texmap*, MapKind>> made = {{NewDefaultBitmapTex(), MapKind::Bitmap},
                                                   {NewDefaultMixTex(), MapKind::Mix},
                                                   {NewDefaultStdMirror(), MapKind::Mirror},
                                                   {older, MapKind::Cubic}};
  for (const std::size_t at : {0, 1, 2, 1, 0, 3, 2, 3}) {
    const HostMapInfo* info = FindMapInfo(made[at].first);
    ASSERT_NE(info, nullptr) << at;
    EXPECT_EQ(info->Kind(), made[at].second) << at;
    EXPECT_EQ(&info->AsTexmap(), made[at].first) << at;
  }
  ForeignMap foreign;
  EXPECT_EQ(FindMapInfo(&foreign), nullptr);
  EXPECT_EQ(FindMapInfo(nullptr), nullptr);
}

TEST(HostScene, AttachingMovesANodeAndRefusesCycles) {
  Host host;
  ImportInterface& import = host.Import();
  ImportNode* parent = import.CreateNode();
  ImportNode* child = import.CreateNode();
  import.AddNodeToScene(parent);
  import.AddNodeToScene(child);
  import.AddNodeToScene(child);
  ASSERT_EQ(host.SceneRoot().Children().size(), 2u);

  parent->GetSceneNode()->AttachChild(child->GetSceneNode(), 1);
  auto* parentNode = static_cast<HostSceneNode*>(parent->GetSceneNode());
  auto* childNode = static_cast<HostSceneNode*>(child->GetSceneNode());
  EXPECT_EQ(host.SceneRoot().Children(), std::vector<HostSceneNode*>{parentNode});
  EXPECT_EQ(childNode->Parent(), parentNode);
  EXPECT_EQ(childNode->AttachFlag(), 1);

  child->GetSceneNode()->AttachChild(parent->GetSceneNode(), 1);  // would be a cycle
  parent->GetSceneNode()->AttachChild(parent->GetSceneNode(), 1);
  parent->GetSceneNode()->AttachChild(nullptr, 1);
  EXPECT_EQ(parentNode->Parent(), &host.SceneRoot());
  EXPECT_EQ(parentNode->Children().size(), 1u);

  // A node of another host is not attached.
  Host other;
  ImportNode* foreign = other.Import().CreateNode();
  parent->GetSceneNode()->AttachChild(foreign->GetSceneNode(), 1);
  EXPECT_EQ(parentNode->Children().size(), 1u);
  EXPECT_EQ(static_cast<HostSceneNode*>(foreign->GetSceneNode())->Parent(), nullptr);
}

TEST(HostScene, NodeKeepsWhatItWasGiven) {
  Host host;
  ImportNode* node = host.Import().CreateNode();
  const auto* sceneNode = static_cast<HostSceneNode*>(node->GetSceneNode());
  // These values can be absent, so a name never given is told apart from an empty one.
  EXPECT_FALSE(sceneNode->Name());
  EXPECT_FALSE(sceneNode->Transform());
  EXPECT_FALSE(sceneNode->Material());

  std::string name = "LIB.MLI";
  node->SetName(name.c_str());
  // Changing the caller's string afterwards shows that the node holds its own copy.
  name = "changed";
  Matrix3 identity;
  identity.IdentityMatrix();
  node->SetTransform(0, identity);
  Mtl* material = NewDefaultStdMat();
  node->GetSceneNode()->SetMtl(material);
  node->SetObject(CreateNewTriObject());

  EXPECT_EQ(sceneNode->Name(), "LIB.MLI");
  ASSERT_TRUE(sceneNode->Transform());
  EXPECT_EQ(sceneNode->Transform()->matrix.m[1][1], 1.0f);
  EXPECT_EQ(sceneNode->Transform()->matrix.m[3][0], 0.0f);
  EXPECT_EQ(sceneNode->Material(), material);
  EXPECT_NE(AsTriObject(sceneNode->GetObject()), nullptr);
}

TEST(HostCore, DirectoriesComeFromTheHostSettings) {
  Host host;
  host.HelpDirectories() = {"/opt/help", "/usr/share/help"};
  CoreInterface& core = host.Core();
  EXPECT_EQ(core.DirectoryCount(), 2);
  EXPECT_STREQ(core.Directory(1), "/usr/share/help");
  // Index 2 equals the count and is the first one out of range. Both out-of-range lookups give an
  // empty string, not null, so a caller can read the result without a test.
  EXPECT_STREQ(core.Directory(2), "");
  EXPECT_STREQ(core.Directory(-1), "");
  Mtl* material = NewDefaultStdMat();
  core.GetMaterialEditor()->PutMtl(material);
  EXPECT_EQ(host.MaterialEditorContents(), std::vector<Mtl*>{material});
}

TEST(HostMesh, SizingGivesZeroedArraysAndRefusesWildCounts) {
  Host host;
  host.KeepCallLog(true);
  Mesh& mesh = CreateNewTriObject()->mesh;
  ASSERT_EQ(mesh.setNumVerts(3, 0), 1);
  mesh.verts[2] = HostPoint3{1, 2, 3};
  // The second argument asks to keep the old contents. Vertex 2 survives the growth from 3 to 4,
  // and the new slot 3 starts at zero.
  ASSERT_EQ(mesh.setNumVerts(4, 1), 1);
  EXPECT_EQ(mesh.verts[2].y, 2.0f);
  EXPECT_EQ(mesh.verts[3].x, 0.0f);
  ASSERT_EQ(mesh.setNumFaces(1, 0), 1);
  EXPECT_EQ(mesh.faces[0].flags, 0u);
  mesh.faces[0].flags = 0xABCD0000u;
  mesh.faces[0].setEdgeVisFlags(1, 0, 1);
  // The three arguments stand for edges A, B and C, so 1, 0, 1 sets A and C. The upper bits must
  // survive, as they share the word with the edge flags.
  EXPECT_EQ(mesh.faces[0].flags, 0xABCD0000u | kFaceEdgeA | kFaceEdgeC);

  // A refused count returns 0 and leaves the mesh as it was, still with 4 vertices.
  for (int32_t count : {-1, 0x7FFFFFFF}) {
    EXPECT_EQ(mesh.setNumVerts(count, 1), 0) << count;
    EXPECT_EQ(mesh.numVerts, 4);
  }
  ASSERT_EQ(mesh.setNumTVFaces(2, 1, 5), 1);  // keeping more than exists is clamped
  EXPECT_EQ(mesh.numTVFaces, 2);
  EXPECT_EQ(host.CallsOf("mesh1").front(), "mesh1.setNumVerts(3,0)");
}

// Scene objects are told apart whatever the order of the questions and
// whichever host made them; an object no host made is neither kind.
TEST(HostCreation, SceneObjectsAreToldApartForEveryHost) {
  class ForeignObject final : public Object {};
  Host outer;
  Object* olderMesh = CreateNewTriObject();
  Host inner;
  Object* dummy =
      static_cast<DummyObject*>(inner.Core().CreateObject(kHelperSuperClass, kDummyClassId));
  Object* mesh = CreateNewTriObject();
  ForeignObject foreign;
  const struct {
    const Object* object;
    bool dummy;
    bool mesh;
  } cases[] = {{mesh, false, true},  {dummy, true, false},     {olderMesh, false, true},
               {dummy, true, false}, {&foreign, false, false}, {mesh, false, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(AsDummy(c.object) != nullptr, c.dummy);
    EXPECT_EQ(AsTriObject(c.object) == c.object, c.mesh);
  }
  EXPECT_EQ(AsDummy(nullptr), nullptr);
  EXPECT_EQ(AsTriObject(nullptr), nullptr);
}

// Small arrays of a mesh sized right after it was made live in the host's
// blocks, every other one on the heap: meshes sized out of order, again and
// under a newer host all keep their values and release cleanly (the
// sanitizer build checks the releases).
TEST(HostMesh, ArraysKeepTheirValuesWhereverTheirMemoryComesFrom) {
  Host outer;
  Mesh& early = CreateNewTriObject()->mesh;
  Mesh& late = CreateNewTriObject()->mesh;
  ASSERT_EQ(late.setNumVerts(3, 0), 1);     // the newest mesh: in the host's blocks
  ASSERT_EQ(early.setNumVerts(2, 0), 1);    // an older one: on the heap
  ASSERT_EQ(late.setNumFaces(4096, 0), 1);  // too large for the blocks
  late.verts[2] = HostPoint3{1, 2, 3};
  early.verts[1] = HostPoint3{4, 5, 6};
  late.faces[4095].flags = 7;
  ASSERT_EQ(late.setNumVerts(5, 1), 1);  // sized again: moves to the heap
  Mesh& spare = CreateNewTriObject()->mesh;
  {
    Host inner;  // outlived by the meshes of the outer host sized meanwhile
    ASSERT_EQ(early.setNumVerts(3, 1), 1);
    ASSERT_EQ(spare.setNumTVerts(2, 0), 1);
    spare.tVerts[1] = HostPoint3{8, 9, 10};
    ASSERT_EQ(CreateNewTriObject()->mesh.setNumTVerts(1, 0), 1);
  }
  EXPECT_EQ(spare.tVerts[1].y, 9.0f);
  EXPECT_EQ(late.verts[2].z, 3.0f);
  EXPECT_EQ(late.verts[4].x, 0.0f);
  EXPECT_EQ(early.verts[1].y, 5.0f);
  EXPECT_EQ(early.verts[2].x, 0.0f);
  EXPECT_EQ(late.faces[4095].flags, 7u);
}

// Enough objects that the host's tables grow several times, interleaved so
// that neighbouring addresses belong to different kinds.
TEST(HostCreation, EveryObjectKeepsItsLabelAndPositionAsTheHostGrows) {
  Host host;
  constexpr int kCount = 700;
  std::vector<StdMat*> materials;
  std::vector<BitmapTex*> maps;
  for (int i = 0; i < kCount; ++i) {
    materials.push_back(NewDefaultStdMat());
    maps.push_back(NewDefaultBitmapTex());
  }
  for (int i = 0; i < kCount; ++i) {
    // Positions count from 0 but labels from 1, so the material at position 0 is "standard1".
    // Labels are numbered per kind, which is why the interleaved bitmaps run through the same
    // numbers.
    EXPECT_EQ(host.MaterialIndex(materials[i]), i);
    // The expected position is only tried first: a wrong one changes nothing.
    for (const std::size_t expected :
         {std::size_t(i), std::size_t(i + 1), std::size_t(0), ~std::size_t{0}})
      EXPECT_EQ(host.MaterialIndex(materials[i], expected), i);
    EXPECT_EQ(host.FindMaterial(materials[i]), materials[i]);
    EXPECT_EQ(host.LabelOf(static_cast<const MtlBase*>(materials[i])),
              "standard" + std::to_string(i + 1));
    EXPECT_EQ(host.LabelOf(static_cast<const MtlBase*>(maps[i])), "bitmap" + std::to_string(i + 1));
  }
  Host other;
  // This material registers with the newer host. The first one must not claim it, even when given
  // a position that exists, and the numbering in the newer host starts again at 1.
  Mtl* foreign = NewDefaultStdMat();
  EXPECT_EQ(host.MaterialIndex(foreign), -1);
  EXPECT_EQ(host.MaterialIndex(foreign, 0), -1);
  EXPECT_EQ(host.MaterialIndex(nullptr, 0), -1);
  EXPECT_EQ(host.FindMaterial(foreign), nullptr);
  EXPECT_EQ(host.LabelOf(foreign), "?");
  EXPECT_EQ(other.LabelOf(static_cast<const MtlBase*>(foreign)), "standard1");
}

TEST(HostText, NamesAreCopiesOfTheirText) {
  Host host;
  host.KeepCallLog(true);
  char text[] = "BRASS";
  Mtl* material = NewDefaultStdMat();
  EXPECT_FALSE(material->NameWasSet());
  EXPECT_STREQ(material->GetName().data(), "");
  material->SetName(CStr(text));
  // The array is altered after SetName, so a name that merely pointed at it would now read
  // "GRASS".
  text[0] = 'G';
  EXPECT_STREQ(material->GetName().data(), "BRASS");
  CStr copy = material->GetName();
  // A null text reads back as an empty string.
  copy = CStr(nullptr);
  EXPECT_STREQ(copy.data(), "");
  // Empty texts share one buffer that is never released; a text may go
  // from empty to full and back.
  const CStr empty;
  copy = empty;
  copy = CStr("X");
  EXPECT_STREQ(copy.data(), "X");
  copy = CStr("");
  EXPECT_STREQ(copy.data(), "");
  EXPECT_STREQ(CStr(copy).data(), "");
  EXPECT_EQ(host.CallsOf("standard1").back(), "standard1.name");
}

}  // namespace
