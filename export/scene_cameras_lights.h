// Cameras and lights of a scene file as glTF cameras and punctual lights
// (KHR_lights_punctual), and the turn that aims them at their targets.
#pragma once

#include "export/scene_nodes.h"

// The rotation that turns glTF's view direction (-z, up +y) towards
// `direction`, the file's z axis up, then rolled by `rollDegrees`
// clockwise as seen through the camera. None for a null direction.
Quaternion Aim(Vector3d direction, double rollDegrees);

// Gives the node its camera or light as they are at the first frame, with
// what glTF cannot hold in extras, and notes their indices in the node.
void PutCameraOrLight(PlacedNode& node, double firstFrame, const SceneOutput& output,
                      GltfJson& out);

// What the camera and light tracks give at a frame, for the first frame
// and the animation alike.
// The camera's vertical field of view in radians: from its field-of-view
// track (degrees across), else its lens; one outside 0.1 to 179 degrees
// is 45, and `replaced` is set.
double YFovAt(const PlacedNode& node, double frame, bool& replaced);
// The light's colour limited to 0 to 1: its colour track's, else its own.
Vector3d LightColourAt(const PlacedNode& node, double frame);
// A spot's cone half-angles in radians from its hotspot and falloff
// (tracks, else its own): the outer in (0, pi/2], the inner below it.
struct SpotCone {
  double inner, outer;
};
SpotCone SpotConeAt(const PlacedNode& node, double frame);
