// JSON form of the host's scene: the node tree with each node's name,
// object, transform, material and children, beside the materials writer.
// A value that was never set has no key, one set to nothing is null. Keys
// keep the order in which a reader meets them.
#pragma once

#include "host/host.h"
#include "host/scene.h"
#include "writer/json_writer.h"

// The nodes at the top of the scene, in the order they were added, as an
// array.
HOST_API void WriteSceneJson(JsonWriter& json, Host& host);
// `material` is the node's material as an index into host.Materials().
HOST_API void WriteSceneNodeJson(JsonWriter& json, const Host& host, const HostSceneNode& node);
HOST_API void WriteSceneObjectJson(JsonWriter& json, const Object* object);
