// The scene writer, streamed through the JSON writer. Nodes nest as deep as
// the scene does; siblings are written in a loop. An import's wedges share
// their faces and transform, so those texts are made once and repeated.
#include "host/scene_json.h"
#include "host/repeated_json.h"
#include "host/written_json.h"

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Meshes of a few faces repeat theirs; larger ones are written as they come.
constexpr int32_t kRepeatedFaces = 4;

// State shared by all nodes of one write. It is passed by reference down the recursion, so a text
// kept for one node can serve its children and later siblings; each public writer starts with a
// fresh one.
struct SceneTexts {
  RepeatedJson faces;
  RepeatedJson textureFaces;
  RepeatedJson transform;
  std::size_t nextMaterial = 0;  // the wedges hold the materials in turn
};

void Point(JsonWriter& out, const HostPoint3& point) {
  out.BeginInlineArray();
  out.Float(point.x);
  out.Float(point.y);
  out.Float(point.z);
  out.EndArray();
}

void Points(JsonWriter& out, std::string_view key, const HostPoint3* points, int32_t count) {
  out.Key(key);
  out.BeginArray();
  // A null array is written as an empty list whatever its count says.
  for (int32_t i = 0; points != nullptr && i < count; ++i) Point(out, points[i]);
  out.EndArray();
}

void WriteFace(JsonWriter& out, const Face& face) {
  // Gives 1 or 0 rather than a boolean, so a face with only edges A and C visible is written as
  // [1, 0, 1].
  const auto visible = [&face](uint32_t bit) { return (face.flags & bit) != 0 ? 1 : 0; };
  out.BeginObject();
  out.Key("corners");
  out.BeginInlineArray();
  for (const auto corner : face.v) out.UInt(corner);
  out.EndArray();
  out.Key("edgeVisibility");
  out.BeginInlineArray();
  for (const uint32_t bit : {kFaceEdgeA, kFaceEdgeB, kFaceEdgeC}) out.Int(visible(bit));
  out.EndArray();
  out.Member("flags", face.flags);
  out.EndObject();
}

void WriteFaces(JsonWriter& out, const Mesh& mesh) {
  out.BeginArray();
  for (int32_t i = 0; mesh.faces != nullptr && i < mesh.numFaces; ++i)
    WriteFace(out, mesh.faces[i]);
  out.EndArray();
}

void WriteTextureFaces(JsonWriter& out, const Mesh& mesh) {
  out.BeginArray();
  for (int32_t i = 0; mesh.tvFaces != nullptr && i < mesh.numTVFaces; ++i) {
    out.BeginInlineArray();
    for (const auto corner : mesh.tvFaces[i].t) out.UInt(corner);
    out.EndArray();
  }
  out.EndArray();
}

// What a face list's text is made from: its count and its faces, in
// `room`, for lists of at most kRepeatedFaces.
constexpr std::size_t kSourceRoom = sizeof(int32_t) + kRepeatedFaces * sizeof(Face);
// Both kinds of face use the same buffer, which is sized for Face; a larger TVFace would overrun
// it.
static_assert(sizeof(TVFace) <= sizeof(Face));

// Puts the count and then the raw faces into room; the caller must have checked that count is at
// most kRepeatedFaces. Two faces give sizeof(int32_t) + 2 * sizeof(T) bytes. A null list with
// count 3 gives the count alone, so it differs from three real faces. The returned view points
// into room and is valid only as long as that buffer.
template <class T>
std::string_view FaceSource(char (&room)[kSourceRoom], const T* faces, int32_t count) {
  std::memcpy(room, &count, sizeof count);
  std::size_t size = sizeof count;
  if (faces != nullptr && count > 0) {
    std::memcpy(room + size, faces, sizeof(T) * static_cast<std::size_t>(count));
    size += sizeof(T) * static_cast<std::size_t>(count);
  }
  return {room, size};
}

// A short list is written from its kept text when it repeats a recent one.
template <class T, class Write>
void PutFaceList(JsonWriter& out, RepeatedJson& kept, const T* faces, int32_t count,
                 const Write& write) {
  // Besides skipping the kept text, this protects room: four faces still fit, five are written
  // directly.
  if (count > kRepeatedFaces) return write(out);
  char room[kSourceRoom];
  kept.Put(out, FaceSource(room, faces, count), write);
}

void WriteMesh(JsonWriter& out, SceneTexts& texts, const Mesh& mesh) {
  out.BeginObject();
  out.Member("kind", "mesh");
  Points(out, "vertices", mesh.verts, mesh.numVerts);
  Points(out, "textureVertices", mesh.tVerts, mesh.numTVerts);
  out.Key("faces");
  PutFaceList(out, texts.faces, mesh.faces, mesh.numFaces,
              [&mesh](JsonWriter& value) { WriteFaces(value, mesh); });
  out.Key("textureFaces");
  // Texture faces have a kept text of their own, because equal source bytes would stand for
  // different JSON in the two lists. The lambda writes to the writer it is handed, which need not
  // be out.
  PutFaceList(out, texts.textureFaces, mesh.tvFaces, mesh.numTVFaces,
              [&mesh](JsonWriter& value) { WriteTextureFaces(value, mesh); });
  out.EndObject();
}

void WriteMatrix(JsonWriter& out, const Matrix3& matrix) {
  out.BeginArray();
  for (const auto& row : matrix.m) {
    out.BeginInlineArray();
    out.Float(row[0]);
    out.Float(row[1]);
    out.Float(row[2]);
    out.EndArray();
  }
  out.EndArray();
}

template <class Write>
SceneJson ToJson(Write write) {
  return WrittenAsJson<SceneJson>(write);
}

void WriteObject(JsonWriter& out, SceneTexts& texts, const Object* object) {
  // A null object becomes null, while an object that is neither dummy nor mesh becomes kind
  // "unknown" below.
  if (object == nullptr) return out.Null();
  if (const DummyObject* dummy = AsDummy(object)) {
    out.BeginObject();
    out.Member("kind", "dummy");
    // A dummy whose box was never set is written with its kind alone.
    if (dummy->BoxWasSet()) {
      out.Key("box");
      out.BeginObject();
      out.Key("min");
      Point(out, dummy->GetBox().pmin);
      out.Key("max");
      Point(out, dummy->GetBox().pmax);
      out.EndObject();
    }
    return out.EndObject();
  }
  if (const TriObject* tri = AsTriObject(object)) return WriteMesh(out, texts, tri->mesh);
  out.BeginObject();
  out.Member("kind", "unknown");
  out.EndObject();
}

// Writes a node and then, by recursion, its children, so a parent's texts and material position
// are in place before its children are written.
void WriteNode(JsonWriter& out, SceneTexts& texts, const Host& host, const HostSceneNode& node) {
  out.BeginObject();
  out.Key("name");
  // The name key is written even when no name was set, with null as its value; object, transform
  // and material have no key until they are set.
  node.Name() ? out.String(*node.Name()) : out.Null();
  if (node.ObjectWasSet()) {
    out.Key("object");
    WriteObject(out, texts, node.GetObject());
  }
  if (const auto& transform = node.Transform()) {
    out.Key("transform");
    // The source is the whole TimedTransform, time included, because the text holds both: the same
    // matrix at another time needs another text.
    texts.transform.Put(out, BytesOf(*transform), [&transform](JsonWriter& value) {
      value.BeginObject();
      value.Member("time", transform->time);
      value.Key("matrix");
      WriteMatrix(value, transform->matrix);
      value.EndObject();
    });
  }
  if (node.Material()) {
    const Mtl* material = *node.Material();
    // Passes the position after the last material found as the place where this one is expected.
    // After index 2, nextMaterial is 3, which suits nodes that use the materials in order.
    const int32_t index =
        material != nullptr ? host.MaterialIndex(material, texts.nextMaterial) : -1;
    // A null material or a negative index leaves the expected position as it was.
    if (index >= 0) texts.nextMaterial = static_cast<std::size_t>(index) + 1;
    out.Key("material");
    // A negative index is written as null, so a material that is null and one without an index
    // look the same here.
    index >= 0 ? out.Int(index) : out.Null();
  }
  out.Key("children");
  out.BeginArray();
  for (const HostSceneNode* child : node.Children()) WriteNode(out, texts, host, *child);
  out.EndArray();
  out.EndObject();
}

}  // namespace

void WriteSceneObjectJson(JsonWriter& out, const Object* object) {
  SceneTexts texts;
  WriteObject(out, texts, object);
}

void WriteSceneNodeJson(JsonWriter& out, const Host& host, const HostSceneNode& node) {
  SceneTexts texts;
  WriteNode(out, texts, host, node);
}

void WriteSceneJson(JsonWriter& out, Host& host) {
  SceneTexts texts;
  out.BeginArray();
  // The root itself is not written, only what hangs under it; a node that was created but never
  // added or attached does not appear.
  for (const HostSceneNode* node : host.SceneRoot().Children()) WriteNode(out, texts, host, *node);
  out.EndArray();
}

SceneJson SceneToJson(Host& host) {
  // The JSON value comes from the same streaming writer as the report, so a change to the format
  // is made in one place.
  return ToJson([&](JsonWriter& out) { WriteSceneJson(out, host); });
}

SceneJson SceneNodeToJson(const Host& host, const HostSceneNode& node) {
  return ToJson([&](JsonWriter& out) { WriteSceneNodeJson(out, host, node); });
}

SceneJson SceneObjectToJson(const Object* object) {
  return ToJson([&](JsonWriter& out) { WriteSceneObjectJson(out, object); });
}
