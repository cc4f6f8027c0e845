// Scene nodes, import nodes, the import and core interfaces and the
// material editor of the host.
#include "host/scene.h"

#include <algorithm>
#include <memory>

#include "host/host.h"

// Builds the tree of scene nodes that the scene writer later reads. CreateNode makes a scene node
// paired with an import node, the setters store what they are given, and a node enters the scene
// through AttachToRoot or as the child of a node already there. Parent links and child lists
// change together, so they agree. Log text is put together only when the host keeps a call log.
HostSceneNode::HostSceneNode(Host& host, std::string label)
    : host_(host), label_(std::move(label)) {}

// The walk starts at the node itself, so a node counts as its own ancestor and cannot be attached
// to itself. With a above b, a.IsAncestorOf(b) visits b, then a, and is true.
bool HostSceneNode::IsAncestorOf(const HostSceneNode* node) const {
  // Walks up the parent chain, which has no cycle since attaching refuses one.
  for (const HostSceneNode* at = node; at != nullptr; at = at->parent_) {
    if (at == this) return true;
  }
  return false;
}

void HostSceneNode::Detach() {
  if (parent_ == nullptr) return;
  auto& siblings = parent_->children_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void HostSceneNode::AttachChild(SceneNode* child, int32_t keepTransform) {
  HostSceneNode* node = host_.MadeSceneNode(child);
  // When the host's lookup finds nothing, the cast can still reach a node of another host, which
  // the next test refuses by comparing hosts. A null child casts to null.
  if (node == nullptr) node = dynamic_cast<HostSceneNode*>(child);
  if (node == nullptr || &node->host_ != &host_ || node->IsAncestorOf(this)) {
    if (host_.KeepsCallLog()) host_.Record(label_ + ".attachChild(refused)");
    return;
  }
  if (host_.KeepsCallLog())
    host_.Record(label_ + ".attachChild(" + node->label_ + "," + std::to_string(keepTransform) +
                 ")");
  // Detach finds the old sibling list through parent_, so it must run before parent_ is
  // overwritten. Attaching again to the same parent moves the child to the end.
  node->Detach();
  node->parent_ = this;
  node->attachFlag_ = keepTransform;
  children_.push_back(node);
}

void HostSceneNode::AttachToRoot(HostSceneNode& root) {
  // A node attached under another keeps that place, and a second call adds no duplicate.
  if (parent_ != nullptr) return;  // already in the scene
  parent_ = &root;
  root.children_.push_back(this);
}

void HostSceneNode::SetMtl(Mtl* material) {
  if (host_.KeepsCallLog())
    host_.Record(label_ + ".setMtl(" + host_.LabelOf(static_cast<const MtlBase*>(material)) + ")");
  material_ = material;
}

void HostSceneNode::SetName(const char* name) {
  if (host_.KeepsCallLog()) host_.Record(label_ + ".setName");
  // A null name is stored as an empty string, so it still differs from a name never set.
  name_ = name ? name : "";
}

void HostSceneNode::SetObject(Object* object) {
  if (host_.KeepsCallLog()) host_.Record(label_ + ".setObject(" + host_.LabelOf(object) + ")");
  object_ = object;
  // Tells a null object that was given from no call at all.
  objectSet_ = true;
}

void HostSceneNode::SetTransform(TimeValue t, const Matrix3& tm) {
  if (host_.KeepsCallLog()) host_.Record(label_ + ".setTransform", t);
  transform_ = TimedTransform{t, tm};
}

SceneNode* HostImportNode::GetSceneNode() {
  if (host_.KeepsCallLog()) host_.Record(node_.Label() + ".getSceneNode");
  return &node_;
}

namespace {

// A scene node and the import node that stands for it live and die
// together, so they are made as one object.
struct NodeWithImportNode {
  // The import node refers to the scene node beside it, so a copied or moved pair would still
  // point at the old one.
  NodeWithImportNode(Host& host, std::string label)
      : scene(host, std::move(label)), import(host, scene) {}
  HostSceneNode scene;
  HostImportNode import;
};

}  // namespace

ImportNode* HostImportInterface::CreateNode() {
  std::string label = host_.NextLabel("node");
  // The label is moved from just below, so it must be logged first.
  if (host_.KeepsCallLog()) host_.Record("import.createNode(" + label + ")");
  HostImportNode& made = host_.Make<NodeWithImportNode>(host_, std::move(label))->import;
  host_.RegisterNode(made);
  return &made;
}

void HostImportInterface::AddNodeToScene(ImportNode* node) {
  HostImportNode* importNode = host_.MadeImportNode(node);
  if (importNode == nullptr) importNode = dynamic_cast<HostImportNode*>(node);
  if (importNode == nullptr) {
    if (host_.KeepsCallLog()) host_.Record("import.addNodeToScene(refused)");
    return;
  }
  if (host_.KeepsCallLog())
    host_.Record("import.addNodeToScene(" + importNode->Node().Label() + ")");
  importNode->Node().AttachToRoot(host_.SceneRoot());
}

void HostMaterialEditor::PutMtl(Mtl* material) {
  if (host_.KeepsCallLog())
    host_.Record("editor.putMtl(" + host_.LabelOf(static_cast<const MtlBase*>(material)) + ")");
  host_.HandToMaterialEditor(material);
}

void* HostCoreInterface::CreateObject(SClass_ID superClass, Class_ID classId) {
  if (superClass != kHelperSuperClass || !(classId == kDummyClassId) ||
      host_.IsClassDisabled(superClass, classId)) {
    if (host_.KeepsCallLog()) host_.Record("core.createObject(unknown)");
    return nullptr;
  }
  const ObjectLabel label = host_.NewLabel("dummy");
  DummyObject* dummy = host_.Make<DummyObject>();
  host_.RegisterSceneObject(dummy, SceneObjectKind::Dummy);
  // Registered by its Object address, the pointer type SetObject looks labels up with; a base
  // pointer may differ from the derived one.
  host_.RegisterLabel(static_cast<Object*>(dummy), label);
  if (host_.KeepsCallLog()) host_.Record("core.createObject(" + host_.LabelText(label) + ")");
  return dummy;
}

int32_t HostCoreInterface::DirectoryCount() {
  if (host_.KeepsCallLog()) host_.Record("core.directoryCount");
  return static_cast<int32_t>(host_.HelpDirectories().size());
}

const char* HostCoreInterface::Directory(int32_t index) {
  if (host_.KeepsCallLog()) host_.Record("core.directory[" + std::to_string(index) + "]");
  const auto& dirs = host_.HelpDirectories();
  // With two directories, 0 and 1 are valid, while -1 and 2 give an empty string. The negative
  // test comes first because the cast would turn -1 into a huge number.
  if (index < 0 || static_cast<size_t>(index) >= dirs.size()) return "";
  return dirs[static_cast<size_t>(index)].c_str();
}

MaterialEditor* HostCoreInterface::GetMaterialEditor() {
  if (host_.KeepsCallLog()) host_.Record("core.getMaterialEditor");
  return &editor_;
}

const DummyObject* AsDummy(const Object* object) {
  if (object == nullptr) return nullptr;
  // A recorded kind settles the answer either way; the dynamic cast is left for objects without
  // one.
  if (const auto kind = Host::Current().MadeSceneObjectKind(object)) {
    return *kind == SceneObjectKind::Dummy ? static_cast<const DummyObject*>(object) : nullptr;
  }
  return dynamic_cast<const DummyObject*>(object);
}

const TriObject* AsTriObject(const Object* object) {
  if (object == nullptr) return nullptr;
  if (const auto kind = Host::Current().MadeSceneObjectKind(object)) {
    return *kind == SceneObjectKind::Mesh ? static_cast<const TriObject*>(object) : nullptr;
  }
  return dynamic_cast<const TriObject*>(object);
}
