// Scene-file objects to glTF nodes, meshes and primitives.
#include "export/scene_file_export.h"

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <unordered_map>

#include "export/host_export.h"
#include "export/scene_nodes.h"
#include "export/smoothing.h"
#include "writer/text_utf8.h"

namespace {

// Turns triangle meshes into glTF meshes and builds the node tree of a scene exported without
// animation; with animation, ExportSceneFile hands over to ExportSceneNodes. ExportMesh drops
// faces with bad corners, splits the rest into face sets by group, asks for each set's material
// and writes one primitive per set that is kept. An ObjectContext carries what these steps share,
// such as the builder and the warnings. KeepsAnyFace runs the same selection but stops before
// anything is written. Kept chunks and their records become JSON by recursion and are stored in
// extras.
GltfJson KeptValueToJson(const KeptRecord& record, std::size_t at) {
  const KeptValue& value = record.values[at];
  switch (value.kind) {
    case KeptValue::Kind::Number:
      // JSON has no NaN or infinity, so these become null.
      return std::isfinite(value.number) ? GltfJson(value.number) : GltfJson(nullptr);
    case KeptValue::Kind::Integer:
      return static_cast<int64_t>(value.number);
    case KeptValue::Kind::Text:
      return TextToUtf8(record.TextOf(value));
    case KeptValue::Kind::Bytes: {
      static const char* digits = "0123456789abcdef";
      std::string hex;
      for (char c : record.TextOf(value)) {
        // A plain char may be signed, and a negative one would index before the digits. As an
        // unsigned byte, 0xB0 gives "b0".
        const auto b = static_cast<uint8_t>(c);
        hex += {digits[b >> 4], digits[b & 15]};
      }
      return hex;
    }
    case KeptValue::Kind::List: {
      GltfJson list = GltfJson::array();
      record.ForEachItem(at,
                         [&](std::size_t item) { list.push_back(KeptValueToJson(record, item)); });
      return list;
    }
    case KeptValue::Kind::Group:
      break;
  }
  GltfJson group = ObjectWithRoom(value.span.items);
  record.ForEachItem(at, [&](std::size_t item) {
    const char* field = record.values[item].field;
    // Fields are keyed by name, so when a name repeats within a group the last value stands.
    group[TextToUtf8(field != nullptr ? field : "")] = KeptValueToJson(record, item);
  });
  return group;
}

// Holds references only, so it must not outlive the call that fills it. KeepsAnyFace relies on
// this to put in a warning list of its own.
struct ObjectContext {
  const std::string& name;
  const SceneMaterials& materials;
  const std::vector<TriangleMesh>& morphs;
  MaterialTable& table;
  GltfBuilder& builder;
  std::vector<WarningText>& warnings;
};

std::optional<int> ExportMesh(const TriangleMesh& mesh, ObjectContext& context);

void Warn(ObjectContext& context, const std::string& what) {
  context.warnings.push_back(
      {WarningKind::kOther, "object " + TextToUtf8(context.name) + ": " + what});
}

// The faces whose three corners name points of the mesh.
std::vector<uint32_t> UsableFaces(const TriangleMesh& mesh, ObjectContext& context) {
  // Holds indices into mesh.faces in ascending order rather than copies, because the material
  // groups name faces by index as well.
  std::vector<uint32_t> usable;
  usable.reserve(mesh.faces.size());
  uint32_t dropped = 0;
  for (uint32_t f = 0; f < mesh.faces.size(); ++f) {
    bool inside = true;
    for (int16_t corner : mesh.faces[f].Corners)
      inside = inside && corner >= 0 && static_cast<std::size_t>(corner) < mesh.points.size();
    inside ? usable.push_back(f) : void(++dropped);
  }
  if (dropped)
    Warn(context, std::to_string(dropped) + " face(s) with a corner out of range dropped");
  return usable;
}

struct FaceSet {
  std::optional<std::size_t> group;  // index into mesh.groups; empty for the grey faces
  std::vector<uint32_t> faces;
};

// Each usable face in the first group that lists it, the rest in the grey set.
std::vector<FaceSet> FaceSets(const TriangleMesh& mesh, const std::vector<uint32_t>& usable,
                              ObjectContext& context) {
  constexpr int32_t kNone = -1, kUnusable = -2;
  // One entry per face of the file: unusable, not yet taken, or the index of the group that took
  // it. With faces 0 and 2 usable out of three and one group listing 2, 2 and 5, the first 2 is
  // taken, the second skipped, 5 counted as outside, and face 0 left for the grey set. A dropped
  // face listed by a group is skipped without a second warning.
  std::vector<int32_t> owner(mesh.faces.size(), kUnusable);
  for (uint32_t f : usable) owner[f] = kNone;
  std::vector<FaceSet> sets;
  uint32_t outside = 0;
  for (std::size_t g = 0; g < mesh.groups.size(); ++g) {
    FaceSet set{g, {}};
    for (int16_t face : mesh.groups[g].faces) {
      if (face < 0 || static_cast<std::size_t>(face) >= owner.size()) {
        ++outside;
      } else if (owner[face] == kNone) {
        owner[face] = static_cast<int32_t>(g);
        set.faces.push_back(static_cast<uint32_t>(face));
      }
    }
    // A group whose faces are all unusable or already taken gives no set, and so no empty
    // primitive and no warning about its material.
    if (!set.faces.empty()) sets.push_back(std::move(set));
  }
  if (outside)
    Warn(context, std::to_string(outside) + " face index(es) of a material group out of range");
  // Its group stays empty, which later tells faces of no group from faces whose material is not
  // found.
  FaceSet grey;
  for (uint32_t f : usable)
    if (owner[f] == kNone) grey.faces.push_back(f);
  if (!grey.faces.empty()) sets.push_back(std::move(grey));
  return sets;
}

// The delivered material a face set names, if any.
const Mtl* NamedMaterial(const TriangleMesh& mesh, const FaceSet& set, ObjectContext& context,
                         uint32_t& index) {
  if (!set.group) return nullptr;
  const Mtl* found =
      FindMaterialNamed(mesh.groups[*set.group].material, context.materials.delivered);
  if (found == nullptr) return nullptr;
  const auto& delivered = context.materials.delivered;
  // The position in the delivered list is what the material choice is asked about. It is written
  // only when a material was found.
  index = static_cast<uint32_t>(std::find(delivered.begin(), delivered.end(), found) -
                                delivered.begin());
  return found;
}

// Whether the choice keeps a face set; `material` is the delivered one it
// names, if any.
bool Chosen(const TriangleMesh& mesh, const FaceSet& set, ObjectContext& context,
            const Mtl*& material) {
  // Stays 0 when no material is found. The null test before the call below keeps that 0 from being
  // taken for the first material.
  uint32_t index = 0;
  material = NamedMaterial(mesh, set, context, index);
  const MaterialChoice& chooses = context.materials.chooses;
  if (!chooses) return true;
  // Only chosen materials are exported: the plain grey never is.
  return material != nullptr && chooses(index, material->GetName().data());
}

// The glTF material of a face set; nothing when the choice leaves it out.
std::optional<int> MaterialOf(const TriangleMesh& mesh, const FaceSet& set,
                              ObjectContext& context) {
  const Mtl* material = nullptr;
  if (!Chosen(mesh, set, context, material)) return std::nullopt;
  if (material != nullptr) return context.table.IndexOf(*material);
  // Reached with a group only when there is no choice, since a choice rejects sets without a
  // delivered material. Faces of no group turn grey without a warning.
  if (set.group) {
    Warn(context, "material " + TextToUtf8(mesh.groups[*set.group].material) +
                      " is not in the file; plain grey used");
  }
  return context.table.Grey();
}

// Each morph's positions less the mesh's, vertex for vertex: the base's
// normals make the vertices, so that both have the same ones in one order.
void AddMorphTargets(const VertexArrays& base, const std::vector<uint32_t>& faces,
                     const SmoothingNormals& normals, ObjectContext& context, GltfJson& primitive) {
  for (const TriangleMesh& morph : context.morphs) {
    // The base's normals are passed on purpose: normals computed from the morph could split the
    // vertices differently, and the subtraction below would then pair unrelated ones.
    std::vector<float> moved = PrimitiveArrays(morph, faces, normals).positions;
    // glTF morph targets hold offsets: a base x of 2 and a morph x of 2.5 store 0.5. Both arrays
    // must have the same length, so a morph needs as many points as the mesh.
    for (std::size_t v = 0; v < moved.size(); ++v) moved[v] -= base.positions[v];
    primitive["targets"].push_back({{"POSITION", context.builder.AddVertexAccessor(moved, 3)}});
  }
}

std::optional<int> ExportMesh(const TriangleMesh& mesh, ObjectContext& context) {
  // Texture vertices pair with points by index, so the counts must agree. An empty list just means
  // there are no coordinates and gives no warning.
  if (!mesh.textureVertices.empty() && mesh.textureVertices.size() != mesh.points.size())
    Warn(context, "texture coordinates do not match the points; left out");
  const std::vector<uint32_t> usable = UsableFaces(mesh, context);
  // Computed over all usable faces before they are split by material, so that smoothing can run
  // across material borders and does not change with the faces a choice leaves out.
  const SmoothingNormals normals(mesh, usable);
  GltfJson primitives = GltfJson::array();
  for (const FaceSet& set : FaceSets(mesh, usable, context)) {
    const std::optional<int> material = MaterialOf(mesh, set, context);
    if (!material) continue;
    const VertexArrays arrays = PrimitiveArrays(mesh, set.faces, normals);
    GltfJson primitive = context.builder.AddPrimitive(arrays);
    primitive["material"] = *material;
    AddMorphTargets(arrays, set.faces, normals, context, primitive);
    primitives.push_back(std::move(primitive));
  }
  // glTF requires at least one primitive in a mesh, so nothing is added when every set was left
  // out.
  if (primitives.empty()) return std::nullopt;
  GltfJson bits = GltfJson::array();
  // Covers every face in file order, dropped and unchosen ones too, so entry i belongs to face i
  // of the file and not to a triangle of a primitive.
  for (const FaceEntry& face : mesh.faces) bits.push_back(face.Bits);
  GltfJson out{{"name", TextToUtf8(context.name)},
               {"primitives", std::move(primitives)},
               {"extras", {{"faceBits", std::move(bits)}}}};
  // glTF wants one weight per morph target. Zeros show the mesh in its base shape.
  if (!context.morphs.empty()) out["weights"] = std::vector<double>(context.morphs.size(), 0.0);
  return context.builder.Add("meshes", std::move(out));
}

GltfJson ObjectExtras(const SceneObject& object, const std::vector<const KeptChunk*>& nodes) {
  GltfJson extras = GltfJson::object();
  if (object.mesh && object.mesh->localAxes) {
    GltfJson axes = GltfJson::array();
    for (float v : *object.mesh->localAxes)
      axes.push_back(std::isfinite(v) ? GltfJson(v) : GltfJson());
    extras["localAxes"] = std::move(axes);
  }
  if (!nodes.empty()) {
    GltfJson keyframes = GltfJson::array();
    for (const KeptChunk* node : nodes) keyframes.push_back(KeptChunkToJson(*node));
    extras["keyframes"] = std::move(keyframes);
  }
  return extras;
}

}  // namespace

std::optional<int> ExportObjectMesh(const std::string& name, const TriangleMesh& mesh,
                                    const SceneMaterials& materials, const SceneOutput& output,
                                    const std::vector<TriangleMesh>& morphs) {
  ObjectContext context{name, materials, morphs, output.table, output.builder, output.warnings};
  return ExportMesh(mesh, context);
}

bool KeepsAnyFace(const TriangleMesh& mesh, const SceneMaterials& materials,
                  const SceneOutput& output) {
  // The name and the morphs only fill the context; the selection below gives the same answer
  // without them.
  const std::string name;
  const std::vector<TriangleMesh> morphs;
  std::vector<WarningText> unsaid;  // the export itself gives them
  ObjectContext context{name, materials, morphs, output.table, output.builder, unsaid};
  const std::vector<uint32_t> usable = UsableFaces(mesh, context);
  const Mtl* material = nullptr;
  // Asks Chosen rather than MaterialOf, which would request an entry from the material table. The
  // first set kept settles the answer.
  for (const FaceSet& set : FaceSets(mesh, usable, context))
    if (Chosen(mesh, set, context, material)) return true;
  return false;
}

std::string ChunkTagText(uint32_t tag) {
  // Four digits, the 0x and the closing null take seven bytes. The mask below drops higher bits,
  // so the text cannot grow longer.
  char text[8];
  std::snprintf(text, sizeof text, "0x%04X", tag & 0xFFFFu);
  return text;
}

GltfJson KeptChunkToJson(const KeptChunk& chunk) {
  GltfJson out = ObjectWithRoom(3);
  out["tag"] = ChunkTagText(chunk.tag);
  // The record's outermost value is at index 0; the conversion descends from there.
  if (chunk.record) out["record"] = KeptValueToJson(*chunk.record, 0);
  if (!chunk.children.empty()) {
    GltfJson children = GltfJson::array();
    for (const KeptChunk& child : chunk.children) children.push_back(KeptChunkToJson(child));
    out["children"] = std::move(children);
  }
  return out;
}

namespace {

// Every object as it lies in the file, under the root; nothing applied.
int ExportStaticScene(const SceneFile& scene, const std::string& rootName,
                      const SceneMaterials& materials, const SceneOutput& output) {
  GltfBuilder& builder = output.builder;
  std::vector<bool> matched(scene.keyframes.size(), false);
  // The keys are views, so the names they point into must stay in place while the map is used.
  // Several keyframe nodes may share a name, hence a list for each.
  std::unordered_map<std::string_view, std::vector<std::size_t>> byName;  // keyframe nodes
  for (std::size_t k = 0; k < scene.keyframes.size(); ++k)
    if (const auto name = KeptNodeName(scene.keyframes[k])) byName[*name].push_back(k);
  GltfJson children = GltfJson::array();
  for (const SceneObject& object : scene.objects) {
    std::vector<const KeptChunk*> nodes;
    // All keyframe nodes of this name go to the object, in file order. Objects that share a name
    // each receive the same ones.
    if (const auto named = byName.find(object.name); named != byName.end()) {
      for (std::size_t k : named->second) {
        nodes.push_back(&scene.keyframes[k]);
        matched[k] = true;
      }
    }
    GltfJson node = {{"name", TextToUtf8(object.name)}};
    if (object.mesh) {
      // When no face is kept the node is still written, without a mesh, so its name and extras
      // survive.
      if (auto mesh = ExportObjectMesh(object.name, *object.mesh, materials, output))
        node["mesh"] = *mesh;
    }
    GltfJson extras = ObjectExtras(object, nodes);
    if (!extras.empty()) node["extras"] = std::move(extras);
    children.push_back(builder.Add("nodes", std::move(node)));
  }
  GltfJson rest = GltfJson::array();
  // Keyframe chunks with no name, or with one that no object bears, go to the root's extras
  // instead of being lost.
  for (std::size_t k = 0; k < scene.keyframes.size(); ++k)
    if (!matched[k]) rest.push_back(KeptChunkToJson(scene.keyframes[k]));
  // The root comes last because it lists its children by index, and those exist only once the
  // children are added. Its rotation alone changes the up axis; the points stay as in the file.
  GltfJson root = {{"name", TextToUtf8(rootName)}, {"rotation", ZUpToYUpRotation()}};
  if (!children.empty()) root["children"] = std::move(children);
  root["extras"] = {{"rootTag", ChunkTagText(scene.rootTag)}};
  if (!rest.empty()) root["extras"]["keyframes"] = std::move(rest);
  return builder.Add("nodes", std::move(root));
}

}  // namespace

int ExportSceneFile(const SceneFile& scene, const std::string& rootName,
                    const SceneMaterials& materials, const SceneOutput& output, bool animate,
                    bool sampleEveryFrame) {
  // The static path has no frames, so sampleEveryFrame has no effect on it.
  if (!animate) return ExportStaticScene(scene, rootName, materials, output);
  return ExportSceneNodes(scene, rootName, materials, output, sampleEveryFrame);
}
