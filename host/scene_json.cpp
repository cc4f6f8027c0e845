// The scene writer. Nodes nest as deep as the scene does; siblings are
// written in a loop.
#include "host/scene_json.h"

#include "host/report_json.h"

namespace {

nlohmann::json PointToJson(const HostPoint3& point) {
  return nlohmann::json::array({FloatToJson(point.x), FloatToJson(point.y), FloatToJson(point.z)});
}

nlohmann::json PointsToJson(const HostPoint3* points, int32_t count) {
  nlohmann::json out = nlohmann::json::array();
  for (int32_t i = 0; points != nullptr && i < count; ++i) out.push_back(PointToJson(points[i]));
  return out;
}

nlohmann::json FaceToJson(const Face& face) {
  const auto visible = [&face](uint32_t bit) { return (face.flags & bit) != 0 ? 1 : 0; };
  return {{"corners", {face.v[0], face.v[1], face.v[2]}},
          {"edgeVisibility", {visible(kFaceEdgeA), visible(kFaceEdgeB), visible(kFaceEdgeC)}},
          {"flags", face.flags}};
}

nlohmann::json MeshToJson(const Mesh& mesh) {
  nlohmann::json faces = nlohmann::json::array();
  for (int32_t i = 0; mesh.faces != nullptr && i < mesh.numFaces; ++i) {
    faces.push_back(FaceToJson(mesh.faces[i]));
  }
  nlohmann::json textureFaces = nlohmann::json::array();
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

nlohmann::json MatrixToJson(const Matrix3& matrix) {
  nlohmann::json rows = nlohmann::json::array();
  for (const auto& row : matrix.m) {
    rows.push_back({FloatToJson(row[0]), FloatToJson(row[1]), FloatToJson(row[2])});
  }
  return rows;
}

nlohmann::json MaterialReference(const Host& host, const Mtl* material) {
  const int32_t index = material != nullptr ? host.MaterialIndex(material) : -1;
  return index >= 0 ? nlohmann::json(index) : nlohmann::json(nullptr);
}

}  // namespace

nlohmann::json SceneObjectToJson(const Object* object) {
  if (object == nullptr) return nullptr;
  if (const DummyObject* dummy = AsDummy(object)) {
    nlohmann::json out = {{"kind", "dummy"}};
    if (dummy->BoxWasSet()) {
      out["box"] = {{"min", PointToJson(dummy->GetBox().pmin)},
                    {"max", PointToJson(dummy->GetBox().pmax)}};
    }
    return out;
  }
  if (const TriObject* tri = AsTriObject(object)) return MeshToJson(tri->mesh);
  return {{"kind", "unknown"}};
}

nlohmann::json SceneNodeToJson(const Host& host, const HostSceneNode& node) {
  nlohmann::json out = nlohmann::json::object();
  out["name"] = node.Name() ? nlohmann::json(*node.Name()) : nlohmann::json(nullptr);
  if (node.ObjectWasSet()) out["object"] = SceneObjectToJson(node.GetObject());
  if (const auto& transform = node.Transform()) {
    out["transform"] = {{"time", transform->time}, {"matrix", MatrixToJson(transform->matrix)}};
  }
  if (node.Material()) out["material"] = MaterialReference(host, *node.Material());
  nlohmann::json children = nlohmann::json::array();
  for (const HostSceneNode* child : node.Children()) {
    children.push_back(SceneNodeToJson(host, *child));
  }
  out["children"] = children;
  return out;
}

nlohmann::json SceneToJson(Host& host) {
  nlohmann::json nodes = nlohmann::json::array();
  for (const HostSceneNode* node : host.SceneRoot().Children()) {
    nodes.push_back(SceneNodeToJson(host, *node));
  }
  return nodes;
}
