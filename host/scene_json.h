// JSON form of the host's scene: the node tree with each node's name,
// object, transform, material and children, beside the materials writer.
// A value that was never set has no key, one set to nothing is null.
#pragma once

#include <nlohmann/json.hpp>

#include "host/host.h"
#include "host/scene.h"

// The nodes at the top of the scene, in the order they were added.
HOST_API nlohmann::json SceneToJson(Host& host);
// `material` is the node's material as an index into host.Materials().
HOST_API nlohmann::json SceneNodeToJson(const Host& host, const HostSceneNode& node);
HOST_API nlohmann::json SceneObjectToJson(const Object* object);
