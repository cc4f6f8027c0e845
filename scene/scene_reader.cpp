// Reads the named objects and the keyframe data of a scene or project file
// with the toolkit: open, load, decode the records of each object's mesh on
// demand and copy them into plain structures, release. A damaged record
// costs only itself; what was read around it is kept.
#include <cstring>
#include <fstream>

#include "scene/kept_records.h"
#include "scene/keyframe_reader.h"
#include "scene/scene_file.h"
#include "toolkit/codec/codec.h"
#include "toolkit/codec/records.h"
#include "toolkit/database.h"
#include "toolkit/errors.h"
#include "toolkit/file_table.h"
#include "toolkit/tags.h"

namespace {

// The chunk's record, decoded now if loading left it without one.
template <class Record>
const Record* Decoded(Chunk& chunk, std::vector<SceneReadProblem>& problems) {
  // The cast is unchecked, so Record must be the type the codec uses for the chunk's tag. Null
  // comes back when nothing was decoded, which callers must test. A record cut short can still
  // come back, with zeros after the cut, while its errors go to `problems`.
  if (chunk.data == nullptr && chunk.readSlot != NO_FILE_SLOT) {
    // The toolkit's error list outlives each call; without clearing it, an older error would be
    // reported against this chunk.
    ClearErrorList();
    DecodeChunkData(&chunk);
    TakeToolkitErrors(&chunk, problems);
  }
  return static_cast<const Record*>(chunk.data);
}

template <class T>
std::vector<T> Copied(const T* items, uint32_t count) {
  // A list without items can have a null array, as a material group with no faces does.
  if (items == nullptr) return {};
  return std::vector<T>(items, items + count);
}

// The face list carries its material groups and smoothing masks as child chunks, so these are read
// even when the faces themselves gave no record.
void ReadFaces(Chunk& chunk, TriangleMesh& mesh, std::vector<SceneReadProblem>& problems) {
  if (const auto* list = Decoded<FaceListData>(chunk, problems)) {
    mesh.faces = Copied(list->Faces, list->Count);
  }
  for (Chunk* child = chunk.firstChild; child != nullptr; child = child->next) {
    if (child->tag == FACE_MATERIAL) {
      if (const auto* group = Decoded<NamedWordListData>(*child, problems)) {
        // A name over its length limit decodes as null while the words behind it are still read.
        // The group is then kept under an empty name, since a std::string must not be built from
        // null.
        mesh.groups.push_back({group->Name ? group->Name : "", Copied(group->Words, group->Count)});
      }
    } else if (child->tag == SMOOTHING_GROUPS) {
      if (const auto* masks = Decoded<LongListData>(*child, problems)) {
        mesh.smoothingGroups = Copied(masks->Longs, masks->Count);
      }
    }
  }
}

// Groups add up, but every field set here is replaced by a later chunk of the same tag; a chunk
// that yields no record leaves the field as it was.
void ReadMeshPart(Chunk& chunk, TriangleMesh& mesh, std::vector<SceneReadProblem>& problems) {
  switch (chunk.tag) {
    case POINT_LIST:
      if (const auto* list = Decoded<PointListData>(chunk, problems))
        mesh.points = Copied(list->Points, list->Count);
      break;
    case FACE_LIST:
      ReadFaces(chunk, mesh, problems);
      break;
    case TEXTURE_VERTICES:
      if (const auto* list = Decoded<PairListData>(chunk, problems))
        mesh.textureVertices = Copied(list->Pairs, list->Count);
      break;
    case SMOOTHING_GROUPS:  // also met directly under the mesh
      if (const auto* masks = Decoded<LongListData>(chunk, problems))
        mesh.smoothingGroups = Copied(masks->Longs, masks->Count);
      break;
    case LOCAL_AXES:
      if (const auto* axes = Decoded<TwelveFloatData>(chunk, problems)) {
        std::array<float, 12> values{};
        // Copies as many bytes as the record's array has, so that array must not outgrow the
        // twelve floats of `values`.
        std::memcpy(values.data(), axes->Values, sizeof axes->Values);
        mesh.localAxes = values;
      }
      break;
    default:
      break;
  }
}

Point3 PointOf(const float* v) {
  return Point3{v[0], v[1], v[2]};
}

// Both colour tags fill the same field, so the later one in the file wins.
void ReadLightPart(Chunk& chunk, SceneLight& light, std::vector<SceneReadProblem>& problems) {
  if (chunk.tag == COLOR_FLOAT) {
    if (const auto* c = Decoded<FloatTripleData>(chunk, problems))
      light.colour = PointOf(c->Values);
  } else if (chunk.tag == COLOR_BYTE) {
    if (const auto* c = Decoded<ByteTripleData>(chunk, problems)) {
      const uint8_t* b = c->Values;
      // Scales 0..255 to 0..1: 255 gives 1.0 and 51 gives 0.2. The float divisor keeps this from
      // being integer division.
      light.colour = Point3{b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f};
    }
  } else if (chunk.tag == LIGHT_MULTIPLIER) {
    if (const auto* m = Decoded<FloatData>(chunk, problems)) light.multiplier = m->Value;
  } else if (chunk.tag == SPOT_LIGHT) {
    if (const auto* spot = Decoded<FiveFloatData>(chunk, problems))
      light.spot = SceneSpot{PointOf(spot->Values), spot->Values[3], spot->Values[4]};
  }
}

void ReadLight(Chunk& chunk, SceneObject& object, std::vector<SceneReadProblem>& problems) {
  const auto* position = Decoded<FloatTripleData>(chunk, problems);
  // Without a position the light stays empty and its parts go unread, so ReadObject can still take
  // a later child.
  if (position == nullptr) return;
  SceneLight& light = object.light.emplace();
  light.position = PointOf(position->Values);
  for (Chunk* part = chunk.firstChild; part != nullptr; part = part->next)
    ReadLightPart(*part, light, problems);
}

void ReadCamera(Chunk& chunk, SceneObject& object, std::vector<SceneReadProblem>& problems) {
  if (const auto* camera = Decoded<EightFloatData>(chunk, problems)) {
    const float* v = camera->Values;
    // Floats 0 to 2 are the position, 3 to 5 the target, 6 the roll and 7 the lens.
    object.camera = SceneCamera{PointOf(v), PointOf(v + 3), v[6], v[7]};
  }
}

// An object is the first mesh, light or camera under its name.
SceneObject ReadObject(Chunk& chunk, std::vector<SceneReadProblem>& problems) {
  SceneObject object;
  if (const auto* name = Decoded<StringData>(chunk, problems)) {
    if (name->Text != nullptr) object.name = name->Text;
  }
  for (Chunk* child = chunk.firstChild; child != nullptr; child = child->next) {
    // A mesh counts as soon as its chunk is met, even if no part of it decodes. A light or camera
    // counts only once its record was read: after a light without a position, a following camera
    // is still taken.
    if (object.mesh || object.light || object.camera) break;
    if (child->tag == TRIANGLE_MESH) {
      TriangleMesh& mesh = object.mesh.emplace();
      for (Chunk* part = child->firstChild; part != nullptr; part = part->next) {
        ReadMeshPart(*part, mesh, problems);
      }
    } else if (child->tag == LIGHT_OBJECT) {
      ReadLight(*child, object, problems);
    } else if (child->tag == CAMERA_OBJECT) {
      ReadCamera(*child, object, problems);
    }
  }
  return object;
}

// Named objects live in the scene data; a file without one may hold them
// directly under its root.
Chunk* ObjectParent(Chunk* root) {
  // Tries the root's own children before the search from the root. The result is not null for a
  // non-null root, which ReadTree relies on.
  Chunk* sceneData = nullptr;
  FindSibling(root->firstChild, SCENE_DATA, &sceneData);
  if (sceneData == nullptr) FindChunk(root, SCENE_DATA, &sceneData);
  return sceneData != nullptr ? sceneData : root;
}

void ReadTree(Chunk* root, SceneFile& scene) {
  scene.rootTag = root->tag;
  for (Chunk* chunk = ObjectParent(root)->firstChild; chunk != nullptr; chunk = chunk->next) {
    if (chunk->tag == NAMED_OBJECT) scene.objects.push_back(ReadObject(*chunk, scene.errors));
  }
  Chunk* keyframes = nullptr;
  FindChunk(root, KEYFRAME_DATA, &keyframes);
  if (keyframes == nullptr) return;
  for (Chunk* node = keyframes->firstChild; node != nullptr; node = node->next) {
    scene.keyframes.push_back(KeepChunkTree(*node, scene.errors));
  }
  // Has to follow the loop above, which keeps and decodes the records this call reads.
  ReadKeyframeNodes(*keyframes, scene);
}

}  // namespace

SceneFile ReadSceneFile(const std::string& path) {
  SceneFile scene;
  // An error left from earlier work would otherwise make the check after opening fail for a good
  // file.
  ClearErrorList();
  ChunkFile* file = OpenChunkFile(path.c_str(), "r");
  if (file == nullptr || ErrorPending) {
    TakeToolkitErrors(nullptr, scene.errors);
    CloseChunkFile(file);
    return scene;
  }
  // Says only that the file could be opened; a load that fails later leaves it true and shows in
  // `errors`.
  scene.opened = true;
  ChunkDatabase* db = nullptr;
  InitChunkDatabase(&db);
  if (db != nullptr && !ErrorPending) {
    LoadChunkDatabase(file, db);
    // A failed load keeps the tree read so far; its objects are still read.
    TakeToolkitErrors(nullptr, scene.errors);
    if (db->root != nullptr) ReadTree(db->root, scene);
  }
  TakeToolkitErrors(nullptr, scene.errors);
  // Release comes after ReadTree because records are decoded from the open file on demand. The
  // objects hold copies, so they outlive the tree.
  FreeChunkDatabase(&db);
  CloseChunkFile(file);
  TakeToolkitErrors(nullptr, scene.errors);
  return scene;
}

// Bypasses the toolkit, so its error list is left alone. The tag is returned whether or not it is
// a known root tag.
std::optional<uint32_t> ReadRootTag(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  unsigned char header[2] = {0, 0};
  if (!in.read(reinterpret_cast<char*>(header), 2)) return std::nullopt;
  // The low byte comes first: bytes 3D C2 give 0xC23D.
  return static_cast<uint32_t>(header[0] | (header[1] << 8));
}

// The view points into the node's own record, so it is valid only while that node is neither
// changed, moved nor destroyed.
std::optional<std::string_view> KeptNodeName(const KeptChunk& node) {
  for (const KeptChunk& child : node.children) {
    if (child.tag != NODE_HEADER || !child.record) continue;
    const KeptRecord& record = *child.record;
    std::optional<std::string_view> name;
    // Visits just the direct fields of the record's group, stepping over nested values. The visit
    // cannot stop early, so the test of `name` makes the first match win.
    record.ForEachItem(0, [&](std::size_t at) {
      const KeptValue& field = record.values[at];
      if (!name && field.kind == KeptValue::Kind::Text && field.field != nullptr &&
          std::string_view(field.field) == "Name")
        name = record.TextOf(field);
    });
    // A header without such a field does not end the search; the next one is tried.
    if (name) return name;
  }
  return std::nullopt;
}
