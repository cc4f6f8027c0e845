// Scene and material-editor delivery: the dummy, one wedge per material
// (its rim from wedge_geometry.h), or the material editor.
#include "plugin/delivery.h"

#include "plugin/wedge_geometry.h"

namespace {

constexpr float kDummyHalfSize = 0.1f;
constexpr uint32_t kFaceFlagLowBits = 0x0000ffffu;

HostPoint3 InPlane(RimPoint point) {
  return {point.x, point.y, 0.0f};
}

void FillWedgeMesh(Mesh& mesh, int32_t index, int32_t count) {
  const HostPoint3 corners[3] = {{0.0f, 0.0f, 0.0f},
                                 InPlane(WedgeRimPoint(index, count)),
                                 InPlane(WedgeRimPoint(index + 1, count))};
  mesh.setNumVerts(3, 0);
  for (int k = 0; k < 3; ++k) mesh.verts[k] = corners[k];
  mesh.setNumTVerts(3, 0);
  for (int k = 0; k < 3; ++k) mesh.tVerts[k] = corners[k];
  mesh.setNumFaces(1, 0);
  mesh.setNumTVFaces(1, 0, 0);
  Face& face = mesh.faces[0];
  face.v[0] = 0;
  face.v[1] = 1;
  face.v[2] = 2;
  face.flags &= kFaceFlagLowBits;
  face.setEdgeVisFlags(1, 1, 1);
  TVFace& textureFace = mesh.tvFaces[0];
  textureFace.t[0] = 0;
  textureFace.t[1] = 1;
  textureFace.t[2] = 2;
}

ImportNode* AddDummy(const char* fileName, ImportInterface* import, CoreInterface* core) {
  ImportNode* node = import->CreateNode();
  auto* dummy = static_cast<DummyObject*>(core->CreateObject(kHelperSuperClass, kDummyClassId));
  // A host without the dummy class makes none: the node still names the
  // file and carries the wedges, only without an object of its own.
  if (dummy != nullptr) node->SetObject(dummy);
  node->SetName(fileName);
  if (dummy != nullptr) {
    Box3 box({-kDummyHalfSize, -kDummyHalfSize, -kDummyHalfSize},
             {kDummyHalfSize, kDummyHalfSize, kDummyHalfSize});
    dummy->SetBox(box);
  }
  import->AddNodeToScene(node);
  return node;
}

}  // namespace

ImportNode* MakeMaterialWedge(ImportInterface* import, int32_t index, int32_t count) {
  ImportNode* node = import->CreateNode();
  TriObject* wedge = CreateNewTriObject();
  FillWedgeMesh(wedge->mesh, index, count);
  node->SetObject(wedge);
  Matrix3 identity;
  identity.IdentityMatrix();
  node->SetTransform(0, identity);
  import->AddNodeToScene(node);
  return node;
}

void DeliverToScene(MtlList& materials, const char* fileName, ImportInterface* import,
                    CoreInterface* core) {
  ImportNode* dummyNode = AddDummy(fileName, import, core);
  // The count is read again before each turn, as the list is the host's.
  for (int32_t i = 0; i < materials.Count(); ++i) {
    ImportNode* wedgeNode = MakeMaterialWedge(import, i, materials.Count());
    const CStr& name = materials[i]->GetName();
    wedgeNode->SetName(name);
    SceneNode* wedge = wedgeNode->GetSceneNode();
    wedge->SetMtl(materials[i]);
    dummyNode->GetSceneNode()->AttachChild(wedge, 1);
  }
}

void DeliverToMaterialEditor(MtlList& materials, ImportInterface*, CoreInterface* core) {
  MaterialEditor* editor = core->GetMaterialEditor();
  for (int32_t i = 0; i < materials.Count(); ++i) editor->PutMtl(materials[i]);
}
