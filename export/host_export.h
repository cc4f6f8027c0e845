// What the plug-in delivered to the host, as glTF: the host's scene tree
// node for node (the dummy and the wedges, their names, meshes, transforms
// and materials), or the materials handed to the material editor, each on
// a UV sphere in a grid, in the order received.
#pragma once

#include <string>

#include "export/export.h"
#include "export/gltf_builder.h"
#include "export/material_table.h"
#include "host/host.h"

// The host's scene is z-up like the files it imports; the nodes at its top
// are turned to glTF's y-up by their rotation. Returns the top nodes.
// A node whose material is not chosen is left out with its children.
std::vector<int> ExportHostScene(Host& host, GltfBuilder& builder, MaterialTable& materials,
                                 const MaterialChoice& chooses);

// Returns the sphere nodes, one per material in the editor.
// The materials of `handed` that `chooses` keeps (all of them without a
// choice), in their order.
std::vector<Mtl*> ChosenMaterials(const std::vector<Mtl*>& handed, const MaterialChoice& chooses);
std::vector<int> ExportMaterialEditor(const Host& host, GltfBuilder& builder,
                                      MaterialTable& materials, const MaterialChoice& chooses);

// The rotation of -90 degrees about x that turns z-up into y-up.
GltfJson ZUpToYUpRotation();
