// The keyframe tracks of a scene file as one glTF animation over the file's
// frames: node transforms, and a camera's field of view and a light's
// colour and cones through KHR_animation_pointer.
#pragma once

#include "export/scene_nodes.h"

void ExportAnimation(const std::vector<PlacedNode>& nodes, const FrameRange& range,
                     const std::string& name, const SceneOutput& output, bool sampleEveryFrame);
