// What a scene or project file holds beyond its materials, in plain
// structures: named objects with their triangle meshes, cameras and lights,
// and the keyframe data, both kept exactly as read and copied into nodes
// with their tracks. Standard library only, like the toolkit it reads.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scene/keyframe_nodes.h"
#include "toolkit/readers.h"

// Faces listed under one material name (0x4130), indices as read.
struct FaceGroup {
  std::string material;
  std::vector<int16_t> faces;
};

struct TriangleMesh {
  std::vector<Point3> points;                      // 0x4110
  std::vector<FaceEntry> faces;                    // 0x4120, corners and bits as read
  std::vector<FaceGroup> groups;                   // 0x4130, in file order
  std::vector<FloatPair> textureVertices;          // 0x4140, one (u, v) per point, v upwards
  std::vector<uint32_t> smoothingGroups;           // 0x4150, one mask per face
  std::optional<std::array<float, 12>> localAxes;  // 0x4160
};

struct SceneCamera {  // 0x4700
  Point3 position{}, target{};
  float roll = 0;  // degrees
  float lens = 0;  // millimetres
};

struct SceneSpot {  // 0x4610
  Point3 target{};
  float hotspot = 0, falloff = 0;  // degrees, the whole cone
};

struct SceneLight {  // 0x4600
  Point3 position{};
  std::optional<Point3> colour;     // 0x0010, or 0x0011 as bytes / 255
  std::optional<float> multiplier;  // 0x465B
  std::optional<SceneSpot> spot;
};

struct SceneObject {
  std::string name;                  // 0x4000
  std::optional<TriangleMesh> mesh;  // 0x4100; other kinds of object have none
  std::optional<SceneCamera> camera;
  std::optional<SceneLight> light;
};

// One value of a decoded record, whatever its type. A record keeps its
// values flat, in the order the codec walks them: a list or group is
// followed by every value under it.
struct KeptValue {
  enum class Kind : uint8_t { Number, Integer, Text, Bytes, List, Group };
  struct Slice {
    uint32_t at, length;  // in the record's data
  };
  struct Span {
    uint32_t items;   // its own items
    uint32_t values;  // every value under it, at any depth
  };
  Kind kind = Kind::Group;
  // The field's name in the record type, which lives as long as the
  // program; null for list elements.
  const char* field = nullptr;
  union {
    double number = 0;  // Number, Integer
    Slice slice;        // Text, Bytes
    Span span;          // List, Group
  };
};

// A decoded record as a tree of named values: values[0] is its group.
struct KeptRecord {
  std::vector<KeptValue> values;
  std::string data;  // the texts and bytes of its values, one after another

  std::string_view TextOf(const KeptValue& value) const {
    return std::string_view(data).substr(value.slice.at, value.slice.length);
  }
  // Calls `visit(index)` for each item of the list or group at `index`.
  template <class Visit>
  void ForEachItem(std::size_t index, Visit visit) const {
    const std::size_t end = index + 1 + values[index].span.values;
    for (std::size_t at = index + 1; at < end; at = Next(at)) visit(at);
  }
  // The index past the value at `index` and all the values under it.
  std::size_t Next(std::size_t index) const {
    const KeptValue& value = values[index];
    const bool nests = value.kind == KeptValue::Kind::List || value.kind == KeptValue::Kind::Group;
    return index + 1 + (nests ? value.span.values : 0);
  }
};

struct KeptChunk {
  uint32_t tag = 0;
  std::optional<KeptRecord> record;  // empty for containers
  std::vector<KeptChunk> children;
};

struct SceneReadProblem {
  int32_t code;  // toolkit error code; 0 for a problem found in the data itself
  std::string message;
  std::optional<uint32_t> tag;  // of the chunk being read, when known
  std::optional<uint32_t> position;
};

struct SceneFile {
  bool opened = false;
  uint32_t rootTag = 0;
  std::vector<SceneObject> objects;
  std::vector<KeptChunk> keyframes;  // the children of KEYFRAME_DATA, in file order
  std::vector<KeyframeNode> nodes;   // its node containers, in file order
  KeyframeSettings frames;
  std::vector<SceneReadProblem> errors;
};

constexpr uint32_t kSceneRootTag = 0x4D4D;
constexpr uint32_t kProjectRootTag = 0xC23D;
constexpr uint32_t kLibraryRootTag = 0x3DAA;

// Opens, loads and reads the file; everything read before a failure is kept.
SceneFile ReadSceneFile(const std::string& path);

// The root tag of a chunk file, or nothing when it cannot be read.
std::optional<uint32_t> ReadRootTag(const std::string& path);

// The name of a keyframe node chunk (its NODE_HEADER name), if it has one.
std::optional<std::string_view> KeptNodeName(const KeptChunk& node);
