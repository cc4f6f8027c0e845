// The Host object: ownership of everything the host creates, the scene and
// material editor, the help directories, the call log and the choice of the
// current host for the imported functions.
#include "host/host.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "host/materials.h"
#include "host/scene.h"

namespace {

// Live hosts in creation order; the last one is current. Constructed before
// any host, so it outlives the fallback host made in Current().
std::vector<Host*>& LiveHosts() {
  static std::vector<Host*> hosts;
  return hosts;
}

// Operation names by number, shared by every host: the importer uses a few
// dozen, so the table stays small however many objects are made.
struct OperationTable {
  std::vector<std::string> names;
  std::unordered_map<std::string, uint16_t> ids;
};

OperationTable& Operations() {
  static OperationTable table;
  return table;
}

// An object the host owns, with the function that destroys it.
struct OwnedObject {
  void* object;
  void (*release)(void*);
};

// The blocks that objects made by Host::Make live in. An import makes a few
// objects of a few hundred bytes for each material; larger ones get a
// block of their own.
// Kept with index_map.h and operation_order.h: together they keep the import rows of
// bench/compare.sh 12 % lower in peak memory and 13-16 % lower in instructions.
constexpr std::size_t kObjectBlock = std::size_t{64} << 10;
constexpr std::size_t kLargestShared = kObjectBlock / 8;

struct ObjectBlocks {
  std::vector<std::unique_ptr<std::byte[]>> blocks;
  std::byte* next = nullptr;
  std::size_t left = 0;

  void* Room(std::size_t size, std::size_t alignment) {
    if (size > kLargestShared) return NewBlock(size);
    const auto at = reinterpret_cast<std::uintptr_t>(next);
    const std::size_t skip = (alignment - at % alignment) % alignment;
    if (next == nullptr || skip + size > left) {
      next = static_cast<std::byte*>(NewBlock(kObjectBlock));
      left = kObjectBlock;
    } else {
      next += skip;
      left -= skip;
    }
    return Take(size);
  }

  void* NewBlock(std::size_t size) {
    if (blocks.size() == blocks.capacity()) blocks.reserve(blocks.empty() ? 16 : blocks.size() * 2);
    blocks.emplace_back(new std::byte[size]);
    return blocks.back().get();
  }

  void* Take(std::size_t size) {
    void* room = next;
    next += size;
    left -= size;
    return room;
  }
};

// What the host made of one sort, in creation order, found by address.
// Reports and the scene meet objects in the order they were made, often
// asking twice about one (is it a dummy? a mesh?): the place of the last
// one found and the one after it are tried before the index is built.
template <class Key, class Value>
class MadeInOrder {
 public:
  void Add(Key key, Value value) { made_.emplace_back(key, value); }

  // Null when the key is not one of these.
  const Value* Find(Key key) {
    for (const std::size_t at : {last_, last_ + 1}) {
      if (at < made_.size() && made_[at].first == key) return Found(at);
    }
    index_.reserve(made_.size());
    for (; indexed_ < made_.size(); ++indexed_)
      index_.insert_or_assign(made_[indexed_].first, indexed_);
    const auto found = index_.find(key);
    return found == index_.end() ? nullptr : Found(found->second);
  }

 private:
  const Value* Found(std::size_t at) {
    last_ = at;
    return &made_[at].second;
  }

  std::vector<std::pair<Key, Value>> made_;
  std::unordered_map<Key, std::size_t> index_;  // positions in made_, filled on a miss
  std::size_t indexed_ = 0;
  std::size_t last_ = 0;
};

}  // namespace

struct Host::State {
  explicit State(Host& host)
      : root(host, "scene"), import(host), editor(host), core(host, editor) {}

  HostSceneNode root;
  HostImportInterface import;
  HostMaterialEditor editor;
  HostCoreInterface core;
  std::vector<std::string> helpDirectories;
  std::vector<Mtl*> editorContents;
  std::vector<Mtl*> materials;
  // Asked for only by the call log: an import without one never builds
  // their index.
  MadeInOrder<const void*, ObjectLabel> labels;
  MadeInOrder<const Texmap*, const HostMapInfo*> maps;
  MadeInOrder<const Object*, SceneObjectKind> sceneObjects;
  MadeInOrder<const ImportNode*, HostImportNode*> importNodes;
  MadeInOrder<const SceneNode*, HostSceneNode*> sceneNodes;
  // So that reports find a material's position in constant time. Filled
  // on the first lookup after materials were added: making one then costs
  // an append.
  std::unordered_map<const Mtl*, int32_t> materialIndex;
  std::size_t materialsIndexed = 0;
  const Mesh* newestMesh = nullptr;

  const std::unordered_map<const Mtl*, int32_t>& MaterialIndex() {
    materialIndex.reserve(materials.size());
    for (; materialsIndexed < materials.size(); ++materialsIndexed) {
      const auto position = static_cast<int32_t>(materialsIndexed);
      materialIndex.insert_or_assign(materials[materialsIndexed], position);
    }
    return materialIndex;
  }
  std::vector<std::pair<std::string, uint32_t>> labelCounters;  // kind, last number
  std::vector<CallRecord> calls;
  ObjectBlocks objectBlocks;  // released after every object in them
  std::vector<OwnedObject> owned;
  std::vector<AssertRecord> asserts;
  std::vector<bool> zfreeCalls;
  std::vector<HINSTANCE> customControlsCalls;
  std::vector<CenterWindowRecord> centerWindowCalls;
  std::vector<std::pair<SClass_ID, Class_ID>> disabledClasses;
};

Host::Host() : state_(std::make_unique<State>(*this)) {
  LiveHosts().push_back(this);
}

Host::~Host() {
  auto& hosts = LiveHosts();
  hosts.erase(std::remove(hosts.begin(), hosts.end(), this), hosts.end());
  // Later objects may refer to earlier ones; release newest first.
  auto& owned = state_->owned;
  for (auto object = owned.rbegin(); object != owned.rend(); ++object) {
    object->release(object->object);
  }
}

Host& Host::Current() {
  auto& hosts = LiveHosts();
  if (hosts.empty()) {
    static Host fallback;
    return fallback;
  }
  return *hosts.back();
}

CoreInterface& Host::Core() {
  return state_->core;
}
ImportInterface& Host::Import() {
  return state_->import;
}
HostSceneNode& Host::SceneRoot() {
  return state_->root;
}
std::vector<std::string>& Host::HelpDirectories() {
  return state_->helpDirectories;
}

const std::vector<Mtl*>& Host::MaterialEditorContents() const {
  return state_->editorContents;
}

void Host::HandToMaterialEditor(Mtl* material) {
  state_->editorContents.push_back(material);
}

const std::vector<Mtl*>& Host::Materials() const {
  return state_->materials;
}

int32_t Host::MaterialIndex(const Mtl* material) const {
  const auto& index = state_->MaterialIndex();
  const auto found = index.find(material);
  return found == index.end() ? -1 : found->second;
}

int32_t Host::MaterialIndex(const Mtl* material, std::size_t expected) const {
  const auto& materials = state_->materials;
  if (material != nullptr && expected < materials.size() && materials[expected] == material) {
    return static_cast<int32_t>(expected);
  }
  return MaterialIndex(material);
}

HostStdMat* Host::FindMaterial(const Mtl* material) const {
  const int32_t index = MaterialIndex(material);
  // Only the host's own standard materials are ever registered.
  return index < 0 ? nullptr
                   : static_cast<HostStdMat*>(state_->materials[static_cast<size_t>(index)]);
}

void Host::RegisterMaterial(HostStdMat* material) {
  state_->materials.push_back(material);
}

void Host::SetNewestMesh(const Mesh* mesh) {
  state_->newestMesh = mesh;
}

void* Host::MeshArrayRoom(const Mesh* mesh, std::size_t bytes, std::size_t alignment) {
  if (mesh == nullptr || mesh != state_->newestMesh) return nullptr;
  return Room(bytes, alignment);
}

void Host::RegisterMap(const Texmap* map, const HostMapInfo* info) {
  state_->maps.Add(map, info);
}

const HostMapInfo* Host::MadeMapInfo(const Texmap* map) const {
  const HostMapInfo* const* info = state_->maps.Find(map);
  return info != nullptr ? *info : nullptr;
}

void Host::RegisterNode(HostImportNode& node) {
  state_->importNodes.Add(&node, &node);
  state_->sceneNodes.Add(&node.Node(), &node.Node());
}

HostImportNode* Host::MadeImportNode(const ImportNode* node) const {
  HostImportNode* const* made = state_->importNodes.Find(node);
  return made != nullptr ? *made : nullptr;
}

HostSceneNode* Host::MadeSceneNode(const SceneNode* node) const {
  HostSceneNode* const* made = state_->sceneNodes.Find(node);
  return made != nullptr ? *made : nullptr;
}

void Host::RegisterSceneObject(const Object* object, SceneObjectKind kind) {
  state_->sceneObjects.Add(object, kind);
}

std::optional<SceneObjectKind> Host::MadeSceneObjectKind(const Object* object) const {
  const SceneObjectKind* kind = state_->sceneObjects.Find(object);
  return kind != nullptr ? std::optional(*kind) : std::nullopt;
}

void Host::RegisterLabel(const void* object, ObjectLabel label) {
  state_->labels.Add(object, label);
}

std::string Host::LabelOf(const void* object) const {
  const ObjectLabel* label = state_->labels.Find(object);
  return label == nullptr ? "?" : LabelText(*label);
}

const std::vector<CallRecord>& Host::Calls() const {
  return state_->calls;
}

std::vector<std::string> Host::CallsOf(const std::string& objectLabel) const {
  std::vector<std::string> result;
  const std::string prefix = objectLabel + ".";
  for (const CallRecord& record : state_->calls) {
    if (record.call.compare(0, prefix.size(), prefix) == 0) result.push_back(record.call);
  }
  return result;
}

void Host::KeepCallLog(bool on) {
  keepCallLog_ = on;
}

void Host::Record(std::string call, std::optional<TimeValue> time) {
  if (keepCallLog_) state_->calls.push_back(CallRecord{std::move(call), time});
}

uint16_t Host::OperationId(std::string_view operation) {
  OperationTable& table = Operations();
  const std::string name(operation);
  auto found = table.ids.find(name);
  if (found != table.ids.end()) return found->second;
  // The importer uses a few dozen names; past the range they share the last.
  if (table.names.size() > UINT16_MAX - 1) return UINT16_MAX;
  const auto id = static_cast<uint16_t>(table.names.size());
  table.names.push_back(name);
  table.ids.emplace(name, id);
  return id;
}

const std::string& Host::OperationName(uint16_t id) {
  static const std::string unknown = "?";
  const OperationTable& table = Operations();
  return id < table.names.size() ? table.names[id] : unknown;
}

ObjectLabel Host::NewLabel(std::string_view kind) {
  auto& counters = state_->labelCounters;
  // A host names a handful of kinds, so a short search finds the counter.
  auto found = std::find_if(counters.begin(), counters.end(),
                            [kind](const auto& counter) { return counter.first == kind; });
  if (found == counters.end()) found = counters.emplace(counters.end(), std::string(kind), 0);
  const auto kindIndex = static_cast<uint32_t>(found - counters.begin());
  return ObjectLabel{kindIndex, ++found->second};
}

std::string Host::LabelText(ObjectLabel label) const {
  const auto& counters = state_->labelCounters;
  std::string text = label.kind < counters.size() ? counters[label.kind].first : "?";
  char digits[16];
  const auto written = std::to_chars(digits, digits + sizeof digits, label.number);
  text.append(digits, written.ptr);
  return text;
}

void Host::ReserveOwned() {
  auto& owned = state_->owned;
  if (owned.size() == owned.capacity()) owned.reserve(owned.empty() ? 64 : owned.size() * 2);
}

void* Host::Room(std::size_t size, std::size_t alignment) {
  return state_->objectBlocks.Room(size, alignment);
}

void Host::KeepReserved(void* object, void (*release)(void*)) {
  state_->owned.push_back(OwnedObject{object, release});
}

void Host::DisableClass(SClass_ID superClass, Class_ID classId) {
  state_->disabledClasses.emplace_back(superClass, classId);
}

bool Host::IsClassDisabled(SClass_ID superClass, Class_ID classId) const {
  for (const auto& [super, id] : state_->disabledClasses) {
    if (super == superClass && id == classId) return true;
  }
  return false;
}

std::vector<AssertRecord>& Host::Asserts() {
  return state_->asserts;
}
std::vector<bool>& Host::ZfreeCalls() {
  return state_->zfreeCalls;
}
std::vector<HINSTANCE>& Host::CustomControlsCalls() {
  return state_->customControlsCalls;
}
std::vector<CenterWindowRecord>& Host::CenterWindowCalls() {
  return state_->centerWindowCalls;
}
