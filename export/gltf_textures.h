// The glTF textures of an export, from the one map-images cache: each file
// found is embedded once (as read for PNG and JPEG, converted to PNG
// otherwise), however many maps or spellings name it. A map whose image
// cannot be had is a warning in the one wording and its slot stays empty.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "export/gltf_builder.h"
#include "export/material_mapping.h"
#include "textures/map_images.h"
#include "textures/map_warning.h"

class GltfTextures final : public TextureSource {
 public:
  GltfTextures(GltfBuilder& builder, MapImages& images, std::vector<WarningText>& warnings,
               std::vector<MapOutcome>& outcomes)
      : builder_(builder), images_(images), warnings_(warnings), outcomes_(outcomes) {}

  void BeginMaterial(int32_t index, std::string_view name) override;
  std::optional<int> TextureOf(const HostMapInfo& bitmap, std::string_view field) override;

 private:
  GltfBuilder& builder_;
  MapImages& images_;
  std::vector<WarningText>& warnings_;
  std::vector<MapOutcome>& outcomes_;  // one per map that names a file
  struct Embedded {
    int texture;
    bool converted;
  };
  std::map<std::string, Embedded> textures_;  // by the file found
  std::optional<int> sampler_;
  int32_t material_ = 0;
  std::string materialName_;
};
