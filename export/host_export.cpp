// The host's scene and material editor as glTF nodes and meshes.
#include "export/host_export.h"

#include <cmath>

#include "export/uv_sphere.h"
#include "host/scene.h"
#include "writer/text_utf8.h"

namespace {

// Writes the host's scene tree or its material editor into the glTF builder. ExportHostScene walks
// the top nodes and ExportNode recurses below them, turning meshes into flat vertex arrays and
// adding a node only after its children, whose indices it stores. ExportMaterialEditor instead
// lays out one sphere per chosen material in a grid. Both take material indices from the
// MaterialTable and return node indices.
constexpr float kSphereRadius = 1.0f;
constexpr float kSphereSpacing = 2.5f;

struct Vec3 {
  float x, y, z;
};

// The normalised cross product of the edges from a to b and from a to c, so the corner order
// decides the side. For (0,0,0), (1,0,0), (0,1,0) it gives (0,0,1). The negated test on the length
// also catches NaN.
Vec3 FaceNormal(const HostPoint3& a, const HostPoint3& b, const HostPoint3& c) {
  const double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
  const double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A face without area (one or two materials make such wedges) faces +z.
  if (!(length > 0) || !std::isfinite(length)) return {0, 0, 1};
  return {static_cast<float>(nx / length), static_cast<float>(ny / length),
          static_cast<float>(nz / length)};
}

// glTF accessors may not hold NaN or infinity, so such coordinates become 0. Normals need no such
// step, as FaceNormal already yields finite ones.
float Finite(float value) {
  return std::isfinite(value) ? value : 0.0f;
}

// Each face keeps its own three vertices, as the mesh's faces give them.
VertexArrays MeshArrays(const Mesh& mesh) {
  VertexArrays out;
  // Texture faces are read with the mesh face's own number, so they are used only when there is
  // exactly one for each face.
  const bool textured = mesh.numTVFaces == mesh.numFaces && mesh.tVerts != nullptr;
  for (int32_t f = 0; f < mesh.numFaces; ++f) {
    const Face& face = mesh.faces[f];
    bool inside = true;
    for (uint32_t corner : face.v) inside = inside && corner < static_cast<uint32_t>(mesh.numVerts);
    for (int k = 0; textured && k < 3; ++k)
      inside = inside && mesh.tvFaces[f].t[k] < static_cast<uint32_t>(mesh.numTVerts);
    // A face with any corner or texture index out of range is dropped whole, before its vertices
    // are read; the other faces stay.
    if (!inside) continue;
    const Vec3 n = FaceNormal(mesh.verts[face.v[0]], mesh.verts[face.v[1]], mesh.verts[face.v[2]]);
    for (int k = 0; k < 3; ++k) {
      const HostPoint3& p = mesh.verts[face.v[k]];
      out.positions.insert(out.positions.end(), {Finite(p.x), Finite(p.y), Finite(p.z)});
      out.normals.insert(out.normals.end(), {n.x, n.y, n.z});
      if (textured) {
        const HostPoint3& t = mesh.tVerts[mesh.tvFaces[f].t[k]];
        // glTF counts v from the top of the image, so a host v of 0.25 is written as 0.75.
        out.texcoords.insert(out.texcoords.end(), {Finite(t.x), Finite(1.0f - t.y)});
      }
      // No vertex is shared, so the indices simply count up: two faces give six vertices and the
      // indices 0 to 5.
      out.indices.push_back(static_cast<uint32_t>(out.indices.size()));
    }
  }
  return out;
}

// The comparison is exact, without tolerance. In the last row r never equals c, so a translation
// must be all 0 to pass.
bool IsIdentity(const Matrix3& m) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c)
      if (m.m[r][c] != (r == c ? 1.0f : 0.0f)) return false;
  return true;
}

// Rows are the images of the axes, the last row the translation; glTF
// stores the same transform column by column.
GltfJson MatrixOf(const Matrix3& m) {
  // Each row of three gets a fourth number, 0 for the axes and 1 for the translation. A pure move
  // by (5,6,7) therefore ends in 5, 6, 7, 1, where glTF expects the translation.
  GltfJson out = GltfJson::array();
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 3; ++c) out.push_back(static_cast<double>(m.m[r][c]));
    out.push_back(r == 3 ? 1.0 : 0.0);
  }
  return out;
}

GltfJson BoxExtras(const DummyObject& dummy) {
  const Box3& box = dummy.GetBox();
  auto point = [](const HostPoint3& p) {
    return GltfJson::array(
        {static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z)});
  };
  GltfJson extras = {{"object", "dummy"}};
  if (dummy.BoxWasSet()) extras["box"] = {{"min", point(box.pmin)}, {"max", point(box.pmax)}};
  return extras;
}

// What the recursion passes down unchanged; it holds references only, so it must not outlive the
// ExportHostScene call that makes it.
struct SceneContext {
  const Host& host;
  GltfBuilder& builder;
  MaterialTable& materials;
  const MaterialChoice& chooses;

  bool Keeps(const HostSceneNode& node) const {
    // Without a choice everything is kept, and a node without a material is kept whatever the
    // choice.
    if (!chooses || !node.Material() || *node.Material() == nullptr) return true;
    const Mtl* material = *node.Material();
    const int32_t index = host.MaterialIndex(material);
    // With a choice given, a material the host has no index for counts as not chosen, and the
    // callback is not asked.
    return index >= 0 && chooses(static_cast<uint32_t>(index), material->GetName().data());
  }
};

int ExportNode(const HostSceneNode& node, const SceneContext& context) {
  GltfBuilder& builder = context.builder;
  MaterialTable& materials = context.materials;
  GltfJson out;
  out["name"] = TextToUtf8(node.Name() ? *node.Name() : node.Label());
  // Identity is glTF's default transform, so it is not written.
  if (node.Transform() && !IsIdentity(node.Transform()->matrix)) {
    out["matrix"] = MatrixOf(node.Transform()->matrix);
  }
  if (const TriObject* tri = AsTriObject(node.GetObject())) {
    const VertexArrays arrays = MeshArrays(tri->mesh);
    // glTF does not allow a mesh without primitives, so a node whose faces were all dropped is
    // written without a mesh.
    if (!arrays.indices.empty()) {
      GltfJson primitive = builder.AddPrimitive(arrays);
      if (node.Material() && *node.Material() != nullptr) {
        primitive["material"] = materials.IndexOf(**node.Material());
      }
      out["mesh"] = builder.Add(
          "meshes", GltfJson{{"name", out["name"]}, {"primitives", GltfJson::array({primitive})}});
    }
  } else if (const DummyObject* dummy = AsDummy(node.GetObject())) {
    out["extras"] = BoxExtras(*dummy);
  }
  GltfJson children = GltfJson::array();
  for (const HostSceneNode* child : node.Children()) {
    // Skipping the child here skips its whole subtree, since only ExportNode descends further.
    if (context.Keeps(*child)) children.push_back(ExportNode(*child, context));
  }
  // glTF forbids an empty children array, so the member is left out for a leaf.
  if (!children.empty()) out["children"] = std::move(children);
  return builder.Add("nodes", std::move(out));
}

}  // namespace

GltfJson ZUpToYUpRotation() {
  // A quaternion in x, y, z, w order holds the sine and cosine of half the angle, here -45
  // degrees: about -0.7071 and 0.7071. It takes (0,0,1) to (0,1,0).
  const double half = std::sqrt(0.5);
  return GltfJson::array({-half, 0.0, 0.0, half});
}

std::vector<int> ExportHostScene(Host& host, GltfBuilder& builder, MaterialTable& materials,
                                 const MaterialChoice& chooses) {
  std::vector<int> top;
  const SceneContext context{host, builder, materials, chooses};
  for (const HostSceneNode* node : host.SceneRoot().Children()) {
    if (!context.Keeps(*node)) continue;
    const int index = ExportNode(*node, context);
    GltfJson& added = builder.Json()["nodes"][index];
    if (!added.contains("matrix")) added["rotation"] = ZUpToYUpRotation();
    top.push_back(index);
  }
  return top;
}

// The index given to chooses is the place in handed before anything is left out, so earlier
// rejections do not shift it.
std::vector<Mtl*> ChosenMaterials(const std::vector<Mtl*>& handed, const MaterialChoice& chooses) {
  std::vector<Mtl*> chosen;
  for (std::size_t i = 0; i < handed.size(); ++i) {
    if (!chooses || chooses(static_cast<uint32_t>(i), handed[i]->GetName().data()))
      chosen.push_back(handed[i]);
  }
  return chosen;
}

std::vector<int> ExportMaterialEditor(const Host& host, GltfBuilder& builder,
                                      MaterialTable& materials, const MaterialChoice& chooses) {
  std::vector<int> nodes;
  const std::vector<Mtl*> editor = ChosenMaterials(host.MaterialEditorContents(), chooses);
  // Returning before the sphere is built keeps unused accessors out of the file.
  if (editor.empty()) return nodes;
  // One set of sphere accessors serves every material's mesh.
  const GltfJson sphere = builder.AddPrimitive(MakeUvSphere(kSphereRadius, 32, 16));
  // The grid is as near to square as the count allows: five materials give ceil(sqrt(5)) = 3
  // columns. The one at i = 4 lands in column 1, row 1, at (2.5, -2.5, 0), and neighbouring
  // spheres of radius 1 stay 0.5 apart.
  const auto columns =
      static_cast<std::size_t>(std::ceil(std::sqrt(static_cast<double>(editor.size()))));
  for (std::size_t i = 0; i < editor.size(); ++i) {
    GltfJson primitive = sphere;
    primitive["material"] = materials.IndexOf(*editor[i]);
    const std::string name = TextToUtf8(editor[i]->GetName().data());
    const int mesh = builder.Add(
        "meshes", GltfJson{{"name", name}, {"primitives", GltfJson::array({primitive})}});
    const auto column = static_cast<float>(i % columns), row = static_cast<float>(i / columns);
    nodes.push_back(builder.Add(
        "nodes", GltfJson{{"name", name},
                          {"mesh", mesh},
                          {"translation", {column * kSphereSpacing, -row * kSphereSpacing, 0.0}},
                          {"extras", {{"materialEditorIndex", i}}}}));
  }
  return nodes;
}
