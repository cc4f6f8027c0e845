// The host's value types and scene objects: matrix, face, mesh with its
// sizing calls, dummy and triangle objects.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string>

#include "host/host.h"

namespace {

// Far above any mesh an importer builds, low enough that a wild count cannot
// exhaust memory.
constexpr int32_t kMaxMeshElements = 1 << 24;

// Every mesh array is preceded by a header that says where its memory
// came from: the blocks of the host that made the mesh (released with the
// host, nothing to free one by one) or a heap block of its own.
struct alignas(8) ArrayHeader {
  bool inHostBlocks;
};

// Arrays this small of the mesh a host made last come from its blocks; an
// importer sizes a mesh right after making it (import --into scene,
// lib10000: 12M of 252M instructions).
constexpr size_t kLargestArrayInBlocks = 256;

ArrayHeader* HeaderOf(void* array) {
  return static_cast<ArrayHeader*>(array) - 1;
}

template <class T>
T* NewArray(const Mesh* mesh, int32_t count, bool firstSizing) {
  static_assert(alignof(T) <= alignof(ArrayHeader), "the elements follow the header aligned");
  const size_t bytes = sizeof(ArrayHeader) + sizeof(T) * static_cast<size_t>(count);
  void* room = nullptr;
  // Only a first sizing: a mesh sized again and again costs the host no room.
  if (firstSizing && bytes <= kLargestArrayInBlocks)
    room = Host::Current().MeshArrayRoom(mesh, bytes, alignof(ArrayHeader));
  const bool inHostBlocks = room != nullptr;
  if (room == nullptr) room = new (std::nothrow) std::byte[bytes];
  if (room == nullptr) return nullptr;
  auto* header = new (room) ArrayHeader{inHostBlocks};
  T* first = reinterpret_cast<T*>(header + 1);
  std::uninitialized_value_construct_n(first, count);
  return first;
}

void DeleteArray(void* array) {
  if (array == nullptr) return;
  ArrayHeader* header = HeaderOf(array);
  if (!header->inHostBlocks) delete[] reinterpret_cast<std::byte*>(header);
}

// Resizes one mesh array to count zeroed elements, keeping the first
// min(kept, count) old ones; refuses a bad count and leaves the array as it was.
template <class T>
bool Resize(const Mesh* mesh, T*& array, int32_t& size, int32_t count, int32_t kept) {
  if (count < 0 || count > kMaxMeshElements) return false;
  T* fresh = nullptr;
  if (count > 0) {
    fresh = NewArray<T>(mesh, count, array == nullptr);
    if (fresh == nullptr) return false;
    const int32_t copied = std::clamp(kept, 0, std::min(count, size));
    if (copied > 0) std::memcpy(fresh, array, sizeof(T) * static_cast<size_t>(copied));
  }
  DeleteArray(array);
  array = fresh;
  size = count;
  return true;
}

void NoteMesh(const Mesh* mesh, const char* op, int32_t count, int32_t keep) {
  Host& host = Host::Current();
  if (host.KeepsCallLog())
    host.Record(host.LabelOf(mesh) + "." + op + "(" + std::to_string(count) + "," +
                std::to_string(keep) + ")");
}

}  // namespace

void Matrix3::IdentityMatrix() {
  for (auto& row : m) std::fill(std::begin(row), std::end(row), 0.0f);
  m[0][0] = m[1][1] = m[2][2] = 1.0f;
}

void Face::setEdgeVisFlags(int32_t va, int32_t vb, int32_t vc) {
  flags &= ~(kFaceEdgeA | kFaceEdgeB | kFaceEdgeC);
  if (va) flags |= kFaceEdgeA;
  if (vb) flags |= kFaceEdgeB;
  if (vc) flags |= kFaceEdgeC;
}

Mesh::~Mesh() {
  DeleteArray(verts);
  DeleteArray(tVerts);
  DeleteArray(faces);
  DeleteArray(tvFaces);
}

int32_t Mesh::setNumVerts(int32_t count, int32_t keep) {
  NoteMesh(this, "setNumVerts", count, keep);
  return Resize(this, verts, numVerts, count, keep ? numVerts : 0) ? 1 : 0;
}

int32_t Mesh::setNumTVerts(int32_t count, int32_t keep) {
  NoteMesh(this, "setNumTVerts", count, keep);
  return Resize(this, tVerts, numTVerts, count, keep ? numTVerts : 0) ? 1 : 0;
}

int32_t Mesh::setNumFaces(int32_t count, int32_t keep) {
  NoteMesh(this, "setNumFaces", count, keep);
  return Resize(this, faces, numFaces, count, keep ? numFaces : 0) ? 1 : 0;
}

int32_t Mesh::setNumTVFaces(int32_t count, int32_t keep, int32_t oldCount) {
  NoteMesh(this, "setNumTVFaces", count, keep);
  return Resize(this, tvFaces, numTVFaces, count, keep ? oldCount : 0) ? 1 : 0;
}

Object::~Object() = default;

void DummyObject::SetBox(Box3& box) {
  Host& host = Host::Current();
  if (host.KeepsCallLog()) host.Record(host.LabelOf(static_cast<Object*>(this)) + ".setBox");
  box_ = box;
  boxSet_ = true;
}

TriObject* CreateNewTriObject() {
  Host& host = Host::Current();
  const ObjectLabel label = host.NewLabel("mesh");
  TriObject* object = host.Make<TriObject>();
  host.SetNewestMesh(&object->mesh);
  host.RegisterSceneObject(object, SceneObjectKind::Mesh);
  host.RegisterLabel(static_cast<Object*>(object), label);
  host.RegisterLabel(&object->mesh, label);
  if (host.KeepsCallLog()) host.Record("host.createNewTriObject(" + host.LabelText(label) + ")");
  return object;
}
