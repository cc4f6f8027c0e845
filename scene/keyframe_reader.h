// Copies the node containers and frame settings of KEYFRAME_DATA into
// KeyframeNode and KeyframeSettings.
#pragma once

#include "scene/scene_file.h"
#include "toolkit/chunk.h"

// `keyframes` must have been kept (KeepChunkTree) first: its records are
// read as decoded then, and not decoded again.
void ReadKeyframeNodes(const Chunk& keyframes, SceneFile& scene);
