// JSON form of the host's scene: the node tree with each node's name,
// object, transform, material and children, beside the materials writer.
// A value that was never set has no key, one set to nothing is null. Keys
// keep the order in which a reader meets them.
#pragma once

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "host/scene.h"
#include "writer/json_writer.h"

// The nodes at the top of the scene, in the order they were added, as an
// array.
HOST_API void WriteSceneJson(JsonWriter& json, Host& host);
// `material` is the node's material as an index into host.Materials().
HOST_API void WriteSceneNodeJson(JsonWriter& json, const Host& host, const HostSceneNode& node);
HOST_API void WriteSceneObjectJson(JsonWriter& json, const Object* object);

// The same as JSON values, for tests that look into a scene.
using SceneJson = nlohmann::ordered_json;
HOST_API SceneJson SceneToJson(Host& host);
HOST_API SceneJson SceneNodeToJson(const Host& host, const HostSceneNode& node);
HOST_API SceneJson SceneObjectToJson(const Object* object);
