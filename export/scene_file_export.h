// A scene or project file's geometry as glTF: one primitive per
// face-material group of each object's triangle mesh (faces in no group
// share a plain grey primitive), under a root node that turns the file's
// z-up into glTF's y-up. With animation the nodes are those of the
// keyframe data (export/scene_nodes.h); without, one node per object with
// the mesh as it lies in the file, local axes and keyframe data only in
// the nodes' extras.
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
struct SceneOutput {
  MaterialTable& table;
  GltfBuilder& builder;
  std::vector<WarningText>& warnings;
};
int ExportSceneFile(const SceneFile& scene, const std::string& rootName,
                    const SceneMaterials& materials, const SceneOutput& output, bool animate,
                    bool sampleEveryFrame = false);

// The glTF mesh of an object's triangle mesh, its points as given; nothing
// when no face is kept. Each of `morphs` (the mesh with other points, as
// many) becomes a morph target of every primitive.
std::optional<int> ExportObjectMesh(const std::string& name, const TriangleMesh& mesh,
                                    const SceneMaterials& materials, const SceneOutput& output,
                                    const std::vector<TriangleMesh>& morphs = {});

// Whether ExportObjectMesh keeps any face of the mesh: nothing is added
// to the output or its warnings.
bool KeepsAnyFace(const TriangleMesh& mesh, const SceneMaterials& materials,
                  const SceneOutput& output);

// A chunk tag as four upper-case hexadecimal digits: 0xB010.
std::string ChunkTagText(uint32_t tag);

// A kept chunk as JSON: {"tag": "0xB010", "record": {...}, "children": [...]}.
GltfJson KeptChunkToJson(const KeptChunk& chunk);
