// Cameras and lights of a scene file as glTF cameras and punctual lights
// (KHR_lights_punctual), and the turn that aims them at their targets.
#pragma once

#include "export/scene_nodes.h"

// The rotation that turns glTF's view direction (-z, up +y) towards
// `direction`, the file's z axis up, then rolled by `rollDegrees`
// clockwise as seen through the camera. None for a null direction.
Quaternion Aim(Vector3d direction, double rollDegrees);

// Gives the node its camera or light, with what glTF cannot hold in extras.
void PutCameraOrLight(const PlacedNode& node, double firstFrame, const SceneOutput& output,
                      GltfJson& out);
