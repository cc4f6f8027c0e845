// The scene writer. Nodes nest as deep as the scene does; siblings are
// written in a loop.
#include "host/scene_json.h"

#include "host/report_json.h"
#include "writer/text_utf8.h"

namespace {

SceneJson PointToJson(const HostPoint3& point) {
  return SceneJson::array({FloatToJson(point.x), FloatToJson(point.y), FloatToJson(point.z)});
}

SceneJson PointsToJson(const HostPoint3* points, int32_t count) {
  SceneJson out = SceneJson::array();
  for (int32_t i = 0; points != nullptr && i < count; ++i) out.push_back(PointToJson(points[i]));
  return out;
}

SceneJson FaceToJson(const Face& face) {
  const auto visible = [&face](uint32_t bit) { return (face.flags & bit) != 0 ? 1 : 0; };
  return {{"corners", {face.v[0], face.v[1], face.v[2]}},
          {"edgeVisibility", {visible(kFaceEdgeA), visible(kFaceEdgeB), visible(kFaceEdgeC)}},
          {"flags", face.flags}};
}

SceneJson MeshToJson(const Mesh& mesh) {
  SceneJson faces = SceneJson::array();
  for (int32_t i = 0; mesh.faces != nullptr && i < mesh.numFaces; ++i) {
    faces.push_back(FaceToJson(mesh.faces[i]));
  }
  SceneJson textureFaces = SceneJson::array();
  for (int32_t i = 0; mesh.tvFaces != nullptr && i < mesh.numTVFaces; ++i) {
    const TVFace& face = mesh.tvFaces[i];
    textureFaces.push_back({face.t[0], face.t[1], face.t[2]});
  }
  return {{"kind", "mesh"},
          {"vertices", PointsToJson(mesh.verts, mesh.numVerts)},
          {"textureVertices", PointsToJson(mesh.tVerts, mesh.numTVerts)},
          {"faces", faces},
          {"textureFaces", textureFaces}};
}

SceneJson MatrixToJson(const Matrix3& matrix) {
  SceneJson rows = SceneJson::array();
  for (const auto& row : matrix.m) {
    rows.push_back({SceneJson(FloatToJson(row[0])), SceneJson(FloatToJson(row[1])),
                    SceneJson(FloatToJson(row[2]))});
  }
  return rows;
}

SceneJson MaterialReference(const Host& host, const Mtl* material) {
  const int32_t index = material != nullptr ? host.MaterialIndex(material) : -1;
  return index >= 0 ? SceneJson(index) : SceneJson(nullptr);
}

}  // namespace

SceneJson SceneObjectToJson(const Object* object) {
  if (object == nullptr) return nullptr;
  if (const DummyObject* dummy = AsDummy(object)) {
    SceneJson out = {{"kind", "dummy"}};
    if (dummy->BoxWasSet()) {
      out["box"] = {{"min", PointToJson(dummy->GetBox().pmin)},
                    {"max", PointToJson(dummy->GetBox().pmax)}};
    }
    return out;
  }
  if (const TriObject* tri = AsTriObject(object)) return MeshToJson(tri->mesh);
  return {{"kind", "unknown"}};
}

SceneJson SceneNodeToJson(const Host& host, const HostSceneNode& node) {
  SceneJson out = SceneJson::object();
  out["name"] = node.Name() ? SceneJson(TextToUtf8(*node.Name())) : SceneJson(nullptr);
  if (node.ObjectWasSet()) out["object"] = SceneObjectToJson(node.GetObject());
  if (const auto& transform = node.Transform()) {
    out["transform"] = {{"time", transform->time}, {"matrix", MatrixToJson(transform->matrix)}};
  }
  if (node.Material()) out["material"] = MaterialReference(host, *node.Material());
  SceneJson children = SceneJson::array();
  for (const HostSceneNode* child : node.Children()) {
    children.push_back(SceneNodeToJson(host, *child));
  }
  out["children"] = children;
  return out;
}

SceneJson SceneToJson(Host& host) {
  SceneJson nodes = SceneJson::array();
  for (const HostSceneNode* node : host.SceneRoot().Children()) {
    nodes.push_back(SceneNodeToJson(host, *node));
  }
  return nodes;
}
