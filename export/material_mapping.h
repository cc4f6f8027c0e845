// The one mapping of the host's standard material and its maps onto glTF's
// metallic-roughness material. The formulas are in docs/gltf-export.md;
// every value the plug-in set is also kept in the material's extras, in
// the form of the host report.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "export/gltf_builder.h"
#include "host/host.h"
#include "host/materials.h"
#include "textures/map_warning.h"

// Turns the bitmap map a material slot uses into a glTF texture index, or
// nothing when its image cannot be had (the source tells the user why).
class TextureSource {
 public:
  // The material whose maps are asked for next: its place among the host's
  // materials and its name (UTF-8), for the warnings.
  virtual void BeginMaterial(int32_t index, std::string_view name) = 0;
  // `field`: the record field the bitmap was made from (map_warning.h).
  virtual std::optional<int> TextureOf(const HostMapInfo& bitmap, std::string_view field) = 0;

 protected:
  ~TextureSource() = default;
};

// The glTF material for a material of the host.
GltfJson MapMaterial(const Host& host, const Mtl& material, GltfBuilder& builder,
                     TextureSource& textures);

// For faces that name no material, or a material the file does not hold.
GltfJson PlainGreyMaterial();

// The bitmap a slot's map stands for: the map itself, or the first bitmap
// among its sub-maps (composite, mix, tint and mask maps), depth first;
// `steps`, when given, receives the way down to it.
const HostMapInfo* FirstBitmap(const Texmap* map, std::vector<MapStep>* steps = nullptr);
