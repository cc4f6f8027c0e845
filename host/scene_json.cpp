// The scene writer, streamed through the JSON writer. Nodes nest as deep as
// the scene does; siblings are written in a loop.
#include "host/scene_json.h"

#include <cstddef>
#include <string_view>

namespace {

// Where the search for a node's material starts: the wedges hold the
// materials in turn.
struct SceneWalk {
  // Streams scene nodes and their objects straight to the JSON writer in one pass. The public
  // functions enter through WriteObject or WriteNode, and WriteNode calls itself for the children.
  // One SceneWalk lasts for a whole call, so the material search position carries over from node
  // to node in writing order. A node's name and children are always written, while its object,
  // transform and material get a key only if they were set.
  std::size_t nextMaterial = 0;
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
  // A null array gives an empty list whatever the count says.
  for (int32_t i = 0; points != nullptr && i < count; ++i) Point(out, points[i]);
  out.EndArray();
}

void WriteFace(JsonWriter& out, const Face& face) {
  // Gives 1 or 0 rather than the bit's own value: a face with only kFaceEdgeB set is written as 0,
  // 1, 0.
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
  // The whole flag word is written too, so bits other than the three edges are kept.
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

void WriteMesh(JsonWriter& out, const Mesh& mesh) {
  out.BeginObject();
  out.Member("kind", "mesh");
  Points(out, "vertices", mesh.verts, mesh.numVerts);
  Points(out, "textureVertices", mesh.tVerts, mesh.numTVerts);
  out.Key("faces");
  WriteFaces(out, mesh);
  out.Key("textureFaces");
  WriteTextureFaces(out, mesh);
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

void WriteObject(JsonWriter& out, const Object* object) {
  // Reached when SetObject was given null: the key is there with a null value.
  if (object == nullptr) return out.Null();
  if (const DummyObject* dummy = AsDummy(object)) {
    out.BeginObject();
    out.Member("kind", "dummy");
    // A dummy whose box was never set has no box key, rather than one with default corners.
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
  if (const TriObject* tri = AsTriObject(object)) return WriteMesh(out, tri->mesh);
  out.BeginObject();
  out.Member("kind", "unknown");
  out.EndObject();
}

void WriteNode(JsonWriter& out, SceneWalk& walk, const Host& host, const HostSceneNode& node) {
  out.BeginObject();
  out.Key("name");
  // Null means SetName was never called; a null name passed to it appears as an empty string.
  node.Name() ? out.String(*node.Name()) : out.Null();
  if (node.ObjectWasSet()) {
    out.Key("object");
    WriteObject(out, node.GetObject());
  }
  if (const auto& transform = node.Transform()) {
    out.Key("transform");
    out.BeginObject();
    out.Member("time", transform->time);
    out.Key("matrix");
    WriteMatrix(out, transform->matrix);
    out.EndObject();
  }
  if (node.Material()) {
    const Mtl* material = *node.Material();
    // The lookup starts at the expected position. A null material, or one the host does not
    // number, ends as -1 and is written as null.
    const int32_t index =
        material != nullptr ? host.MaterialIndex(material, walk.nextMaterial) : -1;
    // Finding material 2 makes the next search start at 3, while a miss leaves the position alone.
    // After the last material the position is one past the end, which MaterialIndex must accept.
    if (index >= 0) walk.nextMaterial = static_cast<std::size_t>(index) + 1;
    out.Key("material");
    index >= 0 ? out.Int(index) : out.Null();
  }
  out.Key("children");
  out.BeginArray();
  // Recursion goes as deep as the tree, and it ends because AttachChild refuses cycles.
  for (const HostSceneNode* child : node.Children()) WriteNode(out, walk, host, *child);
  out.EndArray();
  out.EndObject();
}

}  // namespace

void WriteSceneObjectJson(JsonWriter& out, const Object* object) {
  WriteObject(out, object);
}

void WriteSceneNodeJson(JsonWriter& out, const Host& host, const HostSceneNode& node) {
  SceneWalk walk;
  WriteNode(out, walk, host, node);
}

void WriteSceneJson(JsonWriter& out, Host& host) {
  SceneWalk walk;
  out.BeginArray();
  // The root itself is not written; its children form the top-level array and share one walk.
  for (const HostSceneNode* node : host.SceneRoot().Children()) WriteNode(out, walk, host, *node);
  out.EndArray();
}
