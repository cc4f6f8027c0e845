// The keyframe tracks of a scene file as one glTF animation: every moving
// translation, rotation and scale sampled at each frame of the file's range
// and played linearly between frames.
#pragma once

#include "export/scene_nodes.h"

void ExportAnimation(const std::vector<PlacedNode>& nodes, const FrameRange& range,
                     const std::string& name, const SceneOutput& output);
