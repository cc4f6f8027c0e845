// The images of a material's maps: found through the one texture lookup,
// read and checked by the image decoder, and placed in the document once
// per file. PNG and JPEG files go in as they are; any other format is
// converted to PNG. A map whose image cannot be had is a warning naming
// the file, and its slot stays empty.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "export/gltf_builder.h"
#include "export/material_mapping.h"
#include "textures/texture_lookup.h"

class TextureFiles final : public TextureSource {
 public:
  TextureFiles(GltfBuilder& builder, TextureLookup lookup, std::vector<std::string>& warnings)
      : builder_(builder), lookup_(std::move(lookup)), warnings_(warnings) {}

  std::optional<int> TextureOf(const HostMapInfo& bitmap) override;

 private:
  std::optional<int> ImageOf(const std::filesystem::path& file);
  void WarnOnce(const std::string& key, const std::string& message);

  GltfBuilder& builder_;
  TextureLookup lookup_;
  std::vector<std::string>& warnings_;
  std::map<std::string, std::optional<int>> textures_;  // by the map's file name
  std::map<std::string, bool> warned_;
  std::optional<int> sampler_;
};
