// A scene or project file's geometry as glTF: one node per named object
// with a triangle mesh, one primitive per face-material group (faces in no
// group share a plain grey primitive), under a root node that turns the
// file's z-up into glTF's y-up. Local axes and keyframe data go to the
// nodes' extras as read; nothing of them is applied.
#pragma once

#include <string>
#include <vector>

#include "export/export.h"
#include "export/gltf_builder.h"
#include "export/material_table.h"
#include "scene/scene_file.h"

// `materials`: the host materials converted from the file's scene data,
// which the face groups name. With a choice of materials, only the faces
// of chosen materials are exported. Returns the root node.
struct SceneMaterials {
  const std::vector<Mtl*>& delivered;
  const MaterialChoice& chooses;
};
int ExportSceneFile(const SceneFile& scene, const std::string& rootName,
                    const SceneMaterials& materials, MaterialTable& table, GltfBuilder& builder,
                    std::vector<std::string>& warnings);

// A chunk tag as four upper-case hexadecimal digits: 0xB010.
std::string ChunkTagText(uint32_t tag);

// A kept chunk as JSON: {"tag": "0xB010", "record": {...}, "children": [...]}.
GltfJson KeptChunkToJson(const KeptChunk& chunk);
