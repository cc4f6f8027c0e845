// The one mapping of the host's standard material and its maps onto glTF's
// metallic-roughness material. The formulas are in docs/gltf-export.md;
// every value the plug-in set is also kept in the material's extras, in
// the form of the host report.
#pragma once

#include <optional>

#include "export/gltf_builder.h"
#include "host/host.h"
#include "host/materials.h"

// Turns the bitmap map a material slot uses into a glTF texture index, or
// nothing when its image cannot be had (the source tells the user why).
class TextureSource {
 public:
  virtual std::optional<int> TextureOf(const HostMapInfo& bitmap) = 0;

 protected:
  ~TextureSource() = default;
};

// The glTF material for a material of the host.
GltfJson MapMaterial(const Host& host, const Mtl& material, GltfBuilder& builder,
                     TextureSource& textures);

// For faces that name no material, or a material the file does not hold.
GltfJson PlainGreyMaterial();

// The bitmap a slot's map stands for: the map itself, or the first bitmap
// among its sub-maps (composite, mix, tint and mask maps), depth first.
const HostMapInfo* FirstBitmap(const Texmap* map);
