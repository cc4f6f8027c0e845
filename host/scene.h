// The host's scene: scene nodes in a tree under an invisible root, the
// import nodes through which the importer builds them, and the import and
// core interfaces with the material editor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "plugin/host_api.h"

class Host;

struct TimedTransform {
  TimeValue time;
  Matrix3 matrix;
};

// Everything the scene writer needs lives here; the import node only
// forwards to it.
class HOST_API HostSceneNode final : public SceneNode {
 public:
  HostSceneNode(Host& host, std::string label);
  ~HostSceneNode() = default;

  // Moves the child under this node; a child that would become its own
  // ancestor, or a node of some other host, is refused.
  void AttachChild(SceneNode* child, int32_t keepTransform) override;
  void SetMtl(Mtl* material) override;

  const std::string& Label() const { return label_; }
  HostSceneNode* Parent() const { return parent_; }
  const std::vector<HostSceneNode*>& Children() const { return children_; }
  std::optional<int32_t> AttachFlag() const { return attachFlag_; }  // as given to the parent
  const std::optional<Mtl*>& Material() const { return material_; }
  const std::optional<std::string>& Name() const { return name_; }
  Object* GetObject() const { return object_; }
  bool ObjectWasSet() const { return objectSet_; }
  const std::optional<TimedTransform>& Transform() const { return transform_; }

  // Called through the import node.
  void SetName(const char* name);
  void SetObject(Object* object);
  void SetTransform(TimeValue t, const Matrix3& tm);
  void AttachToRoot(HostSceneNode& root);
  // A name given by the host's user rather than by a plug-in: no call of
  // its own, so nothing goes into the call log.
  void Rename(std::string name) { name_ = std::move(name); }

 private:
  bool IsAncestorOf(const HostSceneNode* node) const;
  void Detach();

  Host& host_;
  std::string label_;
  HostSceneNode* parent_ = nullptr;
  std::vector<HostSceneNode*> children_;
  std::optional<int32_t> attachFlag_;
  std::optional<Mtl*> material_;
  std::optional<std::string> name_;
  Object* object_ = nullptr;
  bool objectSet_ = false;
  std::optional<TimedTransform> transform_;
};

class HOST_API HostImportNode final : public ImportNode {
 public:
  HostImportNode(Host& host, HostSceneNode& node) : host_(host), node_(node) {}
  ~HostImportNode() = default;

  void SetObject(Object* object) override { node_.SetObject(object); }
  void SetTransform(TimeValue t, const Matrix3& tm) override { node_.SetTransform(t, tm); }
  void SetName(const char* name) override { node_.SetName(name); }
  SceneNode* GetSceneNode() override;

  HostSceneNode& Node() const { return node_; }

 private:
  Host& host_;
  HostSceneNode& node_;
};

class HOST_API HostImportInterface final : public ImportInterface {
 public:
  explicit HostImportInterface(Host& host) : host_(host) {}
  ~HostImportInterface() = default;
  ImportNode* CreateNode() override;
  void AddNodeToScene(ImportNode* node) override;

 private:
  Host& host_;
};

class HOST_API HostMaterialEditor final : public MaterialEditor {
 public:
  explicit HostMaterialEditor(Host& host) : host_(host) {}
  ~HostMaterialEditor() = default;
  void PutMtl(Mtl* material) override;

 private:
  Host& host_;
};

class HOST_API HostCoreInterface final : public CoreInterface {
 public:
  HostCoreInterface(Host& host, HostMaterialEditor& editor) : host_(host), editor_(editor) {}
  ~HostCoreInterface() = default;
  void* CreateObject(SClass_ID superClass, Class_ID classId) override;
  int32_t DirectoryCount() override;
  const char* Directory(int32_t index) override;
  MaterialEditor* GetMaterialEditor() override;

 private:
  Host& host_;
  HostMaterialEditor& editor_;
};

// The object a scene node holds, by kind; null when it is not a host object.
HOST_API const DummyObject* AsDummy(const Object* object);
HOST_API const TriObject* AsTriObject(const Object* object);
