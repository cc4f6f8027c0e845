// Keyframe nodes to glTF nodes: who is whose parent, what each node shows,
// where it stands at the first frame, and the meshes in object space.
#include "export/scene_nodes.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "export/host_export.h"
#include "export/scene_animation.h"
#include "export/scene_cameras_lights.h"
#include "toolkit/tags.h"
#include "writer/text_utf8.h"

namespace {

// Of the node containers (toolkit/tags.h), an omni light needs no handling
// of its own.
constexpr uint16_t kNoParent = 0xFFFF;
constexpr int16_t kHiddenFlag = 0x0800;     // in the header's first word
const char* const kDummyName = "$$$DUMMY";  // an object node that stands for a dummy

// The scene's objects by name, in file order: nodes and morph keys find
// theirs without a walk over every object each.
using ObjectsByName = std::unordered_map<std::string_view, std::vector<const SceneObject*>>;

// The keys are views into the names of scene.objects and the values point at its elements, so the
// scene must stay alive and unchanged for as long as the index is used.
ObjectsByName IndexObjects(const SceneFile& scene) {
  ObjectsByName out;
  for (const SceneObject& object : scene.objects) out[object.name].push_back(&object);
  return out;
}

// The members from `objects` on fill themselves: `objects` reads `scene`, which must therefore
// stay declared before it. The entries of `firstWorlds` go by the same index as `nodes`, so they
// can be worked out only once nodes are no longer dropped or appended.
struct Context {
  const SceneFile& scene;
  const SceneMaterials& materials;
  const SceneOutput& output;
  std::vector<PlacedNode> nodes;
  std::vector<Affine> firstWorlds;  // each node's place at the first frame
  ObjectsByName objects = IndexObjects(scene);
  std::unordered_set<const KeptChunk*> leftOut = {};  // nodes of morph targets only
};

void Warn(const Context& context, const std::string& node, const std::string& what) {
  context.output.warnings.push_back(NodeWarning(node, what));
}

Vector3d ToVec(const Point3& p) {
  return {p.X, p.Y, p.Z};
}
Vector3d ToVec(const SplineValue& v) {
  return {v[0], v[1], v[2]};
}

// An unknown name gives a reference to one shared empty list, so callers can loop over the result
// without a check.
const std::vector<const SceneObject*>& ObjectsNamed(const Context& context,
                                                    const std::string& name) {
  static const std::vector<const SceneObject*> kNone;
  const auto found = context.objects.find(name);
  return found == context.objects.end() ? kNone : found->second;
}

// The object a node shows: the first of its name and kind.
const SceneObject* ObjectOf(const Context& context, const KeyframeNode& node) {
  for (const SceneObject* object : ObjectsNamed(context, node.name)) {
    // Target nodes carry the name of the camera or light they belong to, so they resolve to that
    // same object: a camera target finds the camera, and a spot target falls to the last case and
    // finds the light. A node's `object` alone thus doesn't tell a camera from its target; the tag
    // does.
    const bool fits = node.tag == OBJECT_NODE ? bool(object->mesh)
                      : node.tag == CAMERA_NODE || node.tag == CAMERA_TARGET_NODE
                          ? bool(object->camera)
                          : bool(object->light);
    if (fits) return object;
  }
  return nullptr;
}

// The first mesh object of the name a morph key gives.
const SceneObject* MeshNamed(const Context& context, const std::string& name) {
  for (const SceneObject* object : ObjectsNamed(context, name))
    if (object->mesh) return object;
  return nullptr;
}

// For output and warnings only; parents are matched by ReferenceName. An object node "Wheel" with
// instance "2" shows as "Wheel.2", a dummy with instance "Hand" as "Hand" (its reference name is
// "$$$DUMMY.Hand"), and the target of a camera "Cam" as "Cam target".
std::string ShownName(const KeyframeNode& node) {
  if (node.name == kDummyName) return node.instance.empty() ? "dummy" : node.instance;
  const std::string full = node.instance.empty() ? node.name : node.name + "." + node.instance;
  if (node.tag == CAMERA_TARGET_NODE || node.tag == SPOT_TARGET_NODE) return full + " target";
  return full;
}

// The name the toolkit's parent references use for a node.
std::string ReferenceName(const KeyframeNode& node) {
  return node.instance.empty() ? node.name : node.name + "." + node.instance;
}

// An absent track gives nothing and no warning. A track with a problem is warned about either way,
// but may still be used: only when Track::From returns nothing does the warning add that the node
// goes unanimated. `width` is passed on as the number of values per key, 3 for vectors and 1 for
// scalars; rotations take none.
template <class Track, class... Width>
std::optional<Track> Prepared(const Context& context, const std::string& name, const char* what,
                              const std::optional<KeyTrack>& track, Width... width) {
  if (!track) return std::nullopt;
  std::string problem;
  std::optional<Track> out = Track::From(*track, width..., problem);
  if (!problem.empty())
    Warn(context, name, std::string(what) + " track: " + problem + (out ? "" : "; unanimated"));
  return out;
}

// Morph keys in frame order (the first of a frame kept), each naming a mesh
// object with the node's own number of points; else none, with a warning.
void PrepareMorph(const Context& context, PlacedNode& node) {
  if (!node.file->morph || !node.object || !node.object->mesh) return;
  std::vector<MorphKey> keys = *node.file->morph;
  // The sort must be stable, as `unique` keeps the first of equal frames and that has to be the
  // first in the file: keys 10:B, 0:A, 10:C become 0:A, 10:B. It also leaves the frames strictly
  // rising, so that MorphWeightsAt never divides by a zero span.
  std::stable_sort(keys.begin(), keys.end(),
                   [](const MorphKey& a, const MorphKey& b) { return a.frame < b.frame; });
  keys.erase(std::unique(keys.begin(), keys.end(),
                         [](const MorphKey& a, const MorphKey& b) { return a.frame == b.frame; }),
             keys.end());
  const std::size_t points = node.object->mesh->points.size();
  std::vector<const SceneObject*> targets;
  for (const MorphKey& key : keys) {
    const SceneObject* named = MeshNamed(context, key.object);
    // One bad key gives up the whole track, with `morphKeys` and `morphTargets` both left empty.
    // The point counts must agree because MorphShapes puts a target's points under the node's own
    // faces.
    if (named == nullptr || named->mesh->points.size() != points) {
      Warn(context, node.name,
           "morph track: " + TextToUtf8(key.object) +
               " is no mesh of as many points; the track is kept in extras only");
      return;
    }
    // The node's own shape is the base mesh and needs no target, and an object named by several
    // keys is listed once: keys A, own, B, A give the targets A, B.
    if (named != node.object && std::find(targets.begin(), targets.end(), named) == targets.end())
      targets.push_back(named);
  }
  if (targets.empty()) return;  // every key names the node's own shape
  // With no face kept there is no mesh to morph, so the targets stay
  // objects of the scene.
  if (!KeepsAnyFace(*node.object->mesh, context.materials, context.output)) return;
  // Both lists are set together, so a node with morph targets has at least one key, which
  // MorphWeightsAt relies on.
  node.morphKeys = std::move(keys);
  node.morphTargets = std::move(targets);
}

// The object and the shown name come first, since the warnings about tracks use the name and
// PrepareMorph needs the object. `parent`, `target` and `gltf` stay -1 here: they are indices that
// can be found only when the other nodes are known.
PlacedNode PlaceNode(const Context& context, const KeyframeNode& file, const KeptChunk* kept) {
  PlacedNode node;
  node.file = &file;
  node.kept = kept;
  node.object = ObjectOf(context, file);
  node.name = ShownName(file);
  node.position = Prepared<SplineTrack>(context, node.name, "position", file.position, 3);
  node.rotation = Prepared<RotationTrack>(context, node.name, "rotation", file.rotation);
  node.scale = Prepared<SplineTrack>(context, node.name, "scale", file.scale, 3);
  node.roll = Prepared<SplineTrack>(context, node.name, "roll", file.roll, 1);
  node.fov = Prepared<SplineTrack>(context, node.name, "field of view", file.fov, 1);
  node.colour = Prepared<SplineTrack>(context, node.name, "colour", file.colour, 3);
  node.hotspot = Prepared<SplineTrack>(context, node.name, "hotspot", file.hotspot, 1);
  node.falloff = Prepared<SplineTrack>(context, node.name, "falloff", file.falloff, 1);
  if (file.pivot) {
    node.pivot = ToVec(*file.pivot);
    if (!IsFinite(node.pivot)) {
      Warn(context, node.name, "a pivot that is not a finite number; none used");
      node.pivot = {};
    }
  }
  // This looks at the prepared tracks, not the file's, so a track that couldn't be used counts as
  // absent. One usable track is enough to clear the flag: a node with only a scale track gets its
  // mesh moved into object space like a fully animated one.
  node.asStored = file.tag == OBJECT_NODE && node.object != nullptr && !node.position &&
                  !node.rotation && !node.scale;
  if (file.tag == OBJECT_NODE) PrepareMorph(context, node);
  // Object nodes without a mesh, such as dummies, and target nodes without an object are left out
  // of the warning, as both work as plain empty nodes.
  if (file.tag != OBJECT_NODE && file.tag != CAMERA_TARGET_NODE && file.tag != SPOT_TARGET_NODE &&
      node.object == nullptr)
    Warn(context, node.name, "no camera or light of this name; kept as an empty node");
  return node;
}

// Parents by the toolkit's resolved references: the node of that name,
// the one whose number the header names first when several share it.
int ParentOf(const Context& context, std::size_t child,
             const std::unordered_map<std::string, std::vector<std::size_t>>& byName) {
  // Returns an index into the placed nodes, or -1 for the root. The name selects the candidates
  // and the number only decides between them: if nodes numbered 4 and 9 share the name and the
  // header gives 9, the first is taken for the moment, then replaced by the second. If no number
  // fits, the first of the name stays.
  const KeyframeNode& file = *context.nodes[child].file;
  if (file.parentNumber == kNoParent) return -1;
  int found = -1;
  const auto named = file.parentName ? byName.find(*file.parentName) : byName.end();
  // The conditional yields a copy of the list, or an empty one, which the range-for keeps alive
  // for the whole loop.
  for (std::size_t i : named != byName.end() ? named->second : std::vector<std::size_t>{}) {
    if (i == child) continue;
    const bool numbered = context.nodes[i].file->number == file.parentNumber;
    if (found < 0 || numbered) found = static_cast<int>(i);
    if (numbered) break;
  }
  if (found < 0)
    Warn(context, context.nodes[child].name,
         "parent number " + std::to_string(file.parentNumber) +
             " names no node of the file; kept at the root");
  return found;
}

// A chain of parents that comes back to itself is cut at the node whose
// parent closes it; each node is walked once.
void CutLoops(Context& context) {
  // kOnPath marks the nodes of the walk under way, kDone those of earlier walks. Meeting kOnPath
  // again means a loop, while kDone means a chain already known to end at a root. With A under B,
  // B under C and C under A, a walk from A reaches C, finds A on the path and sends C to the root;
  // A and B keep their parents.
  enum State : uint8_t { kUnseen, kOnPath, kDone };
  std::vector<State> state(context.nodes.size(), kUnseen);
  std::vector<std::size_t> path;
  for (std::size_t start = 0; start < context.nodes.size(); ++start) {
    for (int at = static_cast<int>(start); at >= 0 && state[at] == kUnseen;) {
      state[at] = kOnPath;
      path.push_back(static_cast<std::size_t>(at));
      const int parent = context.nodes[at].parent;
      if (parent >= 0 && state[parent] == kOnPath) {
        Warn(context, context.nodes[at].name, "its parents lead back to itself; kept at the root");
        context.nodes[at].parent = -1;
      }
      at = context.nodes[at].parent;
    }
    // The path has to be marked done before the next start, or a later chain that joins it would
    // be taken for a loop and cut.
    for (std::size_t i : path) state[i] = kDone;
    path.clear();
  }
}

// The loops are cut after every parent is set, since a loop shows only in the finished links.
// WorldsAt depends on this: its climb to the root wouldn't end on a loop.
void LinkParents(Context& context) {
  std::unordered_map<std::string, std::vector<std::size_t>> byName;
  for (std::size_t i = 0; i < context.nodes.size(); ++i)
    byName[ReferenceName(*context.nodes[i].file)].push_back(i);
  for (std::size_t i = 0; i < context.nodes.size(); ++i)
    context.nodes[i].parent = ParentOf(context, i, byName);
  CutLoops(context);
}

// A camera or spot light takes the first free target node of its name.
void LinkTargets(Context& context) {
  // Several cameras of one name are paired with their targets in file order: with two cameras
  // "Cam" and two targets "Cam", the first takes the first and the second the second. A third
  // would keep target -1 and aim at the point stored in its object. The tag is part of the key, so
  // a camera can't take a spot light's target of the same name.
  std::map<std::pair<uint32_t, std::string>, std::vector<std::size_t>> targets;
  for (std::size_t i = context.nodes.size(); i-- > 0;) {
    const KeyframeNode& file = *context.nodes[i].file;
    if (file.tag == CAMERA_TARGET_NODE || file.tag == SPOT_TARGET_NODE)
      targets[{file.tag, file.name}].push_back(i);  // last first, so that back() is the first
  }
  for (PlacedNode& node : context.nodes) {
    const uint32_t tag = node.file->tag;
    if (tag != CAMERA_NODE && tag != SPOT_LIGHT_NODE) continue;
    auto free =
        targets.find({tag == CAMERA_NODE ? CAMERA_TARGET_NODE : SPOT_TARGET_NODE, node.file->name});
    if (free == targets.end() || free->second.empty()) continue;
    node.target = static_cast<int>(free->second.back());
    free->second.pop_back();
  }
}

// The objects that morph tracks name as targets of another node's mesh.
std::unordered_set<const SceneObject*> MorphTargets(const std::vector<PlacedNode>& nodes) {
  std::unordered_set<const SceneObject*> out;
  for (const PlacedNode& node : nodes)
    out.insert(node.morphTargets.begin(), node.morphTargets.end());
  return out;
}

// Asks for the tracks as read, before Prepared or PrepareMorph judged them, so a node with an
// unusable track still counts as used in its own right.
bool HasTracks(const KeyframeNode& file) {
  return file.position || file.rotation || file.scale || file.fov || file.roll || file.colour ||
         file.hotspot || file.falloff || file.hide || file.morph;
}

// A morph target is a shape another node takes, not a thing of the scene:
// its keyframe node goes unless it is used in its own right, with tracks
// or children of its own. Parents and targets are counted anew.
void DropTargetOnlyNodes(Context& context, const std::unordered_set<const SceneObject*>& targets) {
  // Closes the gaps in place and notes in `moved` where each node went. With node 1 of 0 to 3
  // dropped, `moved` is 0, -1, 1, 2, and a parent index of 3 becomes 2.
  std::vector<PlacedNode>& nodes = context.nodes;
  std::vector<bool> hasChildren(nodes.size(), false);
  for (const PlacedNode& node : nodes)
    if (node.parent >= 0) hasChildren[static_cast<std::size_t>(node.parent)] = true;
  std::vector<int> moved(nodes.size(), -1);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const PlacedNode& node = nodes[i];
    const bool targetOnly = node.file->tag == OBJECT_NODE && targets.contains(node.object) &&
                            !hasChildren[i] && !HasTracks(*node.file);
    if (targetOnly) {
      // RestOfKeyframes reads this set, so that the chunks of a dropped node are still written,
      // under the root.
      context.leftOut.insert(node.kept);
      continue;
    }
    moved[i] = static_cast<int>(kept);
    if (kept != i) nodes[kept] = std::move(nodes[i]);
    ++kept;
  }
  nodes.resize(kept);
  // The indices are changed in a second pass because a parent may stand later in the list than its
  // child, so its new place isn't known during the first.
  for (PlacedNode& node : nodes) {
    // A dropped node has no children, and no camera aims at an object node.
    if (node.parent >= 0) node.parent = moved[static_cast<std::size_t>(node.parent)];
    if (node.target >= 0) node.target = moved[static_cast<std::size_t>(node.target)];
  }
}

void CollectNodes(Context& context) {
  // The node chunks are matched to `scene.nodes` by position, which needs both in the same order.
  // The loop below therefore counts `i` over nodes without a header as well; skipping them in the
  // count would give each later node its neighbour's chunks.
  std::vector<const KeptChunk*> kept;
  for (const KeptChunk& chunk : context.scene.keyframes)
    if (chunk.tag >= OBJECT_NODE && chunk.tag <= SPOT_LIGHT_NODE) kept.push_back(&chunk);
  std::vector<bool> named(context.scene.objects.size(), false);
  for (std::size_t i = 0; i < context.scene.nodes.size(); ++i) {
    const KeyframeNode& file = context.scene.nodes[i];
    if (!file.hasHeader) {
      context.output.warnings.push_back(
          {WarningKind::kOther, "a keyframe node without a readable header is left out"});
      continue;
    }
    PlacedNode node = PlaceNode(context, file, i < kept.size() ? kept[i] : nullptr);
    // `node.object` points into `scene.objects`, so the difference is the object's index there.
    if (node.object) named[node.object - context.scene.objects.data()] = true;
    context.nodes.push_back(std::move(node));
  }
  LinkParents(context);
  LinkTargets(context);
  // Dropping comes after the links, as it needs to know which nodes have children and rewrites the
  // indices the links hold. It comes before the objects without a node are appended, so these need
  // no renumbering.
  const std::unordered_set<const SceneObject*> targets = MorphTargets(context.nodes);
  if (!targets.empty()) DropTargetOnlyNodes(context, targets);
  for (std::size_t i = 0; i < context.scene.objects.size(); ++i) {
    const SceneObject& object = context.scene.objects[i];
    // Goes by object, not by name: a second mesh with a name already used isn't the one ObjectOf
    // returned, so it gets a node of its own. Those nodes have no `file` and no parent, which is
    // why code further down checks `file` before reading it.
    if (named[i] || targets.contains(&object) || !(object.mesh || object.camera || object.light))
      continue;
    PlacedNode node;
    node.object = &object;
    node.name = object.name;
    node.asStored = bool(object.mesh);
    context.nodes.push_back(std::move(node));
  }
}

// Each node's place in the file at the first frame, parents first, each once.
std::vector<Affine> WorldsAt(const std::vector<PlacedNode>& nodes, double frame) {
  // Climbs from each node to the root or to the first ancestor already placed, then works back
  // down, so that a parent's matrix is ready before its child's. For 3 under 1 under 0, the path
  // is 3, 1, 0 and the matrices are made in the order 0, 1, 3. It needs parents without loops.
  std::vector<Affine> world(nodes.size());
  std::vector<bool> known(nodes.size(), false);
  std::vector<std::size_t> path;
  for (std::size_t start = 0; start < nodes.size(); ++start) {
    for (int at = static_cast<int>(start); at >= 0 && !known[at]; at = nodes[at].parent)
      path.push_back(static_cast<std::size_t>(at));
    for (auto i = path.rbegin(); i != path.rend(); ++i) {
      const NodePose pose = PoseAt(nodes, *i, frame);
      const Affine local = FromTrs(pose.translation, pose.rotation, pose.scale);
      const int parent = nodes[*i].parent;
      world[*i] = parent < 0 ? local : world[parent] * local;
      known[*i] = true;
    }
    path.clear();
  }
  return world;
}

// The map from the file's coordinates into the object's own: the inverse of
// its local axes (none when it has none or they cannot be inverted).
Affine ObjectSpace(const Context& context, const std::string& name, const SceneObject& object) {
  // The object must have a mesh. The twelve floats are read as four triples: the three axes, then
  // the origin.
  const auto& axes = object.mesh->localAxes;
  if (!axes) return {};
  const std::array<float, 12>& v = *axes;
  const Affine local{
      {v[0], v[1], v[2]}, {v[3], v[4], v[5]}, {v[6], v[7], v[8]}, {v[9], v[10], v[11]}};
  Affine inverse;
  if (!Invert(local, inverse)) {
    Warn(context, name, "local axes that cannot be inverted; the mesh is kept as it lies");
    return {};
  }
  return inverse;
}

// Where the keys put the mesh at the first frame should be where it lies.
void CheckFirstFrame(const Context& context, std::size_t i, const Affine& toObject) {
  // Takes a point through the object's space, the pivot and the node's first-frame matrix, and
  // measures how far it ends up from where it began. Only warns; nothing is moved. `firstWorlds`
  // must be filled by then. `fromObject` itself isn't used: the inversion only tests whether the
  // map can be undone.
  Affine fromObject;
  if (!Invert(toObject, fromObject)) return;
  const PlacedNode& node = context.nodes[i];
  const Affine placed = context.firstWorlds[i] * Translation(-1 * node.pivot);
  double worst = 0, size = 1;
  for (const Point3& p : node.object->mesh->points) {
    const Vector3d point = ToVec(p);
    if (!IsFinite(point)) continue;
    const Vector3d at = placed.Apply(toObject.Apply(point));
    worst = std::max(worst, Length(at - point));
    size = std::max(size, Length(point));
  }
  // The tolerance grows with the farthest point from the origin: 0.5 for a point at distance 500.
  // As `size` starts at 1, it doesn't fall below 0.001 for tiny meshes.
  if (!(worst <= 1e-3 * size))
    Warn(context, node.name, "the keys of the first frame place the mesh away from where it lies");
}

TriangleMesh MovedMesh(const TriangleMesh& mesh, const Affine& map) {
  TriangleMesh moved = mesh;
  for (Point3& p : moved.points) {
    const Vector3d v = map.Apply(ToVec(p));
    p = {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
  }
  return moved;
}

// The morph targets' shapes, each in its own object's space and then placed
// as the node's own object is, on the node's faces.
std::vector<TriangleMesh> MorphShapes(const Context& context, const PlacedNode& node,
                                      const Affine& map, const Affine& toObject) {
  // The product applies from right to left: the target's points go into the target's own space,
  // out through the node's object axes, then through the map used for the node's mesh. When that
  // map is the pivot shift times `toObject`, `toObject` and `fromObject` cancel, leaving the
  // target in its own space less the node's pivot.
  Affine fromObject;
  if (!Invert(toObject, fromObject)) fromObject = {};
  std::vector<TriangleMesh> shapes;
  for (const SceneObject* target : node.morphTargets) {
    // Starts from the node's mesh to keep its faces and takes only the points from the target.
    TriangleMesh shape = *node.object->mesh;
    const Affine place = map * fromObject * ObjectSpace(context, target->name, *target);
    shape.points = MovedMesh(*target->mesh, place).points;
    shapes.push_back(std::move(shape));
  }
  return shapes;
}

// A mesh of the node's own: one kept as it lies in the file, or one with
// the node's morph targets.
std::optional<int> OwnMesh(const Context& context, std::size_t i) {
  // A mesh kept as it lies needs its object space only to place morph targets. Without targets the
  // identity is used, so axes that can't be inverted raise no warning there.
  const PlacedNode& node = context.nodes[i];
  const TriangleMesh& mesh = *node.object->mesh;
  const Affine toObject = node.asStored && node.morphTargets.empty()
                              ? Affine{}
                              : ObjectSpace(context, node.name, *node.object);
  Affine map;  // none: as it lies
  if (!node.asStored) {
    CheckFirstFrame(context, i, toObject);
    map = Translation(-1 * node.pivot) * toObject;
  }
  return ExportObjectMesh(node.object->name, node.asStored ? mesh : MovedMesh(mesh, map),
                          context.materials, context.output,
                          MorphShapes(context, node, map, toObject));
}

struct SharedMesh {
  std::optional<int> mesh;
  Vector3d pivot;
};

// Instances share one mesh, made with the first instance's pivot at its
// origin; an instance with another pivot holds it through a child node.
void PutMesh(Context& context, std::size_t i, std::map<const SceneObject*, SharedMesh>& made,
             GltfJson& out) {
  const PlacedNode& node = context.nodes[i];
  const TriangleMesh& mesh = *node.object->mesh;
  // These meshes belong to one node: one isn't moved by any pivot, the other carries targets that
  // instances of the same object may not have. Neither goes into `made`.
  if (node.asStored || !node.morphTargets.empty()) {
    if (auto index = OwnMesh(context, i)) out["mesh"] = *index;
    return;
  }
  auto found = made.find(node.object);
  if (found == made.end()) {
    const Affine toObject = ObjectSpace(context, node.name, *node.object);
    CheckFirstFrame(context, i, toObject);
    const Affine map = Translation(-1 * node.pivot) * toObject;
    const std::optional<int> index = ExportObjectMesh(node.object->name, MovedMesh(mesh, map),
                                                      context.materials, context.output);
    // An export that gave no mesh is remembered too, so later instances don't try it again.
    found = made.emplace(node.object, SharedMesh{index, node.pivot}).first;
  }
  if (!found->second.mesh) return;
  // The shared points already have the first pivot taken off, so the difference is added back.
  // With a first pivot of z 5 and this one at z 2, a point at z 8 is stored as 3, and the shift of
  // 3 makes it 6, which is 8 - 2.
  const Vector3d shift = found->second.pivot - node.pivot;
  if (Length(shift) == 0) {
    out["mesh"] = *found->second.mesh;
    return;
  }
  const int holder =
      context.output.builder.Add("nodes", GltfJson{{"name", TextToUtf8(node.name) + " pivot"},
                                                   {"mesh", *found->second.mesh},
                                                   {"translation", {shift.x, shift.y, shift.z}}});
  out["children"].push_back(holder);
}

// JSON has no form for infinity or NaN, so such values are written as 0.
GltfJson Numbers(std::initializer_list<double> values) {
  GltfJson out = GltfJson::array();
  for (double v : values) out.push_back(std::isfinite(v) ? v : 0.0);
  return out;
}

// Writes only what differs from glTF's defaults. A unit quaternion with x, y and z all 0 is no
// turn, whatever the sign of w.
void PutPose(const NodePose& pose, GltfJson& out) {
  const Vector3d t = pose.translation, s = pose.scale;
  const Quaternion r = pose.rotation;
  if (Length(t) != 0) out["translation"] = Numbers({t.x, t.y, t.z});
  if (r.x != 0 || r.y != 0 || r.z != 0) out["rotation"] = Numbers({r.x, r.y, r.z, r.w});
  if (s.x != 1 || s.y != 1 || s.z != 1) out["scale"] = Numbers({s.x, s.y, s.z});
}

GltfJson NodeExtras(const PlacedNode& node) {
  GltfJson extras = GltfJson::object();
  if (node.file) {
    extras["keyframeNode"] = ChunkTagText(node.file->tag);
    if (node.file->flags1 & kHiddenFlag) extras["hidden"] = true;
    if (node.file->hide) {
      GltfJson frames = GltfJson::array();
      for (const TrackKey& key : node.file->hide->keys) frames.push_back(key.frame);
      extras["hideKeys"] = std::move(frames);  // visibility turns over at each of these frames
    }
    if (Length(node.pivot) != 0)
      extras["pivot"] = Numbers({node.pivot.x, node.pivot.y, node.pivot.z});
  }
  if (node.object && node.object->mesh && node.object->mesh->localAxes) {
    GltfJson axes = GltfJson::array();
    for (float v : *node.object->mesh->localAxes) axes.push_back(std::isfinite(v) ? v : 0.0f);
    extras["localAxes"] = std::move(axes);
  }
  if (node.kept) extras["keyframes"] = GltfJson::array({KeptChunkToJson(*node.kept)});
  return extras;
}

// `children` must be an array before PutMesh runs, as that may append a pivot holder;
// ExportSceneNodes later removes the arrays that stay empty. The mesh is limited to object nodes
// and objects without a node.
GltfJson NodeJson(Context& context, std::size_t i, std::map<const SceneObject*, SharedMesh>& made,
                  double first) {
  const PlacedNode& node = context.nodes[i];
  GltfJson out = {{"name", TextToUtf8(node.name)}};
  out["children"] = GltfJson::array();
  PutPose(PoseAt(context.nodes, i, first), out);
  if (node.object && node.object->mesh && (!node.file || node.file->tag == OBJECT_NODE))
    PutMesh(context, i, made, out);
  if (!node.morphTargets.empty()) out["weights"] = MorphWeightsAt(node, first);
  if (node.object && (node.object->camera || node.object->light))
    PutCameraOrLight(context.nodes[i], first, context.output, out);
  GltfJson extras = NodeExtras(node);
  if (!extras.empty()) out["extras"] = std::move(extras);
  return out;
}

// The keyframe chunks that no glTF node keeps, in file order.
GltfJson RestOfKeyframes(const Context& context) {
  GltfJson rest = GltfJson::array();
  for (const KeptChunk& chunk : context.scene.keyframes)
    if (chunk.tag < OBJECT_NODE || chunk.tag > SPOT_LIGHT_NODE || context.leftOut.contains(&chunk))
      rest.push_back(KeptChunkToJson(chunk));
  return rest;
}

}  // namespace

WarningText NodeWarning(const std::string& node, const std::string& what) {
  return {WarningKind::kOther, "keyframe node " + TextToUtf8(node) + ": " + what};
}

// The tag has to be checked because a target node resolves to the same camera or light as the node
// that aims; without it the target would be turned as well.
bool IsAimed(const PlacedNode& node) {
  if (!node.object) return false;
  if (node.file && node.file->tag != CAMERA_NODE && node.file->tag != SPOT_LIGHT_NODE) return false;
  return node.object->camera || (node.object->light && node.object->light->spot);
}

// Needs at least one key. Before the first key and from the last one on, that key's shape is held.
// With keys 0:A and 10:B, frame 4 gives u = 0.4, so A gets 0.6 and B 0.4. If both keys name the
// same object the two parts add up to 1, and a key for the node's own shape matches no target and
// adds nothing.
std::vector<float> MorphWeightsAt(const PlacedNode& node, double frame) {
  std::vector<float> weights(node.morphTargets.size(), 0.0f);
  const std::vector<MorphKey>& keys = node.morphKeys;
  const auto put = [&](const MorphKey& key, double weight) {
    for (std::size_t t = 0; t < node.morphTargets.size(); ++t)
      if (node.morphTargets[t]->name == key.object) weights[t] += static_cast<float>(weight);
  };
  const auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                      [](double f, const MorphKey& k) { return f < k.frame; });
  if (after == keys.begin() || after == keys.end()) {
    put(after == keys.begin() ? keys.front() : keys.back(), 1);
    return weights;
  }
  const MorphKey &a = *(after - 1), &b = *after;
  const double u = (frame - a.frame) / (double(b.frame) - a.frame);
  put(a, 1 - u);
  put(b, u);
  return weights;
}

// A mesh kept as it lies has its place in its points, so its node doesn't move. Without a position
// track, cameras and lights stand where their object says, and other nodes at their parent's
// origin.
Vector3d TranslationAt(const std::vector<PlacedNode>& nodes, std::size_t i, double frame) {
  const PlacedNode& node = nodes[i];
  if (node.asStored) return {};
  if (node.position) return ToVec(node.position->At(frame));
  if (node.object && node.object->camera) return ToVec(node.object->camera->position);
  if (node.object && node.object->light) return ToVec(node.object->light->position);
  return {};
}

Quaternion RotationAt(const std::vector<PlacedNode>& nodes, std::size_t i, double frame) {
  const PlacedNode& node = nodes[i];
  if (node.asStored) return {};
  if (!IsAimed(node)) return node.rotation ? node.rotation->At(frame) : Quaternion{};
  const SceneObject& object = *node.object;
  Vector3d target = ToVec(object.camera ? object.camera->target : object.light->spot->target);
  // The target node is asked only if it has a position track. Without one TranslationAt would fall
  // back to the position of the camera or light itself, as that is the target node's object too,
  // and the aim would have no direction.
  if (node.target >= 0 && nodes[node.target].position)
    target = TranslationAt(nodes, static_cast<std::size_t>(node.target), frame);
  double roll = object.camera ? object.camera->roll : 0;
  if (node.roll && object.camera) roll = node.roll->At(frame)[0];
  return Aim(target - TranslationAt(nodes, i, frame), roll);
}

NodePose PoseAt(const std::vector<PlacedNode>& nodes, std::size_t i, double frame) {
  const PlacedNode& node = nodes[i];
  NodePose pose{TranslationAt(nodes, i, frame), RotationAt(nodes, i, frame)};
  if (node.scale && !node.asStored) pose.scale = ToVec(node.scale->At(frame));
  return pose;
}

int ExportSceneNodes(const SceneFile& scene, const std::string& rootName,
                     const SceneMaterials& materials, const SceneOutput& output,
                     bool sampleEveryFrame) {
  // The order matters: the frame range needs the collected nodes, the first frame comes from the
  // range, and `firstWorlds` must be ready before NodeJson, whose mesh check reads it.
  Context context{scene, materials, output, {}, {}};
  CollectNodes(context);
  const FrameRange range = FramesOf(scene, context.nodes, output.warnings);
  const auto first = static_cast<double>(range.first);
  context.firstWorlds = WorldsAt(context.nodes, first);
  GltfBuilder& builder = output.builder;
  std::map<const SceneObject*, SharedMesh> made;
  for (std::size_t i = 0; i < context.nodes.size(); ++i)
    context.nodes[i].gltf = builder.Add("nodes", NodeJson(context, i, made, first));
  GltfJson top = GltfJson::array();
  // Children are linked only after every node has its glTF index, since a parent may stand later
  // in the list than its child.
  for (const PlacedNode& node : context.nodes) {
    if (node.parent < 0)
      top.push_back(node.gltf);
    else
      builder.Json()["nodes"][context.nodes[node.parent].gltf]["children"].push_back(node.gltf);
  }
  // Waits until here because children come from two sources, pivot holders and the hierarchy. glTF
  // doesn't allow an empty `children` array.
  for (const PlacedNode& node : context.nodes) {
    GltfJson& json = builder.Json()["nodes"][node.gltf];
    if (json["children"].empty()) json.erase("children");
  }
  ExportAnimation(context.nodes, range, scene.frames.name.empty() ? rootName : scene.frames.name,
                  output, sampleEveryFrame);
  // The root is added last, when the indices of its children are known, and its index is returned.
  // Its rotation alone turns the scene from Z up to Y up, so the nodes and meshes below keep the
  // file's axes.
  GltfJson root = {{"name", TextToUtf8(rootName)}, {"rotation", ZUpToYUpRotation()}};
  if (!top.empty()) root["children"] = std::move(top);
  root["extras"] = {{"rootTag", ChunkTagText(scene.rootTag)}};
  GltfJson rest = RestOfKeyframes(context);
  if (!rest.empty()) root["extras"]["keyframes"] = std::move(rest);
  return builder.Add("nodes", std::move(root));
}
