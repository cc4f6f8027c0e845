// A scene or project file's keyframe nodes as a glTF hierarchy: each node
// under the parent its header names, its mesh in its object's own space
// with the pivot at its origin, its transform that of the first frame, and
// one animation of the tracks; cameras and lights aimed at their targets.
// Objects that no keyframe node names stay as they lie in the file.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/scene_file_export.h"
#include "export/scene_math.h"
#include "export/track_forms.h"
#include "export/track_splines.h"

// One node to place: a keyframe node, or an object that none names.
struct PlacedNode {
  const KeyframeNode* file = nullptr;
  const SceneObject* object = nullptr;
  const KeptChunk* kept = nullptr;  // the node's chunks as read
  std::string name;
  int parent = -1;        // index into the placed nodes
  int target = -1;        // the target node of a camera or spot light
  bool asStored = false;  // no usable transform track: placed as the file lies
  Vector3d pivot;
  std::optional<SplineTrack> position, scale, roll, fov, colour, hotspot, falloff;
  std::optional<RotationTrack> rotation;
  int gltf = -1;
  int camera = -1, light = -1;  // indices among glTF's cameras and punctual lights
  // A usable morph track: its keys in frame order, and the objects they
  // name other than the node's own, each a morph target of its mesh.
  std::vector<MorphKey> morphKeys;
  std::vector<const SceneObject*> morphTargets;
};

struct NodePose {
  Vector3d translation;
  Quaternion rotation;
  Vector3d scale{1, 1, 1};
};

// A warning about one node, in the one wording all of them share.
WarningText NodeWarning(const std::string& node, const std::string& what);

// The node's transform relative to its parent at a frame, and its parts.
NodePose PoseAt(const std::vector<PlacedNode>& nodes, std::size_t i, double frame);
Vector3d TranslationAt(const std::vector<PlacedNode>& nodes, std::size_t i, double frame);
Quaternion RotationAt(const std::vector<PlacedNode>& nodes, std::size_t i, double frame);

// The weights of the node's morph targets at a frame: at each key all on
// the object it names (none for the node's own), blended linearly between
// keys.
std::vector<float> MorphWeightsAt(const PlacedNode& node, double frame);

// Cameras and spot lights are turned towards their targets.
bool IsAimed(const PlacedNode& node);

// The file's frames as the animation plays them.
FrameRange FramesOf(const SceneFile& scene, const std::vector<PlacedNode>& nodes,
                    std::vector<WarningText>& warnings);

int ExportSceneNodes(const SceneFile& scene, const std::string& rootName,
                     const SceneMaterials& materials, const SceneOutput& output,
                     bool sampleEveryFrame);
