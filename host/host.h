// The stand-in host application: one Host owns the scene, the material
// editor, the help directories, every object it creates and the log of every
// call made on its objects. The free imported functions (NewDefaultStdMat and
// the like) take no host argument, so they register with the current host.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plugin/host_api.h"

class HostImportNode;
class HostSceneNode;
class HostStdMat;
class HostMapInfo;

// One call made on a host object or helper, e.g. "bitmap1.coords.uOffset".
struct CallRecord {
  std::string call;
  std::optional<TimeValue> time;  // set for operations that take a time
};

struct AssertRecord {
  int32_t line;
  std::string file;
};

struct CenterWindowRecord {
  HWND dialog;
  HWND parent;
};

// A label as a kind and its number, "bitmap" and 2 for "bitmap2": what the
// host keeps for every object it made, so that a label costs no text until
// it is asked for.
struct ObjectLabel {
  uint32_t kind = 0;
  uint32_t number = 0;
};

enum class SceneObjectKind : uint8_t { Dummy, Mesh };

class HOST_API Host {
 public:
  // The new host becomes the current one until it is destroyed.
  Host();
  ~Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  // The most recently created live host; a process-wide fallback host when
  // none exists, so that an imported function never has nowhere to register.
  static Host& Current();

  CoreInterface& Core();
  ImportInterface& Import();

  // The invisible root of the scene: nodes added to the scene are its
  // children until they are attached elsewhere.
  HostSceneNode& SceneRoot();

  // Directories the core interface reports for the help search.
  std::vector<std::string>& HelpDirectories();

  // Materials handed to the material editor, in order.
  const std::vector<Mtl*>& MaterialEditorContents() const;
  void HandToMaterialEditor(Mtl* material);

  // Every standard material this host created, in creation order.
  const std::vector<Mtl*>& Materials() const;
  int32_t MaterialIndex(const Mtl* material) const;  // -1 when not one of ours
  // The same, checking first whether the material is at the position the
  // caller expects: reports meet the materials in creation order, and then
  // need no table at all.
  int32_t MaterialIndex(const Mtl* material, std::size_t expected) const;
  HostStdMat* FindMaterial(const Mtl* material) const;

  // The full log of calls with their arguments is kept only when asked
  // for (tests do); every object keeps its values and the order of its
  // operations whatever this says.
  void KeepCallLog(bool on);
  bool KeepsCallLog() const { return keepCallLog_; }
  const std::vector<CallRecord>& Calls() const;
  // The calls whose object label starts with the given prefix, e.g. "bitmap1".
  std::vector<std::string> CallsOf(const std::string& objectLabel) const;
  // Nothing when the log is not kept; callers whose text costs to build
  // test KeepsCallLog first.
  void Record(std::string call, std::optional<TimeValue> time = std::nullopt);

  // Operation names ("diffuse", "subMap[1]") as small numbers, so that an
  // object can keep the order of its operations in two bytes each. The
  // numbers are the same for every host of the process, so a caller may
  // keep a number it was given once.
  static uint16_t OperationId(std::string_view operation);
  static const std::string& OperationName(uint16_t id);

  // A fresh label for an object of a kind: "bitmap1", "bitmap2", ...
  ObjectLabel NewLabel(std::string_view kind);
  std::string LabelText(ObjectLabel label) const;
  std::string NextLabel(std::string_view kind) { return LabelText(NewLabel(kind)); }

  // Makes an object in the host's own blocks; it lives until the host is
  // destroyed. The host's objects all live that long, so many share a
  // block and none costs an allocation of its own.
  template <class T, class... Args>
  T* Make(Args&&... args) {
    static_assert(alignof(T) <= alignof(std::max_align_t));
    ReserveOwned();
    T* object = new (Room(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
    KeepReserved(object, [](void* owned) { static_cast<T*>(owned)->~T(); });
    return object;
  }

  // Room in this host's blocks for an array of the mesh it made last, or
  // null for any other mesh: that mesh lives exactly as long as the host.
  void SetNewestMesh(const Mesh* mesh);
  void* MeshArrayRoom(const Mesh* mesh, std::size_t bytes, std::size_t alignment);

  void RegisterMaterial(HostStdMat* material);
  // The maps this host made, with their info: reports look maps up for
  // every material, and a cast across the map classes costs several
  // hundred instructions where this costs a comparison (import --json,
  // lib10000: 7.4M of 305M instructions).
  void RegisterMap(const Texmap* map, const HostMapInfo* info);
  const HostMapInfo* MadeMapInfo(const Texmap* map) const;  // null when not made here
  // The same for the scene objects it made: the scene and its reports ask
  // of every node's object whether it is a dummy or a mesh.
  void RegisterSceneObject(const Object* object, SceneObjectKind kind);
  std::optional<SceneObjectKind> MadeSceneObjectKind(const Object* object) const;
  // And the nodes it made, which the importer hands back to attach them.
  void RegisterNode(HostImportNode& node);
  HostImportNode* MadeImportNode(const ImportNode* node) const;
  HostSceneNode* MadeSceneNode(const SceneNode* node) const;
  // Labels of the objects this host made, so that operations implemented
  // outside the objects (a material's name, a mesh's sizing) can be logged.
  void RegisterLabel(const void* object, ObjectLabel label);
  std::string LabelOf(const void* object) const;  // "?" for an unknown object

  // Makes CreateInstance and the core interface's create answer null for a
  // class, as a host that lacks that class would.
  void DisableClass(SClass_ID superClass, Class_ID classId);
  bool IsClassDisabled(SClass_ID superClass, Class_ID classId) const;

  // What the helper functions were given.
  std::vector<AssertRecord>& Asserts();
  std::vector<bool>& ZfreeCalls();  // one entry per call: whether the storage was null
  std::vector<HINSTANCE>& CustomControlsCalls();
  std::vector<CenterWindowRecord>& CenterWindowCalls();

 private:
  struct State;
  void ReserveOwned();
  void* Room(std::size_t size, std::size_t alignment);
  void KeepReserved(void* object, void (*release)(void*));

  std::unique_ptr<State> state_;
  bool keepCallLog_ = false;
};
