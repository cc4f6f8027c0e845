// The Host object: ownership of everything the host creates, the scene and
// material editor, the help directories, the call log and the choice of the
// current host for the imported functions.
#include "host/host.h"

#include <algorithm>
#include <map>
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
  // Position in `materials` and the host object, so that reports can look
  // materials up in constant time.
  std::unordered_map<const Mtl*, std::pair<int32_t, HostStdMat*>> materialIndex;
  std::unordered_map<const void*, std::string> labels;
  std::map<std::string, int32_t> labelCounters;
  std::vector<CallRecord> calls;
  std::vector<std::string> operationNames;
  std::unordered_map<std::string, uint16_t> operationIds;
  std::vector<std::shared_ptr<void>> owned;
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
  while (!state_->owned.empty()) state_->owned.pop_back();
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
  auto found = state_->materialIndex.find(material);
  return found == state_->materialIndex.end() ? -1 : found->second.first;
}

HostStdMat* Host::FindMaterial(const Mtl* material) const {
  auto found = state_->materialIndex.find(material);
  return found == state_->materialIndex.end() ? nullptr : found->second.second;
}

void Host::RegisterMaterial(HostStdMat* material) {
  const auto index = static_cast<int32_t>(state_->materials.size());
  state_->materials.push_back(material);
  state_->materialIndex[material] = {index, material};
}

void Host::RegisterLabel(const void* object, std::string label) {
  state_->labels[object] = std::move(label);
}

std::string Host::LabelOf(const void* object) const {
  auto found = state_->labels.find(object);
  return found == state_->labels.end() ? "?" : found->second;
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

uint16_t Host::OperationId(const std::string& operation) {
  auto found = state_->operationIds.find(operation);
  if (found != state_->operationIds.end()) return found->second;
  // The importer uses a few dozen names; past the range they share the last.
  if (state_->operationNames.size() > UINT16_MAX - 1) return UINT16_MAX;
  const auto id = static_cast<uint16_t>(state_->operationNames.size());
  state_->operationNames.push_back(operation);
  state_->operationIds.emplace(operation, id);
  return id;
}

const std::string& Host::OperationName(uint16_t id) const {
  static const std::string unknown = "?";
  return id < state_->operationNames.size() ? state_->operationNames[id] : unknown;
}

std::string Host::NextLabel(const std::string& kind) {
  return kind + std::to_string(++state_->labelCounters[kind]);
}

void Host::Keep(std::shared_ptr<void> object) {
  state_->owned.push_back(std::move(object));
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
