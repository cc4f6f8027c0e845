// The host application interface that the importer uses: the plug-in base
// classes, the core and import interfaces, scene and import nodes, the mesh
// and dummy objects, the material list and the host's helper functions.
// Virtual operations stand in the host's slot order.
#pragma once

#include <windows.h>

#include <cstdint>

#include "convert/host_materials.h"

class CoreInterface;
class ImportInterface;

// ---- Plug-in base classes --------------------------------------------------

// The host reads a plug-in's classes through one descriptor per class.
class HOST_API ClassDesc {
 public:
  virtual int32_t IsPublic() = 0;
  // Returns the new instance; for an importer, a SceneImport*.
  virtual void* Create(int32_t loading) = 0;
  virtual int32_t BeginCreateMode(CoreInterface* core) = 0;
  virtual int32_t EndCreateMode(CoreInterface* core) = 0;
  virtual const char* ClassName() = 0;
  virtual SClass_ID SuperClassID() = 0;
  virtual Class_ID ClassID() = 0;
  virtual const char* Category() = 0;
  virtual int32_t CanCreateNow(CoreInterface* core) = 0;
  virtual int32_t HasSettingsPanel() = 0;
  virtual void OpenSettingsPanel(HWND parent) = 0;
  virtual void CloseSettingsPanel(HWND parent) = 0;
  virtual int32_t ExtraInterfaceCount() = 0;
  virtual void* ExtraInterface(int32_t index) = 0;
  virtual int32_t HostMessage(int32_t message) = 0;

 protected:
  ClassDesc() = default;
  ~ClassDesc() = default;
};

// A file importer. The host destroys it through the virtual destructor.
class HOST_API SceneImport {
 public:
  SceneImport() = default;
  virtual ~SceneImport() = default;
  SceneImport(const SceneImport&) = delete;
  SceneImport& operator=(const SceneImport&) = delete;

  virtual int32_t ExtCount() = 0;
  virtual const char* Ext(int32_t index) = 0;
  virtual const char* LongDesc() = 0;
  virtual const char* ShortDesc() = 0;
  virtual const char* AuthorName() = 0;
  virtual const char* CopyrightMessage() = 0;
  virtual const char* OtherMessage1() = 0;
  virtual const char* OtherMessage2() = 0;
  virtual uint32_t Version() = 0;
  virtual void ShowAbout(HWND parent) = 0;
  // Returns 1 when the import ran (even if it read nothing), 2 on Cancel.
  virtual int32_t DoImport(const char* fileName, ImportInterface* import, CoreInterface* core) = 0;
};

// ---- Geometry ----------------------------------------------------------------

struct HostPoint3 {
  float x;
  float y;
  float z;
};

class HOST_API Box3 {
 public:
  Box3() = default;
  Box3(HostPoint3 low, HostPoint3 high) : pmin(low), pmax(high) {}
  HostPoint3 pmin{0, 0, 0};
  HostPoint3 pmax{0, 0, 0};
};

// A 4x3 transform: three axis rows and the translation row.
class HOST_API Matrix3 {
 public:
  void IdentityMatrix();
  float m[4][3] = {};
};

// Edge visibility lives in the low bits of a face's flag word.
constexpr uint32_t kFaceEdgeA = 0x1;
constexpr uint32_t kFaceEdgeB = 0x2;
constexpr uint32_t kFaceEdgeC = 0x4;

struct HOST_API Face {
  uint32_t v[3];
  uint32_t flags;
  void setEdgeVisFlags(int32_t va, int32_t vb, int32_t vc);
};

struct TVFace {
  uint32_t t[3];
};

// The arrays are written directly by the importer after sizing; each sizing
// call gives a zeroed array of the requested length.
class HOST_API Mesh {
 public:
  Mesh() = default;
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  int32_t setNumVerts(int32_t count, int32_t keep);
  int32_t setNumTVerts(int32_t count, int32_t keep);
  int32_t setNumFaces(int32_t count, int32_t keep);
  int32_t setNumTVFaces(int32_t count, int32_t keep, int32_t oldCount);

  int32_t numVerts = 0;
  int32_t numTVerts = 0;
  int32_t numFaces = 0;
  int32_t numTVFaces = 0;
  HostPoint3* verts = nullptr;
  HostPoint3* tVerts = nullptr;
  Face* faces = nullptr;
  TVFace* tvFaces = nullptr;
};

// Scene objects; the host owns every one it hands out.
class HOST_API Object {
 public:
  virtual ~Object();

 protected:
  Object() = default;
};

class HOST_API TriObject : public Object {
 public:
  Mesh mesh;
};

class HOST_API DummyObject : public Object {
 public:
  void SetBox(Box3& box);
  bool BoxWasSet() const { return boxSet_; }
  const Box3& GetBox() const { return box_; }

 private:
  Box3 box_;
  bool boxSet_ = false;
};

// ---- Scene -------------------------------------------------------------------

class HOST_API SceneNode {
 public:
  virtual void AttachChild(SceneNode* child, int32_t keepTransform) = 0;
  virtual void SetMtl(Mtl* material) = 0;

 protected:
  SceneNode() = default;
  ~SceneNode() = default;
};

class HOST_API ImportNode {
 public:
  virtual void SetObject(Object* object) = 0;
  virtual void SetTransform(TimeValue t, const Matrix3& tm) = 0;
  virtual void SetName(const char* name) = 0;
  virtual SceneNode* GetSceneNode() = 0;

 protected:
  ImportNode() = default;
  ~ImportNode() = default;
};

// The second argument of the import operation.
class HOST_API ImportInterface {
 public:
  virtual ImportNode* CreateNode() = 0;
  virtual void AddNodeToScene(ImportNode* node) = 0;

 protected:
  ImportInterface() = default;
  ~ImportInterface() = default;
};

class HOST_API MaterialEditor {
 public:
  virtual void PutMtl(Mtl* material) = 0;

 protected:
  MaterialEditor() = default;
  ~MaterialEditor() = default;
};

// The third argument of the import operation.
class HOST_API CoreInterface {
 public:
  // A DummyObject for kHelperSuperClass with kDummyClassId, null otherwise.
  virtual void* CreateObject(SClass_ID superClass, Class_ID classId) = 0;
  virtual int32_t DirectoryCount() = 0;
  virtual const char* Directory(int32_t index) = 0;  // never null
  virtual MaterialEditor* GetMaterialEditor() = 0;

 protected:
  CoreInterface() = default;
  ~CoreInterface() = default;
};

// ---- Material list -------------------------------------------------------

// The block a material list points to: a count, the allocated capacity,
// then the material pointers.
struct MtlListHeader {
  int32_t count;
  int32_t capacity;
};

HOST_API void assert1(int32_t line, const char* file);

// Holds no storage until the first material is added. The owner releases
// the storage with zfree(&list.storage); the list never frees it itself.
class HOST_API MtlList {
 public:
  int32_t Count() const { return storage ? static_cast<const MtlListHeader*>(storage)->count : 0; }

  // Bounds-tested: a bad index reports through assert1 and gives null.
  Mtl* operator[](int32_t index) const {
    if (index < 0 || index >= Count()) {
      assert1(114, "..\\include\\tab");
      return nullptr;
    }
    return Items()[index];
  }

  // Appends the material and returns its index; with checkUnique set, a
  // material already in the list is not added again. A null material is
  // refused with -1.
  int32_t AddMtl(Mtl* material, int32_t checkUnique);

  void* storage = nullptr;

 private:
  Mtl* const* Items() const {
    return reinterpret_cast<Mtl* const*>(static_cast<const char*>(storage) + sizeof(MtlListHeader));
  }
};

// ---- Helper functions --------------------------------------------------------

HOST_API TriObject* CreateNewTriObject();
// Frees the block a storage pointer designates and sets the pointer to null.
HOST_API void zfree(void** storage);
HOST_API void InitCustomControls(HINSTANCE module);
HOST_API int32_t CenterWindow(HWND dialog, HWND parent);
